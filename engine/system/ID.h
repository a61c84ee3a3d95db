#pragma once

// tID: the engine's object identifier, shared by every subsystem that names objects by id.

#include <compare>
#include <cstdint>

namespace vyke {

struct tID {
  // The ID space is a byte held in a 32-bit field.
  uint32_t mlSpace;
  uint32_t mlCheck;
  uint32_t mlIndex;

  constexpr tID() : mlSpace(255), mlCheck(0xFFFFFFFFu), mlIndex(0xFFFFFFFFu) {}
  constexpr tID(uint32_t alSpace, uint32_t alCheck, uint32_t alIndex)
      : mlSpace(alSpace), mlCheck(alCheck), mlIndex(alIndex) {}

  // Field by field, in declaration order.
  constexpr auto operator<=>(const tID&) const = default;
};

// Marks "no object"; a default-constructed tID equals it.
inline constexpr tID tID_Invalid(255, 0xFFFFFFFFu, 0xFFFFFFFFu);

}  // namespace vyke
