// The static-geometry pass of the map loaders: static objects become temporary mesh entities
// whose sub-meshes are filed in two temporary containers, then every container node's objects
// are combined into a few world meshes of one sub-mesh each.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshCreator.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/RenderableContainer_BoxTree.h"
#include "engine/graphics/RenderableContainer_CustomArea.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlGeometry.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/world_loading/VykeMapLoader.h"

namespace vyke {

namespace {

// Puts the object's bones where its "Pose" says when the pose fits the mesh's skeleton.
void ApplyStaticObjectPose(cXmlElement* apElement, cMeshEntity* apEntity);
// True when the body's "Children" name a bone of the map, which the body then follows; the bone
// leaves the map.
bool AttachBodyToBone(cXmlElement* apBodyElem, cShapeBodyDesc& aDesc, const cMatrixf& a_mtxLocal,
                      const std::set<int>& asetSubMeshIDs, std::map<int, cBoneState*>& amapBones,
                      const tString& asEntityName, const tString& asEntFile);

}  // namespace

namespace {

constexpr int kMapErrorLabel = eLogLabel_Scene | eLogLabel_Resources;  // 160
constexpr int kStaticMeshLoadFlags = 0x40;

// The physics material a combined body of the entity takes: null without a material or when
// its material names none (the body keeps the world's first material); else the named one, or "Default" when the world
// lacks it, or null when it has neither. With abLog a missing one is reported.
iPhysicsMaterial* FindBodyMaterial(iPhysicsWorld* apWorld, cSubMeshEntity* apEntity, bool abLog) {
  if (apWorld == nullptr) return nullptr;
  const cMaterial* pMaterial = apEntity->GetMaterial();
  const tString sName = pMaterial ? pMaterial->GetPhysicsMaterial() : tString();
  if (sName.empty()) return nullptr;
  // Both logged failures come after this lookup, so a material that exists is never reported.
  if (iPhysicsMaterial* pFound = apWorld->GetMaterialFromName(sName)) return pFound;
  // CombineObjectList asks with logging on, once for each object in its list. CombineBodySequence
  // repeats the question with logging off, so that a missing material is not reported again.
  if (abLog)
    Error(0x22, "Could not load physics material '%s' for world mesh body '%s'! Using 'Default'\n", sName.c_str(),
          apEntity->GetName().c_str());
  iPhysicsMaterial* pDefault = apWorld->GetMaterialFromName("Default");
  if (pDefault == nullptr && abLog)
    Error(0x22, "Could not load physics material 'Default' for in world mesh body '%s'!\n",
          apEntity->GetName().c_str());
  return pDefault;
}
// The limit holds for each axis by itself and in both directions: 10000 still passes, -10001 does
// not.
constexpr float kMaxObjectCoordinate = 10000.0f;

// The value is unsigned, so the difference of two readings stays right even when the counter wraps
// between them.
uint32_t Now() { return cSystem::GetApplicationTime(); }

// Points are scaled first, then rotated, then moved. The translation is written in last, so
// neither the scale nor the rotation changes the position.
cMatrixf RotationScaleTranslation(const cVector3f& avPos, const cVector3f& avRotation, const cVector3f& avScale) {
  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixRotate(avRotation, eEulerRotationOrder_XYZ), cMath::MatrixScale(avScale));
  mtx.SetTranslation(avPos);
  return mtx;
}

// Searching backwards from position 0 can match just at the start, so the rest of a long name is
// not scanned.
bool StartsWith(const tString& asText, const char* asPrefix) { return asText.rfind(asPrefix, 0) == 0; }

bool CastsShadows(cSubMeshEntity* apEntity) { return apEntity->GetRenderFlagBit(eRenderableFlag_ShadowCaster); }

// The five float arrays every combined mesh carries, with their components and the values a
// source without the array (or with fewer components) gives.
struct cCombinedElement {
  eVertexBufferElement mType;
  int mlComponents;
  float mvDefaults[4];
};
// White as the default colour lets an object's colour multiplier come through unchanged where the
// source has no vertex colours. The fourth default of a three-component array is never read.
constexpr cCombinedElement kCombinedElements[] = {{eVertexBufferElement_Position, 4, {0, 0, 0, 1}},
                                                  {eVertexBufferElement_Normal, 3, {0, 1, 0, 0}},
                                                  {eVertexBufferElement_Color0, 4, {1, 1, 1, 1}},
                                                  {eVertexBufferElement_TexCoord0, 3, {0, 0, 0, 0}},
                                                  {eVertexBufferElement_Tangent, 4, {1, 0, 0, 1}}};

// The comparison is exact, with no tolerance. A combined mesh entity carries one illumination
// colour, so objects that differ in it even slightly must not share a run.
bool SameColor(const cColor& aA, const cColor& aB) { return aA.r == aB.r && aA.g == aB.g && aA.b == aB.b && aA.a == aB.a; }

}  // namespace

// Null means the sub-mesh has no part in combining, as with collider sub-meshes of objects that do
// not collide. The combining methods skip such sub-meshes. The pointer belongs to mvCombineInfos
// and lasts until LoadStaticGeometry clears that list.
const cStaticCombineInfo* iVykeMapLoader::GetCombineInfo(cSubMeshEntity* apEntity) const {
  auto it = mmapCombineInfos.find(apEntity);
  return it == mmapCombineInfos.end() ? nullptr : it->second;
}

// Runs the whole pass, and the order of its steps carries meaning. The areas must exist before
// objects load, because an object is filed as it is loaded. Batches must take their objects out
// before the tree is compiled and walked, or these would be combined twice. Merging needs the
// finished list of combined meshes. The temporary entities must outlive the combining, which reads
// their buffers and matrices.
void iVykeMapLoader::LoadStaticGeometry(iXmlDocument* apDocument) {
  const bool bTerrain = mpWorld->GetTerrain() != nullptr && mpWorld->GetTerrainActive();
  auto pBoxTree = std::make_unique<cRenderableContainer_BoxTree>(bTerrain);
  pBoxTree->SetMaxNodeObjects(200);
  pBoxTree->SetSortThreshold(400);
  auto pAreas = std::make_unique<cRenderableContainer_CustomArea>();
  std::vector<cMeshEntity*> vTempEntities;
  // Meshes and bodies are numbered separately, though both are named "CombinedObjects" and a
  // number. Body 3 therefore need not hold the same objects as mesh 3.
  mlCombinedMeshCounter = 0;
  mlCombinedBodyCounter = 0;

  cMeshManager* pMeshes = GetResources()->GetMeshManager();
  // The override is switched on for the three loading sections and off again before anything is
  // combined. It must not stay on, as the mesh manager is shared with whatever loads meshes later.
  const bool bOverride = (mlLoadFlags & eVykeMapLoadFlag_FastNoDecals) != 0 && pMeshes;
  if (bOverride) pMeshes->SetMaterialOverrideActive(true);

  if (cXmlElement* pCombos = LoadStaticComboAreas(apDocument)) {
    for (cXmlNodeListIterator it = pCombos->GetChildIterator(); it.HasNext();) {
      cXmlElement* pArea = it.Next()->ToElement();
      if (pArea == nullptr) continue;
      const cVector3f vPos = pArea->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0));
      // "Scale" is the full size of the area around its centre. A position of (10, 0, 0) with a
      // scale of (4, 2, 4) gives the box from (8, -1, -2) to (12, 1, 2).
      const cVector3f vHalf = pArea->GetAttributeVector3f("Scale", cVector3f(0, 0, 0)) * 0.5f;
      pAreas->AddArea(vPos - vHalf, vPos + vHalf);
    }
  }

  uint32_t lStart = Now();
  LoadStaticObjectsSection(apDocument, vTempEntities, pBoxTree.get(), pAreas.get());
  Log("    MeshEntity Loading: %d ms\n", static_cast<int>(Now() - lStart));
  lStart = Now();
  LoadPrimitivesSection(apDocument, vTempEntities, pBoxTree.get(), pAreas.get());
  Log("    Primitive Loading: %d ms\n", static_cast<int>(Now() - lStart));
  lStart = Now();
  LoadDecalsSection(apDocument, vTempEntities, pBoxTree.get(), pAreas.get());
  Log("    Decal Loading: %d ms\n", static_cast<int>(Now() - lStart));
  if (bOverride) pMeshes->SetMaterialOverrideActive(false);

  lStart = Now();
  // The batches look up their members by id among the temporary entities, so the objects must have
  // been loaded by now.
  LoadStaticObjectBatches(apDocument, vTempEntities, pBoxTree.get(), pAreas.get());
  Log("    Object Combining: %d ms\n", static_cast<int>(Now() - lStart));

  lStart = Now();
  // Compiling comes after the last object has been added or removed, and before
  // CombineContainerNode walks the nodes.
  pBoxTree->Compile();
  Log("    Compilation: %d ms\n", static_cast<int>(Now() - lStart));

  lStart = Now();
  CombineContainerNode(pBoxTree->GetRoot());
  CombineContainerNode(pAreas->GetRoot());
  Log("    Combining: %d ms\n", static_cast<int>(Now() - lStart));
  // These three times are sums over the CombineObjectList calls, those made for batches included.
  // They therefore need not add up to the combining time above.
  Log("     Sorting: %d ms\n", static_cast<int>(mlSortingTime));
  Log("     Meshes: %d ms\n", static_cast<int>(mlMeshesTime));
  Log("     Bodies: %d ms\n", static_cast<int>(mlBodiesTime));

  lStart = Now();
  // Merging leaves the entities as they are and changes just which buffer, and which index range
  // in it, their sub-meshes draw from.
  MergeStaticVertexBuffers(mvCombinedMeshes);
  Log("    Merging Vertex Buffers: %d ms\n", static_cast<int>(Now() - lStart));

  // The containers only point at the temporary sub-meshes: they go first.
  pBoxTree.reset();
  pAreas.reset();
  // Entities that went into a batch are no longer in this list, as LoadStaticObjectBatch has
  // already deleted them.
  for (cMeshEntity* pEntity : vTempEntities) delete pEntity;
  // The map holds plain pointers into mvCombineInfos, with keys that point at the entities just
  // deleted. Map and list are emptied together so that neither kind of pointer is left behind.
  mmapCombineInfos.clear();
  mvCombineInfos.clear();
}

// Creates one temporary mesh entity, gives its sub-meshes their combine infos, files them in a
// container and makes the collider bodies. The pose comes last. It still reaches the combined
// geometry, because the vertices are not copied until the combining step.
void iVykeMapLoader::LoadStaticObject(cXmlElement* apElement, const std::vector<tString>& avFiles,
                                      std::vector<cMeshEntity*>& avTempEntities,
                                      cRenderableContainer_BoxTree* apBoxTree,
                                      cRenderableContainer_CustomArea* apAreas) {
  const tString sName = apElement->GetAttributeString("Name", "");
  const int lFileIndex = apElement->GetAttributeInt("FileIndex", -1);
  tString sFile;
  // An index of zero or more picks from the file table. Without one the name is read from
  // "MeshFilename", then from "Filename". In a table of three files the indices 0 to 2 are good,
  // and index 3 drops the object with an error.
  if (lFileIndex >= 0) {
    if (static_cast<size_t>(lFileIndex) >= avFiles.size()) {
      Error(kMapErrorLabel, "Could not load static object '%s', File index: %d does is out of bounds!\n",
            sName.c_str(), lFileIndex);
      return;
    }
    sFile = avFiles[lFileIndex];
  } else {
    sFile = apElement->GetAttributeString("MeshFilename", "");
    if (sFile.empty()) sFile = apElement->GetAttributeString("Filename", "");
  }

  const cVector3f vPos = apElement->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0));
  const cVector3f vScale = apElement->GetAttributeVector3f("Scale", cVector3f(1, 1, 1));
  const cVector3f vRotation = apElement->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0));
  // The test comes before the mesh is loaded, so there is nothing to release when the object is
  // dropped.
  if (std::fabs(vPos.x) > kMaxObjectCoordinate || std::fabs(vPos.y) > kMaxObjectCoordinate ||
      std::fabs(vPos.z) > kMaxObjectCoordinate) {
    char sPos[128];
    std::snprintf(sPos, sizeof(sPos), "%f : %f : %f", vPos.x, vPos.y, vPos.z);
    Warning("The object %s has an invalid position: (%s)!\n", sName.c_str(), sPos);
    return;
  }

  bool bCharacterBody = false, bNonCharacterBody = false;
  std::vector<std::unique_ptr<cShapeBodyDesc>> vBoneBodies;
  // This call may already create physics bodies. The two flags tell which kinds of collision the
  // entity file's own bodies cover, and vBoneBodies receives the bodies that have to wait for the
  // pose.
  cMeshEntity* pEntity =
      CreateStaticObjectMeshEntity(sFile, vPos, vRotation, vScale, bCharacterBody, bNonCharacterBody, vBoneBodies);
  if (pEntity == nullptr) return;

  const bool bCollides = apElement->GetAttributeBool("Collides", true);
  cColor illum = apElement->GetAttributeColor("IllumColor", cColor(1, 1, 1, 1));
  // Brightness scales the three colour channels and leaves alpha alone: (1, 0.5, 0, 1) at
  // brightness 2 becomes (2, 1, 0, 1).
  const float fIllumBrightness = apElement->GetAttributeFloat("IllumBrightness", 1);
  illum.r *= fIllumBrightness;
  illum.g *= fIllumBrightness;
  illum.b *= fIllumBrightness;
  tID id = apElement->GetAttributeID("UID", tID_Invalid);
  // Without a usable "UID" the plain number goes into mlCheck, the part of the id that
  // LoadStaticObjectBatch compares. An element with neither gets -1, stored as 0xFFFFFFFF.
  if (id == tID_Invalid) id.mlCheck = static_cast<uint32_t>(apElement->GetAttributeInt("ID", -1));

  pEntity->SetRenderFlagBit(eRenderableFlag_ShadowCaster, apElement->GetAttributeBool("CastShadows", true));
  pEntity->SetIsOccluder(apElement->GetAttributeBool("IsOccluder", true));
  pEntity->SetID(id);
  pEntity->SetDiffuseColorMul(apElement->GetAttributeColor("ColorMul", cColor(1, 1, 1, 1)));
  pEntity->SetIlluminationColor(illum);
  pEntity->SetCulledByDistance(apElement->GetAttributeBool("CulledByDistance", true));
  pEntity->SetCulledByFog(apElement->GetAttributeBool("CulledByFog", true));
  pEntity->SetMatrix(RotationScaleTranslation(vPos, vRotation, vScale));
  // From here on the list owns the entity: it is deleted either with its batch or at the end of
  // LoadStaticGeometry.
  avTempEntities.push_back(pEntity);

  for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(i);
    const tString& sSubName = pSub->GetSubMesh()->GetName();
    // "_charcollider" does not begin with "_collider", so it needs a test of its own. It then
    // counts as a collider too, which keeps it out of the visible meshes.
    const bool bCharCollider = StartsWith(sSubName, "_charcollider");
    const bool bCollider = StartsWith(sSubName, "_collider") || bCharCollider;
    // Without an info or a place in a container, this sub-mesh is left out of both meshes and
    // bodies.
    if (!bCollides && bCollider) continue;

    auto pInfo = std::make_unique<cStaticCombineInfo>();
    pInfo->mvScale = vScale;
    // Where the entity file gives bodies of its own, the sub-meshes leave that collision to them.
    pInfo->mbCollideNonCharacter = bCollides && !bNonCharacterBody;
    // A character collider keeps stopping characters even when the entity file has a body for
    // them. An ordinary sub-mesh does so just when the file has none.
    pInfo->mbCollideCharacter = bCollides && (bCharCollider || !bCharacterBody);
    pInfo->mbRenderMesh = !bCollider;
    iVertexBuffer* pBuffer = pSub->GetVertexBuffer();
    cMaterial* pMaterial = pSub->GetMaterial();
    // A flat surface whose material uses the world reflection must begin a run of its own and not
    // be appended to the objects before it. CombineObjectList reads this flag when it decides
    // whether the next object may join.
    pInfo->mbJoinable = !(pBuffer && pBuffer->IsPlanar() && pMaterial && pMaterial->mbUseWorldReflection);
    // The map is for lookup and the list owns the info. Moving the unique_ptr into the list does
    // not move the info itself, so the pointer stored here stays good.
    mmapCombineInfos[pSub] = pInfo.get();
    mvCombineInfos.push_back(std::move(pInfo));
    // The tree gets just what no area accepts. A sub-mesh thus sits in one container and is
    // combined once.
    if (!apAreas->AddObjectToArea(pSub)) apBoxTree->Add(pSub);
  }

  if (bCollides) {
    // The scale is left out of this matrix because CreateSubMeshColliderBodies applies it to the
    // sizes and offsets of the shapes. Having it here as well would scale them twice.
    cMatrixf mtxObject = cMath::MatrixRotate(vRotation, eEulerRotationOrder_XYZ);
    mtxObject.SetTranslation(vPos);
    for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i)
      CreateSubMeshColliderBodies(pEntity->GetSubMeshEntity(i), mtxObject, vScale);
  }

  ApplyStaticObjectPose(apElement, pEntity);
  // Bodies that follow a bone take its posed place.
  for (std::unique_ptr<cShapeBodyDesc>& pDesc : vBoneBodies) {
    if (pDesc->mpAttachNode == nullptr) continue;
    // The stored transform was relative to the bone, and the bone's world matrix now includes both
    // the object's placement and the pose. Without rotation, a body 0.5 above its bone ends at (5,
    // 2.5, 0) when the posed bone is at (5, 2, 0).
    pDesc->m_mtxTransform = cMath::MatrixMul(pDesc->mpAttachNode->GetWorldMatrix(), pDesc->m_mtxTransform);
    // The description is kept in mvShapeBodies, while the bone goes away with the temporary
    // entity. The pointer must therefore be cleared before the description is handed over.
    pDesc->mpAttachNode = nullptr;
    AddShapeBody(std::move(pDesc), true);
  }
}

namespace {

// A pose is seven numbers for each bone: four for the rotation quaternion, then three for the
// translation. A pose that does not fit is ignored without a message, and the object keeps the
// bones it was created with.
void ApplyStaticObjectPose(cXmlElement* apElement, cMeshEntity* apEntity) {
  cXmlElement* pPose = apElement->GetFirstElement("Pose");
  if (pPose == nullptr) return;
  // A hash of 0 counts as no hash. Otherwise it must equal that of the mesh's skeleton, since the
  // numbers are matched to bones by position alone and would bend a changed skeleton wrongly.
  const uint32_t lHash = pPose->GetAttributeUInt("Hash", 0);
  if (lHash == 0 || apEntity->GetMesh()->GetSkeleton() == nullptr || apEntity->GetMesh()->GetSkeletonHash() != lHash)
    return;
  tString sText;
  // The text may be split over several nodes, so the pieces are joined before the numbers are
  // read.
  for (const iXmlNode* pNode : pPose->GetChildren())
    if (pNode->GetType() == eXmlNodeType_Text) sText += pNode->GetValue();
  tFloatVec vPose;
  cString::GetFloatVec(sText, vPose);
  // Two bones need 14 numbers. The division drops an incomplete rest, so 15 numbers also count as
  // two bones, while 13 count as one and are refused for a skeleton of two.
  const int lBones = static_cast<int>(vPose.size() / 7);
  if (lBones != apEntity->GetBoneStateNum()) return;
  for (int i = 0; i < lBones; ++i) {
    const float* p = &vPose[static_cast<size_t>(i) * 7];
    cMatrixf mtx = cMath::MatrixQuaternion(cQuaternion(p[0], p[1], p[2], p[3]));
    mtx.SetTranslation(cVector3f(p[4], p[5], p[6]));
    apEntity->GetBoneState(i)->SetMatrix(mtx);
  }
  // The temporary entity is never updated by a world: it carries the posed geometry into
  // combining only after one forced animation step.
  apEntity->SetForceAnimationUpdate(true);
  // The steps follow one another: the logic update works on the bone states set above, then the
  // bone matrices are refreshed, and last the sub-meshes take up the result for drawing.
  apEntity->UpdateLogic(0);
  apEntity->PostUpdateLogic(0);
  apEntity->UpdateBoneMatrices();
  for (int i = 0; i < apEntity->GetSubMeshEntityNum(); ++i) apEntity->GetSubMeshEntity(i)->UpdateGraphicsForFrame(0);
}

}  // namespace

// Builds the body and keeps its description, even when no body came out of it. mvShapeBodies
// therefore may hold more entries than bodies were made, and mlBodiesCreated counts just the
// successes.
void iVykeMapLoader::AddShapeBody(std::unique_ptr<cShapeBodyDesc> apDesc, bool abTurnAxis) {
  // The choice is stored in the description because LoadCachedShapeBody, which has no caller to
  // ask, reads it back from there.
  apDesc->mbTurnAxis = abTurnAxis;
  if (CreateShapeBody(mpPhysicsWorld, *apDesc, abTurnAxis)) ++mlBodiesCreated;
  mvShapeBodies.push_back(std::move(apDesc));
}

// Turns the colliders stored in a mesh into at most two bodies, one for ordinary colliders and one
// for character colliders. The collision flags belong to a body and not to its shapes, so the two
// kinds cannot share one.
void iVykeMapLoader::CreateSubMeshColliderBodies(cSubMeshEntity* apEntity, const cMatrixf& a_mtxObject,
                                                 const cVector3f& avScale) {
  cSubMesh* pSubMesh = apEntity->GetSubMesh();
  if (pSubMesh == nullptr || pSubMesh->GetColliderNum() == 0) return;
  std::vector<cShapeDesc> vShapes[2];
  for (int i = 0; i < pSubMesh->GetColliderNum(); ++i) {
    cMeshCollider* pCollider = pSubMesh->GetCollider(i);
    cShapeDesc shape;
    shape.mType = pCollider->mType;
    // The scale changes the size and the offset, while the rotation of the offset stays. At scale
    // (2, 2, 2) a box of (1, 2, 1) at (0, 1, 0) becomes (2, 4, 2) at (0, 2, 0).
    shape.mvSize = pCollider->mvSize * avScale;
    shape.m_mtxOffset = pCollider->m_mtxOffset;
    shape.m_mtxOffset.SetTranslation(pCollider->m_mtxOffset.GetTranslation() * avScale);
    vShapes[pCollider->mbCharCollider ? 1 : 0].push_back(shape);
  }
  cMaterial* pMaterial = apEntity->GetMaterial();
  for (int lList = 0; lList < 2; ++lList) {
    // An empty kind makes no body, so a sub-mesh with nothing but character colliders yields a
    // single one.
    if (vShapes[lList].empty()) continue;
    auto pDesc = std::make_unique<cShapeBodyDesc>();
    pDesc->m_mtxTransform = a_mtxObject;
    pDesc->mvShapes = std::move(vShapes[lList]);
    pDesc->mbCollideCharacter = lList == 1;
    // Ordinary colliders stop other bodies; character colliders only characters.
    pDesc->mbCollideNonCharacter = lList == 0;
    pDesc->mbBlocksLight = CastsShadows(apEntity);
    pDesc->mbBlocksSound = true;
    pDesc->msMaterial = pMaterial ? pMaterial->GetPhysicsMaterial() : tString();
    // These shapes already have the axis the physics world expects, so they are not turned. The
    // shapes from entity files are.
    AddShapeBody(std::move(pDesc), false);
  }
}

// Does for decals and primitives what LoadStaticObject does for its own sub-meshes. These have no
// collider parts and no entity file, so they are all visible, and a single flag decides both kinds
// of collision.
void iVykeMapLoader::AddCombineInfos(cMeshEntity* apEntity, const cVector3f& avScale, bool abCollides,
                                     cRenderableContainer_BoxTree* apBoxTree,
                                     cRenderableContainer_CustomArea* apAreas) {
  for (int i = 0; i < apEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = apEntity->GetSubMeshEntity(i);
    auto pInfo = std::make_unique<cStaticCombineInfo>();
    pInfo->mvScale = avScale;
    pInfo->mbCollideNonCharacter = abCollides;
    pInfo->mbCollideCharacter = abCollides;
    pInfo->mbRenderMesh = true;
    iVertexBuffer* pBuffer = pSub->GetVertexBuffer();
    cMaterial* pMaterial = pSub->GetMaterial();
    pInfo->mbJoinable = !(pBuffer && pBuffer->IsPlanar() && pMaterial && pMaterial->mbUseWorldReflection);
    mmapCombineInfos[pSub] = pInfo.get();
    mvCombineInfos.push_back(std::move(pInfo));
    if (!apAreas->AddObjectToArea(pSub)) apBoxTree->Add(pSub);
  }
}

// Combines the listed objects as one group regardless of the container nodes they lie in. They are
// then taken out of the containers and deleted, so the later walk over the nodes does not meet
// them.
void iVykeMapLoader::LoadStaticObjectBatch(cXmlElement* apElement, std::vector<cMeshEntity*>& avTempEntities,
                                           cRenderableContainer_BoxTree* apBoxTree,
                                           cRenderableContainer_CustomArea* apAreas) {
  if (apElement == nullptr || apBoxTree == nullptr || apAreas == nullptr) return;
  // The number serves the warning alone.
  const int lBatchID = apElement->GetAttributeInt("ID", -1);
  std::vector<int> vIDs;
  cString::GetIntVec(apElement->GetAttributeString("ObjIds", ""), vIDs);
  std::vector<cMeshEntity*> vBatch;
  std::vector<cSubMeshEntity*> vObjects;
  for (int lID : vIDs) {
    // The first entity with a matching number wins. A number listed twice in one batch is found
    // once and reported the second time, as the entity has left the list by then.
    auto it = std::find_if(avTempEntities.begin(), avTempEntities.end(), [lID](cMeshEntity* apEntity) {
      return apEntity->GetID().mlCheck == static_cast<uint32_t>(lID);
    });
    if (it == avTempEntities.end()) {
      Warning(" Object id %d in group %d does not exist!\n", lID, lBatchID);
      continue;
    }
    cMeshEntity* pEntity = *it;
    // Ownership passes from the list to vBatch. Leaving the entity in both would delete it twice.
    avTempEntities.erase(it);
    vBatch.push_back(pEntity);
    for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i) {
      cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(i);
      // Collider sub-meshes of objects that do not collide take no part in combining.
      if (GetCombineInfo(pSub)) vObjects.push_back(pSub);
    }
  }
  if (vBatch.empty()) return;
  // The combining reads the infos and the source buffers, so it has to run before the lookups are
  // erased and the entities deleted.
  CombineObjectList(vObjects);
  for (cSubMeshEntity* pSub : vObjects) {
    // The batch does not know which of the two containers holds the sub-mesh, so it is removed
    // from both. This must happen before the delete below, because the containers keep plain
    // pointers to it.
    apBoxTree->Remove(pSub);
    apAreas->Remove(pSub);
    // The info itself stays in the list until the pass ends; only its lookup goes, so that an
    // entity made later at the same address does not find it.
    mmapCombineInfos.erase(pSub);
  }
  // The combined mesh has its own copy of the vertices by now and does not need these entities any
  // more.
  for (cMeshEntity* pEntity : vBatch) delete pEntity;
}

int iVykeMapLoader::DecalSortPriority(float afOffset) {
  // Offsets below the smallest the editor gives would take the root of a negative number.
  const float fOffset = std::max(afOffset - 0.01f, 0.0f);
  // An offset of 0.01 gives 0. At 0.1 the product is about 1, the root 1 and the result 32, and at
  // 0.05 it is 21. The root spreads small offsets further apart than large ones. Just the low
  // eight bits are kept, so large offsets start again from 0: an offset of 10 comes to 337 and
  // returns 81.
  return static_cast<int>(std::sqrt(fOffset * 11.111111f) * 32.0f + 0.5f) & 0xFF;
}

// A decal becomes an entity like the others, but it hides nothing, takes no part in collision and
// gets no matrix of its own here. Its mesh is used in the place it was built in.
void iVykeMapLoader::LoadDecal(cXmlElement* apElement, const std::vector<tString>& avFiles,
                               std::vector<cMeshEntity*>& avTempEntities, cRenderableContainer_BoxTree* apBoxTree,
                               cRenderableContainer_CustomArea* apAreas) {
  const tString sName = apElement->GetAttributeString("Name", "");
  const cColor color = apElement->GetAttributeColor("Color", cColor(1, 1, 1, 1));
  tID id = apElement->GetAttributeID("UID", tID_Invalid);
  if (id == tID_Invalid) id.mlCheck = static_cast<uint32_t>(apElement->GetAttributeInt("ID", -1));
  const float fOffset = apElement->GetAttributeFloat("Offset", 0.01f);
  const int lMaterialIndex = apElement->GetAttributeInt("MaterialIndex", -1);
  tString sMaterial;
  // As with static objects, an index past the table drops the decal with an error, and a negative
  // or missing one falls back to the written name.
  if (lMaterialIndex >= 0) {
    if (static_cast<size_t>(lMaterialIndex) >= avFiles.size()) {
      Error(kMapErrorLabel, "Could not load decal '%s'! File index %d is out of bounds!\n", sName.c_str(),
            lMaterialIndex);
      return;
    }
    sMaterial = avFiles[lMaterialIndex];
  } else {
    sMaterial = apElement->GetAttributeString("Material", "");
  }

  cXmlElement* pMeshElem = apElement->GetFirstElement("DecalMesh");
  // An element without mesh data is passed over without a message.
  if (pMeshElem == nullptr) return;
  cResources* pResources = GetResources();
  cMesh* pMesh = CreateDecalMeshFromElement(pMeshElem, GetGraphics(), pResources, sName, sMaterial, color);
  if (pMesh == nullptr) return;
  for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSub = pMesh->GetSubMesh(i);
    iVertexBuffer* pBuffer = pSub->GetVertexBuffer();
    if (pBuffer == nullptr) continue;
    const cVector3f vSize = pBuffer->GetAABBMax() - pBuffer->GetAABBMin();
    // The length of the box diagonal is tested before an entity exists, so the mesh can simply be
    // deleted here. One oversized sub-mesh is enough to drop the whole decal.
    if (std::sqrt(vSize.x * vSize.x + vSize.y * vSize.y + vSize.z * vSize.z) > 100000.0f) {
      Error(kMapErrorLabel, "Could not load decal '%s'. It seems to be infinitly large\n", sName.c_str());
      delete pMesh;
      return;
    }
  }

  pMesh->IncUserCount();
  auto* pEntity = new cMeshEntity(sName, pMesh, pResources->GetMaterialManager(), pResources->GetMeshManager(),
                                  pResources->GetAnimationManager());
  pEntity->SetIsOccluder(false);
  pEntity->SetID(id);
  avTempEntities.push_back(pEntity);
  // The cast to a signed byte turns priorities from 128 to 255 negative: 200 becomes -56.
  const int8_t lPriority = static_cast<int8_t>(DecalSortPriority(fOffset));
  // The order is kept on the sub-mesh entity. CombineObjectList joins just neighbours of the same
  // order, and CombineMeshSequence copies it to the combined entity, so it survives the combining.
  for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i) pEntity->GetSubMeshEntity(i)->mlDecalOrder = lPriority;
  AddCombineInfos(pEntity, cVector3f(1, 1, 1), false, apBoxTree, apAreas);
}

// Handles the element "Plane" and ignores any other. The plane is built from its corners and
// texture coordinates, then placed, rotated and scaled like a static object.
void iVykeMapLoader::LoadPrimitive(cXmlElement* apElement, std::vector<cMeshEntity*>& avTempEntities,
                                   cRenderableContainer_BoxTree* apBoxTree, cRenderableContainer_CustomArea* apAreas) {
  if (apElement->GetValue() != "Plane") return;
  const tString sName = apElement->GetAttributeString("Name", "");
  const tString sMaterial = apElement->GetAttributeString("Material", "");
  cResources* pResources = GetResources();
  cMeshManager* pMeshes = pResources->GetMeshManager();
  // In a fast load the plane is built with the override material. The name from the map is put
  // back on the sub-mesh below, and CombineMeshSequence carries that name over to the combined
  // mesh.
  const tString sBuildMaterial =
      (mlLoadFlags & eVykeMapLoadFlag_FastNoDecals) && pMeshes ? pMeshes->GetMaterialOverrideFile() : sMaterial;

  const cVector3f vPos = apElement->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0));
  if (std::fabs(vPos.x) > kMaxObjectCoordinate || std::fabs(vPos.y) > kMaxObjectCoordinate ||
      std::fabs(vPos.z) > kMaxObjectCoordinate) {
    char sPos[128];
    std::snprintf(sPos, sizeof(sPos), "%f : %f : %f", vPos.x, vPos.y, vPos.z);
    Warning("The object %s has an invalid position: (%s)!\n", sName.c_str(), sPos);
    return;
  }
  cGraphics* pGraphics = GetGraphics();
  if (pGraphics == nullptr || pGraphics->GetMeshCreator() == nullptr) return;
  cMesh* pMesh = pGraphics->GetMeshCreator()->CreatePlane(
      sName, apElement->GetAttributeVector3f("StartCorner", cVector3f(0, 0, 0)),
      apElement->GetAttributeVector3f("EndCorner", cVector3f(0, 0, 0)),
      apElement->GetAttributeVector2f("Corner1UV", cVector2f(0, 0)),
      apElement->GetAttributeVector2f("Corner2UV", cVector2f(0, 0)),
      apElement->GetAttributeVector2f("Corner3UV", cVector2f(0, 0)),
      apElement->GetAttributeVector2f("Corner4UV", cVector2f(0, 0)), sBuildMaterial, false);
  // A plane that could not be built is skipped, and nothing has to be released at this point.
  if (pMesh == nullptr) return;
  pMesh->IncUserCount();
  auto* pEntity = new cMeshEntity(sName, pMesh, pResources->GetMaterialManager(), pMeshes,
                                  pResources->GetAnimationManager());
  pEntity->SetRenderFlagBit(eRenderableFlag_ShadowCaster, apElement->GetAttributeBool("CastShadows", true));
  pEntity->SetIsOccluder(apElement->GetAttributeBool("IsOccluder", true));
  if (pMesh->GetSubMeshNum() > 0) pMesh->GetSubMesh(0)->SetMaterialName(sMaterial);
  pEntity->SetMatrix(RotationScaleTranslation(vPos, apElement->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0)),
                                              apElement->GetAttributeVector3f("Scale", cVector3f(1, 1, 1))));
  pEntity->SetDiffuseColorMul(apElement->GetAttributeColor("DiffuseColorMul", cColor(1, 1, 1, 1)));
  tID id = apElement->GetAttributeID("UID", tID_Invalid);
  if (id == tID_Invalid) id.mlCheck = static_cast<uint32_t>(apElement->GetAttributeInt("ID", -1));
  pEntity->SetID(id);
  avTempEntities.push_back(pEntity);
  // A plane without the "Collides" attribute does collide.
  AddCombineInfos(pEntity, cVector3f(1, 1, 1), apElement->GetAttributeBool("Collides", true), apBoxTree, apAreas);
}

// Loads a mesh, either directly or through an entity file, and returns an entity that the caller
// owns and still has to place. On failure it logs and returns null. Bodies of the entity file are
// created here at their final place. Those that follow a bone are handed back in avBoneBodies
// instead, because the pose is not applied yet.
cMeshEntity* iVykeMapLoader::CreateStaticObjectMeshEntity(const tString& asFile, const cVector3f& avPos,
                                                          const cVector3f& avRotation, const cVector3f& avScale,
                                                          bool& abCharacterBody, bool& abNonCharacterBody,
                                                          std::vector<std::unique_ptr<cShapeBodyDesc>>& avBoneBodies) {
  abCharacterBody = false;
  abNonCharacterBody = false;
  cResources* pResources = GetResources();
  cMeshManager* pMeshes = pResources->GetMeshManager();
  // Names resolve through the index of the resource folders alone, so no name reaches outside them.
  const tWString sPath = pResources->GetFileSearcher()->GetFilePath(asFile);
  if (sPath.empty()) {
    Error(kMapErrorLabel, "Static object %s does not exist!\n", asFile.c_str());
    return nullptr;
  }
  // An entity file beside the mesh takes over even when the map names the mesh itself: "crate.dae"
  // loads through "crate.ent" if that exists. A name that already ends in "ent" is treated as an
  // entity file without looking, and a missing one then fails on loading.
  const tWString sEntPath = cString::SetFileExtW(sPath, u"ent");
  const bool bEntity = cString::ToLowerCase(cString::GetFileExt(asFile)) == "ent" || cSystem::FileExists(sEntPath);

  tString sMeshFile = asFile;
  std::unique_ptr<iXmlDocument> pDoc;
  cXmlElement* pMeshElem = nullptr;
  const tString sEntFile = cString::To8Char(cString::GetFileNameW(sEntPath));
  if (bEntity) {
    pDoc.reset(pResources->CreateXmlDocument(""));
    if (!pDoc->CreateFromFile(sEntPath)) {
      Error(kMapErrorLabel, "Could not load static object ent file %s\n", sEntFile.c_str());
      return nullptr;
    }
    cXmlElement* pModel = pDoc->GetFirstElement("ModelData");
    if (pModel == nullptr) {
      Error(kMapErrorLabel, "Couldn't load element ModelData in static object ent file %s\n", sEntFile.c_str());
      return nullptr;
    }
    pMeshElem = pModel->GetFirstElement("Mesh");
    if (pMeshElem == nullptr) {
      Error(kMapErrorLabel, "Couldn't load element Mesh in static object ent file %s\n", sEntFile.c_str());
      return nullptr;
    }
    sMeshFile = pMeshElem->GetAttributeString("Filename", "");
    // A mesh name without a folder is taken to lie beside the entity file, so the folder of that
    // file is put in front of it.
    if (cString::GetFilePath(sMeshFile).empty())
      sMeshFile = cString::To8Char(cString::GetFilePathW(sEntPath)) + sMeshFile;
  }

  cMesh* pMesh = pMeshes->CreateMesh(sMeshFile, kStaticMeshLoadFlags);
  if (pMesh == nullptr) {
    if (bEntity)
      Error(kMapErrorLabel, "Couldn't load Mesh %s for static object ent file %s\n", sMeshFile.c_str(),
            sEntFile.c_str());
    else
      Error(kMapErrorLabel, "Could not load static object mesh '%s'\n", asFile.c_str());
    return nullptr;
  }
  // Combining copies the vertices during this same pass and cannot wait for a mesh that is still
  // streaming. The mesh is given back to its manager before the object is dropped.
  if (pMesh->IsCreatedForStreaming()) {
    if (bEntity)
      Error(kMapErrorLabel, "Couldn't load Mesh %s for static object ent file %s while it is being streamed in\n",
            sMeshFile.c_str(), sEntFile.c_str());
    else
      Error(kMapErrorLabel, "Could not load static object mesh '%s' while it is being streamed\n", asFile.c_str());
    pMeshes->Destroy(pMesh);
    return nullptr;
  }
  auto* pEntity = new cMeshEntity(asFile, pMesh, pResources->GetMaterialManager(), pMeshes,
                                  pResources->GetAnimationManager());
  // A plain mesh has no bodies of its own, so both flags stay false and its sub-meshes provide the
  // collision themselves.
  if (pMeshElem == nullptr) return pEntity;

  // The entity file places its sub-meshes.
  std::set<int> setSubMeshIDs;
  for (cXmlNodeListIterator it = pMeshElem->GetChildIterator(); it.HasNext();) {
    cXmlElement* pSubElem = it.Next()->ToElement();
    if (pSubElem == nullptr) continue;
    const tString sSub = pSubElem->GetAttributeString("Name", "");
    cSubMeshEntity* pSub = pEntity->GetSubMeshEntityName(sSub);
    // A name the mesh does not have costs just this entry, and the rest of the entity file is
    // still used.
    if (pSub == nullptr) {
      Warning("Sub mesh '%s' does not exist in mesh '%s'!\n", sSub.c_str(), sMeshFile.c_str());
      continue;
    }
    // "SubMeshID" is read when "ID" is missing or -1, and 0 is used when both are missing.
    int lSubID = pSubElem->GetAttributeInt("ID", -1);
    if (lSubID == -1) lSubID = pSubElem->GetAttributeInt("SubMeshID", 0);
    // AttachBodyToBone needs these ids to tell a sub-mesh in a body's child list from a bone.
    setSubMeshIDs.insert(lSubID);
    pSub->SetMatrix(RotationScaleTranslation(pSubElem->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0)),
                                             pSubElem->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0)),
                                             pSubElem->GetAttributeVector3f("Scale", cVector3f(0, 0, 0))));
  }

  // The entity file's shapes and the static bodies that claim them.
  cXmlElement* pModel = pDoc->GetFirstElement("ModelData");
  // Bones are keyed by the id the entity file gives them, which is how the bodies refer to them.
  // When two share an id, the first one read stays.
  std::map<int, cBoneState*> mapBones;
  if (pMesh->GetSkeleton()) {
    if (cXmlElement* pBones = pModel->GetFirstElement("Bones")) {
      for (cXmlNodeListIterator it = pBones->GetChildIterator(); it.HasNext();) {
        cXmlElement* pBoneElem = it.Next()->ToElement();
        if (pBoneElem == nullptr) continue;
        const tString sBone = pBoneElem->GetAttributeString("Name", "");
        cBoneState* pBone = pEntity->GetBoneStateFromName(sBone);
        if (pBone == nullptr) {
          Error(kMapErrorLabel, "Could not find bone '%s' in model '%s'\n", sBone.c_str(), sEntFile.c_str());
          continue;
        }
        mapBones.emplace(pBoneElem->GetAttributeInt("ID", 0), pBone);
      }
    }
  }
  // The shapes are read before the bodies, which name them by id. A shape that no body names is
  // dropped when this list goes out of scope.
  std::vector<cShapeDesc> vShapes;
  if (cXmlElement* pShapes = pModel->GetFirstElement("Shapes")) {
    for (cXmlNodeListIterator it = pShapes->GetChildIterator(); it.HasNext();) {
      cXmlElement* pShapeElem = it.Next()->ToElement();
      if (pShapeElem == nullptr) continue;
      cShapeDesc shape;
      shape.mlID = pShapeElem->GetAttributeInt("ID", 0);
      shape.mType = GetCollideShapeType(pShapeElem->GetAttributeString("ShapeType", ""));
      // The object's scale goes into the shape itself, in both size and offset, because the body
      // matrix carries none.
      shape.mvSize = pShapeElem->GetAttributeVector3f("Scale", cVector3f(0, 0, 0)) * avScale;
      shape.m_mtxOffset = cMath::MatrixRotate(pShapeElem->GetAttributeVector3f("RelativeRotation", cVector3f(0, 0, 0)),
                                              eEulerRotationOrder_XYZ);
      shape.m_mtxOffset.SetTranslation(pShapeElem->GetAttributeVector3f("RelativeTranslation", cVector3f(0, 0, 0)) *
                                       avScale);
      vShapes.push_back(shape);
    }
  }
  cMatrixf mtxObject = cMath::MatrixRotate(avRotation, eEulerRotationOrder_XYZ);
  mtxObject.SetTranslation(avPos);
  if (cXmlElement* pBodies = pModel->GetFirstElement("Bodies")) {
    for (cXmlNodeListIterator it = pBodies->GetChildIterator(); it.HasNext();) {
      cXmlElement* pBodyElem = it.Next()->ToElement();
      if (pBodyElem == nullptr) continue;
      auto pDesc = std::make_unique<cShapeBodyDesc>();
      cMatrixf mtxLocal =
          cMath::MatrixRotate(pBodyElem->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0)), eEulerRotationOrder_XYZ);
      // The body's place is scaled like the offsets of its shapes and then put under the object.
      // With scale (2, 2, 2) and an unrotated object at (10, 0, 0), a body at (1, 0, 0) ends at
      // (12, 0, 0).
      mtxLocal.SetTranslation(pBodyElem->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0)) * avScale);
      pDesc->m_mtxTransform = cMath::MatrixMul(mtxObject, mtxLocal);
      pDesc->mbBlocksLight = pBodyElem->GetAttributeBool("BlocksLight", true);
      pDesc->mbBlocksSound = pBodyElem->GetAttributeBool("BlocksSound", false);
      pDesc->mbCollideNonCharacter = pBodyElem->GetAttributeBool("CollideNonCharacter", true);
      pDesc->mbCollideCharacter = pBodyElem->GetAttributeBool("CollideCharacter", true);
      pDesc->msMaterial = pBodyElem->GetAttributeString("Material", "Default");
      // The caller reads these flags to keep the sub-meshes from colliding a second time where a
      // body already does.
      if (pDesc->mbCollideCharacter) abCharacterBody = true;
      if (pDesc->mbCollideNonCharacter) abNonCharacterBody = true;
      for (cXmlNodeListIterator itChild = pBodyElem->GetChildIterator(); itChild.HasNext();) {
        cXmlElement* pChild = itChild.Next()->ToElement();
        if (pChild == nullptr) continue;
        const int lID = pChild->GetAttributeInt("ID", -1);
        // A shape moves to the first body that names it, so a later body naming it gets nothing.
        // If several shapes share the id, that body takes them all. Erasing returns the next
        // position, which is why the loop steps on just in the other branch.
        for (auto itShape = vShapes.begin(); itShape != vShapes.end();) {
          if (itShape->mlID == lID) {
            pDesc->mvShapes.push_back(*itShape);
            itShape = vShapes.erase(itShape);
          } else {
            ++itShape;
          }
        }
      }
      // A successful attachment has replaced the transform by one relative to the bone, so that
      // body must not be created yet. The others already have their final transform and are added
      // straight away.
      if (pMesh->GetSkeleton() &&
          AttachBodyToBone(pBodyElem, *pDesc, mtxLocal, setSubMeshIDs, mapBones, pEntity->GetName(), sEntFile))
        avBoneBodies.push_back(std::move(pDesc));
      else
        AddShapeBody(std::move(pDesc), true);
    }
  }
  return pEntity;
}

namespace {

// The first child that is a known bone wins. Sub-mesh ids are passed over, and unknown ids are
// reported before the search goes on. A false result leaves the description as it was, so the body
// is treated as fixed to the object.
bool AttachBodyToBone(cXmlElement* apBodyElem, cShapeBodyDesc& aDesc, const cMatrixf& a_mtxLocal,
                      const std::set<int>& asetSubMeshIDs, std::map<int, cBoneState*>& amapBones,
                      const tString& asEntityName, const tString& asEntFile) {
  cXmlElement* pChildren = apBodyElem->GetFirstElement("Children");
  if (pChildren == nullptr) return false;
  for (cXmlNodeListIterator it = pChildren->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild == nullptr) continue;
    const int lID = pChild->GetAttributeInt("ID", 0);
    // The sub-meshes are part of the combined geometry already.
    if (asetSubMeshIDs.count(lID)) continue;
    auto itBone = amapBones.find(lID);
    if (itBone != amapBones.end()) {
      aDesc.mpAttachNode = itBone->second;
      // LoadStaticObject places and poses the entity later, so the bone and a_mtxLocal still share
      // the model's own space. For a bone at (0, 1, 0) and a body at (0, 1.5, 0), both unrotated,
      // the stored offset is (0, 0.5, 0).
      aDesc.m_mtxTransform = cMath::MatrixMul(cMath::MatrixInverse(itBone->second->GetWorldMatrix()), a_mtxLocal);
      // A bone carries one body. A second body that names it no longer finds it, is reported, and
      // stays fixed unless another of its children is a free bone.
      amapBones.erase(itBone);
      return true;
    }
    Warning("Could not find child with unique ID %d to attach to entity '%s' in '%s'\n", lID, asEntityName.c_str(),
            asEntFile.c_str());
  }
  return false;
}

}  // namespace

// Goes down to the children first, then combines the node's own objects. Objects of different
// nodes are never put in one list, so a combined mesh reaches no further than the objects of one
// node.
void iVykeMapLoader::CombineContainerNode(iRenderableContainerNode* apNode) {
  if (apNode == nullptr) return;
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes) CombineContainerNode(pChild);
  std::vector<cSubMeshEntity*> vObjects;
  // Objects that are not sub-mesh entities are left out of the combining.
  for (iRenderable* pObject : apNode->mlstObjects)
    if (auto* pSub = dynamic_cast<cSubMeshEntity*>(pObject)) vObjects.push_back(pSub);
  if (!vObjects.empty()) CombineObjectList(vObjects);
}

// Cuts a list of objects into runs twice, once for the visible meshes and once for the bodies. The
// two need different groupings, so each has its own sort. Neither alters avObjects, and the source
// entities stay with the caller.
void iVykeMapLoader::CombineObjectList(const std::vector<cSubMeshEntity*>& avObjects) {
  uint32_t lStart = Now();
  std::vector<cSubMeshEntity*> vCandidates = avObjects;
  std::unordered_map<cSubMeshEntity*, iPhysicsMaterial*> mapBodyMaterials;
  // When the bodies come from the cache, the physics materials are neither looked up nor reported,
  // and the second half of this method is skipped.
  if (!mbBodiesFromCache)
    for (cSubMeshEntity* pEntity : avObjects) mapBodyMaterials[pEntity] = FindBodyMaterial(mpPhysicsWorld, pEntity, true);
  // Equal materials, buffers and physics materials are grouped by the order they first come in
  // the list rather than by their addresses, so two builds of one map combine (and cache) the
  // same pieces in the same order.
  std::unordered_map<const void*, size_t> mapRanks;
  // A new key gets the number of keys known so far, and a known key keeps its rank. Material M,
  // buffer B, M again and buffer C give 0, 1, 0 and 2. Null is a key like any other, so objects
  // without a material share a rank.
  auto Rank = [&](const void* apKey) { return mapRanks.try_emplace(apKey, mapRanks.size()).first->second; };
  // The ranks must be given out before sorting. Otherwise the comparisons would assign them in
  // whatever order the sort happens to make its calls, and the order could change in the middle of
  // the sort.
  for (cSubMeshEntity* pEntity : avObjects) {
    Rank(pEntity->GetMaterial());
    Rank(pEntity->GetVertexBuffer());
    if (!mbBodiesFromCache) Rank(mapBodyMaterials[pEntity]);
  }
  // Objects that cast no shadow come first, then those that are no occluders, then by material and
  // buffer. Decal order and illumination colour are not part of the key, so a change in them ends
  // a run, and equal objects further on begin another.
  std::stable_sort(vCandidates.begin(), vCandidates.end(), [&](cSubMeshEntity* apA, cSubMeshEntity* apB) {
    return std::make_tuple(CastsShadows(apA), apA->IsOccluder(), Rank(apA->GetMaterial()), Rank(apA->GetVertexBuffer())) <
           std::make_tuple(CastsShadows(apB), apB->IsOccluder(), Rank(apB->GetMaterial()), Rank(apB->GetVertexBuffer()));
  });
  mlSortingTime += Now() - lStart;

  lStart = Now();
  // A combined mesh's buffer is made whole in one step of a streamed map, at a cost in
  // proportion to its size: a run stops before it passes about kMaxMergedBytes (each object's
  // size estimated from its indices, with a vertex for each at most).
  int64_t lCombinedVertexBytes = 0;
  // The five arrays have 18 floats together, which makes 72 bytes for a vertex.
  for (const cCombinedElement& element : kCombinedElements) lCombinedVertexBytes += element.mlComponents * 4;
  auto estimatedBytes = [&](cSubMeshEntity* apEntity) {
    iVertexBuffer* pSource = apEntity->GetVertexBuffer();
    if (pSource == nullptr) return int64_t{0};
    const int lCount = apEntity->GetIndexCount();
    // A negative count stands for all the indices of the buffer. An object with 300 indices into a
    // buffer of 1000 vertices is counted with 300 vertices: 300 * 4 + 300 * 72 = 22800 bytes.
    const int64_t lIndices = std::max(lCount < 0 ? pSource->GetIndexNum() : lCount, 0);
    const int64_t lVertices = std::min<int64_t>(std::max(pSource->GetVertexNum(), 0), lIndices);
    return lIndices * 4 + lVertices * lCombinedVertexBytes;
  };
  size_t lSequenceStart = 0;
  int64_t lSequenceBytes = 0;
  for (size_t i = 0; i < vCandidates.size(); ++i) {
    // The limit is tested just when another object would be added. A single object above the limit
    // therefore still gets its mesh, as a run of its own.
    lSequenceBytes += estimatedBytes(vCandidates[i]);
    bool bContinues = false;
    if (i + 1 < vCandidates.size()) {
      cSubMeshEntity* pA = vCandidates[i];
      cSubMeshEntity* pB = vCandidates[i + 1];
      // The info asked for is that of the next object, as it is the one that would join. An object
      // without an info never joins and begins a new run.
      const cStaticCombineInfo* pInfo = GetCombineInfo(pB);
      bContinues = pA->GetMaterial() == pB->GetMaterial() && pA->mlDecalOrder == pB->mlDecalOrder &&
                   SameColor(pA->GetIlluminationColor(), pB->GetIlluminationColor()) &&
                   CastsShadows(pA) == CastsShadows(pB) && pA->IsOccluder() == pB->IsOccluder() && pInfo &&
                   pInfo->mbJoinable && lSequenceBytes + estimatedBytes(pB) <= kMaxMergedBytes;
    }
    if (bContinues) continue;
    // A run includes both its ends. Of five objects with a break after the second, the runs are 0
    // to 1 and 2 to 4. The last object has no successor, so it closes its run and nothing is left
    // over after the loop.
    CombineMeshSequence(vCandidates, lSequenceStart, i);
    lSequenceStart = i + 1;
    lSequenceBytes = 0;
  }
  mlMeshesTime += Now() - lStart;
  // The meshes are always built here, and just the bodies can be spared.
  if (mbBodiesFromCache) return;

  // Bodies: runs of equal physics set-up, of about 10000 indices at most.
  lStart = Now();
  std::vector<cSubMeshEntity*> vBodies = avObjects;
  // The first four parts decide whether two neighbours may share a body. The vertex buffer comes
  // last and affects the order alone: it brings pieces of one buffer together without ever ending
  // a run.
  auto bodyKey = [&](cSubMeshEntity* apEntity) {
    const cStaticCombineInfo* pInfo = GetCombineInfo(apEntity);
    return std::make_tuple(CastsShadows(apEntity), Rank(mapBodyMaterials[apEntity]), pInfo && pInfo->mbCollideCharacter,
                           pInfo && pInfo->mbCollideNonCharacter, Rank(apEntity->GetVertexBuffer()));
  };
  std::stable_sort(vBodies.begin(), vBodies.end(),
                   [&](cSubMeshEntity* apA, cSubMeshEntity* apB) { return bodyKey(apA) < bodyKey(apB); });
  mlSortingTime += Now() - lStart;
  lStart = Now();
  int lIndexCount = 0;
  lSequenceStart = 0;
  for (size_t i = 0; i < vBodies.size(); ++i) {
    const cStaticCombineInfo* pInfo = GetCombineInfo(vBodies[i]);
    // Objects that collide with nothing stay in the list but add no indices, since
    // CombineBodySequence leaves them out.
    if (pInfo && (pInfo->mbCollideCharacter || pInfo->mbCollideNonCharacter)) {
      int lCount = vBodies[i]->GetIndexCount();
      if (lCount == -1 && vBodies[i]->GetVertexBuffer()) lCount = vBodies[i]->GetVertexBuffer()->GetIndexNum();
      lIndexCount += lCount;
    }
    bool bClose = i + 1 == vBodies.size();
    if (!bClose) {
      const auto keyA = bodyKey(vBodies[i]), keyB = bodyKey(vBodies[i + 1]);
      // The count is tested after the current object has been added, so a run may pass 10000 by
      // the size of its last object: 6000 and 5000 indices close together at 11000.
      bClose = lIndexCount > 10000 || std::get<0>(keyA) != std::get<0>(keyB) ||
               std::get<1>(keyA) != std::get<1>(keyB) || std::get<2>(keyA) != std::get<2>(keyB) ||
               std::get<3>(keyA) != std::get<3>(keyB);
    }
    if (!bClose) continue;
    CombineBodySequence(vBodies, lSequenceStart, i);
    lIndexCount = 0;
    lSequenceStart = i + 1;
  }
  mlBodiesTime += Now() - lStart;
}

// Builds one static body from the triangles of a run. The vertices are copied with positions
// alone, moved into world space and written one piece after another into a scratch buffer that the
// mesh shape is made from.
void iVykeMapLoader::CombineBodySequence(const std::vector<cSubMeshEntity*>& avCandidates, size_t alFirst,
                                         size_t alLast) {
  if (mpPhysicsWorld == nullptr) return;
  struct cPiece {
    cSubMeshEntity* mpEntity;
    std::unique_ptr<iVertexBuffer> mpCopy;
  };
  std::vector<cPiece> vPieces;
  int lVertexTotal = 0, lIndexTotal = 0;
  for (size_t i = alFirst; i <= alLast; ++i) {
    cSubMeshEntity* pEntity = avCandidates[i];
    const cStaticCombineInfo* pInfo = GetCombineInfo(pEntity);
    iVertexBuffer* pSource = pEntity->GetVertexBuffer();
    if (pInfo == nullptr || !(pInfo->mbCollideCharacter || pInfo->mbCollideNonCharacter) || pSource == nullptr)
      continue;
    // The copy holds just the entity's own index range, in plain arrays that can be read and
    // transformed here without touching the shared source.
    std::unique_ptr<iVertexBuffer> pCopy(pSource->CreateCopy(eVertexBufferType_Array, eVertexBufferUsage_Static,
                                                             false, -1, pEntity->GetIndexStart(),
                                                             pEntity->GetIndexCount()));
    if (pCopy == nullptr) continue;
    // Fast loads leave everything but small pieces out of the bodies.
    if ((mlLoadFlags & eVykeMapLoadFlag_FastBodies) && pCopy->GetIndexNum() > 30) continue;
    lVertexTotal += pCopy->GetVertexNum();
    lIndexTotal += pCopy->GetIndexNum();
    vPieces.push_back({pEntity, std::move(pCopy)});
  }
  // A run in which nothing collides ends here, before it uses up a number for its name.
  if (lVertexTotal == 0 || lIndexTotal == 0) return;

  const tString sName = "CombinedObjects" + std::to_string(mlCombinedBodyCounter++);
  iLowLevelGraphics* pLowLevel = GetGraphics() ? GetGraphics()->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr) return;
  std::unique_ptr<iVertexBuffer> pBuffer(pLowLevel->CreateVertexBuffer(
      eVertexBufferType_Array, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, lVertexTotal, lIndexTotal));
  if (pBuffer == nullptr) return;
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pBuffer->ResizeArray(eVertexBufferElement_Position, lVertexTotal * 4);
  pBuffer->ResizeIndices(lIndexTotal);
  float* pPositions = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  uint32_t* pIndices = pBuffer->GetIndices();
  int lVertexOffset = 0, lIndexOffset = 0;
  for (cPiece& piece : vPieces) {
    iVertexBuffer* pCopy = piece.mpCopy.get();
    // The matrix goes into the vertices, which is why the finished body is given no matrix of its
    // own.
    pCopy->Transform(piece.mpEntity->GetWorldMatrix());
    const float* pSource = pCopy->GetFloatArray(eVertexBufferElement_Position);
    const int lStride = pSource ? pCopy->GetElementNum(eVertexBufferElement_Position) : 0;
    for (int v = 0; v < pCopy->GetVertexNum(); ++v) {
      // Components the source lacks are filled in, 1 for the fourth and 0 for the others. A source
      // with three gives (x, y, z, 1).
      for (int c = 0; c < 4; ++c)
        pPositions[(lVertexOffset + v) * 4 + c] = c < lStride ? pSource[v * lStride + c] : (c == 3 ? 1.0f : 0.0f);
    }
    const uint32_t* pCopyIndices = pCopy->GetIndices();
    // A piece's indices count from its own first vertex and are shifted by the vertices already
    // written. After a piece of 4 vertices, index 0 of the next one becomes 4.
    for (int i = 0; i < pCopy->GetIndexNum(); ++i)
      pIndices[lIndexOffset + i] = pCopyIndices[i] + static_cast<uint32_t>(lVertexOffset);
    lVertexOffset += pCopy->GetVertexNum();
    lIndexOffset += pCopy->GetIndexNum();
  }
  pBuffer->Compile(0, false, true);
  iCollideShape* pShape = mpPhysicsWorld->CreateMeshShape(pBuffer.get());
  // The scratch buffer has served its purpose once the shape is made, and it is released even when
  // that failed.
  pBuffer.reset();
  if (pShape == nullptr) return;
  iPhysicsBody* pBody = mpPhysicsWorld->CreateBody(sName, pShape, 0);
  if (pBody == nullptr) return;
  // The first object speaks for the whole run: the flags and the material read from it are part of
  // the key by which CombineObjectList cut the runs, so they are equal throughout.
  cSubMeshEntity* pFirst = avCandidates[alFirst];
  const cStaticCombineInfo* pInfo = GetCombineInfo(pFirst);
  pBody->SetBlocksLight(CastsShadows(pFirst));
  pBody->SetIsStatic(true);
  pBody->SetCollide(pInfo && pInfo->mbCollideNonCharacter);
  pBody->SetCollideCharacter(pInfo && pInfo->mbCollideCharacter);
  // With no material found the call is left out, so the body keeps the one it was created with.
  if (iPhysicsMaterial* pMaterial = FindBodyMaterial(mpPhysicsWorld, pFirst, false)) pBody->SetMaterial(pMaterial);
  mvBodies.push_back(pBody);
  ++mlBodiesCreated;
}

// Upper and lower case make no difference. An unknown name is reported and gives the null type,
// for which CreateShapeBody builds no part.
eCollideShapeType iVykeMapLoader::GetCollideShapeType(const tString& asName) {
  const tString sLower = cString::ToLowerCase(asName);
  if (sLower == "box") return eCollideShapeType_Box;
  if (sLower == "cylinder") return eCollideShapeType_Cylinder;
  if (sLower == "sphere") return eCollideShapeType_Sphere;
  if (sLower == "capsule") return eCollideShapeType_Capsule;
  Error(kMapErrorLabel, "CollideShape '%s' does not exist!\n", asName.c_str());
  return eCollideShapeType_Null;
}

// Makes one static body from a description, for newly loaded objects and cached ones alike. It
// returns null without a world, without a usable shape, or when the world refuses the shape or the
// body.
iPhysicsBody* iVykeMapLoader::CreateShapeBody(iPhysicsWorld* apWorld, const cShapeBodyDesc& aDesc, bool abTurnAxis) {
  if (apWorld == nullptr) return nullptr;
  std::vector<iCollideShape*> vShapes;
  for (const cShapeDesc& shape : aDesc.mvShapes) {
    cMatrixf mtxOffset = shape.m_mtxOffset;
    const bool bRound = shape.mType == eCollideShapeType_Cylinder || shape.mType == eCollideShapeType_Capsule;
    // Cylinders and capsules get a quarter turn about Z, 1.5707964 being half of pi. The turn is
    // multiplied on the right, so it acts in the shape's own space and its offset stays where it
    // is.
    if (bRound && abTurnAxis) mtxOffset = cMath::MatrixMul(mtxOffset, cMath::MatrixRotateZ(1.5707964f));
    iCollideShape* pShape = nullptr;
    switch (shape.mType) {
      case eCollideShapeType_Box: pShape = apWorld->CreateBoxShape(shape.mvSize, &mtxOffset); break;
      // A sphere takes just the x of its size. Cylinders and capsules take x and y, and z has no
      // effect on them.
      case eCollideShapeType_Sphere: pShape = apWorld->CreateSphereShape(shape.mvSize.x, &mtxOffset); break;
      case eCollideShapeType_Cylinder:
        pShape = apWorld->CreateCylinderShape(shape.mvSize.x, shape.mvSize.y, &mtxOffset);
        break;
      case eCollideShapeType_Capsule:
        pShape = apWorld->CreateCapsuleShape(shape.mvSize.x, shape.mvSize.y, &mtxOffset);
        break;
      default: break;
    }
    // A shape of no known type makes no part.
    if (pShape) vShapes.push_back(pShape);
  }
  if (vShapes.empty()) return nullptr;
  // A single shape serves as it is, and a compound is made just for two or more.
  iCollideShape* pShape = vShapes.size() == 1 ? vShapes.front() : apWorld->CreateCompundShape(vShapes);
  if (pShape == nullptr) return nullptr;
  iPhysicsBody* pBody = apWorld->CreateBody("ShapeBody", pShape, 0);
  if (pBody == nullptr) return nullptr;
  pBody->SetCollide(aDesc.mbCollideNonCharacter);
  pBody->SetCollideCharacter(aDesc.mbCollideCharacter);
  pBody->SetBlocksSound(aDesc.mbBlocksSound);
  pBody->SetBlocksLight(aDesc.mbBlocksLight);
  iPhysicsMaterial* pMaterial = apWorld->GetMaterialFromName(aDesc.msMaterial);
  if (pMaterial == nullptr) {
    constexpr int lLabel = eLogLabel_Physics | eLogLabel_Resources;
    // An empty name goes to "Default" without a message. Just a name that is given and not found
    // is worth reporting.
    if (!aDesc.msMaterial.empty())
      Error(lLabel, "Could not load physics material '%s' for world shape body! Using 'Default'\n",
            aDesc.msMaterial.c_str());
    pMaterial = apWorld->GetMaterialFromName("Default");
    if (pMaterial == nullptr) Error(lLabel, "Could not load physics material 'Default' for world shape body!\n");
  }
  // Without "Default" either the body keeps no material.
  pBody->SetMaterial(pMaterial);
  pBody->SetIsStatic(true);
  pBody->SetMatrix(aDesc.m_mtxTransform);
  return pBody;
}

// Rebuilds a body from its cached description through the same CreateShapeBody that made it when
// the map was first loaded. The result is null both for damaged data, which is reported, and for a
// body that could not be made.
iPhysicsBody* iVykeMapLoader::LoadCachedShapeBody(cBinaryBuffer* apBuffer, iPhysicsWorld* apWorld) {
  cShapeBodyDesc desc;
  if (!ReadCachedShapeBody(apBuffer, desc)) {
    Error(kMapErrorLabel, "A shape body of the map cache is damaged\n");
    return nullptr;
  }
  // The description lives just for this call. It is not put in mvShapeBodies, and neither that
  // list nor mlBodiesCreated changes here.
  return CreateShapeBody(apWorld, desc, desc.mbTurnAxis);
}

// Makes one world mesh with a single sub-mesh from a run. The pieces are copied, transformed and
// written into a common layout, so sources with different vertex formats can share a buffer. The
// settings of the new entity come from the first object of the run.
void iVykeMapLoader::CombineMeshSequence(const std::vector<cSubMeshEntity*>& avCandidates, size_t alFirst,
                                         size_t alLast) {
  struct cPiece {
    cSubMeshEntity* mpEntity;
    std::unique_ptr<iVertexBuffer> mpCopy;
  };
  std::vector<cPiece> vPieces;
  int lVertexTotal = 0, lIndexTotal = 0;
  for (size_t i = alFirst; i <= alLast; ++i) {
    cSubMeshEntity* pEntity = avCandidates[i];
    const cStaticCombineInfo* pInfo = GetCombineInfo(pEntity);
    iVertexBuffer* pSource = pEntity->GetVertexBuffer();
    // Collider sub-meshes are left out here although they are part of the run. They still count in
    // the size estimate of CombineObjectList.
    if (pInfo == nullptr || !pInfo->mbRenderMesh || pSource == nullptr) continue;
    // The copy reads a source that let its CPU data go back from the GPU, so the loaded mesh's
    // buffer keeps its release setting instead of holding its CPU copy for the rest of the run.
    std::unique_ptr<iVertexBuffer> pCopy(pSource->CreateCopy(eVertexBufferType_Array, eVertexBufferUsage_Static,
                                                             false, -1, pEntity->GetIndexStart(),
                                                             pEntity->GetIndexCount()));
    if (pCopy == nullptr) continue;
    lVertexTotal += pCopy->GetVertexNum();
    lIndexTotal += pCopy->GetIndexNum();
    vPieces.push_back({pEntity, std::move(pCopy)});
  }
  // A run of nothing but colliders makes no mesh and takes no number.
  if (lVertexTotal == 0 || lIndexTotal == 0) return;

  cGraphics* pGraphics = GetGraphics();
  iLowLevelGraphics* pLowLevel = pGraphics ? pGraphics->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr) return;
  const tString sName = "CombinedObjects" + std::to_string(mlCombinedMeshCounter++);
  // The buffer is a plain pointer until the sub-mesh takes it further down. A return added in
  // between would have to release it.
  iVertexBuffer* pBuffer = pLowLevel->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                         eVertexBufferUsage_Static, true, lVertexTotal, lIndexTotal);
  if (pBuffer == nullptr) return;
  for (const cCombinedElement& element : kCombinedElements) {
    pBuffer->CreateElementArray(element.mType, eVertexBufferElementFormat_Float, element.mlComponents);
    pBuffer->ResizeArray(element.mType, lVertexTotal * element.mlComponents);
  }
  pBuffer->ResizeIndices(lIndexTotal);

  int lVertexOffset = 0, lIndexOffset = 0;
  for (cPiece& piece : vPieces) {
    iVertexBuffer* pCopy = piece.mpCopy.get();
    // The vertices are moved to their final place, so the combined entity needs no matrix. A null
    // matrix leaves the piece as it is.
    if (cMatrixf* pMatrix = piece.mpEntity->GetModelMatrix(nullptr)) pCopy->Transform(*pMatrix);
    const cColor& mul = piece.mpEntity->GetDiffuseColorMul();
    // The colour multiplier is baked into the vertex colours, so objects that differ in it can
    // still share a run. A red of 0.5 with a multiplier of 0.8 is stored as 0.4, and a source
    // without colours stores 0.8.
    const float vMul[4] = {mul.r, mul.g, mul.b, mul.a};
    const int lVertices = pCopy->GetVertexNum();
    for (const cCombinedElement& element : kCombinedElements) {
      // Arrays the source lacks, or components it has fewer of, take the element's defaults.
      const float* pSource = pCopy->GetFloatArray(element.mType);
      const int lSourceNum = pSource ? pCopy->GetElementNum(element.mType) : 0;
      // Vertices are counted over the whole buffer, so the start of a piece depends on the
      // element: after 10 vertices it is float 40 for positions and float 30 for normals.
      float* pDest = pBuffer->GetFloatArray(element.mType) + lVertexOffset * element.mlComponents;
      for (int v = 0; v < lVertices; ++v) {
        for (int c = 0; c < element.mlComponents; ++c) {
          float fValue = c < lSourceNum ? pSource[v * lSourceNum + c] : element.mvDefaults[c];
          if (element.mType == eVertexBufferElement_Color0) fValue *= vMul[c];
          pDest[v * element.mlComponents + c] = fValue;
        }
      }
    }
    const uint32_t* pIndices = pCopy->GetIndices();
    uint32_t* pDest = pBuffer->GetIndices();
    // Here too the indices are shifted by the vertices of the pieces before, as they would
    // otherwise point into the first piece.
    for (int i = 0; i < pCopy->GetIndexNum(); ++i)
      pDest[lIndexOffset + i] = pIndices[i] + static_cast<uint32_t>(lVertexOffset);
    lVertexOffset += lVertices;
    lIndexOffset += pCopy->GetIndexNum();
  }
  pBuffer->Compile(0, false, true);

  // CombineObjectList has made sure that the run agrees in material, shadow casting, occlusion,
  // decal order and illumination colour, so the first object can stand for the others in these.
  cSubMeshEntity* pModel = avCandidates[alFirst];
  cResources* pResources = GetResources();
  auto* pMesh = new cMesh(sName, u"", pResources->GetMaterialManager(), pResources->GetAnimationManager());
  pMesh->SetBuiltInCode(true);
  pMesh->IncUserCount();
  cSubMesh* pSubMesh = pMesh->CreateSubMesh("SubMesh");
  // Index 0 and a count of -1 make the sub-mesh draw the whole buffer. MergeStaticVertexBuffers
  // may later point it at a range of a larger one.
  pSubMesh->SetVertexBuffer(pBuffer, 0, -1);
  pSubMesh->SetBoundingBox(pBuffer->GetAABBMin(), pBuffer->GetAABBMax());
  if (cMaterial* pMaterial = pModel->GetMaterial()) {
    // The new sub-mesh outlives the temporary entity the material comes from, so it needs a use of
    // its own.
    pMaterial->IncUserCount();
    pSubMesh->SetMaterial(pMaterial);
  }
  // The name is copied apart from the material because the two can differ: in a fast load a plane
  // has the override material and the name from the map.
  pSubMesh->SetMaterialName(pModel->GetSubMesh()->GetMaterialName());
  pSubMesh->Compile();

  cMeshEntity* pEntity = mpWorld->CreateMeshEntity(sName, pMesh, true);
  // The mesh has no other holder yet, so it is deleted here. Neither the list nor the counter has
  // been touched.
  if (pEntity == nullptr) {
    delete pMesh;
    return;
  }
  pEntity->SetRenderFlagBit(eRenderableFlag_ShadowCaster, CastsShadows(pModel));
  // Swaying geometry that force fields push about hides nothing reliably.
  const cMaterial* pModelMaterial = pModel->GetMaterial();
  const bool bSwaysInForceFields =
      pModelMaterial && pModelMaterial->mbUseObjectVariantFlags && pModelMaterial->mbAffectedByForceFields;
  pEntity->SetIsOccluder(pModel->IsOccluder() && !bSwaysInForceFields);
  pEntity->SetCulledByDistance(pModel->IsCulledByDistance());
  pEntity->SetCulledByFog(pModel->IsCulledByFog());
  pEntity->SetIlluminationColor(pModel->GetIlluminationColor());
  pEntity->GetSubMeshEntity(0)->mlDecalOrder = pModel->mlDecalOrder;
  // The list is what LoadStaticGeometry passes on to MergeStaticVertexBuffers.
  mvCombinedMeshes.push_back(pEntity);
  ++mlMeshesCreated;
}

// Moves the geometry of many sub-meshes into a few large shared buffers. It collects the
// sub-meshes, sorts them by material, hands their buffers and index ranges over as pieces and
// writes the new ranges back. The objects stay separate.
void iVykeMapLoader::MergeStaticVertexBuffers(const std::vector<cMeshEntity*>& avMeshEntities) {
  std::vector<cSubMesh*> vSubMeshes;
  std::unordered_set<cSubMesh*> setSeen;
  setSeen.reserve(avMeshEntities.size());
  for (cMeshEntity* pEntity : avMeshEntities) {
    cMesh* pMesh = pEntity->GetMesh();
    if (pMesh == nullptr) continue;
    bool bVisible = false;
    // One visible sub-mesh entity is enough. An entity with none keeps its own buffer.
    for (int i = 0; i < pEntity->GetSubMeshEntityNum() && !bVisible; ++i)
      bVisible = pEntity->GetSubMeshEntity(i)->GetVisibleVar();
    if (!bVisible) continue;
    for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
      cSubMesh* pSubMesh = pMesh->GetSubMesh(i);
      // A mesh shared by two entities would otherwise be listed twice, and its geometry would take
      // up room twice in the merged buffer.
      if (pSubMesh->GetVertexBuffer() && setSeen.insert(pSubMesh).second) vSubMeshes.push_back(pSubMesh);
    }
  }
  cGraphics* pGraphics = GetGraphics();
  cMeshCreator* pCreator = pGraphics ? pGraphics->GetMeshCreator() : nullptr;
  if (vSubMeshes.empty() || pCreator == nullptr) return;
  // Materials have no sort key of their own: pieces of one material sit next to each other by
  // its address, pieces without one first.
  std::stable_sort(vSubMeshes.begin(), vSubMeshes.end(), [](cSubMesh* apA, cSubMesh* apB) {
    const cMaterial* pA = apA->GetMaterial();
    const cMaterial* pB = apB->GetMaterial();
    if ((pA == nullptr) != (pB == nullptr)) return pA == nullptr;
    // std::less gives a dependable order even for pointers into unrelated objects, which the plain
    // < operator does not promise.
    return std::less<const cMaterial*>()(pA, pB);
  });
  tVertexBufferPieceVec vPieces;
  vPieces.reserve(vSubMeshes.size());
  // Piece i belongs to sub-mesh i. The merge replaces the buffer and the range in the pieces, and
  // the loop at the end matches them by index alone, so neither list may be reordered in between.
  for (cSubMesh* pSubMesh : vSubMeshes)
    vPieces.push_back({pSubMesh->GetVertexBuffer(), pSubMesh->GetFirstIndex(), pSubMesh->GetIndexNum()});
  // A failed merge has logged why and changed nothing: every mesh keeps its own buffer.
  if (!pCreator->MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static,
                                    kMaxMergedIndices, -1, true, kMaxMergedBytes))
    return;
  // This runs just after a successful merge, when the pieces name the shared buffers and the place
  // of each sub-mesh's indices in them.
  for (size_t i = 0; i < vSubMeshes.size(); ++i)
    vSubMeshes[i]->SetVertexBuffer(vPieces[i].mpVtxBuffer, vPieces[i].mlIndexStart, vPieces[i].mlIndexCount);
}

}  // namespace vyke
