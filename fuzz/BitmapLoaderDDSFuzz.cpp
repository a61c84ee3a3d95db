// DDS images, loaded whole and partially (as streaming does) from a file.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.dds", apData, alSize);
  cBitmapLoaderDDS loader;
  std::unique_ptr<cBitmap>(loader.LoadBitmap(sPath, 0, 0));
  std::unique_ptr<cBitmap>(loader.LoadBitmap(sPath, 0, 4));
  return 0;
}
