/*
 * Shows one detail texture slot in two inputs and turns a change of either into an action on the
 * slot. Values flow back from the slot on refresh, and the pane keeps no copy of them. Code that
 * points the pane at another slot must therefore also request a refresh.
 */
#include "editor/terrain/EdTerrainDetailTexturePane.h"

#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/system/String.h"

namespace vyke {

cEdTerrainDetailTexturePane::cEdTerrainDetailTexturePane(iEditor* apEditor, cTextureSubModePane* apOwner)
    : iEdPane(apEditor, u"Detail texture pane"), mpOwner(apOwner) {}

void cEdTerrainDetailTexturePane::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  if (pBG == nullptr) return;
  pBG->SetClipActive(false);
  mpFile = CreateInputTexture2D(cVector3f(0, 0, 0.1f), u"Detail texture", pBG);
  const float fRow = mpFile->GetHandle()->GetLocalPosition().y + mpFile->GetHandle()->GetSize().y + 5;
  mpScale = CreateInputNumber(cVector3f(0, fRow, 0.1f), u"Scale", pBG, -1, 0.1f);
  mpScale->SetLowerBound(true, 0.01f);
  // The preview sits at x = 60 of the row below, placed from the input's contents.
  const cVector3f vContents = mpFile->GetContents()->GetGlobalPosition();
  const cVector3f vPane = pBG->GetGlobalPosition();
  // Both origins are global, so the subtraction gives an offset inside the contents. With the pane
  // at (100, 200), the contents at (110, 220) and fRow 50, the preview goes to (50, 30).
  mpFile->SetupPreview(cVector3f(vPane.x + 60 - vContents.x, vPane.y + fRow - vContents.y, 0.1f), cVector2f(50, 50));
}

bool cEdTerrainDetailTexturePane::OnInputValueChange(iEdInput* apInput) {
  if (apInput == nullptr || (apInput != mpFile && apInput != mpScale)) return false;
  if (mpDetailTexture) {
    iEdAction* pAction = apInput == mpFile
                             ? mpDetailTexture->CreateSetFileAction(cString::To8Char(mpFile->GetValueText()))
                             : mpDetailTexture->CreateSetScaleAction(mpScale->GetValue());
    if (pAction && GetEditor()) GetEditor()->AddAction(pAction);
  }
  // With a slot set, the refresh shows what the slot holds, which can differ from what was
  // entered.
  RequestRefresh();
  return true;
}

void cEdTerrainDetailTexturePane::OnRefresh() {
  if (mpDetailTexture == nullptr || mpFile == nullptr) return;
  mpFile->SetValueString(cString::To16Char(mpDetailTexture->GetFile()), false);
  mpScale->SetValue(mpDetailTexture->GetScale(), false);
}

}  // namespace vyke
