#pragma once

// cSDLTexture: an OpenGL texture of any type, made from bitmaps or raw pixels. Made by the
// device; owned by the texture manager or the renderer that asked for it. The frame textures
// of an animated texture belong to it and share its GL names.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/graphics/Texture.h"

namespace vyke {

class cBitmapData;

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
  // Storage made by UploadToStorage is fixed: an image made again goes to new names.
  void ReleaseFixedStorage();
  // abFreshHandle: alHandle was just made for this upload and holds no image yet.
  bool UploadImageFromBitmap(unsigned int alHandle, cBitmap* apBmp, int alImage, int alFace,
                             bool abFreshHandle = false);
  // False when not even level 0 could be uploaded. apHalved: the chain below level 0 the
  // bitmap's reader halved (cBitmap::BuildHalvedMipMaps), used where the upload would halve it.
  bool UploadImage(unsigned int alHandle, const std::vector<cLevelData>& avLevels, const cVector3l& avSize,
                   ePixelFormat aFormat, int alFace, bool abAllowReduction,
                   const std::vector<cBitmapData>* apHalved = nullptr, bool abFreshHandle = false);
  // A fresh 2D name of an 8-bit colour format whose levels (those given, or level 0 and its
  // halved chain) are all known: its storage made in one call and each level written into it,
  // as the level-by-level upload would write them. False, with nothing done, when it does not
  // apply; the bound name and the pixel store are the caller's.
  bool UploadToStorage(const std::vector<cLevelData>& avLevels, int alSkip,
                       const std::vector<cBitmapData>* apHalved);
  void UploadLevel(int alLevel, const unsigned char* apData, int alByteSize, const cVector3l& avSize, int alFace);
  void BuildMipChain(const unsigned char* apData, int alFace, const std::vector<cBitmapData>* apHalved = nullptr);
  void ApplyDefaultParameters();
  unsigned int GetFaceTarget(int alFace) const;
  unsigned int GetMinFilter(eTextureFilter aFilter) const;
  unsigned int GetMagFilter(eTextureFilter aFilter) const;
  // Binds every GL name in turn and sets one integer parameter on it.
  void SetParameterOnHandles(unsigned int alParam, int alValue);

  std::vector<unsigned int> mvHandles;
  bool mbCreated = false;
  // The name holds storage of fixed levels and size (UploadToStorage).
  bool mbFixedStorage = false;
  // Frame textures borrow their parent's names and must not delete them.
  bool mbOwnsHandles = true;
  // Set by SetMinLod/SetMaxLod, so creation applies a level-of-detail range chosen earlier.
  bool mbLodChosen = false;
  unsigned int mlTextureBufferObject = 0xFFFFFFFFu;
  std::vector<std::unique_ptr<cSDLTexture>> mvFrameTextures;

  static int mlColorSpaceMode;
};

}  // namespace vyke
