#pragma once

// cXmlTextArena: the texts of one read of a document. It holds the text read, whose plain
// attribute values the elements of the read point into where they lie (the reader ends each with
// a zero in place of its closing quote), and copies of the attribute names and of the values the
// reader had to make anew, in a few large blocks, zero-terminated. The elements of the read share
// it (a std::shared_ptr each), so it lives as long as the last of them; it is filled by the one
// reader and never changed afterwards, so elements on other threads may read it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vyke {

class cXmlTextArena {
 public:
  // apText: the text read, zero-terminated after alTextSize bytes, kept as long as the arena;
  // alTextSize also bounds the blocks of the copies.
  cXmlTextArena(std::unique_ptr<char[]> apText, size_t alTextSize);

  cXmlTextArena(const cXmlTextArena&) = delete;
  cXmlTextArena& operator=(const cXmlTextArena&) = delete;

  // The text read, which only its reader changes, while it reads.
  char* GetText() const { return mpText.get(); }
  // Whether the byte lies in the text read, its terminating zero included.
  bool InText(const char* apByte) const {
    const auto lAt = reinterpret_cast<uintptr_t>(apByte), lText = reinterpret_cast<uintptr_t>(mpText.get());
    return mpText != nullptr && lAt >= lText && lAt <= lText + mlTextSize;
  }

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

  std::unique_ptr<char[]> mpText;
  size_t mlTextSize;
  std::vector<std::unique_ptr<char[]>> mvBlocks;
  char* mpFree = nullptr;
  size_t mlFree = 0;
  size_t mlBlockSize;
};

}  // namespace vyke
