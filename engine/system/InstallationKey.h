#pragma once

// The secret of one installation: random bytes in a file only its user may read, made on first
// use. Files the program writes for itself (caches) are signed with it, so a file someone else
// wrote or damaged is refused before a reader that trusts its input sees it.

#include <array>
#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cInstallationKey {
 public:
  static constexpr size_t kSize = 32;
  using tKey = std::array<uint8_t, kSize>;

  // Reads the key file, or makes it (and its folder) readable by the user alone when it is
  // missing. False, with a logged error, for a file that is not a plain file of the user's with
  // no rights for others, or of the wrong size.
  static bool LoadOrCreate(const tWString& asPath, tKey& aKey);
};

}  // namespace vyke
