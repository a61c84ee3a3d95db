// The object browser window in the editor's window, used as a user does: a click on a folder of
// the category tree, typing into the filter box, clicks on thumbnails; folders renamed on disk
// reach the tree at Refresh. The category is a folder tree of the test's own with two cubes, a
// third cube in another folder, one whose name starts with a capital, and a file that is no mesh.

#include "editor/browsers/EdWindowObjectBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdThumbnailBuilder.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"
#include "tests/editor/browsers/BrowserWindowTestSupport.h"
#include "tests/editor/editmodes/ViewportFixture.h"
#include "tests/editor/framework/EditModeStart.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

std::string Cube() {
  return DaeDocument(DaeAsset(), kDaeMaterials + "<library_geometries>" + DaeCubeGeometry("cube") +
                                     "</library_geometries>" +
                                     DaeScene("<node id=\"n\" name=\"Cube\"><instance_geometry url=\"#cube\"/></node>"));
}

class EdWindowObjectBrowserTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    mRoot.MakeFolder("rocks");
    mRoot.MakeFolder("trees");
    mRoot.Write("rocks/rock01.dae", Cube());
    mRoot.Write("rocks/pebble.dae", Cube());
    mRoot.Write("trees/oak.dae", Cube());
    mRoot.Write("trees/Rocky.dae", Cube());
    mRoot.Write("broken.dae", "this is no mesh");
    mpEngine->GetResources()->AddResourceDir(mRoot.Path(), true);
    mpMode = new cBrowserMode(mpEditor, tWStringVec{mRoot.Path()});
    AddLaidOutAndActivate(mpEditor, mpMode, [this] { Frame({}); });
    mpBrowser = mpMode->mpBrowser;
  }
  void TearDown() override {
    if (mpEditor && mpEditor->GetThumbnailBuilder()) mpEditor->GetThumbnailBuilder()->CleanUp();
    cViewportFixture::TearDown();
  }
  cWidgetTreeView* Tree() const { return mpBrowser->GetCategoryTree(); }
  float RowHeight() const { return Tree()->GetRowHeight(); }
  // A click on the text of a shown tree row.
  void ClickRow(int alRow, int alLevel) {
    const cVector3f& vTree = Tree()->GetGlobalPosition();
    const float fX = vTree.x + 5 + Tree()->GetIndent() * static_cast<float>(alLevel) + Tree()->GetTextOffset().x + 8;
    const float fY = vTree.y + 2 + RowHeight() * (static_cast<float>(alRow) + 0.5f);
    ClickAt(fX, fY);
  }
  void ClickAt(float afX, float afY) {
    MoveTo(static_cast<int>(afX), static_cast<int>(afY));
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});
  }
  // The centre of a thumbnail's picture, from the layout: the list 5 below the filter box (210
  // below the pane's top) and 5 in, cells of b + 10 by b + 40 with b = (215 - 10) x 0.5 - 20, two
  // to a row.
  cVector2f PictureCentre(int alIdx) const {
    const float b = (215.0f - 10) * 0.5f - 20;
    const float fListY = 210 + mpBrowser->GetFilterBox()->GetSize().y + 5;
    const int lCol = alIdx % 2, lRow = alIdx / 2;
    return cVector2f(805 + 5 + (b + 10) * static_cast<float>(lCol) + 5 + b / 2,
                     fListY + (b + 40) * static_cast<float>(lRow) + 5 + b / 2);
  }
  void TypeIntoFilter(const char* asText) {
    cWidgetTextBox* pBox = mpBrowser->GetFilterBox();
    if (!pBox->HasFocus()) {
      const cVector3f& vPos = pBox->GetGlobalPosition();
      ClickAt(vPos.x + pBox->GetSize().x - 5, vPos.y + pBox->GetSize().y / 2);
    }
    for (const char* p = asText; *p; ++p) {
      if (*p == '\b') {
        Frame({Key(true, SDLK_BACKSPACE), Key(false, SDLK_BACKSPACE)});
        continue;
      }
      char sChar[2] = {*p, 0};
      Frame({Key(true, static_cast<SDL_Keycode>(*p)), TextEvent(sChar), Key(false, static_cast<SDL_Keycode>(*p))});
    }
    Frame({});
  }
  std::vector<tWString> Shown() const {
    std::vector<tWString> v;
    for (const auto& p : mpBrowser->GetThumbnailList()->GetItems()) v.push_back(p->GetName());
    return v;
  }
  // The refresh the background task runs, then the window's.
  void RefreshFromDisk() {
    iEdObjectBrowserIndex* pIndex = mpBrowser->GetIndex();
    pIndex->Lock();
    pIndex->Refresh();
    pIndex->Unlock();
    mpBrowser->Refresh();
    Frame({});
  }
  void Rename(const std::string& asFrom, const std::string& asTo) {
    std::filesystem::rename(mRoot.Root() / asFrom, mRoot.Root() / asTo);
  }

  cTempFolder mRoot;
  cBrowserMode* mpMode = nullptr;
  cTestBrowser* mpBrowser = nullptr;
};

TEST_F(EdWindowObjectBrowserTest, TheTreeHeadedAllListsTheFoldersAndAllShowsEveryFile) {
  ASSERT_NE(mpBrowser, nullptr);
  ASSERT_NE(mpBrowser->GetIndex(), nullptr);
  ASSERT_EQ(Tree()->GetItemNum(), 1);
  cWidgetTreeItem* pAll = Tree()->GetItem(0);
  EXPECT_EQ(pAll->GetText(), u"All");
  EXPECT_TRUE(pAll->IsExpanded());
  ASSERT_EQ(pAll->GetNumChildren(), 2);
  EXPECT_EQ(pAll->GetChild(0)->GetText(), u"rocks");
  EXPECT_EQ(pAll->GetChild(1)->GetText(), u"trees");
  // Layout: tree, filter box and list stacked 5 apart, the list two rows of two cells high.
  EXPECT_EQ(Tree()->GetLocalPosition(), cVector3f(5, 5, 0.1f));
  EXPECT_EQ(Tree()->GetSize(), cVector2f(205, 200));
  EXPECT_EQ(mpBrowser->GetFilterBox()->GetLocalPosition(), cVector3f(5, 210, 0.1f));
  const float fListY = 210 + mpBrowser->GetFilterBox()->GetSize().y + 5;
  EXPECT_EQ(mpBrowser->GetThumbnailList()->GetPosition(), cVector3f(5, fListY, 0.1f));
  const float b = (215.0f - 10) * 0.5f - 20;
  EXPECT_EQ(mpBrowser->GetThumbnailList()->GetSize(), cVector2f(205, (b + 40) * 2 + 10));
  EXPECT_TRUE(Shown().empty());

  // "All": the root's own files first, then each folder's, folders and files in name order.
  ClickRow(0, 0);
  ASSERT_EQ(Tree()->GetSelectedItem(), pAll);
  EXPECT_EQ(Shown(), (std::vector<tWString>{u"broken", u"pebble", u"rock01", u"Rocky", u"oak"}));
  // Drawn cells are built one per update: the file that is no mesh turns red.
  Shot();
  for (int i = 0; i < 6; ++i) Frame({});
  Shot();
  const cVector2f vBroken = PictureCentre(0);
  EXPECT_TRUE(Near(Pixel(static_cast<int>(vBroken.x), static_cast<int>(vBroken.y)), cColor(1, 0, 0, 1)));
  // A folder shows what lies below it.
  ClickRow(2, 1);
  EXPECT_EQ(Shown(), (std::vector<tWString>{u"Rocky", u"oak"}));
}

TEST_F(EdWindowObjectBrowserTest, TheFilterKeepsTheLevelsUpToTheFirstChangedLetter) {
  ClickRow(0, 0);
  ASSERT_EQ(Shown().size(), 5u);
  TypeIntoFilter("r");
  EXPECT_EQ(Shown().size(), 5u) << "every path holds an r";
  TypeIntoFilter("o");
  // "ro" lies in the folder "rocks" and in "broken"; "Rocky" has it only with a capital.
  EXPECT_EQ(Shown(), (std::vector<tWString>{u"broken", u"pebble", u"rock01"}));
  ASSERT_EQ(mpBrowser->GetFilterLevels().size(), 3u);
  const int lBuilt = mpBrowser->GetBuiltFilterLevelNum();
  // An a typed between the r and the o differs from "ro" at the second letter: level 1 (the r)
  // stays, levels 2 ("ra") and 3 ("rao") are built from it.
  Frame({Key(true, SDLK_LEFT), Key(false, SDLK_LEFT)});
  TypeIntoFilter("a");
  ASSERT_EQ(mpBrowser->GetFilterBox()->GetText(), u"rao");
  ASSERT_EQ(mpBrowser->GetFilterLevels().size(), 4u);
  EXPECT_EQ(mpBrowser->GetBuiltFilterLevelNum() - lBuilt, 2);
  EXPECT_EQ(mpBrowser->GetFilterLevels()[1].size(), 5u);
  // "ro" replaced by "ra" in one change keeps level 1 and builds level 2 alone.
  mpBrowser->GetFilterBox()->SetText(u"ro");
  const int lAtRo = mpBrowser->GetBuiltFilterLevelNum();
  mpBrowser->GetFilterBox()->SetText(u"ra");
  ASSERT_EQ(mpBrowser->GetFilterLevels().size(), 3u);
  EXPECT_EQ(mpBrowser->GetBuiltFilterLevelNum() - lAtRo, 1);
  // Nothing holds "ra": no thumbnails and no entry.
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(mpBrowser->GetSelectedIndexEntry(), nullptr);
  // A capital typed matches as the lower-case letter.
  TypeIntoFilter("\b\bRO");
  EXPECT_EQ(Shown(), (std::vector<tWString>{u"broken", u"pebble", u"rock01"}));
}

TEST_F(EdWindowObjectBrowserTest, AThumbnailGivesAPreviewEntityThatTheNextOneReplaces) {
  ClickRow(1, 1);
  ASSERT_EQ(Shown(), (std::vector<tWString>{u"pebble", u"rock01"}));
  Shot();
  for (int i = 0; i < 3; ++i) Frame({});
  cWorld* pWorld = mpEditor->GetWorld()->GetEngineWorld();
  ASSERT_NE(pWorld, nullptr);
  const cVector2f vFirst = PictureCentre(0), vSecond = PictureCentre(1);
  ClickAt(vSecond.x, vSecond.y);
  iEdObjectBrowserEntry* pRock = mpBrowser->GetSelectedIndexEntry();
  ASSERT_NE(pRock, nullptr);
  EXPECT_EQ(pRock->GetEntryName(), u"rock01");
  iEntity3D* pPreview = mpBrowser->GetPreviewEntity();
  ASSERT_NE(pPreview, nullptr);
  EXPECT_FALSE(pPreview->IsActive());
  const tID first = pPreview->GetID();
  ClickAt(vFirst.x, vFirst.y);
  ASSERT_NE(mpBrowser->GetPreviewEntity(), nullptr);
  EXPECT_EQ(pWorld->GetMeshEntityFromID(first), nullptr) << "the first preview was destroyed";
  const tID second = mpBrowser->GetPreviewEntity()->GetID();
  // Another folder clears the thumbnails and with them the preview.
  ClickRow(2, 1);
  EXPECT_EQ(mpBrowser->GetPreviewEntity(), nullptr);
  EXPECT_EQ(pWorld->GetMeshEntityFromID(second), nullptr);
  EXPECT_EQ(mpBrowser->GetSelectedIndexEntry(), nullptr);
}

TEST_F(EdWindowObjectBrowserTest, RefreshFollowsFoldersRenamedOnDisk) {
  ClickRow(1, 1);
  cWidgetTreeItem* pRocks = Tree()->GetSelectedItem();
  ASSERT_NE(pRocks, nullptr);
  ASSERT_EQ(pRocks->GetText(), u"rocks");
  // Another folder renamed: the old item goes, the new one comes in name order, the selection stays.
  Rename("trees", "plants");
  RefreshFromDisk();
  cWidgetTreeItem* pAll = Tree()->GetItem(0);
  ASSERT_EQ(pAll->GetNumChildren(), 2);
  EXPECT_EQ(pAll->GetChild(0)->GetText(), u"plants");
  EXPECT_EQ(pAll->GetChild(1)->GetText(), u"rocks");
  EXPECT_EQ(Tree()->GetSelectedItem(), pRocks) << "the item survives";
  EXPECT_EQ(Shown(), (std::vector<tWString>{u"pebble", u"rock01"}));
  // The selected folder renamed: the selection falls to none and the thumbnails go.
  Rename("rocks", "stones");
  RefreshFromDisk();
  ASSERT_EQ(pAll->GetNumChildren(), 2);
  EXPECT_EQ(pAll->GetChild(1)->GetText(), u"stones");
  EXPECT_EQ(Tree()->GetSelectedItem(), nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(mpBrowser->GetIndex()->GetReleasedEntryNum(), 0u);
  // Selecting "All" again shows the files under their new folders.
  ClickRow(0, 0);
  EXPECT_EQ(Shown(), (std::vector<tWString>{u"broken", u"Rocky", u"oak", u"pebble", u"rock01"}));
}

}  // namespace
}  // namespace vyke::test
