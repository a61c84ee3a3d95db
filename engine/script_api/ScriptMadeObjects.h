#pragma once

// What the scripts made through the modules' functions (a cResources_Create... or Load..., a
// cGraphics_Create..., a cGui_CreateGfx..., a cScene_CreateWorld or LoadWorld, a
// cPhysics_CreateWorld, a cInput_CreateAction...): one user for each object each such call handed
// a script, held by that script (its module). A script's module destroy gives one of its own users
// back and nothing else, so a second destroy, or a destroy of what a getter handed out, another
// script made or the engine made for itself, is refused with a logged line and the object lives
// on. The engine's and the editor's own destroys do not
// pass through here. Script calls run on the main thread; the table is not locked.

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iResourceBase;

// The running script was handed one more user of the object (null is ignored).
void TakeScriptUser(const void* apObject);
// TakeScriptUser for what a module function makes for a script, passed through.
template <class T>
T* MadeForScript(T* apObject) {
  TakeScriptUser(apObject);
  return apObject;
}
// An object of no name for a refused destroy's line: what it is and its address.
tString DescribedObject(const char* apWhat, const void* apObject);
// A module function's handle argument: true when it is an object; for null, logs one line naming
// the call and returns false, so the call does nothing and gives null or false.
bool ScriptHandleGiven(const void* apObject, const char* apCall);
// Gives back one user the running script holds of the object and returns true; when it holds
// none, logs one line naming the call and the object (asObject: what it is and its name) and
// returns false.
bool GiveBackScriptUser(const void* apObject, const char* apCall, const tString& asObject);
// Whether the running script holds a user of the object (for the checks before a destroy).
bool RunningScriptHolds(const void* apObject);
// The users all scripts hold of the object.
uint32_t ScriptUserCount(const void* apObject);
// The scripts no longer hold the object: it was handed to an owner that destroys it.
void ForgetScriptUsers(const void* apObject);
// A holder that keeps the resource a script handed it and never gives a user back (a queued GUI
// draw's font, an effect's textures): the first hand-over takes one user for all such holders,
// which stays until the modules go, so the script's own destroy leaves the resource to them.
void KeepUserForHolders(iResourceBase* apResource);
// Every user forgotten: the modules the objects belonged to are replaced or gone.
void ForgetAllScriptUsers();

}  // namespace vyke
