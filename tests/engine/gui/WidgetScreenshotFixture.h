#pragma once

// Screenshots of widgets on the real window: a GUI module over the test device, a set of the
// window's size with the filled-rectangle test skin (every gfx element one plain colour), and a
// frame drawn by the set's own renderer and read back before the swap.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/graphics/Vertex.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/support/GLTestDevice.h"

namespace vyke::test {

class cWidgetScreenshotTest : public cGLDeviceTest {
 protected:
  static constexpr int kW = cGLTestDevice::kWidth;
  static constexpr int kH = cGLTestDevice::kHeight;

  // The shared device's resources read no image files of their own; the skin's font pages need them.
  static void SetUpTestSuite() {
    cGLDeviceTest::SetUpTestSuite();
    Resources()->GetBitmapLoaderHandler()->AddLoader(new cBitmapLoaderDevilMisc());
  }

  void SetUp() override {
    ASSERT_TRUE(gpDevice->Initialized());
    Resources()->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/gui"), false);
    mpGui = std::make_unique<cGui>();
    mpGui->Init(Resources(), Graphics(), nullptr, nullptr, nullptr);
    mpSkin = mpGui->CreateSkin("gui_test_rects.skin");
    ASSERT_NE(mpSkin, nullptr) << "the test skin is built by the vyke_gui_data target";
    mpSet = mpGui->CreateSet("Shot", mpSkin);
    mpSet->SetVirtualSize(cVector2f(kW, kH), -1000, 1000);
    mpGui->SetFocus(mpSet);
  }
  void TearDown() override {
    mpGui.reset();
    Device()->SetCurrentFrameBuffer(nullptr);
  }

  // One frame: update, draw pass, render onto black, read back, empty the queue.
  void Shot(float afTimeStep = 1.0f / 60) {
    mpSet->Update(afTimeStep);
    mpSet->DrawAll(afTimeStep);
    Device()->SetCurrentFrameBuffer(nullptr);
    Device()->SetClearColor(cColor(0, 0, 0, 1));
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    mpSet->Render(nullptr);
    mvPixels.assign(static_cast<size_t>(kW * kH * 4), 0);
    Device()->ReadPixelsColor(mvPixels.data(), cVector2l(0, 0), cVector2l(kW, kH));
    mpSet->ClearDrawQueue();
  }

  // Top-left origin, as the set's coordinates.
  cColor Pixel(int alX, int alY) const {
    const size_t lIdx = (static_cast<size_t>(kH - 1 - alY) * kW + static_cast<size_t>(alX)) * 4;
    return cColor(mvPixels[lIdx] / 255.0f, mvPixels[lIdx + 1] / 255.0f, mvPixels[lIdx + 2] / 255.0f, 1);
  }
  static bool Near(const cColor& a, const cColor& b, float afTol = 2.5f / 255) {
    return std::fabs(a.r - b.r) <= afTol && std::fabs(a.g - b.g) <= afTol && std::fabs(a.b - b.b) <= afTol;
  }
  bool PixelIs(int alX, int alY, const cColor& aColor) const { return Near(Pixel(alX, alY), aColor); }

  // The colour the test skin gives an element (its vertex colour).
  cColor SkinColor(eGuiSkinGfx aType) const {
    cGuiGfxElement* pGfx = mpSkin->GetGfx(aType);
    return pGfx ? pGfx->GetVertex(0).mCol : cColor(0, 0, 0, 0);
  }
  cVector2f ActiveSize(eGuiSkinGfx aType) const {
    cGuiGfxElement* pGfx = mpSkin->GetGfx(aType);
    return pGfx ? pGfx->GetActiveSize() : cVector2f(0, 0);
  }

  // The first and one-past-last y in the column where the colour is found, scanning [alY0, alY1).
  std::pair<int, int> ColumnRun(int alX, int alY0, int alY1, const cColor& aColor) const {
    int lFirst = -1, lEnd = -1;
    for (int y = alY0; y < alY1; ++y) {
      if (!PixelIs(alX, y, aColor)) continue;
      if (lFirst < 0) lFirst = y;
      lEnd = y + 1;
    }
    return {lFirst, lEnd};
  }
  std::pair<int, int> RowRun(int alY, int alX0, int alX1, const cColor& aColor) const {
    int lFirst = -1, lEnd = -1;
    for (int x = alX0; x < alX1; ++x) {
      if (!PixelIs(x, alY, aColor)) continue;
      if (lFirst < 0) lFirst = x;
      lEnd = x + 1;
    }
    return {lFirst, lEnd};
  }

  std::unique_ptr<cGui> mpGui;
  cGuiSkin* mpSkin = nullptr;
  cGuiSet* mpSet = nullptr;
  std::vector<unsigned char> mvPixels;
};

}  // namespace vyke::test
