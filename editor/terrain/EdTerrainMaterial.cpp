/*
 * Keeps one terrain material in step with its slot in the engine terrain. A setter stores a
 * changed value and calls Apply, which finds the slot through the terrain or the blend layer and
 * copies the material pointer and its values there. Users of a material are counted: this object
 * holds one for the file it loads and the engine slot holds another, so the two can let go at
 * different times. Saving and loading share their attribute names, and the Create methods wrap a
 * change as an action for the editor.
 */
#include "editor/terrain/EdTerrainMaterial.h"

#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainActions.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cEdTerrainMaterial::cEdTerrainMaterial(cEdTerrain* apTerrain, cEdTerrainBlendLayer* apLayer, int alChannel)
    : mpEdTerrain(apTerrain), mpLayer(apLayer), mlChannel(alChannel) {
  // A channel gets no default, so its material can be null. The constructor leaves the engine slot
  // alone; the default reaches it with the first Apply.
  if (IsBaseMaterial() && mpEdTerrain->HasResource(kDefaultMaterialFile)) {
    cEdLoader::LoadMaterial(kDefaultMaterialFile, &mpDefaultMaterial);
  }
  mpMaterial = mpDefaultMaterial;
}

cEdTerrainMaterial::~cEdTerrainMaterial() {
  ReleaseCurrent();
  if (mpDefaultMaterial) {
    if (cResources* pResources = mpEdTerrain->GetResources()) pResources->GetMaterialManager()->Destroy(mpDefaultMaterial);
  }
}

void cEdTerrainMaterial::ReleaseCurrent() {
  // The default is left alone here: mpMaterial borrows that pointer when a file is empty or fails
  // to load, and the destructor gives it back.
  if (mpMaterial && mpMaterial != mpDefaultMaterial) {
    if (cResources* pResources = mpEdTerrain->GetResources()) pResources->GetMaterialManager()->Destroy(mpMaterial);
  }
  mpMaterial = nullptr;
}

void cEdTerrainMaterial::SetFile(const tString& asFile) {
  if (asFile == msFile) return;
  // The old material can be let go before the slot changes, because the slot still holds its own
  // user until Apply swaps the pointer.
  ReleaseCurrent();
  if (mpEdTerrain->GetResources() == nullptr) {
    // Without an engine there is no material to load: the name is all the terrain keeps.
    msFile = asFile;
  } else {
    cMaterial* pMaterial = nullptr;
    // An empty name skips the loader and counts as not loaded, so pMaterial stays null and the
    // fallback below picks the default, which is null for a channel.
    const bool bLoaded = !asFile.empty() && cEdLoader::LoadMaterial(asFile, &pMaterial);
    msFile = bLoaded ? asFile : "";
    mpMaterial = pMaterial;
  }
  if (mpMaterial == nullptr) mpMaterial = mpDefaultMaterial;
  Apply();
}

void cEdTerrainMaterial::SetTileAmount(float afX) {
  // An exact repeat stops here, since Apply redraws the textures of the whole terrain. The setters
  // below follow the same pattern.
  if (afX == mfTileAmount) return;
  mfTileAmount = afX;
  Apply();
}

void cEdTerrainMaterial::SetStartFadeValue(float afX) {
  if (afX == mfStartFadeValue) return;
  mfStartFadeValue = afX;
  Apply();
}

void cEdTerrainMaterial::SetHeightMapScale(float afX) {
  if (afX == mfHeightMapScale) return;
  mfHeightMapScale = afX;
  Apply();
}

void cEdTerrainMaterial::SetDetailTextureAmount(const cVector3f& avX) {
  if (avX == mvDetailTextureAmount) return;
  mvDetailTextureAmount = avX;
  Apply();
}

// Lets an action name a float by its index. An unknown index changes nothing here and reads as 0
// in GetFloat.
void cEdTerrainMaterial::SetFloat(int alWhich, float afX) {
  switch (alWhich) {
    case eFloat_TileAmount: SetTileAmount(afX); break;
    case eFloat_StartFadeValue: SetStartFadeValue(afX); break;
    case eFloat_HeightMapScale: SetHeightMapScale(afX); break;
    default: break;
  }
}

float cEdTerrainMaterial::GetFloat(int alWhich) const {
  switch (alWhich) {
    case eFloat_TileAmount: return mfTileAmount;
    case eFloat_StartFadeValue: return mfStartFadeValue;
    case eFloat_HeightMapScale: return mfHeightMapScale;
    default: return 0;
  }
}

void cEdTerrainMaterial::Apply() {
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  if (pTerrain == nullptr) return;
  cMaterial** pSlot = nullptr;
  cTerrainMaterialSettings* pSettings = nullptr;
  if (IsBaseMaterial()) {
    pSlot = &pTerrain->mpBaseMaterial;
    pSettings = &pTerrain->mBaseMaterialSettings;
  } else if (cTerrainBlendLayer* pLayer = mpLayer->GetEngineLayer()) {
    // The channel indexes arrays of kSlotNum entries, so it must lie between 0 and kSlotNum - 1;
    // the test comes before the cast, which would turn -1 into a huge index.
    if (mlChannel < 0 || mlChannel >= cTerrainBlendLayer::kSlotNum) return;
    pSlot = &pLayer->mvMaterials[static_cast<size_t>(mlChannel)];
    pSettings = &pLayer->mvSettings[static_cast<size_t>(mlChannel)];
  }
  // Still null when the blend layer has no engine layer. pSettings is set in the same branches, so
  // this one test covers both pointers.
  if (pSlot == nullptr) return;
  // The engine slot holds a user of its own: the engine releases it when the terrain goes.
  if (*pSlot != mpMaterial) {
    if (mpMaterial) mpMaterial->IncUserCount();
    if (*pSlot) {
      if (cResources* pResources = mpEdTerrain->GetResources()) pResources->GetMaterialManager()->Destroy(*pSlot);
    }
    *pSlot = mpMaterial;
  }
  // The values are copied even when the material is unchanged, as after SetTileAmount, where they
  // are the whole change.
  pSettings->mvDetailTextureAmount = mvDetailTextureAmount;
  pSettings->mfTileAmount = mfTileAmount;
  pSettings->mfStartFadeValue = mfStartFadeValue;
  pSettings->mfHeightMapScale = mfHeightMapScale;
  // The relative rectangle from (0, 0) to (1, 1) is the whole terrain.
  pTerrain->InvalidateTexturesInRelativeRect(cVector2f(0, 0), cVector2f(1, 1));
  pTerrain->SetMaterialsChanged();
}

void cEdTerrainMaterial::ResetToDefault() {
  ReleaseCurrent();
  mpMaterial = mpDefaultMaterial;
  // A stored name the user cannot give makes the clearing run whatever the name was.
  msFile = "---initial---";
  SetFile("");
  SetDetailTextureAmount(cVector3f(1, 0, 0));
}

void cEdTerrainMaterial::SaveToElement(cXmlElement* apElement) const {
  if (apElement == nullptr) return;
  // The base shares its element with other data, hence the prefix: its tile amount is
  // "BaseMaterialTileAmount", a channel's is "TileAmount" on a child of its own.
  cXmlElement* pElem = IsBaseMaterial() ? apElement : apElement->CreateChildElement("Material");
  const tString sPrefix = IsBaseMaterial() ? "BaseMaterial" : "";
  // Written as the editor stores a found file (relative to its working folder); a name the
  // resources don't find is written as it is.
  iEditor* pEditor = mpEdTerrain->GetEditor();
  pElem->SetAttributeString(sPrefix + "File", pEditor && !msFile.empty()
                                                  ? cString::To8Char(pEditor->GetRelativePath(cString::To16Char(msFile)))
                                                  : msFile);
  pElem->SetAttributeFloat(sPrefix + "TileAmount", mfTileAmount);
  pElem->SetAttributeFloat(sPrefix + "StartFadeValue", mfStartFadeValue);
  pElem->SetAttributeVector3f(sPrefix + "DetailTextureAmount", mvDetailTextureAmount);
  pElem->SetAttributeFloat(sPrefix + "HeightMapScale", mfHeightMapScale);
}

// For a channel, apElement must be the "Material" child itself, not the parent that SaveToElement
// was given.
void cEdTerrainMaterial::LoadFromElement(const cXmlElement* apElement) {
  if (apElement == nullptr) return;
  const tString sPrefix = IsBaseMaterial() ? "BaseMaterial" : "";
  const tString sFile = apElement->GetAttributeString(sPrefix + "File", "");
  SetFile(sFile);
  // A material this machine lacks is still the map's: the ground shows the default, the next
  // save keeps the name.
  msFile = sFile;
  // A missing attribute reads as 0, not as the 0.25 a new material starts with.
  SetTileAmount(apElement->GetAttributeFloat(sPrefix + "TileAmount", 0));
  SetStartFadeValue(apElement->GetAttributeFloat(sPrefix + "StartFadeValue", 0));
  SetDetailTextureAmount(apElement->GetAttributeVector3f(sPrefix + "DetailTextureAmount", cVector3f(1, 0, 0)));
  SetHeightMapScale(apElement->GetAttributeFloat(sPrefix + "HeightMapScale", 0));
}

iEdAction* cEdTerrainMaterial::CreateSetFileAction(const tString& asFile) {
  return new cEdActionTerrainMaterialSetFile(this, asFile);
}

iEdAction* cEdTerrainMaterial::CreateSetFloatAction(int alWhich, float afX) {
  return new cEdActionTerrainMaterialSetFloat(this, alWhich, afX);
}

iEdAction* cEdTerrainMaterial::CreateSetDetailTextureAmountAction(const cVector3f& avX) {
  return new cEdActionTerrainMaterialSetDetailTextureAmount(this, avX);
}

}  // namespace vyke
