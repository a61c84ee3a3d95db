#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/world_loading/WorldStreamerListener.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGuiSource.h"
#include "tests/support/TestPhysics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

const std::string kDashes = "--------------------------------------------------------\n";

cScene* NewScene() {
  return new cScene(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Runs its action on the pre-draw message and records both messages.
class cActionCallback : public iViewportCallback {
 public:
  cActionCallback(std::vector<std::string>* apLog, const std::string& asName) : mpLog(apLog), msName(asName) {}
  void OnPreWorldDraw() override {
    mpLog->push_back(msName + ":pre");
    if (mAction) mAction();
  }
  void OnPostWorldDraw() override { mpLog->push_back(msName + ":post"); }
  std::function<void()> mAction;

 private:
  std::vector<std::string>* mpLog;
  std::string msName;
};

// A map loader that makes an empty world named after the file through the scene.
class cEmptyMapLoader : public iWorldLoader {
 public:
  cEmptyMapLoader() { AddSupportedExtension("vkm"); }
  cWorld* LoadMap(const tWString& asFile, int alFlags, iWorldStreamerListener* apListener) override {
    mpListener = apListener;
    mlFlags = alFlags;
    if (cString::To8Char(asFile).find("broken") != std::string::npos) return nullptr;
    return GetScene()->CreateWorld(cString::To8Char(cString::GetFileNameW(asFile)));
  }
  int mlFlags = 0;
  iWorldStreamerListener* mpListener = nullptr;
};

// Hears nothing; only its address is handed on.
class cSilentStreamerListener : public iWorldStreamerListener {
 public:
  void OnWorldCreated(cWorld*) override {}
  void OnPhysicsWorldCreated(iPhysicsWorld*) override {}
};

TEST(Scene, DestroyingWhatIsNotTheScenesFreesNothing) {
  test::cLogCapture log;
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld strangerWorld("stranger", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
  cCamera strangerCamera;
  cViewport strangerViewport(pScene.get());
  // Freeing any of these stack objects would crash.
  pScene->DestroyWorld(&strangerWorld);
  pScene->DestroyCamera(&strangerCamera);
  pScene->DestroyViewport(&strangerViewport);
  pScene->DestroyWorld(nullptr);
  pScene->DestroyCamera(nullptr);
  pScene->DestroyViewport(nullptr);
  EXPECT_EQ(log.CountContaining("it isn't one of the scene's worlds"), 1);
  EXPECT_EQ(log.CountContaining("it isn't one of the scene's cameras"), 1);
  EXPECT_EQ(log.CountContaining("it isn't one of the scene's viewports"), 1);

  cWorld* pWorld = pScene->CreateWorld("mine");
  EXPECT_TRUE(pScene->WorldExists(pWorld));
  EXPECT_FALSE(pScene->WorldExists(&strangerWorld));
  pScene->DestroyWorld(pWorld);
  EXPECT_FALSE(pScene->WorldExists(pWorld));
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Walk);
  EXPECT_EQ(pCamera->GetMoveMode(), eCameraMoveMode_Fly);
  pScene->DestroyCamera(pCamera);

  log.Clear();
  pScene.reset();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Exiting Scene Module\n", kDashes, kDashes + "\n"}));
}

// What the scene made is in its lists: destroying it is quiet and takes it out, so the same
// pointer is refused afterwards, and the first of several is taken without touching the others.
TEST(Scene, WhatTheSceneMadeIsDestroyedQuietlyAndOnlyOnce) {
  test::cLogCapture log;
  std::unique_ptr<cScene> pScene(NewScene());
  cCamera* pCameraA = pScene->CreateCamera(eCameraMoveMode_Fly);
  cCamera* pCameraB = pScene->CreateCamera(eCameraMoveMode_Fly);
  cWorld* pWorldA = pScene->CreateWorld("a");
  cWorld* pWorldB = pScene->CreateWorld("b");
  cViewport* pViewportA = pScene->CreateViewport(pCameraA, pWorldA, true);
  cViewport* pViewportB = pScene->CreateViewport(pCameraB, pWorldB, true);

  pScene->DestroyCamera(pCameraA);
  pScene->DestroyViewport(pViewportA);
  pScene->DestroyWorld(pWorldA);
  EXPECT_EQ(log.CountContaining("it isn't one of the scene's"), 0);
  EXPECT_EQ(pScene->GetViewports(), (tViewportList{pViewportB}));
  EXPECT_EQ(pScene->GetWorlds(), (tWorldList{pWorldB}));
  EXPECT_EQ(pViewportB->GetCamera(), pCameraB);

  // Only the addresses are compared: nothing freed is read or freed again.
  pScene->DestroyCamera(pCameraA);
  pScene->DestroyViewport(pViewportA);
  pScene->DestroyWorld(pWorldA);
  EXPECT_EQ(log.CountContaining("it isn't one of the scene's cameras"), 1);
  EXPECT_EQ(log.CountContaining("it isn't one of the scene's viewports"), 1);
  EXPECT_EQ(log.CountContaining("it isn't one of the scene's worlds"), 1);

  pScene->DestroyCamera(pCameraB);
  EXPECT_EQ(log.CountContaining("it isn't one of the scene's cameras"), 1);
  EXPECT_EQ(pViewportB->GetCamera(), nullptr);
}

// Leaving a listener clears the audible mark only of a world that is the scene's: a world the
// scene does not hold keeps its own mark.
TEST(Scene, ALeftListenerClearsOnlyTheScenesOwnWorld) {
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld stranger("stranger", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr);
  cWorld* pOwn = pScene->CreateWorld("own");
  cViewport* pForeign = pScene->CreateViewport(nullptr, nullptr, true);
  cViewport* pHome = pScene->CreateViewport(nullptr, pOwn, true);
  pForeign->SetWorld(&stranger, false);
  pScene->SetCurrentListener(pForeign);
  EXPECT_TRUE(stranger.IsAudible());
  pScene->SetCurrentListener(pHome);
  EXPECT_TRUE(stranger.IsAudible());
  EXPECT_FALSE(pForeign->IsListener());
  EXPECT_TRUE(pOwn->IsAudible());
  pScene->SetCurrentListener(nullptr);
  EXPECT_FALSE(pOwn->IsAudible());
  EXPECT_FALSE(pHome->IsListener());
  pForeign->SetWorld(nullptr, false);

  // A listener that is not one of the scene's viewports is only forgotten when left: nothing of
  // it, nor of its world, is touched.
  cViewport stray(pScene.get());
  stray.SetWorld(pOwn, false);
  pScene->SetCurrentListener(&stray);
  EXPECT_TRUE(stray.IsListener());
  EXPECT_TRUE(pOwn->IsAudible());
  pScene->SetCurrentListener(pHome);
  EXPECT_TRUE(stray.IsListener());
  EXPECT_TRUE(pOwn->IsAudible());
  EXPECT_TRUE(pHome->IsListener());
  pScene->SetCurrentListener(nullptr);
  stray.SetWorld(nullptr, false);
}

TEST(Scene, ListenerFollowsItsViewportAndIsClearedWithIt) {
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld* pA = pScene->CreateWorld("a");
  cWorld* pB = pScene->CreateWorld("b");
  cViewport* pFirst = pScene->CreateViewport(nullptr, pA, true);
  cViewport* pSecond = pScene->CreateViewport(nullptr, pB, true);
  pA->SetAudible(false);
  pB->SetAudible(false);

  pScene->SetCurrentListener(pFirst);
  EXPECT_TRUE(pFirst->IsListener());
  EXPECT_TRUE(pA->IsAudible());
  pScene->SetCurrentListener(pSecond);
  EXPECT_FALSE(pFirst->IsListener());
  EXPECT_FALSE(pA->IsAudible());
  EXPECT_TRUE(pSecond->IsListener());
  EXPECT_TRUE(pB->IsAudible());

  // A listener showing no world makes no world audible.
  cViewport* pEmpty = pScene->CreateViewport(nullptr, nullptr, true);
  pScene->SetCurrentListener(pEmpty);
  EXPECT_TRUE(pEmpty->IsListener());
  EXPECT_FALSE(pSecond->IsListener());
  EXPECT_FALSE(pA->IsAudible());
  EXPECT_FALSE(pB->IsAudible());
  pScene->SetCurrentListener(pSecond);
  EXPECT_FALSE(pEmpty->IsListener());
  EXPECT_TRUE(pB->IsAudible());

  pScene->DestroyViewport(pSecond);
  EXPECT_EQ(pScene->GetCurrentListener(), nullptr);
  EXPECT_FALSE(pB->IsAudible());
  EXPECT_FALSE(pScene->ViewportExists(pSecond));
  // Nothing refers to the freed viewport any more.
  pScene->SetCurrentListener(pFirst);
  EXPECT_TRUE(pFirst->IsListener());
}

class cSilentBackEnd : public iLowLevelSound {
 public:
  bool Init(cResources*, int, int, int) override { return true; }
  void UpdateSound(float) override {}
  iSoundEventSystem* GetEventSystem() override { return nullptr; }
  void SetListenerAttributes(const cVector3f&, const cVector3f&, const cVector3f&, const cVector3f&) override {}
};

// Notes what the scene tells the back end about the listener.
class cListeningBackEnd : public cSilentBackEnd {
 public:
  void SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel, const cVector3f& avForward,
                             const cVector3f& avUp) override {
    ++mlCalls;
    mvPos = avPos;
    mvVel = avVel;
    mvForward = avForward;
    mvUp = avUp;
  }
  int mlCalls = 0;
  cVector3f mvPos, mvVel, mvForward, mvUp;
};

// After each logic step the listener's camera is the ear: its position and velocity, the
// direction behind it (the camera looks down its -z) and its up. Without a listener, or with
// one that has no camera, the back end hears nothing of it.
TEST(Scene, TheListenersCameraIsHandedToTheBackEndAfterEachLogicStep) {
  cListeningBackEnd backEnd;
  cSound sound(&backEnd);
  sound.Init(nullptr, 0, 0, 0);
  std::unique_ptr<cScene> pScene(
      new cScene(nullptr, nullptr, &sound, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  cWorld* pWorld = pScene->CreateWorld("w");
  cViewport* pBlind = pScene->CreateViewport(nullptr, pWorld, true);
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  cViewport* pEyes = pScene->CreateViewport(pCamera, pWorld, true);

  pScene->PostUpdate(0.016f);
  EXPECT_EQ(backEnd.mlCalls, 0) << "no listener";
  pScene->SetCurrentListener(pBlind);
  pScene->PostUpdate(0.016f);
  EXPECT_EQ(backEnd.mlCalls, 0) << "a listener without a camera";

  // Turned a quarter to the left it looks down -x.
  pCamera->SetPosition(cVector3f(1, 2, 3));
  pCamera->SetYaw(cMath::ToRad(90.0f));
  pCamera->SetVelocity(cVector3f(0.5f, 0, -2));
  pScene->SetCurrentListener(pEyes);
  pScene->PostUpdate(0.016f);
  ASSERT_EQ(backEnd.mlCalls, 1);
  EXPECT_EQ(backEnd.mvPos, cVector3f(1, 2, 3));
  EXPECT_EQ(backEnd.mvVel, cVector3f(0.5f, 0, -2));
  EXPECT_NEAR(backEnd.mvForward.x, 1, 1e-5f);
  EXPECT_NEAR(backEnd.mvForward.y, 0, 1e-5f);
  EXPECT_NEAR(backEnd.mvForward.z, 0, 1e-5f);
  EXPECT_NEAR(backEnd.mvUp.x, 0, 1e-5f);
  EXPECT_NEAR(backEnd.mvUp.y, 1, 1e-5f);
  EXPECT_NEAR(backEnd.mvUp.z, 0, 1e-5f);
  pScene->PostUpdate(0.016f);
  EXPECT_EQ(backEnd.mlCalls, 2);
  pScene->SetCurrentListener(nullptr);
  pScene->PostUpdate(0.016f);
  EXPECT_EQ(backEnd.mlCalls, 2);
}

// A new world carries its name and the scene's modules, and joins the scene's list at its end.
TEST(Scene, CreateWorldHandsTheNewWorldTheScenesModulesAndAppendsIt) {
  cSilentBackEnd backEnd;
  cSound sound(&backEnd);
  cResources resources(nullptr, nullptr);
  std::unique_ptr<cScene> pScene(
      new cScene(nullptr, &resources, &sound, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  cWorld* pFirst = pScene->CreateWorld("first");
  cWorld* pSecond = pScene->CreateWorld("second");
  EXPECT_EQ(pScene->GetWorlds(), (tWorldList{pFirst, pSecond}));
  for (cWorld* pWorld : {pFirst, pSecond}) {
    EXPECT_EQ(pWorld->GetScene(), pScene.get());
    EXPECT_EQ(pWorld->GetResources(), &resources);
    EXPECT_EQ(pWorld->GetSound(), &sound);
  }
  EXPECT_EQ(pFirst->GetName(), "first");
  EXPECT_EQ(pSecond->GetName(), "second");
}

TEST(Scene, TheSoundHandlerHearsTheListenersWorldAndNoDestroyedWorldIsLeftInAViewport) {
  cSilentBackEnd backEnd;
  cSound sound(&backEnd);
  sound.Init(nullptr, 0, 0, 0);
  cSoundHandler* pHandler = sound.GetSoundHandler();
  ASSERT_NE(pHandler, nullptr);
  std::unique_ptr<cScene> pScene(
      new cScene(nullptr, nullptr, &sound, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  cWorld* pA = pScene->CreateWorld("a");
  cWorld* pB = pScene->CreateWorld("b");
  cViewport* pMain = pScene->CreateViewport(nullptr, pA, true);
  cViewport* pMap = pScene->CreateViewport(nullptr, pA, true);
  EXPECT_EQ(pHandler->GetWorld(), nullptr);

  pScene->SetCurrentListener(pMain);
  EXPECT_EQ(pHandler->GetWorld(), pA);
  pMain->SetWorld(pB, false);  // the listener moves to another world
  EXPECT_EQ(pHandler->GetWorld(), pB);
  pMap->SetWorld(pB, false);  // not the listener: heard world unchanged
  pMain->SetWorld(pA, false);
  EXPECT_EQ(pHandler->GetWorld(), pA);

  pScene->DestroyWorld(pA);
  EXPECT_EQ(pMain->GetWorld(), nullptr);
  EXPECT_EQ(pMap->GetWorld(), pB);
  EXPECT_EQ(pHandler->GetWorld(), nullptr);
  pScene->Render(0.016f, eSceneRenderFlag_All);  // draws no freed world

  pScene->SetCurrentListener(pMap);
  EXPECT_EQ(pHandler->GetWorld(), pB);
  pScene->SetCurrentListener(nullptr);
  EXPECT_EQ(pHandler->GetWorld(), nullptr);
}

TEST(Scene, RenderDrawsVisibleViewportsInOrderAndFreesDestroyedOnesAfterThePass) {
  std::unique_ptr<cScene> pScene(NewScene());
  std::vector<std::string> vLog;
  cViewport* pBack = pScene->CreateViewport(nullptr, nullptr, true);
  cViewport* pFront = pScene->CreateViewport(nullptr, nullptr, false);
  cViewport* pHidden = pScene->CreateViewport(nullptr, nullptr, true);
  cViewport* pLast = pScene->CreateViewport(nullptr, nullptr, true);
  pHidden->SetVisible(false);
  cActionCallback back(&vLog, "back"), front(&vLog, "front"), hidden(&vLog, "hidden"), last(&vLog, "last");
  pBack->AddViewportCallback(&back);
  pFront->AddViewportCallback(&front);
  pHidden->AddViewportCallback(&hidden);
  pLast->AddViewportCallback(&last);

  const uint32_t lFramesBefore = pScene->GetRenderedFrameCount();
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(vLog, (std::vector<std::string>{"front:pre", "front:post", "back:pre", "back:post", "last:pre",
                                            "last:post"}));
  EXPECT_EQ(pScene->GetRenderedFrameCount(), lFramesBefore + 1);

  vLog.clear();
  pScene->Render(0.016f, eSceneRenderFlag_Gui);
  EXPECT_TRUE(vLog.empty());

  // The back viewport destroys itself and the last one while it is drawn: it finishes its own
  // drawing, the last one is not drawn, and both are gone afterwards.
  back.mAction = [&]() {
    pScene->DestroyViewport(pBack);
    pScene->DestroyViewport(pLast);
  };
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(vLog, (std::vector<std::string>{"front:pre", "front:post", "back:pre", "back:post"}));
  EXPECT_FALSE(pScene->ViewportExists(pBack));
  EXPECT_FALSE(pScene->ViewportExists(pLast));
  EXPECT_EQ(pScene->GetViewports().size(), 2u);
  EXPECT_EQ(pScene->GetRenderedFrameCount(), lFramesBefore + 3);

  // A viewport made while a frame is drawn is not drawn in that frame, only from the next one.
  vLog.clear();
  cActionCallback late(&vLog, "late");
  bool bMade = false;
  front.mAction = [&]() {
    if (bMade) return;
    bMade = true;
    pScene->CreateViewport(nullptr, nullptr, true)->AddViewportCallback(&late);
  };
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(vLog, (std::vector<std::string>{"front:pre", "front:post"}));
  vLog.clear();
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(vLog, (std::vector<std::string>{"front:pre", "front:post", "late:pre", "late:post"}));
}

TEST(Scene, RenderersAndTheSceneCountFramesWithOneCounter) {
  // A scene made after another one has drawn (a restarted engine, the editor's second scene)
  // must still see the frame stamps the renderers give what they draw.
  std::unique_ptr<cScene> pFirst(NewScene());
  pFirst->CreateViewport(nullptr, nullptr, true);
  pFirst->Render(0.016f, eSceneRenderFlag_All);
  pFirst->Render(0.016f, eSceneRenderFlag_All);
  pFirst.reset();
  std::unique_ptr<cScene> pSecond(NewScene());
  pSecond->CreateViewport(nullptr, nullptr, true);
  pSecond->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(pSecond->GetRenderedFrameCount(), static_cast<uint32_t>(iRenderer::GetRenderFrameCount()));
}

// The draw counters are per render: the last render's counts are gone when the next one starts.
TEST(Scene, EachRenderStartsTheDrawCountersAtZero) {
  std::unique_ptr<cScene> pScene(NewScene());
  int* vCounters[] = {&cRenderCounters::mlDrawCalls,     &cRenderCounters::mlInstances,
                      &cRenderCounters::mlTriangles,     &cRenderCounters::mlVertices,
                      &cRenderCounters::mlProgramBinds,  &cRenderCounters::mlTextureBinds,
                      &cRenderCounters::mlVertexBufferBinds, &cRenderCounters::mlUniformBufferBinds};
  for (int* pCounter : vCounters) *pCounter = 17;
  pScene->Render(0.016f, eSceneRenderFlag_All);
  for (size_t i = 0; i < std::size(vCounters); ++i) EXPECT_EQ(*vCounters[i], 0) << "counter " << i;
}

TEST(Scene, LoadWorldGoesThroughTheWorldLoadersAndReportsFailures) {
  test::cLogCapture log;
  test::cTempFolder folder;
  folder.Write("maps/cellar.vkm", "x");
  folder.Write("maps/broken.vkm", "x");
  cResources resources(nullptr, nullptr);
  std::unique_ptr<cScene> pScene(
      new cScene(nullptr, &resources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  resources.Init(nullptr, nullptr, nullptr, pScene.get(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(resources.AddResourceDir(folder.Path("maps"), false));
  auto* pLoader = new cEmptyMapLoader();
  resources.GetWorldLoaderHandler()->AddLoader(pLoader);

  // The flags and the third argument reach the loader as they were given.
  cSilentStreamerListener listener;
  cWorld* pWorld = pScene->LoadWorld("cellar.vkm", 3, &listener);
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(pWorld->GetName(), "cellar.vkm");
  EXPECT_EQ(pLoader->mlFlags, 3);
  EXPECT_EQ(pLoader->mpListener, &listener);
  EXPECT_TRUE(pScene->WorldExists(pWorld));
  EXPECT_NE(pScene->LoadWorld("cellar.vkm", 0), nullptr);
  EXPECT_EQ(pLoader->mpListener, nullptr);

  // Both failures are errors of the resources and scene categories (32 + 128); a failed load
  // names the file by its whole path.
  EXPECT_EQ(pScene->LoadWorld("attic.vkm", 0), nullptr);
  EXPECT_EQ(log.CountContaining("ERROR: World 'attic.vkm' doesn't exist\n"), 1);
  EXPECT_EQ(log.LabelsContaining("World 'attic.vkm' doesn't exist\n"), std::vector<int>{160});
  EXPECT_EQ(pScene->LoadWorld("broken.vkm", 0), nullptr);
  const std::string sFailed =
      "Couldn't load world from '" + cString::To8Char(folder.Path("maps/broken.vkm")) + "'\n";
  EXPECT_EQ(log.CountContaining("ERROR: " + sFailed), 1) << sFailed;
  EXPECT_EQ(log.LabelsContaining(sFailed), std::vector<int>{160});
  pScene.reset();
}

// A map runs from the load of its world until the last world loaded from a map is gone; a world
// made otherwise or a failed load does not make one run.
TEST(Scene, AMapRunsWhileAWorldLoadedFromAMapLives) {
  test::cTempFolder folder;
  folder.Write("maps/cellar.vkm", "x");
  folder.Write("maps/attic.vkm", "x");
  folder.Write("maps/broken.vkm", "x");
  cResources resources(nullptr, nullptr);
  std::unique_ptr<cScene> pScene(
      new cScene(nullptr, &resources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  resources.Init(nullptr, nullptr, nullptr, pScene.get(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(resources.AddResourceDir(folder.Path("maps"), false));
  resources.GetWorldLoaderHandler()->AddLoader(new cEmptyMapLoader());

  cWorld* pMade = pScene->CreateWorld("made");
  EXPECT_EQ(pScene->LoadWorld("broken.vkm", 0), nullptr);
  EXPECT_FALSE(gbMapRunning.load());
  cWorld* pCellar = pScene->LoadWorld("cellar.vkm", 0);
  cWorld* pAttic = pScene->LoadWorld("attic.vkm", 0);
  ASSERT_NE(pCellar, nullptr);
  ASSERT_NE(pAttic, nullptr);
  EXPECT_TRUE(gbMapRunning.load());
  pScene->DestroyWorld(pMade);
  pScene->DestroyWorld(pCellar);
  EXPECT_TRUE(gbMapRunning.load());
  pScene->DestroyWorld(pAttic);
  EXPECT_FALSE(gbMapRunning.load());

  ASSERT_NE(pScene->LoadWorld("cellar.vkm", 0), nullptr);
  EXPECT_TRUE(gbMapRunning.load());
  pScene.reset();
  EXPECT_FALSE(gbMapRunning.load());
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

// Draws nothing on a recording device and remembers what each frame was handed.
class cFrameRenderer : public iRenderer {
 public:
  cFrameRenderer() : iRenderer("frames", nullptr, nullptr, nullptr) { SetupRenderFunctions(&mDevice); }
  void RenderObjects() override {
    mvFrames.push_back({GetCurrentWorld(), GetCurrentFrustum(), GetCurrentSettings(),
                        mpCurrentRenderTarget ? *mpCurrentRenderTarget : cRenderTarget(),
                        mbSendFrameBufferToPostEffects});
    RunCallbacks(eRendererMessage_PostSolid);
  }
  struct cFrame {
    cWorld* mpWorld;
    cFrustum* mpFrustum;
    cRenderSettings* mpSettings;
    cRenderTarget mTarget;
    bool mbPostEffects;
  };
  cRecordingLowLevelGraphics mDevice;
  std::vector<cFrame> mvFrames;
};

class cRecordingRendererCallback : public iRendererCallback {
 public:
  void OnPostSolidDraw(cRendererCallbackFunctions*) override { mvMessages.push_back("solid"); }
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override { mvMessages.push_back("translucent"); }
  void OnPostPostEffectDraw(cRendererCallbackFunctions*) override { mvMessages.push_back("post post effect"); }
  std::vector<std::string> mvMessages;
};

TEST(Scene, AViewportIsDrawnByItsRendererWithItsSettingsAndCallbacks) {
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld* pWorld = pScene->CreateWorld("w");
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  cViewport* pViewport = pScene->CreateViewport(pCamera, pWorld, true);
  cViewport* pNoCamera = pScene->CreateViewport(nullptr, pWorld, true);
  cFrameRenderer renderer;
  pViewport->SetRenderer(&renderer);
  pNoCamera->SetRenderer(&renderer);
  cRecordingRendererCallback callback;
  pViewport->AddRendererCallback(&callback);
  pViewport->GetRenderSettings()->mbUsePostPostEffectPass = true;
  pViewport->GetRenderSettings()->mbPostPostEffectInOutput = false;

  pScene->Render(0.016f, eSceneRenderFlag_All);
  ASSERT_EQ(renderer.mvFrames.size(), 1u);
  EXPECT_EQ(renderer.mvFrames[0].mpWorld, pWorld);
  EXPECT_EQ(renderer.mvFrames[0].mpFrustum, pCamera->GetFrustum());
  EXPECT_EQ(renderer.mvFrames[0].mpSettings, pViewport->GetRenderSettings());
  EXPECT_FALSE(renderer.mvFrames[0].mpSettings->mbIsReflection);
  EXPECT_EQ(callback.mvMessages, (std::vector<std::string>{"solid", "post post effect"}));
  // The target is the viewport's frame buffer over its whole size (-1, -1) at its position.
  EXPECT_EQ(renderer.mvFrames[0].mTarget.mpFrameBuffer, nullptr);
  EXPECT_EQ(renderer.mvFrames[0].mTarget.mvPos, cVector2l(0, 0));
  EXPECT_EQ(renderer.mvFrames[0].mTarget.mvSize, cVector2l(-1, -1));
  EXPECT_FALSE(renderer.mvFrames[0].mbPostEffects) << "no composite";

  // Over part of the screen, with a composite: the renderer hands its picture to the post effects
  // only while the flags ask for them and the composite has an active effect.
  pViewport->SetPosition(cVector2l(8, 4));
  pViewport->SetSize(cVector2l(64, 32));
  cPostEffectType_ToneMapping toneType(nullptr, nullptr);
  cPostEffect_ToneMapping tone(nullptr, nullptr, &toneType);
  cPostEffectComposite composite(nullptr);
  composite.AddPostEffect(&tone, 0);
  pViewport->SetPostEffectComposite(&composite);
  struct tCase {
    const char* msName;
    uint32_t mlFlags;
    bool mbActive, mbPostEffects;
  };
  const tCase vCases[] = {{"all flags", eSceneRenderFlag_All, true, true},
                          {"world only", eSceneRenderFlag_World, true, false},
                          {"world and post effects", eSceneRenderFlag_World | eSceneRenderFlag_PostEffects, true, true},
                          {"no active effect", eSceneRenderFlag_All, false, false}};
  for (const tCase& c : vCases) {
    tone.SetActive(c.mbActive);
    renderer.mvFrames.clear();
    pScene->Render(0.016f, c.mlFlags);
    ASSERT_EQ(renderer.mvFrames.size(), 1u) << c.msName;
    EXPECT_EQ(renderer.mvFrames[0].mTarget.mvPos, cVector2l(8, 4)) << c.msName;
    EXPECT_EQ(renderer.mvFrames[0].mTarget.mvSize, cVector2l(64, 32)) << c.msName;
    EXPECT_EQ(renderer.mvFrames[0].mbPostEffects, c.mbPostEffects) << c.msName;
  }
  pViewport->SetPostEffectComposite(nullptr);
  pViewport->SetPosition(cVector2l(0, 0));
  pViewport->SetSize(cVector2l(-1, -1));
  renderer.mvFrames.resize(1);

  // Without the world flag no frame is drawn, but the pass after the post effects still runs.
  callback.mvMessages.clear();
  pScene->Render(0.016f, eSceneRenderFlag_Gui);
  EXPECT_EQ(renderer.mvFrames.size(), 1u);
  EXPECT_EQ(callback.mvMessages, (std::vector<std::string>{"post post effect"}));

  // A frame cut short draws nothing more: neither through the scene nor asked of the renderer
  // itself, and no callback runs.
  callback.mvMessages.clear();
  iRenderer::SetFrameCutShort(true);
  pScene->Render(0.016f, eSceneRenderFlag_All);
  tRendererCallbackList callbacks{&callback};
  cRenderTarget target;
  renderer.Render(0.016f, pCamera->GetFrustum(), pWorld, pViewport->GetRenderSettings(), &target, false, &callbacks);
  iRenderer::SetFrameCutShort(false);
  EXPECT_EQ(renderer.mvFrames.size(), 1u);
  EXPECT_TRUE(callback.mvMessages.empty());
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(renderer.mvFrames.size(), 2u);
}

TEST(Scene, PostEffectsFadeTheToneMappingToTheHighestExposureAreaAroundTheCamera) {
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld* pWorld = pScene->CreateWorld("w");
  pWorld->SetToneMappingKey(0.3f);
  pWorld->FadeToneMappingExposure(1.25f, 2.0f);
  pWorld->FadeToneMappingWhiteCut(4.5f, 2.0f);
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  cViewport* pViewport = pScene->CreateViewport(pCamera, pWorld, true);
  cPostEffectType_ToneMapping toneType(nullptr, nullptr);
  cPostEffect_ToneMapping tone(nullptr, nullptr, &toneType);
  cPostEffectComposite composite(nullptr);
  composite.AddPostEffect(&tone, 0);
  pViewport->SetPostEffectComposite(&composite);
  ASSERT_EQ(pViewport->GetToneMappingEffect(), &tone);
  // Key and gamma start away from what the frame sets (the block's own gamma is 2.2 already).
  auto* pParams = static_cast<cPostEffectParams_ToneMapping*>(tone.GetTypeSpecificParams());
  ASSERT_NE(pParams, nullptr);
  pParams->mfKey = 0.9f;
  pParams->mfGammaCorrection = 1.0f;

  // Outside every area: the world's values, and no window.
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetExposureDst(), 1.25f);
  EXPECT_EQ(tone.GetWhiteCutDst(), 4.5f);
  EXPECT_EQ(tone.GetTransitionTime(), 2.0f);
  EXPECT_FLOAT_EQ(pParams->mfKey, 0.3f);
  EXPECT_FLOAT_EQ(pParams->mfGammaCorrection, 2.2f);

  cExposureArea* pLow = pWorld->CreateExposureArea("low");
  pLow->SetMatrix(cMath::MatrixScale(cVector3f(10, 10, 10)));
  pLow->SetPriority(1);
  pLow->SetExposure(4);
  cExposureArea* pHigh = pWorld->CreateExposureArea("high");
  pHigh->SetMatrix(cMath::MatrixScale(cVector3f(10, 10, 10)));
  pHigh->SetPriority(3);
  pHigh->SetExposure(6);
  pHigh->SetTransitionTime(0.75f);
  pHigh->SetWhiteCut(7);
  // An area of a higher priority away from the camera does not count until the camera is in it.
  cExposureArea* pAway = pWorld->CreateExposureArea("away");
  pAway->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(40, 0, 0)),
                                    cMath::MatrixScale(cVector3f(10, 10, 10))));
  pAway->SetPriority(9);
  pAway->SetExposure(8);
  pAway->SetWhiteCut(1.5f);
  pAway->SetTransitionTime(0.25f);
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetExposureDst(), 6.0f);
  EXPECT_EQ(tone.GetWhiteCutDst(), 7.0f);
  EXPECT_EQ(tone.GetTransitionTime(), 0.75f);
  EXPECT_EQ(tone.GetWindowExposureTarget(), 0.0f);
  pCamera->SetPosition(cVector3f(41, 1, -2));
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetExposureDst(), 8.0f);
  EXPECT_EQ(tone.GetWhiteCutDst(), 1.5f);
  EXPECT_EQ(tone.GetTransitionTime(), 0.25f);
  // Out of every area again: back to the world's values.
  pCamera->SetPosition(cVector3f(20, 0, 0));
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetExposureDst(), 1.25f);
  EXPECT_EQ(tone.GetWhiteCutDst(), 4.5f);
  EXPECT_EQ(tone.GetTransitionTime(), 2.0f);
  pCamera->SetPosition(cVector3f(0, 0, 0));
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetExposureDst(), 6.0f);

  // Without the post-effect flag the exposure is left alone.
  pHigh->SetExposure(9);
  pScene->Render(0.016f, eSceneRenderFlag_World);
  EXPECT_EQ(tone.GetExposureDst(), 6.0f);

  // Nor when the composite has no active effect; once it has one again, the area's value holds.
  tone.SetActive(false);
  ASSERT_FALSE(composite.HasActiveEffects());
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetExposureDst(), 6.0f);
  tone.SetActive(true);
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetExposureDst(), 9.0f);
}

// The camera looks down -z with a 90 degree field of view (tan of half of it is 1) at aspect 1,
// so a point (x, y, z) in front of it lands at normalized (x / -z, y / -z).
TEST(Scene, AWindowAreaAddsItsExposureDifferenceWeightedByItsShareOfTheScreen) {
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld* pWorld = pScene->CreateWorld("w");
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  pCamera->SetFOV(cMath::ToRad(90.0f));
  pCamera->SetAspect(1);
  cViewport* pViewport = pScene->CreateViewport(pCamera, pWorld, true);
  pViewport->SetSize(cVector2l(800, 800));
  cPostEffectType_ToneMapping toneType(nullptr, nullptr);
  cPostEffect_ToneMapping tone(nullptr, nullptr, &toneType);
  cPostEffectComposite composite(nullptr);
  composite.AddPostEffect(&tone, 0);
  pViewport->SetPostEffectComposite(&composite);

  // Two areas of equal priority around the camera: the first in the world's list is chosen.
  cExposureArea* pRoom = pWorld->CreateExposureArea("room");
  pRoom->SetMatrix(cMath::MatrixScale(cVector3f(100, 100, 100)));
  pRoom->SetPriority(2);
  pRoom->SetExposure(6);
  pRoom->SetWhiteCut(3);
  cExposureArea* pTwin = pWorld->CreateExposureArea("twin");
  pTwin->SetMatrix(cMath::MatrixScale(cVector3f(100, 100, 100)));
  pTwin->SetPriority(2);
  pTwin->SetExposure(8);
  cExposureArea* pWindow = pWorld->CreateExposureArea("window");
  pWindow->SetExposure(10);
  pWindow->SetWhiteCut(5);
  pRoom->SetWindowArea(pWindow);

  // The window's near face at z = -10 spans x and y in +-1.2625, normalized +-0.12625: pixel
  // edges at (1 -+ 0.12625) * 400 = 349.5 and 450.5, truncated to 349 and 450, so the
  // rectangle is 101 x 101 and the weight d = 4 * 101 / 800 = 0.505.
  struct cCase {
    const char* mpWhat;
    cVector3f mvCentre;
    float mfWeight;
  };
  const cCase kCases[] = {
      {"in front", cVector3f(0, 0, -10.005f), 4.0f * 101.0f / 800.0f},
      {"behind the camera", cVector3f(0, 0, 10.005f), 0.0f},
      // Close enough to cover the screen: the weight stops at 1.
      {"filling the view", cVector3f(0, 0, -1.005f), 1.0f},
  };
  for (const cCase& c : kCases) {
    pWindow->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(c.mvCentre),
                                        cMath::MatrixScale(cVector3f(2.525f, 2.525f, 0.01f))));
    pScene->Render(0.016f, eSceneRenderFlag_All);
    EXPECT_EQ(tone.GetExposureDst(), 6.0f) << c.mpWhat;
    EXPECT_NEAR(tone.GetWindowExposureTarget(), (10 - 6) * c.mfWeight, 1e-5f) << c.mpWhat;
    EXPECT_NEAR(tone.GetWindowWhiteCutTarget(), (5 - 3) * c.mfWeight, 1e-5f) << c.mpWhat;
  }
  // The window's share goes back to nothing once the area has no window, and once the camera is
  // in no area at all.
  ASSERT_GT(tone.GetWindowExposureTarget(), 0.0f);
  pRoom->SetWindowArea(nullptr);
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetExposureDst(), 6.0f);
  EXPECT_EQ(tone.GetWindowExposureTarget(), 0.0f);
  EXPECT_EQ(tone.GetWindowWhiteCutTarget(), 0.0f);
  pRoom->SetWindowArea(pWindow);
  pScene->Render(0.016f, eSceneRenderFlag_All);
  ASSERT_GT(tone.GetWindowExposureTarget(), 0.0f);
  pCamera->SetPosition(cVector3f(0, 0, 500));
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(tone.GetWindowExposureTarget(), 0.0f);
  EXPECT_EQ(tone.GetWindowWhiteCutTarget(), 0.0f);
  pViewport->SetPostEffectComposite(nullptr);
}

// 3D sets are drawn with the camera's frustum after the world, in list order and only with a
// camera; 2D sets after the post-effect pass, without a frustum, by ascending priority (equal
// priorities in list order), only with the GUI flag.
TEST(Scene, ViewportGuiSetsDrawIn3DWithTheFrustumAnd2DByPriority) {
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld* pWorld = pScene->CreateWorld("w");
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  cViewport* pViewport = pScene->CreateViewport(pCamera, pWorld, true);
  std::vector<const iGuiSetRenderSource*> vOrder;
  test::cTestGuiSource a3D, b2D, c2D, d2D, e3D;
  for (test::cTestGuiSource* pSet : {&a3D, &b2D, &c2D, &d2D, &e3D}) pSet->mpOrder = &vOrder;
  a3D.mbIs3D = e3D.mbIs3D = true;
  b2D.mlPriority = 5;
  c2D.mlPriority = -1;
  d2D.mlPriority = 5;
  for (test::cTestGuiSource* pSet : {&b2D, &e3D, &c2D, &a3D, &d2D}) pViewport->AddGuiSet(pSet);

  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(vOrder, (std::vector<const iGuiSetRenderSource*>{&e3D, &a3D, &c2D, &b2D, &d2D}));
  EXPECT_EQ(a3D.mpLastFrustum, pCamera->GetFrustum());
  EXPECT_EQ(b2D.mpLastFrustum, nullptr);

  vOrder.clear();
  pScene->Render(0.016f, eSceneRenderFlag_World);
  EXPECT_EQ(vOrder, (std::vector<const iGuiSetRenderSource*>{&e3D, &a3D}));
  vOrder.clear();
  pScene->Render(0.016f, eSceneRenderFlag_Gui);
  EXPECT_EQ(vOrder, (std::vector<const iGuiSetRenderSource*>{&c2D, &b2D, &d2D}));

  vOrder.clear();
  cViewport* pNoCamera = pScene->CreateViewport(nullptr, pWorld, true);
  pViewport->SetVisible(false);
  pNoCamera->AddGuiSet(&a3D);
  pNoCamera->AddGuiSet(&b2D);
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(vOrder, (std::vector<const iGuiSetRenderSource*>{&b2D}));

  // A set added twice is drawn twice; one removal takes both entries.
  vOrder.clear();
  pNoCamera->AddGuiSet(&b2D);
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_EQ(vOrder, (std::vector<const iGuiSetRenderSource*>{&b2D, &b2D}));
  vOrder.clear();
  pNoCamera->RemoveGuiSet(&b2D);
  pScene->Render(0.016f, eSceneRenderFlag_All);
  EXPECT_TRUE(vOrder.empty());
}

// Remembers every render target made current.
class cTargetRecordingDevice : public cRecordingLowLevelGraphics {
 public:
  struct tTarget {
    iFrameBuffer* mpFrameBuffer;
    cVector2l mvPos, mvSize;
  };
  void SetCurrentFrameBuffer(iFrameBuffer* apFrameBuffer, const cVector2l& avPos, const cVector2l& avSize) override {
    mvTargets.push_back({apFrameBuffer, avPos, avSize});
  }
  std::vector<tTarget> mvTargets;
};

TEST(Scene, AViewportWithoutACameraMakesItsTargetCurrentAndDrawsOnlyItsFlatGuiSets) {
  // Made before the scene, so they outlive the viewport that draws them.
  std::vector<const iGuiSetRenderSource*> vOrder;
  test::cTestGuiSource flat, solid;
  flat.mpOrder = solid.mpOrder = &vOrder;
  cTargetRecordingDevice device;
  cGraphics graphics(&device, nullptr);
  test::cLogCapture log;  // a graphics module that was never started has no post effect types
  cScene scene(&graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cWorld* pWorld = scene.CreateWorld("w");
  cViewport* pViewport = scene.CreateViewport(nullptr, pWorld, true);
  pViewport->SetPosition(cVector2l(10, 20));
  pViewport->SetSize(cVector2l(30, 40));
  solid.mbIs3D = true;
  pViewport->AddGuiSet(&solid);
  pViewport->AddGuiSet(&flat);

  scene.Render(0.016f, eSceneRenderFlag_All);
  ASSERT_EQ(device.mvTargets.size(), 1u);
  EXPECT_EQ(device.mvTargets[0].mpFrameBuffer, nullptr);
  EXPECT_EQ(device.mvTargets[0].mvPos, cVector2l(10, 20));
  EXPECT_EQ(device.mvTargets[0].mvSize, cVector2l(30, 40));
  EXPECT_EQ(vOrder, (std::vector<const iGuiSetRenderSource*>{&flat}));
  EXPECT_EQ(flat.mpLastFrustum, nullptr);

  // Without the world flag the target is left alone; the flat sets are still drawn.
  vOrder.clear();
  scene.Render(0.016f, eSceneRenderFlag_Gui);
  EXPECT_EQ(device.mvTargets.size(), 1u);
  EXPECT_EQ(vOrder, (std::vector<const iGuiSetRenderSource*>{&flat}));
}

// The renderer draws a viewport only with all three of a renderer, a world and a camera; lacking
// any of them the scene makes the viewport's target current itself. 3D sets need only the camera,
// flat sets nothing.
TEST(Scene, AViewportIsDrawnByItsRendererOnlyWithARendererAWorldAndACamera) {
  std::vector<const iGuiSetRenderSource*> vOrder;
  test::cTestGuiSource flat, solid;
  flat.mpOrder = solid.mpOrder = &vOrder;
  solid.mbIs3D = true;
  cFrameRenderer renderer;
  cTargetRecordingDevice device;
  cGraphics graphics(&device, nullptr);
  test::cLogCapture log;  // a graphics module that was never started has no post effect types
  cScene scene(&graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cWorld* pWorld = scene.CreateWorld("w");
  cCamera* pCamera = scene.CreateCamera(eCameraMoveMode_Fly);
  struct tCase {
    const char* mpWhat;
    bool mbCamera, mbWorld, mbRenderer;
    bool mbRendered, mb3DDrawn;
  };
  const tCase vCases[] = {
      {"all three", true, true, true, true, true},
      {"no world", true, false, true, false, true},
      {"no renderer", true, true, false, false, true},
      {"no camera", false, true, true, false, false},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    cViewport* pViewport = scene.CreateViewport(c.mbCamera ? pCamera : nullptr, c.mbWorld ? pWorld : nullptr, true);
    pViewport->SetRenderer(c.mbRenderer ? &renderer : nullptr);
    pViewport->SetPosition(cVector2l(3, 4));
    pViewport->SetSize(cVector2l(50, 60));
    pViewport->AddGuiSet(&solid);
    pViewport->AddGuiSet(&flat);
    renderer.mvFrames.clear();
    device.mvTargets.clear();
    vOrder.clear();

    scene.Render(0.016f, eSceneRenderFlag_All);
    ASSERT_EQ(renderer.mvFrames.size(), c.mbRendered ? 1u : 0u);
    if (c.mbRendered) {
      EXPECT_EQ(renderer.mvFrames[0].mpWorld, pWorld);
      EXPECT_EQ(renderer.mvFrames[0].mpFrustum, pCamera->GetFrustum());
      EXPECT_EQ(renderer.mvFrames[0].mTarget.mvPos, cVector2l(3, 4));
    }
    ASSERT_EQ(device.mvTargets.size(), c.mbRendered ? 0u : 1u);
    if (!c.mbRendered) {
      EXPECT_EQ(device.mvTargets[0].mvPos, cVector2l(3, 4));
      EXPECT_EQ(device.mvTargets[0].mvSize, cVector2l(50, 60));
    }
    std::vector<const iGuiSetRenderSource*> vWant;
    if (c.mb3DDrawn) vWant.push_back(&solid);
    vWant.push_back(&flat);
    EXPECT_EQ(vOrder, vWant);
    if (c.mb3DDrawn) {
      EXPECT_EQ(solid.mpLastFrustum, pCamera->GetFrustum());
    }
    scene.DestroyViewport(pViewport);
  }
}

// A screen of 1600 x 900.
class cWideScreenDevice : public cRecordingLowLevelGraphics {
 public:
  cVector2f GetScreenSizeFloat() override { return cVector2f(1600, 900); }
  const cVector2l& GetScreenSizeInt() override { return mvScreen; }
  cVector2l mvScreen = cVector2l(1600, 900);
};

TEST(Scene, NewCamerasTakeTheScreensAspectAndAWholeScreenViewportWeighsWindowsByTheScreen) {
  cPostEffectType_ToneMapping toneType(nullptr, nullptr);
  cPostEffect_ToneMapping tone(nullptr, nullptr, &toneType);
  cPostEffectComposite composite(nullptr);
  composite.AddPostEffect(&tone, 0);
  cWideScreenDevice device;
  cGraphics graphics(&device, nullptr);
  test::cLogCapture log;  // a graphics module that was never started has no post effect types
  cScene scene(&graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cCamera* pCamera = scene.CreateCamera(eCameraMoveMode_Walk);
  EXPECT_FLOAT_EQ(pCamera->GetAspect(), 1600.0f / 900.0f);

  cWorld* pWorld = scene.CreateWorld("w");
  cViewport* pViewport = scene.CreateViewport(pCamera, pWorld, true);
  ASSERT_EQ(pViewport->GetSize(), cVector2l(-1, -1));
  pViewport->SetPostEffectComposite(&composite);
  pCamera->SetFOV(cMath::ToRad(90.0f));
  cExposureArea* pRoom = pWorld->CreateExposureArea("room");
  pRoom->SetMatrix(cMath::MatrixScale(cVector3f(100, 100, 100)));
  pRoom->SetExposure(2);
  cExposureArea* pWindow = pWorld->CreateExposureArea("window");
  pWindow->SetExposure(3);
  pRoom->SetWindowArea(pWindow);
  // Near face at z = -10. Normalized x = x / 10 / (16 / 9), y = y / 10. Half-sizes 0.100625 and
  // 0.1011111 put the pixel edges mid-pixel: x at 719.5 and 880.5 (161 wide), y at 404.5 and
  // 495.5 (91 high), so d = 4 * sqrt(161 * 91) / sqrt(1600 * 900).
  const float fHalfX = 0.100625f * 10 * 16 / 9, fHalfY = 0.1011111f * 10;
  pWindow->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0, -10.005f)),
                                      cMath::MatrixScale(cVector3f(2 * fHalfX, 2 * fHalfY, 0.01f))));
  scene.Render(0.016f, eSceneRenderFlag_All);
  const float fWeight = 4 * std::sqrt(161.0f * 91.0f) / std::sqrt(1600.0f * 900.0f);
  EXPECT_NEAR(tone.GetWindowExposureTarget(), (3 - 2) * fWeight, 1e-5f);
  pViewport->SetPostEffectComposite(nullptr);
}

// A colour table: a cube of a 3D texture.
class cGradingTable : public cTestTexture {
 public:
  explicit cGradingTable(const tString& asName) : cTestTexture(1, asName, cVector3l(4, 4, 4)) {
    mType = eTextureType_3D;
  }
};

// A world's grading change fades the tone mapping of the visible viewports that show that world
// and leaves the hidden ones, those of other worlds and those without tone mapping alone.
TEST(Scene, AGradingFadeReachesOnlyTheVisibleViewportsOfItsWorld) {
  cGradingTable table("warm");
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld* pWorld = pScene->CreateWorld("w");
  cWorld* pOther = pScene->CreateWorld("other");
  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  cPostEffectType_ToneMapping toneType(nullptr, nullptr);
  struct tCase {
    const char* mpWhat;
    cWorld* mpShown;
    bool mbVisible;
    bool mbFades;
  };
  const tCase vCases[] = {
      {"visible, its world", pWorld, true, true},
      {"hidden, its world", pWorld, false, false},
      {"visible, another world", pOther, true, false},
      {"visible, no world", nullptr, true, false},
  };
  std::vector<std::unique_ptr<cPostEffect_ToneMapping>> vTones;
  std::vector<std::unique_ptr<cPostEffectComposite>> vComposites;
  std::vector<cViewport*> vViewports;
  for (const tCase& c : vCases) {
    vTones.push_back(std::make_unique<cPostEffect_ToneMapping>(nullptr, nullptr, &toneType));
    vComposites.push_back(std::make_unique<cPostEffectComposite>(nullptr));
    vComposites.back()->AddPostEffect(vTones.back().get(), 0);
    cViewport* pViewport = pScene->CreateViewport(pCamera, c.mpShown, true);
    pViewport->SetPostEffectComposite(vComposites.back().get());
    pViewport->SetVisible(c.mbVisible);
    vViewports.push_back(pViewport);
  }
  // A viewport with no tone mapping is passed over.
  cViewport* pPlain = pScene->CreateViewport(pCamera, pWorld, true);
  pPlain->SetPostEffectComposite(nullptr);
  ASSERT_EQ(pPlain->GetToneMappingEffect(), nullptr);

  pScene->FadeGradingTexture(pWorld, &table, 0.5f);
  for (size_t i = 0; i < std::size(vCases); ++i) {
    SCOPED_TRACE(vCases[i].mpWhat);
    EXPECT_EQ(vTones[i]->GetTargetGradingTexture(), vCases[i].mbFades ? &table : nullptr);
    if (vCases[i].mbFades) {
      EXPECT_FLOAT_EQ(vTones[i]->GetGradingTransitionSpeed(), 1 / 0.5f);
    }
  }
  for (cViewport* pViewport : vViewports) pViewport->SetPostEffectComposite(nullptr);
}

// Only active worlds are stepped: the logic step and the variable update pass over a world that
// was switched off, and step it again once it is back on.
TEST(Scene, TheUpdatesStepOnlyTheActiveWorlds) {
  test::cTestPhysicsWorld onPhysics, offPhysics;
  std::unique_ptr<cScene> pScene(NewScene());
  cWorld* pOn = pScene->CreateWorld("on");
  cWorld* pOff = pScene->CreateWorld("off");
  pOn->SetPhysicsWorld(&onPhysics, false);
  pOff->SetPhysicsWorld(&offPhysics, false);
  pOff->SetActive(false);
  for (int i = 0; i < 3; ++i) {
    pScene->Update(0.016f);
    pScene->PostUpdate(0.016f);
    pScene->VariableUpdate(0.016f);
  }
  EXPECT_EQ(onPhysics.mlPostUpdates, 3);
  EXPECT_EQ(onPhysics.mlQueryRuns, 3);
  EXPECT_EQ(offPhysics.mlPostUpdates, 0);
  EXPECT_EQ(offPhysics.mlQueryRuns, 0);
  pOff->SetActive(true);
  pScene->PostUpdate(0.016f);
  pScene->VariableUpdate(0.016f);
  EXPECT_EQ(offPhysics.mlPostUpdates, 1);
  EXPECT_EQ(offPhysics.mlQueryRuns, 1);
  pOn->SetPhysicsWorld(nullptr, false);
  pOff->SetPhysicsWorld(nullptr, false);
}

}  // namespace
}  // namespace vyke
