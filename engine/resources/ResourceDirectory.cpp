/*
 * Keeps the list of registered resource folders and passes each change on to the file searcher,
 * which scans the folders and indexes their files. Folders come singly or from an XML file, whose
 * entries must stay inside their base before they are registered the same way. A lone new file can
 * be indexed later, but only when its folder is already in the list.
 */
#include "engine/resources/ResourceDirectory.h"

#include <algorithm>
#include <memory>

#include "engine/resources/FileSearcher.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

tWString ForwardSlashes(const tWString& asPath) {
  tWString sPath = asPath;
  std::replace(sPath.begin(), sPath.end(), u'\\', u'/');
  return sPath;
}

}  // namespace

// Walks the path part by part and counts how deep it is: "a/../b" goes 1, 0, 1 and passes, while
// "a/../../b" goes 1, 0, -1 and fails. Empty parts and "." leave the depth alone.
bool cResourceDirectoryList::StaysInsideBase(const tWString& asPath) {
  if (!asPath.empty() && (asPath[0] == u'/' || asPath[0] == u'\\')) return false;
  int lDepth = 0;
  size_t lStart = 0;
  while (lStart <= asPath.size()) {
    size_t lEnd = asPath.find_first_of(u"/\\", lStart);
    if (lEnd == tWString::npos) lEnd = asPath.size();
    const tWString sPart = asPath.substr(lStart, lEnd - lStart);
    if (sPart == u"..") {
      // Tested at each step, not at the end: "../a" finishes at depth 0 although it has left the
      // base.
      if (--lDepth < 0) return false;
    } else if (!sPart.empty() && sPart != u".") {
      ++lDepth;
    }
    lStart = lEnd + 1;
  }
  return true;
}

cResourceDirectoryList::cResourceDirectoryList(cFileSearcher* apFileSearcher, tXmlDocumentFactory aCreateXmlDocument)
    : mpFileSearcher(apFileSearcher), mCreateXmlDocument(std::move(aCreateXmlDocument)) {}

bool cResourceDirectoryList::AddResourceDir(const tWString& asDir, bool abAddSubDirectories, const tString& asMask,
                                            bool abOverride) {
  cResourceDirectory directory(asDir, abAddSubDirectories, asMask, abOverride);
  // Equality covers path, sub-folder flag, mask and override, so the same path with another mask
  // becomes an entry of its own.
  bool bRegistered = std::find(mlstDirectories.begin(), mlstDirectories.end(), directory) != mlstDirectories.end();
  if (!bRegistered) mlstDirectories.push_back(directory);

  // Scanning a registered folder again picks up the files that appeared since.
  mpFileSearcher->AddDirectory(asDir, asMask, abAddSubDirectories, true, bRegistered, abOverride);
  return true;
}

void cResourceDirectoryList::RemoveResourceDir(const tWString& asDir) {
  // Drops each entry with exactly this path, whatever its mask and flags.
  mlstDirectories.remove_if([&](const cResourceDirectory& aDir) { return aDir.msPath == asDir; });
  mpFileSearcher->RemoveDirectory(asDir);
}

void cResourceDirectoryList::ClearResourceDirs() {
  mlstDirectories.clear();
  mpFileSearcher->ClearAll();
}

bool cResourceDirectoryList::LoadResourceDirsFile(const tString& asFile, bool abRelativeToFile, bool abOverride) {
  // Calling an empty std::function throws, so a missing factory is turned into a null document and
  // ends in the load error below.
  std::unique_ptr<iXmlDocument> pDoc(mCreateXmlDocument ? mCreateXmlDocument("") : nullptr);
  if (!pDoc || !pDoc->CreateFromFile(cString::To16Char(asFile))) {
    Error(eLogLabel_Resources, "Couldn't load XML file '%s'!\n", asFile.c_str());
    return false;
  }

  // Without a folder in the file name the paths stay relative to the working folder, not
  // to the root.
  tWString sBaseFolder;
  if (abRelativeToFile) {
    sBaseFolder = cFileSearcher::GetFolderOfPath(cString::To16Char(asFile));
  }

  for (iXmlNode* pNode : pDoc->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem == nullptr) continue;

    tString sPath = pElem->GetAttributeString("Path", "");
    if (sPath.empty()) continue;
    bool bAddSubDirs = pElem->GetAttributeBool("AddSubDirs", false);
    if (pElem->GetAttributeBool("CacheOnly", false)) continue;
    // Only one leading slash goes: "/maps" becomes "maps", but "//maps" becomes "/maps", which the
    // check below refuses.
    if (sPath[0] == '/' || sPath[0] == '\\') sPath.erase(0, 1);
    const tWString sDir = cString::To16Char(sPath);
    // Checked before the base folder is put in front; otherwise the ".." in "a/b/" + "../c" could
    // use up a folder of the base.
    if (!StaysInsideBase(sDir)) {
      Error(eLogLabel_Resources, "Resource folder '%s' in '%s' leaves the program's folders; skipped!\n", sPath.c_str(),
            asFile.c_str());
      continue;
    }

    AddResourceDir(sBaseFolder + sDir, bAddSubDirs, "*.*", abOverride);
  }
  return true;
}

bool cResourceDirectoryList::AddResourceFile(const tWString& asPath, bool abLock) {
  // Directories are registered with or without a closing slash and with either separator;
  // the folder of the file always ends in '/' (or is empty for a bare name).
  tWString sFolder = cFileSearcher::GetFolderOfPath(asPath);
  // The whole folder is compared and the sub-folder flag is not consulted, so a file deeper down
  // needs its own folder registered.
  bool bFound = std::any_of(mlstDirectories.begin(), mlstDirectories.end(), [&](const cResourceDirectory& dir) {
    return cString::AddSlashAtEndW(ForwardSlashes(dir.msPath)) == sFolder;
  });
  if (!bFound) return false;

  mpFileSearcher->AddFile(asPath, abLock, false);
  return true;
}

}  // namespace vyke
