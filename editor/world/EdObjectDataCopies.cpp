/*
 * Keeps at most one data per type in each of two separate lists: CopyOf refills its copy for the
 * next object, while Take and GiveBack pass a spare out and back in.
 */
#include "editor/world/EdObjectDataCopies.h"

#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"

namespace vyke {

cEdObjectDataCopies::cEdObjectDataCopies() = default;
// Defined here because destroying the unique_ptrs needs the complete iEdObjectData, which the
// header only declares.
cEdObjectDataCopies::~cEdObjectDataCopies() = default;

iEdObjectData* cEdObjectDataCopies::CopyOf(iEdObject* apObject) {
  iEdObjectType* pType = apObject ? apObject->GetType() : nullptr;
  if (pType == nullptr) return nullptr;
  // A save meets few types.
  auto it = mvCopies.begin();
  while (it != mvCopies.end() && it->first != pType) ++it;
  if (it != mvCopies.end() && it->second && it->second->ResetForCopy()) {
    it->second->CopyFromObject(apObject);
    return it->second.get();
  }
  std::unique_ptr<iEdObjectData> pCopy(apObject->CreateDataCopy());
  if (it == mvCopies.end()) it = mvCopies.insert(mvCopies.begin(), {pType, nullptr});
  it->second = std::move(pCopy);
  return it->second.get();
}

iEdObjectData* cEdObjectDataCopies::Take(iEdObjectType* apType) {
  if (apType == nullptr) return nullptr;
  // release leaves a null spare in the list, so a second Take before a GiveBack makes a new data.
  for (auto& [pType, pSpare] : mvSpares) {
    if (pType != apType || pSpare == nullptr) continue;
    // A data made before the type's properties changed holds the old values.
    if (pSpare->GetPropLayout() == apType->GetPropLayout().get()) return pSpare.release();
    pSpare.reset();
    break;
  }
  return apType->CreateData();
}

void cEdObjectDataCopies::GiveBack(iEdObjectData* apData) {
  // Owned from here on, so the early return deletes it.
  std::unique_ptr<iEdObjectData> pData(apData);
  if (pData == nullptr || pData->GetType() == nullptr || !pData->ResetForCopy()) return;
  iEdObjectType* pType = pData->GetType();
  auto it = mvSpares.begin();
  while (it != mvSpares.end() && it->first != pType) ++it;
  if (it == mvSpares.end()) it = mvSpares.insert(mvSpares.begin(), {pType, nullptr});
  // Deletes a spare already held for the type.
  it->second = std::move(pData);
}

}  // namespace vyke
