#pragma once

// cEdDirectoryHandler: the editor's folders (working folder, the home folder under the user's
// documents with its sessions, temp, thumbnail and log-history folders) and the lookup folders
// of the object-index categories, which it also makes resource directories of the engine. All
// folder paths use "/" and end with "/". Main thread only.

#include <map>

#include "editor/framework/EdModule.h"

namespace vyke {

// A folder where browsers and file inputs of a category start.
struct cEdLookupDir {
  tWString msPath;
  bool mbIncludeSubDirs = false;
  // Not yet handed to the engine as a resource directory.
  bool mbPending = true;
};

class cEdDirectoryHandler : public iEdModule {
 public:
  // Folders of category -1 are resource directories only.
  static constexpr int kResourceOnlyCategory = -1;

  explicit cEdDirectoryHandler(iEditor* apEditor);

  void OnLoadGlobalConfig(cConfigFile* apConfig) override;
  void OnSaveGlobalConfig(cConfigFile* apConfig) override;
  void OnPreCreateLayoutInit() override;

  // The name is kept lower-cased; a later name of the id replaces the earlier one.
  void RegisterCategory(int alId, const tString& asName);
  // A folder that does not exist is reported and not added; one equal to a folder of the
  // category replaces its subfolder flag and is handed to the engine again.
  void AddLookupDir(int alCategory, const tWString& asPath, bool abIncludeSubDirs, bool abApplyNow);
  void ApplyPendingLookupDirs();
  // Reads "editor/lookupdirs.cfg" of every mod folder.
  void LoadLookupDirFiles();
  // The entry files of the work-in-progress mod and the mods it needs, dependencies first; each
  // mod folder's "editor" folder becomes a resource folder.
  void SetModEntryPaths(const tWStringVec& avEntryPaths);
  const tWStringVec& GetModEntryPaths() const { return mvModEntryPaths; }
  void SetWIPModEntryPath(const tWString& asEntryPath) { msWIPModEntryPath = asEntryPath; }
  const tWString& GetWIPModEntryPath() const { return msWIPModEntryPath; }

  // The first folder of the category, an empty string when it has none.
  const tWString& GetLookupDir(int alCategory) const;
  tWStringVec GetLookupDirs(int alCategory) const;
  const std::map<int, std::vector<cEdLookupDir>>& GetAllLookupDirs() const { return m_mapLookupDirs; }
  const std::map<int, tString>& GetCategoryNames() const { return m_mapCategoryNames; }

  // Nothing happens while the editor has no engine.
  void AddResourceDir(const tWString& asPath, bool abIncludeSubDirs);
  // The path the editor stores for a file found among the resource directories: relative to the
  // working folder ("../" where it lies outside). A file not found keeps the given text.
  tWString MakeRelativePath(const tWString& asPath) const;
  // Equal after turning backslashes into "/"; case counts, as it does for the file system.
  static bool PathsEqual(const tWString& asA, const tWString& asB);
  // asPath relative to the folder asBase, with "." and ".." resolved; false for an absolute
  // path and for one that climbs out of asBase.
  static bool JoinInsideFolder(const tWString& asBase, const tWString& asPath, tWString& asResult);

  const tWString& GetWorkingDir() const { return msWorkingDir; }
  const tWString& GetHomeDir() const { return msHomeDir; }
  const tWString& GetSessionDir() const { return msSessionDir; }
  const tWString& GetTempDir() const { return msTempDir; }
  const tWString& GetThumbnailDir() const { return msThumbnailDir; }
  const tWString& GetLogHistoryDir() const { return msLogHistoryDir; }

 private:
  tWString msWorkingDir;
  tWStringVec mvWorkingDirParts;
  std::map<int, tString> m_mapCategoryNames;
  tWStringVec mvModEntryPaths;
  tWString msWIPModEntryPath;
  // HomeDir, SessionDir, TempDir, ThumbnailsDir and LogHistoryDir as configured.
  tWString msHomeDirName, msSessionDirName, msTempDirName, msThumbnailDirName, msLogHistoryDirName;
  tWString msDocumentsDir;
  tWString msHomeDir, msSessionDir, msTempDir, msThumbnailDir, msLogHistoryDir;
  std::map<int, std::vector<cEdLookupDir>> m_mapLookupDirs;
};

}  // namespace vyke
