/*
 * Checks the engine's setup object, its refusal of an unknown graphics api and a full run from
 * start to exit, largely by the log they leave. Two tests collect messages in the shared gsLog
 * through a listener, so each clears it first and detaches the listener before reading. The third
 * sends the log to a temporary folder, lets a frame counter end the loop, deletes the engine and
 * then searches the file for its messages in order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/input/Input.h"
#include "engine/scene/AI.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/sound/Lipsync.h"
#include "engine/sound/Sound.h"
#include "engine/setup/Engine.h"
#include "engine/system/Haptic.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

tString gsLog;
void RecordLog(unsigned, const tString& asText, int, int) { gsLog += asText; }

TEST(SDLEngineSetupTest, Destruction_DeletesTheBackEndsInOrder) {
  auto pSetup = std::make_unique<cSDLEngineSetup>();
  EXPECT_EQ(pSetup->CreateHaptic(), nullptr);
  std::unique_ptr<cSound> pSound(pSetup->CreateSound());
  std::unique_ptr<cLipsync> pLipsync(pSetup->CreateLipsync());
  EXPECT_NE(pSound->GetLowLevel(), nullptr);
  EXPECT_NE(pLipsync->GetLowLevel(), nullptr);
  // Both wrappers go before the setup, whose destructor reports deleting the Sound and Lipsync
  // back ends behind them.
  pSound.reset();
  pLipsync.reset();

  // Cleared only now, so the exact comparison below sees nothing but the destructor's messages;
  // one extra, missing or swapped line fails it.
  gsLog.clear();
  SetLogListener(RecordLog);
  pSetup.reset();
  SetLogListener(nullptr);
  EXPECT_EQ(gsLog,
            "- Deleting lowlevel stuff.\n  Script\n  Physics\n  Sound\n  Input\n  Resources\n  System\n"
            "  Graphics\n  Haptic\n  Lipsync\n");
}

TEST(SDLEngineSetupTest, CreateEngine_RefusesUnknownApis) {
  gsLog.clear();
  SetLogListener(RecordLog);
  EXPECT_EQ(CreateEngine(1, -1, cEngineInitVars()), nullptr);
  SetLogListener(nullptr);
  EXPECT_NE(gsLog.find("ERROR: Can't create an engine for graphics api 1"), tString::npos);
}

// Ends the engine's loop after a number of presented frames.
class cFrameCounter : public iUpdateable {
 public:
  cFrameCounter(cEngine* apEngine, int alFrames) : iUpdateable("Editor"), mpEngine(apEngine), mlFrames(alFrames) {}
  void Update(float) override { ++mlUpdates; }
  void OnPostBufferSwap() override {
    // Equality makes Exit run once: with 5 frames, swaps 1 to 4 pass by and the fifth ends the
    // loop, while a later swap would not call it again.
    if (++mlSwaps == mlFrames) mpEngine->Exit();
  }
  cEngine* mpEngine;
  int mlFrames;
  int mlSwaps = 0;
  int mlUpdates = 0;
};

TEST(SDLEngineSetupTest, CreateEngine_OpensAWindowRunsFramesAndShutsDownCleanly) {
  test::cTempFolder folder;
  const tWString sLogPath = folder.Path("engine.log");
  SetLogFile(sLogPath);
  // The core shaders and the generated core meshes are looked up in the working folder, as
  // beside the installed program.
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));

  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msWindowCaption = "Engine test";
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  ASSERT_NE(pEngine->GetGraphics(), nullptr);
  ASSERT_NE(pEngine->GetInput(), nullptr);
  iLowLevelGraphics* pDevice = pEngine->GetGraphics()->GetLowLevel();
  EXPECT_EQ(pDevice->GetScreenSizeInt(), cVector2l(320, 240));

  cFrameCounter counter(pEngine, 5);
  // The manager gets the address of a local that is not removed again, so the engine has to be
  // deleted while counter is still in scope.
  pEngine->GetUpdateManager()->AddUpdate("Default", &counter);
  pEngine->Run();
  EXPECT_EQ(counter.mlSwaps, 5);
  EXPECT_GT(counter.mlUpdates, 0);
  // Deleted before the file is read, because the shutdown lines expected below are written during
  // destruction.
  delete pEngine;

  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  std::ifstream file(folder.Root() / "engine.log", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string sLog = text.str();
  SetLogFile(u"vyke.log");

  EXPECT_EQ(sLog.rfind("-------- THE VYKE ENGINE LOG ------------\n", 0), 0u) << sLog;
  size_t lPos = 0;
  for (const char* sNeedle :
       {"Initializing Graphics Module\n", "Init lowlevel graphics: 320x240 bpp:32 rr: 0 fs:1 ms:0 driver: 0 "
                                           "cap:'Engine test' pos:(-1x-1)\n",
        " Creating window: (-1,-1) 320 x 240", "Game Running\n", "User Exit\n", "Exiting Graphics Module\n",
        " Deleting game setup provided by user\n", "- Deleting lowlevel stuff.\n", "  Lipsync\n"}) {
    // Each search starts where the last match began, which enforces the order. A miss must stop
    // the test: npos as the next start would make the later searches miss too.
    lPos = sLog.find(sNeedle, lPos);
    ASSERT_NE(lPos, std::string::npos) << "missing in order: " << sNeedle << "\n" << sLog;
  }
  const std::string sLast = "VYKE Exit was successful!\n";
  ASSERT_GE(sLog.size(), sLast.size());
  EXPECT_EQ(sLog.substr(sLog.size() - sLast.size()), sLast);
}

}  // namespace
}  // namespace vyke
