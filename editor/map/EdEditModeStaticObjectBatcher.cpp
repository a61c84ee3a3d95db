/*
 * Edits the map's static-object batches through a parent mode with two sub-modes, one that creates
 * box-shaped areas and one that changes which objects belong to a combo. In the batch sub-mode a
 * left press records the drag's start and viewport, OnUpdate keeps its size and the highlighted
 * objects current, and the release picks once more and hands one action to the editor. Hover and
 * release both go through Pick, so they share its filter, pick methods and picker. The selected
 * combo, click mode and show-all flag come from the window once its layout exists, and from the
 * mode's own members until then.
 */
#include "editor/map/EdEditModeStaticObjectBatcher.h"

#include <cstdio>
#include <cstdlib>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdShapeCreator.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdObjStaticObjectBatchArea.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/EdWindowStaticObjectBatcher.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectPicker.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdTransaction.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/Camera.h"

namespace vyke {

// ---- The mode ----

cEdEditModeStaticObjectBatcher::cEdEditModeStaticObjectBatcher(iEditor* apEditor)
    : iEdEditMode(apEditor, u"StaticObjectBatcher") {
  AddSubMode(new cEdEditModeStaticObjectBatcherAreas(apEditor));
  AddSubMode(new cEdEditModeStaticObjectBatcherBatch(apEditor));
}

iEdWindow* cEdEditModeStaticObjectBatcher::CreateWindow() { return new cEdWindowStaticObjectBatcher(this); }

// ---- Areas ----

cEdEditModeStaticObjectBatcherAreas::cEdEditModeStaticObjectBatcherAreas(iEditor* apEditor)
    : iEdEditModeScnShapeObjCreator(apEditor, u"StaticComboAreas") {
  // The box creator is kept in mpBox as well as registered, because SetUpCreationData reads the
  // dragged box from it.
  AddShapeCreator(mpBox = new cBoxCreator(apEditor));
}

cEdEditModeStaticObjectBatcherAreas::~cEdEditModeStaticObjectBatcherAreas() { DestroyUnhostedSubModePane(this); }

iEdObjectType* cEdEditModeStaticObjectBatcherAreas::CreateType() { return new cTypeStaticObjectBatchArea(); }

iEdWindow* cEdEditModeStaticObjectBatcherAreas::CreateWindow() { return new cEdWindowStaticObjectBatcherAreas(this); }

// The base set-up runs first, and its refusal ends the creation data here too. The call names
// iEdEditModeScnObjCreator, not the direct base. The box then becomes the area's transform: centre
// (2, 1, 3) and size (4, 2, 6) give translation (2, 1, 3) and scale (4, 2, 6).
bool cEdEditModeStaticObjectBatcherAreas::SetUpCreationData(iEdObjectData* apData) {
  if (!iEdEditModeScnObjCreator::SetUpCreationData(apData)) return false;
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, mpBox->GetCenter());
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, mpBox->GetSize());
  return true;
}

void cEdEditModeStaticObjectBatcherAreas::DrawActive(const cEdViewportDrawData* apData, int alFrame) {
  iEdEditModeScnShapeObjCreator::DrawActive(apData, alFrame);
  if (apData == nullptr || GetType() == nullptr) return;
  cEdObjectIterator it;
  GetType()->GetObjectIterator(it);
  while (it.HasNext()) {
    auto* pArea = dynamic_cast<cEdObjStaticObjectBatchArea*>(it.Next());
    if (pArea == nullptr) continue;
    // The caller's draw data is const and serves all the areas, so each one gets a copy that
    // carries its own highlight colour.
    cEdViewportDrawData data = *apData;
    data.mHighlightColor = pArea->GetColor();
    pArea->DrawAsHighlighted(&data, alFrame);
  }
}

// ---- Batch ----

cEdEditModeStaticObjectBatcherBatch::cEdEditModeStaticObjectBatcherBatch(iEditor* apEditor)
    : iEdEditMode(apEditor, u"StaticObject Batch"), mpFilter(std::make_unique<cUIPickFilter>("EditModeCombine filter")) {
  // A null editor, or a world that is not an iEdScnWorld, gives the picker a null world.
  mpPicker = std::make_unique<cEdObjectPicker>(dynamic_cast<iEdScnWorld*>(apEditor ? apEditor->GetWorld() : nullptr));
}

cEdEditModeStaticObjectBatcherBatch::~cEdEditModeStaticObjectBatcherBatch() { DestroyUnhostedSubModePane(this); }

iEdWindow* cEdEditModeStaticObjectBatcherBatch::CreateWindow() { return new cEdWindowStaticObjectBatcherBatch(this); }

// A window whose layout is not yet created counts as no window, so the getters below fall back to
// the members instead of asking it.
cEdWindowStaticObjectBatcherBatch* cEdEditModeStaticObjectBatcherBatch::GetBatchWindow() const {
  auto* pWindow = dynamic_cast<cEdWindowStaticObjectBatcherBatch*>(GetWindow());
  return pWindow && pWindow->IsLayoutCreated() ? pWindow : nullptr;
}

int cEdEditModeStaticObjectBatcherBatch::GetClickMode() const {
  cEdWindowStaticObjectBatcherBatch* pWindow = GetBatchWindow();
  return pWindow ? pWindow->GetClickMode() : mlClickMode;
}

bool cEdEditModeStaticObjectBatcherBatch::GetShowAllBatches() const {
  cEdWindowStaticObjectBatcherBatch* pWindow = GetBatchWindow();
  return pWindow ? pWindow->GetShowAllBatches() : mbShowAll;
}

cVykeMap* cEdEditModeStaticObjectBatcherBatch::GetMap() const {
  return dynamic_cast<cVykeMap*>(mpEditor ? mpEditor->GetWorld() : nullptr);
}

// With a window its selection decides, even when it is null; the stored ID is read only without
// one. A negative ID, such as the initial -1, means that no combo is selected.
cEdStaticObjectCombo* cEdEditModeStaticObjectBatcherBatch::GetSelectedCombo() const {
  if (cEdWindowStaticObjectBatcherBatch* pWindow = GetBatchWindow()) return pWindow->GetSelectedCombo();
  cVykeMap* pMap = GetMap();
  return pMap && mlSelectedComboID >= 0 ? pMap->GetCombo(mlSelectedComboID) : nullptr;
}

// Toggle is settled per object by its membership: a member is removed, any other object is added.
// In a toggled box holding member A and non-member B, A gets a removal and B an add. A mode value
// that is neither remove nor toggle acts as add.
iEdAction* cEdEditModeStaticObjectBatcherBatch::CreateObjectAction(cEdStaticObjectCombo* apCombo,
                                                                   iEdScnObject* apObject, int alMode) {
  if (apCombo == nullptr || apObject == nullptr) return nullptr;
  const bool bMember = apCombo->HasObject(apObject);
  const bool bRemove = alMode == eClickMode_Remove || (alMode == eClickMode_Toggle && bMember);
  return bRemove ? apCombo->CreateActionRemoveObject(apObject) : apCombo->CreateActionAddObject(apObject);
}

iEdAction* cEdEditModeStaticObjectBatcherBatch::CreateEditAction(cEdStaticObjectCombo* apCombo,
                                                                 const std::vector<iEdScnObject*>& avPicked,
                                                                 int alMode, bool abBox) {
  if (apCombo == nullptr || avPicked.empty()) return nullptr;
  // A click edits only the first picked object, without a transaction around it.
  if (!abBox) return CreateObjectAction(apCombo, avPicked.front(), alMode);
  auto* pTransaction = new cEdTransaction(u"Add objects to combo");
  for (iEdScnObject* pObject : avPicked) {
    if (iEdAction* pAction = CreateObjectAction(apCombo, pObject, alMode)) pTransaction->AddAction(pAction);
  }
  // If no object gave an action, the empty transaction is deleted and null returned, so the caller
  // adds no undo step that does nothing.
  if (pTransaction->IsEmpty()) {
    delete pTransaction;
    return nullptr;
  }
  return pTransaction;
}

// The absolute values make the drag's direction irrelevant: (4, -4) is a click, while (5, 0) and
// (-5, 0) are boxes, since one axis at the threshold is enough.
bool cEdEditModeStaticObjectBatcherBatch::IsClick(const cVector2l& avDragSize) {
  return std::abs(avDragSize.x) < kBoxThreshold && std::abs(avDragSize.y) < kBoxThreshold;
}

// ID 7 gives "Combo_07" and 123 gives "Combo_123". The buffer holds the prefix, the longest 32-bit
// int with its sign and the terminator, and the text is plain ASCII, so widening it character by
// character is exact.
tWString cEdEditModeStaticObjectBatcherBatch::GetComboItemText(int alID) {
  char sBuffer[24];
  std::snprintf(sBuffer, sizeof(sBuffer), "Combo_%02d", alID);
  tWString sText;
  for (const char* p = sBuffer; *p; ++p) sText += static_cast<char16_t>(*p);
  return sText;
}

// Called by each Pick, but does its work once. The flag is set only after a world is found, so a
// call made before that leaves the set-up to a later one.
void cEdEditModeStaticObjectBatcherBatch::SetUpFilter() {
  if (mbFilterSet) return;
  auto* pWorld = dynamic_cast<iEdWorld*>(mpEditor ? mpEditor->GetWorld() : nullptr);
  if (pWorld == nullptr) return;
  mbFilterSet = true;
  for (const char16_t* sType : {u"Static Object", u"Primitive"}) {
    if (iEdObjectType* pType = pWorld->GetTypeByName(sType)) mpFilter->SetTypeFilter(pType, true);
  }
}

// The order matters: filter, mouse ray, rectangle, viewport and pick method must all be in place
// before Update runs the pick. A box returns all the picker's results, a ray at most the first
// object, and a null viewport an empty list.
std::vector<iEdScnObject*> cEdEditModeStaticObjectBatcherBatch::Pick(cEdViewport* apViewport, bool abBox) {
  std::vector<iEdScnObject*> vPicked;
  if (apViewport == nullptr) return vPicked;
  SetUpFilter();
  cEdEditModeSelect::RefreshMouseRay(apViewport);
  mBoxMethod.SetRect(mvDragStart.x, mvDragStart.y, mvDragSize.x, mvDragSize.y);
  mpPicker->SetViewport(apViewport);
  mpPicker->SetFilter(mpFilter.get());
  mpPicker->SetPickMethod(abBox ? static_cast<cUIPickMethod*>(&mBoxMethod) : &mRayMethod);
  // Viewport, method or rectangle may differ from the last pick, so the old result is marked stale
  // before the update.
  mpPicker->SetStale();
  mpPicker->Update();
  if (abBox) {
    for (int i = 0; i < mpPicker->GetResultNum(); ++i) vPicked.push_back(mpPicker->GetResult(i)->mpObject);
  } else if (iEdScnObject* pFirst = mpPicker->GetFirstObject()) {
    vPicked.push_back(pFirst);
  }
  return vPicked;
}

void cEdEditModeStaticObjectBatcherBatch::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  iEdLayoutViewport* pLayout = mpEditor ? mpEditor->GetFocusedViewport() : nullptr;
  iEdViewport* pViewport = pLayout ? pLayout->GetMessageViewport() : nullptr;
  if (pViewport == nullptr) return;
  const cVector2l vMouse = pViewport->GetMousePosInViewportInt();
  if (mbDragging) mvDragSize = vMouse - mvDragStart;
  // Without a combo a pick could edit nothing, so the highlight is emptied and the pick skipped.
  if (GetSelectedCombo() == nullptr) {
    mvHighlighted.clear();
    return;
  }
  // The preview uses the same threshold test as the release, so it switches from the single object
  // to the box when either axis reaches 5 pixels.
  const bool bBox = mbDragging && !IsClick(mvDragSize);
  // While no button is held the start follows the mouse; during a drag it must stay where the
  // press put it.
  if (!bBox && !mbDragging) mvDragStart = vMouse;
  mvHighlighted = Pick(pViewport, bBox);
}

// A drag starts only from a left press with a combo selected; IsBusy reports it from here on.
void cEdEditModeStaticObjectBatcherBatch::OnViewportMouseDown(const cEdViewportClick* apClick) {
  if (apClick == nullptr || !apClick->mbLeft || GetSelectedCombo() == nullptr) return;
  mbDragging = true;
  mvDragStart = cVector2l(static_cast<int>(apClick->mvPos.x), static_cast<int>(apClick->mvPos.y));
  mvDragSize = cVector2l(0, 0);
  mpDragViewport = apClick->mpViewport;
}

// A move picks nothing itself; the next OnUpdate does that.
void cEdEditModeStaticObjectBatcherBatch::OnViewportMouseMove(const cEdViewportMouseMove* apData) {
  (void)apData;
  mpPicker->SetStale();
}

void cEdEditModeStaticObjectBatcherBatch::OnViewportMouseUp(const cEdViewportClick* apClick) {
  cEdStaticObjectCombo* pCombo = GetSelectedCombo();
  if (apClick == nullptr || !apClick->mbLeft || pCombo == nullptr) return;
  mbDragging = false;
  const cVector2l vPos(static_cast<int>(apClick->mvPos.x), static_cast<int>(apClick->mvPos.y));
  // The size is taken afresh from the release position, as the mouse may have moved since the last
  // OnUpdate. A press at (100, 100) released at (103, 98) gives (3, -2), a click; released at
  // (140, 98) it gives (40, -2), a box.
  mvDragSize = vPos - mvDragStart;
  const bool bBox = !IsClick(mvDragSize);
  if (!bBox) mvDragStart = vPos;
  // The release's own viewport is preferred; the one stored at the press stands in when the click
  // carries none.
  cEdViewport* pViewport = apClick->mpViewport ? static_cast<cEdViewport*>(apClick->mpViewport) : mpDragViewport;
  const std::vector<iEdScnObject*> vPicked = Pick(pViewport, bBox);
  // An empty pick or an edit that changes nothing yields null, and then no undo step is added.
  if (iEdAction* pAction = CreateEditAction(pCombo, vPicked, GetClickMode(), bBox)) mpEditor->AddAction(pAction);
  mvDragSize = cVector2l(0, 0);
  mpDragViewport = nullptr;
}

void cEdEditModeStaticObjectBatcherBatch::DrawCombos(const cEdViewportDrawData* apData) const {
  cVykeMap* pMap = GetMap();
  if (pMap == nullptr) return;
  if (GetShowAllBatches()) {
    for (const auto& pCombo : pMap->GetCombos()) pCombo->Draw(apData);
  } else if (cEdStaticObjectCombo* pCombo = GetSelectedCombo()) {
    pCombo->Draw(apData);
  }
}

// Needs non-null draw data, which both callers have checked. A drag still small enough to be a
// click draws no rectangle.
void cEdEditModeStaticObjectBatcherBatch::DrawDragRect(const cEdViewportDrawData* apData) const {
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  if (pFunctions == nullptr || apData->mpViewport == nullptr || !mbDragging || IsClick(mvDragSize)) return;
  iLowLevelGraphics* pLow = pFunctions->GetLowLevelGfx();
  const cVector2l& vSize = apData->mpViewport->GetSize();
  pFunctions->SetProgram(nullptr);
  pFunctions->SetVertexBuffer(nullptr);
  // The flat projection spans the viewport's size, so the drag's pixel coordinates can be used as
  // they are.
  pFunctions->SetFlatProjection(cVector2f(static_cast<float>(vSize.x), static_cast<float>(vSize.y)), -1000, 1000);
  pFunctions->SetMatrix(nullptr);
  if (pLow) {
    pLow->DrawLineRect(cRect2f(static_cast<float>(mvDragStart.x), static_cast<float>(mvDragStart.y),
                               static_cast<float>(mvDragSize.x), static_cast<float>(mvDragSize.y)),
                       0, cColor(1, 1, 1, 1));
  }
  // Puts the normal projection and the camera's view matrix back; otherwise what is drawn next
  // would still use the flat projection.
  pFunctions->SetNormalFrustumProjection();
  if (cCamera* pCamera = apData->mpViewport->GetCamera()) pFunctions->SetModelViewMatrix(pCamera->GetViewMatrix());
  pFunctions->SetMatrix(nullptr);
}

// Draws in the main stage only, so calls for other stages do not repeat the overlay. Highlighted
// objects appear here as icons, whereas DrawHelpers draws their meshes.
void cEdEditModeStaticObjectBatcherBatch::OnDraw(const cEdViewportDrawData* apData) {
  if (apData == nullptr || GetDrawStage(apData) != kMainDrawStage) return;
  DrawCombos(apData);
  if (apData->mpFunctions) apData->mpFunctions->SetProgram(nullptr);
  for (iEdScnObject* pObject : mvHighlighted) pObject->DrawIcon(apData, false, cColor(1, 1, 1, 0.5f));
  DrawDragRect(apData);
}

void cEdEditModeStaticObjectBatcherBatch::DrawActive(const cEdViewportDrawData* apData, int alFrame) {
  (void)alFrame;
  if (auto* pViewport = apData ? dynamic_cast<iEdViewport*>(apData->mpViewport) : nullptr)
    pViewport->QueueDrawHelpers(this);
}

void cEdEditModeStaticObjectBatcherBatch::DrawHelpers(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  iLowLevelGraphics* pLow = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pLow == nullptr) return;
  // The negative offset pulls the overlay towards the viewer in depth, so faces lying exactly on
  // the scene's surfaces pass the depth test instead of flickering against them. With depth writes
  // off, the overlay does not hide what is drawn later.
  pLow->SetPolygonOffsetActive(true);
  pLow->SetPolygonOffset(-5, -5);
  pFunctions->SetDepthTest(true);
  pFunctions->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  pFunctions->SetDepthWrite(false);
  DrawCombos(apData);
  for (iEdScnObject* pObject : mvHighlighted) {
    iEngineObject* pEngine = pObject->GetEngineObject();
    // Highlighted objects without an engine object or a mesh entity are skipped; the others are
    // covered in half-transparent white.
    if (pEngine && pEngine->GetMeshEntity() && apData->mpViewport) {
      apData->mpViewport->DrawMeshEntityFlat(pEngine->GetMeshEntity(), cColor(1, 1, 1, 0.5f), pFunctions);
    }
  }
  DrawDragRect(apData);
  // The offset is render state that outlasts this call, so it is switched off again before later
  // drawing.
  pLow->SetPolygonOffsetActive(false);
}

}  // namespace vyke
