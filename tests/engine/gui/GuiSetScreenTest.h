#pragma once

// A GUI set over the engine's device in the real window, filling the screen in virtual pixels,
// drawn onto a blue screen with face culling off.

#include <memory>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "tests/support/GLTestDevice.h"

namespace vyke::test {

class cGuiSetScreenTest : public cGLDeviceTest {
 protected:
  explicit cGuiSetScreenTest(const tString& asSetName) {
    mpGui = std::make_unique<cGui>();
    mpGui->Init(Resources(), Graphics(), nullptr, nullptr, nullptr);
    mpSet = mpGui->CreateSet(asSetName, nullptr);
    mpSet->SetVirtualSize(cVector2f(cGLTestDevice::kWidth, cGLTestDevice::kHeight), -1000, 1000);
    Device()->SetCurrentFrameBuffer(nullptr);
    Device()->SetCurrentGpuProgram(nullptr);
    Device()->SetCullActive(false);
    Device()->SetClearColor(cColor(0, 0, 1, 1));
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  }
  ~cGuiSetScreenTest() override { Device()->SetCullActive(true); }

  cGuiGfxElement* White() const { return mpGui->GetWhiteRectGfx(); }

  std::unique_ptr<cGui> mpGui;
  cGuiSet* mpSet = nullptr;
};

}  // namespace vyke::test
