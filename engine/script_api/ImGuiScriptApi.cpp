// The immediate-mode GUI context for scripts: frames, input, and the widgets a script draws.

#include "engine/gui/ImGui.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/GuiScriptParts.h"

namespace vyke {

namespace {

using I = cImGui;
using tV3 = const cVector3f&;
using tV2 = const cVector2f&;
using tS = const tString&;
using tW = const tWString&;

template <class D>
void RegisterDefault(const tString& asKind, const tString& asData, void (I::*apSet)(const D&),
                     const D& (I::*apGet)() const) {
  GuiMethod("void SetDefault" + asKind + "(const " + asData + " &in aData)", ScriptMethod(apSet));
  GuiMethod("const " + asData + "& GetDefault" + asKind + "()", ScriptMethod(apGet));
}

}  // namespace

void RegisterImGuiScriptApi() {
  RegisterGuiRefType("cImGui");
  GuiMethod("void Begin(float afTimeStep)", ScriptMethod(&I::Begin));
  GuiMethod("void End()", ScriptMethod(&I::End));
  GuiMethod("void SendMousePosition(const cVector2l&in avPos, const cVector2l&in avRel)",
            ScriptMethod(&I::SendMousePosition));
  GuiMethod("void SendMouseVirtualPosition(const cVector2f&in avPos, const cVector2f&in avRel)",
            ScriptMethod(&I::SendMouseVirtualPosition));
  // The context ignores an action outside its table and reports it as neither down nor triggered.
  GuiMethod("void SendAction(eImGuiAction aAction, bool abDown, bool abTriggered)", ScriptMethod(&I::SendAction));
  GuiMethod("bool ActionTriggered(eImGuiAction aAction, bool abCheckIfUsed=false)", ScriptMethod(&I::ActionTriggered));
  GuiMethod("bool ActionIsDown(eImGuiAction aAction, bool abCheckIfUsed=false)", ScriptMethod(&I::ActionIsDown));
  GuiMethod("const cVector2f& GetMouseRel()", ScriptMethod(&I::GetMouseRel));
  GuiMethod("cVector3f GetMouseRel3D()", ScriptMethod(&I::GetMouseRel3D));
  GuiMethod("const cVector2f& GetMousePosition()", ScriptMethod(&I::GetMousePosition));
  GuiMethod("cVector3f GetMousePosition3D()", ScriptMethod(&I::GetMousePosition3D));
  GuiMethod("bool CheckMouseHasMoved()", ScriptMethod(&I::CheckMouseHasMoved));

  GuiMethod("bool DoButton(const tString&in asName,const tWString&in asText, const cImGuiButtonData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, const cImGuiButtonData&, tV3, tV2)>(&I::DoButton)));
  GuiMethod("bool DoButton(const tString&in asName,const tWString&in asText, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, tV3, tV2)>(&I::DoButton)));
  GuiMethod("bool DoRepeatButton(const tString&in asName,const tWString&in asText, const cImGuiButtonData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, const cImGuiButtonData&, tV3, tV2)>(&I::DoRepeatButton)));
  GuiMethod("bool DoRepeatButton(const tString&in asName,const tWString&in asText, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, tV3, tV2)>(&I::DoRepeatButton)));
  GuiMethod("bool DoToggleButton(const tString&in asName,const tWString&in asText, bool abDefaultChecked, const cImGuiButtonData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, bool, const cImGuiButtonData&, tV3, tV2)>(&I::DoToggleButton)));
  GuiMethod("bool DoToggleButton(const tString&in asName,const tWString&in asText, bool abDefaultChecked, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, bool, tV3, tV2)>(&I::DoToggleButton)));
  GuiMethod("float DoSliderHorizontal(const tString&in asName, float afDefaultValue, float afMin, float afMax, float afStepSize, const cImGuiSliderData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<float (I::*)(tS, float, float, float, float, const cImGuiSliderData&, tV3, tV2)>(
                &I::DoSliderHorizontal)));
  GuiMethod("float DoSliderHorizontal(const tString&in asName, float afDefaultValue, float afMin, float afMax, float afStepSize=-1, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<float (I::*)(tS, float, float, float, float, tV3, tV2)>(&I::DoSliderHorizontal)));
  GuiMethod("float DoSliderVertical(const tString&in asName, float afDefaultValue, float afMin, float afMax, float afStepSize, const cImGuiSliderData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<float (I::*)(tS, float, float, float, float, const cImGuiSliderData&, tV3, tV2)>(
                &I::DoSliderVertical)));
  GuiMethod("float DoSliderVertical(const tString&in asName, float afDefaultValue, float afMin, float afMax, float afStepSize=-1, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<float (I::*)(tS, float, float, float, float, tV3, tV2)>(&I::DoSliderVertical)));
  GuiMethod("void DoLabel(const tWString&in asText, const cImGuiLabelData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1, float afFontSizeMul=1)",
            ScriptMethod(static_cast<void (I::*)(tW, const cImGuiLabelData&, tV3, tV2, float)>(&I::DoLabel)));
  GuiMethod("void DoLabel(const tWString&in asText, const cVector3f&in avPos=0, const cVector2f&in avSize=-1, float afFontSizeMul=1)",
            ScriptMethod(static_cast<void (I::*)(tW, tV3, tV2, float)>(&I::DoLabel)));
  GuiMethod("void DoWindowStart(const tWString &in asCaption, const cImGuiWindowData &in aData, const cVector3f &in avPos=0, const cVector2f &in avSize=-1, bool abClip=true)",
            ScriptMethod(static_cast<void (I::*)(tW, const cImGuiWindowData&, tV3, tV2, bool)>(&I::DoWindowStart)));
  GuiMethod("void DoWindowStart(const tWString &in asCaption, const cVector3f &in avPos=0, const cVector2f &in avSize=-1, bool abClip=true)",
            ScriptMethod(static_cast<void (I::*)(tW, tV3, tV2, bool)>(&I::DoWindowStart)));
  GuiMethod("void DoWindowEnd()", ScriptMethod(&I::DoWindowEnd));

  RegisterDefault<cImGuiButtonData>("Button", "cImGuiButtonData", &I::SetDefaultButton, &I::GetDefaultButton);
  RegisterDefault<cImGuiSliderData>("SliderHorizontal", "cImGuiSliderData", &I::SetDefaultSliderHorizontal,
                                    &I::GetDefaultSliderHorizontal);
  RegisterDefault<cImGuiSliderData>("SliderVertical", "cImGuiSliderData", &I::SetDefaultSliderVertical,
                                    &I::GetDefaultSliderVertical);
  RegisterDefault<cImGuiLabelData>("Label", "cImGuiLabelData", &I::SetDefaultLabel, &I::GetDefaultLabel);
  RegisterDefault<cImGuiCheckBoxData>("CheckBox", "cImGuiCheckBoxData", &I::SetDefaultCheckBox, &I::GetDefaultCheckBox);
  RegisterDefault<cImGuiTextFrameData>("TextFrame", "cImGuiTextFrameData", &I::SetDefaultTextFrame,
                                       &I::GetDefaultTextFrame);
  RegisterDefault<cImGuiMultiSelectData>("MultiSelect", "cImGuiMultiSelectData", &I::SetDefaultMultiSelect,
                                         &I::GetDefaultMultiSelect);
  RegisterDefault<cImGuiFrameData>("Frame", "cImGuiFrameData", &I::SetDefaultFrame, &I::GetDefaultFrame);
  RegisterDefault<cImGuiWindowData>("Window", "cImGuiWindowData", &I::SetDefaultWindow, &I::GetDefaultWindow);
  RegisterDefault<cImGuiGaugeData>("Gauge", "cImGuiGaugeData", &I::SetDefaultGauge, &I::GetDefaultGauge);
  GuiMethod("const tString& GetName()", ScriptMethod(&I::GetName));
  GuiMethod("cGuiSet@ GetSet()", ScriptMethod(&I::GetSet));
}

}  // namespace vyke
