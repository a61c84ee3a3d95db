#include "engine/gui/WidgetImage.h"

#include "engine/gui/GuiSet.h"

namespace vyke {

namespace {
// The wheel is left to the parent so that a scrolling frame under the image still scrolls.
bool IsWheel(int alButton) { return alButton == eGuiMouseButton_WheelUp || alButton == eGuiMouseButton_WheelDown; }
}  // namespace

cWidgetImage::cWidgetImage(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_Image, apSet, apSkin) {}

void cWidgetImage::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (mpImage == nullptr) return;
  mpSet->DrawGfx(mpImage, GetGlobalPosition(), mvSize, mColorMul);
}

bool cWidgetImage::OnMouseDown(const cGuiMessageData& aData) { return !IsWheel(aData.mlVal); }

bool cWidgetImage::OnMouseUp(const cGuiMessageData& aData) { return !IsWheel(aData.mlVal); }

}  // namespace vyke
