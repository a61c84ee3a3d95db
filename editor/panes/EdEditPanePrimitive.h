#pragma once

// cEdEditPanePrimitive: the pane of a primitive: the common inputs without "Active" (no scale
// below 0), a "Primitive" tab with its material, flags and colour, and for a plane a "Plane" tab
// with the texture's tiling, offset, angle in degrees and world alignment.

#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdPanePropertyInputs.h"

namespace vyke {

class cEdInputMaterial;
class cEdInputNumber;
class iEdScnObjPrimitive;
class cWidgetTab;

class cEdEditPanePrimitive : public iEdScnObjEditPane {
 public:
  cEdEditPanePrimitive(iEditor* apEditor, iEdScnObjPrimitive* apPrimitive, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputMaterial* GetMaterialInput() const { return mpInpMaterial; }
  cEdInputNumber* GetTextureAngleInput() const { return mpInpTextureAngle; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  iEdScnObjPrimitive* mpPrimitive;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpPrimitiveTab = nullptr;
  cWidgetTab* mpPlaneTab = nullptr;
  cEdInputMaterial* mpInpMaterial = nullptr;
  cEdInputNumber* mpInpTextureAngle = nullptr;
  cEdPanePropertyInputs mInputs;
};

}  // namespace vyke
