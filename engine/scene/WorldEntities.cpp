// cWorld: creating and destroying the world's entities.

#include <algorithm>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/EntFile.h"
#include "engine/resources/EntFileManager.h"
#include "engine/resources/EntityLoader.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/AINodeContainer.h"
#include "engine/scene/Beam.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/sound/SoundEntity.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/MemoryManager.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Memory categories of the engine memory manager; mesh entities are pooled, static and
// dynamic ones apart.
constexpr uint32_t kMeshEntityCategory = 1;
// Shared by the lights and the light mask boxes. HeapDelete is given the same category the object
// was allocated under, so a type moved to another category has to change in its creator, its
// Destroy method and DestroyAllEntities together.
constexpr uint32_t kLightCategory = 5;
constexpr uint32_t kEntityCategory = 7;

// Takes raw memory with T's size and alignment from the memory manager and constructs T in it. A
// failed allocation comes back as null before any constructor runs, so callers test the result or
// pass it to CreateStandard, which accepts null. The object belongs to the memory manager and goes
// back through HeapDelete, not through plain delete.
template <class T, class... tArgs>
T* HeapNew(uint32_t alCategory, tArgs&&... aArgs) {
  void* pMem = cMemoryManager::HeapAllocate(alCategory, sizeof(T), alignof(T));
  if (pMem == nullptr) return nullptr;
  return new (pMem) T(std::forward<tArgs>(aArgs)...);
}

// Lets the ID-returning creators wrap the pointer-returning ones directly: a failed creation,
// which is a null pointer, becomes tID_Invalid.
tID IDOf(const iEntity3D* apEntity) { return apEntity ? apEntity->GetID() : tID_Invalid; }

}  // namespace

void cWorld::ReportNotInWorld(iEntity3D* apEntity, const char* asKind) const {
  Error(eLogLabel_Scene, "Tried to destroy %s '%s', which is not in world '%s'\n", asKind,
        apEntity->GetName().c_str(), msName.c_str());
}

// Linear search by pointer value, so its cost grows with the list. The Destroy methods test for
// null before calling it, because a miss goes on to read the object's name for the report.
template <class T>
bool cWorld::IsInList(const std::list<T*>& alstList, T* apObject, const char* asKind) const {
  if (std::find(alstList.begin(), alstList.end(), apObject) != alstList.end()) return true;
  ReportNotInWorld(apObject, asKind);
  return false;
}

// Shared tail of the simple creators: it lists the object, marks it, registers it for rendering
// and gives it an ID. T is the list's element type and tObject the type handed back, so a derived
// object can go into a list of base pointers without the caller losing its type. Null passes
// straight through, which is why callers can nest HeapNew in the call.
template <class T, class tObject>
tObject* cWorld::CreateStandard(std::list<T*>& alstList, tObject* apObject, bool abStatic) {
  if (apObject == nullptr) return nullptr;
  alstList.push_back(apObject);
  // The flag is set before AddRenderable, so the object is already marked static or dynamic when
  // the renderable containers receive it.
  apObject->SetStatic(abStatic);
  AddRenderable(apObject);
  AssignEntityID(apObject, mCurrentIDSpace);
  return apObject;
}

// Undoes the registration of a creator and frees the object. It does not check membership; the
// callers do that with IsInList. The category must be the one the object was allocated under.
template <class T>
void cWorld::DestroyStandard(std::list<T*>& alstList, T* apObject, uint32_t alCategory) {
  // Decided at compile time: for a T that is not an iRenderable the call is not even compiled, so
  // the same template serves objects that creators list and number without calling AddRenderable.
  if constexpr (std::is_base_of_v<iRenderable, T>) RemoveRenderable(apObject);
  RemoveEntityID(apObject);
  alstList.remove(apObject);
  // Freeing comes last because the removals above still take the object as their argument.
  cMemoryManager::HeapDelete(apObject, alCategory);
}

// ---- Creation ----

cMeshEntity* cWorld::CreateMeshEntity(const tString& asName, cMesh* apMesh, bool abStatic) {
  if (apMesh == nullptr) {
    Error(eLogLabel_Scene, "Couldn't create mesh entity '%s' without a mesh\n", asName.c_str());
    return nullptr;
  }
  // Static entities come from pool 0 and dynamic ones from pool 1. FreeMeshEntity has to name the
  // same pool again, so the choice made here is remembered in mmapMeshEntityPlaces.
  void* pMem = cMemoryManager::PoolAllocate(kMeshEntityCategory, abStatic ? 0 : 1, sizeof(cMeshEntity),
                                            alignof(cMeshEntity));
  if (pMem == nullptr) return nullptr;
  // Without resources the entity is still built, with null for all three managers.
  cMeshEntity* pEntity =
      new (pMem) cMeshEntity(asName, apMesh, mpResources ? mpResources->GetMaterialManager() : nullptr,
                             mpResources ? mpResources->GetMeshManager() : nullptr,
                             mpResources ? mpResources->GetAnimationManager() : nullptr);
  tMeshEntityList& lstEntities = abStatic ? mlstStaticMeshEntities : mlstDynamicMeshEntities;
  lstEntities.push_back(pEntity);
  // Keeps the entity's position in its list together with the static choice. A std::list iterator
  // stays valid while other elements come and go, so DestroyMeshEntity can erase the entity
  // without searching a list that may be long.
  mmapMeshEntityPlaces[pEntity] = {std::prev(lstEntities.end()), abStatic};
  // The entity needs its ID before the loop below, since every sub-mesh entity stores that ID as
  // its parent.
  AssignEntityID(pEntity, mCurrentIDSpace);
  for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(i);
    // Sub-mesh entities are numbered in the sub-entity space, whatever mCurrentIDSpace is; only
    // the mesh entity itself follows the current space.
    AssignEntityID(pSub, eIDSpace_SubEntity);
    pSub->SetParentID(pEntity->GetID());
    // Collision shapes are registered but never drawn.
    if (!pSub->GetSubMesh()->IsCollideShape()) {
      pSub->SetStatic(abStatic);
      AddRenderable(pSub);
    }
  }
  pEntity->SetStatic(abStatic);
  // The world pointer is in place before the sleep state is touched. The entity is then marked
  // asleep and woken, the same sequence SetupLight uses for lights.
  pEntity->SetWorld(this);
  pEntity->MarkAsleep();
  pEntity->WakeUp();
  return pEntity;
}

cDummyRenderable* cWorld::CreateDummyRenderable(const tString& asName, bool abStatic) {
  return CreateStandard(mlstDummyRenderables, HeapNew<cDummyRenderable>(kEntityCategory, asName), abStatic);
}

cBeam* cWorld::CreateBeam(const tString& asName, bool abStatic) {
  return CreateStandard(mlstBeams, HeapNew<cBeam>(kEntityCategory, asName, mpResources, mpGraphics), abStatic);
}

// Sets up the halo part of the flare and no other. An empty material name, or a world without a
// material manager, leaves the halo's material as constructed, and the flare is still created and
// activated.
cLensFlare* cWorld::CreateLensFlare(const tString& asName, const cVector2f& avSize, const tString& asMaterial,
                                    bool abStatic) {
  cLensFlare* pFlare = HeapNew<cLensFlare>(kEntityCategory, asName, mpGraphics, mpResources);
  // Checked here and not left to CreateStandard, because the setters below already use the object.
  if (pFlare == nullptr) return nullptr;
  pFlare->SetFlareSize(eLensFlareType_Halo, avSize);
  if (!asMaterial.empty() && mpResources && mpResources->GetMaterialManager())
    pFlare->SetMaterial(eLensFlareType_Halo, mpResources->GetMaterialManager()->CreateMaterial(asMaterial));
  pFlare->SetFlareActive(eLensFlareType_Halo, true);
  return CreateStandard(mlstLensFlares, pFlare, abStatic);
}

// Any type other than eRopeType_Billboard gives a 3D rope, and alRingSegments matters for that
// kind alone. Both kinds share one list through their base class, so DestroyRopeEntity handles
// either.
iRopeEntity* cWorld::CreateRopeEntity(const tString& asName, eRopeType aRopeType, iPhysicsRope* apRope,
                                      int alMaxSegments, int alRingSegments) {
  iRopeEntity* pRope = nullptr;
  if (aRopeType == eRopeType_Billboard)
    pRope = HeapNew<cRopeEntityBillboard>(kEntityCategory, asName, mpResources, mpGraphics, apRope, alMaxSegments);
  else
    pRope = HeapNew<cRopeEntity3D>(kEntityCategory, asName, mpResources, mpGraphics, apRope, alMaxSegments,
                                   alRingSegments);
  if (pRope == nullptr) return nullptr;
  // The static flag is left as constructed.
  mlstRopeEntities.push_back(pRope);
  AddRenderable(pRope);
  AssignEntityID(pRope, mCurrentIDSpace);
  return pRope;
}

// Registers the cloth by hand instead of through CreateStandard, as it takes no static choice and
// sets no static flag.
cClothEntity* cWorld::CreateClothEntity(const tString& asName, iPhysicsCloth* apCloth, const tString& asMaterial) {
  cClothEntity* pCloth = HeapNew<cClothEntity>(kEntityCategory, asName, mpResources, mpGraphics, apCloth);
  if (pCloth == nullptr) return nullptr;
  pCloth->SetMaterial(LoadMaterial(asMaterial));
  mlstClothEntities.push_back(pCloth);
  AddRenderable(pCloth);
  AssignEntityID(pCloth, mCurrentIDSpace);
  return pCloth;
}

cGuiSetEntity* cWorld::CreateGuiSetEntity(const tString& asName, cGuiSet* apSet, bool abStatic) {
  return CreateStandard(mlstGuiSetEntities,
                        HeapNew<cGuiSetEntity>(kEntityCategory, asName, apSet, mpResources, mpGraphics), abStatic);
}

// Returns null for an empty name or when there is no material manager, without a message. The
// callers pass the result on to SetMaterial unchecked, so a cloth, billboard or billboard group
// can be given a null material and is created all the same.
cMaterial* cWorld::LoadMaterial(const tString& asMaterial) {
  if (asMaterial.empty() || mpResources == nullptr || mpResources->GetMaterialManager() == nullptr) return nullptr;
  return mpResources->GetMaterialManager()->CreateMaterial(asMaterial);
}

cBillboard* cWorld::CreateBillboard(const tString& asName, const cVector2f& avSize, eBillboardType aType,
                                    const tString& asMaterial, bool abStatic) {
  cBillboard* pBillboard = HeapNew<cBillboard>(kEntityCategory, asName, avSize, aType, mpResources, mpGraphics);
  // The test guards SetMaterial only; a null billboard still goes on to CreateStandard, which
  // returns it as null.
  if (pBillboard) pBillboard->SetMaterial(LoadMaterial(asMaterial));
  return CreateStandard(mlstBillboards, pBillboard, abStatic);
}

cBillboardGroup* cWorld::CreateBillboardGroup(const tString& asName, const tString& asMaterial, bool abStatic) {
  cBillboardGroup* pGroup = HeapNew<cBillboardGroup>(kEntityCategory, asName, mpResources, mpGraphics);
  if (pGroup) pGroup->SetMaterial(LoadMaterial(asMaterial));
  return CreateStandard(mlstBillboardGroups, pGroup, abStatic);
}

// An empty name means no gobo is wanted and is silent. A name that can't be loaded gives a
// warning, and the light stays usable without the texture. abCubeMap chooses the kind of texture:
// point lights ask for a cube map, spot lights for a 2D one.
void cWorld::LoadGobo(iLight* apLight, const tString& asGobo, bool abCubeMap) {
  if (asGobo.empty()) return;
  iTexture* pTexture = nullptr;
  // With no resources or no texture manager pTexture stays null, so that case ends in the same
  // warning as a failed load.
  if (mpResources && mpResources->GetTextureManager()) {
    cTextureManager* pManager = mpResources->GetTextureManager();
    pTexture = abCubeMap ? pManager->CreateCubeMap(asGobo, false, eTextureUsage_Normal, 0, false)
                         : pManager->Create2D(asGobo, true, eTextureType_2D, eTextureUsage_Normal, 0, false);
  }
  if (pTexture == nullptr) {
    Warning("Couldn't load gobo texture '%s' for light '%s'\n", asGobo.c_str(), apLight->GetName().c_str());
    return;
  }
  apLight->SetGoboTexture(pTexture);
}

// Shared tail of the light creators. It does not add the light to mlstLights; each creator does
// that first, and DestroyLight accepts only lights found there. Flag, renderable, ID and world are
// all in place before the light is woken.
void cWorld::SetupLight(iLight* apLight, bool abStatic) {
  apLight->SetStatic(abStatic);
  AddRenderable(apLight);
  AssignEntityID(apLight, mCurrentIDSpace);
  apLight->SetWorld(this);
  apLight->MarkAsleep();
  apLight->WakeUp();
}

// The gobo is loaded before SetupLight, so the light already has its texture, if there is one,
// when it is registered as a renderable.
cLightPoint* cWorld::CreateLightPoint(const tString& asName, const tString& asGobo, bool abStatic) {
  auto* pLight = HeapNew<cLightPoint>(kLightCategory, asName, mpResources);
  if (pLight == nullptr) return nullptr;
  mlstLights.push_back(pLight);
  LoadGobo(pLight, asGobo, true);
  SetupLight(pLight, abStatic);
  return pLight;
}

cLightSpot* cWorld::CreateLightSpot(const tString& asName, const tString& asGobo, bool abStatic) {
  auto* pLight = HeapNew<cLightSpot>(kLightCategory, asName, mpResources);
  if (pLight == nullptr) return nullptr;
  mlstLights.push_back(pLight);
  LoadGobo(pLight, asGobo, false);
  SetupLight(pLight, abStatic);
  return pLight;
}

// Box lights take no gobo name, so this goes from listing straight to SetupLight.
cLightBox* cWorld::CreateLightBox(const tString& asName, bool abStatic) {
  auto* pLight = HeapNew<cLightBox>(kLightCategory, asName, mpResources);
  if (pLight == nullptr) return nullptr;
  mlstLights.push_back(pLight);
  SetupLight(pLight, abStatic);
  return pLight;
}

// Allocated under the light category but kept out of mlstLights, so DestroyLight would report it
// as not in the world; DestroyLightMaskBox is its counterpart. It gets an ID but is not added to
// the renderables and is not put through SetupLight.
cLightMaskBox* cWorld::CreateLightMaskBox(const tString& asName) {
  auto* pBox = HeapNew<cLightMaskBox>(kLightCategory, asName);
  if (pBox == nullptr) return nullptr;
  AssignEntityID(pBox, mCurrentIDSpace);
  mlstLightMaskBoxes.push_back(pBox);
  return pBox;
}

cFogArea* cWorld::CreateFogArea(const tString& asName, bool abStatic) {
  return CreateStandard(mlstFogAreas, HeapNew<cFogArea>(kEntityCategory, asName, mpResources), abStatic);
}

// Like the light mask box, an exposure area is listed and numbered without AddRenderable or a
// static flag, which is why it does not go through CreateStandard.
cExposureArea* cWorld::CreateExposureArea(const tString& asName) {
  auto* pArea = HeapNew<cExposureArea>(kEntityCategory, asName);
  if (pArea == nullptr) return nullptr;
  mlstExposureAreas.push_back(pArea);
  AssignEntityID(pArea, mCurrentIDSpace);
  return pArea;
}

cForceField* cWorld::CreateForceField(const tString& asName, bool abAutoRemove, bool abStatic) {
  auto* pField = HeapNew<cForceField>(kEntityCategory, asName);
  // Set before CreateStandard, so the field is fully configured when it is registered; the null
  // case is left to CreateStandard.
  if (pField) pField->SetAutoRemove(abAutoRemove);
  return CreateStandard(mlstForceFields, pField, abStatic);
}

// From here on, the creators with an ID suffix make the entity with the matching pointer version
// and return its ID, or tID_Invalid if that version returned null.
tID cWorld::CreateMeshEntityID(const tString& asName, cMesh* apMesh, bool abStatic) {
  return IDOf(CreateMeshEntity(asName, apMesh, abStatic));
}
tID cWorld::CreateDummyRenderableID(const tString& asName, bool abStatic) {
  return IDOf(CreateDummyRenderable(asName, abStatic));
}
tID cWorld::CreateBeamID(const tString& asName, bool abStatic) { return IDOf(CreateBeam(asName, abStatic)); }
tID cWorld::CreateLensFlareID(const tString& asName, const cVector2f& avSize, const tString& asMaterial,
                              bool abStatic) {
  return IDOf(CreateLensFlare(asName, avSize, asMaterial, abStatic));
}
tID cWorld::CreateRopeEntityID(const tString& asName, eRopeType aRopeType, iPhysicsRope* apRope, int alMaxSegments,
                               int alRingSegments) {
  return IDOf(CreateRopeEntity(asName, aRopeType, apRope, alMaxSegments, alRingSegments));
}
tID cWorld::CreateClothEntityID(const tString& asName, iPhysicsCloth* apCloth, const tString& asMaterial) {
  return IDOf(CreateClothEntity(asName, apCloth, asMaterial));
}
tID cWorld::CreateGuiSetEntityID(const tString& asName, cGuiSet* apSet, bool abStatic) {
  return IDOf(CreateGuiSetEntity(asName, apSet, abStatic));
}
tID cWorld::CreateBillboardID(const tString& asName, const cVector2f& avSize, eBillboardType aType,
                              const tString& asMaterial, bool abStatic) {
  return IDOf(CreateBillboard(asName, avSize, aType, asMaterial, abStatic));
}
tID cWorld::CreateBillboardGroupID(const tString& asName, const tString& asMaterial, bool abStatic) {
  return IDOf(CreateBillboardGroup(asName, asMaterial, abStatic));
}
tID cWorld::CreateLightPointID(const tString& asName, const tString& asGobo, bool abStatic) {
  return IDOf(CreateLightPoint(asName, asGobo, abStatic));
}
tID cWorld::CreateLightSpotID(const tString& asName, const tString& asGobo, bool abStatic) {
  return IDOf(CreateLightSpot(asName, asGobo, abStatic));
}
tID cWorld::CreateLightBoxID(const tString& asName, bool abStatic) { return IDOf(CreateLightBox(asName, abStatic)); }
tID cWorld::CreateLightMaskBoxID(const tString& asName) { return IDOf(CreateLightMaskBox(asName)); }
tID cWorld::CreateFogAreaID(const tString& asName, bool abStatic) { return IDOf(CreateFogArea(asName, abStatic)); }
tID cWorld::CreateExposureAreaID(const tString& asName) { return IDOf(CreateExposureArea(asName)); }
tID cWorld::CreateForceFieldID(const tString& asName, bool abAutoRemove, bool abStatic) {
  return IDOf(CreateForceField(asName, abAutoRemove, abStatic));
}

// Adapts the older argument order to the full overload, with a skeleton hash of 0 and an empty
// pose. A negative alID becomes tID_Invalid. An alID of 12 becomes an ID in the default space with
// 12 as its second number and 0xFFFFFFFF as its third.
iEntity3D* cWorld::CreateEntity(const tString& asName, const cMatrixf& a_mtxTransform, const tString& asFile,
                                int alID, bool abActive, const cVector3f& avScale, cResourceVarsObject* apInstanceVars,
                                bool abRestricted) {
  // The int form names only the inner number of the id.
  const tID id = alID < 0 ? tID_Invalid : tID(eIDSpace_Default, static_cast<uint32_t>(alID), 0xFFFFFFFFu);
  return CreateEntity(asName, id, asFile, a_mtxTransform, avScale, abActive, apInstanceVars, abRestricted, 0, {});
}

// Opens the entity file, reads the entity type from its XML, looks up the loader for that type and
// lets the loader build the entity in this world. It returns null if the resources, the file or
// the loader are missing, or if a restricted load is refused; otherwise the result is whatever the
// loader returns.
iEntity3D* cWorld::CreateEntity(const tString& asName, const tID& aID, const tString& asFile,
                                const cMatrixf& a_mtxTransform, const cVector3f& avScale, bool abActive,
                                cResourceVarsObject* apInstanceVars, bool abRestricted, int32_t alSkeletonHash,
                                const std::vector<float>& avPose) {
  if (mpResources == nullptr || mpResources->GetEntFileManager() == nullptr) {
    Error(eLogLabel_Scene, "Couldn't create entity '%s' from '%s': the world has no resources\n", asName.c_str(),
          asFile.c_str());
    return nullptr;
  }
  cEntFile* pFile = mpResources->GetEntFileManager()->CreateEntFile(asFile);
  if (pFile == nullptr) return nullptr;
  // Recorded right after opening, so the early returns below need no cleanup of their own. The
  // list gets one entry per successful open, repeats of the same file included, and
  // DestroyAllEntities hands each entry back to the manager once.
  mlstEntFiles.push_back(pFile);

  cXmlElement* pRoot = pFile->GetXmlElement();
  tString sType;
  if (cXmlElement* pVars = pRoot->GetFirstElement("UserDefinedVariables")) {
    sType = pVars->GetAttributeString("EntityType", "");
  } else {
    Warning("Can not find a UserDefinedVariables element in '%s'. Using default entity type\n", asFile.c_str());
  }

  // The lookup runs even when the variables element was missing; sType is then still empty and the
  // manager decides which loader that gives.
  iEntityLoader* pLoader = mpResources->GetEntityLoader(sType);
  if (pLoader == nullptr) {
    Error(eLogLabel_Scene, "Couldn't find loader for type '%s' in file '%s'\n", sType.c_str(), asFile.c_str());
    return nullptr;
  }
  // A refused restricted load is silent, unlike a missing loader, so a caller that passes
  // abRestricted has to expect null with nothing in the log.
  if (abRestricted && !pLoader->GetRestrictedLoadAllowed()) return nullptr;
  return pLoader->LoadWithID(asName, aID, abActive, pRoot, a_mtxTransform, avScale, this, pFile->GetName(),
                             pFile->GetFullPath(), apInstanceVars, alSkeletonHash, avPose);
}

// ---- Destruction ----

void cWorld::SettleAwakeMeshEntities() const {
  // Moves the newly awake entities from the pending vector into the awake set. Being const, it
  // relies on both containers being mutable. The early return matters because FreeMeshEntity calls
  // this for every entity it frees, mostly with nothing pending.
  if (mvNewAwakeMeshEntities.empty()) return;
  // Sorting lets each insertion point lie after the previous one. With 10 and 50 awake and 30 and
  // 20 pending, 20 goes in first and the hint moves on to 50, which is exactly the right hint for
  // 30.
  std::sort(mvNewAwakeMeshEntities.begin(), mvNewAwakeMeshEntities.end());
  // Each goes in just after the one before it, where a batch of new entities lands unless
  // entities already awake lie between them.
  auto hint = msetAwakeMeshEntities.begin();
  // The hint affects speed alone: a wrong one makes the insertion search from the root, but the
  // element still lands in its ordered place.
  for (cMeshEntity* pEntity : mvNewAwakeMeshEntities) hint = std::next(msetAwakeMeshEntities.insert(hint, pEntity));
  mvNewAwakeMeshEntities.clear();
}

// Unregisters the entity with its sub-mesh entities and gives its memory back to the pool. It
// leaves the entity lists and mmapMeshEntityPlaces untouched; the callers take care of those.
void cWorld::FreeMeshEntity(cMeshEntity* apEntity, bool abStaticPool) {
  for (int i = 0; i < apEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = apEntity->GetSubMeshEntity(i);
    // Mirrors CreateMeshEntity, which never added collision shapes to the renderables but did give
    // them an ID, so the ID goes in both cases.
    if (!pSub->GetSubMesh()->IsCollideShape()) RemoveRenderable(pSub);
    RemoveEntityID(pSub);
  }
  RemoveEntityID(apEntity);
  // The entity may still be waiting in mvNewAwakeMeshEntities. Erasing it from the set alone would
  // leave its pointer in the vector, and a later merge would put a freed entity into the awake
  // set.
  SettleAwakeMeshEntities();
  msetAwakeMeshEntities.erase(apEntity);
  // The pool index must match the one used in CreateMeshEntity: 0 for static, 1 for dynamic.
  cMemoryManager::PoolFree(apEntity, kMeshEntityCategory, abStaticPool ? 0 : 1);
}

void cWorld::DestroyMeshEntity(cMeshEntity* apObject) {
  if (apObject == nullptr) return;
  // Its pool is that of the list it was made in.
  auto itPlace = mmapMeshEntityPlaces.find(apObject);
  if (itPlace == mmapMeshEntityPlaces.end()) {
    ReportNotInWorld(apObject, "mesh entity");
    return;
  }
  // Copied out because erasing the map entry below invalidates itPlace. The value dates from
  // creation, so a later SetStatic on the entity can't send its memory to the wrong pool.
  const bool bStatic = itPlace->second.second;
  (bStatic ? mlstStaticMeshEntities : mlstDynamicMeshEntities).erase(itPlace->second.first);
  mmapMeshEntityPlaces.erase(itPlace);
  FreeMeshEntity(apObject, bStatic);
}

// Goes through the list without erasing from it and clears it in one go at the end, which avoids
// one list erase per entity. Until that clear the list still holds pointers to freed entities, so
// nothing called inside the loop may walk it.
void cWorld::DestroyAllStaticMeshEntities() {
  for (cMeshEntity* pEntity : mlstStaticMeshEntities) {
    mmapMeshEntityPlaces.erase(pEntity);
    FreeMeshEntity(pEntity, true);
  }
  mlstStaticMeshEntities.clear();
}

// The pattern of the Destroy methods for listed objects: null is ignored silently, an object that
// is not in the list is reported and left alone, and anything else is unregistered and freed.
void cWorld::DestroyDummyRenderable(cDummyRenderable* apObject) {
  if (apObject == nullptr || !IsInList(mlstDummyRenderables, apObject, "dummy renderable")) return;
  DestroyStandard(mlstDummyRenderables, apObject, kEntityCategory);
}

void cWorld::DestroyBeam(cBeam* apObject) {
  if (apObject == nullptr || !IsInList(mlstBeams, apObject, "beam")) return;
  DestroyStandard(mlstBeams, apObject, kEntityCategory);
}

void cWorld::DestroyLensFlare(cLensFlare* apObject) {
  if (apObject == nullptr || !IsInList(mlstLensFlares, apObject, "lens flare")) return;
  DestroyStandard(mlstLensFlares, apObject, kEntityCategory);
}

void cWorld::DestroyRopeEntity(iRopeEntity* apObject) {
  if (apObject == nullptr || !IsInList(mlstRopeEntities, apObject, "rope entity")) return;
  DestroyStandard(mlstRopeEntities, apObject, kEntityCategory);
}

void cWorld::DestroyClothEntity(cClothEntity* apObject) {
  if (apObject == nullptr || !IsInList(mlstClothEntities, apObject, "cloth entity")) return;
  DestroyStandard(mlstClothEntities, apObject, kEntityCategory);
}

void cWorld::DestroyGuiSetEntity(cGuiSetEntity* apObject) {
  if (apObject == nullptr || !IsInList(mlstGuiSetEntities, apObject, "GUI set entity")) return;
  DestroyStandard(mlstGuiSetEntities, apObject, kEntityCategory);
}

void cWorld::DestroyBillboard(cBillboard* apObject) {
  if (apObject == nullptr || !IsInList(mlstBillboards, apObject, "billboard")) return;
  // First the group the billboard itself knows of, then every group in the world, so that no group
  // is left holding a pointer to the freed billboard.
  RemoveBillboardFromGroup(apObject, apObject->GetGroup());
  // Scripts can add a billboard to a group without recording it, so every group lets go of it.
  for (cBillboardGroup* pGroup : mlstBillboardGroups) pGroup->RemoveBillboard(apObject);
  DestroyStandard(mlstBillboards, apObject, kEntityCategory);
}

void cWorld::DestroyBillboardGroup(cBillboardGroup* apObject) {
  if (apObject == nullptr || !IsInList(mlstBillboardGroups, apObject, "billboard group")) return;
  // Taken as a copy, so that the loop does not walk the group's own list while billboards are
  // being removed from it. The billboards are only detached; they stay in the world and need their
  // own destruction.
  const tBillboardList lstBillboards = apObject->GetBillboards();
  for (cBillboard* pBillboard : lstBillboards) RemoveBillboardFromGroup(pBillboard, apObject);
  DestroyStandard(mlstBillboardGroups, apObject, kEntityCategory);
}

// Tells every renderer to drop what it keeps for this light's shadow maps. It has to run while the
// light still exists, and does nothing in a world without graphics.
void cWorld::ForgetLightShadowMaps(iLight* apLight) {
  if (mpGraphics == nullptr) return;
  for (int i = 0; i < mpGraphics->GetRendererNum(); ++i)
    if (iRenderer* pRenderer = mpGraphics->GetRenderer(i)) pRenderer->ForgetShadowMapLight(apLight);
}

void cWorld::DestroyLight(iLight* apObject) {
  if (apObject == nullptr || !IsInList(mlstLights, apObject, "light")) return;
  // Erasing a light that is not in the set has no effect, so a sleeping light needs no special
  // case. This must come before the light is freed, or the set would keep a dangling pointer.
  msetAwakeLights.erase(apObject);
  ForgetLightShadowMaps(apObject);
  DestroyStandard(mlstLights, apObject, kLightCategory);
}

void cWorld::DestroyLightMaskBox(cLightMaskBox* apObject, bool abDetachFromLights) {
  // Lights are detached whatever the caller asks: a light keeping the freed box would draw
  // through a dangling mask.
  (void)abDetachFromLights;
  if (apObject == nullptr || !IsInList(mlstLightMaskBoxes, apObject, "light mask box")) return;
  // The box does not record which lights use it, so every light in the world is checked.
  for (iLight* pLight : mlstLights)
    if (pLight->GetMask() == apObject) pLight->SetMask(nullptr);
  DestroyStandard(mlstLightMaskBoxes, apObject, kLightCategory);
}

void cWorld::DestroyFogArea(cFogArea* apObject) {
  if (apObject == nullptr || !IsInList(mlstFogAreas, apObject, "fog area")) return;
  DestroyStandard(mlstFogAreas, apObject, kEntityCategory);
}

void cWorld::DestroyExposureArea(cExposureArea* apObject) {
  if (apObject == nullptr || !IsInList(mlstExposureAreas, apObject, "exposure area")) return;
  DestroyStandard(mlstExposureAreas, apObject, kEntityCategory);
}

void cWorld::DestroyForceField(cForceField* apObject) {
  if (apObject == nullptr || !IsInList(mlstForceFields, apObject, "force field")) return;
  DestroyStandard(mlstForceFields, apObject, kEntityCategory);
}

// Picks the destroyer from the entity's type value and casts down to match, so GetEntityType must
// agree with the real class. The destroyers shown here still check their own list, so an entity of
// another world is reported, not freed.
void cWorld::DestroyEntity(iEntity3D* apEntity) {
  if (apEntity == nullptr) return;
  const eEntityType type = apEntity->GetEntityType();
  switch (type) {
    case eEntityType_Billboard:
      DestroyBillboard(static_cast<cBillboard*>(apEntity));
      return;
    case eEntityType_BillboardGroup:
      DestroyBillboardGroup(static_cast<cBillboardGroup*>(apEntity));
      return;
    case eEntityType_Beam:
      DestroyBeam(static_cast<cBeam*>(apEntity));
      return;
    case eEntityType_LensFlare:
      DestroyLensFlare(static_cast<cLensFlare*>(apEntity));
      return;
    // Both rope kinds live in one list, so one destroyer serves them; the three light kinds below
    // are handled the same way.
    case eEntityType_RopeEntityBillboard:
    case eEntityType_RopeEntity3D:
      DestroyRopeEntity(static_cast<iRopeEntity*>(apEntity));
      return;
    case eEntityType_GuiSetEntity:
      DestroyGuiSetEntity(static_cast<cGuiSetEntity*>(apEntity));
      return;
    case eEntityType_ClothEntity:
      DestroyClothEntity(static_cast<cClothEntity*>(apEntity));
      return;
    case eEntityType_MeshEntity:
      DestroyMeshEntity(static_cast<cMeshEntity*>(apEntity));
      return;
    case eEntityType_DummyRenderable:
      DestroyDummyRenderable(static_cast<cDummyRenderable*>(apEntity));
      return;
    case eEntityType_FogArea:
      DestroyFogArea(static_cast<cFogArea*>(apEntity));
      return;
    case eEntityType_ForceField:
      DestroyForceField(static_cast<cForceField*>(apEntity));
      return;
    case eEntityType_LightSpot:
    case eEntityType_LightPoint:
    case eEntityType_LightBox:
      DestroyLight(static_cast<iLight*>(apEntity));
      return;
    case eEntityType_ExposureArea:
      DestroyExposureArea(static_cast<cExposureArea*>(apEntity));
      return;
    case eEntityType_LightMaskBox:
      DestroyLightMaskBox(static_cast<cLightMaskBox*>(apEntity), true);
      return;
    case eEntityType_SoundEntity:
      DestroySoundEntity(static_cast<cSoundEntity*>(apEntity));
      return;
    case eEntityType_ParticleSystem:
      DestroyParticleSystem(static_cast<cParticleSystem*>(apEntity));
      return;
    // Parts owned by other objects.
    case eEntityType_BeamEnd:
    case eEntityType_SubMeshEntity:
    case eEntityType_LightDirectional:
    case eEntityType_PhysicsBody:
    case eEntityType_ParticleEmitter:
      return;
    // The entity is left as it was: an unhandled type is reported but neither unregistered nor
    // freed.
    default:
      Error(eLogLabel_Scene, "Tried to delete entity %s of type %d (%s) but the correct way to destroy it was not found",
            apEntity->GetName().c_str(), static_cast<int>(type), iEntity3D::EntityTypeToClassName(type));
      return;
  }
}

namespace {
// Only frees the objects and empties the list. Renderables and IDs must already have been removed,
// which is the job of the unregister pass in DestroyAllEntities.
template <class T>
void FreeAll(std::list<T*>& alstList, uint32_t alCategory) {
  for (T* pObject : alstList) cMemoryManager::HeapDelete(pObject, alCategory);
  alstList.clear();
}
}  // namespace

// Empties the world in two passes for most lists: everything is unregistered while all objects
// still exist, then freed. Bit 1 of alFlags keeps the static mesh entities and detail mesh
// instances, bit 2 keeps the physics world. With alFlags 3 both stay; with 0 everything goes and
// the ID manager is cleared as well.
void cWorld::DestroyAllEntities(int alFlags) {
  if ((alFlags & 1) == 0) {
    if (mpDetailMeshes) mpDetailMeshes->ClearInstances();
    DestroyAllStaticMeshEntities();
  }

  // Generic over the list type: tObject is worked out from the pointer, and the renderable step is
  // compiled in only for types that derive from iRenderable, as in DestroyStandard.
  auto unregister = [this](auto& alstList) {
    for (auto* pObject : alstList) {
      using tObject = std::remove_pointer_t<std::decay_t<decltype(pObject)>>;
      if constexpr (std::is_base_of_v<iRenderable, tObject>) RemoveRenderable(pObject);
      RemoveEntityID(pObject);
    }
  };
  for (iLight* pLight : mlstLights) ForgetLightShadowMaps(pLight);
  unregister(mlstLights);
  unregister(mlstBillboardGroups);
  unregister(mlstBillboards);
  unregister(mlstBeams);
  unregister(mlstGuiSetEntities);
  unregister(mlstRopeEntities);
  unregister(mlstClothEntities);
  unregister(mlstFogAreas);
  unregister(mlstForceFields);
  unregister(mlstLensFlares);
  unregister(mlstDummyRenderables);
  unregister(mlstExposureAreas);
  unregister(mlstLightMaskBoxes);
  // Sound entities are only unregistered here; FreeSoundEntities releases them near the end of the
  // function.
  unregister(mlstSoundEntities);
  unregister(mlstSleepingSoundEntities);
  // The pointers are dropped in bulk before the lights are freed below, in place of the single
  // erase DestroyLight does.
  msetAwakeLights.clear();

  // Groups go first; their billboards only keep a pointer to them.
  for (cBillboard* pBillboard : mlstBillboards) pBillboard->SetGroup(nullptr);
  // The categories repeat those of the creators: lights and light mask boxes use the light
  // category, the lists after them the entity category.
  FreeAll(mlstLights, kLightCategory);
  FreeAll(mlstLightMaskBoxes, kLightCategory);
  FreeAll(mlstBillboardGroups, kEntityCategory);
  FreeAll(mlstBillboards, kEntityCategory);
  FreeAll(mlstBeams, kEntityCategory);
  FreeAll(mlstGuiSetEntities, kEntityCategory);
  FreeAll(mlstRopeEntities, kEntityCategory);
  FreeAll(mlstClothEntities, kEntityCategory);
  FreeAll(mlstFogAreas, kEntityCategory);
  FreeAll(mlstForceFields, kEntityCategory);
  FreeAll(mlstLensFlares, kEntityCategory);
  FreeAll(mlstExposureAreas, kEntityCategory);
  FreeAll(mlstDummyRenderables, kEntityCategory);

  // The same steps as DestroyAllStaticMeshEntities, but for pool 1. This part runs whatever the
  // flags say.
  for (cMeshEntity* pEntity : mlstDynamicMeshEntities) {
    mmapMeshEntityPlaces.erase(pEntity);
    FreeMeshEntity(pEntity, false);
  }
  mlstDynamicMeshEntities.clear();
  msetAwakeMeshEntities.clear();
  mvNewAwakeMeshEntities.clear();

  DestroyAllParticleSystems();

  for (cAINodeContainer* pContainer : mlstAINodeContainers) delete pContainer;
  mlstAINodeContainers.clear();

  // The physics world goes after the entities freed above, and only if this world is set to delete
  // it. If it is kept, mpPhysicsWorld stays set and goes on being used.
  if ((alFlags & 2) == 0 && mpPhysicsWorld && mbAutoDeletePhysicsWorld) {
    if (mpPhysics)
      mpPhysics->DestroyWorld(mpPhysicsWorld);
    else
      delete mpPhysicsWorld;
    mpPhysicsWorld = nullptr;
  }

  // Pairs each recorded CreateEntFile from CreateEntity with one Destroy.
  if (mpResources && mpResources->GetEntFileManager())
    for (cEntFile* pFile : mlstEntFiles) mpResources->GetEntFileManager()->Destroy(pFile);
  mlstEntFiles.clear();

  FreeSoundEntities(mlstSoundEntities);
  FreeSoundEntities(mlstSleepingSoundEntities);

  // Any flag at all skips the clear. With bit 1 set, the surviving static mesh entities still hold
  // IDs the manager has to know.
  if (alFlags == 0) mpIDManager->Clear();
  // The sets belong to the light boxes just destroyed; a map loaded next brings its own.
  mlstIrradianceSets.clear();
}

}  // namespace vyke
