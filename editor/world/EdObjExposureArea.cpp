/*
 * Puts exposure areas into the level editor. A type declares three float properties, its data
 * builds the live object, and that object builds an icon wrapper which creates and destroys the
 * area in the engine world. Property writes go to the live object's own fields and, once the
 * wrapper holds an area, to that area as well; reads come from the fields alone.
 */
#include "editor/world/EdObjExposureArea.h"

#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdScnWorld.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/World.h"

namespace vyke {

// The defaults 0, 10 and 1 equal the starting values of the live object's fields, so an untouched
// object reads back what the type declares; change both together.
cTypeExposureArea::cTypeExposureArea() : iEdScnObjType(u"ExposureArea", "ExposureArea") {
  AddFloatProperty(eProp_Exposure, "Exposure", 0.0f, 1, true);
  AddFloatProperty(eProp_WhiteCut, "WhiteCut", 10.0f, 1, true);
  AddFloatProperty(eProp_TransitionTime, "TransitionTime", 1.0f, 1, true);
}

iEdObjectData* cTypeExposureArea::CreateTypeSpecificData() { return new cEdObjExposureAreaData(this); }

iEdObject* cEdObjExposureAreaData::CreateTypeSpecificObject() { return new cEdObjExposureArea(this); }

// Null before the engine object is built, when it is of another class, or when the wrapper got no
// area, so callers test the result.
cExposureArea* cEdObjExposureArea::GetEngineArea() const {
  auto* pIcon = dynamic_cast<cIconObjectExposureArea*>(GetEngineObject());
  return pIcon ? pIcon->GetArea() : nullptr;
}

iEngineObject* cEdObjExposureArea::BuildEngineObject() { return new cIconObjectExposureArea(this); }

void cEdObjExposureArea::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  DrawWorldUnitBox(this, apData, cColor(1, 1, 1, 1));
}

bool cEdObjExposureArea::SetPropertyFloat(int alId, float afValue) {
  cExposureArea* pArea = GetEngineArea();
  switch (alId) {
    case cTypeExposureArea::eProp_Exposure:
      mfExposure = afValue;
      if (pArea) pArea->SetExposure(afValue);
      return true;
    case cTypeExposureArea::eProp_WhiteCut:
      mfWhiteCut = afValue;
      if (pArea) pArea->SetWhiteCut(afValue);
      return true;
    case cTypeExposureArea::eProp_TransitionTime:
      mfTransitionTime = afValue;
      if (pArea) pArea->SetTransitionTime(afValue);
      return true;
    default: return false;
  }
}

bool cEdObjExposureArea::GetPropertyFloat(int alId, float& afValue) {
  switch (alId) {
    case cTypeExposureArea::eProp_Exposure: afValue = mfExposure; return true;
    case cTypeExposureArea::eProp_WhiteCut: afValue = mfWhiteCut; return true;
    case cTypeExposureArea::eProp_TransitionTime: afValue = mfTransitionTime; return true;
    default: return false;
  }
}

cIconObjectExposureArea::~cIconObjectExposureArea() {
  if (mpArea == nullptr) return;
  // The area is released through the world reached by way of the parent, so both must still exist
  // when the wrapper is deleted.
  if (cWorld* pWorld = GetEngineWorld()) pWorld->DestroyExposureArea(mpArea);
}

cWorld* cIconObjectExposureArea::GetEngineWorld() const {
  iEdScnObject* pObject = GetParent();
  iEdScnWorld* pWorld = pObject ? pObject->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

bool cIconObjectExposureArea::Create(const tString& asName) {
  if (cWorld* pWorld = GetEngineWorld()) mpArea = pWorld->CreateExposureArea(asName);
  return HasEntity();
}

void cIconObjectExposureArea::SetWorldMatrix(const cMatrixf& amtxX) {
  if (mpArea) mpArea->SetMatrix(amtxX);
}

}  // namespace vyke
