#include "engine/scene/BillboardGroup.h"

namespace vyke {

cBillboardGroup::cBillboardGroup(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : iRenderableEntity(asName), mpResources(apResources), mpGraphics(apGraphics) {}

}  // namespace vyke
