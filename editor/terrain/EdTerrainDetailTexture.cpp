#include "editor/terrain/EdTerrainDetailTexture.h"

#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainActions.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Terrain.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cEdTerrainDetailTexture::cEdTerrainDetailTexture(cEdTerrain* apTerrain, int alIndex)
    : mpEdTerrain(apTerrain), mlIndex(alIndex) {}

cEdTerrainDetailTexture::~cEdTerrainDetailTexture() = default;

void cEdTerrainDetailTexture::SetFile(const tString& asFile) {
  if (asFile == msFile) return;
  // The texture belongs to the engine slot, which releases it when it gets another.
  mpTexture = nullptr;
  if (mpEdTerrain->GetResources() == nullptr) {
    // Without an engine there is no texture to load: the name is all the terrain keeps.
    msFile = asFile;
    return;
  }
  iTexture* pTexture = nullptr;
  const bool bLoaded = !asFile.empty() && cEdLoader::LoadTexture2D(asFile, &pTexture, true, "none", true);
  msFile = bLoaded ? asFile : "";
  mpTexture = pTexture;
  PushToEngine();
}

void cEdTerrainDetailTexture::SetScale(float afX) {
  if (afX == mfScale) return;
  mfScale = afX;
  PushToEngine();
}

void cEdTerrainDetailTexture::PushToEngine() {
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  if (pTerrain) {
    pTerrain->SetDetailTexture(mlIndex, mpTexture, mfScale);
  } else if (mpTexture) {
    // No slot to own it.
    cEdTerrain::ReleaseTexture(mpEdTerrain, mpTexture);
    mpTexture = nullptr;
  }
}

void cEdTerrainDetailTexture::Reset() {
  // The slot of the old engine terrain went with it, and its texture too.
  mpTexture = nullptr;
  SetFile("");
  SetScale(1);
}

void cEdTerrainDetailTexture::SaveToElement(cXmlElement* apParent) const {
  if (apParent == nullptr) return;
  cXmlElement* pElem = apParent->CreateChildElement("DetailTexture");
  pElem->SetAttributeInt("ID", mlIndex);
  // Written as the editor stores a found file (relative to its working folder); a name the
  // resources don't find is written as it is.
  iEditor* pEditor = mpEdTerrain->GetEditor();
  pElem->SetAttributeString("File", pEditor && !msFile.empty()
                                        ? cString::To8Char(pEditor->GetRelativePath(cString::To16Char(msFile)))
                                        : msFile);
  pElem->SetAttributeFloat("Scale", mfScale);
}

void cEdTerrainDetailTexture::LoadFromElement(const cXmlElement* apElement) {
  if (apElement == nullptr || apElement->GetAttributeInt("ID", -1) != mlIndex) return;
  const tString sFile = apElement->GetAttributeString("File", "");
  SetFile(sFile);
  // A texture this machine lacks is still the map's: the next save keeps the name.
  msFile = sFile;
  SetScale(apElement->GetAttributeFloat("Scale", 1));
}

iEdAction* cEdTerrainDetailTexture::CreateSetFileAction(const tString& asFile) {
  return new cEdActionTerrainDetailTextureSetFile(this, asFile);
}

iEdAction* cEdTerrainDetailTexture::CreateSetScaleAction(float afX) {
  return new cEdActionTerrainDetailTextureSetScale(this, afX);
}

}  // namespace vyke
