#pragma once

// cXmlTextArena: the attribute names and values one read of a document found, copied in a few
// large blocks, zero-terminated. The elements of the read point into it and share it (a
// std::shared_ptr each), so it lives as long as the last of them; it is filled by the one reader
// and never changed afterwards, so elements on other threads may read it.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace vyke {

class cXmlTextArena {
 public:
  // alTextSize: the size of the text read, which bounds the first block.
  explicit cXmlTextArena(size_t alTextSize);

  cXmlTextArena(const cXmlTextArena&) = delete;
  cXmlTextArena& operator=(const cXmlTextArena&) = delete;

  // A copy of the text followed by a zero, kept as long as the arena.
  std::string_view Add(std::string_view asText) {
    const size_t lNeeded = asText.size() + 1;
    if (mlFree < lNeeded) NewBlock(lNeeded);
    char* pOut = mpFree;
    if (!asText.empty()) std::char_traits<char>::copy(pOut, asText.data(), asText.size());
    pOut[asText.size()] = 0;
    mpFree += lNeeded;
    mlFree -= lNeeded;
    return std::string_view(pOut, asText.size());
  }

 private:
  void NewBlock(size_t alNeeded);

  std::vector<std::unique_ptr<char[]>> mvBlocks;
  char* mpFree = nullptr;
  size_t mlFree = 0;
  size_t mlBlockSize;
};

}  // namespace vyke
