/*
 * Exercises the event database: names turned into owners, scenes, triggers, facts and texts,
 * events given criteria and actions, and queries that pick one event. The tests build their
 * databases locally, so ids start afresh and nothing passes from one test to the next. A query
 * test adds events, writes facts, calls QueryBegin, may append containers with QueryAddFactStates,
 * and then executes. The order of the containers matters, because the first one holding a fact
 * decides its value. The query tests do not call SetupData first, so they also cover querying a
 * database whose set-up flag is not set. Refusals are checked through the captured log text as
 * well as through unchanged state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/script/EventDatabase.h"
#include "engine/script/FactStateContainer.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Two different texts of one 32-bit hash, found by search so the test holds for the hash in use.
std::pair<tString, tString> CollidingNames() {
  // Maps a hash to the first text that produced it. The search must end, since the names differ
  // while 32-bit hashes are finite in number.
  std::unordered_map<uint32_t, tString> mapSeen;
  for (int i = 0;; ++i) {
    tString sName = "n" + std::to_string(i);
    auto [it, bNew] = mapSeen.emplace(cString::GetHash(sName), sName);
    // When the hash is already present, emplace inserts nothing and the iterator points at the
    // earlier entry. The pair is then that earlier name and the current one, which differ because
    // their counters differ.
    if (!bNew) return {it->second, sName};
  }
}

TEST(EventDatabaseTest, NamesSharingAHashStayApart) {
  const auto [sFirst, sSecond] = CollidingNames();
  // Stops the test unless the names really collide, since the checks below would prove nothing for
  // two ordinary names.
  ASSERT_EQ(cString::GetHash(sFirst), cString::GetHash(sSecond));
  cEventDatabase db("Collide");
  cEventOwner* pFirst = db.GetOwner(sFirst, true);
  // The first owner sits under the same hash here, so a lookup that trusted the hash alone would
  // return it instead of null.
  EXPECT_EQ(db.GetOwner(sSecond, false), nullptr);
  cEventOwner* pSecond = db.GetOwner(sSecond, true);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_EQ(db.GetOwner(sFirst, false), pFirst);
  // Facts and string values are looked up separately from owners, so the colliding pair is tried
  // on each of them too.
  EXPECT_NE(db.GetFactId(sFirst), db.GetFactId(sSecond));
  EXPECT_NE(db.AddStringValueRef(sFirst), db.AddStringValueRef(sSecond));
}

TEST(EventDatabaseTest, OwnersScenesAndTriggersAreFoundOrMadeByName) {
  cEventDatabase db("Names");
  EXPECT_EQ(db.GetOwner("guard", false), nullptr);
  cEventOwner* pGuard = db.GetOwner("guard", true);
  EXPECT_EQ(pGuard->GetId(), 0);
  EXPECT_EQ(db.GetOwner("guard", true), pGuard);
  // An empty name stands for "no scene": even with the create flag set, no scene is made for it.
  EXPECT_EQ(db.GetScene("", true), nullptr);
  EXPECT_EQ(db.GetScene("", false), nullptr);
  EXPECT_EQ(db.GetScene("hall", false), nullptr);

  // Reuses the owner "guard" made above, makes the trigger "see" on the way, and stores scene id
  // -1 for the empty scene name.
  cEvent* pEvent = db.AddEvent("greet", "guard", "see", "");
  EXPECT_EQ(pEvent->GetSceneId(), -1);
  // Still null, so neither the earlier lookup with false nor adding a scene-free event has made
  // the scene.
  EXPECT_EQ(db.GetScene("hall", false), nullptr);
  EXPECT_EQ(db.GetTrigger("see", false)->GetId(), pEvent->GetTriggerId());
  EXPECT_EQ(db.GetEvent(0), pEvent);
  // With one event the valid ids end at 0. One past the end and a negative id both give null
  // rather than reading outside the table.
  EXPECT_EQ(db.GetEvent(1), nullptr);
  EXPECT_EQ(db.GetEvent(-1), nullptr);
}

TEST(EventDatabaseTest, RefusedCriteriaLogAndAddNothing) {
  struct cCase {
    const char* mpName;
    // A plain function pointer is enough because the adders below capture nothing and take the
    // event as their argument.
    void (*mpAdd)(cEvent*);
    const char* mpMessage;
  };
  const cCase vCases[] = {
      {"string with Greater", [](cEvent* e) { e->AddCriteriaStringCompare("mood", "calm", eEventCompareType_Greater); },
       "ERROR: Fact 'mood' in event 'talk' for eventdatabase 'Rules' has is invalid compare type! Must be == or != "
       "for string. Skipping\n"},
      {"int interval with Equal", [](cEvent* e) { e->AddCriteriaIntCompare("mood", 1, 5, eEventCompareType_Equal); },
       "ERROR: Fact 'mood' in event 'talk' for eventdatabase 'Rules' has is a interval criterion with a single value "
       "compare! This is not allowed! Skipping\n"},
      {"single value with interval",
       [](cEvent* e) { e->AddCriteriaFloatCompare("mood", 1.0f, eEventCompareType_InsideInterval); },
       "ERROR: Fact 'mood' in event 'talk' for eventdatabase 'Rules' has is a single value criterion with an interval "
       "compare! This is not allowed! Skipping\n"},
      {"LastEnum", [](cEvent* e) { e->AddCriteriaIntCompare("mood", 1, eEventCompareType_LastEnum); },
       "ERROR: Fact 'mood' in event 'talk' for eventdatabase 'Rules' has is invalid compare type LastEnum! "
       "Skipping\n"},
  };
  for (const cCase& c : vCases) {
    // A fresh database per case keeps the -1 lookups below meaningful. The names "Rules" and
    // "talk" also appear in the expected messages, so they must change together.
    cEventDatabase db("Rules");
    cEvent* pEvent = db.AddEvent("talk", "guard", "see", "");
    // Sets the flag before the refused call. Without this IsSetUp could not show that a refusal
    // leaves the set-up alone.
    db.SetupData();
    test::cLogCapture log;
    c.mpAdd(pEvent);
    EXPECT_EQ(log.Count(c.mpMessage), 1) << c.mpName;
    EXPECT_EQ(pEvent->GetCriterionNum(), 0) << c.mpName;
    EXPECT_TRUE(db.IsSetUp()) << c.mpName;
    // The compare type has to be checked before names are registered, otherwise a refused
    // criterion would leave "mood" or "calm" behind in the tables.
    EXPECT_EQ(db.FindFactId("mood"), -1) << c.mpName;
    EXPECT_EQ(db.FindStringValue("calm"), -1) << c.mpName;
  }
}

TEST(EventDatabaseTest, AddersRecordTheirValuesAndOnlyCriteriaUndoTheSetUp) {
  cEventDatabase db("Rules");
  cEvent* pEvent = db.AddEvent("talk", "guard", "see", "hall");
  EXPECT_EQ(pEvent->GetScriptableClassName(), "cEvent");
  EXPECT_EQ(db.GetOwner("guard", false)->GetScriptableClassName(), "cEventOwner");
  EXPECT_EQ(db.GetScene("hall", false)->GetScriptableClassName(), "cEventScene");
  EXPECT_EQ(db.GetTrigger("see", false)->GetScriptableClassName(), "cEventTrigger");
  EXPECT_EQ(db.GetScriptableClassName(), "cEventDatabase");
  EXPECT_EQ(db.GetDefaultMemory()->GetScriptableClassName(), "cFactStateContainer");
  EXPECT_EQ(pEvent->GetOutput(), "");
  EXPECT_EQ(pEvent->GetOutputId(), 0);
  pEvent->SetOutput("line_7");
  pEvent->SetOutputId(7);
  EXPECT_EQ(pEvent->GetOutput(), "line_7");
  EXPECT_EQ(pEvent->GetOutputId(), 7);
  cEventOwner* pGuard = db.GetOwner("guard", false);
  pGuard->SetGroupFlags(0x5);
  EXPECT_EQ(pGuard->GetGroupFlags(), 0x5);

  // Actions leave a set-up database set up.
  db.SetupData();
  pEvent->AddActionFactSet("greeted");
  pEvent->AddActionStringSet("mood", "happy");
  pEvent->AddActionFloatOp("gold", 2.5f, eEventOpType_Mul);
  pEvent->AddActionIntOp("visits", 3, eEventOpType_Add);
  EXPECT_TRUE(db.IsSetUp());
  // The id is kept because both the string action and the later string criterion store it,
  // converted to float, as their value.
  const int lHappy = db.FindStringValue("happy");
  // Text ids start at 1, which keeps the first text distinct from 0, the value an unheld fact
  // reads as.
  ASSERT_GE(lHappy, 1);
  EXPECT_EQ(db.GetStringValueRefCount(lHappy), 1);
  // Expected stored form of an action. Operands are floats whichever adder was used, so the int 3
  // becomes 3.0f, a fact set becomes Set with 1.0f, and a string set stores the text's id with
  // mbString at 1.
  struct cActionRow {
    const char* mpFact;
    float mfValue;
    int mlOp;
    uint8_t mbString;
  };
  const cActionRow vActions[] = {{"greeted", 1.0f, eEventOpType_Set, 0},
                                 {"mood", static_cast<float>(lHappy), eEventOpType_Set, 1},
                                 {"gold", 2.5f, eEventOpType_Mul, 0},
                                 {"visits", 3.0f, eEventOpType_Add, 0}};
  ASSERT_EQ(pEvent->GetActionNum(), 4);
  // The index runs over the expected rows and the stored actions together, so the rows must stay
  // in the order of the adder calls above.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(vActions[i].mpFact);
    const cEventAction& a = pEvent->GetActions()[static_cast<size_t>(i)];
    EXPECT_EQ(a.mlFactId, db.FindFactId(vActions[i].mpFact));
    EXPECT_EQ(a.mfValue, vActions[i].mfValue);
    EXPECT_EQ(a.mlOp, vActions[i].mlOp);
    EXPECT_EQ(a.mbString, vActions[i].mbString);
  }

  // Each accepted criterion clears the flag; the stored records follow the adders.
  struct cCriterionRow {
    // These adders capture the local event pointer, so they need std::function where a plain
    // function pointer could not hold them.
    std::function<void()> mAdd;
    const char* mpFact;
    // mfMax is the upper bound of an interval. Criteria with a single value are expected to store
    // 0 there.
    float mfValue, mfMax;
    int mlType;
  };
  const cCriterionRow vCriteria[] = {
      {[&] { pEvent->AddCriteria("alive"); }, "alive", 1.0f, 0.0f, eEventCompareType_Equal},
      {[&] { pEvent->AddCriteriaIntCompare("level", 4, eEventCompareType_GreaterOrEqual); }, "level", 4.0f, 0.0f,
       eEventCompareType_GreaterOrEqual},
      {[&] { pEvent->AddCriteriaFloatCompare("heat", 0.5f, 1.5f, eEventCompareType_InsideOrEqualInterval); }, "heat",
       0.5f, 1.5f, eEventCompareType_InsideOrEqualInterval},
      {[&] { pEvent->AddCriteriaStringCompare("mood", "happy", eEventCompareType_NotEqual); }, "mood",
       static_cast<float>(lHappy), 0.0f, eEventCompareType_NotEqual},
  };
  for (size_t i = 0; i < std::size(vCriteria); ++i) {
    SCOPED_TRACE(vCriteria[i].mpFact);
    // The criterion added in the previous round has cleared the flag. It must be set again, or the
    // check after the adder would pass without the adder doing anything.
    db.SetupData();
    vCriteria[i].mAdd();
    EXPECT_FALSE(db.IsSetUp());
    // Must hold before indexing below: after round i there are i + 1 records, and the newest is at
    // index i.
    ASSERT_EQ(pEvent->GetCriterionNum(), static_cast<int>(i + 1));
    const cEventCriterion& c = pEvent->GetCriteria()[i];
    EXPECT_EQ(c.mlFactId, db.FindFactId(vCriteria[i].mpFact));
    EXPECT_EQ(c.mfValue, vCriteria[i].mfValue);
    EXPECT_EQ(c.mfMax, vCriteria[i].mfMax);
    EXPECT_EQ(c.mlCompareType, vCriteria[i].mlType);
  }
  // The string criterion took a reference of its own.
  EXPECT_EQ(db.GetStringValueRefCount(lHappy), 2);
}

TEST(EventDatabaseTest, ClearEmptiesTablesAndEveryContainerButKeepsHeldObjectsValid) {
  cEventDatabase db("Quest");
  cFactStateContainer* pOther = db.CreateFactStateContainer();
  // Takes a reference for the test itself, so that the pointer can be used after Clear. The
  // Release at the end gives it back.
  pOther->AddRef();
  cEvent* pEvent = db.AddEvent("start", "hero", "talk", "inn");
  pEvent->AddRef();
  // Registers "calm" as the first text, so it holds text id 1 until the database is cleared.
  pEvent->AddCriteriaStringCompare("mood", "calm", eEventCompareType_Equal);
  db.GetDefaultMemory()->SetFact("alive");
  pOther->SetFactInt("gold", 5);

  db.Clear();
  EXPECT_EQ(db.GetName(), "Quest");
  EXPECT_EQ(db.GetEventNum(), 0);
  // The default memory is emptied but not replaced by null, so it can still be asked for its size.
  EXPECT_EQ(db.GetDefaultMemory()->GetSize(), 0);
  // The other container's fact ids would name whatever facts come next.
  EXPECT_EQ(pOther->GetSize(), 0);
  // Text numbering starts over: id 1 belonged to "calm" before Clear and now goes to a new text.
  EXPECT_EQ(db.AddStringValueRef("first"), 1);

  // The event a caller held survives the database letting go of it, and takes nothing new.
  EXPECT_EQ(pEvent->GetName(), "start");
  {
    test::cLogCapture log;
    pEvent->AddCriteria("late");
    EXPECT_EQ(log.CountContaining("no event database holds any more"), 1);
  }
  // The criterion added before Clear is still there, and "late" was refused with a log line, so
  // the count stays at 1.
  EXPECT_EQ(pEvent->GetCriterionNum(), 1);
  // Drops the test's own reference. The pointer must not be used after this.
  pEvent->Release();

  // A held container still takes facts by name after Clear, and starts counting again from empty.
  pOther->SetFact("still_held");
  EXPECT_EQ(pOther->GetSize(), 1);
  pOther->Release();
}

TEST(EventDatabaseTest, EventReferencesStayValidAcrossAdditions) {
  cEventDatabase db("Many");
  cEvent* pFirst = db.AddEvent("first", "a", "t", "");
  cEventOwner* pOwner = db.GetOwner("a", false);
  // Adds 1000 more events and owners, enough to make growing storage reallocate. If the objects
  // themselves moved, the two pointers taken before the loop would dangle.
  for (int i = 0; i < 1000; ++i) db.AddEvent("e" + std::to_string(i), "o" + std::to_string(i), "t", "");
  EXPECT_EQ(db.GetEvent(0), pFirst);
  EXPECT_EQ(pFirst->GetName(), "first");
  EXPECT_EQ(pOwner->GetName(), "a");
}

TEST(EventDatabaseTest, DefaultMemoryAndQueriedContainersCannotBeDestroyed) {
  cEventDatabase db("Keep");
  {
    test::cLogCapture log;
    db.DestroyFactStateContainer(db.GetDefaultMemory());
    EXPECT_EQ(log.Count("ERROR: The default memory of eventdatabase 'Keep' can not be destroyed!\n"), 1);
  }
  // Writing to the default memory after the refused call shows that it is still alive and working.
  db.GetDefaultMemory()->SetFact("x");
  EXPECT_EQ(db.GetDefaultMemory()->GetSize(), 1);

  cFactStateContainer* pExtra = db.CreateFactStateContainer();
  db.QueryBegin(nullptr);
  // Puts the container on the current query's list, which is what makes the destroy call below
  // refuse it.
  db.QueryAddFactStates(pExtra);
  {
    test::cLogCapture log;
    db.DestroyFactStateContainer(pExtra);
    EXPECT_EQ(log.CountContaining("in use by the query"), 1);
  }
  pExtra->SetFact("y");
  // Beginning a new query drops the containers added to the previous one, so the same destroy call
  // is now accepted. The pointer is not used afterwards.
  db.QueryBegin(nullptr);
  db.DestroyFactStateContainer(pExtra);
  // Null is an accepted argument and needs no check by the caller.
  db.DestroyFactStateContainer(nullptr);
}

// ---- Queries ----

struct cQueryCase {
  const char* mpName;
  // Fills the database and the default memory, then queries; the name of the expected event
  // ("" for none).
  std::function<cEvent*(cEventDatabase&)> mRun;
  const char* mpExpected;
};

TEST(EventQueryTest, MostSpecificHoldingEventIsChosen) {
  // Event B asks for y above 2 besides x equal to 1. With y = 3 it holds with two criteria against
  // A's one, and with y = 1 it fails, which leaves A.
  auto TwoEvents = [](cEventDatabase& db, int alY) {
    db.AddEvent("A", "npc", "talk", "")->AddCriteriaIntCompare("x", 1, eEventCompareType_Equal);
    cEvent* pB = db.AddEvent("B", "npc", "talk", "");
    pB->AddCriteriaIntCompare("x", 1, eEventCompareType_Equal);
    pB->AddCriteriaIntCompare("y", 2, eEventCompareType_Greater);
    db.GetDefaultMemory()->SetFactInt("x", 1);
    db.GetDefaultMemory()->SetFactInt("y", alY);
    // Null selects the default memory as the query's own memory and as the first container
    // searched for facts.
    db.QueryBegin(nullptr);
    return db.QueryExecute("npc", "talk", "", false);
  };
  // The scene event has two criteria and the free one has as many as asked for. All three facts
  // are set, so both events hold and only the counts and the scene decide. The argument must not
  // exceed 3, the length of the fact list.
  auto SceneAgainstFree = [](cEventDatabase& db, int alFreeCriteria) {
    cEvent* pScene = db.AddEvent("Scene", "npc", "talk", "hall");
    pScene->AddCriteria("a");
    pScene->AddCriteria("b");
    cEvent* pFree = db.AddEvent("Free", "npc", "talk", "");
    const char* vFacts[] = {"a", "b", "c"};
    for (int i = 0; i < alFreeCriteria; ++i) pFree->AddCriteria(vFacts[i]);
    for (const char* pFact : vFacts) db.GetDefaultMemory()->SetFact(pFact);
    db.QueryBegin(nullptr);
    return db.QueryExecute("npc", "talk", "hall", false);
  };
  const cQueryCase vCases[] = {
      {"x = 1, y = 3 meets both: more criteria win", [&](cEventDatabase& db) { return TwoEvents(db, 3); }, "B"},
      {"x = 1, y = 1 meets only A", [&](cEventDatabase& db) { return TwoEvents(db, 1); }, "A"},
      {"scene-specific wins at equal counts", [&](cEventDatabase& db) { return SceneAgainstFree(db, 2); }, "Scene"},
      {"scene-free wins with more criteria", [&](cEventDatabase& db) { return SceneAgainstFree(db, 3); }, "Free"},
      {"an event without criteria always holds",
       [](cEventDatabase& db) {
         db.AddEvent("Fallback", "npc", "talk", "");
         // Has the higher criterion count but its fact is not set, so the event with no criteria
         // is left as the answer.
         db.AddEvent("Picky", "npc", "talk", "")->AddCriteria("never");
         db.QueryBegin(nullptr);
         return db.QueryExecute("npc", "talk", "", false);
       },
       "Fallback"},
      {"an unheld fact reads 0",
       [](cEventDatabase& db) {
         db.AddEvent("Zero", "npc", "talk", "")->AddCriteriaIntCompare("unset", 0, eEventCompareType_Equal);
         db.QueryBegin(nullptr);
         return db.QueryExecute("npc", "talk", "", false);
       },
       "Zero"},
      {"an unheld fact does not meet AddCriteria",
       [](cEventDatabase& db) {
         // AddCriteria asks for the value 1. The missing fact reads as 0, so the criterion fails
         // and the query returns null.
         db.AddEvent("Set", "npc", "talk", "")->AddCriteria("unset");
         db.QueryBegin(nullptr);
         return db.QueryExecute("npc", "talk", "", false);
       },
       ""},
      {"the first container wins: 5 over 7",
       [](cEventDatabase& db) {
         db.AddEvent("Five", "npc", "talk", "")->AddCriteriaIntCompare("x", 5, eEventCompareType_Equal);
         db.AddEvent("Seven", "npc", "talk", "")->AddCriteriaIntCompare("x", 7, eEventCompareType_Equal);
         cFactStateContainer* pOther = db.CreateFactStateContainer();
         pOther->SetFactInt("x", 7);
         db.GetDefaultMemory()->SetFactInt("x", 5);
         db.QueryBegin(nullptr);
         // Appended after the default memory, so its x = 7 is hidden by the 5 found first and
         // "Seven" does not hold.
         db.QueryAddFactStates(pOther);
         return db.QueryExecute("npc", "talk", "", false);
       },
       "Five"},
      {"a fact absent from the first container is read from the next",
       [](cEventDatabase& db) {
         db.AddEvent("Five", "npc", "talk", "")->AddCriteriaIntCompare("x", 5, eEventCompareType_Equal);
         db.AddEvent("Seven", "npc", "talk", "")->AddCriteriaIntCompare("x", 7, eEventCompareType_Equal);
         cFactStateContainer* pOther = db.CreateFactStateContainer();
         pOther->SetFactInt("x", 7);
         // The default memory holds no x here, so the search goes on to the container added next
         // and finds 7.
         db.QueryBegin(nullptr);
         db.QueryAddFactStates(pOther);
         return db.QueryExecute("npc", "talk", "", false);
       },
       "Seven"},
      {"interval and string compares",
       [](cEventDatabase& db) {
         cEvent* pE = db.AddEvent("Mood", "npc", "talk", "");
         // The fact is set to 2.0 below, exactly the upper bound, which this interval type counts
         // as inside.
         pE->AddCriteriaFloatCompare("heat", 1.0f, 2.0f, eEventCompareType_InsideOrEqualInterval);
         pE->AddCriteriaStringCompare("mood", "calm", eEventCompareType_Equal);
         pE->AddCriteriaStringCompare("place", "cave", eEventCompareType_NotEqual);
         db.GetDefaultMemory()->SetFactFloat("heat", 2.0f);
         db.GetDefaultMemory()->SetFactString("mood", "calm");
         db.GetDefaultMemory()->SetFactString("place", "inn");
         db.QueryBegin(nullptr);
         return db.QueryExecute("npc", "talk", "", false);
       },
       "Mood"},
      {"an unknown owner gives null",
       [](cEventDatabase& db) {
         db.AddEvent("Other", "npc", "talk", "");
         db.QueryBegin(nullptr);
         cEvent* pResult = db.QueryExecute("stranger", "talk", "", false);
         // Querying with an unknown name registers it as an owner, even though it has no events.
         // Code that counts owners must allow for this.
         EXPECT_NE(db.GetOwner("stranger", false), nullptr);
         return pResult;
       },
       ""},
      {"equal counts over two owners: the lower owner id wins",
       [](cEventDatabase& db) {
         db.AddEvent("First", "one", "talk", "")->AddCriteria("a");
         db.AddEvent("Second", "two", "talk", "")->AddCriteria("a");
         db.GetDefaultMemory()->SetFact("a");
         // The group flags of these owners were never set, and a query with flags 0 takes them in.
         db.QueryBegin(nullptr);
         return db.QueryExecuteMultiOwner(0, "talk", "", false);
       },
       "First"},
      {"a later owner wins with more criteria",
       [](cEventDatabase& db) {
         db.AddEvent("First", "one", "talk", "")->AddCriteria("a");
         cEvent* pSecond = db.AddEvent("Second", "two", "talk", "");
         pSecond->AddCriteria("a");
         pSecond->AddCriteria("b");
         db.GetDefaultMemory()->SetFact("a");
         db.GetDefaultMemory()->SetFact("b");
         db.QueryBegin(nullptr);
         return db.QueryExecuteMultiOwner(0, "talk", "", false);
       },
       "Second"},
      {"owner flags select the owners",
       [](cEventDatabase& db) {
         db.AddEvent("First", "one", "talk", "");
         db.AddEvent("Second", "two", "talk", "");
         db.GetOwner("one", false)->SetGroupFlags(1);
         // The query below asks for 6, that is 2 | 4. Owner "two" has both bits, while owner "one"
         // has only bit 1 and shares none, so it is left out.
         db.GetOwner("two", false)->SetGroupFlags(2 | 4);
         db.QueryBegin(nullptr);
         return db.QueryExecuteMultiOwner(6, "talk", "", false);
       },
       "Second"},
  };
  for (const cQueryCase& c : vCases) {
    cEventDatabase db("Query");
    cEvent* pResult = c.mRun(db);
    // A null result is turned into an empty name to match the "" of the table. The name is read
    // while the database is still alive in this round.
    EXPECT_EQ(pResult ? pResult->GetName() : tString(), c.mpExpected) << c.mpName;
  }
}

TEST(EventQueryTest, EveryCompareTypeHoldsByItsTable) {
  struct cCompareCase {
    int mlType;
    // The held fact value comes first, then the criterion's value or lower bound, then the upper
    // bound, which is used by interval types alone.
    float mfFact, mfValue, mfMax;
    bool mbHolds;
  };
  // Most rows sit on or beside a boundary. For bounds 1 and 2, the open interval accepts 1.5 but
  // neither end, while the closed one accepts both ends and rejects 2.5.
  const cCompareCase vCases[] = {
      {eEventCompareType_Equal, 2, 2, 0, true},          {eEventCompareType_Equal, 2, 3, 0, false},
      {eEventCompareType_NotEqual, 2, 3, 0, true},       {eEventCompareType_NotEqual, 2, 2, 0, false},
      {eEventCompareType_Greater, 3, 2, 0, true},        {eEventCompareType_Greater, 2, 2, 0, false},
      {eEventCompareType_GreaterOrEqual, 2, 2, 0, true}, {eEventCompareType_GreaterOrEqual, 1.5f, 2, 0, false},
      {eEventCompareType_Lesser, 1, 2, 0, true},         {eEventCompareType_Lesser, 2, 2, 0, false},
      {eEventCompareType_LesserOrEqual, 2, 2, 0, true},  {eEventCompareType_LesserOrEqual, 2.5f, 2, 0, false},
      {eEventCompareType_InsideInterval, 1.5f, 1, 2, true}, {eEventCompareType_InsideInterval, 1, 1, 2, false},
      {eEventCompareType_InsideInterval, 2, 1, 2, false},   {eEventCompareType_InsideOrEqualInterval, 1, 1, 2, true},
      {eEventCompareType_InsideOrEqualInterval, 2, 1, 2, true},
      {eEventCompareType_InsideOrEqualInterval, 2.5f, 1, 2, false},
      // A single-value adder keeps a type past the table; such a criterion never holds.
      {9, 2, 2, 0, false},
  };
  for (const cCompareCase& c : vCases) {
    SCOPED_TRACE(testing::Message() << "type " << c.mlType << " fact " << c.mfFact << " value " << c.mfValue);
    cEventDatabase db("Compare");
    cEvent* pEvent = db.AddEvent("E", "npc", "talk", "");
    // Interval types need the adder with two bounds and the others the one with a single value.
    // The wrong pairing is refused, which would leave the event without criteria and therefore
    // always holding.
    if (c.mlType == eEventCompareType_InsideInterval || c.mlType == eEventCompareType_InsideOrEqualInterval)
      pEvent->AddCriteriaFloatCompare("x", c.mfValue, c.mfMax, c.mlType);
    else
      pEvent->AddCriteriaFloatCompare("x", c.mfValue, c.mlType);
    ASSERT_EQ(pEvent->GetCriterionNum(), 1);
    db.GetDefaultMemory()->SetFactFloat("x", c.mfFact);
    db.QueryBegin(nullptr);
    // With one event in the database the result is either that event or null, so the comparison
    // gives directly whether the criterion held.
    EXPECT_EQ(db.QueryExecute("npc", "talk", "", false) == pEvent, c.mbHolds);
  }
}

TEST(EventQueryTest, AMinimumEqualToTheSceneEventsCountLetsAnEqualFreeEventWin) {
  // Owner one sets the minimum to 2; owner two's scene event then has 2 criteria, which leaves
  // the minimum at 2, so its scene-independent event of 2 criteria still wins over it.
  cEventDatabase db("Minimum");
  // This event holds with one criterion, so a later owner needs at least two to replace it. That
  // is how a tie between owners goes to the lower id.
  db.AddEvent("One", "one", "talk", "")->AddCriteria("a");
  cEvent* pScene = db.AddEvent("TwoScene", "two", "talk", "hall");
  pScene->AddCriteria("a");
  pScene->AddCriteria("b");
  cEvent* pFree = db.AddEvent("TwoFree", "two", "talk", "");
  pFree->AddCriteria("a");
  pFree->AddCriteria("b");
  db.GetDefaultMemory()->SetFact("a");
  db.GetDefaultMemory()->SetFact("b");
  db.QueryBegin(nullptr);
  EXPECT_EQ(db.QueryExecuteMultiOwner(0, "talk", "hall", false), pFree);
  // From the minimum -1 of a plain query, the scene event raises it past the free event's count.
  EXPECT_EQ(db.QueryExecute("two", "talk", "hall", false), pScene);
  // Without the perform flag nothing was written, and a null event performs nothing.
  db.PerformEventActions(nullptr);
  // The two facts are the "a" and "b" set above.
  EXPECT_EQ(db.GetDefaultMemory()->GetSize(), 2);
}

TEST(EventQueryTest, ActionsWriteOnlyTheQueryMemory) {
  cEventDatabase db("Actions");
  cEvent* pEvent = db.AddEvent("Act", "npc", "talk", "");
  // The three actions on "count" run in the order they were added: an unheld fact starts at 0,
  // becomes 2, then 2 + 3 = 5, then 5 * 2 = 10. Another order would give another result.
  pEvent->AddActionIntOp("count", 2, eEventOpType_Set);
  pEvent->AddActionIntOp("count", 3, eEventOpType_Add);
  pEvent->AddActionFloatOp("count", 2.0f, eEventOpType_Mul);
  pEvent->AddActionFloatOp("broken", 0.0f, eEventOpType_Div);
  // An operation outside the known ones still creates the fact but leaves it at 0, and the operand
  // 9 is not used.
  pEvent->AddActionFloatOp("kept", 9.0f, eEventOpType_LastEnum);
  pEvent->AddActionFactSet("done");
  pEvent->AddActionStringSet("mood", "happy");
  cFactStateContainer* pRead = db.CreateFactStateContainer();
  pRead->SetFactFloat("broken", 1.0f);
  // The starting value must not be 0: 1 / 0 gives infinity, whereas 0 / 0 would give NaN and fail
  // the isinf check.
  db.GetDefaultMemory()->SetFactFloat("broken", 1.0f);
  db.GetDefaultMemory()->SetFactString("mood", "sad");

  db.QueryBegin(nullptr);
  // This container is read by the query but is not its memory, so the actions must leave its
  // "broken" at 1.
  db.QueryAddFactStates(pRead);
  EXPECT_EQ(db.QueryExecute("npc", "talk", "", true), pEvent);

  cFactStateContainer* pMemory = db.GetDefaultMemory();
  // Gives null when the container does not hold the fact, so a check that reads through the result
  // relies on the action having written it.
  auto Value = [&](cFactStateContainer* apC, const char* apFact) { return apC->Find(db.FindFactId(apFact)); };
  EXPECT_EQ(Value(pMemory, "count")->mfValue, 10.0f);
  EXPECT_TRUE(std::isinf(Value(pMemory, "broken")->mfValue));
  ASSERT_NE(Value(pMemory, "kept"), nullptr);
  EXPECT_EQ(Value(pMemory, "kept")->mfValue, 0.0f);
  EXPECT_EQ(Value(pMemory, "done")->mfValue, 1.0f);
  EXPECT_EQ(Value(pMemory, "mood")->mlKind, eFactValueKind_String);
  EXPECT_EQ(Value(pMemory, "mood")->mfValue, static_cast<float>(db.FindStringValue("happy")));
  // Overwriting the fact gives back the reference the memory held on the old text.
  EXPECT_EQ(db.GetStringValueRefCount(db.FindStringValue("sad")), 0);
  // One reference belongs to the action, the other to the fact now stored in the memory.
  EXPECT_EQ(db.GetStringValueRefCount(db.FindStringValue("happy")), 2);
  EXPECT_EQ(pRead->GetSize(), 1);
  EXPECT_EQ(Value(pRead, "broken")->mfValue, 1.0f);
}

TEST(EventQueryTest, QueryBeforeQueryBeginReadsZeroAndPerformsNothing) {
  cEventDatabase db("Early");
  cEvent* pEvent = db.AddEvent("Zero", "npc", "talk", "");
  pEvent->AddCriteriaIntCompare("x", 0, eEventCompareType_Equal);
  pEvent->AddActionFactSet("touched");
  db.GetDefaultMemory()->SetFactInt("x", 4);
  // Without QueryBegin there is no container to read, so x counts as 0 although the default memory
  // holds 4. The event is returned despite the perform flag having no memory to write to.
  EXPECT_EQ(db.QueryExecute("npc", "talk", "", true), pEvent);
  EXPECT_EQ(db.GetDefaultMemory()->GetSize(), 1);
}

TEST(EventQueryTest, EqualCountsKeepTheOrderOfAddition) {
  cEventDatabase db("Order");
  db.AddEvent("One", "npc", "talk", "")->AddCriteria("a");
  db.AddEvent("Two", "npc", "talk", "")->AddCriteria("a");
  cEvent* pMore = db.AddEvent("Three", "npc", "talk", "");
  pMore->AddCriteria("a");
  // This fact is not set, so the event with the most criteria fails and the choice falls to the
  // two that tie at one.
  pMore->AddCriteria("missing");
  db.GetDefaultMemory()->SetFact("a");
  db.QueryBegin(nullptr);
  EXPECT_EQ(db.QueryExecute("npc", "talk", "", false)->GetName(), "One");
}

}  // namespace
}  // namespace vyke
