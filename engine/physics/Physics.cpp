#include "engine/physics/Physics.h"

#include <algorithm>
#include <memory>

#include "engine/physics/LowLevelPhysics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldRecorder.h"
#include "engine/physics/SurfaceData.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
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
  for (iPhysicsWorld* pWorld : mlstWorlds) delete pWorld;
  mlstWorlds.clear();
  mmapSurfaceData.clear();
  mvHiddenSurfaceData.clear();
  Log("--------------------------------------------------------\n\n");
}

void cPhysics::Init(cResources* apResources) { mpResources = apResources; }

void cPhysics::Update(float afTimeStep) {
  for (auto it = mlstImpactCounters.begin(); it != mlstImpactCounters.end();) {
    *it += afTimeStep;
    if (*it > mfImpactDuration) it = mlstImpactCounters.erase(it);
    else ++it;
  }
}

iPhysicsWorld* cPhysics::CreateWorld(bool abAddSurfaceData) {
  iPhysicsWorld* pWorld = mpLowLevelPhysics ? mpLowLevelPhysics->CreateWorld(abAddSurfaceData) : nullptr;
  if (pWorld == nullptr) pWorld = new cPhysicsWorldRecorder();
  AddWorld(pWorld);
  if (abAddSurfaceData) AddSurfaceDataToWorld(pWorld);
  return pWorld;
}

void cPhysics::AddWorld(iPhysicsWorld* apWorld) {
  if (apWorld) mlstWorlds.push_back(apWorld);
}

// A world handed to a scene world from outside (a recording world, say) is not in the list but is
// still the caller's to delete.
void cPhysics::DestroyWorld(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return;
  auto it = std::find(mlstWorlds.begin(), mlstWorlds.end(), apWorld);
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
  for (auto& [sName, pData] : mmapSurfaceData) pData->ToMaterial(apWorld);
}

namespace {

ePhysicsMaterialCombMode CombMode(const cXmlElement* apElem, const char* apName) {
  const tString sMode = cString::ToLowerCase(apElem->GetAttributeString(apName, ""));
  if (sMode == "min") return ePhysicsMaterialCombMode_Min;
  if (sMode == "multiply") return ePhysicsMaterialCombMode_Multiply;
  if (sMode == "max") return ePhysicsMaterialCombMode_Max;
  return ePhysicsMaterialCombMode_Average;
}

// Effect files are looked up among the resources by name: a rooted name or one that climbs out
// with ".." would reach files outside them, so it is refused.
tString ResourceName(const cXmlElement* apElem, const char* apName) {
  const tString sName = apElem->GetAttributeString(apName, "");
  if (sName.empty()) return sName;
  bool bOutside = sName[0] == '/' || sName[0] == '\\' || sName.find(':') != tString::npos;
  tStringVec vParts;
  const tString sSeparators = "/\\";
  cString::GetStringVec(sName, vParts, &sSeparators);
  for (const tString& sPart : vParts) bOutside = bOutside || sPart == "..";
  if (!bOutside) return sName;
  Warning("Surface data name '%s' of '%s' points outside the resource folders and is ignored\n", sName.c_str(),
          apName);
  return "";
}

void ReadImpacts(cXmlElement* apMaterial, const char* apChild, std::vector<cSurfaceImpactData>& avOut) {
  for (cXmlNodeListIterator it = apMaterial->GetChildIterator(); it.HasNext();) {
    cXmlElement* pElem = it.Next()->ToElement();
    if (pElem == nullptr || pElem->GetValue() != apChild) continue;
    cSurfaceImpactData impact;
    impact.mfMinSpeed = pElem->GetAttributeFloat("MinSpeed", 1);
    impact.msSoundName = ResourceName(pElem, "SoundName");
    impact.msPSName = ResourceName(pElem, "PSName");
    impact.mlPSPrio = pElem->GetAttributeInt("PSPrio", 10);
    avOut.push_back(impact);
  }
}

}  // namespace

bool cPhysics::LoadSurfaceData(const tString& asFile) {
  // Beside the program first, like the resource-directory file, then among the resources.
  tWString sPath = cString::To16Char(asFile);
  cFileSearcher* pSearcher = mpResources ? mpResources->GetFileSearcher() : nullptr;
  if (!cSystem::FileExists(sPath)) sPath = pSearcher ? pSearcher->GetFilePath(asFile) : tWString();
  if (sPath.empty() || mpResources == nullptr) {
    Error(eLogLabel_Physics, "Couldn't find file '%s'!\n", asFile.c_str());
    return false;
  }
  std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
  if (pDoc == nullptr || !pDoc->CreateFromFile(sPath)) {
    Error(eLogLabel_Physics, "Couldn't load XML file '%s'!\n", asFile.c_str());
    return false;
  }
  mmapSurfaceData.clear();
  mvHiddenSurfaceData.clear();
  mvSurfaceDataNames.clear();
  for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();) {
    cXmlElement* pElem = it.Next()->ToElement();
    if (pElem == nullptr || pElem->GetValue() != "Material") continue;
    const tString sName = pElem->GetAttributeString("Name", "");
    if (sName.empty()) continue;
    mvSurfaceDataNames.push_back(sName);
    cSurfaceData* pData = CreateSurfaceData(sName);
    pData->mfSoftness = pElem->GetAttributeFloat("Softness", 0.1f);
    pData->mfElasticity = pElem->GetAttributeFloat("Elasticity", 0.5f);
    pData->mfKineticFriction = pElem->GetAttributeFloat("KineticFriction", 0.3f);
    pData->mfStaticFriction = pElem->GetAttributeFloat("StaticFriction", 0.3f);
    pData->mlPriority = pElem->GetAttributeInt("Priority", 0);
    pData->mSoftnessMode = CombMode(pElem, "SoftnessMode");
    pData->mElasticityMode = CombMode(pElem, "ElasticityMode");
    pData->mFrictionMode = CombMode(pElem, "FrictionMode");
    pData->msStepType = pElem->GetAttributeString("StepType", "");
    pData->mfMinScrapeSpeed = pElem->GetAttributeFloat("MinScrapeSpeed", 0.7f);
    pData->mlMinScrapeContacts = pElem->GetAttributeInt("MinScrapeContacts", 4);
    pData->msScrapeSoundName = ResourceName(pElem, "ScrapeSoundName");
    pData->mfMinRollSpeed = pElem->GetAttributeFloat("MinRollSpeed", 0.7f);
    pData->msRollSoundName = ResourceName(pElem, "RollSoundName");
    tStringVec vAxes;
    const tString sSeparators = "\t\n\r ,";
    cString::GetStringVec(pElem->GetAttributeString("RollAxis", ""), vAxes, &sSeparators);
    for (const tString& sAxis : vAxes) {
      const tString sLower = cString::ToLowerCase(sAxis);
      if (sLower == "x") pData->mlRollAxisFlags |= 1;
      else if (sLower == "y") pData->mlRollAxisFlags |= 2;
      else if (sLower == "z") pData->mlRollAxisFlags |= 4;
    }
    ReadImpacts(pElem, "Impact", pData->mvImpacts);
    ReadImpacts(pElem, "Hit", pData->mvHits);
  }
  return true;
}

}  // namespace vyke
