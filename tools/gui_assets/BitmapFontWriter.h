#pragma once

// cBitmapFontWriter: renders the characters of an outline font at one pixel size into a glyph
// page and writes the bitmap-font description the engine reads (the XML form of the AngelCode
// format) beside it. The build renders the GUI's fonts with it, so no font binaries are kept.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmapFontWriter {
 public:
  // Writes asFolder/asName.fnt and its page asFolder/asName_0.tga (white, coverage in alpha) for
  // the characters alFirst to alLast the font has. False, logged, when the font cannot be read or
  // a file cannot be written.
  static bool Write(const tString& asFontFile, int alPixelSize, int alFirst, int alLast, const tWString& asFolder,
                    const tString& asName);
};

}  // namespace vyke
