#include <gtest/gtest.h>

#include "engine/scene/AI.h"
#include "engine/script/EventDatabase.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

TEST(AITest, EventDatabases_AreOwnedAndDestroyed) {
  cAI ai;
  EXPECT_EQ(ai.GetName(), "VYKE_AI");
  EXPECT_NE(ai.GetNodeGenerator(), nullptr);
  cEventDatabase* pFirst = ai.CreateEventDatabase("Quests");
  ai.CreateEventDatabase("Dialogue");
  EXPECT_EQ(pFirst->GetName(), "Quests");
  EXPECT_EQ(ai.GetEventDatabaseCount(), 2u);

  ai.DestroyEventDatabase(pFirst);
  ai.DestroyEventDatabase(nullptr);
  EXPECT_EQ(ai.GetEventDatabaseCount(), 1u);
  // Destroyed already, or never the module's: refused, and nothing of the pointer is read or freed
  // (the sanitizer run checks it).
  test::cLogCapture log;
  ai.DestroyEventDatabase(pFirst);
  cEventDatabase* pStray = new cEventDatabase("Stray");
  ai.DestroyEventDatabase(pStray);
  EXPECT_EQ(log.Count("ERROR: The eventdatabase to destroy was already destroyed or is not the AI module's!\n"), 2);
  EXPECT_EQ(ai.GetEventDatabaseCount(), 1u);
  EXPECT_FALSE(pStray->IsRetired());
  pStray->Release();
}

TEST(AITest, EveryMessage_IsAcceptedAndIgnored) {
  cAI ai;
  for (uint32_t lMsg = 0; lMsg <= 13; ++lMsg) ai.RunMessage(lMsg, 0.5f);
  EXPECT_TRUE(ai.IsActive());
}

}  // namespace
}  // namespace vyke
