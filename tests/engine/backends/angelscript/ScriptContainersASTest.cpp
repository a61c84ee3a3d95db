/*
 * Checks the string set, the string-to-int map and the variable type that scripts get, both by how
 * they behave in running scripts and by what their registration records. Apart from the test that
 * reads the records alone, a test writes a small script to a temporary folder, compiles it as a
 * module and runs one function through a context. Results come back as the function's return
 * value, or as globals that the C++ side reads from the compiled module by name. The tests share
 * the script API registries: RegisterScriptApi fills them, and ClearScriptApiRegistries runs at
 * both ends of a test, outside the scope that holds the engine.
 */
#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptStringContainers.h"
#include "engine/script/ScriptVar.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Scripts use the string set and map as level scripts do, and report through globals.
TEST(ScriptContainersASTest, ScriptsFillQueryAndAssignSetsAndMaps) {
  // A failing ASSERT returns from the test at once and skips the clear at its end, so clearing
  // here as well keeps one failed test from leaving its registrations to the next.
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS script;
    // The capture has to exist before RegisterScriptApi runs. An empty log afterwards means that
    // no declaration drew a message while the API was registered.
    test::cLogCapture registration;
    script.RegisterScriptApi(nullptr);
    EXPECT_TRUE(registration.Lines().empty());

    test::cTempFolder folder;
    // Adding "a" twice and "b" once gives size 3 and count 2 for "a": the set keeps duplicates.
    // Erasing "a" drops both copies and leaves 1. In the map a second Set overwrites, so "x" reads
    // 6, and a key that isn't there reads -1. The assignment m = n replaces the two old entries
    // with the one from n. Clearing s after t = s must leave t with its 2 elements, which shows
    // that the elements are copied and not shared.
    const tWString sPath = folder.Write("containers.vks",
                                        "int gSize; int gCount; int gAfterErase; int gGet; int gMissing;\n"
                                        "bool gExists; int gAssigned; int gMapSize;\n"
                                        "array<tString> gNames; array<int> gValues; array<tString> gElements;\n"
                                        "void Run() {\n"
                                        "  cScriptStringSet s;\n"
                                        "  s.Add(\"a\"); s.Add(\"a\"); s.Add(\"b\");\n"
                                        "  gSize = s.Size(); gCount = s.Count(\"a\");\n"
                                        "  s.Erase(\"a\"); gAfterErase = s.Size();\n"
                                        "  s.Add(\"c\"); s.ElementsToArray(gElements);\n"
                                        "  cScriptStringIntMap m;\n"
                                        "  m.Set(\"x\", 5); m.Set(\"x\", 6); m.Set(\"y\", 7);\n"
                                        "  gGet = m.Get(\"x\"); gMissing = m.Get(\"nope\"); gExists = m.Exists(\"y\");\n"
                                        "  m.ElementNamesToArray(gNames); m.ElementValuesToArray(gValues);\n"
                                        "  cScriptStringIntMap n; n.Set(\"z\", 1);\n"
                                        "  m = n; gMapSize = m.Size();\n"
                                        "  cScriptStringSet t; t = s; s.Clear(); gAssigned = t.Size();\n"
                                        "}\n");
    // The test owns the module through the unique_ptr. Declared after the engine and before the
    // context, it is destroyed after the context and before the engine, and the other script tests
    // keep the same order.
    std::unique_ptr<cScriptModuleAS> pModule(
        static_cast<cScriptModuleAS*>(script.CreateScriptModule("containers", sPath)));
    ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
    cScriptContextAS context("0_Base", script.GetScriptEngine());
    ASSERT_TRUE(context.PrepareFunction(pModule.get(), "void Run()", -1));
    ASSERT_TRUE(context.Execute());

    asIScriptModule* pCompiled = pModule->GetCompiledModule();
    // For a primitive global the engine returns the address of its value, and for an object global
    // such as an array the address of the object itself, so callers cast straight to int, bool or
    // CScriptArray.
    auto global = [&](const char* apName) {
      const int lIndex = pCompiled->GetGlobalVarIndexByName(apName);
      EXPECT_GE(lIndex, 0) << apName;
      return pCompiled->GetAddressOfGlobalVar(static_cast<asUINT>(lIndex));
    };
    const struct {
      const char* mpName;
      int mlExpected;
    } kInts[] = {{"gSize", 3}, {"gCount", 2}, {"gAfterErase", 1}, {"gGet", 6},
                 {"gMissing", -1}, {"gMapSize", 1}, {"gAssigned", 2}};
    for (const auto& c : kInts) EXPECT_EQ(*static_cast<int*>(global(c.mpName)), c.mlExpected) << c.mpName;
    EXPECT_TRUE(*static_cast<bool*>(global("gExists")));

    CScriptArray* pElements = static_cast<CScriptArray*>(global("gElements"));
    ASSERT_EQ(pElements->GetSize(), 2u);
    // The order of the two elements follows from their hashes, so the test works it out instead of
    // fixing it. The cast to a signed type matters: a hash with its top bit set turns negative and
    // sorts ahead of the small ones.
    const bool bBFirst = static_cast<int32_t>(cString::GetHash("b")) < static_cast<int32_t>(cString::GetHash("c"));
    EXPECT_EQ(*static_cast<tString*>(pElements->At(0)), bBFirst ? "b" : "c");
    CScriptArray* pNames = static_cast<CScriptArray*>(global("gNames"));
    CScriptArray* pValues = static_cast<CScriptArray*>(global("gValues"));
    ASSERT_EQ(pNames->GetSize(), 2u);
    ASSERT_EQ(pValues->GetSize(), 2u);
    // The two arrays came from separate calls, so this checks that they run in step: the value at
    // an index belongs to the name at that index, whichever name comes first.
    for (asUINT i = 0; i < 2; ++i) {
      const tString& sName = *static_cast<tString*>(pNames->At(i));
      EXPECT_EQ(*static_cast<int*>(pValues->At(i)), sName == "x" ? 6 : 7) << sName;
    }
  }
  ClearScriptApiRegistries();
}

// The registration records each container's methods in the order it declares them, the fill-an-
// array methods last, and each class as a reference type that is its own scriptable base.
TEST(ScriptContainersASTest, RegistrationRecordsEveryMethodInOrder) {
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS script;
    script.RegisterScriptApi(nullptr);
    // The rows run parallel to vObjects and vBases below, so a new class needs an entry at the
    // same position in all three, and a higher loop bound. The variable type has neither factory
    // nor methods: scripts can hold one but not create it.
    const struct {
      const char* mpClass;
      bool mbFactory;
      tStringVec mvMethods;
    } kClasses[] = {
        {"cScriptVar", false, {}},
        {"cScriptStringSet",
         true,
         {"void Add(const tString &in asStr)", "void Erase(const tString &in asStr)",
          "bool Exists(const tString &in asStr)", "int Count(const tString &in asStr)", "void Clear()", "int Size()",
          "void ElementsToArray(array<tString> &out avOutElements)"}},
        {"cScriptStringIntMap",
         true,
         {"void Set(const tString &in asStr, int alVal)", "int Get(const tString &in asStr)",
          "void Erase(const tString &in asStr)", "bool Exists(const tString &in asStr)", "void Clear()", "int Size()",
          "void ElementValuesToArray(array<int> &out avOutValues)",
          "void ElementNamesToArray(array<tString> &out avOutNames)"}},
    };
    cScriptVar var("v");
    cScriptStringSet* pSet = new cScriptStringSet();
    cScriptStringIntMap* pMap = new cScriptStringIntMap();
    // The same objects are listed twice, once as plain void pointers and once converted to the
    // base class by the compiler. A base class pointer may differ from the object's own address,
    // so the recorded getter must do that conversion itself and not just hand the pointer back.
    void* const vObjects[] = {&var, pSet, pMap};
    iScriptableBaseClass* const vBases[] = {&var, pSet, pMap};
    for (size_t i = 0; i < 3; ++i) {
      const auto& c = kClasses[i];
      cScriptClassInfo* pInfo = FindScriptClassInfo(c.mpClass);
      // This check and the one on the getter below are ASSERTs because the lines after them use
      // the pointer.
      ASSERT_NE(pInfo, nullptr) << c.mpClass;
      EXPECT_EQ(pInfo->mlKind, eScriptClassKind_Reference) << c.mpClass;
      // Reference types of no script-visible size, saved by their own members (type code 0).
      EXPECT_EQ(pInfo->mlSize, 0u) << c.mpClass;
      EXPECT_EQ(pInfo->mlSavedVarType, 0) << c.mpClass;
      // Whole vectors are compared, so a missing, extra, reordered or differently spelled
      // declaration fails.
      EXPECT_EQ(pInfo->mvMethodDecls, c.mvMethods) << c.mpClass;
      EXPECT_EQ(pInfo->mpFactoryFunc != nullptr, c.mbFactory) << c.mpClass;
      ASSERT_NE(pInfo->mpBaseObjectGetter, nullptr) << c.mpClass;
      EXPECT_EQ(pInfo->mpBaseObjectGetter(vObjects[i]), vBases[i]) << c.mpClass;
    }
    // The containers are counted objects, so they are given up through Release and not delete. The
    // variable lives on the stack and needs neither.
    pSet->Release();
    pMap->Release();
  }
  ClearScriptApiRegistries();
}

// What the first script leaves out: a set's Exists, a map's Erase and Clear, and an object
// assigned to itself.
TEST(ScriptContainersASTest, ScriptsEraseClearAndAssignToThemselves) {
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS script;
    script.RegisterScriptApi(nullptr);
    test::cTempFolder folder;
    // Each passed check sets its own bit, so a wrong total tells which one failed: 61, for
    // instance, lacks bit 2, the set's self-assignment. An assignment that emptied its target
    // before reading the source would fail there and at bit 8, since both sides are the same
    // object.
    const tWString sPath = folder.Write("more.vks",
                                        "int Run() {\n"
                                        "  int lBits = 0;\n"
                                        "  cScriptStringSet s; s.Add(\"a\"); s.Add(\"b\");\n"
                                        "  if (s.Exists(\"a\") && !s.Exists(\"c\")) lBits |= 1;\n"
                                        "  s = s; if (s.Size() == 2 && s.Count(\"b\") == 1) lBits |= 2;\n"
                                        "  cScriptStringIntMap m; m.Set(\"x\", 1); m.Set(\"y\", 2);\n"
                                        "  m.Erase(\"x\"); if (!m.Exists(\"x\") && m.Get(\"x\") == -1 && m.Size() == 1) lBits |= 4;\n"
                                        "  m = m; if (m.Get(\"y\") == 2) lBits |= 8;\n"
                                        "  m.Clear(); if (m.Size() == 0 && !m.Exists(\"y\")) lBits |= 16;\n"
                                        "  s.Clear(); if (s.Size() == 0) lBits |= 32;\n"
                                        "  return lBits;\n"
                                        "}\n");
    std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(script.CreateScriptModule("more", sPath)));
    ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false)) << script.GetMessageBuffer();
    cScriptContextAS context("0_Base", script.GetScriptEngine());
    ASSERT_TRUE(context.PrepareFunction(pModule.get(), "int Run()", -1));
    ASSERT_TRUE(context.Execute());
    // 1 + 2 + 4 + 8 + 16 + 32 = 63, so all six checks held.
    EXPECT_EQ(context.GetReturnInt(), 63);
  }
  ClearScriptApiRegistries();
}

// After a = b in a script, letting go of b leaves a with its own single reference and b's elements.
TEST(ScriptContainersASTest, AssignedContainerKeepsItsOwnCountWhenTheOtherIsReleased) {
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS script;
    script.RegisterScriptApi(nullptr);
    test::cTempFolder folder;
    // An assignment with @ rebinds a handle, while gSet = b without it assigns to the object that
    // gSet already holds. The second handles c and n put two references on each source before the
    // copy. If the assignment took over the count along with the elements, gSet and gMap would
    // show more than 1 at the end.
    const tWString sPath = folder.Write("assign.vks",
                                        "cScriptStringSet@ gSet; cScriptStringIntMap@ gMap;\n"
                                        "void Run() {\n"
                                        "  @gSet = cScriptStringSet(); gSet.Add(\"old\");\n"
                                        "  cScriptStringSet@ b = cScriptStringSet(); b.Add(\"x\"); b.Add(\"x\");\n"
                                        "  cScriptStringSet@ c = b;\n"
                                        "  gSet = b; @b = null; @c = null;\n"
                                        "  @gMap = cScriptStringIntMap(); gMap.Set(\"old\", 1);\n"
                                        "  cScriptStringIntMap@ m = cScriptStringIntMap(); m.Set(\"k\", 9);\n"
                                        "  cScriptStringIntMap@ n = m;\n"
                                        "  gMap = m; @m = null; @n = null;\n"
                                        "}\n");
    std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(script.CreateScriptModule("assign", sPath)));
    ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false)) << script.GetMessageBuffer();
    cScriptContextAS context("0_Base", script.GetScriptEngine());
    ASSERT_TRUE(context.PrepareFunction(pModule.get(), "void Run()", -1));
    ASSERT_TRUE(context.Execute());

    asIScriptModule* pCompiled = pModule->GetCompiledModule();
    // These globals are handles, so the address the engine returns is that of the slot holding the
    // pointer, and one more dereference is needed to reach the object. The raw read adds no
    // reference, so it doesn't disturb the counts checked below.
    auto handle = [&](const char* apName) -> void* {
      const int lIndex = pCompiled->GetGlobalVarIndexByName(apName);
      EXPECT_GE(lIndex, 0) << apName;
      return lIndex < 0 ? nullptr : *static_cast<void**>(pCompiled->GetAddressOfGlobalVar(static_cast<asUINT>(lIndex)));
    };
    cScriptStringSet* pSet = static_cast<cScriptStringSet*>(handle("gSet"));
    cScriptStringIntMap* pMap = static_cast<cScriptStringIntMap*>(handle("gMap"));
    ASSERT_NE(pSet, nullptr);
    ASSERT_NE(pMap, nullptr);
    // The one reference is the global handle's own. The elements below must be just the two copies
    // of "x": "old" is replaced, not merged, and the duplicate survives the copy.
    EXPECT_EQ(pSet->GetRefCount(), 1);
    EXPECT_EQ(pSet->GetElements(), (tStringVec{"x", "x"}));
    EXPECT_EQ(pMap->GetRefCount(), 1);
    EXPECT_EQ(pMap->GetNames(), tStringVec{"k"});
    EXPECT_EQ(pMap->Get("k"), 9);
  }
  ClearScriptApiRegistries();
}

// A script's handles to a global variable count nothing: the variable stays the module's, whole
// after the handles are gone (the address sanitizer would see a delete).
TEST(ScriptContainersASTest, ScriptHandlesLeaveAGlobalVariableAlone) {
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS script;
    script.RegisterScriptApi(nullptr);
    test::cTempFolder folder;
    // The handle passes through a parameter, a local and a global, and the global is then set to
    // null, so a type that counted would add and release along the way. The "is" operator compares
    // identity, so a result of 1 means that the handles refer to the very same object.
    const tWString sPath = folder.Write("var.vks",
                                        "cScriptVar@ gKept;\n"
                                        "int Touch(cScriptVar@ apVar) {\n"
                                        "  cScriptVar@ pCopy = apVar; @gKept = pCopy; @gKept = null;\n"
                                        "  return pCopy is apVar ? 1 : 0;\n"
                                        "}\n");
    std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(script.CreateScriptModule("var", sPath)));
    ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false)) << script.GetMessageBuffer();
    // This object lives on the C++ stack, so no handle in the script may ever delete it.
    cScriptVar var("score");
    var.msValue = "12";
    // The second run uses the same variable with a fresh context, so it would also meet any damage
    // that the first run's handles had left behind.
    for (int lRun = 0; lRun < 2; ++lRun) {
      cScriptContextAS context("0_Base", script.GetScriptEngine());
      ASSERT_TRUE(context.PrepareFunction(pModule.get(), "int Touch(cScriptVar@)", -1));
      ASSERT_TRUE(context.SetArgObject(0, &var));
      ASSERT_TRUE(context.Execute());
      EXPECT_EQ(context.GetReturnInt(), 1);
    }
    EXPECT_EQ(var.msName, "score");
    EXPECT_EQ(var.msValue, "12");
  }
  ClearScriptApiRegistries();
}

// The texts ordered by their hash taken as signed, as the containers keep them.
tStringVec InHashOrder(tStringVec avTexts) {
  // As signed numbers a hash of 0x80000000 comes before 1, while an unsigned comparison would put
  // it last. The stable sort leaves texts with equal hashes in the order they were passed in.
  std::stable_sort(avTexts.begin(), avTexts.end(), [](const tString& a, const tString& b) {
    return static_cast<int32_t>(cString::GetHash(a)) < static_cast<int32_t>(cString::GetHash(b));
  });
  return avTexts;
}

// Arrays a script hands in already filled are resized to the container's count, longer or
// shorter, and hold the elements, keys and values in the container's order.
TEST(ScriptContainersASTest, ArraysAreResizedToTheContainerAndFilledInItsOrder) {
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS script;
    script.RegisterScriptApi(nullptr);
    test::cTempFolder folder;
    // The starting lengths differ from the results on purpose of the check: gElements goes from 5
    // to 3, gNames grows from 1 to 4, gValues shrinks from 6 to 4, and the two arrays filled from
    // empty containers drop to 0. Leftover entries such as "p" or 9 would show up as a wrong size
    // or a wrong element.
    const tWString sPath =
        folder.Write("arrays.vks",
                     "array<tString> gElements = {\"p\", \"q\", \"r\", \"s\", \"t\"};\n"
                     "array<tString> gNames = {\"p\"};\n"
                     "array<int> gValues = {9, 9, 9, 9, 9, 9};\n"
                     "array<tString> gNone = {\"p\", \"q\"};\n"
                     "array<int> gNoValues = {9};\n"
                     "void Run() {\n"
                     "  cScriptStringSet s; s.Add(\"door\"); s.Add(\"lamp\"); s.Add(\"door\");\n"
                     "  s.ElementsToArray(gElements);\n"
                     "  cScriptStringIntMap m; m.Set(\"door\", 1); m.Set(\"lamp\", 2); m.Set(\"key\", 3);\n"
                     "  m.Set(\"chest\", 4);\n"
                     "  m.ElementNamesToArray(gNames); m.ElementValuesToArray(gValues);\n"
                     "  cScriptStringSet e; e.ElementsToArray(gNone);\n"
                     "  cScriptStringIntMap n; n.ElementValuesToArray(gNoValues);\n"
                     "}\n");
    std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(script.CreateScriptModule("arrays", sPath)));
    ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false)) << script.GetMessageBuffer();
    cScriptContextAS context("0_Base", script.GetScriptEngine());
    ASSERT_TRUE(context.PrepareFunction(pModule.get(), "void Run()", -1));
    ASSERT_TRUE(context.Execute());

    asIScriptModule* pCompiled = pModule->GetCompiledModule();
    auto array = [&](const char* apName) {
      const int lIndex = pCompiled->GetGlobalVarIndexByName(apName);
      EXPECT_GE(lIndex, 0) << apName;
      return static_cast<CScriptArray*>(pCompiled->GetAddressOfGlobalVar(static_cast<asUINT>(lIndex)));
    };
    // Copies the script array into a vector, so that size, content and order are compared in one
    // step.
    auto texts = [&](const char* apName) {
      tStringVec vTexts;
      CScriptArray* pArray = array(apName);
      for (asUINT i = 0; i < pArray->GetSize(); ++i) vTexts.push_back(*static_cast<tString*>(pArray->At(i)));
      return vTexts;
    };
    EXPECT_EQ(texts("gElements"), InHashOrder({"door", "door", "lamp"}));
    const tStringVec vKeys = InHashOrder({"door", "lamp", "key", "chest"});
    EXPECT_EQ(texts("gNames"), vKeys);
    const std::map<tString, int> mapValueOf = {{"door", 1}, {"lamp", 2}, {"key", 3}, {"chest", 4}};
    CScriptArray* pValues = array("gValues");
    // Equal sizes must be certain before the loop, which uses the same index for vKeys.
    ASSERT_EQ(pValues->GetSize(), vKeys.size());
    // The names were already matched against vKeys, so the value at each index must be the one set
    // for the key at that index. If "lamp" sorts first, for example, the first value has to be 2.
    for (asUINT i = 0; i < pValues->GetSize(); ++i)
      EXPECT_EQ(*static_cast<int*>(pValues->At(i)), mapValueOf.at(vKeys[i])) << vKeys[i];
    EXPECT_EQ(array("gNone")->GetSize(), 0u);
    EXPECT_EQ(array("gNoValues")->GetSize(), 0u);
  }
  ClearScriptApiRegistries();
}

}  // namespace
}  // namespace vyke
