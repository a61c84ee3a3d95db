// BM_WorldScriptBillboards: a compiled script creates 1,000 billboards through the world's script
// declarations and destroys them again ("script_us"), beside the same through C++ calls on the
// same world ("cpp_us"); "x_cpp" is their ratio. The run fails when the script does not build
// or run, or when either pass leaves billboards behind or makes fewer than 1,000.

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkScriptModule.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptApiRegistry.h"

using namespace vyke;

namespace {

using tClock = std::chrono::steady_clock;

// Elapsed wall time since aStart. The end is read inside the call, so it must come directly after
// the work being timed.
double Seconds(tClock::time_point aStart) { return std::chrono::duration<double>(tClock::now() - aStart).count(); }

// The script spells this number out as 1000 in its array size and both loops, so change them
// together or the count check in the loop fails.
constexpr int kBillboards = 1000;

const char* kScript = R"(
  int CreateAndDestroy(cWorld@ w) {
    array<cBillboard@> made(1000);
    int lMade = 0;
    for (int i = 0; i < 1000; ++i) {
      @made[i] = w.CreateBillboard("b" + i, cVector2f(1, 1), eBillboardType(0), "", false);
      if (made[i] !is null) ++lMade;
    }
    for (int i = 0; i < 1000; ++i) w.DestroyBillboard(made[i]);
    return lMade;
  }
)";

// The C++ twin of the script function: same names "b0" to "b999", size, type and flags, creation
// of all before the first removal, and the same count of non-null results. Keep the two in step,
// or x_cpp compares different work.
int CppCreateAndDestroy(cWorld* apWorld) {
  std::vector<cBillboard*> vMade(kBillboards);
  int lMade = 0;
  for (int i = 0; i < kBillboards; ++i) {
    vMade[i] = apWorld->CreateBillboard("b" + std::to_string(i), cVector2f(1, 1), static_cast<eBillboardType>(0), "",
                                        false);
    if (vMade[i]) ++lMade;
  }
  for (cBillboard* pBillboard : vMade) apWorld->DestroyBillboard(pBillboard);
  return lMade;
}

void BM_WorldScriptBillboards(benchmark::State& aState) {
  bench::cScriptModule script("billboards", kScript);
  AngelScript::asIScriptFunction* pRun = script.Find("int CreateAndDestroy(cWorld@)");
  AngelScript::asIScriptEngine* pEngine = script.GetEngine();
  if (pRun == nullptr) {
    aState.SkipWithError("the script does not build");
    return;
  }
  // One context serves every iteration, so its creation stays out of script_us; Prepare and the
  // argument passing are inside.
  AngelScript::asIScriptContext* pContext = pEngine->CreateContext();
  auto pWorld = std::make_unique<cWorld>("bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);

  double fScript = 0, fCpp = 0;
  for (auto _ : aState) {
    tClock::time_point start = tClock::now();
    pContext->Prepare(pRun);
    pContext->SetArgObject(0, pWorld.get());
    const int lResult = pContext->Execute();
    // The return register holds the count only after a finished run. An exception or suspension
    // gives 0, which the check below turns into an error.
    const int lScriptMade = lResult == AngelScript::asEXECUTION_FINISHED ? static_cast<int>(pContext->GetReturnDWord()) : 0;
    fScript += Seconds(start);

    start = tClock::now();
    const int lCppMade = CppCreateAndDestroy(pWorld.get());
    fCpp += Seconds(start);

    // Checked after both clocks have stopped. One look at the world's list covers both passes,
    // since a leftover from either keeps it non-empty.
    if (lScriptMade != kBillboards || lCppMade != kBillboards || !pWorld->GetBillboards().empty()) {
      aState.SkipWithError("the script and the C++ pass did not make and remove 1,000 billboards");
      break;
    }
  }
  // The context holds a reference to the engine, so it is released before script.Reset().
  pContext->Release();
  const double fIterations = static_cast<double>(aState.iterations());
  // Seconds summed over the iterations become microseconds per pass: 0.5 s over 1,000 iterations
  // gives 500.
  aState.counters["script_us"] = fScript / fIterations * 1e6;
  aState.counters["cpp_us"] = fCpp / fIterations * 1e6;
  aState.counters["x_cpp"] = fCpp > 0 ? fScript / fCpp : 0;
  pWorld.reset();
  script.Reset();
  ClearScriptApiRegistries();
}
// The library's own time column spans both passes and the check, so compare the counters instead.
BENCHMARK(BM_WorldScriptBillboards)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
