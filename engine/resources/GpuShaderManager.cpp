/*
 * Hands out compiled shaders and reuses them across requests that lead to the same text.
 * CreateShader looks for an entry by request key and source date, then parses and looks again by
 * the translated text, and makes a new entry only when both fail. Entries live in one vector that
 * only grows; the key map and the hash map hold positions in it, so entries are invalidated in
 * place and not erased. Source files are read once and kept, whether a shader, an include or the
 * streaming queue asks first.
 */
#include "engine/resources/GpuShaderManager.h"

#include "engine/graphics/GpuShader.h"
#include "engine/graphics/GpuShaderParser.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/GpuShaderCache.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kLogMask = eLogLabel_Graphics | eLogLabel_Resources;
// One past the types 0 to 4 the cache reader accepts, so an entry carrying it matches no request.
constexpr int kInvalidType = 5;
constexpr int kSourceFilesPerUpdate = 2;

// Week day and day of year are not part of a cached date.
bool SameDate(const cDate& a, const cDate& b) {
  return a.seconds == b.seconds && a.minutes == b.minutes && a.hours == b.hours && a.month_day == b.month_day &&
         a.month == b.month && a.year == b.year;
}

// The separators of a key's variable part, escaped wherever they appear in a name or value.
void AppendEscaped(tString& asKey, const tString& asText) {
  for (char c : asText) {
    if (c == '\\' || c == '|' || c == '=') asKey += '\\';
    asKey += c;
  }
}

// The file name without extension, then "|name=value" per variable in name order. Names and values
// are escaped, so two different variable sets never give one key (a plain concatenation made {AB=1}
// and {A="", B=1} the same request). Without variables the key is the bare name (for any name without
// those characters), as the cache files of earlier runs hold it; keys of the older variable form
// simply find nothing there and compile.
tString RequestKey(const tString& asName, const cPrepParserVarContainer* apVars) {
  // shader.glsl with A set to 1|2 gives shader|A=1\|2: the bar inside the value is escaped, so it
  // cannot pass for the start of another variable. A null and an empty variable set give the same
  // key.
  tString sKey;
  AppendEscaped(sKey, cString::SetFileExt(asName, ""));
  if (apVars == nullptr) return sKey;
  for (const auto& [sVarName, sValue] : apVars->GetVars()) {
    sKey += '|';
    AppendEscaped(sKey, sVarName);
    sKey += '=';
    AppendEscaped(sKey, sValue);
  }
  return sKey;
}

}  // namespace

cGpuShaderManager::cGpuShaderManager(cFileSearcher* apFileSearcher, iLowLevelGraphics* apLowLevelGraphics,
                                     iLowLevelResources* apLowLevelResources, iLowLevelSystem* apLowLevelSystem)
    : iResourceManager(apFileSearcher, apLowLevelResources, apLowLevelSystem, false),
      mpLowLevelGraphics(apLowLevelGraphics) {
  if (mpLowLevelGraphics) mpShaderParser.reset(mpLowLevelGraphics->CreateGpuShaderParser());
  if (mpShaderParser) {
    mpShaderParser->SetIncludeFileSearcher(apFileSearcher);
    // Includes go through the same store of source files as the shaders. The callback holds this,
    // so the parser must not outlive the manager.
    mpShaderParser->SetIncludeFileLoader(
        [this](const tWString& asPath, tString& asText) { return LoadIncludeSource(asPath, asText); });
  }
}

cGpuShaderManager::~cGpuShaderManager() {
  // Destroy deletes only while this flag is up, so it is raised before the resources are torn
  // down.
  mbDestroying = true;
  mpShaderParser.reset();
  mmapSourceFiles.clear();
  DestroyAll();
  Log(" Done with Gpu programs\n");
}

void cGpuShaderManager::SetupEnvironmentVars() {
  if (mpShaderParser) mpShaderParser->SetupEnvironmentVars();
}

// Takes an entry out of use without moving the others: with this type neither the key lookup nor
// the text lookup accepts it.
void cGpuShaderManager::Invalidate(cGpuShaderCacheEntry& aEntry) {
  aEntry.mDate = cDate();
  aEntry.mType = kInvalidType;
}

// Compiles, binds and registers one shader; null when it cannot be created or compiled. The parser
// supplies the sampler units and bindings, so callers ask for them only after a parse; text from
// the cache files passes false. The user count is left to CreateShader.
iGpuShader* cGpuShaderManager::CompileShader(const tString& asName, eGpuShaderType aType, const tString& asText,
                                             const tWString& asSourcePath, bool abAddParserBindings) {
  if (mpLowLevelGraphics == nullptr) return nullptr;
  iGpuShader* pShader = mpLowLevelGraphics->CreateGpuShader(asName, aType);
  if (pShader == nullptr) return nullptr;
  if (!pShader->CreateFromString(asText.c_str(), "main", true)) {
    delete pShader;
    return nullptr;
  }
  if (abAddParserBindings && mpShaderParser) {
    if (pShader->UsesSamplerList()) mpShaderParser->AddSamplerUnits(pShader);
    if (pShader->UsesSymbolLists()) mpShaderParser->AddShaderBindings(pShader);
  }
  // The counter keeps shaders of one file apart in the resource set.
  pShader->SetFullPath(cString::To16Char(std::to_string(mlShaderCounter++)));
  pShader->SetSourceFiles(asSourcePath);
  AddResource(pShader);
  return pShader;
}

iGpuShader* cGpuShaderManager::CreateShader(const tString& asName, eGpuShaderType aType,
                                            cPrepParserVarContainer* apVars) {
  BeginLoad();
  const tWString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(asName) : tWString();
  if (sPath.empty()) {
    Error(kLogMask, "Couldn't find file '%s' in resources\n", asName.c_str());
    EndLoad();
    return nullptr;
  }
  const cGpuShaderSourceFile* pSource = GetSourceFile(sPath);
  if (pSource->msData.empty()) {
    Error(kLogMask, "Couldn't load shader '%s'\n", asName.c_str());
    EndLoad();
    return nullptr;
  }

  const tString sKey = RequestKey(asName, apVars);
  iGpuShader* pShader = nullptr;
  // A hit saves the parse; an entry from the cache files may still have to be compiled.
  if (cGpuShaderCacheEntry* pEntry = FindCacheEntry(sKey, aType, pSource->mDate)) pShader = pEntry->mpShader;

  if (pShader == nullptr) {
    tString sTranslated;
    if (mpShaderParser) {
      // Whatever the parser produced is compiled: the compiler reports what it cannot take.
      mpShaderParser->Parse(aType, &pSource->msData, &sTranslated, apVars, sPath);
    } else {
      sTranslated = pSource->msData;
    }

    // Different requests can translate to the same text. If a file ignores the variable A,
    // requests with A=1 and A=2 have two keys but one text: the second finds the first one's entry
    // and shares its shader.
    if (cGpuShaderCacheEntry* pEntry = FindCacheEntryBySource(sKey, aType, sTranslated)) {
      if (pEntry->mpShader == nullptr)
        pEntry->mpShader = CompileShader(asName, aType, sTranslated, sPath, true);
      pShader = pEntry->mpShader;
      pEntry->mDate = pSource->mDate;
    } else {
      pShader = CompileShader(asName, aType, sTranslated, sPath, true);
      if (pShader == nullptr) {
        Error(kLogMask, "Couldn't create program '%s'\n", asName.c_str());
        EndLoad();
        return nullptr;
      }
      AddCacheEntry(pShader, sKey, aType, sTranslated, pSource->mDate);
    }
  }

  if (pShader == nullptr) {
    Error(kLogMask, "Couldn't load shader '%s'\n", asName.c_str());
  } else {
    // Raised for a reused shader too, so each successful CreateShader needs its own Destroy.
    pShader->IncUserCount();
  }
  EndLoad();
  return pShader;
}

// Looks up by key and type, compiling an entry from the cache files on its first use. The result
// points into mvCacheEntries, so it must not be kept across AddCacheEntry.
cGpuShaderCacheEntry* cGpuShaderManager::FindCacheEntry(const tString& asKey, eGpuShaderType aType,
                                                        const cDate& aDate) {
  auto it = mmapEntryIndexByKey.find({asKey, static_cast<int>(aType)});
  if (it == mmapEntryIndexByKey.end()) return nullptr;
  cGpuShaderCacheEntry& entry = mvCacheEntries[it->second];
  // Only an entry made from exactly this version of the source is trusted.
  if (entry.mType != static_cast<int>(aType) || !SameDate(entry.mDate, aDate)) {
    // Out of date: the key is forgotten. An entry with a shader stays, since its text can still
    // serve a request; one not compiled yet is taken out of use.
    mmapEntryIndexByKey.erase(it);
    if (entry.mpShader == nullptr) Invalidate(entry);
    return nullptr;
  }
  if (entry.mpShader == nullptr) {
    // Read from the cache files and not compiled yet.
    entry.mpShader = CompileShader(asKey, aType, entry.msTranslatedSource, tWString(), false);
    if (entry.mpShader == nullptr) {
      Warning("Cached shader '%s' does not compile; building it from its source\n", asKey.c_str());
      // Invalidated so that the text lookup cannot return this entry when the parser yields the
      // same text again.
      Invalidate(entry);
      mmapEntryIndexByKey.erase(it);
      return nullptr;
    }
  }
  return &entry;
}

cGpuShaderCacheEntry* cGpuShaderManager::FindCacheEntryBySource(const tString& asKey, eGpuShaderType aType,
                                                                const tString& asText) {
  // The hash only narrows the search; collisions are told apart by comparing the whole text. The
  // type counts too, as equal text of another type needs its own shader.
  auto range = mmapEntriesBySourceHash.equal_range(cString::GetHash64(asText));
  for (auto it = range.first; it != range.second; ++it) {
    cGpuShaderCacheEntry& entry = mvCacheEntries[it->second];
    if (entry.mType != static_cast<int>(aType) || entry.msTranslatedSource != asText) continue;
    mmapEntryIndexByKey[{asKey, static_cast<int>(aType)}] = it->second;
    return &entry;
  }
  return nullptr;
}

void cGpuShaderManager::AddCacheEntry(iGpuShader* apShader, const tString& asKey, eGpuShaderType aType,
                                      const tString& asText, const cDate& aDate) {
  const size_t lIndex = mvCacheEntries.size();
  mmapEntriesBySourceHash.emplace(cString::GetHash64(asText), lIndex);
  mvCacheEntries.push_back({asKey, apShader, static_cast<int>(aType), asText, aDate});
  mmapEntryIndexByKey[{asKey, static_cast<int>(aType)}] = lIndex;
}

// Outside shutdown this only lowers the user count: a shader with no users stays compiled for the
// next request. While the manager is being destroyed, one whose count is 0 is deleted, after the
// entries pointing at it are cleared.
void cGpuShaderManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  if (apResource->GetUserCount() > 0) apResource->DecUserCount();
  if (apResource->GetUserCount() > 0 || !mbDestroying) return;

  for (cGpuShaderCacheEntry& entry : mvCacheEntries) {
    if (entry.mpShader != apResource) continue;
    entry.mpShader = nullptr;
    Invalidate(entry);
  }
  RemoveResource(apResource);
  delete apResource;
}

// Never null: a file that cannot be read is stored with empty data and is not tried again. Text
// and date are those of the first read, so later changes on disk go unseen. Each file has its own
// heap object, so the pointer stays good while others are added.
const cGpuShaderSourceFile* cGpuShaderManager::GetSourceFile(const tWString& asPath) {
  const uint32_t lHash = cString::GetHashW(asPath);
  auto range = mmapSourceFiles.equal_range(lHash);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->msPath == asPath) return it->second.get();
  }

  auto pFile = std::make_unique<cGpuShaderSourceFile>();
  pFile->msPath = asPath;
  pFile->mlHash = lHash;
  const uint32_t lSize = cSystem::GetFileSize(asPath);
  if (lSize > 0) {
    pFile->msData.assign(lSize, '\0');
    if (!cSystem::ReadFileData(asPath, reinterpret_cast<unsigned char*>(pFile->msData.data()), lSize))
      pFile->msData.clear();
  }
  pFile->mDate = cSystem::FileModifiedDate(asPath);
  return mmapSourceFiles.emplace(lHash, std::move(pFile))->second.get();
}

bool cGpuShaderManager::LoadIncludeSource(const tWString& asPath, tString& asText) {
  if (asPath.empty()) return false;
  const cGpuShaderSourceFile* pFile = GetSourceFile(asPath);
  if (pFile->msData.empty()) return false;
  asText = pFile->msData;
  return true;
}

void cGpuShaderManager::LoadShaderCache(const tWString& asFolder) {
  msCacheFolder = asFolder;
  cGpuShaderCacheData data;
  if (!cGpuShaderCacheFile::Load(asFolder, data)) return;

  // Record positions are shifted by the entries already there: with 3 entries present, record 0
  // becomes entry 3.
  std::vector<size_t> vIndexOfRecord;
  for (cGpuShaderCacheRecord& record : data.mvRecords) {
    vIndexOfRecord.push_back(mvCacheEntries.size());
    if (!record.msText.empty()) mmapEntriesBySourceHash.emplace(cString::GetHash64(record.msText), mvCacheEntries.size());
    // A braced list is evaluated left to right, so msText is tested for emptiness before it is
    // moved from. The null shader marks the entry for compiling on first use.
    mvCacheEntries.push_back({record.msKey, nullptr, record.msText.empty() ? kInvalidType : record.mlType,
                              std::move(record.msText), record.mDate});
  }
  // Keys come only from links here; a record without one can be reached by its text alone.
  for (const cGpuShaderCacheLink& link : data.mvLinks) {
    const size_t lIndex = vIndexOfRecord[link.mlRecord];
    if (mvCacheEntries[lIndex].mType == kInvalidType) continue;
    mmapEntryIndexByKey[{link.msKey, mvCacheEntries[lIndex].mType}] = lIndex;
  }
}

void cGpuShaderManager::UpdateStreaming(float afTimeStep) {
  (void)afTimeStep;
  // A file already read still uses up one of the two turns.
  for (int i = 0; i < kSourceFilesPerUpdate && !mlstPendingSourceFiles.empty(); ++i) {
    const tWString sPath = mlstPendingSourceFiles.front();
    mlstPendingSourceFiles.pop_front();
    GetSourceFile(sPath);
  }
}

void cGpuShaderManager::QueueSourceFolder(const tWString& asFolder) {
  const tWString sFolder = cString::ReplaceCharToW(asFolder, u"\\", u"/");

  tWStringList lstFolders;
  cSystem::FindFoldersInDir(lstFolders, sFolder, false, false);
  for (const tWString& sSubFolder : lstFolders) QueueSourceFolder(sFolder + u"/" + sSubFolder);

  tWStringList lstFiles;
  cSystem::FindFilesInDir(lstFiles, sFolder, u"*", false);
  for (const tWString& sFile : lstFiles) {
    const tWString sExt = cString::ToLowerCaseW(cString::GetFileExtW(sFile));
    if (sExt != u"glsl" && sExt != u"vksl") continue;
    const tWString sPath = cSystem::GetFullFilePath(sFolder + u"/" + sFile);
    // GetSourceFile compares paths character by character, so the spelling queued here decides
    // whether a later request finds the file already read.
    mlstPendingSourceFiles.push_back(cString::ReplaceCharToW(sPath, u"\\", u"/"));
  }
}

}  // namespace vyke
