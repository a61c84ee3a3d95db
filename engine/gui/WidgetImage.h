#pragma once

// cWidgetImage: shows one gfx element stretched over the widget. The element is not owned.

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetImage : public iWidget {
 public:
  cWidgetImage(cGuiSet* apSet, cGuiSkin* apSkin);

  tString GetScriptableClassName() const override { return "cWidgetImage"; }

  void SetImage(cGuiGfxElement* apGfx) { mpImage = apGfx; }
  cGuiGfxElement* GetImage() const { return mpImage; }

 protected:
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;

 private:
  cGuiGfxElement* mpImage = nullptr;
};

}  // namespace vyke
