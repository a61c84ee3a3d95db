// Billboards and rope strips drawn by the deferred renderer on the real device, read back from the
// lit image. A billboard's quad covers its size around its position, turned to the viewer or kept
// as placed, in its drawing colour: the colour squared into linear space, times the brightness,
// with the range fade on all four components; the additive program weighs red, green and blue by
// alpha. A rope strip is its radius wide on either side of its particles, in its colour as given;
// a cloth covers its particles' grid from either side, in its colour squared into linear space.
// Every expected value and edge is worked out here from those rules and the view's projection.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 60;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;

class RendererDeferredBillboardsDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "billboard test"); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpRenderer = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
    ASSERT_NE(mpRenderer, nullptr);
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mFrustum.SetupPerspectiveProj(
        cMath::MatrixPerspectiveProjection(0.1f, 100, cMath::ToRad(kFov), kAspect, false), cMatrixf_Identity, 100,
        0.1f, cMath::ToRad(kFov), kAspect, cVector3f(0, 0, 0));
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    mSettings.mClearColor = cColor(0, 0, 0, 0);
    const std::vector<unsigned char> vWhite(4 * 4 * 4, 255);
    mpWhite = gpDevice->mpDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal);
    ASSERT_TRUE(mpWhite->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vWhite.data()));

    iMaterialType* pType = gpDevice->mpGraphics->GetMaterialType("translucent");
    ASSERT_NE(pType, nullptr);
    mpMaterial = std::make_unique<cMaterial>("glow.mat", u"", gpDevice->mpGraphics.get(),
                                             gpDevice->mpResources.get(), pType);
    mpMaterial->SetAutoDestroyTextures(false);
    cResourceVarsObject vars;
    pType->LoadVariables(mpMaterial.get(), &vars);
    mpMaterial->SetTexture(eMaterialTexture_Diffuse, mpWhite);
    mpMaterial->SetBlendMode(eMaterialBlendMode_Add);
    mpMaterial->Compile();
  }
  void TearDown() override {
    Clear();
    mpWorld.reset();
    mpMaterial.reset();
    delete mpWhite;
  }
  void Clear() {
    for (auto& pBillboard : mvBillboards)
      mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(pBillboard.get());
    mvBillboards.clear();
  }
  // No resources: the material stays the fixture's, the billboard only borrows it.
  cBillboard* Add(eBillboardType aType, const cVector2f& avSize, const cMatrixf& a_mtxPlace) {
    mvBillboards.push_back(
        std::make_unique<cBillboard>("bb", avSize, aType, nullptr, gpDevice->mpGraphics.get()));
    cBillboard* pBillboard = mvBillboards.back().get();
    pBillboard->SetMaterial(mpMaterial.get());
    pBillboard->SetMatrix(a_mtxPlace);
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(pBillboard);
    return pBillboard;
  }
  void RenderFrame() {
    iRenderer::IncRenderFrameCount();
    mpRenderer->Render(1 / 60.0f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    iTexture* pAccum = mpRenderer->GetOutputTexture();
    ASSERT_NE(pAccum, nullptr);
    ASSERT_EQ(pAccum->GetWidth(), kWidth);
    mvPixels = test::ReadTextureFloats(pAccum);
  }
  cColor Pixel(int alX, int alY) const {
    const float* p = &mvPixels[(static_cast<size_t>(alY) * kWidth + alX) * 4];
    return cColor(p[0], p[1], p[2], p[3]);
  }
  // The pixel column or row (row 0 at the bottom) a view-space x or y at depth 5 lands on.
  static float ColumnOf(float afX) {
    return (afX / (5 * std::tan(cMath::ToRad(kFov) / 2) * kAspect) * 0.5f + 0.5f) * kWidth;
  }
  static float RowOf(float afY) { return (afY / (5 * std::tan(cMath::ToRad(kFov) / 2)) * 0.5f + 0.5f) * kHeight; }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  cRendererDeferred* mpRenderer = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  iTexture* mpWhite = nullptr;
  std::unique_ptr<cMaterial> mpMaterial;
  std::vector<std::unique_ptr<cBillboard>> mvBillboards;
  std::vector<float> mvPixels;
};

void ExpectNear(const cColor& aPixel, const cColor& aExpected, const std::string& asWhat) {
  EXPECT_NEAR(aPixel.r, aExpected.r, 0.01f) << asWhat;
  EXPECT_NEAR(aPixel.g, aExpected.g, 0.01f) << asWhat;
  EXPECT_NEAR(aPixel.b, aExpected.b, 0.01f) << asWhat;
}

// A 2 x 1 billboard five units ahead: every kind covers x in -1..1 and y in -0.5..0.5 around it.
// A point billboard faces the viewer; a fixed-axis one turned away is drawn from its back; a range
// fade halfway dims all four colour components by half; black, or beyond the far range, draws
// nothing.
TEST_F(RendererDeferredBillboardsDrawTest, TheQuadCoversItsSizeInTheDrawingColour) {
  const cColor colour(0.6f, 0.4f, 0.2f, 1);
  const float fBrightness = 2;
  const cColor full(0.36f * 2, 0.16f * 2, 0.04f * 2, 1);
  struct tCase {
    const char* msWhat;
    eBillboardType mType;
    float mfTurnY;
    cColor mColor;
    float mfMaxStart, mfMaxEnd, mfMinStart, mfMinEnd;
    cColor mExpected;
  } vCases[] = {
      {"point", eBillboardType_Point, 0, colour, -1, -1, -1, -1, full},
      {"point turned away", eBillboardType_Point, cMath::ToRad(180), colour, -1, -1, -1, -1, full},
      {"fixed axis from the back", eBillboardType_FixedAxis, cMath::ToRad(180), colour, -1, -1, -1, -1, full},
      // Fade (7 - 5) / (7 - 3) = 0.5 on all four: the colour and the alpha that weighs it.
      {"far fade", eBillboardType_Point, 0, colour, 3, 7, -1, -1, full * 0.25f},
      {"near fade", eBillboardType_Point, 0, colour, -1, -1, 2, 8, full * 0.25f},
      {"beyond the far range", eBillboardType_Point, 0, colour, 1, 4, -1, -1, cColor(0, 0, 0, 0)},
      {"black", eBillboardType_Point, 0, cColor(0, 0, 0, 1), -1, -1, -1, -1, cColor(0, 0, 0, 0)},
  };
  const float fLeft = ColumnOf(-1), fRight = ColumnOf(1), fBottom = RowOf(-0.5f), fTop = RowOf(0.5f);
  ASSERT_GT(fRight - fLeft, 20);
  ASSERT_GT(fTop - fBottom, 10);
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    cMatrixf mtxPlace = cMath::MatrixRotateY(c.mfTurnY);
    mtxPlace.SetTranslation(cVector3f(0, 0, -5));
    cBillboard* pBillboard = Add(c.mType, cVector2f(2, 1), mtxPlace);
    pBillboard->SetColor(c.mColor);
    pBillboard->SetBrightness(fBrightness);
    pBillboard->SetRangeMax(c.mfMaxStart, c.mfMaxEnd);
    pBillboard->SetRangeMin(c.mfMinStart, c.mfMinEnd);
    // Two frames: the fade is worked out as the first is drawn.
    RenderFrame();
    RenderFrame();
    const int lMidX = kWidth / 2, lMidY = kHeight / 2;
    ExpectNear(Pixel(lMidX, lMidY), c.mExpected, "centre");
    ExpectNear(Pixel(static_cast<int>(fLeft) + 2, static_cast<int>(fBottom) + 2), c.mExpected,
               "inside bottom left");
    ExpectNear(Pixel(static_cast<int>(fRight) - 2, static_cast<int>(fTop) - 2), c.mExpected, "inside top right");
    const cColor none(0, 0, 0, 0);
    ExpectNear(Pixel(static_cast<int>(fLeft) - 2, lMidY), none, "left of it");
    ExpectNear(Pixel(static_cast<int>(fRight) + 2, lMidY), none, "right of it");
    ExpectNear(Pixel(lMidX, static_cast<int>(fTop) + 2), none, "above it");
    ExpectNear(Pixel(lMidX, static_cast<int>(fBottom) - 2), none, "below it");
    Clear();
  }
}

// A vertical rope of five particles from y = -1 to 1, five units ahead, radius 0.25: the strip
// faces the viewer and covers x in -0.25..0.25 over the rope's length, in its colour unsquared.
TEST_F(RendererDeferredBillboardsDrawTest, ARopeStripCoversItsRadiusAlongTheRopeInItsColour) {
  test::cTestPhysicsRope rope(5, 0.25f, 2);
  std::vector<cVector3f> vPoints;
  for (int i = 0; i < 5; ++i) vPoints.emplace_back(0, -1 + 0.5f * static_cast<float>(i), -5);
  rope.Place(vPoints);
  auto pStrip = std::make_unique<cRopeEntityBillboard>("strip", nullptr, gpDevice->mpGraphics.get(), &rope, 10);
  pStrip->SetMaterial(mpMaterial.get());
  pStrip->SetColor(cColor(0.6f, 0.4f, 0.2f, 1));
  iRenderableContainer* pContainer = mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic);
  pContainer->Add(pStrip.get());
  RenderFrame();
  pContainer->Remove(pStrip.get());

  const cColor colour(0.6f, 0.4f, 0.2f, 1), none(0, 0, 0, 0);
  const float fLeft = ColumnOf(-0.25f), fRight = ColumnOf(0.25f), fBottom = RowOf(-1), fTop = RowOf(1);
  ASSERT_GT(fRight - fLeft, 8);
  const int lMidX = kWidth / 2, lMidY = kHeight / 2;
  ExpectNear(Pixel(lMidX, lMidY), colour, "centre");
  ExpectNear(Pixel(static_cast<int>(fLeft) + 2, static_cast<int>(fBottom) + 2), colour, "inside bottom left");
  ExpectNear(Pixel(static_cast<int>(fRight) - 2, static_cast<int>(fTop) - 2), colour, "inside top right");
  ExpectNear(Pixel(static_cast<int>(fLeft) - 2, lMidY), none, "left of it");
  ExpectNear(Pixel(static_cast<int>(fRight) + 2, lMidY), none, "right of it");
  ExpectNear(Pixel(lMidX, static_cast<int>(fTop) + 2), none, "above it");
  ExpectNear(Pixel(lMidX, static_cast<int>(fBottom) - 2), none, "below it");
}

// A 3 x 3 cloth over x and y in -1..1, five units ahead: the sheet is drawn from its front and,
// turned over, from its back, in (r^2, g^2, b^2) weighed by alpha.
TEST_F(RendererDeferredBillboardsDrawTest, AClothCoversItsGridFromEitherSideInItsLinearColour) {
  const cColor expected(0.36f, 0.16f, 0.04f, 1), none(0, 0, 0, 0);
  const float fLeft = ColumnOf(-1), fRight = ColumnOf(1), fBottom = RowOf(-1), fTop = RowOf(1);
  for (float fFlip : {1.0f, -1.0f}) {
    SCOPED_TRACE(fFlip > 0 ? "front" : "back");
    test::cTestPhysicsCloth cloth(3, 0.1f);
    // Flipping x turns the sheet over, so the other grid faces the viewer.
    cloth.Place([&](int a, int b) {
      return cVector3f(fFlip * (static_cast<float>(a) - 1), static_cast<float>(b) - 1, -5);
    });
    auto pSheet = std::make_unique<cClothEntity>("sheet", nullptr, gpDevice->mpGraphics.get(), &cloth);
    pSheet->SetMaterial(mpMaterial.get());
    pSheet->SetColor(cColor(0.6f, 0.4f, 0.2f, 1));
    iRenderableContainer* pContainer = mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic);
    pContainer->Add(pSheet.get());
    RenderFrame();
    pContainer->Remove(pSheet.get());
    const int lMidX = kWidth / 2, lMidY = kHeight / 2;
    ExpectNear(Pixel(lMidX, lMidY), expected, "centre");
    ExpectNear(Pixel(static_cast<int>(fLeft) + 2, static_cast<int>(fBottom) + 2), expected, "inside bottom left");
    ExpectNear(Pixel(static_cast<int>(fRight) - 2, static_cast<int>(fTop) - 2), expected, "inside top right");
    ExpectNear(Pixel(static_cast<int>(fLeft) - 2, lMidY), none, "left of it");
    ExpectNear(Pixel(lMidX, static_cast<int>(fTop) + 2), none, "above it");
  }
}

}  // namespace
}  // namespace vyke
