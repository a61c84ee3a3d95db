/*
 * Answers the whole script back end interface with constants: the bool registrations say false,
 * the int ones say -1, and calls without a result have empty bodies. The class adds no fields of
 * its own, so calls may come in any order and no call changes what a later one returns.
 */
#pragma once

// cNullLowLevelScript: a script back end without a scripting engine, for tests that only need
// one to exist. Every registration is refused and nothing is recorded.

#include "engine/script/LowLevelScript.h"

namespace vyke::test {

// No override names or reads its parameters, so a null engine pointer is as good as a real one
// here.
class cNullLowLevelScript : public iLowLevelScript {
 public:
  void RegisterScriptApi(cEngine*) override {}
  void BeginScriptConfigGroup(const tString&) override {}
  void EndScriptConfigGroup() override {}
  void GarbageCollectFull() override {}
  // The five counters are left as they were, so a caller that prints or compares them must set
  // them beforehand.
  void GetGarbageCollectStatistics(uint32_t*, uint32_t*, uint32_t*, uint32_t*, uint32_t*) override {}
  bool RegisterGlobalFunction(const tString&, const cScriptFuncPtr&) override { return false; }
  bool RegisterGlobalProperty(const tString&, void*) override { return false; }
  bool RegisterInterface(const tString&) override { return false; }
  bool RegisterInterfaceMethod(const tString&, const tString&) override { return false; }
  bool RegisterEnum(const tString&) override { return false; }
  bool RegisterEnumValue(const tString&, const tString&, int) override { return false; }
  bool RegisterUserType(const tString&) override { return false; }
  bool RegisterClassFactoryDefault(const tString&, const cScriptFuncPtr&) override { return false; }
  bool RegisterClassFactory(const tString&, const tString&, const cScriptFuncPtr&) override { return false; }
  bool RegisterClassRefCountFunctions(const tString&, const cScriptFuncPtr&, const cScriptFuncPtr&) override {
    return false;
  }
  bool RegisterClassRefCountFunctionsGlobal(const tString&, const cScriptFuncPtr&, const cScriptFuncPtr&) override {
    return false;
  }
  // With no return value, a refused cast can't be noticed by the caller, unlike the bool
  // registrations around it.
  void RegisterClassCast(const tString&, const tString&, const cScriptFuncPtr&, const cScriptFuncPtr&) override {}
  bool RegisterClassToBaseClassFunc(const tString&, tScriptBaseObjectGetter) override { return false; }
  bool RegisterClassMethodObjLast(const tString&, const tString&, const cScriptFuncPtr&) override { return false; }
  bool RegisterClassMethod(const tString&, const tString&, const cScriptFuncPtr&) override { return false; }
  bool RegisterClassProperty(const tString&, const tString&, int) override { return false; }
  // Refusal is -1 in the int calls; compare with below zero, since -1 tested as a bool counts as
  // true.
  int CallSetUseCharacterLiterals() override { return -1; }
  int CallRegisterObjectType(const tString&, int, uint32_t) override { return -1; }
  // Zero for every type id, so a caller must not divide by the size or take it as an allocation
  // size.
  int GetScriptTypeSize(int) override { return 0; }
  int CallRegisterBehaviour(const tString&, eScriptBehaviour, const tString&, const cScriptFuncPtr&,
                            eScriptCallConv) override {
    return -1;
  }
  int CallRegisterObjectMethod(const tString&, const tString&, const cScriptFuncPtr&, eScriptCallConv) override {
    return -1;
  }
  int CallRegisterObjectProperty(const tString&, const tString&, int) override { return -1; }
  int CallRegisterStringFactory(const tString&) override { return -1; }
  void FlushScriptMessages() override {}
  void SetRegistrationAccess(uint32_t) override {}
};

}  // namespace vyke::test
