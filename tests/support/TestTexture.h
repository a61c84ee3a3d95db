#pragma once

// A texture without a device, with a chosen frame count and frame textures, for tests of what
// holds textures (materials, animations).

#include <memory>
#include <vector>

#include "engine/graphics/Texture.h"

namespace vyke {

class cTestTexture : public iTexture {
 public:
  explicit cTestTexture(int alFrames = 1, const tString& asName = "tex", const cVector3l& avSize = cVector3l(4, 4, 1))
      : iTexture(asName, u"", eTextureType_2D, eTextureUsage_Normal, nullptr), mlFrames(alFrames) {
    mbIsAnimated = alFrames > 1;
    mvSize = avSize;
    mbUseMipMaps = true;
    for (int i = 1; i < alFrames; ++i)
      mvFrames.push_back(std::make_unique<cTestTexture>(1, asName + "_frame" + std::to_string(i)));
  }

  void DestroyHandles() override {}
  bool CreateFromBitmap(cBitmap*) override { return mbAcceptsData; }
  bool CreateAnimFromBitmapVec(const tBitmapVec& avBitmaps) override {
    if (!mbAcceptsData) return false;
    mlFrames = static_cast<int>(avBitmaps.size());
    mbIsAnimated = mlFrames > 1;
    mvFrames.clear();
    for (int i = 1; i < mlFrames; ++i)
      mvFrames.push_back(std::make_unique<cTestTexture>(1, GetName() + "_frame" + std::to_string(i)));
    return true;
  }
  bool CreateCubeFromBitmapVec(const tBitmapVec&) override { return mbAcceptsData; }
  bool CreateFromRawData(const cVector3l&, ePixelFormat, const unsigned char*) override { return false; }
  void SetRawData(int, const cVector3l&, const cVector3l&, ePixelFormat, const void*) override {}
  void SetCreationFlag(bool) override {}
  void SetFilter(eTextureFilter aFilter) override { mFilter = aFilter; }
  void SetAnisotropyDegree(float afX) override { mfAnisotropyDegree = afX; }
  void SetWrapS(eTextureWrap aMode) override { mWrapS = aMode; }
  void SetWrapT(eTextureWrap aMode) override { mWrapT = aMode; }
  void SetWrapR(eTextureWrap aMode) override { mWrapR = aMode; }
  void SetWrapSTR(eTextureWrap aMode) override { mWrapS = mWrapT = mWrapR = aMode; }
  void SetCompareMode(eTextureCompareMode) override {}
  void SetCompareFunc(eTextureCompareFunc) override {}
  void SetMinLod(float) override {}
  void SetMaxLod(float) override {}
  void GenerateMipmaps() override {}
  int GetHandleNum() override { return mlFrames; }
  // Frame 0 is the texture itself.
  iTexture* GetFrameTexture(int alFrame) override {
    if (alFrame <= 0 || alFrame > static_cast<int>(mvFrames.size())) return this;
    return mvFrames[static_cast<size_t>(alFrame - 1)].get();
  }
  unsigned int GetCurrentLowLevelHandle() override { return 0; }

  // Made by a test device: takes any data it is given.
  bool mbAcceptsData = false;

  // Pretends the texture reports a number of frames that differs from what it holds.
  void SetReportedFrames(int alFrames) { mlFrames = alFrames; }

 private:
  int mlFrames;
  std::vector<std::unique_ptr<cTestTexture>> mvFrames;
};

}  // namespace vyke
