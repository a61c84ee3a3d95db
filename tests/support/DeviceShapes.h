#pragma once

// Small things the renderer draw tests put in front of the camera on the real device: a 4×4
// texture of one colour and a lit, textured box. Header-only: only the tests that link the GL
// back end pull it in.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/system/Math.h"

namespace vyke::test {

// A texture of one colour.
inline iTexture* CreateColorTexture(cLowLevelGraphicsSDL* apDevice, const char* asName, unsigned char alR,
                                    unsigned char alG, unsigned char alB) {
  std::vector<unsigned char> vPixels;
  for (int i = 0; i < 16; ++i) vPixels.insert(vPixels.end(), {alR, alG, alB, 255});
  iTexture* pTexture = apDevice->CreateTexture(asName, eTextureType_2D, eTextureUsage_Normal);
  pTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vPixels.data());
  return pTexture;
}

// A box of side 1 round the origin with outward normals and texture coordinates, 24 vertices;
// abComputeAABB also gives the buffer its bounding box, alCompileFlags the elements the compile
// generates (eVertexCompileFlag_CreateTangents: each face's tangent runs along its u).
inline std::unique_ptr<iVertexBuffer> CreateBox(cLowLevelGraphicsSDL* apDevice, bool abComputeAABB = false,
                                                tVertexCompileFlag alCompileFlags = 0) {
  std::unique_ptr<iVertexBuffer> pBuffer(apDevice->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 24, 36));
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  uint32_t lFirst = 0;
  for (int lAxis = 0; lAxis < 3; ++lAxis) {
    for (float fSide : {-1.0f, 1.0f}) {
      float vNormal[3] = {0, 0, 0};
      vNormal[lAxis] = fSide;
      const int lU = (lAxis + 1) % 3, lV = (lAxis + 2) % 3;
      for (int c = 0; c < 4; ++c) {
        float vPos[3] = {vNormal[0] * 0.5f, vNormal[1] * 0.5f, vNormal[2] * 0.5f};
        vPos[lU] = (c == 1 || c == 2) ? 0.5f : -0.5f;
        vPos[lV] = c >= 2 ? 0.5f : -0.5f;
        const float vUv[3] = {(c == 1 || c == 2) ? 1.0f : 0.0f, c >= 2 ? 1.0f : 0.0f, 0};
        pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vPos);
        pBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
        pBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
        pBuffer->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
      }
      // (u, v, n) is right-handed, so 0, 1, 2 runs counter-clockwise seen from +n; the engine's
      // front faces run clockwise.
      const uint32_t vOrder[6] = {0, 1, 2, 0, 2, 3};
      for (int i = 0; i < 6; ++i) pBuffer->AddIndex(lFirst + (fSide > 0 ? vOrder[5 - i] : vOrder[i]));
      lFirst += 4;
    }
  }
  pBuffer->Compile(alCompileFlags, false, abComputeAABB);
  return pBuffer;
}

}  // namespace vyke::test
