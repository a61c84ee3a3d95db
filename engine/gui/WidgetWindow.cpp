/*
 * Runs a window's caption bar, dragging, focus and closing. Pressing the left button in the
 * caption takes the set's attention and records the offset to the mouse; moves apply that offset,
 * and release or a mouse that gets away ends the drag through EndDrag, which hands the attention
 * back. Focus changes of the window and its children meet in the OnChild handlers, which decide
 * whether it stays active, and OnDraw advances the caption blink they start. Both ways of closing
 * send eGuiMessage_WindowClose, but only the close button can also hide the window.
 */
#include "engine/gui/WidgetWindow.h"

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"

namespace vyke {

namespace {
// A graphic the skin lacks counts as size zero, so the layout sums need no null checks.
cVector2f ActiveSize(cGuiGfxElement* apGfx) { return apGfx ? apGfx->GetActiveSize() : cVector2f(0, 0); }
}  // namespace

cWidgetWindow::cWidgetWindow(cGuiSet* apSet, cGuiSkin* apSkin, int alFlags)
    : iWidget(eWidgetType_Window, apSet, apSkin), mlFlags(alFlags) {
  SetGlobalKeyPressListener(true);
  OnLoadGraphics();
}

cWidgetWindow::~cWidgetWindow() {
  if (mpSet == nullptr) return;
  mpSet->RemoveWindow(this);
  // While the set destroys everything, the button is left to the set instead of being destroyed
  // from here.
  if (mpCloseButton && !mpSet->IsDestroyingAll()) mpSet->DestroyWidget(mpCloseButton);
}

void cWidgetWindow::SetStatic(bool abX) {
  mbStatic = abX;
  if (!abX) mbDragging = false;
}

float cWidgetWindow::CaptionHeight() const { return mpCaptionFont ? mpCaptionFont->mvSize.y : 0.0f; }

cVector3f cWidgetWindow::GetCaptionBarPosition() {
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  return GetGlobalPosition() + cVector3f(vLU.x, vLU.y, 0);
}

// The width leaves out both upper corners and the height is the font plus the text offset above
// and below. A 300 wide window with 10 wide corners, offset 4 and font height 16 gets a 280 by 24
// bar.
cVector2f cWidgetWindow::GetCaptionBarSize() const {
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  const cVector2f vRU = ActiveSize(mvGfxCorners[1]);
  return cVector2f(mvSize.x - vRU.x - vLU.x, 2 * mvLabelTextOffset.y + CaptionHeight());
}

// Without a skin the pointers stay null and the sizes zero, which the drawing and layout code
// allows for. The loop relies on the border and corner enum values being consecutive, with the
// left upper corner first and the right upper one second.
void cWidgetWindow::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpCaptionFont = mpSkin->GetFont(eGuiSkinFont_WindowLabel);
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_WindowBackground);
  mpGfxLabel = mpSkin->GetGfx(eGuiSkinGfx_WindowLabel);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_WindowBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_WindowCornerLU + i));
  }
  mpGfxButtonCross = mpSkin->GetGfx(eGuiSkinGfx_WindowButtonCross);
  mvLabelTextOffset = mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset);
  mfButtonSize = mpSkin->GetAttribute(eGuiSkinAttribute_WindowButtonSize).x;
  mbBordersOutside = mpSkin->GetAttribute(eGuiSkinAttribute_WindowBordersOutside).x == 1.0f;
}

void cWidgetWindow::OnInit() {
  if ((mlFlags & kFlagCloseButton) == 0) return;
  mpCloseButton = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), this, false, tString());
  mpCloseButton->SetImage(mpGfxButtonCross, false);
  mpCloseButton->SetSize(cVector2f(mfButtonSize, mfButtonSize));
  mpCloseButton->AddCallback(eGuiMessage_ButtonPressed, this, CloseButtonPressed);
  // The button did not exist for earlier size changes, so it gets its place here: in a 300 wide
  // window a 16 wide button lands at x 279.
  OnChangeSize();
}

void cWidgetWindow::OnChangeSize() {
  if (mpCloseButton) mpCloseButton->SetPosition(cVector3f(mvSize.x - mfButtonSize - 5, 5, 0.2f));
}

// Only a main menu is moved, to 3 below the bar height: a 24 high bar puts it at y 27.
void cWidgetWindow::OnAttachChild(iWidget* apChild) {
  if (apChild->GetType() != eWidgetType_MainMenu) return;
  apChild->SetPosition(cVector3f(0, 2 * mvLabelTextOffset.y + CaptionHeight() + 3, 0.1f));
}

bool cWidgetWindow::CloseButtonPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)aData;
  return static_cast<cWidgetWindow*>(apObject)->OnCloseButtonPressed(apWidget);
}

bool cWidgetWindow::OnCloseButtonPressed(iWidget* apSender) {
  if (apSender == nullptr || apSender != mpCloseButton) return false;
  // Callbacks run before the window hides, and members are used afterwards, so the window must
  // still exist when they return.
  ProcessMessage(eGuiMessage_WindowClose, cGuiMessageData());
  if (mbCloseButtonDisablesWindow) {
    SetEnabled(false);
    SetVisible(false);
    // Attention held by another widget is left alone.
    if (mpSet->GetAttentionWidget() == this) mpSet->SetAttentionWidget(nullptr, true);
  }
  return true;
}

// Only sends the message; hiding the window is up to whoever handles it.
bool cWidgetWindow::OnKeyPress(const cGuiMessageData& aData) {
  if (!mbHasFocus || !mbEscapeKeyClosesWindow || aData.mKeyPress.GetKey() != eKey_Escape ||
      aData.mKeyPress.GetModifier() != eKeyModifier_None)
    return false;
  return ProcessMessage(eGuiMessage_WindowClose, aData);
}

bool cWidgetWindow::OnMouseDown(const cGuiMessageData& aData) {
  if (mbStatic) return false;
  const cVector3f vBarPos = GetCaptionBarPosition();
  const cVector2f vBarSize = GetCaptionBarSize();
  const bool bInBar = aData.mvPos.x >= vBarPos.x && aData.mvPos.x <= vBarPos.x + vBarSize.x &&
                      aData.mvPos.y >= vBarPos.y && aData.mvPos.y <= vBarPos.y + vBarSize.y;
  if (bInBar && (aData.mlVal & eGuiMouseButton_Left) != 0) {
    mbDragging = true;
    // Must be read before the window takes the attention, or EndDrag would give it back to the
    // window itself.
    mpPrevAttentionWidget = mpSet->GetAttentionWidget();
    mpSet->SetAttentionWidget(this, true);
    const cVector3f& vGlobal = GetGlobalPosition();
    // Window minus mouse, so the grabbed point stays under the cursor: a window at x 100 grabbed
    // at 130 stores -30, and a mouse at 150 puts it at 120.
    mvDragOffset = cVector2f(vGlobal.x - aData.mvPos.x, vGlobal.y - aData.mvPos.y);
    mfDragZ = vGlobal.z;
  }
  return true;
}

bool cWidgetWindow::OnMouseMove(const cGuiMessageData& aData) {
  if (mbDragging)
    SetGlobalPosition(cVector3f(aData.mvPos.x + mvDragOffset.x, aData.mvPos.y + mvDragOffset.y, mfDragZ));
  return true;
}

void cWidgetWindow::EndDrag() {
  // Cleared first, so that OnLostFocus no longer ignores a loss of focus from here on.
  mbDragging = false;
  // The saved widget may have been destroyed during the drag.
  mpSet->SetAttentionWidget(mpPrevAttentionWidget, true, true);
  mpPrevAttentionWidget = nullptr;
  mpSet->SetFocusedWidget(this);
}

bool cWidgetWindow::OnMouseLeave(const cGuiMessageData& aData) {
  // A copy, because the position has to survive the trial move below.
  const cVector3f vPrevPos = GetGlobalPosition();
  if (mbDragging) {
    SetGlobalPosition(cVector3f(aData.mvPos.x + mvDragOffset.x, aData.mvPos.y + mvDragOffset.y, mfDragZ));
    // A fast mouse can leave before the window has followed it. If the window catches up with the
    // point the drag goes on; otherwise the old position is restored and the drag ends.
    if (!PointIsInside(aData.mvPos, false)) {
      SetGlobalPosition(vPrevPos);
      // Ending here must leave the set as a release does, or the window would keep the
      // attention it took for the drag and the rest of the set would stay locked.
      EndDrag();
    }
  }
  return false;
}

bool cWidgetWindow::OnMouseUp(const cGuiMessageData& aData) {
  if ((aData.mlVal & eGuiMouseButton_Left) != 0 && mbDragging) EndDrag();
  return true;
}

bool cWidgetWindow::OnGotFocus(const cGuiMessageData& aData) {
  OnChildGotFocus(aData);
  return true;
}

bool cWidgetWindow::OnChildGotFocus(const cGuiMessageData& aData) {
  (void)aData;
  mpSet->SetWindowOnTop(this);
  mbHasFocus = true;
  // A running blink keeps control of the caption; otherwise it lights at once.
  if (mlBlinkCount == -1) mbLabelLit = true;
  return true;
}

bool cWidgetWindow::OnLostFocus(const cGuiMessageData& aData) {
  // Focus changes during a drag are ignored, so the window keeps its active state until the drag
  // ends.
  if (!mbDragging) OnChildLostFocus(aData);
  return true;
}

bool cWidgetWindow::OnChildLostFocus(const cGuiMessageData& aData) {
  (void)aData;
  iWidget* pNewFocus = mpSet->GetFocusedWidget();
  // Focus that moved to something connected to this window has not really left it.
  if (pNewFocus && pNewFocus->IsConnectedTo(this, true)) return true;
  if (mpSet->GetAttentionWidget() == this) {
    mpSet->SetFocusedWidget(this);
    // A blink already running is not restarted by further attempts to leave.
    if (mlBlinkCount == -1) {
      mlBlinkCount = kBlinkFlips;
      mfBlinkTimer = 0;
    }
  } else {
    mbHasFocus = false;
    mbLabelLit = false;
  }
  return true;
}

void cWidgetWindow::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)apClipArea;
  const cVector3f& vPos = GetGlobalPosition();
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  if (mbDrawLabel) {
    if (mbHasFocus) {
      // The timer starts at 0, so the first draw flips at once and later flips wait at least
      // kBlinkStep, one per draw at most. Four flips return to the starting state, then the next
      // draw sets the count to -1 and leaves the caption lit. The blink advances only while the
      // bar is drawn and the window has the focus.
      if (mlBlinkCount > 0) {
        mfBlinkTimer -= afTimeStep;
        if (mfBlinkTimer <= 0) {
          mfBlinkTimer = kBlinkStep;
          mbLabelLit = !mbLabelLit;
          --mlBlinkCount;
        }
      } else if (mlBlinkCount == 0) {
        mlBlinkCount = -1;
        mbLabelLit = true;
      }
    }
    mpSet->DrawGfx(mpGfxLabel, vPos + cVector3f(vLU.x, vLU.y, 0.2f), GetCaptionBarSize(),
                   mbLabelLit ? cColor(1, 1, 1, 1) : cColor(0.6f, 0.6f, 0.6f, 0.3f));
  }
  // The caption text does not depend on mbDrawLabel, which switches only the bar and its blink.
  if (mpCaptionFont && mpCaptionFont->mpFont)
    mpSet->DrawFont(msText, mpCaptionFont->mpFont,
                    vPos + cVector3f(vLU.x + mvLabelTextOffset.x, vLU.y + mvLabelTextOffset.y, 0.4f),
                    mpCaptionFont->mvSize, mpCaptionFont->mColor * mColorMul, eFontAlign_Left);
  DrawBordersAndCorners(mpGfxBackground, mvGfxBorders, mvGfxCorners, vPos, mvSize, mbBordersOutside);
}

}  // namespace vyke
