#pragma once

// The settings of the next terrain decal to place: material, size and angle with their random
// ranges, the material's UV cell, detail amount and height-map scale. The random values are
// rolled again after each placement.

#include "editor/panes/EdScnObjCreatorPane.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdInputBool;
class cEdInputEnum;
class cEdInputMaterial;
class cEdInputNumber;
class cEdInputVec2;
class cEdInputVec3;

class cTerrainDecalEditSubModeCreatePane : public iEdScnObjCreatorPane {
 public:
  explicit cTerrainDecalEditSubModeCreatePane(iEdEditModeScnObjCreator* apMode);

  void OnReset() override;
  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;

  tString GetMaterialFile() const;
  const cVector2f& GetSize() const { return mvSize; }
  float GetAngle() const { return mfAngle; }
  int GetSubDiv() const { return mlSubDiv; }
  bool GetUseDetailAmount() const;
  cVector3f GetDetailAmount() const;
  bool GetUseHeightMapScale() const;
  float GetHeightMapScale() const;

  void RollSize();
  void RollAngle();
  void RollSubDiv();
  // "Random" and one item per UV cell of the chosen material.
  void UpdateSubDivList();

  cEdInputMaterial* GetMaterialInput() const { return mpMaterial; }
  cEdInputVec2* GetMinSizeInput() const { return mpMinSize; }
  cEdInputVec2* GetMaxSizeInput() const { return mpMaxSize; }
  cEdInputBool* GetRandomSizeInput() const { return mpRandomSize; }
  cEdInputBool* GetUniformSizeInput() const { return mpUniformSize; }
  cEdInputVec2* GetAngleInput() const { return mpAngle; }
  cEdInputBool* GetRandomAngleInput() const { return mpRandomAngle; }
  cEdInputEnum* GetSubDivInput() const { return mpSubDiv; }
  cEdInputBool* GetUseDetailAmountInput() const { return mpUseDetailAmount; }
  cEdInputVec3* GetDetailAmountInput() const { return mpDetailAmount; }
  cEdInputBool* GetUseHeightMapScaleInput() const { return mpUseHeightMapScale; }
  cEdInputNumber* GetHeightMapScaleInput() const { return mpHeightMapScale; }

 private:
  void UpdateAngleInput();

  cEdInputMaterial* mpMaterial = nullptr;
  cEdInputVec2* mpMinSize = nullptr;
  cEdInputVec2* mpMaxSize = nullptr;
  cEdInputBool* mpRandomSize = nullptr;
  cEdInputBool* mpUniformSize = nullptr;
  cVector2f mvSize = cVector2f(1, 1);
  cEdInputVec2* mpAngle = nullptr;
  cEdInputBool* mpRandomAngle = nullptr;
  float mfAngle = 0;
  cEdInputEnum* mpSubDiv = nullptr;
  int mlSubDiv = 0;
  cEdInputBool* mpUseDetailAmount = nullptr;
  cEdInputVec3* mpDetailAmount = nullptr;
  cEdInputBool* mpUseHeightMapScale = nullptr;
  cEdInputNumber* mpHeightMapScale = nullptr;
};

}  // namespace vyke
