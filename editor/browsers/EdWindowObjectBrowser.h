#pragma once

// cEdWindowObjectBrowser: the creator window of the modes that place objects picked from asset
// files. A tree of the category's folders headed "All", a filter box and a thumbnail list of every
// file below the selected folder whose path holds the filter text; the selected thumbnail's
// object is made as a hidden preview entity in the level's world for the mode to place. Each
// subclass picks its category by the index it creates. The window holds the index's lock whenever
// it reads the folder tree or the entries' files, since the background refresh changes them;
// entries released by that refresh are skipped until Refresh deletes them. Main thread only.

#include <memory>
#include <vector>

#include "editor/panes/EdScnObjCreatorPane.h"

namespace vyke {

class cEdVirtualDirectory;
class cEdWidgetThumbnailCreatorIndexMesh;
class cEdWidgetThumbnailList;
class cWidgetTextBox;
class cWidgetTreeItem;
class cWidgetTreeView;
class iEdObjectBrowserEntry;
class iEdObjectBrowserIndex;
class iEntity3D;

class cEdWindowObjectBrowser : public iEdScnObjCreatorPane {
 public:
  using tEntryVec = std::vector<iEdObjectBrowserEntry*>;

  cEdWindowObjectBrowser(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs);
  // The thumbnail list goes first, so its last batch ends while the index still exists.
  ~cEdWindowObjectBrowser() override;

  void OnCreateLayout() override;
  // Makes the index and scans its folders, then builds the tree.
  void OnPostCreateLayoutInit() override;

  // The selected thumbnail's entry when its status is Valid; null otherwise.
  virtual iEdObjectBrowserEntry* GetSelectedIndexEntry();
  // Replaces the preview entity by the entry's (none for null).
  virtual void OnSelectedEntryChange(iEdObjectBrowserEntry* apEntry);
  virtual iEdObjectBrowserIndex* CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) = 0;

  // Brings the tree in step with the index's folders (the selected folder is selected again, so
  // the thumbnails are rebuilt), then deletes the entries the index released.
  void Refresh();

  iEdObjectBrowserIndex* GetIndex() const { return mpIndex.get(); }
  cWidgetTreeView* GetCategoryTree() const { return mpCategoryTree; }
  cWidgetTextBox* GetFilterBox() const { return mpFilterBox; }
  cEdWidgetThumbnailList* GetThumbnailList() const { return mpThumbnailList.get(); }
  const std::vector<tEntryVec>& GetFilterLevels() const { return mvFilterLevels; }
  // How many filter levels were built from the one before them so far.
  int GetBuiltFilterLevelNum() const { return mlBuiltFilterLevels; }
  iEntity3D* GetPreviewEntity() const { return mpPreviewEntity; }
  const tWStringVec& GetRootDirs() const { return mvRootDirs; }

 protected:
  // Adds the placement blocks one below the other from the top left given: the surface block,
  // the random scale and random rotation blocks, and the color range with its two colors side
  // by side, both white.
  void AddPlacementControls(cVector3f avPos);

 private:
  void RebuildCategoryTree();
  void SyncTreeItem(cWidgetTreeItem* apItem, cEdVirtualDirectory* apDir);
  void OnCategoryChange();
  // Under the index's lock: the item's folder, found by the names on its path below "All".
  cEdVirtualDirectory* FindFolder(cWidgetTreeItem* apItem) const;
  // Under the index's lock.
  void FillLevelZero(cEdVirtualDirectory* apDir, tEntryVec& avLevel);
  void ApplyFilter();
  void ShowThumbnails();

  static bool TreeSelectionCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FilterHintCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool FilterChangeCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ThumbnailSelectCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  tWStringVec mvRootDirs;
  std::unique_ptr<iEdObjectBrowserIndex> mpIndex;
  tWString msPrevFilter;
  cWidgetTreeView* mpCategoryTree = nullptr;
  cWidgetTextBox* mpFilterBox = nullptr;
  std::vector<tEntryVec> mvFilterLevels;
  std::unique_ptr<cEdWidgetThumbnailList> mpThumbnailList;
  cEdWidgetThumbnailCreatorIndexMesh* mpThumbnailCreator = nullptr;
  iEntity3D* mpPreviewEntity = nullptr;
  int mlBuiltFilterLevels = 0;
  bool mbDestroying = false;
};

}  // namespace vyke
