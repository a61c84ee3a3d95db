#pragma once

// cSDLFontData: the device's font, filled from a bitmap font description in the XML form of the
// AngelCode format. Made by the device's CreateFontData; owns its page textures.

#include "engine/resources/FontData.h"

namespace vyke {

class iLowLevelGraphics;

class cSDLFontData : public iFontData {
 public:
  cSDLFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics);
  ~cSDLFontData() override;

  bool CreateFromFontFile(const tWString&, int, uint16_t, uint16_t) override { return false; }
  bool CreateFromBitmapFile(const tWString& asFileName) override;

  // Character codes are 16-bit, so higher glyph ids are refused before they size the table.
  static constexpr int kMaxGlyphId = 0xFFFF;

 private:
  void ReleasePages();
};

}  // namespace vyke
