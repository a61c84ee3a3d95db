#pragma once

// A GUI module over real resources and a device without a window: textures are test textures,
// images are real files (written with the engine's own image writer into a temporary folder)
// and the screen size is chosen by the test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/gui/Gui.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/System.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"

namespace vyke::test {

class cGuiTestDevice : public cRecordingLowLevelGraphics {
 public:
  // A texture of the usage asked for, so that render targets answer as such; it takes the pictures
  // it is loaded with (an animation gets a frame for each) only when the test says so.
  class cUsageTexture : public cTestTexture {
   public:
    cUsageTexture(const tString& asName, eTextureUsage aUsage, bool abTakesData)
        : cTestTexture(1, asName, cVector3l(1024, 1024, 1)) {
      mUsage = aUsage;
      mbAcceptsData = abTakesData;
    }
  };
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage aUsage) override {
    ++mlTexturesMade;
    return new cUsageTexture(asName, aUsage, mbTexturesTakeData);
  }
  cVector2f GetScreenSizeFloat() override { return mvScreenSizeF; }
  // Fonts come from the test's factory when it sets one.
  iFontData* CreateFontData(const tString& asName) override { return mFontFactory ? mFontFactory(asName) : nullptr; }
  void SetBlendActive(bool abX) override {
    mbBlend = abX;
    mvEvents.push_back(abX ? "blend on" : "blend off");
  }
  void SetScissorActive(bool abX) override { mvEvents.push_back(abX ? "scissor on" : "scissor off"); }
  void SetDepthTestActive(bool abX) override { mvEvents.push_back(abX ? "depth test on" : "depth test off"); }
  void SetDepthWriteActive(bool abX) override { mvEvents.push_back(abX ? "depth write on" : "depth write off"); }
  void SetCullActive(bool abX) override { mvEvents.push_back(abX ? "cull on" : "cull off"); }
  void SetIdentityMatrix(eMatrix aType) override {
    if (aType == eMatrix_ModelView) mmtxModelView = cMatrixf_Identity;
  }
  void SetMatrix(eMatrix aType, const cMatrixf& aMtx) override {
    if (aType == eMatrix_ModelView) mmtxModelView = aMtx;
  }
  void SetOrthoProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax) override {
    mvOrthoMin = avMin;
    mvOrthoMax = avMax;
  }
  void DrawBatchRange(eVertexBufferDrawType, int alFirst, int alLast) override {
    mvEvents.push_back("draw " + std::to_string(alFirst) + ".." + std::to_string(alLast));
  }
  void SetBlendFunc(eBlendFunc aSrc, eBlendFunc aDest, eBlendOp aOp) override {
    mSrc = aSrc;
    mDest = aDest;
    mOp = aOp;
    ++mlBlendFuncCalls;
  }

  cVector2f mvScreenSizeF = cVector2f(1280, 720);
  int mlTexturesMade = 0;
  bool mbTexturesTakeData = false;
  cMatrixf mmtxModelView = cMatrixf_Identity;
  cVector3f mvOrthoMin = cVector3f(0, 0, 0), mvOrthoMax = cVector3f(0, 0, 0);
  bool mbBlend = false;
  eBlendFunc mSrc = eBlendFunc_LastEnum, mDest = eBlendFunc_LastEnum;
  eBlendOp mOp = eBlendOp_LastEnum;
  int mlBlendFuncCalls = 0;
  std::function<iFontData*(const tString&)> mFontFactory;
};

class cImageBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDevilMisc()); }
};

class GuiModuleFixture : public ::testing::Test {
 protected:
  // Files the test writes before SetUp runs go into the index; call AddFiles for later ones.
  void SetUp() override {
    BeforeIndex();
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpResources->AddResourceDir(mFolder.Path(""), true);
    mpGraphics = std::make_unique<cGraphics>(&mDevice, nullptr);
    mpResources->Init(mpGraphics.get(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpGui = std::make_unique<cGui>();
    mpGui->Init(mpResources.get(), mpGraphics.get(), nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    mpGui.reset();
    mpResources.reset();
    mpGraphics.reset();
  }
  virtual void BeforeIndex() {}

  // A w x h picture of one colour, written as the file (tga or png by its extension).
  void WriteImage(const std::string& asRelative, int alW, int alH, const cColor& aColor = cColor(1, 1, 1, 1)) {
    const tWString sPath = mFolder.Write(asRelative, "");
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(alW, alH, 1), ePixelFormat_RGBA);
    bitmap.Clear(aColor, 0, 0);
    cBitmapLoaderDevilMisc writer;
    ASSERT_TRUE(writer.SaveBitmap(&bitmap, sPath, 0)) << asRelative;
  }

  cTempFolder mFolder;
  cSystem mSystem{nullptr};
  cImageBackEnd mBackEnd;
  cGuiTestDevice mDevice;
  std::unique_ptr<cGraphics> mpGraphics;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGui> mpGui;
};

}  // namespace vyke::test
