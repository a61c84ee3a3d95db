#pragma once

// The bytes of small MSH files written through the engine's own writer, for tests that load
// meshes from files and for the fuzz targets: one triangle per named sub-mesh, or one quad.

#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/MathTypes.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke::test {

// The mesh as the writer stores it; empty when the writer fails.
inline std::string MeshBytes(cMesh& aMesh) {
  cBinaryBuffer buffer;
  if (!cMeshWriterMSH::WriteMesh(&aMesh, buffer)) return std::string();
  std::string sBytes(buffer.GetSize(), '\0');
  buffer.SetPos(0);
  buffer.GetData(sBytes.data(), sBytes.size());
  return sBytes;
}

// Empty when the writer fails.
inline std::string TriangleMeshBytes(const std::vector<tString>& avSubMeshes) {
  cMesh mesh("m", u"", nullptr, nullptr);
  for (const tString& sName : avSubMeshes) {
    auto* pVtx = new cTestVertexBuffer();
    pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    pVtx->mvIndices = {0, 1, 2};
    mesh.CreateSubMesh(sName)->SetVertexBuffer(pVtx);
  }
  return MeshBytes(mesh);
}

// One sub-mesh "plant" of the quad of the four corners (two triangles, 0 1 2 and 0 2 3), its
// normals up, its colours white, the corners' texture coordinates (0,1) (1,1) (1,0) (0,0) and
// the tangents along x. Empty when the writer fails.
inline std::string QuadMeshBytes(const std::vector<cVector3f>& avCorners) {
  cMesh mesh("plant", u"", nullptr, nullptr);
  auto* pVtx = new cTestVertexBuffer();
  std::vector<float> vPos, vNormal, vColor, vTex, vTangent;
  const float vUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (size_t i = 0; i < 4 && i < avCorners.size(); ++i) {
    vPos.insert(vPos.end(), {avCorners[i].x, avCorners[i].y, avCorners[i].z, 1});
    vNormal.insert(vNormal.end(), {0, 1, 0});
    vColor.insert(vColor.end(), {1, 1, 1, 1});
    vTex.insert(vTex.end(), {vUv[i][0], vUv[i][1], 0});
    vTangent.insert(vTangent.end(), {1, 0, 0, 1});
  }
  pVtx->SetFloats(eVertexBufferElement_Position, 4, vPos);
  pVtx->SetFloats(eVertexBufferElement_Normal, 3, vNormal);
  pVtx->SetFloats(eVertexBufferElement_Color0, 4, vColor);
  pVtx->SetFloats(eVertexBufferElement_TexCoord0, 3, vTex);
  pVtx->SetFloats(eVertexBufferElement_Tangent, 4, vTangent);
  pVtx->mvIndices = {0, 1, 2, 0, 2, 3};
  mesh.CreateSubMesh("plant")->SetVertexBuffer(pVtx);
  return MeshBytes(mesh);
}

}  // namespace vyke::test
