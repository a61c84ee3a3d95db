#include "engine/system/FileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/System.h"

#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

TEST(FileReader, ThrottledReadsPauseBetweenPiecesAndNeverAfterTheLast) {
  test::cTempFolder folder;
  const std::string sContent = "abcdefghijkl";
  const tWString sPath = folder.Write("data.bin", sContent);
  struct tCase {
    int mlChunkSize;
    std::vector<uint64_t> mvReads;
    int mlPauses;
  };
  const tCase vCases[] = {
      {0, {12}, 0},         // unthrottled
      {12, {12}, 0},        // one piece
      {100, {12}, 0},       // one piece smaller than the chunk
      {4, {12}, 2},         // three pieces
      {5, {12}, 2},         // 5 + 5 + 2
      {4, {4, 4, 4}, 2},    // the pieces of separate reads count together
      {4, {3, 3, 3, 3}, 2}, // a read may straddle two pieces
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(testing::Message() << "chunk " << c.mlChunkSize << ", " << c.mvReads.size() << " reads");
    cFileReader reader(sPath, c.mlChunkSize);
    ASSERT_EQ(reader.GetLength(), 12);
    std::string sRead;
    for (uint64_t lCount : c.mvReads) {
      std::string sPart(lCount, '\0');
      ASSERT_TRUE(reader.Read(sPart.data(), lCount));
      sRead += sPart;
    }
    EXPECT_EQ(sRead, sContent);
    EXPECT_EQ(reader.GetLeft(), 0u);
    EXPECT_EQ(reader.GetPauseCount(), c.mlPauses);
  }
}

TEST(FileReader, ReadsPastTheEndFailAtTheEndAndMissingFilesHaveNoLength) {
  test::cTempFolder folder;
  cFileReader reader(folder.Write("data.bin", "abcdef"), 0);
  char vBytes[8] = {};
  EXPECT_TRUE(reader.Skip(2));
  EXPECT_TRUE(reader.Read(vBytes, 2));
  EXPECT_EQ(std::string(vBytes, 2), "cd");
  EXPECT_FALSE(reader.Read(vBytes, 3));
  EXPECT_EQ(reader.GetLeft(), 0u);
  EXPECT_FALSE(reader.Skip(1));

  cFileReader missing(folder.Path("missing.bin"), 0);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.GetLength(), -1);
  EXPECT_FALSE(missing.Read(vBytes, 1));
  cFileReader folderReader(folder.Path(), 0);
  EXPECT_EQ(folderReader.GetLength(), -1);
}

// Reads and skips of every size against the file's bytes, across the read-ahead block (64 KiB)
// and past it, throttled or not.
TEST(FileReader, MixedReadsAndSkipsGiveTheFilesBytesInOrder) {
  test::cTempFolder folder;
  std::string sContent(200000, '\0');
  for (size_t i = 0; i < sContent.size(); ++i) sContent[i] = static_cast<char>((i * 131 + i / 251) % 256);
  const tWString sPath = folder.Write("data.bin", sContent);
  // Positive counts read, negative ones skip.
  const std::vector<std::vector<int64_t>> vCases = {
      {4, 4, -8, 100000, 3, -70000, 29981},  // small reads, a large one, a skip beyond the block
      {-65530, 10, 65536, 1, -3, 68920},     // a skip inside the first block, reads across blocks
      {200000},                              // one read of the whole file
      {-199999, 1},                          // the last byte after a skip over all blocks
      {65535, 2, 65536, 68000, -927},        // reads ending one short of and past a block
  };
  for (int lChunk : {0, 4096}) {
    for (const std::vector<int64_t>& vSteps : vCases) {
      SCOPED_TRACE(testing::Message() << "chunk " << lChunk << ", first step " << vSteps[0]);
      cFileReader reader(sPath, lChunk);
      size_t lPos = 0;
      for (int64_t lStep : vSteps) {
        const size_t lCount = static_cast<size_t>(lStep < 0 ? -lStep : lStep);
        if (lStep < 0) {
          ASSERT_TRUE(reader.Skip(lCount));
        } else {
          std::string sPart(lCount, '\0');
          ASSERT_TRUE(reader.Read(sPart.data(), lCount));
          ASSERT_EQ(sPart, sContent.substr(lPos, lCount));
        }
        lPos += lCount;
        ASSERT_EQ(reader.GetLeft(), sContent.size() - lPos);
      }
      EXPECT_EQ(lPos, sContent.size());
      char c = 0;
      EXPECT_FALSE(reader.Read(&c, 1));
    }
  }
}

// A file cut short after it was opened holds fewer bytes than its length said: the read that
// reaches past the cut fails, in one go or in pieces, rather than handing out what isn't there.
TEST(FileReader, AFileCutShortWhileReadFailsTheReadThatReachesTheCut) {
  for (int lChunk : {0, 4096}) {
    SCOPED_TRACE(testing::Message() << "chunk " << lChunk);
    test::cTempFolder folder;
    const tWString sPath = folder.Write("data.bin", std::string(200000, 'x'));
    cFileReader reader(sPath, lChunk);
    ASSERT_EQ(reader.GetLength(), 200000);
    std::string sPart(10, '\0');
    ASSERT_TRUE(reader.Read(sPart.data(), sPart.size()));
    std::filesystem::resize_file(std::filesystem::path(cSystem::WideToUtf8(sPath)), 100000);
    std::string sRest(200000 - 10, '\0');
    EXPECT_FALSE(reader.Read(sRest.data(), sRest.size()));
  }
}

}  // namespace
}  // namespace vyke
