/*
 * Builds and runs the side panes of the height map, diffuse colour and texture sub-modes. A common
 * base offers the brush list and hangs one child pane per brush, of which the current brush's is
 * shown. Changes go either straight into the sub-mode or, for terrain properties, through the
 * editor as actions. OnRefresh carries state the other way, from the terrain and sub-mode into the
 * inputs. The inputs exist only after OnCreateLayout, so handlers that may run earlier test for
 * null.
 */
#include "editor/terrain/EdTerrainEditSubModeLayeredPane.h"

#include <algorithm>
#include <string>

#include "editor/framework/EdDocument.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainBrush.h"
#include "editor/terrain/EdTerrainBrushPane.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainDetailTexturePane.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/terrain/EdTerrainMaterialPane.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/terrain/EdWindowTerrainHeightmapGenerate.h"
#include "editor/terrain/EdWindowTerrainHeightmapImport.h"
#include "editor/terrain/EdTerrainOwner.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Gives the lower edge in the parent's coordinates, from which the next row is placed: y 30 and
// height 20 give 50. A missing input or handle counts as 0.
float Bottom(iEdInput* apInput) {
  if (apInput == nullptr || apInput->GetHandle() == nullptr) return 0;
  return apInput->GetHandle()->GetLocalPosition().y + apInput->GetHandle()->GetSize().y;
}

float Bottom(const iWidget* apWidget) { return apWidget->GetLocalPosition().y + apWidget->GetSize().y; }

// The child gets its host widget before it is added and activated. Brush panes don't go through
// here, because only the current brush's pane may be active.
void HangChild(iEdWindow* apParent, iEdWindow* apChild, iWidget* apHolder) {
  apChild->SetHostWidget(apHolder);
  apParent->AddChildWindow(apChild, 1);
  apChild->SetActive(true);
}

}  // namespace

// ---- Common part ----

iTerrainEditSubModeLayeredPane::iTerrainEditSubModeLayeredPane(iEditor* apEditor,
                                                               iTerrainEditSubModeLayered* apSubMode)
    : iEdEditModePane(apEditor, apSubMode->GetName(), apSubMode), mpSubMode(apSubMode) {}

// Looked up again on each call, so no terrain pointer is kept across a change of world. The result
// is null when there is no editor or the world is not a terrain owner, and callers have to test
// it.
cEdTerrain* iTerrainEditSubModeLayeredPane::GetTerrain() const {
  auto* pOwner = GetEditor() ? dynamic_cast<iEdTerrainOwner*>(GetEditor()->GetWorld()) : nullptr;
  return pOwner ? pOwner->GetTerrain() : nullptr;
}

iEdTerrainBrushPane* iTerrainEditSubModeLayeredPane::GetBrushPane(int alIndex) const {
  if (alIndex < 0 || alIndex >= static_cast<int>(mvBrushPanes.size())) return nullptr;
  return mvBrushPanes[static_cast<size_t>(alIndex)];
}

void iTerrainEditSubModeLayeredPane::AddBrushTypeInput(iWidget* apParent, const cVector3f& avPos) {
  cGuiSet* pSet = GetGuiSet();
  if (pSet == nullptr || apParent == nullptr) return;
  mpBrushType = CreateInputEnum(avPos, u"Brush Type", apParent);
  // All brush panes share this one holder, which works because ShowCurrentBrushPane leaves at most
  // one of them active.
  cWidgetDummy* pHolder =
      pSet->CreateWidgetDummy(cVector3f(0, Bottom(mpBrushType) + 5, 0.1f), apParent);
  pHolder->SetSize(cVector2f(apParent->GetSize().x, 500));
  for (int i = 0; i < mpSubMode->GetBrushCount(); ++i) {
    iEdTerrainBrush* pBrush = mpSubMode->GetBrush(i);
    iEdTerrainBrushPane* pPane = CreateTerrainBrushPane(GetEditor(), pBrush);
    if (pPane) {
      pPane->SetHostWidget(pHolder);
      AddChildWindow(pPane, 1);
    }
    // A brush without a pane still adds a null entry, so index i means the same brush in
    // mvBrushPanes, in the sub-mode and in the list.
    mvBrushPanes.push_back(pPane);
    mpBrushType->AddValue(pBrush->GetName(), pBrush, -1);
  }
  ShowCurrentBrushPane();
}

// Matches panes to brushes by index. With three brushes and the second one current, pane 1 is
// activated and panes 0 and 2 are deactivated. Panes already in the right state are left alone.
void iTerrainEditSubModeLayeredPane::ShowCurrentBrushPane() {
  for (int i = 0; i < static_cast<int>(mvBrushPanes.size()); ++i) {
    iEdTerrainBrushPane* pPane = mvBrushPanes[static_cast<size_t>(i)];
    const bool bShow = mpSubMode->GetBrush(i) == mpSubMode->GetCurrentBrush();
    if (pPane && pPane->IsActive() != bShow) pPane->SetActive(bShow);
  }
}

bool iTerrainEditSubModeLayeredPane::OnInputValueChange(iEdInput* apInput) {
  // False tells a derived pane or the caller that the input was not handled here. Before the brush
  // list exists, mpBrushType is null and the first test keeps a null input from matching it.
  if (apInput == nullptr || apInput != mpBrushType) return false;
  // The user data was stored as an iEdTerrainBrush pointer in AddBrushTypeInput, so the cast has
  // to name that same type.
  mpSubMode->SetCurrentBrush(static_cast<iEdTerrainBrush*>(mpBrushType->GetSelectedUserData()));
  ShowCurrentBrushPane();
  return true;
}

void iTerrainEditSubModeLayeredPane::OnRefresh() {
  if (mpBrushType == nullptr) return;
  // The sub-mode holds the current brush and the list only mirrors it, so a brush changed
  // elsewhere shows up here.
  mpBrushType->SetValueByUserData(mpSubMode->GetCurrentBrush(), false);
  ShowCurrentBrushPane();
}

// ---- Height map ----

cHeightMapSubModePane::~cHeightMapSubModePane() { DestroyImageGfx(); }

void cHeightMapSubModePane::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  // The rows follow from the pane's width. At 200 the image is 200 by 200, Import and Export sit
  // side by side at y 202, Generate is at 224 and the brush list starts at 246.
  const float fW = pBG->GetSize().x;
  mpImage = pSet->CreateWidgetImage("", cVector3f(0, 0, 0.1f), cVector2f(fW, fW), eGuiMaterial_Diffuse, false, pBG);
  const float fButtons = fW + 2;
  mpImport = pSet->CreateWidgetButton(cVector3f(0, fButtons, 0.1f), cVector2f(fW / 2, 20), u"Import", pBG);
  mpExport = pSet->CreateWidgetButton(cVector3f(fW / 2, fButtons, 0.1f), cVector2f(fW / 2, 20), u"Export", pBG);
  mpGenerate = pSet->CreateWidgetButton(cVector3f(0, fButtons + 22, 0.1f), cVector2f(fW, 20), u"Generate", pBG);
  for (cWidgetButton* pButton : {mpImport, mpExport, mpGenerate}) {
    pButton->SetDefaultFontSize(cVector2f(kEdInputFontSize));
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, ButtonCallback);
  }
  AddBrushTypeInput(pBG, cVector3f(0, Bottom(mpGenerate) + 2, 0.1f));
  UpdateHeightMapImage();
}

// One static function serves the three buttons: apObject is the pane given to AddCallback, and
// apWidget tells which button was pressed. Without a height map layer or an editor the press does
// nothing.
bool cHeightMapSubModePane::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)aData;
  auto* pPane = static_cast<cHeightMapSubModePane*>(apObject);
  cEdTerrain* pTerrain = pPane->GetTerrain();
  cEdTerrainHeightMapLayer* pLayer = pTerrain ? pTerrain->GetHeightMapLayer() : nullptr;
  iEditor* pEditor = pPane->GetEditor();
  if (pLayer == nullptr || pEditor == nullptr) return true;
  if (apWidget == pPane->mpImport) {
    pEditor->ShowPopUp(pLayer->CreateImportWindow(), true);
  } else if (apWidget == pPane->mpExport) {
    pLayer->ShowExportDialog();
  } else if (apWidget == pPane->mpGenerate) {
    pEditor->ShowPopUp(pLayer->CreateGenerateWindow(), true);
  }
  return true;
}

void cHeightMapSubModePane::OnTerrainLayerChange(const cEdTerrainLayerChange* apData) {
  cEdTerrain* pTerrain = GetTerrain();
  if (apData == nullptr || pTerrain == nullptr) return;
  // Changes to other layers, or of another kind, leave the image as it is.
  if (apData->mlKind == 0 && apData->mpLayer == pTerrain->GetHeightMapLayer()) UpdateHeightMapImage();
}

void cHeightMapSubModePane::DestroyImageGfx() {
  // The widget lets go of the element before it is destroyed, so it doesn't keep a pointer to a
  // dead one. Clearing mpImageGfx afterwards makes a repeated call harmless.
  if (mpImage) mpImage->SetImage(nullptr);
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  if (mpImageGfx && pEngine && pEngine->GetGui()) pEngine->GetGui()->DestroyGfx(mpImageGfx);
  mpImageGfx = nullptr;
}

void cHeightMapSubModePane::UpdateHeightMapImage() {
  if (mpImage == nullptr) return;
  // The old element goes first, even if no new one can be made. A terrain without a height map
  // texture therefore shows an empty image instead of the previous one.
  DestroyImageGfx();
  cEdTerrain* pTerrain = GetTerrain();
  cEdTerrainHeightMapLayer* pLayer = pTerrain ? pTerrain->GetHeightMapLayer() : nullptr;
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  if (pLayer == nullptr || pLayer->GetTexture() == nullptr || pEngine == nullptr || pEngine->GetGui() == nullptr)
    return;
  mpImageGfx = pEngine->GetGui()->CreateGfxTexture(pLayer->GetTexture(), false, eGuiMaterial_Diffuse,
                                                   cColor(1, 1, 1, 1), cVector2f(0, 0), cVector2f(1, 1));
  mpImage->SetImage(mpImageGfx);
}

void cHeightMapSubModePane::OnRefresh() { iTerrainEditSubModeLayeredPane::OnRefresh(); }

// ---- Diffuse colour ----

void cDiffuseColorBlendSubModePane::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  if (pBG == nullptr) return;
  mpEnabled = CreateInputBool(cVector3f(0, 0, 0.1f), u"Enabled", pBG);
  mpBlendMode = CreateInputEnum(cVector3f(0, Bottom(mpEnabled) + 10, 0.1f), u"Blend mode", pBG);
  const char16_t* vModes[] = {u"None", u"Add", u"Mul", u"MulX2", u"Alpha", u"PreMulAplha", u"Modulate", u"ModulateAdd"};
  // The position in the array becomes the item's user value, so "Mul" has the value 2. The loop's
  // count has to match the array's length.
  for (int i = 0; i < 8; ++i) mpBlendMode->AddValue(vModes[i], nullptr, i);
  AddBrushTypeInput(pBG, cVector3f(0, Bottom(mpBlendMode) + 10, 0.1f));
}

bool cDiffuseColorBlendSubModePane::OnInputValueChange(iEdInput* apInput) {
  // "Brush Type" switches the brush as in the other panes, so each of the two colour brushes can
  // be painted with; "Enabled" and "Blend mode" act on nothing.
  if (apInput != nullptr && apInput == GetBrushTypeInput()) iTerrainEditSubModeLayeredPane::OnInputValueChange(apInput);
  return true;
}

void cDiffuseColorBlendSubModePane::OnRefresh() { iTerrainEditSubModeLayeredPane::OnRefresh(); }

// ---- Texture ----

cTextureSubModePane::cTextureSubModePane(iEditor* apEditor, cTerrainEditSubModeTexture* apSubMode)
    : iTerrainEditSubModeLayeredPane(apEditor, apSubMode) {}

cTerrainEditSubModeTexture* cTextureSubModePane::TextureSubMode() const {
  // The downcast holds because the constructor accepts only a cTerrainEditSubModeTexture.
  return static_cast<cTerrainEditSubModeTexture*>(mpSubMode);
}

// Stacks the terrain-wide settings in tabs, then the layer list with its two buttons, then a group
// with everything that belongs to one blend layer. Later rows are placed from the bottoms of
// earlier ones, so the order of creation matters.
void cTextureSubModePane::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  const float fW = pBG->GetSize().x;
  cEdTerrain* pTerrain = GetTerrain();

  mpTabs = pSet->CreateWidgetTabFrame(cVector3f(0, 0, 0.1f), cVector2f(fW, 220), pBG);
  cWidgetTab* pGeneral = mpTabs->AddTab(u"General");
  cWidgetTab* pDetail = mpTabs->AddTab(u"Detail");
  cWidgetTab* pCliff = mpTabs->AddTab(u"Cliff");

  // General: the base material, the specular power and the new layers' resolution.
  cWidgetDummy* pBaseHolder = pSet->CreateWidgetDummy(cVector3f(0, 0, 0.1f), pGeneral);
  pBaseHolder->SetSize(cVector2f(fW, 110));
  pBaseHolder->SetEncloseChildren(false, true);
  mpBaseMaterialPane = new cEdTerrainMaterialPane(GetEditor(), this, pTerrain ? pTerrain->GetBaseMaterial() : nullptr);
  HangChild(this, mpBaseMaterialPane, pBaseHolder);
  if (cEdInputMaterial* pFile = mpBaseMaterialPane->GetFileInput())
    pFile->SetupPreview(cVector3f(125, 40, 0.1f), cVector2f(50, 50));
  // Read only after the material pane hangs in the holder, because the holder encloses its
  // children and its height may change.
  float fY = Bottom(pBaseHolder) + 5;
  mpSpecularPower = CreateInputNumber(cVector3f(0, fY, 0.1f), u"Specular Power", pGeneral, -1, 0.1f);
  fY = Bottom(mpSpecularPower) + 5;
  mpDefaultResolution = CreateInputEnum(cVector3f(0, fY, 0.1f), u"Default layer resolution", pGeneral);
  // The same bounds are used for the layer resolution list below, so a default chosen here can
  // also be shown there.
  FillSizeEnum(mpDefaultResolution, 8, 2048);

  // Detail: the fade range and the detail textures.
  mpDetailFade = CreateInputVec2(cVector3f(0, 0, 0.1f), u"Detail fade", u"Start End", pDetail, -1, 0.1f);
  // Filled once, when the layout is made, and empty if there is no terrain by then. The blend
  // layer list, in contrast, is filled again on each refresh.
  mpDetailTexture = CreateInputEnum(cVector3f(0, Bottom(mpDetailFade) + 5, 0.1f), u"Detail Texture", pDetail);
  for (int i = 0; pTerrain && i < pTerrain->GetDetailTextureNum(); ++i)
    mpDetailTexture->AddValue(cString::To16Char(std::to_string(i)), pTerrain->GetDetailTexture(i), i);
  const float fDetailY = Bottom(mpDetailTexture) + 5;
  cWidgetDummy* pDetailHolder = pSet->CreateWidgetDummy(cVector3f(0, fDetailY, 0.1f), pDetail);
  // Clamped so that a short tab can't give a negative height: a tab of 150 with the row at 170
  // gives 0, not -20.
  pDetailHolder->SetSize(cVector2f(fW, std::max(pDetail->GetSize().y - fDetailY, 0.0f)));
  // Starts without a slot. One is set when OnInputValueChange handles the "Detail Texture" list.
  mpDetailTexturePane = new cEdTerrainDetailTexturePane(GetEditor(), this);
  HangChild(this, mpDetailTexturePane, pDetailHolder);

  // Cliff.
  mpCliffDiffuse = CreateInputTexture2D(cVector3f(0, 0, 0.1f), u"Diffuse", pCliff);
  mpCliffNMap = CreateInputTexture2D(cVector3f(0, Bottom(mpCliffDiffuse) + 5, 0.1f), u"NMap", pCliff);
  mpCliffScale = CreateInputNumber(cVector3f(0, Bottom(mpCliffNMap) + 5, 0.1f), u"Scale", pCliff, -1, 0.5f);
  mpFadeAngleMul = CreateInputSlider(cVector3f(0, Bottom(mpCliffScale) + 5, 0.1f), u"FadeAngleMul", 0, 16, false,
                                     true, pCliff);

  // The blend layer painted and its channel.
  fY = Bottom(mpTabs) + 5;
  mpTargetLayer = CreateInputEnum(cVector3f(0, fY, 0.1f), u"Target Layer", pBG);
  const iWidget* pTargetWidget = mpTargetLayer->GetHandle();
  const float fButtonX = pTargetWidget->GetLocalPosition().x + pTargetWidget->GetSize().x + 5;
  // Aligns the 25-high buttons with the lower edge of the list. A list at x 0, 150 wide, with its
  // bottom at 270 puts "+" at (155, 245) and "-" at (185, 245).
  const float fButtonY = Bottom(mpTargetLayer) - 25;
  mpAddLayer = pSet->CreateWidgetButton(cVector3f(fButtonX, fButtonY, 0.1f), cVector2f(25, 25), u"+", pBG);
  mpRemoveLayer = pSet->CreateWidgetButton(cVector3f(fButtonX + 30, fButtonY, 0.1f), cVector2f(25, 25), u"-", pBG);
  for (cWidgetButton* pButton : {mpAddLayer, mpRemoveLayer}) {
    pButton->SetDefaultFontSize(cVector2f(kEdInputFontSize));
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, LayerButtonCallback);
  }
  fY = std::max(Bottom(mpTargetLayer), Bottom(static_cast<iWidget*>(mpAddLayer))) + 10;
  // Holds the controls that need a blend layer, so UpdateLayerControls can hide or disable them
  // all with one widget.
  mpLayerGroup = pSet->CreateWidgetDummy(cVector3f(0, fY, 0.1f), pBG);
  mpLayerGroup->SetSize(cVector2f(fW, 0));
  mpLayerGroup->SetEncloseChildren(false, true);
  mpLayerResolution = CreateInputEnum(cVector3f(0, 0, 0.1f), u"Layer resolution", mpLayerGroup);
  FillSizeEnum(mpLayerResolution, 8, 2048);
  mpTargetSublayer = CreateInputEnum(cVector3f(0, Bottom(mpLayerResolution) + 10, 0.1f), u"Target sublayer",
                                     mpLayerGroup);
  // The labels count from 1 and the user values from 0: the item "3" targets channel 2.
  for (int i = 0; i < 4; ++i) mpTargetSublayer->AddValue(cString::To16Char(std::to_string(i + 1)), nullptr, i);
  cWidgetDummy* pLayerHolder =
      pSet->CreateWidgetDummy(cVector3f(0, Bottom(mpTargetSublayer) + 5, 0.1f), mpLayerGroup);
  pLayerHolder->SetSize(cVector2f(fW, 110));
  // Has no material until UpdateSublayerMaterialPane finds a selected layer and channel.
  mpLayerMaterialPane = new cEdTerrainMaterialPane(GetEditor(), this, nullptr);
  HangChild(this, mpLayerMaterialPane, pLayerHolder);
  if (cEdInputMaterial* pFile = mpLayerMaterialPane->GetFileInput()) {
    const float fInputW = pFile->GetHandle() ? pFile->GetHandle()->GetSize().x : 0;
    // The negative y lifts the preview above the file input: at 50 high it reaches from -48 to 2.
    // An input 200 wide puts its left edge at 170.
    pFile->SetupPreview(cVector3f(fInputW - 30, -48, 0.1f), cVector2f(50, 50));
  }
  // The brush list is inside the group, so without a selected layer there is no brush to choose
  // either.
  AddBrushTypeInput(mpLayerGroup, cVector3f(0, Bottom(pLayerHolder) + 5, 0.1f));
}

// Returns the chosen item's layer only if the terrain still has it. The stored pointer is compared
// and not dereferenced before a match is found, so an outdated list entry gives null.
cEdTerrainBlendLayer* cTextureSubModePane::GetSelectedLayer() const {
  cEdTerrain* pTerrain = GetTerrain();
  if (pTerrain == nullptr || mpTargetLayer == nullptr || mpTargetLayer->GetValue() < 0) return nullptr;
  auto* pSelected = static_cast<cEdTerrainBlendLayer*>(mpTargetLayer->GetSelectedUserData());
  // A layer removed since the list was filled is no longer there to be read.
  for (int i = 0; i < pTerrain->GetBlendLayerNum(); ++i)
    if (pTerrain->GetBlendLayer(i) == pSelected) return pSelected;
  return nullptr;
}

// Handles two kinds of input. Choices about what to edit, such as the target layer, sublayer,
// detail slot and default resolution, take effect at once and add no undo step. Values of the
// terrain or of a layer go through AddAction. What is left, the brush list, goes to the base
// class.
bool cTextureSubModePane::OnInputValueChange(iEdInput* apInput) {
  cEdTerrain* pTerrain = GetTerrain();
  cTerrainEditSubModeTexture* pSubMode = TextureSubMode();
  auto AddAction = [this](iEdAction* apAction) {
    if (apAction && GetEditor()) GetEditor()->AddAction(apAction);
  };
  if (apInput == nullptr) return false;
  if (apInput == mpDefaultResolution) {
    // A negative value means that nothing is selected, so the size stays as it was. It is a static
    // setting shared by all panes, and existing layers don't change with it.
    if (mpDefaultResolution->GetValue() >= 0)
      cEdTerrainBlendLayerData::mlNewLayerSize = mpDefaultResolution->GetSelectedUserValue();
    return true;
  }
  if (apInput == mpTargetLayer) {
    // Only the layer changes and the channel is kept. The target is set before the kernels are
    // rebuilt, so the rebuild finds the new layer in place.
    pSubMode->SetTarget(GetSelectedLayer(), pSubMode->GetTargetChannel());
    pSubMode->RebuildBrushKernels();
    UpdateLayerControls();
    UpdateSublayerMaterialPane();
    return true;
  }
  if (apInput == mpTargetSublayer) {
    // The counterpart of the layer case: the sub-mode's layer is kept and only the channel
    // changes.
    if (mpTargetSublayer->GetValue() >= 0)
      pSubMode->SetTarget(pSubMode->GetLayer(), mpTargetSublayer->GetSelectedUserValue());
    UpdateSublayerMaterialPane();
    return true;
  }
  if (apInput == mpDetailTexture) {
    auto* pRecord = static_cast<cEdTerrainDetailTexture*>(mpDetailTexture->GetSelectedUserData());
    // Choosing the slot already shown skips the refresh.
    if (mpDetailTexturePane && pRecord != mpDetailTexturePane->GetDetailTexture()) {
      mpDetailTexturePane->SetDetailTexture(pRecord);
      mpDetailTexturePane->RequestRefresh();
    }
    return true;
  }
  if (apInput == mpLayerResolution) {
    cEdTerrainBlendLayer* pLayer = GetSelectedLayer();
    // With no layer selected the change is dropped, as there is nothing to resize.
    if (pLayer && mpLayerResolution->GetValue() >= 0)
      AddAction(pLayer->CreateSetSizeAction(mpLayerResolution->GetSelectedUserValue()));
    return true;
  }
  // An input added to this list also needs its own branch below, because the final else treats
  // whatever is left as mpFadeAngleMul.
  const bool bTerrainInput = apInput == mpSpecularPower || apInput == mpDetailFade || apInput == mpCliffDiffuse ||
                             apInput == mpCliffNMap || apInput == mpCliffScale || apInput == mpFadeAngleMul;
  if (!bTerrainInput) return iTerrainEditSubModeLayeredPane::OnInputValueChange(apInput);
  if (pTerrain == nullptr) return true;
  if (apInput == mpSpecularPower) {
    AddAction(pTerrain->CreateSetMaterialSpecularPowerAction(mpSpecularPower->GetValue()));
  } else if (apInput == mpDetailFade) {
    AddAction(pTerrain->CreateSetDetailFadeAction(mpDetailFade->GetValue()));
  } else if (apInput == mpCliffDiffuse) {
    // The index picks the cliff property: for strings 0 is the diffuse texture and 1 the NMap, for
    // floats 0 is the scale and 1 the FadeAngleMul.
    AddAction(pTerrain->CreateSetCliffStringAction(0, cString::To8Char(mpCliffDiffuse->GetValueText())));
  } else if (apInput == mpCliffNMap) {
    AddAction(pTerrain->CreateSetCliffStringAction(1, cString::To8Char(mpCliffNMap->GetValueText())));
  } else if (apInput == mpCliffScale) {
    AddAction(pTerrain->CreateSetCliffFloatAction(0, mpCliffScale->GetValue()));
  } else {
    AddAction(pTerrain->CreateSetCliffFloatAction(1, mpFadeAngleMul->GetValue()));
  }
  return true;
}

bool cTextureSubModePane::LayerButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)aData;
  auto* pPane = static_cast<cTextureSubModePane*>(apObject);
  cEdTerrain* pTerrain = pPane->GetTerrain();
  iEditor* pEditor = pPane->GetEditor();
  if (pTerrain == nullptr || pEditor == nullptr) return true;
  iEdAction* pAction = nullptr;
  if (apWidget == pPane->mpAddLayer) {
    pAction = pTerrain->CreateCreateBlendLayerAction();
  } else if (apWidget == pPane->mpRemoveLayer) {
    // Without a selected layer no action is made and the press only refreshes the pane. The action
    // is given the layer's ID, not its pointer.
    if (cEdTerrainBlendLayer* pLayer = pPane->GetSelectedLayer())
      pAction = pTerrain->CreateDestroyBlendLayerAction(pLayer->GetID());
  }
  if (pAction) pEditor->AddAction(pAction);
  // Requested after the action is added, so that OnRefresh can list the layers as they are now.
  pPane->RequestRefresh();
  return true;
}

void cTextureSubModePane::UpdateLayerControls() {
  if (mpTargetLayer == nullptr) return;
  // Depends on the list having items, not on a selection. LayerButtonCallback deals with the case
  // where none is selected.
  if (mpRemoveLayer) mpRemoveLayer->SetEnabled(mpTargetLayer->GetNumValues() > 0);
  cEdTerrainBlendLayer* pLayer = GetSelectedLayer();
  if (mpLayerGroup) {
    mpLayerGroup->SetEnabled(pLayer != nullptr);
    mpLayerGroup->SetVisible(pLayer != nullptr);
  }
  // Shows the selected layer's own size, which may differ from the default for new layers.
  if (pLayer && mpLayerResolution) mpLayerResolution->SetValueByUserValue(pLayer->GetSize(), false);
}

void cTextureSubModePane::UpdateSublayerMaterialPane() {
  if (mpLayerMaterialPane == nullptr) return;
  cEdTerrainBlendLayer* pLayer = GetSelectedLayer();
  // -1 stands for no sublayer selected. In that case, or without a layer, the pane gets a null
  // material, so it doesn't hold on to the previous layer's.
  const int lChannel = mpTargetSublayer && mpTargetSublayer->GetValue() >= 0 ? mpTargetSublayer->GetSelectedUserValue() : -1;
  mpLayerMaterialPane->SetMaterial(pLayer && lChannel >= 0 ? pLayer->GetMaterial(lChannel) : nullptr);
  mpLayerMaterialPane->RequestRefresh();
}

void cTextureSubModePane::OnReset() {
  // Selects the first detail texture. The detail pane takes its slot from this list, and an empty
  // list is left alone.
  if (mpDetailTexture && mpDetailTexture->GetNumValues() > 0) mpDetailTexture->SetValue(0, true, true, true);
}

void cTextureSubModePane::OnRefresh() {
  iTerrainEditSubModeLayeredPane::OnRefresh();
  if (mpBaseMaterialPane) mpBaseMaterialPane->RequestRefresh();
  cEdTerrain* pTerrain = GetTerrain();
  // The target layer list is made during layout, so this one test also covers the inputs filled
  // below.
  if (pTerrain == nullptr || mpTargetLayer == nullptr) return;
  cTerrainEditSubModeTexture* pSubMode = TextureSubMode();

  mpSpecularPower->SetValue(pTerrain->GetMaterialSpecularPower(), false);
  mpDefaultResolution->SetValueByUserValue(cEdTerrainBlendLayerData::mlNewLayerSize, false);
  mpDetailFade->SetValue(cVector2f(pTerrain->GetDetailFadeStart(), pTerrain->GetDetailFadeEnd()), false);
  if (mpDetailTexturePane) mpDetailTexturePane->RequestRefresh();
  mpCliffDiffuse->SetValueString(cString::To16Char(pTerrain->GetCliffTextureDiffuse()), false);
  mpCliffNMap->SetValueString(cString::To16Char(pTerrain->GetCliffTextureNMap()), false);
  mpCliffScale->SetValue(pTerrain->GetCliffTextureSize(), false);
  mpFadeAngleMul->SetValue(pTerrain->GetCliffTextureFadeAngleMul(), false);

  // Built anew each time, since layers may have come or gone and the items hold plain pointers to
  // them. The labels use the layer's ID and not its position, so removing one layer doesn't rename
  // the others.
  mpTargetLayer->ClearValues();
  for (int i = 0; i < pTerrain->GetBlendLayerNum(); ++i) {
    cEdTerrainBlendLayer* pLayer = pTerrain->GetBlendLayer(i);
    mpTargetLayer->AddValue(u"BlendLayer " + cString::To16Char(std::to_string(pLayer->GetID())), pLayer, -1);
  }
  // The sub-mode's target is selected again if it is a blend layer, so refilling the list doesn't
  // lose the user's choice.
  if (auto* pTarget = dynamic_cast<cEdTerrainBlendLayer*>(pSubMode->GetLayer()))
    mpTargetLayer->SetValueByUserData(pTarget, false);
  // If nothing is selected after that, the first layer is taken. With no layers at all the
  // selection stays empty and the layer group is hidden below.
  if (mpTargetLayer->GetValue() < 0 && mpTargetLayer->GetNumValues() > 0) mpTargetLayer->SetValue(0, true);

  // Has to follow the refill and the selection, because it reads both.
  UpdateLayerControls();
  // Comes last and takes the channel from the sub-mode, so the sublayer list follows the channel
  // being painted.
  mpTargetSublayer->SetValueByUserValue(pSubMode->GetTargetChannel(), true);
}

}  // namespace vyke
