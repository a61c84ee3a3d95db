#pragma once

// cEdWindowIrradianceSetName: the modal "Name new Set" pop-up. A pane that has just added a new
// irradiance set (the first action of its transaction, already done) opens it so the user names
// the set. Confirming (Enter or the close button) renames the set and its add-set action, so a
// redo makes the set under the new name; undoing the opening transaction cancels the window,
// which then renames nothing. Main thread only.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdActionAddIrradianceSet;
class cEdIrradianceSet;
class cVykeMap;
class cWidgetTextBox;
class iEdEditPaneHost;

class cEdWindowIrradianceSetName : public iEdPopUp {
 public:
  static constexpr const char16_t* kName = u"Name new Set";
  static constexpr float kWidth = 150, kHeight = 70;

  // The host is asked to rebuild the edit pane once the set is named; it may be null.
  cEdWindowIrradianceSetName(iEditor* apEditor, iEdEditPaneHost* apHost, cEdIrradianceSet* apSet,
                             cEdActionAddIrradianceSet* apAction);

  cWidgetTextBox* GetTextBox() const { return mpName; }
  bool IsCancelled() const { return mbCancelled; }

 protected:
  void OnCreateLayout() override;
  void OnUndoAction(iEdAction* apAction) override;
  void OnSetActive(bool abX) override;
  // The build window the opening transaction starts shows in the same update and takes the
  // focus; the first refresh after the shows gives it back to the name.
  void OnRefresh() override;

 private:
  cVykeMap* GetMap() const;
  void FocusName();
  static bool EnterCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  iEdEditPaneHost* mpHost;
  int mlSetID;
  cEdActionAddIrradianceSet* mpAction;
  cWidgetTextBox* mpName = nullptr;
  bool mbCancelled = false;
  bool mbFocusOnRefresh = true;
};

}  // namespace vyke
