// Every module of the script API registers exactly the declarations of its golden list, in order:
// a declaration dropped, renamed or changed in any module fails here with its line. The lists are
// tests/fixtures/script_api/<module>.manifest (blanks in a module's name written as '_').
// After a deliberate change of the API, VYKE_WRITE_SCRIPT_API_GOLDEN=1 writes them anew from the
// registration; the difference is then reviewed like any other change.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/script/ScriptApiRegistry.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke {
namespace {

std::string GoldenPath(std::string asModule) {
  for (char& c : asModule) {
    if (c == ' ') c = '_';
  }
  return VYKE_SOURCE_DIR "/tests/fixtures/script_api/" + asModule + ".manifest";
}

// The manifest's lines per module, in the modules' order.
std::vector<std::pair<std::string, std::vector<std::string>>> RecordedModules() {
  std::vector<std::pair<std::string, std::vector<std::string>>> vModules;
  for (const tString& sLine : ScriptRegistrationManifest()) {
    if (sLine.rfind("module ", 0) == 0) {
      vModules.push_back({sLine.substr(7), {}});
    } else if (!vModules.empty()) {
      vModules.back().second.push_back(sLine);
    }
  }
  return vModules;
}

TEST(ScriptApiGoldenTest, EveryModuleRegistersExactlyItsGoldenList) {
  test::cScriptApiTestEngine script;
  const auto vModules = RecordedModules();
  ASSERT_GE(vModules.size(), 20u);
  const bool bWrite = std::getenv("VYKE_WRITE_SCRIPT_API_GOLDEN") != nullptr;
  size_t lLines = 0;
  for (const auto& [sModule, vRecorded] : vModules) {
    if (bWrite) {
      std::ofstream out(GoldenPath(sModule));
      for (const std::string& sLine : vRecorded) out << sLine << "\n";
    }
    std::ifstream file(GoldenPath(sModule));
    ASSERT_TRUE(file.good()) << "no golden list for module '" << sModule << "' at " << GoldenPath(sModule);
    std::vector<std::string> vGolden;
    for (std::string sLine; std::getline(file, sLine);) vGolden.push_back(sLine);
    lLines += vGolden.size();
    // What is missing and what is new, each named, then the first place the order differs.
    const std::multiset<std::string> setGolden(vGolden.begin(), vGolden.end());
    const std::multiset<std::string> setRecorded(vRecorded.begin(), vRecorded.end());
    int lReported = 0;
    for (const std::string& sLine : vGolden) {
      if (setRecorded.count(sLine) < setGolden.count(sLine) && lReported++ < 20) {
        ADD_FAILURE() << "module '" << sModule << "' no longer registers: " << sLine;
      }
    }
    for (const std::string& sLine : vRecorded) {
      if (setGolden.count(sLine) < setRecorded.count(sLine) && lReported++ < 20) {
        ADD_FAILURE() << "module '" << sModule << "' registers what its golden list lacks: " << sLine;
      }
    }
    if (lReported == 0 && vGolden != vRecorded) {
      for (size_t i = 0; i < vGolden.size(); ++i) {
        if (vGolden[i] != vRecorded[i]) {
          ADD_FAILURE() << "module '" << sModule << "' line " << i << ": registered '" << vRecorded[i]
                        << "' where the golden list has '" << vGolden[i] << "'";
          break;
        }
      }
    }
  }
  // The enum module's own list is the one its test reads too; the others add the declarations.
  EXPECT_GT(lLines, 8000u);
}

}  // namespace
}  // namespace vyke
