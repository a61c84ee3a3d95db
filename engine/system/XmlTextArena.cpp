#include "engine/system/XmlTextArena.h"

#include <algorithm>

namespace vyke {

namespace {
// The names and values of a text take less room than the text, so a small document needs one
// block of its size; a large one takes blocks of this size, so little is left unused.
constexpr size_t kMaxBlock = size_t(1) << 20;
constexpr size_t kMinBlock = 256;
}  // namespace

cXmlTextArena::cXmlTextArena(size_t alTextSize)
    : mlBlockSize(std::clamp(alTextSize + 1, kMinBlock, kMaxBlock)) {}

void cXmlTextArena::NewBlock(size_t alNeeded) {
  const size_t lSize = std::max(mlBlockSize, alNeeded);
  mvBlocks.emplace_back(new char[lSize]);
  mpFree = mvBlocks.back().get();
  mlFree = lSize;
}

}  // namespace vyke
