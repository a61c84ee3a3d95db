/*
 * Drives one shared, already initialised device through its public calls and checks each effect by
 * reading GL, SDL, the log or the bind counters directly. Since device and GL context live on from
 * test to test, tests put back state that later ones depend on. Two techniques recur. GL is
 * changed behind the device's back to see whether a setter reaches it again, and driver flags are
 * cleared or raised for one scope to send the device down another path. A few tests build a
 * second, uninitialised device to look at the state before Init.
 */
#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/graphics/FrameBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/system/Math.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/backends/gl/BufferObjectGL.h"
#include "engine/backends/gl/DepthStencilBufferGL.h"
#include "engine/backends/gl/GLSLShader.h"
#include "engine/backends/gl/GLSLShaderParser.h"
#include "engine/backends/gl/OcclusionQueryOGL.h"
#include "engine/backends/gl/SDLFontData.h"
#include "engine/backends/gl/FrameBufferGL.h"
#include "engine/backends/gl/GLSLProgram.h"
#include "engine/backends/gl/SDLTexture.h"
#include "tests/support/DriverFlags.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cGLTestDevice;
using test::cLogCapture;

// A box as GL reports it: x and y give the lower-left corner, with y counted upwards from the
// bottom of the target. A rectangle handed to the device from the top therefore comes back with
// another y.
struct cViewport {
  GLint x, y, w, h;
};

// Suits GL names that answer with four integers; the tests pass GL_VIEWPORT and GL_SCISSOR_BOX.
// The array has to hold four, because GL writes that many without knowing how large it is.
cViewport ReadBox(GLenum aName) {
  GLint v[4] = {0, 0, 0, 0};
  glGetIntegerv(aName, v);
  return {v[0], v[1], v[2], v[3]};
}

// Compares whole log entries, newline included, so the text must be given exactly as it was
// logged: "OK\n" finds the entry, "OK" does not.
bool HasLine(const std::vector<std::string>& avLines, const std::string& asLine) {
  return std::find(avLines.begin(), avLines.end(), asLine) != avLines.end();
}

// rfind with a start position of 0 can match at index 0 and nowhere else, which makes it a prefix
// test. It serves for lines whose end depends on the driver, such as the GLSL version.
bool HasLineStarting(const std::vector<std::string>& avLines, const std::string& asStart) {
  return std::any_of(avLines.begin(), avLines.end(), [&](const std::string& s) { return s.rfind(asStart, 0) == 0; });
}

// Adds nothing to the shared fixture except a name for the tests to be grouped under; the device
// they work on comes from the support code.
class LowLevelGraphicsSDLTest : public cGLDeviceTest {};

// Works on the log kept from the device's start, since Init has already run when a test begins.
// Two orders are checked here: the driver lines directly follow their heading, and the vendor line
// comes before the multi-bind line. The other lines need only be present.
TEST_F(LowLevelGraphicsSDLTest, Init_LogsDriversGlewAndCapabilitiesInOrder) {
  const std::vector<std::string>& vLog = gpDevice->InitLog();
  ASSERT_TRUE(gpDevice->Initialized());
  EXPECT_TRUE(HasLine(vLog, " Available drivers:\n"));
  EXPECT_TRUE(HasLineStarting(vLog, "  (0) - '"));
  // One line per driver SDL offers, right after the heading, by index.
  auto itDrivers = std::find(vLog.begin(), vLog.end(), " Available drivers:\n");
  // A fatal check, because the loop below increments this iterator, and incrementing end() is
  // undefined.
  ASSERT_NE(itDrivers, vLog.end());
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    // Steps to the next entry before testing it, so with the heading at index k, driver i is
    // expected at k + 1 + i. A log that stops too early ends the test here instead of being read
    // past its end.
    ASSERT_NE(++itDrivers, vLog.end());
    EXPECT_EQ(*itDrivers, "  (" + std::to_string(i) + ") - '" + SDL_GetVideoDriver(i) + "'\n");
  }
  EXPECT_TRUE(HasLine(vLog, " Creating window: (-1,-1) 320 x 240 - 32 bpp flags: 2\n"));
  // This step is logged as two entries. The first has no newline, so the result that follows it,
  // "OK\n", ends up on the same printed line; each entry has to be looked for by itself.
  EXPECT_TRUE(HasLine(vLog, " Init Glew..."));
  EXPECT_TRUE(HasLine(vLog, "OK\n"));
  EXPECT_TRUE(HasLine(vLog, " Setting up OpenGL\n"));
  EXPECT_TRUE(HasLineStarting(vLog, "  GLSL Version: "));

  auto itVendor = std::find_if(vLog.begin(), vLog.end(), [](const std::string& s) { return s.rfind("  Vendor: ", 0) == 0; });
  auto itMultiBind = std::find(vLog.begin(), vLog.end(), "  MultiBindTex: 1\n");
  ASSERT_NE(itVendor, vLog.end());
  ASSERT_NE(itMultiBind, vLog.end());
  // Both iterators point into the same vector, so comparing them compares positions in the log.
  // The fatal checks above make sure neither of them is end().
  EXPECT_LT(itVendor, itMultiBind);
  char sDrawBuffers[64];
  // The number is taken from the device instead of being written out, so the test holds on drivers
  // with different limits. The buffer has ample room for the text and an int.
  std::snprintf(sDrawBuffers, sizeof(sDrawBuffers), "  Max draw buffers: %d\n", Device()->GetCaps(eGraphicCaps_MaxDrawBuffers));
  EXPECT_TRUE(HasLine(vLog, sDrawBuffers));
}

// Builds the full list of expected line starts first and then walks the log in step with it. An
// extra, a missing or a swapped line therefore fails at the very place where it occurs, and the
// message shows what was found there.
TEST_F(LowLevelGraphicsSDLTest, Init_LogsTheDisplayModeThenEveryCapabilityInItsPlace) {
  const std::vector<std::string>& vLog = gpDevice->InitLog();
  // The requested rate (0) is logged, not the desktop's that replaced it.
  EXPECT_TRUE(HasLine(vLog, " Setting display mode: 320 x 240 - 32 bpp 0 hz\n"));

  // The degree line is logged just where the driver offers anisotropic filtering, so it joins the
  // expected order on that condition. The list is built in two parts because the line belongs in
  // the middle, between the filtering answer and the multisampling answer.
  const bool bAniso = Device()->GetCaps(eGraphicCaps_AnisotropicFiltering) != 0;
  std::vector<std::string> vOrder = {"  Vendor: ", "  Renderer: ", "  Version: ", "  Max texture image units: ",
                                     "  Max texture coord units: ", "  Max texture buffer size: ",
                                     "  Max texture array slices: ", "  Max user clip planes: ", "  Two sided stencil: ",
                                     "  Vertex Buffer Object: ", "  Anisotropic filtering: "};
  if (bAniso) vOrder.push_back("  Max Anisotropic degree: ");
  for (const char* sStart :
       {"  Multisampling: ", "  Texture compression: ", "  Texture compression S3TC: ", "  Texture compression 3DC: ",
        "  Texture sRGB: ", "  Geometry Instancing: ", "  Auto generate MipMaps: ", "  Render to texture: ",
        "  Max draw buffers: ", "  Max color render targets: ", "  Packed depth-stencil: ", "  Texture float: ",
        "  GLSL Version: ", "  ShaderModel 2: ", "  ShaderModel 3: ", "  ShaderModel 4: ", "  Max vertex uniforms: ",
        "  Max fragment uniforms: ", "  OGL ATIFragmentShader: ", "  Tesselation: ", "  MultiBindTex: "})
    vOrder.push_back(sStart);

  // The capability lines follow " Setting up OpenGL" one after the other, in this order.
  auto it = std::find(vLog.begin(), vLog.end(), " Setting up OpenGL\n");
  ASSERT_NE(it, vLog.end());
  for (const std::string& sStart : vOrder) {
    // Stepping before the comparison skips the heading on the first pass and then moves on by one
    // entry for each expected start.
    ++it;
    ASSERT_NE(it, vLog.end()) << sStart;
    EXPECT_EQ(it->rfind(sStart, 0), 0u) << "expected " << sStart << " got " << *it;
  }
  // The walk above looks at the lines after one heading. This count goes over the whole log, so it
  // also catches a degree line logged a second time elsewhere, or one logged although the driver
  // has no such filtering.
  EXPECT_EQ(std::count_if(vLog.begin(), vLog.end(),
                          [](const std::string& s) { return s.rfind("  Max Anisotropic degree: ", 0) == 0; }),
            bAniso ? 1 : 0);
  EXPECT_TRUE(HasLine(vLog, "  ShaderModel 3: 1\n"));
}

// Each capability line carries the answer of the capability it names, and the driver lines its
// own strings, so a value logged under another line's text is caught.
TEST_F(LowLevelGraphicsSDLTest, Init_LogsEachCapabilityWithItsOwnAnswer) {
  const std::vector<std::string>& vLog = gpDevice->InitLog();
  // glGetString hands back unsigned bytes, hence the cast before a string can be built from them.
  // The call needs a GL context current on this thread, which the shared device provides.
  auto gl = [](GLenum aName) { return std::string(reinterpret_cast<const char*>(glGetString(aName))); };
  std::vector<std::string> vExpected = {"  Vendor: " + gl(GL_VENDOR) + "\n", "  Renderer: " + gl(GL_RENDERER) + "\n",
                                        "  Version: " + gl(GL_VERSION) + "\n",
                                        "  GLSL Version: " + gl(GL_SHADING_LANGUAGE_VERSION) + "\n"};
  // Pairs each line's text with the capability whose answer has to follow it. The texts are
  // written out here and not asked from the device, so a changed text fails just as a swapped pair
  // does.
  const struct {
    const char* msText;
    eGraphicCaps mCap;
  } vCaps[] = {
      {"  Max texture image units: ", eGraphicCaps_MaxTextureImageUnits},
      {"  Max texture coord units: ", eGraphicCaps_MaxTextureCoordUnits},
      {"  Max texture buffer size: ", eGraphicCaps_MaxTextureBufferSize},
      {"  Max texture array slices: ", eGraphicCaps_MaxTextureArraySlices},
      {"  Max user clip planes: ", eGraphicCaps_MaxUserClipPlanes},
      {"  Two sided stencil: ", eGraphicCaps_TwoSideStencil},
      {"  Vertex Buffer Object: ", eGraphicCaps_VertexBufferObject},
      {"  Anisotropic filtering: ", eGraphicCaps_AnisotropicFiltering},
      {"  Multisampling: ", eGraphicCaps_Multisampling},
      {"  Texture compression: ", eGraphicCaps_TextureCompression},
      {"  Texture compression S3TC: ", eGraphicCaps_TextureCompression_DXTC},
      {"  Texture compression 3DC: ", eGraphicCaps_TextureCompression_3DC},
      {"  Texture sRGB: ", eGraphicCaps_TextureSRGB},
      {"  Geometry Instancing: ", eGraphicCaps_GeometryInstancing},
      {"  Auto generate MipMaps: ", eGraphicCaps_AutoGenerateMipMaps},
      {"  Render to texture: ", eGraphicCaps_RenderToTexture},
      {"  Max draw buffers: ", eGraphicCaps_MaxDrawBuffers},
      {"  Max color render targets: ", eGraphicCaps_MaxColorRenderTargets},
      {"  Packed depth-stencil: ", eGraphicCaps_PackedDepthStencil},
      {"  Texture float: ", eGraphicCaps_TextureFloat},
      {"  ShaderModel 2: ", eGraphicCaps_ShaderModel_2},
      {"  ShaderModel 3: ", eGraphicCaps_ShaderModel_3},
      {"  ShaderModel 4: ", eGraphicCaps_ShaderModel_4},
      {"  Max vertex uniforms: ", eGraphicCaps_MaxShaderUniform_Vertex},
      {"  Max fragment uniforms: ", eGraphicCaps_MaxShaderUniform_Fragment},
      {"  OGL ATIFragmentShader: ", eGraphicCaps_OGL_ATIFragmentShader},
      {"  Tesselation: ", eGraphicCaps_Tessellation},
      {"  MultiBindTex: ", eGraphicCaps_MultiBindTextures},
  };
  // Builds the entry as it must stand in the log: text, number, newline. On a driver that answers
  // 1 for tessellation this gives "  Tesselation: 1\n"; the spelling is part of the comparison and
  // has to match what the device logs.
  for (const auto& c : vCaps) vExpected.push_back(c.msText + std::to_string(Device()->GetCaps(c.mCap)) + "\n");
  if (Device()->GetCaps(eGraphicCaps_AnisotropicFiltering))
    vExpected.push_back("  Max Anisotropic degree: " +
                        std::to_string(Device()->GetCaps(eGraphicCaps_MaxAnisotropicFiltering)) + "\n");
  // The count has to be exactly one, so a line that was logged twice fails as well as one that is
  // absent.
  for (const std::string& sLine : vExpected) EXPECT_EQ(std::count(vLog.begin(), vLog.end(), sLine), 1) << sLine;
}

// Compares the real window, as SDL sees it, with the values the device stored about it. The shared
// device was started with a requested rate of 0, which is why its refresh rate must be the
// desktop's.
TEST_F(LowLevelGraphicsSDLTest, Init_OpensWindowedWindowOfRequestedSizeWithDesktopRate) {
  int w = 0, h = 0;
  SDL_GetWindowSize(Device()->GetWindow(), &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth);
  EXPECT_EQ(h, cGLTestDevice::kHeight);
  EXPECT_EQ(Device()->GetScreenSizeInt(), cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
  EXPECT_FALSE(Device()->GetFullscreen());
  EXPECT_EQ(Device()->GetVsyncMode(), eVSyncMode_On);
  SDL_DisplayMode desktop;
  // Display 0 supplies the expected rate. SDL can answer this because video is running, started by
  // the shared device.
  ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &desktop), 0);
  EXPECT_EQ(Device()->GetRefreshRate(), desktop.refresh_rate);
  EXPECT_EQ(Device()->GetNumDisplays(), SDL_GetNumVideoDisplays());
}

TEST_F(LowLevelGraphicsSDLTest, GetCaps_AnswersFromTheRunningDriver) {
  // Holds the capability as a plain int so that the table can mix numbers such as -1 with named
  // capabilities; the cast to the enumeration happens at the call.
  struct cCase {
    int mlCap;
    int mlExpected;
  };
  const cCase vFixed[] = {{29, 0}, {32, 0}, {40, 0}, {-1, 0}, {eGraphicCaps_ShaderModel_3, 1},
                          {eGraphicCaps_TextureTargetRectangle, 1}, {eGraphicCaps_PolygonOffset, 1}};
  for (const cCase& c : vFixed) EXPECT_EQ(Device()->GetCaps(static_cast<eGraphicCaps>(c.mlCap)), c.mlExpected) << c.mlCap;

  // The same three limits are read from GL directly and from the device, so the expectation adapts
  // to the driver the test runs on.
  GLint lDrawBuffers = 0, lAttachments = 0, lUnits = 0;
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &lDrawBuffers);
  glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &lAttachments);
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &lUnits);
  EXPECT_EQ(Device()->GetCaps(eGraphicCaps_MaxDrawBuffers), lDrawBuffers);
  EXPECT_EQ(Device()->GetCaps(eGraphicCaps_MaxColorRenderTargets), lAttachments);
  EXPECT_EQ(Device()->GetCaps(eGraphicCaps_MaxTextureImageUnits), lUnits);
  // OpenGL 4.5 here: every version-gated capability is on.
  for (eGraphicCaps cap : {eGraphicCaps_RenderToTexture, eGraphicCaps_Tessellation, eGraphicCaps_MultiBindTextures,
                           eGraphicCaps_TwoSideStencil, eGraphicCaps_PackedDepthStencil, eGraphicCaps_TextureSRGB})
    EXPECT_EQ(Device()->GetCaps(cap), 1) << cap;
  int lAniso = Device()->GetCaps(eGraphicCaps_AnisotropicFiltering);
  // Both sides are truth values: the degree must be above 0 exactly when filtering is available.
  // It fails for a degree reported without filtering and equally for filtering reported without a
  // degree.
  EXPECT_EQ(Device()->GetCaps(eGraphicCaps_MaxAnisotropicFiltering) > 0, lAniso == 1);
}

// Every counted capability is the driver's own integer for it, asked on each call; the anisotropic
// degree is the driver's float cut to a whole number.
TEST_F(LowLevelGraphicsSDLTest, GetCaps_CountsAreTheDriversIntegersForThem) {
  const std::pair<eGraphicCaps, GLenum> kCounts[] = {
      {eGraphicCaps_MaxTextureImageUnits, GL_MAX_TEXTURE_IMAGE_UNITS},
      {eGraphicCaps_MaxTextureCoordUnits, GL_MAX_TEXTURE_COORDS},
      {eGraphicCaps_MaxUserClipPlanes, GL_MAX_CLIP_PLANES},
      {eGraphicCaps_MaxTextureBufferSize, GL_MAX_TEXTURE_BUFFER_SIZE},
      {eGraphicCaps_MaxTextureArraySlices, GL_MAX_ARRAY_TEXTURE_LAYERS},
      {eGraphicCaps_MaxDrawBuffers, GL_MAX_DRAW_BUFFERS},
      {eGraphicCaps_MaxShaderUniform_Vertex, GL_MAX_VERTEX_UNIFORM_COMPONENTS},
      {eGraphicCaps_MaxShaderUniform_Fragment, GL_MAX_FRAGMENT_UNIFORM_COMPONENTS},
      {eGraphicCaps_MaxColorRenderTargets, GL_MAX_COLOR_ATTACHMENTS},
  };
  for (const auto& [cap, name] : kCounts) {
    // No limit GL reports is negative, so a query that wrote nothing is caught by the check for a
    // value above 0.
    GLint lValue = -1;
    glGetIntegerv(name, &lValue);
    // GL is asked for errors before the device is judged: if the driver rejected the name in the
    // table, the value read would be meaningless and the comparison below would blame the device
    // for it.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << cap;
    EXPECT_GT(lValue, 0) << cap;
    EXPECT_EQ(Device()->GetCaps(cap), lValue) << cap;
  }
  // The anisotropy name is valid where the extension exists, so its absence ends the test before
  // GL is asked.
  ASSERT_TRUE(GLEW_EXT_texture_filter_anisotropic);
  GLfloat fDegree = 0;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &fDegree);
  EXPECT_GE(fDegree, 1.0f);
  // The cast drops the fraction and does not round: a degree of 16.0 is expected as 16, and one of
  // 15.9 would be expected as 15.
  EXPECT_EQ(Device()->GetCaps(eGraphicCaps_MaxAnisotropicFiltering), static_cast<int>(fDegree));
}

// Each yes-or-no capability on drivers of other versions and extensions: off with none of the
// flags it names, on with any one of them (sRGB needs the texture and the frame-buffer extension
// together, or GL 3.0). Without a vertex-buffer-object driver the device makes the client-array
// kind even when the buffer-object kind is asked for.
TEST_F(LowLevelGraphicsSDLTest, GetCaps_AnswersEachCapabilityFromTheFlagsItNames) {
  // Lists flags of which a single one is enough. They are held as pointers because the test
  // overwrites them: GLEW keeps its answers in global variables, and its GLEW_ macros read those
  // variables each time they are used.
  struct cCase {
    eGraphicCaps mCap;
    std::vector<GLboolean*> mvAnyOf;
  };
  const cCase vCases[] = {
      {eGraphicCaps_VertexBufferObject, {&__GLEW_VERSION_1_5, &__GLEW_ARB_vertex_buffer_object}},
      {eGraphicCaps_TwoSideStencil, {&__GLEW_VERSION_2_0, &__GLEW_EXT_stencil_two_side, &__GLEW_ATI_separate_stencil}},
      {eGraphicCaps_AnisotropicFiltering, {&__GLEW_EXT_texture_filter_anisotropic}},
      {eGraphicCaps_Multisampling, {&__GLEW_VERSION_1_3, &__GLEW_ARB_multisample}},
      {eGraphicCaps_TextureCompression, {&__GLEW_VERSION_1_3, &__GLEW_ARB_texture_compression}},
      {eGraphicCaps_TextureCompression_DXTC, {&__GLEW_EXT_texture_compression_s3tc}},
      {eGraphicCaps_TextureCompression_3DC, {&__GLEW_EXT_texture_compression_latc}},
      {eGraphicCaps_GeometryInstancing, {&__GLEW_VERSION_3_1, &__GLEW_EXT_draw_instanced}},
      {eGraphicCaps_AutoGenerateMipMaps, {&__GLEW_VERSION_1_4, &__GLEW_SGIS_generate_mipmap}},
      {eGraphicCaps_RenderToTexture, {&__GLEW_VERSION_3_0, &__GLEW_ARB_framebuffer_object}},
      {eGraphicCaps_PackedDepthStencil, {&__GLEW_VERSION_3_0, &__GLEW_EXT_packed_depth_stencil}},
      {eGraphicCaps_TextureFloat, {&__GLEW_VERSION_3_0, &__GLEW_ARB_texture_float}},
      {eGraphicCaps_ShaderModel_2, {&__GLEW_VERSION_2_0, &__GLEW_ARB_fragment_program, &__GLEW_ARB_fragment_shader}},
      {eGraphicCaps_ShaderModel_4, {&__GLEW_VERSION_4_0, &__GLEW_EXT_gpu_shader4}},
      {eGraphicCaps_OGL_ATIFragmentShader, {&__GLEW_ATI_fragment_shader}},
      {eGraphicCaps_Tessellation, {&__GLEW_VERSION_4_0}},
      {eGraphicCaps_MultiBindTextures, {&__GLEW_VERSION_4_4, &__GLEW_ARB_multi_bind}},
  };
  for (const cCase& c : vCases) {
    // Clears the listed flags for the whole case, while the object in the inner loop raises one of
    // them for a single pass. The scopes are nested, so each pass begins again with all the listed
    // flags off and shows what one flag does by itself.
    test::cDriverFlags none(c.mvAnyOf, GL_FALSE);
    EXPECT_EQ(Device()->GetCaps(c.mCap), 0) << c.mCap << " with none";
    for (size_t i = 0; i < c.mvAnyOf.size(); ++i) {
      test::cDriverFlags one({c.mvAnyOf[i]}, GL_TRUE);
      EXPECT_EQ(Device()->GetCaps(c.mCap), 1) << c.mCap << " with " << i;
    }
  }
  {
    // With the extension's flag cleared the degree must answer 0, although the driver behind it
    // could still give a number.
    test::cDriverFlags driver({&__GLEW_EXT_texture_filter_anisotropic}, GL_FALSE);
    EXPECT_EQ(Device()->GetCaps(eGraphicCaps_MaxAnisotropicFiltering), 0);
  }
  {
    // sRGB has a block of its own because it does not fit the table's rule that one flag is
    // enough. All three flags are off at first, then each extension is tried alone, which must not
    // suffice, then both together, then the version alone.
    test::cDriverFlags driver({&__GLEW_VERSION_3_0, &__GLEW_EXT_texture_sRGB, &__GLEW_EXT_framebuffer_sRGB}, GL_FALSE);
    EXPECT_EQ(Device()->GetCaps(eGraphicCaps_TextureSRGB), 0);
    for (GLboolean* pOne : {&__GLEW_EXT_texture_sRGB, &__GLEW_EXT_framebuffer_sRGB}) {
      test::cDriverFlags one({pOne}, GL_TRUE);
      EXPECT_EQ(Device()->GetCaps(eGraphicCaps_TextureSRGB), 0);
    }
    {
      test::cDriverFlags both({&__GLEW_EXT_texture_sRGB, &__GLEW_EXT_framebuffer_sRGB}, GL_TRUE);
      EXPECT_EQ(Device()->GetCaps(eGraphicCaps_TextureSRGB), 1);
    }
    // The block above has ended, so both extensions are off again and the version flag alone has
    // to turn the answer on.
    test::cDriverFlags version({&__GLEW_VERSION_3_0}, GL_TRUE);
    EXPECT_EQ(Device()->GetCaps(eGraphicCaps_TextureSRGB), 1);
  }
  {
    test::cDriverFlags driver({&__GLEW_VERSION_1_5, &__GLEW_ARB_vertex_buffer_object}, GL_FALSE);
    std::unique_ptr<iVertexBuffer> pBuffer(Device()->CreateVertexBuffer(
        eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 4, 4));
    // Checked before the pointer is used: without buffer objects this factory still makes a
    // buffer, in contrast to the frame-buffer factories further down, which then return null.
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->GetVertexBufferType(), eVertexBufferType_Array);
  }
  // The client-array kind asked for is made even where buffer objects exist.
  {
    std::unique_ptr<iVertexBuffer> pBuffer(Device()->CreateVertexBuffer(
        eVertexBufferType_Array, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 4, 4));
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->GetVertexBufferType(), eVertexBufferType_Array);
  }
  // Without rendering to textures there are no frame buffers nor depth-stencil buffers to make.
  {
    test::cDriverFlags driver({&__GLEW_VERSION_3_0, &__GLEW_ARB_framebuffer_object}, GL_FALSE);
    // The returned pointer goes straight into a unique_ptr, so an object made by mistake would be
    // freed and not leak while the comparison with null fails.
    EXPECT_EQ(std::unique_ptr<iFrameBuffer>(Device()->CreateFrameBuffer("none")), nullptr);
    EXPECT_EQ(std::unique_ptr<iDepthStencilBuffer>(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 8)),
              nullptr);
  }
  // The flags are back after the block, and the same two factories succeed again. That shows the
  // nulls above came from the flags and not from the arguments. The temporaries free the new
  // objects at the end of each statement.
  EXPECT_NE(std::unique_ptr<iFrameBuffer>(Device()->CreateFrameBuffer("again")), nullptr);
  EXPECT_NE(std::unique_ptr<iDepthStencilBuffer>(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 8)), nullptr);
  // Nothing is kept from the queries above: the driver as it is answers again.
  EXPECT_EQ(Device()->GetCaps(eGraphicCaps_RenderToTexture), 1);
  EXPECT_EQ(Device()->GetCaps(eGraphicCaps_VertexBufferObject), 1);
}

// Starts with ID 3, which makes the table jump to four slots, 0 to 3. Slot 0 holds the main
// context and slot 3 the new one, while 1 and 2 stay empty and must answer that they have no
// context.
TEST_F(LowLevelGraphicsSDLTest, Contexts_TableGrowsAndMisuseIsLoggedWithoutChange) {
  void* pMain = SDL_GL_GetCurrentContext();
  {
    cLogCapture capture;
    Device()->CreateThreadContext(3);
    EXPECT_EQ(Device()->GetContextTableSize(), 4);
    EXPECT_TRUE(Device()->HasContext(3));
    EXPECT_FALSE(Device()->HasContext(1));
    EXPECT_FALSE(Device()->HasContext(2));
    // Creating a context also makes it current on this thread. The pointer is kept so that the two
    // refused requests below can be shown to leave it current.
    void* pThird = SDL_GL_GetCurrentContext();
    EXPECT_NE(pThird, pMain);

    // The same ID a second time: the request must be refused with a log line, and the context that
    // is already there must stay both in its slot and current.
    Device()->CreateThreadContext(3);
    EXPECT_EQ(capture.Count("ERROR: Failed to create OpenGL thread context with ID 3. It already exists\n"), 1);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), pThird);

    // ID 1 lies inside the table but its slot is empty, so this tests the missing context and not
    // an ID beyond the table's end.
    Device()->SetCurrentContext(1);
    EXPECT_EQ(capture.Count("ERROR: Failed to set OpenGL thread context to ID 1. It has not been created\n"), 1);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), pThird);
    // Both misuses are graphics errors.
    for (const char* pLine : {"It already exists", "It has not been created"})
      EXPECT_EQ(capture.LabelsContaining(pLine), (std::vector<int>{eLogLabel_Graphics})) << pLine;
  }
  Device()->SetCurrentContext(0);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), pMain);
  // A negative id releases the thread's context, and a stored id makes it current again.
  Device()->SetCurrentContext(-1);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  Device()->SetCurrentContext(0);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), pMain);
}

// Before Init a device has no window, no context and nothing bound: it is windowed, asks for no
// samples and knows no refresh rate, its matrices are identity and its batch is empty. Going, it
// touches no window.
TEST_F(LowLevelGraphicsSDLTest, Constructed_ADeviceBeforeInitIsWindowedWithNothingMadeOrBound) {
  // Made on the heap so that the test can destroy it at a chosen moment, with the shared device
  // still there to be looked at afterwards.
  auto pFresh = std::make_unique<cLowLevelGraphicsSDL>();
  EXPECT_EQ(pFresh->GetWindow(), nullptr);
  EXPECT_EQ(pFresh->GetContextTableSize(), 0);
  EXPECT_FALSE(pFresh->GetFullscreen());
  EXPECT_EQ(pFresh->GetMultisampling(), 0);
  EXPECT_EQ(pFresh->GetRefreshRate(), 0);
  EXPECT_EQ(pFresh->GetCurrentGpuProgram(), nullptr);
  EXPECT_EQ(pFresh->GetNullProgram(), nullptr);
  EXPECT_EQ(pFresh->GetCurrentVertexBuffer(), nullptr);
  EXPECT_EQ(pFresh->GetCurrentFrameBuffer(), nullptr);
  EXPECT_EQ(pFresh->GetDefaultWhiteTexture(), nullptr);
  EXPECT_EQ(pFresh->GetBatchVertexNum(), 0u);
  EXPECT_EQ(pFresh->GetBatchIndexNum(), 0u);
  EXPECT_TRUE(pFresh->GetModelViewMatrix() == cMatrixf_Identity);
  EXPECT_TRUE(pFresh->GetProjectionMatrix() == cMatrixf_Identity);
  EXPECT_TRUE(pFresh->GetModelViewProjectionMatrix() == cMatrixf_Identity);
  // Windowed already: asking for it again is no change, so it makes no window either.
  pFresh->SetDisplayMode(eDisplayMode_Windowed);
  EXPECT_EQ(pFresh->GetWindow(), nullptr);
  // The initialised device's window and context are untouched by the fresh one going.
  SDL_Window* pWindow = Device()->GetWindow();
  // Noted before the fresh device is destroyed. Its destructor must act on nothing but its own
  // window and contexts, and here it has none, so the shared context has to be current still and
  // the shared window still shown.
  void* pMain = SDL_GL_GetCurrentContext();
  pFresh.reset();
  EXPECT_EQ(SDL_GL_GetCurrentContext(), pMain);
  EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_SHOWN, 0u);
}

TEST_F(LowLevelGraphicsSDLTest, Contexts_ARefusedContextIsLoggedAndLeavesTheSlotFree) {
  void* pMain = SDL_GL_GetCurrentContext();
  // No Init: there is no window to make a context for.
  cLowLevelGraphicsSDL windowless;
  // Begins capturing after the second device is built, so the lines counted below come from the
  // two context requests.
  cLogCapture capture;
  windowless.CreateThreadContext(1);
  // Searches for the fixed start of the message, because the text after the colon is the reason
  // for the failure and is not laid down here.
  EXPECT_EQ(capture.CountContaining("ERROR: Failed to create OpenGL thread context with ID 1: "), 1);
  EXPECT_FALSE(windowless.HasContext(1));
  // The second attempt has to fail in the same way as the first. If the failed one had left its
  // slot marked as taken, this one would report that the context already exists.
  windowless.CreateThreadContext(1);
  EXPECT_EQ(capture.CountContaining("It already exists"), 0);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), pMain);
}

// The first checks hold for all drivers the test may meet: the line starts with the vendor and
// contains the renderer and the shading-language fields. The full comparison is made in the branch
// below, where the memory field is known to be 0.
TEST_F(LowLevelGraphicsSDLTest, GetGraphicsInfo_SummarisesDriverWithoutMemoryQuery) {
  tString sInfo = Device()->GetGraphicsInfo();
  EXPECT_EQ(sInfo.rfind("Vendor: ", 0), 0u);
  EXPECT_NE(sInfo.find(";Renderer: "), tString::npos);
  EXPECT_NE(sInfo.find(";GLSL: "), tString::npos);
  // Without the memory extension the amount is 0, and the remaining fields are GL's own strings,
  // so the complete line can be rebuilt. With the extension the amount depends on the machine and
  // cannot be predicted.
  if (!GLEW_NVX_gpu_memory_info) {
    EXPECT_NE(sInfo.find(";VRAM: 0 mb;"), tString::npos);
    // The whole line, field by field, from the driver's own strings.
    auto gl = [](GLenum aName) { return tString(reinterpret_cast<const char*>(glGetString(aName))); };
    EXPECT_EQ(sInfo, "Vendor: " + gl(GL_VENDOR) + ";Renderer: " + gl(GL_RENDERER) + ";Version: " + gl(GL_VERSION) +
                         ";GLSL: " + gl(GL_SHADING_LANGUAGE_VERSION) + ";VRAM: 0 mb;");
  }
}

// A driver that claims the memory query but refuses it: the refused query gives 0 megabytes, the
// error it raised and one left before the call are drained, and the queue is empty afterwards.
TEST_F(LowLevelGraphicsSDLTest, GetGraphicsInfo_ARefusedMemoryQueryReportsNoMemoryAndLeavesNoError) {
  // Copied before the flag is overwritten below, as GLEW_NVX_gpu_memory_info reads the same
  // variable. The test needs a driver that really lacks the query, otherwise the query would
  // succeed and the amount would not be 0.
  const bool bRealQuery = GLEW_NVX_gpu_memory_info;
  if (bRealQuery) GTEST_SKIP() << "this driver answers the memory query";
  const std::string sVendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  // Goes by the vendor string because such a driver may answer another memory query, and the
  // amount would then not be the 0 expected below.
  if (sVendor.find("ATI") != std::string::npos || sVendor.find("AMD") != std::string::npos)
    GTEST_SKIP() << "this vendor has the second query";
  // From here on the flag claims the extension while the driver does not know its names. GL
  // answers an unknown name with an error and writes no value.
  test::cDriverFlags driver({&__GLEW_NVX_gpu_memory_info}, GL_TRUE);
  glEnable(0xFFFF);  // leaves GL_INVALID_ENUM in the queue
  const tString sInfo = Device()->GetGraphicsInfo();
  // Cuts the last characters off the line, as many as the expected text has, so the memory field
  // is checked as the very end of the line whatever the driver's strings before it are.
  EXPECT_EQ(sInfo.substr(sInfo.size() - std::string(";VRAM: 0 mb;").size()), ";VRAM: 0 mb;");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Goes through the life of the default objects in order: what they are after Init, that destroying
// them also removes their GL objects, and that making them again brings them all back with the
// null program current.
TEST_F(LowLevelGraphicsSDLTest, DefaultObjects_AreTheNullProgramAndAWhiteTextureAndGoAndComeBack) {
  iGpuProgram* pNull = Device()->GetNullProgram();
  ASSERT_NE(pNull, nullptr);
  EXPECT_EQ(pNull->GetName(), "nullProgram");
  ASSERT_NE(pNull->GetShader(eGpuShaderType_Vertex), nullptr);
  ASSERT_NE(pNull->GetShader(eGpuShaderType_Fragment), nullptr);
  EXPECT_EQ(pNull->GetShader(eGpuShaderType_Vertex)->GetName(), "null_vtx.vksl");
  EXPECT_EQ(pNull->GetShader(eGpuShaderType_Fragment)->GetName(), "null_frag.vksl");
  iTexture* pWhite = Device()->GetDefaultWhiteTexture();
  ASSERT_NE(pWhite, nullptr);
  EXPECT_EQ(pWhite->GetName(), "DefaultTexture_White");
  EXPECT_EQ(pWhite->GetType(), eTextureType_2D);
  EXPECT_EQ(pWhite->GetUsage(), eTextureUsage_Normal);
  EXPECT_EQ(pWhite->GetPixelFormat(), ePixelFormat_RGBA);
  EXPECT_EQ(pWhite->GetWidth(), 4);
  EXPECT_EQ(pWhite->GetHeight(), 4);
  // 4 x 4 texels of 4 bytes make 64. The buffer starts at 0, so a byte the copy does not write
  // fails the comparison with 255 below.
  std::vector<unsigned char> vTexels(64, 0);
  Device()->CopyTextureToMemory(pWhite, vTexels.data(), static_cast<int>(vTexels.size()));
  for (unsigned char c : vTexels) ASSERT_EQ(c, 255);

  // Destroyed, both are gone; made again, both are back and the null program is current.
  const GLuint lProgramName = static_cast<cGLSLProgram*>(pNull)->GetHandle();
  // The GL names are copied out now, because pNull and pWhite must not be used any more once the
  // objects are destroyed.
  const GLuint lTextureName = static_cast<GLuint>(pWhite->GetCurrentLowLevelHandle());
  ASSERT_EQ(glIsProgram(lProgramName), GL_TRUE);
  ASSERT_EQ(glIsTexture(lTextureName), GL_TRUE);
  Device()->DestroyDefaultObjects(Graphics());
  EXPECT_EQ(Device()->GetNullProgram(), nullptr);
  EXPECT_EQ(Device()->GetDefaultWhiteTexture(), nullptr);
  // Their GL objects went with them: the texture at once, the program at once or, while it is
  // still the one in use, flagged for deletion.
  EXPECT_EQ(glIsTexture(lTextureName), GL_FALSE);
  // GL puts off deleting a program that is in use: it still counts as a program, and its delete
  // status reads GL_TRUE. Asking for the status of a name that is already gone would raise an
  // error, so the name is tested first.
  GLint lDeleteFlag = GL_FALSE;
  if (glIsProgram(lProgramName) == GL_TRUE) glGetProgramiv(lProgramName, GL_DELETE_STATUS, &lDeleteFlag);
  EXPECT_TRUE(glIsProgram(lProgramName) == GL_FALSE || lDeleteFlag == GL_TRUE);
  EXPECT_EQ(Device()->GetQuadBuffer(), nullptr);
  EXPECT_EQ(Device()->GetBatchBuffer(), nullptr);
  // Needed beyond this test as well: the device is shared, and later tests use the null program
  // and the white texture.
  Device()->InitDefaultObjects(Graphics());
  EXPECT_NE(Device()->GetQuadBuffer(), nullptr);
  EXPECT_NE(Device()->GetBatchBuffer(), nullptr);
  ASSERT_NE(Device()->GetNullProgram(), nullptr);
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), Device()->GetNullProgram());
  ASSERT_NE(Device()->GetDefaultWhiteTexture(), nullptr);
  // Asks GL itself, so that the null program being current is more than a pointer stored in the
  // device.
  GLint lProgram = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &lProgram);
  EXPECT_NE(lProgram, 0);
}

// Made again, the null program takes the device's model-view-projection matrix at once in its
// uniform "a_mtxModelViewProjection": with identity projection, the model-view itself.
TEST_F(LowLevelGraphicsSDLTest, DefaultObjects_TheNullProgramIsMadeWithTheCurrentMatrix) {
  // The matrices are set while no null program exists. When the new program is found to hold them,
  // it can have received them at its creation and at no other time.
  Device()->DestroyDefaultObjects(Graphics());
  cMatrixf mtxModelView;
  mtxModelView.SetTranslation(cVector3f(1, 2, 3));
  // An entry of 0.5 at row 0, column 1, with 0 opposite it, keeps the upper-left part from being
  // symmetric, so a transposed upload is seen there too.
  mtxModelView.m[0][1] = 0.5f;
  Device()->SetIdentityMatrix(eMatrix_Projection);
  Device()->SetMatrix(eMatrix_ModelView, mtxModelView);
  Device()->InitDefaultObjects(Graphics());

  auto* pNull = static_cast<cGLSLProgram*>(Device()->GetNullProgram());
  ASSERT_NE(pNull, nullptr);
  // The location is -1 when the linked program has no active uniform of that name, and the fatal
  // check that follows then stops the test before the read.
  const GLint lLocation = glGetUniformLocation(pNull->GetHandle(), "a_mtxModelViewProjection");
  ASSERT_GE(lLocation, 0);
  GLfloat vColumns[16] = {};
  // Reads sixteen floats out of the program named by the handle. The 0.5 set at row 0, column 1
  // has to turn up at index 1 * 4 + 0 = 4.
  glGetUniformfv(pNull->GetHandle(), lLocation, vColumns);
  // GL keeps columns: element (row r, column c) is at c * 4 + r.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(vColumns[c * 4 + r], mtxModelView.m[r][c]) << r << "," << c;
  // The projection was identity throughout, so the model-view is the one matrix left to put back.
  Device()->SetIdentityMatrix(eMatrix_ModelView);
}

// Changes one property of the window after another and asks SDL for the result. SDL_QUERY returns
// the cursor's state without altering it.
TEST_F(LowLevelGraphicsSDLTest, Window_CursorCaptionPositionAndBrightnessReachSDL) {
  // Init hides the cursor and starts at full brightness.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_FLOAT_EQ(Device()->GetBrightness(), 1.0f);
  Device()->ShowCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  Device()->ShowCursor(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

  // 1 is the text beam; every other value the one arrow.
  Device()->SetCursorType(1);
  // SDL returns the pointer of the active cursor. Comparing pointers shows that 0 and 7 lead to
  // the same arrow and that asking for 1 again activates the beam already known, not another one.
  SDL_Cursor* pBeam = SDL_GetCursor();
  Device()->SetCursorType(0);
  SDL_Cursor* pArrow = SDL_GetCursor();
  Device()->SetCursorType(7);
  EXPECT_NE(pBeam, pArrow);
  EXPECT_EQ(SDL_GetCursor(), pArrow);
  Device()->SetCursorType(1);
  EXPECT_EQ(SDL_GetCursor(), pBeam);

  // Another brightness reaches the window, and the window answers with it.
  Device()->SetBrightness(0.5f);
  EXPECT_FLOAT_EQ(Device()->GetBrightness(), 0.5f);
  // Full brightness is put back because the window is shared, and a check at the top of this test
  // relies on that value.
  Device()->SetBrightness(1.0f);
  EXPECT_FLOAT_EQ(Device()->GetBrightness(), 1.0f);

  Device()->SetWindowCaption("Second caption");
  EXPECT_STREQ(SDL_GetWindowTitle(Device()->GetWindow()), "Second caption");
  // Two different coordinates, so exchanged axes would fail. The -1 in x and y below would remain
  // if SDL did not fill them in.
  Device()->SetWindowPosition(cVector2l(30, 40));
  int x = -1, y = -1;
  SDL_GetWindowPosition(Device()->GetWindow(), &x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
}

// Follows one pattern: GL is given a state that contradicts what the device has stored, and then
// the setter is called with the stored value. If GL keeps the contradiction, the setter stopped at
// its stored value; if GL changes, the call went through.
TEST_F(LowLevelGraphicsSDLTest, CachedSetters_CallGLOnlyWhenTheValueChanges) {
  // Changing GL behind the device's back shows whether a setter reached GL.
  glDisable(GL_DEPTH_TEST);
  // The device already holds true, so this call must not reach GL, and the test stays disabled.
  // The two calls that follow change the value and change it back, which does reach GL.
  Device()->SetDepthTestActive(true);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  Device()->SetDepthTestActive(false);
  Device()->SetDepthTestActive(true);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

  glDisable(GL_CULL_FACE);
  // The cull switch behaves differently from the depth test: one call is enough to bring GL back,
  // with no change of value in between.
  Device()->SetCullActive(true);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

  glBlendEquation(GL_FUNC_SUBTRACT);
  // The operation is Add already, so the equation is not sent and GL keeps the subtraction set
  // behind the device. The two factors travel in the same call and are sent regardless.
  Device()->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha, eBlendOp_Add);
  GLint lSrc = 0, lDest = 0, lEquation = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &lSrc);
  glGetIntegerv(GL_BLEND_DST_RGB, &lDest);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &lEquation);
  EXPECT_EQ(lSrc, GL_SRC_ALPHA);
  EXPECT_EQ(lDest, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(lEquation, GL_FUNC_SUBTRACT);
  // Passing through Max makes Add a change again, so this time the equation is sent.
  Device()->SetBlendFunc(eBlendFunc_One, eBlendFunc_Zero, eBlendOp_Max);
  Device()->SetBlendFunc(eBlendFunc_One, eBlendFunc_Zero, eBlendOp_Add);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &lEquation);
  EXPECT_EQ(lEquation, GL_FUNC_ADD);

  glDepthFunc(GL_ALWAYS);
  Device()->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  GLint lFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &lFunc);
  EXPECT_EQ(lFunc, GL_ALWAYS);
  // Same detour as with the blend operation: a different function first, then the wanted one,
  // which now counts as a change and replaces GL_ALWAYS.
  Device()->SetDepthTestFunc(eDepthTestFunc_Greater);
  Device()->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  glGetIntegerv(GL_DEPTH_FUNC, &lFunc);
  EXPECT_EQ(lFunc, GL_LEQUAL);
}

// The cull switch is not cached: each call, the same value again too, sets GL's switch and turns
// the culled face back to the back face.
TEST_F(LowLevelGraphicsSDLTest, CullSwitch_ReachesGLEveryCallAndCullsTheBackFace) {
  // Each value comes twice in a row, so the second and fourth passes ask for what the device was
  // told just before.
  for (bool bActive : {false, false, true, true}) {
    SCOPED_TRACE(bActive ? "on" : "off");
    // GL is set to the opposite switch and to the front face before each call. Both expected
    // values can then have come from the call under test alone.
    if (bActive)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    Device()->SetCullActive(bActive);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), bActive ? GL_TRUE : GL_FALSE);
    GLint lFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &lFace);
    EXPECT_EQ(lFace, GL_BACK);
  }
}

// Values past an enumeration are not refused: they reach GL as their table's default, the
// factors and stencil operations as 0 (zero) and the blend equation as addition.
TEST_F(LowLevelGraphicsSDLTest, ValuesPastTheirEnumerationReachGLAsTheTablesDefault) {
  // Starts from -1, which none of the GL names expected below equals, so a failed query cannot
  // pass as GL_ZERO.
  auto integer = [](GLenum aName) {
    GLint lValue = -1;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  // Sets Max first, and checks that it arrived, so that the addition found later must be the work
  // of the out-of-range value.
  Device()->SetBlendFunc(eBlendFunc_One, eBlendFunc_One, eBlendOp_Max);
  ASSERT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_MAX);
  // LastEnum is the first value past the valid ones. The casts are needed to hand it over as if it
  // were a regular factor or operation.
  Device()->SetBlendFunc(static_cast<eBlendFunc>(eBlendFunc_LastEnum), static_cast<eBlendFunc>(eBlendFunc_LastEnum),
                         static_cast<eBlendOp>(eBlendOp_LastEnum));
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ZERO);
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ZERO);
  EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
  Device()->SetBlendFunc(eBlendFunc_One, eBlendFunc_Zero, eBlendOp_Add);

  const eStencilOp kPast = static_cast<eStencilOp>(eStencilOp_LastEnum);
  // Keep goes in before the out-of-range operations, so a GL_ZERO read afterwards has to come from
  // the second call.
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, kPast, kPast, kPast);
  EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_ZERO);
  EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_ZERO);
  EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_ZERO);
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
  // GL raises an error for an unknown name, so an empty error queue shows that the values were
  // translated before they were passed on.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Takes the setters block by block: set a value, read the GL state that belongs to it, and go back
// to the value the other tests expect.
TEST_F(LowLevelGraphicsSDLTest, PlainSetters_ReachTheirGLStateEveryCall) {
  auto integer = [](GLenum aName) {
    GLint lValue = 0;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  // A reader for floating-point state. The integer query would round a value such as a line width
  // or a polygon offset.
  auto real = [](GLenum aName) {
    GLfloat fValue = 0;
    glGetFloatv(aName, &fValue);
    return fValue;
  };

  // Clockwise culling turns the front face to GL's counter-clockwise; the culled face stays the back.
  Device()->SetCullMode(eCullMode_Clockwise);
  EXPECT_EQ(integer(GL_FRONT_FACE), GL_CCW);
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
  Device()->SetCullMode(eCullMode_CounterClockwise);
  EXPECT_EQ(integer(GL_FRONT_FACE), GL_CW);
  // Only clockwise turns the front face; a value past the enumeration is taken as counter-clockwise.
  Device()->SetCullMode(eCullMode_Clockwise);
  // Selects the wrong face behind the device, so the GL_BACK expected below proves that setting
  // the cull mode also sets the culled face, not just the winding.
  glCullFace(GL_FRONT);
  Device()->SetCullMode(static_cast<eCullMode>(eCullMode_LastEnum));
  EXPECT_EQ(integer(GL_FRONT_FACE), GL_CW);
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
  Device()->SetCullMode(eCullMode_CounterClockwise);

  // Bias, then slope scale: GL takes them the other way round.
  Device()->SetPolygonOffsetActive(true);
  // glPolygonOffset takes the factor first and the units second. The bias of 2 must therefore be
  // found as the units and the slope scale of 3 as the factor; unequal numbers make an exchange
  // visible.
  Device()->SetPolygonOffset(2, 3);
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_EQ(real(GL_POLYGON_OFFSET_UNITS), 2.0f);
  EXPECT_EQ(real(GL_POLYGON_OFFSET_FACTOR), 3.0f);
  Device()->SetPolygonOffsetActive(false);
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));

  // GL's switch has the opposite sense: it discards primitives, so an inactive rasterizer means
  // that GL_RASTERIZER_DISCARD is enabled.
  Device()->SetRasterizerActive(false);
  EXPECT_TRUE(glIsEnabled(GL_RASTERIZER_DISCARD));
  Device()->SetRasterizerActive(true);
  EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));

  // Index -1 masks every draw buffer; another index only that one.
  GLboolean vMask[4] = {};
  Device()->SetColorWriteActive(true, false, true, false, -1);
  // The query without an index answers with four values, red, green, blue and alpha, for draw
  // buffer 0.
  glGetBooleanv(GL_COLOR_WRITEMASK, vMask);
  EXPECT_EQ(vMask[0], GL_TRUE);
  EXPECT_EQ(vMask[1], GL_FALSE);
  EXPECT_EQ(vMask[3], GL_FALSE);
  Device()->SetColorWriteActive(true, true, true, true, -1);
  Device()->SetColorWriteActive(false, true, true, true, 1);
  // The indexed query writes the four channels of a single draw buffer. Buffer 1 must show red
  // off, and buffer 0 is read afterwards to see that it kept the mask given to all.
  glGetBooleani_v(GL_COLOR_WRITEMASK, 1, vMask);
  EXPECT_EQ(vMask[0], GL_FALSE);
  glGetBooleani_v(GL_COLOR_WRITEMASK, 0, vMask);
  EXPECT_EQ(vMask[0], GL_TRUE);
  // Index -1 restores all the buffers in one call, buffer 1 with its own mask included. A channel
  // left masked would drop out of colour writes and clears in later tests.
  Device()->SetColorWriteActive(true, true, true, true, -1);

  // Without multisampling asked for, the switch leaves GL as it is.
  const GLboolean bMultisample = glIsEnabled(GL_MULTISAMPLE);
  // Asks for the opposite of GL's present state, so a call that got through would be seen
  // whichever way the switch stood.
  Device()->SetMultisamplingActive(!bMultisample);
  EXPECT_EQ(glIsEnabled(GL_MULTISAMPLE), bMultisample);

  Device()->SetStencilWriteMask(0x0F);
  EXPECT_EQ(integer(GL_STENCIL_WRITEMASK), 0x0F);
  // All bits on again. With 0x0F left in place, stencil writes and clears in later tests would
  // reach the low four bits and no others.
  Device()->SetStencilWriteMask(0xFFFFFFFFu);
  // A width other than GL's default, so the call is seen.
  Device()->SetLineWidth(2.0f);
  EXPECT_EQ(real(GL_LINE_WIDTH), 2.0f);
  Device()->SetLineWidth(1.0f);
  EXPECT_EQ(real(GL_LINE_WIDTH), 1.0f);
  // 4 differs from GL's default patch size of 3, so the value read must come from this call; 3 is
  // put back right after.
  Device()->SetPatchVertices(4);
  EXPECT_EQ(integer(GL_PATCH_VERTICES), 4);
  Device()->SetPatchVertices(3);
  Device()->SetActiveTextureUnit(5);
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE5);
  Device()->SetActiveTextureUnit(0);

  // Separate factors for colour and alpha; the equation is left alone while the op stays Add.
  Device()->SetBlendFuncSeparate(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha, eBlendFunc_One, eBlendFunc_Zero,
                                 eBlendOp_Add);
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_SRC_ALPHA), GL_ONE);
  EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ZERO);
  // Changes the equation behind the device while its stored operation is Add. The next call asks
  // for Add and leaves GL_MAX alone, and the one after asks for Sub, which is a change and is
  // sent.
  glBlendEquation(GL_MAX);
  Device()->SetBlendFuncSeparate(eBlendFunc_One, eBlendFunc_One, eBlendFunc_One, eBlendFunc_One, eBlendOp_Add);
  EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_MAX);
  Device()->SetBlendFuncSeparate(eBlendFunc_One, eBlendFunc_One, eBlendFunc_One, eBlendFunc_One, eBlendOp_Sub);
  EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
  // Going from Sub to Add is a change for the plain blend setter too, so it sends the equation.
  // The two setters evidently share the stored operation, and afterwards it agrees with GL again.
  Device()->SetBlendFunc(eBlendFunc_One, eBlendFunc_Zero, eBlendOp_Add);
  EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
}

// Each channel of the colour mask in its own place, for every draw buffer (index -1) and for one
// draw buffer alone, the others keeping theirs.
TEST_F(LowLevelGraphicsSDLTest, ColorWrite_EachChannelReachesItsOwnPlace) {
  // Reads one colour mask as four booleans. A negative index uses the query without an index; any
  // other index asks for that one draw buffer.
  auto mask = [](int alIndex) {
    GLboolean v[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    if (alIndex < 0)
      glGetBooleanv(GL_COLOR_WRITEMASK, v);
    else
      glGetBooleani_v(GL_COLOR_WRITEMASK, alIndex, v);
    return std::vector<bool>{v[0] == GL_TRUE, v[1] == GL_TRUE, v[2] == GL_TRUE, v[3] == GL_TRUE};
  };
  for (int lIndex : {-1, 2}) {
    for (int lOff = 0; lOff < 4; ++lOff) {
      SCOPED_TRACE(::testing::Message() << "index " << lIndex << ", channel " << lOff << " off");
      // All channels on for all buffers at the start of each pass, so the channel switched off in
      // the pass before does not carry over.
      Device()->SetColorWriteActive(true, true, true, true, -1);
      // Switches off one channel by its position. With lOff at 1 the arguments are true, false,
      // true, true, and the expected vector below is built from the same number.
      Device()->SetColorWriteActive(lOff != 0, lOff != 1, lOff != 2, lOff != 3, lIndex);
      std::vector<bool> vExpected(4, true);
      vExpected[lOff] = false;
      EXPECT_EQ(mask(lIndex < 0 ? -1 : lIndex), vExpected);
      if (lIndex >= 0) {
        // Buffers 1 and 3 lie on either side of buffer 2, so an index that is off by one would
        // show up in one of them.
        EXPECT_EQ(mask(1), std::vector<bool>(4, true));
        EXPECT_EQ(mask(3), std::vector<bool>(4, true));
      }
    }
  }
  Device()->SetColorWriteActive(true, true, true, true, -1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// On a driver without separate blend factors the colour factors are set for both colour and
// alpha; on one without tessellation the patch size is left alone.
TEST_F(LowLevelGraphicsSDLTest, PlainSetters_FallBackWhereTheDriverLacksTheirFeature) {
  auto integer = [](GLenum aName) {
    GLint lValue = -1;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  {
    // The driver could set the factors separately, but with the flag cleared the device has to do
    // without. The alpha factors asked for, One and Zero, give way to the pair asked for colour.
    test::cDriverFlags driver({&__GLEW_EXT_blend_func_separate}, GL_FALSE);
    Device()->SetBlendFuncSeparate(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha, eBlendFunc_One, eBlendFunc_Zero,
                                   eBlendOp_Add);
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_SRC_ALPHA), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
  }
  Device()->SetBlendFunc(eBlendFunc_One, eBlendFunc_Zero, eBlendOp_Add);

  // Tessellation must really be present here, since the patch size is state that GL has with that
  // feature.
  ASSERT_NE(Device()->GetCaps(eGraphicCaps_Tessellation), 0);
  Device()->SetPatchVertices(3);
  {
    test::cDriverFlags driver({&__GLEW_VERSION_4_0}, GL_FALSE);
    ASSERT_EQ(Device()->GetCaps(eGraphicCaps_Tessellation), 0);
    // Asks for 5 while the capability answers 0, so GL must keep the 3 set just before. The same
    // request after the block does reach GL, which shows that the flag made the difference.
    Device()->SetPatchVertices(5);
    EXPECT_EQ(integer(GL_PATCH_VERTICES), 3);
  }
  Device()->SetPatchVertices(5);
  EXPECT_EQ(integer(GL_PATCH_VERTICES), 5);
  Device()->SetPatchVertices(3);
}

TEST_F(LowLevelGraphicsSDLTest, TextureEnv_CombinesThroughTheParameterGroupTables) {
  // Reads integer parameters of the texture environment. They belong to the texture unit that is
  // active when the query is made.
  auto env = [](GLenum aName) {
    GLint lValue = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, aName, &lValue);
    return lValue;
  };
  // A row holds the parameter and value handed to the device, followed by the GL name and the
  // value expected there. The value is an int because its meaning depends on the parameter: a
  // function, a source, an operand or a scale.
  struct cCase {
    eTextureEnvParam mParam;
    int mlValue;
    GLenum mName;
    GLint mlExpected;
  };
  const cCase vCases[] = {
      {eTextureEnvParam_ColorFunc, eTextureEnvFunc_Add, GL_COMBINE_RGB, GL_ADD},
      {eTextureEnvParam_AlphaFunc, eTextureEnvFunc_Interpolate, GL_COMBINE_ALPHA, GL_INTERPOLATE},
      {eTextureEnvParam_ColorSource1, eTextureEnvSource_Constant, GL_SOURCE1_RGB, GL_CONSTANT},
      {eTextureEnvParam_AlphaSource2, eTextureEnvSource_Previous, GL_SOURCE2_ALPHA, GL_PREVIOUS},
      {eTextureEnvParam_ColorOperand0, eTextureEnvOperand_OneMinusColor, GL_OPERAND0_RGB, GL_ONE_MINUS_SRC_COLOR},
      {eTextureEnvParam_AlphaOperand2, eTextureEnvOperand_OneMinusAlpha, GL_OPERAND2_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {eTextureEnvParam_ColorScale, 2, GL_RGB_SCALE, 2},
      {eTextureEnvParam_AlphaScale, 4, GL_ALPHA_SCALE, 4},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mParam);
    Device()->SetTextureEnv(c.mParam, c.mlValue);
    // Each call must also select combine mode, because GL ignores the combiner parameters in other
    // modes.
    EXPECT_EQ(env(GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(env(c.mName), c.mlExpected);
  }
  // These components are exact in binary and lie between 0 and 1, so neither rounding nor clamping
  // can alter them on the way to GL.
  Device()->SetTextureConstantColor(cColor(0.25f, 0.5f, 0.75f, 1));
  GLfloat vColor[4] = {};
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, vColor);
  EXPECT_FLOAT_EQ(vColor[1], 0.5f);
  EXPECT_FLOAT_EQ(vColor[2], 0.75f);
  // Every channel in its place, alpha too.
  Device()->SetTextureConstantColor(cColor(0.125f, 0.375f, 0.625f, 0.875f));
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, vColor);
  EXPECT_FLOAT_EQ(vColor[0], 0.125f);
  EXPECT_FLOAT_EQ(vColor[1], 0.375f);
  EXPECT_FLOAT_EQ(vColor[2], 0.625f);
  EXPECT_FLOAT_EQ(vColor[3], 0.875f);
  // Puts back the scales, the constant colour and finally the mode. Once the environment is in
  // modulate mode, the combiner functions, sources and operands set above have no effect.
  Device()->SetTextureEnv(eTextureEnvParam_ColorScale, 1);
  Device()->SetTextureEnv(eTextureEnvParam_AlphaScale, 1);
  Device()->SetTextureConstantColor(cColor(1, 1, 1, 1));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Every parameter reaches its own GL parameter, translated by its group: the functions, the
// sources, the operands, and the two scales as given. Each case sets a value other than the one
// before, so a parameter that lands on another GL parameter is seen.
TEST_F(LowLevelGraphicsSDLTest, TextureEnv_EveryParameterReachesItsOwnGLParameter) {
  auto env = [](GLenum aName) {
    GLint lValue = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, aName, &lValue);
    return lValue;
  };
  // Each GL parameter is first set to another value of its kind, so only the device's call can
  // bring the one expected.
  struct cCase {
    eTextureEnvParam mParam;
    int mlValue;
    GLenum mName;
    // mlOther is a second valid value for the same GL parameter. It is set before the device's
    // call, and the loop at the end sets it again to leave the parameter as the later tests expect
    // it.
    GLint mlExpected, mlOther;
  };
  const cCase vCases[] = {
      {eTextureEnvParam_ColorFunc, eTextureEnvFunc_Dot3RGB, GL_COMBINE_RGB, GL_DOT3_RGB, GL_MODULATE},
      {eTextureEnvParam_AlphaFunc, eTextureEnvFunc_Subtract, GL_COMBINE_ALPHA, GL_SUBTRACT, GL_MODULATE},
      {eTextureEnvParam_ColorSource0, eTextureEnvSource_Primary, GL_SOURCE0_RGB, GL_PRIMARY_COLOR, GL_TEXTURE},
      {eTextureEnvParam_ColorSource1, eTextureEnvSource_Texture, GL_SOURCE1_RGB, GL_TEXTURE, GL_PREVIOUS},
      {eTextureEnvParam_ColorSource2, eTextureEnvSource_Previous, GL_SOURCE2_RGB, GL_PREVIOUS, GL_CONSTANT},
      {eTextureEnvParam_AlphaSource0, eTextureEnvSource_Constant, GL_SOURCE0_ALPHA, GL_CONSTANT, GL_TEXTURE},
      {eTextureEnvParam_AlphaSource1, eTextureEnvSource_Primary, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR, GL_PREVIOUS},
      {eTextureEnvParam_AlphaSource2, eTextureEnvSource_Texture, GL_SOURCE2_ALPHA, GL_TEXTURE, GL_CONSTANT},
      {eTextureEnvParam_ColorOperand0, eTextureEnvOperand_Alpha, GL_OPERAND0_RGB, GL_SRC_ALPHA, GL_SRC_COLOR},
      {eTextureEnvParam_ColorOperand1, eTextureEnvOperand_OneMinusAlpha, GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_ALPHA,
       GL_SRC_COLOR},
      {eTextureEnvParam_ColorOperand2, eTextureEnvOperand_OneMinusColor, GL_OPERAND2_RGB, GL_ONE_MINUS_SRC_COLOR,
       GL_SRC_ALPHA},
      {eTextureEnvParam_AlphaOperand0, eTextureEnvOperand_OneMinusAlpha, GL_OPERAND0_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
       GL_SRC_ALPHA},
      {eTextureEnvParam_AlphaOperand1, eTextureEnvOperand_OneMinusAlpha, GL_OPERAND1_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
       GL_SRC_ALPHA},
      {eTextureEnvParam_AlphaOperand2, eTextureEnvOperand_OneMinusAlpha, GL_OPERAND2_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
       GL_SRC_ALPHA},
      {eTextureEnvParam_ColorScale, 4, GL_RGB_SCALE, 4, 1},
      {eTextureEnvParam_AlphaScale, 2, GL_ALPHA_SCALE, 2, 1},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mParam);
    // Leaves combine mode first, so the GL_COMBINE found after the call must have been set by that
    // call.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, c.mName, c.mlOther);
    // The preset has to be in place, or the comparison after the device's call would prove
    // nothing.
    ASSERT_EQ(env(c.mName), c.mlOther);
    Device()->SetTextureEnv(c.mParam, c.mlValue);
    EXPECT_EQ(env(GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(env(c.mName), c.mlExpected);
    // Checked in each pass, so that an error is reported with the parameter that raised it and
    // does not surface in a later test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // Back to GL's defaults for the tests after.
  for (const cCase& c : vCases) glTexEnvi(GL_TEXTURE_ENV, c.mName, c.mlOther);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

TEST_F(LowLevelGraphicsSDLTest, ScissorRect_IsFlippedToGLOriginOverTheScreen) {
  // The initial box covers the screen exactly.
  cViewport initial = ReadBox(GL_SCISSOR_BOX);
  EXPECT_EQ(initial.y, 0);
  EXPECT_EQ(initial.h, cGLTestDevice::kHeight);

  // The device counts y from the top and GL from the bottom, so GL's y is the height minus y minus
  // the box's height: 240 - 0 - 100 = 140 on this screen.
  Device()->SetScissorRect(cVector2l(0, 0), cVector2l(100, 100));
  cViewport box = ReadBox(GL_SCISSOR_BOX);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, cGLTestDevice::kHeight - 100);
  EXPECT_EQ(box.w, 100);
  EXPECT_EQ(box.h, 100);
}

TEST_F(LowLevelGraphicsSDLTest, FrameBufferViewport_IsFlippedOverTheBoundFrameBuffer) {
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("Target", eTextureType_2D, eTextureUsage_RenderTarget));
  // No pixels are given: the texture serves for its size alone. 512 and 256 both differ from the
  // window's sides, so a flip over the wrong target would be seen.
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(512, 256, 1), ePixelFormat_RGBA, nullptr));
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("Viewport"));
  // The frame buffer is given a raw pointer, and the test stays the owner of the texture. As the
  // texture is declared first, it is destroyed after the frame buffer that refers to it.
  pFrameBuffer->SetTexture2D(0, pTexture.get());

  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  EXPECT_EQ(Device()->GetCurrentFrameBufferSize(), cVector2l(512, 256));
  // Flipped over the frame buffer's height and not the screen's: 256 - 20 - 50 = 186. Over the 240
  // rows of the screen it would have been 170.
  Device()->SetFrameBufferViewport(cVector2l(10, 20), cVector2l(100, 50));
  cViewport view = ReadBox(GL_VIEWPORT);
  EXPECT_EQ(view.x, 10);
  EXPECT_EQ(view.y, 186);
  EXPECT_EQ(view.w, 100);
  EXPECT_EQ(view.h, 50);

  // A negative width is enough to ask for the whole frame buffer, whatever the height says. (-1,
  // 0) becomes 512 x 256, and GL's y is 256 - 0 - 256 = 0.
  Device()->SetFrameBufferViewport(cVector2l(0, 0), cVector2l(-1, 0));
  view = ReadBox(GL_VIEWPORT);
  EXPECT_EQ(view.w, 512);
  EXPECT_EQ(view.h, 256);
  EXPECT_EQ(view.y, 0);

  // Null selects the window, which is framebuffer 0 in GL, and sets the viewport to the full
  // screen. It is also needed because the frame buffer is destroyed at the end of the test and
  // must not remain the current one.
  Device()->SetCurrentFrameBuffer(nullptr);
  GLint lBound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &lBound);
  EXPECT_EQ(lBound, 0);
  EXPECT_EQ(Device()->GetFrameBufferViewportSize(), cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
}

// The viewport is not cached: the same rectangle asked for again reaches GL again, through either
// operation, over the screen as over a frame buffer.
TEST_F(LowLevelGraphicsSDLTest, FrameBufferViewport_TheSameRectangleAgainIsSetAgain) {
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("Again", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(64, 32, 1), ePixelFormat_RGBA, nullptr));
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("Again"));
  pFrameBuffer->SetTexture2D(0, pTexture.get());
  // The cast gives both elements the same type; a bare nullptr beside a pointer would not let the
  // compiler deduce the list.
  for (iFrameBuffer* pTarget : {static_cast<iFrameBuffer*>(nullptr), pFrameBuffer.get()}) {
    SCOPED_TRACE(pTarget ? "frame buffer" : "screen");
    const int lHeight = pTarget ? 32 : cGLTestDevice::kHeight;
    Device()->SetCurrentFrameBuffer(pTarget, cVector2l(3, 5), cVector2l(20, 10));
    // Puts a 1 x 1 viewport into GL behind the device. Were the call after it compared with a
    // stored rectangle and skipped, this box would still be there.
    glViewport(0, 0, 1, 1);
    Device()->SetCurrentFrameBuffer(pTarget, cVector2l(3, 5), cVector2l(20, 10));
    cViewport view = ReadBox(GL_VIEWPORT);
    EXPECT_EQ(view.x, 3);
    // For the frame buffer this is 32 - 5 - 10 = 17, for the screen 240 - 5 - 10 = 225.
    EXPECT_EQ(view.y, lHeight - 5 - 10);
    EXPECT_EQ(view.w, 20);
    EXPECT_EQ(view.h, 10);
    glViewport(0, 0, 1, 1);
    // The same check through the second operation, which moves the viewport without binding a
    // frame buffer again.
    Device()->SetFrameBufferViewport(cVector2l(3, 5), cVector2l(20, 10));
    view = ReadBox(GL_VIEWPORT);
    EXPECT_EQ(view.y, lHeight - 5 - 10);
    EXPECT_EQ(view.w, 20);
  }
  Device()->SetCurrentFrameBuffer(nullptr);
}

TEST_F(LowLevelGraphicsSDLTest, StencilTwoSide_SetsSeparateFrontAndBackState) {
  // After the two functions, the reference and the mask come three operations for the front face
  // and then three for the back. Each group runs in the order stencil fail, depth fail, depth
  // pass.
  Device()->SetStencilTwoSide(eDepthTestFunc_Always, eDepthTestFunc_Equal, 1, 0xFF, eStencilOp_Keep, eStencilOp_Keep,
                              eStencilOp_Replace, eStencilOp_Zero, eStencilOp_Keep, eStencilOp_Invert);
  // With the extension the back face is the extension's own, read through the active face.
  bool bExt = GLEW_EXT_stencil_two_side;
  if (bExt) glActiveStencilFaceEXT(GL_FRONT);
  GLint lFront = 0, lBack = 0, lFrontPass = 0, lBackPass = 0, lBackFail = 0;
  glGetIntegerv(GL_STENCIL_FUNC, &lFront);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &lFrontPass);
  if (bExt) glActiveStencilFaceEXT(GL_BACK);
  // With the extension, the ordinary names answer for whichever face is active, so the back face
  // has just been selected. Without it the back face has names of its own.
  glGetIntegerv(bExt ? GL_STENCIL_FUNC : GL_STENCIL_BACK_FUNC, &lBack);
  glGetIntegerv(bExt ? GL_STENCIL_PASS_DEPTH_PASS : GL_STENCIL_BACK_PASS_DEPTH_PASS, &lBackPass);
  glGetIntegerv(bExt ? GL_STENCIL_FAIL : GL_STENCIL_BACK_FAIL, &lBackFail);
  EXPECT_EQ(lFront, GL_ALWAYS);
  EXPECT_EQ(lBack, GL_EQUAL);
  EXPECT_EQ(lFrontPass, GL_REPLACE);
  EXPECT_EQ(lBackPass, GL_INVERT);
  EXPECT_EQ(lBackFail, GL_ZERO);
  // A one-sided call makes both faces equal again, and the test is then switched off, so that
  // later drawing is not filtered by the stencil.
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
  Device()->SetStencilActive(false);
}

// With the two-sided extension each face, read through the active face, has its own function and
// its own three operations, and both take the one reference and mask.
TEST_F(LowLevelGraphicsSDLTest, StencilTwoSide_TheExtensionGivesEachFaceAllItsValues) {
  ASSERT_TRUE(GLEW_EXT_stencil_two_side);
  auto integer = [](GLenum aName) {
    GLint lValue = -1;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  // The six operations all differ, and so do the two functions. A value that lands in another's
  // place is therefore noticed, whichever two were exchanged.
  Device()->SetStencilTwoSide(eDepthTestFunc_Greater, eDepthTestFunc_GreaterOrEqual, 6, 0x3C, eStencilOp_Decrement,
                              eStencilOp_IncrementWrap, eStencilOp_Invert, eStencilOp_Replace, eStencilOp_Increment,
                              eStencilOp_DecrementWrap);
  struct cFace {
    GLenum mFace;
    GLint mlFunc, mlFail, mlDepthFail, mlDepthPass;
  };
  const cFace vFaces[] = {
      {GL_FRONT, GL_GREATER, GL_DECR, GL_INCR_WRAP, GL_INVERT},
      {GL_BACK, GL_GEQUAL, GL_REPLACE, GL_INCR, GL_DECR_WRAP},
  };
  for (const cFace& f : vFaces) {
    SCOPED_TRACE(f.mFace == GL_FRONT ? "front" : "back");
    // Selecting a face redirects GL's plain stencil queries to it, so the same names can read both
    // faces.
    glActiveStencilFaceEXT(f.mFace);
    EXPECT_EQ(integer(GL_STENCIL_FUNC), f.mlFunc);
    EXPECT_EQ(integer(GL_STENCIL_REF), 6);
    EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK), 0x3C);
    EXPECT_EQ(integer(GL_STENCIL_FAIL), f.mlFail);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), f.mlDepthFail);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), f.mlDepthPass);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Returns to the one-sided state through the device, so that its own record of two-sided stencil
  // is cleared along with GL's.
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
  Device()->SetStencilActive(false);
}

// Without the two-sided extension, the separate-stencil extension sets the faces, and without
// either the core separate calls do: each way, both faces get their own function, reference,
// mask and operations, and the extension's switch is left alone.
TEST_F(LowLevelGraphicsSDLTest, StencilTwoSide_OtherDriversSetBothFacesTheirOwnWay) {
  // One-sided first, while the extension's flag is still set, so the device can turn the
  // extension's switch off. Once the flag is cleared it no longer touches that switch.
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
  ASSERT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
  // Each row names the flags to clear. Clearing the first alone leaves the separate-stencil
  // extension for the device to use; clearing both leaves it the core calls.
  const std::vector<GLboolean*> vCases[] = {{&__GLEW_EXT_stencil_two_side},
                                            {&__GLEW_EXT_stencil_two_side, &__GLEW_ATI_separate_stencil}};
  auto integer = [](GLenum aName) {
    GLint lValue = -1;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  for (const std::vector<GLboolean*>& vCleared : vCases) {
    SCOPED_TRACE(vCleared.size() == 1 ? "separate-stencil extension" : "core separate calls");
    test::cDriverFlags driver(vCleared, GL_FALSE);
    Device()->SetStencilTwoSide(eDepthTestFunc_Less, eDepthTestFunc_NotEqual, 3, 0x0F, eStencilOp_Zero,
                                eStencilOp_Increment, eStencilOp_Replace, eStencilOp_Invert, eStencilOp_DecrementWrap,
                                eStencilOp_IncrementWrap);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
    EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_LESS);
    // Either way the back face ends up in the same GL state, so a single set of expectations
    // serves for both rows.
    EXPECT_EQ(integer(GL_STENCIL_BACK_FUNC), GL_NOTEQUAL);
    EXPECT_EQ(integer(GL_STENCIL_REF), 3);
    EXPECT_EQ(integer(GL_STENCIL_BACK_REF), 3);
    EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK), 0x0F);
    EXPECT_EQ(integer(GL_STENCIL_BACK_VALUE_MASK), 0x0F);
    EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_ZERO);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
    EXPECT_EQ(integer(GL_STENCIL_BACK_FAIL), GL_INVERT);
    EXPECT_EQ(integer(GL_STENCIL_BACK_PASS_DEPTH_FAIL), GL_DECR_WRAP);
    EXPECT_EQ(integer(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_INCR_WRAP);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Back to one side for the next driver: both faces take the one-sided state.
    Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
    EXPECT_EQ(integer(GL_STENCIL_BACK_FUNC), GL_ALWAYS);
    EXPECT_EQ(integer(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_KEEP);
  }
  Device()->SetStencilActive(false);
}

TEST_F(LowLevelGraphicsSDLTest, Matrices_FeedTheModelViewProjectionAndIgnoreOtherModes) {
  // Given row by row: an identity with the translation (5, 6, 7) in the fourth column.
  cMatrixf mtxMove(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1);
  Device()->SetMatrix(eMatrix_ModelView, mtxMove);
  Device()->SetOrthoProjection(cVector2f(320, 240), -1, 1);
  const cMatrixf& mtxProj = Device()->GetProjectionMatrix();
  EXPECT_FLOAT_EQ(mtxProj.m[0][0], 2.0f / 320);
  EXPECT_FLOAT_EQ(mtxProj.m[0][3], -1);
  // y is turned over: the scale is negative and the offset is 1, so row 0 lands on clip 1 and row
  // 240 on -2 / 240 * 240 + 1 = -1.
  EXPECT_FLOAT_EQ(mtxProj.m[1][1], -2.0f / 240);
  EXPECT_FLOAT_EQ(mtxProj.m[1][3], 1);
  EXPECT_FLOAT_EQ(mtxProj.m[2][2], -1);
  // The projection stands on the left, so a point is moved by the model-view first and projected
  // afterwards.
  EXPECT_EQ(Device()->GetModelViewProjectionMatrix(), cMath::MatrixMul(mtxProj, mtxMove));

  cMatrixf mtxBefore = Device()->GetModelViewProjectionMatrix();
  // A zero matrix would wipe out whichever matrix it reached, so a mode that fell into the wrong
  // slot could not be overlooked.
  Device()->SetMatrix(eMatrix_Texture, cMatrixf_Zero);
  EXPECT_EQ(Device()->GetModelViewProjectionMatrix(), mtxBefore);
  // Nor does asking for an identity texture matrix touch either matrix.
  const cMatrixf mtxProjBefore = mtxProj;
  Device()->SetIdentityMatrix(eMatrix_Texture);
  EXPECT_EQ(Device()->GetModelViewMatrix(), mtxMove);
  EXPECT_EQ(Device()->GetProjectionMatrix(), mtxProjBefore);
  EXPECT_EQ(Device()->GetModelViewProjectionMatrix(), mtxBefore);

  // Takes two corners in place of a size. The vertical scale is 2 divided by top minus bottom, 0 -
  // 240, which gives the same flip as the other projection for this rectangle.
  Device()->SetOrthoProjectionMinMax(cVector3f(0, 0, -1), cVector3f(320, 240, 1));
  EXPECT_FLOAT_EQ(Device()->GetProjectionMatrix().m[1][1], 2.0f / -240);
  EXPECT_FLOAT_EQ(Device()->GetProjectionMatrix().m[1][3], 1);
  // Both matrices go back to identity, and the product has to follow. Other tests read it or draw
  // with it.
  Device()->SetIdentityMatrix(eMatrix_ModelView);
  Device()->SetIdentityMatrix(eMatrix_Projection);
  EXPECT_EQ(Device()->GetModelViewProjectionMatrix(), cMatrixf());
}

TEST_F(LowLevelGraphicsSDLTest, SetTexture_NullKeepsUnitExceptUnitZeroGetsWhite) {
  GLuint lRaw = 0;
  // A raw GL name, made without the device, marks the unit. Should it still be bound afterwards,
  // the device has left the unit alone.
  glGenTextures(1, &lRaw);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, lRaw);
  Device()->SetTexture(3, nullptr);
  GLint lBound = 0;
  // SetTexture may have changed the active unit, so unit 3 is selected again before its binding is
  // read.
  glActiveTexture(GL_TEXTURE3);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
  EXPECT_EQ(static_cast<GLuint>(lBound), lRaw);

  // The same null on unit 0 is not ignored: the unit gets the default white texture.
  Device()->SetTexture(0, nullptr);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
  EXPECT_EQ(static_cast<GLuint>(lBound), static_cast<cSDLTexture*>(Device()->GetDefaultWhiteTexture())->GetCurrentHandle());
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &lRaw);
}

TEST_F(LowLevelGraphicsSDLTest, SetTextures_BindsRunsLongerThanTheNameScratch) {
  // The driver here binds runs with one call (the one-unit path has a test of its own).
  ASSERT_NE(Device()->GetCaps(eGraphicCaps_MultiBindTextures), 0);
  constexpr unsigned int kCount = 20;
  GLint lUnits = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &lUnits);
  // Units 0 to 19 have to exist, otherwise both binding and reading them would raise GL errors.
  ASSERT_GE(lUnits, static_cast<GLint>(kCount));
  std::vector<std::unique_ptr<iTexture>> vTextures;
  std::vector<iTexture*> vPointers;
  unsigned char vPixel[4] = {1, 2, 3, 4};
  for (unsigned int i = 0; i < kCount; ++i) {
    vTextures.emplace_back(Device()->CreateTexture("Unit", eTextureType_2D, eTextureUsage_Normal));
    vTextures.back()->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vPixel);
    // vPointers borrows what vTextures owns. The textures live on the heap, so these pointers stay
    // valid when the owning vector grows.
    vPointers.push_back(vTextures.back().get());
  }
  cRenderCounters::Reset();
  Device()->SetTextures(vPointers.data(), 0, kCount);
  // Sixteen names fill the scratch; the other four take a second call, and each call is counted.
  EXPECT_EQ(cRenderCounters::mlTextureBinds, 2);
  for (unsigned int i = 0; i < kCount; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    GLint lBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
    EXPECT_EQ(static_cast<GLuint>(lBound), static_cast<cSDLTexture*>(vPointers[i])->GetCurrentHandle()) << i;
  }
  // Passing no array unbinds the run, and unit 0 takes the white texture. The local textures are
  // thus no longer bound when they are destroyed.
  Device()->SetTextures(nullptr, 0, kCount);
  glActiveTexture(GL_TEXTURE0);
}

TEST_F(LowLevelGraphicsSDLTest, SetTextures_NullEntriesFollowTheOneTextureRules) {
  // The driver here binds runs with one call; that is the path these cases reach.
  ASSERT_NE(Device()->GetCaps(eGraphicCaps_MultiBindTextures), 0);
  constexpr unsigned int kUnits = 4;
  GLuint vRaw[kUnits] = {};
  glGenTextures(kUnits, vRaw);
  unsigned char vPixel[4] = {1, 2, 3, 4};
  std::unique_ptr<iTexture> pA(Device()->CreateTexture("A", eTextureType_2D, eTextureUsage_Normal));
  std::unique_ptr<iTexture> pB(Device()->CreateTexture("B", eTextureType_2D, eTextureUsage_Normal));
  pA->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vPixel);
  pB->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vPixel);
  const GLuint lA = static_cast<cSDLTexture*>(pA.get())->GetCurrentHandle();
  const GLuint lB = static_cast<cSDLTexture*>(pB.get())->GetCurrentHandle();
  const GLuint lWhite = static_cast<cSDLTexture*>(Device()->GetDefaultWhiteTexture())->GetCurrentHandle();

  // mbArray says whether the pointers are handed over at all. Without them mvTextures still gives
  // the length of the run, so four nulls in such a row stand for "no array, four units".
  // mvExpected covers all four units, also those outside the run.
  struct cCase {
    const char* msName;
    bool mbArray;
    unsigned int mlFirst;
    std::vector<iTexture*> mvTextures;
    std::vector<GLuint> mvExpected;
  };
  // In the first row the null for unit 2 keeps the raw texture, while the null for unit 0 becomes
  // the white one. The later rows show that a null entry and a missing array differ: the first
  // keeps the unit, the second unbinds it.
  const cCase vCases[] = {
      {"nulls among textures", true, 0, {nullptr, pA.get(), nullptr, pB.get()}, {lWhite, lA, vRaw[2], lB}},
      // No array unbinds the run; unit 0 then takes the white texture.
      {"no array from unit 0", false, 0, {nullptr, nullptr, nullptr, nullptr}, {lWhite, 0, 0, 0}},
      {"null first above unit 0", true, 2, {nullptr, pA.get()}, {vRaw[0], vRaw[1], vRaw[2], lA}},
      {"no array above unit 0", false, 1, {nullptr, nullptr, nullptr}, {vRaw[0], 0, 0, 0}},
      {"no array for the middle units", false, 1, {nullptr, nullptr}, {vRaw[0], 0, 0, vRaw[3]}},
  };
  for (const cCase& c : vCases) {
    // Gives each unit its own raw texture before a case. Finding vRaw[i] afterwards means the unit
    // was left alone, and finding 0 means it was unbound.
    for (unsigned int i = 0; i < kUnits; ++i) {
      glActiveTexture(GL_TEXTURE0 + i);
      glBindTexture(GL_TEXTURE_2D, vRaw[i]);
    }
    // A copy that can be modified, because the row itself is const and the device is handed a
    // pointer to the entries.
    std::vector<iTexture*> vTextures = c.mvTextures;
    Device()->SetTextures(c.mbArray ? vTextures.data() : nullptr, c.mlFirst,
                          static_cast<unsigned int>(vTextures.size()));
    for (unsigned int i = 0; i < kUnits; ++i) {
      glActiveTexture(GL_TEXTURE0 + i);
      GLint lBound = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
      EXPECT_EQ(static_cast<GLuint>(lBound), c.mvExpected[i]) << c.msName << ", unit " << i;
    }
  }
  for (unsigned int i = 0; i < kUnits; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(kUnits, vRaw);
}

// An animated texture binds the GL name of the frame asked for: the texture itself shows its
// current frame (the first), a frame texture its own, alone and in a run.
TEST_F(LowLevelGraphicsSDLTest, AnimatedTexturesBindTheirCurrentFramesName) {
  // Owns the bitmaps, while vBitmaps carries plain pointers to them for the call that builds the
  // animation.
  std::vector<std::unique_ptr<cBitmap>> vOwned;
  tBitmapVec vBitmaps;
  for (int i = 0; i < 3; ++i) {
    vOwned.push_back(std::make_unique<cBitmap>());
    cBitmap* pBmp = vOwned.back().get();
    pBmp->SetUpData(1, 1);
    pBmp->SetSize(cVector3l(1, 1, 1));
    pBmp->SetPixelFormat(ePixelFormat_RGBA);
    // The frame's number goes into the red channel, so the three frames have different contents.
    unsigned char vPixel[4] = {static_cast<unsigned char>(i), 0, 0, 255};
    pBmp->GetData(0, 0)->SetData(vPixel, 4);
    vBitmaps.push_back(pBmp);
  }
  std::unique_ptr<iTexture> pAnim(Device()->CreateTexture("Anim", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_TRUE(pAnim->CreateAnimFromBitmapVec(vBitmaps));
  GLuint vFrames[3];
  for (int i = 0; i < 3; ++i) vFrames[i] = pAnim->GetFrameTexture(i)->GetCurrentLowLevelHandle();
  // Frames need GL names of their own, or the checks below could not tell which frame was bound.
  ASSERT_NE(vFrames[0], vFrames[2]);
  // Selects the unit before reading it and leaves it active, so the unit to be read never depends
  // on what the device did last.
  auto bound = [](unsigned int alUnit) {
    glActiveTexture(GL_TEXTURE0 + alUnit);
    GLint lBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
    return static_cast<GLuint>(lBound);
  };

  Device()->SetTexture(1, pAnim.get());
  EXPECT_EQ(bound(1), vFrames[0]);
  Device()->SetTexture(1, pAnim->GetFrameTexture(2));
  EXPECT_EQ(bound(1), vFrames[2]);
  iTexture* vRun[2] = {pAnim->GetFrameTexture(1), pAnim->GetFrameTexture(2)};
  // The second argument is the first unit and the third the number of textures: frame 1 goes to
  // unit 2 and frame 2 to unit 3.
  Device()->SetTextures(vRun, 2, 2);
  EXPECT_EQ(bound(2), vFrames[1]);
  EXPECT_EQ(bound(3), vFrames[2]);

  // Clears the units used here before the animated texture is destroyed at the end of the test.
  for (unsigned int lUnit = 1; lUnit < 4; ++lUnit) {
    glActiveTexture(GL_TEXTURE0 + lUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

TEST_F(LowLevelGraphicsSDLTest, DrawTargets_NoTargetWritesNoColour) {
  // Declared before the frame buffer, so that the textures are destroyed after it; the frame
  // buffer holds them by plain pointer.
  std::unique_ptr<iTexture> vTargets[2];
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("targets"));
  for (int i = 0; i < 2; ++i) {
    vTargets[i].reset(Device()->CreateTexture("target", eTextureType_2D, eTextureUsage_RenderTarget));
    ASSERT_TRUE(vTargets[i]->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_RGBA, nullptr));
    pFrameBuffer->SetTexture2D(i, vTargets[i].get());
  }
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  // Tells where draw buffer 0 writes: an attachment, or GL_NONE when colour output is switched
  // off.
  auto drawBuffer = [] {
    GLint lBuffer = -1;
    glGetIntegerv(GL_DRAW_BUFFER0, &lBuffer);
    return lBuffer;
  };
  // Reads the red value of one pixel from the chosen attachment. The read buffer is separate from
  // the draw buffers, so this works for an attachment that is no draw target at the moment.
  auto red = [](int alAttachment) {
    unsigned char vPixel[4] = {};
    glReadBuffer(GL_COLOR_ATTACHMENT0 + alAttachment);
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, vPixel);
    return static_cast<int>(vPixel[0]);
  };
  const int vBoth[2] = {0, 1};
  // Clears both attachments to black through both targets. The textures were made without pixels,
  // so their red value is undefined until this is done.
  Device()->SetFrameBufferDrawTargets(vBoth, 2);
  Device()->SetClearColor(cColor(0, 0, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);

  const int vSecond[1] = {1};
  Device()->SetFrameBufferDrawTargets(vSecond, 1);
  EXPECT_EQ(drawBuffer(), GL_COLOR_ATTACHMENT1);
  Device()->SetFrameBufferDrawTargets(nullptr, 0);
  EXPECT_EQ(drawBuffer(), GL_NONE);
  // A red clear with no draw target: it must leave both attachments black.
  Device()->SetClearColor(cColor(1, 0, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  EXPECT_EQ(red(0), 0);
  EXPECT_EQ(red(1), 0);

  {
    cLogCapture capture;
    // No array is fine for a count of 0, as above, but not for a count of 2. The request is logged
    // and refused, and the draw buffer stays as it was.
    Device()->SetFrameBufferDrawTargets(nullptr, 2);
    EXPECT_EQ(capture.Count("ERROR: Cannot set 2 draw targets from no array!\n"), 1);
    EXPECT_EQ(drawBuffer(), GL_NONE);
  }
  // A count below zero or above any driver's draw buffers is refused and leaves the targets.
  {
    cLogCapture capture;
    // Has 17 entries so that the array really covers the larger count. The refusal then has to be
    // based on the count itself.
    const int vMany[17] = {};
    Device()->SetFrameBufferDrawTargets(vMany, -1);
    Device()->SetFrameBufferDrawTargets(vMany, 17);
    EXPECT_EQ(capture.Count("ERROR: Cannot set -1 draw targets!\n"), 1);
    EXPECT_EQ(capture.Count("ERROR: Cannot set 17 draw targets!\n"), 1);
    EXPECT_EQ(drawBuffer(), GL_NONE);
  }
  // The attachments go to the draw buffers in the order given.
  const int vSwapped[2] = {1, 0};
  Device()->SetFrameBufferDrawTargets(vSwapped, 2);
  EXPECT_EQ(drawBuffer(), GL_COLOR_ATTACHMENT1);
  // Reads the second draw buffer too: with {1, 0} given, draw buffer 0 writes to attachment 1 and
  // draw buffer 1 to attachment 0.
  GLint lSecondBuffer = -1;
  glGetIntegerv(GL_DRAW_BUFFER1, &lSecondBuffer);
  EXPECT_EQ(lSecondBuffer, GL_COLOR_ATTACHMENT0);

  Device()->SetFrameBufferDrawTargets(vSecond, 1);
  // The clear colour is still the red from before. This time attachment 1 is the one target, so it
  // turns to 255 while attachment 0 keeps its 0.
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  EXPECT_EQ(red(0), 0);
  EXPECT_EQ(red(1), 255);
  Device()->SetClearColor(cColor(0, 0, 0, 0));
  Device()->SetCurrentFrameBuffer(nullptr);
}

TEST_F(LowLevelGraphicsSDLTest, SetUniformBufferRange_BindsWholeBufferRangeOrNothing) {
  std::unique_ptr<iGpuBufferObject> pBuffer(Device()->CreateBufferObject("Ubo", 0, eGpuBufferType_Uniform));
  GLuint lHandle = static_cast<cBufferObjectGL*>(pBuffer.get())->GetHandle();
  // Reads state of uniform binding point 2. GL keeps the start and the size of a buffer range as
  // 64-bit values, hence the 64-bit query.
  auto binding = [](GLenum aName) {
    GLint64 lValue = -1;
    glGetInteger64i_v(aName, 2, &lValue);
    return lValue;
  };
  // Offset 0 with size 0 stands for the whole buffer. GL then reports a size of 0, which tells
  // such a binding from a range.
  Device()->SetUniformBufferRange(2, pBuffer.get(), 0, 0);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING), static_cast<GLint64>(lHandle));
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE), 0);

  // GL refuses a range of no bytes, so the size of 0 is raised to 1. The offset also has to be a
  // multiple of the driver's alignment, which 256 satisfies.
  Device()->SetUniformBufferRange(2, pBuffer.get(), 256, 0);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_START), 256);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE), 1);

  // A null buffer here is ignored, and the binding point keeps what it had. Two lines further on,
  // the array form without an array does the opposite and unbinds the point.
  Device()->SetUniformBufferRange(2, nullptr, 0, 0);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING), static_cast<GLint64>(lHandle));
  Device()->SetUniformBuffer(nullptr, nullptr, nullptr, 2, 1);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING), 0);
}

// Only offset 0 with size 0 takes the whole buffer; any other pair binds a range, and a size of 0
// or less is raised to one byte. Each bind is counted.
TEST_F(LowLevelGraphicsSDLTest, SetUniformBufferRange_AnyOtherOffsetAndSizeBindsARangeOfAtLeastOneByte) {
  std::unique_ptr<iGpuBufferObject> pBuffer(Device()->CreateBufferObject("Ubo", 1024, eGpuBufferType_Uniform));
  const GLint64 lHandle = static_cast<cBufferObjectGL*>(pBuffer.get())->GetHandle();
  // Reads binding point 3, the one all the rows use; -1 would show a query that wrote nothing.
  auto binding = [](GLenum aName) {
    GLint64 lValue = -1;
    glGetInteger64i_v(aName, 3, &lValue);
    return lValue;
  };
  struct cCase {
    int mlOffset, mlSize;
    GLint64 mlStart, mlBoundSize;
  };
  const cCase vCases[] = {
      {0, 64, 0, 64},
      {0, -1, 0, 1},
      {256, -8, 256, 1},
      {512, 128, 512, 128},
      // The whole buffer answers a size of 0.
      {0, 0, 0, 0},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.mlOffset << ", size " << c.mlSize);
    // Empties the binding point through GL itself, so what is found afterwards was bound by this
    // row's call. The counter is reset next, which leaves exactly one bind to be counted.
    glBindBufferBase(GL_UNIFORM_BUFFER, 3, 0);
    cRenderCounters::Reset();
    Device()->SetUniformBufferRange(3, pBuffer.get(), c.mlOffset, c.mlSize);
    EXPECT_EQ(cRenderCounters::mlUniformBufferBinds, 1);
    EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING), lHandle);
    EXPECT_EQ(binding(GL_UNIFORM_BUFFER_START), c.mlStart);
    EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE), c.mlBoundSize);
  }
  glBindBufferBase(GL_UNIFORM_BUFFER, 3, 0);
}

TEST_F(LowLevelGraphicsSDLTest, BindCounters_CountEachBindAndNothingForTheIgnoredNulls) {
  std::unique_ptr<iTexture> pA(Device()->CreateTexture("A", eTextureType_2D, eTextureUsage_Normal));
  std::unique_ptr<iTexture> pB(Device()->CreateTexture("B", eTextureType_2D, eTextureUsage_Normal));
  unsigned char vPixel[4] = {1, 2, 3, 4};
  pA->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vPixel);
  pB->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vPixel);
  iTexture* vPair[2] = {pA.get(), pB.get()};
  std::unique_ptr<iGpuBufferObject> pBuffer(Device()->CreateBufferObject("Ubo", 0, eGpuBufferType_Uniform));

  // Keeps the call to be made beside the number of binds it should cost, so one loop can reset the
  // counters, run the call and compare both.
  struct cCase {
    const char* msName;
    std::function<void()> mAction;
    int mlTextureBinds, mlBufferBinds;
  };
  // The texture counter counts GL calls and not textures: two textures bound in one call count
  // once. The lambdas capture by reference, which is fine because the objects they use outlive the
  // table.
  const cCase vCases[] = {
      {"a texture", [&] { Device()->SetTexture(2, pA.get()); }, 1, 0},
      {"null above unit 0", [&] { Device()->SetTexture(3, nullptr); }, 0, 0},
      {"null on unit 0", [&] { Device()->SetTexture(0, nullptr); }, 1, 0},
      {"a run in one call", [&] { Device()->SetTextures(vPair, 0, 2); }, 1, 0},
      // One call unbinds, then unit 0 takes the white texture.
      {"no array from unit 0", [&] { Device()->SetTextures(nullptr, 0, 4); }, 2, 0},
      {"an empty run without an array", [&] { Device()->SetTextures(nullptr, 0, 0); }, 0, 0},
      {"an empty run", [&] { Device()->SetTextures(vPair, 0, 0); }, 0, 0},
      {"a whole buffer", [&] { Device()->SetUniformBufferRange(1, pBuffer.get(), 0, 0); }, 0, 1},
      {"no buffer", [&] { Device()->SetUniformBufferRange(1, nullptr, 0, 0); }, 0, 0},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cRenderCounters::Reset();
    c.mAction();
    EXPECT_EQ(cRenderCounters::mlTextureBinds, c.mlTextureBinds);
    EXPECT_EQ(cRenderCounters::mlUniformBufferBinds, c.mlBufferBinds);
  }
  // Takes the two local textures off the units before they are destroyed; unit 0 is left with the
  // white texture.
  Device()->SetTextures(nullptr, 0, 4);
}

TEST_F(LowLevelGraphicsSDLTest, NullProgram_IsBoundForNullAndIgnoredWhenGivenItself) {
  ASSERT_NE(Device()->GetNullProgram(), nullptr);
  Device()->SetCurrentGpuProgram(nullptr);
  GLint lCurrent = 0;
  // GL's current program is compared with the null program's handle, and the device's pointer with
  // the object, so both records have to agree.
  glGetIntegerv(GL_CURRENT_PROGRAM, &lCurrent);
  auto* pNull = static_cast<cGLSLProgram*>(Device()->GetNullProgram());
  EXPECT_EQ(static_cast<GLuint>(lCurrent), pNull->GetHandle());
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), pNull);
  Device()->SetCurrentGpuProgram(pNull);
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), pNull);
}

// Counts the validations it is asked for; everything else behaves like the fake program.
class cValidateCountingProgram : public test::cFakeProgram {
 public:
  // The live count is passed straight to the base class, whose constructor takes the address of a
  // counter.
  explicit cValidateCountingProgram(int* apLiveCount) : cFakeProgram("counting", apLiveCount) {}
  // Does no more than count, so the test can see that the call arrived at this object.
  void Validate() override { ++mlValidations; }
  int mlValidations = 0;
};

TEST_F(LowLevelGraphicsSDLTest, ValidateCurrentGpuProgram_ValidatesOnlyTheProgramThatIsCurrent) {
  int lLive = 0;
  // lLive is declared first, so it outlives the program that was given its address.
  cValidateCountingProgram program(&lLive);
  Device()->SetCurrentGpuProgram(&program);
  ASSERT_EQ(Device()->GetCurrentGpuProgram(), &program);
  Device()->ValidateCurrentGpuProgram();
  Device()->ValidateCurrentGpuProgram();
  EXPECT_EQ(program.mlValidations, 2);

  // Once another program is current, the first one is left alone.
  Device()->SetCurrentGpuProgram(nullptr);
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), Device()->GetNullProgram());
  Device()->ValidateCurrentGpuProgram();
  EXPECT_EQ(program.mlValidations, 2);
}

TEST_F(LowLevelGraphicsSDLTest, ClearAndQuad_ReadBackWithExpectedColours) {
  Device()->SetCurrentFrameBuffer(nullptr);
  // Depth test, culling and blending are off, so the pixels read later depend on nothing but the
  // quad's position and its colour.
  Device()->SetDepthTestActive(false);
  Device()->SetCullActive(false);
  Device()->SetBlendActive(false);
  Device()->SetClearColor(cColor(0, 0, 1, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth);

  // A 64 x 64 quad at (10, 10) in top-left screen pixels, red, through the null program.
  Device()->SetOrthoProjection(cVector2f(320, 240), -1, 1);
  Device()->SetIdentityMatrix(eMatrix_ModelView);
  Device()->SetCurrentGpuProgram(nullptr);
  // Four corners with x, y, z and w each, in order around the square as a triangle fan needs them;
  // 10 + 64 gives the far edge at 74.
  const float vPos[] = {10, 10, 0, 1, 74, 10, 0, 1, 74, 74, 0, 1, 10, 74, 0, 1};
  const float vCol[] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
  GLuint lVao = 0, vVbo[2] = {0, 0};
  glGenVertexArrays(1, &lVao);
  glBindVertexArray(lVao);
  glGenBuffers(2, vVbo);
  glBindBuffer(GL_ARRAY_BUFFER, vVbo[0]);
  glBufferData(GL_ARRAY_BUFFER, sizeof(vPos), vPos, GL_STATIC_DRAW);
  // Positions go to attribute 0 and colours to attribute 3, the slots this draw relies on in the
  // null program. With a buffer bound, the last argument is a byte offset, so nullptr means its
  // start.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, vVbo[1]);
  glBufferData(GL_ARRAY_BUFFER, sizeof(vCol), vCol, GL_STATIC_DRAW);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(3);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

  auto readPixel = [](int x, int yTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    // Turns a row counted from the top into GL's row: row 40 becomes 240 - 1 - 40 = 199. The 1 is
    // subtracted because the rows run from 0 to 239.
    glReadPixels(x, cGLTestDevice::kHeight - 1 - yTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return std::vector<int>{v[0], v[1], v[2]};
  };
  // (40, 40) lies inside the square. (5, 5) lies before its near corner and (80, 40) beyond its
  // right edge at 74, so both show the blue of the clear.
  EXPECT_EQ(readPixel(40, 40), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(readPixel(5, 5), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(readPixel(80, 40), (std::vector<int>{0, 0, 255}));

  glBindVertexArray(0);
  // The vertex array is unbound before its buffers are deleted, and the two switches changed for
  // drawing are turned on again for the tests that follow.
  glDeleteBuffers(2, vVbo);
  glDeleteVertexArrays(1, &lVao);
  Device()->SetDepthTestActive(true);
  Device()->SetCullActive(true);
}

TEST_F(LowLevelGraphicsSDLTest, SetScreenSize_ResizesTheWindowAndResetsTheScissorToTheScreen) {
  Device()->SetScissorActive(true);
  // A small scissor that is switched on gives the resize something to undo: both the switch and
  // the box have to be reset.
  Device()->SetScissorRect(cVector2l(10, 10), cVector2l(50, 40));
  Device()->SetScreenSize(cVector2l(200, 150));
  int w = 0, h = 0;
  SDL_GetWindowSize(Device()->GetWindow(), &w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 150);
  EXPECT_EQ(Device()->GetScreenSizeInt(), cVector2l(200, 150));
  EXPECT_EQ(Device()->GetScreenSizeFloat(), cVector2f(200, 150));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  cViewport box = ReadBox(GL_SCISSOR_BOX);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.w, 200);
  EXPECT_EQ(box.h, 150);

  // The reset rectangle is the one later flips use: a scissor of the top 50 rows lands at GL y 100.
  Device()->SetScissorRect(cVector2l(0, 0), cVector2l(200, 50));
  // Flipped over the new height: 150 - 0 - 50 = 100. With the old height of 240 the result would
  // have been 190.
  EXPECT_EQ(ReadBox(GL_SCISSOR_BOX).y, 100);

  // Brings the shared window back to the size the other tests are written for, and checks that the
  // scissor box followed.
  Device()->SetScreenSize(cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
  EXPECT_EQ(Device()->GetScreenSizeInt(), cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
  EXPECT_EQ(ReadBox(GL_SCISSOR_BOX).h, cGLTestDevice::kHeight);
}

// A negative side asks for the desktop's size; in borderless mode the resized window is centred.
TEST_F(LowLevelGraphicsSDLTest, SetScreenSize_NegativeTakesTheDesktopAndBorderlessIsCentred) {
  SDL_Window* pWindow = Device()->GetWindow();
  SDL_DisplayMode desktop;
  // The expected size is the desktop mode of display 0, read before the window is touched.
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  int w = 0, h = 0;
  // Either side negative, the other given.
  for (const cVector2l& vAsked : {cVector2l(100, -1), cVector2l(-1, 100)}) {
    SCOPED_TRACE(std::to_string(vAsked.x) + " x " + std::to_string(vAsked.y));
    // Returns to the normal size before each case, so the second one cannot pass on the size the
    // first one left behind.
    Device()->SetScreenSize(cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
    Device()->SetScreenSize(vAsked);
    SDL_GetWindowSize(pWindow, &w, &h);
    EXPECT_EQ(cVector2l(w, h), cVector2l(desktop.w, desktop.h));
    EXPECT_EQ(Device()->GetScreenSizeInt(), cVector2l(desktop.w, desktop.h));
    EXPECT_EQ(ReadBox(GL_SCISSOR_BOX).w, desktop.w);
  }

  Device()->SetScreenSize(cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
  Device()->SetDisplayMode(eDisplayMode_Borderless);
  // A change of mode shrinks the window and restores it on the third swap. Swapping three times
  // here finishes that, so the delayed restore cannot disturb the sizes and positions that follow.
  for (int i = 0; i < 3; ++i) Device()->SwapBuffers();
  // Moves the window away from the centre, so that the centring done by the resize can be seen.
  Device()->SetWindowPosition(cVector2l(10, 20));
  Device()->SetScreenSize(cVector2l(200, 150));
  EXPECT_EQ(Device()->GetScreenSizeInt(), cVector2l(200, 150));
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(pWindow), &bounds), 0);
  int x = -1, y = -1;
  SDL_GetWindowPosition(pWindow, &x, &y);
  // Half of the free space goes on each side, added to the display's own origin, which need not be
  // 0 with several displays. On a display 1280 wide that starts at 0, a 200-wide window stands at
  // 540.
  EXPECT_EQ(x, bounds.x + (bounds.w - 200) / 2);
  EXPECT_EQ(y, bounds.y + (bounds.h - 150) / 2);

  // Windowed, a resize leaves the window where it is.
  Device()->SetScreenSize(cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
  Device()->SetDisplayMode(eDisplayMode_Windowed);
  for (int i = 0; i < 3; ++i) Device()->SwapBuffers();
  Device()->SetWindowPosition(cVector2l(10, 20));
  Device()->SetScreenSize(cVector2l(200, 150));
  SDL_GetWindowPosition(pWindow, &x, &y);
  // Compared with the position set two calls earlier: in windowed mode the resize must change the
  // size and nothing else.
  EXPECT_EQ(cVector2l(x, y), cVector2l(10, 20));
  Device()->SetScreenSize(cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
  EXPECT_EQ(Device()->GetScreenSizeInt(), cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
}

// A new rate that SDL accepts for the window is stored, and going back to the old one too.
TEST_F(LowLevelGraphicsSDLTest, SetRefreshRate_StoresANewRateThatSDLAccepts) {
  const int lRate = Device()->GetRefreshRate();
  // 15 above the present rate is certain to differ from the stored one, so the call cannot end as
  // a request for no change.
  Device()->SetRefreshRate(lRate + 15);
  EXPECT_EQ(Device()->GetRefreshRate(), lRate + 15);
  Device()->SetRefreshRate(lRate);
  EXPECT_EQ(Device()->GetRefreshRate(), lRate);
}

TEST_F(LowLevelGraphicsSDLTest, SetVsyncMode_SetsTheSwapIntervalAndStoresAnyMode) {
  // What this driver keeps of the two plain intervals, asked directly (a virtual display may
  // refuse to sync and keep 0).
  SDL_GL_SetSwapInterval(1);
  // The result is read back and not assumed to be 1. The expectations below compare the device
  // with what SDL itself achieves on this driver.
  const int lOnInterval = SDL_GL_GetSwapInterval();
  SDL_GL_SetSwapInterval(0);
  const int lOffInterval = SDL_GL_GetSwapInterval();

  Device()->SetVsyncMode(eVSyncMode_On);
  EXPECT_EQ(Device()->GetVsyncMode(), eVSyncMode_On);
  EXPECT_EQ(SDL_GL_GetSwapInterval(), lOnInterval);
  Device()->SetVsyncMode(eVSyncMode_Off);
  EXPECT_EQ(Device()->GetVsyncMode(), eVSyncMode_Off);
  EXPECT_EQ(SDL_GL_GetSwapInterval(), lOffInterval);
  Device()->SetVsyncMode(eVSyncMode_Adaptive);
  // For the adaptive mode the stored value alone is checked, because whether a driver supports
  // late swaps differs from one to the next.
  EXPECT_EQ(Device()->GetVsyncMode(), eVSyncMode_Adaptive);
  // A value past the table is stored only: the interval stays as it was.
  SDL_GL_SetSwapInterval(0);
  Device()->SetVsyncMode(eVSyncMode_LastEnum);
  EXPECT_EQ(Device()->GetVsyncMode(), eVSyncMode_LastEnum);
  EXPECT_EQ(SDL_GL_GetSwapInterval(), lOffInterval);
  // On is what the test of the state after Init expects from the shared device, so it is put back.
  Device()->SetVsyncMode(eVSyncMode_On);
}

TEST_F(LowLevelGraphicsSDLTest, SetDisplayMode_ShrinksWindowThenRestoresOnThirdSwap) {
  SDL_Window* pWindow = Device()->GetWindow();
  // The mode the device is in already changes nothing: no shrink, no countdown.
  Device()->SetDisplayMode(eDisplayMode_Windowed);
  // Read after asking for the mode already set; a window 8 pixels smaller here would mean that a
  // change had been started for nothing.
  int w = 0, h = 0;
  SDL_GetWindowSize(pWindow, &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth);
  EXPECT_EQ(h, cGLTestDevice::kHeight);

  Device()->SetDisplayMode(eDisplayMode_Borderless);
  EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_FALSE(Device()->GetFullscreen());
  SDL_GetWindowSize(Device()->GetWindow(), &w, &h);
  // The switch takes 8 pixels off the width and off the height, so 320 x 240 becomes 312 x 232
  // until the window is restored.
  EXPECT_EQ(w, cGLTestDevice::kWidth - 8);
  EXPECT_EQ(h, cGLTestDevice::kHeight - 8);
  // Two swaps must leave the window small. The third one, after the check, ends the countdown and
  // brings back the full size.
  Device()->SwapBuffers();
  Device()->SwapBuffers();
  SDL_GetWindowSize(Device()->GetWindow(), &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth - 8);
  Device()->SwapBuffers();
  SDL_GetWindowSize(Device()->GetWindow(), &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth);
  EXPECT_EQ(h, cGLTestDevice::kHeight);
  EXPECT_EQ(Device()->GetScreenSizeInt(), cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
  // Restored, the window is centred on the display.
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(pWindow), &bounds), 0);
  int x = -1, y = -1;
  SDL_GetWindowPosition(pWindow, &x, &y);
  // The same centring rule as for a borderless resize: half the free width to the right of the
  // display's left edge, and likewise from its top.
  EXPECT_EQ(x, bounds.x + (bounds.w - cGLTestDevice::kWidth) / 2);
  EXPECT_EQ(y, bounds.y + (bounds.h - cGLTestDevice::kHeight) / 2);

  // Back to windowed: the border returns, through the same shrink and restore.
  Device()->SetDisplayMode(eDisplayMode_Windowed);
  EXPECT_EQ(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_BORDERLESS, 0u);
  SDL_GetWindowSize(pWindow, &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth - 8);
  // Lets the countdown run out before the next change of mode, so each change begins from the full
  // size.
  for (int i = 0; i < 3; ++i) Device()->SwapBuffers();
  SDL_GetWindowSize(pWindow, &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth);

  // A mode that is neither fullscreen, windowed nor borderless keeps the border and stays out of
  // fullscreen, but is stored and goes through the same shrink and restore.
  Device()->SetDisplayMode(eDisplayMode_MaximizedWindow);
  // Both bits are tested together, so the result is 0 when neither is set.
  EXPECT_EQ(SDL_GetWindowFlags(pWindow) & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN), 0u);
  EXPECT_FALSE(Device()->GetFullscreen());
  SDL_GetWindowSize(pWindow, &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth - 8);
  EXPECT_EQ(h, cGLTestDevice::kHeight - 8);
  for (int i = 0; i < 3; ++i) Device()->SwapBuffers();
  SDL_GetWindowSize(pWindow, &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth);
  EXPECT_EQ(h, cGLTestDevice::kHeight);
  // Stored: windowed is a change again, so it shrinks once more.
  Device()->SetDisplayMode(eDisplayMode_Windowed);
  SDL_GetWindowSize(pWindow, &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth - 8);
  for (int i = 0; i < 3; ++i) Device()->SwapBuffers();
  SDL_GetWindowSize(pWindow, &w, &h);
  EXPECT_EQ(w, cGLTestDevice::kWidth);
}

// Binding a frame buffer turns GL's sRGB writes off while its flag is set and on otherwise, and
// binds it again whatever GL has bound; the screen always writes without conversion.
TEST_F(LowLevelGraphicsSDLTest, FrameBufferBinding_TurnsSRGBWritesByTheFlagAndBindsEveryCall) {
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("srgb", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_RGBA, nullptr));
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("srgb"));
  pFrameBuffer->SetTexture2D(0, pTexture.get());
  // Converted to a signed value because glGetIntegerv reports the binding as one, which lets the
  // two be compared directly.
  const GLint lHandle = static_cast<GLint>(static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle());
  auto bound = [] {
    GLint lBound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &lBound);
    return lBound;
  };

  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  // The frame buffer's flag has not been set yet, and in that state GL converts on writing.
  EXPECT_TRUE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
  EXPECT_EQ(bound(), lHandle);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The flag works in the opposite direction to GL's switch: true turns the conversion off. It
  // takes effect with the next binding, which is why the frame buffer is made current again after
  // each change.
  pFrameBuffer->SetFrameBufferValue(true);
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
  EXPECT_EQ(bound(), lHandle);
  pFrameBuffer->SetFrameBufferValue(false);
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  EXPECT_TRUE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
  // The screen comes last, directly after a binding that turned the conversion on, so finding it
  // off shows that selecting the screen turned it off.
  Device()->SetCurrentFrameBuffer(nullptr);
  EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
  EXPECT_EQ(bound(), 0);
}

// One-sided stencil takes the function, reference, mask and the three operations through the
// tables; the switch turns the test on and off.
TEST_F(LowLevelGraphicsSDLTest, Stencil_OneSidedStateAndTheSwitch) {
  auto integer = [](GLenum aName) {
    GLint lValue = 0;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  // The three operations are in GL's order: stencil fail, depth fail, depth pass. All of them
  // differ, so an exchanged pair would be noticed.
  Device()->SetStencil(eDepthTestFunc_Less, 3, 0x7, eStencilOp_Zero, eStencilOp_Increment, eStencilOp_DecrementWrap);
  EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_LESS);
  EXPECT_EQ(integer(GL_STENCIL_REF), 3);
  EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK), 0x7);
  EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_ZERO);
  EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR);
  EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_DECR_WRAP);
  Device()->SetStencilActive(true);
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
  Device()->SetStencilActive(false);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  // Leaves the function at Always with Keep everywhere, so the stencil neither rejects nor changes
  // anything if it is switched on later.
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
}

// The device's own answers: its class name, the sample count it was given, the two vertex-buffer
// kinds its factory makes, a frame buffer of the given name, an error queue drained, a refresh
// rate set again to itself changing nothing, and a negative context id refused.
TEST_F(LowLevelGraphicsSDLTest, Device_AnswersItsNameKindsAndQueuesAndRefusesANegativeContext) {
  EXPECT_EQ(Device()->GetScriptableClassName(), "iLowLevelGraphics");
  EXPECT_EQ(Device()->GetMultisampling(), 0);

  for (eVertexBufferType type : {eVertexBufferType_Array, eVertexBufferType_BufferObject}) {
    std::unique_ptr<iVertexBuffer> pBuffer(
        Device()->CreateVertexBuffer(type, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 4, 4));
    ASSERT_NE(pBuffer, nullptr) << type;
    EXPECT_EQ(pBuffer->GetVertexBufferType(), type);
  }
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("named"));
  // The cast yields null for an object of another class, so this checks both that something was
  // made and that it is this back end's kind.
  ASSERT_NE(dynamic_cast<cFrameBufferGL*>(pFrameBuffer.get()), nullptr);
  EXPECT_EQ(pFrameBuffer->GetName(), "named");

  // Neither number is accepted by glEnable, so GL records an error. If ClearErrors left it in
  // place, the glGetError after it would return it.
  glEnable(0x1234);
  glEnable(0x1235);
  Device()->ClearErrors();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const int lRate = Device()->GetRefreshRate();
  Device()->SetRefreshRate(lRate);
  EXPECT_EQ(Device()->GetRefreshRate(), lRate);

  // The size before the refused request. A negative ID must be turned away before the table is
  // resized for it.
  const int lTable = Device()->GetContextTableSize();
  cLogCapture capture;
  Device()->CreateThreadContext(-1);
  EXPECT_EQ(capture.Count("ERROR: Failed to create OpenGL thread context with ID -1. It has a negative ID\n"), 1);
  EXPECT_EQ(Device()->GetContextTableSize(), lTable);
}

// Every factory makes this back end's kind of its object, with the name, type and usage it was given.
TEST_F(LowLevelGraphicsSDLTest, Factories_MakeTheBackEndsKindsWithWhatTheyWereGiven) {
  std::unique_ptr<iFontData> pFont(Device()->CreateFontData("font"));
  // From here on each result is cast to the back end's class, and the cast gives null for any
  // other one. The checks that then use the pointer come after a fatal one.
  ASSERT_NE(dynamic_cast<cSDLFontData*>(pFont.get()), nullptr);
  EXPECT_EQ(pFont->GetName(), "font");
  for (eGpuShaderType type : {eGpuShaderType_Vertex, eGpuShaderType_Fragment}) {
    std::unique_ptr<iGpuShader> pShader(Device()->CreateGpuShader("shader", type));
    ASSERT_NE(dynamic_cast<cGLSLShader*>(pShader.get()), nullptr) << type;
    EXPECT_EQ(pShader->GetName(), "shader");
    EXPECT_EQ(pShader->GetShaderType(), type);
  }
  std::unique_ptr<iGpuProgram> pProgram(Device()->CreateGpuProgram("program"));
  ASSERT_NE(dynamic_cast<cGLSLProgram*>(pProgram.get()), nullptr);
  EXPECT_EQ(pProgram->GetName(), "program");
  std::unique_ptr<iGpuShaderParser> pParser(Device()->CreateGpuShaderParser());
  EXPECT_NE(dynamic_cast<cGLSLShaderParser*>(pParser.get()), nullptr);
  // A cube map used as a render target differs in both type and usage from the ordinary 2D
  // textures made elsewhere, so a factory that ignored its arguments would be found out.
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("texture", eTextureType_CubeMap, eTextureUsage_RenderTarget));
  ASSERT_NE(dynamic_cast<cSDLTexture*>(pTexture.get()), nullptr);
  EXPECT_EQ(pTexture->GetName(), "texture");
  EXPECT_EQ(pTexture->GetType(), eTextureType_CubeMap);
  EXPECT_EQ(pTexture->GetUsage(), eTextureUsage_RenderTarget);
  std::unique_ptr<iGpuBufferObject> pBuffer(Device()->CreateBufferObject("buffer", 64, eGpuBufferType_Uniform));
  ASSERT_NE(dynamic_cast<cBufferObjectGL*>(pBuffer.get()), nullptr);
  EXPECT_EQ(pBuffer->GetName(), "buffer");
  EXPECT_EQ(pBuffer->GetType(), eGpuBufferType_Uniform);
  std::unique_ptr<iOcclusionQuery> pQuery(Device()->CreateOcclusionQuery());
  EXPECT_NE(dynamic_cast<cOcclusionQueryOGL*>(pQuery.get()), nullptr);
  // Width and height differ, so an exchange of the two would show in GetSize.
  std::unique_ptr<iDepthStencilBuffer> pDepth(Device()->CreateDepthStencilBuffer(cVector2l(8, 4), 24, 8));
  ASSERT_NE(dynamic_cast<cDepthStencilBufferGL*>(pDepth.get()), nullptr);
  EXPECT_EQ(pDepth->GetSize(), cVector2l(8, 4));
}

// Depth writing, the scissor test and blending are stored: a call with the stored value leaves GL
// alone (GL changed behind the device's back stays so), a changed value reaches GL.
TEST_F(LowLevelGraphicsSDLTest, CachedSwitches_DepthWriteScissorAndBlendReachGLOnlyOnAChange) {
  // Describes one switch by three functions: set it through the device, set it in GL behind the
  // device, and read it from GL. The loop below then treats the three switches alike.
  struct cCase {
    const char* msName;
    std::function<void(bool)> mSet;
    std::function<void(bool)> mSetBehind;
    std::function<bool()> mRead;
  };
  // The lambdas that go through the device capture by reference. Those that talk to GL directly
  // need no captures.
  const cCase vCases[] = {
      {"depth write", [&](bool b) { Device()->SetDepthWriteActive(b); }, [](bool b) { glDepthMask(b); },
       [] {
         GLboolean bMask = GL_FALSE;
         glGetBooleanv(GL_DEPTH_WRITEMASK, &bMask);
         return bMask == GL_TRUE;
       }},
      {"scissor test", [&](bool b) { Device()->SetScissorActive(b); },
       [](bool b) { b ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST); },
       [] { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }},
      {"blending", [&](bool b) { Device()->SetBlendActive(b); },
       [](bool b) { b ? glEnable(GL_BLEND) : glDisable(GL_BLEND); }, [] { return glIsEnabled(GL_BLEND) == GL_TRUE; }},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    for (bool bValue : {true, false}) {
      // Two calls leave the stored value and GL at bValue whatever came before.
      c.mSet(!bValue);
      c.mSet(bValue);
      EXPECT_EQ(c.mRead(), bValue);
      // GL now contradicts the stored value. The next call asks for the stored value, so it must
      // not reach GL, and the contradiction remains visible.
      c.mSetBehind(!bValue);
      c.mSet(bValue);
      EXPECT_EQ(c.mRead(), !bValue);
      // A call with the other value and one back are both real changes, so GL and the device agree
      // again at the end of the pass.
      c.mSet(!bValue);
      c.mSet(bValue);
      EXPECT_EQ(c.mRead(), bValue);
    }
  }
  // Depth writes on, scissor and blending off, the state the other tests start from. A depth mask
  // left off would also keep depth clears from working.
  Device()->SetDepthWriteActive(true);
  Device()->SetScissorActive(false);
  Device()->SetBlendActive(false);
}

// Binding a frame buffer with a position and size places the viewport top-left over that frame
// buffer, the scissor box flips over it as well, and the getters answer what was set.
TEST_F(LowLevelGraphicsSDLTest, CurrentFrameBuffer_PlacesTheGivenViewportTopLeft) {
  std::unique_ptr<iTexture> pTexture(Device()->CreateTexture("Target", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(64, 32, 1), ePixelFormat_RGBA, nullptr));
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("Placed"));
  pFrameBuffer->SetTexture2D(0, pTexture.get());

  Device()->SetCurrentFrameBuffer(pFrameBuffer.get(), cVector2l(4, 8), cVector2l(16, 8));
  EXPECT_EQ(Device()->GetCurrentFrameBuffer(), pFrameBuffer.get());
  EXPECT_EQ(Device()->GetCurrentFrameBufferSize(), cVector2l(64, 32));
  EXPECT_EQ(Device()->GetFrameBufferViewportPosition(), cVector2l(4, 8));
  EXPECT_EQ(Device()->GetFrameBufferViewportSize(), cVector2l(16, 8));
  cViewport view = ReadBox(GL_VIEWPORT);
  EXPECT_EQ(view.x, 4);
  // The given y of 8 is counted from the top: 32 - 8 - 8 leaves 16 rows below the viewport.
  EXPECT_EQ(view.y, 32 - 8 - 8);
  EXPECT_EQ(view.w, 16);
  EXPECT_EQ(view.h, 8);

  // The scissor box flips over the bound frame buffer's height too.
  Device()->SetScissorRect(cVector2l(1, 2), cVector2l(10, 6));
  cViewport box = ReadBox(GL_SCISSOR_BOX);
  EXPECT_EQ(box.x, 1);
  // 32 - 2 - 6 = 24. Flipped over the screen's 240 rows it would have been 232, far outside this
  // frame buffer.
  EXPECT_EQ(box.y, 32 - 2 - 6);
  EXPECT_EQ(box.w, 10);
  EXPECT_EQ(box.h, 6);

  // A negative height alone is enough to cover the whole frame buffer; the position is kept.
  Device()->SetFrameBufferViewport(cVector2l(2, 3), cVector2l(10, -1));
  // The getter gives the size actually used, 64 x 32, and not the 10 x -1 that was asked for.
  EXPECT_EQ(Device()->GetFrameBufferViewportSize(), cVector2l(64, 32));
  view = ReadBox(GL_VIEWPORT);
  EXPECT_EQ(view.x, 2);
  // Gives -3: the viewport is as high as the frame buffer and begins 3 rows below its top, so it
  // reaches 3 rows past the bottom. GL accepts a negative origin for a viewport.
  EXPECT_EQ(view.y, 32 - 3 - 32);

  // The screen with a given rectangle flips over the screen's height.
  Device()->SetCurrentFrameBuffer(nullptr, cVector2l(0, 40), cVector2l(100, 60));
  EXPECT_EQ(Device()->GetCurrentFrameBuffer(), nullptr);
  EXPECT_EQ(Device()->GetCurrentFrameBufferSize(), cVector2l(cGLTestDevice::kWidth, cGLTestDevice::kHeight));
  view = ReadBox(GL_VIEWPORT);
  // 240 - 40 - 60 = 140, now measured on the screen because no frame buffer is bound.
  EXPECT_EQ(view.y, cGLTestDevice::kHeight - 40 - 60);
  EXPECT_EQ(view.h, 60);
  Device()->SetCurrentFrameBuffer(nullptr);
}

// The clear value of each buffer reaches only the buffers whose flag is given.
TEST_F(LowLevelGraphicsSDLTest, ClearFrameBuffer_ClearsTheFlaggedBuffersWithTheirValues) {
  std::unique_ptr<iTexture> pColor(Device()->CreateTexture("Colour", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pColor->CreateFromRawData(cVector3l(8, 8, 1), ePixelFormat_RGBA, nullptr));
  std::unique_ptr<iDepthStencilBuffer> pDepth(Device()->CreateDepthStencilBuffer(cVector2l(8, 8), 24, 8));
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("Clears"));
  pFrameBuffer->SetTexture2D(0, pColor.get());
  pFrameBuffer->SetDepthStencilBuffer(pDepth.get());
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  // GL's clear obeys the depth mask, the stencil mask and the scissor. All three are opened here,
  // because a leftover from another test would keep a buffer, or part of it, from being cleared.
  Device()->SetDepthWriteActive(true);
  Device()->SetStencilWriteMask(0xFFFFFFFFu);
  Device()->SetScissorActive(false);

  // Returns the green value, the depth and the stencil of one pixel, read from the frame buffer
  // that is bound. Green is enough for the colour, as the two clear colours differ in that
  // channel.
  auto read = [] {
    unsigned char vPixel[4] = {};
    GLfloat fDepth = -1;
    GLint lStencil = -1;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, vPixel);
    glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
    glReadPixels(3, 3, 1, 1, GL_STENCIL_INDEX, GL_INT, &lStencil);
    return std::make_tuple(static_cast<int>(vPixel[1]), fDepth, lStencil);
  };
  Device()->SetClearColor(cColor(0, 1, 0, 1));
  Device()->SetClearDepth(0.25f);
  Device()->SetClearStencil(5);
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth |
                             eClearFrameBufferFlag_Stencil);
  auto [lGreen, fDepth, lStencil] = read();
  EXPECT_EQ(lGreen, 255);
  // Depth is stored in 24 bits and comes back as a float, so it is compared with a small
  // tolerance.
  EXPECT_NEAR(fDepth, 0.25f, 1e-4f);
  EXPECT_EQ(lStencil, 5);

  // One row: the flags to clear with, and what the three buffers must hold afterwards. The
  // expectations build on the rows before, so the order of the table matters.
  struct cCase {
    int mlFlags;
    int mlGreen;
    float mfDepth;
    int mlStencil;
  };
  // A second set of values, different in all three buffers. They are set once, ahead of the loop,
  // and each clear must then apply the value of the flagged buffer and leave the rest.
  Device()->SetClearColor(cColor(0, 0, 0, 1));
  Device()->SetClearDepth(0.75f);
  Device()->SetClearStencil(9);
  // Each row clears one more buffer with the second set of values.
  const cCase vCases[] = {
      {eClearFrameBufferFlag_Depth, 255, 0.75f, 5},
      {eClearFrameBufferFlag_Stencil, 255, 0.75f, 9},
      {eClearFrameBufferFlag_Color, 0, 0.75f, 9},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mlFlags);
    Device()->ClearFrameBuffer(c.mlFlags);
    auto [lG, fD, lS] = read();
    EXPECT_EQ(lG, c.mlGreen);
    EXPECT_NEAR(fD, c.mfDepth, 1e-4f);
    EXPECT_EQ(lS, c.mlStencil);
  }
  // These are GL's own initial clear values; a clear depth left at 0.75 would affect later tests
  // that clear the depth buffer.
  Device()->SetClearColor(cColor(0, 0, 0, 0));
  Device()->SetClearDepth(1.0f);
  Device()->SetClearStencil(0);
  Device()->SetCurrentFrameBuffer(nullptr);
}

// A null request makes the null program current and bound, and while it is current each matrix
// change reaches its model-view-projection uniform; another program is only recorded, and the
// null program takes the matrix again when it comes back.
TEST_F(LowLevelGraphicsSDLTest, NullProgram_IsBoundOnEveryNullAndCarriesTheMatrixWhileCurrent) {
  auto* pNull = static_cast<cGLSLProgram*>(Device()->GetNullProgram());
  ASSERT_NE(pNull, nullptr);
  // Asks GL which program is in use, to set against the one the device calls current. The two
  // differ further down.
  auto current = [] {
    GLint lProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lProgram);
    return static_cast<GLuint>(lProgram);
  };
  Device()->SetCurrentGpuProgram(nullptr);
  Device()->SetCurrentGpuProgram(nullptr);
  EXPECT_EQ(current(), pNull->GetHandle());
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), pNull);

  const GLint lLocation = glGetUniformLocation(pNull->GetHandle(), "a_mtxModelViewProjection");
  ASSERT_GE(lLocation, 0);
  // Reads the uniform out of the null program by its handle, so it works whichever program the
  // device has recorded as current.
  auto uniform = [&] {
    GLfloat v[16] = {};
    glGetUniformfv(pNull->GetHandle(), lLocation, v);
    // GL answers column by column.
    cMatrixf mtx;
    for (int lRow = 0; lRow < 4; ++lRow)
      for (int lCol = 0; lCol < 4; ++lCol) mtx.m[lRow][lCol] = v[lCol * 4 + lRow];
    return mtx;
  };
  // One matrix moves and the other scales, and the two do not commute, so the order in which they
  // are multiplied can be seen in the product.
  const cMatrixf mtxMove(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1);
  const cMatrixf mtxScale(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1);
  Device()->SetMatrix(eMatrix_ModelView, mtxMove);
  Device()->SetMatrix(eMatrix_Projection, mtxScale);
  // Projection times model-view: the translation is scaled too.
  const cMatrixf mtxExpected(2, 0, 0, 10, 0, 3, 0, 18, 0, 0, 4, 28, 0, 0, 0, 1);
  // The translation column is 2 * 5, 3 * 6 and 4 * 7. Multiplied the other way round it would have
  // stayed 5, 6 and 7.
  EXPECT_EQ(Device()->GetModelViewProjectionMatrix(), mtxExpected);
  EXPECT_EQ(uniform(), mtxExpected);
  Device()->SetIdentityMatrix(eMatrix_Projection);
  // With an identity projection the product is the model-view alone, and the uniform must have
  // followed this change as well, without a new call to select the program.
  EXPECT_EQ(uniform(), mtxMove);

  std::unique_ptr<iGpuProgram> pOther(Device()->CreateGpuProgram("other"));
  Device()->SetCurrentGpuProgram(pOther.get());
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), pOther.get());
  // The other program is stored as the current one, yet GL still runs the null program: selecting
  // it in the device does not put it into use.
  EXPECT_EQ(current(), pNull->GetHandle());
  Device()->SetMatrix(eMatrix_Projection, mtxScale);
  // The projection has just changed, but the uniform still holds the earlier product, because the
  // null program is not the current one at this moment.
  EXPECT_EQ(uniform(), mtxMove);
  Device()->SetCurrentGpuProgram(nullptr);
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), pNull);
  // The null request sends the matrix as it is now, and so makes up for the change that was missed
  // in between.
  EXPECT_EQ(uniform(), mtxExpected);
  Device()->SetIdentityMatrix(eMatrix_ModelView);
  Device()->SetIdentityMatrix(eMatrix_Projection);
}

// Both orthographic projections, every entry, over a rectangle that starts away from the origin
// and a depth range that is not centred.
TEST_F(LowLevelGraphicsSDLTest, OrthoProjections_HaveEveryEntryOfTheirRectangle) {
  Device()->SetIdentityMatrix(eMatrix_ModelView);
  // With near 2 and far 10 the depth scale is -2 / (10 - 2) = -0.25 and the depth offset is -(10 +
  // 2) / 8 = -1.5.
  Device()->SetOrthoProjection(cVector2f(200, 100), 2, 10);
  EXPECT_EQ(Device()->GetProjectionMatrix(),
            cMatrixf(2.0f / 200, 0, 0, -1, 0, -2.0f / 100, 0, 1, 0, 0, -2.0f / 8, -12.0f / 8, 0, 0, 0, 1));

  // Offsets come from sum over difference: for x, -(110 + 10) / (110 - 10) = -1.2; for y, where
  // the difference is 20 - 220 = -200, -(220 + 20) / -200 = 1.2.
  Device()->SetOrthoProjectionMinMax(cVector3f(10, 20, 1), cVector3f(110, 220, 5));
  const cMatrixf mtxExpected(2.0f / 100, 0, 0, -120.0f / 100, 0, 2.0f / -200, 0, -240.0f / -200, 0, 0, -2.0f / 4,
                             -6.0f / 4, 0, 0, 0, 1);
  const cMatrixf& mtxProj = Device()->GetProjectionMatrix();
  // Compared entry by entry with a float tolerance, since quotients worked out in different ways
  // may differ in the last bit. The message names the row and the column.
  for (int lRow = 0; lRow < 4; ++lRow)
    for (int lCol = 0; lCol < 4; ++lCol)
      EXPECT_FLOAT_EQ(mtxProj.m[lRow][lCol], mtxExpected.m[lRow][lCol]) << lRow << "," << lCol;
  EXPECT_EQ(Device()->GetModelViewProjectionMatrix(), mtxProj);
  // The rectangle's top-left corner lands on clip (-1, 1), its bottom-right on (1, -1).
  cVector3f vTopLeft = cMath::MatrixMul(mtxProj, cVector3f(10, 20, -1));
  cVector3f vBottomRight = cMath::MatrixMul(mtxProj, cVector3f(110, 220, -1));
  EXPECT_FLOAT_EQ(vTopLeft.x, -1);
  EXPECT_FLOAT_EQ(vTopLeft.y, 1);
  EXPECT_FLOAT_EQ(vBottomRight.x, 1);
  EXPECT_FLOAT_EQ(vBottomRight.y, -1);
  Device()->SetIdentityMatrix(eMatrix_Projection);
}

// A texture is bound to the target of its type; an array of uniform buffers binds each with its
// own offset and size.
TEST_F(LowLevelGraphicsSDLTest, TextureTargetsAndUniformBufferArrays_BindWhatEachEntryAsks) {
  std::unique_ptr<iTexture> pVolume(Device()->CreateTexture("Volume", eTextureType_3D, eTextureUsage_Normal));
  // 4 x 4 x 2 texels of 4 bytes make 128 bytes, the amount read for an RGBA volume of this size.
  std::vector<unsigned char> vTexels(4 * 4 * 2 * 4, 7);
  ASSERT_TRUE(pVolume->CreateFromRawData(cVector3l(4, 4, 2), ePixelFormat_RGBA, vTexels.data()));
  Device()->SetTexture(6, pVolume.get());
  GLint lBound = 0, lUnit = 0;
  // SetTexture leaves the unit it bound active, so the binding queries after this one concern unit
  // 6 without selecting it again.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &lUnit);
  glGetIntegerv(GL_TEXTURE_BINDING_3D, &lBound);
  EXPECT_EQ(lUnit, GL_TEXTURE6);
  EXPECT_EQ(static_cast<GLuint>(lBound), static_cast<cSDLTexture*>(pVolume.get())->GetCurrentHandle());
  // A unit has a separate binding for each texture target. The volume must appear under 3D and
  // leave the 2D one empty.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
  EXPECT_EQ(lBound, 0);
  glBindTexture(GL_TEXTURE_3D, 0);
  glActiveTexture(GL_TEXTURE0);

  std::unique_ptr<iGpuBufferObject> pA(Device()->CreateBufferObject("A", 1024, eGpuBufferType_Uniform));
  std::unique_ptr<iGpuBufferObject> pB(Device()->CreateBufferObject("B", 1024, eGpuBufferType_Uniform));
  auto binding = [](GLenum aName, GLuint alIndex) {
    GLint64 lValue = -1;
    glGetInteger64i_v(aName, alIndex, &lValue);
    return lValue;
  };
  iGpuBufferObject* vBuffers[3] = {pA.get(), nullptr, pB.get()};
  const int vOffsets[3] = {0, 0, 256};
  const int vSizes[3] = {0, 0, 64};
  // Gives point 4 a buffer beforehand. After the call, that buffer still being there shows the
  // null entry was skipped; an empty point would have looked the same whether skipped or unbound.
  Device()->SetUniformBufferRange(4, pA.get(), 0, 0);
  cRenderCounters::Reset();
  // The last two arguments are the first binding point and the number of entries, so the three
  // entries go to points 3, 4 and 5.
  Device()->SetUniformBuffer(vBuffers, vOffsets, vSizes, 3, 3);
  // Two binds for three entries, as the null one is not counted.
  EXPECT_EQ(cRenderCounters::mlUniformBufferBinds, 2);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, 3), static_cast<GLint64>(static_cast<cBufferObjectGL*>(pA.get())->GetHandle()));
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE, 3), 0);
  // The null entry keeps what binding point 4 had.
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, 4), static_cast<GLint64>(static_cast<cBufferObjectGL*>(pA.get())->GetHandle()));
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, 5), static_cast<GLint64>(static_cast<cBufferObjectGL*>(pB.get())->GetHandle()));
  // The third entry has its own offset and size, read at point 5. The first has 0 for both and was
  // therefore bound whole.
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_START, 5), 256);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE, 5), 64);

  // Without an array every point of the run is unbound.
  Device()->SetUniformBuffer(nullptr, nullptr, nullptr, 3, 3);
  for (GLuint i = 3; i < 6; ++i) EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, i), 0) << i;
}

// The driver here has the two-sided stencil extension: a two-sided request turns its test on, the
// switch follows the two-sided flag, and a one-sided request turns it off and leaves the front
// face selected.
TEST_F(LowLevelGraphicsSDLTest, StencilTwoSide_TheExtensionsTestFollowsTheTwoSidedFlag) {
  ASSERT_TRUE(GLEW_EXT_stencil_two_side);
  auto face = [] {
    GLint lFace = 0;
    glGetIntegerv(GL_ACTIVE_STENCIL_FACE_EXT, &lFace);
    return lFace;
  };
  // Increment on the front and Decrement on the back, the usual pair for counting in both
  // directions. What matters here is that the call counts as two-sided.
  Device()->SetStencilTwoSide(eDepthTestFunc_Always, eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep,
                              eStencilOp_Increment, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Decrement);
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
  Device()->SetStencilActive(false);
  // The one switch governs both tests: turning the stencil off takes the two-sided test with it,
  // and turning it on brings both back, because the device remembers that the last request was
  // two-sided.
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  Device()->SetStencilActive(true);
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));

  // Selects the back face by hand, so the front face found afterwards must have been chosen by the
  // one-sided request.
  glActiveStencilFaceEXT(GL_BACK);
  Device()->SetStencil(eDepthTestFunc_Equal, 1, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_EQ(face(), GL_FRONT);
  // Off and on once more: the two-sided flag is gone now, so the plain test returns without the
  // extension's.
  Device()->SetStencilActive(false);
  Device()->SetStencilActive(true);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
  Device()->SetStencilActive(false);
}

// A driver without the two-sided stencil extension never has its switch touched: neither the
// stencil switch, with the two-sided flag set or not, nor a one-sided request reach it, and a
// one-sided request leaves the selected face alone.
TEST_F(LowLevelGraphicsSDLTest, Stencil_WithoutTheTwoSideExtensionItsSwitchAndFaceAreLeftAlone) {
  // The driver must have the extension so that its switch and its face can be read at all; the
  // device alone is told that it is missing.
  ASSERT_TRUE(GLEW_EXT_stencil_two_side);
  auto face = [] {
    GLint lFace = 0;
    glGetIntegerv(GL_ACTIVE_STENCIL_FACE_EXT, &lFace);
    return lFace;
  };
  {
    test::cDriverFlags driver({&__GLEW_EXT_stencil_two_side}, GL_FALSE);
    // The separate-stencil path sets the two-sided flag without the extension's switch.
    Device()->SetStencilTwoSide(eDepthTestFunc_Always, eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep,
                                eStencilOp_Keep, eStencilOp_Increment, eStencilOp_Keep, eStencilOp_Keep,
                                eStencilOp_Decrement);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
    // The two-sided flag is set at this point, yet the switch must turn on the plain test and
    // nothing more.
    Device()->SetStencilActive(true);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));

    // Turned on behind the device's back, the switch survives turning the stencil test off.
    glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    Device()->SetStencilActive(false);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));

    glActiveStencilFaceEXT(GL_BACK);
    Device()->SetStencil(eDepthTestFunc_Equal, 1, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
    // Both the switch and the selected face were changed through GL, and both have to survive the
    // one-sided request untouched.
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
    EXPECT_EQ(face(), GL_BACK);
    // Undone through GL directly, because inside this block the device leaves both of them alone.
    glDisable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    glActiveStencilFaceEXT(GL_FRONT);
  }
  Device()->SetStencil(eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
  Device()->SetStencilActive(false);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Textures are bound on every call: the same texture asked for again on the same unit is bound
// again and counted again, and the blend factors are set again as well.
TEST_F(LowLevelGraphicsSDLTest, RepeatedTextureAndBlendFactorCallsReachGLEachTime) {
  std::unique_ptr<iTexture> pA(Device()->CreateTexture("A", eTextureType_2D, eTextureUsage_Normal));
  unsigned char vPixel[4] = {1, 2, 3, 4};
  ASSERT_TRUE(pA->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vPixel));
  const GLuint lA = static_cast<cSDLTexture*>(pA.get())->GetCurrentHandle();
  GLuint lRaw = 0;
  glGenTextures(1, &lRaw);
  // Besides reading unit 2 this leaves it active. The plain glBindTexture after the first check
  // relies on that to overwrite the binding of this unit.
  auto bound = [] {
    glActiveTexture(GL_TEXTURE2);
    GLint lBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
    return static_cast<GLuint>(lBound);
  };
  cRenderCounters::Reset();
  Device()->SetTexture(2, pA.get());
  EXPECT_EQ(bound(), lA);
  glBindTexture(GL_TEXTURE_2D, lRaw);
  // Makes another unit active, so the repeated SetTexture has to select unit 2 by itself before it
  // binds.
  glActiveTexture(GL_TEXTURE0);
  Device()->SetTexture(2, pA.get());
  EXPECT_EQ(bound(), lA);
  // Two calls with the same texture on the same unit give two binds, so the counter follows the
  // calls and not the changes.
  EXPECT_EQ(cRenderCounters::mlTextureBinds, 2);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &lRaw);

  auto integer = [](GLenum aName) {
    GLint lValue = 0;
    glGetIntegerv(aName, &lValue);
    return lValue;
  };
  Device()->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha, eBlendOp_Add);
  // Sets all the factors to GL_ONE behind the device. If the repeated call below were skipped as
  // unchanged, these would still be in place.
  glBlendFunc(GL_ONE, GL_ONE);
  Device()->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha, eBlendOp_Add);
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  Device()->SetBlendFuncSeparate(eBlendFunc_One, eBlendFunc_Zero, eBlendFunc_DestColor, eBlendFunc_Zero,
                                 eBlendOp_Add);
  glBlendFunc(GL_ONE, GL_ONE);
  Device()->SetBlendFuncSeparate(eBlendFunc_One, eBlendFunc_Zero, eBlendFunc_DestColor, eBlendFunc_Zero,
                                 eBlendOp_Add);
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ZERO);
  // The alpha source differs from the colour source, so this also shows that the repeated call
  // sets the pairs separately again.
  EXPECT_EQ(integer(GL_BLEND_SRC_ALPHA), GL_DST_COLOR);
  EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ZERO);
  Device()->SetBlendFunc(eBlendFunc_One, eBlendFunc_Zero, eBlendOp_Add);
}


// Given itself, the null program changes nothing, even while another program is current; a null
// request hands it the matrix again, though it is current already.
TEST_F(LowLevelGraphicsSDLTest, NullProgram_GivenItselfChangesNothingAndEachNullBindsAgain) {
  auto* pNull = static_cast<cGLSLProgram*>(Device()->GetNullProgram());
  ASSERT_NE(pNull, nullptr);
  auto current = [] {
    GLint lProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lProgram);
    return static_cast<GLuint>(lProgram);
  };
  std::unique_ptr<iGpuProgram> pOther(Device()->CreateGpuProgram("other"));
  Device()->SetCurrentGpuProgram(pOther.get());
  // The null program cannot be chosen by passing it: the request is ignored, and the other program
  // stays current. Passing null is the way to select it.
  Device()->SetCurrentGpuProgram(pNull);
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), pOther.get());

  const cMatrixf mtxMove(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1);
  Device()->SetMatrix(eMatrix_ModelView, mtxMove);
  // Selects the null program again, and also releases the local program from the device before it
  // is destroyed at the end of the test.
  Device()->SetCurrentGpuProgram(nullptr);
  EXPECT_EQ(current(), pNull->GetHandle());
  EXPECT_EQ(Device()->GetCurrentGpuProgram(), pNull);
  // With its matrix overwritten behind the device's back, the null program gets it back from the
  // next null request.
  const GLint lLocation = glGetUniformLocation(pNull->GetHandle(), "a_mtxModelViewProjection");
  ASSERT_GE(lLocation, 0);
  const GLfloat vZero[16] = {};
  // glUniform calls act on the program in use, which has to be the null program here; the check of
  // the current handle above makes sure of that.
  glUniformMatrix4fv(lLocation, 1, GL_FALSE, vZero);
  Device()->SetCurrentGpuProgram(nullptr);
  EXPECT_EQ(current(), pNull->GetHandle());
  GLfloat v[16] = {};
  glGetUniformfv(pNull->GetHandle(), lLocation, v);
  // GL answers column by column: the translation is the fourth column.
  EXPECT_FLOAT_EQ(v[0], 1.0f);
  // Column 3, row 0 is at index 3 * 4 + 0 = 12. The zeros written before are gone, so the second
  // null request did send the matrix.
  EXPECT_FLOAT_EQ(v[12], 5.0f);
  EXPECT_FLOAT_EQ(v[13], 6.0f);
  EXPECT_FLOAT_EQ(v[14], 7.0f);
  EXPECT_FLOAT_EQ(v[15], 1.0f);
  Device()->SetIdentityMatrix(eMatrix_ModelView);
  Device()->SetCurrentGpuProgram(nullptr);
}

// An array of buffers without offsets or sizes binds each whole buffer; a run of no buffers
// binds nothing and counts nothing.
TEST_F(LowLevelGraphicsSDLTest, SetUniformBuffer_WithoutOffsetsOrSizesBindsWholeBuffers) {
  std::unique_ptr<iGpuBufferObject> pA(Device()->CreateBufferObject("A", 512, eGpuBufferType_Uniform));
  std::unique_ptr<iGpuBufferObject> pB(Device()->CreateBufferObject("B", 512, eGpuBufferType_Uniform));
  auto binding = [](GLenum aName, GLuint alIndex) {
    GLint64 lValue = -1;
    glGetInteger64i_v(aName, alIndex, &lValue);
    return lValue;
  };
  const GLint64 lA = static_cast<cBufferObjectGL*>(pA.get())->GetHandle();
  const GLint64 lB = static_cast<cBufferObjectGL*>(pB.get())->GetHandle();
  iGpuBufferObject* vBuffers[2] = {pA.get(), pB.get()};
  const int vOffsets[2] = {0, 128};
  const int vSizes[2] = {64, 32};
  cRenderCounters::Reset();
  // Without offsets each entry starts at 0, while the sizes still apply: the two ranges are 64 and
  // 32 bytes long.
  Device()->SetUniformBuffer(vBuffers, nullptr, vSizes, 1, 2);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, 1), lA);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE, 1), 64);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, 2), lB);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_START, 2), 0);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE, 2), 32);
  // Without sizes each size counts as 0. The pair (0, 0) takes the whole first buffer, while (128,
  // 0) is a range whose size is raised to one byte.
  Device()->SetUniformBuffer(vBuffers, vOffsets, nullptr, 1, 2);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, 1), lA);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE, 1), 0);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, 2), lB);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_START, 2), 128);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_SIZE, 2), 1);
  // Two calls with two buffers each, all four of them counted.
  EXPECT_EQ(cRenderCounters::mlUniformBufferBinds, 4);

  // A count of 0 with valid arrays: nothing is bound, so the counter stays at 4 and point 1 keeps
  // its buffer.
  Device()->SetUniformBuffer(vBuffers, vOffsets, vSizes, 1, 0);
  EXPECT_EQ(cRenderCounters::mlUniformBufferBinds, 4);
  EXPECT_EQ(binding(GL_UNIFORM_BUFFER_BINDING, 1), lA);
  Device()->SetUniformBuffer(nullptr, nullptr, nullptr, 1, 2);
  // Unbinding both points does not count as a bind, so the total is still 4.
  EXPECT_EQ(cRenderCounters::mlUniformBufferBinds, 4);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace vyke
