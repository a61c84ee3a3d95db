// The sound browser in the editor's window, opened from a sound input's "..." button and used
// with clicks and keys as a user does. The fixture tree, written by the test, holds folders and
// sound-entity files of known sizes; the event tree comes from a stand-in event system whose
// project files lie under the sounds lookup folder.

#include "editor/browsers/EdPopUpSoundBrowser.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "editor/framework/EdDirectoryHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundEventProject.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/resources/FileSearcher.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cRecordingPane;

// A project of groups by path, each with its events.
class cStandInProject : public iSoundEventProject {
 public:
  explicit cStandInProject(const tString& asName) : msName(asName) {}
  const tString& GetName() const override { return msName; }
  tStringVec GetGroupNames(const tString& asPath) override { return mmapGroups[asPath]; }
  tStringVec GetEventNames(const tString& asPath) override { return mmapEvents[asPath]; }
  std::map<tString, tStringVec> mmapGroups;
  std::map<tString, tStringVec> mmapEvents;

 private:
  tString msName;
};

class cStandInEventSystem : public iSoundEventSystem {
 public:
  void Update() override {}
  iSoundEventProject* LoadProject(const tString& asName) override {
    mvLoaded.push_back(asName);
    auto it = mmapProjects.find(asName);
    return it == mmapProjects.end() ? nullptr : it->second.get();
  }
  void DestroyUnusedData(int, int, bool abProjects, bool) override { mbFreedProjects = abProjects; }
  std::map<tString, std::unique_ptr<cStandInProject>> mmapProjects;
  tStringVec mvLoaded;
  bool mbFreedProjects = false;
};

tString SoundEntityFile(size_t alBytes, const char* asProps) {
  tString sText = tString("<S><SOUNDS><Main><A File=\"none.ogg\" /></Main></SOUNDS><PROPERTIES ") + asProps + " />";
  sText += "<!--";
  const tString sEnd = "--></S>";
  sText.append(alBytes - sText.size() - sEnd.size(), 'x');
  return sText + sEnd;
}

class EdPopUpSoundBrowserTest : public test::cEdWindowTest {
 protected:
  void SetUp() override {
    cEdWindowTest::SetUp();
    if (HasFatalFailure()) return;
    cEdInputSound::SetBrowserMaker(&cEdPopUpSoundBrowser::MakeForInput);
    cEdPopUpSoundBrowser::SetEventSystem(&mEvents);
    mRoot.MakeFolder("snd/Zed");
    mRoot.MakeFolder("snd/alpha");
    mRoot.MakeFolder("snd/.hidden");
    mRoot.Write("snd/b.snt",
                SoundEntityFile(1024, "MinDistance=\"2.5\" MaxDistance=\"10\" Loop=\"false\" Stream=\"false\""));
    mRoot.Write("snd/A.snt", SoundEntityFile(2048, "Use3D=\"false\""));
    mRoot.Write("snd/notes.txt", "not a sound");
    mRoot.MakeFolder("events/sub");
    mRoot.Write("events/sub/Proj.fev", "");
    mRoot.Write("events/Broken.fev", "");
    mpEditor->GetDirectoryHandler()->AddLookupDir(4, mRoot.Path("events"), true, false);
    auto pProject = std::make_unique<cStandInProject>("Proj");
    pProject->mmapGroups[""] = {"Amb", "Fx"};
    pProject->mmapGroups["Amb"] = {"Wind"};
    pProject->mmapEvents["Fx"] = {"b", "A", "a"};
    pProject->mmapEvents["Amb/Wind"] = {"gust"};
    // A project item's group path is its own name.
    pProject->mmapEvents["Proj"] = {"top"};
    mEvents.mmapProjects["Proj"] = std::move(pProject);

    mpWorld = mpEngine->GetScene()->CreateWorld("SoundBrowserWorld");
    mpEditor->mpWorldDocument->mpWorld = mpWorld;
    mpPane = new cRecordingPane(mpEditor, u"Inputs");
    mpHandler->AddWindow(mpPane, -1, true);
    HandlerPass();
    mpPane->SetPosition(cVector3f(0, 0, 1));
    mpPane->SetSize(cVector2f(kVirtualW, kVirtualH));
    mpSound = mpPane->CreateInputSound(cVector3f(10, 700, 0), u"Sound");
    mpSound->SetCheckFile(false);
    Frame({});
  }
  void TearDown() override {
    cEdInputSound::SetBrowserMaker(nullptr);
    cEdPopUpSoundBrowser::SetEventSystem(nullptr);
    // The browser's preview lives in the world: the pop-ups go first.
    for (iEdPopUp* pPopUp : std::list<iEdPopUp*>(mpHandler->GetPopUps()))
      if (auto* p = dynamic_cast<cEdPopUpSoundBrowser*>(pPopUp)) p->Close(false);
    Frame({});
    Frame({});
    if (mpWorld) {
      mpEditor->mpWorldDocument->mpWorld = nullptr;
      mpEngine->GetScene()->DestroyWorld(mpWorld);
    }
    cEdWindowTest::TearDown();
  }
  void ClickOn(iWidget* apWidget, const cVector2f& avOffset = cVector2f(-1, -1)) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    const cVector2f vAt = avOffset.x < 0 ? apWidget->GetSize() * 0.5f : avOffset;
    Click(vPos.x + vAt.x, vPos.y + vAt.y);
  }
  cEdPopUpSoundBrowser* Open() {
    ClickOn(mpSound->GetBrowseButton());
    for (int i = 0; i < 3; ++i) Frame({});
    return Browser();
  }
  cEdPopUpSoundBrowser* Browser() {
    cEdPopUpSoundBrowser* pFound = nullptr;
    for (iEdPopUp* pPopUp : mpHandler->GetPopUps())
      if (auto* p = dynamic_cast<cEdPopUpSoundBrowser*>(pPopUp)) pFound = p;
    return pFound;
  }
  static std::vector<tWString> Column(cWidgetMultiPropertyListBox* apList, int alColumn) {
    std::vector<tWString> vTexts;
    for (int i = 0; i < apList->GetItemNum(); ++i) {
      const cWidgetItemProperty* pProp = apList->GetItem(i)->GetProperty(alColumn);
      vTexts.push_back(pProp ? pProp->msText : u"?");
    }
    return vTexts;
  }
  static std::vector<tWString> Lines(cWidgetListBox* apList) {
    std::vector<tWString> vTexts;
    for (int i = 0; i < apList->GetItemNum(); ++i) vTexts.push_back(apList->GetItem(i)->GetText());
    return vTexts;
  }
  // Selects a row of the file list as a click on it does.
  static void SelectRow(cEdPopUpSoundBrowser* apBrowser, const tWString& asName) {
    cWidgetMultiPropertyListBox* pList = apBrowser->GetFileList();
    for (int i = 0; i < pList->GetItemNum(); ++i)
      if (pList->GetItem(i)->GetText() == asName) pList->SetSelectedItem(i, true, true);
  }

  test::cTempFolder mRoot;
  cStandInEventSystem mEvents;
  cWorld* mpWorld = nullptr;
  cRecordingPane* mpPane = nullptr;
  cEdInputSound* mpSound = nullptr;
};

TEST_F(EdPopUpSoundBrowserTest, FirstOpeningShowsTheEventTreeAndLaterOnesTheLastModeChosen) {
  EXPECT_EQ(cEdPopUpSoundBrowser::GetBrowserMode(), cEdPopUpSoundBrowser::kModeEvent);
  cEdPopUpSoundBrowser* pBrowser = Open();
  ASSERT_NE(pBrowser, nullptr);
  EXPECT_TRUE(pBrowser->GetEventPanel()->IsVisible());
  EXPECT_FALSE(pBrowser->GetEntityPanel()->IsVisible());
  EXPECT_TRUE(mEvents.mbFreedProjects);
  // Both project files are found, the one in a sub-folder too; only the loaded one is listed.
  EXPECT_EQ(mEvents.mvLoaded.size(), 2u);
  cWidgetTreeView* pTree = pBrowser->GetGroupTree();
  ASSERT_EQ(pTree->GetItemNum(), 1);
  cWidgetTreeItem* pProject = pTree->GetItem(0);
  EXPECT_EQ(pProject->GetText(), u"Proj");
  ASSERT_EQ(pProject->GetNumChildren(), 2);
  EXPECT_EQ(pProject->GetChild(0)->GetChild(0)->GetText(), u"Wind");

  // The full name of an event is the project, its group path and the event's name.
  {
    test::cLogCapture log;
    pTree->SelectItem(pProject);
    EXPECT_EQ(Lines(pBrowser->GetEventList()), (std::vector<tWString>{u"top"}));
    pBrowser->GetEventList()->SetSelectedItem(0, true, true);
    pTree->SelectItem(pProject->GetChild(0)->GetChild(0));
    pBrowser->GetEventList()->SetSelectedItem(0, true, true);
    EXPECT_EQ(log.CountContaining("Cannot find sound event data 'Proj/Proj/top'"), 1);
    EXPECT_EQ(log.CountContaining("Cannot find sound event data 'Proj/Amb/Wind/gust'"), 1);
  }
  // The event names sort case-folded: "A" and "a" (here in that raw order) before "b".
  pTree->SelectItem(pProject->GetChild(1));
  EXPECT_EQ(Lines(pBrowser->GetEventList()), (std::vector<tWString>{u"A", u"a", u"b"}));
  // No event back end: the event gives no preview, and Load reports failure and keeps the value.
  pBrowser->GetEventList()->SetSelectedItem(0, true, true);
  EXPECT_EQ(pBrowser->GetPreview(), nullptr);
  EXPECT_FALSE(pBrowser->GetPlayButton()->IsEnabled());
  EXPECT_EQ(pBrowser->GetNameBox()->GetText(), u"");
  *mpSound->GetPickedFileString() = u"kept";
  ClickOn(pBrowser->GetButtonLoad());
  Frame({});
  EXPECT_EQ(Browser(), nullptr);
  EXPECT_EQ(*mpSound->GetPickedFileString(), u"kept");

  // A value naming an event in a sub-group selects its group and leaves the event's name.
  mpSound->SetValueString(u"Proj/Amb/Wind/gust");
  pBrowser = Open();
  ASSERT_NE(pBrowser, nullptr);
  ASSERT_NE(pBrowser->GetGroupTree()->GetSelectedItem(), nullptr);
  EXPECT_EQ(pBrowser->GetGroupTree()->GetSelectedItem()->GetText(), u"Wind");
  EXPECT_EQ(Lines(pBrowser->GetEventList()), (std::vector<tWString>{u"gust"}));
  EXPECT_EQ(pBrowser->GetEventList()->GetSelectedItem(), 0);
  tString sEvent;
  EXPECT_FALSE(pBrowser->SelectEventByName("proj/amb/wind/gust", sEvent)) << "the tree is matched exactly";

  // Picking "Sound Entity" is remembered by the next browser.
  pBrowser->GetModeInput()->SetValue(0, true);
  EXPECT_TRUE(pBrowser->GetEntityPanel()->IsVisible());
  EXPECT_FALSE(pBrowser->GetEventPanel()->IsVisible());
  ClickOn(pBrowser->GetButtonCancel());
  Frame({});
  pBrowser = Open();
  ASSERT_NE(pBrowser, nullptr);
  EXPECT_TRUE(pBrowser->GetEntityPanel()->IsVisible());
}

TEST_F(EdPopUpSoundBrowserTest, ListsSelectsPreviewsAndLoadsSoundEntityFiles) {
  cEdPopUpSoundBrowser::SetBrowserMode(cEdPopUpSoundBrowser::kModeEntity);
  *mpSound->GetPickedFileString() = mRoot.Path("snd/b.snt");
  mpSound->SetValueString(u"");
  // The input hands its full path; give it the fixture file's folder as its start folder.
  mpSound->SetStartFolder(mRoot.Path("snd/b.snt"));
  cEdPopUpSoundBrowser* pBrowser = Open();
  ASSERT_NE(pBrowser, nullptr);
  EXPECT_EQ(pBrowser->GetCurrentFullPath(), mRoot.Path("snd") + u"/");
  EXPECT_EQ(pBrowser->GetPathBox()->GetItem(0)->GetText(), u"Root");

  // Folders first, ".." among them, in code-unit order (upper case first); hidden ones and files
  // of other kinds are left out.
  cWidgetMultiPropertyListBox* pList = pBrowser->GetFileList();
  EXPECT_EQ(Column(pList, 1), (std::vector<tWString>{u"..", u"Zed", u"alpha", u"A.snt", u"b.snt"}));
  EXPECT_EQ(Column(pList, 2), (std::vector<tWString>{u"", u"", u"", u"2 KB", u"1024 bytes"}));
  // The date column counts the month from 1.
  const cDate date = cSystem::FileModifiedDate(mRoot.Path("snd/b.snt"));
  char sDate[64];
  snprintf(sDate, sizeof(sDate), "%d/%d/%d %d:%02d:%02d", date.month_day, date.month + 1, date.year, date.hours,
           date.minutes, date.seconds);
  EXPECT_EQ(Column(pList, 3)[4], cString::To16Char(sDate));
  EXPECT_EQ(pList->GetItem(1)->GetUserValue(), cEdPopUpSoundBrowser::kTypeFolder);
  EXPECT_EQ(pList->GetItem(4)->GetUserValue(), 2);

  // The layout: 700 x 430, the bottom row 5 below the 330 high file panel, Cancel's right edge on
  // the event panel's (15 + 510), Load 5 to its left.
  EXPECT_EQ(pBrowser->GetBGWidget()->GetSize(), cVector2f(700, 430));
  const cVector3f vPanel = pBrowser->GetEntityPanel()->GetLocalPosition();
  EXPECT_EQ(vPanel.x, 15);
  EXPECT_EQ(pBrowser->GetPlayButton()->GetLocalPosition().y, vPanel.y + 335);
  EXPECT_EQ(pBrowser->GetNameBox()->GetLocalPosition().x, 39);
  EXPECT_EQ(pBrowser->GetButtonCancel()->GetLocalPosition().x + 70, 525);
  EXPECT_EQ(pBrowser->GetButtonLoad()->GetLocalPosition().x + 70, 450);
  EXPECT_EQ(pBrowser->GetPropertyList()->GetLocalPosition().x, 15 + 545);

  // The folder on show is a resource folder for its sound-entity files alone, so a file picked
  // from it is found by name; selecting a file previews it from its own path.
  EXPECT_EQ(mpEngine->GetResources()->GetFileSearcher()->GetFilePath("b.snt"), mRoot.Path("snd/b.snt"));
  EXPECT_TRUE(mpEngine->GetResources()->GetFileSearcher()->GetFilePath("notes.txt").empty());
  SelectRow(pBrowser, u"A.snt");
  SelectRow(pBrowser, u"b.snt");
  ASSERT_NE(pBrowser->GetPreview(), nullptr);
  EXPECT_EQ(Lines(pBrowser->GetPropertyList()),
            (std::vector<tWString>{u"MinDist: 2.5", u"MaxDist: 10", u"Use3D: true", u"Looped: false",
                                   u"Streamed: false"}));
  EXPECT_EQ(pBrowser->GetNameBox()->GetText(), u"b.snt");
  EXPECT_TRUE(pBrowser->GetPlayButton()->IsEnabled());
  EXPECT_TRUE(pBrowser->GetPreview()->IsStopped());

  // M plays and stops the preview; the play button shows the stop image while it plays.
  PressKey(SDLK_m);
  EXPECT_FALSE(pBrowser->GetPreview()->IsStopped());
  Frame({});
  EXPECT_EQ(pBrowser->GetPlayButton()->GetImage(), pBrowser->GetStopImage());
  PressKey(SDLK_m);
  EXPECT_TRUE(pBrowser->GetPreview()->IsStopped());
  Frame({});
  EXPECT_EQ(pBrowser->GetPlayButton()->GetImage(), pBrowser->GetPlayImage());

  // On screen: the Load and Cancel buttons in the skin's button colour at their layout places,
  // sampled 6 inside their left edges, clear of the centred captions; 4 left of each is none.
  Shot();
  const cVector3f vWin = pBrowser->GetBGWidget()->GetGlobalPosition();
  const cColor cButton = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  const float fRowY = vWin.y + vPanel.y + 335 + 12;
  EXPECT_TRUE(PixelIs(ToWindowX(vWin.x + 455 + 6), ToWindowY(fRowY), cButton)) << "Cancel";
  EXPECT_TRUE(PixelIs(ToWindowX(vWin.x + 380 + 6), ToWindowY(fRowY), cButton)) << "Load";
  EXPECT_FALSE(PixelIs(ToWindowX(vWin.x + 380 - 4), ToWindowY(fRowY), cButton)) << "between the name box and Load";

  // A folder row: no preview, empty name box, play disabled.
  SelectRow(pBrowser, u"alpha");
  EXPECT_EQ(pBrowser->GetPreview(), nullptr);
  EXPECT_EQ(pBrowser->GetNameBox()->GetText(), u"");
  EXPECT_FALSE(pBrowser->GetPlayButton()->IsEnabled());
  EXPECT_TRUE(Lines(pBrowser->GetPropertyList()).empty());
  PressKey(SDLK_m);

  // Load hands the file's full path to the input, which takes it: the resources find it.
  mpSound->SetCheckFile(true);
  SelectRow(pBrowser, u"A.snt");
  ClickOn(pBrowser->GetButtonLoad());
  Frame({});
  EXPECT_EQ(Browser(), nullptr);
  EXPECT_EQ(*mpSound->GetPickedFileString(), mRoot.Path("snd/A.snt"));
  EXPECT_EQ(mpSound->GetFullPath(), mRoot.Path("snd/A.snt"));
}

TEST_F(EdPopUpSoundBrowserTest, DoubleClickingUpGoesToTheParentAndCancelKeepsTheValue) {
  cEdPopUpSoundBrowser::SetBrowserMode(cEdPopUpSoundBrowser::kModeEntity);
  mpSound->SetStartFolder(mRoot.Path("snd/b.snt"));
  *mpSound->GetPickedFileString() = u"";
  cEdPopUpSoundBrowser* pBrowser = Open();
  ASSERT_NE(pBrowser, nullptr);
  SelectRow(pBrowser, u"..");
  pBrowser->GetFileList()->ProcessMessage(eGuiMessage_SelectionDoubleClick, cGuiMessageData());
  EXPECT_EQ(pBrowser->GetCurrentFullPath(), mRoot.Path("") + u"/");
  const std::vector<tWString> vNames = Column(pBrowser->GetFileList(), 1);
  EXPECT_NE(std::find(vNames.begin(), vNames.end(), u"snd"), vNames.end());
  // "Root" in the path box lists the places.
  pBrowser->GetPathBox()->SetSelectedItem(0, false, true);
  EXPECT_TRUE(pBrowser->IsAtRoot());
  EXPECT_EQ(pBrowser->GetFileList()->GetItemNum(), static_cast<int>(pBrowser->GetRootEntries().size()));
  mpSound->SetValueString(u"");
  ClickOn(pBrowser->GetButtonCancel());
  Frame({});
  EXPECT_EQ(Browser(), nullptr);
  EXPECT_EQ(mpSound->GetFullPath(), u"");
}

// The input goes while its browser is open: Load then writes into the browser's own string and
// calls nobody.
TEST_F(EdPopUpSoundBrowserTest, InputDestroyedWhileItsBrowserIsOpen) {
  cEdPopUpSoundBrowser::SetBrowserMode(cEdPopUpSoundBrowser::kModeEntity);
  mpSound->SetStartFolder(mRoot.Path("snd/b.snt"));
  cEdPopUpSoundBrowser* pBrowser = Open();
  ASSERT_NE(pBrowser, nullptr);
  mpPane->DestroyInput(mpSound);
  mpSound = nullptr;
  Frame({});
  SelectRow(pBrowser, u"b.snt");
  ClickOn(pBrowser->GetButtonLoad());
  Frame({});
  EXPECT_EQ(Browser(), nullptr);
}

TEST(EdPopUpSoundBrowserNames, EventNamesSortCaseFoldedThenRaw) {
  struct tCase {
    const char* a;
    const char* b;
    bool less;
  } vCases[] = {{"A", "b", true}, {"a", "B", true}, {"b", "A", false}, {"A", "a", true}, {"a", "A", false},
                {"ab", "abc", true}, {"abc", "ab", false}, {"same", "same", false}};
  for (const tCase& c : vCases) EXPECT_EQ(cEdPopUpSoundBrowser::EventNameLess(c.a, c.b), c.less) << c.a << " " << c.b;
}

}  // namespace
}  // namespace vyke
