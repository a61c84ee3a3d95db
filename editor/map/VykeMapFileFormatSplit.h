#pragma once

// cVykeMapFileFormatSplit: the split map format. A map is a main file ("<name>.vkm") plus one XML
// file per track ("<name>.vkm_<suffix>"), every file carrying the map's shared ID, so that
// several users can edit one level under version control. iVykeMapFileFormatSplitTrack is one
// such file; cVykeMapFileFormatSplitTrackMain is the main file with the registered users. Track
// files of kinds the format has no track for are kept as read (cVykeMapFileFormatSplitTrackKept).

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "editor/map/VykeMapSaveCommit.h"
#include "editor/world/EdWorldFileFormat.h"
#include "engine/system/Date.h"

namespace vyke {

class cEdKeptIDs;
class cEdSVNWorkingCopy;
class cVykeMap;
class cVykeMapFileFormatSplit;
class cXmlElement;
class iEdObject;
class iEdObjectData;
class iXmlDocument;

// What the merges of one load decided: data of existing objects that change, data of new
// objects, and live objects to destroy. Applied once every track is loaded.
class cVykeMapMergeResults {
 public:
  cVykeMapMergeResults();
  ~cVykeMapMergeResults();
  cVykeMapMergeResults(const cVykeMapMergeResults&) = delete;
  cVykeMapMergeResults& operator=(const cVykeMapMergeResults&) = delete;

  bool IsEmpty() const { return mvChanged.empty() && mvAdded.empty() && msetRemove.empty(); }

  std::vector<std::unique_ptr<iEdObjectData>> mvChanged;
  std::vector<std::unique_ptr<iEdObjectData>> mvAdded;
  std::set<iEdObject*> msetRemove;
};

class iVykeMapFileFormatSplitTrack {
 public:
  // An empty root name becomes "VYKEMapTrack_" and the name.
  iVykeMapFileFormatSplitTrack(cVykeMapFileFormatSplit* apFormat, const tWString& asName, const tWString& asSuffix,
                               const tString& asRootName);
  virtual ~iVykeMapFileFormatSplitTrack() = default;
  iVykeMapFileFormatSplitTrack(const iVykeMapFileFormatSplitTrack&) = delete;
  iVykeMapFileFormatSplitTrack& operator=(const iVykeMapFileFormatSplitTrack&) = delete;

  virtual bool NeedsSave() = 0;
  virtual bool Read(cXmlElement* apRoot) = 0;
  virtual bool Write(cXmlElement* apRoot) = 0;
  // After Read took the ".mine" copy of a conflict: the later revision the update brought and
  // the common base.
  virtual bool Merge(cXmlElement* apIncoming, cXmlElement* apBase, cVykeMapMergeResults& aResults) = 0;
  // A new revision arriving while the map is open; the caller applies the results, then lets
  // every track know (OnMergeApplied).
  virtual void MergeRevisions(cXmlElement* apBase, cXmlElement* apNew, cVykeMapMergeResults& aResults) {
    (void)apBase, (void)apNew, (void)aResults;
  }
  // The objects of a merge's results have been made.
  virtual void OnMergeApplied() {}
  // Re-applies a document's values to the objects that exist already; true unless a track has
  // objects of its own to re-apply (the type tracks).
  virtual bool ApplyToObjects(cXmlElement* apRoot) {
    (void)apRoot;
    return true;
  }
  // A new map: forget what the last one's load kept of this track.
  virtual void Reset() {}
  // Tracks whose content refers to the objects of the type tracks load after all others.
  virtual bool LoadsAfterObjects() const { return false; }
  void WriteHeader(cXmlElement* apRoot) const;

  // The main path, then "_" and the suffix when there is one.
  tWString MakeFilePath(const tWString& asMainPath) const;
  // Tells the working copy of the track's file (its name, without the folder); nothing without
  // one, or before the file exists. The version-control commands are built from the names the
  // working copy holds, so a track has no operation of its own that adds its path to them.
  virtual void RegisterWithWorkingCopy(cEdSVNWorkingCopy* apWorkingCopy) const;
  virtual bool IsChangedOnDisk() const;
  virtual void StoreFileDate();
  // The date the last StoreFileDate took; year 0 when none.
  const cDate& GetStoredFileDate() const { return mFileDate; }
  void SetStoredFileDate(const cDate& aDate) { mFileDate = aDate; }
  // Files a track keeps beside its own: each written under a staged path and listed with its
  // final one, moved in only when every file of the save is written.
  virtual bool StageSideFiles(std::vector<std::pair<tWString, tWString>>& avStaged) {
    (void)avStaged;
    return true;
  }
  // After a save that wrote the track.
  virtual void OnSaved() {}

  const tWString& GetName() const { return msName; }
  const tWString& GetSuffix() const { return msSuffix; }
  const tString& GetRootName() const { return msRootName; }
  const tWString& GetFilePath() const { return msFilePath; }
  void SetFilePath(const tWString& asPath) { msFilePath = asPath; }
  void ClearFile();
  bool IsChangedOutside() const { return mbChangedOutside; }
  void SetChangedOutside(bool abX) { mbChangedOutside = abX; }
  // A track removed or missing at load is written at the next save, whatever changed.
  bool IsMissingOnDisk() const { return mbMissingOnDisk; }
  void SetMissingOnDisk(bool abX) { mbMissingOnDisk = abX; }
  cVykeMapFileFormatSplit* GetFormat() const { return mpFormat; }

 private:
  cVykeMapFileFormatSplit* mpFormat;
  tWString msName;
  tWString msSuffix;
  tString msRootName;
  tWString msFilePath;
  cDate mFileDate;
  bool mbChangedOutside = false;
  bool mbMissingOnDisk = false;
};

class cVykeMapFileFormatSplitTrackMain : public iVykeMapFileFormatSplitTrack {
 public:
  explicit cVykeMapFileFormatSplitTrackMain(cVykeMapFileFormatSplit* apFormat);
  bool NeedsSave() override { return true; }
  bool Read(cXmlElement* apRoot) override;
  bool Write(cXmlElement* apRoot) override;
  bool Merge(cXmlElement* apIncoming, cXmlElement* apBase, cVykeMapMergeResults& aResults) override;
  // The newer revision's settings, and its users added to the map's; the shared ID stays.
  void MergeRevisions(cXmlElement* apBase, cXmlElement* apNew, cVykeMapMergeResults& aResults) override;

 private:
  bool mbMerging = false;
};

class cVykeMapFileFormatSplit : public iEdWorldFileFormat {
 public:
  static constexpr const char* kVersion = "1.00";
  static constexpr const char* kDefaultScript = "editor/default.vks";

  explicit cVykeMapFileFormatSplit(cVykeMap* apMap);
  ~cVykeMapFileFormatSplit() override;

  // The extension "vkm"; deep, a "VYKEMap" root of version "1.00".
  bool CanLoad(const tWString& asPath, bool abDeep) override;
  tWString GetExtension() const override { return u"vkm"; }
  bool Load(const tWString& asPath) override;
  bool Save(const tWString& asPath) override;
  void StoreFileDates() override;
  // Queues a check of the track files in the editor's task queue; what it finds changed brings
  // up the reload warning.
  void CheckForExternalChanges() override;
  // The containers' and the terrain's saved stamps.
  void PostSave() override;
  void ClearSharedState() override;
  void ResetSharedState() override;
  void LogLoadSummary() const;
  // Exported-objects files (cVykeMapObjectExchange).
  bool ExportObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPath) override;
  bool ImportObjects(const tWString& asPath, std::vector<iEdObject*>& avObjects) override;
  // The load summary both map formats log: the count of the map's objects, then one line per
  // type without sub-types.
  static void LogLoadSummary(cVykeMap* apMap, const char* asFormatName);

  // The type tracks of the map's type tree; the constructor makes the other tracks.
  void CreateTypeTracks();
  // Owned; the main track is the first.
  void AddTrack(iVykeMapFileFormatSplitTrack* apTrack);
  const std::vector<std::unique_ptr<iVykeMapFileFormatSplitTrack>>& GetTracks() const { return mvTracks; }
  cVykeMap* GetMap() const { return mpMap; }
  const tString& GetSharedID() const { return msSharedID; }
  void SetSharedID(const tString& asID) { msSharedID = asID; }
  // The IDs outside every pool that the kept elements of all tracks and the kept track files
  // hold, so that no two of them carry one.
  cEdKeptIDs& GetKeptIDs() const { return *mpKeptIDs; }
  void SetLegacyUsers(bool abX) { mbLegacyUsers = abX; }
  // The version-control working copy of the map's folder: taken from the editor's handler at
  // each load and save, given back when the shared state is cleared. Null without a handler or
  // outside any working copy.
  cEdSVNWorkingCopy* GetWorkingCopy() const { return mpWorkingCopy; }
  bool HasLegacyUsers() const { return mbLegacyUsers; }

 private:
  bool LoadTracks(const tWString& asPath);
  bool LoadTrack(iVykeMapFileFormatSplitTrack* apTrack, const tWString& asMainPath, cVykeMapMergeResults& aResults);
  bool MergeConflict(iVykeMapFileFormatSplitTrack* apTrack, const tWString& asFile, cVykeMapMergeResults& aResults);
  void ApplyMergeResults(cVykeMapMergeResults& aResults);
  // The track files beside the map of kinds the format has no track for, read and kept as they
  // are (appended to the tracks until the next load or reset).
  void LoadKeptTracks(const tWString& asMainPath, cVykeMapMergeResults& aResults);
  void DropKeptTracks();
  // Gives every object a free Location slot of its ID pool's space.
  void RenumberLocations();
  void ImportLegacyUsers(const tWString& asMainPath);
  // Writes every document beside its target first, commits them together and moves them in.
  bool WriteStaged(const tWString& asMainPath, std::vector<std::unique_ptr<iXmlDocument>>& avDocs,
                   const std::vector<std::pair<tWString, tWString>>& avSideFiles);
  // Moves in the files of a committed save that did not finish, and drops those of one that
  // never committed; a record that no longer matches the files is moved aside, which a load
  // tells the user. False when the files of a committed save cannot be moved in.
  bool FinishInterruptedSave(const tWString& asMainPath, bool abLoading);
  // The names of the files a save of the map writes: the tracks and their side files.
  cVykeMapSaveCommit::tIsMapFile MapFileMatcher(const tWString& asMainPath) const;

  // A track changed outside the editor is not saved over: the map's version of it is written
  // beside it as "<track file>.mine-<n>" (the first free n from 1), with the files the track
  // keeps beside it named after the copy. False, with the error logged, when it cannot be.
  bool WriteOwnCopy(iVykeMapFileFormatSplitTrack* apTrack);
  static tWString OwnCopyPath(const tWString& asTrackFile);

  // The working copy of the path's folder, when the editor has a version-control handler.
  void TakeWorkingCopy(const tWString& asMainPath);
  void RegisterTracksWithWorkingCopy();

  cVykeMap* mpMap;
  cEdSVNWorkingCopy* mpWorkingCopy = nullptr;
  std::vector<std::unique_ptr<iVykeMapFileFormatSplitTrack>> mvTracks;
  std::unique_ptr<cEdKeptIDs> mpKeptIDs;
  // Of each track merged from a conflict at the last load: the conflicted file, then its copies
  // (".mine" and the revisions), deleted once the track is saved over that file.
  std::map<const iVykeMapFileFormatSplitTrack*, std::vector<tWString>> mmapConflictCopies;
  tString msSharedID;
  size_t mlRegisteredUserCount = 0;
  bool mbLegacyUsers = false;
};

}  // namespace vyke
