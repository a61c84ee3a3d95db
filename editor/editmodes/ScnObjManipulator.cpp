/*
 * Runs the cycle of hover, grab, drag and release that concrete manipulators fill in through
 * virtual calls. Update takes the owner's focused view and passes to UpdateTransform, where
 * hit-testing can choose the current component. A press starts a drag only with such a component,
 * so an update has to come before the click. The release makes one last drag step, then stores the
 * end value and restores the start value.
 */
#include "editor/editmodes/ScnObjManipulator.h"

#include <cmath>

#include "editor/editmodes/EdManipulatorCanvas.h"
#include "editor/editmodes/EdManipulatorOwner.h"
#include "editor/world/EdScnObject.h"
#include "engine/gui/Gui.h"

namespace vyke {

bool iManipulatorComponent::IsCurrent() const {
  return mpManipulator && mpManipulator->GetCurrentComponent() == this;
}

iScnObjManipulator::iScnObjManipulator(int alKind, const tString& asName, const tString& asIconFile)
    : iEdManipulator(alKind, asName), msIconFile(asIconFile) {}

iScnObjManipulator::~iScnObjManipulator() {
  for (iManipulatorComponent* pComponent : mvComponents) delete pComponent;
}

void iScnObjManipulator::Init() {
  // A second run would add the components again.
  if (IsInitialised()) return;
  CreateComponents();
  SetInitialised();
}

void iScnObjManipulator::AddComponent(iManipulatorComponent* apComponent) {
  if (apComponent) mvComponents.push_back(apComponent);
}

void iScnObjManipulator::SetTargetObject(iEdScnObject* apTarget) {
  if (apTarget == mpTarget) return;
  mpTarget = apTarget;
  // Visibility is reset before the hook runs, because the hook may hide components that do not
  // suit the new target. Setting the same target again changes nothing.
  for (iManipulatorComponent* pComponent : mvComponents) pComponent->SetVisible(true);
  if (mpTarget) OnSetTargetObject(mpTarget);
}

bool iScnObjManipulator::OnMouseDown(int alButtons) {
  if ((alButtons & kButtonLeft) == 0 || mpCurrentComponent == nullptr || mpTarget == nullptr) return false;
  return StartTransform();
}

bool iScnObjManipulator::OnMouseUp(int alButtons) {
  (void)alButtons;
  if (mpCurrentComponent == nullptr || !mbTransforming) return false;
  // Has to come before EndTransform, which clears mbTransforming; without that flag this call
  // returns at once and the last mouse move is lost.
  FollowMouseToRelease();
  EndTransform();
  return true;
}

void iScnObjManipulator::FollowMouseToRelease() {
  if (!mbTransforming || mpTarget == nullptr) return;
  if (mpOwner) mpOwner->GetFocusedView(mFocusedView);
  UpdateGizmoTransform(0);
}

void iScnObjManipulator::Update(float afTimeStep) {
  if (mpTarget == nullptr) return;
  if (mpOwner) {
    mpOwner->GetFocusedView(mFocusedView);
    if (mbTransforming && mpOwner->IsSelectorBusy() && mpOwner->IsDragAllowed()) mpOwner->CancelSelector();
  }
  UpdateTransform(afTimeStep);
}

void iScnObjManipulator::Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) {
  if (mpTarget == nullptr || apCanvas == nullptr) return;
  apCanvas->SetDepthTestActive(true);
  apCanvas->SetDepthWriteActive(false);
  for (iManipulatorComponent* pComponent : mvComponents) {
    if (pComponent->IsVisible()) pComponent->Draw(aView, apCanvas);
  }
}

bool iScnObjManipulator::StartTransform() {
  mbTransforming = true;
  StoreStartTransform();
  // The start value is already stored, so the component can build on it. A refusal only clears the
  // flag, as the target has not been written yet.
  if (mpCurrentComponent && !mpCurrentComponent->OnStartDrag()) {
    mbTransforming = false;
    return false;
  }
  return true;
}

void iScnObjManipulator::EndTransform() {
  mbTransforming = false;
  // The end value is read from the target, so it must be stored before the restore overwrites it.
  StoreEndTransform();
  RestoreStartTransform();
}

void iScnObjManipulator::UpdateAxisHandles(float afTimeStep) {
  iEdScnObject* pTarget = GetTargetObject();
  if (pTarget == nullptr) return;
  // During a drag the hit size, the rotation and the current component stay as they were at the
  // press, so the grabbed handle cannot change under the mouse.
  if (IsActive()) {
    UpdateGizmoTransform(afTimeStep);
    return;
  }
  mfHitTestSize = GetFocusedView().GetScreenConstantSize(pTarget->GetTranslation(), kScreenSize);
  m_mtxTargetRotation = pTarget->GetRotationMatrix();
  HitTestComponents();
}

void iScnObjManipulator::HitTestComponents() {
  mpCurrentComponent = nullptr;
  // Fractions run 0 to 1 along the ray, so the first hit always counts.
  mfBestHit = 2;
  for (iManipulatorComponent* pComponent : mvComponents) {
    if (!pComponent->IsVisible()) continue;
    float fT = 0;
    // The strict comparison lets the component added first win a tie.
    if (pComponent->HitTest(mFocusedView, &fT) && fT < mfBestHit) {
      mfBestHit = fT;
      mpCurrentComponent = pComponent;
    }
  }
}

cGuiGfxElement* iScnObjManipulator::CreateIcon(cGui* apGui) const {
  if (apGui == nullptr || msIconFile.empty()) return nullptr;
  return apGui->CreateGfxImage(msIconFile, eGuiMaterial_Alpha, cColor(1, 1, 1, 1), true);
}

bool iScnObjManipulator::IsSnapActive() const { return mpOwner && mpOwner->IsSnapActive(); }

float iScnObjManipulator::GetSnapSeparation() const { return mpOwner ? mpOwner->GetSnapSeparation() : 0.25f; }

float iScnObjManipulator::SnapValue(float afValue, float afStep) const {
  // A step of 0 or less also returns the value unchanged, which avoids dividing by zero below.
  if (!IsSnapActive() || afStep <= 0) return afValue;
  // Halves go up, as the grid snaps: -0.125 on a step of 0.25 lands on 0, not on -0.25.
  return std::floor(afValue / afStep + 0.5f) * afStep;
}

}  // namespace vyke
