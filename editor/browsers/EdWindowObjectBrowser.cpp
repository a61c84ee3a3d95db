/*
 * Drives the chain from a folder to a preview: selecting a tree item collects the entries below
 * that folder, the filter text narrows them level by level, the last level becomes the thumbnails,
 * and selecting one of those makes its entity in the level's world. The filter levels and
 * thumbnails hold plain entry pointers, so Refresh brings the tree in step before it has released
 * entries deleted. OnCreateLayout has to run before OnPostCreateLayoutInit, which makes the index
 * and fills the tree.
 */
#include "editor/browsers/EdWindowObjectBrowser.h"

#include <map>

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWidgetThumbnailCreatorIndexMesh.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Holds the index's lock for a scope; no index, no lock.
class cIndexLock {
 public:
  explicit cIndexLock(iEdObjectBrowserIndex* apIndex) : mpIndex(apIndex) {
    if (mpIndex) mpIndex->Lock();
  }
  ~cIndexLock() {
    if (mpIndex) mpIndex->Unlock();
  }
  // A copy would unlock a second time for a single Lock.
  cIndexLock(const cIndexLock&) = delete;
  cIndexLock& operator=(const cIndexLock&) = delete;

 private:
  iEdObjectBrowserIndex* mpIndex;
};

// The bottom of a block within the window: the bottom of its last input.
float BlockBottom(iWidget* apBlock, iEdInput* apLast) {
  // The input's position is relative to its block, so the block's own offset is added: a block at
  // y 100 whose last input sits at 60 and is 20 high ends at 180.
  return apBlock->GetLocalPosition().y + apLast->GetHandle()->GetLocalPosition().y + apLast->GetHandle()->GetSize().y;
}

}  // namespace

cEdWindowObjectBrowser::cEdWindowObjectBrowser(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs)
    : iEdScnObjCreatorPane(apMode), mvRootDirs(avRootDirs) {}

cEdWindowObjectBrowser::~cEdWindowObjectBrowser() {
  // The list tells of the selection's end as it goes; a window being destroyed, with the editor
  // and its world perhaps gone before it, hears none of it.
  mbDestroying = true;
  mpThumbnailList.reset();
  mpIndex.reset();
}

// ---- Layout and start ----

void cEdWindowObjectBrowser::OnCreateLayout() {
  cGuiSet* pSet = GetGuiSet();
  iWidget* pBG = GetBGWidget();
  SetHeight(-1);
  const float fW = pBG->GetSize().x;

  mpCategoryTree = pSet->CreateWidgetTreeView(cVector3f(5, 5, 0.1f), cVector2f(fW - 10, 200), pBG);
  mpCategoryTree->SetDefaultFontSize(cVector2f(12, 12));
  mpCategoryTree->AddCallback(eGuiMessage_SelectionChange, this, &cEdWindowObjectBrowser::TreeSelectionCallback);

  const float fBoxY = 5 + mpCategoryTree->GetSize().y + 5;
  mpFilterBox = pSet->CreateWidgetTextBox(cVector3f(5, fBoxY, 0.1f), cVector2f(fW - 10, 20), tWString(), pBG);
  mpFilterBox->SetDefaultFontSize(cVector2f(12, 12));
  mpFilterBox->AddCallback(eGuiMessage_OnDraw, this, &cEdWindowObjectBrowser::FilterHintCallback);
  mpFilterBox->AddCallback(eGuiMessage_TextChange, this, &cEdWindowObjectBrowser::FilterChangeCallback);

  // Sized for two columns and two rows. With fW 270, b is 110: two cells with their spacing of 10
  // take 240 of the list's 260 width, and the height is (110 + 40) * 2 + 10 = 310.
  const float b = (fW - 10) * 0.5f - 20;
  // The list owns the creator; this window keeps a plain pointer only to hand it the index later,
  // as the index does not exist yet.
  mpThumbnailCreator = new cEdWidgetThumbnailCreatorIndexMesh();
  mpThumbnailList = std::make_unique<cEdWidgetThumbnailList>(
      pSet, cVector3f(5, fBoxY + mpFilterBox->GetSize().y + 5, 0.1f), cVector2f(fW - 10, (b + 40) * 2 + 10), pBG,
      cVector2f(b, b), cVector2f(10, 40), mpThumbnailCreator);
  mpThumbnailList->SetSelectCallback(this, &cEdWindowObjectBrowser::ThumbnailSelectCallback);
  mpThumbnailList->SetFontSize(cVector2f(12, 12));
}

// avPos serves as a running cursor: x and z stay, and y moves to 10 below each finished block. A
// block must be positioned before BlockBottom measures it, because the result includes the block's
// own y.
void cEdWindowObjectBrowser::AddPlacementControls(cVector3f avPos) {
  AddSurfaceControls();
  GetSurfaceBlock()->SetPosition(avPos);
  avPos.y = BlockBottom(GetSurfaceBlock(), GetCreateOnSurfaceInput()) + 10;
  AddRandomScaleControls();
  GetRandomScaleBlock()->SetPosition(avPos);
  avPos.y = BlockBottom(GetRandomScaleBlock(), GetMaxScaleInput()) + 10;
  AddRandomRotationControls();
  GetRandomRotationBlock()->SetPosition(avPos);
  avPos.y = BlockBottom(GetRandomRotationBlock(), GetMaxRotationInput()) + 10;
  AddColorRangeControls();
  GetColorRangeInput()->SetPosition(avPos);
  avPos.y += GetColorRangeInput()->GetHandle()->GetSize().y + 3;
  GetMinColorInput()->SetPosition(avPos);
  GetMaxColorInput()->SetPosition(
      cVector3f(avPos.x + GetMinColorInput()->GetHandle()->GetSize().x + 10, avPos.y, avPos.z));
  // Both start at white, the colour new objects get until a colour input is touched, so turning the
  // range on does not turn them black.
  GetMinColorInput()->SetValue(cColor(1, 1, 1, 1));
  GetMaxColorInput()->SetValue(cColor(1, 1, 1, 1));
}

void cEdWindowObjectBrowser::OnPostCreateLayoutInit() {
  // CreateSpecificIndex is pure virtual here, so it cannot be called from this class's
  // constructor, where the subclass part does not exist yet.
  mpIndex.reset(CreateSpecificIndex(GetEditor(), mvRootDirs));
  if (mpIndex) {
    mpIndex->Lock();
    mpIndex->Init();
    mpIndex->Unlock();
    if (mpThumbnailCreator) mpThumbnailCreator->SetIndex(mpIndex.get());
  }
  RebuildCategoryTree();
  OnSelectedEntryChange(nullptr);
}

void cEdWindowObjectBrowser::Refresh() {
  // One hold of the (recursive) lock from the rebuild to the deletion: a refresh running on
  // another thread in between could release entries the new thumbnails point at.
  cIndexLock lock(mpIndex.get());
  RebuildCategoryTree();
  if (mpIndex) mpIndex->DeleteReleasedEntries();
}

// ---- The category tree ----

void cEdWindowObjectBrowser::RebuildCategoryTree() {
  if (mpCategoryTree == nullptr) return;
  cWidgetTreeItem* pSelected = mpCategoryTree->GetSelectedItem();
  // The selection is remembered as names, because the sync below may remove the selected item and
  // leave pSelected dangling. The root name comes first, as in "All", "props", "chairs".
  tWStringVec vPath;
  for (cWidgetTreeItem* p = pSelected; p; p = p->GetParent()) vPath.insert(vPath.begin(), p->GetText());

  if (mpIndex) {
    cIndexLock lock(mpIndex.get());
    cWidgetTreeItem* pAll = mpCategoryTree->FindItem(u"All");
    if (pAll == nullptr) {
      pAll = mpCategoryTree->AddItem(u"All");
      pAll->SetExpanded(true);
    }
    cEdVirtualDirectory* pRoot = mpIndex->GetRootDir();
    pAll->SetUserData(pRoot);
    if (pRoot) SyncTreeItem(pAll, pRoot);
  }

  if (vPath.empty()) return;
  cWidgetTreeItem* pFound = mpCategoryTree->FindItem(vPath.front());
  // A folder that no longer exists ends the walk with null, and the selection is then cleared
  // instead of moving to a parent.
  for (size_t i = 1; pFound && i < vPath.size(); ++i) pFound = pFound->FindChild(vPath[i]);
  // Selecting the item already selected sends nothing: clear first so the thumbnails follow.
  if (pFound && pFound == mpCategoryTree->GetSelectedItem()) mpCategoryTree->SelectItem(nullptr);
  mpCategoryTree->SelectItem(pFound);
}

void cEdWindowObjectBrowser::SyncTreeItem(cWidgetTreeItem* apItem, cEdVirtualDirectory* apDir) {
  // Works on a copy of the folder map. Names that already have a tree item are struck off, so what
  // is left over are the new folders. With items a and c and folders a and b, a is kept, b is
  // added and c is removed.
  std::map<tWString, cEdVirtualDirectory*> mapLeft(apDir->GetSubDirs().begin(), apDir->GetSubDirs().end());
  std::vector<cWidgetTreeItem*> vGone;
  for (int i = 0; i < apItem->GetNumChildren(); ++i) {
    cWidgetTreeItem* pChild = apItem->GetChild(i);
    auto it = mapLeft.find(pChild->GetText());
    if (it == mapLeft.end()) {
      // Removal waits until after the loop, since taking a child out here would shift the indices
      // still to be visited.
      vGone.push_back(pChild);
      continue;
    }
    pChild->SetUserData(it->second);
    cEdVirtualDirectory* pDir = it->second;
    mapLeft.erase(it);
    SyncTreeItem(pChild, pDir);
  }
  for (const auto& [sName, pDir] : mapLeft) {
    cWidgetTreeItem* pChild = apItem->AddChild(sName);
    pChild->SetUserData(pDir);
    SyncTreeItem(pChild, pDir);
  }
  for (cWidgetTreeItem* pChild : vGone) mpCategoryTree->RemoveItem(pChild);
  // New children may have been added out of name order; without any, the existing order still
  // holds and no sort is needed.
  if (!mapLeft.empty()) {
    apItem->SortChildren([](const cWidgetTreeItem* a, const cWidgetTreeItem* b) { return a->GetText() < b->GetText(); });
  }
}

// ---- Thumbnails and filter ----

void cEdWindowObjectBrowser::OnCategoryChange() {
  if (mpThumbnailList == nullptr) return;
  mpThumbnailList->ScrollToTop();
  // Notifying with null while the old item still exists lets ThumbnailSelectCallback drop the
  // preview entity.
  mpThumbnailList->SelectThumbnail(nullptr, true);
  mvFilterLevels.clear();
  mpThumbnailList->Clear();
  cWidgetTreeItem* pSelected = mpCategoryTree ? mpCategoryTree->GetSelectedItem() : nullptr;
  if (pSelected == nullptr) return;
  // From here on a non-empty mvFilterLevels means that a folder is selected, which
  // FilterChangeCallback relies on. Level 0 stays empty when the folder is not found.
  mvFilterLevels.emplace_back();
  {
    cIndexLock lock(mpIndex.get());
    if (cEdVirtualDirectory* pDir = FindFolder(pSelected)) FillLevelZero(pDir, mvFilterLevels[0]);
  }
  ApplyFilter();
  if (!mvFilterLevels.back().empty()) ShowThumbnails();
}

cEdVirtualDirectory* cEdWindowObjectBrowser::FindFolder(cWidgetTreeItem* apItem) const {
  // Looked up by name from the root: a background refresh may have deleted the folder an item
  // pointed at since the tree was last brought in step.
  cEdVirtualDirectory* pDir = mpIndex ? mpIndex->GetRootDir() : nullptr;
  tWStringVec vPath;
  // Stops before the topmost item, so "All" is not part of the path: All > props > chairs gives
  // "props", "chairs", and "All" itself gives an empty path and thus the root.
  for (cWidgetTreeItem* p = apItem; p && p->GetParent(); p = p->GetParent()) vPath.insert(vPath.begin(), p->GetText());
  for (const tWString& sName : vPath) {
    if (pDir == nullptr) return nullptr;
    auto it = pDir->GetSubDirs().find(sName);
    pDir = it == pDir->GetSubDirs().end() ? nullptr : it->second;
  }
  return pDir;
}

void cEdWindowObjectBrowser::FillLevelZero(cEdVirtualDirectory* apDir, tEntryVec& avLevel) {
  for (const auto& [sName, pFile] : apDir->GetFiles()) {
    // Files without an attachment, or with one of another type, are left out.
    auto* pEntry = pFile ? dynamic_cast<iEdObjectBrowserEntry*>(pFile->GetAttachment()) : nullptr;
    if (pEntry && pEntry->GetFile()) avLevel.push_back(pEntry);
  }
  for (const auto& [sName, pSub] : apDir->GetSubDirs()) FillLevelZero(pSub, avLevel);
}

// Level n holds the entries whose path contains the first n characters of the filter, and level 0
// holds them unfiltered, so the last level answers the whole text. Each level can be drawn from
// the one before it, since a path without "ch" cannot contain "cha". An empty filter leaves just
// level 0.
void cEdWindowObjectBrowser::ApplyFilter() {
  if (mvFilterLevels.empty()) return;
  const tWString sFilter = cString::ToLowerCaseW(mpFilterBox ? mpFilterBox->GetText() : tWString());
  size_t k = 0;
  const size_t lBoth = std::min(sFilter.size(), msPrevFilter.size());
  for (size_t i = 0; i < lBoth; ++i) {
    if (sFilter[i] != msPrevFilter[i]) {
      k = i;
      break;
    }
  }
  // Levels up to the first differing character stay valid. Going from "abc" to "abd" gives k = 2,
  // so levels 0 to 2 are kept and only level 3 is built again.
  if (k + 1 < mvFilterLevels.size()) mvFilterLevels.resize(k + 1);
  // After a category change there is only level 0, while msPrevFilter may still hold text from
  // before. If the text went from "abc" to "abd" with no folder selected, k is 2 and has to drop
  // to 0, or the loop would read levels that do not exist.
  if (mvFilterLevels.size() < k + 1) k = mvFilterLevels.size() - 1;
  {
    cIndexLock lock(mpIndex.get());
    for (size_t i = k; i < sFilter.size(); ++i) {
      const tWString sPart = sFilter.substr(0, i + 1);
      tEntryVec vLevel;
      for (iEdObjectBrowserEntry* pEntry : mvFilterLevels[i]) {
        // An entry the background refresh released has no file any more.
        cEdVirtualFile* pFile = pEntry->GetFile();
        if (pFile == nullptr) continue;
        // The extension is cut off so that it cannot match the filter; folder names in the
        // relative path do count.
        const tWString sPath = cString::SetFileExtW(pFile->GetRelativePath(), u"");
        if (cString::GetFirstStringPosW(sPath, sPart) >= 0) vLevel.push_back(pEntry);
      }
      mvFilterLevels.push_back(std::move(vLevel));
      ++mlBuiltFilterLevels;
    }
  }
  // Must stay the text the current levels were built from, as the next call compares against it.
  msPrevFilter = sFilter;
}

void cEdWindowObjectBrowser::ShowThumbnails() {
  mpThumbnailList->Clear();
  if (mvFilterLevels.empty()) return;
  cIndexLock lock(mpIndex.get());
  for (iEdObjectBrowserEntry* pEntry : mvFilterLevels.back()) {
    if (pEntry->GetFile() == nullptr) continue;
    cEdWidgetThumbnailItem* pItem = mpThumbnailList->AddThumbnail(pEntry->GetEntryName());
    // The entry pointer travels with the item; the selection code casts it back to this same type.
    pItem->SetUserData(pEntry);
  }
}

// ---- Selection ----

iEdObjectBrowserEntry* cEdWindowObjectBrowser::GetSelectedIndexEntry() {
  cEdWidgetThumbnailItem* pItem = mpThumbnailList ? mpThumbnailList->GetSelected() : nullptr;
  auto* pEntry = pItem ? static_cast<iEdObjectBrowserEntry*>(pItem->GetUserData()) : nullptr;
  if (pEntry == nullptr) return nullptr;
  // The background refresh may have released the entry since its thumbnail was made, so file and
  // status are checked under the lock.
  cIndexLock lock(mpIndex.get());
  return pEntry->GetFile() && pEntry->GetStatus() == eEdObjectBrowserFileStatus_Valid ? pEntry : nullptr;
}

void cEdWindowObjectBrowser::OnSelectedEntryChange(iEdObjectBrowserEntry* apEntry) {
  iEdDocument* pDocument = GetEditor() ? GetEditor()->GetWorld() : nullptr;
  cWorld* pWorld = pDocument ? pDocument->GetEngineWorld() : nullptr;
  if (mpPreviewEntity && pWorld) {
    if (auto* pMesh = dynamic_cast<cMeshEntity*>(mpPreviewEntity)) pWorld->DestroyMeshEntity(pMesh);
  }
  // Cleared even when there was no world to destroy the entity in, so the old pointer is not used
  // again.
  mpPreviewEntity = nullptr;
  if (apEntry == nullptr || pWorld == nullptr) return;
  cIndexLock lock(mpIndex.get());
  // Stays null for a released entry, and also when CreateEntity fails.
  if (apEntry->GetFile()) mpPreviewEntity = apEntry->CreateEntity(pWorld);
}

// ---- Callbacks ----

bool cEdWindowObjectBrowser::TreeSelectionCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pWindow = static_cast<cEdWindowObjectBrowser*>(apObject);
  pWindow->OnCategoryChange();
  return true;
}

bool cEdWindowObjectBrowser::FilterHintCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pWindow = static_cast<cEdWindowObjectBrowser*>(apObject);
  // The hint is drawn only while the box is empty, slightly in front of it in z.
  if (!apWidget->GetText().empty()) return true;
  pWindow->GetGuiSet()->DrawFont(u"Type a filter string here...", apWidget->GetDefaultFontType(),
                                 apWidget->GetGlobalPosition() + cVector3f(5, 4, 0.2f), apWidget->GetDefaultFontSize(),
                                 cColor(0.6f, 0.6f, 0.6f, 1));
  return true;
}

bool cEdWindowObjectBrowser::FilterChangeCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pWindow = static_cast<cEdWindowObjectBrowser*>(apObject);
  // Without a selected folder there is nothing to filter. The typed text is not lost, as
  // OnCategoryChange applies whatever the box holds.
  if (pWindow->mvFilterLevels.empty()) return false;
  pWindow->ApplyFilter();
  pWindow->ShowThumbnails();
  return true;
}

bool cEdWindowObjectBrowser::ThumbnailSelectCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pWindow = static_cast<cEdWindowObjectBrowser*>(apObject);
  if (pWindow->mbDestroying) return true;
  auto* pItem = static_cast<cEdWidgetThumbnailItem*>(aData.mpData);
  // A null item means the selection ended, which removes the preview without making a new one.
  pWindow->OnSelectedEntryChange(pItem ? static_cast<iEdObjectBrowserEntry*>(pItem->GetUserData()) : nullptr);
  return true;
}

}  // namespace vyke
