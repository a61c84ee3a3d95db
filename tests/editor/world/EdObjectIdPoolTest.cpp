#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "tests/editor/world/WorldTestSupport.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

constexpr uint32_t kPool16 = 16u << 24;

// An object only as far as the pools and registries see it: an ID and a name.
class cBareObject : public test::cCrate {
 public:
  cBareObject(uint32_t alID, const tWString& asName) : test::cCrate(nullptr, nullptr) {
    SetID(alID);
    SetName(asName);
  }
};

// The map editor's layout: 8 ID bits, first extra pool 16.
std::unique_ptr<cEdObjectContainer> MapContainer() {
  auto pContainer = std::make_unique<cEdObjectContainer>(nullptr, nullptr);
  pContainer->SetIDBits(cEdObjectContainer::kMapIDBits);
  pContainer->SetFirstPoolIndex(cEdObjectContainer::kMapFirstPoolIndex);
  return pContainer;
}

TEST(EdObjectIdPool, FreshUnrestrictedPoolCountsOnEvenWithoutRegistering) {
  cEdObjectIdPool pool(nullptr, u"Default", 0, true);
  EXPECT_EQ(pool.NewID(), 0u);
  EXPECT_EQ(pool.NewID(), 1u);
  EXPECT_EQ(pool.NewID(), 2u);
  pool.Reset();
  EXPECT_EQ(pool.NewID(), 0u);
}

TEST(EdObjectIdPool, RegisteringMovesTheCounterPastTheLoadedID) {
  cEdObjectIdPool pool(nullptr, u"Default", 0, true);
  cBareObject object(cEdObjectIdPool::kNoID, u"");
  EXPECT_TRUE(pool.Register(500, &object));
  EXPECT_EQ(pool.NewID(), 501u);
  EXPECT_FALSE(pool.Register(500, &object));
  EXPECT_TRUE(pool.IsUsed(500));
  EXPECT_TRUE(pool.RemoveID(500));
  EXPECT_FALSE(pool.IsUsed(500));
  // An object without ID is never registered.
  EXPECT_FALSE(pool.AddObject(&object));
}

// Registered out of order and with the highest removed, every ID is found as registered.
TEST(EdObjectIdPool, LookupsFindIDsRegisteredBelowTheHighestAndAfterItIsRemoved) {
  cEdObjectIdPool pool(nullptr, u"Default", 0, true);
  cBareObject a(cEdObjectIdPool::kNoID, u""), b(cEdObjectIdPool::kNoID, u""), c(cEdObjectIdPool::kNoID, u"");
  ASSERT_TRUE(pool.Register(500, &a));
  ASSERT_TRUE(pool.Register(100, &b));
  ASSERT_TRUE(pool.Register(300, &c));
  const std::pair<uint32_t, iEdObject*> vBefore[] = {{100, &b}, {300, &c}, {500, &a}, {200, nullptr}, {600, nullptr}};
  for (const auto& [lID, pObject] : vBefore) EXPECT_EQ(pool.GetObject(lID), pObject) << lID;
  ASSERT_TRUE(pool.RemoveID(500));
  const std::pair<uint32_t, iEdObject*> vAfter[] = {{100, &b}, {300, &c}, {500, nullptr}};
  for (const auto& [lID, pObject] : vAfter) EXPECT_EQ(pool.GetObject(lID), pObject) << lID;
  EXPECT_FALSE(pool.Register(300, &a));
}

// A reserved ID (an element kept without an object) is neither handed out nor registered, until
// the pool is reset; an ID held or outside the pool cannot be reserved.
TEST(EdObjectIdPool, AReservedIDIsSkippedAndRefusedUntilTheReset) {
  auto pContainer = MapContainer();
  cEdObjectIdPool* pPool = pContainer->CreateIDPool(u"tester@box", true);
  ASSERT_NE(pPool, nullptr);
  cBareObject object(cEdObjectIdPool::kNoID, u"");
  EXPECT_TRUE(pContainer->ReserveID(kPool16));
  EXPECT_TRUE(pPool->IsUsed(kPool16));
  EXPECT_EQ(pContainer->GetObjectByID(kPool16), nullptr);
  EXPECT_FALSE(pPool->Register(kPool16, &object));
  EXPECT_EQ(pPool->NewID(), kPool16 + 1);
  EXPECT_FALSE(pContainer->ReserveID(kPool16));
  ASSERT_TRUE(pPool->Register(kPool16 + 7, &object));
  EXPECT_FALSE(pContainer->ReserveID(kPool16 + 7));
  EXPECT_FALSE(pContainer->ReserveID(5));
  pPool->Reset();
  EXPECT_FALSE(pPool->IsUsed(kPool16));
  EXPECT_EQ(pPool->NewID(), kPool16);
}

TEST(EdObjectIdPool, ExtraPoolOfIndex16HoldsOnlyItsTopByte) {
  auto pContainer = MapContainer();
  cEdObjectIdPool* pPool = pContainer->CreateIDPool(u"tester@box", true);
  ASSERT_NE(pPool, nullptr);
  EXPECT_EQ(pPool->GetIndex(), 16);
  EXPECT_EQ(pPool->GetPrefix(), kPool16);
  EXPECT_EQ(pPool->GetLast(), kPool16 | 0xFFFFFFu);
  cBareObject object(cEdObjectIdPool::kNoID, u"");
  EXPECT_FALSE(pPool->Register(5, &object));
  EXPECT_FALSE(pPool->IsValidFor(5));
  EXPECT_TRUE(pPool->Register(kPool16 + 5, &object));
  pPool->Reset();
  EXPECT_EQ(pPool->NewID(), kPool16);
  // Asking again for the same name gives the same pool.
  EXPECT_EQ(pContainer->CreateIDPool(u"tester@box", true), pPool);
}

TEST(EdObjectIdPool, ContainerLooksIDsUpInThePoolOfTheirTopByte) {
  auto pContainer = MapContainer();
  cEdObjectIdPool* pFirst = pContainer->CreateIDPool(u"first", true);
  cEdObjectIdPool* pSecond = pContainer->CreateIDPool(u"second", true);
  EXPECT_EQ(pContainer->PoolForID(kPool16 | 7), pFirst);
  EXPECT_EQ(pContainer->PoolForID((17u << 24) | 7), pSecond);
  EXPECT_EQ(pContainer->PoolForID((15u << 24) | 7), nullptr);
  EXPECT_EQ(pContainer->PoolForID((18u << 24) | 7), nullptr);

  cBareObject object(cEdObjectIdPool::kNoID, u"");
  ASSERT_TRUE(pSecond->Register((17u << 24) | 7, &object));
  EXPECT_EQ(pContainer->GetObjectByID((17u << 24) | 7), &object);
  EXPECT_EQ(pContainer->GetObjectByID((15u << 24) | 7), nullptr);
  // A redirection wins over the pools.
  cBareObject redirected(cEdObjectIdPool::kNoID, u"");
  ASSERT_TRUE(pContainer->GetRedirectionsPool()->Register((17u << 24) | 7, &redirected));
  EXPECT_EQ(pContainer->GetObjectByID((17u << 24) | 7), &redirected);
  pContainer->ClearRedirections();
  EXPECT_EQ(pContainer->GetObjectByID((17u << 24) | 7), &object);
}

TEST(EdObjectIdPool, WithoutExtraPoolsEveryIDIsInTheDefaultPool) {
  cEdObjectContainer container(nullptr, nullptr);
  EXPECT_EQ(container.PoolForID(12345), container.GetDefaultPool());
  EXPECT_EQ(container.PoolForID(0xFFFFFFFEu), container.GetDefaultPool());
}

// With 8 bits the pool index 256 would get prefix 0 and hand out the IDs of the main pool.
TEST(EdObjectIdPool, PoolsBeyondTheIDBitsAreRefusedWithAnError) {
  auto pContainer = MapContainer();
  test::cLogCapture log;
  for (int i = 0; i < 240; ++i) {
    ASSERT_NE(pContainer->CreateIDPool(u"user" + cString::ToStringW(i, 0), true), nullptr) << i;
  }
  EXPECT_EQ(pContainer->GetIDPoolAt(239)->GetPrefix(), 255u << 24);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
  EXPECT_EQ(pContainer->CreateIDPool(u"one too many", true), nullptr);
  EXPECT_EQ(pContainer->GetIDPoolNum(), 240u);
  EXPECT_EQ(log.CountContaining("ERROR: Could not create ID pool 'one too many': index 256 does not fit in 8 ID bits"),
            1);
  // The names already there are still found.
  EXPECT_NE(pContainer->CreateIDPool(u"user3", true), nullptr);
}

TEST(EdObjectIdPool, RemovedPoolLetsTheOthersKeepTheirIndices) {
  auto pContainer = MapContainer();
  pContainer->CreateIDPool(u"a", true);
  cEdObjectIdPool* pB = pContainer->CreateIDPool(u"b", true);
  pContainer->SetCurrentIDPool(pContainer->GetIDPool(u"a"));
  pContainer->RemoveIDPool(u"a");
  EXPECT_EQ(pContainer->GetIDPoolAt(0), pB);
  EXPECT_EQ(pB->GetIndex(), 17);
  EXPECT_EQ(pContainer->GetCurrentIDPool(), nullptr);
}

TEST(EdObjectIdPool, FullPoolReportsNoIDInsteadOfSearchingForEver) {
  cEdObjectContainer container(nullptr, nullptr);
  container.SetIDBits(31);
  // Index 0 with 31 ID bits: a pool of the two IDs 0 and 1.
  cEdObjectIdPool* pPool = container.CreateIDPool(u"tiny", true);
  ASSERT_NE(pPool, nullptr);
  cBareObject a(cEdObjectIdPool::kNoID, u""), b(cEdObjectIdPool::kNoID, u"");
  EXPECT_EQ(pPool->GetIndex(), 0);
  ASSERT_TRUE(pPool->Register(0, &a));
  ASSERT_TRUE(pPool->Register(1, &b));
  test::cLogCapture log;
  EXPECT_EQ(pPool->NewID(), cEdObjectIdPool::kNoID);
  EXPECT_EQ(log.CountContaining("has no free ID left"), 1);
}

struct cUniqueNameCase {
  const char16_t* msBase;
  bool mbStrip;
  std::vector<std::u16string> mvTaken;
  const char16_t* msSeparator;
  const char16_t* msTail;
  const char16_t* msExpected;
};

TEST(EdObjectNameRegistry, UniqueNameTable) {
  const std::vector<cUniqueNameCase> vCases = {
      {u"Box_3", true, {u"Box_4"}, u"_", u"", u"Box_5"},
      {u"Box_3", true, {}, u"_", u"", u"Box_4"},
      {u"Box3", true, {}, u"_", u"", u"Box3_1"},
      {u"123", true, {}, u"_", u"", u"123_1"},
      {u"Box", false, {}, u"_", u"", u"Box_1"},
      {u"Box_3", false, {}, u"_", u"", u"Box_3_1"},
      {u"Box", false, {u"Box_1", u"Box_2"}, u"_", u"", u"Box_3"},
      {u"Box", false, {u"Box_(Conflict1)"}, u"_(Conflict", u")", u"Box_(Conflict2)"},
      {u"Crate_7", true, {}, u"_", u"", u"Crate_8"},
      // Runs of taken numbers: joined from both sides, with a gap, written with a leading zero.
      {u"Box", false, {u"Box_1", u"Box_3", u"Box_2"}, u"_", u"", u"Box_4"},
      {u"Box_1", true, {u"Box_2", u"Box_3", u"Box_5", u"Box_6"}, u"_", u"", u"Box_4"},
      {u"Box_3", true, {u"Box_04", u"Box_0"}, u"_", u"", u"Box_4"},
      {u"Box", false, {u"Box_(Conflict1)", u"Box_(Conflict2)", u"Box_(Conflict4)"}, u"_(Conflict", u")",
       u"Box_(Conflict3)"},
      // The same number under another tail or prefix is another name.
      {u"Box", false, {u"Box_1)", u"Bo_1", u"xBox_1"}, u"_", u"", u"Box_1"},
      // Tails with digits and stems ending in one still follow the rule.
      {u"Box", false, {u"Box_1x2", u"Box_2x2"}, u"_", u"x2", u"Box_3x2"},
      {u"Box", false, {u"Box71", u"Box72"}, u"7", u"", u"Box73"},
      {u"Box_18446744073709551614", true, {}, u"_", u"", u"Box_1"},
  };
  for (const cUniqueNameCase& c : vCases) {
    cEdObjectNameRegistry registry(nullptr, u"Names");
    std::vector<std::unique_ptr<cBareObject>> vObjects;
    for (const std::u16string& sName : c.mvTaken) {
      vObjects.push_back(std::make_unique<cBareObject>(cEdObjectIdPool::kNoID, sName));
      ASSERT_TRUE(registry.AddObject(vObjects.back().get()));
    }
    EXPECT_EQ(registry.MakeUniqueName(c.msBase, c.mbStrip, c.msSeparator, c.msTail), c.msExpected)
        << cSystem::WideToUtf8(c.msBase);
  }
}

TEST(EdObjectNameRegistry, RemovingByObjectLeavesAnotherHoldersName) {
  cEdObjectNameRegistry registry(nullptr, u"Names");
  cBareObject holder(cEdObjectIdPool::kNoID, u"Box");
  cBareObject other(cEdObjectIdPool::kNoID, u"Box");
  EXPECT_TRUE(registry.AddObject(&holder));
  EXPECT_FALSE(registry.AddObject(&other));
  EXPECT_FALSE(registry.RemoveObject(&other));
  EXPECT_EQ(registry.GetObject(u"Box"), &holder);
  EXPECT_TRUE(registry.RemoveName(u"Box"));
  EXPECT_TRUE(registry.IsNameFree(u"Box"));
  cBareObject nameless(cEdObjectIdPool::kNoID, u"");
  EXPECT_FALSE(registry.AddObject(&nameless));
  // Nor is a name of one NUL unit, which no text holds: the registry keeps it as its mark of a
  // removed name.
  const tWString sNul(1, u'\0');
  cBareObject nul(cEdObjectIdPool::kNoID, sNul);
  EXPECT_FALSE(registry.AddObject(&nul));
  EXPECT_TRUE(registry.IsNameFree(sNul));
  EXPECT_FALSE(registry.RemoveName(sNul));
  EXPECT_FALSE(registry.RemoveObject(&nul));
  EXPECT_EQ(registry.GetNameNum(), 0u);
}

// Numbers freed by removal, renaming or clearing are handed out again, the lowest first.
TEST(EdObjectNameRegistry, FreedNumbersAreCountedFreeAgain) {
  cEdObjectNameRegistry registry(nullptr, u"Names");
  std::vector<std::unique_ptr<cBareObject>> vObjects;
  for (int i = 1; i <= 6; ++i) {
    vObjects.push_back(std::make_unique<cBareObject>(cEdObjectIdPool::kNoID, u"Box_" + cString::To16Char(std::to_string(i))));
    ASSERT_TRUE(registry.AddObject(vObjects.back().get()));
  }
  EXPECT_EQ(registry.MakeUniqueName(u"Box", false, u"_", u""), u"Box_7");
  EXPECT_TRUE(registry.RemoveName(u"Box_3"));
  EXPECT_TRUE(registry.RemoveObject(vObjects[4].get()));
  EXPECT_EQ(registry.MakeUniqueName(u"Box", false, u"_", u""), u"Box_3");
  EXPECT_EQ(registry.MakeUniqueName(u"Box_3", true, u"_", u""), u"Box_5");
  EXPECT_EQ(registry.MakeUniqueName(u"Box_5", true, u"_", u""), u"Box_7");
  // A refused holder of a taken name does not free the number when it goes.
  cBareObject other(cEdObjectIdPool::kNoID, u"Box_1");
  EXPECT_FALSE(registry.AddObject(&other));
  EXPECT_FALSE(registry.RemoveObject(&other));
  EXPECT_EQ(registry.MakeUniqueName(u"Box", false, u"_", u""), u"Box_3");
  ASSERT_TRUE(registry.AddObject(vObjects[4].get()));
  EXPECT_EQ(registry.MakeUniqueName(u"Box_3", true, u"_", u""), u"Box_7");
  registry.Clear();
  EXPECT_EQ(registry.MakeUniqueName(u"Box", false, u"_", u""), u"Box_1");
}

// Names of one stem, prefixes of each other and names differing only in a unit's high byte:
// every one is found under its own name and leaves alone.
TEST(EdObjectNameRegistry, NamesSharingLongStemsAreEachFoundAndRemovedAlone) {
  std::vector<std::u16string> vNames = {u"Stat", u"StaticObject", u"StaticObject_", u"Box\u0100", u"Box\u0001",
                                        u"Box\uFFFF", u"Box", u"Boxes", u"\uFFFF", u"a", u"abcdefgh", u"abcdefghi"};
  for (int i = 0; i < 300; ++i) vNames.push_back(u"StaticObject_" + cString::To16Char(std::to_string(i)));
  cEdObjectNameRegistry registry(nullptr, u"Names");
  std::vector<std::unique_ptr<cBareObject>> vObjects;
  for (const std::u16string& sName : vNames) {
    vObjects.push_back(std::make_unique<cBareObject>(cEdObjectIdPool::kNoID, sName));
    ASSERT_TRUE(registry.AddObject(vObjects.back().get())) << cSystem::WideToUtf8(sName);
  }
  EXPECT_EQ(registry.GetNameNum(), vNames.size());
  for (size_t i = 0; i < vNames.size(); ++i) EXPECT_EQ(registry.GetObject(vNames[i]), vObjects[i].get());
  for (const char16_t* sFree : {u"StaticObject_300", u"StaticObject_1x", u"Box\u0002", u"abcdefg", u"Sta"}) {
    EXPECT_TRUE(registry.IsNameFree(sFree)) << cSystem::WideToUtf8(sFree);
  }
  for (size_t i = 0; i < vNames.size(); i += 2) EXPECT_TRUE(registry.RemoveObject(vObjects[i].get()));
  for (size_t i = 0; i < vNames.size(); ++i) {
    EXPECT_EQ(registry.GetObject(vNames[i]), i % 2 == 0 ? nullptr : vObjects[i].get()) << cSystem::WideToUtf8(vNames[i]);
  }
}

}  // namespace
}  // namespace vyke
