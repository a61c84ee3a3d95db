#include "editor/terrain/EdWindowTerrainHeightmapImport.h"

#include <algorithm>
#include <cmath>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdHeightMapPreview.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/HeightMap.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

cGraphics* EditorGraphics(iEditor* apEditor) {
  cEngine* pEngine = apEditor ? apEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetGraphics() : nullptr;
}

// The floats of a raw file are taken as they stand except where no terrain could hold them: every
// brush keeps the heights within 0 … the maximum height, so a NaN becomes 0 and the rest is held
// to [0, 1] instead of raising the terrain past its maximum or spreading NaN through its normals.
void ClampHeights(cHeightMap* apMap) {
  float* pValues = apMap ? apMap->GetValues() : nullptr;
  if (pValues == nullptr) return;
  const size_t lNum = static_cast<size_t>(apMap->GetSize().x) * static_cast<size_t>(apMap->GetSize().y);
  for (size_t i = 0; i < lNum; ++i) pValues[i] = std::isnan(pValues[i]) ? 0.0f : std::clamp(pValues[i], 0.0f, 1.0f);
}

// The file found for the input, or the name as given when none was: the loader then reports it.
tString LoaderFileName(const cEdInputFile* apInput) {
  return cString::To8Char(apInput->GetFullPath().empty() ? apInput->GetValueText() : apInput->GetFullPath());
}

}  // namespace

cEdWindowTerrainHeightmapImport::cEdWindowTerrainHeightmapImport(iEditor* apEditor, cEdTerrain* apTerrain)
    : iEdPopUp(apEditor, kName, true, false), mpTerrain(apTerrain) {}

cEdWindowTerrainHeightmapImport::~cEdWindowTerrainHeightmapImport() {
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  if (mpPreviewGfx && pEngine && pEngine->GetGui()) pEngine->GetGui()->DestroyGfx(mpPreviewGfx);
  if (cGraphics* pGraphics = EditorGraphics(GetEditor()); pGraphics && mpPreviewTexture)
    pGraphics->DestroyTexture(mpPreviewTexture);
  DestroyImported();
}

void cEdWindowTerrainHeightmapImport::DestroyImported() {
  if (mpImported == nullptr) return;
  if (cGraphics* pGraphics = EditorGraphics(GetEditor()))
    pGraphics->DestroyHeightMap(mpImported);
  else
    delete mpImported;
  mpImported = nullptr;
}

void cEdWindowTerrainHeightmapImport::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(470, 380));
  SetDestroyOnClose(true);

  mpType = CreateInputEnum(cVector3f(10, 30, 0.1f), u"Import Type", pBG);
  const float fGroupX = 10 + mpType->GetHandle()->GetSize().x + 20;
  auto NewGroup = [&](const tWString& asItem) {
    cWidgetDummy* pGroup = pSet->CreateWidgetDummy(cVector3f(fGroupX, 30, 0.1f), pBG);
    mvGroups.push_back(pGroup);
    mpType->AddValue(asItem, pGroup);
    return pGroup;
  };

  iWidget* pPacked = NewGroup(u"Packed RGB");
  mpPackedFile = CreateInputTexture2D(cVector3f(0, 0, 0.1f), u"File", pPacked, -1, -1, tWString());

  iWidget* pRaw = NewGroup(u"Raw data");
  mpRawFile = CreateInputFile(cVector3f(0, 0, 0.1f), u"File", u"Raw file", pRaw, -1, -1, tWString());
  mpRawFile->AddExtension(u"raw");
  // The height-map loaders report a file that is not found or does not load, each with its own line.
  mpPackedFile->SetCheckFile(false);
  mpRawFile->SetCheckFile(false);
  const float fSizeX = mpRawFile->GetHandle()->GetSize().x + 10;
  mpSize = CreateInputEnum(cVector3f(fSizeX, 0, 0.1f), u"Size", pRaw);
  FillSizeEnum(mpSize, 8, 4096);
  for (iWidget* pGroup : mvGroups) {
    pGroup->SetEnabled(false);
    pGroup->SetVisible(false);
  }

  const float fPreviewY = 30 + mpType->GetHandle()->GetSize().y + 20;
  mpPreview =
      pSet->CreateWidgetImage("", cVector3f(fGroupX, fPreviewY, 0.1f), cVector2f(250, 250), eGuiMaterial_Alpha, false, pBG);
  mpImport = pSet->CreateWidgetButton(cVector3f(fGroupX, fPreviewY + 250 + 5, 0.1f), cVector2f(250, 25), u"Import", pBG);
  mpImport->AddCallback(eGuiMessage_ButtonPressed, this, ImportCallback);

  // Input callbacks reach the window only once its layout is made: the first selections are handled here.
  mpType->SetValue(0, false);
  OnInputValueChange(mpType);
  mpSize->SetValue(0, false);
  OnInputValueChange(mpSize);
}

bool cEdWindowTerrainHeightmapImport::OnInputValueChange(iEdInput* apInput) {
  if (apInput == mpType) {
    for (int i = 0; i < mpType->GetNumValues(); ++i) {
      auto* pGroup = static_cast<iWidget*>(mpType->GetValueUserData(i));
      const bool bShown = i == mpType->GetValue();
      pGroup->SetEnabled(bShown);
      pGroup->SetVisible(bShown);
    }
    return true;
  }
  if (apInput != mpPackedFile && apInput != mpRawFile && apInput != mpSize) return true;

  DestroyImported();
  cGraphics* pGraphics = EditorGraphics(GetEditor());
  if (pGraphics) {
    if (apInput == mpPackedFile) {
      // The loader takes square images with a power-of-two side up to 4096 only.
      const tString sFile = LoaderFileName(mpPackedFile);
      if (!sFile.empty()) mpImported = pGraphics->LoadHeightMapPackedRGB(sFile);
    } else if (const tString sFile = LoaderFileName(mpRawFile); !sFile.empty() && mpSize->GetValue() >= 0) {
      const int lSize = mpSize->GetSelectedUserValue();
      mpImported = pGraphics->LoadHeightMapRaw(sFile, cVector2l(lSize, lSize));
      ClampHeights(mpImported);
    }
  }
  UpdatePreview(mpImported);
  return true;
}

void cEdWindowTerrainHeightmapImport::UpdatePreview(cHeightMap* apMap) {
  ShowHeightMapPreview(GetEditor() ? GetEditor()->GetEngine() : nullptr, apMap, "Imported heightmap preview", mpPreview,
                       mpPreviewTexture, mpPreviewGfx);
}

bool cEdWindowTerrainHeightmapImport::ImportCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  static_cast<cEdWindowTerrainHeightmapImport*>(apObject)->ImportToTerrain();
  return true;
}

void cEdWindowTerrainHeightmapImport::ImportToTerrain() {
  cEdTerrainHeightMapLayer* pLayer = mpTerrain ? mpTerrain->GetHeightMapLayer() : nullptr;
  cEdActionHandler* pHandler = GetEditor() ? GetEditor()->GetActionHandler() : nullptr;
  // Without an imported map nothing would be written: no undo step that changes nothing.
  if (mpImported && pLayer && pHandler && pLayer->GetSize() > 0) {
    const int lSize = pLayer->GetSize();
    if (iEdTerrainLayerStroke* pStroke = pLayer->CreateStrokeFor(cVector2l(0, 0), cVector2l(lSize, lSize))) {
      pLayer->Blit(mpImported, pStroke->GetImage(), cVector2l(0, 0), cVector2l(0, 0), cVector2l(-1, -1));
      pStroke->SetApplied(false);
      pHandler->AddAction(pLayer->CreateAddStrokeAction(pStroke));
    }
  }
  SetActive(false);
}

}  // namespace vyke
