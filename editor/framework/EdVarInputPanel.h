#pragma once

// The panels that edit one class instance: one variable input per variable, made in an editor
// window. The owning pane sets the callbacks, restores the groups it had open, refreshes the
// panel and deletes it before the instance goes. cEdUserClassInputPanel lays the inputs out in
// collapsible panes, one per variable group, on alternating grey bands, and marks changed
// values red.

#include <utility>
#include <vector>

#include "editor/framework/EdVar.h"
#include "engine/gui/GuiMessageData.h"

namespace vyke {

class cWidgetCollapsiblePane;
class cWidgetCollapsiblePaneContainer;
class iEdInput;
class iEdVarInput;
class iEdWindow;
class iWidget;

using tEdVarGroupVec = std::vector<tEdVarGroup>;

class iEdVarInputPanel {
 public:
  using tValueChangedFunc = bool (*)(void* apObject, iEdVarInput* apInput);
  using tLiveChangeFunc = bool (*)(void* apObject, iEdVarInput* apInput, const tWString& asValue);

  iEdVarInputPanel(iEdWindow* apWindow, cEdClassInstance* apInstance) : mpWindow(apWindow), mpInstance(apInstance) {}
  // The inputs go first, then the root widget with everything below it.
  virtual ~iEdVarInputPanel();
  iEdVarInputPanel(const iEdVarInputPanel&) = delete;
  iEdVarInputPanel& operator=(const iEdVarInputPanel&) = delete;

  virtual void Create(iWidget* apParent) = 0;
  virtual void GetExpandedGroups(tEdVarGroupVec& avGroups) { (void)avGroups; }
  virtual void SetExpandedGroups(const tEdVarGroupVec& avGroups) { (void)avGroups; }
  virtual void UpdateGroupHighlights() {}

  void SetCallback(void* apObject, tValueChangedFunc apFunc) {
    mpCallbackObject = apObject;
    mpCallbackFunc = apFunc;
  }
  void SetLiveChangeCallback(void* apObject, tLiveChangeFunc apFunc) {
    mpLiveObject = apObject;
    mpLiveFunc = apFunc;
  }
  // Every input from its value, then the group highlights.
  void Update();

  // False when no callback is set.
  bool RunValueChangedCallback(iEdVarInput* apInput);
  bool RunLiveChangeCallback(iEdVarInput* apInput, const tWString& asValue);

  iEdWindow* GetWindow() const { return mpWindow; }
  cEdClassInstance* GetClassInstance() const { return mpInstance; }
  const std::vector<iEdVarInput*>& GetVarInputs() const { return mvInputs; }
  iWidget* GetRootWidget() const { return mpRootWidget; }
  void SetLabelFraction(float afX) { mfLabelFraction = afX; }
  float GetLabelFraction() const { return mfLabelFraction; }

 protected:
  iEdWindow* mpWindow;
  cEdClassInstance* mpInstance;
  std::vector<iEdVarInput*> mvInputs;
  iWidget* mpRootWidget = nullptr;
  float mfLabelFraction = 0;

 private:
  void* mpCallbackObject = nullptr;
  tValueChangedFunc mpCallbackFunc = nullptr;
  void* mpLiveObject = nullptr;
  tLiveChangeFunc mpLiveFunc = nullptr;
};

class cEdUserClassInputPanel : public iEdVarInputPanel {
 public:
  // Where the first input of a pane stands, and the gap between inputs.
  static constexpr float kInputMargin = 5;
  static constexpr float kInputGap = 10;
  static constexpr float kBandGreyEven = 0.75f;
  static constexpr float kBandGreyOdd = 0.9f;

  using iEdVarInputPanel::iEdVarInputPanel;

  void Create(iWidget* apParent) override;
  void GetExpandedGroups(tEdVarGroupVec& avGroups) override;
  void SetExpandedGroups(const tEdVarGroupVec& avGroups) override;
  void UpdateGroupHighlights() override;

  // Null for a group without inputs.
  cWidgetCollapsiblePane* GetGroupPane(tEdVarGroup apGroup) const;
  const std::vector<std::pair<tEdVarGroup, cWidgetCollapsiblePane*>>& GetGroupPanes() const { return mvGroupPanes; }
  cWidgetCollapsiblePaneContainer* GetPaneContainer() const { return mpContainer; }

  // The band behind an input, drawn with its contents widget.
  static bool DrawInputBackground(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

 private:
  static bool AnswerTrue(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  // In the order the panes were added.
  std::vector<std::pair<tEdVarGroup, cWidgetCollapsiblePane*>> mvGroupPanes;
  cWidgetCollapsiblePaneContainer* mpContainer = nullptr;
};

}  // namespace vyke
