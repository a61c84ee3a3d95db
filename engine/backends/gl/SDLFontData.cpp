/*
 * Builds a bitmap font from an XML description: line metrics first, then a glyph table sized by
 * the highest usable id, then one texture for each page image, and last the glyphs that point into
 * those pages. A bad page fails the whole load and empties both lists, while a bad glyph is only
 * warned about and skipped. The glyph pass must come last because it checks ids against the table
 * and page numbers against the loaded pages.
 */
#include "engine/backends/gl/SDLFontData.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

constexpr int kFontLabels = eLogLabel_Graphics | eLogLabel_Gui | eLogLabel_Resources;

// The named child elements of an element, in order.
std::vector<cXmlElement*> ChildElements(cXmlElement* apParent, const tString& asName) {
  std::vector<cXmlElement*> vElements;
  if (apParent == nullptr) return vElements;
  for (iXmlNode* pNode : apParent->GetChildren()) {
    cXmlElement* pElement = pNode->ToElement();
    if (pElement && pElement->GetValue() == asName) vElements.push_back(pElement);
  }
  return vElements;
}

int IntAttribute(cXmlElement* apElement, const char* asName) {
  // A null element reads as 0, the same as a missing attribute.
  return apElement ? apElement->GetAttributeInt(asName, 0) : 0;
}

// Far beyond any real font, and small enough that the outline sums below cannot overflow
// (values that do not fit an int read as its largest value).
constexpr int kMaxMetric = 1 << 16;

// Both limits are inclusive. With line height and outline at 65536, the reference height is 65536
// + 2 * 65536 = 196608, well within an int.
bool InRange(std::initializer_list<int> alValues) {
  return std::all_of(alValues.begin(), alValues.end(), [](int v) { return v >= -kMaxMetric && v <= kMaxMetric; });
}

}  // namespace

cSDLFontData::cSDLFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics)
    : iFontData(asName, apLowLevelGraphics) {}

cSDLFontData::~cSDLFontData() { ReleasePages(); }

// Also empties the list, so a later call, such as the destructor's after a failed load, deletes
// nothing twice.
void cSDLFontData::ReleasePages() {
  for (iTexture* pPage : mvPages) delete pPage;
  mvPages.clear();
}

bool cSDLFontData::CreateFromBitmapFile(const tWString& asFileName) {
  SetFullPath(asFileName);
  const tWString sFolder = cString::GetFilePathW(asFileName);
  const tString sPath = cSystem::WideToUtf8(asFileName);

  // Opening the file is only a probe: one that cannot be opened returns false without a log entry,
  // whereas one that opens but does not parse is logged as an error.
  FILE* pFile = cSystem::FileOpen(asFileName, u"rb");
  if (pFile == nullptr) return false;
  std::fclose(pFile);

  cXmlDocumentTiny document;
  if (!document.ParseFile(asFileName)) {
    Error(kFontLabels, "Couldn't load angle code font file '%s', file does not exist or is not in XML format\n",
          sPath.c_str());
    return false;
  }

  cXmlElement* pCommon = document.GetFirstElement("common");
  cXmlElement* pInfo = document.GetFirstElement("info");
  const int lLineHeight = IntAttribute(pCommon, "lineHeight");
  const int lBase = IntAttribute(pCommon, "base");
  const int lOutline = IntAttribute(pInfo, "outline");
  if (!InRange({lLineHeight, lBase, lOutline})) {
    Error(kFontLabels, "Font '%s' has a line height, base or outline out of range (%d %d %d)\n", sPath.c_str(),
          lLineHeight, lBase, lOutline);
    return false;
  }
  // The outline is added twice to both values. A line height of 32, base of 26 and outline of 2
  // give a height of 36, a base of 30 and a baseline ratio of 30 / 36, about 0.83.
  const int lRefHeight = lLineHeight + 2 * lOutline;
  const int lRefBase = lBase + 2 * lOutline;
  mfHeight = static_cast<float>(lRefHeight);
  mfBaselineRatio = lRefHeight != 0 ? static_cast<float>(lRefBase) / static_cast<float>(lRefHeight) : 1.0f;
  mfSizeScale = 1.0f;

  const std::vector<cXmlElement*> vChars = ChildElements(document.GetFirstElement("chars"), "char");
  int lHighestId = -1;
  for (cXmlElement* pChar : vChars) {
    const int lId = IntAttribute(pChar, "id");
    // Ids above kMaxGlyphId are passed over, so one huge id cannot inflate the table. Ids 65, 66
    // and 70000 give a highest id of 66 and 67 slots, and the glyph pass then rejects 70000.
    if (lId <= kMaxGlyphId && lId > lHighestId) lHighestId = lId;
  }
  mlFirstChar = 0;
  mlLastChar = static_cast<uint16_t>(lHighestId);
  mvGlyphs.clear();
  mvGlyphs.resize(static_cast<size_t>(lHighestId + 1));

  // Pages of an earlier load go first, so that page numbers in the glyphs index this file's pages
  // only.
  ReleasePages();
  const std::vector<cXmlElement*> vPages = ChildElements(document.GetFirstElement("pages"), "page");
  for (size_t i = 0; i < vPages.size(); ++i) {
    const tWString sPageFile = cSystem::Utf8ToWide(vPages[i]->GetAttributeString("file"));
    const tWString sPagePath = sFolder.empty() ? sPageFile : cString::SetFilePathW(sPageFile, sFolder);
    std::unique_ptr<cBitmap> pBitmap(mpBitmapLoader ? mpBitmapLoader->LoadBitmap(sPagePath, 0, 0) : nullptr);
    if (!pBitmap) {
      Error(kFontLabels, "Couldn't load bitmap %s for FNT file '%s'\n", cSystem::WideToUtf8(sPagePath).c_str(),
            sPath.c_str());
      ReleasePages();
      mvGlyphs.clear();
      return false;
    }

    if (pBitmap->GetPixelFormat() == ePixelFormat_Alpha || pBitmap->GetPixelFormat() == ePixelFormat_Luminance) {
      auto pConverted = std::make_unique<cBitmap>();
      pConverted->CreateData(pBitmap->GetSize(), ePixelFormat_LuminanceAlpha);
      // Read as alpha, the page's values land in the alpha channel.
      pBitmap->SetPixelFormat(ePixelFormat_Alpha);
      pConverted->Blit(pBitmap.get(), cVector3l(0, 0, 0), pBitmap->GetSize(), cVector3l(0, 0, 0));
      pBitmap = std::move(pConverted);
    }

    const tString sTextureName =
        cString::SetFileExt(cSystem::WideToUtf8(asFileName), "") + "_" + std::to_string(i);
    iTexture* pTexture =
        mpLowLevelGraphics ? mpLowLevelGraphics->CreateTexture(sTextureName, eTextureType_2D, eTextureUsage_Normal)
                           : nullptr;
    // The texture is not in mvPages yet, so ReleasePages would miss it and it is deleted here.
    if (pTexture == nullptr || !pTexture->CreateFromBitmap(pBitmap.get())) {
      delete pTexture;
      Error(kFontLabels, "Couldn't create texture %s for FNT file '%s'\n", sTextureName.c_str(), sPath.c_str());
      ReleasePages();
      mvGlyphs.clear();
      return false;
    }
    // The font keeps its page textures (this folder cannot reach the GUI); the GUI cuts each glyph's
    // graphic from its page when it first draws with the font, and a failed load frees the pages.
    mvPages.push_back(pTexture);
  }

  for (cXmlElement* pChar : vChars) {
    const int lId = IntAttribute(pChar, "id");
    if (lId < 0 || lId >= GetGlyphNum()) {
      Warning("Font '%s' contain glyph with invalid id: %d. Skipping loading of it!\n", sPath.c_str(), lId);
      continue;
    }
    const int lPage = IntAttribute(pChar, "page");
    // A glyph has no image to cut without its page.
    if (lPage < 0 || lPage >= GetPageNum()) {
      Warning("Font '%s' glyph %d is on page %d, which does not exist. Skipping loading of it!\n", sPath.c_str(),
              lId, lPage);
      continue;
    }
    const cVector2l vPos(IntAttribute(pChar, "x"), IntAttribute(pChar, "y"));
    const cVector2l vSize(IntAttribute(pChar, "width"), IntAttribute(pChar, "height"));
    const cVector2l vOffset(IntAttribute(pChar, "xoffset"), IntAttribute(pChar, "yoffset"));
    const int lXAdvance = IntAttribute(pChar, "xadvance");
    if (!InRange({vPos.x, vPos.y, vSize.x, vSize.y, vOffset.x, vOffset.y, lXAdvance})) {
      Warning("Font '%s' glyph %d has a metric out of range. Skipping loading of it!\n", sPath.c_str(), lId);
      continue;
    }
    const int lAdvance = lXAdvance + lOutline;
    // When an id appears twice, the later entry replaces the earlier one. Ids without an entry
    // keep an empty slot.
    mvGlyphs[static_cast<size_t>(lId)].reset(
        CreateGlyph(lPage, vPos, vOffset, vSize, cVector2l(lRefBase, lRefHeight), lAdvance));
  }
  return true;
}

}  // namespace vyke
