/*
 * Shows a rendered view of an engine world inside an editor pane. An engine viewport draws the
 * world into a region of a frame buffer, and a GUI image displays the same region through texture
 * coordinates. The image's messages arrive at GuiCallback and pass through HandleGuiMessage, which
 * updates the camera controller, moves the focus, reports mouse moves and triggers rendering. Work
 * is put off behind dirty flags: a redraw waits for the post scene draw message, the image waits
 * for UpdateGuiImage, and the mouse ray is rebuilt when somebody asks for it. Region and target
 * must therefore be set before UpdateGuiImage, and the last mouse position before any ray query.
 */
#include "editor/editmodes/EdViewportPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdInputHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdAuxRenderer.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "engine/graphics/Texture.h"

namespace vyke {

cEdViewportClick::cEdViewportClick(iEdViewport* apViewport, const cGuiMessageData& aData)
    : mpViewport(apViewport), mvRel(aData.mvRel) {
  // The position is local to the image and already clamped to it; without a viewport mvPos keeps
  // its default.
  if (apViewport) mvPos = apViewport->GetMousePosInViewport();
  // Modifiers are bits and can combine: a value of 3 sets both mbCtrl and mbShift.
  const int lMod = aData.mKeyPress.mlModifier;
  mbCtrl = (lMod & 1) != 0;
  mbShift = (lMod & 2) != 0;
  mbAlt = (lMod & 4) != 0;
  // Buttons are bits in the same way, so 5 means left and right together and 8 is a wheel step up
  // with no button.
  const int lButtons = aData.mlVal;
  mbLeft = (lButtons & 1) != 0;
  mbMiddle = (lButtons & 2) != 0;
  mbRight = (lButtons & 4) != 0;
  mbWheelUp = (lButtons & 8) != 0;
  mbWheelDown = (lButtons & 16) != 0;
}

// Runs the aux renderer's hooks around the world's drawing.
class iEdViewport::cViewportCallback : public iViewportCallback {
 public:
  explicit cViewportCallback(iEdViewport* apViewport) : mpViewport(apViewport) {}
  // The constructor registers these callbacks only after it has found an aux renderer, which is
  // why the pointer is used unchecked here and in the renderer callback below.
  void OnPreWorldDraw() override { mpViewport->GetAuxRenderer()->OnPreRender(mpViewport); }
  void OnPostWorldDraw() override { mpViewport->GetAuxRenderer()->OnPostRender(mpViewport); }

 private:
  iEdViewport* mpViewport;
};

// The helper drawing, in the renderer's pass after the post effects.
class iEdViewport::cViewportRendererCallback : public iRendererCallback {
 public:
  explicit cViewportRendererCallback(iEdViewport* apViewport) : mpViewport(apViewport) {}
  void OnPostSolidDraw(cRendererCallbackFunctions*) override {}
  // Runs before the post effects, so they also change whatever OnWorldDrawn adds; DrawHelpers
  // waits for the later hook to keep its colours as drawn.
  void OnPostTranslucentDraw(cRendererCallbackFunctions* apFunctions) override { mpViewport->OnWorldDrawn(apFunctions); }
  void OnPostPostEffectDraw(cRendererCallbackFunctions* apFunctions) override {
    mpViewport->GetAuxRenderer()->DrawHelpers(mpViewport, apFunctions);
  }

 private:
  iEdViewport* mpViewport;
};

namespace {

// Gives null for a null editor, for an editor without a world and for a world of another type, so
// callers need a single check.
iEdWorld* EditorWorld(iEditor* apEditor) { return apEditor ? dynamic_cast<iEdWorld*>(apEditor->GetWorld()) : nullptr; }

}  // namespace

// Order matters here: the camera must exist before the engine viewport that is created with it,
// and the aux renderer must be chosen before the callbacks are registered. Without an engine or
// scene the pane still constructs, but mpEngineViewport is not created, hence the null checks on
// it throughout.
iEdViewport::iEdViewport(iEditor* apEditor, const tWString& asName, cWorld* apWorld, iFrameBuffer* apTarget,
                         bool abOwnsTarget, iEdAuxRenderer* apAuxRenderer)
    : iEdPane(apEditor, u"Viewport: " + asName),
      cEdViewport(nullptr),
      mpEngine(apEditor ? apEditor->GetEngine() : nullptr),
      mpWorld(apWorld),
      mbOwnsTarget(abOwnsTarget) {
  iEdWorld* pEdWorld = EditorWorld(apEditor);
  // A caller that passes no world gets the one the editor is working on.
  if (mpWorld == nullptr && apEditor && apEditor->GetWorld()) mpWorld = apEditor->GetWorld()->GetEngineWorld();
  mpCamera = std::make_unique<cEdViewportCamera>(this);
  SetCamera(mpCamera->GetEngineCamera());
  if (mpEngine && mpEngine->GetScene()) {
    mpEngineViewport = mpEngine->GetScene()->CreateViewport(mpCamera->GetEngineCamera(), mpWorld, true);
    // Kept hidden because RenderEngineViewport asks the scene for this view explicitly, when a
    // redraw is due.
    mpEngineViewport->SetVisible(false);
    if (cPostEffect_ToneMapping* pTone = mpEngineViewport->GetToneMappingEffect()) pTone->SetActive(false);
  }
  mpGrid = std::make_unique<cEdGrid>(this);

  // Two pointers keep ownership apart: a renderer passed in is deleted by the destructor, while
  // one borrowed from the editor world is left in mpAuxRenderer alone and must not be deleted
  // here.
  mpOwnedAuxRenderer = apAuxRenderer;
  mpAuxRenderer = apAuxRenderer;
  // The world's own renderer is borrowed only when this pane shows that very world. A pane showing
  // some other world, with no renderer passed in, runs without callbacks.
  if (mpAuxRenderer == nullptr && pEdWorld && pEdWorld->GetEngineWorld() == mpWorld) {
    mpAuxRenderer = pEdWorld->GetAuxRenderer();
  }
  if (mpAuxRenderer && mpEngineViewport) {
    mpViewportCallback = std::make_unique<cViewportCallback>(this);
    mpEngineViewport->AddViewportCallback(mpViewportCallback.get());
    mpRendererCallback = std::make_unique<cViewportRendererCallback>(this);
    mpEngineViewport->AddRendererCallback(mpRendererCallback.get());
  }
  if (apTarget) {
    mpTarget = apTarget;
    // The cast is unchecked, so colour attachment 0 of a target must be a texture; the GUI image
    // samples it.
    mpTargetTexture = static_cast<iTexture*>(apTarget->GetColorAttachment(0));
    if (mpEngineViewport) mpEngineViewport->SetFrameBuffer(apTarget);
  }
  CreateHelpers();
  mbNeedsRedraw = true;
}

iEdViewport::~iEdViewport() {
  if (mpEditor) {
    // The editor must drop its capture and focus pointers to this pane before it is gone. During
    // shutdown the focus steps are skipped and the pane only leaves the layout.
    if (mpEditor->GetFocusedViewport() == this && !mpEditor->IsShuttingDown()) {
      mpEditor->SetMouseCaptureViewport(nullptr);
      mpEditor->RemoveLayoutViewport(this);
      mpEditor->SetFocusedViewport(nullptr);
    }
    mpEditor->RemoveLayoutViewport(this);
  }
  // The callbacks are owned by this object, so they are unhooked before they die with it. The
  // engine viewport also goes before mpCamera is reset, since it was created with that camera's
  // engine camera.
  if (mpEngineViewport && mpEngine && mpEngine->GetScene()) {
    if (mpViewportCallback) mpEngineViewport->RemoveViewportCallback(mpViewportCallback.get());
    if (mpRendererCallback) mpEngineViewport->RemoveRendererCallback(mpRendererCallback.get());
    mpEngineViewport->SetFrameBuffer(nullptr);
    mpEngine->GetScene()->DestroyViewport(mpEngineViewport);
  }
  // The widget goes first because it still shows the graphic destroyed on the next line.
  if (mpImage && GetGuiSet()) GetGuiSet()->DestroyWidget(mpImage);
  if (mpImageGfx && mpEngine && mpEngine->GetGui()) mpEngine->GetGui()->DestroyGfx(mpImageGfx);
  mpGrid.reset();
  mpCamera.reset();
  // A borrowed target is left alone. An owned one is unbound first, so the graphics layer is not
  // left with a destroyed buffer as its current one.
  if (mbOwnsTarget && mpTarget && mpEngine && mpEngine->GetGraphics()) {
    if (iLowLevelGraphics* pLow = mpEngine->GetGraphics()->GetLowLevel()) pLow->SetCurrentFrameBuffer(nullptr);
    mpEngine->GetGraphics()->DestroyFrameBuffer(mpTarget);
  }
  DestroyHelpers();
  // Null when the aux renderer was borrowed or absent, and deleting null does nothing.
  delete mpOwnedAuxRenderer;
}

// ---- Module and window ----

void iEdViewport::OnReset() {
  mpCamera->Refresh();
  mpCamera->SetCurrentModeById(mlDefaultCameraMode);
  // Every mode's state is reset, not just the current one, so switching modes later does not bring
  // back an old view.
  for (int i = 0; i < mpCamera->GetModeStateNum(); ++i) mpCamera->GetModeState(i)->Reset();
  mpGrid->SetHeights(cVector3f(0, 0, 0));
}

// Changes in worlds other than the shown one are ignored, as is a null object. The flags are only
// raised here; drawing happens later in RenderEngineViewport.
void iEdViewport::OnObjectChange(iEdObject* apObject) {
  iEdWorld* pWorld = apObject ? apObject->GetWorld() : nullptr;
  if (pWorld == nullptr || pWorld->GetEngineWorld() != mpWorld) return;
  mbNeedsRedraw = true;
  mbDrawablesDirty = true;
}

void iEdViewport::OnObjectsModify(const tEdModuleObjectList& avObjects) {
  // Once one object of the shown world changed, the others can add nothing.
  for (iEdObject* pObject : avObjects) {
    OnObjectChange(pObject);
    if (mbNeedsRedraw && mbDrawablesDirty) return;
  }
}

void iEdViewport::OnSetActive(bool abX) {
  // Showing the window enables every shortcut; only the focused viewport keeps them.
  SetShortcutsEnabled(abX && IsFocused());
  mbActive = abX;
  mbNeedsRedraw = true;
  mbDrawablesDirty = true;
}

bool iEdViewport::IsFocused() const { return mpEditor && mpEditor->GetFocusedViewport() == this; }

// Shortcuts need both focus and a visible window, but OnFocusChange is told the plain focus state
// even when the window is hidden.
void iEdViewport::SetFocused(bool abX) {
  // The pane's shortcuts act only on the focused viewport.
  SetShortcutsEnabled(abX && GetBGWidget() && GetBGWidget()->IsVisible());
  OnFocusChange(abX);
}

void iEdViewport::UpdateCameraInput(cEdInputHandler* apInput) {
  // A mode may have no state or no controller; input is then dropped.
  iEdCameraModeState* pState = mpCamera->GetCurrentModeState();
  if (iEdCameraController* pController = pState ? pState->GetController() : nullptr)
    pController->UpdateInput(apInput, mpCamera.get());
}

// Draws nothing itself: the result says whether the pane is visible and enabled. The world is
// drawn by RenderEngineViewport.
bool iEdViewport::Render() { return GetPaneRoot() && GetPaneRoot()->IsVisible() && GetPaneRoot()->IsEnabled(); }

void iEdViewport::OnGridChange() {
  if (mpEditor) mpEditor->BroadcastModuleMsg(eEdModuleMsg_ViewportGridChange, static_cast<iEdViewport*>(this));
}

// ---- Layout ----

void iEdViewport::SetRenderTarget(iFrameBuffer* apTarget) {
  if (apTarget == nullptr || apTarget == mpTarget) return;
  mpTarget = apTarget;
  mpTargetTexture = static_cast<iTexture*>(apTarget->GetColorAttachment(0));
  if (mpEngineViewport) mpEngineViewport->SetFrameBuffer(apTarget);
  // The GUI graphic still refers to the old texture until UpdateGuiImage rebuilds it.
  mbGuiImageDirty = true;
}

void iEdViewport::SetFrameBufferRegion(const cVector2l& avPos, const cVector2l& avSize) {
  if (avPos == mvRegionPos && avSize == mvRegionSize) return;
  // Returning before the region is stored means that the same call, repeated once a target exists,
  // still takes effect.
  if (mpTarget == nullptr) return;
  mvRegionPos = avPos;
  mvRegionSize = avSize;
  if (mpEngineViewport) {
    mpEngineViewport->SetPosition(avPos);
    mpEngineViewport->SetSize(avSize);
  }
  const cVector2l vTarget = mpTarget->GetSize();
  const float fW = static_cast<float>(vTarget.x), fH = static_cast<float>(vTarget.y);
  // Layout of mvUV: 0 and 1 are the start corner, 2 and 3 the extent, 4 and 5 the end corner.
  // UpdateGuiImage uses the two corners.
  mvUV[0] = static_cast<float>(avPos.x) / fW;
  mvUV[1] = static_cast<float>(avPos.y + avSize.y) / fH;
  mvUV[2] = static_cast<float>(avSize.x) / fW;
  mvUV[3] = static_cast<float>(avSize.y) / fH;
  mvUV[4] = mvUV[0] + mvUV[2];
  mvUV[5] = mvUV[1] + mvUV[3];
  // V is brought back into range by a whole texture. With a 1024 high target, a 512 high region at
  // y 512 gives V from 1 to 1.5, which becomes 0 to 0.5; the same region at y 0 gives 0.5 to 1 and
  // stays.
  if (mvUV[5] > 1) {
    mvUV[5] -= 1;
    mvUV[1] -= 1;
  }
  mbGuiImageDirty = true;
}

void iEdViewport::SetGuiPosition(const cVector3f& avPos) {
  if (avPos == mvGuiPos) return;
  mvGuiPos = avPos;
  if (mpImage) mpImage->SetPosition(avPos);
}

void iEdViewport::SetGuiSize(const cVector2f& avSize) {
  if (avSize == mvGuiSize) return;
  mvGuiSize = avSize;
  cCamera* pCamera = mpCamera->GetEngineCamera();
  // A flat size would divide by zero, so the camera then keeps its former aspect.
  if (avSize.y > 0 && pCamera) {
    const float fAspect = avSize.x / avSize.y;
    pCamera->SetAspect(fAspect);
    // An orthographic view's size was fitted to the aspect the image had when its mode was
    // activated. The image has a new shape now (the first layout, an enlarged view): the view
    // keeps its width and takes the height of the new shape, or circles would show as ellipses.
    if (pCamera->GetProjectionType() == eProjectionType_Orthographic && fAspect > 0) {
      const float fWidth = pCamera->GetOrthoViewSize().x;
      // For example, a view 20 units wide in an 800 by 400 image has aspect 2 and becomes 10 units
      // high.
      pCamera->SetOrthoViewSize(cVector2f(fWidth, fWidth / fAspect));
    }
  }
  mbDrawablesDirty = true;
  // The qualifier picks the viewport base's size, which is in whole pixels; fractions are cut off,
  // so 800.7 becomes 800.
  cEdViewport::SetSize(cVector2l(static_cast<int>(avSize.x), static_cast<int>(avSize.y)));
  if (mpImage) {
    mpImage->SetSize(avSize);
    mbNeedsRedraw = true;
  }
}

// Only remembers the values; SetEnlarged(false) applies them.
void iEdViewport::SetNormalLayout(const cVector3f& avGuiPos, const cVector2f& avGuiSize,
                                  const cVector2l& avRegionPos, const cVector2l& avRegionSize) {
  mvNormalGuiPos = avGuiPos;
  mvNormalGuiSize = avGuiSize;
  mvNormalRegionPos = avRegionPos;
  mvNormalRegionSize = avRegionSize;
}

void iEdViewport::SetEnlargedLayout(const cVector3f& avGuiPos, const cVector2f& avGuiSize) {
  mvEnlargedGuiPos = avGuiPos;
  mvEnlargedGuiSize = avGuiSize;
}

// Switches between the two stored layouts. The region is set first because it decides the texture
// coordinates, and the closing UpdateGuiImage then rebuilds the graphic from them.
void iEdViewport::SetEnlarged(bool abX) {
  if (mpTarget == nullptr) return;
  cVector3f vPos = abX ? mvEnlargedGuiPos : mvNormalGuiPos;
  cVector2f vSize = abX ? mvEnlargedGuiSize : mvNormalGuiSize;
  // An enlarged view renders into the whole target instead of its own part, so it gains resolution
  // and overwrites the regions of other views sharing that target.
  SetFrameBufferRegion(abX ? cVector2l(0, 0) : mvNormalRegionPos, abX ? mpTarget->GetSize() : mvNormalRegionSize);
  if (GetBGWidget()) {
    SetPosition(vPos);
    // Two base classes offer a SetSize, so the window's one is named explicitly.
    iEdWindow::SetSize(vSize);
  }
  UpdateGuiImage();
}

bool iEdViewport::HasEnlargedSize() const {
  // Before the layout gives it one, no size is the enlarged one.
  if (GetBGWidget() == nullptr || mvEnlargedGuiSize.x <= 0 || mvEnlargedGuiSize.y <= 0) return false;
  // An exact comparison is meant: SetEnlarged hands the window this same stored value.
  return GetBGWidget()->GetSize() == mvEnlargedGuiSize;
}

// Can be called again: the earlier widget is destroyed and a new one built below the menu. A
// message missing from the list below does not reach HandleGuiMessage through this image.
void iEdViewport::CreateGuiImage(iWidget* apParent) {
  cGuiSet* pSet = GetGuiSet();
  if (pSet == nullptr) return;
  if (mpImage) pSet->DestroyWidget(mpImage);
  const float fMenu = GetMenuHeight();
  mpImage = pSet->CreateWidgetImage(tString(), mvGuiPos + cVector3f(0, fMenu, 0), mvGuiSize - cVector2f(fMenu),
                                    eGuiMaterial_Alpha, false, apParent);
  const eGuiMessage vMessages[] = {eGuiMessage_OnUpdate,  eGuiMessage_GotFocus,        eGuiMessage_LostFocus,
                                   eGuiMessage_OnDraw,    eGuiMessage_OnPostSceneDraw, eGuiMessage_MouseMove,
                                   eGuiMessage_MouseDown, eGuiMessage_MouseUp,         eGuiMessage_MouseDoubleClick,
                                   eGuiMessage_KeyPress,  eGuiMessage_KeyRelease};
  for (eGuiMessage message : vMessages) mpImage->AddCallback(message, this, GuiCallback);
  // The new widget has no graphic until UpdateGuiImage gives it one.
  mbGuiImageDirty = true;
}

void iEdViewport::UpdateGuiImage() {
  // Leaving early keeps the flag set, so the rebuild is still pending at the next call.
  if (mpImage == nullptr || !mbGuiImageDirty || mpEngine == nullptr || mpEngine->GetGui() == nullptr) return;
  cGui* pGui = mpEngine->GetGui();
  if (mpImageGfx) pGui->DestroyGfx(mpImageGfx);
  mpImageGfx = pGui->CreateGfxTexture(mpTargetTexture, false, eGuiMaterial_Diffuse, cColor(1, 1, 1, 1),
                                      cVector2f(mvUV[0], mvUV[1]), cVector2f(mvUV[4], mvUV[5]));
  mpImage->SetImage(mpImageGfx);
  mbGuiImageDirty = false;
}

void iEdViewport::SetRendererIndex(int alX) {
  mlRendererIndex = alX;
  if (mpEngineViewport && mpEngine && mpEngine->GetGraphics()) {
    mpEngineViewport->SetRenderer(mpEngine->GetGraphics()->GetRenderer(alX));
  }
  iEdWorld* pWorld = EditorWorld(mpEditor);
  // SetClearColor reads mlRendererIndex, so the index must be stored before this call.
  SetClearColor(pWorld ? pWorld->GetBackgroundColor() : cColor(0, 0, 0, 1));
  mbNeedsRedraw = true;
}

void iEdViewport::OnWorldParamsChange() {
  iEdWorld* pWorld = EditorWorld(mpEditor);
  if (pWorld == nullptr || mpEngineViewport == nullptr) return;
  // A copy, not a reference, because SetClearColor overwrites this very field and the comparison
  // needs the old value.
  const cColor before = mpEngineViewport->GetRenderSettings()->mClearColor;
  SetClearColor(pWorld->GetBackgroundColor());
  const cColor& after = mpEngineViewport->GetRenderSettings()->mClearColor;
  if (before.r != after.r || before.g != after.g || before.b != after.b || before.a != after.a) mbNeedsRedraw = true;
}

// Renderer 0 is always cleared to black whatever colour is passed. A background change therefore
// causes no redraw in OnWorldParamsChange while that renderer is active.
void iEdViewport::SetClearColor(const cColor& aColor) {
  if (mpEngineViewport == nullptr) return;
  mpEngineViewport->GetRenderSettings()->mClearColor = mlRendererIndex == 0 ? cColor(0, 0, 0, 1) : aColor;
}

// ---- Rendering and GUI ----

void iEdViewport::RenderEngineViewport(float afFrameTime) {
  if (!IsRedrawForced() && !mbNeedsRedraw) return;
  // Cleared before drawing, so a redraw requested while the scene renders is kept for the next
  // frame.
  mbNeedsRedraw = false;
  if (mpEngineViewport && mpEngine && mpEngine->GetScene() && mpTarget) {
    // Brings the engine camera up to date with the editor camera before the scene reads it.
    mpCamera->UpdateEngineCamera();
    mpEngine->GetScene()->RenderViewport(mpEngineViewport, afFrameTime, eSceneRenderFlag_All);
  }
}

bool iEdViewport::GuiCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  // The pointer is the one CreateGuiImage registered as an iEdViewport, and it must be cast back
  // to exactly that type.
  return static_cast<iEdViewport*>(apObject)->HandleGuiMessage(aData);
}

bool iEdViewport::HandleGuiMessage(const cGuiMessageData& aData) {
  const bool bUnder = mpImage && mpImage->IsRightUnderMouse();
  switch (aData.mMessage) {
    case eGuiMessage_OnUpdate:
      // An unfocused view gets no controller update, so its camera does not move along with the
      // focused one.
      if (!IsFocused()) return false;
      if (iEdCameraModeState* pState = mpCamera->GetCurrentModeState())
        if (iEdCameraController* pController = pState->GetController()) pController->Update(mpCamera.get());
      return OnGuiUpdate();
    case eGuiMessage_GotFocus:
      return OnGuiGotFocus();
    case eGuiMessage_LostFocus:
      return OnGuiLostFocus();
    case eGuiMessage_OnDraw:
      return OnGuiDraw(aData);
    case eGuiMessage_OnPostSceneDraw:
      // This message carries the frame time in mfVal.
      RenderEngineViewport(aData.mfVal);
      return true;
    case eGuiMessage_MouseMove:
      return HandleMouseMove(aData);
    case eGuiMessage_MouseDown:
      // A press or double click outside the image is reported as handled without being acted on.
      return bUnder ? OnGuiMouseDown(aData) : true;
    case eGuiMessage_MouseUp:
      if (bUnder) return OnGuiMouseUp(aData);
      // A press that went out must end even when released over another widget: else the focus
      // could never move again and the mode that took the press would wait for its release.
      if (mpEditor && mpEditor->IsViewportButtonDown() && IsFocused()) {
        const cEdViewportClick click(this, aData);
        // The capture ends before the release is passed on, so whatever handles the release finds
        // the mouse free.
        mpEditor->SetMouseCaptureViewport(nullptr);
        mpEditor->ViewportMouseUp(&click);
      }
      return true;
    case eGuiMessage_MouseDoubleClick:
      return bUnder ? OnGuiMouseDoubleClick(aData) : true;
    case eGuiMessage_KeyPress:
      return OnGuiKeyPress(aData);
    case eGuiMessage_KeyRelease:
      return OnGuiKeyRelease(aData);
    default:
      return false;
  }
}

// Only stores the position. Local position and ray are worked out on demand, so several moves
// between two queries cost one computation.
void iEdViewport::SetLastMousePosition(const cVector2f& avPos) {
  mvLastMousePos = avPos;
  mbMousePosDirty = true;
  mbRayDirty = true;
}

bool iEdViewport::HandleMouseMove(const cGuiMessageData& aData) {
  if (mpImage == nullptr) return false;
  // A press made in this viewport, or a navigation that holds the mouse, follows it off the
  // image too (its position then stops at the image's edge): otherwise a drag would end
  // wherever the last move seen inside happened to be, which depends on how the moves fell
  // into frames.
  const bool bHeld = mpEditor && (mpEditor->GetMouseCaptureViewport() == this ||
                                  (mpEditor->IsViewportButtonDown() && IsFocused()));
  if (!mpImage->IsRightUnderMouse() && !bHeld) return false;
  // Must come before GetMousePosInViewport below, which would otherwise return the position of the
  // previous move.
  SetLastMousePosition(aData.mvPos);
  // Moving over the view is enough to focus it; no click is needed.
  if (!IsFocused() && mpEditor) mpEditor->SetFocusedViewport(this);
  cEdViewportMouseMove move;
  move.mpViewport = this;
  move.mvPos = aData.mvPos;
  move.mvLocalPos = GetMousePosInViewport();
  move.mvRel = aData.mvRel;
  // The message lives on the stack, so receivers must copy whatever they want to keep.
  if (mpEditor) mpEditor->BroadcastModuleMsg(eEdModuleMsg_ViewportMouseMove, &move);
  return OnGuiMouseMove(aData);
}

// ---- Mouse, ray and world position ----

cCamera* iEdViewport::GetEngineCamera() const { return mpCamera->GetEngineCamera(); }

// Not a plain getter: the current target is also written back through SetCameraTarget.
cVector3f iEdViewport::GetCameraTarget() {
  const cVector3f vTarget = mpCamera->GetTargetPosition();
  SetCameraTarget(vTarget);
  return vTarget;
}

bool iEdViewport::IsMouseOver() const { return mpImage && mpImage->IsRightUnderMouse(); }

const cVector2f& iEdViewport::GetMousePosInViewport() {
  if (mbMousePosDirty) {
    cVector2f vOrigin(0, 0);
    if (mpImage) {
      const cVector3f& vGlobal = mpImage->GetGlobalPosition();
      vOrigin = cVector2f(vGlobal.x, vGlobal.y);
    }
    // With the image at (100, 50) and 800 by 600 in size, a mouse at (950, 40) gives (850, -10),
    // which is clamped to (800, 0).
    mvMousePosInViewport = mvLastMousePos - vOrigin;
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    mvMousePosInViewport.x = std::clamp(mvMousePosInViewport.x, 0.0f, std::max(mvGuiSize.x, 0.0f));
    mvMousePosInViewport.y = std::clamp(mvMousePosInViewport.y, 0.0f, std::max(mvGuiSize.y, 0.0f));
    mbMousePosDirty = false;
  }
  return mvMousePosInViewport;
}

cVector2l iEdViewport::GetMousePosInViewportInt() {
  const cVector2f& vPos = GetMousePosInViewport();
  // The position is never negative after clamping, so the cast rounds down.
  return cVector2l(static_cast<int>(vPos.x), static_cast<int>(vPos.y));
}

// Turns a point in the image into a world space start on the near plane and a unit direction. On
// failure it returns false and leaves both outputs untouched.
bool iEdViewport::UnProject(const cVector2f& avPos, cVector3f* apStart, cVector3f* apDir) {
  cCamera* pCamera = GetEngineCamera();
  if (pCamera == nullptr || mvGuiSize.x <= 0 || mvGuiSize.y <= 0) return false;
  // The matrices read below must belong to the current camera state.
  mpCamera->UpdateEngineCamera();
  // Maps the image to the range -1 to 1 with Y pointing up: in an 800 by 600 image, (200, 150)
  // becomes (-0.5, 0.5).
  const float fX = avPos.x / mvGuiSize.x * 2 - 1, fY = 1 - avPos.y / mvGuiSize.y * 2;
  // The inverse of projection times view leads from clip space straight back to world space.
  const cMatrixf mtxInv =
      cMath::MatrixInverse(cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix()));
  const cVector3f vNear = cMath::MatrixMulDivideW(mtxInv, cVector3f(fX, fY, -1));
  // An infinite far plane puts the far point at w = 0; a point halfway is as good for the direction.
  const cVector3f vMid = cMath::MatrixMulDivideW(mtxInv, cVector3f(fX, fY, 0));
  cVector3f vDir = vMid - vNear;
  const float fLen = vDir.Length();
  // Written as a negation so that a NaN length is rejected as well.
  if (!(fLen > 1e-8f)) return false;
  *apStart = vNear;
  *apDir = vDir / fLen;
  return true;
}

// Rebuilds the ray, its bounds and the base class's copy together, so that they agree. If
// UnProject fails, the previous ray stays in use.
void iEdViewport::UpdateMouseRay() {
  if (!mbRayDirty) return;
  const cVector2f vPos = GetMousePosInViewport();
  if (vPos.x >= 0 && vPos.y >= 0 && vPos.x <= mvGuiSize.x && vPos.y <= mvGuiSize.y) {
    cVector3f vStart, vDir;
    if (UnProject(vPos, &vStart, &vDir)) {
      mvRayStart = vStart;
      mvRayDir = vDir;
      // The direction has unit length, so the ray reaches as far from its start as the far clip
      // distance.
      mvRayEnd = vStart + vDir * GetEngineCamera()->GetFarClipPlane();
    }
  }
  // The box starts inside out and is then stretched over both ends axis by axis, because the ray
  // may run towards negative coordinates.
  cVector3f vMin(99999), vMax(-99999);
  for (int i = 0; i < 3; ++i) {
    vMin[i] = std::min({vMin[i], mvRayStart[i], mvRayEnd[i]});
    vMax[i] = std::max({vMax[i], mvRayStart[i], mvRayEnd[i]});
  }
  mRayBV.SetLocalMinMax(vMin, vMax);
  SetMouseRay(mvRayStart, mvRayEnd);
  mbRayDirty = false;
}

const cVector3f& iEdViewport::GetMouseRayStart() {
  UpdateMouseRay();
  return mvRayStart;
}

const cVector3f& iEdViewport::GetMouseRayEnd() {
  UpdateMouseRay();
  return mvRayEnd;
}

const cVector3f& iEdViewport::GetMouseRayDirection() {
  UpdateMouseRay();
  return mvRayDir;
}

cBoundingVolume* iEdViewport::GetMouseRayBV() {
  UpdateMouseRay();
  return &mRayBV;
}

const cVector3f& iEdViewport::GetMouseWorldPosition(bool abForce, bool abUseGivenPlane, const cPlanef& aPlane,
                                                    bool abUseDistance, float afDistance) {
  cEdInputHandler* pInput = mpEditor ? mpEditor->GetInputHandler() : nullptr;
  // Without a mouse move the last result is reused. Forcing, or asking with a distance, skips this
  // shortcut.
  if (!abForce && !abUseDistance && pInput && !pInput->mbMouseMoved) return mvMouseWorldPos;
  const cPlanef plane = abUseGivenPlane ? aPlane : mpGrid->GetPlane();
  UpdateMouseRay();
  const cVector3f vEnd = abUseDistance ? mvRayStart + mvRayDir * afDistance : mvRayEnd;
  // The infinite line: the segment test would miss points beyond either end.
  const cVector3f vDir = vEnd - mvRayStart;
  const float fDen = plane.a * vDir.x + plane.b * vDir.y + plane.c * vDir.z;
  // The line runs parallel to the plane and has no single hit, so the last known position is
  // returned.
  if (std::fabs(fDen) < 1e-12f) return mvMouseWorldPos;
  // Solves the plane equation for the line. For the plane y = 0, a start of (0, 10, 0) and vDir of
  // (10, -20, 0), fDen is -20, fT is 0.5 and the hit is (5, 0, 0).
  const float fT =
      -(plane.a * mvRayStart.x + plane.b * mvRayStart.y + plane.c * mvRayStart.z + plane.d) / fDen;
  const cVector3f vHit = mvRayStart + vDir * fT;
  // The stored point has been through the grid's snapping, so it can differ from the raw hit.
  mvMouseWorldPos = cEdGrid::SnapToPlane(mpGrid.get(), vHit, false);
  return mvMouseWorldPos;
}

// Either output may be null. Without a current camera mode neither is written, so callers should
// initialise them.
void iEdViewport::GetViewPosAndScaledSize(const cVector3f& avWorldPos, const cVector3f& avSize,
                                          cVector3f* apViewPos, cVector3f* apScaledSize) {
  iEdCameraMode* pMode = mpCamera->GetCurrentMode();
  if (pMode == nullptr) return;
  const cVector3f vView = pMode->GetViewSpacePosition(mpCamera.get(), avWorldPos);
  if (apViewPos) *apViewPos = vView;
  // The size depends on the view depth, so the view position is computed even when the caller did
  // not ask for it.
  if (apScaledSize) *apScaledSize = pMode->GetScreenConstantSize(mpCamera.get(), avSize, vView.z, avWorldPos);
}

// ---- Saved element ----

bool iEdViewport::SaveToElement(cXmlElement* apParent, cXmlElement** apOut) {
  if (apParent == nullptr) return false;
  cXmlElement* pElement = apParent->CreateChildElement("Viewport");
  mpCamera->Save(pElement);
  pElement->SetAttributeInt("GridPlane", mpGrid->GetAxis());
  const cVector3f& vH = mpGrid->GetHeights();
  char sHeights[96];
  // Gives text such as "0 1.5 -2". A float takes at most 12 characters in this format, so three
  // with their separators fit the buffer easily.
  std::snprintf(sHeights, sizeof(sHeights), "%g %g %g", vH.x, vH.y, vH.z);
  pElement->SetAttributeString("GridHeights", sHeights);
  if (apOut) *apOut = pElement;
  return true;
}

// Reads what SaveToElement wrote and refuses an element of another name before anything is
// changed. Missing grid attributes fall back to plane 0 and zero heights.
bool iEdViewport::LoadFromElement(cXmlElement* apElement) {
  if (apElement == nullptr || apElement->GetValue() != "Viewport") return false;
  mpCamera->Load(apElement);
  mpGrid->SetAxis(apElement->GetAttributeInt("GridPlane", 0));
  mpGrid->SetHeights(apElement->GetAttributeVector3f("GridHeights", cVector3f(0, 0, 0)));
  return true;
}

void iEdViewport::DrawLevelHelpers(cRendererCallbackFunctions* apFunctions) {
  mpGrid->DrawAroundCameraTarget(apFunctions);
}

}  // namespace vyke
