/*
 * Drives a configuration file object through setting, saving, loading and erasing values, and
 * compares both the getters and the exact bytes on disk. Values live in memory as text under a
 * section and a key until Save writes them to a neighbouring file ending in _test, which then
 * takes the place of the target. That detour explains the failure tests, which block the temporary
 * file and check that the earlier one survives. With true as the second constructor argument Save
 * works on a thread, and tests must wait for it before they read the file.
 */
#include "engine/system/ConfigFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/system/SavedClassData.h"
#include "engine/system/System.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder of its own, so leftover files, including the temporary one,
// cannot reach another test.
class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array, because mkdtemp replaces the X characters in place with the name
    // it picked.
    char sTemplate[] = "/tmp/vyke_config_XXXXXX";
    ASSERT_NE(mkdtemp(sTemplate), nullptr);
    mDir = sTemplate;
    mPath = mDir / "settings.cfg";
  }
  void TearDown() override { fs::remove_all(mDir); }

  tWString Wide(const fs::path& aPath) const { return cSystem::Utf8ToWide(aPath.string()); }
  // Reads in binary so that line ends compare byte for byte. A file that cannot be opened gives an
  // empty string, the same as an empty file.
  std::string Read() const {
    std::ifstream file(mPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The stream is a temporary, so it is flushed and closed when the statement ends and the text is
  // on disk before a test loads it. Earlier content is replaced.
  void Write(const std::string& asText) const { std::ofstream(mPath, std::ios::binary) << asText; }

  fs::path mDir;
  fs::path mPath;
};

TEST_F(ConfigFileTest, SettersWriteTheirTextForms) {
  cConfigFile config(Wide(mPath));
  config.SetInt("General", "UndoStackSize", 50);
  config.SetFloat("General", "Half", 0.5f);
  config.SetVector3f("View", "Pos", cVector3f(1, 2, 3));
  config.SetBool("View", "Grid", false);
  config.SetVector2l("View", "Size", cVector2l(800, -600));
  config.SetColor("View", "Bg", cColor(1, 0, 0.5f, 1));
  config.SetString("General", "Name", "a<b&\"c\"");
  // Setting a key again replaces its value in place, so UndoStackSize stays first in its section.
  config.SetInt("General", "UndoStackSize", 60);
  ASSERT_TRUE(config.Save());
  // Sections follow the order of their first use, and Name joins General although View was begun
  // in between. Floats get six decimals. A value that contains a double quote is wrapped in single
  // quotes as well as having its special characters escaped.
  EXPECT_EQ(Read(),
            "<General UndoStackSize=\"60\" Half=\"0.500000\" Name='a&lt;b&amp;&quot;c&quot;' />\n"
            "<View Pos=\"1.000000 2.000000 3.000000\" Grid=\"false\" Size=\"800 -600\" "
            "Bg=\"1.000000 0.000000 0.500000 1.000000\" />\n");
  // A successful save leaves no temporary file behind.
  EXPECT_FALSE(fs::exists(mDir / "settings.cfg_test"));

  cConfigFile reread(Wide(mPath));
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetInt("General", "UndoStackSize", 1), 60);
  EXPECT_EQ(reread.GetFloat("General", "Half", 0), 0.5f);
  EXPECT_EQ(reread.GetVector3f("View", "Pos", cVector3f(0, 0, 0)), cVector3f(1, 2, 3));
  EXPECT_EQ(reread.GetVector2l("View", "Size", cVector2l(0, 0)), cVector2l(800, -600));
  EXPECT_EQ(reread.GetString("General", "Name", ""), "a<b&\"c\"");
  EXPECT_EQ(reread.GetColor("View", "Bg", cColor(0, 0)).b, 0.5f);
}

// The largest float has 39 digits before the point, so its text takes 46 characters, or 47 with a
// minus sign, and a vector holds three such numbers. A fixed buffer sized for everyday values
// would cut them short.
TEST_F(ConfigFileTest, TheLargestFloatsAreWrittenWholeAndReadBack) {
  cConfigFile config(Wide(mPath));
  const float fMax = std::numeric_limits<float>::max();
  config.SetFloat("S", "Max", fMax);
  config.SetFloat("S", "Min", -fMax);
  config.SetVector3f("S", "Vec", cVector3f(fMax, 1e32f, -fMax));
  // 340282346638528859811704183484516925440.000000: far past a 40-character buffer.
  const tString sMax = "340282346638528859811704183484516925440.000000";
  EXPECT_EQ(config.GetString("S", "Max", ""), sMax);
  EXPECT_EQ(config.GetString("S", "Min", ""), "-" + sMax);
  // The middle number is the float nearest to 1e32 written out in full, which is why its digits
  // are not a one followed by zeros.
  EXPECT_EQ(config.GetString("S", "Vec", ""), sMax + " 100000003318135351409612647563264.000000 -" + sMax);
  ASSERT_TRUE(config.Save());
  cConfigFile reread(Wide(mPath));
  ASSERT_TRUE(reread.Load());
  // Exact comparison holds because the text spells out the float's full value and nothing was
  // rounded away.
  EXPECT_EQ(reread.GetFloat("S", "Max", 0), fMax);
  EXPECT_EQ(reread.GetFloat("S", "Min", 0), -fMax);
  EXPECT_EQ(reread.GetVector3f("S", "Vec", cVector3f(0, 0, 0)), cVector3f(fMax, 1e32f, -fMax));
}

// A default stands in for a value that is absent, and for a vector with too few numbers. A value
// that is present but unsuitable is still converted: "yes" and "1" give false although the default
// is true, "abc" gives 0 instead of 7, and "12xyz" gives the leading 12. The word true matches in
// any case.
TEST_F(ConfigFileTest, GettersFollowTheTextRules) {
  Write("<!-- kept -->\n<S True=\"TRUE\" Yes=\"yes\" One=\"1\" Text=\"abc\" Two=\"1 2\" Num=\"12xyz\" />\n");
  cConfigFile config(Wide(mPath));
  ASSERT_TRUE(config.Load());
  EXPECT_TRUE(config.GetBool("S", "True", false));
  EXPECT_FALSE(config.GetBool("S", "Yes", true));
  EXPECT_FALSE(config.GetBool("S", "One", true));
  EXPECT_TRUE(config.GetBool("S", "Missing", true));
  EXPECT_TRUE(config.GetBool("Missing", "True", true));
  EXPECT_EQ(config.GetInt("S", "Text", 7), 0);
  EXPECT_EQ(config.GetInt("S", "Num", 7), 12);
  EXPECT_EQ(config.GetInt("S", "Missing", 7), 7);
  // Two numbers cannot fill three components, so the whole default is returned, not a mix of 1, 2
  // and 9.
  EXPECT_EQ(config.GetVector3f("S", "Two", cVector3f(9, 9, 9)), cVector3f(9, 9, 9));
  EXPECT_EQ(config.GetVector2f("S", "Two", cVector2f(0, 0)), cVector2f(1, 2));
  EXPECT_EQ(config.GetStringW("S", "Missing", u"wide"), u"wide");
  EXPECT_EQ(config.GetStringW("S", "Text", u""), u"abc");

  // What else the file held is written back.
  ASSERT_TRUE(config.Save());
  // The comment and its newline are 14 characters.
  EXPECT_EQ(Read().substr(0, 14), "<!-- kept -->\n");
}

// With two sections of one name, reading and writing both go to the first and the second is kept
// untouched. A new section goes at the end and can be read before any save.
TEST_F(ConfigFileTest, NewSectionIsAppendedAndDuplicatesUseTheFirst) {
  Write("<A k=\"1\" />\n<A k=\"2\" />\n");
  cConfigFile config(Wide(mPath));
  ASSERT_TRUE(config.Load());
  EXPECT_EQ(config.GetInt("A", "k", 0), 1);
  config.SetInt("A", "k", 3);
  config.SetInt("New", "x", 4);
  EXPECT_EQ(config.GetInt("New", "x", 0), 4);
  ASSERT_TRUE(config.Save());
  EXPECT_EQ(Read(), "<A k=\"3\" />\n<A k=\"2\" />\n<New x=\"4\" />\n");
}

TEST_F(ConfigFileTest, ErasingSectionsAndValues) {
  cConfigFile config(Wide(mPath));
  config.SetInt("A", "x", 1);
  config.SetInt("A", "y", 2);
  config.SetInt("B", "z", 3);
  // Erasing from an unknown section does nothing and does not create that section.
  config.EraseValue("Missing", "x");
  config.EraseValue("A", "x");
  EXPECT_EQ(config.GetInt("A", "x", -1), -1);
  EXPECT_EQ(config.GetInt("A", "y", -1), 2);
  config.EraseSetting("A");
  EXPECT_EQ(config.GetInt("A", "y", -1), -1);
  EXPECT_EQ(config.GetInt("B", "z", -1), 3);
  config.EraseAll();
  EXPECT_EQ(config.GetInt("B", "z", -1), -1);
  // Asserted because Read also gives an empty string for a file that was never written.
  ASSERT_TRUE(config.Save());
  EXPECT_EQ(Read(), "");
}

TEST_F(ConfigFileTest, MissingFileLogsAndKeepsEarlierValues) {
  // A folder opens for reading on this system, so it must be refused like a missing file.
  for (const fs::path& path : {mDir / "missing.cfg", mDir}) {
    SCOPED_TRACE(path.string());
    cConfigFile config(Wide(path));
    // Set before loading, to show that a failed Load does not clear what the object already holds.
    config.SetInt("A", "x", 5);
    test::cLogCapture log;
    EXPECT_FALSE(config.Load());
    EXPECT_EQ(log.Count("ERROR: Unable to open config file '" + path.string() +
                        "'! Invalid filepointer returned!\n"),
              1);
    EXPECT_EQ(config.GetInt("A", "x", 0), 5);
  }
}

// Two different texts must give the same error: a closing tag that does not match the open one,
// and 200000 nested sections.
TEST_F(ConfigFileTest, CorruptFileReportsCorrupt) {
  std::string sDeep;
  for (int i = 0; i < 200000; ++i) sDeep += "<A>";
  // Far deeper than any configuration: must be refused, not parsed into a stack overflow.
  for (const std::string& sText : {std::string("<A x=\"1\"><B></A>"), sDeep}) {
    Write(sText);
    cConfigFile config(Wide(mPath));
    tString sError;
    EXPECT_FALSE(config.Load(&sError));
    EXPECT_EQ(sError, "Corrupt");
  }
}

TEST_F(ConfigFileTest, WindowsLineEndsAndCommentsReadAndSurviveSaving) {
  Write("<!-- kept -->\r\n<Screen Width=\"800\"\r\n  Height=\"600\" />\r\n<Sound Volume=\"0.5\" />\r\n");
  cConfigFile config(Wide(mPath));
  tString sError;
  ASSERT_TRUE(config.Load(&sError));
  // A successful load leaves the caller's error text empty.
  EXPECT_EQ(sError, "");
  EXPECT_EQ(config.GetInt("Screen", "Height", 0), 600);
  EXPECT_FLOAT_EQ(config.GetFloat("Sound", "Volume", 0), 0.5f);
  ASSERT_TRUE(config.Save());
  EXPECT_NE(Read().find("<!-- kept -->"), std::string::npos);
  // Saving writes plain newlines even when the file came with carriage returns.
  EXPECT_EQ(Read().find('\r'), std::string::npos);
}

// The new text goes to the temporary file first, so the target is not touched until that write has
// succeeded. Each failure below happens before that point, and the old content with x = 1 must
// still be there.
TEST_F(ConfigFileTest, FailedSaveNeverTruncatesThePreviousFile) {
  Write("<A x=\"1\" />\n");
  // A folder in the temporary file's place makes every write of the new text fail.
  fs::create_directory(mDir / "settings.cfg_test");
  cConfigFile config(Wide(mPath));
  ASSERT_TRUE(config.Load());
  config.SetInt("A", "x", 2);
  test::cLogCapture log;
  EXPECT_FALSE(config.Save());
  // A file that cannot be opened gets the invalid-pointer line, and the real cause after it.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "ERROR: Unable to save config file '" + mPath.string() +
                                 "'! Invalid filepointer returned!\n",
                             "  Could not create '" + mPath.string() + "_test': Is a directory\n"}));
  EXPECT_EQ(Read(), "<A x=\"1\" />\n");

  // A write that fails, as on a full disk, names its cause too and leaves no temporary file.
  fs::remove(mDir / "settings.cfg_test");
  log.Clear();
  {
    // The new text is 12 bytes long, so a limit of 4 lets the temporary file be created but makes
    // the write fail. The cause then appears in the same log line, unlike the failure to open
    // above. The block confines the limit to this one save.
    test::cFileSizeLimit limit(4);
    EXPECT_FALSE(config.Save());
  }
  EXPECT_EQ(log.Count("ERROR: Unable to save config file '" + mPath.string() + "'! Could not write '" +
                      mPath.string() + "_test': File too large\n"),
            1)
      << (log.Lines().empty() ? "" : log.Lines()[0]);
  EXPECT_FALSE(fs::exists(mDir / "settings.cfg_test"));
  EXPECT_EQ(Read(), "<A x=\"1\" />\n");

  // Save does not create missing folders; the temporary file cannot be opened there, so it fails
  // like any other file that cannot be opened.
  const fs::path missingFolder = mDir / "no" / "such" / "folder.cfg";
  cConfigFile unwritable(Wide(missingFolder));
  unwritable.SetInt("A", "x", 1);
  log.Clear();
  EXPECT_FALSE(unwritable.Save());
  EXPECT_EQ(log.Count("ERROR: Unable to save config file '" + missingFolder.string() +
                      "'! Invalid filepointer returned!\n"),
            1);
}

// Each Save takes a snapshot of the values at the time of the call. The 3 is set after the second
// snapshot, so Load drops it and brings back 2.
TEST_F(ConfigFileTest, BackgroundSavesRunInOrderAndLoadUsesTheSnapshot) {
  cConfigFile config(Wide(mPath), true);
  config.SetInt("A", "x", 1);
  EXPECT_TRUE(config.Save());
  config.SetInt("A", "x", 2);
  EXPECT_TRUE(config.Save());  // waits for the first thread
  config.SetInt("A", "x", 3);
  // Loading restores the last saved state without reading the file.
  EXPECT_TRUE(config.Load());
  EXPECT_EQ(config.GetInt("A", "x", 0), 2);
  while (!config.IsSaveFinished()) cSystem::Sleep(1);
  // The file may be read once IsSaveFinished returns true; before that it could be missing or
  // still hold the first save.
  EXPECT_EQ(Read(), "<A x=\"2\" />\n");
}

TEST_F(ConfigFileTest, BackgroundSaveKeepsItsResultAndLogsTheCause) {
  cConfigFile config(Wide(mPath), true);
  // With no save started there is nothing that failed, so waiting reports success at once.
  EXPECT_TRUE(config.WaitForSave());
  config.SetInt("A", "x", 1);
  // A folder in the temporary file's place makes the save fail on the thread.
  fs::create_directory(mDir / "settings.cfg_test");
  test::cLogCapture log;
  // In the background mode this true does not mean that the file was written. The outcome comes
  // from WaitForSave, which returns false here.
  EXPECT_TRUE(config.Save());
  EXPECT_FALSE(config.WaitForSave());
  EXPECT_EQ(log.Count("ERROR: Unable to save config file '" + mPath.string() + "'! Invalid filepointer returned!\n"),
            1);
  EXPECT_EQ(log.Count("  Could not create '" + mPath.string() + "_test': Is a directory\n"), 1);
  EXPECT_FALSE(fs::exists(mPath));

  fs::remove(mDir / "settings.cfg_test");
  EXPECT_TRUE(config.Save());
  // The result belongs to the latest save, so the earlier failure does not stick.
  EXPECT_TRUE(config.WaitForSave());
  EXPECT_EQ(Read(), "<A x=\"1\" />\n");
}

// Both objects use the same temporary file name, so saves running at once would mix their texts or
// take the file from under each other. They have to take turns across objects, not just within
// one.
TEST_F(ConfigFileTest, BackgroundSavesOfOneFileFromTwoObjectsWaitForEachOther) {
  cConfigFile first(Wide(mPath), true), second(Wide(mPath), true);
  for (int i = 0; i < 20; ++i) {
    first.SetString("A", "who", "first");
    first.SetInt("A", "round", i);
    second.SetString("B", "who", "second");
    second.SetInt("B", "round", i);
    first.Save();
    second.Save();
  }
  EXPECT_TRUE(first.WaitForSave());
  EXPECT_TRUE(second.WaitForSave());
  // Which object finishes last depends on the threads, so either text is accepted, but it must be
  // whole and from round 19, as each object's own saves run in order.
  EXPECT_TRUE(Read() == "<A who=\"first\" round=\"19\" />\n" || Read() == "<B who=\"second\" round=\"19\" />\n")
      << Read();
  EXPECT_FALSE(fs::exists(mDir / "settings.cfg_test"));
}

// The target is replaced by a newly created file, which would otherwise get default permissions. A
// file limited to its owner must stay that way after a save.
TEST_F(ConfigFileTest, SaveKeepsThePermissionsOfThePreviousFile) {
  Write("<A x=\"1\" />\n");
  fs::permissions(mPath, fs::perms::owner_read | fs::perms::owner_write);
  cConfigFile config(Wide(mPath));
  ASSERT_TRUE(config.Load());
  config.SetInt("A", "x", 2);
  ASSERT_TRUE(config.Save());
  EXPECT_EQ(Read(), "<A x=\"2\" />\n");
  EXPECT_EQ(fs::status(mPath).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The destination is fixed when Save is called, just like the values. A later SetFileLocation
// affects neither the running save nor where its text lands.
TEST_F(ConfigFileTest, BackgroundSaveGoesWhereTheFileWasWhenItWasAsked) {
  cConfigFile config(Wide(mPath), true);
  config.SetInt("A", "x", 1);
  ASSERT_TRUE(config.Save());
  // Moved while the save may still run: the save thread must not read the changing location.
  config.SetFileLocation(Wide(mDir / "moved.cfg"));
  EXPECT_TRUE(config.WaitForSave());
  EXPECT_EQ(Read(), "<A x=\"1\" />\n");
  EXPECT_FALSE(fs::exists(mDir / "moved.cfg"));
}

TEST_F(ConfigFileTest, LoadingSavedMembersLoadsTheFile) {
  Write("<A x=\"7\" />\n");
  cConfigFile source(Wide(mPath));
  tMemberVarInfoList lstVars;
  source.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("config", "cConfigFile", 0, "");
  source.SaveScriptableVars(&data, lstVars, 0);

  cConfigFile restored(u"");
  // The saved data carries the path and not the settings, so loading the members has to read the
  // file as well. One member list serves both objects, since its entries describe the class and
  // not a single instance.
  restored.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(restored.GetFileLocation(), Wide(mPath));
  EXPECT_EQ(restored.GetInt("A", "x", 0), 7);
}

TEST_F(ConfigFileTest, ScriptIdentityIsTheClassNameWithThePathAsItsOnlySavedMember) {
  cConfigFile config(Wide(mPath));
  EXPECT_EQ(config.GetScriptableClassName(), "cConfigFile");
  tMemberVarInfoList lstVars;
  config.AddScriptableMemberVars(lstVars, 0);
  // Stops the test on a mismatch, because front() on an empty list is undefined.
  ASSERT_EQ(lstVars.size(), 1u);
  EXPECT_EQ(lstVars.front().msName, "msFile");

  // Restored with an empty path, nothing is read and nothing is reported.
  cConfigFile empty(u"");
  cSavedClassData data("config", "cConfigFile", 0, "");
  empty.SaveScriptableVars(&data, lstVars, 0);
  cConfigFile restored(Wide(mPath));
  restored.SetInt("A", "x", 3);
  test::cLogCapture log;
  restored.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(restored.GetFileLocation(), u"");
  // An empty path skips the file load, so the value set earlier stays although the location itself
  // was replaced.
  EXPECT_EQ(restored.GetInt("A", "x", 0), 3);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace vyke
