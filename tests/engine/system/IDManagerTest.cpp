#include "engine/system/IDManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

int gObjects[64];
void* Obj(int i) { return &gObjects[i]; }

TEST(IDManager, EmptySpaceHandsOutSlotsFromTheTopOfEachStepOf16) {
  cIDManager ids(4, nullptr);
  std::vector<tID> vIDs;
  for (int i = 0; i < 17; ++i) vIDs.push_back(ids.AddObject(Obj(i), eIDSpace_Script));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vIDs[i].mlIndex, static_cast<uint32_t>(15 - i));
  EXPECT_EQ(vIDs[16].mlIndex, 31u);
  EXPECT_EQ(ids.GetSlotNum(eIDSpace_Script), 32);
  // Unique numbers count up from the space's first one and every id finds its object.
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(vIDs[i].mlSpace, static_cast<uint32_t>(eIDSpace_Script));
    EXPECT_EQ(vIDs[i].mlCheck, vIDs[0].mlCheck + i);
    EXPECT_EQ(ids.GetObject(vIDs[i]), Obj(i));
  }
  EXPECT_GE(vIDs[0].mlCheck, 51231u);
  EXPECT_LE(vIDs[0].mlCheck, 17238199u);
  EXPECT_EQ(ids.GetObjectNum(eIDSpace_Script), 17);
}

TEST(IDManager, RemovedIdNeverFindsALaterOccupantOfItsSlot) {
  cIDManager ids(256, nullptr);
  const tID first = ids.AddObject(Obj(0), eIDSpace_Default);
  EXPECT_TRUE(ids.RemoveID(first));
  EXPECT_FALSE(ids.RemoveID(first));
  EXPECT_EQ(ids.GetObjectNum(eIDSpace_Default), 0);
  const tID second = ids.AddObject(Obj(1), eIDSpace_Default);
  EXPECT_EQ(second.mlIndex, first.mlIndex);
  EXPECT_EQ(ids.GetObject(first), nullptr);
  EXPECT_EQ(ids.GetObject(second), Obj(1));
  EXPECT_FALSE(ids.RemoveID(first));
  EXPECT_EQ(ids.GetObject(second), Obj(1));
}

// A wanted unique number is used as it is, and it, like one placed at a slot (even the slot of
// the same object), raises the space's next number past it; a lower one leaves it. Removal
// keeps the slots.
TEST(IDManager, WantedAndPlacedUniqueNumbersRaiseTheNextOnlyUpwards) {
  EXPECT_EQ(tID_Invalid, tID(255, 0xFFFFFFFFu, 0xFFFFFFFFu));
  EXPECT_EQ(static_cast<int>(eIDSpace_Default), 0);
  EXPECT_EQ(static_cast<int>(eIDSpace_Script), 1);
  EXPECT_EQ(static_cast<int>(eIDSpace_SubEntity), 2);
  EXPECT_EQ(static_cast<int>(eIDSpace_Manual), 3);
  EXPECT_EQ(static_cast<int>(eIDSpace_LastEnum), 256);

  cIDManager ids(256, nullptr);
  const tID low = ids.AddObject(Obj(0), eIDSpace_Default, 500);
  EXPECT_EQ(low.mlCheck, 500u);
  EXPECT_EQ(ids.GetObject(low), Obj(0));
  const tID after = ids.AddObject(Obj(1), eIDSpace_Default);
  EXPECT_GE(after.mlCheck, 51231u) << "a lower wanted number leaves the next one";

  const tID high = ids.AddObject(Obj(2), eIDSpace_Default, 20000000);
  EXPECT_EQ(high.mlCheck, 20000000u);
  EXPECT_EQ(ids.AddObject(Obj(3), eIDSpace_Default).mlCheck, 20000001u);

  ASSERT_TRUE(ids.AddObjectAt(Obj(2), tID(eIDSpace_Default, 30000000, high.mlIndex)));
  EXPECT_EQ(ids.GetObject(tID(eIDSpace_Default, 30000000, high.mlIndex)), Obj(2));
  EXPECT_EQ(ids.AddObject(Obj(4), eIDSpace_Default).mlCheck, 30000001u);

  ASSERT_TRUE(ids.RemoveID(low));
  EXPECT_EQ(ids.GetSlotNum(eIDSpace_Default), 16);
  EXPECT_EQ(ids.GetObjectNum(eIDSpace_Default), 4);
}

// Wanted numbers of 2^31 and more are kept as given but leave the next number, which counts on
// only up to 2^31 - 1 and then starts again at 0: it never comes near the free mark.
TEST(IDManager, TheNextUniqueNumberStaysBelowTwoToTheThirtyOne) {
  cIDManager ids(2, nullptr);
  const tID first = ids.AddObject(Obj(0), 0);
  const tID high = ids.AddObject(Obj(1), 0, 0x90000000u);
  EXPECT_EQ(high.mlCheck, 0x90000000u);
  EXPECT_EQ(ids.GetObject(high), Obj(1));
  EXPECT_EQ(ids.AddObject(Obj(2), 0).mlCheck, first.mlCheck + 1);
  const tID top = ids.AddObject(Obj(3), 0, 0x7FFFFFFEu);
  EXPECT_EQ(top.mlCheck, 0x7FFFFFFEu);
  EXPECT_EQ(ids.AddObject(Obj(4), 0).mlCheck, 0x7FFFFFFFu);
  EXPECT_EQ(ids.AddObject(Obj(5), 0).mlCheck, 0u);
  EXPECT_EQ(ids.AddObject(Obj(6), 0).mlCheck, 1u);
  // Placed at a location with such a number, the same.
  ASSERT_TRUE(ids.AddObjectAt(Obj(7), tID(1, 0xFFFFFFF0u, 3)));
  EXPECT_EQ(ids.GetObject(tID(1, 0xFFFFFFF0u, 3)), Obj(7));
  EXPECT_LT(ids.AddObject(Obj(8), 1).mlCheck, 0x80000000u);
}

// Identifiers order by space, then unique number, then location; equal only when all three are.
TEST(IDManager, IdsCompareFieldByField) {
  struct cCase {
    tID mLow, mHigh;
  };
  const cCase vCases[] = {
      {tID(0, 900, 900), tID(1, 0, 0)},  // the space decides first
      {tID(2, 5, 900), tID(2, 6, 0)},    // then the unique number
      {tID(2, 6, 3), tID(2, 6, 4)},      // then the location
      {tID(3, 0xFFFFFFFEu, 0xFFFFFFFFu), tID_Invalid},
  };
  for (const cCase& c : vCases) {
    EXPECT_LT(c.mLow, c.mHigh);
    EXPECT_FALSE(c.mHigh < c.mLow);
    EXPECT_NE(c.mLow, c.mHigh);
  }
  EXPECT_EQ(tID(2, 6, 3), tID(2, 6, 3));
  EXPECT_EQ(tID(), tID_Invalid);
}

TEST(IDManager, RefusedRequests) {
  cIDManager ids(256, nullptr);
  const tID good = ids.AddObject(Obj(0), eIDSpace_Default);
  EXPECT_EQ(ids.AddObject(nullptr, eIDSpace_Default), tID_Invalid);  // the empty value
  EXPECT_EQ(ids.AddObject(Obj(1), 256), tID_Invalid);
  EXPECT_FALSE(ids.AddObjectAt(Obj(1), tID_Invalid));
  EXPECT_FALSE(ids.AddObjectAt(nullptr, tID(0, 5, 3)));
  EXPECT_FALSE(ids.AddObjectAt(Obj(1), good));  // occupied by another object
  EXPECT_EQ(ids.GetObject(tID_Invalid), nullptr);
  EXPECT_EQ(ids.GetObject(tID(0, good.mlCheck, 5000)), nullptr);
  EXPECT_FALSE(ids.RemoveID(tID(0, good.mlCheck, 5000)));
  EXPECT_EQ(ids.GetObject(good), Obj(0));
}

// A manager of four spaces whose empty slots hold a value of its own: what is not found gives
// that value, and the space is the low byte of the first field.
TEST(IDManager, SpacesBeyondTheCountAndTheEmptyValueAreRefused) {
  int lEmpty = 0;
  cIDManager ids(4, &lEmpty);
  EXPECT_EQ(ids.AddObject(&lEmpty, 1), tID_Invalid);
  EXPECT_FALSE(ids.AddObjectAt(&lEmpty, tID(1, 9, 0)));
  EXPECT_EQ(ids.GetSlotNum(1), 0);

  EXPECT_FALSE(ids.AddObjectAt(Obj(0), tID(4, 9, 0)));
  EXPECT_EQ(ids.AddObject(Obj(0), 4), tID_Invalid);
  EXPECT_EQ(ids.AddObject(Obj(0), -1), tID_Invalid);
  EXPECT_EQ(ids.GetObject(tID(4, 9, 0)), &lEmpty);
  EXPECT_FALSE(ids.RemoveID(tID(4, 9, 0)));

  ASSERT_TRUE(ids.AddObjectAt(Obj(1), tID(2, 9, 3)));
  EXPECT_EQ(ids.GetObject(tID(2, 9, 3)), Obj(1));
  EXPECT_EQ(ids.GetObject(tID(256 + 2, 9, 3)), Obj(1));
  EXPECT_EQ(ids.GetObject(tID(2, 9, 4)), &lEmpty);
  EXPECT_EQ(ids.GetObject(tID(2, 10, 3)), &lEmpty);
  EXPECT_TRUE(ids.RemoveID(tID(2, 9, 3)));
  EXPECT_EQ(ids.GetObject(tID(2, 9, 3)), &lEmpty);
  EXPECT_EQ(ids.GetObjectNum(2), 0);
  // Placing and removing read the space from the low byte too.
  ASSERT_TRUE(ids.AddObjectAt(Obj(2), tID(256 + 3, 9, 0)));
  EXPECT_EQ(ids.GetObject(tID(3, 9, 0)), Obj(2));
  EXPECT_EQ(ids.GetObjectNum(3), 1);
  EXPECT_TRUE(ids.RemoveID(tID(512 + 3, 9, 0)));
  EXPECT_EQ(ids.GetObject(tID(3, 9, 0)), &lEmpty);
  EXPECT_EQ(ids.GetObjectNum(3), 0);
}

// A free slot's unique number is 0xFFFFFFFF, so an id naming a free slot with that number
// matches it: it still finds nothing and frees nothing, and the free list is left as it was.
TEST(IDManager, AnIdNamingAFreeSlotByTheFreeMarkIsNotFoundOrRemoved) {
  int lEmpty = 0;
  cIDManager ids(4, &lEmpty);
  const tID held = ids.AddObject(Obj(0), 1);  // slot 15; 14 is the head of the free list
  ASSERT_EQ(held.mlIndex, 15u);
  for (uint32_t lLoc : {14u, 3u, 0u}) {
    const tID freeSlot(1, 0xFFFFFFFFu, lLoc);
    EXPECT_EQ(ids.GetObject(freeSlot), &lEmpty) << lLoc;
    EXPECT_FALSE(ids.RemoveID(freeSlot)) << lLoc;
  }
  ASSERT_TRUE(ids.RemoveID(held));
  EXPECT_FALSE(ids.RemoveID(tID(1, 0xFFFFFFFFu, 15)));
  EXPECT_EQ(ids.GetObjectNum(1), 0);
  // The list is 15, 14, 13 ... 0 with each slot once: a slot pushed twice would come out twice.
  for (uint32_t lExpected = 16; lExpected-- > 0;) EXPECT_EQ(ids.AddObject(Obj(1), 1).mlIndex, lExpected);
  EXPECT_EQ(ids.GetObjectNum(1), 16);
  EXPECT_EQ(ids.AddObject(Obj(1), 1).mlIndex, 31u);
}

TEST(IDManager, AddObjectAtGrowsToTheLocationPlus16AndAutomaticIdsUseTheRestHighestFirst) {
  cIDManager ids(256, nullptr);
  ASSERT_TRUE(ids.AddObjectAt(Obj(0), tID(eIDSpace_Manual, 7000, 100)));
  EXPECT_EQ(ids.GetSlotNum(eIDSpace_Manual), 116);
  EXPECT_EQ(ids.GetObject(tID(eIDSpace_Manual, 7000, 100)), Obj(0));
  // The slot already holding the object only takes the new unique number.
  EXPECT_TRUE(ids.AddObjectAt(Obj(0), tID(eIDSpace_Manual, 7005, 100)));
  EXPECT_EQ(ids.GetObject(tID(eIDSpace_Manual, 7000, 100)), nullptr);
  EXPECT_EQ(ids.GetObjectNum(eIDSpace_Manual), 1);

  std::vector<uint32_t> vLocations;
  for (int i = 1; i <= 115; ++i) {
    const tID id = ids.AddObject(Obj(i % 64), eIDSpace_Manual);
    ASSERT_NE(id, tID_Invalid);
    vLocations.push_back(id.mlIndex);
  }
  // 115, 114, ... 101, then 99 down to 0: every slot once, never 100.
  for (size_t i = 0; i < vLocations.size(); ++i) {
    const uint32_t lExpected = i < 15 ? 115 - static_cast<uint32_t>(i) : 99 - static_cast<uint32_t>(i - 15);
    EXPECT_EQ(vLocations[i], lExpected) << i;
  }
  EXPECT_EQ(ids.GetSlotNum(eIDSpace_Manual), 116);
  EXPECT_EQ(ids.AddObject(Obj(1), eIDSpace_Manual).mlIndex, 131u);
}

TEST(IDManager, AddObjectAtOfAFreeSlotInsideTheListUnlinksItAndRaisesTheUniqueNumber) {
  cIDManager ids(256, nullptr);
  const tID a = ids.AddObject(Obj(0), eIDSpace_Default);  // slot 15
  ASSERT_TRUE(ids.AddObjectAt(Obj(1), tID(0, a.mlCheck + 100, 3)));
  EXPECT_EQ(ids.GetObjectNum(eIDSpace_Default), 2);
  const tID next = ids.AddObject(Obj(2), eIDSpace_Default);
  EXPECT_EQ(next.mlIndex, 14u);
  EXPECT_EQ(next.mlCheck, a.mlCheck + 101);
  for (int i = 0; i < 13; ++i) EXPECT_NE(ids.AddObject(Obj(3), eIDSpace_Default).mlIndex, 3u);
  EXPECT_EQ(ids.GetSlotNum(eIDSpace_Default), 16);
}

// Placing at chosen slots, removing and handing out, mixed at random, against a plain list of the
// free slots (head first): a space grows by chaining its new slots highest first in front, a freed
// slot goes to the front, a placed one leaves from wherever it is, a new id takes the front.
TEST(IDManager, FreeSlotsAreHandedOutInListOrderWhateverWasPlacedOrRemoved) {
  cIDManager ids(1, nullptr);
  std::list<int32_t> lstFree;
  std::vector<tID> vHeld(4000, tID_Invalid);
  size_t lSlots = 0;
  auto grow = [&](size_t alSize) {
    for (size_t i = lSlots; i < alSize; ++i) lstFree.push_front(static_cast<int32_t>(i));
    lSlots = alSize;
  };
  std::vector<int> vObjects(20000);  // a distinct object per step
  std::mt19937 rng(58);
  for (int lStep = 0; lStep < 20000; ++lStep) {
    const int lKind = static_cast<int>(rng() % 3);
    if (lKind == 0) {
      const uint32_t lLoc = rng() % 3000;
      const bool bFree = lLoc >= lSlots || vHeld[lLoc] == tID_Invalid;
      const tID id(0, 1000u + static_cast<uint32_t>(lStep), lLoc);
      ASSERT_EQ(ids.AddObjectAt(&vObjects[lStep], id), bFree) << lStep;
      if (!bFree) continue;
      if (lLoc >= lSlots) grow(lLoc + 16);
      lstFree.remove(static_cast<int32_t>(lLoc));
      vHeld[lLoc] = id;
    } else if (lKind == 1) {
      if (lstFree.empty()) grow(lSlots + 16);
      const int32_t lExpected = lstFree.front();
      lstFree.pop_front();
      const tID id = ids.AddObject(&vObjects[lStep], 0);
      ASSERT_EQ(static_cast<int32_t>(id.mlIndex), lExpected) << lStep;
      vHeld[id.mlIndex] = id;
    } else {
      const uint32_t lLoc = lSlots ? rng() % lSlots : 0;
      if (lLoc >= lSlots || vHeld[lLoc] == tID_Invalid) continue;
      ASSERT_TRUE(ids.RemoveID(vHeld[lLoc])) << lStep;
      vHeld[lLoc] = tID_Invalid;
      lstFree.push_front(static_cast<int32_t>(lLoc));
    }
  }
  EXPECT_EQ(ids.GetSlotNum(0), static_cast<int>(lSlots));
  EXPECT_EQ(ids.GetObjectNum(0), static_cast<int>(lSlots - lstFree.size()));
  for (int32_t lExpected : lstFree) ASSERT_EQ(static_cast<int32_t>(ids.AddObject(Obj(0), 0).mlIndex), lExpected);
}

TEST(IDManager, HugeLocationsFromOutsideAreRefusedWithAnError) {
  cIDManager ids(256, nullptr);
  test::cLogCapture log;
  for (uint32_t lLoc : {cIDManager::kMaxLocation, 0xFFFFFFF0u, 0xFFFFFFFEu}) {
    EXPECT_FALSE(ids.AddObjectAt(Obj(0), tID(0, 1, lLoc))) << lLoc;
    EXPECT_EQ(ids.GetSlotNum(0), 0);
  }
  EXPECT_EQ(log.CountContaining("is out of range"), 3);
  EXPECT_TRUE(ids.AddObjectAt(Obj(0), tID(0, 1, cIDManager::kMaxLocation - 1)));
}

// A space holds at most kMaxLocation slots: once they are all taken a new id is refused with an
// error naming the space, the ids already handed out still find their objects, a freed slot is
// handed out again, and the other spaces go on as before.
TEST(IDManager, AFullSpaceRefusesNewIdsWithAnErrorAndKeepsItsOwn) {
  cIDManager ids(2, nullptr);
  test::cLogCapture log;
  const uint32_t lMax = cIDManager::kMaxLocation;
  tID first = tID_Invalid, last = tID_Invalid;
  for (uint32_t i = 0; i < lMax; ++i) {
    const tID id = ids.AddObject(Obj(0), 1);
    ASSERT_NE(id, tID_Invalid) << i;
    if (i == 0) first = id;
    last = id;
  }
  EXPECT_EQ(ids.GetSlotNum(1), static_cast<int>(lMax));
  EXPECT_EQ(ids.GetObjectNum(1), static_cast<int>(lMax));
  EXPECT_EQ(log.CountContaining("is full"), 0);

  EXPECT_EQ(ids.AddObject(Obj(1), 1), tID_Invalid);
  EXPECT_EQ(ids.AddObject(Obj(1), 1, 77), tID_Invalid);
  EXPECT_EQ(log.CountContaining("ID space 1 is full"), 2);
  EXPECT_EQ(ids.GetSlotNum(1), static_cast<int>(lMax));
  EXPECT_EQ(ids.GetObjectNum(1), static_cast<int>(lMax));
  EXPECT_EQ(ids.GetObject(first), Obj(0));
  EXPECT_EQ(ids.GetObject(last), Obj(0));

  ASSERT_TRUE(ids.RemoveID(last));
  const tID again = ids.AddObject(Obj(2), 1);
  EXPECT_EQ(again.mlIndex, last.mlIndex);
  EXPECT_EQ(ids.GetObject(again), Obj(2));
  EXPECT_EQ(ids.AddObject(Obj(3), 0).mlIndex, 15u);
  EXPECT_EQ(log.CountContaining("is full"), 2);
}

TEST(IDManager, ClearEmptiesEverySpace) {
  cIDManager ids(256, nullptr);
  const tID a = ids.AddObject(Obj(0), eIDSpace_Default);
  ids.AddObject(Obj(1), eIDSpace_SubEntity);
  ids.Clear();
  EXPECT_EQ(ids.GetObject(a), nullptr);
  EXPECT_EQ(ids.GetSlotNum(eIDSpace_Default), 0);
  EXPECT_EQ(ids.GetObjectNum(eIDSpace_SubEntity), 0);
  const tID fresh = ids.AddObject(Obj(2), eIDSpace_Default);
  EXPECT_EQ(fresh.mlIndex, 15u);
  // Each space draws a new first unique number.
  EXPECT_GE(fresh.mlCheck, 51233u);
  EXPECT_LE(fresh.mlCheck, 17238199u);
}

// Every space, the last of 256 included, starts its unique numbers at a draw of its own in the
// range, and draws again, in the narrower range, on Clear.
TEST(IDManager, EverySpaceStartsItsUniqueNumbersInTheDrawnRange) {
  cIDManager ids(256, nullptr);
  for (int lRound = 0; lRound < 2; ++lRound) {
    SCOPED_TRACE(lRound == 0 ? "made" : "cleared");
    const uint32_t lLow = lRound == 0 ? 51231u : 51233u;
    for (int lSpace : {0, 1, 2, 3, 128, 255}) {
      const tID id = ids.AddObject(Obj(lSpace % 64), lSpace);
      ASSERT_NE(id, tID_Invalid) << lSpace;
      EXPECT_GE(id.mlCheck, lLow) << lSpace;
      EXPECT_LE(id.mlCheck, 17238199u) << lSpace;
      EXPECT_EQ(id.mlSpace, static_cast<uint32_t>(lSpace));
    }
    ids.Clear();
  }
}

}  // namespace
}  // namespace vyke
