// The texture browser opened from a material input, as its user works it, input sent through the X
// server to the running editor's window: a second press on a folder row within the desktop's
// double-click interval enters the folder, Return enters the folder selected in the list, and a
// double click on a thumbnail takes it. The two clicks of a double click lie 100 ms apart in real
// time, read by one slow frame or on either side of one: the program times them by their events.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "editor/browsers/EdPopUpTextureBrowser.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/panes/EdCreatorWindows.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/system/String.h"
#include "tests/app/LiveEditorFixture.h"

namespace vyke {
namespace {

class MapwrightTextureBrowserTest : public test::cLiveEditorFixture {
 protected:
  // A press and its release, at once, where the pointer is.
  static void ClickNow(Display* apDisplay) {
    XTestFakeButtonEvent(apDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(apDisplay, 1, False, CurrentTime);
    XSync(apDisplay, False);
  }
  cEdPopUpTextureBrowser* Browser() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pFound = dynamic_cast<cEdPopUpTextureBrowser*>(pWindow); pFound && pFound->IsActive()) return pFound;
    return nullptr;
  }
  // The middle of the folder row of that name, where it is when the step runs.
  cVector2f FolderRow(const tWString& asName) const {
    cEdPopUpTextureBrowser* pBrowser = Browser();
    cWidgetListBox* pList = pBrowser ? pBrowser->GetFolderList() : nullptr;
    for (int i = 0; pList && i < pList->GetItemNum(); ++i) {
      if (pList->GetItem(i)->GetText() != asName) continue;
      const cVector3f v = pList->GetGlobalPosition() + pList->GetItemLocalPosition(pList->GetItem(i));
      return cVector2f(v.x + 20, v.y + pList->RowHeight() * 0.5f + 2);
    }
    ADD_FAILURE() << "no folder row " << cString::To8Char(asName);
    return cVector2f(-1, -1);
  }
};

TEST_F(MapwrightTextureBrowserTest, ADoubleClickAndReturnEnterFolders) {
  mHome.Folder().Write("mats/walls/old/stone.mat", "<Material><Main Type=\"soliddiffuse\"/></Material>");
  mHome.Folder().Write("mats/floors/keep.txt", "x");
  iEdEditMode* pBillboards = mpEditor->GetEditModeHandler()->GetEditMode(u"Billboards");
  ASSERT_NE(pBillboards, nullptr);
  ClickWidget(SidebarButton(pBillboards));
  Frames(2);
  cEdInputFile* pInput = nullptr;
  Do([&] {
    auto* pWindow = dynamic_cast<cEdWindowBillboards*>(pBillboards->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    pInput = pWindow->GetMaterialInput();
    ASSERT_NE(pInput, nullptr);
    pInput->SetStartFolder(mHome.Folder().Path("mats/"));
  });
  Click([&] {
    const cVector3f v = pInput->GetBrowseButton()->GetGlobalPosition();
    return cVector2f(v.x, v.y) + pInput->GetBrowseButton()->GetSize() * 0.5f;
  });
  Frames(6);
  Do([&] {
    ASSERT_NE(Browser(), nullptr);
    EXPECT_EQ(Browser()->GetCurrentFullPath(), mHome.Folder().Path("mats") + u"/");
  });
  // Two clicks on "walls" 100 ms apart, sent while the program waits in one frame: its next
  // frame reads both.
  MoveTo([&] { return FolderRow(u"walls"); });
  Do([this] {
    ClickNow(mpDisplay);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ClickNow(mpDisplay);
  });
  Frames(6);
  Do([&] {
    ASSERT_NE(Browser(), nullptr);
    EXPECT_EQ(Browser()->GetCurrentFullPath(), mHome.Folder().Path("mats/walls") + u"/");
  });
  // "old" picked by one click, then Return.
  Click([&] { return FolderRow(u"old"); });
  Frames(2);
  Do([&] { EXPECT_EQ(Browser()->GetCurrentFullPath(), mHome.Folder().Path("mats/walls") + u"/"); });
  Press(XK_Return);
  Frames(6);
  Do([&] {
    ASSERT_NE(Browser(), nullptr);
    EXPECT_EQ(Browser()->GetCurrentFullPath(), mHome.Folder().Path("mats/walls/old") + u"/");
  });
  // The material's thumbnail taken by a double click: the first click is read by one frame, the
  // next frame takes 250 ms, and the second click, sent 100 ms after the first from a thread of
  // the test, is read after it.
  Until([&] { return Browser() != nullptr && !Browser()->GetThumbnails().empty(); });
  MoveTo([&] {
    cWidgetFrame* pFrame = Browser()->GetThumbnails()[0]->GetFrame();
    const cVector3f v = pFrame->GetGlobalPosition();
    return cVector2f(v.x, v.y) + pFrame->GetSize() * 0.5f;
  });
  std::thread second;
  Do([&] {
    ClickNow(mpDisplay);
    second = std::thread([] {
      Display* pDisplay = XOpenDisplay(nullptr);
      if (pDisplay == nullptr) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ClickNow(pDisplay);
      XCloseDisplay(pDisplay);
    });
  });
  Do([] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); });
  Do([&] { second.join(); });
  Frames(6);
  Do([&] { EXPECT_EQ(Browser(), nullptr) << "the double click on the thumbnail did not take it"; });
  RunScript();
  if (second.joinable()) second.join();
}

}  // namespace
}  // namespace vyke
