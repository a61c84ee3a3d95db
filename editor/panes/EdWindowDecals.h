#pragma once

// cEdWindowDecals: the creator window of the Decals mode. It holds the material of new decals,
// their random yaw and size ranges (x the width, y the height), a depth of their own or the
// larger side, their colour and which sub-image of the material's grid they show ("Random" or
// one number). Decals are always placed on surfaces. Main thread only.

#include <functional>

#include "editor/panes/EdScnObjCreatorPane.h"

namespace vyke {

class cEdInputMaterial;
class cEdInputNumber;
class cEdInputVec2;

class cEdWindowDecals : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;

  cVector3f GetScale() override;
  cVector3f GetRotation() override;
  cColor GetColor() override;
  void RollScale() override;
  void RollRotation() override;
  // False for an empty material: no decal is placed. Otherwise the material, the name after its
  // file, the colour, no cap of its own on triangles and the sub-image the mode shows now.
  bool SetUpCreationData(iEdObjectData* apData) override;

  // The sub-image: a random one of the grid when "Random" or nothing is selected.
  int GetSubDiv();
  // How many sub-images the material's grid has; 1 without material.
  int GetSubDivCount() const { return mlSubDivCount; }
  // The "Material" text, narrowed, kept until the next call.
  const tString& GetMaterial();

  // The mode hears of a new "SubDiv" choice, and tells the window which sub-image it shows.
  void SetSubDivChangeHandler(std::function<void(int)> aHandler) { mSubDivChange = std::move(aHandler); }
  void SetCurrentSubDiv(int alX) { mlCurrentSubDiv = alX; }

  cEdInputMaterial* GetMaterialInput() const { return mpMaterial; }
  cEdInputBool* GetRandomAngleInput() const { return mpRandAngle; }
  cEdInputNumber* GetMinAngleInput() const { return mpMinAngle; }
  cEdInputNumber* GetMaxAngleInput() const { return mpMaxAngle; }
  cEdInputBool* GetRandomSizeInput() const { return mpRandSize; }
  cEdInputBool* GetUniformInput() const { return mpUniform; }
  cEdInputVec2* GetMinSizeInput() const { return mpMinSize; }
  cEdInputVec2* GetMaxSizeInput() const { return mpMaxSize; }
  cEdInputBool* GetCustomDepthInput() const { return mpCustomDepth; }
  cEdInputNumber* GetDepthInput() const { return mpDepth; }
  cEdInputColor* GetColorInput() const { return mpColor; }
  cEdInputEnum* GetSubDivInput() const { return mpSubDiv; }

 private:
  void RefillSubDivs();

  tString msMaterial;
  cEdInputMaterial* mpMaterial = nullptr;
  cEdInputBool* mpRandAngle = nullptr;
  cEdInputNumber* mpMinAngle = nullptr;
  cEdInputNumber* mpMaxAngle = nullptr;
  cEdInputBool* mpRandSize = nullptr;
  cEdInputBool* mpUniform = nullptr;
  cEdInputVec2* mpMinSize = nullptr;
  cEdInputVec2* mpMaxSize = nullptr;
  cEdInputBool* mpCustomDepth = nullptr;
  cEdInputNumber* mpDepth = nullptr;
  cEdInputColor* mpColor = nullptr;
  cEdInputEnum* mpSubDiv = nullptr;

  bool mbRotationChanged = false;
  bool mbScaleChanged = false;
  cVector3f mvNextRotation = cVector3f(0, 0, 0);
  cVector3f mvNextScale = cVector3f(1, 1, 1);
  int mlSubDivCount = 1;
  int mlCurrentSubDiv = 0;
  std::function<void(int)> mSubDivChange;
};

}  // namespace vyke
