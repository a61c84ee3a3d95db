/*
 * Registers three reference types with scripts, under two ownership schemes. Sets and maps are
 * created by scripts through factories and live by their reference count, while a cScriptVar is
 * only referred to and its handles count nothing. Each RegisterType call opens a block, and the
 * calls after it belong to that type, so a line moved past the next RegisterType would attach to
 * the wrong one.
 */
#include "engine/script/ScriptRegistration.h"
#include "engine/script/ScriptStringContainers.h"
#include "engine/script/ScriptVar.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

namespace {

// Script handles never keep a global variable alive: the script module owns them.
void NoRefCount(void*) {}
// Casts to the exact class before converting to the base, as the void pointer alone cannot tell
// where the base part lies.
iScriptableBaseClass* VarBase(void* apObject) { return static_cast<cScriptVar*>(apObject); }
iScriptableBaseClass* SetBase(void* apObject) { return static_cast<cScriptStringSet*>(apObject); }
iScriptableBaseClass* MapBase(void* apObject) { return static_cast<cScriptStringIntMap*>(apObject); }
// No pointer is kept on this side, so the object's life rests on the AddRef and Release that
// scripts drive.
cScriptStringSet* NewSet() { return new cScriptStringSet(); }
cScriptStringIntMap* NewMap() { return new cScriptStringIntMap(); }

}  // namespace

// The methods that fill script arrays are added by the back end, which knows its array type.
void RegisterContainersScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);

  // No factory is registered here, so this registration gives scripts handles to a variable but no
  // way to create one.
  RegisterType("cScriptVar", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRefCount), ScriptFunction(&NoRefCount));
  RegisterScriptableBaseGetter(&VarBase);

  RegisterType("cScriptStringSet", 0, eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewSet));
  // The objects' own counting methods serve directly, unlike the empty pair given to cScriptVar: a
  // script that made a set must also be able to end it.
  RegisterRefCountMethods(ScriptMethod(&cScriptStringSet::AddRef), ScriptMethod(&cScriptStringSet::Release));
  RegisterScriptableBaseGetter(&SetBase);
  RegisterOperator("cScriptStringSet&opAssign(const cScriptStringSet &in)", ScriptMethod(&cScriptStringSet::Assign));
  RegisterMethod("void Add(const tString &in asStr)", ScriptMethod(&cScriptStringSet::Add));
  RegisterMethod("void Erase(const tString &in asStr)", ScriptMethod(&cScriptStringSet::Erase));
  RegisterMethod("bool Exists(const tString &in asStr)", ScriptMethod(&cScriptStringSet::Exists));
  RegisterMethod("int Count(const tString &in asStr)", ScriptMethod(&cScriptStringSet::Count));
  RegisterMethod("void Clear()", ScriptMethod(&cScriptStringSet::Clear));
  RegisterMethod("int Size()", ScriptMethod(&cScriptStringSet::Size));

  RegisterType("cScriptStringIntMap", 0, eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewMap));
  RegisterRefCountMethods(ScriptMethod(&cScriptStringIntMap::AddRef), ScriptMethod(&cScriptStringIntMap::Release));
  RegisterScriptableBaseGetter(&MapBase);
  // Assign stands in for operator= and copies into an existing map, as the script's opAssign does.
  RegisterOperator("cScriptStringIntMap&opAssign(const cScriptStringIntMap &in)",
                   ScriptMethod(&cScriptStringIntMap::Assign));
  RegisterMethod("void Set(const tString &in asStr, int alVal)", ScriptMethod(&cScriptStringIntMap::Set));
  RegisterMethod("int Get(const tString &in asStr)", ScriptMethod(&cScriptStringIntMap::Get));
  RegisterMethod("void Erase(const tString &in asStr)", ScriptMethod(&cScriptStringIntMap::Erase));
  RegisterMethod("bool Exists(const tString &in asStr)", ScriptMethod(&cScriptStringIntMap::Exists));
  RegisterMethod("void Clear()", ScriptMethod(&cScriptStringIntMap::Clear));
  RegisterMethod("int Size()", ScriptMethod(&cScriptStringIntMap::Size));
}

}  // namespace vyke
