#pragma once

// cEdPaneLightConnector: the "Connect" control of a pane whose object follows a light. While it
// runs, the Select mode's highlighter lets only lights be picked, with the connected one shown;
// the click ends it and reports the picked light's name, empty for a click on nothing.

#include <functional>
#include <memory>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdEditModeSelect;
class cEdSelectorHighlighter;
class cGuiMessageData;
class iEdEditPaneHost;
class iEdObject;
class iEdScnObject;
class iEditor;
class iWidget;

class cEdPaneLightConnector {
 public:
  using tOnPicked = std::function<void(const tWString& asName)>;

  cEdPaneLightConnector(iEditor* apEditor, iEdEditPaneHost* apHost);
  ~cEdPaneLightConnector();
  cEdPaneLightConnector(const cEdPaneLightConnector&) = delete;
  cEdPaneLightConnector& operator=(const cEdPaneLightConnector&) = delete;

  // Picks among the lights of the object's world; the connected light, when there is one, is
  // shown highlighted. A running pick starts over.
  void Start(iEdObject* apObject, iEdScnObject* apConnected, tOnPicked aOnPicked);
  void End();
  cEdSelectorHighlighter* GetHighlighter() const { return mpHighlighter.get(); }
  // The click while picking.
  void OnPicked();

 private:
  static bool PickCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cEdEditModeSelect* GetSelectMode() const;

  iEditor* mpEditor;
  iEdEditPaneHost* mpHost;
  tOnPicked mOnPicked;
  std::unique_ptr<cEdSelectorHighlighter> mpHighlighter;
};

}  // namespace vyke
