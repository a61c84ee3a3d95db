/*
 * Holds the engine module pointers that script functions work on, implements the cInput functions
 * and runs the registration of the engine module groups. A script call to cInput looks up the
 * input module in gModules at that moment, so replacing the modules takes effect without
 * registering again. Registration order is fixed in RegisterEngineScriptApi: target engine first,
 * then the installed engine functions, then the groups. The modules and the registrar are static
 * state shared by the functions here.
 */
#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/SubAction.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineModuleGroups.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

namespace {

// Starts with null pointers, so an input function called before SetEngineScriptModules does
// nothing or returns null or false.
cEngineScriptModules gModules;
tEngineFunctionsRegistrar gpEngineFunctionsRegistrar = nullptr;

// ---- cInput: each forwards to the input module; without one, null and false ----
cInput* InputModule() { return gModules.mpInput; }

// The new action passes through MadeForScript, the counterpart of GiveBackScriptUser in
// DestroyAction. An action fetched with GetAction isn't marked this way.
cAction* CreateAction(const tString& asName, int alId) {
  return InputModule() ? MadeForScript(InputModule()->CreateAction(asName, alId)) : nullptr;
}
iSubAction* InputToSubAction() { return InputModule() ? InputModule()->InputToSubAction() : nullptr; }
// A script destroys only the actions it made (ScriptMadeObjects.h), never the program's own.
void DestroyAction(cAction* apAction) {
  // The handle test must come before the next line, which calls GetName on the action.
  if (InputModule() == nullptr || !ScriptHandleGiven(apAction, "cInput_DestroyAction")) return;
  // The module destroys the action only if GiveBackScriptUser returns true; otherwise it is left
  // untouched.
  if (GiveBackScriptUser(apAction, "cInput_DestroyAction", "action '" + apAction->GetName() + "'"))
    InputModule()->DestroyAction(apAction);
}
void UpdateInput(float afX) {
  if (InputModule()) InputModule()->Update(afX);
}
// && stops at a null module, so the call behind it is never made without one.
bool CheckForInput() { return InputModule() && InputModule()->CheckForInput(); }
// C++ has a name for each form, ByName and ById, so that &IsTriggeredByName points to exactly one
// function. Scripts see both as IsTriggered and choose by argument type.
bool IsTriggeredByName(const tString& asName) { return InputModule() && InputModule()->IsTriggered(asName); }
bool IsTriggeredById(int alId) { return InputModule() && InputModule()->IsTriggered(alId); }
bool WasTriggeredByName(const tString& asName) { return InputModule() && InputModule()->WasTriggered(asName); }
bool WasTriggeredById(int alId) { return InputModule() && InputModule()->WasTriggered(alId); }
bool BecameTriggeredByName(const tString& asName) { return InputModule() && InputModule()->BecameTriggered(asName); }
bool BecameTriggeredById(int alId) { return InputModule() && InputModule()->BecameTriggered(alId); }
bool DoubleTriggeredByName(const tString& asName, float afLimit) {
  return InputModule() && InputModule()->DoubleTriggered(asName, afLimit);
}
bool DoubleTriggeredById(int alId, float afLimit) { return InputModule() && InputModule()->DoubleTriggered(alId, afLimit); }
// Returns the module's own keyboard, with no ownership passed to the script.
iKeyboard* GetKeyboard() { return InputModule() ? InputModule()->GetKeyboard() : nullptr; }
iMouse* GetMouse() { return InputModule() ? InputModule()->GetMouse() : nullptr; }
cAction* GetActionByName(const tString& asName) { return InputModule() ? InputModule()->GetAction(asName) : nullptr; }
cAction* GetActionById(int alId) { return InputModule() ? InputModule()->GetAction(alId) : nullptr; }
void ResetActionsToCurrentState() {
  if (InputModule()) InputModule()->ResetActionsToCurrentState();
}

}  // namespace

void RegisterInputScriptFunctions() {
  // Stays in force for the registrations that follow, until it is cleared at the end of this
  // function.
  SetGlobalFunctionPrefix("cInput");
  RegisterGlobalFunction("cAction@ CreateAction(const tString&in asName, int alId)", ScriptFunction(&CreateAction));
  RegisterGlobalFunction("iSubAction@ InputToSubAction()", ScriptFunction(&InputToSubAction));
  // The @ marks a handle, which a script may leave null; DestroyAction checks for this.
  RegisterGlobalFunction("void DestroyAction(cAction @apAction)", ScriptFunction(&DestroyAction));
  RegisterGlobalFunction("void Update(float afX)", ScriptFunction(&UpdateInput));
  RegisterGlobalFunction("bool CheckForInput()", ScriptFunction(&CheckForInput));
  // The same script name is registered twice with different parameters. The two declarations must
  // differ in their argument types, or the script engine couldn't tell them apart.
  RegisterGlobalFunction("bool IsTriggered(const tString&in asName)", ScriptFunction(&IsTriggeredByName));
  RegisterGlobalFunction("bool IsTriggered(int alId)", ScriptFunction(&IsTriggeredById));
  RegisterGlobalFunction("bool WasTriggered(const tString&in asName)", ScriptFunction(&WasTriggeredByName));
  RegisterGlobalFunction("bool WasTriggered(int alId)", ScriptFunction(&WasTriggeredById));
  RegisterGlobalFunction("bool BecameTriggered(const tString&in asName)", ScriptFunction(&BecameTriggeredByName));
  RegisterGlobalFunction("bool BecameTriggered(int alId)", ScriptFunction(&BecameTriggeredById));
  RegisterGlobalFunction("bool DoubleTriggered(const tString&in asName, float afLimit)",
                         ScriptFunction(&DoubleTriggeredByName));
  RegisterGlobalFunction("bool DoubleTriggered(int alId, float afLimit)", ScriptFunction(&DoubleTriggeredById));
  RegisterGlobalFunction("iKeyboard@ GetKeyboard()", ScriptFunction(&GetKeyboard));
  RegisterGlobalFunction("iMouse@ GetMouse()", ScriptFunction(&GetMouse));
  RegisterGlobalFunction("cAction@ GetAction(const tString&in asName)", ScriptFunction(&GetActionByName));
  RegisterGlobalFunction("cAction@ GetAction(int alId)", ScriptFunction(&GetActionById));
  RegisterGlobalFunction("void ResetActionsToCurrentState()", ScriptFunction(&ResetActionsToCurrentState));
  // Without this reset the next functions registered would still carry the cInput prefix.
  SetGlobalFunctionPrefix("");
}

// What the scripts made belongs to the modules replaced.
void SetEngineScriptModules(const cEngineScriptModules& aModules) {
  // The struct is copied, so the caller's may be temporary, but the modules it points to must
  // outlive their use by scripts. The script-made records are dropped even if the same modules are
  // set again.
  gModules = aModules;
  ForgetAllScriptUsers();
}
// A reference to the live state: a caller that keeps it sees later changes.
const cEngineScriptModules& GetEngineScriptModules() { return gModules; }
// Must be set before RegisterEngineScriptApi to have an effect. Null removes it.
void SetEngineFunctionsRegistrar(tEngineFunctionsRegistrar apRegistrar) { gpEngineFunctionsRegistrar = apRegistrar; }

void RegisterEngineScriptApi(iLowLevelScript* apLowLevelScript, cEngine* apEngine) {
  BeginScriptRegistration(apLowLevelScript);
  // Without a registrar or an engine this step is skipped silently, and the module groups are
  // still registered.
  if (gpEngineFunctionsRegistrar && apEngine) gpEngineFunctionsRegistrar(apEngine);
  RegisterSceneScriptFunctions();
  RegisterInputScriptFunctions();
  RegisterResourcesScriptFunctions();
  RegisterPhysicsScriptFunctions();
  RegisterGraphicsScriptFunctions();
  RegisterSoundScriptFunctions();
  RegisterGuiAiAndNoiseScriptFunctions();
}

}  // namespace vyke
