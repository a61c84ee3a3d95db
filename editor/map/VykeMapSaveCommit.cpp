/*
 * Makes a save of several files behave as one step. Files are staged beside their targets, Commit
 * digests them and the targets they will replace, writes the record and lets RollForward rename
 * them in. After a crash, FinishInterrupted reads that record, checks it against the disk with
 * MatchesFiles and runs the same RollForward, or moves the record aside. It then sweeps staged
 * files that no record needs. Every step that deletes or moves relies on the order in which names
 * reach the disk, so the syncs must stay where they are.
 */
#include "editor/map/VykeMapSaveCommit.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/Crc32.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Used both by the safe write that digests a staged document and by DigestFile, whose results are
// compared at recovery. The two must agree, and a changed value would make a record already on
// disk mismatch its files.
constexpr int kCrcPoly = 100;
constexpr int kRetries = 4;
constexpr const char* kRecordRoot = "VYKEMapCommit";
constexpr const char16_t* kStagedExt = u".saving";
constexpr const char16_t* kRecordExt = u".commit";
// The safe writer's temporary beside a file it writes.
constexpr const char16_t* kWriterTempExt = u"_test";

std::filesystem::path ToFsPath(const tWString& asPath) { return std::filesystem::path(cSystem::ToSystemPath(asPath)); }

std::string Utf8(const tWString& asText) { return cSystem::WideToUtf8(asText); }

tWString FolderOf(const tWString& asPath) {
  const std::filesystem::path folder = ToFsPath(asPath).parent_path();
  // A bare name such as "a.map" has no parent path; "." gives the folder syncs and the sweep a
  // real folder to open.
  return folder.empty() ? tWString(u".") : cSystem::Utf8ToWide(folder.string());
}

tString NameOf(const tWString& asPath) { return ToFsPath(asPath).filename().string(); }

bool EndsWith(const tString& asText, const tString& asEnd) {
  // The size test comes first, since the subtraction would wrap round for a text shorter than the
  // ending.
  return asText.size() >= asEnd.size() && asText.compare(asText.size() - asEnd.size(), asEnd.size(), asEnd) == 0;
}

// Size and CRC of a file's bytes; false when it cannot be read.
bool DigestFile(const tWString& asPath, uint64_t& alSize, uint64_t& alCrc) {
  std::ifstream file(ToFsPath(asPath), std::ios::binary);
  if (!file) return false;
  const cCrc32& crc = cCrc32::ForThread(static_cast<uint32_t>(kCrcPoly));
  std::vector<char> vBuffer(size_t(1) << 20);
  uint32_t lCrc = 0;
  alSize = 0;
  while (file) {
    file.read(vBuffer.data(), static_cast<std::streamsize>(vBuffer.size()));
    const std::streamsize lRead = file.gcount();
    // The last, short read sets the stream's fail state but still delivers bytes, so the count
    // decides, not the state. A file of 2.5 MiB takes three reads, the third giving half a block.
    if (lRead <= 0) break;
    lCrc = crc.Update(lCrc, vBuffer.data(), static_cast<size_t>(lRead));
    alSize += static_cast<uint64_t>(lRead);
  }
  alCrc = lCrc;
  // Reaching the end sets eof and fail but not bad, so only a real read error gives false. An
  // empty file succeeds with size 0 and CRC 0.
  return !file.bad();
}

bool Exists(const tWString& asPath) {
  std::error_code ec;
  // symlink_status looks at the name itself, so a link whose target is gone still counts as there
  // and its name as taken.
  return std::filesystem::exists(std::filesystem::symlink_status(ToFsPath(asPath), ec));
}

}  // namespace

cVykeMapSaveCommit::cVykeMapSaveCommit(const tWString& asMainPath, tIsMapFile aIsMapFile)
    : msMainPath(asMainPath), mIsMapFile(std::move(aIsMapFile)) {}

cVykeMapSaveCommit::~cVykeMapSaveCommit() {
  if (!mbCommitted) DropStaged();
}

tWString cVykeMapSaveCommit::StagedPath(const tWString& asFinal) { return asFinal + kStagedExt; }

tWString cVykeMapSaveCommit::RecordPath(const tWString& asMainPath) { return asMainPath + kRecordExt; }

bool cVykeMapSaveCommit::StageDocument(iXmlDocument* apDoc) {
  sFile file;
  file.msFinal = apDoc->GetPath();
  file.msStaged = StagedPath(file.msFinal);
  uint32_t lCrc = 0;
  const bool bSaved = apDoc->SafeSaveToFile(file.msStaged, kCrcPoly, kRetries, &file.mlSize, &lCrc);
  file.mlCrc = lCrc;
  file.mbDigested = bSaved;
  // Listed even when the write failed, so that the destructor also removes whatever the attempt
  // left under the staged name.
  mvFiles.push_back(file);
  return bSaved;
}

void cVykeMapSaveCommit::AddStagedFile(const tWString& asFinal) {
  sFile file;
  file.msFinal = asFinal;
  file.msStaged = StagedPath(asFinal);
  // mbDigested stays false, which makes Commit sync the file and read it back itself.
  mvFiles.push_back(file);
}

void cVykeMapSaveCommit::DropStaged() {
  for (const sFile& file : mvFiles) cSystem::RemoveFile(file.msStaged);
}

// False has two meanings. Before the record is written, the map's files are untouched and the
// destructor drops the staged ones; after it, RollForward stopped part way and the record stays
// for FinishInterrupted to go on from.
bool cVykeMapSaveCommit::Commit(const tString& asSharedID) {
  for (sFile& file : mvFiles) {
    // The safe write synced its file and its folder, read the file back and gave its digest; the
    // images a track writes itself are synced and read here.
    if (!file.mbDigested &&
        (!cSystem::SyncToDisk(file.msStaged) || !DigestFile(file.msStaged, file.mlSize, file.mlCrc))) {
      Error("Could not read back %s\n", Utf8(file.msStaged).c_str());
      return false;
    }
    std::error_code ec;
    // A regular file that is there but can't be read stays ePrior_Unknown: the record then gets no
    // PriorSize, and recovery does not check that target before replacing it.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(ToFsPath(file.msFinal), ec))) {
      file.mPrior = sFile::ePrior_None;
    } else if (DigestFile(file.msFinal, file.mlPriorSize, file.mlPriorCrc)) {
      file.mPrior = sFile::ePrior_File;
    }
  }
  const tWString sRecord = RecordPath(msMainPath);
  cXmlDocumentTiny doc;
  doc.SetValue(kRecordRoot);
  doc.SetAttributeString("ID", asSharedID);
  for (const sFile& file : mvFiles) {
    cXmlElement* pFile = doc.CreateChildElement("File");
    // Only names without folders are recorded, for example "a.map" and "a.map.saving". Recovery
    // joins them to the folder of the map it is given, so a map folder moved as a whole can still
    // be finished.
    pFile->SetAttributeString("Name", NameOf(file.msFinal));
    pFile->SetAttributeString("Staged", NameOf(file.msStaged));
    pFile->SetAttributeUInt64("Size", file.mlSize);
    pFile->SetAttributeUInt64("CRC", file.mlCrc);
    if (file.mPrior == sFile::ePrior_None) {
      pFile->SetAttributeString("PriorSize", "none");
    } else if (file.mPrior == sFile::ePrior_File) {
      pFile->SetAttributeUInt64("PriorSize", file.mlPriorSize);
      pFile->SetAttributeUInt64("PriorCRC", file.mlPriorCrc);
    }
  }
  // Every staged name is on the disk before the record that lists it: a safe write's names are
  // (it synced their folder after its move), those of files a track wrote itself are synced here.
  const bool bAllSafelyWritten =
      std::all_of(mvFiles.begin(), mvFiles.end(), [](const sFile& aFile) { return aFile.mbDigested; });
  if ((!bAllSafelyWritten && !cSystem::SyncToDisk(FolderOf(msMainPath))) ||
      !doc.SafeSaveToFile(sRecord, kCrcPoly, kRetries)) {
    Error("Could not commit the save of %s\n", Utf8(msMainPath).c_str());
    // The destructor is about to drop the staged files, so no record listing them may remain.
    cSystem::RemoveFile(sRecord);
    return false;
  }
  // Set before the moves: from here on the staged files are the save, and the destructor must
  // leave them even if RollForward fails.
  mbCommitted = true;
  return RollForward(sRecord, mvFiles);
}

bool cVykeMapSaveCommit::ReadRecord(const tWString& asRecord, const tWString& asMainPath, const tIsMapFile& aIsMapFile,
                                    std::vector<sFile>& avFiles) {
  // On false, avFiles may already hold the entries read before the bad one; it is of use only when
  // the result is true.
  cXmlDocumentTiny doc;
  if (!doc.ParseFile(asRecord) || doc.GetValue() != kRecordRoot) return false;
  const tWString sFolder = FolderOf(asMainPath) + u"/";
  // A name holding a separator is refused, so an entry such as "../b.map" can't lead a move out of
  // the map's folder.
  auto IsOurs = [&](const tString& asName) {
    return !asName.empty() && asName.find('/') == tString::npos && asName.find('\\') == tString::npos &&
           aIsMapFile(asName);
  };
  const tString sStagedExt = Utf8(kStagedExt);
  for (iXmlNode* pNode : doc.GetChildren()) {
    cXmlElement* pFile = pNode->ToElement();
    if (pFile == nullptr) continue;
    const tString sName = pFile->GetAttributeString("Name", "");
    // Size and CRC are tested as text because a missing attribute would otherwise read as 0, which
    // is a valid size.
    if (!IsOurs(sName) || pFile->GetAttributeString("Staged", "") != sName + sStagedExt ||
        pFile->GetAttributeString("Size", "").empty() || pFile->GetAttributeString("CRC", "").empty()) {
      return false;
    }
    sFile file;
    file.msFinal = sFolder + cSystem::Utf8ToWide(sName);
    file.msStaged = StagedPath(file.msFinal);
    file.mlSize = pFile->GetAttributeUInt64("Size", 0);
    file.mlCrc = pFile->GetAttributeUInt64("CRC", 0);
    // Records of earlier saves say nothing of the targets before them.
    const tString sPrior = pFile->GetAttributeString("PriorSize", "");
    if (sPrior == "none") {
      file.mPrior = sFile::ePrior_None;
    } else if (!sPrior.empty() && !pFile->GetAttributeString("PriorCRC", "").empty()) {
      file.mPrior = sFile::ePrior_File;
      file.mlPriorSize = pFile->GetAttributeUInt64("PriorSize", 0);
      file.mlPriorCrc = pFile->GetAttributeUInt64("PriorCRC", 0);
    }
    avFiles.push_back(std::move(file));
  }
  return true;
}

bool cVykeMapSaveCommit::MatchesFiles(const tWString& asRecord, const std::vector<sFile>& avFiles) {
  auto Mismatch = [&](const tWString& asFile) {
    Error("%s is not the file %s lists\n", Utf8(asFile).c_str(), Utf8(asRecord).c_str());
    return false;
  };
  for (const sFile& file : avFiles) {
    // A missing staged file means its move was already done, so the target must hold the new
    // contents instead. If a crash came after the first of two moves, the first file is checked at
    // its target and the second at its staged path. No file is moved until all have passed.
    const bool bStaged = Exists(file.msStaged);
    uint64_t lSize = 0, lCrc = 0;
    if (!DigestFile(bStaged ? file.msStaged : file.msFinal, lSize, lCrc) || lSize != file.mlSize ||
        lCrc != file.mlCrc) {
      return Mismatch(bStaged ? file.msStaged : file.msFinal);
    }
    // A target still to be replaced must be as the save found it: moving over a file that came
    // since (an update, a copy) would lose it.
    if (!bStaged || file.mPrior == sFile::ePrior_Unknown) continue;
    const bool bFinal = Exists(file.msFinal);
    // True means mismatch: where the save found no file, any file there now; where it found one, a
    // target that is missing, unreadable or of another size or CRC.
    if (file.mPrior == sFile::ePrior_None ? bFinal
                                          : !bFinal || !DigestFile(file.msFinal, lSize, lCrc) ||
                                                lSize != file.mlPriorSize || lCrc != file.mlPriorCrc) {
      return Mismatch(file.msFinal);
    }
  }
  return true;
}

bool cVykeMapSaveCommit::RollForward(const tWString& asRecord, const std::vector<sFile>& avFiles) {
  for (const sFile& file : avFiles) {
    // Skipping files already moved makes this repeatable: a run that stopped at the second file
    // carries on from there next time.
    if (!Exists(file.msStaged)) continue;
    std::error_code ec;
    // Both names lie in the same folder, as the staged one only adds an ending, so this is a plain
    // rename that replaces the target and copies no data.
    std::filesystem::rename(ToFsPath(file.msStaged), ToFsPath(file.msFinal), ec);
    if (ec) {
      Error("Could not replace %s: %s\n", Utf8(file.msFinal).c_str(), ec.message().c_str());
      return false;
    }
  }
  // The moves reach the disk before the record goes, or a crash could keep neither.
  const tWString sFolder = FolderOf(asRecord);
  if (!cSystem::SyncToDisk(sFolder)) {
    Error("Could not sync folder %s\n", Utf8(sFolder).c_str());
    return false;
  }
  // The result of the last sync is not needed. If a crash brings the record back, its files are
  // already in, and while they are unchanged the next run moves nothing and removes the record
  // again.
  cSystem::RemoveFile(asRecord);
  cSystem::SyncToDisk(sFolder);
  return true;
}

cVykeMapSaveCommit::eRecovery cVykeMapSaveCommit::FinishInterrupted(const tWString& asMainPath,
                                                                    const tIsMapFile& aIsMapFile,
                                                                    tWString& asRecordAside) {
  asRecordAside.clear();
  eRecovery recovery = eRecovery_None;
  const tWString sRecord = RecordPath(asMainPath);
  // The record is dealt with before the sweep below, which deletes staged files by name and would
  // otherwise destroy a committed save.
  if (cSystem::FileExists(sRecord)) {
    std::vector<sFile> vFiles;
    if (!ReadRecord(sRecord, asMainPath, aIsMapFile, vFiles)) {
      // The safe write leaves a record whole or not at all: this one commits nothing.
      Error("Ignoring broken commit record %s\n", Utf8(sRecord).c_str());
      cSystem::RemoveFile(sRecord);
    } else if (MatchesFiles(sRecord, vFiles)) {
      if (!RollForward(sRecord, vFiles)) {
        Error("Could not finish the interrupted save of %s\n", Utf8(asMainPath).c_str());
        // Returns before the sweep, so the staged files not yet moved survive for the next try.
        return eRecovery_Failed;
      }
      Log("Finished the interrupted save of %s\n", Utf8(asMainPath).c_str());
      recovery = eRecovery_Finished;
    } else {
      // Moving in what it lists would mix its save with what changed the files since; nothing of
      // it is deleted, so its files can still be looked at.
      asRecordAside = MoveAside(sRecord);
      // The record goes first: if it can't be moved, the staged files keep their names and the
      // sweep is not reached.
      if (asRecordAside.empty()) return eRecovery_Failed;
      for (const sFile& file : vFiles) {
        // The new names end in ".leftover-1" or a higher number, which the sweep below does not
        // match.
        if (Exists(file.msStaged)) MoveAside(file.msStaged);
      }
      Error("Commit record %s does not match the files of %s, moved aside as %s\n", Utf8(sRecord).c_str(),
            Utf8(asMainPath).c_str(), Utf8(asRecordAside).c_str());
      recovery = eRecovery_MovedAside;
    }
  }
  // What is left staged was never committed, and so are the safe writer's temporaries.
  cSystem::RemoveFile(sRecord + kWriterTempExt);
  const tString sStagedExt = Utf8(kStagedExt);
  const tString sTempExt = sStagedExt + Utf8(kWriterTempExt);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(FolderOf(asMainPath)), ec)) {
    tString sName = entry.path().filename().string();
    if (entry.is_directory(ec)) continue;
    // Both endings are cut back to the target's name, so "a.map.saving" and "a.map.saving_test"
    // each give "a.map".
    if (EndsWith(sName, sTempExt)) {
      sName.resize(sName.size() - sTempExt.size());
    } else if (EndsWith(sName, sStagedExt)) {
      sName.resize(sName.size() - sStagedExt.size());
    } else {
      continue;
    }
    // The shortened name is what the matcher knows. Staged files of other maps in the same folder
    // fail this test and stay.
    if (aIsMapFile(sName)) cSystem::RemoveFile(cSystem::Utf8ToWide(entry.path().string()));
  }
  return recovery;
}

tWString cVykeMapSaveCommit::DescribeMovedAside(const tWString& asMainPath, const tWString& asRecordAside) {
  return u"The files of " + asMainPath + u" changed after a save of it was cut short, so that save was not finished. "
         u"Its commit record was moved aside as " + asRecordAside + u"; the map opens from its files as they are.";
}

tWString cVykeMapSaveCommit::MoveAside(const tWString& asPath) {
  for (int n = 1; n < 100000; ++n) {
    const tWString sAside = asPath + u".leftover-" + cString::To16Char(std::to_string(n));
    // A rename may silently replace an existing file, so taken numbers are passed over: with "-1"
    // and "-2" there, the file becomes "-3".
    if (Exists(sAside)) continue;
    std::error_code ec;
    std::filesystem::rename(ToFsPath(asPath), ToFsPath(sAside), ec);
    if (ec) {
      Error("Could not move %s aside: %s\n", Utf8(asPath).c_str(), ec.message().c_str());
      return tWString();
    }
    return sAside;
  }
  Error("Could not move %s aside: no free name\n", Utf8(asPath).c_str());
  return tWString();
}

}  // namespace vyke
