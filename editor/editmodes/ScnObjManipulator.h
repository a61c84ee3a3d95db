#pragma once

// iScnObjManipulator: the on-screen handle with which the user moves, turns or scales the
// selection, grabbed by one of its components (iManipulatorComponent: an axis arrow, a plane
// square, a uniform-scale circle) with the left button. A drag writes its value straight into
// the target so the viewports show it live; at the release the target goes back to the start
// value and the transform action sets the end value, so the whole drag is one undo step.

#include <vector>

#include "editor/editmodes/EdManipulatorView.h"
#include "editor/world/EdManipulator.h"
#include "engine/system/Color.h"

namespace vyke {

class cGui;
class cGuiGfxElement;
class iEdAction;
class iEdManipulatorCanvas;
class iEdManipulatorOwner;
class iEdScnObject;
class iScnObjManipulator;

class iManipulatorComponent {
 public:
  explicit iManipulatorComponent(iScnObjManipulator* apManipulator) : mpManipulator(apManipulator) {}
  virtual ~iManipulatorComponent() = default;
  iManipulatorComponent(const iManipulatorComponent&) = delete;
  iManipulatorComponent& operator=(const iManipulatorComponent&) = delete;

  virtual void Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas) { (void)aView, (void)apCanvas; }
  // True when the focused view's mouse ray meets the component; the fraction along the ray
  // goes to the output.
  virtual bool HitTest(const cEdManipulatorView& aView, float* apT) { return (void)aView, (void)apT, false; }
  // False refuses the grab: the drag does not start.
  virtual bool OnStartDrag() { return true; }
  virtual void UpdateDrag() {}

  bool IsCurrent() const;
  bool IsVisible() const { return mbVisible; }
  void SetVisible(bool abX) { mbVisible = abX; }
  const cColor& GetColor() const { return mColor; }
  void SetColor(const cColor& aColor) { mColor = aColor; }
  iScnObjManipulator* GetManipulator() const { return mpManipulator; }

 protected:
  iScnObjManipulator* mpManipulator;

 private:
  bool mbVisible = true;
  cColor mColor = cColor(1, 1, 1, 1);
};

class iScnObjManipulator : public iEdManipulator {
 public:
  // The left button's bit in a click's button mask.
  static constexpr int kButtonLeft = 1;
  // Drawing and hit geometry keep 0.25 units of the target's position constant on screen.
  static constexpr float kScreenSize = 0.25f;

  iScnObjManipulator(int alKind, const tString& asName, const tString& asIconFile);
  ~iScnObjManipulator() override;

  void Init() override;
  virtual void CreateComponents() = 0;
  virtual bool IsActive() const { return mbTransforming; }
  virtual bool HasTransformChanged() = 0;
  // With the left button and a current component: starts the drag; true when it is taken.
  virtual bool OnMouseDown(int alButtons);
  // Ends the drag; true when the release is taken and a transform action is to follow.
  virtual bool OnMouseUp(int alButtons);
  void Update(float afTimeStep);
  virtual void Draw(const cEdManipulatorView& aView, iEdManipulatorCanvas* apCanvas);
  // The undoable action that sets the target to the drag's end value; the caller owns it.
  virtual iEdAction* CreateTransformAction() = 0;

  void AddComponent(iManipulatorComponent* apComponent);
  const std::vector<iManipulatorComponent*>& GetComponents() const { return mvComponents; }
  iManipulatorComponent* GetCurrentComponent() const { return mpCurrentComponent; }
  void SetTargetObject(iEdScnObject* apTarget);
  iEdScnObject* GetTargetObject() const { return mpTarget; }
  void SetOwner(iEdManipulatorOwner* apOwner) { mpOwner = apOwner; }
  iEdManipulatorOwner* GetOwner() const { return mpOwner; }
  const tString& GetIconFile() const { return msIconFile; }
  // The icon file as a GUI image in the GUI's list, so a button given it destroys it through
  // cGui::DestroyGfx; null without an icon file or when it fails.
  cGuiGfxElement* CreateIcon(cGui* apGui) const;

  // The focused view of the frame, as the owner gave it at the last update.
  const cEdManipulatorView& GetFocusedView() const { return mFocusedView; }
  bool IsSnapActive() const;
  float GetSnapSeparation() const;
  // The value on the step's grid when grid snapping is on, else unchanged.
  float SnapValue(float afValue, float afStep) const;

 protected:
  virtual void UpdateTransform(float afTimeStep) = 0;
  virtual bool StartTransform();
  virtual void EndTransform();
  virtual void StoreStartTransform() = 0;
  virtual void StoreEndTransform() = 0;
  virtual void ApplyCurrentTransform() = 0;
  virtual void RestoreStartTransform() = 0;
  virtual void UpdateGizmoTransform(float afTimeStep) = 0;
  // A drag step with the mouse where it is now, before a release ends the drag: the frame of the
  // release may bring the drag's last move, which the frame's update would come too late for.
  void FollowMouseToRelease();
  virtual void OnSetTargetObject(iEdScnObject* apTarget) { (void)apTarget; }

  // Hit-tests the visible components in list order; the nearest along the ray becomes current.
  void HitTestComponents();
  // For handles along the target's axes: while dragging the gizmo follows; otherwise the hit
  // size for the target's place on screen and the target's rotation are taken again, then the
  // components are hit-tested.
  void UpdateAxisHandles(float afTimeStep);
  float GetAxisHitTestSize() const { return mfHitTestSize; }
  const cMatrixf& GetAxisTargetRotation() const { return m_mtxTargetRotation; }
  void SetCurrentComponent(iManipulatorComponent* apComponent) { mpCurrentComponent = apComponent; }
  void SetTransforming(bool abX) { mbTransforming = abX; }

  float mfBestHit = 2;

 private:
  std::vector<iManipulatorComponent*> mvComponents;
  tString msIconFile;
  iManipulatorComponent* mpCurrentComponent = nullptr;
  iEdScnObject* mpTarget = nullptr;
  bool mbTransforming = false;
  iEdManipulatorOwner* mpOwner = nullptr;
  cEdManipulatorView mFocusedView;
  float mfHitTestSize = 1;
  cMatrixf m_mtxTargetRotation = cMatrixf_Identity;
};

}  // namespace vyke
