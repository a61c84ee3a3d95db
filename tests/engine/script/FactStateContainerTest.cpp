/*
 * Checks the hash table behind a fact container, and the reference counts it keeps on texts in the
 * database. Facts are set by name through a database or directly by id. The ids allow the tests to
 * choose which entries collide. Growth, removal and reuse of texts are each followed by lookups,
 * since a misplaced entry would show up only there.
 */
#include <gtest/gtest.h>

#include "engine/script/EventDatabase.h"
#include "engine/script/FactStateContainer.h"

namespace vyke {
namespace {

// Wraps a bare number for Set, leaving the other members at their defaults.
cFactStateValue Number(float afValue) {
  cFactStateValue value;
  value.mfValue = afValue;
  return value;
}

TEST(FactStateContainerTest, SeventhFactDoublesTheTableAndEveryFactStaysFound) {
  cEventDatabase db("Facts");
  cFactStateContainer* pMemory = db.CreateFactStateContainer();
  EXPECT_EQ(pMemory->GetSlotNum(), 10);
  const char* vNames[] = {"a", "b", "c", "d", "e", "f", "g"};
  // Six facts fit in the 10 slots. The values 10 to 15 differ from 0, so a default value cannot
  // pass for a stored one.
  for (int i = 0; i < 6; ++i) pMemory->SetFactInt(vNames[i], i + 10);
  EXPECT_EQ(pMemory->GetSlotNum(), 10);
  pMemory->SetFactInt(vNames[6], 16);
  EXPECT_EQ(pMemory->GetSlotNum(), 20);
  EXPECT_EQ(pMemory->GetSize(), 7);
  // Home slots depend on the table size, so growing has to place the old entries anew. A plain
  // copy of the slots would lose some of them.
  for (int i = 0; i < 7; ++i) {
    const cFactStateValue* pValue = pMemory->Find(db.FindFactId(vNames[i]));
    ASSERT_NE(pValue, nullptr) << vNames[i];
    EXPECT_EQ(pValue->mfValue, static_cast<float>(i + 10));
  }
}

// Fact ids chosen by their home slots in a table of 10: a cluster over slots 8, 9, 0, 1 with
// entries pushed on from other homes, so a removal must shift the right ones back.
TEST(FactStateContainerTest, RemovingFromAClusterKeepsTheOthersReachableAlsoWhenItWraps) {
  struct cCase {
    const char* mpName;
    // The order of insertion decides who is pushed on. Ids 2, 12, 3, 22 land in slots 2, 3, 4, 5,
    // since 12 finds slot 2 taken and the rest follow.
    std::vector<int> mvInsert;
    int mlRemove;
  };
  // In the last case 8, 18, 0, 9 occupy slots 8, 9, 0, 1. Removing 8 moves 18 back to slot 8,
  // leaves 0 at its home, and moves 9 into slot 9.
  const cCase vCases[] = {
      {"middle of a plain cluster", {2, 12, 3, 22}, 12},
      {"head of a plain cluster", {2, 12, 3, 22}, 2},
      {"cluster wrapping to slot 0", {8, 18, 9, 28, 0}, 18},
      {"wrapped part moved back over the end", {9, 19, 29, 1}, 9},
      {"entry at its home is not moved", {8, 18, 0, 9}, 8},
  };
  for (const cCase& c : vCases) {
    // No database is needed as long as facts are addressed by id and hold plain numbers.
    cFactStateContainer memory(nullptr);
    for (int lId : c.mvInsert) memory.Set(lId, Number(static_cast<float>(lId)));
    // The chosen ids collide as intended only while the table has 10 slots.
    ASSERT_EQ(memory.GetSlotNum(), 10) << c.mpName;
    memory.Remove(c.mlRemove);
    EXPECT_EQ(memory.GetSize(), static_cast<int>(c.mvInsert.size()) - 1) << c.mpName;
    EXPECT_EQ(memory.Find(c.mlRemove), nullptr) << c.mpName;
    for (int lId : c.mvInsert) {
      if (lId == c.mlRemove) continue;
      const cFactStateValue* pValue = memory.Find(lId);
      ASSERT_NE(pValue, nullptr) << c.mpName << ": fact " << lId;
      EXPECT_EQ(pValue->mfValue, static_cast<float>(lId)) << c.mpName;
    }
  }
}

TEST(FactStateContainerTest, StringFactsCountTheirTextsAndFreedTextsAreReused) {
  cEventDatabase db("Strings");
  cFactStateContainer* pMemory = db.GetDefaultMemory();
  pMemory->SetFactString("mood", "calm");
  pMemory->SetFactString("weather", "rain");
  EXPECT_EQ(db.FindStringValue("calm"), 1);
  EXPECT_EQ(db.FindStringValue("rain"), 2);

  // "calm" loses its reference first, so the new text takes its entry.
  pMemory->SetFactString("mood", "angry");
  EXPECT_EQ(db.FindStringValue("calm"), -1);
  EXPECT_EQ(db.FindStringValue("angry"), 1);
  EXPECT_EQ(db.GetStringValueRefCount(1), 1);
  EXPECT_EQ(pMemory->Find(db.FindFactId("mood"))->mfValue, 1.0f);

  // Brings the count of text 1 to 0, which frees its entry for "cave" below.
  pMemory->RemoveFact("mood");
  EXPECT_EQ(db.GetStringValueRefCount(1), 0);
  pMemory->SetFactString("place", "cave");
  EXPECT_EQ(db.FindStringValue("cave"), 1);
  EXPECT_EQ(db.FindStringValue("angry"), -1);
  EXPECT_EQ(db.GetStringValueRefCount(2), 1);

  // A number over a string fact keeps the string's count.
  pMemory->SetFactInt("place", 3);
  EXPECT_EQ(db.GetStringValueRefCount(1), 1);
  EXPECT_EQ(pMemory->Find(db.FindFactId("place"))->mlKind, eFactValueKind_Number);
}

TEST(FactStateContainerTest, RemovingAnUnknownFactOnlyRegistersItsName) {
  cEventDatabase db("Names");
  cFactStateContainer* pMemory = db.GetDefaultMemory();
  pMemory->SetFact("known");
  pMemory->RemoveFact("never_set");
  EXPECT_EQ(pMemory->GetSize(), 1);
  // FindFactId gives -1 for an unknown name, so a valid id shows that RemoveFact registered it.
  EXPECT_GE(db.FindFactId("never_set"), 0);
}

}  // namespace
}  // namespace vyke
