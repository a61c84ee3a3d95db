#pragma once

// The Combos edit mode: its window browses the combo files (".cmb") of the "combos" folder with
// thumbnails of their meshes, and a click in a viewport places the selected combo again as a new
// compound at the creator's placement point and rotation, as one undoable step. Main thread only.

#include <memory>

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdWindowObjectBrowser.h"
#include "editor/editmodes/EdEditModeObjectCreator.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cXmlDocumentTiny;
class cXmlElement;

// One combo file of the browser; its thumbnail shows the meshes the file lists.
class cEdObjectBrowserEntryCombo : public iEdObjectBrowserEntry {
 public:
  using iEdObjectBrowserEntry::iEdObjectBrowserEntry;
  bool AcceptEntity(iEntity3D* apEntity) override {
    (void)apEntity;
    return true;
  }
  bool IsAvailable() override { return true; }
  // A combo file has no mesh of its own: a file that reads as a combo gives a placeholder, so
  // the entry counts as valid and gets its thumbnail; any other file gives none.
  iEntity3D* CreateEntity(cWorld* apWorld) override;
  void BuildThumbnail(cEdThumbnailBuilder* apBuilder, const tWString& asPath) override;
};

class cObjectBrowserEntryComboCreator : public iEdObjectBrowserEntryCreator {
 public:
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override {
    return new cEdObjectBrowserEntryCombo(apFile);
  }
};

class cEdWindowCombos : public cEdWindowObjectBrowser {
 public:
  // The first window made refreshes whenever a combo file is written.
  cEdWindowCombos(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs);
  ~cEdWindowCombos() override;

  void OnCreateLayout() override;
  // Reads the selected file instead of showing a preview mesh.
  void OnSelectedEntryChange(iEdObjectBrowserEntry* apEntry) override;
  iEdObjectBrowserIndex* CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) override;

  // The selected combo's root element; null when nothing is selected or its file did not load.
  cXmlElement* GetComboDocument() const;
  const cVector3f& GetPreviewMin() const { return mvPreviewMin; }
  const cVector3f& GetPreviewMax() const { return mvPreviewMax; }

 private:
  std::unique_ptr<cXmlDocumentTiny> mpCombo;
  // The first window made hears of written combo files and refreshes.
  bool mbListening = false;
  cVector3f mvPreviewMin = cVector3f(0, 0, 0);
  cVector3f mvPreviewMax = cVector3f(0, 0, 0);
};

class cEdEditModeCombos : public iEdEditModeScnObjCreator {
 public:
  explicit cEdEditModeCombos(iEditor* apEditor);

  // A left release places the selected combo; a right one does nothing.
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  iEdWindow* CreateWindow() override;
  iEdObjectType* CreateType() override;
  // The combo's box under the preview transform: red where hidden and green where seen while
  // pressed, white otherwise.
  void DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                         const cMatrixf& a_mtxTransform, bool abPressed) override;

  cEdWindowCombos* GetCombosWindow() const { return mpWindow; }
  // The window made for the folders; one of this class unless a subclass lays it out otherwise.
  virtual cEdWindowCombos* NewWindow(const tWStringVec& avDirs) { return new cEdWindowCombos(this, avDirs); }
  // The combos folder the window browses; "combos" unless a caller set another.
  void SetRootDirs(const tWStringVec& avDirs) { mvRootDirs = avDirs; }

 private:
  cEdWindowCombos* mpWindow = nullptr;
  tWStringVec mvRootDirs{u"combos"};
};

}  // namespace vyke
