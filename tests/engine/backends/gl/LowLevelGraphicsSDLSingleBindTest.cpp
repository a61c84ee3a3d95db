#include <GL/glew.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/RenderCounters.h"
#include "tests/support/GLTestDevice.h"

// The driver here binds runs of textures with one call. In this program the extension loader is
// made to find no such call, as on an older driver, before the device reads what it offers.
extern "C" GLenum glewInit(void) {
  using tInit = GLenum (*)(void);
  static tInit pReal = reinterpret_cast<tInit>(dlsym(RTLD_NEXT, "glewInit"));
  const GLenum lResult = pReal();
  __GLEW_VERSION_4_4 = GL_FALSE;
  __GLEW_ARB_multi_bind = GL_FALSE;
  return lResult;
}

namespace vyke {
namespace {

int glMultiBindCalls = 0;
void GLAPIENTRY CountingBindTextures(GLuint, GLsizei, const GLuint*) { ++glMultiBindCalls; }

class LowLevelGraphicsSDLSingleBindTest : public test::cGLDeviceTest {};

// Without the one-call binding every unit goes through SetTexture: a null entry, or no array at
// all, binds the white texture on unit 0 and leaves every other unit as it was, and each texture
// bound counts once.
TEST_F(LowLevelGraphicsSDLSingleBindTest, RunsOfTexturesAreBoundOneUnitAtATime) {
  ASSERT_EQ(Device()->GetCaps(eGraphicCaps_MultiBindTextures), 0);
  PFNGLBINDTEXTURESPROC pRealBindTextures = __glewBindTextures;
  __glewBindTextures = CountingBindTextures;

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

  struct cCase {
    const char* msName;
    bool mbArray;
    unsigned int mlFirst;
    std::vector<iTexture*> mvTextures;
    std::vector<GLuint> mvExpected;
    int mlBinds;
  };
  const cCase vCases[] = {
      {"nulls among textures", true, 0, {nullptr, pA.get(), nullptr, pB.get()}, {lWhite, lA, vRaw[2], lB}, 3},
      {"no array from unit 0", false, 0, {nullptr, nullptr, nullptr, nullptr}, {lWhite, vRaw[1], vRaw[2], vRaw[3]}, 1},
      {"no array above unit 0", false, 1, {nullptr, nullptr, nullptr}, {vRaw[0], vRaw[1], vRaw[2], vRaw[3]}, 0},
      {"textures above unit 0", true, 2, {pB.get(), pA.get()}, {vRaw[0], vRaw[1], lB, lA}, 2},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    for (unsigned int i = 0; i < kUnits; ++i) {
      glActiveTexture(GL_TEXTURE0 + i);
      glBindTexture(GL_TEXTURE_2D, vRaw[i]);
    }
    std::vector<iTexture*> vTextures = c.mvTextures;
    cRenderCounters::mlTextureBinds = 0;
    Device()->SetTextures(c.mbArray ? vTextures.data() : nullptr, c.mlFirst,
                          static_cast<unsigned int>(vTextures.size()));
    EXPECT_EQ(cRenderCounters::mlTextureBinds, c.mlBinds);
    for (unsigned int i = 0; i < kUnits; ++i) {
      glActiveTexture(GL_TEXTURE0 + i);
      GLint lBound = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
      EXPECT_EQ(static_cast<GLuint>(lBound), c.mvExpected[i]) << "unit " << i;
    }
  }

  // A run longer than the name scratch of the one-call binding is bound whole.
  constexpr unsigned int kCount = 20;
  std::vector<std::unique_ptr<iTexture>> vOwned;
  std::vector<iTexture*> vRun;
  for (unsigned int i = 0; i < kCount; ++i) {
    vOwned.emplace_back(Device()->CreateTexture("Unit", eTextureType_2D, eTextureUsage_Normal));
    vOwned.back()->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vPixel);
    vRun.push_back(vOwned.back().get());
  }
  cRenderCounters::mlTextureBinds = 0;
  Device()->SetTextures(vRun.data(), 0, kCount);
  EXPECT_EQ(cRenderCounters::mlTextureBinds, static_cast<int>(kCount));
  for (unsigned int i = 0; i < kCount; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    GLint lBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
    EXPECT_EQ(static_cast<GLuint>(lBound), static_cast<cSDLTexture*>(vRun[i])->GetCurrentHandle()) << i;
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  EXPECT_EQ(glMultiBindCalls, 0);

  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(kUnits, vRaw);
  __glewBindTextures = pRealBindTextures;
}

}  // namespace
}  // namespace vyke
