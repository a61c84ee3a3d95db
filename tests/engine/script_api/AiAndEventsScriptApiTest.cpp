// AI nodes from scripts: a container the test hands over (scripts get none from the engine),
// its lookups and the node iterators scripts make and assign.

#include <angelscript.h>
#include <gtest/gtest.h>

#include "engine/scene/AINodeContainer.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke {
namespace {

cAINodeContainer* gpContainer = nullptr;
cAINodeContainer* TestContainer() { return gpContainer; }
int IteratorRefs(cAINodeIterator* apIterator) { return apIterator ? apIterator->GetRefCount() : -1; }

class AiAndEventsScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpEngine = new test::cScriptApiTestEngine();
    for (const std::string& sLine : gpEngine->RegistrationLog()) ADD_FAILURE() << sLine;
    gpEngine->Engine()->RegisterGlobalFunction("cAINodeContainer@ TestContainer()",
                                               AngelScript::asFUNCTION(TestContainer), AngelScript::asCALL_CDECL);
    gpEngine->Engine()->RegisterGlobalFunction("int IteratorRefs(cAINodeIterator@+ it)",
                                               AngelScript::asFUNCTION(IteratorRefs), AngelScript::asCALL_CDECL);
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
  }
  void TearDown() override { gpContainer = nullptr; }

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
  EXPECT_EQ(gpEngine->Call<int>(pModule, "int Misses()"), 15);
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
      b = a;
      int lAfter = IteratorRefs(b);
      return first + " " + (lBefore == lAfter) + " " + Walk(b) + " " + Walk(a);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Empty()"), "false true");

  // What the engine's own iterator gives for the same circle.
  tString sExpected;
  cAINodeIterator* pIterator = mContainer.GetNodeIterator(cVector3f(0, 0, 0), 1.5f);
  while (pIterator->HasNext()) sExpected += pIterator->Next()->GetName();
  pIterator->Release();
  ASSERT_GE(sExpected.size(), 3u);
  EXPECT_EQ(sExpected.find("far"), tString::npos);
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Near()"), sExpected);

  const tString sRest = sExpected.substr(1);
  EXPECT_EQ(gpEngine->Call<tString>(pModule, "tString Copied()"),
            sExpected.substr(0, 1) + " true " + sRest + " " + sRest);
}

}  // namespace
}  // namespace vyke
