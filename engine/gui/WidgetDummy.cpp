/*
 * Fits a container's size to the bounding box of its children, separately for each axis, when a
 * child update arrives or enclosing is switched on.
 */
#include "engine/gui/WidgetDummy.h"

#include <algorithm>

namespace vyke {

cWidgetDummy::cWidgetDummy(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_Window, apSet, apSkin) {}

void cWidgetDummy::SetEncloseChildren(bool abHorizontal, bool abVertical) {
  mbEncloseHorizontal = abHorizontal;
  mbEncloseVertical = abVertical;
  // Refits at once; switching both axes off keeps the last size.
  if (abHorizontal || abVertical) OnChildUpdate(nullptr);
}

void cWidgetDummy::OnChildUpdate(iWidget* apChild) {
  (void)apChild;
  // Without children the start values below would give a negative size.
  if ((!mbEncloseHorizontal && !mbEncloseVertical) || mlstChildren.empty()) return;
  // Hidden children count too: showing one must not make the dummy jump.
  cVector2f vMin(9999.9f, 9999.9f);
  cVector2f vMax(-9999.9f, -9999.9f);
  for (iWidget* pChild : mlstChildren) {
    const cVector3f& vPos = pChild->GetLocalPosition();
    const cVector2f& vSize = pChild->GetSize();
    vMin.x = std::min(vMin.x, vPos.x);
    vMin.y = std::min(vMin.y, vPos.y);
    vMax.x = std::max(vMax.x, vPos.x + vSize.x);
    vMax.y = std::max(vMax.y, vPos.y + vSize.y);
  }
  // The size is the span, not the far edge: children from x = 10 to 60 give 50.
  const cVector2f vNewSize(mbEncloseHorizontal ? vMax.x - vMin.x : mvSize.x,
                           mbEncloseVertical ? vMax.y - vMin.y : mvSize.y);
  SetSize(vNewSize);
}

}  // namespace vyke
