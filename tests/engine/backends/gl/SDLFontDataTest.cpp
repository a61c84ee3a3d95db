/*
 * Loads bitmap fonts through a GL test device and checks their metrics, glyph table, page textures
 * and log messages. A test writes a page image into a temporary folder, builds the font XML from
 * Font and Char, and passes it to Load, which writes it beside the page and has the font data read
 * both. The page file must be written before Load, because the font reads its pages while it is
 * created. Pixels come from a small text-based loader, so a test can state exact texel values in a
 * string.
 */
#include "engine/backends/gl/SDLFontData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoader.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/system/System.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cLogCapture;
using test::cTempFolder;

// Page images as text: "L" or "RGBA", width, height, then every byte of the pixels.
class cTextBitmapLoader : public iBitmapLoader {
 public:
  // Page names such as ui_0.pg carry this extension, which is how the handler can match them to
  // this loader.
  cTextBitmapLoader() { AddSupportedExtension("pg"); }
  cBitmap* LoadBitmap(const tWString& asFile, int, int) override {
    std::ifstream file(cSystem::WideToUtf8(asFile));
    std::string sFormat;
    int lW = 0, lH = 0;
    // A file that could not be opened fails the first extraction too, so missing and malformed
    // pages both end as null.
    if (!(file >> sFormat >> lW >> lH)) return nullptr;
    auto* pBitmap = new cBitmap();
    pBitmap->CreateData(cVector3l(lW, lH, 1), sFormat == "L" ? ePixelFormat_Luminance : ePixelFormat_RGBA);
    cBitmapData* pData = pBitmap->GetData(0, 0);
    // The value goes through an int because extracting into an unsigned char would take one
    // character instead of a number. The loop also ends when the text runs out, so "RGBA 4 2" is a
    // usable page without listed pixels.
    for (int i = 0, v = 0; i < pData->mlSize && file >> v; ++i) pData->mpData[i] = static_cast<unsigned char>(v);
    return pBitmap;
  }
  bool SaveBitmap(cBitmap*, const tWString&, int) override { return false; }
  bool LoadsCompressedData() override { return false; }
};

class SDLFontDataTest : public cGLDeviceTest {
 protected:
  void SetUp() override { mHandler.AddLoader(new cTextBitmapLoader()); }

  // Returns the font after a failed load as well, so a test can inspect what is left of it. The
  // full path is expected to be recorded in either case. SetUp has to come first, since the pages
  // are loaded through the handler it passes.
  std::unique_ptr<cSDLFontData> Load(const std::string& asFnt, bool abExpected = true) {
    std::unique_ptr<cSDLFontData> pFont(static_cast<cSDLFontData*>(Device()->CreateFontData("ui")));
    pFont->SetUp(&mHandler);
    const tWString sPath = mFolder.Write("fonts/ui.fnt", asFnt);
    EXPECT_EQ(pFont->CreateFromBitmapFile(sPath), abExpected);
    EXPECT_EQ(pFont->GetFullPath(), sPath);
    return pFont;
  }

  // The expected metrics follow from these numbers: the outline of 2 counts twice in the line
  // height, 32 + 4 = 36, and twice in the base, 26 + 4 = 30.
  static std::string Font(const std::string& asChars, const std::string& asPages = "<page id=\"0\" file=\"ui_0.pg\"/>") {
    return "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"x\" size=\"32\" outline=\"2\"/>\n"
           "  <common lineHeight=\"32\" base=\"26\" scaleW=\"4\" scaleH=\"2\" pages=\"1\"/>\n  <pages>" +
           asPages + "</pages>\n  <chars>" + asChars + "</chars>\n</font>\n";
  }

  // Glyphs are 2 x 2 on a 4 x 2 page, so x 0 picks the left half and x 2 the right half.
  static std::string Char(int alId, int alX, int alPage = 0) {
    std::ostringstream s;
    s << "<char id=\"" << alId << "\" x=\"" << alX << "\" y=\"0\" width=\"2\" height=\"2\" xoffset=\"3\" "
      << "yoffset=\"4\" xadvance=\"10\" page=\"" << alPage << "\"/>";
    return s.str();
  }

  cTempFolder mFolder;
  // Device() is called while the fixture is being constructed, before SetUp runs, so the base
  // class has to provide the device by then.
  cBitmapLoaderHandler mHandler{nullptr, Device()};
};

TEST_F(SDLFontDataTest, LoadsMetricsGlyphsAndPages) {
  mFolder.Write("fonts/ui_0.pg", "L 4 2 10 20 30 40 50 60 70 80");
  auto pFont = Load(Font(Char(65, 0) + Char(66, 2) + Char(65, 2)));
  EXPECT_FLOAT_EQ(pFont->GetHeight(), 36.0f);
  EXPECT_FLOAT_EQ(pFont->GetBaselineRatio(), 30.0f / 36.0f);
  EXPECT_FLOAT_EQ(pFont->GetSizeScale(), 1.0f);
  EXPECT_EQ(pFont->GetFirstChar(), 0);
  // The table is indexed by id: the highest id, 66, gives slots 0 to 66, which is 67 of them, and
  // ids not in the file stay null.
  EXPECT_EQ(pFont->GetLastChar(), 66);
  ASSERT_EQ(pFont->GetGlyphNum(), 67);
  EXPECT_EQ(pFont->GetGlyph(64), nullptr);

  const cGlyph* pA = pFont->GetGlyph(65);
  ASSERT_NE(pA, nullptr);
  EXPECT_EQ(pA->mvImagePos, cVector2l(2, 0));  // the later of the two 'A's
  // Horizontal values are divided by the base of 30 and multiplied by the baseline ratio: 3 / 30 *
  // 30 / 36 = 3 / 36.
  EXPECT_FLOAT_EQ(pA->mvOffset.x, 3.0f / 30.0f * (30.0f / 36.0f));
  EXPECT_FLOAT_EQ(pA->mvOffset.y, 4.0f / 36.0f);
  // The outline is added once to the advance: 10 + 2 = 12.
  EXPECT_FLOAT_EQ(pA->mfAdvance, 12.0f / 30.0f * (30.0f / 36.0f));

  ASSERT_EQ(pFont->GetPageNum(), 1);
  iTexture* pPage = pFont->GetPage(0);
  EXPECT_EQ(pPage->GetName(), cSystem::WideToUtf8(mFolder.Path("fonts/ui")) + "_0");
  // A one-channel page becomes luminance with alpha, two bytes a texel, so 4 x 2 texels fill 16
  // bytes. The page's values are looked for in the second byte: texel 0 at index 1 holds 10.
  EXPECT_EQ(pPage->GetPixelFormat(), ePixelFormat_LuminanceAlpha);
  std::vector<unsigned char> vTexels(16, 0);
  Device()->CopyTextureToMemory(pPage, vTexels.data(), static_cast<int>(vTexels.size()));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(vTexels[static_cast<size_t>(i * 2 + 1)], (i + 1) * 10) << "texel " << i;
}

TEST_F(SDLFontDataTest, BadIdsAndMissingPagesAreSkippedWithWarnings) {
  mFolder.Write("fonts/ui_0.pg", "RGBA 4 2");
  cLogCapture capture;
  // Glyph 33 has a valid id but names page 1 while the font lists page 0 alone. Glyph 34 is the
  // one that loads.
  auto pFont = Load(Font(Char(-1, 0) + Char(70000, 0) + Char(2000000000, 0) + Char(33, 0, 1) + Char(34, 0)));
  EXPECT_EQ(capture.CountContaining("contain glyph with invalid id: -1. Skipping loading of it!"), 1);
  EXPECT_EQ(capture.CountContaining("contain glyph with invalid id: 70000."), 1);
  EXPECT_EQ(capture.CountContaining("contain glyph with invalid id: 2000000000."), 1);
  EXPECT_EQ(capture.CountContaining("is on page 1, which does not exist"), 1);
  // The table is sized by the valid ids only.
  EXPECT_EQ(pFont->GetGlyphNum(), 35);
  // Id 33 lies inside the table of 35 slots, so this is an empty slot and not an index past the
  // end.
  EXPECT_EQ(pFont->GetGlyph(33), nullptr);
  EXPECT_NE(pFont->GetGlyph(34), nullptr);
}

// Values that do not fit an int read as its largest value; added to the outline they overflowed.
TEST_F(SDLFontDataTest, MetricsOutOfRangeRefuseTheFontOrSkipTheGlyph) {
  mFolder.Write("fonts/ui_0.pg", "RGBA 4 2");
  const std::pair<std::string, std::string> vFontCases[] = {
      {"outline=\"2\"", "outline=\"99999999999\""},
      {"lineHeight=\"32\"", "lineHeight=\"2147483647\""},
      {"base=\"26\"", "base=\"-2147483648\""},
  };
  // One attribute is changed per turn and the rest stay valid. A text that find misses would make
  // replace throw, so these strings must match what Font writes.
  for (const auto& [sFrom, sTo] : vFontCases) {
    std::string sFont = Font(Char(65, 0));
    sFont.replace(sFont.find(sFrom), sFrom.size(), sTo);
    cLogCapture capture;
    Load(sFont, false);
    EXPECT_EQ(capture.CountContaining("has a line height, base or outline out of range"), 1) << sTo;
  }

  std::string sHuge = Char(66, 2);
  sHuge.replace(sHuge.find("xadvance=\"10\""), 13, "xadvance=\"2147483647\"");
  std::string sFar = Char(67, 2);
  sFar.replace(sFar.find("x=\"2\""), 5, "x=\"-70000\"");
  cLogCapture capture;
  // A bad glyph metric costs that glyph alone, whereas a bad font metric refuses the whole font.
  auto pFont = Load(Font(Char(65, 0) + sHuge + sFar));
  EXPECT_EQ(capture.CountContaining("glyph 66 has a metric out of range. Skipping loading of it!"), 1);
  EXPECT_EQ(capture.CountContaining("glyph 67 has a metric out of range."), 1);
  EXPECT_NE(pFont->GetGlyph(65), nullptr);
  EXPECT_EQ(pFont->GetGlyph(66), nullptr);
  EXPECT_EQ(pFont->GetGlyph(67), nullptr);
}

TEST_F(SDLFontDataTest, FontWithoutCharsHasAnEmptyTable) {
  mFolder.Write("fonts/ui_0.pg", "RGBA 4 2");
  auto pFont = Load(Font(""));
  EXPECT_EQ(pFont->GetGlyphNum(), 0);
  // With no glyphs the last character is still 65535, so it is no bound for indexing the table.
  EXPECT_EQ(pFont->GetLastChar(), 65535);
  EXPECT_EQ(pFont->GetPage(0)->GetPixelFormat(), ePixelFormat_RGBA);
}

TEST_F(SDLFontDataTest, FailuresReportAndReturnFalse) {
  std::unique_ptr<iFontData> pMissing(Device()->CreateFontData("missing"));
  {
    cLogCapture capture;
    EXPECT_FALSE(pMissing->CreateFromBitmapFile(mFolder.Path("none.fnt")));
    // A missing description fails silently; the caller learns of it from the return value.
    EXPECT_TRUE(capture.Lines().empty());
  }
  {
    // Only bitmap font descriptions are read: an outline font file is refused without a word.
    cLogCapture capture;
    EXPECT_FALSE(pMissing->CreateFromFontFile(mFolder.Path("none.ttf"), 16, 32, 126));
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(pMissing->GetGlyphNum(), 0);
  }
  {
    cLogCapture capture;
    // The file exists here but does not parse, which is logged, unlike a missing one.
    Load("not <xml", false);
    EXPECT_EQ(capture.CountContaining("Couldn't load angle code font file '"), 1);
  }
  {
    cLogCapture capture;
    // This test writes no ui_0.pg, so the description parses and the load then fails at its page.
    auto pFont = Load(Font(Char(65, 0)), false);
    EXPECT_EQ(capture.CountContaining("Couldn't load bitmap "), 1);
    EXPECT_EQ(capture.CountContaining("ui_0.pg for FNT file '"), 1);
    EXPECT_EQ(pFont->GetPageNum(), 0);
  }
}

}  // namespace
}  // namespace vyke
