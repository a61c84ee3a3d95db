// The deferred renderer's lit scenes, drawn by the real device (run it under xvfb-run on a
// machine without a display).
//   lit scene: a floor, boxes, a point light, a spot light casting a box's shadow onto the floor and
//   the directional light with its cascades; with --png FILE the frame after N frames (--frames N,
//   default 10) is written to a PNG file so anyone can look at what the engine draws.
//   peer scene (--peer): 10,000 cubes of side 0.5 on a 100 x 100 grid, 16 point lights of radius 20
//   at y = 3 on a 4 x 4 grid spaced 25 apart from -37, the camera at (0, 30, 60) pitched down 30
//   degrees, 640 x 360. For 0, 1, 3 and 7 workers: frames per second over 200 frames after 20 of
//   warm-up, the CPU time of the frame's stages (preparation and G-buffer, lights and the solid
//   passes, translucency and the rest), draw calls and heap allocations per frame. A raw clear of
//   the target each frame is measured in the same run as the reference.

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace {
std::atomic<long long> gllAllocations{0};
}  // namespace

// Every heap allocation of the process counts, so a frame's allocations can be read off. The
// replacements pair malloc with free themselves, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t alSize) {
  // The standard array forms of new and delete forward to these operators, so arrays are counted
  // and freed the same way. A size of 0 asks malloc for one byte, because a null result is treated
  // as running out of memory.
  gllAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(alSize == 0 ? 1 : alSize)) return p;
  throw std::bad_alloc();
}
void operator delete(void* apPtr) noexcept { std::free(apPtr); }
void operator delete(void* apPtr, std::size_t) noexcept { std::free(apPtr); }
#pragma GCC diagnostic pop

namespace vyke {
namespace {

using tClock = std::chrono::steady_clock;
double Ms(tClock::duration aDuration) { return std::chrono::duration<double, std::milli>(aDuration).count(); }

// A box drawn with the core box buffer scaled to its size.
class cBenchBox : public iRenderable {
 public:
  // avSize is the full side length. The scale is applied before the translation, so the position
  // is not scaled with the box. The bounds match what is drawn as long as the buffer spans -0.5 to
  // 0.5: the floor of the lit scene, height 1 at y = -0.5, covers y from -1 to 0.
  cBenchBox(const cVector3f& avPos, const cVector3f& avSize, cMaterial* apMaterial, iVertexBuffer* apBox, bool abCaster)
      : mpMaterial(apMaterial), mpBox(apBox) {
    mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
    mBV.SetPosition(avPos);
    m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avPos), cMath::MatrixScale(avSize));
    if (abCaster) SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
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

 private:
  tString msName = "box";
  cMaterial* mpMaterial;
  iVertexBuffer* mpBox;
  cBoundingVolume mBV;
  cMatrixf m_mtxModel;
};

// Times the stages of a frame between the renderer's callbacks.
class cStageClock : public iRendererCallback {
 public:
  // Stage 0 is measured from here, the later stages from the mark before them. Work that the
  // renderer does after the post-translucent callback falls in no stage.
  void OnFrameStart(cRendererCallbackFunctions*) override { mStart = tClock::now(); }
  void OnPostGeometryBufferDraw(cRendererCallbackFunctions*) override { Mark(0); }
  void OnPostSolidDraw(cRendererCallbackFunctions*) override { Mark(1); }
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override { Mark(2); }
  // One clock reading ends a stage and starts the next, so no time is lost between them. With the
  // frame starting at 0 ms and marks at 4, 7 and 9 ms, the stages get 4, 3 and 2 ms. Stages have
  // to arrive in the order 0, 1, 2, since mLast holds the end of the previous one.
  void Mark(int alStage) {
    const tClock::time_point now = tClock::now();
    mvMs[alStage] += Ms(now - (alStage == 0 ? mStart : mLast));
    mLast = now;
  }
  tClock::time_point mStart, mLast;
  double mvMs[3] = {0, 0, 0};
};

struct cBench {
  cBench(int alWidth, int alHeight) : mlWidth(alWidth), mlHeight(alHeight) {
    mpDevice = std::make_unique<cLowLevelGraphicsSDL>();
    mpLowLevelResources = std::make_unique<cLowLevelResourcesSDL>(mpDevice.get());
    mpResources = std::make_unique<cResources>(mpLowLevelResources.get(), mpDevice.get());
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_SOURCE_DIR) + "/data/core/shaders"), true);
    mpResources->AddResourceDir(cString::To16Char(std::string(VYKE_BIN_DIR) + "/core"), true);
    mpGraphics = std::make_unique<cGraphics>(mpDevice.get(), mpLowLevelResources.get());
    mpResources->Init(mpGraphics.get(), &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpGraphics->Init(alWidth, alHeight, 32, 0, 0, 0, -1, "lit scene benchmark", cVector2l(-1, -1), mpResources.get(),
                     nullptr, eEngineSetupFlag_Graphics);
    mpDevice->InitDefaultObjects(mpGraphics.get());
    const std::vector<unsigned char> vTexels(4 * 4 * 4, 230);
    mpWhiteTexture = mpDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal);
    mpWhiteTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data());
    mpWhite = std::make_unique<cMaterial>("white.mat", u"", mpGraphics.get(), mpResources.get(),
                                          mpGraphics->GetMaterialType("soliddiffuse"));
    // The bench owns the texture and deletes it in its destructor, so the material must not
    // destroy it too.
    mpWhite->SetAutoDestroyTextures(false);
    mpWhite->SetTexture(eMaterialTexture_Diffuse, mpWhiteTexture);
    mpWhite->Compile();
  }
  // The material goes before the texture it points to, and both before the graphics and resources
  // objects they were made with.
  ~cBench() {
    mpWhite->DestroyData();
    mpWhite.reset();
    delete mpWhiteTexture;
    mpDevice->DestroyDefaultObjects(mpGraphics.get());
    mpGraphics.reset();
    mpResources.reset();
  }

  int mlWidth, mlHeight;
  // Declared ahead of the pointers, so it outlives the resources object that was given its
  // address. The low-level resources and the device, which the destructor does not reset, are
  // released after its body in reverse order of declaration, the device last.
  cSystem mSystem{nullptr};
  std::unique_ptr<cLowLevelGraphicsSDL> mpDevice;
  std::unique_ptr<cLowLevelResourcesSDL> mpLowLevelResources;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  iTexture* mpWhiteTexture = nullptr;
  std::unique_ptr<cMaterial> mpWhite;
};

// Keeps the boxes of a world alive while its container refers to them by raw pointer. mpWorld has
// to be set before the first AddBox.
struct cScene {
  std::unique_ptr<cWorld> mpWorld;
  std::vector<std::unique_ptr<cBenchBox>> mvBoxes;
  cFrustum mFrustum;
  void AddBox(cBench& aBench, iVertexBuffer* apBox, const cVector3f& avPos, const cVector3f& avSize, bool abCaster) {
    mvBoxes.push_back(std::make_unique<cBenchBox>(avPos, avSize, aBench.mpWhite.get(), apBox, abCaster));
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(mvBoxes.back().get());
  }
  // mvBoxes is declared after mpWorld and so destroyed before it. Taking the boxes out of the
  // container first keeps the world from holding pointers to freed boxes while it is destroyed.
  // The check covers a scene that was given no world.
  ~cScene() {
    if (!mpWorld) return;
    for (auto& pBox : mvBoxes) mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(pBox.get());
  }
};

// afPitch is in radians, and a negative value looks down. The near and far distances go in
// opposite orders: 0.2, 200 for the projection and 200, 0.2 for the frustum.
void SetCamera(cFrustum& aFrustum, const cVector3f& avPos, float afPitch, float afAspect) {
  const float fFov = cMath::ToRad(60);
  const cMatrixf mtxCamera = cMath::MatrixMul(cMath::MatrixTranslate(avPos), cMath::MatrixRotateX(afPitch));
  aFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.2f, 200, fFov, afAspect, false),
                                cMath::MatrixInverse(mtxCamera), 200, 0.2f, fFov, afAspect, avPos);
}

// Written row by row, with the translation in the fourth column. The local direction (0, 0, -1)
// comes out as (0, -1, 0), straight down, and the local up (0, 1, 0) as (0, 0, -1).
cMatrixf LookingDown(const cVector3f& avPos) {
  return cMatrixf(1, 0, 0, avPos.x, 0, 0, 1, avPos.y, 0, -1, 0, avPos.z, 0, 0, 0, 1);
}

// Reads the texture back through OpenGL, so it needs the context to be current on this thread, and
// it waits until the pixels have arrived.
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
        // OpenGL returns the bottom row first, so with 360 rows output row 0 reads row 359.
        // Clamping comes before the power, because pow of a negative base with this exponent is
        // NaN and values above 1 would not fit a byte. A linear 0.5 becomes 0.73 and is stored as
        // 186; alpha is stored as 255 whatever the buffer holds.
        const float f = c == 3 ? 1.0f : std::pow(std::min(std::max(vPixels[(static_cast<size_t>(lH - 1 - y) * lW + x) * 4 + c], 0.0f), 1.0f), 1 / 2.2f);
        pOut[(static_cast<size_t>(y) * lW + x) * 4 + c] = static_cast<unsigned char>(f * 255 + 0.5f);
      }
  return aBench.mpResources->GetBitmapLoaderHandler()->SaveBitmap(&bitmap, cString::To16Char(asFile), 0);
}

int RunLitScene(int alFrames, const std::string& asPng) {
  cBench bench(640, 360);
  auto* pRenderer = static_cast<cRendererDeferred*>(bench.mpGraphics->GetRenderer(eRenderer_Main));
  // The caller owns the loaded buffer. Declared after the bench and before the scene, it outlives
  // the boxes that point to it and is released while the device still exists.
  std::unique_ptr<iVertexBuffer> pBox(
      pRenderer->LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false));
  cScene scene;
  scene.mpWorld = std::make_unique<cWorld>("lit", bench.mpGraphics.get(), bench.mpResources.get(), nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The floor's top lies at y = -0.5 + 0.5 = 0, and it is not flagged as a shadow caster. The next
  // box spans y from 1.5 to 2.5, under the spot light at y = 6, whose radius of 15 reaches past
  // the floor.
  scene.AddBox(bench, pBox.get(), cVector3f(0, -0.5f, 0), cVector3f(60, 1, 60), false);
  scene.AddBox(bench, pBox.get(), cVector3f(0, 2, 0), cVector3f(1, 1, 1), true);
  scene.AddBox(bench, pBox.get(), cVector3f(-5, 1, -4), cVector3f(2, 2, 2), true);
  scene.AddBox(bench, pBox.get(), cVector3f(6, 1.5f, -8), cVector3f(1.5f, 3, 1.5f), true);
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
  SetCamera(scene.mFrustum, cVector3f(0, 9, 16), cMath::ToRad(-30), 640.0f / 360.0f);

  cRenderSettings settings;
  cRenderTarget target;
  target.mvSize = cVector2l(640, 360);
  tRendererCallbackList callbacks;
  for (int i = 0; i < alFrames; ++i) {
    iRenderer::IncRenderFrameCount();
    pRenderer->Render(0.02f, &scene.mFrustum, scene.mpWorld.get(), &settings, &target, false, &callbacks);
  }
  bench.mpDevice->FlushRendering();
  std::printf("lit scene: %d frames, %zu light batches, %zu shadow jobs\n", alFrames,
              pRenderer->GetLightBatches().size(), pRenderer->GetShadowJobs().size());
  int lResult = 0;
  if (!asPng.empty()) {
    const bool bOk = WritePng(bench, pRenderer->GetOutputTexture(), asPng);
    std::printf("%s %s\n", bOk ? "wrote" : "could not write", asPng.c_str());
    lResult = bOk ? 0 : 1;
  }
  return lResult;
}

void RunPeerScene() {
  cBench bench(640, 360);
  std::printf("peer scene: 10,000 cubes, 16 point lights, 640 x 360, 200 frames after 20 of warm-up\n");
  std::printf("%-8s %8s %8s %10s %10s %10s %8s %8s %12s\n", "workers", "fps", "clear fps", "prep+gbuf", "lights+solid",
              "transl.", "draws", "allocs", "ref allocs");
  for (int lWorkers : {0, 1, 3, 7}) {
    // With 0 workers the renderer gets a null job manager rather than an empty one. Each worker
    // count has a renderer, box buffer and scene of its own; the bench with its device and
    // material is shared by the four runs.
    std::unique_ptr<cJobManager> pJobs =
        lWorkers > 0 ? std::make_unique<cJobManager>(static_cast<uint64_t>(lWorkers), 1024) : nullptr;
    cRendererDeferred renderer(bench.mpGraphics.get(), bench.mpResources.get(), pJobs.get());
    renderer.LoadData();
    renderer.LoadRendererData();
    std::unique_ptr<iVertexBuffer> pBox(
        renderer.LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false));
    {
    // The scene has its own block so that the world and boxes are gone before DestroyData, and
    // before the box buffer they draw with.
    cScene scene;
    scene.mpWorld = std::make_unique<cWorld>("peer", bench.mpGraphics.get(), bench.mpResources.get(), nullptr,
                                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Height 0.1 at y = -0.3 puts the top at -0.25, level with the bottom of the cubes, whose side
    // of 0.5 is centred on y = 0.
    scene.AddBox(bench, pBox.get(), cVector3f(0, -0.3f, 0), cVector3f(120, 0.1f, 120), false);
    for (int x = -50; x < 50; ++x)
      for (int z = -50; z < 50; ++z)
        scene.AddBox(bench, pBox.get(), cVector3f(static_cast<float>(x), 0, static_cast<float>(z)),
                     cVector3f(0.5f, 0.5f, 0.5f), false);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        // For i = 2 and j = 3 this is p11 at (-37 + 50, 3, -37 + 75) = (13, 3, 38).
        cLightPoint* pLight = scene.mpWorld->CreateLightPoint("p" + std::to_string(i * 4 + j), "", false);
        pLight->SetPosition(cVector3f(-37.0f + 25 * i, 3, -37.0f + 25 * j));
        pLight->SetRadius(20);
        pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
      }
    SetCamera(scene.mFrustum, cVector3f(0, 30, 60), cMath::ToRad(-30), 640.0f / 360.0f);
    cRenderSettings settings;
    cRenderTarget target;
    target.mvSize = cVector2l(640, 360);
    cStageClock clock;
    tRendererCallbackList callbacks{&clock};
    // The counters are cleared before each frame, so mlDrawCalls afterwards is that frame's count
    // and the measuring loop has to add it up.
    auto frame = [&] {
      iRenderer::IncRenderFrameCount();
      cRenderCounters::Reset();
      renderer.Render(0.02f, &scene.mFrustum, scene.mpWorld.get(), &settings, &target, false, &callbacks);
    };
    for (int i = 0; i < 20; ++i) frame();
    bench.mpDevice->FlushRendering();
    // Assigning a new value clears the stage totals of the warm-up but keeps the object's address,
    // which the callback list holds.
    clock = cStageClock();
    const int lFrames = 200;
    const long long llAllocBefore = gllAllocations.load();
    long long llDraws = 0;
    const tClock::time_point start = tClock::now();
    for (int i = 0; i < lFrames; ++i) {
      frame();
      llDraws += cRenderCounters::mlDrawCalls;
    }
    // The flush is inside the timed span, so the frame rate includes it: 200 frames in 400 ms give
    // 500 fps. The stage figures are taken between callbacks, so their sum may be less than the
    // frame time.
    bench.mpDevice->FlushRendering();
    const double fMs = Ms(tClock::now() - start);
    const long long llAllocs = gllAllocations.load() - llAllocBefore;

    // Reference: a raw clear of the same target, the device alone.
    const long long llRefBefore = gllAllocations.load();
    const tClock::time_point refStart = tClock::now();
    for (int i = 0; i < lFrames; ++i) {
      bench.mpDevice->SetCurrentFrameBuffer(nullptr, cVector2l(0, 0), cVector2l(-1, -1));
      bench.mpDevice->ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth);
    }
    bench.mpDevice->FlushRendering();
    const double fRefMs = Ms(tClock::now() - refStart);
    const long long llRefAllocs = gllAllocations.load() - llRefBefore;
    std::printf("%-8d %8.1f %8.1f %9.2fms %9.2fms %9.2fms %8.1f %8.1f %12.1f\n", lWorkers, lFrames * 1000.0 / fMs,
                lFrames * 1000.0 / fRefMs, clock.mvMs[0] / lFrames, clock.mvMs[1] / lFrames, clock.mvMs[2] / lFrames,
                static_cast<double>(llDraws) / lFrames, static_cast<double>(llAllocs) / lFrames,
                static_cast<double>(llRefAllocs) / lFrames);
    }
    renderer.DestroyData();
  }
}

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  int lFrames = 10;
  std::string sPng;
  bool bPeer = false;
  for (int i = 1; i < argc; ++i) {
    // The ++i takes the value along with the option. An option at the end without its value
    // matches none of the branches and is ignored, like an unknown argument. The count is at least
    // 1, even for text that atoi reads as 0, so a frame has been drawn before the output texture
    // is saved.
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) lFrames = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) sPng = argv[++i];
    else if (std::strcmp(argv[i], "--peer") == 0) bPeer = true;
  }
  // The lit scene runs even with --peer, and its result alone sets the exit code; --frames and
  // --png do not affect the peer scene.
  int lResult = vyke::RunLitScene(lFrames, sPng);
  if (bPeer) vyke::RunPeerScene();
  return lResult;
}
