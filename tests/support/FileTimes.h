#pragma once

// File-time and folder-listing helpers of the tests that check which dated files a run keeps.

#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace vyke::test {

// Sets a file's modification time to a UTC calendar time.
inline void SetModifiedUtc(const std::filesystem::path& aPath, int alYear, int alMonth, int alDay, int alHour,
                           int alMin, int alSec) {
  std::tm when = {};
  when.tm_year = alYear - 1900;
  when.tm_mon = alMonth - 1;
  when.tm_mday = alDay;
  when.tm_hour = alHour;
  when.tm_min = alMin;
  when.tm_sec = alSec;
  struct timeval times[2];
  times[0].tv_sec = times[1].tv_sec = timegm(&when);
  times[0].tv_usec = times[1].tv_usec = 0;
  ASSERT_EQ(utimes(aPath.c_str(), times), 0);
}

// The names of the entries of a folder.
inline std::set<std::string> FilesIn(const std::filesystem::path& aFolder) {
  std::set<std::string> vNames;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder)) vNames.insert(entry.path().filename().string());
  return vNames;
}

}  // namespace vyke::test
