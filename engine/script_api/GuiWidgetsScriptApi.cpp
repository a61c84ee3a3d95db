// The widget classes of the GUI module: each class's type, casts, the widget block and its own
// declarations, in the order in which later declarations name them.

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/gui/WidgetValueSliders.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/script_api/GuiScriptParts.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/gui/GuiGfxElement.h"

namespace vyke {

namespace {

// The script passes one flag while the engine's call takes two, so this wrapper stands between
// them. The widget comes last in the parameter list, as in the other functions here that are
// registered through GuiMethodObj; a new wrapper has to keep that order.
void DummySetEncloseChildren(bool abX, cWidgetDummy* apDummy) {
  // The width follows the flag; the height too, as every engine caller that encloses the width
  // encloses the height as well.
  apDummy->SetEncloseChildren(abX, abX);
}

// The handles a script moves send their messages, as the single-value slider's SetValue does by
// default.
void RangeSliderSetStart(int alValue, cWidgetRangeSlider* apSlider) { apSlider->SetRangeStart(alValue, true); }
// The true is fixed here, so the script's SetRangeEnd(int) has no way to move the handle silently.
// That differs from the single-value slider, whose SetValue lets a script pass
// abGenCallback=false.
void RangeSliderSetEnd(int alValue, cWidgetRangeSlider* apSlider) { apSlider->SetRangeEnd(alValue, true); }

// The script gives both strings as wide text, but the engine's call takes the icon's file name as
// 8-bit text, so the icon goes through To8Char while the caption stays wide.
cWidgetMenuItem* MenuItemAddMenuItem(const tWString& asText, const tWString& asIcon, cWidgetMenuItem* apItem) {
  return apItem->AddMenuItem(asText, cString::To8Char(asIcon));
}

// The default of AddMenuItem's icon name calls a script function _W(); without it, a call that
// leaves the icon out would not compile.
tWString EmptyWString() { return tWString(); }

// Giving the text form of AddProperty a function name of its own lets the registration take its
// address directly, with no cast to pick it out from the form that takes a gfx element.
void ItemAddTextProperty(const tWString& asText, cWidgetItem* apItem) { apItem->AddProperty(asText); }
// Scripts are offered a const handle, but the engine's AddProperty takes a non-const pointer, so
// the const is cast away here. The const in the script declaration therefore promises nothing
// about what the item does with the element.
void ItemAddGfxProperty(const cGuiGfxElement* apGfx, cWidgetItem* apItem) {
  apItem->AddProperty(const_cast<cGuiGfxElement*>(apGfx));
}

// A position outside its list is named in the log: a getter answers null or zero, a setter does
// nothing.
cWidgetTreeItem* TreeItemGetChild(int alIdx, cWidgetTreeItem* apItem) {
  // The check runs before the engine's GetChild, which is reached only with an index that passed.
  // With 3 children, index 2 goes through, while index 3 is logged as a bad "child" for "GetChild"
  // and the script gets a null handle, which it has to test for.
  return GuiIndexInTable(alIdx, apItem->GetNumChildren(), "GetChild", "child") ? apItem->GetChild(alIdx) : nullptr;
}

// The position is returned by value, so the script receives its own copy and later changes in the
// list do not reach it. The script declaration names a plain cVector3f to match.
cVector3f ListBoxGetItemStartPos(cWidgetMultiPropertyListBox* apList) { return apList->GetItemStartPos(); }

// The count is read from the list at each call, so the accepted range follows the columns the list
// has at that moment. With 2 columns, index 2 is logged and no width changes.
void ListBoxSetColumnWidth(int alIdx, float afWidth, cWidgetMultiPropertyListBox* apList) {
  if (GuiIndexInTable(alIdx, apList->GetColumnNum(), "SetColumnWidth", "column"))
    apList->SetColumnWidth(alIdx, afWidth);
}

// Zero is the answer for a bad index and could also be the width of a real column; a script cannot
// tell the two apart from the result, and only the log shows which it was.
float ListBoxGetColumnWidth(int alIdx, cWidgetMultiPropertyListBox* apList) {
  return GuiIndexInTable(alIdx, apList->GetColumnNum(), "GetColumnWidth", "column") ? apList->GetColumnWidth(alIdx) : 0;
}

// A null item or a column outside the list is named in the log; the engine then answers the
// list's first row or the item's row at its own x.
cVector3f ListBoxGetItemPosOnList(cWidgetItem* apItem, int alColumn, cWidgetMultiPropertyListBox* apList) {
  // Logging does not end the call: a null item is still passed on below, and the answer is the
  // engine's own for that case.
  if (apItem == nullptr) Error(eLogLabel_Gui, "GetItemPosOnList: no item given!\n");
  // The result of the check is dropped on purpose. Unlike in the other wrappers that use it, the
  // check here does not guard the call but only writes the log line, so a column of 5 in a list of
  // 2 is reported and still handed to the engine.
  GuiIndexInTable(alColumn, apList->GetColumnNum(), "GetItemPosOnList", "column");
  return apList->GetItemPosOnList(apItem, alColumn);
}

// This is the index form of the script's GetTab; the caption form is bound straight to the engine
// in RegisterTabs. An index outside the frame gives a null handle here and never reaches the
// engine.
cWidgetTab* TabFrameGetTab(int alIdx, cWidgetTabFrame* apFrame) {
  return GuiIndexInTable(alIdx, apFrame->GetTabNum(), "GetTab", "tab") ? apFrame->GetTab(alIdx) : nullptr;
}

// A bad index leaves the focus where it was, because the engine's setter is skipped after the log
// line.
void TabFrameSetFocusedTabByIndex(int alIdx, cWidgetTabFrame* apFrame) {
  if (GuiIndexInTable(alIdx, apFrame->GetTabNum(), "SetFocusedTabByIndex", "tab")) apFrame->SetFocusedTabByIndex(alIdx);
}

// Items and tree items are registered with RegisterGuiRefType, not with RegisterWidgetClass as the
// widgets are. Both names have to exist before the list box and the tree view are registered,
// since those classes mention them in their declarations.
void RegisterItems() {
  using I = cWidgetItem;
  // GuiMethod is given no class name, so a declaration joins the type that was registered last.
  // The lines from here to the next type registration therefore belong to cWidgetItem, and moving
  // one past that point would put it on another class.
  RegisterGuiRefType("cWidgetItem");
  GuiMethod("void SetIndex(int alIdx)", ScriptMethod(&I::SetIndex));
  GuiMethod("int GetIndex()", ScriptMethod(&I::GetIndex));
  GuiMethod("const tWString& GetText()const", ScriptMethod(&I::GetText));
  // Scripts see two overloads named AddProperty, told apart by the argument type, and each is
  // backed by its own free function above.
  GuiMethodObj("void AddProperty(const tWString&in asText)", ScriptFunction(&ItemAddTextProperty));
  GuiMethodObj("void AddProperty(const cGuiGfxElement@ apGfx)", ScriptFunction(&ItemAddGfxProperty));
  GuiMethod("int GetPropertyNum()", ScriptMethod(&I::GetPropertyNum));
  GuiMethod("bool IsSelectable()", ScriptMethod(&I::IsSelectable));
  GuiMethod("void SetSelectable(bool abX)", ScriptMethod(&I::SetSelectable));
  GuiMethod("bool IsSelected()", ScriptMethod(&I::IsSelected));
  GuiMethod("void SetSelected(bool abX)", ScriptMethod(&I::SetSelected));
  GuiMethod("void SetText(const tWString&in asText)", ScriptMethod(&I::SetText));
  GuiMethod("void SetUserValue(int alValue)", ScriptMethod(&I::SetUserValue));
  GuiMethod("int GetUserValue()", ScriptMethod(&I::GetUserValue));
  using R = cWidgetTreeItem;
  // The type comes before its methods for a second reason here: GetParent, GetRoot, AddChild and
  // GetChild return handles to cWidgetTreeItem itself, so the name has to be known when they are
  // declared.
  RegisterGuiRefType("cWidgetTreeItem");
  GuiMethod("cWidgetTreeItem@ GetParent()", ScriptMethod(&R::GetParent));
  GuiMethod("cWidgetTreeItem@ GetRoot()", ScriptMethod(&R::GetRoot));
  GuiMethod("cWidgetTreeItem@ AddChild(const tWString&in asText)", ScriptMethod(&R::AddChild));
  GuiMethod("bool HasChildren()", ScriptMethod(&R::HasChildren));
  GuiMethod("int GetNumChildren()", ScriptMethod(&R::GetNumChildren));
  // This goes through the checked wrapper and not to the member function, so that a bad index from
  // a script ends in a log line and a null handle.
  GuiMethodObj("cWidgetTreeItem@ GetChild(int alIdx)", ScriptFunction(&TreeItemGetChild));
  GuiMethod("void SetText(const tWString&in asText)", ScriptMethod(&R::SetText));
  GuiMethod("const tWString& GetText()const", ScriptMethod(&R::GetText));
  GuiMethod("bool IsSelectable()", ScriptMethod(&R::IsSelectable));
  GuiMethod("void SetSelectable(bool abX)", ScriptMethod(&R::SetSelectable));
  GuiMethod("bool IsSelected()", ScriptMethod(&R::IsSelected));
  GuiMethod("void SetSelected(bool abX)", ScriptMethod(&R::SetSelected));
  GuiMethod("void SetExpanded(bool abX)", ScriptMethod(&R::SetExpanded));
  GuiMethod("bool IsExpanded()", ScriptMethod(&R::IsExpanded));
  GuiMethod("void SetUserValue(int alValue)", ScriptMethod(&R::SetUserValue));
  GuiMethod("int GetUserValue()", ScriptMethod(&R::GetUserValue));
}

// The column calls that take an index use the wrappers above for the range check; AddColumn is
// bound directly and passes its index on unchecked by this code.
void RegisterMultiPropertyListBox() {
  using T = cWidgetMultiPropertyListBox;
  RegisterWidgetClass<T>("cWidgetMultiPropertyListBox");
  // The default alignment has to be written in the script declaration, because a C++ function
  // pointer does not carry default arguments. The eFontAlign type must already be known to the
  // script side, as the declaration names it.
  GuiMethod("void AddColumn(const tString&in asName, const int alIndex, eFontAlign aAlign=eFontAlign_Left)",
            ScriptMethod(&T::AddColumn));
  // The const on the index is part of the script declaration only. For a parameter passed by value
  // it makes no difference to the call, so the wrapper can take a plain int.
  GuiMethodObj("void SetColumnWidth(const int alIdx, float afWidth)", ScriptFunction(&ListBoxSetColumnWidth));
  GuiMethodObj("float GetColumnWidth(int alIdx)", ScriptFunction(&ListBoxGetColumnWidth));
  GuiMethodObj("cVector3f GetItemStartPos()", ScriptFunction(&ListBoxGetItemStartPos));
  // The declaration takes a cWidgetItem handle, which is why RegisterItems has to have run before
  // this.
  GuiMethodObj("cVector3f GetItemPosOnList(cWidgetItem@ apItem, int alColumn)",
               ScriptFunction(&ListBoxGetItemPosOnList));
}

void RegisterComboBox() {
  using T = cWidgetComboBox;
  RegisterWidgetClass<T>("cWidgetComboBox");
  // A script call of SetSelectedItem(2) arrives as (2, false, true): the list is not asked to
  // move, and the callback is generated. A script that only wants to set up the box has to pass
  // all three arguments to keep it quiet.
  GuiMethod("void SetSelectedItem(int alX,bool abMoveList=false, bool abGenCallback=true)",
            ScriptMethod(&T::SetSelectedItem));
  GuiMethod("int GetSelectedItem()", ScriptMethod(&T::GetSelectedItem));
  GuiMethod("void SetCanEdit(bool abX)", ScriptMethod(&T::SetCanEdit));
  GuiMethod("bool GetCanEdit()", ScriptMethod(&T::GetCanEdit));
  GuiMethod("void SetMaxShownItems(int alX)", ScriptMethod(&T::SetMaxShownItems));
  GuiMethod("int GetMaxShownItems()", ScriptMethod(&T::GetMaxShownItems));
}

// Adds the shared menu methods to whichever type was registered last; it registers no type of its
// own. It is run once for iWidgetMenu and once for each class that passes through
// RegisterMenuClass, so it must directly follow the registration of the class it is meant for.
void RegisterMenuBlock() {
  using M = iWidgetMenu;
  // The menu's AddMenuItem is bound directly and takes the caption alone. The method of the same
  // name on cWidgetMenuItem also takes an icon and needs a wrapper for it.
  GuiMethod("cWidgetMenuItem@ AddMenuItem(const tWString&in asText)", ScriptMethod(&M::AddMenuItem));
  GuiMethod("void AddSeparator()", ScriptMethod(&M::AddSeparator));
  GuiMethod("void ClearMenuItems()", ScriptMethod(&M::ClearMenuItems));
  GuiMethod("void SetParentItem( cWidgetMenuItem@ apParentItem )", ScriptMethod(&M::SetParentItem));
  GuiMethod("cWidgetMenuItem@ GetParentItem()", ScriptMethod(&M::GetParentItem));
  // Handles to iWidgetMenu are returned here and by GetTopMostMenu, so the name must be registered
  // even when this block is being added to one of the derived menu classes.
  GuiMethod("iWidgetMenu@ GetParentMenu()", ScriptMethod(&M::GetParentMenu));
  GuiMethod("void SetPrevAttention(iWidget@ apWidget)", ScriptMethod(&M::SetPrevAttention));
  GuiMethod("void SetHighlightedItem( cWidgetMenuItem@ apItem )", ScriptMethod(&M::SetHighlightedItem));
  GuiMethod("cWidgetMenuItem@ GetHighlightedItem()", ScriptMethod(&M::GetHighlightedItem));
  GuiMethod("void Hide()", ScriptMethod(&M::Hide));
  GuiMethod("void SetMustHide(bool abX)", ScriptMethod(&M::SetMustHide));
  GuiMethod("bool IsSubmenuOpen()", ScriptMethod(&M::IsSubmenuOpen));
  GuiMethod("iWidgetMenu@ GetTopMostMenu()", ScriptMethod(&M::GetTopMostMenu));
  GuiMethod("void SetTextPos(const cVector3f&in avPos)", ScriptMethod(&M::SetTextPos));
  GuiMethod("void SetArrowPos(const cVector3f&in avPos)", ScriptMethod(&M::SetArrowPos));
  GuiMethod("void SetCheckPos(const cVector3f&in avPos)", ScriptMethod(&M::SetCheckPos));
  // The getters say Offset where the setters above say Pos. Both are the engine's names, and
  // scripts have to use them as they stand.
  GuiMethod("const cVector3f& GetTextOffset()", ScriptMethod(&M::GetTextOffset));
  GuiMethod("const cVector3f& GetArrowOffset()", ScriptMethod(&M::GetArrowOffset));
  GuiMethod("const cVector3f& GetCheckOffset()", ScriptMethod(&M::GetCheckOffset));
  GuiMethod("float GetMenuItemWidth()", ScriptMethod(&M::GetMenuItemWidth));
}

// Menu items and menus name each other: an item returns iWidgetMenu handles, and a menu returns
// cWidgetMenuItem handles. This function therefore runs after the bare name iWidgetMenu is
// registered and before that type gets its methods.
void RegisterMenuItem() {
  using T = cWidgetMenuItem;
  // The function is global, and it is registered before AddMenuItem because that declaration names
  // it in its default argument.
  RegisterGlobalFunction("tWString _W()", ScriptFunction(&EmptyWString));
  RegisterWidgetClass<T>("cWidgetMenuItem");
  // When a script leaves the icon out, _W() supplies an empty wide string, the wrapper turns it
  // into an empty 8-bit one, and the engine's two-argument AddMenuItem is called just as it is
  // with an icon.
  GuiMethodObj("cWidgetMenuItem@ AddMenuItem(const tWString&in asText, const tWString&in asIconFilename = _W())",
               ScriptFunction(&MenuItemAddMenuItem));
  GuiMethod("void AddSeparator()", ScriptMethod(&T::AddSeparator));
  GuiMethod("void ClearMenuItems()", ScriptMethod(&T::ClearMenuItems));
  GuiMethod("bool IsParent()", ScriptMethod(&T::IsParent));
  GuiMethod("bool IsChecked()", ScriptMethod(&T::IsChecked));
  GuiMethod("void SetChecked(bool abX)", ScriptMethod(&T::SetChecked));
  GuiMethod("bool IsDefault()", ScriptMethod(&T::IsDefault));
  GuiMethod("void SetDefault(bool abX)", ScriptMethod(&T::SetDefault));
  GuiMethod("iWidgetMenu@ GetParentMenu()", ScriptMethod(&T::GetParentMenu));
  GuiMethod("iWidgetMenu@ GetChildMenu()", ScriptMethod(&T::GetChildMenu));
  GuiMethod("bool IsMenuOpen()", ScriptMethod(&T::IsMenuOpen));
  GuiMethod("bool IsSeparator()", ScriptMethod(&T::IsSeparator));
  GuiMethod("const tWString& GetShortcutText()", ScriptMethod(&T::GetShortcutText));
  GuiMethod("float GetTextLength()", ScriptMethod(&T::GetTextLength));
}

// A frame returns tabs and a tab returns its frame, so neither class can be fully declared first.
// The way out is three steps: the bare name of the tab, the whole frame, then the tab with its
// methods.
void RegisterTabs() {
  // This makes only the name known, so that AddTab and GetTab on the frame can return handles to
  // it. The casts, widget block and methods of the tab follow further down.
  RegisterType("cWidgetTab", 0, eScriptObj_Ref, 0);
  using F = cWidgetTabFrame;
  RegisterWidgetClass<F>("cWidgetTabFrame");
  GuiMethod("cWidgetTab@ AddTab(const tWString&in asTabCaption)", ScriptMethod(&F::AddTab));
  GuiMethod("void ClearTabs()", ScriptMethod(&F::ClearTabs));
  GuiMethod("int GetTabNum()", ScriptMethod(&F::GetTabNum));
  GuiMethodObj("cWidgetTab@ GetTab(int alIdx)", ScriptFunction(&TabFrameGetTab));
  // GetTab is overloaded in the engine, so its address alone would be ambiguous; the cast picks
  // the const form that takes a caption. The index form does not need this, as its wrapper makes
  // the choice by calling with an int.
  GuiMethod("cWidgetTab@ GetTab(const tWString&in asTabCaption)",
            ScriptMethod(static_cast<cWidgetTab* (F::*)(const tWString&) const>(&F::GetTab)));
  GuiMethod("cWidgetTab@ GetFocusedTab()", ScriptMethod(&F::GetFocusedTab));
  GuiMethod("void SetBackgroundZ(float afZ)", ScriptMethod(&F::SetBackgroundZ));
  GuiMethod("float GetBackgroundZ()", ScriptMethod(&F::GetBackgroundZ));
  GuiMethod("void SetForegroundZ(float afZ)", ScriptMethod(&F::SetForegroundZ));
  GuiMethod("float GetForegroundZ()", ScriptMethod(&F::GetForegroundZ));
  GuiMethod("int GetTabOnTopIndex()", ScriptMethod(&F::GetTabOnTopIndex));
  GuiMethod("void SetFocusedTab(cWidgetTab@ apTab)", ScriptMethod(&F::SetFocusedTab));
  GuiMethodObj("void SetFocusedTabByIndex(int alIdx)", ScriptFunction(&TabFrameSetFocusedTabByIndex));
  // From here on the declarations belong to the tab and no longer to the frame. SetFocusedTab
  // exists on both with different meanings of the argument: the frame takes a tab handle, the tab
  // takes a bool.
  RegisterWidgetClass<cWidgetTab>("cWidgetTab");
  GuiMethod("int GetIndex()", ScriptMethod(&cWidgetTab::GetIndex));
  GuiMethod("void SetLabelPosX(float afPosX)", ScriptMethod(&cWidgetTab::SetLabelPosX));
  GuiMethod("void SetIcon(cGuiGfxElement@ apIcon)", ScriptMethod(&cWidgetTab::SetIcon));
  // This return type is what forces the frame to be registered before the tab's methods.
  GuiMethod("cWidgetTabFrame@ GetParentTabFrame()", ScriptMethod(&cWidgetTab::GetParentTabFrame));
  GuiMethod("void SetFocusedTab(bool abX)", ScriptMethod(&cWidgetTab::SetFocusedTab));
  GuiMethod("bool IsFocusedTab()", ScriptMethod(&cWidgetTab::IsFocusedTab));
}

// The methods go straight to the engine's members with no wrapper, as none of them takes an index,
// a default or ownership.
void RegisterWindow() {
  using T = cWidgetWindow;
  RegisterWidgetClass<T>("cWidgetWindow");
  GuiMethod("void SetStatic(bool abX)", ScriptMethod(&T::SetStatic));
  GuiMethod("bool GetStatic()", ScriptMethod(&T::GetStatic));
  GuiMethod("void SetDrawLabel(bool abX)", ScriptMethod(&T::SetDrawLabel));
  GuiMethod("void SetCloseButtonDisablesWindow(bool abX)", ScriptMethod(&T::SetCloseButtonDisablesWindow));
  GuiMethod("bool GetCloseButtonDisablesWindow()", ScriptMethod(&T::GetCloseButtonDisablesWindow));
  GuiMethod("void SetEscapeKeyClosesWindow(bool abX)", ScriptMethod(&T::SetEscapeKeyClosesWindow));
  GuiMethod("bool GetEscapeKeyClosesWindow()", ScriptMethod(&T::GetEscapeKeyClosesWindow));
}

void RegisterFrame() {
  using T = cWidgetFrame;
  RegisterWidgetClass<T>("cWidgetFrame");
  GuiMethod("void SetDrawFrame(bool abX)", ScriptMethod(&T::SetDrawFrame));
  GuiMethod("bool GetDrawFrame()", ScriptMethod(&T::GetDrawFrame));
  GuiMethod("void SetDrawBackground(bool abX)", ScriptMethod(&T::SetDrawBackground));
  GuiMethod("bool GetDrawBackground()", ScriptMethod(&T::GetDrawBackground));
  GuiMethod("void SetBackgroundZ(float afZ)", ScriptMethod(&T::SetBackgroundZ));
  GuiMethod("float GetBackgroundZ()", ScriptMethod(&T::GetBackgroundZ));
  // The capital G in BackGround is the engine's spelling, while SetBackgroundZ and
  // SetDrawBackground on the same class use a small one. Script names are case sensitive, so
  // evening them out would break scripts that use them.
  GuiMethod("void SetBackGroundColor(const cColor&in aColor)", ScriptMethod(&T::SetBackGroundColor));
  GuiMethod("const cColor& GetBackGroundColor()", ScriptMethod(&T::GetBackGroundColor));
  GuiMethod("void ScrollToPosition(const cVector2f&in avPos)", ScriptMethod(&T::ScrollToPosition));
}

// A button told to destroy its image owns it from then on: the script that made it no longer
// holds it, so its own destroy is refused rather than left to free what the button frees later.
void ButtonSetImage(cGuiGfxElement* apImage, bool abDestroyImage, cWidgetButton* apThis) {
  // Both conditions matter. A null image has no record to drop, and with abDestroyImage false the
  // button does not take the image over, so the script that made it must keep its right to destroy
  // it.
  if (apImage && abDestroyImage) ForgetScriptUsers(apImage);
  apThis->SetImage(apImage, abDestroyImage);
}

void RegisterButton() {
  using T = cWidgetButton;
  RegisterWidgetClass<T>("cWidgetButton");
  // The flag defaults to true, so a plain SetImage(gfx) from a script hands the element over to
  // the button. A script that means to reuse or destroy the element itself has to pass false.
  GuiMethodObj("void SetImage(cGuiGfxElement@ apImage, bool abDestroyImage=true)", ScriptFunction(&ButtonSetImage));
  GuiMethod("cGuiGfxElement@ GetImage()", ScriptMethod(&T::GetImage));
  GuiMethod("void SetRepeatActive(bool abX)", ScriptMethod(&T::SetRepeatActive));
  GuiMethod("bool GetRepeatActive()", ScriptMethod(&T::GetRepeatActive));
  GuiMethod("void SetRepeatFreq(float afFreq)", ScriptMethod(&T::SetRepeatFreq));
  GuiMethod("void SetToggleable(bool abX)", ScriptMethod(&T::SetToggleable));
  GuiMethod("bool IsToggleable()", ScriptMethod(&T::IsToggleable));
  // The engine's press sends the message with the usual visibility and enabled checks.
  GuiMethod("void SetPressed(bool abX, bool abGenCallback=true)", ScriptMethod(&T::SetPressed));
  GuiMethod("bool IsPressed()", ScriptMethod(&T::IsPressed));
}

void RegisterLabel() {
  using T = cWidgetLabel;
  RegisterWidgetClass<T>("cWidgetLabel");
  GuiMethod("void SetTextAlign(eFontAlign aType)", ScriptMethod(&T::SetTextAlign));
  GuiMethod("eFontAlign GetTextAlign()", ScriptMethod(&T::GetTextAlign));
  GuiMethod("bool GetWordWrap()", ScriptMethod(&T::GetWordWrap));
  GuiMethod("void SetWordWrap(bool abX)", ScriptMethod(&T::SetWordWrap));
  GuiMethod("void SetMaxTextLength(int alLength)", ScriptMethod(&T::SetMaxTextLength));
  GuiMethod("int GetMaxTextLength()", ScriptMethod(&T::GetMaxTextLength));
  GuiMethod("void SetAutogenerateSize(bool abX)", ScriptMethod(&T::SetAutogenerateSize));
  GuiMethod("bool GetAutogenerateSize()", ScriptMethod(&T::GetAutogenerateSize));
  // The label spells this with a capital G, while cWidgetFrame offers SetDrawBackground. The two
  // are different names to a script.
  GuiMethod("void SetDrawBackGround(bool abX)", ScriptMethod(&T::SetDrawBackGround));
  GuiMethod("bool GetDrawBackGround()", ScriptMethod(&T::GetDrawBackGround));
  GuiMethod("void SetBackGroundColor(const cColor&in aColor)", ScriptMethod(&T::SetBackGroundColor));
  GuiMethod("const cColor& GetBackGroundColor()", ScriptMethod(&T::GetBackGroundColor));
  GuiMethod("void SetScrollWaitTime(float afX)", ScriptMethod(&T::SetScrollWaitTime));
  GuiMethod("float GetScrollWaitTime()", ScriptMethod(&T::GetScrollWaitTime));
  GuiMethod("void SetScrollOffset(float afX)", ScriptMethod(&T::SetScrollOffset));
  GuiMethod("void SetScrollSpeedMul(float afX)", ScriptMethod(&T::SetScrollSpeedMul));
  GuiMethod("float GetScrollSpeedMul()", ScriptMethod(&T::GetScrollSpeedMul));
}

// This slider declares a maximum but no minimum, so it does not share RegisterValueSliderLimits
// with the two value sliders below.
void RegisterSlider() {
  using T = cWidgetSlider;
  RegisterWidgetClass<T>("cWidgetSlider");
  GuiMethod("int GetValue()", ScriptMethod(&T::GetValue));
  // SetValue(10) from a script sends the callback as well; passing false as the second argument
  // asks for the value to be set without it.
  GuiMethod("void SetValue(int alValue, bool abGenCallback=true)", ScriptMethod(&T::SetValue));
  GuiMethod("int GetMaxValue()", ScriptMethod(&T::GetMaxValue));
  GuiMethod("void SetMaxValue(int alMax)", ScriptMethod(&T::SetMaxValue));
  GuiMethod("int GetButtonValueAdd()", ScriptMethod(&T::GetButtonValueAdd));
  GuiMethod("void SetButtonValueAdd(int alAdd)", ScriptMethod(&T::SetButtonValueAdd));
  GuiMethod("int GetBarClickValueAdd()", ScriptMethod(&T::GetBarClickValueAdd));
  GuiMethod("void SetBarClickValueAdd(int alAdd)", ScriptMethod(&T::SetBarClickValueAdd));
  GuiMethod("int GetBarValueSize()", ScriptMethod(&T::GetBarValueSize));
  GuiMethod("void SetBarValueSize(int alSize)", ScriptMethod(&T::SetBarValueSize));
  GuiMethod("float GetButtonSize()", ScriptMethod(&T::GetButtonSize));
}

// Adds the four limit methods to the type registered last. The template argument selects only the
// member functions, not the script type, so it has to be the same class that was just passed to
// RegisterWidgetClass; otherwise methods of one class would be called on objects of another.
template <class T>
void RegisterValueSliderLimits() {
  GuiMethod("void SetMinValue(int alValue)", ScriptMethod(&T::SetMinValue));
  GuiMethod("int GetMinValue()", ScriptMethod(&T::GetMinValue));
  GuiMethod("void SetMaxValue(int alValue)", ScriptMethod(&T::SetMaxValue));
  GuiMethod("int GetMaxValue()", ScriptMethod(&T::GetMaxValue));
}

void RegisterValueSliders() {
  using S = cWidgetSingleValueSlider;
  RegisterWidgetClass<S>("cWidgetSingleValueSlider");
  RegisterValueSliderLimits<S>();
  GuiMethod("void SetValue(int alValue, bool abGenCallback=true)", ScriptMethod(&S::SetValue));
  GuiMethod("int GetValue()", ScriptMethod(&S::GetValue));

  using R = cWidgetRangeSlider;
  RegisterWidgetClass<R>("cWidgetRangeSlider");
  RegisterValueSliderLimits<R>();
  // The engine's setter takes a second flag that scripts are not shown, which is why the start and
  // end setters use wrappers while their getters are bound directly.
  GuiMethodObj("void SetRangeStart(int alValue)", ScriptFunction(&RangeSliderSetStart));
  GuiMethod("int GetRangeStart()", ScriptMethod(&R::GetRangeStart));
  GuiMethodObj("void SetRangeEnd(int alValue)", ScriptFunction(&RangeSliderSetEnd));
  GuiMethod("int GetRangeEnd()", ScriptMethod(&R::GetRangeEnd));
  GuiMethod("bool GetAllowLimitPushing()", ScriptMethod(&R::GetAllowLimitPushing));
  GuiMethod("void SetAllowLimitPushing(bool abX)", ScriptMethod(&R::SetAllowLimitPushing));
}

void RegisterTextBox() {
  using T = cWidgetTextBox;
  RegisterWidgetClass<T>("cWidgetTextBox");
  GuiMethod("void SetCallbackOnLostFocus(bool abX)", ScriptMethod(&T::SetCallbackOnLostFocus));
  GuiMethod("bool GetCallbackOnLostFocus()", ScriptMethod(&T::GetCallbackOnLostFocus));
  GuiMethod("void SetForceCallBackOnEnter(bool abX)", ScriptMethod(&T::SetForceCallBackOnEnter));
  GuiMethod("bool GetForceCallBackOnEnter()", ScriptMethod(&T::GetForceCallBackOnEnter));
  GuiMethod("void SetMaxTextLength(int alLength)", ScriptMethod(&T::SetMaxTextLength));
  GuiMethod("int GetMaxTextLength()", ScriptMethod(&T::GetMaxTextLength));
  // Called with no arguments, this passes a start of 0 and a count of -1 to the engine.
  GuiMethod("void SetSelectedText(int alStart=0, int alCount=-1)", ScriptMethod(&T::SetSelectedText));
  GuiMethod("cVector2f GetBackgroundSize()", ScriptMethod(&T::GetBackgroundSize));
  GuiMethod("void SetMaxTextSizeNeg(float afX)", ScriptMethod(&T::SetMaxTextSizeNeg));
  GuiMethod("void SetCanEdit(bool abX)", ScriptMethod(&T::SetCanEdit));
  GuiMethod("bool GetCanEdit()", ScriptMethod(&T::GetCanEdit));
  GuiMethod("void SetShowButtons(bool abX)", ScriptMethod(&T::SetShowButtons));
  GuiMethod("void SetNumericAdd(float afX)", ScriptMethod(&T::SetNumericAdd));
  GuiMethod("float GetNumericAdd()", ScriptMethod(&T::GetNumericAdd));
  GuiMethod("void SetNumericValue(float afX)", ScriptMethod(&T::SetNumericValue));
  GuiMethod("float GetNumericValue()", ScriptMethod(&T::GetNumericValue));
  // The bool switches the bound and the float gives its value, so SetLowerBound(true) means a
  // bound at 0. GetLowerBound returns just the float; a script cannot read from it whether the
  // bound is switched on.
  GuiMethod("void SetLowerBound(bool abX, float afValue=0)", ScriptMethod(&T::SetLowerBound));
  GuiMethod("float GetLowerBound()", ScriptMethod(&T::GetLowerBound));
  GuiMethod("void SetUpperBound(bool abX, float afValue=0)", ScriptMethod(&T::SetUpperBound));
  GuiMethod("float GetUpperBound()", ScriptMethod(&T::GetUpperBound));
  GuiMethod("void SetDecimals(int alX)", ScriptMethod(&T::SetDecimals));
  GuiMethod("int GetDecimals()", ScriptMethod(&T::GetDecimals));
  GuiMethod("void SetIllegalChars(const tWString&in asIllegalChars)", ScriptMethod(&T::SetIllegalChars));
  GuiMethod("const tWString& GetIllegalChars()", ScriptMethod(&T::GetIllegalChars));
  GuiMethod("void SetLegalCharCodeLimitEnabled(bool abX)", ScriptMethod(&T::SetLegalCharCodeLimitEnabled));
  GuiMethod("bool GetLegalCharCodeLimitEnabled()", ScriptMethod(&T::GetLegalCharCodeLimitEnabled));
}

void RegisterSmallClasses() {
  RegisterWidgetClass<cWidgetCheckBox>("cWidgetCheckBox");
  GuiMethod("void SetChecked(bool abX, bool abGenCallback=true)", ScriptMethod(&cWidgetCheckBox::SetChecked));
  GuiMethod("bool IsChecked()", ScriptMethod(&cWidgetCheckBox::IsChecked));

  // Registering this type ends the check box's declarations; the two image methods below belong to
  // cWidgetImage.
  RegisterWidgetClass<cWidgetImage>("cWidgetImage");
  // Unlike the button's SetImage, this has no ownership flag and does not go through
  // ForgetScriptUsers, so the binding leaves the script's own record of the element as it was.
  GuiMethod("void SetImage(cGuiGfxElement @apGfx)", ScriptMethod(&cWidgetImage::SetImage));
  GuiMethod("cGuiGfxElement@ GetImage()", ScriptMethod(&cWidgetImage::GetImage));
}

// The types whose own declarations come with the items' module.
template <class T>
void RegisterMenuClass(const tString& asName) {
  // The class is registered first because the casts and the menu methods that follow attach to it.
  // iWidgetMenu must be registered by then too, as the cast names it.
  RegisterWidgetClass<T>(asName);
  // The two casts let a script move between the concrete menu and iWidgetMenu, which the menu
  // methods use in their signatures. The downward function is passed before the upward one; both
  // are built from the same pair of types, so a swap is easy to overlook.
  RegisterGuiCast("iWidgetMenu", ScriptFunction(&GuiDownCast<T, iWidgetMenu>),
                  ScriptFunction(&GuiUpCast<T, iWidgetMenu>));
  RegisterMenuBlock();
}

}  // namespace

// Runs the registrations in dependency order: a declaration may name only types that are already
// known. A new class goes after the types its methods mention, and where two classes mention each
// other, one of them is first registered by name alone, as is done for iWidgetMenu and cWidgetTab.
void RegisterGuiWidgetClassesScriptApi() {
  RegisterItems();
  RegisterWindow();
  RegisterFrame();
  RegisterButton();
  RegisterLabel();
  RegisterSlider();
  RegisterTextBox();
  RegisterSmallClasses();
  RegisterMultiPropertyListBox();
  // The plain list box adds nothing of its own, so scripts get just what RegisterWidgetClass
  // declares for it.
  RegisterWidgetClass<cWidgetListBox>("cWidgetListBox");
  RegisterComboBox();
  // Only the name is registered here, so that the menu item's GetParentMenu and GetChildMenu can
  // return it. The class is completed two lines further down, once cWidgetMenuItem exists for its
  // own methods to name.
  RegisterType("iWidgetMenu", 0, eScriptObj_Ref, 0);
  RegisterMenuItem();
  RegisterWidgetClass<iWidgetMenu>("iWidgetMenu");
  RegisterMenuBlock();
  RegisterMenuClass<cWidgetContextMenu>("cWidgetContextMenu");
  // This still attaches to cWidgetContextMenu, the last type registered. It has to stay before the
  // main menu's registration, or it would end up on that class.
  GuiMethod("void SavePrevAttentionWidget()", ScriptMethod(&cWidgetContextMenu::SavePrevAttentionWidget));
  RegisterMenuClass<cWidgetMainMenu>("cWidgetMainMenu");
  RegisterTabs();
  RegisterWidgetClass<cWidgetGroup>("cWidgetGroup");
  RegisterWidgetClass<cWidgetDummy>("cWidgetDummy");
  GuiMethodObj("void SetEncloseChildren(bool abX)", ScriptFunction(&DummySetEncloseChildren));
  RegisterWidgetClass<cWidgetTreeView>("cWidgetTreeView");
  // Returns a handle to the tree item type that RegisterItems declared at the start.
  GuiMethod("cWidgetTreeItem@ AddItem(const tWString&in asText)", ScriptMethod(&cWidgetTreeView::AddItem));
  GuiMethod("void ClearItems()", ScriptMethod(&cWidgetTreeView::ClearItems));
  RegisterWidgetClass<cWidgetCollapsiblePane>("cWidgetCollapsiblePane");
  GuiMethod("bool IsExpanded()", ScriptMethod(&cWidgetCollapsiblePane::IsExpanded));
  GuiMethod("void SetExpanded(bool abX)", ScriptMethod(&cWidgetCollapsiblePane::SetExpanded));
  // The container follows the pane because AddPane returns a cWidgetCollapsiblePane handle.
  RegisterWidgetClass<cWidgetCollapsiblePaneContainer>("cWidgetCollapsiblePaneContainer");
  GuiMethod("cWidgetCollapsiblePane@ AddPane(const tWString&in asLabel)",
            ScriptMethod(&cWidgetCollapsiblePaneContainer::AddPane));
  RegisterValueSliders();
}

}  // namespace vyke
