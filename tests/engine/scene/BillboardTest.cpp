#include "engine/scene/Billboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/Renderer.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "tests/engine/scene/BillboardTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cBillboardTestDevice;
using test::MakeFrustumAtOrigin;

constexpr float kEps = 1e-4f;

void ExpectColor(const cColor& aActual, const cColor& aExpected) {
  EXPECT_NEAR(aActual.r, aExpected.r, kEps);
  EXPECT_NEAR(aActual.g, aExpected.g, kEps);
  EXPECT_NEAR(aActual.b, aExpected.b, kEps);
  EXPECT_NEAR(aActual.a, aExpected.a, kEps);
}

void ExpectColumn(const cMatrixf& aMtx, int alCol, const cVector3f& avExpected) {
  EXPECT_NEAR(aMtx.m[0][alCol], avExpected.x, kEps) << "column " << alCol;
  EXPECT_NEAR(aMtx.m[1][alCol], avExpected.y, kEps) << "column " << alCol;
  EXPECT_NEAR(aMtx.m[2][alCol], avExpected.z, kEps) << "column " << alCol;
}

class cBillboardTest : public ::testing::Test {
 protected:
  std::unique_ptr<cBillboard> Make(eBillboardType aType, const cVector2f& avSize = cVector2f(1, 1)) {
    return std::make_unique<cBillboard>("bb", avSize, aType, nullptr, &mGraphics);
  }
  cBillboardTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
};

TEST_F(cBillboardTest, SharedQuadIsBuiltOnceAndDeletedWithTheLastBillboard) {
  auto pFirst = Make(eBillboardType_Point);
  auto pSecond = Make(eBillboardType_FixedAxis);
  ASSERT_EQ(mDevice.mlCreated, 1);
  auto* pQuad = mDevice.mpLast;
  EXPECT_EQ(pFirst->GetVertexBuffer(), pQuad);
  EXPECT_EQ(pSecond->GetVertexBuffer(), pQuad);
  EXPECT_EQ(pQuad->Floats(eVertexBufferElement_Position),
            (std::vector<float>{0.5f, -0.5f, 0, 1, -0.5f, -0.5f, 0, 1, -0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 0, 1}));
  EXPECT_EQ(pQuad->Floats(eVertexBufferElement_TexCoord0),
            (std::vector<float>{1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(pQuad->mvIndices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 0, 2, 1, 0, 0, 3, 2}));
  EXPECT_EQ(pFirst->GetIndexStart(), 0);
  EXPECT_EQ(pFirst->GetIndexCount(), 6);
  EXPECT_EQ(pSecond->GetIndexStart(), 6);
  EXPECT_EQ(pSecond->GetIndexCount(), 12);

  pFirst.reset();
  EXPECT_EQ(mDevice.mlLive, 1);
  pSecond.reset();
  EXPECT_EQ(mDevice.mlLive, 0);
  EXPECT_EQ(cBillboard::GetSharedQuad(), nullptr);
  auto pThird = Make(eBillboardType_Axis);
  EXPECT_EQ(mDevice.mlCreated, 2);
  EXPECT_EQ(pThird->GetVertexBuffer(), mDevice.mpLast);
}

TEST_F(cBillboardTest, DrawColourIsLinearColourTimesBrightnessHaloAndFade) {
  auto pBillboard = Make(eBillboardType_Point);
  ExpectColor(pBillboard->GetDrawColor(), cColor(1, 1, 1, 1));
  pBillboard->SetColor(cColor(0.5f, 1, 0.2f, 0.8f));
  pBillboard->SetBrightness(2);
  pBillboard->SetHaloAlpha(0.5f);
  const cColor expected(0.25f * 2 * 0.5f, 1 * 2 * 0.5f, 0.04f * 2 * 0.5f, 0.8f * 0.5f);
  ExpectColor(pBillboard->GetDrawColor(), expected);
  ExpectColor(pBillboard->GetIlluminationColor(), expected);

  EXPECT_TRUE(pBillboard->IsVisible());
  pBillboard->SetColor(cColor(0, 0, 0, 1));
  EXPECT_FALSE(pBillboard->IsVisible());
}

// The saved members follow the entity's, in their order; a load brings them back and redoes the
// drawing colour, and the billboard answers the renderer as a billboard that is never culled by distance.
TEST_F(cBillboardTest, SavedSettingsComeBackAndRedoTheDrawColour) {
  auto pSaved = Make(eBillboardType_Point);
  EXPECT_FALSE(pSaved->IsCulledByDistance());
  EXPECT_EQ(pSaved->GetRenderType(), eRenderableType_Billboard);
  EXPECT_EQ(pSaved->GetEntityType(), eEntityType_Billboard);
  EXPECT_EQ(pSaved->GetScriptableClassName(), "cBillboard");
  EXPECT_TRUE(pSaved->IsExcludedFromRenderLists());
  pSaved->SetColor(cColor(0.5f, 0.25f, 1, 0.5f));
  pSaved->SetBrightness(3);
  pSaved->SetHaloAlpha(0.5f);
  pSaved->SetRangeMax(10, 20);
  pSaved->SetRangeMin(1, 2);

  tMemberVarInfoList lstVars;
  pSaved->AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vOwn;
  for (const cMemberVarInfo& var : lstVars)
    if (var.mlLevel == 0) vOwn.push_back(var.msName);
  EXPECT_EQ(vOwn, (std::vector<tString>{"mColor", "mfHaloAlpha", "mfBrightness", "mfRangeMaxStart", "mfRangeMaxEnd",
                                        "mfRangeMinStart", "mfRangeMinEnd"}));
  cSavedClassData data("bb", "cBillboard", 0, "");
  pSaved->SaveScriptableVars(&data, lstVars, 0);

  auto pLoaded = Make(eBillboardType_Point);
  pLoaded->LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(pLoaded->GetColor(), cColor(0.5f, 0.25f, 1, 0.5f));
  EXPECT_EQ(pLoaded->GetBrightness(), 3.0f);
  EXPECT_EQ(pLoaded->GetHaloAlpha(), 0.5f);
  EXPECT_EQ(pLoaded->GetRangeMaxStart(), 10.0f);
  EXPECT_EQ(pLoaded->GetRangeMaxEnd(), 20.0f);
  EXPECT_EQ(pLoaded->GetRangeMinStart(), 1.0f);
  EXPECT_EQ(pLoaded->GetRangeMinEnd(), 2.0f);
  // (r^2 B h, g^2 B h, b^2 B h, a h) with B = 3 and h = 0.5.
  const cColor expected(0.25f * 3 * 0.5f, 0.0625f * 3 * 0.5f, 1 * 3 * 0.5f, 0.5f * 0.5f);
  ExpectColor(pLoaded->GetDrawColor(), expected);
  ExpectColor(pLoaded->GetIlluminationColor(), expected);
}

TEST_F(cBillboardTest, RangeFadesHideAndDimByDistance) {
  cFrustum frustum = MakeFrustumAtOrigin();
  struct Case {
    float mfMaxStart, mfMaxEnd, mfMinStart, mfMinEnd, mfDistance;
    bool mbCollides;
    float mfFade;
  };
  const Case cases[] = {
      {10, 20, -1, -1, 15, true, 0.5f},   // halfway through the far fade
      {10, 20, -1, -1, 25, false, 0.0f},  // beyond the far end
      {10, 20, -1, -1, 5, true, 1.0f},
      {-1, -1, 2, 4, 1, false, 0.0f},  // closer than the near start
      {-1, -1, 2, 4, 3, true, 0.5f},   // halfway through the near fade
  };
  for (const Case& c : cases) {
    auto pBillboard = Make(eBillboardType_Point);
    pBillboard->SetPosition(cVector3f(0, 0, -c.mfDistance));
    pBillboard->SetRangeMax(c.mfMaxStart, c.mfMaxEnd);
    pBillboard->SetRangeMin(c.mfMinStart, c.mfMinEnd);
    EXPECT_EQ(pBillboard->CollidesWithFrustum(&frustum), c.mbCollides) << c.mfDistance;
    EXPECT_TRUE(pBillboard->UpdateGraphicsForViewport(&frustum, 0));
    EXPECT_NEAR(pBillboard->GetRangeFade(), c.mfFade, kEps) << c.mfDistance;
    ExpectColor(pBillboard->GetDrawColor(), cColor(c.mfFade, c.mfFade, c.mfFade, c.mfFade));
  }

  // Both ranges off: the fade never changes.
  auto pPlain = Make(eBillboardType_Point);
  pPlain->SetPosition(cVector3f(0, 0, -50));
  EXPECT_TRUE(pPlain->UpdateGraphicsForViewport(&frustum, 0));
  EXPECT_EQ(pPlain->GetRangeFade(), 1.0f);
}

TEST_F(cBillboardTest, ModelMatrixTurnsTheQuadTowardTheViewer) {
  cFrustum frustum;
  const float fFov = cMath::ToRad(90);
  // A camera at (3, 0, 4) looking at the origin: view forward (row 2) is the direction to the camera.
  cMatrixf mtxView(0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, -5, 0, 0, 0, 1);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1, false), mtxView, 100, 0.1f,
                               fFov, 1, cVector3f(3, 0, 4));

  // Axis: up stays the axis, forward points to the viewer, the size scales right and up.
  auto pAxis = Make(eBillboardType_Axis, cVector2f(2, 3));
  pAxis->SetForwardOffset(1);
  const cMatrixf mtxAxis = *pAxis->GetModelMatrix(&frustum);
  ExpectColumn(mtxAxis, 0, cVector3f(0.8f, 0, -0.6f) * 2);
  ExpectColumn(mtxAxis, 1, cVector3f(0, 3, 0));
  ExpectColumn(mtxAxis, 2, cVector3f(0.6f, 0, 0.8f));
  ExpectColumn(mtxAxis, 3, cVector3f(0.6f, 0, 0.8f));  // moved one unit toward the viewer

  // Point: parallel to the view plane, so its columns are the view's rows.
  auto pPoint = Make(eBillboardType_Point, cVector2f(2, 3));
  const cMatrixf mtxPoint = *pPoint->GetModelMatrix(&frustum);
  ExpectColumn(mtxPoint, 0, cVector3f(0.8f, 0, -0.6f) * 2);
  ExpectColumn(mtxPoint, 1, cVector3f(0, 3, 0));
  ExpectColumn(mtxPoint, 2, cVector3f(0.6f, 0, 0.8f));

  // Fixed axis: its own transform times the size, the forward offset ignored.
  auto pFixed = Make(eBillboardType_FixedAxis, cVector2f(2, 3));
  pFixed->SetPosition(cVector3f(1, 2, 3));
  pFixed->SetForwardOffset(5);
  const cMatrixf mtxFixed = *pFixed->GetModelMatrix(&frustum);
  ExpectColumn(mtxFixed, 0, cVector3f(2, 0, 0));
  ExpectColumn(mtxFixed, 1, cVector3f(0, 3, 0));
  ExpectColumn(mtxFixed, 3, cVector3f(1, 2, 3));

  // Without a frustum every type answers its world matrix.
  EXPECT_EQ(*pFixed->GetModelMatrix(nullptr), pFixed->GetWorldMatrix());

  // An axis pointing straight at the viewer warns and still draws.
  cFrustum frontal = MakeFrustumAtOrigin();
  auto pToViewer = Make(eBillboardType_Axis);
  pToViewer->SetPosition(cVector3f(0, 0, -2));
  test::cLogCapture log;
  pToViewer->SetAxis(cVector3f(0, 0, 3));
  EXPECT_EQ(pToViewer->GetAxis(), cVector3f(0, 0, 1));
  EXPECT_NE(pToViewer->GetModelMatrix(&frontal), nullptr);
  EXPECT_EQ(log.CountContaining("Billboard 'bb' Right vector is not correct!"), 1);
}

// An axis billboard seen along its axis in one view and from the side in another, frame after
// frame, tells its degenerate axis once; turned to another axis that again points at a viewer,
// it tells it once more.
TEST_F(cBillboardTest, AnAxisPointingAtTheViewerWarnsOncePerAxis) {
  cFrustum frontal = test::MakeFrustumAtOrigin();
  cFrustum side;
  const float fFov = cMath::ToRad(90);
  side.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1, false),
                            cMath::MatrixTranslate(cVector3f(-5, 0, 2)), 100, 0.1f, fFov, 1, cVector3f(5, 0, -2));
  auto pAxis = Make(eBillboardType_Axis);
  pAxis->SetPosition(cVector3f(0, 0, -2));
  pAxis->SetAxis(cVector3f(0, 0, 1));
  test::cLogCapture log;
  const std::string sWarning = "Billboard 'bb' Right vector is not correct!";
  for (int lFrame = 0; lFrame < 30; ++lFrame) {
    ASSERT_NE(pAxis->GetModelMatrix(&frontal), nullptr);
    ASSERT_NE(pAxis->GetModelMatrix(&side), nullptr);
  }
  EXPECT_EQ(log.CountContaining(sWarning), 1);
  // Turned: its axis now points at the side view's origin, (5, 0, -2).
  pAxis->SetAxis(cVector3f(1, 0, 0));
  for (int lFrame = 0; lFrame < 30; ++lFrame) {
    ASSERT_NE(pAxis->GetModelMatrix(&side), nullptr);
    ASSERT_NE(pAxis->GetModelMatrix(&frontal), nullptr);
  }
  EXPECT_EQ(log.CountContaining(sWarning), 2);
}

TEST_F(cBillboardTest, BoundingVolumeFitsEveryTurnOfTheType) {
  struct Case {
    eBillboardType mType;
    cVector3f mvAxis;
    cVector3f mvSize;
  };
  const Case cases[] = {
      {eBillboardType_Point, cVector3f(0, 1, 0), cVector3f(2, 1, 2)},
      {eBillboardType_Axis, cVector3f(0, 1, 0), cVector3f(2, 1, 2)},
      {eBillboardType_Axis, cVector3f(1, 0, 0), cVector3f(2.828427f, 2.828427f, 2.828427f)},
      {eBillboardType_FixedAxis, cVector3f(0, 1, 0), cVector3f(2, 1, 0.01f)},
  };
  for (const Case& c : cases) {
    auto pBillboard = Make(c.mType, cVector2f(2, 1));
    pBillboard->SetAxis(c.mvAxis);
    const cVector3f vSize = pBillboard->GetBoundingVolume()->GetMax() - pBillboard->GetBoundingVolume()->GetMin();
    EXPECT_NEAR(vSize.x, c.mvSize.x, kEps) << c.mType;
    EXPECT_NEAR(vSize.y, c.mvSize.y, kEps) << c.mType;
    EXPECT_NEAR(vSize.z, c.mvSize.z, kEps) << c.mType;
  }
}

// Answers fixed sample counts and draws with a frustum at the origin.
class cHaloRenderer : public iRenderer {
 public:
  explicit cHaloRenderer(cFrustum* apFrustum) : iRenderer("halo", nullptr, nullptr, nullptr) {
    mpCurrentFrustum = apFrustum;
  }
  void AssignOcclusionObject(iRenderable* apSource, int alCustomID, iVertexBuffer*, int alIndexStart,
                             int alIndexCount, const cMatrixf* apMatrix, bool abDepthTest) override {
    mvAssigned.push_back({apSource, alCustomID, alIndexStart, alIndexCount, *apMatrix, abDepthTest});
  }
  int RetrieveOcclusionObjectSamples(iRenderable*, int alCustomID) override {
    return alCustomID == 0 ? mlVisible : mlTotal;
  }
  struct Assigned {
    iRenderable* mpSource;
    int mlID, mlStart, mlCount;
    cMatrixf mMtx;
    bool mbDepth;
  };
  std::vector<Assigned> mvAssigned;
  int mlVisible = -1, mlTotal = -1;
};

TEST_F(cBillboardTest, HaloOpacityFollowsTheVisibleShareOfItsBox) {
  cFrustum frustum = MakeFrustumAtOrigin();
  cHaloRenderer renderer(&frustum);
  auto pHalo = Make(eBillboardType_Point);
  pHalo->SetIsHalo(true);
  EXPECT_TRUE(pHalo->UsesOcclusionQuery());
  EXPECT_EQ(pHalo->GetHaloAlpha(), 0.0f);
  ExpectColor(pHalo->GetDrawColor(), cColor(0, 0, 0, 0));

  // A box of side 2 centred on the right screen edge at depth 10.
  pHalo->SetHaloSourceSize(cVector3f(2, 2, 2));
  pHalo->SetPosition(cVector3f(10, 0, -10));
  pHalo->AssignOcclusionQuery(&renderer);
  ASSERT_EQ(renderer.mvAssigned.size(), 2u);
  EXPECT_EQ(renderer.mvAssigned[0].mlID, 0);
  EXPECT_TRUE(renderer.mvAssigned[0].mbDepth);
  EXPECT_EQ(renderer.mvAssigned[1].mlID, 1);
  EXPECT_FALSE(renderer.mvAssigned[1].mbDepth);
  EXPECT_EQ(renderer.mvAssigned[0].mlCount, -1);
  ExpectColumn(renderer.mvAssigned[0].mMtx, 0, cVector3f(2, 0, 0));
  ExpectColumn(renderer.mvAssigned[0].mMtx, 3, cVector3f(10, 0, -10));

  // No result: hidden.
  pHalo->SetHaloAlpha(1);
  EXPECT_FALSE(pHalo->RetrieveOcclusionQuery(&renderer));
  EXPECT_EQ(pHalo->GetHaloAlpha(), 0.0f);

  // Unoccluded: the on-screen share of the box's screen rectangle, x from 9/11 to 11/9.
  renderer.mlVisible = renderer.mlTotal = 1000;
  EXPECT_TRUE(pHalo->RetrieveOcclusionQuery(&renderer));
  const float fExpected = (1 - 9.0f / 11) / (11.0f / 9 - 9.0f / 11);
  EXPECT_NEAR(pHalo->GetHaloAlpha(), fExpected, 1e-3f);

  // Half the samples hidden by depth halves it.
  renderer.mlVisible = 500;
  pHalo->RetrieveOcclusionQuery(&renderer);
  EXPECT_NEAR(pHalo->GetHaloAlpha(), fExpected * 0.5f, 1e-3f);

  // Turning the halo off keeps the alpha and stops the queries.
  pHalo->SetIsHalo(false);
  EXPECT_FALSE(pHalo->UsesOcclusionQuery());
  EXPECT_NEAR(pHalo->GetHaloAlpha(), fExpected * 0.5f, 1e-3f);
  EXPECT_TRUE(pHalo->RetrieveOcclusionQuery(&renderer));
}

}  // namespace
}  // namespace vyke
