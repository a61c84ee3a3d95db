// What a set's rendering asks of the device, recorded: the queue's runs are drawn inside one
// "Gui" group that closes after the scissor test and blending are switched off.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/gui/GuiModuleFixture.h"

namespace vyke {
namespace {

class GuiSetRenderTest : public test::GuiModuleFixture {
 protected:
  std::vector<tString> RenderAndRecord(cGuiSet* apSet, cFrustum* apFrustum = nullptr) {
    mDevice.mvEvents.clear();
    apSet->Render(apFrustum);
    return mDevice.mvEvents;
  }
  static size_t CountStartingWith(const std::vector<tString>& avEvents, const tString& asStart) {
    return static_cast<size_t>(std::count_if(avEvents.begin(), avEvents.end(),
                                             [&](const tString& asEvent) { return asEvent.rfind(asStart, 0) == 0; }));
  }
};

TEST_F(GuiSetRenderTest, TheRunsAreDrawnInsideOneGuiGroupAndAnEmptyQueueDrawsNothing) {
  cGuiSet* pSet = mpGui->CreateSet("Render", nullptr);
  pSet->SetVirtualSize(cVector2f(1280, 720), -1000, 1000);

  // Nothing queued: no group, no draw.
  std::vector<tString> vEvents = RenderAndRecord(pSet);
  EXPECT_EQ(CountStartingWith(vEvents, "begin Gui"), 0u) << ::testing::PrintToString(vEvents);
  EXPECT_EQ(CountStartingWith(vEvents, "draw "), 0u);

  // Two materials at one depth: two runs of one quad each.
  pSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(10, 10, 0), cVector2f(20, 20), cColor(1, 0, 0, 1),
                eGuiMaterial_Alpha);
  pSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(50, 10, 0), cVector2f(20, 20), cColor(0, 1, 0, 1),
                eGuiMaterial_Additive);
  vEvents = RenderAndRecord(pSet);
  SCOPED_TRACE(::testing::PrintToString(vEvents));
  ASSERT_EQ(std::count(vEvents.begin(), vEvents.end(), "begin Gui"), 1);
  ASSERT_EQ(std::count(vEvents.begin(), vEvents.end(), "end Gui"), 1);
  EXPECT_EQ(CountStartingWith(vEvents, "draw "), 2u);
  const auto itBegin = std::find(vEvents.begin(), vEvents.end(), "begin Gui");
  const auto itEnd = std::find(vEvents.begin(), vEvents.end(), "end Gui");
  ASSERT_LT(itBegin, itEnd);
  // Every draw lies inside the group, and the group is the last thing the set asks for.
  EXPECT_EQ(CountStartingWith(std::vector<tString>(itBegin, itEnd), "draw "), 2u);
  EXPECT_EQ(itEnd + 1, vEvents.end());
  // Right before the group closes the scissor test and then blending are switched off.
  ASSERT_GE(itEnd - itBegin, 3);
  EXPECT_EQ(*(itEnd - 2), "scissor off");
  EXPECT_EQ(*(itEnd - 1), "blend off");

  // Emptied after the buffer swap, the queue draws nothing again.
  mpGui->OnPostBufferSwap();
  vEvents = RenderAndRecord(pSet);
  EXPECT_EQ(CountStartingWith(vEvents, "begin Gui"), 0u);
}

// A material begins its blend state when the material changes from one run to the next, not
// when only the texture does; the alpha and font materials each begin though their state is alike.
TEST_F(GuiSetRenderTest, AMaterialBeginsOnlyWhereTheMaterialChangesBetweenRuns) {
  cGuiSet* pSet = mpGui->CreateSet("Render", nullptr);
  pSet->SetVirtualSize(cVector2f(1280, 720), -1000, 1000);
  iTexture* pTexture = mpGraphics->CreateTexture("picture", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_NE(pTexture, nullptr);
  cGuiGfxElement* pPicture = mpGui->CreateGfxTexture(pTexture, true, eGuiMaterial_Alpha);
  ASSERT_NE(pPicture, nullptr);

  // Alpha, Alpha on another texture, FontNormal, Alpha: four runs, three changes of material.
  pSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(10, 10, 0), cVector2f(20, 20), cColor(1, 1), eGuiMaterial_Alpha);
  pSet->DrawGfx(pPicture, cVector3f(40, 10, 1), cVector2f(20, 20), cColor(1, 1), eGuiMaterial_Alpha);
  pSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(70, 10, 2), cVector2f(20, 20), cColor(1, 1),
                eGuiMaterial_FontNormal);
  pSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(100, 10, 3), cVector2f(20, 20), cColor(1, 1),
                eGuiMaterial_Alpha);
  mDevice.mlBlendFuncCalls = 0;
  const std::vector<tString> vEvents = RenderAndRecord(pSet);
  SCOPED_TRACE(::testing::PrintToString(vEvents));
  EXPECT_EQ(CountStartingWith(vEvents, "draw "), 4u);
  EXPECT_EQ(mDevice.mlBlendFuncCalls, 3);
  EXPECT_EQ(std::count(vEvents.begin(), vEvents.end(), "blend on"), 3);
  EXPECT_EQ(mDevice.mSrc, eBlendFunc_SrcAlpha);
  EXPECT_EQ(mDevice.mDest, eBlendFunc_OneMinusSrcAlpha);
  EXPECT_EQ(mDevice.mOp, eBlendOp_Add);
  EXPECT_FALSE(mDevice.mbBlend);
  mpGui->DestroyGfx(pPicture);
}

// Each queue switches blending off at its end, so the next queue drawn with the same material, by
// another set or by the same set in the next frame, begins that material again before it draws.
TEST_F(GuiSetRenderTest, TheNextQueueBeginsItsFirstMaterialAgainAfterTheLastOneEnded) {
  cGuiSet* pFirst = mpGui->CreateSet("First", nullptr);
  cGuiSet* pSecond = mpGui->CreateSet("Second", nullptr);
  for (cGuiSet* pSet : {pFirst, pSecond}) pSet->SetVirtualSize(cVector2f(1280, 720), -1000, 1000);
  auto Queue = [&](cGuiSet* apSet) {
    apSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(10, 10, 0), cVector2f(20, 20), cColor(1, 1),
                   eGuiMaterial_Alpha);
  };
  auto ExpectBlendOnBeforeTheDraw = [&](cGuiSet* apSet, const char* asWhat) {
    SCOPED_TRACE(asWhat);
    mDevice.mlBlendFuncCalls = 0;
    mDevice.mSrc = eBlendFunc_LastEnum;
    const std::vector<tString> vEvents = RenderAndRecord(apSet);
    SCOPED_TRACE(::testing::PrintToString(vEvents));
    const auto itOn = std::find(vEvents.begin(), vEvents.end(), "blend on");
    const auto itDraw = std::find_if(vEvents.begin(), vEvents.end(),
                                     [](const tString& asEvent) { return asEvent.rfind("draw ", 0) == 0; });
    ASSERT_NE(itDraw, vEvents.end());
    EXPECT_LT(itOn, itDraw);
    EXPECT_EQ(mDevice.mlBlendFuncCalls, 1);
    EXPECT_EQ(mDevice.mSrc, eBlendFunc_SrcAlpha);
    EXPECT_EQ(*(vEvents.end() - 2), "blend off");
  };
  Queue(pFirst);
  Queue(pSecond);
  ExpectBlendOnBeforeTheDraw(pFirst, "first set");
  ExpectBlendOnBeforeTheDraw(pSecond, "second set, after the first switched blending off");
  mpGui->OnPostBufferSwap();
  Queue(pFirst);
  ExpectBlendOnBeforeTheDraw(pFirst, "first set, next frame");
}

// A flat set turns depth off and projects its virtual screen, less the offset, straight onto the
// target; a set in 3D tests depth without writing it, culls as it is told, places its virtual
// screen through its transform in front of the camera's view, and switches culling back on.
TEST_F(GuiSetRenderTest, FlatAndSpatialSetsSetTheirDepthCullingAndMatrices) {
  cGuiSet* pSet = mpGui->CreateSet("Render", nullptr);
  pSet->SetVirtualSize(cVector2f(200, 100), -1000, 1000, cVector2f(10, 20));
  pSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(10, 10, 0), cVector2f(20, 20));
  mDevice.mmtxModelView = cMath::MatrixTranslate(cVector3f(7, 7, 7));
  std::vector<tString> vEvents = RenderAndRecord(pSet);
  {
    SCOPED_TRACE(::testing::PrintToString(vEvents));
    EXPECT_EQ(std::count(vEvents.begin(), vEvents.end(), "depth test off"), 1);
    EXPECT_EQ(std::count(vEvents.begin(), vEvents.end(), "depth write off"), 1);
    EXPECT_EQ(CountStartingWith(vEvents, "cull"), 0u);
    EXPECT_EQ(mDevice.mmtxModelView, cMatrixf_Identity);
    EXPECT_EQ(mDevice.mvOrthoMin, cVector3f(-10, -20, -1000));
    EXPECT_EQ(mDevice.mvOrthoMax, cVector3f(190, 80, 1000));
  }

  // 2 x 2 x 1 world units for 200 x 100 virtual pixels and 2000 of depth: x by 0.01, y by -0.02,
  // z by 0.0005; the offset (10, 20) moves the origin by (0.1, -0.4). The transform moves 5 along
  // x and the camera's view 3 back along z.
  pSet->SetIs3D(true);
  pSet->Set3DSize(cVector3f(2, 2, 1));
  pSet->Set3DTransform(cMath::MatrixTranslate(cVector3f(5, 0, 0)));
  cFrustum frustum;
  frustum.SetupOrthoProj(cMath::MatrixOrthographicProjection(cVector3f(-10, -10, -10), cVector3f(10, 10, 10)),
                         cMath::MatrixTranslate(cVector3f(0, 0, -3)), 10, -10, cVector2f(20, 20),
                         cVector3f(0, 0, 3));
  struct tCase {
    bool mbCullBackface;
    std::vector<tString> mvCulls;
  };
  for (const tCase& c : {tCase{false, {"cull off", "cull on"}}, tCase{true, {"cull on"}}}) {
    SCOPED_TRACE(c.mbCullBackface ? "culling back faces" : "drawing both faces");
    pSet->SetCullBackface(c.mbCullBackface);
    vEvents = RenderAndRecord(pSet, &frustum);
    SCOPED_TRACE(::testing::PrintToString(vEvents));
    EXPECT_EQ(std::count(vEvents.begin(), vEvents.end(), "depth test on"), 1);
    EXPECT_EQ(std::count(vEvents.begin(), vEvents.end(), "depth write off"), 1);
    std::vector<tString> vCulls;
    for (const tString& sEvent : vEvents)
      if (sEvent.rfind("cull", 0) == 0) vCulls.push_back(sEvent);
    EXPECT_EQ(vCulls, c.mvCulls);
    // Culling is switched back on only after the queue was drawn.
    if (!c.mbCullBackface) {
      EXPECT_EQ(vEvents.back(), "cull on");
    }
    struct tPoint {
      cVector3f mvSet, mvView;
    };
    for (const tPoint& p : {tPoint{cVector3f(0, 0, 0), cVector3f(5.1f, -0.4f, -3)},
                            tPoint{cVector3f(100, 50, 0), cVector3f(6.1f, -1.4f, -3)},
                            tPoint{cVector3f(0, 0, 1000), cVector3f(5.1f, -0.4f, -2.5f)}}) {
      const cVector3f v = cMath::MatrixMul(mDevice.mmtxModelView, p.mvSet);
      EXPECT_NEAR(v.x, p.mvView.x, 1e-4f);
      EXPECT_NEAR(v.y, p.mvView.y, 1e-4f);
      EXPECT_NEAR(v.z, p.mvView.z, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace vyke
