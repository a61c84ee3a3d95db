/*
 * Loads and saves a map as a group of XML files, one per track, which lie beside the main file and
 * are tied together by one shared ID. Loading reads the main track first, because it supplies the
 * ID the other tracks are checked against, then the kept tracks, then the rest in two passes with
 * merge results applied between them. Saving builds the documents of the tracks that need it in
 * memory, stages them together with their side files and commits the whole batch at once. The
 * track list is shared by all of this, and its first entry must be the main track. Conflicted
 * files are merged while loading, and their copies stay on disk until a save has written the
 * result.
 */
#include "editor/map/VykeMapFileFormatSplit.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "editor/map/VykeMap.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdKeptElements.h"
#include "editor/map/EdTaskVykeMap.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"
#include "editor/map/VykeMapFileFormatSplitTrackKept.h"
#include "editor/map/VykeMapFileFormatSplitTrackStaticObjectBatches.h"
#include "editor/map/VykeMapFileFormatSplitTrackTerrain.h"
#include "editor/map/VykeMapFileFormatSplitTrackType.h"
#include "editor/map/VykeMapLevelScript.h"
#include "editor/map/VykeMapObjectExchange.h"
#include "editor/map/VykeMapSaveCommit.h"
#include "editor/world/EdEnvParticlesSettings.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnWorldSettingsXml.h"
#include "engine/system/ID.h"
#include "engine/system/IDManager.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

std::filesystem::path ToFsPath(const tWString& asPath) { return std::filesystem::path(cSystem::ToSystemPath(asPath)); }

// The engine's verified write, as the save's own files take it.
constexpr int kVerifiedWriteCrcPoly = 100;
constexpr int kVerifiedWriteRetries = 4;

// Compares down to the whole second, the finest field looked at here.
bool SameDate(const cDate& aA, const cDate& aB) {
  return aA.seconds == aB.seconds && aA.minutes == aB.minutes && aA.hours == aB.hours &&
         aA.month_day == aB.month_day && aA.month == aB.month && aA.year == aB.year;
}

// The local clock time read as if daylight saving were off. While a one-hour summer time is in
// force, the result is therefore 3600 above std::time; otherwise the two agree. LoadTracks uses it
// as the registration timestamp of a user new to the map.
uint64_t LocalTimestampNow() {
  std::time_t lNow = std::time(nullptr);
  std::tm local{};
  localtime_r(&lNow, &local);
  local.tm_isdst = 0;
  return static_cast<uint64_t>(std::mktime(&local));
}

// The conflict copies an update leaves beside a file: "<name>.r<number>", ordered by number, so
// the base revision comes first whatever order the folder lists them in. Only regular files
// whose names the update makes are taken; links are not followed.
std::vector<std::filesystem::path> FindRevisionFiles(const std::filesystem::path& aFile) {
  std::vector<std::pair<unsigned long, std::filesystem::path>> vFound;
  const std::string sPrefix = aFile.filename().string() + ".r";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(aFile.parent_path(), ec)) {
    const std::string sName = entry.path().filename().string();
    // The length test also drops a name that ends right after ".r", so sNumber below has at least
    // one character and all_of never passes on an empty string.
    if (sName.size() <= sPrefix.size() || sName.compare(0, sPrefix.size(), sPrefix) != 0) continue;
    const std::string sNumber = sName.substr(sPrefix.size());
    // Digits to the end are required: "town.vkm.r12" gives 12, while "town.vkm.r12.bak" is passed
    // over.
    if (!std::all_of(sNumber.begin(), sNumber.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    vFound.emplace_back(std::strtoul(sNumber.c_str(), nullptr, 10), entry.path());
  }
  // Sorting the pairs compares the numbers first, so r9 comes before r10, which plain text order
  // would reverse. MergeConflict takes the front as the base and the back as the incoming
  // revision.
  std::sort(vFound.begin(), vFound.end());
  std::vector<std::filesystem::path> vPaths;
  for (auto& [lNumber, path] : vFound) vPaths.push_back(path);
  return vPaths;
}


tString NameOf(const tWString& asPath) { return ToFsPath(asPath).filename().string(); }

bool StartsWith(const tString& asText, const tString& asStart) {
  return asText.size() >= asStart.size() && asText.compare(0, asStart.size(), asStart) == 0;
}

}  // namespace

// ---- Track base ----

iVykeMapFileFormatSplitTrack::iVykeMapFileFormatSplitTrack(cVykeMapFileFormatSplit* apFormat, const tWString& asName,
                                                           const tWString& asSuffix, const tString& asRootName)
    : mpFormat(apFormat),
      msName(asName),
      msSuffix(asSuffix),
      msRootName(asRootName.empty() ? "VYKEMapTrack_" + cString::To8Char(asName) : asRootName) {}

// Writes what LoadTrack checks when the file is read back: the root name and the shared ID. The
// format must have its shared ID by then, which is why Save makes one before it builds any
// document.
void iVykeMapFileFormatSplitTrack::WriteHeader(cXmlElement* apRoot) const {
  apRoot->SetValue(msRootName);
  apRoot->SetAttributeString("ID", mpFormat->GetSharedID());
  apRoot->SetAttributeString("Version", cVykeMapFileFormatSplit::kVersion);
}

// Hands over the bare file name, not the path. A track whose path ClearFile has emptied is
// skipped, as is a call without a working copy, so callers need not test for either.
void iVykeMapFileFormatSplitTrack::RegisterWithWorkingCopy(cEdSVNWorkingCopy* apWorkingCopy) const {
  if (apWorkingCopy == nullptr || msFilePath.empty()) return;
  apWorkingCopy->AddTrackedFile(cString::GetFileNameW(msFilePath));
}

// For the main path "maps/town.vkm", a suffix "Entity" gives "maps/town.vkm_Entity", while an
// empty suffix gives the main path itself.
tWString iVykeMapFileFormatSplitTrack::MakeFilePath(const tWString& asMainPath) const {
  return msSuffix.empty() ? asMainPath : asMainPath + u"_" + msSuffix;
}

// Compares the file's present date with the one StoreFileDate kept. A stored year of 0 means there
// is no date to compare with, and the track then counts as unchanged.
bool iVykeMapFileFormatSplitTrack::IsChangedOnDisk() const {
  if (mFileDate.year == 0) return false;
  return !SameDate(cSystem::FileModifiedDate(msFilePath), mFileDate);
}

// Must follow the editor's own writing of the file, or IsChangedOnDisk would take that write for a
// change made outside.
void iVykeMapFileFormatSplitTrack::StoreFileDate() { mFileDate = cSystem::FileModifiedDate(msFilePath); }

// Used when a track could not be read or written. With the path gone, RegisterWithWorkingCopy
// passes the track over.
void iVykeMapFileFormatSplitTrack::ClearFile() {
  msFilePath.clear();
  mFileDate = cDate();
}

// ---- Main track ----

namespace {

// A missing element leaves its settings as they are.
void ReadGlobalSettings(cVykeMap* apMap, cXmlElement* apSettings) {
  if (apSettings == nullptr) return;
  ReadFogElement(apMap, apSettings);
  ReadSkyBoxElement(apMap, apSettings);
  ReadDirLightElement(apMap, apSettings);
  ReadSSAOElement(apMap, apSettings);
  if (apMap->GetEnvParticles()) apMap->GetEnvParticles()->Load(apSettings);
  ReadPostEffectsElement(apMap, apSettings);
  ReadDistanceCullingElement(apMap, apSettings);
}

}  // namespace

// The empty suffix makes this track's file the main file. The root name is given explicitly
// because CanLoad looks for "VYKEMap", not for the "VYKEMapTrack_" name the base class would
// build.
cVykeMapFileFormatSplitTrackMain::cVykeMapFileFormatSplitTrackMain(cVykeMapFileFormatSplit* apFormat)
    : iVykeMapFileFormatSplitTrack(apFormat, u"Main/Settings", u"", "VYKEMap") {}

// Serves both a plain load and, through Merge, a second reading on top of the first. It brings in
// the shared ID, so it has to run before the other tracks are read; an empty ID makes it fail, and
// the whole load with it.
bool cVykeMapFileFormatSplitTrackMain::Read(cXmlElement* apRoot) {
  cVykeMapFileFormatSplit* pFormat = GetFormat();
  cVykeMap* pMap = pFormat->GetMap();
  pFormat->SetSharedID(apRoot->GetAttributeString("ID", ""));
  ReadGlobalSettings(pMap, apRoot->GetFirstElement("GlobalSettings"));
  // A plain read starts from no users. A merge keeps those the first reading registered, so the
  // users of both versions end up in the map.
  if (!mbMerging) {
    pMap->ClearRegisteredUsers();
    if (cEdObjectContainer* pMain = pMap->GetMainObjectContainer()) pMain->SetCurrentIDPool(nullptr);
  }
  if (cXmlElement* pUsers = apRoot->GetFirstElement("RegisteredUsers")) {
    for (iXmlNode* pNode : pUsers->GetChildren()) {
      cXmlElement* pUser = pNode->ToElement();
      if (pUser == nullptr) continue;
      // Users beyond the pool range are refused (and logged) by the map; the rest still load.
      pMap->RegisterUser(pUser->GetAttributeStringW("ID", u""), pUser->GetAttributeUInt64("RegistrationTimestamp", 0));
    }
    // A merge adds users, who may sort in before those read first.
    pMap->BindUserIDPools();
  } else {
    // Only noted here: LoadTracks sees the flag once the main track is in and has
    // ImportLegacyUsers find the users elsewhere.
    pFormat->SetLegacyUsers(true);
  }
  return !pFormat->GetSharedID().empty();
}

// Fills a root that already carries its header, with the same two elements Read looks for. The
// "RegisteredUsers" element is written even when there are no users, so the file is not taken for
// one without registration when it is read again.
bool cVykeMapFileFormatSplitTrackMain::Write(cXmlElement* apRoot) {
  cVykeMap* pMap = GetFormat()->GetMap();
  cXmlElement* pSettings = apRoot->CreateChildElement("GlobalSettings");
  WriteFogElement(pMap, pSettings);
  WriteSkyBoxElement(pMap, pSettings);
  WriteDirLightElement(pMap, pSettings);
  WriteSSAOElement(pMap, pSettings);
  if (pMap->GetEnvParticles()) pMap->GetEnvParticles()->Save(pSettings);
  WritePostEffectsElement(pMap, pSettings);
  WriteDistanceCullingElement(pMap, pSettings);
  cXmlElement* pUsers = apRoot->CreateChildElement("RegisteredUsers");
  for (const auto& pUser : GetFormat()->GetMap()->GetRegisteredUsers()) {
    cXmlElement* pElem = pUsers->CreateChildElement("User");
    pElem->SetAttributeString("ID", cString::To8Char(pUser->GetName()));
    pElem->SetAttributeUInt64("RegistrationTimestamp", pUser->GetTimestamp());
  }
  return true;
}

// Takes the newer revision's settings over the map's own, without comparing them with the base.
// Users are only ever added: one who is missing from the newer revision stays registered.
void cVykeMapFileFormatSplitTrackMain::MergeRevisions(cXmlElement* apBase, cXmlElement* apNew,
                                                      cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  if (apNew == nullptr) return;
  cVykeMap* pMap = GetFormat()->GetMap();
  ReadGlobalSettings(pMap, apNew->GetFirstElement("GlobalSettings"));
  cXmlElement* pUsers = apNew->GetFirstElement("RegisteredUsers");
  if (pUsers == nullptr) return;
  for (iXmlNode* pNode : pUsers->GetChildren()) {
    cXmlElement* pUser = pNode->ToElement();
    if (pUser) pMap->RegisterUser(pUser->GetAttributeStringW("ID", u""), pUser->GetAttributeUInt64("RegistrationTimestamp", 0));
  }
  // Pools follow timestamp order, so a late arrival can shift the others. With users of timestamps
  // 100 and 300 on pools 16 and 17, adding one of 200 gives him 17 and moves the last to 18.
  pMap->BindUserIDPools();
}

// Expects the map's own version to have been read just before, as MergeConflict does. Reading the
// incoming root over it lets the incoming settings win wherever both have them, while the flag
// keeps the users already there. The flag is lowered again before returning, so that the next
// plain load clears the users as usual.
bool cVykeMapFileFormatSplitTrackMain::Merge(cXmlElement* apIncoming, cXmlElement* apBase,
                                             cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  mbMerging = true;
  const bool bRead = Read(apIncoming);
  mbMerging = false;
  return bRead;
}

// ---- Merge results ----

cVykeMapMergeResults::cVykeMapMergeResults() = default;
cVykeMapMergeResults::~cVykeMapMergeResults() = default;

// ---- Format ----

cVykeMapFileFormatSplit::cVykeMapFileFormatSplit(cVykeMap* apMap)
    : iEdWorldFileFormat(apMap, "Split"), mpMap(apMap), mpKeptIDs(std::make_unique<cEdKeptIDs>()) {
  // The order of reading: of two objects with one ID the later is the one redirected, so the
  // compounds, which name the objects of every other track, come last.
  AddTrack(new cVykeMapFileFormatSplitTrackMain(this));
  // Nothing may be added ahead of the main track above: LoadTracks, LoadTrack and MergeConflict
  // all recognise it by being at the front of mvTracks.
  AddTrack(new cVykeMapFileFormatSplitTrackTerrain(this));
  AddTrack(new cVykeMapFileFormatSplitTrackStaticObjectBatches(this));
  AddTrack(new cVykeMapFileFormatSplitTrackDetailMeshes(this));
  CreateTypeTracks();
}

// Adds one track for each child type of the map's root type, named after the type. The types must
// therefore be in the map before the format is constructed; without a root type only the fixed
// tracks exist.
void cVykeMapFileFormatSplit::CreateTypeTracks() {
  iEdObjectType* pRoot = mpMap->GetRootType();
  if (pRoot == nullptr) return;
  // Terrain objects and detail meshes travel in tracks of their own; compounds come last, as
  // they refer to the objects of every other track.
  bool bCompound = false;
  for (int i = 0; i < pRoot->GetChildTypeNum(); ++i) {
    const tWString& sName = pRoot->GetChildType(i)->GetName();
    if (sName == u"Undergrowth Area" || sName == u"TerrainDecal" || sName == u"Detail Mesh Entity") continue;
    if (sName == u"Compound") {
      bCompound = true;
      continue;
    }
    // These tracks are read in the order the types are listed, except where LoadsAfterObjects puts
    // one into the later pass.
    AddTrack(new cVykeMapFileFormatSplitTrackType(this, sName));
  }
  if (bCompound) AddTrack(new cVykeMapFileFormatSplitTrackType(this, u"Compound"));
}

cVykeMapFileFormatSplit::~cVykeMapFileFormatSplit() = default;

// Takes ownership of the track; null is ignored.
void cVykeMapFileFormatSplit::AddTrack(iVykeMapFileFormatSplitTrack* apTrack) {
  if (apTrack) mvTracks.emplace_back(apTrack);
}

// The quick check looks at the extension alone, in any letter case, so "Town.VKM" passes. The deep
// one parses the file and also wants the main track's root name and exactly this format's version.
bool cVykeMapFileFormatSplit::CanLoad(const tWString& asPath, bool abDeep) {
  if (cString::ToLowerCaseW(cString::GetFileExtW(asPath)) != u"vkm") return false;
  if (!abDeep) return true;
  cXmlDocumentTiny doc;
  if (!doc.ParseFile(asPath)) return false;
  return doc.GetValue() == "VYKEMap" && doc.GetAttributeString("Version", "") == kVersion;
}

// Forgets what ties the format to one saved map. With the shared ID empty, the next Save makes a
// new one and takes in every track, whether or not it was edited.
void cVykeMapFileFormatSplit::ClearSharedState() {
  msSharedID.clear();
  mlRegisteredUserCount = 0;
  if (mpWorkingCopy) {
    // The copy goes back through the handler it came from, and the pointer is cleared so that
    // TakeWorkingCopy does not free it a second time.
    mpWorkingCopy->GetHandler()->FreeWorkingCopy(mpWorkingCopy);
    mpWorkingCopy = nullptr;
  }
  for (auto& pTrack : mvTracks) pTrack->SetChangedOutside(false);
}

void cVykeMapFileFormatSplit::ResetSharedState() {
  ClearSharedState();
  // This map is keyed by track pointers, so it is emptied before DropKeptTracks destroys some of
  // the tracks.
  mmapConflictCopies.clear();
  DropKeptTracks();
  for (auto& pTrack : mvTracks) pTrack->Reset();
  mpKeptIDs->Clear();
  for (auto& pTrack : mvTracks) pTrack->SetMissingOnDisk(false);
}

void cVykeMapFileFormatSplit::StoreFileDates() {
  for (auto& pTrack : mvTracks) pTrack->StoreFileDate();
}

// Hands the check to the editor's task queue instead of doing it here. Without an editor or a
// queue nothing happens.
void cVykeMapFileFormatSplit::CheckForExternalChanges() {
  iEditor* pEditor = mpMap ? mpMap->GetEditor() : nullptr;
  cEdTaskHandler* pQueue = pEditor ? pEditor->GetTaskHandler() : nullptr;
  if (pQueue) pQueue->AddTask(new cEdTaskVykeMapCheckForUpdatedTracks(this));
}

void cVykeMapFileFormatSplit::PostSave() {
  iEdWorldFileFormat::PostSave();
  if (cEdTerrain* pTerrain = mpMap->GetTerrain()) pTerrain->MarkSaved();
}

// Builds the test by which the save commit tells this map's files from others in the folder. For
// "town.vkm" and a track of suffix "Entity" it accepts "town.vkm", "town.vkm_Entity" and
// "town.vkm_Entity_x", but not "town.vkm_Entity_", since something must follow the prefix.
cVykeMapSaveCommit::tIsMapFile cVykeMapFileFormatSplit::MapFileMatcher(const tWString& asMainPath) const {
  std::vector<tString> vFiles;
  std::vector<tString> vSidePrefixes;
  for (auto& pTrack : mvTracks) {
    const tString sName = NameOf(pTrack->MakeFilePath(asMainPath));
    vFiles.push_back(sName);
    // A track's side files share its name and "_".
    if (!pTrack->GetSuffix().empty()) vSidePrefixes.push_back(sName + "_");
  }
  // The name lists are captured by value, so the test keeps working when mvTracks changes after it
  // was made.
  return [vFiles, vSidePrefixes](const tString& asName) {
    for (const tString& sFile : vFiles) {
      if (asName == sFile) return true;
    }
    for (const tString& sPrefix : vSidePrefixes) {
      if (asName.size() > sPrefix.size() && StartsWith(asName, sPrefix)) return true;
    }
    return false;
  };
}

// The side files are already written under their staged names (first of each pair), so only their
// final names are announced; the documents are staged here. If one cannot be staged, Commit is not
// reached.
bool cVykeMapFileFormatSplit::WriteStaged(const tWString& asMainPath, std::vector<std::unique_ptr<iXmlDocument>>& avDocs,
                                          const std::vector<std::pair<tWString, tWString>>& avSideFiles) {
  cVykeMapSaveCommit commit(asMainPath, MapFileMatcher(asMainPath));
  for (const auto& [sStaged, sFinal] : avSideFiles) commit.AddStagedFile(sFinal);
  for (auto& pDoc : avDocs) {
    if (!commit.StageDocument(pDoc.get())) return false;
  }
  return commit.Commit(msSharedID);
}

// Settles what an earlier save left behind before the files are read or written. False stops the
// load or save that asked for it.
bool cVykeMapFileFormatSplit::FinishInterruptedSave(const tWString& asMainPath, bool abLoading) {
  tWString sAside;
  switch (cVykeMapSaveCommit::FinishInterrupted(asMainPath, MapFileMatcher(asMainPath), sAside)) {
    case cVykeMapSaveCommit::eRecovery_Failed:
      return false;
    case cVykeMapSaveCommit::eRecovery_MovedAside:
      // Only a load tells the user about files moved aside; before a save this passes without a
      // notice.
      if (abLoading) AddLoadNotice(cVykeMapSaveCommit::DescribeMovedAside(asMainPath, sAside));
      return true;
    default:
      return true;
  }
}

// Works in stages so that a failure leaves the map's files as they were: documents are built in
// memory, side files are staged, own copies of outside-changed tracks are written, and only then
// is everything committed. Flags, dates and conflict copies are touched after the commit has
// succeeded.
bool cVykeMapFileFormatSplit::Save(const tWString& asPath) {
  // A save of this map cut short before leaves its commit or its staged files.
  if (!FinishInterruptedSave(asPath, false)) return false;
  // A new ID changes the header of every track, so none can be left out; an old file would
  // otherwise be treated as a leftover of another map on the next load.
  const bool bNewID = msSharedID.empty();
  // LoadTracks takes the count before it registers the current user. Loading a map of 2 users as a
  // newcomer gives 3 against 2 here, so the next save writes him into the main track although
  // nothing else was edited.
  const bool bUsersChanged = mpMap->GetRegisteredUsers().size() != mlRegisteredUserCount;
  if (bNewID) msSharedID = cVykeMap::MakeSharedID(asPath);
  // Comes before the tracks write, since it can change the Location of objects.
  RenumberLocations();

  std::vector<std::unique_ptr<iXmlDocument>> vDocs;
  std::vector<iVykeMapFileFormatSplitTrack*> vWritten;
  std::vector<iVykeMapFileFormatSplitTrack*> vKeptOutside;
  for (auto& pTrack : mvTracks) {
    if (!bNewID && !bUsersChanged && !pTrack->NeedsSave() && !pTrack->IsMissingOnDisk()) continue;
    // Set before Write and StageSideFiles, because the files a track keeps beside it are named
    // after this path.
    pTrack->SetFilePath(pTrack->MakeFilePath(asPath));
    if (pTrack->IsChangedOutside()) {
      // The file changed on disk is left as it is and the rest of the map is saved; the map's
      // own edits of the track go into a copy beside it (below), so that the reload that follows
      // loses neither them nor the outside change.
      if (pTrack->NeedsSave() || pTrack->IsMissingOnDisk()) vKeptOutside.push_back(pTrack.get());
      continue;
    }
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    pTrack->WriteHeader(pDoc.get());
    pDoc->SetPath(pTrack->GetFilePath());
    if (!pTrack->Write(pDoc.get())) {
      Error("Saving track %s\n", cSystem::WideToUtf8(pTrack->GetName()).c_str());
      pTrack->ClearFile();
      return false;
    }
    // The document waits in memory; the track's file on disk is not replaced until WriteStaged.
    vDocs.push_back(std::move(pDoc));
    vWritten.push_back(pTrack.get());
  }
  std::vector<std::pair<tWString, tWString>> vSideFiles;
  for (iVykeMapFileFormatSplitTrack* pTrack : vWritten) {
    if (!pTrack->StageSideFiles(vSideFiles)) {
      Error("Saving track %s\n", cSystem::WideToUtf8(pTrack->GetName()).c_str());
      // Removes what every track has staged so far, not just the one that failed.
      for (const auto& [sStaged, sFinal] : vSideFiles) cSystem::RemoveFile(sStaged);
      return false;
    }
  }
  // Done ahead of the commit: if the map's own version of a track cannot be kept, the save stops
  // while the map's files are still untouched.
  for (iVykeMapFileFormatSplitTrack* pTrack : vKeptOutside) {
    if (!WriteOwnCopy(pTrack)) {
      for (const auto& [sStaged, sFinal] : vSideFiles) cSystem::RemoveFile(sStaged);
      return false;
    }
  }
  if (!WriteStaged(asPath, vDocs, vSideFiles)) return false;
  // Tracks learn of the save only after the commit, so a failed save leaves their edits waiting
  // for the next one.
  for (iVykeMapFileFormatSplitTrack* pTrack : vWritten) pTrack->OnSaved();
  // A conflicted track saved over the conflicted file is resolved: its copies go now.
  for (iVykeMapFileFormatSplitTrack* pTrack : vWritten) {
    auto it = mmapConflictCopies.find(pTrack);
    // The front entry is the conflicted file itself. Saving the map under another path does not
    // resolve the conflict there, so the copies then stay.
    if (it == mmapConflictCopies.end() || it->second.empty() || it->second.front() != pTrack->GetFilePath()) continue;
    // Starts at 1 to spare the file just written. From {town.vkm_Entity, its .mine, its .r4, its
    // .r7} the last three are removed.
    for (size_t i = 1; i < it->second.size(); ++i) {
      if (cSystem::FileExists(it->second[i])) cSystem::RemoveFile(it->second[i]);
    }
    mmapConflictCopies.erase(it);
  }

  // Covers the tracks that were not written too, so that all of them point at the map's present
  // path and none takes this save for an outside change.
  for (auto& pTrack : mvTracks) {
    pTrack->SetFilePath(pTrack->MakeFilePath(asPath));
    pTrack->StoreFileDate();
  }
  for (iVykeMapFileFormatSplitTrack* pTrack : vWritten) pTrack->SetMissingOnDisk(false);
  // For "town.vkm" the script's path is "town.vks".
  CreateVykeMapLevelScript(cString::SetFileExtW(asPath, u"vks"), kDefaultScript);
  // Only now are the files there for the working copy to take.
  TakeWorkingCopy(asPath);
  RegisterTracksWithWorkingCopy();
  return true;
}

// The first free name counting from 1: with ".mine-1" taken, ".mine-2". The number keeps it apart
// from the plain ".mine" that MergeConflict reads. symlink_status does not follow links, so even a
// link to nothing counts as taken. Empty when all 99999 names are in use.
tWString cVykeMapFileFormatSplit::OwnCopyPath(const tWString& asTrackFile) {
  for (int n = 1; n < 100000; ++n) {
    const tWString sCopy = asTrackFile + u".mine-" + cString::To16Char(std::to_string(n));
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(ToFsPath(sCopy), ec))) return sCopy;
  }
  return tWString();
}

// Saves the map's own version of a track beside the file that was changed outside, which is not
// touched. The track is pointed at the copy while it writes and set back afterwards, whether or
// not that worked. These files do not go through the save commit.
bool cVykeMapFileFormatSplit::WriteOwnCopy(iVykeMapFileFormatSplitTrack* apTrack) {
  // A copy of the path, not a reference, because the track's path is replaced below and restored
  // from this.
  const tWString sTrackFile = apTrack->GetFilePath();
  const tWString sCopy = OwnCopyPath(sTrackFile);
  const std::string sName = cSystem::WideToUtf8(apTrack->GetName());
  if (sCopy.empty()) {
    Error("Saving track %s: no free name for this map's version of it\n", sName.c_str());
    return false;
  }
  // The copy is a whole track of its own: the files a track keeps beside it are named after it.
  apTrack->SetFilePath(sCopy);
  cXmlDocumentTiny doc;
  apTrack->WriteHeader(&doc);
  doc.SetPath(sCopy);
  std::vector<std::pair<tWString, tWString>> vSideFiles;
  // Stops at the first step that fails. The loop below then finds bWritten false and removes the
  // side files already staged.
  bool bWritten = apTrack->Write(&doc) && apTrack->StageSideFiles(vSideFiles) &&
                  doc.SafeSaveToFile(sCopy, kVerifiedWriteCrcPoly, kVerifiedWriteRetries);
  for (const auto& [sStaged, sFinal] : vSideFiles) {
    std::error_code ec;
    // Once one rename fails, bWritten turns false and the remaining staged files are removed
    // instead of renamed.
    if (bWritten) std::filesystem::rename(ToFsPath(sStaged), ToFsPath(sFinal), ec);
    if (!bWritten || ec) {
      bWritten = false;
      cSystem::RemoveFile(sStaged);
    }
  }
  apTrack->SetFilePath(sTrackFile);
  if (!bWritten) {
    Error("Saving track %s as %s\n", sName.c_str(), cSystem::WideToUtf8(sCopy).c_str());
    return false;
  }
  Warning("Track %s changed outside the editor: kept as changed there, this map's version saved as %s\n",
          sName.c_str(), cSystem::WideToUtf8(sCopy).c_str());
  AddLoadNotice(u"The track " + apTrack->GetName() + u" was changed outside the editor and is loaded as changed "
                u"there; this map's version of it was saved as " + sCopy + u".");
  return true;
}

// Without a handler the present working copy is left as it is.
void cVykeMapFileFormatSplit::TakeWorkingCopy(const tWString& asMainPath) {
  iEditor* pEditor = mpMap ? mpMap->GetEditor() : nullptr;
  cEdSVNHandler* pHandler = pEditor ? pEditor->GetSVNHandler() : nullptr;
  if (pHandler == nullptr) return;
  // A map saved into another folder belongs to that folder's working copy.
  cEdSVNWorkingCopy* pWorkingCopy = pHandler->GetWorkingCopy(asMainPath);
  // The new copy is fetched first and compared: when the handler returns the one already held, it
  // must not be freed.
  if (mpWorkingCopy && mpWorkingCopy != pWorkingCopy) pHandler->FreeWorkingCopy(mpWorkingCopy);
  mpWorkingCopy = pWorkingCopy;
}

void cVykeMapFileFormatSplit::RegisterTracksWithWorkingCopy() {
  for (auto& pTrack : mvTracks) pTrack->RegisterWithWorkingCopy(mpWorkingCopy);
}

// The summary is logged even when the load fails, and then shows how far it got.
bool cVykeMapFileFormatSplit::Load(const tWString& asPath) {
  const bool bLoaded = LoadTracks(asPath);
  LogLoadSummary();
  return bLoaded;
}

void cVykeMapFileFormatSplit::LogLoadSummary() const { LogLoadSummary(mpMap, "Split"); }

namespace {

// Walks down the type entries and logs only those without children, so a type that has child types
// gets no line of its own.
void LogLeafEntries(cEdObjectTypeEntry* apEntry) {
  if (apEntry->GetChildEntryNum() == 0) {
    Log("\t Type %s - number of objects created: %d\n", cSystem::WideToUtf8(apEntry->GetTypeName()).c_str(),
        static_cast<int>(apEntry->GetObjectNum(false)));
    return;
  }
  for (size_t i = 0; i < apEntry->GetChildEntryNum(); ++i) LogLeafEntries(apEntry->GetChildEntry(static_cast<int>(i)));
}

}  // namespace

// Accepts a null map or one without a main container and then reports 0 objects.
void cVykeMapFileFormatSplit::LogLoadSummary(cVykeMap* apMap, const char* asFormatName) {
  cEdObjectContainer* pMain = apMap ? apMap->GetMainObjectContainer() : nullptr;
  cEdObjectTypeEntry* pRoot = pMain ? pMain->GetRootEntry() : nullptr;
  Log("\n-----------------------------------------------------------\n%s load done, total number of objects: %d\n",
      asFormatName, pRoot ? static_cast<int>(pRoot->GetObjectNum(true)) : 0);
  if (pRoot) LogLeafEntries(pRoot);
  Log("\n\n");
}

// The order here matters: the main track for the shared ID and users, then the kept tracks, then
// the object tracks in two passes. Each step relies on the one before, and the first track that
// fails ends the reading.
bool cVykeMapFileFormatSplit::LoadTracks(const tWString& asPath) {
  // A save that committed and was cut short is finished first, so the tracks read are one save's.
  if (!FinishInterruptedSave(asPath, true)) return false;
  // Cleared so that an ID found after the main track was read is certain to come from this file
  // and not from the map loaded before.
  msSharedID.clear();
  mbLegacyUsers = false;
  DropKeptTracks();
  // Every track that keeps elements reads them again.
  mpKeptIDs->Clear();
  cVykeMapMergeResults results;
  bool bLoaded = LoadTrack(mvTracks.front().get(), asPath, results);
  if (msSharedID.empty() && cSystem::FileExists(asPath)) {
    Error("No shared ID found in %s, batch might be incoherent\n", cSystem::WideToUtf8(asPath).c_str());
    bLoaded = false;
  }
  if (!bLoaded) return false;
  // Taken before the legacy import and the current user's registration, so anyone those add makes
  // the count differ and the next Save writes all tracks.
  mlRegisteredUserCount = mpMap->GetRegisteredUsers().size();
  if (mbLegacyUsers) {
    ImportLegacyUsers(asPath);
    mbLegacyUsers = false;
  }
  // Before the objects, so that none of them takes an ID of the kept files.
  const size_t lTrackNum = mvTracks.size();
  LoadKeptTracks(asPath, results);
  for (bool bLate : {false, true}) {
    // Objects the merges re-create must exist before the tracks that name them by ID read.
    if (bLate && bLoaded) ApplyMergeResults(results);
    for (size_t i = 1; i < lTrackNum && bLoaded; ++i) {
      // The first pass reads the tracks that do not wait for objects, the second those that do;
      // each track matches exactly one.
      if (mvTracks[i]->LoadsAfterObjects() == bLate) bLoaded = LoadTrack(mvTracks[i].get(), asPath, results);
    }
  }
  // Does nothing to a user the file already registers; the present time serves only for a
  // newcomer. It also runs when a track has failed.
  if (cEdUserEntry* pMe = mpMap->GetCurrentUser()) mpMap->RegisterUser(pMe->GetID(), LocalTimestampNow());
  // Takes in merges made by the second pass. Results applied between the passes are already
  // emptied, so nothing is applied twice.
  if (bLoaded) ApplyMergeResults(results);
  if (bLoaded) {
    TakeWorkingCopy(asPath);
    RegisterTracksWithWorkingCopy();
  }
  return bLoaded;
}

// Looks through the map's folder for track files whose suffix no present track has, and keeps each
// as a track of its own so that its content stays with the map. The names are collected first, and
// the files read only after sorting.
void cVykeMapFileFormatSplit::LoadKeptTracks(const tWString& asMainPath, cVykeMapMergeResults& aResults) {
  const std::filesystem::path main = ToFsPath(asMainPath);
  const tWString sMainName = cSystem::Utf8ToWide(main.filename().string());
  std::vector<tWString> vSuffixes;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(main.parent_path(), ec)) {
    if (!entry.is_regular_file(ec)) continue;
    tWString sSuffix;
    if (!cVykeMapFileFormatSplitTrackKept::IsKeptTrackName(sMainName, cSystem::Utf8ToWide(entry.path().filename().string()),
                                                          sSuffix)) {
      continue;
    }
    bool bKnown = false;
    for (const auto& pTrack : mvTracks) bKnown = bKnown || pTrack->GetSuffix() == sSuffix;
    if (!bKnown) vSuffixes.push_back(sSuffix);
  }
  // In name order, whatever order the folder lists them in.
  std::sort(vSuffixes.begin(), vSuffixes.end());
  for (const tWString& sSuffix : vSuffixes) {
    auto pTrack = std::make_unique<cVykeMapFileFormatSplitTrackKept>(this, sSuffix);
    // Only files that are tracks of that name are the map's; anything else there is left alone.
    cXmlDocumentTiny doc;
    if (!doc.ParseFile(pTrack->MakeFilePath(asMainPath)) || doc.GetValue() != pTrack->GetRootName()) continue;
    cVykeMapFileFormatSplitTrackKept* pKept = pTrack.get();
    // Moving the unique_ptr into the list leaves the object where it is, so pKept stays valid. The
    // track is at the end, which lets pop_back remove it if it is not to be kept.
    mvTracks.push_back(std::move(pTrack));
    // One of another map (a leftover) is not this map's to keep or write.
    if (!LoadTrack(pKept, asMainPath, aResults) || pKept->GetContent() == nullptr) mvTracks.pop_back();
  }
}

// Run before each load as well: LoadKeptTracks skips suffixes that are already known, so a kept
// track from the previous load would hide its own file.
void cVykeMapFileFormatSplit::DropKeptTracks() {
  std::erase_if(mvTracks, [](const std::unique_ptr<iVykeMapFileFormatSplitTrack>& pTrack) {
    return dynamic_cast<cVykeMapFileFormatSplitTrackKept*>(pTrack.get()) != nullptr;
  });
}

// Carries out the removals, changes and additions the merges have gathered. A changed object is
// destroyed and made again from its merged data. The lists are empty afterwards, so the call can
// be repeated and returns at once when there is nothing to do.
void cVykeMapFileFormatSplit::ApplyMergeResults(cVykeMapMergeResults& aResults) {
  if (aResults.IsEmpty()) return;
  cEdObjectContainer* pMain = mpMap->GetMainObjectContainer();
  // The live object with the same ID has to go before its replacement is created below. Being a
  // set, msetRemove holds it once even if a merge had already listed it.
  for (auto& pData : aResults.mvChanged) {
    if (iEdObject* pLive = pMain->GetObjectByID(pData->GetID())) aResults.msetRemove.insert(pLive);
  }
  for (iEdObject* pObject : aResults.msetRemove) {
    // Objects of this load are not finished yet and still hold their data.
    pObject->DropData();
    pMain->DestroyObject(pObject, true, false);
  }
  // The pointers refer to destroyed objects now.
  aResults.msetRemove.clear();
  for (auto* pList : {&aResults.mvAdded, &aResults.mvChanged}) {
    for (auto& pData : *pList) {
      // A made object keeps its data until the load finishes it.
      if (pData->CreateObject(pMain, nullptr, false) != nullptr) pData.release();
    }
    pList->clear();
  }
  for (auto& pTrack : mvTracks) pTrack->OnMergeApplied();
  // The merged objects are not what the files hold: the map reads modified until the next save.
  pMain->MarkUnsaved();
}

// Gives objects a Location that is unique within their ID pool, keeping the stored one wherever it
// can. The pool is the top byte of the object ID: 0x10000005 belongs to pool 16. With 3 registered
// users the table has 19 spaces, 0 to 18, and the users' pools are 16 to 18.
void cVykeMapFileFormatSplit::RenumberLocations() {
  cEdObjectContainer* pMain = mpMap->GetMainObjectContainer();
  if (pMain == nullptr) return;
  // One space per possible pool: the registered users' pools are numbered from 16.
  cIDManager table(static_cast<int>(mpMap->GetRegisteredUsers().size()) + cEdObjectContainer::kMapFirstPoolIndex,
                   nullptr);
  std::vector<iEdObject*> vObjects;
  cEdObjectIterator it;
  pMain->GetObjectIterator(it, false);
  while (it.HasNext()) vObjects.push_back(it.Next());
  // A space grows to the highest Location in it: one read from a file far beyond what the map
  // could have used is taken as refused, so that a bad file cannot make the table huge.
  const int64_t lLocationLimit = 16 * (static_cast<int64_t>(vObjects.size()) + 1024);
  // Newcomers wait until every stored Location has been claimed; a number handed out earlier could
  // be one that a later object already has. Of two objects in one pool with Location 5, the first
  // keeps it and the second gets another.
  std::vector<iEdObject*> vNew;
  for (iEdObject* pObject : vObjects) {
    int lLocation = -1;
    // Objects without the property take no part.
    if (!pObject->GetPropertyInt(cEdScnObjRoot::eIntProp_Location, lLocation)) continue;
    const uint32_t lID = pObject->GetID();
    // The range is tested first, so a negative value never reaches the cast to unsigned.
    if (lLocation < 0 || lLocation >= lLocationLimit ||
        !table.AddObjectAt(pObject, tID(lID >> 24, lID, static_cast<uint32_t>(lLocation)))) {
      vNew.push_back(pObject);
    }
  }
  for (iEdObject* pObject : vNew) {
    const uint32_t lID = pObject->GetID();
    const tID id = table.AddObject(pObject, static_cast<int>(lID >> 24), lID);
    // When the table has no place to give, the object keeps the Location it had.
    if (id != tID_Invalid) pObject->SetPropertyInt(cEdScnObjRoot::eIntProp_Location, static_cast<int>(id.mlIndex));
  }
}

// Reads one track's file, with several outcomes: it is read, merged from conflict copies, moved
// aside as another map's, or refused. A file that does not exist fails the load. On failure the
// track's path and date are dropped.
bool cVykeMapFileFormatSplit::LoadTrack(iVykeMapFileFormatSplitTrack* apTrack, const tWString& asMainPath,
                                        cVykeMapMergeResults& aResults) {
  const tWString sFile = apTrack->MakeFilePath(asMainPath);
  apTrack->SetFilePath(sFile);
  const bool bMain = apTrack == mvTracks.front().get();
  bool bLoaded = false;
  if (!cSystem::FileExists(sFile)) {
    Error("Track %s is missing\n", cSystem::WideToUtf8(apTrack->GetName()).c_str());
    apTrack->ClearFile();
    return false;
  }
  cXmlDocumentTiny doc;
  if (doc.CreateFromFile(sFile)) {
    if (doc.GetValue() != apTrack->GetRootName()) {
      bLoaded = false;
    } else if (bMain) {
      // No ID comparison here, since reading this track is what sets msSharedID.
      bLoaded = apTrack->Read(&doc);
    } else if (doc.GetAttributeString("ID", "") == msSharedID) {
      bLoaded = apTrack->Read(&doc);
    } else {
      // A file of an earlier map of the same name: kept aside, as it may hold someone's work.
      const tWString sAside = cVykeMapSaveCommit::MoveAside(sFile);
      if (sAside.empty()) {
        Error("Found leftover file %s, which could not be moved aside\n", cSystem::WideToUtf8(sFile).c_str());
      } else {
        Error("Found leftover file %s, moved aside as %s\n", cSystem::WideToUtf8(sFile).c_str(),
              cSystem::WideToUtf8(sAside).c_str());
      }
      // The load goes on with this track unread, and the flag makes the next save write a new file
      // for it. If the old file could not be moved, the load fails instead, as that save would
      // overwrite it.
      apTrack->SetMissingOnDisk(true);
      bLoaded = !sAside.empty();
    }
  } else {
    // A file that does not parse is tried as one an update left in conflict; without the fitting
    // copies beside it this fails like any unreadable file.
    bLoaded = MergeConflict(apTrack, sFile, aResults);
  }
  if (!bLoaded) apTrack->ClearFile();
  return bLoaded;
}

// Rebuilds a conflicted track from its copies. For "town.vkm_Entity" with ".mine", ".r4" and
// ".r7", the map's version is read first, then .r7 is merged in with .r4 as the base. The
// conflicted file itself is not read.
bool cVykeMapFileFormatSplit::MergeConflict(iVykeMapFileFormatSplitTrack* apTrack, const tWString& asFile,
                                            cVykeMapMergeResults& aResults) {
  const tWString sMine = asFile + u".mine";
  const std::vector<std::filesystem::path> vRevisions = FindRevisionFiles(ToFsPath(asFile));
  auto Merge = [&]() {
    // Exactly two revisions are needed, the base and the incoming one; with any other number it is
    // not clear which is which.
    if (!cSystem::FileExists(sMine) || vRevisions.size() != 2) return false;
    cXmlDocumentTiny mine, first, last;
    if (!mine.CreateFromFile(sMine) || !first.CreateFromFile(cSystem::Utf8ToWide(vRevisions.front().string())) ||
        !last.CreateFromFile(cSystem::Utf8ToWide(vRevisions.back().string()))) {
      return false;
    }
    if (apTrack != mvTracks.front().get()) {
      // All three copies must belong to this map, and this is settled before anything is read into
      // it. The main track is exempt because it is the one that brings the ID.
      for (cXmlDocumentTiny* pDoc : {&mine, &first, &last}) {
        if (pDoc->GetAttributeString("ID", "") != msSharedID) return false;
      }
    }
    return apTrack->Read(&mine) && apTrack->Merge(&last, &first, aResults);
  };
  const bool bMerged = Merge();
  // The copies stay where they are until the merged track is saved over the conflicted file: a
  // load that is not saved (or fails) leaves the conflict as it found it, to be merged again.
  if (!bMerged) return false;
  std::vector<tWString>& vCopies = mmapConflictCopies[apTrack];
  // The conflicted file must come first: Save compares it with the track's path and removes only
  // the entries after it.
  vCopies = {asFile, sMine};
  for (const std::filesystem::path& revision : vRevisions) vCopies.push_back(cSystem::Utf8ToWide(revision.string()));
  // The merged content is not what the conflicted file holds: the next save must write it, and
  // the map reads modified until then.
  apTrack->SetMissingOnDisk(true);
  if (cEdObjectContainer* pMain = mpMap->GetMainObjectContainer()) pMain->MarkUnsaved();
  return true;
}

// Finds the users of a map whose main file registers none, by the names on the children of its
// "_Entity" file. They get timestamp 0, and so does the current user, whom the later registration
// in LoadTracks then finds already present. A file that does not parse or has no "Section" leaves
// just the current user.
void cVykeMapFileFormatSplit::ImportLegacyUsers(const tWString& asMainPath) {
  cXmlDocumentTiny doc;
  if (doc.ParseFile(asMainPath + u"_Entity") && doc.GetFirstElement("Section") != nullptr) {
    for (iXmlNode* pNode : doc.GetChildren()) {
      cXmlElement* pElem = pNode->ToElement();
      if (pElem == nullptr) continue;
      const tWString sName = pElem->GetAttributeStringW("Name", u"");
      if (!sName.empty()) mpMap->RegisterUser(sName, 0);
    }
  }
  if (cEdUserEntry* pMe = mpMap->GetCurrentUser()) mpMap->RegisterUser(pMe->GetID(), 0);
  mpMap->SaveKnownUsers();
}

bool cVykeMapFileFormatSplit::ExportObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPath) {
  return cVykeMapObjectExchange::ExportObjects(avObjects, asPath);
}

bool cVykeMapFileFormatSplit::ImportObjects(const tWString& asPath, std::vector<iEdObject*>& avObjects) {
  return cVykeMapObjectExchange::ImportObjects(mpMap, asPath, avObjects);
}

}  // namespace vyke
