#include "editor/map/EdSVNCommand.h"

#include <cstdlib>

#include "editor/map/EdConsoleCommandMonitor.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"

namespace vyke {

namespace {

const tWString kPasswordMask = u"************";

tWString WithoutTrailingSeparator(const tWString& asFolder) {
  tWString sFolder = asFolder;
  while (sFolder.size() > 1 && (sFolder.back() == u'/' || sFolder.back() == u'\\')) sFolder.pop_back();
  return sFolder;
}

// An argument as the log shows it: in double quotes when it holds a blank or a quote.
tWString LogArgument(const tWString& asArg) {
  if (!asArg.empty() && asArg.find_first_of(u" \t\"") == tWString::npos) return asArg;
  tWString sQuoted = u"\"";
  for (char16_t c : asArg) {
    if (c == u'"' || c == u'\\') sQuoted += u'\\';
    sQuoted += c;
  }
  return sQuoted + u"\"";
}

bool StartsWith(const tString& asText, const char* apPrefix) { return asText.rfind(apPrefix, 0) == 0; }

// The client's complaint that the locale is unusable, which carries no code of its own.
bool IsLocaleWarning(const tString& asLine) {
  if (!StartsWith(asLine, "svn: warning: ")) return false;
  if (asLine.size() > 15 && asLine[14] == 'W' && asLine[15] >= '0' && asLine[15] <= '9') return false;
  return asLine.find("locale") != tString::npos || asLine.find("LC_") != tString::npos ||
         asLine.find("LANG") != tString::npos;
}

// For a client message line ("svn: E123456: text" or "svn: warning: W123456: text"): the
// error code (0 when it carries none) and the text after the code.
int ParseClientLine(const tString& asLine, tString& asText) {
  size_t lCodePos = StartsWith(asLine, "svn: warning: ") ? 14 : 5;
  asText = asLine.size() > lCodePos ? asLine.substr(lCodePos) : tString();
  if (asLine.size() <= lCodePos + 1) return 0;
  char cLetter = asLine[lCodePos];
  if (cLetter != 'E' && cLetter != 'W') return 0;
  size_t lEnd = lCodePos + 1;
  while (lEnd < asLine.size() && asLine[lEnd] >= '0' && asLine[lEnd] <= '9') ++lEnd;
  if (lEnd == lCodePos + 1 || lEnd >= asLine.size() || asLine[lEnd] != ':') return 0;
  int lNumber = std::atoi(asLine.substr(lCodePos + 1, lEnd - lCodePos - 1).c_str());
  size_t lTextPos = lEnd + 1;
  while (lTextPos < asLine.size() && asLine[lTextPos] == ' ') ++lTextPos;
  asText = asLine.substr(lTextPos);
  return cLetter == 'E' ? lNumber : 1000000 + lNumber;
}

}  // namespace

iEdSVNCommand::iEdSVNCommand(cEdSVNWorkingCopy* apWorkingCopy) : mpWorkingCopy(apWorkingCopy) {
  // The client's own check of the server's certificate stays in force.
  mvOptions = {u"--non-interactive", u"--no-auth-cache"};
  cEdSVNRepository* pRepository = mpWorkingCopy ? mpWorkingCopy->GetRepository() : nullptr;
  if (pRepository) {
    msUserName = pRepository->GetUserName();
    msPassword = pRepository->GetPassword();
  }
}

iEdSVNCommand::~iEdSVNCommand() {
  if (mpThread) mpThread->Join();
}

void iEdSVNCommand::SetCommand(const tWStringVec& avCommand, const tWStringVec& avFiles) {
  mvCommand = avCommand;
  mvFiles = avFiles;
}

tWString iEdSVNCommand::GetRevisionText(int alRevision) {
  if (alRevision == 0) return u"BASE";
  if (alRevision == -1) return u"HEAD";
  return cString::To16Char(std::to_string(alRevision));
}

tWStringVec iEdSVNCommand::GetArguments() const {
  tWStringVec vArgs = mvCommand;
  vArgs.insert(vArgs.end(), mvOptions.begin(), mvOptions.end());
  if (!msUserName.empty()) {
    vArgs.push_back(u"--username");
    vArgs.push_back(msUserName);
  }
  if (!msPassword.empty()) vArgs.push_back(u"--password-from-stdin");
  if (!mvFiles.empty()) {
    vArgs.push_back(u"--");
    // The client reads a path's last "@" as the start of a revision; a trailing one keeps a
    // name such as "lvl@2" whole.
    for (const tWString& sFile : mvFiles) vArgs.push_back(sFile + u"@");
  }
  return vArgs;
}

tWString iEdSVNCommand::GetLogCommandLine() const {
  tWString sProgram = u"svn";
  if (mpWorkingCopy && mpWorkingCopy->GetHandler())
    sProgram = cString::GetFileNameW(mpWorkingCopy->GetHandler()->GetClientProgram());
  tWString sLine = LogArgument(sProgram);
  for (const tWString& sArg : GetArguments()) {
    if (sArg == u"--password-from-stdin")
      sLine += u" --password " + kPasswordMask;
    else
      sLine += u" " + LogArgument(sArg);
  }
  return sLine;
}

void iEdSVNCommand::Start() {
  if (mpMonitor || mvCommand.empty()) return;
  tWString sProgram;
  tWString sFolder;
  if (mpWorkingCopy) {
    sFolder = mpWorkingCopy->GetFolder();
    if (mpWorkingCopy->GetHandler()) sProgram = mpWorkingCopy->GetHandler()->GetClientProgram();
  }
  tString sStdIn = msPassword.empty() ? tString() : cSystem::WideToUtf8(msPassword) + "\n";
  mpMonitor = std::make_unique<cEdConsoleCommandMonitor>(sProgram, GetArguments(), sFolder, mlTimeOutMs, sStdIn);
  // The parse reads the client's untranslated messages.
  mpMonitor->AddEnvironmentVariable(u"LC_ALL", u"C");
  mpThread.reset(cSystem::CreateThread(mpMonitor.get(), true, "VYKE3Thread"));
  if (mpThread == nullptr) msMessage = "Could not start the thread of the command";
}

int iEdSVNCommand::GetState() const {
  if (mpMonitor == nullptr) return eEdConsoleCommandState_Idle;
  if (mpThread == nullptr) return eEdConsoleCommandState_Failed;
  return mpMonitor->GetState();
}

int iEdSVNCommand::GetExitCode() const { return mpMonitor ? mpMonitor->GetExitCode() : -1; }

tStringVec iEdSVNCommand::GetOutputLines() const { return mpMonitor ? mpMonitor->GetOutputLines() : tStringVec(); }

void iEdSVNCommand::ParseResult() {
  if (mbParsed) return;
  mbParsed = true;
  ParseLines(GetOutputLines());
}

void iEdSVNCommand::ParseLines(const tStringVec& avLines) {
  // Every line is looked at: the client's messages may follow results, and the first one
  // with a code gives the error code.
  tStringVec vResultLines;
  tString sPlainMessage;
  for (const tString& sLine : avLines) {
    if (IsLocaleWarning(sLine)) continue;
    if (!StartsWith(sLine, "svn: ")) {
      vResultLines.push_back(sLine);
      continue;
    }
    tString sText;
    int lCode = ParseClientLine(sLine, sText);
    if (lCode != 0 && mlErrorCode == 0) {
      mlErrorCode = lCode;
      msMessage = sText;
    } else if (lCode != 0 || mlErrorCode != 0) {
      msMessage += "\n" + sText;
    } else {
      sPlainMessage += (sPlainMessage.empty() ? "" : "\n") + sText;
    }
  }
  if (mlErrorCode == 0) {
    msMessage = sPlainMessage;
    ParseOutput(vResultLines);
  }
}

cEdSVNCmdInfo::cEdSVNCmdInfo(cEdSVNWorkingCopy* apWorkingCopy) : iEdSVNCommand(apWorkingCopy) {
  SetCommand({u"info"}, {WithoutTrailingSeparator(apWorkingCopy ? apWorkingCopy->GetFolder() : tWString(u"."))});
}

void cEdSVNCmdInfo::ParseOutput(const tStringVec& avLines) {
  // Found by their keys on whichever line they stand: the clients here print a "Working Copy
  // Root Path" line and others before them, so their places vary with the client's version.
  for (const tString& sLine : avLines) {
    tString sKey = cString::ToLowerCase(sLine.substr(0, 15));
    tString sValue = sLine.size() > 17 ? sLine.substr(17) : tString();
    if (sKey == "repository root" && msRepositoryRoot.empty()) msRepositoryRoot = sValue;
    if (sKey == "repository uuid" && msRepositoryUUID.empty()) msRepositoryUUID = sValue;
  }
}

cEdSVNCmdUpdate::cEdSVNCmdUpdate(cEdSVNWorkingCopy* apWorkingCopy, const tWStringVec& avFiles, int alRevision)
    : iEdSVNCommand(apWorkingCopy) {
  SetCommand({u"update", u"-r", GetRevisionText(alRevision)}, avFiles);
}

tWString cEdSVNCmdExport::GetTargetFile(const tWString& asFile, int alRevision) {
  if (alRevision == 0) return asFile + u".base";
  if (alRevision == -1) return asFile + u".head";
  return asFile + u".r" + GetRevisionText(alRevision);
}

cEdSVNCmdExport::cEdSVNCmdExport(cEdSVNWorkingCopy* apWorkingCopy, const tWString& asFile, int alRevision)
    : iEdSVNCommand(apWorkingCopy) {
  SetCommand({u"export", u"--force", u"-r", GetRevisionText(alRevision)}, {asFile, GetTargetFile(asFile, alRevision)});
}

cEdSVNCmdAdd::cEdSVNCmdAdd(cEdSVNWorkingCopy* apWorkingCopy, const tWStringVec& avFiles)
    : iEdSVNCommand(apWorkingCopy) {
  if (avFiles.empty())
    SetCommand({u"add", u"--depth", u"empty"}, {u"."});
  else
    SetCommand({u"add"}, avFiles);
}

cEdSVNCmdCommit::cEdSVNCmdCommit(cEdSVNWorkingCopy* apWorkingCopy, const tWStringVec& avFiles,
                                 const tWString& asMessage)
    : iEdSVNCommand(apWorkingCopy) {
  SetCommand({u"commit", u"-m", asMessage}, avFiles);
}

cEdSVNCmdStatus::cEdSVNCmdStatus(cEdSVNWorkingCopy* apWorkingCopy) : iEdSVNCommand(apWorkingCopy) {
  SetCommand({u"status", u"-u", u"--depth=immediates"});
}

void cEdSVNCmdStatus::ParseOutput(const tStringVec& avLines) {
  for (const tString& sLine : avLines) {
    // The closing summary is known by its text rather than by being the last line: the client's
    // own messages may follow it.
    if (StartsWith(sLine, "Status against revision:")) {
      size_t lPos = 24;
      while (lPos < sLine.size() && sLine[lPos] == ' ') ++lPos;
      mlHeadRevision = std::atoi(sLine.c_str() + lPos);
      continue;
    }
    tWString sPath = sLine.size() > 21 ? cSystem::Utf8ToWide(sLine.substr(21)) : tWString();
    char cStatus = sLine.empty() ? ' ' : sLine[0];
    char cOutOfDate = sLine.size() > 8 ? sLine[8] : ' ';
    if ((cStatus == '?' || cStatus == 'A') && sPath == u".") mbRootUnversioned = true;
    if (sPath.empty()) continue;
    if (cOutOfDate == '*') mvOutOfDate.push_back(sPath);
    if (cStatus == '?') mvUnversioned.push_back(sPath);
    if (cStatus == 'A') mvAdded.push_back(sPath);
    if (cStatus == 'M') mvModified.push_back(sPath);
  }
  if (mbRootUnversioned) mlHeadRevision = 0;
}

}  // namespace vyke
