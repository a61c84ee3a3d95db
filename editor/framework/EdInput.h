#pragma once

// iEdInput: one of the editor's labelled input widgets. It owns a small widget tree (handle,
// contents, label, widget area) in the editor's GUI set and keeps its value as the wide text of
// the handle widget. Every value change reaches the owner the same way: eGuiMessage_TextBoxEnter
// sent to the handle, whose user-data pointer leads back to the input.

#include "engine/gui/GuiMessageData.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGuiSet;
class cWidgetDummy;
class cWidgetLabel;
class iEdWindow;
class iWidget;

enum eEdInputLayout : int {
  eEdInputLayout_Horizontal = 1,
  eEdInputLayout_Vertical = 2,
  eEdInputLayout_LabelAbove = 4,
  eEdInputLayout_LabelBeside = 8,
  eEdInputLayout_LabelAfterWidget = 16,
};

// The editor's input font size.
inline constexpr float kEdInputFontSize = 12;

class iEdInput {
 public:
  // Without a parent the tree hangs below the window's root widget.
  iEdInput(iEdWindow* apWindow, iWidget* apParent);
  virtual ~iEdInput();
  iEdInput(const iEdInput&) = delete;
  iEdInput& operator=(const iEdInput&) = delete;

  virtual iWidget* GetInputWidget(int alIdx = 0) = 0;
  virtual void SetValueString(const tWString& asValue, bool abGenerateCallback = false, bool abUpdateWidget = true,
                              bool abSkipChecks = false);
  virtual void UpdateValueFromWidget() = 0;
  virtual void UpdateWidgetFromValue() = 0;
  virtual void SetLayoutFlags(int alFlags) { mlLayoutFlags = alFlags; }
  virtual float GetDefaultWidgetWidth() = 0;
  virtual void OnUpdateLayout();

  void SetPosition(const cVector3f& avPos);
  void SetEnabled(bool abX);
  void SetLabel(const tWString& asLabel);
  void SetToolTip(const tWString& asText);
  void UpdateLayout();
  void FitHandleToContents();
  // Kind 0: value changed (eGuiMessage_TextBoxEnter); 1: eGuiMessage_TextChange; 2:
  // eGuiMessage_ButtonPressed. Other kinds register nothing.
  void AddCallback(int alKind, void* apObject, tGuiCallbackFunc apFunc);
  tString GetValueAsString() const;
  const tWString& GetValueText() const;

  int GetLayoutFlags() const { return mlLayoutFlags; }
  void SetWidgetWidth(float afX) { mfWidgetWidth = afX; }
  float GetWidgetWidth() const { return mfWidgetWidth; }
  iEdWindow* GetWindow() const { return mpWindow; }
  cWidgetDummy* GetHandle() const { return mpHandle; }
  cWidgetDummy* GetContents() const { return mpContents; }
  cWidgetLabel* GetLabelWidget() const { return mpLabel; }
  cWidgetDummy* GetWidgetArea() const { return mpWidgetArea; }
  // The input a handle widget belongs to, or none.
  static iEdInput* FromHandle(iWidget* apHandle);

  // What value widgets register for their own change message.
  static bool OnInputWidgetChange(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

 protected:
  // Sends the value-changed event from the handle.
  bool SendValueChanged(bool abSkipChecks);
  cGuiSet* GetSet() const { return mpSet; }

  iEdWindow* mpWindow;
  cGuiSet* mpSet;
  cWidgetDummy* mpHandle = nullptr;
  cWidgetDummy* mpContents = nullptr;
  cWidgetLabel* mpLabel = nullptr;
  cWidgetDummy* mpWidgetArea = nullptr;
  tWString msToolTip;
  // The label's whole text and what the layout cut it to for its column (empty when not cut).
  tWString msFullLabel;
  tWString msCutLabel;
  int mlLayoutFlags = 0;
  float mfWidgetWidth = -1;
};

}  // namespace vyke
