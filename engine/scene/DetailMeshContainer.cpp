/*
 * Keeps the instances of detail meshes in a square grid of cells over x and z, plus one overflow
 * cell at the end for positions outside the grid. Instances are added to their mesh's container,
 * Compile refits the grid and merges the vertex buffers, UpdateVisibility then marks cells and
 * instances against a frustum and a range, and GetVisibleInstances gathers what is left. A record
 * names its mesh by index, so removing a mesh renumbers records in all cells. Removal fills the
 * gap with the last element, so indices and record pointers handed out earlier do not survive
 * changes.
 */
#include "engine/scene/DetailMeshContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshCreator.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MeshManager.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

//------------------------------------------------------------------------------------------------
// Cell

void cDetailMeshCell::AddInstance(const cDetailMeshInstance& aInstance) {
  // The box covers the whole sphere: x = 10 with radius 2 spans 8 to 12. It only grows while the
  // cell has records, because removals do not shrink it; the first record added to an empty cell
  // starts it afresh.
  const cVector3f vRadius(aInstance.mfRadius, aInstance.mfRadius, aInstance.mfRadius);
  const cVector3f vMin = aInstance.mvPosition - vRadius;
  const cVector3f vMax = aInstance.mvPosition + vRadius;
  if (mvInstances.empty()) {
    mvMin = vMin;
    mvMax = vMax;
  } else {
    mvMin = cMath::Vector3Min(mvMin, vMin);
    mvMax = cMath::Vector3Max(mvMax, vMax);
  }
  mvInstances.push_back(aInstance);
}

// The pointer leads into the cell's vector, so it holds only until records are added, removed or
// regridded.
cDetailMeshInstance* cDetailMeshCell::GetInstance(int alIdx) {
  if (alIdx < 0 || alIdx >= GetInstanceNum()) return nullptr;
  return &mvInstances[static_cast<size_t>(alIdx)];
}

// Swapping with an empty vector gives the memory back, which clear() would not do.
void cDetailMeshCell::ClearInstances() { std::vector<cDetailMeshInstance>().swap(mvInstances); }

//------------------------------------------------------------------------------------------------
// Sub-mesh renderable

cDetailSubMesh::cDetailSubMesh(cSubMesh* apSubMesh, cDetailMesh* apDetailMesh)
    : msName(apSubMesh->GetName()), mpSubMesh(apSubMesh), mpDetailMesh(apDetailMesh) {
  iVertexBuffer* pVtx = apSubMesh->GetVertexBuffer();
  if (pVtx) mBoundingVolume.SetLocalMinMax(pVtx->GetAABBMin(), pVtx->GetAABBMax());
}

cMaterial* cDetailSubMesh::GetMaterial() { return mpSubMesh->GetMaterial(); }
// Buffer and index range are asked of the sub-mesh on each call, so after MergeVertexBuffers
// points it at the shared buffer this renderable follows without being told.
iVertexBuffer* cDetailSubMesh::GetVertexBuffer() { return mpSubMesh->GetVertexBuffer(); }
int cDetailSubMesh::GetIndexStart() { return mpSubMesh->GetFirstIndex(); }
int cDetailSubMesh::GetIndexCount() { return mpSubMesh->GetIndexNum(); }

//------------------------------------------------------------------------------------------------
// Detail mesh

cDetailMesh::cDetailMesh(cMesh* apMesh, cMeshManager* apMeshManager)
    : msName(apMesh->GetName()), mpMesh(apMesh), mpMeshManager(apMeshManager) {
  cVector3f vMin(0, 0, 0), vMax(0, 0, 0);
  // The sub-meshes' own boxes, not their buffers': once a container has merged this mesh, its
  // sub-meshes draw from a buffer shared with every other detail mesh, whose box spans them all.
  // A sub-mesh that was never compiled has no box of its own and lends its buffer's.
  for (int i = 0; i < apMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSubMesh = apMesh->GetSubMesh(static_cast<unsigned>(i));
    mvSubMeshes.push_back(std::make_unique<cDetailSubMesh>(pSubMesh, this));
    cVector3f vSubMin = pSubMesh->GetBoundingMin(), vSubMax = pSubMesh->GetBoundingMax();
    // Two corners at exactly zero are taken as a box that was never set.
    if (vSubMin == cVector3f(0, 0, 0) && vSubMax == cVector3f(0, 0, 0)) {
      const cBoundingVolume* pBV = mvSubMeshes.back()->GetRenderBV();
      vSubMin = pBV->GetLocalMin();
      vSubMax = pBV->GetLocalMax();
    }
    if (i == 0) {
      vMin = vSubMin;
      vMax = vSubMax;
    } else {
      vMin = cMath::Vector3Min(vMin, vSubMin);
      vMax = cMath::Vector3Max(vMax, vSubMax);
    }
  }
  mBoundingVolume.SetLocalMinMax(vMin, vMax);
  // Measured from the mesh's origin, not from the centre of its box: corners (-1, 0, -1) and (1,
  // 2, 1) have lengths of about 1.41 and 2.45, so the radius is 2.45.
  mfRadius = std::max(vMin.Length(), vMax.Length());
}

cDetailMesh::~cDetailMesh() {
  // The wrappers hold plain pointers to the mesh's sub-meshes, so they go before the mesh is given
  // up.
  mvSubMeshes.clear();
  if (mpMeshManager) mpMeshManager->Destroy(mpMesh);
}

cDetailSubMesh* cDetailMesh::GetSubMesh(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetSubMeshNum()) return nullptr;
  return mvSubMeshes[static_cast<size_t>(alIdx)].get();
}

//------------------------------------------------------------------------------------------------
// Container

cDetailMeshContainer::cDetailMeshContainer(cGraphics* apGraphics, cMeshManager* apMeshManager, int alCellsPerSide)
    : mpGraphics(apGraphics), mpMeshManager(apMeshManager), mlCellsPerSide(std::max(alCellsPerSide, 1)) {
  CreateCells(mvCells);
}

cDetailMeshContainer::~cDetailMeshContainer() {
  mvCells.clear();
  mvDetailMeshes.clear();
}

// The extra cell is the overflow cell: 16 cells per side make 257, and index 256 takes whatever
// lies outside the grid.
void cDetailMeshContainer::CreateCells(tCellVec& avCells) const {
  avCells.clear();
  const int lNum = mlCellsPerSide * mlCellsPerSide + 1;
  avCells.reserve(static_cast<size_t>(lNum));
  for (int i = 0; i < lNum; ++i) avCells.push_back(std::make_unique<cDetailMeshCell>());
}

// The caller hands over its hold on the mesh in either case. A new mesh keeps it until its
// cDetailMesh is destroyed; for one already in the list the additional hold is given back here and
// the existing entry returned.
cDetailMesh* cDetailMeshContainer::AddDetailMesh(cMesh* apMesh) {
  if (apMesh == nullptr) return nullptr;
  for (const auto& pDetailMesh : mvDetailMeshes) {
    if (pDetailMesh->GetMesh() != apMesh) continue;
    if (mpMeshManager) mpMeshManager->Destroy(apMesh);
    return pDetailMesh.get();
  }
  mvDetailMeshes.push_back(std::make_unique<cDetailMesh>(apMesh, mpMeshManager));
  return mvDetailMeshes.back().get();
}

// The index is valid only until a mesh is destroyed, as DestroyDetailMesh moves the last mesh into
// the gap.
int cDetailMeshContainer::GetDetailMeshIndex(cDetailMesh* apDetailMesh) const {
  for (size_t i = 0; i < mvDetailMeshes.size(); ++i)
    if (mvDetailMeshes[i].get() == apDetailMesh) return static_cast<int>(i);
  return -1;
}

cDetailMesh* cDetailMeshContainer::GetDetailMesh(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetDetailMeshNum()) return nullptr;
  return mvDetailMeshes[static_cast<size_t>(alIdx)].get();
}

cDetailMeshCell* cDetailMeshContainer::GetCell(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetCellNum()) return nullptr;
  return mvCells[static_cast<size_t>(alIdx)].get();
}

// Of five meshes, destroying number 1 moves number 4 into its place: records of mesh 1 are dropped
// and records of mesh 4 become mesh 1. Instance counts live in the mesh objects and so move with
// them.
void cDetailMeshContainer::DestroyDetailMesh(cDetailMesh* apDetailMesh) {
  const int lIdx = GetDetailMeshIndex(apDetailMesh);
  if (lIdx < 0) return;
  mvDetailMeshes[static_cast<size_t>(lIdx)] = std::move(mvDetailMeshes.back());
  mvDetailMeshes.pop_back();
  // After the pop, the size equals the index the moved mesh had before.
  const auto lMovedIdx = static_cast<uint16_t>(mvDetailMeshes.size());

  for (const auto& pCell : mvCells) {
    std::vector<cDetailMeshInstance>& vInstances = pCell->GetInstances();
    for (size_t i = 0; i < vInstances.size();) {
      // This test has to come before the renumbering, or records of the moved mesh would be
      // dropped as soon as they got the freed index. If the last mesh itself was destroyed, both
      // indices are equal and its records all end here.
      if (vInstances[i].mlDetailMesh == lIdx) {
        // The record moved into this slot is looked at again.
        vInstances[i] = vInstances.back();
        vInstances.pop_back();
        continue;
      }
      if (vInstances[i].mlDetailMesh == lMovedIdx) vInstances[i].mlDetailMesh = static_cast<uint16_t>(lIdx);
      ++i;
    }
  }
}

// With 4 cells per side and an area from 0 to 100 on both axes, x = 30 gives 1.2 and z = 60 gives
// 2.4, so column 1, row 2 and index 1 + 2 * 4 = 9. A result of -1 sends the record to the overflow
// cell; x = 100 gives 4 and is already outside.
int cDetailMeshContainer::GridCellIndex(const cVector3f& avPos) const {
  const float fCol = mlCellsPerSide * (avPos.x - mvAreaMin.x) / (mvAreaMax.x - mvAreaMin.x);
  const float fRow = mlCellsPerSide * (avPos.z - mvAreaMin.z) / (mvAreaMax.z - mvAreaMin.z);
  // A zero extent gives an infinite or undefined value, which is out of range too.
  if (!std::isfinite(fCol) || !std::isfinite(fRow)) return -1;
  const float fSide = static_cast<float>(mlCellsPerSide);
  if (fCol <= -1.0f || fRow <= -1.0f || fCol >= fSide || fRow >= fSide) return -1;
  // Truncation toward zero: a position less than a cell below the minimum is still column 0.
  const int lCol = static_cast<int>(fCol);
  const int lRow = static_cast<int>(fRow);
  return lCol + lRow * mlCellsPerSide;
}

// For Regrid, which has just fitted the area around the records and needs a grid cell for each of
// them. Where the area has no extent, as with records of radius 0 sharing one x, the division is
// undefined and column 0 is used.
int cDetailMeshContainer::ClampedGridCellIndex(const cVector3f& avPos) const {
  float fCol = mlCellsPerSide * (avPos.x - mvAreaMin.x) / (mvAreaMax.x - mvAreaMin.x);
  float fRow = mlCellsPerSide * (avPos.z - mvAreaMin.z) / (mvAreaMax.z - mvAreaMin.z);
  if (!std::isfinite(fCol)) fCol = 0;
  if (!std::isfinite(fRow)) fRow = 0;
  // A record on the area's maximum would be one column or row past the grid.
  const int lCol = std::clamp(static_cast<int>(fCol), 0, mlCellsPerSide - 1);
  const int lRow = std::clamp(static_cast<int>(fRow), 0, mlCellsPerSide - 1);
  return lCol + lRow * mlCellsPerSide;
}

// The record is copied and its mesh index overwritten, so the caller need not fill that in. The
// two indices given back are what RemoveInstance takes; they go stale once Compile regrids, a mesh
// is destroyed or another record of the cell is removed.
bool cDetailMeshContainer::AddInstance(cDetailMesh* apDetailMesh, const cDetailMeshInstance& aInstance,
                                       int* apCellIdx, int* apInstanceIdx) {
  const int lMeshIdx = GetDetailMeshIndex(apDetailMesh);
  if (lMeshIdx < 0) return false;
  ++apDetailMesh->mlInstanceCount;
  cDetailMeshInstance instance = aInstance;
  instance.mlDetailMesh = static_cast<uint16_t>(lMeshIdx);

  int lCellIdx = GridCellIndex(instance.mvPosition);
  if (lCellIdx < 0) lCellIdx = mlCellsPerSide * mlCellsPerSide;
  cDetailMeshCell* pCell = mvCells[static_cast<size_t>(lCellIdx)].get();
  pCell->AddInstance(instance);
  if (apCellIdx) *apCellIdx = lCellIdx;
  if (apInstanceIdx) *apInstanceIdx = pCell->GetInstanceNum() - 1;
  return true;
}

bool cDetailMeshContainer::RemoveInstance(int alInstanceIdx, int alCellIdx) {
  cDetailMeshCell* pCell = GetCell(alCellIdx);
  if (pCell == nullptr || pCell->GetInstance(alInstanceIdx) == nullptr) return false;
  std::vector<cDetailMeshInstance>& vInstances = pCell->GetInstances();
  // The mesh is looked up before the record is overwritten by the last one, since the record holds
  // the index. That last record now answers to alInstanceIdx.
  cDetailMesh* pMesh = GetDetailMesh(vInstances[static_cast<size_t>(alInstanceIdx)].mlDetailMesh);
  if (pMesh) --pMesh->mlInstanceCount;
  vInstances[static_cast<size_t>(alInstanceIdx)] = vInstances.back();
  vInstances.pop_back();
  return true;
}

// Meshes, cells and the grid's area stay, so new instances are sorted as before until the next
// regrid.
void cDetailMeshContainer::ClearInstances() {
  for (const auto& pMesh : mvDetailMeshes) pMesh->mlInstanceCount = 0;
  for (const auto& pCell : mvCells) pCell->ClearInstances();
}

void cDetailMeshContainer::UpdateVisibility(cFrustum* apFrustum) {
  if (apFrustum == nullptr) return;
  const cVector3f& vOrigin = apFrustum->GetOrigin();
  for (const auto& pCell : mvCells) {
    eCollision state = apFrustum->CollideAABB(pCell->GetMin(), pCell->GetMax(), 6);
    // The range is checked here only for cells wholly in the frustum, and may turn them into
    // intersecting or outside ones. A cell that merely intersects the frustum has its records
    // tested for range one by one below.
    if (state == eCollision_Inside)
      state = cMath::CheckAABBSphereCollision(pCell->GetMin(), pCell->GetMax(), vOrigin, mfCurrentMaxRange);
    pCell->SetVisibility(state);
  }

  const float fMaxRangeSqr = mfCurrentMaxRange * mfCurrentMaxRange;
  for (const auto& pCell : mvCells) {
    // Records of an outside cell keep their old flag, which does no harm because
    // GetVisibleInstances skips the cell as well.
    if (pCell->GetVisibility() == eCollision_Outside) continue;
    const bool bIntersect = pCell->GetVisibility() == eCollision_Intersect;
    for (cDetailMeshInstance& instance : pCell->GetInstances()) {
      bool bCulled = false;
      if (bIntersect) {
        // Squared lengths avoid a root: with a range of 50, a record 60 away has 3600 against 2500
        // and is culled. The range is measured to its position, without the radius.
        bCulled = (instance.mvPosition - vOrigin).SqrLength() > fMaxRangeSqr ||
                  apFrustum->CollideSphere(instance.mvPosition, instance.mfRadius, 6) == eCollision_Outside;
      }
      if (bCulled)
        instance.mlFlags |= cDetailMeshInstance::kFlag_Culled;
      else
        instance.mlFlags &= static_cast<uint8_t>(~cDetailMeshInstance::kFlag_Culled);
    }
  }
}

// Appends without clearing the vector, and relies on the states left by the last UpdateVisibility.
// Any flag hides a record, not just the culled one. The pointers lead into the cells and hold
// until the cells change.
void cDetailMeshContainer::GetVisibleInstances(std::vector<cDetailMeshInstance*>& avInstances) {
  for (const auto& pCell : mvCells) {
    if (pCell->GetVisibility() == eCollision_Outside) continue;
    for (cDetailMeshInstance& instance : pCell->GetInstances())
      if (instance.mlFlags == 0) avInstances.push_back(&instance);
  }
}

// A regrid is needed once a record has fallen into the overflow cell, the last one. The merge runs
// on every call, as meshes may have been added even when the grid still fits.
void cDetailMeshContainer::Compile(bool abForce) {
  const bool bOverflowUsed = mvCells.back()->GetInstanceNum() > 0;
  if (bOverflowUsed || abForce) Regrid();
  MergeVertexBuffers();
}

void cDetailMeshContainer::Regrid() {
  bool bFirst = true;
  for (const auto& pCell : mvCells) {
    for (const cDetailMeshInstance& instance : pCell->GetInstances()) {
      const cVector3f vRadius(instance.mfRadius, instance.mfRadius, instance.mfRadius);
      const cVector3f vMin = instance.mvPosition - vRadius;
      const cVector3f vMax = instance.mvPosition + vRadius;
      if (bFirst) {
        mvAreaMin = vMin;
        mvAreaMax = vMax;
        bFirst = false;
      } else {
        mvAreaMin = cMath::Vector3Min(mvAreaMin, vMin);
        mvAreaMax = cMath::Vector3Max(mvAreaMax, vMax);
      }
    }
  }
  // Without records the area falls back to a unit cube, so that GridCellIndex has an extent to
  // divide by.
  if (bFirst) {
    mvAreaMin = cVector3f(0, 0, 0);
    mvAreaMax = cVector3f(1, 1, 1);
  }

  // Records move through the cells only: the meshes' instance counts stay as they are.
  tCellVec vNewCells;
  // The new cells are filled while the old ones are still being read, then swapped in. Their boxes
  // are built from the present records alone, so growth left behind by removed ones disappears.
  // Visibility is not carried over, so UpdateVisibility has to run again before instances are
  // gathered.
  CreateCells(vNewCells);
  for (const auto& pCell : mvCells)
    for (const cDetailMeshInstance& instance : pCell->GetInstances())
      vNewCells[static_cast<size_t>(ClampedGridCellIndex(instance.mvPosition))]->AddInstance(instance);
  mvCells.swap(vNewCells);
}

void cDetailMeshContainer::MergeVertexBuffers() {
  // One shared buffer lets the renderer draw every detail mesh with instancing from it.
  std::vector<cSubMesh*> vSubMeshes;
  tVertexBufferPieceVec vPieces;
  for (const auto& pDetailMesh : mvDetailMeshes) {
    for (int i = 0; i < pDetailMesh->GetSubMeshNum(); ++i) {
      cSubMesh* pSubMesh = pDetailMesh->GetSubMesh(i)->GetSubMesh();
      // Skipped in both lists, which must stay parallel because the results are matched up by
      // index below.
      if (pSubMesh->GetVertexBuffer() == nullptr) continue;
      vSubMeshes.push_back(pSubMesh);
      // The piece is the sub-mesh's present index range, so one that already draws from a shared
      // buffer contributes just its own part when merged again.
      vPieces.push_back({pSubMesh->GetVertexBuffer(), pSubMesh->GetFirstIndex(), pSubMesh->GetIndexNum()});
    }
  }
  cMeshCreator* pCreator = mpGraphics ? mpGraphics->GetMeshCreator() : nullptr;
  if (vPieces.empty() || pCreator == nullptr) return;
  // A failed merge has logged its reason and changed nothing: the sub-meshes draw from their own buffers.
  if (!pCreator->MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, -1, -1, true))
    return;
  // The merge has rewritten each piece with its new buffer and index range; without this step the
  // sub-meshes would go on drawing from their former buffers.
  for (size_t i = 0; i < vSubMeshes.size(); ++i)
    vSubMeshes[i]->SetVertexBuffer(vPieces[i].mpVtxBuffer, vPieces[i].mlIndexStart, vPieces[i].mlIndexCount);
}

}  // namespace vyke
