#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

tWString Lowered(const tWString& asText) {
  tWString sOut = asText;
  for (tWChar& c : sOut) c = static_cast<tWChar>(std::towlower(static_cast<wint_t>(c)));
  return sOut;
}

// Wildcard match with "*" and "?" on already lowered texts, as the file system matches masks.
bool MatchesMask(const tWString& asName, const tWString& asMask) {
  size_t n = 0, m = 0, lStarMask = tWString::npos, lStarName = 0;
  while (n < asName.size()) {
    if (m < asMask.size() && (asMask[m] == u'?' || asMask[m] == asName[n])) {
      ++n, ++m;
    } else if (m < asMask.size() && asMask[m] == u'*') {
      lStarMask = m++;
      lStarName = n;
    } else if (lStarMask != tWString::npos) {
      m = lStarMask + 1;
      n = ++lStarName;
    } else {
      return false;
    }
  }
  while (m < asMask.size() && asMask[m] == u'*') ++m;
  return m == asMask.size();
}

struct cDirEntry {
  tWString msName;
  bool mbFolder = false;
};

// Lists a folder's entries ("." and ".." included) sorted by name without case, as the
// find functions of other systems deliver them. abFollowLinks decides whether a link to a
// folder counts as a folder.
bool ListFolder(const tWString& asDir, bool abFollowLinks, std::vector<cDirEntry>& avEntries) {
  tString sDir = cSystem::ToSystemPath(asDir);
  if (sDir.empty()) sDir = ".";
  DIR* pDir = opendir(sDir.c_str());
  if (pDir == nullptr) return false;
  while (struct dirent* pEntry = readdir(pDir)) {
    tString sFullPath = sDir + "/" + pEntry->d_name;
    struct stat status;
    int lResult = abFollowLinks ? stat(sFullPath.c_str(), &status) : -1;
    if (lResult != 0) lResult = lstat(sFullPath.c_str(), &status);
    if (lResult != 0) continue;
    avEntries.push_back({cSystem::Utf8ToWide(pEntry->d_name), S_ISDIR(status.st_mode)});
  }
  closedir(pDir);
  std::sort(avEntries.begin(), avEntries.end(), [](const cDirEntry& a, const cDirEntry& b) {
    tWString sA = Lowered(a.msName), sB = Lowered(b.msName);
    return sA != sB ? sA < sB : a.msName < b.msName;
  });
  return true;
}

bool IsHidden(const tWString& asName) { return !asName.empty() && asName[0] == u'.'; }

tString HomeFolder() {
  const char* pHome = std::getenv("HOME");
  if (pHome && pHome[0] == '/') return pHome;
  struct passwd record;
  struct passwd* pResult = nullptr;
  std::vector<char> vBuffer(16384);
  if (getpwuid_r(getuid(), &record, vBuffer.data(), vBuffer.size(), &pResult) == 0 && pResult &&
      pResult->pw_dir) {
    return pResult->pw_dir;
  }
  return tString();
}

tString ConfigFolder() {
  const char* pConfig = std::getenv("XDG_CONFIG_HOME");
  if (pConfig && pConfig[0] == '/') return pConfig;
  tString sHome = HomeFolder();
  return sHome.empty() ? tString() : sHome + "/.config";
}

// A user folder from the user-dirs file of the configuration folder, else home + asDefault.
tString UserFolder(const char* asKey, const char* asDefault) {
  tString sHome = HomeFolder();
  if (sHome.empty()) return tString();
  std::ifstream file(ConfigFolder() + "/user-dirs.dirs");
  tString sLine;
  tString sPrefix = tString(asKey) + "=\"";
  while (std::getline(file, sLine)) {
    if (sLine.compare(0, sPrefix.size(), sPrefix) != 0) continue;
    size_t lEnd = sLine.find('"', sPrefix.size());
    if (lEnd == tString::npos) break;
    tString sValue = sLine.substr(sPrefix.size(), lEnd - sPrefix.size());
    if (sValue.compare(0, 5, "$HOME") == 0) return sHome + sValue.substr(5);
    if (!sValue.empty() && sValue[0] == '/') return sValue;
    break;
  }
  return sHome + "/" + asDefault;
}

bool CreateFolders(const tString& asPath) {
  std::error_code error;
  std::filesystem::create_directories(asPath, error);
  return std::filesystem::is_directory(asPath, error);
}

}  // namespace

bool cSystem::CreateFolder(const tWString& asPath) {
  return mkdir(ToSystemPath(asPath).c_str(), 0777) == 0;
}

bool cSystem::FolderExists(const tWString& asPath) {
  struct stat status;
  return stat(ToSystemPath(asPath).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

// Empties the folder open as aFolder (owned, closed here) without following any link in it:
// entries are read and removed relative to the open folder, so a link swapped in for a
// sub-folder meanwhile is removed as a link and its target never entered.
void EmptyOpenFolder(int aFolder, bool abDeleteAllFiles, bool abDeleteAllSubFolders) {
  DIR* pDir = fdopendir(aFolder);
  if (pDir == nullptr) {
    close(aFolder);
    return;
  }
  std::vector<std::pair<tString, bool>> vEntries;
  while (struct dirent* pEntry = readdir(pDir)) {
    const tString sName = pEntry->d_name;
    if (sName == "." || sName == "..") continue;
    struct stat status;
    if (fstatat(aFolder, sName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    vEntries.emplace_back(sName, S_ISDIR(status.st_mode));
  }
  for (const auto& [sName, bFolder] : vEntries) {
    if (!bFolder) {
      // Failures stay silent; a file left in place makes the folder's own removal fail and log.
      if (abDeleteAllFiles) unlinkat(aFolder, sName.c_str(), 0);
      continue;
    }
    if (!abDeleteAllSubFolders) continue;
    const int lSub = openat(aFolder, sName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lSub < 0) continue;
    EmptyOpenFolder(lSub, abDeleteAllFiles, abDeleteAllSubFolders);
    unlinkat(aFolder, sName.c_str(), AT_REMOVEDIR);
  }
  closedir(pDir);
}

}  // namespace

bool cSystem::RemoveFolder(const tWString& asPath, bool abDeleteAllFiles, bool abDeleteAllSubFolders) {
  tWString sPath = asPath;
  std::replace(sPath.begin(), sPath.end(), u'\\', u'/');
  // An empty path would list the working folder but delete below the root ("/" + name).
  if (sPath.empty()) {
    Error("Could not remove folder: '': no folder given\n");
    return false;
  }
  // A trailing slash would make the system resolve a link given as the folder.
  while (sPath.size() > 1 && sPath.back() == u'/') sPath.pop_back();
  const tString sSystemPath = ToSystemPath(sPath);
  struct stat status;
  if (lstat(sSystemPath.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    // A link to a folder is removed as the link: its target and what it holds stay.
    if (unlink(sSystemPath.c_str()) == 0) return true;
    Error("Could not remove folder: '%s': %s\n", WideToUtf8(sPath).c_str(), std::strerror(errno));
    return false;
  }
  if (abDeleteAllFiles || abDeleteAllSubFolders) {
    const int lFolder = open(sSystemPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lFolder >= 0) EmptyOpenFolder(lFolder, abDeleteAllFiles, abDeleteAllSubFolders);
  }
  if (rmdir(sSystemPath.c_str()) == 0) return true;
  const char* pReason = std::strerror(errno);
  Error("Could not remove folder: '%s': %s\n", WideToUtf8(sPath).c_str(), pReason);
  return false;
}

void cSystem::FindFilesInDir(tWStringList& alstStrings, const tWString& asDir, const tWString& asMask,
                             bool abAddHidden) {
  tWString sMask = Lowered(asMask);
  size_t lLastStar = sMask.rfind(u'*');
  // The extension filter keeps a mask for "dds" from taking files whose extension only begins
  // with it. A mask without "*" is matched whole: read as a filter (the mask less its first
  // character) it would hold the dot or the name's start and no extension could ever equal it.
  tWString sFilter;
  if (lLastStar != tWString::npos && lLastStar + 2 < sMask.size()) sFilter = sMask.substr(lLastStar + 2);
  bool bMatchAll = sMask == u"*.*" || sMask == u"*";

  std::vector<cDirEntry> vEntries;
  if (!ListFolder(asDir, true, vEntries)) return;
  for (const cDirEntry& entry : vEntries) {
    if (entry.mbFolder) continue;
    if (IsHidden(entry.msName) && !abAddHidden) continue;
    tWString sName = Lowered(entry.msName);
    if (!bMatchAll && !MatchesMask(sName, sMask)) continue;
    if (!sFilter.empty()) {
      size_t lDot = sName.rfind(u'.');
      if (lDot == tWString::npos || sName.substr(lDot + 1) != sFilter) continue;
    }
    alstStrings.push_back(entry.msName);
  }
}

void cSystem::FindFoldersInDir(tWStringList& alstStrings, const tWString& asDir, bool abAddHidden,
                               bool abAddUpFolder) {
  std::vector<cDirEntry> vEntries;
  if (!ListFolder(asDir, true, vEntries)) return;
  for (const cDirEntry& entry : vEntries) {
    if (!entry.mbFolder || entry.msName == u".") continue;
    if (entry.msName == u"..") {
      if (abAddUpFolder) alstStrings.push_back(entry.msName);
      continue;
    }
    if (IsHidden(entry.msName) && !abAddHidden) continue;
    alstStrings.push_back(entry.msName);
  }
}

tWString cSystem::GetSystemSpecialPath(eSystemPath aPathType) {
  tString sPath;
  switch (aPathType) {
    case eSystemPath_Desktop: sPath = UserFolder("XDG_DESKTOP_DIR", "Desktop"); break;
    case eSystemPath_Personal:
    case eSystemPath_Games: sPath = UserFolder("XDG_DOCUMENTS_DIR", "Documents"); break;
    case eSystemPath_AppData: sPath = ConfigFolder(); break;
    default: return tWString();
  }
  if (sPath.empty() || !CreateFolders(sPath)) return tWString();
  if (sPath.back() != '/') sPath += '/';

  tWString sResult = Utf8ToWide(sPath);
  if (aPathType == eSystemPath_Games) {
    sResult += u"My Games/";
    if (!FolderExists(sResult)) CreateFolder(sResult);
  }
  return sResult;
}

uint32_t cSystem::GetSystemAvailableDrives() {
  // This system has one root and no drive letters.
  return 0;
}

}  // namespace vyke
