// The GUI module of the script API: its entry, the message data, the widget base and the block
// of declarations every widget class repeats.

#include <cctype>

#include "engine/gui/GuiMessageData.h"
#include "engine/gui/Widget.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/GuiScriptParts.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/resources/FontData.h"

namespace vyke {

namespace {

// Registers the GUI's types and members with the script engine, sending member and factory
// declarations through a guard. GuiDeclTypesKnown cuts a declaration into identifiers and
// NameKnown looks each engine name up among the registered classes, enums and global properties. A
// declaration that fails goes to the list in HeldBack instead of the engine. Members carry no type
// name and land on the type registered last, so a type's registration has to come directly before
// its members. RegisterGuiScriptApi empties the list and then runs the steps so that types exist
// before the declarations that name them.
bool GlobalPropertyKnown(const tString& asName) {
  for (const cScriptGlobalRecord& property : ScriptGlobalPropertyList()) {
    // The name is what follows the last blank or tab: in "const cColor cColor_White" that blank is
    // at 12, so the comparison starts at 13. A declaration without either is compared whole.
    const size_t lStart = property.msDecl.find_last_of(" \t");
    if (property.msDecl.compare(lStart == tString::npos ? 0 : lStart + 1, tString::npos, asName) == 0) return true;
  }
  return false;
}

bool NameKnown(const tString& asName) {
  if (FindScriptClassInfo(asName) != nullptr || FindScriptEnum(asName) != nullptr) return true;
  // An enum value is known through its enum: eGuiMessage_ButtonPressed is cut at the first
  // underscore and eGuiMessage is looked up. The value itself is not asked for. For cColor_White
  // the part cColor is no enum, so the search goes on to the global properties.
  const size_t lUnderscore = asName.find('_');
  if (lUnderscore != tString::npos && FindScriptEnum(asName.substr(0, lUnderscore)) != nullptr) return true;
  // A constant such as cColor_White, used as a default argument.
  return GlobalPropertyKnown(asName);
}

// One list shared by Admit, GuiHeldBackDeclarations and RegisterGuiScriptApi. As a function's
// static it is built on first use, so it does not depend on the order in which globals are
// initialised.
tStringVec& HeldBack() {
  static tStringVec gvHeldBack;
  return gvHeldBack;
}

// Leaves the declaration out when it names a type not registered yet, noting it and logging it
// as the failed registration it is. It is never handed to the script engine, whose configuration
// a refused declaration would leave invalid for every script.
bool Admit(const tString& asDecl) {
  if (GuiDeclTypesKnown(asDecl)) return true;
  // The text is stored without its type. A line of the widget block refused for two classes is
  // therefore listed twice with the same words, and the log line is what tells them apart.
  HeldBack().push_back(asDecl);
  Error(eLogLabel_Script, "Could not register '%s' in type '%s': it names a type that is not registered\n",
        asDecl.c_str(), GetCurrentScriptTypeName().c_str());
  return false;
}

// The member's byte offset inside an object of the class, read from a live object (the class has
// a virtual table, so the standard macro is not defined for it).
template <class C, class M>
int MemberOffset(M C::*apMember) {
  // Built on the first call for each pair of class and member type, so two members of the same
  // type share one object. The class needs a default constructor for this.
  static const C kObject;
  return static_cast<int>(reinterpret_cast<const char*>(&(kObject.*apMember)) -
                          reinterpret_cast<const char*>(&kObject));
}

// Message data is counted by its own AddRef and Release, unlike the types of RegisterGuiRefType,
// whose counting does nothing.
void RegisterMessageData() {
  RegisterType("cGuiMessageData", 0, eScriptObj_Ref, 0);
  GuiProperty("cVector2f mvPos", MemberOffset(&cGuiMessageData::mvPos));
  GuiProperty("cVector2f\tmvRel", MemberOffset(&cGuiMessageData::mvRel));
  GuiProperty("int mlVal", MemberOffset(&cGuiMessageData::mlVal));
  // cKeyPress has to be registered by now. If it is not, this property alone is held back and the
  // remaining ones still go in.
  GuiProperty("cKeyPress mKeyPress", MemberOffset(&cGuiMessageData::mKeyPress));
  GuiProperty("float\tmfVal", MemberOffset(&cGuiMessageData::mfVal));
  GuiProperty("eGuiMessage mMessage", MemberOffset(&cGuiMessageData::mMessage));
  RegisterRefCountMethods(ScriptMethod(&cGuiMessageData::AddRef), ScriptMethod(&cGuiMessageData::Release));
  RegisterScriptableBaseGetter(&GuiIdentity);
}

// A widget draws with its default font and holds no user of it; a script may destroy the font it
// made while a widget still draws it, so the font a script gives a widget gets a user that stays.
void SetDefaultFontTypeKeepingIt(iFontData* apFont, iWidget* apThis) {
  // The comparison has to run before the new font is set, or the two would always be equal.
  // Starting from another font, setting A, A, B, A gives A two users and B one: repeating the
  // current font adds none, coming back to it adds another.
  if (apFont && apFont != apThis->GetDefaultFontType()) apFont->IncUserCount();
  apThis->SetDefaultFontType(apFont);
}

}  // namespace

// For "void SetDefaultFontType(iFontData@ apFont)" four identifiers are read and one, iFontData,
// has the shape of an engine name, so the answer rests on it. Text without such names, an empty
// one included, passes.
bool GuiDeclTypesKnown(const tString& asDecl) {
  for (size_t i = 0; i < asDecl.size();) {
    // The cast keeps characters above 127 from reaching isalpha as negative values, which is
    // undefined. A digit cannot start a name, but the inner loop takes digits, so cVector3f is
    // read as one.
    if (!(std::isalpha(static_cast<unsigned char>(asDecl[i])) || asDecl[i] == '_')) {
      ++i;
      continue;
    }
    size_t lEnd = i;
    while (lEnd < asDecl.size() && (std::isalnum(static_cast<unsigned char>(asDecl[lEnd])) || asDecl[lEnd] == '_')) ++lEnd;
    const tString sName = asDecl.substr(i, lEnd - i);
    // The capital in second place keeps out words such as const, int and true. A parameter such as
    // aeType is judged from its first letter, a, and is not looked up.
    const bool bEngineName = sName.size() > 1 && (sName[0] == 'c' || sName[0] == 'i' || sName[0] == 'e' || sName[0] == 't') &&
                             std::isupper(static_cast<unsigned char>(sName[1]));
    if (bEngineName && !NameKnown(sName)) return false;
    // lEnd is at least one past i here, since the character at i passed the test above, so the
    // loop moves on each time round.
    i = lEnd;
  }
  return true;
}

// The reference is to the live list, which the next RegisterGuiScriptApi empties; copy it to keep
// the entries longer.
const tStringVec& GuiHeldBackDeclarations() { return HeldBack(); }

void GuiMethod(const tString& asDecl, const cScriptFuncPtr& aMethod) {
  if (Admit(asDecl)) RegisterMethod(asDecl, aMethod);
}
// For free functions that stand in for a method and take the object as their last parameter, as
// SetDefaultFontTypeKeepingIt does.
void GuiMethodObj(const tString& asDecl, const cScriptFuncPtr& aFunc) {
  if (Admit(asDecl)) RegisterMethodObj(asDecl, aFunc, true);
}
// Just the argument list is checked and, on failure, logged and listed; the type being made is the
// current one.
void GuiFactory(const tString& asArgs, const cScriptFuncPtr& aFunc) {
  if (Admit(asArgs)) RegisterFactory(asArgs, aFunc);
}
void GuiProperty(const tString& asDecl, int alOffset) {
  if (Admit(asDecl)) RegisterProperty(asDecl, alOffset);
}

// With a count of 3, the values 0, 1 and 2 pass, while -1 and 3 are logged and refused.
bool GuiIndexInTable(int alValue, int alCount, const char* apCall, const char* apWhat) {
  if (alValue >= 0 && alValue < alCount) return true;
  // An empty table gets its own message, as the range would otherwise read "0 to -1".
  if (alCount > 0)
    Error(eLogLabel_Gui, "%s: %s %d is not one of 0 to %d!\n", apCall, apWhat, alValue, alCount - 1);
  else
    Error(eLogLabel_Gui, "%s: %s %d asked where there is none!\n", apCall, apWhat, alValue);
  return false;
}

void GuiNoRef(void*) {}
// A cast from void* does not adjust the address, so the iScriptableBaseClass part has to lie at
// the very start of the object.
iScriptableBaseClass* GuiIdentity(void* apObject) { return static_cast<iScriptableBaseClass*>(apObject); }

void RegisterGuiRefType(const tString& asName) {
  RegisterType(asName, 0, eScriptObj_Ref, 0);
  // Because counting does nothing, a script's handle does not keep the object alive and may
  // outlast it.
  RegisterRefCountFunctions(ScriptFunction(&GuiNoRef), ScriptFunction(&GuiNoRef));
  RegisterScriptableBaseGetter(&GuiIdentity);
}

// Belongs after the type's own registration, since the cast is made for the current type. With
// GuiDownCast as aToCurrent, a widget of another class becomes null.
void RegisterGuiCast(const tString& asBase, const cScriptFuncPtr& aToCurrent, const cScriptFuncPtr& aToBase) {
  RegisterCast(asBase, aToCurrent, aToBase);
}

// Runs once for iWidget and again for each class that goes through RegisterWidgetClass, so a line
// added here reaches all of them.
void RegisterWidgetBlock() {
  using W = iWidget;
  GuiMethod("void Update(float afTimeStep)", ScriptMethod(&W::Update));
  GuiMethod("bool ProcessMessage(eGuiMessage aMessage, const cGuiMessageData&in aData, bool abSkipVisCheck=false, bool abSkipEnabledCheck=false)",
            ScriptMethod(&W::ProcessMessage));
  GuiMethod("eWidgetType GetType()", ScriptMethod(&W::GetType));
  GuiMethod("void Init()", ScriptMethod(&W::Init));
  // The guard reads default arguments too: this line needs cGuiGlobalShortcut, eKey, eGuiMessage
  // and cGuiMessageData, and is held back as a whole if one of them is unknown.
  GuiMethod("cGuiGlobalShortcut@ AddShortcut(int alKeyModifiers, eKey aKey, eGuiMessage aMsg=eGuiMessage_ButtonPressed, const cGuiMessageData&in aData=cGuiMessageData(), bool abBypassVisibility=true, bool abBypassEnabled=true)",
            ScriptMethod(&W::AddShortcut));
  GuiMethod("void SetToolTip(const tWString&in asToolTip)", ScriptMethod(&W::SetToolTip));
  GuiMethod("const tWString& GetToolTip()", ScriptMethod(&W::GetToolTip));
  GuiMethod("void SetToolTipEnabled(bool abX)", ScriptMethod(&W::SetToolTipEnabled));
  GuiMethod("iWidget@ GetToolTipWidget()", ScriptMethod(&W::GetToolTipWidget));
  GuiMethod("bool PointIsInside(const cVector2f&in avPoint, bool abOnlyClipped)", ScriptMethod(&W::PointIsInside));
  GuiMethod("void AttachChild(iWidget@ apChild)", ScriptMethod(&W::AttachChild));
  GuiMethod("void RemoveChild(iWidget@ apChild)", ScriptMethod(&W::RemoveChild));
  GuiMethod("cGuiSet@ GetSet()", ScriptMethod(&W::GetSet));
  GuiMethod("iWidget@ GetParent()", ScriptMethod(&W::GetParent));
  GuiMethod("void SetEnabled(bool abX)", ScriptMethod(&W::SetEnabled));
  GuiMethod("bool IsEnabled()", ScriptMethod(&W::IsEnabled));
  GuiMethod("void SetVisible(bool abX)", ScriptMethod(&W::SetVisible));
  GuiMethod("bool IsVisible()", ScriptMethod(&W::IsVisible));
  GuiMethod("bool HasFocus()", ScriptMethod(&W::HasFocus));
  GuiMethod("bool IsRightUnderMouse()", ScriptMethod(&W::IsRightUnderMouse));
  GuiMethod("void SetName(const tString&in asName)", ScriptMethod(&W::SetName));
  GuiMethod("const tString& GetName()const", ScriptMethod(&W::GetName));
  GuiMethod("void SetText(const tWString&in asText)", ScriptMethod(&W::SetText));
  GuiMethod("const tWString& GetText()const", ScriptMethod(&W::GetText));
  GuiMethod("iFontData@ GetDefaultFontType()const", ScriptMethod(&W::GetDefaultFontType));
  // Goes through the wrapper rather than the method of iWidget, so that the font gets its user.
  GuiMethodObj("void SetDefaultFontType(iFontData@ apFont)", ScriptFunction(&SetDefaultFontTypeKeepingIt));
  GuiMethod("const cColor& GetDefaultFontColor()const", ScriptMethod(&W::GetDefaultFontColor));
  GuiMethod("void SetDefaultFontColor(const cColor&in aColor)", ScriptMethod(&W::SetDefaultFontColor));
  GuiMethod("const cVector2f& GetDefaultFontSize()const", ScriptMethod(&W::GetDefaultFontSize));
  GuiMethod("void SetDefaultFontSize(const cVector2f&in avSize)", ScriptMethod(&W::SetDefaultFontSize));
  GuiMethod("void SetClipActive(bool abX)", ScriptMethod(&W::SetClipActive));
  GuiMethod("bool GetClipActive()const", ScriptMethod(&W::GetClipActive));
  GuiMethod("void SetPosition(const cVector3f&in avPos)", ScriptMethod(&W::SetPosition));
  GuiMethod("void SetGlobalPosition(const cVector3f&in avPos)", ScriptMethod(&W::SetGlobalPosition));
  GuiMethod("const cVector3f& GetLocalPosition()const", ScriptMethod(&W::GetLocalPosition));
  GuiMethod("const cVector3f& GetGlobalPosition()", ScriptMethod(&W::GetGlobalPosition));
  GuiMethod("void SetChildrenOffset(const cVector3f&in)", ScriptMethod(&W::SetChildrenOffset));
  GuiMethod("const cVector3f& GetChildrenOffset()const", ScriptMethod(&W::GetChildrenOffset));
  GuiMethod("void SetAffectedByScroll(bool abX)", ScriptMethod(&W::SetAffectedByScroll));
  GuiMethod("void SetScrollAmount(const cVector3f&in avX)", ScriptMethod(&W::SetScrollAmount));
  GuiMethod("const cVector3f& GetScrollAmount()const", ScriptMethod(&W::GetScrollAmount));
  GuiMethod("void CenterGlobalPositionInSet()", ScriptMethod(&W::CenterGlobalPositionInSet));
  GuiMethod("void SetSize(const cVector2f&in avSize)", ScriptMethod(&W::SetSize));
  GuiMethod("const cVector2f& GetSize()const", ScriptMethod(&W::GetSize));
  GuiMethod("void SetColorMul(const cColor&in aColor)", ScriptMethod(&W::SetColorMul));
  GuiMethod("const cColor& GetColorMul()const", ScriptMethod(&W::GetColorMul));
  GuiMethod("bool ClipsGraphics()", ScriptMethod(&W::ClipsGraphics));
  GuiMethod("bool GetMouseIsOver()const", ScriptMethod(&W::GetMouseIsOver));
  GuiMethod("bool IsConnectedTo(iWidget@ apWidget, bool abIsStartWidget=true)", ScriptMethod(&W::IsConnectedTo));
  GuiMethod("bool IsConnectedToChildren()", ScriptMethod(&W::IsConnectedToChildren));
  GuiMethod("void SetConnectedToChildren(bool abX)", ScriptMethod(&W::SetConnectedToChildren));
  GuiMethod("cGuiGfxElement@ GetPointerGfx()", ScriptMethod(&W::GetPointerGfx));
  GuiMethod("void SetGlobalKeyPressListener(bool abX)", ScriptMethod(&W::SetGlobalKeyPressListener));
  GuiMethod("bool IsGlobalKeyPressListener()const", ScriptMethod(&W::IsGlobalKeyPressListener));
  GuiMethod("void SetUserValue(int alX)", ScriptMethod(&W::SetUserValue));
  GuiMethod("int GetUserValue()const", ScriptMethod(&W::GetUserValue));
  GuiMethod("void SetCallbacksDisabled(bool abX)", ScriptMethod(&W::SetCallbacksDisabled));
  GuiMethod("bool GetCallbacksDisabled()const", ScriptMethod(&W::GetCallbacksDisabled));
  // iWidget's block runs early in the module, so eUIArrow has to be known by then or this line is
  // held back for iWidget.
  GuiMethod("void SetFocusNavigation(eUIArrow aDir, iWidget@ apWidget)", ScriptMethod(&W::SetFocusNavigation));
  GuiMethod("iWidget@ GetFocusNavigation(eUIArrow aDir)", ScriptMethod(&W::GetFocusNavigation));
  GuiMethod("bool HasFocusNavigation()", ScriptMethod(&W::HasFocusNavigation));
  GuiMethod("void SetGlobalUIInputListener(bool abX)", ScriptMethod(&W::SetGlobalUIInputListener));
  GuiMethod("bool IsGlobalUIInputListener()", ScriptMethod(&W::IsGlobalUIInputListener));
}

void RegisterGuiScriptApi(iLowLevelScript* apLowLevelScript) {
  // Comes first because the registration calls below take no script engine as an argument.
  BeginScriptRegistration(apLowLevelScript);
  // Emptied so that the list describes this run and does not pile up over repeated ones.
  HeldBack().clear();
  // Before the widget block, whose ProcessMessage and AddShortcut name cGuiMessageData.
  RegisterMessageData();

  // These three are registered bare, ahead of their members, because the widget block names them
  // in GetSet, AddShortcut and GetPointerGfx. Without them those lines would be held back.
  RegisterType("cGuiSet", 0, eScriptObj_Ref, 0);
  RegisterType("cGuiGlobalShortcut", 0, eScriptObj_Ref, 0);
  RegisterType("cGuiGfxElement", 0, eScriptObj_Ref, 0);
  // iWidget has to exist before its own block, which names it in AttachChild, GetParent and
  // others.
  RegisterGuiRefType("iWidget");
  RegisterWidgetBlock();

  // Ahead of the set, whose creators return handles to the widget classes and would otherwise be
  // held back.
  RegisterGuiWidgetClassesScriptApi();

  RegisterGuiGfxScriptApi();
  RegisterGuiGlobalShortcutScriptApi();
  RegisterGuiSetScriptApi();
  RegisterImGuiDataScriptApi();
  RegisterImGuiScriptApi();
}

}  // namespace vyke
