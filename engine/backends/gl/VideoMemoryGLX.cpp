#include "engine/backends/gl/VideoMemoryGLX.h"

// Kept apart from the device: the GLX header brings the X11 macros along.
#include <GL/glew.h>
#include <GL/glxew.h>

namespace vyke {

int QueryAmdVideoMemoryMb() {
  if (!GLXEW_AMD_gpu_association || glXGetGPUIDsAMD == nullptr || glXGetGPUInfoAMD == nullptr) return 0;
  const unsigned int lGpuNum = glXGetGPUIDsAMD(0, nullptr);
  if (lGpuNum == 0) return 0;
  unsigned int vIds[16] = {};
  const unsigned int lFetched = glXGetGPUIDsAMD(lGpuNum < 16 ? lGpuNum : 16, vIds);
  if (lFetched == 0) return 0;
  unsigned int vValues[8] = {};
  if (glXGetGPUInfoAMD(vIds[0], GLX_GPU_RAM_AMD, GL_UNSIGNED_INT, 8, vValues) <= 0) return 0;
  return static_cast<int>(vValues[0]);
}

}  // namespace vyke
