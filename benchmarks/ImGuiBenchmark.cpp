// BM_ImGuiFrame: one immediate-mode GUI frame of 500 button-sized widget rectangles (30 x 20) in
// an XY layout, from Begin through End and DrawAll into the GUI set ("imgui_us"), beside the same
// 500 quads queued straight into the set at the same positions ("direct_us"); "x_direct" is their
// ratio. Each widget is placed by the layout (SetupWidgetRect) and drawn with DrawGfx. The set's
// queue is emptied outside both measured spans. The run fails when either path leaves another
// number of quads in the set than 500, or when the layout put a quad where the plain placement
// did not.
//
// BM_ImGuiWidgetFrame: one frame of 100 horizontal sliders, 100 word-wrapped text labels (text
// frames of three rows) and 10 windows, from Begin through End and DrawAll ("imgui_us"), beside
// the very quads that frame left in the set queued straight into it ("direct_us"). The font is
// one of known advances over the test device, its glyphs drawn with the context's plain quad. The
// run fails when the two queues differ in length or when a label did not wrap into three rows.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <utility>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/FontData.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/System.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"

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

// Glyphs 32 to 126, each half a size wide; a space a quarter.
class cBenchFont : public iFontData {
 public:
  explicit cBenchFont(const tString& asName) : iFontData(asName, nullptr) {}
  bool CreateFromFontFile(const tWString&, int, uint16_t, uint16_t) override { return false; }
  bool CreateFromBitmapFile(const tWString&) override {
    mlFirstChar = 32;
    mlLastChar = 126;
    mfHeight = 1;
    for (int c = mlFirstChar; c <= mlLastChar; ++c) {
      auto pGlyph = std::make_unique<cGlyph>();
      pGlyph->mvSize = cVector2f(0.5f, 1);
      pGlyph->mfAdvance = c == ' ' ? 0.25f : 0.5f;
      mvGlyphs.push_back(std::move(pGlyph));
    }
    return true;
  }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
};

class cBenchDevice : public cRecordingLowLevelGraphics {
 public:
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    return new cTestTexture(1, asName, cVector3l(64, 64, 1));
  }
  iFontData* CreateFontData(const tString& asName) override { return new cBenchFont(asName); }
  cVector2f GetScreenSizeFloat() override { return cVector2f(800, 600); }
};

class cNoLoaders : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler*) override {}
};

void BM_ImGuiWidgetFrame(benchmark::State& aState) {
  test::cTempFolder folder;
  folder.Write("bench.fnt", "");
  cBenchDevice device;
  cNoLoaders backEnd;
  cSystem system(nullptr);
  auto pResources = std::make_unique<cResources>(&backEnd, &device);
  pResources->AddResourceDir(folder.Path(""), true);
  auto pGraphics = std::make_unique<cGraphics>(&device, nullptr);
  pResources->Init(pGraphics.get(), &system, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  auto pGui = std::make_unique<cGui>();
  pGui->Init(pResources.get(), pGraphics.get(), nullptr, nullptr, nullptr);
  cGuiSet* pSet = pGui->CreateSet("Bench", nullptr);
  pSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  cImGui* pImGui = pGui->CreateImGui("Bench", pSet);
  pImGui->SetShowMouse(false);

  const cImGuiFont font("bench.fnt", cVector2f(8, 8));
  iFontData* pFont = pImGui->GetFontData(font);
  if (pFont == nullptr) {
    aState.SkipWithError("the benchmark font did not load");
    return;
  }
  // The glyphs draw with the plain quad, which the context owns.
  for (int i = 0; i < pFont->GetGlyphNum(); ++i) pFont->GetGlyphForEdit(i)->mpGuiGfx = pImGui->GetBlankGfx();
  pFont->SetGuiGlyphsMade(true);

  cImGuiSliderData slider;
  slider.mvButtonSize = cVector2f(8, -1);
  cImGuiTextFrameData label;
  label.mFont = font;
  cImGuiWindowData window;
  window.mFont = font;
  window.SetPadding(4, 4, 4, 4);
  // Three rows in 40 units at 4 per letter and 2 per space.
  const tWString sLabel = u"some words that wrap into rows";
  std::vector<std::string> vNames;
  for (int i = 0; i < 100; ++i) vNames.push_back("slider" + std::to_string(i));

  double fImGui = 0, fDirect = 0;
  std::vector<cGuiDrawItem> vItems;
  for (auto _ : aState) {
    tClock::time_point start = tClock::now();
    pImGui->Begin(1.0f / 60);
    float fOverflow = 0;
    for (int w = 0; w < 10; ++w) {
      pImGui->DoWindowStart(u"Window", window, cVector3f(static_cast<float>(w % 5) * 160, w < 5 ? 0.0f : 300.0f, 1),
                            cVector2f(156, 296));
      for (int i = 0; i < 10; ++i) {
        const int k = w * 10 + i;
        pImGui->DoSliderHorizontal(vNames[static_cast<size_t>(k)], 0.5f, 0, 1, 0.1f, slider,
                                   cVector3f(0, static_cast<float>(i) * 27, 1), cVector2f(140, 8));
        fOverflow += pImGui->DoTextFrame(sLabel, cVector2f(0, 0), 0, 0, label,
                                         cVector3f(0, static_cast<float>(i) * 27 + 9, 1), cVector2f(40, 16));
      }
      pImGui->DoWindowEnd();
    }
    pImGui->End();
    pImGui->DrawAll();
    fImGui += Seconds(start);

    aState.PauseTiming();
    vItems.assign(pSet->GetDrawQueue().begin(), pSet->GetDrawQueue().end());
    pSet->ClearDrawQueue();
    aState.ResumeTiming();

    start = tClock::now();
    for (const cGuiDrawItem& item : vItems) {
      pSet->DrawGfx(item.mpGfx, item.mvPos, item.mvSize, item.mvColors[0], eGuiMaterial_Alpha);
    }
    fDirect += Seconds(start);

    aState.PauseTiming();
    const size_t lDirectCount = pSet->GetDrawQueue().size();
    pSet->ClearDrawQueue();
    aState.ResumeTiming();
    // Each 16-high frame of 8-high rows holds two of the three rows: one row over, 100 times.
    if (lDirectCount != vItems.size() || vItems.size() < 1000 || fOverflow < 99.0f || fOverflow > 101.0f) {
      aState.SkipWithError("the widget frame and the direct quads differ, or the labels did not wrap");
      break;
    }
  }
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["imgui_us"] = fImGui / fIterations * 1e6;
  aState.counters["direct_us"] = fDirect / fIterations * 1e6;
  aState.counters["x_direct"] = fDirect > 0 ? fImGui / fDirect : 0;
  aState.counters["quads"] = static_cast<double>(vItems.size());
}
BENCHMARK(BM_ImGuiWidgetFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
