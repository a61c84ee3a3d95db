#pragma once

// cSDLTexture: an OpenGL texture of any type, made from bitmaps or raw pixels. Made by the
// device; owned by the texture manager or the renderer that asked for it. The frame textures
// of an animated texture belong to it and share its GL names.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/graphics/Texture.h"

namespace vyke {

class cSDLTexture : public iTexture {
 public:
  cSDLTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage, iLowLevelGraphics* apLowLevelGraphics);
  ~cSDLTexture() override;

  void DestroyHandles() override;
  bool CreateFromBitmap(cBitmap* apBmp) override;
  bool CreateAnimFromBitmapVec(const tBitmapVec& avBitmaps) override;
  bool CreateCubeFromBitmapVec(const tBitmapVec& avBitmaps) override;
  bool CreateFromRawData(const cVector3l& avSize, ePixelFormat aFormat, const unsigned char* apData) override;
  void SetRawData(int alLevel, const cVector3l& avOffset, const cVector3l& avSize, ePixelFormat aFormat,
                  const void* apData) override;
  void SetCreationFlag(bool abX) override;
  void SetFilter(eTextureFilter aFilter) override;
  void SetAnisotropyDegree(float afX) override;
  void SetWrapS(eTextureWrap aMode) override;
  void SetWrapT(eTextureWrap aMode) override;
  void SetWrapR(eTextureWrap aMode) override;
  void SetWrapSTR(eTextureWrap aMode) override;
  void SetCompareMode(eTextureCompareMode aMode) override;
  void SetCompareFunc(eTextureCompareFunc aFunc) override;
  void SetMinLod(float afX) override;
  void SetMaxLod(float afX) override;
  void GenerateMipmaps() override;
  int GetHandleNum() override { return std::max(static_cast<int>(mvHandles.size()), mlPendingFrameCount); }
  iTexture* GetFrameTexture(int alFrame) override;
  unsigned int GetCurrentLowLevelHandle() override { return GetCurrentHandle(); }

  // The GL name to bind: the current frame's for an animated texture, 0 when not created.
  unsigned int GetCurrentHandle() const;
  bool IsCreated() const { return mbCreated; }

  // The engine's colour-space mode; sRGB creation is possible only in mode 3 (hardware).
  static void SetColorSpaceMode(int alMode) { mlColorSpaceMode = alMode; }
  static int GetColorSpaceMode() { return mlColorSpaceMode; }

 private:
  class cLevelData {
   public:
    const unsigned char* mpData;
    int mlSize;
  };

  void EnsureHandles(size_t alCount);
  bool UploadImageFromBitmap(unsigned int alHandle, cBitmap* apBmp, int alImage, int alFace);
  // False when not even level 0 could be uploaded.
  bool UploadImage(unsigned int alHandle, const std::vector<cLevelData>& avLevels, const cVector3l& avSize,
                   ePixelFormat aFormat, int alFace, bool abAllowReduction);
  void UploadLevel(int alLevel, const unsigned char* apData, int alByteSize, const cVector3l& avSize, int alFace);
  void BuildMipChain(const unsigned char* apData, int alFace);
  void ApplyDefaultParameters();
  unsigned int GetFaceTarget(int alFace) const;
  unsigned int GetMinFilter(eTextureFilter aFilter) const;
  unsigned int GetMagFilter(eTextureFilter aFilter) const;
  // Binds every GL name in turn and sets one integer parameter on it.
  void SetParameterOnHandles(unsigned int alParam, int alValue);

  std::vector<unsigned int> mvHandles;
  bool mbCreated = false;
  // Frame textures borrow their parent's names and must not delete them.
  bool mbOwnsHandles = true;
  // Set by SetMinLod/SetMaxLod, so creation applies a level-of-detail range chosen earlier.
  bool mbLodChosen = false;
  unsigned int mlTextureBufferObject = 0xFFFFFFFFu;
  std::vector<std::unique_ptr<cSDLTexture>> mvFrameTextures;

  static int mlColorSpaceMode;
};

}  // namespace vyke
