// BM_ImGuiScriptButtons: one immediate-mode GUI frame of 200 buttons (30 x 20, in rows) made by a
// compiled script through the script API, from Begin through End and DrawAll into the GUI set
// ("script_us"), beside the same frame made by C++ calls on the same context ("cpp_us");
// "x_cpp" is their ratio. The set's queue is read and emptied outside both measured spans. The
// run fails when the two frames leave different numbers of quads in the set or none at all, or
// when the script does not build or run.

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "benchmarks/BenchmarkScriptModule.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/script/ScriptApiRegistry.h"

using namespace vyke;

namespace {

using tClock = std::chrono::steady_clock;

double Seconds(tClock::time_point aStart) { return std::chrono::duration<double>(tClock::now() - aStart).count(); }

constexpr int kButtons = 200;
constexpr int kPerRow = 20;

const char* kScript = R"(
  int Frame(cImGui@ g) {
    int lPressed = 0;
    g.Begin(1.0f / 60);
    for (int i = 0; i < 200; ++i) {
      if (g.DoButton("b" + i, tWString(), cVector3f((i % 20) * 34, (i / 20) * 24, 1), cVector2f(30, 20))) ++lPressed;
    }
    g.End();
    g.DrawAll();
    return lPressed;
  }
)";

void CppFrame(cImGui* apImGui) {
  apImGui->Begin(1.0f / 60);
  for (int i = 0; i < kButtons; ++i) {
    apImGui->DoButton("b" + std::to_string(i), tWString(),
                      cVector3f(static_cast<float>(i % kPerRow) * 34, static_cast<float>(i / kPerRow) * 24, 1),
                      cVector2f(30, 20));
  }
  apImGui->End();
  apImGui->DrawAll();
}

void BM_ImGuiScriptButtons(benchmark::State& aState) {
  bench::cScriptModule script("buttons", kScript);
  AngelScript::asIScriptFunction* pFrame = script.Find("int Frame(cImGui@)");
  AngelScript::asIScriptEngine* pEngine = script.GetEngine();
  if (pFrame == nullptr) {
    aState.SkipWithError("the script does not build");
    return;
  }
  AngelScript::asIScriptContext* pContext = pEngine->CreateContext();

  auto pGui = std::make_unique<cGui>();
  cGuiSet* pSet = pGui->CreateSet("Bench", nullptr);
  pSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  cImGui* pImGui = pGui->CreateImGui("Bench", pSet);
  pImGui->SetShowMouse(false);

  double fScript = 0, fCpp = 0;
  for (auto _ : aState) {
    tClock::time_point start = tClock::now();
    pContext->Prepare(pFrame);
    pContext->SetArgObject(0, pImGui);
    const int lResult = pContext->Execute();
    fScript += Seconds(start);

    aState.PauseTiming();
    const size_t lScriptQuads = pSet->GetDrawQueue().size();
    pSet->ClearDrawQueue();
    aState.ResumeTiming();

    start = tClock::now();
    CppFrame(pImGui);
    fCpp += Seconds(start);

    aState.PauseTiming();
    const size_t lCppQuads = pSet->GetDrawQueue().size();
    pSet->ClearDrawQueue();
    aState.ResumeTiming();
    if (lResult != AngelScript::asEXECUTION_FINISHED || lScriptQuads != lCppQuads || lCppQuads == 0) {
      aState.SkipWithError("the script and the C++ frame did not queue the same quads");
      break;
    }
  }
  pContext->Release();
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["script_us"] = fScript / fIterations * 1e6;
  aState.counters["cpp_us"] = fCpp / fIterations * 1e6;
  aState.counters["x_cpp"] = fCpp > 0 ? fScript / fCpp : 0;
  pGui.reset();
  script.Reset();
  ClearScriptApiRegistries();
}
BENCHMARK(BM_ImGuiScriptButtons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
