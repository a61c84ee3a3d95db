#pragma once

// cEdEditPaneSound: the pane of a sound. Besides the name, the active flag and the position it
// shows the sound data, what that data says of itself, the volume, the custom-properties switch
// and the two distances. A new sound file takes the file's own distances in the same undo step.
// Every sound pane browses from the folder the last one closed on.

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdInputNumber;
class cEdInputSound;
class cEdInputVec2;
class cEdObjSound;
class cWidgetListBox;
class cWidgetTab;

class cEdEditPaneSound : public iEdScnObjEditPane {
 public:
  cEdEditPaneSound(iEditor* apEditor, cEdObjSound* apSound, iEdEditPaneHost* apHost);
  ~cEdEditPaneSound() override;

  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputSound* GetSoundInput() const { return mpInpSoundFile; }
  cWidgetListBox* GetInfoList() const { return mpInfoList; }
  cEdInputNumber* GetVolumeInput() const { return mpInpVolume; }
  cWidgetCheckBox* GetCustomPropertiesBox() const { return mpCustomProperties; }
  cEdInputVec2* GetDistanceInput() const { return mpInpDistance; }
  static const tWString& GetSoundFolder() { return msSoundFolder; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  static bool CustomPropertiesCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void FillInfoList();

  cEdObjSound* mpSound;
  cWidgetTab* mpGeneralTab = nullptr;
  cWidgetTab* mpSoundTab = nullptr;
  cEdInputSound* mpInpSoundFile = nullptr;
  cWidgetListBox* mpInfoList = nullptr;
  cEdInputNumber* mpInpVolume = nullptr;
  cWidgetCheckBox* mpCustomProperties = nullptr;
  cEdInputVec2* mpInpDistance = nullptr;
  // Where the "Sound Data" browser opens; empty until the first pane sets it.
  static inline tWString msSoundFolder;
};

}  // namespace vyke
