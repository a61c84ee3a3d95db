#include "engine/gui/GuiSet.h"

#include <algorithm>

namespace vyke {

cGuiSet::cGuiSet(const tString& asName, cGui* apGui, const cVector2f& avScreenSize)
    : msName(asName), mpGui(apGui), mvVirtualSize(avScreenSize) {}

void cGuiSet::SetVirtualSize(const cVector2f& avSize, float afMinZ, float afMaxZ, const cVector2f& avOffset) {
  mvVirtualSize = avSize;
  mfVirtualMinZ = afMinZ;
  mfVirtualMaxZ = afMaxZ;
  mvVirtualSizeOffset = avOffset;
}

void cGuiSet::SetTexturePixelMapping(const cVector2f& avPixelPos, const cVector2f& avPixelSize, float afScale) {
  // A zero virtual axis would divide by zero; such a set has nothing to map and keeps ratio 1.
  auto ratio = [afScale](float afPixels, float afVirtual) {
    return afVirtual > 0 ? std::min(afPixels / afVirtual, afScale) : 1.0f;
  };
  mvPixelRatio = cVector2f(ratio(avPixelSize.x, mvVirtualSize.x), ratio(avPixelSize.y, mvVirtualSize.y));
  auto offset = [afScale](float afPos, float afRatio, float afVirtualOffset) {
    return (afRatio != 0 ? afPos / afRatio : 0) + afVirtualOffset * afScale;
  };
  mvPixelOffset = cVector2f(offset(avPixelPos.x, mvPixelRatio.x, mvVirtualSizeOffset.x),
                            offset(avPixelPos.y, mvPixelRatio.y, mvVirtualSizeOffset.y));
}

// Widgets queue their drawing here; the least set has none, so the queue stays empty.
void cGuiSet::DrawAll(float afTimeStep) { (void)afTimeStep; }

void cGuiSet::Render(cFrustum* apFrustum) { (void)apFrustum; }

}  // namespace vyke
