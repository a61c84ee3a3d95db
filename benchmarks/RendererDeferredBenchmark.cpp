// What a frame of the deferred renderer costs over 10,000 cubes of one material, all in view:
// the CPU time of each step of the frame, the draw calls and the heap allocations per frame after
// warm-up, with the job manager's workers and with none. Beside it, measured in the same run, the
// same cubes drawn one call each (the brute-force reference). Needs a display (run it under
// xvfb-run on a machine without one).
//
// Usage: RendererDeferredBenchmark [frames, default 20]

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

// Every heap allocation of the process, counted so a frame's can be told.
static std::atomic<long long> gHeapAllocations{0};

// Counts the call before allocating. malloc may return null for a size of 0, which would be taken
// for a failure here, so 0 asks for one byte instead. Relaxed order is enough because the counter
// guards no other data.
void* operator new(std::size_t alSize) {
  gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(alSize ? alSize : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t alSize) { return operator new(alSize); }
void operator delete(void* apPtr) noexcept { std::free(apPtr); }
void operator delete[](void* apPtr) noexcept { std::free(apPtr); }
void operator delete(void* apPtr, std::size_t) noexcept { std::free(apPtr); }
void operator delete[](void* apPtr, std::size_t) noexcept { std::free(apPtr); }

namespace vyke {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCubes = 10000;
constexpr int kWarmUpFrames = 5;

using tClock = std::chrono::steady_clock;
double Ms(tClock::duration aDuration) { return std::chrono::duration<double, std::milli>(aDuration).count(); }

// A unit cube drawn with the renderer's unit box.
class cBenchCube : public iRenderable {
 public:
  // The bounding volume and the model matrix are set once from the same position and have to agree
  // on where the cube is. Nothing moves them later, which is why GetMatrixUpdateCount can stay at
  // 0 and IsStatic at true.
  cBenchCube(const cVector3f& avPos, cMaterial* apMaterial, iVertexBuffer* apBox)
      : mpMaterial(apMaterial), mpBox(apBox) {
    mBV.SetLocalMinMax(cVector3f(-0.5f, -0.5f, -0.5f), cVector3f(0.5f, 0.5f, 0.5f));
    mBV.SetPosition(avPos);
    m_mtxModel = cMath::MatrixTranslate(avPos);
  }
  const tString& GetRenderName() const override { return msName; }
  cMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpBox; }
  cBoundingVolume* GetRenderBV() override { return &mBV; }
  cMatrixf* GetModelMatrix(cFrustum*) override { return &m_mtxModel; }
  cVector3f GetWorldCenterPosition() override { return mBV.GetWorldCenter(); }
  eRenderableType GetRenderType() override { return eRenderableType_SubMesh; }
  int GetMatrixUpdateCount() override { return 0; }
  bool IsStatic() const override { return true; }

 private:
  tString msName = "cube";
  cMaterial* mpMaterial;
  iVertexBuffer* mpBox;
  cBoundingVolume mBV;
  cMatrixf m_mtxModel;
};

// The deferred renderer with its frame split into timed steps, in the order of RenderObjects
// (the lights, translucency and post passes of others draw nothing here).
class cTimedDeferred : public cRendererDeferred {
 public:
  // A step's number in RenderObjects is its index here and in the two arrays of totals, so a new
  // step needs a new name and a larger count. A name may cover more than it says: step 0 also sets
  // up the frame constants and the G-buffer.
  static constexpr int kStepNum = 7;
  static constexpr const char* kvStepNames[kStepNum] = {"cull", "prepare+jobs", "early z", "g-buffer",
                                                          "decals+unpack", "lights+illum", "fog+sky"};
  using cRendererDeferred::cRendererDeferred;

  void RenderObjects() override {
    // The early returns leave the totals untouched, so a frame that stops here adds nothing to the
    // steps but still counts in the divisor of the means.
    if (mpCurrentFrustum == nullptr || mpCurrentSettings == nullptr) return;
    CheckRenderSize();
    if (!mbTargetsCreated) return;
    Step(0, [this] {
      SetupFrameConstants();
      RenderGBufferSetup();
      CullObjects();
    });
    Step(1, [this] { PrepareFrame(); });
    Step(2, [this] { RenderEarlyZ(true); });
    Step(3, [this] { RenderGBuffer(); });
    Step(4, [this] {
      RenderDecals();
      RenderDepthUnpack();
    });
    Step(5, [this] {
      RenderLights();
      RenderIllumination();
    });
    Step(6, [this] {
      RenderFullScreenFog();
      RenderFogAreas();
      RenderSkyBox();
    });
  }
  void ClearFigures() {
    for (double& f : mvStepMs) f = 0;
    for (long long& l : mvStepAllocations) l = 0;
  }
  // The reference: each object of the render list drawn with one call of the G-buffer program.
  int DrawEachObject() {
    SetFrameBuffer(mpFrameBufferGBuffer[0], true, true);
    int lDraws = 0;
    for (iRenderable* pObject : mpCurrentRenderList->mvSolidObjects) {
      SetProgramForRenderable(eMaterialRenderMode_Diffuse, pObject);
      SetModelMatrix(pObject->GetModelMatrix(mpCurrentFrustum));
      UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, GetCurrentGpuProgram());
      SetVertexBuffer(pObject->GetVertexBuffer());
      DrawCurrent();
      ++lDraws;
    }
    return lDraws;
  }
  using cRendererDeferred::CullObjects;
  using cRendererDeferred::SetupFrameConstants;

  double mvStepMs[kStepNum] = {};
  long long mvStepAllocations[kStepNum] = {};

 private:
  // The allocation counter belongs to the whole process, so what worker threads allocate during a
  // step is booked to that step too. The lambda arrives as its own type by value, which costs no
  // heap allocation that would show up in the figures. Totals add up until ClearFigures; main
  // divides them by the frame count.
  template <typename tStep>
  void Step(int alIdx, tStep aStep) {
    const long long lAllocations = gHeapAllocations.load();
    const auto start = tClock::now();
    aStep();
    mvStepMs[alIdx] += Ms(tClock::now() - start);
    mvStepAllocations[alIdx] += gHeapAllocations.load() - lAllocations;
  }
};

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  using namespace vyke;
  // atoi gives 0 for text that is not a number, and the max lifts this and negative values to 1,
  // so the divisions by lFrames below are valid and the sorted list has at least one entry.
  const int lFrames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

  cSystem system(nullptr);
  auto pDevice = std::make_unique<cLowLevelGraphicsSDL>();
  auto pLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(pDevice.get());
  auto pResources = std::make_unique<cResources>(pLowLevelResources.get(), pDevice.get());
  pResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
  pResources->AddResourceDir(cString::To16Char(std::string(VYKE_BIN_DIR) + "/core"), true);
  auto pGraphics = std::make_unique<cGraphics>(pDevice.get(), pLowLevelResources.get());
  pResources->Init(pGraphics.get(), &system, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  pGraphics->Init(kWidth, kHeight, 32, 0, 0, 0, -1, "deferred benchmark", cVector2l(-1, -1), pResources.get(), nullptr,
                  eEngineSetupFlag_Graphics);
  pDevice->InitDefaultObjects(pGraphics.get());

  // hardware_concurrency may return 0 when the count is unknown. The max turns that into 1, and
  // lThreads - 1 then gives 0 workers; without it the unsigned subtraction would wrap to a huge
  // number.
  const unsigned lThreads = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  cJobManager workers(lThreads - 1, 1024);
  cJobManager noWorkers(0, 1024);
  {
    auto pMaterial = std::make_unique<cMaterial>("bench.mat", u"", pGraphics.get(), pResources.get(),
                                                 pGraphics->GetMaterialType("soliddiffuse"));
    pMaterial->Compile();
    cWorld world("cubes", pGraphics.get(), pResources.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr);
    iVertexBuffer* pBox = pGraphics->GetRenderer(eRenderer_Main)->GetShapeBoxVertexBuffer();
    if (pBox == nullptr || pMaterial->GetProgram(eMaterialRenderMode_Diffuse) == nullptr) {
      std::fprintf(stderr, "The unit box or the solid program could not be made; see the log.\n");
      return 1;
    }
    std::vector<std::unique_ptr<cBenchCube>> vCubes;
    for (int i = 0; i < kCubes; ++i) {
      // Spacing is 3 and the grid is centred on the origin: i = 0 lands at (-148.5, 0, -148.5),
      // and i = 9999 has 99 * 3 - 148.5 = 148.5 for both x and z.
      vCubes.push_back(std::make_unique<cBenchCube>(
          cVector3f(static_cast<float>(i % 100) * 3.0f - 148.5f, 0, static_cast<float>(i / 100) * 3.0f - 148.5f),
          pMaterial.get(), pBox));
      world.AddRenderable(vCubes.back().get());
    }
    world.CreateRenderableContainerManager();

    // Straight down from 260 above the grid's centre: every cube is in view.
    cFrustum frustum;
    const float fFov = cMath::ToRad(60), fAspect = static_cast<float>(kWidth) / kHeight;
    // Turned by -90 degrees about x, the view direction -z becomes -y. Half of the 60 degree angle
    // reaches 259.5 * tan 30 = 149.8 at the height of the cubes' tops, and the outermost faces lie
    // at 148.5 + 0.5 = 149, so a lower camera or a wider grid would push cubes out of view.
    const cMatrixf mtxCamera =
        cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 260, 0)), cMath::MatrixRotateX(cMath::ToRad(-90)));
    frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(1, 1000, fFov, fAspect, false),
                                 cMath::MatrixInverse(mtxCamera), 1000, 1, fFov, fAspect, cVector3f(0, 260, 0));
    cRenderTarget target;
    target.mvSize = cVector2l(kWidth, kHeight);

    std::printf("%d cubes of one material, all in view, %d x %d, %d frames after %d warm-up frames; means per frame\n",
                kCubes, kWidth, kHeight, lFrames, kWarmUpFrames);
    struct cRun {
      const char* msName;
      cJobManager* mpJobs;
    };
    const cRun vRuns[] = {{"7 workers", &workers}, {"no worker", &noWorkers}};
    for (const cRun& run : vRuns) {
      cTimedDeferred renderer(pGraphics.get(), pResources.get(), run.mpJobs);
      renderer.LoadData();
      cRenderSettings settings;
      settings.mbUseOcclusionCulling = false;
      long long lAllocations = 0;
      std::vector<long long> vFrameAllocations;
      double fFrameMs = 0, fDrawCalls = 0;
      size_t lSolid = 0;
      for (int i = 0; i < kWarmUpFrames + lFrames; ++i) {
        // Zeroed before frame 5 is rendered, the first one whose figures are kept.
        if (i == kWarmUpFrames) renderer.ClearFigures();
        cRenderCounters::Reset();
        iRenderer::IncRenderFrameCount();
        // The clock and the allocation counter enclose Render alone. The flush comes after both
        // have been read, so its cost stays out of the frame's figures, as does any allocation
        // made by the push_back below.
        const long long lBefore = gHeapAllocations.load();
        const auto start = tClock::now();
        renderer.Render(0.016f, &frustum, &world, &settings, &target, true, nullptr);
        const double fMs = Ms(tClock::now() - start);
        const long long lFrameAllocations = gHeapAllocations.load() - lBefore;
        const int lDraws = cRenderCounters::mlDrawCalls;
        pDevice->FlushRendering();
        lSolid = settings.mpRenderList->mvSolidObjects.size();
        if (i < kWarmUpFrames) continue;
        fFrameMs += fMs;
        lAllocations += lFrameAllocations;
        vFrameAllocations.push_back(lFrameAllocations);
        fDrawCalls += lDraws;
      }
      // Sorting serves the median and the maximum: with 20 frames the median is entry 10, the
      // upper of the two middle ones. A single frame that grows a buffer moves the mean and the
      // maximum but hardly the median.
      std::sort(vFrameAllocations.begin(), vFrameAllocations.end());
      std::printf("%-10s frame %8.3f ms  %6.1f draw calls  heap allocations per frame: median %lld, mean %.1f, most %lld"
                  "  (%zu cubes listed)\n",
                  run.msName, fFrameMs / lFrames, fDrawCalls / lFrames, vFrameAllocations[vFrameAllocations.size() / 2],
                  static_cast<double>(lAllocations) / lFrames, vFrameAllocations.back(), lSolid);
      for (int s = 0; s < cTimedDeferred::kStepNum; ++s)
        std::printf("    %-14s %8.3f ms  %8.1f heap allocations\n", cTimedDeferred::kvStepNames[s],
                    renderer.mvStepMs[s] / lFrames, static_cast<double>(renderer.mvStepAllocations[s]) / lFrames);

      if (run.mpJobs == &noWorkers) {
        // The reference in the same run: the culled cubes drawn one call each.
        double fEachMs = 0;
        int lEachDraws = 0;
        for (int i = 0; i < kWarmUpFrames + lFrames; ++i) {
          // Drives the frame by hand up to culling, as DrawEachObject needs the list that these
          // calls fill. The clock starts after culling, so the result compares with the G-buffer
          // step rather than with the whole frame.
          renderer.BeginRendering(0.016f, &frustum, &world, &settings, &target, true, nullptr, true);
          renderer.SetupRenderList();
          renderer.SetupFrameConstants();
          renderer.CullObjects();
          const auto start = tClock::now();
          const int lDraws = renderer.DrawEachObject();
          const double fMs = Ms(tClock::now() - start);
          renderer.EndRendering(true);
          pDevice->FlushRendering();
          if (i < kWarmUpFrames) continue;
          fEachMs += fMs;
          lEachDraws += lDraws;
        }
        std::printf("reference: the same cubes one draw call each  %8.3f ms  %6.0f draw calls\n", fEachMs / lFrames,
                    static_cast<double>(lEachDraws) / lFrames);
      }
      renderer.DestroyData();
    }
    // The world was given raw pointers to the cubes. They are taken out first, because vCubes is
    // destroyed before the world at the end of the block, and because the cubes refer to the
    // material that goes next.
    for (auto& pCube : vCubes) world.RemoveRenderable(pCube.get());
    pMaterial.reset();
  }
  // The block above has ended, so the world, cubes and renderers are gone before the objects they
  // were built on. These go in reverse order of construction, the device last.
  pDevice->DestroyDefaultObjects(pGraphics.get());
  pGraphics.reset();
  pResources.reset();
  pLowLevelResources.reset();
  pDevice.reset();
  return 0;
}
