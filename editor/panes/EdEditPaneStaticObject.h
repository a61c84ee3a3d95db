#pragma once

// cEdEditPaneStaticObject: the pane of a static object: the common inputs without "Active" with
// its mesh below them, and a "Static Object" tab with its flags, colours (shown on the object
// while picked) and illumination, and "Fetch defaults", which sets the three flags to the
// defaults listed for the mesh in one undo step.

#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdPanePropertyInputs.h"

namespace vyke {

class cEdInputColor;
class cEdInputModel;
class cEdObjStaticObject;
class cWidgetTab;

class cEdEditPaneStaticObject : public iEdScnObjEditPane {
 public:
  cEdEditPaneStaticObject(iEditor* apEditor, cEdObjStaticObject* apObject, iEdEditPaneHost* apHost);

  bool OnInputValueChange(iEdInput* apInput) override;
  void OnFetchDefaults();

  cEdInputModel* GetMeshInput() const { return mpInpMesh; }
  cWidgetButton* GetPoseButton() const { return mpPoseButton; }
  cWidgetButton* GetFetchButton() const { return mpFetchButton; }
  cEdInputColor* GetColorMulInput() const { return mpInpColorMul; }
  cEdInputColor* GetIllumColorInput() const { return mpInpIllumColor; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool FetchCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  // Pushes the poser for the object's mesh.
  static bool PoseCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ColorMulLiveCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool IllumColorLiveCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdObjStaticObject* mpStatic;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpStaticTab = nullptr;
  cEdInputModel* mpInpMesh = nullptr;
  cWidgetButton* mpPoseButton = nullptr;
  cWidgetButton* mpFetchButton = nullptr;
  cEdInputColor* mpInpColorMul = nullptr;
  cEdInputColor* mpInpIllumColor = nullptr;
  cEdPanePropertyInputs mInputs;
};

}  // namespace vyke
