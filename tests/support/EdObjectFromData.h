#pragma once

// Live editor objects made in a test the way a load makes them: a data filled in first, the
// object created from it in the container, the data deleted again when that fails, and the
// object's creation finished (which hands it the data to keep or delete).

#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"

namespace vyke::test {

// The finished object of the data; takes the data: deletes it and returns null when no object
// could be made.
inline iEdObject* CreateFinishedObject(iEdObjectData* apData, cEdObjectContainer* apContainer) {
  iEdObject* pObject = apData->CreateObject(apContainer);
  if (pObject == nullptr) {
    delete apData;
    return nullptr;
  }
  pObject->FinishCreation(true);
  return pObject;
}

// A fresh data of the type with the name, made into a finished object in the container.
inline iEdObject* MakeNamedObject(iEdObjectType* apType, cEdObjectContainer* apContainer, const tWString& asName) {
  iEdObjectData* pData = apType->CreateData();
  pData->SetName(asName);
  return CreateFinishedObject(pData, apContainer);
}

// As CreateFinishedObject, with the data first read from the element; null (the data deleted)
// when the element does not load.
inline iEdObject* LoadFinishedObject(iEdObjectData* apData, const cXmlElement* apElement,
                                     cEdObjectContainer* apContainer) {
  if (!apData->LoadFromElement(apElement)) {
    delete apData;
    return nullptr;
  }
  return CreateFinishedObject(apData, apContainer);
}

// The finished object the element makes with the type its tag selects; null when it makes none.
inline iEdObject* FinishedObjectFromElement(cEdObjectContainer* apContainer, const cXmlElement* apElement) {
  iEdObject* pObject = iEdObjectData::CreateObjectFromElement(apContainer, apElement);
  if (pObject != nullptr) pObject->FinishCreation(true);
  return pObject;
}

}  // namespace vyke::test
