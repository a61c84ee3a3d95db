// BM_PhysicsScriptStep: a compiled script steps a Bullet world of 500 falling spheres by 1/60 s
// through the script API and reads every body's position after each step ("script_us" per
// step), beside the same loop in C++ on a second world built alike ("cpp_us"); "x_cpp" is their
// ratio. Both worlds are built outside the measured spans. The run fails when the script does
// not build or run, or when the two worlds' summed heights differ after the steps.

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "benchmarks/BenchmarkScriptModule.h"
#include "benchmarks/BenchmarkTiming.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/script/ScriptApiRegistry.h"

using namespace vyke;

namespace {

constexpr int kBodies = 500;
constexpr float kStep = 1.0f / 60.0f;

// The script finds its bodies once through a box query of the whole world.
const char* kScript = R"(
  array<iPhysicsBody@> gBodies;
  int Fill(iPhysicsWorld@ w) {
    w.GetBodiesInAABB(cVector3f(-1000, -1000, -1000), cVector3f(1000, 1000, 1000), gBodies);
    return gBodies.length();
  }
  float Step(iPhysicsWorld@ w) {
    w.PostUpdate(1.0f / 60.0f);
    float fSum = 0;
    for (uint i = 0; i < gBodies.length(); ++i) fSum += gBodies[i].GetWorldPosition().y;
    return fSum;
  }
)";

std::unique_ptr<iPhysicsWorld> NewWorld(cLowLevelPhysicsNewton& aLowLevel, std::vector<iPhysicsBody*>& avBodies) {
  std::unique_ptr<iPhysicsWorld> pWorld(aLowLevel.CreateWorld(false));
  iCollideShape* pShape = pWorld->CreateSphereShape(0.4f, nullptr);
  for (int i = 0; i < kBodies; ++i) {
    avBodies.push_back(pWorld->CreateBody("ball", pShape, 1));
    avBodies.back()->SetPosition(cVector3f(static_cast<float>(i % 25), 10 + static_cast<float>(i / 25), 0));
  }
  return pWorld;
}

void BM_PhysicsScriptStep(benchmark::State& aState) {
  bench::cScriptModule script("step", kScript);
  AngelScript::asIScriptFunction* pFill = script.Find("int Fill(iPhysicsWorld@)");
  AngelScript::asIScriptFunction* pStep = script.Find("float Step(iPhysicsWorld@)");
  AngelScript::asIScriptEngine* pEngine = script.GetEngine();
  if (pFill == nullptr || pStep == nullptr) {
    aState.SkipWithError("the script does not build");
    return;
  }
  AngelScript::asIScriptContext* pContext = pEngine->CreateContext();

  cLowLevelPhysicsNewton lowLevel;
  std::vector<iPhysicsBody*> vScriptBodies, vCppBodies;
  std::unique_ptr<iPhysicsWorld> pScriptWorld = NewWorld(lowLevel, vScriptBodies);
  std::unique_ptr<iPhysicsWorld> pCppWorld = NewWorld(lowLevel, vCppBodies);
  pContext->Prepare(pFill);
  pContext->SetArgObject(0, pScriptWorld.get());
  if (pContext->Execute() != AngelScript::asEXECUTION_FINISHED || pContext->GetReturnDWord() != kBodies) {
    aState.SkipWithError("the script did not find its bodies");
    pContext->Release();
    return;
  }

  bench::cBeside beside;
  float fScriptSum = 0, fCppSum = 0;
  for (auto _ : aState) {
    int lResult = 0;
    beside.Step([&] {
      pContext->Prepare(pStep);
      pContext->SetArgObject(0, pScriptWorld.get());
      lResult = pContext->Execute();
      fScriptSum = pContext->GetReturnFloat();
    });
    beside.Reference([&] {
      pCppWorld->PostUpdate(kStep);
      fCppSum = 0;
      for (iPhysicsBody* pBody : vCppBodies) fCppSum += pBody->GetWorldPosition().y;
    });
    if (lResult != AngelScript::asEXECUTION_FINISHED) {
      aState.SkipWithError("the script did not run");
      break;
    }
  }
  if (std::fabs(fScriptSum - fCppSum) > 1e-3f * std::fabs(fCppSum) + 1e-3f) {
    aState.SkipWithError("the script's world and the C++ world differ");
  }
  pContext->Release();
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["script_us"] = beside.mStep.mfWall / fIterations * 1e6;
  aState.counters["cpp_us"] = beside.mReference.mfWall / fIterations * 1e6;
  aState.counters["x_cpp"] = beside.Ratio();
  pScriptWorld.reset();
  pCppWorld.reset();
  script.Reset();
  ClearScriptApiRegistries();
}
BENCHMARK(BM_PhysicsScriptStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
