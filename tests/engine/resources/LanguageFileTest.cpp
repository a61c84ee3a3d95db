/*
 * Writes small XML language files into a temporary folder, loads them through cLanguageFile and
 * checks the texts, the registered resource folders and the log lines that follow. The fixture
 * joins a file searcher, a directory list and the language file; a test writes its files with
 * WriteLang, calls LoadFile with a bare file name, then asks Translate. The log is captured from
 * the point where a test starts to count messages. The decoding tests skip the files and call the
 * static DecodeText directly.
 */
#include "engine/resources/LanguageFile.h"

#include <gtest/gtest.h>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

iXmlDocument* CreateDocument(const tString& asName) { return new cXmlDocumentTiny(asName); }

// Language files are found through a registered directory, as the resources module finds them.
class LanguageFileTest : public ::testing::Test {
 protected:
  void SetUp() override { mDirectories.AddResourceDir(u"lang", false, "*.*", false); }
  // The body goes inside the LANGUAGE root element, so a test passes just the root's children.
  void WriteLang(const std::string& asName, const std::string& asBody) {
    mFolder.Write("lang/" + asName, "<LANGUAGE>\n" + asBody + "</LANGUAGE>\n");
    // SetUp registered the folder before this file was written, so it is registered again for the
    // searcher to find the new file. The path checks further down still expect "lang" once in the
    // list.
    mDirectories.AddResourceDir(u"lang", false, "*.*", false);
  }

  // The order of these members matters: each is built from the ones above it and destroyed before
  // them. The working folder needs the temporary folder's root, and the directory list and
  // language file hold pointers to the members before them.
  test::cTempFolder mFolder;
  test::cWorkingFolder mCwd{mFolder.Root()};
  cFileSearcher mSearcher;
  cResourceDirectoryList mDirectories{&mSearcher, CreateDocument};
  cLanguageFile mLang{&mSearcher, &mDirectories, CreateDocument};
};

TEST_F(LanguageFileTest, LanguageFile_NamesMatchWithoutCase) {
  WriteLang("english.lang",
            "<CATEGORY Name=\"Menu\">\n"
            "  <Entry Name=\"StartGame\">Start game</Entry>\n"
            "  <Entry Name=\"Empty\"></Entry>\n"
            "</CATEGORY>\n");
  ASSERT_TRUE(mLang.LoadFile("english.lang", false));

  EXPECT_EQ(mLang.Translate("menu", "STARTGAME"), u"Start game");
  EXPECT_EQ(mLang.Translate("MENU", "startgame"), u"Start game");
  EXPECT_EQ(mLang.Translate("Menu", "Empty"), u"");
}

// Element names compare exactly; anything but a CATEGORY of the root and an Entry of a
// category is passed over. An entry's text is its first text child.
TEST_F(LanguageFileTest, LanguageFile_OnlyCategoryAndEntryElementsCarryTexts) {
  WriteLang("a.lang",
            "<category Name=\"Low\"><Entry Name=\"A\">low</Entry></category>\n"
            "<CATEGORY Name=\"Menu\">\n"
            "  <entry Name=\"B\">low entry</entry>\n"
            "  <Note Name=\"C\">note</Note>\n"
            "  <Group><Entry Name=\"D\">nested</Entry></Group>\n"
            "  <Entry Name=\"E\"><b/>after<b/>more</Entry>\n"
            "</CATEGORY>\n");
  ASSERT_TRUE(mLang.LoadFile("a.lang", false));

  test::cLogCapture log;
  EXPECT_EQ(mLang.Translate("low", "a"), u"");
  // "b" sits in a lower-case entry element, "c" in a Note and "d" one level too deep inside Group.
  // The category itself is found, so each of the three lookups logs a missing entry.
  for (const char* sName : {"b", "c", "d"}) EXPECT_EQ(mLang.Translate("menu", sName), u"") << sName;
  EXPECT_EQ(log.Count("ERROR: Could not find language file category 'low'\n"), 1);
  EXPECT_EQ(log.CountContaining("Could not find language file entry"), 3);
  // The leading b element is not text, so "after" is the first text child; "more" comes second and
  // is ignored.
  EXPECT_EQ(mLang.Translate("menu", "e"), u"after");
}

// The first text wins both inside one file ("Quit" over "Twice") and across files ("Quit" over
// "Later"). A category met again under another case is extended, which is how "New" joins Menu,
// while the same entry name in another category stays separate.
TEST_F(LanguageFileTest, LanguageFile_FirstTextOfAnEntryStaysAcrossFiles) {
  WriteLang("a.lang",
            "<CATEGORY Name=\"Menu\"><Entry Name=\"Quit\">Quit</Entry><Entry Name=\"quit\">Twice</Entry></CATEGORY>\n");
  WriteLang("b.lang",
            "<CATEGORY Name=\"MENU\"><Entry Name=\"Quit\">Later</Entry><Entry Name=\"New\">New</Entry></CATEGORY>\n"
            "<CATEGORY Name=\"Other\"><Entry Name=\"Quit\">Other quit</Entry></CATEGORY>\n");
  ASSERT_TRUE(mLang.LoadFile("a.lang", false));
  ASSERT_TRUE(mLang.LoadFile("b.lang", false));

  EXPECT_EQ(mLang.Translate("menu", "quit"), u"Quit");
  EXPECT_EQ(mLang.Translate("menu", "new"), u"New");
  EXPECT_EQ(mLang.Translate("other", "quit"), u"Other quit");
}

TEST_F(LanguageFileTest, LanguageFile_FailedLookupsGiveEmptyTextAndSayWhy) {
  WriteLang("a.lang", "<CATEGORY Name=\"Menu\"><Entry Name=\"Quit\">Quit</Entry></CATEGORY>\n");
  ASSERT_TRUE(mLang.LoadFile("a.lang", false));
  test::cLogCapture log;

  EXPECT_EQ(mLang.Translate("Missing", "Quit"), u"");
  EXPECT_EQ(mLang.Translate("Menu", "Nope"), u"");
  // The messages show the names in lower case, not as the caller wrote them.
  EXPECT_EQ(log.Count("ERROR: Could not find language file category 'missing'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Could not find language file entry 'nope'\n"), 1);

  log.Clear();
  EXPECT_EQ(mLang.Translate("Missing", "Quit", false), u"");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LanguageFileTest, LanguageFile_MissingOrBrokenFileIsReported) {
  WriteLang("broken.lang", "<CATEGORY Name=\"Menu\">");
  test::cLogCapture log;
  EXPECT_FALSE(mLang.LoadFile("missing.lang", false));
  // The unclosed CATEGORY makes the XML malformed; this gives the same error line as a file that
  // is not found.
  EXPECT_FALSE(mLang.LoadFile("broken.lang", false));
  EXPECT_EQ(log.Count("ERROR: Couldn't load language file 'missing.lang'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't load language file 'broken.lang'\n"), 1);
}

TEST_F(LanguageFileTest, LanguageFile_ResourcesElementRegistersDirectoriesWhenAsked) {
  mFolder.Write("fonts/deep/font.fnt");
  mFolder.Write("images/pic.png");
  WriteLang("a.lang",
            "<RESOURCES>\n"
            "  <Directory Path=\"/fonts\" />\n"
            "  <Directory Path=\"images\" AddSubDirs=\"false\" />\n"
            "  <Directory Path=\"\" />\n"
            "  <Other Path=\"elsewhere\" />\n"
            "</RESOURCES>\n"
            "<RESOURCES><Directory Path=\"second\" /></RESOURCES>\n");
  ASSERT_TRUE(mLang.LoadFile("a.lang", true));

  std::vector<std::string> vPaths;
  for (const cResourceDirectory& dir : mDirectories.GetDirectories()) vPaths.push_back(cString::To8Char(dir.msPath));
  // The leading slash of "/fonts" is dropped, the empty path and the Other element are passed
  // over, and the second RESOURCES element is not read.
  EXPECT_EQ(vPaths, (std::vector<std::string>{"lang", "fonts", "images"}));
  EXPECT_TRUE(mDirectories.GetDirectories().back().msMask == "*.*");
  // The font lies in fonts/deep, so it is found because subfolders are included when AddSubDirs is
  // not given.
  EXPECT_FALSE(mSearcher.GetFilePath("font.fnt").empty());
}

TEST_F(LanguageFileTest, LanguageFile_ResourceFoldersOutsideTheWorkingFolderAreRefused) {
  mFolder.Write("fonts/font.fnt");
  // This path leads back to the fonts folder inside the working folder, yet it is refused because
  // it climbs out on the way.
  const std::string sOut = "../" + mFolder.Root().filename().string() + "/fonts";
  const std::string sAbs = "/" + mFolder.Root().string() + "/fonts";
  WriteLang("a.lang", "<RESOURCES><Directory Path=\"" + sOut + "\"/><Directory Path=\"" + sAbs +
                          "\"/><Directory Path=\"fonts/../fonts\"/></RESOURCES>\n");
  test::cLogCapture log;
  ASSERT_TRUE(mLang.LoadFile("a.lang", true));

  std::vector<std::string> vPaths;
  for (const cResourceDirectory& dir : mDirectories.GetDirectories()) vPaths.push_back(cString::To8Char(dir.msPath));
  // "fonts/../fonts" never rises above the working folder, so it is accepted, and it is stored as
  // written. The refused folders do not make LoadFile fail.
  EXPECT_EQ(vPaths, (std::vector<std::string>{"lang", "fonts/../fonts"}));
  EXPECT_EQ(log.Count("ERROR: Resource folder '" + sOut + "' in 'a.lang' leaves the program's folders; skipped!\n"), 1);
  EXPECT_EQ(log.CountContaining("/fonts' in 'a.lang' leaves the program's folders; skipped!"), 2);
}

TEST_F(LanguageFileTest, LanguageFile_MissingResourcesElementWarnsButReadsTexts) {
  WriteLang("a.lang", "<CATEGORY Name=\"Menu\"><Entry Name=\"Quit\">Quit</Entry></CATEGORY>\n");
  test::cLogCapture log;
  ASSERT_TRUE(mLang.LoadFile("a.lang", true));
  EXPECT_EQ(log.Count("WARNING: No resources element found in 'a.lang'\n"), 1);
  EXPECT_EQ(mLang.Translate("Menu", "Quit"), u"Quit");
}

// A [u...] tag holds a decimal code: 8364 is 0x20AC, and no digits give code 0. A tag left open
// runs to the end of the text, so "[u65" is 'A'. In the longest case the fifteen characters are
// 'u' and fourteen digits with the value 6; the '5' is dropped and "0]X" stays as text.
TEST_F(LanguageFileTest, LanguageFile_TextIsDecodedFromUtf8AndTags) {
  struct {
    const char* msText;
    std::u16string msExpected;
  } vCases[] = {
      {"line[br]next", u"line\nnext"},
      {"[x] stays", u"[x] stays"},
      {"[bravo]", u"[bravo]"},
      {"price [u8364]5", u"price \u20AC5"},
      {"[u]zero", std::u16string(1, u'\0') + u"zero"},
      {"[u65", u"A"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"[", u"["},
      // A three-byte character is not decoded: its first two bytes make one wrong character.
      {"\xE2\x82\xAC!", std::u16string{static_cast<char16_t>(0x82), static_cast<char16_t>(0x321)}},
      // Fifteen tag characters at most; the character after them is dropped.
      {"[u0000000000000650]X", u"\u00060]X"},
  };
  // Two bytes join as the low five bits of the first, shifted by six, and the low six bits of the
  // second: C3 A9 gives 0xC0 + 0x29 = 0xE9. E2 82 gives 0x80 + 0x02 = 0x82, and AC then pairs with
  // '!' as 0x300 + 0x21 = 0x321.
  for (const auto& c : vCases) EXPECT_EQ(cLanguageFile::DecodeText(c.msText), c.msExpected) << c.msText;
}

TEST_F(LanguageFileTest, LanguageFile_LeadByteAtTheEndDoesNotReadPastTheText) {
  // The byte after the string's end must not become part of a character.
  tString sText("ab\xC3", 3);
  EXPECT_EQ(cLanguageFile::DecodeText(sText), u"ab\uFFFD");
  tString sView = tString("\xC3\xA9", 2).substr(0, 1);
  // The cut leaves C3 as both first and last byte, so the whole result is one replacement
  // character.
  EXPECT_EQ(cLanguageFile::DecodeText(sView), u"\uFFFD");
}

TEST_F(LanguageFileTest, LanguageFile_CodesBeyondSixteenBitsBecomeSurrogatePairs) {
  // 128512 is 0x1F600. Less 0x10000 that is 0xF600, whose upper ten bits (0x3D) and lower ten bits
  // (0x200) give the pair D83D DE00.
  EXPECT_EQ(cLanguageFile::DecodeText("[u128512]"), u"\U0001F600");
  // A number above U+10FFFF, the last Unicode code point, becomes the replacement character; this
  // one does not fit in 32 bits either.
  EXPECT_EQ(cLanguageFile::DecodeText("[u99999999999999]"), u"\uFFFD");
}

TEST_F(LanguageFileTest, LanguageFile_EntryTextsAreDecodedWhenLoaded) {
  // The escape \xA9 ends at the 'l' because that is no hex digit; a letter from a to f in its
  // place would be read as part of the escape.
  WriteLang("a.lang",
            "<CATEGORY Name=\"Menu\"><Entry Name=\"Hi\">H\xC3\xA9llo[br]w[u8364]rld</Entry></CATEGORY>\n");
  ASSERT_TRUE(mLang.LoadFile("a.lang", false));
  EXPECT_EQ(mLang.Translate("menu", "hi"), u"H\u00E9llo\nw\u20ACrld");
}

}  // namespace
}  // namespace vyke
