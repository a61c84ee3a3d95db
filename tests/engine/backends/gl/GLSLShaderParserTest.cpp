#include "engine/backends/gl/GLSLShaderParser.h"

#include <gtest/gtest.h>

namespace vyke {
namespace {

// The translator needs no GL: it is text in, text out.
class GLSLShaderParserTest : public ::testing::Test {
 protected:
  tString Parse(eGpuShaderType aType, const tString& asSource) {
    tString sOut;
    EXPECT_TRUE(mParser.Parse(aType, &asSource, &sOut, nullptr, tWString()));
    return sOut;
  }
  tString Final(eGpuShaderType aType, const tString& asSource) {
    tString sOut;
    EXPECT_TRUE(mParser.TranslateSource(aType, asSource, sOut));
    return sOut;
  }
  static bool Contains(const tString& asText, const tString& asPart) { return asText.find(asPart) != tString::npos; }

  cGLSLShaderParser mParser{nullptr};
};

TEST_F(GLSLShaderParserTest, FragmentShader_GetsHeaderBindingsDeclarationsAndPrologue) {
  tString sOut = Parse(eGpuShaderType_Fragment,
                       "uniform cTexture2D aDiffuse : 0;\n"
                       "cBuffer Lights : 2\n{\n\tcVector4f mvColor;\n};\n"
                       "void main(in cVector2f px_vUv, in int px_lId, out cVector4f out_vColor : 0)\n"
                       "{\n\tout_vColor = sample(aDiffuse, px_vUv) * lerp(0.0, 1.0, 0.5);\n}\n");
  EXPECT_EQ(sOut.rfind("#version 330 \n#extension GL_ARB_explicit_attrib_location : enable \n", 0), 0u);
  EXPECT_TRUE(Contains(sOut, "#extension GL_ARB_shading_language_420pack: enable \n"));
  EXPECT_FALSE(Contains(sOut, "GL_ARB_draw_instanced"));
  EXPECT_TRUE(Contains(sOut, "layout(binding = 0) uniform sampler2D aDiffuse;"));
  EXPECT_TRUE(Contains(sOut, "layout(std140, binding = 2)  uniform Lights\n"));
  EXPECT_TRUE(Contains(sOut, "in vec2 px_vUv; \n"));
  EXPECT_TRUE(Contains(sOut, "flat in int px_lId; \n"));
  EXPECT_TRUE(Contains(sOut, "layout(location = 0) out vec4 out_vColor; \n"));
  EXPECT_TRUE(Contains(sOut, "\nvoid main()\n{\n\tvec4 px_vPosition = gl_FragCoord;\n"));
  EXPECT_TRUE(Contains(sOut, "texture(aDiffuse, px_vUv) * mix(0.0, 1.0, 0.5);"));
}

TEST_F(GLSLShaderParserTest, VertexShader_DropsItsPositionOutputAndWritesGlPosition) {
  tString sOut = Parse(eGpuShaderType_Vertex,
                       "void main(in cVector4f vtx_vPosition, out cVector4f px_vPosition, out cVector3f px_vNormal)\n"
                       "{\n\tpx_vPosition = vtx_vPosition;\n}\n");
  EXPECT_TRUE(Contains(sOut, "#extension GL_ARB_draw_instanced : enable \n"));
  EXPECT_FALSE(Contains(sOut, "out vec4 px_vPosition;"));
  EXPECT_TRUE(Contains(sOut, "out vec3 px_vNormal; \n"));
  EXPECT_TRUE(Contains(sOut, "\tint vtx_lVertexID = gl_VertexID;\n"));
  EXPECT_TRUE(Contains(sOut, "\tpx_vPosition = vtx_vPosition;\n\n\tgl_Position = px_vPosition;\n}"));
}

TEST_F(GLSLShaderParserTest, MainSignature_DeclaresParametersByKindAndType) {
  struct cCase {
    eGpuShaderType mType;
    cShaderParserMainParam mParam;
    tString msExpected;
  };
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
  for (const cCase& c : vCases)
    EXPECT_EQ(mParser.ParseTessellationLayout(c.mType, {c.mParam}, {}), c.msExpected) << c.mParam.msName;
}

TEST_F(GLSLShaderParserTest, TessellationStages_GetLayoutsAndLevelArrays) {
  tString sControl = Parse(eGpuShaderType_TessControl, "[domain quad]\nvoid main()\n{\n\tcs_fTessLevelOuter[0] = 1.0;\n}\n");
  EXPECT_TRUE(Contains(sControl, "#version 410 core \n#extension GL_ARB_tessellation_shader : enable \n"));
  EXPECT_TRUE(Contains(sControl, "layout(vertices = 4) out;\n"));
  EXPECT_FALSE(Contains(sControl, "[domain"));
  EXPECT_TRUE(Contains(sControl, "\tfloat cs_fTessLevelOuter[4];\n\tfloat cs_fTessLevelInner[2];\n"));
  EXPECT_TRUE(Contains(sControl, "for(int i = 0; i < 4; ++i) gl_TessLevelOuter[i]"));
  EXPECT_TRUE(Contains(sControl, "for(int i = 0; i < 2; ++i) gl_TessLevelInner[i]"));

  EXPECT_EQ(mParser.ParseTessellationLayout(eGpuShaderType_TessEvaluation, {},
                                            {{"domain", "triangle"}, {"spacing", "fractional_odd"}, {"ordering", "cw"}}),
            "layout(triangles, fractional_odd_spacing, cw) in;\n\nvoid main()");
  EXPECT_EQ(mParser.ParseTessellationLayout(eGpuShaderType_TessEvaluation, {}, {}), "layout(, ) in;\n\nvoid main()");
}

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
  tString sIndented = Final(eGpuShaderType_Fragment, "x;\n void main()\n{\n}\n");
  EXPECT_FALSE(Contains(sIndented, "gl_FragCoord"));
  tString sTwice = Final(eGpuShaderType_Vertex, "x;\nvoid main()\n{\n\ta;\n}\nvoid main()\n{\n\tb;\n}\n");
  size_t lFirst = sTwice.find("gl_Position = px_vPosition");
  ASSERT_NE(lFirst, tString::npos);
  EXPECT_EQ(sTwice.find("gl_Position = px_vPosition", lFirst + 1), tString::npos);
}

TEST_F(GLSLShaderParserTest, FinalPass_PassesVersionedTextAndGeometryGetsNoPrologue) {
  const tString sVersioned = "#version 450\nuniform sampler2D s : 1;\nvoid main()\n{\n}\n";
  EXPECT_EQ(Final(eGpuShaderType_Fragment, sVersioned), sVersioned);
  tString sGeometry = Final(eGpuShaderType_Geometry, "x;\nvoid main()\n{\n\ta;\n}\n");
  EXPECT_EQ(sGeometry.rfind("#version 410 core \n", 0), 0u);
  // The body stops before the character in front of its closing brace.
  EXPECT_TRUE(Contains(sGeometry, "void main()\n{\n\ta;}"));
  EXPECT_FALSE(Contains(sGeometry, "gl_Position"));
}

TEST_F(GLSLShaderParserTest, MalformedBindings_NeverReadOutsideTheText) {
  const char* vSources[] = {":", ": 1", "x :", "a;\n:b;", "a;\nfloat f :", "void main()\n{", "\nvoid main()\n{"};
  for (const char* sSource : vSources) {
    tString sOut = Final(eGpuShaderType_Fragment, sSource);
    EXPECT_FALSE(sOut.empty()) << sSource;
  }
}

TEST_F(GLSLShaderParserTest, EnvironmentVars_HoldLanguageAndScreenVariables) {
  mParser.SetupEnvironmentVars();
  EXPECT_TRUE(mParser.GetEnvironmentVars()->Exists("Lang_GLSL"));
  EXPECT_TRUE(mParser.GetEnvironmentVars()->Exists("OS_Windows"));
}

}  // namespace
}  // namespace vyke
