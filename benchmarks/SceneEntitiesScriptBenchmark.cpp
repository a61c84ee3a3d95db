// BM_EntityIteratorWalk: a script walk over the 10,000 child entities of one entity with its
// child iterator, reading each child's GetWorldPosition ("script_us"), beside the same walk in
// C++ over the entity's child list ("cpp_us"); per walk. The run fails when the two sums differ.

#include <benchmark/benchmark.h>

#include <angelscript.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/script/ScriptApiRegistry.h"

using namespace vyke;

namespace {

using tClock = std::chrono::steady_clock;

double Seconds(tClock::time_point aStart) { return std::chrono::duration<double>(tClock::now() - aStart).count(); }

void BM_EntityIteratorWalk(benchmark::State& aState) {
  constexpr int kChildren = 10000;
  // The registries live outside the back end object, so they are emptied here and again at the
  // end, which keeps one run's registrations from reaching the next.
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS lowLevel;
    lowLevel.RegisterScriptApi(nullptr);
    AngelScript::asIScriptEngine* pEngine = lowLevel.GetScriptEngine();
    AngelScript::asIScriptModule* pModule = pEngine->GetModule("walk", AngelScript::asGM_ALWAYS_CREATE);
    const char* kCode = R"(
      float Walk(iEntity3D@ e) {
        float s = 0;
        cEntity3DIterator@ it = e.GetChildIterator();
        while (it.HasNext()) s += it.Next().GetWorldPosition().x;
        return s;
      })";
    pModule->AddScriptSection("walk", kCode);
    // Build returns a negative code on failure, which leaves pWalk null; the timing loop tests for
    // that before its first call.
    AngelScript::asIScriptFunction* pWalk = pModule->Build() >= 0 ? pModule->GetFunctionByDecl("float Walk(iEntity3D@)")
                                                                  : nullptr;
    cLightMaskBox parent("parent");
    // The vector owns the children, while the parent is handed raw pointers.
    std::vector<std::unique_ptr<cLightMaskBox>> vChildren;
    for (int i = 0; i < kChildren; ++i) {
      vChildren.push_back(std::make_unique<cLightMaskBox>("child"));
      // The x values cycle through 0 to 6, so the local positions add up to 1428 * 21 + 6 = 29994.
      // Whole numbers this small are exact in a float, so the sums can be compared without a
      // tolerance.
      vChildren.back()->SetPosition(cVector3f(static_cast<float>(i % 7), 0, 0));
      parent.AddChild(vChildren.back().get());
    }
    AngelScript::asIScriptContext* pContext = pEngine->CreateContext();
    double fScript = 0, fCpp = 0;
    for (auto _ : aState) {
      if (pWalk == nullptr) {
        aState.SkipWithError("the walk script did not build");
        break;
      }
      auto start = tClock::now();
      pContext->Prepare(pWalk);
      // SetArgObject takes a void pointer, so the cast must first select the iEntity3D part of the
      // box, the type the script function declares.
      pContext->SetArgObject(0, static_cast<iEntity3D*>(&parent));
      pContext->Execute();
      const float fScriptSum = pContext->GetReturnFloat();
      fScript += Seconds(start);
      start = tClock::now();
      float fSum = 0;
      for (iEntity3D* pChild : parent.GetEntityChildren()) fSum += pChild->GetWorldPosition().x;
      // Keeps the compiler from dropping the loop as unused work before the clock is read.
      benchmark::DoNotOptimize(fSum);
      fCpp += Seconds(start);
      if (fSum != fScriptSum) {
        aState.SkipWithError("the script and C++ walks sum differently");
        break;
      }
    }
    // CreateContext gave the caller a reference, returned here while the engine still exists.
    pContext->Release();
    const double fIterations = static_cast<double>(aState.iterations());
    // Seconds per walk become microseconds: 0.5 s over 1000 walks gives 500.
    aState.counters["script_us"] = fScript / fIterations * 1e6;
    aState.counters["cpp_us"] = fCpp / fIterations * 1e6;
    vChildren.clear();
  }
  ClearScriptApiRegistries();
}
BENCHMARK(BM_EntityIteratorWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
