/*
 * Gives iEdInput three concrete forms that differ in widget and value type but all hold their
 * value as text, so callers can treat them alike through the base or use the typed calls. Setting
 * a value refreshes the widget and reports nothing unless the caller asks otherwise. cEdInputEnum
 * needs its list filled through AddValue before a choice can be stored, and it answers questions
 * about the selection from the combo box, not from the text.
 */
#pragma once

// The editor's value inputs: a check box (cEdInputBool), a one-line text box (cEdInputString)
// and a choice from a list (cEdInputEnum). The value text of each is the handle's text.

#include "editor/framework/EdInput.h"

namespace vyke {

class cWidgetCheckBox;
class cWidgetComboBox;
class cWidgetTextBox;

class cEdInputBool : public iEdInput {
 public:
  cEdInputBool(iEdWindow* apWindow, iWidget* apParent);

  bool GetValue() const;
  void SetValue(bool abX, bool abGenerateCallback = false, bool abUpdateWidget = true, bool abSkipChecks = false);

  iWidget* GetInputWidget(int alIdx = 0) override;
  void UpdateValueFromWidget() override;
  void UpdateWidgetFromValue() override;
  // Only 9 and 25 (label beside, to the right with 16) are taken.
  void SetLayoutFlags(int alFlags) override;
  float GetDefaultWidgetWidth() override;

  cWidgetCheckBox* GetCheckBox() const { return mpCheckBox; }

 private:
  static bool OnLabelMouseDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  // Null when the input was built without a GUI set, and GetCheckBox then returns null too.
  cWidgetCheckBox* mpCheckBox = nullptr;
};

class cEdInputString : public iEdInput {
 public:
  cEdInputString(iEdWindow* apWindow, iWidget* apParent);

  iWidget* GetInputWidget(int alIdx = 0) override;
  void UpdateValueFromWidget() override;
  void UpdateWidgetFromValue() override;
  float GetDefaultWidgetWidth() override;
  void OnUpdateLayout() override;

  void SetCanEdit(bool abX);
  cWidgetTextBox* GetTextBox() const { return mpTextBox; }

 protected:
  cWidgetTextBox* mpTextBox = nullptr;
};

class cEdInputEnum : public iEdInput {
 public:
  cEdInputEnum(iEdWindow* apWindow, iWidget* apParent);

  // The user data pointer is kept with the item and handed back by GetValueUserData; this class
  // does not free it.
  int AddValue(const tWString& asText, void* apUserData = nullptr, int alUserValue = 0);
  // Reports no change and leaves an empty value text.
  void ClearValues();
  void SetMaxShownItems(int alX);
  int GetNumValues() const;
  // The combo box's selected index. After a SetValue with abUpdateWidget false it still gives the
  // old choice until UpdateWidgetFromValue runs.
  int GetValue() const;
  tWString GetValueString(int alIdx) const;
  void* GetValueUserData(int alIdx) const;
  int GetValueUserValue(int alIdx) const;
  // When GetValue gives -1, this returns null, GetSelectedUserValue returns -1 and
  // GetSelectedValueString an empty text.
  void* GetSelectedUserData() const { return GetValueUserData(GetValue()); }
  int GetSelectedUserValue() const { return GetValueUserValue(GetValue()); }
  tWString GetSelectedValueString() const { return GetValueString(GetValue()); }
  tString GetSelectedValueString8() const;

  void SetValue(int alIdx, bool abGenerateCallback = false, bool abUpdateWidget = true, bool abSkipChecks = false);
  // If no item carries alUserValue the value text becomes empty, unlike SetValueString, which
  // falls back to item 0.
  void SetValueByUserValue(int alUserValue, bool abGenerateCallback = false, bool abUpdateWidget = true,
                           bool abSkipChecks = false);
  void SetValueByUserData(void* apUserData, bool abGenerateCallback = false, bool abUpdateWidget = true,
                          bool abSkipChecks = false);

  // A text that matches no item selects item 0.
  void SetValueString(const tWString& asValue, bool abGenerateCallback = false, bool abUpdateWidget = true,
                      bool abSkipChecks = false) override;
  iWidget* GetInputWidget(int alIdx = 0) override;
  void UpdateValueFromWidget() override;
  void UpdateWidgetFromValue() override;
  float GetDefaultWidgetWidth() override;
  void OnUpdateLayout() override;

  cWidgetComboBox* GetComboBox() const { return mpComboBox; }

 private:
  cWidgetComboBox* mpComboBox = nullptr;
  // True just while ClearValues runs; SetValue then sends no change even when asked to.
  bool mbSuppressCallbacks = false;
};

}  // namespace vyke
