// The deferred renderer's culling on the real device: with occlusion culling a wall keeps the
// boxes behind it out of the render list until the camera goes round it, also a box that shares
// its node with boxes in view, without occlusion
// culling (or with settings that keep no occlusion history) every box in the frustum is
// listed, occlusion objects are tested against the frame's geometry, and the shadow casters
// its cull jobs collect are the same with no worker and with seven, and are every caster in
// each spot light's frustum.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/ShadowMapJob.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 1.0471976f;  // 60 degrees

using tObjectSet = std::set<iRenderable*>;

class RendererDeferredCullingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "deferred culling test"); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpMain = static_cast<cRendererDeferred*>(Graphics()->GetRenderer(eRenderer_Main));
    ASSERT_NE(mpMain, nullptr);
    mpMaterial = std::make_unique<cMaterial>("solid.mat", u"", Graphics(), Resources(),
                                             Graphics()->GetMaterialType("soliddiffuse"));
    mpMaterial->Compile();
    mpWorld = std::make_unique<cWorld>("world", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    SetCamera(cVector3f(0, 0, 0), 0, 0);
  }
  void TearDown() override {
    mpWorld.reset();
    mvBoxes.clear();
    mpMaterial.reset();
    cRendererDeferred::mbOcclusionQueryShadowLights = true;
  }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static cResources* Resources() { return gpDevice->mpResources.get(); }

  test::cTestRenderable* AddBox(const cVector3f& avCentre, const cVector3f& avSize, bool abOccluder, bool abStatic,
                                bool abCaster) {
    auto pBox = std::make_unique<test::cTestRenderable>("box" + std::to_string(mvBoxes.size()), mpMaterial.get());
    pBox->mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
    pBox->mBV.SetPosition(avCentre);
    pBox->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avCentre), cMath::MatrixScale(avSize));
    pBox->mpVertexBuffer = mpMain->GetShapeBoxVertexBuffer();
    pBox->mbOccluder = abOccluder;
    pBox->mbStatic = abStatic;
    if (abCaster) pBox->SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
    mpWorld->AddRenderable(pBox.get());
    mvBoxes.push_back(std::move(pBox));
    return mvBoxes.back().get();
  }
  void SetCamera(const cVector3f& avEye, float afYaw, float afPitch) {
    const cMatrixf mtxWorld = cMath::MatrixMul(
        cMath::MatrixTranslate(avEye), cMath::MatrixMul(cMath::MatrixRotateY(afYaw), cMath::MatrixRotateX(afPitch)));
    const float fAspect = static_cast<float>(kWidth) / kHeight;
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 200, kFov, fAspect, false),
                                  cMath::MatrixInverse(mtxWorld), 200, 0.1f, kFov, fAspect, avEye);
  }
  // One frame of the renderer; the solid objects its render list ended with.
  tObjectSet RenderFrame(cRendererDeferred* apRenderer, cRenderSettings& aSettings,
                         tRendererCallbackList* apCallbacks = nullptr) {
    iRenderer::IncRenderFrameCount();
    aSettings.mClearColor = cColor(0, 0, 0, 0);
    apRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &aSettings, &mTarget, false, apCallbacks);
    gpDevice->mpDevice->FlushRendering();
    const std::vector<iRenderable*>& vSolid = aSettings.mpRenderList->mvSolidObjects;
    return tObjectSet(vSolid.begin(), vSolid.end());
  }
  static size_t CountIn(const tObjectSet& asetListed, const std::vector<test::cTestRenderable*>& avBoxes) {
    size_t lCount = 0;
    for (test::cTestRenderable* pBox : avBoxes) lCount += asetListed.count(pBox);
    return lCount;
  }
  bool InFrustum(test::cTestRenderable* apBox, const cFrustum& aFrustum) const {
    return iRenderer::CollideBoxWithFrustum(&aFrustum, apBox->mBV.GetMin(), apBox->mBV.GetMax(),
                                            apBox->mBV.GetRadius()) != eCollision_Outside;
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  cRendererDeferred* mpMain = nullptr;
  std::unique_ptr<cMaterial> mpMaterial;
  std::unique_ptr<cWorld> mpWorld;
  std::vector<std::unique_ptr<test::cTestRenderable>> mvBoxes;
  cFrustum mFrustum;
  cRenderTarget mTarget;
};

TEST_F(RendererDeferredCullingTest, AWallHidesTheBoxesBehindItUntilTheCameraGoesRound) {
  // Nine occluding tiles fill the view 5 m ahead, enough drawn occluders for the culling to
  // start testing before it reaches the boxes.
  std::vector<test::cTestRenderable*> vWall, vBoxes;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      vWall.push_back(AddBox(cVector3f(x * 3.0f, y * 3.0f, -5), cVector3f(3, 3, 0.5f), true, true, false));
  // Each box inside one cell of the finest grid layer, so each has a node of its own to query.
  for (int i = 0; i < 100; ++i)
    vBoxes.push_back(AddBox(cVector3f(-9.5f + 2.0f * (i % 10), -9.5f + 2.0f * (i / 10), -21.5f), cVector3f(0.8f),
                            false, true, false));
  // The grid adds and drops layers over its first walks; new nodes are untested, so the
  // culling is watched on the settled grid.
  mpWorld->CreateRenderableContainerManager();
  for (int i = 0; i < 200; ++i) mpWorld->GetContainerManager()->UpdateDirtyNodes();
  for (test::cTestRenderable* pBox : vBoxes) ASSERT_TRUE(InFrustum(pBox, mFrustum));

  struct cModeCase {
    const char* msName;
    bool mbReflection;
    bool mbOcclusionCulling;
    bool mbDelayed;
    size_t mlHiddenListed;  // boxes behind the wall listed once the view has settled
    int mlFramesToReappear;
  };
  const cModeCase vCases[] = {
      {"delayed queries", false, true, true, 0, 2},
      {"immediate queries", false, true, false, 0, 1},
      {"occlusion culling off", false, false, true, vBoxes.size(), 1},
      // Reflection settings keep no occlusion data: the plain walk, never an empty frame.
      {"reflection settings", true, true, true, vBoxes.size(), 1},
  };
  for (const cModeCase& c : vCases) {
    cRenderSettings settings(c.mbReflection);
    settings.mbUseOcclusionCulling = c.mbOcclusionCulling;
    settings.mbUseDelayedOcclusionQueries = c.mbDelayed;
    SetCamera(cVector3f(0, 0, 0), 0, 0);
    for (int lFrame = 0; lFrame < 4; ++lFrame) {
      const tObjectSet setListed = RenderFrame(mpMain, settings);
      EXPECT_EQ(CountIn(setListed, vWall), vWall.size()) << c.msName << " frame " << lFrame;
      if (lFrame >= 2) {
        EXPECT_EQ(CountIn(setListed, vBoxes), c.mlHiddenListed) << c.msName << " frame " << lFrame;
      }
    }
    // Round the wall, looking back at the boxes: they come back (the delayed queries trust the
    // last frame, so one frame later).
    SetCamera(cVector3f(0, 0, -40), cMath::ToRad(180), 0);
    for (int lFrame = 1; lFrame <= 3; ++lFrame) {
      const size_t lListed = CountIn(RenderFrame(mpMain, settings), vBoxes);
      if (lFrame >= c.mlFramesToReappear) {
        EXPECT_EQ(lListed, vBoxes.size()) << c.msName << " frame " << lFrame;
      }
    }
    settings.ResetHistory(mpMain);
  }
}

// Inside a node that is seen, each box is tested on its own: of the boxes sharing the dynamic
// tree's one node, the one behind the wall is left out and the one in front is listed, until the
// camera passes the wall and the hidden one comes back.
TEST_F(RendererDeferredCullingTest, ABoxHiddenBehindAWallIsLeftOutThoughItsNodeIsSeen) {
  std::vector<test::cTestRenderable*> vWall;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      vWall.push_back(AddBox(cVector3f(x * 3.0f, y * 3.0f, -5), cVector3f(3, 3, 0.5f), true, false, false));
  test::cTestRenderable* pFront = AddBox(cVector3f(0.5f, 0.5f, -3), cVector3f(0.8f), false, false, false);
  test::cTestRenderable* pBehind = AddBox(cVector3f(0, 0, -8), cVector3f(0.8f), false, false, false);
  ASSERT_EQ(pBehind->mpContainerNode, pFront->mpContainerNode);
  ASSERT_EQ(vWall[0]->mpContainerNode, pFront->mpContainerNode);

  for (bool bDelayed : {true, false}) {
    SCOPED_TRACE(bDelayed ? "delayed queries" : "immediate queries");
    cRenderSettings settings;
    settings.mbUseDelayedOcclusionQueries = bDelayed;
    SetCamera(cVector3f(0, 0, 0), 0, 0);
    for (int lFrame = 0; lFrame < 4; ++lFrame) {
      const tObjectSet setListed = RenderFrame(mpMain, settings);
      EXPECT_EQ(CountIn(setListed, vWall), vWall.size()) << lFrame;
      EXPECT_EQ(setListed.count(pFront), 1u) << lFrame;
      // Delayed queries know of the box from the first frame's query on.
      if (!bDelayed || lFrame >= 1) {
        EXPECT_EQ(setListed.count(pBehind), 0u) << lFrame;
      }
    }
    // Past the wall, looking on: the box comes back (a frame later with delayed queries).
    SetCamera(cVector3f(0, 0, -6), 0, 0);
    for (int lFrame = 1; lFrame <= 3; ++lFrame) {
      const tObjectSet setListed = RenderFrame(mpMain, settings);
      if (!bDelayed || lFrame >= 2) {
        EXPECT_EQ(setListed.count(pBehind), 1u) << lFrame;
      }
    }
    settings.ResetHistory(mpMain);
  }
}

// The immediate walk leaves out of the depth buffer the occluders its last walk found hidden:
// a wall hidden behind a nearer one is listed the frame the camera passes the near wall, and the
// box behind it, listed then for want of the wall's depth, is hidden again from the next frame,
// while a box between the walls, hidden until then and seen from there, stays listed.
TEST_F(RendererDeferredCullingTest, AnOccluderHiddenLastFrameIsListedTheFrameItComesIntoView) {
  auto addWall = [&](float afZ) {
    std::vector<test::cTestRenderable*> vWall;
    for (int x = -1; x <= 1; ++x)
      for (int y = -1; y <= 1; ++y)
        vWall.push_back(AddBox(cVector3f(x * 3.0f, y * 3.0f, afZ), cVector3f(3, 3, 0.5f), true, false, false));
    return vWall;
  };
  const std::vector<test::cTestRenderable*> vNear = addWall(-5), vFar = addWall(-10);
  test::cTestRenderable* pBehind = AddBox(cVector3f(0, 0, -14), cVector3f(0.8f), false, false, false);
  test::cTestRenderable* pBetween = AddBox(cVector3f(0.5f, 0.5f, -9), cVector3f(0.8f), false, false, false);
  ASSERT_EQ(vFar[0]->mpContainerNode, vNear[0]->mpContainerNode);
  ASSERT_EQ(pBehind->mpContainerNode, vNear[0]->mpContainerNode);
  ASSERT_EQ(pBetween->mpContainerNode, vNear[0]->mpContainerNode);

  cRenderSettings settings;
  settings.mbUseDelayedOcclusionQueries = false;
  for (int lFrame = 0; lFrame < 4; ++lFrame) {
    const tObjectSet setListed = RenderFrame(mpMain, settings);
    EXPECT_EQ(CountIn(setListed, vNear), vNear.size()) << lFrame;
    EXPECT_EQ(CountIn(setListed, vFar), 0u) << lFrame;
    EXPECT_EQ(setListed.count(pBehind), 0u) << lFrame;
    EXPECT_EQ(setListed.count(pBetween), 0u) << lFrame;
  }
  // Between the walls: the far one fills the view from 2.75 m.
  SetCamera(cVector3f(0, 0, -7), 0, 0);
  for (int lFrame = 1; lFrame <= 3; ++lFrame) {
    const tObjectSet setListed = RenderFrame(mpMain, settings);
    EXPECT_EQ(CountIn(setListed, vFar), vFar.size()) << lFrame;
    EXPECT_EQ(setListed.count(pBetween), 1u) << lFrame;
    if (lFrame >= 2) {
      EXPECT_EQ(setListed.count(pBehind), 0u) << lFrame;
    }
  }
  settings.ResetHistory(mpMain);
}

// Two boxes hidden behind a wall share one batched test; when the camera steps aside and one
// comes into view past the wall's edge, it is listed that same frame, and its batch-mate still
// behind the wall is left out again once tested alone.
TEST_F(RendererDeferredCullingTest, AHiddenBoxComingIntoViewIsListedWhileItsBatchMateStaysOut) {
  std::vector<test::cTestRenderable*> vWall;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      vWall.push_back(AddBox(cVector3f(x * 3.0f, y * 3.0f, -5), cVector3f(3, 3, 0.5f), true, false, false));
  // From the origin both are behind the wall (it spans x -4.5..4.5 at z -5). From (6, 0, 0) the
  // ray to the near right edge of pEdge (3.9, -7.6) meets z -5 at x 4.62, past the wall; the
  // rays to pCentre meet it at x 2.3 or less.
  test::cTestRenderable* pEdge = AddBox(cVector3f(3.5f, 0, -8), cVector3f(0.8f), false, false, false);
  test::cTestRenderable* pCentre = AddBox(cVector3f(0, 0, -8), cVector3f(0.8f), false, false, false);
  ASSERT_EQ(pEdge->mpContainerNode, vWall[0]->mpContainerNode);
  ASSERT_EQ(pCentre->mpContainerNode, vWall[0]->mpContainerNode);

  cRenderSettings settings;
  settings.mbUseDelayedOcclusionQueries = false;
  SetCamera(cVector3f(0, 0, 0), 0, 0);
  for (int lFrame = 0; lFrame < 4; ++lFrame) {
    const tObjectSet setListed = RenderFrame(mpMain, settings);
    EXPECT_EQ(setListed.count(pEdge), 0u) << lFrame;
    EXPECT_EQ(setListed.count(pCentre), 0u) << lFrame;
  }
  // Turned 0.3 rad towards -x, both boxes stay well inside the 60 degree view.
  SetCamera(cVector3f(6, 0, 0), 0.3f, 0);
  ASSERT_TRUE(InFrustum(pEdge, mFrustum));
  ASSERT_TRUE(InFrustum(pCentre, mFrustum));
  for (int lFrame = 1; lFrame <= 4; ++lFrame) {
    const tObjectSet setListed = RenderFrame(mpMain, settings);
    EXPECT_EQ(setListed.count(pEdge), 1u) << lFrame;
    if (lFrame >= 2) {
      EXPECT_EQ(setListed.count(pCentre), 0u) << lFrame;
    }
  }
  settings.ResetHistory(mpMain);
}

// Submits two boxes as occlusion objects at the start of each frame, each drawn once with the
// depth test and once without, and reads their samples where the frame allows it: at the next
// frame's start with delayed queries, after the geometry without them.
class cOcclusionObjectProbe : public iRendererCallback {
 public:
  void OnPostSolidDraw(cRendererCallbackFunctions*) override {}
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override {}
  void OnFrameStart(cRendererCallbackFunctions* apFunctions) override {
    iRenderer* pRenderer = apFunctions->GetRenderer();
    if (mbDelayed) Read(pRenderer);
    for (int i = 0; i < 2; ++i) {
      pRenderer->AddOcclusionObject(&mvMatrices[i], 0, mpBox, 0, -1, &mvMatrices[i], true);
      pRenderer->AddOcclusionObject(&mvMatrices[i], 1, mpBox, 0, -1, &mvMatrices[i], false);
    }
  }
  void OnPostGeometryBufferDraw(cRendererCallbackFunctions* apFunctions) override {
    if (!mbDelayed) Read(apFunctions->GetRenderer());
  }
  void Read(iRenderer* apRenderer) {
    for (int i = 0; i < 2; ++i)
      for (int lId = 0; lId < 2; ++lId) mvSamples[i][lId] = apRenderer->RetrieveOcclusionObject(&mvMatrices[i], lId);
  }

  bool mbDelayed = true;
  iVertexBuffer* mpBox = nullptr;
  cMatrixf mvMatrices[2];
  int mvSamples[2][2] = {{-1, -1}, {-1, -1}};
};

TEST_F(RendererDeferredCullingTest, OcclusionObjectsAreTestedAgainstTheFramesGeometry) {
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) AddBox(cVector3f(x * 3.0f, y * 3.0f, -5), cVector3f(3, 3, 0.5f), true, true, false);
  mpWorld->CreateRenderableContainerManager();
  cOcclusionObjectProbe probe;
  probe.mpBox = mpMain->GetShapeBoxVertexBuffer();
  // One box behind the wall, one in front of it.
  probe.mvMatrices[0] = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0, -10)), cMath::MatrixScale(cVector3f(2)));
  probe.mvMatrices[1] = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0, -3)), cMath::MatrixScale(cVector3f(1)));
  tRendererCallbackList lstCallbacks = {&probe};
  for (bool bDelayed : {true, false}) {
    cRenderSettings settings;
    settings.mbUseDelayedOcclusionQueries = bDelayed;
    probe.mbDelayed = bDelayed;
    for (int lFrame = 0; lFrame < 3; ++lFrame) RenderFrame(mpMain, settings, &lstCallbacks);
    const char* sMode = bDelayed ? "delayed" : "immediate";
    // Without the depth test each box counts every pixel it covers; with it the wall hides
    // the far one wholly and the near one not at all.
    EXPECT_GT(probe.mvSamples[0][1], 100) << sMode;
    EXPECT_EQ(probe.mvSamples[0][0], 0) << sMode;
    EXPECT_GT(probe.mvSamples[1][1], 100) << sMode;
    EXPECT_EQ(probe.mvSamples[1][0], probe.mvSamples[1][1]) << sMode;
    settings.ResetHistory(mpMain);
  }
}

TEST_F(RendererDeferredCullingTest, WithoutOcclusionCullingEveryBoxInTheFrustumIsListed) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> pos(-60, 60), size(0.3f, 5);
  for (int i = 0; i < 400; ++i)
    AddBox(cVector3f(pos(rng), pos(rng) * 0.3f, pos(rng)), cVector3f(size(rng), size(rng), size(rng)), i % 4 == 0,
           i % 2 == 0, false);
  mpWorld->CreateRenderableContainerManager();
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  for (float fYaw : {0.0f, 1.2f, 2.5f, -2.0f}) {
    SetCamera(cVector3f(0, 1, 0), fYaw, 0.1f);
    const tObjectSet setListed = RenderFrame(mpMain, settings);
    tObjectSet setExpected;
    for (auto& pBox : mvBoxes)
      if (InFrustum(pBox.get(), mFrustum)) setExpected.insert(pBox.get());
    EXPECT_GT(setExpected.size(), 10u);
    EXPECT_EQ(setListed, setExpected) << "yaw " << fYaw;
  }
}

// A renderer of its own on a job manager with the given workers, loaded like the main one.
struct cOwnRenderer {
  explicit cOwnRenderer(uint64_t alWorkers)
      : mJobs(alWorkers, 1024),
        mpRenderer(std::make_unique<cRendererDeferred>(gpGraphics, gpResources, &mJobs)) {
    mpRenderer->LoadData();
    mpRenderer->LoadRendererData();
  }
  ~cOwnRenderer() {
    mSettings.ResetHistory(mpRenderer.get());
    mpRenderer->DestroyData();
  }
  static inline cGraphics* gpGraphics = nullptr;
  static inline cResources* gpResources = nullptr;
  cJobManager mJobs;
  std::unique_ptr<cRendererDeferred> mpRenderer;
  cRenderSettings mSettings;
};

// The casters each shadow job of the frame collected, by light and directional slice.
std::map<std::string, tObjectSet> ShadowCasters(cRendererDeferred* apRenderer) {
  std::map<std::string, tObjectSet> mapCasters;
  for (const cShadowMapJob* pJob : apRenderer->GetShadowJobs()) {
    if (pJob->mpLight == nullptr || pJob->mpLight->GetLightType() != eLightType_Spot) continue;
    mapCasters[pJob->mpLight->GetName()] = tObjectSet(pJob->mvCasters.begin(), pJob->mvCasters.end());
  }
  for (int j = 0; j < cRendererDeferred::kDirectionalSliceNum; ++j) {
    const cShadowMapJob& job = apRenderer->GetDirectionalShadowJob(j);
    if (job.mbRender) mapCasters["slice" + std::to_string(j)] = tObjectSet(job.mvCasters.begin(), job.mvCasters.end());
  }
  return mapCasters;
}

TEST_F(RendererDeferredCullingTest, CullJobsOnNoWorkerAndSevenCollectEveryCasterInEachLightsFrustum) {
  cOwnRenderer::gpGraphics = Graphics();
  cOwnRenderer::gpResources = Resources();
  cRendererDeferred::mbOcclusionQueryShadowLights = false;
  // A floor under casters of both kinds and some boxes that cast nothing, seen from above.
  AddBox(cVector3f(0, -0.5f, 0), cVector3f(80, 1, 80), true, true, false);
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> pos(-25, 25), height(0.5f, 6), size(0.3f, 2.5f);
  std::vector<test::cTestRenderable*> vCasters;
  for (int i = 0; i < 600; ++i) {
    test::cTestRenderable* pBox = AddBox(cVector3f(pos(rng), height(rng), pos(rng)),
                                         cVector3f(size(rng), size(rng), size(rng)), false, i % 3 == 0, i % 5 != 0);
    if (i % 5 != 0) vCasters.push_back(pBox);
  }
  const cMatrixf mtxCamera = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 30, 10)),
                                              cMath::MatrixRotateX(-1.2f));
  const float fAspect = static_cast<float>(kWidth) / kHeight;
  mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 120, kFov, fAspect, false),
                                cMath::MatrixInverse(mtxCamera), 120, 0.5f, kFov, fAspect, cVector3f(0, 30, 10));

  std::vector<cLightSpot*> vSpots;
  for (int i = 0; i < 3; ++i) {
    cLightSpot* pSpot = mpWorld->CreateLightSpot("spot" + std::to_string(i), "", false);
    // Looking down from 9 m over three points of the floor.
    const cVector3f vAt(-10.0f + 10.0f * i, 9, 2.0f * i);
    pSpot->SetMatrix(cMatrixf(1, 0, 0, vAt.x, 0, 0, 1, vAt.y, 0, -1, 0, vAt.z, 0, 0, 0, 1));
    pSpot->SetFOV(1.2f);
    pSpot->SetRadius(14);
    pSpot->SetDiffuseColor(cColor(1, 1, 1, 0));
    pSpot->SetCastShadows(true);
    pSpot->SetShadowMapResolution(eShadowMapResolution_High);
    vSpots.push_back(pSpot);
  }
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.3f, -0.9f, 0.2f));
  pSun->SetDiffuseColor(cColor(1, 1, 1, 0));
  pSun->SetCastShadows(true);
  pSun->SetShadowCasterDistance(30);
  mpWorld->CreateRenderableContainerManager();

  cOwnRenderer alone(0), workers(7);
  std::map<std::string, tObjectSet> mapFirst;
  for (int lFrame = 0; lFrame < 3; ++lFrame) {
    RenderFrame(alone.mpRenderer.get(), alone.mSettings);
    const std::map<std::string, tObjectSet> mapAlone = ShadowCasters(alone.mpRenderer.get());
    RenderFrame(workers.mpRenderer.get(), workers.mSettings);
    const std::map<std::string, tObjectSet> mapWorkers = ShadowCasters(workers.mpRenderer.get());
    EXPECT_EQ(mapAlone, mapWorkers) << "frame " << lFrame;
    if (lFrame == 0) mapFirst = mapWorkers;
  }

  // Every spot light's map is new on the first frame, so each was drawn; its casters are
  // exactly the shadow casters whose boxes touch its frustum (none translucent or too small).
  for (cLightSpot* pSpot : vSpots) {
    ASSERT_TRUE(mapFirst.count(pSpot->GetName())) << pSpot->GetName();
    tObjectSet setExpected;
    for (test::cTestRenderable* pBox : vCasters)
      if (InFrustum(pBox, *pSpot->GetFrustum())) setExpected.insert(pBox);
    EXPECT_GT(setExpected.size(), 5u) << pSpot->GetName();
    EXPECT_EQ(mapFirst.at(pSpot->GetName()), setExpected) << pSpot->GetName();
  }
  size_t lSlicesWithCasters = 0;
  for (int j = 0; j < cRendererDeferred::kDirectionalSliceNum; ++j) {
    auto it = mapFirst.find("slice" + std::to_string(j));
    if (it == mapFirst.end()) continue;
    if (!it->second.empty()) ++lSlicesWithCasters;
    for (iRenderable* pCaster : it->second) {
      auto* pBox = static_cast<test::cTestRenderable*>(pCaster);
      EXPECT_TRUE(InFrustum(pBox, *workers.mpRenderer->GetDirectionalSliceFrustum(j))) << j;
      EXPECT_TRUE(pBox->GetRenderFlags() & eRenderableFlag_ShadowCaster) << j;
    }
  }
  EXPECT_GT(lSlicesWithCasters, 0u);
}

}  // namespace
}  // namespace vyke
