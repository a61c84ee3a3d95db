// Undergrowth material files, read into a terrain through a resources module that loads MSH
// meshes and DDS textures (and the core files the modules load), against a device without a context. The folder holds the base mesh
// and the texture the files may name. Each material read also fills one grid cell, which runs the
// density and atlas values of the file through the generator.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GraphicsFuzzModules.h"
#include "tests/support/MshTestFiles.h"

using namespace vyke;

namespace {

// Alive for the whole process: the modules are set up once, as the engine does.
fuzz::cGraphicsModules gModules;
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
  fuzz::WriteTexture("grass.dds");
  fuzz::WriteInput("input.tum", nullptr, 0);
  gModules = fuzz::CreateGraphicsModules();
  gpResources = gModules.mpResources;
  gpGraphics = gModules.mpGraphics;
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
