#pragma once

// cEdActionSetObjectProperty<T>: the undoable change of one property of one object. It finds
// the object by ID at every step, so it outlives the object being deleted and made again by
// other steps; an edit that changes nothing is refused and leaves no undo step. Undoing it also
// gives the object back its modification time.

#include <cstdint>

#include "editor/framework/EdModule.h"
#include "editor/world/EdActionWorldModifier.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdProp.h"
#include "editor/world/EdTimeStamp.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

template <class T>
class cEdActionSetObjectProperty : public iEdActionWorldModifier {
 public:
  cEdActionSetObjectProperty(iEdObject* apObject, iProp* apProp, const T& aNewValue)
      : iEdActionWorldModifier(u"Set Property ", apObject ? apObject->GetContainer() : nullptr),
        mlObjectID(apObject ? apObject->GetID() : iEdObject::kNoID),
        mpProp(apProp),
        mOldValue(aNewValue),
        mNewValue(aNewValue),
        mlSavedModStamp(apObject ? apObject->GetModStamp() : 0),
        mlTimeStamp(cEdTimeStamp::Now()) {}

  bool Create() override {
    if (mpProp == nullptr) {
      Log("Error creating action: NULL property passed\n");
      return false;
    }
    msName += cString::To16Char(mpProp->GetName());
    iEdObject* pObject = mpContainer ? mpContainer->GetObjectByID(mlObjectID) : nullptr;
    if (pObject == nullptr) {
      Log("Error creating action: no objects to modify\n");
      return false;
    }
    if (!GetObjectProperty(pObject, mpProp->GetId(), mOldValue)) return false;
    return !tPropKindTraits<T>::Equal(mOldValue, mNewValue);
  }

  void DoModify() override { Apply(mNewValue, mlTimeStamp); }
  void UndoModify() override { Apply(mOldValue, mlSavedModStamp); }

  uint32_t GetObjectID() const { return mlObjectID; }
  const T& GetOldValue() const { return mOldValue; }
  const T& GetNewValue() const { return mNewValue; }

 private:
  void Apply(const T& aValue, uint64_t alModStamp) {
    iEdObject* pObject = mpContainer ? mpContainer->GetObjectByID(mlObjectID) : nullptr;
    // The strict undo order keeps the object there; should it be gone anyway, nothing is touched.
    if (pObject == nullptr) return;
    SetObjectProperty(pObject, mpProp->GetId(), aValue);
    if (!pObject->IsModified()) pObject->SetModified(true);
    pObject->SetModStamp(alModStamp);
    mpContainer->Broadcast(eEdModuleMsg_ObjectModify, pObject);
  }

  uint32_t mlObjectID;
  iProp* mpProp;
  T mOldValue;
  T mNewValue;
  uint64_t mlSavedModStamp;
  uint64_t mlTimeStamp;
};

}  // namespace vyke
