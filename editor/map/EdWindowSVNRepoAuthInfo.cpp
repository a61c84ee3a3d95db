/*
 * Lays out a small form from top to bottom and handles both of its buttons in one callback. The
 * boxes start with the repository's present credentials, and OK writes their texts back to it. A
 * null repository is allowed: the form then opens with empty boxes, and OK only closes it.
 */
#include "editor/map/EdWindowSVNRepoAuthInfo.h"

#include "editor/map/EdSVNHandler.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"

namespace vyke {

// The repository is kept as a bare pointer and used again when OK is pressed, so it has to outlive
// the window.
cEdWindowSVNRepoAuthInfo::cEdWindowSVNRepoAuthInfo(iEditor* apEditor, cEdSVNRepository* apRepository)
    : iEdPopUp(apEditor, kTitle, false, true), mpRepository(apRepository) {}

void cEdWindowSVNRepoAuthInfo::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(kWidth, kHeight));
  pBG->SetText(GetName());
  const tWString sURL = mpRepository ? cString::To16Char(mpRepository->GetURL()) : tWString();
  mpURLLabel = pSet->CreateWidgetLabel(cVector3f(30, 30, 0.1f), cVector2f(-1, -1),
                                       u"Input credentials for repo located at " + sURL, pBG);
  // Rows follow the measured height of the label above them: a URL label 16 high at y 30 puts the
  // user name row at 30 + 16 + 10 = 56.
  float fY = mpURLLabel->GetLocalPosition().y + mpURLLabel->GetSize().y + 10;
  cWidgetLabel* pUserLabel = pSet->CreateWidgetLabel(cVector3f(30, fY, 0.1f), cVector2f(-1, -1), u"Username", pBG);
  mpUserName = pSet->CreateWidgetTextBox(cVector3f(130, fY, 0.1f), cVector2f(300, 20),
                                         mpRepository ? mpRepository->GetUserName() : tWString(), pBG);
  fY += pUserLabel->GetSize().y + 15;
  cWidgetLabel* pPasswordLabel =
      pSet->CreateWidgetLabel(cVector3f(30, fY, 0.1f), cVector2f(-1, -1), u"Password", pBG);
  mpPassword = pSet->CreateWidgetTextBox(cVector3f(130, fY, 0.1f), cVector2f(300, 20), tWString(), pBG);
  mpPassword->SetMasked(true);
  // The stored password goes in only after masking is on, so the box never holds it unmasked.
  mpPassword->SetText(mpRepository ? mpRepository->GetPassword() : tWString());
  fY += pPasswordLabel->GetSize().y + 15;
  mpOK = pSet->CreateWidgetButton(cVector3f(140, fY, 0.1f), cVector2f(100, 20), u"OK", pBG);
  mpCancel = pSet->CreateWidgetButton(cVector3f(250, fY, 0.1f), cVector2f(100, 20), u"Cancel", pBG);
  for (cWidgetButton* pButton : {mpOK, mpCancel})
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdWindowSVNRepoAuthInfo::ButtonCallback);
}

bool cEdWindowSVNRepoAuthInfo::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pThis = static_cast<cEdWindowSVNRepoAuthInfo*>(apObject);
  // The sender tells the buttons apart; a message from another widget is reported as not handled
  // and leaves the window open.
  if (apWidget != pThis->mpOK && apWidget != pThis->mpCancel) return false;
  if (apWidget == pThis->mpOK && pThis->mpRepository)
    pThis->mpRepository->SetCredentials(pThis->mpUserName->GetText(), pThis->mpPassword->GetText());
  pThis->SetActive(false);
  return true;
}

}  // namespace vyke
