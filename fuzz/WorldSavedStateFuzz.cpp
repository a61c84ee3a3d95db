// A world's saved state, with its environment particles, loaded from outside bytes into a world
// that holds particles of the saved names, then stepped and prepared for drawing.

#include <cstddef>
#include <cstdint>

#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/World.h"
#include "engine/system/ScriptClassInfo.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SavedClassDataCodec.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  for (const char* sClass : {"cWorld", "cEnvironmentParticles", "cEnvironmentParticles_ClipArea"})
    RegisterScriptClassInfo(sClass);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  std::unique_ptr<cSavedClassData> pData = fuzz::cSavedClassDataReader(apData, alSize).Read();
  if (pData == nullptr) return 0;
  cWorld world("fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.CreateDummyRenderable("clip", false);
  world.CreateEnvironmentParticles("rain");
  world.CreateEnvironmentParticles("snow");
  FindScriptClassInfo("cWorld")->Load(&world, pData.get());
  world.SetEnvParticlesActive(true);
  world.VariableUpdate(0.1f);
  for (int i = 0; i < world.GetEnvironmentParticleNum(); ++i) {
    cPrepParserVarContainer vars;
    world.GetEnvironmentParticles(i)->GetProgramVariables(vars);
  }
  return 0;
}
