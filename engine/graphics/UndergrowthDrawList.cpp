/*
 * Chooses what undergrowth is drawn in a frame and packs the numbers its programs read. Cells near
 * the camera lead to cache entries, whose visible batches are then sorted into runs of one
 * material. Beside that, the strongest candidates by radius among the force fields are kept, and
 * their number decides both the program flags and the layout of the force data. The uniform block
 * is filled in two steps: the frame part clears the whole block and returns a force vector, which
 * the material part scales and writes, so the frame part must come first.
 */
#include "engine/graphics/UndergrowthDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/scene/ForceField.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Copies the values as consecutive 4-byte floats with no bounds check: offset plus four times the
// count must stay within the block.
void WriteFloats(unsigned char* apBlock, int alOffset, std::initializer_list<float> alValues) {
  std::memcpy(apBlock + alOffset, alValues.begin(), alValues.size() * sizeof(float));
}

// Column by column, as the programs read them.
void WriteMatrix(unsigned char* apBlock, int alOffset, const cMatrixf& a_mtx) {
  // The source is indexed row first, so the loops transpose it: m[0][3] lands at index 12, 48
  // bytes into the matrix.
  float vValues[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) vValues[c * 4 + r] = a_mtx.m[r][c];
  std::memcpy(apBlock + alOffset, vValues, sizeof(vValues));
}

}  // namespace

void CollectUndergrowthCells(cTerrain* apTerrain, const cVector3f& avCamera, std::vector<cVector2l>& avCells) {
  avCells.clear();
  const int lN = apTerrain->GetUndergrowthGridNum();
  if (lN <= 0) return;
  const float E = apTerrain->GetUndergrowthFadeEnd();
  const float G = apTerrain->GetUndergrowthGridSize();
  // The square only narrows the search; the distance test below decides. With a fade end of 30 it
  // reaches about 42.4 to each side of the camera.
  const float r = E * 1.4142135f;
  cVector2l vMin = apTerrain->GetUndergrowthGridPosFromWorldPos(avCamera - cVector3f(r, r, r));
  cVector2l vMax = apTerrain->GetUndergrowthGridPosFromWorldPos(avCamera + cVector3f(r, r, r));
  // Clamping keeps the indices inside the grid. A camera far outside the terrain still gets border
  // cells here, and the distance test then rejects them.
  vMin = cVector2l(std::clamp(vMin.x, 0, lN - 1), std::clamp(vMin.y, 0, lN - 1));
  vMax = cVector2l(std::clamp(vMax.x, 0, lN - 1), std::clamp(vMax.y, 0, lN - 1));
  // Squared reach from the camera to a cell's centre. Half a cell is added because a centre can
  // lie past the fade end while the near edge is within it: a grid size of 10 and fade end of 30
  // give 35 squared, 1225.
  const float L = (std::fabs(G / 2) + E) * (std::fabs(G / 2) + E);
  const float H = static_cast<float>(apTerrain->GetHeightMapSize()) * apTerrain->GetUnitSize() / 2;
  for (int y = vMin.y; y <= vMax.y; ++y) {
    for (int x = vMin.x; x <= vMax.x; ++x) {
      // The terrain is centred on the world origin, so cell 0 starts at -H. With G = 10 and H = 50
      // its centre is at -45. The cell's y index runs along world z.
      const float dx = G * static_cast<float>(x) - H + G / 2 - avCamera.x;
      const float dz = G * static_cast<float>(y) - H + G / 2 - avCamera.z;
      if (dx * dx + dz * dz > L) continue;
      avCells.emplace_back(x, y);
    }
  }
}

bool IsUndergrowthBatchVisible(const cUndergrowthBatch& aBatch, const cFrustum* apFrustum, float afFadeStart,
                               float afFadeEnd, float afGridSize) {
  if (apFrustum->CollideAABB(aBatch.mvBoundsMin, aBatch.mvBoundsMax, 6) == eCollision_Outside) return false;
  const cVector3f vCamera = apFrustum->GetOrigin();
  // The same reach as for cells, here measured in three dimensions to the batch centre, so height
  // counts as well.
  const float fReach = std::fabs(afGridSize / 2) + afFadeEnd;
  const float fDistSqr = (aBatch.mvCenter - vCamera).SqrLength();
  if (fDistSqr > fReach * fReach) return false;
  // Wholly within the fade start: no sphere test.
  const float fInner = afFadeStart - aBatch.mfRadius;
  if (fInner * fInner >= fDistSqr) return true;
  if (cMath::CheckAABBSphereCollision(aBatch.mvBoundsMin, aBatch.mvBoundsMax, vCamera, afFadeStart) !=
      eCollision_Outside)
    return true;
  return cMath::CheckAABBSphereCollision(aBatch.mvBoundsMin, aBatch.mvBoundsMax, vCamera, afFadeEnd) !=
         eCollision_Outside;
}

void CollectVisibleUndergrowthBatches(cTerrain* apTerrain, const std::vector<cVector2l>& avCells,
                                      const cFrustum* apFrustum, int alStamp,
                                      std::vector<cUndergrowthBatch*>& avBatches) {
  avBatches.clear();
  const float E = apTerrain->GetUndergrowthFadeEnd();
  const float S = apTerrain->GetUndergrowthFadeStart();
  const float G = apTerrain->GetUndergrowthGridSize();
  for (const cVector2l& vCell : avCells) {
    // A missing entry costs only its own cell: it is warned about and the remaining cells are
    // still gathered.
    cUndergrowthCacheEntry* pEntry = apTerrain->GetUndergrowthCacheEntry(vCell, alStamp, true);
    if (pEntry == nullptr) {
      Warning("NULL Cache found!!\n");
      continue;
    }
    for (const auto& pBatch : pEntry->GetBatches()) {
      if (pBatch->mvInstances.empty() || !IsUndergrowthBatchVisible(*pBatch, apFrustum, S, E, G)) continue;
      // The entry keeps ownership, so the collected pointers hold only as long as its batches do.
      avBatches.push_back(pBatch.get());
    }
  }
}

void SplitUndergrowthBatchRuns(std::vector<cUndergrowthBatch*>& avBatches, std::vector<cUndergrowthBatchRun>& avRuns) {
  avRuns.clear();
  // The caller's list is reordered in place, and mlFirst of each run is an index into that new
  // order, so it must not be reordered afterwards. The stable sort keeps cell order within a
  // material. If A sorts before B, the batches A, B, A become A, A, B with runs (first 0, count 2)
  // and (first 2, count 1).
  std::stable_sort(avBatches.begin(), avBatches.end(), [](const cUndergrowthBatch* a, const cUndergrowthBatch* b) {
    return std::less<const cUndergrowthMaterial*>()(a->mpMaterial, b->mpMaterial);
  });
  for (size_t i = 0; i < avBatches.size(); ++i) {
    if (avRuns.empty() || avRuns.back().mpMaterial != avBatches[i]->mpMaterial)
      avRuns.push_back({avBatches[i]->mpMaterial, static_cast<int>(i), 0});
    ++avRuns.back().mlCount;
  }
}

int SelectUndergrowthForceFields(const std::vector<cForceField*>& avCandidates, const cVector3f& avCamera,
                                 float afFadeEnd, cForceField* apKept[kMaxUndergrowthForceFields]) {
  std::vector<cForceField*> vInRange;
  for (cForceField* pField : avCandidates) {
    if (pField == nullptr) continue;
    cBoundingVolume* pBV = pField->GetBoundingVolume();
    // A field without a bounding volume cannot be ruled out by distance, so it counts as in range.
    if (pBV && cMath::CheckAABBSphereCollision(pBV->GetMin(), pBV->GetMax(), avCamera, afFadeEnd) == eCollision_Outside)
      continue;
    vInRange.push_back(pField);
  }
  // Sorting before the cut means the smallest fields are dropped when there are too many; equal
  // radii keep the candidates' order.
  std::stable_sort(vInRange.begin(), vInRange.end(),
                   [](const cForceField* a, const cForceField* b) { return a->GetRadius() > b->GetRadius(); });
  const int lKept = std::min(static_cast<int>(vInRange.size()), kMaxUndergrowthForceFields);
  // Slots from the returned count onwards are not written, so callers must not read past it.
  for (int i = 0; i < lKept; ++i) apKept[i] = vInRange[static_cast<size_t>(i)];
  return lKept;
}

// The force field flags exclude each other and follow the same split, one or several, as
// FillUndergrowthFrameBlock; pass both the same count. Three fields with wind give 8 + 1 + 4 = 13.
// A null material simply has no wind.
uint32_t GetUndergrowthProgramFlags(const cUndergrowthMaterial* apMaterial, int alForceFieldNum) {
  uint32_t lFlags = kUndergrowthFlag_UseTextureBuffer;
  if (apMaterial && apMaterial->mbWindActive) lFlags |= kUndergrowthFlag_UseWind;
  if (alForceFieldNum == 1) lFlags |= kUndergrowthFlag_UseSingleForceField;
  if (alForceFieldNum >= 2) lFlags |= kUndergrowthFlag_UseFourForceFields;
  return lFlags;
}

cVector4f FillUndergrowthFrameBlock(unsigned char* apBlock, const cFrustum* apFrustum, const cTerrain* apTerrain,
                                    float afRunningTime, cForceField* const* apFields, int alFieldNum) {
  // Clears every range that the later steps may leave out, such as wind or unused force slots.
  std::memset(apBlock, 0, kUndergrowthUniformBlockSize);
  const cMatrixf& mtxView = apFrustum->GetViewMatrix();
  WriteMatrix(apBlock, 0, cMath::MatrixMul(apFrustum->GetProjectionMatrix(), mtxView));
  WriteMatrix(apBlock, 64, mtxView);
  WriteMatrix(apBlock, 128, mtxView);
  const float fFar = apFrustum->GetFarPlane();
  const float fStart = apTerrain->GetUndergrowthFadeStart();
  // The fade is stored as start and length, not start and end: 20 to 30 is written as 20 and 10. A
  // far plane of 0 gives 0 in place of a division by zero.
  WriteFloats(apBlock, 192, {fFar != 0 ? 1 / fFar : 0.0f, afRunningTime, fStart,
                             apTerrain->GetUndergrowthFadeEnd() - fStart});
  cVector4f vForce(0, 0, 0, 0);
  if (alFieldNum == 1) {
    const cForceField* pField = apFields[0];
    const cVector3f vPos = pField->GetWorldPosition();
    WriteFloats(apBlock, 240, {vPos.x, vPos.y, vPos.z, pField->GetT()});
    const float fStartRadius = pField->GetFinalFalloffStartRadius();
    // For a single field the vector holds falloff start, falloff width, force and a 1 that lets
    // the material part put its multiplier in w.
    vForce = cVector4f(fStartRadius, pField->GetFinalRadius() - fStartRadius, pField->GetFinalForce(), 1.0f);
  } else if (alFieldNum >= 2) {
    // For several fields the data is grouped by quantity, one array of four each, and the returned
    // vector holds the four forces. Unused slots keep force 0 and width 1.
    float vStart[4] = {0, 0, 0, 0}, vSize[4] = {1, 1, 1, 1}, vT[4] = {0, 0, 0, 0}, vForces[4] = {0, 0, 0, 0};
    for (int i = 0; i < std::min(alFieldNum, kMaxUndergrowthForceFields); ++i) {
      const cForceField* pField = apFields[i];
      const cVector3f vPos = pField->GetWorldPosition();
      WriteFloats(apBlock, 272 + 16 * i, {vPos.x, vPos.y, vPos.z, 0});
      vStart[i] = pField->GetFinalFalloffStartRadius();
      vSize[i] = pField->GetFinalRadius() - vStart[i];
      vForces[i] = pField->GetFinalForce();
      vT[i] = pField->GetT();
    }
    std::memcpy(apBlock + 336, vStart, sizeof(vStart));
    std::memcpy(apBlock + 352, vSize, sizeof(vSize));
    std::memcpy(apBlock + 384, vT, sizeof(vT));
    vForce = cVector4f(vForces[0], vForces[1], vForces[2], vForces[3]);
  }
  return vForce;
}

void FillUndergrowthMaterialBlock(unsigned char* apBlock, const cUndergrowthMaterial* apMaterial,
                                  const cTerrain* apTerrain, const cVector4f& avForce, int alFieldNum,
                                  int alFirstEntry) {
  // Without wind these two ranges are left as they are, which means zero in a block just cleared
  // by the frame part.
  if (apMaterial->mbWindActive) {
    const cVector3f& vScale = apTerrain->mvUndergrowthDrawScale;
    WriteFloats(apBlock, 208, {apMaterial->mfWindFrequency * vScale.x, apMaterial->mfWindAmplitude * vScale.y,
                               apMaterial->mfWindSpeed * vScale.z, 0});
    const cVector3f& vOctaves = apMaterial->mvWindOctaveMuls;
    WriteFloats(apBlock, 224, {vOctaves.x, vOctaves.y, vOctaves.z, 0});
  }
  const float m = apMaterial->mfForceFieldForceMul;
  if (alFieldNum > 0) {
    // Both layouts are written whatever the count, since the vector's meaning depends on it. The
    // first leaves x and y unscaled because for one field they are distances: (2, 3, 5, 1) with m
    // = 0.5 becomes (2, 3, 2.5, 0.5). The second scales all four, as they are forces when there
    // are several fields.
    WriteFloats(apBlock, 256, {avForce.x, avForce.y, m * avForce.z, m * avForce.w});
    WriteFloats(apBlock, 368, {m * avForce.x, m * avForce.y, m * avForce.z, m * avForce.w});
  }
  const cVector2l& vSubDivs = apMaterial->GetTextureSubDivisions();
  WriteFloats(apBlock, 400, {apMaterial->mfMaxForceFieldForce, 0});
  WriteFloats(apBlock, 408, {static_cast<float>(vSubDivs.x), static_cast<float>(vSubDivs.y)});
  // Stored as a 32-bit integer, not a float, in the last four bytes of the block: 416 + 4 = 420.
  const int32_t lFirst = alFirstEntry;
  std::memcpy(apBlock + 416, &lFirst, sizeof(lFirst));
}

cVector2l GetSimplifiedUndergrowthTextureSize(float afRadius, float afHeight) {
  if (afRadius > afHeight) {
    // Adding 0.5 before the floor rounds the exponent to the nearest whole number. Radius 3 and
    // height 1 give log2(3) = 1.58, so p = 2 and the size is 512 by 128. Both sizes must be above
    // zero for the ratio to mean anything.
    const double p = std::floor(std::log2(static_cast<double>(afRadius) / afHeight) + 0.5);
    return cVector2l(512, static_cast<int>(512 / std::pow(2.0, p)));
  }
  const double p = std::floor(std::log2(static_cast<double>(afHeight) / afRadius) + 0.5);
  return cVector2l(static_cast<int>(512 / std::pow(2.0, p)), 512);
}

}  // namespace vyke
