#pragma once

// The panes of the terrain's painting sub-modes, shown in the terrain window while their sub-mode
// is current: the height map's (its image and the import, export and generate buttons), the
// texture's (terrain material, detail and cliff textures, the blend layer and channel painted)
// and the diffuse colour's. Each ends with the "Brush Type" list, under which the current brush's
// pane is shown. Terrain settings change only through the terrain's undo actions, one step per
// edit and none for an unchanged value.

#include <vector>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdInputBool;
class cEdInputNumber;
class cEdInputTexture;
class cEdInputVec2;
class cEdTerrain;
class cEdTerrainBlendLayer;
class cEdTerrainDetailTexturePane;
class cEdTerrainMaterialPane;
class cGuiGfxElement;
class cTerrainEditSubModeTexture;
class cWidgetButton;
class cWidgetDummy;
class cWidgetImage;
class cWidgetTabFrame;
class iEdTerrainBrushPane;
class iTerrainEditSubModeLayered;

class iTerrainEditSubModeLayeredPane : public iEdEditModePane {
 public:
  iTerrainEditSubModeLayeredPane(iEditor* apEditor, iTerrainEditSubModeLayered* apSubMode);

  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

  iTerrainEditSubModeLayered* GetSubMode() const { return mpSubMode; }
  cEdInputEnum* GetBrushTypeInput() const { return mpBrushType; }
  // The pane of the sub-mode's brush at that place of its list.
  iEdTerrainBrushPane* GetBrushPane(int alIndex) const;
  // Shows the current brush's pane only.
  void ShowCurrentBrushPane();

 protected:
  // "Brush Type" at the position, and under it a holder of the parent's width and 500 high on
  // which each brush's pane hangs.
  void AddBrushTypeInput(iWidget* apParent, const cVector3f& avPos);
  // The map's editor terrain; null without a map.
  cEdTerrain* GetTerrain() const;

  iTerrainEditSubModeLayered* mpSubMode;
  cEdInputEnum* mpBrushType = nullptr;

 private:
  std::vector<iEdTerrainBrushPane*> mvBrushPanes;
};

class cHeightMapSubModePane : public iTerrainEditSubModeLayeredPane {
 public:
  using iTerrainEditSubModeLayeredPane::iTerrainEditSubModeLayeredPane;
  ~cHeightMapSubModePane() override;

  void OnCreateLayout() override;
  void OnTerrainLayerChange(const cEdTerrainLayerChange* apData) override;
  void OnRefresh() override;
  // Shows the height-map layer's texture in the image.
  void UpdateHeightMapImage();

  cWidgetImage* GetHeightMapImage() const { return mpImage; }
  cWidgetButton* GetImportButton() const { return mpImport; }
  cWidgetButton* GetExportButton() const { return mpExport; }
  cWidgetButton* GetGenerateButton() const { return mpGenerate; }

 private:
  static bool ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void DestroyImageGfx();

  cWidgetImage* mpImage = nullptr;
  cGuiGfxElement* mpImageGfx = nullptr;
  cWidgetButton* mpImport = nullptr;
  cWidgetButton* mpExport = nullptr;
  cWidgetButton* mpGenerate = nullptr;
};

// Its inputs are shown but change nothing.
class cDiffuseColorBlendSubModePane : public iTerrainEditSubModeLayeredPane {
 public:
  using iTerrainEditSubModeLayeredPane::iTerrainEditSubModeLayeredPane;

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

  cEdInputBool* GetEnabledInput() const { return mpEnabled; }
  cEdInputEnum* GetBlendModeInput() const { return mpBlendMode; }

 private:
  cEdInputBool* mpEnabled = nullptr;
  cEdInputEnum* mpBlendMode = nullptr;
};

class cTextureSubModePane : public iTerrainEditSubModeLayeredPane {
 public:
  // The material and detail texture panes are child windows: they go with the pane.
  cTextureSubModePane(iEditor* apEditor, cTerrainEditSubModeTexture* apSubMode);

  void OnReset() override;
  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

  // "-" only with a layer listed; the layer's inputs only while one is selected.
  void UpdateLayerControls();
  // The layer material pane shows the selected layer's material of the selected channel.
  void UpdateSublayerMaterialPane();
  // The blend layer selected in "Target Layer", when the terrain still holds it.
  cEdTerrainBlendLayer* GetSelectedLayer() const;

  cEdTerrainMaterialPane* GetBaseMaterialPane() const { return mpBaseMaterialPane; }
  cEdTerrainMaterialPane* GetLayerMaterialPane() const { return mpLayerMaterialPane; }
  cEdTerrainDetailTexturePane* GetDetailTexturePane() const { return mpDetailTexturePane; }
  cWidgetTabFrame* GetTabFrame() const { return mpTabs; }
  cEdInputEnum* GetDefaultResolutionInput() const { return mpDefaultResolution; }
  cEdInputNumber* GetSpecularPowerInput() const { return mpSpecularPower; }
  cEdInputEnum* GetTargetLayerInput() const { return mpTargetLayer; }
  cWidgetButton* GetAddLayerButton() const { return mpAddLayer; }
  cWidgetButton* GetRemoveLayerButton() const { return mpRemoveLayer; }
  cWidgetDummy* GetLayerGroup() const { return mpLayerGroup; }
  cEdInputEnum* GetLayerResolutionInput() const { return mpLayerResolution; }
  cEdInputEnum* GetTargetSublayerInput() const { return mpTargetSublayer; }
  cEdInputVec2* GetDetailFadeInput() const { return mpDetailFade; }
  cEdInputEnum* GetDetailTextureInput() const { return mpDetailTexture; }
  cEdInputTexture* GetCliffDiffuseInput() const { return mpCliffDiffuse; }
  cEdInputTexture* GetCliffNMapInput() const { return mpCliffNMap; }
  cEdInputNumber* GetCliffScaleInput() const { return mpCliffScale; }
  cEdInputNumber* GetFadeAngleMulInput() const { return mpFadeAngleMul; }

 private:
  static bool LayerButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cTerrainEditSubModeTexture* TextureSubMode() const;

  cEdTerrainMaterialPane* mpBaseMaterialPane = nullptr;
  cEdInputEnum* mpDefaultResolution = nullptr;
  cEdInputNumber* mpSpecularPower = nullptr;
  cEdInputEnum* mpTargetLayer = nullptr;
  cWidgetButton* mpAddLayer = nullptr;
  cWidgetButton* mpRemoveLayer = nullptr;
  cWidgetDummy* mpLayerGroup = nullptr;
  cEdInputEnum* mpLayerResolution = nullptr;
  cEdInputEnum* mpTargetSublayer = nullptr;
  cEdTerrainMaterialPane* mpLayerMaterialPane = nullptr;
  cEdInputVec2* mpDetailFade = nullptr;
  cEdInputEnum* mpDetailTexture = nullptr;
  cEdTerrainDetailTexturePane* mpDetailTexturePane = nullptr;
  cEdInputTexture* mpCliffDiffuse = nullptr;
  cEdInputTexture* mpCliffNMap = nullptr;
  cEdInputNumber* mpCliffScale = nullptr;
  cEdInputNumber* mpFadeAngleMul = nullptr;
  cWidgetTabFrame* mpTabs = nullptr;
};

}  // namespace vyke
