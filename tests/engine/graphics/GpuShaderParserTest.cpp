#include "engine/graphics/GpuShaderParser.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/support/FakeShaderDevice.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke {
namespace {

// A back end that marks every word and call, so the front's matching shows in the text.
class cMarkingParser : public iGpuShaderParser {
 public:
  explicit cMarkingParser(iLowLevelGraphics* apDevice = nullptr) : iGpuShaderParser(apDevice, 0) {
    for (int i = 0; i < 44; ++i) mvTypeNames.push_back("T" + std::to_string(i));
    for (int i = 0; i < 28; ++i) mvFunctionTemplates.push_back("F" + std::to_string(i) + "[#a#|#b#|#c#]");
  }
  void SetupEnvironmentVars() override {}
  tString ParseTessellationLayout(eGpuShaderType aType, const tShaderParserMainParamVec& avParams,
                                  const tShaderParserAttributeMap& amapAttributes) override {
    tString sOut = "MAIN" + std::to_string(aType);
    for (const cShaderParserMainParam& p : avParams)
      sOut += "(" + std::to_string(p.mlIoType) + " " + p.msName + " " + p.msSemantic + " " + std::to_string(p.mlRows) +
              "x" + std::to_string(p.mlColumns) + " " + std::to_string(p.mlBaseType) + ")";
    for (const auto& [sKey, sValue] : amapAttributes) sOut += "[" + sKey + "=" + sValue + "]";
    return sOut;
  }
  bool CopySource(eGpuShaderType, const tString& asInput, tString& asOutput) override {
    asOutput = asInput;
    return true;
  }
  bool TranslateSource(eGpuShaderType, const tString& asInput, tString& asOutput) override {
    asOutput = asInput;
    return true;
  }
};

tString Translate(const tString& asSource, eGpuShaderType aType = eGpuShaderType_Fragment) {
  cMarkingParser parser;
  tString sOut;
  EXPECT_TRUE(parser.Parse(aType, &asSource, &sOut, nullptr, tWString()));
  return sOut;
}

TEST(GpuShaderParserTest, Words_AreMatchedLongestFirstAtWordStarts) {
  struct cCase {
    const char* msIn;
    const char* msOut;
  };
  const cCase vCases[] = {
      {"cTexture2DArray a;", "T33 a;"},
      {"cTexture2Dx a;", "cTexture2Dx a;"},
      {"x=cVector3f(1)", "x=cVector3f(1)"},
      {"x = cVector3f(1)", "x = T4(1)"},
      {"// cVector3f\ncVector3f", "// cVector3f\nT4"},
      {"/* cVector3f */", "/* T4 */"},
      {"cMatrixf", "T15"},
  };
  for (const cCase& c : vCases) EXPECT_EQ(Translate(c.msIn), c.msOut) << c.msIn;
}

TEST(GpuShaderParserTest, Calls_ChooseTheOverloadByArgumentCount) {
  struct cCase {
    const char* msIn;
    const char* msOut;
  };
  const cCase vCases[] = {
      {"sample(a, b);", "F0[a|b|];"},
      {"sample(a, b, c);", "F1[a|b|c];"},
      {"sample(a, b, c, d);", "(a, b, c, d);"},
      {"mul(-x, lerp(a, b, c));", "F17[-x|F15[a|b|c]|];"},
      {"sample;", ";"},
      {"getTextureLevelCount( );", "F14[||];"},
      {"getTextureLevelCount();", "();"},
      // An argument is a text of its own: a keyword ending it while longer ones are still possible
      // is a name, not a call.
      {"lerp(a, b, frac)", "F15[a|b|frac]"},
      {"mul(sample, b)", "F17[sample|b|]"},
      {"x = cTexture2D", "x = cTexture2D"},
      {"x = cTexture2DArray", "x = cTexture2DArray"},
      {"x = cTexture2DArrayCmp", "x = T42"},
  };
  for (const cCase& c : vCases) EXPECT_EQ(Translate(c.msIn), c.msOut) << c.msIn;
}

TEST(GpuShaderParserTest, Main_ReadsParametersAndTessellationAttributes) {
  EXPECT_EQ(Translate("void main(in cVector4f px_vColor, out cVector4f out_vColor : 0, in cVector3b b, out float f)\n{}"),
            "MAIN1(2 px_vColor  4x1 0)(3 out_vColor 0 4x1 0)(3 f  1x1 0)\n{}");
  EXPECT_EQ(Translate("void main(in cVector2l a, in cMatrix3x4f m)", eGpuShaderType_Vertex),
            "MAIN0(0 a  2x1 1)(0 m  4x3 0)");
  EXPECT_EQ(Translate("x;\n[domain quad]\n[spacing=integer]\nvoid main()", eGpuShaderType_TessControl),
            "x;\nMAIN3[domain=quad][spacing=integer]");
  EXPECT_EQ(Translate("[domain quad]\n\nvoid main()", eGpuShaderType_TessEvaluation), "[domain quad]\n\nMAIN4");
}

// A device whose screen has a size of its own.
class cSizedScreenDevice : public cRecordingLowLevelGraphics {
 public:
  const cVector2l& GetScreenSizeInt() override { return mvSize; }
  cVector2l mvSize{640, 480};
};

TEST(GpuShaderParserTest, Parse_SeesTheScreenAndSystemAndBindsTheSamplersItDefined) {
  cSizedScreenDevice device;
  cMarkingParser parser(&device);
  const tString sSource =
      "$ScreenWidth;$ScreenHeigth;\n@ifdef OS_Windows\nW\n@endif\n"
      "@define sampler_diffuseMap 0\n@define sampler__normalMap_x 3\n@define sampler 5\n"
      "@define samplers_a 2\n@define Sampler_b 4\n";
  tString sOut;
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, nullptr, tWString()));
  EXPECT_EQ(sOut, "640;480;\nW\n");

  int lLive = 0;
  test::cFakeShader shader("s", eGpuShaderType_Fragment, &lLive);
  parser.AddSamplerUnits(&shader);
  std::set<std::pair<tString, int>> setSamplers;
  for (const cGpuShaderSampler& sampler : shader.GetSamplerList()) setSamplers.insert({sampler.msName, sampler.mlUnit});
  EXPECT_EQ(setSamplers, (std::set<std::pair<tString, int>>{{"diffuseMap", 0}, {"normalMap", 3}}));

  // The defines belong to the run that made them: the next parse starts without them.
  const tString sPlain = "x";
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sPlain, &sOut, nullptr, tWString()));
  test::cFakeShader second("t", eGpuShaderType_Fragment, &lLive);
  parser.AddSamplerUnits(&second);
  EXPECT_TRUE(second.GetSamplerList().empty());

  EXPECT_FALSE(parser.Parse(eGpuShaderType_Fragment, nullptr, &sOut, nullptr, tWString()));
  EXPECT_FALSE(parser.Parse(eGpuShaderType_Fragment, &sPlain, nullptr, nullptr, tWString()));
}

}  // namespace
}  // namespace vyke
