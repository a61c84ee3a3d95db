/*
 * Paints into a terrain layer by repeated read-modify-write of small rectangles. UpdateKernel
 * turns radii in world units into a texel kernel, and StartStroke, ApplyAtBrushPosition and
 * EndStroke carry a drag from its first application to a stroke record. Each application clips the
 * kernel to the layer, copies the texels under it to a work image, lets the subclass's
 * CombineKernel blend them, and writes them back. The subclasses differ mainly in that blend:
 * heights, a smoothing filter or colour bytes. Reset has to run first, because it fetches the
 * helper that creates the images. The stroke rectangle is static and shared by the brushes, so it
 * describes one drag at a time.
 */
#include "editor/terrain/EdTerrainBrush.h"

#include <algorithm>
#include <cmath>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBrushPane.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/Frustum.h"
#include "engine/system/Generate.h"
#include "engine/system/Math.h"

namespace vyke {

iEdTerrainBrush* iEdTerrainBrush::mpCurrentBrush = nullptr;
// Minimum above maximum marks an empty rectangle: the first application's std::min and std::max
// replace both corners whatever its position.
cVector2l iEdTerrainBrush::mvStrokeMin = cVector2l(9999999, 9999999);
cVector2l iEdTerrainBrush::mvStrokeMax = cVector2l(-9999999, -9999999);

iEdTerrainBrush::iEdTerrainBrush(iTerrainEditSubModeLayered* apSubMode, const tWString& asName,
                                 float afDefaultHardness, float afStrengthFactor)
    : mpSubMode(apSubMode), msName(asName), mfDefaultHardness(afDefaultHardness), mfStrengthFactor(afStrengthFactor) {
  mNoiseParams.mlNumOfOctaves = 8;
  mNoiseParams.mfStartFrequency = 1;
  mNoiseParams.mfStartAmplitude = 1;
  mNoiseParams.mbUseAbsResult = true;
  mNoiseParams.mNoiseType = eNoiseType_Perlin;
  mNoiseParams.mfOctaveMul = 1;
}

// Panes keep a pointer to their brush, so they must drop it before the brush is gone. The images
// are not released here; that is the job of DestroyImages.
iEdTerrainBrush::~iEdTerrainBrush() {
  for (iEdTerrainBrushPane* pPane : mvPanes) pPane->ForgetBrush();
}

cEdTerrain* iEdTerrainBrush::GetTerrain() const { return mpSubMode->GetTerrain(); }

int iEdTerrainBrush::GetKernelSize() const { return mpHelper ? mpHelper->GetSize(mpKernelImage).x : 0; }

// Without a helper no image was ever created, so there is nothing to free. Nulling the pointers
// makes ApplyAtBrushPosition return early until a kernel is built again.
void iEdTerrainBrush::DestroyImages() {
  if (mpHelper == nullptr) return;
  mpHelper->DestroyData(mpKernelImage);
  mpHelper->DestroyData(mpWorkImage);
  mpKernelImage = nullptr;
  mpWorkImage = nullptr;
}

// ---- Settings ----

bool iEdTerrainBrush::SetRange(float& afMember, float afX, bool abNotify) {
  // An unchanged value leaves the kernel clean and spares a rebuild. With abNotify false the
  // kernel is only marked dirty, so that several settings can change before one UpdateKernel call.
  if (afX == afMember) return false;
  afMember = afX;
  mbKernelDirty = true;
  if (abNotify) UpdateKernel(false);
  return true;
}

void iEdTerrainBrush::SetInnerRadius(float afX, bool abNotify) {
  SetRange(mfInnerRadius, std::clamp(afX, 0.0f, std::max(mfOuterRadius, 0.0f)), abNotify);
}

void iEdTerrainBrush::SetOuterRadius(float afX, bool abNotify) {
  // The inner radius wins: with an inner radius of 2, a request for 1 gives an outer radius of 2.
  SetRange(mfOuterRadius, std::max(afX, mfInnerRadius), abNotify);
}

void iEdTerrainBrush::SetFalloffExponent(float afX, bool abNotify) {
  // The lower bound keeps the exponent above 0, where pow would return 1 across the whole falloff
  // ring and the soft edge would vanish.
  SetRange(mfFalloffExponent, std::clamp(afX, 0.01f, 5.0f), abNotify);
}

void iEdTerrainBrush::SetNoiseOctaves(int alX) {
  mNoiseParams.mlNumOfOctaves = alX;
  UpdateNoiseMap();
}

void iEdTerrainBrush::SetNoiseFrequency(float afX) {
  mNoiseParams.mfStartFrequency = afX;
  UpdateNoiseMap();
}

void iEdTerrainBrush::Reset() {
  if (mpHelper == nullptr) mpHelper = mpSubMode->GetDataMapHelper();
  // Assigned directly because SetInnerRadius clamps to the outer radius: while that is still 0, as
  // in a new brush, the inner radius would come out as 0 instead of 1.
  mfOuterRadius = 3;
  SetInnerRadius(1, false);
  SetOuterRadius(3, false);
  SetFalloffExponent(1, false);
  mfHardness = std::clamp(mfDefaultHardness, 0.0f, 1.0f);
  mbNoiseActive = false;
  mNoiseParams.mfStartFrequency = 1;
  UpdateNoiseMap();
  mNoiseParams.mlNumOfOctaves = 8;
  UpdateNoiseMap();
  UpdatePaneRanges();
  if (mbKernelDirty) UpdateKernel(false);
}

void iEdTerrainBrush::UpdatePaneRanges() {
  for (iEdTerrainBrushPane* pPane : mvPanes) pPane->UpdateValueRanges();
}

// ---- Kernel and noise ----

void iEdTerrainBrush::CreateKernelImage(int alSize) {
  mpKernelImage = mpHelper->CreateData(cVector2l(alSize, alSize), ePixelFormat_Luminance32);
}

void iEdTerrainBrush::CreateWorkImage(const cVector2l& avSize) {
  iEdTerrainLayer* pLayer = mpSubMode->GetLayer();
  // The work image takes the layer's pixel format so that texels can be copied both ways without a
  // change of layout.
  mpWorkImage = mpHelper->CreateData(avSize, pLayer ? pLayer->GetPixelFormat() : ePixelFormat_RGBA);
}

void iEdTerrainBrush::UpdateKernel(bool abForce) {
  // The pane's bounds follow the terrain's, which may have changed since it last looked.
  UpdatePaneRanges();
  if (!mbKernelDirty && !abForce) return;
  mbKernelDirty = false;
  iEdTerrainLayer* pLayer = mpSubMode->GetLayer();
  cEdTerrain* pTerrain = GetTerrain();
  if (pLayer == nullptr || pTerrain == nullptr || mpHelper == nullptr) return;
  const int lL = pLayer->GetSize();
  if (lL == 0) return;
  // Texels per world unit. A layer of 1024 texels over a height map of 512 with unit size 0.5
  // covers 256 units, giving 4; an outer radius of 3 is then 12 texels and the kernel is 24 wide.
  const float fT = lL / (pTerrain->GetHeightMapSize() * pTerrain->GetUnitSize());
  const float fRo = fT * mfOuterRadius;
  const float fRi = fT * mfInnerRadius;
  const int lK = static_cast<int>(std::ceil(2 * fRo));
  // Even a forced call stops here if nothing that shapes the kernel differs from the last build.
  // The size alone is not enough to compare, since a new inner radius or exponent leaves it the
  // same.
  if (lK == GetKernelSize() && mfInnerRadius == mfBuiltInnerRadius && mfOuterRadius == mfBuiltOuterRadius &&
      mfFalloffExponent == mfBuiltFalloffExponent)
    return;
  if (lK != GetKernelSize()) {
    mpHelper->DestroyData(mpKernelImage);
    mpKernelImage = nullptr;
    CreateKernelImage(lK);
  }
  // The centre in texel indices. For an even width it falls between two texels, 11.5 for a width
  // of 24, which keeps the kernel symmetric.
  const float fC = (lK - 1) / 2.0f;
  for (int y = 0; y < lK; ++y) {
    for (int x = 0; x < lK; ++x) {
      const float fD = std::sqrt((x - fC) * (x - fC) + (y - fC) * (y - fC));
      float fValue = 0;
      // The order of the tests also protects the division below: when both radii are equal, each
      // distance is caught by one of the first two branches and fRo - fRi is never used as a
      // divisor of 0.
      if (fD >= fRo) {
        fValue = 0;
      } else if (fD <= fRi) {
        fValue = 1;
      } else {
        // Falls from 1 at the inner radius to 0 at the outer. With radii of 4 and 12 texels,
        // distance 8 gives 0.5, which an exponent of 2 turns into 0.25.
        fValue = std::pow(1 - (fD - fRi) / (fRo - fRi), mfFalloffExponent);
      }
      mpHelper->SetValue(mpKernelImage, cVector2l(x, y), fValue);
    }
  }
  mfBuiltInnerRadius = mfInnerRadius;
  mfBuiltOuterRadius = mfOuterRadius;
  mfBuiltFalloffExponent = mfFalloffExponent;
}

// Refills the layer's noise map over the whole layer, so the cost grows with the square of the
// layer size at each change of a noise setting.
void iEdTerrainBrush::UpdateNoiseMap() {
  iEdTerrainLayer* pLayer = mpSubMode->GetLayer();
  if (pLayer == nullptr || pLayer->GetSize() == 0 || pLayer->GetBrushNoiseMap() == nullptr) return;
  const int lL = pLayer->GetSize();
  cHeightMap* pNoise = pLayer->GetBrushNoiseMap();
  const cGenerate generate;
  const float fS = mfNoiseSampleSpacing;
  for (int y = 0; y < lL; ++y) {
    for (int x = 0; x < lL; ++x) {
      const float fValue = generate.FractalNoise2D(cVector2f(x * fS, y * fS), mNoiseParams);
      // The noise multiplies kernel weights, so it is held to 0..1, where it can weaken the brush
      // but not amplify or invert it.
      pNoise->SetValue(x, y, std::clamp(fValue, 0.0f, 1.0f));
    }
  }
}

// ---- Strokes ----

bool iEdTerrainBrush::StartStroke() {
  // Sampling comes first, so a click that only picks a height neither paints nor resets the stroke
  // rectangle.
  if (TrySample()) return false;
  if (mpSubMode->GetLayer() == nullptr) return false;
  mvStrokeMin = cVector2l(9999999, 9999999);
  mvStrokeMax = cVector2l(-9999999, -9999999);
  OnStrokeStart();
  ApplyAtBrushPosition();
  return true;
}

// Brush coordinates are fractions of the layer. The region is clipped at its low edges by moving
// the start to 0 and skipping as many kernel texels. With a 12-texel kernel centred on 2, the
// start is -4, so painting covers texels 0 to 7 with kernel columns 4 to 11. The end is exclusive.
void iEdTerrainBrush::ApplyAtBrushPosition() {
  iEdTerrainLayer* pLayer = mpSubMode->GetLayer();
  if (pLayer == nullptr || mpKernelImage == nullptr) return;
  const int lH = GetKernelSize() / 2;
  const int lE = GetLayerSize();
  const int lL = pLayer->GetSize();
  const cVector2f vCoords = mpSubMode->GetBrushCoords();
  const cVector2l vCentre(static_cast<int>(lL * vCoords.x), static_cast<int>(lL * vCoords.y));
  cVector2l vStart(vCentre.x - lH, vCentre.y - lH);
  cVector2l vEnd(vCentre.x + lH, vCentre.y + lH);
  cVector2l vOffset(0, 0);
  for (int a = 0; a < 2; ++a) {
    if (vStart[a] < 0) {
      vOffset[a] += -vStart[a];
      vStart[a] = 0;
    }
    vEnd[a] = std::min(vEnd[a], lE);
    // Grows the stroke rectangle by the clipped region, so the record made in EndStroke covers all
    // applications of the drag.
    mvStrokeMin[a] = std::min(mvStrokeMin[a], vStart[a]);
    mvStrokeMax[a] = std::max(mvStrokeMax[a], vEnd[a]);
  }
  // A kernel one texel wide has a half width of 0, which makes start and end equal; the minimum of
  // 1 still gives it a texel to paint.
  const cVector2l vSize(std::max(1, vEnd.x - vStart.x), std::max(1, vEnd.y - vStart.y));
  ApplyToRegion(pLayer, vStart, vOffset, vSize);
}

void iEdTerrainBrush::ApplyToRegion(iEdTerrainLayer* apLayer, const cVector2l& avStart,
                                    const cVector2l& avKernelOffset, const cVector2l& avSize) {
  // Set only for the duration of this call; outside an application GetCurrentBrush returns null.
  mpCurrentBrush = this;
  // The work image is reused while the region keeps its size. Clipping at a layer edge changes the
  // size and forces a new image.
  if (mpWorkImage == nullptr || mpHelper->GetSize(mpWorkImage) != avSize) {
    mpHelper->DestroyData(mpWorkImage);
    mpWorkImage = nullptr;
    CreateWorkImage(avSize);
  }
  // The copy has to come before CombineKernel, which blends into what the work image already
  // holds; otherwise texels of the previous application would be written to this place.
  apLayer->CopyRegionOut(mpWorkImage, avStart);
  CombineKernel(apLayer, avStart, avKernelOffset, avSize);
  apLayer->WriteRegion(mpWorkImage, avStart, false);
  mpCurrentBrush = nullptr;
}

// Must be called before another StartStroke, by this or another brush, since that empties the
// shared rectangle.
iEdTerrainLayerStroke* iEdTerrainBrush::EndStroke() {
  iEdTerrainLayer* pLayer = mpSubMode->GetLayer();
  if (pLayer == nullptr) return nullptr;
  const cVector2l vSize(mvStrokeMax.x - mvStrokeMin.x, mvStrokeMax.y - mvStrokeMin.y);
  return pLayer->CreateStrokeFor(mvStrokeMin, vSize);
}

// ---- Height map ----

int iEdHeightMapBrush::GetLayerSize() {
  cEdTerrain* pTerrain = GetTerrain();
  return pTerrain ? pTerrain->GetHeightMapSize() : 0;
}

void iEdHeightMapBrush::Reset() {
  mfHeightValue = 0.1f;
  iEdTerrainBrush::Reset();
}

// Blends texel by texel through CombineValue. The casts require that the helper made both images
// as height maps. Rows and columns beyond either image end the loops, as later ones would lie
// outside too.
void iEdHeightMapBrush::CombineKernel(iEdTerrainLayer* apLayer, const cVector2l& avStart,
                                      const cVector2l& avKernelOffset, const cVector2l& avSize) {
  auto* pWork = static_cast<cHeightMap*>(mpWorkImage);
  const auto* pKernel = static_cast<const cHeightMap*>(mpKernelImage);
  const cHeightMap* pNoise = apLayer->GetBrushNoiseMap();
  const cVector2l vWork = pWork->GetSize();
  const cVector2l vKernel = pKernel->GetSize();
  for (int y = 0; y < avSize.y; ++y) {
    const int lKy = avKernelOffset.y + y;
    if (y >= vWork.y || lKy >= vKernel.y) break;
    const float fV = avSize.y > 1 ? y / static_cast<float>(avSize.y - 1) : 0;
    for (int x = 0; x < avSize.x; ++x) {
      const int lKx = avKernelOffset.x + x;
      if (x >= vWork.x || lKx >= vKernel.x) break;
      const float fU = avSize.x > 1 ? x / static_cast<float>(avSize.x - 1) : 0;
      // A factor of 1 leaves the brush unchanged when noise is off or the texel lies outside the
      // noise map.
      float fNoise = 1;
      if (mbNoiseActive && pNoise) {
        // Noise is looked up by position in the layer, not in the kernel, so its pattern stays
        // fixed to the ground while the brush moves.
        const int lNx = avStart.x + static_cast<int>((avSize.x - 1) * fU);
        const int lNy = avStart.y + static_cast<int>((avSize.y - 1) * fV);
        if (lNx < pNoise->GetSize().x && lNy < pNoise->GetSize().y) fNoise = pNoise->GetValue(lNx, lNy);
      }
      pWork->SetValue(x, y, CombineValue(pWork->GetValue(x, y), pKernel->GetValue(lKx, lKy), fNoise));
    }
  }
}

// The time step makes the rate depend on how long the brush is held, not on the number of
// applications. The weight enters both target and blend, so half weight raises by a quarter. With
// height 0.5, weight and noise 1, height value 0.1, strength 0.5 and a step of 0.02, the target is
// 0.6, the blend 0.01 and the result 0.501. A negative height value lowers.
float cEdHeightMapRaiseBrush::CombineValue(float afH, float afW, float afNoise) {
  const float fTarget = std::clamp(afH + afW * mfHeightValue * afNoise, 0.0f, 1.0f);
  const float fT = mpSubMode->GetTimeStep() * afW * Strength();
  return (1 - fT) * afH + fT * fTarget;
}

float cEdHeightMapFlattenBrush::CombineValue(float afH, float afW, float afNoise) {
  const float fTarget = afNoise * mfHeightValue;
  // Steps towards the target by weight times noise, with the clamp stopping it from overshooting.
  // At height 0.2, target 0.5 and full weight and noise, the step would reach 1.2 and is cut to
  // 0.5; a strength of 0.01 then gives 0.203. No time step is involved, so progress depends on the
  // number of applications.
  const float fG = mfHeightValue - afH >= 0 ? std::clamp(afH + afW * afNoise, 0.0f, fTarget)
                                            : std::clamp(afH - afW * afNoise, fTarget, 1.0f);
  const float fT = afW * Strength();
  return (1 - fT) * afH + fT * fG;
}

bool cEdHeightMapFlattenBrush::TrySample() {
  if (!mbSampleRequested) return false;
  // The request serves one click. The method returns true from here on, even if no height could be
  // taken, so that click does not paint.
  mbSampleRequested = false;
  for (iEdTerrainBrushPane* pPane : mvPanes)
    if (auto* pFlattenPane = dynamic_cast<cEdHeightMapFlattenBrushPane*>(pPane)) pFlattenPane->ConsumeSampleRequest();
  cEdTerrain* pTerrain = GetTerrain();
  if (pTerrain && pTerrain->GetMaxHeight() != 0)
    mfHeightValue = mpSubMode->GetBrushPosition().y / pTerrain->GetMaxHeight();
  for (iEdTerrainBrushPane* pPane : mvPanes) pPane->RequestRefresh();
  return true;
}

// ---- Smooth ----

iEdHeightMapFilterBrush::iEdHeightMapFilterBrush(iTerrainEditSubModeLayered* apSubMode, const tWString& asName,
                                                 float afDefaultHardness, float afStrengthFactor)
    : iEdHeightMapBrush(apSubMode, asName, afDefaultHardness, afStrengthFactor), mpTempMap(new cHeightMap()) {}

iEdHeightMapFilterBrush::~iEdHeightMapFilterBrush() { delete mpTempMap; }

// Has to run before the first application: with no taps both filter sums are 0 and heights would
// be pulled towards 0. The half width centres an odd number of taps on the texel, 2 for five taps.
void iEdHeightMapFilterBrush::BuildFilterTaps() {
  mvTaps = CreateTaps();
  mlTapHalfWidth = static_cast<int>(mvTaps.size()) / 2;
}

std::vector<float> cEdHeightMapSmoothBrush::CreateTaps() {
  std::vector<float> vTaps;
  // Samples a Gaussian with standard deviation 1 at -2 to 2, about 0.054, 0.242, 0.399, 0.242 and
  // 0.054.
  for (int k = -2; k <= 2; ++k) vTaps.push_back(std::exp(-k * k / 2.0f) / std::sqrt(2 * 3.14159265358979f));
  return vTaps;
}

// Filters in two passes, along rows into mpTempMap and then down columns, which takes ten reads
// per texel instead of 25 with five taps. Neither pass uses the noise or CombineValue.
void iEdHeightMapFilterBrush::CombineKernel(iEdTerrainLayer* apLayer, const cVector2l& avStart,
                                            const cVector2l& avKernelOffset, const cVector2l& avSize) {
  auto* pWork = static_cast<cHeightMap*>(mpWorkImage);
  const auto* pKernel = static_cast<const cHeightMap*>(mpKernelImage);
  // Neighbours are read from the layer's full height data because taps near the region's edge
  // reach texels the work image does not hold.
  const auto* pData = static_cast<const cHeightMap*>(GetTerrain()->GetHeightMapLayer()->GetCurrentData());
  (void)apLayer;
  if (pData == nullptr) return;
  const cVector2l vD = pData->GetSize();
  const int lW = std::min(avSize.x, pWork->GetSize().x);
  const int lH = std::min(avSize.y, pWork->GetSize().y);
  if (mpTempMap->GetSize() != avSize) mpTempMap->SetSize(avSize);
  // Starts from the unfiltered heights, since the row pass mixes each filtered sum with the value
  // already in the map.
  mpTempMap->CopyRectFrom(pWork, cVector2l(0, 0), avSize, cVector2l(0, 0));
  const float fA = Strength();
  const int lTaps = static_cast<int>(mvTaps.size());
  for (int y = 0; y < lH; ++y) {
    for (int x = 0; x < lW; ++x) {
      float fSum = 0;
      for (int i = 0; i < lTaps; ++i) {
        const int lX = avStart.x + x - mlTapHalfWidth + i;
        const int lY = avStart.y + y;
        if (lX < 0 || lX >= vD.x || lY < 0 || lY >= vD.y) continue;
        fSum += mvTaps[static_cast<size_t>(i)] * pData->GetValue(lX, lY);
      }
      mpTempMap->SetValue(x, y, (1 - fA) * mpTempMap->GetValue(x, y) + fA * fSum);
    }
  }
  for (int y = 0; y < lH; ++y) {
    for (int x = 0; x < lW; ++x) {
      const int lKx = avKernelOffset.x + x, lKy = avKernelOffset.y + y;
      if (lKx >= pKernel->GetSize().x || lKy >= pKernel->GetSize().y) continue;
      const float fH0 = pWork->GetValue(x, y);
      const float fW = pKernel->GetValue(lKx, lKy);
      float fSum = 0;
      for (int i = 0; i < lTaps; ++i) {
        const int lR = y - mlTapHalfWidth + i;
        const int lRow = avStart.y + lR;
        const int lCol = avStart.x + x;
        if (lRow < 0 || lRow >= vD.y || lCol < 0 || lCol >= vD.x) continue;
        // Rows just outside the region had no row pass, so their raw heights are used. At y = 0
        // the first two of five taps fall on rows -2 and -1.
        const float fValue = lR >= 0 && lR < lH ? mpTempMap->GetValue(x, lR) : pData->GetValue(lCol, lRow);
        fSum += mvTaps[static_cast<size_t>(i)] * fValue;
      }
      const float fSmoothed = (1 - fA) * fH0 + fA * fSum;
      const float fT = fW * fA;
      // Writing in place does not disturb later texels, whose neighbours come from mpTempMap or
      // pData. Strength counts in both blends, so one application is slight: at strength 0.01 and
      // full weight, a height of 0.5 with a sum of 0.4 becomes 0.49999.
      pWork->SetValue(x, y, (1 - fT) * fH0 + fT * fSmoothed);
    }
  }
}

// ---- Bitmaps ----

int iEdTerrainBitmapBrush::GetLayerSize() {
  iEdTerrainLayer* pLayer = mpSubMode->GetLayer();
  return pLayer ? pLayer->GetSize() : 0;
}

void iEdTerrainBitmapBrush::CreateKernelImage(int alSize) {
  // One byte per texel is enough here; CombineKernel takes the weight from the first byte it
  // reads.
  mpKernelImage = mpHelper->CreateData(cVector2l(alSize, alSize), ePixelFormat_Alpha);
}

void iEdTerrainBitmapBrush::CombineKernel(iEdTerrainLayer* apLayer, const cVector2l& avStart,
                                          const cVector2l& avKernelOffset, const cVector2l& avSize) {
  (void)apLayer, (void)avStart;
  auto* pWork = static_cast<cBitmap*>(mpWorkImage);
  const auto* pKernel = static_cast<const cBitmap*>(mpKernelImage);
  const int lW = std::min(avSize.x, pWork->GetWidth()), lH = std::min(avSize.y, pWork->GetHeight());
  for (int y = 0; y < lH; ++y) {
    for (int x = 0; x < lW; ++x) {
      const int lKx = avKernelOffset.x + x, lKy = avKernelOffset.y + y;
      if (lKx >= pKernel->GetWidth() || lKy >= pKernel->GetHeight()) continue;
      unsigned char vKernel[4] = {};
      pKernel->GetPixel(0, 0, cVector3l(lKx, lKy, 0), vKernel);
      unsigned char vTexel[4] = {};
      pWork->GetPixel(0, 0, cVector3l(x, y, 0), vTexel);
      CombineTexel(vTexel, vKernel[0]);
      pWork->SetPixel(0, 0, cVector3l(x, y, 0), vTexel);
    }
  }
}

namespace {
// Clamping must precede the cast, because converting an out-of-range float to a byte is undefined.
// 260 becomes 255, -3 becomes 0, and fractions are cut off.
unsigned char ToByte(float afX) { return static_cast<unsigned char>(std::clamp(afX, 0.0f, 255.0f)); }
}  // namespace

// Changes one channel and leaves the other three weights alone. The kernel is passed on as 0..255,
// the scale of the texel: at strength 0.1, a full kernel byte is 25.5, so the add brush turns 100
// into 125 and the erase brush turns it into 74. The clamp keeps the index inside the four bytes.
void iEdBlendLayerBrush::CombineTexel(unsigned char* apTexel, unsigned char alKernel) {
  const int lC = std::clamp(mlChannel, 0, 3);
  apTexel[lC] = ToByte(CombineChannel(apTexel[lC], alKernel));
}

void cEdDiffuseColorBlendBrushAdd::CombineTexel(unsigned char* apTexel, unsigned char alKernel) {
  const float fB = alKernel / 255.0f * Strength();
  const float vColor[4] = {mPaintColor.r, mPaintColor.g, mPaintColor.b, mPaintColor.a};
  // Adds to all four channels, alpha included, so repeated applications climb to 255 in each
  // channel whose paint value is large enough to register.
  for (int i = 0; i < 4; ++i) apTexel[i] = ToByte(apTexel[i] + vColor[i] * 255 * fB);
}

void cEdDiffuseColorBlendBrushReplace::CombineTexel(unsigned char* apTexel, unsigned char alKernel) {
  const float fB = alKernel / 255.0f * Strength();
  const float vColor[4] = {mPaintColor.r, mPaintColor.g, mPaintColor.b, mPaintColor.a};
  // Moves each channel a share of the way to the paint colour, so repetition approaches that
  // colour instead of saturating. With a share of 0.5 and a paint value of 0, 200 becomes 100.
  for (int i = 0; i < 4; ++i) apTexel[i] = ToByte(apTexel[i] * (1 - fB) + vColor[i] * 255 * fB);
}

// ---- Outlines ----

namespace {

constexpr int kOutlineSegments = 256;
const cColor kYellow(1, 1, 0, 1);
const cColor kGreen(0, 1, 0, 1);

iEdViewport* ViewportOf(const cEdViewportDrawData* apData) {
  // Returns null without callback functions too, so a caller that got a program from the viewport
  // can use mpFunctions without another test.
  return apData && apData->mpFunctions ? dynamic_cast<iEdViewport*>(apData->mpViewport) : nullptr;
}

void SetColor(iGpuProgram* apProgram, const cColor& aColor) {
  apProgram->SetVec4f(5, aColor.r, aColor.g, aColor.b, aColor.a);
}

}  // namespace

void iEdTerrainBrush::Draw(const cEdViewportDrawData* apData, const cVector3f& avPos) {
  iEdViewport* pViewport = ViewportOf(apData);
  iGpuProgram* pProgram = pViewport ? pViewport->GetTerrainMouseProgram() : nullptr;
  if (pProgram == nullptr) return;
  // Around the origin under the brush at height 0: the program adds the terrain's height, so
  // the brush's own height must not be counted twice.
  pProgram->SetMatrixf(4, cMath::MatrixTranslate(cVector3f(avPos.x, 0, avPos.z)));
  iLowLevelGraphics* pLow = apData->mpFunctions->GetLowLevelGfx();
  SetColor(pProgram, kYellow);
  pLow->DrawCircleXZ(cVector3f(0, 0, 0), mfInnerRadius, kYellow, kOutlineSegments);
  SetColor(pProgram, kGreen);
  pLow->DrawCircleXZ(cVector3f(0, 0, 0), mfOuterRadius, kGreen, kOutlineSegments);
}

void cEdHeightMapRaiseBrush::Draw(const cEdViewportDrawData* apData, const cVector3f& avPos) {
  // The base call sets the matrix that places the origin under the brush; the line below is drawn
  // relative to it.
  iEdTerrainBrush::Draw(apData, avPos);
  iEdViewport* pViewport = ViewportOf(apData);
  iGpuProgram* pProgram = pViewport ? pViewport->GetTerrainMouseProgram() : nullptr;
  if (pProgram == nullptr) return;
  SetColor(pProgram, kYellow);
  apData->mpFunctions->GetLowLevelGfx()->DrawLine(cVector3f(0, 0, 0), cVector3f(0, mfHeightValue, 0), kYellow);
}

void cEdHeightMapFlattenBrush::Draw(const cEdViewportDrawData* apData, const cVector3f& avPos) {
  iEdTerrainBrush::Draw(apData, avPos);
  iEdViewport* pViewport = ViewportOf(apData);
  iGpuProgram* pProgram = pViewport ? pViewport->GetComboProgram() : nullptr;
  cEdTerrain* pTerrain = GetTerrain();
  if (pProgram == nullptr || pTerrain == nullptr) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  // The base outline needs the terrain program, so the switch comes after it. From here positions
  // are in world space, and the matrix holds only projection and view.
  pFunctions->SetProgram(pProgram);
  iRenderer* pRenderer = pFunctions->GetRenderer();
  cFrustum* pFrustum = pRenderer ? pRenderer->GetCurrentFrustum() : nullptr;
  pProgram->SetMatrixf(0, pFrustum ? cMath::MatrixMul(pFrustum->GetProjectionMatrix(), pFrustum->GetViewMatrix())
                                   : cMatrixf_Identity);
  SetColor(pProgram, kYellow);
  // The target height in world units, straight above or below the brush.
  const cVector3f vTarget(avPos.x, mfHeightValue * pTerrain->GetMaxHeight(), avPos.z);
  iLowLevelGraphics* pLow = pFunctions->GetLowLevelGfx();
  pLow->DrawLine(avPos, vTarget, kYellow);
  pLow->DrawCircleXZ(vTarget, mfInnerRadius, kYellow, kOutlineSegments);
}

}  // namespace vyke
