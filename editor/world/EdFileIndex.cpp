/*
 * Keeps numbered lists of files, one per group, so that map elements can name a file by a small
 * number instead of a path. Each group owns its files in a list, while a path map and a number
 * table point into that list and must change along with it. Load fills a group from XML and
 * records every Id it had to change, and GetFile applies that record when an element asks with the
 * number it was saved with. Paths not found on disk are kept apart with their numbers, so saving
 * does not lose them. Both save methods hand out new consecutive numbers and file the group again.
 */
#include "editor/world/EdFileIndex.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdWorld.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// The count stops at 0, so a surplus call still reaches OnFileUnused. That does no harm to the
// lists, because the path lookup there no longer leads to this file.
void cEdIndexedFile::Release() {
  if (mlUsers > 0) --mlUsers;
  if (mlUsers == 0 && mpIndex->DropsUnused()) mpIndex->OnFileUnused(this);
}

// The new number is stored before the index is told, since OnFileRenumbered reads it from the
// file. The old one is passed along because nothing else remembers it by then.
void cEdIndexedFile::SetNumber(int alX) {
  if (alX == mlNumber) return;
  const int lOld = mlNumber;
  mlNumber = alX;
  if (mpIndex) mpIndex->OnFileRenumbered(this, lOld);
}

// ---- cEdFileIndex::cNumberTable ----

cEdIndexedFile** cEdFileIndex::cNumberTable::Slot(int alNumber, bool abMake) {
  // Inside the array a slot is returned even when it holds null, so callers must test the content
  // as well as the pointer. The pointer is good only until the table next grows.
  if (alNumber >= 0 && static_cast<size_t>(alNumber) < mvDense.size()) return &mvDense[static_cast<size_t>(alNumber)];
  auto it = m_mapSparse.find(alNumber);
  if (it != m_mapSparse.end()) return &it->second;
  if (!abMake) return nullptr;
  // The array grows up to a number twice the count of files and some: one file numbered far
  // out would otherwise make room for every number below it.
  const size_t lReach = 2 * mlCount + 1024;
  // With no files the reach is 1024, so number 1023 goes into the array and 5000 into the map.
  // With 2000 files it is 5024, and a request for 5010 then grows the array to 5011 slots and
  // pulls 5000 in from the map. Negative numbers stay in the map.
  if (alNumber >= 0 && static_cast<size_t>(alNumber) < lReach) {
    // Only slots from the old size upward need checking, because lower numbers were moved when the
    // array first reached them.
    const size_t lOld = mvDense.size();
    mvDense.resize(static_cast<size_t>(alNumber) + 1, nullptr);
    // A number the map holds and the array now reaches moves into the array: each number is in
    // one of them only.
    for (size_t i = lOld; i < mvDense.size() && !m_mapSparse.empty(); ++i) {
      auto itSparse = m_mapSparse.find(static_cast<int>(i));
      if (itSparse == m_mapSparse.end()) continue;
      mvDense[i] = itSparse->second;
      m_mapSparse.erase(itSparse);
    }
    return &mvDense[static_cast<size_t>(alNumber)];
  }
  // Creates a null entry for a new number, which Set fills straight away.
  return &m_mapSparse[alNumber];
}

cEdIndexedFile* cEdFileIndex::cNumberTable::Find(int alNumber) const {
  // A number the array reaches is never in the map.
  if (alNumber >= 0 && static_cast<size_t>(alNumber) < mvDense.size()) return mvDense[static_cast<size_t>(alNumber)];
  if (m_mapSparse.empty()) return nullptr;
  auto it = m_mapSparse.find(alNumber);
  return it == m_mapSparse.end() ? nullptr : it->second;
}

// The first file filed under a number keeps it; a later one is ignored here, whereas Set replaces
// the holder.
void cEdFileIndex::cNumberTable::Emplace(int alNumber, cEdIndexedFile* apFile) {
  if (Find(alNumber) != nullptr) return;
  Set(alNumber, apFile);
}

void cEdFileIndex::cNumberTable::Set(int alNumber, cEdIndexedFile* apFile) {
  // Null is refused so that mlCount counts real files only. Erasing goes through EraseIf.
  if (apFile == nullptr) return;
  cEdIndexedFile** pSlot = Slot(alNumber, true);
  // Replacing one file with another leaves the count alone, as the number of filled slots has not
  // changed.
  if (*pSlot == nullptr) ++mlCount;
  *pSlot = apFile;
}

// Erases only if the number still leads to this very file. Two files can carry one number while
// only one of them is filed, and removing the other must not unfile the first.
void cEdFileIndex::cNumberTable::EraseIf(int alNumber, const cEdIndexedFile* apFile) {
  if (alNumber >= 0 && static_cast<size_t>(alNumber) < mvDense.size()) {
    cEdIndexedFile*& pSlot = mvDense[static_cast<size_t>(alNumber)];
    if (pSlot != nullptr && pSlot == apFile) {
      pSlot = nullptr;
      --mlCount;
    }
    // A number within the array cannot be in the map, so there is nothing more to look up. The
    // array keeps its size and the slot stays empty.
    return;
  }
  auto it = m_mapSparse.find(alNumber);
  if (it != m_mapSparse.end() && it->second == apFile) {
    m_mapSparse.erase(it);
    --mlCount;
  }
}

void cEdFileIndex::cNumberTable::Clear() {
  mvDense.clear();
  m_mapSparse.clear();
  mlCount = 0;
}

// Raises capacity, not size: Slot and Find go by the size, so no number counts as reached because
// of this call.
void cEdFileIndex::cNumberTable::Reserve(size_t alFiles) { mvDense.reserve(mlCount + alFiles); }

// ---- cEdFileIndex ----

cEdFileIndex::sGroup::sGroup() {
  // Keys no path has: a path read from a file or typed holds no NUL.
  m_mapByPath.set_empty_key(sPathKey{0, std::string_view("\0empty", 6)});
  // The two marker keys must differ from each other, and the deleted one has to be set before
  // anything is erased. The lengths are given explicitly because a string_view built from the
  // literal alone would stop at the leading NUL and be empty.
  m_mapByPath.set_deleted_key(sPathKey{1, std::string_view("\0deleted", 8)});
}

cEdFileIndex::cEdFileIndex(iEdWorld* apWorld, const tString& asName, bool abDropUnused)
    : mpWorld(apWorld), msName(asName), mbDropUnused(abDropUnused) {
  Clear();
}

cEdFileIndex::~cEdFileIndex() = default;

// The stored form is the key for the path lookups. With no world or editor to make it relative,
// the path stays as it was given.
tString cEdFileIndex::ToStoredPath(const tString& asPath) const {
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  if (pEditor == nullptr) return asPath;
  return cSystem::WideToUtf8(pEditor->GetRelativePath(cSystem::Utf8ToWide(asPath)));
}

// Tries the path as written, then relative to the map's folder, then through the resource folders,
// and returns the first that exists. An empty result means none did, and apDate is then left
// untouched.
tWString cEdFileIndex::FindOnDisk(const tString& asPath, cDate* apDate) const {
  if (asPath.empty()) return tWString();
  cDate date;
  auto exists = [&](const tWString& asCandidate) {
    if (!cSystem::FileExistsWithDate(asCandidate, date)) return false;
    if (apDate) *apDate = date;
    return true;
  };
  const tWString sWritten = cSystem::Utf8ToWide(asPath);
  if (exists(sWritten)) return sWritten;
  // A path beside the map, or below its folder, as a map moved with its files still names it.
  const tWString sMap = mpWorld ? mpWorld->GetCurrentFile() : tWString();
  const bool bAbsolute = asPath[0] == '/' || asPath[0] == '\\';
  if (!sMap.empty() && !bAbsolute) {
    // No separator is put between the two parts, so this relies on the folder part ending in one.
    const tWString sBeside = cString::GetFilePathW(sMap) + sWritten;
    if (exists(sBeside)) return sBeside;
  }
  cFileSearcher* pSearcher = GetFileSearcher();
  if (pSearcher == nullptr) return tWString();
  // The resource folders' index may still list a file removed since.
  tWString sIndexed = pSearcher->GetFilePath(asPath);
  return !sIndexed.empty() && exists(sIndexed) ? sIndexed : tWString();
}

cFileSearcher* cEdFileIndex::GetFileSearcher() const {
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
  return pResources ? pResources->GetFileSearcher() : nullptr;
}

void cEdFileIndex::MakeFindable(const tString& asPath, const tWString& asFound) const {
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cEdLoader::MakeFolderFindable(pEngine ? pEngine->GetResources() : nullptr, asPath, asFound);
}

// Takes the number as the index holds it now. Numbers read from a loaded map go through GetFile,
// which translates them first.
cEdIndexedFile* cEdFileIndex::FindByNumber(const tString& asGroup, int alNumber) const {
  auto it = mmapGroups.find(asGroup);
  if (it == mmapGroups.end()) return nullptr;
  return it->second.m_mapByNumber.Find(alNumber);
}

cEdIndexedFile* cEdFileIndex::FindByPath(const tString& asGroup, const tString& asPath) const {
  auto it = mmapGroups.find(asGroup);
  if (it == mmapGroups.end()) return nullptr;
  auto itFile = it->second.m_mapByPath.find(PathKey(asPath));
  return itFile == it->second.m_mapByPath.end() ? nullptr : itFile->second.mpFile;
}

// The list takes ownership, and the path map keeps an iterator into it, which stays valid while
// other files come and go. The path must not be listed yet: insert would leave an existing entry
// in place, and the new file would be in the list but not found by path.
cEdIndexedFile* cEdFileIndex::Append(sGroup& aGroup, std::unique_ptr<cEdIndexedFile> apFile) {
  cEdIndexedFile* pRaw = apFile.get();
  aGroup.mlstFiles.push_back(std::move(apFile));
  aGroup.m_mapByPath.insert({PathKey(pRaw->GetPath()), sPathEntry{std::prev(aGroup.mlstFiles.end()), pRaw}});
  // Of two files with one number the earlier one is found, as a walk of the list would.
  aGroup.m_mapByNumber.Emplace(pRaw->GetNumber(), pRaw);
  return pRaw;
}

cEdIndexedFile* cEdFileIndex::AddFile(const tString& asPath, const tString& asGroup) {
  // Without a world the path is stored as given, so a file already listed is found without a copy.
  const tString* pStored = &asPath;
  tString sRelative;
  if (mpWorld) {
    sRelative = ToStoredPath(asPath);
    pStored = &sRelative;
  }
  const tString& sStored = *pStored;
  // A path already listed returns the existing file with its number unchanged, so adding twice
  // makes no second entry.
  if (cEdIndexedFile* pFile = FindByPath(asGroup, sStored)) return pFile;
  auto pFile = std::make_unique<cEdIndexedFile>(this, asGroup, sStored);
  // A file listed as missing that is used again keeps the number the elements kept name it by.
  sGroup& group = mmapGroups[asGroup];
  auto itMissing = group.m_mapMissingByPath.find(sStored);
  if (itMissing != group.m_mapMissingByPath.end()) {
    // SetNumber has no effect on the number table yet, because the path lookup does not know this
    // file. Append files it under the number it has by then.
    pFile->SetNumber(itMissing->second);
    group.m_mapMissingByPath.erase(itMissing);
  } else {
    pFile->SetNumber(NextNumber(asGroup));
  }
  const tWString sFound = FindOnDisk(asPath);
  // A file that is not found on disk is still added, with its date asked for under the path as
  // given.
  pFile->SetDate(cSystem::FileModifiedDate(sFound.empty() ? cSystem::Utf8ToWide(asPath) : sFound));
  return Append(mmapGroups[asGroup], std::move(pFile));
}

// Translates the number a loaded map used into the one the file got. If Load gave a file read as 4
// the number 10, asking for 4 looks up 10. The translation is a single step and is not repeated on
// its result.
cEdIndexedFile* cEdFileIndex::GetFile(int alNumber, const tString& asGroup) const {
  auto itGroup = mmapRenumbering.find(asGroup);
  if (itGroup != mmapRenumbering.end()) {
    auto it = itGroup->second.find(alNumber);
    if (it != itGroup->second.end()) alNumber = it->second;
  }
  return FindByNumber(asGroup, alNumber);
}

tString cEdFileIndex::GetListedPath(int alNumber, const tString& asGroup) const {
  // GetFile translates the number itself, so it must be given the untranslated one. The same
  // translation is repeated below for the missing files, which GetFile does not search.
  if (cEdIndexedFile* pFile = GetFile(alNumber, asGroup)) return pFile->GetPath();
  auto itGroup = mmapRenumbering.find(asGroup);
  if (itGroup != mmapRenumbering.end()) {
    auto it = itGroup->second.find(alNumber);
    if (it != itGroup->second.end()) alNumber = it->second;
  }
  auto it = mmapGroups.find(asGroup);
  if (it == mmapGroups.end()) return tString();
  // Missing files are keyed by path, so finding one by number means walking them all.
  for (const auto& [sPath, lNumber] : it->second.m_mapMissingByPath) {
    if (lNumber == alNumber) return sPath;
  }
  return tString();
}

// Looks among the present files first, then the missing ones, and gives -1 when neither lists the
// path. The path has to be in its stored form, as no conversion happens here.
int cEdFileIndex::GetListedNumber(const tString& asPath, const tString& asGroup) const {
  if (cEdIndexedFile* pFile = FindByPath(asGroup, asPath)) return pFile->GetNumber();
  auto it = mmapGroups.find(asGroup);
  if (it == mmapGroups.end()) return -1;
  auto itMissing = it->second.m_mapMissingByPath.find(asPath);
  return itMissing == it->second.m_mapMissingByPath.end() ? -1 : itMissing->second;
}

// Gives a path a number without creating a file object, by listing it among the missing ones. A
// later AddFile of the same stored path takes over that number. An empty path that is not listed
// yields -1 and adds nothing.
int cEdFileIndex::ListPath(const tString& asPath, const tString& asGroup) {
  const int lListed = GetListedNumber(asPath, asGroup);
  if (lListed != -1 || asPath.empty()) return lListed;
  const int lNumber = NextNumber(asGroup);
  mmapGroups[asGroup].m_mapMissingByPath[asPath] = lNumber;
  return lNumber;
}

// The first number of a group is 0, and after that one more than the highest handed out or read. A
// group loaded with Ids 0, 1 and 5 continues with 6, leaving the gap unused.
int cEdFileIndex::NextNumber(const tString& asGroup) {
  auto it = mmapLastNumbers.find(asGroup);
  if (it == mmapLastNumbers.end()) {
    mmapLastNumbers[asGroup] = 0;
    return 0;
  }
  return ++it->second;
}

const cEdFileIndex::tFileList* cEdFileIndex::GetFiles(const tString& asGroup) const {
  auto it = mmapGroups.find(asGroup);
  return it == mmapGroups.end() ? nullptr : &it->second.mlstFiles;
}

void cEdFileIndex::OnFileUnused(cEdIndexedFile* apFile) {
  auto itGroup = mmapGroups.find(apFile->GetGroup());
  if (itGroup == mmapGroups.end()) return;
  sGroup& group = itGroup->second;
  auto itPath = group.m_mapByPath.find(PathKey(apFile->GetPath()));
  // The path may by now lead to a newer file added after this one was dropped. Without the
  // comparison, that file would be taken out instead.
  if (itPath == group.m_mapByPath.end() || itPath->second.mpFile != apFile) return;
  // Copied before the erase, since the map entry that holds the iterator is gone afterwards.
  const tFileList::iterator itFile = itPath->second.mitFile;
  group.m_mapByPath.erase(itPath);
  group.m_mapByNumber.EraseIf(apFile->GetNumber(), apFile);
  // The file is moved, not destroyed: Release is still running on it and others may hold its
  // pointer. It stays alive until Clear or the end of the index.
  mlstUnused.splice(mlstUnused.end(), group.mlstFiles, itFile);
}

void cEdFileIndex::OnFileRenumbered(cEdIndexedFile* apFile, int alOldNumber) {
  auto itGroup = mmapGroups.find(apFile->GetGroup());
  if (itGroup == mmapGroups.end()) return;
  sGroup& group = itGroup->second;
  // Only a file of the group is filed; one not yet appended is filed when it is.
  auto itPath = group.m_mapByPath.find(PathKey(apFile->GetPath()));
  if (itPath == group.m_mapByPath.end() || itPath->second.mpFile != apFile) return;
  group.m_mapByNumber.EraseIf(alOldNumber, apFile);
  // Set pushes out whatever file held the new number. If A has 0 and B moves from 1 to 0, number 0
  // now finds B, and A is found by path only until the numbers are filed again.
  group.m_mapByNumber.Set(apFile->GetNumber(), apFile);
}

// Renumbers as it writes: present files with 0, 2 and 5 become 0, 1 and 2, and a missing one with
// 9 becomes 3. Elements that store a file's number must therefore read it after this call to match
// the index written here.
void cEdFileIndex::Save(cXmlElement* apParent, const tString& asGroup) {
  if (apParent == nullptr) return;
  cXmlElement* pIndex = apParent->CreateChildElement(GetElementName());
  int lCount = 0;
  auto it = mmapGroups.find(asGroup);
  if (it != mmapGroups.end()) {
    sGroup& group = it->second;
    for (const auto& pFile : group.mlstFiles) {
      pFile->SetNumber(lCount++);
      cXmlElement* pElem = pIndex->CreateChildElement("File");
      pElem->SetAttributeInt("Id", pFile->GetNumber());
      pElem->SetAttributeString("Path", pFile->GetPath());
    }
    // Filed again whole: while the numbers moved, one file took a number another still held.
    group.m_mapByNumber.Clear();
    for (const auto& pFile : group.mlstFiles) group.m_mapByNumber.Emplace(pFile->GetNumber(), pFile.get());
    // The files missing on disk follow, in the order they were first listed, as the elements
    // kept for them still name them.
    std::vector<std::pair<int, tString>> vMissing;
    for (const auto& [sPath, lNumber] : group.m_mapMissingByPath) vMissing.emplace_back(lNumber, sPath);
    // Pairs sort by their old number first, which gives the order of listing; the map itself is
    // ordered by path.
    std::sort(vMissing.begin(), vMissing.end());
    for (const auto& [lOld, sPath] : vMissing) {
      group.m_mapMissingByPath[sPath] = lCount;
      cXmlElement* pElem = pIndex->CreateChildElement("File");
      pElem->SetAttributeInt("Id", lCount++);
      pElem->SetAttributeString("Path", sPath);
    }
  }
  pIndex->SetAttributeInt("NumOfFiles", lCount);
}

// Writes one index for all groups, in which a path listed by several groups gets a single Id. With
// a and b in the first group and b and c in the second, the Ids are a 0, b 1 and c 2, and
// NumOfFiles is 3.
void cEdFileIndex::SaveMerged(cXmlElement* apParent, const tString& asFirstGroup) {
  if (apParent == nullptr) return;
  cXmlElement* pIndex = apParent->CreateChildElement(GetElementName());
  std::map<tString, int> mapNumbers;
  auto NumberFor = [&](const tString& asPath) {
    // The size is taken before the insertion, so a new path gets the next unused number. A known
    // path keeps its number and writes no second element.
    auto [it, bNew] = mapNumbers.try_emplace(asPath, static_cast<int>(mapNumbers.size()));
    if (bNew) {
      cXmlElement* pElem = pIndex->CreateChildElement("File");
      pElem->SetAttributeInt("Id", it->second);
      pElem->SetAttributeString("Path", asPath);
    }
    return it->second;
  };
  std::vector<std::pair<const tString, sGroup>*> vGroups;
  // The named group goes first so that its files take the lowest numbers. If it does not exist,
  // the others are simply written in map order.
  if (auto it = mmapGroups.find(asFirstGroup); it != mmapGroups.end()) vGroups.push_back(&*it);
  for (auto& entry : mmapGroups) {
    if (entry.first != asFirstGroup) vGroups.push_back(&entry);
  }
  for (auto* pEntry : vGroups) {
    sGroup& group = pEntry->second;
    for (const auto& pFile : group.mlstFiles) pFile->SetNumber(NumberFor(pFile->GetPath()));
    // Emptied and filled again because SetNumber, called one file at a time, lets a file displace
    // another that has yet to get its new number.
    group.m_mapByNumber.Clear();
    for (const auto& pFile : group.mlstFiles) group.m_mapByNumber.Emplace(pFile->GetNumber(), pFile.get());
    std::vector<std::pair<int, tString>> vMissing;
    for (const auto& [sPath, lNumber] : group.m_mapMissingByPath) vMissing.emplace_back(lNumber, sPath);
    std::sort(vMissing.begin(), vMissing.end());
    for (const auto& [lOld, sPath] : vMissing) group.m_mapMissingByPath[sPath] = NumberFor(sPath);
    // Numbers handed out next stay clear of every number the list gave.
    int& lLast = mmapLastNumbers.try_emplace(pEntry->first, -1).first->second;
    // The starting value of -1 suits a group saved before any path got a number: the maximum stays
    // -1, and NextNumber then returns 0. A higher number handed out earlier is never lowered.
    lLast = std::max(lLast, static_cast<int>(mapNumbers.size()) - 1);
  }
  pIndex->SetAttributeInt("NumOfFiles", static_cast<int>(mapNumbers.size()));
}

void cEdFileIndex::Load(cXmlElement* apElement, const tString& asGroup) {
  Log("Loading FileIndex: %s ...", msName.c_str());
  cXmlElement* pIndex = apElement ? apElement->GetFirstElement(GetElementName()) : nullptr;
  if (pIndex == nullptr) {
    Log("not found\n");
    return;
  }
  Log("found\n");

  sGroup& group = mmapGroups[asGroup];
  // Room for every listed file at once: a large index is not rehashed as it is read.
  const size_t lListed = pIndex->GetChildren().size();
  group.m_mapByPath.resize(group.m_mapByPath.size() + lListed);
  group.m_mapByNumber.Reserve(lListed);
  for (iXmlNode* pNode : pIndex->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    std::unique_ptr<cEdIndexedFile> pFile;
    if (pElem != nullptr) {
      // A missing Id reads as -1. ListMissing refuses that value, so such an entry is not kept
      // when its file is absent too.
      int lNumber = pElem->GetAttributeInt("Id", -1);
      tString sPath = pElem->GetAttributeString("Path", "");
      cDate foundDate;
      const tWString sFound = FindOnDisk(sPath, &foundDate);
      // A file found below the map's folder, or in a folder only a browser had made a resource
      // folder in the run that saved the map, is made known to them with its folder, so the
      // engine loads it by the name the objects use and finds the files it names beside it.
      if (!sFound.empty()) MakeFindable(sPath, sFound);
      tString sStored = ToStoredPath(sPath);
      if (sStored.empty()) sStored = sPath;
      if (!sFound.empty()) {
        pFile = std::make_unique<cEdIndexedFile>(this, asGroup, sStored);
        pFile->SetNumber(lNumber);
        pFile->SetDate(foundDate);
        // Tracks the highest Id seen so far, whatever the order in the XML, so that NextNumber
        // returns one that no listed file has.
        auto itLast = mmapLastNumbers.find(asGroup);
        if (itLast == mmapLastNumbers.end()) {
          mmapLastNumbers[asGroup] = lNumber;
        } else if (lNumber > itLast->second) {
          itLast->second = lNumber;
        }
      } else {
        Error("Indexed file '%s' not found\n", sPath.c_str());
        // Recorded under the Id and path exactly as read, while ListMissing keeps the stored path
        // and may choose another number. No file object is made, so the entry ends at the null
        // check below.
        mmapMissing[lNumber] = sPath;
        ListMissing(group, asGroup, lNumber, sStored);
      }
    }
    if (pFile == nullptr) {
      Error("Could not create indexed file, map might not be correct\n");
      continue;
    }

    int lRead = pFile->GetNumber();
    // A path listed twice keeps its first file, and the second Id is led to it. With Ids 2 and 6
    // for one path, 6 is translated to 2 and the second object is dropped.
    if (cEdIndexedFile* pSame = FindByPath(asGroup, pFile->GetPath())) {
      if (pSame->GetNumber() != lRead) mmapRenumbering[asGroup][lRead] = pSame->GetNumber();
      continue;
    }
    if (FindByNumber(asGroup, lRead) != nullptr) {
      // The next free number, not the file count + 1, which another file may already carry.
      int lNew = NextNumber(asGroup);
      // The highest number already includes this Id, so the new one lies above it: if 4 is taken
      // and the highest is 9, the file becomes 10. It is set before Append, which then files the
      // final number.
      pFile->SetNumber(lNew);
      mmapRenumbering[asGroup][lRead] = lNew;
    }
    Append(group, std::move(pFile));
  }
}

// Keeps the number read if it is free, takes a new one if a present or missing file has it, and
// reuses the listed number if the path is already known. In the last two cases the number read is
// translated whenever it differs, so elements naming it still lead to this path.
void cEdFileIndex::ListMissing(sGroup& aGroup, const tString& asGroup, int alRead, const tString& asPath) {
  if (asPath.empty() || alRead == -1) return;
  int lListed = GetListedNumber(asPath, asGroup);
  if (lListed == -1) {
    const bool bTaken = FindByNumber(asGroup, alRead) != nullptr ||
                        std::any_of(aGroup.m_mapMissingByPath.begin(), aGroup.m_mapMissingByPath.end(),
                                    [&](const auto& aEntry) { return aEntry.second == alRead; });
    lListed = bTaken ? NextNumber(asGroup) : alRead;
    // NextNumber has already moved the highest number on; only a number kept as read still has to
    // be counted in.
    if (!bTaken) {
      auto itLast = mmapLastNumbers.find(asGroup);
      if (itLast == mmapLastNumbers.end() || alRead > itLast->second) mmapLastNumbers[asGroup] = alRead;
    }
    aGroup.m_mapMissingByPath[asPath] = lListed;
  }
  if (lListed != alRead) mmapRenumbering[asGroup][alRead] = lListed;
}

// Destroys every file, including the unused ones set aside, so no pointer handed out earlier may
// be used after this.
void cEdFileIndex::Clear() {
  mmapGroups.clear();
  mmapLastNumbers.clear();
  mmapRenumbering.clear();
  mmapMissing.clear();
  mlstUnused.clear();
  // The unnamed group exists from the start, so GetFiles gives an empty list for it instead of
  // null.
  mmapGroups[""];
}

}  // namespace vyke
