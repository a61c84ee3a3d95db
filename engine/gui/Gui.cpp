#include "engine/gui/Gui.h"

namespace vyke {

cGui::cGui() : iUpdateable("VYKE_Gui") {}

cGui::~cGui() = default;

void cGui::Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene, cInput* apInput) {
  mpResources = apResources;
  mpGraphics = apGraphics;
  mpSound = apSound;
  mpScene = apScene;
  mpInput = apInput;
}

}  // namespace vyke

// least skin and set calls until the full GUI module lands
#include <algorithm>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

cGui::cLeastStore::~cLeastStore() {
  for (cGuiSet* pSet : mvSets) delete pSet;
  for (cGuiSkin* pSkin : mvSkins) delete pSkin;
}

cGuiSkin* cGui::CreateSkin(const tString& asFile) {
  cFileSearcher* pSearcher = mpResources ? mpResources->GetFileSearcher() : nullptr;
  tWString sPath = pSearcher ? pSearcher->GetFilePath(asFile) : tWString();
  if (sPath.empty()) {
    Error(eLogLabel_Gui | eLogLabel_Resources, "Couldn't find skin file '%s'\n", asFile.c_str());
    return nullptr;
  }
  std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
  if (pDoc == nullptr || !pDoc->CreateFromFile(sPath)) {
    Error(eLogLabel_Gui | eLogLabel_Resources, "Couldn't load skin file '%s'\n", asFile.c_str());
    return nullptr;
  }
  cGuiSkin* pSkin = new cGuiSkin(asFile);
  mLeastStore.mvSkins.push_back(pSkin);
  return pSkin;
}

cGuiSet* cGui::CreateSet(const tString& asName, cGuiSkin* apSkin) {
  (void)apSkin;
  cVector2f vScreen(800, 600);
  if (mpGraphics && mpGraphics->GetLowLevel()) vScreen = mpGraphics->GetLowLevel()->GetScreenSizeFloat();
  cGuiSet* pSet = new cGuiSet(asName, this, vScreen);
  mLeastStore.mvSets.push_back(pSet);
  return pSet;
}

void cGui::DestroySet(cGuiSet* apSet) {
  auto it = std::find(mLeastStore.mvSets.begin(), mLeastStore.mvSets.end(), apSet);
  if (it == mLeastStore.mvSets.end()) return;
  if (mpFocusedSet == apSet) mpFocusedSet = nullptr;
  mLeastStore.mvSets.erase(it);
  delete apSet;
}

}  // namespace vyke
