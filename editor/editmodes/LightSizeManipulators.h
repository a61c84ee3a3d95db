#pragma once

// The scale handles turned to the sizes of lights: the radius of point and spot lights (one
// axis), the box of box lights and of light masks. They drag the first selected object only, and a drag is one
// undoable set-property step whose undo is the size the drag started from.

#include "editor/editmodes/ScaleManipulator.h"

namespace vyke {

class cEdObjBoxLight;
class cEdObjLightMaskBox;
class iEdObjLight;

class iLightSizeManipulator : public cScaleManipulator {
 public:
  iLightSizeManipulator(const tString& asName, cMeshManager* apMeshManager, int alKind)
      : cScaleManipulator(asName, apMeshManager, alKind) {}
};

class cLightRadiusManipulator : public iLightSizeManipulator {
 public:
  explicit cLightRadiusManipulator(cMeshManager* apMeshManager = nullptr)
      : iLightSizeManipulator("LightRadius", apMeshManager, eKind_LightRadius) {}

  // The one axis: the scale manipulator's first.
  void CreateComponents() override;
  bool HasTransformChanged() override;
  iEdAction* CreateTransformAction() override;

 protected:
  void StoreStartTransform() override;
  void StoreEndTransform() override;
  void ApplyCurrentTransform() override;
  void RestoreStartTransform() override;

 private:
  iEdObjLight* GetLight() const;
};

class cLightBoxSizeManipulator : public iLightSizeManipulator {
 public:
  explicit cLightBoxSizeManipulator(cMeshManager* apMeshManager = nullptr)
      : iLightSizeManipulator("LightSize", apMeshManager, eKind_LightBoxSize) {}

  bool HasTransformChanged() override;
  iEdAction* CreateTransformAction() override;

 protected:
  void StoreStartTransform() override;
  void StoreEndTransform() override;
  void ApplyCurrentTransform() override;
  void RestoreStartTransform() override;

 private:
  cEdObjBoxLight* GetBoxLight() const;
};

class iLightMaskSizeManipulator : public cScaleManipulator {
 public:
  iLightMaskSizeManipulator(const tString& asName, cMeshManager* apMeshManager, int alKind)
      : cScaleManipulator(asName, apMeshManager, alKind) {}
};

class cLightMaskBoxSizeManipulator : public iLightMaskSizeManipulator {
 public:
  explicit cLightMaskBoxSizeManipulator(cMeshManager* apMeshManager = nullptr)
      : iLightMaskSizeManipulator("LightMaskBoxSize", apMeshManager, eKind_LightMaskBoxSize) {}

  bool HasTransformChanged() override;
  iEdAction* CreateTransformAction() override;

 protected:
  void StoreStartTransform() override;
  void StoreEndTransform() override;
  void ApplyCurrentTransform() override;
  void RestoreStartTransform() override;

 private:
  cEdObjLightMaskBox* GetMask() const;
};

}  // namespace vyke
