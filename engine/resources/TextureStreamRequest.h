#pragma once

#include <cstdint>
#include <vector>

#include "engine/resources/StreamRequestRing.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class iTexture;

// One slot of the texture manager's streaming ring. The main thread fills it when queuing;
// afterwards each stage's fields belong to the side that runs that stage.
class cTextureStreamRequest {
 public:
  iTexture* mpTexture = nullptr;
  // Copied at queuing, so the thread never reads texture state the main thread may rewrite.
  tWString msFullPath;
  bool mbUseMipMaps = false;
  bool mbAnimated = false;
  // True: the thread reads bitmaps; false: a texture loader streams straight into the texture.
  bool mbFromBitmaps = true;
  eStreamRequestStatus mFullStatus = eStreamRequestStatus_Queued;
  eStreamRequestStatus mPreviewStatus = eStreamRequestStatus_Queued;
  std::vector<cBitmap*> mvFullBitmaps;
  std::vector<cBitmap*> mvPreviewBitmaps;
  // Texture-loader requests: the texture's memory size already added to the manager's counter.
  int64_t mlCountedMemory = 0;
};

}  // namespace vyke
