#pragma once

// cVykeMapSaveCommit: one save of a map's files that goes in whole or not at all, for both map
// formats. Every file is first written beside its target ("<file>.saving", each on the disk),
// then the commit record "<main file>.commit" lists them with their sizes and CRCs. The record's
// arrival is the commit point: without it the old files are whole and the staged ones are
// dropped; with it every staged file is moved in, by the save itself or by the next load or save
// of the map (FinishInterrupted), and the record goes last.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iXmlDocument;

class cVykeMapSaveCommit {
 public:
  // Whether a file name (without folder) in the map's folder names one of the map's own files.
  // Nothing else is ever moved or dropped.
  using tIsMapFile = std::function<bool(const tString&)>;

  enum eRecovery : int {
    // No save of the map was cut short, or one that never committed, whose files are dropped.
    eRecovery_None = 0,
    // A committed save was cut short and its files are now in.
    eRecovery_Finished = 1,
    // A record no longer matches the files beside it (an update or a copy changed them after
    // it was written): it and the staged files it lists are moved aside, the rest is as it was.
    eRecovery_MovedAside = 2,
    // The files of a committed save could not be moved in; the record stays for the next try.
    eRecovery_Failed = 3,
  };

  cVykeMapSaveCommit(const tWString& asMainPath, tIsMapFile aIsMapFile);
  // Drops whatever was staged and not committed.
  ~cVykeMapSaveCommit();
  cVykeMapSaveCommit(const cVykeMapSaveCommit&) = delete;
  cVykeMapSaveCommit& operator=(const cVykeMapSaveCommit&) = delete;

  static tWString StagedPath(const tWString& asFinal);
  static tWString RecordPath(const tWString& asMainPath);

  // Writes the document (through the engine's safe write) under the staged path of its own path.
  bool StageDocument(iXmlDocument* apDoc);
  // A file the caller wrote under StagedPath(asFinal).
  void AddStagedFile(const tWString& asFinal);
  // Writes the record and moves every staged file in. A failure before the record leaves the
  // map's files as they were and drops the staged ones.
  bool Commit(const tString& asSharedID);

  // Finishes or drops what a save of the map cut short left beside it. asRecordAside receives
  // where a record that no longer matches went (eRecovery_MovedAside).
  static eRecovery FinishInterrupted(const tWString& asMainPath, const tIsMapFile& aIsMapFile,
                                     tWString& asRecordAside);

  // The user's message for eRecovery_MovedAside.
  static tWString DescribeMovedAside(const tWString& asMainPath, const tWString& asRecordAside);

  // Renames a file to "<file>.leftover-<n>", n the first number from 1 that names no file, and
  // returns the new path; empty when the rename fails.
  static tWString MoveAside(const tWString& asPath);

 private:
  struct sFile {
    tWString msStaged;
    tWString msFinal;
    uint64_t mlSize = 0;
    uint64_t mlCrc = 0;
    // Size and CRC known from the safe write, which read the staged file back.
    bool mbDigested = false;
    // What the target held when the save committed, so that a later change of it shows.
    enum ePrior : int { ePrior_Unknown = 0, ePrior_None = 1, ePrior_File = 2 } mPrior = ePrior_Unknown;
    uint64_t mlPriorSize = 0;
    uint64_t mlPriorCrc = 0;
  };

  static bool ReadRecord(const tWString& asRecord, const tWString& asMainPath, const tIsMapFile& aIsMapFile,
                         std::vector<sFile>& avFiles);
  // Every listed file is staged as listed or moved in as listed.
  static bool MatchesFiles(const tWString& asRecord, const std::vector<sFile>& avFiles);
  static bool RollForward(const tWString& asRecord, const std::vector<sFile>& avFiles);
  void DropStaged();

  tWString msMainPath;
  tIsMapFile mIsMapFile;
  std::vector<sFile> mvFiles;
  bool mbCommitted = false;
};

}  // namespace vyke
