#include "editor/world/EdClipPlane.h"

#include "editor/world/EdScnWorld.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

void cEdClipPlane::MarkStale() {
  if (mpWorld) mpWorld->SetClipCullingStale();
}

void cEdClipPlane::SetNormal(int alAxis) {
  if (alAxis < 0 || alAxis > 2 || alAxis == mlNormal) return;
  mlNormal = alAxis;
  MarkStale();
}

void cEdClipPlane::SetHeight(float afX) {
  if (afX == mfHeight) return;
  mfHeight = afX;
  MarkStale();
}

void cEdClipPlane::SetCullingOnPositiveSide(bool abX) {
  if (abX == mbCullPositive) return;
  mbCullPositive = abX;
  MarkStale();
}

void cEdClipPlane::SetActive(bool abX) {
  if (abX == mbActive) return;
  mbActive = abX;
  MarkStale();
}

void cEdClipPlane::SaveToElement(cXmlElement* apParent) const {
  if (apParent == nullptr) return;
  static const char* const kAxisNames[] = {"YZ", "XZ", "XY"};
  cXmlElement* pElem = apParent->CreateChildElement("ClipPlane");
  pElem->SetAttributeBool("Active", mbActive);
  pElem->SetAttributeBool("CullPos", mbCullPositive);
  cVector3f vHeights(0, 0, 0);
  vHeights[mlNormal] = mfHeight;
  pElem->SetAttributeVector3f("Heights", vHeights);
  pElem->SetAttributeString("Plane", kAxisNames[mlNormal]);
}

void cEdClipPlane::LoadFromElement(const cXmlElement* apElement) {
  if (apElement == nullptr) return;
  SetActive(apElement->GetAttributeBool("Active", false));
  SetCullingOnPositiveSide(apElement->GetAttributeBool("CullPos", false));
  const cVector3f vHeights = apElement->GetAttributeVector3f("Heights", cVector3f(0, 0, 0));
  const tString sPlane = cString::ToLowerCase(apElement->GetAttributeString("Plane", ""));
  SetNormal(sPlane == "yz" ? 0 : sPlane == "xy" ? 2 : 1);
  SetHeight(vHeights[mlNormal]);
}

bool cEdClipPlane::PointIsOnCullingSide(const cVector3f& avPoint) const {
  float fD = avPoint[mlNormal] - mfHeight;
  return mbCullPositive ? fD > 0 : fD < 0;
}

}  // namespace vyke
