#include "engine/gui/GuiGfxElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/resources/FrameBitmap.h"
#include "engine/resources/FrameSubImage.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// An element without a module whose image buffer holds alFrames images; the images are the
// test's, since the element has no image manager to give them back to.
class GuiGfxElementTest : public ::testing::Test {
 protected:
  cGuiGfxElement* MakeAnimated(int alFrames, eGuiGfxAnimationType aType, float afFrameLength) {
    for (int i = 0; i < alFrames; ++i) {
      mvImages.push_back(std::make_unique<cFrameSubImage>("frame", u"", nullptr, nullptr, cRect2l(i * 10, 0, 8, 8),
                                                          cVector2l(64, 64), 0, nullptr));
      mGfx.AddImageToBuffer(mvImages.back().get());
    }
    cGuiGfxAnimation* pAnim = mGfx.CreateAnimtion("Default");
    pAnim->SetType(aType);
    pAnim->SetFrameLength(afFrameLength);
    return &mGfx;
  }
  std::vector<int> Frames(int alSteps, float afStep) {
    std::vector<int> vFrames;
    for (int i = 0; i < alSteps; ++i) {
      mGfx.UpdateAnimation(afStep);
      vFrames.push_back(mGfx.GetCurrentFrame());
    }
    return vFrames;
  }

  std::vector<std::unique_ptr<cFrameSubImage>> mvImages;
  cGuiGfxElement mGfx{nullptr};
};

TEST_F(GuiGfxElementTest, ALoopWrapsItsTimeAndShowsFrameZeroOnTheWrappingStep) {
  MakeAnimated(3, eGuiGfxAnimationType_Loop, 0.5f);
  EXPECT_EQ(Frames(4, 0.6f), (std::vector<int>{1, 2, 0, 1}));
  EXPECT_NEAR(mGfx.GetAnimationTime(), 1.8f, 1e-4);
  // The shown image follows the frame.
  EXPECT_EQ(mGfx.GetImage(0), mvImages[1].get());
}

TEST_F(GuiGfxElementTest, StopAtEndHoldsTheLastFrame) {
  MakeAnimated(3, eGuiGfxAnimationType_StopAtEnd, 0.5f);
  EXPECT_EQ(Frames(6, 0.6f), (std::vector<int>{1, 2, 2, 2, 2, 2}));
}

TEST_F(GuiGfxElementTest, OscillateShowsEachEndOnce) {
  MakeAnimated(4, eGuiGfxAnimationType_Oscillate, 1);
  EXPECT_EQ(Frames(11, 1), (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1}));
}

TEST_F(GuiGfxElementTest, RandomNeverShowsTheSameFrameTwiceInARow) {
  MakeAnimated(3, eGuiGfxAnimationType_Random, 1);
  int lLast = mGfx.GetCurrentFrame();
  for (int i = 0; i < 50; ++i) {
    mGfx.UpdateAnimation(1);
    EXPECT_NE(mGfx.GetCurrentFrame(), lLast);
    EXPECT_GE(mGfx.GetCurrentFrame(), 0);
    EXPECT_LT(mGfx.GetCurrentFrame(), 3);
    lLast = mGfx.GetCurrentFrame();
  }
}

TEST_F(GuiGfxElementTest, PausedElementsKeepTheirFrameAndTheTimeIsSetInSeconds) {
  MakeAnimated(3, eGuiGfxAnimationType_Loop, 0.5f);
  mGfx.SetAnimationPaused(true);
  EXPECT_EQ(Frames(3, 0.6f), (std::vector<int>{0, 0, 0}));
  mGfx.SetAnimationTime(1.0f);
  EXPECT_FLOAT_EQ(mGfx.GetAnimationTime(), 2);
  EXPECT_EQ(mGfx.GetCurrentFrame(), 0);
  mGfx.SetAnimationPaused(false);
  mGfx.UpdateAnimation(0);
  EXPECT_EQ(mGfx.GetCurrentFrame(), 2);
}

TEST_F(GuiGfxElementTest, PlayingTheCurrentAnimationDoesNotRestartIt) {
  MakeAnimated(3, eGuiGfxAnimationType_Loop, 1);
  mGfx.CreateAnimtion("Second");
  mGfx.UpdateAnimation(1);
  mGfx.PlayAnimation(0);
  EXPECT_EQ(mGfx.GetCurrentFrame(), 1);
  mGfx.PlayAnimation(1);
  EXPECT_EQ(mGfx.GetCurrentAnimation(), 1);
  EXPECT_EQ(mGfx.GetCurrentFrame(), 0);
  EXPECT_FLOAT_EQ(mGfx.GetAnimationTime(), 0);
  EXPECT_EQ(mGfx.GetImage(0), mvImages[0].get());
  // An index past the animations does not step.
  mGfx.PlayAnimation(5);
  mGfx.UpdateAnimation(1);
  EXPECT_EQ(mGfx.GetCurrentFrame(), 0);
}

TEST_F(GuiGfxElementTest, FrameBlendingWeighsTheCurrentFrameByTheTimesFraction) {
  MakeAnimated(4, eGuiGfxAnimationType_Loop, 1);
  mGfx.UpdateAnimation(1);
  mGfx.UpdateAnimation(1.25f);
  int lPrev = -1, lCurrent = -1;
  EXPECT_FLOAT_EQ(mGfx.GetFrameBlendState(lPrev, lCurrent), 0.75f);
  EXPECT_EQ(lPrev, 1);
  EXPECT_EQ(lCurrent, 2);
  // Frames come from the image buffer, so no texture frame is asked for.
  EXPECT_EQ(mGfx.GetTextureFrame(), 0);
}

TEST_F(GuiGfxElementTest, AnimatedTexturesStepThroughTheTexturesFrames) {
  cTestTexture texture(3, "anim", cVector3l(16, 16, 1));
  cGuiGfxElement gfx(nullptr);
  gfx.SetAutoDestroyTexture(false);
  gfx.AddTexture(&texture);
  gfx.CreateAnimtion("Default")->SetFrameLength(1);
  gfx.UpdateAnimation(1);
  gfx.UpdateAnimation(1);
  EXPECT_EQ(gfx.GetTextureFrame(), 2);
  gfx.UpdateAnimation(1);
  EXPECT_EQ(gfx.GetTextureFrame(), 0);
}

TEST_F(GuiGfxElementTest, TextureLayersSetSizesAndFlipOnEveryCall) {
  cTestTexture texture(1, "tex", cVector3l(200, 100, 1));
  cGuiGfxElement gfx(nullptr);
  gfx.SetAutoDestroyTexture(false);
  gfx.AddTexture(&texture, cVector2f(0.25f, 0), cVector2f(0.75f, 0.5f));
  EXPECT_EQ(gfx.GetImageSize(), cVector2f(100, 50));
  EXPECT_EQ(gfx.GetActiveSize(), cVector2f(100, 50));
  EXPECT_EQ(gfx.GetLayerNum(), 1);
  EXPECT_EQ(gfx.GetVertex(2).mvTex, cVector3f(0.75f, 0.5f, 0));
  gfx.SetFlipUvYAxis(true);
  EXPECT_FLOAT_EQ(gfx.GetVertex(0).mvTex.y, 0.5f);
  // The texture branch flips whatever the flag was.
  gfx.SetFlipUvYAxis(true);
  EXPECT_FLOAT_EQ(gfx.GetVertex(0).mvTex.y, 0);
  gfx.SetColor(cColor(0, 1, 0, 0.5f));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gfx.GetVertex(i).mCol, cColor(0, 1, 0, 0.5f));
}

TEST_F(GuiGfxElementTest, ImageLayersTakeTheImagesPixelSizeAndTextureCoordinates) {
  cFrameSubImage image("img", u"", nullptr, nullptr, cRect2l(16, 32, 8, 4), cVector2l(64, 64), 0, nullptr);
  cGuiGfxElement gfx(nullptr);
  gfx.AddImage(&image);
  EXPECT_EQ(gfx.GetImageSize(), cVector2f(8, 4));
  EXPECT_EQ(gfx.GetVertex(0).mvTex, image.GetVertexVec()[0].mvTex);
  EXPECT_EQ(gfx.GetVertex(2).mvTex, image.GetVertexVec()[2].mvTex);
  gfx.SetFlipUvYAxis(true);
  EXPECT_FLOAT_EQ(gfx.GetVertex(0).mvTex.y, image.GetVertexVec()[3].mvTex.y);
  // The image branch copies again before flipping: a second call keeps it flipped once.
  gfx.SetFlipUvYAxis(true);
  EXPECT_FLOAT_EQ(gfx.GetVertex(0).mvTex.y, image.GetVertexVec()[3].mvTex.y);
}

// An image the atlas placed again shows its new place the next time the element is queued: the
// coordinates are copied from it again and flipped again when the element flips them, once.
TEST_F(GuiGfxElementTest, AnImagePlacedElsewhereIsShownFromItsNewPlaceWhenRefreshed) {
  cFrameRect rect;
  rect.x = 16;
  rect.y = 32;
  rect.w = 8;
  rect.h = 4;
  cFrameSubImage image("img", u"", nullptr, nullptr, cRect2l(16, 32, 8, 4), cVector2l(64, 64), 0, &rect);
  rect.mpSubImage = &image;
  cGuiGfxElement gfx(nullptr);
  gfx.AddImage(&image);
  gfx.SetFlipUvYAxis(true);
  // Nothing moved: refreshing keeps the flipped coordinates.
  gfx.RefreshImages();
  EXPECT_FLOAT_EQ(gfx.GetVertex(0).mvTex.y, image.GetVertexVec()[3].mvTex.y);

  rect.x = 0;
  rect.y = 0;
  image.SetUVsDirty();
  gfx.RefreshImages();
  // Now at u 0..8/64 and v 0..4/64, less the 0.001 inset, with top and bottom swapped.
  EXPECT_NEAR(gfx.GetVertex(0).mvTex.x, 0.001f, 1e-5f);
  EXPECT_NEAR(gfx.GetVertex(2).mvTex.x, 8.0f / 64 - 0.001f, 1e-5f);
  EXPECT_NEAR(gfx.GetVertex(0).mvTex.y, 4.0f / 64 - 0.001f, 1e-5f);
  EXPECT_NEAR(gfx.GetVertex(3).mvTex.y, 0.001f, 1e-5f);
  // A second refresh with no new place leaves them as they are.
  gfx.RefreshImages();
  EXPECT_NEAR(gfx.GetVertex(0).mvTex.y, 4.0f / 64 - 0.001f, 1e-5f);
  rect.mpSubImage = nullptr;
}

// A layer given four corners takes one per vertex; its size is the span from the first to the
// third corner in the texture's pixels. Layers past the fourth are not taken.
TEST_F(GuiGfxElementTest, ACornerLayerTakesItsFourCoordinatesAndAtMostFourLayersAreKept) {
  cTestTexture texture(1, "tex", cVector3l(200, 100, 1));
  cGuiGfxElement gfx(nullptr);
  gfx.SetAutoDestroyTexture(false);
  gfx.AddTextureWithCorners(&texture, cVector2f(0.1f, 0.2f), cVector2f(0.6f, 0.1f), cVector2f(0.5f, 0.7f),
                            cVector2f(0.0f, 0.8f));
  EXPECT_NEAR(gfx.GetImageSize().x, 80, 1e-3f);
  EXPECT_NEAR(gfx.GetImageSize().y, 50, 1e-3f);
  EXPECT_EQ(gfx.GetActiveSize(), gfx.GetImageSize());
  EXPECT_EQ(gfx.GetVertex(1).mvTex, cVector3f(0.6f, 0.1f, 0));
  EXPECT_EQ(gfx.GetVertex(3).mvTex, cVector3f(0.0f, 0.8f, 0));
  cTestTexture other(1, "other", cVector3l(8, 8, 1));
  for (int i = 0; i < 5; ++i) gfx.AddTexture(&other);
  EXPECT_EQ(gfx.GetLayerNum(), 4);
  EXPECT_EQ(gfx.GetTexture(0), &texture);
  EXPECT_EQ(gfx.GetTexture(3), &other);
  // Later layers leave the first layer's picture and size alone.
  EXPECT_NEAR(gfx.GetImageSize().x, 80, 1e-3f);
}

}  // namespace
}  // namespace vyke
