#pragma once

// iEdScnObjCreatorPane: the base of the creator windows, the side windows of the edit modes
// that place new scene objects. It offers building blocks each concrete window places as it
// needs (a sub-type chooser, a base name, the "Create on surface" block with its filter
// buttons, random rotation and scale ranges, a colour range) and hands the creating mode the
// next scale, rotation and colour, rolled again within the ranges where they are on. Widgets
// belong to the GUI set and inputs to the window. Main thread only.

#include <vector>

#include "editor/editmodes/EdEditModeObjectCreator.h"
#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdInputBool;
class cEdInputColor;
class cEdInputEnum;
class cEdInputString;
class cEdInputVec3;
class cGuiMessageData;
class cWidgetButton;
class iEdObjectType;
class iWidget;

class iEdScnObjCreatorPane : public iEdEditModePane, public iEdScnObjCreatorValues {
 public:
  explicit iEdScnObjCreatorPane(iEdEditModeScnObjCreator* apMode);
  ~iEdScnObjCreatorPane() override;

  iEdEditModeScnObjCreator* GetCreatorMode() const { return mpCreatorMode; }

  // ---- Building blocks, each at (0, 0) of the root widget ----
  // Fatal when the mode has no type. The chooser, base name and surface block are made once.
  void AddSubTypeInput();
  void AddBaseNameInput();
  void AddSurfaceControls();
  // A new block on every call; a window builds each at most once.
  void AddRandomRotationControls();
  void AddRandomScaleControls();
  void AddColorRangeControls();

  // ---- The creating mode's values ----
  cVector3f GetScale() override;
  cVector3f GetRotation() override;
  cColor GetColor() override;
  bool SetUpCreationData(iEdObjectData* apData) override {
    (void)apData;
    return true;
  }
  virtual void RollScale();
  virtual void RollRotation();
  virtual void RollColor();

  void OnReset() override;
  bool OnInputValueChange(iEdInput* apInput) override;

  iWidget* GetSurfaceBlock() const { return mpSurfaceBlock; }
  cEdInputBool* GetCreateOnSurfaceInput() const { return mpCreateOnSurface; }
  // Terrain first, then one per surface type.
  cWidgetButton* GetTerrainButton() const { return mpTerrainButton; }
  const std::vector<cWidgetButton*>& GetSurfaceTypeButtons() const { return mvSurfaceTypeButtons; }
  cEdInputString* GetBaseNameInput() const { return mpBaseName; }
  cEdInputEnum* GetSubTypeInput() const { return mpSubType; }
  iWidget* GetRandomScaleBlock() const { return mpRandScaleBlock; }
  cEdInputBool* GetRandomScaleInput() const { return mpRandScale; }
  cEdInputVec3* GetMinScaleInput() const { return mpMinScale; }
  cEdInputVec3* GetMaxScaleInput() const { return mpMaxScale; }
  iWidget* GetRandomRotationBlock() const { return mpRandRotateBlock; }
  cEdInputBool* GetRandomRotationInput() const { return mpRandRotate; }
  cEdInputVec3* GetMinRotationInput() const { return mpMinRotate; }
  cEdInputVec3* GetMaxRotationInput() const { return mpMaxRotate; }
  cEdInputBool* GetColorRangeInput() const { return mpColorRange; }
  cEdInputColor* GetMinColorInput() const { return mpMinColor; }
  cEdInputColor* GetMaxColorInput() const { return mpMaxColor; }

 protected:
  // The next GetScale or GetRotation rolls a fresh value.
  void SetScaleChanged() { mbScaleChanged = true; }
  void SetRotationChanged() { mbRotationChanged = true; }

 private:
  // The check box at (0, 0) of a new container, the two vectors stacked 5 below it.
  iWidget* AddRangeBlock(const tWString& asCheck, const tWString& asMin, const tWString& asMax, float afStep,
                         const cVector3f& avStart, cEdInputBool** apCheck, cEdInputVec3** apMin, cEdInputVec3** apMax);
  static bool TerrainButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool TypeButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  iEdEditModeScnObjCreator* mpCreatorMode;
  iWidget* mpSurfaceBlock = nullptr;
  cEdInputBool* mpCreateOnSurface = nullptr;
  cWidgetButton* mpTerrainButton = nullptr;
  std::vector<cWidgetButton*> mvSurfaceTypeButtons;
  // The type of each button, in the same order.
  std::vector<iEdObjectType*> mvSurfaceTypes;
  cEdInputString* mpBaseName = nullptr;
  cEdInputEnum* mpSubType = nullptr;
  iWidget* mpRandScaleBlock = nullptr;
  cEdInputBool* mpRandScale = nullptr;
  cEdInputVec3* mpMinScale = nullptr;
  cEdInputVec3* mpMaxScale = nullptr;
  iWidget* mpRandRotateBlock = nullptr;
  cEdInputBool* mpRandRotate = nullptr;
  cEdInputVec3* mpMinRotate = nullptr;
  cEdInputVec3* mpMaxRotate = nullptr;
  cVector3f mvNextRotation = cVector3f(0, 0, 0);
  cVector3f mvNextScale = cVector3f(1, 1, 1);
  cColor mNextColor = cColor(1, 1, 1, 1);
  bool mbScaleChanged = false;
  bool mbRotationChanged = false;
  bool mbColorChanged = false;
  cEdInputBool* mpColorRange = nullptr;
  cEdInputColor* mpMinColor = nullptr;
  cEdInputColor* mpMaxColor = nullptr;
};

}  // namespace vyke
