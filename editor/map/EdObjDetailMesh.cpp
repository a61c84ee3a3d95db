/*
 * Keeps each placed copy of a detail mesh in step with the record the engine draws it from.
 * Moving, turning, scaling or colouring a copy changes the object's own record, which
 * UpdateInstanceData then writes over the engine's. Changing the mesh also moves the object
 * between the instance lists of the two meshes and makes UpdateInstance take the engine's record
 * out and add a new one. The wrapper finds its record by a cell and an instance index, both -1
 * while it has none. Picking and outlines work from the mesh's own buffers and the object's world
 * matrix, not from that record.
 */
#include "editor/map/EdObjDetailMesh.h"

#include "editor/map/EdEditPaneDetailMeshEntity.h"

#include <cmath>

#include "editor/framework/EdDrawable.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/EdEditPaneDetailMeshEntity.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Null when the object's world is not a map, or when it has none; the callers test for it.
cVykeMap* MapOf(const iEdScnObject* apObject) { return dynamic_cast<cVykeMap*>(apObject->GetWorld()); }

// Truncated, as the engine's records are; the small allowance lets a byte read back from the six
// decimals the map files keep come back as itself (25 / 255 is written 0.098039, 24.99995 bytes).
uint8_t ColorByte(float afX) {
  const float fByte = afX * 255.0f + 1e-3f;
  // Written as a negated comparison so that NaN gives 0 as well; it must not reach the cast, which
  // is undefined for it.
  if (!(fByte > 0)) return 0;
  // The upper limit also has to come before the cast, as a float of 256 or more does not fit a
  // byte. 1.0 becomes 255.001 and gives 255; 0.5 becomes 127.501 and is cut to 127.
  return fByte >= 255.0f ? 255 : static_cast<uint8_t>(fByte);
}

}  // namespace

// ---- Type and data ----

cTypeDetailMeshEntity::cTypeDetailMeshEntity() : iEdScnObjType(u"Detail Mesh Entity", "Instance") {
  AddColorProperty(kPropColor, "Color", cColor(1, 1, 1, 1), 1, true);
  AddStringProperty(kPropMesh, "Mesh", "", 0, true);
  // Matches SetScale, which takes the x component for all three axes.
  SetScaleManipulatorMode(eScaleMode_UniformOnly);
  // The names are made from the mesh file and the copy's number in its list.
  SetCanRename(false);
}

iEdObjectData* cTypeDetailMeshEntity::CreateTypeSpecificData() { return new cEdObjDetailMeshEntityData(this); }

// Empties the engine's container in one go, then has each wrapper add its record again and so
// learn its new indices. Objects without a wrapper are passed over; they get their record when
// Create runs.
void cTypeDetailMeshEntity::RebuildAllInstances() {
  cEdObjectTypeEntry* pEntry = GetMainEntry();
  cEdObjectContainer* pContainer = pEntry ? pEntry->GetContainer() : nullptr;
  iEdWorld* pWorld = pContainer ? pContainer->GetWorld() : nullptr;
  cWorld* pEngineWorld = pWorld ? pWorld->GetEngineWorld() : nullptr;
  if (cDetailMeshContainer* pMeshes = pEngineWorld ? pEngineWorld->GetDetailMeshes() : nullptr) pMeshes->ClearInstances();
  cEdObjectIterator it;
  GetObjectIterator(it);
  while (it.HasNext()) {
    auto* pObject = dynamic_cast<cEdObjDetailMeshEntity*>(it.Next());
    auto* pEngine = pObject ? dynamic_cast<cEdEngDetailMeshEntity*>(pObject->GetEngineObject()) : nullptr;
    // True, because the old records went with ClearInstances: removing by the old indices now
    // could hit a record that was just added.
    if (pEngine) pEngine->UpdateInstance(true);
  }
}

iEdObject* cEdObjDetailMeshEntityData::CreateTypeSpecificObject() { return new cEdObjDetailMeshEntity(this); }

// ---- The live object ----

cEdObjDetailMeshEntity::cEdObjDetailMeshEntity(iEdObjectData* apData) : iEdScnObject(apData) {}

cEdObjDetailMeshEntity::~cEdObjDetailMeshEntity() {
  cEdObjectContainer* pContainer = GetContainer();
  cVykeMap* pMap = MapOf(this);
  if (mpDetailMesh && pContainer && pContainer->IsDestroying() && pMap && pContainer == pMap->GetMainObjectContainer()) {
    // The map's objects all go: the lists are let go of at once rather than object by object.
    mpDetailMesh->ClearInstanceLists();
  } else if (mpDetailMesh) {
    // The mesh keeps a list per section, so the object has to be taken out of the list of the
    // section it is in.
    if (cEdDetailMeshInstanceList* pList = mpDetailMesh->GetInstanceList(GetSection())) pList->RemoveObject(this);
  }
  // Must be null before UpdateInstance runs, which would otherwise add the record straight back
  // after removing it.
  mpDetailMesh = nullptr;
  // This also leaves the wrapper's indices at -1, so its destructor does not remove a record a
  // second time.
  if (auto* pEngine = dynamic_cast<cEdEngDetailMeshEntity*>(GetEngineObject())) pEngine->UpdateInstance(false);
}

iEdEditPane* cEdObjDetailMeshEntity::CreateEditPane() {
  iEdWorld* pWorld = GetWorld();
  return new cEdEditPaneDetailMeshEntity(pWorld ? pWorld->GetEditor() : nullptr, this, nullptr);
}

iEngineObject* cEdObjDetailMeshEntity::BuildEngineObject() { return new cEdEngDetailMeshEntity(this); }

bool cEdObjDetailMeshEntity::SetPropertyColor(int alId, const cColor& aValue) {
  if (alId != cTypeDetailMeshEntity::kPropColor) return false;
  SetColor(aValue);
  return true;
}

bool cEdObjDetailMeshEntity::GetPropertyColor(int alId, cColor& aValue) {
  if (alId != cTypeDetailMeshEntity::kPropColor) return false;
  aValue = GetColor();
  return true;
}

bool cEdObjDetailMeshEntity::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cTypeDetailMeshEntity::kPropMesh) return iEdScnObject::SetPropertyString(alId, asValue);
  cVykeMap* pMap = MapOf(this);
  // The file name is resolved through the map. In a world that is no map the object ends up
  // without a mesh, having left the list of the old one.
  SetDetailMesh(pMap ? pMap->GetOrCreateDetailMesh(cString::To16Char(asValue)) : nullptr, true);
  return true;
}

bool cEdObjDetailMeshEntity::GetPropertyString(int alId, tString& asValue) {
  if (alId != cTypeDetailMeshEntity::kPropMesh) return iEdScnObject::GetPropertyString(alId, asValue);
  asValue = mpDetailMesh ? mpDetailMesh->GetFileName() : tString();
  return true;
}

void cEdObjDetailMeshEntity::SetTranslation(const cVector3f& avX) {
  iEdScnObject::SetTranslation(avX);
  // Read back from the base class, so the record holds what the object really kept rather than the
  // argument.
  mInstance.mvPosition = GetTranslation();
  UpdateInstanceData();
}

void cEdObjDetailMeshEntity::SetRotation(const cVector3f& avX) {
  iEdScnObject::SetRotation(avX);
  // The object keeps Euler angles while the record's rotation is set from a quaternion, so the
  // angles go through a matrix built in XYZ order. Another order would make the engine's copy turn
  // differently from the angles shown for the object.
  const cMatrixf mtxRotation = cMath::MatrixRotate(GetRotation(), eEulerRotationOrder_XYZ);
  mInstance.mRotation.FromQuaternion(cQuaternion(mtxRotation), false);
  UpdateInstanceData();
}

void cEdObjDetailMeshEntity::SetScale(const cVector3f& avX) {
  const float fScale = avX.x;
  iEdScnObject::SetScale(cVector3f(fScale, fScale, fScale));
  // The record's radius is the mesh's own times the scale: a mesh of radius 2 at scale 1.5 gives
  // 3. Without a mesh the radius stays as it was, and SetDetailMesh works it out once there is
  // one.
  if (mpDetailMesh) mInstance.mfRadius = mpDetailMesh->GetRadius() * fScale;
  UpdateInstanceData();
}

void cEdObjDetailMeshEntity::SetColor(const cColor& aColor) {
  const cColor current = GetColor();
  // Compares with the stored bytes turned back into floats and ignores alpha. Setting a colour
  // that was read from GetColor therefore ends here, without touching the engine.
  if (current.r == aColor.r && current.g == aColor.g && current.b == aColor.b) return;
  mInstance.mvColor[0] = ColorByte(aColor.r);
  mInstance.mvColor[1] = ColorByte(aColor.g);
  mInstance.mvColor[2] = ColorByte(aColor.b);
  UpdateInstanceData();
}

cColor cEdObjDetailMeshEntity::GetColor() const {
  // Alpha is always 1. The steps survive a round trip: byte 127 reads as about 0.498, and
  // ColorByte makes 127 of that again.
  return cColor(mInstance.mvColor[0] / 255.0f, mInstance.mvColor[1] / 255.0f, mInstance.mvColor[2] / 255.0f, 1);
}

// Order matters here: the old list is left while mpDetailMesh still points to the old mesh, and
// the new mesh, radius and index are in place before UpdateInstance reads them. Setting the mesh
// the object already has does nothing, so it is not listed twice.
void cEdObjDetailMeshEntity::SetDetailMesh(cEdDetailMesh* apMesh, bool abRemoveFromOld) {
  if (apMesh == mpDetailMesh) return;
  if (mpDetailMesh && abRemoveFromOld) {
    if (cEdDetailMeshInstanceList* pList = mpDetailMesh->GetInstanceList(GetSection())) pList->RemoveObject(this);
  }
  mpDetailMesh = apMesh;
  if (mpDetailMesh) {
    mpDetailMesh->GetOrCreateInstanceList(GetSection())->AddObject(this);
    mInstance.mfRadius = mpDetailMesh->GetRadius() * GetScale().x;
    mInstance.mlDetailMesh = mpDetailMesh->GetEngineIndex();
  }
  // A record cannot just be overwritten when the mesh changes; the old one is removed and one for
  // the new mesh added. With a null mesh only the removal happens. An object without a wrapper yet
  // gets its record from Create.
  if (auto* pEngine = dynamic_cast<cEdEngDetailMeshEntity*>(GetEngineObject())) pEngine->UpdateInstance(false);
}

void cEdObjDetailMeshEntity::UpdateInstanceData() {
  if (auto* pEngine = dynamic_cast<cEdEngDetailMeshEntity*>(GetEngineObject())) pEngine->UpdateInstanceData(mInstance);
}

// ---- The engine object ----

cEdEngDetailMeshEntity::cEdEngDetailMeshEntity(cEdObjDetailMeshEntity* apObject)
    : iEngineObject(apObject), mpObject(apObject) {}

cEdEngDetailMeshEntity::~cEdEngDetailMeshEntity() {
  // The world is reached through mpObject, so the scene object must still be usable when its
  // wrapper goes.
  cVykeMap* pMap = MapOf(mpObject);
  cWorld* pWorld = pMap ? pMap->GetEngineWorld() : nullptr;
  if (mpDummy && pWorld) pWorld->DestroyDummyRenderable(mpDummy);
  mpDummy = nullptr;
  cDetailMeshContainer* pContainer = GetContainer();
  // Skipped when UpdateInstance has already given the record up and set both indices to -1.
  if (pContainer && mlCell >= 0 && mlInstance >= 0) pContainer->RemoveInstance(mlInstance, mlCell);
}

cDetailMeshContainer* cEdEngDetailMeshEntity::GetContainer() const {
  cVykeMap* pMap = MapOf(mpObject);
  cWorld* pWorld = pMap ? pMap->GetEngineWorld() : nullptr;
  return pWorld ? pWorld->GetDetailMeshes() : nullptr;
}

bool cEdEngDetailMeshEntity::Create(const tString& asName) {
  cVykeMap* pMap = MapOf(mpObject);
  cWorld* pWorld = pMap ? pMap->GetEngineWorld() : nullptr;
  if (pWorld == nullptr) return false;
  mpDummy = pWorld->CreateDummyRenderable(asName, false);
  if (mpDummy == nullptr) return false;
  // The viewports' picking finds the object through its renderable's user object.
  mpDummy->SetUserObject(mpObject);
  // An object without a detail mesh gets no record here, yet Create still succeeds: the dummy
  // alone makes the wrapper usable, and a mesh set later adds the record.
  UpdateInstance(false);
  return true;
}

// Looks the record up anew on each call. Don't keep the pointer across adding or removing
// instances, since records move within their cells.
cDetailMeshInstance* cEdEngDetailMeshEntity::GetEngineInstance() const {
  if (mlCell < 0 || mlInstance < 0) return nullptr;
  cDetailMeshContainer* pContainer = GetContainer();
  cDetailMeshCell* pCell = pContainer ? pContainer->GetCell(mlCell) : nullptr;
  return pCell ? pCell->GetInstance(mlInstance) : nullptr;
}

void cEdEngDetailMeshEntity::UpdateInstance(bool abAlreadyCleared) {
  cDetailMeshContainer* pContainer = GetContainer();
  if (mlCell >= 0 && mlInstance >= 0) {
    if (!abAlreadyCleared && pContainer) pContainer->RemoveInstance(mlInstance, mlCell);
    // Reset in both cases, so that if nothing is added below, GetEngineInstance returns null
    // instead of some other object's record.
    mlCell = mlInstance = -1;
  }
  cEdDetailMesh* pMesh = mpObject->GetDetailMesh();
  cDetailMesh* pEngineMesh = pMesh ? pMesh->GetEngineDetailMesh() : nullptr;
  if (pEngineMesh == nullptr || pContainer == nullptr) return;
  if (!pContainer->AddInstance(pEngineMesh, mpObject->GetInstance(), &mlCell, &mlInstance)) {
    // A failed add may not leave half-set indices behind, as later updates and the destructor
    // trust any pair that is not negative.
    mlCell = mlInstance = -1;
    return;
  }
  if (cDetailMeshInstance* pCopy = GetEngineInstance()) {
    // Takes over the mesh number the engine gave its record. UpdateInstanceData copies the
    // object's whole record over the engine's, so a stale number here would come back with the
    // next move or recolouring.
    mpObject->GetInstance().mlDetailMesh = pCopy->mlDetailMesh;
    // The argument is the engine's own record, so the copy changes nothing; the call is made for
    // the dummy's bounds.
    UpdateInstanceData(*pCopy);
  }
  // The object's own state decides the hidden bit, which the copy lacks.
  UpdateVisibility();
}

void cEdEngDetailMeshEntity::UpdateInstanceData(const cDetailMeshInstance& aInstance) {
  if (cDetailMeshInstance* pEngine = GetEngineInstance()) *pEngine = aInstance;
  cEdDetailMesh* pMesh = mpObject->GetDetailMesh();
  cDetailMesh* pEngineMesh = pMesh ? pMesh->GetEngineDetailMesh() : nullptr;
  // The bounds are refreshed even when the engine holds no record, as picking needs only the mesh
  // and the dummy.
  if (pEngineMesh && mpDummy) {
    const cBoundingVolume& bv = pEngineMesh->GetBoundingVolume();
    mpDummy->GetBoundingVolume()->SetLocalMinMax(bv.GetLocalMin(), bv.GetLocalMax());
    // The world's container keeps the box it last saw and hears of a new one only through the
    // transform callbacks; without this the copy is never among the pickable objects.
    mpDummy->UpdateWorldTransform(true);
  }
}

void cEdEngDetailMeshEntity::SetWorldMatrix(const cMatrixf& amtxX) {
  // Moves only the dummy and its picking volume; the drawn record gets its placement from the
  // object's SetTranslation, SetRotation and SetScale.
  if (mpDummy) mpDummy->SetWorldMatrix(amtxX);
}

void cEdEngDetailMeshEntity::UpdateEnabledState() {
  if (mpDummy) mpDummy->SetWorldMatrix(mpObject->GetWorldMatrix());
}

void cEdEngDetailMeshEntity::UpdateVisibility() {
  cDetailMeshInstance* pEngine = GetEngineInstance();
  if (pEngine == nullptr) return;
  iEdScnObjType* pType = mpObject->GetScnType();
  // One reason is enough to hide the copy: its type is switched off, or the object is clipped. The
  // record stays in the container and its other flags are left alone.
  const bool bHidden = (pType && !pType->IsVisible()) || mpObject->IsClipped();
  if (bHidden) {
    pEngine->mlFlags |= cDetailMeshInstance::kFlag_Hidden;
  } else {
    pEngine->mlFlags &= static_cast<uint8_t>(~cDetailMeshInstance::kFlag_Hidden);
  }
}

cBoundingVolume* cEdEngDetailMeshEntity::GetPickingVolume(cEdViewport* apViewport) {
  (void)apViewport;
  return mpDummy ? mpDummy->GetBoundingVolume() : nullptr;
}

// Null is fine here because GetPickingVolume does not use the viewport.
cBoundingVolume* cEdEngDetailMeshEntity::GetEntityBoundingVolume() { return GetPickingVolume(nullptr); }

// Tests the world-space box first and the triangles only if that is hit, then keeps the nearest
// hit over all sub-meshes. apPos and apDistance may be null and are written only on a hit;
// apTriangle is never filled.
bool cEdEngDetailMeshEntity::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos,
                                               std::vector<cVector3f>* apTriangle, float* apDistance) {
  (void)apTriangle;
  cBoundingVolume* pBV = GetPickingVolume(apViewport);
  cEdDetailMesh* pMesh = mpObject->GetDetailMesh();
  cMesh* pEngineMesh = pMesh ? pMesh->GetMesh() : nullptr;
  if (apViewport == nullptr || pBV == nullptr || pEngineMesh == nullptr) return false;
  const cVector3f& vStart = apViewport->GetMouseRayStart();
  const cVector3f& vEnd = apViewport->GetMouseRayEnd();
  if (!cMath::CheckAABBLineIntersection(pBV->GetMin(), pBV->GetMax(), vStart, vEnd, nullptr, nullptr)) return false;

  // The ray in the mesh's own space, as the editor's mesh objects test theirs.
  const cMatrixf mtxInverse = cMath::MatrixInverse(mpObject->GetWorldMatrix());
  // Both ends of the ray are transformed, not its direction, so a fraction along the local line is
  // the same fraction along the world one.
  const cVector3f vLocalStart = cMath::MatrixMul(mtxInverse, vStart);
  const cVector3f vLocalEnd = cMath::MatrixMul(mtxInverse, vEnd);
  float fBest = 9999999.0f;
  bool bHit = false;
  cVector3f vBest;
  for (int i = 0; i < pEngineMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSub = pEngineMesh->GetSubMesh(i);
    iVertexBuffer* pVB = pSub ? pSub->GetVertexBuffer() : nullptr;
    if (pVB == nullptr) continue;
    cVector3f vLocalPos;
    float fT = 0;
    int lTri = -1;
    // A sub-mesh with a buffer of its own gives no range: then all of its buffer's indices.
    const bool bRange = pSub->GetIndexNum() > 0;
    if (!cMath::CheckLineVertexBufferIntersection(vLocalStart, vLocalEnd, cMatrixf_Identity, pVB, &vLocalPos, &fT,
                                                  &lTri, true, bRange ? pSub->GetFirstIndex() : 0,
                                                  bRange ? pSub->GetIndexNum() : pVB->GetIndexNum())) {
      continue;
    }
    // Uses the fraction on the world ray, so scaling cannot distort the distance: from (0,0,0) to
    // (0,0,100), fT 0.25 gives (0,0,25) and a distance of 25.
    const cVector3f vPos = vStart + (vEnd - vStart) * fT;
    const float fDistance = cMath::Vector3Dist(vStart, vPos);
    // Strictly nearer, so of two equal hits the earlier sub-mesh's stays. The starting value of
    // fBest also caps how far away a hit may be.
    if (fDistance < fBest) {
      fBest = fDistance;
      vBest = vPos;
      bHit = true;
    }
  }
  if (!bHit) return false;
  if (apPos) *apPos = vBest;
  if (apDistance) *apDistance = fBest;
  return true;
}

// Draws the mesh's buffers as lines with the object's matrix, whether or not the engine holds a
// record for it. Highlighting and selection differ only in the colour they pass.
void cEdEngDetailMeshEntity::DrawWireframe(const cEdViewportDrawData* apData, const cColor& aColor) {
  cEdViewport* pViewport = apData ? apData->mpViewport : nullptr;
  cEdDetailMesh* pMesh = mpObject->GetDetailMesh();
  cMesh* pEngineMesh = pMesh ? pMesh->GetMesh() : nullptr;
  if (pViewport == nullptr || pEngineMesh == nullptr) return;
  for (int i = 0; i < pEngineMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSub = pEngineMesh->GetSubMesh(i);
    iVertexBuffer* pVB = pSub ? pSub->GetVertexBuffer() : nullptr;
    if (pVB == nullptr) continue;
    pViewport->AddDrawCall(nullptr, pVB, mpObject->GetWorldMatrix(), aColor, pSub->GetFirstIndex(), pSub->GetIndexNum(), 0,
                           eVertexBufferDrawType_Line);
  }
}

void cEdEngDetailMeshEntity::DrawHighlighted(const cEdViewportDrawData* apData) { DrawWireframe(apData, cColor(0, 1, 0, 1)); }

void cEdEngDetailMeshEntity::DrawSelected(const cEdViewportDrawData* apData) { DrawWireframe(apData, cColor(1, 1, 1, 1)); }

}  // namespace vyke
