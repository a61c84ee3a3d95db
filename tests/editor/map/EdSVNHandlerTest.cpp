#include "editor/map/EdSVNHandler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "editor/map/EdConsoleCommandMonitor.h"
#include "editor/map/EdSVNCommand.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "engine/system/System.h"
#include "tests/editor/map/SVNTestSupport.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThreadTimes.h"

namespace vyke {
namespace {

using test::cLogCapture;
using test::cTempFolder;

// A fake client whose "info" names a repository and whose other commands run "body.sh".
const char* kScriptedClient =
    "dir=$(dirname \"$0\")\n"
    "if [ \"$1\" = info ]; then\n"
    "  printf 'Path: .\\nWorking Copy Root Path: /x\\nURL: svn://host/r\\nRelative URL: ^/\\n'\n"
    "  printf 'Repository Root: svn://host/r\\nRepository UUID: 0123-abcd\\n'\n"
    "  exit 0\n"
    "fi\n"
    "echo \"$1\" >> \"$dir/order.txt\"\n"
    ". \"$dir/body.sh\"\n";

struct cScriptedClient {
  cTempFolder mTemp;
  tWString msProgram = test::WriteScript(mTemp, "svnfake", kScriptedClient);
  cEdSVNHandler mHandler{msProgram};
  cEdSVNWorkingCopy* mpWorkingCopy = nullptr;
  cScriptedClient() {
    mTemp.MakeFolder("map");
    mpWorkingCopy = mHandler.GetWorkingCopy(mTemp.Path("map/level.map"));
  }
  void SetBody(const std::string& asBody) { mTemp.Write("body.sh", asBody); }
};

struct cSeen {
  std::vector<int> mvStates;
  std::vector<std::string> mvNames;
  static void Record(void* apObject, iEdSVNCommand* apCommand, int alState) {
    auto* pSeen = static_cast<cSeen*>(apObject);
    pSeen->mvStates.push_back(alState);
    tWStringVec vArgs = apCommand->GetArguments();
    pSeen->mvNames.push_back(apCommand->IsEmpty() ? "dummy" : cSystem::WideToUtf8(vArgs[0]));
  }
  cEdSVNListener Listener() { return {this, &cSeen::Record}; }
};

bool ProcessGone(const std::string& asPid) {
  struct stat info;
  return asPid.empty() || stat(("/proc/" + asPid).c_str(), &info) != 0;
}

// The dummy runs nothing and ends at once; a client that cannot be started is a failure for
// the log and the listeners alike.
TEST(EdSVNHandler, DummyCompletesAndMissingClientFails) {
  cScriptedClient client;
  ASSERT_NE(client.mpWorkingCopy, nullptr);
  {
    cLogCapture log;
    cSeen seen;
    cEdSVNCmdDummy dummy(client.mpWorkingCopy);
    EXPECT_EQ(client.mHandler.RunCommand(&dummy, true, {seen.Listener()}), eEdConsoleCommandState_Done);
    EXPECT_FALSE(dummy.HasMonitor());
    EXPECT_EQ(seen.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
    EXPECT_EQ(log.Count("SVN command worked\n"), 1);
  }
  cLogCapture log;
  cEdSVNHandler missing(client.mTemp.Path("no-such-client"));
  EXPECT_FALSE(missing.IsInitialised());
  cEdSVNWorkingCopy wc(&missing);
  EXPECT_FALSE(wc.SetUp(client.mTemp.Path("map")));
  EXPECT_EQ(log.CountContaining("SVN command failed! - no-such-client info"), 1);
  EXPECT_EQ(log.Count("The client program could not be started\n"), 1);
}

// A client that prints far more than a pipe holds still ends well inside its time-out, with
// every line kept; one that runs past its time-out is killed, reported as timed out to the
// log and the listener, and what it printed still reaches the log.
TEST(EdSVNHandler, LongOutputIsReadWhileWaitingAndTimeOutKills) {
  cScriptedClient client;
  ASSERT_NE(client.mpWorkingCopy, nullptr);
  client.SetBody("seq 1 100000\n");
  cEdSVNCmdStatus bulk(client.mpWorkingCopy);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.mHandler.RunCommand(&bulk, true, {}, 20.0f), eEdConsoleCommandState_Done);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  tStringVec vLines = bulk.GetOutputLines();
  ASSERT_EQ(vLines.size(), 100000u);
  EXPECT_EQ(vLines.back(), "100000");

  client.SetBody("echo $$ > \"$dir/pid.txt\"\necho started\nexec sleep 30\n");
  cLogCapture log;
  cSeen seen;
  client.mHandler.RunCommand(new cEdSVNCmdStatus(client.mpWorkingCopy), false, {seen.Listener()}, 0.3f);
  start = std::chrono::steady_clock::now();
  ASSERT_TRUE(test::DrainQueue(client.mHandler, std::chrono::seconds(10)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(seen.mvStates, std::vector<int>{eEdConsoleCommandState_TimedOut});
  EXPECT_EQ(log.CountContaining("SVN command timed out! (svnfake status"), 1);
  EXPECT_EQ(log.Count("started\n"), 1);
  std::string sPid = test::ReadFile(client.mTemp.Root() / "pid.txt");
  while (!sPid.empty() && sPid.back() == '\n') sPid.pop_back();
  EXPECT_FALSE(sPid.empty());
  EXPECT_TRUE(ProcessGone(sPid)) << sPid;
}

std::string ReadPid(const std::filesystem::path& aPath) {
  std::string sPid = test::ReadFile(aPath);
  while (!sPid.empty() && sPid.back() == '\n') sPid.pop_back();
  return sPid;
}

// A client that starts a program of its own and does not hand over to it: at a time-out of
// 1 s the client and that program are killed soon after (1.0 s in all on a quiet machine, so 4 s
// leaves room for a loaded one and is still far from the program's own 25 s), whether the client
// waits for it or has ended and left it holding the output, queued or run at once; the queue's
// updates never hold the main thread meanwhile.
TEST(EdSVNHandler, ATimeOutEndsWhatTheClientStartedToo) {
  const char* vBodies[] = {
      "echo $$ > \"$dir/pid.txt\"\necho started\nsleep 25 &\necho $! > \"$dir/child.txt\"\nwait\n",
      "echo $$ > \"$dir/pid.txt\"\necho started\nsleep 25 &\necho $! > \"$dir/child.txt\"\n",
  };
  for (const char* pBody : vBodies) {
    for (bool bRunNow : {false, true}) {
      SCOPED_TRACE(std::string(pBody) + (bRunNow ? " run now" : " queued"));
      cScriptedClient client;
      ASSERT_NE(client.mpWorkingCopy, nullptr);
      client.SetBody(pBody);
      cLogCapture log;
      cSeen seen;
      auto* pStatus = new cEdSVNCmdStatus(client.mpWorkingCopy);
      const auto start = std::chrono::steady_clock::now();
      if (bRunNow) {
        EXPECT_EQ(client.mHandler.RunCommand(pStatus, true, {seen.Listener()}, 1.0f), eEdConsoleCommandState_TimedOut);
        delete pStatus;
      } else {
        client.mHandler.RunCommand(pStatus, false, {seen.Listener()}, 1.0f);
        // What an update held the main thread for: the time it slept (waiting for the program
        // or its output), which a busy machine taking the processor away does not lengthen.
        double fLongestAsleepMs = 0;
        const auto limit = start + std::chrono::seconds(30);
        while (client.mHandler.HasPendingCommands() && std::chrono::steady_clock::now() < limit) {
          const test::tThreadTimes updateStart = test::tThreadTimes::Now();
          client.mHandler.Update(0.01f);
          const test::tThreadTimes updateEnd = test::tThreadTimes::Now();
          fLongestAsleepMs = std::max(fLongestAsleepMs, test::AsleepMs(updateStart, updateEnd));
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_LT(fLongestAsleepMs, 100);
      }
      const auto elapsed = std::chrono::steady_clock::now() - start;
      EXPECT_GE(elapsed, std::chrono::seconds(1));
      EXPECT_LT(elapsed, std::chrono::seconds(4));
      EXPECT_EQ(seen.mvStates, std::vector<int>{eEdConsoleCommandState_TimedOut});
      EXPECT_EQ(log.Count("started\n"), 1);
      const std::string sClient = ReadPid(client.mTemp.Root() / "pid.txt");
      const std::string sChild = ReadPid(client.mTemp.Root() / "child.txt");
      ASSERT_FALSE(sClient.empty());
      ASSERT_FALSE(sChild.empty());
      EXPECT_TRUE(test::Eventually([&] {
        return !test::ProcessRuns(std::stoi(sClient)) && !test::ProcessRuns(std::stoi(sChild));
      })) << sClient << " " << sChild;
    }
  }
}

// The client's output is kept whole past a zero byte: what follows it reaches the log and the
// output lines as a line of its own.
TEST(EdSVNHandler, OutputAfterAZeroByteIsKept) {
  cScriptedClient client;
  ASSERT_NE(client.mpWorkingCopy, nullptr);
  client.SetBody("printf 'Sending a.map\\0after the zero\\nlast line\\n'\n");
  cLogCapture log;
  cEdSVNCmdStatus status(client.mpWorkingCopy);
  EXPECT_EQ(client.mHandler.RunCommand(&status, true), eEdConsoleCommandState_Done);
  EXPECT_EQ(status.GetOutputLines(), (tStringVec{"Sending a.map", "after the zero", "last line"}));
  EXPECT_EQ(log.Count("after the zero\n"), 1);
  EXPECT_EQ(log.Count("last line\n"), 1);
}

// Queued commands run one after the other in queue order, each after its delay; a listener
// is told once per command. The first authentication failure asks for credentials, a later
// one does not ask again.
TEST(EdSVNHandler, QueueOrderDelaysAndCredentials) {
  cScriptedClient client;
  ASSERT_NE(client.mpWorkingCopy, nullptr);
  client.SetBody("case \"$1\" in commit) echo 'svn: E215004: Authentication failed'; exit 1;; esac\n");
  int lAsked = 0;
  client.mHandler.SetCredentialsAsker([&](cEdSVNRepository* apRepository) {
    EXPECT_EQ(apRepository, client.mpWorkingCopy->GetRepository());
    ++lAsked;
  });
  cSeen seen;
  client.mHandler.RunCommand(new cEdSVNCmdExport(client.mpWorkingCopy, u"a.map", 0), false, {seen.Listener()});
  client.mHandler.RunCommand(new cEdSVNCmdCommit(client.mpWorkingCopy, {u"a.map"}, u"m"), false,
                             {seen.Listener()}, 10.0f, 0.2f);
  client.mHandler.RunCommand(new cEdSVNCmdDummy(client.mpWorkingCopy), false, {seen.Listener()});
  client.mHandler.RunCommand(new cEdSVNCmdCommit(client.mpWorkingCopy, {u"a.map"}, u"m"), false,
                             {seen.Listener()});
  // The delay holds the commit back while the time passed is shorter.
  for (int i = 0; i < 50 && seen.mvStates.empty(); ++i) {
    client.mHandler.Update(0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  client.mHandler.Update(0.1f);
  EXPECT_EQ(seen.mvNames, std::vector<std::string>{"export"});
  ASSERT_TRUE(test::DrainQueue(client.mHandler));
  EXPECT_EQ(seen.mvNames, (std::vector<std::string>{"export", "commit", "dummy", "commit"}));
  EXPECT_EQ(seen.mvStates, (std::vector<int>{eEdConsoleCommandState_Done, eEdConsoleCommandState_Failed,
                                             eEdConsoleCommandState_Done, eEdConsoleCommandState_Failed}));
  EXPECT_EQ(test::ReadFile(client.mTemp.Root() / "order.txt"), "export\ncommit\ncommit\n");
  EXPECT_EQ(lAsked, 1);
}

// One working copy per folder, the key being the map's folder; a folder outside version control
// is scheduled for addition ("add" with no file) and asked again, and one whose set-up fails
// gets none, the next call trying again. A freed working copy is set up anew.
TEST(EdSVNHandler, OneWorkingCopyPerFolderAndAFailedSetUpIsTriedAgain) {
  cScriptedClient client;
  ASSERT_NE(client.mpWorkingCopy, nullptr);
  EXPECT_EQ(client.mHandler.GetWorkingCopy(client.mTemp.Path("map/other.map")), client.mpWorkingCopy);
  EXPECT_EQ(client.mpWorkingCopy->GetFolder(), client.mTemp.Path("map/"));
  ASSERT_NE(client.mpWorkingCopy->GetRepository(), nullptr);
  EXPECT_EQ(client.mpWorkingCopy->GetRepository()->GetUUID(), "0123-abcd");
  EXPECT_EQ(client.mpWorkingCopy->GetRepository()->GetURL(), "svn://host/r");

  // Not under version control, and the add fails: no working copy.
  cTempFolder temp;
  const tWString sClient = test::WriteScript(
      temp, "svnfake",
      "dir=$(dirname \"$0\")\n"
      "echo \"$1 $#\" >> \"$dir/calls.txt\"\n"
      "if [ \"$1\" = info ] && [ ! -e \"$dir/versioned\" ]; then\n"
      "  echo \"svn: warning: W155010: The node '$PWD' was not found.\" >&2; exit 1\n"
      "fi\n"
      "if [ \"$1\" = info ]; then\n"
      "  printf 'Repository Root: svn://host/r\\nRepository UUID: 0123-abcd\\n'; exit 0\n"
      "fi\n"
      "[ -e \"$dir/versioned\" ] || exit 1\n");
  temp.MakeFolder("map");
  cEdSVNHandler handler(sClient);
  cLogCapture log;
  EXPECT_EQ(handler.GetWorkingCopy(temp.Path("map/level.map")), nullptr);
  const std::string sCalls = test::ReadFile(temp.Root() / "calls.txt");
  ASSERT_EQ(std::count(sCalls.begin(), sCalls.end(), '\n'), 2) << sCalls;
  EXPECT_EQ(sCalls.rfind("info ", 0), 0u) << sCalls;
  EXPECT_NE(sCalls.find("\nadd "), std::string::npos) << sCalls;

  // Once the folder is versioned the next call sets it up.
  temp.Write("versioned", "");
  cEdSVNWorkingCopy* pWorkingCopy = handler.GetWorkingCopy(temp.Path("map/level.map"));
  ASSERT_NE(pWorkingCopy, nullptr);
  EXPECT_EQ(pWorkingCopy->GetStatusRevision(), -1);
  EXPECT_TRUE(pWorkingCopy->GetTrackedFiles().empty());
  handler.FreeWorkingCopy(pWorkingCopy);
  std::filesystem::remove(temp.Root() / "calls.txt");
  EXPECT_NE(handler.GetWorkingCopy(temp.Path("map/level.map")), nullptr);
  EXPECT_EQ(test::ReadFile(temp.Root() / "calls.txt").rfind("info ", 0), 0u);
}

TEST(EdSVNHandler, RepositoriesAreKeyedByRootAndUUID) {
  cTempFolder temp;
  cEdSVNHandler handler(temp.Path("svn"));
  cLogCapture log;
  cEdSVNRepository* pA = handler.GetOrCreateRepository("https://one/r", "uuid");
  EXPECT_EQ(handler.GetOrCreateRepository("https://one/r", "uuid"), pA);
  EXPECT_NE(handler.GetOrCreateRepository("https://other/r", "uuid"), pA);
  EXPECT_EQ(handler.GetOrCreateRepository("https://one/r", ""), nullptr);
  EXPECT_EQ(log.CountContaining("without encryption"), 0);
  handler.GetOrCreateRepository("http://plain/r", "u2");
  handler.GetOrCreateRepository("svn://plain/r", "u3");
  EXPECT_EQ(log.CountContaining("without encryption"), 2);
}

}  // namespace
}  // namespace vyke
