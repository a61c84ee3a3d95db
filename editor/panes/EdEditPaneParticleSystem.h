#pragma once

// cEdEditPaneParticleSystem: the pane of a particle system: the common inputs without "Active",
// and a "Particle System" tab with its file, colour, brightness, distance fading and the light
// it follows, connected by a pick in a viewport as a billboard's is.

#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdPaneLightConnector.h"
#include "editor/panes/EdPanePropertyInputs.h"

namespace vyke {

class cEdObjParticleSystem;
class cEdSelectorHighlighter;
class cWidgetTab;

class cEdEditPaneParticleSystem : public iEdScnObjEditPane {
 public:
  cEdEditPaneParticleSystem(iEditor* apEditor, cEdObjParticleSystem* apSystem, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputString* GetConnectedLightInput() const { return mpInpConnectedLight; }
  cWidgetButton* GetConnectButton() const { return mpConnectButton; }
  cEdSelectorHighlighter* GetHighlighter() const { return mConnector.GetHighlighter(); }
  void OnConnectButtonPressed();
  void OnLightPicked() { mConnector.OnPicked(); }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool ConnectCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdObjParticleSystem* mpSystem;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpSystemTab = nullptr;
  cEdInputString* mpInpConnectedLight = nullptr;
  cWidgetButton* mpConnectButton = nullptr;
  cEdPanePropertyInputs mInputs;
  cEdPaneLightConnector mConnector;
};

}  // namespace vyke
