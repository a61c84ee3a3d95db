// Height maps from raw float files and from packed-RGB images, then exported, read back,
// resized, sampled and ray cast as the terrain and its editor use them.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/HeightMapFuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

// Both kinds of input fill the same map, and the steps after loading run only if the load
// succeeded. An input shorter than the seven header bytes ends here at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cHeightMapInput input;
  if (!fuzz::ReadHeightMapInput(apData, alSize, input)) return 0;
  cHeightMap map;
  bool bLoaded = false;
  if (input.mbPacked) {
    cBitmap bitmap;
    bitmap.SetSize(cVector3l(input.mlWidth, input.mlHeight, 1));
    // The modulo brings any format byte, 0 to 255, below ePixelFormat_LastEnum.
    bitmap.SetPixelFormat(static_cast<ePixelFormat>(input.mlFormat % ePixelFormat_LastEnum));
    bitmap.SetIsCompressed(input.mbCompressed);
    // The size is whatever follows the header, not width times height, so the data may be shorter
    // or longer than the dimensions call for.
    bitmap.GetData(0, 0)->SetData(input.mpData, static_cast<int>(input.mlDataSize));
    bLoaded = map.LoadFromPackedRGBBitmap(&bitmap);
  } else {
    const tWString sPath = fuzz::WriteInput("height.raw", input.mpData, input.mlDataSize);
    bLoaded = map.LoadFromRawFile(sPath, cVector2l(input.mlWidth, input.mlHeight));
  }
  if (!bLoaded) return 0;

  std::unique_ptr<cBitmap> pExported(map.CreatePackedRGBBitmap());
  cHeightMap back;
  if (pExported) back.LoadFromPackedRGBBitmap(pExported.get());
  const cVector2l vSize = map.GetSize();
  // The axes are swapped on purpose of shape: a 40 by 100 map gives 100 % 37 + 1 = 27 by 40 % 29 +
  // 1 = 12.
  std::unique_ptr<cHeightMap> pResized(map.CreateResizedCopy(cVector2l(vSize.y % 37 + 1, vSize.x % 29 + 1)));
  if (pResized) map.CopyRectFrom(pResized.get(), cVector2l(-1, 1), cVector2l(5, 5), cVector2l(-2, 0));
  // One world unit per sample, so a 4 by 4 map spans 4 by 4 units.
  const cVector2f vWorld(static_cast<float>(vSize.x), static_cast<float>(vSize.y));
  map.GetHeightInterpolated(cVector2f(vWorld.x, vWorld.y * 0.5f));
  map.GetNormalAtWorldPos(cVector2f(0.25f, -0.5f), vWorld, 3);
  map.GetRayIntersection(cVector3f(-vWorld.x, 2, -vWorld.y), cVector3f(vWorld.x, -1, vWorld.y * 0.5f), vWorld, 1, 1,
                         nullptr, nullptr);
  return 0;
}
