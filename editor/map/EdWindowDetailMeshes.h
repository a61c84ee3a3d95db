#pragma once

// cEdWindowDetailMeshes: the Detail Meshes mode's creator window, an object browser of mesh
// files with the placement controls below the thumbnails (create on surface, random scale and
// rotation, colour range). A click in a viewport then places a detail mesh entity of the picked
// file. Main thread only.

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdWindowObjectBrowser.h"

namespace vyke {

class cEdObjectIndexEntryDetailMesh : public iEdObjectBrowserEntry {
 public:
  explicit cEdObjectIndexEntryDetailMesh(cEdVirtualFile* apFile) : iEdObjectBrowserEntry(apFile) {}
  bool AcceptEntity(iEntity3D* apEntity) override {
    (void)apEntity;
    return true;
  }
  bool IsAvailable() override { return true; }
};

class cObjectBrowserEntryDetailMeshCreator : public iEdObjectBrowserEntryCreator {
 public:
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override {
    return new cEdObjectIndexEntryDetailMesh(apFile);
  }
};

class cEdWindowDetailMeshes : public cEdWindowObjectBrowser {
 public:
  cEdWindowDetailMeshes(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs)
      : cEdWindowObjectBrowser(apMode, avRootDirs) {}

  void OnCreateLayout() override;
  iEdObjectBrowserIndex* CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) override;
  // Refuses without a selected entry; otherwise the name from the entry's folders and name, the
  // mesh file and a colour rolled in the window's range.
  bool SetUpCreationData(iEdObjectData* apData) override;
};

}  // namespace vyke
