/*
 * Runs real shell scripts and small programs through the process classes and checks what comes
 * back: output, exit codes, environment, working folder, and what is left running. Most tests
 * build a cChild, which ties one pipe to one setup object, start something with it, wait for the
 * end and only then read the pipe, so waiting before reading is itself under test. The Finish
 * tests add time-outs and process groups, and measure both how long the call took and what
 * survived it. The last test starts no child and checks how one command text is split into
 * arguments.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Pipe.h"
#include "engine/system/Process.h"
#include "engine/system/ProcessSetupInfo.h"
#include "engine/system/System.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/ThreadTimes.h"

// POSIX leaves this declaration to the program. The array ends with a null entry, which is what
// stops the loop in the environment test.
extern char** environ;

namespace vyke {
namespace {

constexpr char16_t kShell[] = u"/bin/sh";

// A child with its standard output (and optionally error) in one pipe, as the callers use it.
struct cChild {
  // Declared first and so destroyed last: the process goes before the setup, and the setup before
  // the pipe whose raw pointer it was given.
  std::unique_ptr<iPipe> mpOut;
  std::unique_ptr<iProcessSetupInfo> mpSetup;
  std::unique_ptr<iProcess> mpProcess;

  // The flags say which end the child takes. After a start, a (false, true) pipe has no write end
  // left in the parent, and a (true, false) pipe no read end.
  cChild() : mpOut(cSystem::CreatePipe(false, true)), mpSetup(cSystem::CreateProcessSetupInfo()) {
    mpSetup->SetShowWindow(true);
    mpSetup->SetStdOut(mpOut.get());
  }
  // A null from StartProcess becomes false, so a test can assert on the start. The reset also
  // deletes the process of an earlier run of the same cChild.
  bool Run(const tWStringVec& avArgs, const tWString& asProgram = kShell, const tWString& asFolder = u"") {
    mpProcess.reset(mpSetup->StartProcess(asProgram, avArgs, asFolder));
    return mpProcess != nullptr;
  }
  bool RunScript(const tWString& asScript) { return Run({u"-c", asScript}); }
  // Waits first and reads afterwards, as both callers do.
  tString WaitAndRead() {
    EXPECT_TRUE(mpProcess->Wait(10000));
    return mpOut->Read();
  }
};

// An ended child keeps its /proc entry as a zombie until its parent collects it, so a missing
// entry shows that it has both ended and been reaped.
bool ProcessEntryGone(int alPid) {
  struct stat info;
  return stat(("/proc/" + std::to_string(alPid)).c_str(), &info) != 0;
}

// A multiset ignores the order of the lines but still counts duplicates, so a variable handed over
// twice would show up as a difference.
std::multiset<tString> Lines(const tString& asText) {
  std::multiset<tString> setLines;
  std::istringstream stream(asText);
  for (tString sLine; std::getline(stream, sLine);) setLines.insert(sLine);
  return setLines;
}

TEST(Process, TwoWritesAreReadBackInOrderAndThenTheReadIsEmpty) {
  cChild child;
  // The pause sets the two writes apart in time, so the text has to be put together from both, in
  // order.
  ASSERT_TRUE(child.RunScript(u"printf first; sleep 0.05; printf ' second'"));
  EXPECT_EQ(child.WaitAndRead(), "first second");
  EXPECT_EQ(child.mpOut->Read(), "");
  EXPECT_EQ(child.mpProcess->GetExitCode(), 0);
}

TEST(Process, OutputLargerThanThePipeBufferDoesNotHangAWaitBeforeReading) {
  cChild child;
  // 200 000 lines of 17 bytes: far more than a pipe holds.
  ASSERT_TRUE(child.RunScript(u"yes 0123456789abcdef | head -n 200000"));
  // A child blocked on a full pipe can't end, so with 3.4 million bytes to print this wait
  // succeeds only if the pipe is emptied while the child runs.
  bool bEnded = child.mpProcess->Wait(10000);
  // The assertion below leaves the test, so a child that hangs is ended first. The handle is the
  // process id.
  if (!bEnded) kill(child.mpProcess->GetHandle(), SIGKILL);
  ASSERT_TRUE(bEnded);
  tString sExpected;
  for (int i = 0; i < 200000; ++i) sExpected += "0123456789abcdef\n";
  tString sOut = child.mpOut->Read();
  ASSERT_EQ(sOut.size(), sExpected.size());
  // On failure this prints only false, where EXPECT_EQ would print both texts of 3.4 million
  // bytes.
  EXPECT_TRUE(sOut == sExpected);
}

TEST(Process, LargeOutputOnSharedOutAndErrPipeIsReadInFull) {
  cChild child;
  // The setter returns the pipe in use for the stream, so getting the same pointer back means it
  // was accepted, although it already serves standard output.
  EXPECT_EQ(child.mpSetup->SetStdErr(child.mpOut.get()), child.mpOut.get());
  ASSERT_TRUE(child.RunScript(u"yes out | head -c 200000; yes err | head -c 200000 >&2"));
  // While the parent kept its own write end open, the read end would never report the end of the
  // output, even after the child had gone.
  EXPECT_EQ(child.mpOut->GetWriteHandle(), -1);
  EXPECT_GE(child.mpOut->GetReadHandle(), 0);
  tString sOut = child.WaitAndRead();
  EXPECT_EQ(sOut.size(), 400000u);
  EXPECT_EQ(sOut.substr(0, 4), "out\n");
  // Each line has 4 bytes, so 200000 bytes are exactly 50000 lines and the text ends on a whole
  // one. The shell runs the two pipelines one after the other, so everything from err comes last.
  EXPECT_EQ(sOut.substr(sOut.size() - 4), "err\n");
}

TEST(Process, FirstPipeGivenForAStreamStays) {
  std::unique_ptr<iProcessSetupInfo> pSetup(cSystem::CreateProcessSetupInfo());
  std::unique_ptr<iPipe> pA(cSystem::CreatePipe(false, true)), pB(cSystem::CreatePipe(false, true));
  EXPECT_EQ(pSetup->SetStdOut(pA.get()), pA.get());
  // The return value is the pipe in force and not the one passed in, which is how a caller can
  // tell that its own was not taken.
  EXPECT_EQ(pSetup->SetStdOut(pB.get()), pA.get());
  EXPECT_EQ(pSetup->SetStdIn(pB.get()), pB.get());
  EXPECT_EQ(pSetup->SetStdIn(pA.get()), pB.get());
}

TEST(Process, ExitCodesAreReported) {
  // A child ended by a signal reports 128 plus the signal number, the way shells do, so signal 9
  // gives 137.
  const std::pair<const char16_t*, int64_t> vCases[] = {
      {u"exit 0", 0}, {u"exit 1", 1}, {u"exit 42", 42}, {u"exit 255", 255}, {u"kill -9 $$", 128 + 9}};
  for (auto [sScript, lCode] : vCases) {
    cChild child;
    ASSERT_TRUE(child.RunScript(sScript));
    EXPECT_TRUE(child.mpProcess->Wait(iProcess::kInfinite));
    EXPECT_EQ(child.mpProcess->GetExitCode(), lCode) << lCode;
  }
}

TEST(Process, WaitWithZeroOnRunningChildReturnsFalseAtOnce) {
  cChild child;
  std::unique_ptr<iPipe> pIn(cSystem::CreatePipe(true, false));
  child.mpSetup->SetStdIn(pIn.get());
  // The shell blocks in read until a line arrives, so it is sure to be running during both waits
  // below and can end only after the write.
  ASSERT_TRUE(child.RunScript(u"read line; echo \"got $line\"; exit 3"));
  EXPECT_EQ(pIn->GetReadHandle(), -1);

  // Not waiting is not sleeping, however busy the machine.
  const test::tThreadTimes start = test::tThreadTimes::Now();
  EXPECT_FALSE(child.mpProcess->Wait(0));
  EXPECT_LT(test::AsleepMs(start, test::tThreadTimes::Now()), 100);
  EXPECT_FALSE(child.mpProcess->Wait(30));
  // A wait that ran out changes nothing: the child goes on, and its exit code stays at this marker
  // until it ends.
  EXPECT_EQ(child.mpProcess->GetExitCode(), iProcess::kStillActive);

  ASSERT_EQ(write(pIn->GetWriteHandle(), "hello\n", 6), 6);
  pIn->CloseWrite();
  EXPECT_EQ(child.WaitAndRead(), "got hello\n");
  EXPECT_EQ(child.mpProcess->GetExitCode(), 3);
}

// Standard input written before the start reaches the child even though the parent has
// closed its end by then; Kill ends a child that would run on, and what it started, at once.
TEST(Process, InputWrittenBeforeStartAndKillOfRunningChild) {
  {
    cChild child;
    std::unique_ptr<iPipe> pIn(cSystem::CreatePipe(true, false));
    ASSERT_TRUE(pIn->Write("secret \"quoted\"\n"));
    pIn->CloseWrite();
    EXPECT_FALSE(pIn->Write("more"));
    child.mpSetup->SetStdIn(pIn.get());
    ASSERT_TRUE(child.RunScript(u"read -r line; echo \"got $line\""));
    EXPECT_EQ(child.WaitAndRead(), "got secret \"quoted\"\n");
    // The child has already ended and been waited for, so there is nothing left to kill.
    EXPECT_FALSE(child.mpProcess->Kill());
  }
  cChild child;
  // The background sleep is a second process and the shell waits for it, so a kill that reached
  // only the shell would leave the sleep running for 30 seconds.
  ASSERT_TRUE(child.RunScript(u"echo started; sleep 30 & wait"));
  EXPECT_FALSE(child.mpProcess->Wait(50));
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(child.mpProcess->Kill());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(child.mpProcess->GetExitCode(), 128 + SIGKILL);
  // What the child started went with it.
  const int lPid = child.mpProcess->GetHandle();
  EXPECT_TRUE(test::Eventually([&] { return test::RunningInGroup(lPid) == 0; }));
  EXPECT_FALSE(child.mpProcess->Kill());
}

TEST(Process, MissingProgramGivesNullAndLeavesPipeEndsOpen) {
  cChild child;
  // A failed start leaves the write end open, so the same cChild can be used again for the second
  // attempt, which has a valid program but a missing folder.
  EXPECT_FALSE(child.Run({}, u"/nonexistent/vyke_no_such_program"));
  EXPECT_GE(child.mpOut->GetReadHandle(), 0);
  EXPECT_GE(child.mpOut->GetWriteHandle(), 0);
  EXPECT_FALSE(child.Run({u"-c", u"true"}, kShell, u"/nonexistent/vyke_no_such_folder"));
  EXPECT_GE(child.mpOut->GetWriteHandle(), 0);
}

TEST(Process, UnstartedProcessHasNoExitCodeAndWaitFails) {
  std::unique_ptr<iProcessSetupInfo> pSetup(cSystem::CreateProcessSetupInfo());
  // CreateProcess only makes the object. With no child behind it, the exit code is -1 and a wait
  // fails instead of counting as finished.
  std::unique_ptr<iProcess> pProcess(pSetup->CreateProcess());
  EXPECT_EQ(pProcess->GetExitCode(), -1);
  EXPECT_FALSE(pProcess->Wait(0));
}

TEST(Process, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  cChild child;
  // printf applies its format again for each further argument, so a bar follows every one and the
  // empty argument shows as two bars in a row. A shell would have expanded $HOME and run the echo
  // after the semicolon.
  ASSERT_TRUE(child.Run({u"%s|", u"$HOME", u"a \"b\" c", u"; echo no", u"", u"--help"}, u"/usr/bin/printf"));
  EXPECT_EQ(child.WaitAndRead(), "$HOME|a \"b\" c|; echo no||--help|");

  cChild fromText;
  // This overload takes one text and splits it. The quotes group and disappear, while $(id) and
  // `id` stay plain text, which leaves four arguments after the format, the last of them empty.
  fromText.mpProcess.reset(
      fromText.mpSetup->StartProcess(u"/usr/bin/printf", u"\"%s|\" \"a b\" $(id) `id` \"\"", u""));
  ASSERT_NE(fromText.mpProcess, nullptr);
  EXPECT_EQ(fromText.WaitAndRead(), "a b|$(id)|`id`||");
}

TEST(Process, ChildStartsInTheGivenWorkingFolder) {
  cChild child;
  ASSERT_TRUE(child.Run({u"-c", u"pwd"}, kShell, u"/tmp"));
  EXPECT_EQ(child.WaitAndRead(), "/tmp\n");
}

TEST(ProcessEnvironment, WithoutAdditionsTheChildSeesTheParentsEnvironment) {
  cChild child;
  ASSERT_TRUE(child.Run({}, u"/usr/bin/env"));
  std::multiset<tString> setParent;
  for (char** pEntry = environ; *pEntry; ++pEntry) setParent.insert(*pEntry);
  EXPECT_EQ(Lines(child.WaitAndRead()), setParent);
}

TEST(ProcessEnvironment, AdditionsReplaceSameNamedParentEntriesAndEarlierAdditions) {
  setenv("VYKE_PARENT_VAR", "parent", 1);
  cChild child;
  child.mpSetup->AddEnvironmentVariable(u"VYKE_ADDED", u"first");
  child.mpSetup->AddEnvironmentVariable(u"VYKE_ADDED", u"second");
  child.mpSetup->AddEnvironmentVariable(u"VYKE_PARENT_VAR", u"child");
  child.mpSetup->AddEnvironmentVariable(u"LANG", u"EN_US");
  ASSERT_TRUE(child.Run({}, u"/usr/bin/env"));
  std::multiset<tString> setLines = Lines(child.WaitAndRead());
  // The child's output is already in setLines, so the variable can be removed from the test
  // process before later tests look at its environment.
  unsetenv("VYKE_PARENT_VAR");

  // The equals sign is part of the comparison, so a longer name with the same beginning doesn't
  // count: for VYKE_ADDED the first 11 characters must match.
  auto CountNamed = [&](const tString& asName) {
    return std::count_if(setLines.begin(), setLines.end(),
                         [&](const tString& s) { return s.compare(0, asName.size() + 1, asName + "=") == 0; });
  };
  EXPECT_EQ(CountNamed("VYKE_ADDED"), 1);
  EXPECT_EQ(setLines.count("VYKE_ADDED=second"), 1u);
  EXPECT_EQ(CountNamed("VYKE_PARENT_VAR"), 1);
  EXPECT_EQ(setLines.count("VYKE_PARENT_VAR=child"), 1u);
  EXPECT_EQ(setLines.count("LANG=EN_US"), 1u);
  // PATH was not added, so it has to pass through from the parent exactly once, or not at all if
  // the parent has none.
  EXPECT_EQ(CountNamed("PATH"), getenv("PATH") ? 1 : 0);
}

TEST(ProcessEnvironment, InvalidVariableNameFailsTheStart) {
  cChild child;
  // The entry would read A=B=x, which a program takes as a variable A with the value B=x, so the
  // start is refused instead.
  child.mpSetup->AddEnvironmentVariable(u"A=B", u"x");
  EXPECT_FALSE(child.Run({}, u"/usr/bin/env"));
}

TEST(ProcessReaping, ChildIsReapedWhetherTheObjectIsDeletedBeforeOrAfterItEnds) {
  for (const char16_t* sScript : {u"exit 0", u"sleep 0.1"}) {
    cChild child;
    ASSERT_TRUE(child.RunScript(sScript));
    // Fetched now, because the object that knows the id is deleted before the checks.
    int lPid = child.mpProcess->GetHandle();
    // The letter e picks the script "exit 0", which gets time to end before the deletion. The
    // sleeping script is deleted at once, while it still runs.
    if (sScript[0] == u'e') std::this_thread::sleep_for(std::chrono::milliseconds(100));
    child.mpProcess.reset();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ProcessEntryGone(lPid) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ProcessEntryGone(lPid)) << "child " << lPid << " left as a zombie";
  }
}

TEST(Process, WaitAfterTheOutputPipeWasDeletedStillWaits) {
  cChild child;
  ASSERT_TRUE(child.RunScript(u"sleep 0.05; exit 3"));
  // This turns round the order in which cChild destroys its members: here the pipe goes while the
  // process object is still in use.
  child.mpOut.reset();
  EXPECT_TRUE(child.mpProcess->Wait(10000));
  EXPECT_EQ(child.mpProcess->GetExitCode(), 3);
}

// Every child leads a process group of its own. Finish waits for the child and for the end of
// its output; at the time-out it kills the whole group, whether the child still runs or only
// what it started holds the output, keeps what was printed and stops reading.
TEST(ProcessFinish, EndsByTheTimeOutWithTheWholeGroupGoneAndTheOutputKept) {
  struct cCase {
    const char16_t* mpScript;
    uint32_t mlTimeOutMs;
    bool mbFinished;
    std::string msOutput;
    // The code is the shell's own. In the third case it is 0 although Finish returns false, since
    // the shell ended normally and only its sleep was left to kill.
    int64_t mlExitCode;
  };
  // The first output contains a zero byte, so its string is built with an explicit length: 8 bytes
  // from printf and 4 from echo make 12. Without the length it would stop after "one".
  const cCase vCases[] = {
      {u"printf 'one\\0two\\n'; echo err >&2", 10000, true, std::string("one\0two\nerr\n", 12), 0},
      {u"echo started; sleep 25 & wait", 500, false, "started\n", 128 + SIGKILL},
      // The shell ends at once; what it started holds the output until the time-out.
      {u"echo started; sleep 25 &", 500, false, "started\n", 0},
      {u"echo started; sh -c 'sleep 25 & wait' & wait", 500, false, "started\n", 128 + SIGKILL},
      {u"exec sleep 25", 300, false, "", 128 + SIGKILL},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(cSystem::WideToUtf8(c.mpScript));
    cChild child;
    child.mpSetup->SetStdErr(child.mpOut.get());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.RunScript(c.mpScript));
    const int lPid = child.mpProcess->GetHandle();
    EXPECT_EQ(getpgid(lPid), lPid);
    EXPECT_EQ(child.mpProcess->Finish(c.mlTimeOutMs), c.mbFinished);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(c.mlTimeOutMs) + std::chrono::seconds(2));
    if (!c.mbFinished) {
      // The lower bound holds just for the cases that time out; a finished child may end well
      // before its limit.
      EXPECT_GE(elapsed, std::chrono::milliseconds(c.mlTimeOutMs));
    }
    const test::tThreadTimes readStart = test::tThreadTimes::Now();
    // After Finish both reads must return without waiting: the first hands over all the text and
    // the second finds nothing left.
    EXPECT_EQ(child.mpOut->Read(), c.msOutput);
    EXPECT_EQ(child.mpOut->Read(), "");
    EXPECT_LT(test::AsleepMs(readStart, test::tThreadTimes::Now()), 200);
    // A killed process takes a moment to disappear, so the group is given some time to become
    // empty.
    EXPECT_TRUE(test::Eventually([&] { return test::RunningInGroup(lPid) == 0; }));
    EXPECT_EQ(child.mpProcess->GetExitCode(), c.mlExitCode);
  }
}

// The time-out counts only the time without progress: a child that keeps writing, or keeps a
// processor busy, runs on past it to its end; one that keeps busy without end is cut at ten times
// the time-out.
TEST(ProcessFinish, AChildThatMakesProgressIsNotCutAtTheTimeOut) {
  struct cCase {
    const char16_t* mpScript;
    uint32_t mlTimeOutMs;
    bool mbFinished;
  };
  // The first script runs for at least 1.2 seconds but is never silent for much longer than 0.1,
  // below its limit of 300 ms. The second prints nothing for 0.9 seconds, so only its processor
  // use shows progress. The third never ends, and its limit of 200 ms puts the cut at 2 seconds or
  // later.
  const cCase vCases[] = {
      {u"for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo $i; sleep 0.1; done", 300, true},
      {u"end=$(($(date +%s%N) + 900000000)); while [ $(date +%s%N) -lt $end ]; do :; done; echo done", 300, true},
      {u"echo started; while :; do :; done", 200, false},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(cSystem::WideToUtf8(c.mpScript));
    cChild child;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.RunScript(c.mpScript));
    EXPECT_EQ(child.mpProcess->Finish(c.mlTimeOutMs), c.mbFinished);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (c.mbFinished) {
      EXPECT_EQ(child.mpProcess->GetExitCode(), 0);
      EXPECT_FALSE(child.mpOut->Read().empty());
    } else {
      EXPECT_GE(elapsed, std::chrono::milliseconds(c.mlTimeOutMs) * 10);
      EXPECT_EQ(child.mpOut->Read(), "started\n");
    }
  }
}

// A program that left the group keeps the pipe open past the time-out: the read stops all the
// same, with what came before.
TEST(ProcessFinish, AWriterOutsideTheGroupDoesNotHoldTheRead) {
  cChild child;
  // setsid gives the sleep a new session and with it a new group, so killing the child's group
  // passes it by while it still holds the inherited pipe. The echo prints its process id for the
  // checks below.
  ASSERT_TRUE(child.RunScript(u"setsid sleep 25 & echo $!; wait"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(child.mpProcess->Finish(400));
  const tString sOut = child.mpOut->Read();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400) + std::chrono::seconds(2));
  const int lEscaped = std::atoi(sOut.c_str());
  ASSERT_GT(lEscaped, 0) << sOut;
  EXPECT_EQ(sOut, std::to_string(lEscaped) + "\n");
  EXPECT_TRUE(test::ProcessRuns(lEscaped));
  // No group kill reaches this process, so the test has to end it itself, or it would run on for
  // the rest of its 25 seconds.
  kill(lEscaped, SIGKILL);
}

TEST(SplitArguments, SplitsLikeACommandLine) {
  // Spaces and tabs separate arguments only outside quotes, and a run of them counts once. A
  // backslash is special only in front of a quote: \" gives a plain quote, and in a\\"b c" the two
  // backslashes become one and the quote opens a group, giving a\b c. Elsewhere, as in a path,
  // backslashes stay as they are. A quote left open runs to the end of the text.
  const std::pair<tWString, tWStringVec> vCases[] = {
      {u"", {}},
      {u"   ", {}},
      {u"a  b\tc", {u"a", u"b", u"c"}},
      {u"\"C:\\Program Files\\x.exe\" -v", {u"C:\\Program Files\\x.exe", u"-v"}},
      {u"a\"b c\"d", {u"ab cd"}},
      {u"\"\" x", {u"", u"x"}},
      {u"\\\"quoted\\\"", {u"\"quoted\""}},
      {u"a\\\\\"b c\"", {u"a\\b c"}},
      {u"path\\to\\dir\\", {u"path\\to\\dir\\"}},
      {u"$HOME;rm *|x", {u"$HOME;rm", u"*|x"}},
      {u"\"unterminated arg", {u"unterminated arg"}},
  };
  for (const auto& [sText, vExpected] : vCases)
    EXPECT_EQ(cSystem::SplitArguments(sText), vExpected) << cSystem::WideToUtf8(sText);
}

}  // namespace
}  // namespace vyke
