#pragma once

// cWidgetDummy: an invisible container that can grow or shrink to enclose its children.

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetDummy : public iWidget {
 public:
  cWidgetDummy(cGuiSet* apSet, cGuiSkin* apSkin);

  tString GetScriptableClassName() const override { return "cWidgetDummy"; }

  void SetEncloseChildren(bool abHorizontal, bool abVertical);
  bool GetEncloseChildrenHorizontal() const { return mbEncloseHorizontal; }
  bool GetEncloseChildrenVertical() const { return mbEncloseVertical; }

 protected:
  void OnChildUpdate(iWidget* apChild) override;

 private:
  bool mbEncloseHorizontal = true;
  bool mbEncloseVertical = true;
};

}  // namespace vyke
