#pragma once

// The graphics and resources modules of the asset fuzz targets, on a device without a context
// whose vertex buffers live in memory and whose textures take their data, with a resources back
// end that loads DDS bitmaps and MSH meshes. They find the work folder's files and the engine's
// core files, written below "core" in it. Made once per process and alive for all of it, as the
// engine does.

#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/TestTexture.h"
#include "tools/core_assets/CoreAssets.h"

namespace vyke::fuzz {

class cTextureDevice : public test::cFakeShaderDevice {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool,
                                    int, int) override {
    return new cVertexBufferCpu(aDrawType);
  }
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    auto* pTexture = new cTestTexture(1, asName);
    pTexture->mbAcceptsData = true;
    return pTexture;
  }
};

class cDDSMshBackEnd : public iLowLevelResources {
 public:
  explicit cDDSMshBackEnd(iLowLevelGraphics* apDevice) : mpDevice(apDevice) {}
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { apHandler->AddLoader(new cMeshLoaderMSH(mpDevice)); }

 private:
  iLowLevelGraphics* mpDevice;
};

struct cGraphicsModules {
  cTextureDevice* mpDevice;
  cDDSMshBackEnd* mpBackEnd;
  cResources* mpResources;
  cGraphics* mpGraphics;
};

// Writes the core files and makes and initialises the modules.
inline cGraphicsModules CreateGraphicsModules() {
  const tWString sCoreFolder = cSystem::Utf8ToWide(WorkFolder() + "/core");
  cCoreAssets::WriteAll(sCoreFolder);
  auto* pDevice = new cTextureDevice();
  auto* pBackEnd = new cDDSMshBackEnd(pDevice);
  cGraphicsModules modules{pDevice, pBackEnd, new cResources(pBackEnd, pDevice), new cGraphics(pDevice, nullptr)};
  modules.mpResources->AddResourceDir(cSystem::Utf8ToWide(WorkFolder()), false);
  modules.mpResources->AddResourceDir(sCoreFolder, true);
  modules.mpResources->Init(modules.mpGraphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  modules.mpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), modules.mpResources, nullptr,
                           eEngineSetupFlag_Graphics);
  return modules;
}

// A 4x4 RGBA DDS texture in the work folder.
inline void WriteTexture(const std::string& asName) {
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  bitmap.SetSize(cVector3l(4, 4, 1));
  cBitmapLoaderDDS().SaveBitmap(&bitmap, cSystem::Utf8ToWide(WorkFolder() + "/" + asName), 0);
}

}  // namespace vyke::fuzz
