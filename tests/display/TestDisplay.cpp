// Tests that open windows run side by side, each on a virtual display of its own: CTest hands a
// test one of the displays scripts/test.sh started (its resource "displays"), and this points the
// process at it before anything connects to X. Without a handed display DISPLAY stays as it is.
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// CTest's form is "id:<display number>,slots:1".
std::string HandedDisplay() {
  const char* sCount = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
  if (sCount == nullptr || std::atoi(sCount) < 1) return {};
  const char* sGroup = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
  if (sGroup == nullptr || std::strncmp(sGroup, "id:", 3) != 0) return {};
  const char* sStart = sGroup + 3;
  const char* sEnd = std::strchr(sStart, ',');
  const std::string sId = sEnd ? std::string(sStart, sEnd) : std::string(sStart);
  if (sId.empty() || sId.find_first_not_of("0123456789") != std::string::npos) return {};
  return ":" + sId;
}

struct tUseHandedDisplay {
  tUseHandedDisplay() {
    const std::string sDisplay = HandedDisplay();
    if (!sDisplay.empty()) setenv("DISPLAY", sDisplay.c_str(), 1);
  }
};

const tUseHandedDisplay gUseHandedDisplay;

}  // namespace
