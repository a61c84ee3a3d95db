/*
 * Checks that registry keys with one hash are told apart by text, and that setting a key again
 * replaces its object.
 */
#include <gtest/gtest.h>

#include "engine/script/ScriptHandleRegistry.h"
#include "engine/system/String.h"

namespace vyke {
namespace {

TEST(ScriptHandleRegistryTest, KeysWithEqualHashesStayApart) {
  const tString sFirst = "gnirratsoc", sSecond = "diuqil";
  // Confirms the collision first, as the test means nothing without it.
  ASSERT_EQ(cString::GetHash(sFirst), cString::GetHash(sSecond));
  cScriptHandleRegistry registry;
  int a = 0, b = 0, c = 0;
  registry.Set(sFirst, &a);
  registry.Set(sSecond, &b);
  EXPECT_EQ(registry.Find(sFirst)->mpObject, &a);
  EXPECT_EQ(registry.Find(sSecond)->mpObject, &b);
  // Replaces the first entry, so the size stays 2.
  registry.Set(sFirst, &c);
  EXPECT_EQ(registry.Size(), 2u);
  EXPECT_EQ(registry.Find(sFirst)->mpObject, &c);
  EXPECT_EQ(registry.Find(sSecond)->mpObject, &b);
  EXPECT_EQ(registry.Find("missing"), nullptr);
}

}  // namespace
}  // namespace vyke
