#include "engine/gui/FileBrowser.h"

#include <algorithm>

#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// Stands for the file-system root where the platform has no drive letters.
const tWString kSystemRoot = u"/";
}  // namespace

iFileBrowser::iFileBrowser(const tWString& asStartPath, bool abShowHidden)
    : mbShowHidden(abShowHidden),
      // A folder is its own start, also when a dot in its name makes it look like a file.
      msStartDir(cSystem::FolderExists(asStartPath) ? asStartPath : cString::GetFilePathW(asStartPath)) {
  mvRootEntries = {msHomeLabel, msDesktopLabel, msWorkingDirLabel};
  const uint32_t lDrives = cSystem::GetSystemAvailableDrives();
  for (int i = 0; i < 26; ++i) {
    if ((lDrives & (1u << i)) == 0) continue;
    tWString sDrive;
    sDrive.push_back(static_cast<tWChar>(u'A' + i));
    sDrive.push_back(u':');
    mvRootEntries.push_back(sDrive);
  }
  if (lDrives == 0) mvRootEntries.push_back(kSystemRoot);
  mvExtensionGroups = {{u"bmp", u"tga", u"jpg"}, {u"dae", u"ent"}, {u"ogg", u"wav", u"snt"}, {u"txt", u"vks", u"log"}};
}

bool iFileBrowser::IsRootEntry(const tWString& asName) const {
  return std::find(mvRootEntries.begin(), mvRootEntries.end(), asName) != mvRootEntries.end();
}

bool iFileBrowser::DirExists(const tWString& asPath) const { return cSystem::FolderExists(asPath); }

tWString iFileBrowser::ResolveRootEntry(const tWString& asName) const {
  if (asName == msHomeLabel) return cSystem::GetSystemSpecialPath(eSystemPath_Personal);
  if (asName == msDesktopLabel) return cSystem::GetSystemSpecialPath(eSystemPath_Desktop);
  if (asName == msWorkingDirLabel) return cSystem::GetWorkingDir();
  return asName;
}

const tWString& iFileBrowser::GetCurrentFullPath() {
  if (!mbPathChanged) return msFullPath;
  mbPathChanged = false;
  msFullPath.clear();
  if (mvPath.empty()) return msFullPath;
  tWString sPath = cString::ReplaceCharToW(ResolveRootEntry(mvPath[0]), u"\\", u"/");
  sPath = cString::AddSlashAtEndW(sPath, u'/');
  for (size_t i = 1; i < mvPath.size(); ++i) {
    sPath += mvPath[i];
    if (sPath.empty() || sPath.back() != u'/') sPath += u'/';
  }
  msFullPath = sPath;
  return msFullPath;
}

bool iFileBrowser::GoUp(bool abNoRefresh) {
  if (mvPath.empty()) return false;
  mvPath.pop_back();
  mbPathChanged = true;
  if (!abNoRefresh) OnCurrentDirChanged();
  return true;
}

bool iFileBrowser::EnterDir(const tWString& asName, bool abSkipCheck, bool abNoRefresh) {
  const tWString sCurrent = GetCurrentFullPath();
  const size_t lCount = mvPath.size();
  if (asName == u".") return false;
  if (asName == u"..") {
    // One level up: from a place such as "Home" that is the list of places.
    GoUp(true);
  } else if (sCurrent.empty()) {
    if (IsRootEntry(asName)) mvPath.push_back(asName);
  } else if (abSkipCheck || DirExists(cString::AddSlashAtEndW(sCurrent, u'/') + asName)) {
    mvPath.push_back(asName);
  }
  if (mvPath.size() == lCount) return false;
  mbPathChanged = true;
  if (!abNoRefresh) OnCurrentDirChanged();
  return true;
}

bool iFileBrowser::SetCurrentDir(const tWString& asPath) {
  const tWString sPath = cString::ReplaceCharToW(asPath, u"\\", u"/");
  const tWString sSlash = u"/";
  tWStringVec vComponents;
  cString::GetStringVecW(sPath, vComponents, &sSlash);
  // An absolute path starts at the file-system root entry, where the platform has one.
  if (!sPath.empty() && sPath[0] == u'/' && IsRootEntry(kSystemRoot))
    vComponents.insert(vComponents.begin(), kSystemRoot);
  bool bValid = false;
  // A root entry followed by a slash ("Home/", "C:\\") names the same place as the entry alone;
  // a start folder written that way must not fall back to the working folder.
  if (vComponents.size() == 1)
    bValid = IsRootEntry(vComponents[0]) || IsRootEntry(sPath);
  else if (vComponents.size() > 1)
    bValid = DirExists(sPath);
  if (!bValid) return false;

  const std::vector<tWString> vSaved = mvPath;
  mvPath.clear();
  mbPathChanged = true;
  for (const tWString& sComponent : vComponents) {
    if (!EnterDir(sComponent, true, true)) {
      mvPath = vSaved;
      mbPathChanged = true;
      return false;
    }
  }
  OnCurrentDirChanged();
  return true;
}

void iFileBrowser::GoToStartDir() {
  if (SetCurrentDir(msStartDir)) return;
  // A relative start folder lies below the working folder.
  const tWString sStart = cString::ReplaceCharToW(msStartDir, u"\\", u"/");
  if (!sStart.empty() && sStart[0] != u'/' && sStart.find(u':') == tWString::npos) {
    // Shown inside the working folder's place.
    const std::vector<tWString> vSaved = mvPath;
    mvPath = {msWorkingDirLabel};
    mbPathChanged = true;
    if (GoToFolder(cString::AddSlashAtEndW(ResolveRootEntry(msWorkingDirLabel), u'/') + sStart)) return;
    mvPath = vSaved;
    mbPathChanged = true;
  }
  SetCurrentDir(msWorkingDirLabel);
}

tWString iFileBrowser::NormalizePath(const tWString& asPath) {
  const tWString sPath = cString::ReplaceCharToW(asPath, u"\\", u"/");
  const tWString sSlash = u"/";
  tWStringVec vParts;
  cString::GetStringVecW(sPath, vParts, &sSlash);
  std::vector<tWString> vKept;
  for (const tWString& sPart : vParts) {
    if (sPart == u".") continue;
    if (sPart == u"..") {
      if (!vKept.empty() && vKept.back() != u"..") {
        vKept.pop_back();
        continue;
      }
      // Above the file-system root there is nothing; a relative path keeps its climb.
      if (!sPath.empty() && sPath[0] == u'/') continue;
    }
    vKept.push_back(sPart);
  }
  tWString sResult = !sPath.empty() && sPath[0] == u'/' ? u"/" : u"";
  for (size_t i = 0; i < vKept.size(); ++i) sResult += (i > 0 ? u"/" : u"") + vKept[i];
  return sResult;
}

tWString iFileBrowser::ParentFolder(const tWString& asFolder) {
  const tWString sFolder = NormalizePath(asFolder);
  const size_t lSlash = sFolder.rfind(u'/');
  if (lSlash == tWString::npos) return tWString();
  return sFolder.substr(0, lSlash + 1);
}

bool iFileBrowser::GoToFolder(const tWString& asFolder, bool abNoRefresh) {
  const tWString sTarget = cString::AddSlashAtEndW(NormalizePath(asFolder), u'/');
  if (sTarget == u"/" && !IsRootEntry(kSystemRoot)) return false;
  if (!DirExists(sTarget)) return false;
  // Inside the place the browser is in, the place stays the first component.
  std::vector<tWString> vComponents;
  if (!mvPath.empty() && mvPath[0] != kSystemRoot) {
    const tWString sPlace =
        cString::AddSlashAtEndW(NormalizePath(ResolveRootEntry(mvPath[0])), u'/');
    if (sPlace.size() > 1 && sTarget.compare(0, sPlace.size(), sPlace) == 0) {
      vComponents.push_back(mvPath[0]);
      const tWString sSlash = u"/";
      tWStringVec vRest;
      cString::GetStringVecW(sTarget.substr(sPlace.size()), vRest, &sSlash);
      vComponents.insert(vComponents.end(), vRest.begin(), vRest.end());
    }
  }
  if (vComponents.empty()) {
    const tWString sSlash = u"/";
    tWStringVec vParts;
    cString::GetStringVecW(sTarget, vParts, &sSlash);
    if (sTarget[0] == u'/') {
      if (!IsRootEntry(kSystemRoot)) return false;
      vComponents.push_back(kSystemRoot);
    } else if (vParts.empty() || !IsRootEntry(vParts[0])) {
      return false;
    }
    vComponents.insert(vComponents.end(), vParts.begin(), vParts.end());
  }
  mvPath = vComponents;
  mbPathChanged = true;
  if (!abNoRefresh) OnCurrentDirChanged();
  return true;
}

int iFileBrowser::AddCategory(const tWString& asName, const tWString& asFilter) {
  const int lIdx = GetCategoryNum();
  mvCategories.push_back(cCategory{asName, {}});
  if (!asFilter.empty()) AddCategoryFilter(lIdx, asFilter);
  return lIdx;
}

void iFileBrowser::AddCategoryFilter(int alCategory, const tWString& asFilter) {
  if (alCategory < 0 || alCategory >= GetCategoryNum() || asFilter.empty()) return;
  tWString sExt = cString::GetFileExtW(asFilter);
  if (sExt.empty()) sExt = asFilter;
  mvCategories[static_cast<size_t>(alCategory)].mvFilters.push_back(cString::SetFileExtW(u"*", sExt));
  OnCategoriesChanged();
}

void iFileBrowser::ListCurrentDir(int alCategory, std::vector<tWString>& avFolders, std::vector<tWString>& avFiles) {
  if (alCategory < 0 || alCategory >= GetCategoryNum()) return;
  avFolders.clear();
  avFiles.clear();
  const tWString sPath = GetCurrentFullPath();
  tWStringList lstFolders;
  cSystem::FindFoldersInDir(lstFolders, sPath, mbShowHidden, true);
  avFolders.assign(lstFolders.begin(), lstFolders.end());
  std::sort(avFolders.begin(), avFolders.end());
  const std::vector<tWString>& vFilters = mvCategories[static_cast<size_t>(alCategory)].mvFilters;
  if (vFilters.empty()) return;
  // A folder is read once for all the filters of plain extensions (a file that two of them take
  // is listed for each, as a listing per filter would list it); a filter whose extension holds a
  // wildcard of its own ("*.t*") is matched by the system's own listing.
  std::vector<tWString> vExtensions;
  for (const tWString& sFilter : vFilters) {
    const tWString sExt = cString::ToLowerCaseW(cString::GetFileExtW(sFilter));
    if (sExt == u"*" || sExt.find_first_of(u"*?") == tWString::npos) {
      vExtensions.push_back(sExt);
      continue;
    }
    tWStringList lstMatched;
    cSystem::FindFilesInDir(lstMatched, sPath, sFilter, mbShowHidden);
    avFiles.insert(avFiles.end(), lstMatched.begin(), lstMatched.end());
  }
  if (!vExtensions.empty()) {
    tWStringList lstAll;
    cSystem::FindFilesInDir(lstAll, sPath, u"*.*", mbShowHidden);
    // Every such filter is "*." and an extension; "*.*" takes every file.
    for (const tWString& sFile : lstAll) {
      const tWString sExt = cString::ToLowerCaseW(cString::GetFileExtW(sFile));
      for (const tWString& sFilterExt : vExtensions) {
        if (sFilterExt == u"*" || sFilterExt == sExt) avFiles.push_back(sFile);
      }
    }
  }
  std::sort(avFiles.begin(), avFiles.end());
}

int iFileBrowser::GetFileTypeIndex(const tWString& asFileName) const {
  const tWString sExt = cString::ToLowerCaseW(cString::GetFileExtW(asFileName));
  for (size_t i = 0; i < mvExtensionGroups.size(); ++i) {
    const auto& vGroup = mvExtensionGroups[i];
    if (std::find(vGroup.begin(), vGroup.end(), sExt) != vGroup.end()) return static_cast<int>(i);
  }
  return 4;
}

}  // namespace vyke
