#pragma once

// cEdEditPaneDetailMeshEntity: the pane of a detail mesh entity: on "General" the compound
// controls, its (generated, read-only) name, position, rotation and uniform scale and its mesh
// file; on "DetailMesh" its colour, "Diffuse color mul". Each change is one undo step.

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdInputColor;
class cEdInputModel;
class cEdObjDetailMeshEntity;

class cEdEditPaneDetailMeshEntity : public iEdScnObjEditPane {
 public:
  cEdEditPaneDetailMeshEntity(iEditor* apEditor, cEdObjDetailMeshEntity* apObject, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputModel* GetMeshInput() const { return mpInpMesh; }
  cEdInputColor* GetColorInput() const { return mpInpColor; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  cEdObjDetailMeshEntity* mpDetail;
  cEdInputModel* mpInpMesh = nullptr;
  cEdInputColor* mpInpColor = nullptr;
};

}  // namespace vyke
