#include "engine/graphics/GpuShaderParser.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <utility>

#include "engine/resources/FileSearcher.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"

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
  bool CopySource(eGpuShaderType, const tString& asInput, tString& asOutput, cPrepParserVarContainer* apVars,
                  const tWString& asPath) override {
    mvSeen.emplace_back(apVars, asPath);
    asOutput = asInput;
    return mbCopies;
  }
  bool TranslateSource(eGpuShaderType, const tString& asInput, tString& asOutput, cPrepParserVarContainer* apVars,
                       const tWString& asPath) override {
    mvSeen.emplace_back(apVars, asPath);
    asOutput = asInput;
    return mbTranslates;
  }
  bool mbCopies = true;
  bool mbTranslates = true;
  // What each of the two back-end steps was handed besides the text.
  std::vector<std::pair<cPrepParserVarContainer*, tWString>> mvSeen;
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
      // A carriage return ends a line comment too; two slashes apart start none.
      {"// cVector3f\rcVector3f", "// cVector3f\rT4"},
      {"a / / cVector3f", "a / / T4"},
      {"a /= cVector3f", "a /= T4"},
      {"cMatrixf", "T15"},
      // Words are matched exactly, capitals and all.
      {"cvector3f a; CVector3f b; Sample(a, b); Void main()", "cvector3f a; CVector3f b; Sample(a, b); Void main()"},
      // Every separator starts a word and ends one; other characters do neither.
      {"(cVector2f)", "(T3)"},
      {"a.cVector2f.x", "a.T3.x"},
      {"{cVector2f;}", "{T3;}"},
      {"a+cVector2f-b*cVector3f/c", "a+T3-b*T4/c"},
      {"x:cVector2f,cVector3f", "x:T3,T4"},
      {"\tcVector2f\r\ncVector3f\t", "\tT3\r\nT4\t"},
      {"[cVector2f] _cVector2f cVector2f_ cVector2f[2]", "[cVector2f] _cVector2f cVector2f_ cVector2f[2]"},
  };
  for (const cCase& c : vCases) EXPECT_EQ(Translate(c.msIn), c.msOut) << c.msIn;
  // The zero character is a separator like the others: it ends a keyword and starts a word.
  EXPECT_EQ(Translate(tString("a cVector3f\0b", 13)), tString("a T4\0b", 6));
  EXPECT_EQ(Translate(tString("\0cVector3f x", 12)), tString("\0T4 x", 5));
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
      // A sign or a point in front of an argument starts its value and stays with it; the other
      // separators short of the parentheses are passed over, commas of empty arguments too.
      {"mul(-x, lerp(a, b, c));", "F17[-x|F15[a|b|c]|];"},
      {"mul(.5, +x);", "F17[.5|+x|];"},
      {"mul(a, , b);", "F17[a|b|];"},
      {"mul(\t;a,\n:{b});", "F17[a|b}|];"},
      {"lerp(a, b, );", "F15[a|b|];"},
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
      // Without a balanced closing parenthesis the call is no call: the keyword goes, the rest stays.
      {"sample(a, (b);", "(a, (b);"},
      // The argument list is the first "(" after the keyword, whatever stands between: that text
      // goes with the call.
      {"sample x(a, b) y", "F0[a|b|] y"},
      {"sample; f(a, b, c)", "F1[a|b|c]"},
  };
  for (const cCase& c : vCases) EXPECT_EQ(Translate(c.msIn), c.msOut) << c.msIn;
}

// A back end whose "lerp" takes the most arguments a call can have, with a template naming the
// last one a call keeps and the one after it.
class cWideCallParser : public cMarkingParser {
 public:
  cWideCallParser() {
    for (cShaderParserKeyword& keyword : mvKeywords)
      if (keyword.mbFunction && keyword.msName == "lerp") keyword.mlArgNum = 25;
    mvFunctionTemplates[15] = "W[#a#|#y#|#z#]";
  }
};

TEST(GpuShaderParserTest, Calls_TakeAtMost25Arguments) {
  auto Call = [](int alArgs) {
    tString sCall = "lerp(";
    for (int i = 1; i <= alArgs; ++i) sCall += (i > 1 ? ", a" : "a") + std::to_string(i);
    return sCall + ");";
  };
  struct cCase {
    int mlArgs;
    const char* msOut;
  };
  // The split stops after the 25th argument, so a longer call still counts 25 and meets the entry;
  // what follows the 25th is not passed on.
  const cCase vCases[] = {{24, ""}, {25, "W[a1|a25|];"}, {26, "W[a1|a25|];"}, {30, "W[a1|a25|];"}};
  for (const cCase& c : vCases) {
    cWideCallParser parser;
    const tString sSource = Call(c.mlArgs);
    tString sOut;
    ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, nullptr, tWString()));
    // Fewer than 25 meets no entry: the keyword goes and its argument list stays.
    const tString sExpected = *c.msOut ? tString(c.msOut) : sSource.substr(4);
    EXPECT_EQ(sOut, sExpected) << c.mlArgs;
  }
}

// Every entry of the keyword table with its id: the type and keyword words become the back end's
// name of their id, the functions its template of their id when called with their argument count.
TEST(GpuShaderParserTest, KeywordTable_EveryEntryHasItsIdAndArgumentCount) {
  const char* const vTypes[] = {
      "uniform", "cBuffer", "cVector2f", "cVector3f", "cVector4f", "cVector2l", "cVector3l", "cVector4l",
      "cVector2u", "cVector3u", "cVector4u", "cVector2b", "cVector3b", "cVector4b", "cMatrixf", "cMatrix2f",
      "cMatrix3f", "cMatrix4f", "cMatrix2x2f", "cMatrix2x3f", "cMatrix2x4f", "cMatrix3x2f", "cMatrix3x3f",
      "cMatrix3x4f", "cMatrix4x2f", "cMatrix4x3f", "cMatrix4x4f", "cTexture1D", "cTexture2D", "cTexture3D",
      "cTextureCube", "cTexture1DArray", "cTexture2DArray", "cTextureCubeArray", "cTextureBuffer", "cTexture2DMS",
      "cTexture2DMSArray", "cTexture1DCmp", "cTexture2DCmp", "cTextureCubeCmp", "cTexture1DArrayCmp",
      "cTexture2DArrayCmp", "cTextureCubeArrayCmp"};
  ASSERT_EQ(std::size(vTypes), 43u);
  for (size_t i = 0; i < std::size(vTypes); ++i)
    EXPECT_EQ(Translate(tString(vTypes[i]) + " x;"), "T" + std::to_string(i + 1) + " x;") << vTypes[i];
  // "void main" is id 0: it goes to the main-function translation.
  EXPECT_EQ(Translate("void main()"), "MAIN1");

  struct cFunction {
    const char* msName;
    int mlArgs;
  };
  const cFunction vFunctions[] = {
      {"sample", 2},     {"sample", 3},     {"sampleGather", 2}, {"sampleGather", 3}, {"sampleGrad", 4},
      {"sampleGrad", 5}, {"sampleLod", 3},  {"sampleLod", 4},    {"sampleCmp", 3},    {"sampleCmp", 4},
      {"load", 2},       {"load", 3},       {"getTextureSize", 2}, {"getTextureLod", 2}, {"getTextureLevelCount", 1},
      {"lerp", 3},       {"mix", 3},        {"mul", 2},          {"fract", 1},        {"frac", 1},
      {"rsqrt", 1},      {"inversesqrt", 1}, {"mod", 2},         {"fmod", 2},         {"ddx", 1},
      {"ddy", 1},        {"dFdx", 1},       {"dFdy", 1}};
  ASSERT_EQ(std::size(vFunctions), 28u);
  const char* const vArgs[] = {"p", "q", "r", "s", "t"};
  for (size_t i = 0; i < std::size(vFunctions); ++i) {
    const cFunction& f = vFunctions[i];
    tString sCall = tString(f.msName) + "(";
    tString sFilled = "F" + std::to_string(i) + "[";
    for (int a = 0; a < f.mlArgs; ++a) sCall += tString(a > 0 ? ", " : "") + vArgs[a];
    for (int a = 0; a < 3; ++a) sFilled += tString(a > 0 ? "|" : "") + (a < f.mlArgs ? vArgs[a] : "");
    EXPECT_EQ(Translate(sCall + ");"), sFilled + "];") << sCall;
    // One argument more than any entry of the name takes: the call has no template.
    tString sLonger = tString(f.msName) + "(p, q, r, s, t, u)";
    EXPECT_EQ(Translate(sLonger), "(p, q, r, s, t, u)") << sLonger;
  }
}

TEST(GpuShaderParserTest, Main_ReadsParametersAndTessellationAttributes) {
  EXPECT_EQ(Translate("void main(in cVector4f px_vColor, out cVector4f out_vColor : 0, in cVector3b b, out float f)\n{}"),
            "MAIN1(2 px_vColor  4x1 0)(3 out_vColor 0 4x1 0)(3 f  1x1 0)\n{}");
  EXPECT_EQ(Translate("void main(in cVector2l a, in cMatrix3x4f m)", eGpuShaderType_Vertex),
            "MAIN0(0 a  2x1 1)(0 m  4x3 0)");
  EXPECT_EQ(Translate("x;\n[domain quad]\n[spacing=integer]\nvoid main()", eGpuShaderType_TessControl),
            "x;\nMAIN3[domain=quad][spacing=integer]");
  EXPECT_EQ(Translate("[domain quad]\n\nvoid main()", eGpuShaderType_TessEvaluation), "[domain quad]\n\nMAIN4");
  // One line end of either kind is passed; a second carriage return ends the scan like a line feed.
  EXPECT_EQ(Translate("[domain quad]\r\nvoid main()", eGpuShaderType_TessControl), "MAIN3[domain=quad]");
  EXPECT_EQ(Translate("[domain quad]\r\r void main()", eGpuShaderType_TessControl), "[domain quad]\r\r MAIN3");
  // An attribute is a name and a value: one word or three are no attribute, yet their lines are
  // still replaced with the head.
  EXPECT_EQ(Translate("x;\n[solo]\n[a b c]\n[domain quad]\nvoid main()", eGpuShaderType_TessEvaluation),
            "x;\nMAIN4[domain=quad]");
  EXPECT_EQ(Translate("[a b c]\nvoid main()", eGpuShaderType_TessControl), "MAIN3");
  // Only tessellation stages read attributes; the others leave the lines above main as they are.
  EXPECT_EQ(Translate("[domain quad]\nvoid main()", eGpuShaderType_Fragment), "[domain quad]\nMAIN1");
  EXPECT_EQ(Translate("[domain quad]\nvoid main()", eGpuShaderType_Vertex), "[domain quad]\nMAIN0");
  // A line feed separates parameters like a comma.
  EXPECT_EQ(Translate("void main(in float a\n  out float b)"), "MAIN1(2 a  1x1 0)(3 b  1x1 0)");
  // The parameter list ends at the first ")", inner parentheses not counted: what follows it stays.
  EXPECT_EQ(Translate("void main(in float a (x), out float b)\n{}"), "MAIN1(2 a  1x1 0), out float b)\n{}");
}

TEST(GpuShaderParserTest, Main_KeepsOnlyParametersOfKnownQualifiersAndTypes) {
  struct cCase {
    const char* msParam;
    const char* msOut;  // the parameter as the back end is handed it, or "" when dropped
  };
  const cCase vCases[] = {
      {"in int i", "(2 i  1x1 1)"},
      {"in cVector4u u", "(2 u  4x1 3)"},
      {"in cVector3l l", "(2 l  3x1 1)"},
      {"in cVector1f v", ""},
      {"in cVector5f v", ""},
      {"in cVector4d v", ""},
      {"in cMatrix2f m", "(2 m  2x2 0)"},
      {"in cMatrix4x2f m", "(2 m  2x4 0)"},
      {"in cMatrixf m", "(2 m  4x4 0)"},
      {"in cMatrix5f m", ""},
      {"in cMatrix2x5f m", ""},
      // The first digit is the column count and must lie in 2 to 4 of itself, whatever the rows.
      {"in cMatrix5x2f m", ""},
      {"in cMatrix1x3f m", ""},
      {"in cMatrix2x m", ""},
      {"in cMatrix m", ""},
      {"in half h", ""},
      {"inout float f", ""},
      {"in float", ""},
      {"out float f : COLOR", "(3 f COLOR 1x1 0)"},
  };
  for (const cCase& c : vCases)
    EXPECT_EQ(Translate(tString("void main(") + c.msParam + ")"), tString("MAIN1") + c.msOut) << c.msParam;
  // Another stage's parameters are of kinds 4 and 5.
  EXPECT_EQ(Translate("void main(in float a, out float b)", eGpuShaderType_Geometry), "MAIN2(4 a  1x1 0)(5 b  1x1 0)");
}

TEST(GpuShaderParserTest, Separators_TheFirst17Or15Or14) {
  const char vAll[] = {' ', '\t', '\r', '\n', '\0', '{', '}', ',', ';', ':', '+', '-', '*', '/', '.', '(', ')'};
  for (size_t i = 0; i < std::size(vAll); ++i) {
    EXPECT_TRUE(iGpuShaderParser::IsSeparator(vAll[i])) << i;
    EXPECT_TRUE(iGpuShaderParser::IsSeparator(vAll[i], false, true)) << i;
    EXPECT_EQ(iGpuShaderParser::IsSeparator(vAll[i], true), i < 15) << i;
    EXPECT_EQ(iGpuShaderParser::IsSeparator(vAll[i], true, true), i < 14) << i;
  }
  for (char c : {'a', '_', '=', '[', '#', '0'}) EXPECT_FALSE(iGpuShaderParser::IsSeparator(c)) << c;
}

TEST(GpuShaderParserTest, NextWord_SkipsSeparatorsAndEndsAtTheNextOne) {
  const tString sText = " (in cVector4f\tcolor:COLOR)";
  size_t lPos = 0;
  for (const char* sWord : {"in", "cVector4f", "color", "COLOR", ""})
    EXPECT_EQ(iGpuShaderParser::GetNextWord(sText, lPos), sWord);
  EXPECT_EQ(lPos, sText.size());
}

// A back end with shorter tables than the keywords: what has no entry becomes nothing.
class cShortTableParser : public cMarkingParser {
 public:
  cShortTableParser() {
    mvTypeNames.resize(4);
    mvFunctionTemplates.resize(1);
  }
};

// What the keyword pass drops it drops without a word: the preprocessor and the back end log
// their own failures, the front end none.
TEST(GpuShaderParserTest, Drops_AreSilent) {
  test::cLogCapture log;
  const tString sSource =
      "void main(in cVector3b b, inout float f, in half h)\n{ sample; sample(a, b, c, d); lerp(a, (b); }";
  tString sOut;
  cShortTableParser shortTables;
  ASSERT_TRUE(shortTables.Parse(eGpuShaderType_Fragment, &sSource, &sOut, nullptr, tWString()));
  const tString sWords = "cVector3f b; lerp(a, b, c);";
  ASSERT_TRUE(shortTables.Parse(eGpuShaderType_Fragment, &sWords, &sOut, nullptr, tWString()));
  EXPECT_EQ(sOut, " b; (a, b, c);");
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// A back end whose "mul" template holds marks that are no placeholders.
class cMarkedTemplateParser : public cMarkingParser {
 public:
  cMarkedTemplateParser() { mvFunctionTemplates[17] = "#b#*#a#|#A#|#1#|##|#a"; }
};

TEST(GpuShaderParserTest, Templates_PlaceArgumentsByLowerCaseLetter) {
  cMarkedTemplateParser parser;
  // The argument list is the first "(" after the keyword, past blanks and line ends.
  const tString sSource = "mul (p, q); mul\n(r, s);";
  tString sOut;
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, nullptr, tWString()));
  EXPECT_EQ(sOut, "q*p|#A#|#1#|##|#a; s*r|#A#|#1#|##|#a;");
}

TEST(GpuShaderParserTest, Parse_HandsTheBackEndTheCallersVariablesAndFailsWithAnyStep) {
  cPrepParserVarContainer vars;
  vars.Add("Mine", "m");
  const tWString sPath = u"shaders/a.vksl";
  const tString sSource = "$Mine";
  tString sOut;
  {
    cMarkingParser parser;
    ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, &vars, sPath));
    EXPECT_EQ(sOut, "m");
    ASSERT_EQ(parser.mvSeen.size(), 2u);
    for (const auto& [pVars, sSeenPath] : parser.mvSeen) {
      EXPECT_EQ(pVars, &vars);
      EXPECT_EQ(sSeenPath, sPath);
    }
  }
  {
    // Without a source or an output nothing runs: the back end is not asked and the output kept.
    cMarkingParser parser;
    sOut = "kept";
    EXPECT_FALSE(parser.Parse(eGpuShaderType_Fragment, nullptr, &sOut, &vars, sPath));
    EXPECT_FALSE(parser.Parse(eGpuShaderType_Fragment, &sSource, nullptr, &vars, sPath));
    EXPECT_TRUE(parser.mvSeen.empty());
    EXPECT_EQ(sOut, "kept");
  }
  for (int lFailing = 0; lFailing < 3; ++lFailing) {
    cMarkingParser parser;
    parser.mbCopies = lFailing != 0;
    parser.mbTranslates = lFailing != 1;
    const tString sBroken = "@include \"nowhere.vksl\"\nx";
    EXPECT_FALSE(parser.Parse(eGpuShaderType_Fragment, lFailing == 2 ? &sBroken : &sSource, &sOut, &vars, sPath))
        << lFailing;
  }

  cShortTableParser shortTables;
  const tString sWords = "cVector2f a; cVector3f b; sample(t, u); sample(t, u, v); lerp(a, b, c);";
  ASSERT_TRUE(shortTables.Parse(eGpuShaderType_Fragment, &sWords, &sOut, nullptr, tWString()));
  // An overload chosen by its argument count with no template of its own is dropped like a call
  // with no overload, and so is a function whose own id has no template: the argument list stays.
  EXPECT_EQ(sOut, "T3 a;  b; F0[t|u|]; (t, u, v); (a, b, c);");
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
      "@define samplers_a 2\n@define Sampler_b 4\n@define sampler_detailMap 012\n";
  tString sOut;
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, nullptr, tWString()));
  EXPECT_EQ(sOut, "640;480;\nW\n");
  // The system's variable is there with an empty value, the sizes as plain decimals.
  const cPrepParserVarContainer* pEnvironment = parser.GetEnvironmentVars();
  ASSERT_NE(pEnvironment->GetVar("OS_Windows"), nullptr);
  EXPECT_EQ(*pEnvironment->GetVar("OS_Windows"), "");
  ASSERT_NE(pEnvironment->GetVar("ScreenHeigth"), nullptr);
  EXPECT_EQ(*pEnvironment->GetVar("ScreenHeigth"), "480");

  int lLive = 0;
  test::cFakeShader shader("s", eGpuShaderType_Fragment, &lLive);
  parser.AddSamplerUnits(&shader);
  std::set<std::pair<tString, int>> setSamplers;
  for (const cGpuShaderSampler& sampler : shader.GetSamplerList()) setSamplers.insert({sampler.msName, sampler.mlUnit});
  // Units are read as decimals: a leading zero makes no octal number.
  EXPECT_EQ(setSamplers, (std::set<std::pair<tString, int>>{{"detailMap", 12}, {"diffuseMap", 0}, {"normalMap", 3}}));
  parser.AddSamplerUnits(nullptr);

  // The defines belong to the run that made them: the next parse starts without them.
  const tString sPlain = "x";
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sPlain, &sOut, nullptr, tWString()));
  test::cFakeShader second("t", eGpuShaderType_Fragment, &lLive);
  parser.AddSamplerUnits(&second);
  EXPECT_TRUE(second.GetSamplerList().empty());

  EXPECT_FALSE(parser.Parse(eGpuShaderType_Fragment, nullptr, &sOut, nullptr, tWString()));
  EXPECT_FALSE(parser.Parse(eGpuShaderType_Fragment, &sPlain, nullptr, nullptr, tWString()));
}

// A name is looked for among the environment's variables, then the caller's, then the ones the
// source defines.
TEST(GpuShaderParserTest, Parse_LooksVariablesUpInTheEnvironmentThenTheCallersThenTheDefined) {
  cSizedScreenDevice device;
  cMarkingParser parser(&device);
  cPrepParserVarContainer vars;
  vars.Add("ScreenWidth", "99");
  vars.Add("Mine", "caller");
  const tString sSource = "@define Mine defined\n@define Own own\n$ScreenWidth;$Mine;$Own;\n";
  tString sOut;
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, &vars, tWString()));
  EXPECT_EQ(sOut, "640;caller;own;\n");
}

// Include names are resolved through the searcher handed over; the loader supplies the text of
// the files it holds, and a file it does not hold is read from disk.
TEST(GpuShaderParserTest, Includes_ComeFromTheLoaderOrElseFromTheFile) {
  test::cTempFolder folder;
  folder.Write("res/held.vksl", "on disk\n");
  folder.Write("res/plain.vksl", "plain $Mine;\n");
  cFileSearcher searcher;
  searcher.AddDirectory(folder.Path("res"), "*.*", true, true, false, false);
  std::vector<tWString> vAsked;
  cMarkingParser parser;
  parser.SetIncludeFileSearcher(&searcher);
  parser.SetIncludeFileLoader([&vAsked](const tWString& asPath, tString& asText) {
    vAsked.push_back(asPath);
    if (asPath.find(u"held.vksl") == tWString::npos) return false;
    asText = "held cVector3f\n";
    return true;
  });
  cPrepParserVarContainer vars;
  vars.Add("Mine", "m");
  const tString sSource = "@include held.vksl\n@include plain.vksl\n";
  tString sOut;
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, &vars, tWString()));
  // Included text is translated like the shader's own.
  EXPECT_EQ(sOut, "held T4\nplain m;\n");
  EXPECT_EQ(vAsked.size(), 2u);

  // Without a loader every include is read from its file.
  cMarkingParser unloaded;
  unloaded.SetIncludeFileSearcher(&searcher);
  ASSERT_TRUE(unloaded.Parse(eGpuShaderType_Fragment, &sSource, &sOut, &vars, tWString()));
  EXPECT_EQ(sOut, "on disk\nplain m;\n");

  // Without a searcher no include resolves, and the parse fails.
  cMarkingParser lost;
  EXPECT_FALSE(lost.Parse(eGpuShaderType_Fragment, &sSource, &sOut, &vars, tWString()));
}

TEST(GpuShaderParserTest, ShaderBindings_CopyBothIntegerMapsOfTheLastParse) {
  cMarkingParser parser;
  const tString sSource = "x";
  tString sOut;
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, nullptr, tWString()));
  cPrepParserVarContainer* pDefined = parser.GetPrepParser()->GetDefinedVars();
  pDefined->GetSymbolMapA()["block"] = 2;
  pDefined->GetSymbolMapA()["other"] = 7;
  pDefined->GetSymbolMapB()["image"] = 5;
  int lLive = 0;
  test::cFakeShader shader("s", eGpuShaderType_Fragment, &lLive);
  parser.AddShaderBindings(&shader);
  auto List = [](const tGpuShaderSymbolList& alstSymbols) {
    std::set<std::pair<tString, int>> set;
    for (const cGpuShaderSymbol& symbol : alstSymbols) set.insert({symbol.msName, symbol.mlValue});
    return set;
  };
  EXPECT_EQ(List(shader.GetSymbolListA()), (std::set<std::pair<tString, int>>{{"block", 2}, {"other", 7}}));
  EXPECT_EQ(List(shader.GetSymbolListB()), (std::set<std::pair<tString, int>>{{"image", 5}}));
  parser.AddShaderBindings(nullptr);

  // The maps belong to the run: the next parse starts them empty.
  ASSERT_TRUE(parser.Parse(eGpuShaderType_Fragment, &sSource, &sOut, nullptr, tWString()));
  test::cFakeShader second("t", eGpuShaderType_Fragment, &lLive);
  parser.AddShaderBindings(&second);
  EXPECT_TRUE(second.GetSymbolListA().empty());
  EXPECT_TRUE(second.GetSymbolListB().empty());
}

}  // namespace
}  // namespace vyke
