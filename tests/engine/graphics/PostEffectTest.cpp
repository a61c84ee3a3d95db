#include "engine/graphics/PostEffect.h"

#include <gtest/gtest.h>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke {
namespace {

class cQuadDevice : public cRecordingLowLevelGraphics {
 public:
  void SetTexture(unsigned int alUnit, iTexture* apTexture) override {
    if (alUnit == 0) mpUnit0 = apTexture;
  }
  void DrawQuadRectUVColor(const cVector3f&, const cVector2f&, const cVector2f& avMinUV, const cVector2f& avMaxUV,
                           const cColor&) override {
    ++mlQuads;
    mpQuadTexture = mpUnit0;
    mvMinUV = avMinUV;
    mvMaxUV = avMaxUV;
  }
  iTexture* mpUnit0 = nullptr;
  iTexture* mpQuadTexture = nullptr;
  int mlQuads = 0;
  cVector2f mvMinUV, mvMaxUV;
};

class cNullParams : public iPostEffectParams {
 public:
  cNullParams() : iPostEffectParams("Test") {}
  void CopyTo(iPostEffectParams*) override {}
  void LoadFrom(iPostEffectParams*) override {}
};

// Draws into a buffer of its own, or into the output the chain gives it.
class cOwnBufferEffect : public iPostEffect {
 public:
  cOwnBufferEffect(cGraphics* apGraphics, iTexture* apOwnTexture, bool abUseOutput)
      : iPostEffect(apGraphics, nullptr, nullptr), mpOwnTexture(apOwnTexture), mbUseOutput(abUseOutput) {}
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture*) override {
    if (mbUseOutput) SetOutputFrameBuffer(nullptr);
    return mpOwnTexture;
  }

 private:
  cNullParams mParams;
  iTexture* mpOwnTexture;
  bool mbUseOutput;
};

TEST(PostEffectTest, TheLastEffectOfAChainEndsWithItsImageInTheFinalTarget) {
  cQuadDevice device;
  cGraphics graphics(&device, nullptr);
  cPostEffectComposite composite(&graphics);
  composite.InitRenderState(nullptr, nullptr, false, false, cVector2l(0, 0), cVector2l(0, 0));
  // Only compared, never used as a texture.
  alignas(16) static char vTextureStandIn[16];
  iTexture* pOwn = reinterpret_cast<iTexture*>(vTextureStandIn);

  cOwnBufferEffect middle(&graphics, pOwn, false);
  EXPECT_EQ(middle.Render(&composite, nullptr, false), pOwn);
  EXPECT_EQ(device.mlQuads, 0);

  cOwnBufferEffect last(&graphics, pOwn, false);
  EXPECT_EQ(last.Render(&composite, nullptr, true), pOwn);
  ASSERT_EQ(device.mlQuads, 1);
  EXPECT_EQ(device.mpQuadTexture, pOwn);
  // V is inverted: the copy runs from (0, 1) to (1, 0).
  EXPECT_EQ(device.mvMinUV, cVector2f(0, 1));
  EXPECT_EQ(device.mvMaxUV, cVector2f(1, 0));

  cOwnBufferEffect direct(&graphics, pOwn, true);
  direct.Render(&composite, nullptr, true);
  EXPECT_EQ(device.mlQuads, 1);
}

}  // namespace
}  // namespace vyke
