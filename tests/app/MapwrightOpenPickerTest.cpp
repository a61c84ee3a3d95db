// File > Open and Save As of the running level editor as the user meets them: the types the open
// picker offers and the folder both pickers start in, read from the pickers' own widgets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Mapwright.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class MapwrightOpenPickerTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    mpMenu = dynamic_cast<cEdGenericMenu*>(mpEditor->GetWindowHandler()->GetMainWindow()->GetMenu());
    ASSERT_NE(mpMenu, nullptr);
    std::filesystem::create_directories(LevelsPath());
    for (int i = 0; i < 3; ++i) Frame();
  }
  void Frame() {
    float fStep = 1.0f / 60;
    mpEngine->GetGui()->Update(fStep);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  }
  // The open picker's window: its name box has the focus.
  iWidget* PickerWindow() const {
    iWidget* pFocused = mpSet->GetFocusedWidget();
    return dynamic_cast<cWidgetTextBox*>(pFocused) ? pFocused->GetParent() : nullptr;
  }
  // The path combo is made before the type combo.
  cWidgetComboBox* Combo(int alIdx) const {
    int lFound = 0;
    for (iWidget* pChild : PickerWindow()->GetChildren()) {
      auto* pCombo = dynamic_cast<cWidgetComboBox*>(pChild);
      if (pCombo && lFound++ == alIdx) return pCombo;
    }
    return nullptr;
  }
  std::vector<tWString> Items(cWidgetComboBox* apCombo) const {
    std::vector<tWString> vItems;
    for (int i = 0; i < apCombo->GetItemNum(); ++i) vItems.push_back(apCombo->GetItemText(i));
    return vItems;
  }
  std::vector<tWString> Rows() const {
    std::vector<tWString> vRows;
    for (iWidget* pChild : PickerWindow()->GetChildren()) {
      auto* pList = dynamic_cast<cWidgetMultiPropertyListBox*>(pChild);
      if (pList == nullptr) continue;
      for (int i = 0; i < pList->GetItemNum(); ++i) vRows.push_back(pList->GetItem(i)->GetProperty(1)->msText);
    }
    return vRows;
  }
  // The folder the picker shows, from the components of its path combo.
  std::string ShownFolder() const {
    std::vector<tWString> vItems = Items(Combo(0));
    std::string sPath;
    for (size_t i = 1; i < vItems.size(); ++i) {
      const std::string sPart = cString::To8Char(vItems[i]);
      sPath += sPart == "/" ? "/" : sPart + "/";
    }
    return sPath;
  }
  void Cancel() {
    for (iWidget* pChild : PickerWindow()->GetChildren()) {
      if (pChild->GetText() == u"Cancel") pChild->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
    }
    Frame();
  }
  std::filesystem::path LevelsPath() {
    return std::filesystem::absolute(mHome.Folder().Root() / "levels").lexically_normal();
  }
  std::string Levels() { return LevelsPath().string() + "/"; }

  cVykeMap* mpMap = nullptr;
  cEdGenericMenu* mpMenu = nullptr;
};

TEST_F(MapwrightOpenPickerTest, OpenOffersEveryMapFormatAndAllFilesInTheLastFolder) {
  const std::filesystem::path levels = LevelsPath();
  ASSERT_TRUE(mpMap->SaveAs(cSystem::Utf8ToWide((levels / "first.vkm").string())));
  std::ofstream(levels / "old.map") << "<MapData/>";
  std::ofstream(levels / "notes.txt") << "notes";
  // A new map has no file, but the last folder stays.
  mpMenu->OnNew();
  Frame();
  ASSERT_TRUE(mpMap->GetCurrentFile().empty());

  mpMenu->OnOpen();
  Frame();
  ASSERT_NE(PickerWindow(), nullptr);
  EXPECT_EQ(Items(Combo(1)), std::vector<tWString>({mpMap->GetName() + u" (*.vkm, *.map)", u"All files (*.*)"}));
  EXPECT_EQ(ShownFolder(), Levels());
  std::vector<tWString> vRows = Rows();
  EXPECT_NE(std::find(vRows.begin(), vRows.end(), u"first.vkm"), vRows.end());
  EXPECT_NE(std::find(vRows.begin(), vRows.end(), u"old.map"), vRows.end());
  EXPECT_EQ(std::find(vRows.begin(), vRows.end(), u"notes.txt"), vRows.end());
  // "All files" lists the rest too.
  Combo(1)->SetSelectedItem(1, false, true);
  vRows = Rows();
  EXPECT_NE(std::find(vRows.begin(), vRows.end(), u"notes.txt"), vRows.end());
  Cancel();

  // Save As starts there as well.
  mpMenu->OnSaveAs();
  Frame();
  ASSERT_NE(PickerWindow(), nullptr);
  EXPECT_EQ(ShownFolder(), Levels());
  Cancel();
}

TEST_F(MapwrightOpenPickerTest, AMapSavedUnderARelativePathOpensThePickerInItsFolder) {
  // The program's folder is the working folder; the map lies in a folder of its own beside it.
  const std::filesystem::path work = std::filesystem::current_path();
  test::cTempFolder outside;
  const std::filesystem::path relative = std::filesystem::relative(outside.Root(), work) / "rel.maps";
  std::filesystem::create_directories(work / relative);
  ASSERT_TRUE(mpMap->SaveAs(cSystem::Utf8ToWide((relative / "level.vkm").string())));

  mpMenu->OnOpen();
  Frame();
  ASSERT_NE(PickerWindow(), nullptr);
  EXPECT_EQ(ShownFolder(), std::filesystem::absolute(outside.Root() / "rel.maps").lexically_normal().string() + "/");
  Cancel();
}

}  // namespace
}  // namespace vyke
