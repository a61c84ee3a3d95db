/*
 * Works out the editor's folders and feeds folders to the engine's resource search. The
 * constructor sets the documents and working folders, OnLoadGlobalConfig builds the home folder
 * and those inside it, and OnPreCreateLayoutInit hands the thumbnails and waiting lookup folders
 * to the resources. Lookup folders are kept per category with a pending flag, so they can be
 * gathered first and passed on later. Mod folders come in through SetModEntryPaths and then
 * LoadLookupDirFiles, in that order.
 */
#include "editor/framework/EdDirectoryHandler.h"

#include <algorithm>
#include <memory>

#include "editor/framework/Editor.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/setup/Engine.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Forward slashes and a closing slash let callers append names directly.
tWString AsFolder(const tWString& asPath) {
  return cString::AddSlashAtEndW(cString::ReplaceCharToW(asPath, u"\\", u"/"), u'/');
}

tWStringVec SplitAtSlash(const tWString& asPath) {
  tWStringVec vParts;
  tWString sSeparators = u"/";
  cString::GetStringVecW(asPath, vParts, &sSeparators);
  return vParts;
}

}  // namespace

cEdDirectoryHandler::cEdDirectoryHandler(iEditor* apEditor) : iEdModule(apEditor, u"DirectoryHandler") {
  msDocumentsDir = AsFolder(cSystem::GetSystemSpecialPath(eSystemPath_Personal));
  msHomeDir = msDocumentsDir;
  msWorkingDir = AsFolder(cSystem::GetWorkingDir());
  mvWorkingDirParts = SplitAtSlash(msWorkingDir);
  // Registered but left pending; OnPreCreateLayoutInit or another apply passes it on.
  AddLookupDir(kResourceOnlyCategory, msWorkingDir + u"editor", true, false);
}

void cEdDirectoryHandler::OnLoadGlobalConfig(cConfigFile* apConfig) {
  auto read = [apConfig](const char* asKey, const char16_t* asDefault) {
    // Without a configuration the defaults apply, so the folder names get set either way.
    return apConfig ? apConfig->GetStringW("Directories", asKey, asDefault) : tWString(asDefault);
  };
  msHomeDirName = read("HomeDir", u"VYKE3");
  msSessionDirName = read("SessionDir", u"Sessions");
  msTempDirName = read("TempDir", u"Temp");
  msThumbnailDirName = read("ThumbnailsDir", u"Thumbnails");
  msLogHistoryDirName = read("LogHistoryDir", u"LogHistory");

  msHomeDir = msDocumentsDir + msHomeDirName + u"/";
  msSessionDir = msHomeDir + msSessionDirName + u"/";
  msTempDir = msHomeDir + msTempDirName + u"/";
  msThumbnailDir = msHomeDir + msThumbnailDirName + u"/";
  msLogHistoryDir = msHomeDir + msLogHistoryDirName + u"/";
  // Home comes first because the others lie inside it and need their parent to exist.
  for (const tWString* pFolder : {&msHomeDir, &msSessionDir, &msTempDir, &msThumbnailDir, &msLogHistoryDir}) {
    if (!cSystem::FolderExists(*pFolder)) cSystem::CreateFolder(*pFolder);
  }
}

void cEdDirectoryHandler::OnSaveGlobalConfig(cConfigFile* apConfig) {
  if (apConfig == nullptr) return;
  apConfig->SetString("Directories", "HomeDir", cString::To8Char(msHomeDirName));
  apConfig->SetString("Directories", "SessionDir", cString::To8Char(msSessionDirName));
  apConfig->SetString("Directories", "TempDir", cString::To8Char(msTempDirName));
  apConfig->SetString("Directories", "ThumbnailsDir", cString::To8Char(msThumbnailDirName));
}

void cEdDirectoryHandler::OnPreCreateLayoutInit() {
  AddResourceDir(msThumbnailDir, false);
  ApplyPendingLookupDirs();
  Log("DirectoryHandler init:\n");
  Log("\tWorking Dir: %s\n", cSystem::WideToUtf8(msWorkingDir).c_str());
  Log("\tHome Dir: %s\n", cSystem::WideToUtf8(msHomeDir).c_str());
  Log("\tTemp Dir: %s\n", cSystem::WideToUtf8(msTempDir).c_str());
  Log("\tThumbnail Dir: %s\n", cSystem::WideToUtf8(msThumbnailDir).c_str());
  Log("\tLookup Dirs:\n");
  for (const auto& [lCategory, vDirs] : m_mapLookupDirs) {
    Log("\tCat %d:\n", lCategory);
    for (const cEdLookupDir& dir : vDirs) Log("\t\t%s\n", cSystem::WideToUtf8(dir.msPath).c_str());
  }
}

void cEdDirectoryHandler::RegisterCategory(int alId, const tString& asName) {
  // Lower case on both sides: LoadLookupDirFiles lowers the Category attribute before comparing,
  // so "Entities" in a file matches a category registered as "entities".
  m_mapCategoryNames[alId] = cString::ToLowerCase(asName);
}

void cEdDirectoryHandler::AddLookupDir(int alCategory, const tWString& asPath, bool abIncludeSubDirs,
                                       bool abApplyNow) {
  if (!cSystem::FolderExists(asPath)) {
    tWString sShown = cString::ReplaceCharToW(asPath, u"\\", u"/");
    // The box only logs while headless; the log keeps the line either way.
    Error("Could not find lookup folder: %s\n", cSystem::WideToUtf8(sShown).c_str());
    CreateMessageBox(u"Error", u"Could not find lookup folder: %ls", sShown.c_str());
    return;
  }
  std::vector<cEdLookupDir>& vDirs = m_mapLookupDirs[alCategory];
  auto it = std::find_if(vDirs.begin(), vDirs.end(),
                         [&asPath](const cEdLookupDir& dir) { return PathsEqual(dir.msPath, asPath); });
  // A folder already listed is not added twice: it keeps its place, takes the new subfolder flag
  // and is marked pending so that it is passed on again.
  if (it != vDirs.end()) {
    it->mbIncludeSubDirs = abIncludeSubDirs;
    it->mbPending = true;
  } else {
    vDirs.push_back({asPath, abIncludeSubDirs, true});
  }
  if (abApplyNow) ApplyPendingLookupDirs();
}

void cEdDirectoryHandler::ApplyPendingLookupDirs() {
  for (auto& [lCategory, vDirs] : m_mapLookupDirs) {
    for (cEdLookupDir& dir : vDirs) {
      if (!dir.mbPending) continue;
      AddResourceDir(dir.msPath, dir.mbIncludeSubDirs);
      // Cleared so that the next call passes on just what was added or changed since.
      dir.mbPending = false;
    }
  }
}

void cEdDirectoryHandler::LoadLookupDirFiles() {
  for (const tWString& sEntry : mvModEntryPaths) {
    // The folder holding the mod's entry file is the mod's base: "/mods/m1/entry.cfg" gives
    // "/mods/m1/".
    tWString sBase = cString::AddSlashAtEndW(cString::GetFilePathW(sEntry), u'/');
    tWString sFile = sBase + u"editor/lookupdirs.cfg";
    // A mod without this file, or with one that does not load, is skipped and the others still get
    // their turn.
    if (!cSystem::FileExists(sFile)) continue;
    cXmlDocumentTiny doc;
    if (!doc.CreateFromFile(sFile)) continue;
    for (cXmlNodeListIterator it = doc.GetChildIterator(); it.HasNext();) {
      cXmlElement* pElement = it.Next()->ToElement();
      if (pElement == nullptr) continue;
      tString sCategory = cString::ToLowerCase(pElement->GetAttributeString("Category", ""));
      tWString sPath = pElement->GetAttributeStringW("Path", tWString());
      if (sCategory.empty() || sPath.empty()) continue;
      // Categories must be registered before this runs; an entry with an unknown name is dropped
      // silently.
      auto category = std::find_if(m_mapCategoryNames.begin(), m_mapCategoryNames.end(),
                                   [&sCategory](const auto& entry) { return entry.second == sCategory; });
      if (category == m_mapCategoryNames.end()) continue;
      // The file comes with a mod: its folders must stay inside that mod.
      tWString sFolder;
      if (!JoinInsideFolder(sBase, sPath, sFolder)) {
        Warning("Lookup folder '%s' in '%s' is not a folder inside its mod; ignored\n",
                cSystem::WideToUtf8(sPath).c_str(), cSystem::WideToUtf8(sFile).c_str());
        continue;
      }
      // Left pending, so the single call after the loop passes on the folders of all mods
      // together.
      AddLookupDir(category->first, sFolder, true, false);
    }
  }
  ApplyPendingLookupDirs();
}

// Replaces the list that LoadLookupDirFiles walks, but lookup folders registered for an earlier
// list stay. The new ones are left pending.
void cEdDirectoryHandler::SetModEntryPaths(const tWStringVec& avEntryPaths) {
  mvModEntryPaths = avEntryPaths;
  for (const tWString& sEntry : mvModEntryPaths) {
    tWString sBase = cString::AddSlashAtEndW(cString::GetFilePathW(sEntry), u'/');
    if (cSystem::FolderExists(sBase + u"editor")) AddLookupDir(kResourceOnlyCategory, sBase + u"editor", true, false);
  }
}

const tWString& cEdDirectoryHandler::GetLookupDir(int alCategory) const {
  // Lives until the program ends, so the reference returned for an empty category stays valid. A
  // reference to a real path points into the category's list, which AddLookupDir may reallocate,
  // so copy it if it must last.
  static const tWString gsEmpty;
  auto it = m_mapLookupDirs.find(alCategory);
  return it == m_mapLookupDirs.end() || it->second.empty() ? gsEmpty : it->second.front().msPath;
}

tWStringVec cEdDirectoryHandler::GetLookupDirs(int alCategory) const {
  tWStringVec vPaths;
  auto it = m_mapLookupDirs.find(alCategory);
  if (it != m_mapLookupDirs.end()) {
    for (const cEdLookupDir& dir : it->second) vPaths.push_back(dir.msPath);
  }
  return vPaths;
}

void cEdDirectoryHandler::AddResourceDir(const tWString& asPath, bool abIncludeSubDirs) {
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  if (pEngine && pEngine->GetResources()) pEngine->GetResources()->AddResourceDir(asPath, abIncludeSubDirs, "*.*");
}

// The file searcher locates the file, and its folder is then compared part by part with the
// working folder. With "/games/vyke/" as working folder, a file in "/games/vyke/textures/" gives
// "textures/" plus its name; one in "/games/mods/m1/" shares just "games" and gives "../mods/m1/"
// plus its name. Without a searcher or a match the path comes back unchanged.
tWString cEdDirectoryHandler::MakeRelativePath(const tWString& asPath) const {
  if (asPath.empty()) return asPath;
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
  if (pResources == nullptr || pResources->GetFileSearcher() == nullptr) return asPath;
  tWString sFound = pResources->GetFileSearcher()->GetFilePath(cString::To8Char(asPath));
  if (sFound.empty()) return asPath;

  tWString sFolder = cString::ReplaceCharToW(sFound, u"\\", u"/");
  size_t lSlash = sFolder.rfind(u'/');
  sFolder = lSlash == tWString::npos ? tWString() : sFolder.substr(0, lSlash + 1);
  tWStringVec vParts = SplitAtSlash(sFolder);
  size_t lFirst = 0;
  while (lFirst < vParts.size() && vParts[lFirst] == u"..") ++lFirst;
  vParts.erase(vParts.begin(), vParts.begin() + static_cast<std::ptrdiff_t>(lFirst));

  size_t lShared = 0;
  while (lShared < vParts.size() && lShared < mvWorkingDirParts.size() &&
         PathsEqual(vParts[lShared], mvWorkingDirParts[lShared])) {
    ++lShared;
  }
  tWString sResult;
  // One step up for each working folder part that is not shared, then down through the rest of the
  // file's folder.
  for (size_t i = lShared; i < mvWorkingDirParts.size(); ++i) sResult += u"../";
  for (size_t i = lShared; i < vParts.size(); ++i) sResult += vParts[i] + u"/";
  return sResult + cString::GetFileNameW(asPath);
}

bool cEdDirectoryHandler::PathsEqual(const tWString& asA, const tWString& asB) {
  // The file system tells "Editor" from "editor": two folders, so case counts.
  return cString::ReplaceCharToW(asA, u"\\", u"/") == cString::ReplaceCharToW(asB, u"\\", u"/");
}

// Resolves "." and ".." as text before anything is joined. "a/../b" ends as "b" under the base,
// while "a/../../b" reaches its second ".." with nothing left to drop and is refused. asResult is
// written on success alone.
bool cEdDirectoryHandler::JoinInsideFolder(const tWString& asBase, const tWString& asPath, tWString& asResult) {
  tWString sPath = cString::ReplaceCharToW(asPath, u"\\", u"/");
  bool bAbsolute = !sPath.empty() && sPath[0] == u'/';
  // A drive letter names a folder of its own too.
  if (sPath.size() >= 2 && sPath[1] == u':') bAbsolute = true;
  if (bAbsolute) return false;
  tWStringVec vKept;
  for (const tWString& sPart : SplitAtSlash(sPath)) {
    if (sPart == u".") continue;
    if (sPart == u"..") {
      if (vKept.empty()) return false;
      vKept.pop_back();
      continue;
    }
    vKept.push_back(sPart);
  }
  asResult = cString::AddSlashAtEndW(asBase, u'/');
  // Slashes go between parts, so the result has no closing slash unless nothing was kept: a path
  // of just "." gives the base itself.
  for (size_t i = 0; i < vKept.size(); ++i) asResult += (i > 0 ? u"/" : u"") + vKept[i];
  return true;
}

}  // namespace vyke
