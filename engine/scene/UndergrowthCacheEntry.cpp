/*
 * Fills one cached grid cell with undergrowth: for each material growing there it places instances
 * and turns them into a batch for drawing. Generate sums the influence of the cell's areas over a
 * square of candidate points, keeps some of them by a random test, and passes each through
 * SetupInstance for height and normal. The batch then gets either packed instance data or a vertex
 * buffer with every instance's mesh written out. Cell coordinates must be set before Generate,
 * which replaces all earlier batches.
 */
#include "engine/scene/UndergrowthCacheEntry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Quaternion.h"

namespace vyke {

bool gbUseSimplifiedUndergrowth = false;

namespace {

// Nearest integer, halves to the even one (the default rounding mode).
int Nearest(float afX) { return static_cast<int>(std::nearbyint(afX)); }

// Candidates per cell side for a grid size and density, within 0 .. kMaxUndergrowthDensityPoints.
int DensityPointNum(float afGridSize, float afDensity, const tString& asMaterial) {
  const float fPoints = afGridSize * afDensity;
  // Also catches NaN, so the conversion at the end only sees a positive number within the limit.
  if (!(fPoints > 0)) return 0;
  if (fPoints > kMaxUndergrowthDensityPoints) {
    Warning("Undergrowth material '%s' asks for %g points per cell side; %d are used\n", asMaterial.c_str(),
            static_cast<double>(fPoints), kMaxUndergrowthDensityPoints);
    return kMaxUndergrowthDensityPoints;
  }
  return Nearest(fPoints);
}

const cUndergrowthMaterial* GeometryMaterial(const cUndergrowthMaterial* apMaterial) {
  if (gbUseSimplifiedUndergrowth && apMaterial->GetSimplifiedMaterial()) return apMaterial->GetSimplifiedMaterial();
  return apMaterial;
}

// The rotation of an instance: about the up axis, then leaned towards the normal by the slope amount.
cMatrixf InstanceRotation(const cUndergrowthInstance& aInstance, float afAlign, const cMatrixf& a_mtxBase) {
  if (!(afAlign > 0)) return a_mtxBase;
  const cVector3f& n = aInstance.mvNormal;
  cVector3f vUp = n;
  if (afAlign < 1) {
    // Blends straight up with the normal: amount 0.25 and normal (0.6, 0.8, 0) give (0.15, 0.95,
    // 0), which is then brought back to length 1.
    vUp = cVector3f(afAlign * n.x, (1 - afAlign) + afAlign * n.y, afAlign * n.z);
    if (vUp.Length() > 1e-8f) vUp = vUp / vUp.Length();
  }
  cVector3f vRight = cMath::Vector3Cross(vUp, cVector3f(0, 0, 1));
  if (vRight.Length() > 1e-8f) vRight = vRight / vRight.Length();
  const cVector3f vForward = cMath::Vector3Cross(vUp, vRight);
  const cMatrixf mtxF = cMath::MatrixUnitVectors(vRight * -1.0f, vUp, vForward, cVector3f(0, 0, 0));
  return cMath::MatrixMul(mtxF.GetTranspose(), a_mtxBase);
}

}  // namespace

cUndergrowthBatch::cUndergrowthBatch(cUndergrowthMaterial* apMaterial) : mpMaterial(apMaterial) {}
cUndergrowthBatch::~cUndergrowthBatch() = default;

cUndergrowthCacheEntry::cUndergrowthCacheEntry(cTerrain* apTerrain, cResources* apResources, cGraphics* apGraphics,
                                               cGenerate* apGenerate)
    : mpTerrain(apTerrain), mpResources(apResources), mpGraphics(apGraphics), mpGenerate(apGenerate) {}

cUndergrowthCacheEntry::~cUndergrowthCacheEntry() { ClearBatches(); }

void cUndergrowthCacheEntry::ClearBatches() { mvBatches.clear(); }

void cUndergrowthCacheEntry::Generate(bool abInstanceData) {
  mbRegenerate = false;
  ClearBatches();
  const float g = mpTerrain->GetUndergrowthGridSize();
  const float S = static_cast<float>(mpTerrain->GetHeightMapSize()) * mpTerrain->GetUnitSize();
  // The inverse of the terrain's mapping from world to cell, with the terrain centred on the
  // origin: cells of 10 on 1000 units put cell 3 at -470 to -460.
  const float fMinX = g * static_cast<float>(mlCellX) - S / 2;
  const float fMinZ = g * static_cast<float>(mlCellY) - S / 2;
  mvWorldRect = cVector4f(fMinX, fMinZ, fMinX + g, fMinZ + g);
  const float w = mvWorldRect.z - mvWorldRect.x;
  const float l = mvWorldRect.w - mvWorldRect.y;

  cUndergrowthGridCell* pCell = mpTerrain->GetUndergrowthGridCell(cVector2l(mlCellX, mlCellY));
  // A cell off the grid ends up with no batches and no longer flagged.
  if (pCell == nullptr) return;

  // The cell's areas by material, in order of each material's first area.
  std::vector<std::pair<cUndergrowthMaterial*, std::vector<const iUndergrowthArea*>>> vGroups;
  for (const iUndergrowthArea* pArea : pCell->mlstAreas) {
    auto it = std::find_if(vGroups.begin(), vGroups.end(),
                           [pArea](const auto& group) { return group.first == pArea->GetMaterial(); });
    if (it == vGroups.end()) it = vGroups.insert(vGroups.end(), {pArea->GetMaterial(), {}});
    it->second.push_back(pArea);
  }

  const int x = mlCellX, y = mlCellY;
  // These seeds depend only on the cell, and the loops add the candidate index. The inputs of the
  // random choices are therefore the same whenever the cell is generated, whichever entry it lands
  // in.
  const int s0 = x + y, s1 = 13 * x + y, s2 = 17 * x + y, s3 = 31 * x + y, s4 = 23 * x + y;
  for (const auto& [pMaterial, vAreas] : vGroups) {
    if (pMaterial == nullptr) continue;
    if (pMaterial->GetBaseMesh() == nullptr) {
      // The flag sits on the material, so the warning appears once per material and not on each
      // generation.
      if (!pMaterial->mbNoBaseMeshReported)
        Warning("Material '%s' has no base mesh, cannot create undergrowth.\n", pMaterial->GetName().c_str());
      pMaterial->mbNoBaseMeshReported = true;
      continue;
    }
    const int N = DensityPointNum(g, pMaterial->mfMaxDensity, pMaterial->GetName());
    const int lPointNum = N * N;
    std::vector<float> vDensity(static_cast<size_t>(lPointNum), 0.0f);
    for (const iUndergrowthArea* pArea : vAreas)
      AddAreaToDensity(pArea, vDensity, cVector2f(fMinX, fMinZ), cVector2f(w, l), N);
    // Clamped only after all areas are summed: two adding areas at 1 and then a subtracting one at
    // 1 leave 1, where clamping in between would leave 0. NaN, which a fade border of 0 gives for
    // a point exactly on the rim, counts as 0.
    for (float& fD : vDensity) fD = std::isnan(fD) ? 0.0f : cMath::Clamp(fD, 0.0f, 1.0f);

    mvBatches.push_back(std::make_unique<cUndergrowthBatch>(pMaterial));
    cUndergrowthBatch* pBatch = mvBatches.back().get();
    const float fStep = N > 0 ? w / static_cast<float>(N) : 0.0f;

    for (int k = 0; k < lPointNum; ++k) {
      float& fD = vDensity[static_cast<size_t>(k)];
      // Turns density into a yes or no: a point at 0.3 is kept when the random value's magnitude
      // is below 0.3, so a density of 0 never passes and a density of 1 always does. Exactly 1 is
      // stored, which the next loop compares with.
      if (fD >= 1) {
        fD = 1;
      } else if (fD > std::fabs(cMath::FastRandomFloat(k + s0))) {
        fD = 1;
      } else {
        fD = 0;
      }
    }

    // At least 1, as the index below is a remainder by this number.
    const int lSubDivNum = std::max(pMaterial->GetSubDivisionNum(), 1);
    float px = fMinX, pz = fMinZ;
    for (int k = 0; k < lPointNum; ++k) {
      if (vDensity[static_cast<size_t>(k)] == 1) {
        // One shift serves both x and z, scaled by half the spacing.
        const float o = cMath::FastRandomFloat(k + s1) * fStep * 0.5f;
        const float fAngle = cMath::FastRandomFloat(k + s2) * std::numbers::pi_v<float>;
        const float t = std::fabs(cMath::FastRandomFloat(k + s4));
        const cVector3f vSize = pMaterial->mvBaseSize * (pMaterial->mvMinSizeMul * (1 - t) + pMaterial->mvMaxSizeMul * t);
        const float c = std::fabs(cMath::FastRandomFloat(k + s3));
        const cColor& cMin = pMaterial->mMinColor;
        const cColor& cMax = pMaterial->mMaxColor;
        const cColor color(cMax.r * c + cMin.r * (1 - c), cMax.g * c + cMin.g * (1 - c), cMax.b * c + cMin.b * (1 - c),
                           cMax.a * c + cMin.a * (1 - c));
        // Picks a subdivision from the candidate index: with 5 of them, candidates 0 to 4 get 0,
        // 3, 1, 4, 2. The product is 64 bits wide so that it cannot overflow.
        const int lSubDiv = static_cast<int>((13LL * k) % lSubDivNum);
        cUndergrowthInstance instance;
        // A candidate without a height under it is dropped.
        if (SetupInstance(instance, px + o, pz + o, vSize, color, fAngle, lSubDiv))
          pBatch->mvInstances.push_back(instance);
      }
      // The position advances for rejected candidates too, keeping px and pz in step with k; after
      // N points the next row starts again at fMinX.
      px += fStep;
      if ((k + 1) % N == 0) {
        px = fMinX;
        pz += fStep;
      }
    }

    // The material's maximum size multiplier is used for every instance in place of its own size.
    // The box reaches half that width to each side of an instance and the full height upwards from
    // its position.
    const cVector3f vMaxSize = pMaterial->mvBaseSize * pMaterial->mvMaxSizeMul;
    cVector3f vMin(1e8f, 1e8f, 1e8f), vMax(-1e8f, -1e8f, -1e8f);
    for (const cUndergrowthInstance& instance : pBatch->mvInstances) {
      const cVector3f& p = instance.mvPosition;
      vMin = cVector3f(std::min(vMin.x, p.x - vMaxSize.x / 2), std::min(vMin.y, p.y), std::min(vMin.z, p.z - vMaxSize.z / 2));
      vMax = cVector3f(std::max(vMax.x, p.x + vMaxSize.x / 2), std::max(vMax.y, p.y + vMaxSize.y),
                       std::max(vMax.z, p.z + vMaxSize.z / 2));
    }
    pBatch->mvBoundsMin = vMin;
    pBatch->mvBoundsMax = vMax;
    pBatch->mvCenter = (vMin + vMax) / 2;
    pBatch->mfRadius = (vMax - vMin).Length() / 2;

    if (abInstanceData)
      BuildBatchInstanceData(pBatch);
    else
      BuildBatchVertexBuffer(pBatch);
  }
}

// Adds the area's influence to the candidate points, negated for subtracting areas. The bounds are
// cut to the cell and scaled to a range of point indices, and points outside that range keep their
// value: with a cell 10 wide and alN = 5, bounds from 2.5 to 10 in x give indices 1 to 4.
void cUndergrowthCacheEntry::AddAreaToDensity(const iUndergrowthArea* apArea, std::vector<float>& avDensity,
                                              const cVector2f& avCellMin, const cVector2f& avCellSize,
                                              int alN) const {
  if (alN <= 0) return;
  const cVector2f vAreaMin = apArea->GetBoundsMin(), vAreaMax = apArea->GetBoundsMax();
  const float w = avCellSize.x, l = avCellSize.y;
  const float a0x = std::max(vAreaMin.x - avCellMin.x, 0.0f), a0z = std::max(vAreaMin.y - avCellMin.y, 0.0f);
  const float a1x = std::min(vAreaMax.x - avCellMin.x, w), a1z = std::min(vAreaMax.y - avCellMin.y, l);
  const float fScale = static_cast<float>(alN - 1);
  // Kept inside the grid: an area beyond the cell's far side would otherwise index past it.
  const int lX0 = std::max(Nearest(a0x / w * fScale), 0), lX1 = std::min(Nearest(a1x / w * fScale), alN - 1);
  const int lZ0 = std::max(Nearest(a0z / l * fScale), 0), lZ1 = std::min(Nearest(a1z / l * fScale), alN - 1);
  const float fSign = apArea->GetBlendType() == eUndergrowthBlendType_Sub ? -1.0f : 1.0f;
  for (int iz = lZ0; iz <= lZ1; ++iz) {
    for (int ix = lX0; ix <= lX1; ++ix) {
      const cVector2f vPos(avCellMin.x + static_cast<float>(ix) * w / static_cast<float>(alN),
                           avCellMin.y + static_cast<float>(iz) * l / static_cast<float>(alN));
      avDensity[static_cast<size_t>(iz * alN + ix)] += fSign * apArea->GetInfluence(vPos);
    }
  }
}

bool cUndergrowthCacheEntry::SetupInstance(cUndergrowthInstance& aInstance, float afX, float afZ,
                                           const cVector3f& avSize, const cColor& aColor, float afAngle,
                                           int alSubDivIndex) const {
  const cHeightMap* pMap = mpTerrain->mpHeightMap;
  if (pMap == nullptr || pMap->GetValues() == nullptr) return false;
  const float S = static_cast<float>(mpTerrain->GetHeightMapSize()) * mpTerrain->GetUnitSize();
  const float W = static_cast<float>(pMap->GetSize().x);
  // World to texel: with S = 512 and a map 256 wide, x = 0 lands on 128 and x = -256 on 0. The
  // width scales both axes, so the map has to be square.
  const float u = (afX + S / 2) / S * W;
  const float v = (afZ + S / 2) / S * W;
  // Negated, so NaN is turned down as well. The last accepted texel is W - 1, which is x = 254 for
  // the sizes above. aInstance is still untouched here.
  if (!(u >= 0 && v >= 0 && u <= W - 1 && v <= W - 1)) return false;
  const float fMaxHeight = mpTerrain->GetMaxHeight();
  aInstance.mvPosition = cVector3f(afX, pMap->GetHeightInterpolated(cVector2f(u, v)) * fMaxHeight, afZ);
  aInstance.mvNormal = pMap->GetNormalAtTexelPos(cVector2f(u, v), 2 * mpTerrain->GetUnitSize() / fMaxHeight);
  aInstance.mvSize = avSize;
  aInstance.mColor = aColor;
  aInstance.mfAngle = afAngle;
  aInstance.mlSubDivIndex = alSubDivIndex;
  return true;
}

void cUndergrowthCacheEntry::BuildBatchInstanceData(cUndergrowthBatch* apBatch) const {
  const float fAlign = GeometryMaterial(apBatch->mpMaterial)->mfAlignToSlopeAmount;
  // The loop below writes five vectors for each instance through a bare pointer, so
  // kUndergrowthInstanceDataEntries must cover them; writing one more means raising it.
  apBatch->mvInstanceData.resize(apBatch->mvInstances.size() * kUndergrowthInstanceDataEntries);
  cVector4f* pData = apBatch->mvInstanceData.data();
  for (const cUndergrowthInstance& instance : apBatch->mvInstances) {
    // Drawn anew on each build, unlike the seeded placement, and stored where the colour's alpha
    // would be.
    const float fRnd = cMath::RandRectf(0, 1);
    const cMatrixf mtxRot = InstanceRotation(instance, fAlign, cMath::MatrixRotateY(instance.mfAngle));
    cQuaternion q;
    q.FromRotationMatrix(mtxRot);
    // Readers depend on this order: position, rotation, size, colour with the random number,
    // normal with the subdivision index.
    const cVector3f& p = instance.mvPosition;
    *pData++ = cVector4f(p.x, p.y, p.z, 0);
    *pData++ = cVector4f(q.v.x, q.v.y, q.v.z, q.w);
    *pData++ = cVector4f(instance.mvSize.x, instance.mvSize.y, instance.mvSize.z, 0);
    *pData++ = cVector4f(instance.mColor.r, instance.mColor.g, instance.mColor.b, fRnd);
    *pData++ = cVector4f(instance.mvNormal.x, instance.mvNormal.y, instance.mvNormal.z,
                         static_cast<float>(instance.mlSubDivIndex));
  }
}

// Writes every instance's mesh, already transformed, into one buffer. The geometry comes from the
// simplified material if that is in use, while the instances were placed with the values of the
// batch's own material. After an early return, such as for a batch without instances, no vertex
// buffer is stored.
void cUndergrowthCacheEntry::BuildBatchVertexBuffer(cUndergrowthBatch* apBatch) const {
  const cUndergrowthMaterial* pMaterial = GeometryMaterial(apBatch->mpMaterial);
  const cUndergrowthBaseMesh* pMesh = pMaterial->GetBaseMesh();
  if (pMesh == nullptr || mpGraphics == nullptr || mpGraphics->GetLowLevel() == nullptr) return;
  const int lMeshVerts = static_cast<int>(pMesh->mvPositions.size());
  const int lMeshIndices = static_cast<int>(pMesh->mvIndices.size());
  const int lInstances = static_cast<int>(apBatch->mvInstances.size());
  const int V = lInstances * lMeshVerts, I = lInstances * lMeshIndices;
  if (V == 0) return;
  std::unique_ptr<iVertexBuffer> pBuffer(mpGraphics->GetLowLevel()->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, V, I));
  if (!pBuffer) return;
  const std::pair<eVertexBufferElement, int> vElements[] = {
      {eVertexBufferElement_Position, 4}, {eVertexBufferElement_Normal, 3}, {eVertexBufferElement_Color0, 4},
      {eVertexBufferElement_TexCoord0, 3}, {eVertexBufferElement_TexCoord1, 2}};
  for (const auto& [element, lNum] : vElements) {
    pBuffer->CreateElementArray(element, eVertexBufferElementFormat_Float, lNum);
    pBuffer->ResizeArray(element, V * lNum);
  }
  pBuffer->ResizeIndices(I);
  float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pNormal = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  float* pColor = pBuffer->GetFloatArray(eVertexBufferElement_Color0);
  float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  float* pTex1 = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord1);
  uint32_t* pIndices = pBuffer->GetIndices();
  if (!pPos || !pNormal || !pColor || !pTex || !pTex1 || !pIndices) return;

  const float fAlign = pMaterial->mfAlignToSlopeAmount;
  const int lSubDivNum = pMaterial->GetSubDivisionNum();
  for (int m = 0; m < lInstances; ++m) {
    const cUndergrowthInstance& instance = apBatch->mvInstances[static_cast<size_t>(m)];
    const float fRnd = cMath::RandRectf(0, 1);
    cMatrixf mtx = InstanceRotation(
        instance, fAlign, cMath::MatrixMul(cMath::MatrixRotateY(instance.mfAngle), cMath::MatrixScale(instance.mvSize)));
    // Set after rotation and scale are combined, so that neither acts on the position.
    mtx.SetTranslation(instance.mvPosition);
    // The index was drawn for the batch's own material; a simplified one may have fewer
    // subdivisions, so it is limited to the last of them.
    const size_t lSub = static_cast<size_t>(std::clamp(instance.mlSubDivIndex, 0, std::max(lSubDivNum - 1, 0)));
    for (int i = 0; i < lMeshVerts; ++i) {
      const size_t lV = static_cast<size_t>(m * lMeshVerts + i);
      const cVector3f vPos = cMath::MatrixMul(mtx, pMesh->mvPositions[static_cast<size_t>(i)]);
      cVector3f vTex = static_cast<size_t>(i) < pMesh->mvTexCoords.size() ? pMesh->mvTexCoords[static_cast<size_t>(i)]
                                                                            : cVector3f(0, 0, 0);
      // With fewer than two subdivisions the mesh's texture coordinates are used as they stand.
      if (lSubDivNum >= 2)
        vTex = vTex * pMaterial->GetSubDivisionUvScales()[lSub] + pMaterial->GetSubDivisionUvOffsets()[lSub];
      pPos[lV * 4] = vPos.x, pPos[lV * 4 + 1] = vPos.y, pPos[lV * 4 + 2] = vPos.z, pPos[lV * 4 + 3] = 1;
      pNormal[lV * 3] = instance.mvNormal.x, pNormal[lV * 3 + 1] = instance.mvNormal.y,
                   pNormal[lV * 3 + 2] = instance.mvNormal.z;
      pColor[lV * 4] = instance.mColor.r, pColor[lV * 4 + 1] = instance.mColor.g,
                  pColor[lV * 4 + 2] = instance.mColor.b, pColor[lV * 4 + 3] = instance.mColor.a;
      pTex[lV * 3] = vTex.x, pTex[lV * 3 + 1] = vTex.y, pTex[lV * 3 + 2] = vTex.z;
      // The height comes from the untransformed mesh, so it is the same for instances of any size;
      // the random number is shared by all vertices of an instance.
      pTex1[lV * 2] = pMesh->mvPositions[static_cast<size_t>(i)].y, pTex1[lV * 2 + 1] = fRnd;
    }
    // Each copy's indices are shifted past the copies before it: with 4 mesh vertices, index 3 of
    // instance 2 becomes 11.
    for (int i = 0; i < lMeshIndices; ++i)
      pIndices[static_cast<size_t>(m * lMeshIndices + i)] =
          pMesh->mvIndices[static_cast<size_t>(i)] + static_cast<uint32_t>(m * lMeshVerts);
  }
  pBuffer->Compile(0);
  // Handed over last, so a batch never holds a partly filled buffer.
  apBatch->mpVertexBuffer = std::move(pBuffer);
}

}  // namespace vyke
