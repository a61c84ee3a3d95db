#include "engine/scene/Billboard.h"

#include "engine/system/BoundingVolume.h"

namespace vyke {

cBillboard::cBillboard(const tString& asName, const cVector2f& avSize, eBillboardType aType, cResources* apResources,
                       cGraphics* apGraphics)
    : iRenderableEntity(asName), mvSize(avSize), mType(aType), mpResources(apResources), mpGraphics(apGraphics) {
  const float fMax = avSize.x > avSize.y ? avSize.x : avSize.y;
  mpBoundingVolume->SetSize(cVector3f(fMax, fMax, fMax));
}

cMatrixf* cBillboard::GetModelMatrix(cFrustum* apFrustum) {
  (void)apFrustum;
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

}  // namespace vyke
