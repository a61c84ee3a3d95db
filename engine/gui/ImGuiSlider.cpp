// cImGui: horizontal and vertical sliders, one body for both.

#include <algorithm>
#include <cmath>

#include "engine/gui/ImGui.h"

namespace vyke {

// Runs a slider for one frame: it reads the stored value, applies mouse drag and step actions,
// draws track and knob, then stores and returns the value. The four public forms differ in axis
// and in whether the caller or the context supplies the look, and DoSliderBase does the work. It
// measures from the start of the track, which is the minimum at the left for a horizontal slider
// and the maximum at the top for a vertical one. Value and knob position are kept apart, so the
// knob can follow the mouse smoothly while the value moves in steps.
float cImGui::DoSliderHorizontal(const tString& asName, float afDefaultValue, float afMin, float afMax,
                                 float afStepSize, const cImGuiSliderData& aData, const cVector3f& avPos,
                                 const cVector2f& avSize) {
  return DoSliderBase(asName, afDefaultValue, afMin, afMax, afStepSize, aData, avPos, avSize, true);
}
float cImGui::DoSliderHorizontal(const tString& asName, float afDefaultValue, float afMin, float afMax,
                                 float afStepSize, const cVector3f& avPos, const cVector2f& avSize) {
  return DoSliderBase(asName, afDefaultValue, afMin, afMax, afStepSize, mDefaultSliderHori, avPos, avSize, true);
}
float cImGui::DoSliderVertical(const tString& asName, float afDefaultValue, float afMin, float afMax,
                               float afStepSize, const cImGuiSliderData& aData, const cVector3f& avPos,
                               const cVector2f& avSize) {
  return DoSliderBase(asName, afDefaultValue, afMin, afMax, afStepSize, aData, avPos, avSize, false);
}
float cImGui::DoSliderVertical(const tString& asName, float afDefaultValue, float afMin, float afMax,
                               float afStepSize, const cVector3f& avPos, const cVector2f& avSize) {
  return DoSliderBase(asName, afDefaultValue, afMin, afMax, afStepSize, mDefaultSliderVert, avPos, avSize, false);
}

float cImGui::DoSliderBase(const tString& asName, float afDefaultValue, float afMin, float afMax, float afStepSize,
                           const cImGuiSliderData& aData, const cVector3f& avPos, const cVector2f& avSize,
                           bool abHorizontal) {
  // Vs and Ve are the values at the start and end of the track. A vertical slider from 0 to 10 has
  // Vs = 10, Ve = 0 and R = -10, and the signed R lets one formula serve both axes.
  const float Vs = abHorizontal ? afMin : afMax;
  const float Ve = abHorizontal ? afMax : afMin;
  const float R = Ve - Vs;
  const bool bActive = std::fabs(R) > 0.0001f;
  // A range without a finite length (an infinite bound) has no place for its values along the
  // track: its knob stays in the middle and only steps move the value.
  const bool bPlaced = bActive && std::isfinite(R);
  // std::clamp needs its bounds in order, while Vs may be the larger one, as it is for an ordinary
  // vertical slider.
  const float lo = std::min(Vs, Ve), hi = std::max(Vs, Ve);
  const int a = abHorizontal ? 0 : 1;
  const float fStep = afStepSize > 0 ? afStepSize : aData.mfDefaultStepSize;

  cVector3f vPos;
  cVector2f vSize;
  // Fills vPos and vSize, which the focus update and all later geometry depend on.
  SetupWidgetRect(avPos, avSize, vPos, vSize, aData.mvDefaultSize, aData.mGfxBackground);
  UpdateWidgetFocus(asName, vPos, vSize);

  const uint64_t lValueId = GetStateVarId(asName, eImGuiStateVar_Value);
  // The clamp lets a NaN through, and a stored NaN would be the slider's value from then on.
  const float fDefault = std::isnan(afDefaultValue) ? lo : afDefaultValue;
  // The clamp runs on each call, so a stored 80 becomes 50 once the caller narrows the range to
  // 0..50.
  float fValue = std::clamp(
      GetDefaultOrCurrentFloat(GetStateVarId(asName, eImGuiStateVar_ValueDefault), lValueId, fDefault), lo, hi);
  float fKnob = fValue;

  // k is the knob's length along the track. It stays 0 without a knob graphic, and a negative
  // configured size takes the length from the graphic.
  float k = 0;
  if (aData.mbUseButtonGfx) {
    k = aData.mvButtonSize[a];
    if (k < 0) k = GetGfxSize(aData.mGfxButton)[a];
  }
  // The knob's travel is the track minus the knob itself. The floor of 0.01 avoids a division by
  // zero when the knob fills the track.
  const float T = std::max(vSize[a] - k, 0.01f);

  if (bActive) {
    if (CheckCurrentWidgetIsPressed(asName, false, true) && bPlaced) {
      LockMouseFocus();
      const float m = mvMousePosition[a];
      // Half the knob is subtracted so that its centre sits under the mouse. For a track at 100 of
      // length 210, a knob of 10 and the range 0..10, T is 200, and a mouse at 155 gives 50 / 200
      // * 10 = 2.5. With a step of 1 the next line rounds that to 3, while the knob stays at 2.5.
      fKnob = std::clamp((m - vPos[a] - k * 0.5f) / T * R + Vs, lo, hi);
      fValue = std::floor(fKnob / fStep + 0.5f) * fStep;
      mbPrevUpdated = true;
    }
    if (mbPrevInFocus) {
      eImGuiAction inc = abHorizontal ? eImGuiAction_Right : eImGuiAction_Down;
      eImGuiAction dec = abHorizontal ? eImGuiAction_Left : eImGuiAction_Up;
      // After this, inc raises the value whichever way the track runs. On a vertical slider from 0
      // to 10, Vs is 10, so Up becomes inc.
      if (Vs > Ve) std::swap(inc, dec);
      float v = fValue;
      mvActionUsed[inc] = true;
      mvActionUsed[dec] = true;
      if (mvActionTriggered[inc]) v += fStep;
      if (mvActionTriggered[dec]) v -= fStep;
      if (!abHorizontal) {
        mvActionUsed[eImGuiAction_ScrollDown] = true;
        mvActionUsed[eImGuiAction_ScrollUp] = true;
        if (mvActionTriggered[eImGuiAction_ScrollDown]) v += -8 * fStep;
        if (mvActionTriggered[eImGuiAction_ScrollUp]) v += 8 * fStep;
      }
      // Both directions share one repeat timer, and it is asked only while an action is held down.
      const tString sRepeat = asName + "$repeat";
      if (mvActionDown[inc] && RepeatTimer(sRepeat, aData.mfRepeatDelay)) v += fStep;
      if (mvActionDown[dec] && RepeatTimer(sRepeat, aData.mfRepeatDelay)) v -= fStep;
      // Without a step the knob keeps its unrounded drag position. After a step it jumps to the
      // clamped value, so 9.5 plus 1 stops at 10 in a range of 0..10.
      if (v != fValue) {
        fValue = std::clamp(v, lo, hi);
        fKnob = fValue;
      }
    }
  }

  const cColor col = aData.mColorBase * mModifiers.mColorMul;
  // Inverse of the mouse formula. A vertical 7.5 in 0..10 gives (7.5 - 10) / -10 = 0.25, a quarter
  // of the travel from the top.
  const float fOffset = bPlaced ? (fKnob - Vs) / R * T : 0.5f * T;

  DrawGfx(aData.mGfxBackground, vPos, vSize, col);
  if (mbPrevInFocus) DrawGfx(aData.mGfxBaseInFocus, cVector3f(vPos.x, vPos.y, vPos.z + 0.1f), vSize, OverlayColor());
  if (aData.mbUseButtonGfx) {
    cVector3f vKnobPos(vPos.x, vPos.y, vPos.z + 1);
    vKnobPos[a] += fOffset;
    cVector2f vKnobSize = vSize;
    vKnobSize[a] = k;
    DrawGfx(aData.mGfxButton, vKnobPos, vKnobSize, col);
    if (mbPrevInFocus) {
      const cVector3f vOverlayPos(vKnobPos.x, vKnobPos.y, vPos.z + 1.1f);
      // The pressed overlay takes precedence. Otherwise the hover overlay needs the mouse within
      // half a knob length of the knob's centre, measured along the track only.
      if (mbPrevPressed && aData.mbUseButtonTriggeredGfx) {
        DrawGfx(aData.mGfxButtonTriggered, vOverlayPos, vKnobSize, OverlayColor());
      } else if (aData.mbUseButtonInFocusGfx && std::fabs(mvMousePosition[a] - (vKnobPos[a] + k * 0.5f)) < k * 0.5f) {
        DrawGfx(aData.mGfxButtonInFocus, vOverlayPos, vKnobSize, OverlayColor());
      }
    }
  }
  SetStateFloat(lValueId, fValue);
  return fValue;
}

}  // namespace vyke
