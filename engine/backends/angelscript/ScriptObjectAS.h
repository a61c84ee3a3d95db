#pragma once

#include <unordered_map>
#include <vector>

#include "engine/script/ScriptObject.h"

namespace AngelScript {
class asIScriptEngine;
class asIScriptObject;
}  // namespace AngelScript

namespace vyke {

class cScriptModuleAS;
class cScriptModuleClassAS;
class cScriptClassInfo;
class cScriptPropertySaveData;

// A script object on the scripting library; it holds one reference to its instance.
class cScriptObjectAS : public iScriptObject {
 public:
  cScriptObjectAS(const tString& asName, const tString& asClassName, AngelScript::asIScriptObject* apInstance,
                  AngelScript::asIScriptEngine* apEngine, cScriptModuleAS* apModule, const cDate& aModuleDate,
                  cScriptModuleClassAS* apModuleClass);
  ~cScriptObjectAS() override;

  int GetTypeNameNum() const override { return static_cast<int>(mvTypeNames.size()); }
  // An index past the list logs an error and gives an empty name.
  const tString& GetTypeName(int alIndex) const override;
  bool HasMethod(const tString& asDecl, int alIndex) override;
  void* GetScriptInstance() override;

  void SaveToSaveData(cScriptObjectSaveData* apData, bool abClearFirst, bool abIncludeNoSave,
                      bool abSkipNoDataSave) override;
  void LoadFromSaveData(cScriptObjectSaveData* apData, bool abIncludeNoSave, bool abSkipNoDataSave) override;
  void RegisterHandleTargets(cScriptObjectSaveData* apData) override;
  void ClearHandleRegistry() override;

  // The class information of a script type and whether it is a handle; null when there is none.
  static cScriptClassInfo* ResolveScriptPropertyType(AngelScript::asIScriptEngine* apEngine, int alTypeId,
                                                     int* apHandle);

  // Takes a new instance whose reference the caller already added (and released the old one).
  void SetInstance(AngelScript::asIScriptObject* apInstance);
  void SetModuleClass(cScriptModuleClassAS* apClass) { mpModuleClass = apClass; }
  AngelScript::asIScriptObject* GetInstance() const { return mpInstance; }
  cScriptModuleClassAS* GetModuleClass() const { return mpModuleClass; }
  cScriptModuleAS* GetModuleAS() const;
  int GetInstanceTypeId(AngelScript::asIScriptObject* apInstance);

 private:
  void SaveProperties(AngelScript::asIScriptObject* apInstance, cScriptObjectSaveData* apData,
                      const tString& asPrefix);
  void SaveProperty(void* apAddress, int alTypeId, cScriptPropertySaveData* apRecord, const tString& asPrefix,
                    bool abData);
  void LoadProperties(AngelScript::asIScriptObject* apInstance, cScriptObjectSaveData* apData);
  void LoadProperty(void* apAddress, int alTypeId, cScriptPropertySaveData* apRecord, bool abData);
  // Points the handle at the registry's object of the record's key (null when there is none) and
  // with abData loads the saved members into it.
  void LoadHandle(void** apHandle, int alTypeId, cScriptPropertySaveData* apRecord, bool abData);

  AngelScript::asIScriptObject* mpInstance;
  AngelScript::asIScriptEngine* mpEngine;
  cScriptModuleClassAS* mpModuleClass;
  // Set by every save or load call before they are read.
  bool mbIncludeNoSave = false;
  bool mbSkipNoDataSave = false;
  // Type id by instance pointer, this instance's or a nested one's; emptied by SetInstance.
  std::unordered_map<const void*, int> m_mapInstanceTypeIds;
  std::vector<tString> mvTypeNames;
};

}  // namespace vyke
