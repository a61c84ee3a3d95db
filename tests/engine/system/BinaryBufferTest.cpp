/*
 * Checks a growing byte buffer that stores its data in pages of 16 MiB and reads and writes typed
 * values at a moving position. The tests add values, go back with SetPos and read them in the same
 * order, and then go to the edges: page seams, the end of the data, and counts so large that their
 * sums could wrap. Further groups compare checksums and encryption with known results. The file
 * tests save and load in a temporary folder and check the log line of each kind of failure.
 */
#include "engine/system/BinaryBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ThreadTimes.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// Copies the whole content and leaves the position at the end, so a caller that wants to read on
// must set it again.
std::vector<unsigned char> ReadBytes(cBinaryBuffer& aBuffer) {
  std::vector<unsigned char> vBytes(aBuffer.GetSize());
  aBuffer.SetPos(0);
  aBuffer.GetData(vBytes.data(), vBytes.size());
  return vBytes;
}

class BinaryBufferFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. The folder is removed with its content after the test.
    char sTemplate[] = "/tmp/vyke_binbuf_XXXXXX";
    ASSERT_NE(mkdtemp(sTemplate), nullptr);
    mDir = sTemplate;
  }
  void TearDown() override { fs::remove_all(mDir); }
  tWString Path(const char* asName) const { return cSystem::Utf8ToWide((mDir / asName).string()); }
  void WriteFile(const char* asName, const std::string& asData) const {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a test loads it.
    std::ofstream(mDir / asName, std::ios::binary) << asData;
  }

  fs::path mDir;
};

TEST(BinaryBuffer, TypedValuesAreLittleEndianWithoutPadding) {
  cBinaryBuffer buffer;
  buffer.AddInt32(0x01020304);
  buffer.AddString("abc");
  // Only the low byte is kept: 0x1FF is stored as 0xFF.
  buffer.AddInt8(0x1FF);
  buffer.AddInt16(-2);
  buffer.AddBool(true);
  // 4 bytes for the int, low byte first, 4 for the text with its terminator, 1 for the int8, FE FF
  // for -2 and 1 for the bool: 12 bytes without gaps.
  std::vector<unsigned char> vExpected = {0x04, 0x03, 0x02, 0x01, 'a', 'b', 'c', 0, 0xFF, 0xFE, 0xFF, 1};
  EXPECT_EQ(ReadBytes(buffer), vExpected);
}

TEST(BinaryBuffer, EveryTypedValueReadsBackInOrder) {
  cBinaryBuffer buffer;
  cMatrixf mtx;
  // Multiples of 0.5 are exact in float, so the matrix can be compared with ==.
  for (int i = 0; i < 16; ++i) mtx.m[i / 4][i % 4] = float(i) * 0.5f;
  int32_t vInts[3] = {7, -8, 9};
  float vFloats[2] = {1.5f, -2.25f};
  buffer.AddInt8(-5);
  buffer.AddBool(false);
  buffer.AddInt16(-300);
  buffer.AddInt32(-70000);
  buffer.AddFloat32(3.25f);
  buffer.AddVector3f(cVector3f(1, 2, 3));
  buffer.AddInt32Array(vInts, 2);  // read back below as a cVector2l
  buffer.AddColor(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  buffer.AddMatrixf(mtx);
  buffer.AddInt32Array(vInts, 3);
  buffer.AddFloat32Array(vFloats, 2);
  buffer.AddCharArray("xy", 2);
  buffer.AddString("");
  buffer.AddString("end");
  // The sizes stand in the order of the calls. The last two are strings with their terminators: 1
  // byte for the empty one and 4 for "end".
  EXPECT_EQ(buffer.GetSize(), 1u + 1 + 2 + 4 + 4 + 12 + 8 + 16 + 64 + 12 + 8 + 2 + 1 + 4);

  ASSERT_TRUE(buffer.SetPos(0));
  EXPECT_EQ(buffer.GetInt8(), -5);
  EXPECT_FALSE(buffer.GetBool());
  EXPECT_EQ(buffer.GetInt16(), -300);
  EXPECT_EQ(buffer.GetInt32(), -70000);
  EXPECT_EQ(buffer.GetFloat32(), 3.25f);
  EXPECT_EQ(buffer.GetVector3f(), cVector3f(1, 2, 3));
  cVector2l vL = buffer.GetVector2l();
  EXPECT_EQ(vL.x, 7);
  EXPECT_EQ(vL.y, -8);
  cColor col = buffer.GetColor();
  EXPECT_EQ(col.r, 0.1f);
  EXPECT_EQ(col.a, 0.4f);
  EXPECT_TRUE(buffer.GetMatrixf() == mtx);
  int32_t vIntsRead[3] = {};
  EXPECT_TRUE(buffer.GetInt32Array(vIntsRead, 3));
  EXPECT_EQ(vIntsRead[2], 9);
  float vFloatsRead[2] = {};
  EXPECT_TRUE(buffer.GetFloat32Array(vFloatsRead, 2));
  EXPECT_EQ(vFloatsRead[1], -2.25f);
  char vChars[2] = {};
  EXPECT_TRUE(buffer.GetCharArray(vChars, 2));
  EXPECT_EQ(vChars[1], 'y');
  EXPECT_EQ(buffer.GetString(), "");
  EXPECT_EQ(buffer.GetString(), "end");
  // Ending exactly at the size shows that each read took as many bytes as its write had stored.
  EXPECT_EQ(buffer.GetPos(), buffer.GetSize());
}

TEST(BinaryBuffer, AnyNonZeroByteReadsAsTrue) {
  cBinaryBuffer buffer;
  buffer.AddInt8(7);
  buffer.SetPos(0);
  EXPECT_TRUE(buffer.GetBool());
}

TEST(BinaryBuffer, DataAcrossPageSeamRoundTrips) {
  cBinaryBuffer buffer;
  const size_t lSize = 20u << 20;
  std::vector<unsigned char> vData(lSize);
  // The first term repeats every 256 bytes. The shifted index changes the pattern from one 8 KiB
  // stretch to the next, so data copied from a wrong place is noticed.
  for (size_t i = 0; i < lSize; ++i) vData[i] = static_cast<unsigned char>((i * 131) ^ (i >> 13));
  // Written in uneven pieces, so one of them straddles the 16 MiB seam.
  for (size_t lDone = 0; lDone < lSize;) {
    // Pieces of 3 MiB do not divide 16 MiB: the sixth covers 15 to 18 MiB and has to be split
    // between two pages. The last piece has the 2 MiB that remain.
    size_t lCount = std::min<size_t>(lSize - lDone, 3u << 20);
    ASSERT_TRUE(buffer.AddData(vData.data() + lDone, lCount));
    lDone += lCount;
  }
  EXPECT_EQ(buffer.GetSize(), lSize);
  EXPECT_GE(buffer.GetCapacity(), lSize);
  EXPECT_EQ(ReadBytes(buffer), vData);

  // Two bytes before the seam, a 4-byte read takes half its bytes from each page.
  ASSERT_TRUE(buffer.SetPos(cBinaryBuffer::kPageSize - 2));
  int32_t lStraddling = buffer.GetInt32();
  int32_t lExpected;
  std::memcpy(&lExpected, vData.data() + cBinaryBuffer::kPageSize - 2, 4);
  EXPECT_EQ(lStraddling, lExpected);
}

TEST(BinaryBuffer, SetPosAcceptsOnlyOffsetsInsideTheData) {
  cBinaryBuffer buffer;
  buffer.AddInt32(1);
  // With 4 bytes of data the last valid offset is 3. The position can still be 4 after reading to
  // the end, but SetPos does not accept it.
  EXPECT_FALSE(buffer.SetPos(4));
  EXPECT_TRUE(buffer.SetPos(3));
  EXPECT_EQ(buffer.GetPos(), 3u);
}

TEST(BinaryBuffer, ReadsPastTheEndFailAndMoveToTheEnd) {
  cBinaryBuffer buffer;
  buffer.AddInt32(42);
  buffer.SetPos(1);
  // Three bytes are left at position 1, too few for an int32. The read returns 0 instead of a
  // partial value and uses up the rest.
  EXPECT_EQ(buffer.GetInt32(), 0);
  EXPECT_EQ(buffer.GetPos(), 4u);

  buffer.SetPos(0);
  unsigned char vBytes[8];
  EXPECT_FALSE(buffer.GetData(vBytes, 5));
  EXPECT_EQ(buffer.GetPos(), 4u);

  buffer.SetPos(0);
  // A null destination is refused before the position moves, unlike a read that is too long.
  EXPECT_FALSE(buffer.GetData(nullptr, 1));
  EXPECT_EQ(buffer.GetPos(), 0u);
}

// Counts like these come from damaged files; the sums with the position must not wrap around.
TEST(BinaryBuffer, HugeCountsFailInsteadOfWrapping) {
  cBinaryBuffer buffer;
  buffer.AddInt32(1);
  buffer.AddInt32(2);
  int32_t vValues[2] = {7, 7};

  // 2^62 elements of 4 bytes make 2^64 bytes, which wraps to 0 in 64 bits and would look like a
  // read that fits.
  const size_t vCounts[] = {~size_t(0), ~size_t(0) / 4 + 1, size_t(1) << 62};
  for (size_t lCount : vCounts) {
    SCOPED_TRACE(lCount);
    buffer.SetPos(4);
    EXPECT_FALSE(buffer.GetInt32Array(vValues, lCount));
    EXPECT_EQ(buffer.GetPos(), 8u);
    buffer.SetPos(4);
    EXPECT_FALSE(buffer.GetFloat32Array(reinterpret_cast<float*>(vValues), lCount));
    buffer.SetPos(4);
    // Here the sum with the position is what wraps: 2^64 - 3 + 4 is 1, which is less than the size
    // of 8.
    EXPECT_FALSE(buffer.GetData(vValues, ~uint64_t(0) - 2));
    // The destination still has its first value, so nothing was copied before the refusal.
    EXPECT_EQ(vValues[0], 7);
  }

  buffer.SetPos(4);
  // Writes are held to the same rule as reads, and the size stays at the 8 bytes added at the
  // start.
  EXPECT_FALSE(buffer.AddData(vValues, ~uint64_t(0) - 2));
  buffer.AddInt32Array(vValues, ~size_t(0) / 4 + 1);
  EXPECT_EQ(buffer.GetSize(), 8u);
}

TEST(BinaryBuffer, GetStringStopsAtTheEndWithoutTerminator) {
  cBinaryBuffer buffer;
  buffer.AddCharArray("ab", 2);
  buffer.SetPos(0);
  EXPECT_EQ(buffer.GetString(), "ab");
  // At the end of the data there is nothing to read, and the result is an empty string.
  EXPECT_EQ(buffer.GetString(), "");
}

TEST(BinaryBuffer, NewBufferIsAnEmptyCountedScriptObjectWithoutSavedMembers) {
  // The buffers are made with new because the last Release deletes them, which would be wrong for
  // a local object. Both constructors must give the same start: no data, room for 100 bytes and
  // one reference.
  for (cBinaryBuffer* pBuffer : {new cBinaryBuffer(), new cBinaryBuffer(u"/tmp/own.bin")}) {
    EXPECT_EQ(pBuffer->GetSize(), 0u);
    EXPECT_EQ(pBuffer->GetPos(), 0u);
    EXPECT_EQ(pBuffer->GetCapacity(), 100u);
    EXPECT_EQ(pBuffer->GetScriptableClassName(), "cBinaryBuffer");
    tMemberVarInfoList lstVars;
    pBuffer->AddScriptableMemberVars(lstVars, 0);
    EXPECT_TRUE(lstVars.empty());
    EXPECT_EQ(pBuffer->GetRefCount(), 1);
    pBuffer->AddRef();
    pBuffer->Release();
    EXPECT_EQ(pBuffer->GetRefCount(), 1);
    pBuffer->Release();  // the last reference deletes it (the leak checker watches this)
  }
  EXPECT_EQ(cBinaryBuffer(u"/tmp/own.bin").GetFilePath(), u"/tmp/own.bin");
  EXPECT_EQ(cBinaryBuffer().GetFilePath(), u"");
}

TEST(BinaryBuffer, ClearReturnsToTheNewState) {
  cBinaryBuffer buffer;
  buffer.AddString("hello");
  buffer.Clear();
  EXPECT_EQ(buffer.GetSize(), 0u);
  EXPECT_EQ(buffer.GetPos(), 0u);
  EXPECT_EQ(buffer.GetCapacity(), cBinaryBuffer::kDefaultReserve);
}

TEST(BinaryBuffer, AddSizeAndPosNeedsRoomStrictlyBelowCapacity) {
  cBinaryBuffer buffer;
  // 100 does not fit below a capacity of 100, so the call changes nothing, while 99 is accepted
  // and moves size and position together.
  buffer.AddSizeAndPos(100);
  EXPECT_EQ(buffer.GetSize(), 0u);
  buffer.AddSizeAndPos(99);
  EXPECT_EQ(buffer.GetSize(), 99u);
  EXPECT_EQ(buffer.GetPos(), 99u);
  // AddSize can grow the buffer: 99 + 50 = 149 is more than the 100 reserved. The position stays
  // at 99.
  buffer.AddSize(50);
  EXPECT_EQ(buffer.GetSize(), 149u);
  EXPECT_EQ(buffer.GetPos(), 99u);
  EXPECT_GE(buffer.GetCapacity(), 149u);
}

TEST(BinaryBuffer, ReleaseReadPagesFreesPagesBeforeThePosition) {
  cBinaryBuffer buffer;
  std::vector<unsigned char> vData((17u << 20), 0xAB);
  buffer.AddData(vData.data(), vData.size());
  // The position is 10 bytes into the second page, so the first page lies completely before it and
  // can be freed. The page that holds the position is kept.
  ASSERT_TRUE(buffer.SetPos(cBinaryBuffer::kPageSize + 10));
  buffer.ReleaseReadPages();
  EXPECT_EQ(buffer.GetReleasedOffset(), cBinaryBuffer::kPageSize);
  // The position cannot go back into released data.
  ASSERT_TRUE(buffer.SetPos(0));
  // SetPos reports success but moves to the first byte still held, the start of the second page.
  EXPECT_EQ(buffer.GetPos(), cBinaryBuffer::kPageSize);
  EXPECT_EQ(buffer.GetInt8(), static_cast<int8_t>(0xAB));
}

TEST(BinaryBuffer, PosPointerReachesTheBytesOfThePositionsPage) {
  cBinaryBuffer buffer;
  std::vector<unsigned char> vData(cBinaryBuffer::kPageSize + 64);
  for (size_t i = 0; i < vData.size(); ++i) vData[i] = static_cast<unsigned char>(i * 7 + i / 251);
  buffer.AddData(vData.data(), vData.size());
  // The offsets are the first byte, one near it, the last byte of the first page and one inside
  // the second, so the pointer is checked on both sides of the seam.
  for (uint64_t lPos : {uint64_t(0), uint64_t(5), cBinaryBuffer::kPageSize - 1, cBinaryBuffer::kPageSize + 5}) {
    SCOPED_TRACE(lPos);
    ASSERT_TRUE(buffer.SetPos(lPos));
    unsigned char* pByte = buffer.GetPosPointer();
    ASSERT_NE(pByte, nullptr);
    EXPECT_EQ(*pByte, vData[lPos]);
    // Written straight into page memory, as a reader of file data does, and read back in order.
    *pByte = 0x5A;
    ASSERT_TRUE(buffer.SetPos(lPos));
    EXPECT_EQ(static_cast<uint8_t>(buffer.GetInt8()), 0x5A);
  }
  // A reader fills reserved room through the pointer and then counts it as data.
  cBinaryBuffer filled;
  // Room has to be reserved before writing through the pointer. The size is still 0 until
  // AddSizeAndPos counts the 10 bytes, and without that call they could not be read back.
  ASSERT_TRUE(filled.Reserve(16));
  std::memcpy(filled.GetPosPointer(), "0123456789", 10);
  filled.AddSizeAndPos(10);
  ASSERT_TRUE(filled.SetPos(0));
  char vText[11] = {};
  ASSERT_TRUE(filled.GetCharArray(vText, 10));
  EXPECT_STREQ(vText, "0123456789");
}

struct CRCCase {
  // The length is taken with strlen, so a case cannot contain a zero byte.
  const char* mpData;
  uint32_t mlPoly;
  uint32_t mlExpected;
};

class BinaryBufferCRC : public ::testing::TestWithParam<CRCCase> {};

TEST_P(BinaryBufferCRC, MatchesTheMsbFirstCrcWithZeroStart) {
  const CRCCase& c = GetParam();
  cBinaryBuffer buffer;
  buffer.AddCharArray(c.mpData, std::strlen(c.mpData));
  // Start 0 with a length of -1 covers the data up to its end.
  EXPECT_EQ(buffer.GetCRC(c.mlPoly, 0, -1), c.mlExpected);
}

// For the single byte 1 the set bit leaves the register on the eighth shift and brings in the
// polynomial once, so the result is the polynomial itself. Empty data leaves the start value 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryBufferCRC,
    ::testing::Values(CRCCase{"\x01", 1, 1}, CRCCase{"\x01", 100, 100}, CRCCase{"\x01", 0x04C11DB7, 0x04C11DB7},
                      // The CRC-32 of cksum without its final inversion.
                      CRCCase{"123456789", 0x04C11DB7, ~0x765E7680u}, CRCCase{"", 100, 0}));

TEST(BinaryBuffer, CRCRangesStartAtPositionAndCheckCRCCompares) {
  cBinaryBuffer buffer;
  buffer.AddString("header");
  // The body starts at 7: six letters of "header" and the terminator.
  uint64_t lBodyStart = buffer.GetSize();
  buffer.AddString("body");
  uint32_t lBody = buffer.GetCRC(100, static_cast<int64_t>(lBodyStart), -1);
  // A length of 0 covers no bytes and gives 0, which differs from -1 for the rest of the data.
  EXPECT_EQ(buffer.GetCRC(100, 0, 0), 0u);
  // The table is rebuilt when another polynomial is asked for in between.
  EXPECT_NE(buffer.GetCRC(1, 0, -1), buffer.GetCRC(100, 0, -1));
  buffer.SetPos(lBodyStart);
  // With the polynomial alone, the range runs from the position to the end. The position is not
  // moved by this, so CheckCRC below covers the same bytes.
  EXPECT_EQ(buffer.GetCRC(100), lBody);
  EXPECT_TRUE(buffer.CheckCRC(lBody, 100));
  EXPECT_FALSE(buffer.CheckCRC(lBody + 1, 100));
}

TEST(BinaryBuffer, EncryptMatchesTeaAndEnciphersFirstHalfOfBlocks) {
  cBinaryBuffer buffer;
  const unsigned char vPlain[12] = {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9};
  buffer.AddData(vPlain, sizeof(vPlain));
  buffer.Encrypt(tBinaryBufferKey{0, 0, 0, 0});
  // TEA works on blocks of 8 bytes, so 12 bytes are padded to 16.
  ASSERT_EQ(buffer.GetSize(), 16u);

  std::vector<unsigned char> vBytes = ReadBytes(buffer);
  uint32_t y, z;
  std::memcpy(&y, vBytes.data(), 4);
  std::memcpy(&z, vBytes.data() + 4, 4);
  // The published TEA result for a zero key and a zero block.
  EXPECT_EQ(y, 0x41EA3A0Au);
  EXPECT_EQ(z, 0x94BAA940u);
  std::vector<unsigned char> vSecond(vBytes.begin() + 8, vBytes.end());
  // The second of the two blocks stays readable, because just the first half is enciphered. It
  // also shows the padding, four bytes of value 1.
  EXPECT_EQ(vSecond, (std::vector<unsigned char>{9, 9, 9, 9, 1, 1, 1, 1}));

  buffer.Decrypt(tBinaryBufferKey{0, 0, 0, 0});
  vBytes = ReadBytes(buffer);
  // Compares the 12 bytes that were added and leaves the padding out.
  EXPECT_TRUE(std::equal(vPlain, vPlain + 12, vBytes.begin()));
}

TEST(BinaryBuffer, EncryptEnciphersTheFirstHalfOfTheBlocksOfEachPage) {
  // Zero blocks under a zero key: an enciphered one holds the published TEA result.
  cBinaryBuffer buffer;
  const uint64_t lPage = cBinaryBuffer::kPageSize;
  // One full page and 24 bytes: the half is counted per page, so the short last page has an
  // enciphered part of its own.
  std::vector<unsigned char> vZeros(lPage + 24, 0);
  buffer.AddData(vZeros.data(), vZeros.size());
  buffer.Encrypt(tBinaryBufferKey{0, 0, 0, 0});
  ASSERT_EQ(buffer.GetSize(), lPage + 24);  // a multiple of 8 already: nothing appended
  std::vector<unsigned char> vBytes = ReadBytes(buffer);
  // Tells the two expected states of a block apart and fails the test for a third, such as a block
  // enciphered twice.
  auto Enciphered = [&](uint64_t alBlockStart) {
    uint32_t y, z;
    std::memcpy(&y, vBytes.data() + alBlockStart, 4);
    std::memcpy(&z, vBytes.data() + alBlockStart + 4, 4);
    if (y == 0x41EA3A0Au && z == 0x94BAA940u) return true;
    EXPECT_TRUE(y == 0 && z == 0) << "block at " << alBlockStart << " is neither";
    return false;
  };
  // The full page has 2^21 blocks, of which the first 2^20 are enciphered.
  const uint64_t lHalf = lPage / 2;
  EXPECT_TRUE(Enciphered(0));
  // The blocks on either side of the middle fix the boundary: the last enciphered one starts 8
  // bytes before it.
  EXPECT_TRUE(Enciphered(lHalf - 8));
  EXPECT_FALSE(Enciphered(lHalf));
  EXPECT_FALSE(Enciphered(lPage - 8));
  // The last page holds 3 blocks: the first 2 (half, rounded up) are enciphered.
  EXPECT_TRUE(Enciphered(lPage));
  EXPECT_TRUE(Enciphered(lPage + 8));
  EXPECT_FALSE(Enciphered(lPage + 16));
  size_t lEnciphered = 0;
  for (uint64_t i = 0; i < vBytes.size(); i += 8) lEnciphered += Enciphered(i) ? 1 : 0;
  // 2^20 blocks of the full page and 2 of the last one. The count catches a wrong block between
  // the places checked above.
  EXPECT_EQ(lEnciphered, (lHalf / 8) + 2);

  buffer.Decrypt(tBinaryBufferKey{0, 0, 0, 0});
  EXPECT_EQ(ReadBytes(buffer), vZeros);
}

TEST(BinaryBuffer, EncryptDecryptRoundTripsWithKey) {
  cBinaryBuffer buffer;
  // 1000 ints are 4000 bytes, a multiple of 8, so no padding is added and the whole content can be
  // compared afterwards.
  for (int i = 0; i < 1000; ++i) buffer.AddInt32(i * 7919);
  std::vector<unsigned char> vPlain = ReadBytes(buffer);
  const tBinaryBufferKey key = {0x01234567, 0x89ABCDEF, 0xDEADBEEF, 0x0BADF00D};
  buffer.Encrypt(key);
  EXPECT_NE(ReadBytes(buffer), vPlain);
  buffer.Decrypt(key);
  EXPECT_EQ(ReadBytes(buffer), vPlain);
}

TEST(BinaryBuffer, DecryptOfUnpaddedSizeChangesNothing) {
  cBinaryBuffer buffer;
  buffer.AddCharArray("abcdefghij", 10);
  // 10 bytes are not whole blocks, so they cannot be the result of Encrypt, and Decrypt leaves
  // them as they are.
  buffer.Decrypt(tBinaryBufferKey{1, 2, 3, 4});
  std::vector<unsigned char> vBytes = ReadBytes(buffer);
  EXPECT_EQ(std::string(vBytes.begin(), vBytes.end()), "abcdefghij");
}

TEST_F(BinaryBufferFileTest, SaveAndLoadRoundTrip) {
  // The path given here is the one Save and Load use, as they take none themselves.
  cBinaryBuffer buffer(Path("data.bin"));
  for (int i = 0; i < 5000; ++i) buffer.AddInt32(i);
  ASSERT_TRUE(buffer.Save());

  cBinaryBuffer loaded(Path("data.bin"));
  ASSERT_TRUE(loaded.Load());
  EXPECT_EQ(loaded.GetSize(), 20000u);
  // Loading leaves the position at the start, ready for reading.
  EXPECT_EQ(loaded.GetPos(), 0u);
  EXPECT_EQ(ReadBytes(loaded), ReadBytes(buffer));
}

TEST_F(BinaryBufferFileTest, ThrottledLoadReadsWholeFile) {
  std::string sData((7u << 19), '\0');  // 3.5 MiB
  for (size_t i = 0; i < sData.size(); ++i) sData[i] = static_cast<char>(i * 31);
  WriteFile("big.bin", sData);
  cBinaryBuffer buffer;
  // 3.5 MiB in pieces of 1 MiB are three full pieces and a half one, so the shorter last piece is
  // covered too.
  ASSERT_TRUE(buffer.LoadFromFile(Path("big.bin"), 0x100000));
  std::vector<unsigned char> vBytes = ReadBytes(buffer);
  EXPECT_EQ(std::string(vBytes.begin(), vBytes.end()), sData);
}

TEST_F(BinaryBufferFileTest, ThrottledLoadPausesBetweenPiecesButNeverAfterTheLast) {
  WriteFile("small.bin", "abcdefghijkl");
  // Repeating the load makes the pauses add up to numbers that stand clear of a few unrelated
  // sleeps.
  constexpr int kLoads = 100;
  // Each load's time and how often this thread went to sleep meanwhile (a pause is a sleep,
  // reading a file that was just written is not).
  auto Load = [&](int alChunkSize) {
    const test::tThreadTimes start = test::tThreadTimes::Now();
    for (int i = 0; i < kLoads; ++i) {
      cBinaryBuffer buffer;
      EXPECT_TRUE(buffer.LoadFromFile(Path("small.bin"), alChunkSize));
      EXPECT_EQ(buffer.GetSize(), 12u);
    }
    const test::tThreadTimes end = test::tThreadTimes::Now();
    return std::make_pair(end.mfWallMs - start.mfWallMs, end.mlSleeps - start.mlSleeps);
  };
  // Three pieces of 4 bytes: two pauses of at least 1 ms per load.
  const auto [fPiecesMs, lPiecesSleeps] = Load(4);
  // Two pauses in each of 100 loads make at least 200 ms and 200 sleeps.
  EXPECT_GE(fPiecesMs, 2.0 * kLoads);
  EXPECT_GE(lPiecesSleeps, 2 * kLoads);
  // One piece: no pause, where one after the last piece would be a sleep per load. Counted, not
  // timed: a busy machine lengthens the loads but does not put the thread to sleep.
  const auto [fOneMs, lOneSleeps] = Load(0x100000);
  // A pause after the last piece would give about 100 sleeps. Fewer than 25 are accepted, which
  // leaves room for sleeps with other causes.
  EXPECT_LT(lOneSleeps, kLoads / 4) << "in " << fOneMs << " ms";
}

TEST_F(BinaryBufferFileTest, FileFailuresLogTheirMessages) {
  test::cLogCapture log;
  cBinaryBuffer empty;
  // Saving a buffer without data counts as a failed write.
  EXPECT_FALSE(empty.SaveToFile(Path("empty.bin")));
  EXPECT_EQ(log.Count("ERROR: Could not write to binary file '" + (mDir / "empty.bin").string() + "'\n"), 1);

  EXPECT_FALSE(empty.Save());
  EXPECT_EQ(log.Count("ERROR: Could not save binary file. File not set!\n"), 1);
  EXPECT_FALSE(empty.Load());

  EXPECT_FALSE(empty.SaveToFile(Path("no/such/folder/x.bin")));
  EXPECT_EQ(log.CountContaining("ERROR: Could not open binary file '"), 1);

  // A folder may fail when it is opened or when it is read, so just the end of the message is
  // compared.
  EXPECT_FALSE(empty.LoadFromFile(cSystem::Utf8ToWide(mDir.string())));
  EXPECT_EQ(log.CountContaining(" binary file '" + mDir.string() + "'\n"), 1);

  EXPECT_FALSE(empty.LoadFromFile(Path("missing.bin")));
  EXPECT_EQ(log.Count("ERROR: Could not open binary file '" + (mDir / "missing.bin").string() + "'\n"), 1);
}

TEST_F(BinaryBufferFileTest, ZeroByteFileLeavesBufferAsItWas) {
  WriteFile("zero.bin", "");
  test::cLogCapture log;
  cBinaryBuffer buffer;
  buffer.AddString("keep");
  EXPECT_FALSE(buffer.LoadFromFile(Path("zero.bin")));
  EXPECT_EQ(log.Count("ERROR: Binary file '" + (mDir / "zero.bin").string() + "' is 0-byte sized\n"), 1);
  // The 5 bytes of "keep" with its terminator are still there: the size of the file is checked
  // before the old content is given up.
  EXPECT_EQ(buffer.GetSize(), 5u);
}

TEST_F(BinaryBufferFileTest, WriteThatCannotCompleteFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::cLogCapture log;
  cBinaryBuffer buffer;
  std::vector<unsigned char> vData(1 << 20, 7);
  buffer.AddData(vData.data(), vData.size());
  // /dev/full can be opened, but writes to it fail as if the disk were full. The failure therefore
  // comes after a successful open, and Save has to notice it.
  EXPECT_FALSE(buffer.SaveToFile(u"/dev/full"));
  EXPECT_EQ(log.Count("ERROR: Could not write to binary file '/dev/full'\n"), 1);
}

}  // namespace
}  // namespace vyke
