#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/system/SystemTypes.h"
#include "engine/system/Updateable.h"

namespace vyke {

class cAI;
class cGenerate;
class cGraphics;
class cGui;
class cHaptic;
class cJobManager;
class cPhysics;
class cResources;
class cSound;
class cSystem;
class cViewport;
class cWorld;
class iGuiSetRenderSource;
class iTexture;
class iWorldStreamerListener;

enum eSceneRenderFlag : uint32_t {
  eSceneRenderFlag_World = 1,
  eSceneRenderFlag_Gui = 2,
  eSceneRenderFlag_PostEffects = 4,
  eSceneRenderFlag_All = 0xFFFFFFFFu,
};

using tViewportList = std::list<cViewport*>;
using tWorldList = std::list<cWorld*>;
using tCameraList = std::list<cCamera*>;

// The scene module: owns the worlds, cameras and viewports, updates the active worlds each step
// and renders the visible viewports once per drawn frame. Made by the set-up object, owned by
// the engine.
class cScene : public iUpdateable {
 public:
  cScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics, cSystem* apSystem,
         cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate, cJobManager* apJobManager);
  ~cScene() override;
  cScene(const cScene&) = delete;
  cScene& operator=(const cScene&) = delete;

  // Each update goes to every active world; after the logic step the listener follows its camera.
  void Update(float afTimeStep) override;
  void PostUpdate(float afTimeStep) override;
  void VariableUpdate(float afTimeStep) override;

  // ---- Worlds ----
  cWorld* CreateWorld(const tString& asName);
  // A world that is not in the list is left alone, with an error.
  void DestroyWorld(cWorld* apWorld);
  bool WorldExists(cWorld* apWorld) const;
  const tWorldList& GetWorlds() const { return mlstWorlds; }
  // Through the file searcher and the resources' world loaders; null, with an error, on failure.
  cWorld* LoadWorld(const tString& asFile, int alFlags, iWorldStreamerListener* apListener = nullptr);

  // ---- Cameras ----
  // The move mode is kept for callers; the new camera has its defaults and the screen's aspect.
  cCamera* CreateCamera(eCameraMoveMode aMoveMode);
  // The viewports and the worlds' character bodies that follow the camera are left without one.
  void DestroyCamera(cCamera* apCamera);

  // ---- Viewports ----
  cViewport* CreateViewport(cCamera* apCamera, cWorld* apWorld, bool abAddLast);
  // Destroyed from within Render, the viewport leaves the list at once but is freed after the pass.
  void DestroyViewport(cViewport* apViewport);
  bool ViewportExists(cViewport* apViewport);
  const tViewportList& GetViewports() const { return mlstViewports; }

  // Takes the set out of every viewport and every world's GUI set entities, before it is freed.
  void DetachGuiSet(iGuiSetRenderSource* apSet);

  // The viewport whose world is heard; null for none.
  void SetCurrentListener(cViewport* apViewport);
  cViewport* GetCurrentListener() const { return mpCurrentListener; }
  // Tells the sound handler which world is heard; the listener viewport calls it when its world changes.
  void SetHeardWorld(cWorld* apWorld);

  // Starts the grading fade of every visible viewport showing the world with a tone-mapping effect.
  void FadeGradingTexture(cWorld* apWorld, iTexture* apGrading, float afTime);

  // Renders every visible viewport in list order; afFrameTime in seconds, alFlags eSceneRenderFlag bits.
  virtual void Render(float afFrameTime, uint32_t alFlags);

  // The renderers' frame count, which renderables stamp when drawn: one counter for both.
  uint32_t GetRenderedFrameCount() const;
  cGraphics* GetGraphics() const { return mpGraphics; }
  cJobManager* GetJobManager() const { return mpJobManager; }

  // One viewport, whether visible or not: for views drawn outside the frame's pass (probes).
  void RenderViewport(cViewport* apViewport, float afFrameTime, uint32_t alFlags);

 private:
  // Fades the viewport's tone mapping to the exposure area around its camera, or the world's.
  void UpdateViewportExposure(cViewport* apViewport);
  void UpdateListener();
  tViewportList CopyViewports();

  cGraphics* mpGraphics;
  cResources* mpResources;
  cSound* mpSound;
  cPhysics* mpPhysics;
  cSystem* mpSystem;
  cAI* mpAI;
  cGui* mpGui;
  cHaptic* mpHaptic;
  cGenerate* mpGenerate;
  cJobManager* mpJobManager;

  cViewport* mpCurrentListener = nullptr;
  tWorldList mlstWorlds;
  // The worlds LoadWorld made from map files that are still alive; a map runs while any is.
  tWorldList mlstMapWorlds;
  // mlstViewports and mlstCameras are guarded by mMutex; the world list is main-thread only.
  tViewportList mlstViewports;
  tCameraList mlstCameras;
  std::mutex mMutex;
  // Viewports destroyed while a frame is drawn, freed when it ends; main thread only.
  int mlRenderDepth = 0;
  std::vector<cViewport*> mvViewportsToFree;
};

}  // namespace vyke
