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

// A script object on the scripting library; it holds one reference to its instance.
class cScriptObjectAS : public iScriptObject {
 public:
  cScriptObjectAS(const tString& asName, const tString& asClassName, AngelScript::asIScriptObject* apInstance,
                  AngelScript::asIScriptEngine* apEngine, cScriptModuleAS* apModule, const cDate& aModuleDate,
                  cScriptModuleClassAS* apModuleClass);
  ~cScriptObjectAS() override;

  int GetTypeNameNum() const override { return static_cast<int>(mvTypeNames.size()); }
  const tString& GetTypeName(int alIndex) const override { return mvTypeNames[static_cast<size_t>(alIndex)]; }
  bool HasMethod(const tString& asDecl, int alIndex) override;
  void* GetScriptInstance() override;

  // Takes a new instance whose reference the caller already added (and released the old one).
  void SetInstance(AngelScript::asIScriptObject* apInstance);
  void SetModuleClass(cScriptModuleClassAS* apClass) { mpModuleClass = apClass; }
  AngelScript::asIScriptObject* GetInstance() const { return mpInstance; }
  cScriptModuleClassAS* GetModuleClass() const { return mpModuleClass; }
  cScriptModuleAS* GetModuleAS() const;
  int GetInstanceTypeId(AngelScript::asIScriptObject* apInstance);

 private:
  AngelScript::asIScriptObject* mpInstance;
  AngelScript::asIScriptEngine* mpEngine;
  cScriptModuleClassAS* mpModuleClass;
  std::unordered_map<const void*, int> m_mapInstanceTypeIds;
  std::vector<tString> mvTypeNames;
};

}  // namespace vyke
