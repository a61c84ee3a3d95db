#pragma once

// cWidgetLabel: one line of text, or a word-wrapped block that scrolls slowly up and down when it
// is taller than the label. Never owns its background graphic.

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetLabel : public iWidget {
 public:
  cWidgetLabel(cGuiSet* apSet, cGuiSkin* apSkin);

  tString GetScriptableClassName() const override { return "cWidgetLabel"; }

  void SetTextAlign(eFontAlign aType) { mTextAlign = aType; }
  eFontAlign GetTextAlign() const { return mTextAlign; }
  void SetWordWrap(bool abX) { mbWordWrap = abX; }
  bool GetWordWrap() const { return mbWordWrap; }
  // Below 0: no limit.
  void SetMaxTextLength(int alLength) { mlMaxTextLength = alLength; }
  int GetMaxTextLength() const { return mlMaxTextLength; }
  // The size follows the text (one line in the default font) while on.
  void SetAutogenerateSize(bool abX);
  bool GetAutogenerateSize() const { return mbAutogenerateSize; }
  void SetDrawBackGround(bool abX) { mbDrawBackground = abX; }
  bool GetDrawBackGround() const { return mbDrawBackground; }
  void SetBackGroundColor(const cColor& aColor) { mBackgroundColor = aColor; }
  const cColor& GetBackGroundColor() const { return mBackgroundColor; }
  // Seconds a wrapped text stands still after it changed.
  void SetScrollWaitTime(float afX) { mfScrollWaitTime = afX; }
  float GetScrollWaitTime() const { return mfScrollWaitTime; }
  void SetScrollOffset(float afX) { mfScrollOffset = afX; }
  float GetScrollOffset() const { return mfScrollOffset; }
  void SetScrollSpeedMul(float afX) { mfScrollSpeedMul = afX; }
  float GetScrollSpeedMul() const { return mfScrollSpeedMul; }
  // The wrapped text's height as of the last draw.
  float GetTextHeight() const { return mfTextHeight; }

  void SetDefaultFontSize(const cVector2f& avSize) override;

 protected:
  void OnLoadGraphics() override;
  void OnChangeText() override;
  void OnUpdate(float afTimeStep) override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) override;

 private:
  void DrawText();
  void DrawTextLine(const tWString& asText, const cVector3f& avPos);

  eFontAlign mTextAlign = eFontAlign_Left;
  bool mbWordWrap = false;
  float mfTextHeight = 0;
  float mfScrollOffset = 0;
  float mfScrollSpeedMul = 1;
  float mfScrollWaitTimer = 1;
  float mfScrollWaitTime = 1;
  bool mbScrollingDown = true;
  cGuiGfxElement* mpGfxBackground = nullptr;
  bool mbDrawBackground = false;
  cColor mBackgroundColor = cColor(1, 1, 1, 1);
  int mlMaxTextLength = -1;
  bool mbAutogenerateSize = false;
};

}  // namespace vyke
