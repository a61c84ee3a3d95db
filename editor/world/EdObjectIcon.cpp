#include "editor/world/EdObjectIcon.h"

namespace vyke {

cObjectIcon::cObjectIcon(iEdScnObject* apParent, const tString& asImageName)
    : mpParent(apParent), msImageName(asImageName) {}

cObjectIcon::~cObjectIcon() = default;

// The viewport least form carries no projection yet, so an icon answers no pick.
bool cObjectIcon::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, float* apDistance) {
  (void)apViewport, (void)apPos, (void)apDistance;
  return false;
}

bool cObjectIcon::CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) {
  (void)apViewport, (void)aRect;
  return false;
}

}  // namespace vyke
