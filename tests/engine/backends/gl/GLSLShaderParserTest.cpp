/*
 * Feeds small shader sources to the translator from the engine's shading language to GLSL and
 * looks for exact pieces of text in the result. Some tests run the full Parse, others call the
 * final pass or the signature writer directly, so a failure points to one stage of the work. The
 * expected strings pin spaces and line breaks too, and a harmless change of layout in the
 * translator will show up here. The closing tests cover the variables set for a source's
 * conditionals, partly through a stub device that reports chosen capabilities.
 */
#include "engine/backends/gl/GLSLShaderParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke {
namespace {

// The translator needs no GL: it is text in, text out.
class GLSLShaderParserTest : public ::testing::Test {
 protected:
  // Uses EXPECT because ASSERT macros return without a value and so cannot be used in a function
  // that returns text. After a failed parse the caller still gets whatever was written.
  tString Parse(eGpuShaderType aType, const tString& asSource) {
    tString sOut;
    EXPECT_TRUE(mParser.Parse(aType, &asSource, &sOut, nullptr, tWString()));
    return sOut;
  }
  // Runs the last pass alone. Its inputs are already written with GLSL type names, so what changes
  // is the header, the bindings and the wrapping of main.
  tString Final(eGpuShaderType aType, const tString& asSource) {
    tString sOut;
    EXPECT_TRUE(mParser.TranslateSource(aType, asSource, sOut, nullptr, tWString()));
    return sOut;
  }
  static bool Contains(const tString& asText, const tString& asPart) { return asText.find(asPart) != tString::npos; }

  // No device is attached. The fixture makes a new parser for each test, so environment variables
  // do not carry over.
  cGLSLShaderParser mParser{nullptr};
};

// One source touches each thing a fragment shader gets: version and extension lines, bindings
// moved into layout qualifiers, parameters of main turned into globals, and a line put at the top
// of the body.
TEST_F(GLSLShaderParserTest, FragmentShader_GetsHeaderBindingsDeclarationsAndPrologue) {
  tString sOut = Parse(eGpuShaderType_Fragment,
                       "uniform cTexture2D aDiffuse : 0;\n"
                       "cBuffer Lights : 2\n{\n\tcVector4f mvColor;\n};\n"
                       "void main(in cVector2f px_vUv, in int px_lId, out cVector4f out_vColor : 0)\n"
                       "{\n\tout_vColor = sample(aDiffuse, px_vUv) * lerp(0.0, 1.0, 0.5);\n}\n");
  // rfind with start 0 can match at the very beginning and nowhere else, so this tests that the
  // text starts with the header. GLSL wants #version ahead of the other code.
  EXPECT_EQ(sOut.rfind("#version 330 \n#extension GL_ARB_explicit_attrib_location : enable \n", 0), 0u);
  EXPECT_TRUE(Contains(sOut, "#extension GL_ARB_shading_language_420pack: enable \n"));
  // The instancing extension belongs to the vertex header, as the next test shows.
  EXPECT_FALSE(Contains(sOut, "GL_ARB_draw_instanced"));
  // The binding moves from the end of the declaration to its front: "aDiffuse : 0" becomes
  // layout(binding = 0).
  EXPECT_TRUE(Contains(sOut, "layout(binding = 0) uniform sampler2D aDiffuse;"));
  EXPECT_TRUE(Contains(sOut, "layout(std140, binding = 2)  uniform Lights\n"));
  EXPECT_TRUE(Contains(sOut, "in vec2 px_vUv; \n"));
  // GLSL requires integer inputs of a fragment shader to be flat, so the translator adds the word
  // that the source never wrote.
  EXPECT_TRUE(Contains(sOut, "flat in int px_lId; \n"));
  EXPECT_TRUE(Contains(sOut, "layout(location = 0) out vec4 out_vColor; \n"));
  // This source does not declare px_vPosition, yet the body may read it, because the prologue
  // fills it from gl_FragCoord.
  EXPECT_TRUE(Contains(sOut, "\nvoid main()\n{\n\tvec4 px_vPosition = gl_FragCoord;\n"));
  EXPECT_TRUE(Contains(sOut, "texture(aDiffuse, px_vUv) * mix(0.0, 1.0, 0.5);"));
}

// px_vPosition is an output in the source but not in the GLSL, where the position travels through
// gl_Position. The body keeps writing the name, and a line added before the closing brace copies
// it over.
TEST_F(GLSLShaderParserTest, VertexShader_DropsItsPositionOutputAndWritesGlPosition) {
  tString sOut = Parse(eGpuShaderType_Vertex,
                       "void main(in cVector4f vtx_vPosition, out cVector4f px_vPosition, out cVector3f px_vNormal)\n"
                       "{\n\tpx_vPosition = vtx_vPosition;\n}\n");
  EXPECT_TRUE(Contains(sOut, "#extension GL_ARB_draw_instanced : enable \n"));
  EXPECT_FALSE(Contains(sOut, "out vec4 px_vPosition;"));
  EXPECT_TRUE(Contains(sOut, "out vec3 px_vNormal; \n"));
  EXPECT_TRUE(Contains(sOut, "\tint vtx_lVertexID = gl_VertexID;\n"));
  // The copy has to follow the whole body, otherwise it would pick up a value from before the
  // source's own assignment.
  EXPECT_TRUE(Contains(sOut, "\tpx_vPosition = vtx_vPosition;\n\n\tgl_Position = px_vPosition;\n}"));
}

// Calls the signature writer directly with hand-made parameters. Despite its name it writes the
// global declarations and the main line for vertex, fragment and geometry stages as well.
TEST_F(GLSLShaderParserTest, MainSignature_DeclaresParametersByKindAndType) {
  struct cCase {
    eGpuShaderType mType;
    cShaderParserMainParam mParam;
    tString msExpected;
  };
  // Builds one parameter from plain values so that each case fits on a line. The order is io type,
  // name, semantic, rows, columns, base type.
  auto param = [](int alIo, const char* asName, const char* asSemantic, int alRows, int alCols, int alBase) {
    cShaderParserMainParam p;
    p.mlIoType = alIo;
    p.msName = asName;
    p.msSemantic = asSemantic;
    p.mlRows = alRows;
    p.mlColumns = alCols;
    p.mlBaseType = alBase;
    return p;
  };
  // The semantic becomes a location only when it is a usable number: "1" gives layout(location =
  // 1), while "-1", an empty string and "abc" give a plain out. Sizes turn round for matrices,
  // since GLSL names columns first: 3 rows and 4 columns make mat4x3. The position output vanishes
  // for the vertex stage but stays as an input for the fragment stage.
  const cCase vCases[] = {
      {eGpuShaderType_Fragment, param(3, "out_vColor", "-1", 4, 1, 0), "out vec4 out_vColor; \n\nvoid main()"},
      {eGpuShaderType_Fragment, param(3, "out_lId", "1", 1, 1, 1), "layout(location = 1) out int out_lId; \n\nvoid main()"},
      {eGpuShaderType_Fragment, param(3, "out_vNoSemantic", "", 4, 1, 0), "out vec4 out_vNoSemantic; \n\nvoid main()"},
      {eGpuShaderType_Fragment, param(3, "out_vWord", "abc", 4, 1, 0), "out vec4 out_vWord; \n\nvoid main()"},
      {eGpuShaderType_Vertex, param(1, "px_vPosition", "", 4, 1, 0), "\nvoid main()"},
      {eGpuShaderType_Fragment, param(2, "px_vPosition", "", 4, 1, 0), "in vec4 px_vPosition; \n\nvoid main()"},
      {eGpuShaderType_Geometry, param(4, "gs_mtx", "", 3, 4, 0), "in mat4x3 gs_mtx; \n\nvoid main()"},
      {eGpuShaderType_Geometry, param(5, "gs_vIdx", "", 2, 1, 3), "flat out uvec2 gs_vIdx; \n\nvoid main()"},
  };
  // The parameter's name is printed on failure to tell the cases apart.
  for (const cCase& c : vCases)
    EXPECT_EQ(mParser.ParseTessellationLayout(c.mType, {c.mParam}, {}), c.msExpected) << c.mParam.msName;
}

TEST_F(GLSLShaderParserTest, TessellationStages_GetLayoutsAndLevelArrays) {
  // The quad domain yields four control points. The bracketed attribute must be gone from the
  // output, since GLSL has no such syntax.
  tString sControl = Parse(eGpuShaderType_TessControl, "[domain quad]\nvoid main()\n{\n\tcs_fTessLevelOuter[0] = 1.0;\n}\n");
  EXPECT_TRUE(Contains(sControl, "#version 410 core \n#extension GL_ARB_tessellation_shader : enable \n"));
  EXPECT_TRUE(Contains(sControl, "layout(vertices = 4) out;\n"));
  EXPECT_FALSE(Contains(sControl, "[domain"));
  // The source writes to engine-named level arrays, so they are declared as locals with the sizes
  // of the GL ones, 4 outer and 2 inner, and the loops checked below copy them to the built-ins.
  EXPECT_TRUE(Contains(sControl, "\tfloat cs_fTessLevelOuter[4];\n\tfloat cs_fTessLevelInner[2];\n"));
  EXPECT_TRUE(Contains(sControl, "for(int i = 0; i < 4; ++i) gl_TessLevelOuter[i]"));
  EXPECT_TRUE(Contains(sControl, "for(int i = 0; i < 2; ++i) gl_TessLevelInner[i]"));

  // Attribute values are adapted to GLSL words: triangle becomes triangles, fractional_odd gains
  // _spacing, and cw passes through.
  EXPECT_EQ(mParser.ParseTessellationLayout(eGpuShaderType_TessEvaluation, {},
                                            {{"domain", "triangle"}, {"spacing", "fractional_odd"}, {"ordering", "cw"}}),
            "layout(triangles, fractional_odd_spacing, cw) in;\n\nvoid main()");
  EXPECT_EQ(mParser.ParseTessellationLayout(eGpuShaderType_TessEvaluation, {}, {}), "layout(, ) in;\n\nvoid main()");
}

// A colon marks a binding only in a declaration. The source puts others in a macro, a comment and
// a conditional expression inside main, and a rewrite of those would damage the shader.
TEST_F(GLSLShaderParserTest, FinalPass_LeavesColonsOfCommentsPreprocessorAndMainBody) {
  tString sOut = Final(eGpuShaderType_Fragment,
                       "#define X a:b\nfloat f; // note: 3\nuniform sampler2D s : 1;\n"
                       "void main()\n{\n\tint i = b ? 1 : 2;\n}\n");
  EXPECT_TRUE(Contains(sOut, "#define X a:b\n"));
  EXPECT_TRUE(Contains(sOut, "// note: 3\n"));
  EXPECT_TRUE(Contains(sOut, "layout(binding = 1) uniform sampler2D s;"));
  EXPECT_TRUE(Contains(sOut, "int i = b ? 1 : 2;"));
}

TEST_F(GLSLShaderParserTest, FinalPass_WrapsOnlyTheFirstMainThatStartsALine) {
  // A single space before void is enough for main to go unrecognised, so no gl_FragCoord line is
  // added.
  tString sIndented = Final(eGpuShaderType_Fragment, "x;\n void main()\n{\n}\n");
  EXPECT_FALSE(Contains(sIndented, "gl_FragCoord"));
  tString sTwice = Final(eGpuShaderType_Vertex, "x;\nvoid main()\n{\n\ta;\n}\nvoid main()\n{\n\tb;\n}\n");
  size_t lFirst = sTwice.find("gl_Position = px_vPosition");
  ASSERT_NE(lFirst, tString::npos);
  // Searches from one character past the first hit, so a second copy anywhere later would be
  // found.
  EXPECT_EQ(sTwice.find("gl_Position = px_vPosition", lFirst + 1), tString::npos);
}

TEST_F(GLSLShaderParserTest, FinalPass_PassesVersionedTextAndGeometryGetsNoPrologue) {
  const tString sVersioned = "#version 450\nuniform sampler2D s : 1;\nvoid main()\n{\n}\n";
  // Text that brings its own #version is taken as finished GLSL and returned unchanged; even the
  // ": 1" binding stays as written.
  EXPECT_EQ(Final(eGpuShaderType_Fragment, sVersioned), sVersioned);
  tString sGeometry = Final(eGpuShaderType_Geometry, "x;\nvoid main()\n{\n\ta;\n}\n");
  EXPECT_EQ(sGeometry.rfind("#version 410 core \n", 0), 0u);
  // The body stops before the character in front of its closing brace.
  EXPECT_TRUE(Contains(sGeometry, "void main()\n{\n\ta;}"));
  // The vertex epilogue must not leak into geometry shaders, which write their positions
  // themselves for each emitted vertex.
  EXPECT_FALSE(Contains(sGeometry, "gl_Position"));
}

TEST_F(GLSLShaderParserTest, MalformedBindings_NeverReadOutsideTheText) {
  // Each text cuts a search short: a colon with nothing before or after it, a binding without a
  // number, or a main whose brace never closes. The last two differ in whether main opens the text
  // or follows a newline.
  const char* vSources[] = {":", ": 1", "x :", "a;\n:b;", "a;\nfloat f :", "void main()\n{", "\nvoid main()\n{"};
  for (const char* sSource : vSources) {
    tString sOut = Final(eGpuShaderType_Fragment, sSource);
    // The wording of the result is left open; the point is that the pass returns with some text.
    EXPECT_FALSE(sOut.empty()) << sSource;
  }
}

TEST_F(GLSLShaderParserTest, EngineWordsAndIntrinsics_BecomeTheirGLSLText) {
  // Several engine words share one GLSL type: cMatrixf, cMatrix4f and cMatrix4x4f all give mat4.
  // Square sizes use the short name, so 2x2 gives mat2 while 2x3 keeps mat2x3.
  const std::pair<const char*, const char*> vWords[] = {
      {"uniform", "uniform"}, {"cVector2f", "vec2"}, {"cVector3f", "vec3"}, {"cVector4f", "vec4"},
      {"cVector2l", "ivec2"}, {"cVector3l", "ivec3"}, {"cVector4l", "ivec4"}, {"cVector2u", "uvec2"},
      {"cVector3u", "uvec3"}, {"cVector4u", "uvec4"}, {"cVector2b", "bvec2"}, {"cVector3b", "bvec3"},
      {"cVector4b", "bvec4"}, {"cMatrixf", "mat4"}, {"cMatrix2f", "mat2"}, {"cMatrix3f", "mat3"},
      {"cMatrix4f", "mat4"}, {"cMatrix2x2f", "mat2"}, {"cMatrix2x3f", "mat2x3"}, {"cMatrix2x4f", "mat2x4"},
      {"cMatrix3x2f", "mat3x2"}, {"cMatrix3x3f", "mat3"}, {"cMatrix3x4f", "mat3x4"}, {"cMatrix4x2f", "mat4x2"},
      {"cMatrix4x3f", "mat4x3"}, {"cMatrix4x4f", "mat4"}, {"cTexture1D", "sampler1D"}, {"cTexture2D", "sampler2D"},
      {"cTexture3D", "sampler3D"}, {"cTextureCube", "samplerCube"}, {"cTexture1DArray", "sampler1DArray"},
      {"cTexture2DArray", "sampler2DArray"}, {"cTextureCubeArray", "samplerCubeArray"},
      {"cTextureBuffer", "samplerBuffer"}, {"cTexture2DMS", "sampler2DMS"}, {"cTexture2DMSArray", "sampler2DMSArray"},
      {"cTexture1DCmp", "sampler1DShadow"}, {"cTexture2DCmp", "sampler2DShadow"},
      {"cTextureCubeCmp", "samplerCubeShadow"}, {"cTexture1DArrayCmp", "sampler1DArrayShadow"},
      {"cTexture2DArrayCmp", "sampler2DArrayShadow"}, {"cTextureCubeArrayCmp", "samplerCubeArrayShadow"}};
  for (const auto& [sWord, sGLSL] : vWords) {
    tString sOut = Parse(eGpuShaderType_Fragment, tString(sWord) + " x;\nvoid main()\n{\n}\n");
    // The newline in front and the " x;" behind force a whole-word match. Without the newline,
    // "vec2 x;" would also be found inside "ivec2 x;".
    EXPECT_TRUE(Contains(sOut, "\n" + tString(sGLSL) + " x;\n")) << sWord << "\n" << sOut;
  }
  // A buffer without a number gets std140 but no binding, in contrast to "Lights : 2" above.
  EXPECT_TRUE(Contains(Parse(eGpuShaderType_Fragment, "cBuffer B\n{\n};\nvoid main()\n{\n}\n"),
                       "\nlayout(std140) uniform B\n"));

  // The number of arguments picks the function: sample with two gives texture, with three
  // textureOffset. Names GLSL already knows, such as mix or dFdx, must survive unchanged. mul puts
  // brackets round both operands, so mul(a + b, c) would keep its meaning as ((a + b) * (c)).
  const std::pair<const char*, const char*> vCalls[] = {
      {"sample(a, b)", "texture(a, b)"},
      {"sample(a, b, c)", "textureOffset(a, b, c)"},
      {"sampleGather(a, b)", "textureGather(a, b)"},
      {"sampleGather(a, b, c)", "textureGatherOffset(a, b, c)"},
      {"sampleGrad(a, b, c, d)", "textureGrad(a, b, c, d)"},
      {"sampleGrad(a, b, c, d, e)", "textureGradOffset(a, b, c, d, e)"},
      {"sampleLod(a, b, c)", "textureLod(a, b, c)"},
      {"sampleLod(a, b, c, d)", "textureLodOffset(a, b, c, d)"},
      {"sampleCmp(a, b, c)", "texture(a, vec3((b).xy, c))"},
      {"sampleCmp(a, b, c, d)", "texture(a, vec3((b).xy, c), d)"},
      {"load(a, b)", "texelFetch(a, b)"},
      {"load(a, b, c)", "texelFetch(a, b, c)"},
      {"getTextureSize(a, b)", "textureSize(a, b)"},
      {"getTextureLod(a, b)", "textureQueryLod(a, b)"},
      {"getTextureLevelCount(a)", "textureQueryLevels(a)"},
      {"lerp(a, b, c)", "mix(a, b, c)"},
      {"mix(a, b, c)", "mix(a, b, c)"},
      {"mul(a, b)", "((a) * (b))"},
      {"fract(a)", "fract(a)"},
      {"frac(a)", "fract(a)"},
      {"rsqrt(a)", "inversesqrt(a)"},
      {"inversesqrt(a)", "inversesqrt(a)"},
      {"mod(a, b)", "mod(a, b)"},
      {"fmod(a, b)", "mod(a, b)"},
      {"ddx(a)", "dFdx(a)"},
      {"ddy(a)", "dFdy(a)"},
      {"dFdx(a)", "dFdx(a)"},
      {"dFdy(a)", "dFdy(a)"}};
  for (const auto& [sCall, sGLSL] : vCalls) {
    tString sOut = Parse(eGpuShaderType_Fragment, "void main()\n{\n\tx = " + tString(sCall) + ";\n}\n");
    // The leading "x = " and the closing semicolon make the whole call match, so leftover
    // arguments or brackets are noticed.
    EXPECT_TRUE(Contains(sOut, "\tx = " + tString(sGLSL) + ";")) << sCall << "\n" << sOut;
  }
}

// Rewriting goes on after the first binding of a line, and resumes behind main's closing brace
// although main's body itself is left alone.
TEST_F(GLSLShaderParserTest, FinalPass_RewritesEveryBindingOfALine) {
  tString sOut = Final(eGpuShaderType_Fragment,
                       "uniform sampler2D a : 0; uniform sampler2D b : 1;\nvoid main()\n{\n} uniform sampler2D c : 2;\n");
  EXPECT_TRUE(Contains(sOut, "layout(binding = 0) uniform sampler2D a; layout(binding = 1) uniform sampler2D b;\n"))
      << sOut;
  EXPECT_TRUE(Contains(sOut, "} layout(binding = 2) uniform sampler2D c;\n")) << sOut;
}

// Each shader model the device reports becomes a variable for the sources' conditionals.
TEST(GLSLShaderParserEnvironmentTest, ShaderModelVariablesFollowTheDeviceCaps) {
  // Answers capability queries as hardware of a given level would: level 3 says yes to models 2
  // and 3 and no to 4. The comparisons turn into 1 or 0, and other queries get 0.
  class cCapsDevice : public cRecordingLowLevelGraphics {
   public:
    explicit cCapsDevice(int alHighest) : mlHighest(alHighest) {}
    int GetCaps(eGraphicCaps aType) override {
      if (aType == eGraphicCaps_ShaderModel_2) return mlHighest >= 2;
      if (aType == eGraphicCaps_ShaderModel_3) return mlHighest >= 3;
      if (aType == eGraphicCaps_ShaderModel_4) return mlHighest >= 4;
      return 0;
    }
    int mlHighest;
  };
  // 0 stands for a device with none of the three models.
  for (int lHighest : {0, 2, 3, 4}) {
    cCapsDevice device(lHighest);
    // A fresh parser for each level keeps variables set for an earlier device from being counted
    // again.
    cGLSLShaderParser parser(&device);
    parser.SetupEnvironmentVars();
    for (int lModel : {2, 3, 4})
      EXPECT_EQ(parser.GetEnvironmentVars()->Exists("ShaderModel_" + std::to_string(lModel)), lModel <= lHighest)
          << lHighest << " " << lModel;
    // The language variable does not depend on the device's abilities and is expected even at
    // level 0.
    EXPECT_TRUE(parser.GetEnvironmentVars()->Exists("Lang_GLSL")) << lHighest;
  }
}

// The GL back end hands the front end its value 1 when it is made.
TEST(GLSLShaderParserBackEndTest, TheBackEndValueIsOne) {
  // The value is not public, so this subclass reads it from inside; the inherited constructors let
  // it be made like the real parser.
  class cValueParser : public cGLSLShaderParser {
   public:
    using cGLSLShaderParser::cGLSLShaderParser;
    int Value() const { return mlBackEndValue; }
  };
  cValueParser parser(nullptr);
  EXPECT_EQ(parser.Value(), 1);
}

TEST_F(GLSLShaderParserTest, EnvironmentVars_HoldLanguageAndScreenVariables) {
  // Setting up the variables has to work without a device too, as the fixture's parser holds null.
  mParser.SetupEnvironmentVars();
  EXPECT_TRUE(mParser.GetEnvironmentVars()->Exists("Lang_GLSL"));
  EXPECT_TRUE(mParser.GetEnvironmentVars()->Exists("OS_Windows"));
}

}  // namespace
}  // namespace vyke
