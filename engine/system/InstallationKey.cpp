/*
 * Fills a 32-byte key from a file, first making that file from random bits if it doesn't exist.
 * LoadOrCreate opens the path and turns to Create only when nothing is there; if Create fails, it
 * tries once more to read what another process may have put in place. A file that was opened has
 * to pass the checks on its type, owner, rights and size before its bytes are read.
 */
#include "engine/system/InstallationKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// A read may deliver fewer bytes than asked, so it repeats until alSize is reached; end of file
// before that counts as failure.
bool ReadAll(int alFile, uint8_t* apData, size_t alSize) {
  size_t lDone = 0;
  while (lDone < alSize) {
    const ssize_t lRead = read(alFile, apData + lDone, alSize - lDone);
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead <= 0) return false;
    lDone += static_cast<size_t>(lRead);
  }
  return true;
}

bool WriteAll(int alFile, const uint8_t* apData, size_t alSize) {
  size_t lDone = 0;
  while (lDone < alSize) {
    const ssize_t lWritten = write(alFile, apData + lDone, alSize - lDone);
    if (lWritten < 0 && errno == EINTR) continue;
    if (lWritten <= 0) return false;
    lDone += static_cast<size_t>(lWritten);
  }
  return true;
}

// Makes each missing folder of the path, readable by the user alone.
void MakeFolders(const std::string& asFile) {
  // The search starts at 1 to skip a leading slash: "/a/b/key" makes "/a" and "/a/b". Results of
  // mkdir are ignored, since a folder may already exist and a real failure shows when the file is
  // opened.
  for (size_t lPos = asFile.find('/', 1); lPos != std::string::npos; lPos = asFile.find('/', lPos + 1)) {
    mkdir(asFile.substr(0, lPos).c_str(), 0700);
  }
}

bool Create(const std::string& asPath, cInstallationKey::tKey& aKey) {
  std::random_device random;
  for (size_t i = 0; i < aKey.size(); i += 4) {
    const uint32_t lBits = random();
    // Each draw fills four bytes, lowest first, so 32 bytes take eight draws.
    for (size_t j = 0; j < 4 && i + j < aKey.size(); ++j) aKey[i + j] = static_cast<uint8_t>(lBits >> (8 * j));
  }
  MakeFolders(asPath);
  // O_EXCL makes the open fail if the name already exists, so a key made by another process is
  // never overwritten.
  const int lFile = open(asPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lFile < 0) return false;
  const bool bOk = WriteAll(lFile, aKey.data(), aKey.size());
  close(lFile);
  // A partly written file left behind would fail the size check on later runs.
  if (!bOk) unlink(asPath.c_str());
  return bOk;
}

}  // namespace

bool cInstallationKey::LoadOrCreate(const tWString& asPath, tKey& aKey) {
  const std::string sPath = cString::To8Char(asPath);
  if (sPath.empty()) return false;
  int lFile = open(sPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (lFile < 0 && errno == ENOENT) {
    if (Create(sPath, aKey)) return true;
    // Another process may have made it first.
    lFile = open(sPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (lFile < 0) {
    Error("Couldn't read or make the key file '%s': %s\n", sPath.c_str(), std::strerror(errno));
    return false;
  }
  struct stat info {};
  // The checks use the open descriptor, not the path, so they apply to the same file that is read.
  // Mode 0600 passes; 0640 fails on the group's read bit.
  const bool bOwn = fstat(lFile, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                    (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(kSize);
  const bool bOk = bOwn && ReadAll(lFile, aKey.data(), aKey.size());
  close(lFile);
  if (!bOk) {
    Error("Key file '%s' is not the user's own %zu-byte file readable by no one else\n",
          sPath.c_str(), kSize);
  }
  // On false, aKey may already be partly overwritten, so its contents count only after true.
  return bOk;
}

}  // namespace vyke
