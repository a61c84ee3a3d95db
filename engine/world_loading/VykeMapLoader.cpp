/*
 * Builds a playable world out of a map's XML document. LoadMap drives a whole load: it parses the
 * file, creates the world and its physics world, has the contents read into them, compiles the
 * result and then writes the caches. The other methods each turn one kind of element into world
 * objects: file index tables supply the paths that entities refer to by number, and
 * CreateMapObject picks a creator by element name. Links between lights and other objects are kept
 * by name or id and resolved in AttachConnections, which needs both ends to exist. Numbers from
 * the file are checked before they size or index anything, and a bad entry is usually logged and
 * skipped so that the rest of the map still loads.
 */
#include "engine/world_loading/VykeMapLoader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/AreaLoader.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/CompressedQuaternion.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

constexpr int kMapErrorLabel = eLogLabel_Scene | eLogLabel_Resources;  // 160
// Limit for each axis on its own, in both directions; a coordinate of exactly 10000 still passes.
constexpr float kMaxObjectCoordinate = 10000.0f;
// LoadOcclusionPlanes hands the world at most this many sort planes, counted after near duplicates
// are removed.
constexpr size_t kMaxSortPlanes = 32;

// A plane in the form normal · point + distance = 0, held with its priority until the list has
// been sorted and thinned out.
struct cSortPlane {
  int mlPriority;
  cVector3f mvNormal;
  // Negative when the plane lies on the side its normal points to: a normal of (0, 1, 0) at height
  // 5 gives -5.
  float mfDistance;
};

// The text of the element's first child of that name, as numbers.
std::vector<float> ChildFloats(cXmlElement* apElement, const tString& asChild) {
  // Stays empty when the child is missing, so a caller that compares sizes treats a missing list
  // like one that is too short.
  std::vector<float> vValues;
  cXmlElement* pChild = apElement->GetFirstElement(asChild);
  if (pChild == nullptr) return vValues;
  // The text may be split over several nodes. Joining them with nothing in between before parsing
  // keeps a number whole across a split: "1.2" and "5 3" become "1.25 3".
  tString sText;
  for (const iXmlNode* pNode : pChild->GetChildren())
    if (pNode->GetType() == eXmlNodeType_Text) sText += pNode->GetValue();
  cString::GetFloatVec(sText, vValues);
  return vValues;
}

// Raises the map-loading resource switch and puts the old value back when it goes.
class cLoadingSwitch {
 public:
  // Remembers the value found rather than assuming false, so a load started while the switch is
  // already up leaves it up afterwards.
  cLoadingSwitch() : mbOld(gbLoadingMapResources) { gbLoadingMapResources = true; }
  // Being a destructor, this covers LoadMap's early returns as well as its normal end.
  ~cLoadingSwitch() { gbLoadingMapResources = mbOld; }
  // A copy would write the old value back a second time, possibly while a load is still running.
  cLoadingSwitch(const cLoadingSwitch&) = delete;
  cLoadingSwitch& operator=(const cLoadingSwitch&) = delete;

 private:
  bool mbOld;
};

// True when the last "Light" of the name starts after its first character.
bool IsLightElementName(const tString& asName) {
  // "PointLight" gives position 5 and counts as a light. "LightMaskBox" gives 0 and does not,
  // which leaves it to its own branch in CreateMapObject.
  const size_t lPos = asName.rfind("Light");
  return lPos != tString::npos && lPos > 0;
}

// Leaves scale out on purpose of its callers' signatures: entities and areas receive their scale
// as a separate argument next to this matrix.
cMatrixf MatrixFromPosAndRotation(const cVector3f& avPos, const cVector3f& avRotation) {
  cMatrixf mtx = cMath::MatrixRotate(avRotation, eEulerRotationOrder_XYZ);
  mtx.SetTranslation(avPos);
  return mtx;
}

}  // namespace

// Fills lookup tables that turn packed integers into floats. The index is the raw unsigned bit
// pattern, so the signed tables hold their negative values in the upper half.
iVykeMapLoader::iVykeMapLoader() : mvShortTable(65536), mvSignedByteTable(256), mvUnsignedByteTable(256) {
  // Index 32767 gives 1.0 and index 65535, read as -1, gives about -0.00003. Index 32768, read as
  // -32768, lands just below -1, so users of the table cannot rely on a strict -1..1 range.
  for (int i = 0; i < 65536; ++i) mvShortTable[i] = static_cast<float>(static_cast<int16_t>(i)) / 32767.0f;
  for (int i = 0; i < 256; ++i) {
    // The same scheme for bytes: 127 gives 1.0, 255 is read as -1 and gives about -0.0079, and 128
    // gives about -1.0079.
    mvSignedByteTable[i] = static_cast<float>(static_cast<int8_t>(i)) / 127.0f;
    mvUnsignedByteTable[i] = static_cast<float>(i) / 255.0f;
  }
}

iVykeMapLoader::~iVykeMapLoader() = default;

// Clears what one load counts and collects, so that a loader object used for several maps does not
// carry figures or bodies from one into the next. LoadMap calls it only after the document has
// parsed, so a file that fails to parse leaves the previous load's counters in place.
void iVykeMapLoader::ResetLoadState(int alFlags) {
  mlLoadFlags = alFlags;
  mbBodiesFromCache = false;
  mlBodiesCreated = 0;
  mlMeshesCreated = 0;
  mvCombinedMeshes.clear();
  mvBodies.clear();
  mlBodiesTime = 0;
  mlSortingTime = 0;
  mlMeshesTime = 0;
  // Either fast flag alone selects the separate cache name, which keeps the results of a fast load
  // apart from those of a full one.
  msCacheFileName = (alFlags & (eVykeMapLoadFlag_FastBodies | eVykeMapLoadFlag_FastNoDecals)) != 0
                        ? u"map_cache_fastload"
                        : u"map_cache";
}

// Accepts null because LoadMap passes on whatever it got, and there is no physics world when the
// engine runs without physics.
void iVykeMapLoader::SetupPhysicsWorld(iPhysicsWorld* apPhysicsWorld) {
  if (apPhysicsWorld == nullptr) return;
  apPhysicsWorld->SetAccuracyLevel(1);
  apPhysicsWorld->SetWorldSize(cVector3f(-999, -999, -999), cVector3f(999, 999, 999));
  // Caps a single simulation step at a sixtieth of a second.
  apPhysicsWorld->SetMaxTimeStep(1.0f / 60.0f);
}

// Returns null only when the engine's resources or scene are missing or the document cannot be
// read. Once the world exists it is returned even if reading its contents failed, so a non-null
// result does not prove that the map is complete.
cWorld* iVykeMapLoader::LoadMap(const tWString& asFile, int alFlags, iWorldStreamerListener* apListener) {
  // Must be a named local: it holds the switch up until the function returns, whichever way that
  // happens.
  cLoadingSwitch loadingSwitch;
  const uint32_t lStart = cSystem::GetApplicationTime();
  mlLoadFlags = alFlags;

  cResources* pResources = GetResources();
  cScene* pScene = GetScene();
  if (pResources == nullptr || pScene == nullptr) {
    Error(kMapErrorLabel, "Map loader has no engine to load '%s' with\n", cString::To8Char(asFile).c_str());
    return nullptr;
  }
  // Parsing comes before any world is created, so a missing or malformed file leaves nothing to
  // undo in the scene.
  std::unique_ptr<iXmlDocument> pDoc(pResources->CreateXmlDocument(""));
  if (pDoc == nullptr || !pDoc->CreateFromFile(asFile)) return nullptr;

  ResetLoadState(alFlags);
  const tString sMapName = cString::To8Char(cString::GetFileNameW(asFile));
  Log(" -------- Loading map '%s' ---------\n", sMapName.c_str());

  mpWorld = pScene->CreateWorld(sMapName);
  mpWorld->SetFileName(mpWorld->GetFileName() + asFile);
  // May be null; the steps below that use it check for that or pass the null on.
  mpPhysicsWorld = GetPhysics() ? GetPhysics()->CreateWorld(true) : nullptr;
  SetupPhysicsWorld(mpPhysicsWorld);
  // The physics world is set up and attached before the contents are read, so objects created from
  // them find it in place.
  if (mpPhysicsWorld) mpWorld->SetPhysicsWorld(mpPhysicsWorld, true);
  if (apListener) {
    // The listener hears of both worlds while they are still empty, before any map object is
    // created. The physics world it is given is null when there is no physics.
    apListener->OnWorldCreated(mpWorld);
    apListener->OnPhysicsWorldCreated(mpPhysicsWorld);
  }

  uint32_t lTimerStart = 0, lTimerResult = 0;
  const bool bContents = LoadMapContents(pDoc.get(), true, &lTimerStart, &lTimerResult);

  const uint32_t lCompileStart = cSystem::GetApplicationTime();
  // Has to follow the contents, since it works on the objects they added. It also runs when
  // reading them failed.
  mpWorld->Compile(true);
  Log("  Compilation: %d ms\n", static_cast<int>(cSystem::GetApplicationTime() - lCompileStart));
  // The caches of a map whose contents were not read would give its later loads an empty world.
  if (bContents) {
    WriteMapCache(asFile);
    WritePreloadCache(asFile);
  }

  // Comes after the cache writers, so the data gathered during the load is still held while they
  // run.
  mvShapeBodies.clear();
  ClearLoadedData();
  pDoc.reset();

  Log("  Total: %d ms\n", static_cast<int>(cSystem::GetApplicationTime() - lStart));
  Log("  Meshes created: %d\n", mlMeshesCreated);
  Log("  Bodies created: %d\n", mlBodiesCreated);
  Log(" -------- Loading complete ---------\n");
  mpWorld->SetLoadDate(cSystem::GetDate());
  return mpWorld;
}

// Fills avFiles so that a file's id is its index. Without the element or the table the list is
// left as it was, while a negative count empties it.
void iVykeMapLoader::ReadFileIndexTable(cXmlElement* apElement, const tString& asTableName,
                                        std::vector<tString>& avFiles, const tString& asPathAttribute) {
  if (apElement == nullptr) return;
  // The table name is completed here: a caller that passes "Entities" reads the element
  // "FileIndex_Entities".
  cXmlElement* pTable = apElement->GetFirstElement("FileIndex_" + asTableName);
  if (pTable == nullptr) return;

  // The count comes from the file: never below zero, and never more slots than the entries or the
  // highest id they name (within the count and a million files) ask for, so a huge count
  // allocates nothing.
  constexpr int kMaxSlots = 1 << 20;
  const int lNum = pTable->GetAttributeInt("NumOfFiles", 0);
  if (lNum < 0) {
    Error(kMapErrorLabel, "File index table '%s' has a negative size %d!\n", asTableName.c_str(), lNum);
    avFiles.clear();
    return;
  }
  // First pass, which only measures. Ids at or above the stated count or the slot limit do not
  // raise the highest id, and neither do negative ones.
  int lHighest = -1, lEntries = 0;
  for (const iXmlNode* pNode : pTable->GetChildren()) {
    if (pNode->GetType() != eXmlNodeType_Element) continue;
    ++lEntries;
    const int lId = static_cast<const cXmlElement*>(pNode)->GetAttributeInt("Id", 0);
    if (lId < lNum && lId < kMaxSlots) lHighest = std::max(lHighest, lId);
  }
  // With a count of 1000000 and entries for ids 0, 1 and 5, the highest id asks for 6 slots and
  // the entries for 3, so 6 are made. Slots that no entry names stay empty strings.
  avFiles.assign(static_cast<size_t>(std::min(lNum, std::max(lHighest + 1, lEntries))), tString());

  for (cXmlNodeListIterator it = pTable->GetChildIterator(); it.HasNext();) {
    cXmlElement* pEntry = it.Next()->ToElement();
    if (pEntry == nullptr) continue;
    // An entry without an Id goes to slot 0, and when two entries share an id the later one wins.
    const int lId = pEntry->GetAttributeInt("Id", 0);
    // Tested against the size actually allocated, not the stated count, because the list can be
    // much shorter than that count.
    if (lId < 0 || static_cast<size_t>(lId) >= avFiles.size()) {
      Warning("File index table '%s' names slot %d of %d, skipped\n", asTableName.c_str(), lId,
              static_cast<int>(avFiles.size()));
      continue;
    }
    avFiles[lId] = pEntry->GetAttributeString(asPathAttribute, "");
  }
}

// Chooses the creator by element name. The connection lists are handed on to the billboard,
// particle system and light creators, and their entries are what AttachConnections later resolves.
// An unknown name is logged and creates nothing.
void iVykeMapLoader::CreateMapObject(cWorld* apWorld, cXmlElement* apElement,
                                     const std::vector<tString>& avEntityFiles, int alFlags,
                                     tWorldLightConnectionList* apBillboardConnections,
                                     tWorldLightConnectionList* apParticleConnections,
                                     tWorldLightMaskLinkList* apLightMaskConnections) {
  if (apWorld == nullptr || apElement == nullptr) return;
  const tString& sType = apElement->GetValue();
  cResources* pResources = GetResources();

  if (sType == "Entity" || sType == "Area") {
    const tString sName = apElement->GetAttributeString("Name", "");
    tID id = apElement->GetAttributeID("UID", tID_Invalid);
    // Elements without a UID fall back to the plain ID number, stored in mlCheck alone. With
    // neither attribute, the -1 becomes 4294967295.
    if (id == tID_Invalid) {
      const int lInner = apElement->GetAttributeInt("ID", -1);
      id.mlCheck = static_cast<uint32_t>(lInner);
    }
    const bool bActive = apElement->GetAttributeBool("Active", true);
    const cVector3f vPos = apElement->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0));
    const cVector3f vScale = apElement->GetAttributeVector3f("Scale", cVector3f(1, 1, 1));
    const cVector3f vRotation = apElement->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0));

    // Only entities and areas go through this check. It stands before the flag test below, so a
    // bad position is reported even when entities and areas are being left out.
    if (std::fabs(vPos.x) > kMaxObjectCoordinate || std::fabs(vPos.y) > kMaxObjectCoordinate ||
        std::fabs(vPos.z) > kMaxObjectCoordinate) {
      char sPos[128];
      std::snprintf(sPos, sizeof(sPos), "%f : %f : %f", vPos.x, vPos.y, vPos.z);
      Warning("The object %s has an invalid position: (%s)!\n", sName.c_str(), sPos);
      return;
    }
    // This flag drops entities and areas only; sounds, lights, fog and the other types below are
    // still created.
    if (alFlags & eVykeMapLoadFlag_NoEntitiesOrAreas) return;

    if (sType == "Entity")
      CreateMapEntity(apWorld, sName, avEntityFiles, id, bActive, vPos, vRotation, vScale, apElement, alFlags);
    else
      LoadArea(apWorld, sName, id, bActive, vPos, vRotation, vScale, apElement, alFlags);
  } else if (sType == "FogArea") {
    CreateFogAreaFromElement(apElement, "", apWorld, true);
  } else if (sType == "ParticleSystem") {
    const bool bStatic = apElement->GetAttributeBool("Static", false);
    CreateParticleSystemFromElement(apElement, "", apWorld, bStatic, apParticleConnections);
  } else if (sType == "Sound") {
    CreateSoundEntityFromElement(apElement, "", apWorld);
  } else if (sType == "Billboard") {
    CreateBillboardFromElement(apElement, "", apWorld, pResources, true, apBillboardConnections, 1.0f);
  } else if (IsLightElementName(sType)) {
    if (alFlags & eVykeMapLoadFlag_NoLights) return;
    CreateLightFromElement(apElement, "", apWorld, pResources, true, apLightMaskConnections, cVector3f(1, 1, 1));
  } else if (sType == "LensFlare") {
    CreateLensFlareFromElement(apElement, "", apWorld, pResources, true, 1.0f);
  } else if (sType == "LightMaskBox") {
    CreateLightMaskBoxFromElement(apElement, "", apWorld);
  } else if (sType == "ExposureArea") {
    CreateExposureAreaFromElement(apElement, "", apWorld);
  } else {
    Error(kMapErrorLabel, "Unknown entity type '%s'\n", sType.c_str());
  }
}

void iVykeMapLoader::CreateMapEntity(cWorld* apWorld, const tString& asName,
                                     const std::vector<tString>& avEntityFiles, const tID& aID, bool abActive,
                                     const cVector3f& avPos, const cVector3f& avRotation, const cVector3f& avScale,
                                     cXmlElement* apElement, int alFlags) {
  // Carries rotation and position; the scale travels beside it to CreateEntity.
  const cMatrixf mtxTransform = MatrixFromPosAndRotation(avPos, avRotation);

  // A missing or negative index means that the element names its file directly. Otherwise the
  // index must fall inside the table filled by ReadFileIndexTable, or the entity is logged and not
  // created.
  const int lFileIndex = apElement->GetAttributeInt("FileIndex", -1);
  tString sFile;
  if (lFileIndex < 0) {
    sFile = apElement->GetAttributeString("Filename", "");
  } else if (static_cast<size_t>(lFileIndex) >= avEntityFiles.size()) {
    Error(kMapErrorLabel, "Could not load entity '%s'!\n File index %d is out of bounds!\n", asName.c_str(),
          lFileIndex);
    return;
  } else {
    sFile = avEntityFiles[lFileIndex];
  }

  cResourceVarsObject instanceVars;
  if (cXmlElement* pVars = apElement->GetFirstElement("UserVariables")) instanceVars.LoadVariables(pVars);
  // The culling choices are attributes of the element but reach the entity as instance variables,
  // and both count as true when the map does not mention them.
  instanceVars.AddVarBool("CulledByDistance", apElement->GetAttributeBool("CulledByDistance", true));
  instanceVars.AddVarBool("CulledByFog", apElement->GetAttributeBool("CulledByFog", true));

  int32_t lHash = 0;
  std::vector<float> vPose;
  if (cXmlElement* pPose = apElement->GetFirstElement("Pose")) {
    // Read as unsigned so that the upper half of the 32-bit range parses, then stored with the
    // same bits: 4294967295 becomes -1. Without a Pose element the hash stays 0 and the pose list
    // empty.
    lHash = static_cast<int32_t>(pPose->GetAttributeUInt("Hash", 0));
    tString sText;
    for (const iXmlNode* pNode : pPose->GetChildren())
      if (pNode->GetType() == eXmlNodeType_Text) sText += pNode->GetValue();
    cString::GetFloatVec(sText, vPose);
  }

  apWorld->CreateEntity(asName, aID, sFile, mtxTransform, avScale, abActive, &instanceVars,
                        (alFlags & eVykeMapLoadFlag_RestrictedEntities) != 0, lHash, vPose);
}

// Hands the area to the loader registered for its AreaType. A type with no loader, or one that
// does not allow restricted loading when that flag is set, is passed over without a message.
void iVykeMapLoader::LoadArea(cWorld* apWorld, const tString& asName, const tID& aID, bool abActive,
                              const cVector3f& avPos, const cVector3f& avRotation, const cVector3f& avScale,
                              cXmlElement* apElement, int alFlags) {
  cResources* pResources = GetResources();
  if (pResources == nullptr) return;
  const cMatrixf mtxTransform = MatrixFromPosAndRotation(avPos, avRotation);
  iAreaLoader* pLoader = pResources->GetAreaLoader(apElement->GetAttributeString("AreaType", ""));
  if (pLoader == nullptr) return;
  if ((alFlags & eVykeMapLoadFlag_RestrictedEntities) && !pLoader->GetRestrictedLoadAllowed()) return;
  // A loader keeps the variables of the last area it read; every area starts from its own.
  cXmlElement* pVars = apElement->GetFirstElement("UserVariables");
  cXmlElement empty("UserVariables", nullptr);
  // Has to come before Load, which takes no variables of its own and relies on those the loader
  // now holds.
  pLoader->LoadVariables(pVars ? pVars : &empty);
  pLoader->Load(asName, aID, abActive, avScale, avRotation, mtxTransform, apWorld);
}

// Call this once the objects have been created, because each link holds only names or ids that are
// looked up here. A link with either end missing gives a warning and is skipped, and the rest are
// still attached. abLineBreaks affects only the billboard warnings.
void iVykeMapLoader::AttachConnections(cWorld* apWorld, const cMapObjectConnections& aConnections,
                                       bool abLineBreaks) {
  if (apWorld == nullptr) return;
  for (const cWorldLightConnection& connection : aConnections.mvBillboards) {
    iLight* pLight = apWorld->GetLight(connection.msLightName);
    if (pLight == nullptr) {
      Warning(abLineBreaks ? "Light with name '%s' does not exist!\n" : "Light with name '%s' does not exist!",
              connection.msLightName.c_str());
      continue;
    }
    cBillboard* pBillboard = apWorld->GetBillboardFromID(connection.mObjectID);
    if (pBillboard == nullptr) {
      Warning(abLineBreaks ? "Billboard with id '%d' does not exist!\n" : "Billboard with id '%d' does not exist!",
              static_cast<int>(connection.mObjectID.mlCheck));
      continue;
    }
    // The billboard's colour and brightness at this moment are passed along with it, so they must
    // be set before the connections are attached.
    pLight->AttachBillboard(pBillboard, pBillboard->GetColor(), pBillboard->GetBrightness());
  }
  for (const cWorldLightConnection& connection : aConnections.mvParticleSystems) {
    iLight* pLight = apWorld->GetLight(connection.msLightName);
    if (pLight == nullptr) {
      Warning("Light with name '%s' does not exist!\n", connection.msLightName.c_str());
      continue;
    }
    cParticleSystem* pSystem = apWorld->GetParticleSystemFromID(connection.mObjectID);
    if (pSystem == nullptr) {
      Warning("ParticleSystem with id '%d' does not exist!\n", static_cast<int>(connection.mObjectID.mlCheck));
      continue;
    }
    pLight->AttachParticleSystem(pSystem);
  }
  // Mask links identify both ends by number, unlike the two lists above, which find the light by
  // name.
  for (const cWorldLightMaskLink& link : aConnections.mvLightMasks) {
    iLight* pLight = apWorld->FindLightByInnerID(static_cast<int>(link.mlLightID));
    if (pLight == nullptr) {
      Warning("Light with id '%d' does not exist!\n", static_cast<int>(link.mlLightID));
      continue;
    }
    cLightMaskBox* pMask = apWorld->FindLightMaskBoxByInnerID(static_cast<int>(link.mlMaskID));
    if (pMask == nullptr) {
      Warning("LightMask with id '%d' does not exist!\n", static_cast<int>(link.mlMaskID));
      continue;
    }
    pLight->SetMask(pMask);
  }
}

// Creates one particle volume from the element's attributes. Each attribute has a default, so even
// an element without attributes yields a working set of values.
void iVykeMapLoader::LoadEnvironmentParticles(cWorld* apWorld, cXmlElement* apElement) {
  if (apWorld == nullptr || apElement == nullptr) return;
  const tString sName = apElement->GetAttributeString("Name", "WorldEnvParticles");
  const float fBoxSize = apElement->GetAttributeFloat("BoxSize", 30);
  const int lNum = apElement->GetAttributeInt("NumParticles", 100);
  const cVector2f vParticleSize = apElement->GetAttributeVector2f("ParticleSize", cVector2f(1, 1));
  const cVector2l vSubDivUV = apElement->GetAttributeVector2l("SubDivUV", cVector2l(1, 1));
  const bool bAffectedByLight = apElement->GetAttributeBool("AffectedByLight", false);
  const tString sTexture = apElement->GetAttributeString("Texture", "");
  // Stays null when no texture is named or there is no texture manager, and Setup is then called
  // with null.
  iTexture* pTexture = nullptr;
  cResources* pResources = GetResources();
  if (!sTexture.empty() && pResources && pResources->GetTextureManager())
    pTexture = pResources->GetTextureManager()->Create2D(sTexture, true, eTextureType_2D, eTextureUsage_Normal, 0,
                                                         false);

  cEnvironmentParticles* pParticles = apWorld->CreateEnvironmentParticles(sName);
  pParticles->Setup(fBoxSize, lNum, vParticleSize, vSubDivUV, bAffectedByLight, pTexture);
  pParticles->SetColor(apElement->GetAttributeColor("Color", cColor(1, 1, 1, 1)));
  pParticles->SetBrightness(apElement->GetAttributeFloat("Brightness", 1));
  pParticles->SetBoxDistance(apElement->GetAttributeFloat("BoxDistance", 30));
  pParticles->SetGravityVelocity(apElement->GetAttributeVector3f("GravityVelocity", cVector3f(0, 0, 0)));
  pParticles->SetGravitySpeedRandomAmount(apElement->GetAttributeFloat("GravitySpeedRandomAmount", 0));
  pParticles->SetWindVelocity(apElement->GetAttributeVector3f("WindVelocity", cVector3f(0, 0, 0)));
  pParticles->SetWindSpeedRandomAmount(apElement->GetAttributeFloat("WindSpeedRandomAmount", 0));
  pParticles->SetWindDirectionRandomAmount(apElement->GetAttributeFloat("WindDirRandomAmount", 0));
  pParticles->SetRotateVelocity(apElement->GetAttributeVector3f("RotateVelocity", cVector3f(0, 0, 0)));
  pParticles->SetRotateSpeedRandomAmount(apElement->GetAttributeFloat("RotateSpeedRandomAmount", 0));
  pParticles->SetRotateSpeedRandomBothDirs(apElement->GetAttributeBool("RotateBothDirs", false));
  pParticles->SetIterationNum(apElement->GetAttributeFloat("NumIterations", 1));
  pParticles->SetFadeInStart(apElement->GetAttributeFloat("FadeInStart", 0.2f));
  pParticles->SetFadeInEnd(apElement->GetAttributeFloat("FadeInEnd", 1));
  pParticles->SetFadeOutStart(apElement->GetAttributeFloat("FadeOutStart", 10));
  pParticles->SetFadeOutEnd(apElement->GetAttributeFloat("FadeOutEnd", 20));
}

// Without an EnvParticles element the world's particles are left untouched. With one, the existing
// volumes are destroyed first, so loading the settings again replaces them instead of adding to
// them.
void iVykeMapLoader::LoadGlobalSettings(cWorld* apWorld, cXmlElement* apContents) {
  if (apWorld == nullptr || apContents == nullptr) return;
  cXmlElement* pSettings = apContents->GetFirstElement("GlobalSettings");
  cXmlElement* pParticles = pSettings ? pSettings->GetFirstElement("EnvParticles") : nullptr;
  if (pParticles == nullptr) return;
  const bool bActive = pParticles->GetAttributeBool("Active", false);
  apWorld->SetEnvParticlesActive(bActive);
  apWorld->DestroyAllEnvironmentParticles();
  if (!bActive) return;
  // Two layouts are accepted: a single volume described by the attributes of EnvParticles itself,
  // or a list of EnvParticle children. As soon as one such child exists, the parent's own volume
  // attributes are ignored.
  if (pParticles->GetFirstElement("EnvParticle") == nullptr) {
    LoadEnvironmentParticles(apWorld, pParticles);
    return;
  }
  for (cXmlNodeListIterator it = pParticles->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild && pChild->GetValue() == "EnvParticle") LoadEnvironmentParticles(apWorld, pChild);
  }
}

// Replaces the world's occlusion planes with those in the contents, and picks out the ones marked
// as sort planes. The clearing comes before the lookup, so contents without the element leave the
// world with no occlusion planes.
void iVykeMapLoader::LoadOcclusionPlanes(cWorld* apWorld, cXmlElement* apContents) {
  if (apWorld == nullptr || apContents == nullptr) return;
  apWorld->ClearOcclusionPlanes();
  cXmlElement* pPlanes = apContents->GetFirstElement("OcclusionPlanes");
  if (pPlanes == nullptr) return;

  std::vector<cVector3f> vCorners;
  std::vector<cSortPlane> vSortPlanes;
  for (cXmlNodeListIterator it = pPlanes->GetChildIterator(); it.HasNext();) {
    cXmlElement* pPlane = it.Next()->ToElement();
    if (pPlane == nullptr) continue;
    const cVector3f vPos = pPlane->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0));
    const cVector3f vScale = pPlane->GetAttributeVector3f("Scale", cVector3f(1, 1, 1));
    const cVector3f vRotation = pPlane->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0));
    // Scale is applied first, along the plane's own axes, and rotation second. That keeps the
    // edges at right angles to each other and to the normal worked out below.
    cMatrixf mtx = cMath::MatrixMul(cMath::MatrixRotate(vRotation, eEulerRotationOrder_XYZ), cMath::MatrixScale(vScale));
    mtx.SetTranslation(vPos);
    // The plane is a unit square in local XZ with its first corner, not its centre, at WorldPos.
    // At (10, 0, 0) with scale (4, 1, 2) and no rotation, the corners are (10, 0, 0), (14, 0, 0),
    // (14, 0, 2) and (10, 0, 2). The list is flat, so four entries in a row make one plane.
    for (const cVector3f& vLocal : {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(1, 0, 1), cVector3f(0, 0, 1)})
      vCorners.push_back(cMath::MatrixMul(mtx, vLocal));

    // By now the corners are stored, so a sort plane also serves as an occlusion plane.
    if (!pPlane->GetAttributeBool("IsSortPlane", false)) continue;
    // Only the 3x3 part is used, as a direction must not be moved by the position. It still
    // carries the Y scale, so scale (4, 2, 4) gives a length of 2 that the next steps divide out.
    cVector3f vNormal = cMath::MatrixMul3x3(mtx, cVector3f(0, 1, 0));
    const float fLength = std::sqrt(vNormal.x * vNormal.x + vNormal.y * vNormal.y + vNormal.z * vNormal.z);
    // A Y scale of zero leaves no direction to normalise; the guard avoids a division by zero.
    if (fLength > 1e-8f) vNormal = vNormal / fLength;
    // WorldPos is itself a corner and so lies on the plane, which makes it a valid point to derive
    // the distance from.
    const float fDistance = -(vNormal.x * vPos.x + vNormal.y * vPos.y + vNormal.z * vPos.z);
    vSortPlanes.push_back({pPlane->GetAttributeInt("SortPrio", 100), vNormal, fDistance});
  }
  apWorld->SetOcclusionPlanes(vCorners);

  // Lower SortPrio goes first, and equal priorities keep the order of the file.
  std::stable_sort(vSortPlanes.begin(), vSortPlanes.end(),
                   [](const cSortPlane& aA, const cSortPlane& aB) { return aA.mlPriority < aB.mlPriority; });
  for (size_t i = 0; i < vSortPlanes.size(); ++i) {
    for (size_t j = i + 1; j < vSortPlanes.size();) {
      const cSortPlane& a = vSortPlanes[i];
      const cSortPlane& b = vSortPlanes[j];
      const float fDot = a.mvNormal.x * b.mvNormal.x + a.mvNormal.y * b.mvNormal.y + a.mvNormal.z * b.mvNormal.z;
      // Planes facing opposite ways have distances of opposite sign, so those are added. At height
      // 5, the normal (0, 1, 0) has -5 and (0, -1, 0) has 5; the sum of 0 shows that they
      // coincide.
      const float fDiff = fDot > 0 ? a.mfDistance - b.mfDistance : b.mfDistance + a.mfDistance;
      // Squaring the dot product treats both facings alike. The planes count as the same when
      // their normals are within about 13 degrees of one line and their distances differ by less
      // than 1.
      if (fDot * fDot > 0.95f && fDiff * fDiff < 1.0f) {
        // The last plane fills the gap and j stays where it is, because the plane moved in has not
        // yet been compared with plane i.
        vSortPlanes[j] = vSortPlanes.back();
        vSortPlanes.pop_back();
      } else {
        ++j;
      }
    }
  }
  for (size_t i = 0; i < vSortPlanes.size() && i < kMaxSortPlanes; ++i) {
    const cSortPlane& plane = vSortPlanes[i];
    apWorld->AddSortPlane(cPlanef(plane.mvNormal.x, plane.mvNormal.y, plane.mvNormal.z, plane.mfDistance));
  }
}

void iVykeMapLoader::LoadDetailMeshes(cWorld* apWorld, cXmlElement* apElement) {
  cDetailMeshContainer* pContainer = apWorld ? apWorld->GetDetailMeshes() : nullptr;
  if (pContainer == nullptr || apElement == nullptr) return;
  // When the attribute is missing, the container's current range is set again, so nothing changes.
  const float fRange = apElement->GetAttributeFloat("MaxRange", pContainer->GetCurrentMaxRange());
  pContainer->SetMaxRange(fRange);
  // Meshes are either grouped into sections or listed directly under the element; both forms go
  // through LoadDetailMeshList.
  if (cXmlElement* pSections = apElement->GetFirstElement("Sections")) {
    for (cXmlNodeListIterator it = pSections->GetChildIterator(); it.HasNext();)
      if (cXmlElement* pSection = it.Next()->ToElement()) LoadDetailMeshList(apWorld, pSection);
  } else {
    LoadDetailMeshList(apWorld, apElement);
  }
  // Done once, after all the lists, so that it covers each instance added above.
  pContainer->Compile(false);
}

void iVykeMapLoader::LoadDetailMeshList(cWorld* apWorld, cXmlElement* apList) {
  if (apWorld == nullptr || apList == nullptr || apWorld->GetDetailMeshes() == nullptr) return;
  cMeshManager* pMeshes = GetResources() ? GetResources()->GetMeshManager() : nullptr;
  for (cXmlNodeListIterator it = apList->GetChildIterator(); it.HasNext();)
    if (cXmlElement* pMesh = it.Next()->ToElement()) LoadDetailMesh(pMesh, apWorld->GetDetailMeshes(), pMeshes);
}

// Adds one mesh with all its instances, or none of them: the value lists are checked in full
// before the mesh is requested, so a short list leaves no mesh to give back.
void iVykeMapLoader::LoadDetailMesh(cXmlElement* apElement, cDetailMeshContainer* apContainer,
                                    cMeshManager* apMeshManager) {
  if (apElement == nullptr || apContainer == nullptr || apMeshManager == nullptr) return;
  if (apElement->GetAttributeUInt("NumOfInstances", 0) == 0) return;
  const tString sFile = apElement->GetAttributeString("File", "");
  const int lNum = apElement->GetAttributeInt("NumOfInstances", 0);
  const std::vector<float> vPositions = ChildFloats(apElement, "DetailMeshEntityPositions");
  const std::vector<float> vRotations = ChildFloats(apElement, "DetailMeshEntityRotations");
  const std::vector<float> vRadii = ChildFloats(apElement, "DetailMeshEntityRadii");
  const std::vector<float> vColors = ChildFloats(apElement, "DetailMeshEntityColors");
  // The lists come from the file: every instance needs its numbers.
  const size_t lInstances = lNum > 0 ? static_cast<size_t>(lNum) : 0;
  // Two instances need 6 position, 8 rotation, 2 radius and 6 colour values. Extra values are
  // allowed and ignored. The indexing in the loop below relies on this check.
  if (vPositions.size() < 3 * lInstances || vRotations.size() < 4 * lInstances || vRadii.size() < lInstances ||
      vColors.size() < 3 * lInstances) {
    Error(kMapErrorLabel, "Detail mesh %s has fewer instance values than its %d instances, skipping...\n",
          sFile.c_str(), lNum);
    return;
  }

  cMesh* pMesh = apMeshManager->CreateMesh(sFile, 0);
  if (pMesh == nullptr) {
    Error(kMapErrorLabel, "Cannot create detail mesh, file %s not found or invalid, skipping...\n", sFile.c_str());
    return;
  }
  if (pMesh->IsCreatedForStreaming()) {
    Error(kMapErrorLabel, "Cannot create detail mesh, file %s is currently being streamed, skipping...\n",
          sFile.c_str());
    // The mesh was obtained by CreateMesh above and will not be used, so it is handed back to the
    // manager.
    apMeshManager->Destroy(pMesh);
    return;
  }
  cDetailMesh* pDetailMesh = apContainer->AddDetailMesh(pMesh);
  if (pDetailMesh == nullptr) return;
  for (size_t i = 0; i < lInstances; ++i) {
    cDetailMeshInstance instance;
    instance.mvPosition = cVector3f(vPositions[3 * i], vPositions[3 * i + 1], vPositions[3 * i + 2]);
    instance.mRotation.FromQuaternion(
        cQuaternion(vRotations[4 * i], vRotations[4 * i + 1], vRotations[4 * i + 2], vRotations[4 * i + 3]), false);
    instance.mfRadius = vRadii[i];
    for (int c = 0; c < 3; ++c) {
      // Held to 0..1 first: a value from the file outside it has no byte to truncate to.
      const float fValue = std::clamp(vColors[3 * i + c], 0.0f, 1.0f) * 255.0f;
      instance.mvColor[c] = static_cast<uint8_t>(fValue);
    }
    apContainer->AddInstance(pDetailMesh, instance, nullptr, nullptr);
  }
}

}  // namespace vyke
