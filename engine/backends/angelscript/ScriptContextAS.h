#pragma once

#include "engine/script/ScriptContext.h"

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
}  // namespace AngelScript

namespace vyke {

class cScriptModuleAS;
class cScriptObjectAS;

// A script context on the scripting library. Run-time errors of a call are logged with the
// module, the object and the whole call stack.
class cScriptContextAS : public iScriptContext {
 public:
  // apMessageBuffer: where the engine's compiler messages gather; RunString logs and empties
  // what its text left there, so the next caller does not take them for its own.
  cScriptContextAS(const tString& asName, AngelScript::asIScriptEngine* apEngine, tString* apMessageBuffer = nullptr);
  ~cScriptContextAS() override;

  bool PrepareFunction(iScriptModule* apModule, const tString& asDecl, int alContextId) override;
  bool PrepareMethod(iScriptObject* apObject, const tString& asDecl, int alIndex) override;
  bool SetArgBool(int alArg, bool abX) override;
  bool SetArgInt(int alArg, int alX) override;
  bool SetArgInt64(int alArg, int64_t alX) override;
  bool SetArgFloat(int alArg, float afX) override;
  bool SetArgObject(int alArg, void* apObject) override;
  bool GetReturnBool() override;
  int GetReturnInt() override;
  float GetReturnFloat() override;
  void* GetReturnObject() override;
  int64_t GetReturnInt64() override;
  const tString& GetReturnTypeName() const override { return msReturnType; }
  bool Execute() override;
  bool IsExecuting() const override { return mbExecuting; }
  bool RunString(iScriptModule* apModule, const tString& asText) override;
  iScriptModule* GetModule() const override;
  iScriptObject* GetObject() const override;
  int GetPreparedContextId() const override { return mlContextId; }
  AngelScript::asIScriptContext* GetContext() const { return mpContext; }

  // The first word of a declaration, leading blanks skipped.
  static tString FirstWord(const tString& asDecl);

 private:
  AngelScript::asIScriptContext* mpContext;
  AngelScript::asIScriptEngine* mpEngine;
  tString* mpMessageBuffer;
  bool mbExecuting = false;
  tString msReturnType;
  cScriptModuleAS* mpModule = nullptr;
  cScriptObjectAS* mpObject = nullptr;
  int mlContextId = -1;
};

}  // namespace vyke
