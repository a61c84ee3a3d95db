#pragma once

// The bytes of small MSH files written through the engine's own writer, for tests that load
// meshes from files and for the fuzz targets: one triangle per named sub-mesh.

#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/system/BinaryBuffer.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke::test {

// Empty when the writer fails.
inline std::string TriangleMeshBytes(const std::vector<tString>& avSubMeshes) {
  cMesh mesh("m", u"", nullptr, nullptr);
  for (const tString& sName : avSubMeshes) {
    auto* pVtx = new cTestVertexBuffer();
    pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    pVtx->mvIndices = {0, 1, 2};
    mesh.CreateSubMesh(sName)->SetVertexBuffer(pVtx);
  }
  cBinaryBuffer buffer;
  if (!cMeshWriterMSH::WriteMesh(&mesh, buffer)) return std::string();
  std::string sBytes(buffer.GetSize(), '\0');
  buffer.SetPos(0);
  buffer.GetData(sBytes.data(), sBytes.size());
  return sBytes;
}

}  // namespace vyke::test
