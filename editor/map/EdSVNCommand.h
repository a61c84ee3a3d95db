#pragma once

// iEdSVNCommand and its subclasses: one run of the version-control client each, with the
// parse of what it printed. A command is built for a working copy (cEdSVNWorkingCopy), run
// through cEdSVNHandler::RunCommand and finished once.
//
// The client gets an argument vector: every file name, the message, the user name each stay
// one argument whatever they hold, "--" comes before the file operands, each of which ends
// in "@" so that an "@" in its name is not read as a revision, and the password is
// never on the command line: the client reads it from its standard input. The client runs
// with LC_ALL=C so that its messages are the untranslated ones the parse expects.

#include <memory>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdConsoleCommandMonitor;
class cEdSVNWorkingCopy;
class iThread;

class iEdSVNCommand {
 public:
  explicit iEdSVNCommand(cEdSVNWorkingCopy* apWorkingCopy);
  virtual ~iEdSVNCommand();

  iEdSVNCommand(const iEdSVNCommand&) = delete;
  iEdSVNCommand& operator=(const iEdSVNCommand&) = delete;

  // Called once the command has been finished.
  virtual void OnFinished() {}
  // Reads the results from the output lines that are not the client's own messages; only
  // called when the client reported no error.
  virtual void ParseOutput(const tStringVec& avLines) { (void)avLines; }

  // Builds the monitor and starts its thread; nothing when started already or when the
  // command has nothing to run.
  void Start();
  // Parses the output once; the state must be Done.
  void ParseResult();
  // The parse of ParseResult on lines given: the error code and message, then the results.
  void ParseLines(const tStringVec& avLines);

  // The monitor's state; Idle before Start.
  int GetState() const;
  // The client's exit status once Done; -1 otherwise.
  int GetExitCode() const;
  bool HasMonitor() const { return mpMonitor != nullptr; }
  bool IsEmpty() const { return mvCommand.empty(); }
  tStringVec GetOutputLines() const;
  // The command line as the log shows it, with the password masked.
  tWString GetLogCommandLine() const;
  // Every argument that reaches the client, in order.
  tWStringVec GetArguments() const;

  cEdSVNWorkingCopy* GetWorkingCopy() const { return mpWorkingCopy; }
  void SetTimeOut(int alMilliseconds) { mlTimeOutMs = alMilliseconds; }
  int GetTimeOut() const { return mlTimeOutMs; }
  bool IsParsed() const { return mbParsed; }
  // 0 without error; the client's number for "E" codes, 1000000 plus it for "W" codes.
  int GetErrorCode() const { return mlErrorCode; }
  const tString& GetMessage() const { return msMessage; }

  // "BASE" for 0, "HEAD" for -1, else the number.
  static tWString GetRevisionText(int alRevision);

  // The error code of the client's warning that a path is not under version control.
  static constexpr int kNotVersioned = 1155010;
  // The client's authentication failure.
  static constexpr int kAuthenticationFailed = 215004;

 protected:
  // The sub-command with its options, then the file operands (which follow "--").
  void SetCommand(const tWStringVec& avCommand, const tWStringVec& avFiles = {});

 private:
  cEdSVNWorkingCopy* mpWorkingCopy;
  tWStringVec mvCommand;
  tWStringVec mvFiles;
  tWStringVec mvOptions;
  tWString msUserName;
  tWString msPassword;
  std::unique_ptr<cEdConsoleCommandMonitor> mpMonitor;
  std::unique_ptr<iThread> mpThread;
  int mlTimeOutMs = 10000;
  bool mbParsed = false;
  int mlErrorCode = 0;
  tString msMessage;
};

class cEdSVNCmdInfo : public iEdSVNCommand {
 public:
  explicit cEdSVNCmdInfo(cEdSVNWorkingCopy* apWorkingCopy);
  void ParseOutput(const tStringVec& avLines) override;
  const tString& GetRepositoryRoot() const { return msRepositoryRoot; }
  const tString& GetRepositoryUUID() const { return msRepositoryUUID; }

 private:
  tString msRepositoryRoot;
  tString msRepositoryUUID;
};

class cEdSVNCmdUpdate : public iEdSVNCommand {
 public:
  cEdSVNCmdUpdate(cEdSVNWorkingCopy* apWorkingCopy, const tWStringVec& avFiles, int alRevision);
};

// Writes the file at a revision to the file's name followed by ".base", ".head" or ".r<n>".
class cEdSVNCmdExport : public iEdSVNCommand {
 public:
  cEdSVNCmdExport(cEdSVNWorkingCopy* apWorkingCopy, const tWString& asFile, int alRevision);
  static tWString GetTargetFile(const tWString& asFile, int alRevision);
};

// With an empty list it schedules the folder itself, without its contents.
class cEdSVNCmdAdd : public iEdSVNCommand {
 public:
  cEdSVNCmdAdd(cEdSVNWorkingCopy* apWorkingCopy, const tWStringVec& avFiles);
};

class cEdSVNCmdCommit : public iEdSVNCommand {
 public:
  cEdSVNCmdCommit(cEdSVNWorkingCopy* apWorkingCopy, const tWStringVec& avFiles, const tWString& asMessage);
};

class cEdSVNCmdStatus : public iEdSVNCommand {
 public:
  explicit cEdSVNCmdStatus(cEdSVNWorkingCopy* apWorkingCopy);
  void ParseOutput(const tStringVec& avLines) override;

  const tWStringVec& GetUnversioned() const { return mvUnversioned; }
  const tWStringVec& GetAdded() const { return mvAdded; }
  const tWStringVec& GetModified() const { return mvModified; }
  const tWStringVec& GetOutOfDate() const { return mvOutOfDate; }
  bool IsRootUnversioned() const { return mbRootUnversioned; }
  // The revision the status refers to; 0 when the root is unversioned, -1 when the client
  // named none.
  int GetHeadRevision() const { return mlHeadRevision; }

 private:
  tWStringVec mvUnversioned;
  tWStringVec mvAdded;
  tWStringVec mvModified;
  tWStringVec mvOutOfDate;
  bool mbRootUnversioned = false;
  int mlHeadRevision = -1;
};

// Runs nothing and completes at once; queued behind other commands to learn when they ended.
class cEdSVNCmdDummy : public iEdSVNCommand {
 public:
  explicit cEdSVNCmdDummy(cEdSVNWorkingCopy* apWorkingCopy) : iEdSVNCommand(apWorkingCopy) {}
};

}  // namespace vyke
