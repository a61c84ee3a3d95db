#include "engine/sound/Lipsync.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// The module is an updateable of its own name that holds the back end without owning it, and
// says goodbye in the log when it goes.
TEST(LipsyncTest, TheModuleHoldsItsBackEndAndLogsItsExit) {
  auto* pBackEnd = reinterpret_cast<iLowLevelLipsync*>(0x1000);
  test::cLogCapture log;
  {
    cLipsync lipsync(pBackEnd);
    EXPECT_EQ(lipsync.GetName(), "VYKE_Lipsync");
    EXPECT_EQ(lipsync.GetLowLevel(), pBackEnd);
    EXPECT_TRUE(log.Lines().empty());
  }
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Exiting Lipsync Module\n",
                                                   "--------------------------------------------------------\n",
                                                   "--------------------------------------------------------\n\n"}));
}

}  // namespace
}  // namespace vyke
