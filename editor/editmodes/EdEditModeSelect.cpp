#include "editor/editmodes/EdEditModeSelect.h"

#include <algorithm>
#include <cstdlib>

#include "editor/framework/EdDocument.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/input/Input.h"
#include "engine/input/InputTypes.h"
#include "engine/input/Keyboard.h"
#include "engine/setup/Engine.h"

namespace vyke {

iEdSelector::~iEdSelector() {
  if (mpMode && mpMode->GetSelector() == this) mpMode->SetSelector(nullptr);
}

// ---- Main selector ----

bool cEdSelectorMain::OnMouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) {
  if ((alButtons & 1) == 0) return false;
  mbBusy = true;
  mpViewport = apViewport;
  mvPressPos = avPos;
  mvDragOffset = cVector2l(0, 0);
  return true;
}

void cEdSelectorMain::SetMousePosition(const cVector2l& avPos) {
  if (mbBusy) mvDragOffset = cVector2l(avPos.x - mvPressPos.x, avPos.y - mvPressPos.y);
}

bool cEdSelectorMain::ShowsRectangle() const {
  return mbBusy && (std::abs(mvDragOffset.x) > kClickSlack || std::abs(mvDragOffset.y) > kClickSlack);
}

iEdScnObject* cEdSelectorMain::ChooseClickedObject(const std::vector<iEdScnObject*>& avPicked) {
  if (avPicked.empty()) return nullptr;
  if (avPicked != mvPreviousPick) return avPicked.front();
  for (size_t i = 0; i < avPicked.size(); ++i) {
    if (!avPicked[i]->IsSelectedBy(mpMode)) continue;
    // The one after the selected one; past the farthest, none.
    return i + 1 < avPicked.size() ? avPicked[i + 1] : nullptr;
  }
  return avPicked.front();
}

bool cEdSelectorMain::OnMouseUp(const cVector2l& avPos) {
  if (!mbBusy) return false;
  SetMousePosition(avPos);
  mbBusy = false;
  mBoxMethod.SetRect(mvPressPos.x, mvPressPos.y, mvDragOffset.x, mvDragOffset.y);
  const bool bClick = std::abs(mvDragOffset.x) <= kClickSlack && std::abs(mvDragOffset.y) <= kClickSlack;

  cEdObjectPicker* pPicker = mpMode->GetObjectPicker();
  pPicker->SetViewport(mpViewport);
  pPicker->SetPickMethod(bClick ? static_cast<cUIPickMethod*>(&mRayMethod) : &mBoxMethod);
  pPicker->SetFilter(mpMode->GetSelectionFilter());
  pPicker->SetStale();
  pPicker->Update();
  std::vector<iEdScnObject*> vPicked;
  for (int i = 0; i < pPicker->GetResultNum(); ++i) vPicked.push_back(pPicker->GetResult(i)->mpObject);

  iEdSelectMode* pMode = mpMode->ChooseSelectMode();
  tEdScnObjList lstChosen;
  if (bClick) {
    if (iEdScnObject* pObject = ChooseClickedObject(vPicked)) lstChosen.push_back(pObject);
    mvPreviousPick = vPicked;
  } else {
    lstChosen.assign(vPicked.begin(), vPicked.end());
  }
  if (pMode->Apply(lstChosen)) {
    if (iEditor* pEditor = mpMode->GetEditor()) {
      pEditor->AddAction(mpMode->GetSelection()->CreateSelectObjectsAction(pMode->GetResult()));
    }
  }
  return true;
}

// ---- Highlighter selector ----

cEdSelectorHighlighter::cEdSelectorHighlighter(cEdEditModeSelect* apMode) : iEdSelector(apMode) {}

cEdSelectorHighlighter::~cEdSelectorHighlighter() {
  if (mpMode && mpMode->GetSelector() == this) mpMode->SetSelector(nullptr);
}

bool cEdSelectorHighlighter::OnMouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) {
  (void)apViewport, (void)avPos;
  mlButtons = alButtons;
  return false;
}

bool cEdSelectorHighlighter::OnMouseUp(const cVector2l& avPos) {
  (void)avPos;
  if (mpCallback == nullptr) return false;
  cGuiMessageData data(mlButtons & 7);
  return mpCallback(mpCallbackObject, nullptr, data);
}

void cEdSelectorHighlighter::Update(float afTimeStep) {
  (void)afTimeStep;
  if (!mpMode->MouseMovedThisFrame()) return;
  cEdObjectPicker* pPicker = mpMode->GetObjectPicker();
  pPicker->SetViewport(mpMode->GetMouseViewport());
  pPicker->SetFilter(&mFilter);
  pPicker->SetPickMethod(&mRayMethod);
  if (!mvCandidates.empty()) pPicker->SetCandidates(&mvCandidates);
  pPicker->SetStale();
  pPicker->Update();
  mpHovered = pPicker->GetFirstObject();
}

void cEdSelectorHighlighter::OnSetActive(bool abX) { mpMode->SetManipulatorsEnabled(!abX); }

void cEdSelectorHighlighter::AddHighlightedObject(iEdScnObject* apObject) {
  if (std::find(mlstHighlighted.begin(), mlstHighlighted.end(), apObject) == mlstHighlighted.end()) {
    mlstHighlighted.push_back(apObject);
  }
}

void cEdSelectorHighlighter::RemoveHighlightedObject(iEdScnObject* apObject) {
  auto it = std::find(mlstHighlighted.begin(), mlstHighlighted.end(), apObject);
  if (it != mlstHighlighted.end()) mlstHighlighted.erase(it);
}

// ---- The mode ----

cEdEditModeSelect::cEdEditModeSelect(iEditor* apEditor, const tWString& asName)
    : iEdEditMode(apEditor, asName),
      mpMainSelector(std::make_unique<cEdSelectorMain>(this)),
      mpFilter(std::make_unique<cUIPickFilter>("Selection filter")) {
  auto* pWorld = apEditor ? dynamic_cast<iEdWorld*>(apEditor->GetWorld()) : nullptr;
  mpSelection = std::make_unique<cEdSelection>(this, pWorld);
  mpSelectMain = std::make_unique<cEdSelectMode_SelectMain>(mpSelection.get());
  mpToggle = std::make_unique<cEdSelectMode_Toggle>(mpSelection.get());
  mpDeselect = std::make_unique<cEdSelectMode_Deselect>(mpSelection.get());
  mpFilter->SetAllPass(true);
  mpPicker = std::make_unique<cEdObjectPicker>(dynamic_cast<iEdScnWorld*>(pWorld));
}

cEdEditModeSelect::~cEdEditModeSelect() {
  // The selected objects are not told: they may already be gone with the world.
  mpSelection->DropComponents();
  mpSelection->SetObjectContainer(nullptr);
}

bool cEdEditModeSelect::IsBusy() const { return IsSelectorBusy(); }

iEdSelectMode* cEdEditModeSelect::ChooseSelectMode() const {
  if (mbCtrl) return mpDeselect.get();
  if (mbShift) return mpToggle.get();
  return mpSelectMain.get();
}

void cEdEditModeSelect::SetSelector(iEdSelector* apSelector) {
  iEdSelector* pNew = apSelector ? apSelector : mpMainSelector.get();
  if (pNew == mpSelector) return;
  if (mpSelector) mpSelector->OnSetActive(false);
  mpSelector = pNew;
  mpSelector->OnSetActive(true);
}

void cEdEditModeSelect::CancelSelector() {
  mbPressed = false;
  if (mpSelector) mpSelector->Cancel();
}

void cEdEditModeSelect::MouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) {
  mpMouseViewport = apViewport;
  if (mpSelector) mpSelector->OnMouseDown(apViewport, avPos, alButtons);
  mfPressTime = 0;
  mbPressed = true;
}

void cEdEditModeSelect::MouseMove(cEdViewport* apViewport, const cVector2l& avPos) {
  mpMouseViewport = apViewport;
  mpPicker->SetStale();
  mbMouseMoved = true;
  if (mpSelector == mpMainSelector.get()) mpMainSelector->SetMousePosition(avPos);
}

void cEdEditModeSelect::MouseUp(const cVector2l& avPos) {
  if (IsSelectorBusy()) {
    mpSelector->OnMouseUp(avPos);
    mbPressed = false;
    mpSelector->Cancel();
  }
  if (mpSelector) mpSelector->Cancel();
}

bool cEdEditModeSelect::CanDuplicate() const {
  iEdObjectType* pType = mpSelection->GetSelectionType();
  return mpSelection->GetComponentNum() > 0 && !mpSelection->IsLocked() && pType->CanClone() &&
         mpSelection->GetSelectionType()->CanCloneAll();
}

bool cEdEditModeSelect::CanDelete() const {
  iEdObjectType* pType = mpSelection->GetSelectionType();
  return mpSelection->GetComponentNum() > 0 && !mpSelection->IsLocked() && pType->CanDelete() &&
         mpSelection->GetSelectionType()->CanDeleteAll();
}

void cEdEditModeSelect::Duplicate() {
  if (mpEditor) mpEditor->AddAction(mpSelection->CreateCloneObjectsAction(true));
}

void cEdEditModeSelect::Delete() {
  if (mpEditor) mpEditor->AddAction(mpSelection->CreateDeleteObjectsAction());
}

void cEdEditModeSelect::OnSelectedObjectDeleted(iEdObject* apObject) {
  mpSelection->RemoveComponent(dynamic_cast<iEdScnObject*>(apObject));
}

// ---- Module messages ----

void cEdEditModeSelect::OnReset() {
  // The world is reset after the modes: the selection lets go of its objects and of the
  // container before both are gone.
  mpSelection->SetNotify(false);
  mpSelection->ClearSelection();
  mpSelection->ClearModifiedFlag();
  mpSelection->SetObjectContainer(nullptr);
  mpSelection->SetNotify(true);
  mbEditPaneRebuild = true;
  SetSelector(nullptr);
  CancelSelector();
  mbDuplicate = false;
}

void cEdEditModeSelect::OnUpdate(float afTimeStep) {
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  iKeyboard* pKeyboard = pEngine && pEngine->GetInput() ? pEngine->GetInput()->GetKeyboard() : nullptr;
  if (pKeyboard) {
    const int lModifiers = pKeyboard->GetModifier();
    SetModifiers((lModifiers & eKeyModifier_Shift) != 0, (lModifiers & eKeyModifier_Ctrl) != 0);
  }
  if (mpSelector) mpSelector->Update(afTimeStep);
  mbMouseMoved = false;
  if (mbPressed) mfPressTime += afTimeStep;
  if (mbManipulatorsOutdated) {
    mpSelection->GetSelectionType()->UpdateFromSelection();
    mbManipulatorsOutdated = false;
  }
}

void cEdEditModeSelect::OnSelectionChange() {
  mbEditPaneRebuild = true;
  mbManipulatorsOutdated = true;
}

void cEdEditModeSelect::OnObjectAdd(iEdObject* apObject) {
  if (mpSelection->HasObject(dynamic_cast<iEdScnObject*>(apObject))) OnSelectionChange();
}

void cEdEditModeSelect::OnObjectRemove(iEdObject* apObject) {
  if (mpSelection->HasObject(dynamic_cast<iEdScnObject*>(apObject))) OnSelectionChange();
}

void cEdEditModeSelect::OnViewportMouseMove(const cEdViewportMouseMove* apData) {
  (void)apData;
  mpPicker->SetStale();
}

void cEdEditModeSelect::OnActivate() { mpSelection->SetObjectContainer(GetObjectContainer()); }

void cEdEditModeSelect::OnDeactivate() {
  // Leaving Select clears the selection, as one step that can be undone.
  if (!HasOwnUndoContext() && mpSelection->GetComponentNum() > 0 && mpEditor) {
    mpEditor->AddAction(mpSelection->CreateSelectObjectsAction(tEdScnObjList()));
  }
}

}  // namespace vyke
