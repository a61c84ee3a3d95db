#pragma once

// cGuiPopUpUIKeyboard: an on-screen keyboard for typing into a text box with a game pad's UI
// buttons and arrows. It opens just below the box; each key sends an ordinary key press to the box,
// so the box edits itself as with a keyboard. "Cancel" (or UI button 2) puts back the text the box
// held when the keyboard opened; "Enter", the close button and Escape keep what was typed.

#include <list>
#include <vector>

#include "engine/gui/GuiPopUp.h"
#include "engine/input/InputTypes.h"

namespace vyke {

class cWidgetButton;
class cWidgetTextBox;

class cGuiPopUpUIKeyboard : public iGuiPopUp {
 public:
  explicit cGuiPopUpUIKeyboard(cWidgetTextBox* apTextBox);
  ~cGuiPopUpUIKeyboard() override;

  tString GetScriptableClassName() const override { return "cGuiPopUpUIKeyboard"; }

  // A key of eKey_Return accepts, one of eKey_None cancels; any other key types its character
  // (less 32 while shift is on when it is shiftable).
  void AddKey(cWidgetButton* apButton, eKey aKey, wchar_t aChar, bool abShiftable);

  // Every key in creation order: digits, a to z, "Enter", "Cancel", "Space".
  const std::vector<cWidgetButton*>& GetKeyButtons() const { return mvKeyButtons; }
  cWidgetTextBox* GetTextBox() const { return mpTextBox; }
  bool GetShift() const { return mbShift; }

  static constexpr float kRowWidth = 329;
  static constexpr float kWindowWidth = 330;
  static constexpr float kKeyHeight = 32;
  static constexpr float kBelowBox = 8;

 private:
  struct cKeyRecord {
    eKey mKey = eKey_None;
    char16_t mChar = 0;
    char16_t mShiftedChar = 0;
  };

  void CreateLayout();
  void SetUpNavigation(const std::vector<std::vector<cWidgetButton*>>& avRows);
  void SetShift(bool abX);
  void Cancel();

  static bool TypeKey(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool Accept(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CancelPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool UIButtonPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool UIButtonRelease(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetTextBox* mpTextBox;
  tWString msSavedText;
  std::vector<cWidgetButton*> mvKeyButtons;
  // A list, so that the records stay where the buttons' user data points.
  std::list<cKeyRecord> mlstKeyRecords;
  bool mbShift = false;
};

}  // namespace vyke
