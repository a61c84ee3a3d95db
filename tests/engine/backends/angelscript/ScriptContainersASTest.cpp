#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Scripts use the string set and map as level scripts do, and report through globals.
TEST(ScriptContainersASTest, ScriptsFillQueryAndAssignSetsAndMaps) {
  ClearScriptApiRegistries();
  {
    cLowLevelScriptAS script;
    test::cLogCapture registration;
    script.RegisterScriptApi(nullptr);
    EXPECT_TRUE(registration.Lines().empty());

    test::cTempFolder folder;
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
    std::unique_ptr<cScriptModuleAS> pModule(
        static_cast<cScriptModuleAS*>(script.CreateScriptModule("containers", sPath)));
    ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
    cScriptContextAS context("0_Base", script.GetScriptEngine());
    ASSERT_TRUE(context.PrepareFunction(pModule.get(), "void Run()", -1));
    ASSERT_TRUE(context.Execute());

    asIScriptModule* pCompiled = pModule->GetCompiledModule();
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
    const bool bBFirst = static_cast<int32_t>(cString::GetHash("b")) < static_cast<int32_t>(cString::GetHash("c"));
    EXPECT_EQ(*static_cast<tString*>(pElements->At(0)), bBFirst ? "b" : "c");
    CScriptArray* pNames = static_cast<CScriptArray*>(global("gNames"));
    CScriptArray* pValues = static_cast<CScriptArray*>(global("gValues"));
    ASSERT_EQ(pNames->GetSize(), 2u);
    ASSERT_EQ(pValues->GetSize(), 2u);
    for (asUINT i = 0; i < 2; ++i) {
      const tString& sName = *static_cast<tString*>(pNames->At(i));
      EXPECT_EQ(*static_cast<int*>(pValues->At(i)), sName == "x" ? 6 : 7) << sName;
    }
  }
  ClearScriptApiRegistries();
}

}  // namespace
}  // namespace vyke
