#pragma once

// The settings of one terrain material: its file, tile amount, height-map scale, start fade (for
// a blend layer's channel only) and detail texture amounts. A child pane of the texture
// sub-mode's pane; every edit is one undo step of the material's actions.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdInputMaterial;
class cEdInputNumber;
class cEdInputVec3;
class cEdTerrainMaterial;
class cTextureSubModePane;

class cEdTerrainMaterialPane : public iEdPane {
 public:
  // The material may be null, and is not owned; the base material's pane has no "Fade start".
  cEdTerrainMaterialPane(iEditor* apEditor, cTextureSubModePane* apOwner, cEdTerrainMaterial* apMaterial);

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

  void SetMaterial(cEdTerrainMaterial* apMaterial) { mpMaterial = apMaterial; }
  // The material when the terrain still holds it, else null.
  cEdTerrainMaterial* GetMaterial() const;
  cEdInputMaterial* GetFileInput() const { return mpFile; }
  cEdInputNumber* GetTileAmountInput() const { return mpTileAmount; }
  cEdInputNumber* GetFadeStartInput() const { return mpFadeStart; }
  cEdInputNumber* GetHeightMapScaleInput() const { return mpHeightMapScale; }
  cEdInputVec3* GetDetailAmountInput() const { return mpDetailAmount; }

 private:
  cEdTerrainMaterial* mpMaterial;
  cTextureSubModePane* mpOwner;
  bool mbBase;
  cEdInputMaterial* mpFile = nullptr;
  cEdInputNumber* mpTileAmount = nullptr;
  cEdInputNumber* mpFadeStart = nullptr;
  cEdInputNumber* mpHeightMapScale = nullptr;
  cEdInputVec3* mpDetailAmount = nullptr;
};

}  // namespace vyke
