/*
 * Checks the two string containers that scripts use, a set that keeps duplicates and a text-to-int
 * map, together with the script variable class. Texts are stored by the signed value of their
 * hash, so where hashes differ the expected lists come from InHashOrder. Saving turns a container
 * into typed entries of a cSavedClassData, and loading reads that record back into an object that
 * already holds something else, which shows that old content is replaced. Reference-counted
 * objects made with new are given back through Release, while those on the stack are never
 * released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/script/ScriptStringContainers.h"
#include "engine/script/ScriptVar.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/String.h"

namespace vyke {
namespace {

// The tests below compare mlType with these enumerators, which would still pass if they were
// renumbered; pinning 5 and 23 makes such a change stop the build.
static_assert(eSavedVarType_Int32 == 5 && eSavedVarType_String == 23, "saved type codes of the containers");

// The texts ordered by their hash taken as signed, as the containers keep them.
tStringVec InHashOrder(tStringVec avTexts) {
  // The sort has to be stable: texts with equal hashes compare as neither smaller nor larger, and
  // the containers keep those in the order they arrived.
  std::stable_sort(avTexts.begin(), avTexts.end(), [](const tString& a, const tString& b) {
    // The cast decides the order: a hash of 0xFFFFFFFF becomes -1 and goes before 0, where an
    // unsigned comparison would put it last.
    return static_cast<int32_t>(cString::GetHash(a)) < static_cast<int32_t>(cString::GetHash(b));
  });
  return avTexts;
}

const tStringVec kTexts = {"door", "lamp", "key", "chest", "alpha", "zulu"};

TEST(ScriptStringSetTest, KeepsDuplicatesAndListsInHashOrder) {
  const tStringVec vExpected = InHashOrder(kTexts);
  tStringVec vAlphabetical = kTexts;
  std::sort(vAlphabetical.begin(), vAlphabetical.end());
  // If hash order happened to match alphabetical or insertion order for these texts, the list
  // check below could not tell the orders apart, so the test stops here.
  ASSERT_NE(vExpected, vAlphabetical);
  ASSERT_NE(vExpected, kTexts);

  cScriptStringSet set;
  for (const tString& s : kTexts) set.Add(s);
  EXPECT_EQ(set.GetElements(), vExpected);

  // A second door makes seven elements from six texts; Erase then takes out both copies at once,
  // which leaves five.
  set.Add("door");
  EXPECT_EQ(set.Size(), 7);
  EXPECT_EQ(set.Count("door"), 2);
  EXPECT_TRUE(set.Exists("door"));
  set.Erase("door");
  EXPECT_EQ(set.Count("door"), 0);
  EXPECT_FALSE(set.Exists("door"));
  EXPECT_EQ(set.Size(), 5);
  set.Erase("never there");
  EXPECT_EQ(set.Size(), 5);
}

TEST(ScriptStringSetTest, SavesByPositionAndLoadingReplacesTheElements) {
  cScriptStringSet set;
  for (const char* p : {"a", "b", "c"}) set.Add(p);
  cSavedClassData data("set", "cScriptStringSet", 0, "");
  set.SaveScriptableVars(&data, {}, 0);
  ASSERT_EQ(data.GetVarNum(), 3);
  const tStringVec vElements = set.GetElements();
  int i = 0;
  for (const cSavedVarData& var : data.GetVars()) {
    // Names are the positions 0, 1 and 2 counted along the hash order, so they say nothing about
    // the order of the Add calls.
    EXPECT_EQ(var.msName, std::to_string(i));
    EXPECT_EQ(var.mlType, eSavedVarType_String);
    EXPECT_EQ(var.msString, vElements[static_cast<size_t>(i)]);
    ++i;
  }
  const int32_t lNumber = 4;
  // An entry of another type must be passed over by the load, so the result still has three
  // elements.
  data.AddVar("skipped", eSavedVarType_Int32, &lNumber);

  cScriptStringSet loaded;
  loaded.Add("old");
  loaded.LoadScriptableVars(&data, {}, 0);
  EXPECT_EQ(loaded.GetElements(), vElements);

  // The load goes by type alone: a text under any name (or a repeated one) is an element.
  cSavedClassData named("set", "cScriptStringSet", 0, "");
  const tString sDoor = "door", sLamp = "lamp";
  named.AddVar("not a position", eSavedVarType_String, &sDoor);
  named.AddVar("7", eSavedVarType_String, &sLamp);
  // The second entry named 7 must not overwrite the first: three entries give three elements, two
  // of them door.
  named.AddVar("7", eSavedVarType_String, &sDoor);
  cScriptStringSet byType;
  byType.LoadScriptableVars(&named, {}, 0);
  EXPECT_EQ(byType.GetElements(), InHashOrder({"door", "lamp", "door"}));
  EXPECT_EQ(byType.Count("door"), 2);
}

TEST(ScriptStringIntMapTest, KeysAreUniqueMissingKeysGiveMinusOne) {
  cScriptStringIntMap map;
  for (size_t i = 0; i < kTexts.size(); ++i) map.Set(kTexts[i], static_cast<int>(i));
  map.Set("door", 40);
  EXPECT_EQ(map.Size(), 6);
  EXPECT_EQ(map.Get("door"), 40);
  // A stored -1 would read the same as an absent key, so Exists is what tells the two apart.
  EXPECT_EQ(map.Get("missing"), -1);
  EXPECT_FALSE(map.Exists("missing"));
  EXPECT_EQ(map.GetNames(), InHashOrder(kTexts));
  map.Erase("door");
  EXPECT_FALSE(map.Exists("door"));
  EXPECT_EQ(map.Size(), 5);

  cSavedClassData data("map", "cScriptStringIntMap", 0, "");
  map.SaveScriptableVars(&data, {}, 0);
  ASSERT_EQ(data.GetVarNum(), 5);
  const tStringVec vKeys = map.GetNames();
  const std::vector<int> vValues = map.GetValues();
  // GetNames and GetValues run in step, so one index picks the key and its value for each saved
  // entry.
  size_t lEntry = 0;
  for (const cSavedVarData& var : data.GetVars()) {
    const tString& sKey = vKeys[lEntry];
    EXPECT_EQ(var.msName, sKey);
    EXPECT_EQ(var.mlType, eSavedVarType_Int32) << sKey;
    int32_t lValue = 0;
    // The size is checked first, since the copy below reads four bytes from the raw buffer
    // whatever it holds.
    ASSERT_EQ(var.mvData.size(), sizeof(lValue)) << sKey;
    std::memcpy(&lValue, var.mvData.data(), sizeof(lValue));
    EXPECT_EQ(lValue, vValues[lEntry]) << sKey;
    ++lEntry;
  }
  const tString sText = "not a number";
  data.AddVar("text", eSavedVarType_String, &sText);
  cScriptStringIntMap loaded;
  loaded.Set("old", 1);
  loaded.LoadScriptableVars(&data, {}, 0);
  EXPECT_EQ(loaded.GetNames(), map.GetNames());
  EXPECT_EQ(loaded.GetValues(), map.GetValues());
  EXPECT_FALSE(loaded.Exists("text"));
}

// Two texts of one hash (the hash reads the text from its end): they keep the order they came in,
// and every look-up still compares the whole text.
TEST(ScriptStringContainerTest, TextsOfOneHashKeepTheirOrderAndAreToldApart) {
  const tString sFirst = "diuqil", sSecond = "gnirratsoc";
  ASSERT_EQ(cString::GetHash(sFirst), cString::GetHash(sSecond));

  cScriptStringSet set;
  for (const tString& s : {sFirst, sSecond, sFirst}) set.Add(s);
  // Sorting by text or grouping equal texts would put the two copies of sFirst side by side; here
  // sSecond stays between them, and Erase must reach past it to remove both.
  EXPECT_EQ(set.GetElements(), (tStringVec{sFirst, sSecond, sFirst}));
  EXPECT_EQ(set.Count(sFirst), 2);
  EXPECT_EQ(set.Count(sSecond), 1);
  set.Erase(sFirst);
  EXPECT_EQ(set.GetElements(), tStringVec{sSecond});
  EXPECT_FALSE(set.Exists(sFirst));

  // Both insertion orders are run, so each key is once the one behind another of the same hash.
  // With sFirst set first its value goes from 1 to 11; set second it goes from 2 to 12.
  for (const bool bSecondFirst : {false, true}) {
    cScriptStringIntMap map;
    map.Set(bSecondFirst ? sSecond : sFirst, 1);
    map.Set(bSecondFirst ? sFirst : sSecond, 2);
    map.Set(sFirst, map.Get(sFirst) + 10);  // an update, not a second entry
    EXPECT_EQ(map.Size(), 2) << bSecondFirst;
    EXPECT_EQ(map.GetNames(), bSecondFirst ? (tStringVec{sSecond, sFirst}) : (tStringVec{sFirst, sSecond}));
    EXPECT_EQ(map.Get(sFirst), bSecondFirst ? 12 : 11);
    EXPECT_EQ(map.Get(sSecond), bSecondFirst ? 1 : 2);
    map.Erase(sSecond);
    EXPECT_EQ(map.GetNames(), tStringVec{sFirst});
    EXPECT_EQ(map.Get(sSecond), -1);
  }
}

// The map's assignment and copy behave as the set's; the containers list no members of their own.
TEST(ScriptStringContainerTest, MapsAssignAndCopyAndContainersNameThemselves) {
  cScriptStringIntMap* pA = new cScriptStringIntMap();
  cScriptStringIntMap* pB = new cScriptStringIntMap();
  pA->Set("old", 9);
  pB->Set("door", 4);
  pB->Set("lamp", 5);
  // The extra reference makes the two counts differ, so a count carried over by Assign would show
  // as 2 on pA.
  pB->AddRef();
  pA->Assign(*pB);
  EXPECT_EQ(pA->GetNames(), pB->GetNames());
  EXPECT_EQ(pA->GetValues(), pB->GetValues());
  EXPECT_FALSE(pA->Exists("old"));
  EXPECT_EQ(pA->GetRefCount(), 1);
  EXPECT_EQ(pB->GetRefCount(), 2);
  pA->Assign(*pA);
  EXPECT_EQ(pA->Size(), 2);
  pB->Release();
  pB->Release();

  cScriptStringIntMap target;
  target.Set("gone", 1);
  pA->CopyScriptableVarsTo(&target, {}, 0);
  EXPECT_EQ(target.GetNames(), pA->GetNames());
  EXPECT_EQ(target.Get("lamp"), 5);
  EXPECT_FALSE(target.Exists("gone"));
  pA->CopyScriptableVarsTo(pA, {}, 0);
  EXPECT_EQ(pA->Size(), 2);
  pA->Release();

  cScriptStringSet set;
  set.Add("x");
  set.CopyScriptableVarsTo(&set, {}, 0);
  EXPECT_EQ(set.GetElements(), tStringVec{"x"});
  EXPECT_EQ(set.GetScriptableClassName(), "cScriptStringSet");
  EXPECT_EQ(target.GetScriptableClassName(), "cScriptStringIntMap");
  tMemberVarInfoList vMembers;
  set.AddScriptableMemberVars(vMembers, 0);
  target.AddScriptableMemberVars(vMembers, 0);
  EXPECT_TRUE(vMembers.empty());

  cScriptVar var("name");
  var.AddScriptableMemberVars(vMembers, 0);
  ASSERT_EQ(vMembers.size(), 2u);
  for (const cMemberVarInfo& member : vMembers) EXPECT_EQ(member.mlType, eSavedVarType_String) << member.msName;
}

TEST(ScriptStringContainerTest, AssignmentAndCopyKeepTheirOwnReferenceCounts) {
  cScriptStringSet* pA = new cScriptStringSet();
  cScriptStringSet* pB = new cScriptStringSet();
  pB->Add("x");
  pB->AddRef();
  pA->Assign(*pB);
  EXPECT_EQ(pA->GetElements(), tStringVec{"x"});
  EXPECT_EQ(pA->GetRefCount(), 1);
  pA->Assign(*pA);
  EXPECT_EQ(pA->Size(), 1);
  pB->Release();
  pB->Release();
  EXPECT_EQ(pA->GetRefCount(), 1);

  // The copy goes from this object to the argument.
  cScriptStringSet target;
  target.Add("gone");
  // pB has had both its references released by now, so the x that arrives here comes from elements
  // pA holds itself.
  pA->CopyScriptableVarsTo(&target, {}, 0);
  EXPECT_EQ(target.GetElements(), tStringVec{"x"});
  pA->Release();

  cScriptVar var("name");
  tMemberVarInfoList vMembers;
  var.AddScriptableMemberVars(vMembers, 0);
  ASSERT_EQ(vMembers.size(), 2u);
  EXPECT_EQ(vMembers.front().msName, "msName");
  EXPECT_EQ(vMembers.back().msName, "msValue");
  EXPECT_EQ(var.GetScriptableClassName(), "cScriptVar");
}

// An assignment also takes the other's scriptable-base state (whether it is saved); a copy onto an
// object of the other container kind, or onto nothing, changes nothing.
TEST(ScriptStringContainerTest, AssignmentTakesTheBaseStateAndCopiesNeedTheSameKind) {
  cScriptStringSet* pSet = new cScriptStringSet();
  cScriptStringSet* pUnsaved = new cScriptStringSet();
  pUnsaved->SetScriptableIsSaved(false);
  ASSERT_TRUE(pSet->GetScriptableIsSaved());
  pSet->Assign(*pUnsaved);
  EXPECT_FALSE(pSet->GetScriptableIsSaved());

  cScriptStringIntMap* pMap = new cScriptStringIntMap();
  cScriptStringIntMap* pUnsavedMap = new cScriptStringIntMap();
  pUnsavedMap->SetScriptableIsSaved(false);
  pMap->Assign(*pUnsavedMap);
  EXPECT_FALSE(pMap->GetScriptableIsSaved());

  pSet->Add("kept");
  pMap->Set("kept", 3);
  // Each container is offered the other kind, then null; the entries named kept must come through
  // all four calls.
  pSet->CopyScriptableVarsTo(pMap, {}, 0);
  pMap->CopyScriptableVarsTo(pSet, {}, 0);
  pSet->CopyScriptableVarsTo(nullptr, {}, 0);
  pMap->CopyScriptableVarsTo(nullptr, {}, 0);
  EXPECT_EQ(pSet->GetElements(), tStringVec{"kept"});
  EXPECT_EQ(pMap->GetNames(), tStringVec{"kept"});
  EXPECT_EQ(pMap->Get("kept"), 3);
  pSet->Release();
  pUnsaved->Release();
  pMap->Release();
  pUnsavedMap->Release();
}

// A global variable is saved and loaded by its two member names: each text comes back into its
// own member of a variable that held others.
TEST(ScriptStringContainerTest, AGlobalVariableComesBackByItsMemberNames) {
  cScriptVar saved("score");
  saved.msValue = "42";
  cScriptClassInfo info("cScriptVar");
  cSavedClassData data("score", "cScriptVar", 0, "");
  info.Save(&saved, &data);
  tStringVec vNames;
  for (const cSavedVarData& var : data.GetVars()) {
    vNames.push_back(var.msName);
    EXPECT_EQ(var.mlType, eSavedVarType_String) << var.msName;
  }
  EXPECT_EQ(vNames, (tStringVec{"msName", "msValue"}));

  // Both members start with other texts, so a value that was not loaded, or landed in the wrong
  // member, would show.
  cScriptVar loaded("other");
  loaded.msValue = "7";
  info.Load(&loaded, &data);
  EXPECT_EQ(loaded.msName, "score");
  EXPECT_EQ(loaded.msValue, "42");
}

}  // namespace
}  // namespace vyke
