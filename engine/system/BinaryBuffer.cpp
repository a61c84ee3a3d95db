/*
 * Stores a growing run of bytes in separately allocated pages and moves it to and from files. The
 * typed adders and getters go through AddData and GetData, which split a copy at page borders and
 * advance the one shared position. Offsets are split the same way throughout: the bits from 24 up
 * pick the page, the lower 24 the byte in it. Reserve is where pages are allocated, and mlCapacity
 * tells how long each block counts as being. Pages before mlReleasedOffset may already be gone, so
 * positions and checksum ranges are kept at or after it.
 */
#include "engine/system/BinaryBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

#include "engine/system/Crc32.h"
#include "engine/system/FileReader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr uint32_t kTeaDelta = 0x9E3779B9u;
// The value lSum reaches after 32 additions of kTeaDelta, cut to 32 bits; deciphering starts here
// and counts down to 0.
constexpr uint32_t kTeaDecryptSum = 0xC6EF3720u;

void TeaEncipher(unsigned char* apBlock, const tBinaryBufferKey& aKey) {
  uint32_t y, z;
  std::memcpy(&y, apBlock, 4);
  std::memcpy(&z, apBlock + 4, 4);
  uint32_t lSum = 0;
  for (int i = 0; i < 32; ++i) {
    lSum += kTeaDelta;
    y += ((z << 4) + aKey[0]) ^ (z + lSum) ^ ((z >> 5) + aKey[1]);
    z += ((y << 4) + aKey[2]) ^ (y + lSum) ^ ((y >> 5) + aKey[3]);
  }
  std::memcpy(apBlock, &y, 4);
  std::memcpy(apBlock + 4, &z, 4);
}

void TeaDecipher(unsigned char* apBlock, const tBinaryBufferKey& aKey) {
  uint32_t y, z;
  std::memcpy(&y, apBlock, 4);
  std::memcpy(&z, apBlock + 4, 4);
  uint32_t lSum = kTeaDecryptSum;
  for (int i = 0; i < 32; ++i) {
    // The rounds are undone backwards. Enciphering changed z last, using the new y, so z must be
    // restored first, while y still has that value.
    z -= ((y << 4) + aKey[2]) ^ (y + lSum) ^ ((y >> 5) + aKey[3]);
    y -= ((z << 4) + aKey[0]) ^ (z + lSum) ^ ((z >> 5) + aKey[1]);
    lSum -= kTeaDelta;
  }
  std::memcpy(apBlock, &y, 4);
  std::memcpy(apBlock + 4, &z, 4);
}

// A quarter of the 64-bit range, so AddData's largest sum, alSize + 2 * mlSize, cannot wrap even
// with both at this limit.
constexpr uint64_t kMaxSize = ~uint64_t(0) >> 2;

// The bytes of a count of 4-byte values; a count that cannot be one gives a size no buffer holds.
uint64_t ArrayBytes(size_t alNum) { return alNum > kMaxSize / 4 ? ~uint64_t(0) : uint64_t(alNum) * 4; }

}  // namespace

cBinaryBuffer::cBinaryBuffer() { Reserve(kDefaultReserve); }

cBinaryBuffer::cBinaryBuffer(const tWString& asFile) : msFile(asFile) { Reserve(kDefaultReserve); }

cBinaryBuffer::~cBinaryBuffer() { FreePages(); }

void cBinaryBuffer::FreePages() {
  for (unsigned char* pPage : mvPages) delete[] pPage;
  mvPages.clear();
  mvPages.shrink_to_fit();
}

void cBinaryBuffer::Clear() {
  FreePages();
  mlPos = 0;
  mlSize = 0;
  // Must be 0 before Reserve runs, which would otherwise see enough capacity, return early and
  // leave the buffer without a page.
  mlCapacity = 0;
  mlReleasedOffset = 0;
  Reserve(kDefaultReserve);
}

// The bytes that page alPage holds at a given capacity. At 20 MiB, page 0 has 16 MiB, page 1 has 4
// MiB and page 2 has 0.
uint64_t cBinaryBuffer::PageLength(size_t alPage, uint64_t alCapacity) const {
  uint64_t lStart = uint64_t(alPage) * kPageSize;
  if (alCapacity <= lStart) return 0;
  return std::min(alCapacity - lStart, kPageSize);
}

// Grows the pages to hold exactly alSize bytes and never shrinks them. Going from 100 bytes to 20
// MiB moves page 0 into a full block, copying its 100 bytes, and adds a 4 MiB page 1. If an
// allocation fails, mlCapacity keeps its old value, and pages already moved still hold their old
// bytes.
bool cBinaryBuffer::Reserve(uint64_t alSize) {
  if (mlCapacity >= alSize) return true;
  // An exact multiple of the page size yields one extra entry of length 0, which stays null.
  size_t lPageNum = static_cast<size_t>(alSize >> 24) + 1;
  if (mvPages.size() < lPageNum) mvPages.resize(lPageNum, nullptr);

  // Released pages are skipped, so growing the buffer does not allocate them again.
  size_t lFirstHeld = static_cast<size_t>(mlReleasedOffset >> 24);
  for (size_t i = lFirstHeld; i < lPageNum; ++i) {
    uint64_t lNewLength = PageLength(i, alSize);
    uint64_t lOldLength = PageLength(i, mlCapacity);
    // Pages that keep their length keep their block; only the growing ones are moved.
    if (lNewLength == lOldLength && (mvPages[i] != nullptr || lNewLength == 0)) continue;
    unsigned char* pBlock = new (std::nothrow) unsigned char[lNewLength];
    if (pBlock == nullptr) return false;
    if (mvPages[i] != nullptr) {
      std::memcpy(pBlock, mvPages[i], lOldLength);
      delete[] mvPages[i];
    }
    mvPages[i] = pBlock;
  }
  mlCapacity = alSize;
  return true;
}

// The end itself is refused, so an empty buffer accepts no position. An offset inside released
// pages is moved up to the first byte still held, and the call still returns true.
bool cBinaryBuffer::SetPos(uint64_t alPos) {
  if (alPos >= mlSize) return false;
  mlPos = std::max(alPos, mlReleasedOffset);
  return true;
}

unsigned char* cBinaryBuffer::GetPosPointer() {
  size_t lPage = static_cast<size_t>(mlPos >> 24);
  if (lPage >= mvPages.size() || mvPages[lPage] == nullptr) return nullptr;
  return mvPages[lPage] + (mlPos & (kPageSize - 1));
}

// Lengthens the data without writing the new bytes or moving the position; the size stays as it
// was if the buffer cannot grow.
void cBinaryBuffer::AddSize(uint64_t alSize) {
  if (mlCapacity < mlSize + alSize && !Reserve(mlSize + alSize)) return;
  mlSize += alSize;
}

// Never reserves: nothing changes unless the new size stays below the capacity, so call Reserve
// first.
void cBinaryBuffer::AddSizeAndPos(uint64_t alSize) {
  if (mlSize + alSize >= mlCapacity) return;
  mlPos += alSize;
  mlSize += alSize;
}

void cBinaryBuffer::ReleaseReadPages() {
  size_t lFirst = static_cast<size_t>(mlReleasedOffset >> 24);
  size_t lPosPage = static_cast<size_t>(mlPos >> 24);
  for (size_t i = lFirst; i < lPosPage && i < mvPages.size(); ++i) {
    delete[] mvPages[i];
    mvPages[i] = nullptr;
  }
  // Rounded down to the start of the position's page. At 40 MiB, pages 0 and 1 are freed and the
  // offset becomes 32 MiB.
  mlReleasedOffset = mlPos & ~(kPageSize - 1);
}

bool cBinaryBuffer::AddData(const void* apData, uint64_t alSize) {
  if (alSize == 0) return true;
  if (apData == nullptr) return false;
  // No buffer gets near this; a larger request is a corrupt count that would wrap the sums below.
  if (alSize > kMaxSize || mlPos > kMaxSize || mlSize > kMaxSize) return false;
  // Asking for twice the present size keeps a run of small writes from moving the page each time:
  // adding 1 byte to a full 100-byte buffer reserves max(101, 201) = 201.
  if (mlCapacity < mlPos + alSize && !Reserve(std::max(mlPos + alSize, alSize + 2 * mlSize))) return false;

  const unsigned char* pSrc = static_cast<const unsigned char*>(apData);
  uint64_t lPos = mlPos;
  uint64_t lLeft = alSize;
  while (lLeft > 0) {
    unsigned char* pPage = mvPages[static_cast<size_t>(lPos >> 24)];
    uint64_t lOffset = lPos & (kPageSize - 1);
    uint64_t lCount = std::min(lLeft, kPageSize - lOffset);
    if (pPage == nullptr) return false;
    std::memcpy(pPage + lOffset, pSrc, lCount);
    pSrc += lCount;
    lPos += lCount;
    lLeft -= lCount;
  }
  mlPos += alSize;
  // Writing inside the data overwrites it; only writing past the end makes the data longer.
  mlSize = std::max(mlSize, mlPos);
  return true;
}

// Copies all of alSize or nothing. Since a failed read leaves the position at the end, the reads
// of one or more bytes that follow fail too instead of picking up misplaced values.
bool cBinaryBuffer::GetData(void* apData, uint64_t alSize) {
  if (apData == nullptr) return false;
  // Compared as a difference: a huge count read from a damaged file must not wrap around.
  if (mlPos > mlSize || alSize > mlSize - mlPos) {
    mlPos = mlSize;
    return false;
  }
  unsigned char* pDest = static_cast<unsigned char*>(apData);
  uint64_t lLeft = alSize;
  while (lLeft > 0) {
    unsigned char* pPage = mvPages[static_cast<size_t>(mlPos >> 24)];
    uint64_t lOffset = mlPos & (kPageSize - 1);
    uint64_t lCount = std::min(lLeft, kPageSize - lOffset);
    if (pPage == nullptr) return false;
    std::memcpy(pDest, pPage + lOffset, lCount);
    pDest += lCount;
    mlPos += lCount;
    lLeft -= lCount;
  }
  return true;
}

// ---- Typed values ----

void cBinaryBuffer::AddInt8(int alX) {
  // Keeps only the low 8 bits, so 300 is stored as 44.
  int8_t lX = static_cast<int8_t>(alX);
  AddData(&lX, 1);
}
void cBinaryBuffer::AddBool(bool abX) {
  uint8_t lX = abX ? 1 : 0;
  AddData(&lX, 1);
}
void cBinaryBuffer::AddInt16(int alX) {
  int16_t lX = static_cast<int16_t>(alX);
  AddData(&lX, 2);
}
void cBinaryBuffer::AddInt32(int32_t alX) { AddData(&alX, 4); }
void cBinaryBuffer::AddFloat32(float afX) { AddData(&afX, 4); }
void cBinaryBuffer::AddVector3f(const cVector3f& avX) {
  float vX[3] = {avX.x, avX.y, avX.z};
  AddData(vX, sizeof(vX));
}
void cBinaryBuffer::AddColor(const cColor& aX) {
  float vX[4] = {aX.r, aX.g, aX.b, aX.a};
  AddData(vX, sizeof(vX));
}
void cBinaryBuffer::AddMatrixf(const cMatrixf& a_mtxX) { AddData(&a_mtxX.m[0][0], 16 * sizeof(float)); }
// A count too large for ArrayBytes becomes the largest 64-bit value, which AddData refuses as
// being over kMaxSize.
void cBinaryBuffer::AddInt32Array(const int32_t* apData, size_t alNum) { AddData(apData, ArrayBytes(alNum)); }
void cBinaryBuffer::AddFloat32Array(const float* apData, size_t alNum) { AddData(apData, ArrayBytes(alNum)); }
void cBinaryBuffer::AddCharArray(const char* apData, size_t alNum) { AddData(apData, alNum); }
// The closing zero is stored as well, since GetString finds the end by it: "abc" takes 4 bytes. A
// zero inside the string would end it early when read back.
void cBinaryBuffer::AddString(const tString& asX) { AddData(asX.c_str(), asX.size() + 1); }

int8_t cBinaryBuffer::GetInt8() {
  int8_t lX = 0;
  return GetData(&lX, 1) ? lX : 0;
}
bool cBinaryBuffer::GetBool() {
  uint8_t lX = 0;
  return GetData(&lX, 1) && lX != 0;
}
int16_t cBinaryBuffer::GetInt16() {
  int16_t lX = 0;
  return GetData(&lX, 2) ? lX : 0;
}
int32_t cBinaryBuffer::GetInt32() {
  int32_t lX = 0;
  return GetData(&lX, 4) ? lX : 0;
}
float cBinaryBuffer::GetFloat32() {
  float fX = 0;
  return GetData(&fX, 4) ? fX : 0.f;
}
cVector3f cBinaryBuffer::GetVector3f() {
  float vX[3] = {0, 0, 0};
  if (!GetData(vX, sizeof(vX))) return cVector3f(0, 0, 0);
  return cVector3f(vX[0], vX[1], vX[2]);
}
cVector2l cBinaryBuffer::GetVector2l() {
  int32_t vX[2] = {0, 0};
  if (!GetData(vX, sizeof(vX))) return cVector2l(0, 0);
  return cVector2l(vX[0], vX[1]);
}
cColor cBinaryBuffer::GetColor() {
  float vX[4] = {0, 0, 0, 0};
  if (!GetData(vX, sizeof(vX))) return cColor(0, 0, 0, 0);
  return cColor(vX[0], vX[1], vX[2], vX[3]);
}
cMatrixf cBinaryBuffer::GetMatrixf() {
  cMatrixf mtxX;
  float vX[16];
  // A failed read gives sixteen zeros, not an identity matrix.
  if (!GetData(vX, sizeof(vX))) std::fill(vX, vX + 16, 0.f);
  std::memcpy(&mtxX.m[0][0], vX, sizeof(vX));
  return mtxX;
}
bool cBinaryBuffer::GetInt32Array(int32_t* apData, size_t alNum) { return GetData(apData, ArrayBytes(alNum)); }
bool cBinaryBuffer::GetFloat32Array(float* apData, size_t alNum) { return GetData(apData, ArrayBytes(alNum)); }
bool cBinaryBuffer::GetCharArray(char* apData, size_t alNum) { return GetData(apData, alNum); }

// Reads up to and including the closing zero. If the data ends first, the characters read so far
// are returned.
tString cBinaryBuffer::GetString() {
  tString sX;
  char c = 0;
  while (GetData(&c, 1) && c != 0) sX.push_back(c);
  return sX;
}

// ---- Checksums and cipher ----

uint32_t cBinaryBuffer::GetCRC(uint32_t alPoly, int64_t alStart, int64_t alLength) {
  const cCrc32& crc = cCrc32::ForThread(alPoly);

  uint64_t lStart = alStart < 0 ? mlPos : static_cast<uint64_t>(alStart);
  // The range is kept inside the data still held.
  lStart = std::clamp(lStart, mlReleasedOffset, std::max(mlSize, mlReleasedOffset));
  // The length counts from the adjusted start and is cut at the end of the data: with 1000 bytes,
  // start 200 and length 5000, bytes 200 to 999 are used.
  uint64_t lEnd = alLength < 0 ? mlSize : std::min(mlSize, lStart + static_cast<uint64_t>(alLength));

  uint32_t lCrc = 0;
  uint64_t lPos = lStart;
  while (lPos < lEnd) {
    const unsigned char* pPage = mvPages[static_cast<size_t>(lPos >> 24)];
    uint64_t lOffset = lPos & (kPageSize - 1);
    uint64_t lCount = std::min(lEnd - lPos, kPageSize - lOffset);
    // The running value is passed on from page to page, so the result does not depend on where the
    // page borders fall.
    lCrc = crc.Update(lCrc, pPage + lOffset, static_cast<size_t>(lCount));
    lPos += lCount;
  }
  return lCrc;
}

// Checks from the current position onwards, so what was read before it, such as a stored checksum,
// is left out.
bool cBinaryBuffer::CheckCRC(uint32_t alExpected, uint32_t alPoly, int64_t alLength) {
  return GetCRC(alPoly, -1, alLength) == alExpected;
}

// Encrypt and Decrypt both choose their blocks here, so they agree as long as the size is
// unchanged. 40 bytes make 5 blocks, of which the first 3 are passed to aFunc and the last 16
// bytes stay as they are. A page length is a multiple of 8, so no block crosses a page border.
template <class F>
void cBinaryBuffer::ForEachBlockOfPage(size_t alPage, F&& aFunc) {
  uint64_t lStart = uint64_t(alPage) * kPageSize;
  if (lStart >= mlSize || mvPages[alPage] == nullptr) return;
  uint64_t lBlocks = std::min(mlSize - lStart, kPageSize) / 8;
  // Only the first half of each page's blocks, rounded up, is enciphered.
  uint64_t lCiphered = (lBlocks + 1) / 2;
  for (uint64_t i = 0; i < lCiphered; ++i) aFunc(mvPages[alPage] + i * 8);
}

// Works in place, first padding the size to a multiple of 8 with bytes of value 1: 13 bytes gain
// 3. The padding is written at the position, which must be at the end of the data. The original
// length is not recorded, so the padding is still there after Decrypt.
void cBinaryBuffer::Encrypt(const tBinaryBufferKey& aKey) {
  const unsigned char lFiller = 1;
  while (mlSize % 8 != 0) {
    if (!AddData(&lFiller, 1)) return;
  }
  for (size_t i = 0; i < mvPages.size(); ++i) {
    ForEachBlockOfPage(i, [&](unsigned char* apBlock) { TeaEncipher(apBlock, aKey); });
  }
}

void cBinaryBuffer::Decrypt(const tBinaryBufferKey& aKey) {
  // Encrypt leaves a multiple of 8, so data of another size is left untouched.
  if (mlSize % 8 != 0) return;
  for (size_t i = 0; i < mvPages.size(); ++i) {
    ForEachBlockOfPage(i, [&](unsigned char* apBlock) { TeaDecipher(apBlock, aKey); });
  }
}

// ---- Files ----

bool cBinaryBuffer::SaveToFile(const tWString& asFile, bool abSyncToDisk) {
  FILE* pFile = cSystem::FileOpen(asFile, u"wb");
  if (pFile == nullptr) {
    Error(eLogLabel_Resources, "Could not open binary file '%s'\n", cString::To8Char(asFile).c_str());
    return false;
  }
  // An empty buffer counts as a failure, and so does one with released pages, whose first bytes
  // are no longer there to write.
  bool bOk = mlSize > 0 && mlReleasedOffset == 0;
  uint64_t lLeft = mlSize;
  for (size_t i = 0; bOk && lLeft > 0 && i < mvPages.size(); ++i) {
    uint64_t lCount = std::min(lLeft, kPageSize);
    // Every block must be written whole: a short write leaves a broken file and must fail.
    if (std::fwrite(mvPages[i], 1, lCount, pFile) != lCount) bOk = false;
    lLeft -= lCount;
  }
  // fflush has to come first: fsync covers only what has already left the C library's own buffer.
  if (bOk && abSyncToDisk && (std::fflush(pFile) != 0 || fsync(fileno(pFile)) != 0)) bOk = false;
  // Closing can write the last buffered bytes, so its result counts too.
  if (std::fclose(pFile) != 0) bOk = false;
  if (!bOk) {
    Error(eLogLabel_Resources, "Could not write to binary file '%s'\n", cString::To8Char(asFile).c_str());
    return false;
  }
  return true;
}

// Replaces the contents with the whole file and puts the position at 0. A file that cannot be
// opened or has no length leaves the old contents alone; a later failure leaves the buffer empty.
// msFile is not changed.
bool cBinaryBuffer::LoadFromFile(const tWString& asFile, int alChunkSize) {
  tString sPath = cSystem::WideToUtf8(asFile);
  cFileReader reader(asFile, alChunkSize);
  // Only a regular file has a length to read; a folder or device answers below 0.
  if (reader.GetLength() <= 0) {
    if (!reader.IsOpen()) {
      Error(eLogLabel_Resources, "Could not open binary file '%s'\n", sPath.c_str());
    } else if (reader.GetLength() == 0) {
      Error(eLogLabel_Resources, "Binary file '%s' is 0-byte sized\n", sPath.c_str());
    } else {
      Error(eLogLabel_Resources, "Could not read from binary file '%s'\n", sPath.c_str());
    }
    return false;
  }
  const uint64_t lFileSize = static_cast<uint64_t>(reader.GetLength());

  Clear();
  if (!Reserve(lFileSize)) return false;
  mlSize = lFileSize;
  // For a file under 100 bytes Reserve had nothing to do, so the capacity is lowered to the file
  // size here; the block itself stays longer.
  mlCapacity = lFileSize;
  mlPos = 0;

  bool bOk = true;
  uint64_t lLeft = lFileSize;
  // A short read means the file changed or failed under us: the data is not whole.
  for (size_t i = 0; bOk && lLeft > 0 && i < mvPages.size(); ++i) {
    const uint64_t lPageBytes = std::min(lLeft, kPageSize);
    bOk = reader.Read(mvPages[i], lPageBytes);
    lLeft -= lPageBytes;
  }
  if (!bOk) {
    Error(eLogLabel_Resources, "Could not read from binary file '%s'\n", sPath.c_str());
    Clear();
    return false;
  }
  return true;
}

// Uses the path given to the constructor; without one it fails with a log entry, while Load fails
// silently.
bool cBinaryBuffer::Save() {
  if (msFile.empty()) {
    Error(eLogLabel_Resources, "Could not save binary file. File not set!\n");
    return false;
  }
  return SaveToFile(msFile);
}

bool cBinaryBuffer::Load(int alChunkSize) {
  if (msFile.empty()) return false;
  return LoadFromFile(msFile, alChunkSize);
}

}  // namespace vyke
