#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/framework/EdDirectoryHandler.h"
#include "editor/framework/Editor.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/MemoryManager.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/editor/framework/TestEditor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StartedEditorFixture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// The whole start-up on the display, in the installation folder, with a scratch home.
class EditorStartUpTest : public test::cStartedEditorFixture<test::cTestEditor> {
 protected:
  void SetUp() override { StartEditor(new test::cTestEditor()); }

  // What a test's recording module gets; it still hears the messages of the shut-down.
  std::vector<test::cReceived> mvReceived;
  test::cLogCapture mLog;
};

TEST_F(EditorStartUpTest, BuildsTheEditorSetOverTheEngineAndWaitsWhileInactive) {
  ASSERT_NE(mpEditor->GetSet(), nullptr);
  EXPECT_EQ(mpEditor->GetSet()->GetName(), "EditorSet");
  EXPECT_TRUE(mpEditor->GetSet()->IsActive());
  EXPECT_EQ(mpEngine->GetGui()->GetFocusedSet(), mpEditor->GetSet());
  EXPECT_NE(mpEditor->GetEngineViewport(), nullptr);
  EXPECT_EQ(mpEditor->GetModules().size(), 7u);
  EXPECT_TRUE(mpEngine->GetWaitIfAppOutOfFocus());
  EXPECT_FALSE(mpEngine->GetLimitFPS());
  EXPECT_EQ(mpEngine->GetPhysics()->GetSurfaceDataNames(), tStringVec{"Default"});

  // The start-up's own lines, in its order.
  const std::string sWork = cSystem::WideToUtf8(mpEditor->GetWorkingDir());
  const std::string sHome = cSystem::WideToUtf8(mpEditor->GetHomeDir());
  std::vector<std::string> vOrder = {"DirectoryHandler init:\n",
                                     "\tWorking Dir: " + sWork + "\n",
                                     "\tHome Dir: " + sHome + "\n",
                                     "\tTemp Dir: " + sHome + "Temp/\n",
                                     "\tThumbnail Dir: " + sHome + "Thumbnails/\n",
                                     "\tLookup Dirs:\n",
                                     "\tCat -1:\n",
                                     "\t\t" + sWork + "editor\n",
                                     "Resetting editor...\n"};
  size_t lAt = 0;
  for (const std::string& sLine : vOrder) {
    auto it = std::find(mLog.Lines().begin() + static_cast<std::ptrdiff_t>(lAt), mLog.Lines().end(), sLine);
    ASSERT_NE(it, mLog.Lines().end()) << sLine;
    lAt = static_cast<size_t>(it - mLog.Lines().begin());
  }
  EXPECT_EQ(mLog.CountContaining("Time spent initializing: "), 1);
  EXPECT_EQ(mLog.CountContaining("ERROR"), 0);
}

TEST_F(EditorStartUpTest, EveryLogicStepReachesTheModulesAsAnUpdateWithTheStep) {
  auto* pRecorder = new test::cRecordingModule(mpEditor, u"Recorder", &mvReceived);
  mpEditor->AddModule(pRecorder);
  // Losing the input focus (another test's window on the shared display takes it) is followed by
  // an update of no time, which is no logic step.
  const auto afterFocusLoss = [&](size_t alIdx) {
    return alIdx > 0 && mvReceived[alIdx - 1].mlMessage == eEdModuleMsg_AppLostInputFocus;
  };
  int lUpdates = 0;
  pRecorder->mOnMessage = [&](int alMessage) {
    if (alMessage == eEdModuleMsg_Update && !afterFocusLoss(mvReceived.size() - 1) && ++lUpdates == 3) {
      mpEngine->Exit();
    }
  };
  // Nothing waits for a focus the virtual display may never give.
  mpEngine->SetWaitIfAppOutOfFocus(false);
  mpEngine->Run();
  ASSERT_EQ(lUpdates, 3);
  float fLastStep = -1;
  for (size_t i = 0; i < mvReceived.size(); ++i) {
    if (mvReceived[i].mlMessage != eEdModuleMsg_Update) continue;
    EXPECT_FLOAT_EQ(mvReceived[i].mfTimeStep, afterFocusLoss(i) ? 0.0f : mpEngine->GetStepSize());
    fLastStep = mvReceived[i].mfTimeStep;
  }
  EXPECT_FLOAT_EQ(mpEditor->GetTimeStep(), fLastStep);
}

TEST_F(EditorStartUpTest, BackgroundWorkKeepsTheEngineRunningWhileInactive) {
  mpEditor->BeginBackgroundWork();
  mpEditor->BeginBackgroundWork();
  mpEditor->EndBackgroundWork();
  EXPECT_FALSE(mpEngine->GetWaitIfAppOutOfFocus());
  mpEditor->EndBackgroundWork();
  EXPECT_TRUE(mpEngine->GetWaitIfAppOutOfFocus());
  mpEditor->EndBackgroundWork();
  EXPECT_EQ(mpEditor->GetBackgroundWorkCount(), 0);
  EXPECT_TRUE(mpEngine->GetWaitIfAppOutOfFocus());
}

TEST_F(EditorStartUpTest, FoundFilesAreGivenRelativeToTheWorkingFolder) {
  // A file in a resource folder outside the working folder.
  tWString sOutside = mHome.Folder().Write("outside/props/lonely_crate.ent", "<Entity />");
  mpEditor->GetDirectoryHandler()->AddResourceDir(cString::GetFilePathW(sOutside), false);
  fs::path work = fs::canonical(VYKE_INSTALL_DIR);
  fs::path found = fs::path(cSystem::WideToUtf8(sOutside)).parent_path();
  // Up from every part of the working folder that the found folder does not share.
  std::vector<std::string> vWork, vFound;
  for (const auto& part : work.relative_path()) vWork.push_back(part.string());
  for (const auto& part : found.relative_path()) vFound.push_back(part.string());
  size_t lShared = 0;
  while (lShared < vWork.size() && lShared < vFound.size() && vWork[lShared] == vFound[lShared]) ++lShared;
  std::string sExpected;
  for (size_t i = lShared; i < vWork.size(); ++i) sExpected += "../";
  for (size_t i = lShared; i < vFound.size(); ++i) sExpected += vFound[i] + "/";
  sExpected += "lonely_crate.ent";
  EXPECT_EQ(cSystem::WideToUtf8(mpEditor->GetRelativePath(u"props/lonely_crate.ent")), sExpected);
  EXPECT_EQ(sExpected.rfind("../", 0), 0u);

  // A file inside the working folder is given below it.
  EXPECT_EQ(mpEditor->GetRelativePath(u"gui_default.skin"), u"core/gui/gui_default.skin");
  // A file that is not found keeps the given text.
  EXPECT_EQ(mpEditor->GetRelativePath(u"nowhere/missing.ent"), u"nowhere/missing.ent");
}

TEST_F(EditorStartUpTest, TheDefaultLookupFoldersOfTheApplicationAreResourceFolders) {
  // The test editor registers none; the installation's editor folder is one of category -1.
  tWStringVec vDirs = mpEditor->GetLookupDirs(cEdDirectoryHandler::kResourceOnlyCategory);
  ASSERT_FALSE(vDirs.empty());
  EXPECT_EQ(vDirs.front(), mpEditor->GetWorkingDir() + u"editor");
  EXPECT_EQ(mpEditor->GetRelativePath(u"lookupdirs.cfg"), u"editor/lookupdirs.cfg");
}

}  // namespace
}  // namespace vyke
