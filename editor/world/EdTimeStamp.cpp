#include "editor/world/EdTimeStamp.h"

#include <ctime>

#include "engine/system/Date.h"
#include "engine/system/System.h"

namespace vyke {

uint64_t cEdTimeStamp::FromDate(const cDate& aDate) {
  std::tm brokenDown{};
  brokenDown.tm_sec = aDate.seconds;
  brokenDown.tm_min = aDate.minutes;
  brokenDown.tm_hour = aDate.hours;
  brokenDown.tm_mday = aDate.month_day;
  brokenDown.tm_mon = aDate.month;
  brokenDown.tm_year = static_cast<int>(aDate.year) - 1900;
  // Always standard time, whatever the date: the stored stamps were made this way.
  brokenDown.tm_isdst = 0;
  const std::time_t lTime = std::mktime(&brokenDown);
  return lTime < 0 ? 0 : static_cast<uint64_t>(lTime);
}

uint64_t cEdTimeStamp::Now() { return FromDate(cSystem::GetDate()); }

}  // namespace vyke
