/*
 * Checks saving an XML tree to a file with a checksum test and retries. The fixture gives each
 * test a new folder and a small document; a test saves it and then examines the target, the
 * temporary file beside it and the log. Failed writes are tried again and a failed replacement is
 * reported, and in both cases what stood at the target has to survive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/system/Crc32.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the six X characters, so this must be a writable
    // array, and mDir is set only afterwards.
    char sTemplate[] = "/tmp/vyke_safesave_XXXXXX";
    ASSERT_NE(mkdtemp(sTemplate), nullptr);
    mDir = sTemplate;
    mTarget = mDir / "level.vkm";
    mRoot.SetAttributeString("Version", "1.00");
    // The ampersand makes the saved text show that attribute values are escaped.
    mRoot.CreateChildElement("Track")->SetAttributeString("Name", "A & B");
  }
  void TearDown() override { fs::remove_all(mDir); }

  tWString Wide(const fs::path& aPath) const { return cSystem::Utf8ToWide(aPath.string()); }
  static std::string Read(const fs::path& aPath) {
    std::ifstream file(aPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static void Write(const fs::path& aPath, const std::string& asText) {
    // The stream is a temporary object, so the file is flushed and closed when this statement
    // ends.
    std::ofstream(aPath, std::ios::binary) << asText;
  }

  fs::path mDir;
  fs::path mTarget;
  cXmlElement mRoot{"Map", nullptr};
};

TEST_F(SafeSaveTest, WritesTextAndRemovesTemporaryFile) {
  Write(mTarget, "old content");
  test::cLogCapture log;
  // The 100 sets up the checksum, as cCrc32(100) does in the next test, and the 4 is the number of
  // retries after the first attempt.
  ASSERT_TRUE(mRoot.SafeSaveToFile(Wide(mTarget), 100, 4));
  EXPECT_EQ(Read(mTarget), "<Map Version=\"1.00\">\n    <Track Name=\"A &amp; B\" />\n</Map>\n");
  EXPECT_FALSE(fs::exists(mDir / "level.vkm_test"));
  EXPECT_TRUE(log.Lines().empty());
}

// A commit record lists the saved file by the size and CRC the save gives.
TEST_F(SafeSaveTest, GivesTheSizeAndCrcOfTheFileItLeaves) {
  uint64_t lSize = 0;
  uint32_t lCrc = 0;
  ASSERT_TRUE(mRoot.SafeSaveToFile(Wide(mTarget), 100, 4, &lSize, &lCrc));
  const std::string sSaved = Read(mTarget);
  EXPECT_EQ(lSize, sSaved.size());
  EXPECT_EQ(lCrc, cCrc32(100).Update(0, sSaved.data(), sSaved.size()));
  // The variable started at zero, so this also shows that the save filled it in.
  EXPECT_NE(lCrc, 0u);
}

TEST_F(SafeSaveTest, FailingCheckRetriesAndLeavesTargetIntact) {
  Write(mTarget, "old content");
  // A folder in the temporary file's place: every write of it fails, as a bad disk would.
  fs::create_directory(mDir / "level.vkm_test");
  test::cLogCapture log;
  EXPECT_FALSE(mRoot.SafeSaveToFile(Wide(mTarget), 100, 4));
  const std::string sFailed = "ERROR: Could not save CRC correct file " + mTarget.string() + " - CRC failed";
  // Four retries make five attempts: the first four failures announce another try, and the last
  // one ends the save.
  EXPECT_EQ(log.Count(sFailed + ", retrying\n"), 4);
  EXPECT_EQ(log.Count(sFailed + "\n"), 1);
  EXPECT_EQ(Read(mTarget), "old content");
}

TEST_F(SafeSaveTest, FailedWritesLogTheCauseAndRemoveTheTemporaryFile) {
  Write(mTarget, "old content");
  test::cLogCapture log;
  {
    // Eight bytes are less than the document needs, so each of the three attempts fails. The limit
    // ends with the block.
    test::cFileSizeLimit limit(8);
    EXPECT_FALSE(mRoot.SafeSaveToFile(Wide(mTarget), 100, 2));
  }
  EXPECT_EQ(log.CountContaining("CRC failed"), 3);
  EXPECT_EQ(log.CountContaining("level.vkm_test': File too large"), 3);
  EXPECT_FALSE(fs::exists(mDir / "level.vkm_test"));
  EXPECT_EQ(Read(mTarget), "old content");
}

TEST_F(SafeSaveTest, ZeroRetriesMakesExactlyOneAttempt) {
  fs::create_directory(mDir / "level.vkm_test");
  test::cLogCapture log;
  EXPECT_FALSE(mRoot.SafeSaveToFile(Wide(mTarget), 1, 0));
  EXPECT_EQ(log.CountContaining("CRC failed"), 1);
  EXPECT_EQ(log.CountContaining(", retrying"), 0);
  EXPECT_FALSE(fs::exists(mTarget));
}

TEST_F(SafeSaveTest, NegativeRetriesWriteNothing) {
  // Zero retries still mean one attempt, so -1 leaves none: the save fails without creating even
  // the temporary file.
  EXPECT_FALSE(mRoot.SafeSaveToFile(Wide(mTarget), 1, -1));
  EXPECT_TRUE(fs::is_empty(mDir));
}

TEST_F(SafeSaveTest, FailedReplaceReportsAndRemovesTemporaryFile) {
  // A non-empty folder at the target cannot be replaced by a file.
  fs::create_directory(mTarget);
  Write(mTarget / "keep", "x");
  test::cLogCapture log;
  EXPECT_FALSE(mRoot.SafeSaveToFile(Wide(mTarget), 100, 4));
  // The message appears once although four retries were allowed, so a failed replacement is not
  // tried again.
  EXPECT_EQ(log.Count("ERROR: Could not save CRC correct file " + mTarget.string() + " - Error in duplication\n"), 1);
  EXPECT_FALSE(fs::exists(mDir / "level.vkm_test"));
  EXPECT_EQ(Read(mTarget / "keep"), "x");
}

TEST_F(SafeSaveTest, StaleTemporaryFileIsOverwritten) {
  // The old text is longer than the document, so writing over it without first emptying the file
  // would leave its tail behind the new text.
  Write(mDir / "level.vkm_test", "stale data that is much longer than the real document text........");
  ASSERT_TRUE(mRoot.SafeSaveToFile(Wide(mTarget), 1, 0));
  EXPECT_EQ(Read(mTarget).substr(0, 4), "<Map");
  EXPECT_FALSE(fs::exists(mDir / "level.vkm_test"));
}

}  // namespace
}  // namespace vyke
