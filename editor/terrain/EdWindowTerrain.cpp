/*
 * Runs the terrain mode's side window and the pop-up that sets up a new terrain. The window lists
 * the sub-modes in a chooser, hangs their panes in one holder and passes a choice on to the edit
 * mode. In the pop-up the three sizes depend on one another: the height map size limits the
 * geometry patch size, and both limit the texture patch size, so a change is carried down in that
 * order. Pressing "Create" leads through a message box to OnConfirmCreate, which sends the reset
 * message before it remakes the current terrain.
 */
#include "editor/terrain/EdWindowTerrain.h"

#include <algorithm>
#include <cstdio>
#include <list>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Three decimals without the trailing zeros, nor a bare point.
tWString FormatNumber(float afX) {
  // The longest finite float needs 44 characters here with its sign, point and three decimals, so
  // 64 are enough. 102.4 becomes "102.400" and then "102.4"; 128 becomes "128.000", then "128."
  // and at last "128".
  char vBuffer[64];
  std::snprintf(vBuffer, sizeof(vBuffer), "%.3f", static_cast<double>(afX));
  tString sText = vBuffer;
  while (!sText.empty() && sText.back() == '0') sText.pop_back();
  // The point also stops the loop above, which is why the zeros of "100.000" before the point
  // survive.
  if (!sText.empty() && sText.back() == '.') sText.pop_back();
  return cString::To16Char(sText);
}

cEdTerrain* CurrentTerrain() { return cEdTerrain::GetCurrent(); }

}  // namespace

// Old items are cleared first, so the list can be refilled whenever its limits change. From 16 to
// 4096 this gives nine items. The test e > 0 ends the loop at once for the -1 of an empty
// selection and keeps a start of 0 from doubling forever.
void FillSizeEnum(cEdInputEnum* apInput, int alSmallest, int alLargest) {
  if (apInput == nullptr) return;
  apInput->ClearValues();
  for (int e = alSmallest; e > 0 && e <= alLargest; e *= 2) {
    const tWString sSide = cString::To16Char(std::to_string(e));
    apInput->AddValue(sSide + u"x" + sSide, nullptr, e);
  }
}

void DestroyUnhostedSubModePane(iEdEditMode* apSubMode) {
  iEdWindow* pPane = apSubMode ? apSubMode->GetWindow() : nullptr;
  // A pane with a parent window belongs to that window, which deletes it.
  if (pPane == nullptr || pPane->GetParentWindow()) return;
  iEditor* pEditor = apSubMode->GetEditor();
  cEdWindowHandler* pWindows = pEditor ? pEditor->GetWindowHandler() : nullptr;
  // A pane that is pending, live or already queued for destruction is left to the window handler;
  // deleting it here as well would free it twice. Without a handler nobody else holds the pane, so
  // it is deleted.
  if (pWindows) {
    for (const std::list<iEdWindow*>* pList : {&pWindows->GetPendingWindows(), &pWindows->GetLiveWindows()})
      if (std::find(pList->begin(), pList->end(), pPane) != pList->end()) return;
    if (pWindows->IsQueuedForDestruction(pPane)) return;
  }
  delete pPane;
}

// ---- Window ----

cEdWindowTerrain::cEdWindowTerrain(cEdEditModeTerrain* apMode)
    : iEdEditModePane(apMode->GetEditor(), u"Terrain", apMode) {}

void cEdWindowTerrain::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  mpCreateButton = pSet->CreateWidgetButton(cVector3f(10, 10, 0.1f), cVector2f(100, 25), u"Create Terrain", pBG);
  mpCreateButton->AddCallback(eGuiMessage_ButtonPressed, this, CreateButtonCallback);
  mpVisible = CreateInputBool(cVector3f(115, 18, 0.1f), u"Visible", pBG);
  mpSubMode = CreateInputEnum(cVector3f(10, 45, 0.1f), u"Terrain Edition Mode", pBG);
  // The holder starts 5 below the chooser, whose height is known only once it has been made.
  const float fPanesY = mpSubMode->GetHandle()->GetLocalPosition().y + mpSubMode->GetHandle()->GetSize().y + 5;
  mpSubModePanes = pSet->CreateWidgetDummy(cVector3f(10, fPanesY, 0.1f), pBG);
  // The holder keeps a margin of 10 to the right and below. In a very small window the difference
  // would be negative, so it is held at 0.
  mpSubModePanes->SetSize(
      cVector2f(std::max(pBG->GetSize().x - 20, 0.0f), std::max(pBG->GetSize().y - 10 - fPanesY, 0.0f)));
  iEdEditMode* pMode = GetEditMode();
  cEdWindowHandler* pWindows = GetEditor() ? GetEditor()->GetWindowHandler() : nullptr;
  auto Holds = [](const std::list<iEdWindow*>& alstList, iEdWindow* apWindow) {
    return std::find(alstList.begin(), alstList.end(), apWindow) != alstList.end();
  };
  for (int i = 0; pMode && i < pMode->GetSubModeNum(); ++i) {
    iEdEditMode* pSub = pMode->GetSubMode(i);
    // Each sub-mode's pane hangs in this window, which owns it; one the window handler already
    // holds stays with the handler.
    iEdWindow* pPane = pSub->GetWindow();
    if (pPane && !(pWindows && (Holds(pWindows->GetPendingWindows(), pPane) || Holds(pWindows->GetLiveWindows(), pPane)))) {
      pPane->SetHostWidget(mpSubModePanes);
      AddChildWindow(pPane, 1);
      // The panes share one place, so just the current sub-mode's pane starts active.
      pPane->SetActive(pSub == pMode->GetCurrentSubMode());
    }
    // Added even for a sub-mode without a pane, so that it can still be chosen. The sub-mode
    // pointer goes along as user data, which OnInputValueChange casts back to iEdEditMode.
    mpSubMode->AddValue(pSub->GetName(), pSub, -1);
  }
}

bool cEdWindowTerrain::CreateButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  auto* pWindow = static_cast<cEdWindowTerrain*>(apObject);
  if (iEditor* pEditor = pWindow->GetEditor()) pEditor->ShowPopUp(new cEdPopUpTerrainSetup(pEditor), true);
  return true;
}

// Without a current terrain the "Visible" box keeps its last value.
void cEdWindowTerrain::OnRefresh() {
  cEdTerrain* pTerrain = CurrentTerrain();
  if (mpVisible && pTerrain) mpVisible->SetValue(pTerrain->IsActive(), false);
  if (mpVisible) mpVisible->SetEnabled(true);
  if (mpSubMode) mpSubMode->SetEnabled(true);
}

void cEdWindowTerrain::OnReset() {
  if (mpVisible) mpVisible->SetValue(false, true, true, true);
  // Going through entry 1 makes the following choice of entry 0 a real change, even if 0 was
  // selected before. This needs at least two entries.
  if (mpSubMode && mpSubMode->GetNumValues() > 1) {
    mpSubMode->SetValue(1, true, true, true);
    mpSubMode->SetValue(0, true, true, true);
  }
}

bool cEdWindowTerrain::OnInputValueChange(iEdInput* apInput) {
  if (apInput == mpVisible) {
    if (cEdTerrain* pTerrain = CurrentTerrain()) pTerrain->SetActive(mpVisible->GetValue());
    return true;
  }
  if (apInput == mpSubMode) {
    if (iEdEditMode* pMode = GetEditMode())
      pMode->SetCurrentSubMode(static_cast<iEdEditMode*>(mpSubMode->GetSelectedUserData()));
    return true;
  }
  return false;
}

// ---- Setup ----

cEdPopUpTerrainSetup::cEdPopUpTerrainSetup(iEditor* apEditor) : iEdPopUp(apEditor, kName, true, false) {}

void cEdPopUpTerrainSetup::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(500, 200));
  SetDestroyOnClose(true);
  float fY = 30;
  // Moves fY past an input plus a gap of 5. Inputs that share a row are both placed before this is
  // called for the row.
  auto Below = [&fY](iEdInput* apInput) { fY += apInput->GetHandle()->GetSize().y + 5; };
  mpHeightMapSize = CreateInputEnum(cVector3f(30, fY, 0.1f), u"HeightMap Size", pBG);
  FillSizeEnum(mpHeightMapSize, 16, 4096);
  Below(mpHeightMapSize);
  mpUnitSize = CreateInputNumber(cVector3f(30, fY, 0.1f), u"Unit Size", pBG, -1, 0.1f);
  // Unit size and maximum height are kept above 0, since a terrain with either at 0 would have no
  // extent in that direction.
  mpUnitSize->SetLowerBound(true, 0.001f);
  mpMaxHeight = CreateInputNumber(
      cVector3f(30 + mpUnitSize->GetHandle()->GetSize().x + 10, fY, 0.1f), u"Max Height", pBG, -1, 0.5f);
  mpMaxHeight->SetLowerBound(true, 0.001f);
  Below(mpUnitSize);
  // Both patch lists are created empty, because their items depend on the larger sizes and are
  // filled in OnInputValueChange.
  mpGeometryPatchSize = CreateInputEnum(cVector3f(30, fY, 0.1f), u"Geometry Patch Size", pBG);
  mpTexturePatchSize = CreateInputEnum(
      cVector3f(30 + mpGeometryPatchSize->GetHandle()->GetSize().x + 10, fY, 0.1f), u"Texture Patch Size", pBG);
  Below(mpGeometryPatchSize);
  mpCreateButton = pSet->CreateWidgetButton(cVector3f(30, fY + 30, 0.1f), cVector2f(100, 25), u"Create", pBG);
  mpCreateButton->AddCallback(eGuiMessage_ButtonPressed, this, CreateButtonCallback);
  mpTerrainSizeLabel = pSet->CreateWidgetLabel(cVector3f(300, 30, 0.1f), cVector2f(-1, -1), u"Terrain Size:", pBG);
  mpTerrainSizeLabel->SetAutogenerateSize(true);
  mpTexelsLabel = pSet->CreateWidgetLabel(
      cVector3f(300, 30 + mpTerrainSizeLabel->GetSize().y + 10, 0.1f), cVector2f(-1, -1), u"Texels per meter:", pBG);
  mpTexelsLabel->SetAutogenerateSize(true);
  // The frame holds the button with the margin the inputs keep from its left side.
  const float fButtonBottom = mpCreateButton->GetLocalPosition().y + mpCreateButton->GetSize().y;
  if (fButtonBottom + 30 > pBG->GetSize().y) SetSize(cVector2f(pBG->GetSize().x, fButtonBottom + 30));

  // The values of the current terrain are the starting point. They are set from the height map
  // size down to the texture patch size, the order in which one limits the next.
  if (cEdTerrain* pTerrain = CurrentTerrain()) {
    mpHeightMapSize->SetValueByUserValue(pTerrain->GetHeightMapSize(), true, true, true);
    mpGeometryPatchSize->SetValueByUserValue(pTerrain->GetGeometryPatchSize(), true, true, true);
    mpTexturePatchSize->SetValueByUserValue(pTerrain->GetTexturePatchSize(), true, true, true);
    mpUnitSize->SetValue(pTerrain->GetUnitSize(), true, true, true);
    mpMaxHeight->SetValue(pTerrain->GetMaxHeight(), true, true, true);
  }
  UpdateInfoLabels();
}

namespace {

// Gives the chosen item's user value, or -1 if the input is missing or nothing is selected;
// callers test for that -1.
int Selected(const cEdInputEnum* apInput) {
  return apInput && apInput->GetValue() >= 0 ? apInput->GetSelectedUserValue() : -1;
}

}  // namespace

bool cEdPopUpTerrainSetup::OnInputValueChange(iEdInput* apInput) {
  // All three sizes are read before any list is refilled, because FillSizeEnum clears the list and
  // with it the old choice.
  const int lH = Selected(mpHeightMapSize);
  int lG = Selected(mpGeometryPatchSize);
  int lT = Selected(mpTexturePatchSize);
  if (apInput == mpHeightMapSize) {
    // The geometry patch may be at most half the height map. Going from 1024 to 128 with a patch
    // of 256 leaves the items 8 to 64, and 256 is lowered to 64; a patch of 32 would be kept.
    FillSizeEnum(mpGeometryPatchSize, 8, lH / 2);
    if (lG == -1 || lG >= lH) lG = lH / 2;
    mpGeometryPatchSize->SetValueByUserValue(lG, true, true, true);
    UpdateInfoLabels();
    return true;
  }
  if (apInput == mpGeometryPatchSize) {
    // The texture patch lies between the geometry patch and half the height map. With a height map
    // of 128 and a geometry patch of 32 the items are 32 and 64, so an old 16 is raised to 32 and
    // an old 512 lowered to 64.
    FillSizeEnum(mpTexturePatchSize, lG, lH / 2);
    if (lT == -1 || lT < lG) lT = lG;
    if (lT >= lH) lT = lH / 2;
    mpTexturePatchSize->SetValueByUserValue(lT, true, true, true);
    return true;
  }
  // The labels use neither the maximum height nor the geometry patch size, so a change of the
  // height is not handled here.
  if (apInput == mpTexturePatchSize || apInput == mpUnitSize) {
    UpdateInfoLabels();
    return true;
  }
  return false;
}

void cEdPopUpTerrainSetup::UpdateInfoLabels() {
  // Inputs are made before the labels, so a change could arrive while the labels are still null.
  if (mpTerrainSizeLabel == nullptr || mpTexelsLabel == nullptr) return;
  // 256 units of 0.4 give a side of 102.4, shown as "102.4x102.4 meters".
  const float fSide = static_cast<float>(Selected(mpHeightMapSize)) * mpUnitSize->GetValue();
  const tWString sSide = FormatNumber(fSide);
  mpTerrainSizeLabel->SetText(u"Terrain size: " + sSide + u"x" + sSide + u" meters");
  const int lT = Selected(mpTexturePatchSize);
  // A texture patch of 64 gives 2048 / 64 = 32. With no selection lT is -1, and a dash is shown
  // instead of a negative number.
  mpTexelsLabel->SetText(u"Texels per unit: " + (lT > 0 ? FormatNumber(2048.0f / static_cast<float>(lT)) : u"-"));
}

bool cEdPopUpTerrainSetup::CreateButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  static_cast<cEdPopUpTerrainSetup*>(apObject)->ShowCreateConfirmation();
  return true;
}

void cEdPopUpTerrainSetup::ShowCreateConfirmation() {
  iEditor* pEditor = GetEditor();
  // The message box goes into the editor's own gui set when there is an editor, otherwise into the
  // set of this pop-up.
  cGuiSet* pSet = pEditor ? pEditor->GetSet() : GetGuiSet();
  if (pSet == nullptr) return;
  pSet->CreatePopUpMessageBox(
      u"Warning!",
      u"Creating a new terrain cannot be undone and will also clear the undo stack, are you sure you want to continue?",
      u"Yes", u"No", this, ConfirmCallback);
}

bool cEdPopUpTerrainSetup::ConfirmCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  // For a message box, mlVal carries the index of the pressed button.
  static_cast<cEdPopUpTerrainSetup*>(apObject)->OnConfirmCreate(aData.mlVal);
  return true;
}

void cEdPopUpTerrainSetup::OnConfirmCreate(int alButton) {
  if (alButton == 0) {
    // The choices are copied before the reset message is sent, so whatever handles it cannot alter
    // them.
    const int lG = Selected(mpGeometryPatchSize), lT = Selected(mpTexturePatchSize), lH = Selected(mpHeightMapSize);
    const float fUnit = mpUnitSize->GetValue(), fMaxHeight = mpMaxHeight->GetValue();
    iEditor* pEditor = GetEditor();
    // The reset comes before the new terrain, so that no undo step made on the old one is left to
    // run on the new one.
    if (cEdActionHandler* pHandler = pEditor ? pEditor->GetActionHandler() : nullptr)
      pHandler->DispatchMessage(eEdModuleMsg_Reset, nullptr);
    if (cEdTerrain* pTerrain = CurrentTerrain()) pTerrain->CreateNew(lG, lT, lH, fUnit, fMaxHeight);
  }
  // This must stay last: the pop-up is set to be destroyed on close, so its members should not be
  // used afterwards.
  SetActive(false);
}

}  // namespace vyke
