// Undergrowth material files, read into a terrain through a resources module that loads MSH
// meshes and DDS textures (and the core files the modules load), against a device without a context. The folder holds the base mesh
// and the texture the files may name. Each material read also fills one grid cell, which runs the
// density and atlas values of the file through the generator.

#include <cstddef>
#include <cstdint>
#include <fstream>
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
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/MshTestFiles.h"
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

class cBackEnd : public iLowLevelResources {
 public:
  explicit cBackEnd(iLowLevelGraphics* apDevice) : mpDevice(apDevice) {}
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { apHandler->AddLoader(new cMeshLoaderMSH(mpDevice)); }

 private:
  iLowLevelGraphics* mpDevice;
};

// Alive for the whole process: the modules are set up once, as the engine does.
cTextureDevice* gpDevice = nullptr;
cBackEnd* gpBackEnd = nullptr;
cResources* gpResources = nullptr;
cGraphics* gpGraphics = nullptr;
cTerrain* gpTerrain = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  {
    std::ofstream mesh(fuzz::WorkFolder() + "/blade.msh", std::ios::binary);
    mesh << test::TriangleMeshBytes({"blade"});
  }
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  bitmap.SetSize(cVector3l(4, 4, 1));
  cBitmapLoaderDDS().SaveBitmap(&bitmap, cSystem::Utf8ToWide(fuzz::WorkFolder() + "/grass.dds"), 0);
  fuzz::WriteInput("input.tum", nullptr, 0);
  // The engine's core files the modules load.
  const tWString sCoreFolder = cSystem::Utf8ToWide(fuzz::WorkFolder() + "/core");
  cCoreAssets::WriteAll(sCoreFolder);
  gpDevice = new cTextureDevice();
  gpBackEnd = new cBackEnd(gpDevice);
  gpResources = new cResources(gpBackEnd, gpDevice);
  gpGraphics = new cGraphics(gpDevice, nullptr);
  gpResources->AddResourceDir(cSystem::Utf8ToWide(fuzz::WorkFolder()), false);
  gpResources->AddResourceDir(sCoreFolder, true);
  gpResources->Init(gpGraphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  gpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), gpResources, nullptr, eEngineSetupFlag_Graphics);
  // 16 texels of 1 m, cells of 4 m.
  gpTerrain = new cTerrain(4, 8, gpResources, gpGraphics, nullptr);
  gpTerrain->mpHeightMap = gpGraphics->CreateHeightMap();
  gpTerrain->mpHeightMap->SetSize(cVector2l(16, 16));
  gpTerrain->mpHeightMap->Fill(0.5f);
  gpTerrain->SetHeightMap(gpTerrain->mpHeightMap, false);
  gpTerrain->SetUndergrowthGridSize(4);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::WriteInput("input.tum", apData, alSize);
  cUndergrowthMaterial* pMaterial = CreateUndergrowthMaterialFromFile("input.tum", gpTerrain, gpResources);
  if (pMaterial == nullptr) return 0;
  cUndergrowthArea_Circle* pCircle = gpTerrain->CreateUndergrowthAreaCircle(pMaterial);
  pCircle->SetCenter(cVector2f(-6, -6));
  pCircle->SetRadius(3);
  cUndergrowthCacheEntry entry(gpTerrain, gpResources, gpGraphics, nullptr);
  entry.mlCellX = 0;
  entry.mlCellY = 0;
  entry.Generate(true);
  entry.Generate(false);
  // Its area goes with it, so the next input is read anew.
  gpTerrain->DestroyUndergrowthMaterial(pMaterial);
  return 0;
}
