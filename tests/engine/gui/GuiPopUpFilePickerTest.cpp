// The file picker on the real window with the test skin, over a scratch tree: it saves with the
// category's extension, lists the root, cancels, shows dates, and creates, renames and deletes
// real folders, never the up or root entries and a full folder only after asking with its name;
// a link is deleted as a link. Typed paths open their folder or file, Return and a double click
// at the desktop's interval open the selected row, and a place's ".." leads to the folder above.

#include "engine/gui/GuiPopUpFilePicker.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cmath>
#include <clocale>
#include <ctime>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"
#include "tests/support/HomeEnvironment.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class GuiPopUpFilePickerTest : public test::cControlsWindowTest {
 protected:
  void SetUp() override {
    cControlsWindowTest::SetUp();
    // The picker is 600 x 500: the set is 800 x 600 on the 320 x 240 window.
    SetVirtualScale(2.5f);
    mDir = fs::temp_directory_path() / ("vyke_file_picker_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::remove_all(Outside());
    fs::create_directories(mDir / "levels");
    fs::create_directories(mDir / "full" / "inner");
    std::ofstream(mDir / "full" / "inner" / "keep.txt") << "kept";
    std::ofstream(mDir / "crate.vkm") << "map";
    mResults.mlCount = 0;
  }
  void TearDown() override {
    // Pop-ups belong to no set: a picker still open asks to go before the set does.
    if (mpPicker) {
      mpPicker->SelfDestruct();
      Frame({});
    }
    fs::remove_all(mDir);
    fs::remove_all(Outside());
    cControlsWindowTest::TearDown();
  }
  static bool PickerGone(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
    (void)apWidget;
    (void)aData;
    static_cast<GuiPopUpFilePickerTest*>(apObject)->mpPicker = nullptr;
    return true;
  }
  void Watch(cGuiPopUpFilePicker* apPicker) {
    mpPicker = apPicker;
    apPicker->SetDestroyCallback(this, PickerGone);
  }
  tWString Dir() const { return cSystem::Utf8ToWide(mDir.string()) + u"/"; }
  // A folder beside the browsed one, for what a link may point at.
  fs::path Outside() const { return fs::path(mDir.string() + "_outside"); }
  static void Wait(int alMs) { std::this_thread::sleep_for(std::chrono::milliseconds(alMs)); }

  cGuiPopUpFilePicker* NewSavePicker() {
    Watch(mpSet->CreatePopUpSaveFilePicker(msSaveDest, u"Maps", u"*.vkm", Dir(), false, &mResults,
                                           test::cMessageCounter::Count));
    Frame({});
    return mpPicker;
  }
  cGuiPopUpFilePicker* NewLoadPicker() {
    Watch(mpSet->CreatePopUpLoadFilePicker(mvLoadDest, true, Dir(), false, &mResults,
                                           test::cMessageCounter::Count));
    Frame({});
    return mpPicker;
  }
  void ClickWidget(iWidget* apWidget, float afDx = -1, float afDy = -1) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    const cVector2f& vSize = apWidget->GetSize();
    Click(vPos.x + (afDx < 0 ? vSize.x / 2 : afDx), vPos.y + (afDy < 0 ? vSize.y / 2 : afDy));
  }
  std::vector<tWString> Names() const {
    std::vector<tWString> vNames;
    cWidgetMultiPropertyListBox* pList = mpPicker->GetFileList();
    for (int i = 0; i < pList->GetItemNum(); ++i) vNames.push_back(pList->GetItem(i)->GetProperty(1)->msText);
    return vNames;
  }
  void ClickRow(const tWString& asName) {
    const int lRow = mpPicker->FindItemByName(asName);
    ASSERT_GE(lRow, 0) << cString::To8Char(asName);
    cWidgetMultiPropertyListBox* pList = mpPicker->GetFileList();
    const cVector3f vRow = pList->GetItemPosOnList(pList->GetItem(lRow), 1);
    ClickWidget(pList, vRow.x + 10, vRow.y + 2 + 7);
  }
  // The topmost window when it is a message box: its label text and a button by text.
  cWidgetWindow* TopWindow() const { return static_cast<cWidgetWindow*>(mpSet->GetWindows().back()); }
  tWString TopMessage() const {
    for (iWidget* pChild : TopWindow()->GetChildren())
      if (pChild->GetType() == eWidgetType_Label) return pChild->GetText();
    return tWString();
  }
  void Answer(const tWString& asButton) {
    for (iWidget* pChild : TopWindow()->GetChildren()) {
      if (pChild->GetType() == eWidgetType_Button && pChild->GetText() == asButton) {
        ClickWidget(pChild);
        Frame({});
        return;
      }
    }
    ADD_FAILURE() << "no button " << cString::To8Char(asButton);
  }

  fs::path mDir;
  tWString msSaveDest;
  std::vector<tWString> mvLoadDest;
  cGuiPopUpFilePicker* mpPicker = nullptr;
  test::cMessageCounter mResults;
};

TEST_F(GuiPopUpFilePickerTest, SaveWithTheFilterStoresTheFolderAndNameWithItsExtension) {
  NewSavePicker();
  EXPECT_EQ(mpPicker->GetWindow()->GetText(), u"Save file");
  EXPECT_EQ(mpPicker->GetOkButton()->GetText(), u"Save file");
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir());
  EXPECT_EQ(mpPicker->GetTypeCombo()->GetItemText(0), u"Maps (*.vkm)");
  // Folders first, ".." among them, then the files of the category.
  EXPECT_EQ(Names(), std::vector<tWString>({u"..", u"full", u"levels", u"crate.vkm"}));
  // The name box has the focus with its text selected: typing replaces it.
  Type("level");
  EXPECT_EQ(mpPicker->GetNameBox()->GetText(), u"level");
  ClickWidget(mpPicker->GetOkButton());
  EXPECT_EQ(msSaveDest, Dir() + u"level.vkm");
  ASSERT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mResults.mLastData.mlVal, 1);
  Frame({});
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
}

// Where the picker's widgets stand on the screen, from their places in the window: each
// rectangle's fill in the test skin's colours, read back along a row and a column through it (2.5
// units a pixel; the skin's two-unit borders lie within the 1.5-pixel room). A combo box's button
// stands at its right end, and the focused name box's caret at its left.
TEST_F(GuiPopUpFilePickerTest, TheWidgetsStandWhereTheWindowPlacesThem) {
  NewSavePicker();
  Shot();
  const cVector3f vWin = mpPicker->GetWindow()->GetGlobalPosition();
  const float fH = mpPicker->GetWindow()->GetDefaultFontSize().y + 2;
  const std::vector<eGuiSkinGfx> vButton = {eGuiSkinGfx_ButtonUpBackground};
  const std::vector<eGuiSkinGfx> vCombo = {eGuiSkinGfx_TextBoxBackground, eGuiSkinGfx_ButtonUpBackground,
                                           eGuiSkinGfx_ComboBoxButtonIcon};
  struct cRect {
    const char* msName;
    std::vector<eGuiSkinGfx> mvGfx;
    float mfX, mfY, mfW, mfH;
    float mfRowAt;  // how far down the rectangle the row is read
  };
  const cRect kRects[] = {
      {"path combo", vCombo, 30, 60, 400, fH, fH / 2},
      {"up button", vButton, 435, 59, 22, 22, 11},
      {"new folder button", vButton, 460, 59, 22, 22, 11},
      {"file list below its rows", {eGuiSkinGfx_ListBoxBackground}, 30, 90, 540, 300, 290},
      {"OK", vButton, 500, 425, 70, 20, 10},
      {"Cancel", vButton, 500, 450, 70, 20, 10},
      {"name box", {eGuiSkinGfx_TextBoxBackground, eGuiSkinGfx_TextBoxMarker}, 30, 425, 400, fH, fH / 2},
      {"type combo", vCombo, 30, 450, 300, fH, fH / 2},
  };
  constexpr float kScale = 2.5f;
  auto Px = [](float afUnits) { return static_cast<int>(std::floor(afUnits / kScale)); };
  for (const cRect& r : kRects) {
    SCOPED_TRACE(r.msName);
    auto Ours = [&](int alX, int alY) {
      for (eGuiSkinGfx gfx : r.mvGfx)
        if (PixelIs(alX, alY, SkinColor(gfx))) return true;
      return false;
    };
    const float fX0 = vWin.x + r.mfX, fX1 = fX0 + r.mfW;
    const float fY0 = vWin.y + r.mfY, fY1 = fY0 + r.mfH;
    // The first and one-past-last pixel of ours along the row and the column, two pixels of
    // room around the rectangle.
    int lRowFirst = -1, lRowEnd = -1, lColFirst = -1, lColEnd = -1;
    for (int x = Px(fX0) - 2; x < Px(fX1) + 2; ++x) {
      if (!Ours(x, Px(fY0 + r.mfRowAt))) continue;
      if (lRowFirst < 0) lRowFirst = x;
      lRowEnd = x + 1;
    }
    // The column a little inside the left edge; the file list's runs from below its header.
    for (int y = Px(fY0) - 2; y < Px(fY1) + 2; ++y) {
      if (!Ours(Px(fX0 + 4), y)) continue;
      if (lColFirst < 0) lColFirst = y;
      lColEnd = y + 1;
    }
    EXPECT_NEAR(lRowFirst, fX0 / kScale, 1.5f);
    EXPECT_NEAR(lRowEnd, fX1 / kScale, 1.5f);
    if (r.mvGfx[0] != eGuiSkinGfx_ListBoxBackground) {
      EXPECT_NEAR(lColFirst, fY0 / kScale, 1.5f);
    }
    EXPECT_NEAR(lColEnd, fY1 / kScale, 1.5f);
  }
}

// The name box starts with the file name given, else the name of a start path that is a file,
// else empty; a save target set afterwards puts its own file name there. A category's item names
// all its filters.
TEST_F(GuiPopUpFilePickerTest, TheNameBoxStartsWithTheGivenFileNameAndTheTypeComboNamesTheFilters) {
  struct cCase {
    const char* msName;
    tWString msStartPath;
    tWString msFileName;
    const char16_t* msShown;
  };
  const cCase kCases[] = {{"a file name with a folder", Dir(), u"some/folder/start.vkm", u"start.vkm"},
                          {"no file name, a file to start at", Dir() + u"crate.vkm", u"", u"crate.vkm"},
                          {"no file name, a folder to start at", Dir(), u"", u""}};
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msName);
    auto* pPicker = new cGuiPopUpFilePicker(mpSet, eFilePickerType_Save, c.msStartPath, false, &mResults,
                                            test::cMessageCounter::Count, c.msFileName);
    Watch(pPicker);
    pPicker->Init();
    Frame({});
    EXPECT_EQ(pPicker->GetNameBox()->GetText(), c.msShown);
    pPicker->SelfDestruct();
    Frame({});
    EXPECT_EQ(mpPicker, nullptr);
  }
  msSaveDest = u"/elsewhere/old.vkm";
  NewSavePicker();
  EXPECT_EQ(mpPicker->GetNameBox()->GetText(), u"old.vkm");
  mpPicker->AddCategoryFilter(0, u"*.map");
  EXPECT_EQ(mpPicker->GetTypeCombo()->GetItemText(0), u"Maps (*.vkm, *.map)");
}

// With a second file type in the category, a name typed with either type's extension keeps it
// (the user names the type); any other name gets the first type's.
TEST_F(GuiPopUpFilePickerTest, ANameTypedWithTheExtensionOfOneOfTheFiltersKeepsIt) {
  struct sCase {
    const char16_t* mpTyped;
    const char16_t* mpSaved;
  };
  for (const sCase& test : {sCase{u"a1.map", u"a1.map"}, sCase{u"a1.MAP", u"a1.MAP"}, sCase{u"a1.vkm", u"a1.vkm"},
                            sCase{u"a1", u"a1.vkm"}, sCase{u"a1.txt", u"a1.vkm"}}) {
    SCOPED_TRACE(cString::To8Char(test.mpTyped));
    NewSavePicker();
    mpPicker->AddCategoryFilter(0, u"*.map");
    mpPicker->GetNameBox()->SetText(u"");
    Frame({});
    Type(cString::To8Char(test.mpTyped).c_str());
    ClickWidget(mpPicker->GetOkButton());
    EXPECT_EQ(msSaveDest, Dir() + test.mpSaved);
    Frame({});
    EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  }
}

TEST_F(GuiPopUpFilePickerTest, AnExistingFileIsOverwrittenOnlyAfterYes) {
  NewSavePicker();
  Type("crate");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(TopWindow()->GetText(), u"Warning");
  EXPECT_EQ(TopMessage(), u"File already exists. Overwrite?");
  Answer(u"No");
  EXPECT_EQ(mResults.mlCount, 0);
  EXPECT_TRUE(msSaveDest.empty());
  ClickWidget(mpPicker->GetOkButton());
  Answer(u"Yes");
  EXPECT_EQ(msSaveDest, Dir() + u"crate.vkm");
  EXPECT_EQ(mResults.mLastData.mlVal, 1);
}

// An empty name and a missing file to load are told in message boxes with the one button "OK";
// the picker stays open and nothing is chosen.
TEST_F(GuiPopUpFilePickerTest, AnEmptyNameAndAMissingFileAreErrorsAndThePickerStays) {
  struct cCase {
    const char* msName;
    bool mbLoad;
    const char* msTyped;
    const char16_t* msMessage;
  };
  const cCase kCases[] = {{"an empty name", false, "", u"File name must not be empty"},
                          {"a missing file", true, "missing.vkm", u"File does not exist. Please choose a valid file."}};
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msName);
    mResults.mlCount = 0;
    mvLoadDest = {u"kept.vkm"};
    if (c.mbLoad) {
      NewLoadPicker();
    } else {
      NewSavePicker();
    }
    mpPicker->GetNameBox()->SetText(u"");
    Type(c.msTyped);
    const size_t lWindows = mpSet->GetWindows().size();
    ClickWidget(mpPicker->GetOkButton());
    ASSERT_EQ(mpSet->GetWindows().size(), lWindows + 1);
    EXPECT_EQ(TopWindow()->GetText(), u"Error");
    EXPECT_EQ(TopMessage(), c.msMessage);
    int lButtons = 0;
    for (iWidget* pChild : TopWindow()->GetChildren())
      if (pChild->GetType() == eWidgetType_Button && pChild->GetText() == u"OK") ++lButtons;
    EXPECT_EQ(lButtons, 1);
    Answer(u"OK");
    EXPECT_EQ(mpSet->GetWindows().size(), lWindows);
    EXPECT_EQ(mpSet->GetPopUpCount(), 1);
    EXPECT_EQ(mResults.mlCount, 0);
    EXPECT_TRUE(msSaveDest.empty());
    EXPECT_EQ(mvLoadDest, std::vector<tWString>({u"kept.vkm"}));
    mpPicker->SelfDestruct();
    Frame({});
  }
}

TEST_F(GuiPopUpFilePickerTest, TheRootListsHomeDesktopWorkingDirectoryAndTheSystemRootBare) {
  NewLoadPicker();
  // The path combo lists "Root" and then each folder of the path, the last one chosen; its first
  // item goes back to the root in one step.
  cWidgetComboBox* pPath = mpPicker->GetPathCombo();
  const std::vector<tWString> vComponents = mpPicker->GetPathComponents();
  ASSERT_EQ(pPath->GetItemNum(), static_cast<int>(vComponents.size()) + 1);
  EXPECT_EQ(pPath->GetItemText(0), u"Root");
  EXPECT_EQ(pPath->GetItemText(pPath->GetItemNum() - 1), vComponents.back());
  EXPECT_EQ(pPath->GetSelectedItem(), pPath->GetItemNum() - 1);
  ClickWidget(pPath->GetButton());
  ASSERT_TRUE(pPath->IsListOpen());
  const float fListY = pPath->GetGlobalPosition().y + pPath->GetListPosition().y;
  Click(pPath->GetGlobalPosition().x + 40, fListY + 2 + 2 + 7);
  EXPECT_TRUE(mpPicker->IsAtRoot());
  EXPECT_EQ(Names(), std::vector<tWString>({u"Home", u"Desktop", u"Working Directory", u"/"}));
  cWidgetMultiPropertyListBox* pList = mpPicker->GetFileList();
  for (int i = 0; i < pList->GetItemNum(); ++i) {
    cWidgetItem* pItem = pList->GetItem(i);
    EXPECT_EQ(pItem->GetUserValue(), iFileBrowser::kFolderIconIndex);
    EXPECT_EQ(pItem->GetProperty(0)->mpGraphic, nullptr);
    EXPECT_TRUE(pItem->GetProperty(2)->msText.empty());
    EXPECT_TRUE(pItem->GetProperty(3)->msText.empty());
  }
  // Selecting an entry leaves the name box alone; Delete there asks nothing and deletes nothing.
  ClickRow(u"Working Directory");
  EXPECT_EQ(mpPicker->GetNameBox()->GetText(), u"");
  const size_t lWindows = mpSet->GetWindows().size();
  PressKey(SDLK_DELETE);
  EXPECT_EQ(mpSet->GetWindows().size(), lWindows);
  // A double click enters it.
  const cVector3f vRow = pList->GetItemPosOnList(pList->GetItem(2), 1);
  const cVector3f& vList = pList->GetGlobalPosition();
  DoubleClick(vList.x + vRow.x + 10, vList.y + vRow.y + 9);
  EXPECT_EQ(mpPicker->GetPathComponents(), std::vector<tWString>({u"Working Directory"}));
  ASSERT_EQ(pPath->GetItemNum(), 2);
  EXPECT_EQ(pPath->GetItemText(1), u"Working Directory");
}

TEST_F(GuiPopUpFilePickerTest, CancelGivesZeroAndLeavesTheTargetAlone) {
  mvLoadDest = {u"kept.vkm"};
  NewLoadPicker();
  EXPECT_EQ(mpPicker->GetWindow()->GetText(), u"Load file");
  ClickRow(u"crate.vkm");
  EXPECT_EQ(mpPicker->GetNameBox()->GetText(), u"crate.vkm");
  // A folder row leaves the name.
  ClickRow(u"levels");
  EXPECT_EQ(mpPicker->GetNameBox()->GetText(), u"crate.vkm");
  ClickWidget(mpPicker->GetCancelButton());
  ASSERT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mResults.mLastData.mlVal, 0);
  EXPECT_EQ(mvLoadDest, std::vector<tWString>({u"kept.vkm"}));
}

// Escape closes the picker with a name typed, the name box holding the focus as it does from the
// start, or after a click on a row gave it to the list: no result at all, nothing written.
TEST_F(GuiPopUpFilePickerTest, EscapeClosesWithoutAResult) {
  for (const bool bFromList : {false, true}) {
    SCOPED_TRACE(bFromList ? "the list has the focus" : "the name box has the focus");
    msSaveDest = u"kept.vkm";
    mResults.mlCount = 0;
    NewSavePicker();
    Type("level");
    if (bFromList) {
      ClickRow(u"crate.vkm");
      ASSERT_EQ(mpSet->GetFocusedWidget(), mpPicker->GetFileList());
    } else {
      ASSERT_EQ(mpSet->GetFocusedWidget(), mpPicker->GetNameBox());
    }
    PressKey(SDLK_ESCAPE);
    Frame({});
    EXPECT_EQ(mpSet->GetPopUpCount(), 0);
    EXPECT_EQ(mpPicker, nullptr);
    EXPECT_EQ(mResults.mlCount, 0);
    EXPECT_EQ(msSaveDest, u"kept.vkm");
    EXPECT_FALSE(fs::exists(mDir / "level.vkm"));
    if (mpPicker) {
      mpPicker->SelfDestruct();
      Frame({});
    }
  }
}

// After OK the chosen file's folder is a resource folder: the file is found by its name alone.
TEST_F(GuiPopUpFilePickerTest, LoadGivesExactlyOnePath) {
  std::ofstream(mDir / "picked_by_the_picker.vkm") << "map";
  cFileSearcher* pSearcher = mpGui->GetResources()->GetFileSearcher();
  ASSERT_TRUE(pSearcher->GetFilePath("picked_by_the_picker.vkm").empty());
  mvLoadDest = {u"a", u"b"};
  NewLoadPicker();
  ClickRow(u"picked_by_the_picker.vkm");
  ClickWidget(mpPicker->GetOkButton());
  EXPECT_EQ(mvLoadDest, std::vector<tWString>({Dir() + u"picked_by_the_picker.vkm"}));
  EXPECT_EQ(mResults.mLastData.mlVal, 1);
  EXPECT_EQ(pSearcher->GetFilePath("picked_by_the_picker.vkm"), Dir() + u"picked_by_the_picker.vkm");
}

TEST_F(GuiPopUpFilePickerTest, DatesReadDayMonthYearAndTimeWithoutLeadingZeros) {
  setenv("TZ", "UTC0", 1);
  tzset();
  std::setlocale(LC_ALL, "C");
  std::tm when{};
  when.tm_year = 2012 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 9;
  when.tm_min = 7;
  when.tm_sec = 2;
  const std::time_t lTime = std::mktime(&when);
  const utimbuf times{lTime, lTime};
  ASSERT_EQ(utime((mDir / "crate.vkm").c_str(), &times), 0);
  NewLoadPicker();
  const int lRow = mpPicker->FindItemByName(u"crate.vkm");
  ASSERT_GE(lRow, 0);
  EXPECT_EQ(mpPicker->GetFileList()->GetItem(lRow)->GetProperty(3)->msText, u"5/3/2012 9:07:02");
  EXPECT_EQ(cGuiPopUpFilePicker::FormatDate(31, 12, 1999, 23, 59, 0), u"31/12/1999 23:59:00");
}

TEST_F(GuiPopUpFilePickerTest, DeleteNeverRemovesTheUpEntryAndAsksAgainForAFullFolder) {
  NewLoadPicker();
  // The ".." row stands for the folder holding this one.
  ClickRow(u"..");
  const size_t lWindows = mpSet->GetWindows().size();
  PressKey(SDLK_DELETE);
  EXPECT_EQ(mpSet->GetWindows().size(), lWindows);
  EXPECT_TRUE(fs::exists(mDir));

  // An empty folder goes after one question.
  ClickRow(u"levels");
  PressKey(SDLK_DELETE);
  EXPECT_EQ(TopMessage(), u"Are you sure you want to delete this entry?");
  Answer(u"Yes");
  EXPECT_FALSE(fs::exists(mDir / "levels"));

  // A folder with content asks again with its name; "No" keeps it.
  ClickRow(u"full");
  PressKey(SDLK_DELETE);
  Answer(u"Yes");
  EXPECT_NE(TopMessage().find(u"\"full\""), tWString::npos) << cString::To8Char(TopMessage());
  Answer(u"No");
  EXPECT_TRUE(fs::exists(mDir / "full" / "inner" / "keep.txt"));
  ClickRow(u"full");
  PressKey(SDLK_DELETE);
  Answer(u"Yes");
  Answer(u"Yes");
  EXPECT_FALSE(fs::exists(mDir / "full"));
  EXPECT_EQ(Names(), std::vector<tWString>({u"..", u"crate.vkm"}));

  // A file goes after one question.
  ClickRow(u"crate.vkm");
  PressKey(SDLK_DELETE);
  Answer(u"Yes");
  EXPECT_FALSE(fs::exists(mDir / "crate.vkm"));
  EXPECT_TRUE(fs::exists(mDir));
}

TEST_F(GuiPopUpFilePickerTest, DeleteWithoutASelectedRowAsksAndDeletesNothing) {
  NewLoadPicker();
  cWidgetMultiPropertyListBox* pList = mpPicker->GetFileList();
  ClickRow(u"levels");
  // A click below the rows clears the selection.
  ClickWidget(pList, 100, pList->GetSize().y - 20);
  ASSERT_EQ(pList->GetSelectedItem(), -1);
  PressKey(SDLK_DELETE);
  EXPECT_EQ(TopMessage(), u"Are you sure you want to delete this entry?");
  Answer(u"Yes");
  EXPECT_EQ(Names(), std::vector<tWString>({u"..", u"full", u"levels", u"crate.vkm"}));
}

TEST_F(GuiPopUpFilePickerTest, ANewFolderIsRenamedInPlaceAndATakenNameGetsACounter) {
  NewLoadPicker();
  ClickWidget(mpPicker->GetNewFolderButton());
  ASSERT_TRUE(fs::is_directory(mDir / "New Folder"));
  cWidgetTextBox* pRename = mpPicker->GetRenameBox();
  ASSERT_NE(pRename, nullptr);
  EXPECT_EQ(pRename->GetText(), u"New Folder");
  EXPECT_EQ(mpPicker->GetFileList()->GetSelectedItem(), mpPicker->FindItemByName(u"New Folder"));
  // Something lands in the folder before the rename: it moves with it.
  std::ofstream(mDir / "New Folder" / "early.txt") << "early";
  Type("maps");
  PressKey(SDLK_RETURN);
  Frame({});
  EXPECT_EQ(mpPicker->GetRenameBox(), nullptr);
  EXPECT_FALSE(fs::exists(mDir / "New Folder"));
  EXPECT_TRUE(fs::exists(mDir / "maps" / "early.txt"));

  // A second new folder named like an existing one gets the counter.
  ClickWidget(mpPicker->GetNewFolderButton());
  ASSERT_TRUE(fs::is_directory(mDir / "New Folder"));
  Type("levels");
  PressKey(SDLK_RETURN);
  Frame({});
  EXPECT_TRUE(fs::is_directory(mDir / "levels (2)"));
  EXPECT_EQ(mpPicker->CreateUniqueFolder(Dir(), u"levels"), u"levels (3)");
  EXPECT_EQ(Names(), std::vector<tWString>({u"..", u"full", u"levels", u"levels (2)", u"maps", u"crate.vkm"}));
}

// The rename box stands on the new row's name cell, as wide as the "Name" column; it refuses the
// characters a name may not hold, a click elsewhere renames as Return does and hands the focus to
// the name box, and an emptied box keeps the folder's name.
TEST_F(GuiPopUpFilePickerTest, TheRenameBoxCoversTheNameCellAndAClickElsewhereRenames) {
  NewLoadPicker();
  ClickWidget(mpPicker->GetNewFolderButton());
  cWidgetTextBox* pRename = mpPicker->GetRenameBox();
  ASSERT_NE(pRename, nullptr);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pRename);
  cWidgetMultiPropertyListBox* pList = mpPicker->GetFileList();
  EXPECT_EQ(pRename->GetParent(), pList);
  Shot();
  constexpr float kScale = 2.5f;
  const cVector3f vList = pList->GetGlobalPosition();
  const cVector3f vRow = pList->GetItemPosOnList(pList->GetItem(mpPicker->FindItemByName(u"New Folder")), 1);
  const float fX0 = vList.x + 24, fX1 = fX0 + 300;
  const int lY = static_cast<int>((vList.y + vRow.y + pList->GetDefaultFontSize().y / 2) / kScale);
  const cColor back = SkinColor(eGuiSkinGfx_TextBoxBackground);
  const std::pair<int, int> run = RowRun(lY, static_cast<int>(fX0 / kScale) - 3, static_cast<int>(fX1 / kScale) + 3, back);
  EXPECT_NEAR(run.first, fX0 / kScale, 2.5f) << "the rename box's left, under its selected text";
  EXPECT_NEAR(run.second, fX1 / kScale, 1.5f);

  Type("a/b:c");
  EXPECT_EQ(pRename->GetText(), u"abc");
  // A click on the list below its rows.
  ClickWidget(pList, 100, 280);
  Frame({});
  EXPECT_EQ(mpPicker->GetRenameBox(), nullptr);
  EXPECT_TRUE(fs::is_directory(mDir / "abc"));
  EXPECT_FALSE(fs::exists(mDir / "New Folder"));
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpPicker->GetNameBox());

  ClickWidget(mpPicker->GetNewFolderButton());
  ASSERT_NE(mpPicker->GetRenameBox(), nullptr);
  PressKey(SDLK_BACKSPACE);
  EXPECT_EQ(mpPicker->GetRenameBox()->GetText(), u"");
  PressKey(SDLK_RETURN);
  Frame({});
  EXPECT_EQ(mpPicker->GetRenameBox(), nullptr);
  EXPECT_TRUE(fs::is_directory(mDir / "New Folder"));
}

// Each row shows its group's icon from the skin in the first column: folders the folder icon,
// files by their extension's group whatever its case; the root's places show none.
TEST_F(GuiPopUpFilePickerTest, RowsShowTheIconOfTheirGroupAndTheRootNone) {
  std::ofstream(mDir / "photo.JPG") << "jpg";
  std::ofstream(mDir / "notes.txt") << "text";
  NewLoadPicker();
  cWidgetMultiPropertyListBox* pList = mpPicker->GetFileList();
  constexpr float kScale = 2.5f;
  // The middle of the first column's cell, a little right of its start.
  auto IconPixel = [&](const tWString& asName, int& alX, int& alY) {
    const int lRow = mpPicker->FindItemByName(asName);
    const cVector3f vCell = pList->GetItemPosOnList(pList->GetItem(lRow), 0);
    const cVector3f& vList = pList->GetGlobalPosition();
    alX = static_cast<int>((vList.x + vCell.x + 5) / kScale);
    alY = static_cast<int>((vList.y + vCell.y + 5) / kScale);
  };
  struct cRow {
    const char16_t* msName;
    eGuiSkinGfx mIcon;
  };
  const cRow kRows[] = {{u"..", eGuiSkinGfx_FilePickerIconFolder},   {u"full", eGuiSkinGfx_FilePickerIconFolder},
                        {u"levels", eGuiSkinGfx_FilePickerIconFolder}, {u"photo.JPG", eGuiSkinGfx_FilePickerIconGraphics},
                        {u"notes.txt", eGuiSkinGfx_FilePickerIconText}, {u"crate.vkm", eGuiSkinGfx_FilePickerIconOther}};
  Shot();
  for (const cRow& row : kRows) {
    SCOPED_TRACE(cString::To8Char(row.msName));
    int lX = 0, lY = 0;
    IconPixel(row.msName, lX, lY);
    EXPECT_TRUE(PixelIs(lX, lY, SkinColor(row.mIcon))) << PixelText(lX, lY);
  }

  // The first item of the path combo: the root.
  cWidgetComboBox* pPath = mpPicker->GetPathCombo();
  ClickWidget(pPath->GetButton());
  ASSERT_TRUE(pPath->IsListOpen());
  Click(pPath->GetGlobalPosition().x + 40, pPath->GetGlobalPosition().y + pPath->GetListPosition().y + 2 + 2 + 7);
  ASSERT_TRUE(mpPicker->IsAtRoot());
  Shot();
  for (const tWString& sPlace : mpPicker->GetRootEntries()) {
    SCOPED_TRACE(cString::To8Char(sPlace));
    int lX = 0, lY = 0;
    IconPixel(sPlace, lX, lY);
    for (int i = eGuiSkinGfx_FilePickerIconGraphics; i <= eGuiSkinGfx_FilePickerIconFolder; ++i)
      EXPECT_FALSE(PixelIs(lX, lY, SkinColor(static_cast<eGuiSkinGfx>(i)))) << PixelText(lX, lY);
  }
}

TEST_F(GuiPopUpFilePickerTest, TypedPathsOpenTheirFolderOrFile) {
  NewLoadPicker();
  // A relative path to a folder opens it, the name box emptied for the file.
  Type("full/inner");
  EXPECT_EQ(mpPicker->GetNameBox()->GetText(), u"full/inner");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir() + u"full/inner/");
  EXPECT_EQ(mpPicker->GetNameBox()->GetText(), u"");
  EXPECT_EQ(Names(), std::vector<tWString>({u"..", u"keep.txt"}));
  // An absolute one too, and a folder's bare name.
  mpSet->SetFocusedWidget(mpPicker->GetNameBox());
  Type((mDir.string() + "/").c_str());
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir());
  Type("levels");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir() + u"levels/");
  // A path to a file goes through "..", opens its folder and loads the file.
  Type("../full/./inner/keep.txt");
  PressKey(SDLK_RETURN);
  ASSERT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mResults.mLastData.mlVal, 1);
  EXPECT_EQ(mvLoadDest, std::vector<tWString>({Dir() + u"full/inner/keep.txt"}));
}

TEST_F(GuiPopUpFilePickerTest, ATypedPathSavesInItsFolderAndAMissingFolderIsAnError) {
  NewSavePicker();
  Type("nowhere/level");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(TopMessage(), u"Folder does not exist: " + Dir() + u"nowhere/");
  Answer(u"OK");
  EXPECT_EQ(mResults.mlCount, 0);
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir());
  mpSet->SetFocusedWidget(mpPicker->GetNameBox());
  mpPicker->GetNameBox()->SetSelectedText(0, -1);
  Type("levels/level");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(msSaveDest, Dir() + u"levels/level.vkm");
  EXPECT_EQ(mResults.mLastData.mlVal, 1);
}

TEST_F(GuiPopUpFilePickerTest, ReturnAndADoubleClickAtTheDesktopIntervalOpenTheSelectedFolder) {
  NewLoadPicker();
  ClickRow(u"levels");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir() + u"levels/");
  ClickRow(u"..");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir());
  // Also from the name box when it is empty.
  ClickRow(u"levels");
  ClickWidget(mpPicker->GetNameBox());
  ASSERT_EQ(mpSet->GetFocusedWidget(), mpPicker->GetNameBox());
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir() + u"levels/");
  ClickWidget(mpPicker->GetUpButton());

  // Two presses on a row 100 ms apart are a double click; 700 ms apart they are two clicks. The
  // back end's default interval is 500 ms: the frames between the presses may take four times the
  // pause and still make a double click.
  struct cCase {
    int mlGapMs;
    bool mbOpens;
  };
  for (const cCase& c : {cCase{100, true}, cCase{700, false}}) {
    ASSERT_EQ(mpPicker->GetCurrentFullPath(), Dir());
    ClickRow(u"full");
    Wait(c.mlGapMs);
    ClickRow(u"full");
    EXPECT_EQ(mpPicker->GetCurrentFullPath(), c.mbOpens ? Dir() + u"full/" : Dir()) << c.mlGapMs << " ms";
    if (c.mbOpens) ClickWidget(mpPicker->GetUpButton());
  }
  // The double click the input reports for the same pair opens nothing more.
  Wait(600);
  const cVector3f vRow = mpPicker->GetFileList()->GetItemPosOnList(
      mpPicker->GetFileList()->GetItem(mpPicker->FindItemByName(u"full")), 1);
  const cVector3f& vList = mpPicker->GetFileList()->GetGlobalPosition();
  DoubleClick(vList.x + vRow.x + 10, vList.y + vRow.y + 9);
  EXPECT_EQ(mpPicker->GetCurrentFullPath(), Dir() + u"full/");
}

// The presses' own times decide, not when a frame passes them on: the input hands each press
// its time on the application clock.
TEST_F(GuiPopUpFilePickerTest, ThePressesOwnTimesDecideADoubleClick) {
  NewLoadPicker();
  cWidgetMultiPropertyListBox* pList = mpPicker->GetFileList();
  auto PressOn = [&](const tWString& asName, int64_t alTime) {
    const cVector3f vRow = pList->GetItemPosOnList(pList->GetItem(mpPicker->FindItemByName(asName)), 1);
    const cVector3f& vList = pList->GetGlobalPosition();
    MoveTo(vList.x + vRow.x + 10, vList.y + vRow.y + 9);
    mpGui->ForwardMouseDown(eGuiMouseButton_Left, 0, alTime);
    mpGui->ForwardMouseUp(eGuiMouseButton_Left, 0);
    mpSet->Update(1.0f / 60);
  };
  struct cCase {
    uint32_t mlFirst, mlSecond;
    // Between the frames that pass the two presses on.
    int mlFrameGapMs;
    bool mbOpens;
  };
  const cCase kCases[] = {
      {10000, 10300, 800, true},   // passed on 800 ms apart by a slow frame
      {20000, 20700, 0, false},    // passed on together after a slow frame
      {30000, 30500, 0, true},     // the desktop's 500 ms, just
      {40000, 40501, 0, false},
      {0xFFFFFF00u, 0xFFFFFF00u + 300, 0, true},  // across the clock's wrap
  };
  for (const cCase& c : kCases) {
    ASSERT_EQ(mpPicker->GetCurrentFullPath(), Dir());
    PressOn(u"full", c.mlFirst);
    Wait(c.mlFrameGapMs);
    PressOn(u"full", c.mlSecond);
    EXPECT_EQ(mpPicker->GetCurrentFullPath(), c.mbOpens ? Dir() + u"full/" : Dir()) << c.mlFirst;
    if (c.mbOpens) ClickWidget(mpPicker->GetUpButton());
  }
}

// A double click on a file row chooses it as OK does; the presses carry their own times, 200 ms
// apart.
TEST_F(GuiPopUpFilePickerTest, ADoubleClickOnAFileChoosesIt) {
  NewLoadPicker();
  cWidgetMultiPropertyListBox* pList = mpPicker->GetFileList();
  const cVector3f vRow = pList->GetItemPosOnList(pList->GetItem(mpPicker->FindItemByName(u"crate.vkm")), 1);
  const cVector3f& vList = pList->GetGlobalPosition();
  MoveTo(vList.x + vRow.x + 10, vList.y + vRow.y + 9);
  for (uint32_t lTime : {50000u, 50200u}) {
    mpGui->ForwardMouseDown(eGuiMouseButton_Left, 0, lTime);
    mpGui->ForwardMouseUp(eGuiMouseButton_Left, 0);
    mpSet->Update(1.0f / 60);
  }
  EXPECT_EQ(mvLoadDest, std::vector<tWString>({Dir() + u"crate.vkm"}));
  ASSERT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mResults.mLastData.mlVal, 1);
  Frame({});
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
}

TEST_F(GuiPopUpFilePickerTest, TheUpRowOfAPlaceGoesBackToThePlaces) {
  test::cHomeEnvironment home;
  fs::create_directories(home.Documents());
  NewLoadPicker();
  ASSERT_TRUE(mpPicker->SetCurrentDir(u"Home"));
  ASSERT_EQ(mpPicker->GetCurrentFullPath(), cSystem::Utf8ToWide(home.Documents().string()) + u"/");
  ClickRow(u"..");
  PressKey(SDLK_RETURN);
  EXPECT_TRUE(mpPicker->IsAtRoot());
  EXPECT_EQ(Names(), std::vector<tWString>({u"Home", u"Desktop", u"Working Directory", u"/"}));
}

TEST_F(GuiPopUpFilePickerTest, DeletingALinkRowRemovesTheLinkAndKeepsWhatItPointsAt) {
  fs::create_directories(Outside() / "sub");
  std::ofstream(Outside() / "keep.txt") << "kept";
  std::ofstream(Outside() / "sub" / "keep.txt") << "kept";
  fs::create_directory_symlink(Outside(), mDir / "linked");
  NewLoadPicker();
  ClickRow(u"linked");
  PressKey(SDLK_DELETE);
  EXPECT_EQ(TopMessage(), u"Are you sure you want to delete this entry?");
  Answer(u"Yes");
  EXPECT_FALSE(fs::exists(fs::symlink_status(mDir / "linked")));
  EXPECT_TRUE(fs::exists(Outside() / "keep.txt"));
  EXPECT_TRUE(fs::exists(Outside() / "sub" / "keep.txt"));
  EXPECT_EQ(mpPicker->FindItemByName(u"linked"), -1);
}

}  // namespace
}  // namespace vyke
