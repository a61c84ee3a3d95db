#pragma once

#include "engine/system/Date.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cScriptHandleRegistry;
class cScriptObjectSaveData;
class iScriptModule;

// An instance of a class written in script, held by engine code.
class iScriptObject {
 public:
  iScriptObject(const tString& asName, const tString& asClassName, iScriptModule* apModule, const cDate& aModuleDate)
      : msName(asName), msClassName(asClassName), mpModule(apModule), mModuleDate(aModuleDate) {}
  virtual ~iScriptObject() = default;

  iScriptObject(const iScriptObject&) = delete;
  iScriptObject& operator=(const iScriptObject&) = delete;

  const tString& GetName() const { return msName; }
  const tString& GetClassName() const { return msClassName; }
  iScriptModule* GetModule() const { return mpModule; }
  int GetContextId() const { return mlContextId; }
  void SetContextId(int alId) { mlContextId = alId; }
  const cDate& GetModuleDate() const { return mModuleDate; }
  void SetModuleDate(const cDate& aDate) { mModuleDate = aDate; }

  // The interfaces the class implements, then its base classes from the direct base upward.
  virtual int GetTypeNameNum() const = 0;
  virtual const tString& GetTypeName(int alIndex) const = 0;
  // Saves the instance's properties; "volatile" ones never, "nosave" ones only with
  // abIncludeNoSave, "nodatasave" ones without their data or, with abSkipNoDataSave, not at all.
  virtual void SaveToSaveData(cScriptObjectSaveData* apData, bool abClearFirst, bool abIncludeNoSave,
                              bool abSkipNoDataSave) = 0;
  // Handle properties save their target under their key and load by pointing at the registry's
  // object of that key; without an attached registry handles are neither registered nor restored.
  virtual void LoadFromSaveData(cScriptObjectSaveData* apData, bool abIncludeNoSave, bool abSkipNoDataSave) = 0;
  // Registers the current targets of the top-level handle properties that have a record in the
  // save data, under "_" + property name.
  virtual void RegisterHandleTargets(cScriptObjectSaveData* apData) = 0;
  // Empties the attached handle registry.
  virtual void ClearHandleRegistry() = 0;
  // alIndex -1 caches the answer by declaration, 0 or more by that index (shared by the class).
  virtual bool HasMethod(const tString& asDecl, int alIndex) = 0;
  // The instance with one more reference, which the caller owns; null when there is none.
  virtual void* GetScriptInstance() = 0;

  // Not owned; null detaches.
  void SetHandleRegistry(cScriptHandleRegistry* apRegistry) { mpHandleRegistry = apRegistry; }
  cScriptHandleRegistry* GetHandleRegistry() const { return mpHandleRegistry; }

 private:
  tString msName;
  tString msClassName;
  int mlContextId = -1;
  iScriptModule* mpModule;
  cDate mModuleDate;
  cScriptHandleRegistry* mpHandleRegistry = nullptr;
};

}  // namespace vyke
