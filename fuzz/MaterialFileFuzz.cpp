// Material files, loaded by name through the material manager of a resources module and a
// graphics module with their material types, against a device without a context. The folder
// holds a few textures that the files may name, and the core files the modules load.

#include <cstddef>
#include <cstdint>

#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GraphicsFuzzModules.h"

using namespace vyke;

namespace {

// Alive for the whole process: the modules are set up once, as the engine does.
fuzz::cGraphicsModules gModules;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  for (const char* sName : {"stone.dds", "stone_nrm.dds", "flame01.dds", "flame02.dds"}) fuzz::WriteTexture(sName);
  fuzz::WriteInput("input.mat", nullptr, 0);
  gModules = fuzz::CreateGraphicsModules();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::WriteInput("input.mat", apData, alSize);
  cMaterialManager* pManager = gModules.mpResources->GetMaterialManager();
  pManager->GetMaterialPhysicsName("input.mat");
  if (cMaterial* pMaterial = pManager->CreateMaterial("input.mat")) {
    pMaterial->UpdateTextureAnimations(0.5f);
    // The only user: the material and the textures it holds go again, so the next input loads anew.
    pManager->Destroy(pMaterial);
  }
  return 0;
}
