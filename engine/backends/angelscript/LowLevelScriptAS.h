#pragma once

#include <memory>

#include "engine/script/LowLevelScript.h"

namespace AngelScript {
class asIScriptEngine;
class asIScriptObject;
struct asSMessageInfo;
}  // namespace AngelScript

namespace vyke {

class cStringFactoryAS;

// The script back end on the scripting library: its engine, the message buffer that collects
// every compiler and registration message, and the registration of the engine API.
class cLowLevelScriptAS : public iLowLevelScript {
 public:
  // The deepest a script's calls may nest; one call more is a script exception.
  static constexpr int kMaxScriptCallStackSize = 4096;

  cLowLevelScriptAS();
  ~cLowLevelScriptAS() override;

  void RegisterScriptApi(cEngine* apEngine) override;
  iScriptModule* CreateScriptModule(const tString& asName, const tWString& asPath) override;
  iScriptContext* CreateScriptContext(const tString& asName) override;
  iScriptObject* CreateScriptObject(const tString& asName, const tString& asClassName, iScriptContext* apContext,
                                    iScriptModule* apModule) override;
  bool RecreateScriptObject(iScriptObject* apObject, iScriptContext* apContext, bool abOnlyWhenChanged) override;
  void BeginScriptConfigGroup(const tString& asName) override;
  void EndScriptConfigGroup() override;
  void GarbageCollectFull() override;
  void GetGarbageCollectStatistics(uint32_t* apCurrentSize, uint32_t* apTotalDestroyed, uint32_t* apTotalDetected,
                                   uint32_t* apNewObjects, uint32_t* apTotalNewDestroyed) override;

  bool RegisterGlobalFunction(const tString& asDecl, const cScriptFuncPtr& aFunc) override;
  bool RegisterGlobalProperty(const tString& asDecl, void* apAddress) override;
  bool RegisterInterface(const tString& asName) override;
  bool RegisterInterfaceMethod(const tString& asInterface, const tString& asDecl) override;
  bool RegisterEnum(const tString& asName) override;
  bool RegisterEnumValue(const tString& asEnum, const tString& asValueName, int alValue) override;
  bool RegisterUserType(const tString& asName) override;
  bool RegisterClassFactoryDefault(const tString& asType, const cScriptFuncPtr& aFunc) override;
  bool RegisterClassFactory(const tString& asType, const tString& asArgs, const cScriptFuncPtr& aFunc) override;
  bool RegisterClassRefCountFunctions(const tString& asType, const cScriptFuncPtr& aAddRef,
                                      const cScriptFuncPtr& aRelease) override;
  bool RegisterClassRefCountFunctionsGlobal(const tString& asType, const cScriptFuncPtr& aAddRef,
                                            const cScriptFuncPtr& aRelease) override;
  void RegisterClassCast(const tString& asType, const tString& asOtherType, const cScriptFuncPtr& aToType,
                         const cScriptFuncPtr& aToOther) override;
  bool RegisterClassToBaseClassFunc(const tString& asType, tScriptBaseObjectGetter apFunc) override;
  bool RegisterClassMethodObjLast(const tString& asType, const tString& asDecl, const cScriptFuncPtr& aFunc) override;
  bool RegisterClassMethod(const tString& asType, const tString& asDecl, const cScriptFuncPtr& aMethod) override;
  bool RegisterClassProperty(const tString& asType, const tString& asDecl, int alOffset) override;

  int CallSetUseCharacterLiterals() override;
  int CallRegisterObjectType(const tString& asName, int alSize, uint32_t alFlags) override;
  int GetScriptTypeSize(int alTypeId) override;
  int FindScriptTypeId(const tString& asName) override;
  int CallRegisterBehaviour(const tString& asType, eScriptBehaviour aBehaviour, const tString& asDecl,
                            const cScriptFuncPtr& aFunc, eScriptCallConv aCallConv) override;
  int CallRegisterObjectMethod(const tString& asType, const tString& asDecl, const cScriptFuncPtr& aFunc,
                               eScriptCallConv aCallConv) override;
  int CallRegisterObjectProperty(const tString& asType, const tString& asDecl, int alOffset) override;
  int CallRegisterStringFactory(const tString& asType) override;
  void FlushScriptMessages() override;
  void SetRegistrationAccess(uint32_t alAccessMask) override;

  // The engine's messages since the last flush or build.
  tString& GetMessageBuffer() { return *mpMessageBuffer; }
  // For the back end's modules, contexts and tests.
  AngelScript::asIScriptEngine* GetScriptEngine() const { return mpScriptEngine; }
  const tString& GetCurrentConfigGroup() const { return msConfigGroup; }

  // Writes a long text to the log in pieces of at most 500 characters.
  static void LogLongText(const tString& asText);

 private:
  void RegisterContainerArrayMethods();
  // A new instance of the class (the caller adds its own reference); null when there is none.
  AngelScript::asIScriptObject* InstantiateScriptClass(const tString& asClassName, iScriptContext* apContext,
                                                       iScriptModule* apModule);
  static void MessageCallback(const AngelScript::asSMessageInfo* apMsg, void* apParam);
  // The engine's result, or -1 when it left a message in the buffer.
  int Checked(int alResult) const;
  bool HasEngine() const;
  bool RegisterBehaviourNamed(const tString& asType, int alBehaviour, const tString& asDecl,
                              const cScriptFuncPtr& aFunc, int alCallConv, const char* apFormat);
  bool RegisterRefCount(const tString& asType, const cScriptFuncPtr& aAddRef, const cScriptFuncPtr& aRelease,
                        int alCallConv);
  bool RegisterMethodNamed(const tString& asType, const tString& asDecl, const cScriptFuncPtr& aFunc,
                           int alCallConv);
  void Fail(const char* apFormat, ...) __attribute__((format(printf, 2, 3)));

  AngelScript::asIScriptEngine* mpScriptEngine = nullptr;
  std::unique_ptr<tString> mpMessageBuffer;
  std::unique_ptr<cStringFactoryAS> mpStringFactory;
  tString msConfigGroup;
};

}  // namespace vyke
