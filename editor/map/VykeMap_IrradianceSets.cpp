// The map's preview of its irradiance sets.

#include <algorithm>
#include <string>
#include <vector>

#include "editor/map/VykeMap.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdIrradianceSetActions.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/graphics/SphericalHarmonicsGenerator.h"
#include "engine/scene/LightBox.h"
#include "engine/setup/Engine.h"

namespace vyke {

// Runs in two passes: the engine light behind each box light first drops the sets it holds, then
// the map's sets are put on again from the lowest priority to the highest. Without the first pass,
// what an earlier preview left on the lights would still be there. A map with no "Light.Box" type
// or main entry skips the reset only.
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
  // The stable sort keeps sets of equal priority in the map's own order: priorities 2, 0, 2 for A,
  // B, C are applied as B, A, C.
  std::stable_sort(vSets.begin(), vSets.end(),
                   [](cEdIrradianceSet* a, cEdIrradianceSet* b) { return a->GetPriority() < b->GetPriority(); });
  for (cEdIrradianceSet* pSet : vSets) pSet->ApplyPreview(GetEngineWorld());
}

cEdActionAddIrradianceSet* cVykeMap::CreateActionAddIrradianceSet(const tString& asSourceName, tString* apName) {
  tString sName = asSourceName;
  if (sName.empty() || GetIrradianceSet(sName) != nullptr) {
    // An empty name gives "NewIrrSet_1"; a taken "hall" gives "hall_clone_1", then "hall_clone_2"
    // if that is taken too. A free name is kept as it was passed.
    const tString sStem = asSourceName.empty() ? tString("NewIrrSet_") : asSourceName + "_clone_";
    for (int i = 1;; ++i) {
      sName = sStem + std::to_string(i);
      if (GetIrradianceSet(sName) == nullptr) break;
    }
  }
  if (apName) *apName = sName;
  return new cEdActionAddIrradianceSet(this, sName);
}

cEdActionRemoveIrradianceSet* cVykeMap::CreateActionRemoveIrradianceSet(cEdIrradianceSet* apSet) {
  return apSet ? new cEdActionRemoveIrradianceSet(this, apSet) : nullptr;
}

// Built on first use and then kept. While the engine, its scene or its graphics is absent the
// result is null and nothing is stored, so a later call tries again.
cSphericalHarmonicsGenerator* cVykeMap::GetSHGenerator() {
  if (mpSHGenerator == nullptr) {
    cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
    if (pEngine == nullptr || pEngine->GetScene() == nullptr || pEngine->GetGraphics() == nullptr) return nullptr;
    mpSHGenerator = std::make_unique<cSphericalHarmonicsGenerator>(pEngine->GetScene(), pEngine->GetGraphics());
  }
  // A map that was loaded again has another engine world.
  if (mpSHGenerator->GetWorld() != GetEngineWorld()) mpSHGenerator->SetWorld(GetEngineWorld());
  return mpSHGenerator.get();
}

}  // namespace vyke
