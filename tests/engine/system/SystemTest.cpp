/*
 * Runs cSystem against the real operating system: files, folders, links, environment, child
 * processes, clipboard and clock, and also checks the text of message boxes. File tests build on
 * the SystemTest fixture, which gives each one a temporary folder. Paths go through Wide into
 * cSystem, and the outcome is mostly checked with std::filesystem, so the code under test does not
 * vouch for itself. Tests that change the working folder or the special-path variables put them
 * back before they end, because the whole process shares them. Child processes are awaited by
 * polling for the files they write.
 */
#include "engine/system/System.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/VideoMode.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& aPath, const std::string& asText) {
  // Binary mode keeps the bytes as given. The stream closes on return, so the text is on its way
  // out of the buffer before the caller opens the file.
  std::ofstream file(aPath, std::ios::binary);
  file << asText;
}

std::string ReadText(const fs::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened gives an empty string, so a missing file and an empty one look
  // alike to the caller.
  text << file.rdbuf();
  return text.str();
}

tWString Wide(const fs::path& aPath) { return cSystem::Utf8ToWide(aPath.string()); }

// The order of a folder listing is not specified, so lists are sorted before they are compared.
// Sorting goes by code unit, which puts names starting with a dot before letters.
std::vector<tWString> Sorted(const tWStringList& alstNames) {
  std::vector<tWString> vNames(alstNames.begin(), alstNames.end());
  std::sort(vNames.begin(), vNames.end());
  return vNames;
}

// A fresh folder per test, removed afterwards.
class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time apart, and the test name keeps tests within
    // a run apart.
    mDir = fs::temp_directory_path() /
           ("vyke_system_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a folder under the same id and name; it would spoil the
    // listings.
    fs::remove_all(mDir);
    fs::create_directories(mDir);
  }
  void TearDown() override { fs::remove_all(mDir); }

  fs::path mDir;
};

TEST(SystemTextTest, Utf16AndUtf8ConvertWithSurrogatePairs) {
  const tWString sWide = u"a\u00e9\u20ac\U0001F600";
  // U+1F600 is the pair D83D DE00 and has to become one four-byte sequence, unlike in
  // cString::S16BitToUTF8, which encodes each half alone.
  const tString sUtf8 = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  EXPECT_EQ(cSystem::WideToUtf8(sWide), sUtf8);
  EXPECT_EQ(cSystem::Utf8ToWide(sUtf8), sWide);
  // A lone surrogate and broken UTF-8 become U+FFFD; the text around them survives.
  EXPECT_EQ(cSystem::WideToUtf8(tWString(u"x") + tWChar(0xD800) + u"y"), "x\xef\xbf\xbdy");
  // The byte C3 announces a second byte, but y cannot be one. Only C3 is replaced, and y is read
  // again as a character of its own.
  EXPECT_EQ(cSystem::Utf8ToWide("x\xc3y\xff"), u"x\uFFFDy\uFFFD");
  // Two bytes of an unfinished three-byte sequence give one replacement character, not one per
  // byte.
  EXPECT_EQ(cSystem::Utf8ToWide("\xe2\x82"), u"\uFFFD");
  EXPECT_EQ(cSystem::ToSystemPath(u"a\\b/c"), "a/b/c");
}

TEST_F(SystemTest, FindFilesInDir_MatchesExtensionExactlyWithoutCase) {
  for (const char* sName : {"a.dds", "b.Dds", "c.ddsx", ".hidden.dds", "d.txt", "noext"}) WriteText(mDir / sName, "x");
  // Its name fits the *.dds masks, so it would show up if folders were listed as files.
  fs::create_directory(mDir / "folder.dds");

  struct cCase {
    const char16_t* msMask;
    bool mbHidden;
    std::vector<tWString> mvExpected;
  };
  // The expected names are in the order that Sorted gives. The mask *.* also takes noext, which
  // has no dot, and c.ddsx shows that *.dds does not match the mere start of an extension.
  const cCase vCases[] = {
      {u"*.DDS", false, {u"a.dds", u"b.Dds"}},
      {u"*.dds", true, {u".hidden.dds", u"a.dds", u"b.Dds"}},
      {u"*.*", false, {u"a.dds", u"b.Dds", u"c.ddsx", u"d.txt", u"noext"}},
      {u"*.*", true, {u".hidden.dds", u"a.dds", u"b.Dds", u"c.ddsx", u"d.txt", u"noext"}},
      {u"d.txt", false, {u"d.txt"}},
      {u"?.txt", false, {u"d.txt"}},
      {u"*.png", false, {}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(cSystem::WideToUtf8(c.msMask));
    // A new list for each case, because FindFilesInDir adds to what is already there.
    tWStringList lstFound;
    // Backslashes in the folder are accepted as separators.
    cSystem::FindFilesInDir(lstFound, Wide(mDir) + u"\\", c.msMask, c.mbHidden);
    EXPECT_EQ(Sorted(lstFound), c.mvExpected);
  }
}

TEST_F(SystemTest, FindFilesInDir_AppendsAndToleratesMissingFolder) {
  // The entry put in beforehand shows that the list is neither cleared nor changed when the folder
  // does not exist.
  tWStringList lstFound = {u"kept"};
  cSystem::FindFilesInDir(lstFound, Wide(mDir / "missing"), u"*.*", true);
  EXPECT_EQ(lstFound, tWStringList{u"kept"});
}

TEST_F(SystemTest, FindFoldersInDir_SkipsDotAndAddsUpFolderOnlyWhenAsked) {
  fs::create_directory(mDir / "sub");
  fs::create_directory(mDir / ".git");
  WriteText(mDir / "file", "x");

  tWStringList lstPlain, lstAll;
  cSystem::FindFoldersInDir(lstPlain, Wide(mDir), false, false);
  EXPECT_EQ(Sorted(lstPlain), (std::vector<tWString>{u"sub"}));
  // With both flags set, the hidden folder and ".." are added, but "." is still left out. The
  // plain file appears in neither list.
  cSystem::FindFoldersInDir(lstAll, Wide(mDir), true, true);
  EXPECT_EQ(Sorted(lstAll), (std::vector<tWString>{u"..", u".git", u"sub"}));
}

TEST_F(SystemTest, ReadWholeFile_AddsTerminatorAndRejectsEmptyFile) {
  WriteText(mDir / "empty", "");
  WriteText(mDir / "ten", "0123456789");
  // 99 is a marker: it is still there after the call for the empty file, so a failed read leaves
  // the size alone.
  size_t lSize = 99;
  EXPECT_EQ(cSystem::ReadWholeFile(Wide(mDir / "empty"), lSize), nullptr);
  EXPECT_EQ(lSize, 99u);
  EXPECT_EQ(cSystem::ReadWholeFile(Wide(mDir / "missing"), lSize), nullptr);

  // The size counts the added terminator, so ten bytes give 11. The caller owns the array and
  // frees it with delete[].
  unsigned char* pData = cSystem::ReadWholeFile(Wide(mDir / "ten"), lSize);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(lSize, 11u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pData)), "0123456789");
  EXPECT_EQ(pData[10], 0);
  delete[] pData;
}

TEST_F(SystemTest, ReadFileData_IsTrueOnlyWhenTheFileHoldsWhatWasAsked) {
  WriteText(mDir / "ten", "0123456789");
  struct cCase {
    size_t mlLength;
    bool mbExpected;
  };
  // Asking for 11 bytes of a ten-byte file returns false, yet the ten that exist are still copied.
  // Asking for 0 succeeds.
  for (const cCase& test : {cCase{4, true}, cCase{10, true}, cCase{11, false}, cCase{0, true}}) {
    SCOPED_TRACE(test.mlLength);
    std::vector<unsigned char> vBuffer(16, 'x');
    EXPECT_EQ(cSystem::ReadFileData(Wide(mDir / "ten"), vBuffer.data(), test.mlLength), test.mbExpected);
    // Limits the comparison to the ten bytes that the file can supply.
    const size_t lCopied = std::min<size_t>(test.mlLength, 10);
    EXPECT_EQ(std::string(vBuffer.begin(), vBuffer.begin() + lCopied), std::string("0123456789").substr(0, lCopied));
  }
  unsigned char cByte = 0;
  EXPECT_FALSE(cSystem::ReadFileData(Wide(mDir / "missing"), &cByte, 1));
  EXPECT_FALSE(cSystem::ReadFileData(Wide(mDir), &cByte, 1));
}

TEST_F(SystemTest, ReadOpenFile_ReadsFromStartWithPaddingAndRefusesNonFiles) {
  WriteText(mDir / "ten", "0123456789");
  FILE* pFile = cSystem::FileOpen(Wide(mDir / "ten"), u"rb");
  ASSERT_NE(pFile, nullptr);
  // Moving to 4 first shows two things: GetOpenFileLength puts the position back, and ReadOpenFile
  // goes to the start by itself.
  std::fseek(pFile, 4, SEEK_SET);
  EXPECT_EQ(cSystem::GetOpenFileLength(pFile), 10);
  EXPECT_EQ(std::ftell(pFile), 4);

  // The old contents are replaced, not added to: ten bytes from the file and three zero bytes of
  // padding make 13.
  std::vector<unsigned char> vData = {7, 7};
  ASSERT_TRUE(cSystem::ReadOpenFile(pFile, vData, 3));
  ASSERT_EQ(vData.size(), 13u);
  EXPECT_EQ(std::string(vData.begin(), vData.begin() + 10), "0123456789");
  EXPECT_EQ(vData[10] | vData[11] | vData[12], 0);
  std::fclose(pFile);

  // A pipe has no length to read up to.
  int vPipe[2];
  ASSERT_EQ(pipe(vPipe), 0);
  // With the writing end closed, a read from the pipe would meet the end at once instead of
  // hanging the test.
  close(vPipe[1]);
  // The stream takes over the descriptor, so the fclose below closes the reading end as well.
  FILE* pPipe = fdopen(vPipe[0], "r");
  ASSERT_NE(pPipe, nullptr);
  EXPECT_EQ(cSystem::GetOpenFileLength(pPipe), -1);
  EXPECT_FALSE(cSystem::ReadOpenFile(pPipe, vData));
  // The vector still held 13 bytes from the read above, so a refused read has to clear it.
  EXPECT_TRUE(vData.empty());
  std::fclose(pPipe);
  EXPECT_EQ(cSystem::GetOpenFileLength(nullptr), -1);
}

TEST_F(SystemTest, FileQueries_TreatFoldersAndMissingFilesAsAbsent) {
  WriteText(mDir / "f", "abc");
  EXPECT_TRUE(cSystem::FileExists(Wide(mDir / "f")));
  EXPECT_FALSE(cSystem::FileExists(Wide(mDir / "missing")));
  EXPECT_FALSE(cSystem::FileExists(Wide(mDir)));
  // On Linux fopen can open a folder for reading and fails only on the first read, so the refusal
  // has to come from FileOpen itself.
  EXPECT_EQ(cSystem::FileOpen(Wide(mDir), u"rb"), nullptr);
  EXPECT_EQ(cSystem::GetFileSize(Wide(mDir / "f")), 3u);
  EXPECT_EQ(cSystem::GetFileSizeFromStat(Wide(mDir / "f")), 3u);
  EXPECT_EQ(cSystem::GetFileSize(Wide(mDir / "missing")), 0u);
  EXPECT_TRUE(cSystem::FolderExists(Wide(mDir)));
  EXPECT_FALSE(cSystem::FolderExists(Wide(mDir / "f")));
  // The same answers with the date, which is given only for a file.
  for (const fs::path& path : {mDir / "f", mDir / "missing", mDir}) {
    cDate date;
    // A marker year: if the path is not a file, 1 must still be there afterwards, which shows that
    // the date was left alone.
    date.year = 1;
    const bool bExists = cSystem::FileExistsWithDate(Wide(path), date);
    EXPECT_EQ(bExists, cSystem::FileExists(Wide(path))) << path;
    const cDate expected = bExists ? cSystem::FileModifiedDate(Wide(path)) : cDate();
    EXPECT_EQ(date.year, bExists ? expected.year : 1) << path;
    EXPECT_EQ(date.year_day, expected.year_day) << path;
    EXPECT_EQ(date.seconds, expected.seconds) << path;
  }
}

TEST_F(SystemTest, FileDates_AreLocalTimeAndZeroForMissingFile) {
  cDate missing = cSystem::FileModifiedDate(Wide(mDir / "missing"));
  EXPECT_EQ(missing.year, 0);
  // No real date has day 0 of the month, so an all-zero date can be told from a valid one.
  EXPECT_EQ(missing.month_day, 0);
  EXPECT_EQ(missing.seconds, 0);
  EXPECT_EQ(cSystem::FileCreationDate(Wide(mDir / "missing")).year, 0);

  WriteText(mDir / "f", "x");
  cDate now = cSystem::GetDate();
  cDate modified = cSystem::FileModifiedDate(Wide(mDir / "f"));
  EXPECT_GE(now.year, 2020);
  EXPECT_EQ(modified.year, now.year);
  EXPECT_EQ(modified.year_day, now.year_day);
  // Months count from 0, so December is 11.
  EXPECT_LE(now.month, 11);
  EXPECT_EQ(cSystem::FileCreationDate(Wide(mDir / "f")).year, now.year);
}

TEST_F(SystemTest, CloneFile_HonoursFailIfExists) {
  WriteText(mDir / "src", "new");
  WriteText(mDir / "dst", "old");
  EXPECT_FALSE(cSystem::CloneFile(Wide(mDir / "src"), Wide(mDir / "dst"), true));
  // Reading the old text back shows that the refused copy did not truncate the target before it
  // failed.
  EXPECT_EQ(ReadText(mDir / "dst"), "old");
  EXPECT_TRUE(cSystem::CloneFile(Wide(mDir / "src"), Wide(mDir / "dst"), false));
  EXPECT_EQ(ReadText(mDir / "dst"), "new");
  EXPECT_FALSE(cSystem::CloneFile(Wide(mDir / "missing"), Wide(mDir / "x"), false));
}

TEST_F(SystemTest, RemoveFiles_DeletesNamedFilesOnly) {
  for (const char* sName : {"a", "b", "c"}) WriteText(mDir / sName, "x");
  // A name that does not exist is passed over; the other two files are still deleted.
  cSystem::RemoveFiles(Wide(mDir), {u"a", u"c", u"missing"});
  EXPECT_FALSE(fs::exists(mDir / "a"));
  EXPECT_TRUE(fs::exists(mDir / "b"));
  EXPECT_FALSE(fs::exists(mDir / "c"));
  cSystem::RemoveFile(Wide(mDir));  // a folder is no file
  EXPECT_TRUE(fs::exists(mDir));
}

TEST_F(SystemTest, RemoveFiles_TakesFoldersEndingInEitherSeparatorOrNoFolder) {
  for (const char* sName : {"a", "b", "c"}) WriteText(mDir / sName, "x");
  cSystem::RemoveFiles(Wide(mDir) + u"/", {u"a"});
  cSystem::RemoveFiles(Wide(mDir) + u"\\", {u"b"});
  EXPECT_FALSE(fs::exists(mDir / "a"));
  EXPECT_FALSE(fs::exists(mDir / "b"));
  // No folder: the names are taken in the working folder.
  const fs::path previous = fs::current_path();
  // A relative name is resolved against the working folder, so the process moves into the test
  // folder for this one call and leaves before TearDown deletes it.
  fs::current_path(mDir);
  cSystem::RemoveFiles(u"", {u"c"});
  fs::current_path(previous);
  EXPECT_FALSE(fs::exists(mDir / "c"));
}

TEST_F(SystemTest, RemoveFolder_FailsAndLogsWhenFilesRemain) {
  fs::create_directory(mDir / "full");
  WriteText(mDir / "full" / "f", "x");
  test::cLogCapture capture;
  // With both flags false, a folder that still holds a file is left in place.
  EXPECT_FALSE(cSystem::RemoveFolder(Wide(mDir / "full"), false, false));
  EXPECT_TRUE(fs::exists(mDir / "full" / "f"));
  ASSERT_EQ(capture.Lines().size(), 1u);
  // The end of the line is the system's own text for the error, and the path is written as UTF-8.
  EXPECT_EQ(capture.Lines()[0],
            "ERROR: Could not remove folder: '" + (mDir / "full").string() + "': Directory not empty\n");
}

TEST_F(SystemTest, RemoveFolder_RefusesEmptyPath) {
  WriteText(mDir / "f", "x");
  const fs::path previous = fs::current_path();
  // If the empty path were taken for the working folder, the loss would be confined to this test
  // folder, and f would show it.
  fs::current_path(mDir);
  test::cLogCapture capture;
  // The result is kept and checked after the working folder is back, so a failing check cannot
  // leave the process in the test folder.
  const bool bRemoved = cSystem::RemoveFolder(u"", true, true);
  fs::current_path(previous);
  EXPECT_FALSE(bRemoved);
  EXPECT_TRUE(fs::exists(mDir / "f"));
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{"ERROR: Could not remove folder: '': no folder given\n"});
}

TEST_F(SystemTest, RemoveFolder_RemovesTreeWithoutFollowingLinks) {
  fs::create_directories(mDir / "tree" / "sub" / ".hidden");
  WriteText(mDir / "tree" / "a", "x");
  WriteText(mDir / "tree" / "sub" / ".hidden" / "b", "x");
  fs::create_directory(mDir / "outside");
  WriteText(mDir / "outside" / "keep", "x");
  // The link sits two levels down, so the recursion itself has to delete it as a link and not
  // descend into outside.
  fs::create_directory_symlink(mDir / "outside", mDir / "tree" / "sub" / "link");

  EXPECT_TRUE(cSystem::RemoveFolder(Wide(mDir / "tree"), true, true));
  EXPECT_FALSE(fs::exists(mDir / "tree"));
  EXPECT_TRUE(fs::exists(mDir / "outside" / "keep"));
}

TEST_F(SystemTest, RemoveFolder_GivenALinkRemovesTheLinkAndKeepsItsTarget) {
  fs::create_directories(mDir / "target" / "sub");
  WriteText(mDir / "target" / "keep", "x");
  WriteText(mDir / "target" / "sub" / "keep", "x");
  fs::create_directory_symlink(mDir / "target", mDir / "link");
  // A second link, since the first is gone by the time the path with a slash is tried. On POSIX
  // systems a trailing slash makes the system follow the link to its target.
  fs::create_directory_symlink(mDir / "target", mDir / "slashed");

  EXPECT_TRUE(cSystem::RemoveFolder(Wide(mDir / "link"), true, true));
  // Written with a trailing slash, the path still names the link, not the folder it points at.
  EXPECT_TRUE(cSystem::RemoveFolder(Wide(mDir / "slashed") + u"/", true, true));
  // symlink_status looks at the link itself. A plain exists follows it and would report a link
  // left dangling as gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(mDir / "link")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(mDir / "slashed")));
  EXPECT_TRUE(fs::exists(mDir / "target" / "keep"));
  EXPECT_TRUE(fs::exists(mDir / "target" / "sub" / "keep"));
}

TEST_F(SystemTest, CreateFolder_NeedsParent) {
  EXPECT_TRUE(cSystem::CreateFolder(Wide(mDir / "new")));
  EXPECT_TRUE(fs::is_directory(mDir / "new"));
  // A folder that is already there counts as a failure, and missing parents are not created.
  EXPECT_FALSE(cSystem::CreateFolder(Wide(mDir / "new")));
  EXPECT_FALSE(cSystem::CreateFolder(Wide(mDir / "no" / "parent")));
}

TEST_F(SystemTest, GetFullFilePath_IsLexicalAndWorksForMissingFiles) {
  fs::path previous = fs::current_path();
  fs::current_path(mDir);
  // The folder x does not exist, so "x/.." has to be cancelled in the text alone, without asking
  // the disk.
  EXPECT_EQ(cSystem::GetFullFilePath(u"x/../new\\file.txt"), Wide(mDir / "new" / "file.txt"));
  EXPECT_EQ(cSystem::GetFullFilePath(u"/a/./b/../c"), u"/a/c");
  // Empty input stays empty and does not become the working folder.
  EXPECT_EQ(cSystem::GetFullFilePath(u""), u"");
  fs::current_path(previous);
}

TEST_F(SystemTest, WorkingAndExecutablePaths) {
  fs::path previous = fs::current_path();
  EXPECT_TRUE(cSystem::SetWorkingDir(Wide(mDir)));
  // The system reports the working folder with links resolved, and the temporary folder may be
  // reached through one, so the expected path is made canonical.
  EXPECT_EQ(cSystem::GetWorkingDir(), Wide(fs::canonical(mDir)));
  EXPECT_FALSE(cSystem::SetWorkingDir(Wide(mDir / "missing")));
  fs::current_path(previous);
  EXPECT_EQ(cSystem::GetExecutablePath(), Wide(fs::canonical("/proc/self/exe")));
}

TEST_F(SystemTest, WorkingDirIsEmptyWhenItCannotBeRead) {
  // A working folder removed from under the process has no path left to give.
  const fs::path previous = fs::current_path();
  fs::create_directory(mDir / "gone");
  ASSERT_TRUE(cSystem::SetWorkingDir(Wide(mDir / "gone")));
  // Linux allows the working folder of a running process to be removed; asking for its path fails
  // from then on.
  fs::remove(mDir / "gone");
  const tWString sDir = cSystem::GetWorkingDir();
  // Leaves the removed folder by an absolute path before the check, so later tests start from a
  // valid one.
  fs::current_path(previous);
  EXPECT_EQ(sDir, u"");
}

// The special folders follow the environment; it is pointed at the test folder and restored.
class SpecialPathTest : public SystemTest {
 protected:
  void SetUp() override {
    // Has to come first, as it sets mDir, which the new values are built from. Keep must run
    // before setenv, or it would save the test's own values.
    SystemTest::SetUp();
    Keep("HOME");
    Keep("XDG_CONFIG_HOME");
    setenv("HOME", (mDir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mDir / "config").c_str(), 1);
  }
  void TearDown() override {
    // A variable that was not set is removed again, since an empty value is not the same as none.
    for (auto& [sName, sValue] : mvKept) {
      if (sValue) setenv(sName.c_str(), sValue->c_str(), 1);
      else unsetenv(sName.c_str());
    }
    SystemTest::TearDown();
  }
  void Keep(const char* asName) {
    const char* pValue = std::getenv(asName);
    // Copies the value, because the pointer from getenv may stop being valid once setenv changes
    // the variable.
    mvKept.emplace_back(asName, pValue ? std::optional<std::string>(pValue) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> mvKept;
};

TEST_F(SpecialPathTest, DefaultsAreCreatedAndEndInSlash) {
  // None of these folders exists yet. The calls create them, parents included, as the nested "My
  // Games" folder shows.
  EXPECT_EQ(cSystem::GetSystemSpecialPath(eSystemPath_AppData), Wide(mDir / "config") + u"/");
  EXPECT_EQ(cSystem::GetSystemSpecialPath(eSystemPath_Desktop), Wide(mDir / "home" / "Desktop") + u"/");
  tWString sGames = cSystem::GetSystemSpecialPath(eSystemPath_Games);
  EXPECT_EQ(sGames, Wide(mDir / "home" / "Documents") + u"/My Games/");
  EXPECT_TRUE(fs::is_directory(mDir / "home" / "Documents" / "My Games"));
  EXPECT_TRUE(fs::is_directory(mDir / "home" / "Desktop"));
  // Values just past the end and below the start of the enum give an empty path.
  EXPECT_EQ(cSystem::GetSystemSpecialPath(eSystemPath_LastEnum), u"");
  EXPECT_EQ(cSystem::GetSystemSpecialPath(static_cast<eSystemPath>(-1)), u"");
}

TEST_F(SpecialPathTest, UserFoldersFileIsHonoured) {
  fs::create_directories(mDir / "config");
  // Covers a comment line, a value that starts with $HOME and an absolute path. $HOME is replaced
  // by the value set in SetUp, so the first entry leads to home/Schreibtisch.
  WriteText(mDir / "config" / "user-dirs.dirs",
            "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"" +
                (mDir / "docs").string() + "\"\n");
  EXPECT_EQ(cSystem::GetSystemSpecialPath(eSystemPath_Desktop), Wide(mDir / "home" / "Schreibtisch") + u"/");
  EXPECT_EQ(cSystem::GetSystemSpecialPath(eSystemPath_Personal), Wide(mDir / "docs") + u"/");
}

TEST(SystemServicesTest, ApplicationTimeAdvancesAcrossSleep) {
  cSystem::InitApplicationTime();
  uint64_t lStart = cSystem::GetApplicationTimeMicroSecs();
  uint32_t lStartMs = cSystem::GetApplicationTime();
  cSystem::Sleep(20);
  // The bound is 15 ms for a sleep of 20, which leaves room for coarse clocks and rounding.
  EXPECT_GE(cSystem::GetApplicationTimeMicroSecs() - lStart, 15000u);
  EXPECT_GE(cSystem::GetApplicationTime() - lStartMs, 15u);
}

TEST(SystemServicesTest, ClipboardKeepsTextBeforeVideoIsUp) {
  // The text holds a surrogate pair, so both halves have to survive the round trip.
  cSystem::CopyTextToClipboard(u"caf\u00e9 \U0001F600");
  EXPECT_EQ(cSystem::LoadTextFromClipboard(), u"caf\u00e9 \U0001F600");
}

TEST(SystemServicesTest, NamesComeFromTheSystem) {
  char vHost[256] = {};
  // The array starts zeroed and its last byte is withheld, so a host name cut to fit is still
  // terminated.
  gethostname(vHost, sizeof(vHost) - 1);
  EXPECT_EQ(cSystem::GetComputerName(), cSystem::Utf8ToWide(vHost));
  EXPECT_FALSE(cSystem::GetUserName().empty());
  EXPECT_FALSE(cSystem::HasWindowFocus(u"no such window"));
  EXPECT_EQ(cSystem::GetSystemAvailableDrives(), 0u);
}

TEST(SystemServicesTest, VideoDriversAreAppended) {
  tStringVec vDrivers = {"kept"};
  cSystem::GetAvailableVideoDrivers(vDrivers);
  // The size must grow beyond the entry put in beforehand, so at least one driver is needed.
  ASSERT_GT(vDrivers.size(), 1u);
  EXPECT_EQ(vDrivers[0], "kept");
}

TEST(SystemServicesTest, VideoModesAreFilteredAndSorted) {
  std::vector<cVideoMode> vModes = {cVideoMode()};
  cSystem::GetAvailableVideoModes(vModes, -1, -1);
  // The skip is reached only if the call drops the entry put in beforehand, so this list is
  // replaced, not extended as the driver list is.
  if (vModes.empty()) GTEST_SKIP() << "no display";
  // Compares width first and height only for equal widths; modes of the same size may follow each
  // other.
  EXPECT_TRUE(std::is_sorted(vModes.begin(), vModes.end(), [](const cVideoMode& a, const cVideoMode& b) {
    return a.mvScreenSize.x != b.mvScreenSize.x ? a.mvScreenSize.x < b.mvScreenSize.x
                                                : a.mvScreenSize.y < b.mvScreenSize.y;
  }));
  std::vector<cVideoMode> vNone;
  cSystem::GetAvailableVideoModes(vNone, 1000, -1);
  EXPECT_TRUE(vNone.empty());
}

TEST_F(SystemTest, RunCommandLine_RunsWithoutShellAndKeepsQuotedArguments) {
  // A shell would split this name at the space and run the part after the semicolon. Without one,
  // it names a single file.
  fs::path target = mDir / "a b;touch injected";
  EXPECT_TRUE(cSystem::RunProgram(u"touch", u"\"" + Wide(target) + u"\"", u".", false));
  // The call returns without waiting for the program, so the test looks every 10 ms for up to 2
  // seconds.
  for (int i = 0; i < 200 && !fs::exists(target); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(target));
  // The program runs in ".", so this is where a shell would have left the second file.
  EXPECT_FALSE(fs::exists("injected"));
  EXPECT_FALSE(cSystem::RunCommandLine(u"/no/such/program", u".", false));
  EXPECT_FALSE(cSystem::RunCommandLine(u"  ", u".", false));
}

TEST_F(SystemTest, RunProgram_PassesThePathAsOneArgumentInTheWorkingFolder) {
  // A script that records its arguments, one a line, and the folder it runs in.
  const fs::path script = mDir / "record.sh";
  // The quoted "$@" keeps each argument whole, and the brackets show where it begins and ends. The
  // folder is written first, which also starts the file anew.
  WriteText(script, "#!/bin/sh\npwd > out.txt\nfor a in \"$@\"; do echo \"[$a]\" >> out.txt; done\n");
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directory(mDir / "work");
  // Passed without quotes, although it holds spaces, a semicolon and a command substitution; it
  // still has to arrive as one argument.
  const tWString sPath = u"my map; touch injected $(touch injected2).map";
  ASSERT_TRUE(cSystem::RunProgram(Wide(script), sPath, Wide(mDir / "work"), false));
  const fs::path out = mDir / "work" / "out.txt";
  std::string sOut;
  for (int i = 0; i < 300; ++i) {
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    sOut = text.str();
    // The file exists before it is complete. "map]" occurs only at the end of the argument line,
    // so finding it means that everything expected has been written.
    if (sOut.find("map]") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(sOut, fs::canonical(mDir / "work").string() + "\n[my map; touch injected $(touch injected2).map]\n");
  EXPECT_FALSE(fs::exists(mDir / "work" / "injected"));
  EXPECT_FALSE(fs::exists(mDir / "work" / "injected2"));
}

TEST_F(SystemTest, RunProgram_AMissingToolIsReportedAsNotAvailable) {
  test::cLogCapture capture;
  // One name is given with a folder and the other without, and each has to be logged exactly once.
  EXPECT_FALSE(cSystem::RunProgram(u"./Shapewright.exe", u"", u".", false));
  EXPECT_FALSE(cSystem::RunProgram(u"no-such-program-anywhere", u"x", u".", false));
  EXPECT_EQ(capture.CountContaining("The program './Shapewright.exe' is not available"), 1);
  EXPECT_EQ(capture.CountContaining("The program 'no-such-program-anywhere' is not available"), 1);
}

TEST_F(SystemTest, RunCommandLine_ChildGetsNoExtraHandles) {
  // An open handle without close-on-exec, as the log file is.
  const fs::path held = mDir / "held";
  WriteText(held, "x");
  const int lFd = open(held.c_str(), O_RDONLY);
  ASSERT_GE(lFd, 0);
  // Gives the lowest free descriptor from 50 up, without close-on-exec. The high number keeps it
  // clear of descriptors the child opens for itself.
  const int lHighFd = fcntl(lFd, F_DUPFD, 50);
  close(lFd);
  ASSERT_GE(lHighFd, 50);

  const fs::path report = mDir / "report";
  // The result goes to a temporary name and is then moved, so the report appears complete and
  // waiting for it to exist is enough.
  const std::string sScript = "r=closed; [ -e /proc/self/fd/" + std::to_string(lHighFd) +
                              " ] && r=inherited; echo $r > '" +
                              report.string() + ".tmp'; mv '" + report.string() + ".tmp' '" + report.string() + "'";
  // The script uses single quotes inside, so the one pair of double quotes passes it to sh as a
  // single argument.
  const bool bStarted = cSystem::RunCommandLine(u"/bin/sh -c \"" + cSystem::Utf8ToWide(sScript) + u"\"", u".", false);
  close(lHighFd);
  ASSERT_TRUE(bStarted);

  for (int i = 0; i < 500 && !fs::exists(report); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadText(report), "closed\n");
}

TEST(MessageBoxTest, HeadlessBoxWritesFormattedWideTextToStderr) {
  setenv("VYKE_HEADLESS", "1", 1);
  ::testing::internal::CaptureStderr();
  // Both %ls and a plain %s take UTF-16 text here, while %hs takes a narrow string. 3.14159 with
  // %5.2f is padded to five characters, which is the space before 3.14.
  CreateMessageBox(eMsgBoxType_Info, u"Caption", u"%ls|%s|%hs|%d|%5.2f|%c|%%|%x", u"caf\u00e9", u"\U0001F600",
                   "narrow", -42, 3.14159, u'\u20ac', 255u);
  CreateMessageBox(u"Plain", u"%s", nullptr);
  const tWChar* pNull = nullptr;
  // A null format writes nothing at all, not even the caption, whereas a null argument above
  // prints as (null).
  CreateMessageBox(u"Never", pNull);
  std::string sOut = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(sOut,
            "Caption: caf\xc3\xa9|\xf0\x9f\x98\x80|narrow|-42| 3.14|\xe2\x82\xac|%|ff\n"
            "Plain: (null)\n");
}

TEST(MessageBoxTest, WideTextWidthAndPrecisionCountCharacters) {
  setenv("VYKE_HEADLESS", "1", 1);
  ::testing::internal::CaptureStderr();
  // %.2s keeps two characters, which are four bytes in UTF-8, and %4s puts three spaces before one
  // letter. The width -3 given through the star means left-aligned in 3, and the precision -1
  // counts as none. %.1s would split the surrogate pair, so it prints nothing.
  CreateMessageBox(u"C", u"[%.2s][%4s][%-3ls][%*s][%.*s][%3c][%.1s]", u"\u00e9\u00e8\u00ea", u"\u00e9", u"\u20ac", -3,
                   u"\u00e9", -1, u"\u00e9\u00e8", u'\u00e9', u"\U0001F600");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "C: [\xc3\xa9\xc3\xa8][   \xc3\xa9][\xe2\x82\xac  ][\xc3\xa9  ][\xc3\xa9\xc3\xa8][  \xc3\xa9][]\n");
}

TEST(MessageBoxTest, LongTextIsCut) {
  setenv("VYKE_HEADLESS", "1", 1);
  tWString sLong(5000, u'w');
  ::testing::internal::CaptureStderr();
  CreateMessageBox(eMsgBoxType_Warning, u"C", u"%ls", sLong.c_str());
  std::string sOut = ::testing::internal::GetCapturedStderr();
  // Of 5000 characters 2047 remain, which with a terminator make 2048. The caption and the line
  // end do not count towards the limit.
  EXPECT_EQ(sOut, "C: " + std::string(2047, 'w') + "\n");
}

}  // namespace
}  // namespace vyke
