/*
 * Defines the common face of textures: the descriptive state sits here with inline getters, while
 * the work on device handles is left to pure virtual methods. A derived class fills the protected
 * fields as it creates the texture or changes its sampling, and the getters report whatever it
 * stored there. The loader adds its own marks through the public flags and the pending frame
 * count, which changes the answer of IsAnimated before any frame exists.
 */
#pragma once

// iTexture: a texture resource, also a frame-buffer attachment. Made by the device; owned by
// the texture manager or the renderer that asked for it.

#include <vector>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cBitmap;
class iLowLevelGraphics;

using tBitmapVec = std::vector<cBitmap*>;

// The constructor only records type, usage and device; size, memory size and pixel format keep
// their empty defaults until a derived class sets them. Reload, Unload and Destroy do nothing
// here, and Reload reports failure, so a texture that supports them has to override them.
class iTexture : public iResourceBase, public iScriptableBaseClass, public iFrameBufferAttachment {
 public:
  iTexture(const tString& asName, const tWString& asFullPath, eTextureType aType, eTextureUsage aUsage,
           iLowLevelGraphics* apLowLevelGraphics)
      : iResourceBase(asName, asFullPath, true),
        mType(aType),
        mUsage(aUsage),
        mpLowLevelGraphics(apLowLevelGraphics) {}

  tString GetScriptableClassName() const override { return "iTexture"; }
  int GetFrameBufferAttachmentType() const override { return 1; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  // The setters from here on have no body in this class. An implementation must also store the new
  // value in the matching protected field, or the getter goes on returning the default.
  virtual void DestroyHandles() = 0;
  virtual bool CreateFromBitmap(cBitmap* apBmp) = 0;
  virtual bool CreateAnimFromBitmapVec(const tBitmapVec& avBitmaps) = 0;
  virtual bool CreateCubeFromBitmapVec(const tBitmapVec& avBitmaps) = 0;
  virtual bool CreateFromRawData(const cVector3l& avSize, ePixelFormat aFormat, const unsigned char* apData) = 0;
  virtual void SetRawData(int alLevel, const cVector3l& avOffset, const cVector3l& avSize, ePixelFormat aFormat,
                          const void* apData) = 0;
  virtual void SetCreationFlag(bool abX) = 0;
  virtual void SetFilter(eTextureFilter aFilter) = 0;
  virtual void SetAnisotropyDegree(float afX) = 0;
  virtual void SetWrapS(eTextureWrap aMode) = 0;
  virtual void SetWrapT(eTextureWrap aMode) = 0;
  virtual void SetWrapR(eTextureWrap aMode) = 0;
  virtual void SetWrapSTR(eTextureWrap aMode) = 0;
  virtual void SetCompareMode(eTextureCompareMode aMode) = 0;
  virtual void SetCompareFunc(eTextureCompareFunc aFunc) = 0;
  virtual void SetMinLod(float afX) = 0;
  virtual void SetMaxLod(float afX) = 0;
  virtual void GenerateMipmaps() = 0;
  // cTextureAnimation::CalcFrame takes this as the number of frames to choose from, and shows
  // frame 0 when it is zero or less.
  virtual int GetHandleNum() = 0;
  virtual iTexture* GetFrameTexture(int alFrame) = 0;
  virtual unsigned int GetCurrentLowLevelHandle() = 0;

  eTextureType GetType() const { return mType; }
  eTextureUsage GetUsage() const { return mUsage; }
  bool IsRenderTarget() const { return mUsage == eTextureUsage_RenderTarget; }
  const cVector3l& GetSize() const { return mvSize; }
  int GetWidth() const { return mvSize.x; }
  int GetHeight() const { return mvSize.y; }
  int GetDepth() const { return mvSize.z; }
  int GetMemorySize() const { return mlMemorySize; }
  eTextureWrap GetWrapS() const { return mWrapS; }
  eTextureWrap GetWrapT() const { return mWrapT; }
  eTextureWrap GetWrapR() const { return mWrapR; }
  eTextureFilter GetFilter() const { return mFilter; }
  float GetAnisotropyDegree() const { return mfAnisotropyDegree; }
  float GetMinLod() const { return mfMinLod; }
  float GetMaxLod() const { return mfMaxLod; }
  int GetMipMapCount() const { return mlMipMapCount; }
  eTextureCompareMode GetCompareMode() const { return mCompareMode; }
  eTextureCompareFunc GetCompareFunc() const { return mCompareFunc; }
  // True also while frames are still pending, so it does not promise that any frame can be used
  // yet; check GetHandleNum before picking one.
  bool IsAnimated() const { return mbIsAnimated || mlPendingFrameCount > 0; }
  bool GetUseMipMaps() const { return mbUseMipMaps; }
  // Only records the wish. Nothing is generated or freed by this call, so it matters to code that
  // reads the flag afterwards.
  void SetUseMipMaps(bool abX) { mbUseMipMaps = abX; }
  bool IsCompressed() const { return mbCompressed; }
  // Reads mbSRGB, so an implementation of SetCreationFlag has to keep its value in that field for
  // the two to agree.
  bool GetCreationFlag() const { return mbSRGB; }
  ePixelFormat GetPixelFormat() const { return mPixelFormat; }
  int GetCurrentFrame() const { return mlCurrentFrame; }
  // Stores the level without touching mvSize or the texture data.
  void SetSizeDownScaleLevel(int alX) { mlSizeDownScaleLevel = alX; }
  int GetSizeDownScaleLevel() const { return mlSizeDownScaleLevel; }
  void SetMinDownScaleSize(const cVector3l& avSize) { mvMinDownScaleSize = avSize; }

  // The texture manager's own loader flags; the device does not read them.
  bool mbStreamed = false;
  bool mbDataReady = false;

  // The frames of an animation queued for streaming, set by the texture manager when it queues
  // it and cleared when the request is finished: until then the texture answers as animated with
  // at least this many frames, so that users asking before any frame has arrived see what they
  // will get.
  void SetPendingFrameCount(int alFrames) { mlPendingFrameCount = alFrames; }
  // Zero means that no animation is queued, in which case IsAnimated depends on mbIsAnimated
  // alone.
  int GetPendingFrameCount() const { return mlPendingFrameCount; }

 protected:
  eTextureType mType;
  eTextureUsage mUsage;
  cVector3l mvSize = cVector3l(0, 0, 0);
  int mlMemorySize = 0;
  eTextureWrap mWrapS = eTextureWrap_Repeat;
  eTextureWrap mWrapT = eTextureWrap_Repeat;
  eTextureWrap mWrapR = eTextureWrap_Repeat;
  eTextureFilter mFilter = eTextureFilter_Bilinear;
  float mfAnisotropyDegree = 1.0f;
  float mfMinLod = 0.0f;
  float mfMaxLod = 1000.0f;
  // Starts at 1, counting the full-size level itself.
  int mlMipMapCount = 1;
  eTextureCompareMode mCompareMode = eTextureCompareMode_None;
  eTextureCompareFunc mCompareFunc = eTextureCompareFunc_LessOrEqual;
  bool mbIsAnimated = false;
  bool mbUseMipMaps = false;
  bool mbCompressed = false;
  bool mbSRGB = false;
  ePixelFormat mPixelFormat = ePixelFormat_Unknown;
  // Borrowed from the creator: this class never deletes it, so the device has to outlive the
  // texture's use of it.
  iLowLevelGraphics* mpLowLevelGraphics;
  int mlCurrentFrame = 0;
  int mlSizeDownScaleLevel = 0;
  int mlPendingFrameCount = 0;
  cVector3l mvMinDownScaleSize = cVector3l(16, 16, 16);
};

}  // namespace vyke
