/*
 * Keeps the editor's terrain settings and layers and passes them on to the engine terrain, if
 * there is one. CreateNew is the centre: it takes the old height map out, has the engine world
 * make a new terrain, pushes the settings and then resets the painted layers, which hand their
 * data over. Setters note a real change in mbChanged, and some also write to the engine terrain at
 * once. The height queries read the height map layer's current data, so they work without an
 * engine terrain. The painted layers hold raw pointers to the helpers, which must outlive them.
 */
#include "editor/map/EdTerrain.h"

#include <algorithm>

#include "editor/framework/Editor.h"
#include "editor/map/EdTerrainDataMapHelper.h"
#include "editor/map/EdTerrainLayer.h"
#include "editor/world/EdWorld.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/BoundingVolume.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

// ---- Layers ----

cEdTerrainLayer::cEdTerrainLayer(const tString& asFileName) : msFileName(asFileName) {}

// Defined here because the header only forward-declares cBitmap, and the unique_ptr needs the full
// type to delete it.
cEdTerrainLayer::~cEdTerrainLayer() = default;

// The bitmap held before is deleted, so apBitmap must not be the one the layer already owns.
void cEdTerrainLayer::SetImage(cBitmap* apBitmap) { mpImage.reset(apBitmap); }

bool cEdTerrainLayer::LoadImage(const tWString& asPrefix) {
  const tWString sBase = asPrefix + cString::To16Char(msFileName);
  cBitmap* pBitmap = nullptr;
  // The choice goes by which file exists: with a .dds present the .png is not looked at.
  if (cSystem::FileExists(sBase + u".dds")) {
    cBitmapLoaderDDS dds;
    pBitmap = dds.LoadBitmap(sBase + u".dds", 0, 0);
  } else if (cSystem::FileExists(sBase + u".png")) {
    cBitmapLoaderDevilMisc png;
    pBitmap = png.LoadBitmap(sBase + u".png", 0, 0);
  }
  // Returns before the reset, so a failed load leaves the old image in place.
  if (pBitmap == nullptr) return false;
  mpImage.reset(pBitmap);
  return true;
}

bool cEdTerrainLayer::SaveImage(const tWString& asPath) const {
  if (mpImage == nullptr) return true;
  cBitmapLoaderDDS dds;
  return dds.SaveBitmap(mpImage.get(), asPath, 0);
}

// ---- Terrain ----

cEdTerrain::cEdTerrain(iEdWorld* apWorld) : mpWorld(apWorld) {
  // The helpers come first because the layers take their raw pointers. Reset comes last, since
  // CreateNew inside it already uses the layers.
  mpHeightMapHelper = std::make_unique<cEdTerrainDataMapHelperHeightmap>(this, GetGraphics());
  mpBitmapHelper = std::make_unique<cEdTerrainDataMapHelperBitmap>(this, cColor(0, 0, 0, 0));
  mpHeightMapLayer = std::make_unique<cEdTerrainHeightMapLayer>(this, mpHeightMapHelper.get());
  mpDiffuseColorLayer = std::make_unique<cEdTerrainDiffuseColorBlendLayer>(this, mpBitmapHelper.get());
  Reset();
}

// The detach must run before FreeData: it recognises the map by comparing the engine terrain's
// pointer with the layer's current data.
cEdTerrain::~cEdTerrain() {
  DetachHeightMap();
  mpHeightMapLayer->FreeData();
  mpDiffuseColorLayer->FreeData();
}

cGraphics* cEdTerrain::GetGraphics() const {
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetGraphics() : nullptr;
}

iEditor* cEdTerrain::GetEditor() const { return mpWorld ? mpWorld->GetEditor() : nullptr; }

cEdObjectContainer* cEdTerrain::GetMainObjectContainer() const {
  return mpWorld ? mpWorld->GetMainObjectContainer() : nullptr;
}

// With an engine terrain the ray test goes through it; otherwise the map is tested directly, as a
// square of its size times the unit size. On a miss avRelPos is left as it was. A hit on texel
// (16, 32) of a 64 map gives (0.25, 0.5).
bool cEdTerrain::GetMouseRayIntersection(const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avWorldPos,
                                         cVector2f& avRelPos) const {
  auto* pMap = static_cast<cHeightMap*>(mpHeightMapLayer->GetCurrentData());
  if (pMap == nullptr) return false;
  cVector2l vTexel(0, 0);
  bool bHit = false;
  if (mpEngineTerrain) {
    bHit = mpEngineTerrain->GetRayIntersection(pMap, avStart, avEnd, 1, &avWorldPos, &vTexel);
  } else {
    const float fSide = pMap->GetSize().x * mfUnitSize;
    bHit = pMap->GetRayIntersection(avStart, avEnd, cVector2f(fSide, fSide), mfMaxHeight, 1, &avWorldPos, &vTexel);
  }
  // The layer's own size: after a resize the brush lands where the ray hit.
  const float fSize = static_cast<float>(pMap->GetSize().x);
  if (bHit) avRelPos = cVector2f(vTexel.x / fSize, vTexel.y / fSize);
  return bHit;
}

float cEdTerrain::GetHeightAtPosition(const cVector2f& avPos) const {
  const auto* pMap = static_cast<const cHeightMap*>(mpHeightMapLayer->GetCurrentData());
  if (pMap == nullptr || pMap->GetSize().x <= 0) return 0;
  const float fSize = static_cast<float>(pMap->GetSize().x);
  const float fSide = fSize * mfUnitSize;
  // Shifts the origin from the terrain's centre to its corner, then scales world units to texels.
  // With 64 texels and unit size 2 the side is 128, so x = 10 gives (10 + 64) * 64 / 128 = 37. The
  // far edge, x = 64, gives texel 64 and counts as outside.
  const cVector2f vTexel((avPos.x + fSide / 2) * fSize / fSide, (avPos.y + fSide / 2) * fSize / fSide);
  if (vTexel.x < 0 || vTexel.y < 0 || vTexel.x >= fSize || vTexel.y >= fSize) return 0;
  return pMap->GetHeightInterpolated(vTexel) * mfMaxHeight;
}

void cEdTerrain::FitBoundingVolumeToArea(cBoundingVolume* apVolume, const cVector2f& avMin,
                                         const cVector2f& avMax) const {
  if (apVolume == nullptr) return;
  const auto* pMap = static_cast<const cHeightMap*>(mpHeightMapLayer->GetCurrentData());
  // Starts at the opposite ends of 0..1, so that the first texel read replaces both.
  float fLargest = 0, fSmallest = 1;
  if (pMap && pMap->GetSize().x > 0) {
    const float fSide = mlHeightMapSize * mfUnitSize;
    const float fScale = pMap->GetSize().x / fSide;
    // With size 64 and unit size 2 the side is 128 and fScale 0.5: an area from x = -10 to 10
    // covers texels 27 to 37, both included.
    auto ToTexel = [&](float afX) { return static_cast<int>((afX + fSide / 2) * fScale); };
    // Texels outside the map are not read: the rectangle is held to the map.
    const int lLast = pMap->GetSize().x - 1;
    const int lX0 = std::max(ToTexel(avMin.x), 0), lY0 = std::max(ToTexel(avMin.y), 0);
    const int lX1 = std::min(ToTexel(avMax.x), lLast), lY1 = std::min(ToTexel(avMax.y), lLast);
    for (int y = lY0; y <= lY1; ++y) {
      for (int x = lX0; x <= lX1; ++x) {
        fLargest = std::max(fLargest, pMap->GetValue(x, y));
        fSmallest = std::min(fSmallest, pMap->GetValue(x, y));
      }
    }
  }
  // Texel values are scaled by the maximum height: with values from 0.2 to 0.6 and a maximum of
  // 10, the volume is centred at height 4 and is 4 high.
  apVolume->SetPosition(cVector3f((avMin.x + avMax.x) / 2, mfMaxHeight * (fLargest + fSmallest) / 2,
                                  (avMin.y + avMax.y) / 2));
  apVolume->SetSize(cVector3f(avMax.x - avMin.x, mfMaxHeight * (fLargest - fSmallest), avMax.y - avMin.y), true);
}

void cEdTerrain::BroadcastModuleMsg(int alMessage, void* apData) const {
  if (iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr) pEditor->BroadcastModuleMsg(alMessage, apData);
}

void cEdTerrain::Reset() {
  mbActive = false;
  mlGeometryPatchSize = 64;
  mlTexturePatchSize = 64;
  mlHeightMapSize = 64;
  mfMaxHeight = 10;
  mfUnitSize = 1;
  mfUndergrowthGridSize = 10;
  mfUndergrowthFadeStart = 18;
  mfUndergrowthFadeEnd = 20;
  mfSpecularPower = 0.3f;
  mBaseMaterial = cEdTerrainMaterial();
  mfDetailFadeStart = 10;
  mfDetailFadeEnd = 20;
  mvDetailTextures.clear();
  msCliffDiffuse.clear();
  msCliffNMap.clear();
  mfCliffSize = 1;
  mfCliffFadeAngleMul = 1;
  mpHeightMap = std::make_unique<cEdTerrainLayer>("heightmap");
  mpDiffuse = std::make_unique<cEdTerrainLayer>("diffusecolorblend");
  mbDiffuseActive = false;
  msDiffuseMode.clear();
  mvBlendLayers.clear();
  mbChanged = false;
  mlModifiedStamp = 0;
  // mbActive is false already, so this call is there to bring the engine world's flag into line.
  SetActive(false);
  mbChanged = false;
  CreateNew(32, 32, 64, 1, 10);
  // CreateNew raises the flag again, as the patch sizes go from 64 to 32; a freshly reset terrain
  // must count as unchanged.
  mbChanged = false;
}

// Specular power and the undergrowth values return to their defaults here, so a caller with its
// own values must set them afterwards. The base material, detail and cliff settings are kept.
void cEdTerrain::CreateNew(int alGeometryPatchSize, int alTexturePatchSize, int alHeightMapSize, float afUnitSize,
                           float afMaxHeight) {
  // Compared before Change below overwrites the old size.
  if (alHeightMapSize != mlHeightMapSize) mbHeightMapSizeChanged = true;
  mvBlendLayers.clear();
  Change(mlGeometryPatchSize, alGeometryPatchSize);
  Change(mlTexturePatchSize, alTexturePatchSize);
  Change(mlHeightMapSize, alHeightMapSize);
  Change(mfUnitSize, afUnitSize);
  Change(mfMaxHeight, afMaxHeight);
  mfSpecularPower = 0.3f;
  // Must come before the pointer is cleared and before the layer is reset, as the detach needs
  // both the old engine terrain and the map it was given.
  DetachHeightMap();
  mpEngineTerrain = nullptr;
  // Without the editor's graphics there is nothing to draw the terrain with: the layers then
  // keep their data alone.
  cWorld* pWorld = mpWorld && GetGraphics() ? mpWorld->GetEngineWorld() : nullptr;
  if (pWorld) {
    mpEngineTerrain = pWorld->CreateTerrain(mlGeometryPatchSize, mlTexturePatchSize);
    if (mpEngineTerrain) {
      // PushSettings does not carry the unit size and maximum height, so they are set separately.
      mpEngineTerrain->SetUnitSize(mfUnitSize);
      mpEngineTerrain->SetMaxHeight(mfMaxHeight);
      PushSettings();
    }
    pWorld->SetTerrainActive(mbActive);
  }
  // Each layer gives the engine terrain its data when it is made (the height map its map).
  mpHeightMapLayer->Reset();
  mpDiffuseColorLayer->Reset();
  mfUndergrowthGridSize = 10;
  if (mpEngineTerrain) mpEngineTerrain->SetUndergrowthGridSize(mfUndergrowthGridSize);
  mfUndergrowthFadeStart = 18;
  mfUndergrowthFadeEnd = 20;
}

void cEdTerrain::SetUndergrowthGridSize(float afX) {
  Change(mfUndergrowthGridSize, afX);
  // Compared with the engine terrain's own value, not with the member, so a value that differs
  // there is corrected even when the setting itself did not change.
  if (mpEngineTerrain && mpEngineTerrain->GetUndergrowthGridSize() != afX) mpEngineTerrain->SetUndergrowthGridSize(afX);
}

void cEdTerrain::SetMaterialSpecularPower(float afX) {
  Change(mfSpecularPower, afX);
  PushSettings();
}

void cEdTerrain::SetDetailFadeStart(float afX) {
  Change(mfDetailFadeStart, afX);
  PushSettings();
}

void cEdTerrain::SetDetailFadeEnd(float afX) {
  Change(mfDetailFadeEnd, afX);
  PushSettings();
}

void cEdTerrain::SetCliffTextureSize(float afX) {
  Change(mfCliffSize, afX);
  PushSettings();
}

void cEdTerrain::SetCliffTextureFadeAngleMul(float afX) {
  Change(mfCliffFadeAngleMul, afX);
  PushSettings();
}

// Without an engine terrain the values just stay in the members; CreateNew calls this again once
// it has made one.
void cEdTerrain::PushSettings() {
  if (mpEngineTerrain == nullptr) return;
  mpEngineTerrain->mfMaterialSpecularPower = mfSpecularPower;
  mpEngineTerrain->mfDetailFadeStart = mfDetailFadeStart;
  mpEngineTerrain->mfDetailFadeEnd = mfDetailFadeEnd;
  mpEngineTerrain->mfCliffTextureSize = mfCliffSize;
  mpEngineTerrain->mfCliffFadeAngleMul = mfCliffFadeAngleMul;
}

void cEdTerrain::SetActive(bool abX) {
  Change(mbActive, abX);
  // Done even when the value did not change; Reset relies on that.
  if (cWorld* pWorld = mpWorld ? mpWorld->GetEngineWorld() : nullptr) pWorld->SetTerrainActive(mbActive);
}

// Only the layer's own map is taken out; any other map stays with the engine terrain.
void cEdTerrain::DetachHeightMap() {
  if (mpEngineTerrain && mpEngineTerrain->mpHeightMap == mpHeightMapLayer->GetCurrentData())
    mpEngineTerrain->mpHeightMap = nullptr;
}

tString cEdTerrain::BlendLayerFileName(int alID) { return "blendlayer_" + std::to_string(alID); }

// The layer takes ownership of apImage, which may be null. With IDs 0, 1 and 3 in use, asking for
// 5 gives 5, while asking for 1 or -1 gives 2. New layers go to the end, so the list is in order
// of adding, not of ID.
int cEdTerrain::AddBlendLayer(int alID, cBitmap* apImage) {
  auto Taken = [this](int alX) {
    return std::any_of(mvBlendLayers.begin(), mvBlendLayers.end(), [alX](const auto& p) { return p.first == alX; });
  };
  if (alID < 0 || Taken(alID)) {
    alID = 0;
    while (Taken(alID)) ++alID;
  }
  auto pLayer = std::make_unique<cEdTerrainLayer>(BlendLayerFileName(alID));
  pLayer->SetImage(apImage);
  mvBlendLayers.emplace_back(alID, std::move(pLayer));
  mbChanged = true;
  return alID;
}

// Deletes the layer with its image. Later layers move down one index but keep their IDs, so hold
// on to IDs rather than indices.
bool cEdTerrain::RemoveBlendLayer(int alID) {
  auto it = std::find_if(mvBlendLayers.begin(), mvBlendLayers.end(), [alID](const auto& p) { return p.first == alID; });
  if (it == mvBlendLayers.end()) return false;
  mvBlendLayers.erase(it);
  mbChanged = true;
  return true;
}

}  // namespace vyke
