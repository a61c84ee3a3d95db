#pragma once

// iEdEditPane: the property pane of the select mode's selection, shown below the select
// window: a row of tool buttons, one per manipulator (the first five on Q, W, E, R, T), the
// "Local coord system" box, and a tab frame that each object type fills. The tab last looked
// at is remembered per main type. iEdScnObjEditPane adds the inputs every scene object shares
// (name, active, culling, position, rotation, scale), each committed change one undo step.
// No pane is re-used for another object: every selection change builds a new one.

#include <map>
#include <utility>
#include <vector>

#include "editor/framework/EdVarInput.h"
#include "editor/framework/EdWindow.h"

namespace vyke {

class cEdInputBool;
class cEdInputString;
class cEdInputVec3;
class cGuiGlobalShortcut;
class cWidgetButton;
class cWidgetCheckBox;
class cWidgetTab;
class cWidgetTabFrame;
class iEdEditPaneHost;
class iEdManipulator;
class iEdObject;
class iEdObjectType;
class iEdScnObject;

// An edited object's name lets variable inputs generate names from it.
class iEdEditPane : public iEdPane, public iEdEditedObjectSource {
 public:
  iEdEditPane(iEditor* apEditor, iEdObject* apObject, iEdEditPaneHost* apHost);
  ~iEdEditPane() override;

  void OnCreateLayout() override;
  void OnSetActive(bool abX) override;
  void OnRefresh() override;
  // The object may be deleted before the select mode builds the next pane (a compound whose last
  // component left it): once it leaves the world the pane no longer reads it, until it comes
  // back (an object that changes its type leaves one entry for another).
  void OnObjectRemove(iEdObject* apObject) override;
  void OnObjectAdd(iEdObject* apObject) override;

  // Builds the row of tool buttons at the position; the one to press first, or null.
  cWidgetButton* CreateManipulatorButtons(cVector3f avPos);
  void OnManipulatorButtonPressed(cWidgetButton* apButton);

  iEdObject* GetObject() const { return mpObject; }
  tWString GetEditedObjectName() const override;
  // The select mode binds a pane made by an object to itself before the pane is shown.
  void SetHost(iEdEditPaneHost* apHost) { mpHost = apHost; }
  iEdEditPaneHost* GetHost() const { return mpHost; }
  cWidgetTabFrame* GetTabFrame() const { return mpTabFrame; }
  const std::vector<std::pair<cWidgetButton*, iEdManipulator*>>& GetManipulatorButtons() const { return mvButtons; }
  cWidgetCheckBox* GetLocalCoordSystemBox() const { return mpLocalCoordBox; }
  // The tab index each main type's pane showed last.
  static int GetRememberedTab(iEdObjectType* apMainType);

 protected:
  virtual void AddSpecificInputs() {}
  virtual void UpdateInputs() {}
  // Hands the action to the editor's undo handler; null is ignored.
  void AddAction(iEdAction* apAction);

 private:
  static bool ManipulatorButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OnLocalCoordSystemChange(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void DestroyManipulatorButtons();

  iEdObject* mpObject;
  bool mbObjectRemoved = false;
  iEdEditPaneHost* mpHost;
  std::vector<std::pair<cWidgetButton*, iEdManipulator*>> mvButtons;
  std::vector<cGuiGlobalShortcut*> mvButtonShortcuts;
  cWidgetCheckBox* mpLocalCoordBox = nullptr;
  cWidgetTabFrame* mpTabFrame = nullptr;
  iEdObjectType* mpMainType = nullptr;
  static inline std::map<iEdObjectType*, int> mmapTabIndices;
};

class iEdScnObjEditPane : public iEdEditPane {
 public:
  static constexpr float kMinScale = 0.001f;
  // What one press of a transform box's up/down buttons adds, and the decimals the boxes show.
  static constexpr float kPositionStep = 0.25f;
  static constexpr float kRotationStep = 15;  // degrees
  static constexpr float kScaleStep = 0.5f;
  static constexpr int kTransformDecimals = 3;

  iEdScnObjEditPane(iEditor* apEditor, iEdScnObject* apObject, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;

  // Degrees shown for an angle in radians: wrapped into [0, 360], 360 itself kept.
  static float AngleToShownDegrees(float afRadians);

  iEdScnObject* GetScnObject() const { return mpScnObject; }
  cEdInputString* GetNameInput() const { return mpInpName; }
  cEdInputBool* GetActiveInput() const { return mpInpActive; }
  cEdInputVec3* GetPositionInput() const { return mpInpPosition; }
  cEdInputVec3* GetRotationInput() const { return mpInpRotation; }
  cEdInputVec3* GetScaleInput() const { return mpInpScale; }
  cWidgetButton* GetCompoundButton() const { return mpCompoundButton; }

 protected:
  // The common inputs, each placed at the position, which then moves below it; they go into
  // the tab's content frame.
  // The name box takes no blank, and is read-only when the object's type cannot be renamed.
  void AddNameInput(cWidgetTab* apTab, cVector3f& avPos);
  void AddActiveInput(cWidgetTab* apTab, cVector3f& avPos);
  void AddDistanceCullingInput(cWidgetTab* apTab, cVector3f& avPos);
  void AddCulledByFogInput(cWidgetTab* apTab, cVector3f& avPos);
  // The transform boxes stand in a column with step buttons, read-only while the object is
  // locked.
  void AddPositionInput(cWidgetTab* apTab, cVector3f& avPos);
  void AddRotationInput(cWidgetTab* apTab, cVector3f& avPos);
  // Every box clamps to the smallest scale.
  void AddScaleInput(cWidgetTab* apTab, cVector3f& avPos);
  // The pane of a kind without one of its own: a "General" tab with every common input.
  void AddSpecificInputs() override;
  // Disables the tab's content while the object is locked; called last for the General tab.
  void LockTabIfObjectLocked(cWidgetTab* apTab);
  void UpdateInputs() override;
  // True when the text may become the object's name; otherwise shows why and puts the current
  // name back into the box.
  bool CheckNameEntry(const tWString& asName);
  virtual void OnNameEntryRefused(const tWString& asMessage);

  // ---- Compound button ----
  // "Detach from Compound" for a component, otherwise "Create Compound" on B; placed at the
  // position, which then moves below it. None without a compound type or while it is locked.
  void AddCompoundControls(cWidgetTab* apTab, cVector3f& avPos);
  // The selection made one compound, one undo step.
  void OnCreateCompoundPressed();
  // This object leaves its compound; the pane is then built again.
  void OnDetachFromCompoundPressed();

 private:
  void Below(iEdInput* apInput, cVector3f& avPos) const;
  cEdInputVec3* AddTransformInput(cWidgetTab* apTab, cVector3f& avPos, const tWString& asLabel, float afStep);
  static bool CompoundButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cWidgetButton* mpCompoundButton = nullptr;
  bool mbCompoundButtonDetaches = false;

  iEdScnObject* mpScnObject;
  cEdInputString* mpInpName = nullptr;
  cEdInputBool* mpInpActive = nullptr;
  cEdInputBool* mpInpCulledByDistance = nullptr;
  cEdInputBool* mpInpCulledByFog = nullptr;
  cEdInputVec3* mpInpPosition = nullptr;
  cEdInputVec3* mpInpRotation = nullptr;
  cEdInputVec3* mpInpScale = nullptr;
};

}  // namespace vyke
