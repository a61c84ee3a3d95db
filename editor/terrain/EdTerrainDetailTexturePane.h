#pragma once

// The file and scale of one of the terrain's detail textures, with the texture's preview. A child
// pane of the texture sub-mode's pane; every edit is one undo step.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdInputNumber;
class cEdInputTexture;
class cEdTerrainDetailTexture;
class cTextureSubModePane;

class cEdTerrainDetailTexturePane : public iEdPane {
 public:
  cEdTerrainDetailTexturePane(iEditor* apEditor, cTextureSubModePane* apOwner);

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;

  // Not owned; null shows nothing.
  void SetDetailTexture(cEdTerrainDetailTexture* apX) { mpDetailTexture = apX; }
  cEdTerrainDetailTexture* GetDetailTexture() const { return mpDetailTexture; }
  cEdInputTexture* GetFileInput() const { return mpFile; }
  cEdInputNumber* GetScaleInput() const { return mpScale; }

 private:
  cTextureSubModePane* mpOwner;
  cEdTerrainDetailTexture* mpDetailTexture = nullptr;
  cEdInputTexture* mpFile = nullptr;
  cEdInputNumber* mpScale = nullptr;
};

}  // namespace vyke
