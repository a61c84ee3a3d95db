// The world's sky box: its cube texture and the screen quad it is drawn with.

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/World.h"

namespace vyke {

void cWorld::SetSkyBox(iTexture* apTexture, bool abAutoDestroy) {
  if (mpSkyBoxTexture && mbAutoDestroySkyBox && mpSkyBoxTexture != apTexture) {
    cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
    if (pTextures) pTextures->Destroy(mpSkyBoxTexture);
  }
  mbAutoDestroySkyBox = abAutoDestroy;
  mpSkyBoxTexture = apTexture;
  if (mpSkyBoxTexture) mpSkyBoxTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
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

}  // namespace vyke
