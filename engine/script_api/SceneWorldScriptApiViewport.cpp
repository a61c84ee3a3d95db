// The viewport and the two callback interfaces that its declarations name.

#include "engine/gui/GuiSet.h"
#include "engine/scene/Viewport.h"
#include "engine/script/LowLevelScript.h"
#include "engine/script_api/SceneWorldScriptParts.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/scene/Camera.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/scene/World.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Renderer.h"

namespace vyke::world_script {

namespace {

// Null is ignored: the viewport draws every set of its list.
void AddGuiSet(cGuiSet* apSet, cViewport* apViewport) {
  if (apSet != nullptr) apViewport->AddGuiSet(apSet);
}
void RemoveGuiSet(cGuiSet* apSet, cViewport* apViewport) {
  if (apSet != nullptr) apViewport->RemoveGuiSet(apSet);
}

// The engine hands out no callback object to scripts, so what a script passes here is its own
// object (or null): the viewport would call engine operations on it. It is refused, and since
// none is ever added, removing has nothing to do.
void AddViewportCallback(void* apCallback, cViewport* apViewport) {
  (void)apViewport;
  Warning("Viewport callback %s refused: only engine callbacks can be added to a viewport\n",
          apCallback ? "from a script object" : "null");
}
void RemoveViewportCallback(void* apCallback, cViewport* apViewport) {
  (void)apCallback;
  (void)apViewport;
}
void AddRendererCallback(void* apCallback, cViewport* apViewport) {
  (void)apViewport;
  Warning("Renderer callback %s refused: only engine callbacks can be added to a viewport\n",
          apCallback ? "from a script object" : "null");
}
void RemoveRendererCallback(void* apCallback, cViewport* apViewport) {
  (void)apCallback;
  (void)apViewport;
}

}  // namespace

void RegisterViewportTypes() {
  using V = cViewport;
  if (iLowLevelScript* pScript = GetCurrentScriptRegistration()) {
    // A missing interface only makes the two declarations that name it fail.
    (void)pScript->RegisterInterface("iViewportCallback");
    (void)pScript->RegisterInterface("iRendererCallback");
  }
  OpenEngineType("cViewport", &Identity);
  RegisterMethod("void SetActive(bool abX)", ScriptMethod(&V::SetActive));
  RegisterMethod("void SetVisible(bool abX)", ScriptMethod(&V::SetVisible));
  RegisterMethod("bool IsActive()", ScriptMethod(&V::IsActive));
  RegisterMethod("bool IsVisible()", ScriptMethod(&V::IsVisible));
  RegisterMethod("void SetIsListener(bool abX)", ScriptMethod(&V::SetIsListener));
  RegisterMethod("bool IsListener()", ScriptMethod(&V::IsListener));
  RegisterMethod("void SetCamera(cCamera @apCamera)", ScriptMethod(&V::SetCamera));
  RegisterMethod("cCamera@ GetCamera()", ScriptMethod(&V::GetCamera));
  RegisterMethod("void SetWorld(cWorld @apWorld, bool abResetEffects=false)", ScriptMethod(&V::SetWorld));
  RegisterMethod("cWorld@ GetWorld()", ScriptMethod(&V::GetWorld));
  RegisterMethod("void SetRenderer(iRenderer @apRenderer)", ScriptMethod(&V::SetRenderer));
  RegisterMethod("iRenderer@ GetRenderer()", ScriptMethod(&V::GetRenderer));
  RegisterMethod("cRenderSettings@ GetRenderSettings()", ScriptMethod(&V::GetRenderSettings));
  RegisterMethod("void SetFrameBuffer(iFrameBuffer @apFrameBuffer)", ScriptMethod(&V::SetFrameBuffer));
  RegisterMethod("iFrameBuffer@ GetFrameBuffer()", ScriptMethod(&V::GetFrameBuffer));
  RegisterMethod("void SetPostEffectComposite(cPostEffectComposite @apPostEffectComposite)",
                 ScriptMethod(&V::SetPostEffectComposite));
  RegisterMethod("cPostEffectComposite@ GetPostEffectComposite()", ScriptMethod(&V::GetPostEffectComposite));
  RegisterMethod("cPostEffect_ToneMapping@ GetToneMappingEffect()", ScriptMethod(&V::GetToneMappingEffect));
  RegisterMethodObj("void AddGuiSet(cGuiSet @apSet)", ScriptFunction(&AddGuiSet), true);
  RegisterMethodObj("void RemoveGuiSet(cGuiSet @apSet)", ScriptFunction(&RemoveGuiSet), true);
  RegisterMethod("void SetPosition(const cVector2l&in avPos)", ScriptMethod(&V::SetPosition));
  RegisterMethod("void SetSize(const cVector2l&in avSize)", ScriptMethod(&V::SetSize));
  RegisterMethod("const cVector2l& GetPosition()", ScriptMethod(&V::GetPosition));
  RegisterMethod("const cVector2l& GetSize()", ScriptMethod(&V::GetSize));
  // The script object handed in is released by the script engine after the call ("@+"): the
  // adapters keep none.
  RegisterMethodObj("void AddViewportCallback(iViewportCallback @+apCallback)", ScriptFunction(&AddViewportCallback),
                    true);
  RegisterMethodObj("void RemoveViewportCallback(iViewportCallback @+apCallback)",
                    ScriptFunction(&RemoveViewportCallback), true);
  RegisterMethodObj("void AddRendererCallback(iRendererCallback @+apCallback)", ScriptFunction(&AddRendererCallback),
                    true);
  RegisterMethodObj("void RemoveRendererCallback(iRendererCallback @+apCallback)",
                    ScriptFunction(&RemoveRendererCallback), true);
}

}  // namespace vyke::world_script
