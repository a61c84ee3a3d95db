// Surface-data files ("materials.cfg") read by the physics module, then made into the materials
// of a world, so every value read reaches a material.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
iLowLevelResources gBackEnd;
std::unique_ptr<cResources> gpResources;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpResources = std::make_unique<cResources>(&gBackEnd, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("materials.cfg", apData, alSize);
  cPhysics physics(nullptr);
  physics.Init(gpResources.get());
  if (!physics.LoadSurfaceData(cString::To8Char(sPath))) return 0;
  physics.CreateWorld(true);
  return 0;
}
