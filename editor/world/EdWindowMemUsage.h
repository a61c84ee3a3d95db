#pragma once

// cEdWindowMemUsage: the "Projected Memory Usage" pop-up, two lines of the vertex and index data
// the level's meshes take: static objects count each placed object's mesh on its own, entities
// each distinct mesh once. The figures are counted when the window is shown, not while it stays
// open. Not modal.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cWidgetLabel;

class cEdWindowMemUsage : public iEdPopUp {
 public:
  explicit cEdWindowMemUsage(iEditor* apEditor);

  cWidgetLabel* GetStaticObjectLine() const { return mpStaticLine; }
  cWidgetLabel* GetEntityLine() const { return mpEntityLine; }

  // The byte sums the two lines show; an object without a mesh adds nothing.
  uint64_t CountStaticObjectBytes() const;
  uint64_t CountEntityBytes() const;

 protected:
  void OnCreateLayout() override;
  void OnSetActive(bool abX) override;
  bool OnInputValueChange(iEdInput* apInput) override {
    (void)apInput;
    return false;
  }

 private:
  cWidgetLabel* mpStaticLine = nullptr;
  cWidgetLabel* mpEntityLine = nullptr;
};

}  // namespace vyke
