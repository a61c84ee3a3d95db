// The dae_cache beside a COLLADA document: trusted, since its document is older, and built
// into a mesh and an animation from its records alone.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/scene/Animation.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/ColladaDocuments.h"

using namespace vyke;

namespace {

tWString gsDocument;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  const char sText[] = "<COLLADA/>";
  gsDocument = fuzz::WriteInput("input.dae", reinterpret_cast<const uint8_t*>(sText), sizeof(sText) - 1);
  std::filesystem::last_write_time(fuzz::WorkFolder() + "/input.dae",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::WriteInput("input.dae_cache", apData, alSize);
  test::cColladaTestDevice device;
  cMeshLoaderCollada loader(&device, nullptr, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(gsDocument, 0));
  std::unique_ptr<cAnimation> pAnim(loader.LoadAnimation(gsDocument, nullptr));
  return 0;
}
