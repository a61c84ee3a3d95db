// The texture browser in the editor's window, opened from texture inputs as a user does: a click
// on the input's "..." button, clicks on thumbnails and buttons. The fixture folder holds seven
// plain images, a cube map and a material; the first visit completes the folder's index behind
// the progress window, a second opening reads its ".tls" cache back and runs no task.

#include "editor/browsers/EdPopUpTextureBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "editor/browsers/EditorObjectIndexTextures.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdTaskHandler.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "engine/system/System.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

using test::cRecordingPane;

void WriteDds(const tWString& asPath, const cVector3l& avSize, int alImages, unsigned char alGrey) {
  cBitmap bitmap;
  bitmap.SetUpData(alImages, 1);
  bitmap.SetPixelFormat(ePixelFormat_BGRA);
  bitmap.SetSize(avSize);
  std::vector<unsigned char> vBytes(static_cast<size_t>(avSize.x * avSize.y * avSize.z * 4), alGrey);
  for (int i = 0; i < alImages; ++i) bitmap.GetData(i, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
  cBitmapLoaderDDS writer;
  ASSERT_TRUE(writer.SaveBitmap(&bitmap, asPath, 0));
}

class EdPopUpTextureBrowserTest : public test::cEdWindowTest {
 protected:
  static constexpr unsigned char kGrey = 200;

  void SetUp() override {
    cEdWindowTest::SetUp();
    if (HasFatalFailure()) return;
    cEdInputTexture::SetBrowserMaker(&cEdPopUpTextureBrowser::MakeForInput);
    mRoot.MakeFolder("walls/old");
    for (const char* sName : {"a1", "a2", "brick", "c1", "c2", "c3", "d1"})
      WriteDds(mRoot.Path(std::string("walls/") + sName + ".dds"), cVector3l(16, 16, 1), 1, kGrey);
    WriteDds(mRoot.Path("walls/sky.dds"), cVector3l(8, 8, 1), 6, kGrey);
    mRoot.Write("walls/stone.mat",
                "<Material><Main Type=\"soliddiffuse\"/><TextureUnits><Diffuse File=\"brick.dds\"/></TextureUnits>"
                "</Material>");
    // The inputs accept files the resources know; the browser itself needs no resource folder.
    mpEngine->GetResources()->AddResourceDir(mRoot.Path("walls"), false);
    mpPane = new cRecordingPane(mpEditor, u"Inputs");
    mpHandler->AddWindow(mpPane, -1, true);
    HandlerPass();
    mpPane->SetPosition(cVector3f(0, 0, 1));
    mpPane->SetSize(cVector2f(kVirtualW, kVirtualH));
    mpTexture = mpPane->CreateInputTexture2D(cVector3f(10, 600, 0), u"Texture");
    mpCube = mpPane->CreateInputCubeMap(cVector3f(10, 650, 0), u"Cube");
    Frame({});
  }
  void TearDown() override {
    cEdInputTexture::SetBrowserMaker(nullptr);
    cEdWindowTest::TearDown();
  }
  // Frames with the editor's task queue stepped, as the editor's update does.
  void Frames(int alCount) {
    for (int i = 0; i < alCount; ++i) {
      mpEditor->GetTaskHandler()->Update(1.0f / 60);
      Frame({});
    }
  }
  bool TaskQueued() {
    cEdTaskHandler* pTasks = mpEditor->GetTaskHandler();
    return pTasks->GetRunningTask() || !pTasks->GetWaitingTasks().empty();
  }
  void ClickOn(iWidget* apWidget, const cVector2f& avOffset = cVector2f(-1, -1)) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    const cVector2f vAt = avOffset.x < 0 ? apWidget->GetSize() * 0.5f : avOffset;
    Click(vPos.x + vAt.x, vPos.y + vAt.y);
  }
  // Opens the browser from an input's button and lets it show the folder, completing its index.
  cEdPopUpTextureBrowser* Open(cEdInputTexture* apInput) {
    ClickOn(apInput->GetBrowseButton());
    Frames(3);
    for (int i = 0; i < 40 && TaskQueued(); ++i) Frames(1);
    Frames(2);
    return Browser();
  }
  cEdPopUpTextureBrowser* Browser() {
    cEdPopUpTextureBrowser* pFound = nullptr;
    for (iEdPopUp* pPopUp : mpHandler->GetPopUps()) {
      if (auto* p = dynamic_cast<cEdPopUpTextureBrowser*>(pPopUp)) pFound = p;
    }
    return pFound;
  }
  // A double click on the row of the folder list with the text.
  void DoubleClickRow(cEdPopUpTextureBrowser* apBrowser, const tWString& asName) {
    cWidgetListBox* pList = apBrowser->GetFolderList();
    int lItem = -1;
    for (int i = 0; i < pList->GetItemNum(); ++i)
      if (pList->GetItem(i)->GetText() == asName) lItem = i;
    ASSERT_GE(lItem, 0) << cString::To8Char(asName);
    const cVector3f vPos = pList->GetGlobalPosition() + pList->GetItemLocalPosition(pList->GetItem(lItem));
    // The second click of a quick pair, as the editor's input handler reports it to the GUI.
    Click(vPos.x + 20, vPos.y + pList->RowHeight() / 2);
    Click(vPos.x + 20, vPos.y + pList->RowHeight() / 2);
    mpEngine->GetGui()->ForwardMouseDoubleClick(eGuiMouseButton_Left);
    Frame({});
    for (int i = 0; i < 40 && TaskQueued(); ++i) Frames(1);
    Frames(1);
  }
  static std::vector<tWString> Rows(iWidgetItemContainer* apList) {
    std::vector<tWString> vRows;
    for (int i = 0; i < apList->GetItemNum(); ++i) vRows.push_back(apList->GetItem(i)->GetText());
    return vRows;
  }
  static tStringVec Shown(cEdPopUpTextureBrowser* apBrowser) {
    tStringVec vNames;
    for (cEdTextureBrowserThumbnail* pThumb : apBrowser->GetThumbnails())
      vNames.push_back(pThumb->GetEntry()->GetEntryName());
    return vNames;
  }
  // Window pixel of a point inside the thumbnail frame's content.
  cColor FramePixel(cEdPopUpTextureBrowser* apBrowser, float afX, float afY) {
    const cVector3f& vFrame = apBrowser->GetThumbFrame()->GetGlobalPosition();
    return Pixel(ToWindowX(vFrame.x + afX), ToWindowY(vFrame.y + afY));
  }
  static bool Near(const cColor& a, const cColor& b, float afTol = 0.04f) {
    return std::fabs(a.r - b.r) <= afTol && std::fabs(a.g - b.g) <= afTol && std::fabs(a.b - b.b) <= afTol;
  }

  test::cTempFolder mRoot;
  cRecordingPane* mpPane = nullptr;
  cEdInputTexture* mpTexture = nullptr;
  cEdInputTexture* mpCube = nullptr;
};

TEST_F(EdPopUpTextureBrowserTest, OpensInTheInputsFolderWithItsFileSelectedInRowsOfThree) {
  mpTexture->SetValueString(u"brick.dds");
  ASSERT_EQ(mpTexture->GetFullPath(), mRoot.Path("walls/brick.dds"));
  cEdPopUpTextureBrowser* pBrowser = Open(mpTexture);
  ASSERT_NE(pBrowser, nullptr);
  EXPECT_EQ(pBrowser->GetCurrentFullPath(), mRoot.Path("walls") + u"/");
  EXPECT_EQ(pBrowser->GetFolderList()->GetItem(0)->GetText(), u"..") << "the up-folder sorts among the folders";
  EXPECT_EQ(pBrowser->GetFolderList()->GetItemNum(), 2);
  EXPECT_EQ(pBrowser->GetPathBox()->GetItem(0)->GetText(), u"Root");
  EXPECT_EQ(pBrowser->GetPathBox()->GetSelectedItem(), pBrowser->GetPathBox()->GetItemNum() - 1);
  // 2D only: no cube map, no material.
  EXPECT_EQ(Shown(pBrowser), (tStringVec{"a1.dds", "a2.dds", "brick.dds", "c1.dds", "c2.dds", "c3.dds", "d1.dds"}));
  ASSERT_NE(pBrowser->GetSelected(), nullptr);
  EXPECT_EQ(pBrowser->GetSelected()->GetEntry()->GetEntryName(), "brick.dds");
  EXPECT_EQ(pBrowser->GetFileNameBox()->GetText(), u"brick.dds");
  const cVector3f vExpected[] = {{10, 10, 0.1f},  {190, 10, 0.1f},  {370, 10, 0.1f}, {10, 190, 0.1f},
                                 {190, 190, 0.1f}, {370, 190, 0.1f}, {10, 370, 0.1f}};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(pBrowser->GetThumbnails()[i]->GetPosition(), vExpected[i]) << i;
  cEdTextureBrowserThumbnail* pBrick = pBrowser->GetThumbnails()[2];
  EXPECT_EQ(pBrick->GetLabelSize()->GetText(), u"16x16");
  EXPECT_EQ(pBrick->GetLabelType()->GetText(), u"2D texture");
  EXPECT_EQ(pBrick->GetImage()->GetSize(), cVector2f(16, 16));

  // On screen: the two rows in view show each picture, in the image's grey, centred on (65, 65)
  // of its frame, and nothing 9 pixels left of it; the selected frame is white around its picture.
  Shot();
  const float fGrey = kGrey / 255.0f;
  for (size_t i = 0; i < 6; ++i) {
    const cVector3f& v = vExpected[i];
    EXPECT_TRUE(Near(FramePixel(pBrowser, v.x + 65, v.y + 65), cColor(fGrey, fGrey, fGrey, 1))) << v.x << "," << v.y;
    EXPECT_TRUE(Near(FramePixel(pBrowser, v.x + 58, v.y + 58), cColor(fGrey, fGrey, fGrey, 1))) << v.x << "," << v.y;
    EXPECT_FALSE(Near(FramePixel(pBrowser, v.x + 56, v.y + 65), cColor(fGrey, fGrey, fGrey, 1))) << v.x << "," << v.y;
  }
  // The skin's frame background, in the thumbnail's white.
  const cColor cWhite = SkinColor(eGuiSkinGfx_FrameBackground);
  const cColor cSelected = FramePixel(pBrowser, 370 + 20, 10 + 20);
  const cColor cOther = FramePixel(pBrowser, 190 + 20, 10 + 20);
  EXPECT_TRUE(Near(cSelected, cWhite)) << cSelected.r << " " << cSelected.g << " " << cSelected.b;
  EXPECT_FALSE(Near(cOther, cWhite)) << cOther.r << " " << cOther.g << " " << cOther.b;

  // A click on another thumbnail selects it; a click on the frame's empty part selects nothing;
  // OK after a choice hands it to the input.
  ClickOn(pBrowser->GetThumbnails()[5]->GetFrame(), cVector2f(65, 65));
  EXPECT_EQ(pBrowser->GetSelected(), pBrowser->GetThumbnails()[5]);
  EXPECT_EQ(pBrowser->GetCallerFile(), mRoot.Path("walls/c3.dds"));
  ClickOn(pBrowser->GetThumbFrame(), cVector2f(300, 400));
  EXPECT_EQ(pBrowser->GetSelected(), nullptr);
  EXPECT_EQ(pBrowser->GetCallerFile(), u"");
  EXPECT_EQ(pBrowser->GetFileNameBox()->GetText(), u"");
  ClickOn(pBrowser->GetThumbnails()[0]->GetFrame(), cVector2f(65, 65));
  ClickOn(pBrowser->GetButtonOK());
  Frames(2);
  EXPECT_EQ(mpTexture->GetFullPath(), mRoot.Path("walls/a1.dds"));
  EXPECT_EQ(Browser(), nullptr) << "closed and deleted";

  // A second opening reads the folder's cache, named after the folder's hash, and runs no task.
  const tWString sCache =
      mpEditor->GetTempDir() + u"/" + cString::ToStringW(cString::GetHash64W(mRoot.Path("walls") + u"/"), 0) + u".tls";
  EXPECT_TRUE(cSystem::FileExists(sCache));
  ClickOn(mpTexture->GetBrowseButton());
  Frames(1);
  EXPECT_FALSE(TaskQueued());
  pBrowser = Browser();
  ASSERT_NE(pBrowser, nullptr);
  Frames(2);
  EXPECT_EQ(pBrowser->GetThumbnails().size(), 7u);
  EXPECT_EQ(pBrowser->GetSelected(), pBrowser->GetThumbnails()[0]);

  // Cancel leaves the input's value.
  ClickOn(pBrowser->GetThumbnails()[3]->GetFrame(), cVector2f(65, 65));
  ClickOn(pBrowser->GetButtonCancel());
  Frames(2);
  EXPECT_EQ(mpTexture->GetFullPath(), mRoot.Path("walls/a1.dds"));
}

TEST_F(EdPopUpTextureBrowserTest, CubeMapFilterAndASecondRequestWhileOneIsOpen) {
  mpCube->SetValueString(u"sky.dds");
  cEdPopUpTextureBrowser* pBrowser = Open(mpCube);
  ASSERT_NE(pBrowser, nullptr);
  EXPECT_EQ(Shown(pBrowser), (tStringVec{"sky.dds"}));
  EXPECT_EQ(pBrowser->GetThumbnails()[0]->GetLabelType()->GetText(), u"CubeMap texture");

  // The other input's request is refused; the open browser stays and keeps its caller.
  ClickOn(mpTexture->GetBrowseButton());
  Frames(2);
  EXPECT_EQ(mpHandler->GetPopUps().size(), 1u);
  EXPECT_EQ(Browser(), pBrowser);
  EXPECT_EQ(mpTexture->GetOpenBrowser(), nullptr);
  EXPECT_EQ(mpCube->GetOpenBrowser(), pBrowser);

  // A double click on a folder enters it; ".." goes back, to the folder's index kept meanwhile.
  auto DoubleClickFolder = [&](const tWString& asName) { DoubleClickRow(pBrowser, asName); };
  DoubleClickFolder(u"old");
  EXPECT_EQ(pBrowser->GetCurrentFullPath(), mRoot.Path("walls/old") + u"/");
  EXPECT_TRUE(pBrowser->GetThumbnails().empty());
  EXPECT_EQ(pBrowser->GetIndexes().size(), 2u);
  DoubleClickFolder(u"..");
  EXPECT_EQ(pBrowser->GetCurrentFullPath(), mRoot.Path("walls") + u"/");
  EXPECT_EQ(pBrowser->GetIndexes().size(), 2u) << "the first folder's index is used again";
  EXPECT_EQ(Shown(pBrowser), (tStringVec{"sky.dds"}));

  // "Root" lists the places.
  pBrowser->GetPathBox()->SetSelectedItem(0);
  Frames(1);
  EXPECT_TRUE(pBrowser->IsAtRoot());
  EXPECT_EQ(pBrowser->GetFolderList()->GetItem(0)->GetText(), u"Home");
  EXPECT_TRUE(pBrowser->GetThumbnails().empty());
}

TEST_F(EdPopUpTextureBrowserTest, TheUpRowOfAPlaceGoesBackToThePlaces) {
  test::cHomeEnvironment home;
  fs::create_directories(home.Documents() / "plates");
  cEdPopUpTextureBrowser* pBrowser = Open(mpTexture);
  ASSERT_NE(pBrowser, nullptr);
  pBrowser->GetPathBox()->SetSelectedItem(0);
  Frames(1);
  ASSERT_TRUE(pBrowser->IsAtRoot());
  const std::vector<tWString> vPlaces = Rows(pBrowser->GetFolderList());
  ASSERT_EQ(vPlaces, pBrowser->GetRootEntries());

  DoubleClickRow(pBrowser, u"Home");
  EXPECT_EQ(pBrowser->GetCurrentFullPath(), cSystem::Utf8ToWide(home.Documents().string()) + u"/");
  EXPECT_EQ(Rows(pBrowser->GetFolderList()), (std::vector<tWString>{u"..", u"plates"}));
  EXPECT_EQ(Rows(pBrowser->GetPathBox()), (std::vector<tWString>{u"Root", u"Home"}));

  // One level up from the place is the list of places, not the folder above it on disk.
  DoubleClickRow(pBrowser, u"..");
  EXPECT_TRUE(pBrowser->IsAtRoot());
  EXPECT_EQ(Rows(pBrowser->GetFolderList()), vPlaces);
  EXPECT_EQ(Rows(pBrowser->GetPathBox()), std::vector<tWString>{u"Root"});
  EXPECT_TRUE(pBrowser->GetThumbnails().empty());
}

// The input goes while its browser is open (its pane is rebuilt): the browser no longer writes
// into it or calls it back.
// A material input shows the materials alone, each with the picture of its first texture unit.
TEST_F(EdPopUpTextureBrowserTest, MaterialInputShowsMaterials) {
  cEdInputMaterial* pMaterial = mpPane->CreateInputMaterial(cVector3f(10, 700, 0), u"Material");
  Frame({});
  pMaterial->SetStartFolder(mRoot.Path("walls"));
  ClickOn(pMaterial->GetBrowseButton());
  Frames(3);
  for (int i = 0; i < 40 && TaskQueued(); ++i) Frames(1);
  Frames(2);
  cEdPopUpTextureBrowser* pBrowser = Browser();
  ASSERT_NE(pBrowser, nullptr);
  EXPECT_EQ(Shown(pBrowser), (tStringVec{"stone.mat"}));
  EXPECT_EQ(pBrowser->GetThumbnails()[0]->GetLabelSize()->GetText(), u"16x16");
  ClickOn(pBrowser->GetThumbnails()[0]->GetFrame(), cVector2f(65, 65));
  ClickOn(pBrowser->GetButtonOK());
  Frames(2);
  EXPECT_EQ(pMaterial->GetFullPath(), mRoot.Path("walls/stone.mat"));
}

TEST_F(EdPopUpTextureBrowserTest, InputDestroyedWhileItsBrowserIsOpen) {
  mpTexture->SetValueString(u"brick.dds");
  cEdPopUpTextureBrowser* pBrowser = Open(mpTexture);
  ASSERT_NE(pBrowser, nullptr);
  mpPane->DestroyInput(mpTexture);
  mpTexture = nullptr;
  Frames(1);
  ClickOn(pBrowser->GetThumbnails()[0]->GetFrame(), cVector2f(65, 65));
  EXPECT_EQ(pBrowser->GetCallerFile(), mRoot.Path("walls/a1.dds"));
  ClickOn(pBrowser->GetButtonOK());
  Frames(2);
  EXPECT_EQ(Browser(), nullptr);
}

// Closed before its folder's completion task ran: the task leaves the queue with the browser.
TEST_F(EdPopUpTextureBrowserTest, ClosingTakesAWaitingCompletionTaskAlong) {
  ClickOn(mpTexture->GetBrowseButton());
  Frames(0);
  for (int i = 0; i < 3 && !TaskQueued(); ++i) Frame({});
  ASSERT_TRUE(TaskQueued());
  ASSERT_NE(Browser(), nullptr);
  Browser()->Close(false);
  Frame({});
  EXPECT_EQ(Browser(), nullptr);
  EXPECT_FALSE(TaskQueued());
}

TEST(EdTextureBrowserThumbnailTest, NameAndSizeTexts) {
  EXPECT_EQ(cEdTextureBrowserThumbnail::ShortName(u"brick.dds", 60), u"brick.dds");
  EXPECT_EQ(cEdTextureBrowserThumbnail::ShortName(u"averyveryverylongname.dds", 126), u"averyveryv...dds");
  EXPECT_EQ(cEdTextureBrowserThumbnail::SizeText(cVector3l(256, 1, 1)), u"256x1");
  EXPECT_EQ(cEdTextureBrowserThumbnail::SizeText(cVector3l(64, 64, 16)), u"64x64x16");
  EXPECT_EQ(cEdTextureBrowserThumbnail::SizeText(cVector3l(0, 0, 0)), u"0x0");
}

}  // namespace
}  // namespace vyke
