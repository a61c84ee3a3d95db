#include "engine/world_loading/WorldStreamer.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <utility>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/resources/MeshLoaderMSH.h"
#include "engine/scene/Animation.h"
#include "tests/support/SkinnedMeshFixture.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Bitmap.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/ParticleManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/TextureManager.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/Light.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/scene/Scene.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/System.h"
#include "engine/world_loading/EntityLoader_Object.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "tests/engine/world_loading/MapLoaderEngineSuite.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainRendererFrame.h"
#include "tests/support/SolidDdsFile.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThreadTimes.h"

namespace vyke {
namespace {

// Records where its parts ran; its stream part can hold the streaming thread for a while.
class cTestJob : public iWorldStreamerJob {
 public:
  void RunOnStreamThread() override {
    ++mlStarted;
    char sName[32] = {};
    pthread_getname_np(pthread_self(), sName, sizeof(sName));
    msThreadName = sName;
    mStreamThread = std::this_thread::get_id();
    ++mlStreamRuns;
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    mlStreamThreadSleeps = usage.ru_nvcsw;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(mlHoldMs);
    while (mbHold.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }
  void RunOnMainThread() override {
    mMainThread = std::this_thread::get_id();
    ++mlMainRuns;
  }
  std::atomic<bool> mbHold{false};
  // Raised as the stream part begins, for the main thread to wait on.
  std::atomic<int> mlStarted{0};
  int mlHoldMs = 10000;
  std::string msThreadName;
  std::thread::id mStreamThread;
  std::thread::id mMainThread;
  int mlStreamRuns = 0;
  int mlMainRuns = 0;
  // Times the streaming thread had gone to sleep by the time the job ran.
  long mlStreamThreadSleeps = -1;
};

class cTestListener : public iWorldStreamerListener {
 public:
  void OnWorldCreated(cWorld* apWorld) override { mpWorld = apWorld; }
  void OnPhysicsWorldCreated(iPhysicsWorld* apWorld) override { mpPhysics = apWorld; }
  cWorld* mpWorld = nullptr;
  iPhysicsWorld* mpPhysics = nullptr;
};

const char* const kDynamicTracks[] = {"Terrain",  "Entity",   "Area",      "DetailMeshes",   "Billboard", "ExposureArea",
                                      "FogArea",  "Light",    "LightMask", "ParticleSystem", "Sound",     "LensFlare"};
const char* const kStaticTracks[] = {"StaticObject", "Decal", "StaticComboArea", "Primitive", "StaticObjectBatches"};

void SetFileTime(const tWString& asPath, time_t alSeconds) {
  const timespec times[2] = {{alSeconds, 0}, {alSeconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, cString::To8Char(asPath).c_str(), times, 0), 0) << cString::To8Char(asPath);
}

class WorldStreamerTest : public cMapLoaderEngineSuite {
 protected:
  static void SetUpTestSuite() {
    StartEngine();
    if (gpEngine == nullptr) return;
    WritePropFiles();
    // A unit cube (corners 0 and 1) of a plain solid material.
    gpSuiteFiles->Write("ents/unit.dae", test::UnitCubeDocument());
    gpSuiteFiles->Write("ents/wood.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits /></Material>)");
    // What the scan lists: an entity file naming wood twice over, a particle system of numbered
    // materials and a material with a colour and a normal map.
    gpSuiteFiles->Write("ents/barrel.ent", R"(<Entity><ModelData><Mesh Filename="rock.msh">)"
                                      R"(<SubMesh Name="body" Material="wood" /><SubMesh Name="lid" Material="stone" />)"
                                      R"(</Mesh></ModelData></Entity>)");
    for (const char* sName : {"m01", "m02", "m03", "n10"})
      gpSuiteFiles->Write("ents/" + std::string(sName) + ".mat",
                     R"(<Material><Main Type="SolidDiffuse" /><TextureUnits /></Material>)");
    gpSuiteFiles->Write("ents/smoke.ps", R"(<ParticleSystem><ParticleEmitter MaterialNum="3" Material="m" />)"
                                    R"(<ParticleEmitter MaterialNum="12" Material="n" /></ParticleSystem>)");
    gpSuiteFiles->Write("ents/stone.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits>)"
                                     R"(<Diffuse File="stone.png" /><NMap File="stone_nrm.png" /></TextureUnits></Material>)");
    for (const char* sName : {"stone.png", "stone_nrm.png", "gobo_point.dds", "gobo_spot.dds"})
      gpSuiteFiles->Write("ents/" + std::string(sName), "not an image");
    // Many entity files, each of its own mesh name and material, for the scan to walk.
    for (int i = 0; i < kManyEntityFiles; ++i)
      gpSuiteFiles->Write("ents/many_" + std::to_string(i) + ".ent",
                          R"(<Entity><ModelData><Mesh Filename="rock.msh"><SubMesh Name="body" Material="m)" +
                              std::to_string(i) + R"(" /></Mesh></ModelData></Entity>)");
    // A material of a real texture, and a particle system of one material, that a case loads
    // before it streams.
    test::SaveSolidDds(gpSuiteFiles->Path("ents/held.dds"), 200, 100, 50);
    gpSuiteFiles->Write("ents/held.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits>)"
                                    R"(<Diffuse File="held.dds" /></TextureUnits></Material>)");
    gpSuiteFiles->Write("ents/heldfire.ps", R"(<ParticleSystem><ParticleEmitter Material="m01" /></ParticleSystem>)");
    WriteCapsulePillar(*gpSuiteFiles, "ents");
    // An entity file of two animations, each with its compiled file where the converting loader
    // keeps it; the case dates them.
    gpSuiteFiles->Write("ents/walker.ent", R"(<Entity><ModelData><Animations>)"
                                          R"(<Animation Name="a" File="walk_fresh.dae" />)"
                                          R"(<Animation Name="b" File="walk_stale.dae" />)"
                                          R"(</Animations></ModelData></Entity>)");
    for (const char* sName : {"walk_fresh", "walk_stale"}) {
      gpSuiteFiles->Write("ents/" + std::string(sName) + ".dae", test::UnitCubeDocument());
      std::unique_ptr<cAnimation> pAnim(test::MakePoseAnimation(sName, cVector3f(0, 0, 0), 0));
      cMeshLoaderMSH writer(nullptr);
      writer.SaveAnimation(pAnim.get(), cMeshLoaderMSH::GetCachePath(
                                            gpSuiteFiles->Path("ents/" + std::string(sName) + ".dae"), "anm"));
    }
    AddSuiteResourceDir("ents");
    // The files the static objects are made of are older than every map's cache.
    for (const auto& file : std::filesystem::directory_iterator(cString::To8Char(gpSuiteFiles->Path("ents"))))
      SetFileTime(cString::To16Char(file.path().string()), kBaseTime - 100);
  }
  void SetUp() override {
    ASSERT_NE(gpEngine, nullptr);
    mpLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
        gpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("map.vkm")));
    ASSERT_NE(mpLoader, nullptr);
    mpStreamer.reset(dynamic_cast<cWorldStreamerSplit*>(mpLoader->CreateWorldStreamer()));
    ASSERT_NE(mpStreamer, nullptr);
  }
  void TearDown() override {
    mpStreamer.reset();
    cMapLoaderEngineSuite::TearDown();
  }

  tWString MapPath() const { return mFolder.Path("maps/map.vkm"); }
  tWString TrackPath(const std::string& asTrack) const { return mFolder.Path("maps/map.vkm_" + asTrack); }
  tWString CachePath(const char* asExt) const { return mFolder.Path(std::string("maps/map.") + asExt); }

  // A map of every track: two static rocks, the given entities and a point light. It is loaded
  // once to write its caches; then every source is dated at the base time and both caches a
  // second later.
  void WriteMap(const std::string& asEntities,
                const std::string& asStatic = R"(<StaticObject Name="a" ID="1" FileIndex="0" /><StaticObject Name="b" ID="2" FileIndex="0" WorldPos="5 0 0" />)",
                const std::string& asStaticFile = "rock.msh",
                const std::string& asLight = R"(<PointLight Name="lamp" ID="40" WorldPos="0 3 0" Radius="4" />)") {
    mFolder.Write("maps/map.vkm", "<VykeMap />");
    for (const char* sTrack : kDynamicTracks) mFolder.Write("maps/map.vkm_" + std::string(sTrack), "<Track />");
    for (const char* sTrack : kStaticTracks) mFolder.Write("maps/map.vkm_" + std::string(sTrack), "<Track />");
    mFolder.Write("maps/map.vkm_StaticObject",
                  R"(<StaticObject><Section Name="main"><FileIndex_StaticObjects NumOfFiles="1"><File Id="0" Path=")" +
                      asStaticFile + R"(" /></FileIndex_StaticObjects><Objects>)" + asStatic +
                      "</Objects></Section></StaticObject>");
    mFolder.Write("maps/map.vkm_StaticComboArea",
                  R"(<StaticComboArea><Objects><StaticComboArea WorldPos="0 0 0" Scale="300000 300000 300000" /></Objects></StaticComboArea>)");
    mFolder.Write("maps/map.vkm_Entity",
                  R"(<Entity><Section Name="main"><FileIndex_Entities NumOfFiles="1"><File Id="0" Path="crate.ent" /></FileIndex_Entities><Objects>)" +
                      asEntities + "</Objects></Section></Entity>");
    mFolder.Write("maps/map.vkm_Light",
                  R"(<Light><Section Name="main"><Objects>)" + asLight + "</Objects></Section></Light>");
    cWorld* pLoaded = mpLoader->LoadMap(MapPath(), 0, nullptr);
    ASSERT_NE(pLoaded, nullptr);
    mvWorlds.push_back(pLoaded);
    mpLoaded = pLoaded;
    ASSERT_TRUE(cSystem::FileExists(CachePath("map_cache")));
    ASSERT_TRUE(cSystem::FileExists(CachePath("preload_cache")));
    SetFileTime(MapPath(), kBaseTime);
    for (const char* sTrack : kDynamicTracks) SetFileTime(TrackPath(sTrack), kBaseTime);
    for (const char* sTrack : kStaticTracks) SetFileTime(TrackPath(sTrack), kBaseTime);
    SetFileTime(CachePath("map_cache"), kBaseTime + 1);
    SetFileTime(CachePath("preload_cache"), kBaseTime + 1);
  }

  // Waits, within a limit, until the streaming thread has handed over or failed.
  int WaitForThread() {
    int lStage = 0, lState = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
      lState = mpStreamer->GetStreamState(lStage);
      if (lStage >= 5 || lState == cWorldStreamerSplit::kState_Failed) break;
      std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return lState;
  }
  cWorld* Keep(cWorld* apWorld) {
    if (apWorld) mvWorlds.push_back(apWorld);
    return apWorld;
  }

  static constexpr time_t kBaseTime = 1700000000;
  static constexpr int kManyEntityFiles = 400;
  cWorldLoaderVykeMapSplit* mpLoader = nullptr;
  std::unique_ptr<cWorldStreamerSplit> mpStreamer;
  cWorld* mpLoaded = nullptr;
};

TEST(WorldStreamerBudgetTest, StepsPerUpdateFollowThePriorityAndTheStage) {
  const struct {
    bool mbForce;
    eWorldStreamPriority mPriority;
    int mlStage;
    int mlSteps;
  } kCases[] = {
      {false, eWorldStreamPriority_Normal, 10, 3},     // 1.5 * 1.8867925 = 2.83 -> floor(3.33)
      {false, eWorldStreamPriority_Low, 11, 1},        // 0.1, raised to 1
      {false, eWorldStreamPriority_VeryHigh, 18, 833},  // 50 * 16.666668 = 833.3
      {false, eWorldStreamPriority_Paused, 18, 0},
      {true, eWorldStreamPriority_Paused, 18, 1},
      {false, eWorldStreamPriority_VeryHigh, 17, 1},  // terrain and the settings stages take one
      {false, eWorldStreamPriority_VeryHigh, 21, 1},
      {false, eWorldStreamPriority_High, 5, 1},
      {false, eWorldStreamPriority_High, 27, 1},
      {false, eWorldStreamPriority_High, 25, 44},  // 4 * 11.111111 = 44.4
      {false, eWorldStreamPriority_Normal, 24, 1},  // 0.375
      {false, eWorldStreamPriority_LastEnum, 14, 2},  // factor 1: 1.85 -> floor(2.35)
  };
  for (const auto& c : kCases)
    EXPECT_EQ(cWorldStreamerSplit::GetStepBudget(c.mbForce, c.mPriority, c.mlStage), c.mlSteps)
        << "priority " << c.mPriority << " stage " << c.mlStage;
}

TEST_F(WorldStreamerTest, StartRefusesMissingFilesAndCachesNotNewerThanTheStaticTracks) {
  WriteMap("");
  struct cCase {
    const char* msWhat;
    std::function<void()> mSetUp;
    const char* msError;  // null: the stream starts
  };
  const std::string sMap = cString::To8Char(MapPath());
  const std::string sNotFound = "ERROR: Failed to start streaming of map " + sMap + ", file(s) not found\n";
  const std::string sOutOfDate =
      "ERROR: Failed to start streaming of map " + sMap + ", map_cache or preload_cache is out of date\n";
  const cCase kCases[] = {
      {"cache a second newer", [] {}, nullptr},
      {"newer dynamic track", [&] { SetFileTime(TrackPath("Entity"), kBaseTime + 50); }, nullptr},
      {"preload cache older", [&] { SetFileTime(CachePath("preload_cache"), kBaseTime - 50); }, nullptr},
      {"cache as old as a static track", [&] { SetFileTime(TrackPath("Decal"), kBaseTime + 1); }, sOutOfDate.c_str()},
      {"cache as old as the main file", [&] { SetFileTime(MapPath(), kBaseTime + 1); }, sOutOfDate.c_str()},
      {"no preload cache", [&] { std::filesystem::remove(cString::To8Char(CachePath("preload_cache"))); },
       sOutOfDate.c_str()},
      {"no sound track", [&] { std::filesystem::remove(cString::To8Char(TrackPath("Sound"))); }, sNotFound.c_str()},
      {"no static track", [&] { std::filesystem::remove(cString::To8Char(TrackPath("Primitive"))); },
       sNotFound.c_str()},
  };
  const std::string sMapBytes = "<VykeMap />";
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msWhat);
    c.mSetUp();
    test::cLogCapture log;
    const bool bStarted = mpStreamer->StartStreaming(MapPath(), 0, nullptr);
    int lStage = -1;
    const int lState = mpStreamer->GetStreamState(lStage);
    if (c.msError == nullptr) {
      EXPECT_TRUE(bStarted);
      EXPECT_NE(lState, cWorldStreamerSplit::kState_Failed);
      mpStreamer->StopStreaming();
      EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Stopped);
    } else {
      EXPECT_FALSE(bStarted);
      EXPECT_EQ(lState, cWorldStreamerSplit::kState_Failed);
      EXPECT_EQ(log.Count(c.msError), 1);
    }
    // Back to the written map for the next case.
    for (const char* sTrack : {"Sound", "Primitive"})
      if (!cSystem::FileExists(TrackPath(sTrack))) mFolder.Write("maps/map.vkm_" + std::string(sTrack), "<Track />");
    if (!cSystem::FileExists(CachePath("preload_cache"))) mFolder.Write("maps/map.preload_cache", "<PreloadCache />");
    SetFileTime(MapPath(), kBaseTime);
    for (const char* sTrack : kStaticTracks) SetFileTime(TrackPath(sTrack), kBaseTime);
    SetFileTime(CachePath("map_cache"), kBaseTime + 1);
    SetFileTime(CachePath("preload_cache"), kBaseTime + 1);
  }
}

TEST_F(WorldStreamerTest, AStreamRunsOnItsOwnThreadAndBuildsTheWorldTheLoaderBuilds) {
  WriteMap(R"(<Entity Name="c1" ID="10" FileIndex="0" WorldPos="1 0 0" /><Entity Name="c2" ID="11" FileIndex="0" WorldPos="2 0 0" />)");
  cTestJob job;
  job.mbHold = true;
  mpStreamer->AddStreamJob(&job);
  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));

  // A second start while the thread is held leaves the stream alone.
  {
    test::cLogCapture log;
    EXPECT_FALSE(mpStreamer->StartStreaming(MapPath(), 0, nullptr));
    EXPECT_EQ(log.Count("ERROR: Failed to start streaming of map " + cString::To8Char(MapPath()) +
                        ", already streaming another map\n"),
              1);
    int lStage = -1;
    EXPECT_NE(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Failed);
    EXPECT_LT(lStage, 5);
    // Updates before the hand-over do nothing.
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_VeryHigh);
    EXPECT_EQ(listener.mpWorld, nullptr);
  }
  job.mbHold = false;
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  // The OS keeps 15 characters of a thread's name.
  EXPECT_EQ(job.msThreadName, std::string("WorldStream_map.vkm").substr(0, 15));
  EXPECT_NE(job.mStreamThread, std::this_thread::get_id());

  // Paused without force does nothing; the first step makes the world, on this thread.
  mpStreamer->UpdateStreaming(false, eWorldStreamPriority_Paused);
  EXPECT_EQ(listener.mpWorld, nullptr);
  mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
  cWorld* pWorld = Keep(listener.mpWorld);
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(listener.mpPhysics, pWorld->GetPhysicsWorld());
  EXPECT_FALSE(pWorld->IsActive());
  EXPECT_EQ(job.mMainThread, std::this_thread::get_id());
  int lStage = -1;
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Creating);
  EXPECT_EQ(lStage, 6);

  // One forced step per update: in the entity stage the first of two entities makes 5 * 1/2,
  // clamped to the whole stage.
  for (int i = 0; i < 200 && lStage < 26; ++i) {
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
    mpStreamer->GetStreamState(lStage);
  }
  ASSERT_EQ(lStage, 26);
  EXPECT_FLOAT_EQ(mpStreamer->GetStreamProgress(27), 23.0f / 29.0f);
  mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_CreatingEntities);
  EXPECT_FLOAT_EQ(mpStreamer->GetStreamProgress(27), 24.0f / 29.0f);
  // Reached targets count as whole.
  EXPECT_FLOAT_EQ(mpStreamer->GetStreamProgress(20), 1.0f);

  mpStreamer->FinishStreaming();
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  EXPECT_EQ(mpStreamer->GetStreamWorld(), nullptr);
  EXPECT_EQ(job.mlStreamRuns, 1);
  EXPECT_EQ(job.mlMainRuns, 1);

  // What the loader made from the same files.
  ASSERT_NE(mpLoaded, nullptr);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), mpLoaded->GetStaticMeshEntities().size());
  EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);
  for (const char* sName : {"c1", "c2"}) {
    ASSERT_NE(pWorld->GetDynamicMeshEntity(sName), nullptr) << sName;
    EXPECT_EQ(pWorld->GetDynamicMeshEntity(sName)->GetWorldPosition(),
              mpLoaded->GetDynamicMeshEntity(sName)->GetWorldPosition());
  }
  ASSERT_NE(pWorld->GetLight("lamp"), nullptr);
  EXPECT_EQ(pWorld->GetFileName(), MapPath());

  // The streamer takes the next map after the last one ended; the job runs again.
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  mpStreamer->FinishStreaming();
  Keep(listener.mpWorld);
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  EXPECT_EQ(job.mlStreamRuns, 2);
}

TEST_F(WorldStreamerTest, AnEmptyEntityListCountsAsDone) {
  WriteMap("");
  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  int lStage = 0;
  for (int i = 0; i < 200 && lStage < 26; ++i) {
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
    mpStreamer->GetStreamState(lStage);
  }
  Keep(listener.mpWorld);
  ASSERT_EQ(lStage, 26);
  EXPECT_FLOAT_EQ(mpStreamer->GetStreamProgress(27), 24.0f / 29.0f);
  mpStreamer->FinishStreaming();
}

TEST_F(WorldStreamerTest, ADamagedCacheHeaderFailsTheStreamWithItsMessage) {
  WriteMap("");
  const struct {
    std::string mBytes;
    const char* msMessage;
  } kCases[] = {
      {std::string("\x1F\x45\x41\xF4\x13\x00\x00\x00", 8),
       "File to load map cache. Incorrect MAP_CACHE version (19 instead of 21)! Invalid header!\n"},
      // A cache of the writer before the shape bodies kept their turn.
      {std::string("\x1F\x45\x41\xF4\x14\x00\x00\x00", 8),
       "File to load map cache. Incorrect MAP_CACHE version (20 instead of 21)! Invalid header!\n"},
      // 0xF441451E read as signed; the expected magic 0xF441451F printed unsigned.
      {std::string("\x1E\x45\x41\xF4\x15\x00\x00\x00", 8),
       "File to load map cache. It does not have right MAP_CACHE magic number (-197049058 instead of 4097918239)! "
       "Invalid header!\n"},
  };
  for (const auto& c : kCases) {
    {
      std::ofstream file(cString::To8Char(CachePath("map_cache")), std::ios::binary | std::ios::trunc);
      file << c.mBytes;
    }
    SetFileTime(CachePath("map_cache"), kBaseTime + 1);
    cTestListener listener;
    ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
    ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_Failed);
    EXPECT_EQ(mpStreamer->GetErrorMessage(), c.msMessage);
    // A failed stream does nothing more until it is ended, and ending it keeps the state.
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_VeryHigh);
    EXPECT_EQ(listener.mpWorld, nullptr);
    mpStreamer->FinishStreaming();
    int lStage = 0;
    EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Failed);
    EXPECT_TRUE(mpStreamer->GetErrorMessage().empty());
  }
}

TEST_F(WorldStreamerTest, TheMapsFilesAreReadInPiecesWithAPauseAfterEach) {
  WriteMap("");
  // The main file, a track and the preload cache of 4 MiB each: four pieces of 1 MiB, so three
  // pauses in each, whatever else the thread waits for.
  const size_t kSize = 4 * 1048576;
  const auto padded = [&](const std::string& asHead, const std::string& asTail) {
    return asHead + std::string(kSize - asHead.size() - asTail.size(), ' ') + asTail;
  };
  mFolder.Write("maps/map.vkm", padded("<VykeMap>", "</VykeMap>"));
  mFolder.Write("maps/map.vkm_Sound", padded("<Track>", "</Track>"));
  std::string sPreload;
  {
    std::ifstream file(std::filesystem::path(cString::To8Char(CachePath("preload_cache"))), std::ios::binary);
    sPreload.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ASSERT_LT(sPreload.size(), kSize);
  mFolder.Write("maps/map.preload_cache", sPreload + std::string(kSize - sPreload.size(), '\n'));
  SetFileTime(MapPath(), kBaseTime);
  SetFileTime(TrackPath("Sound"), kBaseTime);
  SetFileTime(CachePath("preload_cache"), kBaseTime + 1);

  cTestJob job;
  mpStreamer->AddStreamJob(&job);
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, nullptr));
  mpStreamer->FinishStreaming();
  int lStage = 0;
  ASSERT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  ASSERT_EQ(job.mlStreamRuns, 1);
  EXPECT_GE(job.mlStreamThreadSleeps, 9);
}

TEST_F(WorldStreamerTest, OnlyAnAnimationCompiledAfterItsSourceIsLoadedAhead) {
  WriteMap("");
  mFolder.Write("maps/map.preload_cache", R"(<PreloadCache><EntFiles><File Path="walker.ent" /></EntFiles></PreloadCache>)");
  SetFileTime(CachePath("preload_cache"), kBaseTime + 1);
  const auto source = [&](const char* asName) { return gpSuiteFiles->Path("ents/" + std::string(asName) + ".dae"); };
  // Compiled a second after its source, and a second before it.
  SetFileTime(source("walk_fresh"), kBaseTime - 10);
  SetFileTime(cMeshLoaderMSH::GetCachePath(source("walk_fresh"), "anm"), kBaseTime - 9);
  SetFileTime(source("walk_stale"), kBaseTime - 9);
  SetFileTime(cMeshLoaderMSH::GetCachePath(source("walk_stale"), "anm"), kBaseTime - 10);

  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, nullptr));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  const std::vector<cStreamPreloadEntry>& vAnimations = mpStreamer->GetPreloadList(eStreamPreloadList_Animations);
  ASSERT_EQ(vAnimations.size(), 2u);
  EXPECT_EQ(vAnimations[0].msName, "walk_fresh.dae");
  EXPECT_EQ(vAnimations[1].msName, "walk_stale.dae");
  // Through the animation stage, a bounded number of single steps.
  int lStage = 0;
  for (int i = 0; i < 1000; ++i) {
    mpStreamer->GetStreamState(lStage);
    if (lStage > 10) break;
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
  }
  ASSERT_GT(lStage, 10);
  ASSERT_NE(vAnimations[0].mpResource, nullptr);
  EXPECT_EQ(vAnimations[0].mpResource->GetFullPath(), source("walk_fresh"));
  EXPECT_EQ(vAnimations[1].mpResource, nullptr);
  mpStreamer->FinishStreaming();
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
}

TEST_F(WorldStreamerTest, StopAndTheFinishLimitEndAStreamWhoseThreadIsBusy) {
  WriteMap("");
  cTestJob job;
  job.mlHoldMs = 300;
  mpStreamer->AddStreamJob(&job);
  cTestListener listener;

  // Stop waits for the thread's current item and leaves no world behind.
  job.mbHold = true;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  mpStreamer->StopStreaming();
  int lStage = 0;
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Stopped);
  EXPECT_TRUE(mpStreamer->GetErrorMessage().empty());
  EXPECT_EQ(listener.mpWorld, nullptr);

  // A finish whose thread does not hand over within the limit gives up with an error.
  job.mbHold = true;
  mpStreamer->SetFinishTimeLimit(50);
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  test::cLogCapture log;
  mpStreamer->FinishStreaming();
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Failed);
  EXPECT_EQ(log.CountContaining("Gave up finishing the stream of map "), 1);
  EXPECT_EQ(listener.mpWorld, nullptr);

  // A stream that keeps moving is seen through however long it takes in all: twelve jobs of
  // 30 ms each hold the thread for at least 360 ms, well past the limit of 150 ms, and each ends
  // well within it.
  job.mbHold = false;
  std::vector<std::unique_ptr<cTestJob>> vSlow;
  for (int i = 0; i < 12; ++i) {
    vSlow.push_back(std::make_unique<cTestJob>());
    vSlow.back()->mbHold = true;
    vSlow.back()->mlHoldMs = 30;
    mpStreamer->AddStreamJob(vSlow.back().get());
  }
  mpStreamer->SetFinishTimeLimit(150);
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  test::cLogCapture slowLog;
  mpStreamer->FinishStreaming();
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  EXPECT_EQ(slowLog.CountContaining("Gave up finishing the stream of map "), 0);
  for (const auto& pSlow : vSlow) EXPECT_EQ(pSlow->mlStreamRuns, 1);
  EXPECT_NE(listener.mpWorld, nullptr);
}

TEST_F(WorldStreamerTest, TheScanListsEveryResourceFileOnceAndTheStreamHandsThemBack) {
  WriteMap(R"(<Entity Name="c1" ID="10" FileIndex="0" />)",
           R"(<StaticObject Name="a" ID="1" FileIndex="0" />)", "rock.msh",
           R"(<PointLight Name="lamp" ID="40" Gobo="gobo_point.dds" Radius="4" />)"
           R"(<SpotLight Name="spot" ID="41" Gobo="gobo_spot.dds" Radius="4" />)");
  // The same material by path and through an entity file, a file that is not there, and an
  // entity file that the map's entity names too.
  mFolder.Write("maps/map.preload_cache",
                R"(<PreloadCache><Materials><Material Path="wood.mat" /><Material Path="missing.mat" /></Materials>)"
                R"(<EntFiles><File Path="barrel.ent" /><File Path="crate.ent" /></EntFiles>)"
                R"(<ParticleSystems><ParticleSystem Path="smoke.ps" /></ParticleSystems></PreloadCache>)");
  SetFileTime(CachePath("preload_cache"), kBaseTime + 1);

  cTestListener listener;
  // Without lights the gobos are loaded by the stream alone.
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), eVykeMapLoadFlag_NoLights, &listener));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  auto names = [&](eStreamPreloadList aList) {
    std::vector<std::string> vNames;
    for (const cStreamPreloadEntry& entry : mpStreamer->GetPreloadList(aList)) vNames.push_back(entry.msName);
    return vNames;
  };
  auto values = [&](eStreamPreloadList aList) {
    std::vector<int> vValues;
    for (const cStreamPreloadEntry& entry : mpStreamer->GetPreloadList(aList)) vValues.push_back(entry.mlValue);
    return vValues;
  };
  using tNames = std::vector<std::string>;
  EXPECT_EQ(names(eStreamPreloadList_EntityFiles), (tNames{"crate.ent", "barrel.ent"}));
  // MaterialNum 3 numbers m from 01; with 12 only the tenth, n10, has a file.
  EXPECT_EQ(names(eStreamPreloadList_Materials),
            (tNames{"wood.mat", "stone.mat", "m01.mat", "m02.mat", "m03.mat", "n10.mat"}));
  EXPECT_EQ(names(eStreamPreloadList_Meshes), (tNames{"crate.msh", "rock.msh"}));
  EXPECT_EQ(names(eStreamPreloadList_ParticleSystems), (tNames{"smoke.ps"}));
  // The point light's gobo is a cube map, the spot light's 2D; the material's colour map is sRGB,
  // its normal map not (0x400).
  EXPECT_EQ(names(eStreamPreloadList_Textures3),
            (tNames{"gobo_point.dds", "gobo_spot.dds", "stone.png", "stone_nrm.png"}));
  EXPECT_EQ(values(eStreamPreloadList_Textures3),
            (std::vector<int>{eTextureType_CubeMap, eTextureType_2D, eTextureType_2D, eTextureType_2D | 0x400}));
  EXPECT_TRUE(mpStreamer->GetPreloadList(eStreamPreloadList_Textures1).empty());
  ASSERT_FALSE(mpStreamer->GetPreloadList(eStreamPreloadList_EntityFiles).empty());
  EXPECT_EQ(mpStreamer->GetPreloadList(eStreamPreloadList_EntityFiles)[0].mlSize, std::string(kCrateEntity).size());
  // The scan read the entity files through their manager.
  EXPECT_NE(mpStreamer->GetPreloadList(eStreamPreloadList_EntityFiles)[1].mpResource, nullptr);

  cMaterialManager* pMaterials = gpEngine->GetResources()->GetMaterialManager();
  const tWString sM02 = mpStreamer->GetPreloadList(eStreamPreloadList_Materials)[3].msPath;
  ASSERT_EQ(pMaterials->FindLoadedResourceByFullPath(sM02), nullptr);
  // One step per update; the terrain stage takes six whatever the map holds.
  int lStage = 0, lTerrainSteps = 0;
  auto stepUntil = [&](int alStage) {
    for (int i = 0; i < 200 && lStage < alStage; ++i) {
      mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
      mpStreamer->GetStreamState(lStage);
      if (lStage == 17 || lStage == 18) ++lTerrainSteps;
    }
    return lStage;
  };
  // The materials stage made the material that only the particle system names, for the stream.
  ASSERT_EQ(stepUntil(15), 15);
  iResourceBase* pM02 = pMaterials->FindLoadedResourceByFullPath(sM02);
  ASSERT_NE(pM02, nullptr);
  EXPECT_EQ(pM02->GetUserCount(), 1u);
  // The particle system's data, loaded in its stage, takes its own user.
  ASSERT_EQ(stepUntil(16), 16);
  EXPECT_EQ(pM02->GetUserCount(), 2u);
  ASSERT_EQ(stepUntil(18), 18);
  // Entering 17 from 16 is a step, then six in 17.
  EXPECT_EQ(lTerrainSteps, 7);
  mpStreamer->FinishStreaming();
  Keep(listener.mpWorld);
  ASSERT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  // The stream handed its user back; the particle data keeps the other.
  EXPECT_EQ(pM02->GetUserCount(), 1u);
}

// What the running map already holds is taken by the scan as it is, one user more, and handed
// back when the stream ends.
TEST_F(WorldStreamerTest, TheScanTakesMaterialsAndParticleSystemsAlreadyLoadedAsTheyAre) {
  cMaterialManager* pMaterials = gpEngine->GetResources()->GetMaterialManager();
  cParticleManager* pParticles = gpEngine->GetResources()->GetParticleManager();
  cMaterial* pHeld = pMaterials->CreateMaterial("held.mat");
  ASSERT_NE(pHeld, nullptr);
  ASSERT_NE(pHeld->GetTexture(eMaterialTexture_Diffuse), nullptr);
  cParticleSystemData* pFire = pParticles->Preload("heldfire.ps");
  ASSERT_NE(pFire, nullptr);
  pFire->IncUserCount();
  const uint32_t lHeldUsers = pHeld->GetUserCount(), lFireUsers = pFire->GetUserCount();

  WriteMap("");
  mFolder.Write("maps/map.preload_cache",
                R"(<PreloadCache><Materials><Material Path="held.mat" /></Materials>)"
                R"(<ParticleSystems><ParticleSystem Path="heldfire.ps" /></ParticleSystems></PreloadCache>)");
  SetFileTime(CachePath("preload_cache"), kBaseTime + 1);
  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  auto entry = [&](eStreamPreloadList aList, const std::string& asName) -> const cStreamPreloadEntry* {
    for (const cStreamPreloadEntry& e : mpStreamer->GetPreloadList(aList))
      if (e.msName == asName) return &e;
    return nullptr;
  };
  const cStreamPreloadEntry* pHeldEntry = entry(eStreamPreloadList_Materials, "held.mat");
  const cStreamPreloadEntry* pFireEntry = entry(eStreamPreloadList_ParticleSystems, "heldfire.ps");
  ASSERT_NE(pHeldEntry, nullptr);
  ASSERT_NE(pFireEntry, nullptr);
  EXPECT_EQ(pHeldEntry->mpResource, pHeld);
  EXPECT_EQ(pFireEntry->mpResource, pFire);
  EXPECT_EQ(pHeld->GetUserCount(), lHeldUsers + 1);
  EXPECT_EQ(pFire->GetUserCount(), lFireUsers + 1);
  // The material's texture as it was made, by its full path: 2D, with mipmaps (no 0x800), not
  // animated (no 0x200), in the material's group (3); the emitter's material is listed from the
  // loaded system.
  iTexture* pDiffuse = pHeld->GetTexture(eMaterialTexture_Diffuse);
  const cStreamPreloadEntry* pTexture = entry(eStreamPreloadList_Textures3, pDiffuse->GetName());
  ASSERT_NE(pTexture, nullptr);
  EXPECT_EQ(pTexture->msPath, pDiffuse->GetFullPath());
  EXPECT_EQ(pTexture->mlValue & 0xFF, eTextureType_2D);
  EXPECT_EQ(pTexture->mlValue & (0x800 | 0x200 | 0x1000), 0);
  EXPECT_NE(entry(eStreamPreloadList_Materials, "m01.mat"), nullptr);

  mpStreamer->FinishStreaming();
  Keep(listener.mpWorld);
  int lStage = 0;
  ASSERT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  EXPECT_EQ(pHeld->GetUserCount(), lHeldUsers);
  EXPECT_EQ(pFire->GetUserCount(), lFireUsers);
  pMaterials->Destroy(pHeld);
  pParticles->Destroy(pFire);
}

TEST_F(WorldStreamerTest, TheTerrainsImagesAndMaterialsAreListedInTheirGroups) {
  WriteMap("");
  // Only a PNG colour blend, a DDS weight image for layer 0, and a layer without an ID.
  mFolder.Write("maps/map.vkm_Terrain",
                R"(<Terrain><Terrain BaseMaterialFile="wood.mat" DiffuseColorBlendActive="true">)"
                R"(<DetailTextures><Detail ID="0" File="stone.png" /></DetailTextures>)"
                R"(<BlendLayers><Layer ID="0" /><Layer><Channel File="m01.mat" /></Layer></BlendLayers>)"
                R"(</Terrain></Terrain>)");
  mFolder.Write("maps/map.vkm_Terrain_diffusecolorblend.png", "png");
  mFolder.Write("maps/map.vkm_Terrain_blendlayer_0.dds", "dds");
  mFolder.Write("maps/map.preload_cache", "<PreloadCache />");
  SetFileTime(TrackPath("Terrain"), kBaseTime);
  SetFileTime(CachePath("preload_cache"), kBaseTime + 1);

  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, nullptr));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  auto list = [&](eStreamPreloadList aList) {
    std::vector<std::pair<std::string, int>> vEntries;
    for (const cStreamPreloadEntry& entry : mpStreamer->GetPreloadList(aList))
      vEntries.emplace_back(entry.msName, entry.mlValue);
    return vEntries;
  };
  using tList = std::vector<std::pair<std::string, int>>;
  const std::string sBase = cString::To8Char(TrackPath("Terrain"));
  // The terrain's materials are of group 2; the layer without an ID lists nothing.
  EXPECT_EQ(list(eStreamPreloadList_Materials), (tList{{"wood.mat", 2}}));
  // Without its DDS the colour blend is loaded at once, as a PNG.
  EXPECT_EQ(list(eStreamPreloadList_Textures1), (tList{{sBase + "_diffusecolorblend.png", eTextureType_2D}}));
  EXPECT_EQ(list(eStreamPreloadList_Textures2),
            (tList{{"stone.png", eTextureType_2D}, {sBase + "_blendlayer_0.dds", eTextureType_2D | 0x400}}));
  mpStreamer->StopStreaming();
}

// The terrain's DDS height map is decoded on the streaming thread and the terrain stage hands that
// very map to the terrain; a file that does not read leaves the stage to load (and report) it.
TEST_F(WorldStreamerTest, TheHeightMapIsDecodedOnTheThreadAndTheTerrainTakesIt) {
  WriteMap("");
  mFolder.Write("maps/map.vkm_Terrain",
                R"(<Terrain><Terrain Active="true" GeometryPatchSize="4" TexturePatchSize="4" MaxHeight="20" />)"
                R"(</Terrain>)");
  mFolder.Write("maps/map.preload_cache", "<PreloadCache />");
  SetFileTime(TrackPath("Terrain"), kBaseTime);
  SetFileTime(CachePath("preload_cache"), kBaseTime + 1);
  const tWString sImage = TrackPath("Terrain") + u"_heightmap.dds";

  // Texels (128, 64, 0): 128/256 + 64/256² high.
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(8, 8, 1), ePixelFormat_RGB);
  const unsigned char vPixel[3] = {128, 64, 0};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) bitmap.SetPixel(0, 0, cVector3l(x, y, 0), vPixel);
  cBitmapLoaderDDS dds;
  ASSERT_TRUE(dds.SaveBitmap(&bitmap, sImage, 0));
  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  cHeightMap* pStreamed = mpStreamer->GetStreamedHeightMap();
  ASSERT_NE(pStreamed, nullptr);
  EXPECT_EQ(pStreamed->GetSize(), cVector2l(8, 8));
  EXPECT_FLOAT_EQ(pStreamed->GetValue(3, 5), 128 / 256.0f + 64 / 65536.0f);
  int lStage = 0;
  for (int i = 0; i < 100 && lStage <= 17; ++i) {
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
    mpStreamer->GetStreamState(lStage);
  }
  cWorld* pWorld = Keep(listener.mpWorld);
  ASSERT_GT(lStage, 17);
  ASSERT_NE(pWorld->GetTerrain(), nullptr);
  EXPECT_TRUE(pWorld->GetTerrainActive());
  EXPECT_EQ(pWorld->GetTerrain()->mpHeightMap, pStreamed);
  EXPECT_EQ(mpStreamer->GetStreamedHeightMap(), nullptr);
  mpStreamer->StopStreaming();

  // Not an image: nothing is held, and the stage's own load switches the terrain off.
  mFolder.Write("maps/map.vkm_Terrain_heightmap.dds", "not an image");
  cTestListener second;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &second));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  EXPECT_EQ(mpStreamer->GetStreamedHeightMap(), nullptr);
  lStage = 0;
  for (int i = 0; i < 100 && lStage <= 17; ++i) {
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
    mpStreamer->GetStreamState(lStage);
  }
  cWorld* pSecond = Keep(second.mpWorld);
  ASSERT_GT(lStage, 17);
  EXPECT_FALSE(pSecond->GetTerrainActive());
  mpStreamer->StopStreaming();
}

// The six counts of a map cache's header: bodies, shape bodies, mesh entities, strings, vertex
// buffers, meshes.
std::vector<int32_t> CacheCounts(const tWString& asPath) {
  std::ifstream file(cString::To8Char(asPath), std::ios::binary);
  std::vector<int32_t> vCounts(6, -1);
  file.seekg(8);
  file.read(reinterpret_cast<char*>(vCounts.data()), 24);
  return vCounts;
}

// The bodies of a physics world as names and flags, in order of name.
std::vector<std::tuple<tString, bool, bool, bool, bool>> BodySummary(iPhysicsWorld* apWorld) {
  std::vector<std::tuple<tString, bool, bool, bool, bool>> vBodies;
  if (apWorld == nullptr) return vBodies;
  for (iPhysicsBody* pBody : apWorld->GetBodies())
    vBodies.emplace_back(pBody->GetName(), pBody->IsStatic(), pBody->GetCollide(), pBody->GetCollideCharacter(),
                         pBody->GetBlocksLight());
  std::sort(vBodies.begin(), vBodies.end());
  return vBodies;
}

TEST_F(WorldStreamerTest, TheStaticPartComesFromTheMapCacheARecordAStep) {
  WriteMap("");
  const std::vector<int32_t> vCounts = CacheCounts(CachePath("map_cache"));
  // The colliding objects' body, read from its cache record (its shape decoded off the main
  // thread), comes out as the loader makes it.
  ASSERT_GE(vCounts[0], 1);
  ASSERT_GE(vCounts[2], 1);
  ASSERT_GE(vCounts[4], 1);
  ASSERT_GE(vCounts[5], 1);
  test::cLogCapture log;
  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  std::map<int, int> mapSteps;
  int lStage = 0;
  size_t lEntitiesBefore20 = 99;
  for (int i = 0; i < 400 && lStage < 21; ++i) {
    mpStreamer->GetStreamState(lStage);
    if (lStage == 20 && lEntitiesBefore20 == 99) lEntitiesBefore20 = listener.mpWorld->GetStaticMeshEntities().size();
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
    ++mapSteps[lStage];
    mpStreamer->GetStreamState(lStage);
  }
  cWorld* pWorld = Keep(listener.mpWorld);
  ASSERT_EQ(lStage, 21);
  // One step a record, and one more that moves on: bodies, shape bodies and vertex buffers, then
  // the meshes, then their entities, which alone put something into the world.
  EXPECT_EQ(mapSteps[6], vCounts[0] + vCounts[1] + vCounts[4] + 1);
  EXPECT_EQ(mapSteps[19], vCounts[5] + 1);
  EXPECT_EQ(mapSteps[20], vCounts[2] + 1);
  EXPECT_EQ(lEntitiesBefore20, 0u);
  EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), mpLoaded->GetStaticMeshEntities().size());
  EXPECT_EQ(BodySummary(pWorld->GetPhysicsWorld()).size(), BodySummary(mpLoaded->GetPhysicsWorld()).size());
  EXPECT_GE(BodySummary(pWorld->GetPhysicsWorld()).size(), static_cast<size_t>(vCounts[0]));
  EXPECT_EQ(BodySummary(pWorld->GetPhysicsWorld()), BodySummary(mpLoaded->GetPhysicsWorld()));
  mpStreamer->FinishStreaming();
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  // The cache was taken as it was.
  EXPECT_EQ(log.CountContaining("Saving cache file for"), 0);
  EXPECT_EQ(log.CountContaining("is damaged"), 0);
}

// The shape bodies streamed from the cache lie as the load that wrote it built them: the entity
// file's capsule turned to y, the mesh collider's along x.
TEST_F(WorldStreamerTest, StreamedShapeBodiesLieAsTheBuiltOnesDid) {
  WriteMap("", R"(<StaticObject Name="p" ID="1" FileIndex="0" WorldPos="2 0 0" />)", "pillar.msh");
  ASSERT_EQ(CacheCounts(CachePath("map_cache"))[1], 2);
  const std::vector<std::tuple<float, int, int, int>> kWanted = {{0.25f, 1, 0, 0}, {0.5f, 0, 1, 0}};
  ASSERT_EQ(ShapeBodyCapsules(mpLoaded->GetPhysicsWorld()), kWanted);
  test::cLogCapture log;
  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  int lStage = 0;
  for (int i = 0; i < 400 && lStage < 21; ++i) {
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
    mpStreamer->GetStreamState(lStage);
  }
  cWorld* pWorld = Keep(listener.mpWorld);
  ASSERT_EQ(lStage, 21);
  EXPECT_EQ(ShapeBodyCapsules(pWorld->GetPhysicsWorld()), kWanted);
  mpStreamer->FinishStreaming();
  // Read from the cache, not built again.
  EXPECT_EQ(log.CountContaining("Saving cache file for"), 0);
}

TEST_F(WorldStreamerTest, AStaleOrDamagedMapCacheGivesTheStaticPartBuiltAfresh) {
  const tWString sRock = gpSuiteFiles->Path("ents/rock.msh");
  struct cCase {
    const char* msWhat;
    std::function<void()> mChange;
    bool mbDamaged;
  };
  const cCase kCases[] = {
      {"a source mesh newer than the cache", [&] { SetFileTime(sRock, kBaseTime + 50); }, false},
      {"a count the file cannot hold",
       [&] {
         std::fstream file(cString::To8Char(CachePath("map_cache")), std::ios::binary | std::ios::in | std::ios::out);
         const int32_t lHuge = 0x7fffffff;
         file.seekp(8 + 5 * 4);
         file.write(reinterpret_cast<const char*>(&lHuge), 4);
       },
       true},
      {"the last mesh entity cut short",
       [&] {
         const std::string sPath = cString::To8Char(CachePath("map_cache"));
         std::filesystem::resize_file(sPath, std::filesystem::file_size(sPath) - 10);
       },
       true},
  };
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msWhat);
    WriteMap("");
    c.mChange();
    SetFileTime(CachePath("map_cache"), kBaseTime + 1);
    test::cLogCapture log;
    cTestListener listener;
    ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
    ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
    int lStage = 0;
    for (int i = 0; i < 400 && lStage < 21; ++i) {
      mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
      mpStreamer->GetStreamState(lStage);
    }
    cWorld* pWorld = Keep(listener.mpWorld);
    ASSERT_EQ(lStage, 21);
    // Built once, nothing left over from the records read before the damage showed.
    EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), mpLoaded->GetStaticMeshEntities().size());
    EXPECT_EQ(log.Count("Saving cache file for '" + cString::To8Char(MapPath()) + "'\n"), 1);
    EXPECT_EQ(log.CountContaining("is damaged"), c.mbDamaged ? 1 : 0);
    mpStreamer->FinishStreaming();
    EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
    SetFileTime(sRock, kBaseTime - 100);
  }
}

TEST_F(WorldStreamerTest, TerrainDecalsUndergrowthEnvironmentParticlesAndDetailMeshesAreMadeOneAStep) {
  // An entity kept in the light track, whose other objects are done a stage earlier.
  WriteMap("", R"(<StaticObject Name="a" ID="1" FileIndex="0" />)", "rock.msh",
           R"(<PointLight Name="lamp" ID="40" Radius="4" />)"
           R"(</Objects></Section><Section Name="late"><FileIndex_Entities NumOfFiles="1"><File Id="0" Path="crate.ent" /></FileIndex_Entities><Objects>)"
           R"(<Entity Name="stray" ID="50" FileIndex="0" WorldPos="3 0 0" />)");
  mFolder.Write("maps/map.vkm",
                R"(<VykeMap><GlobalSettings><EnvParticles Active="true">)"
                R"(<EnvParticle Name="dust" Texture="streamdust.png" /><Other /><EnvParticle Name="snow" />)"
                R"(</EnvParticles></GlobalSettings></VykeMap>)");
  mFolder.Write("maps/map.vkm_Terrain",
                R"(<Terrain><Terrain Active="true" GeometryPatchSize="4" TexturePatchSize="4" MaxHeight="20" UnitSize="2">)"
                R"(<DetailTextures><Detail ID="0" File="streamdetail.dds" /></DetailTextures>)"
                R"(<Sections><Section Name="main">)"
                R"(<FileIndex_TerrainDecals NumOfFiles="1"><File Id="0" Path="wood.mat" /></FileIndex_TerrainDecals>)"
                R"(<FileIndex_UndergrowthMaterials NumOfFiles="1"><File Id="0" Path="streamgrass.tum" /></FileIndex_UndergrowthMaterials>)"
                R"(<Decals><Decal FileIndex="0" Position="3 4" Size="2 2" /><Decal FileIndex="0" Position="1 1" /></Decals>)"
                R"(<Undergrowth><Circle Name="g" ID="60" FileIndex="0" Center="2 2" Radius="1" /></Undergrowth>)"
                R"(</Section></Sections></Terrain></Terrain>)");
  WriteHeightMapImage(mFolder.Path("maps/map.vkm_Terrain_heightmap.png"));
  // A detail mesh with one instance and one without any.
  mFolder.Write("maps/map.vkm_DetailMeshes",
                R"(<DetailMeshes><Objects MaxRange="55"><DetailMesh File="rock.msh" NumOfInstances="1">)"
                R"(<DetailMeshEntityPositions>1 2 3</DetailMeshEntityPositions>)"
                R"(<DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>)"
                R"(<DetailMeshEntityRadii>1</DetailMeshEntityRadii><DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>)"
                R"(<Materials><Material File="m03" /></Materials></DetailMesh>)"
                R"(<DetailMesh File="crate.msh" NumOfInstances="0" /></Objects></DetailMeshes>)");
  mFolder.Write("maps/streamgrass.tum", R"(<UndergrowthMaterial BaseMesh="rock.msh" />)");
  for (const char* sImage : {"maps/streamdust.png", "maps/streamdetail.dds"}) mFolder.Write(sImage, "not an image");
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("maps"), false);
  SetFileTime(MapPath(), kBaseTime);
  SetFileTime(TrackPath("Terrain"), kBaseTime);
  SetFileTime(TrackPath("DetailMeshes"), kBaseTime);

  // The texture loads of earlier streams are finished first: the stream's texture counters start
  // from an idle texture manager.
  cTextureManager* pTextures = gpEngine->GetResources()->GetTextureManager();
  const auto idleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (pTextures->GetStreamFullFinished() < pTextures->GetStreamRequestsQueued() &&
         std::chrono::steady_clock::now() < idleUntil) {
    pTextures->UpdateStreaming(0.02f);
    std::this_thread::yield();
  }
  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  // The environment particles' texture is streamed with the sky's; the detail texture with the terrain's.
  ASSERT_EQ(mpStreamer->GetPreloadList(eStreamPreloadList_Textures3).size(), 1u);
  EXPECT_EQ(mpStreamer->GetPreloadList(eStreamPreloadList_Textures3)[0].msName, "streamdust.png");
  EXPECT_EQ(mpStreamer->GetPreloadList(eStreamPreloadList_Textures3)[0].mlValue, eTextureType_2D);
  auto listed = [&](eStreamPreloadList aList, const std::string& asName) {
    for (const cStreamPreloadEntry& entry : mpStreamer->GetPreloadList(aList))
      if (entry.msName == asName) return true;
    return false;
  };
  EXPECT_TRUE(listed(eStreamPreloadList_Meshes, "rock.msh"));
  EXPECT_TRUE(listed(eStreamPreloadList_Materials, "m03.mat"));
  // The thread parsed the undergrowth material: the file may go now.
  std::filesystem::remove(cString::To8Char(mFolder.Path("maps/streamgrass.tum")));

  std::map<int, int> mapSteps;
  int lStage = 0, lState = 0;
  cResources* pResources = gpEngine->GetResources();
  int lDecalsAfterFirstStep = -1;
  bool bHeldDuringUndergrowth = false;
  const auto stepsUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (lStage < 27 && std::chrono::steady_clock::now() < stepsUntil) {
    // The objects wait for the streamed meshes, which the frame's resource update brings in;
    // they are in before the step so that every update below is one step.
    cMeshManager* pMeshes = pResources->GetMeshManager();
    while (lStage >= 23 && pMeshes->GetStreamRequestsFinished() < pMeshes->GetStreamRequestsQueued() &&
           std::chrono::steady_clock::now() < stepsUntil) {
      pMeshes->UpdateStreaming(0.02f);
      std::this_thread::yield();
    }
    mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
    const int lBefore = lStage;
    mpStreamer->GetStreamState(lStage);
    ++mapSteps[lBefore];
    if (lBefore == 18 && lStage == 18 && lDecalsAfterFirstStep < 0)
      lDecalsAfterFirstStep = listener.mpWorld->GetTerrain()->GetDecalNum();
    if (lBefore == 23 && lStage == 23) bHeldDuringUndergrowth = pResources->GetLoadedXmlDocument("streamgrass.tum") != nullptr;
    if (lBefore == 21 && lStage == 22) {
      EXPECT_EQ(listener.mpWorld->GetEnvironmentParticleNum(), 0);
    }
    if (lBefore == 23 && lStage == 24) {
      lState = mpStreamer->GetStreamState(lStage);
      EXPECT_EQ(lState, cWorldStreamerSplit::kState_UndergrowthCreated);
    }
  }
  cWorld* pWorld = Keep(listener.mpWorld);
  ASSERT_EQ(lStage, 27);
  // A step an item, and one that moves on: two decals, two sets (the other child is no set),
  // one area, two detail meshes.
  EXPECT_EQ(mapSteps[18], 3);
  EXPECT_EQ(lDecalsAfterFirstStep, 1);
  EXPECT_EQ(mapSteps[22], 3);
  EXPECT_EQ(mapSteps[23], 2);
  EXPECT_EQ(mapSteps[24], 3);
  ASSERT_NE(pWorld->GetDetailMeshes(), nullptr);
  EXPECT_EQ(pWorld->GetDetailMeshes()->GetDetailMeshNum(), 1);
  EXPECT_FLOAT_EQ(pWorld->GetDetailMeshes()->GetCurrentMaxRange(), 55);
  cTerrain* pTerrain = pWorld->GetTerrain();
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_EQ(pTerrain->GetDecalNum(), 2);
  EXPECT_EQ(pTerrain->GetUndergrowthAreas().size(), 1u);
  EXPECT_TRUE(bHeldDuringUndergrowth);
  EXPECT_EQ(pResources->GetLoadedXmlDocument("streamgrass.tum"), nullptr);
  EXPECT_TRUE(pWorld->GetEnvParticlesActive());
  ASSERT_EQ(pWorld->GetEnvironmentParticleNum(), 2);
  EXPECT_NE(pWorld->GetEnvironmentParticles("dust"), nullptr);
  EXPECT_NE(pWorld->GetEnvironmentParticles("snow"), nullptr);
  EXPECT_NE(pWorld->GetDynamicMeshEntity("stray"), nullptr);

  // The streamed detail texture holds the end back until the texture manager has finished it;
  // the stream's progress beyond its last stage shows the texture half done: (29 + 1/2) / 30.
  lState = mpStreamer->GetStreamState(lStage);
  EXPECT_NE(lState, cWorldStreamerSplit::kState_AllCreated);
  EXPECT_FLOAT_EQ(mpStreamer->GetStreamProgress(28), 29.5f / 30.0f);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (lState != cWorldStreamerSplit::kState_AllCreated && std::chrono::steady_clock::now() < until) {
    pResources->GetTextureManager()->UpdateStreaming(0.02f);
    mpStreamer->UpdateStreaming(false, eWorldStreamPriority_Normal);
    lState = mpStreamer->GetStreamState(lStage);
    std::this_thread::yield();
  }
  EXPECT_EQ(lState, cWorldStreamerSplit::kState_AllCreated);
  EXPECT_FLOAT_EQ(mpStreamer->GetStreamProgress(28), 1.0f);
  mpStreamer->FinishStreaming();
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  // The terrain's body is made at the end.
  EXPECT_NE(pTerrain->GetPhysicsBody(), nullptr);
}

TEST_F(WorldStreamerTest, TheAINodeFilesThePreloadCacheNamesGoToTheResourcesModule) {
  WriteMap("");
  mFolder.Write("maps/map_streamfloor.nodes", "<AINodes />");
  mFolder.Write("maps/evil.nodes", "<AINodes />");
  mFolder.Write("maps/map.preload_cache",
                R"(<PreloadCache><AINodes><Node Path="streamfloor" /><Node Path="gone" /><Node Path="../evil" />)"
                R"(</AINodes></PreloadCache>)");
  SetFileTime(CachePath("preload_cache"), kBaseTime + 1);
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("maps"), false);
  cResources* pResources = gpEngine->GetResources();
  test::cLogCapture log;
  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  ASSERT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
  // A name that leaves the map's folder is refused; a missing file is left out quietly.
  EXPECT_EQ(log.Count("ERROR: AI node name '../evil' of the preload cache is not a plain name, skipped\n"), 1);
  EXPECT_EQ(pResources->GetLoadedXmlDocument("map_streamfloor.nodes"), nullptr);
  mpStreamer->UpdateStreaming(true, eWorldStreamPriority_Paused);
  Keep(listener.mpWorld);
  iXmlDocument* pNodes = pResources->GetLoadedXmlDocument("map_streamfloor.nodes");
  ASSERT_NE(pNodes, nullptr);
  EXPECT_EQ(pNodes->GetPath(), mFolder.Path("maps/map_streamfloor.nodes"));
  EXPECT_EQ(pResources->GetLoadedXmlDocument("evil.nodes"), nullptr);
  mpStreamer->FinishStreaming();
  // The module keeps it after the stream.
  EXPECT_EQ(pResources->GetLoadedXmlDocument("map_streamfloor.nodes"), pNodes);
}

TEST_F(WorldStreamerTest, TheThreadsStagesShowTheirProgress) {
  WriteMap("");
  mFolder.Write("maps/map.preload_cache",
                R"(<PreloadCache><Materials><Material Path="m01.mat" /><Material Path="m02.mat" /></Materials>)"
                R"(</PreloadCache>)");
  SetFileTime(CachePath("preload_cache"), kBaseTime + 1);
  cTestJob first, held;
  mpStreamer->AddStreamJob(&first);
  mpStreamer->AddStreamJob(&held);
  held.mbHold = true;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, nullptr));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (held.mlStarted == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  int lStage = 0;
  EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Scanning);
  ASSERT_EQ(lStage, 4);
  const size_t lMaterials = mpStreamer->GetPreloadList(eStreamPreloadList_Materials).size();
  ASSERT_GE(lMaterials, 2u);
  // The second job of (materials + 2 jobs) items: (4 + (materials + 1) / (materials + 2)) / 5.
  EXPECT_FLOAT_EQ(mpStreamer->GetStreamProgress(5),
                  (4.0f + static_cast<float>(lMaterials + 1) / static_cast<float>(lMaterials + 2)) / 5.0f);
  held.mbHold = false;
  mpStreamer->StopStreaming();
}

// The main thread reads the progress and the error message while the streaming thread fills the
// lists the progress counts (run under the thread sanitizer with the "threads" label).
TEST_F(WorldStreamerTest, ProgressAndErrorMessageCanBeReadEveryMillisecondWhileTheThreadScans) {
  WriteMap("");
  std::string sFiles, sObjects;
  for (int i = 0; i < kManyEntityFiles; ++i) {
    sFiles += R"(<File Id=")" + std::to_string(i) + R"(" Path="many_)" + std::to_string(i) + R"(.ent" />)";
    sObjects += R"(<Entity Name="e)" + std::to_string(i) + R"(" ID=")" + std::to_string(100 + i) + R"(" FileIndex=")" +
                std::to_string(i) + R"(" />)";
  }
  mFolder.Write("maps/map.vkm_Entity", R"(<Entity><Section Name="main"><FileIndex_Entities NumOfFiles=")" +
                                           std::to_string(kManyEntityFiles) + R"(">)" + sFiles +
                                           "</FileIndex_Entities><Objects>" + sObjects + "</Objects></Section></Entity>");
  SetFileTime(TrackPath("Entity"), kBaseTime);
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, nullptr));
  int lStage = 0, lState = 0, lPolls = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    const float fProgress = mpStreamer->GetStreamProgress(5);
    EXPECT_GE(fProgress, 0.0f);
    EXPECT_LE(fProgress, 1.0f);
    EXPECT_EQ(mpStreamer->GetErrorMessage(), "");
    lState = mpStreamer->GetStreamState(lStage);
    ++lPolls;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (lStage < 5 && lState != cWorldStreamerSplit::kState_Failed && std::chrono::steady_clock::now() < until);
  ASSERT_EQ(lState, cWorldStreamerSplit::kState_ThreadDone);
  EXPECT_EQ(mpStreamer->GetPreloadList(eStreamPreloadList_EntityFiles).size(), static_cast<size_t>(kManyEntityFiles));
  EXPECT_FLOAT_EQ(mpStreamer->GetStreamProgress(5), 1.0f);
  EXPECT_GT(lPolls, 1);
  mpStreamer->StopStreaming();
}

// Maps of 2,000 and 20,000 static rocks through the main loop's own updates (normal priority,
// never forced): the static part's vertex buffers are decoded off the main thread, none is larger
// than a bound, and each is uploaded in parts of bounded size, so the larger map's longest update
// stays near the smaller one's (reading and uploading the buffer in one update made it ten times
// as long; making the storage of one buffer of the whole map, three to four times).
// Each update is measured in the main thread's processor time, which a busy machine taking the
// processor away does not lengthen, held to 1.5 times the smaller map's with 0.1 ms for the
// noise; and in the time it slept, its wall time less its time on a processor and its time
// waiting in the run queue for one, so that an update waiting for the decoding shows without the
// scheduler's delays, held to three times with 0.5 ms. The larger map takes several times the
// updates, and the longest of more samples is longer by chance alone (an interrupt, a page
// fault): the smaller map streams again until it has had as many updates as the larger, and its
// longest is taken over all of them. Five rounds, each map keeping its shortest longest update,
// so a busy spell of the machine falls on both. The streamed world holds what the loaded one
// holds.
TEST_F(WorldStreamerTest, ALargeMapsLongestUpdateStaysNearASmallMapsLongest) {
  struct tLongest {
    double mfCpuMs = 0;
    double mfAsleepMs = 0;
    int mlUpdates = 0;
  };
  // Streams the map written last; what its longest update took and how many updates it had.
  auto stream = [&](tLongest& aLongest) {
    cTestListener listener;
    EXPECT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
    EXPECT_EQ(WaitForThread(), cWorldStreamerSplit::kState_ThreadDone);
    int lStage = 0, lState = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    do {
      const test::tThreadTimes start = test::tThreadTimes::Now();
      mpStreamer->UpdateStreaming(false, eWorldStreamPriority_Normal);
      const test::tThreadTimes end = test::tThreadTimes::Now();
      aLongest.mfCpuMs = std::max(aLongest.mfCpuMs, test::CpuMs(start, end));
      aLongest.mfAsleepMs = std::max(aLongest.mfAsleepMs, test::AsleepMs(start, end));
      ++aLongest.mlUpdates;
      lState = mpStreamer->GetStreamState(lStage);
    } while (lStage < 27 && lState != cWorldStreamerSplit::kState_Failed && std::chrono::steady_clock::now() < until);
    EXPECT_EQ(lStage, 27);
    mpStreamer->FinishStreaming();
    EXPECT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
    cWorld* pWorld = Keep(listener.mpWorld);
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(pWorld->GetStaticMeshEntities().size(), mpLoaded->GetStaticMeshEntities().size());
    EXPECT_FALSE(pWorld->GetStaticMeshEntities().empty());
    for (cMeshEntity* pEntity : pWorld->GetStaticMeshEntities())
      for (int i = 0; i < pEntity->GetMesh()->GetSubMeshNum(); ++i)
        EXPECT_TRUE(pEntity->GetMesh()->GetSubMesh(i)->GetVertexBuffer()->IsCompiled());
  };
  auto writeRocks = [&](int alObjects) {
    std::string sStatic;
    for (int i = 0; i < alObjects; ++i)
      sStatic += R"(<StaticObject Name="r)" + std::to_string(i) + R"(" ID=")" + std::to_string(1000 + i) +
                 R"(" FileIndex="0" WorldPos=")" + std::to_string(i % 200 * 3) + " 0 " + std::to_string(i / 200 * 3) +
                 R"(" />)";
    WriteMap("", sStatic);
  };
  // The fastest of five rounds is compared; under a sanitizer no times are, and one round checks
  // the streamed worlds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr int kRounds = 1;
#else
  constexpr int kRounds = 5;
#endif
  tLongest small{1e9, 1e9}, large{1e9, 1e9};
  for (int lRound = 0; lRound < kRounds && !HasFatalFailure(); ++lRound) {
    tLongest largeRound, smallRound;
    writeRocks(20000);
    stream(largeRound);
    writeRocks(2000);
    for (int lStreams = 0; lStreams < 20 && smallRound.mlUpdates < largeRound.mlUpdates && !HasFatalFailure(); ++lStreams)
      stream(smallRound);
    small = {std::min(small.mfCpuMs, smallRound.mfCpuMs), std::min(small.mfAsleepMs, smallRound.mfAsleepMs),
             smallRound.mlUpdates};
    large = {std::min(large.mfCpuMs, largeRound.mfCpuMs), std::min(large.mfAsleepMs, largeRound.mfAsleepMs),
             largeRound.mlUpdates};
  }
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(small.mlUpdates, large.mlUpdates);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers make every allocation and release of a large buffer cost in proportion to its
  // size, which is what the bound is about: here the streamed worlds are checked, not the times.
  GTEST_SKIP() << "step times are not measured under a sanitizer";
#endif
  EXPECT_LT(large.mfCpuMs, 1.5 * small.mfCpuMs + 0.1)
      << "longest update of 20,000 rocks " << large.mfCpuMs << " ms, of 2,000 " << small.mfCpuMs
      << " ms (processor time)";
  EXPECT_LT(large.mfAsleepMs, 3 * small.mfAsleepMs + 0.5)
      << "longest update of 20,000 rocks slept " << large.mfAsleepMs << " ms, of 2,000 " << small.mfAsleepMs << " ms";
}

TEST_F(WorldStreamerTest, TheMainLoopDrawsWhileAMapStreamsAndTheStreamedMapDrawsAsTheLoadedOne) {
  // The unit cube (corners 0 and 1) scaled to (-1,-1,-6)..(1,1,-4) straight ahead, lit from
  // between it and the camera.
  WriteMap("", R"(<StaticObject Name="cube" ID="7" FileIndex="0" WorldPos="-1 -1 -6" Scale="2 2 2" />)", "unit.dae",
           R"(<PointLight Name="lamp" ID="8" WorldPos="0.5 0.5 -1" Radius="10" DiffuseColor="1 1 1 1" />)");
  const std::vector<unsigned char> vLoaded = test::RenderMainFrame(gpEngine, mpLoaded);

  cTestListener listener;
  ASSERT_TRUE(mpStreamer->StartStreaming(MapPath(), 0, &listener));
  // The frames go on while the map streams: each draws the running world and gives the stream
  // its steps.
  int lStage = 0, lState = 0, lFrames = 0;
  // Generous: under the thread sanitizer on a busy machine a software-drawn frame takes seconds,
  // and the stream takes one step a frame.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(200);
  do {
    const std::vector<unsigned char> vFrame = test::RenderMainFrame(gpEngine, mpLoaded);
    ASSERT_EQ(vFrame, vLoaded) << "frame " << lFrames;
    mpStreamer->UpdateStreaming(false, eWorldStreamPriority_Normal);
    lState = mpStreamer->GetStreamState(lStage);
    ++lFrames;
  } while (lStage < 27 && lState != cWorldStreamerSplit::kState_Failed && std::chrono::steady_clock::now() < until);
  ASSERT_EQ(lStage, 27);
  // Stage 17 alone takes six frames.
  EXPECT_GT(lFrames, 6);
  mpStreamer->FinishStreaming();
  ASSERT_EQ(mpStreamer->GetStreamState(lStage), cWorldStreamerSplit::kState_Finished);
  cWorld* pWorld = Keep(listener.mpWorld);
  ASSERT_NE(pWorld, nullptr);
  const std::vector<unsigned char> vStreamed = test::RenderMainFrame(gpEngine, pWorld);
  ASSERT_EQ(pWorld->GetStaticMeshEntities().size(), 1u);

  const cVector2l vScreen = gpEngine->GetGraphics()->GetLowLevel()->GetScreenSizeInt();
  auto pixel = [&](const std::vector<unsigned char>& avPixels, int alX, int alY) {
    const size_t i = (static_cast<size_t>(alY) * static_cast<size_t>(vScreen.x) + static_cast<size_t>(alX)) * 4;
    return avPixels[i] + avPixels[i + 1] + avPixels[i + 2];
  };
  // The front face at z = -4 covers the middle: lit there, the clear colour in the corners.
  EXPECT_GT(pixel(vStreamed, vScreen.x / 2, vScreen.y / 2), 30);
  EXPECT_EQ(pixel(vStreamed, 2, 2), 0);
  // Its top edge, y = 1 at z = -4, lies 1 / (4 tan 30°) = 0.433 of the half height above the middle.
  const int lEdge = vScreen.y / 2 + static_cast<int>(0.433f * static_cast<float>(vScreen.y / 2));
  EXPECT_GT(pixel(vStreamed, vScreen.x / 2, lEdge - 4), 30);
  EXPECT_EQ(pixel(vStreamed, vScreen.x / 2, lEdge + 4), 0);
  // Against the loaded map's frame: the share of pixels that differ noticeably.
  int lFar = 0;
  for (size_t i = 0; i + 3 < vLoaded.size(); i += 4) {
    int lDifference = 0;
    for (size_t c = 0; c < 3; ++c) lDifference += std::abs(int(vLoaded[i + c]) - int(vStreamed[i + c]));
    if (lDifference > 24) ++lFar;
  }
  EXPECT_LT(lFar / (static_cast<double>(vScreen.x) * vScreen.y), 0.01);
}

}  // namespace
}  // namespace vyke
