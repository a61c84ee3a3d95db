#pragma once

// cEdWindowLensFlares: the creator window of the lens-flares mode. Below the base name it has a
// block per kind of flare (anamorphic, halo, multi-iris) with its switch, material, colour and
// size, which every new flare takes; each new flare also draws a multi-iris seed of its own.

#include "editor/panes/EdScnObjCreatorPane.h"

namespace vyke {

class cEdInputMaterial;
class cEdInputVec2;

class cEdWindowLensFlares : public iEdScnObjCreatorPane {
 public:
  static constexpr int kBlocks = 3;

  explicit cEdWindowLensFlares(iEdEditModeScnObjCreator* apMode) : iEdScnObjCreatorPane(apMode) {}

  void OnCreateLayout() override;
  bool SetUpCreationData(iEdObjectData* apData) override;

  cEdInputBool* GetActiveInput(int alBlock) const { return mvActive[alBlock]; }
  cEdInputMaterial* GetMaterialInput(int alBlock) const { return mvMaterial[alBlock]; }
  cEdInputColor* GetColorInput(int alBlock) const { return mvColor[alBlock]; }
  cEdInputVec2* GetSizeInput(int alBlock) const { return mvSize[alBlock]; }

 private:
  cEdInputBool* mvActive[kBlocks] = {};
  cEdInputMaterial* mvMaterial[kBlocks] = {};
  cEdInputColor* mvColor[kBlocks] = {};
  cEdInputVec2* mvSize[kBlocks] = {};
};

}  // namespace vyke
