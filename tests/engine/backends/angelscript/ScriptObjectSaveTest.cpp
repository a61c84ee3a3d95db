#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptObjectSaveData.h"
#include "engine/script/ScriptStringContainers.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

const char* const kSaved =
    "enum eMood { eMood_Calm, eMood_Angry }\n"
    "class cInner { int mlDepth = 0; }\n"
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
    "}\n";

class ScriptObjectSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mScript.RegisterScriptApi(nullptr);
    const tWString sPath = mFolder.Write("saved.vks", kSaved);
    mpModule.reset(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("saved", sPath)));
    ASSERT_TRUE(mpModule->CreateFromFile(sPath, nullptr, nullptr, false));
    mpContext.reset(static_cast<cScriptContextAS*>(mScript.CreateScriptContext("0_Base")));
  }
  void TearDown() override {
    mpContext.reset();
    mpModule.reset();
    ClearScriptApiRegistries();
  }

  std::unique_ptr<cScriptObjectAS> Make() {
    return std::unique_ptr<cScriptObjectAS>(
        static_cast<cScriptObjectAS*>(mScript.CreateScriptObject("saved1", "cSaved", mpContext.get(), mpModule.get())));
  }
  void Run(cScriptObjectAS* apObject, const char* apDecl) {
    ASSERT_TRUE(mpContext->PrepareMethod(apObject, apDecl, -1));
    ASSERT_TRUE(mpContext->Execute());
  }
  tString Describe(cScriptObjectAS* apObject) {
    Run(apObject, "tString Describe()");
    return *static_cast<tString*>(mpContext->GetContext()->GetReturnObject());
  }

  cLowLevelScriptAS mScript;
  test::cTempFolder mFolder;
  std::unique_ptr<cScriptModuleAS> mpModule;
  std::unique_ptr<cScriptContextAS> mpContext;
};

TEST_F(ScriptObjectSaveTest, PropertiesRoundTripByTheirMetadata) {
  auto pSource = Make();
  ASSERT_NE(pSource, nullptr);
  Run(pSource.get(), "void Fill()");
  ASSERT_EQ(Describe(pSource.get()), "7,2.500000,hello,1,1,2,3,9,3:4:5:6,2");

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
    pSource->SaveToSaveData(&data, true, c.mbIncludeNoSave, c.mbSkipNoDataSave);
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
    EXPECT_EQ(data.Find("mvValues")->mpArray->mvElements[1]->msName, "mvValues_1_");

    auto pTarget = Make();
    test::cLogCapture log;
    pTarget->LoadFromSaveData(&data, c.mbIncludeNoSave, c.mbSkipNoDataSave);
    EXPECT_EQ(Describe(pTarget.get()), c.mpLoaded) << c.mbIncludeNoSave << c.mbSkipNoDataSave;
  }
}

TEST_F(ScriptObjectSaveTest, SavedRecordsOfAnotherTypeOrMissingOnesLeaveTheProperty) {
  auto pSource = Make();
  Run(pSource.get(), "void Fill()");
  cScriptObjectSaveData data;
  pSource->SaveToSaveData(&data, true, false, false);

  // A second save without clearing adds records; loading finds the first ones.
  Run(pSource.get(), "void Fill()");
  *static_cast<int*>(pSource->GetInstance()->GetAddressOfProperty(0)) = 100;
  pSource->SaveToSaveData(&data, false, false, false);

  // Records claiming another type: mlCount as a float.
  cScriptObjectSaveData changed;
  changed.Add("mlCount", FindScriptClassInfo("float"), 0);
  auto pTarget = Make();
  Run(pTarget.get(), "void Fill()");
  {
    test::cLogCapture log;
    pTarget->LoadFromSaveData(&changed, false, false);
    EXPECT_EQ(log.Count("WARNING: Script property 'mlCount' with class 'int32' (0) was saved with class 'float' (0)! "
                        "Skipping!\n"),
              1);
    EXPECT_EQ(log.Count("WARNING: Script object 'saved1' does not have saved data for property 'mfSpeed'\n"), 1);
  }
  EXPECT_EQ(Describe(pTarget.get()), "7,2.500000,hello,1,1,2,3,9,3:4:5:6,2");

  auto pFresh = Make();
  pFresh->LoadFromSaveData(&data, false, false);
  EXPECT_EQ(Describe(pFresh.get()), "7,2.500000,hello,1,0,0,3,9,3:4:5:6,2");
}

}  // namespace
}  // namespace vyke
