#pragma once

// Real repositories for the version-control tests: a file:// repository made with svnadmin
// in a temporary folder, working copies checked out of it, and fake client programs (shell
// scripts) for what the real client cannot be made to do.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "editor/map/EdSVNHandler.h"
#include "engine/system/System.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

inline std::string ShellQuote(const std::string& asText) {
  std::string sQuoted = "'";
  for (char c : asText) sQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return sQuoted + "'";
}

// Runs a set-up command of the test through the shell; true on exit status 0.
inline bool Shell(const std::string& asCommand) {
  return std::system(("LC_ALL=C " + asCommand + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string ReadFile(const std::filesystem::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline tWString FindClient() {
  for (const char* pPath : {"/usr/bin/svn", "/usr/local/bin/svn", "/bin/svn"}) {
    struct stat info;
    if (stat(pPath, &info) == 0) return cSystem::Utf8ToWide(pPath);
  }
  return tWString();
}

// A repository with two working copies of it, "wc1" and "wc2".
class cSVNRepositoryFixture {
 public:
  cSVNRepositoryFixture() {
    msClient = FindClient();
    std::string sRepo = (mTemp.Root() / "repo").string();
    mbReady = !msClient.empty() && Shell("svnadmin create " + ShellQuote(sRepo));
    msURL = "file://" + sRepo;
    for (const char* pName : {"wc1", "wc2"})
      mbReady = mbReady && Shell("svn checkout -q " + ShellQuote(msURL) + " " + ShellQuote(Wc(pName).string()));
  }

  std::filesystem::path Wc(const std::string& asName) const { return mTemp.Root() / asName; }
  tWString WcPath(const std::string& asName, const std::string& asFile = "") const {
    return cSystem::Utf8ToWide((Wc(asName) / asFile).string());
  }
  void WriteFile(const std::string& asWc, const std::string& asFile, const std::string& asText) const {
    std::ofstream(Wc(asWc) / asFile, std::ios::binary) << asText;
  }
  // Adds (when new) and commits the files in one working copy through the shell.
  bool CommitFiles(const std::string& asWc, const std::string& asFiles) const {
    return Shell("cd " + ShellQuote(Wc(asWc).string()) + " && svn add -q --force " + asFiles +
                 " && svn commit -q -m setup");
  }
  bool UpdateAll(const std::string& asWc) const { return Shell("svn update -q " + ShellQuote(Wc(asWc).string())); }

  cTempFolder mTemp;
  tWString msClient;
  std::string msURL;
  bool mbReady = false;
};

// Drives the handler's queue until it is empty or the time is up.
inline bool DrainQueue(cEdSVNHandler& aHandler, std::chrono::milliseconds aLimit = std::chrono::seconds(30)) {
  auto deadline = std::chrono::steady_clock::now() + aLimit;
  while (aHandler.HasPendingCommands()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    aHandler.Update(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Writes an executable shell script and returns its path.
inline tWString WriteScript(cTempFolder& aTemp, const std::string& asName, const std::string& asBody) {
  tWString sPath = aTemp.Write(asName, "#!/bin/sh\n" + asBody);
  chmod(cSystem::WideToUtf8(sPath).c_str(), 0755);
  return sPath;
}

}  // namespace vyke::test
