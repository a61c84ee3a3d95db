/*
 * Turns the surroundings of each probe light into spherical harmonics coefficients, as a small
 * state machine that Update advances from the main thread. A job carries one probe through one
 * pass: it waits in the render queue, is rendered and read back as six bitmaps, moves to the
 * thread queue for projection, and returns through the finished queue to be written into its
 * light. Rendering and every change to a light stay on the main thread; the workers only turn
 * bitmaps into numbers. A job is owned by whichever queue or thread holds it, and it travels the
 * whole route even when its render failed, so the progress count always adds up.
 */
#include "engine/graphics/SphericalHarmonicsGenerator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numbers>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"
#include "engine/system/ThreadSleepCondition.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The levels of the face size the tables are made for: full, half (quality 1), quarter (2).
constexpr int kTableLevels = 3;

// The light box keeps nine coefficients; a generator of fewer bands still hands it nine.
std::vector<cVector3f> AsNineCoefficients(std::vector<cVector3f> avCoeffs) {
  // Only pads, never cuts: 2 bands give 4 coefficients and get 5 zeros, 3 bands give 9 and stay as
  // they are, 4 bands keep all 16.
  avCoeffs.resize(std::max<size_t>(avCoeffs.size(), cLightBox::kIrradianceCoefficientNum), cVector3f(0, 0, 0));
  return avCoeffs;
}

}  // namespace

// ---- Worker thread ----

// One projecting thread. mbBusy and mbRunning are read by the main thread while it waits.
class cSphericalHarmonicsGeneratorThread : public iThreadedFunc {
 public:
  cSphericalHarmonicsGeneratorThread(iThreadSleepCondition* apCondition, cSphericalHarmonicsGenerator* apGenerator)
      : mpCondition(apCondition), mpGenerator(apGenerator) {}

  int RunThreadedFunc(iThread*) override {
    if (mpCondition == nullptr) {
      mbBusy = false;
      mbRunning = false;
      return 0;
    }
    while (mbRunning) {
      // Raised before the queue is looked at. Update tests the queue first and the busy flags
      // second, so a job that has just left the queue is still noticed through this flag.
      mbBusy = true;
      if (cSHProbeJob* pJob = mpGenerator->TakeThreadJob()) {
        // An empty list marks a failed render or a vanished probe; the job is handed back without
        // coefficients so that its step is still counted.
        if (!pJob->mvBitmaps.empty()) {
          pJob->mvCoefficients = mpGenerator->ComputeCoefficients(pJob->mvBitmaps);
          // Frees the pixels here, so jobs waiting in the finished queue hold only their
          // coefficients.
          pJob->DeleteBitmaps();
        }
        mpGenerator->FinishThreadJob(pJob);
      }
      // Lowered only after the job is in the finished queue; whoever sees the thread idle can rely
      // on the result being there.
      mbBusy = false;
      // Update raises mbWorkAvailable while holding this lock, so the flag cannot change between
      // the test below and the sleep, and no wake-up is lost. The loop tests again after each wake
      // because another thread may have taken the job.
      mpCondition->Lock();
      while (mbRunning && !mpGenerator->mbWorkAvailable) mpCondition->Sleep();
      mpCondition->Unlock();
    }
    return 0;
  }

  std::atomic<bool> mbBusy{false};
  std::atomic<bool> mbRunning{true};

 private:
  iThreadSleepCondition* mpCondition;
  cSphericalHarmonicsGenerator* mpGenerator;
};

// ---- Jobs ----

cSHProbeJob::~cSHProbeJob() { DeleteBitmaps(); }

void cSHProbeJob::DeleteBitmaps() {
  for (cBitmap* pBitmap : mvBitmaps) delete pBitmap;
  // Emptying the list makes a second call harmless, which matters because the destructor calls
  // this again after the worker has.
  mvBitmaps.clear();
}

// ---- Generator ----

cSphericalHarmonicsGenerator::cSphericalHarmonicsGenerator(cScene* apScene, cGraphics* apGraphics, int alFaceSize,
                                                           int alBandNum)
    : mpGraphics(apGraphics),
      mpScene(apScene),
      mlBandNum(std::max(alBandNum, 1)),
      mlFaceSize(std::max(alFaceSize, 1)),
      mpMutex(cSystem::CreateMutex()),
      mpCondition(cSystem::CreateThreadSleepCondition()) {
  if (mpScene) {
    mpCamera = mpScene->CreateCamera(eCameraMoveMode_Fly);
    mpCamera->SetFarClipPlane(200);
    mpCamera->SetNearClipPlane(0.01f);
    mpCamera->SetOrthoViewSize(cVector2f(4, 4));
    // A 90 degree view with aspect 1 covers exactly one cube face, so the six views meet at their
    // edges without gap or overlap.
    mpCamera->SetFOV(kPi / 2);
    mpCamera->SetRotateMode(eCameraRotateMode_Matrix);
    mpCamera->SetAspect(1);
  }

  // All six slots exist from the start, null until filled, so a face number stays a valid index
  // even when creating its texture or buffer fails.
  mvFaceTextures.assign(6, nullptr);
  mvFaceFrameBuffers.assign(6, nullptr);
  for (int i = 0; i < 6 && mpGraphics; ++i) {
    iTexture* pTexture = mpGraphics->CreateTexture("SH Texture", eTextureType_2D, eTextureUsage_RenderTarget);
    if (pTexture) {
      pTexture->SetCreationFlag(false);
      pTexture->SetUseMipMaps(false);
      if (!pTexture->CreateFromRawData(cVector3l(mlFaceSize, mlFaceSize, 1), ePixelFormat_RGBA32, nullptr)) {
        mpGraphics->DestroyTexture(pTexture);
        pTexture = nullptr;
      }
    }
    if (pTexture == nullptr) {
      Error(eLogLabel_Graphics, "Could not create texture for Spherical Harmonics generator\n");
      // The face keeps null in both slots; RenderFace then draws nothing and ReadFace returns
      // null, which makes each probe's render count as failed.
      continue;
    }
    pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
    mvFaceTextures[i] = pTexture;
    iFrameBuffer* pBuffer = mpGraphics->CreateFrameBuffer("SH Buffer");
    if (pBuffer) {
      pBuffer->SetTexture2D(0, pTexture, 0);
      pBuffer->CompileAndValidate();
    }
    mvFaceFrameBuffers[i] = pBuffer;
  }

  for (int lFace = 0; lFace < 6; ++lFace) {
    // One table per face and quality level, 18 in all. A face size of 128 gives tables for 128, 64
    // and 32; the lower bound of 1 keeps tiny sizes valid, for example 2 gives 2, 1 and 1.
    for (int j = 0; j < kTableLevels; ++j) {
      auto pTable = std::make_unique<cSHCubeFaceTable>();
      pTable->Build(lFace, std::max(mlFaceSize >> j, 1), mlBandNum);
      mvBasisTables.push_back(std::move(pTable));
    }
  }

  // Leaves one processor to the main thread where possible and never uses more than two workers: 1
  // or 2 processors give one thread, 8 give two.
  const int lThreads = std::min(std::max(cSystem::GetNumberOfProcessors() - 1, 1), 2);
  for (int i = 0; i < lThreads; ++i) {
    // The threads start last, when the tables they read are complete; the tables do not change
    // afterwards and are read without a lock. Each function object is held by pointer, so growth
    // of the vector does not move it under a running thread.
    mvThreadFuncs.push_back(std::make_unique<cSphericalHarmonicsGeneratorThread>(mpCondition.get(), this));
    mvThreads.emplace_back(cSystem::CreateThread(mvThreadFuncs.back().get(), true, "SphericalHarmonics"));
  }
}

cSphericalHarmonicsGenerator::~cSphericalHarmonicsGenerator() {
  Reset();
  mpCondition->Lock();
  // Cleared under the condition's lock, so a thread about to sleep either sees the change or is
  // already asleep when WakeAll comes.
  for (auto& pFunc : mvThreadFuncs) pFunc->mbRunning = false;
  mpCondition->WakeAll();
  mpCondition->Unlock();
  for (auto& pThread : mvThreads)
    if (pThread) pThread->Join();
  // The threads go before the function objects they were given by raw pointer.
  mvThreads.clear();
  mvThreadFuncs.clear();
  // A job a thread was still projecting during Reset came back after it.
  for (cSHProbeJob* pJob : mlstFinishedJobs) delete pJob;
  for (cSHProbeJob* pJob : mlstThreadJobs) delete pJob;
  mlstFinishedJobs.clear();
  mlstThreadJobs.clear();

  if (mpScene) {
    if (mpViewport) mpScene->DestroyViewport(mpViewport);
    if (mpCamera) mpScene->DestroyCamera(mpCamera);
  }
  for (int i = 0; i < 6 && mpGraphics; ++i) {
    if (mvFaceFrameBuffers[i]) mpGraphics->DestroyFrameBuffer(mvFaceFrameBuffers[i]);
    if (mvFaceTextures[i]) mpGraphics->DestroyTexture(mvFaceTextures[i]);
  }
}

const cMatrixf& cSphericalHarmonicsGenerator::GetFaceMatrix(int alFace) {
  // A number outside the range is clamped instead of rejected: -1 gives face 0 and 7 gives face 5.
  return gvCubeFaceRotations[static_cast<size_t>(std::clamp(alFace, 0, 5))];
}

// The viewport is tied to its world, so it is destroyed and made anew here. The hidden list is
// emptied as well, which means AddHiddenEntity has to be called after this and not before.
void cSphericalHarmonicsGenerator::SetWorld(cWorld* apWorld) {
  mpWorld = apWorld;
  if (mpScene == nullptr) return;
  if (mpViewport) mpScene->DestroyViewport(mpViewport);
  mpViewport = mpScene->CreateViewport(mpCamera, mpWorld, true);
  // Rendered only by the generator, never with the scene's other viewports.
  mpViewport->SetVisible(false);
  cRenderSettings* pSettings = mpViewport->GetRenderSettings();
  // A probe view is rendered once per face: queries answered a frame late would belong to
  // another face, and flares and mirror views are no light the probe gathers.
  pSettings->mbUseDelayedOcclusionQueries = false;
  pSettings->mbRenderLensFlares = false;
  pSettings->mbRenderWorldReflection = false;
  pSettings->SetGpuDataRingSize(64);
  mvHiddenEntities.clear();
}

void cSphericalHarmonicsGenerator::AddHiddenEntity(iEntity3D* apEntity) {
  if (apEntity == nullptr) return;
  auto* pRenderable = dynamic_cast<iRenderable*>(apEntity);
  // Keeps the ID and not the pointer. RenderFace looks the entity up again for each face and skips
  // an ID that no longer leads to a renderable.
  mvHiddenEntities.emplace_back(apEntity->GetID(), pRenderable ? pRenderable->GetVisibleVar() : true);
}

int cSphericalHarmonicsGenerator::GetProgressDone() const {
  cMutexLock lock(mpMutex.get());
  return mlProgressDone;
}

int cSphericalHarmonicsGenerator::RenderedFaceSize() const {
  // With a face size of 128, quality 0 renders 128, quality 1 renders 64 and quality 2 or more
  // renders 32. The clamp keeps the result among the sizes that have tables.
  return std::max(mlFaceSize >> std::clamp(mlQuality, 0, kTableLevels - 1), 1);
}

// Looks the light up afresh on every use, since it may be deleted while a build runs over many
// frames. The type is checked before the cast because the ID could lead to another kind of light.
cLightBox* cSphericalHarmonicsGenerator::FindProbe(const tID& aID) const {
  iLight* pLight = mpWorld ? mpWorld->GetLightFromID(aID) : nullptr;
  if (pLight == nullptr || pLight->GetLightType() != eLightType_Box) return nullptr;
  return static_cast<cLightBox*>(pLight);
}

void cSphericalHarmonicsGenerator::Start(const std::vector<cLightBox*>& avLights, const tString& asSetName) {
  if (mpWorld == nullptr) return;
  Reset();
  // At least nine zeros, as the light reads that many even when the generator has fewer bands: 2
  // bands would give only 4.
  const std::vector<cVector3f> vZeros(
      std::max<size_t>(static_cast<size_t>(mlBandNum * mlBandNum), cLightBox::kIrradianceCoefficientNum),
      cVector3f(0, 0, 0));
  for (cLightBox* pLight : avLights) {
    if (pLight == nullptr || !pLight->GetUseSphericalHarmonics()) continue;
    // Clears the set before anything is rendered, so the first pass does not pick up light left in
    // it by an earlier build.
    pLight->SetIrradianceSet(vZeros.data(), asSetName, false);
    mvProbeIDs.push_back(pLight->GetID());
  }
  msSetName = asSetName;
  mbActive = true;
  mlPass = 0;
  // Each probe counts twice per pass, once rendered and once projected, and each pass adds one
  // step for applying it. Ten probes and three bounces give (10 * 2 + 1) * 3 = 63.
  mlProgressTotal = (static_cast<int>(mvProbeIDs.size()) * 2 + 1) * mlBounceNum;
  // The fade time is far shorter than the 1/60 step that follows, so the set is in effect before
  // the first face is rendered.
  mpWorld->FadeInIrradianceSet(asSetName, 0.00001f);
  mpWorld->Update(1.0f / 60.0f);
  QueuePass();
  Update();
}

void cSphericalHarmonicsGenerator::QueuePass() {
  ++mlPass;
  for (const tID& id : mvProbeIDs) {
    auto* pJob = new cSHProbeJob();
    pJob->mProbeID = id;
    mlstRenderJobs.push_back(pJob);
  }
}

void cSphericalHarmonicsGenerator::ApplyFinishedJobs() {
  std::deque<cSHProbeJob*> lstFinished;
  {
    cMutexLock lock(mpMutex.get());
    // Takes the whole queue in one swap, so the mutex is not held while lights are updated and the
    // workers can go on delivering.
    lstFinished.swap(mlstFinishedJobs);
  }
  for (cSHProbeJob* pJob : lstFinished) {
    cLightBox* pLight = FindProbe(pJob->mProbeID);
    // A light that is gone or a job without coefficients changes nothing: the light keeps what the
    // previous pass stored, or the zeros from Start.
    if (pLight && !pJob->mvCoefficients.empty())
      pLight->SetIrradianceSet(AsNineCoefficients(pJob->mvCoefficients).data(), msSetName, true);
    delete pJob;
  }
}

// Each call does one of two things: it renders some faces of the probe at the front of the queue,
// or, once that queue is empty, it waits for the workers and closes the pass.
void cSphericalHarmonicsGenerator::Update() {
  if (!mbActive) return;
  // At quality 2 results are applied as soon as they arrive, so later probes of the same pass may
  // already see them. At other qualities the lights stay unchanged until the whole pass is done.
  if (mlQuality == 2) ApplyFinishedJobs();

  if (!mlstRenderJobs.empty()) {
    cSHProbeJob* pJob = mlstRenderJobs.front();
    cLightBox* pLight = FindProbe(pJob->mProbeID);
    if (pLight) {
      // Quality 0 renders a probe in one call; otherwise it takes three calls of two faces each,
      // with mlFacesRendered remembering where to go on.
      const int lFacesPerUpdate = mlQuality != 0 ? 2 : 6;
      const cVector3f vPos = pLight->GetWorldPosition() + pLight->GetProbeOffset();
      for (int i = 0; i < lFacesPerUpdate && pJob->mlFacesRendered < 6; ++i) {
        RenderFace(vPos, pJob->mlFacesRendered);
        ++pJob->mlFacesRendered;
      }
      // The six face buffers are shared by all probes, so they are read back before the next job
      // may render over them.
      if (pJob->mlFacesRendered == 6) {
        for (int lFace = 0; lFace < 6; ++lFace) {
          cBitmap* pBitmap = ReadFace(lFace);
          if (pBitmap == nullptr) {
            Error(eLogLabel_Graphics, "Failed to generate spherical harmoincs for BoxLight %s, render failed\n",
                  pLight->GetName().c_str());
            // One missing face discards the probe's other faces too, because the projection needs
            // all six. The job still goes on to the workers, empty.
            pJob->DeleteBitmaps();
            break;
          }
          pJob->mvBitmaps.push_back(pBitmap);
        }
      }
    } else {
      pJob->DeleteBitmaps();
      // The light was deleted during the build. Marking the job as rendered sends it along the
      // normal route, and both of its steps are counted.
      pJob->mlFacesRendered = 6;
    }

    if (pJob->mlFacesRendered >= 6) {
      mlstRenderJobs.pop_front();
      // The condition's lock comes first and the mutex second; taking them in the opposite order
      // elsewhere could deadlock.
      mpCondition->Lock();
      {
        cMutexLock lock(mpMutex.get());
        // From here on the job belongs to the workers and must not be touched through pJob again.
        mlstThreadJobs.push_back(pJob);
        ++mlProgressDone;
        mbWorkAvailable = true;
      }
      mpCondition->WakeOne();
      mpCondition->Unlock();
    }
    return;
  }

  // Every probe of the pass is rendered: wait for the threads, then apply the pass.
  for (;;) {
    bool bIdle;
    {
      cMutexLock lock(mpMutex.get());
      // The queue is read before the busy flags. In the opposite order a thread could take the
      // last job between the two reads, and the pass would close without its result.
      bIdle = mlstThreadJobs.empty();
    }
    for (auto& pFunc : mvThreadFuncs) bIdle = bIdle && !pFunc->mbBusy;
    if (bIdle || mvThreadFuncs.empty()) break;
    cSystem::Sleep(1);
  }
  // Without a thread nothing would ever project the jobs.
  if (mvThreadFuncs.empty()) {
    while (cSHProbeJob* pJob = TakeThreadJob()) {
      if (!pJob->mvBitmaps.empty()) pJob->mvCoefficients = ComputeCoefficients(pJob->mvBitmaps);
      pJob->DeleteBitmaps();
      FinishThreadJob(pJob);
    }
  }
  ApplyFinishedJobs();
  {
    cMutexLock lock(mpMutex.get());
    // The extra step of the pass, the + 1 in the total set by Start.
    ++mlProgressDone;
  }
  // With three bounces this queues passes 2 and 3 and ends the build after the third. The new jobs
  // are rendered from the next call on, with the light just applied.
  if (mlPass < mlBounceNum) {
    QueuePass();
  } else {
    mbActive = false;
  }
}

cSHProbeJob* cSphericalHarmonicsGenerator::TakeThreadJob() {
  cMutexLock lock(mpMutex.get());
  if (mlstThreadJobs.empty()) return nullptr;
  cSHProbeJob* pJob = mlstThreadJobs.front();
  mlstThreadJobs.pop_front();
  // Lowered only when the last job is taken; while jobs remain it stays up, so a thread that
  // finishes one goes on to the next without sleeping.
  if (mlstThreadJobs.empty()) mbWorkAvailable = false;
  return pJob;
}

void cSphericalHarmonicsGenerator::FinishThreadJob(cSHProbeJob* apJob) {
  cMutexLock lock(mpMutex.get());
  mlstFinishedJobs.push_back(apJob);
  ++mlProgressDone;
}

void cSphericalHarmonicsGenerator::Reset() {
  // The waiting jobs go first: a thread that wakes while the others are waited for would
  // otherwise take one and hand it back finished, and counted, after the reset.
  {
    cMutexLock lock(mpMutex.get());
    mbWorkAvailable = false;
    for (cSHProbeJob* pJob : mlstThreadJobs) delete pJob;
    mlstThreadJobs.clear();
  }
  // A projection already under way is not cut short; the caller blocks until it is finished, and
  // its result is thrown away below.
  for (;;) {
    bool bBusy = false;
    for (auto& pFunc : mvThreadFuncs) bBusy = bBusy || pFunc->mbBusy;
    if (!bBusy) break;
    cSystem::Sleep(1);
  }
  {
    cMutexLock lock(mpMutex.get());
    for (cSHProbeJob* pJob : mlstFinishedJobs) delete pJob;
    mlstFinishedJobs.clear();
    // A build started after this one counts its own steps against its own total.
    mlProgressDone = 0;
  }
  for (cSHProbeJob* pJob : mlstRenderJobs) delete pJob;
  mlstRenderJobs.clear();
  mvProbeIDs.clear();
  mlProgressTotal = 0;
  mbActive = false;
}

// Draws one face with the world's settings changed for the probe, then puts each of them back,
// since the world is also shown in other views.
void cSphericalHarmonicsGenerator::RenderFace(const cVector3f& avPos, int alFace) {
  iFrameBuffer* pBuffer = mvFaceFrameBuffers[static_cast<size_t>(alFace)];
  // Without its frame buffer the face would be drawn on the screen.
  if (mpViewport == nullptr || mpWorld == nullptr || mpScene == nullptr || pBuffer == nullptr) return;
  // Lower qualities use only a corner of the full-size texture, for example 64 x 64 of 128 x 128.
  // ReadFace must copy the same area.
  const int lSize = RenderedFaceSize();
  mpViewport->SetFrameBuffer(pBuffer);
  mpViewport->SetPosition(cVector2l(0, 0));
  mpViewport->SetSize(cVector2l(lSize, lSize));

  mpCamera->SetRotationMatrix(GetFaceMatrix(alFace));
  mpCamera->SetPosition(avPos);
  mpCamera->SetFarClipPlane(mfMaxDistance);
  mpViewport->GetRenderSettings()->ClearLensFlareRecords();

  const bool bFog = mpWorld->GetFogActive();
  const bool bDOF = mpWorld->IsDepthOfFieldActive();
  const bool bDistanceCull = mpWorld->GetDistanceCullActive();
  const bool bEnvParticles = mpWorld->GetEnvParticlesActive();
  const bool bSkyBox = mpWorld->GetSkyBoxActive();
  const cColor skyColor = mpWorld->GetSkyBoxColor();
  // The generator's switches can only turn an effect off; one that the world itself has disabled
  // stays disabled.
  mpWorld->SetFogActive(bFog && mbUseFog);
  mpWorld->SetDepthOfFieldActive(bDOF && mbUseDepthOfField);
  mpWorld->SetDistanceCullActive(false);
  mpWorld->SetEnvParticlesActive(false);
  mpWorld->SetSkyBoxActive(bSkyBox && mbUseSkybox);
  if (!mbUseSkybox) mpWorld->SetSkyBoxColor(cColor(0, 0, 0, 0));

  std::vector<std::pair<iRenderable*, bool>> vHidden;
  for (const auto& [id, bVisible] : mvHiddenEntities) {
    auto* pRenderable = dynamic_cast<iRenderable*>(mpWorld->GetEntityFromID(id));
    if (pRenderable == nullptr) continue;
    // The stored flag, not IsVisible: a light answers false while it is black or has no radius,
    // and putting that answer back would leave it hidden once it is lit again.
    vHidden.emplace_back(pRenderable, pRenderable->GetVisibleVar());
    pRenderable->SetVisible(false);
  }

  // The probe's view gets terrain tiles of its own, and the views after it theirs again.
  ResetTerrainTiles();
  mpScene->RenderViewport(mpViewport, 1, eSceneRenderFlag_World);
  ResetTerrainTiles();

  mpWorld->SetFogActive(bFog);
  mpWorld->SetDepthOfFieldActive(bDOF);
  mpWorld->SetDistanceCullActive(bDistanceCull);
  mpWorld->SetEnvParticlesActive(bEnvParticles);
  mpWorld->SetSkyBoxActive(bSkyBox);
  mpWorld->SetSkyBoxColor(skyColor);
  for (auto& [pRenderable, bVisible] : vHidden) pRenderable->SetVisible(bVisible);
}

void cSphericalHarmonicsGenerator::ResetTerrainTiles() {
  cTerrain* pTerrain = mpWorld ? mpWorld->GetTerrain() : nullptr;
  if (pTerrain == nullptr) return;
  pTerrain->InvalidateAllTextures();
  if (auto* pRenderer = dynamic_cast<cRendererDeferred*>(mpViewport ? mpViewport->GetRenderer() : nullptr))
    pRenderer->ResetTerrainTextureCacheSlots();
}

cBitmap* cSphericalHarmonicsGenerator::ReadFace(int alFace) {
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  iFrameBuffer* pBuffer = mvFaceFrameBuffers[static_cast<size_t>(alFace)];
  if (pLowLevel == nullptr || pBuffer == nullptr) return nullptr;
  const int lSize = RenderedFaceSize();
  // The copy reads from the current frame buffer, so the face is bound first and unbound again
  // afterwards. The returned bitmap belongs to the caller, which stores it in the job.
  pLowLevel->SetCurrentFrameBuffer(pBuffer, cVector2l(0, 0), cVector2l(lSize, lSize));
  cBitmap* pBitmap = pLowLevel->CopyFrameBufferToBitmap(cVector2l(0, 0), cVector2l(lSize, lSize), true);
  pLowLevel->SetCurrentFrameBuffer(nullptr);
  return pBitmap;
}

const cSHCubeFaceTable* cSphericalHarmonicsGenerator::FindTable(int alFace, int alSize) const {
  for (const auto& pTable : mvBasisTables)
    if (pTable->mlFace == alFace && pTable->mlSize == alSize && !pTable->mpData.empty()) return pTable.get();
  return nullptr;
}

// Checks all six faces before summing any, so a bad one gives an empty result and not a partial
// one. It writes no member, which lets the workers run it at the same time.
std::vector<cVector3f> cSphericalHarmonicsGenerator::ComputeCoefficients(const std::vector<cBitmap*>& avFaces) const {
  const int lCoeffs = mlBandNum * mlBandNum;
  // Anything but six faces with a valid first one gives width 0, for which no table exists, so the
  // check below rejects it.
  const int w = avFaces.size() == 6 && avFaces[0] ? avFaces[0]->GetWidth() : 0;
  std::vector<const cSHCubeFaceTable*> vTables;
  for (int lFace = 0; lFace < 6; ++lFace) {
    const cSHCubeFaceTable* pTable = FindTable(lFace, w);
    const cBitmap* pBitmap = lFace < static_cast<int>(avFaces.size()) ? avFaces[lFace] : nullptr;
    const cBitmapData* pData = pBitmap ? pBitmap->GetData(0, 0) : nullptr;
    // Each face must be the float square its table was made for, or the walk would leave its pixels.
    const bool bFits = pBitmap && pBitmap->GetPixelFormat() == ePixelFormat_RGBA32 && pBitmap->GetWidth() == w &&
                       pBitmap->GetHeight() == w && pData && pData->mpData &&
                       pData->mlSize >= w * w * static_cast<int>(4 * sizeof(float));
    if (pTable == nullptr || !bFits) {
      Error(eLogLabel_Graphics, "Failed to generate spherical harmoincs data for layer, not initiated correctly\n");
      return {};
    }
    vTables.push_back(pTable);
  }

  std::vector<cVector3f> vResult(static_cast<size_t>(lCoeffs), cVector3f(0, 0, 0));
  std::vector<cVector3f> vSum(static_cast<size_t>(lCoeffs));
  for (int lFace = 0; lFace < 6; ++lFace) {
    const cSHCubeFaceTable& table = *vTables[static_cast<size_t>(lFace)];
    const unsigned char* pBytes = avFaces[static_cast<size_t>(lFace)]->GetData(0, 0)->mpData;
    std::fill(vSum.begin(), vSum.end(), cVector3f(0, 0, 0));
    for (int y = 0; y < w; ++y) {
      for (int x = 0; x < w; ++x) {
        float vPixel[4];
        // Copies the bytes into floats, as a byte buffer need not be aligned for reading floats
        // directly.
        std::memcpy(vPixel, pBytes + (static_cast<size_t>(y) * w + x) * sizeof(vPixel), sizeof(vPixel));
        const cVector3f vColor(vPixel[0], vPixel[1], vPixel[2]);
        // A texel's coefficients lie side by side, in the layout cSHCubeFaceTable::Get uses. With
        // w = 64 and 9 coefficients, texel (2, 1) starts at (2 + 64) * 9 = 594.
        const float* pBasis = &table.mpData[static_cast<size_t>(x + y * w) * lCoeffs];
        for (int c = 0; c < lCoeffs; ++c) vSum[c] += vColor * pBasis[c];
      }
    }
    for (int c = 0; c < lCoeffs; ++c) vResult[c] += vSum[c] * table.mfNormalisation;
  }
  // The sixth averages the six face results. With the default boost of 1 and sample scale of 0.125
  // the factor is about 0.0208.
  const float fScale = mfLightBoost * mfSampleScale * (1.0f / 6.0f);
  for (cVector3f& vC : vResult) vC = vC * fScale;
  return vResult;
}

}  // namespace vyke
