#pragma once

// The property pane of a terrain decal: name, position, size and angle on "General"; material,
// UV sub-division, colour, detail amount and height-map scale on "Terrain Decal". Every change
// is one undoable set-property action of the decal.

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdInputColor;
class cEdInputEnum;
class cEdInputMaterial;
class cEdInputNumber;
class cEdInputVec2;
class cEdTerrainDecal;

class cEdEditPaneTerrainDecal : public iEdScnObjEditPane {
 public:
  cEdEditPaneTerrainDecal(iEditor* apEditor, cEdTerrainDecal* apDecal, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputVec2* GetPositionInput() const { return mpPosition; }
  cEdInputVec2* GetSizeInput() const { return mpSize; }
  cEdInputNumber* GetAngleInput() const { return mpAngle; }
  cEdInputMaterial* GetMaterialInput() const { return mpMaterial; }
  cEdInputEnum* GetUVSubDivInput() const { return mpUVSubDiv; }
  cEdInputColor* GetColorInput() const { return mpColor; }
  cEdInputBool* GetUseDetailAmountInput() const { return mpUseDetailAmount; }
  cEdInputVec3* GetDetailAmountInput() const { return mpDetailAmount; }
  cEdInputNumber* GetHeightMapScaleInput() const { return mpHeightMapScale; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  cEdTerrainDecal* mpDecal;
  cEdInputVec2* mpPosition = nullptr;
  cEdInputVec2* mpSize = nullptr;
  cEdInputNumber* mpAngle = nullptr;
  cEdInputMaterial* mpMaterial = nullptr;
  cEdInputEnum* mpUVSubDiv = nullptr;
  cEdInputColor* mpColor = nullptr;
  cEdInputBool* mpUseDetailAmount = nullptr;
  cEdInputVec3* mpDetailAmount = nullptr;
  cEdInputNumber* mpHeightMapScale = nullptr;
};

}  // namespace vyke
