#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/backends/angelscript/ScriptMethodCache.h"
#include "engine/script/ScriptModule.h"

namespace AngelScript {
class asIScriptEngine;
class asIScriptModule;
class asIScriptObject;
class asITypeInfo;
class CScriptBuilder;
}  // namespace AngelScript

namespace vyke {

class iLowLevelScript;

enum eScriptPropertyFlag {
  eScriptPropertyFlag_NoSave = 1,
  eScriptPropertyFlag_NoDataSave = 2,
  eScriptPropertyFlag_Volatile = 4,
};

// One script class of a module, with the cache of its methods.
class cScriptModuleClassAS : public cScriptMethodCache {
 public:
  cScriptModuleClassAS(const tString& asName, AngelScript::asITypeInfo* apType) : msName(asName), mpType(apType) {}

  const tString& GetName() const { return msName; }
  AngelScript::asITypeInfo* GetType() const { return mpType; }

 private:
  tString msName;
  AngelScript::asITypeInfo* mpType;
};

// A script module on the scripting library, built through its builder add-on.
class cScriptModuleAS : public iScriptModule, public cScriptMethodCache {
 public:
  cScriptModuleAS(const tString& asName, const tWString& asFullPath, iLowLevelScript* apLowLevel,
                  AngelScript::asIScriptEngine* apEngine, tString* apMessageBuffer);
  ~cScriptModuleAS() override;

  bool CreateFromFile(const tWString& asPath, tString* apMessages, const tWStringVec* apIncludeRoots,
                      bool abUseCache) override;
  bool Reload(bool abCheckForChanges, bool* apReloaded, tString* apMessages, const tWStringVec* apIncludeRoots,
              bool abUseCache) override;
  bool FunctionExists(const tString& asDecl, int alIndex = -1) override;
  bool IsCompiled() const override { return mpModule != nullptr; }
  bool UsesAnyFile(const tScriptSourceFileVec& avFiles) const override;
  bool SourceFilesChanged() const override;

  // Access bits of the engine API the module may use (eScriptAccess); set before building.
  void SetAccessMask(uint32_t alMask) { mlAccessMask = alMask; }

  AngelScript::asIScriptModule* GetCompiledModule() const { return mpModule; }
  cScriptModuleClassAS* GetClassForObject(AngelScript::asIScriptObject* apObject) const;
  const std::vector<std::unique_ptr<cScriptModuleClassAS>>& GetClasses() const { return mvClasses; }
  int GetPropertyFlags(int alTypeId, int alIndex) const;
  const tScriptSourceFileVec& GetSourceFiles() const { return mvSourceFiles; }
  // The newest date of the source files; zero until built from source.
  const cDate& GetModifiedDate() const { return mModifiedDate; }
  // Whether the last CreateFromFile took the compiled module from the cache.
  bool WasLoadedFromCache() const { return mbLoadedFromCache; }

  // "a/script/b.vks" gives "a/script/bytecode/b.bc", "a/b.vks" gives "a/b.bc".
  static tWString GetBytecodePath(const tWString& asSourcePath, const tWString& asExtension);
  // The cache file of the source inside the back end's private cache folder; empty when the
  // back end keeps no cache.
  tWString GetCacheFilePath(const tWString& asSourcePath) const;

  // Resolves an include name for the file that includes it: inside that file's folder, then
  // inside the roots that hold that file. Empty for absolute names, names with "..", and names
  // that are not found.
  static tWString ResolveInclude(const tString& asInclude, const tWString& asIncludingFile,
                                 const tWStringVec* apRoots);

 private:
  class cBuildState;
  static int IncludeCallback(const char* apInclude, const char* apFrom, AngelScript::CScriptBuilder* apBuilder, void* apParam);

  bool LoadFromCache(const tWString& asCacheFile, const tWString& asPath);
  void SaveToCache(const tWString& asCacheFile);
  void BuildClassList();
  void ReadPropertyFlags(AngelScript::CScriptBuilder& aBuilder);
  void UnloadSourceFiles();
  void DiscardCompiled();

  iLowLevelScript* mpLowLevel;
  AngelScript::asIScriptEngine* mpEngine;
  tString* mpMessageBuffer;
  AngelScript::asIScriptModule* mpModule = nullptr;
  uint32_t mlAccessMask;
  cDate mModifiedDate;
  bool mbLoadedFromCache = false;
  tScriptSourceFileVec mvSourceFiles;
  std::vector<std::unique_ptr<cScriptModuleClassAS>> mvClasses;
  std::map<int, std::vector<int>> m_mapPropertyFlags;
};

}  // namespace vyke
