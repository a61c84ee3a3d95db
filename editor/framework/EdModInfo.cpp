/*
 * Reads mod entry files into records, keeps the records in a pool and puts their dependencies in
 * order. FindAvailableMods collects folders, loads an entry file from each and registers the mods
 * that have a UID. ResolveDependencies then turns the UIDs each mod names into pointers to other
 * records, so it has to run again whenever the pool has changed. The dependency walk follows those
 * pointers and therefore gives a full order only after a successful resolve. The pool owns its
 * records, while the dependency and pending lists only borrow them.
 */
#include "editor/framework/EdModInfo.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "editor/framework/EdModHelper.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Shared by HasDependencies and ResolveDependencies, so both split the text the same way.
const tString kDependencySeparators = ", ";

// A UID's head (before its first ".") and tail (after it); both the whole UID without ".".
void SplitUID(const tString& asUID, tString& asHead, tString& asTail) {
  // Only the first dot counts: "x.y.z" gives head "x" and tail "y.z", and "x" gives "x" for both.
  size_t lDot = asUID.find('.');
  if (lDot == tString::npos) {
    asHead = asTail = asUID;
    return;
  }
  asHead = asUID.substr(0, lDot);
  asTail = asUID.substr(lDot + 1);
}

std::filesystem::path FsPath(const tWString& asPath) { return std::filesystem::path(cSystem::WideToUtf8(asPath)); }

}  // namespace

// Upper and lower case are treated alike, so "AddOn" is an addon; any other text, the empty one
// included, is invalid.
eEdModType cEdModInfo::GetTypeFromString(const tString& asType) {
  tString sType = cString::ToLowerCase(asType);
  if (sType == "standalone") return eEdModType_Standalone;
  if (sType == "addon") return eEdModType_Addon;
  return eEdModType_Invalid;
}

// Ends in a slash, because callers append relative names directly.
tWString cEdModInfo::GetFolderPath() const {
  return cString::AddSlashAtEndW(cString::GetFilePathW(msEntryFilePath), u'/');
}

tWString cEdModInfo::InsideFolder(const tWString& asFolder, const tWString& asRelative, const char* apWhat) const {
  // Both paths are resolved before they are compared, so ".." and symbolic links count by where
  // they lead, and the target need not exist. With folder "/mods/a/", the name "../b/x.cfg"
  // becomes "/mods/b/x.cfg" and is refused.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(FsPath(asFolder), ec);
  const std::filesystem::path target = std::filesystem::weakly_canonical(FsPath(asFolder + asRelative), ec);
  // Absolute names are recognised by their text, since appending "/x" to the folder would make it
  // look like a path inside. A colon anywhere also refuses the name, which covers drive letters.
  const bool bAbsolute = !asRelative.empty() && (asRelative[0] == u'/' || asRelative[0] == u'\\' ||
                                                 asRelative.find(u':') != tWString::npos);
  auto itFolder = folder.begin();
  auto itTarget = target.begin();
  // Compares whole path components, so "/mods/ab" does not count as lying inside "/mods/a".
  for (; itFolder != folder.end() && itTarget != target.end() && *itFolder == *itTarget; ++itFolder, ++itTarget) {
  }
  // Inside means that every component of the folder was matched. A folder path ending in a slash
  // may have an empty last component, which need not match anything.
  const bool bInside = itFolder == folder.end() || (std::next(itFolder) == folder.end() && itFolder->empty());
  if (bAbsolute || ec || !bInside) {
    Error("Mod '%s': %s '%s' lies outside the mod folder, ignored\n", cSystem::WideToUtf8(msEntryFilePath).c_str(),
          apWhat, cSystem::WideToUtf8(asRelative).c_str());
    return tWString();
  }
  // The result is the plain joined path, not the resolved one. An empty relative name gives the
  // folder itself.
  return asFolder + asRelative;
}

// Fails for an unreadable entry file or an unknown type. Configuration files or folders that are
// missing or refused only leave their members unset, and an empty UID is left for the caller to
// judge.
bool cEdModInfo::Load() {
  cXmlDocumentTiny doc;
  if (!doc.CreateFromFile(msEntryFilePath)) {
    Error("Error creating mod - could not load file '%s'\n", cSystem::WideToUtf8(msEntryFilePath).c_str());
    return false;
  }
  const tWString sFolder = GetFolderPath();
  const tString sFolder8 = cString::To8Char(sFolder);
  mType = GetTypeFromString(doc.GetAttributeString("Type", ""));
  if (mType == eEdModType_Standalone) {
    msInitConfigPath = InsideFolder(sFolder, doc.GetAttributeStringW("InitCfg", tWString()), "InitCfg");
    // These defaults hold when the init configuration's path is refused; otherwise its entries
    // replace them.
    tString sName = "resources.cfg";
    tString sLanguage;
    if (!msInitConfigPath.empty()) {
      cConfigFile init(msInitConfigPath);
      init.Load();
      sName = init.GetString("ConfigFiles", "Resources", "resources.cfg");
      sLanguage = init.GetString("Directories", "GameLanguageFolder", "");
    }
    tWString sResources = InsideFolder(sFolder, cString::To16Char(sName), "Resources");
    // The empty name is tested separately because InsideFolder accepts it as the mod folder.
    if (!sName.empty() && !sResources.empty() && cSystem::FileExists(sResources))
      msResourcesConfigPath = sFolder8 + sName;
    if (!sLanguage.empty()) {
      tWString sLanguagePath = InsideFolder(sFolder, cString::To16Char(sLanguage), "GameLanguageFolder");
      if (!sLanguagePath.empty() && cSystem::FolderExists(sLanguagePath))
        msLanguageFolder = sFolder8 + cString::AddSlashAtEnd(sLanguage, '/');
      else
        Warning("Language folder '%s' for Mod does not exist!\n",
                cSystem::WideToUtf8(sFolder + cString::To16Char(sLanguage)).c_str());
    }
  } else if (mType == eEdModType_Addon) {
    // An addon names its resource file and language folder in the entry file itself, with no init
    // configuration between. A missing language folder is passed over without a warning here.
    tWString sName = doc.GetAttributeStringW("ResourcesCfg", u"resources.cfg");
    if (!sName.empty()) {
      tWString sResources = InsideFolder(sFolder, sName, "ResourcesCfg");
      if (!sResources.empty() && cSystem::FileExists(sResources))
        msResourcesConfigPath = sFolder8 + cString::To8Char(sName);
    }
    tString sLanguage = doc.GetAttributeString("LanguageFolder", "");
    if (!sLanguage.empty()) {
      tWString sLanguagePath = InsideFolder(sFolder, cString::To16Char(sLanguage), "LanguageFolder");
      if (!sLanguagePath.empty() && cSystem::FolderExists(sLanguagePath))
        msLanguageFolder = sFolder8 + cString::AddSlashAtEnd(sLanguage, '/');
    }
  }
  msUID = doc.GetAttributeString("UID", "");
  msDependencyText = doc.GetAttributeString("Dependencies", "");
  return mType != eEdModType_Invalid;
}

bool cEdModInfo::HasDependencies() const {
  tStringVec vUIDs;
  return !cString::GetStringVec(msDependencyText, vUIDs, &kDependencySeparators).empty();
}

// Rebuilds the list from the text each time, which drops pointers to records replaced since the
// last call. It stops at the first unknown UID, and the mods found before it stay in the list.
bool cEdModInfo::ResolveDependencies(cEdModPool* apPool, tWString& asErrors) {
  mvDependencies.clear();
  mvDependencies.shrink_to_fit();
  tStringVec vUIDs;
  for (const tString& sUID : cString::GetStringVec(msDependencyText, vUIDs, &kDependencySeparators)) {
    cEdModInfo* pMod = apPool ? apPool->GetModByUID(sUID) : nullptr;
    if (pMod == nullptr) {
      asErrors += u"Could not find mod with UID '" + cString::To16Char(sUID) + u"' in pool\n";
      return false;
    }
    mvDependencies.push_back(pMod);
  }
  return true;
}

cEdModPool::~cEdModPool() = default;

// Looks up in two steps, as RegisterMod stores: first the hash of the head, then the tail. "x.y"
// and "x.z" thus share one inner table.
cEdModInfo* cEdModPool::GetModByUID(const tString& asUID) const {
  tString sHead, sTail;
  SplitUID(asUID, sHead, sTail);
  auto itOuter = m_mapUIDs.find(cString::GetHash64(sHead));
  if (itOuter == m_mapUIDs.end()) return nullptr;
  auto itInner = itOuter->second.find(sTail);
  return itInner == itOuter->second.end() ? nullptr : itInner->second.get();
}

// Compares pointers and not UIDs, as a different record may be registered under the same UID.
bool cEdModPool::HoldsMod(const cEdModInfo* apMod) const {
  if (apMod == nullptr) return false;
  for (const auto& pOwned : mvUnregistered)
    if (pOwned.get() == apMod) return true;
  return GetModByUID(apMod->GetUID()) == apMod;
}

// Takes ownership. A record with a UID already in the table replaces the earlier one, which is
// deleted; registering the same record again leaves it in place.
void cEdModPool::RegisterMod(cEdModInfo* apMod) {
  if (apMod == nullptr) return;
  // A record added before it had a UID moves into the table, which then owns it alone.
  for (auto it = mvUnregistered.begin(); it != mvUnregistered.end(); ++it) {
    if (it->get() == apMod) {
      // Released before the erase, which would otherwise delete the record about to go into the
      // table.
      it->release();
      mvUnregistered.erase(it);
      break;
    }
  }
  tString sHead, sTail;
  SplitUID(apMod->GetUID(), sHead, sTail);
  auto& mapInner = m_mapUIDs[cString::GetHash64(sHead)];
  auto it = mapInner.find(sTail);
  if (it == mapInner.end()) {
    Log("Adding mod with UID '%s' - Path: '%s'\n", apMod->GetUID().c_str(),
        cSystem::WideToUtf8(apMod->GetEntryFilePath()).c_str());
    mapInner.emplace(sTail, std::unique_ptr<cEdModInfo>(apMod));
  } else if (it->second.get() != apMod) {
    Log("Replacing mod with UID '%s' - Path: '%s'\n", apMod->GetUID().c_str(),
        cSystem::WideToUtf8(apMod->GetEntryFilePath()).c_str());
    // The replaced record goes, so nothing may keep pointing at it.
    mlstPending.remove(it->second.get());
    it->second.reset(apMod);
  }
  // Makes the next ResolveDependencies visit every mod again, since others may point to a record
  // that was just replaced.
  mbChanged = true;
}

// Takes ownership. The HoldsMod test keeps a record without a UID from getting a second owner when
// it is added twice.
void cEdModPool::AddMod(cEdModInfo* apMod, bool abResolveNow) {
  if (apMod == nullptr) return;
  if (!apMod->GetUID().empty())
    RegisterMod(apMod);
  else if (!HoldsMod(apMod))
    mvUnregistered.emplace_back(apMod);
  mlstPending.push_back(apMod);
  if (abResolveNow) ResolveDependencies();
}

// Returns at once when nothing changed since the last success. After the first failure no further
// mod is resolved, and the change flag or the pending entries remain, so the next call tries
// again.
bool cEdModPool::ResolveDependencies() {
  if (!mbChanged && mlstPending.empty()) return true;
  bool bOk = true;
  for (auto& [lHash, mapInner] : m_mapUIDs) {
    for (auto& [sTail, pMod] : mapInner) {
      if (bOk) bOk = pMod->ResolveDependencies(this, msErrorText);
      // Registered mods are handled in this loop, so they leave the pending list and the next loop
      // sees only those without a UID.
      mlstPending.remove(pMod.get());
    }
  }
  for (cEdModInfo* pMod : mlstPending) {
    if (bOk) bOk = pMod->ResolveDependencies(this, msErrorText);
  }
  if (bOk) {
    mbChanged = false;
    mlstPending.clear();
  }
  return bOk;
}

bool cEdModPool::FindAvailableMods() {
  tWStringVec vFolders;
  iEdModHelper* pHelper = mpHelper;
  // Declared outside the block below because pHelper may point to it until the listing is done.
  std::unique_ptr<cEdModHelperProgram> pProgram;
  if (pHelper == nullptr && cSystem::FileExists(kItemFetchProgram)) {
    // Started in the working folder, which is the editor's own; waited for until it ends.
    pProgram = std::make_unique<cEdModHelperProgram>(kItemFetchProgram, u".", cEdModHelperProgram::kNoTimeOut);
    pHelper = pProgram.get();
  }
  if (pHelper) {
    Log("Fetching Steam Workshop items...");
    tWStringVec vItems;
    // The result is not checked: if the helper can't be asked, the local mods are still searched.
    pHelper->ListItemFolders(msItemFetchLogPath, vItems);
    Log("%d items found\n", static_cast<int>(vItems.size()));
    vFolders.insert(vFolders.end(), vItems.begin(), vItems.end());
  }
  tWString sLocal = msLocalModsFolder.empty() ? cString::AddSlashAtEndW(cSystem::GetWorkingDir(), u'/') + u"mods/"
                                              : cString::AddSlashAtEndW(msLocalModsFolder, u'/');
  tWStringList lstSubFolders;
  cSystem::FindFoldersInDir(lstSubFolders, sLocal, false, false);
  // Local folders come after the fetched items, and a later mod replaces an earlier one with the
  // same UID. If both hold "x.y", the local one stays.
  for (const tWString& sName : lstSubFolders) vFolders.push_back(sLocal + sName);

  for (const tWString& sFolder : vFolders) {
    const tWString sWithSlash = cString::AddSlashAtEndW(sFolder, u'/');
    auto pMod = std::make_unique<cEdModInfo>(sWithSlash + cString::To16Char(cEdModInfo::kEntryFileName));
    if (!pMod->Load()) continue;
    if (pMod->GetUID().empty()) {
      Log("Skipping mod with empty UID - Path: '%s'\n", cSystem::WideToUtf8(sWithSlash).c_str());
      continue;
    }
    // The pool owns the record from here; those skipped above are deleted with their unique_ptr.
    RegisterMod(pMod.release());
  }
  return ResolveDependencies();
}

namespace {

// One step of the walk: the mod's dependencies that are not listed yet, each after its own.
// A dependency reached along a second path is not walked and listed again: repeating it per
// path doubled the list (and the walk) with each level of shared dependencies, and reading a
// resource-directory file again after a mod that needs it let it override that mod. A finished mod has no cycle below
// it, so skipping it loses no cycle error.
bool WalkDependencies(cEdModInfo* apMod, cEdModPool::tModList& alstOut, cEdModPool::tModList& alstVisiting,
                      std::unordered_set<const cEdModInfo*>& asetListed, tString& asError) {
  // The visiting list is the path from the start to this mod. If A needs B and C, and both need D,
  // the output is D, B, C: D is skipped under C, and A itself is not listed.
  alstVisiting.push_back(apMod);
  for (cEdModInfo* pDependency : apMod->GetDependencies()) {
    // A dependency already on the path closes a cycle. With A needing B and B needing A, the text
    // ends in "A->B->A" and names B as the cause.
    if (std::find(alstVisiting.begin(), alstVisiting.end(), pDependency) != alstVisiting.end()) {
      tString sCycle;
      for (cEdModInfo* pVisited : alstVisiting) sCycle += pVisited->GetUID() + "->";
      sCycle += pDependency->GetUID();
      asError = "Mod with UID '" + apMod->GetUID() + "' causes dependency cycle: " + sCycle;
      alstVisiting.clear();
      return false;
    }
    if (asetListed.count(pDependency) != 0) continue;
    if (!WalkDependencies(pDependency, alstOut, alstVisiting, asetListed, asError)) return false;
    // Listed only after its own walk has succeeded, which puts every mod behind what it needs.
    asetListed.insert(pDependency);
    alstOut.push_back(pDependency);
  }
  alstVisiting.pop_back();
  return true;
}

}  // namespace

bool cEdModPool::FindDependencyOrder(cEdModInfo* apMod, tModList& alstOut, tModList& alstVisiting,
                                     tString& asError) {
  // Mods the list holds already are not listed again.
  std::unordered_set<const cEdModInfo*> setListed(alstOut.begin(), alstOut.end());
  return WalkDependencies(apMod, alstOut, alstVisiting, setListed, asError);
}

// For callers that can't go on with a cycle: it ends in a fatal error, where FindDependencyOrder
// returns the text.
void cEdModPool::CollectDependencies(cEdModInfo* apMod, tModList& alstOut, tModList& alstVisiting) {
  tString sError;
  if (!FindDependencyOrder(apMod, alstOut, alstVisiting, sError)) FatalError("%s", sError.c_str());
}

// Appends to what the caller's vector holds, without checking it for duplicates; the mod itself is
// not added.
void cEdModPool::GetModDependencies(cEdModInfo* apMod, std::vector<cEdModInfo*>& avMods) const {
  if (apMod == nullptr) return;
  tModList lstOut, lstVisiting;
  CollectDependencies(apMod, lstOut, lstVisiting);
  avMods.insert(avMods.end(), lstOut.begin(), lstOut.end());
}

}  // namespace vyke
