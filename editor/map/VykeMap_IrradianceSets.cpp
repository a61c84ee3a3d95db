// The map's preview of its irradiance sets.

#include <algorithm>
#include <vector>

#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/scene/LightBox.h"

namespace vyke {

void cVykeMap::ApplyIrradianceSets() {
  iEdObjectType* pBoxType = GetTypeByName(u"Light.Box");
  cEdObjectTypeEntry* pEntry = pBoxType ? pBoxType->GetMainEntry() : nullptr;
  if (pEntry) {
    cEdObjectIterator it;
    pEntry->GetObjectIterator(it, true, false);
    while (it.HasNext()) {
      auto* pLight = dynamic_cast<cEdObjBoxLight*>(it.Next());
      if (cLightBox* pBox = pLight ? pLight->GetEngineBoxLight() : nullptr) pBox->ResetIrradianceSets();
    }
  }
  std::vector<cEdIrradianceSet*> vSets;
  for (const auto& pSet : mvIrradianceSets) vSets.push_back(pSet.get());
  std::stable_sort(vSets.begin(), vSets.end(),
                   [](cEdIrradianceSet* a, cEdIrradianceSet* b) { return a->GetPriority() < b->GetPriority(); });
  for (cEdIrradianceSet* pSet : vSets) pSet->ApplyPreview(GetEngineWorld());
}

}  // namespace vyke
