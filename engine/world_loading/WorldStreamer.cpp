/*
 * Streams a split map into a new world while the game runs, using a low-priority reading thread
 * and short steps on the main thread. The thread parses the tracks and both caches and lists the
 * resources the map needs, moving mlStage from 0 to 4; its release store of 5 hands all of that to
 * the main thread. From there UpdateStreaming makes the world, its static part, its resources and
 * its objects, stage by stage up to 27, with mlStepIndex as the position inside a stage. A stream
 * begins with StartStreaming, is advanced by UpdateStreaming and is ended by FinishStreaming or
 * StopStreaming, both of which join the threads and give back what the stream holds. Parsed
 * elements are kept as raw pointers into mvDocuments, so a document has to outlive the last stage
 * that reads it.
 */
#include "engine/world_loading/WorldStreamer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/AnimationManager.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/EntFile.h"
#include "engine/resources/EntFileManager.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/ParticleManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Animation.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleEmitterData.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlGeometry.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Date.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"

namespace vyke {

namespace {

constexpr int kStreamErrorLabel = eLogLabel_Scene | eLogLabel_Resources;  // 160
// One mebibyte per piece, for the XML files and the map cache alike.
constexpr int kReadChunkSize = 1048576;
constexpr uint32_t kMapCacheMagic = 0xF441451F;
// The map cache's version of the map loader's cache writer (the shape-body records carry their
// turn flag from 21).
constexpr int32_t kMapCacheVersion = 21;

// The order is a contract: a track's place here is its index in mvDocuments and
// mvDocumentLastStage, and the constants below pick four of them by number.
const char* const kDynamicTracks[] = {"_Terrain",  "_Entity",   "_Area",          "_DetailMeshes",
                                      "_Billboard", "_ExposureArea", "_FogArea",   "_Light",
                                      "_LightMask", "_ParticleSystem", "_Sound",   "_LensFlare"};
// These are checked for presence and date. Their contents normally come from the map cache; the
// stream itself parses just the first one, for the names of its source files.
const char* const kStaticTracks[] = {"_StaticObject", "_Decal", "_StaticComboArea", "_Primitive",
                                     "_StaticObjectBatches"};
// Has to equal the number of names in kDynamicTracks, since loops and the main document's index
// rest on it.
constexpr int kNumDynamicTracks = 12;
constexpr int kTerrainTrack = 0;
constexpr int kEntityTrack = 1;
constexpr int kAreaTrack = 2;
constexpr int kDetailMeshesTrack = 3;
// The main file is parsed first but stored behind the twelve tracks, so that track i stays
// document i.
constexpr int kMainDocument = kNumDynamicTracks;
// Past every stage: a document kept until the stream ends.
constexpr int kNoStage = 1000;

// The first field that differs decides: 10:59:59 is not later than 11:00:00, because the hours
// settle it before the minutes are looked at. The test is strict and has a resolution of one
// second, so two equal dates are not later than each other in either direction.
bool IsLaterDate(const cDate& aA, const cDate& aB) {
  if (aA.year != aB.year) return aA.year > aB.year;
  if (aA.month != aB.month) return aA.month > aB.month;
  if (aA.month_day != aB.month_day) return aA.month_day > aB.month_day;
  if (aA.hours != aB.hours) return aA.hours > aB.hours;
  if (aA.minutes != aB.minutes) return aA.minutes > aB.minutes;
  return aA.seconds > aB.seconds;
}

// The suffix goes behind the whole file name, extension included: "a.vkm" and "_Terrain" give
// "a.vkm_Terrain". The two caches differ in this; they replace the extension.
tWString TrackPath(const tWString& asMapPath, const char* asSuffix) {
  return asMapPath + cString::To16Char(asSuffix);
}

// k of n; nothing to do is done.
float Part(uint64_t alIndex, size_t alCount) {
  // 3 of 12 gives 0.25. The result is not limited here; GetStreamProgress clamps it.
  return alCount == 0 ? 1.0f : static_cast<float>(alIndex) / static_cast<float>(alCount);
}
template <class tList>
float Part(uint64_t alIndex, const tList& aList) {
  return Part(alIndex, aList.size());
}

}  // namespace

// Null pointers are accepted here and refused by StartStreaming. Neither object is deleted by this
// class.
cWorldStreamerSplit::cWorldStreamerSplit(cResources* apResources, cWorldLoaderVykeMapSplit* apLoader)
    : mpResources(apResources), mpLoader(apLoader) {}

// Both threads use members of this object, and destroying a std::thread that is still joinable
// ends the program, so a running stream has to be stopped before the members go.
cWorldStreamerSplit::~cWorldStreamerSplit() { StopStreaming(); }

// ---- Start ----

bool cWorldStreamerSplit::StartStreaming(const tWString& asMapPath, int alFlags, iWorldStreamerListener* apListener) {
  // Everything is checked before a member of the stream is set up, so a refused start leaves no
  // thread and no data to clean up.
  const tString sMap = cString::To8Char(asMapPath);
  // A second start is turned away without touching mlState, which still describes the stream that
  // is running.
  if (mbStreaming.load()) {
    Error(kStreamErrorLabel, "Failed to start streaming of map %s, already streaming another map\n", sMap.c_str());
    return false;
  }
  if (mpResources == nullptr || mpLoader == nullptr) {
    Error(kStreamErrorLabel, "Failed to start streaming of map %s, no engine to stream into\n", sMap.c_str());
    return false;
  }
  // The main file, twelve dynamic and five static tracks: eighteen files, all of which have to
  // exist. Checking them here reports a missing one at once instead of from the thread.
  std::vector<tWString> vFiles{asMapPath};
  for (const char* sTrack : kDynamicTracks) vFiles.push_back(TrackPath(asMapPath, sTrack));
  for (const char* sTrack : kStaticTracks) vFiles.push_back(TrackPath(asMapPath, sTrack));
  for (const tWString& sFile : vFiles) {
    if (!cSystem::FileExists(sFile)) {
      mlState = kState_Failed;
      Error(kStreamErrorLabel, "Failed to start streaming of map %s, file(s) not found\n", sMap.c_str());
      return false;
    }
  }

  // The main file and the static tracks are what the map cache was built from. The dynamic tracks
  // are parsed on each stream, so their dates do not matter.
  cDate newest = cSystem::FileModifiedDate(asMapPath);
  for (const char* sTrack : kStaticTracks) {
    const cDate date = cSystem::FileModifiedDate(TrackPath(asMapPath, sTrack));
    if (IsLaterDate(date, newest)) newest = date;
  }
  const tWString sMapCache = cString::SetFileExtW(asMapPath, u"map_cache");
  // This one just has to exist; the date test below looks at the map cache.
  const tWString sPreloadCache = cString::SetFileExtW(asMapPath, u"preload_cache");
  // A cache written in the same second as a track may predate the track's last change.
  if (!cSystem::FileExists(sMapCache) || !cSystem::FileExists(sPreloadCache) ||
      !IsLaterDate(cSystem::FileModifiedDate(sMapCache), newest)) {
    mlState = kState_Failed;
    Error(kStreamErrorLabel, "Failed to start streaming of map %s, map_cache or preload_cache is out of date\n",
          sMap.c_str());
    return false;
  }

  // The members the thread reads are set before it is created. From then on it runs beside this
  // one, and a later assignment would race with it.
  mlState = kState_ReadingFiles;
  mlStage = 0;
  msMapPath = asMapPath;
  mlFlags = alFlags;
  mpListener = apListener;
  {
    std::lock_guard<std::mutex> lock(mErrorMutex);
    msErrorMessage.clear();
  }
  // RunThreadedFunc and its loops test mbKeepRunning first. Were it set after the thread began,
  // the thread could leave without doing anything.
  mbStreaming = true;
  mbKeepRunning = true;
  mlStepIndex = 0;
  cMeshManager* pMeshes = mpResources->GetMeshManager();
  cAnimationManager* pAnimations = mpResources->GetAnimationManager();
  cTextureManager* pTextures = mpResources->GetTextureManager();
  // The managers count requests over their whole life, so the stream remembers where it began.
  // With 40 requests queued now and 43 later, three came in since the start.
  mvStartCounters[eCounter_Meshes] = pMeshes ? pMeshes->GetStreamRequestsQueued() : 0;
  mvStartCounters[eCounter_Animations] = pAnimations ? pAnimations->GetStreamRequestsQueued() : 0;
  mvStartCounters[eCounter_Textures] = pTextures ? pTextures->GetStreamRequestsQueued() : 0;
  // Recorded equal to start means that nothing has been asked for yet, and the waits in
  // UpdateStreaming then ask for no more than was queued before the stream.
  for (int i = 0; i < eCounter_LastEnum; ++i) mvRecordedCounters[i] = mvStartCounters[i];
  // Each track's elements are done with after its stage; the main file is read to the end.
  for (int i = 0; i < kNumDynamicTracks; ++i) mvDocumentLastStage[i] = 25;
  // The stages meant here are 23 for undergrowth, 24 for detail meshes, 25 for other objects, 26
  // for entities and areas. The values are lower bounds: AddElement raises one when a document
  // turns out to hold an element that a later stage reads.
  mvDocumentLastStage[kTerrainTrack] = 23;
  mvDocumentLastStage[kEntityTrack] = 26;
  mvDocumentLastStage[kAreaTrack] = 26;
  mvDocumentLastStage[kDetailMeshesTrack] = 24;
  mvDocumentLastStage[kMainDocument] = kNoStage;
  // Set before the thread exists, because the thread clears it at its end; setting it afterwards
  // could overwrite that and leave a finished thread marked as alive.
  mbThreadAlive = true;

  mpThread.reset(cSystem::CreateThread(this, true, "WorldStream_" + cString::To8Char(cString::GetFileNameW(asMapPath))));
  if (mpThread == nullptr) {
    // With no thread there is nothing to join or release, so the flags are taken back by hand
    // rather than through EndStream.
    mbStreaming = false;
    mbKeepRunning = false;
    mbThreadAlive = false;
    mlState = kState_Failed;
    Error(kStreamErrorLabel, "Failed to start streaming of map %s, no thread\n", sMap.c_str());
    return false;
  }
  // Reading and parsing give way to the game's own threads.
  mpThread->SetPriority(eThreadPrio_Low);
  return true;
}

// The pointer is kept, not owned, and null is ignored. The list has no lock and the streaming
// thread walks it, so jobs have to be added before StartStreaming. The end of a stream leaves the
// list in place: the same jobs run again with the next stream and must still exist then.
void cWorldStreamerSplit::AddStreamJob(iWorldStreamerJob* apJob) {
  if (apJob) mvJobs.push_back(apJob);
}

// ---- Streaming thread ----

void cWorldStreamerSplit::Fail(const tString& asMessage) {
  {
    // The message is written before the state changes, so whoever sees kState_Failed finds the
    // text that belongs to it.
    std::lock_guard<std::mutex> lock(mErrorMutex);
    msErrorMessage = asMessage;
  }
  // Stops the loops of the thread and of the decoder. mbStreaming stays set, so the data is still
  // released by FinishStreaming or StopStreaming.
  mbKeepRunning = false;
  mlState = kState_Failed;
}

// The order of the calls is part of the result. Entity files name particle systems and materials,
// particle systems name materials, and materials name textures, so each list is complete before
// its own scan begins. Each step also ends early once mbKeepRunning is cleared, so a stop or a
// failure runs quickly through to the end.
int cWorldStreamerSplit::RunThreadedFunc(iThread*) {
  // Only files are read and parsed here: the world, its physics world and everything made in them
  // are created on the main thread, so nothing the main loop uses is touched from this thread.
  if (mbKeepRunning && LoadStreamFiles()) {
    if (mbKeepRunning) ReadSections();
    if (mbKeepRunning) ReadMapCache();
    // Comes after the tracks and the map cache on purpose: a path keeps the flags of its first
    // listing. A terrain material listed with value 2 by ReadTerrain keeps it even when the
    // preload cache names it again with 0.
    if (mbKeepRunning) ListPreloadCache();
    if (mbKeepRunning) ScanEntityFiles();
    if (mbKeepRunning) ScanParticleSystems();
    if (mbKeepRunning) ScanMaterials();
    if (mbKeepRunning) {
      // The jobs count on after the materials in this stage's progress.
      const size_t lMaterials = mvPreloadLists[eStreamPreloadList_Materials].size();
      for (size_t i = 0; i < mvJobs.size() && mbKeepRunning; ++i) {
        mlStepIndex = lMaterials + i;
        mvJobs[i]->RunOnStreamThread();
      }
    }
    if (mbKeepRunning) {
      // The index and state are reset before the stage is published, so the main thread begins
      // stage 5 at step 0.
      mlStepIndex = 0;
      mlState = kState_ThreadDone;
      // The hand-over: everything above is written before the stage says so.
      mlStage.store(5, std::memory_order_release);
    }
  }
  mbThreadAlive = false;
  return 0;
}

bool cWorldStreamerSplit::LoadStreamFiles() {
  const tString sMap = cString::To8Char(msMapPath);
  // Returns null when no document can be made or the file does not parse, and counts the file's
  // bytes as done only after it parsed.
  auto parse = [&](const tWString& asPath) -> std::unique_ptr<iXmlDocument> {
    std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
    if (pDoc == nullptr) return nullptr;
    // Read in pieces with a pause between them, as the map cache is, to leave the disk to the game.
    pDoc->SetReadPieceSize(kReadChunkSize);
    if (!pDoc->CreateFromFile(asPath)) return nullptr;
    mlBytesDone += cSystem::GetFileSize(asPath);
    return pDoc;
  };
  // The sizes of all tracks are added before the first is read, so that the expected total does
  // not grow with each file of this stage.
  for (int i = 0; i < kNumDynamicTracks; ++i)
    mlBytesExpected += cSystem::GetFileSize(TrackPath(msMapPath, kDynamicTracks[i]));
  mlBytesExpected += cSystem::GetFileSize(msMapPath);

  std::unique_ptr<iXmlDocument> pMain = parse(msMapPath);
  if (pMain == nullptr) {
    Fail("Failed to map file when streaming " + sMap);
    return false;
  }
  mvDocuments.clear();
  for (int i = 0; i < kNumDynamicTracks && mbKeepRunning; ++i) {
    // Counts 0 to 11 over the tracks; StageFraction turns it into twelfths.
    mlStepIndex = i;
    std::unique_ptr<iXmlDocument> pTrack = parse(TrackPath(msMapPath, kDynamicTracks[i]));
    // One unreadable track fails the whole stream. The documents read so far are dropped at once,
    // as no later stage will use them.
    if (pTrack == nullptr) {
      mvDocuments.clear();
      Fail("Failed to load track " + tString(kDynamicTracks[i]) + " when streaming " + sMap);
      return false;
    }
    mvDocuments.push_back(std::move(pTrack));
  }
  // Reached when the stream was stopped from outside: that is no failure, so no message is set.
  if (!mbKeepRunning) {
    mvDocuments.clear();
    return false;
  }
  mvDocuments.push_back(std::move(pMain));

  // The whole cache stays in memory from here. Its records are read much later, by the decoder in
  // stage 6 and the main thread in stages 19 and 20, and the buffer's position carries over from
  // one to the next.
  mpMapCache = std::make_unique<cBinaryBuffer>();
  if (!mpMapCache->LoadFromFile(cString::SetFileExtW(msMapPath, u"map_cache"), kReadChunkSize)) {
    mpMapCache.reset();
    mvDocuments.clear();
    Fail("Failed to load map cache when streaming " + sMap);
    return false;
  }
  // The parsed document goes when this function returns; what is used later is the name lists in
  // mPreloadLists.
  std::unique_ptr<iXmlDocument> pPreload = parse(cString::SetFileExtW(msMapPath, u"preload_cache"));
  if (pPreload == nullptr || !iVykeMapLoader::ReadPreloadCache(pPreload.get(), mPreloadLists)) {
    mpMapCache.reset();
    mvDocuments.clear();
    Fail("Failed to load preload_cache when streaming " + sMap);
    return false;
  }
  // A copy for StageFraction, which runs on the main thread while the lists still belong to this
  // one.
  mlAINodeCount = mPreloadLists.mvAINodes.size();
  mlState = kState_ReadingData;
  mlStage = 1;
  return true;
}

// A wrong magic number or version fails the stream. Unusable counts, unreadable strings or changed
// source files do not: they leave mbCacheRecords false, and stage 6 then builds the static part
// from the tracks.
bool cWorldStreamerSplit::ReadMapCache() {
  mpMapCache->SetPos(0);
  const uint32_t lMagic = static_cast<uint32_t>(mpMapCache->GetInt32());
  const int32_t lVersion = mpMapCache->GetInt32();
  if (lMagic != kMapCacheMagic) {
    Fail("File to load map cache. It does not have right MAP_CACHE magic number (" +
         std::to_string(static_cast<int32_t>(lMagic)) + " instead of " + std::to_string(kMapCacheMagic) +
         ")! Invalid header!\n");
    return false;
  }
  if (lVersion != kMapCacheVersion) {
    Fail("File to load map cache. Incorrect MAP_CACHE version (" + std::to_string(lVersion) + " instead of " +
         std::to_string(kMapCacheVersion) + ")! Invalid header!\n");
    return false;
  }
  // Counted as expected in one go. The done side follows the read position, and what is left
  // unread is added when the buffer is dropped.
  mlBytesExpected += mpMapCache->GetSize();
  mbCacheRecords = ReadMapCacheLists();
  mbStaticPartBuilt = false;
  // Covers the header, the counts and the strings; each record read later adds its own bytes.
  mlBytesDone += mpMapCache->GetPos();
  return true;
}

// Reads the counts and the strings, the front part of the cache. By their use in this code, count
// 0 is bodies, 1 shape bodies, 2 mesh entities, 3 strings, 4 vertex buffers and 5 meshes. The
// records follow in the file as strings, bodies, shape bodies, vertex buffers, meshes and
// entities, which is why the creation stages read them in that order and cannot be swapped.
bool cWorldStreamerSplit::ReadMapCacheLists() {
  cBinaryBuffer* pCache = mpMapCache.get();
  // The comparison comes first because the sizes are unsigned: a position past the end would
  // otherwise wrap round to an enormous remainder.
  auto bytesLeft = [&] { return pCache->GetPos() >= pCache->GetSize() ? 0 : pCache->GetSize() - pCache->GetPos(); };
  if (bytesLeft() < sizeof(mvCacheCounts)) return false;
  // Every record takes a byte at least: counts the file cannot hold are refused before anything
  // is read by them.
  uint64_t lRecords = 0;
  for (int32_t& lCount : mvCacheCounts) {
    lCount = pCache->GetInt32();
    // A negative count, cast to unsigned, would become a huge one and upset the sum below.
    if (lCount < 0) return false;
    lRecords += static_cast<uint64_t>(lCount);
  }
  // Counts that add up to 5000 with 1200 bytes left, for example, cannot be true, and the cache is
  // turned down before any record is read.
  if (lRecords > bytesLeft()) return false;
  mlStepIndex = mlStepIndex + 1;
  std::vector<tString> vStrings;
  // The strings are taken as material names: each gets the extension "mat" and is listed ahead
  // with value 0.
  if (!iVykeMapLoader::ReadCacheStrings(pCache, mvCacheCounts[3], vStrings)) return false;
  for (size_t i = 0; i < vStrings.size() && mbKeepRunning; ++i)
    AddPreloadFile(cString::SetFileExt(vStrings[i], "mat"), eStreamPreloadList_Materials, 0, "", 0);
  pCache->ReleaseReadPages();
  mlStepIndex = mlStepIndex + 1;
  // The last condition for using the records: no mesh file named by the static objects may be
  // newer than the cache. False here means a fresh build, not a failed stream.
  return StaticSourcesOlderThanCache();
}

bool cWorldStreamerSplit::StaticSourcesOlderThanCache() {
  // The static objects' own files may have changed since the cache was written.
  std::unique_ptr<iXmlDocument> pTrack(mpResources->CreateXmlDocument(""));
  // A track that cannot be read cannot show that its sources are old, so the answer is false and
  // the static part is built again.
  if (pTrack == nullptr || !pTrack->CreateFromFile(TrackPath(msMapPath, "_StaticObject"))) return false;
  std::vector<tString> vFiles;
  // Each section has a table of its own, hence the fresh vector per call. Empty names stand for no
  // file and are left out of the date check.
  auto readTable = [&](cXmlElement* apSection) {
    std::vector<tString> vTable;
    iVykeMapLoader::ReadFileIndexTable(apSection, "StaticObjects", vTable, "Path");
    for (tString& sFile : vTable)
      if (!sFile.empty()) vFiles.push_back(std::move(sFile));
  };
  // A track without "Section" elements holds its table directly, so the document itself is read as
  // the one section.
  if (pTrack->GetFirstElement("Section") == nullptr) {
    readTable(pTrack.get());
  } else {
    for (cXmlNodeListIterator it = pTrack->GetChildIterator(); it.HasNext();)
      if (cXmlElement* pSection = it.Next()->ToElement()) readTable(pSection);
  }
  return mpLoader->SourcesNotNewerThan(cSystem::FileModifiedDate(cString::SetFileExtW(msMapPath, u"map_cache")),
                                       vFiles);
}

// Sorts the top-level elements of each document into the lists the creation stages work through.
// Nothing is created; the lists point into the documents, and resources that are named on the way
// are listed for loading ahead.
void cWorldStreamerSplit::ReadSections() {
  for (size_t i = 0; i < mvDocuments.size() && mbKeepRunning; ++i) {
    mlStepIndex = i;
    // Tells AddElement which document the elements found from here on belong to.
    mlReadingDocument = i;
    for (cXmlNodeListIterator it = mvDocuments[i]->GetChildIterator(); it.HasNext();) {
      cXmlElement* pChild = it.Next()->ToElement();
      if (pChild == nullptr) continue;
      const tString& sName = pChild->GetValue();
      if (sName == "Section") {
        ReadSection(pChild);
      } else if (sName == "IrradianceSets") {
        // No last stage is raised for these: stage 21 reads them, and the first documents are
        // freed at the end of stage 23.
        mvIrradianceSets.push_back(pChild);
      } else if (sName == "DetailMeshes" || (i == kDetailMeshesTrack && sName == "Objects")) {
        // The track holds its meshes in "Objects" as the loader reads it, or in "DetailMeshes".
        mpDetailMeshesElement = pChild;
        // The document's index is kept with the element, so that FreeDocumentsUsedUntil can clear
        // the pointer together with the document it points into.
        mlDetailMeshesDocument = i;
        mvDocumentLastStage[i] = std::max(mvDocumentLastStage[i], 24);
        ReadDetailMeshes(pChild);
      } else if (sName == "Terrain") {
        mpTerrainElement = pChild;
        mlTerrainDocument = i;
        mvDocumentLastStage[i] = std::max(mvDocumentLastStage[i], 23);
        ReadTerrain(pChild);
      } else if (sName == "GlobalSettings") {
        ReadGlobalSettings(pChild);
      }
    }
  }
}

// Children are handled in the order of the file. If the objects stood before their file table,
// their entity files would not be listed ahead, but creation would still find them, since it runs
// after all tables have been read.
void cWorldStreamerSplit::ReadSection(cXmlElement* apSection) {
  const tString sSection = apSection->GetAttributeString("Name", "");
  for (cXmlNodeListIterator it = apSection->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild == nullptr) continue;
    if (pChild->GetValue() == "FileIndex_Entities") {
      iVykeMapLoader::ReadFileIndexTable(apSection, "Entities", mmapEntityFiles[sSection], "Path");
    } else if (pChild->GetValue() == "Objects") {
      for (cXmlNodeListIterator itObject = pChild->GetChildIterator(); itObject.HasNext();) {
        cXmlElement* pObject = itObject.Next()->ToElement();
        if (pObject == nullptr) continue;
        const tString& sType = pObject->GetValue();
        if (sType == "Entity") {
          const std::vector<tString>& vFiles = mmapEntityFiles[sSection];
          // A missing attribute gives -1 and is skipped, as is an index past the table: with three
          // files, 0 to 2 are taken. The object itself is kept either way.
          const int lFile = pObject->GetAttributeInt("FileIndex", -1);
          if (lFile >= 0 && static_cast<size_t>(lFile) < vFiles.size())
            AddPreloadFile(vFiles[lFile], eStreamPreloadList_EntityFiles, 0, "", 0);
        }
        // Entities and areas go to a list of their own, because they are created in stage 26,
        // after every other object of stage 25.
        if (sType == "Entity" || sType == "Area")
          AddElement(mvEntitiesAndAreas, pObject, sSection, 26);
        else
          AddElement(mvOtherObjects, pObject, sSection, 25);
        // Runs for each object, whatever its type; types that name no resource of their own add
        // nothing.
        ScanEntityChild(pObject);
      }
    }
  }
}

// ---- Scan (streaming thread) ----

void cWorldStreamerSplit::AddPreloadEntry(const tString& asName, const tWString& asPath, eStreamPreloadList aList,
                                          int alShift, const tString& asExt, int alValue) {
  // Every listing ends up here. The full path is the key across all lists: a second listing is
  // dropped, even for another list or with other flags, so the first caller decides how a resource
  // is loaded. Empty names and files that do not exist are dropped silently.
  if (asName.empty() || asPath.empty() || !cSystem::FileExists(asPath) || msetListedPaths.count(asPath) != 0) return;
  uint64_t lSize = cSystem::GetFileSize(asPath);
  // asExt names a sibling file whose size is counted instead when it exists, such as the "msh"
  // next to a mesh. This affects the progress in bytes and nothing else; name and path stay those
  // of the source.
  if (!asExt.empty()) {
    const tWString sOther = cString::SetFileExtW(asPath, cString::To16Char(asExt));
    if (cSystem::FileExists(sOther)) lSize = cSystem::GetFileSize(sOther);
  }
  // Textures pass their down-scale level here, so that the estimate shrinks with them: 8 MB at
  // level 2 counts as 2 MB. The same shifted size is added to the done bytes later, which keeps
  // the two sums comparable.
  lSize >>= alShift;
  mlBytesExpected += lSize;
  msetListedPaths.insert(asPath);
  mvPreloadLists[aList].push_back({asName, asPath, lSize, nullptr, alValue});
  // The main thread asks for progress while this thread is still adding to the vectors. It reads
  // these atomic counts, since calling size() on a vector that grows at that moment would be a
  // data race.
  mvListedCounts[aList] = mvPreloadLists[aList].size();
}

void cWorldStreamerSplit::AddPreloadFile(const tString& asName, eStreamPreloadList aList, int alShift,
                                         const tString& asExt, int alValue) {
  // Looks the name up through the file searcher. A name that leads to no file is left out by
  // AddPreloadEntry without a message.
  if (asName.empty()) return;
  cFileSearcher* pSearcher = mpResources->GetFileSearcher();
  if (pSearcher == nullptr) return;
  AddPreloadEntry(asName, pSearcher->GetFilePath(asName), aList, alShift, asExt, alValue);
}

// Serves both the objects of a map section and the "Entities" of an entity file, as both use the
// same element names. For textures the last argument is the texture type; for materials a 0 sends
// their textures to the third texture list in ScanMaterial.
void cWorldStreamerSplit::ScanEntityChild(cXmlElement* apElement) {
  const tString& sType = apElement->GetValue();
  if (sType == "PointLight") {
    // A point light's gobo is a cube map, a spot light's a flat texture. The type has to be known
    // here, because LoadPreloadedTexture has nothing but the flags to go by.
    AddPreloadFile(apElement->GetAttributeString("Gobo", ""), eStreamPreloadList_Textures3, 0, "",
                   eTextureType_CubeMap);
  } else if (sType == "SpotLight") {
    AddPreloadFile(apElement->GetAttributeString("Gobo", ""), eStreamPreloadList_Textures3, 0, "", eTextureType_2D);
  } else if (sType == "ParticleSystem") {
    AddPreloadFile(apElement->GetAttributeString("File", ""), eStreamPreloadList_ParticleSystems, 0, "", 0);
  } else if (sType == "LensFlare") {
    for (const char* sAttribute : {"MaterialAnamorphic", "MaterialFlare", "MaterialMultiIris"})
      AddPreloadFile(apElement->GetAttributeString(sAttribute, ""), eStreamPreloadList_Materials, 0, "", 0);
  } else if (sType == "Billboard") {
    AddPreloadFile(apElement->GetAttributeString("MaterialFile", ""), eStreamPreloadList_Materials, 0, "", 0);
  }
}

void cWorldStreamerSplit::ReadTerrain(cXmlElement* apTerrain) {
  // The terrain's images lie beside its track, named after it.
  const tString sBase = cString::To8Char(mvDocuments[kTerrainTrack]->GetPath());
  std::set<tString> setUndergrowth;
  // The images are given by full path, so the same string serves as name and as path and the file
  // searcher is passed over.
  auto listBeside = [&](const tString& asFile, eStreamPreloadList aList, int alFlags) {
    AddPreloadEntry(asFile, cString::To16Char(asFile), aList, 0, "", alFlags);
  };
  // The height map is decoded here, off the main thread. Its lines are held: a file that does not
  // read is left to the terrain stage, which loads it again and says so in the log.
  const tWString sHeightMap = cString::To16Char(sBase + "_heightmap.dds");
  cBitmapLoaderHandler* pBitmaps = mpResources->GetBitmapLoaderHandler();
  // The null test lets only the first terrain element decode a height map; a second would
  // overwrite the pointer and lose the first map.
  if (mpHeightMap == nullptr && pBitmaps && cSystem::FileExists(sHeightMap)) {
    cLogHold hold;
    std::unique_ptr<cBitmap> pBitmap(pBitmaps->LoadBitmap(sHeightMap, 0, 0));
    auto pMap = std::make_unique<cHeightMap>();
    if (pBitmap && pMap->LoadFromPackedRGBBitmap(pBitmap.get()) && !hold.HasLines()) {
      pMap->SetFilePath(sHeightMap);
      // Owned by the stream from here on. Stage 17 offers it to the terrain, and if the terrain
      // does not take it, ReleaseStreamData destroys it.
      mpHeightMap = pMap.release();
    }
  }
  // Value 2 marks the terrain's materials: ScanMaterial puts their textures into the second list,
  // and stage 14 creates the materials with texture streaming off.
  AddPreloadFile(apTerrain->GetAttributeString("BaseMaterialFile", ""), eStreamPreloadList_Materials, 0, "", 2);
  // A ".dds" image goes to the second list, whose textures are streamed. The ".png" fallback goes
  // to the first, which stage 11 loads with streaming off. If neither file exists, nothing is
  // listed.
  if (apTerrain->GetAttributeBool("DiffuseColorBlendActive", false)) {
    const tString sBlend = sBase + "_diffusecolorblend";
    if (cSystem::FileExists(cString::To16Char(sBlend + ".dds")))
      listBeside(sBlend + ".dds", eStreamPreloadList_Textures2, eTextureType_2D);
    else
      listBeside(sBlend + ".png", eStreamPreloadList_Textures1, eTextureType_2D);
  }
  for (cXmlNodeListIterator it = apTerrain->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild == nullptr) continue;
    const tString& sName = pChild->GetValue();
    if (sName == "DetailTextures") {
      for (cXmlNodeListIterator itTexture = pChild->GetChildIterator(); itTexture.HasNext();)
        if (cXmlElement* pTexture = itTexture.Next()->ToElement())
          AddPreloadFile(pTexture->GetAttributeString("File", ""), eStreamPreloadList_Textures2, 0, "",
                         eTextureType_2D);
    } else if (sName == "BlendLayers") {
      for (cXmlNodeListIterator itLayer = pChild->GetChildIterator(); itLayer.HasNext();) {
        cXmlElement* pLayer = itLayer.Next()->ToElement();
        if (pLayer == nullptr) continue;
        // The image's name is made from the ID, layer 3 being "_blendlayer_3", so a layer without
        // one has no image to look for. Its channels are passed over too.
        const int lId = pLayer->GetAttributeInt("ID", -1);
        if (lId == -1) continue;
        const tString sImage = sBase + "_blendlayer_" + std::to_string(lId);
        // The flag 0x400 has the image loaded without sRGB conversion, as its values are blend
        // weights and not colours.
        listBeside(cSystem::FileExists(cString::To16Char(sImage + ".dds")) ? sImage + ".dds" : sImage + ".png",
                   eStreamPreloadList_Textures2, eTextureType_2D | 0x400);
        for (cXmlNodeListIterator itChannel = pLayer->GetChildIterator(); itChannel.HasNext();)
          if (cXmlElement* pChannel = itChannel.Next()->ToElement())
            AddPreloadFile(pChannel->GetAttributeString("File", ""), eStreamPreloadList_Materials, 0, "", 2);
      }
    } else if (sName == "Sections") {
      for (cXmlNodeListIterator itSection = pChild->GetChildIterator(); itSection.HasNext();)
        if (cXmlElement* pSection = itSection.Next()->ToElement()) ReadTerrainSection(pSection, setUndergrowth);
    }
  }
  // As the loaders read it, a terrain without sections holds its decals and undergrowth itself.
  if (apTerrain->GetFirstElement("Sections") == nullptr) ReadTerrainSection(apTerrain, setUndergrowth);

  // Each undergrowth material is parsed once; one that is missing or does not parse is left to
  // the area reader to report.
  cFileSearcher* pSearcher = mpResources->GetFileSearcher();
  // The set holds each name once, however many sections use it.
  for (const tString& sMaterial : setUndergrowth) {
    if (!mbKeepRunning || pSearcher == nullptr) break;
    const tWString sPath = pSearcher->GetFilePath(sMaterial);
    if (sPath.empty()) continue;
    std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
    // Held as a raw pointer because ownership changes: stage 23 gives the documents to the
    // resources module, and both that stage and ReleaseStreamData return them through
    // DestroyXmlDocument.
    if (pDoc && pDoc->CreateFromFile(sPath)) mvUndergrowthDocuments.push_back(pDoc.release());
  }
}

void cWorldStreamerSplit::ReadTerrainSection(cXmlElement* apSection, std::set<tString>& asetUndergrowth) {
  const tString sSection = apSection->GetAttributeString("Name", "");
  // Both tables are stored under the section's name, since the decals and undergrowth areas are
  // created much later and look their table up by that name.
  std::vector<tString>& vDecalFiles = mmapDecalFiles[sSection];
  std::vector<tString>& vUndergrowthFiles = mmapUndergrowthFiles[sSection];
  iVykeMapLoader::ReadFileIndexTable(apSection, "TerrainDecals", vDecalFiles, "Path");
  iVykeMapLoader::ReadFileIndexTable(apSection, "UndergrowthMaterials", vUndergrowthFiles, "Path");
  for (const tString& sFile : vUndergrowthFiles)
    if (!sFile.empty()) asetUndergrowth.insert(sFile);
  for (const tString& sFile : vDecalFiles) AddPreloadFile(sFile, eStreamPreloadList_Materials, 0, "", 2);
  for (cXmlNodeListIterator it = apSection->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild == nullptr) continue;
    const tString& sName = pChild->GetValue();
    if (sName != "Decals" && sName != "Undergrowth") continue;
    for (cXmlNodeListIterator itObject = pChild->GetChildIterator(); itObject.HasNext();)
      if (cXmlElement* pObject = itObject.Next()->ToElement()) {
        // Decals are created in stage 18 and undergrowth in stage 23; the stage is passed on so
        // that the document is kept for that long.
        if (sName == "Decals")
          AddElement(mvTerrainDecals, pObject, sSection, 18);
        else
          AddElement(mvUndergrowth, pObject, sSection, 23);
      }
  }
}

// Two layouts are read: meshes grouped under "Sections", or directly in the element. In the second
// case the element itself serves as the single list.
void cWorldStreamerSplit::ReadDetailMeshes(cXmlElement* apDetailMeshes) {
  std::vector<cXmlElement*> vLists;
  if (cXmlElement* pSections = apDetailMeshes->GetFirstElement("Sections")) {
    for (cXmlNodeListIterator it = pSections->GetChildIterator(); it.HasNext();)
      if (cXmlElement* pSection = it.Next()->ToElement()) vLists.push_back(pSection);
  } else {
    vLists.push_back(apDetailMeshes);
  }
  for (cXmlElement* pList : vLists) {
    const tString sSection = pList == apDetailMeshes ? tString() : pList->GetAttributeString("Name", "");
    for (cXmlNodeListIterator it = pList->GetChildIterator(); it.HasNext();) {
      cXmlElement* pMesh = it.Next()->ToElement();
      if (pMesh == nullptr) continue;
      AddElement(mvDetailMeshes, pMesh, sSection, 24);
      // The "msh" is there for the size estimate; the mesh is still requested by its source name.
      AddPreloadFile(pMesh->GetAttributeString("File", ""), eStreamPreloadList_Meshes, 0, "msh", 0);
      if (cXmlElement* pMaterials = pMesh->GetFirstElement("Materials"))
        for (cXmlNodeListIterator itMaterial = pMaterials->GetChildIterator(); itMaterial.HasNext();)
          if (cXmlElement* pMaterial = itMaterial.Next()->ToElement())
            AddPreloadFile(cString::SetFileExt(pMaterial->GetAttributeString("File", ""), "mat"),
                           eStreamPreloadList_Materials, 0, "", 0);
    }
  }
}

// Keeps a pointer into the document and makes sure that the document lasts. An "Entity" found in
// the "_Light" track, for example, raises that track's last stage from 25 to 26. Without this
// FreeDocumentsUsedUntil(25) would free the element before stage 26 reads it.
void cWorldStreamerSplit::AddElement(std::vector<cElementEntry>& avList, cXmlElement* apElement,
                                     const tString& asSection, int alStage) {
  avList.push_back({apElement, asSection});
  int& lLast = mvDocumentLastStage[mlReadingDocument];
  lLast = std::max(lLast, alStage);
}

void cWorldStreamerSplit::ReadGlobalSettings(cXmlElement* apSettings) {
  for (cXmlNodeListIterator it = apSettings->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild == nullptr) continue;
    const tString& sName = pChild->GetValue();
    if (sName == "SkyBox") {
      // 0x400 asks for a texture without sRGB and 0x800 for one without mip maps; the colour
      // grading volume below carries both.
      AddPreloadFile(pChild->GetAttributeString("Texture", ""), eStreamPreloadList_Textures3, 0, "",
                     eTextureType_CubeMap | 0x400);
    } else if (sName == "Fog") {
      AddPreloadFile(pChild->GetAttributeString("SkyBoxTexture", ""), eStreamPreloadList_Textures3, 0, "",
                     eTextureType_CubeMap | 0x400);
    } else if (sName == "PostEffects") {
      AddPreloadFile(pChild->GetAttributeString("ColorGradingTexture", ""), eStreamPreloadList_Textures1, 0, "",
                     eTextureType_3D | 0x400 | 0x800);
    } else if (sName == "EnvParticles") {
      // Noted apart from the active flag, so that BeginCreation can tell a map that switches its
      // particles off from one that says nothing about them and leaves the new world as it is.
      mbEnvParticlesRead = true;
      mbEnvParticlesActive = pChild->GetAttributeBool("Active", false);
      if (!mbEnvParticlesActive) continue;
      // The element is kept for stage 22, which reads all its values; just the texture is wanted
      // ahead.
      auto add = [&](cXmlElement* apParticles) {
        AddElement(mvEnvParticles, apParticles, "Main", 22);
        AddPreloadFile(apParticles->GetAttributeString("Texture", ""), eStreamPreloadList_Textures3, 0, "",
                       eTextureType_2D);
      };
      // As the loaders read it: one set of the element's own values unless it holds "EnvParticle" sets.
      if (pChild->GetFirstElement("EnvParticle") == nullptr) {
        add(pChild);
        continue;
      }
      for (cXmlNodeListIterator itSet = pChild->GetChildIterator(); itSet.HasNext();) {
        cXmlElement* pSet = itSet.Next()->ToElement();
        if (pSet && pSet->GetValue() == "EnvParticle") add(pSet);
      }
    }
  }
}

// Names that the tracks already gave are dropped as duplicates, so what this adds are the
// resources that only the preload cache knows of.
void cWorldStreamerSplit::ListPreloadCache() {
  for (size_t i = 0; i < mPreloadLists.mvMaterials.size() && mbKeepRunning; ++i)
    AddPreloadFile(mPreloadLists.mvMaterials[i], eStreamPreloadList_Materials, 0, "", 0);
  for (size_t i = 0; i < mPreloadLists.mvEntityFiles.size() && mbKeepRunning; ++i)
    AddPreloadFile(mPreloadLists.mvEntityFiles[i], eStreamPreloadList_EntityFiles, 0, "", 0);
  for (size_t i = 0; i < mPreloadLists.mvParticleSystems.size() && mbKeepRunning; ++i)
    AddPreloadFile(mPreloadLists.mvParticleSystems[i], eStreamPreloadList_ParticleSystems, 0, "", 0);
  // The index goes back to 0 before the stage changes. In the other order a progress query in
  // between would take the old index for a position in the new stage.
  mlStepIndex = 0;
  mlState = kState_Scanning;
  mlStage = 2;
}

void cWorldStreamerSplit::ScanEntityFiles() {
  std::vector<cStreamPreloadEntry>& vFiles = mvPreloadLists[eStreamPreloadList_EntityFiles];
  // Scanning a file lists more entries, but never more entity files.
  for (size_t i = 0; i < vFiles.size() && mbKeepRunning; ++i) {
    mlStepIndex = i;
    // The entry is a reference into the vector. An entity file added during the call could move
    // the vector's storage and leave it dangling, so ScanEntityFile must go on listing other kinds
    // of resource only.
    ScanEntityFile(vFiles[i]);
  }
  mlStepIndex = 0;
  mlStage = 3;
}

// Loads the entity file and lists what its model refers to: the gobos, particle systems and
// materials of its child entities, its mesh with the materials, its animations, and the particle
// systems that animation events create.
void cWorldStreamerSplit::ScanEntityFile(cStreamPreloadEntry& aEntry) {
  cEntFileManager* pManager = mpResources->GetEntFileManager();
  if (pManager == nullptr) return;
  // A file read for a streamed map is no load made while the map runs.
  const bool bOld = gbLoadingMapResources.exchange(true);
  cEntFile* pFile = pManager->CreateEntFile(aEntry.msName);
  gbLoadingMapResources = bOld;
  // The stream keeps this user until ReleaseStreamData, so the file is still loaded when stage 26
  // creates the entities that use it.
  aEntry.mpResource = pFile;
  // Counted whether or not the file could be loaded, so that a broken one does not hold the byte
  // progress back.
  mlBytesDone += aEntry.mlSize;
  cXmlElement* pRoot = pFile ? pFile->GetXmlElement() : nullptr;
  cXmlElement* pModel = pRoot ? pRoot->GetFirstElement("ModelData") : nullptr;
  if (pModel == nullptr) return;
  for (cXmlNodeListIterator it = pModel->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild == nullptr) continue;
    const tString& sName = pChild->GetValue();
    if (sName == "Entities") {
      for (cXmlNodeListIterator itEntity = pChild->GetChildIterator(); itEntity.HasNext();)
        if (cXmlElement* pEntity = itEntity.Next()->ToElement()) ScanEntityChild(pEntity);
    } else if (sName == "Mesh") {
      AddPreloadFile(pChild->GetAttributeString("Filename", ""), eStreamPreloadList_Meshes, 0, "msh", 0);
      for (cXmlNodeListIterator itSub = pChild->GetChildIterator(); itSub.HasNext();) {
        cXmlElement* pSub = itSub.Next()->ToElement();
        if (pSub == nullptr) continue;
        // A material may be given with another extension; it is replaced by "mat", the form in
        // which the materials are listed everywhere else.
        const tString sMaterial = pSub->GetAttributeString("Material", "");
        if (!sMaterial.empty())
          AddPreloadFile(cString::SetFileExt(sMaterial, "mat"), eStreamPreloadList_Materials, 0, "", 0);
      }
    } else if (sName == "Animations") {
      for (cXmlNodeListIterator itAnim = pChild->GetChildIterator(); itAnim.HasNext();) {
        cXmlElement* pAnim = itAnim.Next()->ToElement();
        if (pAnim == nullptr) continue;
        AddPreloadFile(pAnim->GetAttributeString("File", ""), eStreamPreloadList_Animations, 0, "anm", 0);
        for (cXmlNodeListIterator itEvent = pAnim->GetChildIterator(); itEvent.HasNext();) {
          cXmlElement* pEvent = itEvent.Next()->ToElement();
          if (pEvent && pEvent->GetAttributeString("Type", "") == "CreateParticle")
            AddPreloadFile(pEvent->GetAttributeString("Value", ""), eStreamPreloadList_ParticleSystems, 0, "", 0);
        }
      }
    }
  }
}

// Gives the particle systems an entry for each material their emitters use, then reads the AI node
// files in the same stage. Systems are not added here, so the reference to their list stays valid
// through the loop.
void cWorldStreamerSplit::ScanParticleSystems() {
  cParticleManager* pManager = mpResources->GetParticleManager();
  std::vector<cStreamPreloadEntry>& vSystems = mvPreloadLists[eStreamPreloadList_ParticleSystems];
  for (size_t i = 0; i < vSystems.size() && mbKeepRunning; ++i) {
    mlStepIndex = i;
    // A system the running map already has is taken as it is, with its emitters' materials.
    if (iResourceBase* pLoaded = pManager ? pManager->TakeLoadedResourceByFullPath(vSystems[i].msPath) : nullptr) {
      vSystems[i].mpResource = pLoaded;
      mlBytesDone += vSystems[i].mlSize;
      if (auto* pData = dynamic_cast<cParticleSystemData*>(pLoaded)) {
        for (int lEmitter = 0; lEmitter < pData->GetEmitterDataNum(); ++lEmitter) {
          iParticleEmitterData* pEmitter = pData->GetEmitterData(lEmitter);
          if (pEmitter == nullptr) continue;
          // These materials are already loaded and know their full path, so they are listed by it
          // without a search.
          for (cMaterial* pMaterial : *pEmitter->GetMaterials())
            if (pMaterial)
              AddPreloadEntry(pMaterial->GetName(), pMaterial->GetFullPath(), eStreamPreloadList_Materials, 0, "", 0);
        }
      }
      continue;
    }
    std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
    if (pDoc == nullptr || !pDoc->CreateFromFile(vSystems[i].msPath)) continue;
    for (cXmlNodeListIterator it = pDoc->GetChildIterator(); it.HasNext();) {
      cXmlElement* pEmitter = it.Next()->ToElement();
      if (pEmitter == nullptr || pEmitter->GetValue() != "ParticleEmitter") continue;
      const int lCount = pEmitter->GetAttributeInt("MaterialNum", 1);
      const tString sMaterial = pEmitter->GetAttributeString("Material", "");
      if (sMaterial.empty()) continue;
      // One material or none stated: the name is used as it stands, without a number.
      if (lCount <= 1) {
        AddPreloadFile(cString::SetFileExt(sMaterial, "mat"), eStreamPreloadList_Materials, 0, "", 0);
        continue;
      }
      // Frames are numbered from 1 with at least two digits: "fire" with a count of 12 gives
      // fire01 to fire09 and then fire10 to fire12.
      for (int lFrame = 1; lFrame <= lCount; ++lFrame) {
        const tString sFrame = sMaterial + (lFrame < 10 ? "0" : "") + std::to_string(lFrame);
        AddPreloadFile(cString::SetFileExt(sFrame, "mat"), eStreamPreloadList_Materials, 0, "", 0);
      }
    }
    // The creation on the main thread takes the parsed file instead of reading it again.
    if (pManager) pManager->AddPreloadedDocument(pDoc.release());
  }
  ReadAINodeFiles();
  mlStepIndex = 0;
  mlStage = 4;
}

void cWorldStreamerSplit::ReadAINodeFiles() {
  // The preload cache only gives plain names here; each is the map's "<map>_<name>.nodes".
  const tWString sStem = cString::SetFileExtW(msMapPath, u"");
  // The names count on after the particle systems in this stage's progress.
  const size_t lSystems = mvPreloadLists[eStreamPreloadList_ParticleSystems].size();
  for (size_t i = 0; i < mPreloadLists.mvAINodes.size() && mbKeepRunning; ++i) {
    mlStepIndex = lSystems + i;
    const tWString sFile = cString::SetFileExtW(sStem + u"_" + cString::To16Char(mPreloadLists.mvAINodes[i]), u"nodes");
    if (!cSystem::FileExists(sFile)) continue;
    std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
    // A listed name without a file, or with one that does not parse, is skipped silently. The
    // others wait here until BeginCreation gives them to the resources module.
    if (pDoc && pDoc->CreateFromFile(sFile)) mvAINodeDocuments.push_back(std::move(pDoc));
  }
}

// Scanning a material adds textures and no materials, so the list and the reference passed on stay
// put while it runs. The stage is not advanced here, because the jobs that follow still belong to
// it.
void cWorldStreamerSplit::ScanMaterials() {
  std::vector<cStreamPreloadEntry>& vMaterials = mvPreloadLists[eStreamPreloadList_Materials];
  for (size_t i = 0; i < vMaterials.size() && mbKeepRunning; ++i) {
    mlStepIndex = i;
    ScanMaterial(vMaterials[i]);
  }
  mlStepIndex = 0;
}

void cWorldStreamerSplit::ScanMaterial(cStreamPreloadEntry& aEntry) {
  cMaterialManager* pManager = mpResources->GetMaterialManager();
  if (pManager == nullptr) return;
  // The value given at the listing picks the textures' list, and with it the stage that loads
  // them: 11, 12 or 13. Textures of the first list are loaded with streaming off, the other two
  // with it on.
  const eStreamPreloadList list = aEntry.mlValue == 1   ? eStreamPreloadList_Textures1
                                  : aEntry.mlValue == 2 ? eStreamPreloadList_Textures2
                                                        : eStreamPreloadList_Textures3;
  // A material the running map already has is taken as it is; its textures are listed as they
  // were made, so that the stream holds them too.
  if (iResourceBase* pLoaded = pManager->TakeLoadedResourceByFullPath(aEntry.msPath)) {
    aEntry.mpResource = pLoaded;
    mlBytesDone += aEntry.mlSize;
    auto* pMaterial = dynamic_cast<cMaterial*>(pLoaded);
    if (pMaterial == nullptr) return;
    for (int lUnit = 0; lUnit < eMaterialTexture_LastEnum; ++lUnit) {
      iTexture* pTexture = pMaterial->GetTexture(static_cast<eMaterialTexture>(lUnit));
      if (pTexture == nullptr) continue;
      // Rebuilds the flags that LoadPreloadedTexture decodes. The low byte is the texture type,
      // 0x200 means animated, 0x400 not sRGB, 0x800 no mip maps and 0x1000 full size whatever the
      // down-scale level. The branch for unloaded materials below builds the same layout from the
      // XML, and the three places have to agree.
      int lFlags = pTexture->GetType();
      if (!pTexture->GetUseMipMaps()) lFlags |= 0x800;
      if (pTexture->IsAnimated()) lFlags |= 0x200;
      // The texture keeps its colour-space flag only where the back end uses it; elsewhere the
      // flag reads false, and the texture is found loaded at the creation anyway.
      if (!pTexture->GetCreationFlag()) lFlags |= 0x400;
      if (pMaterial->GetForceFullScaleTextures()) lFlags |= 0x1000;
      AddPreloadEntry(pTexture->GetName(), pTexture->GetFullPath(), list, pManager->GetTextureSizeDownScaleLevel(), "",
                      lFlags);
    }
    return;
  }
  std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
  if (pDoc == nullptr || !pDoc->CreateFromFile(aEntry.msPath)) return;
  cXmlElement* pMain = pDoc->GetFirstElement("Main");
  // "Main" may be missing, in which case the textures follow the general down-scale level.
  const bool bFullScale = pMain && pMain->GetAttributeBool("ForceFullScaleTextures", false);
  if (cXmlElement* pUnits = pDoc->GetFirstElement("TextureUnits")) {
    for (cXmlNodeListIterator it = pUnits->GetChildIterator(); it.HasNext();) {
      cXmlElement* pUnit = it.Next()->ToElement();
      if (pUnit == nullptr) continue;
      const tString sFile = pUnit->GetAttributeString("File", "");
      if (sFile.empty()) continue;
      int lFlags = cMaterialManager::GetTextureType(pUnit->GetAttributeString("Type", ""));
      if (cMaterialManager::GetTextureAnimMode(pUnit->GetAttributeString("AnimMode", "None")) !=
          eTextureAnimMode_None)
        lFlags |= 0x200;
      // Units that hold no colours, and names that match no known unit, are loaded without sRGB:
      // normals and similar data must reach the shader as stored.
      const int lUnit = cMaterialManager::GetTextureUnitFromName(pUnit->GetValue());
      if (lUnit >= eMaterialTexture_LastEnum ||
          !cMaterialManager::IsColorTextureUnit(static_cast<eMaterialTexture>(lUnit)))
        lFlags |= 0x400;
      if (bFullScale) lFlags |= 0x1000;
      AddPreloadFile(sFile, list, pManager->GetTextureSizeDownScaleLevel(), "", lFlags);
    }
  }
  // The manager owns the document from here; ReleaseStreamData has it drop those that are left at
  // the end. A file that did not parse returned earlier and is not handed over.
  pManager->AddPreloadedDocument(pDoc.release());
}

// ---- Main thread ----

int cWorldStreamerSplit::GetStepBudget(bool abForceStep, eWorldStreamPriority aPriority, int alStage) {
  // The number of steps one UpdateStreaming call may take. A paused stream stands still unless a
  // step is forced, and then takes a single one.
  if (aPriority == eWorldStreamPriority_Paused) return abForceStep ? 1 : 0;
  float fFactor = 1;
  switch (aPriority) {
    case eWorldStreamPriority_Low: fFactor = 0.5f; break;
    case eWorldStreamPriority_Normal: fFactor = 1.5f; break;
    case eWorldStreamPriority_High: fFactor = 4; break;
    case eWorldStreamPriority_VeryHigh: fFactor = 50; break;
    default: break;
  }
  // These stages take one step per call whatever the priority: the hand-over, the terrain set-up,
  // the global textures and the environment particles.
  if (alStage < 6 || alStage > 26 || alStage == 17 || alStage == 21 || alStage == 22) return 1;
  float fStage = 1;
  // Weights per stage: stages with a large factor run many steps in a call, those with a small one
  // few.
  switch (alStage) {
    case 6: case 20: fStage = 0.46082947f; break;
    case 7: case 8: case 19: fStage = 4; break;
    case 9: fStage = 0.1934236f; break;
    case 10: fStage = 1.8867925f; break;
    case 11: fStage = 0.2f; break;
    case 12: case 13: case 16: case 26: fStage = 1.5625f; break;
    case 14: fStage = 1.8518518f; break;
    case 15: fStage = 1.4492754f; break;
    case 18: fStage = 16.666668f; break;
    case 23: fStage = 6.6666665f; break;
    case 24: fStage = 0.25f; break;
    case 25: fStage = 11.111111f; break;
    default: break;
  }
  // Rounded to the nearest whole step, with one as the least. Normal priority in stage 25 gives
  // 1.5 * 11.11 = 16.67, so 17 steps; low priority in stage 11 gives 0.5 * 0.2 = 0.1, so one.
  const float fProduct = fFactor * fStage;
  if (fProduct <= 1) return 1;
  return static_cast<int>(std::floor(fProduct + 0.5f));
}

// Moves the stream on by a few steps; meant for the main thread, since this is where the world and
// its resources are made. Calls made while nothing streams or after a failure return at once.
void cWorldStreamerSplit::UpdateStreaming(bool abForceStep, eWorldStreamPriority aPriority) {
  if (!mbStreaming || mlState == kState_Failed) return;
  // The acquire pairs with the release store in RunThreadedFunc. Seeing 5 here guarantees that all
  // lists and documents the thread wrote are visible; before that they must not be touched.
  if (mlStage.load(std::memory_order_acquire) < 5) return;

  mbStepForced = abForceStep;
  const bool bOldTextureStreaming = gbStreamTextureLoads.load();
  const bool bOldLoading = gbLoadingMapResources;
  // Both are global flags that the resource managers see too, so they are set for the length of
  // this call and put back at its end. Leaving the function in between would change how the
  // running game loads.
  gbStreamTextureLoads = true;
  gbLoadingMapResources = true;
  // Taken once, for the stage at the start of the call. If a stage ends within the call, the next
  // one goes on with the steps that are left.
  const int lSteps = GetStepBudget(abForceStep, aPriority, mlStage);
  for (int i = 0; i < lSteps && mlStage < 27; ++i) {
    const int lStage = mlStage;
    if (lStage == 5) {
      // Stage 5 has a budget of one step, so when BeginCreation fails for want of a world, no
      // further step runs in this call and the next call returns at the top.
      BeginCreation();
    } else if (lStage <= 22) {
      RunCreationStep();
    } else {
      // The objects need the meshes and animations the stream asked for.
      cMeshManager* pMeshes = mpResources->GetMeshManager();
      cAnimationManager* pAnimations = mpResources->GetAnimationManager();
      // With 40 mesh requests queued at the start and three by the stream, creation waits until 43
      // are finished. The break leaves stage and index alone, so the same step is tried again in
      // the next call.
      if ((pMeshes && pMeshes->GetStreamRequestsFinished() < mvRecordedCounters[eCounter_Meshes]) ||
          (pAnimations && pAnimations->GetStreamRequestsFinished() < mvRecordedCounters[eCounter_Animations]))
        break;
      RunObjectStep();
    }
  }
  if (mlStage == 27 && mlState != kState_AllCreated) {
    cTextureManager* pTextures = mpResources->GetTextureManager();
    // Complete means that all queued texture requests are finished and, if the stream recorded any
    // of its own, that enough textures are loaded in full. When recorded and start counters are
    // equal there were none, and the second test is passed over.
    if (pTextures == nullptr ||
        (pTextures->GetStreamFullFinished() >= pTextures->GetStreamRequestsQueued() &&
         (pTextures->GetStreamFullLoaded() >= mvRecordedCounters[eCounter_Textures] ||
          mvRecordedCounters[eCounter_Textures] == mvStartCounters[eCounter_Textures])))
      mlState = kState_AllCreated;
  }
  // Puts back what the flags were before, not simply false, as a caller may have had them set.
  gbStreamTextureLoads = bOldTextureStreaming;
  gbLoadingMapResources = bOldLoading;
}

// Makes the empty world and its physics world. Without a scene mpWorld stays null, which
// BeginCreation reports as a failure; a missing physics module just leaves mpPhysicsWorld null.
void cWorldStreamerSplit::CreateStreamWorld() {
  cScene* pScene = mpLoader->GetScene();
  if (pScene == nullptr) return;
  mpWorld = pScene->CreateWorld(cString::To8Char(cString::GetFileNameW(msMapPath)));
  mpWorld->SetFileName(mpWorld->GetFileName() + msMapPath);
  mpLoader->LoadFogSkyDirLightSettings(mvDocuments[kMainDocument].get(), mpWorld);
  mpPhysicsWorld = mpLoader->GetPhysics() ? mpLoader->GetPhysics()->CreateWorld(true) : nullptr;
  if (mpPhysicsWorld) {
    mpPhysicsWorld->SetAccuracyLevel(1);
    mpPhysicsWorld->SetWorldSize(cVector3f(-999, -999, -999), cVector3f(999, 999, 999));
    mpPhysicsWorld->SetMaxTimeStep(1.0f / 60.0f);
    mpWorld->SetPhysicsWorld(mpPhysicsWorld, true);
  }
  // The main loop leaves the world alone until its owner activates it.
  mpWorld->SetActive(false);
  mpWorld->SetAreaFilePath(mvDocuments[kAreaTrack]->GetPath());
  // The listener gets the world while it is still empty and inactive, before any content is
  // created. The physics world passed second may be null.
  if (mpListener) {
    mpListener->OnWorldCreated(mpWorld);
    mpListener->OnPhysicsWorldCreated(mpPhysicsWorld);
  }
}

// Claims what the managers have loaded already. The extra user keeps each resource loaded even if
// the running map lets go of it before its stage comes, and the later stages skip entries that
// have a resource. Entity files and particle systems are not looked for, because their scans have
// already done so.
void cWorldStreamerSplit::TakeLoadedResources() {
  auto take = [&](eStreamPreloadList aList, iResourceManager* apManager) {
    if (apManager == nullptr) return;
    for (cStreamPreloadEntry& entry : mvPreloadLists[aList]) {
      if (entry.mpResource) continue;
      iResourceBase* pLoaded = apManager->FindLoadedResourceByFullPath(entry.msPath);
      if (pLoaded == nullptr) continue;
      // Finding a resource does not count as using it, so the user is added by hand; it is the one
      // ReleaseStreamData gives back.
      pLoaded->IncUserCount();
      entry.mpResource = pLoaded;
      mlBytesDone += entry.mlSize;
    }
  };
  take(eStreamPreloadList_Animations, mpResources->GetAnimationManager());
  take(eStreamPreloadList_Textures1, mpResources->GetTextureManager());
  take(eStreamPreloadList_Textures3, mpResources->GetTextureManager());
  take(eStreamPreloadList_Textures2, mpResources->GetTextureManager());
  take(eStreamPreloadList_Meshes, mpResources->GetMeshManager());
  take(eStreamPreloadList_Materials, mpResources->GetMaterialManager());
}

// Turns the flags of an entry into the matching creation call and keeps the texture in the entry.
// An entry that has its resource is left alone, including its byte count, which was added when it
// was taken.
void cWorldStreamerSplit::LoadPreloadedTexture(cStreamPreloadEntry& aEntry, bool abStreaming) {
  cTextureManager* pTextures = mpResources->GetTextureManager();
  if (aEntry.mpResource || pTextures == nullptr) return;
  const int lFlags = aEntry.mlValue;
  // These two flags are negative: a value with neither bit set means mip maps and sRGB. The colour
  // grading texture, 3D with 0x400 and 0x800, is thus created through Create3D with both off.
  const bool bMipMaps = (lFlags & 0x800) == 0;
  const bool bSRGB = (lFlags & 0x400) == 0;
  cMaterialManager* pMaterials = mpResources->GetMaterialManager();
  const int lDownScale = (lFlags & 0x1000) || pMaterials == nullptr ? 0 : pMaterials->GetTextureSizeDownScaleLevel();
  const eTextureType type = static_cast<eTextureType>(lFlags & 0xFF);
  // Overrides for this one creation what UpdateStreaming set, which is how stage 11 gets its
  // textures loaded at once.
  const bool bOld = gbStreamTextureLoads.exchange(abStreaming);
  iTexture* pTexture = nullptr;
  // Animated is tested before the type, since CreateAnim takes the type as an argument. Cube maps
  // get a down-scale of 0 whatever the level is.
  if (lFlags & 0x200)
    pTexture = pTextures->CreateAnim(aEntry.msName, bMipMaps, type, eTextureUsage_Normal, lDownScale, bSRGB);
  else if (type == eTextureType_1D)
    pTexture = pTextures->Create1D(aEntry.msName, bMipMaps, eTextureUsage_Normal, lDownScale, bSRGB);
  else if (type == eTextureType_3D)
    pTexture = pTextures->Create3D(aEntry.msName, bMipMaps, eTextureUsage_Normal, lDownScale, bSRGB);
  else if (type == eTextureType_CubeMap)
    pTexture = pTextures->CreateCubeMap(aEntry.msName, bMipMaps, eTextureUsage_Normal, 0, bSRGB);
  else
    pTexture = pTextures->Create2D(aEntry.msName, bMipMaps, eTextureType_2D, eTextureUsage_Normal, lDownScale, bSRGB);
  gbStreamTextureLoads = bOld;
  aEntry.mpResource = pTexture;
  mlBytesDone += aEntry.mlSize;
  // The streamed textures of group 2 that the end of the stream waits for.
  if (mlStage == 12 && pTexture && pTexture->mbStreamed && !pTexture->mbDataReady)
    mvRecordedCounters[eCounter_Textures] = pTextures->GetStreamRequestsQueued();
}

// Loads one animation, particle system or mesh ahead, for stages 10, 15 and 16. Animations and
// meshes are requested as streams, and the manager's queue count is recorded after each;
// UpdateStreaming holds the objects back until that many are finished.
void cWorldStreamerSplit::LoadPreloadedResource(eStreamPreloadList aList, cStreamPreloadEntry& aEntry) {
  if (aEntry.mpResource) return;
  if (aList == eStreamPreloadList_Animations) {
    // Only an animation compiled after its source's last change is loaded ahead. The compiled
    // file is the one the converting loaders write and read ("walk.dae.anm" beside "walk.dae"),
    // not the source's name with its extension replaced, which may be a hand-made file of its own.
    cAnimationManager* pAnimations = mpResources->GetAnimationManager();
    const tWString sCompiled = cMeshLoaderMSH::GetCachePath(aEntry.msPath, "anm");
    // Without a newer compiled file the entry stays empty and its bytes are not counted. Equal
    // dates are refused too, as the order of two writes within one second cannot be told.
    if (pAnimations == nullptr || !cSystem::FileExists(sCompiled) ||
        !IsLaterDate(cSystem::FileModifiedDate(sCompiled), cSystem::FileModifiedDate(aEntry.msPath)))
      return;
    gbStreamAnimationLoads = true;
    // The user CreateAnimation gives is the stream's, handed back when the stream ends.
    aEntry.mpResource = pAnimations->CreateAnimation(aEntry.msName);
    gbStreamAnimationLoads = false;
    mvRecordedCounters[eCounter_Animations] = pAnimations->GetStreamRequestsQueued();
  } else if (aList == eStreamPreloadList_ParticleSystems) {
    cParticleManager* pParticles = mpResources->GetParticleManager();
    if (pParticles == nullptr) return;
    // The data comes without a user of its own: the stream takes one.
    if (iResourceBase* pData = pParticles->Preload(aEntry.msName)) {
      pData->IncUserCount();
      aEntry.mpResource = pData;
    }
  } else if (aList == eStreamPreloadList_Meshes) {
    cMeshManager* pMeshes = mpResources->GetMeshManager();
    if (pMeshes == nullptr) return;
    gbStreamMeshLoads = true;
    aEntry.mpResource = pMeshes->CreateMesh(aEntry.msName, 0);
    gbStreamMeshLoads = false;
    mvRecordedCounters[eCounter_Meshes] = pMeshes->GetStreamRequestsQueued();
  }
  mlBytesDone += aEntry.mlSize;
}

// The single step of stage 5. Loaded resources are claimed first and the world is made next, so
// that the jobs' main-thread part runs with the world in place and before any content enters it.
void cWorldStreamerSplit::BeginCreation() {
  TakeLoadedResources();
  // The AI node files go to the resources module, which the map's AI reads them from.
  for (std::unique_ptr<iXmlDocument>& pDoc : mvAINodeDocuments) mpResources->AddXmlDocument(pDoc.release());
  mvAINodeDocuments.clear();
  CreateStreamWorld();
  // Only a map that has the setting changes it. The sets already in the world are removed, because
  // stage 22 adds the map's own.
  if (mpWorld && mbEnvParticlesRead) {
    mpWorld->SetEnvParticlesActive(mbEnvParticlesActive);
    mpWorld->DestroyAllEnvironmentParticles();
  }
  for (iWorldStreamerJob* pJob : mvJobs) pJob->RunOnMainThread();
  mlState = kState_Creating;
  NextStage(6);
  // Comes last: Fail sets the state to failed, and the assignment above would otherwise overwrite
  // it.
  if (mpWorld == nullptr) Fail("Failed to create the world when streaming " + cString::To8Char(msMapPath));
}

// Reads one mesh in stage 19 or one entity in stage 20. The records lie one behind the other, so
// the cache's position decides which is read and the index is not needed; for the same reason a
// record cannot be skipped or read twice.
bool cWorldStreamerSplit::ReadCacheRecord(int alStage, uint64_t alIndex) {
  (void)alIndex;
  cBinaryBuffer* pCache = mpMapCache.get();
  if (pCache == nullptr) return false;
  const uint64_t lStart = pCache->GetPos();
  bool bOk = true;
  if (alStage == 19) {
    cMesh* pMesh = mpLoader->LoadCachedMesh(pCache, mvCachedBuffers, mlFlags);
    bOk = pMesh != nullptr;
    if (pMesh) mvCachedMeshes.push_back(pMesh);
  } else if (alStage == 20) {
    // bOk comes back through the last argument. An entity is noted even when it is false, so that
    // RebuildStaticPart can remove it from the world.
    cMeshEntity* pEntity = mpLoader->LoadCachedMeshEntity(pCache, mvCachedMeshes, mpWorld, bOk);
    if (pEntity) mvCachedEntities.push_back(pEntity);
  } else {
    // The bodies and vertex buffers come from the decoder (StepCachedRecord).
    bOk = false;
  }
  if (pCache->GetPos() > lStart) mlBytesDone += pCache->GetPos() - lStart;
  // The meshes are read in one stretch and their pages freed after the last.
  if (alStage != 19) pCache->ReleaseReadPages();
  return bOk;
}

namespace {
// What one main-loop step uploads of a cached vertex buffer.
constexpr int64_t kUploadBytesPerStep = 256 * 1024;
}  // namespace

// One step of stage 6. The first call starts a decoder thread, and later ones turn its results
// into bodies and uploaded buffers. True with mlStepIndex unchanged means "try again", either
// because the decoder is still running or because a buffer is partly uploaded. False makes the
// caller rebuild the static part.
bool cWorldStreamerSplit::StepCachedRecord(uint64_t alRecord) {
  if (mlDecodeState.load(std::memory_order_acquire) == kDecode_None) {
    // The cache and the stream's physics world are the decoder's until it is done: nothing here
    // reads them meanwhile.
    mlDecodeState = kDecode_Running;
    mDecoder = std::thread([this] { DecodeCachedRecords(); });
    // A forced step does not come back later but goes on to the join below and waits for the
    // decoder.
    if (!mbStepForced) return true;
  }
  if (!mbStepForced && mlDecodeState.load(std::memory_order_acquire) == kDecode_Running) return true;
  // After the join the decoded vectors belong to this thread alone. On later steps the thread is
  // no longer joinable and this is passed over.
  if (mDecoder.joinable()) mDecoder.join();
  if (mlDecodeState == kDecode_Failed) return false;
  const uint64_t lBodies = mvDecodedBodies.size();
  const uint64_t lShapeBodies = mvDecodedShapeBodies.size();
  // One index runs over three lists in a row. With 3 bodies and 2 shape bodies, records 0 to 2 are
  // bodies, 3 and 4 shape bodies, and record 6 is buffer 1.
  if (alRecord < lBodies + lShapeBodies) {
    // The main thread only makes the body of a decoded record.
    iPhysicsBody* pBody = nullptr;
    if (alRecord < lBodies) {
      cCachedBodyRecord& record = mvDecodedBodies[alRecord];
      pBody = iVykeMapLoader::CreateCachedBody(mpPhysicsWorld, record);
      if (pBody == nullptr) return false;
      // The body has taken the shape. Clearing the pointer keeps EndRecordDecoding from destroying
      // a shape that is in use.
      record.mpShape = nullptr;
    } else {
      const cShapeBodyDesc& desc = mvDecodedShapeBodies[alRecord - lBodies];
      pBody = iVykeMapLoader::CreateShapeBody(mpPhysicsWorld, desc, desc.mbTurnAxis);
    }
    // A shape body that could not be made is left out and the stream goes on, unlike a body of the
    // first kind, whose failure brings the rebuild.
    if (pBody) mvCachedBodies.push_back(pBody);
    mlStepIndex = mlStepIndex + 1;
    return true;
  }
  const uint64_t lBuffer = alRecord - lBodies - lShapeBodies;
  if (lBuffer >= mvDecodedBuffers.size()) return false;
  iVertexBuffer* pBuffer = mvDecodedBuffers[lBuffer];
  // A step uploads a bounded part of a large buffer; a forced step the whole of it.
  if (mbStepForced) {
    pBuffer->Compile(0);
  } else if (!pBuffer->CompilePart(kUploadBytesPerStep)) {
    // More of this buffer remains; the index is not advanced, so the next step uploads its next
    // part.
    return true;
  }
  // The buffer changes lists: EndRecordDecoding deletes what is left in the decoded one, while the
  // cached one is given up by user count. The user added here is the stream's own, which
  // ReleaseCachedMeshes takes back.
  mvDecodedBuffers[lBuffer] = nullptr;
  pBuffer->IncUserCount();
  mvCachedBuffers.push_back(pBuffer);
  mlStepIndex = mlStepIndex + 1;
  return true;
}

// The decoder thread's work: reads bodies, shape bodies and vertex buffers in the order of the
// file and leaves the position at the first mesh. It stops at the first record that does not read,
// or as soon as the stream is stopped.
void cWorldStreamerSplit::DecodeCachedRecords() {
  cBinaryBuffer* pCache = mpMapCache.get();
  bool bOk = pCache != nullptr;
  // Each record's bytes are counted and its pages freed as it is read, as the steps did before.
  auto read = [&](auto&& aRead) {
    const uint64_t lStart = pCache->GetPos();
    bOk = aRead();
    if (pCache->GetPos() > lStart) mlBytesDone += pCache->GetPos() - lStart;
    pCache->ReleaseReadPages();
  };
  for (int32_t i = 0; i < mvCacheCounts[0] && bOk && mbKeepRunning; ++i) {
    read([&] {
      // The record is stored before it is filled, so that a shape made for a record that then
      // fails to read is still found and destroyed by EndRecordDecoding.
      mvDecodedBodies.emplace_back();
      return iVykeMapLoader::ReadCachedBody(pCache, mpPhysicsWorld, mvDecodedBodies.back());
    });
  }
  for (int32_t i = 0; i < mvCacheCounts[1] && bOk && mbKeepRunning; ++i) {
    read([&] {
      mvDecodedShapeBodies.emplace_back();
      return iVykeMapLoader::ReadCachedShapeBody(pCache, mvDecodedShapeBodies.back());
    });
  }
  for (int32_t i = 0; i < mvCacheCounts[4] && bOk && mbKeepRunning; ++i) {
    read([&] {
      // No more than the data is prepared on this thread; StepCachedRecord does the compiling on
      // the main thread.
      iVertexBuffer* pBuffer = mpLoader->LoadCachedVertexBuffer(pCache, mlFlags, false);
      if (pBuffer) mvDecodedBuffers.push_back(pBuffer);
      return pBuffer != nullptr;
    });
  }
  // A stop counts as failed, because the lists are then incomplete. The release makes them visible
  // to whoever reads the state with acquire.
  mlDecodeState.store(bOk && mbKeepRunning ? kDecode_Done : kDecode_Failed, std::memory_order_release);
}

// Waits for the decoder and frees whatever no step has taken. It can be called at any time, also
// when nothing was decoded: it runs at the end of stage 6, before a rebuild and when the stream
// ends.
void cWorldStreamerSplit::EndRecordDecoding() {
  if (mDecoder.joinable()) mDecoder.join();
  // Slots whose buffer was taken are null, and deleting null does nothing.
  for (iVertexBuffer* pBuffer : mvDecodedBuffers) delete pBuffer;
  mvDecodedBuffers.clear();
  // The shapes no body took go with the world's other shapes.
  for (const cCachedBodyRecord& record : mvDecodedBodies)
    if (record.mpShape && mpPhysicsWorld) mpPhysicsWorld->DestroyShape(record.mpShape);
  mvDecodedBodies.clear();
  mvDecodedShapeBodies.clear();
  mlDecodeState = kDecode_None;
}

// Throws away everything the cache records made and builds the static part from its tracks, all in
// one step. It serves a cache that was refused from the start as well as one found damaged at any
// record of stages 6, 19 or 20.
void cWorldStreamerSplit::RebuildStaticPart() {
  EndRecordDecoding();
  // What the records made goes first: meshes no entity took, the entities (each deletes the
  // mesh it took), the bodies, then the buffers no mesh holds.
  for (cMesh* pMesh : mvCachedMeshes)
    if (pMesh->GetUserCount() == 0) delete pMesh;
  mvCachedMeshes.clear();
  for (cMeshEntity* pEntity : mvCachedEntities) mpWorld->DestroyMeshEntity(pEntity);
  mvCachedEntities.clear();
  for (iPhysicsBody* pBody : mvCachedBodies)
    if (mpPhysicsWorld) mpPhysicsWorld->DestroyBody(pBody);
  mvCachedBodies.clear();
  // The mesh list is empty by now, so this gives up the vertex buffers alone.
  ReleaseCachedMeshes();
  // The unread rest is counted as done: a cache of 1000 bytes left at 400 adds 600. The minimum
  // keeps the subtraction from wrapping if the position lies past the end.
  if (mpMapCache) mlBytesDone += mpMapCache->GetSize() - std::min(mpMapCache->GetPos(), mpMapCache->GetSize());
  mpMapCache.reset();
  // With this false, stages 6, 19 and 20 pass straight on; the flag below keeps them from building
  // a second time.
  mbCacheRecords = false;
  mbStaticPartBuilt = true;
  // The loader reads the cache once more and logs why it does not take it, then builds.
  mpLoader->LoadStreamedStaticPart(mvDocuments[kMainDocument].get(), mpWorld, mpPhysicsWorld, mlFlags);
}

// Takes back the stream's user of each buffer and deletes those that no mesh holds, then deletes
// the meshes that no entity took. Meshes in use have a user count above 0 and stay.
void cWorldStreamerSplit::ReleaseCachedMeshes() {
  for (iVertexBuffer* pBuffer : mvCachedBuffers)
    if (pBuffer->DecUserCount()) delete pBuffer;
  mvCachedBuffers.clear();
  for (cMesh* pMesh : mvCachedMeshes)
    if (pMesh->GetUserCount() == 0) delete pMesh;
  mvCachedMeshes.clear();
}

// The index is cleared before the stage changes, so the new stage does not show the old position.
void cWorldStreamerSplit::NextStage(int alStage) {
  mlStepIndex = 0;
  mlStage = alStage;
}

// Does one unit of work for stages 6 to 22. Stages that walk a list handle one entry per step and
// use one step more to move on: three textures take steps 0 to 2, and step 3 finds the index at
// the end and starts the next stage.
void cWorldStreamerSplit::RunCreationStep() {
  const uint64_t lIndex = mlStepIndex;
  const int lStage = mlStage;
  // Still present at this point, as the main document is kept until the stream ends.
  iXmlDocument* pMain = mvDocuments[kMainDocument].get();
  switch (lStage) {
    case 6:
    case 19:
    case 20: {
      // The static part from the map cache, a record a step: the bodies and vertex buffers, later
      // the meshes and then their entities. A cache that is out of date or turns out damaged
      // gives the static part built afresh instead, at once.
      if (!mbCacheRecords) {
        if (!mbStaticPartBuilt) RebuildStaticPart();
        // Stage 6 is followed by 10; 19 and 20 by the next number.
        NextStage(lStage == 6 ? 10 : lStage + 1);
        return;
      }
      // Stage 6 covers three kinds of record, the other two stages one each; the indices are those
      // explained at ReadMapCacheLists.
      const uint64_t lRecords =
          lStage == 6    ? static_cast<uint64_t>(mvCacheCounts[0]) + mvCacheCounts[1] + mvCacheCounts[4]
          : lStage == 19 ? static_cast<uint64_t>(mvCacheCounts[5])
                         : static_cast<uint64_t>(mvCacheCounts[2]);
      if (lStage == 6 && lIndex < lRecords) {
        // The index is advanced inside the call, since a step that only waits for the decoder must
        // not count as a record.
        if (!StepCachedRecord(lIndex)) RebuildStaticPart();
        return;
      }
      if (lIndex < lRecords) {
        if (!ReadCacheRecord(lStage, lIndex))
          RebuildStaticPart();
        else
          mlStepIndex = lIndex + 1;
        return;
      }
      // The decoder has to be finished before a later stage reads from the cache, as both use the
      // same position.
      if (lStage == 6) EndRecordDecoding();
      if (lStage == 19) mpMapCache->ReleaseReadPages();
      if (lStage == 20) {
        mlBytesDone += mpMapCache->GetSize() - std::min(mpMapCache->GetPos(), mpMapCache->GetSize());
        mpMapCache.reset();
        // The entities hold their meshes and the meshes their buffers by now, so the stream's own
        // hold on them ends. Bodies and entities are merely forgotten: they belong to the world.
        ReleaseCachedMeshes();
        mvCachedBodies.clear();
        mvCachedEntities.clear();
      }
      NextStage(lStage == 6 ? 10 : lStage + 1);
      return;
    }
    case 10:
    case 15:
    case 16: {
      const eStreamPreloadList list = lStage == 10   ? eStreamPreloadList_Animations
                                      : lStage == 15 ? eStreamPreloadList_ParticleSystems
                                                     : eStreamPreloadList_Meshes;
      std::vector<cStreamPreloadEntry>& vEntries = mvPreloadLists[list];
      if (lIndex < vEntries.size()) {
        LoadPreloadedResource(list, vEntries[lIndex]);
        mlStepIndex = lIndex + 1;
        return;
      }
      NextStage(lStage + 1);
      return;
    }
    case 11:
    case 12:
    case 13: {
      const eStreamPreloadList list = lStage == 11   ? eStreamPreloadList_Textures1
                                      : lStage == 12 ? eStreamPreloadList_Textures2
                                                     : eStreamPreloadList_Textures3;
      std::vector<cStreamPreloadEntry>& vTextures = mvPreloadLists[list];
      if (lIndex < vTextures.size()) {
        LoadPreloadedTexture(vTextures[lIndex], lStage != 11);
        mlStepIndex = lIndex + 1;
        return;
      }
      // The map's own streamed textures may all come in, whatever memory the running game holds.
      if (lStage == 12 && !vTextures.empty())
        if (cTextureManager* pTextures = mpResources->GetTextureManager()) pTextures->MarkQueuedLoadsReady();
      NextStage(lStage + 1);
      return;
    }
    case 14: {
      std::vector<cStreamPreloadEntry>& vMaterials = mvPreloadLists[eStreamPreloadList_Materials];
      if (lIndex < vMaterials.size()) {
        cStreamPreloadEntry& entry = vMaterials[lIndex];
        cMaterialManager* pMaterials = mpResources->GetMaterialManager();
        if (entry.mpResource == nullptr && pMaterials) {
          const bool bOld = gbStreamTextureLoads.load();
          // Streaming is on for materials listed with 0 and off for the terrain's, listed with 2,
          // so that textures not already loaded come in at once for those.
          gbStreamTextureLoads = entry.mlValue == 0;
          entry.mpResource = pMaterials->CreateMaterial(entry.msName);
          gbStreamTextureLoads = bOld;
          mlBytesDone += entry.mlSize;
        }
        mlStepIndex = lIndex + 1;
        return;
      }
      NextStage(15);
      return;
    }
    // The terrain is set up in five parts, one per step: settings, height map, its use by the
    // terrain, patch bounds, properties. Index 5 moves on. Without a terrain element the steps
    // pass with nothing done.
    case 17: {
      const tString sBase = cString::To8Char(mvDocuments[kTerrainTrack]->GetPath());
      if (mpTerrainElement != nullptr) {
        cTerrain* pTerrain = mpWorld->GetTerrain();
        switch (lIndex) {
          case 0: iVykeMapLoader::LoadTerrainSettings(mpWorld, mpTerrainElement); break;
          case 1:
            // Given the streamed height map, the terrain keeps it; without one it loads the file.
            if (mpLoader->LoadTerrainHeightMap(mpWorld, mpTerrainElement, sBase, mpHeightMap) && pTerrain &&
                pTerrain->mpHeightMap == mpHeightMap)
              mpHeightMap = nullptr;
            break;
          case 2:
            // If the height map is not accepted the terrain is switched off, which makes the next
            // part skip its work.
            if (pTerrain && mpWorld->GetTerrainActive() && pTerrain->mpHeightMap &&
                !pTerrain->SetHeightMap(pTerrain->mpHeightMap, true))
              mpWorld->SetTerrainActive(false);
            break;
          case 3:
            if (pTerrain && mpWorld->GetTerrainActive() && pTerrain->mpHeightMap)
              pTerrain->UpdatePatchHeightBounds(pTerrain->mpHeightMap);
            break;
          case 4: mpLoader->LoadTerrainProperties(mpWorld, mpTerrainElement, sBase); break;
          default: break;
        }
      }
      if (lIndex >= 5)
        NextStage(18);
      else
        mlStepIndex = lIndex + 1;
      return;
    }
    case 18: {
      cTerrain* pTerrain = mpWorld->GetTerrain();
      if (lIndex < mvTerrainDecals.size()) {
        // As the loaders do: decals only on a terrain that has its height map.
        if (pTerrain && pTerrain->mpHeightMap) {
          const cElementEntry& entry = mvTerrainDecals[lIndex];
          // The decal's file index refers to the table of its own section, hence the lookup by
          // section name.
          mpLoader->LoadTerrainDecal(entry.mpElement, pTerrain, mmapDecalFiles[entry.msSection]);
        }
        mlStepIndex = lIndex + 1;
        return;
      }
      mvTerrainDecals.clear();
      mmapDecalFiles.clear();
      NextStage(19);
      return;
    }
    case 21:
      mpLoader->LoadGlobalSettingsTextures(pMain, mpWorld);
      // Both kinds are done in this one step; the pointers lead into documents that are not freed
      // before the end of stage 23.
      for (cXmlElement* pSets : mvIrradianceSets) cWorldLoaderVykeMapSplit::LoadIrradianceSets(pSets, mpWorld);
      mvIrradianceSets.clear();
      NextStage(22);
      return;
    case 22:
      if (lIndex < mvEnvParticles.size()) {
        mpLoader->LoadEnvironmentParticles(mpWorld, mvEnvParticles[lIndex].mpElement);
        mlStepIndex = lIndex + 1;
        return;
      }
      mvEnvParticles.clear();
      NextStage(23);
      return;
    default:
      // Stages without work of their own here take one step that moves on.
      NextStage(mlStage == 6 ? 10 : mlStage + 1);
      return;
  }
}

// Does one unit of work for stages 23 to 26. UpdateStreaming comes here only after the requested
// meshes and animations are finished. At the end of each stage the documents no later stage needs
// are freed.
void cWorldStreamerSplit::RunObjectStep() {
  const uint64_t lIndex = mlStepIndex;
  auto create = [&](const cElementEntry& aEntry) {
    // find does not add an entry for an unknown section as operator[] would; such an object is
    // created with an empty table.
    auto it = mmapEntityFiles.find(aEntry.msSection);
    static const std::vector<tString> kNoFiles;
    mpLoader->CreateMapObject(mpWorld, aEntry.mpElement, it != mmapEntityFiles.end() ? it->second : kNoFiles, mlFlags,
                              &mConnections.mvBillboards, &mConnections.mvParticleSystems,
                              &mConnections.mvLightMasks);
  };
  switch (mlStage.load()) {
    case 23: {
      // The area reader takes the materials from the resources module's documents.
      if (lIndex == 0)
        for (iXmlDocument* pDoc : mvUndergrowthDocuments) mpResources->AddXmlDocument(pDoc);
      cTerrain* pTerrain = mpWorld->GetTerrain();
      if (lIndex < mvUndergrowth.size()) {
        if (pTerrain && pTerrain->mpHeightMap) {
          const cElementEntry& entry = mvUndergrowth[lIndex];
          CreateUndergrowthAreaFromElement(entry.mpElement, pTerrain, mpResources,
                                           mmapUndergrowthFiles[entry.msSection]);
        }
        mlStepIndex = lIndex + 1;
        return;
      }
      // Goes through the module, which has known the documents since the first step. The list is
      // cleared so that ReleaseStreamData does not destroy them again.
      for (iXmlDocument* pDoc : mvUndergrowthDocuments) mpResources->DestroyXmlDocument(pDoc);
      mvUndergrowthDocuments.clear();
      mvUndergrowth.clear();
      mmapUndergrowthFiles.clear();
      FreeDocumentsUsedUntil(23);
      mlState = kState_UndergrowthCreated;
      NextStage(24);
      return;
    }
    case 24: {
      cDetailMeshContainer* pContainer = mpWorld->GetDetailMeshes();
      // A map without the attribute keeps the container's present range.
      if (lIndex == 0 && pContainer && mpDetailMeshesElement)
        pContainer->SetMaxRange(mpDetailMeshesElement->GetAttributeFloat("MaxRange", pContainer->GetCurrentMaxRange()));
      if (lIndex < mvDetailMeshes.size()) {
        mpLoader->LoadDetailMesh(mvDetailMeshes[lIndex].mpElement, pContainer, mpResources->GetMeshManager());
        mlStepIndex = lIndex + 1;
        return;
      }
      // Once, after the last mesh has been added. It also comes before the documents are freed,
      // which can clear mpDetailMeshesElement.
      if (pContainer && mpDetailMeshesElement) pContainer->Compile(false);
      mvDetailMeshes.clear();
      FreeDocumentsUsedUntil(24);
      mlState = kState_DetailMeshesCreated;
      NextStage(25);
      return;
    }
    case 25:
      if (lIndex < mvOtherObjects.size()) {
        create(mvOtherObjects[lIndex]);
        mlStepIndex = lIndex + 1;
        return;
      }
      mvOtherObjects.clear();
      FreeDocumentsUsedUntil(25);
      mlState = kState_ObjectsCreated;
      NextStage(26);
      return;
    case 26:
      mlState = kState_CreatingEntities;
      if (lIndex < mvEntitiesAndAreas.size()) {
        create(mvEntitiesAndAreas[lIndex]);
        mlStepIndex = lIndex + 1;
        return;
      }
      mvEntitiesAndAreas.clear();
      // Kept until now because stages 25 and 26 both look up entity files in it.
      mmapEntityFiles.clear();
      FreeDocumentsUsedUntil(26);
      NextStage(27);
      return;
    default:
      return;
  }
}

// Frees each document whose last stage has passed: with the values from StartStreaming the terrain
// track goes after 23 and the sound track after 25. The slot stays in the vector as null, so the
// indices of the other documents, the main one among them, do not shift.
void cWorldStreamerSplit::FreeDocumentsUsedUntil(int alStage) {
  for (size_t i = 0; i < mvDocuments.size(); ++i) {
    if (mvDocuments[i] == nullptr || mvDocumentLastStage[i] > alStage) continue;
    if (mlTerrainDocument == i) mpTerrainElement = nullptr;
    if (mlDetailMeshesDocument == i) mpDetailMeshesElement = nullptr;
    mvDocuments[i].reset();
  }
}

// Runs the stream to its end without returning in between, then joins the parts of the world
// together. It stops at stage 27 and does not wait for streamed textures to come in fully. A
// stream that failed skips the finishing work but is released all the same.
void cWorldStreamerSplit::FinishStreaming() {
  // The world is made on this thread once the streaming thread hands over, so a finish asked for
  // before then waits for the hand-over instead of returning with nothing done.
  if (!mbStreaming) return;
  // The managers' streams only move on when pumped, and a thread that never hands over must not
  // hang the caller: the wait gives up only once nothing has moved for the limit, so a slow stream
  // that keeps making progress is always seen through.
  cMeshManager* pMeshes = mpResources->GetMeshManager();
  cAnimationManager* pAnimations = mpResources->GetAnimationManager();
  // Six values that change when anything advances: state, stage, step, bytes, and the finished
  // mesh and animation requests. As long as one differs from the last look, the time limit starts
  // again.
  auto progressMark = [&]() {
    return std::array<uint64_t, 6>{static_cast<uint64_t>(mlState.load()),
                                   static_cast<uint64_t>(mlStage.load(std::memory_order_acquire)),
                                   mlStepIndex.load(),
                                   mlBytesDone.load(),
                                   pMeshes ? pMeshes->GetStreamRequestsFinished() : 0,
                                   pAnimations ? pAnimations->GetStreamRequestsFinished() : 0};
  };
  std::array<uint64_t, 6> lastMark = progressMark();
  uint64_t lStart = cSystem::GetApplicationTime();
  while (mlState != kState_Failed && mlState != kState_AllCreated && mlStage.load(std::memory_order_acquire) < 27) {
    const std::array<uint64_t, 6> mark = progressMark();
    if (mark != lastMark) {
      lastMark = mark;
      lStart = cSystem::GetApplicationTime();
    } else if (cSystem::GetApplicationTime() - lStart > mlFinishTimeLimit) {
      // The thread may still be writing its message: this one goes to the log.
      mbKeepRunning = false;
      mlState = kState_Failed;
      Error(kStreamErrorLabel, "Gave up finishing the stream of map %s: nothing moved for %u ms\n",
            cString::To8Char(msMapPath).c_str(), mlFinishTimeLimit);
      break;
    }
    const int lStage = mlStage.load(std::memory_order_acquire);
    UpdateStreaming(true, eWorldStreamPriority_VeryHigh);
    // Before the hand-over there is nothing to do here, so the wait sleeps instead of spinning and
    // leaves the processor to the reading thread.
    if (lStage < 5) {
      cSystem::Sleep(1);
    } else if (lStage >= 23) {
      // From stage 23 on, UpdateStreaming waits for these requests. With the main loop held up
      // here nothing else pumps the managers, and the wait would end in the time limit.
      if (pMeshes) pMeshes->UpdateStreaming(0);
      if (pAnimations) pAnimations->UpdateStreaming(0);
    }
  }
  if (mlState != kState_Failed && mpWorld) {
    // The split loader's warnings, each ending its log line: the particle-system ones too, so
    // that a missing light does not run into the next line of the log.
    iVykeMapLoader::AttachConnections(mpWorld, mConnections, true);
    iVykeMapLoader::CreateTerrainBody(mpWorld);
    iVykeMapLoader::LoadOcclusionPlanes(mpWorld, mvDocuments[kMainDocument].get());
    // Done after connections, terrain body and occlusion planes are in, so that the compiled world
    // includes them.
    mpWorld->Compile(true);
    // The date that later tells whether a track was written after this load.
    mpWorld->SetLoadDate(cSystem::GetDate());
    mlState = kState_Finished;
  }
  EndStream();
}

// Ends a stream without finishing it. The world, if it was already made, is not destroyed here but
// left to its owner. Calling it when nothing streams does nothing and leaves the state as it was.
void cWorldStreamerSplit::StopStreaming() {
  if (!mbStreaming) return;
  EndStream();
  mlState = kState_Stopped;
}

// The order is what matters: first the flag, so that both threads leave their loops, then the two
// joins, and only then the release of the data they work on. mlStage is not reset, so it can still
// be read afterwards; StartStreaming sets it anew.
void cWorldStreamerSplit::EndStream() {
  mbKeepRunning = false;
  if (mpThread) {
    mpThread->Join();
    mpThread.reset();
  }
  EndRecordDecoding();
  ReleaseStreamData();
  mbStreaming = false;
  msMapPath.clear();
  // The pointers are dropped without destroying anything, as world and physics world outlive the
  // stream.
  mpWorld = nullptr;
  mpPhysicsWorld = nullptr;
  for (int i = 0; i < eCounter_LastEnum; ++i) mvRecordedCounters[i] = 0;
}

// Brings every member of the stream back to its empty state, from whatever stage it had reached.
// It must run after both threads are joined, because it takes no lock on the lists.
void cWorldStreamerSplit::ReleaseStreamData() {
  // Still set when the terrain did not take the height map, for example because the stream ended
  // before stage 17.
  if (mpHeightMap) {
    if (cGraphics* pGraphics = mpLoader ? mpLoader->GetGraphics() : nullptr)
      pGraphics->DestroyHeightMap(mpHeightMap);
    else
      delete mpHeightMap;
    mpHeightMap = nullptr;
  }
  mvOtherObjects.clear();
  mvEntitiesAndAreas.clear();
  mvTerrainDecals.clear();
  mvUndergrowth.clear();
  mvEnvParticles.clear();
  mvDetailMeshes.clear();
  mvIrradianceSets.clear();
  mbEnvParticlesRead = false;
  mbEnvParticlesActive = false;
  mmapDecalFiles.clear();
  mmapUndergrowthFiles.clear();
  mpTerrainElement = nullptr;
  mpDetailMeshesElement = nullptr;
  // The lists of elements above are emptied first, as they point into these documents.
  mvDocuments.clear();
  mmapEntityFiles.clear();
  mConnections = cMapObjectConnections();
  mpMapCache.reset();
  // Entities and bodies made so far belong to the world, which the stream leaves to its owner.
  ReleaseCachedMeshes();
  mvCachedBodies.clear();
  mvCachedEntities.clear();
  mbCacheRecords = false;
  mbStaticPartBuilt = false;
  if (mpResources) {
    // Documents parsed ahead for materials and particle systems that were not created would
    // otherwise stay with the managers.
    if (cMaterialManager* pMaterials = mpResources->GetMaterialManager()) pMaterials->ClearPreloadedDocuments();
    if (cParticleManager* pParticles = mpResources->GetParticleManager()) pParticles->ClearPreloadedDocuments();
    // Every listed resource the stream holds goes back to its manager.
    iResourceManager* const vManagers[eStreamPreloadList_LastEnum] = {
        mpResources->GetEntFileManager(), mpResources->GetMaterialManager(), mpResources->GetMeshManager(),
        mpResources->GetTextureManager(),  mpResources->GetTextureManager(),  mpResources->GetTextureManager(),
        mpResources->GetParticleManager(), mpResources->GetAnimationManager()};
    for (int i = 0; i < eStreamPreloadList_LastEnum; ++i)
      for (cStreamPreloadEntry& entry : mvPreloadLists[i])
        if (entry.mpResource && vManagers[i]) vManagers[i]->Destroy(entry.mpResource);
  }
  for (std::vector<cStreamPreloadEntry>& vList : mvPreloadLists) vList.clear();
  // Whether the undergrowth stage handed them over or not, the module takes them back.
  for (iXmlDocument* pDoc : mvUndergrowthDocuments) {
    if (mpResources)
      mpResources->DestroyXmlDocument(pDoc);
    else
      delete pDoc;
  }
  mvUndergrowthDocuments.clear();
  mvAINodeDocuments.clear();
  msetListedPaths.clear();
  mPreloadLists = cPreloadCacheLists();
  for (std::atomic<uint64_t>& lCount : mvListedCounts) lCount = 0;
  mlAINodeCount = 0;
  mlBytesDone = 0;
  mlBytesExpected = 0;
  {
    std::lock_guard<std::mutex> lock(mErrorMutex);
    // The error text goes with the stream, so a caller that wants it has to read it before
    // finishing or stopping.
    msErrorMessage.clear();
  }
  mpListener = nullptr;
}

// ---- State and progress ----

const tString& cWorldStreamerSplit::GetErrorMessage() {
  // The thread may replace the message at any moment, so it is copied under the lock and the copy
  // is what the caller gets. The reference stays valid, but its text changes with the next call.
  std::lock_guard<std::mutex> lock(mErrorMutex);
  msErrorMessageRead = msErrorMessage;
  return msErrorMessageRead;
}

int cWorldStreamerSplit::GetStreamState(int& alStage) {
  // Stage and state are two separate reads, so the stream may move on between them.
  alStage = mlStage.load(std::memory_order_acquire);
  return mlState;
}

void cWorldStreamerSplit::GetStreamBytes(uint64_t& alDone, uint64_t& alExpected) {
  // The expected sum grows while the scans still find files, so the ratio of the two can fall
  // during stages 0 to 4.
  alDone = mlBytesDone;
  alExpected = mlBytesExpected;
}

// How far the current stage is, roughly from 0 to 1; GetStreamProgress limits the result. Each
// case divides by the same list the stage walks, so a stage whose index or list changes has to be
// changed here too.
float cWorldStreamerSplit::StageFraction(int alStage) const {
  const uint64_t lIndex = mlStepIndex;
  switch (alStage) {
    case 0: return static_cast<float>(lIndex) * 0.083333336f;
    // One twenty-first per step. ReadSections ends at index 12 and a complete reading of the cache
    // lists adds 2, so the stage leaves off at 14/21, about 0.67.
    case 1: return static_cast<float>(lIndex) * 0.04761905f;
    // The thread is still filling the lists: their counts, not the lists.
    case 2: return Part(lIndex, mvListedCounts[eStreamPreloadList_EntityFiles].load());
    // The index first runs over the particle systems and then over the AI node names, as
    // ReadAINodeFiles counts on from the number of systems.
    case 3: return Part(lIndex, mvListedCounts[eStreamPreloadList_ParticleSystems].load() + mlAINodeCount.load());
    case 4: return Part(lIndex, mvListedCounts[eStreamPreloadList_Materials].load() + mvJobs.size());
    case 11: return Part(lIndex, mvPreloadLists[eStreamPreloadList_Textures1]);
    case 12: return Part(lIndex, mvPreloadLists[eStreamPreloadList_Textures2]);
    case 13: return Part(lIndex, mvPreloadLists[eStreamPreloadList_Textures3]);
    case 10: return Part(lIndex, mvPreloadLists[eStreamPreloadList_Animations]);
    case 14: return Part(lIndex, mvPreloadLists[eStreamPreloadList_Materials]);
    case 15: return Part(lIndex, mvPreloadLists[eStreamPreloadList_ParticleSystems]);
    case 16: return Part(lIndex, mvPreloadLists[eStreamPreloadList_Meshes]);
    case 17: return 0.5f;
    case 6:
      return mbCacheRecords ? Part(lIndex, static_cast<size_t>(mvCacheCounts[0]) + mvCacheCounts[1] + mvCacheCounts[4])
                            : 0.5f;
    case 18: return Part(lIndex, mvTerrainDecals);
    case 19: return mbCacheRecords ? Part(lIndex, static_cast<size_t>(mvCacheCounts[5])) : 1.0f;
    case 20: return mbCacheRecords ? Part(lIndex, static_cast<size_t>(mvCacheCounts[2])) : 1.0f;
    case 22: {
      cMeshManager* pMeshes = mpResources ? mpResources->GetMeshManager() : nullptr;
      cAnimationManager* pAnimations = mpResources ? mpResources->GetAnimationManager() : nullptr;
      // The next stage waits for the mesh and animation streams, so this one shows the slowest of
      // the three instead of standing at full while the stream still waits.
      float fFraction = Part(lIndex, mvEnvParticles);
      if (pMeshes)
        fFraction = std::min(fFraction, StreamFraction(pMeshes->GetStreamRequestsFinished(),
                                                       mvStartCounters[eCounter_Meshes],
                                                       mvRecordedCounters[eCounter_Meshes]));
      if (pAnimations)
        fFraction = std::min(fFraction, StreamFraction(pAnimations->GetStreamRequestsFinished(),
                                                       mvStartCounters[eCounter_Animations],
                                                       mvRecordedCounters[eCounter_Animations]));
      return fFraction;
    }
    case 23: return Part(lIndex, mvUndergrowth);
    case 24: return Part(lIndex, mvDetailMeshes);
    case 25: return Part(lIndex, mvOtherObjects);
    case 26:
      // An empty list is done.
      return mvEntitiesAndAreas.empty() ? 1.0f : 5.0f * static_cast<float>(lIndex) / mvEntitiesAndAreas.size();
    case 27: return TextureFraction();
    case 5: case 21: return 0.5f;
    default:
      // Stages whose work is one step, or none, here.
      return 1.0f;
  }
}

// The share of the stream's requests that are finished. The 1 added on both sides makes "nothing
// asked" come out as 1/1. With start 40, recorded 49 and finished 44 the result is 5/10, or 0.5.
// The values are turned into doubles before subtracting, since unsigned ones would wrap if a
// counter lay below the start.
float cWorldStreamerSplit::StreamFraction(uint64_t alFinished, uint64_t alStart, uint64_t alRecorded) {
  // Counters only grow; a stream that asked for nothing is done.
  const double fDone = static_cast<double>(alFinished) - static_cast<double>(alStart) + 1;
  const double fAsked = static_cast<double>(alRecorded) - static_cast<double>(alStart) + 1;
  // The clamp is needed because the managers also count requests made by others, which can take
  // the finished count past the recorded one.
  return fAsked <= 0 ? 1.0f : static_cast<float>(std::clamp(fDone / fAsked, 0.0, 1.0));
}

float cWorldStreamerSplit::TextureFraction() const {
  cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
  if (pTextures == nullptr) return 1;
  const uint64_t lStart = mvStartCounters[eCounter_Textures];
  // The lower of two shares: requests finished out of all queued by now, and textures fully loaded
  // out of those the stream recorded. They mirror the two tests for the end of stage 27 in
  // UpdateStreaming.
  return std::min(StreamFraction(pTextures->GetStreamFullFinished(), lStart, pTextures->GetStreamRequestsQueued()),
                  StreamFraction(pTextures->GetStreamFullLoaded(), lStart, mvRecordedCounters[eCounter_Textures]));
}

// Progress from 0 to 1 towards alTargetStage, or over the whole stream for a target outside 0 to
// 27. Stage numbers 7 to 9 are not used, so 10 to 26 are moved down by 3 to make the scale
// continuous.
float cWorldStreamerSplit::GetStreamProgress(int alTargetStage) {
  const int lStage = mlStage.load(std::memory_order_acquire);
  float fIndex = 0, fFraction = 0;
  if (lStage >= 0 && lStage <= 6) {
    fIndex = static_cast<float>(lStage);
  } else if (lStage >= 10 && lStage <= 26) {
    fIndex = static_cast<float>(lStage - 3);
  } else if (lStage == 27) {
    // The final wait for textures is given a far place on the scale: stage 26 lies at 23, this one
    // at 29.
    fIndex = 29;
  }
  if (fIndex > 0 || lStage == 0) fFraction = StageFraction(lStage);
  // The divisor is the target's place on the same scale, so the result reaches 1 on arriving
  // there. For target 26 it is 23: halfway through stage 20 gives (17 + 0.5) / 23, about 0.76.
  // Without a target the last stage gives (29 + 1) / 30 when its textures are in.
  float fDivisor = 30;
  // Target 0 has place 0 and would divide by zero, so a small number is used: the first of the
  // twelve tracks gives 0.083 / 0.1, about 0.83, and the second already fills the bar.
  if (alTargetStage == 0) fDivisor = 0.1f;
  else if (alTargetStage >= 1 && alTargetStage <= 6) fDivisor = static_cast<float>(alTargetStage);
  else if (alTargetStage >= 7 && alTargetStage <= 10) fDivisor = 7;
  else if (alTargetStage >= 11 && alTargetStage <= 26) fDivisor = static_cast<float>(alTargetStage - 3);
  else if (alTargetStage == 27) fDivisor = 29;
  return std::clamp((std::clamp(fFraction, 0.0f, 1.0f) + fIndex) / fDivisor, 0.0f, 1.0f);
}

}  // namespace vyke
