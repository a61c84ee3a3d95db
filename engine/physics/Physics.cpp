/*
 * Owns the physics worlds and the named surfaces that give their materials values. Worlds come
 * from the back end, or from a recorder when it gives none. A load parses the XML file before it
 * touches anything, detaches the worlds' materials from the old surfaces, frees those, builds the
 * new ones and refreshes the worlds that had used them. Surfaces live in a map by name, with later
 * ones of the same name kept aside so that pointers to them stay valid. A list of ages limits how
 * many impacts count at once.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <memory>

#include "engine/physics/LowLevelPhysics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldRecorder.h"
#include "engine/physics/SurfaceData.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/Haptic.h"
#include "engine/system/LowLevelHaptic.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cPhysics::cPhysics(iLowLevelPhysics* apLowLevelPhysics)
    : iUpdateable("VYKE_Physics"), mpLowLevelPhysics(apLowLevelPhysics) {}

cPhysics::~cPhysics() {
  Log("Exiting Physics Module\n");
  Log("--------------------------------------------------------\n");
  // Worlds go before the surfaces, because their materials point to surface data.
  for (iPhysicsWorld* pWorld : mlstWorlds) delete pWorld;
  mlstWorlds.clear();
  mmapSurfaceData.clear();
  mvHiddenSurfaceData.clear();
  Log("--------------------------------------------------------\n\n");
}

void cPhysics::Init(cResources* apResources) { mpResources = apResources; }

void cPhysics::Update(float afTimeStep) {
  // Each entry is the age of one impact, and it frees its place for CanPlayImpact once it is past
  // the duration. With 0.4 seconds and steps of 0.25, an impact goes at the second update, at 0.5.
  for (auto it = mlstImpactCounters.begin(); it != mlstImpactCounters.end();) {
    *it += afTimeStep;
    if (*it > mfImpactDuration) it = mlstImpactCounters.erase(it);
    else ++it;
  }
}

iPhysicsWorld* cPhysics::CreateWorld(bool abAddSurfaceData) {
  iPhysicsWorld* pWorld = mpLowLevelPhysics ? mpLowLevelPhysics->CreateWorld(abAddSurfaceData) : nullptr;
  // A missing back end and one that returns null both end here, so callers get a world either way.
  if (pWorld == nullptr) pWorld = new cPhysicsWorldRecorder();
  AddWorld(pWorld);
  if (abAddSurfaceData) AddSurfaceDataToWorld(pWorld);
  return pWorld;
}

// The list is not checked for duplicates and the destructor deletes each entry, so a world may be
// added only once.
void cPhysics::AddWorld(iPhysicsWorld* apWorld) {
  if (apWorld) mlstWorlds.push_back(apWorld);
}

// A world handed to a scene world from outside (a recording world, say) is not in the list but is
// still the caller's to delete.
void cPhysics::DestroyWorld(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return;
  auto it = std::find(mlstWorlds.begin(), mlstWorlds.end(), apWorld);
  // Taken off the list before the delete, or the destructor would delete it a second time.
  if (it != mlstWorlds.end()) mlstWorlds.erase(it);
  delete apWorld;
}

bool cPhysics::HasWorld(const iPhysicsWorld* apWorld) const {
  return apWorld && std::find(mlstWorlds.begin(), mlstWorlds.end(), apWorld) != mlstWorlds.end();
}

cSurfaceData* cPhysics::CreateSurfaceData(const tString& asName) {
  auto pData = std::make_unique<cSurfaceData>(asName, this, mpResources);
  cSurfaceData* pRaw = pData.get();
  auto it = mmapSurfaceData.find(asName);
  // A repeated name never replaces the first surface, since callers may still hold its pointer.
  // The newcomer is kept aside, and the pointer returned stays good until the next load or the end
  // of the module.
  if (it == mmapSurfaceData.end()) mmapSurfaceData.emplace(asName, std::move(pData));
  else mvHiddenSurfaceData.push_back(std::move(pData));
  return pRaw;
}

cSurfaceData* cPhysics::GetSurfaceData(const tString& asName) const {
  auto it = mmapSurfaceData.find(asName);
  return it == mmapSurfaceData.end() ? nullptr : it->second.get();
}

void cPhysics::AddSurfaceDataToWorld(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return;
  // Surfaces kept aside are not in the map, so only the first of a name makes a material.
  for (auto& [sName, pData] : mmapSurfaceData) pData->ToMaterial(apWorld);
}

namespace {

ePhysicsMaterialCombMode CombMode(const cXmlElement* apElem, const char* apName) {
  const tString sMode = cString::ToLowerCase(apElem->GetAttributeString(apName, ""));
  if (sMode == "min") return ePhysicsMaterialCombMode_Min;
  if (sMode == "multiply") return ePhysicsMaterialCombMode_Multiply;
  if (sMode == "max") return ePhysicsMaterialCombMode_Max;
  // Missing and unknown modes both end up here, without a log.
  return ePhysicsMaterialCombMode_Average;
}

// Effect files are looked up among the resources by name: a rooted name or one that climbs out
// with ".." would reach files outside them, so it is refused.
tString ResourceName(const cXmlElement* apElem, const char* apName) {
  const tString sName = apElem->GetAttributeString(apName, "");
  if (sName.empty()) return sName;
  // The colon test refuses drive paths such as "c:x", along with any other name that holds a
  // colon.
  bool bOutside = sName[0] == '/' || sName[0] == '\\' || sName.find(':') != tString::npos;
  tStringVec vParts;
  const tString sSeparators = "/\\";
  cString::GetStringVec(sName, vParts, &sSeparators);
  // Only a whole part counts: "a/../b" is refused, "a..b" passes.
  for (const tString& sPart : vParts) bOutside = bOutside || sPart == "..";
  if (!bOutside) return sName;
  Warning("Surface data name '%s' of '%s' points outside the resource folders and is ignored\n", sName.c_str(),
          apName);
  return "";
}

// Takes the children whose element name is apChild, in file order; abHits picks whether
// CreateHitData or CreateImpactData makes the record that is then filled in.
void ReadImpacts(cXmlElement* apMaterial, const char* apChild, cSurfaceData* apData, bool abHits) {
  for (cXmlNodeListIterator it = apMaterial->GetChildIterator(); it.HasNext();) {
    cXmlElement* pElem = it.Next()->ToElement();
    if (pElem == nullptr || pElem->GetValue() != apChild) continue;
    const float fMinSpeed = pElem->GetAttributeFloat("MinSpeed", 1);
    cSurfaceImpactData* pImpact = abHits ? apData->CreateHitData(fMinSpeed) : apData->CreateImpactData(fMinSpeed);
    pImpact->msSoundName = ResourceName(pElem, "SoundName");
    pImpact->msPSName = ResourceName(pElem, "PSName");
    pImpact->mlPSPrio = pElem->GetAttributeInt("PSPrio", 10);
  }
}

// The haptic values and the order in which each kind of surface takes them.
iHapticSurface* CreateHapticSurface(iLowLevelHaptic* apHaptic, const cXmlElement* apElem, const tString& asName) {
  const tString sType = apElem->GetAttributeString("HapticType", "simple");
  // Compared in lower case; the spelling from the file is kept for the warning.
  const tString sLower = cString::ToLowerCase(sType);
  const float fDeadHeight = apElem->GetAttributeFloat("HapticDeadHeight", 0.004f);
  const float fStickyStiffness = apElem->GetAttributeFloat("HapticStickyStiffness", 0.6f);
  const float fMean = apElem->GetAttributeFloat("HapticMean", 0.5f);
  const float fDamping = apElem->GetAttributeFloat("HapticDamping", 0);
  const float fStiffness = apElem->GetAttributeFloat("HapticStiffness", 0.9f);
  const float fDynamicFriction = apElem->GetAttributeFloat("HapticDynamicFriction", 0.2f);
  const float fStartingFriction = apElem->GetAttributeFloat("HapticStartingFriction", 0.3f);
  const float fTangentStiffness = apElem->GetAttributeFloat("HapticTangentStiffness", 0.7f);
  const float fStoppingFriction = apElem->GetAttributeFloat("HapticStoppingFriction", 0.1f);
  if (sLower == "moorcroft")
    return apHaptic->CreateMoorcroftSurface(asName, fDamping, fStiffness, fDynamicFriction, fStartingFriction,
                                            fTangentStiffness, fStoppingFriction);
  if (sLower == "rough")
    return apHaptic->CreateRoughSurface(asName, fStickyStiffness, fMean, fDamping, fStiffness, fDynamicFriction,
                                        fStartingFriction, fTangentStiffness, fStoppingFriction);
  if (sLower == "sticky")
    return apHaptic->CreateStickySurface(asName, fDeadHeight, fStickyStiffness, fDamping, fStiffness,
                                         fDynamicFriction, fStartingFriction, fTangentStiffness, fStoppingFriction);
  // An unknown type is logged and treated as simple; a missing one is simple by default, without a
  // warning.
  if (sLower != "simple") Warning("Could not find haptic surface type '%s'\n", sType.c_str());
  return apHaptic->CreateSimpleSurface(asName, fDamping, fStiffness);
}

}  // namespace

bool cPhysics::LoadSurfaceData(const tString& asFile, cHaptic* apHaptic) {
  // Beside the program first, like the resource-directory file, then among the resources.
  tWString sPath = cString::To16Char(asFile);
  cFileSearcher* pSearcher = mpResources ? mpResources->GetFileSearcher() : nullptr;
  // Without a searcher the path becomes empty, which is the failure tested next.
  if (!cSystem::FileExists(sPath)) sPath = pSearcher ? pSearcher->GetFilePath(asFile) : tWString();
  if (sPath.empty()) {
    Error(eLogLabel_Physics, "Couldn't find file '%s'!\n", asFile.c_str());
    return false;
  }
  return LoadSurfaceData(sPath, apHaptic);
}

bool cPhysics::LoadSurfaceData(const tWString& asPath, cHaptic* apHaptic) {
  const tString sNarrowPath = cString::To8Char(asPath);
  // The resources make the XML document, so without them even an existing file fails, under the
  // same message.
  if (mpResources == nullptr || !cSystem::FileExists(asPath)) {
    Error(eLogLabel_Physics, "Couldn't find file '%s'!\n", sNarrowPath.c_str());
    return false;
  }
  std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
  // Parsed before any surface is touched, so a bad file leaves the earlier ones in use.
  if (pDoc == nullptr || !pDoc->CreateFromFile(asPath)) {
    Error(eLogLabel_Physics, "Couldn't load XML file '%s'!\n", sNarrowPath.c_str());
    return false;
  }
  // Null without a haptic module or without its back end; the surfaces then load with no haptic
  // surface made.
  iLowLevelHaptic* pHaptic = apHaptic ? apHaptic->GetLowLevel() : nullptr;
  // The materials of worlds made with surface data point to the surfaces about to be freed: they
  // let go of them now and take the new file's values after the load (a material whose name the
  // new file lacks keeps its values without surface data).
  std::vector<iPhysicsWorld*> vRefresh;
  for (iPhysicsWorld* pWorld : mlstWorlds) {
    bool bHadSurfaces = false;
    for (int i = 0; i < pWorld->GetMaterialNum(); ++i) {
      iPhysicsMaterial* pMaterial = pWorld->GetMaterialFromId(i);
      if (pMaterial == nullptr || pMaterial->GetSurfaceData() == nullptr) continue;
      pMaterial->SetSurfaceData(nullptr);
      bHadSurfaces = true;
    }
    // Only worlds that had surface data are refreshed; one made without it gets no materials from
    // a load.
    if (bHadSurfaces) vRefresh.push_back(pWorld);
  }
  mmapSurfaceData.clear();
  mvHiddenSurfaceData.clear();
  mvSurfaceDataNames.clear();
  for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();) {
    cXmlElement* pElem = it.Next()->ToElement();
    if (pElem == nullptr || pElem->GetValue() != "Material") continue;
    const tString sName = pElem->GetAttributeString("Name", "");
    // A surface without a name could not be told apart in lookups, so it is skipped.
    if (sName.empty()) continue;
    // A name that appears twice is listed twice, though lookups find its first surface.
    mvSurfaceDataNames.push_back(sName);
    cSurfaceData* pData = CreateSurfaceData(sName);
    pData->SetSoftness(pElem->GetAttributeFloat("Softness", 0.1f));
    pData->SetElasticity(pElem->GetAttributeFloat("Elasticity", 0.5f));
    pData->SetKineticFriction(pElem->GetAttributeFloat("KineticFriction", 0.3f));
    pData->SetStaticFriction(pElem->GetAttributeFloat("StaticFriction", 0.3f));
    pData->SetPriority(pElem->GetAttributeInt("Priority", 0));
    pData->SetSoftnessMode(CombMode(pElem, "SoftnessMode"));
    pData->SetElasticityMode(CombMode(pElem, "ElasticityMode"));
    pData->SetFrictionMode(CombMode(pElem, "FrictionMode"));
    pData->msStepType = pElem->GetAttributeString("StepType", "");
    pData->mfMinScrapeSpeed = pElem->GetAttributeFloat("MinScrapeSpeed", 0.7f);
    pData->mlMinScrapeContacts = pElem->GetAttributeInt("MinScrapeContacts", 4);
    pData->msScrapeSoundName = ResourceName(pElem, "ScrapeSoundName");
    pData->mfMinRollSpeed = pElem->GetAttributeFloat("MinRollSpeed", 0.7f);
    pData->msRollSoundName = ResourceName(pElem, "RollSoundName");
    tStringVec vAxes;
    const tString sSeparators = "\t\n\r ,";
    cString::GetStringVec(pElem->GetAttributeString("RollAxis", ""), vAxes, &sSeparators);
    // Each axis sets one bit: "X, z" adds 1 and 4, which makes 5. Repeats change nothing and other
    // words are ignored.
    for (const tString& sAxis : vAxes) {
      const tString sLower = cString::ToLowerCase(sAxis);
      if (sLower == "x") pData->mlRollAxisFlags |= 1;
      else if (sLower == "y") pData->mlRollAxisFlags |= 2;
      else if (sLower == "z") pData->mlRollAxisFlags |= 4;
    }
    ReadImpacts(pElem, "Impact", pData, false);
    ReadImpacts(pElem, "Hit", pData, true);
    if (pHaptic) pData->mpHapticSurface = CreateHapticSurface(pHaptic, pElem, sName);
  }
  // Must come after the loop: ToMaterial works from the surfaces' values, so they have to be
  // complete by then.
  for (iPhysicsWorld* pWorld : vRefresh) AddSurfaceDataToWorld(pWorld);
  return true;
}

}  // namespace vyke
