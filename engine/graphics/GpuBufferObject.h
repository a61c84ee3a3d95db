/*
 * Sets out what a back end's GPU buffer must offer: direct and staged writes, reserved ranges and
 * texture copies. The base itself keeps just the device, name and type.
 */
#pragma once

// iGpuBufferObject: a GPU buffer holding uniform blocks, pixel transfers or transform-feedback
// output. Made by the device, owned by its caller.

#include <cstdint>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iLowLevelGraphics;
class iTexture;

class iGpuBufferObject : public iScriptableBaseClass {
 public:
  // Only stores its arguments; no GPU storage is made at this level.
  iGpuBufferObject(iLowLevelGraphics* apLowLevelGraphics, const tString& asName, eGpuBufferType aType)
      : mpLowLevelGraphics(apLowLevelGraphics), msName(asName), mType(aType) {}

  tString GetScriptableClassName() const override { return "iGpuBufferObject"; }

  virtual int64_t GetUsedSize() = 0;
  virtual void ResetWritePosition() = 0;
  // Ranges are counted in 64 bits, while SetData and WriteToStaging take int sizes, so large
  // contents have to be written in pieces.
  virtual int64_t ReserveRange(int64_t alSize) = 0;
  virtual void SetData(const void* apData, int alSize) = 0;
  virtual void WriteToStaging(const void* apData, int alOffset, int alSize) = 0;
  virtual void FlushStaging() = 0;
  virtual bool CopyTexturesThroughBuffer(iTexture** apSrcTextures, int alCount, iTexture* apDestTexture,
                                         const cVector3l& avOffset, const cVector3l& avSize) = 0;
  virtual int GetBlockSize() = 0;

  const tString& GetName() const { return msName; }
  eGpuBufferType GetType() const { return mType; }

 protected:
  // Borrowed: this class never deletes the device.
  iLowLevelGraphics* mpLowLevelGraphics;
  tString msName;
  eGpuBufferType mType;
};

}  // namespace vyke
