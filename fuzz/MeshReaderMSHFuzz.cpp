// Mesh and animation files of the MSH format, read from memory.

#include <cstddef>
#include <cstdint>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshReaderMSH.h"
#include "engine/scene/Animation.h"
#include "engine/system/BinaryBuffer.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/TestVertexBuffer.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  // The reader gets its vertex buffers from this factory, a new test buffer per call, so no
  // graphics device is involved.
  cMeshReaderMSH reader([] { return new test::cTestVertexBuffer(); });
  {
    cBinaryBuffer buffer;
    buffer.AddData(apData, alSize);
    buffer.SetPos(0);
    cMesh mesh("fuzz.msh", u"", nullptr, nullptr);
    bool bBroken = false;
    reader.ReadMesh(buffer, &mesh, &bBroken);
  }
  {
    // The same bytes go into a fresh buffer, so the animation read starts at the first byte
    // wherever the mesh read stopped, and runs even if that read failed.
    cBinaryBuffer buffer;
    buffer.AddData(apData, alSize);
    buffer.SetPos(0);
    cAnimation animation("fuzz", u"", "fuzz");
    reader.ReadAnimation(buffer, &animation);
  }
  return 0;
}
