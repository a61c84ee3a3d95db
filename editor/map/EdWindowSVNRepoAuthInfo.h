#pragma once

// cEdWindowSVNRepoAuthInfo: the "Enter user credentials" pop-up, opened when the client reported
// an authentication failure. "OK" gives the repository the user name and password typed, which
// every command built afterwards carries; "Cancel" only hides it. The password box shows a '*'
// per character and never the password.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdSVNRepository;
class cWidgetButton;
class cWidgetLabel;
class cWidgetTextBox;

class cEdWindowSVNRepoAuthInfo : public iEdPopUp {
 public:
  static constexpr const char16_t* kTitle = u"Enter user credentials";
  static constexpr float kWidth = 500, kHeight = 150;

  cEdWindowSVNRepoAuthInfo(iEditor* apEditor, cEdSVNRepository* apRepository);

  cEdSVNRepository* GetRepository() const { return mpRepository; }
  cWidgetLabel* GetURLLabel() const { return mpURLLabel; }
  cWidgetTextBox* GetUserNameBox() const { return mpUserName; }
  cWidgetTextBox* GetPasswordBox() const { return mpPassword; }
  cWidgetButton* GetOKButton() const { return mpOK; }
  cWidgetButton* GetCancelButton() const { return mpCancel; }

 protected:
  void OnCreateLayout() override;

 private:
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdSVNRepository* mpRepository;
  cWidgetLabel* mpURLLabel = nullptr;
  cWidgetTextBox* mpUserName = nullptr;
  cWidgetTextBox* mpPassword = nullptr;
  cWidgetButton* mpOK = nullptr;
  cWidgetButton* mpCancel = nullptr;
};

}  // namespace vyke
