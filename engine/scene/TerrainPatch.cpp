#include "engine/scene/TerrainPatch.h"

#include <new>

#include "engine/system/MemoryManager.h"

namespace vyke {

namespace {

constexpr uint32_t kBoundingVolumeMemoryType = 0;
constexpr uint32_t kBoundingVolumeSlot = 1;

}  // namespace

void cTerrainPatch::cBoundingVolumeDeleter::operator()(cBoundingVolume* apVolume) const {
  cMemoryManager::PoolFree(apVolume, kBoundingVolumeMemoryType, kBoundingVolumeSlot);
}

cTerrainPatch::cTerrainPatch() {
  // The terrain chooses its patches by level of detail; none is left out by distance.
  SetCulledByDistance(false);
  void* pMemory = cMemoryManager::PoolAllocate(kBoundingVolumeMemoryType, kBoundingVolumeSlot,
                                               sizeof(cBoundingVolume), alignof(cBoundingVolume));
  if (pMemory == nullptr) return;
  mpBoundingVolume.reset(new (pMemory) cBoundingVolume());
  mpBoundingVolume->SetLocalMinMax(cVector3f(0, 0, 0), cVector3f(1, 1, 1));
}

}  // namespace vyke
