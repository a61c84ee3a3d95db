#pragma once

// Shared pieces of the GUI modules of the script API: the declaration guard, the handle
// functions of widgets and the widget classes' registration frame.

#include "engine/script/ScriptFuncPtr.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iScriptableBaseClass;
class iWidget;

// True when every engine type and enum a declaration names (a name of c/i/e/t and a capital, an
// enum value by its enum's part before '_') is registered already. A declaration that fails the
// test is left out and registers itself on a later start-up once its module is in.
bool GuiDeclTypesKnown(const tString& asDecl);
// The declarations the last registration of the GUI module left out that way, in order.
const tStringVec& GuiHeldBackDeclarations();
// RegisterMethod / RegisterProperty behind the guard.
void GuiMethod(const tString& asDecl, const cScriptFuncPtr& aMethod);
void GuiMethodObj(const tString& asDecl, const cScriptFuncPtr& aFunc);
void GuiProperty(const tString& asDecl, int alOffset);
void GuiFactory(const tString& asArgs, const cScriptFuncPtr& aFunc);

// True when alValue is one of 0 to alCount - 1; otherwise a script asked for a position outside
// a table: apCall and apWhat name it in the log, and the caller answers null, zero or nothing.
bool GuiIndexInTable(int alValue, int alCount, const char* apCall, const char* apWhat);

// Handles never own an engine object of the GUI.
void GuiNoRef(void* apObject);
iScriptableBaseClass* GuiIdentity(void* apObject);

// Registers the type (flags 1, size 0) with no-op counting and the identity base getter.
void RegisterGuiRefType(const tString& asName);
// The 63 declarations every widget class answers.
void RegisterWidgetBlock();

template <class T, class B = iWidget>
T* GuiDownCast(B* apWidget) {
  return apWidget ? dynamic_cast<T*>(apWidget) : nullptr;
}
template <class T, class B>
B* GuiUpCast(T* apObject) {
  return apObject;
}

void RegisterGuiCast(const tString& asBase, const cScriptFuncPtr& aToCurrent, const cScriptFuncPtr& aToBase);

// One widget class: type, counting, getter, the cast from and to iWidget, the block.
template <class T>
void RegisterWidgetClass(const tString& asName) {
  RegisterGuiRefType(asName);
  RegisterGuiCast("iWidget", ScriptFunction(&GuiDownCast<T>), ScriptFunction(&GuiUpCast<T, iWidget>));
  RegisterWidgetBlock();
}

// The modules' steps, run by RegisterGuiScriptApi in this order.
void RegisterGuiWidgetClassesScriptApi();
void RegisterGuiGfxScriptApi();
void RegisterGuiGlobalShortcutScriptApi();
void RegisterGuiSetScriptApi();
void RegisterImGuiDataScriptApi();
void RegisterImGuiScriptApi();

}  // namespace vyke
