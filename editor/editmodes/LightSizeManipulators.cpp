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

void cLightRadiusManipulator::CreateComponents() { AddComponent(NewAxis(cMath::MatrixRotateZ(cMath::ToRad(-90)))); }

bool cLightRadiusManipulator::HasTransformChanged() {
  iEdObjLight* pLight = GetLight();
  return pLight && pLight->GetRadius() != GetStartScale().x;
}

iEdAction* cLightRadiusManipulator::CreateTransformAction() {
  iEdObjLight* pLight = GetLight();
  return pLight ? pLight->CreateSetPropertyActionFloat(cTypeLight::eFloatProp_Radius, GetCurrentScale().x) : nullptr;
}

void cLightRadiusManipulator::StoreStartTransform() {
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

// ---- Box size ----

cEdObjBoxLight* cLightBoxSizeManipulator::GetBoxLight() const {
  return dynamic_cast<cEdObjBoxLight*>(FirstTarget(GetTargetObject()));
}

bool cLightBoxSizeManipulator::HasTransformChanged() {
  cEdObjBoxLight* pLight = GetBoxLight();
  return pLight && !(pLight->GetBoxSize() == GetStartScale());
}

iEdAction* cLightBoxSizeManipulator::CreateTransformAction() {
  cEdObjBoxLight* pLight = GetBoxLight();
  return pLight ? pLight->CreateSetPropertyActionVector3f(cTypeBoxLight::kPropSize, GetCurrentScale()) : nullptr;
}

void cLightBoxSizeManipulator::StoreStartTransform() {
  if (cEdObjBoxLight* pLight = GetBoxLight()) SetStartScale(pLight->GetBoxSize());
}

void cLightBoxSizeManipulator::StoreEndTransform() {
  if (cEdObjBoxLight* pLight = GetBoxLight()) SetReachedScale(pLight->GetBoxSize());
}

void cLightBoxSizeManipulator::ApplyCurrentTransform() {
  if (cEdObjBoxLight* pLight = GetBoxLight()) pLight->SetBoxSize(GetCurrentScale());
}

void cLightBoxSizeManipulator::RestoreStartTransform() {
  if (cEdObjBoxLight* pLight = GetBoxLight()) pLight->SetBoxSize(GetStartScale());
}

// ---- Light mask box size ----

cEdObjLightMaskBox* cLightMaskBoxSizeManipulator::GetMask() const {
  return dynamic_cast<cEdObjLightMaskBox*>(FirstTarget(GetTargetObject()));
}

bool cLightMaskBoxSizeManipulator::HasTransformChanged() {
  cEdObjLightMaskBox* pMask = GetMask();
  return pMask && !(pMask->GetBoxSize() == GetStartScale());
}

iEdAction* cLightMaskBoxSizeManipulator::CreateTransformAction() {
  cEdObjLightMaskBox* pMask = GetMask();
  return pMask ? pMask->CreateSetPropertyActionVector3f(cTypeLightMaskBox::kPropSize, GetCurrentScale()) : nullptr;
}

void cLightMaskBoxSizeManipulator::StoreStartTransform() {
  if (cEdObjLightMaskBox* pMask = GetMask()) SetStartScale(pMask->GetBoxSize());
}

void cLightMaskBoxSizeManipulator::StoreEndTransform() {
  if (cEdObjLightMaskBox* pMask = GetMask()) SetReachedScale(pMask->GetBoxSize());
}

void cLightMaskBoxSizeManipulator::ApplyCurrentTransform() {
  if (cEdObjLightMaskBox* pMask = GetMask()) pMask->SetBoxSize(GetCurrentScale());
}

void cLightMaskBoxSizeManipulator::RestoreStartTransform() {
  if (cEdObjLightMaskBox* pMask = GetMask()) pMask->SetBoxSize(GetStartScale());
}

}  // namespace vyke
