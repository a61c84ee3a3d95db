#pragma once

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iScriptModule;
class iScriptObject;

// Runs one script function at a time: prepare by declaration, set the arguments, execute,
// read the return value.
class iScriptContext {
 public:
  explicit iScriptContext(const tString& asName) : msName(asName) {}
  virtual ~iScriptContext() = default;

  iScriptContext(const iScriptContext&) = delete;
  iScriptContext& operator=(const iScriptContext&) = delete;

  const tString& GetName() const { return msName; }
  // Set by a caller that took the context for a call, cleared when it is done.
  bool IsReserved() const { return mbReserved; }
  void SetReserved(bool abX) { mbReserved = abX; }

  virtual bool PrepareFunction(iScriptModule* apModule, const tString& asDecl, int alContextId) = 0;
  // alIndex -1 caches the method by declaration, 0 or more by that index.
  virtual bool PrepareMethod(iScriptObject* apObject, const tString& asDecl, int alIndex) = 0;
  virtual bool SetArgBool(int alArg, bool abX) = 0;
  virtual bool SetArgInt(int alArg, int alX) = 0;
  virtual bool SetArgInt64(int alArg, int64_t alX) = 0;
  virtual bool SetArgFloat(int alArg, float afX) = 0;
  virtual bool SetArgObject(int alArg, void* apObject) = 0;
  virtual bool GetReturnBool() = 0;
  virtual int GetReturnInt() = 0;
  virtual float GetReturnFloat() = 0;
  virtual void* GetReturnObject() = 0;
  virtual int64_t GetReturnInt64() = 0;
  virtual const tString& GetReturnTypeName() const = 0;
  // False when the call did not run to its end or to a suspension: not prepared, aborted, a
  // script exception or an error.
  virtual bool Execute() = 0;
  virtual bool IsExecuting() const = 0;
  // For the engine's own callers only; never text taken from level data.
  virtual bool RunString(iScriptModule* apModule, const tString& asText) = 0;
  virtual iScriptModule* GetModule() const = 0;
  virtual iScriptObject* GetObject() const = 0;
  virtual int GetPreparedContextId() const = 0;

 private:
  tString msName;
  bool mbReserved = false;
};

}  // namespace vyke
