// The map sync of the built program as its user meets it on the X display, against a real
// file repository with two working copies: the program, told of the version-control client in
// its configuration, opens a split map of the first working copy, whose object another user moved
// and committed; File > SVN Commit shows "Map sync", which updates and merges, offers the commit
// and commits the typed message; "Show update details" shows the report. A client that refuses
// the first commit for want of credentials brings up "Enter user credentials", whose typed name
// and password the next commit carries. What the windows show is read from the window's pixels
// where their layouts put them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/Mapwright.h"
#include "editor/map/VykeMap.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/ProgramRunner.h"
#include "tests/app/ProgramWindowFixture.h"
#include "tests/editor/map/SVNTestSupport.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/app/XWindowSupport.h"

namespace vyke::test {
namespace {

namespace fs = std::filesystem;

// Writes the level, one static object "Crate" at the origin, through the editor's own save, in an
// editor of this process.
bool GenerateLevel(const fs::path& aFolder, const fs::path& aLevel) {
  WriteText(aFolder / "cube.dae", CubeDocument());
  WriteText(aFolder / "wood.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>");
  cHomeEnvironment home;
  cWorkingFolder install{fs::path(VYKE_PROGRAM_PATH).parent_path()};
  setenv("VYKE_HEADLESS", "1", 1);
  cMapwright* pEditor = cMapwright::GetInstance(u"");
  cEngine* pEngine = pEditor->Init(nullptr);
  bool bSaved = false;
  if (pEngine) {
    pEngine->GetResources()->AddResourceDir(cString::To16Char(aFolder.string()), false);
    auto* pMap = dynamic_cast<cVykeMap*>(pEditor->GetWorld());
    iEdScnObject* pObject = MakeStaticObject(pMap, "Crate", 1, (aFolder / "cube.dae").string(), cVector3f(0, 0, 0));
    bSaved = pObject && pMap->SaveAs(cString::To16Char(aLevel.string()));
  }
  delete pEditor;
  delete pEngine;
  SetLogFile(u"/dev/null");
  return bSaved;
}

class MapwrightSyncWindowTest : public cProgramWindowTest {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_sync_window_test_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "home");
    msClient = cSystem::WideToUtf8(FindClient());
    ASSERT_FALSE(msClient.empty()) << "svn is needed";
    const std::string sRepo = (mDir / "repo").string();
    ASSERT_TRUE(Shell("svnadmin create " + ShellQuote(sRepo)));
    msURL = "file://" + sRepo;
    // The user's working copy is his documents folder, where the picker's home place leads.
    ASSERT_TRUE(Shell("svn checkout -q " + ShellQuote(msURL) + " " + ShellQuote(Mine().string())));
    ASSERT_TRUE(GenerateLevel(Mine(), Level()));
    ASSERT_TRUE(Shell("cd " + ShellQuote(Mine().string()) + " && svn add -q --force . && svn commit -q -m level"));
    ASSERT_TRUE(Shell("svn checkout -q " + ShellQuote(msURL) + " " + ShellQuote(Other().string())));
    OpenDisplay();
  }
  void TearDown() override { EndProgramAndCleanUp(SIGTERM); }

  fs::path Mine() const { return mDir / "mine"; }
  fs::path Other() const { return mDir / "other"; }
  fs::path Level() const { return Mine() / "level.vkm"; }
  std::string Log() const { return ReadText(EditorLog(mDir / "home")); }
  std::string Title() const { return WindowTitle(mpDisplay, mWindow); }

  // A track file of a kind this editor keeps as read, new in the user's working copy.
  void AddLocalTrack() {
    const std::string sMain = ReadText(Level());
    const std::string sID = AttributeOf(sMain, "<VYKEMap ", "ID");
    ASSERT_FALSE(sID.empty()) << sMain;
    WriteText(Mine() / "level.vkm_Billboard",
              "<VYKEMapTrack_Billboard ID=\"" + sID +
                  "\" Version=\"1.00\"><Objects><Billboard ID=\"13\" Name=\"sun\" /></Objects>"
                  "</VYKEMapTrack_Billboard>\n");
  }
  // The value of the attribute in the first tag that starts so; empty when there is none.
  static std::string AttributeOf(const std::string& asText, const std::string& asTag, const std::string& asName) {
    const size_t lTag = asText.find(asTag);
    if (lTag == std::string::npos) return std::string();
    const size_t lEnd = asText.find('>', lTag);
    const size_t lAt = asText.find(" " + asName + "=\"", lTag);
    if (lAt == std::string::npos || lAt > lEnd) return std::string();
    const size_t lStart = lAt + asName.size() + 3;
    return asText.substr(lStart, asText.find('"', lStart) - lStart);
  }
  // The other user moves the crate and commits.
  void CommitMoveFromOther() {
    const fs::path track = Other() / "level.vkm_StaticObject";
    std::string sTrack = ReadText(track);
    const size_t lCrate = sTrack.find("<StaticObject ");
    ASSERT_NE(lCrate, std::string::npos) << sTrack;
    const std::string sStamp = AttributeOf(sTrack, "<StaticObject ", "ModStamp");
    const size_t lPos = sTrack.find("WorldPos=\"0 0 0\"", lCrate);
    const size_t lStamp = sTrack.find("ModStamp=\"" + sStamp + "\"", lCrate);
    ASSERT_TRUE(lPos != std::string::npos && lStamp != std::string::npos) << sTrack;
    sTrack.replace(lPos, 16, "WorldPos=\"5 0 0\"");
    sTrack.replace(lStamp, 11 + sStamp.size(), "ModStamp=\"100000\"");
    WriteText(track, sTrack);
    ASSERT_TRUE(Shell("cd " + ShellQuote(Other().string()) + " && svn commit -q -m moved"));
  }

  // The program's local configuration: the client and the level as its last recent file.
  void Configure(const std::string& asClient) {
    WriteText(EditorHome(mDir / "home") / "Mapwright.cfg",
              "<VersionControl ClientProgram=\"" + asClient + "\" />\n<General RecentFile1=\"" + Level().string() +
                  "\" />\n");
  }

  void SavePng(const std::string& asName) {
    auto pImage = Shot();
    std::string sPixels;
    for (int y = 0; y < mlHeight; ++y) {
      for (int x = 0; x < mlWidth; ++x) {
        cRgb c = pImage->At(x, y);
        sPixels += static_cast<char>(c.r * 255);
        sPixels += static_cast<char>(c.g * 255);
        sPixels += static_cast<char>(c.b * 255);
      }
    }
    WriteText(mDir / (asName + ".ppm"), "P6 " + std::to_string(mlWidth) + " " + std::to_string(mlHeight) + " 255\n" + sPixels);
  }

  // The File menu below the 22 high bar, its rows as the default skin lays them out, and the
  // one row of its "Recent Files" list beside it.
  static constexpr int kFileMenuX = 20, kMenuBarY = 11, kItemX = 60, kRecentY = 110, kRecentItemX = 300;
  static constexpr int kUpdateItemY = 173, kCommitItemY = 192;

  // Colours of the default skin: window title bar, list and text box background, button face.
  static constexpr cRgb kTitleBar{0.28f, 0.31f, 0.42f}, kListBack{0.12f, 0.12f, 0.13f};
  static constexpr cRgb kButtonFace{0.33f, 0.33f, 0.35f};
  // A pop-up of that size centred in the set, which spans the window; positions inside it.
  struct cCentred {
    cCentred(int alW, int alH, int alWidth, int alHeight) : mlX((alW - alWidth) / 2), mlY((alH - alHeight) / 2) {}
    std::pair<int, int> At(int alX, int alY) const { return {mlX + alX, mlY + alY}; }
    int mlX, mlY;
  };
  // "Map sync", 600 x 500: the commit frame at (10, 50), its log box 2 below the "Log Message"
  // label at 5 (the label 13 high), at x 5; a point of the box right of any text and above the
  // update frame's list, which starts at 30 in that frame.
  struct cSyncLayout : cCentred {
    cSyncLayout(int alW, int alH) : cCentred(alW, alH, 600, 500) {}
    std::pair<int, int> LogBox() const { return At(10 + 5 + 200, 50 + 5 + 13 + 2 + 4); }
  };
  struct cReportLayout : cCentred {
    cReportLayout(int alW, int alH) : cCentred(alW, alH, 700, 500) {}
  };
  struct cAuthLayout : cCentred {
    cAuthLayout(int alW, int alH) : cCentred(alW, alH, 500, 150) {}
  };
  bool Seen(const std::pair<int, int>& aAt, const cRgb& aColor) {
    return Near(Shot()->At(aAt.first, aAt.second), aColor, 0.04f);
  }
  // Text drawn in the rectangle: a pixel lighter than any background or face of the skin.
  bool Bright(const std::pair<int, int>& aFrom, const std::pair<int, int>& aTo) {
    auto pShot = Shot();
    for (int y = aFrom.second; y <= aTo.second; ++y)
      for (int x = aFrom.first; x <= aTo.first; ++x) {
        const cRgb c = pShot->At(x, y);
        if (c.r > 0.6f && c.g > 0.6f && c.b > 0.6f) return true;
      }
    return false;
  }

  static void Pause(int alMs) { std::this_thread::sleep_for(std::chrono::milliseconds(alMs)); }
  // The File menu is open: the light text of its "Recent Files" row, where the view behind it
  // has none.
  bool FileMenuOpen() { return Bright({kItemX, kRecentY - 4}, {kItemX + 40, kRecentY + 4}); }
  // The "Recent Files" list is open beside it: the light text of the level's row.
  bool RecentListOpen() { return Bright({kRecentItemX - 60, kRecentY - 4}, {kRecentItemX + 60, kRecentY + 4}); }
  // Opens the File menu unless it is open, and waits for it.
  bool OpenFileMenu() {
    if (!FileMenuOpen()) mpInput->Click(kFileMenuX, kMenuBarY);
    return WaitFor([&] { return FileMenuOpen(); }, std::chrono::seconds(20));
  }
  void ChooseFileItem(int alY) {
    if (OpenFileMenu()) mpInput->Click(kItemX, alY);
  }
  // File > Recent Files > the level; tried again when a busy display lost a click.
  void OpenRecentLevel() {
    auto Opened = [&] { return Title().rfind("level.vkm - ", 0) == 0; };
    for (int i = 0; i < 4 && !Opened(); ++i) {
      if (!OpenFileMenu()) continue;
      // The list opens once the pointer rested on its row for half a second of the program's
      // time, which its frames count: a loaded machine stretches that well past any fixed wait.
      mpInput->MoveTo(kItemX, kRecentY);
      WaitFor([&] { return RecentListOpen(); }, std::chrono::seconds(20));
      mpInput->MoveTo(kRecentItemX - 100, kRecentY);
      Pause(300);
      mpInput->Click(kRecentItemX, kRecentY);
      WaitFor(Opened, std::chrono::seconds(20));
    }
    ASSERT_TRUE(Opened()) << "title: " << Title() << "\n" << Log();
  }

  std::string msClient;
  std::string msURL;
};

// The repository has the other user's move and the map a change of its own: "Map sync" updates
// and merges, the report lists the moved crate under "Updated", and the typed message commits.
TEST_F(MapwrightSyncWindowTest, CommitModeUpdatesMergesReportsAndCommitsTheTypedMessage) {
  ASSERT_NO_FATAL_FAILURE(CommitMoveFromOther());
  ASSERT_NO_FATAL_FAILURE(AddLocalTrack());
  Configure(msClient);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenRecentLevel());
  const cSyncLayout sync(mlWidth, mlHeight);
  for (int i = 0; i < 3 && !Seen(sync.At(300, 8), kTitleBar); ++i) {
    ChooseFileItem(kCommitItemY);
    WaitFor([&] { return Seen(sync.At(300, 8), kTitleBar); }, std::chrono::seconds(10));
  }
  ASSERT_TRUE(Seen(sync.At(300, 8), kTitleBar)) << "no sync window";
  // After the update the commit is offered: the commit frame's log box replaces the update
  // frame, and "Commit" and "Show update details" show.
  ASSERT_TRUE(WaitFor([&] { return Seen(sync.LogBox(), kListBack); }, std::chrono::seconds(60)))
      << "no commit offered\n" << Log();
  EXPECT_TRUE(Seen(sync.At(390, 293), kButtonFace));
  EXPECT_TRUE(Seen(sync.At(14, 293), kButtonFace));
  EXPECT_TRUE(Seen(sync.At(495, 293), kButtonFace));
  // The client's output is in "SVN output", in its light grey.
  EXPECT_TRUE(Bright(sync.At(15, 330), sync.At(580, 470)));
  // Its text is drawn in (0.8, 0.8, 0.8): the brightest grey pixel of the list (the selected last
  // line is drawn in other colours), 2 below the label at 310 (13 high), left of its scroll bar.
  {
    auto pShot = Shot();
    float fBrightest = 0;
    for (int y = 310 + 13 + 2 + 2; y < 310 + 13 + 2 + 150 - 2; ++y)
      for (int x = 12; x < 10 + 580 - 20; ++x) {
        const auto at = sync.At(x, y);
        const cRgb c = pShot->At(at.first, at.second);
        if (std::fabs(c.r - c.b) < 0.03f && std::fabs(c.r - c.g) < 0.03f) fBrightest = std::max(fBrightest, c.r);
      }
    EXPECT_NEAR(fBrightest, 0.8f, 0.04f);
  }
  // The crate moved by the other user is in the map and its file.
  EXPECT_NE(ReadText(Mine() / "level.vkm_StaticObject").find("WorldPos=\"5 0 0\""), std::string::npos);

  mpInput->Click(sync.At(110, 300).first, sync.At(110, 300).second);
  const cReportLayout report(mlWidth, mlHeight);
  ASSERT_TRUE(WaitFor([&] { return Seen(report.At(20, 8), kTitleBar); }, std::chrono::seconds(10)))
      << "no update report";
  // "New" lists nothing; "Updated" the crate, in the columns 200 and 300 wide.
  EXPECT_FALSE(Bright(report.At(20, 66), report.At(650, 80)));
  mpInput->Click(report.At(65, 37).first, report.At(65, 37).second);
  ASSERT_TRUE(WaitFor([&] { return Bright(report.At(20, 66), report.At(650, 80)); }, std::chrono::seconds(10)));
  EXPECT_TRUE(Bright(report.At(17 + 200, 66), report.At(17 + 210, 80))) << "no name at the second column";
  EXPECT_FALSE(Bright(report.At(17 + 190, 52), report.At(17 + 199, 80))) << "the second column starts before 200";
  EXPECT_TRUE(Bright(report.At(17 + 500, 66), report.At(17 + 510, 80))) << "no type at the third column";
  mpInput->Click(report.At(687, 11).first, report.At(687, 11).second);
  ASSERT_TRUE(WaitFor([&] { return !Seen(report.At(20, 8), kTitleBar); }, std::chrono::seconds(10)));

  const std::string sMessage = "crate merged";
  mpInput->Click(sync.LogBox().first, sync.LogBox().second);
  Pause(300);
  mpInput->Type(sMessage);
  // The program takes in the keys a frame at a time, after the pointer's state.
  Pause(3000);
  mpInput->Click(sync.At(436, 300).first, sync.At(436, 300).second);
  auto Committed = [&] {
    return Shell("svn log -q -r HEAD " + ShellQuote(msURL) + " | grep -q 'r3 '") &&
           Shell("svn log -r HEAD " + ShellQuote(msURL) + " | grep -qx " + ShellQuote(sMessage));
  };
  ASSERT_TRUE(WaitFor(Committed, std::chrono::seconds(60))) << Log();
  // The commit frame and its button go once the commit is under way.
  EXPECT_TRUE(WaitFor([&] { return !Seen(sync.LogBox(), kListBack); }, std::chrono::seconds(10)));
  EXPECT_FALSE(Seen(sync.At(390, 293), kButtonFace));
  ASSERT_TRUE(Shell("svn update -q " + ShellQuote(Other().string())));
  EXPECT_NE(ReadText(Other() / "level.vkm_Billboard").find("Name=\"sun\""), std::string::npos);
}

// A client that refuses a commit without credentials: the first commit brings up "Enter user
// credentials"; the name and password typed there go with the next commit, the password on the
// client's standard input and never on its command line or in the log.
TEST_F(MapwrightSyncWindowTest, AnAuthenticationFailureAsksForCredentialsThatTheNextCommitCarries) {
  const fs::path client = mDir / "client.sh";
  WriteText(client, "#!/bin/sh\n"
                    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + (mDir / "args.txt").string() + "'; done\n"
                    "if [ \"$1\" = commit ]; then\n"
                    "  case \" $* \" in\n"
                    "    *' --username '*)\n"
                    "      IFS= read -r pw; printf '%s' \"$pw\" > '" + (mDir / "stdin.txt").string() + "'\n"
                    "      for a; do shift; [ \"$a\" = --password-from-stdin ] || set -- \"$@\" \"$a\"; done ;;\n"
                    "    *) echo 'svn: E215004: Authentication failed' >&2; exit 1 ;;\n"
                    "  esac\n"
                    "fi\n"
                    "exec " + msClient + " \"$@\"\n");
  fs::permissions(client, fs::perms::owner_all);
  ASSERT_NO_FATAL_FAILURE(AddLocalTrack());
  Configure(client.string());
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenRecentLevel());
  const cSyncLayout sync(mlWidth, mlHeight);
  const cAuthLayout auth(mlWidth, mlHeight);
  auto OfferCommit = [&] {
    for (int i = 0; i < 3 && !Seen(sync.At(300, 8), kTitleBar); ++i) {
      ChooseFileItem(kCommitItemY);
      WaitFor([&] { return Seen(sync.At(300, 8), kTitleBar); }, std::chrono::seconds(10));
    }
    ASSERT_TRUE(Seen(sync.At(300, 8), kTitleBar)) << "no sync window";
    ASSERT_TRUE(WaitFor([&] { return Seen(sync.LogBox(), kListBack); }, std::chrono::seconds(60)))
        << "no commit offered\n" << Log();
    mpInput->Click(sync.At(436, 300).first, sync.At(436, 300).second);
  };
  ASSERT_NO_FATAL_FAILURE(OfferCommit());
  ASSERT_TRUE(WaitFor([&] { return Seen(auth.At(250, 8), kTitleBar); }, std::chrono::seconds(30)))
      << "no credentials asked\n" << Log();
  // Name and password boxes 300 x 20 at x 130, 10 and then 15 below the label rows (13 high)
  // that start at 30; "OK" and "Cancel" 15 below that, at x 140 and 250.
  EXPECT_TRUE(Seen(auth.At(425, 30 + 13 + 10 + 10), kListBack));
  EXPECT_TRUE(Seen(auth.At(425, 30 + 13 + 10 + 13 + 15 + 10), kListBack));
  EXPECT_FALSE(Seen(auth.At(125, 30 + 13 + 10 + 10), kListBack));
  const int lButtonsY = 30 + 13 + 10 + 13 + 15 + 13 + 15;
  EXPECT_TRUE(Seen(auth.At(145, lButtonsY + 4), kButtonFace));
  EXPECT_TRUE(Seen(auth.At(255, lButtonsY + 4), kButtonFace));
  EXPECT_FALSE(Seen(auth.At(355, lButtonsY + 4), kButtonFace));

  const std::string sPassword = "se cret-pw.9";
  mpInput->Click(auth.At(280, 63).first, auth.At(280, 63).second);
  Pause(300);
  mpInput->Type("mapper");
  // The keys are taken in a frame at a time, after the pointer's state: the name has to be in
  // before the click into the next box.
  Pause(3000);
  mpInput->Click(auth.At(280, 91).first, auth.At(280, 91).second);
  Pause(300);
  mpInput->Type(sPassword);
  Pause(3000);
  mpInput->Click(auth.At(190, lButtonsY + 10).first, auth.At(190, lButtonsY + 10).second);
  ASSERT_TRUE(WaitFor([&] { return !Seen(auth.At(250, 8), kTitleBar); }, std::chrono::seconds(10)));

  // The failed commit ended; the window is closed and opened again for the next one.
  ASSERT_TRUE(WaitFor([&] { return Log().find("SVN command failed! - ") != std::string::npos; },
                      std::chrono::seconds(10)));
  Pause(500);
  mpInput->Click(sync.At(540, 300).first, sync.At(540, 300).second);
  ASSERT_TRUE(WaitFor([&] { return !Seen(sync.At(300, 8), kTitleBar); }, std::chrono::seconds(10)));
  ASSERT_NO_FATAL_FAILURE(OfferCommit());
  auto Committed = [&] {
    return Shell("svn log -r HEAD " + ShellQuote(msURL) + " | grep -qx 'Mapwright automated commit'");
  };
  ASSERT_TRUE(WaitFor(Committed, std::chrono::seconds(60))) << Log();

  EXPECT_EQ(ReadText(mDir / "stdin.txt"), sPassword);
  const std::string sArgs = ReadText(mDir / "args.txt");
  EXPECT_NE(sArgs.find("--username\nmapper\n"), std::string::npos) << sArgs;
  EXPECT_NE(sArgs.find("--password-from-stdin\n"), std::string::npos) << sArgs;
  EXPECT_EQ(sArgs.find(sPassword), std::string::npos) << sArgs;
  // Command lines are logged only for commands that fail, masked (the command tests check the
  // mask); whatever was logged here, the password is not in it.
  EXPECT_EQ(Log().find(sPassword), std::string::npos);
}

// With a client configured the lower toolbar shows its sync buttons after the clip-plane group;
// once the working copy's status is in, "SVN Update" is on (the other user's move waits) and
// "SVN Commit" off (nothing changed here), and "SVN Update" opens "Map sync".
TEST_F(MapwrightSyncWindowTest, TheToolbarsSyncButtonsFollowTheStatusAndOpenMapSync) {
  ASSERT_NO_FATAL_FAILURE(CommitMoveFromOther());
  Configure(msClient);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenRecentLevel());
  // The toolbar pane stands right of the 38 wide sidebar, 50 above the bottom; its buttons 5
  // down, "Bck" at 579 (20 wide), "SVN Update" at 599 and "SVN Commit" at 699 (100 wide), 20 high.
  const int lX = 38, lTop = mlHeight - 50 + 5;
  EXPECT_TRUE(Seen({lX + 579 + 3, lTop + 3}, kButtonFace)) << "no \"Bck\"";
  EXPECT_TRUE(Seen({lX + 599 + 3, lTop + 3}, kButtonFace)) << "no \"SVN Update\"";
  EXPECT_TRUE(Seen({lX + 699 + 3, lTop + 3}, kButtonFace)) << "no \"SVN Commit\"";
  // An enabled button's label is light; a disabled one's grey (0.5).
  auto Lit = [&](int alButtonX) { return Bright({lX + alButtonX + 15, lTop + 3}, {lX + alButtonX + 85, lTop + 17}); };
  // Both are off until a split map's status is in.
  EXPECT_TRUE(WaitFor([&] { return Lit(599); }, std::chrono::seconds(60))) << "\"SVN Update\" stays off\n" << Log();
  EXPECT_FALSE(Lit(699)) << "\"SVN Commit\" is on";

  const cSyncLayout sync(mlWidth, mlHeight);
  for (int i = 0; i < 3 && !Seen(sync.At(300, 8), kTitleBar); ++i) {
    mpInput->Click(lX + 599 + 50, lTop + 10);
    WaitFor([&] { return Seen(sync.At(300, 8), kTitleBar); }, std::chrono::seconds(10));
  }
  EXPECT_TRUE(Seen(sync.At(300, 8), kTitleBar)) << "no sync window\n" << Log();
}

// File > SVN Update syncs without offering the commit, though a file here waits to be committed:
// once the update is through, the update frame stays with the merged track in its list, and
// neither the commit frame's log box nor "Commit" shows; "Show update details" and "Close" do.
TEST_F(MapwrightSyncWindowTest, UpdateModeKeepsTheMergedTracksAndNeverOffersTheCommit) {
  ASSERT_NO_FATAL_FAILURE(CommitMoveFromOther());
  ASSERT_NO_FATAL_FAILURE(AddLocalTrack());
  Configure(msClient);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenRecentLevel());
  const cSyncLayout sync(mlWidth, mlHeight);
  for (int i = 0; i < 3 && !Seen(sync.At(300, 8), kTitleBar); ++i) {
    ChooseFileItem(kUpdateItemY);
    WaitFor([&] { return Seen(sync.At(300, 8), kTitleBar); }, std::chrono::seconds(10));
  }
  ASSERT_TRUE(Seen(sync.At(300, 8), kTitleBar)) << "no sync window";
  // "Show update details" (200 wide at x 10, in the row at 290) shows once the update is through.
  ASSERT_TRUE(WaitFor([&] { return Seen(sync.At(14, 293), kButtonFace); }, std::chrono::seconds(60)))
      << "no update finished\n" << Log();
  EXPECT_NE(ReadText(Mine() / "level.vkm_StaticObject").find("WorldPos=\"5 0 0\""), std::string::npos);
  // The update frame at (10, 50) holds the merged-track list at (5, 30), 570 x 200, its first
  // row the merged track's name.
  EXPECT_TRUE(Seen(sync.At(10 + 5 + 400, 50 + 30 + 150), kListBack));
  EXPECT_TRUE(Bright(sync.At(10 + 5 + 3, 50 + 30 + 2), sync.At(10 + 5 + 200, 50 + 30 + 14)));
  EXPECT_FALSE(Seen(sync.LogBox(), kListBack)) << "the commit frame shows";
  EXPECT_FALSE(Seen(sync.At(390, 293), kButtonFace)) << "\"Commit\" shows";
  EXPECT_TRUE(Seen(sync.At(495, 293), kButtonFace));
  // The local file stays uncommitted.
  EXPECT_FALSE(Shell("svn log -q -r HEAD " + ShellQuote(msURL) + " | grep -q 'r3 '"));
}

// An unsaved map is not synced: the menu says so and opens no window.
TEST_F(MapwrightSyncWindowTest, AnUnsavedMapIsRefused) {
  WriteText(EditorHome(mDir / "home") / "Mapwright.cfg",
            "<VersionControl ClientProgram=\"" + msClient + "\" />\n");
  ASSERT_NO_FATAL_FAILURE(Start());
  const cSyncLayout sync(mlWidth, mlHeight);
  for (int i = 0; i < 3 && Log().find("Error: Can't sync unsaved map") == std::string::npos; ++i) {
    ChooseFileItem(kUpdateItemY);
    WaitFor([&] { return Log().find("Error: Can't sync unsaved map") != std::string::npos; }, std::chrono::seconds(10));
  }
  EXPECT_NE(Log().find("Error: Can't sync unsaved map"), std::string::npos) << Log();
  EXPECT_FALSE(Seen(sync.At(300, 8), kTitleBar));
}

}  // namespace
}  // namespace vyke::test
