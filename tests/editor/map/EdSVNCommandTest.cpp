#include "editor/map/EdSVNCommand.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "editor/map/EdConsoleCommandMonitor.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "engine/system/System.h"
#include "tests/editor/map/SVNTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cLogCapture;
using test::cSVNRepositoryFixture;
using test::cTempFolder;

// A fake client: "info" answers with a repository, every other command prints the text of
// "output.txt" and ends with the status in "status.txt"; each run records its arguments
// (one per NUL) and its standard input.
const char* kFakeClient =
    "dir=$(dirname \"$0\")\n"
    "printf '%s\\0' \"$@\" > \"$dir/args.bin\"\n"
    "cat > \"$dir/stdin.txt\"\n"
    "if [ \"$1\" = info ]; then\n"
    "  printf 'Path: .\\nWorking Copy Root Path: /x\\nURL: https://host/r\\nRelative URL: ^/\\n'\n"
    "  printf 'Repository Root: https://host/r\\nRepository UUID: 0123-abcd\\n'\n"
    "  exit 0\n"
    "fi\n"
    "cat \"$dir/output.txt\"\n"
    "exit $(cat \"$dir/status.txt\" 2>/dev/null || echo 0)\n";

struct cFakeClient {
  cTempFolder mTemp;
  tWString msProgram = test::WriteScript(mTemp, "svnfake", kFakeClient);
  cEdSVNHandler mHandler{msProgram};
  cEdSVNWorkingCopy* mpWorkingCopy = nullptr;

  cFakeClient() {
    mTemp.MakeFolder("map");
    mpWorkingCopy = mHandler.GetWorkingCopy(mTemp.Path("map/level.map"));
  }
  void SetOutput(const std::string& asText, int alStatus = 0) {
    mTemp.Write("output.txt", asText);
    mTemp.Write("status.txt", std::to_string(alStatus));
  }
  std::vector<std::string> Arguments() const {
    std::string sText = test::ReadFile(mTemp.Root() / "args.bin");
    std::vector<std::string> vArgs;
    for (size_t lStart = 0, lEnd; (lEnd = sText.find('\0', lStart)) != std::string::npos; lStart = lEnd + 1)
      vArgs.push_back(sText.substr(lStart, lEnd - lStart));
    return vArgs;
  }
};

std::vector<std::string> Narrow(const tWStringVec& avList) {
  std::vector<std::string> vResult;
  for (const tWString& s : avList) vResult.push_back(cSystem::WideToUtf8(s));
  return vResult;
}

// What a listener saw.
struct cSeen {
  std::vector<int> mvStates;
  std::vector<iEdSVNCommand*> mvCommands;
  static void Record(void* apObject, iEdSVNCommand* apCommand, int alState) {
    static_cast<cSeen*>(apObject)->mvStates.push_back(alState);
    static_cast<cSeen*>(apObject)->mvCommands.push_back(apCommand);
  }
  cEdSVNListener Listener() { return {this, &cSeen::Record}; }
};

TEST(EdSVNCommand, RevisionTextsAndExportTargets) {
  EXPECT_EQ(iEdSVNCommand::GetRevisionText(0), u"BASE");
  EXPECT_EQ(iEdSVNCommand::GetRevisionText(-1), u"HEAD");
  EXPECT_EQ(iEdSVNCommand::GetRevisionText(42), u"42");
  EXPECT_EQ(cEdSVNCmdExport::GetTargetFile(u"a b.map", 0), u"a b.map.base");
  EXPECT_EQ(cEdSVNCmdExport::GetTargetFile(u"a b.map", -1), u"a b.map.head");
  EXPECT_EQ(cEdSVNCmdExport::GetTargetFile(u"a b.map", 7), u"a b.map.r7");
}

// Names, message and user name reach the client whole, each as one argument behind "--" where
// they are files, with the "@" that keeps an "@" in a name from being read as a revision; the
// password only through standard input, and masked in the log.
TEST(EdSVNCommand, ArgumentsReachTheClientWholeAndThePasswordOnlyThroughInput) {
  cFakeClient fake;
  ASSERT_NE(fake.mpWorkingCopy, nullptr);
  const tWString sPassword = u"pa\"ss\\\" w'rd";
  fake.mpWorkingCopy->GetRepository()->SetCredentials(u"user name", sPassword);
  fake.SetOutput("Committed revision 3.\n");

  cLogCapture log;
  cEdSVNCmdCommit commit(fake.mpWorkingCopy, {u"a b.map", u"-rf"}, u"say \"hi\" \\ there");
  EXPECT_EQ(fake.mHandler.RunCommand(&commit, true), eEdConsoleCommandState_Done);
  std::vector<std::string> vExpected = {"commit",     "-m",       "say \"hi\" \\ there",      "--non-interactive",
                                        "--no-auth-cache", "--username", "user name", "--password-from-stdin",
                                        "--",         "a b.map@", "-rf@"};
  EXPECT_EQ(fake.Arguments(), vExpected);
  EXPECT_EQ(test::ReadFile(fake.mTemp.Root() / "stdin.txt"), cSystem::WideToUtf8(sPassword) + "\n");

  std::string sLogLine = cSystem::WideToUtf8(commit.GetLogCommandLine());
  EXPECT_NE(sLogLine.find("--password ************"), std::string::npos) << sLogLine;
  EXPECT_NE(sLogLine.find("\"a b.map@\""), std::string::npos) << sLogLine;
  for (const std::string& sLine : log.Lines()) EXPECT_EQ(sLine.find("pa\"ss"), std::string::npos) << sLine;
  EXPECT_EQ(log.Count("SVN command worked\n"), 1);
  EXPECT_EQ(log.Count("Committed revision 3.\n"), 1);

  // Without credentials nothing is read from the input, and an empty list adds the folder.
  fake.mpWorkingCopy->GetRepository()->SetCredentials(u"", u"");
  cEdSVNCmdAdd add(fake.mpWorkingCopy, {});
  fake.mHandler.RunCommand(&add, true);
  vExpected = {"add", "--depth", "empty", "--non-interactive", "--no-auth-cache", "--", ".@"};
  EXPECT_EQ(fake.Arguments(), vExpected);
  EXPECT_EQ(test::ReadFile(fake.mTemp.Root() / "stdin.txt"), "");
}

// The parse of the client's output: every line is scanned, locale complaints are skipped, and
// success needs a clean exit as well.
TEST(EdSVNCommand, OutputGivesErrorCodeMessageAndEndState) {
  struct cCase {
    const char* mpOutput;
    int mlExitStatus;
    int mlErrorCode;
    int mlState;
    const char* mpMessage;
  };
  const cCase vCases[] = {
      {"svn: warning: W155010: The node 'x' was not found.\n", 0, 1155010, eEdConsoleCommandState_Failed,
       "The node 'x' was not found."},
      {"svn: E155007: '/x' is not a working copy\nsvn: E200009: more\n", 1, 155007, eEdConsoleCommandState_Failed,
       "'/x' is not a working copy\nmore"},
      {"svn: warning: cannot set LC_CTYPE locale\nsvn: warning: environment variable LANG is EN_US\n"
       "svn: E170013: Unable to connect\n",
       1, 170013, eEdConsoleCommandState_Failed, "Unable to connect"},
      {"Sending        a.map\nTransmitting file data .\nsvn: E160028: File 'a.map' is out of date\n", 1, 160028,
       eEdConsoleCommandState_Failed, "File 'a.map' is out of date"},
      {"Committed revision 4.\n", 0, 0, eEdConsoleCommandState_Done, ""},
      {"", 1, 0, eEdConsoleCommandState_Failed, ""},
      {"svn: short\n", 0, 0, eEdConsoleCommandState_Done, "short"},
  };
  cFakeClient fake;
  ASSERT_NE(fake.mpWorkingCopy, nullptr);
  for (const cCase& c : vCases) {
    fake.SetOutput(c.mpOutput, c.mlExitStatus);
    cEdSVNCmdCommit commit(fake.mpWorkingCopy, {u"a.map"}, u"m");
    EXPECT_EQ(fake.mHandler.RunCommand(&commit, true), c.mlState) << c.mpOutput;
    EXPECT_EQ(commit.GetErrorCode(), c.mlErrorCode) << c.mpOutput;
    EXPECT_EQ(commit.GetMessage(), c.mpMessage) << c.mpOutput;
  }
}

TEST(EdSVNCommand, StatusListsRootFlagAndRevision) {
  cFakeClient fake;
  ASSERT_NE(fake.mpWorkingCopy, nullptr);
  fake.SetOutput(
      "?                    new file.map\n"
      "M                3   a.map\n"
      "A                -   b.map\n"
      "M       *        3   c.map\n"
      "        *        3   d.map\n"
      "Status against revision:      5\n");
  cEdSVNCmdStatus status(fake.mpWorkingCopy);
  EXPECT_EQ(fake.mHandler.RunCommand(&status, true), eEdConsoleCommandState_Done);
  EXPECT_EQ(Narrow(status.GetUnversioned()), std::vector<std::string>{"new file.map"});
  EXPECT_EQ(Narrow(status.GetModified()), (std::vector<std::string>{"a.map", "c.map"}));
  EXPECT_EQ(Narrow(status.GetAdded()), std::vector<std::string>{"b.map"});
  EXPECT_EQ(Narrow(status.GetOutOfDate()), (std::vector<std::string>{"c.map", "d.map"}));
  EXPECT_FALSE(status.IsRootUnversioned());
  EXPECT_EQ(status.GetHeadRevision(), 5);

  fake.SetOutput("?                    .\nStatus against revision:      5\n");
  cEdSVNCmdStatus rootStatus(fake.mpWorkingCopy);
  fake.mHandler.RunCommand(&rootStatus, true);
  EXPECT_TRUE(rootStatus.IsRootUnversioned());
  EXPECT_EQ(rootStatus.GetHeadRevision(), 0);
  EXPECT_EQ(Narrow(rootStatus.GetUnversioned()), std::vector<std::string>{"."});
}

// The real client: its warning for an unversioned folder, a status of only the summary, the
// folder scheduled for addition, and a commit that fails because the file is out of date.
TEST(EdSVNCommand, RealClientOutput) {
  cSVNRepositoryFixture repo;
  ASSERT_TRUE(repo.mbReady) << "svn and svnadmin are needed";
  repo.WriteFile("wc1", "a b.map", "one\n");
  ASSERT_TRUE(repo.CommitFiles("wc1", "'a b.map'"));
  ASSERT_TRUE(repo.UpdateAll("wc2"));

  cEdSVNHandler handler(repo.msClient);
  cEdSVNWorkingCopy* pWc1 = handler.GetWorkingCopy(repo.WcPath("wc1", "level.map"));
  cEdSVNWorkingCopy* pWc2 = handler.GetWorkingCopy(repo.WcPath("wc2", "level.map"));
  ASSERT_NE(pWc1, nullptr);
  ASSERT_NE(pWc2, nullptr);
  EXPECT_EQ(pWc1->GetRepository(), pWc2->GetRepository());
  EXPECT_EQ(pWc1->GetRepository()->GetURL(), repo.msURL);

  cEdSVNCmdStatus clean(pWc1);
  EXPECT_EQ(handler.RunCommand(&clean, true), eEdConsoleCommandState_Done);
  EXPECT_TRUE(clean.GetUnversioned().empty() && clean.GetModified().empty() && clean.GetAdded().empty() &&
              clean.GetOutOfDate().empty());
  EXPECT_EQ(clean.GetHeadRevision(), 1);

  // wc2 commits first; the same commit from wc1 is then out of date and must fail.
  repo.WriteFile("wc2", "a b.map", "two\n");
  repo.WriteFile("wc1", "a b.map", "three\n");
  cEdSVNCmdCommit first(pWc2, {u"a b.map"}, u"from two");
  EXPECT_EQ(handler.RunCommand(&first, true), eEdConsoleCommandState_Done);
  cLogCapture log;
  cEdSVNCmdCommit second(pWc1, {u"a b.map"}, u"from one");
  EXPECT_EQ(handler.RunCommand(&second, true), eEdConsoleCommandState_Failed);
  EXPECT_NE(second.GetErrorCode(), 0);
  EXPECT_EQ(log.CountContaining("SVN command failed! - svn commit -m \"from one\""), 1);
  EXPECT_EQ(log.Count("SVN command worked\n"), 0);
}

// A map folder inside a working copy that is not under version control: the client's warning
// W155010 makes the set-up schedule the folder, whose status then shows it added. A folder
// outside any working copy gets no working copy.
TEST(EdSVNCommand, RealClientOnUnversionedFolders) {
  cSVNRepositoryFixture repo;
  ASSERT_TRUE(repo.mbReady) << "svn and svnadmin are needed";
  std::filesystem::create_directory(repo.Wc("wc1") / "new maps");
  cEdSVNHandler handler(repo.msClient);

  cLogCapture log;
  cEdSVNWorkingCopy* pWc = handler.GetWorkingCopy(repo.WcPath("wc1", "new maps/level.map"));
  ASSERT_NE(pWc, nullptr);
  EXPECT_EQ(log.CountContaining("SVN command failed! - svn info"), 1);
  EXPECT_EQ(log.CountContaining("The node '"), 2);  // the message, then the output line
  EXPECT_EQ(log.Count("SVN command worked\n"), 2);  // the add, the second info
  EXPECT_EQ(pWc->GetRepository()->GetURL(), repo.msURL);

  cEdSVNCmdStatus status(pWc);
  EXPECT_EQ(handler.RunCommand(&status, true), eEdConsoleCommandState_Done);
  EXPECT_TRUE(status.IsRootUnversioned());
  EXPECT_EQ(status.GetHeadRevision(), 0);
  EXPECT_TRUE(status.GetUnversioned().empty());

  EXPECT_EQ(handler.GetWorkingCopy(repo.mTemp.Path("level.map")), nullptr);
  EXPECT_EQ(handler.GetOrCreateRepository("file:///x", ""), nullptr);
}

}  // namespace
}  // namespace vyke
