/*
 * Builds the numeric inputs on one shared base that holds the boxes and captions and takes bounds
 * and decimals, so the derived classes add typed GetValue and SetValue calls and, for the single
 * float, a slider. Values pass between text and widgets through UpdateValueFromWidget and
 * UpdateWidgetFromValue; the base implements both for its boxes and cEdInputNumber overrides them
 * again. GUI events arrive in static functions that receive their object as apObject. SetValue is
 * silent by default: a caller that wants the change reported has to pass abGenerateCallback.
 */
#pragma once

// The editor's number inputs: numeric text boxes in a row or a column, each optionally behind a
// short caption. cEdInputNumber edits one float and may carry a slider on a linear or
// logarithmic scale with a live-preview mode; cEdInputVec2 and cEdInputVec3 edit two and three.

#include <vector>

#include "editor/framework/EdInput.h"

namespace vyke {

class cWidgetLabel;
class cWidgetSlider;
class cWidgetTextBox;

class cEdInputNumberArray : public iEdInput {
 public:
  // The captions are split at blanks, tabs, line breaks and commas.
  cEdInputNumberArray(iEdWindow* apWindow, int alBoxes, float afStep, iWidget* apParent, const tWString& asCaptions);

  void SetLowerBound(bool abActive, float afValue);
  void SetUpperBound(bool abActive, float afValue);
  void SetDecimals(int alDecimals);
  int GetDecimals() const { return mlDecimals; }
  void SetCanEdit(bool abX);
  // Starts at -1, which is no box index, so test the result before picking a box with it.
  int GetLastEnteredBox() const { return mlLastEnteredBox; }
  int GetBoxNum() const { return static_cast<int>(mvBoxes.size()); }
  // The index is not checked: it must lie between 0 and GetCaptionNum() - 1. Captions and boxes
  // are separate lists, so GetBoxNum() is not the limit here.
  cWidgetLabel* GetCaption(int alIdx) const { return mvCaptions[alIdx]; }
  int GetCaptionNum() const { return static_cast<int>(mvCaptions.size()); }

  iWidget* GetInputWidget(int alIdx = 0) override;
  void UpdateValueFromWidget() override;
  void UpdateWidgetFromValue() override;
  float GetDefaultWidgetWidth() override;
  void OnUpdateLayout() override;

 protected:
  tWString FormatNumber(float afX) const;
  cWidgetTextBox* Box(int alIdx) const { return mvBoxes[alIdx]; }

 private:
  static bool OnBoxEnter(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  std::vector<cWidgetLabel*> mvCaptions;
  std::vector<cWidgetTextBox*> mvBoxes;
  int mlDecimals = 3;
  int mlLastEnteredBox = -1;
};

class cEdInputNumber : public cEdInputNumberArray {
 public:
  // Step 0 gives no up/down buttons.
  cEdInputNumber(iEdWindow* apWindow, iWidget* apParent, float afStep);

  float GetValue();
  void SetValue(float afX, bool abGenerateCallback = false, bool abUpdateWidget = true, bool abSkipChecks = false);

  void SetupSlider(float afMin, float afMax, bool abLogarithmic, bool abSetBounds, int alStepsPerUnit);
  void SetSliderRange(float afMin, float afMax, bool abSetBounds);
  // The owner's preview of values while the slider is dragged in live mode.
  void SetSliderCallback(void* apObject, tGuiCallbackFunc apFunc) {
    // There is one receiver at a time, and a second call replaces the first. The object is kept as
    // a bare pointer, so it has to live as long as it is registered.
    mpLiveObject = apObject;
    mpLiveFunc = apFunc;
  }
  void SetLiveMode(bool abX) { mbLiveMode = abX; }
  float GetSliderValue() const;
  void SetSliderFromValue(float afX);
  // Null while the input has no slider, so check it before use. GetInputWidget is not overridden
  // for the slider, which makes this the way to reach it.
  cWidgetSlider* GetSlider() const { return mpSlider; }
  float GetSliderStep() const { return mfStep; }

  void UpdateValueFromWidget() override;
  void UpdateWidgetFromValue() override;
  float GetDefaultWidgetWidth() override;
  void OnUpdateLayout() override;

 private:
  static bool OnSliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnSliderRelease(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void CallLive(iWidget* apSlider, const cGuiMessageData& aData, float afValue);

  cWidgetSlider* mpSlider = nullptr;
  int mlStepsPerUnit = 1000;
  float mfStep = 0;
  float mfMin = 0;
  float mfMax = 0;
  bool mbLogarithmic = false;
  bool mbUpdatingFromSlider = false;
  bool mbLiveMode = false;
  bool mbDragStarted = false;
  float mfValueBeforeDrag = 0;
  void* mpLiveObject = nullptr;
  tGuiCallbackFunc mpLiveFunc = nullptr;
};

class cEdInputVec2 : public cEdInputNumberArray {
 public:
  // Fixes the box count at two. The argument order differs from the base's: the captions come
  // second here and last there.
  cEdInputVec2(iEdWindow* apWindow, const tWString& asCaptions, iWidget* apParent, float afStep)
      : cEdInputNumberArray(apWindow, 2, afStep, apParent, asCaptions) {}
  cVector2f GetValue();
  cVector2l GetIntValue();
  void SetValue(const cVector2f& avX, bool abGenerateCallback = false, bool abUpdateWidget = true,
                bool abSkipChecks = false);
  // Picked by the argument's type: vectors of whole numbers come here, float vectors go to the
  // overload above.
  void SetValue(const cVector2l& avX, bool abGenerateCallback = false, bool abUpdateWidget = true,
                bool abSkipChecks = false);
};

class cEdInputVec3 : public cEdInputNumberArray {
 public:
  // Three boxes; captions given as "X Y Z" are split into one for each box.
  cEdInputVec3(iEdWindow* apWindow, const tWString& asCaptions, iWidget* apParent, float afStep)
      : cEdInputNumberArray(apWindow, 3, afStep, apParent, asCaptions) {}
  cVector3f GetValue();
  void SetValue(const cVector3f& avX, bool abGenerateCallback = false, bool abUpdateWidget = true,
                bool abSkipChecks = false);
};

}  // namespace vyke
