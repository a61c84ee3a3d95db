// MSH files read by the MSH loader, as the mesh manager and the converting loaders' caches use
// it: whole loads with and without the broken-mesh checks, streaming into empty shells, and
// vertex-buffer copies, on the GL buffers' CPU arrays.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/scene/Animation.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/CpuBufferDevice.h"

using namespace vyke;

namespace {

// The flag that skips the checks of tangents and unwelded vertices.
constexpr uint32_t kSkipChecks = 0x20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sFile = fuzz::WriteInput("input.msh", apData, alSize);
  test::cCpuBufferDevice device;
  cMeshLoaderMSH loader(&device);
  for (uint32_t lFlags : {0u, kSkipChecks}) {
    std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sFile, lFlags));
    if (pMesh) delete loader.CreateVertexBufferCopy(pMesh.get(), -1, false, 1, 0);
  }
  std::unique_ptr<cMesh> pShell(loader.CreateMeshForStreaming(sFile));
  if (pShell && loader.LoadMeshData(sFile, pShell.get(), 0)) loader.CompileMesh(pShell.get(), true);
  std::unique_ptr<cAnimation> pAnimation(loader.LoadAnimation(sFile, nullptr));
  std::unique_ptr<cAnimation> pAnimShell(loader.CreateAnimationForStreaming(sFile));
  if (pAnimShell) loader.LoadAnimationData(sFile, pAnimShell.get(), 0);
  return 0;
}
