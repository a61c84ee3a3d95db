#pragma once

#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/resources/ResourceManager.h"
#include "engine/system/Date.h"

namespace vyke {

class cPrepParserVarContainer;
class iGpuShader;
class iGpuShaderParser;
class iLowLevelGraphics;

// A shader source file as read from disk, once per run.
class cGpuShaderSourceFile {
 public:
  tWString msPath;
  uint32_t mlHash = 0;
  tString msData;
  cDate mDate;
};

// A compiled (or compilable) translated source under the request key that made it.
class cGpuShaderCacheEntry {
 public:
  tString msKey;
  iGpuShader* mpShader = nullptr;
  int mType = 0;
  tString msTranslatedSource;
  cDate mDate;
};

// cGpuShaderManager: turns shader source files into compiled shaders, once per file and
// variable set; equal translated sources share one shader. Released shaders stay compiled for
// later requests until the manager goes. Owned by the resources module; main thread only.
class cGpuShaderManager : public iResourceManager {
 public:
  cGpuShaderManager(cFileSearcher* apFileSearcher, iLowLevelGraphics* apLowLevelGraphics,
                    iLowLevelResources* apLowLevelResources, iLowLevelSystem* apLowLevelSystem);
  ~cGpuShaderManager() override;

  // The parser's back-end variables; once, at graphics start-up.
  void SetupEnvironmentVars();

  // Null, with the reason logged, when the file is unknown, empty or does not compile.
  iGpuShader* CreateShader(const tString& asName, eGpuShaderType aType, cPrepParserVarContainer* apVars = nullptr);
  // Takes one user away; the shader itself stays cached until the manager is destroyed.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }
  // Reads up to two queued source files.
  void UpdateStreaming(float afTimeStep) override;

  // Queues every shader source file ("glsl", "vksl") of the folder tree to be read ahead.
  void QueueSourceFolder(const tWString& asFolder);
  // Absolute paths, '/' separated, sub-folders before the files of a folder.
  const tWStringList& GetPendingSourceFiles() const { return mlstPendingSourceFiles; }

  // The cached source, read on the first request; an unreadable file is cached empty.
  const cGpuShaderSourceFile* GetSourceFile(const tWString& asPath);
  // The include loader of the preprocessor: the text of a source file, read through the cache.
  bool LoadIncludeSource(const tWString& asPath, tString& asText);

  // Reads the cache files of the folder. Their shaders are compiled on first request, and only
  // when the entry's date is exactly that of the requested source file: compiling them all here
  // would spend the start-up on entries whose source has changed since, or that no one asks for.
  void LoadShaderCache(const tWString& asFolder);

  iGpuShaderParser* GetParser() const { return mpShaderParser.get(); }
  const std::vector<cGpuShaderCacheEntry>& GetCacheEntries() const { return mvCacheEntries; }

 private:
  using tEntryKey = std::pair<tString, int>;

  cGpuShaderCacheEntry* FindCacheEntry(const tString& asKey, eGpuShaderType aType, const cDate& aDate);
  cGpuShaderCacheEntry* FindCacheEntryBySource(const tString& asKey, eGpuShaderType aType, const tString& asText);
  void AddCacheEntry(iGpuShader* apShader, const tString& asKey, eGpuShaderType aType, const tString& asText,
                     const cDate& aDate);
  // Null when the text does not compile.
  iGpuShader* CompileShader(const tString& asName, eGpuShaderType aType, const tString& asText,
                            const tWString& asSourcePath, bool abAddParserBindings);
  static void Invalidate(cGpuShaderCacheEntry& aEntry);

  iLowLevelGraphics* mpLowLevelGraphics;
  std::unique_ptr<iGpuShaderParser> mpShaderParser;
  tWString msCacheFolder;
  tWStringList mlstPendingSourceFiles;
  std::unordered_multimap<uint32_t, std::unique_ptr<cGpuShaderSourceFile>> mmapSourceFiles;
  // Set while the manager is destroyed: only then does releasing a shader delete it.
  bool mbDestroying = false;
  int mlShaderCounter = 0;
  std::multimap<uint64_t, size_t> mmapEntriesBySourceHash;
  std::vector<cGpuShaderCacheEntry> mvCacheEntries;
  // The key with the shader type: one file asked for as two stages gives two shaders.
  std::map<tEntryKey, size_t> mmapEntryIndexByKey;
};

}  // namespace vyke
