/*
 * Gives an editor object its mesh in the engine's world and handles that mesh's materials,
 * visibility, drawing, picking and bone pose. An entity is either made by Create or handed in
 * through AdoptEntity; both ways lead through SetUpMesh, which ties its sub-mesh entities to the
 * editor object. SetMesh destroys the entity and makes another, so pointers to it must not be kept
 * across that call. Materials exist on two levels: defaults are put on the entity's parts, while a
 * chosen file is put on the mesh itself. The free functions at the end turn poses into text,
 * compare them and merge them.
 */
#include "editor/world/EdEngineMesh.h"

#include <algorithm>
#include <cmath>

#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Camera.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Quaternion.h"
#include "engine/system/String.h"

namespace vyke {

// The engine world is reached through the parent, so the parent must still be alive and in its
// world at this point for the entity to be destroyed.
iEngineMesh::~iEngineMesh() {
  if (mpEntity && GetEngineWorld()) GetEngineWorld()->DestroyMeshEntity(mpEntity);
}

namespace {

cMesh* LoadMeshFile(const tString& asFile) {
  cMesh* pMesh = nullptr;
  cEdLoader::LoadMesh(asFile, &pMesh);
  return pMesh;
}

}  // namespace

// The file is loaded before the base is constructed. The local pointer starts as null, so a load
// that sets nothing gives a null mesh, which Create later refuses.
cEngineLoadedMesh::cEngineLoadedMesh(iEdScnObject* apParent, const tString& asMeshFile)
    : iEngineMesh(apParent, LoadMeshFile(asMeshFile)), msMeshFile(asMeshFile) {}

// Runs before the base destructor, so HasEntity still tells whether an entity was made. If one
// was, nothing is released here and the base destructor deals with the entity.
cEngineLoadedMesh::~cEngineLoadedMesh() {
  // A mesh no entity was made of still holds the manager's user.
  if (HasEntity() || GetMesh() == nullptr) return;
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  if (pEngine && pEngine->GetResources()) pEngine->GetResources()->GetMeshManager()->Destroy(GetMesh());
}

bool cEngineLoadedMesh::Create(const tString& asName) {
  if (!iEngineMesh::Create(asName)) return false;
  // Needs the entity's sub-mesh entities, hence only after the base Create has succeeded.
  UseDefaultMaterialWhereMissing();
  return true;
}

cWorld* iEngineMesh::GetEngineWorld() const {
  iEdScnWorld* pWorld = GetParent() ? GetParent()->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

// Returns false without a mesh or an engine world. If the world makes no entity, SetUpMesh logs
// the error and the result is false as well.
bool iEngineMesh::Create(const tString& asName) {
  cWorld* pWorld = GetEngineWorld();
  if (mpMesh == nullptr || pWorld == nullptr) return false;
  mpEntity = pWorld->CreateMeshEntity(asName, mpMesh, false);
  SetUpMesh();
  return HasEntity();
}

// Takes over an entity made elsewhere: from here on the destructor and SetMesh destroy it like one
// made by Create. A null entity is stored without any set-up or error.
void iEngineMesh::AdoptEntity(cMeshEntity* apEntity, cMesh* apMesh) {
  mpEntity = apEntity;
  mpMesh = apMesh;
  if (mpEntity) SetUpMesh();
}

void iEngineMesh::SetUpMesh() {
  if (mpEntity == nullptr) {
    Error("Engine entity had a NULL MeshEntity during SetUpMesh\n");
    return;
  }
  // Picks through the engine's containers find the editor object this way.
  for (int i = 0; i < mpEntity->GetSubMeshEntityNum(); ++i) mpEntity->GetSubMeshEntity(i)->SetUserObject(GetParent());
  // Stopping updates the world transform, which sets the bounding volume too.
  mpEntity->Stop();
  mpEntity->SetForceAnimationUpdate(true);
}

bool iEngineMesh::SetMesh(cMesh* apMesh) {
  // Copied before the entity is destroyed, because the new entity takes over the name. Without an
  // entity the new one gets an empty name.
  tString sName = mpEntity ? mpEntity->GetName() : tString();
  // The only custom materials these entities carry are the default ones, one user each, which
  // the sub-mesh entities give back as they go; clearing them first would keep those users.
  if (mpEntity && GetEngineWorld()) GetEngineWorld()->DestroyMeshEntity(mpEntity);
  // Both pointers are cleared before Create, which can return early and would otherwise leave them
  // pointing at destroyed things. A null mesh therefore leaves the object without an entity, and
  // the result is false.
  mpEntity = nullptr;
  mpDefaultMaterial = nullptr;
  mpMesh = apMesh;
  return Create(sName);
}

namespace {

// Gives back one user of the material, not the material as such; it is for the user a load added
// that no sub-mesh took.
void ReleaseMaterial(cMaterial* apMaterial) {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  if (pEngine && pEngine->GetResources()) pEngine->GetResources()->GetMaterialManager()->Destroy(apMaterial);
}

}  // namespace

// Fills only the parts that have no material at all, so calling it again leaves parts that already
// have one as they are.
void iEngineMesh::UseDefaultMaterialWhereMissing() {
  if (mpEntity == nullptr) return;
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cMaterialManager* pManager = pEngine && pEngine->GetResources() ? pEngine->GetResources()->GetMaterialManager() : nullptr;
  if (pManager == nullptr) return;
  for (int i = 0; i < mpEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = mpEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    if (pSub == nullptr || pSub->GetMaterial() != nullptr) continue;
    // One user per sub-mesh entity, which gives it back when it goes.
    cMaterial* pDefault = pManager->CreateMaterial(kDefaultMaterialFile);
    // The same file would fail for the remaining parts as well, so the loop ends here.
    if (pDefault == nullptr) return;
    pSub->SetCustomMaterial(pDefault);
    // Remembered so that DropDefaultMaterials can tell the defaults from other custom materials.
    // One pointer is enough as long as the manager returns the same material for each request of
    // this file.
    mpDefaultMaterial = pDefault;
  }
}

// Clears only the parts whose custom material is the remembered default; any other custom material
// stays.
void iEngineMesh::DropDefaultMaterials() {
  if (mpDefaultMaterial == nullptr || mpEntity == nullptr) return;
  for (int i = 0; i < mpEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = mpEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    if (pSub && pSub->GetCustomMaterial() == mpDefaultMaterial) pSub->SetCustomMaterial(nullptr);
  }
  mpDefaultMaterial = nullptr;
}

// False means only that the file did not load, in which case the current materials are untouched.
// The new material goes onto the mesh's sub-meshes and not onto this entity, so it affects
// whatever else uses the same mesh.
bool iEngineMesh::SetMaterialFile(const tString& asFile) {
  cMaterial* pMaterial = nullptr;
  if (!cEdLoader::LoadMaterial(asFile, &pMaterial) || pMaterial == nullptr) return false;
  // The mesh's own material from now on.
  DropDefaultMaterials();
  // There is nothing to put the material on, so the load's user is given back at once. The result
  // is still true, as the file itself was good.
  if (mpEntity == nullptr || mpEntity->GetMesh() == nullptr) {
    ReleaseMaterial(pMaterial);
    return true;
  }
  // Every sub-mesh holds one user of its material; the load gave the first.
  bool bLoadedUserTaken = false;
  cMesh* pMesh = mpEntity->GetMesh();
  for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSub = pMesh->GetSubMesh(static_cast<unsigned int>(i));
    if (pSub->GetMaterial() == pMaterial) continue;
    // With three sub-meshes that all lack the material, the first takes the user from the load and
    // the other two add one each, three in all. A sub-mesh that already has the material keeps the
    // user it holds and is skipped.
    if (bLoadedUserTaken) pMaterial->IncUserCount();
    bLoadedUserTaken = true;
    pSub->SetMaterial(pMaterial);
  }
  // Every sub-mesh had the material already, or there are none, so the user added by the load
  // belongs to nobody.
  if (!bLoadedUserTaken) ReleaseMaterial(pMaterial);
  return true;
}

// Answers for the whole mesh with the first sub-mesh's own material; a default set on the entity's
// parts does not show up here.
cMaterial* iEngineMesh::GetMaterial() const {
  if (mpMesh == nullptr || mpMesh->GetSubMeshNum() == 0) return nullptr;
  return mpMesh->GetSubMesh(0)->GetMaterial();
}

void iEngineMesh::SetWorldMatrix(const cMatrixf& amtxX) {
  if (mpEntity) mpEntity->SetMatrix(amtxX);
}

// An object without a type counts as visible. Being clipped hides the mesh whatever the type says,
// so this has to run again after either of the two changes.
void iEngineMesh::UpdateVisibility() {
  if (mpEntity == nullptr) return;
  iEdScnObjType* pType = GetParent()->GetScnType();
  mpEntity->SetVisible((pType == nullptr || pType->IsVisible()) && !GetParent()->IsClipped());
}

// A disabled type does not hide the mesh but lowers its coverage, to the world's value or, without
// a world, to kDisabledCoverage. An object without a type counts as enabled.
void iEngineMesh::UpdateEnabledState() {
  if (mpEntity == nullptr) return;
  iEdScnObjType* pType = GetParent()->GetScnType();
  iEdScnWorld* pWorld = GetParent()->GetScnWorld();
  const float fDisabled = pWorld ? pWorld->GetDisabledMeshCoverage() : kDisabledCoverage;
  mpEntity->SetCoverageAmount(pType == nullptr || pType->IsEnabled() ? 1.0f : fDisabled);
}

void iEngineMesh::SetCulledByDistance(bool abX) {
  iEngineObject::SetCulledByDistance(abX);
  if (mpEntity) mpEntity->SetCulledByDistance(abX);
}

void iEngineMesh::SetCulledByFog(bool abX) {
  iEngineObject::SetCulledByFog(abX);
  if (mpEntity) mpEntity->SetCulledByFog(abX);
}

void iEngineMesh::QueueEdges(const cEdViewportDrawData* apData, const cColor& aColor) {
  if (apData == nullptr || apData->mpViewport == nullptr || mpEntity == nullptr) return;
  for (int i = 0; i < mpEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = mpEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    if (pSub == nullptr || pSub->GetVertexBuffer() == nullptr) continue;
    const cMatrixf* pModel = pSub->GetModelMatrix(nullptr);
    // The vertex buffer is drawn as lines, each part under its own model matrix. A part without a
    // matrix is taken to be in world space already, hence the identity.
    apData->mpViewport->AddDrawCall(nullptr, pSub->GetVertexBuffer(), pModel ? *pModel : cMatrixf_Identity, aColor,
                                    0, -1, 0, eVertexBufferDrawType_Line);
  }
}

void iEngineMesh::DrawHighlighted(const cEdViewportDrawData* apData) { QueueEdges(apData, cColor(0, 1, 0, 1)); }

void iEngineMesh::DrawSelected(const cEdViewportDrawData* apData) { QueueEdges(apData, cColor(1, 1, 1, 1)); }

void iEngineMesh::DrawOutline(const cEdViewportDrawData* apData, cRendererCallbackFunctions* apFunctions,
                              bool abSelected, const cColor& aColor) {
  if (!abSelected || apData == nullptr || apData->mpViewport == nullptr || apFunctions == nullptr || !mpEntity)
    return;
  apFunctions->SetDepthTest(true);
  apFunctions->SetDepthWrite(true);
  apData->mpViewport->DrawMeshEntityFlat(mpEntity, aColor, apFunctions);
  // Clears the model matrix, so that whatever is drawn next does not inherit one from this mesh.
  apFunctions->SetMatrix(nullptr);
}

// Draws all parts with the caller's program and no textures. The state common to the parts is set
// once before the loop; only the matrix and the vertex buffer change per part.
void iEngineMesh::DrawGeometry(const cEdViewportDrawData* apData, iGpuProgram* apProgram) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  if (pFunctions == nullptr || !mpEntity) return;
  pFunctions->SetBlendMode(eMaterialBlendMode_Alpha);
  pFunctions->SetDepthTest(true);
  pFunctions->SetDepthWrite(true);
  pFunctions->SetProgram(apProgram);
  pFunctions->SetTextureRange(nullptr, 0);
  for (int i = 0; i < mpEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = mpEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    if (pSub == nullptr || pSub->GetVertexBuffer() == nullptr) continue;
    pFunctions->SetMatrix(pSub->GetModelMatrix(nullptr));
    pFunctions->SetVertexBuffer(pSub->GetVertexBuffer());
    pFunctions->DrawCurrent();
  }
  // Matrix, blending and depth test are reset for the next draw, but the program stays set and
  // depth writing stays on, so a caller that needs otherwise must set them itself.
  pFunctions->SetMatrix(nullptr);
  pFunctions->SetBlendMode(eMaterialBlendMode_None);
  pFunctions->SetDepthTest(false);
}

void iEngineMesh::SetCastShadows(bool abX) {
  if (mpEntity) mpEntity->SetRenderFlagBit(eRenderableFlag_ShadowCaster, abX);
}

void iEngineMesh::SetDiffuseColorMul(const cColor& aX) {
  if (mpEntity) mpEntity->SetDiffuseColorMul(aX);
}

uint32_t iEngineMesh::GetSkeletonHash() const {
  return mpEntity && mpEntity->GetMesh() ? mpEntity->GetMesh()->GetSkeletonHash() : 0;
}

// Colour and brightness are stored apart and only their product reaches the entity, so either can
// change without losing the other. A red of 0.5 at brightness 2 is passed on as 1.
void iEngineMesh::SetIlluminationColor(const cColor& aX) {
  if (aX == mIlluminationColor) return;
  mIlluminationColor = aX;
  if (mpEntity) mpEntity->SetIlluminationColor(mIlluminationColor * mfIlluminationBrightness);
}

void iEngineMesh::SetIlluminationBrightness(float afX) {
  if (afX == mfIlluminationBrightness) return;
  mfIlluminationBrightness = afX;
  if (mpEntity) mpEntity->SetIlluminationColor(mIlluminationColor * mfIlluminationBrightness);
}

// The box of the entity first, then its triangles, one-sided, nearest hit on the mouse ray.
cBoundingVolume* iEngineMesh::GetPickingVolume(cEdViewport* apViewport) {
  (void)apViewport;
  return mpEntity ? mpEntity->GetBoundingVolume() : nullptr;
}

bool iEngineMesh::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                                    float* apDistance) {
  if (mpEntity == nullptr || apViewport == nullptr) return false;
  // The box first; a miss of every triangle then leaves its point and distance in the outputs.
  if (!iEngineObject::CheckRayIntersect(apViewport, apPos, apTriangle, apDistance)) return false;
  if (mpEntity->GetSubMeshEntityNum() == 0) return false;
  const cVector3f& vStart = apViewport->GetMouseRayStart();
  const cVector3f& vEnd = apViewport->GetMouseRayEnd();

  // Hits are compared by their fraction along the ray, not by length, so this start value lies far
  // beyond the ray's end at 1.
  float fBest = 1000;
  cSubMeshEntity* pBest = nullptr;
  int lBestTri = -1;
  cVector3f vBestPos;
  for (int i = 0; i < mpEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = mpEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    iVertexBuffer* pVB = pSub->GetVertexBuffer();
    cMatrixf* pModel = pSub->GetModelMatrix(nullptr);
    if (pVB == nullptr) continue;
    cMatrixf mtxModel = pModel ? *pModel : cMatrixf_Identity;
    // The ray is brought into the part's space once, instead of every vertex into the world.
    cMatrixf mtxInv = cMath::MatrixInverse(mtxModel);
    cVector3f vLocalStart = cMath::MatrixMul(mtxInv, vStart);
    cVector3f vLocalEnd = cMath::MatrixMul(mtxInv, vEnd);
    float fT = 0;
    int lTri = -1;
    cVector3f vLocalPos;
    if (!cMath::CheckLineVertexBufferIntersection(vLocalStart, vLocalEnd, cMatrixf_Identity, pVB, &vLocalPos, &fT,
                                                  &lTri, true, 0, pVB->GetIndexNum())) {
      continue;
    }
    if (fT < fBest) {
      fBest = fT;
      pBest = pSub;
      lBestTri = lTri;
      // The fraction found in local space holds in world space too, because an affine matrix keeps
      // ratios along a line; that also makes hits on different parts comparable. A ray from (0, 0,
      // 0) to (0, 0, 100) with a fraction of 0.25 hits at (0, 0, 25), and apDistance receives
      // 0.25.
      vBestPos = vStart + (vEnd - vStart) * fT;
    }
  }
  if (pBest == nullptr) return false;
  if (apPos) *apPos = vBestPos;
  if (apTriangle) {
    apTriangle->clear();
    iVertexBuffer* pVB = pBest->GetSubMesh() ? pBest->GetSubMesh()->GetVertexBuffer() : pBest->GetVertexBuffer();
    const uint32_t* pIndices = pVB->GetIndices();
    const float* pPositions = pVB->GetFloatArray(eVertexBufferElement_Position);
    int lStride = pVB->GetElementNum(eVertexBufferElement_Position);
    cMatrixf* pModel = pBest->GetModelMatrix(nullptr);
    cMatrixf mtxModel = pModel ? *pModel : cMatrixf_Identity;
    for (int c = 0; c < 3; ++c) {
      // lBestTri is the place of the triangle's first index, not the triangle's number: 6 stands
      // for indices 6, 7 and 8. The stride counts floats, so vertex 5 at a stride of 4 starts at
      // float 20.
      const float* p = &pPositions[pIndices[lBestTri + c] * static_cast<uint32_t>(lStride)];
      apTriangle->push_back(cMath::MatrixMul(mtxModel, cVector3f(p[0], p[1], p[2])));
    }
  }
  if (apDistance) *apDistance = fBest;
  return true;
}

// One local matrix per bone, in bone state order, which is the order and count SetPose expects
// back. Empty without an entity.
std::vector<cMatrixf> iEngineMesh::GetPose() const {
  std::vector<cMatrixf> v;
  if (mpEntity == nullptr) return v;
  for (int i = 0; i < mpEntity->GetBoneStateNum(); ++i) v.push_back(mpEntity->GetBoneState(i)->GetLocalMatrix());
  return v;
}

namespace {
// Measures a matrix's scale by its three rows, leaving out the translation column. A rotation
// scaled evenly by 2 has three rows of length 2 and so gives 2.
float SmallestRowLength(const cMatrixf& m) {
  float f = 1e30f;
  for (int r = 0; r < 3; ++r) {
    f = std::min(f, std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]));
  }
  return f;
}
}  // namespace

// A pose whose size does not match the bone count is ignored as a whole, and mbPoseDiffers then
// keeps its earlier value. Otherwise that flag is worked out anew: true as soon as one bone, after
// its rescaling, is off the skeleton's own transform by more than the tolerance.
void iEngineMesh::SetPose(const std::vector<cMatrixf>& avPose) {
  if (mpEntity == nullptr) return;
  int lNum = mpEntity->GetBoneStateNum();
  if (lNum == 0 || static_cast<int>(avPose.size()) != lNum) return;
  cSkeleton* pSkeleton = mpMesh ? mpMesh->GetSkeleton() : nullptr;
  mbPoseDiffers = false;
  for (int i = 0; i < lNum; ++i) {
    cBoneState* pState = mpEntity->GetBoneState(i);
    cMatrixf mtx = avPose[static_cast<size_t>(i)];
    float t = SmallestRowLength(pState->GetLocalMatrix());
    float s = SmallestRowLength(mtx);
    // The bone keeps its current scale. The scale goes on the right, so the bone's offset from its
    // parent stays where the pose puts it.
    if (s != t && s > 0) mtx = cMath::MatrixMul(mtx, cMath::MatrixScale(cVector3f(t / s)));
    if (!mbPoseDiffers && pSkeleton && i < pSkeleton->GetBoneNum()) {
      mbPoseDiffers = !cMath::MatrixIsEqual(mtx, pSkeleton->GetBoneByIndex(i)->GetLocalTransform(), 1e-4f);
    }
    pState->SetMatrix(mtx, false);
  }
  // Done once after the loop, when every bone has its new matrix.
  mpEntity->InvalidateBoneMatrices();
}

// Writes seven numbers per bone, the rotation as w, x, y, z and then the offset, so two bones give
// fourteen. Scale is not written, which fits SetPose keeping the scale a bone already has. An
// empty pose gives an empty string.
tString PoseToString(const std::vector<cMatrixf>& avPose) {
  tString s;
  for (const cMatrixf& m : avPose) {
    cQuaternion q;
    q.FromRotationMatrix(m);
    q.Normalize();
    const float v[7] = {q.w, q.v.x, q.v.y, q.v.z, m.m[0][3], m.m[1][3], m.m[2][3]};
    // Adding zero turns a negative zero into the zero it stands for.
    for (float f : v) s += cString::ToString(f + 0.0f, -1, true) + " ";
  }
  if (!s.empty()) s.erase(s.size() - 1);
  return s;
}

// Compares exactly, with no tolerance, so the smallest difference in one element counts as a
// change. Poses of different length are never the same.
bool SamePose(const std::vector<cMatrixf>& avA, const std::vector<cMatrixf>& avB) {
  if (avA.size() != avB.size()) return false;
  for (size_t i = 0; i < avA.size(); ++i) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        if (avA[i].m[r][c] != avB[i].m[r][c]) return false;
      }
    }
  }
  return true;
}

// A three-way merge in which the pose is one indivisible value. If theirs equals the base in both
// hash and matrices, mine stays and the result is false; otherwise their whole pose replaces mine,
// even where mine was changed too.
bool MergePose(uint32_t& alMyHash, std::vector<cMatrixf>& avMine, uint32_t alTheirHash,
               const std::vector<cMatrixf>& avTheirs, uint32_t alBaseHash, const std::vector<cMatrixf>& avBase) {
  if (alTheirHash == alBaseHash && SamePose(avTheirs, avBase)) return false;
  // The hash is taken over only when they changed it. With base 5 and theirs 9 mine becomes 9;
  // with theirs still 5 mine keeps its own value, although the pose below is replaced.
  if (alTheirHash != alBaseHash) alMyHash = alTheirHash;
  avMine = avTheirs;
  return true;
}

}  // namespace vyke
