#include <gtest/gtest.h>

#include "engine/script/LowLevelScript.h"
#include "engine/script/ScriptRegistration.h"

namespace vyke {
namespace {

TEST(ScriptRegistrationTest, PrefixGoesBeforeTheFunctionNameOnly) {
  struct cCase {
    const char* mpDecl;
    const char* mpPrefix;
    const char* mpExpected;
  };
  const cCase vCases[] = {
      {"const tString& GetGlobalReturnString()", "cScript", "const tString& cScript_GetGlobalReturnString()"},
      {"void Log(const tString&in asString)", "cSystem", "void cSystem_Log(const tString&in asString)"},
      {"bool RunGlobalFunc(const tString&in asObjName, const tString&in asClassName, const tString&in asFuncName)",
       "cScript",
       "bool cScript_RunGlobalFunc(const tString&in asObjName, const tString&in asClassName, const tString&in "
       "asFuncName)"},
      {"const tString &GetName()", "cScript", "const tString &cScript_GetName()"},
      // A lone "&" does not count: the name is still the second counted piece.
      {"const tString & GetName()", "cScript", "const tString & cScript_GetName()"},
      {"unsigned int  Count(int   a,  int b)", "cMath", "unsigned int cMath_Count(int a, int b)"},
      // A blank after the bracket leaves the argument list alone.
      {"float Max( const float a, float b)", "cMath", "float cMath_Max( const float a, float b)"},
      {"void Sleep (uint alMilliSecs)", "cSystem", "void cSystem_Sleep (uint alMilliSecs)"},
      {"const tString& GetPlatformName()", "cSystem", "const tString& cSystem_GetPlatformName()"},
      {"float GetFPS()", "cEngine", "float cEngine_GetFPS()"},
      // A tab does not split: the name and what the tab joins to it stay one piece.
      {"void SetText\t(const tString&in asText)", "cGui", "void cGui_SetText\t(const tString&in asText)"},
  };
  for (const cCase& c : vCases) EXPECT_EQ(AddFunctionPrefix(c.mpDecl, c.mpPrefix), c.mpExpected) << c.mpDecl;
}

TEST(ScriptRegistrationTest, ReturnCodesHaveTheirNames) {
  struct cCase {
    int mlCode;
    const char* mpName;
  };
  const cCase vCases[] = {{-1, "ERROR"},       {-9, "NAME_TAKEN"}, {-13, "ALREADY_REGISTERED"},
                          {-26, "INIT_GLOBAL_VARS_FAILED"}, {-27, "Unknown"},    {0, "Unknown"},
                          {5, "Unknown"}};
  for (const cCase& c : vCases) EXPECT_STREQ(ScriptReturnCodeToString(c.mlCode), c.mpName) << c.mlCode;
}

}  // namespace
}  // namespace vyke
