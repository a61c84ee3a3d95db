/*
 * Implements the terrain's blend layers and the data object from which they are built and rebuilt.
 * A live layer owns its weight texture and one material per channel, and mirrors itself in an
 * engine layer when there is an engine terrain. The data is filled either by CaptureFrom, from a
 * live layer, or by LoadFromElement, from XML and an image file; ApplyTo then writes it into a
 * layer. Unfinished history is carried along: captured strokes stay separate from the base
 * weights, and the data acts as their keeper.
 */
#include "editor/terrain/EdTerrainBlendLayer.h"

#include <algorithm>

#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainActions.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// ---- Layer ----

cEdTerrainBlendLayer::cEdTerrainBlendLayer(cEdTerrainBlendLayerData* apData)
    : iEdTerrainBitmapLayer(apData->GetHelper()->GetEdTerrain(), apData->GetHelper(), u"BlendLayer",
                            cColor(0, 0, 0, 0)),
      mlID(apData->GetID()) {
  // Without an engine terrain there is no engine layer, which is why later uses of mpEngineLayer
  // test it first.
  if (cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain()) mpEngineLayer = pTerrain->CreateBlendLayer();
  // A material's place in the vector is its channel number, and GetMaterial relies on that.
  for (int i = 0; i < cTerrainBlendLayer::kSlotNum; ++i)
    mvMaterials.push_back(std::make_unique<cEdTerrainMaterial>(mpEdTerrain, this, i));
}

// The order matters: the engine layer lets go of the texture, then the engine layer is destroyed,
// then the materials, and the layer's own data is freed last.
cEdTerrainBlendLayer::~cEdTerrainBlendLayer() {
  // The weight texture is this layer's own (freed with its data), not the engine's.
  if (mpEngineLayer) mpEngineLayer->mpWeightTexture = nullptr;
  if (cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain()) {
    if (mpEngineLayer) pTerrain->DestroyBlendLayer(mpEngineLayer);
  }
  mpEngineLayer = nullptr;
  mvMaterials.clear();
  FreeData();
}

iEdAction* cEdTerrainBlendLayer::CreateSetSizeAction(int alSize) {
  return new cEdActionTerrainBlendLayerSetSize(this, alSize);
}

int cEdTerrainBlendLayer::GetDefaultSize() { return cEdTerrainBlendLayerData::mlNewLayerSize; }

iEdAction* cEdTerrainBlendLayer::CreateAddStrokeAction(iEdTerrainLayerStroke* apStroke) {
  return new cEdActionBlendLayerAddStroke(this, apStroke);
}

// The engine layer borrows the new texture's pointer, so it must be handed over each time a
// texture is made, or the engine would keep the old one.
iTexture* cEdTerrainBlendLayer::CreateTexture() {
  iTexture* pTexture = CreateTextureNamed("EdBlendLayer_" + std::to_string(mlID));
  if (mpEngineLayer) mpEngineLayer->mpWeightTexture = pTexture;
  return pTexture;
}

iEdTerrainLayerStroke* cEdTerrainBlendLayer::CreateStroke(const cVector2l& avPos, const cVector2l& avSize) {
  return new cEdTerrainBlendLayerStroke(this, avPos, avSize);
}

// Writes the ID and the materials but no weights; on loading, the ID leads to the image file. The
// materials go out in channel order, which LoadFromElement reads back by position.
bool cEdTerrainBlendLayer::SaveDataToElement(cXmlElement* apParent) const {
  if (apParent == nullptr) return false;
  cXmlElement* pElem = apParent->CreateChildElement(cString::To8Char(msName));
  pElem->SetAttributeInt("ID", mlID);
  for (const auto& pMaterial : mvMaterials) pMaterial->SaveToElement(pElem);
  return true;
}

// The ID keeps the files of several blend layers of one terrain apart.
tString cEdTerrainBlendLayer::GetFileSuffix() const { return iEdTerrainLayer::GetFileSuffix() + "_" + std::to_string(mlID); }

// A channel outside 0 to GetMaterialNum() - 1 gives null; the check comes before the cast, which
// would turn -1 into a huge index.
cEdTerrainMaterial* cEdTerrainBlendLayer::GetMaterial(int alChannel) const {
  if (alChannel < 0 || alChannel >= GetMaterialNum()) return nullptr;
  return mvMaterials[static_cast<size_t>(alChannel)].get();
}

// ---- Data ----

int cEdTerrainBlendLayerData::mlNewLayerSize = 128;

cEdTerrainBlendLayerData::cEdTerrainBlendLayerData(cEdTerrainDataMapHelperBitmap* apHelper)
    : mpHelper(apHelper), mlSize(mlNewLayerSize) {
  mpHelper->SetColor(cColor(0, 0, 0, 0));
  mpBitmap = mpHelper->CreateData(cVector2l(mlSize, mlSize), ePixelFormat_RGBA);
}

// Strokes that have since got another keeper are left with it. The strokes themselves belong to
// their actions and are not deleted here.
cEdTerrainBlendLayerData::~cEdTerrainBlendLayerData() {
  for (iEdTerrainLayerStroke* pStroke : mlstStrokes) {
    if (pStroke->GetKeeper() == this) pStroke->SetKeeper(nullptr);
  }
  mpHelper->DestroyData(mpBitmap);
}

// The stroke's action is going away, so its texels are merged into the kept weights and the stroke
// leaves the list; ApplyTo would otherwise add a deleted stroke to the layer.
void cEdTerrainBlendLayerData::ReleaseKeptStroke(iEdTerrainLayerStroke* apStroke) {
  mlstStrokes.remove(apStroke);
  apStroke->SetKeeper(nullptr);
  mpHelper->Blit(apStroke->GetImage(), mpBitmap, cVector2l(0, 0), apStroke->GetPosition(), apStroke->GetSize());
}

// Replaces whatever the data held with a snapshot of the layer. A null layer leaves the data as it
// was.
void cEdTerrainBlendLayerData::CaptureFrom(cEdTerrainBlendLayer* apLayer) {
  if (apLayer == nullptr) return;
  mlID = apLayer->GetID();
  mlSize = apLayer->GetSize();
  mpHelper->DestroyData(mpBitmap);
  // The size is unchanged, so this is a plain copy, of the base and not the current state: the
  // strokes are kept beside it, and ApplyTo adds them again on top.
  mpBitmap = mpHelper->CreateResizedCopy(apLayer->GetBaseData(), cVector2l(mlSize, mlSize));
  if (&mlstStrokes != &apLayer->GetStrokes()) mlstStrokes = apLayer->GetStrokes();
  // As keeper, the data hears of a stroke's release even while no live layer holds the stroke.
  for (iEdTerrainLayerStroke* pStroke : mlstStrokes) pStroke->SetKeeper(this);
  mvChannels.clear();
  for (int i = 0; i < apLayer->GetMaterialNum(); ++i) {
    const cEdTerrainMaterial* pMaterial = apLayer->GetMaterial(i);
    cChannelState state;
    state.msFile = pMaterial->GetFile();
    state.mfTileAmount = pMaterial->GetTileAmount();
    state.mfStartFadeValue = pMaterial->GetStartFadeValue();
    state.mfHeightMapScale = pMaterial->GetHeightMapScale();
    state.mvDetailTextureAmount = pMaterial->GetDetailTextureAmount();
    mvChannels.push_back(state);
  }
}

namespace {

// The weights as RGBA bytes; a BGRA image has its red and blue swapped, other formats are refused.
bool ToRGBA(cBitmap* apBitmap) {
  if (apBitmap->GetPixelFormat() == ePixelFormat_RGBA) return true;
  if (apBitmap->GetPixelFormat() != ePixelFormat_BGRA) return false;
  cBitmapData* pData = apBitmap->GetData(0, 0);
  if (pData == nullptr || pData->mpData == nullptr) return false;
  // One factor is widened before the multiplication, so the product is formed in size_t and not in
  // int.
  const size_t lTexels = static_cast<size_t>(apBitmap->GetWidth()) * apBitmap->GetHeight();
  // Bytes 0 and 2 of each texel change places, so 10 20 30 40 becomes 30 20 10 40; green and alpha
  // stay.
  for (size_t i = 0; i < lTexels; ++i) std::swap(pData->mpData[i * 4], pData->mpData[i * 4 + 2]);
  // Relabelled after the swap; a second call then returns at once and does not swap the bytes
  // back.
  apBitmap->SetPixelFormat(ePixelFormat_RGBA);
  return true;
}

}  // namespace

// Returns false when no usable image is found. By then the ID and image path are the new ones and
// the bitmap is null, while size and channels still have their former values.
bool cEdTerrainBlendLayerData::LoadFromElement(const tWString& asBasePath, const cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  mlID = apElement->GetAttributeInt("ID", -1);
  // With base path "map_" and ID 3 the name begins "map_blendlayer_3", and the extension follows.
  const tWString sBase = asBasePath + u"blendlayer_" + cString::To16Char(std::to_string(mlID));
  msImagePath = sBase + u"." + gsTerrainLayerExtensionDds;
  // DDS wins when both files exist. The PNG path is set without knowing whether that file exists,
  // hence the second check before it is loaded.
  if (!cSystem::FileExists(msImagePath)) msImagePath = sBase + u"." + gsTerrainLayerExtensionPng;
  mpHelper->DestroyData(mpBitmap);
  mpBitmap = nullptr;
  cBitmap* pBitmap = nullptr;
  if (cString::GetFileExtW(msImagePath) == gsTerrainLayerExtensionDds) {
    cBitmapLoaderDDS dds;
    pBitmap = dds.LoadBitmap(msImagePath, 0, 0);
  } else if (cSystem::FileExists(msImagePath)) {
    cBitmapLoaderDevilMisc png;
    pBitmap = png.LoadBitmap(msImagePath, 0, 0);
  }
  // The layer has a single size for both axes, so a 256x128 image is refused just like one in a
  // foreign pixel format.
  if (pBitmap && (!ToRGBA(pBitmap) || pBitmap->GetWidth() != pBitmap->GetHeight())) {
    Error("Blend layer image '%s' is not a square RGBA image\n", cString::To8Char(msImagePath).c_str());
    delete pBitmap;
    pBitmap = nullptr;
  }
  if (pBitmap == nullptr) return false;
  // The data owns the bitmap from here on and frees it through the helper.
  mpBitmap = pBitmap;
  mlSize = pBitmap->GetWidth();
  mvChannels.clear();
  for (const auto& pNode : apElement->GetChildren()) {
    // Other node types, such as comments, must be skipped before the cast, and must not take up a
    // channel: the n-th element is channel n.
    if (pNode->GetType() != eXmlNodeType_Element) continue;
    const auto* pChild = static_cast<const cXmlElement*>(pNode);
    cChannelState state;
    state.msFile = pChild->GetAttributeString("File", "");
    state.mfStartFadeValue = pChild->GetAttributeFloat("StartFadeValue", 0);
    state.mfTileAmount = pChild->GetAttributeFloat("TileAmount", 0.25f);
    state.mfHeightMapScale = pChild->GetAttributeFloat("HeightMapScale", 0);
    state.mvDetailTextureAmount = pChild->GetAttributeVector3f("DetailTextureAmount", cVector3f(1, 0, 0));
    mvChannels.push_back(state);
  }
  return true;
}

// Puts ID, size, weights, strokes and materials into the layer, in that order, and rebuilds it
// once at the end. The strokes are handed over by pointer, so the layer shares them with this
// data.
void cEdTerrainBlendLayerData::ApplyTo(cEdTerrainBlendLayer* apLayer) {
  if (apLayer == nullptr) return;
  // The ID comes first, since CreateTexture builds the texture's name from it.
  apLayer->SetID(mlID);
  apLayer->SetSize(mlSize);
  if (mpBitmap) apLayer->WriteRegion(mpBitmap, cVector2l(0, 0), true);
  for (iEdTerrainLayerStroke* pStroke : mlstStrokes) apLayer->AddStroke(pStroke);
  // The shorter side decides: with 2 stored channels and 4 materials, materials 0 and 1 are
  // written and 2 and 3 keep what they have. Data without channels, as for a new layer, changes
  // none.
  const int lNum = std::min(apLayer->GetMaterialNum(), static_cast<int>(mvChannels.size()));
  for (int i = 0; i < lNum; ++i) {
    cEdTerrainMaterial* pMaterial = apLayer->GetMaterial(i);
    const cChannelState& state = mvChannels[static_cast<size_t>(i)];
    // An unchanged file is not set again, which spares SetFile's work.
    if (pMaterial->GetFile() != state.msFile) pMaterial->SetFile(state.msFile);
    pMaterial->SetTileAmount(state.mfTileAmount);
    pMaterial->SetStartFadeValue(state.mfStartFadeValue);
    pMaterial->SetHeightMapScale(state.mfHeightMapScale);
    pMaterial->SetDetailTextureAmount(state.mvDetailTextureAmount);
  }
  apLayer->Rebuild();
}

}  // namespace vyke
