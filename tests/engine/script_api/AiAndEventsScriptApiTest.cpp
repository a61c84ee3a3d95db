// AI nodes from scripts: a container the test hands over (scripts get none from the engine),
// its lookups and the node iterators scripts make and assign.

#include <angelscript.h>
#include <gtest/gtest.h>

#include "engine/scene/AINodeContainer.h"
#include "engine/script/Event.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/FactStateContainer.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

cAINodeContainer* gpContainer = nullptr;
cAINodeContainer* TestContainer() { return gpContainer; }
int IteratorRefs(cAINodeIterator* apIterator) { return apIterator ? apIterator->GetRefCount() : -1; }
cEventDatabase* gpDatabase = nullptr;
cEventDatabase* TestDatabase() { return gpDatabase; }

class AiAndEventsScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpEngine = new test::cScriptApiTestEngine();
    for (const std::string& sLine : gpEngine->RegistrationLog()) ADD_FAILURE() << sLine;
    gpEngine->Engine()->RegisterGlobalFunction("cAINodeContainer@ TestContainer()",
                                               AngelScript::asFUNCTION(TestContainer), AngelScript::asCALL_CDECL);
    gpEngine->Engine()->RegisterGlobalFunction("int IteratorRefs(cAINodeIterator@+ it)",
                                               AngelScript::asFUNCTION(IteratorRefs), AngelScript::asCALL_CDECL);
    gpEngine->Engine()->RegisterGlobalFunction("cEventDatabase@+ TestDatabase()", AngelScript::asFUNCTION(TestDatabase),
                                               AngelScript::asCALL_CDECL);
  }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  void SetUp() override {
    // Three nodes near the origin, one far away.
    mContainer.AddNode("a", 10, cVector3f(0, 0, 0));
    mContainer.AddNode("b", 11, cVector3f(1, 0, 0));
    mContainer.AddNode("c", 12, cVector3f(0, 0, 1));
    mContainer.AddNode("far", 13, cVector3f(100, 0, 100));
    mContainer.Compile();
    gpContainer = &mContainer;
    gpDatabase = new cEventDatabase("Talk");
  }
  void TearDown() override {
    gpContainer = nullptr;
    gpDatabase->Release();
    gpDatabase = nullptr;
  }

  static test::cScriptApiTestEngine* gpEngine;
  cAINodeContainer mContainer{"Grunts", "GruntNode", cVector3f(0.5f, 1.8f, 0.5f)};
};
test::cScriptApiTestEngine* AiAndEventsScriptApiTest::gpEngine = nullptr;

TEST_F(AiAndEventsScriptApiTest, ContainerLookupsAndIndexesOutsideTheNodes) {
  auto* pModule = gpEngine->Build("nodes", R"(
    tString Lookups() {
      cAINodeContainer@ c = TestContainer();
      cVector3f size = c.GetCollideSize();
      return c.GetName() + " " + c.GetNodeName() + " " + c.GetNodeNum() + " " + size.y + " " + c.GetNode(1).GetName() +
             " " + c.GetNodeFromName("c").GetID() + " " + c.GetNodeFromID(13).GetName() + " " +
             c.GetNodeFromID(13).GetPosition().z;
    }
    int Misses() {
      cAINodeContainer@ c = TestContainer();
      int r = 0;
      if (c.GetNode(-1) is null) r |= 1;
      if (c.GetNode(c.GetNodeNum()) is null) r |= 2;
      if (c.GetNodeFromName("none") is null) r |= 4;
      if (c.GetNodeFromID(99) is null) r |= 8;
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Lookups()"), "Grunts GruntNode 4 1.800000 b 12 far 100.000000");
  test::cLogCapture log;
  EXPECT_EQ(gpEngine->Call<int>(pModule, "int Misses()"), 15);
  // An index outside the nodes is named; a name or id that matches none is no error.
  EXPECT_EQ(log.Count("ERROR: Node -1 does not exist in AI node container 'Grunts' (4 present)!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Node 4 does not exist in AI node container 'Grunts' (4 present)!\n"), 1);
  EXPECT_EQ(log.CountContaining("ERROR"), 2);
}

// The iterator walks the cells the circle touches; a copy goes on from the same point and the
// target keeps its own count.
TEST_F(AiAndEventsScriptApiTest, IteratorsFromFactoryContainerAndAssignment) {
  auto* pModule = gpEngine->Build("iterators", R"(
    tString Walk(cAINodeIterator@ it) {
      tString s;
      while (it.HasNext()) s += it.Next().GetName();
      return s;
    }
    tString Empty() {
      cAINodeIterator it;
      return "" + it.HasNext() + " " + (it.Next() is null);
    }
    tString Near() { return Walk(TestContainer().GetNodeIterator(cVector3f(0, 0, 0), 1.5f)); }
    tString Copied() {
      cAINodeIterator@ a = TestContainer().GetNodeIterator(cVector3f(0, 0, 0), 1.5f);
      tString first = a.Next().GetName();
      cAINodeIterator b;
      int lBefore = IteratorRefs(b);
      // The container's iterator, like the factory's, holds the one reference of its variable.
      bool bSameCount = IteratorRefs(a) == lBefore;
      b = a;
      int lAfter = IteratorRefs(b);
      return first + " " + (lBefore == lAfter) + " " + bSameCount + " " + Walk(b) + " " + Walk(a);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Empty()"), "false true");

  // What the engine's own iterator gives for the same circle.
  tString sExpected;
  cAINodeIterator* pIterator = mContainer.GetNodeIterator(cVector3f(0, 0, 0), 1.5f);
  EXPECT_EQ(pIterator->GetRefCount(), 1);
  while (pIterator->HasNext()) sExpected += pIterator->Next()->GetName();
  pIterator->Release();
  ASSERT_GE(sExpected.size(), 3u);
  EXPECT_EQ(sExpected.find("far"), tString::npos);
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Near()"), sExpected);

  const tString sRest = sExpected.substr(1);
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Copied()"),
            sExpected.substr(0, 1) + " true true " + sRest + " " + sRest);
}

// The event classes' members from a script, the database's name tables, events and memories: the
// default memory when a query is given none, the facts of added containers, and actions that
// change the query's memory for the next query. The database owns what it made: handles a script
// drops free nothing, and one it keeps outlives a Clear.
TEST_F(AiAndEventsScriptApiTest, EventMembersMemoriesAndActionsFromAScript) {
  auto* pModule = gpEngine->Build("events", R"(
    void Make() {
      cEvent@ e = TestDatabase().AddEvent("greet", "guard", "talk", "hall");
      e.SetOutput("Hello");
      TestDatabase().GetOwner("guard", false).SetGroupFlags(3);
    }
    tString Members() {
      cEventDatabase@ db = TestDatabase();
      cEvent@ e = db.GetEvent(0);
      cEventOwner@ owner = db.GetOwner("guard", false);
      cEventTrigger@ trigger = db.GetTrigger("talk", false);
      cEventScene@ scene = db.GetScene("hall", false);
      cEvent@ second = db.AddEvent("second", "thief", "talk", "yard");
      tString s = db.GetName() + " " + e.GetName() + e.GetId() + " " + e.GetOutput() + " " + owner.GetName() +
                  owner.GetId() + " " + owner.GetGroupFlags() + " " + trigger.GetName() + trigger.GetId() + " " +
                  scene.GetName() + scene.GetId();
      s += " | " + (db.GetOwner("cook", false) is null) + " " + db.GetOwner("cook", true).GetId() + " " +
           (db.GetOwner("cook", false) !is null) + " " + db.GetOwner("thief", false).GetId() + " " +
           db.GetScene("yard", false).GetId() + " " + db.GetEventNum() + " " + (db.GetEvent(1) is second) + " " +
           second.GetId();
      return s;
    }
    tString Memories() {
      cEventDatabase@ db = TestDatabase();
      cEvent@ angry = db.AddEvent("angry", "guard", "talk", "hall");
      angry.AddCriteriaStringCompare("mood", "angry", eEventCompareType_Equal);
      angry.AddActionIntOp("count", 3, eEventOpType_Add);
      angry.AddActionStringSet("mood", "calm");
      cEvent@ counted = db.AddEvent("counted", "guard", "talk", "hall");
      counted.AddCriteriaIntCompare("count", 2, 4, eEventCompareType_InsideInterval);
      counted.AddCriteriaStringCompare("mood", "calm", eEventCompareType_Equal);

      cFactStateContainer@ memory = db.CreateFactStateContainer();
      cFactStateContainer@ extra = db.CreateFactStateContainer();
      extra.SetFactString("mood", "angry");
      db.QueryBegin(memory);
      tString s = db.QueryExecute("guard", "talk", "hall", false).GetName();
      db.QueryBegin(memory);
      db.QueryAddFactStates(extra);
      s += " " + db.QueryExecute("guard", "talk", "hall", false).GetName() + " " + memory.GetSize();

      db.GetDefaultMemory().SetFactString("mood", "angry");
      db.QueryBegin(null);
      s += " | " + db.QueryExecute("guard", "talk", "hall", true).GetName() + " " + db.GetDefaultMemory().GetSize();
      s += " " + db.QueryExecute("guard", "talk", "hall", false).GetName();

      extra.SetFactInt("count", 9);
      extra.SetFact("seen");
      s += " | " + extra.GetSize();
      extra.Clear();
      s += " " + extra.GetSize();
      db.DestroyFactStateContainer(extra);
      return s;
    }
    tString Cleared() {
      cEventDatabase@ db = TestDatabase();
      cEvent@ kept = db.GetEvent(0);
      db.Clear();
      return "" + db.GetEventNum() + " " + (db.GetOwner("guard", false) is null) + " " + kept.GetName() + " " +
             db.GetDefaultMemory().GetSize();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_TRUE(gpEngine->Run(pModule, "void Make()"));
  // The script's handles are gone; the event is the database's still, held by it alone.
  ASSERT_EQ(gpDatabase->GetEventNum(), 1);
  EXPECT_EQ(gpDatabase->GetEvent(0)->GetOutput(), "Hello");
  EXPECT_EQ(gpDatabase->GetEvent(0)->GetRefCount(), 1);
  EXPECT_EQ(gpDatabase->GetOwner("guard", false)->GetRefCount(), 1);

  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Members()"),
            "Talk greet0 Hello guard0 3 talk0 hall0 | true 2 true 1 1 2 true 1");
  // Without the mood fact "greet" (no criteria) is all that holds; the added container brings it.
  // The default memory takes the actions: the count of 3 and the calm mood select "counted".
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Memories()"), "greet angry 0 | angry 2 counted | 3 0");
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Cleared()"), "0 true greet 0");
}

// Actions a script performs by hand go to the query's memory, as a query's own do: twice adds the
// count twice, and the facts they set let the event that asks for them win.
TEST_F(AiAndEventsScriptApiTest, ActionsPerformedByAScriptChangeTheQueryMemory) {
  auto* pModule = gpEngine->Build("performed", R"(
    tString Performed() {
      cEventDatabase@ db = TestDatabase();
      cEvent@ raise = db.AddEvent("raise", "guard", "talk", "hall");
      raise.AddActionIntOp("count", 3, eEventOpType_Add);
      raise.AddActionFactSet("seen");
      cEvent@ counted = db.AddEvent("counted", "guard", "talk", "hall");
      counted.AddCriteriaIntCompare("count", 6, eEventCompareType_Equal);
      counted.AddCriteria("seen");
      cFactStateContainer@ memory = db.CreateFactStateContainer();
      db.QueryBegin(memory);
      tString s = db.QueryExecute("guard", "talk", "hall", false).GetName() + " " + memory.GetSize();
      db.PerformEventActions(raise);
      db.PerformEventActions(raise);
      s += " " + memory.GetSize() + " " + db.QueryExecute("guard", "talk", "hall", false).GetName();
      s += " " + (db.QueryExecute("guard", "yell", "hall", false) is null);
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Performed()"), "raise 0 2 counted true");
}

// The engine reaches the scriptable part of an object a script holds (a handle saved with a
// script object) through the class's getter: the event classes and the iterator give themselves;
// nodes and containers are none, so they give nothing.
TEST_F(AiAndEventsScriptApiTest, EveryScriptableClassGivesItselfAsItsBase) {
  cEvent* pEvent = gpDatabase->AddEvent("greet", "guard", "talk", "hall");
  cEventOwner* pOwner = gpDatabase->GetOwner("guard", false);
  cEventTrigger* pTrigger = gpDatabase->GetTrigger("talk", false);
  cEventScene* pScene = gpDatabase->GetScene("hall", false);
  cFactStateContainer* pMemory = gpDatabase->CreateFactStateContainer();
  cAINodeIterator iterator;
  ASSERT_NE(pEvent, nullptr);
  ASSERT_NE(pOwner, nullptr);
  ASSERT_NE(pTrigger, nullptr);
  ASSERT_NE(pScene, nullptr);
  ASSERT_NE(pMemory, nullptr);
  struct cObject {
    const char* msClass;
    void* mpAsRegistered;
    iScriptableBaseClass* mpBase;
  };
  const cObject vObjects[] = {
      {"cEvent", pEvent, pEvent},
      {"cEventTrigger", pTrigger, pTrigger},
      {"cEventScene", pScene, pScene},
      {"cEventOwner", pOwner, pOwner},
      {"cFactStateContainer", pMemory, pMemory},
      {"cEventDatabase", gpDatabase, gpDatabase},
      {"cAINodeIterator", &iterator, &iterator},
      {"cAINode", mContainer.GetNode(0), nullptr},
      {"cAINodeContainer", &mContainer, nullptr},
  };
  for (const cObject& o : vObjects) {
    cScriptClassInfo* pInfo = FindScriptClassInfo(o.msClass);
    ASSERT_NE(pInfo, nullptr) << o.msClass;
    ASSERT_NE(pInfo->mpBaseObjectGetter, nullptr) << o.msClass;
    EXPECT_EQ(pInfo->mpBaseObjectGetter(o.mpAsRegistered), o.mpBase) << o.msClass;
    if (o.mpBase != nullptr) {
      EXPECT_EQ(o.mpBase->GetScriptableClassName(), o.msClass);
    }
  }
}

}  // namespace
}  // namespace vyke
