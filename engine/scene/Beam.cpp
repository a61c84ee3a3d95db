#include "engine/scene/Beam.h"

namespace vyke {

cBeam::cBeam(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : iRenderableEntity(asName),
      mpResources(apResources),
      mpGraphics(apGraphics),
      mpEnd(std::make_unique<cBeamEnd>(asName + "_end", this)) {}

cMatrixf* cBeam::GetModelMatrix(cFrustum* apFrustum) {
  (void)apFrustum;
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

}  // namespace vyke
