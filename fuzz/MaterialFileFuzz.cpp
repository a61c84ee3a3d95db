// Material files, loaded by name through the material manager of a resources module and a
// graphics module with their material types, against a device without a context. The folder
// holds a few textures that the files may name, and the core files the modules load.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/TestTexture.h"
#include "tools/core_assets/CoreAssets.h"

using namespace vyke;

namespace {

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

class cDDSBackEnd : public iLowLevelResources {
 public:
  explicit cDDSBackEnd(iLowLevelGraphics* apDevice) : mpDevice(apDevice) {}
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { apHandler->AddLoader(new cMeshLoaderMSH(mpDevice)); }

 private:
  iLowLevelGraphics* mpDevice;
};

// Alive for the whole process: the modules are set up once, as the engine does.
cDDSBackEnd* gpBackEnd = nullptr;
cTextureDevice* gpDevice = nullptr;
cResources* gpResources = nullptr;
cGraphics* gpGraphics = nullptr;

void WriteTexture(const std::string& asName) {
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  bitmap.SetSize(cVector3l(4, 4, 1));
  cBitmapLoaderDDS().SaveBitmap(&bitmap, cSystem::Utf8ToWide(fuzz::WorkFolder() + "/" + asName), 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  for (const char* sName : {"stone.dds", "stone_nrm.dds", "flame01.dds", "flame02.dds"}) WriteTexture(sName);
  fuzz::WriteInput("input.mat", nullptr, 0);
  // The engine's core files (box, light volumes, noise and grading textures) the modules load.
  const tWString sCoreFolder = cSystem::Utf8ToWide(fuzz::WorkFolder() + "/core");
  cCoreAssets::WriteAll(sCoreFolder);
  gpDevice = new cTextureDevice();
  gpBackEnd = new cDDSBackEnd(gpDevice);
  gpResources = new cResources(gpBackEnd, gpDevice);
  gpGraphics = new cGraphics(gpDevice, nullptr);
  gpResources->AddResourceDir(cSystem::Utf8ToWide(fuzz::WorkFolder()), false);
  gpResources->AddResourceDir(sCoreFolder, true);
  gpResources->Init(gpGraphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  gpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), gpResources, nullptr, eEngineSetupFlag_Graphics);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::WriteInput("input.mat", apData, alSize);
  cMaterialManager* pManager = gpResources->GetMaterialManager();
  pManager->GetMaterialPhysicsName("input.mat");
  if (cMaterial* pMaterial = pManager->CreateMaterial("input.mat")) {
    pMaterial->UpdateTextureAnimations(0.5f);
    // The only user: the material and the textures it holds go again, so the next input loads anew.
    pManager->Destroy(pMaterial);
  }
  return 0;
}
