// What the culling of a frame costs and how well it finds what is seen, in scenes made here:
// grids of cubes and an occluded city seen from street level. For each culling mode it prints
// the CPU time of culling, the draw calls, the objects submitted, the objects truly visible and
// the ratio submitted / visible. Truly visible comes from an identifier pass that draws every
// object of the frustum in its own colour and counts the colours on screen, measured in the
// same run. Needs a display (run it under xvfb-run on a machine without one).
//
// Each scene is one function returning a cBenchScene and each culling mode one function
// returning the frame's figures; both are listed in tables in main, so a mode is added by
// writing its function and adding a line.
//
// Usage: RendererBenchmark [frames per mode, default 20]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kFov = 1.0471976f;  // 60 degrees
constexpr float kFar = 1500.0f;

// A box drawn with the unit box buffer scaled to its size.
class cBenchBox : public iRenderable {
 public:
  cBenchBox(const cVector3f& avMin, const cVector3f& avMax, cMaterial* apMaterial, iVertexBuffer* apBox)
      : mpMaterial(apMaterial), mpBox(apBox) {
    const cVector3f vSize = avMax - avMin;
    mBV.SetLocalMinMax(vSize * -0.5f, vSize * 0.5f);
    mBV.SetPosition((avMin + avMax) * 0.5f);
    m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate((avMin + avMax) * 0.5f), cMath::MatrixScale(vSize));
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
  bool IsOccluder() override { return true; }

  int mlId = 0;

 private:
  tString msName = "box";
  cMaterial* mpMaterial;
  iVertexBuffer* mpBox;
  cBoundingVolume mBV;
  cMatrixf m_mtxModel;
};

// The device, resources and graphics module, a job manager, the renderer whose culling is
// measured and the flat program both the frame and the identifier pass draw with.
class cBench;

class cBenchRenderer : public iRenderer {
 public:
  cBenchRenderer(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobs)
      : iRenderer("Bench", apGraphics, apResources, apJobs, 0) {}
  using iRenderer::SetupRenderListForFrame;
};

struct cBenchScene {
  tString msName;
  std::unique_ptr<cWorld> mpWorld;
  std::vector<std::unique_ptr<cBenchBox>> mvBoxes;
  // The camera of frame i.
  cVector3f mvEye;
  cVector3f mvStep;
  float mfYaw = 0;
  float mfPitch = 0;
};

struct cFrameFigures {
  double mfCullMs = 0;
  int mlDrawCalls = 0;
  int mlSubmitted = 0;
  int mlVisible = 0;
};

class cBench {
 public:
  cBench() {
    mFolder = std::filesystem::temp_directory_path() / ("vyke_renderer_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(mFolder / "core");
    WriteUnitBox();
    std::ofstream(mFolder / "core" / "bench_id_frag.vksl")
        << "uniform cVector4f avColor;\nvoid main(out cVector4f out_vColor : 0)\n{\n\tout_vColor = avColor;\n}\n";

    mpDevice = std::make_unique<cLowLevelGraphicsSDL>();
    mpLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(mpDevice.get());
    mpResources = std::make_unique<cResources>(mpLowLevelResources.get(), mpDevice.get());
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpResources->AddResourceDir(cString::To16Char((mFolder / "core").string()), false);
    // The deferred renderer the graphics module makes loads the other core meshes.
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_BIN_DIR) + "/core"), true);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), mpLowLevelResources.get());
    mpResources->Init(mpGraphics.get(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpGraphics->Init(kWidth, kHeight, 32, 0, 0, 0, -1, "renderer benchmark", cVector2l(-1, -1), mpResources.get(),
                     nullptr, eEngineSetupFlag_Graphics);
    mpDevice->InitDefaultObjects(mpGraphics.get());

    const unsigned lThreads = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    mpJobs = std::make_unique<cJobManager>(lThreads - 1, 1024);
    mpRenderer = std::make_unique<cBenchRenderer>(mpGraphics.get(), mpResources.get(), mpJobs.get());

    cPrepParserVarContainer vars;
    mpIdProgram =
        mpGraphics->CreateGpuProgramFromShaders("BenchId", "deferred_base_vtx.vksl", "bench_id_frag.vksl", &vars);
    if (mpIdProgram) {
      mpIdProgram->GetUniformBlockAsId("cVertexArguments", eRendererUniformBlock_VertexArguments);
      mpIdProgram->GetVariableAsId("avColor", 0);
    }
    mpMaterial = std::make_unique<cMaterial>("bench.mat", u"", mpGraphics.get(), mpResources.get(),
                                             mpGraphics->GetMaterialType("soliddiffuse"));
    mpMaterial->Compile();
    mTarget.mvSize = cVector2l(kWidth, kHeight);
  }

  ~cBench() {
    mpMaterial.reset();
    mpRenderer.reset();
    mpJobs.reset();
    mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpResources.reset();
    mpLowLevelResources.reset();
    mpDevice.reset();
    std::error_code error;
    std::filesystem::remove_all(mFolder, error);
  }

  bool Ready() const { return mpIdProgram && mpRenderer->GetShapeBoxVertexBuffer(); }

  std::unique_ptr<cBenchScene> NewScene(const tString& asName) {
    auto pScene = std::make_unique<cBenchScene>();
    pScene->msName = asName;
    pScene->mpWorld = std::make_unique<cWorld>(asName, mpGraphics.get(), mpResources.get(), nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return pScene;
  }
  void AddBox(cBenchScene& aScene, const cVector3f& avMin, const cVector3f& avMax) {
    aScene.mvBoxes.push_back(
        std::make_unique<cBenchBox>(avMin, avMax, mpMaterial.get(), mpRenderer->GetShapeBoxVertexBuffer()));
    aScene.mvBoxes.back()->mlId = static_cast<int>(aScene.mvBoxes.size());
    aScene.mpWorld->AddRenderable(aScene.mvBoxes.back().get());
  }

  void SetCamera(const cBenchScene& aScene, int alFrame, cFrustum& aFrustum) const {
    const cVector3f vEye = aScene.mvEye + aScene.mvStep * static_cast<float>(alFrame);
    const cMatrixf mtxWorld =
        cMath::MatrixMul(cMath::MatrixTranslate(vEye), cMath::MatrixMul(cMath::MatrixRotateY(aScene.mfYaw),
                                                                        cMath::MatrixRotateX(aScene.mfPitch)));
    const float fAspect = static_cast<float>(kWidth) / kHeight;
    aFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, kFar, kFov, fAspect, false),
                                  cMath::MatrixInverse(mtxWorld), kFar, 0.1f, kFov, fAspect, vEye);
  }

  // ---- A frame: begin, cull (timed by the mode), draw what was submitted, end ----
  void BeginFrame(cBenchScene& aScene, cFrustum& aFrustum, cRenderSettings& aSettings) {
    iRenderer::IncRenderFrameCount();
    mpRenderer->BeginRendering(0.016f, &aFrustum, aScene.mpWorld.get(), &aSettings, &mTarget, false, nullptr, true);
    mpRenderer->SetupRenderListForFrame();
  }
  // Draws the render list's solid objects flat, with depth; answers the draw calls.
  int DrawSubmitted() {
    cRenderList* pList = mpRenderer->GetCurrentRenderList();
    mpRenderer->SetDepthTestActive(true);
    mpRenderer->SetDepthWriteActive(true);
    mpRenderer->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
    mpRenderer->SetChannelMode(eMaterialChannelMode_RGBA);
    for (iRenderable* pObject : pList->mvSolidObjects) DrawFlat(pObject, cColor(0.8f, 0.8f, 0.8f, 1));
    return static_cast<int>(pList->mvSolidObjects.size());
  }
  void EndFrame() {
    mpRenderer->EndRendering(true);
    mpDevice->FlushRendering();
  }

  // Every box of the frustum in its own colour; the colours left on screen are the boxes seen.
  int CountTrulyVisible(cBenchScene& aScene, cFrustum& aFrustum) {
    cRenderSettings settings;
    settings.mClearColor = cColor(0, 0, 0, 0);
    mpRenderer->BeginRendering(0.0f, &aFrustum, aScene.mpWorld.get(), &settings, &mTarget, false, nullptr, true);
    mpRenderer->SetDepthTestActive(true);
    mpRenderer->SetDepthWriteActive(true);
    for (auto& pBox : aScene.mvBoxes) {
      if (!pBox->CollidesWithFrustum(&aFrustum)) continue;
      const int lId = pBox->mlId;
      DrawFlat(pBox.get(), cColor((lId & 255) / 255.0f, ((lId >> 8) & 255) / 255.0f, ((lId >> 16) & 255) / 255.0f, 1));
    }
    mpRenderer->EndRendering(true);
    std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth) * kHeight * 4);
    mpDevice->ReadPixelsColor(vPixels.data(), cVector2l(0, 0), cVector2l(kWidth, kHeight));
    std::unordered_set<int> setIds;
    for (size_t i = 0; i < vPixels.size(); i += 4) {
      const int lId = vPixels[i] | (vPixels[i + 1] << 8) | (vPixels[i + 2] << 16);
      if (lId != 0) setIds.insert(lId);
    }
    return static_cast<int>(setIds.size());
  }

  cBenchRenderer* Renderer() const { return mpRenderer.get(); }
  cLowLevelGraphicsSDL* Device() const { return mpDevice.get(); }

 private:
  void DrawFlat(iRenderable* apObject, const cColor& aColor) {
    mpRenderer->SetGpuProgram(mpIdProgram);
    mpRenderer->SetModelMatrix(apObject->GetModelMatrix(nullptr));
    mpRenderer->UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpIdProgram);
    mpIdProgram->SetVec4f(0, aColor.r, aColor.g, aColor.b, aColor.a);
    mpRenderer->SetVertexBuffer(apObject->GetVertexBuffer());
    mpRenderer->DrawCurrent();
  }

  // The unit box the renderers load, written through the project's own writer.
  void WriteUnitBox() {
    cMesh mesh("core_box", u"", nullptr, nullptr);
    auto* pVtx = new cVertexBufferCpu();
    pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    for (int i = 0; i < 8; ++i) {
      const float vPos[3] = {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
      pVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
    }
    for (unsigned int l : {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5})
      pVtx->AddIndex(l);
    pVtx->Compile(0, false, true);
    mesh.CreateSubMesh("box")->SetVertexBuffer(pVtx);
    cBinaryBuffer buffer;
    if (!cMeshWriterMSH::WriteMesh(&mesh, buffer)) return;
    std::string sBytes(buffer.GetSize(), '\0');
    buffer.SetPos(0);
    buffer.GetData(sBytes.data(), sBytes.size());
    std::ofstream(mFolder / "core" / "core_box.msh", std::ios::binary) << sBytes;
  }

  std::filesystem::path mFolder;
  cSystem mSystem{nullptr};
  std::unique_ptr<cLowLevelGraphicsSDL> mpDevice;
  std::unique_ptr<cLowLevelResourcesSDL> mpLowLevelResources;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::unique_ptr<cJobManager> mpJobs;
  std::unique_ptr<cBenchRenderer> mpRenderer;
  std::unique_ptr<cMaterial> mpMaterial;
  iGpuProgram* mpIdProgram = nullptr;
  cRenderTarget mTarget;
};

// ---- Scenes ----

// N unit cubes on a square grid, 3 apart, seen from above one corner across the grid.
std::unique_ptr<cBenchScene> MakeCubeGrid(cBench& aBench, int alCount) {
  auto pScene = aBench.NewScene("grid of " + std::to_string(alCount) + " cubes");
  const int lSide = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(alCount))));
  for (int i = 0; i < alCount; ++i) {
    const cVector3f vMin(static_cast<float>(i % lSide) * 3.0f, 0, -static_cast<float>(i / lSide) * 3.0f);
    aBench.AddBox(*pScene, vMin, vMin + cVector3f(1, 1, 1));
  }
  pScene->mpWorld->CreateRenderableContainerManager();
  pScene->mvEye = cVector3f(-10, 12, 10);
  pScene->mvStep = cVector3f(0.1f, 0, -0.1f);
  pScene->mfYaw = cMath::ToRad(-45);
  pScene->mfPitch = cMath::ToRad(-20);
  return pScene;
}

// Blocks 10 to 60 high on 12 m plots with 8 m streets, a few small boxes on the pavements,
// seen from eye height down a street.
std::unique_ptr<cBenchScene> MakeCity(cBench& aBench) {
  auto pScene = aBench.NewScene("occluded city");
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> height(10, 60), offset(0.5f, 10.5f);
  constexpr int kBlocks = 50;
  constexpr float kPlot = 20.0f;
  for (int x = 0; x < kBlocks; ++x) {
    for (int z = 0; z < kBlocks; ++z) {
      const cVector3f vMin(x * kPlot - kBlocks * kPlot * 0.5f, 0, -z * kPlot);
      aBench.AddBox(*pScene, vMin, vMin + cVector3f(12, height(rng), 12));
      for (int k = 0; k < 4; ++k) {
        const cVector3f vProp = vMin + cVector3f(offset(rng), 0, 13.0f);
        aBench.AddBox(*pScene, vProp, vProp + cVector3f(0.8f, 1.0f, 0.8f));
      }
    }
  }
  pScene->mpWorld->CreateRenderableContainerManager();
  // In the middle of the street between two columns of blocks.
  pScene->mvEye = cVector3f(16.0f, 1.7f, 15.0f);
  pScene->mvStep = cVector3f(0, 0, -0.5f);
  pScene->mfYaw = 0;
  pScene->mfPitch = 0;
  return pScene;
}

// ---- Culling modes: each runs one frame and answers its figures (visible filled by main) ----

using tClock = std::chrono::steady_clock;
double Ms(tClock::duration aDuration) { return std::chrono::duration<double, std::milli>(aDuration).count(); }

cFrameFigures RunFrustumWalk(cBench& aBench, cBenchScene& aScene, cFrustum& aFrustum, cRenderSettings& aSettings) {
  cFrameFigures figures;
  aBench.BeginFrame(aScene, aFrustum, aSettings);
  const auto start = tClock::now();
  aScene.mpWorld->GetContainerManager()->CullAndCollectVisible(aBench.Renderer(), eRenderableFlag_VisibleInNonReflection);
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

cFrameFigures RunCHCImmediate(cBench& aBench, cBenchScene& aScene, cFrustum& aFrustum, cRenderSettings& aSettings) {
  cFrameFigures figures;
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

cFrameFigures RunCHCDelayed(cBench& aBench, cBenchScene& aScene, cFrustum& aFrustum, cRenderSettings& aSettings) {
  cFrameFigures figures;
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

using tModeFunc = cFrameFigures (*)(cBench&, cBenchScene&, cFrustum&, cRenderSettings&);
struct cMode {
  const char* msName;
  tModeFunc mpRun;
};

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  using namespace vyke;
  const int lFrames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  constexpr int kWarmUpFrames = 5;
  cBench bench;
  if (!bench.Ready()) {
    std::fprintf(stderr, "The renderer's programs or unit box could not be made; see the log.\n");
    return 1;
  }

  const cMode vModes[] = {
      {"frustum walk", &RunFrustumWalk},
      {"CHC immediate", &RunCHCImmediate},
      {"CHC delayed", &RunCHCDelayed},
  };
  std::vector<std::unique_ptr<cBenchScene>> vScenes;
  for (int lCount : {1000, 10000, 50000}) vScenes.push_back(MakeCubeGrid(bench, lCount));
  vScenes.push_back(MakeCity(bench));

  std::printf("%d x %d, %d frames per mode after %d warm-up frames, camera moving; figures are means per frame\n",
              kWidth, kHeight, lFrames, kWarmUpFrames);
  std::printf("%-22s %-14s %10s %10s %10s %10s %8s\n", "scene", "mode", "cull ms", "draws", "submitted", "visible",
              "ratio");
  for (auto& pScene : vScenes) {
    for (const cMode& mode : vModes) {
      cRenderSettings settings;
      cFrustum frustum;
      cFrameFigures sum;
      for (int i = 0; i < kWarmUpFrames + lFrames; ++i) {
        bench.SetCamera(*pScene, i, frustum);
        const cFrameFigures frame = mode.mpRun(bench, *pScene, frustum, settings);
        if (i < kWarmUpFrames) continue;
        sum.mfCullMs += frame.mfCullMs;
        sum.mlDrawCalls += frame.mlDrawCalls;
        sum.mlSubmitted += frame.mlSubmitted;
        sum.mlVisible += bench.CountTrulyVisible(*pScene, frustum);
      }
      settings.ResetHistory(bench.Renderer());
      const double fFrames = lFrames;
      const double fVisible = sum.mlVisible / fFrames;
      std::printf("%-22s %-14s %10.3f %10.0f %10.0f %10.0f %8.2f\n", pScene->msName.c_str(), mode.msName,
                  sum.mfCullMs / fFrames, sum.mlDrawCalls / fFrames, sum.mlSubmitted / fFrames, fVisible,
                  fVisible > 0 ? (sum.mlSubmitted / fFrames) / fVisible : 0.0);
      std::fflush(stdout);
    }
  }
  return 0;
}
