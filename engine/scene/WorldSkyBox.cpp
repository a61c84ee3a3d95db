// The world's sky box: its cube texture, the fog's sky box and the screen quad it is drawn
// with, whose vertices carry the sky colour.

#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsFormatTables.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/World.h"

namespace vyke {

// Setting the texture already held keeps it: releasing it first could unload what is then stored.
void cWorld::SetSkyBox(iTexture* apTexture, bool abAutoDestroy) {
  if (mpSkyBoxTexture && mbAutoDestroySkyBox && mpSkyBoxTexture != apTexture) {
    cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
    if (pTextures) pTextures->Destroy(mpSkyBoxTexture);
  }
  mbAutoDestroySkyBox = abAutoDestroy;
  mpSkyBoxTexture = apTexture;
  if (mpSkyBoxTexture) mpSkyBoxTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
}

// As for the sky box, the texture already held is kept.
void cWorld::SetFogSkyboxTexture(iTexture* apTexture) {
  if (mpFogSkyboxTexture && mpFogSkyboxTexture != apTexture) {
    cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
    if (pTextures) pTextures->Destroy(mpFogSkyboxTexture);
  }
  mpFogSkyboxTexture = apTexture;
  if (mpFogSkyboxTexture) mpFogSkyboxTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
}

iVertexBuffer* cWorld::GetSkyBoxVertexBuffer() {
  if (mpSkyBoxVertexBuffer == nullptr && mpGraphics) {
    if (iRenderer* pRenderer = mpGraphics->GetRenderer(eRenderer_Main))
      mpSkyBoxVertexBuffer.reset(pRenderer->CreateQuadVertexBuffer(eVertexBufferType_BufferObject,
                                                                   cVector3f(-1, -1, -1), cVector2f(2, 2),
                                                                   cVector2f(0, 0), cVector2f(1, 1), true));
  }
  return mpSkyBoxVertexBuffer.get();
}

void cWorld::SetSkyBoxColor(const cColor& aColor) {
  if (aColor == mSkyBoxColor) return;
  mSkyBoxColor = aColor;
  RebuildSkyBoxVertexBuffer(true);
}

void cWorld::SetSkyBoxBrightness(float afX) {
  if (afX == mfSkyBoxBrightness) return;
  mfSkyBoxBrightness = afX;
  RebuildSkyBoxVertexBuffer(true);
}

void cWorld::RebuildSkyBoxVertexBuffer(bool abWriteColors) {
  iVertexBuffer* pBuffer = GetSkyBoxVertexBuffer();
  if (pBuffer == nullptr) {
    // Scripts fade sky colours every step; one line says why nothing changes.
    WarnOnce("sky box quad", "World '" + msName + "' has no renderer to build its sky box with\n");
    return;
  }
  if (!abWriteColors) return;
  pBuffer->ReadBackGpuData(iVertexBuffer::kAllElementBits, true);
  const cColor col = mSkyBoxColor.ToLinearSpaceScaled(mfSkyBoxBrightness, 2, false);
  if (float* pColors = pBuffer->GetFloatArray(eVertexBufferElement_Color0)) {
    for (int i = 0; i < pBuffer->GetVertexNum(); ++i) {
      pColors[i * 4 + 0] = col.r;
      pColors[i * 4 + 1] = col.g;
      pColors[i * 4 + 2] = col.b;
      pColors[i * 4 + 3] = col.a;
    }
  }
  pBuffer->UpdateData(GetVertexElementFlag(eVertexBufferElement_Color0), false);
  pBuffer->DestroyCpuData();
}

}  // namespace vyke
