#pragma once

// The property pane of an undergrowth area: name and transform on "General"; material, blend
// type, maximum influence and fade border on "Undergrowth", then the centre and radius of a
// circle or the "Edit points" button of a polygon, which opens the polygon's point editing.
// Every change is one undoable set-property action of the area.

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdInputFile;
class cEdInputNumber;
class cEdInputVec2;
class cGuiMessageData;
class iEdTerrainUndergrowthArea;

class cEdEditPaneUndergrowthArea : public iEdScnObjEditPane {
 public:
  cEdEditPaneUndergrowthArea(iEditor* apEditor, iEdTerrainUndergrowthArea* apArea, iEdEditPaneHost* apHost);
  ~cEdEditPaneUndergrowthArea() override;

  bool OnInputValueChange(iEdInput* apInput) override;
  // Makes the "Edit polygon" mode of the area the active edit mode.
  void OnEditPointsPressed();

  cEdInputFile* GetMaterialInput() const { return mpMaterial; }
  cEdInputEnum* GetBlendTypeInput() const { return mpBlendType; }
  cEdInputNumber* GetMaxInfluenceInput() const { return mpMaxInfluence; }
  cEdInputNumber* GetFadeBorderInput() const { return mpFadeBorder; }
  cEdInputVec2* GetCenterInput() const { return mpCenter; }
  cEdInputNumber* GetRadiusInput() const { return mpRadius; }
  cWidgetButton* GetEditPointsButton() const { return mpEditPoints; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool EditPointsCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  bool IsCircle() const;

  iEdTerrainUndergrowthArea* mpArea;
  cEdInputFile* mpMaterial = nullptr;
  cEdInputEnum* mpBlendType = nullptr;
  cEdInputNumber* mpMaxInfluence = nullptr;
  cEdInputNumber* mpFadeBorder = nullptr;
  cEdInputVec2* mpCenter = nullptr;
  cEdInputNumber* mpRadius = nullptr;
  cWidgetButton* mpEditPoints = nullptr;
};

}  // namespace vyke
