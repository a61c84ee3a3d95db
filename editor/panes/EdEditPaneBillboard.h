#pragma once

// cEdEditPaneBillboard: the pane of a billboard: the common inputs without scale, and a
// "Billboard" tab with its material, type, size, colour, ranges, halo and the light it follows.
// "Connect" lets the designer click the light in a viewport; a click on nothing disconnects.

#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdPaneLightConnector.h"
#include "editor/panes/EdPanePropertyInputs.h"

namespace vyke {

class cEdInputEnum;
class cEdObjBillboard;
class cEdSelectorHighlighter;
class cWidgetTab;

class cEdEditPaneBillboard : public iEdScnObjEditPane {
 public:
  cEdEditPaneBillboard(iEditor* apEditor, cEdObjBillboard* apBillboard, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputEnum* GetTypeInput() const { return mpInpType; }
  cEdInputString* GetConnectedLightInput() const { return mpInpConnectedLight; }
  cWidgetButton* GetConnectButton() const { return mpConnectButton; }
  cEdSelectorHighlighter* GetHighlighter() const { return mConnector.GetHighlighter(); }
  void OnConnectButtonPressed();
  // The click while connecting: the light under the mouse, or none.
  void OnLightPicked();

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool ConnectCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdObjBillboard* mpBillboard;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpBillboardTab = nullptr;
  cEdInputEnum* mpInpType = nullptr;
  cEdInputString* mpInpConnectedLight = nullptr;
  cWidgetButton* mpConnectButton = nullptr;
  cEdPanePropertyInputs mInputs;
  cEdPaneLightConnector mConnector;
};

}  // namespace vyke
