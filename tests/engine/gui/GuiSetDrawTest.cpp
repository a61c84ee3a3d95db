// The draw pass and the draw queue, rendered by the engine's device into the real window and read
// back: queue order, clipping, text alignment and the blending of animation frames.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiSet.h"
#include "engine/resources/FontData.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/gui/GuiSetScreenTest.h"
#include "tests/support/GLTestDevice.h"

namespace vyke {
namespace {

using test::cGLTestDevice;
using tPixel = std::vector<int>;
const tPixel kBlue = {0, 0, 255};
const tPixel kRed = {255, 0, 0};
const tPixel kGreen = {0, 255, 0};

// Fills its rectangle with one colour through the white rectangle element.
class cRectWidget : public iWidget {
 public:
  cRectWidget(cGuiSet* apSet, const cColor& aColor) : iWidget(eWidgetType_User, apSet, nullptr), mColor(aColor) {}

  static cRectWidget* Create(cGuiSet* apSet, const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor,
                             iWidget* apParent = nullptr) {
    auto* pWidget = new cRectWidget(apSet, aColor);
    apSet->AddWidget(pWidget, apParent);
    pWidget->SetPosition(avPos);
    pWidget->SetSize(avSize);
    return pWidget;
  }

 protected:
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override {
    (void)afTimeStep;
    (void)apClipArea;
    mpSet->DrawGfx(mpGui->GetWhiteRectGfx(), GetGlobalPosition(), mvSize, mColor);
  }

 private:
  cColor mColor;
};

// A font of four characters from 'A': A, B and C are half a size wide with an advance of half a
// size; D is in the range but has no glyph.
class cTestFont : public iFontData {
 public:
  explicit cTestFont(cGuiGfxElement* apGlyphGfx) : iFontData("test", nullptr) {
    mlFirstChar = 'A';
    mlLastChar = 'D';
    mfHeight = 1;
    for (int i = 0; i < 3; ++i) {
      auto pGlyph = std::make_unique<cGlyph>();
      pGlyph->mpGuiGfx = apGlyphGfx;
      pGlyph->mvSize = cVector2f(0.5f, 1);
      pGlyph->mfAdvance = 0.5f;
      mvGlyphs.push_back(std::move(pGlyph));
    }
    mvGlyphs.push_back(nullptr);
  }
  ~cTestFont() override {
    // The glyph element belongs to the test.
    for (auto& pGlyph : mvGlyphs)
      if (pGlyph) pGlyph->mpGuiGfx = nullptr;
  }
  bool CreateFromFontFile(const tWString&, int, uint16_t, uint16_t) override { return false; }
  bool CreateFromBitmapFile(const tWString&) override { return false; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
};

class GuiSetDrawTest : public test::cGuiSetScreenTest {
 protected:
  GuiSetDrawTest() : cGuiSetScreenTest("DrawSet") {}

  void RenderFrame() {
    mpSet->DrawAll(1.0f / 60);
    mpSet->Render(nullptr);
  }

  static tPixel ReadPixel(int alX, int alYTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    Device()->ReadPixelsColor(v, cVector2l(alX, alYTop), cVector2l(1, 1));
    return {v[0], v[1], v[2]};
  }
};

TEST_F(GuiSetDrawTest, EqualZGroupsByMaterialAndKeepsTheQueueOrder) {
  iGuiMaterial* pAlpha = mpGui->GetMaterial(eGuiMaterial_Alpha);
  iGuiMaterial* pAdditive = mpGui->GetMaterial(eGuiMaterial_Additive);
  mpSet->DrawGfx(White(), cVector3f(10, 10, 5), cVector2f(20, 20), cColor(1, 0, 0, 1), eGuiMaterial_Alpha);
  mpSet->DrawGfx(White(), cVector3f(100, 10, 5), cVector2f(20, 20), cColor(0, 0, 0, 1), eGuiMaterial_Additive);
  mpSet->DrawGfx(White(), cVector3f(10, 10, 5), cVector2f(20, 20), cColor(0, 1, 0, 1), eGuiMaterial_Alpha);
  // Smaller z is drawn first however late it was queued.
  mpSet->DrawGfx(White(), cVector3f(10, 10, 1), cVector2f(20, 20), cColor(1, 1, 1, 1), eGuiMaterial_Alpha);

  std::vector<const cGuiDrawItem*> vItems;
  for (const cGuiDrawItem& item : mpSet->GetDrawQueue()) vItems.push_back(&item);
  ASSERT_EQ(vItems.size(), 4u);
  EXPECT_FLOAT_EQ(vItems[0]->mvPos.z, 1);
  // The two alpha items sit together, red before green as queued; the additive one is apart.
  const bool bAlphaFirst = vItems[1]->mpMaterial == pAlpha;
  const cGuiDrawItem* pRed = bAlphaFirst ? vItems[1] : vItems[2];
  const cGuiDrawItem* pGreen = bAlphaFirst ? vItems[2] : vItems[3];
  EXPECT_EQ((bAlphaFirst ? vItems[3] : vItems[1])->mpMaterial, pAdditive);
  EXPECT_EQ(pRed->mpMaterial, pAlpha);
  EXPECT_FLOAT_EQ(pRed->mvColors[0].r, 1);
  EXPECT_EQ(pGreen->mpMaterial, pAlpha);
  EXPECT_FLOAT_EQ(pGreen->mvColors[0].g, 1);

  mpSet->Render(nullptr);
  EXPECT_EQ(ReadPixel(20, 20), kGreen);
  // Black added to blue leaves blue.
  EXPECT_EQ(ReadPixel(110, 20), kBlue);
  EXPECT_EQ(ReadPixel(40, 20), kBlue);
  mpSet->ClearDrawQueue();
  EXPECT_TRUE(mpSet->GetDrawQueue().empty());
}

// Hundreds of quads at three depths and of three materials, queued in a scrambled order: the
// queue reads back by depth, one stretch per material within a depth, and the queue order within
// each stretch (a sort that is not stable mixes it up once the queue is long).
TEST_F(GuiSetDrawTest, ALongQueueReadsBackInDepthMaterialAndQueueOrder) {
  const eGuiMaterial vMaterials[] = {eGuiMaterial_Alpha, eGuiMaterial_Additive, eGuiMaterial_Diffuse};
  constexpr int kItems = 600;
  for (int i = 0; i < kItems; ++i) {
    const int lKey = (i * 7) % 9;
    // The queue position rides in the red and green of the colour.
    mpSet->DrawGfx(White(), cVector3f(float(i % 50), 10, float(1 + lKey / 3)), cVector2f(2, 2),
                   cColor(float(i % 100) / 100, float(i / 100) / 100, 0, 1), vMaterials[lKey % 3]);
  }
  auto queuedAt = [](const cGuiDrawItem& aItem) {
    return static_cast<int>(std::lround(aItem.mvColors[0].g * 100)) * 100 +
           static_cast<int>(std::lround(aItem.mvColors[0].r * 100));
  };
  std::vector<const cGuiDrawItem*> vItems;
  for (const cGuiDrawItem& item : mpSet->GetDrawQueue()) vItems.push_back(&item);
  ASSERT_EQ(vItems.size(), static_cast<size_t>(kItems));
  std::set<std::pair<float, const iGuiMaterial*>> setStretchesSeen;
  for (size_t i = 1; i < vItems.size(); ++i) {
    const cGuiDrawItem& prev = *vItems[i - 1];
    const cGuiDrawItem& item = *vItems[i];
    ASSERT_LE(prev.mvPos.z, item.mvPos.z) << i;
    if (prev.mvPos.z == item.mvPos.z && prev.mpMaterial == item.mpMaterial) {
      EXPECT_LT(queuedAt(prev), queuedAt(item)) << i;
    } else {
      // A stretch once left never comes back.
      setStretchesSeen.insert({prev.mvPos.z, prev.mpMaterial});
      EXPECT_EQ(setStretchesSeen.count({item.mvPos.z, item.mpMaterial}), 0u) << i;
    }
  }
  EXPECT_EQ(setStretchesSeen.size() + 1, 9u);
  mpSet->ClearDrawQueue();
  EXPECT_TRUE(mpSet->GetDrawQueue().empty());
}

TEST_F(GuiSetDrawTest, AWidgetWhollyOutsideItsClippingFrameQueuesNothingAndPartsOutsideAreCut) {
  cRectWidget* pFrame = cRectWidget::Create(mpSet, cVector3f(100, 100, 0), cVector2f(50, 50), cColor(0, 1, 0, 1));
  pFrame->SetClipActive(true);
  cRectWidget::Create(mpSet, cVector3f(30, 30, 1), cVector2f(40, 40), cColor(1, 0, 0, 1), pFrame);
  cRectWidget* pOutside =
      cRectWidget::Create(mpSet, cVector3f(100, 0, 1), cVector2f(20, 20), cColor(1, 0, 0, 1), pFrame);
  // Its child would lie inside the frame, but the whole subtree is skipped.
  cRectWidget::Create(mpSet, cVector3f(-90, 10, 1), cVector2f(20, 20), cColor(1, 1, 1, 1), pOutside);

  RenderFrame();
  ASSERT_EQ(mpSet->GetDrawQueue().size(), 2u);
  EXPECT_EQ(ReadPixel(110, 115), kGreen);
  EXPECT_EQ(ReadPixel(140, 140), kRed);
  // The child reaches to (170, 170); past the frame's edge it is cut.
  EXPECT_EQ(ReadPixel(155, 140), kBlue);
  EXPECT_EQ(ReadPixel(140, 160), kBlue);
  mpSet->ClearDrawQueue();

  // An item queued under a clip area of width 0 is dropped; under the root area nothing is cut.
  mpSet->SetCurrentClipArea(mpSet->GetRootClipArea()->CreateChild(0, 0, 0, 100));
  mpSet->DrawGfx(White(), cVector3f(0, 0, 0), cVector2f(10, 10));
  EXPECT_TRUE(mpSet->GetDrawQueue().empty());
  mpSet->SetCurrentClipArea(mpSet->GetRootClipArea());
  mpSet->DrawGfx(White(), cVector3f(-5000, -5000, 0), cVector2f(10, 10));
  EXPECT_EQ(mpSet->GetDrawQueue().size(), 1u);
  mpSet->ClearDrawQueue();
  EXPECT_EQ(mpSet->GetRootClipArea()->GetChildNum(), 0u);
}

// Places, sizes and clip areas of any float, drawn in one pass with a green square that must land
// where it should beside them: a list box, tree view or multi-property list box of 2.2e9 or more
// clips its rows to an area that tall. Under the sanitizers a float converted past an int fails
// the run.
TEST_F(GuiSetDrawTest, PlacesSizesAndClipAreasOfAnyFloatDrawWhereTheyCanAndLeaveTheRestOfThePass) {
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  const float fInf = std::numeric_limits<float>::infinity();
  struct tCase {
    const char* msWhat;
    bool mbClipped;
    float mvClip[4];  // x, y, width, height
    float mvItem[4];
    // The colour at (15, 15) and at (60, 15): the item covers the first when drawn, not the second.
    tPixel mInside, mOutside;
  };
  const tCase cases[] = {
      {"a clip area 2.2e9 tall", true, {0, 0, 40, 2.2e9f}, {10, 10, 40, 20}, kRed, kBlue},
      {"a clip area 1e38 tall and wide", true, {0, 0, 1e38f, 1e38f}, {10, 10, 60, 20}, kRed, kRed},
      {"a clip area of infinite size", true, {0, 0, fInf, fInf}, {10, 10, 60, 20}, kRed, kRed},
      {"a clip area from far off on the left", true, {-1e7f, 0, 1e7f + 40, 100}, {10, 10, 60, 20}, kRed, kBlue},
      {"a clip area at NaN holds nothing", true, {fNaN, 0, 100, 100}, {10, 10, 60, 20}, kBlue, kBlue},
      {"a clip area at infinity holds nothing", true, {fInf, fInf, 100, 100}, {10, 10, 60, 20}, kBlue, kBlue},
      {"a clip area NaN tall holds nothing", true, {0, 0, 100, fNaN}, {10, 10, 60, 20}, kBlue, kBlue},
      {"an item at NaN", false, {}, {fNaN, 10, 60, 20}, kBlue, kBlue},
      {"an item at infinity", false, {}, {fInf, 10, 60, 20}, kBlue, kBlue},
      {"an item of NaN size", false, {}, {10, 10, fNaN, fNaN}, kBlue, kBlue},
      {"an item 2^32 wide from the left", false, {}, {-4294967296.0f, 10, 4294967808.0f, 20}, kRed, kRed},
  };
  for (eGuiMaterial material : {eGuiMaterial_Alpha, eGuiMaterial_Diffuse}) {
    for (const tCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.msWhat << (material == eGuiMaterial_Diffuse ? ", opaque" : ", blended"));
      Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
      if (c.mbClipped) {
        mpSet->SetCurrentClipArea(
            mpSet->GetRootClipArea()->CreateChild(c.mvClip[0], c.mvClip[1], c.mvClip[2], c.mvClip[3]));
      }
      mpSet->DrawGfx(White(), cVector3f(c.mvItem[0], c.mvItem[1], 0), cVector2f(c.mvItem[2], c.mvItem[3]),
                     cColor(1, 0, 0, 1), material);
      mpSet->SetCurrentClipArea(mpSet->GetRootClipArea());
      mpSet->DrawGfx(White(), cVector3f(200, 200, 1), cVector2f(20, 20), cColor(0, 1, 0, 1), material);
      mpSet->Render(nullptr);
      EXPECT_EQ(ReadPixel(15, 15), c.mInside);
      EXPECT_EQ(ReadPixel(60, 15), c.mOutside);
      EXPECT_EQ(ReadPixel(210, 210), kGreen);
      EXPECT_EQ(ReadPixel(225, 210), kBlue);
      mpSet->ClearDrawQueue();
    }
  }
}

TEST_F(GuiSetDrawTest, RightAlignedTextEndsAtXAndMissingCharactersLeaveNoGap) {
  std::unique_ptr<cGuiGfxElement> pGlyphGfx(mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha, false));
  cTestFont font(pGlyphGfx.get());
  // Glyphs 10 wide with an advance of 10 at size 20: "A?BD" draws A and B, "?" (outside the
  // range) and D (no glyph) add nothing.
  struct tCase {
    eFontAlign mAlign;
    float mfFirstX;
  };
  for (const tCase& c : {tCase{eFontAlign_Left, 200}, tCase{eFontAlign_Right, 180}, tCase{eFontAlign_Center, 190}}) {
    mpSet->DrawFont(u"A?BD", &font, cVector3f(200, 50, 0), cVector2f(20, 20), cColor(1, 0, 0, 1), c.mAlign);
    ASSERT_EQ(mpSet->GetDrawQueue().size(), 2u) << c.mAlign;
    std::vector<float> vX;
    for (const cGuiDrawItem& item : mpSet->GetDrawQueue()) vX.push_back(item.mvPos.x);
    EXPECT_FLOAT_EQ(vX[0], c.mfFirstX) << c.mAlign;
    EXPECT_FLOAT_EQ(vX[1], c.mfFirstX + 10) << c.mAlign;
    if (c.mAlign == eFontAlign_Right) {
      mpSet->Render(nullptr);
      EXPECT_EQ(ReadPixel(180, 60), kRed);
      EXPECT_EQ(ReadPixel(199, 60), kRed);
      EXPECT_EQ(ReadPixel(200, 60), kBlue);
      EXPECT_EQ(ReadPixel(179, 60), kBlue);
    }
    mpSet->ClearDrawQueue();
  }
  mpSet->DrawFont(u"", &font, cVector3f(0, 0, 0), cVector2f(20, 20), cColor(1, 1, 1, 1));
  mpSet->DrawFontFormatted(&font, cVector3f(0, 0, 0), cVector2f(20, 20), cColor(1, 1, 1, 1), L"%ls%d", L"AB", 7);
  EXPECT_EQ(mpSet->GetDrawQueue().size(), 2u);
  mpSet->ClearDrawQueue();
}

TEST_F(GuiSetDrawTest, ABlendedAnimationQueuesTwoCopiesWeightedByTheirShareOfTheFrame) {
  std::unique_ptr<cGuiGfxElement> pGfx(mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha, false));
  pGfx->SetFrameBlending(true);
  pGfx->SetAnimationTime(2.25f);
  int lPrev = 0;
  int lCurrent = 0;
  const float fWeight = pGfx->GetFrameBlendState(lPrev, lCurrent);
  ASSERT_NEAR(fWeight, 0.75f, 1e-5f);

  mpSet->DrawGfx(pGfx.get(), cVector3f(10, 10, 4), cVector2f(10, 10), cColor(1, 1, 1, 0.8f));
  ASSERT_EQ(mpSet->GetDrawQueue().size(), 2u);
  const cGuiDrawItem& first = *mpSet->GetDrawQueue().begin();
  const cGuiDrawItem& second = *std::next(mpSet->GetDrawQueue().begin());
  EXPECT_NEAR(first.mvPos.z, 4 - 0.001f, 1e-5f);
  EXPECT_NEAR(second.mvPos.z, 4 + 0.001f, 1e-5f);
  EXPECT_EQ(first.mlFrame, lPrev);
  EXPECT_EQ(second.mlFrame, lCurrent);
  EXPECT_NEAR(first.mvColors[0].a, 0.8f * std::sqrt(0.75f), 1e-5f);
  EXPECT_NEAR(second.mvColors[0].a, 0.8f * std::sqrt(0.25f), 1e-5f);
  EXPECT_FLOAT_EQ(first.mvColors[0].r, 1);
  mpSet->ClearDrawQueue();

  // Additive copies are weighted in every channel and keep their z.
  mpSet->DrawGfx(pGfx.get(), cVector3f(10, 10, 4), cVector2f(10, 10), cColor(1, 1, 1, 1), eGuiMaterial_Additive);
  ASSERT_EQ(mpSet->GetDrawQueue().size(), 2u);
  float fRedSum = 0;
  for (const cGuiDrawItem& item : mpSet->GetDrawQueue()) {
    EXPECT_FLOAT_EQ(item.mvPos.z, 4);
    EXPECT_FLOAT_EQ(item.mvColors[0].r, item.mvColors[0].a);
    fRedSum += item.mvColors[0].r;
  }
  EXPECT_NEAR(fRedSum, 1, 1e-5f);
  mpSet->ClearDrawQueue();
}

TEST_F(GuiSetDrawTest, TexturedQuadsSampleTheirPictureAndItsAlphaTimesTheColour) {
  // Two texels: opaque white on the left, transparent on the right.
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("gui_two_texels", eTextureType_2D, eTextureUsage_Normal));
  const unsigned char vTexels[8] = {255, 255, 255, 255, 255, 255, 255, 0};
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(2, 1, 1), ePixelFormat_RGBA, vTexels));
  pTexture->SetFilter(eTextureFilter_Nearest);
  std::unique_ptr<cGuiGfxElement> pGfx(mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha, false));
  pGfx->SetAutoDestroyTexture(false);
  pGfx->AddTexture(pTexture.get());

  mpSet->DrawGfx(pGfx.get(), cVector3f(40, 150, 0), cVector2f(40, 20), cColor(1, 0, 0, 1));
  mpSet->Render(nullptr);
  EXPECT_EQ(ReadPixel(45, 160), kRed);
  EXPECT_EQ(ReadPixel(75, 160), kBlue);
  mpSet->ClearDrawQueue();
}

// A 40 x 10 quad at (100, 100) turned a quarter about its centre (20, 5) stands 10 x 40 around
// (120, 105); turned about its top-left corner, the point (x, y) goes to (-y, x), so it covers
// x 90..100, y 100..140.
TEST_F(GuiSetDrawTest, ARotatedQuadTurnsAboutItsCentreOrItsCustomPivot) {
  const float kQuarter = std::numbers::pi_v<float> * 0.5f;
  struct tCase {
    const char* msWhat;
    bool mbCustomPivot;
    std::vector<std::pair<int, int>> mvRed, mvBlue;
  };
  const tCase vCases[] = {
      {"about the centre", false, {{116, 86}, {123, 123}, {120, 90}}, {{105, 105}, {135, 105}, {127, 105}}},
      {"about the corner", true, {{91, 101}, {98, 138}, {95, 130}}, {{120, 105}, {102, 105}, {88, 120}}},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    mpSet->DrawGfx(White(), cVector3f(100, 100, 0), cVector2f(40, 10), cColor(1, 0, 0, 1), eGuiMaterial_Alpha,
                   kQuarter, c.mbCustomPivot, cVector3f(0, 0, 0));
    mpSet->Render(nullptr);
    mpSet->ClearDrawQueue();
    for (const auto& [lX, lY] : c.mvRed) EXPECT_EQ(ReadPixel(lX, lY), kRed) << lX << ", " << lY;
    for (const auto& [lX, lY] : c.mvBlue) EXPECT_EQ(ReadPixel(lX, lY), kBlue) << lX << ", " << lY;
  }
}

// Custom texture coordinates are taken within the element's own part of its texture: of four
// texels (red, green, yellow, white) an element showing the right half (u 0.5..1) drawn with u
// 0..0.5 shows u 0.5..0.75, the yellow texel, and with u 0.5..1 the white one.
TEST_F(GuiSetDrawTest, CustomTextureCoordinatesAreTakenWithinTheElementsOwnPart) {
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("gui_four_texels", eTextureType_2D, eTextureUsage_Normal));
  const unsigned char vTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 0, 255, 255, 255, 255, 255};
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(4, 1, 1), ePixelFormat_RGBA, vTexels));
  pTexture->SetFilter(eTextureFilter_Nearest);
  std::unique_ptr<cGuiGfxElement> pGfx(mpGui->CreateGfxTexture(pTexture.get(), false, eGuiMaterial_Alpha,
                                                                cColor(1, 1, 1, 1), cVector2f(0.5f, 0),
                                                                cVector2f(1, 1), false));
  ASSERT_NE(pGfx, nullptr);
  const cVector3f vNoPivot(0, 0, 0);
  mpSet->DrawGfx(pGfx.get(), cVector3f(40, 40, 0), cVector2f(40, 20), cColor(1, 1, 1, 1), eGuiMaterial_Alpha, 0,
                 false, vNoPivot, true, cVector2f(0, 0), cVector2f(0.5f, 1));
  mpSet->DrawGfx(pGfx.get(), cVector3f(40, 80, 0), cVector2f(40, 20), cColor(1, 1, 1, 1), eGuiMaterial_Alpha, 0,
                 false, vNoPivot, true, cVector2f(0.5f, 0), cVector2f(1, 1));
  mpSet->Render(nullptr);
  mpSet->ClearDrawQueue();
  const tPixel kYellow = {255, 255, 0}, kWhite = {255, 255, 255};
  for (int lX : {41, 60, 78}) {
    EXPECT_EQ(ReadPixel(lX, 50), kYellow) << lX;
    EXPECT_EQ(ReadPixel(lX, 90), kWhite) << lX;
  }
}

// A 3D set of 2 x 2 world units seen through an orthographic camera spanning -2..2 with an
// identity view: the virtual origin lies at the world origin, the screen's centre, and a larger
// virtual y is lower in the world.
TEST_F(GuiSetDrawTest, InA3DSetALargerVirtualYIsLowerInTheWorld) {
  mpSet->SetIs3D(true);
  mpSet->Set3DSize(cVector3f(2, 2, 1));
  const cMatrixf mtxProj = cMath::MatrixOrthographicProjection(cVector3f(-2, -2, -10), cVector3f(2, 2, 10));
  cFrustum frustum;
  frustum.SetupOrthoProj(mtxProj, cMatrixf_Identity, 10, -10, cVector2f(4, 4), cVector3f(0, 0, 0));
  Device()->SetMatrix(eMatrix_Projection, mtxProj);
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth);
  // The upper-left quarter of the virtual screen: world x 0..1, y 0..-1.
  mpSet->DrawGfx(White(), cVector3f(0, 0, 0), cVector2f(160, 120), cColor(1, 0, 0, 1));
  mpSet->Render(&frustum);
  EXPECT_EQ(ReadPixel(200, 150), kRed);
  EXPECT_EQ(ReadPixel(200, 90), kBlue);
  EXPECT_EQ(ReadPixel(120, 150), kBlue);
  mpSet->ClearDrawQueue();
  mpSet->SetIs3D(false);
  Device()->SetDepthTestActive(false);
}

// A set of half the window's size is drawn at twice its size, and so are its clip areas: the
// ratio is the screen's size over the virtual size, 2 on both axes. The frame at virtual
// (50, 40) of 60 x 45 clips pixels 100..220 x 80..170; its child at virtual (60, 50) of 100 x 100
// covers pixels 120..320 x 100..300 and shows only inside the frame. A ratio held at 1 cut the
// frame at pixels 50..110 x 40..85, which the first reads lie past.
TEST_F(GuiSetDrawTest, AClippedFrameInASetOfHalfTheWindowsSizeIsCutAtTwiceItsPlace) {
  mpSet->SetVirtualSize(cVector2f(cGLTestDevice::kWidth / 2, cGLTestDevice::kHeight / 2), -1000, 1000);
  cRectWidget* pFrame = cRectWidget::Create(mpSet, cVector3f(50, 40, 0), cVector2f(60, 45), cColor(0, 1, 0, 1));
  pFrame->SetClipActive(true);
  cRectWidget::Create(mpSet, cVector3f(10, 10, 1), cVector2f(100, 100), cColor(1, 0, 0, 1), pFrame);
  RenderFrame();
  EXPECT_FLOAT_EQ(mpSet->GetPixelRatio().x, 2);
  EXPECT_FLOAT_EQ(mpSet->GetPixelRatio().y, 2);
  struct tCase {
    int mlX, mlY;
    tPixel mColor;
  };
  const tCase cases[] = {
      {105, 85, kGreen},  // the frame above and left of its child
      {150, 130, kRed},   // past the old cut on both axes
      {215, 165, kRed},   // just inside the frame's far corner
      {215, 90, kGreen},  // the frame above the child, past the old cut
      {225, 130, kBlue},  // the child past the frame's right edge
      {150, 175, kBlue},  // the child past the frame's bottom edge
  };
  for (const tCase& c : cases) EXPECT_EQ(ReadPixel(c.mlX, c.mlY), c.mColor) << c.mlX << ", " << c.mlY;
  mpSet->ClearDrawQueue();
}

}  // namespace
}  // namespace vyke
