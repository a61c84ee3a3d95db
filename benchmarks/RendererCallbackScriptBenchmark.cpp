// BM_RendererCallbackQuads: 10,000 DrawQuad calls in one frame of the deferred renderer, made by a
// compiled script from the renderer's post-translucent callback through the script API
// ("script_us"), beside the same calls made by a C++ callback in the next frame ("cpp_us");
// "x_cpp" is their ratio. Only the callbacks are timed; the frame around them is not. Needs a
// display (run it under xvfb-run on a machine without one). The run fails when the script does
// not build or run.

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "benchmarks/BenchmarkScriptModule.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

using namespace vyke;

namespace {

using tClock = std::chrono::steady_clock;

double Seconds(tClock::time_point aStart) { return std::chrono::duration<double>(tClock::now() - aStart).count(); }

// The loop in the script text below spells out 10000 as a literal. Change both together, or the
// ratio compares different numbers of calls.
constexpr int kQuads = 10000;

const char* kScript = R"(
  void Draw(cRendererCallbackFunctions@ f) {
    f.SetFlatProjection();
    f.SetDepthTest(false);
    for (int i = 0; i < 10000; ++i) {
      f.DrawQuad(cVector3f((i % 100) * 0.01f, (i / 100) * 0.01f, 0), cVector2f(0.005f, 0.005f));
    }
  }
)";

// Makes the same calls as the script, in the same order and with the same values, so the two
// timings differ by the caller alone. Integer division and remainder lay the quads on a 100 x 100
// grid with steps of 0.01: i = 1234 gives x = 34 * 0.01 = 0.34 and y = 12 * 0.01 = 0.12.
void CppDraw(cRendererCallbackFunctions* apFunctions) {
  apFunctions->SetFlatProjection();
  apFunctions->SetDepthTest(false);
  for (int i = 0; i < kQuads; ++i) {
    apFunctions->DrawQuad(cVector3f(static_cast<float>(i % 100) * 0.01f, static_cast<float>(i / 100) * 0.01f, 0),
                          cVector2f(0.005f, 0.005f));
  }
}

// Times what it draws; the script's function when it has one, else the C++ calls.
class cTimedCallback : public iRendererCallback {
 public:
  void OnPostSolidDraw(cRendererCallbackFunctions*) override {}
  void OnPostTranslucentDraw(cRendererCallbackFunctions* apFunctions) override {
    const tClock::time_point start = tClock::now();
    if (mpFunc) {
      // A context has to be prepared again before each execution, and its arguments set after
      // that, since preparing clears them. Both steps lie inside the timed span, so the script's
      // figure includes the cost of entering the script.
      mpContext->Prepare(mpFunc);
      mpContext->SetArgAddress(0, apFunctions);
      mlResult = mpContext->Execute();
    } else {
      CppDraw(apFunctions);
    }
    mfSeconds += Seconds(start);
  }
  AngelScript::asIScriptContext* mpContext = nullptr;
  AngelScript::asIScriptFunction* mpFunc = nullptr;
  int mlResult = AngelScript::asEXECUTION_FINISHED;
  double mfSeconds = 0;
};

void BM_RendererCallbackQuads(benchmark::State& aState) {
  cSystem system(nullptr);
  auto pDevice = std::make_unique<cLowLevelGraphicsSDL>();
  auto pLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(pDevice.get());
  auto pResources = std::make_unique<cResources>(pLowLevelResources.get(), pDevice.get());
  pResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
  pResources->AddResourceDir(cString::To16Char(std::string(VYKE_BIN_DIR) + "/core"), true);
  auto pGraphics = std::make_unique<cGraphics>(pDevice.get(), pLowLevelResources.get());
  pResources->Init(pGraphics.get(), &system, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  pGraphics->Init(320, 240, 32, 0, 0, 0, -1, "renderer callback benchmark", cVector2l(-1, -1), pResources.get(),
                  nullptr, eEngineSetupFlag_Graphics);
  pDevice->InitDefaultObjects(pGraphics.get());
  iRenderer* pRenderer = pGraphics->GetRenderer(eRenderer_Main);

  bench::cScriptModule script("quads", kScript);
  AngelScript::asIScriptFunction* pDraw = script.Find("void Draw(cRendererCallbackFunctions@)");
  AngelScript::asIScriptEngine* pEngine = script.GetEngine();

  if (pRenderer == nullptr || pDraw == nullptr) {
    aState.SkipWithError(pRenderer ? "the script does not build" : "no main renderer");
  } else {
    cTimedCallback script, cpp;
    script.mpContext = pEngine->CreateContext();
    script.mpFunc = pDraw;
    tRendererCallbackList scriptCallbacks{&script};
    tRendererCallbackList cppCallbacks{&cpp};
    // The world gets no renderables, and fog and sky box are switched off, so the callbacks' quads
    // are what the frame draws. Being local to this block, it is destroyed before the graphics and
    // resources objects it was given as raw pointers.
    cWorld world("bench", pGraphics.get(), pResources.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr);
    world.SetFogActive(false);
    world.SetSkyBoxActive(false);
    cFrustum frustum;
    const float fFov = cMath::ToRad(60);
    frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 320.0f / 240.0f, false),
                                 cMatrixf_Identity, 100, 0.1f, fFov, 320.0f / 240.0f, cVector3f(0, 0, 0));
    cRenderTarget target;
    target.mvSize = cVector2l(320, 240);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    // One iteration renders two frames with identical arguments except for the callback list. The
    // time that the benchmark library reports by itself therefore spans both whole frames and
    // their waits; the comparison is in the counters.
    for (auto _ : aState) {
      pRenderer->Render(0.02f, &frustum, &world, &settings, &target, false, &scriptCallbacks);
      pDevice->WaitAndFinishRendering();
      pRenderer->Render(0.02f, &frustum, &world, &settings, &target, false, &cppCallbacks);
      pDevice->WaitAndFinishRendering();
      // SkipWithError does not leave the loop by itself, so the break has to follow it.
      if (script.mlResult != AngelScript::asEXECUTION_FINISHED) {
        aState.SkipWithError("the script callback did not finish");
        break;
      }
    }
    // The context was created with one reference, which is given back here, ahead of
    // script.Reset() below. Inside this block the name script means the timed callback; after it,
    // the compiled module.
    script.mpContext->Release();
    const double fIterations = static_cast<double>(aState.iterations());
    // Mean per frame in microseconds: 0.02 s summed over 10 iterations gives 0.002 s, shown as
    // 2000.
    aState.counters["script_us"] = script.mfSeconds / fIterations * 1e6;
    aState.counters["cpp_us"] = cpp.mfSeconds / fIterations * 1e6;
    aState.counters["x_cpp"] = cpp.mfSeconds > 0 ? script.mfSeconds / cpp.mfSeconds : 0;
  }
  script.Reset();
  ClearScriptApiRegistries();
  // Teardown runs against the order of construction: the default objects need the graphics object
  // to be destroyed, and the device goes last because the others were built on its pointer.
  pDevice->DestroyDefaultObjects(pGraphics.get());
  pGraphics.reset();
  pResources.reset();
  pLowLevelResources.reset();
  pDevice.reset();
}
BENCHMARK(BM_RendererCallbackQuads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
