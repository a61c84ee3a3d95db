#pragma once

// cEdWindowPrimitives: the creator window of the Primitives mode: the kind of primitive, its
// material, texture tiling, offset and angle, world alignment, shadows and collision. The mode
// follows the kind chosen here. Main thread only.

#include <functional>

#include "editor/panes/EdScnObjCreatorPane.h"

namespace vyke {

class cEdInputMaterial;
class cEdInputNumber;
class iPrimitiveSubType;

class cEdWindowPrimitives : public iEdScnObjCreatorPane {
 public:
  using iEdScnObjCreatorPane::iEdScnObjCreatorPane;

  void OnCreateLayout() override;
  // The first kind, with the change sent so the mode follows; every other input to its start
  // value without change events.
  void OnReset() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  // "Material", "TileAmount", "TileOffset", "TextureAngle" in radians and "AlignToWorldCoords".
  bool SetUpCreationData(iEdObjectData* apData) override;

  // In a buffer shared by every call, valid until the next.
  const tString& GetMaterial();
  bool GetCastShadows() const;
  bool GetCollides() const;

  // The mode hears of the kind chosen.
  void SetSubTypeChangeHandler(std::function<void(iPrimitiveSubType*)> aHandler) {
    mSubTypeChange = std::move(aHandler);
  }

  cEdInputMaterial* GetMaterialInput() const { return mpMaterial; }
  cEdInputVec3* GetTileAmountInput() const { return mpTileAmount; }
  cEdInputVec3* GetTileOffsetInput() const { return mpTileOffset; }
  cEdInputNumber* GetTextureAngleInput() const { return mpTextureAngle; }
  cEdInputBool* GetAlignToWorldInput() const { return mpAlignToWorld; }
  cEdInputBool* GetCastShadowsInput() const { return mpCastShadows; }
  cEdInputBool* GetCollidesInput() const { return mpCollides; }

 private:
  tString msMaterial;
  cEdInputMaterial* mpMaterial = nullptr;
  cEdInputVec3* mpTileAmount = nullptr;
  cEdInputVec3* mpTileOffset = nullptr;
  cEdInputNumber* mpTextureAngle = nullptr;
  cEdInputBool* mpAlignToWorld = nullptr;
  cEdInputBool* mpCastShadows = nullptr;
  cEdInputBool* mpCollides = nullptr;
  std::function<void(iPrimitiveSubType*)> mSubTypeChange;
};

}  // namespace vyke
