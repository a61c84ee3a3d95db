// Saving and opening a map through the File menu of the running level editor: the Save As and
// Open items show the GUI's file pickers, whose OK saves or loads real files, and the
// unsaved-changes question is a message box that waits for its answer without blocking.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Mapwright.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdSelection.h"
#include "app/MapwrightMenu.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlElement.h"
#include "engine/system/System.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class MapwrightFileMenuTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    mpMenu = dynamic_cast<cEdGenericMenu*>(mpEditor->GetWindowHandler()->GetMainWindow()->GetMenu());
    ASSERT_NE(mpMenu, nullptr);
    mHome.Folder().MakeFolder("levels");
    for (int i = 0; i < 3; ++i) Frame();
  }
  void Frame() {
    float fStep = 1.0f / 60;
    mpEngine->GetGui()->Update(fStep);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  }
  // The open picker's name box has the focus; its OK button is the other captioned button.
  void ConfirmPicker(const tWString& asName) {
    auto* pName = dynamic_cast<cWidgetTextBox*>(mpSet->GetFocusedWidget());
    ASSERT_NE(pName, nullptr);
    pName->SetText(asName);
    cWidgetButton* pOk = nullptr;
    for (iWidget* pChild : pName->GetParent()->GetChildren()) {
      auto* pButton = dynamic_cast<cWidgetButton*>(pChild);
      if (pButton && !pButton->GetText().empty() && pButton->GetText() != u"Cancel") pOk = pButton;
    }
    ASSERT_NE(pOk, nullptr);
    pOk->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
    Frame();
  }
  tWString Level(const char* asName) { return mHome.Folder().Path(std::string("levels/") + asName); }

  cVykeMap* mpMap = nullptr;
  cEdGenericMenu* mpMenu = nullptr;
};

TEST_F(MapwrightFileMenuTest, SaveAsAndOpenGoThroughTheFilePickers) {
  // The first name is given directly, so the pickers start in the test's folder.
  ASSERT_TRUE(mpMap->SaveAs(Level("first.vkm")));
  const int lPopUps = mpSet->GetPopUpCount();

  mpMenu->OnSaveAs();
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
  ConfirmPicker(u"second.vkm");
  EXPECT_TRUE(cSystem::FileExists(Level("second.vkm")));
  EXPECT_TRUE(cSystem::FileExists(Level("second.vkm_Terrain")));
  EXPECT_EQ(mpMap->GetCurrentFile(), Level("second.vkm"));

  mpMenu->OnOpen();
  ConfirmPicker(u"first.vkm");
  // The load runs at the next update.
  Frame();
  EXPECT_EQ(mpMap->GetCurrentFile(), Level("first.vkm"));
  EXPECT_FALSE(mpMap->IsModified());
}

TEST_F(MapwrightFileMenuTest, NewOnAModifiedMapAsksWithAMessageBoxAndWaits) {
  ASSERT_TRUE(mpMap->SaveAs(Level("first.vkm")));
  mpMap->GetMainObjectContainer()->MarkUnsaved();
  const int lPopUps = mpSet->GetPopUpCount();
  mpMenu->OnNew();
  Frame();
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
  EXPECT_TRUE(mpMap->HasPendingOperation());
  EXPECT_EQ(mpMap->GetCurrentFile(), Level("first.vkm"));
  // "No": the new map comes without saving.
  mpMap->AnswerUnsavedChanges(false);
  EXPECT_TRUE(mpMap->GetCurrentFile().empty());
}

// A failed open from inside windows that hold the attention puts its error box in front: the
// attention saved by those windows is given back first, so only the box's own remains.
TEST_F(MapwrightFileMenuTest, AFailedOpenClearsTheAttentionBeforeItsErrorBox) {
  const tWString vFiles[] = {mHome.Folder().Write("levels/notes.txt", "text"),
                             mHome.Folder().Write("levels/broken.vkm", "<VYKEMap ID=\"x\" Version=\"1.00\"/>")};
  for (const tWString& sFile : vFiles) {
    SCOPED_TRACE(cSystem::WideToUtf8(sFile));
    while (mpSet->GetAttentionStackSize() > 0) mpSet->PopAttentionWidget(false);
    mpSet->PushAttentionWidget();
    mpSet->PushAttentionWidget();
    const int lPopUps = mpSet->GetPopUpCount();
    EXPECT_FALSE(mpMap->Load(sFile));
    EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
    EXPECT_EQ(mpSet->GetAttentionStackSize(), 1u);
  }
}

// A save cut short leaves a commit record; when the files it lists changed since (here a copy
// replaced the staged terrain), the open through the picker moves the record aside, says so in
// a box that names where it went, and opens the map from its files.
TEST_F(MapwrightFileMenuTest, OpeningAMapWhoseCommitRecordNoLongerMatchesSaysWhereTheRecordWent) {
  ASSERT_TRUE(mpMap->SaveAs(Level("first.vkm")));
  mHome.Folder().Write("levels/first.vkm_Terrain.saving", "a copy");
  const std::string sRecord =
      "<VYKEMapCommit ID=\"x\"><File Name=\"first.vkm_Terrain\" Staged=\"first.vkm_Terrain.saving\" Size=\"9\" "
      "CRC=\"12345\" /></VYKEMapCommit>\n";
  mHome.Folder().Write("levels/first.vkm.commit", sRecord);
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  const int lPopUps = mpSet->GetPopUpCount();
  test::cLogCapture log;
  mpMenu->OnOpen();
  ConfirmPicker(u"first.vkm");
  Frame();
  EXPECT_EQ(mpMap->GetCurrentFile(), Level("first.vkm"));
  const tWString sAside = Level("first.vkm.commit.leftover-1");
  EXPECT_EQ(log.CountContaining("Warning: The files of " + cSystem::WideToUtf8(Level("first.vkm")) +
                                " changed after a save of it was cut short, so that save was not finished. Its "
                                "commit record was moved aside as " +
                                cSystem::WideToUtf8(sAside) + "; the map opens from its files as they are."),
            1);
  EXPECT_EQ(log.CountContaining("Error loading file"), 0);
  // The picker went and the box came.
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
  std::ifstream aside(cSystem::ToSystemPath(sAside), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()), sRecord);
  EXPECT_TRUE(cSystem::FileExists(Level("first.vkm_Terrain.saving.leftover-1")));
  EXPECT_FALSE(cSystem::FileExists(Level("first.vkm.commit")));
}

TEST_F(MapwrightFileMenuTest, ExportAndImportObjectsGoThroughPickersOfExportFiles) {
  ASSERT_TRUE(mpMap->SaveAs(Level("first.vkm")));
  auto* pMenu = dynamic_cast<cMapwrightMenu*>(mpMenu);
  ASSERT_NE(pMenu, nullptr);
  const int lPopUps = mpSet->GetPopUpCount();

  // Nothing selected: no picker.
  pMenu->OnExportObjects();
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps);

  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("StaticObject");
  pElement->SetAttributeString("Name", "Exported");
  pElement->SetAttributeInt("ID", 40);
  pElement->SetAttributeInt("FileIndex", -1);
  pElement->SetAttributeString("Filename", "core_box.msh");
  iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
  ASSERT_NE(pObject, nullptr);
  pObject->FinishCreation(true);
  auto* pHolder = dynamic_cast<iEdSelectionHolder*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
  ASSERT_NE(pHolder, nullptr);
  pHolder->GetSelection()->SelectObjectsByID({pObject->GetID()});
  ASSERT_EQ(mpMap->GetExportSelection(), std::vector<iEdObject*>{pObject});

  pMenu->OnExportObjects();
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
  ConfirmPicker(u"objects.expobj");
  // The map's formats write no export files yet; the path is what the picker chose.
  EXPECT_EQ(mpMap->GetExportPath(), Level("objects.expobj"));
  EXPECT_FALSE(mpMap->IsExporting());

  // Import: the redirections left from before are gone once the file was read.
  mHome.Folder().Write("levels/objects.expobj", "<ExportedObjects/>");
  cEdObjectIdPool* pRedirections = mpMap->GetMainObjectContainer()->GetRedirectionsPool();
  ASSERT_TRUE(pRedirections->Register(pRedirections->NewID(), pObject));
  ASSERT_GT(pRedirections->GetIDNum(), 0u);
  pMenu->OnImportObjects();
  ConfirmPicker(u"objects.expobj");
  EXPECT_EQ(pRedirections->GetIDNum(), 0u);
}

// Back from another program, the textures whose files changed meanwhile are read again; the
// others are kept.
TEST_F(MapwrightFileMenuTest, RegainingTheFocusReloadsTheTexturesChangedOnDisk) {
  auto Write = [&](const char* asName, int alSize) {
    cBitmap bitmap;
    bitmap.SetUpData(1, 1);
    bitmap.SetPixelFormat(ePixelFormat_RGBA);
    bitmap.SetSize(cVector3l(alSize, alSize, 1));
    std::vector<unsigned char> vBytes(static_cast<size_t>(alSize) * alSize * 4, 200);
    bitmap.GetData(0, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
    ASSERT_TRUE(cBitmapLoaderDDS().SaveBitmap(&bitmap, mHome.Folder().Path(std::string("levels/") + asName), 0));
  };
  Write("changed.dds", 4);
  Write("kept.dds", 4);
  cResources* pResources = mpEngine->GetResources();
  ASSERT_TRUE(pResources->AddResourceDir(mHome.Folder().Path("levels"), false));
  cTextureManager* pTextures = pResources->GetTextureManager();
  iTexture* pChanged = pTextures->Create2D("changed.dds", false, eTextureType_2D, eTextureUsage_Normal, 0, false);
  iTexture* pKept = pTextures->Create2D("kept.dds", false, eTextureType_2D, eTextureUsage_Normal, 0, false);
  ASSERT_NE(pChanged, nullptr);
  ASSERT_NE(pKept, nullptr);

  Write("changed.dds", 8);
  const std::filesystem::path path = cSystem::WideToUtf8(mHome.Folder().Path("levels/changed.dds"));
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  test::cLogCapture capture;
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_AppGotInputFocus);
  EXPECT_EQ(pChanged->GetWidth(), 8);
  EXPECT_EQ(pKept->GetWidth(), 4);
  EXPECT_EQ(capture.CountContaining("reloading texture"), 1);
  EXPECT_EQ(capture.CountContaining("Textures and materials reloaded in "), 1);
  pTextures->Destroy(pChanged);
  pTextures->Destroy(pKept);
}

}  // namespace
}  // namespace vyke
