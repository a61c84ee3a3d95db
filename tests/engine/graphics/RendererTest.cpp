// The renderer base without a device: visibility and distance culling with its fades, the box
// and plane tests, shadow-map pools, the frame arenas and instance data, texture runs, and the
// solid type's per-view block and instance records.

#include "engine/graphics/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/OcclusionQuery.h"
#include "engine/graphics/MaterialType_SolidDiffuse.h"
#include "engine/graphics/MaterialType_Terrain.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/RendererSimple.h"
#include "engine/graphics/RendererWireFrame.h"
#include "engine/resources/Resources.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

using test::cTestRenderable;

// Opens the frame state the culling walks read, so the cases can set it directly.
class cFrameStateRenderer : public iRenderer {
 public:
  cFrameStateRenderer() : iRenderer("state", nullptr, nullptr, nullptr) {}
  using iRenderer::mbDistanceCullActive;
  using iRenderer::mbDistanceCullBySize;
  using iRenderer::mbFogCullPlaneActive;
  using iRenderer::mbUseClipPlanes;
  using iRenderer::mfDistanceCullFadeSpeed;
  using iRenderer::mfDistanceCullMaxRangeSqr;
  using iRenderer::mfDistanceCullMinRangeSqr;
  using iRenderer::mfDistanceCullRandomSize;
  using iRenderer::mfDistanceCullScreenSizeSqr;
  using iRenderer::mfInvDistanceCullFadeSpeed;
  using iRenderer::mFogCullPlane;
  using iRenderer::mfRenderTime;
  using iRenderer::mpCurrentRenderList;
  using iRenderer::mvCameraPos;
  using iRenderer::mvClipPlanes;
  using iRenderer::mbFogOpaque;
  using iRenderer::mbShadowCasterPlanesActive;
  using iRenderer::mbShadowOriginBehindNearPlane;
  using iRenderer::mfCurrentFogEnd;
  using iRenderer::mpCurrentFrustum;
  using iRenderer::mpCurrentWorld;
  using iRenderer::mpShadowCasterCameraFrustum;
  using iRenderer::mvShadowCasterCameraPlanes;
  using iRenderer::mvShadowCasterPlanes;

  void SetFadeLength(float afSeconds) {
    mfDistanceCullFadeSpeed = afSeconds;
    mfInvDistanceCullFadeSpeed = 1.0f / afSeconds;
  }
};

cNodeAABB UnitBox() {
  cNodeAABB box;
  box.mvMin = cVector3f(-0.5f, -0.5f, -0.5f);
  box.mvMax = cVector3f(0.5f, 0.5f, 0.5f);
  box.mfRadius = std::sqrt(0.75f);
  box.mvCenter = cVector3f(0, 0, 0);
  return box;
}

TEST(RendererVisibilityTest, RenderFlagsClipPlanesAndTheFogPlaneDecide) {
  cFrameStateRenderer renderer;
  cTestRenderable object;
  object.SetPosition(cVector3f(0, 0, 0));

  // Mask bits must all be set on the object.
  object.SetRenderFlags(6);
  EXPECT_TRUE(renderer.CheckRenderableIsVisible(&object, 4));
  EXPECT_TRUE(renderer.CheckRenderableIsVisible(&object, 2));
  object.SetRenderFlags(4);
  EXPECT_FALSE(renderer.CheckRenderableIsVisible(&object, 6));
  object.SetVisible(false);
  EXPECT_FALSE(renderer.CheckRenderableIsVisible(&object, 0));
  object.SetVisible(true);

  struct cPlaneCase {
    const char* msName;
    cPlanef mPlane;
    bool mbVisible;
  };
  // The unit box around the origin against planes whose positive side is kept.
  const cPlaneCase vCases[] = {
      {"box in front", cPlanef(cVector3f(1, 0, 0), cVector3f(-2, 0, 0)), true},
      {"box behind", cPlanef(cVector3f(1, 0, 0), cVector3f(2, 0, 0)), false},
      {"box cut", cPlanef(cVector3f(1, 0, 0), cVector3f(0.25f, 0, 0)), true},
      // The sphere (radius 0.866) reaches behind the plane but every corner is in front.
      {"corners decide", cPlanef(cVector3f(1, 1, 1), cVector3f(-0.5f, -0.5f, -0.5f)), true},
  };
  for (const cPlaneCase& c : vCases) {
    renderer.mvClipPlanes = {c.mPlane};
    renderer.mbUseClipPlanes = true;
    EXPECT_EQ(renderer.CheckRenderableIsVisible(&object, 0), c.mbVisible) << c.msName;
    EXPECT_EQ(renderer.CheckBoxAgainstClipPlanes(UnitBox(), false), c.mbVisible)
        << c.msName;
    renderer.SetClipPlanesActive(false);
    EXPECT_TRUE(renderer.CheckRenderableIsVisible(&object, 0)) << c.msName;
  }
  renderer.mvClipPlanes.clear();

  // The fog plane hides only objects culled by fog, and the box test ignores it unless asked.
  renderer.mFogCullPlane = cPlanef(cVector3f(1, 0, 0), cVector3f(2, 0, 0));
  renderer.mbFogCullPlaneActive = true;
  EXPECT_FALSE(renderer.CheckRenderableIsVisible(&object, 0));
  EXPECT_TRUE(renderer.CheckBoxAgainstClipPlanes(UnitBox(), false));
  EXPECT_FALSE(renderer.CheckBoxAgainstClipPlanes(UnitBox(), true));
  object.SetCulledByFog(false);
  EXPECT_TRUE(renderer.CheckRenderableIsVisible(&object, 0));
}

TEST(RendererVisibilityTest, DistanceCullingFadesOutAndBackFromWhereItWas) {
  cFrameStateRenderer renderer;
  cTestRenderable object;
  object.SetPosition(cVector3f(0, 0, -50));
  renderer.mbDistanceCullActive = true;
  renderer.mbDistanceCullBySize = true;
  renderer.SetFadeLength(1.0f);
  renderer.mvCameraPos = cVector3f(0, 0, 0);
  renderer.mfDistanceCullRandomSize = 0;
  renderer.mfDistanceCullMinRangeSqr = 0;
  renderer.mfDistanceCullScreenSizeSqr = 0;
  const float fHiddenRange = 10.0f * 10.0f;  // the object (49.5 away) lies beyond it
  const float fShownRange = 100.0f * 100.0f;

  renderer.mfDistanceCullMaxRangeSqr = fHiddenRange;
  renderer.mfRenderTime = 10.0f;
  EXPECT_FALSE(renderer.CheckDistanceCulled(&object));  // fully visible since 1, now fading out
  EXPECT_FLOAT_EQ(object.mfDistanceFade, -10.0f);
  renderer.mfRenderTime = 10.5f;
  EXPECT_FALSE(renderer.CheckDistanceCulled(&object));
  EXPECT_NEAR(renderer.GetDistanceFadeAlpha(&object), 0.5f, 1e-5f);
  renderer.mfRenderTime = 11.01f;
  EXPECT_TRUE(renderer.CheckDistanceCulled(&object));

  // Shown again a quarter second into the fade-out: the fade-in starts from 0.75.
  object.mfDistanceFade = -10.0f;
  renderer.mfDistanceCullMaxRangeSqr = fShownRange;
  renderer.mfRenderTime = 10.25f;
  EXPECT_FALSE(renderer.CheckDistanceCulled(&object));
  EXPECT_FLOAT_EQ(object.mfDistanceFade, 9.5f);
  EXPECT_NEAR(renderer.GetDistanceFadeAlpha(&object), 0.75f, 1e-5f);

  // Nearer than the minimum range nothing is hidden, however small or far.
  object.mfDistanceFade = 1.0f;
  renderer.mfDistanceCullMaxRangeSqr = fHiddenRange;
  renderer.mfDistanceCullMinRangeSqr = 60.0f * 60.0f;
  renderer.mfDistanceCullScreenSizeSqr = 1e6f;
  renderer.mfRenderTime = 20.0f;
  EXPECT_FALSE(renderer.CheckDistanceCulled(&object));
  EXPECT_FLOAT_EQ(object.mfDistanceFade, 1.0f);

  // A fade time of zero length is used as 1e-5 s, and switched-off culling fades nothing.
  renderer.mbDistanceCullActive = false;
  object.mfDistanceFade = -100.0f;
  EXPECT_EQ(renderer.GetDistanceFadeAlpha(&object), 1.0f);
  EXPECT_FALSE(renderer.CheckDistanceCulled(&object));
}

TEST(RendererVisibilityTest, ShadowMapPoolsHandOutTheLightsOwnOrTheOldest) {
  cFrameStateRenderer renderer;
  auto* pLightA = reinterpret_cast<iLight*>(0x1000);
  auto* pLightB = reinterpret_cast<iLight*>(0x2000);
  const int lFrame = iRenderer::GetRenderFrameCount();
  auto add = [&](int alPool, iLight* apLight, int alFrameUsed) {
    auto* pRecord = new cShadowMapRecord();
    pRecord->mpLight = apLight;
    pRecord->mlFrameUsed = alFrameUsed;
    renderer.GetShadowMapPool(alPool).push_back(pRecord);
    return pRecord;
  };
  cShadowMapRecord* pOld = add(2, nullptr, lFrame - 7);
  cShadowMapRecord* pOwn = add(2, pLightA, lFrame - 1);
  cShadowMapRecord* pRecent = add(2, nullptr, lFrame - 2);
  (void)pRecent;
  cShadowMapRecord* pLower = add(1, nullptr, lFrame - 3);

  EXPECT_EQ(renderer.GetShadowMapFromPool(2, pLightA, true), pOwn);
  EXPECT_EQ(pOwn->mlFrameUsed, lFrame);
  EXPECT_EQ(renderer.GetShadowMapFromPool(2, pLightB, true), pOld);
  // Pool 2 holds records of this frame and one of two frames ago: light B's next request gets the older one.
  EXPECT_EQ(renderer.GetShadowMapFromPool(2, pLightB, false), pRecent);
  // Everything in pool 2 is now this frame's: an exclusive request falls to pool 1.
  EXPECT_EQ(renderer.GetShadowMapFromPool(2, reinterpret_cast<iLight*>(0x3000), true), pLower);
  EXPECT_EQ(renderer.GetShadowMapFromPool(4, pLightA, false), nullptr);
  EXPECT_EQ(renderer.GetShadowMapFromPool(0, pLightA, true), nullptr);

  // A record is stale until it has seen the light as it is, and again after the light changes.
  cLightSpot spot("spot", nullptr);
  cShadowMapRecord record;
  EXPECT_TRUE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  EXPECT_FALSE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  spot.SetRadius(spot.GetRadius() + 1);
  EXPECT_TRUE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  spot.SetPosition(cVector3f(1, 2, 3));
  EXPECT_TRUE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  EXPECT_FALSE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  // A spot light's cone is part of what the map saw.
  spot.SetFOV(spot.GetFOV() * 0.5f);
  EXPECT_TRUE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  EXPECT_FALSE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  spot.SetAspect(spot.GetAspect() * 2);
  EXPECT_TRUE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  EXPECT_FALSE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  // Another light's map is stale for this one.
  cLightSpot other("other", nullptr);
  EXPECT_TRUE(renderer.ShadowMapNeedsUpdate(&other, &record));
  EXPECT_EQ(record.mpLight, &other);
  spot.SetOcclusionCullShadowCasters(true);
  EXPECT_TRUE(renderer.ShadowMapNeedsUpdate(&spot, &record));
  EXPECT_TRUE(renderer.ShadowMapNeedsUpdate(&spot, &record));

  struct cLimitCase {
    int mlIndex;
    eShadowMapResolution mResolution;
    int mlExpected;
  };
  const cLimitCase vLimits[] = {{2, eShadowMapResolution_High, 2},  {2, eShadowMapResolution_Medium, 1},
                                {1, eShadowMapResolution_Medium, 1}, {2, eShadowMapResolution_Low, 0},
                                {3, static_cast<eShadowMapResolution>(3), 0}};
  for (const cLimitCase& c : vLimits)
    EXPECT_EQ(iRenderer::LimitShadowMapSizeIndex(c.mlIndex, c.mResolution), c.mlExpected) << c.mlIndex;
}

// The unit box around the origin (sphere radius 0.866) against plane sets, whose positive side
// is kept: the sphere decides where it clears a plane, the corners where it straddles one.
TEST(RendererVisibilityTest, PlaneSetsAndTheShadowCasterPlaneTest) {
  cTestRenderable object;
  object.SetPosition(cVector3f(0, 0, 0));
  auto plane = [](float afX) { return cPlanef(cVector3f(1, 0, 0), cVector3f(afX, 0, 0)); };
  struct cSetCase {
    const char* msName;
    std::vector<cPlanef> mvPlanes;
    eCollision mExpected;
  };
  const cSetCase vCases[] = {
      {"sphere in front", {plane(-5)}, eCollision_Inside},
      {"sphere behind", {plane(5)}, eCollision_Outside},
      {"cut", {plane(0.25f)}, eCollision_Intersect},
      {"sphere straddles, every corner in front", {plane(-0.6f)}, eCollision_Inside},
      {"sphere straddles, every corner behind", {plane(0.6f)}, eCollision_Outside},
      {"one of two behind", {plane(-5), plane(5)}, eCollision_Outside},
      {"no planes", {}, eCollision_Inside},
  };
  for (const cSetCase& c : vCases)
    EXPECT_EQ(iRenderer::CollideBVAgainstPlanes(c.mvPlanes, object.GetRenderBV()), c.mExpected) << c.msName;

  cFrameStateRenderer renderer;
  // Without prepared planes a null vector passes everything; given planes are used for the call.
  renderer.mvShadowCasterPlanes = {plane(5)};
  renderer.mbShadowCasterPlanesActive = false;
  EXPECT_TRUE(renderer.ShadowCasterPlaneTest(&object, nullptr));
  EXPECT_FALSE(renderer.ShadowCasterPlaneTest(&object, &vCases[1].mvPlanes));
  renderer.mbShadowCasterPlanesActive = true;
  EXPECT_FALSE(renderer.ShadowCasterPlaneTest(&object, nullptr));
  EXPECT_TRUE(renderer.ShadowCasterPlaneTest(&object, &vCases[0].mvPlanes));

  // The camera's near plane selected: in front passes, behind fails, cut passes on its corners,
  // and a shadow origin behind the near plane passes everything.
  cFrustum camera;
  test::SetUpSixtyDegreeView(camera);
  renderer.mvShadowCasterPlanes.clear();
  renderer.mpShadowCasterCameraFrustum = &camera;
  renderer.mvShadowCasterCameraPlanes = {eFrustumPlane_Near};
  const struct {
    float mfZ;
    bool mbPasses;
  } vNear[] = {{-50, true}, {5, false}, {-0.1f, true}};
  for (const auto& c : vNear) {
    object.SetPosition(cVector3f(0, 0, c.mfZ));
    EXPECT_EQ(renderer.ShadowCasterPlaneTest(&object, nullptr), c.mbPasses) << "z " << c.mfZ;
  }
  object.SetPosition(cVector3f(0, 0, 5));
  renderer.mbShadowOriginBehindNearPlane = true;
  EXPECT_TRUE(renderer.ShadowCasterPlaneTest(&object, nullptr));
  renderer.mbShadowOriginBehindNearPlane = false;
  renderer.mvShadowCasterCameraPlanes.clear();
  EXPECT_TRUE(renderer.ShadowCasterPlaneTest(&object, nullptr));
  renderer.mvShadowCasterCameraPlanes = {eFrustumPlane_Near};
  renderer.mbShadowCasterPlanesActive = false;
  EXPECT_TRUE(renderer.ShadowCasterPlaneTest(&object, nullptr));  // nothing prepared
  renderer.mpShadowCasterCameraFrustum = nullptr;
}

// A material type that draws translucent.
class cTranslucentType : public cMaterialType_SolidDiffuse {
 public:
  cTranslucentType() : cMaterialType_SolidDiffuse(nullptr, nullptr) { mbIsTranslucent = true; }
};

TEST(RendererVisibilityTest, ShadowCasterCandidatesFollowTheFilterMaterialAndRadius) {
  cMaterialType_SolidDiffuse solidType(nullptr, nullptr);
  cTranslucentType glassType;
  cMaterial solid("rock.mat", u"", nullptr, nullptr, &solidType);
  cMaterial glass("glass.mat", u"", nullptr, nullptr, &glassType);
  solid.SetAutoDestroyTextures(false);
  glass.SetAutoDestroyTextures(false);
  cTestRenderable still("still", &solid), moving("moving", &solid), clear("clear", &glass), bare("bare");
  still.mbStatic = true;
  const float fRadius = still.GetRenderBV()->GetRadius();
  struct cCase {
    const char* msName;
    cTestRenderable* mpObject;
    int mlFilter;
    float mfMinRadius;
    bool mbCandidate;
  };
  const cCase vCases[] = {
      {"any, static", &still, 3, 0, true},       {"any, moving", &moving, 3, 0, true},
      {"not static, static", &still, 2, 0, false}, {"not static, moving", &moving, 2, 0, true},
      {"static, static", &still, 1, 0, true},    {"static, moving", &moving, 1, 0, false},
      {"filter 0", &moving, 0, 0, false},        {"translucent", &clear, 3, 0, false},
      {"no material", &bare, 3, 0, false},       {"radius reached", &moving, 3, fRadius, true},
      {"too small", &moving, 3, fRadius * 1.01f, false},
  };
  for (const cCase& c : vCases)
    EXPECT_EQ(iRenderer::IsShadowCasterCandidateFilter(c.mpObject, c.mlFilter, c.mfMinRadius), c.mbCandidate)
        << c.msName;
}

// The camera's near plane (0.1 ahead, about 0.058 from its centre to the sides) against the
// unit box in the box's space.
TEST(RendererVisibilityTest, TheNearPlaneInAUnitBox) {
  cFrameStateRenderer renderer;
  cFrustum camera;
  test::SetUpSixtyDegreeView(camera);
  renderer.mpCurrentFrustum = &camera;
  struct cCase {
    const char* msName;
    cMatrixf m_mtxInvBox;
    bool mbInside;
  };
  const cCase vCases[] = {
      {"corners inside", cMatrixf_Identity, true},
      {"all beyond one face", cMath::MatrixTranslate(cVector3f(0, 0, 10)), false},
      {"all beside it", cMath::MatrixTranslate(cVector3f(3, 0, 0)), false},
      // Spread to about 1.15 on both sides: no corner inside, none all behind one face.
      {"plane cuts the box", cMath::MatrixScale(cVector3f(20, 20, 1)), true},
  };
  for (const cCase& c : vCases) EXPECT_EQ(renderer.CheckNearPlaneInUnitBox(c.m_mtxInvBox), c.mbInside) << c.msName;
  renderer.mpCurrentFrustum = nullptr;
}

// Beyond an opaque fog's end an object culled by fog is flagged; otherwise the flag is off.
TEST(RendererVisibilityTest, TheBeyondFogFlagNeedsAnOpaqueFogAndAnObjectCulledByFog) {
  cFrameStateRenderer renderer;
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  renderer.mpCurrentWorld = &world;
  renderer.mvCameraPos = cVector3f(0, 0, 0);
  renderer.mfCurrentFogEnd = 20;
  cTestRenderable object;
  struct cCase {
    const char* msName;
    float mfZ;
    bool mbFog, mbOpaque, mbCulledByFog, mbBeyond;
  };
  // The box's near face is 0.5 nearer than its centre.
  const cCase vCases[] = {
      {"beyond the end", -20.6f, true, true, true, true},
      {"reaching into it", -20.4f, true, true, true, false},
      {"fog off", -50, false, true, true, false},
      {"translucent fog", -50, true, false, true, false},
      {"not culled by fog", -50, true, true, false, false},
  };
  for (const cCase& c : vCases) {
    world.SetFogActive(c.mbFog);
    renderer.mbFogOpaque = c.mbOpaque;
    object.SetCulledByFog(c.mbCulledByFog);
    object.SetPosition(cVector3f(0, 0, c.mfZ));
    object.mbBeyondFog = !c.mbBeyond;
    renderer.UpdateBeyondFogFlag(&object);
    EXPECT_EQ(object.GetBeyondFogFlag(), c.mbBeyond) << c.msName;
    object.mbBeyondFog = false;
    EXPECT_TRUE(renderer.CheckRenderableIsVisible(&object, 0)) << c.msName;
    EXPECT_EQ(object.GetBeyondFogFlag(), c.mbBeyond) << c.msName;
  }
  renderer.mpCurrentWorld = nullptr;
}

TEST(RendererFrameDataTest, ArenasNeverStraddleBlocksAndInstanceDataStaysInItsArray) {
  cFrameStateRenderer renderer;
  void** pFirst = renderer.AllocateFramePointers(1010);
  void** pNext = renderer.AllocateFramePointers(16);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pNext, nullptr);
  // 1010 + 16 is past the first block of 1024: the request starts a block of its own.
  EXPECT_NE(pNext, pFirst + 1010);
  EXPECT_EQ(renderer.AllocateFramePointers(16), pNext + 16);
  int* pInts = renderer.AllocateFrameInts(16);
  EXPECT_EQ(renderer.AllocateFrameInts(16), pInts + 16);
  EXPECT_EQ(renderer.AllocateFramePointers(2000), nullptr);

  uint32_t lStart = 99;
  float* pData = renderer.AllocateInstanceData(3, lStart);
  EXPECT_EQ(lStart, 0u);
  EXPECT_EQ(renderer.AllocateInstanceData(2, lStart), pData + 12);
  EXPECT_EQ(lStart, 3u);
  test::cLogCapture capture;
  // A batch that does not fit gets nothing and the count stays where it was.
  EXPECT_EQ(renderer.AllocateInstanceData(iRenderer::kInstanceDataElements, lStart), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Ran out of instance data (5 + 1048576 / 1048576 elements)\n"), 1);
  EXPECT_EQ(renderer.GetInstanceDataCount(), 5u);
  EXPECT_NE(renderer.AllocateInstanceData(iRenderer::kInstanceDataElements - 5, lStart), nullptr);
  EXPECT_EQ(renderer.AllocateInstanceData(1, lStart), nullptr);

  EXPECT_EQ(renderer.GetDefaultTexture(8), nullptr);
  EXPECT_EQ(renderer.GetDefaultTexture(-1), nullptr);
  EXPECT_EQ(renderer.GetSettingsUniformBuffer(false), nullptr);
  renderer.UpdateAnimationTime(9999.5f);
  renderer.UpdateAnimationTime(1.0f);
  EXPECT_NEAR(renderer.GetAnimationTime(), 0.5f, 1e-3f);
}

// An immediate walk issues its candidates in runs whose sizes depend on when the answers come:
// each but the last has at least 16 candidates. The query-box buffers made for a walk of as many
// candidates hold every run of every such order, each in a buffer of its own, without growing.
TEST(RendererFrameDataTest, QueryBoxBuffersHoldTheRunsOfEveryOrderTheAnswersCanCause) {
  for (size_t lCandidates : {1u, 15u, 16u, 17u, 32u, 33u, 54u, 64u, 90u}) {
    std::vector<int> vCapacities;
    for (size_t j = 0; j < iRenderer::QueryBoxBuffersFor(lCandidates); ++j)
      vCapacities.push_back(iRenderer::QueryBoxesOfBuffer(lCandidates, j));
    std::vector<size_t> vRuns;
    int lOrders = 0;
    // Every run a query: as many boxes as candidates.
    auto check = [&] {
      ++lOrders;
      std::vector<char> vUsed(vCapacities.size(), 0);
      for (size_t lBoxes : vRuns) {
        const int lBuffer = iRenderer::PickQueryBoxBuffer(vCapacities, vUsed, lBoxes);
        ASSERT_GE(lBuffer, 0) << lCandidates << " candidates, run of " << lBoxes;
        ASSERT_GE(vCapacities[static_cast<size_t>(lBuffer)], static_cast<int>(lBoxes))
            << lCandidates << " candidates, run of " << lBoxes;
        vUsed[static_cast<size_t>(lBuffer)] = 1;
      }
    };
    std::function<void(size_t)> orders = [&](size_t alLeft) {
      vRuns.push_back(alLeft);
      check();
      vRuns.pop_back();
      for (size_t lRun = 16; lRun < alLeft; ++lRun) {
        vRuns.push_back(lRun);
        orders(alLeft - lRun);
        vRuns.pop_back();
      }
    };
    orders(lCandidates);
    EXPECT_GT(lOrders, lCandidates > 16 ? 1 : 0) << lCandidates;
  }
  // The smallest fitting free buffer is taken, else the largest free one; none when all are used.
  const std::vector<int> vHeld = {40, 20, 13, 10};
  EXPECT_EQ(iRenderer::PickQueryBoxBuffer(vHeld, {0, 0, 0, 0}, 12), 2);
  EXPECT_EQ(iRenderer::PickQueryBoxBuffer(vHeld, {0, 0, 1, 0}, 12), 1);
  EXPECT_EQ(iRenderer::PickQueryBoxBuffer(vHeld, {1, 0, 0, 0}, 30), 1);
  EXPECT_EQ(iRenderer::PickQueryBoxBuffer(vHeld, {1, 1, 1, 1}, 1), -1);
}

// A device that remembers the texture ranges it binds.
class cTextureRunDevice : public cRecordingLowLevelGraphics {
 public:
  void SetTextures(iTexture**, unsigned int alFirst, unsigned int alCount) override {
    mvRuns.emplace_back(alFirst, alCount);
  }
  std::vector<std::pair<unsigned int, unsigned int>> mvRuns;
};

class cDeviceRenderer : public iRenderer {
 public:
  explicit cDeviceRenderer(iLowLevelGraphics* apDevice) : iRenderer("device", nullptr, nullptr, nullptr) {
    SetupRenderFunctions(apDevice);
  }
};

TEST(RendererFrameDataTest, TextureRunsBindOnlyTheChangedUnits) {
  cTextureRunDevice device;
  cDeviceRenderer renderer(&device);
  iTexture* vTextures[16] = {};
  const int vRuns[] = {3, 5, 16};
  renderer.BindTextureRuns(vTextures, vRuns);
  EXPECT_EQ(device.mvRuns, (std::vector<std::pair<unsigned int, unsigned int>>{{0, 3}, {5, 11}}));
  device.mvRuns.clear();
  const int vNothing[] = {0, 16};
  renderer.BindTextureRuns(vTextures, vNothing);
  EXPECT_TRUE(device.mvRuns.empty());
}

// ---- The solid type's data ----

// A program variant generated for a flag mask.
class cFakeFlagProgram : public test::cFakeProgram {
 public:
  explicit cFakeFlagProgram(uint32_t alFlags) : test::cFakeProgram("variant", &mlLive) { SetUserValue(alFlags); }

 private:
  int mlLive = 0;
};

class cSolidDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mpMaterial = std::make_unique<cMaterial>("rock.mat", u"", nullptr, nullptr, &mType);
    mpMaterial->SetAutoDestroyTextures(false);
  }
  cMaterialType_SolidDiffuse_Vars* Vars() {
    return static_cast<cMaterialType_SolidDiffuse_Vars*>(mpMaterial->GetVars());
  }

  cMaterialType_SolidDiffuse mType{nullptr, nullptr};
  std::unique_ptr<cMaterial> mpMaterial;
  cFrameStateRenderer mRenderer;
};

TEST_F(cSolidDataTest, PerViewBlockHoldsTheFrustumsMatricesAndPlanes) {
  cFrustum frustum;
  const cMatrixf mtxProj = cMath::MatrixPerspectiveProjection(0.5f, 200, cMath::ToRad(60), 1.5f, false);
  const cMatrixf mtxView = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  frustum.SetupPerspectiveProj(mtxProj, mtxView, 200, 0.5f, cMath::ToRad(60), 1.5f, cVector3f(-1, -2, -3));
  mRenderer.IncreaseTimeCount(7.25f);
  float vBlock[cMaterialType_SolidDiffuse::kFrameSpecificDataSize / 4];
  std::memset(vBlock, 0x7f, sizeof(vBlock));
  iMaterialType::WriteStandardFrameData(vBlock, &frustum, &mRenderer);

  // Each matrix goes transposed: its element (row r, column c) at float 4c + r.
  const cMatrixf vExpected[6] = {cMath::MatrixMul(mtxProj, mtxView), mtxProj, mtxView,
                                 cMath::MatrixInverse(cMath::MatrixMul(mtxProj, mtxView)),
                                 cMath::MatrixInverse(mtxProj), cMath::MatrixInverse(mtxView)};
  for (int k = 0; k < 6; ++k)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(vBlock[k * 16 + c * 4 + r], vExpected[k].m[r][c], 1e-4f) << k << " " << r << c;
  EXPECT_FLOAT_EQ(vBlock[96], 200.0f);
  EXPECT_FLOAT_EQ(vBlock[97], 0.5f);
  EXPECT_FLOAT_EQ(vBlock[98], 0.5f / 200.0f);
  EXPECT_FLOAT_EQ(vBlock[99], 1.0f / 200.0f);
  EXPECT_FLOAT_EQ(vBlock[100], 7.25f);
  // Bytes 404 to 415 are left as they were.
  unsigned char vUntouched[12];
  std::memset(vUntouched, 0x7f, sizeof(vUntouched));
  EXPECT_EQ(std::memcmp(&vBlock[101], vUntouched, sizeof(vUntouched)), 0);
  EXPECT_EQ(cMaterialType_SolidDiffuse::kFrameSpecificDataSize, 416);
  EXPECT_EQ(iRenderer::kMatrixBlockSize, 384);
}

TEST_F(cSolidDataTest, InstanceRecordsFollowTheProgramFlagsAndCheckTheirStride) {
  cTestRenderable object("boulder", mpMaterial.get());
  object.SetPosition(cVector3f(4, 5, 6));
  object.mpModelMatrix = &object.m_mtxModel;
  object.SetColorMul(cColor(0.25f, 0.5f, 0.75f, 1));
  object.SetCoverageAmount(0.5f);

  struct cRecordCase {
    const char* msName;
    eMaterialRenderMode mMode;
    uint32_t mlFlags;
    int mlBones;
    int mlEntries;
  };
  using S = cMaterialType_SolidDiffuse;
  const cRecordCase vCases[] = {
      {"depth", eMaterialRenderMode_Z, 0, 0, 4},
      {"depth with dissolve", eMaterialRenderMode_Z_Dissolve, S::kZ_UseDissolve, 0, 5},
      {"geometry", eMaterialRenderMode_Diffuse, 0, 0, 9},
      // 4 + 4 + 4 + 1 + 1 entries, and two more for each of 40 bones.
      {"skinned, animated uv, dissolve", eMaterialRenderMode_Diffuse,
       S::kS_UseSkeleton | S::kS_UseUvAnimation | S::kS_UseDissolve, 40, 14 + 80},
      {"illumination without parallax", eMaterialRenderMode_Illumination, 0, 0, 5},
      // With parallax the illumination pass takes the normal matrix too, as the geometry pass.
      {"illumination with parallax", eMaterialRenderMode_Illumination, S::kS_UseParallax, 0, 9},
      {"illumination with parallax and animated uv", eMaterialRenderMode_Illumination,
       S::kS_UseParallax | S::kS_UseUvAnimation, 0, 13},
  };
  for (const cRecordCase& c : vCases) {
    object.SetBones(c.mlBones);
    object.mlBones = c.mlBones;
    cFakeFlagProgram program(c.mlFlags);
    EXPECT_EQ(mType.GetInstanceDataSize(c.mMode, &object, mpMaterial.get(), &program, &mRenderer), c.mlEntries)
        << c.msName;
    std::vector<float> vRecord(static_cast<size_t>(c.mlEntries + 4) * 4, -1.0f);
    EXPECT_TRUE(mType.SetupInstancedDrawData(c.mMode, vRecord.data(), &object, mpMaterial.get(), &program,
                                             c.mlEntries, &mRenderer, false))
        << c.msName;
    // The model matrix opens every record, transposed: its translation in floats 12 to 14.
    EXPECT_FLOAT_EQ(vRecord[12], 4.0f) << c.msName;
    EXPECT_FLOAT_EQ(vRecord[14], 6.0f) << c.msName;
    EXPECT_FLOAT_EQ(vRecord[0], 1.0f) << c.msName;
    // Nothing is written past the record.
    EXPECT_EQ(vRecord[static_cast<size_t>(c.mlEntries) * 4], -1.0f) << c.msName;
  }

  // Geometry pass: model, normal, then the colour multiplier.
  object.SetBones(0);
  object.mlBones = 0;
  cFakeFlagProgram plain(0);
  std::vector<float> vRecord(9 * 4, 0);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, mpMaterial.get(),
                                           &plain, 9, &mRenderer, false));
  EXPECT_EQ(std::vector<float>(vRecord.begin() + 32, vRecord.begin() + 36),
            (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
  // The dissolve entry carries coverage times fade.
  cFakeFlagProgram dissolve(S::kZ_UseDissolve);
  std::vector<float> vZ(5 * 4, 0);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z_Dissolve, vZ.data(), &object, mpMaterial.get(),
                                           &dissolve, 5, &mRenderer, false));
  EXPECT_FLOAT_EQ(vZ[16], 0.5f);

  // A stride that leaves out the bones is refused with the error.
  object.SetBones(40);
  object.mlBones = 40;
  test::cLogCapture capture;
  std::vector<float> vSkinned(94 * 4, 0);
  EXPECT_FALSE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z, vSkinned.data(), &object, mpMaterial.get(), &plain,
                                            4, &mRenderer, false));
  EXPECT_EQ(capture.Count("ERROR: Instance stride for Material rock.mat (4) does not match the stride for the Object "
                          "boulder (84)\n"),
            1);
}

// The records the compiled batches write for a view hold the model matrix multiplied with the
// view's, so that the vertex stage reads the products instead of working them out per vertex: what
// it makes of them must be what the model, view and projection give one after the other.
TEST_F(cSolidDataTest, RecordsForAViewCarryItsProductsWithTheModelMatrix) {
  const cVector3f vScale(2, 1, 0.5f);
  const cMatrixf mtxRotate = cMath::MatrixRotateY(0.7f);
  cTestRenderable object("boulder", mpMaterial.get());
  object.m_mtxModel =
      cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(4, 5, 6)), cMath::MatrixMul(mtxRotate, cMath::MatrixScale(vScale)));
  object.mpModelMatrix = &object.m_mtxModel;
  object.SetColorMul(cColor(0.25f, 0.5f, 0.75f, 1));
  cFrustum frustum;
  const cMatrixf mtxProj = cMath::MatrixPerspectiveProjection(0.5f, 200, cMath::ToRad(60), 1.5f, false);
  const cMatrixf mtxView = cMath::MatrixMul(cMath::MatrixRotateX(0.3f), cMath::MatrixTranslate(cVector3f(-1, -2, -3)));
  frustum.SetupPerspectiveProj(mtxProj, mtxView, 200, 0.5f, cMath::ToRad(60), 1.5f, cVector3f(1, 2, 3));

  auto transform = [](const cMatrixf& a_mtx, const float* apV, float* apOut) {
    for (int r = 0; r < 4; ++r)
      apOut[r] = a_mtx.m[r][0] * apV[0] + a_mtx.m[r][1] * apV[1] + a_mtx.m[r][2] * apV[2] + a_mtx.m[r][3] * apV[3];
  };
  cFakeFlagProgram plain(0);
  std::vector<float> vRecord(10 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawDataForView(eMaterialRenderMode_Diffuse, vRecord.data(), &object,
                                                  mpMaterial.get(), &plain, 9, &mRenderer, &frustum));
  const float vPoints[3][4] = {{0, 0, 0, 1}, {1, -2, 0.5f, 1}, {-0.25f, 0.5f, 3, 1}};
  for (const float* pPoint : vPoints) {
    float vWorld[4], vEye[4], vClip[4];
    transform(object.m_mtxModel, pPoint, vWorld);
    transform(mtxView, vWorld, vEye);
    transform(mtxProj, vEye, vClip);
    // The first four entries are a matrix read column by column.
    for (int r = 0; r < 4; ++r) {
      float fClip = 0;
      for (int c = 0; c < 4; ++c) fClip += vRecord[static_cast<size_t>(c * 4 + r)] * pPoint[c];
      EXPECT_NEAR(fClip, vClip[r], 1e-4f * (1 + std::fabs(vClip[r]))) << r;
    }
    // The eighth entry gives the view-space depth.
    float fDepth = 0;
    for (int c = 0; c < 4; ++c) fDepth += vRecord[static_cast<size_t>(28 + c)] * pPoint[c];
    EXPECT_NEAR(fDepth, vEye[2], 1e-4f * (1 + std::fabs(vEye[2])));
  }
  // Entries five to seven turn a model-space normal into view space: the world normal of a scaled
  // and rotated model is the rotation of the normal divided by the scale.
  const cVector3f vNormals[2] = {cVector3f(1, 0, 0), cVector3f(0.6f, 0, 0.8f)};
  for (const cVector3f& vNormal : vNormals) {
    const cVector3f vWorld = cMath::MatrixMul3x3(mtxRotate, vNormal / vScale);
    cVector3f vExpected = cMath::MatrixMul3x3(mtxView, vWorld);
    vExpected.Normalize();
    cVector3f vGot(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
      const float* pColumn = vRecord.data() + 16 + i * 4;
      vGot += cVector3f(pColumn[0], pColumn[1], pColumn[2]) * vNormal[i];
    }
    vGot.Normalize();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(vGot[i], vExpected[i], 1e-5f) << i;
  }
  // The colour follows as before, and nothing is written past the record.
  EXPECT_EQ(std::vector<float>(vRecord.begin() + 32, vRecord.begin() + 36), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(vRecord[36], -1.0f);

  // The depth pass's record opens with the same product.
  std::vector<float> vZ(4 * 4, 0);
  ASSERT_TRUE(mType.SetupInstancedDrawDataForView(eMaterialRenderMode_Z, vZ.data(), &object, mpMaterial.get(), &plain,
                                                  4, &mRenderer, &frustum));
  EXPECT_EQ(vZ, std::vector<float>(vRecord.begin(), vRecord.begin() + 16));
}

TEST_F(cSolidDataTest, ObjectVariantsAddSkeletonDetailMeshForceFieldsAndDissolve) {
  cTestRenderable object("tree", mpMaterial.get());
  using S = cMaterialType_SolidDiffuse;
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &object, &mRenderer), 0u);
  EXPECT_EQ(mType.GetGpuProgramForObject(eMaterialRenderMode_Z, &object, &mRenderer), nullptr);
  object.mlBones = 2;
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &object, &mRenderer), S::kZ_UseSkeleton);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer), S::kS_UseSkeleton);
  object.mlBones = 0;
  object.mType = eRenderableType_DetailMesh;
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Illumination, &object, &mRenderer),
            S::kS_UseMeshInstancing | S::kS_UseDetailMesh);
  // The detail-mesh bits of each pass's own table, none in mode 3.
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer),
            S::kS_UseMeshInstancing | S::kS_UseDetailMesh);
  for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Z_Dissolve})
    EXPECT_EQ(mType.GetObjectVariantFlags(mode, &object, &mRenderer), S::kZ_UseMeshInstancing | S::kZ_UseDetailMesh)
        << mode;
  EXPECT_EQ(mType.GetObjectVariantFlags(static_cast<eMaterialRenderMode>(3), &object, &mRenderer), 0u);
  object.mType = eRenderableType_SubMesh;
  object.SetCoverageAmount(0.5f);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer), S::kS_UseDissolve);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Illumination, &object, &mRenderer), 0u);
  object.SetCoverageAmount(1);

  // A swaying material reacts to the force fields of the frame that overlap the object.
  Vars()->mbSwayActive = true;
  cRenderList list;
  mRenderer.mpCurrentRenderList = &list;
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &object, &mRenderer), 0u);
  float vEntries[36];
  EXPECT_FALSE(mRenderer.GetForceFieldInstanceData(&object, 0.3f, 0.6f, vEntries));
  cForceField field("wind");
  field.SetForce(2);
  field.SetRadius(3);
  list.mvForceFields.push_back(&field);
  EXPECT_EQ(mRenderer.CountForceFieldsAffecting(&object), 1);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &object, &mRenderer), S::kZ_UseFourForceFields);
  for (float& f : vEntries) f = -7;
  ASSERT_TRUE(mRenderer.GetForceFieldInstanceData(&object, 0.3f, 0.6f, vEntries));
  EXPECT_NEAR(vEntries[0], field.GetFinalForce() * 0.3f, 1e-6f);
  // The empty places: force 0, falloff start 0, radius span 1, T 0, position 0.
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(vEntries[k], 0.0f);
    EXPECT_EQ(vEntries[4 + k], 0.0f);
    EXPECT_EQ(vEntries[8 + k], 1.0f);
    EXPECT_EQ(vEntries[12 + k], 0.0f);
    EXPECT_EQ(std::vector<float>(vEntries + (5 + k) * 4, vEntries + (5 + k) * 4 + 3),
              (std::vector<float>{0, 0, 0}))
        << k;
  }
  EXPECT_NEAR(vEntries[8], field.GetFinalRadius() - field.GetFinalFalloffStartRadius(), 1e-6f);
  EXPECT_FLOAT_EQ(vEntries[16], 0.6f);
  EXPECT_EQ(vEntries[17], -7.0f);
  mRenderer.mpCurrentRenderList = nullptr;
}

// The G-buffer pass dissolves an object that is fading in with distance, an occluder too (its
// coverage times the fade is below 1), and never in the illumination pass.
TEST_F(cSolidDataTest, DistanceFadeDissolvesTheGBufferPassAndThinsTheRecords) {
  using S = cMaterialType_SolidDiffuse;
  cTestRenderable object("bush", mpMaterial.get());
  mRenderer.mfRenderTime = 1;
  mRenderer.mfInvDistanceCullFadeSpeed = 1;
  const struct {
    bool mbCulling, mbOccluder;
    float mfStamp;  // fading in since then; the fade is (1 - stamp) of the way
    float mfCoverage;
    uint32_t mlExpected;
  } vCases[] = {
      {true, false, 0.5f, 1, S::kS_UseDissolve},
      {true, true, 0.5f, 1, S::kS_UseDissolve},
      {true, false, 0.5f, 2, S::kS_UseDissolve},  // fade < 1 on a non-occluder, whatever the coverage
      {true, true, 0.5f, 2, 0},                   // an occluder dissolves only by coverage x fade
      {false, false, 0.5f, 1, 0},                 // without distance culling there is no fade
      {true, false, 0.0f, 1, 0},                  // fully faded in
      {false, false, 0.5f, 0.5f, S::kS_UseDissolve},
  };
  for (const auto& c : vCases) {
    mRenderer.mbDistanceCullActive = c.mbCulling;
    object.mbOccluder = c.mbOccluder;
    object.mfDistanceFade = c.mfStamp;
    object.SetCoverageAmount(c.mfCoverage);
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer), c.mlExpected)
        << c.mbCulling << c.mbOccluder << " " << c.mfStamp << " " << c.mfCoverage;
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Illumination, &object, &mRenderer), 0u);
  }

  // The records' fade is the coverage times the distance fade: in the dissolve entry of both
  // passes, and in the illumination colour (squared, then times the fade and its own alpha).
  mRenderer.mbDistanceCullActive = true;
  object.mbOccluder = false;
  object.mfDistanceFade = 0.5f;
  object.SetCoverageAmount(0.5f);
  ASSERT_FLOAT_EQ(mRenderer.GetDistanceFadeAlpha(&object), 0.5f);
  cFakeFlagProgram depth(S::kZ_UseDissolve);
  std::vector<float> vZ(5 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z_Dissolve, vZ.data(), &object, mpMaterial.get(),
                                           &depth, 5, &mRenderer, false));
  EXPECT_EQ(std::vector<float>(vZ.begin() + 16, vZ.end()), (std::vector<float>{0.25f, 0, 0, 0}));
  cFakeFlagProgram geometry(S::kS_UseDissolve);
  std::vector<float> vGeometry(10 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vGeometry.data(), &object, mpMaterial.get(),
                                           &geometry, 10, &mRenderer, false));
  EXPECT_EQ(std::vector<float>(vGeometry.begin() + 36, vGeometry.end()), (std::vector<float>{0.25f, 0, 0, 0}));
  object.SetIlluminationColor(cColor(0.5f, 1, 0.25f, 0.5f));
  cFakeFlagProgram plain(0);
  std::vector<float> vIllum(5 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Illumination, vIllum.data(), &object, mpMaterial.get(),
                                           &plain, 5, &mRenderer, false));
  const float fScale = 0.25f * 0.5f;
  EXPECT_EQ(std::vector<float>(vIllum.begin() + 16, vIllum.end()),
            (std::vector<float>{0.25f * fScale, 1 * fScale, 0.0625f * fScale, 0.5f}));
  mRenderer.mbDistanceCullActive = false;
}

// A force field over a swaying object asks for the four-field variant in every mode that draws
// it, the dissolving depth pass and the illumination pass too; a still material, or a material
// switched to mode 3, asks for nothing whatever the fields.
TEST_F(cSolidDataTest, AForceFieldAddsItsVariantInEveryModeOfASwayingMaterial) {
  using S = cMaterialType_SolidDiffuse;
  cTestRenderable object("fern", mpMaterial.get());
  cRenderList list;
  mRenderer.mpCurrentRenderList = &list;
  cForceField field("breeze");
  field.SetForce(1);
  field.SetRadius(4);
  list.mvForceFields.push_back(&field);
  ASSERT_EQ(mRenderer.CountForceFieldsAffecting(&object), 1);
  const struct {
    eMaterialRenderMode mMode;
    uint32_t mlSwaying;
  } vCases[] = {
      {eMaterialRenderMode_Z, S::kZ_UseFourForceFields},
      {eMaterialRenderMode_Z_Dissolve, S::kZ_UseFourForceFields},
      {eMaterialRenderMode_Diffuse, S::kS_UseFourForceFields},
      {static_cast<eMaterialRenderMode>(3), 0},
      {eMaterialRenderMode_Illumination, S::kS_UseFourForceFields},
  };
  for (bool bSway : {false, true}) {
    Vars()->mbSwayActive = bSway;
    for (const auto& c : vCases)
      EXPECT_EQ(mType.GetObjectVariantFlags(c.mMode, &object, &mRenderer), bSway ? c.mlSwaying : 0u)
          << c.mMode << (bSway ? " swaying" : " still");
  }
  // The skeleton joins the field in the dissolving depth pass as in the plain one.
  object.mlBones = 2;
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z_Dissolve, &object, &mRenderer),
            S::kZ_UseFourForceFields | S::kZ_UseSkeleton);
  mRenderer.mpCurrentRenderList = nullptr;
}

// While distance culling fades an object, it dissolves unless it is an occluder; whatever the
// culling, a coverage that with the fade stays below 1 dissolves it. A coverage of 2 keeps the two
// apart: halved by the fade it is still whole.
TEST_F(cSolidDataTest, ADistanceFadeDissolvesAllButOccluders) {
  using S = cMaterialType_SolidDiffuse;
  const struct {
    const char* msName;
    bool mbCullActive;
    float mfRenderTime;  // the fade began at 10 and lasts 1 second
    float mfCoverage;
    bool mbOccluder;
    uint32_t mlExpected;
  } vCases[] = {
      {"fading", true, 10.5f, 2, false, S::kS_UseDissolve},
      {"fading occluder", true, 10.5f, 2, true, 0},
      {"faded in", true, 11.5f, 2, false, 0},
      {"culling off", false, 10.5f, 2, false, 0},
      {"fading occluder of little coverage", true, 10.5f, 1, true, S::kS_UseDissolve},
  };
  for (const auto& c : vCases) {
    cTestRenderable object("shrub", mpMaterial.get());
    object.mfDistanceFade = 10.0f;
    object.mbOccluder = c.mbOccluder;
    object.SetCoverageAmount(c.mfCoverage);
    mRenderer.mbDistanceCullActive = c.mbCullActive;
    mRenderer.SetFadeLength(1.0f);
    mRenderer.mfRenderTime = c.mfRenderTime;
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer), c.mlExpected)
        << c.msName;
    // The illumination pass never dissolves.
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Illumination, &object, &mRenderer), 0u) << c.msName;
  }
  mRenderer.mbDistanceCullActive = false;
}

// The dissolve entry that ends a record carries the coverage times the distance fade, the rest of
// the entry zero: a half-covered object half faded in dissolves at a quarter, in the depth and the
// geometry passes alike, ahead of its bones.
TEST_F(cSolidDataTest, TheDissolveEntryIsTheCoverageTimesTheDistanceFade) {
  using S = cMaterialType_SolidDiffuse;
  cTestRenderable object("shrub", mpMaterial.get());
  object.mfDistanceFade = 10.0f;
  object.SetCoverageAmount(0.5f);
  object.SetBones(2);
  object.mlBones = 2;
  mRenderer.mbDistanceCullActive = true;
  mRenderer.SetFadeLength(1.0f);
  mRenderer.mfRenderTime = 10.5f;
  ASSERT_FLOAT_EQ(mRenderer.GetDistanceFadeAlpha(&object), 0.5f);
  const struct {
    const char* msName;
    eMaterialRenderMode mMode;
    uint32_t mlFlags;
    int mlDissolve;  // the entry, after which come the bones' four entries
  } vCases[] = {
      {"depth", eMaterialRenderMode_Z_Dissolve, S::kZ_UseDissolve | S::kZ_UseSkeleton, 4},
      {"geometry", eMaterialRenderMode_Diffuse, S::kS_UseDissolve | S::kS_UseSkeleton, 9},
  };
  for (const auto& c : vCases) {
    cFakeFlagProgram program(c.mlFlags);
    const int lEntries = c.mlDissolve + 1 + 4;
    ASSERT_EQ(mType.GetInstanceDataSize(c.mMode, &object, mpMaterial.get(), &program, &mRenderer), lEntries)
        << c.msName;
    std::vector<float> vRecord(static_cast<size_t>(lEntries) * 4, -7.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(c.mMode, vRecord.data(), &object, mpMaterial.get(), &program, lEntries,
                                             &mRenderer, false))
        << c.msName;
    EXPECT_EQ(std::vector<float>(vRecord.begin() + c.mlDissolve * 4, vRecord.begin() + c.mlDissolve * 4 + 4),
              (std::vector<float>{0.25f, 0, 0, 0}))
        << c.msName;
    // The bones' data follows as it is, two entries a bone.
    static_assert(sizeof(cQuaternion) == 16);
    const float* pBones = reinterpret_cast<const float*>(object.GetBoneTransformData());
    EXPECT_EQ(std::vector<float>(vRecord.begin() + (c.mlDissolve + 1) * 4, vRecord.end()),
              std::vector<float>(pBones, pBones + 16))
        << c.msName;
  }
  mRenderer.mbDistanceCullActive = false;
}

// A swaying material's records carry the nine force-field entries with the material's own
// multiplier and maximum: after the model matrix in the depth passes, after the colour and the
// liquid entry in the others, and always before the dissolve entry.
TEST_F(cSolidDataTest, SwayRecordsCarryTheForceFieldsWithTheMaterialsMultiplierAndMaximum) {
  using S = cMaterialType_SolidDiffuse;
  Vars()->mbSwayActive = true;
  Vars()->mfSwayForceFieldMul = 0.5f;
  Vars()->mfSwayForceFieldMax = 0.9f;
  Vars()->mvLiquidTrickleFadeSpeed = cVector2f(0.5f, 0.5f);
  cTestRenderable object("reed", mpMaterial.get());
  object.SetCoverageAmount(0.25f);
  cRenderList list;
  mRenderer.mpCurrentRenderList = &list;
  cForceField field("gust");
  field.SetForce(2);
  field.SetRadius(3);
  field.SetFalloffStartRadius(1);
  list.mvForceFields.push_back(&field);

  const struct {
    const char* msName;
    eMaterialRenderMode mMode;
    uint32_t mlFlags;
    int mlEntries;
    int mlFirstField;
    int mlDissolve;  // the dissolve entry, or -1
  } vCases[] = {
      {"depth", eMaterialRenderMode_Z, S::kZ_UseFourForceFields, 13, 4, -1},
      {"depth with dissolve", eMaterialRenderMode_Z_Dissolve, S::kZ_UseDissolve | S::kZ_UseFourForceFields, 14, 4, 13},
      {"geometry", eMaterialRenderMode_Diffuse, S::kS_UseFourForceFields, 18, 9, -1},
      {"geometry with liquid and dissolve", eMaterialRenderMode_Diffuse,
       S::kS_UseLiquid | S::kS_UseFourForceFields | S::kS_UseDissolve, 20, 10, 19},
      {"illumination", eMaterialRenderMode_Illumination, S::kS_UseFourForceFields, 14, 5, -1},
  };
  for (const auto& c : vCases) {
    cFakeFlagProgram program(c.mlFlags);
    ASSERT_EQ(mType.GetInstanceDataSize(c.mMode, &object, mpMaterial.get(), &program, &mRenderer), c.mlEntries)
        << c.msName;
    std::vector<float> vRecord(static_cast<size_t>(c.mlEntries) * 4, -7.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(c.mMode, vRecord.data(), &object, mpMaterial.get(), &program,
                                             c.mlEntries, &mRenderer, false))
        << c.msName;
    const float* pField = vRecord.data() + c.mlFirstField * 4;
    // Force times the multiplier, the falloff start, the radius past it, then the maximum alone in
    // its entry.
    EXPECT_FLOAT_EQ(pField[0], field.GetFinalForce() * 0.5f) << c.msName;
    EXPECT_FLOAT_EQ(pField[4], field.GetFinalFalloffStartRadius()) << c.msName;
    EXPECT_FLOAT_EQ(pField[8], field.GetFinalRadius() - field.GetFinalFalloffStartRadius()) << c.msName;
    EXPECT_FLOAT_EQ(pField[16], 0.9f) << c.msName;
    EXPECT_EQ(pField[17], -7.0f) << c.msName;
    if (c.mlDissolve >= 0) {
      EXPECT_EQ(std::vector<float>(vRecord.begin() + c.mlDissolve * 4, vRecord.begin() + c.mlDissolve * 4 + 4),
                (std::vector<float>{0.25f, 0, 0, 0}))
          << c.msName;
    }
  }
  mRenderer.mpCurrentRenderList = nullptr;
}

// Only fields whose volume meets the object's count, and counting stops at two; past four
// overlapping fields the larger ones take the places of the smaller, four at most, each place with
// the position of the field it holds.
TEST_F(cSolidDataTest, ForceFieldsPastFourKeepTheLargerAndCountingStopsAtTwo) {
  cTestRenderable object("reed", mpMaterial.get());
  cRenderList list;
  mRenderer.mpCurrentRenderList = &list;
  // No field in the list, then one that lies elsewhere: nothing counted and nothing written.
  float vEntries[36];
  for (float& f : vEntries) f = -7;
  EXPECT_EQ(mRenderer.CountForceFieldsAffecting(&object), 0);
  EXPECT_FALSE(mRenderer.GetForceFieldInstanceData(&object, 1, 1, vEntries));
  cForceField distant("distant");
  distant.SetRadius(1);
  distant.SetPosition(cVector3f(100, 0, 0));
  list.mvForceFields.push_back(&distant);
  EXPECT_EQ(mRenderer.CountForceFieldsAffecting(&object), 0);
  EXPECT_FALSE(mRenderer.GetForceFieldInstanceData(&object, 1, 1, vEntries));
  for (int i = 0; i < 36; ++i) EXPECT_EQ(vEntries[i], -7.0f) << i;

  std::vector<std::unique_ptr<cForceField>> vFields;
  for (int i = 0; i < 5; ++i) {
    vFields.push_back(std::make_unique<cForceField>("field" + std::to_string(i)));
    vFields.back()->SetRadius(static_cast<float>(i == 4 ? 5 : i + 1));
    vFields.back()->SetForce(static_cast<float>(10 + i));
    vFields.back()->SetPosition(cVector3f(0, 0.1f * static_cast<float>(i), 0));
    vFields.back()->SetFalloffStartRadius(0.25f * static_cast<float>(i + 1));
    // Each field's T runs at its own frequency: half a second gives T = (i + 1) / 2.
    vFields.back()->SetFreq(static_cast<float>(i + 1));
    vFields.back()->UpdateLogic(0.5f);
    list.mvForceFields.push_back(vFields.back().get());
    EXPECT_EQ(mRenderer.CountForceFieldsAffecting(&object), std::min(i + 1, 2)) << i;
  }
  for (float& f : vEntries) f = -7;
  ASSERT_TRUE(mRenderer.GetForceFieldInstanceData(&object, 1, 0.5f, vEntries));
  // The radius-5 field took the place of the radius-1 one; the others keep theirs.
  cForceField* vKept[4] = {vFields[4].get(), vFields[1].get(), vFields[2].get(), vFields[3].get()};
  const float vFalloffStart[4] = {1.25f, 0.5f, 0.75f, 1.0f};
  const float vT[4] = {2.5f, 1.0f, 1.5f, 2.0f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(vEntries[4 + k], vFalloffStart[k]) << k;
    EXPECT_FLOAT_EQ(vEntries[12 + k], vT[k]) << k;
    EXPECT_FLOAT_EQ(vEntries[k], vKept[k]->GetFinalForce()) << k;
    EXPECT_FLOAT_EQ(vEntries[8 + k], vKept[k]->GetFinalRadius() - vKept[k]->GetFinalFalloffStartRadius()) << k;
    EXPECT_FLOAT_EQ(vEntries[12 + k], vKept[k]->GetT()) << k;
    const cVector3f vPos = vKept[k]->GetWorldPosition();
    EXPECT_EQ(std::vector<float>(vEntries + (5 + k) * 4, vEntries + (5 + k) * 4 + 3),
              (std::vector<float>{vPos.x, vPos.y, vPos.z}))
        << k;
    EXPECT_EQ(vEntries[(5 + k) * 4 + 3], -7.0f) << k;
  }
  EXPECT_FLOAT_EQ(vEntries[16], 0.5f);  // the maximum
  // The rest of the maximum's entry is left as it was.
  for (int i = 17; i < 20; ++i) EXPECT_EQ(vEntries[i], -7.0f) << i;
  EXPECT_FLOAT_EQ(vEntries[21], 0.4f);  // the radius-5 field's height
  mRenderer.mpCurrentRenderList = nullptr;
}

// An object drawn at once outside the compiled lists is drawn depth-only while it is wholly
// there, and with the dissolve while its coverage leaves it partly there.
TEST_F(cSolidDataTest, ALoggedMaterialSetUpNamesTheTypeTheMaterialAndEachTextureUnit) {
  cRecordingLowLevelGraphics device;
  cDeviceRenderer renderer(&device);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cRenderSettings settings;
  settings.mbLog = true;
  renderer.BeginRendering(0, &frustum, nullptr, &settings, nullptr, false, nullptr, true);
  mpMaterial->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  cFakeFlagProgram program(0);

  test::cLogCapture log;
  renderer.SetMaterialProgram(eMaterialRenderMode_Diffuse, mpMaterial.get(), &program);
  renderer.SetMaterialTextures(eMaterialRenderMode_Diffuse, mpMaterial.get());
  // Addresses are printed as numbers.
  auto line = [](const char* asFormat, const void* apAddress, const tString& asName) {
    char sLine[256];
    std::snprintf(sLine, sizeof(sLine), asFormat, static_cast<int>(reinterpret_cast<intptr_t>(apAddress)),
                  asName.c_str());
    return std::string(sLine);
  };
  EXPECT_EQ(log.Count(line("  Setting gpu program %d : '%s'\n", &program, "variant")), 1);
  EXPECT_EQ(log.Count(line("  Setting up type specific program vars for material type %d/'%s'\n", &mType,
                           mType.GetName())),
            1);
  EXPECT_EQ(log.Count(line("  Setting up material specific program vars for material %d/'%s'\n", mpMaterial.get(),
                           "rock.mat")),
            1);
  // A material without textures leaves every unit empty.
  for (int i = 0; i < 16; ++i) {
    char sUnit[64];
    std::snprintf(sUnit, sizeof(sUnit), "  Setting texture unit: %d, 'NULL\n", i);
    EXPECT_GE(log.Count(sUnit), 1) << i;
  }
  renderer.EndRendering(true);
}


// A solid type that counts the renderer's calls of its per-material and per-object program hooks.
class cHookCountingType : public cMaterialType_SolidDiffuse {
 public:
  cHookCountingType() : cMaterialType_SolidDiffuse(nullptr, nullptr) {}
  void SetupMaterialSpecificProgramVars(eMaterialRenderMode, iGpuProgram*, cMaterial*, iRenderer*) override {
    ++mlMaterialCalls;
  }
  void MaterialTypeHook17(eMaterialRenderMode, iGpuProgram*, iRenderable*, iRenderer*) override { ++mlObjectCalls; }
  void SetupTypeSpecificProgramVars(eMaterialRenderMode aMode, iGpuProgram*, iRenderer*) override {
    mvTypeCallModes.push_back(aMode);
  }
  void MaterialTypeHook18(eMaterialRenderMode, iGpuProgram* apProgram, iRenderable* apObject, cMaterial* apMaterial,
                          iRenderer*) override {
    mvDrawCalls.push_back({apProgram, apObject, apMaterial});
  }
  int mlMaterialCalls = 0;
  int mlObjectCalls = 0;
  std::vector<eMaterialRenderMode> mvTypeCallModes;
  struct tDrawCall {
    iGpuProgram* mpProgram;
    iRenderable* mpObject;
    cMaterial* mpMaterial;
  };
  std::vector<tDrawCall> mvDrawCalls;
};

class cHookRenderer : public cDeviceRenderer {
 public:
  using cDeviceRenderer::cDeviceRenderer;
  using iRenderer::mbDistanceCullActive;
  using iRenderer::mfRenderTime;
  void SetFadeLength(float afSeconds) {
    mfDistanceCullFadeSpeed = afSeconds;
    mfInvDistanceCullFadeSpeed = 1.0f / afSeconds;
  }
};

// After binding a material's program the renderer calls the per-material hook only in the modes
// the material asks for; for each object drawn it calls the per-object hook when the material
// asks for it in the mode, and also for skinned objects, GUI sets and objects fading by distance.
TEST(RendererFrameDataTest, ProgramHooksRunForTheModesAndObjectsThatNeedThem) {
  cRecordingLowLevelGraphics device;
  cHookRenderer renderer(&device);
  cHookCountingType type;
  cMaterial material("hooked.mat", u"", nullptr, nullptr, &type);
  material.SetAutoDestroyTextures(false);
  material.mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  cFakeFlagProgram program(0);
  renderer.SetMaterialProgram(eMaterialRenderMode_Z, &material, &program);
  EXPECT_EQ(type.mlMaterialCalls, 0);
  renderer.SetMaterialProgram(eMaterialRenderMode_Diffuse, &material, &program);
  EXPECT_EQ(type.mlMaterialCalls, 1);
  // The type's own program variables are set up only in the modes the type asks for (the solid
  // type: the diffuse mode), and not at all without a program.
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode)
    renderer.SetMaterialProgram(static_cast<eMaterialRenderMode>(lMode), &material, &program);
  renderer.SetMaterialProgram(eMaterialRenderMode_Diffuse, &material, nullptr);
  EXPECT_EQ(type.mvTypeCallModes,
            (std::vector<eMaterialRenderMode>{eMaterialRenderMode_Diffuse, eMaterialRenderMode_Diffuse}));
  EXPECT_EQ(type.mlMaterialCalls, 2);
  renderer.SetMaterialProgram(eMaterialRenderMode_Diffuse, &material, &program);

  struct tCase {
    const char* mpWhat;
    std::function<void(cTestRenderable&)> mSetUp;
    int mlCalls;
  };
  const tCase vCases[] = {
      {"plain", [](cTestRenderable&) {}, 0},
      {"object vars of the mode",
       [&](cTestRenderable&) { material.mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse] = true; }, 1},
      {"object vars of another mode",
       [&](cTestRenderable&) { material.mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z] = true; }, 0},
      {"skinned", [](cTestRenderable& o) { o.mlBones = 2; }, 1},
      {"gui set", [](cTestRenderable& o) { o.mType = eRenderableType_GuiSet; }, 1},
      // The fade began at 10 and lasts a second: half-way at 10.5.
      {"fading", [&](cTestRenderable& o) {
         o.mfDistanceFade = 10.0f;
         renderer.mbDistanceCullActive = true;
         renderer.mfRenderTime = 10.5f;
       }, 1},
      {"fading occluder", [&](cTestRenderable& o) {
         o.mfDistanceFade = 10.0f;
         o.mbOccluder = true;
         renderer.mbDistanceCullActive = true;
         renderer.mfRenderTime = 10.5f;
       }, 0},
  };
  renderer.SetFadeLength(1.0f);
  for (const tCase& c : vCases) {
    cTestRenderable object("thing", &material);
    for (bool& b : material.mbHasObjectSpecificProgramVars) b = false;
    renderer.mbDistanceCullActive = false;
    c.mSetUp(object);
    type.mlObjectCalls = 0;
    type.mvDrawCalls.clear();
    renderer.DrawCurrentRenderable(eMaterialRenderMode_Diffuse, &object, -1);
    EXPECT_EQ(type.mlObjectCalls, c.mlCalls) << c.mpWhat;
    // Every object drawn with a program goes through the per-draw hook, whatever else it needs.
    ASSERT_EQ(type.mvDrawCalls.size(), 1u) << c.mpWhat;
    EXPECT_EQ(type.mvDrawCalls[0].mpProgram, &program) << c.mpWhat;
    EXPECT_EQ(type.mvDrawCalls[0].mpObject, &object) << c.mpWhat;
    EXPECT_EQ(type.mvDrawCalls[0].mpMaterial, &material) << c.mpWhat;
  }
  // Without a program bound neither per-object hook runs.
  renderer.SetMaterialProgram(eMaterialRenderMode_Diffuse, &material, nullptr);
  ASSERT_EQ(renderer.GetCurrentGpuProgram(), nullptr);
  {
    cTestRenderable object("unbound", &material);
    material.mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
    type.mlObjectCalls = 0;
    type.mvDrawCalls.clear();
    renderer.DrawCurrentRenderable(eMaterialRenderMode_Diffuse, &object, -1);
    EXPECT_EQ(type.mlObjectCalls, 0);
    EXPECT_TRUE(type.mvDrawCalls.empty());
  }
  renderer.SetMaterialProgram(eMaterialRenderMode_Z, nullptr, nullptr);
}

// A type that gives the material one program, objects with variant bits another, the unit table
// texture A in units 2 and 3, and, from the renderer's textures, texture B in unit 3 alone.
class cObjectProgramType : public iMaterialType {
 public:
  cObjectProgramType() : iMaterialType(nullptr, nullptr) {}
  iGpuProgram* GetGpuProgram(cMaterial*, eMaterialRenderMode) override { return &mMaterialProgram; }
  void DestroyProgram(cMaterial*, eMaterialRenderMode, iGpuProgram*) override {}
  uint32_t GetObjectVariantFlags(eMaterialRenderMode, iRenderable*, iRenderer*) override { return mlObjectFlags; }
  iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode, cMaterial*, uint32_t alFlags, iRenderer*) override {
    return alFlags ? &mObjectProgram : nullptr;
  }
  iTexture* GetTextureForUnit(cMaterial*, eMaterialRenderMode, int alUnit) override {
    return alUnit == 2 || alUnit == 3 ? &mUnitTexture : nullptr;
  }
  iTexture* GetRendererTextureForUnit(cMaterial*, eMaterialRenderMode, iRenderer*, int alUnit) override {
    ++mlRendererTextureAsks;
    return alUnit == 3 ? &mRendererTexture : nullptr;
  }
  cFakeFlagProgram mMaterialProgram{0}, mObjectProgram{1};
  cTestTexture mUnitTexture{1, "unit"}, mRendererTexture{1, "renderer"};
  uint32_t mlObjectFlags = 0;
  int mlRendererTextureAsks = 0;
};

class cUnitRecordingDevice : public cRecordingLowLevelGraphics {
 public:
  void SetTexture(unsigned int alUnit, iTexture* apTex) override {
    if (alUnit < 16) mvUnits[alUnit] = apTex;
  }
  iTexture* mvUnits[16] = {};
};

// The renderer takes an object's own program where the material asks for object variants, and
// for every skinned or detail-mesh object, falling back to the material's program where the type
// gives none. A material that uses the renderer's textures asks the type for each of the 16 units
// and binds what it answers in place of the unit table's texture.
TEST(RendererFrameDataTest, ObjectProgramsAndRendererTexturesReplaceTheMaterialsWhereAsked) {
  cUnitRecordingDevice device;
  cDeviceRenderer renderer(&device);
  cObjectProgramType type;
  cMaterial material("variants.mat", u"", nullptr, nullptr, &type);
  material.SetAutoDestroyTextures(false);
  material.Compile();
  struct tCase {
    const char* mpWhat;
    bool mbUseObjectVariants;
    int mlBones;
    eRenderableType mType;
    uint32_t mlObjectFlags;
    const iGpuProgram* mpExpected;
  };
  const tCase vCases[] = {
      {"plain", false, 0, eRenderableType_SubMesh, 1, &type.mMaterialProgram},
      {"object variants", true, 0, eRenderableType_SubMesh, 1, &type.mObjectProgram},
      {"object variants, none needed", true, 0, eRenderableType_SubMesh, 0, &type.mMaterialProgram},
      {"skinned", false, 2, eRenderableType_SubMesh, 1, &type.mObjectProgram},
      {"detail mesh", false, 0, eRenderableType_DetailMesh, 1, &type.mObjectProgram},
  };
  for (const tCase& c : vCases) {
    material.mbUseObjectVariantFlags = c.mbUseObjectVariants;
    type.mlObjectFlags = c.mlObjectFlags;
    cTestRenderable object("thing", &material, c.mType);
    object.mlBones = c.mlBones;
    renderer.SetProgramForRenderable(eMaterialRenderMode_Diffuse, &object);
    EXPECT_EQ(renderer.GetCurrentGpuProgram(), c.mpExpected) << c.mpWhat;
  }

  renderer.SetMaterialTextures(eMaterialRenderMode_Diffuse, &material);
  EXPECT_EQ(type.mlRendererTextureAsks, 0);
  EXPECT_EQ(device.mvUnits[3], &type.mUnitTexture);
  material.mbUseRendererTextures = true;
  renderer.SetMaterialTextures(eMaterialRenderMode_Diffuse, &material);
  EXPECT_EQ(type.mlRendererTextureAsks, 16);
  EXPECT_EQ(device.mvUnits[2], &type.mUnitTexture);
  EXPECT_EQ(device.mvUnits[3], &type.mRendererTexture);
  EXPECT_EQ(device.mvUnits[4], nullptr);
  renderer.SetMaterialProgram(eMaterialRenderMode_Z, nullptr, nullptr);
  renderer.SetMaterialTextures(eMaterialRenderMode_Z, nullptr);
}
TEST(RendererFrameDataTest, AnObjectDrawnAtOnceDissolvesOnlyWhilePartlyCovered) {
  cRecordingLowLevelGraphics device;
  cDeviceRenderer renderer(&device);
  cMaterial material("occluder.mat", u"", nullptr, nullptr, nullptr);
  material.SetAutoDestroyTextures(false);
  cTestRenderable object("occluder", &material);
  const std::pair<float, int> vCases[] = {{1.0f, eMaterialRenderMode_Z}, {0.5f, eMaterialRenderMode_Z_Dissolve}};
  for (const auto& [fCoverage, lMode] : vCases) {
    object.SetCoverageAmount(fCoverage);
    renderer.DrawRenderableImmediately(&object, nullptr);
    EXPECT_EQ(renderer.GetCurrentMaterialMode(), lMode) << fCoverage;
  }
}

TEST(RendererFrameDataTest, LightLevelAddsTheLinearLuminanceOfTheLightsThatReachTheVolume) {
  cFrameStateRenderer renderer;
  cRenderList list;
  renderer.mpCurrentRenderList = &list;
  cBoundingVolume volume;
  volume.SetLocalMinMax(cVector3f(-0.5f, -0.5f, -0.5f), cVector3f(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(renderer.GetLightLevel(&volume), 0.0f);

  cLightPoint near("near", nullptr), far("far", nullptr);
  for (cLightPoint* p : {&near, &far}) {
    p->SetRadius(10);
    p->SetDiffuseColor(cColor(0.5f, 0.5f, 0.5f, 1));
    p->SetBrightness(2);
    list.mvLights.push_back(p);
  }
  near.SetPosition(cVector3f(3, 0, 0));
  far.SetPosition(cVector3f(40, 0, 0));
  // Distance 3 less half the volume's radius (0.866 / 2); the colour squared, weighed by luminance.
  const float fDist = 3.0f - 0.5f * std::sqrt(0.75f);
  const float fReach = (1.0f - fDist / 10.0f) * 0.5f;
  const float fExpected = 0.25f * (0.2126f + 0.7153f + 0.0721f) * 2.0f * fReach;
  EXPECT_NEAR(renderer.GetLightLevel(&volume), fExpected, 1e-4f);
  renderer.mpCurrentRenderList = nullptr;
}

// A drawing renderer on the recording device, with the frame's fog state open.
class cFogRenderer : public cDeviceRenderer {
 public:
  cFogRenderer(iLowLevelGraphics* apDevice, bool abSetupFog) : cDeviceRenderer(apDevice) {
    mbSetupFogForFrame = abSetupFog;
  }
  using iRenderer::mCurrentFogColor;
};

TEST(RendererFrameTest, FogOfTheFrameComesFromTheFartherFogAndCullsOnlyWhenOpaque) {
  struct cFogCase {
    const char* msName;
    float mfEnd, mfAlpha;
    bool mbSecondary;
    float mfSecondEnd, mfSecondAlpha;
    bool mbCulling, mbSkybox, mbSetupFog;
    float mfExpectedEnd;
    bool mbOpaque, mbPlane;
  };
  const cFogCase vCases[] = {
      {"primary only", 20, 1, false, 50, 0.5f, true, false, true, 20, true, true},
      {"secondary farther", 20, 1, true, 50, 0.5f, true, false, true, 50, false, false},
      {"equal ends keep the primary", 20, 1, true, 20, 0.5f, true, false, true, 20, true, true},
      {"secondary inactive", 20, 0.5f, false, 50, 1, true, false, true, 20, false, false},
      {"translucent fog over the sky box", 20, 0.5f, false, 0, 0, true, true, true, 20, true, true},
      {"no fog culling", 20, 1, false, 0, 0, false, false, true, 20, true, false},
      {"renderer without fog set-up", 20, 1, false, 0, 0, true, false, false, 20, true, false},
  };
  cRecordingLowLevelGraphics device;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  for (const cFogCase& c : vCases) {
    cFogRenderer renderer(&device, c.mbSetupFog);
    cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    world.SetFogActive(true);
    world.SetFogEnd(c.mfEnd);
    world.SetFogColor(cColor(0.2f, 0.2f, 0.2f, c.mfAlpha));
    world.SetSecondaryFogActive(c.mbSecondary);
    world.SetSecondaryFogEnd(c.mfSecondEnd);
    world.SetSecondaryFogColor(cColor(0.4f, 0.4f, 0.4f, c.mfSecondAlpha));
    world.SetFogCulling(c.mbCulling);
    world.SetFogUseSkybox(c.mbSkybox);
    cRenderSettings settings;
    renderer.Render(0.1f, &frustum, &world, &settings, nullptr, false, nullptr);
    EXPECT_EQ(renderer.GetCurrentFogEnd(), c.mfExpectedEnd) << c.msName;
    EXPECT_EQ(renderer.IsFogOpaque(), c.mbOpaque) << c.msName;
    EXPECT_EQ(renderer.IsFogCullPlaneActive(), c.mbPlane) << c.msName;
    if (c.mbPlane) {
      // The plane faces the camera from the fog's end: a point just short of it is in front.
      const cVector3f vForward = frustum.GetForward();
      EXPECT_NEAR(cMath::PlaneToPointDist(renderer.GetFogCullPlane(), vForward * -(c.mfExpectedEnd - 1)), 1.0f, 1e-4f)
          << c.msName;
    }
  }
}

class cCopyCountingRenderer : public cDeviceRenderer {
 public:
  using cDeviceRenderer::cDeviceRenderer;
  using iRenderer::mfDistanceCullFadeSpeed;
  using iRenderer::mfInvDistanceCullFadeSpeed;
  void CopyToFrameBuffer() override { ++mlCopies; }
  int mlCopies = 0;
};

TEST(RendererFrameTest, ALoggedFrameOpensAndClosesItsLogAndCopiesOutOnlyWithoutPostEffects) {
  cRecordingLowLevelGraphics device;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cWorld world("yard", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetDistanceCullFadeSpeed(0);
  cCopyCountingRenderer renderer(&device);
  cRenderSettings settings;
  settings.mbLog = true;
  {
    test::cLogCapture log;
    renderer.Render(0.1f, &frustum, &world, &settings, nullptr, false, nullptr);
    // The frustum and the (screen's null) frame buffer are printed as numbers.
    char sStart[160];
    std::snprintf(sStart, sizeof(sStart), "Start Rendering Frustum: %d, World: 'yard' TargetBuffer 0\n",
                  static_cast<int>(reinterpret_cast<intptr_t>(&frustum)));
    EXPECT_EQ(log.Count(sStart), 1);
    EXPECT_EQ(log.Count("-----------------  START -------------------------\n"), 1);
    EXPECT_EQ(log.Count("Frame stats:\n"), 1);
    EXPECT_EQ(log.Count("----------\n"), 2);
    EXPECT_EQ(log.Count(" Number of Solid Objects: 0\n"), 1);
    EXPECT_EQ(log.Count(" Number of Trans Objects: 0\n"), 1);
    EXPECT_EQ(log.Count(" Number of Lights: 0\n"), 1);
    EXPECT_EQ(log.Count("-----------------  END -------------------------\n"), 1);
  }
  EXPECT_EQ(renderer.mlCopies, 1);
  // A fade of zero length is taken as 1e-5 s.
  EXPECT_FLOAT_EQ(renderer.mfDistanceCullFadeSpeed, 1e-5f);
  EXPECT_NEAR(renderer.mfInvDistanceCullFadeSpeed, 100000.0f, 1.0f);

  // The post-effect composite takes the image from the output texture; nothing is copied, and
  // an unlogged frame says nothing.
  settings.mbLog = false;
  test::cLogCapture quiet;
  renderer.Render(0.1f, &frustum, &world, &settings, nullptr, true, nullptr);
  EXPECT_EQ(renderer.mlCopies, 1);
  EXPECT_EQ(quiet.CountContaining("Rendering"), 0);
}

TEST(RendererFrameTest, ColourSpaceDefinesFollowTheEngineWideMode) {
  struct cModeCase {
    int mlMode;
    std::vector<tString> mvDefines;
  };
  const cModeCase vCases[] = {
      {0, {}},
      {1, {"UseLinearColorSpaceCorrection"}},
      {2, {}},
      {3, {"GammaCorrectCubeMaps", "LinearColorSpaceCorrectionType_Hardware"}},
  };
  const int lSavedMode = gRendererColorSpaceMode;
  for (const cModeCase& c : vCases) {
    gRendererColorSpaceMode = c.mlMode;
    cPrepParserVarContainer vars;
    iRenderer::AddLinearColorSpaceVars(vars);
    std::vector<tString> vNames;
    for (const auto& [sName, sValue] : vars.GetVars()) {
      vNames.push_back(sName);
      EXPECT_TRUE(sValue.empty()) << sName;
    }
    EXPECT_EQ(vNames, c.mvDefines) << c.mlMode;
  }
  gRendererColorSpaceMode = lSavedMode;
}

void ExpectNear3(const cVector3f& aA, const cVector3f& aB) {
  EXPECT_NEAR(aA.x, aB.x, 1e-4f);
  EXPECT_NEAR(aA.y, aB.y, 1e-4f);
  EXPECT_NEAR(aA.z, aB.z, 1e-4f);
}

TEST(RendererFrameTest, FogAreaRecordsPlaceTheCameraInEachBoxAndSortFarthestFirst) {
  cRecordingLowLevelGraphics device;
  cDeviceRenderer renderer(&device);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);  // at the origin, looking down -z, near plane 0.1
  cRenderSettings settings;
  renderer.BeginRendering(0, &frustum, nullptr, &settings, nullptr, false, nullptr, true);

  auto box = [](cTestRenderable& aFog, const cVector3f& avPos, const cVector3f& avSize) {
    aFog.SetPosition(avPos);
    aFog.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avPos), cMath::MatrixScale(avSize));
  };
  cTestRenderable near("near"), around("around"), far("far"), sliver("sliver");
  box(near, cVector3f(0, 0, -10), cVector3f(4, 4, 4));
  box(around, cVector3f(0, 0, 0), cVector3f(2, 2, 2));
  box(far, cVector3f(0, 0, -30), cVector3f(1, 1, 1));
  // Narrower than the near plane (half width 0.1 tan 30 = 0.058) and holding none of its
  // corners, but crossed by it.
  box(sliver, cVector3f(0, 0, -0.1f), cVector3f(0.02f, 20, 0.1f));
  cRenderList* pList = settings.mpRenderList.get();
  pList->mvFogAreas = {&near, &around, &far, &sliver};

  renderer.BuildFogAreaList(false);
  const std::vector<cFogAreaRenderRecord>& vRecords = settings.mvFogAreaRecords;
  ASSERT_EQ(vRecords.size(), 4u);
  EXPECT_EQ(vRecords[0].mpFogArea, &near);
  EXPECT_FALSE(vRecords[0].mbInsideNearPlane);
  // The camera in the near box's space: (0, 0, 10) / 4.
  ExpectNear3(vRecords[0].mvViewerPosInBox, cVector3f(0, 0, 2.5f));
  EXPECT_NEAR(vRecords[0].mfViewSpaceZ, -10.0f, 1e-4f);
  ExpectNear3(cMath::MatrixMul(vRecords[0].m_mtxInvBoxSpace, cVector3f(2, 2, -8)), cVector3f(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(vRecords[1].mbInsideNearPlane);
  EXPECT_FALSE(vRecords[2].mbInsideNearPlane);
  EXPECT_TRUE(vRecords[3].mbInsideNearPlane);

  renderer.BuildFogAreaList(true);
  ASSERT_EQ(vRecords.size(), 4u);
  const iRenderable* vOrder[] = {&far, &near, &sliver, &around};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(vRecords[i].mpFogArea, vOrder[i]) << i;
  renderer.EndRendering(true);
}

TEST(RendererFrameTest, DetailMeshesAreDrawnNoFartherThanTheFogLetsThemBeSeen) {
  struct cRangeCase {
    const char* msName;
    bool mbFog;
    float mfFogEnd, mfFogAlpha, mfCullMaxRange, mfConfigured;
    float mfExpected;
    bool mbSetupFog;
  };
  const cRangeCase vCases[] = {
      {"opaque fog", true, 20, 1, 999999, 50, 20 / std::sqrt(1.001f), true},
      {"thin fog reaches farther", true, 20, 0.25f, 999999, 50, 20 / std::sqrt(0.251f), true},
      {"distance culling nearer", true, 20, 1, 15, 50, 15, true},
      {"configured range nearer", true, 20, 1, 999999, 10, 10, true},
      {"no fog: the configured range", false, 20, 1, 15, 50, 50, true},
      {"renderer without fog set-up: left as it was", true, 20, 1, 999999, 50, 1, false},
  };
  cRecordingLowLevelGraphics device;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  for (const cRangeCase& c : vCases) {
    cFogRenderer renderer(&device, c.mbSetupFog);
    cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    world.SetFogActive(c.mbFog);
    world.SetFogEnd(c.mfFogEnd);
    world.SetFogColor(cColor(0.2f, 0.2f, 0.2f, c.mfFogAlpha));
    world.SetDistanceCullMaxRange(c.mfCullMaxRange);
    world.GetDetailMeshes()->SetMaxRange(c.mfConfigured);
    // A foggier frame before must not leave its range behind.
    world.GetDetailMeshes()->SetCurrentMaxRange(1);
    cRenderSettings settings;
    renderer.Render(0.1f, &frustum, &world, &settings, nullptr, false, nullptr);
    EXPECT_NEAR(world.GetDetailMeshes()->GetCurrentMaxRange(), c.mfExpected, 1e-4f) << c.msName;
    EXPECT_EQ(world.GetDetailMeshes()->GetMaxRange(), c.mfConfigured) << c.msName;
  }
}

// A query whose result is there at once.
class cReadyQuery : public iOcclusionQuery {
 public:
  explicit cReadyQuery(int alSamples) : mlSamples(alSamples) {}
  bool Begin() override { return true; }
  void End() override {}
  bool FetchResults() override { return true; }
  int GetSampleCount() override { return mlSamples; }
  bool IsResultFetched() override { return true; }
  int mlSamples;
};

// Queries an occlusion object each frame and, when asked, ends and resumes the frame half-way
// as a reflection pass does.
class cReflectingRenderer : public cDeviceRenderer {
 public:
  using cDeviceRenderer::cDeviceRenderer;
  void RenderObjects() override {
    ReleaseOcclusionQuery(new cReadyQuery(40 + mlFrame));
    cOcclusionCullingData* pData = mpCurrentSettings->mpOcclusionCullingData.get();
    pData->AddOcclusionObject(this, &mlSource, 0, nullptr, 0, -1, nullptr, true);
    mlLastFrameSamples =
        pData->GetOcclusionObjectSamples(this, &mlSource, 0, mpCurrentSettings->mbUseDelayedOcclusionQueries);
    if (mbReflect) {
      cFrustum* pFrustum = mpCurrentFrustum;
      cWorld* pWorld = mpCurrentWorld;
      cRenderSettings* pSettings = mpCurrentSettings;
      EndRendering(false);
      BeginRendering(0.1f, pFrustum, pWorld, pSettings, nullptr, false, nullptr, false);
    }
    ++mlFrame;
  }
  bool mbReflect = false;
  int mlFrame = 0;
  int mlSource = 0;
  int mlLastFrameSamples = -2;
};

TEST(RendererFrameTest, AReflectionPassKeepsTheFramesOcclusionObjectsForTheNextFrame) {
  cRecordingLowLevelGraphics device;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (bool bReflect : {false, true}) {
    cReflectingRenderer renderer(&device);
    renderer.mbReflect = bReflect;
    cRenderSettings settings;
    renderer.Render(0.1f, &frustum, &world, &settings, nullptr, false, nullptr);
    EXPECT_EQ(renderer.mlLastFrameSamples, -1) << bReflect;  // nothing queried before the first frame
    // Each frame reads the samples its object got in the frame before.
    for (int i = 1; i < 4; ++i) {
      renderer.Render(0.1f, &frustum, &world, &settings, nullptr, false, nullptr);
      EXPECT_EQ(renderer.mlLastFrameSamples, 40 + i - 1) << bReflect << " " << i;
    }
    settings.ResetHistory(&renderer);
  }
  // Without the delayed flag the frame's end empties the map it was read from, the same one the
  // next frame fills: each frame reads its own object, and nothing is left after the frame.
  cReflectingRenderer renderer(&device);
  cRenderSettings settings;
  settings.mbUseDelayedOcclusionQueries = false;
  cOcclusionCullingData* pData = settings.mpOcclusionCullingData.get();
  for (int i = 0; i < 3; ++i) {
    renderer.Render(0.1f, &frustum, &world, &settings, nullptr, false, nullptr);
    EXPECT_EQ(renderer.mlLastFrameSamples, 40 + i) << i;
    EXPECT_TRUE(pData->GetOcclusionObjectMap(false).empty()) << i;
    EXPECT_TRUE(pData->GetOcclusionObjectMap(true).empty()) << i;
    EXPECT_EQ(pData->GetFreeOcclusionObjectCount(), 1u) << i;
  }
  settings.ResetHistory(&renderer);
}

// Submits and reads occlusion objects through the renderer, with the settings it was given.
class cObjectReadingRenderer : public iRenderer {
 public:
  explicit cObjectReadingRenderer(cRenderSettings* apSettings) : iRenderer("objects", nullptr, nullptr, nullptr) {
    mpCurrentSettings = apSettings;
  }
  size_t FreeCount() const { return mvFreeOcclusionQueries.size(); }
};

// Reading every object's samples at once goes to the map the settings' delayed flag chooses:
// last frame's objects when delayed, this frame's otherwise; the other map's queries stay out.
TEST(RendererFrameTest, ReadingAllOcclusionObjectsFollowsTheSettingsDelayedFlag) {
  for (bool bDelayed : {false, true}) {
    cRenderSettings settings;
    settings.mbUseDelayedOcclusionQueries = bDelayed;
    cObjectReadingRenderer renderer(&settings);
    cOcclusionCullingData* pData = settings.mpOcclusionCullingData.get();
    ASSERT_NE(pData, nullptr);
    int lEarlier = 0, lNow = 0;
    renderer.ReleaseOcclusionQuery(new cReadyQuery(12));
    renderer.AddOcclusionObject(&lEarlier, 0, nullptr, 0, -1, nullptr, true);
    // With the delayed flag a frame's end moves the objects to the map read in the next frame.
    if (bDelayed) pData->EndOcclusionObjectFrame(&renderer, true);
    renderer.ReleaseOcclusionQuery(new cReadyQuery(30));
    renderer.AddOcclusionObject(&lNow, 0, nullptr, 0, -1, nullptr, true);
    ASSERT_EQ(renderer.FreeCount(), 0u) << bDelayed;
    renderer.RetrieveAllOcclusionObjects();
    // The queries of the map the flag chooses were read and went back to the pool: last frame's
    // one when delayed, both otherwise.
    EXPECT_EQ(renderer.FreeCount(), bDelayed ? 1u : 2u) << bDelayed;
    const void* pRead = bDelayed ? &lEarlier : &lNow;
    const auto& mapRead = pData->GetOcclusionObjectMap(bDelayed);
    ASSERT_EQ(mapRead.count(pRead), 1u) << bDelayed;
    EXPECT_EQ(mapRead.find(pRead)->second->mpQuery, nullptr) << bDelayed;
    EXPECT_EQ(mapRead.find(pRead)->second->mlSampleCount, bDelayed ? 12 : 30) << bDelayed;
    EXPECT_EQ(renderer.RetrieveOcclusionObject(pRead, 0), bDelayed ? 12 : 30) << bDelayed;
    if (!bDelayed) {
      // Without it both objects share the current map, and both were read.
      EXPECT_EQ(renderer.RetrieveOcclusionObject(&lEarlier, 0), 12);
    } else {
      // This frame's object is read only in the next one.
      EXPECT_EQ(renderer.RetrieveOcclusionObject(&lNow, 0), -1);
      EXPECT_NE(pData->GetOcclusionObjectMap(false).find(&lNow)->second->mpQuery, nullptr);
    }
    settings.ResetHistory(&renderer);
  }
}

// Reads last frame's delayed node queries as the delayed walk does at its start.
class cQueryReadingRenderer : public iRenderer {
 public:
  explicit cQueryReadingRenderer(cRenderSettings* apSettings) : iRenderer("reader", nullptr, nullptr, nullptr) {
    mpCurrentSettings = apSettings;
  }
  using iRenderer::AddDelayedNodeQuery;
  using iRenderer::mfTanHalfFov;
  using iRenderer::mlDelayedQueryCount;
  using iRenderer::mpCurrentFrustum;
  using iRenderer::InitRenderState;
  using iRenderer::ReadLastFrameQueries;
};

// A node counts as seen when its box passed more samples than the limit (3 by default); a small
// box's second query, drawn without depth test, must itself pass more than the limit, or the node
// is not taken as tested at all; a node recorded without a query counts as tested and seen.
TEST(RendererFrameTest, LastFramesNodeQueriesAreSeenAboveTheSampleLimit) {
  cRenderSettings settings;
  ASSERT_EQ(settings.mlSampleVisibilityLimit, 3);
  struct cCase {
    const char* msName;
    int mlFirst;   // -1: no first query
    int mlSecond;  // -1: no second query
    bool mbTested, mbSeen;
  };
  const cCase vCases[] = {
      {"three samples", 3, -1, true, false},     {"four samples", 4, -1, true, true},
      {"no query", -1, -1, true, true},          {"small box, outline too small", 10, 3, false, false},
      {"small box, hidden", 2, 50, true, false}, {"small box, seen", 5, 50, true, true},
  };
  std::vector<std::unique_ptr<iRenderableContainerNode>> vNodes;
  cOcclusionCullingData data;
  for (const cCase& c : vCases) {
    vNodes.push_back(std::make_unique<iRenderableContainerNode>());
    data.AddPendingQuery(vNodes.back().get(), c.mlFirst >= 0 ? new cReadyQuery(c.mlFirst) : nullptr,
                         c.mlSecond >= 0 ? new cReadyQuery(c.mlSecond) : nullptr, cMatrixf_Identity, 7);
  }
  {
    cQueryReadingRenderer renderer(&settings);
    renderer.ReadLastFrameQueries(&data);
    // Every query went back to the renderer's pool; the walk then forgets the records.
    data.GetPendingQueries().clear();
    data.BeginFrame();
  }
  for (size_t i = 0; i < std::size(vCases); ++i) {
    EXPECT_EQ(data.WasNodeTested(vNodes[i].get(), 7), vCases[i].mbTested) << vCases[i].msName;
    EXPECT_EQ(data.WasNodeVisible(vNodes[i].get()), vCases[i].mbSeen) << vCases[i].msName;
    EXPECT_FALSE(data.WasNodeTested(vNodes[i].get(), 8)) << vCases[i].msName << ": another generation";
  }
}

// The delayed walk records a query for each node it collected: a node the frustum cuts and that
// covers fewer than 32 pixels on its shorter side gets a second one too, taken first, while the
// frame has taken fewer than 255; first queries run out at 256; a node whose screen rectangle
// cannot be had gets no record.
TEST(RendererFrameTest, DelayedNodeQueriesTakeASecondQueryForSmallBoxesWithinTheFramesLimits) {
  cRenderSettings settings;
  cQueryReadingRenderer renderer(&settings);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  renderer.mpCurrentFrustum = &frustum;
  renderer.mfTanHalfFov = std::tan(cMath::ToRad(30));
  cRenderTarget target;
  target.mvSize = cVector2l(160, 160);
  renderer.InitRenderState(&frustum, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  for (int i = 0; i < 8; ++i) renderer.ReleaseOcclusionQuery(new cReadyQuery(0));

  struct cCase {
    const char* msName;
    cVector3f mvCentre;
    float mfSize;
    eCollision mCollision;
    int mlTakenBefore;
    bool mbRecord, mbFirst, mbSecond;
  };
  // 10 m ahead the view is 11.5 m across 160 pixels: 0.5 m is about 7 pixels, 4 m about 55.
  const cCase vCases[] = {
      {"small, cut by the frustum", cVector3f(0, 0, -10), 0.5f, eCollision_Intersect, 0, true, true, true},
      {"large, cut by the frustum", cVector3f(0, 0, -10), 4.0f, eCollision_Intersect, 0, true, true, false},
      {"small, inside", cVector3f(0, 0, -10), 0.5f, eCollision_Inside, 0, true, true, false},
      {"small, 255 taken", cVector3f(0, 0, -10), 0.5f, eCollision_Intersect, 255, true, true, false},
      {"small, 256 taken", cVector3f(0, 0, -10), 0.5f, eCollision_Intersect, 256, true, false, false},
      {"behind the camera", cVector3f(0, 0, 10), 0.5f, eCollision_Intersect, 0, false, false, false},
  };
  for (const cCase& c : vCases) {
    iRenderableContainerNode node;
    node.mvMin = c.mvCentre - cVector3f(c.mfSize * 0.5f);
    node.mvMax = c.mvCentre + cVector3f(c.mfSize * 0.5f);
    node.mvCenter = c.mvCentre;
    node.mfRadius = c.mfSize * 0.866f;
    node.UpdateBoxCornersAndPlanes();
    node.mFrustumCollision = c.mCollision;
    cOcclusionCullingData data;
    renderer.mlDelayedQueryCount = c.mlTakenBefore;
    renderer.AddDelayedNodeQuery(&node, &data, 0.05f);
    ASSERT_EQ(data.GetPendingQueries().size(), c.mbRecord ? 1u : 0u) << c.msName;
    if (!c.mbRecord) continue;
    cOcclusionPendingQuery& record = data.GetPendingQueries().front();
    EXPECT_EQ(record.mpQuery != nullptr, c.mbFirst) << c.msName;
    EXPECT_EQ(record.mpSecondQuery != nullptr, c.mbSecond) << c.msName;
    EXPECT_EQ(renderer.mlDelayedQueryCount, c.mlTakenBefore + c.mbFirst + c.mbSecond) << c.msName;
    // The box drawn is the node's, grown by the margin, at its centre.
    EXPECT_NEAR(record.m_mtxBox.m[0][0], c.mfSize + 0.05f, 1e-5f) << c.msName;
    EXPECT_EQ(record.m_mtxBox.GetTranslation(), c.mvCentre) << c.msName;
    for (iOcclusionQuery* pQuery : {record.mpQuery, record.mpSecondQuery})
      if (pQuery) renderer.ReleaseOcclusionQuery(pQuery);
    data.GetPendingQueries().clear();
  }
  renderer.mpCurrentFrustum = nullptr;
}

// A query whose result is not there the first time it is asked for, and is the next time.
class cLateQuery : public iOcclusionQuery {
 public:
  bool Begin() override { return true; }
  void End() override {}
  bool FetchResults() override { return ++mlAsked > 1; }
  int GetSampleCount() override { return 0; }
  bool IsResultFetched() override { return mlAsked > 1; }
  int mlAsked = 0;
};

// Queries one occlusion object per frame with a query that is late at first.
class cLateQueryRenderer : public cDeviceRenderer {
 public:
  using cDeviceRenderer::cDeviceRenderer;
  void RenderObjects() override {
    ReleaseOcclusionQuery(mpQuery);
    mpCurrentSettings->mpOcclusionCullingData->AddOcclusionObject(this, &mlSource, 0, nullptr, 0, -1, nullptr, true);
  }
  cLateQuery* mpQuery = new cLateQuery();
  int mlSource = 0;
};

// The frame's end closes the occlusion-object frame before it takes back finished queries, so
// a query that the close hands over unfinished, and that is finished when it is asked again, is
// back in the pool once the frame is over.
TEST(RendererFrameTest, QueriesTheOcclusionFrameHandsOverAreTakenBackAtTheSameFramesEnd) {
  cRecordingLowLevelGraphics device;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cRenderSettings settings;
  settings.mbUseDelayedOcclusionQueries = false;
  cLateQueryRenderer renderer(&device);
  cLateQuery* pQuery = renderer.mpQuery;
  renderer.Render(0.1f, &frustum, &world, &settings, nullptr, false, nullptr);
  EXPECT_EQ(pQuery->mlAsked, 2);
  iOcclusionQuery* pPooled = renderer.GetOcclusionQuery();
  EXPECT_EQ(pPooled, pQuery);
  renderer.ReleaseOcclusionQuery(pPooled);
  settings.ResetHistory(&renderer);
}

// What the occlusion-object pass asks of the device, in order: "func <f>" at each depth-function
// change, and for each object "begin", "draw <buffer> <first> <count> depthwrite <0/1> colour <0/1>"
// and "end".
class cPassRecordingDevice : public cRecordingLowLevelGraphics {
 public:
  void SetDepthTestFunc(eDepthTestFunc aFunc) override { mvPass.push_back("func " + std::to_string(aFunc)); }
  void SetDepthWriteActive(bool abX) override { mbDepthWrite = abX; }
  void SetColorWriteActive(bool abR, bool abG, bool abB, bool abA, int) override {
    mbColourWrite = abR || abG || abB || abA;
  }
  std::vector<tString> mvPass;
  bool mbDepthWrite = true;
  bool mbColourWrite = true;
};

class cPassQuery : public iOcclusionQuery {
 public:
  explicit cPassQuery(std::vector<tString>* apPass) : mpPass(apPass) {}
  bool Begin() override {
    mpPass->push_back("begin");
    return true;
  }
  void End() override { mpPass->push_back("end"); }
  bool FetchResults() override { return true; }
  int GetSampleCount() override { return 7; }
  bool IsResultFetched() override { return true; }
  std::vector<tString>* mpPass;
};

class cPassVertexBuffer : public test::cTestVertexBuffer {
 public:
  cPassVertexBuffer(const char* asName, cPassRecordingDevice* apDevice) : msName(asName), mpDevice(apDevice) {}
  void Draw(eVertexBufferDrawType, int alFirst, int alCount) override {
    mpDevice->mvPass.push_back("draw " + msName + " " + std::to_string(alFirst) + " " + std::to_string(alCount) +
                               " depthwrite " + std::to_string(mpDevice->mbDepthWrite) + " colour " +
                               std::to_string(mpDevice->mbColourWrite));
  }
  tString msName;
  cPassRecordingDevice* mpDevice;
};

struct cPassRecord {
  iVertexBuffer* mpBuffer;
  int mlFirst;
  const cMatrixf* mpMatrix;
  bool mbDepthTest;
};

// Submits the records in the given order and draws them in the occlusion-object pass.
class cOcclusionPassRenderer : public cDeviceRenderer {
 public:
  using cDeviceRenderer::cDeviceRenderer;
  void RenderObjects() override {
    SetDepthTestFunc(eDepthTestFunc_Greater);  // so that the pass's first function shows
    SetDepthWriteActive(true);
    SetChannelMode(eMaterialChannelMode_RGBA);
    for (const cPassRecord& r : mvRecords) {
      ReleaseOcclusionQuery(new cPassQuery(mpPass));
      AddOcclusionObject(&mlSource, r.mlFirst, r.mpBuffer, r.mlFirst, 3, r.mpMatrix, r.mbDepthTest);
    }
    RenderOcclusionObjects(false, nullptr, false);
    mvRead = {RetrieveOcclusionObject(&mlSource, 4), RetrieveOcclusionObject(&mlSource, 9)};
    RetrieveAllOcclusionObjects();
  }
  std::vector<cPassRecord> mvRecords;
  std::vector<tString>* mpPass = nullptr;
  int mlSource = 0;
  std::vector<int> mvRead;
};

TEST(RendererFrameTest, OcclusionObjectsDrawDepthOnlyByBufferThenDepthTestedFirstThenMatrixAndAreLogged) {
  cPassRecordingDevice device;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cPassVertexBuffer vBuffers[2] = {{"low", &device}, {"high", &device}};
  const cMatrixf vMatrices[2] = {cMatrixf_Identity, cMatrixf_Identity};
  cPassVertexBuffer* pLow = &vBuffers[0];
  cPassVertexBuffer* pHigh = &vBuffers[1];
  const cMatrixf* pM0 = &vMatrices[0];
  const cMatrixf* pM1 = &vMatrices[1];

  cOcclusionPassRenderer renderer(&device);
  renderer.mpPass = &device.mvPass;
  // Submitted out of order; the first index names each record.
  renderer.mvRecords = {{pHigh, 0, pM0, false}, {pLow, 1, pM1, false}, {pHigh, 2, pM1, true},
                        {pLow, 3, pM1, true},   {pLow, 4, pM0, true}};
  cRenderSettings settings;
  settings.mbUseDelayedOcclusionQueries = false;
  settings.mbLog = true;
  test::cLogCapture log;
  renderer.Render(0.1f, &frustum, &world, &settings, nullptr, false, nullptr);

  const tString sLess = "func " + std::to_string(eDepthTestFunc_LessOrEqual);
  const tString sAlways = "func " + std::to_string(eDepthTestFunc_Always);
  auto draw = [](const char* asBuffer, int alFirst) {
    return tString("draw ") + asBuffer + " " + std::to_string(alFirst) + " 3 depthwrite 0 colour 0";
  };
  // The lower buffer address first; within a buffer the depth-tested records, by matrix address.
  const std::vector<tString> vExpected = {
      sLess,   "begin", draw("low", 4),  "end", "begin", draw("low", 3),  "end",
      sAlways, "begin", draw("low", 1),  "end", sLess,   "begin", draw("high", 2), "end",
      sAlways, "begin", draw("high", 0), "end"};
  // What came after the test's own depth function, up to the frame's end.
  auto itGreater = std::find(device.mvPass.begin(), device.mvPass.end(),
                             "func " + std::to_string(eDepthTestFunc_Greater));
  ASSERT_NE(itGreater, device.mvPass.end());
  const std::vector<tString> vPass(itGreater + 1, device.mvPass.end());
  ASSERT_GE(vPass.size(), vExpected.size());
  EXPECT_EQ(std::vector<tString>(vPass.begin(), vPass.begin() + static_cast<long>(vExpected.size())), vExpected);
  EXPECT_EQ(renderer.mvRead, (std::vector<int>{7, -1}));

  auto address = [](const void* apX) { return std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(apX))); };
  const tString sSource = address(&renderer.mlSource);
  EXPECT_EQ(log.Count("  Creating occlusion object from source " + sSource + " with custom ID: 4 . VtxBuffer: " +
                      address(pLow) + " Matrix: " + address(pM0) + " Depthtest: 1\n"),
            1);
  EXPECT_EQ(log.Count("  Creating occlusion object from source " + sSource + " with custom ID: 0 . VtxBuffer: " +
                      address(pHigh) + " Matrix: " + address(pM0) + " Depthtest: 0\n"),
            1);
  EXPECT_EQ(log.Count("  Retrieved 7 samples from occlusion object with source " + sSource + " and custom ID: 4.\n"),
            1);
  EXPECT_EQ(log.Count("  Retrieved -1 samples from occlusion object with source " + sSource + " and custom ID: 9.\n"),
            1);
  EXPECT_EQ(log.Count("  Retrieving sample count for all active occlusion queries.\n"), 1);
  settings.ResetHistory(&renderer);
}

// A settings buffer that reports what the test sets and counts its uploads.
class cCountingBuffer : public iGpuBufferObject {
 public:
  cCountingBuffer() : iGpuBufferObject(nullptr, "SettingsBuffer", eGpuBufferType_Uniform) {}
  int64_t GetUsedSize() override { return mlUsed; }
  void ResetWritePosition() override { mlUsed = 0; }
  int64_t ReserveRange(int64_t alSize) override {
    if (mlUsed + alSize > mlCapacity) return -1;
    const int64_t lStart = mlUsed;
    mlUsed += alSize;
    return lStart;
  }
  void SetData(const void*, int) override {}
  void WriteToStaging(const void*, int alOffset, int alSize) override { mvWrites.emplace_back(alOffset, alSize); }
  void FlushStaging() override {
    ++mlFlushes;
    mlUsed = 0;
  }
  bool CopyTexturesThroughBuffer(iTexture**, int, iTexture*, const cVector3l&, const cVector3l&) override {
    return false;
  }
  int GetBlockSize() override { return static_cast<int>(mlCapacity); }

  int64_t mlUsed = 0;
  int64_t mlCapacity = 1000;
  int mlFlushes = 0;
  std::vector<std::pair<int, int>> mvWrites;
};

TEST(RendererFrameTest, UniformBlocksAreWrittenOncePerKeyAndNeverPastTheSettingsBuffer) {
  cRecordingLowLevelGraphics device;
  cDeviceRenderer renderer(&device);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cRenderSettings settings;
  settings.SetGpuDataRingSize(1);
  auto* pBuffer = new cCountingBuffer();
  settings.mvSettingsBuffers[0] = pBuffer;
  cMaterialType_SolidDiffuse solid(nullptr, nullptr);
  renderer.BeginRendering(0.1f, &frustum, nullptr, &settings, nullptr, false, nullptr, true);

  iGpuBufferObject* pGot = nullptr;
  int lOffset = -1;
  renderer.GetUniformBlock(&solid, eMaterialRenderMode_Diffuse, &frustum, pGot, lOffset);
  EXPECT_EQ(pGot, pBuffer);
  EXPECT_EQ(lOffset, 0);
  renderer.GetUniformBlock(&solid, eMaterialRenderMode_Diffuse, &frustum, pGot, lOffset);
  EXPECT_EQ(pBuffer->mvWrites, (std::vector<std::pair<int, int>>{{0, 416}}));
  renderer.GetUniformBlock(&solid, eMaterialRenderMode_Z, &frustum, pGot, lOffset);
  EXPECT_EQ(lOffset, 416);
  // The third block does not fit: it gets no buffer and nothing is written.
  cFrustum other;
  renderer.GetUniformBlock(&solid, eMaterialRenderMode_Diffuse, &other, pGot, lOffset);
  EXPECT_EQ(pGot, nullptr);
  EXPECT_EQ(lOffset, 0);
  EXPECT_EQ(pBuffer->mvWrites.size(), 2u);

  renderer.UploadFrameGpuData();
  EXPECT_EQ(pBuffer->mlFlushes, 1);

  // A buffer that reports more than it holds is refused with the error, not uploaded.
  pBuffer->mlUsed = 1500;
  test::cLogCapture capture;
  renderer.UploadFrameGpuData();
  EXPECT_EQ(pBuffer->mlFlushes, 1);
  EXPECT_EQ(capture.Count("ERROR: Ran out of uniform buffer data (1500 / 1000). Tell a programmer!\n"), 1);
  renderer.EndRendering(true);
}

// A type whose per-view block has no size gets no block: nothing is reserved or written, in any
// mode, and the next type's block starts where it would have; each type with a block has its own.
TEST(RendererFrameTest, ATypeWithoutAPerViewBlockGetsNoneAndReservesNothing) {
  cRecordingLowLevelGraphics device;
  cDeviceRenderer renderer(&device);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cRenderSettings settings;
  settings.SetGpuDataRingSize(1);
  auto* pBuffer = new cCountingBuffer();
  settings.mvSettingsBuffers[0] = pBuffer;
  cMaterialType_Terrain terrain(nullptr, nullptr);
  cMaterialType_SolidDiffuse solid(nullptr, nullptr);
  renderer.BeginRendering(0.1f, &frustum, nullptr, &settings, nullptr, false, nullptr, true);

  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
    iGpuBufferObject* pGot = pBuffer;
    int lOffset = -1;
    renderer.GetUniformBlock(&terrain, lMode, &frustum, pGot, lOffset);
    EXPECT_EQ(pGot, nullptr) << lMode;
    EXPECT_EQ(lOffset, 0) << lMode;
  }
  EXPECT_EQ(pBuffer->mlUsed, 0);
  EXPECT_TRUE(pBuffer->mvWrites.empty());
  iGpuBufferObject* pGot = nullptr;
  int lOffset = -1;
  renderer.GetUniformBlock(&solid, eMaterialRenderMode_Diffuse, &frustum, pGot, lOffset);
  EXPECT_EQ(pGot, pBuffer);
  EXPECT_EQ(lOffset, 0);
  EXPECT_EQ(pBuffer->mvWrites, (std::vector<std::pair<int, int>>{{0, 416}}));
  // Another type drawing in the same view and mode has a block of its own, written once.
  cMaterialType_SolidDiffuse other(nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    pGot = nullptr;
    lOffset = -1;
    renderer.GetUniformBlock(&other, eMaterialRenderMode_Diffuse, &frustum, pGot, lOffset);
    EXPECT_EQ(pGot, pBuffer) << i;
    EXPECT_EQ(lOffset, 416) << i;
  }
  renderer.GetUniformBlock(&solid, eMaterialRenderMode_Diffuse, &frustum, pGot, lOffset);
  EXPECT_EQ(lOffset, 0);
  EXPECT_EQ(pBuffer->mvWrites, (std::vector<std::pair<int, int>>{{0, 416}, {416, 416}}));
  renderer.EndRendering(true);
}

// A renderer that cannot build its programs says so instead of drawing nothing in silence.
TEST(RendererLoadTest, ARendererWhoseProgramsCannotBeBuiltSaysSo) {
  cGraphics graphics(nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<iRenderer> pRenderer;
    if (i == 0) pRenderer = std::make_unique<cRendererSimple>(&graphics, nullptr, nullptr);
    else pRenderer = std::make_unique<cRendererWireFrame>(&graphics, nullptr, nullptr);
    test::cLogCapture capture;
    pRenderer->LoadData();
    EXPECT_EQ(capture.Count("WARNING: Renderer '" + pRenderer->GetName() + "' is missing programs and draws nothing\n"), 1)
        << pRenderer->GetName();
    EXPECT_EQ(capture.Count("ERROR: Renderer '" + pRenderer->GetName() + "' could not build its program 'DiffuseShader'\n"),
              i == 0 ? 1 : 2)
        << pRenderer->GetName();
  }
}

// Without its unit box a renderer cannot run: making one ends the program with the error.
TEST(RendererDeathTest, AMissingCoreBoxIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        test::cFakeShaderDevice device;
        cResources resources(nullptr, &device);
        resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        cGraphics graphics(&device, nullptr);
        cRendererSimple renderer(&graphics, &resources, nullptr);
      },
      ::testing::ExitedWithCode(1), "Could not load vertex buffer from mesh 'core_box.msh'");
}

}  // namespace
}  // namespace vyke
