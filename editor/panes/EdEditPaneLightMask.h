#pragma once

// cEdEditPaneLightMask: the pane of a light mask. On "General" its name and position, the
// "Connect lights" button, which lets the next clicks in a view connect or disconnect lights (each
// one undo step, a click on nothing ends it), and the list of its connected lights; on the tab of
// its kind ("Box") its size.

#include <memory>

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdInputVec3;
class cEdLightMaskConnector;
class cWidgetButton;
class cWidgetListBox;
class iEdObjLightMask;

class cEdEditPaneLightMask : public iEdScnObjEditPane {
 public:
  cEdEditPaneLightMask(iEditor* apEditor, iEdObjLightMask* apMask, iEdEditPaneHost* apHost);
  ~cEdEditPaneLightMask() override;

  bool OnInputValueChange(iEdInput* apInput) override;
  void OnConnectLightsPressed();

  cWidgetButton* GetConnectButton() const { return mpConnectButton; }
  cWidgetListBox* GetLightList() const { return mpLightList; }
  cEdInputVec3* GetSizeInput() const { return mpInpSize; }
  cEdLightMaskConnector* GetConnector() const { return mpConnector.get(); }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool ConnectCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static void OnConnectionChange(void* apObject);

  iEdObjLightMask* mpMask;
  cEdInputVec3* mpInpSize = nullptr;
  cWidgetButton* mpConnectButton = nullptr;
  cWidgetListBox* mpLightList = nullptr;
  std::unique_ptr<cEdLightMaskConnector> mpConnector;
};

}  // namespace vyke
