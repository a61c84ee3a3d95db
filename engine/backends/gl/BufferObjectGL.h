#pragma once

// cBufferObjectGL: a GL buffer for uniform blocks (a ring of blocks, or a stream of ranges),
// pixel transfers or transform feedback. Made by the device, owned by its caller.

#include <atomic>
#include <vector>

#include "engine/graphics/GpuBufferObject.h"

namespace vyke {

class cBufferObjectGL : public iGpuBufferObject {
 public:
  static constexpr int kStreamSize = 4194304;

  cBufferObjectGL(iLowLevelGraphics* apLowLevelGraphics, const tString& asName, int alSize, eGpuBufferType aType);
  ~cBufferObjectGL() override;

  tString GetScriptableClassName() const override { return "cBufferObjectGL"; }

  int64_t GetUsedSize() override;
  void ResetWritePosition() override { mlWritePosition = 0; }
  // -1 when the range does not fit in the stream any more.
  int64_t ReserveRange(int64_t alSize) override;
  void SetData(const void* apData, int alSize) override;
  void WriteToStaging(const void* apData, int alOffset, int alSize) override;
  void FlushStaging() override;
  bool CopyTexturesThroughBuffer(iTexture** apSrcTextures, int alCount, iTexture* apDestTexture,
                                 const cVector3l& avOffset, const cVector3l& avSize) override;
  int GetBlockSize() override { return IsStreamMode() ? kStreamSize : mlBlockSize; }

  unsigned int GetHandle() const { return mlHandle; }
  // Where the current data starts in the GL buffer; programs bind their blocks there.
  int64_t GetWritePosition() const { return mlWritePosition; }
  int GetBlockCount() const { return mlBlockCount; }
  int GetOffsetAlignment() const { return mlOffsetAlignment; }
  bool IsStreamMode() const { return mType != eGpuBufferType_PixelTransfer && mlBlockSize == 0; }

 private:
  void Upload(const void* apData, int alSize);
  int64_t AlignUp(int64_t alX) const;
  // Capacity of the GL storage in bytes.
  int64_t GetStorageSize() const;

  unsigned int mlHandle = 0;
  // Moved atomically by ReserveRange from worker threads; everything else is main thread.
  std::atomic<int64_t> mlWritePosition{0};
  int mlBlockSize = 0;
  int mlBlockCount = 0;
  int mlOffsetAlignment = 1;
  int mlSize = 0;
  std::vector<unsigned char> mvStaging;
};

}  // namespace vyke
