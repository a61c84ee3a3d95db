#include "engine/resources/FontData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke {
namespace {

// Characters 32-126, each one unit wide except 'W' (3 units); 'x' is missing from the table.
class cMonoFont : public iFontData {
 public:
  cMonoFont() : iFontData("mono", nullptr) {
    mlFirstChar = 32;
    mlLastChar = 126;
    for (int c = mlFirstChar; c <= mlLastChar; ++c) {
      if (c == 'x') {
        mvGlyphs.emplace_back();
        continue;
      }
      mvGlyphs.emplace_back(CreateGlyph(0, cVector2l(0, 0), cVector2l(0, 0), cVector2l(1, 1), cVector2l(1, 1),
                                        c == 'W' ? 3 : 1));
    }
  }
  bool CreateFromFontFile(const tWString&, int, uint16_t, uint16_t) override { return false; }
  bool CreateFromBitmapFile(const tWString&) override { return false; }
};

// Only the two loaders of its own: the rest is the font's.
class cBareFont : public iFontData {
 public:
  explicit cBareFont(iLowLevelGraphics* apLowLevelGraphics) : iFontData("bare", apLowLevelGraphics) {}
  bool CreateFromFontFile(const tWString&, int, uint16_t, uint16_t) override { return false; }
  bool CreateFromBitmapFile(const tWString&) override { return false; }
};

TEST(FontDataTest, AFontIsMadeEmptyWithItsNameAndGraphicsAndIsNeverReloaded) {
  cRecordingLowLevelGraphics device;
  cBareFont font(&device);
  EXPECT_EQ(font.GetName(), "bare");
  EXPECT_TRUE(font.GetFullPath().empty());
  EXPECT_EQ(font.GetLowLevelGraphics(), &device);
  EXPECT_EQ(font.GetGlyphNum(), 0);
  EXPECT_EQ(font.GetGlyph(0), nullptr);
  EXPECT_FLOAT_EQ(font.GetHeight(), 0);
  EXPECT_FALSE(font.Reload());
  font.Unload();
  font.Destroy();
  EXPECT_EQ(font.GetName(), "bare");
  EXPECT_FLOAT_EQ(font.GetLength(cVector2f(1, 1), u"abc"), 0);
}

TEST(FontDataTest, LengthSumsTheAdvancesOfTheCharactersTheFontHas) {
  cMonoFont font;
  EXPECT_FLOAT_EQ(font.GetLength(cVector2f(2, 5), u"ab c"), 8);
  EXPECT_FLOAT_EQ(font.GetLength(cVector2f(1, 1), u"W"), 3);
  EXPECT_FLOAT_EQ(font.GetLength(cVector2f(1, 1), u""), 0);
  // Outside 32-126, or without a glyph: nothing.
  EXPECT_FLOAT_EQ(font.GetLength(cVector2f(1, 1), u"a\u00e9\u4e2d\x01x"), 1);
  // Measuring stops at the first zero character.
  EXPECT_FLOAT_EQ(font.GetLength(cVector2f(1, 1), tWString(u"ab\0cd", 5)), 2);
  // No text at all measures nothing.
  EXPECT_FLOAT_EQ(font.GetLength(cVector2f(1, 1), static_cast<const char16_t*>(nullptr)), 0);
}

// A font whose loader set the baseline ratio 30 / 36 (x) and size scale 1 (y): a glyph's pixel
// metrics are divided by the reference size (30, 36) and multiplied by those factors; the GUI
// graphic is not made here.
TEST(FontDataTest, GlyphMetricsAreInUnitsOfTheReferenceSizeTimesTheScale) {
  class cScaledFont : public cMonoFont {
   public:
    cScaledFont() { mfBaselineRatio = 30.0f / 36.0f; }
  } font;
  std::unique_ptr<cGlyph> pGlyph(
      font.CreateGlyph(0, cVector2l(4, 8), cVector2l(6, 9), cVector2l(12, 18), cVector2l(30, 36), 15));
  ASSERT_NE(pGlyph, nullptr);
  const float fX = 30.0f / 36.0f;
  EXPECT_FLOAT_EQ(pGlyph->mvOffset.x, 6.0f / 30 * fX);
  EXPECT_FLOAT_EQ(pGlyph->mvOffset.y, 9.0f / 36);
  EXPECT_FLOAT_EQ(pGlyph->mvSize.x, 12.0f / 30 * fX);
  EXPECT_FLOAT_EQ(pGlyph->mvSize.y, 18.0f / 36);
  EXPECT_FLOAT_EQ(pGlyph->mfAdvance, 15.0f / 30 * fX);
  EXPECT_EQ(pGlyph->mvImagePos, cVector2l(4, 8));
  EXPECT_EQ(pGlyph->mvImageSize, cVector2l(12, 18));
  EXPECT_EQ(pGlyph->mpGuiGfx, nullptr);
  EXPECT_EQ(font.GetScriptableClassName(), "iFontData");
}

// The loader's size scale multiplies the y metrics; x follows the baseline ratio alone.
TEST(FontDataTest, TheSizeScaleMultipliesTheGlyphsHeightMetrics) {
  class cScaledFont : public cMonoFont {
   public:
    cScaledFont() {
      mfBaselineRatio = 0.5f;
      mfSizeScale = 1.25f;
    }
  } font;
  std::unique_ptr<cGlyph> pGlyph(
      font.CreateGlyph(0, cVector2l(0, 0), cVector2l(4, 10), cVector2l(8, 20), cVector2l(16, 40), 12));
  ASSERT_NE(pGlyph, nullptr);
  EXPECT_FLOAT_EQ(pGlyph->mvOffset.x, 4.0f / 16 * 0.5f);
  EXPECT_FLOAT_EQ(pGlyph->mvOffset.y, 10.0f / 40 * 1.25f);
  EXPECT_FLOAT_EQ(pGlyph->mvSize.x, 8.0f / 16 * 0.5f);
  EXPECT_FLOAT_EQ(pGlyph->mvSize.y, 20.0f / 40 * 1.25f);
  EXPECT_FLOAT_EQ(pGlyph->mfAdvance, 12.0f / 16 * 0.5f);
}

// A description with no reference size gives finite metrics, never a division by zero.
TEST(FontDataTest, AZeroReferenceSizeGivesFiniteMetrics) {
  cMonoFont font;
  std::unique_ptr<cGlyph> pGlyph(
      font.CreateGlyph(0, cVector2l(0, 0), cVector2l(2, 3), cVector2l(5, 7), cVector2l(0, 0), 6));
  ASSERT_NE(pGlyph, nullptr);
  for (float f : {pGlyph->mvOffset.x, pGlyph->mvOffset.y, pGlyph->mvSize.x, pGlyph->mvSize.y, pGlyph->mfAdvance})
    EXPECT_TRUE(std::isfinite(f)) << f;
}

struct tWrapCase {
  const char* msName;
  std::u16string msText;
  float mfLimit;
  std::vector<std::u16string> mvRows;
  std::vector<bool> mvFlags;
  cVector2f mvSize = cVector2f(1, 1);
};

TEST(FontDataTest, WordWrapping) {
  const tWrapCase vCases[] = {
      {"fits", u"a b", 10, {u"a b"}, {true}},
      {"one long word", u"abcdefghijkl", 4, {u"abcdefghijkl"}, {true}},
      {"new lines always break", u"a\nb", 10, {u"a", u"b"}, {true, true}},
      {"two new lines give an empty row", u"a\n\nb", 10, {u"a", u"", u"b"}, {true, true, true}},
      {"wraps at the last space", u"aa bb cc", 5, {u"aa bb", u"cc"}, {false, true}},
      {"an over-wide word gets its own row", u"ab WWWW cd", 5, {u"ab", u"WWWW", u"cd"}, {false, false, true}},
      {"an over-wide first word overflows and the next wraps", u"WWWW ab", 3, {u"WWWW", u"ab"}, {false, true}},
      {"a leading space breaks when the word after it overflows", u" WWWW", 2, {u"", u"WWWW"}, {false, true}},
      {"spaces inside rows stay", u"a  b c", 4, {u"a  b", u"c"}, {false, true}},
      {"a row may end with a space before a new line", u"ab \ncd", 10, {u"ab ", u"cd"}, {true, true}},
      {"a wrap and a new line at the same step", u"aa bb\ncc", 4, {u"aa", u"bb", u"cc"}, {false, true, true}},
      {"empty", u"", 5, {u""}, {true}},
      // The trailing space is the last candidate: the row breaks there and an empty row follows.
      {"a trailing space past the limit", u"ab cd ", 2, {u"ab", u"cd", u""}, {false, false, true}},
      {"characters the font lacks take no room", u"a\u00e9\u00e9\u00e9 b", 3, {u"a\u00e9\u00e9\u00e9 b"}, {true}},
      // 5 units at size 1 would fit; at twice the width the row is 10 wide and wraps.
      {"rows are measured at the text's size", u"aa bb", 6, {u"aa", u"bb"}, {false, true}, cVector2f(2, 1)},
      {"the height of the size does not widen a row", u"aa bb", 6, {u"aa bb"}, {true}, cVector2f(1, 4)},
  };
  cMonoFont font;
  for (const tWrapCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    tWStringVec vRows;
    std::vector<bool> vFlags;
    font.GetWordWrapRows(c.mfLimit, c.mvSize, c.msText, vRows, &vFlags);
    EXPECT_EQ(vRows, c.mvRows);
    EXPECT_EQ(vFlags, c.mvFlags);
  }
}

TEST(FontDataTest, WrappedRowsAreAppendedToWhatTheListHeld) {
  cMonoFont font;
  tWStringVec vRows{u"kept"};
  font.GetWordWrapRows(2, cVector2f(1, 1), u"aa bb", vRows);
  EXPECT_EQ(vRows, (tWStringVec{u"kept", u"aa", u"bb"}));
}

// Going, a font frees the graphic of every glyph that has one, through the deleter the GUI gave;
// glyphs without a graphic and the table's empty entries are passed over.
std::vector<const cGuiGfxElement*> gvFreedGfx;
TEST(FontDataTest, AGoingFontFreesEachGlyphsGraphic) {
  gvFreedGfx.clear();
  // Stand-ins for the GUI's graphics: only their addresses are handed around, never read.
  alignas(8) static char vGfx[2][8];
  auto* pFirst = reinterpret_cast<cGuiGfxElement*>(vGfx[0]);
  auto* pSecond = reinterpret_cast<cGuiGfxElement*>(vGfx[1]);
  {
    cMonoFont font;
    cGlyph* pA = font.GetGlyphForEdit('a' - font.GetFirstChar());
    cGlyph* pB = font.GetGlyphForEdit('b' - font.GetFirstChar());
    ASSERT_NE(pA, nullptr);
    ASSERT_NE(pB, nullptr);
    ASSERT_EQ(font.GetGlyph('x' - font.GetFirstChar()), nullptr);
    for (auto [pGlyph, pGfx] : {std::pair{pA, pFirst}, std::pair{pB, pSecond}}) {
      pGlyph->mpGuiGfx = pGfx;
      pGlyph->mpGuiGfxDeleter = [](cGuiGfxElement* apGfx) { gvFreedGfx.push_back(apGfx); };
    }
    EXPECT_TRUE(gvFreedGfx.empty());
  }
  ASSERT_EQ(gvFreedGfx.size(), 2u);
  EXPECT_EQ(std::count(gvFreedGfx.begin(), gvFreedGfx.end(), pFirst), 1);
  EXPECT_EQ(std::count(gvFreedGfx.begin(), gvFreedGfx.end(), pSecond), 1);
}

}  // namespace
}  // namespace vyke
