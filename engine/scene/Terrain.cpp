#include "engine/scene/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/MeshCreator.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The terrain's errors go to graphics and scene.
constexpr int kTerrainLogLabel = eLogLabel_Graphics | eLogLabel_Scene;
// Added to each patch's texel edge value, in texels.
constexpr float kPatchEdgeValue = 1.0f;

int RoundedLog2(int alX) { return static_cast<int>(std::lround(std::log2(static_cast<double>(alX)))); }

}  // namespace

cTerrain::cTerrain(int alGeometryPatchSize, int alTexturePatchSize, cResources* apResources, cGraphics* apGraphics,
                   cGenerate* apGenerate)
    : mpResources(apResources),
      mpGraphics(apGraphics),
      mpGenerate(apGenerate),
      mpGeometryRoot(MakeTerrainHeapObject<cTerrainGeometryNode>(nullptr)),
      mpTextureRoot(MakeTerrainHeapObject<cTerrainTextureNode>(nullptr)) {
  SetGeometryPatchSize(alGeometryPatchSize);
  if (alTexturePatchSize != -1) SetTexturePatchSize(alTexturePatchSize);
}

cTerrain::~cTerrain() {
  mvVisiblePatches.clear();
  mvPatchPool.clear();
  mvBlendLayers.clear();
  mvDecalGrid.clear();
  mlstDecals.clear();
  DestroyUndergrowth();
  mpGeometryRoot.reset();
  mpTextureRoot.reset();
  for (cDetailTexture& detail : mvDetailTextures) ReleaseTexture(detail.mpTexture);
  mpPatchMesh.reset();
  if (mpGraphics) {
    if (mpHeightMapTexture) mpGraphics->DestroyTexture(mpHeightMapTexture);
    if (mpHeightMap) mpGraphics->DestroyHeightMap(mpHeightMap);
  } else {
    delete mpHeightMap;
  }
  if (mpBaseMaterial && mpResources && mpResources->GetMaterialManager())
    mpResources->GetMaterialManager()->Destroy(mpBaseMaterial);
  ReleaseTexture(mpCliffDiffuse);
  ReleaseTexture(mpCliffNMap);
  mpUndergrowthVertexBuffer.reset();
}

// ---- Detail and cliff textures ----

void cTerrain::ReleaseTexture(iTexture* apTexture) const {
  if (apTexture && mpResources && mpResources->GetTextureManager()) mpResources->GetTextureManager()->Destroy(apTexture);
}

void cTerrain::SetDetailTexture(int alIdx, iTexture* apTexture, float afScale) {
  if (alIdx < 0 || alIdx >= static_cast<int>(mvDetailTextures.size())) return;
  cDetailTexture& detail = mvDetailTextures[static_cast<size_t>(alIdx)];
  // Setting the slot's own texture again (a new scale) must not release the texture it keeps.
  if (detail.mpTexture != apTexture) ReleaseTexture(detail.mpTexture);
  detail.mpTexture = apTexture;
  detail.mfScale = afScale;
}

iTexture* cTerrain::GetDetailTexture(int alIdx) const {
  if (alIdx < 0 || alIdx >= static_cast<int>(mvDetailTextures.size())) return nullptr;
  return mvDetailTextures[static_cast<size_t>(alIdx)].mpTexture;
}

float cTerrain::GetDetailTextureScale(int alIdx) const {
  if (alIdx < 0 || alIdx >= static_cast<int>(mvDetailTextures.size())) return 1;
  return mvDetailTextures[static_cast<size_t>(alIdx)].mfScale;
}

void cTerrain::SetCliffTextureDiffuse(iTexture* apTexture) {
  if (mpCliffDiffuse != apTexture) ReleaseTexture(mpCliffDiffuse);
  mpCliffDiffuse = apTexture;
}

void cTerrain::SetCliffTextureNMap(iTexture* apTexture) {
  if (mpCliffNMap != apTexture) ReleaseTexture(mpCliffNMap);
  mpCliffNMap = apTexture;
}

// ---- Settings ----

void cTerrain::SetUnitSize(float afX) {
  mfUnitSize = afX;
  mbTreesDirty = true;
  mbUndergrowthGridDirty = true;
}

void cTerrain::SetMaxHeight(float afX) {
  mfMaxHeight = afX;
  mbTreesDirty = true;
}

void cTerrain::SetChangePatchLevelDist(float afX) {
  mfChangePatchLevelDist = afX;
  mbTreesDirty = true;
}

bool cTerrain::SetGeometryPatchSize(int alSize) {
  if (alSize == mlGeometryPatchSize) return true;
  if (!IsPowerOfTwo(alSize)) {
    Error(kTerrainLogLabel, "Size %d for geometry patch is not of form 2^n! Size is not set!\n", alSize);
    return false;
  }
  // A texture tile must cover whole geometry patches, or patches would find no tile.
  if (mlTexturePatchSize != -1 && alSize > mlTexturePatchSize) {
    Error(kTerrainLogLabel, "Size %d for geometry patch is larger than texture patch size %d! Size is not set!\n",
          alSize, mlTexturePatchSize);
    return false;
  }
  mlGeometryPatchSize = alSize;
  mpPatchMesh.reset();
  mvPatchIndexRanges.clear();
  cMeshCreator* pCreator = mpGraphics ? mpGraphics->GetMeshCreator() : nullptr;
  if (pCreator && alSize >= 2) {
    tIndexRangeVec vRanges;
    mpPatchMesh.reset(pCreator->CreatePatchVertexBuffer(cVector3f(0, 0, 0), cVector3f(1, 0, 1), alSize, vRanges,
                                                        eVertexBufferType_Array, eVertexBufferUsage_Static, true));
    for (const auto& [lFirst, lCount] : vRanges) mvPatchIndexRanges.push_back({lFirst, lCount});
  }
  mvPatchIndexRanges.resize(9);
  mbTreesDirty = true;
  mbUndergrowthGridDirty = true;
  mvPatchHeightBounds.clear();
  return true;
}

bool cTerrain::SetTexturePatchSize(int alSize) {
  if (alSize == mlTexturePatchSize) return true;
  if (!IsPowerOfTwo(alSize)) {
    Error(kTerrainLogLabel, "Size %d for texture path is not of form 2^n! Size is not set!\n", alSize);
    return false;
  }
  if (alSize < mlGeometryPatchSize) {
    Error(kTerrainLogLabel, "Size %d for texture patch is smaller than geometry patch size %d! Size is not set!\n",
          alSize, mlGeometryPatchSize);
    return false;
  }
  mlTexturePatchSize = alSize;
  mbTreesDirty = true;
  return true;
}

// ---- Height map ----

// Every check comes before the old texture goes: a refused map leaves the terrain drawing the
// last good one rather than nothing.
bool cTerrain::SetHeightMap(cHeightMap* apMap, bool abUseMipMaps) {
  if (!apMap || apMap->GetValues() == nullptr) {
    Error(kTerrainLogLabel, "Height map is empty! Map is not loaded!\n");
    return false;
  }
  const cVector2l vSize = apMap->GetSize();
  if (vSize.x != vSize.y) {
    Error(kTerrainLogLabel, "Height map does not have same width and height! Map is not loaded!\n");
    return false;
  }
  if (!IsPowerOfTwo(vSize.x)) {
    Error(kTerrainLogLabel, "Height map size %d is not of form 2^n! Map is not loaded!\n", vSize.x);
    return false;
  }
  iTexture* pTexture =
      mpGraphics ? mpGraphics->CreateTexture(cString::To8Char(cString::GetFileNameW(apMap->GetFilePath())),
                                             eTextureType_2D, eTextureUsage_Normal)
                 : nullptr;
  if (!pTexture) {
    Error(kTerrainLogLabel, "Could not create the height map texture! Map is not loaded!\n");
    return false;
  }
  const bool bMipMaps = abUseMipMaps && mpGraphics->GetLowLevel() &&
                        mpGraphics->GetLowLevel()->GetCaps(eGraphicCaps_ShaderModel_4) != 0;
  pTexture->SetUseMipMaps(bMipMaps);
  pTexture->SetFullPath(apMap->GetFilePath());
  apMap->UploadToTexture(pTexture);
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  pTexture->SetFilter(bMipMaps ? eTextureFilter_Trilinear : eTextureFilter_Nearest);

  if (mpHeightMapTexture) mpGraphics->DestroyTexture(mpHeightMapTexture);
  mpHeightMapTexture = pTexture;
  mbHeightMapTextureHasMipMaps = bMipMaps;
  mlHeightMapSize = vSize.x;
  mbTreesDirty = true;
  mbUndergrowthGridDirty = true;
  mvPatchHeightBounds.clear();
  return true;
}

void cTerrain::UpdatePatchHeightBounds(cHeightMap* apMap) {
  if (!apMap || mlGeometryPatchSize <= 0) return;
  const int lSize = std::min(apMap->GetSize().x, apMap->GetSize().y);
  const int p = mlGeometryPatchSize;
  const int n = lSize / p;
  mlGeometryGridNum = n;
  mvPatchHeightBounds.assign(static_cast<size_t>(n) * static_cast<size_t>(n), cVector2f(2, -2));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      cVector2f& vBound = mvPatchHeightBounds[static_cast<size_t>(y * n + x)];
      for (int ty = y * p; ty < y * p + p; ++ty)
        for (int tx = x * p; tx < x * p + p; ++tx) {
          const float fValue = apMap->GetValue(tx, ty);
          vBound.x = std::min(vBound.x, fValue);
          vBound.y = std::max(vBound.y, fValue);
        }
    }
  mbTreesDirty = true;
}

bool cTerrain::GetWorldPosHeightAndNormal(const cVector3f& avPosition, float& afHeight, cVector3f& avNormal) const {
  if (!mpHeightMap || mpHeightMap->GetValues() == nullptr) return false;
  const float s = static_cast<float>(mlHeightMapSize) * mfUnitSize;
  if (s <= 0) return false;
  const float fW = static_cast<float>(mpHeightMap->GetSize().x);
  const float fH = static_cast<float>(mpHeightMap->GetSize().y);
  cVector2f vTexel((avPosition.x + s / 2) * fW / s, (avPosition.z + s / 2) * fH / s);
  if (!(vTexel.x > -0.001f && vTexel.x < fW && vTexel.y > -0.001f && vTexel.y < fH)) return false;
  vTexel.x = std::max(vTexel.x, 0.0f);
  vTexel.y = std::max(vTexel.y, 0.0f);
  afHeight = mpHeightMap->GetHeightInterpolated(vTexel) * mfMaxHeight;
  avNormal = mpHeightMap->GetNormalAtTexelPos(vTexel, 2 * mfUnitSize / mfMaxHeight);
  return true;
}

void cTerrain::GetStartAndSizeInTextureGrid(const cVector2f& avStart, const cVector2f& avSize, cVector2l& avGridStart,
                                            cVector2l& avGridSize) const {
  const float s = static_cast<float>(mlHeightMapSize) * mfUnitSize;
  const float k = s > 0 ? static_cast<float>(mlTextureGridNum) / s : 0.0f;
  // Cells far outside (or not a number) clamp to int's range rather than wrap.
  auto span = [](int alStart, int alEnd) {
    const int64_t lSpan = static_cast<int64_t>(alEnd) - alStart + 1;
    return static_cast<int>(std::clamp<int64_t>(lSpan, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  avGridStart = cVector2l(cMath::TruncateToInt(k * (avStart.x + s / 2)), cMath::TruncateToInt(k * (avStart.y + s / 2)));
  avGridSize = cVector2l(span(avGridStart.x, cMath::TruncateToInt(k * (avStart.x + s / 2 + avSize.x))),
                         span(avGridStart.y, cMath::TruncateToInt(k * (avStart.y + s / 2 + avSize.y))));
}

bool cTerrain::GetRayIntersection(cHeightMap* apMap, const cVector3f& avStart, const cVector3f& avEnd,
                                  int alStepLength, cVector3f* apHitPos, cVector2l* apHitTexel) const {
  if (!apMap) return false;
  const float s = static_cast<float>(mlHeightMapSize) * mfUnitSize;
  return apMap->GetRayIntersection(avStart, avEnd, cVector2f(s, s), mfMaxHeight, alStepLength, apHitPos, apHitTexel);
}

// ---- Geometry tree ----

void cTerrain::BuildGeometryTree() {
  if (mlHeightMapSize < mlGeometryPatchSize || mlGeometryPatchSize <= 0) {
    Error(kTerrainLogLabel, "Height map %d is smaller than patch size %d! Cannot generate quad tree!\n",
          mlHeightMapSize, mlGeometryPatchSize);
    return;
  }
  const int n = mlHeightMapSize / mlGeometryPatchSize;
  mlGeometryGridNum = n;
  mlGeometryRootLevel = RoundedLog2(n);
  mvPatchLodLevels.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0);

  const float h = mfMaxHeight;
  mvLodDistances.assign(static_cast<size_t>(mlGeometryRootLevel) + 1, 0.0f);
  for (int i = 1; i <= mlGeometryRootLevel; ++i) {
    const float a = static_cast<float>(mlGeometryPatchSize) * mfUnitSize * std::ldexp(1.0f, i - 1);
    const float fHalf = 0.5f * (a > h ? std::sqrt(h * h + 2 * a * a) : a);
    mvLodDistances[static_cast<size_t>(i)] =
        std::max(mvLodDistances[static_cast<size_t>(i - 1)] + fHalf, std::ldexp(1.0f, i - 1) * mfChangePatchLevelDist);
  }

  const float s = static_cast<float>(mlHeightMapSize) * mfUnitSize;
  cTerrainGeometryNode* pRoot = mpGeometryRoot.get();
  pRoot->SetBox(cVector3f(-s / 2, 0, -s / 2), cVector3f(s / 2, h + GetDisplacementBound(), s / 2));
  pRoot->mfRelPosX = pRoot->mfRelPosZ = 0;
  pRoot->mfRelSize = 1;
  pRoot->mlGridPosX = pRoot->mlGridPosY = 0;
  pRoot->mlGridSize = n;
  SetUpGeometryNode(pRoot, mlGeometryRootLevel);
}

void cTerrain::SetUpGeometryNode(cTerrainGeometryNode* apNode, int alLevel) {
  apNode->mlLevel = alLevel;
  const float fLod = mvLodDistances[static_cast<size_t>(alLevel)];
  apNode->mfSqrLodDistance = fLod * fLod;
  if (alLevel > 0 && apNode->CreateChildren()) {
    apNode->PlaceChildren();
    float fMinY = std::numeric_limits<float>::max();
    float fMaxY = std::numeric_limits<float>::lowest();
    for (int i = 0; i < 4; ++i) {
      cTerrainGeometryNode* pChild = apNode->GetGeometryChild(i);
      SetUpGeometryNode(pChild, alLevel - 1);
      fMinY = std::min(fMinY, pChild->mvMin.y);
      fMaxY = std::max(fMaxY, pChild->mvMax.y);
    }
    apNode->SetBox(cVector3f(apNode->mvMin.x, fMinY, apNode->mvMin.z), cVector3f(apNode->mvMax.x, fMaxY, apNode->mvMax.z));
    return;
  }
  const size_t lCell = static_cast<size_t>(apNode->mlGridPosY * mlGeometryGridNum + apNode->mlGridPosX);
  if (lCell < mvPatchHeightBounds.size()) {
    const cVector2f& vBound = mvPatchHeightBounds[lCell];
    apNode->SetBox(cVector3f(apNode->mvMin.x, mfMaxHeight * vBound.x, apNode->mvMin.z),
                   cVector3f(apNode->mvMax.x, mfMaxHeight * vBound.y + GetDisplacementBound(), apNode->mvMax.z));
  }
}

int cTerrain::GetPatchLodLevel(int alX, int alY) const {
  if (alX < 0 || alY < 0 || alX >= mlGeometryGridNum || alY >= mlGeometryGridNum) return 0;
  const size_t lCell = static_cast<size_t>(alY * mlGeometryGridNum + alX);
  return lCell < mvPatchLodLevels.size() ? mvPatchLodLevels[lCell] : 0;
}

// ---- Per-frame patches ----

bool cTerrain::PrepareFrame() {
  mlUsedPatchNum = 0;
  mvVisiblePatches.clear();
  if (!mpHeightMapTexture) {
    Error(kTerrainLogLabel, "Terrain has no height map! Cannot render!\n");
    return false;
  }
  if (mlHeightMapSize < mlGeometryPatchSize) {
    Error(kTerrainLogLabel, "Height map %d is smaller than patch size %d! Cannot render!\n", mlHeightMapSize,
          mlGeometryPatchSize);
    return false;
  }
  if (mbMaterialsChanged) UpdateDisplacementBound();
  if (mbTreesDirty) {
    mbTreesDirty = false;
    BuildGeometryTree();
    BuildTextureTree();
    BuildDecalGrid();
  }
  std::fill(mvPatchLodLevels.begin(), mvPatchLodLevels.end(), 0);
  return true;
}

void cTerrain::UpdateVisiblePatches(cFrustum* apCullFrustum, cFrustum* apLodFrustum, iRenderer* apRenderer,
                                    bool abOcclusionCulling) {
  if (!PrepareFrame()) return;
  mpGeometryRoot->ResetContainerLists(false);
  UpdatePatches(apCullFrustum, apLodFrustum, apRenderer, true, abOcclusionCulling ? 1 : 0,
                apLodFrustum->GetOrigin());
}

void cTerrain::UpdateVisiblePatchesNoNodeMarks(cFrustum* apCullFrustum, cFrustum* apLodFrustum, iRenderer* apRenderer) {
  if (!PrepareFrame()) return;
  UpdatePatches(apCullFrustum, apLodFrustum, apRenderer, false, 0, apCullFrustum->GetOrigin());
}

void cTerrain::UpdatePatches(cFrustum* apCullFrustum, cFrustum* apLodFrustum, iRenderer* apRenderer, bool abNodeMarks,
                             unsigned char alRenderPassFlag, const cVector3f& avDistanceCamera) {
  mlCurrentRenderPassFlag = alRenderPassFlag;
  mvCurrentDistanceCamera = avDistanceCamera;
  mbCurrentNodeMarks = abNodeMarks;
  WalkGeometryNode(mpGeometryRoot.get(), apCullFrustum, apLodFrustum->GetOrigin(), apRenderer, true, abNodeMarks);
  for (size_t i = 0; i < mlUsedPatchNum; ++i) {
    cTerrainPatch* pPatch = mvPatchPool[i].get();
    const size_t lVariant = static_cast<size_t>(GetStitchVariant(pPatch));
    if (lVariant < mvPatchIndexRanges.size()) pPatch->mIndexRange = mvPatchIndexRanges[lVariant];
    mvVisiblePatches.push_back(pPatch);
  }
  std::stable_sort(mvVisiblePatches.begin(), mvVisiblePatches.end(),
                   [](const cTerrainPatch* a, const cTerrainPatch* b) { return a->mfSqrDistance < b->mfSqrDistance; });
}

void cTerrain::WalkGeometryNode(cTerrainGeometryNode* apNode, cFrustum* apCullFrustum, const cVector3f& avLodCamera,
                                iRenderer* apRenderer, bool abFrustumTest, bool abNodeMarks) {
  auto MarkCulled = [&] {
    if (!abNodeMarks) return;
    apNode->mFrustumCollision = eCollision_Outside;
    apNode->mbHasVisibleObjects = false;
  };
  eCollision collision = eCollision_Inside;
  if (abFrustumTest && apCullFrustum) {
    if (apCullFrustum->CollideFustrumSphere(apNode->mvCenter, apNode->mfRadius) == eCollision_Outside ||
        apCullFrustum->CollideSphere(apNode->mvCenter, apNode->mfRadius, 6) == eCollision_Outside)
      return;
    collision = apCullFrustum->CollideAABB(apNode->mvMin, apNode->mvMax, 6);
    if (collision == eCollision_Outside) {
      MarkCulled();
      return;
    }
  }
  if (apRenderer && !apRenderer->CheckBoxAgainstClipPlanes(*apNode, true)) {
    MarkCulled();
    return;
  }
  if (abNodeMarks) {
    apNode->mFrustumCollision = collision;
    apNode->mbHasVisibleObjects = true;
  }
  if (CanDrawNodeAsPatch(apNode, avLodCamera)) {
    AddPatch(apNode, collision);
    return;
  }
  apNode->ResetContainerLists(true);
  const bool bChildTest = abFrustumTest && collision == eCollision_Intersect;
  for (int i = 0; i < 4; ++i)
    WalkGeometryNode(apNode->GetGeometryChild(i), apCullFrustum, avLodCamera, apRenderer, bChildTest, abNodeMarks);
}

bool cTerrain::CanDrawNodeAsPatch(const cTerrainGeometryNode* apNode, const cVector3f& avLodCamera) const {
  if (apNode->mlLevel == 0 || !apNode->HasChildren()) return true;
  if (cMath::CheckPointInAABBIntersection(avLodCamera, apNode->mvMin, apNode->mvMax)) return false;
  cVector3f vEntry;
  if (!cMath::CheckAABBLineIntersection(apNode->mvMin, apNode->mvMax, avLodCamera, apNode->mvCenter, &vEntry, nullptr))
    return false;
  return (vEntry - avLodCamera).SqrLength() > apNode->mfSqrLodDistance;
}

void cTerrain::AddPatch(cTerrainGeometryNode* apNode, eCollision aFrustumState) {
  if (mlUsedPatchNum == mvPatchPool.size()) {
    auto pNew = MakeTerrainPoolObject<cTerrainPatch, kTerrainPatchSlot>();
    if (pNew == nullptr || pNew->GetRenderBV() == nullptr) return;
    mvPatchPool.push_back(std::move(pNew));
  }
  cTerrainPatch* pPatch = mvPatchPool[mlUsedPatchNum++].get();

  const float fH = static_cast<float>(mlHeightMapSize);
  pPatch->mpVertexBuffer = mpPatchMesh.get();
  pPatch->mIndexRange = mvPatchIndexRanges.empty() ? cTerrainIndexRange() : mvPatchIndexRanges[0];
  pPatch->mlRenderPassFlag = mlCurrentRenderPassFlag;
  pPatch->mFrustumState = aFrustumState;
  pPatch->mpGeometryNode = apNode;
  pPatch->mlLevel = apNode->mlLevel;
  pPatch->mpTextureNode =
      GetTextureNodeForGeometryNode(cVector2l(apNode->mlGridPosX, apNode->mlGridPosY), apNode->mlLevel);
  pPatch->mvTextureOffset = cVector2f(apNode->mfRelPosX + 0.5f / fH, apNode->mfRelPosZ + 0.5f / fH);
  pPatch->mvTextureScale = cVector2f(apNode->mfRelSize, apNode->mfRelSize);
  pPatch->mfTexelEdgeValue = (kPatchEdgeValue + 0.1f) / fH;
  pPatch->mfHeightFactor = 2 / (mfMaxHeight / mfUnitSize);
  pPatch->mfSqrDistance = (apNode->mvCenter - mvCurrentDistanceCamera).SqrLength();
  pPatch->SetBeyondFogFlag(false);

  const float w = fH * mfUnitSize * apNode->mfRelSize;
  pPatch->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(apNode->mvMin.x, 0, apNode->mvMin.z)),
                                        cMath::MatrixScale(cVector3f(w, 1, w)));
  pPatch->mvPositionAndSize = cVector4f(apNode->mvMin.x, 0, apNode->mvMin.z, w);
  pPatch->mpModelMatrix = pPatch->GetModelMatrix(nullptr);
  pPatch->GetRenderBV()->SetLocalMinMax(cVector3f(0, 0, 0), apNode->mvMax - apNode->mvMin);
  pPatch->GetRenderBV()->SetPosition(apNode->mvMin);

  if (apNode->mlLevel > 0)
    for (int y = apNode->mlGridPosY; y < apNode->mlGridPosY + apNode->mlGridSize; ++y)
      for (int x = apNode->mlGridPosX; x < apNode->mlGridPosX + apNode->mlGridSize; ++x)
        if (x < mlGeometryGridNum && y < mlGeometryGridNum)
          mvPatchLodLevels[static_cast<size_t>(y * mlGeometryGridNum + x)] = apNode->mlLevel;

  iTerrainQuadTreeNode* pParent = apNode->GetParent();
  if (pParent) {
    pParent->mlstChildNodes.remove(apNode);
    pParent->mlstObjects.push_back(pPatch);
  } else {
    apNode->mlstObjects.push_back(pPatch);
  }
}

int cTerrain::GetStitchVariant(const cTerrainPatch* apPatch) const {
  const cTerrainGeometryNode* pNode = apPatch->mpGeometryNode;
  const int a = apPatch->mlLevel;
  const int x = pNode->mlGridPosX;
  const int y = pNode->mlGridPosY;
  const int k = pNode->mlGridSize;
  const bool bLowZ = GetPatchLodLevel(x, y - 1) > a;
  const bool bHighZ = GetPatchLodLevel(x, y + k) > a;
  const bool bLowX = GetPatchLodLevel(x - 1, y) > a;
  const bool bHighX = GetPatchLodLevel(x + k, y) > a;
  if (bLowZ) return bLowX ? 6 : (bHighX ? 7 : 3);
  if (bHighZ) return bLowX ? 5 : (bHighX ? 8 : 1);
  if (bLowX) return 2;
  if (bHighX) return 4;
  return 0;
}

void cTerrain::SortVisiblePatchesForDrawing() {
  std::stable_sort(mvVisiblePatches.begin(), mvVisiblePatches.end(), [](cTerrainPatch* a, cTerrainPatch* b) {
    if (a->mlRenderPassFlag != b->mlRenderPassFlag) return a->mlRenderPassFlag < b->mlRenderPassFlag;
    if (a->GetBeyondFogFlag() != b->GetBeyondFogFlag()) return !a->GetBeyondFogFlag();
    return a->mIndexRange.mlFirstIndex < b->mIndexRange.mlFirstIndex;
  });
}

// ---- Texture tree ----

void cTerrain::BuildTextureTree() {
  if (mlHeightMapSize < mlTexturePatchSize || mlTexturePatchSize <= 0) {
    Error(kTerrainLogLabel, "Height map %d is smaller than texture patch size %d! Cannot generate quad tree!\n",
          mlHeightMapSize, mlTexturePatchSize);
    return;
  }
  const int n = mlHeightMapSize / mlTexturePatchSize;
  mlTextureGridNum = n;
  mlTextureRootLevel = RoundedLog2(n);
  const float s = static_cast<float>(mlHeightMapSize) * mfUnitSize;
  cTerrainTextureNode* pRoot = mpTextureRoot.get();
  pRoot->SetBox(cVector3f(-s / 2, 0, -s / 2), cVector3f(s / 2, mfMaxHeight, s / 2));
  pRoot->mfRelPosX = pRoot->mfRelPosZ = 0;
  pRoot->mfRelSize = 1;
  pRoot->mlGridPosX = pRoot->mlGridPosY = 0;
  pRoot->mlGridSize = n;
  SetUpTextureNode(pRoot, mlTextureRootLevel);
}

void cTerrain::SetUpTextureNode(cTerrainTextureNode* apNode, int alLevel) {
  apNode->mlLevel = alLevel;
  apNode->mlLevelCopy = alLevel;
  if (alLevel <= 0 || !apNode->CreateChildren()) return;
  apNode->PlaceChildren();
  for (int i = 0; i < 4; ++i) SetUpTextureNode(apNode->GetTextureChild(i), alLevel - 1);
}

cTerrainTextureNode* cTerrain::GetTextureNodeForGeometryNode(const cVector2l& avGridPos, int alLevel) const {
  // The setters keep texture patches at least as large as geometry patches, so r ≥ 1.
  const int r = mlTextureGridNum > 0 ? std::max(mlGeometryGridNum / mlTextureGridNum, 1) : 1;
  const int lCellX = avGridPos.x / r;
  const int lCellY = avGridPos.y / r;
  cTerrainTextureNode* pNode = mpTextureRoot.get();
  while (alLevel < pNode->mlLevel && pNode->HasChildren()) {
    const int d = std::max(pNode->mlGridSize / 2, 1);
    const int lChild = std::clamp((lCellY - pNode->mlGridPosY) / d, 0, 1) * 2 + std::clamp((lCellX - pNode->mlGridPosX) / d, 0, 1);
    pNode = pNode->GetTextureChild(lChild);
  }
  return pNode;
}

void cTerrain::InvalidateTextureNode(cTerrainTextureNode* apNode, const cVector2f& avMin, const cVector2f& avMax) {
  if (avMax.x < apNode->mvMin.x || avMax.y < apNode->mvMin.z || avMin.x > apNode->mvMax.x || avMin.y > apNode->mvMax.z)
    return;
  apNode->mbDirty = true;
  if (apNode->mlLevel > 0 && apNode->HasChildren())
    for (int i = 0; i < 4; ++i) InvalidateTextureNode(apNode->GetTextureChild(i), avMin, avMax);
}

void cTerrain::InvalidateTexturesInRect(const cVector2f& avMin, const cVector2f& avMax) {
  InvalidateTextureNode(mpTextureRoot.get(), avMin, avMax);
}

void cTerrain::InvalidateTexturesInRelativeRect(const cVector2f& avMin, const cVector2f& avMax) {
  const float s = static_cast<float>(mlHeightMapSize) * mfUnitSize;
  InvalidateTexturesInRect((avMin - 0.5f) * s, (avMax - 0.5f) * s);
}

void cTerrain::InvalidateAllTextures() {
  std::vector<cTerrainTextureNode*> vStack = {mpTextureRoot.get()};
  while (!vStack.empty()) {
    cTerrainTextureNode* pNode = vStack.back();
    vStack.pop_back();
    pNode->mbDirty = true;
    if (pNode->mlLevel > 0 && pNode->HasChildren())
      for (int i = 0; i < 4; ++i) vStack.push_back(pNode->GetTextureChild(i));
  }
}

// ---- Materials, blend layers and decals ----

void cTerrain::UpdateDisplacementBound() {
  mbMaterialsChanged = false;
  auto Displaces = [](const cMaterial* apMaterial) {
    return apMaterial && apMaterial->GetTexture(eMaterialTexture_Height) != nullptr;
  };
  float c = Displaces(mpBaseMaterial) ? std::max(mBaseMaterialSettings.mfHeightMapScale, 0.0f) : 0.0f;
  for (const auto& pLayer : mvBlendLayers)
    for (int i = 0; i < cTerrainBlendLayer::kSlotNum; ++i)
      if (Displaces(pLayer->mvMaterials[static_cast<size_t>(i)]))
        c = std::max(c, pLayer->mvSettings[static_cast<size_t>(i)].mfHeightMapScale);
  float b = 0;
  for (const auto& pDecal : mlstDecals)
    if (pDecal->mbHeightTile && Displaces(pDecal->GetMaterial())) b = std::max(b, pDecal->mfHeightMapScale);
  c = std::max(c + b / 2, b);
  const float fInv = c > 0 ? 1.0f / c : 0.0f;
  // The geometry boxes reach up by the bound, so a new bound rebuilds them.
  if (fInv != mfInvDisplacementBound) mbTreesDirty = true;
  mfInvDisplacementBound = fInv;
}

void cTerrain::SetCheapMaterial(const tString& asCheapMaterial, float afCheapMaterialMul) {
  mfCheapMaterialMul = afCheapMaterialMul;
  auto Matches = [&](const cMaterial* apMaterial) {
    return apMaterial && cString::ToLowerCase(apMaterial->GetName()).find(asCheapMaterial) != tString::npos;
  };
  if (Matches(mpBaseMaterial)) {
    mpCheapMaterial = mpBaseMaterial;
    mCheapMaterialSettings = mBaseMaterialSettings;
  }
  for (const auto& pLayer : mvBlendLayers)
    for (int i = 0; i < cTerrainBlendLayer::kSlotNum; ++i)
      if (Matches(pLayer->mvMaterials[static_cast<size_t>(i)])) {
        mpCheapMaterial = pLayer->mvMaterials[static_cast<size_t>(i)];
        mCheapMaterialSettings = pLayer->mvSettings[static_cast<size_t>(i)];
      }
}

cTerrainBlendLayer* cTerrain::CreateBlendLayer() {
  auto pLayer = MakeTerrainHeapObject<cTerrainBlendLayer>(mpResources);
  if (pLayer == nullptr) return nullptr;
  mvBlendLayers.push_back(std::move(pLayer));
  mbMaterialsChanged = true;
  return mvBlendLayers.back().get();
}

void cTerrain::DestroyBlendLayer(cTerrainBlendLayer* apLayer) {
  mbMaterialsChanged = true;
  auto it = std::find_if(mvBlendLayers.begin(), mvBlendLayers.end(),
                         [&](const auto& p) { return p.get() == apLayer; });
  if (apLayer && it != mvBlendLayers.end()) mvBlendLayers.erase(it);
}

cTerrainDecal* cTerrain::CreateDecal(const tString& asMaterialFile) {
  auto pDecal = MakeTerrainHeapObject<cTerrainDecal>(this, mpResources);
  if (pDecal == nullptr) return nullptr;
  if (!asMaterialFile.empty() && mpResources && mpResources->GetMaterialManager())
    pDecal->SetMaterial(mpResources->GetMaterialManager()->CreateMaterial(asMaterialFile));
  mlstDecals.push_back(std::move(pDecal));
  mbMaterialsChanged = true;
  return mlstDecals.back().get();
}

void cTerrain::DestroyDecal(cTerrainDecal* apDecal) {
  auto it = std::find_if(mlstDecals.begin(), mlstDecals.end(),
                         [&](const auto& p) { return p.get() == apDecal; });
  if (it == mlstDecals.end()) return;
  RemoveDecalFromGrid(apDecal);
  mlstDecals.erase(it);
  mbMaterialsChanged = true;
}

const std::vector<cTerrainDecal*>* cTerrain::GetDecalGridCell(const cVector2l& avCell) const {
  if (avCell.x < 0 || avCell.y < 0 || avCell.x >= mlTextureGridNum || avCell.y >= mlTextureGridNum) return nullptr;
  const size_t lCell = static_cast<size_t>(avCell.y * mlTextureGridNum + avCell.x);
  return lCell < mvDecalGrid.size() ? mvDecalGrid[lCell].get() : nullptr;
}

template <class F>
void cTerrain::ForEachDecalCell(const cTerrainDecal* apDecal, F&& aFunc) {
  if (mvDecalGrid.empty()) return;
  const float s = static_cast<float>(mlHeightMapSize) * mfUnitSize;
  if (s <= 0) return;
  const float k = static_cast<float>(mlTextureGridNum) / s;
  cVector2f vMin, vSize;
  apDecal->GetBoundingSquare(vMin, vSize);
  const float b = vSize.x;
  // Work in doubles and clamp first, so a far-away decal cannot overflow the cell range.
  auto Cell = [&](float afX) {
    return static_cast<int>(std::clamp(static_cast<double>(k) * (s / 2 + afX), -1.0, static_cast<double>(mlTextureGridNum)));
  };
  const int lX0 = Cell(vMin.x), lX1 = Cell(vMin.x + b);
  const int lY0 = Cell(vMin.y), lY1 = Cell(vMin.y + b);
  for (int y = std::max(lY0, 0); y <= std::min(lY1, mlTextureGridNum - 1); ++y)
    for (int x = std::max(lX0, 0); x <= std::min(lX1, mlTextureGridNum - 1); ++x)
      aFunc(*mvDecalGrid[static_cast<size_t>(y * mlTextureGridNum + x)]);
}

void cTerrain::AddDecalToGrid(cTerrainDecal* apDecal) {
  ForEachDecalCell(apDecal, [&](std::vector<cTerrainDecal*>& avCell) { avCell.push_back(apDecal); });
}

void cTerrain::RemoveDecalFromGrid(cTerrainDecal* apDecal) {
  ForEachDecalCell(apDecal, [&](std::vector<cTerrainDecal*>& avCell) {
    auto it = std::find(avCell.begin(), avCell.end(), apDecal);
    if (it != avCell.end()) avCell.erase(it);
  });
}

void cTerrain::BuildDecalGrid() {
  mvDecalGrid.clear();
  const size_t lCellNum = static_cast<size_t>(mlTextureGridNum) * static_cast<size_t>(mlTextureGridNum);
  mvDecalGrid.reserve(lCellNum);
  for (size_t i = 0; i < lCellNum; ++i) {
    auto pCell = MakeTerrainPoolObject<tDecalGridCell, kDecalGridCellSlot>();
    // Out of memory (logged by the memory manager): no grid, so decals are entered nowhere.
    if (pCell == nullptr) {
      mvDecalGrid.clear();
      return;
    }
    mvDecalGrid.push_back(std::move(pCell));
  }
  mbDecalGridBuilt = true;
  for (const auto& pDecal : mlstDecals) AddDecalToGrid(pDecal.get());
}

}  // namespace vyke
