#pragma once

// cEdWindowStaticObjects: the Static Objects mode's creator window, an object browser of mesh
// files with a row of five flag buttons under the thumbnails showing the selected file's
// defaults record (cast shadows, collides, occludes, culled by distance, culled by fog), which a
// press changes and saves. Its entries keep their file's record. Main thread only.

#include <array>

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdWindowObjectBrowser.h"
#include "editor/world/EdStaticObjectDefaults.h"

namespace vyke {

class cWidgetButton;
class cWidgetDummy;

class cEdObjectBrowserEntryStaticObject : public iEdObjectBrowserEntry {
 public:
  // Looks up (and so makes) the file's defaults record.
  explicit cEdObjectBrowserEntryStaticObject(cEdVirtualFile* apFile);
  bool AcceptEntity(iEntity3D* apEntity) override { return apEntity != nullptr; }
  bool IsAvailable() override { return true; }
  // Null without a defaults list.
  cEdStaticObjectDefaults::tEntry* GetDefaults() const { return mpDefaults; }

 private:
  cEdStaticObjectDefaults::tEntry* mpDefaults = nullptr;
};

class cObjectBrowserEntryStaticObjectCreator : public iEdObjectBrowserEntryCreator {
 public:
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override {
    return new cEdObjectBrowserEntryStaticObject(apFile);
  }
};

class cEdWindowStaticObjects : public cEdWindowObjectBrowser {
 public:
  enum eFlag { eFlag_CastShadows, eFlag_Collides, eFlag_Occludes, eFlag_CulledByDistance, eFlag_CulledByFog, eFlag_Num };

  cEdWindowStaticObjects(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs);

  void OnCreateLayout() override;
  void OnAppGotInputFocus() override;
  void OnSelectedEntryChange(iEdObjectBrowserEntry* apEntry) override;
  iEdObjectBrowserIndex* CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) override;
  // Refuses without a selected entry; otherwise the name from the entry's folders and name, the
  // mesh file and its number, the five flags of its record and the rolled colour.
  bool SetUpCreationData(iEdObjectData* apData) override;
  void OnFlagButtonPressed(cWidgetButton* apButton);

  cWidgetDummy* GetFlagRow() const { return mpFlagRow; }
  cWidgetButton* GetFlagButton(int alFlag) const { return mvFlagButtons[static_cast<size_t>(alFlag)]; }

 private:
  static bool FlagButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool& Flag(cEdStaticObjectDefaults::tEntry& aEntry, int alFlag);

  cWidgetDummy* mpFlagRow = nullptr;
  std::array<cWidgetButton*, eFlag_Num> mvFlagButtons{};
  // The date of the defaults list as the flag row last showed it.
  cDate mShownDate;
};

}  // namespace vyke
