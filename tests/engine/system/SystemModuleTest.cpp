/*
 * Checks that cSystem returns the back end it was given, makes timers at the requested rate and
 * logs an exact farewell when destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/system/LogicTimer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

tString gsLog;
void RecordLog(unsigned, const tString& asText, int, int) { gsLog += asText; }

class cTestSystemBackEnd : public iLowLevelSystem {};

TEST(SystemModuleTest, MakesLogicTimersAndLogsItsFarewell) {
  // Declared first and on the stack, so it outlives the system.
  cTestSystemBackEnd backEnd;
  auto pSystem = std::make_unique<cSystem>(&backEnd);
  EXPECT_EQ(pSystem->GetLowLevel(), &backEnd);
  std::unique_ptr<cLogicTimer> pTimer(pSystem->CreateLogicTimer(30));
  EXPECT_EQ(pTimer->GetUpdatesPerSec(), 30);
  EXPECT_EQ(pTimer->GetMaxStepsPerPass(), 3);

  gsLog.clear();
  // Installed just before the reset, so only text from the destruction is compared.
  SetLogListener(RecordLog);
  pSystem.reset();
  SetLogListener(nullptr);
  const tString sDashes = "--------------------------------------------------------\n";
  EXPECT_EQ(gsLog, "Exiting System Module\n" + sDashes + sDashes + "\n");
}

}  // namespace
}  // namespace vyke
