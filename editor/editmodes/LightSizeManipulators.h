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

// The base of the light masks' size handles.
class iLightMaskSizeManipulator : public cScaleManipulator {
 public:
  iLightMaskSizeManipulator(const tString& asName, cMeshManager* apMeshManager, int alKind)
      : cScaleManipulator(asName, apMeshManager, alKind) {}
};

class cLightRadiusManipulator : public iLightSizeManipulator {
 public:
  explicit cLightRadiusManipulator(cMeshManager* apMeshManager = nullptr)
      : iLightSizeManipulator("LightRadius", apMeshManager, eKind_LightRadius) {}

  // The one axis: the scale manipulator's first.
  void CreateComponents() override;
  // Compares the radius, not the scale the base looks at, which a light never changes.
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

// The box size of the first selected object of the box kind given, set through its size property,
// on the base of that kind's size handles.
template <typename tBoxObject, typename tBase>
class cBoxSizeManipulator : public tBase {
 public:
  cBoxSizeManipulator(const tString& asName, cMeshManager* apMeshManager, int alKind, int alSizeProp)
      : tBase(asName, apMeshManager, alKind), mlSizeProp(alSizeProp) {}

  // Compares the box size, not the scale the base looks at, which a size drag never changes.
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

extern template class cBoxSizeManipulator<cEdObjBoxLight, iLightSizeManipulator>;
extern template class cBoxSizeManipulator<cEdObjLightMaskBox, iLightMaskSizeManipulator>;

class cLightBoxSizeManipulator : public cBoxSizeManipulator<cEdObjBoxLight, iLightSizeManipulator> {
 public:
  explicit cLightBoxSizeManipulator(cMeshManager* apMeshManager = nullptr);
};

class cLightMaskBoxSizeManipulator : public cBoxSizeManipulator<cEdObjLightMaskBox, iLightMaskSizeManipulator> {
 public:
  explicit cLightMaskBoxSizeManipulator(cMeshManager* apMeshManager = nullptr);
};

}  // namespace vyke
