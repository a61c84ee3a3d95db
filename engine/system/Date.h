#pragma once

// cDate: a calendar date and time in local time, as the platform services report it.

#include <cstdint>

namespace vyke {

class cDate {
 public:
  uint8_t seconds = 0;
  uint8_t minutes = 0;
  uint8_t hours = 0;
  uint8_t month_day = 0;
  // 0 to 11, January = 0.
  uint8_t month = 0;
  uint16_t year = 0;
  // 0 to 6, Sunday = 0.
  uint8_t week_day = 0;
  // 0 to 365.
  uint16_t year_day = 0;
};

}  // namespace vyke
