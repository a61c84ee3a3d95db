#include "engine/scene/Light.h"

#include "engine/graphics/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/World.h"

namespace vyke {

iLight::iLight(const tString& asName, cResources* apResources, eLightType aType)
    : iRenderableEntity(asName), mpResources(apResources), mLightType(aType) {}

iLight::~iLight() { SetGoboTexture(nullptr); }

cMatrixf* iLight::GetModelMatrix(cFrustum* apFrustum) {
  (void)apFrustum;
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

void iLight::SetGoboTexture(iTexture* apTexture) {
  if (mpGoboTexture == apTexture) return;
  if (mpGoboTexture && mpResources) mpResources->GetTextureManager()->Destroy(mpGoboTexture);
  mpGoboTexture = apTexture;
}

void iLight::WakeUp() {
  if (mbAwake) return;
  mbAwake = true;
  if (mpWorld) mpWorld->AddAwakeLight(this);
}

}  // namespace vyke
