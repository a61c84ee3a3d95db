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

// Registers one setter/getter pair for a widget's default look. D fixes the C++ signature of both
// member pointers, while asData is only text pasted into the script declarations. The compiler
// cannot compare the two, so asData has to name the script type that stands for D.
template <class D>
void RegisterDefault(const tString& asKind, const tString& asData, void (I::*apSet)(const D&),
                     const D& (I::*apGet)() const) {
  // With asKind "Button" and asData "cImGuiButtonData" the text becomes "void
  // SetDefaultButton(const cImGuiButtonData &in aData)". The spaces inside the literals matter,
  // because the pieces are joined exactly as written.
  GuiMethod("void SetDefault" + asKind + "(const " + asData + " &in aData)", ScriptMethod(apSet));
  // The getter returns a const reference in C++ and in the script text alike. Both sides have to
  // agree on this, since a by-value declaration would describe a different return convention from
  // the one the method uses.
  GuiMethod("const " + asData + "& GetDefault" + asKind + "()", ScriptMethod(apGet));
}

// Copies wrapped lines into an array owned by the script. The array arrives as void* and is
// reached only through the function table, so nothing here checks its element type: the caller has
// to pass an array<tWString>, or the cast below writes strings over something else.
void FillWideArray(void* apArray, const tWStringVec& avLines) {
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // With no array or with either function missing, the copy is skipped silently and the array
  // keeps its old contents. The function returns nothing, so a caller cannot tell this from
  // success.
  if (apArray == nullptr || funcs.mpResize == nullptr || funcs.mpAt == nullptr) return;
  // Resizing comes first so that the indices used below exist. It also drops leftovers: three
  // lines give size 3 and writes at 0, 1 and 2, while an empty vector gives size 0 and no writes.
  funcs.mpResize(apArray, static_cast<uint32_t>(avLines.size()));
  // mpAt yields the address of an element, and the line is assigned to the string already living
  // there. The assignment needs a constructed tWString in the slot, which is why the elements must
  // come from the resize and not from raw memory.
  for (size_t i = 0; i < avLines.size(); ++i) *static_cast<tWString*>(funcs.mpAt(apArray, static_cast<uint32_t>(i))) = avLines[i];
}

void FontWordWrapRows(const cImGuiFont& aFont, float afSizeMul, const tWString& asText, float afLineWidth,
                      void* apLines, cImGui* apImGui) {
  tWStringVec vLines;
  // The rows are gathered in a local vector first, so the script array is touched only after
  // wrapping has finished.
  apImGui->GetFontWordWrapRows(aFont, afSizeMul, asText, afLineWidth, vLines);
  FillWideArray(apLines, vLines);
}

// Same bridge as FontWordWrapRows, with a second output that holds one bool for each entry of
// vEnds. The two arrays are filled independently: if apEnds is null, the lines have still been
// delivered.
void FontWordWrapRowsAndEnds(const cImGuiFont& aFont, float afSizeMul, const tWString& asText, float afLineWidth,
                             void* apLines, void* apEnds, cImGui* apImGui) {
  tWStringVec vLines;
  std::vector<bool> vEnds;
  // Passing the address of vEnds is what requests the row-end flags; the shorter bridge leaves
  // this argument out.
  apImGui->GetFontWordWrapRows(aFont, afSizeMul, asText, afLineWidth, vLines, &vEnds);
  FillWideArray(apLines, vLines);
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // The function table is tested again because FillWideArray gives no sign of having returned
  // early, and because apEnds can be null when apLines is not.
  if (apEnds == nullptr || funcs.mpResize == nullptr || funcs.mpAt == nullptr) return;
  funcs.mpResize(apEnds, static_cast<uint32_t>(vEnds.size()));
  // std::vector<bool> packs its values into bits, so there is no bool* into it and no block copy
  // is possible. Each flag is read by value and written through a real bool* into the script
  // array, which therefore has to be an array<bool>. FillWideArray cannot serve here, as it writes
  // tWString elements.
  for (size_t i = 0; i < vEnds.size(); ++i) *static_cast<bool*>(funcs.mpAt(apEnds, static_cast<uint32_t>(i))) = vEnds[i];
}

}  // namespace

// Binds the cImGui class to script declarations. Each binding pairs a text signature with a C++
// function pointer, and the compiler checks only the pointer. When a C++ signature changes, the
// text beside it has to be changed by hand, including parameter order, reference kind and return
// type.
void RegisterImGuiScriptApi() {
  // The GuiMethod calls below do not name the type they belong to, so the type is registered ahead
  // of them, and the other reference types wait until the last cImGui method is done. Keep new
  // cImGui methods between those two points.
  RegisterGuiRefType("cImGui");
  GuiMethod("void Begin(float afTimeStep)", ScriptMethod(&I::Begin));
  GuiMethod("void End()", ScriptMethod(&I::End));
  // This overload of mouse input takes integer vectors (cVector2l), while the virtual one below
  // takes float vectors (cVector2f). The two are separate script names, so a script picks the
  // coordinate kind explicitly and not through overload resolution.
  GuiMethod("void SendMousePosition(const cVector2l&in avPos, const cVector2l&in avRel)",
            ScriptMethod(&I::SendMousePosition));
  GuiMethod("void SendMouseVirtualPosition(const cVector2f&in avPos, const cVector2f&in avRel)",
            ScriptMethod(&I::SendMouseVirtualPosition));
  // The context ignores an action outside its table and reports it as neither down nor triggered.
  GuiMethod("void SendAction(eImGuiAction aAction, bool abDown, bool abTriggered)", ScriptMethod(&I::SendAction));
  // A pointer to a member function carries no default arguments, so defaults that scripts may rely
  // on have to be written in the declaration text. Changing a default in the C++ header does not
  // change what a script gets: here an omitted abCheckIfUsed is passed as false.
  GuiMethod("bool ActionTriggered(eImGuiAction aAction, bool abCheckIfUsed=false)", ScriptMethod(&I::ActionTriggered));
  GuiMethod("bool ActionIsDown(eImGuiAction aAction, bool abCheckIfUsed=false)", ScriptMethod(&I::ActionIsDown));
  // The 2D getters return const references and the 3D getters return values, and the texts mirror
  // that difference with and without the ampersand.
  GuiMethod("const cVector2f& GetMouseRel()", ScriptMethod(&I::GetMouseRel));
  GuiMethod("cVector3f GetMouseRel3D()", ScriptMethod(&I::GetMouseRel3D));
  GuiMethod("const cVector2f& GetMousePosition()", ScriptMethod(&I::GetMousePosition));
  GuiMethod("cVector3f GetMousePosition3D()", ScriptMethod(&I::GetMousePosition3D));
  GuiMethod("bool CheckMouseHasMoved()", ScriptMethod(&I::CheckMouseHasMoved));

  // DoButton is overloaded in C++, so its bare address is ambiguous, and the static_cast picks the
  // overload by its full parameter list. The defaults "=0" and "=-1" for vectors work only if the
  // script vector types can be built from a single number.
  GuiMethod("bool DoButton(const tString&in asName,const tWString&in asText, const cImGuiButtonData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, const cImGuiButtonData&, tV3, tV2)>(&I::DoButton)));
  // The short form drops aData and keeps everything else in order. Since aData has no default in
  // the long form, a call with just a name and a text can match only this one.
  GuiMethod("bool DoButton(const tString&in asName,const tWString&in asText, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, tV3, tV2)>(&I::DoButton)));
  // DoButton and DoRepeatButton have identical pointer types in both forms. A cast would therefore
  // accept either method, so the name in the text and the name after the ampersand have to be
  // matched by eye.
  GuiMethod("bool DoRepeatButton(const tString&in asName,const tWString&in asText, const cImGuiButtonData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, const cImGuiButtonData&, tV3, tV2)>(&I::DoRepeatButton)));
  GuiMethod("bool DoRepeatButton(const tString&in asName,const tWString&in asText, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, tV3, tV2)>(&I::DoRepeatButton)));
  // The initial checked state sits before aData and has no default, so a script has to pass it in
  // both forms.
  GuiMethod("bool DoToggleButton(const tString&in asName,const tWString&in asText, bool abDefaultChecked, const cImGuiButtonData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, bool, const cImGuiButtonData&, tV3, tV2)>(&I::DoToggleButton)));
  GuiMethod("bool DoToggleButton(const tString&in asName,const tWString&in asText, bool abDefaultChecked, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, bool, tV3, tV2)>(&I::DoToggleButton)));
  // afStepSize has no default here because aData follows it and is required; defaults can only be
  // given to trailing parameters. The short form below can offer -1 because everything after its
  // step size also has a default.
  GuiMethod("float DoSliderHorizontal(const tString&in asName, float afDefaultValue, float afMin, float afMax, float afStepSize, const cImGuiSliderData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<float (I::*)(tS, float, float, float, float, const cImGuiSliderData&, tV3, tV2)>(
                &I::DoSliderHorizontal)));
  // A call such as DoSliderHorizontal("vol", 0.5, 0, 1) lands here with a step of -1. The four
  // floats are default value, minimum, maximum and step, and mixing up their order would still
  // compile and register.
  GuiMethod("float DoSliderHorizontal(const tString&in asName, float afDefaultValue, float afMin, float afMax, float afStepSize=-1, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<float (I::*)(tS, float, float, float, float, tV3, tV2)>(&I::DoSliderHorizontal)));
  // The vertical slider has the same parameter lists as the horizontal one, so the cast does not
  // notice if the wrong direction is bound.
  GuiMethod("float DoSliderVertical(const tString&in asName, float afDefaultValue, float afMin, float afMax, float afStepSize, const cImGuiSliderData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<float (I::*)(tS, float, float, float, float, const cImGuiSliderData&, tV3, tV2)>(
                &I::DoSliderVertical)));
  GuiMethod("float DoSliderVertical(const tString&in asName, float afDefaultValue, float afMin, float afMax, float afStepSize=-1, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<float (I::*)(tS, float, float, float, float, tV3, tV2)>(&I::DoSliderVertical)));
  // A label takes no widget name and returns nothing. The font size factor comes after position
  // and size, so a script that wants to change it has to pass those two as well.
  GuiMethod("void DoLabel(const tWString&in asText, const cImGuiLabelData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1, float afFontSizeMul=1)",
            ScriptMethod(static_cast<void (I::*)(tW, const cImGuiLabelData&, tV3, tV2, float)>(&I::DoLabel)));
  GuiMethod("void DoLabel(const tWString&in asText, const cVector3f&in avPos=0, const cVector2f&in avSize=-1, float afFontSizeMul=1)",
            ScriptMethod(static_cast<void (I::*)(tW, tV3, tV2, float)>(&I::DoLabel)));
  // The caption is the first argument and no widget name is taken. Clipping is on unless the
  // script passes false as the last argument.
  GuiMethod("void DoWindowStart(const tWString &in asCaption, const cImGuiWindowData &in aData, const cVector3f &in avPos=0, const cVector2f &in avSize=-1, bool abClip=true)",
            ScriptMethod(static_cast<void (I::*)(tW, const cImGuiWindowData&, tV3, tV2, bool)>(&I::DoWindowStart)));
  GuiMethod("void DoWindowStart(const tWString &in asCaption, const cVector3f &in avPos=0, const cVector2f &in avSize=-1, bool abClip=true)",
            ScriptMethod(static_cast<void (I::*)(tW, tV3, tV2, bool)>(&I::DoWindowStart)));
  // DoWindowEnd takes neither a caption nor a handle, so what it ends is decided by call order
  // inside the context.
  GuiMethod("void DoWindowEnd()", ScriptMethod(&I::DoWindowEnd));
  // Spacing, position and size have no defaults in either form of this widget, unlike the buttons
  // above. The script's uint matches unsigned in the cast, and the data type is cImGuiButtonData,
  // shared with the button widgets.
  GuiMethod("int DoMultiToggle(const tString&in asName, int alDefaultSelectedItem, uint alColumnNum, const cVector2f&in avSpacing, const cImGuiButtonData &in aData, const cVector3f&in avPos, const cVector2f&in avSize)",
            ScriptMethod(static_cast<int (I::*)(tS, int, unsigned, tV2, const cImGuiButtonData&, tV3, tV2)>(&I::DoMultiToggle)));
  GuiMethod("int DoMultiToggle(const tString&in asName, int alDefaultSelectedItem, uint alColumnNum, const cVector2f&in avSpacing, const cVector3f&in avPos, const cVector2f&in avSize)",
            ScriptMethod(static_cast<int (I::*)(tS, int, unsigned, tV2, tV3, tV2)>(&I::DoMultiToggle)));
  // The check box mirrors the toggle button's argument order but takes its own data type,
  // cImGuiCheckBoxData, and that type is what separates the two long casts.
  GuiMethod("bool DoCheckBox(const tString&in asName, const tWString&in asText, bool abDefaultChecked, const cImGuiCheckBoxData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, bool, const cImGuiCheckBoxData&, tV3, tV2)>(&I::DoCheckBox)));
  GuiMethod("bool DoCheckBox(const tString&in asName, const tWString&in asText, bool abDefaultChecked, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<bool (I::*)(tS, tW, bool, tV3, tV2)>(&I::DoCheckBox)));
  // Returns a float where most display widgets return nothing. The two floats in the middle are
  // row space and then start row offset; the types are the same, so swapping them would go
  // unnoticed by the compiler.
  GuiMethod("float DoTextFrame(const tWString&in asText,const cVector2f&in avEdgeSpacing, float afRowSpace, float afStartRowOffset, const cImGuiTextFrameData &in aData, const cVector3f&in avPos, const cVector2f&in avSize)",
            ScriptMethod(static_cast<float (I::*)(tW, tV2, float, float, const cImGuiTextFrameData&, tV3, tV2)>(&I::DoTextFrame)));
  GuiMethod("float DoTextFrame(const tWString&in asText,const cVector2f&in avEdgeSpacing, float afRowSpace, float afStartRowOffset, const cVector3f&in avPos, const cVector2f&in avSize)",
            ScriptMethod(static_cast<float (I::*)(tW, tV2, float, float, tV3, tV2)>(&I::DoTextFrame)));
  // Takes the initially selected item as an int and returns an int. The choices themselves are not
  // among the arguments.
  GuiMethod("int DoMultiSelect(const tString&in asName, int alDefaultSelectedItem, const cImGuiMultiSelectData &in aData, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<int (I::*)(tS, int, const cImGuiMultiSelectData&, tV3, tV2)>(&I::DoMultiSelect)));
  GuiMethod("int DoMultiSelect(const tString&in asName, int alDefaultSelectedItem, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)",
            ScriptMethod(static_cast<int (I::*)(tS, int, tV3, tV2)>(&I::DoMultiSelect)));
  // Frames have no name or text, so aData leads. DoFrame() without arguments matches only the form
  // below, because aData is required here.
  GuiMethod("void DoFrame(const cImGuiFrameData &in aData, const cVector3f &in avPos=0, const cVector2f &in avSize=-1)",
            ScriptMethod(static_cast<void (I::*)(const cImGuiFrameData&, tV3, tV2)>(&I::DoFrame)));
  GuiMethod("void DoFrame(const cVector3f &in avPos=0, const cVector2f &in avSize=-1)",
            ScriptMethod(static_cast<void (I::*)(tV3, tV2)>(&I::DoFrame)));
  // The data comes before the fill amount here, whereas the other widgets with a leading value put
  // aData after it. The cast repeats this order and has to keep it.
  GuiMethod("void DoGauge(const cImGuiGaugeData &in aData, float afFillAmount, const cVector3f &in avPos=0, const cVector2f &in avSize=-1)",
            ScriptMethod(static_cast<void (I::*)(const cImGuiGaugeData&, float, tV3, tV2)>(&I::DoGauge)));
  GuiMethod("void DoGauge(float afFillAmount, const cVector3f &in avPos=0, const cVector2f &in avSize=-1)",
            ScriptMethod(static_cast<void (I::*)(float, tV3, tV2)>(&I::DoGauge)));

  // D is spelled out at each call and repeated as text in the second argument; the two have to
  // stay the same. The first argument becomes the tail of both script names, so "Button" yields
  // SetDefaultButton and GetDefaultButton.
  RegisterDefault<cImGuiButtonData>("Button", "cImGuiButtonData", &I::SetDefaultButton, &I::GetDefaultButton);
  // Both slider directions share cImGuiSliderData, so only the kind string and the two member
  // pointers keep them apart. Crossing the directions would compile, and a script would then
  // change the wrong default.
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
  GuiMethod("void DestroyAssets()", ScriptMethod(&I::DestroyAssets));
  GuiMethod("void ClearStates()", ScriptMethod(&I::ClearStates));
  GuiMethod("void SetFocus(const tString&in asWidgetName)", ScriptMethod(&I::SetFocus));
  GuiMethod("void SetAlignment(eImGuiAlign aAlign)", ScriptMethod(&I::SetAlignment));
  GuiMethod("void SetUIMoveGroupFlags(int alGroupFlags)", ScriptMethod(&I::SetUIMoveGroupFlags));
  GuiMethod("void SetUIMoveWrapMode(eImGuiWrap aWrap)", ScriptMethod(&I::SetUIMoveWrapMode));
  // State variables can be addressed by a 64-bit id or by name. The getters, setters and
  // increments come in both forms, and the cast selects by the first parameter. An id obtained
  // from GetIdFromNameAndCheckCollision has the matching uint64 type.
  GuiMethod("int GetStateInt(uint64 alId, int alDefault=0)",
            ScriptMethod(static_cast<int (I::*)(uint64_t, int)>(&I::GetStateInt)));
  GuiMethod("int GetStateInt(const tString&in asVarName, int alDefault=0)",
            ScriptMethod(static_cast<int (I::*)(const tString&, int)>(&I::GetStateInt)));
  GuiMethod("float GetStateFloat(uint64 alId, float afDefault=0.0f)",
            ScriptMethod(static_cast<float (I::*)(uint64_t, float)>(&I::GetStateFloat)));
  GuiMethod("float GetStateFloat(const tString&in asVarName, float afDefault=0.0f)",
            ScriptMethod(static_cast<float (I::*)(const tString&, float)>(&I::GetStateFloat)));
  // This default is a bare 0.0f that the script engine has to convert to a vector, while the name
  // form below constructs cVector3f(0.0f) explicitly. Both depend on a script constructor of
  // cVector3f taking one float.
  GuiMethod("cVector3f GetStateVector3f(uint64 alId, const cVector3f&in avDefault=0.0f)",
            ScriptMethod(static_cast<cVector3f (I::*)(uint64_t, const cVector3f&)>(&I::GetStateVector3f)));
  GuiMethod("cVector3f GetStateVector3f(const tString&in asVarName, const cVector3f&in avDefault=cVector3f(0.0f))",
            ScriptMethod(static_cast<cVector3f (I::*)(const tString&, const cVector3f&)>(&I::GetStateVector3f)));
  // The default colour calls a two-argument cColor constructor, which has to exist on the script
  // side as well as in C++.
  GuiMethod("cColor GetStateColor(uint64 alId, const cColor&in aDefault=cColor(1,1))",
            ScriptMethod(static_cast<cColor (I::*)(uint64_t, const cColor&)>(&I::GetStateColor)));
  GuiMethod("cColor GetStateColor(const tString&in asVarName, const cColor&in aDefault=cColor(1,1))",
            ScriptMethod(static_cast<cColor (I::*)(const tString&, const cColor&)>(&I::GetStateColor)));
  GuiMethod("void SetStateInt(uint64 alId, int alVal)",
            ScriptMethod(static_cast<void (I::*)(uint64_t, int)>(&I::SetStateInt)));
  GuiMethod("void SetStateInt(const tString&in asVarName , int alVal)",
            ScriptMethod(static_cast<void (I::*)(const tString&, int)>(&I::SetStateInt)));
  GuiMethod("void SetStateFloat(uint64 alId, float afVal)",
            ScriptMethod(static_cast<void (I::*)(uint64_t, float)>(&I::SetStateFloat)));
  GuiMethod("void SetStateFloat(const tString&in asVarName , float afVal)",
            ScriptMethod(static_cast<void (I::*)(const tString&, float)>(&I::SetStateFloat)));
  GuiMethod("void SetStateVector3f(uint64 alId, const cVector3f&in avVal)",
            ScriptMethod(static_cast<void (I::*)(uint64_t, const cVector3f&)>(&I::SetStateVector3f)));
  GuiMethod("void SetStateVector3f(const tString&in asVarName , const cVector3f&in avVal)",
            ScriptMethod(static_cast<void (I::*)(const tString&, const cVector3f&)>(&I::SetStateVector3f)));
  GuiMethod("void SetStateColor(uint64 alId, const cColor&in aVal)",
            ScriptMethod(static_cast<void (I::*)(uint64_t, const cColor&)>(&I::SetStateColor)));
  GuiMethod("void SetStateColor(const tString&in asVarName , const cColor&in aVal)",
            ScriptMethod(static_cast<void (I::*)(const tString&, const cColor&)>(&I::SetStateColor)));
  // The increments have the same pointer types as the setters: IncStateInt and SetStateInt are
  // both void with a key and an int. Binding one under the other's name would compile, so take
  // care when copying these lines.
  GuiMethod("void IncStateInt(uint64 alId, int alVal)",
            ScriptMethod(static_cast<void (I::*)(uint64_t, int)>(&I::IncStateInt)));
  GuiMethod("void IncStateInt(const tString&in asVarName , int alVal)",
            ScriptMethod(static_cast<void (I::*)(const tString&, int)>(&I::IncStateInt)));
  GuiMethod("void IncStateFloat(uint64 alId, float afVal)",
            ScriptMethod(static_cast<void (I::*)(uint64_t, float)>(&I::IncStateFloat)));
  GuiMethod("void IncStateFloat(const tString&in asVarName , float afVal)",
            ScriptMethod(static_cast<void (I::*)(const tString&, float)>(&I::IncStateFloat)));
  GuiMethod("void IncStateVector3f(uint64 alId, const cVector3f&in avVal)",
            ScriptMethod(static_cast<void (I::*)(uint64_t, const cVector3f&)>(&I::IncStateVector3f)));
  GuiMethod("void IncStateVector3f(const tString&in asVarName , const cVector3f&in avVal)",
            ScriptMethod(static_cast<void (I::*)(const tString&, const cVector3f&)>(&I::IncStateVector3f)));
  GuiMethod("void IncStateColor(uint64 alId, const cColor&in aVal)",
            ScriptMethod(static_cast<void (I::*)(uint64_t, const cColor&)>(&I::IncStateColor)));
  GuiMethod("void IncStateColor(const tString&in asVarName , const cColor&in aVal)",
            ScriptMethod(static_cast<void (I::*)(const tString&, const cColor&)>(&I::IncStateColor)));
  // Fades are addressed by name only, with no id form. Because these methods are not overloaded,
  // their address needs no cast; adding a C++ overload later makes the plain pointer ambiguous and
  // calls for one. The default easing is an enumerator that scripts must also know by that name.
  GuiMethod("void FadeStateFloat(const tString&in asVarName, float afGoalVal,float afTime, eEasing aType=eEasing_QuadInOut, bool abReplaceIfExist=true)", ScriptMethod(&I::FadeStateFloat));
  GuiMethod("void FadeStateVector3f(const tString&in asVarName, const cVector3f&in avGoalVal,float afTime, eEasing aType=eEasing_QuadInOut, bool abReplaceIfExist=true)", ScriptMethod(&I::FadeStateVector3f));
  GuiMethod("void FadeStateColor(const tString&in asVarName, const cColor&in aGoalVal,float afTime, eEasing aType=eEasing_QuadInOut, bool abReplaceIfExist=true)", ScriptMethod(&I::FadeStateColor));
  // Stopping and querying a fade takes just the name, without saying whether a float, vector or
  // colour is involved, so one binding serves all three kinds.
  GuiMethod("void StopFade(const tString&in asVarName)", ScriptMethod(&I::StopFade));
  GuiMethod("bool FadeOver(const tString&in asVarName)", ScriptMethod(&I::FadeOver));
  GuiMethod("bool IsFading(const tString&in asVarName)", ScriptMethod(&I::IsFading));
  // Unlike the FadeState calls, which return nothing, the oscillating forms take both a start and
  // a goal and hand the value straight back to the script. They offer no replace flag.
  GuiMethod("float FadeOscillateFloat(const tString&in asVarName, float afStart, float afGoal, float afTime, eEasing aType=eEasing_QuadInOut)", ScriptMethod(&I::FadeOscillateFloat));
  GuiMethod("cVector3f FadeOscillateVector3f(const tString&in asVarName, const cVector3f&in avStart, const cVector3f&in avGoal, float afTime, eEasing aType=eEasing_QuadInOut)", ScriptMethod(&I::FadeOscillateVector3f));
  GuiMethod("cColor FadeOscillateColor(const tString&in asVarName, const cColor&in aStart, const cColor&in aGoal, float afTime, eEasing aType=eEasing_QuadInOut)", ScriptMethod(&I::FadeOscillateColor));
  // Timers are keyed by name. AddTimer returns nothing and is queried through TimerOver, while
  // RepeatTimer reports a bool from the same call that supplies the time.
  GuiMethod("void AddTimer(const tString&in asName, float afTime)", ScriptMethod(&I::AddTimer));
  GuiMethod("bool RepeatTimer(const tString&in asName, float afTime)", ScriptMethod(&I::RepeatTimer));
  GuiMethod("void StopTimer(const tString&in asName)", ScriptMethod(&I::StopTimer));
  GuiMethod("bool TimerOver(const tString&in asName)", ScriptMethod(&I::TimerOver));
  GuiMethod("bool TimerExists(const tString&in asName)", ScriptMethod(&I::TimerExists));
  // The modifier setters name no widget, so they change state held by the context and not one
  // particular widget.
  GuiMethod("void SetModColorMul(const cColor&in aCol)", ScriptMethod(&I::SetModColorMul));
  GuiMethod("void SetModTextColorMul(const cColor&in aCol)", ScriptMethod(&I::SetModTextColorMul));
  GuiMethod("void SetModUseUIPos(bool abX)", ScriptMethod(&I::SetModUseUIPos));
  GuiMethod("void SetModUseInput(bool abX)", ScriptMethod(&I::SetModUseInput));
  // Two amounts are passed, negative side first and positive side second. Both are plain floats,
  // so the order is the only thing telling them apart.
  GuiMethod("void SetModUISizeHoriExpansion(float afNeg, float afPos)", ScriptMethod(&I::SetModUISizeHoriExpansion));
  GuiMethod("void SetModUISizeVertExpansion(float afNeg, float afPos)", ScriptMethod(&I::SetModUISizeVertExpansion));
  GuiMethod("void SetModRotateAngle(float afX)", ScriptMethod(&I::SetModRotateAngle));
  GuiMethod("void SetModRotateCustomPivot(bool abX)", ScriptMethod(&I::SetModRotateCustomPivot));
  GuiMethod("void SetModRotatePivot(const cVector2f&in avPivot)", ScriptMethod(&I::SetModRotatePivot));
  GuiMethod("void SetModGfx(const cImGuiGfx&in aGfx)", ScriptMethod(&I::SetModGfx));
  GuiMethod("void ResetModifiers()", ScriptMethod(&I::ResetModifiers));
  // Push and pop take no arguments and return nothing, so a script gets no handle to a saved set
  // of modifiers and has to rely on the order of its calls.
  GuiMethod("void PushModifiers()", ScriptMethod(&I::PushModifiers));
  GuiMethod("void PopModifiers()", ScriptMethod(&I::PopModifiers));
  // The Prev queries take no widget name: they answer from data the context holds at the moment of
  // the call, so a script has to ask before later calls replace that data.
  GuiMethod("bool PrevPressed()", ScriptMethod(&I::PrevPressed));
  GuiMethod("bool PrevBecamePressed()", ScriptMethod(&I::PrevBecamePressed));
  GuiMethod("bool PrevInFocus()", ScriptMethod(&I::PrevInFocus));
  // Position and size come back as const references, not copies, so the declarations keep the
  // ampersand to match.
  GuiMethod("const cVector3f& PrevPosition()", ScriptMethod(&I::PrevPosition));
  GuiMethod("const cVector2f& PrevSize()", ScriptMethod(&I::PrevSize));
  GuiMethod("bool PrevBecameInFocus()", ScriptMethod(&I::PrevBecameInFocus));
  GuiMethod("bool PrevWasInFocus()", ScriptMethod(&I::PrevWasInFocus));
  GuiMethod("bool PrevMouseOver()", ScriptMethod(&I::PrevMouseOver));
  GuiMethod("bool PrevUpdated()", ScriptMethod(&I::PrevUpdated));
  GuiMethod("void ClearPrevData()", ScriptMethod(&I::ClearPrevData));
  // The position is required and the size defaults to 0, not to the -1 used by the widgets.
  // Clipping is off by default here, the opposite of DoWindowStart. The matching GroupEnd is
  // registered near the end of this function.
  GuiMethod("void GroupBegin(const cVector3f&in avPos, const cVector2f&in avSize=0, bool abClip=false)", ScriptMethod(&I::GroupBegin));
  GuiMethod("const cVector3f &GetCurrentGroupPos()", ScriptMethod(&I::GetCurrentGroupPos));
  GuiMethod("const cVector2f &GetCurrentGroupSize()", ScriptMethod(&I::GetCurrentGroupSize));
  GuiMethod("void ClipAreaBegin(const cVector3f&in avPos, const cVector2f&in avSize)", ScriptMethod(&I::ClipAreaBegin));
  GuiMethod("void ClipAreaEnd()", ScriptMethod(&I::ClipAreaEnd));
  // The layout type is the one required argument. Spacing comes last, so setting it means passing
  // position and size too.
  GuiMethod("void LayoutBegin(eImGuiLayout aType, const cVector3f&in avPos=0, const cVector2f&in avSize=-1, const cVector2f&in avSpacing=0)", ScriptMethod(&I::LayoutBegin));
  GuiMethod("void LayoutEnd()", ScriptMethod(&I::LayoutEnd));
  GuiMethod("void AddLayoutHorizontalSpace(float afWidth, float afHeight=0)", ScriptMethod(&I::AddLayoutHorizontalSpace));
  GuiMethod("void AddLayoutVerticalSpace(float afHeight)", ScriptMethod(&I::AddLayoutVerticalSpace));
  // Item calls name no widget, so items gather in the context. AddItemStringList takes one wide
  // string and not a script array, which is why it can be bound directly without a bridge such as
  // FontWordWrapRows.
  GuiMethod("void AddItemString(const tWString&in asStr)", ScriptMethod(&I::AddItemString));
  GuiMethod("void AddItemStringList(const tWString&in asStrList)", ScriptMethod(&I::AddItemStringList));
  GuiMethod("void AddItemGfx(const cImGuiGfx&in aGfx)", ScriptMethod(&I::AddItemGfx));
  GuiMethod("void ClearItems()", ScriptMethod(&I::ClearItems));
  GuiMethod("void DoMouse(const cImGuiGfx &in aGfx, const cVector3f&in avOffset=0, const cVector2f&in avSize=-1)", ScriptMethod(&I::DoMouse));
  GuiMethod("void DoImage(const cImGuiGfx&in aGfxImage, const cVector3f&in avPos=0, const cVector2f&in avSize=-1)", ScriptMethod(&I::DoImage));
  GuiMethod("void SetShowMouseAutomatically(bool abX)", ScriptMethod(&I::SetShowMouseAutomatically));
  GuiMethod("bool GetShowMouseAutomatically()", ScriptMethod(&I::GetShowMouseAutomatically));
  GuiMethod("void SetShowMouse(bool abX)", ScriptMethod(&I::SetShowMouse));
  GuiMethod("bool GetShowMouse()", ScriptMethod(&I::GetShowMouse));
  GuiMethod("bool IsFirstRun()", ScriptMethod(&I::IsFirstRun));
  GuiMethod("void SetDefaultMouse(const cImGuiGfx&in aGfx)", ScriptMethod(&I::SetDefaultMouse));
  GuiMethod("void SetDefaultFont(const cImGuiFont&in aFont)", ScriptMethod(&I::SetDefaultFont));
  GuiMethod("float GetTimeStep()", ScriptMethod(&I::GetTimeStep));
  GuiMethod("float GetTimeCount()", ScriptMethod(&I::GetTimeCount));
  GuiMethod("void SetDrawUIDebugBoxes(bool abX)", ScriptMethod(&I::SetDrawUIDebugBoxes));
  // The defaults here build script objects, so cColor needs a two-argument constructor and
  // cImGuiGfx one without arguments on the script side. Start and end are 2D, and a single afZ
  // covers the whole line.
  GuiMethod("void DrawLine(const cVector2f&in avStart, const cVector2f&in avEnd,float afZ, float afThickness=1.0f, const cColor&in aCol=cColor(1,1), const cImGuiGfx &in aGfx=cImGuiGfx())", ScriptMethod(&I::DrawLine));
  // After the overall colour come four corner colours, clockwise from top left: top right, bottom
  // right, bottom left. Defaults fill only from the right, so a script that wants to tint the
  // bottom left corner alone has to pass all the others first.
  GuiMethod("void DrawGfx(const cImGuiGfx &in aGfx, const cVector3f&in avPos, const cVector2f&in avSize=-1, const cColor&in aCol=cColor(1,1), const cColor&in aColTopLeft=cColor(1,1), const cColor&in aColTopRight=cColor(1,1), const cColor&in aColBotRight=cColor(1,1), const cColor&in aColBotLeft=cColor(1,1))", ScriptMethod(&I::DrawGfx));
  // The alignment stands between position and size and has no default, so it cannot be left out.
  // The rest follows DrawGfx, corner order included.
  GuiMethod("void DrawAlignedGfx(const cImGuiGfx &in aGfx, const cVector3f &in avPos, eImGuiAlign aAlignment, const cVector2f&in avSize=-1, const cColor &in aCol=cColor(1,1), const cColor&in aColTopLeft=cColor(1,1), const cColor&in aColTopRight=cColor(1,1), const cColor&in aColBotRight=cColor(1,1), const cColor&in aColBotLeft=cColor(1,1))", ScriptMethod(&I::DrawAlignedGfx));
  GuiMethod("void DrawFont(const tWString&in asText, const cImGuiFont &in aFont, const cVector3f&in avPos, eFontAlign aAlign, const cVector2f&in avSizeMul=1, const cColor&in aColMul=cColor(1,1))", ScriptMethod(&I::DrawFont));
  GuiMethod("void DrawFrame(const cImGuiFrameGfx &in aGfx, const cVector3f&in avPos, const cVector2f&in avSize=-1, const cColor&in aCol=cColor(1,1))", ScriptMethod(&I::DrawFrame));
  GuiMethod("void AddLineStripVertex(const cVector2f &in avVertex)", ScriptMethod(&I::AddLineStripVertex));
  // The vertices collected by AddLineStripVertex are 2D, and depth, thickness, colour and graphic
  // are given once here. Thickness is required, unlike in DrawLine. The default colour refers to a
  // script-side name, cColor_White, and not to a constructor call.
  GuiMethod("void DrawAndClearLineStrip(float afZ, float afThickness, const cColor &in aCol=cColor_White, const cImGuiGfx &in aGfx=cImGuiGfx())", ScriptMethod(&I::DrawAndClearLineStrip));
  GuiMethod("bool CheckCurrentWidgetBecamePressed(const tString&in asName, bool abCheckConfirm, bool abCheckMouseLeft)", ScriptMethod(&I::CheckCurrentWidgetBecamePressed));
  GuiMethod("bool CheckCurrentWidgetIsPressed(const tString&in asName, bool abCheckConfirm, bool abCheckMouseLeft)", ScriptMethod(&I::CheckCurrentWidgetIsPressed));
  GuiMethod("bool CheckIsPressedAction(bool abCheckConfirm, bool abCheckMouseLeft)", ScriptMethod(&I::CheckIsPressedAction));
  GuiMethod("bool CheckBecamePressedAction(bool abCheckConfirm, bool abCheckMouseLeft)", ScriptMethod(&I::CheckBecamePressedAction));
  // Takes two ids of the same type, the default variable first and the current one second. Only
  // ids are accepted, so a script holding names has to turn them into ids beforehand.
  GuiMethod("int GetDefaultOrCurrentInt(uint64 alDefaultVarId, uint64 alCurrentVarId, int alDefaultValue)", ScriptMethod(&I::GetDefaultOrCurrentInt));
  GuiMethod("float GetDefaultOrCurrentFloat(uint64 alDefaultVarId, uint64 alCurrentVarId, float afDefaultValue)", ScriptMethod(&I::GetDefaultOrCurrentFloat));
  GuiMethod("void LockMouseFocus()", ScriptMethod(&I::LockMouseFocus));
  GuiMethod("bool MouseFocusIsLocked()", ScriptMethod(&I::MouseFocusIsLocked));
  GuiMethod("cVector2f CalcWidgetSize(const cVector2f&in avArgSize, const cVector2f&in avDefaultSize)", ScriptMethod(&I::CalcWidgetSize));
  // The two results are marked &out and sit in the middle of the list, before avDefaultSize. The
  // marks tell the script engine to carry values back; with &in the script's variables would not
  // receive them.
  GuiMethod("void SetupWidgetRect(const cVector3f&in avInPos, const cVector2f&in avInSize, cVector3f&out avOutPos, cVector2f&out avOutSize, const cVector2f&in avDefaultSize, const cImGuiGfx &in aGfx)", ScriptMethod(&I::SetupWidgetRect));
  // Here the output is the third parameter and the alignment follows it, so the order differs from
  // DrawAlignedGfx, where the alignment comes before the size.
  GuiMethod("void SetUpAlignment(const cVector3f &in avPos, const cVector2f &in avSize, cVector3f &out avAlignedPos, eImGuiAlign aAlignment)", ScriptMethod(&I::SetUpAlignment));
  GuiMethod("bool CheckMouseOver(const cVector3f&in avPos, const cVector2f &in avSize)", ScriptMethod(&I::CheckMouseOver));
  GuiMethod("cVector2f GetUsedGfxSize(const cImGuiGfx&in aGfx, const cVector2f&in avCustomSize)", ScriptMethod(&I::GetUsedGfxSize));
  GuiMethod("cVector2f GetGfxSize(const cImGuiGfx&in aGfx)", ScriptMethod(&I::GetGfxSize));
  GuiMethod("float GetFontLength(const cImGuiFont&in aFont, float afSizeMul, const tWString&in asText)", ScriptMethod(&I::GetFontLength));
  GuiMethod("uint64 GetIdFromNameAndCheckCollision(const tString&in asName, int alTableIdx)", ScriptMethod(&I::GetIdFromNameAndCheckCollision));
  GuiMethod("void DrawAll()", ScriptMethod(&I::DrawAll));

  GuiMethod("void GroupEnd()", ScriptMethod(&I::GroupEnd));
  GuiMethod("const cVector2f& GetUsedFontSize(const cImGuiFont&in aFont)", ScriptMethod(&I::GetUsedFontSize));
  // An output array cannot have a default (the script engine cannot assign to a temporary), so
  // the row ends are an overload of their own.
  GuiMethodObj("void GetFontWordWrapRows(const cImGuiFont&in aFont, float afSizeMul, const tWString&in asText, float afLineWidth, array<tWString> &out avLines, array<bool> &out avRowEndedWithNewLine)",
               ScriptFunction(&FontWordWrapRowsAndEnds));
  // The five script parameters match the first five of FontWordWrapRows, and the object fills its
  // sixth, which is why this goes through GuiMethodObj and ScriptFunction. The element types in
  // the text, array<tWString> here and array<bool> above, are what make the void* casts in the
  // bridges valid.
  GuiMethodObj("void GetFontWordWrapRows(const cImGuiFont&in aFont, float afSizeMul, const tWString&in asText, float afLineWidth, array<tWString> &out avLines)",
               ScriptFunction(&FontWordWrapRows));
  GuiMethod("const tString& GetName()", ScriptMethod(&I::GetName));
  // The @ makes the result a script handle, so cGuiSet has to be registered as a reference type
  // for this declaration to be accepted.
  GuiMethod("cGuiSet@ GetSet()", ScriptMethod(&I::GetSet));

  // These four types receive no methods in this function; it only makes their names known as
  // reference types. They stand last so that they do not come between cImGui and its methods.
  RegisterGuiRefType("cImGuiWidgetStateVar");
  RegisterGuiRefType("cImGuiWidgetState");
  RegisterGuiRefType("cImGuiFade");
  RegisterGuiRefType("cImGuiTimer");
}

}  // namespace vyke
