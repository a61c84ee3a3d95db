#pragma once

// The inputs of user-class variables: each ties one variable instance to one editor input of
// the kind its type asks for and moves the value between them. A variable input belongs to
// its panel and destroys its editor input with it.

#include "engine/gui/GuiMessageData.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdVarInstance;
class cWidgetButton;
class iEdInput;
class iEdVarInputPanel;
class iWidget;

// A window that edits one object says so through this, so that a Function input can offer to
// make a function name from the object's name.
class iEdEditedObjectSource {
 public:
  virtual ~iEdEditedObjectSource() = default;
  virtual tWString GetEditedObjectName() const = 0;
};

class iEdVarInput {
 public:
  iEdVarInput(iEdVarInputPanel* apPanel, cEdVarInstance* apInstance) : mpPanel(apPanel), mpInstance(apInstance) {}
  // Has the window drop and delete the editor input.
  virtual ~iEdVarInput();
  iEdVarInput(const iEdVarInput&) = delete;
  iEdVarInput& operator=(const iEdVarInput&) = delete;

  // Shows the instance's value; the label turns red while it differs from the default.
  virtual void UpdateInputFromValue();
  virtual void UpdateValueFromInput();
  // Null when the panel's window has no GUI set.
  virtual iEdInput* CreateInputWidget(iWidget* apParent) = 0;

  cEdVarInstance* GetVarInstance() const { return mpInstance; }
  iEdInput* GetInput() const { return mpInput; }
  iEdVarInputPanel* GetPanel() const { return mpPanel; }

  // The editor input's value-changed callback: the panel's callback decides, and without one
  // (or when it declines) the value goes straight into the instance.
  static bool OnInputValueChanged(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

 protected:
  iEdVarInputPanel* mpPanel;
  cEdVarInstance* mpInstance;
  iEdInput* mpInput = nullptr;

 private:
  friend class cEdVarInstance;
};

class cEdVarInputBool : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
};

class cEdVarInputInt : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
};

class cEdVarInputFloat : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
  // A slider move, shown to the panel's live-change callback as trimmed text.
  static bool OnSliderChange(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
};

class cEdVarInputString : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
};

class cEdVarInputVector2f : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
};

class cEdVarInputVector3f : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
};

class cEdVarInputColor : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
  // The colour being picked (a cColor in the data pointer), shown to the live-change callback.
  static bool OnColorPickerChange(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
};

class cEdVarInputEnum : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  // A variable without an enum type gets an enum input without values.
  iEdInput* CreateInputWidget(iWidget* apParent) override;
};

class cEdVarInputFile : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
};

class cEdVarInputFunction : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
  cWidgetButton* GetCopyButton() const { return mpCopyButton; }
  // Null unless the window edits an object and the variable has a prefix or a suffix.
  cWidgetButton* GetGenerateButton() const { return mpGenerateButton; }

  static bool OnCopyPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnGeneratePressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

 private:
  cWidgetButton* mpCopyButton = nullptr;
  cWidgetButton* mpGenerateButton = nullptr;
};

// "Connect" and "Clear" have no action bound to them yet.
class cEdVarInputConnection : public iEdVarInput {
 public:
  using iEdVarInput::iEdVarInput;
  iEdInput* CreateInputWidget(iWidget* apParent) override;
  cWidgetButton* GetConnectButton() const { return mpConnectButton; }
  cWidgetButton* GetClearButton() const { return mpClearButton; }

 private:
  cWidgetButton* mpConnectButton = nullptr;
  cWidgetButton* mpClearButton = nullptr;
};

}  // namespace vyke
