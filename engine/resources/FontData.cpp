/*
 * Turns glyph measurements into metrics that do not depend on the text size, and measures and
 * wraps text with them. CreateGlyph divides by a reference size, GetLength multiplies the stored
 * advances by a text size, and GetWordWrapRows measures its rows through GetLength. Glyph and page
 * lookups answer null for an index out of range.
 */
#include "engine/resources/FontData.h"

namespace vyke {

cGlyph::~cGlyph() {
  if (mpGuiGfx && mpGuiGfxDeleter) mpGuiGfxDeleter(mpGuiGfx);
  mpGuiGfx = nullptr;
}

iFontData::iFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics)
    : iResourceBase(asName, u"", false), mpLowLevelGraphics(apLowLevelGraphics) {}

iFontData::~iFontData() = default;

cGlyph* iFontData::CreateGlyph(int alPage, const cVector2l& avImagePos, const cVector2l& avOffset,
                               const cVector2l& avSize, const cVector2l& avRefSize, int alAdvance) const {
  // A reference size of 0 becomes 1, so that the divisions below stay defined. With a reference of
  // 16 and a baseline ratio of 1, an advance of 8 is stored as 0.5, which gives 10 at text size
  // 20.
  const float fRefX = avRefSize.x != 0 ? static_cast<float>(avRefSize.x) : 1.0f;
  const float fRefY = avRefSize.y != 0 ? static_cast<float>(avRefSize.y) : 1.0f;
  auto* pGlyph = new cGlyph();
  pGlyph->mlPage = alPage;
  pGlyph->mvImagePos = avImagePos;
  pGlyph->mvImageSize = avSize;
  pGlyph->mvOffset = cVector2f(avOffset.x / fRefX * mfBaselineRatio, avOffset.y / fRefY * mfSizeScale);
  pGlyph->mvSize = cVector2f(avSize.x / fRefX * mfBaselineRatio, avSize.y / fRefY * mfSizeScale);
  pGlyph->mfAdvance = alAdvance / fRefX * mfBaselineRatio;
  return pGlyph;
}

const cGlyph* iFontData::GetGlyph(int alChar) const {
  // alChar is an index into the table, not a character code: GetLength subtracts mlFirstChar
  // before it calls this.
  if (alChar < 0 || alChar >= GetGlyphNum()) return nullptr;
  return mvGlyphs[static_cast<size_t>(alChar)].get();
}

cGlyph* iFontData::GetGlyphForEdit(int alChar) {
  if (alChar < 0 || alChar >= GetGlyphNum()) return nullptr;
  return mvGlyphs[static_cast<size_t>(alChar)].get();
}

iTexture* iFontData::GetPage(int alIdx) const {
  return alIdx >= 0 && alIdx < GetPageNum() ? mvPages[static_cast<size_t>(alIdx)] : nullptr;
}

float iFontData::GetLength(const cVector2f& avSize, const char16_t* asText) const {
  if (asText == nullptr) return 0;
  float fLength = 0;
  for (const char16_t* p = asText; *p != 0; ++p) {
    const int lChar = static_cast<int>(*p);
    if (lChar < mlFirstChar || lChar > mlLastChar) continue;
    // The table is indexed from the first character.
    const cGlyph* pGlyph = GetGlyph(lChar - mlFirstChar);
    if (pGlyph) fLength += pGlyph->mfAdvance * avSize.x;
  }
  return fLength;
}

void iFontData::GetWordWrapRows(float afLength, const cVector2f& avSize, const tWString& asString,
                                tWStringVec& avRows, std::vector<bool>* apRowEndsLine) const {
  std::vector<size_t> vBreaks;
  std::vector<bool> vFlags;
  size_t lStart = 0;
  // The last space or new line seen; -1 before any.
  long lCandidate = -1;
  auto Width = [&](size_t alFrom, size_t alTo) {
    return GetLength(avSize, asString.substr(alFrom, alTo - alFrom));
  };
  // Breaking at the candidate is only worth it when the row holds more than one word.
  auto RowHasWords = [&]() { return static_cast<long>(lStart) != lCandidate + 1; };

  for (size_t i = 0; i < asString.size(); ++i) {
    const char16_t c = asString[i];
    if (c != u' ' && c != u'\n') continue;
    // The row is measured up to the word that ends at i. If it is too wide, it ends at the
    // separator before that word, and a new line at i still adds its own break afterwards.
    if (Width(lStart, i) > afLength && RowHasWords() && lCandidate >= 0) {
      vBreaks.push_back(static_cast<size_t>(lCandidate));
      lStart = static_cast<size_t>(lCandidate) + 1;
      vFlags.push_back(false);
    }
    if (c == u'\n') {
      vBreaks.push_back(i);
      lStart = i + 1;
      vFlags.push_back(true);
    }
    lCandidate = static_cast<long>(i);
  }
  // The last word has no separator behind it and is checked here. With one unit per character and
  // a limit of 5, "aa bb cc" is 8 wide and breaks at index 5 into "aa bb" and "cc".
  if (Width(lStart, asString.size()) > afLength && RowHasWords() && lCandidate >= 0) {
    vBreaks.push_back(static_cast<size_t>(lCandidate));
    vFlags.push_back(false);
  }
  // The remainder is a row too, so there is one flag more than breaks; empty text gives one empty
  // row flagged true.
  vFlags.push_back(true);

  size_t lRowStart = 0;
  for (size_t lBreak : vBreaks) {
    avRows.push_back(asString.substr(lRowStart, lBreak - lRowStart));
    lRowStart = lBreak + 1;
  }
  avRows.push_back(lRowStart <= asString.size() ? asString.substr(lRowStart) : tWString());
  // The flags are assigned whole while avRows is appended to, so they line up only with the rows
  // added by this call.
  if (apRowEndsLine) *apRowEndsLine = vFlags;
}

}  // namespace vyke
