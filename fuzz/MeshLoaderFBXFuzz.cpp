// FBX files, read through the import library into a scene and converted into a mesh and an
// animation the whole way, without the MSH caches. The library runs in the importer's child
// process as in the program, so what is fuzzed here is the whole path: the child, its records
// and their decoding, and the loader behind them.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/backends/assimp/FbxImporterAssimp.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/MeshLoaderFBX.h"
#include "engine/scene/Animation.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/ColladaDocuments.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.fbx", apData, alSize);
  test::cColladaTestDevice device;
  cMeshLoaderFBX loader(&device, nullptr, false, std::make_unique<cFbxImporterAssimp>());
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sPath, 0));
  std::unique_ptr<cAnimation> pAnim(loader.LoadAnimation(sPath, nullptr));
  if (pMesh && pMesh->GetSkeleton()) {
    std::unique_ptr<cAnimation> pForSkeleton(loader.LoadAnimation(sPath, pMesh->GetSkeleton()));
  }
  return 0;
}
