#pragma once

// cEdTimeStamp: the creation and modification stamps of editor objects, seconds since 1970 of
// the local date and time taken as standard time. Maps store these numbers, so the rule stays
// the same everywhere: during daylight-saving time a stamp reads one hour later than the
// true time, and a stamp written is the stamp read back in the same time zone.

#include <cstdint>

namespace vyke {

class cDate;

class cEdTimeStamp {
 public:
  // 0 for a date the C library cannot place.
  static uint64_t FromDate(const cDate& aDate);
  static uint64_t Now();
};

}  // namespace vyke
