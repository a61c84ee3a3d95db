/*
 * Cuts the scene world along an axis: each plane holds a cull side and an active flag on top of
 * the base's axis and heights, and reports a change of any of them to its world through OnChange.
 * Planes are written to and read from the session as XML, without their IDs. The actions keep a
 * world and an ID instead of relying on a plane pointer, and look the plane up whenever they run;
 * when the lookup finds nothing they do nothing.
 */
#include "editor/world/EdClipPlane.h"

#include <cctype>
#include <cstdio>

#include "editor/world/EdScnWorld.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// The base class calls this from SetAxis and SetHeights, and the two flag setters below call it
// too, so setters that skip equal values also spare the world a needless culling pass.
void cEdClipPlane::OnChange() {
  if (mpWorld) mpWorld->SetClipCullingStale();
}

void cEdClipPlane::SetCullingOnPositiveSide(bool abX) {
  if (abX == mbCullPositive) return;
  mbCullPositive = abX;
  OnChange();
}

void cEdClipPlane::SetActive(bool abX) {
  if (abX == mbActive) return;
  mbActive = abX;
  OnChange();
}

// Only the current axis' entry is replaced; the heights stored for the other two axes must survive
// for a later turn of the plane. With axis 1 and heights (1, 2, 3), a height of 9 gives (1, 9, 3).
void cEdClipPlane::SetHeight(float afX) {
  cVector3f vHeights = GetHeights();
  vHeights[GetAxis()] = afX;
  SetHeights(vHeights);
}

void cEdClipPlane::Draw(cRendererCallbackFunctions* apFunctions, const cVector3f&) {
  iLowLevelGraphics* pLow = apFunctions && mbActive ? apFunctions->GetLowLevelGfx() : nullptr;
  if (pLow == nullptr) return;
  cVector3f vNormal(0, 0, 0);
  vNormal[GetAxis()] = 1;
  const cVector3f vCentre = vNormal * GetHeight();
  const cColor white(1, 1, 1, 1);
  // ProjectToPlane overwrites the axis coordinate of both corners with the height, which flattens
  // the box into a square. Axis 1 at height 3 gives the corners (-20, 3, -20) and (20, 3, 20),
  // centred on the world's axis and not on the reference point.
  pLow->DrawBoxMinMax(ProjectToPlane(vCentre - cVector3f(20)), ProjectToPlane(vCentre + cVector3f(20)), white);
  pLow->DrawLine(vCentre, vCentre + vNormal * (5.0f * (mbCullPositive ? 1.0f : -1.0f)), white);
}

iEdAction* cEdClipPlane::CreateSetHeightsAction(const cVector3f& avHeights) {
  return new cEdActionClipPlaneSetHeight(this, avHeights);
}

iEdAction* cEdClipPlane::CreateSetAxisAction(int alAxis) { return new cEdActionClipPlaneSetNormal(this, alAxis); }

iEdAction* cEdClipPlane::CreateSetActiveAction(bool abX) { return new cEdActionClipPlaneSetActive(this, abX); }

iEdAction* cEdClipPlane::CreateSetCullingAction(bool abX) {
  return new cEdActionClipPlaneSetCullingOnPositiveSide(this, abX);
}

// ---- Session ----

void cEdClipPlane::SaveToElement(cXmlElement* apParent) const {
  if (apParent == nullptr) return;
  cXmlElement* pElement = apParent->CreateChildElement("ClipPlane");
  pElement->SetAttributeBool("Active", mbActive);
  pElement->SetAttributeBool("CullPos", mbCullPositive);
  const cVector3f& vH = GetHeights();
  char sHeights[96];
  // %g writes up to six significant digits, so 1234.567 is stored as 1234.57. Three such numbers
  // with their spaces fit well within the 96 bytes.
  std::snprintf(sHeights, sizeof(sHeights), "%g %g %g", vH.x, vH.y, vH.z);
  pElement->SetAttributeString("Heights", sHeights);
  pElement->SetAttributeString("Plane", cString::To8Char(GetAxisName()));
}

// A missing flag reads as false, unlike on a newly made plane, where both flags start true. All
// three heights are set at once, so it does not matter that the axis follows them.
void cEdClipPlane::LoadFromElement(cXmlElement* apElement) {
  if (apElement == nullptr) return;
  SetActive(apElement->GetAttributeBool("Active", false));
  SetCullingOnPositiveSide(apElement->GetAttributeBool("CullPos", false));
  SetHeights(apElement->GetAttributeVector3f("Heights", cVector3f(0, 0, 0)));
  tString sPlane = apElement->GetAttributeString("Plane", "");
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : sPlane) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The name is matched without regard to case; anything other than "yz" or "xy" selects axis 1.
  SetAxis(sPlane == "yz" ? 0 : (sPlane == "xy" ? 2 : 1));
}

void cEdClipPlane::SaveAll(iEdScnWorld* apWorld, cXmlElement* apSession) {
  if (apWorld == nullptr || apSession == nullptr || apWorld->GetClipPlanes().empty()) return;
  cXmlElement* pPlanes = apSession->CreateChildElement("ClipPlanes");
  for (const auto& [lID, pPlane] : apWorld->GetClipPlanes()) pPlane->SaveToElement(pPlanes);
}

void cEdClipPlane::LoadAll(iEdScnWorld* apWorld, cXmlElement* apSession) {
  cXmlElement* pPlanes = apWorld && apSession ? apSession->GetFirstElement("ClipPlanes") : nullptr;
  if (pPlanes == nullptr) return;
  for (iXmlNode* pNode : pPlanes->GetChildren()) {
    cXmlElement* pElement = pNode->ToElement();
    // Only what a clip plane writes makes one: another element would add a plane at its defaults.
    if (pElement == nullptr || pElement->GetValue() != "ClipPlane") continue;
    // The ID is asked for anew for every child, after the previous plane was created, so the
    // planes of one session do not share an ID.
    if (cEdClipPlane* pPlane = apWorld->CreateClipPlane(apWorld->GetNewClipPlaneID())) pPlane->LoadFromElement(pElement);
  }
}

// ---- Actions ----

cEdActionClipPlaneAdd::cEdActionClipPlaneAdd(iEdScnWorld* apWorld)
    : iEdAction(u"Add Clip plane"), mpWorld(apWorld), mlID(apWorld ? apWorld->GetNewClipPlaneID() : -1) {}

// The ID was chosen in the constructor, so it may have been taken since; the action is refused
// then. Do and Undo use that same ID, which lets later actions on the plane find it again after an
// undo and a redo.
bool cEdActionClipPlaneAdd::Create() { return mpWorld && mpWorld->GetClipPlane(mlID) == nullptr; }

void cEdActionClipPlaneAdd::Do() {
  if (mpWorld) mpWorld->CreateClipPlane(mlID);
}

void cEdActionClipPlaneAdd::Undo() {
  if (mpWorld) mpWorld->DestroyClipPlane(mlID);
}

cEdActionClipPlaneRemove::cEdActionClipPlaneRemove(iEdScnWorld* apWorld, int alID)
    : iEdAction(u"Remove Clip plane"), mpWorld(apWorld), mlID(alID) {}

// Has to run before Do, since the settings can no longer be read once the plane is destroyed. Undo
// would otherwise restore the member defaults.
bool cEdActionClipPlaneRemove::Create() {
  cEdClipPlane* pPlane = mpWorld ? mpWorld->GetClipPlane(mlID) : nullptr;
  if (pPlane == nullptr) return false;
  mbCullPositive = pPlane->GetCullingOnPositiveSide();
  mvHeights = pPlane->GetHeights();
  mlAxis = pPlane->GetAxis();
  mbActive = pPlane->IsActive();
  return true;
}

void cEdActionClipPlaneRemove::Do() {
  if (mpWorld) mpWorld->DestroyClipPlane(mlID);
}

// Re-creates the plane under its old ID and then puts back each recorded setting over the defaults
// it was made with.
void cEdActionClipPlaneRemove::Undo() {
  cEdClipPlane* pPlane = mpWorld ? mpWorld->CreateClipPlane(mlID) : nullptr;
  if (pPlane == nullptr) return;
  pPlane->SetCullingOnPositiveSide(mbCullPositive);
  pPlane->SetHeights(mvHeights);
  pPlane->SetAxis(mlAxis);
  pPlane->SetActive(mbActive);
}

cEdActionClipPlaneSetNormal::cEdActionClipPlaneSetNormal(cEdClipPlane* apPlane, int alAxis)
    : cEdActionPlaneChangeNormal(apPlane, alAxis),
      mpWorld(apPlane ? apPlane->GetWorld() : nullptr),
      mlID(apPlane ? apPlane->GetID() : -1) {}

// Replaces the base's stored pointer, which would dangle once the plane has been removed and
// re-created. A null plane at construction leaves no world, so Do and Undo then have no effect.
iEdAxisAlignedPlane* cEdActionClipPlaneSetNormal::GetPlane() {
  return mpWorld ? mpWorld->GetClipPlane(mlID) : nullptr;
}

cEdActionClipPlaneSetHeight::cEdActionClipPlaneSetHeight(cEdClipPlane* apPlane, const cVector3f& avHeights)
    : cEdActionPlaneChangeHeight(apPlane, avHeights),
      mpWorld(apPlane ? apPlane->GetWorld() : nullptr),
      mlID(apPlane ? apPlane->GetID() : -1) {}

iEdAxisAlignedPlane* cEdActionClipPlaneSetHeight::GetPlane() {
  return mpWorld ? mpWorld->GetClipPlane(mlID) : nullptr;
}

// The old value is read here and not in Do, so the flag must not change between making the action
// and doing it, or Undo restores an outdated state.
cEdActionClipPlaneSetFlag::cEdActionClipPlaneSetFlag(cEdClipPlane* apPlane, int alKind, bool abX)
    : iEdAction(alKind == 0 ? u"Change clip plane culling" : u"Change clip plane active"),
      mpWorld(apPlane ? apPlane->GetWorld() : nullptr),
      mlID(apPlane ? apPlane->GetID() : -1),
      mlKind(alKind),
      mbNew(abX),
      mbOld(apPlane ? (alKind == 0 ? apPlane->GetCullingOnPositiveSide() : apPlane->IsActive()) : false) {}

void cEdActionClipPlaneSetFlag::Apply(bool abX) {
  cEdClipPlane* pPlane = mpWorld ? mpWorld->GetClipPlane(mlID) : nullptr;
  if (pPlane == nullptr) return;
  if (mlKind == 0) pPlane->SetCullingOnPositiveSide(abX);
  else pPlane->SetActive(abX);
}

}  // namespace vyke
