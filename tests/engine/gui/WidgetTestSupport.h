#pragma once

// Helpers of the basic-widget, window and pop-up tests: a set without a GUI module, mouse and key
// input through the set's own dispatch, a message counter for callbacks and a font whose every
// printable character advances by one unit of the text size.

#include <memory>

#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/input/InputTypes.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/GuiTestWidget.h"

namespace vyke::test {

// Counts the messages a widget's callback list receives and keeps the last data.
struct cMessageCounter {
  static bool Count(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
    auto* pCounter = static_cast<cMessageCounter*>(apObject);
    ++pCounter->mlCount;
    pCounter->mpLastSender = apWidget;
    pCounter->mLastData = aData;
    return pCounter->mbResult;
  }
  void Watch(iWidget* apWidget, eGuiMessage aMessage) { apWidget->AddCallback(aMessage, this, Count); }

  int mlCount = 0;
  iWidget* mpLastSender = nullptr;
  cGuiMessageData mLastData;
  bool mbResult = true;
};

inline void MoveMouse(cGuiSet* apSet, const cVector2f& avPos) {
  apSet->SendMessage(eGuiMessage_MouseMove, cGuiMessageData(avPos, cVector2f(1, 1)));
}

inline bool MouseDown(cGuiSet* apSet, int alButton, int alModifier = 0) {
  cGuiMessageData data(alButton);
  data.mKeyPress = cKeyPress(eKey_LastEnum, 0, alModifier);
  return apSet->SendMessage(eGuiMessage_MouseDown, data);
}

inline bool MouseUp(cGuiSet* apSet, int alButton) {
  return apSet->SendMessage(eGuiMessage_MouseUp, cGuiMessageData(alButton));
}

inline bool KeyPress(cGuiSet* apSet, eKey aKey, int alModifier = 0) {
  return apSet->SendMessage(eGuiMessage_KeyPress, cGuiMessageData(cKeyPress(aKey, 0, alModifier)));
}

// Characters 32 to 126, each one unit wide and one unit high.
class cUnitFont : public iFontData {
 public:
  explicit cUnitFont(const tString& asName = "unit") : iFontData(asName, nullptr) {
    mfHeight = 1;
    mlFirstChar = 32;
    mlLastChar = 126;
    for (int c = mlFirstChar; c <= mlLastChar; ++c)
      mvGlyphs.emplace_back(CreateGlyph(0, cVector2l(0, 0), cVector2l(0, 0), cVector2l(1, 1), cVector2l(1, 1), 1));
  }
  bool CreateFromFontFile(const tWString&, int, uint16_t, uint16_t) override { return false; }
  bool CreateFromBitmapFile(const tWString&) override { return false; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
};

}  // namespace vyke::test
