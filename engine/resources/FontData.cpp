#include "engine/resources/FontData.h"

namespace vyke {

iFontData::iFontData(const tString& asName, const tWString& asFullPath) : iResourceBase(asName, asFullPath, false) {}

iFontData::~iFontData() = default;

cGlyph* iFontData::CreateGlyph(int alPage, const cVector2l& avImagePos, const cVector2l& avOffset,
                               const cVector2l& avSize, const cVector2l& avRefSize, int alAdvance) const {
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
  if (alChar < 0 || alChar >= GetGlyphNum()) return nullptr;
  return mvGlyphs[static_cast<size_t>(alChar)].get();
}

iTexture* iFontData::GetPage(int alIdx) const {
  return alIdx >= 0 && alIdx < GetPageNum() ? mvPages[static_cast<size_t>(alIdx)] : nullptr;
}

}  // namespace vyke
