#pragma once

#include <list>
#include <memory>

#include "engine/graphics/RendererCallback.h"
#include "engine/system/MathTypes.h"
#include "engine/system/STLIterator.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cCamera;
class iGuiSetRenderSource;
class cPostEffectComposite;
class cRenderSettings;
class cPostEffect_ToneMapping;
class cScene;
class cWorld;
class iFrameBuffer;
class iRenderer;

enum eViewportMessage {
  eViewportMessage_OnPreWorldDraw = 0,
  eViewportMessage_OnPostWorldDraw = 1,
  eViewportMessage_LastEnum = 2,
};

// Told around the drawing of a viewport's world.
class iViewportCallback {
 public:
  virtual ~iViewportCallback() = default;
  virtual void OnPreWorldDraw() = 0;
  virtual void OnPostWorldDraw() = 0;
};

using tViewportCallbackList = std::list<iViewportCallback*>;
// GUI sets are seen through the scene's view of them (a cGuiSet converts to it).
using tGuiSetList = std::list<iGuiSetRenderSource*>;
using cGuiSetListIterator = cSTLIterator<iGuiSetRenderSource*, tGuiSetList>;

// One rectangle of a frame buffer in which the scene draws a world through a camera. Made and
// owned by the scene; it owns its render settings; camera, world, renderer, composite, callbacks
// and GUI sets are not owned.
class cViewport : public iScriptableBaseClass {
 public:
  explicit cViewport(cScene* apScene);
  ~cViewport() override;
  cViewport(const cViewport&) = delete;
  cViewport& operator=(const cViewport&) = delete;

  tString GetScriptableClassName() const override { return "cViewport"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void SetCamera(cCamera* apCamera) { mpCamera = apCamera; }
  cCamera* GetCamera() const { return mpCamera; }
  // The previous world, while the scene still holds it, stops being heard through this viewport.
  void SetWorld(cWorld* apWorld, bool abResetEffects = false);
  cWorld* GetWorld() const { return mpWorld; }
  void SetRenderer(iRenderer* apRenderer) { mpRenderer = apRenderer; }
  iRenderer* GetRenderer() const { return mpRenderer; }
  // Null is the screen.
  void SetFrameBuffer(iFrameBuffer* apFrameBuffer) { mpFrameBuffer = apFrameBuffer; }
  iFrameBuffer* GetFrameBuffer() const { return mpFrameBuffer; }
  void SetPosition(const cVector2l& avPos) { mvPosition = avPos; }
  const cVector2l& GetPosition() const { return mvPosition; }
  // (-1, -1) covers the whole frame buffer or screen.
  void SetSize(const cVector2l& avSize) { mvSize = avSize; }
  const cVector2l& GetSize() const { return mvSize; }

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  void SetVisible(bool abX) { mbVisible = abX; }
  bool IsVisible() const { return mbVisible; }
  void SetIsListener(bool abX) { mbIsListener = abX; }
  bool IsListener() const { return mbIsListener; }

  // Finds the composite's active tone-mapping effect (the last one wins).
  void SetPostEffectComposite(cPostEffectComposite* apComposite);
  cPostEffectComposite* GetPostEffectComposite() const { return mpPostEffectComposite; }
  cPostEffect_ToneMapping* GetToneMappingEffect() const { return mpToneMapping; }

  // Adds append (the same pointer may be added twice) and ignore null; removes drop every occurrence.
  void AddGuiSet(iGuiSetRenderSource* apSet) {
    if (apSet != nullptr) mlstGuiSets.push_back(apSet);
  }
  void RemoveGuiSet(iGuiSetRenderSource* apSet) { mlstGuiSets.remove(apSet); }
  const tGuiSetList& GetGuiSets() const { return mlstGuiSets; }
  cGuiSetListIterator GetGuiSetIterator() { return cGuiSetListIterator(&mlstGuiSets); }
  void AddViewportCallback(iViewportCallback* apCallback) {
    if (apCallback != nullptr) mlstViewportCallbacks.push_back(apCallback);
  }
  void RemoveViewportCallback(iViewportCallback* apCallback) { mlstViewportCallbacks.remove(apCallback); }
  void RunViewportCallbacks(eViewportMessage aMessage);
  // Handed to the renderer on every render; adds append, removes drop every occurrence.
  void AddRendererCallback(iRendererCallback* apCallback) {
    if (apCallback != nullptr) mlstRendererCallbacks.push_back(apCallback);
  }
  void RemoveRendererCallback(iRendererCallback* apCallback) { mlstRendererCallbacks.remove(apCallback); }
  tRendererCallbackList* GetRendererCallbackList() { return &mlstRendererCallbacks; }
  cRenderSettings* GetRenderSettings() const { return mpRenderSettings.get(); }

 private:
  cScene* mpScene;
  cCamera* mpCamera = nullptr;
  cWorld* mpWorld = nullptr;
  bool mbActive = true;
  bool mbVisible = true;
  bool mbIsListener = false;
  iRenderer* mpRenderer = nullptr;
  cPostEffectComposite* mpPostEffectComposite = nullptr;
  cPostEffect_ToneMapping* mpToneMapping = nullptr;
  iFrameBuffer* mpFrameBuffer = nullptr;
  cVector2l mvPosition{0, 0};
  cVector2l mvSize{-1, -1};
  tViewportCallbackList mlstViewportCallbacks;
  tGuiSetList mlstGuiSets;
  tRendererCallbackList mlstRendererCallbacks;
  std::unique_ptr<cRenderSettings> mpRenderSettings;
};

}  // namespace vyke
