/*
 * Renames one object through its container, holding both names as copies, so do and undo are the
 * same call with a different string. Create is the only gate; Apply does not check the name again.
 */
#include "editor/world/EdActionSetObjectName.h"

#include "editor/framework/EdModule.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectNameRegistry.h"

namespace vyke {

cEdActionSetObjectName::cEdActionSetObjectName(iEdObject* apObject, const tWString& asName)
    : iEdActionWorldModifier(u"Set object name", apObject ? apObject->GetContainer() : nullptr),
      mlObjectID(apObject ? apObject->GetID() : iEdObject::kNoID),
      msOldName(apObject ? apObject->GetName() : tWString()),
      msNewName(asName) {}

bool cEdActionSetObjectName::IsBlank(const tWString& asName) {
  // An empty name never enters the loop and so counts as blank.
  for (char16_t c : asName) {
    if (c != u' ' && c != u'\t') return false;
  }
  return true;
}

bool cEdActionSetObjectName::Create() {
  iEdObject* pObject = mpContainer ? mpContainer->GetObjectByID(mlObjectID) : nullptr;
  if (pObject == nullptr || msNewName == msOldName || IsBlank(msNewName)) return false;
  cEdObjectTypeEntry* pEntry = pObject->GetEntry();
  cEdObjectNameRegistry* pRegistry = pEntry ? pEntry->GetNameRegistry() : nullptr;
  // Without a type entry or a registry, a duplicate name is accepted.
  return pRegistry == nullptr || pRegistry->IsNameFree(msNewName);
}

void cEdActionSetObjectName::Apply(const tWString& asName) {
  iEdObject* pObject = mpContainer ? mpContainer->GetObjectByID(mlObjectID) : nullptr;
  if (pObject == nullptr) return;
  pObject->SetName(asName);
  if (!pObject->IsModified()) pObject->SetModified(true);
  // The broadcast comes last, so that listeners find the new name and the modified flag already
  // set.
  mpContainer->Broadcast(eEdModuleMsg_ObjectModify, pObject);
}

}  // namespace vyke
