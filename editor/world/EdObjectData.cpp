/*
 * Carries an editor object's state between a live object, an XML element and the values held here.
 * Reading runs from CreateObjectFromElement, which gets a data and fills it through
 * LoadFromElement, to CreateObject, which settles ID and name against the container before the
 * object is made. Saving runs the other way, through CopyFromObject and SaveToElement. Property
 * values sit in lists, one per pass of CopyToObject, and a layout maps names and IDs to positions
 * among them. Merge pairs values by position, so its three data need matching lists.
 */
#include "editor/world/EdObjectData.h"

#include <memory>
#include <string_view>

#include "editor/world/EdObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectDataCopies.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdTimeStamp.h"
#include "editor/world/EdWorld.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {
// GetVec2f and GetVec3f return these by reference when a property is missing, so they must outlive
// the call; a local would dangle.
const cVector2f gvZero2(0, 0);
const cVector3f gvZero3(0, 0, 0);

std::string Narrow(const tWString& asText) { return cSystem::WideToUtf8(asText); }

// cString::To16Char into the string's own room.
void WidenInto(tWString& asTo, const tString& asFrom) {
  asTo.resize(asFrom.size());
  // The cast keeps bytes from 128 up positive: 0xE9 becomes 0x00E9, where a signed char would
  // widen to 0xFFE9.
  for (size_t i = 0; i < asFrom.size(); ++i) asTo[i] = static_cast<unsigned char>(asFrom[i]);
}
}  // namespace

iEdObjectData::iEdObjectData(iEdObjectType* apType, bool abSaveID, bool abSaveName)
    : mpType(apType), mbSaveID(abSaveID), mbSaveName(abSaveName) {
  if (mpType) msName = cString::To16Char(mpType->GetXmlElementName());
}

iEdObjectData::~iEdObjectData() = default;

// ---- Copying between data and object ----

void iEdObjectData::CopyFromObject(iEdObject* apObject) {
  if (apObject == nullptr) return;
  mpEntry = apObject->GetEntry();
  mlID = apObject->GetID();
  msName = apObject->GetName();
  mlCreStamp = apObject->GetCreStamp();
  mlModStamp = apObject->GetModStamp();
  for (iPropVal* pValue : mValues.GetAll()) pValue->GetFromObject(apObject);
}

// Only the type and the entry change; the values and their layout stay. A null or unchanged type
// does nothing, and a data without an entry stays unbound.
void iEdObjectData::RebindType(iEdObjectType* apType) {
  if (apType == nullptr || apType == mpType) return;
  cEdObjectContainer* pContainer = mpEntry ? mpEntry->GetContainer() : nullptr;
  mpType = apType;
  if (pContainer) mpEntry = apType->GetContainerEntry(pContainer);
}

void iEdObjectData::ResetDataForCopy() {
  mpEntry = nullptr;
  mlID = kNoID;
  if (mpType) {
    WidenInto(msName, mpType->GetXmlElementName());
  } else {
    msName.clear();
  }
  mlCreStamp = 0;
  mlModStamp = 0;
  for (iPropVal* pValue : mValues.GetAll()) pValue->ResetToDefault();
}

// Each call sets just the values of list alPass, so a full copy takes one call for every pass from
// 0 to kPropListNum - 1; a pass outside that range does nothing.
void iEdObjectData::CopyToObject(iEdObject* apObject, int alPass) {
  if (apObject == nullptr || alPass < 0 || alPass >= iEdObjectType::kPropListNum) return;
  if (alPass == 0) {
    apObject->SetID(mlID);
    apObject->SetName(msName);
    apObject->SetCreStamp(mlCreStamp);
    apObject->SetModStamp(mlModStamp);
  }
  for (iPropVal* pValue : mValues.GetList(alPass)) pValue->SetToObject(apObject);
}

// ---- XML ----

bool iEdObjectData::LoadFromElement(const cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  // What the element leaves out. One walk over the attributes, in the order they are stored,
  // reads the ID, name and stamps and every property value, each value found by its
  // attribute's name in the layout's table.
  mlID = kNoID;
  msName.clear();
  mlCreStamp = 0;
  mlModStamp = 0;
  // Values are not cleared here: a property whose attribute is missing keeps what it held, so a
  // reused data must be reset before it is read into. Without a layout no property is read.
  const cEdPropLayout* pLayout = mValues.GetLayout();
  const std::span<iPropVal* const> vValues = mValues.GetAll();
  for (const tXmlAttribute& attribute : apElement->GetAttributes()) {
    const std::string_view sName = attribute.msName;
    const char* sValue = attribute.msValue.c_str();
    if (sName.size() == 2 && sName == "ID") {
      // Read unsigned: IDs of the pools with indices from 128 up lie above the signed range and
      // must come back as written; "-1" still reads as no ID.
      mlID = cString::ToUInt(sValue, kNoID);
    } else if (sName.size() == 4 && sName == "Name") {
      // Widened byte by byte, as the attribute getter widens, spaces made underscores.
      msName.reserve(attribute.msValue.size());
      for (const char* p = sValue; *p != '\0'; ++p) {
        const char16_t c = static_cast<unsigned char>(*p);
        msName.push_back(c == u' ' ? u'_' : c);
      }
    } else if (sName.size() == 8 && sName == "CreStamp") {
      mlCreStamp = cString::ToUInt64(sValue, 0);
    } else if (sName.size() == 8 && sName == "ModStamp") {
      mlModStamp = cString::ToUInt64(sValue, 0);
    }
    // The fixed names are looked up too, so a property that is itself called Name gets the text as
    // well. FindByName can give several indices, and each of those values is loaded from the same
    // text.
    if (pLayout == nullptr) continue;
    for (uint32_t lIndex : pLayout->FindByName(sName)) vValues[lIndex]->LoadFromText(sValue);
  }
  return LoadSpecificFromElement(apElement);
}

bool iEdObjectData::SaveToElement(cXmlElement* apParent, cXmlElement** apOutElement) {
  if (apOutElement) *apOutElement = nullptr;
  if (apParent == nullptr || mpType == nullptr) {
    Error("Object data '%s' saved without a parent element\n", Narrow(msName).c_str());
    return false;
  }
  // Built apart and only then handed to the parent, so a failed kind leaves the parent as it was.
  auto pElement = std::make_unique<cXmlElement>(mpType->GetXmlElementName(), apParent);
  // The four attributes below, one per value, and room for a few of the kind's own.
  pElement->ReserveAttributes(8 + mValues.GetAll().size());
  pElement->DeferAttributeOrder();
  if (mbSaveID) pElement->SetAttributeUInt("ID", mlID);
  if (mbSaveName) pElement->SetAttributeString("Name", cString::To8Char(msName));
  pElement->SetAttributeUInt64("CreStamp", mlCreStamp);
  pElement->SetAttributeUInt64("ModStamp", mlModStamp);
  for (iPropVal* pValue : mValues.GetAll()) pValue->SaveToElement(pElement.get());
  if (!SaveSpecificToElement(pElement.get())) return false;
  // Closes what DeferAttributeOrder opened, once the kind has added its own attributes and before
  // the parent gets the element.
  pElement->SettleAttributes();
  cXmlElement* pAdded = pElement.release();
  apParent->AddChild(pAdded);
  if (apOutElement) *apOutElement = pAdded;
  return true;
}

// ---- Creating the live object ----

uint32_t iEdObjectData::ChooseID(cEdObjectContainer* apContainer, cEdObjectIdPool* apPool, bool abForceNewID,
                                 bool& abRegisterDefault, bool& abRegisterRedirection) {
  const uint32_t lOldID = mlID;
  iEdWorld* pWorld = apContainer->GetWorld();
  // While the world loads, an ID is kept only if it belongs to the pool meant for this data;
  // otherwise the data moves to a new ID. apPool, when given, takes the place of the container's
  // choice.
  if (pWorld && pWorld->IsLoading()) {
    cEdObjectIdPool* pPool = apPool ? apPool : apContainer->PoolForData(this);
    // The order of the tests matters: pPool is checked for null before IsUsed is called on it. An
    // ID already used counts as a clash even in the right pool.
    const bool bRedirect =
        abForceNewID || pPool == nullptr || pPool != apContainer->PoolForID(lOldID) || pPool->IsUsed(lOldID);
    if (!bRedirect) {
      return lOldID == kNoID ? pPool->NewID() : lOldID;
    }
    cEdObjectIdPool* pSource = pPool;
    if (pSource == nullptr) pSource = apContainer->PoolForID(lOldID);
    if (pSource == nullptr) pSource = apContainer->GetPoolForNewIDs();
    const uint32_t lNewID = pSource->NewID();
    Warning("Loaded data with ID %d, redirecting to ID %d\n", static_cast<int>(lOldID), static_cast<int>(lNewID));
    // Flags only: CreateObject does the registering once the object exists, and skips it when the
    // old ID was kNoID.
    abRegisterDefault = true;
    abRegisterRedirection = true;
    return lNewID;
  }
  // Outside loading the old ID decides the pool unless apPool is given, and it is kept when that
  // pool accepts it and has it free.
  if (lOldID == kNoID) return apContainer->GetPoolForNewIDs()->NewID();
  cEdObjectIdPool* pPool = apPool ? apPool : apContainer->PoolForID(lOldID);
  if (pPool == nullptr) pPool = apContainer->GetPoolForNewIDs();
  if (!pPool->IsValidFor(lOldID) || pPool->IsUsed(lOldID)) {
    abRegisterRedirection = true;
    return pPool->NewID();
  }
  return lOldID;
}

// The older holder keeps the name. With a stamp of 20 here and 10 on the object already
// registered, this data is renamed; with 10 here and 20 there, the registered object is. It needs
// mpEntry, so CreateObject sets that first; without an entry or a registry no name is checked.
void iEdObjectData::ResolveNameClash() {
  cEdObjectNameRegistry* pRegistry = mpEntry ? mpEntry->GetNameRegistry() : nullptr;
  if (pRegistry == nullptr) return;
  iEdObject* pOther = pRegistry->GetObject(msName);
  if (pOther == nullptr) return;
  const tWString sConflict = pRegistry->MakeUniqueName(msName, false, u"_(Conflict", u")");
  if (mlCreStamp > pOther->GetCreStamp()) {
    msName = sConflict;
  } else if (mlCreStamp < pOther->GetCreStamp()) {
    pOther->SetName(sConflict);
  } else {
    // Equal stamps give no older side, so both are renamed: two objects called Lamp become
    // Lamp_(Conflict_Present) and Lamp_(Conflict_Added). The other goes first, because its name is
    // built from msName before the next line changes it.
    pOther->SetName(msName + u"_(Conflict" + u"_Present)");
    msName += u"_(Conflict" u"_Added)";
  }
}

// The data changes along the way: it keeps the entry, the ID and possibly the new name chosen for
// the object. The old ID is held in a local because mlID is overwritten.
iEdObject* iEdObjectData::CreateObject(cEdObjectContainer* apContainer, cEdObjectIdPool* apPool, bool abForceNewID) {
  const uint32_t lOldID = mlID;
  bool bRegisterDefault = false;
  bool bRegisterRedirection = false;
  if (apContainer) {
    mpEntry = mpType ? mpType->GetContainerEntry(apContainer) : nullptr;
    mlID = ChooseID(apContainer, apPool, abForceNewID, bRegisterDefault, bRegisterRedirection);
    ResolveNameClash();
  }

  iEdObject* pObject = CreateTypeSpecificObject();
  if (pObject == nullptr || !pObject->Create()) {
    Error("Could not create object %s of type %s, with ID: %d\n", Narrow(msName).c_str(),
          mpType ? Narrow(mpType->GetFullName()).c_str() : "", static_cast<int>(mlID));
    if (pObject) {
      // Its ID was registered while it was being made; the pool must not keep the deleted object.
      pObject->SetID(kNoID);
      delete pObject;
    }
    return nullptr;
  }
  pObject->SetCreationTicks(cSystem::GetApplicationTime());
  if (apContainer) {
    if (cEdObjectTypeEntry* pEntry = pObject->GetEntry()) pEntry->AddObject(pObject);
    // Later look-ups of the old ID, such as references of other loaded objects, reach the new one.
    if (lOldID != kNoID && lOldID != mlID) {
      // If ID 5 became 9 while loading, both pools map 5 to the new object; if that happened at
      // another time, only the redirections pool does.
      if (bRegisterDefault) apContainer->GetDefaultPool()->Register(lOldID, pObject);
      if (bRegisterRedirection) apContainer->GetRedirectionsPool()->Register(lOldID, pObject);
    }
  }
  return pObject;
}

cEdActionCreateObject* iEdObjectData::CreateCreateObjectAction(cEdObjectContainer* apContainer, bool abFinish,
                                                               bool abSkipValidation, cEdObjectIdPool* apPool) {
  mpEntry = mpType && apContainer ? mpType->GetContainerEntry(apContainer) : nullptr;
  return new cEdActionCreateObject(this, abFinish, abSkipValidation, apPool);
}

iEdObject* iEdObjectData::CreateObjectFromElement(cEdObjectContainer* apContainer, iEdObjectType* apType,
                                                  const cXmlElement* apElement, cEdObjectDataCopies* apSpares) {
  if (apType == nullptr || apElement == nullptr) return nullptr;
  // The data belongs to this function until an object takes it, so each way out below must hand it
  // on or drop it.
  iEdObjectData* pData = apSpares ? apSpares->Take(apType) : apType->CreateData();
  if (pData == nullptr) {
    Error("Error creating object from XML - type '%s' - NULL data created\n", Narrow(apType->GetFullName()).c_str());
    return nullptr;
  }
  // With spares the data goes back to them and may be used again; one made directly by the type is
  // deleted.
  auto dropData = [&] {
    if (apSpares) {
      apSpares->GiveBack(pData);
    } else {
      delete pData;
    }
  };
  if (!pData->LoadFromElement(apElement)) {
    Error("Error creating object from XML - type '%s', ID %d\n", Narrow(apType->GetFullName()).c_str(),
          static_cast<int>(pData->GetID()));
    dropData();
    return nullptr;
  }
  iEdObject* pObject = pData->CreateObject(apContainer, nullptr, false);
  // The object keeps its data until it is finished, or deletes it when destroyed before that;
  // without an object nothing keeps it. An object whose finish takes nothing from the data lets
  // a spare go back at once.
  if (pObject == nullptr) {
    dropData();
    return nullptr;
  }
  if (apSpares && !pData->NeedsFinishing()) {
    // The object must let go first: the next element may be read into the same data, or GiveBack
    // may delete it.
    pObject->ReleaseData();
    apSpares->GiveBack(pData);
  } else {
    pObject->AdoptData();
  }
  return pObject;
}

iEdObject* iEdObjectData::CreateObjectFromElement(cEdObjectContainer* apContainer, const cXmlElement* apElement) {
  if (apElement == nullptr) return nullptr;
  iEdWorld* pWorld = apContainer ? apContainer->GetWorld() : nullptr;
  iEdObjectType* pRoot = pWorld ? pWorld->GetRootType() : nullptr;
  iEdObjectType* pType = pRoot ? pRoot->FindTypeForElement(apElement) : nullptr;
  if (pType == nullptr) {
    Error("No proper type found for element <%s>\n", apElement->GetValue().c_str());
    Error("Error creating object from XML - No proper type found for element <%s>\n", apElement->GetValue().c_str());
    return nullptr;
  }
  return CreateObjectFromElement(apContainer, pType, apElement);
}

// ---- Merge ----

void iEdObjectData::Merge(iEdObjectData* apOther, iEdObjectData* apBase) {
  if (apOther == nullptr || apBase == nullptr) return;
  bool bChanged = false;
  for (int lList = 0; lList < iEdObjectType::kPropListNum; ++lList) {
    const std::span<iPropVal* const> vMine = mValues.GetList(lList);
    const std::span<iPropVal* const> vOther = apOther->mValues.GetList(lList);
    const std::span<iPropVal* const> vBase = apBase->mValues.GetList(lList);
    // Values are paired by index, so lists of different lengths cannot be matched.
    if (vOther.size() != vMine.size() || vBase.size() != vMine.size()) {
      Error("Merging object data '%s' with data of another type\n", Narrow(msName).c_str());
      return;
    }
    for (size_t i = 0; i < vMine.size(); ++i) {
      const bool bOtherChanged = !vOther[i]->IsEqual(vBase[i]);
      // With base 1: mine 1 and other 2 gives 2; mine 3 and other 1 keeps 3; mine 3 and other 2 is
      // a clash that the stamps decide.
      if (vMine[i]->IsEqual(vBase[i])) {
        if (bOtherChanged) vMine[i]->CopyFrom(vOther[i]);
      } else if (bOtherChanged && !(mlModStamp > apOther->mlModStamp)) {
        // Changed on both sides: the newer edit wins, the other side on equal stamps.
        vMine[i]->CopyFrom(vOther[i]);
        bChanged = true;
      }
    }
  }
  // abThisIsNewer is false on equal stamps, matching the tie rule for the values above.
  MergeChangedValues(apOther, apBase, mlModStamp > apOther->mlModStamp, bChanged);
  // Stamped last, since the comparisons above need the stamp of the edit itself.
  if (bChanged) mlModStamp = cEdTimeStamp::Now();
}

// ---- Property values ----

iPropVal* iEdObjectData::GetPropValue(int alId, ePropType aKind) const {
  // -1 stands both for no layout and for no match. The kind must match as well as the ID: asking
  // for an int where the ID belongs to a float gives null.
  const cEdPropLayout* pLayout = mValues.GetLayout();
  const int lIndex = pLayout ? pLayout->FindById(alId, aKind) : -1;
  return lIndex < 0 ? nullptr : mValues.GetAll()[static_cast<size_t>(lIndex)];
}

template <class T>
iPropVal* iEdObjectData::SetTyped(int alId, const T& aValue) {
  // The look-up asks for the kind that belongs to T, which is what makes the static_cast valid. A
  // null return tells the caller that nothing was set.
  iPropVal* pValue = GetPropValue(alId, tPropKindTraits<T>::kKind);
  if (pValue) static_cast<cPropValTyped<T>*>(pValue)->Set(aValue);
  return pValue;
}

template <class T>
const T* iEdObjectData::GetTyped(int alId) const {
  iPropVal* pValue = GetPropValue(alId, tPropKindTraits<T>::kKind);
  return pValue ? &static_cast<cPropValTyped<T>*>(pValue)->Get() : nullptr;
}

iPropVal* iEdObjectData::SetInt(int alId, int alValue) { return SetTyped<int>(alId, alValue); }
iPropVal* iEdObjectData::SetUInt(int alId, uint32_t alValue) { return SetTyped<uint32_t>(alId, alValue); }
iPropVal* iEdObjectData::SetFloat(int alId, float afValue) { return SetTyped<float>(alId, afValue); }
iPropVal* iEdObjectData::SetBool(int alId, bool abValue) { return SetTyped<bool>(alId, abValue); }
iPropVal* iEdObjectData::SetVec2f(int alId, const cVector2f& avValue) { return SetTyped<cVector2f>(alId, avValue); }
iPropVal* iEdObjectData::SetVec3f(int alId, const cVector3f& avValue) { return SetTyped<cVector3f>(alId, avValue); }
iPropVal* iEdObjectData::SetColor(int alId, const cColor& aValue) { return SetTyped<cColor>(alId, aValue); }
iPropVal* iEdObjectData::SetString(int alId, const tString& asValue) { return SetTyped<tString>(alId, asValue); }

// Here and in the getters below, a missing property reads the same as one holding the default;
// GetPropValue tells them apart.
int iEdObjectData::GetInt(int alId) const {
  const int* pValue = GetTyped<int>(alId);
  return pValue ? *pValue : 0;
}
uint32_t iEdObjectData::GetUInt(int alId) const {
  const uint32_t* pValue = GetTyped<uint32_t>(alId);
  return pValue ? *pValue : 0;
}
float iEdObjectData::GetFloat(int alId) const {
  const float* pValue = GetTyped<float>(alId);
  return pValue ? *pValue : 0;
}
bool iEdObjectData::GetBool(int alId) const {
  const bool* pValue = GetTyped<bool>(alId);
  return pValue ? *pValue : false;
}
const cVector2f& iEdObjectData::GetVec2f(int alId) const {
  const cVector2f* pValue = GetTyped<cVector2f>(alId);
  return pValue ? *pValue : gvZero2;
}
const cVector3f& iEdObjectData::GetVec3f(int alId) const {
  const cVector3f* pValue = GetTyped<cVector3f>(alId);
  return pValue ? *pValue : gvZero3;
}
const cColor& iEdObjectData::GetColor(int alId) const {
  const cColor* pValue = GetTyped<cColor>(alId);
  return pValue ? *pValue : gTransparentBlack;
}
const tString& iEdObjectData::GetString(int alId) const {
  const tString* pValue = GetTyped<tString>(alId);
  return pValue ? *pValue : gsEmptyString;
}

}  // namespace vyke
