#pragma once

// cEdWindowUndergrowthTintwright: the floating editor of one undergrowth material file (".tum").
// Its viewport shows a preview world of its own (a small flat terrain with one circular patch of
// undergrowth in the edited material, a light, and a force field the right mouse button pushes
// through the plants), rendered into the window's own 512 × 512 target. Saving writes the file
// through the safe write and hands the new values to every area of the map's terrain that uses
// the file. cEdUndergrowthTintWrightMenu is its "File" menu.

#include <memory>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdMenu.h"

namespace vyke {

class cEdInputBool;
class cEdInputColor;
class cEdInputModel;
class cEdInputNumber;
class cEdInputTexture;
class cEdInputVec2;
class cEdInputVec3;
class cEdTerrain;
class cEdUndergrowthMaterial;
class cForceField;
class cGuiPopUpFilePicker;
class cLightPoint;
class cUndergrowthArea_Circle;
class cUndergrowthMaterial;
class cWidgetGroup;

class cEdWindowUndergrowthTintwright : public iEdViewport {
 public:
  static constexpr const char16_t* kName = u"Undergrowth Material editor";

  explicit cEdWindowUndergrowthTintwright(iEditor* apEditor);
  ~cEdWindowUndergrowthTintwright() override;

  // A new window handed to the window handler, shown and deleted when it closes; none (null)
  // while a window of this name is open.
  static cEdWindowUndergrowthTintwright* Open(iEditor* apEditor);

  void OnReset() override;
  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnSetActive(bool abX) override;
  iWidget* CreateBGWidget(const cVector3f& avPos, const cVector2f& avSize, iWidget* apParent) override;
  void OnRefresh() override;
  bool OnGuiUpdate() override;
  bool OnGuiMouseDown(const cGuiMessageData& aData) override;
  bool OnGuiMouseUp(const cGuiMessageData& aData) override;

  // Pushes the document into the preview's material; nothing while the base mesh is empty.
  void ApplyPreview();
  // The picker's result: mlVal 1 when confirmed. False (logged, and shown in a message box)
  // when the file could not be written; the old file is then left whole.
  bool SaveToFile(int alResult);
  cGuiPopUpFilePicker* ShowOpenDialog();
  cGuiPopUpFilePicker* ShowSaveAsDialog();
  void OnOpenResult(int alResult);
  // The save picker's result: a confirmed path becomes the file name, then the file is saved.
  void OnSaveAsResult(int alResult);
  // "Save": the save picker for a material without a file (returned), else a save to its file.
  cGuiPopUpFilePicker* Save();

  cEdUndergrowthMaterial* GetDocument() const { return mpDocument.get(); }
  const tWString& GetFileName() const { return msFileName; }
  // The path the open picker writes its choice into.
  tWStringVec& GetPickedFiles() { return mvPickedFiles; }
  // The path the save picker writes its choice into.
  tWString& GetPickedPath() { return msPickedPath; }
  cWorld* GetPreviewWorld() const { return mpPreviewWorld; }
  cUndergrowthMaterial* GetPreviewMaterial() const { return mpPreviewMaterial; }
  cUndergrowthArea_Circle* GetPreviewArea() const { return mpPreviewArea; }
  cForceField* GetForceField() const { return mpForceField; }
  iFrameBuffer* GetPreviewTarget() const { return mpTarget; }
  bool IsMouseHeld() const { return mbMouseHeld; }
  cWidgetGroup* GetGroup(int alIdx) const { return mvGroups[alIdx]; }
  cWidgetGroup* GetPreviewGroup() const { return mpPreviewGroup; }

  cEdInputModel* mpInpBaseMesh = nullptr;
  cEdInputTexture* mpInpDiffuse = nullptr;
  cEdInputTexture* mpInpTransparency = nullptr;
  cEdInputNumber* mpInpMaxDensity = nullptr;
  cEdInputVec3* mpInpBaseSize = nullptr;
  cEdInputVec3* mpInpMinMul = nullptr;
  cEdInputVec3* mpInpMaxMul = nullptr;
  cEdInputColor* mpInpMinColor = nullptr;
  cEdInputColor* mpInpMaxColor = nullptr;
  cEdInputVec2* mpInpSubDivisions = nullptr;
  cEdInputBool* mpInpWindActive = nullptr;
  cEdInputNumber* mpInpWindFreq = nullptr;
  cEdInputNumber* mpInpWindAmplitude = nullptr;
  cEdInputNumber* mpInpWindSpeed = nullptr;
  cEdInputVec3* mpInpWindOctaveMuls = nullptr;
  cEdInputNumber* mpInpMaxForce = nullptr;
  cEdInputNumber* mpInpForceMul = nullptr;
  cEdInputNumber* mpInpFreqMul = nullptr;
  cEdInputNumber* mpInpAlignToSlope = nullptr;

 private:
  static bool FocusCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool OpenCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SaveCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void CreatePreviewWorld();
  cEdTerrain* GetEdTerrain() const;
  void ReleasePreviewTexture(iTexture*& apTexture);

  std::unique_ptr<cEdUndergrowthMaterial> mpDocument;
  tWString msFileName;
  cWorld* mpPreviewWorld = nullptr;
  cUndergrowthArea_Circle* mpPreviewArea = nullptr;
  cUndergrowthMaterial* mpPreviewMaterial = nullptr;
  cForceField* mpForceField = nullptr;
  bool mbMouseHeld = false;
  bool mbReloadPreview = false;
  tWString msPickedPath;
  tWStringVec mvPickedFiles;

  iTexture* mpBlendTexture = nullptr;
  iTexture* mpTargetTexture = nullptr;
  iFrameBuffer* mpTarget = nullptr;
  cWidgetGroup* mvGroups[5] = {};
  cWidgetGroup* mpPreviewGroup = nullptr;
};

class cEdUndergrowthTintWrightMenu : public cEdGenericMenu {
 public:
  explicit cEdUndergrowthTintWrightMenu(cEdWindowUndergrowthTintwright* apWindow)
      : cEdGenericMenu(apWindow), mpTintwright(apWindow) {}

  // One menu "File": "New", "Open", "Save", "Save As", "Quit", no shortcuts.
  void OnCreateLayout() override;
  void OnNew() override;
  void OnOpen() override;
  void OnSave() override;
  void OnSaveAs() override;
  void OnQuit() override;
  // Undo and redo are the map's; this menu has neither.
  void OnDoAction(iEdAction*) override {}
  void OnWorldLoad() override {}
  void OnWorldSave() override {}

 private:
  cEdWindowUndergrowthTintwright* mpTintwright;
};

}  // namespace vyke
