/*
 * Runs GL programs and shaders on a live device and checks each result twice where it can: through
 * the engine's own getters and through direct GL queries. Shaders are compiled first, handed to a
 * program by raw pointer, and take effect when Link is called; uniform, sampler and block calls
 * come after that. Device and GL both hold a notion of the current program, and many tests pin
 * which one is left bound after a call. Log capture covers the failure paths, where the exact text
 * matters.
 */
#include "engine/backends/gl/GLSLProgram.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/GLSLShader.h"
#include "engine/backends/gl/GLSLShaderParser.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/Resources.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cLogCapture;

// Also serves as file content in the CreateFromFile test, which compares the stored source with it
// byte for byte.
const char* const kVertexSource =
    "#version 330\n"
    "in vec4 vtx_vPosition;\n"
    "void main() { gl_Position = vtx_vPosition; }\n";

// Each uniform feeds the output colour, because a GL linker may drop unused ones and the lookups
// by name would then find nothing. Rename one here and the tests that ask for it must follow.
const char* const kFragmentSource =
    "#version 330\n"
    "uniform float afScale;\n"
    "uniform vec4 avColor;\n"
    "uniform sampler2D aDiffuse;\n"
    "layout(std140) uniform Params { vec4 mvTint; };\n"
    "out vec4 out_vColor;\n"
    "void main() { out_vColor = texture(aDiffuse, vec2(0.5)) * avColor * afScale * mvTint; }\n";

// Hands each test two compiled shaders attached to a program that is not linked yet. Linking is
// left to the test, since some must act before it: one adds samplers to the shader first, another
// binds too early on purpose.
class GLSLProgramTest : public cGLDeviceTest {
 protected:
  void SetUp() override {
    // The device returns a base class pointer that the caller owns; the cast gives access to
    // GL-only members such as AddSampler and GetSource.
    mpVertex.reset(static_cast<cGLSLShader*>(Device()->CreateGpuShader("vtx", eGpuShaderType_Vertex)));
    mpFragment.reset(static_cast<cGLSLShader*>(Device()->CreateGpuShader("frag", eGpuShaderType_Fragment)));
    ASSERT_TRUE(mpVertex->CreateFromString(kVertexSource, "main", true));
    ASSERT_TRUE(mpFragment->CreateFromString(kFragmentSource, "main", true));
    mpProgram.reset(static_cast<cGLSLProgram*>(Device()->CreateGpuProgram("test")));
    // The program gets plain pointers while the fixture keeps ownership, so a shader has to
    // outlive its attachment.
    mpProgram->SetShader(eGpuShaderType_Vertex, mpVertex.get());
    mpProgram->SetShader(eGpuShaderType_Fragment, mpFragment.get());
  }
  void TearDown() override {
    // The program goes first, while the shaders it points to still exist. Clearing the device's
    // current program afterwards keeps one test's binding from leaking into the next.
    mpProgram.reset();
    Device()->SetCurrentGpuProgram(nullptr);
  }

  // Asks GL rather than the device, so a test can notice when the two disagree.
  static GLuint CurrentGLProgram() {
    GLint lCurrent = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lCurrent);
    return static_cast<GLuint>(lCurrent);
  }

  // Members are destroyed in reverse order of declaration, so keeping the shaders above the
  // program lets them outlive it even without TearDown.
  std::unique_ptr<cGLSLShader> mpVertex;
  std::unique_ptr<cGLSLShader> mpFragment;
  std::unique_ptr<cGLSLProgram> mpProgram;
};

TEST_F(GLSLProgramTest, EngineLanguageShader_TranslatesCompilesAndLinks) {
  // Follows the full path of an engine-language source: Parse writes GLSL into sGLSL, that text is
  // compiled, and the result is linked with the fixture's vertex shader.
  std::unique_ptr<cGLSLShaderParser> pParser(static_cast<cGLSLShaderParser*>(Device()->CreateGpuShaderParser()));
  const tString sSource =
      "uniform cTexture2D aDiffuse : 0;\n"
      "void main(in cVector2f px_vUv, out cVector4f out_vColor : 0)\n"
      "{\n\tout_vColor = sample(aDiffuse, px_vUv);\n}\n";
  tString sGLSL;
  ASSERT_TRUE(pParser->Parse(eGpuShaderType_Fragment, &sSource, &sGLSL, nullptr, tWString()));
  std::unique_ptr<iGpuShader> pShader(Device()->CreateGpuShader("translated", eGpuShaderType_Fragment));
  // The translated text is printed on failure, as a compile error makes little sense without it.
  ASSERT_TRUE(pShader->CreateFromString(sGLSL.c_str(), "main", true)) << sGLSL;
  mpProgram->SetShader(eGpuShaderType_Fragment, pShader.get());
  EXPECT_TRUE(mpProgram->Link());
  // pShader is freed when the test body ends, but the program lives until TearDown. Detaching here
  // keeps the program from holding a dangling pointer in between.
  mpProgram->SetShader(eGpuShaderType_Fragment, nullptr);
}

// A shader the manager compiles from the engine's language takes the sampler units its source
// defines, and the program binds them as it links; the GL shader takes no binding tables.
TEST_F(GLSLProgramTest, ManagerShader_BindsTheSamplerUnitsItsSourceDefines) {
  test::cTempFolder folder;
  // The declaration says unit 0 and the define says 3. The two differ on purpose: reading back 3
  // proves the unit came from the define.
  folder.Write("own/defined_sampler_unit.vksl",
               "@define sampler_aDiffuse 3\n"
               "uniform cTexture2D aDiffuse : 0;\n"
               "void main(in cVector2f px_vUv, out cVector4f out_vColor : 0)\n"
               "{\n\tout_vColor = sample(aDiffuse, px_vUv);\n}\n");
  ASSERT_TRUE(Resources()->AddResourceDir(folder.Path("own"), false));
  cGpuShaderManager* pManager = Resources()->GetGpuShaderManager();
  iGpuShader* pShader = pManager->CreateShader("defined_sampler_unit.vksl", eGpuShaderType_Fragment);
  ASSERT_NE(pShader, nullptr);
  ASSERT_EQ(pShader->GetSamplerList().size(), 1u);
  EXPECT_EQ(pShader->GetSamplerList().front().msName, "aDiffuse");
  EXPECT_EQ(pShader->GetSamplerList().front().mlUnit, 3);
  EXPECT_TRUE(pShader->UsesSamplerList());
  EXPECT_FALSE(pShader->UsesSymbolLists());
  EXPECT_TRUE(pShader->GetSymbolListA().empty());
  EXPECT_TRUE(pShader->GetSymbolListB().empty());

  mpProgram->SetShader(eGpuShaderType_Fragment, pShader);
  ASSERT_TRUE(mpProgram->Link());
  // Starts at -1, which is no valid unit, so a query that writes nothing cannot pass for a match.
  // The value of a sampler uniform in GL is its texture unit.
  GLint lUnit = -1;
  glGetUniformiv(mpProgram->GetHandle(), glGetUniformLocation(mpProgram->GetHandle(), "aDiffuse"), &lUnit);
  EXPECT_EQ(lUnit, 3);
  // Detach before Destroy, for the program would otherwise keep a pointer to a shader the manager
  // has released.
  mpProgram->SetShader(eGpuShaderType_Fragment, nullptr);
  pManager->Destroy(pShader);
}

TEST_F(GLSLProgramTest, NewProgram_StartsWithTheBaseValuesAndTheGLFormat) {
  std::unique_ptr<iGpuProgram> pProgram(Device()->CreateGpuProgram("fresh"));
  ASSERT_NE(pProgram, nullptr);
  EXPECT_EQ(pProgram->GetScriptableClassName(), "iGpuProgram");
  EXPECT_EQ(pProgram->GetName(), "fresh");
  EXPECT_EQ(pProgram->GetFormat(), 1);
  EXPECT_EQ(pProgram->GetUnnamedA(), 0);
  EXPECT_EQ(pProgram->GetUnnamedB(), -1);
  EXPECT_TRUE(pProgram->GetAutoDestroyShaders());
  EXPECT_EQ(pProgram->GetResources(), nullptr);
  // GL programs read matrices by columns: the types write them transposed.
  EXPECT_EQ(pProgram->GetMatrixLayout(), 1);
  // Walks the stages from 0 up to eGpuShaderType_LastEnum, so a newly added stage is covered
  // without touching the test.
  for (int i = 0; i < eGpuShaderType_LastEnum; ++i)
    EXPECT_EQ(pProgram->GetShader(static_cast<eGpuShaderType>(i)), nullptr) << i;
}

// Compiles the same broken source twice, changing just the last argument: false must stay silent,
// true must log. The source mixes \r\n and \n line ends and finishes without a newline, to pin how
// the dump splits lines.
TEST_F(GLSLProgramTest, BrokenShader_LogsMessageAndNumberedSourceOnlyWhenAsked) {
  std::unique_ptr<iGpuShader> pShader(Device()->CreateGpuShader("broken", eGpuShaderType_Fragment));
  pShader->SetFullPath(u"shaders/broken_frag.vksl");
  {
    // This capture ends with its block, so the one below counts the second compile alone.
    cLogCapture capture;
    EXPECT_FALSE(pShader->CreateFromString("#version 330\r\nvoid main() { oops }\nlast line", "main", false));
    EXPECT_TRUE(capture.Lines().empty());
  }
  cLogCapture capture;
  EXPECT_FALSE(pShader->CreateFromString("#version 330\r\nvoid main() { oops }\nlast line", "main", true));
  // The message names the shader by its full path, not by the name "broken" it was created with.
  EXPECT_EQ(capture.Count("ERROR: Failed to compile GLSL shader 'shaders/broken_frag.vksl'!\n"), 1);
  EXPECT_EQ(capture.Count("Shader code:\n-------------------\n"), 1);
  // The source line ends in \r\n, yet the expected text has a bare \n: the carriage return is
  // dropped before the line is numbered.
  EXPECT_EQ(capture.Count("[0001] #version 330\n"), 1);
  EXPECT_EQ(capture.Count("[0002] void main() { oops }\n"), 1);
  // Text after the final newline is not dumped. Here "last line" has no newline behind it, so the
  // listing ends at [0002].
  EXPECT_EQ(capture.CountContaining("last line"), 0);
  EXPECT_EQ(capture.Count("Compile log:\n"), 1);
}

TEST_F(GLSLProgramTest, CreateFromFile_CompilesTheWholeFileAndReportsAMissingOne) {
  test::cTempFolder folder;
  std::unique_ptr<iGpuShader> pShader(Device()->CreateGpuShader("file", eGpuShaderType_Vertex));
  // Write returns the path of the file it made, which goes straight into CreateFromFile.
  EXPECT_TRUE(pShader->CreateFromFile(folder.Write("vtx.glsl", kVertexSource), "main", true));
  EXPECT_EQ(static_cast<cGLSLShader*>(pShader.get())->GetSource(), kVertexSource);

  // Capturing starts after the successful load, so the count below concerns the missing file
  // alone.
  cLogCapture capture;
  EXPECT_FALSE(pShader->CreateFromFile(u"/nonexistent/missing_vtx.glsl", "main", true));
  EXPECT_EQ(capture.Count("ERROR: Could not open file /nonexistent/missing_vtx.glsl\n"), 1);
}

// Both shaders compile on their own and the failure appears at link time, which is what it takes
// to reach the dump of all stages.
TEST_F(GLSLProgramTest, FailedLink_LogsAndRestoresTheCurrentProgram) {
  // Passing null puts the device on its null program, giving a known state; its GL name is
  // recorded so the failed link can be shown to leave it in place.
  Device()->SetCurrentGpuProgram(nullptr);
  GLuint lBefore = CurrentGLProgram();
  std::unique_ptr<cGLSLShader> pVertexOnly(static_cast<cGLSLShader*>(Device()->CreateGpuShader("v", eGpuShaderType_Vertex)));
  ASSERT_TRUE(pVertexOnly->CreateFromString("#version 330\nout vec4 vOut;\nvoid main() { gl_Position = vec4(0); }\n", "", true));
  std::unique_ptr<cGLSLShader> pFragment(static_cast<cGLSLShader*>(Device()->CreateGpuShader("f", eGpuShaderType_Fragment)));
  // Helper is declared and called but has no body. GLSL accepts that when compiling and rejects it
  // when linking.
  ASSERT_TRUE(pFragment->CreateFromString("#version 330\nvec4 Helper();\nout vec4 c;\nvoid main() { c = Helper(); }\n", "", true));
  std::unique_ptr<cGLSLProgram> pProgram(static_cast<cGLSLProgram*>(Device()->CreateGpuProgram("broken")));
  pProgram->SetShader(eGpuShaderType_Vertex, pVertexOnly.get());
  pProgram->SetShader(eGpuShaderType_Fragment, pFragment.get());
  cLogCapture capture;
  EXPECT_FALSE(pProgram->Link());
  EXPECT_EQ(capture.Count("ERROR: Failed to link GLSL program broken\n"), 1);
  EXPECT_EQ(CurrentGLProgram(), lBefore);
  // The dump: a header per stage, the filled stages' numbered code, then the link log.
  for (const char* sHeader :
       {"Vertex shader code:\n-------------------\n", "Fragment shader code:\n-------------------\n",
        "Geometry shader code:\n-------------------\n", "Tesselation control shader code:\n-------------------\n",
        "Tesselation eval shader code:\n-------------------\n"})
    EXPECT_EQ(capture.Count(sHeader), 1) << sHeader;
  // One closing rule for each of the five stage headers, including the three stages that have no
  // shader attached.
  EXPECT_EQ(capture.Count("---------------------\n"), 5);
  EXPECT_EQ(capture.Count("[0002] out vec4 vOut;\n"), 1);
  EXPECT_EQ(capture.Count("[0004] void main() { c = Helper(); }\n"), 1);
  // This shorter rule is a different string from the ones above and appears twice, once before and
  // once after the link log.
  EXPECT_EQ(capture.Count("-------------\n"), 2);
  const std::vector<std::string> vLines = capture.Lines();
  auto itFirstRule = std::find(vLines.begin(), vLines.end(), "-------------\n");
  ASSERT_NE(itFirstRule, vLines.end());
  // Makes sure there are entries for the log and the closing rule before they are dereferenced.
  ASSERT_LT(itFirstRule + 2, vLines.end());
  EXPECT_EQ(*(itFirstRule + 2), "-------------\n");
  EXPECT_GT((itFirstRule + 1)->size(), 1u);  // the link log itself
}

// An id is an index into a table the program keeps. A name found for the first time is appended,
// so afScale gets 0; asking again returns the same index.
TEST_F(GLSLProgramTest, GetVariableId_CachesFoundNamesOnly) {
  ASSERT_TRUE(mpProgram->Link());
  int lId = mpProgram->GetVariableId("afScale");
  EXPECT_EQ(lId, 0);
  EXPECT_EQ(mpProgram->GetVariableId("afScale"), lId);
  EXPECT_EQ(mpProgram->GetVariableId("nothing"), -1);
  EXPECT_EQ(mpProgram->GetVariableId("nothing"), -1);
  // Two failed lookups leave the size at 1, which shows that a miss is not stored.
  EXPECT_EQ(mpProgram->GetUniformTableSize(), 1);
  EXPECT_TRUE(mpProgram->SetFloat(lId, 2.0f));
  // Setting a uniform binds the program and leaves it bound, unlike SetSamplerToUnit further down.
  EXPECT_EQ(CurrentGLProgram(), mpProgram->GetHandle());
}

// Here the caller picks the index. The table grows to the highest one plus one, so places 1 and 5
// give a size of 6 with 0, 2, 3 and 4 left empty.
TEST_F(GLSLProgramTest, GetVariableAsId_GrowsTableAndRefusesSecondPlace) {
  ASSERT_TRUE(mpProgram->Link());
  EXPECT_TRUE(mpProgram->GetVariableAsId("afScale", 1));
  EXPECT_TRUE(mpProgram->GetVariableAsId("avColor", 5));
  EXPECT_EQ(mpProgram->GetUniformTableSize(), 6);
  // Place 2 lies inside the table but is empty. SetFloat reports failure for it while SetInt
  // reports success, so callers cannot read the two results alike.
  EXPECT_FALSE(mpProgram->SetFloat(2, 1.0f));
  EXPECT_TRUE(mpProgram->SetInt(2, 1));
  // The size is 6, so 5 is the last valid index and 6 is one past the end.
  EXPECT_FALSE(mpProgram->SetFloat(6, 1.0f));
  // afScale already sits at place 1, and a name may hold just one place.
  EXPECT_FALSE(mpProgram->GetVariableAsId("afScale", 3));
  EXPECT_FALSE(mpProgram->GetVariableAsId("afScale", -1));
  EXPECT_TRUE(mpProgram->SetVec4f(5, 1, 1, 1, 1));
  // Zeroed first, so the 1 found in the last component must have come from the SetVec4f call.
  GLfloat vColor[4] = {0, 0, 0, 0};
  glGetUniformfv(mpProgram->GetHandle(), glGetUniformLocation(mpProgram->GetHandle(), "avColor"), vColor);
  EXPECT_FLOAT_EQ(vColor[3], 1.0f);
}

TEST_F(GLSLProgramTest, SetMatrix2x4fArray_NegativeCountFailsWithoutBinding) {
  ASSERT_TRUE(mpProgram->Link());
  // Fills place 0 so that the call below has a valid id and the count is what makes it fail.
  ASSERT_TRUE(mpProgram->GetVariableAsId("afScale", 0));
  Device()->SetCurrentGpuProgram(nullptr);
  GLuint lBefore = CurrentGLProgram();
  // Eight floats make one 2x4 matrix.
  float vValues[8] = {};
  // The count is refused before the program is bound, hence the unchanged GL program below.
  EXPECT_FALSE(mpProgram->SetMatrix2x4fArray(0, vValues, -1));
  EXPECT_EQ(CurrentGLProgram(), lBefore);
}

TEST_F(GLSLProgramTest, SetSamplerToUnit_LeavesTheNullProgramBound) {
  ASSERT_TRUE(mpProgram->Link());
  EXPECT_TRUE(mpProgram->SetSamplerToUnit("aDiffuse", 3));
  EXPECT_FALSE(mpProgram->SetSamplerToUnit("nothing", 3));
  GLint lUnit = -1;
  glGetUniformiv(mpProgram->GetHandle(), glGetUniformLocation(mpProgram->GetHandle(), "aDiffuse"), &lUnit);
  EXPECT_EQ(lUnit, 3);
  // The device and GL are both checked, as a bare glUseProgram would leave the device's record out
  // of step.
  EXPECT_EQ(CurrentGLProgram(), static_cast<cGLSLProgram*>(Device()->GetNullProgram())->GetHandle());
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), Device()->GetNullProgram());
}

TEST_F(GLSLProgramTest, Link_BindsSamplerListAndReportsUnknownSamplers) {
  // Link reads the shader's sampler list, so entries added after SetShader but before Link still
  // count.
  mpFragment->AddSampler("aDiffuse", 5);
  mpFragment->AddSampler("aMissing", 2);
  cLogCapture capture;
  // An unknown sampler is logged and skipped; the link still succeeds and aDiffuse is still bound.
  ASSERT_TRUE(mpProgram->Link());
  EXPECT_EQ(capture.Count("ERROR: Sampler aMissing does not exist, could not bind it to unit 2\n"), 1);
  GLint lUnit = -1;
  glGetUniformiv(mpProgram->GetHandle(), glGetUniformLocation(mpProgram->GetHandle(), "aDiffuse"), &lUnit);
  EXPECT_EQ(lUnit, 5);
}

TEST_F(GLSLProgramTest, UniformBlockAsId_SetsBindingPointAndBindsBuffer) {
  ASSERT_TRUE(mpProgram->Link());
  EXPECT_EQ(mpProgram->GetUniformBlockId("Nothing"), -1);
  // The chosen id doubles as the GL binding point, which is how the shader's block and the buffer
  // bound below meet at 3.
  ASSERT_TRUE(mpProgram->GetUniformBlockAsId("Params", 3));
  GLint lBinding = -1;
  glGetActiveUniformBlockiv(mpProgram->GetHandle(), glGetUniformBlockIndex(mpProgram->GetHandle(), "Params"),
                            GL_UNIFORM_BLOCK_BINDING, &lBinding);
  EXPECT_EQ(lBinding, 3);
  // Place 1 was never filled, so the call fails.
  EXPECT_FALSE(mpProgram->SetUniformBlock(1, nullptr));
  // 16 bytes is the std140 size of the block's single vec4: four floats of 4 bytes.
  std::unique_ptr<iGpuBufferObject> pBuffer(Device()->CreateBufferObject("Params", 16, eGpuBufferType_Uniform));
  float vTint[4] = {1, 1, 1, 1};
  pBuffer->SetData(vTint, sizeof(vTint));
  EXPECT_TRUE(mpProgram->SetUniformBlock(3, pBuffer.get()));
  GLint64 lSize = 0;
  // GL reports a size here when a buffer range was bound, and 0 after glBindBufferBase. Matching
  // the block size therefore also pins the kind of bind used.
  glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, 3, &lSize);
  EXPECT_EQ(lSize, pBuffer->GetBlockSize());
}

TEST_F(GLSLProgramTest, DestroyingARelinkedCurrentProgram_HandsTheDeviceTheNullProgram) {
  ASSERT_TRUE(mpProgram->Link());
  mpProgram->Bind();
  // Sets the scene: the device must hold this very program as current before the relink changes
  // its GL name.
  ASSERT_EQ(Device()->GetCurrentGpuProgram(), mpProgram.get());
  // The new GL name no longer matches the one recorded as current.
  ASSERT_TRUE(mpProgram->Link());
  // The device has to let go of the pointer even though the GL names differ, or it would keep the
  // address of a destroyed program.
  mpProgram.reset();
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), Device()->GetNullProgram());
  EXPECT_EQ(CurrentGLProgram(), static_cast<cGLSLProgram*>(Device()->GetNullProgram())->GetHandle());
}

TEST_F(GLSLProgramTest, BindBeforeLink_IsRefusedAndChangesNothing) {
  Device()->SetCurrentGpuProgram(nullptr);
  GLuint lBefore = CurrentGLProgram();
  // glGetError hands out one recorded error at a time, so this empties the queue and the last
  // check sees errors raised by Bind alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  cLogCapture capture;
  mpProgram->Bind();
  EXPECT_EQ(capture.Count("ERROR: GLSL program test cannot be bound before it is linked\n"), 1);
  EXPECT_EQ(CurrentGLProgram(), lBefore);
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), Device()->GetNullProgram());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace vyke
