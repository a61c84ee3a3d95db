/*
 * Compiled scripts call the noise generator and the AI module's event databases here, and their
 * results are compared with direct C++ calls or worked values. One script engine serves the suite,
 * while each test has a generator and an AI module of its own, which SetUp hands to the script
 * bindings and TearDown takes away again. A test builds a script module, runs its functions by
 * their declarations and reads back a number or a string that packs several checks. For refused
 * calls it also counts log lines. Parts that need an enumeration ask the registry for it first,
 * since a script that names an unknown type does not compile.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/AI.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Generate.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using namespace AngelScript;

// The fixture sets just the AI and noise modules, so its scripts should call the functions of
// these two; the GUI helpers tested here are ones that run without a GUI module.
class GuiNoiseScriptApiTest : public ::testing::Test {
 protected:
  // Registering the whole script interface is done once, and every test compiles into the same
  // engine under module names of its own.
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  void SetUp() override {
    cEngineScriptModules modules;
    modules.mpAI = &mAI;
    modules.mpGenerate = &mGenerate;
    SetEngineScriptModules(modules);
  }
  // TearDown runs before the fixture's members are destroyed. The bindings therefore let go of mAI
  // and mGenerate while both still exist, and the longer-lived engine is not left with pointers to
  // them.
  void TearDown() override { SetEngineScriptModules(cEngineScriptModules()); }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;

  // A new AI module for each test makes the database counts below start from 0, whatever the tests
  // before it created.
  cAI mAI;
  cGenerate mGenerate;
};
test::cScriptApiTestEngine* GuiNoiseScriptApiTest::gpEngine = nullptr;

TEST_F(GuiNoiseScriptApiTest, NoiseParametersAndNoisesFromScripts) {
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  // The float members are compared inside the script and shown as a fixed text or "?", so the
  // expected strings do not depend on how the engine prints a float.
  asIScriptModule* pModule = Script().Build("noise", R"(
    tString Defaults() {
      cFractalNoiseParams p;
      return "" + p.mlNumOfOctaves + " " + (p.mfStartFrequency == 1 ? "1" : "?") + " " +
             (p.mfStartAmplitude == 1 ? "1" : "?") + " " + p.mbUseAbsResult + " " + (p.mfOctaveMul == 2 ? "2" : "?");
    }
    tString Assigned() {
      cFractalNoiseParams a; cFractalNoiseParams b;
      a.mlNumOfOctaves = 3; a.mfStartFrequency = 0.5f; a.mbUseAbsResult = true; a.mfOctaveMul = 3;
      b = a;
      a.mlNumOfOctaves = 4;
      return "" + b.mlNumOfOctaves + " " + (b.mfStartFrequency == 0.5f ? "0.5" : "?") + " " + b.mbUseAbsResult + " " +
             (b.mfOctaveMul == 3 ? "3" : "?");
    }
    float NoOctaves() { cFractalNoiseParams p; p.mlNumOfOctaves = 0; return cGenerate_FractalNoise1D(1.37f, p); }
    float Octaves() { cFractalNoiseParams p; return cGenerate_FractalNoise2D(cVector2f(1.37f, 0.4f), p); }
    float Cosine() { return cGenerate_GetNoiseCosine1D(1.37f); }
    float Cubic() { return cGenerate_GetNoiseCubic1D(1.37f); }
    float Perlin() { return cGenerate_GetNoisePerlin1D(1.37f); }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Defaults()"), "8 1 1 false 2");
  // The assignment copies the values: a is set to 4 octaves after b took 3, and b still shows 3.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Assigned()"), "3 0.5 true 3");
  // With no octave to add the sum stays at its start, so the result is exactly 0 and can be
  // compared without a tolerance.
  EXPECT_EQ(Script().Call<float>(pModule, "float NoOctaves()"), 0.0f);
  cFractalNoiseParams params;
  // Default-made parameters on both sides: the equality also shows that the script's defaults are
  // those of the C++ type.
  EXPECT_EQ(Script().Call<float>(pModule, "float Octaves()"), mGenerate.FractalNoise2D(cVector2f(1.37f, 0.4f), params));
  const float fCosine = Script().Call<float>(pModule, "float Cosine()");
  const float fCubic = Script().Call<float>(pModule, "float Cubic()");
  const float fPerlin = Script().Call<float>(pModule, "float Perlin()");
  EXPECT_EQ(fCosine, mGenerate.GetNoiseCosine1D(1.37f));
  EXPECT_EQ(fCubic, mGenerate.GetNoiseCubic1D(1.37f));
  EXPECT_EQ(fPerlin, mGenerate.GetNoisePerlin1D(1.37f));
  // The three noises must differ at 1.37. If two gave the same value there, the checks above could
  // not tell a binding that calls the wrong one of them.
  EXPECT_NE(fCosine, fCubic);
  EXPECT_NE(fCubic, fPerlin);
  EXPECT_NE(fCosine, fPerlin);

  // The member's type must be known to the script engine before a script can convert it, so this
  // part is left out without the enumeration. The value 2 is the default type, and the fractal
  // test below gets Perlin noise when it leaves the type alone.
  if (FindScriptEnum("eNoiseType") != nullptr) {
    pModule = Script().Build("noisetype", "int Type() { cFractalNoiseParams p; return int(p.mNoiseType); }");
    ASSERT_NE(pModule, nullptr);
    EXPECT_EQ(Script().Call<int>(pModule, "int Type()"), 2);
  }
}

// The fractal sums by the rule of their parameters, worked from the single noises: the first
// octave at the start frequency and amplitude, each further one at the frequency times the factor
// and the amplitude divided by it, absolute values summed when asked; the 2D and 3D noises are
// the generate module's own.
TEST_F(GuiNoiseScriptApiTest, FractalNoisesSumTheirOctavesOfTheNamedNoise) {
  // The script below has a function with an eNoiseType parameter, so without the enumeration the
  // whole module would fail to compile.
  if (FindScriptEnum("eNoiseType") == nullptr) GTEST_SKIP() << "the noise type enum is not registered yet";
  asIScriptModule* pModule = Script().Build("fractal", R"(
    float Two2D() {
      cFractalNoiseParams p; p.mlNumOfOctaves = 2; p.mfStartFrequency = 0.5f; p.mfStartAmplitude = 3; p.mfOctaveMul = 4;
      return cGenerate_FractalNoise2D(cVector2f(1.3f, 0.7f), p);
    }
    float Abs3D() {
      cFractalNoiseParams p; p.mlNumOfOctaves = 2; p.mbUseAbsResult = true;
      return cGenerate_FractalNoise3D(cVector3f(0.3f, 1.6f, 2.2f), p);
    }
    float One(eNoiseType aType) { cFractalNoiseParams p; p.mlNumOfOctaves = 1; p.mNoiseType = aType; return cGenerate_FractalNoise1D(0.85f, p); }
    float OneCosine() { return One(eNoiseType_Cosine); }
    float OneCubic() { return One(eNoiseType_Cubic); }
    float OnePerlin() { return One(eNoiseType_Perlin); }
    float Cosine2D() { return cGenerate_GetNoiseCosine2D(cVector2f(1.3f, 0.7f)); }
    float Cubic2D() { return cGenerate_GetNoiseCubic2D(cVector2f(1.3f, 0.7f)); }
    float Perlin2D() { return cGenerate_GetNoisePerlin2D(cVector2f(1.3f, 0.7f)); }
    float Perlin3D() { return cGenerate_GetNoisePerlin3D(cVector3f(0.3f, 1.6f, 2.2f)); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The same points as in the script texts; a change on one side has to be made on the other.
  const cVector2f v2(1.3f, 0.7f);
  const cVector3f v3(0.3f, 1.6f, 2.2f);
  // The single noises come first and must match exactly. The sums below are worked out from the
  // C++ ones, so they say something about the scripts only once these agree.
  EXPECT_EQ(Script().Call<float>(pModule, "float Cosine2D()"), mGenerate.GetNoiseCosine2D(v2));
  EXPECT_EQ(Script().Call<float>(pModule, "float Cubic2D()"), mGenerate.GetNoiseCubic2D(v2));
  EXPECT_EQ(Script().Call<float>(pModule, "float Perlin2D()"), mGenerate.GetNoisePerlin2D(v2));
  EXPECT_EQ(Script().Call<float>(pModule, "float Perlin3D()"), mGenerate.GetNoisePerlin3D(v3));
  // Start frequency 0.5, amplitude 3 and factor 4 give a first octave at half the point with
  // weight 3. The second has frequency 0.5 * 4 = 2 and weight 3 / 4 = 0.75. The tolerance allows
  // for rounding, as the sum is formed here in another way.
  EXPECT_NEAR(Script().Call<float>(pModule, "float Two2D()"),
              3 * mGenerate.GetNoisePerlin2D(v2 * 0.5f) + 0.75f * mGenerate.GetNoisePerlin2D(v2 * 2.0f), 1e-5f);
  // The defaults are frequency 1, amplitude 1 and factor 2, so the second octave lies at twice the
  // point with weight 0.5. The absolute value is taken of each octave and not of the sum, which
  // would differ when the two have opposite signs.
  EXPECT_NEAR(Script().Call<float>(pModule, "float Abs3D()"),
              std::fabs(mGenerate.GetNoisePerlin3D(v3)) + 0.5f * std::fabs(mGenerate.GetNoisePerlin3D(v3 * 2.0f)),
              1e-5f);
  // One octave at the default frequency and amplitude of 1 is the plain noise itself, so these
  // three lines show that the chosen type selects the noise.
  EXPECT_NEAR(Script().Call<float>(pModule, "float OneCosine()"), mGenerate.GetNoiseCosine1D(0.85f), 1e-6f);
  EXPECT_NEAR(Script().Call<float>(pModule, "float OneCubic()"), mGenerate.GetNoiseCubic1D(0.85f), 1e-6f);
  EXPECT_NEAR(Script().Call<float>(pModule, "float OnePerlin()"), mGenerate.GetNoisePerlin1D(0.85f), 1e-6f);
}

// The immediate-mode GUI helpers are declared without a result: a script gets nothing to use.
TEST_F(GuiNoiseScriptApiTest, ImGuiHelpersGiveScriptsNothing) {
  asIScriptModule* pModule = Script().Build("imgui", R"(void Call() { cGui_GetImGuiIdFromName("button"); })");
  ASSERT_NE(pModule, nullptr);
  EXPECT_TRUE(Script().Run(pModule, "void Call()"));
  std::string sMessages;
  // Build gives null for a script that does not compile. Returning the result of a call that has
  // none is the compile error wanted here, so this checks the declaration and not the function.
  EXPECT_EQ(Script().Build("imgui_result", R"(uint64 Id() { return cGui_GetImGuiIdFromName("button"); })", &sMessages),
            nullptr);
  if (FindScriptEnum("eImGuiStateVar") != nullptr) {
    // Values past the last state variable give the empty suffix, not a read past the table.
    pModule = Script().Build("imgui_var", "void Var() { cGui_GetImGuiStateVarString(eImGuiStateVar(9)); }");
    ASSERT_NE(pModule, nullptr);
    EXPECT_TRUE(Script().Run(pModule, "void Var()"));
  }
}

// Databases come from the AI module; a script's handle holds a reference of its own.
TEST_F(GuiNoiseScriptApiTest, EventDatabasesOfTheAiModule) {
  // Make drops all its handles at its end, Query reads its results while it still holds them, and
  // Destroy gives its database back at once. The counts after each call tell these cases apart.
  asIScriptModule* pModule = Script().Build("events", R"(
    void Make() {
      cEventDatabase@ db = cAI_CreateEventDatabase("Talk");
      cEvent@ e = db.AddEvent("greet", "guard", "talk", "");
      e.SetOutputId(7);
    }
    tString Query() {
      cEventDatabase@ db = cAI_CreateEventDatabase("Query");
      cEvent@ e = db.AddEvent("greet", "guard", "talk", "");
      e.SetOutputId(7);
      cEventOwner@ owner = db.GetOwner("guard", false);
      owner.SetGroupFlags(5);
      db.QueryBegin(null);
      cEvent@ four = db.QueryExecuteMultiOwner(4, "talk", "", false);
      cEvent@ two = db.QueryExecuteMultiOwner(2, "talk", "", false);
      return "" + owner.GetGroupFlags() + " " + e.GetOutputId(123) + " " + e.GetOutputId(0) + " " +
             (four is e) + " " + (two is null) + " " + (db.GetEvent(1) is null);
    }
    void Destroy() { cAI_DestroyEventDatabase(cAI_CreateEventDatabase("Gone")); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The script's handles are gone; the database lives on in the AI module (a freed one would
  // also be a double delete at the module's end).
  ASSERT_TRUE(Script().Run(pModule, "void Make()"));
  EXPECT_EQ(mAI.GetEventDatabaseCount(), 1u);
  {
    test::cLogCapture log;
    // The group flags are 5, which is 4 + 1. Asking for group 4 shares a bit with them and finds
    // the event, while 2 shares none and gives null. The output ID reads 7 with either argument,
    // because the event has one set. The database holds event 0 alone, so event 1 is null too.
    EXPECT_EQ(Script().Call<tString>(pModule, "tString Query()"), "5 7 7 true true true");
    // The line comes from the script's GetEvent(1). Count is given the whole text with its level
    // and line end, so a change in the wording fails here.
    EXPECT_EQ(log.Count("ERROR: Event 1 does not exist in eventdatabase 'Query'!\n"), 1);
  }
  // "Talk" and "Query" both live on in the AI module without a script handle.
  EXPECT_EQ(mAI.GetEventDatabaseCount(), 2u);
  ASSERT_TRUE(Script().Run(pModule, "void Destroy()"));
  // The database "Gone" was made and destroyed within the call, so the count is back at 2.
  EXPECT_EQ(mAI.GetEventDatabaseCount(), 2u);
}

// Criteria and actions a script gives its events decide the query: the event whose criteria
// all hold and are the most wins, and its actions change the facts the next query reads.
TEST_F(GuiNoiseScriptApiTest, EventCriteriaAndActionsFromAScript) {
  // The events are all added before SetupData, and the queries come after it. QueryBegin names the
  // container whose facts the following queries read and their actions change. The last argument
  // of QueryExecute says whether the winner's actions run, so only the second query, with true,
  // changes any facts.
  asIScriptModule* pModule = Script().Build("event_rules", R"(
    tString Rules() {
      cEventDatabase@ db = cAI_CreateEventDatabase("Rules");
      cEvent@ idle = db.AddEvent("idle", "guard", "see", "hall");
      cEvent@ hot = db.AddEvent("hot", "guard", "see", "hall");
      hot.AddCriteria("alarm");
      hot.AddCriteriaFloatCompare("heat", 2.0f, eEventCompareType_Greater);
      hot.AddActionFloatOp("heat", 2.0f, eEventOpType_Mul);
      hot.AddActionFactSet("seen");
      cEvent@ burning = db.AddEvent("burning", "guard", "see", "hall");
      burning.AddCriteria("seen");
      burning.AddCriteriaFloatCompare("heat", 4.0f, 6.0f, eEventCompareType_InsideInterval);
      burning.AddCriteria("alarm");
      tString s = "" + idle.GetCriterionNum() + " " + hot.GetCriterionNum() + " " + hot.GetActionNum() + " " +
                  burning.GetCriterionNum() + " " + burning.GetActionNum();
      s += " " + (db.GetTrigger("see", false) !is null) + " " + (db.GetScene("hall", false) !is null) + " " +
           (db.GetTrigger("hear", false) is null) + " " + (db.GetScene("yard", false) is null) + " " +
           db.GetScene("yard", true).GetName() + " " + (db.GetScene("yard", false) !is null);
      db.SetupData();
      cFactStateContainer@ memory = db.CreateFactStateContainer();
      db.QueryBegin(memory);
      s += " | " + db.QueryExecute("guard", "see", "hall", false).GetName();
      memory.SetFact("alarm"); memory.SetFactFloat("heat", 2.5f);
      s += " " + db.QueryExecute("guard", "see", "hall", true).GetName();
      s += " " + db.QueryExecute("guard", "see", "hall", false).GetName();
      memory.RemoveFact("alarm");
      s += " " + db.QueryExecute("guard", "see", "hall", false).GetName() + " " + memory.GetSize();
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Heat 2.5 is above 2: "hot" runs, doubles it to 5 and sets "seen", which with the alarm lets
  // "burning" (three criteria) win; without the alarm only "idle" is left.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Rules()"),
            "0 2 2 3 0 true true true true yard true | idle hot burning idle 2");
}

// A database destroyed twice, used after it was destroyed, or mixed into another database's query
// is refused with a line; nothing reads freed memory (the address sanitizer run checks it). A
// handle kept in a global outlives the AI module's end and frees the database as the engine goes.
TEST_F(GuiNoiseScriptApiTest, AMisusedEventDatabaseIsRefusedWithALine) {
  // The three misuse functions run one after another on the same AI module, so the database counts
  // below build on what the earlier ones left. Keep comes last because its database stays.
  asIScriptModule* pModule = Script().Build("event_misuse", R"(
    cEventDatabase@ gKept;
    void Twice() {
      cEventDatabase@ db = cAI_CreateEventDatabase("Twice");
      cAI_DestroyEventDatabase(db);
      cAI_DestroyEventDatabase(db);
    }
    tString AfterDestroy() {
      cEventDatabase@ db = cAI_CreateEventDatabase("Late");
      cEvent@ kept = db.AddEvent("greet", "guard", "talk", "");
      cFactStateContainer@ memory = db.CreateFactStateContainer();
      cAI_DestroyEventDatabase(db);
      cEvent@ added = db.AddEvent("again", "guard", "talk", "");
      db.QueryBegin(memory);
      memory.SetFactInt("mood", 2);
      cEvent@ found = db.QueryExecute("guard", "talk", "", true);
      kept.AddCriteriaIntCompare("mood", 1, eEventCompareType_Equal);
      return db.GetName() + " " + (added is null) + " " + (found is null) + " " + db.GetEventNum() + " " +
             kept.GetName() + " " + memory.GetSize();
    }
    tString OtherQuery() {
      cEventDatabase@ a = cAI_CreateEventDatabase("A");
      cEventDatabase@ b = cAI_CreateEventDatabase("B");
      cEvent@ e = a.AddEvent("greet", "guard", "talk", "");
      e.AddCriteriaIntCompare("mood", 1, eEventCompareType_Equal);
      cFactStateContainer@ theirs = b.CreateFactStateContainer();
      theirs.SetFactInt("mood", 1);
      a.QueryBegin(theirs);
      a.QueryAddFactStates(theirs);
      b.DestroyFactStateContainer(theirs);
      @theirs = null;
      a.PerformEventActions(b.AddEvent("y", "guard", "talk", ""));
      cAI_DestroyEventDatabase(b);
      cEvent@ found = a.QueryExecute("guard", "talk", "", false);
      cEvent@ foreign = b.AddEvent("x", "guard", "talk", "");
      a.PerformEventActions(a.GetEvent(0));
      return "" + (found is null) + " " + (foreign is null);
    }
    void Keep() { @gKept = cAI_CreateEventDatabase("Kept"); gKept.AddEvent("greet", "guard", "talk", ""); }
  )");
  ASSERT_NE(pModule, nullptr);
  {
    test::cLogCapture log;
    ASSERT_TRUE(Script().Run(pModule, "void Twice()"));
    // The script's handle keeps the database object alive after the first destroy, so the second
    // one can still name it in its line.
    EXPECT_EQ(log.Count("ERROR: cAI_DestroyEventDatabase: Can't destroy event database 'Twice': the script did not "
                        "make it, or gave it back already\n"),
              1);
    // A single error in all shows that the first destroy went through without a complaint.
    EXPECT_EQ(log.CountContaining("ERROR"), 1);
    EXPECT_EQ(mAI.GetEventDatabaseCount(), 0u);
  }
  {
    test::cLogCapture log;
    // The retired database is empty and refuses every change; what the script kept of it stays.
    EXPECT_EQ(Script().Call<tString>(pModule, "tString AfterDestroy()"), "Late true true 0 greet 0");
    // Each refused call is logged under its own name, so a line that blames the wrong call fails
    // the exact text.
    for (const char* pCall : {"AddEvent", "QueryBegin", "QueryExecute"}) {
      EXPECT_EQ(log.Count(std::string("ERROR: Eventdatabase 'Late' was destroyed; ") + pCall + " is refused!\n"), 1)
          << pCall;
    }
    EXPECT_EQ(mAI.GetEventDatabaseCount(), 0u);
  }
  {
    test::cLogCapture log;
    // The container of B never joined A's query, so A finds no mood and no event holds.
    EXPECT_EQ(Script().Call<tString>(pModule, "tString OtherQuery()"), "true true");
    EXPECT_EQ(log.Count("ERROR: A fact state container of another eventdatabase can not be the memory of 'A'!\n"), 1);
    EXPECT_EQ(log.Count("ERROR: A fact state container of another eventdatabase can not join the query of 'A'!\n"),
              1);
    // The event "y" is made while B still exists, so it is refused for belonging to another
    // database and not for being null.
    EXPECT_EQ(log.Count("ERROR: Event 'y' is not of eventdatabase 'A'; its actions are not performed!\n"), 1);
    EXPECT_EQ(log.Count("ERROR: Eventdatabase 'B' was destroyed; AddEvent is refused!\n"), 1);
    // B was destroyed inside the script, which leaves A alone; neither "Twice" nor "Late" is
    // counted any more.
    EXPECT_EQ(mAI.GetEventDatabaseCount(), 1u);
  }
  // The fixture's mAI ends with this test, while the engine and the script module with gKept last
  // until TearDownTestSuite. That order lets the handle outlive the AI module.
  ASSERT_TRUE(Script().Run(pModule, "void Keep()"));
  EXPECT_EQ(mAI.GetEventDatabaseCount(), 2u);
}

}  // namespace
}  // namespace vyke
