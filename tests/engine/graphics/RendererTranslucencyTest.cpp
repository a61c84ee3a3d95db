// What translucent objects ask of the renderer: the grown screen rectangle of a refraction copy,
// the facing test of planar objects, the light probes of lit translucent objects computed on the
// job manager's workers, and the colour of fog areas in front of an object. Expected values are
// worked out from the formulas by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

using test::cTestRenderable;

class cFrameRenderer : public iRenderer {
 public:
  explicit cFrameRenderer(cJobManager* apJobs = nullptr) : iRenderer("frame", nullptr, nullptr, apJobs) {}
  using iRenderer::mpCurrentFrustum;
  using iRenderer::mpCurrentRenderList;
  using iRenderer::mpCurrentSettings;
};

class cTranslucentType : public iMaterialType {
 public:
  explicit cTranslucentType(float afScalar = 1) : iMaterialType(nullptr, nullptr), mfScalar(afScalar) {
    mbIsTranslucent = true;
  }
  float GetMaterialScalar(cMaterial*) override { return mfScalar; }
  float mfScalar;
};

cFrustum LookDownMinusZ(const cVector3f& avOrigin, float afFov = cMath::ToRad(90)) {
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, afFov, 1, false),
                               cMath::MatrixTranslate(avOrigin * -1), 100, 0.1f, afFov, 1, avOrigin);
  return frustum;
}

TEST(RendererTranslucencyTest, ExpandedScreenRectGrowsByTheLargerScreenSideAndStaysOnScreen) {
  cFrustum frustum = LookDownMinusZ(cVector3f(0, 0, 0));
  const cVector2l vScreen(200, 100);
  cTestRenderable object;
  object.SetPosition(cVector3f(0, 0, -10));
  cRect2l plain = iRenderer::GetExpandedScreenRect(&object, 0, &frustum, vScreen, 0);
  ASSERT_GT(plain.w, 0);
  // e = max(trunc(200 x 0.05), trunc(100 x 0.05)) = 10 on every side.
  cRect2l grown = iRenderer::GetExpandedScreenRect(&object, 0.05f, &frustum, vScreen, 0);
  EXPECT_EQ(grown.x, plain.x - 10);
  EXPECT_EQ(grown.y, plain.y - 10);
  EXPECT_EQ(grown.w, plain.w + 20);
  EXPECT_EQ(grown.h, plain.h + 20);

  // At the left edge the rectangle starts at 0 and its width is held inside the screen.
  object.SetPosition(cVector3f(-9.8f, 0, -10));
  cRect2l edge = iRenderer::GetExpandedScreenRect(&object, 0.05f, &frustum, vScreen, 0);
  EXPECT_EQ(edge.x, 0);
  EXPECT_LE(edge.x + edge.w, vScreen.x);
  cRect2l huge = iRenderer::GetExpandedScreenRect(&object, 3, &frustum, vScreen, 0);
  EXPECT_EQ(huge.x, 0);
  EXPECT_EQ(huge.y, 0);
  EXPECT_EQ(huge.w, 200);
  EXPECT_EQ(huge.h, 100);
}

TEST(RendererTranslucencyTest, APlanarObjectFacesTheCameraOnlyFromItsFrontSide) {
  cFrameRenderer renderer;
  // One triangle in the z = 0 plane, normal (C - A) x (B - A) along -z or +z depending on winding.
  cVertexBufferCpu buffer(eVertexBufferDrawType_Tri);
  buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  const float vPos[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const auto& p : vPos) buffer.AddVertexVec3fWithW(eVertexBufferElement_Position, p, 1);
  for (uint32_t i : {0u, 1u, 2u}) buffer.AddIndex(i);
  ASSERT_TRUE(buffer.ComputePlane());
  const cVector3f vNormal = buffer.GetPlaneNormal();

  cTestRenderable gui("gui", nullptr, eRenderableType_GuiSet);
  gui.mpVertexBuffer = &buffer;
  gui.mbHasMatrix = true;
  gui.m_mtxModel = cMath::MatrixTranslate(cVector3f(0, 0, -5));
  // A camera on the side the normal points to sees the front.
  cFrustum front = LookDownMinusZ(cVector3f(0, 0, -5) + vNormal * 3);
  cFrustum back = LookDownMinusZ(cVector3f(0, 0, -5) - vNormal * 3);
  EXPECT_TRUE(renderer.IsPlaneFacingCamera(&gui, &front));
  EXPECT_FALSE(renderer.IsPlaneFacingCamera(&gui, &back));

  // Other render types, and buffers without a plane, always face it.
  cTestRenderable billboard("bb", nullptr, eRenderableType_Billboard);
  billboard.mpVertexBuffer = &buffer;
  EXPECT_TRUE(renderer.IsPlaneFacingCamera(&billboard, &back));
  cVertexBufferCpu flat(eVertexBufferDrawType_Tri);
  gui.mpVertexBuffer = &flat;
  EXPECT_TRUE(renderer.IsPlaneFacingCamera(&gui, &back));
}

class LitTranslucentTest : public ::testing::Test {
 protected:
  LitTranslucentTest() {
    mObject.SetPosition(cVector3f(0, 0, 0));  // the unit box around the origin
    renderer.mpCurrentRenderList = &mList;
  }
  float* Probe() {
    std::fill(std::begin(mvProbe), std::end(mvProbe), -1.0f);
    renderer.ComputeLitTranslucentProbe(&mObject, mvProbe);
    return mvProbe;
  }
  cFrameRenderer renderer;
  cRenderList mList;
  cTestRenderable mObject;
  float mvProbe[16];
};

TEST_F(LitTranslucentTest, WithoutLightsTheProbeIsZero) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Probe()[i], 0.0f) << i;
}

// A replacing box light of weight 1 holding the whole object: I = 1, so every value is exactly its
// contribution k.ch x 0.28209478 in c0 and w becomes 1.
TEST_F(LitTranslucentTest, AReplacingBoxLightWithFullOverlapGivesItsContribution) {
  cLightBox box("box", nullptr);
  box.SetSize(cVector3f(4, 4, 4));
  box.SetPosition(cVector3f(0, 0, 0));
  box.SetBlendFunc(eLightBoxBlendFunc_Replace);
  box.SetWeight(1);
  box.SetDiffuseColor(cColor(0.5f, 1, 0.2f, 1));
  box.SetBrightness(2);
  mList.mvLights.push_back(&box);
  mList.mvBoxLights.push_back(&box);
  const float* p = Probe();
  const float vK[3] = {0.25f * 2, 1 * 2, 0.04f * 2};
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_NEAR(p[ch * 4 + 3], vK[ch] * 0.28209478f, 1e-5f) << ch;
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[ch * 4 + j], 0, 1e-6f);
  }
  for (int j = 12; j < 16; ++j) EXPECT_EQ(p[j], 0);
}

// An adding box light listed before a replacing one, both of weight 1 over the whole object: the
// replacing one blends first (v = its contribution, w = 1), then the adding one adds its own, so
// c0 is the sum of both. In list order the replacing light would wipe the added light out.
TEST_F(LitTranslucentTest, ReplacingBoxLightsBlendBeforeAddingOnesWhateverTheListOrder) {
  cLightBox add("add", nullptr), replace("replace", nullptr);
  for (cLightBox* pBox : {&add, &replace}) {
    pBox->SetSize(cVector3f(4, 4, 4));
    pBox->SetPosition(cVector3f(0, 0, 0));
    pBox->SetWeight(1);
    pBox->SetBrightness(1);
    mList.mvLights.push_back(pBox);
    mList.mvBoxLights.push_back(pBox);
  }
  add.SetBlendFunc(eLightBoxBlendFunc_Add);
  add.SetDiffuseColor(cColor(0, 0, 1, 1));
  replace.SetBlendFunc(eLightBoxBlendFunc_Replace);
  replace.SetDiffuseColor(cColor(1, 0, 0, 1));
  float vBlock[16] = {};
  mList.mvLightLevelObjects.emplace_back(&mObject, vBlock);
  renderer.StartLitTranslucentJobs();  // no job manager: computed at once
  mList.mvLightLevelObjects.clear();
  EXPECT_NEAR(vBlock[0 * 4 + 3], 0.28209478f, 1e-5f);  // red from the replacing light
  EXPECT_NEAR(vBlock[1 * 4 + 3], 0, 1e-6f);
  EXPECT_NEAR(vBlock[2 * 4 + 3], 0.28209478f, 1e-5f);  // blue from the adding light
}

// A point light of radius 4 two units along x, falloff 0.5: a = 1 - 2/4 = 0.5, overlap 1 (the
// whole unit box); k = diffuse^2 x 0.5 x brightness; c0 += k x 0.070523694, c1 += k x 0.05758236.
TEST_F(LitTranslucentTest, APointLightAddsItsBandsTowardsTheLight) {
  cLightPoint light("point", nullptr);
  light.SetRadius(4);
  light.SetFalloffPow(0.5f);
  light.SetPosition(cVector3f(2, 0, 0));
  light.SetDiffuseColor(cColor(1, 0.5f, 0, 1));
  light.SetBrightness(1);
  mList.mvLights.push_back(&light);
  const float* p = Probe();
  const float vK[3] = {0.5f, 0.125f, 0};
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_NEAR(p[ch * 4 + 3], vK[ch] * 0.070523694f, 1e-5f) << ch;
    EXPECT_NEAR(p[ch * 4 + 0], vK[ch] * 0.05758236f, 1e-5f) << ch;
    EXPECT_NEAR(p[ch * 4 + 1], 0, 1e-6f);
    EXPECT_NEAR(p[ch * 4 + 2], 0, 1e-6f);
  }

  // Beyond its radius the light adds nothing.
  light.SetPosition(cVector3f(6, 0, 0));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(Probe()[i], 0, 1e-7f);
}

// One worker gives 4 x 1 + 4 = 8 jobs: 10 entries split 2, 2, 1, 1, 1, 1, 1, 1, each probe
// computed by the job that holds it, and looked up by its object afterwards.
TEST(LitTranslucentJobsTest, TenEntriesOnEightJobsAndEveryProbeFound) {
  cJobManager jobs(1, 1024);
  cFrameRenderer renderer(&jobs);
  cRenderList list;
  renderer.mpCurrentRenderList = &list;
  cLightBox box("box", nullptr);
  box.SetSize(cVector3f(100, 100, 100));
  box.SetPosition(cVector3f(0, 0, 0));
  box.SetBlendFunc(eLightBoxBlendFunc_Replace);
  box.SetWeight(1);
  box.SetDiffuseColor(cColor(1, 1, 1, 1));
  list.mvLights.push_back(&box);
  list.mvBoxLights.push_back(&box);

  std::vector<std::unique_ptr<cTestRenderable>> vObjects;
  // The render list owns its light-level blocks and frees them with the list.
  std::vector<float*> vBlocks;
  for (int i = 0; i < 10; ++i) {
    vObjects.push_back(std::make_unique<cTestRenderable>());
    vObjects.back()->SetPosition(cVector3f(static_cast<float>(i), 0, 0));
    vBlocks.push_back(new float[16]());
    list.mvLightLevelObjects.emplace_back(vObjects.back().get(), vBlocks.back());
  }
  list.RemoveExcludedObjects();  // rebuilds the map from objects to entries
  renderer.StartLitTranslucentJobs();
  jobs.WaitForAllJobs();

  ASSERT_EQ(renderer.GetLitTranslucentJobNum(), 8);
  const int vExpected[8] = {2, 2, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(renderer.GetLitTranslucentJob(i).mlCount, vExpected[i]) << i;
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(vBlocks[static_cast<size_t>(i)][3], 0.28209478f, 1e-5f) << i;
    EXPECT_EQ(renderer.FindLitTranslucentData(vObjects[static_cast<size_t>(i)].get()), vBlocks[static_cast<size_t>(i)]);
  }
  cTestRenderable stranger;
  EXPECT_EQ(renderer.FindLitTranslucentData(&stranger), nullptr);
}

// The depth that scales a refraction: where the line from the camera to the centre enters the
// box of a translucent non-decal object, else the centre; in view space (the camera looks at -z).
TEST(RendererTranslucencyTest, RefractionDepthIsWhereTheViewEntersATranslucentBox) {
  class cType : public iMaterialType {
   public:
    cType(bool abTranslucent, bool abDecal) : iMaterialType(nullptr, nullptr) {
      mbIsTranslucent = abTranslucent;
      mbIsDecal = abDecal;
    }
  };
  struct cCase {
    const char* msName;
    bool mbTranslucent;
    bool mbDecal;
    cVector3f mvCamera;
    float mfExpected;
  };
  // A unit box centred 8 m (10 m from the second camera) ahead: its near face is 0.5 m nearer.
  const cCase vCases[] = {
      {"translucent", true, false, cVector3f(0, 0, 0), -7.5f},
      {"translucent, camera behind", true, false, cVector3f(0, 0, 2), -9.5f},
      {"decal", true, true, cVector3f(0, 0, 0), -8},
      {"opaque", false, false, cVector3f(0, 0, 0), -8},
  };
  for (const cCase& c : vCases) {
    cType type(c.mbTranslucent, c.mbDecal);
    cMaterial material("glass.mat", u"", nullptr, nullptr, &type);
    material.SetAutoDestroyTextures(false);
    cTestRenderable object("glass", &material);
    object.SetPosition(cVector3f(0, 0, -8));
    cFrustum frustum = LookDownMinusZ(c.mvCamera);
    cFrameRenderer renderer;
    renderer.mpCurrentFrustum = &frustum;
    EXPECT_NEAR(renderer.GetObjectViewDepth(&object), c.mfExpected, 1e-4f) << c.msName;
  }
}

class FogColorTest : public ::testing::Test {
 protected:
  FogColorTest() : mFrustum(LookDownMinusZ(cVector3f(0, 0, 0))) {
    mMaterial.SetAutoDestroyTextures(false);
    mObject.SetPosition(cVector3f(0, 0, -8));
    mArea.SetColor(cColor(0.5f, 1, 1, 1));
    mArea.SetBrightness(1);
    mArea.SetStart(0);
    mArea.SetEnd(4);
    mArea.SetFalloffExp(1);
    renderer.mpCurrentSettings = &mSettings;
    renderer.mpCurrentFrustum = &mFrustum;
  }
  // The camera at the origin inside a fog box of 20 x 20 x 20 (unit box scaled), looking at -z.
  void CameraInside(bool abShowBack) {
    mArea.SetShowBacksideWhenInside(abShowBack);
    cFogAreaRenderRecord record;
    record.mpFogArea = &mArea;
    record.mbInsideNearPlane = true;
    record.mvViewerPosInBox = cVector3f(0, 0, 0);
    record.m_mtxInvBoxSpace = cMath::MatrixScale(cVector3f(1 / 20.0f, 1 / 20.0f, 1 / 20.0f));
    mSettings.mvFogAreaRecords = {record};
  }
  cFrameRenderer renderer;
  cRenderSettings mSettings;
  cFrustum mFrustum;
  cTranslucentType mType;
  cMaterial mMaterial{"glass.mat", u"", nullptr, nullptr, &mType};
  cTestRenderable mObject{"glass", &mMaterial};
  cFogArea mArea{"fog", nullptr};
};

// The object's centre is b = 8 away. Inside the box without the back side: L = b = 8 > end 4, full
// colour; the linear colour of (0.5, 1, 1) is (0.25, 1, 1). Blended once over (0,0,0,0): c x a.
TEST_F(FogColorTest, ACameraInsideWithoutBackSideFogsTheWholeDistance) {
  CameraInside(false);
  cColor c = renderer.GetTranslucentFogColor(&mObject);
  EXPECT_NEAR(c.r, 0.25f, 1e-5f);
  EXPECT_NEAR(c.g, 1, 1e-5f);
  // No world: the alpha is not negated.
  EXPECT_NEAR(c.a, 1, 1e-5f);

  // Half way between start 0 and end 16: alpha 0.5, and the blend multiplies the colour by it.
  mArea.SetEnd(16);
  c = renderer.GetTranslucentFogColor(&mObject);
  EXPECT_NEAR(c.a, 0.5f * 0.5f, 1e-5f);
  EXPECT_NEAR(c.r, 0.25f * 0.5f, 1e-5f);
}

// An end (after division by the type's scalar) below the start: lengths under the start stay
// clear, all others are fogged fully.
TEST_F(FogColorTest, AnEndBelowTheStartFogsEverythingPastTheStart) {
  CameraInside(false);
  mType.mfScalar = 4;  // end 4 / 4 = 1
  mArea.SetStart(2);
  EXPECT_NEAR(renderer.GetTranslucentFogColor(&mObject).a, 1, 1e-5f);  // L 8
  mArea.SetStart(9);
  EXPECT_NEAR(renderer.GetTranslucentFogColor(&mObject).a, 0, 1e-6f);  // L 8 < 9
}

TEST_F(FogColorTest, AMaterialNotAffectedByFogGetsNone) {
  CameraInside(true);
  mMaterial.mbAffectedByFog = false;
  const cColor c = renderer.GetTranslucentFogColor(&mObject);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.a, 0);
}

}  // namespace
}  // namespace vyke
