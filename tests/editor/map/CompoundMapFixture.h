#pragma once

// The map fixture with what the compound tests make in it: static objects placed by name,
// compounds of them made as the Compound type does, and the live compounds of the map.

#include <vector>

#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "tests/editor/map/MapFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

class cCompoundMapFixture : public cMapFixture {
 protected:
  cMapObject* Place(const tWString& asName, const cVector3f& avPos, const tWString& asType = u"Static Object") {
    cMapObject* pObject = Make(asName, asType);
    pObject->SetTranslation(avPos);
    return pObject;
  }
  cEdObjCompound* MakeCompound(const tEdScnObjList& alstComponents) {
    iEdObjectData* pData = mpMap->GetTypeByName(u"Compound")->CreateData();
    pData->SetName(u"Compound");
    mpMap->AssignCurrentSection(pData);
    auto* pCompound = dynamic_cast<cEdObjCompound*>(CreateFinishedObject(pData, Main()));
    if (pCompound == nullptr) return nullptr;
    for (iEdScnObject* pObject : alstComponents) pCompound->AddComponent(pObject);
    pCompound->RebuildRelativeMatricesIfDirty();
    return pCompound;
  }
  std::vector<cEdObjCompound*> Compounds() const {
    std::vector<cEdObjCompound*> vOut;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      // Destroyed objects wait for the next update without an ID.
      auto* pCompound = dynamic_cast<cEdObjCompound*>(it.Next());
      if (pCompound && pCompound->GetID() != iEdObject::kNoID) vOut.push_back(pCompound);
    }
    return vOut;
  }
};

}  // namespace vyke::test
