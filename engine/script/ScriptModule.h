#pragma once

#include <cstdint>
#include <vector>

#include "engine/system/Date.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// One source file a module was built from: the main file or an include.
class cScriptSourceFile {
 public:
  tWString msPath;
  cDate mDate;
  uint32_t mlPathHash = 0;
};

using tScriptSourceFileVec = std::vector<cScriptSourceFile>;

// One compiled script file with everything it includes. Made empty by the back end's
// CreateScriptModule and compiled by whoever loads the script.
// It carries its own name and path rather than deriving from iResourceBase: the script library
// sits below the resources library, which uses it, so no resource manager keeps modules and the
// resource operations (reload, unload, destroy) would have nothing to do.
class iScriptModule {
 public:
  iScriptModule(const tString& asName, const tWString& asFullPath) : msName(asName), msFullPath(asFullPath) {}
  virtual ~iScriptModule() = default;

  iScriptModule(const iScriptModule&) = delete;
  iScriptModule& operator=(const iScriptModule&) = delete;

  const tString& GetName() const { return msName; }
  const tWString& GetFullPath() const { return msFullPath; }
  void SetFullPath(const tWString& asPath) { msFullPath = asPath; }
  tString GetScriptableClassName() const { return "iScriptModule"; }

  // Compiles the module from the file, or loads it from the bytecode cache when abUseCache is
  // set, the back end has a cache folder and the cached file matches the sources. Include
  // lines are resolved inside the including file's folder and then inside the given include
  // roots that hold the including file; absolute names and ".." are refused.
  virtual bool CreateFromFile(const tWString& asPath, tString* apMessages, const tWStringVec* apIncludeRoots,
                              bool abUseCache) = 0;
  virtual bool Reload(bool abCheckForChanges, bool* apReloaded, tString* apMessages,
                      const tWStringVec* apIncludeRoots, bool abUseCache) = 0;
  // alIndex -1 caches the answer by declaration, 0 or more by that index.
  virtual bool FunctionExists(const tString& asDecl, int alIndex = -1) = 0;
  virtual bool IsCompiled() const = 0;
  virtual bool UsesAnyFile(const tScriptSourceFileVec& avFiles) const = 0;
  virtual bool SourceFilesChanged() const = 0;

 private:
  tString msName;
  tWString msFullPath;
};

}  // namespace vyke
