#include "engine/system/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/system/Crc32.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Written and checked in pieces of this size, so each piece's CRC is taken while it is in cache.
constexpr size_t kPieceSize = size_t(1) << 20;
constexpr int kMaxLinks = 40;

// The targets being saved in this process, guarded by gTargetsMutex; a save waits on
// gTargetFreed until its target is not in the set.
std::mutex gTargetsMutex;
std::condition_variable gTargetFreed;
std::set<tString> gBusyTargets;

void LockTarget(const tString& asTarget) {
  std::unique_lock<std::mutex> lock(gTargetsMutex);
  gTargetFreed.wait(lock, [&] { return gBusyTargets.count(asTarget) == 0; });
  gBusyTargets.insert(asTarget);
}

void UnlockTarget(const tString& asTarget) {
  {
    std::lock_guard<std::mutex> lock(gTargetsMutex);
    gBusyTargets.erase(asTarget);
  }
  gTargetFreed.notify_all();
}

// The file a path names, following symbolic links, also to a file that does not exist yet.
tString FollowLinks(const tString& asPath) {
  tString sPath = asPath;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat status;
    if (lstat(sPath.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return sPath;
    char vLink[PATH_MAX];
    const ssize_t lLength = readlink(sPath.c_str(), vLink, sizeof(vLink));
    if (lLength <= 0 || static_cast<size_t>(lLength) >= sizeof(vLink)) return sPath;
    tString sLink(vLink, static_cast<size_t>(lLength));
    const size_t lSlash = sPath.find_last_of('/');
    if (sLink[0] != '/' && lSlash != tString::npos) sLink = sPath.substr(0, lSlash + 1) + sLink;
    sPath = sLink;
  }
  return sPath;
}

tString FolderOf(const tString& asPath) {
  const size_t lSlash = asPath.find_last_of('/');
  return lSlash == tString::npos ? tString(".") : asPath.substr(0, std::max<size_t>(lSlash, 1));
}

tString Reason() { return std::strerror(errno); }

}  // namespace

cSafeFileWriter::cSafeFileWriter(const tWString& asTarget)
    : msTarget(FollowLinks(cSystem::ToSystemPath(asTarget))), msTemp(msTarget + "_test") {
  LockTarget(msTarget);
  Open();
}

cSafeFileWriter::~cSafeFileWriter() {
  // Removed while the lock is still held, so it can only be this save's file.
  if (mlFd >= 0 && !mbMoved) unlink(msTemp.c_str());
  Close();
  UnlockTarget(msTarget);
}

bool cSafeFileWriter::Fail(const tString& asWhat) {
  msError = asWhat;
  return false;
}

void cSafeFileWriter::Close() {
  if (mlFd >= 0) close(mlFd);
  mlFd = -1;
}

bool cSafeFileWriter::Open() {
  if (mlFd >= 0) return true;
  for (;;) {
    const int lFd = open(msTemp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lFd < 0) return Fail("Could not create '" + msTemp + "': " + Reason());
    int lLocked;
    do {
      lLocked = flock(lFd, LOCK_EX);
    } while (lLocked != 0 && errno == EINTR);
    if (lLocked != 0) {
      const tString sReason = Reason();
      close(lFd);
      return Fail("Could not lock '" + msTemp + "': " + sReason);
    }
    // A save that held the lock before may have moved or removed the file meanwhile; the lock
    // counts only while the path still names the locked file.
    struct stat locked, named;
    if (fstat(lFd, &locked) == 0 && stat(msTemp.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
      mlFd = lFd;
      break;
    }
    close(lFd);
  }
  struct stat target;
  if (stat(msTarget.c_str(), &target) == 0 && S_ISREG(target.st_mode)) fchmod(mlFd, target.st_mode & 07777);
  return true;
}

bool cSafeFileWriter::Write(const void* apData, size_t alSize, const cCrc32* apCrc, uint32_t* apCrcOut) {
  if (!Open()) return false;
  if (ftruncate(mlFd, 0) != 0) return Fail("Could not write '" + msTemp + "': " + Reason());
  const unsigned char* pData = static_cast<const unsigned char*>(apData);
  uint32_t lCrc = 0;
  size_t lDone = 0;
  while (lDone < alSize) {
    const size_t lCount = std::min(kPieceSize, alSize - lDone);
    if (apCrc != nullptr) lCrc = apCrc->Update(lCrc, pData + lDone, lCount);
    for (size_t lWritten = 0; lWritten < lCount;) {
      const ssize_t lResult = pwrite(mlFd, pData + lDone + lWritten, lCount - lWritten,
                                     static_cast<off_t>(lDone + lWritten));
      if (lResult < 0 && errno == EINTR) continue;
      if (lResult <= 0) return Fail("Could not write '" + msTemp + "': " + (lResult < 0 ? Reason() : "nothing written"));
      lWritten += static_cast<size_t>(lResult);
    }
    lDone += lCount;
  }
  if (fsync(mlFd) != 0) return Fail("Could not sync '" + msTemp + "': " + Reason());
  if (apCrcOut != nullptr) *apCrcOut = lCrc;
  return true;
}

bool cSafeFileWriter::Check(size_t alSize, const cCrc32& aCrc, uint32_t alExpected) {
  if (mlFd < 0) return Fail("Could not read back '" + msTemp + "': not written");
  mvReadBack.resize(kPieceSize);
  uint32_t lCrc = 0;
  size_t lRead = 0;
  for (;;) {
    const ssize_t lResult = pread(mlFd, mvReadBack.data(), mvReadBack.size(), static_cast<off_t>(lRead));
    if (lResult < 0 && errno == EINTR) continue;
    if (lResult < 0) return Fail("Could not read back '" + msTemp + "': " + Reason());
    if (lResult == 0) break;
    lCrc = aCrc.Update(lCrc, mvReadBack.data(), static_cast<size_t>(lResult));
    lRead += static_cast<size_t>(lResult);
  }
  if (lRead != alSize || lCrc != alExpected) return Fail("'" + msTemp + "' did not read back as written");
  return true;
}

bool cSafeFileWriter::Commit() {
  if (mlFd < 0) return Fail("Could not move '" + msTemp + "': not written");
  if (std::rename(msTemp.c_str(), msTarget.c_str()) != 0) {
    return Fail("Could not move '" + msTemp + "' over '" + msTarget + "': " + Reason());
  }
  mbMoved = true;
  // The rename lives in the folder's entry, so the folder is synced as well.
  const tString sFolder = FolderOf(msTarget);
  const int lFolder = open(sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lFolder < 0) return Fail("Could not sync folder '" + sFolder + "': " + Reason());
  const bool bSynced = fsync(lFolder) == 0;
  const tString sReason = bSynced ? tString() : Reason();
  close(lFolder);
  if (!bSynced) return Fail("Could not sync folder '" + sFolder + "': " + sReason);
  return true;
}

}  // namespace vyke
