#pragma once

// cEdEditPaneDecal: the pane of a decal: the common inputs without "Active", and a "Decal" tab
// with a toggle button per kind of object the decal is projected onto, its material, colour,
// sub-division, layer and triangle budget. The layer number stands for the decal's offset above
// the surface: layer n is 0.01 + 0.09 × ((n − 0.5) ÷ 32)².

#include <vector>

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdInputColor;
class cEdInputEnum;
class cEdInputMaterial;
class cEdInputNumber;
class cEdObjDecal;
class cWidgetLabel;
class cWidgetTab;

class cEdEditPaneDecal : public iEdScnObjEditPane {
 public:
  static constexpr int kMaxLayer = 32;

  cEdEditPaneDecal(iEditor* apEditor, cEdObjDecal* apDecal, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  // The offset of a layer number, and the layer an offset shows (0 below the first layer).
  static float LayerToOffset(float afLayer);
  static int OffsetToLayer(float afOffset);

  const std::vector<cWidgetButton*>& GetTypeButtons() const { return mvTypeButtons; }
  cEdInputMaterial* GetMaterialInput() const { return mpInpMaterial; }
  cEdInputColor* GetColorInput() const { return mpInpColor; }
  cEdInputEnum* GetSubDivInput() const { return mpInpSubDiv; }
  cEdInputNumber* GetLayerInput() const { return mpInpLayer; }
  cEdInputNumber* GetMaxTrianglesInput() const { return mpInpMaxTriangles; }
  // The line under the inputs that says why the decal draws nothing, or why a material was not
  // taken; empty otherwise.
  cWidgetLabel* GetNoteLabel() const { return mpNote; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool TypeButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void OnTypeButtonPressed(cWidgetButton* apButton);
  void RefreshSubDivList();
  void ShowNote();

  cEdObjDecal* mpDecal;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpDecalTab = nullptr;
  std::vector<cWidgetButton*> mvTypeButtons;
  cEdInputMaterial* mpInpMaterial = nullptr;
  cEdInputColor* mpInpColor = nullptr;
  cEdInputEnum* mpInpSubDiv = nullptr;
  cEdInputNumber* mpInpLayer = nullptr;
  cEdInputNumber* mpInpMaxTriangles = nullptr;
  cWidgetLabel* mpNote = nullptr;
  // Why the decal's own material draws nothing, and why the last material picked was not taken.
  tWString msDrawsNothing;
  tWString msRefused;
  // Set while the sub-division list is rebuilt, whose messages make no step.
  bool mbRebuildingSubDivs = false;
};

}  // namespace vyke
