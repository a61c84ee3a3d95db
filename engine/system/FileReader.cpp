/*
 * Reads a file in order through a POSIX descriptor. Read checks a request against what is left,
 * splits it into pieces and has ReadPiece take each one from the buffer, the file or both. The
 * descriptor's offset runs ahead of mlPos by the bytes still buffered, which Skip and ReadPiece
 * have to allow for. A failure moves the position to the end, so later requests for data fail too.
 */
#include "engine/system/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/system/System.h"

namespace vyke {

namespace {

// The read-ahead block; a file smaller than this gets a buffer of its own size.
constexpr uint64_t kBufferBlock = 64 * 1024;

}  // namespace

cFileReader::cFileReader(const tWString& asPath, int alChunkSize)
    : mlChunkSize(alChunkSize < 1 ? 0 : static_cast<uint64_t>(alChunkSize)) {
  const int lFd = open(cSystem::ToSystemPath(asPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (lFd < 0) return;
  struct stat status;
  // A folder opens on this system; it is no file to read.
  if (fstat(lFd, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(lFd);
    return;
  }
  mlFd = lFd;
  mlModifiedTime = static_cast<int64_t>(status.st_mtime);
  // Other kinds, such as pipes, keep length -1, so GetLeft is 0 and a read of one byte or more
  // fails.
  if (S_ISREG(status.st_mode)) mlLength = static_cast<int64_t>(status.st_size);
}

cFileReader::~cFileReader() {
  if (mlFd >= 0) close(mlFd);
}

bool cFileReader::ReadFromFile(unsigned char* apDest, uint64_t alCount) {
  while (alCount > 0) {
    const ssize_t lRead = read(mlFd, apDest, static_cast<size_t>(alCount));
    // A signal can interrupt a read before any data arrives, and that is retried. A result of 0
    // means the file ended early, which is a failure because the full count is required.
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead <= 0) return false;
    apDest += lRead;
    alCount -= static_cast<uint64_t>(lRead);
  }
  return true;
}

bool cFileReader::ReadPiece(unsigned char* apDest, uint64_t alCount) {
  const uint64_t lBuffered = std::min(alCount, mlBufferEnd - mlBufferPos);
  if (lBuffered > 0) {
    std::memcpy(apDest, mpBuffer.get() + mlBufferPos, static_cast<size_t>(lBuffered));
    mlBufferPos += lBuffered;
    apDest += lBuffered;
    alCount -= lBuffered;
  }
  // mlPos moves only after this method returns, so GetLeft below still counts the bytes just
  // copied and they have to be subtracted.
  if (alCount == 0) return true;
  // The buffer is empty here. What is left of the file after this read decides its refill.
  const uint64_t lFileLeft = GetLeft() - lBuffered;
  if (alCount >= kBufferBlock) return ReadFromFile(apDest, alCount);
  if (mpBuffer == nullptr) {
    mlBufferSize = std::min(kBufferBlock, lFileLeft);
    mpBuffer = std::make_unique<unsigned char[]>(static_cast<size_t>(mlBufferSize));
  }
  const uint64_t lFill = std::min(mlBufferSize, lFileLeft);
  if (!ReadFromFile(mpBuffer.get(), lFill)) return false;
  mlBufferPos = alCount;
  mlBufferEnd = lFill;
  std::memcpy(apDest, mpBuffer.get(), static_cast<size_t>(alCount));
  return true;
}

bool cFileReader::Read(void* apDest, uint64_t alCount) {
  if (alCount > GetLeft()) {
    FailToEnd();
    return false;
  }
  auto* pDest = static_cast<unsigned char*>(apDest);
  while (alCount > 0) {
    uint64_t lPiece = alCount;
    if (mlChunkSize > 0) {
      // The pause waits until more data is wanted, and the count carries over between calls. With
      // a chunk of 100, a read of 250 goes 100, pause, 100, pause, 50; the next read gets 50 bytes
      // before it pauses.
      if (mlSincePause >= mlChunkSize) {
        cSystem::Sleep(1);
        ++mlPauses;
        mlSincePause = 0;
      }
      lPiece = std::min(alCount, mlChunkSize - mlSincePause);
    }
    if (!ReadPiece(pDest, lPiece)) {
      FailToEnd();
      return false;
    }
    pDest += lPiece;
    alCount -= lPiece;
    mlPos += lPiece;
    mlSincePause += lPiece;
  }
  return true;
}

bool cFileReader::Skip(uint64_t alCount) {
  if (alCount == 0) return true;
  if (alCount > GetLeft()) {
    FailToEnd();
    return false;
  }
  const uint64_t lBuffered = mlBufferEnd - mlBufferPos;
  if (alCount <= lBuffered) {
    mlBufferPos += alCount;
  } else {
    // The file offset is already past the buffered bytes: with 30 buffered, skipping 100 seeks
    // only 70.
    if (lseek(mlFd, static_cast<off_t>(alCount - lBuffered), SEEK_CUR) < 0) {
      FailToEnd();
      return false;
    }
    mlBufferPos = mlBufferEnd = 0;
  }
  mlPos += alCount;
  return true;
}

}  // namespace vyke
