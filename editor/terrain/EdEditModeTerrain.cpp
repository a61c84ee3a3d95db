/*
 * Tracks the mouse over the terrain and turns brush drags into undoable strokes. On an update the
 * terrain mode intersects the focused viewport's mouse ray with the terrain and keeps the hit; the
 * layered sub-modes read it back as their brush position. A left press opens a stroke on the
 * current brush, each update applies it, and the release closes it and hands one action to the
 * editor. For drawing, the terrain mode binds the program that follows the height map, and the
 * brush then draws its outline with it. Sub-modes look the terrain up through the mode and must
 * cope with there being none.
 */
#include "editor/terrain/EdEditModeTerrain.h"

#include "editor/terrain/EdWindowTerrain.h"

#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainBrush.h"
#include "editor/terrain/EdTerrainEditSubModeLayeredPane.h"
#include "editor/terrain/EdTerrainEditSubModeDecals.h"
#include "editor/terrain/EdTerrainEditSubModeUndergrowth.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "editor/terrain/EdTerrainOwner.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

cEdTerrain* iTerrainEditSubMode::GetTerrain() const { return mpTerrainMode->GetTerrain(); }

// ---- Terrain mode ----

cEdEditModeTerrain::cEdEditModeTerrain(iEditor* apEditor) : iEdEditMode(apEditor, u"Terrain") {
  AddSubMode(new cTerrainEditSubModeHeightmap(this));
  AddSubMode(new cTerrainEditSubModeTexture(this));
  AddSubMode(new cTerrainEditSubModeDiffuseColorBlend(this));
  AddSubMode(new cTerrainEditSubModeDecals(this));
  AddSubMode(new cTerrainEditSubModeUndergrowth(this));
}

// Asked of the world on each call and not kept, so a change of world needs no notice here.
cEdTerrain* cEdEditModeTerrain::GetTerrain() const {
  auto* pOwner = dynamic_cast<iEdTerrainOwner*>(GetWorld());
  return pOwner ? pOwner->GetTerrain() : nullptr;
}

void cEdEditModeTerrain::DispatchMessage(int alMessage, void* apData) {
  const bool bClickOrDraw = alMessage == eEdModuleMsg_Draw || alMessage == eEdModuleMsg_ViewportMouseDown ||
                            alMessage == eEdModuleMsg_ViewportMouseUp;
  // An update needs an active terrain but not the mouse over it: the update is what finds the
  // mouse again, so dropping it off the terrain would leave the flag false for good. Messages of
  // other kinds go straight to the base class.
  if (bClickOrDraw || alMessage == eEdModuleMsg_Update) {
    cEdTerrain* pTerrain = GetTerrain();
    if (pTerrain == nullptr || !pTerrain->IsActive()) return;
    // A release off the terrain still reaches the sub-mode, so that a stroke begun on it ends
    // there with its one undo step instead of staying open.
    if (bClickOrDraw && alMessage != eEdModuleMsg_ViewportMouseUp && !mbMouseOverTerrain) return;
  }
  iEdEditMode::DispatchMessage(alMessage, apData);
}

iEdWindow* cEdEditModeTerrain::CreateWindow() { return new cEdWindowTerrain(this); }

bool cEdEditModeTerrain::SetUpTerrainProgram(const cEdViewportDrawData* apData, const cMatrixf& a_mtxModel) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  auto* pViewport = apData ? dynamic_cast<iEdViewport*>(apData->mpViewport) : nullptr;
  iGpuProgram* pProgram = pViewport ? pViewport->GetTerrainMouseProgram() : nullptr;
  cEdTerrain* pTerrain = GetTerrain();
  // Checked before anything is bound, so a false result leaves the render state as the caller set
  // it.
  if (pFunctions == nullptr || pProgram == nullptr || pTerrain == nullptr) return false;
  pFunctions->SetProgram(pProgram);
  iRenderer* pRenderer = pFunctions->GetRenderer();
  cFrustum* pFrustum = pRenderer ? pRenderer->GetCurrentFrustum() : nullptr;
  // The view is applied to a point first and the projection second; without a frustum the identity
  // stands in.
  pProgram->SetMatrixf(1, pFrustum ? cMath::MatrixMul(pFrustum->GetProjectionMatrix(), pFrustum->GetViewMatrix())
                                   : cMatrixf_Identity);
  // The terrain is centred on the origin: world x and z run from -S/2 to S/2, and the program
  // adds S/2 before scaling by 1/S to reach the height map's 0..1.
  const float fSide = static_cast<float>(pTerrain->GetHeightMapSize()) * pTerrain->GetUnitSize();
  // A map of 256 samples at unit size 0.5 is 128 wide: x = -64 gives (-64 + 64) / 128 = 0 and x =
  // 64 gives 1. An empty map would divide by zero, so it is left out.
  if (fSide > 0) pProgram->SetVec4f(2, fSide / 2, fSide / 2, 1 / fSide, 1 / fSide);
  pProgram->SetVec3f(3, pTerrain->GetMaxHeight(), 0, 0);
  pProgram->SetFloat(6, 0);
  cEdTerrainHeightMapLayer* pHeights = pTerrain->GetHeightMapLayer();
  pFunctions->SetTexture(1, pHeights ? pHeights->GetTexture() : nullptr);
  pProgram->SetMatrixf(4, a_mtxModel);
  return true;
}

void cEdEditModeTerrain::DrawHelpers(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  if (pFunctions == nullptr || GetTerrain() == nullptr) return;
  pFunctions->SetMatrix(nullptr);
  // The textures are cleared before the set-up, which binds the height map to unit 1; the other
  // way round it would be lost.
  pFunctions->SetTextureRange(nullptr, 0, 15);
  pFunctions->SetDepthTest(false);
  SetUpTerrainProgram(apData, cMatrixf_Identity);
}

void cEdEditModeTerrain::OnDraw(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  if (pFunctions == nullptr) return;
  pFunctions->SetMatrix(nullptr);
  pFunctions->SetTextureRange(nullptr, 0, 15);
  pFunctions->SetProgram(nullptr);
  // With the depth test off the marker shows even where a hill stands in front of it.
  pFunctions->SetDepthTest(false);
  if (IsBrushShown()) pFunctions->GetLowLevelGfx()->DrawSphere(mvBrushPos, 0.05f, cColor(0, 0, 1, 1), 32);
  pFunctions->SetDepthTest(true);
  // The model matrix moves to the brush, so what is drawn around the origin after this appears
  // there.
  SetUpTerrainProgram(apData, cMath::MatrixTranslate(mvBrushPos));
}

void cEdEditModeTerrain::OnPostDraw(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  if (pFunctions == nullptr) return;
  pFunctions->SetTextureRange(nullptr, 0, 15);
  // The terrain program would otherwise still be bound for whatever is drawn next.
  pFunctions->SetProgram(nullptr);
  pFunctions->SetDepthTest(true);
}

int cEdEditModeTerrain::GetDrawStage(const cEdViewportDrawData* apData) const { return apData->mlStage; }

bool cEdEditModeTerrain::IsBrushShown() const {
  cEdTerrain* pTerrain = GetTerrain();
  return mbMouseOverTerrain && pTerrain && pTerrain->IsActive();
}

void cEdEditModeTerrain::DrawActive(const cEdViewportDrawData* apData, int alFrame) {
  (void)alFrame;
  auto* pViewport = apData ? dynamic_cast<iEdViewport*>(apData->mpViewport) : nullptr;
  if (pViewport && IsBrushShown()) pViewport->DrawSphere(mvBrushPos, 0.05f, cColor(0, 0, 1, 1));
}

void cEdEditModeTerrain::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  cEdTerrain* pTerrain = GetTerrain();
  iEdLayoutViewport* pFocused = mpEditor->GetFocusedViewport();
  iEdViewport* pViewport = pFocused ? pFocused->GetMessageViewport() : nullptr;
  // Without a focused viewport there is no ray to follow: the last hit stands.
  if (pTerrain == nullptr || pViewport == nullptr) return;
  cVector3f vPos(0, 0, 0);
  cVector2f vCoords(0, 0);
  const bool bHit =
      pTerrain->GetMouseRayIntersection(pViewport->GetMouseRayStart(), pViewport->GetMouseRayEnd(), vPos, vCoords);
  // The position and coordinates count on a hit alone; on a miss the zeros set above are not taken
  // over.
  SetMouseHit(bHit, vPos, vCoords);
}

void cEdEditModeTerrain::SetMouseHit(bool abHit, const cVector3f& avPos, const cVector2f& avCoords) {
  mbMouseOverTerrain = abHit;
  // A miss keeps the last point on the terrain, so a stroke dragged over the edge still has a
  // brush position until its release.
  if (!abHit) return;
  mvBrushPos = avPos;
  mvBrushCoords = avCoords;
}

// ---- Layered sub-modes ----

iTerrainEditSubModeLayered::iTerrainEditSubModeLayered(cEdEditModeTerrain* apMode, const tWString& asName)
    : iEdEditMode(apMode->GetEditor(), asName), iTerrainEditSubMode(apMode) {}

iTerrainEditSubModeLayered::~iTerrainEditSubModeLayered() {
  // The body runs before the members are destroyed, so the brushes still exist while the pane goes
  // and while their images are released.
  DestroyUnhostedSubModePane(this);
  for (auto& pBrush : mvBrushes) pBrush->DestroyImages();
}

void iTerrainEditSubModeLayered::AddBrush(iEdTerrainBrush* apBrush) {
  if (apBrush) mvBrushes.emplace_back(apBrush);
}

iEdTerrainBrush* iTerrainEditSubModeLayered::GetBrush(int alIndex) const {
  // An index out of range gives null, which lets a reset of a sub-mode without brushes end with no
  // current brush.
  if (alIndex < 0 || alIndex >= GetBrushCount()) return nullptr;
  return mvBrushes[static_cast<size_t>(alIndex)].get();
}

// The brush is kept as a bare pointer and not taken over, so it should be one of this sub-mode's
// own; null means no brush. It is set before the pane is told, and the pane may not exist yet.
void iTerrainEditSubModeLayered::SetCurrentBrush(iEdTerrainBrush* apBrush) {
  mpCurrentBrush = apBrush;
  // The pane hides the previous brush's inputs and shows the new one's.
  if (auto* pPane = dynamic_cast<iTerrainEditSubModeLayeredPane*>(GetWindow())) pPane->ShowCurrentBrushPane();
  // A change of the height map's size updates the noise map of the brush current at that time
  // only; the others catch up here when they are chosen.
  if (mpCurrentBrush) mpCurrentBrush->UpdateNoiseMap();
}

void iTerrainEditSubModeLayered::RebuildBrushKernels() {
  // Covers the brushes that are not current too, because choosing a brush later asks only for its
  // noise map here.
  for (auto& pBrush : mvBrushes) pBrush->UpdateKernel(true);
}

const cVector2f& iTerrainEditSubModeLayered::GetBrushCoords() const { return mpTerrainMode->GetBrushCoords(); }
const cVector3f& iTerrainEditSubModeLayered::GetBrushPosition() const { return mpTerrainMode->GetBrushPosition(); }
float iTerrainEditSubModeLayered::GetTimeStep() const { return mpEditor->GetTimeStep(); }

void iTerrainEditSubModeLayered::OnReset() {
  for (auto& pBrush : mvBrushes) pBrush->Reset();
  SetCurrentBrush(GetBrush(0));
}

void iTerrainEditSubModeLayered::OnPreCreateLayoutInit() {
  for (auto& pBrush : mvBrushes) {
    // Only the brushes that filter the height map have taps to build; the cast passes over the
    // rest.
    if (auto* pFilter = dynamic_cast<iEdHeightMapFilterBrush*>(pBrush.get())) pFilter->BuildFilterTaps();
  }
}

void iTerrainEditSubModeLayered::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (mpCurrentBrush == nullptr) return;
  cEdTerrain* pTerrain = GetTerrain();
  if (pTerrain && pTerrain->IsHeightMapSizeChanged()) {
    // Clearing the flag makes one change of size cause one update. This comes before the stroke is
    // applied, so the brush does not paint with a noise map made for the old size.
    pTerrain->SetHeightMapSizeChanged(false);
    mpCurrentBrush->UpdateNoiseMap();
  }
  // Applied on each update and not on mouse movement, so holding the button still goes on
  // painting.
  if (mbStrokeActive) mpCurrentBrush->ApplyAtBrushPosition();
}

void iTerrainEditSubModeLayered::OnViewportMouseDown(const cEdViewportClick* apClick) {
  if (apClick == nullptr || !apClick->mbLeft || mpCurrentBrush == nullptr) return;
  // The brush may refuse; then no stroke is open, updates apply nothing and the release is
  // ignored.
  mbStrokeActive = mpCurrentBrush->StartStroke();
}

void iTerrainEditSubModeLayered::OnViewportMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr || !apClick->mbLeft || !mbStrokeActive || mpCurrentBrush == nullptr) return;
  // Cleared before the stroke is closed, so the sub-mode is no longer busy even when the brush
  // returns no stroke.
  mbStrokeActive = false;
  iEdTerrainLayerStroke* pStroke = mpCurrentBrush->EndStroke();
  iEdTerrainLayer* pLayer = pStroke ? pStroke->GetLayer() : nullptr;
  // The layer builds the action, so undoing is left to the kind of layer painted. A stroke without
  // a layer adds no undo step.
  if (pLayer) mpEditor->AddAction(pLayer->CreateAddStrokeAction(pStroke));
}

void iTerrainEditSubModeLayered::DrawActive(const cEdViewportDrawData* apData, int alFrame) {
  (void)alFrame;
  auto* pViewport = apData ? dynamic_cast<iEdViewport*>(apData->mpViewport) : nullptr;
  // Nothing is drawn yet: the viewport gets this sub-mode in its queue, and the drawing is done in
  // DrawHelpers.
  if (pViewport && mpCurrentBrush && mpTerrainMode->IsBrushShown()) pViewport->QueueDrawHelpers(this);
}

void iTerrainEditSubModeLayered::DrawHelpers(const cEdViewportDrawData* apData) {
  if (apData == nullptr || mpCurrentBrush == nullptr) return;
  // Must come first: the program it binds is what lays the brush's outline on the terrain.
  mpTerrainMode->DrawHelpers(apData);
  mpCurrentBrush->Draw(apData, GetBrushPosition());
}

void iTerrainEditSubModeLayered::OnDraw(const cEdViewportDrawData* apData) {
  if (apData && mpCurrentBrush) mpCurrentBrush->Draw(apData, GetBrushPosition());
}

void iTerrainEditSubModeLayered::OnTerrainLayerChange(const cEdTerrainLayerChange* apData) {
  // Changes to another sub-mode's layer are passed over, so painting there costs no rebuild here.
  if (apData && apData->mlKind == 0 && apData->mpLayer == GetLayer()) RebuildBrushKernels();
}

cTerrainEditSubModeHeightmap::cTerrainEditSubModeHeightmap(cEdEditModeTerrain* apMode)
    : iTerrainEditSubModeLayered(apMode, u"HeightMap") {
  // The first brush added is the one a reset makes current, here the raise brush.
  AddBrush(new cEdHeightMapRaiseBrush(this));
  AddBrush(new cEdHeightMapFlattenBrush(this));
  AddBrush(new cEdHeightMapSmoothBrush(this));
}

iEdTerrainDataMapHelper* cTerrainEditSubModeHeightmap::GetDataMapHelper() {
  cEdTerrain* pTerrain = GetTerrain();
  return pTerrain ? pTerrain->GetHeightMapHelper() : nullptr;
}

iEdTerrainLayer* cTerrainEditSubModeHeightmap::GetLayer() {
  cEdTerrain* pTerrain = GetTerrain();
  return pTerrain ? pTerrain->GetHeightMapLayer() : nullptr;
}

iEdWindow* cTerrainEditSubModeHeightmap::CreateWindow() { return new cHeightMapSubModePane(mpEditor, this); }

cTerrainEditSubModeTexture::cTerrainEditSubModeTexture(cEdEditModeTerrain* apMode)
    : iTerrainEditSubModeLayered(apMode, u"Texture") {
  // Adding comes first and so is current after a reset; erasing has to be chosen.
  AddBrush(new cEdTextureBrushAdd(this));
  AddBrush(new cEdTextureBrushErase(this));
}

iEdTerrainDataMapHelper* cTerrainEditSubModeTexture::GetDataMapHelper() {
  cEdTerrain* pTerrain = GetTerrain();
  return pTerrain ? pTerrain->GetBitmapHelper() : nullptr;
}

iEdTerrainLayer* cTerrainEditSubModeTexture::GetLayer() {
  cEdTerrain* pTerrain = GetTerrain();
  // The stored pointer may outlive its layer, so it is only compared with the terrain's blend
  // layers and not followed.
  if (mpTargetLayer == nullptr || pTerrain == nullptr) return nullptr;
  // A removed layer is gone with its undo step: it is never painted again.
  for (int i = 0; i < pTerrain->GetBlendLayerNum(); ++i)
    if (pTerrain->GetBlendLayer(i) == mpTargetLayer) return mpTargetLayer;
  return nullptr;
}

iEdWindow* cTerrainEditSubModeTexture::CreateWindow() { return new cTextureSubModePane(mpEditor, this); }

void cTerrainEditSubModeTexture::OnReset() {
  iTerrainEditSubModeLayered::OnReset();
  // Until the next SetTarget there is no layer to paint, though the channel number stays as it
  // was.
  mpTargetLayer = nullptr;
}

void cTerrainEditSubModeTexture::SetTarget(iEdTerrainLayer* apLayer, int alChannel) {
  mpTargetLayer = apLayer;
  mlTargetChannel = alChannel;
  // Only blend layer brushes have a channel. They get it before the kernels are rebuilt, so the
  // rebuild already sees the new layer and channel.
  for (int i = 0; i < GetBrushCount(); ++i) {
    if (auto* pBrush = dynamic_cast<iEdBlendLayerBrush*>(GetBrush(i))) pBrush->mlChannel = alChannel;
  }
  RebuildBrushKernels();
}

cTerrainEditSubModeDiffuseColorBlend::cTerrainEditSubModeDiffuseColorBlend(cEdEditModeTerrain* apMode)
    : iTerrainEditSubModeLayered(apMode, u"DiffuseColorBlend") {
  // Replacing is the brush current after a reset.
  AddBrush(new cEdDiffuseColorBlendBrushReplace(this));
  AddBrush(new cEdDiffuseColorBlendBrushAdd(this));
}

iEdTerrainDataMapHelper* cTerrainEditSubModeDiffuseColorBlend::GetDataMapHelper() {
  cEdTerrain* pTerrain = GetTerrain();
  // The same bitmap helper that the texture sub-mode uses.
  return pTerrain ? pTerrain->GetBitmapHelper() : nullptr;
}

iEdTerrainLayer* cTerrainEditSubModeDiffuseColorBlend::GetLayer() {
  cEdTerrain* pTerrain = GetTerrain();
  // The terrain is asked for this layer directly, so unlike the texture sub-mode there is no
  // target to choose or to go stale.
  return pTerrain ? pTerrain->GetDiffuseColorBlendLayer() : nullptr;
}

iEdWindow* cTerrainEditSubModeDiffuseColorBlend::CreateWindow() {
  return new cDiffuseColorBlendSubModePane(mpEditor, this);
}

}  // namespace vyke
