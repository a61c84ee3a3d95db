#include <gtest/gtest.h>

#include "engine/scene/AI.h"
#include "engine/script/EventDatabase.h"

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
  // A database the module never made is deleted all the same; the sanitizer run checks it.
  ai.DestroyEventDatabase(new cEventDatabase("Stray"));
  EXPECT_EQ(ai.GetEventDatabaseCount(), 1u);
}

TEST(AITest, EveryMessage_IsAcceptedAndIgnored) {
  cAI ai;
  for (uint32_t lMsg = 0; lMsg <= 13; ++lMsg) ai.RunMessage(lMsg, 0.5f);
  EXPECT_TRUE(ai.IsActive());
}

}  // namespace
}  // namespace vyke
