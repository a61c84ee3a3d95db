/*
 * Makes keyboards, mice, gamepads, actions and the plain data they hand out usable from scripts.
 * RegisterInputScriptApi picks the script to register into, then runs three steps in a fixed
 * order: value types, actions, devices. The method registration calls carry no type name, so they
 * rely on the RegisterType call before them and may not be moved past another one. A declaration
 * with an enum listed for it is registered only if FindScriptEnum knows that enum at that moment,
 * so the enums have to come first for the full set to appear. Small free functions turn
 * constructors, fields and some methods into plain functions that take the object as their last
 * argument.
 */
#include <new>

#include "engine/input/Action.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputTypes.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/SubAction.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

namespace {

// A declaration and its binding; skipped while the enum it names is not registered.
struct cInputDecl {
  // The signature as scripts see it. It is plain text that the C++ compiler does not compare with
  // mFunc, so the two must be kept in step by hand.
  const char* mpDecl;
  cScriptFuncPtr mFunc;
  // Null when the row has no enum to wait for; it is then registered unconditionally.
  const char* mpNeededEnum;
};

// Null counts as present, so a row without an enum passes with no lookup.
bool HasEnum(const char* apName) { return apName == nullptr || FindScriptEnum(apName) != nullptr; }

// N is deduced from the array, so a row can be added to a table without updating a count. The
// owning type must be the last one registered when this runs.
template <size_t N>
void RegisterMethods(const cInputDecl (&avDecls)[N]) {
  for (const cInputDecl& decl : avDecls) {
    // Rows are judged one by one: with only eKey missing, four of the ten keyboard rows are passed
    // over and the other six are still registered. A skipped row leaves no message here.
    if (HasEnum(decl.mpNeededEnum)) RegisterMethod(decl.mpDecl, decl.mFunc);
  }
}

// ---- cKeyPress and cGamepadInputData: plain data ----
void KeyPressConstruct(cKeyPress* apMem) { new (apMem) cKeyPress(); }
// Placement new builds the copy in memory the caller supplies. Nothing is allocated, so apMem must
// have room for a whole cKeyPress, which is why the type is registered with its sizeof.
void KeyPressCopy(const cKeyPress& aOther, cKeyPress* apMem) { new (apMem) cKeyPress(aOther); }
// The script's arguments come first and the target memory last; the gamepad data constructor below
// keeps the same order.
void KeyPressConstruct3(eKey aKey, int alUnicode, int alModifier, cKeyPress* apMem) {
  new (apMem) cKeyPress(aKey, alUnicode, alModifier);
}
void GamepadDataConstruct(cGamepadInputData* apMem) { new (apMem) cGamepadInputData(); }
void GamepadDataCopy(const cGamepadInputData& aOther, cGamepadInputData* apMem) {
  new (apMem) cGamepadInputData(aOther);
}
// The parameters must match the text of the four-argument constructor declaration in
// RegisterInputValueTypes, with apMem added at the end.
void GamepadDataConstruct4(int alPadIndex, eGamepadInputType aType, int alInputId, float afInputValue,
                           cGamepadInputData* apMem) {
  new (apMem) cGamepadInputData(alPadIndex, aType, alInputId, afInputValue);
}
// Used as destructor for both value types. It fits only while they own nothing that needs
// releasing; a member such as a string would need a real destructor call here.
template <class T>
void DestructNothing(T*) {}
// Returns the target by reference, as the opAssign declarations promise, so that a = b = c works
// in scripts.
template <class T>
T& Assign(const T& aOther, T* apThis) {
  return *apThis = aOther;
}
// The three cKeyPress values are data members, so free functions are needed to offer them to
// scripts as getters.
eKey KeyPressKey(const cKeyPress* apThis) { return apThis->mKey; }
int KeyPressUnicode(const cKeyPress* apThis) { return apThis->mlUnicode; }
int KeyPressModifier(const cKeyPress* apThis) { return apThis->mlModifier; }
// Unlike cKeyPress, this type is read through its own getters.
int GamepadPadIndex(const cGamepadInputData* apThis) { return apThis->GetPadIndex(); }
eGamepadInputType GamepadInputType(const cGamepadInputData* apThis) { return apThis->GetInputType(); }
int GamepadInputId(const cGamepadInputData* apThis) { return apThis->GetInputId(); }
float GamepadInputValue(const cGamepadInputData* apThis) { return apThis->GetInputValue(); }

// ---- Handles ----
template <class T>
void NoRef(T*) {}
// The pointer arrives as void*, so it must first be cast back to the exact type T it was
// registered as. Only then can the compiler apply the offset of the base class; a direct cast from
// void* to iScriptableBaseClass would skip that offset.
template <class T>
iScriptableBaseClass* ScriptableBase(void* apObject) {
  return apObject ? static_cast<iScriptableBaseClass*>(static_cast<T*>(apObject)) : nullptr;
}

// This and the four adapters after it return nothing to the script, in line with their void
// declarations, and expect a valid apThis.
void ActionAddKey(eKey aKey, cAction* apThis) { apThis->AddKey(aKey); }
void ActionAddMouseButton(eMouseButton aButton, cAction* apThis) { apThis->AddMouseButton(aButton); }
void ActionAddGamepadButton(int alPadIndex, eGamepadButton aButton, cAction* apThis) {
  apThis->AddGamepadButton(alPadIndex, aButton);
}
void ActionAddGamepadAxis(int alPadIndex, eGamepadAxis aAxis, eGamepadAxisRange aRange, float afMinThreshold,
                          float afMaxThreshold, cAction* apThis) {
  apThis->AddGamepadAxis(alPadIndex, aAxis, aRange, afMinThreshold, afMaxThreshold);
}
void ActionAddGamepadHat(int alPadIndex, eGamepadHat aHat, eGamepadHatState aHatState, cAction* apThis) {
  apThis->AddGamepadHat(alPadIndex, aHat, aHatState);
}

void RegisterInputValueTypes() {
  // Shared by both value types. They are passed by value with their real size, whereas the handle
  // types further down are registered with size 0 and eScriptObj_Ref.
  constexpr uint32_t kPlainInts = eScriptObj_Value | eScriptObj_POD | eScriptObj_AppClass |
                                  eScriptObj_AppClassConstructor | eScriptObj_AppClassAllInts;
  RegisterType("cKeyPress", sizeof(cKeyPress), kPlainInts, eSavedVarType_KeyPress);
  RegisterConstructDefault(ScriptFunction(&KeyPressConstruct));
  RegisterDestruct(ScriptFunction(&DestructNothing<cKeyPress>));
  RegisterConstruct("const cKeyPress &in", ScriptFunction(&KeyPressCopy));
  // The signature mentions eKey, so it is left out while that enum is unknown. The default and
  // copy constructors do not depend on it and stay available.
  if (HasEnum("eKey")) RegisterConstruct("eKey aKey, int alUnicode,int alModifier", ScriptFunction(&KeyPressConstruct3));
  RegisterOperatorObj("cKeyPress&opAssign(const cKeyPress &in)", ScriptFunction(&Assign<cKeyPress>), true);
  // Checked apart from the constructor above because each declaration that names the enum has to
  // be guarded on its own.
  if (HasEnum("eKey")) RegisterMethodObj("eKey GetKey() const", ScriptFunction(&KeyPressKey), true);
  RegisterMethodObj("int GetUnicode() const", ScriptFunction(&KeyPressUnicode), true);
  RegisterMethodObj("int GetModifier() const", ScriptFunction(&KeyPressModifier), true);

  // From here on the registrations belong to cGamepadInputData, so anything meant for cKeyPress
  // has to stay above this line. The last argument gives each value type its own saved variable
  // kind; handle types pass 0.
  RegisterType("cGamepadInputData", sizeof(cGamepadInputData), kPlainInts, eSavedVarType_GamepadInputData);
  RegisterConstructDefault(ScriptFunction(&GamepadDataConstruct));
  RegisterDestruct(ScriptFunction(&DestructNothing<cGamepadInputData>));
  RegisterConstruct("const cGamepadInputData &in", ScriptFunction(&GamepadDataCopy));
  // Without the enum, scripts can still default construct and copy the data and read its index, id
  // and value, but lack this constructor and GetInputType.
  if (HasEnum("eGamepadInputType")) {
    RegisterConstruct("int alPadIndex, eGamepadInputType aType, int alInputId, float afInputValue",
                      ScriptFunction(&GamepadDataConstruct4));
  }
  RegisterOperatorObj("cGamepadInputData&opAssign(const cGamepadInputData &in)",
                      ScriptFunction(&Assign<cGamepadInputData>), true);
  RegisterMethodObj("int GetPadIndex() const", ScriptFunction(&GamepadPadIndex), true);
  if (HasEnum("eGamepadInputType")) {
    RegisterMethodObj("eGamepadInputType GetInputType() const", ScriptFunction(&GamepadInputType), true);
  }
  RegisterMethodObj("int GetInputId() const", ScriptFunction(&GamepadInputId), true);
  RegisterMethodObj("float GetInputValue() const", ScriptFunction(&GamepadInputValue), true);
}

// iSubAction comes before cAction because the AddSubAction and GetSubAction declarations name it.
void RegisterActions() {
  RegisterType("iSubAction", 0, eScriptObj_Ref, 0);
  // The only type here with real reference counting: a script handle to a sub action takes part in
  // its lifetime.
  RegisterRefCountMethods(ScriptMethod(&iSubAction::AddRef), ScriptMethod(&iSubAction::Release));
  RegisterScriptableBaseGetter(&ScriptableBase<iSubAction>);
  RegisterMethod("float GetValue()", ScriptMethod(&iSubAction::GetValue));
  RegisterMethod("tString GetInputName()", ScriptMethod(&iSubAction::GetInputName));
  RegisterMethod("tString GetInputType()", ScriptMethod(&iSubAction::GetInputType));

  RegisterType("cAction", 0, eScriptObj_Ref, 0);
  // Both counting hooks do nothing, so a script handle does not keep an action alive; whoever owns
  // the action decides when it goes.
  RegisterRefCountFunctions(ScriptFunction(&NoRef<cAction>), ScriptFunction(&NoRef<cAction>));
  RegisterScriptableBaseGetter(&ScriptableBase<cAction>);
  if (HasEnum("eKey")) RegisterMethodObj("void AddKey(eKey aKey)", ScriptFunction(&ActionAddKey), true);
  if (HasEnum("eMouseButton")) {
    RegisterMethodObj("void AddMouseButton(eMouseButton aButton)", ScriptFunction(&ActionAddMouseButton), true);
  }
  if (HasEnum("eGamepadButton")) {
    RegisterMethodObj("void AddGamepadButton(int alPadIndex, eGamepadButton aButton)",
                      ScriptFunction(&ActionAddGamepadButton), true);
  }
  // The signature names two enums, so both must be known; one alone is not enough to register it.
  // The hat method below follows the same rule.
  if (HasEnum("eGamepadAxis") && HasEnum("eGamepadAxisRange")) {
    RegisterMethodObj("void AddGamepadAxis(int alPadIndex, eGamepadAxis aAxis, eGamepadAxisRange aRange, float "
                      "afMinThreshold, float afMaxThreshold)",
                      ScriptFunction(&ActionAddGamepadAxis), true);
  }
  if (HasEnum("eGamepadHat") && HasEnum("eGamepadHatState")) {
    RegisterMethodObj("void AddGamepadHat(int alPadIndex, eGamepadHat aHat, eGamepadHatState aHatState)",
                      ScriptFunction(&ActionAddGamepadHat), true);
  }
  RegisterMethod("void AddSubAction(iSubAction @apSubAction)", ScriptMethod(&cAction::AddSubAction));
  RegisterMethod("void ClearSubActions()", ScriptMethod(&cAction::ClearSubActions));
  RegisterMethod("bool IsTriggered()", ScriptMethod(&cAction::IsTriggered));
  RegisterMethod("bool WasTriggered()", ScriptMethod(&cAction::WasTriggered));
  RegisterMethod("bool BecameTriggered()", ScriptMethod(&cAction::BecameTriggered));
  RegisterMethod("bool DoubleTriggered(float afLimit)", ScriptMethod(&cAction::DoubleTriggered));
  RegisterMethod("void ResetToCurrentState()", ScriptMethod(&cAction::ResetToCurrentState));
  // Null (logged) outside the list; otherwise with a reference the script releases.
  RegisterMethod("iSubAction@ GetSubAction(int alIdx)", ScriptMethod(&cAction::GetSubAction));
  RegisterMethod("int GetSubActionNum()", ScriptMethod(&cAction::GetSubActionNum));
  RegisterMethod("const tString& GetName()", ScriptMethod(&cAction::GetName));
  RegisterMethod("int GetId()", ScriptMethod(&cAction::GetId));
}

// Three blocks of the same shape: register the type, give it counting hooks that do nothing, then
// feed its table to RegisterMethods. A block must be finished before the next RegisterType.
void RegisterDevices() {
  RegisterType("iKeyboard", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<iKeyboard>), ScriptFunction(&NoRef<iKeyboard>));
  RegisterScriptableBaseGetter(&ScriptableBase<iKeyboard>);
  // GetKey and GetReleasedKey return cKeyPress by value, so that type must already be registered.
  const cInputDecl kKeyboard[] = {
      {"bool KeyIsDown(eKey aKey)", ScriptMethod(&iKeyboard::KeyIsDown), "eKey"},
      {"cKeyPress GetKey()", ScriptMethod(&iKeyboard::GetKey), nullptr},
      {"bool KeyIsPressed()", ScriptMethod(&iKeyboard::KeyIsPressed), nullptr},
      {"int GetModifier()", ScriptMethod(&iKeyboard::GetModifier), nullptr},
      {"cKeyPress GetReleasedKey()", ScriptMethod(&iKeyboard::GetReleasedKey), nullptr},
      {"bool KeyIsReleased()", ScriptMethod(&iKeyboard::KeyIsReleased), nullptr},
      {"tString KeyToString(eKey)", ScriptMethod(&iKeyboard::KeyToString), "eKey"},
      {"tString KeyToSymbol(eKey)", ScriptMethod(&iKeyboard::KeyToSymbol), "eKey"},
      {"tString ModifierKeyToString(eKeyModifier)", ScriptMethod(&iKeyboard::ModifierKeyToString), "eKeyModifier"},
      {"eKey StringToKey(const tString&in)", ScriptMethod(&iKeyboard::StringToKey), "eKey"},
  };
  RegisterMethods(kKeyboard);

  RegisterType("iMouse", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<iMouse>), ScriptFunction(&NoRef<iMouse>));
  RegisterScriptableBaseGetter(&ScriptableBase<iMouse>);
  // Update is cast to its signature without parameters because the bare member name would not tell
  // the compiler which overload to bind.
  const cInputDecl kMouse[] = {
      {"bool ButtonIsDown(eMouseButton)", ScriptMethod(&iMouse::ButtonIsDown), "eMouseButton"},
      {"void Update()", ScriptMethod(static_cast<void (iMouse::*)()>(&iMouse::Update)), nullptr},
      {"cVector2l GetAbsPosition()", ScriptMethod(&iMouse::GetAbsPosition), nullptr},
      {"cVector2l GetRelPosition()", ScriptMethod(&iMouse::GetRelPosition), nullptr},
      {"void SetRelativeMouseModeActive(bool abX)", ScriptMethod(&iMouse::SetRelativeMouseModeActive), nullptr},
      {"bool GetRelativeMouseModeActive()", ScriptMethod(&iMouse::GetRelativeMouseModeActive), nullptr},
  };
  RegisterMethods(kMouse);

  RegisterType("iGamepad", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<iGamepad>), ScriptFunction(&NoRef<iGamepad>));
  RegisterScriptableBaseGetter(&ScriptableBase<iGamepad>);
  // Several rows return cGamepadInputData by value, which relies on RegisterInputValueTypes having
  // run. Rows with null in the last column need no enum lookup, even where the data they return
  // carries an input type.
  const cInputDecl kGamepad[] = {
      {"tString GetGamepadName()", ScriptMethod(&iGamepad::GetGamepadName), nullptr},
      {"int GetNumButtons()", ScriptMethod(&iGamepad::GetNumButtons), nullptr},
      {"int GetNumAxes()", ScriptMethod(&iGamepad::GetNumAxes), nullptr},
      {"int GetNumHats()", ScriptMethod(&iGamepad::GetNumHats), nullptr},
      {"int GetNumBalls()", ScriptMethod(&iGamepad::GetNumBalls), nullptr},
      {"cGamepadInputData GetInputUpdate()", ScriptMethod(&iGamepad::GetInputUpdate), nullptr},
      {"bool HasInputUpdates()", ScriptMethod(&iGamepad::HasInputUpdates), nullptr},
      {"bool ButtonIsDown(eGamepadButton aButton)", ScriptMethod(&iGamepad::ButtonIsDown), "eGamepadButton"},
      {"cGamepadInputData GetButton()", ScriptMethod(&iGamepad::GetButton), nullptr},
      {"bool ButtonIsPressed()", ScriptMethod(&iGamepad::ButtonIsPressed), nullptr},
      {"cGamepadInputData GetReleasedButton()", ScriptMethod(&iGamepad::GetReleasedButton), nullptr},
      {"bool ButtonIsReleased()", ScriptMethod(&iGamepad::ButtonIsReleased), nullptr},
      {"float GetAxisValue(eGamepadAxis aAxis)", ScriptMethod(&iGamepad::GetAxisValue), "eGamepadAxis"},
      {"float GetAxisDeadZoneRadiusValue()", ScriptMethod(&iGamepad::GetAxisDeadZoneRadiusValue), nullptr},
      {"void SetAxisDeadZoneRadiusValue(float afValue)", ScriptMethod(&iGamepad::SetAxisDeadZoneRadiusValue),
       nullptr},
      {"cGamepadInputData GetUpdatedAxis()", ScriptMethod(&iGamepad::GetUpdatedAxis), nullptr},
      {"bool AxesUpdated()", ScriptMethod(&iGamepad::AxesUpdated), nullptr},
      {"eGamepadHatState GetHatCurrentState(eGamepadHat aHat)", ScriptMethod(&iGamepad::GetHatCurrentState),
       "eGamepadHatState"},
      {"bool HatIsInState(eGamepadHat aHat, eGamepadHatState aState)", ScriptMethod(&iGamepad::HatIsInState),
       "eGamepadHatState"},
      {"cGamepadInputData GetHatState()", ScriptMethod(&iGamepad::GetHatState), nullptr},
      {"bool HatsChanged()", ScriptMethod(&iGamepad::HatsChanged), nullptr},
      {"cVector2l GetBallAbsPos(eGamepadBall aBall)", ScriptMethod(&iGamepad::GetBallAbsPos), "eGamepadBall"},
      {"void SetRumble(float afValue, int alMillisec)", ScriptMethod(&iGamepad::SetRumble), nullptr},
      {"void SetColorLED(const cColor&in aColor)", ScriptMethod(&iGamepad::SetColorLED), nullptr},
      {"cColor GetColorLED()", ScriptMethod(&iGamepad::GetColorLED), nullptr},
  };
  RegisterMethods(kGamepad);
}

}  // namespace

// The steps below take no script argument; they work on the one handed to BeginScriptRegistration,
// so that call has to stay first.
void RegisterInputScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  // Must precede the devices, whose declarations use both value types as return types.
  RegisterInputValueTypes();
  RegisterActions();
  RegisterDevices();
}

}  // namespace vyke
