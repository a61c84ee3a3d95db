#pragma once

// cVykeMapFileFormatSplit: the split map format. A map is a main file ("<name>.vkm") plus one XML
// file per track ("<name>.vkm_<suffix>"), every file carrying the map's shared ID, so that
// several users can edit one level under version control. iVykeMapFileFormatSplitTrack is one
// such file; cVykeMapFileFormatSplitTrackMain is the main file with the registered users.

#include <memory>
#include <vector>

#include "editor/world/EdWorldFileFormat.h"
#include "engine/system/Date.h"

namespace vyke {

class cVykeMap;
class cVykeMapFileFormatSplit;
class cXmlElement;
class iXmlDocument;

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
  // After Read took the ".mine" copy of a conflict: the two revisions the update brought.
  virtual bool Merge(cXmlElement* apLastRevision, cXmlElement* apFirstRevision) = 0;
  void WriteHeader(cXmlElement* apRoot) const;

  // The main path, then "_" and the suffix when there is one.
  tWString MakeFilePath(const tWString& asMainPath) const;
  bool IsChangedOnDisk() const;
  void StoreFileDate();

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
  bool Merge(cXmlElement* apLastRevision, cXmlElement* apFirstRevision) override;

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
  bool Load(const tWString& asPath) override;
  bool Save(const tWString& asPath) override;
  void StoreFileDates() override;
  void ClearSharedState() override;
  void ResetSharedState() override;

  // Owned; the main track is the first.
  void AddTrack(iVykeMapFileFormatSplitTrack* apTrack);
  const std::vector<std::unique_ptr<iVykeMapFileFormatSplitTrack>>& GetTracks() const { return mvTracks; }
  cVykeMap* GetMap() const { return mpMap; }
  const tString& GetSharedID() const { return msSharedID; }
  void SetSharedID(const tString& asID) { msSharedID = asID; }
  void SetLegacyUsers(bool abX) { mbLegacyUsers = abX; }

 private:
  bool LoadTrack(iVykeMapFileFormatSplitTrack* apTrack, const tWString& asMainPath);
  bool MergeConflict(iVykeMapFileFormatSplitTrack* apTrack, const tWString& asFile);
  void ImportLegacyUsers(const tWString& asMainPath);
  // Writes every document beside its target first and moves them in only when all are written.
  bool WriteStaged(std::vector<std::unique_ptr<iXmlDocument>>& avDocs);

  cVykeMap* mpMap;
  std::vector<std::unique_ptr<iVykeMapFileFormatSplitTrack>> mvTracks;
  tString msSharedID;
  size_t mlRegisteredUserCount = 0;
  bool mbLegacyUsers = false;
};

}  // namespace vyke
