#pragma once

// A real graphics device on the virtual display for the GL back end's tests: one window with
// a context, the default objects built from the shaders in data/core/shaders. Header-only so
// only the tests that link the GL back end pull it in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"

namespace vyke::test {

class cGLTestDevice {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  cGLTestDevice() {
    SetLogFile(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/gl_test.log"));
    {
      cLogCapture capture;
      mpDevice = std::make_unique<cLowLevelGraphicsSDL>();
      mbInitialized = mpDevice->Init(kWidth, kHeight, 32, 0, eDisplayMode_Windowed, 0, -1, "GL test",
                                     cVector2l(-1, -1));
      mvInitLog = capture.Lines();
    }
    // Programs come from the shader manager of a resources module that knows the core shaders.
    mpResources = std::make_unique<cResources>(nullptr, mpDevice.get());
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), nullptr);
    mpGraphics->Init(kWidth, kHeight, 32, 0, 0, 0, -1, "GL test", cVector2l(-1, -1), mpResources.get(), nullptr, 0);
    mpDevice->InitDefaultObjects(mpGraphics.get());
  }

  ~cGLTestDevice() {
    mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpResources.reset();
    mpDevice.reset();
  }

  cLowLevelGraphicsSDL* Device() const { return mpDevice.get(); }
  cGraphics* Graphics() const { return mpGraphics.get(); }
  cResources* Resources() const { return mpResources.get(); }
  const std::vector<std::string>& InitLog() const { return mvInitLog; }
  bool Initialized() const { return mbInitialized; }

 private:
  std::unique_ptr<cLowLevelGraphicsSDL> mpDevice;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::vector<std::string> mvInitLog;
  bool mbInitialized = false;
};

// Fixture base: one device per test executable, made before the first test.
class cGLDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!gpDevice) gpDevice = new cGLTestDevice();
  }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  static cLowLevelGraphicsSDL* Device() { return gpDevice->Device(); }
  static cGraphics* Graphics() { return gpDevice->Graphics(); }
  static cResources* Resources() { return gpDevice->Resources(); }
  // The window drawn flat: no depth test, culling, blending or program, in screen pixels from the
  // top left, and cleared to blue.
  static void StartFlatBlueFrame() {
    Device()->SetCurrentFrameBuffer(nullptr);
    Device()->SetDepthTestActive(false);
    Device()->SetCullActive(false);
    Device()->SetBlendActive(false);
    Device()->SetOrthoProjection(cVector2f(cGLTestDevice::kWidth, cGLTestDevice::kHeight), -1, 1);
    Device()->SetIdentityMatrix(eMatrix_ModelView);
    Device()->SetCurrentGpuProgram(nullptr);
    Device()->SetClearColor(cColor(0, 0, 1, 1));
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  }

  static inline cGLTestDevice* gpDevice = nullptr;
};

}  // namespace vyke::test
