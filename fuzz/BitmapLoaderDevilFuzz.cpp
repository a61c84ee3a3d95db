// PNG, JPEG, TIFF, BMP and TGA files through the image library. The extension follows the
// file's signature, so mutated seeds of every format stay with their own decoder.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

const char* NameFor(const uint8_t* apData, size_t alSize) {
  auto StartsWith = [&](const char* asMagic, size_t alLength) {
    return alSize >= alLength && std::memcmp(apData, asMagic, alLength) == 0;
  };
  if (StartsWith("\x89PNG", 4)) return "input.png";
  if (StartsWith("\xFF\xD8", 2)) return "input.jpg";
  if (StartsWith("II*", 3) || StartsWith("MM\0*", 4)) return "input.tif";
  if (StartsWith("BM", 2)) return "input.bmp";
  return "input.tga";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput(NameFor(apData, alSize), apData, alSize);
  cBitmapLoaderDevilMisc loader;
  std::unique_ptr<cBitmap>(loader.LoadBitmap(sPath, 0, 0));
  return 0;
}
