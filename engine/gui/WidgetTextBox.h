/*
 * Declares a single-line text entry widget whose editing state is a set of character indexes into
 * the text: a caret, a selection anchor and the first visible character. Input reaches it through
 * the protected message handlers it overrides from iWidget, while callers configure it through the
 * public setters. Many of those setters are inline and store a value without touching the text.
 * Normal and numeric typing have separate private handlers, and the input type has a getter but no
 * setter, so it is chosen at construction. The optional validation callbacks are held by the box
 * itself.
 */
#pragma once

// cWidgetTextBox: the one-line text entry. Edits the widget's text with a caret and a selection,
// scrolls horizontally, takes keys, mouse and the clipboard, filters characters, and has a numeric
// mode with bounds, decimals and two value buttons ("+" and "-", widgets of the set that the box
// creates and destroys). Accepting the text sends eGuiMessage_TextBoxEnter to its own callbacks.

#include <memory>
#include <utility>
#include <vector>

#include "engine/gui/Widget.h"

namespace vyke {

// A forward declaration is enough because this header handles the buttons by pointer and never
// looks inside them.
class cWidgetButton;

enum eWidgetTextBoxInputType : int {
  eWidgetTextBoxInputType_Normal = 0,
  eWidgetTextBoxInputType_Numeric = 1,
  eWidgetTextBoxInputType_LastEnum = 2,
};

class cWidgetTextBox : public iWidget {
 public:
  // Called as function(object, text box, message data); true accepts.
  struct cCallbackRecord {
    void* mpObject = nullptr;
    tGuiCallbackFunc mpFunc = nullptr;
  };

  cWidgetTextBox(cGuiSet* apSet, cGuiSkin* apSkin, eWidgetTextBoxInputType aType);
  ~cWidgetTextBox() override;

  tString GetScriptableClassName() const override { return "cWidgetTextBox"; }
  eWidgetTextBoxInputType GetInputType() const { return mInputType; }

  void SetCanEdit(bool abX);
  bool GetCanEdit() const { return mbCanEdit; }
  void SetSelectable(bool abX);
  bool GetSelectable() const { return mbSelectable; }
  void SetShowButtons(bool abX);
  bool GetShowButtons() const { return mbShowButtons; }
  void SetNumericAdd(float afX) { mfNumericAdd = afX; }
  float GetNumericAdd() const { return mfNumericAdd; }
  void SetNumericValue(float afX);
  // Unlike the other getters this one is not const, so it cannot be called through a const text
  // box.
  float GetNumericValue();
  // Does not re-clamp the current value.
  void SetLowerBound(bool abActive, float afValue = 0);
  float GetLowerBound() const { return mfLowerBound; }
  void SetUpperBound(bool abActive, float afValue = 0);
  float GetUpperBound() const { return mfUpperBound; }
  void SetDecimals(int alX) { mlDecimals = alX; }
  // A negative setting is reported as 3. The field starts at -1, so an untouched box answers 3,
  // just like one set to 3, while SetDecimals(0) is reported as 0.
  int GetDecimals() const { return mlDecimals < 0 ? 3 : mlDecimals; }
  void SetIllegalChars(const tWString& asChars) { msIllegalChars = asChars; }
  const tWString& GetIllegalChars() const { return msIllegalChars; }
  void SetLegalCharCodeLimitEnabled(bool abX) { mbLegalCodeLimit = abX; }
  bool GetLegalCharCodeLimitEnabled() const { return mbLegalCodeLimit; }
  // Ranges accumulate with each call, and duplicates or overlaps are stored as given. Adding one
  // leaves mbLegalCodeLimit alone; that flag has its own setter and starts out false.
  void AddLegalCharCodeRange(uint16_t alFirst, uint16_t alLast) { mvLegalRanges.emplace_back(alFirst, alLast); }
  // A masked box shows one '*' per character and copies nothing to the clipboard; the text
  // itself is kept as typed.
  void SetMasked(bool abX) { mbMasked = abX; }
  bool IsMasked() const { return mbMasked; }
  void SetCallbackOnLostFocus(bool abX) { mbCallbackOnLostFocus = abX; }
  bool GetCallbackOnLostFocus() const { return mbCallbackOnLostFocus; }
  void SetForceCallBackOnEnter(bool abX) { mbForceCallbackOnEnter = abX; }
  bool GetForceCallBackOnEnter() const { return mbForceCallbackOnEnter; }
  void SetMaxTextLength(int alLength);
  int GetMaxTextLength() const { return mlMaxTextLength; }
  void SetSelectedText(int alStart = 0, int alCount = -1);
  cVector2f GetBackgroundSize() const;
  void SetMaxTextSizeNeg(float afX);
  void SetValidateCallback(const cCallbackRecord& aRecord);
  void SetValidateFailedCallback(const cCallbackRecord& aRecord);
  void SetMarkerPos(int alPos);
  int GetMarkerPos() const { return mlCaret; }
  int GetSelectionAnchor() const { return mlAnchor; }
  int GetFirstVisibleChar() const { return mlFirstVisibleChar; }
  int GetVisibleCharNum() const { return mlVisibleCharSize; }
  bool AcceptText(const cGuiMessageData& aData);
  bool IsChanged() const { return mbChanged; }
  void SetFirstClickPending(bool abX) { mbFirstClickPending = abX; }
  // Index 0 gives the first button and every other value gives the second, so a wrong index such
  // as 5 stays inside the array. Both entries start out null, so check the result before using it.
  cWidgetButton* GetValueButton(int alIdx) const { return alIdx == 0 ? mpButtons[0] : mpButtons[1]; }
  void OnUIKeyboardOpen();
  void OnUIKeyboardClose();

  void SetDefaultFontSize(const cVector2f& avSize) override;

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnChangeText() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnMouseDoubleClick(const cGuiMessageData& aData) override;
  bool OnMouseEnter(const cGuiMessageData& aData) override;
  bool OnGotFocus(const cGuiMessageData& aData) override;
  bool OnGotTabFocus(const cGuiMessageData& aData) override;
  bool OnLostFocus(const cGuiMessageData& aData) override;
  bool OnKeyPress(const cGuiMessageData& aData) override;
  bool OnUIButtonPress(const cGuiMessageData& aData) override;

 private:
  float CharAdvance(tWChar aChar) const;
  // What the box shows and measures: the text, or as many '*' when masked.
  tWString ShownText() const { return mbMasked ? tWString(msText.size(), u'*') : msText; }
  bool HasGlyph(tWChar aChar) const;
  int ForwardFit(int alStart, float afWidth, float afPad) const;
  int BackwardFit(int alStart, float afWidth, float afPad) const;
  int CaretFromMouse(const cVector2f& avPos);
  float CaretOffset(int alIdx) const;
  int NextWordBoundary(int alIdx, bool abRight) const;
  bool IsRefused(tWChar aChar) const;
  tWString FormatValue(float afValue) const;
  float ClampValue(float afValue) const;
  // An anchor of -1 means no selection, and an anchor equal to the caret means an empty one. The
  // anchor may lie on either side: anchor 2 with caret 5 and anchor 5 with caret 2 both count, so
  // code that needs a start and an end must order the two.
  bool HasSelection() const { return mlAnchor >= 0 && mlAnchor != mlCaret; }
  void DeleteSelection();
  void MarkChanged();
  void ReplaceText(const tWString& asText);
  bool TypeNormal(tWChar aChar);
  bool TypeNumeric(tWChar aChar);
  void StepValue(float afStep);
  // These three are static, so they have no box of their own and must receive it through apObject.
  // The pointer registered with them has to be a cWidgetTextBox.
  static bool ValueUp(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ValueDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ButtonPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  eWidgetTextBoxInputType mInputType;
  // Caret and anchor both start at -1, which makes HasSelection false for a new box.
  int mlCaret = -1;
  int mlAnchor = -1;
  int mlFirstVisibleChar = 0;
  int mlVisibleCharSize = 0;
  float mfVisibleWidth = 0;
  int mlMaxTextLength = -1;
  float mfMaxTextSizeNeg = 0;
  bool mbCanEdit = true;
  bool mbSelectable = true;
  bool mbShowButtons = false;
  float mfNumericAdd = 0.5f;
  float mfNumericValue = 0;
  bool mbNumericDirty = true;
  // Each bound is a flag plus a value. GetLowerBound and GetUpperBound return the value alone, so
  // a result of 0 does not tell whether the bound is active.
  bool mbLowerBound = false;
  float mfLowerBound = 0;
  bool mbUpperBound = false;
  float mfUpperBound = 0;
  int mlDecimals = -1;
  tWString msIllegalChars;
  bool mbLegalCodeLimit = false;
  std::vector<std::pair<uint16_t, uint16_t>> mvLegalRanges;
  bool mbChanged = false;
  bool mbMasked = false;
  bool mbForceCallbackOnEnter = false;
  bool mbCallbackOnLostFocus = true;
  // Null until a record is set, and freed together with the box. The mpObject inside a record is a
  // plain pointer that is not owned, so that object must outlive its use by the callback.
  std::unique_ptr<cCallbackRecord> mpValidate;
  std::unique_ptr<cCallbackRecord> mpValidateFailed;
  bool mbAccepting = false;
  bool mbMouseSelecting = false;
  bool mbFirstClickPending = false;
  // Plain pointers, so the buttons are not freed when these members go away; they have to be
  // destroyed explicitly through the set.
  cWidgetButton* mpButtons[2] = {nullptr, nullptr};

  cGuiGfxElement* mpGfxMarker = nullptr;
  cGuiGfxElement* mpGfxSelectedTextBack = nullptr;
  cGuiGfxElement* mpGfxBackground = nullptr;
  cGuiGfxElement* mvGfxBorders[4] = {};
  cGuiGfxElement* mvGfxCorners[4] = {};
};

}  // namespace vyke
