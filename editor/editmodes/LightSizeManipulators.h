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

// The box size of the first selected object of the box kind given, set through its size property.
template <typename tBoxObject>
class cBoxSizeManipulator : public iLightSizeManipulator {
 public:
  cBoxSizeManipulator(const tString& asName, cMeshManager* apMeshManager, int alKind, int alSizeProp)
      : iLightSizeManipulator(asName, apMeshManager, alKind), mlSizeProp(alSizeProp) {}

  bool HasTransformChanged() override;
  iEdAction* CreateTransformAction() override;

 protected:
  void StoreStartTransform() override;
  void StoreEndTransform() override;
  void ApplyCurrentTransform() override;
  void RestoreStartTransform() override;

 private:
  tBoxObject* GetBoxObject() const;
  int mlSizeProp;
};

extern template class cBoxSizeManipulator<cEdObjBoxLight>;
extern template class cBoxSizeManipulator<cEdObjLightMaskBox>;

class cLightBoxSizeManipulator : public cBoxSizeManipulator<cEdObjBoxLight> {
 public:
  explicit cLightBoxSizeManipulator(cMeshManager* apMeshManager = nullptr);
};

class cLightMaskBoxSizeManipulator : public cBoxSizeManipulator<cEdObjLightMaskBox> {
 public:
  explicit cLightMaskBoxSizeManipulator(cMeshManager* apMeshManager = nullptr);
};

}  // namespace vyke
