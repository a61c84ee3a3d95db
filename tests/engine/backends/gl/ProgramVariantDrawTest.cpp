// A program set of the engine's shading language built into variants on the real device: each
// variant compiles through the preprocessor and the GLSL translator, links, and draws.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/ProgramComboManager.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cGLTestDevice;

// The array order sets the mask bits used by the test: bit 0 (mask 1) switches on UseRed and bit 1
// (mask 2) UseHalfBlue. Reordering the entries would break the expected colours.
const cProgramComboFlag kvFlags[] = {{"UseRed", 2, 0}, {"UseHalfBlue", 2, 0}};

class ProgramVariantDrawTest : public cGLDeviceTest {
 protected:
  void SetUp() override {
    mFolder.Write("variant_test_vtx.vksl",
                  "void main(in cVector4f vtx_vPosition,\n"
                  "          out cVector4f px_vPosition)\n"
                  "{\n"
                  "\tpx_vPosition = vtx_vPosition;\n"
                  "}\n");
    // Green is 0.25 in every variant, so even mask 0, with no flag set, gives a pixel that differs
    // from the black clear colour and proves that something was drawn.
    mFolder.Write("variant_test_frag.vksl",
                  "void main(out cVector4f out_vColor : 0)\n"
                  "{\n"
                  "\tcVector4f vColor = cVector4f(0.0, 0.25, 0.0, 1.0);\n"
                  "@ifdef UseRed\n"
                  "\tvColor.x = 1.0;\n"
                  "@endif\n"
                  "@ifdef UseHalfBlue\n"
                  "\tvColor.z = 0.5;\n"
                  "@endif\n"
                  "\tout_vColor = vColor;\n"
                  "}\n");
    Resources()->AddResourceDir(mFolder.Path(), false);
    Device()->SetCurrentFrameBuffer(nullptr);
    // Depth test, culling and blending are off so that none of them can reject the quad or mix its
    // colour; the pixel read back is then the fragment output itself.
    Device()->SetDepthTestActive(false);
    Device()->SetCullActive(false);
    Device()->SetBlendActive(false);
    Device()->SetClearColor(cColor(0, 0, 0, 1));
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  }
  // GoogleTest runs this even when an ASSERT has ended the test body early, so the current program
  // is reset on that path too.
  void TearDown() override {
    Device()->SetCurrentGpuProgram(nullptr);
    Device()->SetDepthTestActive(true);
    Device()->SetCullActive(true);
  }

  // Reads one pixel from the middle of the frame buffer as 0-255 values and drops alpha, which the
  // test doesn't compare.
  static std::vector<int> CentrePixel() {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadPixels(cGLTestDevice::kWidth / 2, cGLTestDevice::kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2]};
  }

  test::cTempFolder mFolder;
};

TEST_F(ProgramVariantDrawTest, EachVariantCompilesLinksAndDrawsItsFlags) {
  ProgramComboManager manager("Test", Graphics(), Resources(), 1);
  manager.SetupProgramSet(0, "Variant", "variant_test_vtx.vksl", "variant_test_frag.vksl", kvFlags, 2, nullptr);

  struct cCase {
    uint32_t mlMask;
    float mvExpected[3];
  };
  const cCase vCases[] = {{0, {0, 0.25f, 0}}, {1, {1, 0.25f, 0}}, {2, {0, 0.25f, 0.5f}}, {3, {1, 0.25f, 0.5f}}};
  iGpuProgram* pFirstVtxUser = nullptr;
  for (const cCase& c : vCases) {
    iGpuProgram* pProgram = manager.GenerateProgram(0, c.mlMask);
    // A fatal check, because the pointer is dereferenced just below.
    ASSERT_NE(pProgram, nullptr) << c.mlMask;
    // The first variant becomes the reference for the vertex shader comparison, which is by
    // pointer, so an identical but separately created shader would fail.
    if (pFirstVtxUser == nullptr) pFirstVtxUser = pProgram;
    // Both flags concern the fragment stage only: one vertex shader serves every variant.
    EXPECT_EQ(pProgram->GetShader(eGpuShaderType_Vertex), pFirstVtxUser->GetShader(eGpuShaderType_Vertex));

    // Without a clear on each pass, a draw that did nothing would leave the previous variant's
    // colour to be read.
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    Device()->SetCurrentGpuProgram(pProgram);
    pProgram->Bind();
    // Positions reach the vertex stage as they are: this quad covers the whole clip space.
    Device()->DrawQuadRect(cVector3f(-1, -1, 0), cVector2f(2, 2), cColor(1, 1, 1, 1));
    Device()->FlushRendering();
    std::vector<int> vPixel = CentrePixel();
    for (int i = 0; i < 3; ++i) {
      // For example, 0.25 * 255 = 63.75 rounds to 64 and 0.5 * 255 = 127.5 to 128; the tolerance
      // of 1 also accepts a driver that stores 127.
      EXPECT_NEAR(vPixel[static_cast<size_t>(i)], std::lround(c.mvExpected[i] * 255.0f), 1)
          << "mask " << c.mlMask << " channel " << i;
    }
  }
  // The manager is a local that is destroyed before TearDown runs, so the program is unset while
  // the manager still exists.
  Device()->SetCurrentGpuProgram(nullptr);
}

}  // namespace
}  // namespace vyke
