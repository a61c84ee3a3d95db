/*
 * Selects objects with the mouse and moves, clones or deletes them as undoable steps. A press goes
 * to the current manipulator, which may open a pending transaction, and then to the active
 * selector; the release either records the drag or lets the selector pick and apply the select
 * mode that Shift and Ctrl choose. A changed selection asks for a redraw and raises flags, from
 * which OnUpdate rebuilds the manipulators and the edit pane. The mode owns mpPendingTransaction
 * until the editor takes it, and every path that ends a drag has to hand it over or delete it and
 * clear the pointer.
 */
#include "editor/editmodes/EdEditModeSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdManipulatorCanvas.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/editmodes/ScnObjManipulator.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdInputHandler.h"
#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdAuxRenderer.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTransaction.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/input/Input.h"
#include "engine/input/InputTypes.h"
#include "engine/input/Keyboard.h"
#include "engine/scene/Camera.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// What the manipulators draw with: the drawing viewport's flat-colour helper and the render
// functions of its pass.
class cViewportManipulatorCanvas : public iEdManipulatorCanvas {
 public:
  // Neither pointer is tested or owned; both must outlive the canvas, which DrawHelpers creates on
  // the stack for a single draw.
  cViewportManipulatorCanvas(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions)
      : mpViewport(apViewport), mpFunctions(apFunctions) {}

  void SetDepthTestActive(bool abX) override { mpFunctions->SetDepthTest(abX); }
  void SetDepthWriteActive(bool abX) override { mpFunctions->SetDepthWrite(abX); }
  void SetModelMatrix(const cMatrixf* apMatrix) override {
    if (apMatrix == nullptr) {
      mpFunctions->SetMatrix(nullptr);
      return;
    }
    // The render functions get the address of this member copy, which lives as long as the canvas,
    // so the caller may pass a temporary matrix.
    m_mtxModel = *apMatrix;
    mpFunctions->SetMatrix(&m_mtxModel);
  }
  // The render functions take this as the whole model-view; clearing the model matrix goes back
  // to the frustum's view.
  void SetModelViewMatrix(const cMatrixf& a_mtxModelView) override { mpFunctions->SetModelViewMatrix(a_mtxModelView); }
  void DrawVertexBufferFlat(iVertexBuffer* apBuffer, const cMatrixf& a_mtxWorld, const cColor& aColor) override {
    mpViewport->DrawVertexBufferFlat(apBuffer, a_mtxWorld, aColor, mpFunctions, true);
  }
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override {
    iLowLevelGraphics* pLow = LinesReady();
    if (pLow) pLow->DrawLine(avStart, avEnd, aColor);
  }
  void DrawCircle(int alAxis, const cVector3f& avCenter, float afRadius, const cColor& aColor,
                  int alSegments) override {
    iLowLevelGraphics* pLow = LinesReady();
    // An axis outside 0 to 2 has no plane, and fewer than three segments enclose no area, so
    // neither draws anything.
    if (pLow == nullptr || alAxis < 0 || alAxis > 2 || alSegments < 3) return;
    // The two axes of the plane across the given one.
    const int lA = alAxis == 0 ? 1 : 0, lB = alAxis == 2 ? 1 : 2;
    // The ring starts at angle 0 on the first axis of its plane. For axis 1 the plane is X and Z,
    // so with four segments the first line runs from +X to +Z.
    cVector3f vPrev = avCenter;
    vPrev[lA] += afRadius;
    for (int i = 1; i <= alSegments; ++i) {
      // The last step reaches the full 360 degrees and so closes the ring at its starting point.
      const float fAngle = static_cast<float>(i) * cMath::ToRad(360.0f) / static_cast<float>(alSegments);
      cVector3f vNext = avCenter;
      vNext[lA] += std::cos(fAngle) * afRadius;
      vNext[lB] += std::sin(fAngle) * afRadius;
      pLow->DrawLine(vPrev, vNext, aColor);
      vPrev = vNext;
    }
  }
  void DrawSphereAxisColors(const cVector3f& avCenter, float afRadius, const cColor& aColX, const cColor& aColY,
                            const cColor& aColZ, int alSegments) override {
    DrawCircle(0, avCenter, afRadius, aColX, alSegments);
    DrawCircle(1, avCenter, afRadius, aColY, alSegments);
    DrawCircle(2, avCenter, afRadius, aColZ, alSegments);
  }

 private:
  // Lines go through the fixed pipeline under the current model matrix.
  iLowLevelGraphics* LinesReady() {
    mpFunctions->SetProgram(nullptr);
    mpFunctions->SetVertexBuffer(nullptr);
    return mpFunctions->GetLowLevelGfx();
  }

  iEdViewport* mpViewport;
  cRendererCallbackFunctions* mpFunctions;
  cMatrixf m_mtxModel = cMatrixf_Identity;
};

// The view through a viewport's camera with the mouse where it is now.
cEdManipulatorView ViewOf(iEdViewport* apViewport) {
  // The returned point is not used; the call brings the viewport's mouse ray up to date before the
  // view is built.
  apViewport->GetMouseRayStart();
  const cVector2f vSize = apViewport->GetGuiSize();
  // A collapsed viewport counts as at least 1 by 1, so the view is not given a size of zero.
  return cEdManipulatorView::FromCamera(apViewport->GetEngineCamera(), apViewport->GetMousePosInViewport(),
                                        cVector2f(std::max(vSize.x, 1.0f), std::max(vSize.y, 1.0f)));
}

int ClickButtons(const cEdViewportClick& aClick) {
  // One bit per button: 1 for left, 2 for middle, 4 for right. Left and right together give 5.
  return (aClick.mbLeft ? 1 : 0) | (aClick.mbMiddle ? 2 : 0) | (aClick.mbRight ? 4 : 0);
}

cVector2l ClickPosition(const cEdViewportClick& aClick) {
  // The cast cuts off the fraction: 12.9 becomes 12.
  return cVector2l(static_cast<int>(aClick.mvPos.x), static_cast<int>(aClick.mvPos.y));
}

}  // namespace

iEdSelector::~iEdSelector() {
  if (mpMode && mpMode->GetSelector() == this) mpMode->SetSelector(nullptr);
}

// ---- Main selector ----

bool cEdSelectorMain::OnMouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) {
  // Only a press that includes the left button starts a selection. The selector is then busy until
  // the release or a cancel.
  if ((alButtons & 1) == 0) return false;
  mbBusy = true;
  mpViewport = apViewport;
  mvPressPos = avPos;
  mvDragOffset = cVector2l(0, 0);
  return true;
}

void cEdSelectorMain::SetMousePosition(const cVector2l& avPos) {
  // The offset runs from the press to the mouse and may be negative: a press at (100, 80) with the
  // mouse at (90, 85) gives (-10, 5). Without a press the position is ignored.
  if (mbBusy) mvDragOffset = cVector2l(avPos.x - mvPressPos.x, avPos.y - mvPressPos.y);
}

bool cEdSelectorMain::ShowsRectangle() const {
  // Going past the slack on one axis is enough. An offset exactly equal to it is still a click,
  // and OnMouseUp must draw the line at the same place, or a release would act differently from
  // what was shown.
  return mbBusy && (std::abs(mvDragOffset.x) > kClickSlack || std::abs(mvDragOffset.y) > kClickSlack);
}

iEdScnObject* cEdSelectorMain::ChooseClickedObject(const std::vector<iEdScnObject*>& avPicked) {
  if (avPicked.empty()) return nullptr;
  // Clicking again on the same pile steps through it. If A, B and C were picked and A is selected,
  // the next clicks choose B, then C, then nothing, and after that A again. A list that differs in
  // any way starts at its front.
  if (avPicked != mvPreviousPick) return avPicked.front();
  for (size_t i = 0; i < avPicked.size(); ++i) {
    if (!avPicked[i]->IsSelectedBy(mpMode)) continue;
    // The one after the selected one; past the farthest, none.
    return i + 1 < avPicked.size() ? avPicked[i + 1] : nullptr;
  }
  return avPicked.front();
}

void cEdSelectorMain::Update(float afTimeStep) {
  (void)afTimeStep;
  if (!mbBusy) return;
  iEdViewport* pFocused = mpMode->GetFocusedViewport();
  // Positions are local to a viewport, so the rectangle follows the mouse only while the viewport
  // of the press has the focus.
  if (pFocused && pFocused == dynamic_cast<iEdViewport*>(mpViewport)) {
    SetMousePosition(pFocused->GetMousePosInViewportInt());
  }
}

void cEdSelectorMain::Draw(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  if (pFunctions == nullptr) return;
  // These states are set before the early return, so whatever draws next finds the same blend and
  // depth settings with or without a rectangle.
  pFunctions->SetBlendMode(eMaterialBlendMode_None);
  pFunctions->SetDepthTest(true);
  pFunctions->SetDepthWrite(true);
  if (apData->mpViewport != mpViewport || !ShowsRectangle()) return;
  iLowLevelGraphics* pLow = pFunctions->GetLowLevelGfx();
  const cVector2l& vSize = apData->mpViewport->GetSize();
  pFunctions->SetProgram(nullptr);
  pFunctions->SetVertexBuffer(nullptr);
  // The projection is as large as the viewport, so the mouse positions can be used as drawing
  // coordinates unchanged.
  pFunctions->SetFlatProjection(cVector2f(static_cast<float>(vSize.x), static_cast<float>(vSize.y)), -1000, 1000);
  if (pLow) {
    pLow->DrawLineRect(cRect2f(static_cast<float>(mvPressPos.x), static_cast<float>(mvPressPos.y),
                               static_cast<float>(mvDragOffset.x), static_cast<float>(mvDragOffset.y)),
                       1000, cColor(1, 1, 1, 1));
  }
  // The flat projection took the view matrix with it: the helpers after this one see the camera.
  pFunctions->SetNormalFrustumProjection();
  if (cCamera* pCamera = apData->mpViewport->GetCamera()) pFunctions->SetModelViewMatrix(pCamera->GetViewMatrix());
  pFunctions->SetMatrix(nullptr);
}

bool cEdSelectorMain::OnMouseUp(const cVector2l& avPos) {
  if (!mbBusy) return false;
  // This has to come before mbBusy is cleared, because SetMousePosition ignores positions when no
  // press is running.
  SetMousePosition(avPos);
  mbBusy = false;
  cEdEditModeSelect::RefreshMouseRay(mpViewport);
  mBoxMethod.SetRect(mvPressPos.x, mvPressPos.y, mvDragOffset.x, mvDragOffset.y);
  // The exact opposite of the test in ShowsRectangle: a release selects by box if the rectangle
  // was showing at that offset, and by ray otherwise.
  const bool bClick = std::abs(mvDragOffset.x) <= kClickSlack && std::abs(mvDragOffset.y) <= kClickSlack;

  // The picker belongs to the mode and the highlighter uses it too, so viewport, method and filter
  // are set anew for each pick, and marking it stale makes Update search again.
  cEdObjectPicker* pPicker = mpMode->GetObjectPicker();
  pPicker->SetViewport(mpViewport);
  pPicker->SetPickMethod(bClick ? static_cast<cUIPickMethod*>(&mRayMethod) : &mBoxMethod);
  pPicker->SetFilter(mpMode->GetSelectionFilter());
  pPicker->SetStale();
  pPicker->Update();
  std::vector<iEdScnObject*> vPicked;
  for (int i = 0; i < pPicker->GetResultNum(); ++i) vPicked.push_back(pPicker->GetResult(i)->mpObject);

  // The select mode follows Shift and Ctrl as they were last stored when the button is released,
  // not when it was pressed.
  iEdSelectMode* pMode = mpMode->ChooseSelectMode();
  tEdScnObjList lstChosen;
  if (bClick) {
    if (iEdScnObject* pObject = ChooseClickedObject(vPicked)) lstChosen.push_back(pObject);
    // Remembered for clicks only; a box selection leaves the list of the last click in place for
    // the next comparison.
    mvPreviousPick = vPicked;
  } else {
    lstChosen.assign(vPicked.begin(), vPicked.end());
  }
  // Apply works out the new selection and the action carries it out, so the whole change is one
  // undo step. When Apply returns false, no step is added.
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
  // The base destructor makes the same test, but by then a virtual call no longer reaches this
  // class's OnSetActive, and the manipulators would stay disabled. After this call the main
  // selector is active, so the base finds nothing left to do.
  if (mpMode && mpMode->GetSelector() == this) mpMode->SetSelector(nullptr);
}

bool cEdSelectorHighlighter::OnMouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) {
  (void)apViewport, (void)avPos;
  // Kept for the release, which brings only a position, so that the callback can be told which
  // buttons were pressed.
  mlButtons = alButtons;
  return false;
}

bool cEdSelectorHighlighter::OnMouseUp(const cVector2l& avPos) {
  (void)avPos;
  if (mpCallback == nullptr) return false;
  // The mask keeps the three button bits that ClickButtons sets.
  cGuiMessageData data(mlButtons & 7);
  return mpCallback(mpCallbackObject, nullptr, data);
}

void cEdSelectorHighlighter::Update(float afTimeStep) {
  (void)afTimeStep;
  // Without a mouse move the last hovered object stays as it is and no pick is made.
  if (!mpMode->MouseMovedThisFrame()) return;
  cEdObjectPicker* pPicker = mpMode->GetObjectPicker();
  // The candidates are tested against the mouse ray as it is now, not as the last pick left it.
  cEdEditModeSelect::RefreshMouseRay(mpMode->GetMouseViewport());
  pPicker->SetViewport(mpMode->GetMouseViewport());
  pPicker->SetFilter(&mFilter);
  pPicker->SetPickMethod(&mRayMethod);
  if (!mvCandidates.empty()) pPicker->SetCandidates(&mvCandidates);
  pPicker->SetStale();
  pPicker->Update();
  mpHovered = pPicker->GetFirstObject();
}

void cEdSelectorHighlighter::Draw(const cEdViewportDrawData* apData) {
  // A listed object is drawn white, or red under the mouse. A hovered object that is not listed
  // gets a green icon after the loop, so no object is drawn in two colours.
  bool bHoveredListed = false;
  for (iEdScnObject* pObject : mlstHighlighted) {
    if (pObject == nullptr) continue;
    const bool bHovered = pObject == mpHovered;
    bHoveredListed = bHoveredListed || bHovered;
    pObject->DrawIcon(apData, false, bHovered ? cColor(1, 0, 0, 1) : cColor(1, 1, 1, 1));
  }
  if (mpHovered && !bHoveredListed) mpHovered->DrawIcon(apData, false, cColor(0, 1, 0, 1));
}

// While this selector is active the manipulators are off, so a click cannot start a drag; they
// come back when it is replaced.
void cEdSelectorHighlighter::OnSetActive(bool abX) { mpMode->SetManipulatorsEnabled(!abX); }

void cEdSelectorHighlighter::AddHighlightedObject(iEdScnObject* apObject) {
  // The list holds each object at most once, which is why RemoveHighlightedObject can stop at the
  // first match.
  if (std::find(mlstHighlighted.begin(), mlstHighlighted.end(), apObject) == mlstHighlighted.end()) {
    mlstHighlighted.push_back(apObject);
  }
}

void cEdSelectorHighlighter::RemoveHighlightedObject(iEdScnObject* apObject) {
  auto it = std::find(mlstHighlighted.begin(), mlstHighlighted.end(), apObject);
  if (it != mlstHighlighted.end()) mlstHighlighted.erase(it);
}

// ---- The mode ----

cEdEditModeSelect::cEdEditModeSelect(iEditor* apEditor, const tWString& asName, bool abTemporary,
                                     bool abOwnUndoContext)
    : iEdEditMode(apEditor, asName, abTemporary, abOwnUndoContext),
      mpMainSelector(std::make_unique<cEdSelectorMain>(this)),
      mpFilter(std::make_unique<cUIPickFilter>("Selection filter")) {
  // Without an editor the world is null, and the selection and the picker are created with that
  // null.
  auto* pWorld = apEditor ? dynamic_cast<iEdWorld*>(apEditor->GetWorld()) : nullptr;
  mpSelection = std::make_unique<cEdSelection>(this, pWorld);
  // The three select modes keep working on this one selection, so it must exist before them.
  mpSelectMain = std::make_unique<cEdSelectMode_SelectMain>(mpSelection.get());
  mpToggle = std::make_unique<cEdSelectMode_Toggle>(mpSelection.get());
  mpDeselect = std::make_unique<cEdSelectMode_Deselect>(mpSelection.get());
  mpFilter->SetAllPass(true);
  mpPicker = std::make_unique<cEdObjectPicker>(dynamic_cast<iEdScnWorld*>(pWorld));
}

cEdEditModeSelect::~cEdEditModeSelect() {
  // A drag cut short by the exit is dropped, not recorded.
  delete mpPendingTransaction;
  mpPendingTransaction = nullptr;
  // The current manipulator still targets the selection, so it is detached and deleted while the
  // selection exists.
  DestroyManipulators();
  // The selected objects are not told: they may already be gone with the world.
  mpSelection->DropComponents();
  mpSelection->SetObjectContainer(nullptr);
}

bool cEdEditModeSelect::IsBusy() const {
  // An active manipulator does not count as busy while manipulators are disabled.
  return IsSelectorBusy() || (mbManipulatorsEnabled && mpCurrentManipulator && mpCurrentManipulator->IsActive());
}

iEdSelectMode* cEdEditModeSelect::ChooseSelectMode() const {
  // Ctrl is tested first, so holding both keys deselects.
  if (mbCtrl) return mpDeselect.get();
  if (mbShift) return mpToggle.get();
  return mpSelectMain.get();
}

void cEdEditModeSelect::SetSelector(iEdSelector* apSelector) {
  // Null stands for the main selector. After the first call there is therefore always an active
  // selector to receive the mouse.
  iEdSelector* pNew = apSelector ? apSelector : mpMainSelector.get();
  if (pNew == mpSelector) return;
  // The old selector is told before the new one. Between two highlighters, the first switches the
  // manipulators on and the second switches them off again; in the other order they would end up
  // on.
  if (mpSelector) mpSelector->OnSetActive(false);
  mpSelector = pNew;
  mpSelector->OnSetActive(true);
}

void cEdEditModeSelect::CancelSelector() {
  mbPressed = false;
  if (mpSelector) mpSelector->Cancel();
}

// A press held still for 0.10 seconds is not yet a drag; from 0.15 seconds it is. A mouse movement
// allows the drag at once, and without a press there is nothing to wait for.
bool cEdEditModeSelect::IsDragAllowed() const { return !mbPressed || mfPressTime >= 0.15f || MouseMovedThisFrame(); }

bool cEdEditModeSelect::MouseMovedThisFrame() const {
  cEdInputHandler* pInput = mpEditor ? mpEditor->GetInputHandler() : nullptr;
  // Either source is enough: a move message from a viewport or the input handler's own flag.
  return mbMouseMoved || (pInput && pInput->mbMouseMoved);
}

iEdViewport* cEdEditModeSelect::GetFocusedViewport() const {
  iEdLayoutViewport* pFocused = mpEditor ? mpEditor->GetFocusedViewport() : nullptr;
  return pFocused ? pFocused->GetMessageViewport() : nullptr;
}

void cEdEditModeSelect::RefreshMouseRay(cEdViewport* apViewport) {
  if (auto* pViewport = dynamic_cast<iEdViewport*>(apViewport)) pViewport->GetMouseRayStart();
}

bool cEdEditModeSelect::GetFocusedView(cEdManipulatorView& aView) {
  iEdViewport* pFocused = GetFocusedViewport();
  // aView is left as it was when there is no focused viewport or it has no camera.
  if (pFocused == nullptr || pFocused->GetEngineCamera() == nullptr) return false;
  aView = ViewOf(pFocused);
  return true;
}

bool cEdEditModeSelect::IsSnapActive() const { return cEdGrid::GetSnapEnabled(); }

float cEdEditModeSelect::GetSnapSeparation() const { return cEdGrid::GetSnapSeparation(); }

iEdScnObject* cEdEditModeSelect::GetSelectionObject() { return mpSelection.get(); }

void cEdEditModeSelect::SetCurrentManipulator(iEdManipulator* apManipulator) {
  // Anything that is not an iScnObjManipulator turns into null here, which leaves the mode without
  // a current manipulator.
  auto* pNew = dynamic_cast<iScnObjManipulator*>(apManipulator);
  // Only one of the mode's own list can be current.
  if (pNew && std::find(mvManipulators.begin(), mvManipulators.end(), apManipulator) == mvManipulators.end()) {
    pNew = nullptr;
  }
  // The old manipulator lets go of the selection before the new one takes it, so two never target
  // it together.
  if (mpCurrentManipulator) mpCurrentManipulator->SetTargetObject(nullptr);
  mpCurrentManipulator = pNew;
  if (mpCurrentManipulator) mpCurrentManipulator->SetTargetObject(mpSelection.get());
  if (iEdViewport* pFocused = GetFocusedViewport()) pFocused->SetNeedsRedraw();
}

void cEdEditModeSelect::DestroyManipulators() {
  // The current pointer refers into the list below, so it is detached and cleared before the
  // entries are deleted.
  if (mpCurrentManipulator) mpCurrentManipulator->SetTargetObject(nullptr);
  mpCurrentManipulator = nullptr;
  for (iEdManipulator* pManipulator : mvManipulators) delete pManipulator;
  mvManipulators.clear();
}

void cEdEditModeSelect::RebuildManipulators() {
  // The kind chosen last comes back once there is a selection again.
  if (mpCurrentManipulator) mlLastManipulatorKind = mpCurrentManipulator->GetKind();
  cEdSelectionType* pSelectionType = mpSelection->GetSelectionType();
  pSelectionType->UpdateFromSelection();
  iEdObjectType* pType = pSelectionType->GetCommonType();
  // The list depends on the common type alone. Selecting another object of the same type keeps the
  // handles and the one in use.
  if (pType != mpManipulatorType) {
    // A drag in progress belongs to the old list.
    if (mpPendingTransaction) {
      mpPendingTransaction->Undo();
      delete mpPendingTransaction;
      mpPendingTransaction = nullptr;
    }
    DestroyManipulators();
    if (iEdViewport* pFocused = GetFocusedViewport()) pFocused->SetNeedsRedraw();
    // A locked selection, or one without a common type, is left with an empty list.
    if (pType && !mpSelection->IsLocked()) {
      // The selection's type holds what every selected type allows. The common type has the
      // last word: a generic handle it does not offer goes (lights are never scaled), and its
      // own kinds come after (the lights' size handles).
      pSelectionType->CreateManipulators(mvManipulators);
      tEdManipulatorVec vOwn;
      if (auto* pScnType = dynamic_cast<iEdScnObjType*>(pType)) pScnType->CreateManipulators(vOwn);
      // The predicate deletes what it rejects. std::erase_if calls it once per element, so nothing
      // is deleted twice. If the common type is not an iEdScnObjType, vOwn is empty and every
      // generic handle goes.
      std::erase_if(mvManipulators, [&vOwn](iEdManipulator* apManipulator) {
        const bool bOffered = std::any_of(vOwn.begin(), vOwn.end(), [apManipulator](iEdManipulator* apOwn) {
          return apOwn->GetKind() == apManipulator->GetKind();
        });
        if (!bOffered) delete apManipulator;
        return !bOffered;
      });
      // Each entry of vOwn is either moved into the list or deleted. If the selection offers move,
      // rotate and scale and the type offers move, rotate and a kind above eKind_Scale, the result
      // is the generic move and rotate plus the type's own extra handle.
      for (iEdManipulator* pManipulator : vOwn) {
        if (pManipulator->GetKind() > iEdManipulator::eKind_Scale) {
          mvManipulators.push_back(pManipulator);
        } else {
          delete pManipulator;
        }
      }
      // Only the edit modes' own manipulators can be driven from here.
      std::erase_if(mvManipulators, [](iEdManipulator* apManipulator) {
        if (dynamic_cast<iScnObjManipulator*>(apManipulator)) return false;
        delete apManipulator;
        return true;
      });
      iEdManipulator* pCurrent = nullptr;
      for (iEdManipulator* pManipulator : mvManipulators) {
        // The static_cast relies on the filter just above, which leaves nothing but
        // iScnObjManipulator objects in the list.
        static_cast<iScnObjManipulator*>(pManipulator)->SetOwner(this);
        if (pManipulator->GetKind() == mlLastManipulatorKind) pCurrent = pManipulator;
      }
      // If no handle is of the remembered kind, none becomes current.
      if (pCurrent) SetCurrentManipulator(pCurrent);
    }
  }
  mpManipulatorType = pType;
  mbManipulatorsOutdated = false;
}

void cEdEditModeSelect::MouseDown(cEdViewport* apViewport, const cVector2l& avPos, int alButtons) {
  mpMouseViewport = apViewport;
  // With Shift or Ctrl held the press is meant for selecting and skips the manipulator. A new drag
  // also needs the previous transaction to be closed, and the manipulator must both take the press
  // and become active.
  if (!mbShift && !mbCtrl && mbManipulatorsEnabled && mpCurrentManipulator && mpPendingTransaction == nullptr &&
      mpCurrentManipulator->OnMouseDown(alButtons) && mpCurrentManipulator->IsActive()) {
    mpPendingTransaction = new cEdTransaction(u"Transformation");
    if (mbDuplicate) {
      // The clones are made and selected at once; the drag then moves them.
      mpPendingTransaction->AddAction(mpSelection->CreateCloneObjectsAction(true));
      // The clone action runs now, inside the transaction, so clones and movement are undone as
      // one step.
      mpPendingTransaction->DoNextAction();
      // The selection now holds the clones, so the manipulator is given its target again before
      // the drag starts.
      mpCurrentManipulator->SetTargetObject(mpSelection.get());
    }
  }
  // The selector hears of every press, even one a manipulator has taken; MouseUp cancels it in
  // that case.
  if (mpSelector) mpSelector->OnMouseDown(apViewport, avPos, alButtons);
  mfPressTime = 0;
  mbPressed = true;
}

void cEdEditModeSelect::MouseMove(cEdViewport* apViewport, const cVector2l& avPos) {
  mpMouseViewport = apViewport;
  mpPicker->SetStale();
  mbMouseMoved = true;
  // Other selectors get no positions from here; the highlighter asks the picker in its Update.
  if (mpSelector == mpMainSelector.get()) mpMainSelector->SetMousePosition(avPos);
}

void cEdEditModeSelect::MouseUp(const cVector2l& avPos, int alButtons) {
  if (mbManipulatorsEnabled && mpCurrentManipulator && mpCurrentManipulator->IsActive() &&
      mpCurrentManipulator->OnMouseUp(alButtons)) {
    if (mpPendingTransaction) {
      // The transform joins the transaction at the end of the drag, after the clone action if
      // there was one.
      mpPendingTransaction->AddAction(mpCurrentManipulator->CreateTransformAction());
      cEdTransaction* pTransaction = mpPendingTransaction;
      // The member is cleared before the editor receives the transaction, so nothing that runs
      // during AddAction can find it and undo or delete it.
      mpPendingTransaction = nullptr;
      // A drag that changed nothing (and cloned nothing) is no step.
      if (pTransaction->IsEmpty()) {
        delete pTransaction;
      } else if (mpEditor) {
        mpEditor->AddAction(pTransaction);
      } else {
        // Without an editor there is no undo history: the step is carried out and then freed here.
        pTransaction->Do();
        delete pTransaction;
      }
    }
  } else {
    // A drag that was not taken (a Duplicate-press that moved nothing) is taken back before the
    // selector picks: its pick then sees the level and the selection as they are again, and its
    // "Select objects" step starts from them.
    if (mpPendingTransaction) {
      // Undo comes before the delete, because a clone action may already have run and its clones
      // would otherwise stay.
      mpPendingTransaction->Undo();
      delete mpPendingTransaction;
      mpPendingTransaction = nullptr;
    }
    if (IsSelectorBusy()) {
      // The release must reach the selector before Cancel, which ends the press it works from.
      mpSelector->OnMouseUp(avPos);
      mbPressed = false;
      mpSelector->Cancel();
    }
  }
  if (mpPendingTransaction) {
    mpPendingTransaction->Undo();
    delete mpPendingTransaction;
    mpPendingTransaction = nullptr;
  }
  // Also covers a drag the manipulator finished: the selector saw that press too and would go on
  // tracking it.
  if (mpSelector) mpSelector->Cancel();
  // The press is over whoever took the release.
  mbPressed = false;
}

bool cEdEditModeSelect::CanDuplicate() const {
  iEdObjectType* pType = mpSelection->GetSelectionType();
  // Nothing selected or anything locked rules it out. The two remaining tests are both asked of
  // the selection's type, and both must agree.
  return mpSelection->GetComponentNum() > 0 && !mpSelection->IsLocked() && pType->CanClone() &&
         mpSelection->GetSelectionType()->CanCloneAll();
}

bool cEdEditModeSelect::CanDelete() const {
  iEdObjectType* pType = mpSelection->GetSelectionType();
  return mpSelection->GetComponentNum() > 0 && !mpSelection->IsLocked() && pType->CanDelete() &&
         mpSelection->GetSelectionType()->CanDeleteAll();
}

void cEdEditModeSelect::GetEditOffers(bool& abDuplicate, bool& abDelete) const {
  // The lock check walks every selected object: asked once for both.
  cEdSelectionType* pType = mpSelection->GetSelectionType();
  // The conditions are those of CanDuplicate and CanDelete and have to change together with them,
  // or the offers would differ from what is allowed.
  const bool bFree = mpSelection->GetComponentNum() > 0 && !mpSelection->IsLocked();
  abDuplicate = bFree && pType->CanClone() && pType->CanCloneAll();
  abDelete = bFree && pType->CanDelete() && pType->CanDeleteAll();
}

void cEdEditModeSelect::Duplicate() {
  // No check is made here, so callers ask CanDuplicate first. As with a Duplicate drag, the clones
  // become the selection.
  if (mpEditor) mpEditor->AddAction(mpSelection->CreateCloneObjectsAction(true));
}

void cEdEditModeSelect::Delete() {
  if (mpEditor) mpEditor->AddAction(mpSelection->CreateDeleteObjectsAction());
}

iEdAction* cEdEditModeSelect::CreateFocusAction() {
  if (mpEditor == nullptr || mpSelection->GetComponentNum() == 0) return nullptr;
  // Brings the selection's centre up to date before position and bounding volume are read;
  // otherwise the views could focus on its former place.
  mpSelection->RebuildRelativeMatricesIfDirty();
  const cVector3f vPos = mpSelection->GetTranslation();
  auto* pFocus = new cEdTransaction(u"Focus");
  for (iEdLayoutViewport* pLayout : mpEditor->GetLayoutViewports()) {
    iEdViewport* pViewport = pLayout ? pLayout->GetMessageViewport() : nullptr;
    if (pViewport == nullptr) continue;
    // Only the grid heights become part of the returned action. The cameras move at once, so
    // undoing the step does not bring their views back.
    if (cEdGrid* pGrid = pViewport->GetGrid()) pFocus->AddAction(pGrid->CreateSetHeightsAction(vPos));
    if (cEdViewportCamera* pCamera = pViewport->GetCamera()) pCamera->FocusOnBoundingVolume(mpSelection->GetBoundingVolume());
    pViewport->SetNeedsRedraw();
  }
  // With no grid in any viewport there is nothing to undo, so the transaction is freed and null
  // returned.
  if (pFocus->IsEmpty()) {
    delete pFocus;
    return nullptr;
  }
  return pFocus;
}

void cEdEditModeSelect::OnSelectedObjectDeleted(iEdObject* apObject) {
  // The object is taken out directly, without an action, so this adds no undo step of its own.
  mpSelection->RemoveComponent(dynamic_cast<iEdScnObject*>(apObject));
}

void cEdEditModeSelect::SetAllViewportsNeedRedraw() {
  if (mpEditor == nullptr) return;
  for (iEdLayoutViewport* pLayout : mpEditor->GetLayoutViewports()) {
    if (iEdViewport* pViewport = pLayout->GetMessageViewport()) pViewport->SetNeedsRedraw();
  }
}

// ---- Drawing ----

void cEdEditModeSelect::DrawActive(const cEdViewportDrawData* apData, int alFrame) {
  if (apData == nullptr) return;
  // The highlight colour is set on a copy, so the caller's draw data stays unchanged for whatever
  // is drawn with it next.
  cEdViewportDrawData selected = *apData;
  selected.mHighlightColor = cColor(1, 1, 1, 1);
  for (iEdScnObject* pObject : mpSelection->GetComponents()) pObject->Draw(&selected, 2, alFrame);
  if (auto* pViewport = dynamic_cast<iEdViewport*>(apData->mpViewport)) pViewport->QueueDrawHelpers(this);
}

void cEdEditModeSelect::DrawHelpers(const cEdViewportDrawData* apData) {
  // Work is done in a single stage; calls for other stages return before touching any render
  // state.
  if (apData == nullptr || apData->mpFunctions == nullptr || apData->mlStage != 3) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  pFunctions->SetProgram(nullptr);
  pFunctions->SetTextureRange(nullptr, 0, 15);
  pFunctions->SetMatrix(nullptr);
  auto* pViewport = dynamic_cast<iEdViewport*>(apData->mpViewport);
  if (pViewport && mbManipulatorsEnabled && mpCurrentManipulator && mpSelection->GetComponentNum() > 0) {
    cViewportManipulatorCanvas canvas(pViewport, pFunctions);
    mpCurrentManipulator->Draw(ViewOf(pViewport), &canvas);
    // The manipulator may leave a program or model matrix set, which would distort what the
    // selector draws next.
    pFunctions->SetProgram(nullptr);
    pFunctions->SetMatrix(nullptr);
  }
  if (mpSelector) mpSelector->Draw(apData);
}

int cEdEditModeSelect::GetDrawStage(const cEdViewportDrawData* apData) const { return apData->mlStage; }

void cEdEditModeSelect::OnDraw(const cEdViewportDrawData* apData) {
  mpSelection->DrawObjectHelpers(apData);
  DrawHelpers(apData);
}

// ---- Edit pane ----

void cEdEditModeSelect::DestroyEditPane() {
  cEdWindowHandler* pWindows = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (mpEditPane) {
    // Deactivated before it is destroyed. The pointer is cleared because OnObjectModify and the
    // activation handlers test it to see whether a pane exists.
    mpEditPane->SetActive(false);
    if (pWindows) pWindows->DestroyWindow(mpEditPane);
    mpEditPane = nullptr;
  }
}

void cEdEditModeSelect::RebuildEditPane() {
  // Lowered first, so a rebuild asked for while the builder runs is kept for the next update.
  mbEditPaneRebuild = false;
  DestroyEditPane();
  cEdWindowHandler* pWindows = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  // The old pane is already gone at this point, so without a builder the mode simply has none.
  if (!mEditPaneBuilder || pWindows == nullptr) return;
  mpEditPane = mEditPaneBuilder(this);
  if (mpEditPane) pWindows->AddWindow(mpEditPane, -1, true);
}

// ---- Module messages ----

void cEdEditModeSelect::OnReset() {
  // The world is reset after the modes: the selection lets go of its objects and of the
  // container before both are gone.
  if (mpPendingTransaction) {
    // Dropped without Undo, since the objects it would restore go away with the world.
    delete mpPendingTransaction;
    mpPendingTransaction = nullptr;
  }
  // Notification stays off until both the objects and the container are released, so no listener
  // is called with the selection half cleared.
  mpSelection->SetNotify(false);
  mpSelection->ClearSelection();
  mpSelection->ClearModifiedFlag();
  mpSelection->SetObjectContainer(nullptr);
  mpSelection->SetNotify(true);
  // Raised by hand, because the clearing above ran without notification. The next OnUpdate then
  // rebuilds both from the empty selection.
  mbEditPaneRebuild = true;
  mbManipulatorsOutdated = true;
  SetSelector(nullptr);
  CancelSelector();
  mbDuplicate = false;
}

void cEdEditModeSelect::OnUpdate(float afTimeStep) {
  // Comes before the manipulator is updated below, so that a handle made for the former selection
  // is not moved or hovered.
  if (mbManipulatorsOutdated) RebuildManipulators();
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  cInput* pInput = pEngine ? pEngine->GetInput() : nullptr;
  if (iKeyboard* pKeyboard = pInput ? pInput->GetKeyboard() : nullptr) {
    const int lModifiers = pKeyboard->GetModifier();
    // The keys are read once per update, and mouse presses and releases until the next one use
    // these values. Without a keyboard the last values stay.
    SetModifiers((lModifiers & eKeyModifier_Shift) != 0, (lModifiers & eKeyModifier_Ctrl) != 0);
  }
  // While the action is not defined, mbDuplicate keeps its value.
  if (pInput && pInput->GetAction("Duplicate")) mbDuplicate = pInput->IsTriggered("Duplicate");
  if (mbManipulatorsEnabled && mpCurrentManipulator && mpSelection->GetComponentNum() > 0) {
    // The handles sit at the selection's centre: a selection changed since the world last
    // updated it would be hovered and grabbed at its old place.
    mpSelection->RebuildRelativeMatricesIfDirty();
    mpCurrentManipulator->Update(afTimeStep);
    // A hovered or dragged handle shows in the focused view.
    if (iEdViewport* pFocused = GetFocusedViewport()) {
      if (mpCurrentManipulator->GetCurrentComponent() || mpCurrentManipulator->IsActive()) pFocused->SetNeedsRedraw();
    }
  }
  if (mpSelector) mpSelector->Update(afTimeStep);
  // Lowered after the selector's update, because the highlighter checks for a move there and would
  // otherwise miss it.
  mbMouseMoved = false;
  // The time a press has lasted, which IsDragAllowed compares with its 0.15 seconds. MouseDown
  // sets it back to 0.
  if (mbPressed) mfPressTime += afTimeStep;
  if (mbEditPaneRebuild) RebuildEditPane();
}

void cEdEditModeSelect::OnSelectionChange() {
  // Only flags are raised, so several selection changes between two updates cost a single rebuild
  // of the pane and the manipulators.
  mbEditPaneRebuild = true;
  mbManipulatorsOutdated = true;
  SetAllViewportsNeedRedraw();
}

void cEdEditModeSelect::OnObjectAdd(iEdObject* apObject) {
  // Objects the selection does not hold leave the pane and the manipulators untouched.
  if (mpSelection->HasObject(dynamic_cast<iEdScnObject*>(apObject))) OnSelectionChange();
}

void cEdEditModeSelect::OnObjectRemove(iEdObject* apObject) {
  if (mpSelection->HasObject(dynamic_cast<iEdScnObject*>(apObject))) OnSelectionChange();
}

void cEdEditModeSelect::OnObjectModify(iEdObject* apObject) {
  if (mpEditPane == nullptr || apObject == nullptr) return;
  // The selection is an object itself and can be the one reported as changed, so it is compared as
  // well as its members.
  if (apObject == mpSelection.get() || mpSelection->HasObject(dynamic_cast<iEdScnObject*>(apObject))) {
    mpEditPane->RequestRefresh();
  }
}

void cEdEditModeSelect::OnObjectsModify(const tEdModuleObjectList& avObjects) {
  // One refresh of the pane for the whole change.
  for (iEdObject* pObject : avObjects) {
    if (mpEditPane == nullptr) return;
    if (pObject == nullptr) continue;
    if (pObject == mpSelection.get() || mpSelection->HasObject(dynamic_cast<iEdScnObject*>(pObject))) {
      mpEditPane->RequestRefresh();
      return;
    }
  }
}

void cEdEditModeSelect::OnViewportMouseMove(const cEdViewportMouseMove* apData) {
  // The pick is marked out of date even when the message carries no viewport and nothing else can
  // be done with it.
  mpPicker->SetStale();
  if (apData == nullptr || apData->mpViewport == nullptr) return;
  apData->mpViewport->SetNeedsRedraw();
  MouseMove(apData->mpViewport, cVector2l(static_cast<int>(apData->mvLocalPos.x), static_cast<int>(apData->mvLocalPos.y)));
}

void cEdEditModeSelect::OnViewportMouseDown(const cEdViewportClick* apClick) {
  if (apClick == nullptr) return;
  if (apClick->mpViewport) apClick->mpViewport->SetNeedsRedraw();
  MouseDown(apClick->mpViewport, ClickPosition(*apClick), ClickButtons(*apClick));
}

void cEdEditModeSelect::OnViewportMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr) return;
  if (apClick->mpViewport) apClick->mpViewport->SetNeedsRedraw();
  MouseUp(ClickPosition(*apClick), ClickButtons(*apClick));
}

// Set on each activation, because OnReset detaches the selection from its container.
void cEdEditModeSelect::OnActivate() { mpSelection->SetObjectContainer(GetObjectContainer()); }

void cEdEditModeSelect::OnSuspend() {
  // The pane is only deactivated, not destroyed, so OnResume can show the same one again.
  if (mpEditPane) mpEditPane->SetActive(false);
}

void cEdEditModeSelect::OnResume() {
  if (mpEditPane) mpEditPane->SetActive(true);
}

void cEdEditModeSelect::OnDeactivate() {
  // Leaving Select clears the selection, as one step that can be undone.
  if (!HasOwnUndoContext() && mpSelection->GetComponentNum() > 0 && mpEditor) {
    // An empty list selects nothing, so undoing this step brings the former selection back.
    mpEditor->AddAction(mpSelection->CreateSelectObjectsAction(tEdScnObjList()));
  }
  if (mpEditPane) mpEditPane->SetActive(false);
}

}  // namespace vyke
