// BM_ImGuiFrame: one immediate-mode GUI frame of 500 button-sized widget rectangles (30 x 20) in
// an XY layout, from Begin through End and DrawAll into the GUI set ("imgui_us"), beside the same
// 500 quads queued straight into the set at the same positions ("direct_us"); "x_direct" is their
// ratio. Each widget is placed by the layout (SetupWidgetRect) and drawn with DrawGfx. The set's
// queue is emptied outside both measured spans. The run fails when either path leaves another
// number of quads in the set than 500, or when the layout put a quad where the plain placement
// did not.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <utility>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"

using namespace vyke;

namespace {

using tClock = std::chrono::steady_clock;

double Seconds(tClock::time_point aStart) { return std::chrono::duration<double>(tClock::now() - aStart).count(); }

constexpr int kWidgets = 500;
constexpr float kLayoutWidth = 800;
const cVector2f kWidgetSize(30, 20);
const cVector2f kSpacing(4, 4);

std::set<std::pair<float, float>> QueuedPositions(const cGuiSet* apSet) {
  std::set<std::pair<float, float>> setPositions;
  for (const cGuiDrawItem& item : apSet->GetDrawQueue()) setPositions.emplace(item.mvPos.x, item.mvPos.y);
  return setPositions;
}

void BM_ImGuiFrame(benchmark::State& aState) {
  auto pGui = std::make_unique<cGui>();
  cGuiSet* pSet = pGui->CreateSet("Bench", nullptr);
  pSet->SetVirtualSize(cVector2f(kLayoutWidth, 600), -1000, 1000);
  cImGui* pImGui = pGui->CreateImGui("Bench", pSet);
  pImGui->SetShowMouse(false);
  const cImGuiGfx plain;
  cGuiGfxElement* pWhite = pImGui->GetBlankGfx();

  double fImGui = 0, fDirect = 0;
  for (auto _ : aState) {
    tClock::time_point start = tClock::now();
    pImGui->Begin(1.0f / 60);
    pImGui->LayoutBegin(eImGuiLayout_XY, cVector3f(0, 0, 0), cVector2f(kLayoutWidth, 600), kSpacing);
    for (int i = 0; i < kWidgets; ++i) {
      cVector3f vPos;
      cVector2f vSize;
      pImGui->SetupWidgetRect(cVector3f(0, 0, 1), kWidgetSize, vPos, vSize, cVector2f(-1, -1), plain);
      pImGui->DrawGfx(plain, vPos, vSize, cColor(0.5f, 0.5f, 0.5f, 1));
    }
    pImGui->LayoutEnd();
    pImGui->End();
    pImGui->DrawAll();
    fImGui += Seconds(start);

    aState.PauseTiming();
    const std::set<std::pair<float, float>> setImGui = QueuedPositions(pSet);
    const size_t lImGuiCount = pSet->GetDrawQueue().size();
    pSet->ClearDrawQueue();
    aState.ResumeTiming();

    // The same rows worked out plainly: as many widgets per row as fit the width.
    start = tClock::now();
    const int lPerRow = static_cast<int>((kLayoutWidth + kSpacing.x) / (kWidgetSize.x + kSpacing.x));
    for (int i = 0; i < kWidgets; ++i) {
      const float fX = static_cast<float>(i % lPerRow) * (kWidgetSize.x + kSpacing.x);
      const float fY = static_cast<float>(i / lPerRow) * (kWidgetSize.y + kSpacing.y);
      pSet->DrawGfx(pWhite, cVector3f(fX, fY, 1), kWidgetSize, cColor(0.5f, 0.5f, 0.5f, 1), eGuiMaterial_Alpha);
    }
    fDirect += Seconds(start);

    aState.PauseTiming();
    const bool bSame = QueuedPositions(pSet) == setImGui;
    const size_t lDirectCount = pSet->GetDrawQueue().size();
    pSet->ClearDrawQueue();
    aState.ResumeTiming();
    if (lImGuiCount != kWidgets || lDirectCount != kWidgets || !bSame) {
      aState.SkipWithError("the two paths did not queue the same 500 quads");
      break;
    }
  }
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["imgui_us"] = fImGui / fIterations * 1e6;
  aState.counters["direct_us"] = fDirect / fIterations * 1e6;
  aState.counters["x_direct"] = fDirect > 0 ? fImGui / fDirect : 0;
}
BENCHMARK(BM_ImGuiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
