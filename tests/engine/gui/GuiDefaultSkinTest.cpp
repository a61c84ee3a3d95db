// The skins the build writes beside the program load whole: every attribute, font and element is
// there, the fonts carry glyphs 32-255 with their graphics, and the test skin's elements are
// plain rectangles of their own colour.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class cImageBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDevilMisc()); }
};

class GuiDefaultSkinTest : public test::cGLDeviceTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gpDevice->Initialized());
    mpResources = std::make_unique<cResources>(&mBackEnd, Device());
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/gui"), false);
    mpResources->Init(Graphics(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpGui = std::make_unique<cGui>();
    mpGui->Init(mpResources.get(), Graphics(), nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    mpGui.reset();
    mpResources.reset();
  }

  cSystem mSystem{nullptr};
  cImageBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGui> mpGui;
};

TEST_F(GuiDefaultSkinTest, TheDefaultSkinHasEverySlot) {
  test::cLogCapture log;
  cGuiSkin* pSkin = mpGui->CreateSkin("gui_default.skin");
  ASSERT_NE(pSkin, nullptr);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
  EXPECT_EQ(log.CountContaining("WARNING"), 0);
  for (int i = 0; i < eGuiSkinGfx_LastEnum; ++i) {
    cGuiGfxElement* pGfx = pSkin->GetGfx(static_cast<eGuiSkinGfx>(i));
    ASSERT_NE(pGfx, nullptr) << i;
    EXPECT_GT(pGfx->GetImageSize().x, 0) << i;
    EXPECT_NE(pGfx->GetTexture(0), nullptr) << i;
  }
  EXPECT_EQ(pSkin->GetAttribute(eGuiSkinAttribute_SliderButtonSize), cVector3f(14, 14, 0));
  for (int i = 0; i < eGuiSkinFont_LastEnum; ++i) {
    cGuiSkinFont* pFont = pSkin->GetFont(static_cast<eGuiSkinFont>(i));
    ASSERT_NE(pFont, nullptr);
    ASSERT_NE(pFont->GetFontData(), nullptr);
    EXPECT_EQ(pFont->mvSize, cVector2f(12, 12));
    iFontData* pData = pFont->GetFontData();
    EXPECT_GT(pData->GetHeight(), 0);
    for (int c : {int('A'), int('z'), int(' '), 0xe9, 0xff}) {
      const cGlyph* pGlyph = pData->GetGlyph(c - pData->GetFirstChar());
      ASSERT_NE(pGlyph, nullptr) << c;
      EXPECT_GT(pGlyph->mfAdvance, 0) << c;
      ASSERT_NE(pGlyph->mpGuiGfx, nullptr) << c;
      EXPECT_EQ(pGlyph->mpGuiGfx->GetMaterial(), mpGui->GetMaterial(eGuiMaterial_FontNormal));
      EXPECT_EQ(pGlyph->mpGuiGfx->GetImageSize(),
                cVector2f(static_cast<float>(pGlyph->mvImageSize.x), static_cast<float>(pGlyph->mvImageSize.y)));
      // White, cut from the glyph's page, and owned by the glyph rather than the module's list.
      for (const cVertex& vtx : pGlyph->mpGuiGfx->GetVertexVec()) EXPECT_EQ(vtx.mCol, cColor(1, 1, 1, 1)) << c;
      EXPECT_EQ(pGlyph->mpGuiGfx->GetTexture(0), pData->GetPage(pGlyph->mlPage)) << c;
      EXPECT_FALSE(mpGui->IsGfxLive(pGlyph->mpGuiGfx)) << c;
    }
    // A wider text is longer.
    EXPECT_GT(pData->GetLength(pFont->mvSize, u"WWW"), pData->GetLength(pFont->mvSize, u"iii"));
  }
  EXPECT_EQ(pSkin->GetFont(eGuiSkinFont_Default)->GetFontData(), pSkin->GetFont(eGuiSkinFont_Disabled)->GetFontData());
}

// A font loaded outside any skin has no glyph graphics until a set first draws text with it; then
// every glyph gets one (white, the font material, cut from its page, kept off the module's list).
// Later draws, from another set too, and a skin loading the same font keep those graphics.
TEST_F(GuiDefaultSkinTest, AFontDrawnOutsideASkinGetsItsGlyphGraphicsOnceAtItsFirstDraw) {
  iFontData* pData = mpResources->GetFontManager()->CreateFontData("gui_sans.fnt");
  ASSERT_NE(pData, nullptr);
  const int vChars[] = {int('A'), int('q'), int(' '), 0xe9};
  for (int c : vChars) {
    const cGlyph* pGlyph = pData->GetGlyph(c - pData->GetFirstChar());
    ASSERT_NE(pGlyph, nullptr) << c;
    EXPECT_EQ(pGlyph->mpGuiGfx, nullptr) << c;
  }
  cGuiSet* pSet = mpGui->CreateSet("FirstDraw", nullptr);
  pSet->DrawFont(u"A", pData, cVector3f(10, 10, 0), cVector2f(12, 12), cColor(1, 1, 1, 1));
  std::vector<const cGuiGfxElement*> vMade;
  for (int c : vChars) {
    const cGlyph* pGlyph = pData->GetGlyph(c - pData->GetFirstChar());
    // The whole table is made at once, not only the characters of the first text.
    ASSERT_NE(pGlyph->mpGuiGfx, nullptr) << c;
    EXPECT_EQ(pGlyph->mpGuiGfx->GetMaterial(), mpGui->GetMaterial(eGuiMaterial_FontNormal)) << c;
    for (const cVertex& vtx : pGlyph->mpGuiGfx->GetVertexVec()) EXPECT_EQ(vtx.mCol, cColor(1, 1, 1, 1)) << c;
    EXPECT_EQ(pGlyph->mpGuiGfx->GetTexture(0), pData->GetPage(pGlyph->mlPage)) << c;
    EXPECT_FALSE(mpGui->IsGfxLive(pGlyph->mpGuiGfx)) << c;
    vMade.push_back(pGlyph->mpGuiGfx);
  }

  pSet->DrawFont(u"Aq", pData, cVector3f(10, 30, 0), cVector2f(12, 12), cColor(1, 1, 1, 1));
  cGuiSet* pOther = mpGui->CreateSet("SecondDraw", nullptr);
  pOther->DrawFont(u"q", pData, cVector3f(10, 10, 0), cVector2f(12, 12), cColor(1, 1, 1, 1));
  cGuiSkin* pSkin = mpGui->CreateSkin("gui_default.skin");
  ASSERT_NE(pSkin, nullptr);
  ASSERT_EQ(pSkin->GetFont(eGuiSkinFont_Default)->GetFontData(), pData);
  for (size_t i = 0; i < vMade.size(); ++i)
    EXPECT_EQ(pData->GetGlyph(vChars[i] - pData->GetFirstChar())->mpGuiGfx, vMade[i]) << vChars[i];
  mpGui->DestroySet(pOther);
  mpGui->DestroySet(pSet);
  mpResources->GetFontManager()->Destroy(pData);
}

TEST_F(GuiDefaultSkinTest, TheTestSkinIsPlainRectanglesOfDistinctColours) {
  test::cLogCapture log;
  cGuiSkin* pSkin = mpGui->CreateSkin("gui_test_rects.skin");
  ASSERT_NE(pSkin, nullptr);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
  for (int i = 0; i < eGuiSkinGfx_LastEnum; ++i) {
    cGuiGfxElement* pGfx = pSkin->GetGfx(static_cast<eGuiSkinGfx>(i));
    ASSERT_NE(pGfx, nullptr) << i;
    EXPECT_EQ(pGfx->GetLayerNum(), 0) << i;
    EXPECT_EQ(pGfx->GetMaterial(), mpGui->GetMaterial(eGuiMaterial_Alpha));
    for (int j = 0; j < i; ++j) {
      EXPECT_FALSE(pSkin->GetGfx(static_cast<eGuiSkinGfx>(j))->GetVertex(0).mCol == pGfx->GetVertex(0).mCol)
          << i << " and " << j;
    }
  }
  EXPECT_EQ(pSkin->GetGfx(eGuiSkinGfx_WindowBorderLeft)->GetActiveSize(), cVector2f(2, 2));
  EXPECT_NE(pSkin->GetFont(eGuiSkinFont_WindowLabel), nullptr);
}

}  // namespace
}  // namespace vyke
