// The text a widget draws in its skin's fonts: which font, size and colour each operation queues
// with, times the widget's colour multiplier, and nothing without a font.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/Widget.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/GuiModuleFixture.h"

namespace vyke {
namespace {

// 'A' to 'C', each half a size wide and a whole size high, drawn with the element it is given.
class cGlyphFont : public iFontData {
 public:
  // The element is borrowed and shared by every glyph; the font never owns it.
  cGlyphFont(const tString& asName, cGuiGfxElement* apGlyphGfx) : iFontData(asName, nullptr), mpGlyphGfx(apGlyphGfx) {}
  // This body runs before the base class's mvGlyphs is destroyed, so no glyph still points to the
  // shared element when the glyphs go.
  ~cGlyphFont() override {
    // The element belongs to the module.
    for (auto& pGlyph : mvGlyphs)
      if (pGlyph) pGlyph->mpGuiGfx = nullptr;
  }
  bool CreateFromFontFile(const tWString&, int, uint16_t, uint16_t) override { return false; }
  // The path is ignored and nothing is read, which is why an empty text.fnt is enough for the
  // fixture.
  bool CreateFromBitmapFile(const tWString&) override {
    mlFirstChar = 'A';
    mlLastChar = 'C';
    mfHeight = 1;
    // The range includes both ends and glyphs are pushed in character order, so 'A', 'B' and 'C'
    // land at indices 0, 1 and 2.
    for (int c = mlFirstChar; c <= mlLastChar; ++c) {
      auto pGlyph = std::make_unique<cGlyph>();
      pGlyph->mpGuiGfx = mpGlyphGfx;
      pGlyph->mvSize = cVector2f(0.5f, 1);
      // The advance equals the glyph width, so neighbours touch: at font width 10, a text starting
      // at x 100 has its second glyph at 105.
      pGlyph->mfAdvance = 0.5f;
      mvGlyphs.push_back(std::move(pGlyph));
    }
    return true;
  }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

 private:
  cGuiGfxElement* mpGlyphGfx;
};

// The using-declarations make the inherited text operations public, so the tests can call them
// directly instead of going through a widget's own drawing.
class cTextWidget : public iWidget {
 public:
  cTextWidget(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_User, apSet, apSkin) {}
  using iWidget::DrawDefaultText;
  using iWidget::DrawDefaultTextHighlighted;
  using iWidget::DrawSkinFontText;
};

class WidgetTextDrawTest : public test::GuiModuleFixture {
 protected:
  void BeforeIndex() override {
    mFolder.Write("fonts/text.fnt", "");
    // Both fonts name the same file and differ only in size and colour, so a mix-up of the two
    // shows in the queued values. No Disabled font is listed, which the last check of the first
    // test relies on.
    mFolder.Write("skins/text.skin",
                  "<Skin><Attributes><A type=\"DefaultFontHighlightColor\" value=\"0 1 0\"/></Attributes><Fonts>"
                  "<F type=\"Default\" file=\"text.fnt\" size=\"10 12\" color=\"1 0.5 0 1\"/>"
                  "<F type=\"WindowLabel\" file=\"text.fnt\" size=\"20 24\" color=\"0 0 1 1\"/>"
                  "</Fonts><GfxElements/></Skin>");
  }
  void SetUp() override {
    GuiModuleFixture::SetUp();
    cGuiGfxElement* pWhite = mpGui->GetWhiteRectGfx();
    // Set after the base SetUp, which provides mpGui, and before CreateSkin, so that the skin's
    // fonts are made by this factory.
    mDevice.mFontFactory = [pWhite](const tString& asName) { return new cGlyphFont(asName, pWhite); };
    mpSkin = mpGui->CreateSkin("text.skin");
    ASSERT_NE(mpSkin, nullptr);
    mpSet = mpGui->CreateSet("Text", mpSkin);
    mpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  }

  cTextWidget* MakeWidget(cGuiSkin* apSkin) {
    auto* pWidget = new cTextWidget(mpSet, apSkin);
    mpSet->AddWidget(pWidget, nullptr);
    // Halves red and alpha and keeps green and blue: the default font's (1, 0.5, 0, 1) becomes
    // (0.5, 0.5, 0, 0.5).
    pWidget->SetColorMul(cColor(0.5f, 1, 1, 0.5f));
    return pWidget;
  }

  struct tQueued {
    cVector3f mvPos;
    cVector2f mvSize;
    cColor mColor;
    iGuiMaterial* mpMaterial;
  };
  // The queue in the order queued (all items sit at one depth with one material and texture).
  std::vector<tQueued> TakeQueue() {
    std::vector<tQueued> vItems;
    // Items are copied by value, so they outlive the clearing below. Only the first of an item's
    // colours is kept.
    for (const cGuiDrawItem& item : mpSet->GetDrawQueue())
      vItems.push_back({item.mvPos, item.mvSize, item.mvColors[0], item.mpMaterial});
    // Emptying the queue lets the next call see only what was drawn since this one.
    mpSet->ClearDrawQueue();
    return vItems;
  }

  cGuiSkin* mpSkin = nullptr;
  cGuiSet* mpSet = nullptr;
};

TEST_F(WidgetTextDrawTest, EachTextOperationDrawsInItsFontSizeAndColourTimesTheMultiplier) {
  cTextWidget* pWidget = MakeWidget(mpSkin);
  iGuiMaterial* pFontMaterial = mpGui->GetMaterial(eGuiMaterial_FontNormal);
  struct tCase {
    const char* msWhat;
    std::function<void()> mDraw;
    cVector2f mvFontSize;
    cColor mColor;
  };
  // A colour passed in replaces the font's but is still multiplied. The highlight attribute has
  // three components, and its expected alpha of 0.5 means it counts as opaque before the
  // multiplier.
  const tCase vCases[] = {
      {"default text", [&] { pWidget->DrawDefaultText(u"AB", cVector3f(100, 50, 3), eFontAlign_Left); },
       cVector2f(10, 12), cColor(0.5f, 0.5f, 0, 0.5f)},
      {"default text in a colour of its own",
       [&] { pWidget->DrawDefaultText(u"AB", cVector3f(100, 50, 3), eFontAlign_Left, cColor(0, 0, 1, 1)); },
       cVector2f(10, 12), cColor(0, 0, 1, 0.5f)},
      {"highlighted text",
       [&] { pWidget->DrawDefaultTextHighlighted(u"AB", cVector3f(100, 50, 3), eFontAlign_Left); },
       cVector2f(10, 12), cColor(0, 1, 0, 0.5f)},
      {"window label font",
       [&] { pWidget->DrawSkinFontText(u"AB", eGuiSkinFont_WindowLabel, cVector3f(100, 50, 3), eFontAlign_Left); },
       cVector2f(20, 24), cColor(0, 0, 1, 0.5f)},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    c.mDraw();
    const std::vector<tQueued> vItems = TakeQueue();
    // Fatal on a mismatch, because the loop below indexes both items.
    ASSERT_EQ(vItems.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      // Each glyph half the font's width wide, the second one half a width further.
      EXPECT_EQ(vItems[i].mvPos, cVector3f(100 + static_cast<float>(i) * c.mvFontSize.x * 0.5f, 50, 3));
      // The window label font gives glyphs 10 by 24, at x 100 and 110.
      EXPECT_EQ(vItems[i].mvSize, cVector2f(c.mvFontSize.x * 0.5f, c.mvFontSize.y));
      EXPECT_FLOAT_EQ(vItems[i].mColor.r, c.mColor.r);
      EXPECT_FLOAT_EQ(vItems[i].mColor.g, c.mColor.g);
      EXPECT_FLOAT_EQ(vItems[i].mColor.b, c.mColor.b);
      EXPECT_FLOAT_EQ(vItems[i].mColor.a, c.mColor.a);
      EXPECT_EQ(vItems[i].mpMaterial, pFontMaterial);
    }
  }
  // The skin has no disabled font: nothing is drawn in it.
  pWidget->DrawSkinFontText(u"AB", eGuiSkinFont_Disabled, cVector3f(100, 50, 3), eFontAlign_Left);
  // An absent font does not fall back to the Default one, which this skin does have.
  EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(WidgetTextDrawTest, AWidgetWithoutADefaultFontDrawsNoText) {
  // The set itself was created with a skin that has a Default font, so an empty queue also shows
  // that the widget does not borrow the set's skin for its text.
  cTextWidget* pWidget = MakeWidget(nullptr);
  pWidget->DrawDefaultText(u"AB", cVector3f(100, 50, 3), eFontAlign_Left);
  pWidget->DrawDefaultText(u"AB", cVector3f(100, 50, 3), eFontAlign_Left, cColor(1, 1, 1, 1));
  pWidget->DrawDefaultTextHighlighted(u"AB", cVector3f(100, 50, 3), eFontAlign_Left);
  pWidget->DrawSkinFontText(u"AB", eGuiSkinFont_Default, cVector3f(100, 50, 3), eFontAlign_Left);
  // The queue is not taken between the calls, so this one check covers all four.
  EXPECT_TRUE(TakeQueue().empty());
}

}  // namespace
}  // namespace vyke
