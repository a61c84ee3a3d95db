#include "engine/system/FileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace vyke
