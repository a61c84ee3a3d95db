/*
 * Ties one window to its gui set for the life of a modal pop-up. Both constructors end in Init,
 * which pushes the set's attention, focus and navigation widgets; the destructor pops the same
 * three. Requests gathered in between, by SetNextFocusWidget or RunCallback, are applied after
 * those pops, so they win over the restored widgets. Closing the window runs WindowClose, where
 * the subclass reports its result before the deletion is left to the set.
 */
#include "engine/gui/GuiPopUp.h"

#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetWindow.h"

namespace vyke {

iGuiPopUp::iGuiPopUp(cWidgetWindow* apWindow)
    : mpSet(apWindow->GetSet()), mpSkin(mpSet->GetSkin()), mpWindow(apWindow) {
  mpSet->AddPopUp(this);
  Init();
}

iGuiPopUp::iGuiPopUp(cGuiSet* apSet, bool abAddCloseButton, const cVector2f& avWindowSize)
    : mpSet(apSet), mpSkin(apSet->GetSkin()), mpWindow(nullptr) {
  mpWindow = mpSet->CreateWidgetWindow(abAddCloseButton ? cWidgetWindow::kFlagCloseButton : 0, cVector3f(0, 0, 0),
                                       avWindowSize, tWString(), nullptr, tString());
  mpSet->AddPopUp(this);
  Init();
}

void iGuiPopUp::Init() {
  mpWindow->SetCloseButtonDisablesWindow(false);
  mpWindow->AddCallback(eGuiMessage_WindowClose, this, WindowClose);
  mAttentionRequest = cRequest();
  mFocusRequest = cRequest();
  mNavigationRequest = cRequest();
  // The pushes must come before SetAttentionWidget below, or the pop-up's own window would be
  // saved as the widget to go back to.
  mpSet->PushAttentionWidget();
  mpSet->PushFocusedWidget();
  mpSet->PushDefaultFocusNavWidget();
  mpSet->SetAttentionWidget(mpWindow, true);
  mpWindow->SetEscapeKeyClosesWindow(true);
  mpWindow->SetPosition(cVector3f(0, 0, mpSet->GetNextPopUpZ()));
  mpWindow->CenterGlobalPositionInSet();
}

iGuiPopUp::~iGuiPopUp() {
  mpSet->RemovePopUp(this);
  mpSet->PopAttentionWidget(true);
  mpSet->PopFocusedWidget();
  mpSet->PopDefaultFocusNavWidget();
  // A requested widget may have been destroyed since it was named: handing it to the set would
  // leave the set holding a dangling widget, so such a request is skipped.
  if (mAttentionRequest.mbActive && mpSet->IsValidWidget(mAttentionRequest.mpWidget))
    mpSet->SetAttentionWidget(mAttentionRequest.mpWidget, true);
  if (mFocusRequest.mbActive && mpSet->IsValidWidget(mFocusRequest.mpWidget))
    mpSet->SetFocusedWidget(mFocusRequest.mpWidget);
  if (mNavigationRequest.mbActive && mpSet->IsValidWidget(mNavigationRequest.mpWidget))
    mpSet->SetDefaultFocusNavWidget(mNavigationRequest.mpWidget);
  // Runs once the set has its widgets back and before the window goes, so the callback sees the
  // final focus while mpWindow still exists.
  if (mpDestroyCallbackObject && mpDestroyCallback) mpDestroyCallback(mpDestroyCallbackObject, nullptr, cGuiMessageData());
  mpSet->DestroyWidget(mpWindow, true);
}

void iGuiPopUp::SetKillOnEscapeKey(bool abX) { mpWindow->SetEscapeKeyClosesWindow(abX); }

bool iGuiPopUp::GetKillOnEscapeKey() const { return mpWindow->GetEscapeKeyClosesWindow(); }

void iGuiPopUp::SetNextFocusWidget(iWidget* apWidget) {
  mFocusRequest.mbActive = apWidget != nullptr;
  mFocusRequest.mpWidget = apWidget;
}

void iGuiPopUp::SetDestroyCallback(void* apObject, tGuiCallbackFunc apCallback) {
  mpDestroyCallbackObject = apObject;
  mpDestroyCallback = apCallback;
}

void iGuiPopUp::SelfDestruct() { mpSet->DestroyPopUpLater(this); }

bool iGuiPopUp::RunCallback(void* apObject, tGuiCallbackFunc apCallback, iWidget* apWidget,
                            const cGuiMessageData& aData, bool abTrackChanges) {
  if (apObject == nullptr || apCallback == nullptr) return false;
  iWidget* pAttention = mpSet->GetAttentionWidget();
  iWidget* pFocus = mpSet->GetFocusedWidget();
  iWidget* pNavigation = mpSet->GetDefaultFocusNavWidget();
  const bool bResult = apCallback(apObject, apWidget, aData);
  if (abTrackChanges) {
    auto Track = [](cRequest& aRequest, iWidget* apBefore, iWidget* apAfter) {
      // A widget the callback left alone ends with an inactive request, even if one was set
      // before. If focus went from A to B, the request names B.
      aRequest.mbActive = apBefore != apAfter;
      if (aRequest.mbActive) aRequest.mpWidget = apAfter;
    };
    Track(mAttentionRequest, pAttention, mpSet->GetAttentionWidget());
    Track(mFocusRequest, pFocus, mpSet->GetFocusedWidget());
    Track(mNavigationRequest, pNavigation, mpSet->GetDefaultFocusNavWidget());
  }
  return bResult;
}

bool iGuiPopUp::WindowClose(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  // The cast back from void is valid because Init registered the pointer as an iGuiPopUp.
  // SelfDestruct only queues the deletion, so the object is still there when it returns.
  auto* pPopUp = static_cast<iGuiPopUp*>(apObject);
  pPopUp->OnClosedSendResult();
  pPopUp->SelfDestruct();
  return true;
}

}  // namespace vyke
