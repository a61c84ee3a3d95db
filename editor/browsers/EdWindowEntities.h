#pragma once

// cEdWindowEntities: the Entities mode's creator window, an object browser of entity files
// ("ent") with the surface, random scale, random rotation and colour range blocks below it. Its
// entries make their preview through the entity type's loader. Main thread only.

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdWindowObjectBrowser.h"

namespace vyke {

class cEdEntityLoader;

class cEdObjectBrowserEntryEntity : public iEdObjectBrowserEntry {
 public:
  cEdObjectBrowserEntryEntity(cEdVirtualFile* apFile, cEdEntityLoader* apLoader)
      : iEdObjectBrowserEntry(apFile), mpLoader(apLoader) {}
  // The file loaded into the world without id or name, inactive and its mesh hidden; null when
  // it does not load.
  iEntity3D* CreateEntity(cWorld* apWorld) override;
  bool AcceptEntity(iEntity3D* apEntity) override { return apEntity != nullptr; }
  bool IsAvailable() override { return true; }

 private:
  cEdEntityLoader* mpLoader;
};

class cObjectBrowserEntryEntityCreator : public iEdObjectBrowserEntryCreator {
 public:
  explicit cObjectBrowserEntryEntityCreator(cEdEntityLoader* apLoader) : mpLoader(apLoader) {}
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override {
    return new cEdObjectBrowserEntryEntity(apFile, mpLoader);
  }

 private:
  cEdEntityLoader* mpLoader;
};

class cEdWindowEntities : public cEdWindowObjectBrowser {
 public:
  cEdWindowEntities(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs);

  void OnCreateLayout() override;
  iEdObjectBrowserIndex* CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) override;
  // Refuses without a selected entry; otherwise the entry's name and file, the rolled rotation
  // off surfaces, and the rolled colour in the class variable "ColorMul" where the class has it.
  bool SetUpCreationData(iEdObjectData* apData) override;
};

}  // namespace vyke
