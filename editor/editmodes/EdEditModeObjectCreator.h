#pragma once

// The edit modes that put new objects into the level. iEdEditModeObjectCreator owns the mode's
// object type, keeps the selected sub-type and base name, builds a new object's data and hands
// its creation to the undo system as one step. iEdEditModeScnObjCreator places scene objects on
// the grid plane or on the surface under the mouse, with the rotation and scale its creator
// window hands out, and draws a preview. iEdEditModeScnShapeObjCreator creates objects the user
// drags out with a shape creator. iEdScnObjCreatorValues is what such a mode asks of its creator
// window (the panes live above the edit modes). Main thread only.

#include <memory>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdSurfacePicker;
class cRendererCallbackFunctions;
class iEdObjectData;
class iEdObjectType;
class iEdViewport;
class iEdWorld;
class iShapeCreator;

class iEdScnObjCreatorValues {
 public:
  virtual ~iEdScnObjCreatorValues() = default;
  // Each may roll a new value within the window's random ranges first.
  virtual cVector3f GetScale() = 0;
  // Radians.
  virtual cVector3f GetRotation() = 0;
  virtual cColor GetColor() = 0;
  // The window's last word on the data of the object about to be created.
  virtual bool SetUpCreationData(iEdObjectData* apData) = 0;
};

class iEdEditModeObjectCreator : public iEdEditMode {
 public:
  iEdEditModeObjectCreator(iEditor* apEditor, const tWString& asName) : iEdEditMode(apEditor, asName) {}

  // Stores max(index, -1), an index past the children selecting no type.
  void SetSelectedTypeIndex(int alIndex);
  int GetSelectedTypeIndex() const { return mlSelectedType; }
  void SetBaseName(const tWString& asName) { msBaseName = asName; }
  const tWString& GetBaseName() const { return msBaseName; }
  iEdObjectType* GetType() const { return mpType; }
  bool IsPressed() const { return mbPressed; }

  bool IsBusy() const override { return mbPressed; }
  // The root type's main entry is locked.
  bool IsDisabled() const override;

  // The child at the selected index, or the root type for -1 or a type without children; null
  // for an index past the children.
  virtual iEdObjectType* GetSelectedType();
  // The set-up and named data of a new object in the active container, or null.
  virtual iEdObjectData* CreateObjectData();
  virtual iEdObjectType* CreateType() = 0;
  virtual void OnSelectedTypeChange(int alIndex) { (void)alIndex; }
  virtual bool SetUpCreationData(iEdObjectData* apData) = 0;

  // Fatal when the type cannot be made or registered.
  void OnPreCreateLayoutInit() override;
  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;

 protected:
  // Builds the data and adds its "Create object: <name>" step; false when nothing was made.
  bool CreateObject();
  iEdWorld* GetEdWorld() const;
  void SetPressed(bool abX) { mbPressed = abX; }

 private:
  bool mbPressed = false;
  int mlSelectedType = -1;
  iEdObjectType* mpType = nullptr;
  tWString msBaseName;
};

class iEdEditModeScnObjCreator : public iEdEditModeObjectCreator {
 public:
  using iEdEditModeObjectCreator::iEdEditModeObjectCreator;

  void SetCreateOnSurface(bool abX) { mbCreateOnSurface = abX; }
  bool GetCreateOnSurface() const { return mbCreateOnSurface; }
  // The world's surface settings, shared by every creator mode.
  void SetTerrainIsSurface(bool abX);
  void SetSurfaceTypeEnabled(iEdObjectType* apType, bool abX);
  // Take the window's next rotation and scale, rolling new random values.
  void UpdateCreationRotation();
  void UpdateCreationScale();

  // The placement point: recomputed only after a mouse move.
  const cVector3f& GetCreationPosition();
  const cVector3f& GetCreationRotation() const { return mvCreationRotation; }
  const cVector3f& GetCreationScale() const { return mvCreationScale; }
  // The creation rotation, turned onto the surface when creating on one.
  cVector3f GetFinalRotation();
  const cMatrixf& GetPreviewTransform();
  // The mode's window as the values it offers; null without one.
  iEdScnObjCreatorValues* GetCreatorValues() const;

  bool SetUpCreationData(iEdObjectData* apData) override;
  virtual void DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                                 const cMatrixf& a_mtxTransform, bool abPressed) {
    (void)apViewport, (void)apFunctions, (void)a_mtxTransform, (void)abPressed;
  }

  void OnUpdate(float afTimeStep) override;
  void OnViewportMouseMove(const cEdViewportMouseMove* apData) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void DrawActive(const cEdViewportDrawData* apData, int alFrame) override;
  void DrawHelpers(const cEdViewportDrawData* apData) override;
  // In the main stage: a sphere of radius 0.1 at the placement point, green while pressed and red
  // otherwise, the surface picker's state when placing on surfaces, then DrawObjectPreview.
  void OnDraw(const cEdViewportDrawData* apData) override;

 protected:
  // The focused viewport's mouse position on its grid plane; false without a viewport.
  virtual bool ReadGridPosition(cVector3f& avPos);
  cEdSurfacePicker* GetSurfacePicker() const;

 private:
  bool mbMouseMoved = false;
  bool mbCreateOnSurface = false;
  cVector3f mvCreationPos = cVector3f(0, 0, 0);
  cVector3f mvCreationScale = cVector3f(1, 1, 1);
  cVector3f mvCreationRotation = cVector3f(0, 0, 0);
  cVector3f mvFinalRotation = cVector3f(0, 0, 0);
  bool mbPreviewDirty = true;
  cMatrixf mmtxPreview = cMatrixf_Identity;
};

class iEdEditModeScnShapeObjCreator : public iEdEditModeScnObjCreator {
 public:
  using iEdEditModeScnObjCreator::iEdEditModeScnObjCreator;
  ~iEdEditModeScnShapeObjCreator() override;

  // Owned; null is ignored. The first one becomes current.
  void AddShapeCreator(iShapeCreator* apCreator);
  iShapeCreator* GetShapeCreator() const { return mpShapeCreator; }
  // The creator added at that place becomes current; an index past them changes nothing.
  void SetCurrentShapeCreator(int alIndex);
  int GetShapeCreatorNum() const { return static_cast<int>(mvShapeCreators.size()); }
  // Called before a new shape is started.
  virtual void SetUpShapeCreator() {}

  void OnUpdate(float afTimeStep) override;
  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                         const cMatrixf& a_mtxTransform, bool abPressed) override;

 private:
  iShapeCreator* mpShapeCreator = nullptr;
  std::vector<std::unique_ptr<iShapeCreator>> mvShapeCreators;
};

}  // namespace vyke
