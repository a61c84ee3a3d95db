// The GUI set of the GUI module: its widget creators and its state.

#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/GuiSetScriptCreators.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/GuiScriptParts.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/resources/FontData.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// The creators take the set last, as scripts call them on it.
cWidgetMenuItem* MenuItemCreator(const cVector3f& avPos, const cVector2f& avSize, const tWString& asText,
                                 iWidget* apParent, const tString& asName, cGuiSet* apSet) {
  // Moves the set from last to first place and leaves the order of the rest alone. A change to the
  // parameters has to be made here, in the creator called and in the declaration text together.
  return ScriptCreateWidgetMenuItem(apSet, avPos, avSize, asText, apParent, asName);
}
cWidgetContextMenu* ContextMenuCreator(const cVector3f& avPos, const cVector2f& avSize, const tWString& asText,
                                       iWidget* apParent, const tString& asName, cGuiSet* apSet) {
  return ScriptCreateWidgetContextMenu(apSet, avPos, avSize, asText, apParent, asName);
}
cWidgetTabFrame* TabFrameCreator(const cVector3f& avPos, const cVector2f& avSize, const tWString& asText,
                                 iWidget* apParent, bool abHScroll, bool abVScroll, const tString& asName,
                                 cGuiSet* apSet) {
  // The two scroll flags are both bool, so swapping them would still compile; horizontal comes
  // before vertical here, in the creator called and in the script's declaration.
  return ScriptCreateWidgetTabFrame(apSet, avPos, avSize, asText, apParent, abHScroll, abVScroll, asName);
}

// A draw, window or menu call given null names it in the log and does nothing.
bool Given(const void* apObject, const char* apCall, const char* apWhat) {
  // Callers put their call to the set behind this answer, so a null argument ends in a log line
  // such as "DrawFont: no font given!" and the script carries on.
  if (apObject) return true;
  Error(eLogLabel_Gui, "%s: no %s given!\n", apCall, apWhat);
  return false;
}

// The three DrawGfx forms have functions with names of their own, so each has one unambiguous
// address to register. In the log they share the name DrawGfx, the one scripts use.
void DrawGfxAt(cGuiGfxElement* apGfx, const cVector3f& avPos, cGuiSet* apSet) {
  // Size and colour are left to cGuiSet::DrawGfx in this form.
  if (Given(apGfx, "DrawGfx", "graphics element")) apSet->DrawGfx(apGfx, avPos);
}
void DrawGfxSized(cGuiGfxElement* apGfx, const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor,
                  cGuiSet* apSet) {
  if (Given(apGfx, "DrawGfx", "graphics element")) apSet->DrawGfx(apGfx, avPos, avSize, aColor);
}
void DrawGfxFull(cGuiGfxElement* apGfx, const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor,
                 eGuiMaterial aMaterial, float afAngle, bool abUseCustomPivot, const cVector3f& avPivot,
                 cGuiSet* apSet) {
  // The null test covers the element alone; material, angle and pivot are passed on as the script
  // gave them.
  if (Given(apGfx, "DrawGfx", "graphics element"))
    apSet->DrawGfx(apGfx, avPos, avSize, aColor, aMaterial, afAngle, abUseCustomPivot, avPivot);
}
// A draw is queued until the set draws its frame, with the font's pointer and no user of it: the
// first font a script draws with keeps one.
void DrawFontEx(const tWString& asText, iFontData* apFont, const cVector3f& avPos, const cVector2f& avSize,
                const cColor& aColor, eFontAlign aAlign, eGuiMaterial aMaterial, cGuiSet* apSet) {
  // Has to return before the font is handed to KeepUserForHolders and to the set. DrawFontPlain
  // ends up here as well, so a null font is logged as DrawFont for both script calls.
  if (!Given(apFont, "DrawFont", "font")) return;
  // Done before the draw is queued, so the font already has its user when the queue takes the
  // pointer.
  KeepUserForHolders(apFont);
  apSet->DrawFont(asText, apFont, avPos, avSize, aColor, aAlign, aMaterial);
}
void DrawFontPlain(const tWString& asText, iFontData* apFont, const cVector3f& avPos, const cVector2f& avSize,
                   const cColor& aColor, cGuiSet* apSet) {
  // Fills in left alignment and the normal font material, then relies on DrawFontEx for the null
  // test and the font's user. Calling the set directly from here would skip both.
  DrawFontEx(asText, apFont, avPos, avSize, aColor, eFontAlign_Left, eGuiMaterial_FontNormal, apSet);
}
// The set's root widget, or a widget of another set, is not the script's to destroy.
void DestroyWidget(iWidget* apWidget, bool abDestroyChildren, cGuiSet* apSet) {
  if (!Given(apWidget, "DestroyWidget", "widget")) return;
  // Widget handles do not keep their widget alive, so a script may pass one whose widget has gone.
  // Up to the answer of IsValidWidget the pointer is compared and handed on, never read through
  // here; keep new checks that read the widget below this test.
  if (apWidget == apSet->GetRootWidget() || !apSet->IsValidWidget(apWidget)) {
    // Names the set and not the widget, because reading the widget's name would mean following a
    // pointer that was just refused.
    Error(eLogLabel_Gui, "DestroyWidget: the widget is no widget of set '%s' a script may destroy!\n",
          apSet->GetName().c_str());
    return;
  }
  // Reached with a widget that is not null, is not the root and that the set has accepted as its
  // own.
  apSet->DestroyWidget(apWidget, abDestroyChildren);
}
void SetAttention(iWidget* apWidget, bool abClearFocus, cGuiSet* apSet) {
  // The script's declaration has two parameters; the third argument of the set's method is fixed
  // to false here. There is no null test, so a null widget is passed on to the set.
  apSet->SetAttentionWidget(apWidget, abClearFocus, false);
}
void ShowContextMenu(cWidgetContextMenu* apMenu, const cVector3f& avPos, cGuiSet* apSet) {
  // A menu that is not null is passed on without asking whether it belongs to this set.
  if (Given(apMenu, "ShowContextMenu", "menu")) apSet->ShowContextMenu(apMenu, avPos);
}
void RemoveWindow(cWidgetWindow* apWindow, cGuiSet* apSet) {
  // As with the menu, null is the one case stopped here; the set gets any other window as it is.
  if (Given(apWindow, "RemoveWindow", "window")) apSet->RemoveWindow(apWindow);
}
void SetWindowOnTop(cWidgetWindow* apWindow, cGuiSet* apSet) {
  if (Given(apWindow, "SetWindowOnTop", "window")) apSet->SetWindowOnTop(apWindow);
}

}  // namespace

// Gives the shortcut type, until now registered by name alone so that AddShortcut could return it,
// its counting and its methods.
void RegisterGuiGlobalShortcutScriptApi() {
  using C = cGuiGlobalShortcut;
  RegisterGuiRefType("cGuiGlobalShortcut");
  // Both this and ProcessKeyPress name cKeyPress and are held back if it is unknown, while the
  // lines that use plain types still go in.
  GuiMethod("const cKeyPress& GetKey()", ScriptMethod(&C::GetKey));
  GuiMethod("bool IsEnabled()", ScriptMethod(&C::IsEnabled));
  GuiMethod("void SetEnabled(bool abX)", ScriptMethod(&C::SetEnabled));
  GuiMethod("bool ProcessKeyPress(const cKeyPress&in aKey)", ScriptMethod(&C::ProcessKeyPress));
  GuiMethod("bool Exec()", ScriptMethod(&C::Exec));
  // Returns the text by value, unlike GetName of the set, which returns a reference.
  GuiMethod("tString ToString()", ScriptMethod(&C::ToString));
}

// Needs the widget classes, the graphics element and the enums named below to be registered first.
// A missing one costs the script the declarations that name it and leaves the others in place.
// Calls that need a check, a fixed argument or another parameter order go through the functions
// above with GuiMethodObj; the others are bound straight to cGuiSet.
void RegisterGuiSetScriptApi() {
  using T = cGuiSet;
  // Makes cGuiSet the current type again after other types were registered, so the members below
  // attach to it.
  RegisterGuiRefType("cGuiSet");
  GuiMethod("void DestroyAllWidgets()", ScriptMethod(&T::DestroyAllWidgets));
  GuiMethod("void ResetMouseOver()", ScriptMethod(&T::ResetMouseOver));
  // This and the next two declarations share a name and differ in their parameters, and scripts
  // choose between them by the arguments they pass.
  GuiMethodObj("void DrawGfx(cGuiGfxElement@ apGfx, const cVector3f &in avPos)", ScriptFunction(&DrawGfxAt));
  GuiMethodObj("void DrawGfx(cGuiGfxElement@ apGfx, const cVector3f &in avPos, const cVector2f &in avSize, const cColor&in aColor)",
               ScriptFunction(&DrawGfxSized));
  // The declaration is plain text that the C++ compiler does not compare with DrawGfxFull, so
  // types and order have to be kept equal by hand. Parameter names may differ, as afRotationAngle
  // and afAngle do.
  GuiMethodObj("void DrawGfx(cGuiGfxElement@ apGfx, const cVector3f &in avPos, const cVector2f &in avSize, const cColor&in  aColor, eGuiMaterial aMaterial, float afRotationAngle, bool abUseCustomPivot, const cVector3f&in  avCustomPivot)",
               ScriptFunction(&DrawGfxFull));
  // The blank before @ makes no difference to the guard, which skips both and reads iFontData.
  GuiMethodObj("void DrawFont(const tWString &in asText,iFontData @apFont, const cVector3f &in avPos,const cVector2f &in avSize, const cColor&in  aColor)",
               ScriptFunction(&DrawFontPlain));
  // Needs eFontAlign and eGuiMaterial on top of what DrawFont names, so it can be held back while
  // the shorter form is registered.
  GuiMethodObj("void DrawFontEx(const tWString &in asText, iFontData @apFont, const cVector3f &in avPos,const cVector2f &in avSize, const cColor&in  aColor, eFontAlign aAlign, eGuiMaterial aMaterial)",
               ScriptFunction(&DrawFontEx));
  // This creator already takes its parameters in the script's order and is bound without a
  // wrapper. There are no default arguments in the text, so a script has to pass parent and name
  // too.
  GuiMethod("cWidgetWindow@ CreateWidgetWindow(int alFlags, const cVector3f &in avLocalPos, const cVector2f &in avSize,\tconst tWString &in asText, iWidget @apParent, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetWindow));
  GuiMethod("cWidgetFrame@ CreateWidgetFrame( const cVector3f &in avLocalPos, const cVector2f &in avSize, bool abDrawFrame, iWidget @apParent, bool abHScrollBar, bool abVScrollBar, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetFrame));
  GuiMethod("cWidgetButton@ CreateWidgetButton(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent, bool abToggleable, const tString&in  asName )",
            ScriptMethod(&T::CreateWidgetButton));
  GuiMethod("cWidgetLabel@ CreateWidgetLabel(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent,const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetLabel));
  // Held back if either the slider class or eWidgetSliderOrientation is unknown; the return type
  // counts like any parameter.
  GuiMethod("cWidgetSlider@ CreateWidgetSlider(eWidgetSliderOrientation aOrientation, const cVector3f &in avLocalPos, const cVector2f &in avSize, int alMaxValue, iWidget @apParent, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetSlider));
  GuiMethod("cWidgetTextBox@ CreateWidgetTextBox(const cVector3f &in avLocalPos, const cVector2f &in avSize,const tWString &in asText, iWidget @apParent,\teWidgetTextBoxInputType aeType,float afNumericAdd, bool abShowButtons, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetTextBox));
  GuiMethod("cWidgetCheckBox@ CreateWidgetCheckBox(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetCheckBox));
  GuiMethod("cWidgetImage@ CreateWidgetImage(const tString &in asFile, const cVector3f &in avLocalPos, const cVector2f &in avSize, eGuiMaterial aMaterial,bool abAnimate, iWidget @apParent, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetImage));
  GuiMethod("cWidgetListBox@ CreateWidgetListBox(const cVector3f &in avLocalPos, const cVector2f &in avSize, iWidget @apParent, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetListBox));
  GuiMethod("cWidgetMultiPropertyListBox@ CreateWidgetMultiPropertyListBox(const cVector3f&in  avLocalPos, const cVector2f&in  avSize, iWidget@ apParent, const tString&in  asName )",
            ScriptMethod(&T::CreateWidgetMultiPropertyListBox));
  GuiMethod("cWidgetComboBox@ CreateWidgetComboBox(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent, const tString&in  asName )",
            ScriptMethod(&T::CreateWidgetComboBox));
  // Registered through MenuItemCreator, which puts the set where ScriptCreateWidgetMenuItem
  // expects it. The context menu and the tab frame below are handled alike.
  GuiMethodObj("cWidgetMenuItem@ CreateWidgetMenuItem(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent, const tString&in  asName )",
               ScriptFunction(&MenuItemCreator));
  GuiMethodObj("cWidgetContextMenu@ CreateWidgetContextMenu(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText,iWidget @apParent, const tString&in  asName )",
               ScriptFunction(&ContextMenuCreator));
  GuiMethod("cWidgetMainMenu@ CreateWidgetMainMenu(iWidget @apParent, const tString&in  asName )",
            ScriptMethod(&T::CreateWidgetMainMenu));
  GuiMethodObj("cWidgetTabFrame@ CreateWidgetTabFrame(const cVector3f &in avLocalPos, const cVector2f &in avSize,\tconst tWString &in asText, iWidget @apParent, bool abAllowHScroll,bool abAllowVScroll,\tconst tString&in  asName )",
               ScriptFunction(&TabFrameCreator));
  GuiMethod("cWidgetGroup@ CreateWidgetGroup(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent, const tString&in  asName )",
            ScriptMethod(&T::CreateWidgetGroup));
  GuiMethod("cWidgetDummy@ CreateWidgetDummy(const cVector3f &in avLocalPos, iWidget @apParent,const tString&in  asName )",
            ScriptMethod(&T::CreateWidgetDummy));
  // The handle returned is not counted, so it does not hold the widget if the set destroys it
  // later.
  GuiMethod("iWidget @GetWidgetFromName(const tString&in  asName)", ScriptMethod(&T::GetWidgetFromName));
  // Goes through the function above so that the root widget and widgets of another set are
  // refused; binding the set's own method would drop that test.
  GuiMethodObj("void DestroyWidget(iWidget @apWidget, bool abDestroyChildren)", ScriptFunction(&DestroyWidget));
  GuiMethod("bool IsValidWidget(iWidget @apWidget)", ScriptMethod(&T::IsValidWidget));
  GuiMethodObj("void ShowContextMenu( cWidgetContextMenu@ apMenu, const cVector3f&in  avPosition )",
               ScriptFunction(&ShowContextMenu));
  // Wrapped for the null test, as SetWindowOnTop is; SetLastWindowZ between them takes a number
  // and is bound directly.
  GuiMethodObj("void RemoveWindow(cWidgetWindow@ apWin)", ScriptFunction(&RemoveWindow));
  GuiMethod("void SetLastWindowZ(float afX)", ScriptMethod(&T::SetLastWindowZ));
  GuiMethodObj("void SetWindowOnTop(cWidgetWindow@ apWin)", ScriptFunction(&SetWindowOnTop));
  GuiMethod("void SetActive(bool abX)", ScriptMethod(&T::SetActive));
  GuiMethod("bool IsActive()", ScriptMethod(&T::IsActive));
  GuiMethod("const tString&  GetName()", ScriptMethod(&T::GetName));
  GuiMethod("void SetDrawMouse(bool abX)", ScriptMethod(&T::SetDrawMouse));
  GuiMethod("bool GetDrawMouse()", ScriptMethod(&T::GetDrawMouse));
  GuiMethod("void SetMouseZ(float afZ)", ScriptMethod(&T::SetMouseZ));
  GuiMethod("float GetMouseZ()", ScriptMethod(&T::GetMouseZ));
  GuiMethod("void SetMouseMovementEnabled(bool abX)", ScriptMethod(&T::SetMouseMovementEnabled));
  GuiMethod("bool GetMouseMovementEnabled()", ScriptMethod(&T::GetMouseMovementEnabled));
  GuiMethod("const cVector2f&  GetMousePos()", ScriptMethod(&T::GetMousePos));
  GuiMethod("void SetRootWidgetClips(bool abX)", ScriptMethod(&T::SetRootWidgetClips));
  GuiMethod("bool GetRootWidgetClips()", ScriptMethod(&T::GetRootWidgetClips));
  GuiMethod("void SetVirtualSize(const cVector2f&in  avSize, float afMinZ, float afMaxZ, const cVector2f&in  avOffset)",
            ScriptMethod(&T::SetVirtualSize));
  GuiMethod("const cVector2f&  GetVirtualSize()", ScriptMethod(&T::GetVirtualSize));
  GuiMethod("const cVector2f&  GetVirtualSizeOffset()", ScriptMethod(&T::GetVirtualSizeOffset));
  // The default has to be written in the text: a member function pointer carries no default
  // arguments, so the script engine knows just what stands here.
  GuiMethod("void SetFocusedWidget(iWidget@ apWidget, bool abCheckForValidity=false)",
            ScriptMethod(&T::SetFocusedWidget));
  GuiMethod("iWidget@ GetFocusedWidget()", ScriptMethod(&T::GetFocusedWidget));
  // Bound to the wrapper because the set's method takes a third argument that scripts do not see.
  GuiMethodObj("void SetAttentionWidget(iWidget @apWidget, bool abClearFocus)", ScriptFunction(&SetAttention));
  GuiMethod("iWidget@ GetAttentionWidget()", ScriptMethod(&T::GetAttentionWidget));
  GuiMethod("void SetIs3D(bool abX)", ScriptMethod(&T::SetIs3D));
  GuiMethod("bool Is3D()", ScriptMethod(&T::Is3D));
  GuiMethod("int GetDrawPriority()", ScriptMethod(&T::GetDrawPriority));
  GuiMethod("void SetDrawPriority(int alPrio)", ScriptMethod(&T::SetDrawPriority));
  // Bound directly, without the null test of the draw calls, so a null handle reaches the set's
  // method.
  GuiMethod("void SetCurrentPointer(cGuiGfxElement @apGfx)", ScriptMethod(&T::SetCurrentPointer));
  GuiMethod("cGuiGfxElement@ GetCurrentPointer()", ScriptMethod(&T::GetCurrentPointer));
  GuiMethod("void Set3DSize(const cVector3f&in  avSize)", ScriptMethod(&T::Set3DSize));
  GuiMethod("const cVector3f& Get3DSize()", ScriptMethod(&T::Get3DSize));
  GuiMethod("void SetCullBackface(bool abX)", ScriptMethod(&T::SetCullBackface));
  GuiMethod("bool GetCullBackface()", ScriptMethod(&T::GetCullBackface));
  // The name a_mtxTransform starts with a, so the guard passes over it and cMatrixf is the one
  // name looked up.
  GuiMethod("void Set3DTransform(const cMatrixf&in  a_mtxTransform)", ScriptMethod(&T::Set3DTransform));
  GuiMethod("const cMatrixf& Get3DTransform()", ScriptMethod(&T::Get3DTransform));
  GuiMethod("bool HasFocus()", ScriptMethod(&T::HasFocus));
  // cGuiSkin is not registered in this function, so it has to be known by now; otherwise SetSkin
  // and GetSkin are both held back and the rest of the set remains usable.
  GuiMethod("void SetSkin(cGuiSkin@ apSkin)", ScriptMethod(&T::SetSkin));
  GuiMethod("cGuiSkin@ GetSkin()", ScriptMethod(&T::GetSkin));
}

}  // namespace vyke
