#include "engine/graphics/PrepParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/resources/FileSearcher.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

struct cCase {
  const char* msIn;
  const char* msOut;
};

class PrepParserTest : public ::testing::Test {
 protected:
  // Output of one parse with the caller's variables a=1, b=2, e (empty) and N9=n.
  tString Run(const tString& asIn, bool abExpected = true, const tWString& asPath = tWString()) {
    cPrepParserVarContainer vars;
    vars.Add("a", "1");
    vars.Add("b", "2");
    vars.Add("e", "");
    vars.Add("N9", "n");
    tString sOut;
    EXPECT_EQ(mParser.Parse(asIn, sOut, &vars, asPath), abExpected) << asIn;
    return sOut;
  }

  cPrepParser mParser;
};

TEST_F(PrepParserTest, References_EndAtTheFirstByteThatIsNoLetterOrDigit) {
  const cCase vCases[] = {
      {"x $a_x", "x 1_x"},
      {"$a$b", "1b"},
      {"$a $b;", "12;"},
      {"v = $a\nnext", "v = 1next"},
      {"$e.", "."},
      {"x\n   @define q 1\ny$q", "x\ny1"},
      {"@a\n;", "1;"},
      {"@define v $a\n$v", "a"},
      // A tab is a blank like a space: trimmed before the at sign, between directive words, after
      // a reference. A carriage return ends a directive line; the line feed after it is text.
      {"x\n\t @define q 1\ny$q", "x\ny1"},
      {"@define\tq\t1\n$q", "1"},
      {"@define q 1\r\n$q", "\n1"},
      {"$a\t$b\r\n;", "12\n;"},
      // Names hold digits and capitals; an empty reference or directive word is nothing.
      {"$N9.", "n."},
      {"a$ b$$c", "abc"},
      {"@  define q 1\n$q", "1"},
      // A define takes two words; the words after them on its line are references of their own.
      {"@define q 1 a b\n$q", "121"},
  };
  for (const cCase& c : vCases) EXPECT_EQ(Run(c.msIn), c.msOut) << c.msIn;
}

TEST_F(PrepParserTest, Conditions_BindLeftToRightAndTakeOneBlockOfAChain) {
  const cCase vCases[] = {
      {"@ifdef a && zz\nY\n@endif\nN", "N"},
      {"@ifdef a || b && zz\nY\n@endif\nN", "N"},
      {"@ifdef zz || a\nY\n@endif\n", "Y\n"},
      {"@ifdef a && b\nY\n@endif\n", "Y\n"},
      {"@ifdef zz && a\nY\n@endif\nN", "N"},
      {"@ifdef zz || a && b\nY\n@endif\n", "Y\n"},
      // A chain inside an emitted block is handled with it.
      {"@ifdef a\n@ifdef b\nAB\n@endif\nA\n@endif\n", "AB\nA\n"},
      {"@ifdef e\nY\n@endif\n", "Y\n"},
      {"@ifdef zz\nA\n@elseif b\nB\n@elseif a\nC\n@else\nD\n@endif\n", "B\n"},
      {"@ifdef zz\nA\n@else\nD\n@endif\n", "D\n"},
      // Once a block is taken every later one is skipped, a second else or an elseif after the else too.
      {"@ifdef a\nA\n@else\nB\n@else\nC\n@endif\n", "A\n"},
      {"@ifdef zz\nA\n@else\nB\n@else\nC\n@endif\n", "B\n"},
      {"@ifdef zz\nA\n@else\nB\n@elseif a\nC\n@endif\n", "B\n"},
      {"@ifdef zz\n@ifdef a\nA\n@else\nB\n@endif\n@define q 1\n$nope\n@else\nE\n@ifdef q\nQ\n@endif\n@endif\n", "E\n"},
      {"@ifdef a\nopen $b", "open 2"},
      // A condition may end with the text itself.
      {"x@ifdef a", "x"},
      {"x@ifdef zz || a", "x"},
      {"x\n@ifdef zz\nhidden $b\n@define q 1\n$nope", "x\n"},
      {"@ifdef a\n@define q 5\n@endif\n$q", "5"},
      // An operator is a word of its own; a second define replaces the value.
      {"@ifdef a&&b\nY\n@endif\nN", "N"},
      {"@define q 1\n@define q 2\n$q", "2"},
      // A skipped block includes nothing and warns of nothing.
      {"@ifdef zz\n@include nothere.vksl\n$nope\n@endif\nN", "N"},
  };
  for (const cCase& c : vCases) {
    test::cLogCapture capture;
    EXPECT_EQ(Run(c.msIn), c.msOut) << c.msIn;
    EXPECT_EQ(capture.CountContaining("Parser"), 0) << c.msIn;
  }
}

TEST_F(PrepParserTest, Variables_AreLookedUpInEnvironmentThenCallerThenSource) {
  mParser.GetEnvironmentVars()->Add("a", "env");
  EXPECT_EQ(Run("@define b def\n@define c def\n$a $b $c"), "env2def");
  // Every parse starts without the previous one's defines, and with the environment kept.
  test::cLogCapture capture;
  EXPECT_EQ(Run("$c"), "");
  EXPECT_EQ(capture.Count("WARNING: Parser warning: Variable 'c' on row 1 was not found!\n"), 1);
  EXPECT_EQ(Run("$a"), "env");
}

// A condition counts a name as defined wherever the lookup finds it: in the environment, among
// the caller's variables or among the source's own defines met before it.
TEST_F(PrepParserTest, Conditions_SeeTheEnvironmentTheCallerAndTheSourcesDefines) {
  mParser.GetEnvironmentVars()->Add("envOnly", "");
  const cCase vCases[] = {
      {"@ifdef envOnly\nE\n@endif\n", "E\n"},
      {"@ifdef b\nC\n@endif\n", "C\n"},
      {"@define own 1\n@ifdef own\nD\n@endif\n", "D\n"},
      {"@ifdef own\nD\n@endif\nN", "N"},
      {"@ifdef envOnly && b && own\nD\n@endif\nN", "N"},
      {"@define own x\n@ifdef envOnly && b && own\nALL\n@endif\n", "ALL\n"},
  };
  for (const cCase& c : vCases) {
    test::cLogCapture capture;
    EXPECT_EQ(Run(c.msIn), c.msOut) << c.msIn;
    EXPECT_TRUE(capture.Lines().empty()) << c.msIn;
  }
}

// A parse without caller's variables looks in the environment and the source's defines alone.
TEST_F(PrepParserTest, Variables_WithoutCallersVariablesComeFromTheEnvironmentAndTheSource) {
  mParser.GetEnvironmentVars()->Add("env", "E");
  test::cLogCapture capture;
  tString sOut = "kept ";
  EXPECT_TRUE(mParser.Parse("@define d D\n@ifdef a\nA\n@endif\n$env $d $a.", sOut, nullptr, tWString()));
  EXPECT_EQ(sOut, "kept ED.");
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0], "WARNING: Parser warning: Variable 'a' on row 5 was not found!\n");
}

TEST_F(PrepParserTest, DirectiveWordsAreKeywordsOnlyAsSpelledAndDefinesAreLeftForTheOwner) {
  mParser.GetEnvironmentVars()->Add("Define", "D");
  mParser.GetEnvironmentVars()->Add("IFDEF", "I");
  EXPECT_EQ(Run("@Define\n@IFDEF\nx@define q 7\n"), "DIx");
  EXPECT_EQ(*mParser.GetDefinedVars()->GetVar("q"), "7");
  EXPECT_EQ(Run("x"), "x");
  EXPECT_EQ(mParser.GetDefinedVars()->GetVarNum(), 0u);
}

TEST_F(PrepParserTest, Errors_AreLoggedWithTheirRowAndFailOrCarryOnAsTheyShould) {
  struct cErrorCase {
    const char* msIn;
    bool mbResult;
    const char* msLine;
    int mlCount;
  };
  const cErrorCase vCases[] = {
      {"", true, "ERROR: Parser failed: No symbols to parse!\n", 2},
      {"x\n@else\n", false, "ERROR: Parser failed: Keyword 2 at row 2 is not valid!\n", 1},
      {"@define q\n1\n", false,
       "ERROR: Parser failed: Keyword define at row 1 does not meet syntax: '@define var value'!\n", 1},
      {"@include\n", false,
       "ERROR: Parser failed: Keyword include at row 1 does not meet syntax: '@include file.ext'!\n", 1},
      {"@ifdef a &&", false, "ERROR: Parser failed: Condition at row 1 ends without a variable!\n", 1},
      {"@ifdef && a\n", false, "ERROR: Parser failed: Invalid symbol type 2 at row 1!\n", 1},
      {"a\n@&& b\n", true, "ERROR: Parser failed: Unexpected operator on row 2!\n", 1},
      {"\r\n$zz", true, "WARNING: Parser warning: Variable 'zz' on row 3 was not found!\n", 1},
      // The line break that ends a reference counts its row too, each byte of a CR LF pair.
      {"$a\n$zz", true, "WARNING: Parser warning: Variable 'zz' on row 2 was not found!\n", 1},
      {"$a\r\n$zz", true, "WARNING: Parser warning: Variable 'zz' on row 3 was not found!\n", 1},
      {"@ifdef a\n@include nothere.vksl\n@endif\n", true,
       "WARNING: Parser warning: Variable 'nothere.vksl' on row 2 was not found!\n", 1},
      {"@ifdef a\n@include nothere.vksl\n@endif\n", true,
       "ERROR: Parser failed: Could not find include file 'nothere.vksl' in path: '' at line 2!\n", 1},
      // An operator inside an emitted block is passed over too.
      {"@ifdef a\nx\n@&&\n@endif\n", true, "ERROR: Parser failed: Unexpected operator on row 3!\n", 1},
      // Every keyword that opens no chain is named by its number; rows count CR and LF alike.
      {"@elseif a\n", false, "ERROR: Parser failed: Keyword 3 at row 1 is not valid!\n", 1},
      {"x\r\n@endif\n", false, "ERROR: Parser failed: Keyword 4 at row 3 is not valid!\n", 1},
      // A condition word must be a variable: text (the empty text before an at sign) and keywords
      // are named by their types, and a later elseif is checked even when a block was taken.
      {"@ifdef\n@a\n", false, "ERROR: Parser failed: Invalid symbol type 0 at row 2!\n", 1},
      {"@ifdef define\n", false, "ERROR: Parser failed: Invalid symbol type 1 at row 1!\n", 1},
      {"@ifdef a\nA\n@elseif && b\nB\n@endif\n", false, "ERROR: Parser failed: Invalid symbol type 2 at row 3!\n", 1},
      // The text may end where a directive still wants a word.
      {"@define", false, "ERROR: Parser failed: Keyword define at row 1 does not meet syntax: '@define var value'!\n", 1},
      {"x\n@define q", false,
       "ERROR: Parser failed: Keyword define at row 2 does not meet syntax: '@define var value'!\n", 1},
      {"@include", false,
       "ERROR: Parser failed: Keyword include at row 1 does not meet syntax: '@include file.ext'!\n", 1},
      {"@ifdef", false, "ERROR: Parser failed: Condition at row 1 ends without a variable!\n", 1},
  };
  cPrepParserVarContainer vars;
  vars.Add("a", "1");
  for (const cErrorCase& c : vCases) {
    test::cLogCapture capture;
    tString sOut = "kept";
    EXPECT_EQ(mParser.Parse(c.msIn, sOut, &vars, tWString()), c.mbResult) << c.msIn;
    EXPECT_EQ(capture.Count(c.msLine), c.mlCount) << c.msIn;
    if (!c.mbResult) {
      EXPECT_EQ(sOut, "kept") << c.msIn;
    } else {
      EXPECT_EQ(sOut.rfind("kept", 0), 0u) << c.msIn;  // appended to, never replaced
    }
  }

  // A define that fails inside an emitted block is logged; the block goes on where it stopped.
  test::cLogCapture capture;
  tString sOut;
  EXPECT_TRUE(mParser.Parse("@ifdef a\n@define q\nX\n@endif\nY", sOut, &vars, tWString()));
  EXPECT_EQ(sOut, "X\nY");
  EXPECT_EQ(capture.Count("ERROR: Parser failed: Keyword define at row 2 does not meet syntax: '@define var value'!\n"), 1);
  EXPECT_EQ(capture.Lines().size(), 1u);

  // So does a nested chain whose condition fails: the block goes on from the operator it stopped on.
  test::cLogCapture nested;
  sOut.clear();
  EXPECT_TRUE(mParser.Parse("@ifdef a\n@ifdef && a\nX\n@endif\nY", sOut, &vars, tWString()));
  EXPECT_EQ(sOut, "1X\nY");
  ASSERT_EQ(nested.Lines().size(), 2u);
  EXPECT_EQ(nested.Lines()[0], "ERROR: Parser failed: Invalid symbol type 2 at row 2!\n");
  EXPECT_EQ(nested.Lines()[1], "ERROR: Parser failed: Unexpected operator on row 2!\n");
}

// A symbol of a type no token makes.
class cStraySymbol : public iPrepParserSymbol {
 public:
  cStraySymbol() : iPrepParserSymbol(7, 0) {}
  ePrepParserSymbolType GetType() const override { return static_cast<ePrepParserSymbolType>(9); }
};

class cOpenPrepParser : public cPrepParser {
 public:
  using cPrepParser::HandleSymbol;
};

TEST(PrepParserSymbolTest, ANullSymbolOrOneOfAnUnknownTypeFails) {
  cOpenPrepParser parser;
  test::cLogCapture capture;
  EXPECT_FALSE(parser.HandleSymbol(nullptr));
  EXPECT_EQ(capture.Count("ERROR: Parser failed: Symbol passed as nullpointer!\n"), 1);
  cStraySymbol stray;
  EXPECT_FALSE(parser.HandleSymbol(&stray));
  EXPECT_EQ(capture.Count("ERROR: Parser failed: Invalid symbol type 9 on row 7!\n"), 1);
  EXPECT_EQ(capture.Lines().size(), 2u);
}

// The numbers the symbols, keywords and operators carry, which messages print and owners compare.
TEST(PrepParserSymbolTest, EachSymbolClassKeywordAndOperatorHasItsNumber) {
  const cPrepParserSymbolText text(1, 0, "t");
  const cPrepParserSymbolKeyword keyword(1, 0, ePrepParserKeyword_Include);
  const cPrepParserSymbolOperator op(1, 0, ePrepParserOperator_Or);
  const cPrepParserSymbolVariable variable(1, 0, "v");
  const iPrepParserSymbol* vSymbols[] = {&text, &keyword, &op, &variable};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int>(vSymbols[i]->GetType()), i) << i;
  EXPECT_EQ(keyword.mlKeyword, 5);
  EXPECT_EQ(op.mlOperator, 1);
  const int vKeywords[] = {ePrepParserKeyword_Define, ePrepParserKeyword_Ifdef,  ePrepParserKeyword_Else,
                           ePrepParserKeyword_Elseif, ePrepParserKeyword_Endif, ePrepParserKeyword_Include,
                           ePrepParserKeyword_None};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(vKeywords[i], i) << i;
  const int vOperators[] = {ePrepParserOperator_And, ePrepParserOperator_Or, ePrepParserOperator_None};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vOperators[i], i) << i;
}

class PrepParserIncludeTest : public PrepParserTest {
 protected:
  void SetUp() override {
    mFolder.Write("res/common.vksl", "c=$a;\n@define fromInclude 1\n");
    mFolder.Write("res/uses.vksl", "@ifdef mainDefine\nseen\n@endif\n");
    mFolder.Write("res/outer.vksl", "outer\n@include inner.vksl\n");
    mFolder.Write("res/sub/inner.vksl", "inner$a\n");
    mFolder.Write("res/self.vksl", "@include self.vksl\n");
    mFolder.Write("res/loop_a.vksl", "@include loop_b.vksl\n");
    mFolder.Write("res/loop_b.vksl", "@include loop_a.vksl\n");
    mFolder.Write("res/rows.vksl", "one\ntwo\nthree $missing\n");
    mFolder.Write("outside.vksl", "secret\n");
    mSearcher.AddDirectory(mFolder.Path("res"), "*.*", true, true, false, false);
    mParser.SetFileSearcher(&mSearcher);
  }

  test::cTempFolder mFolder;
  cFileSearcher mSearcher;
};

TEST_F(PrepParserIncludeTest, IncludedFilesSeeTheSourceDefinesAndNestedFilesAreProcessed) {
  const cCase vCases[] = {
      {"@include common.vksl\n@ifdef fromInclude\nno\n@endif\nend", "c=1;\nend"},
      {"@define mainDefine 1\n@include uses.vksl\n", "seen\n"},
      {"@include outer.vksl\n", "outer\ninner1"},
      // An include in an emitted block is handled with the block.
      {"@ifdef a\n@include inner.vksl\n@endif\nend", "inner1end"},
  };
  for (const cCase& c : vCases) {
    test::cLogCapture capture;
    EXPECT_EQ(Run(c.msIn), c.msOut) << c.msIn;
    EXPECT_EQ(capture.CountContaining("Parser"), 0) << c.msIn;
  }
}

TEST_F(PrepParserIncludeTest, IncludesOfThemselvesOrOutsideTheResourceFoldersAreRefused) {
  struct cRefusal {
    tString msIn;
    tWString msPath;
    const char* msLine;
  };
  const tWString sSelf = mSearcher.GetFilePath("self.vksl");
  const cRefusal vCases[] = {
      {"@include self.vksl\n", tWString(), "ERROR: Parser failed: Include file 'self.vksl' at line 1 includes itself!\n"},
      {"@include loop_a.vksl\n", tWString(),
       "ERROR: Parser failed: Include file 'loop_a.vksl' at line 1 includes itself!\n"},
      {"x\n@include self.vksl\n", sSelf, "ERROR: Parser failed: Include file 'self.vksl' at line 2 includes itself!\n"},
      {"@include ../outside.vksl\n", tWString(),
       "ERROR: Parser failed: Could not find include file '../outside.vksl' in path: '' at line 1!\n"},
  };
  for (const cRefusal& c : vCases) {
    test::cLogCapture capture;
    tString sOut = Run(c.msIn, false, c.msPath);
    EXPECT_EQ(capture.Count(c.msLine), 1) << c.msIn;
    EXPECT_EQ(sOut.find("secret"), tString::npos);
  }
}

TEST_F(PrepParserIncludeTest, IncludesThatMultiplyAreCutOffAtTheSizeCapWithTheFileNamed) {
  // Each level includes the next twice: 2^16 copies of the last level's 1 KiB, 64 MiB, when
  // nothing stops it; no file repeats on its own include chain and the depth stays legal.
  const int lLevels = 16;
  for (int i = 0; i < lLevels; ++i) {
    const tString sNext = "double" + std::to_string(i + 1) + ".vksl";
    mFolder.Write("res/double" + std::to_string(i) + ".vksl", "@include " + sNext + "\n@include " + sNext + "\n");
  }
  mFolder.Write("res/double" + std::to_string(lLevels) + ".vksl", tString(1023, 'x') + "\n");
  mSearcher.AddDirectory(mFolder.Path("res"), "*.*", true, true, false, false);

  test::cLogCapture capture;
  tString sOut = Run("@include double0.vksl\n", false);
  EXPECT_LE(sOut.size(), kMaxPrepParserOutputSize);
  EXPECT_EQ(capture.CountContaining("makes the text larger than 4194304 bytes!"), 1);
  EXPECT_EQ(capture.CountContaining("Parser failed: Include file 'double"), 1);

  // A tree that stays below the cap is expanded whole.
  tString sSmall = Run("@include double10.vksl\n");
  EXPECT_EQ(sSmall.size(), 64u * 1024u);
}

// An empty file adds nothing and is no failure, wherever it is included from; only a pass whose
// whole text is empty says it has nothing to parse.
TEST_F(PrepParserIncludeTest, AnEmptyFileIncludesNothingWithoutAMessage) {
  mFolder.Write("res/empty.vksl", "");
  mFolder.Write("res/holds_empty.vksl", "<@include empty.vksl\n>");
  mSearcher.AddDirectory(mFolder.Path("res"), "*.*", true, true, false, false);
  const cCase vCases[] = {
      {"a@include empty.vksl\nb", "ab"},
      {"@include holds_empty.vksl\nend", "<>end"},
  };
  for (const cCase& c : vCases) {
    test::cLogCapture capture;
    EXPECT_EQ(Run(c.msIn), c.msOut) << c.msIn;
    EXPECT_TRUE(capture.Lines().empty()) << c.msIn << ": " << (capture.Lines().empty() ? "" : capture.Lines()[0]);
  }
  // A source that is nothing but the include leaves the second pass an empty text.
  test::cLogCapture capture;
  EXPECT_EQ(Run("@include empty.vksl\n"), "");
  EXPECT_EQ(capture.Count("ERROR: Parser failed: No symbols to parse!\n"), 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(PrepParserIncludeTest, TheIncludeLoaderIsAskedFirstAndTheFileReadWhenItHasNoText) {
  const tWString sCommon = mSearcher.GetFilePath("common.vksl");
  std::vector<tWString> vAsked;
  mParser.SetIncludeLoader([&](const tWString& asPath, tString& asText) {
    vAsked.push_back(asPath);
    if (asPath != sCommon) return false;
    asText = "loaded $b;";
    return true;
  });
  EXPECT_EQ(Run("@include common.vksl\n@include inner.vksl\n"), "loaded 2;inner1");
  ASSERT_EQ(vAsked.size(), 2u);
  EXPECT_EQ(vAsked[0], sCommon);
  EXPECT_EQ(vAsked[1], mSearcher.GetFilePath("inner.vksl"));

  // The loader's text is taken before the disk is looked at: a file it holds need not exist.
  std::filesystem::remove(mFolder.Root() / "res" / "common.vksl");
  test::cLogCapture capture;
  EXPECT_EQ(Run("@include common.vksl\n"), "loaded 2;");
  EXPECT_TRUE(capture.Lines().empty());
  mParser.SetIncludeLoader(nullptr);
}

// Include names are resolved by the resource folders alone: a file beside the parsed source but
// outside them is not found.
TEST_F(PrepParserIncludeTest, TheSourcesOwnFolderIsNoPlaceToFindIncludes) {
  test::cLogCapture capture;
  EXPECT_EQ(Run("@include outside.vksl\n", false, mFolder.Path("main.vksl")), "");
  EXPECT_EQ(capture.Count("ERROR: Parser failed: Could not find include file 'outside.vksl' in path: '' at line 1!\n"), 1);
}

TEST_F(PrepParserIncludeTest, AFileTheSearcherKnowsButThatIsGoneIsNamedWithItsPath) {
  const tWString sPath = mSearcher.GetFilePath("rows.vksl");
  ASSERT_FALSE(sPath.empty());
  std::filesystem::remove(mFolder.Root() / "res" / "rows.vksl");
  test::cLogCapture capture;
  EXPECT_EQ(Run("x\n@include rows.vksl\n", false), "");
  EXPECT_EQ(capture.Count("ERROR: Parser failed: Could not find include file 'rows.vksl' in path: '" +
                          cString::To8Char(sPath) + "' at line 2!\n"),
            1);
}

TEST_F(PrepParserIncludeTest, RowsOfMessagesPointIntoTheFileTheyBelongTo) {
  test::cLogCapture capture;
  EXPECT_EQ(Run("@include rows.vksl\n\n$alsoMissing"), "one\ntwo\nthree \n");
  const std::vector<std::string>& vLines = capture.Lines();
  // The source's own references are handled in the first pass, the included file's in the second.
  ASSERT_EQ(vLines.size(), 3u);
  EXPECT_EQ(vLines[0], "WARNING: Parser warning: Variable 'alsoMissing' on row 3 was not found!\n");
  EXPECT_EQ(vLines[1], "WARNING: Parser warning: Variable 'missing' on row 3 was not found!\n");
  EXPECT_NE(vLines[2].find("in include file '"), std::string::npos);
  EXPECT_NE(vLines[2].find("res/rows.vksl'"), std::string::npos);
}

// The directives of an included file run in the second pass: one that fails there fails the
// parse, named by its row in that file and by the file.
TEST_F(PrepParserIncludeTest, AFailingDirectiveOfAnIncludedFileFailsTheParse) {
  mFolder.Write("res/bad_else.vksl", "before\n@else\n");
  mFolder.Write("res/bad_nested.vksl", "a\nb\n@include gone.vksl\n");
  mSearcher.AddDirectory(mFolder.Path("res"), "*.*", true, true, false, false);
  struct cFailure {
    const char* msIn;
    const char* msLine;
    const char* msFile;
  };
  const cFailure vCases[] = {
      {"x\n@include bad_else.vksl\n", "ERROR: Parser failed: Keyword 2 at row 2 is not valid!\n", "res/bad_else.vksl'"},
      {"x\n\n@include bad_nested.vksl\n",
       "ERROR: Parser failed: Could not find include file 'gone.vksl' in path: '' at line 3!\n",
       "res/bad_nested.vksl'"},
  };
  for (const cFailure& c : vCases) {
    test::cLogCapture capture;
    Run(c.msIn, false);
    EXPECT_EQ(capture.Count(c.msLine), 1) << c.msIn;
    EXPECT_EQ(capture.CountContaining(c.msFile), 1) << c.msIn;
    EXPECT_EQ(capture.Lines().size(), 2u) << c.msIn;
  }
}

TEST(PrepParserVarContainerTest, NumbersAreStoredAsTextAndClearEmptiesEverything) {
  cPrepParserVarContainer vars;
  EXPECT_EQ(vars.GetScriptableClassName(), "cPrepParserVarContainer");
  vars.AddInt("n", -12);
  vars.AddInt("i", -12);
  vars.AddFloat("f", 0.5f);
  vars.Add("i", "3");
  vars.Add("B", "");
  vars.GetSymbolMapA()["s"] = 1;
  vars.GetSymbolMapB()["t"] = 2;
  EXPECT_EQ(*vars.GetVar("n"), "-12");
  EXPECT_EQ(*vars.GetVar("i"), "3");
  EXPECT_EQ(vars.GetVar("b"), nullptr);  // names are case-sensitive
  tString sOrder;
  for (const auto& [sName, sValue] : vars.GetVars()) sOrder += sName;
  EXPECT_EQ(sOrder, "Bfin");
  EXPECT_EQ(*vars.GetVar("f"), "0.500000");
  EXPECT_EQ(vars.GetVar("none"), nullptr);
  vars.Clear();
  EXPECT_EQ(vars.GetVarNum(), 0u);
  EXPECT_TRUE(vars.GetSymbolMapA().empty());
  EXPECT_TRUE(vars.GetSymbolMapB().empty());
}

}  // namespace
}  // namespace vyke
