/*
 * Sets up and tears down a 3D world, and keeps its entities findable and its renderables filed in
 * between. An entity gets its id from the identifier manager, which later resolves the id back
 * with a check of the entity's type, while lookups by name walk the list of one kind. Renderables
 * sit in a static or a dynamic container until a container manager is created and takes over what
 * both hold; adding, removing and box queries follow whichever is in use. Billboards leave these
 * containers while they belong to a group. Modules such as graphics, resources and scene may be
 * null and are tested before a call.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderableContainer_DynBoxTree.h"
#include "engine/graphics/RenderableContainer_HashTree.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/AINodeContainer.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/WorldUpdateJobs.h"
#include "engine/system/JobManager.h"
#include "engine/scene/Beam.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cWorld::cWorld(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
               cPhysics* apPhysics, cScene* apScene, cSystem* apSystem, cAI* apAI, cHaptic* apHaptic,
               cGenerate* apGenerate, cJobManager* apJobManager)
    : msName(asName),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpSound(apSound),
      mpPhysics(apPhysics),
      mpScene(apScene),
      mpSystem(apSystem),
      mpAI(apAI),
      mpHaptic(apHaptic),
      mpGenerate(apGenerate),
      mpJobManager(apJobManager) {
  mpRootNode = std::make_unique<cNode3D>("", true);
  mpStaticContainer = std::make_unique<cRenderableContainer_HashTree>(cVector3f(1, 1, 1), 12, 24);
  mpDynamicContainer = std::make_unique<cRenderableContainer_DynBoxTree>();
  mpIDManager = std::make_unique<cIDManager>(256, nullptr);
  // No entity sits at address 1; null is never looked up (destroying null does nothing).
  mmapMeshEntityPlaces.set_empty_key(reinterpret_cast<cMeshEntity*>(uintptr_t{1}));
  // dense_hash_map needs its empty key before the first insert and its deleted key before the
  // first erase. The two must differ, and neither can be stored as a real key.
  mmapMeshEntityPlaces.set_deleted_key(nullptr);
  mpDirectionalLight = std::make_unique<cLightDirectional>("WorldDirectional", apResources);
  mpDetailMeshes = std::make_unique<cDetailMeshContainer>(apGraphics, apResources ? apResources->GetMeshManager() : nullptr, 8);

  const int lWorkers = apJobManager ? static_cast<int>(apJobManager->GetWorkerCount()) : 0;
  // With three workers this gives 16 jobs; without a job manager it gives 4, so the arrays below
  // are never empty.
  mlJobCount = 4 * lWorkers + 4;
  // The counts and the three job arrays share one length, so a job index is valid in all of them.
  mvJobItemCounts.resize(mlJobCount);
  mvMeshAnimationJobs.resize(mlJobCount);
  mvSoundUpdateJobs.resize(mlJobCount);
  mvParticleUpdateJobs.resize(mlJobCount);
}

namespace {
// About 0.00196, half of one step of an 8-bit colour channel.
constexpr float kMinFogColor = 0.5f / 255.0f;
constexpr float kMinFogBrightness = 0.0001f;

// Only a floor: (0, 0.5, 2) becomes (0.00196, 0.5, 2), so channels brighter than 1 pass through
// unchanged.
cColor ClampedFogColor(const cColor& aCol) {
  return cColor(std::max(aCol.r, kMinFogColor), std::max(aCol.g, kMinFogColor), std::max(aCol.b, kMinFogColor),
                aCol.a);
}
}  // namespace

// The floor is applied when the colour is stored, so GetFogColor can differ from what was passed
// in: black comes back as a very dark grey.
void cWorld::SetFogColor(const cColor& aCol) { mFogColor = ClampedFogColor(aCol); }
void cWorld::SetSecondaryFogColor(const cColor& aCol) { mSecondFogColor = ClampedFogColor(aCol); }
// Zero and negative values both end up as 0.0001.
void cWorld::SetFogBrightness(float afX) { mfFogBrightness = std::max(afX, kMinFogBrightness); }
void cWorld::SetSecondaryFogBrightness(float afX) { mfSecondFogBrightness = std::max(afX, kMinFogBrightness); }

void cWorld::SetDefaultGradingTexture(iTexture* apGrading) {
  // Setting the current texture again must not start another fade in the viewports.
  if (apGrading == mpDefaultGradingTexture) return;
  mpDefaultGradingTexture = apGrading;
  if (mpScene) mpScene->FadeGradingTexture(this, apGrading, 0.125f);
}

// The order matters: textures go back while the texture manager can be reached, and entities go
// before the containers and the identifier manager they are registered in.
cWorld::~cWorld() {
  mpSkyBoxVertexBuffer.reset();
  // Setting null counts as a replacement, which gives the old texture back if it was set with
  // auto-destroy.
  SetSkyBox(nullptr, false);
  SetFogSkyboxTexture(nullptr);
  if (mpLoadedBokehTexture && mpResources && mpResources->GetTextureManager()) {
    // The depth-of-field pointer is cleared only if it names the texture about to go. One set from
    // outside through SetDepthOfFieldBokehTexture is not the world's to destroy.
    if (mpDOFBokehTexture == mpLoadedBokehTexture) mpDOFBokehTexture = nullptr;
    mpResources->GetTextureManager()->Destroy(mpLoadedBokehTexture);
    mpLoadedBokehTexture = nullptr;
  }
  mpDirectionalLight.reset();
  DestroyAllEnvironmentParticles();
  // With no flag bit set, static mesh entities, detail meshes and the physics world are not spared
  // either. This has to run before the resets below.
  DestroyAllEntities(0);
  mpTerrain.reset();
  mpDetailMeshes.reset();
  mpStaticContainer.reset();
  mpDynamicContainer.reset();
  mpContainerManager.reset();
  mpOcclusionPlaneBuffer.reset();
  mpRootNode.reset();
  mpIDManager.reset();
}

// ---- Lookups ----

iEntity3D* cWorld::GetEntityFromID(const tID& aID) const {
  // The manager stores void pointers made from iEntity3D*, so the cast back must name exactly that
  // type; going straight to a derived class could give a wrong address.
  return static_cast<iEntity3D*>(mpIDManager->GetObject(aID));
}

// The type check is what makes the static_casts in the lookups below valid. An unknown id and an
// id of another kind both give null, which the casts pass on.
iEntity3D* cWorld::GetEntityOfTypes(const tID& aID, std::initializer_list<eEntityType> alTypes) const {
  iEntity3D* pEntity = GetEntityFromID(aID);
  if (pEntity == nullptr) return nullptr;
  return std::find(alTypes.begin(), alTypes.end(), pEntity->GetEntityType()) != alTypes.end() ? pEntity : nullptr;
}

// A light type left out of this list is looked up as null, so a new kind of light that should be
// found by id has to be added here.
iLight* cWorld::GetLightFromID(const tID& aID) const {
  return static_cast<iLight*>(
      GetEntityOfTypes(aID, {eEntityType_LightSpot, eEntityType_LightPoint, eEntityType_LightBox}));
}
cBillboard* cWorld::GetBillboardFromID(const tID& aID) const {
  return static_cast<cBillboard*>(GetEntityOfTypes(aID, {eEntityType_Billboard}));
}
cBillboardGroup* cWorld::GetBillboardGroupFromID(const tID& aID) const {
  return static_cast<cBillboardGroup*>(GetEntityOfTypes(aID, {eEntityType_BillboardGroup}));
}
cFogArea* cWorld::GetFogAreaFromID(const tID& aID) const {
  return static_cast<cFogArea*>(GetEntityOfTypes(aID, {eEntityType_FogArea}));
}
cForceField* cWorld::GetForceFieldFromID(const tID& aID) const {
  return static_cast<cForceField*>(GetEntityOfTypes(aID, {eEntityType_ForceField}));
}
cExposureArea* cWorld::GetExposureAreaFromID(const tID& aID) const {
  return static_cast<cExposureArea*>(GetEntityOfTypes(aID, {eEntityType_ExposureArea}));
}
cMeshEntity* cWorld::GetMeshEntityFromID(const tID& aID) const {
  return static_cast<cMeshEntity*>(GetEntityOfTypes(aID, {eEntityType_MeshEntity}));
}
cSubMeshEntity* cWorld::GetSubMeshEntityFromID(const tID& aID) const {
  return static_cast<cSubMeshEntity*>(GetEntityOfTypes(aID, {eEntityType_SubMeshEntity}));
}
cBeam* cWorld::GetBeamFromID(const tID& aID) const {
  return static_cast<cBeam*>(GetEntityOfTypes(aID, {eEntityType_Beam}));
}
cLensFlare* cWorld::GetLensFlareFromID(const tID& aID) const {
  return static_cast<cLensFlare*>(GetEntityOfTypes(aID, {eEntityType_LensFlare}));
}
// Both rope kinds share the base iRopeEntity; callers that need the concrete kind must still ask
// for the entity type.
iRopeEntity* cWorld::GetRopeEntityFromID(const tID& aID) const {
  return static_cast<iRopeEntity*>(
      GetEntityOfTypes(aID, {eEntityType_RopeEntityBillboard, eEntityType_RopeEntity3D}));
}
cGuiSetEntity* cWorld::GetGuiSetEntityFromID(const tID& aID) const {
  return static_cast<cGuiSetEntity*>(GetEntityOfTypes(aID, {eEntityType_GuiSetEntity}));
}
cClothEntity* cWorld::GetClothEntityFromID(const tID& aID) const {
  return static_cast<cClothEntity*>(GetEntityOfTypes(aID, {eEntityType_ClothEntity}));
}

namespace {
// Walks from the front, one string comparison per entity up to the match. Names need not be
// unique, and later entities of the same name are not reached.
template <class T>
T* FindByName(const std::list<T*>& alstList, const tString& asName) {
  for (T* pObject : alstList)
    if (pObject->GetName() == asName) return pObject;
  return nullptr;
}
// Compares GetUniqueID directly and does not go through the identifier manager, so the cost grows
// with the list.
template <class T>
T* FindByInner(const std::list<T*>& alstList, int alInner) {
  for (T* pObject : alstList)
    if (pObject->GetUniqueID() == alInner) return pObject;
  return nullptr;
}
}  // namespace

iLight* cWorld::GetLight(const tString& asName) const { return FindByName(mlstLights, asName); }
cBillboard* cWorld::GetBillboard(const tString& asName) const { return FindByName(mlstBillboards, asName); }
cBillboardGroup* cWorld::GetBillboardGroup(const tString& asName) const {
  return FindByName(mlstBillboardGroups, asName);
}
cFogArea* cWorld::GetFogArea(const tString& asName) const { return FindByName(mlstFogAreas, asName); }
cForceField* cWorld::GetForceField(const tString& asName) const { return FindByName(mlstForceFields, asName); }
cExposureArea* cWorld::GetExposureArea(const tString& asName) const { return FindByName(mlstExposureAreas, asName); }
// Static mesh entities are kept in another list and are not found here.
cMeshEntity* cWorld::GetDynamicMeshEntity(const tString& asName) const {
  return FindByName(mlstDynamicMeshEntities, asName);
}
cBeam* cWorld::GetBeam(const tString& asName) const { return FindByName(mlstBeams, asName); }
cLensFlare* cWorld::GetLensFlare(const tString& asName) const { return FindByName(mlstLensFlares, asName); }
iRopeEntity* cWorld::GetRopeEntity(const tString& asName) const { return FindByName(mlstRopeEntities, asName); }
cClothEntity* cWorld::GetClothEntity(const tString& asName) const { return FindByName(mlstClothEntities, asName); }
cGuiSetEntity* cWorld::GetGuiSetEntity(const tString& asName) const { return FindByName(mlstGuiSetEntities, asName); }
iLight* cWorld::FindLightByInnerID(int alInner) const { return FindByInner(mlstLights, alInner); }
cLightMaskBox* cWorld::FindLightMaskBoxByInnerID(int alInner) const {
  return FindByInner(mlstLightMaskBoxes, alInner);
}

// Returns a copy, so the result outlives ClearOcclusionPlanes. With three planes the valid indices
// are 0 to 2; any other logs an error and yields a default plane.
cPlanef cWorld::GetSortPlane(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetSortPlaneNum()) {
    Error(eLogLabel_Scene, "Sort plane %d is out of range (%d planes)\n", alIdx, GetSortPlaneNum());
    return cPlanef();
  }
  return mvSortPlanes[alIdx];
}

void cWorld::SetOcclusionPlanes(const std::vector<cVector3f>& avCorners) {
  // The old buffer goes first, so each early return below leaves the world without occlusion
  // planes rather than with outdated ones.
  mpOcclusionPlaneBuffer.reset();
  if (avCorners.empty()) return;
  if (avCorners.size() % 4 != 0)
    Error(eLogLabel_Scene, "Occlusion planes need four corners each; the last %d corners of world '%s' are left out\n",
          static_cast<int>(avCorners.size() % 4), msName.c_str());
  // Integer division drops the incomplete plane: 10 corners give 10 / 4 * 4 = 8, two planes, with
  // 2 corners left out.
  const size_t lCorners = avCorners.size() / 4 * 4;
  if (lCorners == 0) return;
  if (mpGraphics == nullptr || mpGraphics->GetLowLevel() == nullptr) {
    Error(eLogLabel_Scene, "World '%s' has no graphics to build its occlusion planes with\n", msName.c_str());
    return;
  }
  // Four vertices and twelve indices per plane: 8 corners reserve 8 vertices and 24 indices.
  iVertexBuffer* pBuffer = mpGraphics->GetLowLevel()->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false,
      static_cast<int>(lCorners), static_cast<int>(lCorners / 4 * 12));
  if (pBuffer == nullptr) return;
  // Ownership is taken before filling, so the buffer is freed with the world or at the next call.
  mpOcclusionPlaneBuffer.reset(pBuffer);
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  const float vNormal[3] = {0, 0, 0};
  // Each declared element gets one entry per corner, which keeps the arrays equally long; colour
  // and normal are constants.
  for (size_t i = 0; i < lCorners; ++i) {
    const float vPos[3] = {avCorners[i].x, avCorners[i].y, avCorners[i].z};
    pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vPos);
    pBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(0, 0, 0, 1));
    pBuffer->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
  }
  // Both windings, so each plane occludes from either side.
  static constexpr uint32_t kQuadIndices[12] = {0, 1, 2, 2, 3, 0, 2, 1, 0, 0, 3, 2};
  // Indices are offset by the plane's first corner: the second plane starts at 4, so its first
  // triangle is 4, 5, 6.
  for (size_t lFirst = 0; lFirst < lCorners; lFirst += 4)
    for (uint32_t lIdx : kQuadIndices) pBuffer->AddIndex(static_cast<uint32_t>(lFirst) + lIdx);
  pBuffer->Compile(0);
}

// Sort planes are dropped as well, unlike SetOcclusionPlanes with no corners, which leaves them in
// place.
void cWorld::ClearOcclusionPlanes() {
  mvSortPlanes.clear();
  mpOcclusionPlaneBuffer.reset();
}

// ---- Renderable containers ----

iRenderableContainer* cWorld::GetRenderableContainer(eWorldContainerType aType) const {
  if (aType == eWorldContainerType_Static) return mpStaticContainer.get();
  if (aType == eWorldContainerType_Dynamic) return mpDynamicContainer.get();
  return nullptr;
}

cRenderableContainer_Manager* cWorld::CreateRenderableContainerManager() {
  if (mpContainerManager) return mpContainerManager.get();
  mpContainerManager = std::make_unique<cRenderableContainer_Manager>();
  // Same arguments as the static container made in the constructor.
  mpContainerManager->SetDefaultContainer(new cRenderableContainer_HashTree(cVector3f(1, 1, 1), 12, 24));
  for (iRenderableContainer* pContainer :
       {static_cast<iRenderableContainer*>(mpStaticContainer.get()), static_cast<iRenderableContainer*>(mpDynamicContainer.get())}) {
    // A copy on purpose: Remove changes the container's own set, which must not happen to a set
    // being walked.
    const tRenderableSet setObjects = pContainer->GetObjects();
    for (iRenderable* pObject : setObjects) {
      pContainer->Remove(pObject);
      mpContainerManager->Add(pObject);
    }
  }
  // Both pointers are null from here on, which is why AddRenderable and RemoveRenderable test for
  // the manager first.
  mpStaticContainer.reset();
  mpDynamicContainer.reset();
  // From here on objects are filed as they come and re-filed when their entities move.
  mpContainerManager->Compile();
  return mpContainerManager.get();
}

// Before the manager exists this does nothing, and the wish is not remembered for later.
void cWorld::SetMainRenderableContainerVisible(bool abX) {
  if (mpContainerManager) mpContainerManager->SetContainerVisible(mpContainerManager->GetDefaultContainer(), abX);
}

// The static flag is read only here and on removal; changing it in between does not move the
// object to the other container.
void cWorld::AddRenderable(iRenderable* apRenderable) {
  if (mpContainerManager)
    mpContainerManager->Add(apRenderable);
  else if (apRenderable->IsStatic())
    mpStaticContainer->Add(apRenderable);
  else
    mpDynamicContainer->Add(apRenderable);
}

// The set is not cleared, so results of several calls add up without duplicates. The cost is one
// box test per held object, however small the box.
void cWorld::GetRenderablesInAABB(std::set<iRenderable*>& asetObjects, const cVector3f& avMin,
                                  const cVector3f& avMax) const {
  auto overlaps = [&](iRenderable* apObject) {
    cBoundingVolume* pBV = apObject->GetRenderBV();
    const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
    // Boxes overlap only if they do so on all three axes, and touching counts: an object from x =
    // 2 to 5 meets a query from 5 to 9, since 2 <= 9 and 5 >= 5.
    return vMin.x <= avMax.x && vMax.x >= avMin.x && vMin.y <= avMax.y && vMax.y >= avMin.y && vMin.z <= avMax.z &&
           vMax.z >= avMin.z;
  };
  // Every held object is tested on its own box rather than by walking the containers' node
  // trees, so what is found does not depend on how a container files its objects.
  for (const iRenderableContainer* pContainer :
       {static_cast<const iRenderableContainer*>(mpContainerManager.get()),
        static_cast<const iRenderableContainer*>(mpStaticContainer.get()),
        static_cast<const iRenderableContainer*>(mpDynamicContainer.get())}) {
    // Either the manager or the two plain containers exist, so null entries are normal here.
    if (pContainer == nullptr) continue;
    for (iRenderable* pObject : pContainer->GetObjects())
      if (overlaps(pObject)) asetObjects.insert(pObject);
  }
}

void cWorld::RemoveRenderable(iRenderable* apRenderable) {
  if (mpContainerManager) {
    mpContainerManager->Remove(apRenderable);
    return;
  }
  // The static flag may have changed since the object was added: it leaves the container that
  // holds it, else a freed object would stay in the other one.
  iRenderableContainer* pStatic = mpStaticContainer.get();
  iRenderableContainer* pDynamic = mpDynamicContainer.get();
  // The current flag gives the likely container. An object added as static and since made dynamic
  // is missing from the dynamic one but found in the static one, and is removed there.
  iRenderableContainer* pFirst = apRenderable->IsStatic() ? pStatic : pDynamic;
  iRenderableContainer* pOther = pFirst == pStatic ? pDynamic : pStatic;
  if (!pFirst->Contains(apRenderable) && pOther->Contains(apRenderable))
    pOther->Remove(apRenderable);
  else
    pFirst->Remove(apRenderable);
}

// ---- Identifiers ----

tID cWorld::AssignEntityID(iEntity3D* apEntity, eIDSpace aSpace) {
  // An entity that already has an id gives it up first, so it does not occupy two slots.
  if (apEntity->GetID() != tID_Invalid) mpIDManager->RemoveID(apEntity->GetID());
  const tID id = mpIDManager->AddObject(static_cast<void*>(apEntity), aSpace);
  apEntity->SetID(id);
  return id;
}

void cWorld::RemoveEntityID(iEntity3D* apEntity) {
  const tID id = apEntity->GetID();
  // The entity's id is cleared only after a successful removal. The invalid id it then carries
  // lets the messages below tell an already removed entity from a bad id.
  if (mpIDManager->GetObject(id) != nullptr && mpIDManager->RemoveID(id)) {
    apEntity->SetID(tID_Invalid);
    return;
  }
  if (id == tID_Invalid)
    Error(eLogLabel_Scene,
          "Could not remove object %s from ID container, it has already been deleted or has never been added to it\n",
          apEntity->GetName().c_str());
  else
    Error(eLogLabel_Scene, "Could not remove object %s from ID container with id (space, unique, location) (%d, %d, %d)\n",
          apEntity->GetName().c_str(), static_cast<int>(id.mlSpace), static_cast<int>(id.mlCheck),
          static_cast<int>(id.mlIndex));
}

// Success shows in the result: it equals aID if the entity now has that id, otherwise the old id
// comes back, or tID_Invalid for a null entity.
tID cWorld::SetEntityID(iEntity3D* apEntity, const tID& aID) {
  if (apEntity == nullptr) {
    Error(eLogLabel_Scene, "Can't set the id of a null entity!\n");
    return tID_Invalid;
  }
  const tID oldID = apEntity->GetID();
  if (aID == oldID) return oldID;
  // The new place is claimed before the old one is released, so a failure leaves the entity
  // registered as it was.
  if (!mpIDManager->AddObjectAt(static_cast<void*>(apEntity), aID)) {
    Log("Failed adding entity %s at id (space, inner, location) (%u, %u, %u)\n", apEntity->GetName().c_str(),
        aID.mlSpace, aID.mlCheck, aID.mlIndex);
    return oldID;
  }
  // The old slot may be the new one with another unique number; then it already moved.
  if (oldID != tID_Invalid && oldID.mlSpace == aID.mlSpace && oldID.mlIndex == aID.mlIndex) {
    // Example: going from unique number 7 to 9 at the same space and index reuses the slot, so
    // there is no old place left to release.
    apEntity->SetID(aID);
    return aID;
  }
  if (oldID != tID_Invalid) mpIDManager->RemoveID(oldID);
  apEntity->SetID(aID);
  return aID;
}

// Mind the order: location comes before inner here, but tID takes space, inner, location.
tID cWorld::SetEntityID(iEntity3D* apEntity, eIDSpace aSpace, uint32_t alLocation, uint32_t alInner) {
  return SetEntityID(apEntity, tID(static_cast<uint32_t>(aSpace), alInner, alLocation));
}

// ---- Billboard groups ----

void cWorld::AddBillboardToGroup(cBillboard* apObject, cBillboardGroup* apGroup) {
  // Also covers a null group for a billboard that has none.
  if (apObject == nullptr || apObject->GetGroup() == apGroup) return;
  // A null group means "no group": the billboard goes back to the containers instead of
  // ending up in neither a group nor a container.
  if (apGroup == nullptr) {
    // The current group can't be null here, because null against null returned above, so the
    // billboard really is filed in the containers again.
    RemoveBillboardFromGroup(apObject, apObject->GetGroup());
    return;
  }
  // Only an ungrouped billboard is in the containers; moving from one group to another leaves them
  // untouched.
  if (apObject->GetGroup())
    apObject->GetGroup()->RemoveBillboard(apObject);
  else
    RemoveRenderable(apObject);
  apGroup->AddBillboard(apObject);
  apObject->SetGroup(apGroup);
}

void cWorld::RemoveBillboardFromGroup(cBillboard* apObject, cBillboardGroup* apGroup) {
  if (apObject == nullptr || apGroup == nullptr) return;
  apGroup->RemoveBillboard(apObject);
  // If the billboard belongs to a different group, it must not be filed in the containers as well,
  // or it would be held in two places.
  if (apObject->GetGroup() != apGroup) return;
  apObject->SetGroup(nullptr);
  AddRenderable(apObject);
}

// ---- Terrain and environment particles ----

void cWorld::SetPhysicsWorld(iPhysicsWorld* apWorld, bool abAutoDelete) {
  // A previous physics world is only forgotten here, not destroyed. Null detaches the current one.
  mpPhysicsWorld = apWorld;
  mbAutoDeletePhysicsWorld = abAutoDelete;
  if (apWorld) apWorld->SetWorld(this, mpJobManager);
}

cTerrain* cWorld::CreateTerrain(int alGeometryPatchSize, int alTexturePatchSize) {
  // The old terrain goes, but the terrain-active flag stays as it was set.
  DeleteTerrain();
  // Widened before multiplying: 65536 * 65536 does not fit an int. One test on the product is
  // enough, since the product of two positive integers is a power of two only if both are.
  const long long lProduct = static_cast<long long>(alGeometryPatchSize) * alTexturePatchSize;
  // The signs are checked first because -4 * -8 = 32 would pass as a power of two.
  if (alGeometryPatchSize <= 0 || alTexturePatchSize <= 0 || !cTerrain::IsPowerOfTwo(lProduct)) {
    Error(eLogLabel_Scene, "Terrain geometry patch size and texture patch size must be power of 2\n");
    return nullptr;
  }
  // Equal sizes are allowed: 64 and 64 pass, a texture patch of 32 with a geometry patch of 64
  // does not. The old terrain is already gone by now.
  if (alTexturePatchSize < alGeometryPatchSize) {
    Error(eLogLabel_Scene, "Cannot create a terrain with texture patch size lower than geometry patch size\n");
    return nullptr;
  }
  mpTerrain = std::make_unique<cTerrain>(alGeometryPatchSize, alTexturePatchSize, mpResources, mpGraphics, mpGenerate);
  return mpTerrain.get();
}

void cWorld::DeleteTerrain() {
  // The body is reached through the terrain, so it has to be destroyed before the terrain is.
  if (mpTerrain && mpPhysicsWorld && mpTerrain->GetPhysicsBody()) mpPhysicsWorld->DestroyBody(mpTerrain->GetPhysicsBody());
  mpTerrain.reset();
}

// CreateTerrain calls DeleteTerrain instead of this, because replacing a terrain must not switch
// it off.
void cWorld::DestroyTerrain() {
  DeleteTerrain();
  mbTerrainActive = false;
}

cEnvironmentParticles* cWorld::CreateEnvironmentParticles(const tString& asName) {
  // Each object is allocated on its own, so returned pointers stay valid when the vector grows.
  // Names are not checked for duplicates.
  mvEnvironmentParticles.push_back(std::make_unique<cEnvironmentParticles>(asName, this, mpGraphics, mpResources));
  return mvEnvironmentParticles.back().get();
}

// An index out of range gives null without an error, unlike GetSortPlane.
cEnvironmentParticles* cWorld::GetEnvironmentParticles(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetEnvironmentParticleNum()) return nullptr;
  return mvEnvironmentParticles[alIdx].get();
}

cEnvironmentParticles* cWorld::GetEnvironmentParticles(const tString& asName) const {
  for (const auto& pParticles : mvEnvironmentParticles)
    if (pParticles->GetName() == asName) return pParticles.get();
  return nullptr;
}

// Pointers handed out by CreateEnvironmentParticles and the getters are invalid after this.
void cWorld::DestroyAllEnvironmentParticles() { mvEnvironmentParticles.clear(); }

// ---- AI nodes ----

void cWorld::AddAINodeContainer(cAINodeContainer* apContainer) {
  // Kept in the order added; a container that is already in the list is not detected.
  if (apContainer) mlstAINodeContainers.push_back(apContainer);
}

}  // namespace vyke
