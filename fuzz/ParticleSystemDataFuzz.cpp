// Particle-system files read into definitions, then a system made from them and stepped, so
// every value a file can hold runs through the simulation too.

#include <cstddef>
#include <cstdint>

#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemData.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.ps", apData, alSize);
  cParticleSystemData data("input.ps", nullptr, nullptr);
  if (!data.LoadFromFile(sPath)) return 0;
  cParticleSystem* pSystem = data.Create("fuzz", cVector3f(1, 1, 1));
  if (pSystem == nullptr) return 0;
  for (int i = 0; i < 10; ++i) {
    pSystem->UpdateLogic(0.1f);
    pSystem->UpdateEmitterTransforms();
  }
  for (int i = 0; i < pSystem->GetEmitterNum(); ++i) pSystem->GetEmitter(i)->GetBoundingVolume();
  cParticleSystem::Delete(pSystem);
  return 0;
}
