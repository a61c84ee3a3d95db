// A GUI set's widget teardown and update walk at 16,000 and 160,000 widgets (and 1,600, the size
// the tests run once), each figure per widget beside a reference measured on the same set in the
// same iteration.
//
// BM_DestroyHalf fills a set with plain widgets, each linked for arrow navigation to the one
// before it and every tenth in the tab order, then destroys every other widget. "destroy_ns" is
// the time per destroyed widget, beside "create_ns", the time per widget of filling the set;
// "x_create" is their ratio. Teardown is linear when destroy_ns and x_create stay the same from
// 16,000 to 160,000 widgets; a search of the set's lists per destroyed widget makes them grow
// tenfold.
//
// BM_UpdateWithDeath runs the set's update over every widget while the first widget updated
// destroys another one, so every later widget of the walk must be checked for being still alive.
// "update_ns" is the time per widget of that walk, beside "plain_ns", the same set's walk in which
// nothing dies; "x_plain" is their ratio, near 1 when the check costs nothing per widget. Both
// walks slow down per widget alike once the widgets no longer fit the processor's caches.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"

using namespace vyke;

namespace {

using tClock = std::chrono::steady_clock;

double Seconds(tClock::time_point aStart) { return std::chrono::duration<double>(tClock::now() - aStart).count(); }

// A plain widget; the one given a victim destroys it at its next update.
class cBenchWidget : public iWidget {
 public:
  explicit cBenchWidget(cGuiSet* apSet) : iWidget(eWidgetType_User, apSet, nullptr) {}
  iWidget* mpVictim = nullptr;

 protected:
  void OnUpdate(float afTimeStep) override {
    (void)afTimeStep;
    if (mpVictim) {
      mpSet->DestroyWidget(mpVictim);
      mpVictim = nullptr;
    }
  }
};

std::unique_ptr<cGuiSet> NewSet() {
  return std::make_unique<cGuiSet>("Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::vector<cBenchWidget*> Fill(cGuiSet* apSet, int alCount) {
  std::vector<cBenchWidget*> vWidgets;
  vWidgets.reserve(static_cast<size_t>(alCount));
  for (int i = 0; i < alCount; ++i) {
    auto* pWidget = new cBenchWidget(apSet);
    apSet->AddWidget(pWidget, nullptr);
    pWidget->SetPosition(cVector3f(static_cast<float>(i % 100), static_cast<float>(i / 100), 0));
    pWidget->SetSize(cVector2f(1, 1));
    if (i > 0) pWidget->SetFocusNavigation(eUIArrow_Up, vWidgets.back());
    if (i % 10 == 0) apSet->AddToTabOrder(pWidget);
    vWidgets.push_back(pWidget);
  }
  return vWidgets;
}

void BM_DestroyHalf(benchmark::State& aState) {
  const int lCount = static_cast<int>(aState.range(0));
  double fCreate = 0, fDestroy = 0;
  for (auto _ : aState) {
    std::unique_ptr<cGuiSet> pSet = NewSet();
    tClock::time_point start = tClock::now();
    std::vector<cBenchWidget*> vWidgets = Fill(pSet.get(), lCount);
    fCreate += Seconds(start);
    start = tClock::now();
    for (int i = 0; i < lCount; i += 2) pSet->DestroyWidget(vWidgets[static_cast<size_t>(i)]);
    const double fThis = Seconds(start);
    fDestroy += fThis;
    aState.SetIterationTime(fThis);
    if (pSet->GetWidgetList().size() != static_cast<size_t>(lCount / 2)) aState.SkipWithError("widgets left");
  }
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["destroy_ns"] = fDestroy * 1e9 / fIterations / (lCount / 2);
  aState.counters["create_ns"] = fCreate * 1e9 / fIterations / lCount;
  aState.counters["x_create"] = fCreate > 0 ? (fDestroy / (lCount / 2)) / (fCreate / lCount) : 0;
}

void BM_UpdateWithDeath(benchmark::State& aState) {
  const int lCount = static_cast<int>(aState.range(0));
  std::unique_ptr<cGuiSet> pSet = NewSet();
  Fill(pSet.get(), lCount);
  double fPlain = 0, fDeath = 0;
  for (auto _ : aState) {
    tClock::time_point start = tClock::now();
    pSet->Update(1.0f / 60);
    fPlain += Seconds(start);

    // The first widget the walk reaches destroys the last one, and a new last one takes its
    // place before the next walk, outside the measured span.
    const tWidgetList& lstWidgets = pSet->GetWidgetList();
    auto* pFirst = static_cast<cBenchWidget*>(lstWidgets.front());
    pFirst->mpVictim = lstWidgets.back();
    start = tClock::now();
    pSet->Update(1.0f / 60);
    const double fThis = Seconds(start);
    fDeath += fThis;
    aState.SetIterationTime(fThis);
    if (pFirst->mpVictim != nullptr) aState.SkipWithError("no widget died");
    auto* pNew = new cBenchWidget(pSet.get());
    pSet->AddWidget(pNew, nullptr);
    // Back to the end of the walk: the set's order is by z, front first.
    pNew->SetPosition(cVector3f(0, 0, -1));
    pSet->SendMessage(eGuiMessage_MouseMove, cGuiMessageData(cVector2f(-10, -10), cVector2f(1, 1)));
  }
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["update_ns"] = fDeath * 1e9 / fIterations / lCount;
  aState.counters["plain_ns"] = fPlain * 1e9 / fIterations / lCount;
  aState.counters["x_plain"] = fPlain > 0 ? fDeath / fPlain : 0;
}

}  // namespace

BENCHMARK(BM_DestroyHalf)->ArgName("widgets")->Arg(1600)->Arg(16000)->Arg(160000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateWithDeath)
    ->ArgName("widgets")
    ->Arg(1600)
    ->Arg(16000)
    ->Arg(160000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
