#pragma once

// A real device on the virtual display with a graphics module that made its renderers from the
// build's own core files: the shaders of data/core/shaders and the meshes and textures the build
// writes into bin/core. tDevice lets a test put a device of its own in the back end's place (one
// that refuses some frame buffers, say). Header-only: only the tests that link the GL and SDL back
// ends pull it in. Make one per test program; windows are slow to open.

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"

namespace vyke::test {

template <typename tDevice = cLowLevelGraphicsSDL>
class cCoreGraphicsDevice {
 public:
  cCoreGraphicsDevice(int alWidth, int alHeight, const char* asTitle) {
    mpDevice = std::make_unique<tDevice>();
    mpLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(mpDevice.get());
    mpResources = std::make_unique<cResources>(mpLowLevelResources.get(), mpDevice.get());
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core"), true);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), mpLowLevelResources.get());
    mpResources->Init(mpGraphics.get(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cLogCapture capture;
    mpGraphics->Init(alWidth, alHeight, 32, 0, 0, 0, -1, asTitle, cVector2l(-1, -1), mpResources.get(), nullptr,
                     eEngineSetupFlag_Graphics);
    mpDevice->InitDefaultObjects(mpGraphics.get());
    mvInitLog = capture.Lines();
  }
  ~cCoreGraphicsDevice() {
    // The default objects live in the device but were made through the module: they go first,
    // and the module before the resources it loaded through.
    mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpResources.reset();
    mpLowLevelResources.reset();
    mpDevice.reset();
  }
  cCoreGraphicsDevice(const cCoreGraphicsDevice&) = delete;
  cCoreGraphicsDevice& operator=(const cCoreGraphicsDevice&) = delete;

  cSystem mSystem{nullptr};
  std::unique_ptr<tDevice> mpDevice;
  std::unique_ptr<cLowLevelResourcesSDL> mpLowLevelResources;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::vector<std::string> mvInitLog;
};

}  // namespace vyke::test
