/*
 * Checks that a save either replaces its target whole or leaves the old content in place. The
 * writer fills a temporary file, the target's name with _test added, can read it back with Check,
 * and moves it over the target in Commit. The tests provoke failures with real obstacles such as a
 * size limit, a wrong checksum or a folder in the way, and then look at both files. Others cover
 * permissions, links and saves that run at the same time.
 */
#include "engine/system/SafeFileWriter.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/system/Crc32.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class SafeFileWriterTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& asRelative) const {
    std::ifstream file(mFolder.Root() / asRelative, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // symlink_status doesn't follow links, so a link to a missing file still counts as existing.
  bool Exists(const std::string& asRelative) const {
    std::error_code error;
    return fs::exists(fs::symlink_status(mFolder.Root() / asRelative, error));
  }
  // Commit runs only after a complete write, and the writer is destroyed before the caller looks
  // at the folder.
  bool Save(const std::string& asRelative, const std::string& asText) {
    cSafeFileWriter file(mFolder.Path(asRelative));
    return file.Write(asText.data(), asText.size()) && file.Commit();
  }

  test::cTempFolder mFolder;
};

TEST_F(SafeFileWriterTest, EveryFailureRemovesTheTemporaryFileAndKeepsTheTarget) {
  const std::string sText(4096, 'n');
  const cCrc32 crc(100);
  // Each case breaks one thing. The first allows 16 of 4096 bytes, and its limit ends with the
  // lambda. The second gives the right size with a checksum off by one, and the third the right
  // checksum with a size one too large.
  const struct {
    const char* msName;
    std::function<bool(cSafeFileWriter&)> mSave;
    const char* msError;
  } vCases[] = {
      {"write",
       [&](cSafeFileWriter& aFile) {
         test::cFileSizeLimit limit(16);
         return aFile.Write(sText.data(), sText.size());
       },
       "Could not write '"},
      {"check",
       [&](cSafeFileWriter& aFile) {
         uint32_t lCrc = 0;
         return aFile.Write(sText.data(), sText.size(), &crc, &lCrc) && aFile.Check(sText.size(), crc, lCrc + 1);
       },
       "did not read back as written"},
      {"check of a short file",
       [&](cSafeFileWriter& aFile) {
         uint32_t lCrc = 0;
         return aFile.Write(sText.data(), sText.size(), &crc, &lCrc) && aFile.Check(sText.size() + 1, crc, lCrc);
       },
       "did not read back as written"},
  };
  mFolder.Write("level.vkm", "old");
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    {
      // The writer lives only in this block, so the checks after it see what remains once its
      // destructor has run.
      cSafeFileWriter file(mFolder.Path("level.vkm"));
      EXPECT_FALSE(c.mSave(file));
      EXPECT_NE(file.GetError().find(c.msError), std::string::npos) << file.GetError();
    }
    EXPECT_FALSE(Exists("level.vkm_test"));
    EXPECT_EQ(Read("level.vkm"), "old");
  }

  // The move fails when a non-empty folder holds the target's place.
  mFolder.Write("folder.vkm/keep", "x");
  {
    cSafeFileWriter file(mFolder.Path("folder.vkm"));
    ASSERT_TRUE(file.Write("new", 3));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.GetError().find("Could not move '"), std::string::npos) << file.GetError();
  }
  EXPECT_FALSE(Exists("folder.vkm_test"));
  EXPECT_EQ(Read("folder.vkm/keep"), "x");
}

TEST_F(SafeFileWriterTest, KeepsThePermissionsAndWritesThroughLinks) {
  mFolder.Write("private.cfg", "old");
  // The temporary file is a new file, so the old one's permissions must be carried over, or a
  // private file could become readable to others.
  fs::permissions(mFolder.Root() / "private.cfg", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(Save("private.cfg", "new"));
  EXPECT_EQ(Read("private.cfg"), "new");
  EXPECT_EQ(fs::status(mFolder.Root() / "private.cfg").permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // A link, relative to its own folder, through a second link; and one naming no file yet.
  mFolder.Write("real/settings.cfg", "old");
  mFolder.MakeFolder("links");
  // The system resolves this from the folder that holds the link, not from the current one. The
  // second link names the first, so a save has to follow two steps to reach the real file.
  fs::create_symlink("../real/settings.cfg", mFolder.Root() / "links" / "first.cfg");
  fs::create_symlink("first.cfg", mFolder.Root() / "links" / "second.cfg");
  fs::create_symlink("../real/later.cfg", mFolder.Root() / "links" / "dangling.cfg");
  ASSERT_TRUE(Save("links/second.cfg", "through links"));
  ASSERT_TRUE(Save("links/dangling.cfg", "created"));
  // Moving the new file onto the link's own path would have replaced the link with a plain file.
  EXPECT_TRUE(fs::is_symlink(mFolder.Root() / "links" / "first.cfg"));
  EXPECT_TRUE(fs::is_symlink(mFolder.Root() / "links" / "second.cfg"));
  EXPECT_TRUE(fs::is_symlink(mFolder.Root() / "links" / "dangling.cfg"));
  EXPECT_EQ(Read("real/settings.cfg"), "through links");
  EXPECT_EQ(Read("real/later.cfg"), "created");
  EXPECT_FALSE(Exists("real/settings.cfg_test"));
  EXPECT_FALSE(Exists("links/second.cfg_test"));
}

TEST_F(SafeFileWriterTest, SavesOfOneTargetWaitForEachOther) {
  mFolder.Write("level.vkm", "old");
  {
    // Another process's save holds the advisory lock on the temporary file.
    const fs::path temp = mFolder.Root() / "level.vkm_test";
    const int lFd = open(temp.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lFd, 0);
    // The lock belongs to this one opening of the file, so it also shuts out the saver thread,
    // which opens the file for itself, although both are in the same process.
    ASSERT_EQ(flock(lFd, LOCK_EX), 0);
    std::atomic<bool> bDone{false};
    std::thread saver([&] {
      EXPECT_TRUE(Save("level.vkm", "after the other"));
      bDone = true;
    });
    // Gives the saver time to start and run into the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(bDone);
    EXPECT_EQ(Read("level.vkm"), "old");
    // Closing the only descriptor of this opening releases the lock and lets the saver go on.
    close(lFd);
    saver.join();
    EXPECT_EQ(Read("level.vkm"), "after the other");
    EXPECT_FALSE(Exists("level.vkm_test"));
  }

  // Saves from two threads at once: each waits for the other, so every one succeeds whole.
  const std::string sA(300000, 'a'), sB(200000, 'b');
  std::atomic<int> lFailed{0};
  auto SaveMany = [&](const std::string& asText) {
    for (int i = 0; i < 20; ++i) {
      if (!Save("level.vkm", asText)) ++lFailed;
    }
  };
  std::thread first(SaveMany, sA), second(SaveMany, sB);
  first.join();
  second.join();
  EXPECT_EQ(lFailed, 0);
  const std::string sFinal = Read("level.vkm");
  // Either thread may save last, so both texts are right as long as one is there whole.
  EXPECT_TRUE(sFinal == sA || sFinal == sB) << sFinal.size();
  EXPECT_FALSE(Exists("level.vkm_test"));
}

TEST_F(SafeFileWriterTest, FailedFolderSyncIsReported) {
  // A folder that can be written but not opened for reading: the rename works, the sync can't
  // open the folder. Root opens anything, so the save runs as an unprivileged user in a child.
  mFolder.MakeFolder("writeonly");
  // Search permission lets the unprivileged user pass through this folder to the one inside it.
  fs::permissions(mFolder.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(mFolder.Root() / "writeonly", fs::perms::owner_write | fs::perms::owner_exec |
                                                    fs::perms::group_write | fs::perms::group_exec |
                                                    fs::perms::others_write | fs::perms::others_exec);
  const tWString sTarget = mFolder.Path("writeonly/level.vkm");
  // The block runs in a child process, so giving up root there doesn't affect the other tests.
  // Exit code 2 would mean that the change of user failed, 0 that the commit went through, and 1
  // is the reported failure wanted here.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(2);
        cSafeFileWriter file(sTarget);
        const bool bCommitted = file.Write("new", 3) && file.Commit();
        std::fprintf(stderr, "%s\n", file.GetError().c_str());
        std::_Exit(bCommitted ? 0 : 1);
      },
      ::testing::ExitedWithCode(1), "Could not sync folder '.*writeonly': Permission denied");
  // With read permission back, the folder can be listed again, which removing it with its content
  // requires.
  fs::permissions(mFolder.Root() / "writeonly", fs::perms::owner_all);
  // The move itself happened: the target holds the new text.
  EXPECT_EQ(Read("writeonly/level.vkm"), "new");
}

}  // namespace
}  // namespace vyke
