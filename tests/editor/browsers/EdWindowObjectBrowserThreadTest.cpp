// The object browser window read on the main thread while its index is refreshed on another, as
// the map's background refresh does, with files and folders coming and going on disk: every read
// of the folder tree and of the entries happens under the index's lock (the thread sanitizer run
// checks this), and entries the refresh released are never shown.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/framework/EdEditModeHandler.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"
#include "engine/system/ThreadedFunc.h"
#include "tests/editor/browsers/BrowserWindowTestSupport.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// Refreshes the index under its lock until told to stop.
class cRefreshLoop : public iThreadedFunc {
 public:
  explicit cRefreshLoop(iEdObjectBrowserIndex* apIndex) : mpIndex(apIndex) {}
  int RunThreadedFunc(iThread*) override {
    while (!mbStop.load()) {
      mpIndex->Lock();
      mpIndex->Refresh();
      mpIndex->Unlock();
      mlRefreshes.fetch_add(1);
      cSystem::Sleep(1);
    }
    return 0;
  }
  iEdObjectBrowserIndex* mpIndex;
  std::atomic<bool> mbStop{false};
  std::atomic<int> mlRefreshes{0};
};

size_t FilesBelow(const std::filesystem::path& aPath) {
  size_t lNum = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(aPath))
    if (entry.is_regular_file() && entry.path().extension() == ".dae") ++lNum;
  return lNum;
}

class EdWindowObjectBrowserThreadTest : public cEdWindowTest {};

TEST_F(EdWindowObjectBrowserThreadTest, TheWindowReadsUnderTheLockWhileTheIndexRefreshesOnAThread) {
  cTempFolder root;
  for (const char* sFolder : {"a", "b", "c"})
    for (int i = 0; i < 8; ++i) root.Write(std::string(sFolder) + "/m" + std::to_string(i) + ".dae", "<COLLADA/>");
  auto* pMode = new cBrowserMode(mpEditor, {root.Path()});
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  // The editor's document is no scene world for the mode's type; the window alone is used.
  pMode->ForwardCreateLayout();
  for (int i = 0; i < 2; ++i) Frame({});
  pMode->ForwardPostCreateLayoutInit();
  cTestBrowser* pBrowser = pMode->mpBrowser;
  ASSERT_NE(pBrowser, nullptr);
  ASSERT_NE(pBrowser->GetIndex(), nullptr);
  cWidgetTreeView* pTree = pBrowser->GetCategoryTree();
  cWidgetTreeItem* pAll = pTree->FindItem(u"All");
  ASSERT_NE(pAll, nullptr);

  cRefreshLoop loop(pBrowser->GetIndex());
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&loop, true, "VYKE3Thread"));
  for (int lRound = 0; lRound < 40; ++lRound) {
    // The disk changes under the refresh: a folder goes and comes back, files come and go.
    const std::string sFile = "b/n" + std::to_string(lRound) + ".dae";
    root.Write(sFile, "<COLLADA/>");
    if (lRound % 2 == 0) {
      std::filesystem::remove_all(root.Root() / "c");
    } else {
      for (int i = 0; i < 8; ++i) root.Write("c/m" + std::to_string(i) + ".dae", "<COLLADA/>");
    }
    if (lRound % 3 == 0) std::filesystem::remove(root.Root() / sFile);
    // What a user does meanwhile: the category, the filter, the selected entry.
    // A folder item whose folder the refresh may have deleted meanwhile.
    if (cWidgetTreeItem* pC = pAll->FindChild(u"c")) pTree->SelectItem(pC);
    pTree->SelectItem(pAll);
    pBrowser->GetFilterBox()->SetText(lRound % 2 ? u"m" : u"");
    for (const auto& pItem : pBrowser->GetThumbnailList()->GetItems()) pBrowser->GetThumbnailList()->SelectThumbnail(pItem.get(), true);
    pBrowser->GetSelectedIndexEntry();
    Frame({});
  }
  loop.mbStop = true;
  pThread->Join();
  EXPECT_GT(loop.mlRefreshes.load(), 0);

  // Once the refresh has ended, the window's refresh shows the disk as it is.
  pBrowser->GetIndex()->Lock();
  pBrowser->GetIndex()->Refresh();
  pBrowser->GetIndex()->Unlock();
  pBrowser->GetFilterBox()->SetText(u"");
  pBrowser->Refresh();
  EXPECT_EQ(pTree->GetSelectedItem(), pAll);
  EXPECT_EQ(pBrowser->GetThumbnailList()->GetItems().size(), FilesBelow(root.Root()));
  EXPECT_EQ(pBrowser->GetIndex()->GetReleasedEntryNum(), 0u);
}

}  // namespace
}  // namespace vyke::test
