/*
 * Round-trip tests for saving and loading script objects: script source is compiled, an instance
 * is filled by calling its own methods, its properties are written into a save-data tree, and a
 * second instance is loaded from that tree. Results are mostly compared through a string the
 * script builds itself, so both the native memory and the script's view of it are exercised.
 * Handles take a second path: a save puts their targets into a registry under a key, and a load
 * points handles back by looking that key up. The remaining tests cover mismatched, absent or
 * unresolvable records through captured log lines. The engine, module and context are shared by
 * the objects of one test, so a module must outlive its objects.
 */
#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptHandleRegistry.h"
#include "engine/script/ScriptObjectSaveData.h"
#include "engine/script/ScriptStringContainers.h"
#include "engine/system/ID.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Declaration order matters here: tests address mlCount as property 0 of cSaved and mpInnerSet as
// property 1 of cInner. Share() stores one set in both mpShared and mvShared[0] and leaves
// mvShared[1] null, which gives the tests an aliased target and an empty handle in one array.
// Changing a default or a value in Fill() changes the expected strings below.
const char* const kSaved =
    "enum eMood { eMood_Calm, eMood_Angry }\n"
    "class cInner { int mlDepth = 0; cScriptStringSet@ mpInnerSet; }\n"
    "class cSaved {\n"
    "  int mlCount = 0;\n"
    "  float mfSpeed = 0;\n"
    "  tString msText;\n"
    "  eMood mMood = eMood_Calm;\n"
    "  [volatile] int mlVolatile = 0;\n"
    "  [nosave] int mlNoSave = 0;\n"
    "  [nodatasave] int mlNoData = 0;\n"
    "  cInner mInner;\n"
    "  array<int> mvValues;\n"
    "  cScriptStringSet mSet;\n"
    "  cScriptStringSet@ mpShared;\n"
    "  [nodatasave] cScriptStringSet@ mpSharedNoData;\n"
    "  cInner@ mpInnerHandle;\n"
    "  array<int>@ mpValuesHandle;\n"
    "  array<cScriptStringSet@> mvShared;\n"
    "  void Share() {\n"
    "    @mpShared = cScriptStringSet(); mpShared.Add(\"a\"); mpShared.Add(\"b\");\n"
    "    @mpSharedNoData = cScriptStringSet(); mpSharedNoData.Add(\"n\");\n"
    "    @mInner.mpInnerSet = cScriptStringSet(); mInner.mpInnerSet.Add(\"c\");\n"
    "    @mpInnerHandle = mInner; @mpValuesHandle = mvValues;\n"
    "    mvShared.resize(2); @mvShared[0] = mpShared;\n"
    "  }\n"
    "  void Mutate() { mpShared.Clear(); mpShared.Add(\"z\"); mpSharedNoData.Add(\"m\"); }\n"
    "  tString DescribeHandles() {\n"
    "    return (mpShared is null ? \"-\" : \"\" + mpShared.Size()) + \",\" +\n"
    "           (mpSharedNoData is null ? \"-\" : \"\" + mpSharedNoData.Size()) + \",\" +\n"
    "           (mInner.mpInnerSet is null ? \"-\" : \"\" + mInner.mpInnerSet.Size()) + \",\" +\n"
    "           (mpInnerHandle is null ? \"-\" : \"h\") + (mpValuesHandle is null ? \"-\" : \"h\") + \",\" +\n"
    "           mvShared.length() +\n"
    "           (mvShared.length() > 0 && mvShared[0] !is null && mvShared[0] is mpShared ? \"s\" : \"-\") +\n"
    "           (mvShared.length() > 1 && mvShared[1] !is null ? \"h\" : \"-\");\n"
    "  }\n"
    "  void Fill() {\n"
    "    mlCount = 7; mfSpeed = 2.5f; msText = \"hello\"; mMood = eMood_Angry;\n"
    "    mlVolatile = 1; mlNoSave = 2; mlNoData = 3; mInner.mlDepth = 9;\n"
    "    mvValues.resize(3); mvValues[0] = 4; mvValues[1] = 5; mvValues[2] = 6;\n"
    "    mSet.Add(\"x\"); mSet.Add(\"y\");\n"
    "  }\n"
    "  tString Describe() {\n"
    "    tString s = \"\" + mlCount + \",\" + mfSpeed + \",\" + msText + \",\" + int(mMood) + \",\" + mlVolatile +\n"
    "                \",\" + mlNoSave + \",\" + mlNoData + \",\" + mInner.mlDepth + \",\" + mvValues.length();\n"
    "    for (uint i = 0; i < mvValues.length(); ++i) s += \":\" + mvValues[i];\n"
    "    return s + \",\" + mSet.Size();\n"
    "  }\n"
    "}\n"
    "class cHandleOnly {\n"
    "  cScriptStringSet@ mpShared;\n"
    "  void Share() { @mpShared = cScriptStringSet(); mpShared.Add(\"a\"); }\n"
    "}\n"
    "class cPoints {\n"
    "  array<cVector3f> mvPoints;\n"
    "  void Fill() { mvPoints.resize(3); for (int i = 0; i < 3; ++i) mvPoints[i] = cVector3f(i, 2.5f * i, -3 - i); }\n"
    "  tString Describe() {\n"
    "    tString s = \"\" + mvPoints.length();\n"
    "    for (uint i = 0; i < mvPoints.length(); ++i)\n"
    "      s += \":\" + mvPoints[i].x + \" \" + mvPoints[i].y + \" \" + mvPoints[i].z;\n"
    "    return s;\n"
    "  }\n"
    "}\n";

// Each test gets its own engine, folder, module and context, because gtest builds a new fixture
// object per test. Class information lives outside the fixture, so it is cleared before and after.
class ScriptObjectSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class information is looked up through free functions and not through mScript, so
    // leftovers from an earlier test would still be found. It has to be emptied before the
    // registration on the next line fills it again.
    ClearScriptApiRegistries();
    mScript.RegisterScriptApi(nullptr);
    const tWString sPath = mFolder.Write("saved.vks", kSaved);
    mpModule.reset(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("saved", sPath)));
    // A script that does not compile ends SetUp here. gtest then skips the test body but still
    // runs TearDown, where resetting the null mpContext does nothing.
    ASSERT_TRUE(mpModule->CreateFromFile(sPath, nullptr, nullptr, false));
    mpContext.reset(static_cast<cScriptContextAS*>(mScript.CreateScriptContext("0_Base")));
  }
  // The context and module go while mScript is still alive, since members are destroyed only after
  // TearDown. Objects made in a test body are locals and are gone by then.
  void TearDown() override {
    mpContext.reset();
    mpModule.reset();
    ClearScriptApiRegistries();
  }

  // Source and target both carry the object name "saved1", which is why warnings about a target
  // also name 'saved1'. The handle keys contain property names only, so two such objects resolve
  // the same keys.
  std::unique_ptr<cScriptObjectAS> Make() {
    return std::unique_ptr<cScriptObjectAS>(
        static_cast<cScriptObjectAS*>(mScript.CreateScriptObject("saved1", "cSaved", mpContext.get(), mpModule.get())));
  }
  // The ASSERT macros return from the function they stand in and so need a void return type. That
  // is why running a method is separate from reading its result in Describe().
  void Run(cScriptObjectAS* apObject, const char* apDecl) {
    ASSERT_TRUE(mpContext->PrepareMethod(apObject, apDecl, -1));
    ASSERT_TRUE(mpContext->Execute());
  }
  // The returned string belongs to the context and lasts only until the context is prepared again
  // or released. Returning a copy lets a caller keep one result, as the vector test does with
  // sFilled, while it runs further methods.
  tString Describe(cScriptObjectAS* apObject, const char* apDecl = "tString Describe()") {
    Run(apObject, apDecl);
    return *static_cast<tString*>(mpContext->GetContext()->GetReturnObject());
  }
  tString DescribeHandles(cScriptObjectAS* apObject) { return Describe(apObject, "tString DescribeHandles()"); }
  // Searches the instance's properties by name and gives the address of the storage. For a handle
  // that is the address of the pointer variable, and for a member held by value it is the object
  // itself, so mInner can be cast straight to asIScriptObject. An unknown name gives null.
  static void* Property(cScriptObjectAS* apObject, const char* apName) {
    asIScriptObject* pInstance = apObject->GetInstance();
    for (asUINT i = 0; i < pInstance->GetPropertyCount(); ++i) {
      if (tString(pInstance->GetPropertyName(i)) == apName) return pInstance->GetAddressOfProperty(i);
    }
    return nullptr;
  }
  // Reads the pointer stored in a handle property without adding a reference, so the reference
  // counts compared in the tests are not disturbed. The name must exist, because the result of
  // Property() is dereferenced directly.
  static void* Handle(cScriptObjectAS* apObject, const char* apName) {
    return *static_cast<void**>(Property(apObject, apName));
  }

  // Declared ahead of the module and context: members are destroyed in reverse order, so the
  // engine outlives both of them.
  cLowLevelScriptAS mScript;
  test::cTempFolder mFolder;
  std::unique_ptr<cScriptModuleAS> mpModule;
  std::unique_ptr<cScriptContextAS> mpContext;
};

TEST_F(ScriptObjectSaveTest, PropertiesRoundTripByTheirMetadata) {
  auto pSource = Make();
  ASSERT_NE(pSource, nullptr);
  Run(pSource.get(), "void Fill()");
  // The fields are count, speed, text, mood, volatile, nosave, nodatasave, inner depth, array
  // length with its elements, and set size. "3:4:5:6" therefore means three elements holding 4, 5
  // and 6.
  ASSERT_EQ(Describe(pSource.get()), "7,2.500000,hello,1,1,2,3,9,3:4:5:6,2");

  // Only the sixth and seventh fields vary between the cases. Including "nosave" brings back
  // mlNoSave as 2, and skipping "nodatasave" turns mlNoData from 3 into 0. A zero is the
  // initializer of the fresh target, showing that no record was applied.
  const struct {
    bool mbIncludeNoSave;
    bool mbSkipNoDataSave;
    const char* mpLoaded;
    bool mbNoSaveRecord;
    bool mbNoDataRecord;
  } kCases[] = {
      {false, false, "7,2.500000,hello,1,0,0,3,9,3:4:5:6,2", false, true},
      {true, false, "7,2.500000,hello,1,0,2,3,9,3:4:5:6,2", true, true},
      {false, true, "7,2.500000,hello,1,0,0,0,9,3:4:5:6,2", false, false},
  };
  for (const auto& c : kCases) {
    cScriptObjectSaveData data;
    // The second argument clears the container first. The two flags after it choose which marked
    // properties get a record, and the load below is given the same pair.
    pSource->SaveToSaveData(&data, true, c.mbIncludeNoSave, c.mbSkipNoDataSave);
    // "volatile" is stronger than "nosave": it gets no record in any of the three cases, even when
    // mbIncludeNoSave is set.
    EXPECT_EQ(data.Find("mlVolatile"), nullptr);
    EXPECT_EQ(data.Find("mlNoSave") != nullptr, c.mbNoSaveRecord);
    EXPECT_EQ(data.Find("mlNoData") != nullptr, c.mbNoDataRecord);
    // An enumeration is saved as a 4-byte int32.
    cScriptPropertySaveData* pMood = data.Find("mMood");
    ASSERT_NE(pMood, nullptr);
    EXPECT_EQ(pMood->mpClass, FindScriptClassInfo("int32"));
    EXPECT_EQ(pMood->mvBlock.size(), 4u);
    // A nested object saves its own properties.
    cScriptPropertySaveData* pInner = data.Find("mInner");
    ASSERT_NE(pInner, nullptr);
    ASSERT_NE(pInner->mpNested, nullptr);
    EXPECT_NE(pInner->mpNested->Find("mlDepth"), nullptr);
    ASSERT_NE(data.Find("mvValues"), nullptr);
    EXPECT_EQ(data.Find("mvValues")->mpArray->mvElements.size(), 3u);
    // An element's record is named after the array and its index with underscores around the
    // index, so element 1 of mvValues is "mvValues_1_". Handle keys for array elements are built
    // from the same names.
    EXPECT_EQ(data.Find("mvValues")->mpArray->mvElements[1]->msName, "mvValues_1_");

    auto pTarget = Make();
    test::cLogCapture log;
    pTarget->LoadFromSaveData(&data, c.mbIncludeNoSave, c.mbSkipNoDataSave);
    EXPECT_EQ(Describe(pTarget.get()), c.mpLoaded) << c.mbIncludeNoSave << c.mbSkipNoDataSave;
  }
}

// A registered value type in an array is saved element by element through its class info and
// assigned back into an empty array of that type.
TEST_F(ScriptObjectSaveTest, AnArrayOfVectorsComesBackIntoAnEmptyArray) {
  auto MakePoints = [this](const char* apName) {
    return std::unique_ptr<cScriptObjectAS>(
        static_cast<cScriptObjectAS*>(mScript.CreateScriptObject(apName, "cPoints", mpContext.get(), mpModule.get())));
  };
  auto pSource = MakePoints("points1");
  ASSERT_NE(pSource, nullptr);
  Run(pSource.get(), "void Fill()");
  const tString sFilled = Describe(pSource.get());
  // Point i is (i, 2.5 * i, -3 - i), so i = 2 gives 2, 5 and -5. The three components differ in
  // each point, so swapped components or elements would show.
  ASSERT_EQ(sFilled, "3:0.000000 0.000000 -3.000000:1.000000 2.500000 -4.000000:2.000000 5.000000 -5.000000");

  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, false);
  cScriptPropertySaveData* pPoints = data.Find("mvPoints");
  ASSERT_NE(pPoints, nullptr);
  ASSERT_NE(pPoints->mpArray, nullptr);
  ASSERT_EQ(pPoints->mpArray->mvElements.size(), 3u);
  EXPECT_EQ(pPoints->mpArray->mvElements[2]->msName, "mvPoints_2_");
  EXPECT_EQ(pPoints->mpArray->mvElements[2]->mpClass, FindScriptClassInfo("cVector3f"));

  auto pTarget = MakePoints("points2");
  ASSERT_NE(pTarget, nullptr);
  // The target starts with no elements, so the load has to size the array from the saved records
  // before it can assign the three vectors.
  ASSERT_EQ(Describe(pTarget.get()), "0");
  test::cLogCapture log;
  pTarget->LoadFromSaveData(&data, false, false);
  EXPECT_EQ(Describe(pTarget.get()), sFilled);
}

// Members of the engine's value types and of its counted oscillation and smooth interpolation
// come back from a save: each value whole, the oscillation with its speed, the interpolation with
// its maximum and without its values.
TEST_F(ScriptObjectSaveTest, EngineValueTypesAndCountedMembersComeBackFromASave) {
  // Fill() gives the members distinct, mostly unequal values so that a shifted or truncated copy
  // is visible in the text. mId is not touched by the script: the test writes and compares it from
  // C++. Describe() changes the object, since it feeds mSmooth and advances mOsc, so it is run
  // once and only on the target.
  const char* const kValues =
      "class cValues {\n"
      "  cDate mDate; tID mId; cMatrixf mMtx; cQuaternion mQuat; cRect2l mRect; cRect2f mRectF; cPlanef mPlane;\n"
      "  cColor mCol; tWString msWide; cVector2l mv2l; cVector4f mv4;\n"
      "  cLinearOscillation mOsc; cSmoothInterpolationf mSmooth;\n"
      "  void Fill() {\n"
      "    mDate.seconds = 9; mDate.minutes = 7; mDate.hours = 14; mDate.month_day = 5; mDate.month = 2;\n"
      "    mDate.year = 2012; mDate.week_day = 3; mDate.year_day = 40;\n"
      "    mMtx = cMatrixf(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);\n"
      "    mQuat = cQuaternion(4, 1, 2, 3); mRect = cRect2l(1, -2, 3, 4); mRectF = cRect2f(0.5f, 1, 2, 3);\n"
      "    mPlane = cPlanef(0, 1, 0, -2); mCol = cColor(0.25f, 0.5f, 0.75f, 1);\n"
      "    msWide = tString(\"wide\"); mv2l = cVector2l(-7, 8); mv4 = cVector4f(1, 2, 3, 4);\n"
      "    mOsc.SetUp(0, 1, 0, 0.5f, 2); mOsc.Update(1); mOsc.Update(1);\n"
      "    mSmooth.SetMaxValues(3); mSmooth.Add(1); mSmooth.Add(2);\n"
      "  }\n"
      "  tString Describe() {\n"
      "    float fOut = mSmooth.GetOutput();\n"
      "    mSmooth.Add(1); mSmooth.Add(2); mSmooth.Add(3); mSmooth.Add(4);\n"
      "    mOsc.Update(0.25f);\n"
      "    return \"\" + mDate + \" \" + mDate.week_day + \" \" + mDate.year_day + \" \" + mMtx.GetElement(3, 2) + \" \" +\n"
      "           mQuat + \" \" + mRect + \" \" + mRectF.x + \" \" + mPlane + \" \" + mCol + \" \" + cString_To8Char(msWide) +\n"
      "           \" \" + mv2l + \" \" + mv4.w + \" \" + mOsc.val + \" \" + (fOut != fOut) + \" \" + mSmooth.GetOutput();\n"
      "  }\n"
      "}\n";
  const tWString sPath = mFolder.Write("values.vks", kValues);
  // A second module in the same engine, next to the one from SetUp. It is declared before the
  // objects made from it, so it is destroyed after them when the test ends.
  std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("values", sPath)));
  ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
  auto MakeValues = [&](const char* apName) {
    return std::unique_ptr<cScriptObjectAS>(
        static_cast<cScriptObjectAS*>(mScript.CreateScriptObject(apName, "cValues", mpContext.get(), pModule.get())));
  };
  auto pSource = MakeValues("values1");
  ASSERT_NE(pSource, nullptr);
  Run(pSource.get(), "void Fill()");
  *static_cast<tID*>(Property(pSource.get(), "mId")) = tID(3, 17, 40);

  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, false);
  auto pTarget = MakeValues("values2");
  ASSERT_NE(pTarget, nullptr);
  // Capturing starts just before the load, so the check for ERROR lines at the end covers the load
  // and the Describe() call but not the compilation or the save.
  test::cLogCapture log;
  pTarget->LoadFromSaveData(&data, false, false);
  // After two updates of 1 at speed 0.5 the source oscillation had gone from 0 to 1, so 0.25 later
  // at speed 2 it reads 1 - 0.5 = 0.5. The interpolation's 3.000000 is the mean of 2, 3 and 4,
  // which needs the saved maximum of three. The "true" comes from fOut != fOut, which holds only
  // for NaN.
  EXPECT_EQ(*static_cast<tID*>(Property(pTarget.get(), "mId")), tID(3, 17, 40));
  // The oscillation was at its top, falling at 2: a quarter second later it is at 0.5. The
  // interpolation held two values and loads none (NaN), then keeps the last three of four.
  EXPECT_EQ(Describe(pTarget.get()),
            "(5/2/2012 14:07:09) 3 40 12.000000 (1.000000 : 2.000000 : 3.000000 : 4.000000) ((1 : -2)(3 : 4)) "
            "0.500000 ((0.000000 : 1.000000 : 0.000000 : -2.000000)) (0.250000 : 0.500000 : 0.750000 : 1.000000) wide "
            "(-7 : 8) 4.000000 0.500000 true 3.000000");
  // The first captured line is added to the failure message; the empty check is needed because
  // front() on an empty container is undefined.
  EXPECT_EQ(log.CountContaining("ERROR"), 0) << (log.Lines().empty() ? "" : log.Lines().front());
}

// A script object's string set and string-to-int map come back from its save with every element,
// key and value, into an object that held others.
TEST_F(ScriptObjectSaveTest, AScriptObjectsSetAndMapComeBackWithTheirContents) {
  const char* const kContainers =
      "class cLists {\n"
      "  cScriptStringSet mSet; cScriptStringIntMap mMap;\n"
      "  void Fill() { mSet.Add(\"door\"); mSet.Add(\"door\"); mSet.Add(\"lamp\");\n"
      "                mMap.Set(\"key\", 3); mMap.Set(\"chest\", -8); }\n"
      "  void Other() { mSet.Add(\"old\"); mMap.Set(\"old\", 1); }\n"
      "  tString Describe() {\n"
      "    tString s = \"\" + mSet.Size() + \" \" + mSet.Count(\"door\") + \" \" + mSet.Exists(\"lamp\") + \" \" +\n"
      "                mSet.Exists(\"old\") + \" \" + mMap.Size();\n"
      "    return s + \" \" + mMap.Get(\"key\") + \" \" + mMap.Get(\"chest\") + \" \" + mMap.Exists(\"old\");\n"
      "  }\n"
      "}\n";
  const tWString sPath = mFolder.Write("lists.vks", kContainers);
  std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("lists", sPath)));
  ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
  auto MakeLists = [&](const char* apName) {
    return std::unique_ptr<cScriptObjectAS>(
        static_cast<cScriptObjectAS*>(mScript.CreateScriptObject(apName, "cLists", mpContext.get(), pModule.get())));
  };
  auto pSource = MakeLists("lists1");
  ASSERT_NE(pSource, nullptr);
  Run(pSource.get(), "void Fill()");
  // "door" was added twice, so the set has size 3 and a count of 2 for "door". The duplicate has
  // to survive the save, which a container of unique names would lose.
  ASSERT_EQ(Describe(pSource.get()), "3 2 true false 2 3 -8 false");

  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, false);
  auto pTarget = MakeLists("lists2");
  ASSERT_NE(pTarget, nullptr);
  // Gives the target content that is not in the save. If loading merged instead of replacing, the
  // set size would be 4, the map size 3, and both "old" fields true.
  Run(pTarget.get(), "void Other()");
  test::cLogCapture log;
  pTarget->LoadFromSaveData(&data, false, false);
  EXPECT_EQ(Describe(pTarget.get()), "3 2 true false 2 3 -8 false");
  EXPECT_EQ(log.CountContaining("ERROR"), 0) << (log.Lines().empty() ? "" : log.Lines().front());
}

TEST_F(ScriptObjectSaveTest, SavedRecordsOfAnotherTypeOrMissingOnesLeaveTheProperty) {
  auto pSource = Make();
  Run(pSource.get(), "void Fill()");
  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, false);

  // A second save without clearing adds records; loading finds the first ones.
  Run(pSource.get(), "void Fill()");
  *static_cast<int*>(pSource->GetInstance()->GetAddressOfProperty(0)) = 100;
  // Property 0 is mlCount, so this save appends a second mlCount record holding 100 behind the
  // first one holding 7. The fresh object at the end of the test must therefore read 7.
  pSource->SaveToSaveData(&data, false, false, false);

  // Records claiming another type: mlCount as a float.
  cScriptObjectSaveData changed;
  // The last argument is the handle level, printed in parentheses in the warning: 0 for a plain
  // value, 1 for a handle. Class and level are both part of the type that the message compares.
  changed.Add("mlCount", FindScriptClassInfo("float"), 0);
  auto pTarget = Make();
  Run(pTarget.get(), "void Fill()");
  {
    test::cLogCapture log;
    pTarget->LoadFromSaveData(&changed, false, false);
    EXPECT_EQ(log.Count("WARNING: Script property 'mlCount' with class 'int32' (0) was saved with class 'float' (0)! "
                        "Skipping!\n"),
              1);
    // The container holds a record for mlCount alone, so mfSpeed stands for the properties that
    // have none. Such a property is reported and keeps its value.
    EXPECT_EQ(log.Count("WARNING: Script object 'saved1' does not have saved data for property 'mfSpeed'\n"), 1);
  }
  EXPECT_EQ(Describe(pTarget.get()), "7,2.500000,hello,1,1,2,3,9,3:4:5:6,2");

  auto pFresh = Make();
  pFresh->LoadFromSaveData(&data, false, false);
  // The saved objects were filled, yet the volatile and "nosave" fields read 0: those properties
  // have no records and the fresh object keeps its initializers.
  EXPECT_EQ(Describe(pFresh.get()), "7,2.500000,hello,1,0,0,3,9,3:4:5:6,2");
}

TEST_F(ScriptObjectSaveTest, HandlesSaveUnderTheirKeysAndPointBackThroughTheRegistry) {
  cScriptHandleRegistry registry;
  auto pSource = Make();
  pSource->SetHandleRegistry(&registry);
  Run(pSource.get(), "void Fill()");
  Run(pSource.get(), "void Share()");
  // Reads as sizes 2, 1 and 1 for mpShared, mpSharedNoData and the inner set, "hh" for the two
  // handles to mInner and mvValues, then an array of length 2 whose first element is the same
  // object as mpShared ("s") and whose second is null ("-").
  ASSERT_EQ(DescribeHandles(pSource.get()), "2,1,1,hh,2s-");
  void* pShared = Handle(pSource.get(), "mpShared");
  void* pSharedNoData = Handle(pSource.get(), "mpSharedNoData");
  auto* pInnerInstance = static_cast<asIScriptObject*>(Property(pSource.get(), "mInner"));
  void* pInnerSet = *static_cast<void**>(pInnerInstance->GetAddressOfProperty(1));

  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, false);
  // Keys: "_" + name, and inside a nested object "_" + outer name + "_" + inner name.
  const struct {
    const char* mpKey;
    void* mpObject;
  } kKeys[] = {{"_mpShared", pShared},
               {"_mpSharedNoData", pSharedNoData},
               {"_mInner_mpInnerSet", pInnerSet},
               {"_mvShared_mvShared_0_", pShared}};  // an element: prefix "_mvShared", name "mvShared_0_"
  for (const auto& k : kKeys) {
    ASSERT_NE(registry.Find(k.mpKey), nullptr) << k.mpKey;
    EXPECT_EQ(registry.Find(k.mpKey)->mpObject, k.mpObject) << k.mpKey;
  }
  // Four keys for three sets, because the set in mpShared is also registered through mvShared[0].
  // The null mvShared[1] and the handles to mInner and mvValues add no entry.
  EXPECT_EQ(registry.Size(), 4u);
  EXPECT_EQ(data.Find("mpShared")->mpHandle->msKey, "_mpShared");
  EXPECT_TRUE(data.Find("mpShared")->mpHandle->mbData);
  EXPECT_EQ(data.Find("mpShared")->mpActualClass, FindScriptClassInfo("cScriptStringSet"));
  // A "nodatasave" handle still gets a record and a key when such properties are not skipped. Only
  // the target's contents are left out, which mbData tells the loader.
  EXPECT_FALSE(data.Find("mpSharedNoData")->mpHandle->mbData);
  EXPECT_EQ(data.Find("mInner")->mpNested->Find("mpInnerSet")->mpHandle->msKey, "_mInner_mpInnerSet");
  // Handles to script objects and script arrays keep a record but nothing is followed.
  ASSERT_NE(data.Find("mpInnerHandle"), nullptr);
  EXPECT_EQ(data.Find("mpInnerHandle")->mpNested->Size(), 0u);
  ASSERT_NE(data.Find("mpValuesHandle"), nullptr);
  EXPECT_TRUE(data.Find("mpValuesHandle")->mpArray->mvElements.empty());

  // The targets change after the save; a fresh object loads the handles back onto them.
  Run(pSource.get(), "void Mutate()");
  // Taken after the save and before the target exists, so later differences count only the
  // target's handles. Loading adds two: one for mpShared and one for mvShared[0].
  const int lSharedRefs = static_cast<cScriptStringSet*>(pShared)->GetRefCount();
  auto pTarget = Make();
  pTarget->SetHandleRegistry(&registry);
  pTarget->LoadFromSaveData(&data, false, false);
  EXPECT_EQ(Handle(pTarget.get(), "mpShared"), pShared);
  EXPECT_EQ(Handle(pTarget.get(), "mpSharedNoData"), pSharedNoData);
  EXPECT_EQ(static_cast<cScriptStringSet*>(pShared)->GetRefCount(), lSharedRefs + 2);
  // The saved members are loaded into the target, except for a "nodatasave" handle.
  EXPECT_EQ(static_cast<cScriptStringSet*>(pShared)->GetElements(), (tStringVec{"a", "b"}));
  // The contents are "n" and the "m" added by Mutate(). A restored save would have left one
  // element, so the size of 2 shows the object was re-linked without being overwritten.
  EXPECT_EQ(static_cast<cScriptStringSet*>(pSharedNoData)->Size(), 2);
  // The two handles written as "--" stay null in the target, since their records carry nothing to
  // resolve. The array elements are aliased again because both keys lead to the same object.
  EXPECT_EQ(DescribeHandles(pTarget.get()), "2,2,1,--,2s-");

  // Members saved from another class are not written into the registered object.
  static_cast<cScriptStringSet*>(pShared)->Clear();
  static_cast<cScriptStringSet*>(pShared)->Add("z");
  // The set can be reached through two records, mpShared and the first array element. Both need
  // the wrong class, otherwise the unchanged one would still load "a" and "b" into the shared set.
  cScriptPropertySaveData* pElement = data.Find("mvShared")->mpArray->mvElements[0].get();
  data.Find("mpShared")->mpActualClass = FindScriptClassInfo("cScriptStringIntMap");
  pElement->mpActualClass = FindScriptClassInfo("cScriptStringIntMap");
  {
    test::cLogCapture log;
    pTarget->LoadFromSaveData(&data, false, false);
    EXPECT_EQ(log.Count("WARNING: Script property 'mpShared' of 'saved1' was saved from a 'cScriptStringIntMap' but its "
                        "handle now points to a 'cScriptStringSet'! Not loading its data!\n"),
              1);
    EXPECT_EQ(log.CountContaining("Script property 'mvShared_0_' of 'saved1' was saved from a 'cScriptStringIntMap'"),
              1);
  }
  EXPECT_EQ(Handle(pTarget.get(), "mpShared"), pShared);
  EXPECT_EQ(static_cast<cScriptStringSet*>(pShared)->GetElements(), (tStringVec{"z"}));
  // Pointing a handle again at the object it holds keeps the count.
  EXPECT_EQ(static_cast<cScriptStringSet*>(pShared)->GetRefCount(), lSharedRefs + 2);
  data.Find("mpShared")->mpActualClass = FindScriptClassInfo("cScriptStringSet");
  pElement->mpActualClass = FindScriptClassInfo("cScriptStringSet");

  // Without a registry handles are left alone; a key the registry lacks loads as null and
  // releases the previous target.
  auto pLoose = Make();
  pLoose->LoadFromSaveData(&data, false, false);
  // The array itself is loaded to its length of 2, but both of its elements stay null, as do the
  // plain handles.
  EXPECT_EQ(DescribeHandles(pLoose.get()), "-,-,-,--,2--");
  registry.Clear();
  registry.Set("_mpSharedNoData", pSharedNoData);
  const int lNoDataRefs = static_cast<cScriptStringSet*>(pSharedNoData)->GetRefCount();
  pTarget->LoadFromSaveData(&data, false, false);
  EXPECT_EQ(DescribeHandles(pTarget.get()), "-,2,-,--,2--");
  // The target has dropped its two references and the count is back at the earlier value, although
  // the registry was emptied in between. Registry entries therefore hold no counted reference, and
  // the registered objects must be kept alive by someone else.
  EXPECT_EQ(static_cast<cScriptStringSet*>(pShared)->GetRefCount(), lSharedRefs);
  EXPECT_EQ(static_cast<cScriptStringSet*>(pSharedNoData)->GetRefCount(), lNoDataRefs);
}

// A handle target of a class without class information still goes into the registry under its
// key, so handles elsewhere can be pointed at it; only its members are not saved.
TEST_F(ScriptObjectSaveTest, AHandleTargetOfAnUnknownClassIsRegisteredWithoutItsMembers) {
  struct cUnlisted : public iScriptableBaseClass {
    tString GetScriptableClassName() const override { return "cUnlistedThing"; }
  };
  // Static storage lets the getter lambda below use the object without a capture. A lambda with
  // captures could not be converted to the plain function pointer that mpBaseObjectGetter takes.
  static cUnlisted unlisted;
  // Puts the real getter back when the block ends. The class information is shared by all users of
  // cScriptStringSet, so a substitute left in place would affect later saves as well.
  struct cGetterSwap {
    cScriptClassInfo* mpInfo;
    tScriptBaseObjectGetter mpSaved;
    ~cGetterSwap() { mpInfo->mpBaseObjectGetter = mpSaved; }
  };
  cScriptClassInfo* pSet = FindScriptClassInfo("cScriptStringSet");
  ASSERT_NE(pSet, nullptr);
  ASSERT_EQ(FindScriptClassInfo("cUnlistedThing"), nullptr);

  cScriptHandleRegistry registry;
  // cHandleOnly has a single property, so exactly one log line and one registry entry can be
  // expected.
  auto pSource = std::unique_ptr<cScriptObjectAS>(
      static_cast<cScriptObjectAS*>(mScript.CreateScriptObject("only1", "cHandleOnly", mpContext.get(), mpModule.get())));
  ASSERT_NE(pSource, nullptr);
  pSource->SetHandleRegistry(&registry);
  Run(pSource.get(), "void Share()");
  void* pShared = Handle(pSource.get(), "mpShared");
  ASSERT_NE(pShared, nullptr);

  cScriptObjectSaveData data;
  {
    cGetterSwap swap{pSet, pSet->mpBaseObjectGetter};
    // For the length of this block any set seems to be an object of class "cUnlistedThing", a name
    // just checked to have no class information.
    pSet->mpBaseObjectGetter = [](void*) -> iScriptableBaseClass* { return &unlisted; };
    test::cLogCapture log;
    pSource->SaveToSaveData(&data, true, false, false);
    EXPECT_EQ(log.Count("Could not find class info for 'cUnlistedThing'\n"), 1);
  }
  ASSERT_NE(registry.Find("_mpShared"), nullptr);
  // The entry holds the pointer from the property, not the substitute that the getter returned.
  // The record, by contrast, has no actual class and no saved variables.
  EXPECT_EQ(registry.Find("_mpShared")->mpObject, pShared);
  EXPECT_EQ(registry.Size(), 1u);
  cScriptPropertySaveData* pRecord = data.Find("mpShared");
  ASSERT_NE(pRecord, nullptr);
  EXPECT_EQ(pRecord->mpActualClass, nullptr);
  EXPECT_EQ(pRecord->mpHandle->msKey, "");
  EXPECT_EQ(pRecord->mpHandle->mpData->GetVarNum(), 0);
}

TEST_F(ScriptObjectSaveTest, RegisteringHandleTargetsTakesTheTopLevelHandlesWithRecords) {
  cScriptHandleRegistry registry;
  auto pSource = Make();
  Run(pSource.get(), "void Fill()");
  Run(pSource.get(), "void Share()");
  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, true);  // skips the "nodatasave" handle
  // Nothing is registered or cleared without an attached registry.
  pSource->RegisterHandleTargets(&data);
  pSource->ClearHandleRegistry();

  pSource->SetHandleRegistry(&registry);
  // An unrelated entry; its address is never used as an object. It shows that registering adds to
  // what is there, giving a size of 2, and that clearing at the end empties the whole registry,
  // not just this object's keys.
  registry.Set("_other", &registry);
  pSource->RegisterHandleTargets(&data);
  EXPECT_EQ(registry.Size(), 2u);
  ASSERT_NE(registry.Find("_mpShared"), nullptr);
  EXPECT_EQ(registry.Find("_mpShared")->mpObject, Handle(pSource.get(), "mpShared"));
  EXPECT_EQ(registry.Find("_mpSharedNoData"), nullptr);
  // The inner set has a record inside mInner, but only the object's own properties are walked
  // here. A save, by contrast, registers nested handles and array elements too.
  EXPECT_EQ(registry.Find("_mInner_mpInnerSet"), nullptr);
  // A record of a handle whose property is now an int.
  cScriptObjectSaveData changed;
  // Level 1 claims a handle to a set, while the property is a plain int holding 7. Going by the
  // record alone would register that integer's storage as an object pointer, so the property's
  // present type has to agree.
  changed.Add("mlCount", FindScriptClassInfo("cScriptStringSet"), 1);
  pSource->RegisterHandleTargets(&changed);
  EXPECT_EQ(registry.Find("_mlCount"), nullptr);
  pSource->ClearHandleRegistry();
  EXPECT_EQ(registry.Size(), 0u);
}

TEST_F(ScriptObjectSaveTest, AMissingRecordIsReportedOnlyWhereTheSaveKeptIt) {
  auto pSource = Make();
  Run(pSource.get(), "void Fill()");
  // Saved with "nodatasave" skipped: mlNoData has no record, and mlNoSave none either.
  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, true);
  ASSERT_EQ(data.Find("mlNoData"), nullptr);
  // The load flag for "nosave" decides the reporting. Without it neither absence is reported; with
  // it both are, even though "nodatasave" is being skipped as well.
  const struct {
    bool mbIncludeNoSave;
    int mlNoDataWarnings;
    int mlNoSaveWarnings;
  } kCases[] = {{false, 0, 0}, {true, 1, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mbIncludeNoSave);
    auto pTarget = Make();
    Run(pTarget.get(), "void Fill()");
    test::cLogCapture log;
    pTarget->LoadFromSaveData(&data, c.mbIncludeNoSave, true);
    EXPECT_EQ(log.Count("WARNING: Script object 'saved1' does not have saved data for property 'mlNoData'\n"),
              c.mlNoDataWarnings);
    EXPECT_EQ(log.Count("WARNING: Script object 'saved1' does not have saved data for property 'mlNoSave'\n"),
              c.mlNoSaveWarnings);
    // A volatile property is never expected in a save, so its absence is not worth a warning under
    // either flag.
    EXPECT_EQ(log.CountContaining("'mlVolatile'"), 0);
    // Whatever is reported, the properties keep their values.
    EXPECT_EQ(Describe(pTarget.get()), "7,2.500000,hello,1,1,2,3,9,3:4:5:6,2");
  }
}

TEST_F(ScriptObjectSaveTest, UnknownTypesMissingFunctionsAndOtherArraysAreReported) {
  // Type ids that name nothing, by the bits they carry.
  const struct {
    int mlTypeId;
    const char* mpKind;
  } kTypes[] = {{0x03FFFFF0, "UNKNOWN"},
                {0x03FFFFF0 | 0x40000000, "OBJHANDLE"},
                {0x03FFFFF0 | 0x20000000, "HANDLETOCONST"},
                {0x03FFFFF0 | 0x10000000, "MASK_OBJECT"}};
  for (const auto& t : kTypes) {
    test::cLogCapture log;
    // Starts at a non-zero value to show that the handle level is written as 0 even when the type
    // cannot be resolved.
    int lHandle = 7;
    EXPECT_EQ(cScriptObjectAS::ResolveScriptPropertyType(mScript.GetScriptEngine(), t.mlTypeId, &lHandle), nullptr);
    EXPECT_EQ(lHandle, 0);
    EXPECT_EQ(log.Count("ERROR: Script type 'NULL' with type id " + std::to_string(t.mlTypeId) + " of type: '" +
                        t.mpKind + "' does not exist!\n"),
              1)
        << t.mpKind;
  }

  // A reference class whose record can make no instance.
  cScriptClassInfo* pBare = RegisterScriptClassInfo("cBareReference");
  // The class is registered with a name and a kind but no functions to create an instance.
  // TearDown clears the registries, so it does not reach other tests.
  pBare->mlKind = eScriptClassKind_Reference;
  {
    test::cLogCapture log;
    cScriptObjectSaveData data;
    cScriptPropertySaveData* pRecord = data.Add("mBare", pBare, 0);
    EXPECT_EQ(log.Count("ERROR: Class 'cBareReference' for data 'mBare' is missing a constructor or conversion "
                        "function!\n"),
              1);
    // Add() still returns a record after the error, so code that reads mpObject has to allow for
    // null.
    EXPECT_EQ(pRecord->mpObject, nullptr);
  }

  // A reference class without its base-object getter saves nothing of its properties.
  auto pSource = Make();
  Run(pSource.get(), "void Fill()");
  cScriptClassInfo* pSet = FindScriptClassInfo("cScriptStringSet");
  ASSERT_NE(pSet, nullptr);
  const tScriptBaseObjectGetter pGetter = pSet->mpBaseObjectGetter;
  pSet->mpBaseObjectGetter = nullptr;
  {
    test::cLogCapture log;
    cScriptObjectSaveData data;
    pSource->SaveToSaveData(&data, true, false, false);
    EXPECT_EQ(log.Count("ERROR: Reference class 'cScriptStringSet' (member var 'mSet') does not contain scriptable "
                        "base get function!\n"),
              1);
    // The failure is confined to the one property: mSet is reported and the rest of the object is
    // still saved.
    EXPECT_NE(data.Find("mlCount"), nullptr);
  }
  // Restored before the next save, which needs complete records for mSet: the final string expects
  // a set of size 2.
  pSet->mpBaseObjectGetter = pGetter;

  // An array saved with other elements than the property's is not loaded.
  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, false);
  // Only the element class of the record is altered; its three int elements remain. The mismatch
  // must be caught for the array as a whole, before its elements are applied.
  data.Find("mvValues")->mpArray->mpElementClass = FindScriptClassInfo("float");
  auto pTarget = Make();
  test::cLogCapture log;
  pTarget->LoadFromSaveData(&data, false, false);
  EXPECT_EQ(log.Count("ERROR: Could not load Array mvValues as it does not have same save class type!\n"), 1);
  // "9,0,2" is the inner depth, an array length of 0 and the set size: the refused array stays
  // empty while the properties around it load normally.
  EXPECT_EQ(Describe(pTarget.get()), "7,2.500000,hello,1,0,0,3,9,0,2");
}

}  // namespace
}  // namespace vyke
