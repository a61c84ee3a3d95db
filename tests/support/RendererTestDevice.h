#pragma once

// A real device on the virtual display with a graphics module that made its renderers: the core
// shaders of data/core/shaders, the unit box "core_box.msh" the renderers load and the same box
// under the light volumes' names (written through the project's MSH writer into a folder of the
// test's own), the scrolling-noise volume the translucent material type loads, and any further
// files the test lays into that folder before the module starts. Header-only: only the tests that link the GL and
// SDL back ends pull it in. Make one per test program; windows are slow to open.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

// Writes the unit box as a real MSH file at the given path of the folder.
inline bool WriteUnitBoxMsh(cTempFolder& aFolder, const std::string& asRelativePath) {
  cMesh mesh("core_box", u"", nullptr, nullptr);
  mesh.CreateSubMesh("box")->SetVertexBuffer(NewCpuUnitBox());
  cBinaryBuffer buffer;
  if (!cMeshWriterMSH::WriteMesh(&mesh, buffer)) return false;
  std::string sBytes(buffer.GetSize(), '\0');
  buffer.SetPos(0);
  buffer.GetData(sBytes.data(), sBytes.size());
  aFolder.Write(asRelativePath, sBytes);
  return true;
}

// A small grey stand-in for "core_value_noise.dds", written through the project's DDS writer.
inline bool WriteNoiseVolume(cTempFolder& aFolder, const std::string& asRelativePath) {
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(4, 4, 4), ePixelFormat_RGBA);
  unsigned char* pData = bitmap.GetData(0, 0)->mpData;
  for (int i = 0; i < 4 * 4 * 4 * 4; ++i) pData[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : 128);
  cBitmapLoaderDDS writer;
  return writer.SaveBitmap(&bitmap, aFolder.Path(asRelativePath), 0);
}

class cRendererTestDevice {
 public:
  // avCoreFiles: file name → contents, laid beside the box (shaders of the test's own, say).
  cRendererTestDevice(int alWidth, int alHeight, const char* asTitle,
                      const std::map<std::string, std::string>& avCoreFiles = {}) {
    // The box stands in for the light volumes too, unless the test lays its own.
    for (const char* sName : {"core_box.msh", "core_5_5_sphere.msh", "core_7_7_sphere.msh", "core_12_12_sphere.msh",
                              "core_pyramid.msh"})
      EXPECT_TRUE(WriteUnitBoxMsh(mFolder, std::string("core/") + sName));
    EXPECT_TRUE(WriteNoiseVolume(mFolder, "core/core_value_noise.dds"));
    for (const auto& [sName, sContents] : avCoreFiles) mFolder.Write("core/" + sName, sContents);
    mpDevice = std::make_unique<cLowLevelGraphicsSDL>();
    mpLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(mpDevice.get());
    mpResources = std::make_unique<cResources>(mpLowLevelResources.get(), mpDevice.get());
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpResources->AddResourceDir(mFolder.Path("core"), false);
    // The deferred renderer's noise and dissolve textures, as the build writes them.
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/textures"), false);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), mpLowLevelResources.get());
    mpResources->Init(mpGraphics.get(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cLogCapture capture;
    mpGraphics->Init(alWidth, alHeight, 32, 0, 0, 0, -1, asTitle, cVector2l(-1, -1), mpResources.get(), nullptr,
                     eEngineSetupFlag_Graphics);
    mpDevice->InitDefaultObjects(mpGraphics.get());
    mvInitLog = capture.Lines();
  }

  ~cRendererTestDevice() {
    mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpResources.reset();
    mpLowLevelResources.reset();
    mpDevice.reset();
  }

  cRendererTestDevice(const cRendererTestDevice&) = delete;
  cRendererTestDevice& operator=(const cRendererTestDevice&) = delete;

  cTempFolder mFolder;
  cSystem mSystem{nullptr};
  std::unique_ptr<cLowLevelGraphicsSDL> mpDevice;
  std::unique_ptr<cLowLevelResourcesSDL> mpLowLevelResources;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::vector<std::string> mvInitLog;  // what the graphics module logged while starting
};

}  // namespace vyke::test
