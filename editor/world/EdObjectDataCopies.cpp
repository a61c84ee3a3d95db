#include "editor/world/EdObjectDataCopies.h"

#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"

namespace vyke {

cEdObjectDataCopies::cEdObjectDataCopies() = default;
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

}  // namespace vyke
