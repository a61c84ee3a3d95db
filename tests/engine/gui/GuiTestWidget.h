/*
 * Lets tests see what a cGuiSet delivers to a widget. The overridden handlers note each message in
 * mvHandled or raise a counter, and public flags choose the answer to a mouse press or key press.
 * A callback can be watched in the same way through a counter object.
 */
#pragma once

// A plain widget for the base's tests: records what reaches its handlers and answers as told.

#include <vector>

#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"

namespace vyke::test {

class cTestWidget : public iWidget {
 public:
  explicit cTestWidget(cGuiSet* apSet, cGuiSkin* apSkin = nullptr) : iWidget(eWidgetType_User, apSet, apSkin) {}

  // Created through the set like every widget: added, attached, initialised, then placed.
  static cTestWidget* Create(cGuiSet* apSet, const cVector3f& avPos, const cVector2f& avSize,
                             iWidget* apParent = nullptr) {
    // Nothing here deletes the widget; it is handed to the set on the next line.
    auto* pWidget = new cTestWidget(apSet);
    apSet->AddWidget(pWidget, apParent);
    pWidget->SetPosition(avPos);
    pWidget->SetSize(avSize);
    return pWidget;
  }

  bool OwnEnabled() const { return mbEnabled; }

  std::vector<eGuiMessage> mvHandled;
  bool mbHandleMouseDown = false;
  bool mbHandleKeyPress = false;
  int mlUpdates = 0;
  int mlTabFocus = 0;

 protected:
  bool OnMouseDown(const cGuiMessageData& aData) override {
    mvHandled.push_back(aData.mMessage);
    return mbHandleMouseDown;
  }
  bool OnMouseUp(const cGuiMessageData& aData) override {
    mvHandled.push_back(aData.mMessage);
    return false;
  }
  bool OnKeyPress(const cGuiMessageData& aData) override {
    mvHandled.push_back(aData.mMessage);
    return mbHandleKeyPress;
  }
  bool OnGotFocus(const cGuiMessageData& aData) override {
    mvHandled.push_back(aData.mMessage);
    // The message is noted first, then the base decides the answer, so focus behaves as in an
    // ordinary widget.
    return iWidget::OnGotFocus(aData);
  }
  bool OnLostFocus(const cGuiMessageData& aData) override {
    mvHandled.push_back(aData.mMessage);
    return false;
  }
  bool OnGotTabFocus(const cGuiMessageData& aData) override {
    ++mlTabFocus;
    return iWidget::OnGotTabFocus(aData);
  }
  void OnUpdate(float afTimeStep) override {
    (void)afTimeStep;
    ++mlUpdates;
  }
};

// Counts the calls of a callback and answers as told.
struct cCallbackCounter {
  int mlCalls = 0;
  bool mbResult = false;
  // Static, so that it can be registered as a plain callback, with the counter itself as apObject.
  static bool Call(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
    (void)apWidget;
    (void)aData;
    auto* pCounter = static_cast<cCallbackCounter*>(apObject);
    ++pCounter->mlCalls;
    return pCounter->mbResult;
  }
};

// The set has no module behind it, just null pointers, and the caller must delete it.
inline cGuiSet* NewTestSet(const cVector2f& avVirtualSize = cVector2f(800, 600)) {
  auto* pSet = new cGuiSet("Test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  pSet->SetVirtualSize(avVirtualSize, -1000, 1000);
  return pSet;
}

}  // namespace vyke::test
