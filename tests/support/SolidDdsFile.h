#pragma once

// Small texture files of one colour, saved through the engine's own DDS writer.

#include <vector>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/system/String.h"

namespace vyke::test {

// 4 x 4 texels of RGBA, alpha 255; false when the writer fails.
inline bool SaveSolidDds(const tWString& asPath, unsigned char r, unsigned char g, unsigned char b) {
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  unsigned char* pData = bitmap.GetData(0, 0)->mpData;
  for (int i = 0; i < 16; ++i) {
    pData[i * 4] = r;
    pData[i * 4 + 1] = g;
    pData[i * 4 + 2] = b;
    pData[i * 4 + 3] = 255;
  }
  return cBitmapLoaderDDS().SaveBitmap(&bitmap, asPath, 0);
}

// 4 x 4 texels of BGRA, every byte 128: grey and half transparent. The writer's answer is not
// looked at.
inline void SaveGreyDds(const tWString& asPath) {
  cBitmap bitmap;
  bitmap.SetUpData(1, 1);
  bitmap.SetPixelFormat(ePixelFormat_BGRA);
  bitmap.SetSize(cVector3l(4, 4, 1));
  std::vector<unsigned char> vBytes(4 * 4 * 4, 128);
  bitmap.GetData(0, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
  cBitmapLoaderDDS writer;
  writer.SaveBitmap(&bitmap, asPath, 0);
}

}  // namespace vyke::test
