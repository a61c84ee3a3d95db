// The GUI set of the GUI module: its widget creators and its state.

#include "engine/gui/GuiSet.h"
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

namespace vyke {

namespace {

// The creators take the set last, as scripts call them on it.
cWidgetMenuItem* MenuItemCreator(const cVector3f& avPos, const cVector2f& avSize, const tWString& asText,
                                 iWidget* apParent, const tString& asName, cGuiSet* apSet) {
  return ScriptCreateWidgetMenuItem(apSet, avPos, avSize, asText, apParent, asName);
}
cWidgetContextMenu* ContextMenuCreator(const cVector3f& avPos, const cVector2f& avSize, const tWString& asText,
                                       iWidget* apParent, const tString& asName, cGuiSet* apSet) {
  return ScriptCreateWidgetContextMenu(apSet, avPos, avSize, asText, apParent, asName);
}
cWidgetTabFrame* TabFrameCreator(const cVector3f& avPos, const cVector2f& avSize, const tWString& asText,
                                 iWidget* apParent, bool abHScroll, bool abVScroll, const tString& asName,
                                 cGuiSet* apSet) {
  return ScriptCreateWidgetTabFrame(apSet, avPos, avSize, asText, apParent, abHScroll, abVScroll, asName);
}

}  // namespace

void RegisterGuiSetScriptApi() {
  using T = cGuiSet;
  RegisterType("cGuiSet", 0, eScriptObj_Ref, 0);
  GuiMethod("void DestroyAllWidgets()", ScriptMethod(&T::DestroyAllWidgets));
  GuiMethod("void ResetMouseOver()", ScriptMethod(&T::ResetMouseOver));
  GuiMethod("cWidgetWindow@ CreateWidgetWindow(int alFlags, const cVector3f &in avLocalPos, const cVector2f &in avSize,\tconst tWString &in asText, iWidget @apParent, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetWindow));
  GuiMethod("cWidgetFrame@ CreateWidgetFrame( const cVector3f &in avLocalPos, const cVector2f &in avSize, bool abDrawFrame, iWidget @apParent, bool abHScrollBar, bool abVScrollBar, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetFrame));
  GuiMethod("cWidgetButton@ CreateWidgetButton(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent, bool abToggleable, const tString&in  asName )",
            ScriptMethod(&T::CreateWidgetButton));
  GuiMethod("cWidgetLabel@ CreateWidgetLabel(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent,const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetLabel));
  GuiMethod("cWidgetCheckBox@ CreateWidgetCheckBox(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent, const tString&in  asName  )",
            ScriptMethod(&T::CreateWidgetCheckBox));
  GuiMethod("cWidgetComboBox@ CreateWidgetComboBox(const cVector3f &in avLocalPos, const cVector2f &in avSize, const tWString &in asText, iWidget @apParent, const tString&in  asName )",
            ScriptMethod(&T::CreateWidgetComboBox));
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
  GuiMethod("iWidget @GetWidgetFromName(const tString&in  asName)", ScriptMethod(&T::GetWidgetFromName));
  GuiMethod("void DestroyWidget(iWidget @apWidget, bool abDestroyChildren)", ScriptMethod(&T::DestroyWidget));
  GuiMethod("bool IsValidWidget(iWidget @apWidget)", ScriptMethod(&T::IsValidWidget));
  GuiMethod("void SetActive(bool abX)", ScriptMethod(&T::SetActive));
  GuiMethod("bool IsActive()", ScriptMethod(&T::IsActive));
  GuiMethod("const tString&  GetName()", ScriptMethod(&T::GetName));
  GuiMethod("void SetDrawMouse(bool abX)", ScriptMethod(&T::SetDrawMouse));
  GuiMethod("bool GetDrawMouse()", ScriptMethod(&T::GetDrawMouse));
  GuiMethod("void SetFocusedWidget(iWidget@ apWidget, bool abCheckForValidity=false)",
            ScriptMethod(&T::SetFocusedWidget));
  GuiMethod("iWidget@ GetFocusedWidget()", ScriptMethod(&T::GetFocusedWidget));
}

}  // namespace vyke
