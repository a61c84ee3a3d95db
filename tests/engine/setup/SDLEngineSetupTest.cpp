#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/scene/AI.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/sound/Lipsync.h"
#include "engine/sound/Sound.h"
#include "engine/system/Engine.h"
#include "engine/system/Haptic.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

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
  pSound.reset();
  pLipsync.reset();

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

}  // namespace
}  // namespace vyke
