/*
 * Runs a main viewport of the level editor: its layout, its mouse handling and the helper drawing
 * laid over the rendered scene. Mouse messages become click records for the editor, with the
 * camera controller's state deciding whether a press is passed on and who holds the mouse capture.
 * Drawing comes in two steps, OnWorldDrawn copying the scene's depth and DrawLevelHelpers then
 * drawing against it, linked by a stored frame number. Live viewports register in a static list,
 * through which settings such as SSAO and the clip range reach them all.
 */
#include "editor/editmodes/EdMainEditionViewport.h"

#include <algorithm>

#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdViewMenu.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdDrawable.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdAuxRenderer.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Viewport.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

iEdCameraController* CurrentController(cEdViewportCamera* apCamera) {
  iEdCameraModeState* pState = apCamera ? apCamera->GetCurrentModeState() : nullptr;
  return pState ? pState->GetController() : nullptr;
}

// A null controller and one of another type both give 0, the value GetFrameColor treats as not
// navigating, so callers need no test of their own.
int NavigationState(iEdCameraController* apController) {
  auto* pMain = dynamic_cast<iEdMainEditionViewportCameraController*>(apController);
  return pMain ? pMain->GetNavigationState() : 0;
}

}  // namespace

// The name takes the list's size before this viewport is added, so the first one is MainEdition_0.
cEdMainEditionViewport::cEdMainEditionViewport(iEditor* apEditor, iFrameBuffer* apTarget)
    : iEdViewport(apEditor, u"MainEdition_" + cString::To16Char(std::to_string(gvViewports.size())), nullptr, apTarget,
                  false, nullptr) {
  if (cViewport* pViewport = GetEngineViewport()) {
    cRenderSettings* pSettings = pViewport->GetRenderSettings();
    pSettings->mbUsePostPostEffectPass = true;
    pSettings->mbPostPostEffectInOutput = false;
    pSettings->mbForceSetAndClearTarget = true;
  }
  // The pane owns its menu from here on.
  mpViewMenu = new cEdViewMenu(this);
  gvViewports.push_back(this);
}

// The static setters go through the pointers in this list, so a viewport must leave it when it
// dies.
cEdMainEditionViewport::~cEdMainEditionViewport() { std::erase(gvViewports, this); }

void cEdMainEditionViewport::OnCreateLayout() {
  if (mpEditor && mpEditor->GetEngine() && mpEditor->GetEngine()->GetGui()) {
    mpFrameGfx = mpEditor->GetEngine()->GetGui()->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha);
  }
  if (auto* pFrame = dynamic_cast<cWidgetFrame*>(GetBGWidget())) pFrame->SetDrawFrame(true);
  CreateGuiImage(GetBGWidget());
  SetGuiPosition(cVector3f(0, 22, 0.05f));
}

void cEdMainEditionViewport::OnReset() {
  iEdViewport::OnReset();
  if (GetEngineViewport() && mpEditor && mpEditor->GetWorld())
    GetEngineViewport()->SetWorld(mpEditor->GetWorld()->GetEngineWorld(), true);
  mbShowGrid = mbShowAxes = true;
}

// Works from the background widget's size and not from the argument: a pane of 400 by 322 gets an
// image of 400 by 300.
void cEdMainEditionViewport::OnSizeChange(const cVector2f& avSize) {
  (void)avSize;
  // The image starts below the View menu bar: as tall as the whole pane it would run 22 pixels
  // past the pane's bottom edge, over the pane below, and take the wrong aspect.
  if (GetBGWidget()) SetGuiSize(GetBGWidget()->GetSize() - cVector2f(0, 22));
}

// A missing attribute counts as true, so a saved element without these switches shows both the
// grid and the axes.
bool cEdMainEditionViewport::LoadFromElement(cXmlElement* apElement) {
  if (!iEdViewport::LoadFromElement(apElement)) return false;
  mbShowGrid = apElement->GetAttributeBool("ShowGrid", true);
  mbShowAxes = apElement->GetAttributeBool("ShowAxes", true);
  return true;
}

bool cEdMainEditionViewport::SaveToElement(cXmlElement* apParent, cXmlElement** apOut) {
  cXmlElement* pElement = nullptr;
  if (!iEdViewport::SaveToElement(apParent, &pElement)) return false;
  pElement->SetAttributeBool("ShowGrid", mbShowGrid);
  pElement->SetAttributeBool("ShowAxes", mbShowAxes);
  if (apOut) *apOut = pElement;
  return true;
}

bool cEdMainEditionViewport::OnGuiUpdate() {
  iEdCameraController* pController = CurrentController(GetCamera());
  if (pController == nullptr || mpEditor == nullptr) return true;
  // In state 2 the capture is taken at an update only if nobody holds it, so another viewport's
  // capture is not stolen here.
  if (NavigationState(pController) == 2) {
    if (mpEditor->GetMouseCaptureViewport() == nullptr) mpEditor->SetMouseCaptureViewport(this);
  } else if (!pController->IsBusy() && mpEditor->GetMouseCaptureViewport()) {
    mpEditor->SetMouseCaptureViewport(nullptr);
  }
  return true;
}

bool cEdMainEditionViewport::OnGuiMouseDown(const cGuiMessageData& aData) {
  if (!IsFocused()) return false;
  const cEdViewportClick click(this, aData);
  mpEditor->SetMouseCaptureViewport(this);
  iEdCameraController* pController = CurrentController(GetCamera());
  // A press made while the controller is busy belongs to the camera and does not reach the editor,
  // which keeps navigation from also editing the level.
  if (pController && !pController->IsBusy()) mpEditor->ViewportMouseDown(&click);
  return true;
}

// Unlike a press, a release is tested neither for focus nor for a busy controller, so the capture
// cannot outlast the button because of either. It is dropped first, and the editor handles the
// release with no capture set.
bool cEdMainEditionViewport::OnGuiMouseUp(const cGuiMessageData& aData) {
  const cEdViewportClick click(this, aData);
  if (mpEditor) {
    mpEditor->SetMouseCaptureViewport(nullptr);
    mpEditor->ViewportMouseUp(&click);
  }
  return true;
}

bool cEdMainEditionViewport::OnGuiMouseDoubleClick(const cGuiMessageData& aData) {
  const cEdViewportClick click(this, aData);
  if (mpEditor) mpEditor->ViewportMouseDoubleClick(&click);
  return true;
}

cColor cEdMainEditionViewport::GetFrameColor() {
  const bool bNavigating = NavigationState(CurrentController(GetCamera())) != 0 && IsMouseOver();
  return bNavigating ? cColor(1, 1, 0, 1) : cColor(1, 0, 0, 1);
}

bool cEdMainEditionViewport::OnGuiDraw(const cGuiMessageData&) {
  iWidget* pRoot = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (!IsFocused() || pRoot == nullptr || pSet == nullptr || mpFrameGfx == nullptr) return true;
  // The frame surrounds the whole pane, menu bar included, as four strips 2 thick. For a pane of
  // 400 by 300 the bottom strip starts at y 298 and the right one at x 398, which keeps both
  // inside the pane.
  const cVector3f vPos = pRoot->GetGlobalPosition() + cVector3f(0, 0, 2);
  const cVector2f vSize = pRoot->GetSize();
  const cColor colFrame = GetFrameColor();
  pSet->DrawGfx(mpFrameGfx, vPos, cVector2f(vSize.x, 2), colFrame);
  pSet->DrawGfx(mpFrameGfx, vPos + cVector3f(0, vSize.y - 2, 0), cVector2f(vSize.x, 2), colFrame);
  pSet->DrawGfx(mpFrameGfx, vPos, cVector2f(2, vSize.y), colFrame);
  pSet->DrawGfx(mpFrameGfx, vPos + cVector3f(vSize.x - 2, 0, 0), cVector2f(2, vSize.y), colFrame);
  return true;
}

void cEdMainEditionViewport::OnGridChange() {
  iEdViewport::OnGridChange();
  if (mpViewMenu) mpViewMenu->RequestRefresh();
}

void cEdMainEditionViewport::OnFocusChange(bool abFocused) {
  if (!abFocused) return;
  // The loop clears the switch on this viewport too, so setting it must come afterwards. As a loss
  // of focus is ignored above, the last focused viewport keeps distance culling until another main
  // viewport gains focus.
  for (cEdMainEditionViewport* pViewport : gvViewports)
    if (pViewport->GetEngineViewport()) pViewport->GetEngineViewport()->GetRenderSettings()->mbUseDistanceCulling = false;
  if (GetEngineViewport() && GetRendererIndex() == 0)
    GetEngineViewport()->GetRenderSettings()->mbUseDistanceCulling = true;
}

void cEdMainEditionViewport::SetInputFocus(bool abX) {
  if (cGuiSet* pSet = GetGuiSet()) pSet->SetAttentionWidget(abX ? GetImage() : nullptr, false);
}

void cEdMainEditionViewport::OnConfigChange(cEdConfigHandler* apConfig) {
  if (apConfig) SetSSAOActiveForAll(apConfig->mbShowSSAO);
}

void cEdMainEditionViewport::SetSSAOActiveForAll(bool abX) {
  for (cEdMainEditionViewport* pViewport : gvViewports)
    if (pViewport->GetEngineViewport()) pViewport->GetEngineViewport()->GetRenderSettings()->mbSSAOActive = abX;
}

// The first viewport can answer for the rest because SetSSAOActiveForAll writes one value to them
// all.
bool cEdMainEditionViewport::GetSSAOActive() {
  if (gvViewports.empty() || gvViewports.front()->GetEngineViewport() == nullptr) return false;
  return gvViewports.front()->GetEngineViewport()->GetRenderSettings()->mbSSAOActive;
}

void cEdMainEditionViewport::SetClipRangeForAll(float afNear, float afFar) {
  // Compared with the last range given, or 0.05 to 1000 at the start, so repeating a range touches
  // no camera.
  if (afNear == gfNear && afFar == gfFar) return;
  gfNear = afNear;
  gfFar = afFar;
  for (cEdMainEditionViewport* pViewport : gvViewports) pViewport->GetCamera()->SetClipPlanes(afNear, afFar);
}

void cEdMainEditionViewport::CollectVisibleDrawables() {
  iEdScnWorld* pWorld = mpEditor ? dynamic_cast<iEdScnWorld*>(mpEditor->GetWorld()) : nullptr;
  // A viewport set to some other engine world collects nothing, as the editor's objects are not in
  // the scene it shows.
  if (pWorld && pWorld->GetEngineWorld() == GetWorld()) pWorld->CollectVisibleDrawables(this);
}

namespace {

// No program, vertex buffer, textures or model matrix, and the given blending.
void ResetRenderState(cRendererCallbackFunctions* apFunctions, eMaterialBlendMode aBlend) {
  apFunctions->SetProgram(nullptr);
  apFunctions->SetVertexBuffer(nullptr);
  apFunctions->SetTextureRange(nullptr, 0);
  apFunctions->SetMatrix(nullptr);
  apFunctions->SetBlendMode(aBlend);
}

}  // namespace

void cEdMainEditionViewport::OnWorldDrawn(cRendererCallbackFunctions* apFunctions) {
  // Nothing draws the depth after the world (the post effects leave it alone), and copied here,
  // between the renderer's own targets, the copy does not part the helpers' drawing from the
  // picture they are drawn over, which the driver would then take as two passes. A reflection's
  // nested frame is not the scene.
  iRenderer* pRenderer = apFunctions ? apFunctions->GetRenderer() : nullptr;
  if (GetRendererIndex() != 0 || pRenderer == nullptr || pRenderer->IsRenderingReflection()) return;
  // The frame number is stored only if the copy succeeded; otherwise DrawLevelHelpers finds no
  // match and tries the copy itself.
  if (CopySceneDepth(apFunctions, true)) mlSceneDepthFrame = iRenderer::GetRenderFrameCount();
}

void cEdMainEditionViewport::DrawLevelHelpers(cRendererCallbackFunctions* apFunctions) {
  if (apFunctions == nullptr) return;
  const bool bCopied = mlSceneDepthFrame == iRenderer::GetRenderFrameCount();
  // The mark serves one helper pass. With a copy made in frame 120, the first pass in that frame
  // skips its own copy, while a second pass finds -1 and copies the depth again.
  mlSceneDepthFrame = -1;
  if (GetRendererIndex() == 0 && !bCopied) CopySceneDepth(apFunctions);
  // Helpers are tested against the scene's depth but leave it alone.
  apFunctions->SetDepthWrite(false);
  apFunctions->SetDepthTest(true);
  DrawVisibleDrawables(apFunctions);
  FlushBillboards(apFunctions);
  // The drawables and billboards may leave their own program, buffers or matrix set, so the state
  // is cleared before the draw lists, and again after them for the grid.
  ResetRenderState(apFunctions, eMaterialBlendMode_None);
  FlushDrawLists(apFunctions);
  ResetRenderState(apFunctions, eMaterialBlendMode_Alpha);
  if (mbShowGrid) GetGrid()->DrawAroundCameraTarget(apFunctions);
  if (mbShowAxes) {
    iLowLevelGraphics* pLow = apFunctions->GetLowLevelGfx();
    // Set again because the grid has drawn in between; the axis colours have an alpha of 0.5 and
    // need the blending.
    apFunctions->SetBlendMode(eMaterialBlendMode_Alpha);
    apFunctions->SetProgram(nullptr);
    apFunctions->SetMatrix(nullptr);
    const cVector3f vTarget = GetCameraTarget();
    const cColor vColors[3] = {cColor(1, 0, 0, 0.5f), cColor(0, 1, 0, 0.5f), cColor(0, 0, 1, 0.5f)};
    for (int i = 0; i < 3; ++i) {
      cVector3f vStart(0, 0, 0), vEnd(0, 0, 0);
      // Only component i is filled in, so each line stays on its world axis and merely slides
      // along it with the camera target. For a target of (250, 0, -40) the x line runs from -750
      // to 1250 and the z line from -1040 to 960.
      vStart[i] = vTarget[i] - 1000;
      vEnd[i] = vTarget[i] + 1000;
      if (pLow) pLow->DrawLine(vStart, vEnd, vColors[i]);
    }
  }
  // The world's own drawing after the grid and the axes: its objects' helpers (icons in their
  // type's shade), then the level's clip planes.
  if (auto* pWorld = mpEditor ? dynamic_cast<iEdWorld*>(mpEditor->GetWorld()) : nullptr) {
    apFunctions->SetProgram(nullptr);
    apFunctions->SetMatrix(nullptr);
    // This record lives on the stack, so whatever OnDraw calls must not keep its address after
    // returning.
    cEdViewportDrawData data;
    data.mpViewport = this;
    data.mpFunctions = apFunctions;
    data.mlStage = 3;
    pWorld->OnDraw(&data);
  }
  ResetRenderState(apFunctions, eMaterialBlendMode_Alpha);
  // These helpers run last, over the grid, the axes and the world's own drawing, and start from a
  // cleared state whatever OnDraw left behind.
  RunQueuedDrawHelpers(apFunctions);
  apFunctions->SetBlendMode(eMaterialBlendMode_None);
}

}  // namespace vyke
