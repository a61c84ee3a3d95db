/*
 * Connects the scale handles to a light's radius or box size by replacing the store, apply,
 * restore and action steps of the scale manipulator. Each step looks the light up afresh from the
 * current target, so no light pointer is kept between calls. The start, current and reached values
 * travel through the base's scale accessors, which here carry sizes in place of scale factors.
 * When the first object isn't of the expected kind, the steps do nothing and no action is created.
 */
#include "editor/editmodes/LightSizeManipulators.h"

#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightMask.h"
#include "engine/system/Math.h"

namespace vyke {
namespace {

// The target is the selection: its first object, or the target itself when it is no group.
iEdScnObject* FirstTarget(iEdScnObject* apTarget) {
  auto* pGroup = dynamic_cast<iBaseAggregateObject*>(apTarget);
  return pGroup ? pGroup->GetComponent(0) : apTarget;
}

}  // namespace

// ---- Radius ----

iEdObjLight* cLightRadiusManipulator::GetLight() const {
  return dynamic_cast<iEdObjLight*>(FirstTarget(GetTargetObject()));
}

// The turn of -90 degrees about Z carries a +Y handle to +X, matching the x component the radius
// is read from below.
void cLightRadiusManipulator::CreateComponents() { AddComponent(NewAxis(cMath::MatrixRotateZ(cMath::ToRad(-90)))); }

bool cLightRadiusManipulator::HasTransformChanged() {
  iEdObjLight* pLight = GetLight();
  // The comparison is exact: a drag that ends on precisely the starting radius counts as
  // unchanged.
  return pLight && pLight->GetRadius() != GetStartScale().x;
}

iEdAction* cLightRadiusManipulator::CreateTransformAction() {
  iEdObjLight* pLight = GetLight();
  return pLight ? pLight->CreateSetPropertyActionFloat(cTypeLight::eFloatProp_Radius, GetCurrentScale().x) : nullptr;
}

void cLightRadiusManipulator::StoreStartTransform() {
  // The radius fills all three components, so 2.5 is stored as (2.5, 2.5, 2.5); applying and
  // restoring read back x alone.
  if (iEdObjLight* pLight = GetLight()) SetStartScale(cVector3f(pLight->GetRadius()));
}

void cLightRadiusManipulator::StoreEndTransform() {
  if (iEdObjLight* pLight = GetLight()) SetReachedScale(cVector3f(pLight->GetRadius()));
}

void cLightRadiusManipulator::ApplyCurrentTransform() {
  if (iEdObjLight* pLight = GetLight()) pLight->SetRadius(GetCurrentScale().x);
}

void cLightRadiusManipulator::RestoreStartTransform() {
  if (iEdObjLight* pLight = GetLight()) pLight->SetRadius(GetStartScale().x);
}

// ---- Box sizes ----

template <typename tBoxObject, typename tBase>
tBoxObject* cBoxSizeManipulator<tBoxObject, tBase>::GetBoxObject() const {
  return dynamic_cast<tBoxObject*>(FirstTarget(this->GetTargetObject()));
}

template <typename tBoxObject, typename tBase>
bool cBoxSizeManipulator<tBoxObject, tBase>::HasTransformChanged() {
  tBoxObject* pObject = GetBoxObject();
  return pObject && !(pObject->GetBoxSize() == this->GetStartScale());
}

template <typename tBoxObject, typename tBase>
iEdAction* cBoxSizeManipulator<tBoxObject, tBase>::CreateTransformAction() {
  tBoxObject* pObject = GetBoxObject();
  // The whole vector is passed on, so the three sides of the box can differ, unlike the radius.
  return pObject ? pObject->CreateSetPropertyActionVector3f(mlSizeProp, this->GetCurrentScale()) : nullptr;
}

template <typename tBoxObject, typename tBase>
void cBoxSizeManipulator<tBoxObject, tBase>::StoreStartTransform() {
  if (tBoxObject* pObject = GetBoxObject()) this->SetStartScale(pObject->GetBoxSize());
}

template <typename tBoxObject, typename tBase>
void cBoxSizeManipulator<tBoxObject, tBase>::StoreEndTransform() {
  if (tBoxObject* pObject = GetBoxObject()) this->SetReachedScale(pObject->GetBoxSize());
}

template <typename tBoxObject, typename tBase>
void cBoxSizeManipulator<tBoxObject, tBase>::ApplyCurrentTransform() {
  if (tBoxObject* pObject = GetBoxObject()) pObject->SetBoxSize(this->GetCurrentScale());
}

template <typename tBoxObject, typename tBase>
void cBoxSizeManipulator<tBoxObject, tBase>::RestoreStartTransform() {
  if (tBoxObject* pObject = GetBoxObject()) pObject->SetBoxSize(this->GetStartScale());
}

// These must follow the member definitions above, since only members defined by this point are
// instantiated. The header declares both instantiations extern, so other units link against the
// code generated here; another box kind needs a line in both places.
template class cBoxSizeManipulator<cEdObjBoxLight, iLightSizeManipulator>;
template class cBoxSizeManipulator<cEdObjLightMaskBox, iLightMaskSizeManipulator>;

cLightBoxSizeManipulator::cLightBoxSizeManipulator(cMeshManager* apMeshManager)
    : cBoxSizeManipulator("LightSize", apMeshManager, eKind_LightBoxSize, cTypeBoxLight::kPropSize) {}

cLightMaskBoxSizeManipulator::cLightMaskBoxSizeManipulator(cMeshManager* apMeshManager)
    : cBoxSizeManipulator("LightMaskBoxSize", apMeshManager, eKind_LightMaskBoxSize, cTypeLightMaskBox::kPropSize) {}

}  // namespace vyke
