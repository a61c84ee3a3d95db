/*
 * Keeps a checked state that flips when a left press is followed by a release, and draws one of
 * four box images for it. The text is shown by a child label, whose mouse callbacks feed the same
 * handlers as the box through PassOn. Layout copies the text to the label, places it and sizes the
 * widget around both, so text, font and size changes all lead there. Until OnInit has made the
 * label, Layout does nothing.
 */
#include "engine/gui/WidgetCheckBox.h"

#include <algorithm>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetLabel.h"

namespace vyke {

cWidgetCheckBox::cWidgetCheckBox(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_CheckBox, apSet, apSkin) {}

cWidgetCheckBox::~cWidgetCheckBox() {
  // When the whole set is being destroyed, the label is left to the set.
  if (mpSet == nullptr || mpSet->IsDestroyingAll() || mpLabel == nullptr) return;
  mpSet->DestroyWidget(mpLabel);
  mpLabel = nullptr;
}

void cWidgetCheckBox::SetChecked(bool abX, bool abGenCallback) {
  if (abX == mbChecked) return;
  // Stored before the message, so a callback that calls IsChecked sees the same state as the 1 or
  // 0 in the data.
  mbChecked = abX;
  if (abGenCallback) ProcessMessage(eGuiMessage_CheckChange, cGuiMessageData(mbChecked ? 1 : 0));
}

void cWidgetCheckBox::SetDefaultFontType(iFontData* apFont) {
  iWidget::SetDefaultFontType(apFont);
  if (mpLabel) mpLabel->SetDefaultFontType(apFont);
  Layout();
}

void cWidgetCheckBox::SetDefaultFontColor(const cColor& aColor) {
  iWidget::SetDefaultFontColor(aColor);
  if (mpLabel) mpLabel->SetDefaultFontColor(aColor);
}

void cWidgetCheckBox::SetDefaultFontSize(const cVector2f& avSize) {
  iWidget::SetDefaultFontSize(avSize);
  if (mpLabel) mpLabel->SetDefaultFontSize(avSize);
  Layout();
}

void cWidgetCheckBox::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mvGfxBox[0] = mpSkin->GetGfx(eGuiSkinGfx_CheckBoxDisabledUnchecked);
  mvGfxBox[1] = mpSkin->GetGfx(eGuiSkinGfx_CheckBoxDisabledChecked);
  mvGfxBox[2] = mpSkin->GetGfx(eGuiSkinGfx_CheckBoxEnabledUnchecked);
  mvGfxBox[3] = mpSkin->GetGfx(eGuiSkinGfx_CheckBoxEnabledChecked);
  // The enabled, unchecked image sets the box size used for layout in every state.
  mvBoxSize = mvGfxBox[2] ? mvGfxBox[2]->GetActiveSize() : cVector2f(0, 0);
}

void cWidgetCheckBox::OnChangeSize() {
  // Layout itself calls SetSize; the flag keeps that call from starting another layout. A size set
  // from outside is replaced by the computed one.
  if (!mbInLayout) Layout();
}

void cWidgetCheckBox::OnChangeText() { Layout(); }

void cWidgetCheckBox::OnInit() {
  mpLabel = mpSet->CreateWidgetLabel(cVector3f(0, 0, 0), cVector2f(-1, -1), tWString(), this, tString());
  mpLabel->SetAutogenerateSize(true);
  mpLabel->AddCallback(eGuiMessage_MouseDown, this, LabelMouseDown);
  mpLabel->AddCallback(eGuiMessage_MouseUp, this, LabelMouseUp);
  Layout();
}

void cWidgetCheckBox::Layout() {
  if (mpLabel == nullptr || mbInLayout) return;
  mbInLayout = true;
  // The text goes in first because the label sizes itself from it. With a 16 x 16 box, a font
  // height of 12 and a 50 x 12 label, the label sits at (19, 2) and the widget becomes 69 x 16.
  mpLabel->SetText(msText);
  mpLabel->SetPosition(cVector3f(mvBoxSize.x + 3, (mvBoxSize.y - mvDefaultFontSize.y) * 0.5f, 0));
  const cVector2f& vLabelSize = mpLabel->GetSize();
  SetSize(cVector2f(mpLabel->GetLocalPosition().x + vLabelSize.x, std::max(vLabelSize.y, mvBoxSize.y)));
  mbInLayout = false;
}

bool cWidgetCheckBox::LabelMouseDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  return static_cast<cWidgetCheckBox*>(apObject)->PassOn(eGuiMessage_MouseDown, aData);
}

bool cWidgetCheckBox::LabelMouseUp(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  return static_cast<cWidgetCheckBox*>(apObject)->PassOn(eGuiMessage_MouseUp, aData);
}

bool cWidgetCheckBox::PassOn(eGuiMessage aMessage, const cGuiMessageData& aData) {
  // mlVal is tested as a bit mask here. A left or right button on an enabled check box counts as
  // handled for the label, whatever the check box's own handler returns.
  if ((aData.mlVal & (eGuiMouseButton_Left | eGuiMouseButton_Right)) == 0) return false;
  if (!mbEnabled) return false;
  ProcessMessage(aMessage, aData);
  return true;
}

void cWidgetCheckBox::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  // Enabled and checked gives 2 + 1 = 3. The vertical shift below uses image 0 for all states, so
  // the box stays at one height when the state changes.
  cGuiGfxElement* pGfx = mvGfxBox[(IsEnabled() ? 2 : 0) + (mbChecked ? 1 : 0)];
  if (pGfx == nullptr) return;
  const float fImage0Height = mvGfxBox[0] ? mvGfxBox[0]->GetActiveSize().y : 0;
  const cVector3f& vPos = GetGlobalPosition();
  mpSet->DrawGfx(pGfx, cVector3f(vPos.x, vPos.y + (mvBoxSize.y - fImage0Height) * 0.5f, vPos.z), pGfx->GetActiveSize());
}

bool cWidgetCheckBox::OnMouseMove(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetCheckBox::OnMouseDown(const cGuiMessageData& aData) {
  if ((aData.mlVal & eGuiMouseButton_Left) == 0) return false;
  mbPressed = true;
  return true;
}

bool cWidgetCheckBox::OnMouseUp(const cGuiMessageData& aData) {
  (void)aData;
  // Toggles only when the press was taken by OnMouseDown and the pointer has not left since.
  if (mbPressed) SetChecked(!mbChecked, true);
  mbPressed = false;
  return true;
}

bool cWidgetCheckBox::OnMouseLeave(const cGuiMessageData& aData) {
  (void)aData;
  mbPressed = false;
  return false;
}

bool cWidgetCheckBox::OnUIButtonPress(const cGuiMessageData& aData) {
  if (!HasFocus() || aData.mlVal != 1) return false;
  return OnMouseDown(cGuiMessageData(static_cast<int>(eGuiMouseButton_Left)));
}

bool cWidgetCheckBox::OnUIButtonRelease(const cGuiMessageData& aData) {
  if (!HasFocus() || aData.mlVal != 1) return false;
  return OnMouseUp(cGuiMessageData(static_cast<int>(eGuiMouseButton_Left)));
}

}  // namespace vyke
