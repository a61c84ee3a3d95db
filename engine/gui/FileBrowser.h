#pragma once

// iFileBrowser: the folder-navigation model of the file-browsing pop-ups. Holds no widgets: the
// current folder as path components below a virtual root whose entries are "Home" (documents),
// "Desktop", "Working Directory" and the drives ("/" on a system without drive letters), the file
// categories with their filters, and the extension groups that choose a file's icon. The deriving
// pop-up is told through two hooks when the categories or the current folder change.

#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iFileBrowser {
 public:
  // Group 5 is the folder icon; GetFileTypeIndex never returns it.
  static constexpr int kFolderIconIndex = 5;

  iFileBrowser(const tWString& asStartPath, bool abShowHidden);
  virtual ~iFileBrowser() = default;

  // Slashes, a trailing slash; empty at the root.
  const tWString& GetCurrentFullPath();
  const std::vector<tWString>& GetPathComponents() const { return mvPath; }
  bool IsAtRoot() const { return mvPath.empty(); }
  tWString ResolveRootEntry(const tWString& asName) const;
  bool GoUp(bool abNoRefresh = false);
  bool EnterDir(const tWString& asName, bool abSkipCheck = false, bool abNoRefresh = false);
  bool SetCurrentDir(const tWString& asPath);
  // A relative start folder is looked for below the working folder.
  void GoToStartDir();
  // Goes to a folder given by its path on disk (absolute, or beginning with a drive); inside the
  // place the browser is in, that place stays the first component. False, and no change, when
  // the folder does not exist.
  bool GoToFolder(const tWString& asFolder, bool abNoRefresh = false);
  // Slashes only, "." and ".." resolved, no trailing slash (but for "/" itself).
  static tWString NormalizePath(const tWString& asPath);
  // The folder holding asFolder, with a trailing slash; empty when there is none.
  static tWString ParentFolder(const tWString& asFolder);
  const tWString& GetStartDir() const { return msStartDir; }

  int AddCategory(const tWString& asName, const tWString& asFilter);
  void AddCategoryFilter(int alCategory, const tWString& asFilter);
  int GetCategoryNum() const { return static_cast<int>(mvCategories.size()); }
  const tWString& GetCategoryName(int alIdx) const { return mvCategories[static_cast<size_t>(alIdx)].msName; }
  const std::vector<tWString>& GetCategoryFilters(int alIdx) const {
    return mvCategories[static_cast<size_t>(alIdx)].mvFilters;
  }
  void ListCurrentDir(int alCategory, std::vector<tWString>& avFolders, std::vector<tWString>& avFiles);
  int GetFileTypeIndex(const tWString& asFileName) const;

  const std::vector<tWString>& GetRootEntries() const { return mvRootEntries; }
  virtual bool IsRootEntry(const tWString& asName) const;
  const tWString& GetRootLabel() const { return msRootLabel; }

 protected:
  virtual void OnCategoriesChanged() = 0;
  virtual void OnCurrentDirChanged() = 0;
  virtual bool DirExists(const tWString& asPath) const;

  bool mbShowHidden;

 private:
  struct cCategory {
    tWString msName;
    std::vector<tWString> mvFilters;
  };

  tWString msStartDir;
  std::vector<cCategory> mvCategories;
  bool mbPathChanged = true;
  tWString msFullPath;
  std::vector<tWString> mvPath;
  std::vector<tWString> mvRootEntries;
  std::vector<std::vector<tWString>> mvExtensionGroups;
  tWString msRootLabel = u"Root";
  tWString msHomeLabel = u"Home";
  tWString msDesktopLabel = u"Desktop";
  tWString msWorkingDirLabel = u"Working Directory";
};

}  // namespace vyke
