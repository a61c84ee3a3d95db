#include "engine/system/XmlTextArena.h"

#include <algorithm>
#include <utility>

namespace vyke {

namespace {
// The names copied are those of a few kinds of element, and the values copied those with
// entities or longer characters, mostly few: a block is a small part of the text, at most this.
constexpr size_t kMaxBlock = size_t(1) << 16;
constexpr size_t kMinBlock = 256;
}  // namespace

cXmlTextArena::cXmlTextArena(std::unique_ptr<char[]> apText, size_t alTextSize)
    : mpText(std::move(apText)), mlTextSize(alTextSize), mlBlockSize(std::clamp(alTextSize / 8 + 1, kMinBlock, kMaxBlock)) {}

void cXmlTextArena::NewBlock(size_t alNeeded) {
  const size_t lSize = std::max(mlBlockSize, alNeeded);
  mvBlocks.emplace_back(new char[lSize]);
  mpFree = mvBlocks.back().get();
  mlFree = lSize;
}

}  // namespace vyke
