/*
 * Runs the project's own scripts/check-includes.sh over small throwaway source trees and checks
 * its exit code and messages. WriteTree lays out the sources and a hand-written
 * build/include-map.txt, in which the folders and sources are fixed and the link lines come from
 * the test. RunCheck then hands that tree to the script, so a tree has to be complete on disk
 * before the call.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

struct tCheckResult {
  // Stays -1 when the shell can't be started or doesn't exit normally, which matches neither the 0
  // nor the 1 the tests expect.
  int mlExitCode = -1;
  std::string msOutput;
};

// Runs the include check over a tree of the given files and a map of its targets.
tCheckResult RunCheck(const test::cTempFolder& aTree) {
  // VYKE_CHECK_ROOT points the script at the temporary tree, and 2>&1 is needed because popen
  // captures standard output alone.
  const std::string sCommand = "VYKE_CHECK_ROOT='" + aTree.Root().string() + "' bash '" VYKE_SOURCE_DIR
                               "/scripts/check-includes.sh' '" +
                               (aTree.Root() / "build").string() + "' 2>&1";
  tCheckResult result;
  FILE* pPipe = popen(sCommand.c_str(), "r");
  if (pPipe == nullptr) return result;
  // A line longer than the buffer arrives in several pieces, which are appended in order, so the
  // size limits nothing.
  char vBuffer[512];
  while (std::fgets(vBuffer, sizeof(vBuffer), pPipe)) result.msOutput += vBuffer;
  // pclose waits for the shell and returns a wait status, not the exit code: on Linux an exit with
  // 1 arrives as 256, and WEXITSTATUS turns it back into 1.
  const int lStatus = pclose(pPipe);
  result.mlExitCode = WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
  return result;
}

// Two libraries, low and high, and a test of high; high's source includes low.
void WriteTree(test::cTempFolder& aTree, const std::string& asLinks) {
  aTree.Write("engine/low/Low.h", "#pragma once\n");
  aTree.Write("engine/low/Low.cpp", "#include \"engine/low/Low.h\"\n");
  aTree.Write("engine/high/High.h", "#pragma once\n#include <vector>\n");
  // The oddly spaced include is high's only use of low, so the missing-link case also proves that
  // this spelling is recognised. The last include names no file of the tree and must not fail the
  // check.
  aTree.Write("engine/high/High.cpp",
              "#include \"engine/high/High.h\"\n  #  include \"engine/low/Low.h\"\n#include \"not/in/tree.h\"\n");
  aTree.Write("tests/support/Helper.h", "#pragma once\n#include \"engine/low/Low.h\"\n");
  aTree.Write("tests/engine/high/HighTest.cpp", "#include \"engine/high/High.h\"\n#include \"tests/support/Helper.h\"\n");
  // F lines give a folder's target, S lines a source's, and L lines say that the first target
  // links the second.
  aTree.Write("build/include-map.txt",
              "F engine/low low\nS engine/low/Low.cpp low\n"
              "F engine/high high\nS engine/high/High.cpp high\n"
              "F tests/support support\n"
              "F tests/engine/high high_test\nS tests/engine/high/HighTest.cpp high_test\nL high_test support\n" +
                  asLinks);
}

TEST(CheckIncludesTest, IncludesOutsideTheLinkLineAndCyclesFail) {
  struct tCase {
    const char* msName;
    const char* msLinks;
    int mlExitCode;
    const char* msExpected;
  } vCases[] = {
      {"every include linked", "L high low\nL high_test high\nL high_test low\n", 0, "every include is within"},
      {"library misses a link", "L high_test high\nL high_test low\n", 1,
       "engine/high/High.cpp: includes engine/low/Low.h, but high doesn't link the library of engine/low"},
      // The test helper's include counts for the test that includes it.
      {"test misses a helper's link", "L high low\nL high_test high\n", 1,
       "tests/engine/high/HighTest.cpp: includes engine/low/Low.h, but high_test doesn't link"},
      {"link cycle", "L high low\nL low high\nL high_test high\nL high_test low\n", 1, "link cycle"},
  };
  for (const tCase& aCase : vCases) {
    SCOPED_TRACE(aCase.msName);
    test::cTempFolder tree;
    WriteTree(tree, aCase.msLinks);
    const tCheckResult result = RunCheck(tree);
    EXPECT_EQ(result.mlExitCode, aCase.mlExitCode) << result.msOutput;
    EXPECT_NE(result.msOutput.find(aCase.msExpected), std::string::npos) << result.msOutput;
  }
}

TEST(CheckIncludesTest, AFixtureOfAnotherTestFolderCountsForTheTestThatIncludesIt) {
  test::cTempFolder tree;
  WriteTree(tree, "L high low\nL high_test high\n");
  tree.Write("tests/engine/low/LowFixture.h", "#pragma once\n#include \"engine/low/Low.h\"\n");
  tree.Write("tests/engine/high/HighTest.cpp", "#include \"engine/high/High.h\"\n#include \"tests/engine/low/LowFixture.h\"\n");
  // The fixture's own include is the test's: without a link to low it fails, with one it passes.
  tCheckResult result = RunCheck(tree);
  EXPECT_EQ(result.mlExitCode, 1) << result.msOutput;
  EXPECT_NE(result.msOutput.find("tests/engine/high/HighTest.cpp: includes engine/low/Low.h"), std::string::npos)
      << result.msOutput;
  // The fixture's folder has no F line in the map, and including the fixture must not itself be
  // reported.
  EXPECT_EQ(result.msOutput.find("LowFixture.h, but"), std::string::npos) << result.msOutput;
  tree.Write("build/include-map.txt", "");
  WriteTree(tree, "L high low\nL high_test high\nL high_test low\n");
  // Has to follow WriteTree, which writes its own HighTest.cpp to the same path.
  tree.Write("tests/engine/high/HighTest.cpp", "#include \"engine/high/High.h\"\n#include \"tests/engine/low/LowFixture.h\"\n");
  result = RunCheck(tree);
  EXPECT_EQ(result.mlExitCode, 0) << result.msOutput;
}

TEST(CheckIncludesTest, SourceOfNoTargetFails) {
  test::cTempFolder tree;
  WriteTree(tree, "L high low\nL high_test high\nL high_test low\n");
  // All links are present and the file is empty, so the missing S line alone causes the failure.
  tree.Write("engine/orphan/Orphan.cpp", "");
  const tCheckResult result = RunCheck(tree);
  EXPECT_EQ(result.mlExitCode, 1) << result.msOutput;
  EXPECT_NE(result.msOutput.find("engine/orphan/Orphan.cpp: no target builds"), std::string::npos) << result.msOutput;
}

}  // namespace
}  // namespace vyke
