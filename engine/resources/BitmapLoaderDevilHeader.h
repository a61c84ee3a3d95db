#pragma once

// cDevilImageHeader: the size an image file's header declares (PNG, JPEG, TGA, BMP, TIFF),
// read before the image library is handed the file. The library trusts these numbers when it
// allocates and decodes, so a few forged bytes could make it take gigabytes or minutes; the
// loader refuses files beyond the limits here. Used by the image-library loaders only.

#include <cstdint>
#include <cstdio>

namespace vyke {

class cDevilImageHeader {
 public:
  static constexpr int64_t kMaxSide = 16384;
  // 1 GiB of 8-bit RGBA pixels.
  static constexpr int64_t kMaxPixels = int64_t(1) << 28;

  // Reads the header of the open file for the image library's type (IL_PNG …); the file
  // position afterwards is undefined. False for a header that cannot be read.
  bool Read(FILE* apFile, unsigned int alType);
  // True for the types Read understands.
  static bool IsKnownType(unsigned int alType);

  bool IsTooLarge() const;
  // A file shorter than its pixels need, even at the format's best compression, is cut or forged.
  bool IsTooShort() const { return mlFileSize < mlMinFileSize; }
  // A PNG chunk or JPEG segment that claims more bytes than the file holds: the library would
  // read (and check the sum of) up to 2 GiB of nothing, or wait for bytes that never come.
  bool mbChunkPastEnd = false;

  int64_t mlWidth = 0;
  int64_t mlHeight = 0;
  int64_t mlDepth = 1;
  int64_t mlFileSize = 0;
  int64_t mlMinFileSize = 0;

 private:
  bool ReadPNG(FILE* apFile);
  bool ReadJPG(FILE* apFile);
  bool ReadTGA(FILE* apFile);
  bool ReadBMP(FILE* apFile);
  bool ReadTIF(FILE* apFile);
};

}  // namespace vyke
