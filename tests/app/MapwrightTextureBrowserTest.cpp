// The texture browser opened from a material input, as its user works it, input sent through the X
// server to the running editor's window: a second press on a folder row within the desktop's
// double-click interval enters the folder, and Return enters the folder selected in the list.

#include <gtest/gtest.h>

#include "editor/browsers/EdPopUpTextureBrowser.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/panes/EdCreatorWindows.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/system/String.h"
#include "tests/app/LiveEditorFixture.h"

namespace vyke {
namespace {

class MapwrightTextureBrowserTest : public test::cLiveEditorFixture {
 protected:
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
  mHome.Folder().Write("mats/walls/old/keep.txt", "x");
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
  // Two presses on "walls".
  MoveTo([&] { return FolderRow(u"walls"); });
  Do([this] {
    XTestFakeButtonEvent(mpDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(mpDisplay, 1, False, CurrentTime);
    XSync(mpDisplay, False);
  });
  Frames(2);
  Do([this] {
    XTestFakeButtonEvent(mpDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(mpDisplay, 1, False, CurrentTime);
    XSync(mpDisplay, False);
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
  RunScript();
}

}  // namespace
}  // namespace vyke
