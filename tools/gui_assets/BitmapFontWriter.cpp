/*
 * Turns a range of character codes of an outline font into a texture page and an XML description,
 * using FreeType. Write rasterises the characters into tGlyph records, lets Pack place them on a
 * page that is enlarged until they fit, copies their coverage into the page's alpha and saves
 * first the page, then the description. The records carry the data between the steps: Pack fills
 * in mlX and mlY, which the pixel copy and the XML both read. When the description cannot be
 * saved, the page already written stays on disk.
 */
#include "tools/gui_assets/BitmapFontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Size and offsets include the clear margin Write adds, the advance does not. mvCoverage holds
// mlWidth * mlHeight bytes, row after row without padding, and is empty for a glyph without
// pixels.
struct tGlyph {
  int mlId = 0;
  int mlWidth = 0, mlHeight = 0;
  int mlXOffset = 0, mlYOffset = 0, mlAdvance = 0;
  int mlX = 0, mlY = 0;
  std::vector<unsigned char> mvCoverage;
};

// Frees the library and the face on every path out.
struct tFreeType {
  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
  ~tFreeType() {
    // The face goes first: closing the library also destroys the faces opened from it, and mFace
    // would then dangle.
    if (mFace) FT_Done_Face(mFace);
    if (mLibrary) FT_Done_FreeType(mLibrary);
  }
};

// Rows of glyphs, left to right, one pixel apart; true when all fit the page.
bool Pack(std::vector<tGlyph>& avGlyphs, int alPageW, int alPageH) {
  // Each call starts again at (1, 1), so places left by a failed attempt are overwritten. Two
  // glyphs of 10 x 12 land at (1, 1) and (12, 1); a new row starts below the tallest glyph of the
  // last one.
  int x = 1, y = 1, lRowHeight = 0;
  for (tGlyph& glyph : avGlyphs) {
    if (x + glyph.mlWidth + 1 > alPageW) {
      x = 1;
      y += lRowHeight + 1;
      lRowHeight = 0;
    }
    if (y + glyph.mlHeight + 1 > alPageH) return false;
    glyph.mlX = x;
    glyph.mlY = y;
    x += glyph.mlWidth + 1;
    lRowHeight = std::max(lRowHeight, glyph.mlHeight);
  }
  return true;
}

}  // namespace

bool cBitmapFontWriter::Write(const tString& asFontFile, int alPixelSize, int alFirst, int alLast,
                              const tWString& asFolder, const tString& asName) {
  tFreeType ft;
  // The order matters: each call needs the result of the one before, and || stops at the first
  // that fails. A width of 0 means the same as the height.
  if (FT_Init_FreeType(&ft.mLibrary) != 0 || FT_New_Face(ft.mLibrary, asFontFile.c_str(), 0, &ft.mFace) != 0 ||
      FT_Set_Pixel_Sizes(ft.mFace, 0, static_cast<FT_UInt>(alPixelSize)) != 0) {
    Error("Could not read the font '%s'\n", asFontFile.c_str());
    return false;
  }
  // FreeType gives these metrics in 1/64 pixel, so the shift yields whole pixels: 1216 becomes 19.
  const int lLineHeight = static_cast<int>(ft.mFace->size->metrics.height >> 6);
  const int lBase = static_cast<int>(ft.mFace->size->metrics.ascender >> 6);

  std::vector<tGlyph> vGlyphs;
  for (int c = alFirst; c <= alLast; ++c) {
    // Codes the font has no glyph for (the control characters 127-159) are left out.
    if (FT_Get_Char_Index(ft.mFace, static_cast<FT_ULong>(c)) == 0) continue;
    if (FT_Load_Char(ft.mFace, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot pSlot = ft.mFace->glyph;
    const FT_Bitmap& bitmap = pSlot->bitmap;
    tGlyph glyph;
    glyph.mlId = c;
    glyph.mlWidth = static_cast<int>(bitmap.width);
    glyph.mlHeight = static_cast<int>(bitmap.rows);
    glyph.mlXOffset = pSlot->bitmap_left;
    // bitmap_top counts upwards from the baseline, the offset downwards from the top of the line:
    // with a base of 15 and a top of 12 the glyph starts 3 pixels down.
    glyph.mlYOffset = lBase - pSlot->bitmap_top;
    glyph.mlAdvance = static_cast<int>(pSlot->advance.x >> 6);
    // A glyph with pixels gets a clear texel on every side: drawn smaller than its size (a
    // 12-pixel label from this 16-pixel font), a stroke one texel thin still covers a pixel
    // centre of its quad, where without the margin a hyphen's quad falls between two rows.
    const int lMargin = glyph.mlWidth > 0 && glyph.mlHeight > 0 ? 1 : 0;
    // Keeps the width of the source rows before the margin widens the glyph. A hyphen of 9 x 1
    // becomes 11 x 3, and its offsets move back by one so that the visible pixels stay where they
    // were.
    const int lInnerWidth = glyph.mlWidth;
    glyph.mlWidth += 2 * lMargin;
    glyph.mlHeight += 2 * lMargin;
    glyph.mlXOffset -= lMargin;
    glyph.mlYOffset -= lMargin;
    glyph.mvCoverage.assign(static_cast<size_t>(glyph.mlWidth * glyph.mlHeight), 0);
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
      // The pixels are copied because the next FT_Load_Char reuses the slot. Source rows are pitch
      // bytes apart, which need not equal their width.
      std::memcpy(glyph.mvCoverage.data() + (y + lMargin) * glyph.mlWidth + lMargin, bitmap.buffer + y * bitmap.pitch,
                  static_cast<size_t>(lInnerWidth));
    }
    vGlyphs.push_back(std::move(glyph));
  }

  int lPageW = 128, lPageH = 128;
  // The sides double in turn, width first: 128 x 128, 256 x 128, 256 x 256 and so on. The last
  // size tried is 4096 x 4096.
  while (!Pack(vGlyphs, lPageW, lPageH)) {
    if (lPageW <= lPageH) {
      lPageW *= 2;
    } else {
      lPageH *= 2;
    }
    if (lPageW > 4096) {
      Error("The glyphs of '%s' do not fit a page\n", asFontFile.c_str());
      return false;
    }
  }

  cBitmap page;
  page.CreateData(cVector3l(lPageW, lPageH, 1), ePixelFormat_RGBA);
  page.Clear(cColor(1, 1, 1, 0), 0, 0);
  unsigned char* pPixels = page.GetData(0, 0)->mpData;
  for (const tGlyph& glyph : vGlyphs) {
    for (int y = 0; y < glyph.mlHeight; ++y) {
      for (int x = 0; x < glyph.mlWidth; ++x) {
        // Only the fourth byte of a pixel is written; the colour stays the white of the Clear
        // above.
        pPixels[((glyph.mlY + y) * lPageW + glyph.mlX + x) * 4 + 3] =
            glyph.mvCoverage[static_cast<size_t>(y * glyph.mlWidth + x)];
      }
    }
  }
  const tString sPageFile = asName + "_0.tga";
  cBitmapLoaderDevilMisc writer;
  const tWString sPagePath = asFolder + u"/" + cSystem::Utf8ToWide(sPageFile);
  if (!writer.SaveBitmap(&page, sPagePath, 0)) {
    Error("Could not write the font page '%s'\n", cSystem::WideToUtf8(sPagePath).c_str());
    return false;
  }

  cXmlDocumentTiny document("font");
  cXmlElement* pInfo = document.CreateChildElement("info");
  // The name belongs to the face, which ft keeps open until Write returns; a font may have none.
  pInfo->SetAttributeString("face", ft.mFace->family_name ? ft.mFace->family_name : "");
  pInfo->SetAttributeInt("size", alPixelSize);
  pInfo->SetAttributeInt("outline", 0);
  cXmlElement* pCommon = document.CreateChildElement("common");
  pCommon->SetAttributeInt("lineHeight", lLineHeight);
  pCommon->SetAttributeInt("base", lBase);
  pCommon->SetAttributeInt("scaleW", lPageW);
  pCommon->SetAttributeInt("scaleH", lPageH);
  pCommon->SetAttributeInt("pages", 1);
  cXmlElement* pPage = document.CreateChildElement("pages")->CreateChildElement("page");
  pPage->SetAttributeInt("id", 0);
  pPage->SetAttributeString("file", sPageFile);
  cXmlElement* pChars = document.CreateChildElement("chars");
  pChars->SetAttributeInt("count", static_cast<int>(vGlyphs.size()));
  for (const tGlyph& glyph : vGlyphs) {
    cXmlElement* pChar = pChars->CreateChildElement("char");
    pChar->SetAttributeInt("id", glyph.mlId);
    pChar->SetAttributeInt("x", glyph.mlX);
    pChar->SetAttributeInt("y", glyph.mlY);
    pChar->SetAttributeInt("width", glyph.mlWidth);
    pChar->SetAttributeInt("height", glyph.mlHeight);
    pChar->SetAttributeInt("xoffset", glyph.mlXOffset);
    pChar->SetAttributeInt("yoffset", glyph.mlYOffset);
    pChar->SetAttributeInt("xadvance", glyph.mlAdvance);
    pChar->SetAttributeInt("page", 0);
  }
  const tWString sFntPath = asFolder + u"/" + cSystem::Utf8ToWide(asName + ".fnt");
  if (!document.SaveToFile(sFntPath)) {
    Error("Could not write the font '%s'\n", cSystem::WideToUtf8(sFntPath).c_str());
    return false;
  }
  return true;
}

}  // namespace vyke
