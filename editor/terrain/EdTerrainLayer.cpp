/*
 * Keeps the editable pixel maps behind the terrain's height map and colour layers, together with
 * the strokes painted on them. Each layer holds a base map and a current map: the current one is
 * the base with the listed strokes replayed in order, and it is what gets uploaded, saved and
 * exported. Removing a stroke replays the rest from the base, while releasing one writes its image
 * into the base for good. SetSize allocates the maps and the texture, so it has to succeed before
 * painting or importing. Subclasses supply the texture, the bitmap conversion and the reaction to
 * changed regions.
 */
#include "editor/terrain/EdTerrainLayer.h"

#include <algorithm>
#include <memory>

#include "editor/framework/EdModule.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainActions.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "editor/terrain/EdWindowTerrainHeightmapGenerate.h"
#include "editor/terrain/EdWindowTerrainHeightmapImport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/system/XmlElement.h"
#include "engine/resources/MaterialManager.h"

namespace vyke {

// ---- Base ----

iEdTerrainLayer::iEdTerrainLayer(cEdTerrain* apTerrain, iEdTerrainDataMapHelper* apHelper, ePixelFormat aFormat,
                                 const tWString& asName, bool abOwnsTexture)
    : mpEdTerrain(apTerrain), mpHelper(apHelper), mPixelFormat(aFormat), msName(asName), mbOwnsTexture(abOwnsTexture) {}

iEdTerrainLayer::~iEdTerrainLayer() = default;

iEdAction* iEdTerrainLayer::CreateSetSizeAction(int alSize) { return new cEdActionTerrainLayerSetSize(this, alSize); }

// Layers are square, so the width stands for both sides.
int iEdTerrainLayer::GetSize() { return mpHelper->GetSize(mpCurrentData).x; }

// An unchanged size or one that is not a power of two is ignored silently: 512 on a layer of 512
// does nothing, and neither does 500. An accepted size throws away the old contents, since both
// maps are created anew.
void iEdTerrainLayer::SetSize(int alSize) {
  if (alSize == mlSize || !cTerrain::IsPowerOfTwo(alSize)) return;
  // A size read from a file is held to what the engine loads, not to what memory allows.
  if (alSize > cHeightMap::kMaxLoadedSize) {
    Error("Terrain layer size %d is larger than %d, the layer keeps its size\n", alSize, cHeightMap::kMaxLoadedSize);
    return;
  }
  FreeData();
  mlSize = alSize;
  // Must come before CreateData, because bitmap layers hand the helper their clear colour here.
  PrepareHelper();
  const cVector2l vSize(alSize, alSize);
  mpBaseData = mpHelper->CreateData(vSize, mPixelFormat);
  mpCurrentData = mpHelper->CreateData(vSize, mPixelFormat);
  cGraphics* pGraphics = mpEdTerrain->GetGraphics();
  mpBrushNoiseMap = pGraphics ? pGraphics->CreateHeightMap() : new cHeightMap();
  mpBrushNoiseMap->SetSize(vSize);
  // Comes after the current map exists, as the subclasses build their texture from it.
  mpTexture = CreateTexture();
  cEdTerrainLayerChange change;
  change.mlKind = 0;
  change.mpLayer = this;
  // Sent last, so that listeners find the layer with its new maps and texture in place.
  mpEdTerrain->BroadcastModuleMsg(eEdModuleMsg_TerrainLayerChange, &change);
}

void iEdTerrainLayer::FreeData() {
  if (cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain()) {
    // The engine terrain borrows the current map, so it has to let go before the map is destroyed
    // below. The comparison leaves a map that belongs to someone else alone.
    if (pTerrain->mpHeightMap == mpCurrentData) pTerrain->mpHeightMap = nullptr;
  }
  mpHelper->DestroyData(mpBaseData);
  mpHelper->DestroyData(mpCurrentData);
  // Freed the way SetSize made it: through the graphics object when there is one, else with a
  // plain delete.
  if (mpBrushNoiseMap) {
    if (cGraphics* pGraphics = mpEdTerrain->GetGraphics()) {
      pGraphics->DestroyHeightMap(mpBrushNoiseMap);
    } else {
      delete mpBrushNoiseMap;
    }
  }
  // The height-map layer does not own its texture, which belongs to the engine terrain, so only
  // the pointer is dropped for it.
  if (mbOwnsTexture && mpTexture) {
    if (cGraphics* pGraphics = mpEdTerrain->GetGraphics()) pGraphics->DestroyTexture(mpTexture);
  }
  mpBaseData = nullptr;
  mpCurrentData = nullptr;
  mpBrushNoiseMap = nullptr;
  mpTexture = nullptr;
}

// SaveToFile later compares this stamp with the container's saved stamp to decide whether the
// image needs writing.
void iEdTerrainLayer::SetModifiedStamp(int alStamp) {
  mlModifiedStamp = alStamp;
  mpEdTerrain->SetModifiedStampValue(alStamp);
}

void iEdTerrainLayer::Reset() {
  // Iterates over a copy, so a stroke that leaves mlstStrokes while being disposed cannot
  // invalidate the loop.
  const tEdTerrainLayerStrokeList lstCopy = mlstStrokes;
  for (iEdTerrainLayerStroke* pStroke : lstCopy) pStroke->Dispose();
  mlstStrokes.clear();
  FreeData();
  // With no valid size recorded, SetSize cannot take its early return when the default equals the
  // old size.
  mlSize = -1;
  SetSize(GetDefaultSize());
}

// A stroke that is already applied has its pixels in the current map and is only recorded. One
// that is not applied causes a full replay, which applies it after the strokes before it.
void iEdTerrainLayer::AddStroke(iEdTerrainLayerStroke* apStroke) {
  if (apStroke == nullptr) return;
  apStroke->SetLayer(this);
  mlstStrokes.push_back(apStroke);
  if (!apStroke->IsApplied()) Rebuild();
  OnStrokeAdded(apStroke);
}

void iEdTerrainLayer::RemoveLastStroke() {
  if (mlstStrokes.empty()) return;
  iEdTerrainLayerStroke* pStroke = mlstStrokes.back();
  pStroke->SetApplied(false);
  // Taken off the list before the replay, or Rebuild would apply it again. With strokes A, B and
  // C, this restores the base and replays A and B. The stroke itself is not deleted here.
  mlstStrokes.pop_back();
  Rebuild();
  OnStrokeRemoved(pStroke);
}

// Uploads a map to the texture at avPos; a size of -1 on an axis means the map's own size there.
// The data is read from the map's start, so a partial update needs a map that holds just that
// patch: a 32x32 map at (64, 128) with size -1 refreshes texels 64 to 95 across and 128 to 159
// down. Without a texture, OnRegionChanged is not called either.
void iEdTerrainLayer::UpdateTexture(const cVector2l& avPos, const cVector2l& avSize, tEdTerrainDataMap* apMap) {
  if (mpTexture == nullptr) return;
  if (apMap == nullptr) apMap = mpCurrentData;
  const cVector2l& vMapSize = mpHelper->GetSize(apMap);
  const cVector2l vSize(avSize.x == -1 ? vMapSize.x : avSize.x, avSize.y == -1 ? vMapSize.y : avSize.y);
  mpTexture->SetRawData(0, cVector3l(avPos.x, avPos.y, 0), cVector3l(vSize.x, vSize.y, 0), mPixelFormat,
                        mpHelper->GetData(apMap));
  OnRegionChanged(avPos, vSize, apMap);
}

void iEdTerrainLayer::Blit(const tEdTerrainDataMap* apSrc, tEdTerrainDataMap* apDest, const cVector2l& avSrcPos,
                           const cVector2l& avDestPos, const cVector2l& avSize) {
  const cVector2l vSrcSize = mpHelper->GetSize(apSrc);
  const cVector2l vSize(avSize.x == -1 ? vSrcSize.x : avSize.x, avSize.y == -1 ? vSrcSize.y : avSize.y);
  mpHelper->Blit(apSrc, apDest, avSrcPos, avDestPos, vSize);
  // The source map is uploaded whole at the destination position, which suits WriteRegion, whose
  // source is exactly the patch to write.
  if (apDest == mpCurrentData) UpdateTexture(avDestPos, cVector2l(-1, -1), const_cast<tEdTerrainDataMap*>(apSrc));
}

// The size of the destination map decides how large a region is copied.
void iEdTerrainLayer::CopyRegionOut(tEdTerrainDataMap* apDest, const cVector2l& avPos) {
  mpHelper->Blit(mpCurrentData, apDest, avPos, cVector2l(0, 0), mpHelper->GetSize(apDest));
}

// Pixels written to the current map alone last until the next Rebuild, which starts over from the
// base. With abAlsoBase they become part of that starting point.
void iEdTerrainLayer::WriteRegion(const tEdTerrainDataMap* apSrc, const cVector2l& avPos, bool abAlsoBase) {
  Blit(apSrc, mpCurrentData, cVector2l(0, 0), avPos, cVector2l(-1, -1));
  if (abAlsoBase) mpHelper->Blit(apSrc, mpBaseData, cVector2l(0, 0), avPos, mpHelper->GetSize(apSrc));
}

// Once off the list the stroke is no longer replayed, so its image goes into the base map;
// otherwise the next Rebuild would wipe it from the layer.
void iEdTerrainLayer::ReleaseStroke(iEdTerrainLayerStroke* apStroke) {
  mlstStrokes.remove(apStroke);
  mpHelper->Blit(apStroke->GetImage(), mpBaseData, cVector2l(0, 0), apStroke->GetPosition(), apStroke->GetSize());
}

// The base is copied over the whole current map, which wipes every stroke's earlier result. That
// is why each stroke's applied mark is cleared before it is applied again. List order matters,
// since later strokes paint over earlier ones.
void iEdTerrainLayer::Rebuild() {
  mpHelper->Blit(mpBaseData, mpCurrentData, cVector2l(0, 0), cVector2l(0, 0), mpHelper->GetSize(mpBaseData));
  UpdateTexture(cVector2l(0, 0), cVector2l(-1, -1));
  for (iEdTerrainLayerStroke* pStroke : mlstStrokes) {
    pStroke->SetApplied(false);
    pStroke->Apply();
  }
  UpdateTexture(cVector2l(0, 0), cVector2l(-1, -1));
}

void iEdTerrainLayer::SetStrokes(const tEdTerrainLayerStrokeList& alstStrokes) {
  // The layer's own list may be passed in, in which case this is just a rebuild.
  if (&alstStrokes != &mlstStrokes) mlstStrokes = alstStrokes;
  Rebuild();
}

// A layer named "HeightMap" gives "heightmap".
tString iEdTerrainLayer::GetFileSuffix() const { return cString::ToLowerCase(cString::To8Char(msName)); }

namespace {

cBitmap* LoadImageFile(const tWString& asPath) {
  // The extension is lowered first, so upper-case file names reach the DDS loader too; any other
  // extension goes to the general loader. The caller owns the returned bitmap.
  if (cString::ToLowerCaseW(cString::GetFileExtW(asPath)) == gsTerrainLayerExtensionDds) {
    cBitmapLoaderDDS dds;
    return dds.LoadBitmap(asPath, 0, 0);
  }
  cBitmapLoaderDevilMisc other;
  return other.LoadBitmap(asPath, 0, 0);
}

bool SaveImageFile(cBitmap* apBitmap, const tWString& asPath) {
  if (cString::ToLowerCaseW(cString::GetFileExtW(asPath)) == gsTerrainLayerExtensionDds) {
    cBitmapLoaderDDS dds;
    return dds.SaveBitmap(apBitmap, asPath, 0);
  }
  cBitmapLoaderDevilMisc other;
  return other.SaveBitmap(apBitmap, asPath, 0);
}

}  // namespace

// The image's width alone picks the layer size, and SetSize may turn it down. True only tells that
// the image could be decoded: ImportBitmap can still refuse it, as the height map does with an
// image of 1024x512.
bool iEdTerrainLayer::LoadFromFile(const tWString& asPath) {
  std::unique_ptr<cBitmap> pBitmap(LoadImageFile(asPath));
  if (pBitmap == nullptr) return false;
  SetSize(pBitmap->GetWidth());
  ImportBitmap(pBitmap.get());
  return true;
}

bool iEdTerrainLayer::SaveToFile(const tWString& asPath) {
  cEdObjectContainer* pMain = mpEdTerrain->GetMainObjectContainer();
  // An equal stamp means nothing changed since the container was saved, so success is reported
  // without touching the file.
  if (pMain && mlModifiedStamp == static_cast<int>(pMain->GetSavedStamp())) return true;
  return ExportToFile(asPath);
}

bool iEdTerrainLayer::ExportToFile(const tWString& asPath) {
  std::unique_ptr<cBitmap> pBitmap(CreateBitmapForSaving());
  if (pBitmap == nullptr) {
    Error("Terrain layer has no data to write to '%s'\n", cString::To8Char(asPath).c_str());
    return false;
  }
  return SaveImageFile(pBitmap.get(), asPath);
}

// True means that the picker was opened, not that a file was written. The chosen path lives in a
// member because OnExportFileChosen reads it from the layer.
bool iEdTerrainLayer::ShowExportDialog() {
  msExportPath.clear();
  iEditor* pEditor = mpEdTerrain ? mpEdTerrain->GetEditor() : nullptr;
  cEdWindowHandler* pWindows = pEditor ? pEditor->GetWindowHandler() : nullptr;
  if (pWindows == nullptr || pEditor->GetSet() == nullptr) {
    Log("Terrain layer export: no file picker without the editor's GUI\n");
    return false;
  }
  return pWindows->CreateSaveFilePicker(msExportPath, tWString(), this, &iEdTerrainLayer::OnExportFileChosen,
                                        u"Images", u"*.dds") != nullptr;
}

bool iEdTerrainLayer::OnExportFileChosen(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  // The object is the layer that ShowExportDialog registered with the picker.
  auto* pLayer = static_cast<iEdTerrainLayer*>(apObject);
  // Written whatever the layer's stamp says: the stamp tells whether the map's own image is up
  // to date, and skipping it here would leave the chosen file unwritten while the export looks done.
  if (aData.mlVal == 1) pLayer->ExportToFile(pLayer->msExportPath);
  return true;
}

// ---- Height map ----

cEdTerrainHeightMapLayer::cEdTerrainHeightMapLayer(cEdTerrain* apTerrain, iEdTerrainDataMapHelper* apHelper)
    : iEdTerrainLayer(apTerrain, apHelper, ePixelFormat_Luminance32, u"HeightMap", false) {}

int cEdTerrainHeightMapLayer::GetDefaultSize() { return mpEdTerrain->GetHeightMapSize(); }

iEdAction* cEdTerrainHeightMapLayer::CreateAddStrokeAction(iEdTerrainLayerStroke* apStroke) {
  return new cEdActionTerrainLayerAddStroke(this, apStroke);
}

void cEdTerrainHeightMapLayer::OnStrokeAdded(iEdTerrainLayerStroke* apStroke) {
  (void)apStroke;
  // Setting the grid size again makes the engine grow the undergrowth over the new heights.
  if (cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain())
    pTerrain->SetUndergrowthGridSize(pTerrain->GetUndergrowthGridSize());
}

// Taking a stroke back changes the heights as well, so the undergrowth is grown again in the same
// way.
void cEdTerrainHeightMapLayer::OnStrokeRemoved(iEdTerrainLayerStroke* apStroke) { OnStrokeAdded(apStroke); }

// The texture returned belongs to the engine terrain, which is why the constructor declares it as
// not owned. Without an engine terrain the layer has no texture, and its maps can still be edited.
iTexture* cEdTerrainHeightMapLayer::CreateTexture() {
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  if (pTerrain == nullptr) return nullptr;
  // The engine terrain samples and casts rays on this map; it is handed back before it is freed.
  pTerrain->mpHeightMap = static_cast<cHeightMap*>(mpCurrentData);
  if (!pTerrain->SetHeightMap(pTerrain->mpHeightMap, false)) {
    // The terrain refused the map, so the pointer set above is withdrawn.
    pTerrain->mpHeightMap = nullptr;
    return nullptr;
  }
  return pTerrain->GetHeightMapTexture();
}

cEdWindowTerrainHeightmapGenerate* cEdTerrainHeightMapLayer::CreateGenerateWindow() {
  return new cEdWindowTerrainHeightmapGenerate(mpEdTerrain->GetEditor(), mpEdTerrain);
}

cEdWindowTerrainHeightmapImport* cEdTerrainHeightMapLayer::CreateImportWindow() {
  return new cEdWindowTerrainHeightmapImport(mpEdTerrain->GetEditor(), mpEdTerrain);
}

iEdTerrainLayerStroke* cEdTerrainHeightMapLayer::CreateStroke(const cVector2l& avPos, const cVector2l& avSize) {
  return new cEdTerrainHeightMapStroke(this, avPos, avSize);
}

// Packs the current map, strokes included, in the form that ImportBitmap reads back. ExportToFile
// reports a null result as a layer without data.
cBitmap* cEdTerrainHeightMapLayer::CreateBitmapForSaving() {
  const auto* pMap = static_cast<const cHeightMap*>(mpCurrentData);
  return pMap ? pMap->CreatePackedRGBBitmap() : nullptr;
}

// The image has to match the layer's size on both sides, as it is not scaled. Strokes on the list
// are left there, so a later Rebuild replays them over the imported heights.
void cEdTerrainHeightMapLayer::ImportBitmap(const cBitmap* apBitmap) {
  if (apBitmap == nullptr || mpCurrentData == nullptr) return;
  if (apBitmap->GetWidth() != GetSize() || apBitmap->GetHeight() != GetSize()) {
    Error("Height map image of %dx%d does not fit the height map of %d\n", apBitmap->GetWidth(), apBitmap->GetHeight(),
          GetSize());
    return;
  }
  // The base is loaded first: if it rejects the bitmap, the current map and the texture stay as
  // they were.
  if (!static_cast<cHeightMap*>(mpBaseData)->LoadFromPackedRGBBitmap(apBitmap)) return;
  static_cast<cHeightMap*>(mpCurrentData)->LoadFromPackedRGBBitmap(apBitmap);
  UpdateTexture(cVector2l(0, 0), cVector2l(-1, -1));
}

// ---- Bitmap layers ----

iEdTerrainBitmapLayer::iEdTerrainBitmapLayer(cEdTerrain* apTerrain, iEdTerrainDataMapHelper* apHelper,
                                             const tWString& asName, const cColor& aClearColor)
    : iEdTerrainLayer(apTerrain, apHelper, ePixelFormat_RGBA, asName, true), mClearColor(aClearColor) {}

// The cast requires that bitmap layers are constructed with a bitmap helper.
void iEdTerrainBitmapLayer::PrepareHelper() { static_cast<cEdTerrainDataMapHelperBitmap*>(mpHelper)->SetColor(mClearColor); }

void iEdTerrainBitmapLayer::OnRegionChanged(const cVector2l& avPos, const cVector2l& avSize,
                                            tEdTerrainDataMap* apMap) {
  (void)apMap;
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  const float fW = static_cast<float>(mpHelper->GetSize(mpCurrentData).x);
  if (pTerrain == nullptr || fW <= 0) return;
  // The terrain takes the region as fractions of its side. On a layer of 512, a 64x64 change at
  // (128, 0) becomes (0.25, 0) to (0.375, 0.125). The width divides both axes because layers are
  // square.
  pTerrain->InvalidateTexturesInRelativeRect(cVector2f(avPos.x / fW, avPos.y / fW),
                                             cVector2f((avPos.x + avSize.x) / fW, (avPos.y + avSize.y) / fW));
}

cBitmap* iEdTerrainBitmapLayer::CreateBitmapForSaving() {
  if (mpCurrentData == nullptr) return nullptr;
  PrepareHelper();
  // A copy is needed because the caller deletes the bitmap it gets, while the current map has to
  // live on.
  tEdTerrainDataMap* pCopy = mpHelper->CreateData(mpHelper->GetSize(mpCurrentData), mPixelFormat);
  mpHelper->Blit(mpCurrentData, pCopy, cVector2l(0, 0), cVector2l(0, 0), mpHelper->GetSize(mpCurrentData));
  return static_cast<cBitmap*>(pCopy);
}

void iEdTerrainBitmapLayer::ImportBitmap(const cBitmap* apBitmap) {
  if (apBitmap == nullptr || mpCurrentData == nullptr) return;
  // An image of other channels (a PNG without alpha, a BGR image) is taken as RGBA texels: the
  // byte blit below would read it with the wrong stride.
  std::unique_ptr<cBitmap> pConverted;
  if (apBitmap->GetPixelFormat() != ePixelFormat_RGBA) {
    // Width and height stay the same, so nearest sampling keeps every texel in place and only the
    // pixel format changes.
    pConverted.reset(apBitmap->CreateResizedCopy(cVector3l(apBitmap->GetWidth(), apBitmap->GetHeight(), 1),
                                                 eBitmapResizeMode_Nearest, ePixelFormat_RGBA));
    if (pConverted == nullptr) {
      Error("Terrain layer image cannot be read as RGBA, the image is left out\n");
      return;
    }
    // From here on the converted image stands in for the original; pConverted keeps it alive until
    // the method returns.
    apBitmap = pConverted.get();
  }
  const cVector2l vSize(apBitmap->GetWidth(), apBitmap->GetHeight());
  // Both maps receive the image, so a later Rebuild starts from the imported texels instead of the
  // old ones.
  mpHelper->Blit(apBitmap, mpBaseData, cVector2l(0, 0), cVector2l(0, 0), vSize);
  mpHelper->Blit(apBitmap, mpCurrentData, cVector2l(0, 0), cVector2l(0, 0), vSize);
  UpdateTexture(cVector2l(0, 0), cVector2l(-1, -1));
}

// Returns null without graphics, in which case the layer works on its maps alone and UpdateTexture
// does nothing.
iTexture* iEdTerrainBitmapLayer::CreateTextureNamed(const tString& asName) {
  cGraphics* pGraphics = mpEdTerrain->GetGraphics();
  if (pGraphics == nullptr || mpCurrentData == nullptr) return nullptr;
  iTexture* pTexture = pGraphics->CreateTexture(asName, eTextureType_2D, eTextureUsage_Normal);
  if (pTexture == nullptr) return nullptr;
  // Uploaded from the layer's own bitmap, which already holds its clear colour, so a colour
  // layer starts white rather than black until its first refresh. The creation flag is left
  // off: it selects sRGB storage, and weights and tints are read back as linear values.
  pTexture->CreateFromBitmap(static_cast<cBitmap*>(mpCurrentData));
  // Clamping keeps filtering at the border from blending in texels of the opposite edge.
  pTexture->SetWrapR(eTextureWrap_ClampToEdge);
  pTexture->SetWrapS(eTextureWrap_ClampToEdge);
  return pTexture;
}

// ---- Diffuse colour ----

cEdTerrainDiffuseColorBlendLayer::cEdTerrainDiffuseColorBlendLayer(cEdTerrain* apTerrain,
                                                                   iEdTerrainDataMapHelper* apHelper)
    : iEdTerrainBitmapLayer(apTerrain, apHelper, u"DiffuseColorBlend", cColor(1, 1, 1, 1)) {}

cEdTerrainDiffuseColorBlendLayer::~cEdTerrainDiffuseColorBlendLayer() {
  if (cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain()) {
    // The terrain must not keep a pointer to this layer's texture once the layer is gone; a
    // different texture set there is left alone.
    if (pTerrain->mpColorBlendTexture == mpTexture) pTerrain->mpColorBlendTexture = nullptr;
  }
}

// A missing element counts as success and changes nothing. Missing attributes give the "Mul" mode
// and an inactive layer.
bool cEdTerrainDiffuseColorBlendLayer::LoadDataFromElement(const cXmlElement* apElement) {
  if (apElement == nullptr) return true;
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  mBlendMode = cMaterialManager::GetBlendMode(apElement->GetAttributeString("DiffuseColorBlendMode", "Mul"));
  if (pTerrain) pTerrain->mColorBlendMode = mBlendMode;
  UpdateTexture(cVector2l(0, 0), cVector2l(-1, -1));
  SetActive(apElement->GetAttributeBool("DiffuseColorBlendActive", false));
  UpdateTexture(cVector2l(0, 0), cVector2l(-1, -1));
  return true;
}

bool cEdTerrainDiffuseColorBlendLayer::SaveDataToElement(cXmlElement* apElement) const {
  if (apElement == nullptr) return true;
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  // The engine terrain's mode takes precedence over the layer's own copy, which serves only when
  // there is no terrain.
  const eMaterialBlendMode mode = pTerrain ? pTerrain->mColorBlendMode : mBlendMode;
  apElement->SetAttributeString("DiffuseColorBlendMode", cMaterialManager::BlendModeToString(mode));
  apElement->SetAttributeBool("DiffuseColorBlendActive", IsActive());
  return true;
}

bool cEdTerrainDiffuseColorBlendLayer::IsActive() const {
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  // Without this texture test, a null texture would equal the terrain's null pointer and an
  // inactive layer would report itself active. The stored flag answers in these cases.
  if (pTerrain == nullptr || mpTexture == nullptr) return mbActive;
  return pTerrain->mpColorBlendTexture == mpTexture;
}

// The layer is switched on by lending its texture to the engine terrain and off by taking it back.
// The flag is stored even without a terrain, so that IsActive can still answer.
void cEdTerrainDiffuseColorBlendLayer::SetActive(bool abX) {
  mbActive = abX;
  if (cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain()) {
    pTerrain->mpColorBlendTexture = abX ? mpTexture : nullptr;
    // The rectangle from (0, 0) to (1, 1) covers the entire terrain, since the switch affects the
    // colour everywhere.
    pTerrain->InvalidateTexturesInRelativeRect(cVector2f(0, 0), cVector2f(1, 1));
  }
}

iEdAction* cEdTerrainDiffuseColorBlendLayer::CreateAddStrokeAction(iEdTerrainLayerStroke* apStroke) {
  return new cEdActionTerrainLayerAddStroke(this, apStroke);
}

iTexture* cEdTerrainDiffuseColorBlendLayer::CreateTexture() { return CreateTextureNamed("EdDiffuseColorBlend"); }

iEdTerrainLayerStroke* cEdTerrainDiffuseColorBlendLayer::CreateStroke(const cVector2l& avPos,
                                                                      const cVector2l& avSize) {
  return new cEdTerrainDiffuseColorBlendLayerStroke(this, avPos, avSize);
}

}  // namespace vyke
