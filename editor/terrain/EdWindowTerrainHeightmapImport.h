#pragma once

// cEdWindowTerrainHeightmapImport: a pop-up that loads a height map from an image whose red,
// green and blue bytes pack the height, or from a headerless file of S × S floats, shows it in
// grey and on "Import" writes it into the terrain's height map as one undoable stroke. Only the
// overlap of the file's and the terrain's sizes is written, texel for texel.

#include <vector>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdTerrain;
class cGuiGfxElement;
class cHeightMap;
class cWidgetButton;
class cWidgetImage;
class iTexture;
class iWidget;

class cEdWindowTerrainHeightmapImport : public iEdPopUp {
 public:
  static constexpr const char16_t* kName = u"Import Heightmap";

  cEdWindowTerrainHeightmapImport(iEditor* apEditor, cEdTerrain* apTerrain);
  ~cEdWindowTerrainHeightmapImport() override;

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  // Shows the map, or an empty preview for null.
  void UpdatePreview(cHeightMap* apMap);
  // Nothing changes without an imported map; the window closes either way.
  void ImportToTerrain();

  // Null until a file loads. Heights are held to [0, 1], NaN read as 0.
  cHeightMap* GetImportedHeightMap() const { return mpImported; }
  cEdInputEnum* GetTypeInput() const { return mpType; }
  iWidget* GetGroup(int alIdx) const { return mvGroups[static_cast<size_t>(alIdx)]; }
  cEdInputEnum* GetSizeInput() const { return mpSize; }
  cEdInputFile* GetRawFileInput() const { return mpRawFile; }
  cEdInputTexture* GetPackedFileInput() const { return mpPackedFile; }
  cWidgetImage* GetPreviewImage() const { return mpPreview; }
  const iTexture* GetPreviewTexture() const { return mpPreviewTexture; }
  cWidgetButton* GetImportButton() const { return mpImport; }

 private:
  static bool ImportCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void DestroyImported();

  cEdTerrain* mpTerrain;
  cHeightMap* mpImported = nullptr;
  iTexture* mpPreviewTexture = nullptr;
  cGuiGfxElement* mpPreviewGfx = nullptr;
  cEdInputEnum* mpType = nullptr;
  std::vector<iWidget*> mvGroups;
  cEdInputEnum* mpSize = nullptr;
  cEdInputFile* mpRawFile = nullptr;
  cEdInputTexture* mpPackedFile = nullptr;
  cWidgetImage* mpPreview = nullptr;
  cWidgetButton* mpImport = nullptr;
};

}  // namespace vyke
