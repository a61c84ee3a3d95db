/*
 * Tests pick candidates one by one and decides which types may be picked. Test calls the
 * subclass's Intersect, which must leave the hit point in mvHitPos, and measures the distance from
 * there to the mouse ray's start. GetResult has to come before Reset, which clears the object and
 * the triangle.
 */
#include "editor/world/EdPickMethod.h"

#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"

namespace vyke {

bool cUIPickMethod::Test(iEdScnObject* apObject) {
  if (apObject == nullptr || !Intersect(apObject)) return false;
  mpPicked = apObject->GetSelectableObject();
  const cVector3f vStart = mpViewport ? mpViewport->GetMouseRayStart() : cVector3f(0, 0, 0);
  mfDistance = (mvHitPos - vStart).Length();
  return true;
}

void cUIPickMethod::Reset() {
  mpPicked = nullptr;
  mvTriangle.clear();
}

void cUIPickMethod::GetResult(cEdPickResult& aResult) const {
  aResult.mpObject = mpPicked;
  aResult.mvPosition = mvHitPos;
  aResult.mfDistance = mfDistance;
  aResult.mvTriangle = mvTriangle;
}

bool cUIPickMethodRay::Intersect(iEdScnObject* apObject) {
  float fDistance = 0;
  // fDistance is dropped, since Test works out the distance from mvHitPos for ray and box alike.
  return apObject->CheckRayIntersect(mpViewport, &mvHitPos, &mvTriangle, &fDistance);
}

bool cUIPickMethodBox::Intersect(iEdScnObject* apObject) {
  if (!apObject->CheckBoxIntersect(mpViewport, mRect)) return false;
  // Box picks sort by how far the objects' places lie from the eye.
  mvHitPos = apObject->GetTranslation();
  return true;
}

bool cUIPickFilter::Passes(iEdScnObject* apObject) { return apObject && apObject->PassesPickFilter(this); }

bool cUIPickFilter::PassesMainType(const iEdScnObject* apObject) const {
  iEdObjectType* pType = apObject ? apObject->GetType() : nullptr;
  return pType && GetTypeFilter(pType->GetMainType());
}

bool cUIPickFilter::GetTypeFilter(iEdObjectType* apType) const {
  if (mbAllPass) return true;
  // A type that was never set is refused, the same as one set to false.
  auto it = mmapTypes.find(apType);
  return it != mmapTypes.end() && it->second;
}

}  // namespace vyke
