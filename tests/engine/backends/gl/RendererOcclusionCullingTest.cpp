// Occlusion culling on the real device: occlusion objects count exactly the samples that pass,
// a wall hides the boxes behind it from both variants of hierarchical culling but not from the
// plain frustum walk, and over random scenes and camera paths nothing that the frustum walk
// shows on screen is ever culled. Pixels are read back.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/OcclusionQuery.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 1.0471976f;  // 60 degrees

enum class eCull { Frustum, Immediate, Delayed };

// One colour given by id 0, for drawing objects in colours that tell them apart.
constexpr const char* kFlatColorShader = "test_flat_color_frag.vksl";
constexpr const char* kFlatColorSource =
    "uniform cVector4f avColor;\nvoid main(out cVector4f out_vColor : 0)\n{\n\tout_vColor = avColor;\n}\n";

// Culls the frame's world in the chosen mode, then draws what it listed flat in colours by
// id, with depth; with delayed culling the node queries follow, as a frame of the deferred
// renderer would draw them after its geometry.
class cCullingRenderer : public iRenderer {
 public:
  cCullingRenderer(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobs)
      : iRenderer("Culling", apGraphics, apResources, apJobs, 0) {
    cPrepParserVarContainer vars;
    mpFlat = apGraphics->CreateGpuProgramFromShaders("Flat", "deferred_base_vtx.vksl",
                                                     kFlatColorShader, &vars);
    if (mpFlat) {
      mpFlat->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
      mpFlat->GetVariableAsId("avColor", 0);
    }
  }
  ~cCullingRenderer() override {
    if (mpFlat) mpGraphics->DestroyGpuProgram(mpFlat);
  }

  void SetupRenderList() override { SetupRenderListForFrame(); }
  void RenderObjects() override {
    cOcclusionCullingData* pData = mpCurrentSettings->mpOcclusionCullingData.get();
    switch (mMode) {
      case eCull::Frustum:
        if (cRenderableContainer_Manager* pManager = mpCurrentWorld->GetContainerManager())
          pManager->CullAndCollectVisible(this, eRenderableFlag_VisibleInNonReflection);
        break;
      case eCull::Immediate:
        CullWithCHC(pData, nullptr, mlContainerMask, eRenderableFlag_VisibleInNonReflection, true, nullptr, nullptr);
        break;
      case eCull::Delayed:
        CullWithCHCDelayed(pData, nullptr, mlContainerMask, eRenderableFlag_VisibleInNonReflection, 0.05f);
        break;
    }
    msetListed = std::set<iRenderable*>(mpCurrentRenderList->mvSolidObjects.begin(),
                                        mpCurrentRenderList->mvSolidObjects.end());
    SetDepthTestActive(true);
    SetDepthWriteActive(true);
    SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
    SetChannelMode(eMaterialChannelMode_RGBA);
    SetGpuProgram(mpFlat);
    for (iRenderable* pObject : mpCurrentRenderList->mvSolidObjects) {
      const int lId = mmapIds.count(pObject) ? mmapIds[pObject] : 0;
      SetModelMatrix(pObject->GetModelMatrix(nullptr));
      UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpFlat);
      mpFlat->SetVec4f(0, (lId & 255) / 255.0f, ((lId >> 8) & 255) / 255.0f, 0, 1);
      SetVertexBuffer(pObject->GetVertexBuffer());
      DrawCurrent();
    }
    if (mMode == eCull::Delayed) RenderDelayedOcclusionQueries(pData, false, nullptr, false);
    if (mDraw) mDraw();
  }

  using iRenderer::DrawQueryBox;

  eCull mMode = eCull::Frustum;
  int mlContainerMask = 3;
  std::map<iRenderable*, int> mmapIds;
  std::set<iRenderable*> msetListed;
  std::function<void()> mDraw;
  iGpuProgram* mpFlat = nullptr;
};

// A box of the unit box buffer scaled to its size.
class cBox : public test::cTestRenderable {
 public:
  cBox(const cVector3f& avCentre, const cVector3f& avSize, cMaterial* apMaterial, iVertexBuffer* apBox, bool abOccluder)
      : cTestRenderable("box", apMaterial) {
    mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
    mBV.SetPosition(avCentre);
    m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avCentre), cMath::MatrixScale(avSize));
    mpVertexBuffer = apBox;
    mbOccluder = abOccluder;
    mbStatic = true;
  }
};

class RendererOcclusionCullingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "occlusion culling test",
                                             {{kFlatColorShader, kFlatColorSource}});
  }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpJobs = std::make_unique<cJobManager>(0, 1024);
    mpRenderer = std::make_unique<cCullingRenderer>(Graphics(), Resources(), mpJobs.get());
    ASSERT_NE(mpRenderer->mpFlat, nullptr);
    mpMaterial = std::make_unique<cMaterial>("solid.mat", u"", Graphics(), Resources(),
                                             Graphics()->GetMaterialType("soliddiffuse"));
    mpMaterial->Compile();
    NewWorld();
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    SetCamera(cVector3f(0, 0, 0), 0, 0);
  }
  void TearDown() override {
    mpWorld.reset();
    mvBoxes.clear();
    mpRenderer.reset();
    mpMaterial.reset();
  }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static cResources* Resources() { return gpDevice->mpResources.get(); }

  void NewWorld() {
    mpWorld.reset();
    mvBoxes.clear();
    mpRenderer->mmapIds.clear();
    mpWorld = std::make_unique<cWorld>("world", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
  }
  cBox* AddBox(const cVector3f& avCentre, const cVector3f& avSize, bool abOccluder) {
    mvBoxes.push_back(std::make_unique<cBox>(avCentre, avSize, mpMaterial.get(),
                                             mpRenderer->GetShapeBoxVertexBuffer(), abOccluder));
    mpRenderer->mmapIds[mvBoxes.back().get()] = static_cast<int>(mvBoxes.size());
    mpWorld->AddRenderable(mvBoxes.back().get());
    return mvBoxes.back().get();
  }
  void SetCamera(const cVector3f& avEye, float afYaw, float afPitch) {
    const cMatrixf mtxWorld = cMath::MatrixMul(
        cMath::MatrixTranslate(avEye), cMath::MatrixMul(cMath::MatrixRotateY(afYaw), cMath::MatrixRotateX(afPitch)));
    const float fAspect = static_cast<float>(kWidth) / kHeight;
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 500, kFov, fAspect, false),
                                  cMath::MatrixInverse(mtxWorld), 500, 0.1f, kFov, fAspect, avEye);
  }
  const std::set<iRenderable*>& RenderFrame(eCull aMode, cRenderSettings& aSettings) {
    iRenderer::IncRenderFrameCount();
    mpRenderer->mMode = aMode;
    aSettings.mClearColor = cColor(0, 0, 0, 0);
    mpRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &aSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    return mpRenderer->msetListed;
  }
  // The pixels of each box that the plain frustum walk shows.
  std::map<int, int> PixelsById() {
    cRenderSettings settings;
    RenderFrame(eCull::Frustum, settings);
    std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    std::map<int, int> mapCounts;
    for (size_t i = 0; i < vPixels.size(); i += 4) {
      const int lId = vPixels[i] | (vPixels[i + 1] << 8);
      if (lId) ++mapCounts[lId];
    }
    return mapCounts;
  }
  size_t CountListed(const std::set<iRenderable*>& asetListed, const std::vector<cBox*>& avBoxes) {
    size_t lCount = 0;
    for (cBox* pBox : avBoxes) lCount += asetListed.count(pBox);
    return lCount;
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  std::unique_ptr<cJobManager> mpJobs;
  std::unique_ptr<cCullingRenderer> mpRenderer;
  std::unique_ptr<cMaterial> mpMaterial;
  std::unique_ptr<cWorld> mpWorld;
  std::vector<std::unique_ptr<cBox>> mvBoxes;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  std::vector<int> mvSamples;
};

TEST_F(RendererOcclusionCullingTest, OcclusionObjectsCountTheSamplesThatPass) {
  // A 64 x 64 pixel quad in the middle of the view, its edges on pixel borders: 3 m away, 60
  // degrees over 120 pixels, a side of 64 pixels is 64 / 120 * 2 * 3 * tan 30 m.
  const float fSide = 64.0f / kHeight * 2.0f * 3.0f * std::tan(kFov * 0.5f);
  std::unique_ptr<iVertexBuffer> pQuad(mpRenderer->CreateQuadVertexBuffer(
      eVertexBufferType_BufferObject, cVector3f(-fSide * 0.5f, -fSide * 0.5f, -3), cVector2f(fSide, fSide),
      cVector2f(0, 0), cVector2f(1, 1), false));
  // An occluder nearer the camera over the left half of the view.
  std::unique_ptr<iVertexBuffer> pLeftHalf(mpRenderer->CreateQuadVertexBuffer(
      eVertexBufferType_BufferObject, cVector3f(-5, -5, -2), cVector2f(5, 10), cVector2f(0, 0), cVector2f(1, 1), false));
  int lSource = 0, lOther = 0;
  mpRenderer->mDraw = [&] {
    mpRenderer->SetCullActive(false);
    mpRenderer->SetDepthWriteActive(true);
    mpRenderer->SetGpuProgram(mpRenderer->GetDepthOnlyProgram());
    mpRenderer->SetModelMatrix(nullptr);
    mpRenderer->UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpRenderer->GetDepthOnlyProgram());
    mpRenderer->SetVertexBuffer(pLeftHalf.get());
    mpRenderer->DrawCurrent();
    mpRenderer->AddOcclusionObject(&lSource, 0, pQuad.get(), 0, -1, nullptr, true);
    mpRenderer->AddOcclusionObject(&lSource, 1, pQuad.get(), 0, -1, nullptr, false);
    mpRenderer->AddOcclusionObject(&lOther, 0, pQuad.get(), 0, -1, nullptr, false);
    mpRenderer->RenderOcclusionObjects(false, nullptr, false);
    mvSamples = {mpRenderer->RetrieveOcclusionObject(&lSource, 0), mpRenderer->RetrieveOcclusionObject(&lSource, 1),
                 mpRenderer->RetrieveOcclusionObject(&lSource, 2), mpRenderer->RetrieveOcclusionObject(&lSource, 0)};
  };
  cRenderSettings settings;
  settings.mbUseDelayedOcclusionQueries = false;
  RenderFrame(eCull::Frustum, settings);
  EXPECT_EQ(mvSamples, (std::vector<int>{2048, 4096, -1, 2048}));
  EXPECT_EQ(settings.mlOcclusionQueryCount, 3);

  // Delayed: nothing in the frame that drew them, the counts in the next.
  cRenderSettings delayed;
  RenderFrame(eCull::Frustum, delayed);
  EXPECT_EQ(mvSamples, (std::vector<int>{-1, -1, -1, -1}));
  mpRenderer->mDraw = [&] {
    mpRenderer->RetrieveAllOcclusionObjects();
    mvSamples = {mpRenderer->RetrieveOcclusionObject(&lSource, 0), mpRenderer->RetrieveOcclusionObject(&lSource, 1),
                 mpRenderer->RetrieveOcclusionObject(&lOther, 0)};
  };
  RenderFrame(eCull::Frustum, delayed);
  EXPECT_EQ(mvSamples, (std::vector<int>{2048, 4096, 4096}));
  // Reflections keep no occlusion data: nothing is submitted and every read is -1.
  cRenderSettings reflection(true);
  mpRenderer->mDraw = [&] {
    mpRenderer->AddOcclusionObject(&lSource, 0, pQuad.get(), 0, -1, nullptr, false);
    mvSamples = {mpRenderer->RetrieveOcclusionObject(&lSource, 0)};
  };
  RenderFrame(eCull::Frustum, reflection);
  EXPECT_EQ(mvSamples, std::vector<int>{-1});
  mpRenderer->mDraw = nullptr;
  delayed.ResetHistory(mpRenderer.get());
  settings.ResetHistory(mpRenderer.get());
}

TEST_F(RendererOcclusionCullingTest, AWallHidesTheBoxesBehindItUntilTheCameraGoesRound) {
  // Nine occluding tiles fill the view 5 m ahead (it spans 3.85 m either side there), enough
  // callback successes for the culling to start testing before it reaches the boxes.
  std::vector<cBox*> vWall, vBoxes;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) vWall.push_back(AddBox(cVector3f(x * 3.0f, y * 3.0f, -5), cVector3f(3, 3, 0.5f), true));
  // Each box inside one cell of the finest grid layer, so each has one node to query.
  for (int i = 0; i < 100; ++i)
    vBoxes.push_back(AddBox(cVector3f(-9.5f + 2.0f * (i % 10), -9.5f + 2.0f * (i / 10), -21.5f), cVector3f(0.8f), false));
  // The grid adds and drops layers every few walks until it settles; new nodes are untested,
  // so the culling is watched on the settled grid.
  mpWorld->CreateRenderableContainerManager();
  for (int i = 0; i < 200; ++i) mpWorld->GetContainerManager()->UpdateDirtyNodes();

  struct cModeCase {
    const char* msName;
    eCull mMode;
    size_t mlHiddenListed;  // boxes listed behind the wall once the view settled
    int mlFramesToReappear;
  };
  const cModeCase vCases[] = {
      {"frustum walk", eCull::Frustum, 100, 1}, {"immediate", eCull::Immediate, 0, 1}, {"delayed", eCull::Delayed, 0, 2}};
  for (const cModeCase& c : vCases) {
    cRenderSettings settings;
    SetCamera(cVector3f(0, 0, 0), 0, 0);
    for (int lFrame = 0; lFrame < 4; ++lFrame) {
      const std::set<iRenderable*>& setListed = RenderFrame(c.mMode, settings);
      EXPECT_EQ(CountListed(setListed, vWall), vWall.size()) << c.msName << " frame " << lFrame;
      if (lFrame >= 2) {
        EXPECT_EQ(CountListed(setListed, vBoxes), c.mlHiddenListed) << c.msName << " frame " << lFrame;
      }
    }
    // Round the wall, looking back at the boxes.
    SetCamera(cVector3f(0, 0, -40), cMath::ToRad(180), 0);
    for (int lFrame = 1; lFrame <= 3; ++lFrame) {
      const size_t lListed = CountListed(RenderFrame(c.mMode, settings), vBoxes);
      if (lFrame >= c.mlFramesToReappear) {
        EXPECT_EQ(lListed, vBoxes.size()) << c.msName << " frame " << lFrame;
      }
    }
    settings.ResetHistory(mpRenderer.get());
  }
}

// The frame log tells each step of both walks; an empty mask walks nothing and queries nothing.
TEST_F(RendererOcclusionCullingTest, ALoggedWalkTellsItsStepsAndAnEmptyMaskWalksNothing) {
  std::vector<cBox*> vWall;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) vWall.push_back(AddBox(cVector3f(x * 3.0f, y * 3.0f, -5), cVector3f(3, 3, 0.5f), true));
  for (int i = 0; i < 100; ++i)
    AddBox(cVector3f(-9.5f + 2.0f * (i % 10), -9.5f + 2.0f * (i / 10), -21.5f), cVector3f(0.8f), false);
  mpWorld->CreateRenderableContainerManager();
  for (int i = 0; i < 200; ++i) mpWorld->GetContainerManager()->UpdateDirtyNodes();

  cRenderSettings settings;
  RenderFrame(eCull::Immediate, settings);
  settings.mbLog = true;
  {
    test::cLogCapture log;
    RenderFrame(eCull::Immediate, settings);
    EXPECT_EQ(log.Count("----------\n -- Start Rendering CHC_Culling:\n----------\n"), 1);
    // The first nodes are opened without queries while objects are still owed to the depth buffer.
    EXPECT_GT(log.CountContaining("CHC: Rendered objects left: 8 node "), 0);
    // The count owed only falls, and no node is queried before it is paid.
    int lLastOwed = 9, lFirstQuery = -1, lLastOwedLine = -1;
    for (int i = 0; i < static_cast<int>(log.Lines().size()); ++i) {
      int lOwed = 0, lNode = 0;
      const std::string& sLine = log.Lines()[static_cast<size_t>(i)];
      if (std::sscanf(sLine.c_str(), "CHC: Rendered objects left: %d node %d", &lOwed, &lNode) == 2) {
        EXPECT_LE(lOwed, lLastOwed);
        EXPECT_GE(lOwed, 1);
        lLastOwed = lOwed;
        lLastOwedLine = i;
      } else if (lFirstQuery < 0 && sLine.rfind("CHC: Testing query ", 0) == 0) {
        lFirstQuery = i;
      }
    }
    EXPECT_LT(lLastOwedLine, lFirstQuery);
    EXPECT_GT(log.CountContaining(", pushing children and rendering nodes!\n"), 0);
    const int lTested = log.CountContaining("CHC: Testing query ");
    EXPECT_GT(lTested, 0);
    EXPECT_EQ(log.CountContaining("CHC: Fetching query "), lTested);
    // Every fetched query is either drawn or skipped; the boxes behind the wall are skipped.
    EXPECT_EQ(log.CountContaining("CHC: Rendering objects in node ") + log.CountContaining("CHC: Skipping node "),
              lTested);
    EXPECT_GT(log.CountContaining("CHC: Skipping node "), 0);
  }
  cRenderSettings delayed;
  RenderFrame(eCull::Delayed, delayed);
  delayed.mbLog = true;
  {
    test::cLogCapture log;
    RenderFrame(eCull::Delayed, delayed);
    EXPECT_EQ(log.Count("----------\n -- Start Rendering CHC_Culling_Delayed:\n----------\n"), 1);
    EXPECT_EQ(log.Count("----------\n -- Start Rendering DelayedOcclusionCullingQueries:\n----------\n"), 1);
    EXPECT_EQ(log.CountContaining("CHC: Testing query "), 0);
  }

  for (eCull mode : {eCull::Immediate, eCull::Delayed}) {
    cRenderSettings empty;
    mpRenderer->mlContainerMask = 0;
    EXPECT_TRUE(RenderFrame(mode, empty).empty());
    EXPECT_EQ(empty.mlOcclusionQueryCount, 0);
    mpRenderer->mlContainerMask = 3;
    empty.ResetHistory(mpRenderer.get());
  }
  settings.ResetHistory(mpRenderer.get());
  delayed.ResetHistory(mpRenderer.get());
}

TEST_F(RendererOcclusionCullingTest, NothingTheFrustumWalkShowsIsEverCulled) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> pos(-20, 20), depth(-60, -4), size(0.3f, 7), angle(-0.5f, 0.5f);
  for (int lScene = 0; lScene < 4; ++lScene) {
    NewWorld();
    for (int i = 0; i < 150; ++i)
      AddBox(cVector3f(pos(rng), pos(rng) * 0.5f, depth(rng)), cVector3f(size(rng), size(rng), size(rng)), i % 3 == 0);
    mpWorld->CreateRenderableContainerManager();
    cRenderSettings immediate, delayed;
    float fYaw = angle(rng), fPitch = angle(rng) * 0.5f;
    cVector3f vEye(pos(rng) * 0.2f, 0, 8);
    for (int lStep = 0; lStep < 6; ++lStep) {
      fYaw += angle(rng) * 0.3f;
      fPitch += angle(rng) * 0.1f;
      vEye += cVector3f(pos(rng) * 0.05f, 0, -1.5f);
      SetCamera(vEye, fYaw, fPitch);
      const std::map<int, int> mapPixels = PixelsById();
      const std::set<iRenderable*> setImmediate = RenderFrame(eCull::Immediate, immediate);
      // The delayed variant trusts the last frame by design: it is checked once the view held still a frame.
      RenderFrame(eCull::Delayed, delayed);
      const std::set<iRenderable*> setDelayed = RenderFrame(eCull::Delayed, delayed);
      size_t lSeen = 0;
      for (const auto& [lId, lPixels] : mapPixels) {
        // A node's box covers its objects, so more samples than the limit in an object's
        // pixels are more than the limit in its node's query.
        if (lPixels <= immediate.mlSampleVisibilityLimit) continue;
        ++lSeen;
        iRenderable* pObject = mvBoxes[static_cast<size_t>(lId - 1)].get();
        EXPECT_TRUE(setImmediate.count(pObject)) << "immediate culled box " << lId << " with " << lPixels
                                                 << " pixels, scene " << lScene << " step " << lStep;
        EXPECT_TRUE(setDelayed.count(pObject)) << "delayed culled box " << lId << " with " << lPixels
                                               << " pixels, scene " << lScene << " step " << lStep;
      }
      EXPECT_GT(lSeen, 0u);
    }
    immediate.ResetHistory(mpRenderer.get());
    delayed.ResetHistory(mpRenderer.get());
  }
}

// A query box is drawn by the faces the camera sees: with no depth test they count its outline
// once, and against the depth of the box it stands for (drawn by the frame, the query box a little
// larger) they pass nearly all of it, where the far faces would pass only the rim. From in front
// of one face, an edge, a corner, and from inside, where it fills the screen once.
TEST_F(RendererOcclusionCullingTest, AQueryBoxCountsItsOutlineOnceByTheFacesTheCameraSees) {
  const cVector3f vCentre(0, 0, -6), vSize(2, 3, 2.5f);
  cBox* pBox = AddBox(vCentre, vSize, false);
  mpWorld->CreateRenderableContainerManager();
  cMatrixf mtxBox = cMath::MatrixScale(vSize * 1.01f);
  mtxBox.SetTranslation(vCentre);
  int lWithDepth = -1, lWithoutDepth = -1;
  auto Query = [&](bool abDepthTest) {
    mpRenderer->SetDepthTestActive(abDepthTest);
    iOcclusionQuery* pQuery = mpRenderer->GetOcclusionQuery();
    if (pQuery == nullptr) return -1;
    pQuery->Begin();
    mpRenderer->DrawQueryBox(mtxBox);
    pQuery->End();
    const int lCount = cOcclusionCullingData::WaitForSampleCount(pQuery, mpRenderer.get());
    cOcclusionCullingData::ReleaseQuery(pQuery, mpRenderer.get());
    return lCount;
  };
  auto draw = [&] {
    mpRenderer->SetDepthWriteActive(false);
    mpRenderer->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
    mpRenderer->SetChannelMode(eMaterialChannelMode_None);
    mpRenderer->SetGpuProgram(mpRenderer->GetDepthOnlyProgram());
    mpRenderer->SetModelMatrix(nullptr);
    lWithDepth = Query(true);
    lWithoutDepth = Query(false);
    mpRenderer->SetCullActive(true);
    mpRenderer->SetDepthTestActive(true);
    mpRenderer->SetChannelMode(eMaterialChannelMode_RGBA);
  };
  struct tCase {
    const char* msName;
    cVector3f mvEye;
    bool mbInside;
  };
  const tCase vCases[] = {
      {"one face", cVector3f(0.2f, 0.1f, 0), false},
      {"two faces", cVector3f(4, 0.3f, -1), false},
      {"three faces", cVector3f(3.5f, 4, 0), false},
      {"below and behind, three faces", cVector3f(-3, -4, -12), false},
      {"inside", cVector3f(0.3f, 0.2f, -6.5f), true},
  };
  for (const tCase& c : vCases) {
    // Looking at the box's centre: forward is -z turned by the pitch about x, then the yaw about y.
    const cVector3f vTo = vCentre - c.mvEye;
    SetCamera(c.mvEye, std::atan2(-vTo.x, -vTo.z), std::atan2(vTo.y, std::sqrt(vTo.x * vTo.x + vTo.z * vTo.z)));
    int lOutline = kWidth * kHeight;
    if (!c.mbInside) {
      const std::map<int, int> mapPixels = PixelsById();
      ASSERT_EQ(mapPixels.count(mpRenderer->mmapIds[pBox]), 1u) << c.msName;
      lOutline = mapPixels.at(mpRenderer->mmapIds[pBox]);
      ASSERT_GT(lOutline, 200) << c.msName;
    }
    mpRenderer->mDraw = draw;
    cRenderSettings settings;
    RenderFrame(eCull::Frustum, settings);
    mpRenderer->mDraw = nullptr;
    // The query box is 1 % larger than the box whose pixels were counted.
    EXPECT_NEAR(lWithoutDepth, lOutline, lOutline * 0.04 + 2) << c.msName;
    if (!c.mbInside) {
      EXPECT_GT(lWithDepth, lOutline * 0.9) << c.msName;
    }
  }
}


// Two boxes, one near on the left and one far on the right, each spread over four cells of the
// grid, siblings under the container's root. With no queries owed, the cells are queried in the
// order of the walk's queue: the nearest point of each cell first, equal ones in list order; an
// occlusion plane with the near box on its far side sends the near cells after all the far ones.
TEST_F(RendererOcclusionCullingTest, CellsAcrossAnOcclusionPlaneAreQueriedAfterThoseOnTheCamerasSide) {
  AddBox(cVector3f(-3, 0, -8), cVector3f(1), true);
  AddBox(cVector3f(3, 0, -30), cVector3f(1), true);
  mpWorld->CreateRenderableContainerManager();
  for (int i = 0; i < 200; ++i) mpWorld->GetContainerManager()->UpdateDirtyNodes();
  iRenderableContainerNode* pRoot = mpWorld->GetContainerManager()->GetRoot();
  ASSERT_EQ(pRoot->mlstChildNodes.size(), 1u);
  std::map<int, iRenderableContainerNode*> mapCells;  // by the number the log gives a node
  for (iRenderableContainerNode* pCell : pRoot->mlstChildNodes.front()->mlstChildNodes)
    mapCells[static_cast<int>(reinterpret_cast<intptr_t>(pCell))] = pCell;
  ASSERT_EQ(mapCells.size(), 8u);

  for (bool bPlane : {false, true}) {
    if (bPlane) mpWorld->AddSortPlane(cPlanef(cVector3f(1, 0, 0), cVector3f(-1, 0, 0)));
    cRenderSettings settings;
    settings.mlMinimumObjectsBeforeOcclusionTesting = 0;
    settings.mbLog = true;
    test::cLogCapture log;
    RenderFrame(eCull::Immediate, settings);
    std::vector<iRenderableContainerNode*> vOrder;
    for (const std::string& sLine : log.Lines()) {
      int lQuery = 0, lNode = 0;
      if (std::sscanf(sLine.c_str(), "CHC: Testing query %d on node: %d", &lQuery, &lNode) == 2 && mapCells.count(lNode))
        vOrder.push_back(mapCells[lNode]);
    }
    ASSERT_EQ(vOrder.size(), 8u) << bPlane;
    for (size_t i = 0; i < vOrder.size(); ++i) {
      const iRenderableContainerNode* pCell = vOrder[i];
      // The camera at the origin looks along -z: a cell's nearest point is its largest z.
      EXPECT_FALSE(pCell->mbNearPlaneInside);
      EXPECT_FLOAT_EQ(pCell->mfViewDepth, pCell->mvMax.z) << i;
      const bool bNearBox = pCell->mvCenter.x < 0;
      EXPECT_EQ(pCell->mlOcclusionPlaneMask, bPlane && bNearBox ? 1u : 0u) << i;
      const bool bNearFirst = !bPlane;
      EXPECT_EQ(bNearBox, i < 4 ? bNearFirst : !bNearFirst) << "cell " << i << (bPlane ? " with" : " without") << " the plane";
      if (i % 4 != 0) {
        EXPECT_GE(vOrder[i - 1]->mfViewDepth, pCell->mfViewDepth) << i;
      }
    }
    settings.ResetHistory(mpRenderer.get());
  }
}

}  // namespace
}  // namespace vyke
