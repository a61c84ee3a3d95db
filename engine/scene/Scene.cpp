/*
 * Owns the worlds, cameras and viewports, steps the active worlds and draws the visible viewports.
 * Each viewport goes through world, 3D GUI sets, post effects and then flat GUI sets, as the
 * render flags allow. Objects refer to each other by raw pointer, so destroying one first clears
 * the references held by viewports, the sound handler or character bodies. mMutex guards changes
 * to the camera and viewport lists, and loops over viewports work on a copy taken under it.
 * Viewports destroyed during a render pass are freed when the outermost pass ends.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/GuiSetRenderSource.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Viewport.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundHandler.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
constexpr int kLoadWorldLogLabel = eLogLabel_Resources | eLogLabel_Scene;
constexpr const char* kDashes = "--------------------------------------------------------\n";

// Unlinks the item without deleting it. The result tells whether the list held it, which callers
// use as an ownership test.
template <class T>
bool RemoveFirst(std::list<T*>& alstList, T* apItem) {
  auto it = std::find(alstList.begin(), alstList.end(), apItem);
  if (it == alstList.end()) return false;
  alstList.erase(it);
  return true;
}
}  // namespace

cScene::cScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
               cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
               cJobManager* apJobManager)
    : iUpdateable("VYKE_Scene"),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpSound(apSound),
      mpPhysics(apPhysics),
      mpSystem(apSystem),
      mpAI(apAI),
      mpGui(apGui),
      mpHaptic(apHaptic),
      mpGenerate(apGenerate),
      mpJobManager(apJobManager) {}

cScene::~cScene() {
  Log("Exiting Scene Module\n");
  Log("%s", kDashes);
  // Cleared directly, not through SetCurrentListener, so no world or sound handler is called
  // during teardown.
  mpCurrentListener = nullptr;
  // Viewports go before the worlds and cameras they point to.
  for (cViewport* pViewport : mlstViewports) delete pViewport;
  mlstViewports.clear();
  // Viewports waiting to be freed have already left mlstViewports, so none is deleted twice.
  for (cViewport* pViewport : mvViewportsToFree) delete pViewport;
  mvViewportsToFree.clear();
  for (cWorld* pWorld : mlstWorlds) delete pWorld;
  mlstWorlds.clear();
  // The flag is touched only when this scene had a map world. The map list is then just cleared,
  // because nothing is deleted through it.
  if (!mlstMapWorlds.empty()) gbMapRunning = false;
  mlstMapWorlds.clear();
  for (cCamera* pCamera : mlstCameras) delete pCamera;
  mlstCameras.clear();
  Log("%s\n", kDashes);
}

//------------------------------------------------------------------------------------------------

void cScene::Update(float afTimeStep) {
  for (cWorld* pWorld : mlstWorlds)
    if (pWorld->IsActive()) pWorld->Update(afTimeStep);
}

void cScene::PostUpdate(float afTimeStep) {
  for (cWorld* pWorld : mlstWorlds)
    if (pWorld->IsActive()) pWorld->PostUpdate(afTimeStep);
  // Runs after the worlds, so the listener gets the camera position they leave behind in this
  // step.
  UpdateListener();
}

void cScene::VariableUpdate(float afTimeStep) {
  for (cWorld* pWorld : mlstWorlds)
    if (pWorld->IsActive()) pWorld->VariableUpdate(afTimeStep);
}

void cScene::UpdateListener() {
  // Without a listener, sound or camera the call does nothing, and the sound layer keeps the last
  // attributes it was given.
  if (mpCurrentListener == nullptr || mpSound == nullptr || mpSound->GetLowLevel() == nullptr) return;
  cCamera* pCamera = mpCurrentListener->GetCamera();
  if (pCamera == nullptr) return;
  mpSound->GetLowLevel()->SetListenerAttributes(pCamera->GetPosition(), pCamera->GetVelocity(),
                                                pCamera->GetForward() * -1, pCamera->GetUp());
}

//------------------------------------------------------------------------------------------------

cWorld* cScene::CreateWorld(const tString& asName) {
  // The new world gets the scene's module pointers and belongs to mlstWorlds until DestroyWorld or
  // the destructor deletes it.
  auto* pWorld = new cWorld(asName, mpGraphics, mpResources, mpSound, mpPhysics, this, mpSystem, mpAI, mpHaptic,
                            mpGenerate, mpJobManager);
  mlstWorlds.push_back(pWorld);
  return pWorld;
}

void cScene::DestroyWorld(cWorld* apWorld) {
  if (apWorld == nullptr) return;
  // A pointer the scene does not hold is not deleted: scripts keep stale ones, and freeing one
  // twice would corrupt the heap. Cameras and viewports are refused the same way.
  if (!WorldExists(apWorld)) {
    Error(eLogLabel_Scene, "Can't destroy world %p: it isn't one of the scene's worlds\n",
          static_cast<void*>(apWorld));
    return;
  }
  // No viewport may go on drawing or hearing the freed world.
  for (cViewport* pViewport : CopyViewports())
    if (pViewport->GetWorld() == apWorld) pViewport->SetWorld(nullptr, false);
  // The sound handler keeps its own world pointer, separate from the viewports, so it needs
  // clearing too.
  if (cSoundHandler* pHandler = mpSound ? mpSound->GetSoundHandler() : nullptr)
    if (pHandler->GetWorld() == apWorld) pHandler->SetWorld(nullptr);
  RemoveFirst(mlstWorlds, apWorld);
  // Destroying a world that isn't a map world leaves the flag as it was. With two map worlds,
  // destroying one keeps it true and destroying the second turns it false.
  if (RemoveFirst(mlstMapWorlds, apWorld)) gbMapRunning = !mlstMapWorlds.empty();
  delete apWorld;
}

// Only compares addresses and never reads through the pointer, so a stale one can be passed in.
bool cScene::WorldExists(cWorld* apWorld) const {
  return apWorld && std::find(mlstWorlds.begin(), mlstWorlds.end(), apWorld) != mlstWorlds.end();
}

cWorld* cScene::LoadWorld(const tString& asFile, int alFlags, iWorldStreamerListener* apListener) {
  cFileSearcher* pSearcher = mpResources ? mpResources->GetFileSearcher() : nullptr;
  // A missing resource module or file searcher ends as an empty path, so the check below also
  // covers the later use of mpResources.
  const tWString sPath = pSearcher ? pSearcher->GetFilePath(asFile) : tWString();
  if (sPath.empty()) {
    Error(kLoadWorldLogLabel, "World '%s' doesn't exist\n", asFile.c_str());
    return nullptr;
  }
  cWorldLoaderHandler* pHandler = mpResources->GetWorldLoaderHandler();
  cWorld* pWorld = pHandler ? pHandler->LoadWorld(sPath, alFlags, apListener) : nullptr;
  if (pWorld == nullptr) {
    Error(kLoadWorldLogLabel, "Couldn't load world from '%s'\n", cString::To8Char(sPath).c_str());
    return nullptr;
  }
  // The loader may return a world that is already listed. Adding it again would leave a dangling
  // entry behind, since DestroyWorld removes only one.
  if (std::find(mlstMapWorlds.begin(), mlstMapWorlds.end(), pWorld) == mlstMapWorlds.end())
    mlstMapWorlds.push_back(pWorld);
  gbMapRunning = true;
  return pWorld;
}

//------------------------------------------------------------------------------------------------

cCamera* cScene::CreateCamera(eCameraMoveMode aMoveMode) {
  (void)aMoveMode;
  auto* pCamera = new cCamera();
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  if (pLowLevel) {
    const cVector2f vScreen = pLowLevel->GetScreenSizeFloat();
    // Width over height, so a 1920 by 1080 screen gives about 1.78. A zero height, or no graphics
    // at all, leaves the camera's own default aspect.
    if (vScreen.y > 0) pCamera->SetAspect(vScreen.x / vScreen.y);
  }
  // The camera is set up before the lock is taken, and only the list change needs it.
  std::lock_guard<std::mutex> lock(mMutex);
  mlstCameras.push_back(pCamera);
  return pCamera;
}

void cScene::DestroyCamera(cCamera* apCamera) {
  if (apCamera == nullptr) return;
  {
    // Looking up and unlinking under one lock means that of two threads destroying the same
    // camera, only one gets past this point. The block must end before CopyViewports, which locks
    // the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(mMutex);
    if (!RemoveFirst(mlstCameras, apCamera)) {
      Error(eLogLabel_Scene, "Can't destroy camera %p: it isn't one of the scene's cameras\n",
            static_cast<void*>(apCamera));
      return;
    }
  }
  // Nothing may go on reading the freed camera.
  for (cViewport* pViewport : CopyViewports())
    if (pViewport->GetCamera() == apCamera) pViewport->SetCamera(nullptr);
  // A character body follows it from any physics world, one no scene world steps included.
  auto detachCharacters = [apCamera](iPhysicsWorld* apPhysicsWorld) {
    // A scene world may have no physics world.
    if (apPhysicsWorld == nullptr) return;
    for (iCharacterBody* pCharacter : apPhysicsWorld->GetCharacterBodies())
      if (pCharacter->GetCamera() == apCamera) pCharacter->SetCamera(nullptr);
  };
  // A physics world can be reached both here and through mpPhysics below. The second visit does no
  // harm, as the camera is already cleared from its characters.
  for (cWorld* pWorld : mlstWorlds) detachCharacters(pWorld->GetPhysicsWorld());
  if (mpPhysics) {
    for (iPhysicsWorld* pPhysicsWorld : mpPhysics->GetWorlds()) detachCharacters(pPhysicsWorld);
  }
  delete apCamera;
}

// Removes every reference to the set from the viewports and from the GUI entities in the worlds.
// The set itself isn't deleted here.
void cScene::DetachGuiSet(iGuiSetRenderSource* apSet) {
  if (apSet == nullptr) return;
  for (cViewport* pViewport : CopyViewports()) pViewport->RemoveGuiSet(apSet);
  for (cWorld* pWorld : mlstWorlds)
    for (cGuiSetEntity* pEntity : pWorld->GetGuiSetEntities())
      if (pEntity->GetRenderSource() == apSet) pEntity->SetRenderSource(nullptr);
}

//------------------------------------------------------------------------------------------------

cViewport* cScene::CreateViewport(cCamera* apCamera, cWorld* apWorld, bool abAddLast) {
  auto* pViewport = new cViewport(this);
  pViewport->SetCamera(apCamera);
  pViewport->SetWorld(apWorld, true);
  // A negative size stands for the whole screen; UpdateViewportExposure replaces it with the
  // screen size.
  pViewport->SetSize(cVector2l(-1, -1));
  // Without graphics the viewport has no renderer or composite from here, and RenderViewport
  // checks for both.
  if (mpGraphics) {
    pViewport->SetRenderer(mpGraphics->GetRenderer(0));
    cPostEffectComposite* pComposite = mpGraphics->CreatePostEffectComposite();
    cPostEffectParams_ToneMapping params;
    // Grading starts from the world's default texture. Later changes go through
    // FadeGradingTexture.
    if (apWorld) params.mpGradingTexture = apWorld->GetDefaultGradingTexture();
    pComposite->AddPostEffect(mpGraphics->CreatePostEffect(&params), -100);
    pViewport->SetPostEffectComposite(pComposite);
  }
  // The viewport joins the list only once it is complete, so a thread copying the list never sees
  // a half-built one.
  std::lock_guard<std::mutex> lock(mMutex);
  // List order is drawing order: a viewport added last is drawn after the others, one added first
  // before them.
  if (abAddLast)
    mlstViewports.push_back(pViewport);
  else
    mlstViewports.push_front(pViewport);
  return pViewport;
}

void cScene::DestroyViewport(cViewport* apViewport) {
  if (apViewport == nullptr) return;
  if (!ViewportExists(apViewport)) {
    Error(eLogLabel_Scene, "Can't destroy viewport %p: it isn't one of the scene's viewports\n",
          static_cast<void*>(apViewport));
    return;
  }
  // The listener must never point at a freed viewport.
  if (mpCurrentListener == apViewport) SetCurrentListener(nullptr);
  {
    // The viewport leaves the list only after it has stopped being the listener, because
    // SetCurrentListener switches off the old listener only while ViewportExists still finds it.
    // This lock also has to come after that call, which takes the same mutex.
    std::lock_guard<std::mutex> lock(mMutex);
    RemoveFirst(mlstViewports, apViewport);
  }
  // During a pass, RenderViewport or the copied list may still hold this pointer, so the delete
  // waits for the end of Render.
  if (mlRenderDepth > 0)
    mvViewportsToFree.push_back(apViewport);
  else
    delete apViewport;
}

// Takes mMutex itself, so it must not be called with the mutex held. The pointer is only compared,
// never read through.
bool cScene::ViewportExists(cViewport* apViewport) {
  std::lock_guard<std::mutex> lock(mMutex);
  return std::find(mlstViewports.begin(), mlstViewports.end(), apViewport) != mlstViewports.end();
}

void cScene::SetCurrentListener(cViewport* apViewport) {
  // The old listener and its world are switched off before the new ones are switched on. If both
  // viewports show the same world, it therefore ends up audible.
  if (mpCurrentListener && ViewportExists(mpCurrentListener)) {
    mpCurrentListener->SetIsListener(false);
    cWorld* pOldWorld = mpCurrentListener->GetWorld();
    // The world is looked up in the scene's list before it is touched, so a pointer to one the
    // scene no longer holds is ignored.
    if (pOldWorld && WorldExists(pOldWorld)) pOldWorld->SetAudible(false);
    SetHeardWorld(nullptr);
  }
  mpCurrentListener = apViewport;
  if (mpCurrentListener == nullptr) return;
  mpCurrentListener->SetIsListener(true);
  // A listener without a world is allowed, and then no world is made audible.
  if (cWorld* pWorld = mpCurrentListener->GetWorld()) {
    pWorld->SetAudible(true);
    SetHeardWorld(pWorld);
  }
}

void cScene::SetHeardWorld(cWorld* apWorld) {
  if (cSoundHandler* pHandler = mpSound ? mpSound->GetSoundHandler() : nullptr) pHandler->SetWorld(apWorld);
}

// Render raises this counter once per pass, however many viewports the pass draws.
uint32_t cScene::GetRenderedFrameCount() const { return static_cast<uint32_t>(iRenderer::GetRenderFrameCount()); }

void cScene::FadeGradingTexture(cWorld* apWorld, iTexture* apGrading, float afTime) {
  for (cViewport* pViewport : CopyViewports()) {
    // Hidden viewports and those showing another world keep their current grading.
    if (!pViewport->IsVisible() || pViewport->GetWorld() != apWorld) continue;
    if (cPostEffect_ToneMapping* pToneMapping = pViewport->GetToneMappingEffect())
      pToneMapping->FadeGradingTexture(apGrading, afTime);
  }
}

//------------------------------------------------------------------------------------------------

tViewportList cScene::CopyViewports() {
  // The copy is made before the lock is released. It holds the same viewport pointers, so it
  // protects the iteration but doesn't keep a viewport alive.
  std::lock_guard<std::mutex> lock(mMutex);
  return mlstViewports;
}

void cScene::Render(float afFrameTime, uint32_t alFlags) {
  iRenderer::IncRenderFrameCount();
  cRenderCounters::Reset();

  // Callbacks may create or destroy viewports, so the pass works on a copy and frees the
  // destroyed ones only when it is over.
  const tViewportList lstViewports = CopyViewports();
  // A depth count rather than a flag, so that a nested Render called from a callback doesn't free
  // viewports the outer pass still has in its copy.
  ++mlRenderDepth;
  for (cViewport* pViewport : lstViewports) {
    // A viewport destroyed earlier in the pass is still in the copy. It is skipped, though its
    // memory remains valid until the end.
    if (std::find(mvViewportsToFree.begin(), mvViewportsToFree.end(), pViewport) != mvViewportsToFree.end())
      continue;
    if (pViewport->IsVisible()) RenderViewport(pViewport, afFrameTime, alFlags);
  }
  --mlRenderDepth;
  if (mlRenderDepth == 0) {
    for (cViewport* pViewport : mvViewportsToFree) delete pViewport;
    mvViewportsToFree.clear();
  }
}

void cScene::RenderViewport(cViewport* apViewport, float afFrameTime, uint32_t alFlags) {
  // A frame nobody will see (the program ends on a signal) draws nothing more.
  if (iRenderer::IsFrameCutShort()) return;
  cRenderTarget target;
  target.mpFrameBuffer = apViewport->GetFrameBuffer();
  target.mvPos = apViewport->GetPosition();
  target.mvSize = apViewport->GetSize();
  cCamera* pCamera = apViewport->GetCamera();
  // The frustum stays null without a camera, and the steps below must allow for that.
  cFrustum* pFrustum = pCamera ? pCamera->GetFrustum() : nullptr;
  iRenderer* pRenderer = apViewport->GetRenderer();

  if (alFlags & eSceneRenderFlag_World) {
    // The world is read after these callbacks, so a world they set is drawn in this same frame.
    // The camera, renderer and target were read before them, so changes to those wait for the next
    // pass.
    apViewport->RunViewportCallbacks(eViewportMessage_OnPreWorldDraw);
    cWorld* pWorld = apViewport->GetWorld();
    // The effects work on the picture of the viewport's world: a viewport without one would
    // show whatever the renderer drew last, for another viewport.
    cPostEffectComposite* pComposite = apViewport->GetPostEffectComposite();
    // Decided once before drawing, because the renderer has to be told whether effects follow and
    // the composite below must run on the same answer.
    const bool bPostEffects = pWorld && pFrustum && pComposite && (alFlags & eSceneRenderFlag_PostEffects) &&
                              pComposite->HasActiveEffects();
    if (pRenderer && pWorld && pFrustum) {
      pRenderer->Render(afFrameTime, pFrustum, pWorld, apViewport->GetRenderSettings(), &target, bPostEffects,
                        apViewport->GetRendererCallbackList());
    } else if (iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr) {
      // With no world drawn, the frame buffer is still bound here, so the callbacks and 3D GUI
      // sets that follow don't draw into the target of the previous viewport.
      pLowLevel->SetCurrentFrameBuffer(target.mpFrameBuffer, target.mvPos, target.mvSize);
    }
    apViewport->RunViewportCallbacks(eViewportMessage_OnPostWorldDraw);
    if (pCamera) {
      for (iGuiSetRenderSource* pSet : apViewport->GetGuiSets())
        if (pSet->Is3D()) pSet->Render(pFrustum);
    }
    // The frame may have been cut short while the world was drawn, so this is asked again.
    if (bPostEffects && !iRenderer::IsFrameCutShort()) {
      // The tone mapping gets its targets for this camera before the composite uses them.
      UpdateViewportExposure(apViewport);
      pComposite->Render(afFrameTime, pFrustum, pRenderer ? pRenderer->GetOutputTexture() : nullptr, &target);
    }
  }
  // Runs whether or not the world flag is set, and the frustum may be null here.
  if (pRenderer) pRenderer->RenderPostPostEffect(pFrustum, &target, apViewport->GetRenderSettings());
  if (alFlags & eSceneRenderFlag_Gui) {
    // A stable sort keeps sets of equal priority in the viewport's order.
    std::vector<iGuiSetRenderSource*> vSets;
    for (iGuiSetRenderSource* pSet : apViewport->GetGuiSets())
      if (!pSet->Is3D()) vSets.push_back(pSet);
    // Lower priorities are drawn first, so higher ones end up on top. Sets with priorities 5, 0, 5
    // are drawn as the 0, then the first 5, then the second. Sorting the local list leaves the
    // viewport's own order alone.
    std::stable_sort(vSets.begin(), vSets.end(), [](const iGuiSetRenderSource* a, const iGuiSetRenderSource* b) {
      return a->GetDrawPriority() < b->GetDrawPriority();
    });
    for (iGuiSetRenderSource* pSet : vSets) pSet->Render(nullptr);
  }
}

// Picks the exposure from where the camera stands: the world's values outside any exposure area,
// otherwise the area's own, plus a share for a bright or dark window in view.
void cScene::UpdateViewportExposure(cViewport* apViewport) {
  cPostEffect_ToneMapping* pToneMapping = apViewport->GetToneMappingEffect();
  cCamera* pCamera = apViewport->GetCamera();
  cWorld* pWorld = apViewport->GetWorld();
  if (pToneMapping == nullptr || pCamera == nullptr || pWorld == nullptr) return;
  // The cast relies on a tone mapping effect keeping its parameters in this struct. The world's
  // key is written on every call, so a change to it shows in the next frame.
  if (auto* pParams = static_cast<cPostEffectParams_ToneMapping*>(pToneMapping->GetTypeSpecificParams())) {
    pParams->mfKey = pWorld->GetToneMappingKey();
    pParams->mfGammaCorrection = 2.2f;
  }
  cExposureArea* pArea = cExposureArea::FindAreaAt(pWorld->GetExposureAreas(), pCamera->GetPosition());
  if (pArea == nullptr) {
    pToneMapping->FadeExposure(pWorld->GetToneMappingExposure(), pWorld->GetToneMappingWhiteCut(),
                               pWorld->GetToneMappingFadeTime());
    // Fades out any window share left from an area the camera has since left.
    pToneMapping->FadeWindowExposure(0, 0);
    return;
  }
  pArea->ApplyTo(pToneMapping);
  cExposureArea* pWindow = pArea->GetWindowArea();
  cFrustum* pFrustum = pCamera->GetFrustum();
  if (pWindow == nullptr || pFrustum == nullptr || pWindow->GetBoundingVolume() == nullptr) {
    pToneMapping->FadeWindowExposure(0, 0);
    return;
  }
  cVector2l vSize = apViewport->GetSize();
  if (vSize.x < 0 || vSize.y < 0) {
    iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
    vSize = pLowLevel ? pLowLevel->GetScreenSizeInt() : cVector2l(0, 0);
  }
  float fArea = 0;
  cVector3f vMin, vMax;
  // When the window isn't in view, fArea stays 0. The weight is then 0 too, and the window share
  // fades out.
  if (cMath::GetNormalizedClipRectFromBV(vMin, vMax, *pWindow->GetBoundingVolume(), *pFrustum,
                                         std::tan(pFrustum->GetFOV() * 0.5f))) {
    const cRect2l rect = cMath::GetClipRectFromNormalizedMinMax(vMin, vMax, vSize);
    if (rect.w > 0 && rect.h > 0) fArea = static_cast<float>(rect.w) * static_cast<float>(rect.h);
  }
  const float fScreen = static_cast<float>(vSize.x) * static_cast<float>(vSize.y);
  // The weight is four times the square root of the window's share of the screen, limited to 1, so
  // a sixteenth of the screen already counts fully. At 1920 by 1080 the screen's root is 1440, and
  // a 90 by 90 pixel window gives 4 * 90 / 1440 = 0.25. An empty screen gives 0 instead of a
  // division by zero.
  const float fWeight = fScreen > 0 ? std::clamp(4.0f * std::sqrt(fArea) / std::sqrt(fScreen), 0.0f, 1.0f) : 0.0f;
  // Only the difference from the surrounding area is passed on. A window exposure of 3 in an area
  // of 1, at weight 0.25, gives 0.5.
  pToneMapping->FadeWindowExposure((pWindow->GetExposure() - pArea->GetExposure()) * fWeight,
                                   (pWindow->GetWhiteCut() - pArea->GetWhiteCut()) * fWeight);
}

}  // namespace vyke
