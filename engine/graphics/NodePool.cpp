#include "engine/graphics/NodePool.h"

namespace vyke {

std::pmr::memory_resource* GetNodePool() {
#if defined(__SANITIZE_ADDRESS__)
  return std::pmr::new_delete_resource();
#else
  // Never destroyed: the containers of static objects may free their nodes after it would be.
  static std::pmr::memory_resource* const pPool = new std::pmr::synchronized_pool_resource();
  return pPool;
#endif
}

}  // namespace vyke
