/*
 * Pins down the exact results of the cString functions for byte strings and for UTF-16 strings,
 * whose functions end in W. The tests share no state and need no order: each passes literal input
 * straight in and compares what comes back. Where many inputs have the same shape, a local table
 * drives the narrow function and its wide twin, and To16Char turns the narrow rows into wide input
 * and expectations, so a fault in To16Char shows up in those tests too. Hashes are compared with
 * fixed numbers, so a change to the mixing fails here even if the new hash is just as good.
 */
#include "engine/system/String.h"

#include <gtest/gtest.h>

namespace vyke {
namespace {

// Takes unsigned values because 0xE9 in a braced list of char would be a narrowing error where
// char is signed. The length comes from the iterators, so zero bytes are kept.
tString Bytes(std::initializer_list<unsigned char> avBytes) {
  return tString(avBytes.begin(), avBytes.end());
}

// ---- Character-set conversion ----

TEST(StringCharset, To16CharWidensEveryByteAsLatin1) {
  tString sAll;
  // Starts at 0, so the text holds an embedded NUL at index 0; both conversions must go by length
  // and not stop at a terminator.
  for (int i = 0; i < 256; ++i) sAll.push_back(static_cast<char>(i));
  const tWString sWide = cString::To16Char(sAll);
  ASSERT_EQ(sWide.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(sWide[i], static_cast<tWChar>(i)) << i;
  // 0xE9 alone is not valid UTF-8, so a converter that decoded UTF-8 could not give U+00E9 here.
  EXPECT_EQ(cString::To16Char(Bytes({0xE9})), tWString(1, u'\u00E9'));
  EXPECT_EQ(cString::To8Char(sWide), sAll);
}

TEST(StringCharset, To8CharReplacesUnitsAbove255WithUnderscore) {
  EXPECT_EQ(cString::To8Char(u"\u20AC"), "_");
  // Tests both sides of the limit: 0xFF still fits in a byte and is kept, while 0x100 is the first
  // value that turns into an underscore.
  EXPECT_EQ(cString::To8Char(u"a\u00FF\u0100b"), "a\xFF_b");
}

TEST(StringCharset, S16BitToUTF8EncodesEachUnitAlone) {
  EXPECT_EQ(cString::S16BitToUTF8(u"A"), "A");
  EXPECT_EQ(cString::S16BitToUTF8(u"\u00E9"), Bytes({0xC3, 0xA9}));
  EXPECT_EQ(cString::S16BitToUTF8(u"\u20AC"), Bytes({0xE2, 0x82, 0xAC}));
  // U+1F600 as a surrogate pair: two unpaired three-byte sequences.
  const tWString sPair = {0xD83D, 0xDE00};
  // Taken alone, 0xD83D splits into the bits 1101, 100000 and 111101, which gives ED A0 BD.
  // Joining the pair first would give the four bytes F0 9F 98 80 instead.
  EXPECT_EQ(cString::S16BitToUTF8(sPair), Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}));
}

TEST(StringCharset, UTF8ToS16BitDecodesByLeadByte) {
  EXPECT_EQ(cString::UTF8ToS16Bit(Bytes({'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC})), u"a\u00E9\u20AC");
  // Sequences of four, five and six bytes each become one space. In the two longer cases the x
  // that follows shows that exactly the announced number of bytes was consumed.
  EXPECT_EQ(cString::UTF8ToS16Bit(Bytes({0xF0, 0x9F, 0x98, 0x80})), u" ");
  EXPECT_EQ(cString::UTF8ToS16Bit(Bytes({0xF8, 0x80, 0x80, 0x80, 0x80, 'x'})), u" x");
  EXPECT_EQ(cString::UTF8ToS16Bit(Bytes({0xFC, 0x80, 0x80, 0x80, 0x80, 0x80, 'x'})), u" x");
  // Units up to U+FFFF need at most three bytes, the longest form that is decoded to its value, so
  // this round trip loses nothing.
  const tWString sBack = cString::UTF8ToS16Bit(cString::S16BitToUTF8(u"x\u00E9\u20AC\uFFFF"));
  EXPECT_EQ(sBack, u"x\u00E9\u20AC\uFFFF");
}

TEST(StringCharset, UTF8ToS16BitSkipsStrayBytesAndStopsAtCutSequence) {
  // 0x80 is a continuation byte with no lead before it, and 0xFE and 0xFF cannot start a sequence.
  // They are dropped without leaving a replacement character.
  EXPECT_EQ(cString::UTF8ToS16Bit(Bytes({0x80, 'a', 0xFF, 0xFE, 'b'})), u"ab");
  // Sequences cut short by the end must not read past the text.
  EXPECT_EQ(cString::UTF8ToS16Bit(Bytes({'a', 0xE2, 0x82})), u"a");
  EXPECT_EQ(cString::UTF8ToS16Bit(Bytes({'a', 0xC3})), u"a");
  // A cut four-byte sequence gives nothing, not even the space that a complete one gives.
  EXPECT_EQ(cString::UTF8ToS16Bit(Bytes({0xF0, 0x9F})), u"");
}

TEST(StringCase, ChangesOnlyAsciiLetters) {
  // 0xC9 and 0xE9 are the two cases of one accented letter in Latin-1, so a conversion that
  // followed the locale could change them.
  EXPECT_EQ(cString::ToLowerCase("AbC_1\xC9z"), "abc_1\xC9z");
  EXPECT_EQ(cString::ToUpperCase("AbC_1\xE9z"), "ABC_1\xE9Z");
  EXPECT_EQ(cString::ToLowerCaseW(u"AbC\u00C9\u0410"), u"abc\u00C9\u0410");
  EXPECT_EQ(cString::ToUpperCaseW(u"abc\u00E9\u0430"), u"ABC\u00E9\u0430");
}

// ---- Searching ----

TEST(StringSearch, CharPositions) {
  EXPECT_EQ(cString::GetFirstCharPos("a/b/c", '/'), 1);
  EXPECT_EQ(cString::GetLastCharPos("a/b/c", '/'), 3);
  EXPECT_EQ(cString::GetFirstCharPos("abc", '/'), -1);
  EXPECT_EQ(cString::GetFirstCharPos("", 'a'), -1);
  EXPECT_EQ(cString::GetLastCharPos("", 'a'), -1);
  EXPECT_EQ(cString::GetLastCharPosW(u"a\u20ACb\u20AC", u'\u20AC'), 3);
  EXPECT_EQ(cString::GetLastCharPosW(u"ab", u'x'), -1);
}

TEST(StringSearch, StringPositions) {
  struct Case {
    const char* msStr;
    const char* msFind;
    int mlFirst;
    int mlLast;
  };
  // An empty search text is found at 0 from the front and at the text's length from the back, so
  // "abc" gives 0 and 3. Matches may overlap: "aa" in "aaa" is last found at 1, not 0.
  const Case vCases[] = {
      {"abcabc", "bc", 1, 4}, {"abc", "", 0, 3},  {"", "", 0, 0},       {"abc", "abcd", -1, -1},
      {"abc", "abc", 0, 0},   {"aaa", "aa", 0, 1}, {"abc", "x", -1, -1}, {"", "a", -1, -1},
  };
  for (const Case& c : vCases) {
    EXPECT_EQ(cString::GetFirstStringPos(c.msStr, c.msFind), c.mlFirst) << c.msStr << " / " << c.msFind;
    EXPECT_EQ(cString::GetLastStringPos(c.msStr, c.msFind), c.mlLast) << c.msStr << " / " << c.msFind;
    const tWString sStr = cString::To16Char(c.msStr), sFind = cString::To16Char(c.msFind);
    EXPECT_EQ(cString::GetFirstStringPosW(sStr, sFind), c.mlFirst) << c.msStr << " / " << c.msFind;
    EXPECT_EQ(cString::GetLastStringPosW(sStr, sFind), c.mlLast) << c.msStr << " / " << c.msFind;
  }
}

TEST(StringSearch, CountCharsUsesFirstCharacterAndEmptyMeansNul) {
  EXPECT_EQ(cString::CountCharsInString("a/b/c/", "/x"), 3);
  EXPECT_EQ(cString::CountCharsInString("abc", ""), 0);
  // The length is passed because a string built from the literal alone would end at the first NUL.
  // The terminator after the text is not counted, which is why "abc" gives 0 above.
  EXPECT_EQ(cString::CountCharsInString(tString("a\0b\0", 4), ""), 2);
  EXPECT_EQ(cString::CountCharsInStringW(u"\u20ACx\u20AC", u"\u20AC"), 2);
}

TEST(StringSearch, LastChar) {
  // The result is a string and not a character, so empty input can give an empty result.
  EXPECT_EQ(cString::GetLastChar("abc"), "c");
  EXPECT_EQ(cString::GetLastChar(""), "");
  EXPECT_EQ(cString::GetLastCharW(u"ab\u20AC"), u"\u20AC");
  EXPECT_EQ(cString::GetLastCharW(u""), u"");
}

// ---- Substrings and replacing ----

TEST(StringSub, ClampsCountAndStart) {
  struct Case {
    int mlStart;
    int mlCount;
    const char* msResult;
  };
  // A count of -1 means up to the end, and a negative start gives an empty string. The row with
  // start 4 and count 2147483647 fails if the code adds the two, since the sum overflows int; the
  // count has to be held against the remaining length.
  const Case vCases[] = {
      {1, 3, "ell"}, {3, -1, "lo"}, {5, 2, ""}, {2, 99, "llo"}, {0, 0, ""}, {0, -1, "hello"},
      {4, 2147483647, "o"}, {-1, 2, ""},
  };
  for (const Case& c : vCases) {
    EXPECT_EQ(cString::Sub("hello", c.mlStart, c.mlCount), c.msResult) << c.mlStart << "," << c.mlCount;
    EXPECT_EQ(cString::SubW(u"hello", c.mlStart, c.mlCount), cString::To16Char(c.msResult));
  }
  EXPECT_EQ(cString::Sub("hello", 3), "lo");
}

TEST(StringReplace, CharUsesFirstCharactersAndEmptyNewRemoves) {
  // An empty new text deletes the character. An empty old text leaves "a/b" as it was.
  EXPECT_EQ(cString::ReplaceCharTo("a/b/c", "/", ""), "abc");
  EXPECT_EQ(cString::ReplaceCharTo("a/b", "/x", "-y"), "a-b");
  EXPECT_EQ(cString::ReplaceCharTo("a/b", "", "-"), "a/b");
  EXPECT_EQ(cString::ReplaceCharToW(u"a\u20ACb", u"\u20AC", u"_"), u"a_b");
}

TEST(StringReplace, StringIsOneLeftToRightPassWithoutOverlap) {
  // The first match covers positions 0 and 1, and the search goes on at 2, where a single a is
  // left: "b" and then "a".
  EXPECT_EQ(cString::ReplaceStringTo("aaa", "aa", "b"), "ba");
  // The new text contains the old one, so a search that went back over inserted text would not
  // end. Each of the two matches is replaced once, giving eight characters.
  EXPECT_EQ(cString::ReplaceStringTo("abab", "ab", "abab"), "abababab");
  EXPECT_EQ(cString::ReplaceStringTo("a.b.c", ".", ""), "abc");
  // An empty search text would match at every position, so the text is returned unchanged.
  EXPECT_EQ(cString::ReplaceStringTo("abc", "", "x"), "abc");
  EXPECT_EQ(cString::ReplaceStringTo("", "a", "x"), "");
  EXPECT_EQ(cString::ReplaceStringToW(u"x\u20ACx", u"\u20AC", u"EUR"), u"xEURx");
  EXPECT_EQ(cString::ReplaceStringToW(u"abc", u"", u"x"), u"abc");
}

TEST(StringWildcard, PiecesMustAppearInOrderAndAnchorUnlessStar) {
  EXPECT_TRUE(cString::CheckWildcardStrings("barrel_big", "*big", {"big"}));
  // Without a leading star the first piece has to sit at position 0, but here "big" is found at 7.
  // The caller passes the pieces between the stars along with the mask.
  EXPECT_FALSE(cString::CheckWildcardStrings("barrel_big", "big*", {"big"}));
  EXPECT_TRUE(cString::CheckWildcardStrings("big_barrel", "big*", {"big"}));
  EXPECT_TRUE(cString::CheckWildcardStrings("barrel_big", "bar*big", {"bar", "big"}));
  EXPECT_FALSE(cString::CheckWildcardStrings("big_barrel", "*bar*big", {"bar", "big"}));
  EXPECT_FALSE(cString::CheckWildcardStrings("barrel", "*box", {"box"}));
  // The end is not anchored, and every piece is searched from the start.
  EXPECT_TRUE(cString::CheckWildcardStrings("barrel_big", "*bar", {"bar"}));
  // Both searches find the a at position 0, so the second piece does not come after the first,
  // although the text has another a at 2.
  EXPECT_FALSE(cString::CheckWildcardStrings("abab", "*a*a", {"a", "a"}));
  EXPECT_TRUE(cString::CheckWildcardStrings("anything", "*", {}));
}

// ---- File paths ----

TEST(StringPath, FileNamePathAndExt) {
  struct Case {
    const char* msPath;
    const char* msName;
    const char* msFolder;
    const char* msExt;
  };
  // A path with no dot at all, such as data/textures, comes back whole as the folder, while its
  // last part is still given as the name. In my.folder/file the dot belongs to the folder: the
  // path is cut after the last separator and the extension is empty. Either slash counts as a
  // separator.
  const Case vCases[] = {
      {"data/tex.dds", "tex.dds", "data/", "dds"},
      {"data/textures", "textures", "data/textures", ""},
      {"tex.dds", "tex.dds", "", "dds"},
      {"my.folder/file", "file", "my.folder/", ""},
      {"a/b.tar.gz", "b.tar.gz", "a/", "gz"},
      {"a\\b/c\\d.x", "d.x", "a\\b/c\\", "x"},
      {"a/b/", "", "a/b/", ""},
      {"", "", "", ""},
  };
  for (const Case& c : vCases) {
    EXPECT_EQ(cString::GetFileName(c.msPath), c.msName) << c.msPath;
    EXPECT_EQ(cString::GetFilePath(c.msPath), c.msFolder) << c.msPath;
    EXPECT_EQ(cString::GetFileExt(c.msPath), c.msExt) << c.msPath;
    const tWString sPath = cString::To16Char(c.msPath);
    EXPECT_EQ(cString::GetFileNameW(sPath), cString::To16Char(c.msName)) << c.msPath;
    EXPECT_EQ(cString::GetFilePathW(sPath), cString::To16Char(c.msFolder)) << c.msPath;
    EXPECT_EQ(cString::GetFileExtW(sPath), cString::To16Char(c.msExt)) << c.msPath;
  }
}

TEST(StringPath, SetFileExtReplacesAddsOrRemoves) {
  EXPECT_EQ(cString::SetFileExt("a/b.txt", "dds"), "a/b.dds");
  // The new extension may come with or without its dot; the result has one dot either way.
  EXPECT_EQ(cString::SetFileExt("a/b", ".dds"), "a/b.dds");
  EXPECT_EQ(cString::SetFileExt("a/b.txt", ""), "a/b");
  EXPECT_EQ(cString::SetFileExt("my.folder/b", "x"), "my.folder/b.x");
  EXPECT_EQ(cString::SetFileExtW(u"a/b.tar.gz", u".bz2"), u"a/b.tar.bz2");
}

TEST(StringPath, SetFilePathJoinsWithOneSlash) {
  EXPECT_EQ(cString::SetFilePath("x/y/file.txt", "new"), "new/file.txt");
  EXPECT_EQ(cString::SetFilePath("x/y/file.txt", "new\\"), "new\\file.txt");
  // An empty folder still gets its slash, so the result starts at the root and is not relative to
  // the working folder.
  EXPECT_EQ(cString::SetFilePath("file.txt", ""), "/file.txt");
  EXPECT_EQ(cString::SetFilePathW(u"x\\file.txt", u"a/"), u"a/file.txt");
}

TEST(StringPath, SlashAtEnd) {
  // Empty text stays empty; adding a slash would turn it into the root folder.
  EXPECT_EQ(cString::AddSlashAtEnd(""), "");
  EXPECT_EQ(cString::AddSlashAtEnd("a"), "a/");
  EXPECT_EQ(cString::AddSlashAtEnd("a\\"), "a\\");
  EXPECT_EQ(cString::AddSlashAtEnd("a", '\\'), "a\\");
  EXPECT_EQ(cString::AddSlashAtEndW(u"a/"), u"a/");
  EXPECT_EQ(cString::AddSlashAtEndW(u"a"), u"a/");
  // One slash is removed per call, so a doubled one leaves one behind.
  EXPECT_EQ(cString::RemoveSlashAtEnd("a//"), "a/");
  EXPECT_EQ(cString::RemoveSlashAtEnd("a\\"), "a");
  EXPECT_EQ(cString::RemoveSlashAtEnd(""), "");
  EXPECT_EQ(cString::RemoveSlashAtEndW(u"a"), u"a");
}

TEST(StringPath, TopFolderEndsAtLaterOfFirstSeparators) {
  EXPECT_EQ(cString::GetFilePathTopFolder("music/level/theme"), "music");
  EXPECT_EQ(cString::GetFilePathTopFolder("music\\level"), "music");
  EXPECT_EQ(cString::GetFilePathTopFolder("theme"), "theme");
  // The first slash is at 1 and the first backslash at 3; the later one ends the result, so three
  // characters are kept.
  EXPECT_EQ(cString::GetFilePathTopFolder("a/b\\c"), "a/b");
}

TEST(StringPath, RelativePathClimbsOutOfFolder) {
  // The shared part is c:/game. The base has one more folder, which costs one "../", and then the
  // rest of the path follows with a closing slash.
  EXPECT_EQ(cString::GetRelativePathW(u"c:/game/models/props", u"c:/game/maps"), u"../models/props/");
  // With no first part in common there is no way to climb across, so the path is returned as
  // given, without a slash added.
  EXPECT_EQ(cString::GetRelativePathW(u"d:/x", u"c:/game"), u"d:/x");
  EXPECT_EQ(cString::GetRelativePathW(u"c:/game", u"c:\\game\\"), u"");
  EXPECT_EQ(cString::GetRelativePathW(u"c:\\game\\\\maps", u"c:/game"), u"maps/");
  EXPECT_EQ(cString::GetRelativePathW(u"c:/game", u"c:/game/maps/a"), u"../../");
  // Parts are compared with case, so only "c:" is shared and the climb starts at the drive.
  EXPECT_EQ(cString::GetRelativePathW(u"c:/Game/maps", u"c:/game"), u"../Game/maps/");
  EXPECT_EQ(cString::GetRelativePathW(u"", u"c:/game"), u"");
}

// ---- Hashes ----

TEST(StringHash, KnownValues) {
  EXPECT_EQ(cString::GetHash("a"), 0xE40C292Cu);
  // Characters are mixed from the last to the first. Going forwards, "abc" would give 0x1A47E90B;
  // the single letter above cannot show the difference.
  EXPECT_EQ(cString::GetHash("abc"), 0x016D9863u);
  EXPECT_EQ(cString::H32("abc"), 0x016D9863u);
  EXPECT_EQ(cString::GetHash64("abc"), 0xCF49A151033C3A25ull);
  EXPECT_EQ(cString::H64("abc"), 0xCF49A151033C3A25ull);
  EXPECT_EQ(cString::GetHashW(u"abc"), 0x6C33011Du);
  EXPECT_EQ(cString::GetHash64W(u"abc"), 0x5E1364770C47248Bull);
  EXPECT_EQ(cString::SuperFastHash("abc"), 0xD2BE198Au);
}

TEST(StringHash, EmptyStringHashesToZero) {
  // With no bytes to mix, the start value 0x811C9DC5 would be left over, so empty text needs a
  // case of its own.
  EXPECT_EQ(cString::GetHash(""), 0u);
  EXPECT_EQ(cString::GetHashW(u""), 0u);
  EXPECT_EQ(cString::GetHash64(""), 0u);
  EXPECT_EQ(cString::GetHash64W(u""), 0u);
  EXPECT_EQ(cString::SuperFastHash(""), 0u);
}

TEST(StringHash, HighBytesAreSignExtended) {
  // As a signed char 0xE9 is -23 and widens to 0xFFFFFFE9, so the exclusive-or flips the upper 24
  // bits too.
  EXPECT_EQ(cString::GetHash(Bytes({0xE9})), 0xEBF38B44u);
  // Unsigned mixing would give the published FNV-1a value of 0xE9.
  EXPECT_NE(cString::GetHash(Bytes({0xE9})), (0x811C9DC5u ^ 0xE9u) * 0x01000193u);
  EXPECT_EQ(cString::GetHash64(Bytes({0xE9})),
            (0x14650FB0739D0383ull ^ 0xFFFFFFFFFFFFFFE9ull) * 0x100000001B3ull);
}

TEST(StringHash, WideHashReadsEachUnitHighByteFirstFromTheEnd) {
  // Each unit contributes its high byte, then its low byte, last unit first.
  const tWString sText = u"\u20ACa";
  uint32_t lExpected = 0x811C9DC5u;
  // The units are 0x20AC and 0x0061. The low byte 0xAC is sign-extended like a narrow character,
  // while 0x20 and 0x61 are below 0x80 and stay as they are.
  for (uint32_t lByte : {0x00u, 0x61u, 0x20u, 0xFFFFFFACu}) lExpected = (lExpected ^ lByte) * 0x01000193u;
  EXPECT_EQ(cString::GetHashW(sText), lExpected);
  EXPECT_NE(cString::GetHashW(u"ab"), cString::GetHashW(u"ba"));
}

TEST(StringHash, SuperFastHashCoversEveryTailLengthAndSignedPieces) {
  // One case per tail length 0..3, and high bytes in pieces and tails.
  struct Case {
    tString msText;
    uint32_t mlHash;
  };
  // The hash takes four bytes a round and handles the remaining 0 to 3 separately. The last row
  // fills one whole round with high bytes, so the sign matters there without a tail.
  const Case vCases[] = {
      {"abcd", 0xDAD8B8DBu},
      {"abcde", 0x51ED072Eu},
      {"ab", 0x516B8B44u},
      {Bytes({0xE9}), 0x69EA06C0u},
      {Bytes({0xE9, 0xFF, 0x80}), 0x84A330FFu},
      {Bytes({0x01, 0x80, 0xFF, 0xFF}), 0xD1CA4189u},
  };
  for (const Case& c : vCases) EXPECT_EQ(cString::SuperFastHash(c.msText), c.mlHash) << c.msText;
}

}  // namespace
}  // namespace vyke
