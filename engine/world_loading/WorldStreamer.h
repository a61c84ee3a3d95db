#pragma once

// iWorldStreamer and cWorldStreamerSplit: a split map loaded into a new world while the game keeps
// running. A background thread reads and parses the map's files and caches; the main thread then
// creates the world and its contents a few steps per frame, the number of steps chosen by a
// priority, and FinishStreaming completes the rest at once.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/world_loading/VykeMapLoader.h"
#include "engine/system/SystemTypes.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

class cBinaryBuffer;
class cHeightMap;
class cResources;
class cWorldLoaderVykeMapSplit;
class cXmlElement;
class cMesh;
class cMeshEntity;
class iPhysicsBody;
class iPhysicsWorld;
class iResourceBase;
class iVertexBuffer;
class iThread;
class iXmlDocument;

enum eWorldStreamPriority {
  eWorldStreamPriority_Paused = 0,
  eWorldStreamPriority_Low = 1,
  eWorldStreamPriority_Normal = 2,
  eWorldStreamPriority_High = 3,
  eWorldStreamPriority_VeryHigh = 4,
  eWorldStreamPriority_LastEnum = 5,
};

// The lists of resource files a stream's scan makes, each loaded in its own creation stage.
enum eStreamPreloadList {
  eStreamPreloadList_EntityFiles,
  eStreamPreloadList_Materials,
  eStreamPreloadList_Meshes,
  // Textures loaded at once, streamed ones, and the rest streamed too.
  eStreamPreloadList_Textures1,
  eStreamPreloadList_Textures2,
  eStreamPreloadList_Textures3,
  eStreamPreloadList_ParticleSystems,
  eStreamPreloadList_Animations,
  eStreamPreloadList_LastEnum,
};

// One listed file. The value is a material's texture group, or a texture's creation flags (its
// eTextureType, 0x200 animated, 0x400 not sRGB, 0x800 no mipmaps, 0x1000 full scale).
struct cStreamPreloadEntry {
  tString msName;
  tWString msPath;
  uint64_t mlSize = 0;
  iResourceBase* mpResource = nullptr;
  int mlValue = 0;
};

// Extra work attached to every stream; the streamer never deletes it.
class iWorldStreamerJob {
 public:
  virtual ~iWorldStreamerJob() = default;
  virtual void RunOnStreamThread() = 0;
  virtual void RunOnMainThread() = 0;
};

class iWorldStreamer {
 public:
  virtual ~iWorldStreamer() = default;
  virtual bool StartStreaming(const tWString& asMapPath, int alFlags, iWorldStreamerListener* apListener) = 0;
  virtual void AddStreamJob(iWorldStreamerJob* apJob) = 0;
  virtual void FinishStreaming() = 0;
  virtual void UpdateStreaming(bool abForceStep, eWorldStreamPriority aPriority) = 0;
  virtual void StopStreaming() = 0;
  virtual int GetStreamState(int& alStage) = 0;
  virtual void GetStreamBytes(uint64_t& alDone, uint64_t& alExpected) = 0;
  virtual float GetStreamProgress(int alTargetStage) = 0;
  virtual const tString& GetErrorMessage() = 0;
};

class cWorldStreamerSplit : public iWorldStreamer, public iThreadedFunc {
 public:
  // The stream states.
  static constexpr int kState_Finished = 0;
  static constexpr int kState_ReadingFiles = 1;
  static constexpr int kState_ReadingData = 2;
  static constexpr int kState_Scanning = 3;
  static constexpr int kState_ThreadDone = 4;
  static constexpr int kState_Creating = 5;
  static constexpr int kState_ObjectsCreated = 6;
  static constexpr int kState_UndergrowthCreated = 7;
  static constexpr int kState_DetailMeshesCreated = 8;
  static constexpr int kState_CreatingEntities = 9;
  static constexpr int kState_AllCreated = 10;
  static constexpr int kState_Failed = 11;
  static constexpr int kState_Stopped = 12;

  cWorldStreamerSplit(cResources* apResources, cWorldLoaderVykeMapSplit* apLoader);
  ~cWorldStreamerSplit() override;

  bool StartStreaming(const tWString& asMapPath, int alFlags, iWorldStreamerListener* apListener) override;
  // Jobs stay for every later stream; add them while no stream runs.
  void AddStreamJob(iWorldStreamerJob* apJob) override;
  void FinishStreaming() override;
  void UpdateStreaming(bool abForceStep, eWorldStreamPriority aPriority) override;
  void StopStreaming() override;
  int GetStreamState(int& alStage) override;
  void GetStreamBytes(uint64_t& alDone, uint64_t& alExpected) override;
  float GetStreamProgress(int alTargetStage) override;
  // The streaming thread's failure, to be read once the state says failed; empty after the end.
  // A copy taken under the message's lock, kept until the next call (main thread).
  const tString& GetErrorMessage() override;

  int RunThreadedFunc(iThread* apThread) override;

  // Steps one update runs in that stage at that priority.
  static int GetStepBudget(bool abForceStep, eWorldStreamPriority aPriority, int alStage);
  // The world being built (null before the main thread made it), kept until the stream ends.
  cWorld* GetStreamWorld() const { return mpWorld; }
  // The longest FinishStreaming waits while neither the streaming thread nor the resource
  // streams move on; a stream that keeps moving is never given up.
  void SetFinishTimeLimit(uint32_t alMilliseconds) { mlFinishTimeLimit = alMilliseconds; }
  // What the scan listed; read it once the thread has handed over (stage 5 or later).
  const std::vector<cStreamPreloadEntry>& GetPreloadList(eStreamPreloadList aList) const {
    return mvPreloadLists[aList];
  }
  // The height map the thread decoded, until the terrain stage hands it to the terrain.
  cHeightMap* GetStreamedHeightMap() const { return mpHeightMap; }

 private:
  struct cElementEntry {
    cXmlElement* mpElement;
    tString msSection;
  };
  // The recorded and start counters: mesh and animation requests, streamed texture requests.
  enum eCounter { eCounter_Meshes, eCounter_Animations, eCounter_Textures, eCounter_LastEnum };

  // Streaming thread.
  bool LoadStreamFiles();
  bool ReadMapCache();
  // The counts and strings after the header; false for a damaged or out-of-date cache.
  bool ReadMapCacheLists();
  bool StaticSourcesOlderThanCache();
  void ReadSections();
  void ReadSection(cXmlElement* apSection);
  void Fail(const tString& asMessage);
  void ReadDetailMeshes(cXmlElement* apDetailMeshes);
  void ReadTerrain(cXmlElement* apTerrain);
  void ReadTerrainSection(cXmlElement* apSection, std::set<tString>& asetUndergrowth);
  void ReadGlobalSettings(cXmlElement* apSettings);
  void ListPreloadCache();
  void ScanEntityChild(cXmlElement* apElement);
  void ScanEntityFiles();
  void ScanEntityFile(cStreamPreloadEntry& aEntry);
  void ScanParticleSystems();
  void ReadAINodeFiles();
  void ScanMaterials();
  void ScanMaterial(cStreamPreloadEntry& aEntry);
  void AddPreloadEntry(const tString& asName, const tWString& asPath, eStreamPreloadList aList, int alShift,
                       const tString& asExt, int alValue);
  void AddPreloadFile(const tString& asName, eStreamPreloadList aList, int alShift, const tString& asExt,
                      int alValue);
  // Main thread.
  void CreateStreamWorld();
  void BeginCreation();
  void RunCreationStep();
  void RunObjectStep();
  void NextStage(int alStage);
  void TakeLoadedResources();
  void LoadPreloadedResource(eStreamPreloadList aList, cStreamPreloadEntry& aEntry);
  void LoadPreloadedTexture(cStreamPreloadEntry& aEntry, bool abStreaming);
  // One record of the map cache for stage 6 (bodies, shape bodies, vertex buffers), 19 (meshes)
  // or 20 (mesh entities); false for a damaged one.
  bool ReadCacheRecord(int alStage, uint64_t alIndex);
  // Takes back what the cache's records made and builds the static part afresh (the cache is
  // written again).
  void RebuildStaticPart();
  // Stage 6: the cache's bodies (their shapes) and vertex buffers are decoded off the main
  // thread, which meanwhile steps on without work (a forced step waits for it); then a step
  // makes one body from its decoded record, or uploads a part of bounded size of a buffer (a
  // forced step a whole buffer). False when a record does not decode.
  bool StepCachedRecord(uint64_t alRecord);
  void DecodeCachedRecords();
  // Waits for the decoder and frees what it decoded that no step took.
  void EndRecordDecoding();
  // Lets go of the cached vertex buffers and of the meshes that no entity took.
  void ReleaseCachedMeshes();
  void ReleaseStreamData();
  void EndStream();
  float StageFraction(int alStage) const;
  // Deletes the documents that no stage after this one reads (the main file is kept to the end).
  void FreeDocumentsUsedUntil(int alStage);
  // Keeps the element for the stage; its document lives at least until that stage ends.
  void AddElement(std::vector<cElementEntry>& avList, cXmlElement* apElement, const tString& asSection,
                  int alStage);
  // The share of the stream's own requests a resource stream has finished, from its counters.
  static float StreamFraction(uint64_t alFinished, uint64_t alStart, uint64_t alRecorded);
  float TextureFraction() const;


  cResources* mpResources;
  cWorldLoaderVykeMapSplit* mpLoader;
  // Written by whichever thread fails, under the lock; read through GetErrorMessage.
  std::mutex mErrorMutex;
  tString msErrorMessage;
  tString msErrorMessageRead;
  std::atomic<int> mlState{0};
  std::atomic<int> mlStage{0};
  std::atomic<uint64_t> mlStepIndex{0};
  std::atomic<bool> mbStreaming{false};
  std::atomic<bool> mbKeepRunning{false};
  std::atomic<bool> mbThreadAlive{false};
  std::unique_ptr<iThread> mpThread;
  tWString msMapPath;
  int mlFlags = 0;
  iWorldStreamerListener* mpListener = nullptr;
  uint32_t mlFinishTimeLimit = 60000;

  // Track documents in the order of the dynamic track table, then the main file.
  std::vector<std::unique_ptr<iXmlDocument>> mvDocuments;
  // The last stage that reads elements of each document.
  int mvDocumentLastStage[13] = {};
  size_t mlReadingDocument = 0;
  size_t mlTerrainDocument = 0;
  size_t mlDetailMeshesDocument = 0;
  std::vector<cElementEntry> mvOtherObjects;
  std::vector<cElementEntry> mvEntitiesAndAreas;
  std::vector<cElementEntry> mvTerrainDecals;
  std::vector<cElementEntry> mvUndergrowth;
  std::vector<cElementEntry> mvEnvParticles;
  std::vector<cElementEntry> mvDetailMeshes;
  std::vector<cXmlElement*> mvIrradianceSets;
  // The map's "EnvParticles": met at all, and switched on.
  bool mbEnvParticlesRead = false;
  bool mbEnvParticlesActive = false;
  cXmlElement* mpTerrainElement = nullptr;
  cXmlElement* mpDetailMeshesElement = nullptr;
  // The terrain's height map, read by the streaming thread; the terrain takes it in the terrain
  // stage, else it goes with the stream's data.
  cHeightMap* mpHeightMap = nullptr;
  std::map<tString, std::vector<tString>> mmapEntityFiles;
  std::map<tString, std::vector<tString>> mmapDecalFiles;
  std::map<tString, std::vector<tString>> mmapUndergrowthFiles;
  // Parsed undergrowth materials; the resources module holds them during the undergrowth stage.
  std::vector<iXmlDocument*> mvUndergrowthDocuments;
  cPreloadCacheLists mPreloadLists;
  std::vector<cStreamPreloadEntry> mvPreloadLists[eStreamPreloadList_LastEnum];
  // The lists' sizes and the preload cache's AI node count, for the progress the main thread
  // reads while the streaming thread fills the lists.
  std::atomic<uint64_t> mvListedCounts[eStreamPreloadList_LastEnum] = {};
  std::atomic<uint64_t> mlAINodeCount{0};
  std::set<tWString> msetListedPaths;
  std::vector<std::unique_ptr<iXmlDocument>> mvAINodeDocuments;
  std::unique_ptr<cBinaryBuffer> mpMapCache;
  // The six counts of the map cache: bodies, shape bodies, mesh entities, strings, vertex
  // buffers, meshes.
  int32_t mvCacheCounts[6] = {};
  // The records are read from the cache one a step; otherwise stage 6 builds the static part.
  bool mbCacheRecords = false;
  bool mbStaticPartBuilt = false;
  std::vector<iPhysicsBody*> mvCachedBodies;
  std::vector<iVertexBuffer*> mvCachedBuffers;
  // The decoder's records: the bodies not yet made and the buffers not yet compiled. The
  // decoder alone writes them (and the physics world, into which it decodes the shapes) until
  // the state is done; the main thread reads them, and makes bodies, only after that.
  enum { kDecode_None, kDecode_Running, kDecode_Done, kDecode_Failed };
  std::atomic<int> mlDecodeState{kDecode_None};
  std::thread mDecoder;
  std::vector<cCachedBodyRecord> mvDecodedBodies;
  std::vector<cShapeBodyDesc> mvDecodedShapeBodies;
  std::vector<iVertexBuffer*> mvDecodedBuffers;
  // The current update's force flag.
  bool mbStepForced = false;
  std::vector<cMesh*> mvCachedMeshes;
  std::vector<cMeshEntity*> mvCachedEntities;
  std::atomic<uint64_t> mlBytesExpected{0};
  std::atomic<uint64_t> mlBytesDone{0};
  std::vector<iWorldStreamerJob*> mvJobs;
  uint64_t mvStartCounters[eCounter_LastEnum] = {};
  uint64_t mvRecordedCounters[eCounter_LastEnum] = {};
  cMapObjectConnections mConnections;

  cWorld* mpWorld = nullptr;
  iPhysicsWorld* mpPhysicsWorld = nullptr;
};

}  // namespace vyke
