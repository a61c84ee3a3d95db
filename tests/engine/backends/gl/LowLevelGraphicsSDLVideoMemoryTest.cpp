#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <GL/glxew.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DriverFlags.h"

// The driver here answers neither memory query, so this program answers them itself: the vendor
// string and the dedicated-memory integer of the first query through the GL entry points the
// device calls, and the GPU association of the second through the loader's function pointers.
namespace {
const char* gsVendor = nullptr;   // null: the driver's own vendor string
int glDedicatedKb = -1;           // below 0: the driver's own answer (a refused query)

struct cAmdCalls {
  unsigned int mlGpus = 0;
  std::vector<unsigned int> mvIds;
  unsigned int mlRamMb = 0;
  int mlIdsCalls = 0;
  int mlInfoCalls = 0;
  unsigned int mlInfoId = 0;
  int mlInfoProperty = 0;
  GLenum mlInfoType = 0;
  unsigned int mlInfoSize = 0;
} gAmd;

unsigned int FakeGetGPUIDs(unsigned int alMaxCount, unsigned int* apIds) {
  ++gAmd.mlIdsCalls;
  if (apIds == nullptr) return gAmd.mlGpus;
  unsigned int lCount = 0;
  for (; lCount < alMaxCount && lCount < gAmd.mvIds.size(); ++lCount) apIds[lCount] = gAmd.mvIds[lCount];
  return lCount;
}

int FakeGetGPUInfo(unsigned int alId, int alProperty, GLenum alType, unsigned int alSize, void* apData) {
  ++gAmd.mlInfoCalls;
  gAmd.mlInfoId = alId;
  gAmd.mlInfoProperty = alProperty;
  gAmd.mlInfoType = alType;
  gAmd.mlInfoSize = alSize;
  static_cast<unsigned int*>(apData)[0] = gAmd.mlRamMb;
  return 1;
}
}  // namespace

extern "C" const GLubyte* glGetString(GLenum aName) {
  if (aName == GL_VENDOR && gsVendor != nullptr) return reinterpret_cast<const GLubyte*>(gsVendor);
  using tGetString = const GLubyte* (*)(GLenum);
  static tGetString pReal = reinterpret_cast<tGetString>(dlsym(RTLD_NEXT, "glGetString"));
  return pReal ? pReal(aName) : nullptr;
}

extern "C" void glGetIntegerv(GLenum aName, GLint* apValue) {
  if (aName == GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX && glDedicatedKb >= 0) {
    *apValue = glDedicatedKb;
    return;
  }
  using tGetIntegerv = void (*)(GLenum, GLint*);
  static tGetIntegerv pReal = reinterpret_cast<tGetIntegerv>(dlsym(RTLD_NEXT, "glGetIntegerv"));
  if (pReal) pReal(aName, apValue);
}

namespace vyke {
namespace {

std::string VideoMemoryOf(const std::string& asInfo) {
  const size_t lStart = asInfo.find(";VRAM: ");
  return lStart == std::string::npos ? "" : asInfo.substr(lStart);
}

// A device of its own, in an executable of its own (see the other init tests).
TEST(LowLevelGraphicsSDLVideoMemoryTest, EachMemoryQueryIsAskedInItsTurnAndReportedInMegabytes) {
  cLowLevelGraphicsSDL device;
  ASSERT_TRUE(device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Memory", cVector2l(-1, -1)));
  ASSERT_FALSE(GLEW_NVX_gpu_memory_info) << "this driver answers the query itself";
  // The driver's own GPU association (it may offer one that knows no GPU) is put back at the end.
  PFNGLXGETGPUIDSAMDPROC pRealIds = __glewXGetGPUIDsAMD;
  PFNGLXGETGPUINFOAMDPROC pRealInfo = __glewXGetGPUInfoAMD;

  test::cDriverFlags nvx({&__GLEW_NVX_gpu_memory_info}, GL_TRUE);
  test::cDriverFlags amd({&__GLXEW_AMD_gpu_association}, GL_TRUE);
  __glewXGetGPUIDsAMD = FakeGetGPUIDs;
  __glewXGetGPUInfoAMD = FakeGetGPUInfo;
  gAmd.mlGpus = 2;
  gAmd.mvIds = {7, 9};
  gAmd.mlRamMb = 4096;

  // The first query in kilobytes, cut to whole megabytes; an AMD board that answers it is not
  // asked the second.
  gsVendor = "ATI Technologies Inc.";
  glDedicatedKb = 8192 * 1024 + 1023;
  EXPECT_EQ(VideoMemoryOf(device.GetGraphicsInfo()), ";VRAM: 8192 mb;");
  EXPECT_EQ(gAmd.mlIdsCalls, 0);
  glDedicatedKb = 1023;
  EXPECT_EQ(VideoMemoryOf(device.GetGraphicsInfo()), ";VRAM: 0 mb;");

  // The first query refused (the driver raises an error for it): an ATI or AMD vendor has the
  // board's memory read through the GPU association, of the first of its GPUs, as eight
  // unsigned integers whose first is the megabytes.
  glDedicatedKb = -1;
  for (const char* pVendor : {"ATI Technologies Inc.", "Advanced Micro Devices, Inc. (AMD)"}) {
    SCOPED_TRACE(pVendor);
    gsVendor = pVendor;
    gAmd.mlIdsCalls = 0;
    gAmd.mlInfoCalls = 0;
    const std::string sInfo = device.GetGraphicsInfo();
    EXPECT_EQ(sInfo.rfind(std::string("Vendor: ") + pVendor + ";Renderer: ", 0), 0u);
    EXPECT_EQ(VideoMemoryOf(sInfo), ";VRAM: 4096 mb;");
    EXPECT_EQ(gAmd.mlIdsCalls, 2);
    EXPECT_EQ(gAmd.mlInfoCalls, 1);
    EXPECT_EQ(gAmd.mlInfoId, 7u);
    EXPECT_EQ(gAmd.mlInfoProperty, GLX_GPU_RAM_AMD);
    EXPECT_EQ(gAmd.mlInfoType, static_cast<GLenum>(GL_UNSIGNED_INT));
    EXPECT_EQ(gAmd.mlInfoSize, 8u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // The first query missing altogether leads to the second as well.
  {
    test::cDriverFlags noNvx({&__GLEW_NVX_gpu_memory_info}, GL_FALSE);
    gAmd.mlIdsCalls = 0;
    EXPECT_EQ(VideoMemoryOf(device.GetGraphicsInfo()), ";VRAM: 4096 mb;");
    EXPECT_EQ(gAmd.mlIdsCalls, 2);
  }

  // No GPU associated: nothing more is asked and no memory is reported.
  gAmd.mlGpus = 0;
  gAmd.mlIdsCalls = 0;
  gAmd.mlInfoCalls = 0;
  EXPECT_EQ(VideoMemoryOf(device.GetGraphicsInfo()), ";VRAM: 0 mb;");
  EXPECT_EQ(gAmd.mlIdsCalls, 1);
  EXPECT_EQ(gAmd.mlInfoCalls, 0);

  // Another vendor is never asked the second query.
  gAmd.mlGpus = 2;
  gAmd.mlIdsCalls = 0;
  gsVendor = "Some Other Vendor";
  EXPECT_EQ(VideoMemoryOf(device.GetGraphicsInfo()), ";VRAM: 0 mb;");
  EXPECT_EQ(gAmd.mlIdsCalls, 0);

  gsVendor = nullptr;
  __glewXGetGPUIDsAMD = pRealIds;
  __glewXGetGPUInfoAMD = pRealInfo;
}

}  // namespace
}  // namespace vyke
