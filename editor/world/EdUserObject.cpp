/*
 * Objects and their stored data each own an instance of their class's variables, and values pass
 * between the two by variable name. A change to an object's variable goes through
 * SetVarInstanceValue, which also hands the value to the engine side through ApplyVarValue.
 * Changing the type replaces the instance, so the values are first taken out into a map and then
 * put into the new one. A type that is no user-class node leaves the instance null.
 */
#include "editor/world/EdUserObject.h"

#include "editor/framework/EdUserClass.h"
#include "editor/framework/EdVar.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdUserType.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cEdUserClass* GetUserClassOfType(iEdObjectType* apType) {
  auto* pNode = dynamic_cast<iUserTypeNode*>(apType);
  return pNode ? pNode->GetUserClass() : nullptr;
}

namespace {

// The caller owns the result; both classes here put it in mpVars.
cEdClassInstance* NewValues(iEdObjectType* apType) {
  cEdUserClass* pClass = GetUserClassOfType(apType);
  return pClass ? pClass->CreateInstance(2) : nullptr;
}

}  // namespace

// ---- iUserObject ----

iUserObject::iUserObject(iEdObjectData* apData) : iEdScnObject(apData) {
  if (apData == nullptr) return;
  SetPropertyString(cEdScnObjRoot::eStrProp_Section, apData->GetString(cEdScnObjRoot::eStrProp_Section));
  // Forced, because the unforced path returns early for an unchanged type and would leave the
  // object without variables. SetUserType does not call ApplyVarValue, which a derived class could
  // not answer yet during this constructor.
  SetUserType(dynamic_cast<iUserTypeNode*>(apData->GetType()), true);
}

iUserObject::~iUserObject() { mpVars.reset(); }

cEdVarInstance* iUserObject::GetVar(const tWString& asName) const {
  return mpVars ? mpVars->GetVarInstanceByName(asName) : nullptr;
}

void iUserObject::SetVar(const tWString& asName, const tWString& asValue, bool abForce) {
  SetVarInstanceValue(GetVar(asName), asValue, abForce);
}

void iUserObject::SetVarInstanceValue(cEdVarInstance* apVar, const tWString& asValue, bool abForce) {
  if (apVar == nullptr) return;
  // A false from SetValue ends the call unless forced; forcing sends the value to the engine side
  // and marks the object modified regardless.
  if (!apVar->SetValue(asValue) && !abForce) return;
  ApplyVarValue(apVar, asValue);
  SetModified(true);
}

void iUserObject::SetUserType(iUserTypeNode* apType, bool abForce) {
  iEdObjectType* pOldType = GetType();
  auto* pOldNode = dynamic_cast<iUserTypeNode*>(pOldType);
  if (!abForce) {
    if (apType == nullptr || apType == pOldType) return;
    if (pOldNode == nullptr || pOldNode->GetUserTypeRoot() != apType->GetUserTypeRoot()) return;
  }
  // At construction the object is not in its entry yet; the container adds it when it is made.
  cEdObjectTypeEntry* pOldEntry = GetEntry();
  const bool bListed = pOldEntry && pOldEntry->HasObject(this);
  if (bListed) pOldEntry->RemoveObject(this);
  // With old variables Health and Speed and new ones Speed and Range, only Speed carries over. The
  // map has to be filled before the reset destroys the old instance.
  tWStringMap mapValues;
  if (mpVars) mpVars->GetValueMap(mapValues);
  mpVars.reset();
  cEdObjectContainer* pContainer = pOldEntry ? pOldEntry->GetContainer() : nullptr;
  // Without a new type or a container the object keeps its old entry.
  cEdObjectTypeEntry* pNewEntry = apType && pContainer ? apType->GetContainerEntry(pContainer) : pOldEntry;
  SetEntry(pNewEntry);
  if (bListed && pNewEntry) pNewEntry->AddObject(this);
  mpVars.reset(NewValues(apType));
  if (mpVars) mpVars->SetValuesFromMap(mapValues);
  mbUserTypeChanged = apType != pOldType;
}

iEdAction* iUserObject::CreateSetUserTypeAction(iUserTypeNode* apType) {
  return new cEdActionSetObjectUserType(this, apType);
}

iEdAction* iUserObject::CreateSetVarAction(const tWString& asName, const tWString& asValue) {
  return new cEdActionSetObjectVar(this, asName, asValue);
}

// ---- iUserObjData ----

iUserObjData::iUserObjData(iEdObjectType* apType) : iEdScnObjData(apType), mpVars(NewValues(apType)) {}

iUserObjData::~iUserObjData() = default;

void iUserObjData::RebindUserType(iUserTypeNode* apType) {
  if (apType == nullptr || apType == GetType()) return;
  tWStringMap mapValues;
  if (mpVars) mpVars->GetValueMap(mapValues);
  RebindType(apType);
  mpVars.reset(NewValues(apType));
  if (mpVars) mpVars->SetValuesFromMap(mapValues);
}

void iUserObjData::CopyFromObject(iEdObject* apObject) {
  iEdScnObjData::CopyFromObject(apObject);
  auto* pObject = dynamic_cast<iUserObject*>(apObject);
  if (pObject && mpVars) mpVars->CopyValuesFrom(pObject->GetVariables());
}

void iUserObjData::CopyToObject(iEdObject* apObject, int alPass) {
  iEdScnObjData::CopyToObject(apObject, alPass);
  auto* pObject = dynamic_cast<iUserObject*>(apObject);
  // The base copy runs on each pass, the variables on pass 1 alone.
  if (alPass != 1 || pObject == nullptr || mpVars == nullptr) return;
  for (int i = 0; i < mpVars->GetVarInstanceNum(); ++i) {
    cEdVarInstance* pMine = mpVars->GetVarInstance(i);
    cEdVarInstance* pTheirs = pObject->GetVar(pMine->GetName());
    if (pTheirs == nullptr) continue;
    // The result of SetValue is not consulted, so the engine side gets the value whether or not
    // the variable accepted a change.
    pTheirs->SetValue(pMine->GetValue());
    pObject->ApplyVarValue(pTheirs, pMine->GetValue());
    pObject->SetModified(true);
  }
}

bool iUserObjData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
  cXmlElement* pVars = apElement->CreateChildElement("UserVariables");
  if (mpVars) mpVars->SaveValues(pVars);
  return true;
}

bool iUserObjData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdScnObjData::LoadSpecificFromElement(apElement)) return false;
  // Reading only; the element API finds children through a mutable node.
  auto* pElement = const_cast<cXmlElement*>(apElement);
  // A missing element is no error: the values stay as they are and loading succeeds.
  if (cXmlElement* pVars = pElement->GetFirstElement("UserVariables"); pVars && mpVars) mpVars->LoadValues(pVars);
  return true;
}

// Merges variable by variable, with apBase as the common ancestor. With base 10 and mine 10,
// theirs of 20 is taken over. With mine 15 and theirs 20 both sides changed: 15 stays if this data
// is newer, otherwise 20 is taken and abChanged is set. With theirs still 10, mine stays. A
// variable absent from either of the other two is skipped.
void iUserObjData::MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                                      bool& abChanged) {
  iEdScnObjData::MergeChangedValues(apOther, apBase, abThisIsNewer, abChanged);
  auto* pTheirs = dynamic_cast<iUserObjData*>(apOther);
  auto* pBase = dynamic_cast<iUserObjData*>(apBase);
  if (mpVars == nullptr || pTheirs == nullptr || pBase == nullptr || pTheirs->mpVars == nullptr ||
      pBase->mpVars == nullptr)
    return;
  for (int i = 0; i < mpVars->GetVarInstanceNum(); ++i) {
    cEdVarInstance* pMine = mpVars->GetVarInstance(i);
    cEdVarInstance* pTheirVar = pTheirs->mpVars->GetVarInstanceByName(pMine->GetName());
    cEdVarInstance* pBaseVar = pBase->mpVars->GetVarInstanceByName(pMine->GetName());
    if (pTheirVar == nullptr || pBaseVar == nullptr) continue;
    const bool bTheirsChanged = pTheirVar->GetValue() != pBaseVar->GetValue();
    if (pMine->GetValue() == pBaseVar->GetValue()) {
      if (bTheirsChanged) pMine->SetValue(pTheirVar->GetValue());
    } else if (bTheirsChanged && !abThisIsNewer) {
      pMine->SetValue(pTheirVar->GetValue());
      abChanged = true;
    }
  }
}

}  // namespace vyke
