// What the renderers cost, in scenes made here, each figure printed beside a reference measured
// in the same run (the machine is shared and noisy). Needs a display (run it under xvfb-run on a
// machine without one). Modes, chosen by options; without one, --culling, --deferred and --peer:
//
//   --culling   an occluded city seen from street level and a floor of rooms behind walls, culled
//               by the frustum walk (occlusion culling off) and the immediate and delayed coherent
//               hierarchical occlusion culling: the finished frame (cull, the submitted objects
//               drawn flat, the driver waited for), the CPU time of culling, draw calls, objects
//               submitted and objects truly visible. References: an identifier pass that draws
//               every object of the frustum in its own colour and counts the colours on screen,
//               and the frustum walk's frame, which each culling mode's frame is divided by
//               ("x frustum walk": culling pays at 1 or below).
//   --deferred  10,000 cubes of one material, all in view, through the deferred renderer with 7
//               workers and with none: the finished frame, the CPU time of each pass, draw calls
//               and heap allocations per frame. Reference: the same cubes drawn one call each
//               into the G-buffer beside the G-buffer pass, both timed until the driver is done.
//   --lit       a floor, boxes, a point light, a spot light casting a box's shadow onto the floor
//               and the directional light with its cascades: draw calls and heap allocations per
//               frame; with --png FILE the last frame is written to a PNG file so anyone can look
//               at what the engine draws. Reference: a finished empty frame.
//   --peer [ROUNDS]   the peer's scene: 10,000 cubes of side 0.5 on a 100 x 100 grid, 16 point
//               lights of radius 20 at y = 3 on a 4 x 4 grid spaced 25 apart from -37, the camera at
//               (0, 30, 60) pitched down 30 degrees, a 70 degree vertical view to 100, 640 x 360,
//               no floor, and only the options a typical engine has on by default (printed), for
//               0, 1, 3 and 7 workers in alternated rounds (default 6) of 40 frames: frames per
//               second (median and best round), frame times (least and median), the ratios of
//               the worker counts' frame rates within each round (median of the rounds, with the
//               aims: more workers never slower than fewer, 7 at least 1.3 times none), the main
//               thread's frame by steps with its processor time, in frames of their own, draw
//               calls and heap allocations per frame; the GL driver, LP_NUM_THREADS and the
//               driver's own threads are printed. References: the worker counts of the same
//               rounds, a finished empty frame, and the objects in view drawn one call each into
//               the G-buffer.
//   --beside-peer [ROUNDS]   the peer's scene without workers beside the reference engine's frame rate
//               on the identical scene (benchmarks/PeerScenes.h; skipped with a message when
//               the reference is not installed), in the same display: each round runs the
//               reference's 200 frames after 20 of warm-up, then ours; the medians over the rounds
//               (default 3) and "x peer", our frame rate divided by the reference's in the same
//               round, the median of the rounds' ratios, at least 3.
//   --defaults  the same field with a floor, the project's 60 degree view to 200 and the render
//               settings as they start (SSAO, delayed occlusion culling).
//   --terrain   a 256 m terrain of rolling hills seen in perspective from 12 m above it, 15 degrees
//               below the horizon, 640 x 360: the finished frame with the tile array's anisotropy
//               as the device chooses it (printed: 16 on hardware, 1 on a software renderer), and
//               at 1 on hardware. Reference: the same view of the same world with its terrain
//               switched off.
//   --anisotropy N   with --terrain, a row at that anisotropy too (on a software renderer 2 or
//               more takes minutes a frame here)
//
//   --frames N  frames measured per mode after the warm-up (default 20; --peer measures 200)
//   --trace N   print the call stacks of the first N allocations of our own code in each mode
//   --trace-libraries N   the same for the allocations of the libraries our code calls
//
// A measured frame ends with the buffer swap and a wait for the driver, so the driver's work is
// in it. Heap allocations are counted in frames of their own after the timed ones (the counter
// records a call stack per allocation, which would otherwise be timed) and split into those of
// our code and those of the libraries it calls (the GL driver's own).

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "benchmarks/BenchmarkTiming.h"
#include "benchmarks/PeerScenes.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/TerrainTextureCache.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/AllocationCounter.h"

namespace vyke {
namespace {

using tClock = std::chrono::steady_clock;
double Ms(tClock::duration aDuration) { return std::chrono::duration<double, std::milli>(aDuration).count(); }

// ---- Printing: every mode prints its rows and its reference row the same way ----

struct cFigure {
  const char* msName;
  double mfValue;
  const char* msUnit = "";
};

void PrintFigures(const std::string& asLabel, std::initializer_list<cFigure> aFigures) {
  std::printf("  %-34s", asLabel.c_str());
  // Three significant digits, whole numbers from a thousand up.
  for (const cFigure& figure : aFigures)
    std::printf(std::abs(figure.mfValue) >= 1000 ? "  %s %.0f%s" : "  %s %.3g%s", figure.msName, figure.mfValue,
                figure.msUnit);
  std::printf("\n");
  std::fflush(stdout);
}

// ---- Allocations per frame ----

// The heap allocations of each measured frame, ours and the libraries', from the shared counter.
class cFrameAllocations {
 public:
  explicit cFrameAllocations(int alTraces) : mlTracesLeft(alTraces) {}
  // Whether --trace prints the libraries' allocations instead of ours.
  static inline bool mbTraceLibraries = false;
  void BeginFrame() {
    if (kCountAllocations) test::cAllocationCounter::Start();
  }
  void EndFrame(const char* asWhat) {
    if (!kCountAllocations) return;
    test::cAllocationCounter::Stop();
    const long long lTotal = test::cAllocationCounter::Total();
    const long long lTraced = std::min<long long>(lTotal, test::cAllocationCounter::kMaxTraces);
    const int lOwn = test::cAllocationCounter::PrintOwn(0, lTraced, mlTracesLeft, asWhat, mbTraceLibraries);
    mlTracesLeft = std::max(0, mlTracesLeft - static_cast<int>(mbTraceLibraries ? lTraced - lOwn : lOwn));
    // Past the traced ones nobody can tell; they count as ours.
    mvOwn.push_back(lOwn + (lTotal - lTraced));
    mvLibraries.push_back(lTraced - lOwn);
  }
  static constexpr bool kCountAllocations = test::kCountAllocations;

  double MeanOwn() const { return Mean(mvOwn); }
  long long MedianOwn() const { return Median(mvOwn); }
  long long MostOwn() const { return mvOwn.empty() ? 0 : *std::max_element(mvOwn.begin(), mvOwn.end()); }
  double MeanLibraries() const { return Mean(mvLibraries); }

 private:
  static double Mean(const std::vector<long long>& av) {
    if (av.empty()) return 0;
    long long l = 0;
    for (long long x : av) l += x;
    return static_cast<double>(l) / av.size();
  }
  static long long Median(std::vector<long long> av) {
    if (av.empty()) return 0;
    std::sort(av.begin(), av.end());
    return av[av.size() / 2];
  }
  int mlTracesLeft;
  std::vector<long long> mvOwn;
  std::vector<long long> mvLibraries;
};

void PrintAllocations(const std::string& asLabel, const cFrameAllocations& aAllocations) {
  if (!cFrameAllocations::kCountAllocations) {
    std::printf("  %-34s  (not counted under a sanitizer)\n", asLabel.c_str());
    return;
  }
  PrintFigures(asLabel, {{"ours: median", static_cast<double>(aAllocations.MedianOwn())},
                         {"mean", aAllocations.MeanOwn()},
                         {"most", static_cast<double>(aAllocations.MostOwn())},
                         {"| libraries' mean", aAllocations.MeanLibraries()}});
}

// ---- Scene objects ----

// A box drawn with the unit box buffer scaled to its size.
class cBenchBox : public iRenderable {
 public:
  cBenchBox(const cVector3f& avCenter, const cVector3f& avSize, cMaterial* apMaterial, iVertexBuffer* apBox,
            bool abOccluder = false)
      : mpMaterial(apMaterial), mpBox(apBox), mbOccluder(abOccluder) {
    mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
    mBV.SetPosition(avCenter);
    m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avCenter), cMath::MatrixScale(avSize));
  }
  const tString& GetRenderName() const override { return msName; }
  cMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpBox; }
  cBoundingVolume* GetRenderBV() override { return &mBV; }
  cMatrixf* GetModelMatrix(cFrustum*) override { return &m_mtxModel; }
  cVector3f GetWorldCenterPosition() override { return mBV.GetWorldCenter(); }
  eRenderableType GetRenderType() override { return eRenderableType_SubMesh; }
  int GetMatrixUpdateCount() override { return 0; }
  void AddCallback(iEntityCallback*) override {}
  void RemoveCallback(iEntityCallback*) override {}
  bool IsStatic() const override { return true; }
  bool IsOccluder() override { return mbOccluder; }

  int mlId = 0;

 private:
  tString msName = "box";
  cMaterial* mpMaterial;
  iVertexBuffer* mpBox;
  bool mbOccluder;
  cBoundingVolume mBV;
  cMatrixf m_mtxModel;
};

// The device, resources and graphics module at one size, a white and a plain material, the
// unit box and the flat program the culling frames and the identifier pass draw with.
class cBench {
 public:
  cBench(int alWidth, int alHeight) : mlWidth(alWidth), mlHeight(alHeight) {
    mFolder = std::filesystem::temp_directory_path() / ("vyke_renderer_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(mFolder);
    std::ofstream(mFolder / "bench_id_frag.vksl")
        << "uniform cVector4f avColor;\nvoid main(out cVector4f out_vColor : 0)\n{\n\tout_vColor = avColor;\n}\n";

    mpDevice = std::make_unique<cLowLevelGraphicsSDL>();
    mpLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(mpDevice.get());
    mpResources = std::make_unique<cResources>(mpLowLevelResources.get(), mpDevice.get());
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_BIN_DIR) + "/core"), true);
    mpResources->AddResourceDir(cString::To16Char(mFolder.string()), false);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), mpLowLevelResources.get());
    mpResources->Init(mpGraphics.get(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpGraphics->Init(alWidth, alHeight, 32, 0, 0, 0, -1, "renderer benchmark", cVector2l(-1, -1), mpResources.get(),
                     nullptr, eEngineSetupFlag_Graphics);
    mpDevice->InitDefaultObjects(mpGraphics.get());

    cPrepParserVarContainer vars;
    mpIdProgram =
        mpGraphics->CreateGpuProgramFromShaders("BenchId", "deferred_base_vtx.vksl", "bench_id_frag.vksl", &vars);
    if (mpIdProgram) {
      mpIdProgram->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
      mpIdProgram->GetVariableAsId("avColor", 0);
    }
    mpPlain = std::make_unique<cMaterial>("bench.mat", u"", mpGraphics.get(), mpResources.get(),
                                          mpGraphics->GetMaterialType("soliddiffuse"));
    mpPlain->Compile();
    const std::vector<unsigned char> vTexels(4 * 4 * 4, 230);
    mpWhiteTexture = mpDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal);
    mpWhiteTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data());
    mpWhite = std::make_unique<cMaterial>("white.mat", u"", mpGraphics.get(), mpResources.get(),
                                          mpGraphics->GetMaterialType("soliddiffuse"));
    mpWhite->SetAutoDestroyTextures(false);
    mpWhite->SetTexture(eMaterialTexture_Diffuse, mpWhiteTexture);
    mpWhite->Compile();
    mTarget.mvSize = cVector2l(alWidth, alHeight);
  }

  ~cBench() {
    mpWhite->DestroyData();
    mpWhite.reset();
    delete mpWhiteTexture;
    mpPlain.reset();
    mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpResources.reset();
    mpLowLevelResources.reset();
    mpDevice.reset();
    std::error_code error;
    std::filesystem::remove_all(mFolder, error);
  }

  cRendererDeferred* MainRenderer() const {
    return static_cast<cRendererDeferred*>(mpGraphics->GetRenderer(eRenderer_Main));
  }
  iVertexBuffer* UnitBox() const { return MainRenderer()->GetShapeBoxVertexBuffer(); }
  bool Ready() const { return mpIdProgram && UnitBox() && mpPlain->GetProgram(eMaterialRenderMode_Diffuse); }

  std::unique_ptr<cWorld> NewWorld(const tString& asName) {
    return std::make_unique<cWorld>(asName, mpGraphics.get(), mpResources.get(), nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
  }

  // Draws the object flat in one colour with the identifier program.
  void DrawFlat(iRenderer* apRenderer, iRenderable* apObject, const cColor& aColor) {
    apRenderer->SetGpuProgram(mpIdProgram);
    apRenderer->SetModelMatrix(apObject->GetModelMatrix(nullptr));
    apRenderer->UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpIdProgram);
    mpIdProgram->SetVec4f(0, aColor.r, aColor.g, aColor.b, aColor.a);
    apRenderer->SetVertexBuffer(apObject->GetVertexBuffer());
    apRenderer->DrawCurrent();
  }

  // The reference of the lit scenes: a finished empty frame, the device alone. The screen is
  // cleared, the buffers swapped and the driver waited for, as a frame of the renderer is.
  double FinishedEmptyFrameMs(int alFrames) {
    mpDevice->WaitAndFinishRendering();
    const auto start = tClock::now();
    for (int i = 0; i < alFrames; ++i) {
      mpDevice->SetCurrentFrameBuffer(nullptr, cVector2l(0, 0), cVector2l(-1, -1));
      mpDevice->ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth);
      mpDevice->SwapBuffers();
      mpDevice->WaitAndFinishRendering();
    }
    return Ms(tClock::now() - start) / alFrames;
  }
  // Ends a measured frame: the picture is shown and the driver has drawn everything asked.
  void FinishFrame() {
    mpDevice->SwapBuffers();
    mpDevice->WaitAndFinishRendering();
  }

  int mlWidth, mlHeight;
  std::filesystem::path mFolder;
  cSystem mSystem{nullptr};
  std::unique_ptr<cLowLevelGraphicsSDL> mpDevice;
  std::unique_ptr<cLowLevelResourcesSDL> mpLowLevelResources;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  iGpuProgram* mpIdProgram = nullptr;
  std::unique_ptr<cMaterial> mpPlain;
  iTexture* mpWhiteTexture = nullptr;
  std::unique_ptr<cMaterial> mpWhite;
  cRenderTarget mTarget;
};

// A world of boxes; the boxes outlive the world's containers. They go to the world (which files
// them in its container manager once one is made) or, for the lit scenes, straight into its
// dynamic box tree, which needs no compiling.
struct cBenchScene {
  tString msName;
  std::vector<std::unique_ptr<cBenchBox>> mvBoxes;
  std::unique_ptr<cWorld> mpWorld;
  bool mbDynamicContainer = false;
  // The camera of frame i: eye + step * i, turned by yaw then pitch.
  cVector3f mvEye;
  cVector3f mvStep = cVector3f(0);
  float mfYaw = 0;
  float mfPitch = 0;
  float mfNear = 0.1f;
  float mfFar = 1500.0f;
  // The vertical field of view.
  float mfFovDegrees = 60.0f;

  cBenchBox* AddBox(const cVector3f& avCenter, const cVector3f& avSize, cMaterial* apMaterial, iVertexBuffer* apBox,
                    bool abOccluder = false) {
    mvBoxes.push_back(std::make_unique<cBenchBox>(avCenter, avSize, apMaterial, apBox, abOccluder));
    mvBoxes.back()->mlId = static_cast<int>(mvBoxes.size());
    if (mbDynamicContainer)
      mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(mvBoxes.back().get());
    else
      mpWorld->AddRenderable(mvBoxes.back().get());
    return mvBoxes.back().get();
  }
  void SetCamera(int alFrame, float afAspect, cFrustum& aFrustum) const {
    const cVector3f vEye = mvEye + mvStep * static_cast<float>(alFrame);
    const cMatrixf mtxWorld = cMath::MatrixMul(
        cMath::MatrixTranslate(vEye), cMath::MatrixMul(cMath::MatrixRotateY(mfYaw), cMath::MatrixRotateX(mfPitch)));
    const float fFov = cMath::ToRad(mfFovDegrees);
    aFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(mfNear, mfFar, fFov, afAspect, false),
                                  cMath::MatrixInverse(mtxWorld), mfFar, mfNear, fFov, afAspect, vEye);
  }
  ~cBenchScene() {
    if (!mpWorld) return;
    for (auto& pBox : mvBoxes) {
      if (mbDynamicContainer)
        mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(pBox.get());
      else
        mpWorld->RemoveRenderable(pBox.get());
    }
    mpWorld.reset();
  }
};

float Aspect(const cBench& aBench) { return static_cast<float>(aBench.mlWidth) / aBench.mlHeight; }

// =================================================================================================
// --culling

class cCullRenderer : public iRenderer {
 public:
  cCullRenderer(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobs)
      : iRenderer("Bench", apGraphics, apResources, apJobs, 0) {}
  using iRenderer::SetupRenderListForFrame;
};

struct cCullFigures {
  double mfCullMs = 0;
  int mlDrawCalls = 0;
  int mlSubmitted = 0;
};

class cCullBench {
 public:
  explicit cCullBench(cBench& aBench) : mBench(aBench) {
    const unsigned lThreads = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    mpJobs = std::make_unique<cJobManager>(lThreads - 1, 1024);
    mpRenderer = std::make_unique<cCullRenderer>(aBench.mpGraphics.get(), aBench.mpResources.get(), mpJobs.get());
  }

  void BeginFrame(cBenchScene& aScene, cFrustum& aFrustum, cRenderSettings& aSettings) {
    iRenderer::IncRenderFrameCount();
    mpRenderer->BeginRendering(0.016f, &aFrustum, aScene.mpWorld.get(), &aSettings, &mBench.mTarget, false, nullptr,
                               true);
    mpRenderer->SetupRenderListForFrame();
  }
  // Draws the render list's solid objects flat, with depth; answers the draw calls.
  int DrawSubmitted() {
    cRenderList* pList = mpRenderer->GetCurrentRenderList();
    mpRenderer->SetDepthTestActive(true);
    mpRenderer->SetDepthWriteActive(true);
    mpRenderer->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
    mpRenderer->SetChannelMode(eMaterialChannelMode_RGBA);
    for (iRenderable* pObject : pList->mvSolidObjects)
      mBench.DrawFlat(mpRenderer.get(), pObject, cColor(0.8f, 0.8f, 0.8f, 1));
    return static_cast<int>(pList->mvSolidObjects.size());
  }
  void EndFrame() {
    mpRenderer->EndRendering(true);
    mBench.mpDevice->FlushRendering();
  }

  // Every box of the frustum in its own colour; the colours left on screen are the boxes seen.
  int CountTrulyVisible(cBenchScene& aScene, cFrustum& aFrustum) {
    cRenderSettings settings;
    settings.mClearColor = cColor(0, 0, 0, 0);
    mpRenderer->BeginRendering(0.0f, &aFrustum, aScene.mpWorld.get(), &settings, &mBench.mTarget, false, nullptr,
                               true);
    mpRenderer->SetDepthTestActive(true);
    mpRenderer->SetDepthWriteActive(true);
    for (auto& pBox : aScene.mvBoxes) {
      if (!pBox->CollidesWithFrustum(&aFrustum)) continue;
      const int lId = pBox->mlId;
      mBench.DrawFlat(mpRenderer.get(), pBox.get(),
                      cColor((lId & 255) / 255.0f, ((lId >> 8) & 255) / 255.0f, ((lId >> 16) & 255) / 255.0f, 1));
    }
    mpRenderer->EndRendering(true);
    std::vector<unsigned char> vPixels(static_cast<size_t>(mBench.mlWidth) * mBench.mlHeight * 4);
    mBench.mpDevice->ReadPixelsColor(vPixels.data(), cVector2l(0, 0), cVector2l(mBench.mlWidth, mBench.mlHeight));
    std::unordered_set<int> setIds;
    for (size_t i = 0; i < vPixels.size(); i += 4) {
      const int lId = vPixels[i] | (vPixels[i + 1] << 8) | (vPixels[i + 2] << 16);
      if (lId != 0) setIds.insert(lId);
    }
    return static_cast<int>(setIds.size());
  }

  cCullRenderer* Renderer() const { return mpRenderer.get(); }

 private:
  cBench& mBench;
  std::unique_ptr<cJobManager> mpJobs;
  std::unique_ptr<cCullRenderer> mpRenderer;
};

// Blocks 10 to 60 high on 12 m plots with 8 m streets, a few small boxes on the pavements,
// seen from eye height down a street.
std::unique_ptr<cBenchScene> MakeCity(cBench& aBench) {
  auto pScene = std::make_unique<cBenchScene>();
  pScene->msName = "occluded city";
  pScene->mpWorld = aBench.NewWorld(pScene->msName);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> height(10, 60), offset(0.5f, 10.5f);
  constexpr int kBlocks = 50;
  constexpr float kPlot = 20.0f;
  for (int x = 0; x < kBlocks; ++x) {
    for (int z = 0; z < kBlocks; ++z) {
      const cVector3f vMin(x * kPlot - kBlocks * kPlot * 0.5f, 0, -z * kPlot);
      const cVector3f vBlock(12, height(rng), 12);
      pScene->AddBox(vMin + vBlock * 0.5f, vBlock, aBench.mpPlain.get(), aBench.UnitBox(), true);
      for (int k = 0; k < 4; ++k) {
        const cVector3f vProp = vMin + cVector3f(offset(rng), 0, 13.0f);
        const cVector3f vPropSize(0.8f, 1.0f, 0.8f);
        pScene->AddBox(vProp + vPropSize * 0.5f, vPropSize, aBench.mpPlain.get(), aBench.UnitBox(), true);
      }
    }
  }
  pScene->mpWorld->CreateRenderableContainerManager();
  // In the middle of the street between two columns of blocks.
  pScene->mvEye = cVector3f(16.0f, 1.7f, 15.0f);
  pScene->mvStep = cVector3f(0, 0, -0.5f);
  return pScene;
}

// A floor of 16 x 16 rooms of 8 m with walls 3 m high, each wall with a door at a random place
// (the wall pieces are occluders), and 8 crates in each room; seen from eye height in a room
// near one side, looking across the floor, so that most rooms are hidden behind walls.
std::unique_ptr<cBenchScene> MakeRooms(cBench& aBench) {
  auto pScene = std::make_unique<cBenchScene>();
  pScene->msName = "rooms behind walls";
  pScene->mpWorld = aBench.NewWorld(pScene->msName);
  std::mt19937 rng(11);
  constexpr int kRooms = 16;
  constexpr float kRoom = 8, kHeight = 3, kThick = 0.3f, kDoor = 1.2f, kDoorHeight = 2.2f;
  std::uniform_real_distribution<float> door(1.0f, kRoom - 1.0f - kDoor), inside(0.8f, kRoom - 0.8f),
      crate(0.4f, 1.2f);
  // A wall from afFrom to afTo along one axis at afAt on the other, its door afDoor from afFrom.
  auto wall = [&](bool abAlongZ, float afAt, float afFrom, float afDoor) {
    auto piece = [&](float afStart, float afEnd, float afBottom, float afTop) {
      const float fMid = (afStart + afEnd) * 0.5f, fLength = afEnd - afStart;
      const cVector3f vCenter = abAlongZ ? cVector3f(afAt, (afBottom + afTop) * 0.5f, fMid)
                                         : cVector3f(fMid, (afBottom + afTop) * 0.5f, afAt);
      const cVector3f vSize = abAlongZ ? cVector3f(kThick, afTop - afBottom, fLength)
                                       : cVector3f(fLength, afTop - afBottom, kThick);
      pScene->AddBox(vCenter, vSize, aBench.mpPlain.get(), aBench.UnitBox(), true);
    };
    piece(afFrom, afFrom + afDoor, 0, kHeight);
    piece(afFrom + afDoor + kDoor, afFrom + kRoom, 0, kHeight);
    piece(afFrom + afDoor, afFrom + afDoor + kDoor, kDoorHeight, kHeight);
  };
  for (int x = 0; x < kRooms; ++x) {
    for (int z = 0; z < kRooms; ++z) {
      const float fX0 = x * kRoom - kRooms * kRoom * 0.5f, fZ0 = -(z + 1) * kRoom;
      wall(true, fX0, fZ0, door(rng));
      wall(false, fZ0 + kRoom, fX0, door(rng));
      for (int k = 0; k < 8; ++k) {
        const float fSide = crate(rng);
        const cVector3f vSize(fSide, fSide, fSide);
        pScene->AddBox(cVector3f(fX0 + inside(rng), fSide * 0.5f, fZ0 + inside(rng)), vSize, aBench.mpPlain.get(),
                       aBench.UnitBox(), false);
      }
    }
  }
  pScene->mpWorld->CreateRenderableContainerManager();
  // In the room at the middle of the near row, walking slowly towards its far wall.
  pScene->mvEye = cVector3f(4.0f, 1.7f, -2.0f);
  pScene->mvStep = cVector3f(0.02f, 0, -0.06f);
  pScene->mfYaw = cMath::ToRad(-15);
  return pScene;
}

cCullFigures RunFrustumWalk(cCullBench& aBench, cBenchScene& aScene, cFrustum& aFrustum, cRenderSettings& aSettings) {
  cCullFigures figures;
  aBench.BeginFrame(aScene, aFrustum, aSettings);
  const auto start = tClock::now();
  aScene.mpWorld->GetContainerManager()->CullAndCollectVisible(aBench.Renderer(),
                                                                eRenderableFlag_VisibleInNonReflection);
  figures.mfCullMs = Ms(tClock::now() - start);
  figures.mlSubmitted = aBench.DrawSubmitted();
  figures.mlDrawCalls = figures.mlSubmitted;
  aBench.EndFrame();
  return figures;
}

int gImmediateDraws = 0;
bool CountingOccluderCallback(iRenderer* apRenderer, iRenderable* apObject) {
  const bool bDrawn = iRenderer::AddObjectAndDrawOccluder(apRenderer, apObject);
  if (bDrawn) ++gImmediateDraws;
  return bDrawn;
}

cCullFigures RunCHCImmediate(cCullBench& aBench, cBenchScene& aScene, cFrustum& aFrustum,
                             cRenderSettings& aSettings) {
  cCullFigures figures;
  aSettings.mbUseDelayedOcclusionQueries = false;
  aBench.BeginFrame(aScene, aFrustum, aSettings);
  gImmediateDraws = 0;
  const auto start = tClock::now();
  aBench.Renderer()->CullWithCHC(aSettings.mpOcclusionCullingData.get(), nullptr, 3,
                                 eRenderableFlag_VisibleInNonReflection, true, &CountingOccluderCallback, nullptr);
  figures.mfCullMs = Ms(tClock::now() - start);
  const int lBoxes = aSettings.mlOcclusionBoxCount;
  figures.mlSubmitted = aBench.DrawSubmitted();
  figures.mlDrawCalls = figures.mlSubmitted + gImmediateDraws + lBoxes;
  aBench.EndFrame();
  return figures;
}

cCullFigures RunCHCDelayed(cCullBench& aBench, cBenchScene& aScene, cFrustum& aFrustum, cRenderSettings& aSettings) {
  cCullFigures figures;
  aSettings.mbUseDelayedOcclusionQueries = true;
  aBench.BeginFrame(aScene, aFrustum, aSettings);
  const auto start = tClock::now();
  aBench.Renderer()->CullWithCHCDelayed(aSettings.mpOcclusionCullingData.get(), nullptr, 3,
                                        eRenderableFlag_VisibleInNonReflection, 0.05f);
  figures.mfCullMs = Ms(tClock::now() - start);
  figures.mlSubmitted = aBench.DrawSubmitted();
  aBench.Renderer()->RenderDelayedOcclusionQueries(aSettings.mpOcclusionCullingData.get(), false, nullptr, false);
  figures.mlDrawCalls = figures.mlSubmitted + aSettings.mlOcclusionQueryCount;
  aBench.EndFrame();
  return figures;
}

void RunCulling(int alFrames) {
  // At the first camera: the containers settle their layout over the first frames, as a running
  // game's would have.
  constexpr int kWarmUpFrames = 100;
  cBench bench(640, 480);
  if (!bench.Ready()) {
    std::fprintf(stderr, "The renderer's programs or unit box could not be made; see the log.\n");
    return;
  }
  cCullBench cull(bench);
  using tModeFunc = cCullFigures (*)(cCullBench&, cBenchScene&, cFrustum&, cRenderSettings&);
  struct cMode {
    const char* msName;
    tModeFunc mpRun;
  };
  const cMode vModes[] = {
      {"frustum walk", &RunFrustumWalk},
      {"CHC immediate", &RunCHCImmediate},
      {"CHC delayed", &RunCHCDelayed},
  };
  std::vector<std::unique_ptr<cBenchScene>> vScenes;
  vScenes.push_back(MakeCity(bench));
  vScenes.push_back(MakeRooms(bench));

  std::printf("--culling: %d x %d, %d frames per mode, camera moving, after %d warm-up frames at the first camera; "
              "means per frame\n",
              bench.mlWidth, bench.mlHeight, alFrames, kWarmUpFrames);
  for (auto& pScene : vScenes) {
    std::printf(" %s\n", pScene->msName.c_str());
    double fVisible = 0;
    // The frustum walk's frame, which occlusion culling must not exceed to pay for itself.
    double fFrustumFrameMs = 0;
    for (const cMode& mode : vModes) {
      cRenderSettings settings;
      cFrustum frustum;
      cCullFigures sum;
      int lVisible = 0;
      double fFrameMs = 0;
      for (int i = 0; i < kWarmUpFrames + alFrames; ++i) {
        pScene->SetCamera(std::max(0, i - kWarmUpFrames), Aspect(bench), frustum);
        bench.mpDevice->WaitAndFinishRendering();
        const auto start = tClock::now();
        const cCullFigures frame = mode.mpRun(cull, *pScene, frustum, settings);
        bench.mpDevice->WaitAndFinishRendering();
        if (i < kWarmUpFrames) continue;
        fFrameMs += Ms(tClock::now() - start);
        sum.mfCullMs += frame.mfCullMs;
        sum.mlDrawCalls += frame.mlDrawCalls;
        sum.mlSubmitted += frame.mlSubmitted;
        lVisible += cull.CountTrulyVisible(*pScene, frustum);
      }
      settings.ResetHistory(cull.Renderer());
      fVisible = static_cast<double>(lVisible) / alFrames;
      const double fSubmitted = static_cast<double>(sum.mlSubmitted) / alFrames;
      const double fModeFrameMs = fFrameMs / alFrames;
      if (mode.mpRun == &RunFrustumWalk) fFrustumFrameMs = fModeFrameMs;
      PrintFigures(mode.msName, {{"frame", fModeFrameMs, " ms"},
                                 {"x frustum walk", fFrustumFrameMs > 0 ? fModeFrameMs / fFrustumFrameMs : 0.0},
                                 {"cull", sum.mfCullMs / alFrames, " ms"},
                                 {"draws", static_cast<double>(sum.mlDrawCalls) / alFrames},
                                 {"submitted", fSubmitted},
                                 {"submitted / visible", fVisible > 0 ? fSubmitted / fVisible : 0.0}});
    }
    PrintFigures("reference: identifier pass", {{"visible", fVisible}});
  }
}

// =================================================================================================
// --deferred

// The deferred renderer with its frame split into timed steps, in the order of its own frame
// without the debug views. The benchmark checks that the split frame draws as many calls as the
// renderer's own, so the copy cannot drift unseen.
class cTimedDeferred : public cRendererDeferred {
 public:
  static constexpr int kStepNum = 8;
  static constexpr const char* kvStepNames[kStepNum] = {"cull",          "prepare+jobs",    "early z",
                                                          "g-buffer",      "decals+queries",  "ssao+lights",
                                                          "illum+fog+sky", "translucent+rest"};
  using cRendererDeferred::cRendererDeferred;
  using cRendererDeferred::CullObjects;
  using cRendererDeferred::PrepareFrame;
  using cRendererDeferred::RenderGBuffer;
  using cRendererDeferred::RenderGBufferSetup;
  using cRendererDeferred::SetupFrameConstants;

  void RenderObjects() override {
    if (!mbTimed) {
      cRendererDeferred::RenderObjects();
      return;
    }
    if (mpCurrentFrustum == nullptr || mpCurrentSettings == nullptr || mpCurrentRenderList == nullptr) return;
    CheckRenderSize();
    if (!mbTargetsCreated) return;
    cRenderSettings* pSettings = mpCurrentSettings;
    cWorld* pWorld = mpCurrentWorld;
    Step(0, [&] {
      SetupFrameConstants();
      RenderGBufferSetup();
      CullObjects();
    });
    Step(1, [&] { PrepareFrame(); });
    cOcclusionCullingData* pOcclusionData = GetFrameOcclusionData();
    Step(2, [&] { RenderEarlyZ(pOcclusionData == nullptr); });
    Step(3, [&] {
      RenderTerrainCache();
      RenderTerrainGBuffer();
      RenderGBuffer();
      RenderUndergrowthGBuffer();
    });
    Step(4, [&] {
      RenderDecals();
      RenderOcclusionObjects(false, nullptr, true);
      if (pOcclusionData && pSettings->mbUseDelayedOcclusionQueries)
        RenderDelayedOcclusionQueries(pOcclusionData, false, nullptr, true);
      RenderDepthUnpack();
      RunCallbacks(eRendererMessage_PostGeometryBuffer);
    });
    Step(5, [&] {
      RenderSSAO();
      RenderLights();
    });
    Step(6, [&] {
      RenderIllumination();
      if (pWorld && pWorld->GetFogApplyAfterFogAreas()) {
        RenderFogAreas();
        RenderFullScreenFog();
      } else {
        RenderFullScreenFog();
        RenderFogAreas();
      }
      if (!(pWorld && pWorld->GetFogActive() && pWorld->GetFogUseSkybox())) RenderSkyBox();
      RenderLocalReflection();
      RunCallbacks(eRendererMessage_PostSolid);
    });
    Step(7, [&] {
      RenderSpatialGuiCacheCells();
      SetAccumulationFrameBuffer();
      RenderEnvironmentParticles(true);
      if (!IsRenderingReflection()) RenderWorldReflection();
      RenderTranslucent();
      RenderEnvironmentParticles(false);
      RenderLensFlaresAndGlare();
      RunCallbacks(eRendererMessage_PostTranslucent);
    });
  }
  void ClearFigures() {
    for (double& f : mvStepMs) f = 0;
    for (double& f : mvStepCpuMs) f = 0;
    for (long long& l : mvStepAllocations) l = 0;
  }
  // The reference: each object of the render list drawn with one call of the G-buffer program.
  int DrawEachObject() {
    SetFrameBuffer(mpFrameBufferGBuffer[0], true, true);
    SetVertexBuffer(nullptr);
    SetDepthTestActive(true);
    SetDepthWriteActive(true);
    SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
    SetBlendMode(eMaterialBlendMode_None);
    SetChannelMode(eMaterialChannelMode_RGBA);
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

  bool mbTimed = true;
  bool mbCounting = false;
  double mvStepMs[kStepNum] = {};
  // The calling thread's processor time in each step: the rest of its wall time it waited.
  double mvStepCpuMs[kStepNum] = {};
  long long mvStepAllocations[kStepNum] = {};

 private:
  // A frame is either timed or counted, never both: the counter's stack walks would be timed.
  template <typename tStep>
  void Step(int alIdx, tStep aStep) {
    if (mbCounting) {
      const long long lAllocations = test::cAllocationCounter::Total();
      aStep();
      mvStepAllocations[alIdx] += test::cAllocationCounter::Total() - lAllocations;
      return;
    }
    const double fCpuStart = bench::ThreadCpuSeconds();
    const auto start = tClock::now();
    aStep();
    mvStepMs[alIdx] += Ms(tClock::now() - start);
    mvStepCpuMs[alIdx] += (bench::ThreadCpuSeconds() - fCpuStart) * 1000;
  }
};

// The reference of the same run: alFrames frames that draw the objects the renderer culls, each
// with one call into the G-buffer and nothing else; their milliseconds (the draws only), and the
// objects the last one drew.
double EachObjectFramesMs(cTimedDeferred& aRenderer, cFrustum& aFrustum, cWorld* apWorld, cRenderSettings& aSettings,
                          cBench& aBench, int alFrames, size_t& alObjects) {
  double fMs = 0;
  for (int i = 0; i < alFrames; ++i) {
    aRenderer.BeginRendering(0.02f, &aFrustum, apWorld, &aSettings, &aBench.mTarget, false, nullptr, true);
    aRenderer.SetupRenderList();
    aRenderer.SetupFrameConstants();
    aRenderer.RenderGBufferSetup();
    aRenderer.CullObjects();
    aBench.mpDevice->WaitAndFinishRendering();
    const tClock::time_point start = tClock::now();
    alObjects = static_cast<size_t>(aRenderer.DrawEachObject());
    aRenderer.EndRendering(true);
    aBench.FinishFrame();
    fMs += Ms(tClock::now() - start);
  }
  return fMs;
}

void RunDeferred(int alFrames, int alTraces) {
  constexpr int kCubes = 10000;
  constexpr int kWarmUpFrames = 100;
  cBench bench(640, 480);
  if (!bench.Ready()) {
    std::fprintf(stderr, "The renderer's programs or unit box could not be made; see the log.\n");
    return;
  }
  const unsigned lThreads = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  cJobManager workers(lThreads - 1, 1024);
  cJobManager noWorkers(0, 1024);

  cBenchScene scene;
  scene.mpWorld = bench.NewWorld("cubes");
  for (int i = 0; i < kCubes; ++i)
    scene.AddBox(cVector3f(static_cast<float>(i % 100) * 3.0f - 148.5f, 0, static_cast<float>(i / 100) * 3.0f - 148.5f),
                 cVector3f(1), bench.mpPlain.get(), bench.UnitBox());
  scene.mpWorld->CreateRenderableContainerManager();
  // Straight down from 260 above the grid's centre: every cube is in view.
  scene.mvEye = cVector3f(0, 260, 0);
  scene.mfPitch = cMath::ToRad(-90);
  scene.mfNear = 1;
  scene.mfFar = 1000;
  cFrustum frustum;
  scene.SetCamera(0, Aspect(bench), frustum);

  std::printf("--deferred: %d cubes of one material, all in view, %d x %d, %d frames after %d warm-up frames; "
              "means per frame\n",
              kCubes, bench.mlWidth, bench.mlHeight, alFrames, kWarmUpFrames);
  struct cRun {
    const char* msName;
    cJobManager* mpJobs;
  };
  const cRun vRuns[] = {{"7 workers", &workers}, {"no worker", &noWorkers}};
  for (const cRun& run : vRuns) {
    cTimedDeferred renderer(bench.mpGraphics.get(), bench.mpResources.get(), run.mpJobs);
    renderer.LoadData();
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = false;
    cFrameAllocations allocations(alTraces);
    double fFrameMs = 0, fDrawCalls = 0;
    size_t lListed = 0;
    auto frame = [&] {
      cRenderCounters::Reset();
      iRenderer::IncRenderFrameCount();
      renderer.Render(0.016f, &frustum, scene.mpWorld.get(), &settings, &bench.mTarget, true, nullptr);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    bench.mpDevice->WaitAndFinishRendering();
    renderer.ClearFigures();
    // Timed frames, each finished by the driver before the next; nothing is counted in them.
    for (int i = 0; i < alFrames; ++i) {
      const auto start = tClock::now();
      frame();
      bench.FinishFrame();
      fFrameMs += Ms(tClock::now() - start);
      fDrawCalls += cRenderCounters::mlDrawCalls;
      lListed = settings.mpRenderList->mvSolidObjects.size();
    }
    // Then as many counted frames, untimed.
    renderer.mbCounting = true;
    for (int i = 0; i < alFrames; ++i) {
      allocations.BeginFrame();
      frame();
      allocations.EndFrame("the deferred frame");
      bench.FinishFrame();
    }
    renderer.mbCounting = false;
    // The renderer's own frame, untimed, must draw what the split one draws.
    renderer.mbTimed = false;
    frame();
    const int lOwnFrameDraws = cRenderCounters::mlDrawCalls;
    renderer.mbTimed = true;
    bench.FinishFrame();

    std::printf(" %s (%zu cubes listed)\n", run.msName, lListed);
    PrintFigures("finished frame", {{"", fFrameMs / alFrames, " ms"}, {"draw calls", fDrawCalls / alFrames}});
    if (lOwnFrameDraws != static_cast<int>(fDrawCalls / alFrames + 0.5))
      std::printf("  (the renderer's own frame drew %d calls: the split frame is out of date)\n", lOwnFrameDraws);
    PrintAllocations("heap allocations per frame", allocations);
    for (int s = 0; s < cTimedDeferred::kStepNum; ++s)
      PrintFigures(std::string("  ") + cTimedDeferred::kvStepNames[s],
                   {{"CPU", renderer.mvStepMs[s] / alFrames, " ms"},
                    {"allocations", static_cast<double>(renderer.mvStepAllocations[s]) / alFrames}});

    // The G-buffer pass beside its reference in the same frames: the same listed cubes drawn one
    // call each. Each is started on an idle driver and timed until the driver has drawn it; they
    // take turns going first.
    double fBatchedMs = 0, fEachMs = 0;
    int lBatchedDraws = 0, lEachDraws = 0;
    for (int i = 0; i < alFrames; ++i) {
      renderer.BeginRendering(0.016f, &frustum, scene.mpWorld.get(), &settings, &bench.mTarget, true, nullptr, true);
      renderer.SetupRenderList();
      renderer.SetupFrameConstants();
      renderer.RenderGBufferSetup();
      renderer.CullObjects();
      renderer.PrepareFrame();
      for (int k = 0; k < 2; ++k) {
        const bool bBatched = (k == 0) == (i % 2 == 0);
        renderer.RenderGBufferSetup();
        bench.mpDevice->WaitAndFinishRendering();
        cRenderCounters::Reset();
        const auto start = tClock::now();
        if (bBatched) {
          renderer.RenderGBuffer();
        } else {
          lEachDraws += renderer.DrawEachObject();
        }
        bench.mpDevice->WaitAndFinishRendering();
        (bBatched ? fBatchedMs : fEachMs) += Ms(tClock::now() - start);
        if (bBatched) lBatchedDraws += cRenderCounters::mlDrawCalls;
      }
      renderer.EndRendering(true);
      bench.mpDevice->WaitAndFinishRendering();
    }
    PrintFigures("G-buffer pass, finished", {{"", fBatchedMs / alFrames, " ms"},
                                             {"draw calls", static_cast<double>(lBatchedDraws) / alFrames}});
    PrintFigures("reference: one draw call per cube",
                 {{"", fEachMs / alFrames, " ms"}, {"draw calls", static_cast<double>(lEachDraws) / alFrames},
                  {"| pass / reference", fEachMs > 0 ? fBatchedMs / fEachMs : 0.0}});
    renderer.DestroyData();
  }
}

// =================================================================================================
// --lit and --peer

// Times the stages of a frame between the renderer's callbacks.
class cStageClock : public iRendererCallback {
 public:
  void OnFrameStart(cRendererCallbackFunctions*) override { mStart = tClock::now(); }
  void OnPostGeometryBufferDraw(cRendererCallbackFunctions*) override { Mark(0); }
  void OnPostSolidDraw(cRendererCallbackFunctions*) override { Mark(1); }
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override { Mark(2); }
  void Mark(int alStage) {
    const tClock::time_point now = tClock::now();
    mvMs[alStage] += Ms(now - (alStage == 0 ? mStart : mLast));
    mLast = now;
  }
  tClock::time_point mStart, mLast;
  double mvMs[3] = {0, 0, 0};
};

cMatrixf LookingDown(const cVector3f& avPos) {
  return cMatrixf(1, 0, 0, avPos.x, 0, 0, 1, avPos.y, 0, -1, 0, avPos.z, 0, 0, 0, 1);
}

bool WritePng(cBench& aBench, iTexture* apAccum, const std::string& asFile) {
  const int lW = apAccum->GetWidth(), lH = apAccum->GetHeight();
  std::vector<float> vPixels(static_cast<size_t>(lW) * lH * 4);
  glBindTexture(GL_TEXTURE_2D, apAccum->GetCurrentLowLevelHandle());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, vPixels.data());
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(lW, lH, 1), ePixelFormat_RGBA);
  unsigned char* pOut = bitmap.GetData(0, 0)->mpData;
  // Rows go top first in the file; the light buffer is linear, so it is raised by 1 / 2.2.
  for (int y = 0; y < lH; ++y)
    for (int x = 0; x < lW; ++x)
      for (int c = 0; c < 4; ++c) {
        const float fIn = vPixels[(static_cast<size_t>(lH - 1 - y) * lW + x) * 4 + c];
        const float f = c == 3 ? 1.0f : std::pow(std::min(std::max(fIn, 0.0f), 1.0f), 1 / 2.2f);
        pOut[(static_cast<size_t>(y) * lW + x) * 4 + c] = static_cast<unsigned char>(f * 255 + 0.5f);
      }
  return aBench.mpResources->GetBitmapLoaderHandler()->SaveBitmap(&bitmap, cString::To16Char(asFile), 0);
}

int RunLitScene(int alFrames, const std::string& asPng, int alTraces) {
  constexpr int kWarmUpFrames = 20;
  cBench bench(640, 360);
  cRendererDeferred* pRenderer = bench.MainRenderer();
  std::unique_ptr<iVertexBuffer> pBox(
      pRenderer->LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false));
  cBenchScene scene;
  scene.mpWorld = bench.NewWorld("lit");
  scene.mbDynamicContainer = true;
  cMaterial* pWhite = bench.mpWhite.get();
  scene.AddBox(cVector3f(0, -0.5f, 0), cVector3f(60, 1, 60), pWhite, pBox.get());
  for (auto [vPos, vSize] : {std::pair{cVector3f(0, 2, 0), cVector3f(1, 1, 1)},
                             std::pair{cVector3f(-5, 1, -4), cVector3f(2, 2, 2)},
                             std::pair{cVector3f(6, 1.5f, -8), cVector3f(1.5f, 3, 1.5f)}})
    scene.AddBox(vPos, vSize, pWhite, pBox.get())->SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
  cLightPoint* pPoint = scene.mpWorld->CreateLightPoint("point", "", false);
  pPoint->SetPosition(cVector3f(-4, 3, 2));
  pPoint->SetRadius(8);
  pPoint->SetDiffuseColor(cColor(1, 0.6f, 0.3f, 0));
  cLightSpot* pSpot = scene.mpWorld->CreateLightSpot("spot", "", false);
  pSpot->SetMatrix(LookingDown(cVector3f(0, 6, 0)));
  pSpot->SetRadius(15);
  pSpot->SetDiffuseColor(cColor(0.6f, 0.8f, 1, 0));
  pSpot->SetCastShadows(true);
  scene.mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = scene.mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.5f, -0.8f, -0.3f));
  pSun->SetDiffuseColor(cColor(0.5f, 0.5f, 0.45f, 0));
  pSun->SetAmbientColorSky(cColor(0.15f, 0.17f, 0.2f, 1));
  pSun->SetAmbientColorGround(cColor(0.05f, 0.05f, 0.05f, 1));
  pSun->SetCastShadows(true);
  scene.mvEye = cVector3f(0, 9, 16);
  scene.mfPitch = cMath::ToRad(-30);
  scene.mfNear = 0.2f;
  scene.mfFar = 200;
  cFrustum frustum;
  scene.SetCamera(0, Aspect(bench), frustum);

  cRenderSettings settings;
  tRendererCallbackList callbacks;
  cFrameAllocations allocations(alTraces);
  double fFrameMs = 0, fDrawCalls = 0;
  auto frame = [&] {
    cRenderCounters::Reset();
    iRenderer::IncRenderFrameCount();
    pRenderer->Render(0.02f, &frustum, scene.mpWorld.get(), &settings, &bench.mTarget, false, &callbacks);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  bench.FinishFrame();
  for (int i = 0; i < alFrames; ++i) {
    const auto start = tClock::now();
    frame();
    bench.FinishFrame();
    fFrameMs += Ms(tClock::now() - start);
    fDrawCalls += cRenderCounters::mlDrawCalls;
  }
  for (int i = 0; i < alFrames; ++i) {
    allocations.BeginFrame();
    frame();
    allocations.EndFrame("the lit scene");
    bench.FinishFrame();
  }
  std::printf("--lit: floor, 3 boxes, point light, shadowed spot light, directional cascades, 640 x 360, %d frames "
              "after %d warm-up frames (allocations counted in %d more); %zu light batches, %zu shadow jobs\n",
              alFrames, kWarmUpFrames, alFrames, pRenderer->GetLightBatches().size(),
              pRenderer->GetShadowJobs().size());
  PrintFigures("finished frame", {{"", fFrameMs / alFrames, " ms"}, {"draw calls", fDrawCalls / alFrames}});
  PrintAllocations("heap allocations per frame", allocations);
  PrintFigures("reference: finished empty frame", {{"", bench.FinishedEmptyFrameMs(alFrames), " ms"}});
  int lResult = 0;
  if (!asPng.empty()) {
    const bool bOk = WritePng(bench, pRenderer->GetOutputTexture(), asPng);
    std::printf("%s %s\n", bOk ? "wrote" : "could not write", asPng.c_str());
    lResult = bOk ? 0 : 1;
  }
  return lResult;
}

// The field of 10,000 cubes and 16 point lights (see RunCubeField), its camera set; with a floor
// outside the peer's set-up.
void BuildCubeField(cBench& aBench, cBenchScene& aScene, iVertexBuffer* apBox, bool abPeer) {
  aScene.mpWorld = aBench.NewWorld(abPeer ? "peer" : "defaults");
  aScene.mbDynamicContainer = true;
  if (!abPeer) aScene.AddBox(cVector3f(0, -0.3f, 0), cVector3f(120, 0.1f, 120), aBench.mpWhite.get(), apBox);
  for (int x = -50; x < 50; ++x)
    for (int z = -50; z < 50; ++z)
      aScene.AddBox(cVector3f(static_cast<float>(x), 0, static_cast<float>(z)), cVector3f(0.5f, 0.5f, 0.5f),
                    aBench.mpWhite.get(), apBox);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      cLightPoint* pLight = aScene.mpWorld->CreateLightPoint("p" + std::to_string(i * 4 + j), "", false);
      pLight->SetPosition(cVector3f(-37.0f + 25 * i, 3, -37.0f + 25 * j));
      pLight->SetRadius(20);
      pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
      pLight->SetCastShadows(false);
    }
  aScene.mvEye = cVector3f(0, 30, 60);
  aScene.mfPitch = cMath::ToRad(-30);
  aScene.mfNear = abPeer ? 0.05f : 0.2f;
  aScene.mfFar = abPeer ? 100.0f : 200.0f;
  aScene.mfFovDegrees = abPeer ? 70.0f : 60.0f;
}

// Of the options, only those a typical engine has on by default.
void SetPeerOptions(cRenderSettings& aSettings) {
  aSettings.mbSSAOActive = false;
  aSettings.mbUseOcclusionCulling = false;
  aSettings.mbRenderShadows = false;
  aSettings.mbRenderLensFlares = false;
  aSettings.mbRenderWorldReflection = false;
}

// The field of 10,000 cubes and 16 point lights, in two set-ups. The peer's (abPeer): a 70 degree
// vertical field of view, far plane 100, no floor, and of the options only those a typical engine
// has on by default. The project's defaults: a 60 degree view to 200, a floor under the cubes and
// every option the render settings start with.
// Returns the frame rate of the first worker count, 0 when no object was drawn.
double RunCubeField(bool abPeer, int alTraces, std::initializer_list<int> aWorkers = {0, 1, 3, 7}) {
  constexpr int kWarmUpFrames = 20;
  constexpr int kFrames = 200;
  double fFirstFps = -1;
  cBench bench(640, 360);
  if (abPeer)
    std::printf("--peer: 10,000 cubes, 16 point lights, 640 x 360, 70 deg vertical view, far plane 100, no floor;"
                " on: frustum culling, unshadowed per-pixel point lights, batching of one material;"
                " off: SSAO, occlusion culling, shadows, lens flares, world reflection, fog;"
                " %d frames after %d of warm-up, each swapped and finished; means per frame\n",
                kFrames, kWarmUpFrames);
  else
    std::printf("--defaults: 10,000 cubes on a floor, 16 point lights, 640 x 360, 60 deg vertical view, far plane "
                "200, the render settings as they start (SSAO and delayed occlusion culling on);"
                " %d frames after %d of warm-up, each swapped and finished; means per frame\n",
                kFrames, kWarmUpFrames);
  for (int lWorkers : aWorkers) {
    std::unique_ptr<cJobManager> pJobs =
        lWorkers > 0 ? std::make_unique<cJobManager>(static_cast<uint64_t>(lWorkers), 1024) : nullptr;
    cTimedDeferred renderer(bench.mpGraphics.get(), bench.mpResources.get(), pJobs.get());
    renderer.mbTimed = false;
    renderer.LoadData();
    renderer.LoadRendererData();
    std::unique_ptr<iVertexBuffer> pBox(
        renderer.LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false));
    {
      cBenchScene scene;
      BuildCubeField(bench, scene, pBox.get(), abPeer);
      cFrustum frustum;
      scene.SetCamera(0, Aspect(bench), frustum);
      cRenderSettings settings;
      if (abPeer) SetPeerOptions(settings);
      cStageClock clock;
      tRendererCallbackList callbacks{&clock};
      cFrameAllocations allocations(alTraces);
      auto frame = [&] {
        iRenderer::IncRenderFrameCount();
        cRenderCounters::Reset();
        renderer.Render(0.02f, &frustum, scene.mpWorld.get(), &settings, &bench.mTarget, false, &callbacks);
      };
      for (int i = 0; i < kWarmUpFrames; ++i) frame();
      bench.FinishFrame();
      clock = cStageClock();
      long long llDraws = 0, llDrawn = 0;
      double fMs = 0;
      for (int i = 0; i < kFrames; ++i) {
        const tClock::time_point start = tClock::now();
        frame();
        bench.FinishFrame();
        fMs += Ms(tClock::now() - start);
        llDraws += cRenderCounters::mlDrawCalls;
        llDrawn += static_cast<long long>(settings.mpRenderList->mvSolidObjects.size());
      }
      // Allocations in frames of their own, untimed.
      for (int i = 0; i < kFrames / 10; ++i) {
        allocations.BeginFrame();
        frame();
        allocations.EndFrame(abPeer ? "the peer scene" : "the defaults scene");
        bench.FinishFrame();
      }
      std::printf(" %d workers (%.0f objects drawn)\n", lWorkers, static_cast<double>(llDrawn) / kFrames);
      if (fFirstFps < 0) fFirstFps = llDrawn > 0 ? kFrames * 1000.0 / fMs : 0;
      PrintFigures("finished frame", {{"fps", kFrames * 1000.0 / fMs},
                                      {"ms", fMs / kFrames},
                                      {"| CPU: prep+g-buffer", clock.mvMs[0] / kFrames, " ms"},
                                      {"lights+solid", clock.mvMs[1] / kFrames, " ms"},
                                      {"translucent", clock.mvMs[2] / kFrames, " ms"},
                                      {"| draw calls", static_cast<double>(llDraws) / kFrames}});
      PrintAllocations("heap allocations per frame", allocations);
      // The references of the same run: the frame with nothing in it, and the objects the
      // frame drew, each with one call into the G-buffer and nothing else.
      size_t lEachObjects = 0;
      // The frustum's objects: occlusion culling would leave queries of its own behind.
      const bool bOcclusion = settings.mbUseOcclusionCulling;
      settings.mbUseOcclusionCulling = false;
      const double fEachMs =
          EachObjectFramesMs(renderer, frustum, scene.mpWorld.get(), settings, bench, kFrames / 4, lEachObjects);
      PrintFigures("reference: finished empty frame", {{"fps", 1000.0 / bench.FinishedEmptyFrameMs(kFrames)}});
      settings.mbUseOcclusionCulling = bOcclusion;
      PrintFigures("reference: one call per object in view, unlit",
                   {{"fps", (kFrames / 4) * 1000.0 / fEachMs}, {"objects", static_cast<double>(lEachObjects)}});
    }
    renderer.DestroyData();
  }
  return std::max(fFirstFps, 0.0);
}

double Median(std::vector<double> avValues) {
  if (avValues.empty()) return 0;
  std::sort(avValues.begin(), avValues.end());
  const size_t lMiddle = avValues.size() / 2;
  return avValues.size() % 2 ? avValues[lMiddle] : (avValues[lMiddle - 1] + avValues[lMiddle]) / 2;
}

// =================================================================================================
// --peer

// The software GL driver's own threads, which rasterise what the main thread hands it: it names
// them "llvmpipe-<n>". 0 on a driver that rasterises on the calling thread or names none.
int CountDriverThreads() {
  int lCount = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(entry.path() / "comm");
    std::string sName;
    std::getline(comm, sName);
    if (sName.rfind("llvmpipe-", 0) == 0) ++lCount;
  }
  return lCount;
}

// One worker count of --peer: its job manager (none for 0 workers: the jobs run inline), its own
// renderer and settings, and what its frames measured.
struct cPeerRun {
  int mlWorkers = 0;
  std::unique_ptr<cJobManager> mpJobs;
  std::unique_ptr<cTimedDeferred> mpRenderer;
  cRenderSettings mSettings;
  // The mean finished frame of each round, and every timed frame.
  std::vector<double> mvRoundMs;
  std::vector<double> mvFrameMs;
  double mfDrawn = 0;
  double mfDrawCalls = 0;
};

// The frames per second of the round, from its mean frame.
double RoundFps(const cPeerRun& aRun, size_t alRound) { return 1000.0 / aRun.mvRoundMs[alRound]; }

// The peer scene for 0, 1, 3 and 7 workers in alternated rounds: each round runs every worker
// count's frames in turn, starting one further along the list each round, so that all of them see
// the machine's load alike; the ratios between worker counts are taken within each round.
int RunPeerWorkers(int alRounds, int alTraces) {
  constexpr int kWarmUpFrames = 20;
  constexpr int kRoundFrames = 40;
  constexpr int kSplitFrames = 20;
  const int vWorkers[] = {0, 1, 3, 7};
  constexpr int kRuns = 4;
  cBench bench(640, 360);
  const char* sLpThreads = std::getenv("LP_NUM_THREADS");
  double vLoad[3] = {0, 0, 0};
  getloadavg(vLoad, 3);
  std::printf("--peer: 10,000 cubes, 16 point lights, 640 x 360, 70 deg vertical view, far plane 100, no floor;"
              " on: frustum culling, unshadowed per-pixel point lights, batching of one material;"
              " off: SSAO, occlusion culling, shadows, lens flares, world reflection, fog;"
              " 0, 1, 3 and 7 workers in %d alternated rounds of %d frames after %d of warm-up, each frame swapped"
              " and finished\n",
              alRounds, kRoundFrames, kWarmUpFrames);

  std::vector<std::unique_ptr<cPeerRun>> vRuns;
  for (int lWorkers : vWorkers) {
    auto pRun = std::make_unique<cPeerRun>();
    pRun->mlWorkers = lWorkers;
    if (lWorkers > 0) pRun->mpJobs = std::make_unique<cJobManager>(static_cast<uint64_t>(lWorkers), 1024);
    pRun->mpRenderer =
        std::make_unique<cTimedDeferred>(bench.mpGraphics.get(), bench.mpResources.get(), pRun->mpJobs.get());
    pRun->mpRenderer->mbTimed = false;
    pRun->mpRenderer->LoadData();
    pRun->mpRenderer->LoadRendererData();
    SetPeerOptions(pRun->mSettings);
    vRuns.push_back(std::move(pRun));
  }
  const tString sDevice = bench.mpDevice->GetGraphicsInfo();
  std::unique_ptr<iVertexBuffer> pBox(
      vRuns[0]->mpRenderer->LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false));
  int lResult = 0;
  {
    cBenchScene scene;
    BuildCubeField(bench, scene, pBox.get(), true);
    cFrustum frustum;
    scene.SetCamera(0, Aspect(bench), frustum);
    auto frame = [&](cPeerRun& aRun) {
      iRenderer::IncRenderFrameCount();
      cRenderCounters::Reset();
      aRun.mpRenderer->Render(0.02f, &frustum, scene.mpWorld.get(), &aRun.mSettings, &bench.mTarget, false, nullptr);
    };
    for (auto& pRun : vRuns) {
      for (int i = 0; i < kWarmUpFrames; ++i) frame(*pRun);
      bench.FinishFrame();
    }
    // The driver starts its threads with its first frame.
    std::printf("  driver: %s; LP_NUM_THREADS %s%s, %d of its rasterising threads running; %u processors, load "
                "average %.1f at the start\n",
                sDevice.c_str(), sLpThreads ? "=" : "unset", sLpThreads ? sLpThreads : " (one thread a processor)",
                CountDriverThreads(), std::thread::hardware_concurrency(), vLoad[0]);

    for (int lRound = 0; lRound < alRounds; ++lRound) {
      for (int k = 0; k < kRuns; ++k) {
        cPeerRun& run = *vRuns[static_cast<size_t>((lRound + k) % kRuns)];
        bench.mpDevice->WaitAndFinishRendering();
        double fSum = 0;
        for (int i = 0; i < kRoundFrames; ++i) {
          const tClock::time_point start = tClock::now();
          frame(run);
          bench.FinishFrame();
          const double fMs = Ms(tClock::now() - start);
          fSum += fMs;
          run.mvFrameMs.push_back(fMs);
          run.mfDrawn += static_cast<double>(run.mSettings.mpRenderList->mvSolidObjects.size());
          run.mfDrawCalls += cRenderCounters::mlDrawCalls;
        }
        run.mvRoundMs.push_back(fSum / kRoundFrames);
      }
    }

    std::printf(" finished frames, each worker count beside the others in the same rounds\n");
    for (auto& pRun : vRuns) {
      cPeerRun& run = *pRun;
      std::vector<double> vFps;
      for (size_t r = 0; r < run.mvRoundMs.size(); ++r) vFps.push_back(RoundFps(run, r));
      const double fFrames = static_cast<double>(run.mvFrameMs.size());
      PrintFigures(std::to_string(run.mlWorkers) + (run.mlWorkers == 1 ? " worker" : " workers"),
                   {{"fps: median of rounds", Median(vFps)},
                    {"best round", *std::max_element(vFps.begin(), vFps.end())},
                    {"| frame ms: min", *std::min_element(run.mvFrameMs.begin(), run.mvFrameMs.end())},
                    {"median", Median(run.mvFrameMs)},
                    {"| objects", run.mfDrawn / fFrames},
                    {"draw calls", run.mfDrawCalls / fFrames}});
    }
    // Within each round, one worker count's frame rate over another's; the median of the rounds.
    auto ratio = [&](int alMore, int alFewer) {
      std::vector<double> vRatios;
      for (size_t r = 0; r < vRuns[0]->mvRoundMs.size(); ++r)
        vRatios.push_back(RoundFps(*vRuns[static_cast<size_t>(alMore)], r) /
                          RoundFps(*vRuns[static_cast<size_t>(alFewer)], r));
      return Median(vRatios);
    };
    const double f1v0 = ratio(1, 0), f3v1 = ratio(2, 1), f7v3 = ratio(3, 2), f7v0 = ratio(3, 0);
    PrintFigures("fps ratios (median of the rounds)",
                 {{"1 / 0 workers", f1v0}, {"3 / 1", f3v1}, {"7 / 3", f7v3}, {"7 / 0", f7v0},
                  {"3 / 0", ratio(2, 0)}});

    // Where the main thread's time goes, in frames of their own: the steps of the frame timed
    // between them, with the main thread's processor time (the rest of a step's wall time it
    // waited: for the workers, or for the driver's threads at the swap).
    // The worker counts take turns frame by frame here too.
    std::printf(" the main thread's frame by steps, %d frames each, worker counts in turn (wall ms / main-thread CPU "
                "ms)\n",
                kSplitFrames);
    std::vector<std::array<double, 4>> vFinish(vRuns.size(), {0, 0, 0, 0});
    for (auto& pRun : vRuns) pRun->mpRenderer->ClearFigures();
    for (int i = 0; i < kSplitFrames; ++i) {
      for (size_t k = 0; k < vRuns.size(); ++k) {
        cPeerRun& run = *vRuns[k];
        run.mpRenderer->mbTimed = true;
        bench.mpDevice->WaitAndFinishRendering();
        double fCpu = 0;
        vFinish[k][2] += bench::Time([&] { frame(run); }, fCpu) * 1000;
        vFinish[k][3] += fCpu * 1000;
        fCpu = 0;
        vFinish[k][0] += bench::Time([&] { bench.FinishFrame(); }, fCpu) * 1000;
        vFinish[k][1] += fCpu * 1000;
        run.mpRenderer->mbTimed = false;
      }
    }
    for (size_t k = 0; k < vRuns.size(); ++k) {
      const cPeerRun& run = *vRuns[k];
      const cTimedDeferred& renderer = *run.mpRenderer;
      std::printf("  %d %s:", run.mlWorkers, run.mlWorkers == 1 ? "worker" : "workers");
      for (int s = 0; s < cTimedDeferred::kStepNum; ++s)
        std::printf("  %s %.2f/%.2f", cTimedDeferred::kvStepNames[s], renderer.mvStepMs[s] / kSplitFrames,
                    renderer.mvStepCpuMs[s] / kSplitFrames);
      std::printf("  | swap+finish %.2f/%.2f  | frame %.2f/%.2f\n", vFinish[k][0] / kSplitFrames,
                  vFinish[k][1] / kSplitFrames, (vFinish[k][2] + vFinish[k][0]) / kSplitFrames,
                  (vFinish[k][3] + vFinish[k][1]) / kSplitFrames);
    }

    for (auto& pRun : vRuns) {
      cFrameAllocations allocations(alTraces);
      for (int i = 0; i < kRoundFrames / 4; ++i) {
        allocations.BeginFrame();
        frame(*pRun);
        allocations.EndFrame("the peer scene");
        bench.FinishFrame();
      }
      PrintAllocations("heap allocations per frame, " + std::to_string(pRun->mlWorkers) + " workers", allocations);
    }

    // The references of the same run: the device alone, and the objects the frame drew, each with
    // one call into the G-buffer and nothing else.
    cTimedDeferred& renderer = *vRuns[0]->mpRenderer;
    cRenderSettings& settings = vRuns[0]->mSettings;
    size_t lEachObjects = 0;
    const double fEachMs =
        EachObjectFramesMs(renderer, frustum, scene.mpWorld.get(), settings, bench, kRoundFrames / 4, lEachObjects);
    PrintFigures("reference: finished empty frame", {{"fps", 1000.0 / bench.FinishedEmptyFrameMs(kRoundFrames)}});
    PrintFigures("reference: one call per object in view, unlit",
                 {{"fps", (kRoundFrames / 4) * 1000.0 / fEachMs}, {"objects", static_cast<double>(lEachObjects)}});

    bench::CheckAtLeast("peer fps 1 worker / 0 workers", f1v0, 1.0);
    bench::CheckAtLeast("peer fps 3 workers / 1 worker", f3v1, 1.0);
    bench::CheckAtLeast("peer fps 7 workers / 3 workers", f7v3, 1.0);
    bench::CheckAtLeast("peer fps 7 workers / 0 workers", f7v0, 1.3);
    lResult = bench::AimsExitStatus();
  }
  for (auto& pRun : vRuns) pRun->mpRenderer->DestroyData();
  return lResult;
}

// The peer scene without workers beside the reference engine's frames of the identical scene.
int RunBesidePeer(int alRounds, int alTraces) {
  constexpr int kWarmUpFrames = 20;
  constexpr int kFrames = 200;
  const std::string sPeer = bench::peer::FindProgram();
  if (sPeer.empty()) {
    bench::peer::PrintSkipped("--beside-peer");
    return 0;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vyke_renderer_peer_" + std::to_string(getpid()));
  bench::peer::WriteCubeField(folder, kWarmUpFrames, kFrames);
  std::printf("--beside-peer: the peer scene without workers beside the reference engine (%s) on the identical "
              "scene in the same display, %d rounds\n",
              sPeer.c_str(), alRounds);
  std::vector<double> vOurs, vPeer, vRatios;
  bool bOk = true;
  for (int lRound = 0; lRound < alRounds && bOk; ++lRound) {
    std::vector<std::string> vLines;
    std::string sLog;
    bOk = bench::peer::RunPeer(sPeer, folder, "frames.gd", 900, vLines, sLog);
    long long lFrames = 0, lUs = 0, lDrawn = 0, lWidth = 0, lHeight = 0;
    bool bFigure = false;
    for (const std::string& sLine : vLines) {
      if (std::sscanf(sLine.c_str(), "PEER_FRAMES %lld %lld %lld %lld %lld", &lFrames, &lUs, &lDrawn, &lWidth,
                      &lHeight) == 5)
        bFigure = true;
      else
        std::printf("  reference: %s\n", sLine.c_str());
    }
    // The reference's figure counts when it drew its frames at our size with objects in them.
    bOk = bOk && bFigure && lFrames == kFrames && lUs > 0 && lDrawn > 0 && lWidth == 640 && lHeight == 360;
    if (!bOk) {
      std::printf("the reference failed, ran over its time or drew nothing at 640 x 360; its output:\n%s\n",
                  sLog.c_str());
      break;
    }
    vPeer.push_back(kFrames * 1e6 / static_cast<double>(lUs));
    std::printf(" round %d: reference fps %.3g (%lld objects drawn)\n", lRound + 1, vPeer.back(), lDrawn);
    std::fflush(stdout);
    const double fOurs = RunCubeField(true, alTraces, {0});
    bOk = fOurs > 0;
    vOurs.push_back(fOurs);
    vRatios.push_back(fOurs / vPeer.back());
    std::printf(" round %d: x peer %.3f\n", lRound + 1, vRatios.back());
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (!bOk) {
    std::printf("--beside-peer: FAILED\n");
    return 1;
  }
  const double fOurs = Median(vOurs), fPeer = Median(vPeer);
  std::printf("--beside-peer: without workers ours %.3g fps, reference %.3g fps (medians), x peer %.3f "
              "(the median of the rounds' ratios; aim: at least 3)\n",
              fOurs, fPeer, Median(vRatios));
  bench::CheckAtLeast("frame x_peer without workers", Median(vRatios), 3);
  return bench::AimsExitStatus();
}

// =================================================================================================
// --terrain

void RunTerrain(int alFrames, float afExtraAnisotropy) {
  constexpr int kWarmUpFrames = 3;
  cBench bench(640, 360);
  cRendererDeferred* pRenderer = bench.MainRenderer();
  cBenchScene scene;
  scene.mpWorld = bench.NewWorld("terrain");
  // 256 texels of 1 m in patches of 64, up to 10 m high: hills of 64 m across.
  cTerrain* pTerrain = scene.mpWorld->CreateTerrain(64, 64);
  pTerrain->mpHeightMap = bench.mpGraphics->CreateHeightMap();
  pTerrain->mpHeightMap->SetSize(cVector2l(256, 256));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      pTerrain->mpHeightMap->SetValue(
          x, y, 0.5f + 0.25f * std::sin(x * 2 * std::numbers::pi_v<float> / 64) * std::cos(y * 2 * std::numbers::pi_v<float> / 64));
  if (!pTerrain->SetHeightMap(pTerrain->mpHeightMap, true)) {
    std::printf("--terrain: the height map was refused\n");
    return;
  }
  pTerrain->SetMaxHeight(10);
  scene.mpWorld->SetDirectionalLightActive(true);
  scene.mpWorld->GetDirectionalLight()->SetDirection(cVector3f(0.3f, -0.8f, -0.5f));
  scene.mpWorld->GetDirectionalLight()->SetDiffuseColor(cColor(0.8f, 0.8f, 0.75f, 0));
  // From the terrain's south edge towards its middle.
  scene.mvEye = cVector3f(0, 17, 128);
  scene.mfPitch = cMath::ToRad(-15);
  scene.mfNear = 0.1f;
  scene.mfFar = 400;
  cFrustum frustum;
  scene.SetCamera(0, Aspect(bench), frustum);

  const tString sInfo = bench.mpDevice->GetGraphicsInfo();
  const float fDevice = cTerrainTextureCaches::DeviceTileAnisotropy(sInfo);
  std::printf("--terrain: 256 m terrain, eye 12 m above its hills' middle height, 15 deg below the horizon, 640 x 360, "
              "%d frames after %d warm-up frames; %s renderer, its tile anisotropy %g\n",
              alFrames, kWarmUpFrames, cTerrainTextureCaches::IsSoftwareRenderer(sInfo) ? "software" : "hardware",
              fDevice);
  // Milliseconds per finished frame, and the patches the last frame drew.
  auto measure = [&](bool abTerrain, float afAnisotropy, int& alPatches) {
    scene.mpWorld->SetTerrainActive(abTerrain);
    cRenderSettings settings;
    settings.mfTerrainTileAnisotropy = afAnisotropy;
    auto frame = [&] {
      iRenderer::IncRenderFrameCount();
      pRenderer->Render(0.02f, &frustum, scene.mpWorld.get(), &settings, &bench.mTarget, false, nullptr);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    bench.FinishFrame();
    const auto start = tClock::now();
    for (int i = 0; i < alFrames; ++i) {
      frame();
      bench.FinishFrame();
    }
    const double fMs = Ms(tClock::now() - start) / alFrames;
    alPatches = abTerrain ? pTerrain->GetVisiblePatchNum() : 0;
    return fMs;
  };
  int lPatches = 0;
  const double fReference = measure(false, -1, lPatches);
  PrintFigures("reference: no terrain", {{"frame", fReference, " ms"}});
  std::vector<float> vAnisotropies = {-1.0f};
  if (fDevice != 1) vAnisotropies.push_back(1.0f);
  if (afExtraAnisotropy >= 1) vAnisotropies.push_back(afExtraAnisotropy);
  for (float fAnisotropy : vAnisotropies) {
    const double fMs = measure(true, fAnisotropy, lPatches);
    const std::string sLabel = fAnisotropy < 1 ? "terrain, the device's anisotropy" : "terrain, anisotropy " +
                                                                                           std::to_string(static_cast<int>(fAnisotropy));
    PrintFigures(sLabel, {{"frame", fMs, " ms"},
                          {"x no terrain", fReference > 0 ? fMs / fReference : 0},
                          {"patches", static_cast<double>(lPatches)}});
  }
}

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  int lFrames = 20;
  int lTraces = 0;
  float fAnisotropy = 0;
  std::string sPng;
  bool bCulling = false, bDeferred = false, bLit = false, bPeer = false, bDefaults = false, bTerrain = false;
  int lBesidePeer = 0;
  int lPeerRounds = 6;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      lFrames = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc) {
      lTraces = std::max(0, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--trace-libraries") == 0 && i + 1 < argc) {
      lTraces = std::max(0, std::atoi(argv[++i]));
      vyke::cFrameAllocations::mbTraceLibraries = true;
    } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      sPng = argv[++i];
      bLit = true;
    } else if (std::strcmp(argv[i], "--culling") == 0) {
      bCulling = true;
    } else if (std::strcmp(argv[i], "--deferred") == 0) {
      bDeferred = true;
    } else if (std::strcmp(argv[i], "--lit") == 0) {
      bLit = true;
    } else if (std::strcmp(argv[i], "--peer") == 0) {
      bPeer = true;
      if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) lPeerRounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--beside-peer") == 0) {
      lBesidePeer = i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0])) ? std::max(1, std::atoi(argv[++i])) : 3;
    } else if (std::strcmp(argv[i], "--defaults") == 0) {
      bDefaults = true;
    } else if (std::strcmp(argv[i], "--terrain") == 0) {
      bTerrain = true;
    } else if (std::strcmp(argv[i], "--anisotropy") == 0 && i + 1 < argc) {
      fAnisotropy = static_cast<float>(std::atof(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: %s [--culling] [--deferred] [--lit] [--peer [ROUNDS]] [--beside-peer [ROUNDS]] [--defaults] [--terrain] [--anisotropy N] [--frames N] [--png FILE] [--trace N]"
                   " [--trace-libraries N]\n",
                   argv[0]);
      return 2;
    }
  }
  if (!bCulling && !bDeferred && !bLit && !bPeer && !bDefaults && !bTerrain && lBesidePeer == 0)
    bCulling = bDeferred = bPeer = true;
  int lResult = 0;
  if (bCulling) vyke::RunCulling(lFrames);
  if (bDeferred) vyke::RunDeferred(lFrames, lTraces);
  if (bLit) lResult = vyke::RunLitScene(lFrames, sPng, lTraces);
  if (bPeer && vyke::RunPeerWorkers(lPeerRounds, lTraces) != 0) lResult = 1;
  if (bDefaults) vyke::RunCubeField(false, lTraces);
  if (bTerrain) vyke::RunTerrain(lFrames, fAnisotropy);
  if (lBesidePeer > 0 && vyke::RunBesidePeer(lBesidePeer, lTraces) != 0) lResult = 1;
  return lResult;
}
