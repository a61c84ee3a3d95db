#pragma once

// SHA-256 and HMAC-SHA-256, for files the program must trust only when it wrote them itself.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyke {

using tSha256Digest = std::array<uint8_t, 32>;

class cSha256 {
 public:
  cSha256();
  void Add(const void* apData, size_t alSize);
  tSha256Digest Finish();

  static tSha256Digest Of(const void* apData, size_t alSize);
  // The keyed hash of the data; any key length.
  static tSha256Digest Hmac(const void* apKey, size_t alKeySize, const void* apData, size_t alSize);
  // Compares in time independent of where the digests differ.
  static bool Equal(const tSha256Digest& aA, const tSha256Digest& aB);

 private:
  void Block(const uint8_t* apBlock);

  std::array<uint32_t, 8> mvState;
  std::array<uint8_t, 64> mvBuffer{};
  size_t mlBuffered = 0;
  uint64_t mlTotal = 0;
};

}  // namespace vyke
