#include "engine/resources/XmlDocumentTiny.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/System.h"
#include "engine/system/XmlText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/ThreadTimes.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class XmlDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char sTemplate[] = "/tmp/vyke_xmldoc_XXXXXX";
    ASSERT_NE(mkdtemp(sTemplate), nullptr);
    mDir = sTemplate;
  }
  void TearDown() override { fs::remove_all(mDir); }

  tWString Write(const char* asName, const std::string& asText) const {
    std::ofstream(mDir / asName, std::ios::binary) << asText;
    return Path(asName);
  }
  tWString Path(const char* asName) const { return cSystem::Utf8ToWide((mDir / asName).string()); }
  std::string Read(const char* asName) const {
    std::ifstream file(mDir / asName, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path mDir;
};

// The tree as one line of text: names, attributes in their order, texts in brackets.
std::string Dump(const iXmlNode* apNode) {
  if (apNode->GetType() == eXmlNodeType_Text) return "[" + apNode->GetValue() + "]";
  const cXmlElement* pElement = static_cast<const cXmlElement*>(apNode);
  std::string sResult = "<" + pElement->GetValue();
  for (const tString& sName : pElement->GetAttributeOrder()) {
    sResult += " " + sName + "=" + pElement->GetAttributeString(sName);
  }
  sResult += ">";
  for (const iXmlNode* pChild : pElement->GetChildren()) sResult += Dump(pChild);
  return sResult + "</>";
}

const char* const kSample =
    "<?xml version=\"1.0\"?>\n"
    "<!-- leading comment -->\n"
    "<Map Version=\"1.00\" Author=\"me\">\n"
    "  <Track Name=\"A\" Id=\"3\" />\n"
    "  <!-- inner comment -->\n"
    "  <Note>hi</Note>\n"
    "  <Track Name=\"B\" />\n"
    "</Map>\n";

TEST_F(XmlDocumentTest, ReadsTreeWithAttributesInFileOrder) {
  cXmlDocumentTiny document("Old");
  document.CreateChildElement("Stale");
  document.SetAttributeString("Kept", "yes");
  ASSERT_TRUE(document.CreateFromFile(Write("map.vkm", kSample)));
  EXPECT_EQ(document.GetValue(), "Map");
  EXPECT_EQ(document.GetAttributeOrder(), (tStringList{"Kept", "Version", "Author"}));
  EXPECT_EQ(document.GetErrorRow(), -1);
  ASSERT_EQ(document.GetChildren().size(), 3u);
  cXmlElement* pTrack = document.GetFirstElement("Track");
  ASSERT_NE(pTrack, nullptr);
  EXPECT_EQ(pTrack->GetAttributeOrder(), (tStringList{"Name", "Id"}));
  EXPECT_EQ(pTrack->GetAttributeInt("Id", 0), 3);
  EXPECT_EQ(pTrack->GetParent(), &document);
  ASSERT_NE(document.GetFirstElement("Note"), nullptr);
  ASSERT_NE(document.GetFirstElement("Note")->GetFirstText(), nullptr);
  EXPECT_EQ(document.GetFirstElement("Note")->GetFirstText()->GetValue(), "hi");
  EXPECT_EQ(document.GetFirstElement("Stale"), nullptr);
}

// A good read keeps the file's path too and logs nothing: Save then writes back to that file, and
// a read of it gives what was changed.
TEST_F(XmlDocumentTest, AGoodReadKeepsThePathThatSaveWritesTo) {
  const tWString sPath = Write("kept.xml", "<Root A=\"1\"><Child /></Root>\n");
  cXmlDocumentTiny document;
  {
    test::cLogCapture log;
    ASSERT_TRUE(document.CreateFromFile(sPath));
    EXPECT_TRUE(log.Lines().empty());
  }
  EXPECT_EQ(document.GetPath(), sPath);
  document.SetAttributeString("A", "2");
  document.CreateChildElement("Added");
  ASSERT_TRUE(document.Save());

  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(sPath));
  EXPECT_EQ(reread.GetValue(), "Root");
  EXPECT_EQ(reread.GetAttributeString("A", ""), "2");
  EXPECT_NE(reread.GetFirstElement("Child"), nullptr);
  EXPECT_NE(reread.GetFirstElement("Added"), nullptr);
}

// A path of characters beyond ASCII (a folder and a file name) is read, in one go and in pieces,
// and saved to under the same name: the file on disk is the one of that name.
TEST_F(XmlDocumentTest, APathBeyondAsciiIsReadAndSavedUnderItsName) {
  const std::string sFolder = "k\xc3\xa4rt\xc3\xa4", sFile = "\xe5\x9c\xb0\xe5\x9b\xb3.xml";
  fs::create_directory(mDir / sFolder);
  const fs::path file = mDir / sFolder / sFile;
  std::ofstream(file, std::ios::binary) << "<Root A=\"1\"><Child /></Root>";
  const tWString sPath = cSystem::Utf8ToWide((mDir / sFolder / sFile).string());
  for (int lPiece : {0, 5}) {
    cXmlDocumentTiny document;
    document.SetReadPieceSize(lPiece);
    test::cLogCapture log;
    ASSERT_TRUE(document.CreateFromFile(sPath)) << lPiece << ": " << document.GetErrorText();
    EXPECT_TRUE(log.Lines().empty()) << lPiece;
    EXPECT_EQ(Dump(&document), "<Root A=1><Child></></>") << lPiece;
    EXPECT_EQ(document.GetPath(), sPath) << lPiece;
  }

  cXmlDocumentTiny document("Saved");
  document.SetPath(sPath);
  document.CreateChildElement("New");
  ASSERT_TRUE(document.Save());
  std::ifstream saved(file, std::ios::binary);
  std::stringstream text;
  text << saved.rdbuf();
  EXPECT_EQ(text.str(), "<Saved>\n    <New />\n</Saved>\n");
  // Nothing was written beside it under another spelling of the name.
  EXPECT_EQ(std::distance(fs::directory_iterator(mDir / sFolder), fs::directory_iterator()), 1);

  // A missing file of such a name is named in the line as it is spelt.
  const std::string sMissing = (mDir / sFolder / "\xc3\xa5.xml").string();
  cXmlDocumentTiny missing;
  test::cLogCapture log;
  EXPECT_FALSE(missing.CreateFromFile(cSystem::Utf8ToWide(sMissing)));
  EXPECT_EQ(log.Count("Failed parsing of XML document " + sMissing + ": file not found\n"), 1);
}

TEST_F(XmlDocumentTest, ReadsInSmallPieces) {
  cXmlDocumentTiny document;
  document.SetReadPieceSize(7);
  ASSERT_TRUE(document.CreateFromFile(Write("map.vkm", kSample)));
  EXPECT_EQ(document.GetChildren().size(), 3u);
}

// Every read and every save closes the file it opened, whether it succeeded or failed: read in
// one go or in pieces, a good file, a broken one, an empty one and one with an unknown node; a
// save, a save over the file and a save refused for a bad name.
TEST_F(XmlDocumentTest, ReadsAndSavesLeaveNoFileOpen) {
  const tWString sGood = Write("good.xml", kSample);
  const tWString sBroken = Write("broken.xml", "<a>\n<b></c>\n</a>");
  const tWString sEmpty = Write("empty.xml", "");
  const tWString sUnknown = Write("unknown.xml", "<a><!DOCTYPE x></a>");
  for (int lPiece : {0, 7, 1048576}) {
    SCOPED_TRACE(lPiece);
    for (const tWString& sPath : {sGood, sBroken, sEmpty, sUnknown}) {
      cXmlDocumentTiny document;
      document.SetReadPieceSize(lPiece);
      test::cLogCapture log;
      const bool bRead = document.CreateFromFile(sPath);
      EXPECT_EQ(bRead, sPath == sGood) << cSystem::WideToUtf8(sPath);
      EXPECT_EQ(test::OpenFilesIn(mDir), std::vector<std::string>()) << cSystem::WideToUtf8(sPath);
    }
  }
  cXmlDocumentTiny document;
  ASSERT_TRUE(document.CreateFromFile(sGood));
  ASSERT_TRUE(document.SaveToFile(Path("saved.xml")));
  EXPECT_EQ(test::OpenFilesIn(mDir), std::vector<std::string>());
  ASSERT_TRUE(document.SaveToFile(Path("saved.xml")));
  EXPECT_EQ(test::OpenFilesIn(mDir), std::vector<std::string>());
  cXmlDocumentTiny reopened;
  ASSERT_TRUE(reopened.CreateFromFile(Path("saved.xml")));
  EXPECT_EQ(Dump(&reopened), "<Map Author=me Version=1.00><Track Id=3 Name=A></><Note>[hi]</><Track Name=B></></>");
  EXPECT_EQ(test::OpenFilesIn(mDir), std::vector<std::string>());
  document.CreateChildElement("bad name");
  test::cLogCapture log;
  EXPECT_FALSE(document.SaveToFile(Path("saved.xml")));
  EXPECT_EQ(test::OpenFilesIn(mDir), std::vector<std::string>());
}

TEST_F(XmlDocumentTest, MissingFileFailsWithMessage) {
  cXmlDocumentTiny document;
  test::cLogCapture log;
  EXPECT_FALSE(document.CreateFromFile(Path("missing.xml")));
  EXPECT_EQ(log.Count("Failed parsing of XML document " + (mDir / "missing.xml").string() + ": file not found\n"), 1);
  EXPECT_EQ(document.GetErrorRow(), 0);
  EXPECT_EQ(document.GetErrorCol(), 0);
  EXPECT_EQ(document.GetPath(), Path("missing.xml"));
}

TEST_F(XmlDocumentTest, MalformedFileFailsWithRowAndColumn) {
  cXmlDocumentTiny document;
  test::cLogCapture log;
  EXPECT_FALSE(document.CreateFromFile(Write("bad.xml", "<Root>\n  <A>\n  </B>\n</Root>\n")));
  EXPECT_EQ(document.GetErrorRow(), 3);
  // 1-based: the "</B>" that does not close <A> starts at the third byte of its line.
  EXPECT_EQ(document.GetErrorCol(), 3);
  EXPECT_NE(document.GetErrorText().find(" in line 3, column 3"), std::string::npos) << document.GetErrorText();
  // The text names the row and column the document keeps, and ends with them.
  const std::string sTail = " in line 3, column " + std::to_string(document.GetErrorCol());
  ASSERT_GT(document.GetErrorText().size(), sTail.size());
  EXPECT_EQ(document.GetErrorText().substr(document.GetErrorText().size() - sTail.size()), sTail);
  // The line carries the path and this very text.
  EXPECT_EQ(log.Count("Failed parsing of XML document " + (mDir / "bad.xml").string() + ": " + document.GetErrorText() +
                      "\n"),
            1);

  for (const char* sText : {"", "not xml at all", "<Root", "<Root a=\"1></Root>", "\xff\xfe<\x00"}) {
    cXmlDocumentTiny other;
    EXPECT_FALSE(other.CreateFromFile(Write("bad2.xml", sText))) << sText;
  }
}

// The row and the column of a parse failure are each the failure's own, in the text and in the
// document, where they differ: the "</B>" that does not close <A> starting at byte 10 of line 1,
// or at byte 7 of line 3; whole and in pieces.
TEST_F(XmlDocumentTest, AParseFailureKeepsItsRowAndColumnApart) {
  const struct {
    const char* msText;
    int mlRow, mlCol;
  } vCases[] = {{"<Root><A></B></Root>", 1, 10}, {"<Root>\n<A>\n      </B>\n</Root>\n", 3, 7}};
  for (const auto& c : vCases) {
    for (int lPiece : {0, 4}) {
      SCOPED_TRACE(std::string(c.msText) + " in pieces of " + std::to_string(lPiece));
      cXmlDocumentTiny document;
      document.SetReadPieceSize(lPiece);
      EXPECT_FALSE(document.ParseFile(Write("apart.xml", c.msText)));
      EXPECT_EQ(document.GetErrorRow(), c.mlRow);
      EXPECT_EQ(document.GetErrorCol(), c.mlCol);
      const std::string sTail = " in line " + std::to_string(c.mlRow) + ", column " + std::to_string(c.mlCol);
      const std::string& sText = document.GetErrorText();
      ASSERT_GT(sText.size(), sTail.size());
      EXPECT_EQ(sText.substr(sText.size() - sTail.size()), sTail);
    }
  }
}

TEST_F(XmlDocumentTest, UnknownNodeStopsTheRead) {
  cXmlDocumentTiny document;
  EXPECT_FALSE(document.ParseFile(Write("unknown.xml", "<Root>\n<!DOCTYPE thing>\n</Root>\n")));
  EXPECT_EQ(document.GetErrorText().rfind("Unknown node type (", 0), 0u) << document.GetErrorText();
  EXPECT_EQ(document.GetErrorRow(), 2);
  // The node's text between its angle brackets, at the 1-based place of its '<'.
  EXPECT_EQ(document.GetErrorText(), "Unknown node type (!DOCTYPE thing) found at row 2, column 1");
  EXPECT_EQ(document.GetErrorCol(), 1);
  // Further in, on a later row and column.
  cXmlDocumentTiny later;
  EXPECT_FALSE(later.ParseFile(Write("unknown2.xml", "<Root>\n  <A/>\n   <?pi x?><B/>\n</Root>\n")));
  EXPECT_EQ(later.GetErrorRow(), 3);
  EXPECT_EQ(later.GetErrorCol(), 4);
}

TEST_F(XmlDocumentTest, SaveToFilePrintsAttributesInNameOrder) {
  cXmlDocumentTiny document("Root");
  document.SetAttributeString("b", "2");
  document.SetAttributeString("a", "1");
  document.CreateChildElement("Child")->CreateChildText("text");
  ASSERT_TRUE(document.SaveToFile(Path("out.xml")));
  EXPECT_EQ(Read("out.xml").substr(0, 18), "<Root a=\"1\" b=\"2\">");
  {
    // The callers report a failed save; the document itself logs nothing.
    test::cLogCapture log;
    EXPECT_FALSE(document.SaveToFile(u""));
    EXPECT_FALSE(document.SaveToFile(Path("no/such/folder/out.xml")));
    EXPECT_TRUE(log.Lines().empty());
  }

  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(Path("out.xml")));
  EXPECT_EQ(reread.GetFirstElement("Child")->GetFirstText()->GetValue(), "text");
}

// A name the markup cannot hold would print a file no read takes back: such a document is not
// saved, with a line, and a file already there stays as it was. Names of every allowed kind save.
TEST_F(XmlDocumentTest, ANameTheMarkupCannotHoldIsNotSaved) {
  Write("out.xml", "<Old />");
  const struct {
    const char* mpCase;
    std::function<void(cXmlDocumentTiny&)> mMake;
    const char* mpBad;
  } kCases[] = {
      {"empty root", [](cXmlDocumentTiny& aDoc) { aDoc.SetValue(""); }, ""},
      {"empty child", [](cXmlDocumentTiny& aDoc) { aDoc.CreateChildElement("A")->CreateChildElement(""); }, ""},
      {"blank in a name", [](cXmlDocumentTiny& aDoc) { aDoc.CreateChildElement("a b"); }, "a b"},
      {"markup in a name", [](cXmlDocumentTiny& aDoc) { aDoc.CreateChildElement("x><y"); }, "x><y"},
      {"digit first", [](cXmlDocumentTiny& aDoc) { aDoc.CreateChildElement("1st"); }, "1st"},
      {"attribute", [](cXmlDocumentTiny& aDoc) { aDoc.SetAttributeInt("a=b", 1); }, "a=b"},
  };
  for (const auto& c : kCases) {
    cXmlDocumentTiny document("Root");
    c.mMake(document);
    test::cLogCapture log;
    EXPECT_FALSE(document.SaveToFile(Path("out.xml"))) << c.mpCase;
    EXPECT_EQ(log.Count("ERROR: Can't save XML document " + (mDir / "out.xml").string() + ": '" + c.mpBad +
                        "' is no element or attribute name\n"),
              1)
        << c.mpCase;
    EXPECT_EQ(Read("out.xml"), "<Old />") << c.mpCase;
  }

  cXmlDocumentTiny document("_r:oot");
  document.CreateChildElement("a-1.b")->SetAttributeInt("x_2", 3);
  document.CreateChildElement("\xc3\xa9t\xc3\xa9");
  ASSERT_TRUE(document.SaveToFile(Path("out.xml")));
  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(Path("out.xml")));
  EXPECT_EQ(Dump(&reread), "<_r:oot><a-1.b x_2=3></><\xc3\xa9t\xc3\xa9></></>");
}

TEST_F(XmlDocumentTest, SafeSavedMarkupInValuesReadsBackUnchanged) {
  const tString sName = "Box\" /><Injected Evil=\"1";
  const tString sText = "a < b && c > \"d\"";
  cXmlDocumentTiny document("Map");
  document.SetPath(Path("level.vkm"));
  document.CreateChildElement("Object")->SetAttributeString("Name", sName);
  document.CreateChildElement("Note")->CreateChildText(sText);
  ASSERT_TRUE(document.SafeSave(100, 4));

  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(Path("level.vkm")));
  ASSERT_EQ(reread.GetChildren().size(), 2u);
  EXPECT_EQ(reread.GetFirstElement("Injected"), nullptr);
  EXPECT_EQ(reread.GetFirstElement("Object")->GetAttributeString("Name"), sName);
  EXPECT_EQ(reread.GetFirstElement("Note")->GetFirstText()->GetValue(), sText);
}

TEST_F(XmlDocumentTest, NewDocumentHasOnlyItsRootName) {
  cXmlDocumentTiny document("Root");
  EXPECT_EQ(document.GetValue(), "Root");
  EXPECT_TRUE(document.GetChildren().empty());
  EXPECT_EQ(document.GetReadPieceSize(), 0);
  EXPECT_TRUE(document.GetPath().empty());
  EXPECT_TRUE(document.GetErrorText().empty());
  EXPECT_EQ(document.GetErrorRow(), -1);
  EXPECT_EQ(document.GetErrorCol(), -1);
  // The document is an element and a scriptable node, and scripts know it by the document's name.
  static_assert(std::is_base_of_v<iXmlDocument, cXmlDocumentTiny>);
  static_assert(std::is_base_of_v<cXmlElement, cXmlDocumentTiny>);
  static_assert(std::is_base_of_v<iXmlNode, cXmlDocumentTiny>);
  static_assert(std::is_base_of_v<iScriptableBaseClass, cXmlDocumentTiny>);
  const iScriptableBaseClass& scriptable = document;
  EXPECT_EQ(scriptable.GetScriptableClassName(), "iXmlDocument");
  EXPECT_EQ(document.GetType(), eXmlNodeType_Element);
}

TEST_F(XmlDocumentTest, EveryPieceSizeReadsTheSameTreeWithUnixLineEnds) {
  const std::string sText = "<Root Text=\"a\r\nb\rc\">\r\n  <A Id=\"1\">x</A>\r\n  <B />\r</Root>\r\n";
  const tWString sPath = Write("lines.xml", sText);
  const std::string sExpected = "<Root Text=a\nb\nc><A Id=1>[x]</><B></></>";
  const int lLength = static_cast<int>(sText.size());
  for (int lPiece : {0, -3, 1, 5, lLength - 1, lLength, lLength + 1, 1048576}) {
    cXmlDocumentTiny document;
    document.SetReadPieceSize(lPiece);
    ASSERT_TRUE(document.ParseFile(sPath)) << lPiece << ": " << document.GetErrorText();
    EXPECT_EQ(Dump(&document), sExpected) << lPiece;
  }
}

TEST_F(XmlDocumentTest, ReadInPiecesPausesBetweenPiecesButNeverAfterTheLast) {
  // Exactly three pieces of 1 MiB: two pauses.
  const std::string sHead = "<Root>", sTail = "</Root>";
  const tWString sBig = Write("big.xml", sHead + std::string(3 * 1048576 - sHead.size() - sTail.size(), 'x') + sTail);
  {
    cXmlDocumentTiny document;
    document.SetReadPieceSize(1048576);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(document.ParseFile(sBig));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2));
    ASSERT_NE(document.GetFirstText(), nullptr);
    EXPECT_EQ(document.GetFirstText()->GetValue().size(), 3 * 1048576 - sHead.size() - sTail.size());
  }

  const tWString sSmall = Write("small.xml", "<Root><A /></Root>");
  // The loads' time and how often this thread went to sleep meanwhile (a pause is a sleep,
  // reading a file that was just written is not).
  auto Load = [&](int alPieceSize, int alLoads) {
    const test::tThreadTimes start = test::tThreadTimes::Now();
    for (int i = 0; i < alLoads; ++i) {
      cXmlDocumentTiny document;
      document.SetReadPieceSize(alPieceSize);
      EXPECT_TRUE(document.ParseFile(sSmall));
      EXPECT_EQ(document.GetChildren().size(), 1u);
    }
    const test::tThreadTimes end = test::tThreadTimes::Now();
    return std::make_pair(end.mfWallMs - start.mfWallMs, end.mlSleeps - start.mlSleeps);
  };
  // 18 pieces of one byte: 17 pauses of at least 1 ms per load.
  const auto [fPiecesMs, lPiecesSleeps] = Load(1, 5);
  EXPECT_GE(fPiecesMs, 17.0 * 5);
  EXPECT_GE(lPiecesSleeps, 17 * 5);
  // One piece: no pause, where one after the last piece would be a sleep per load. Counted, not
  // timed: a busy machine lengthens the loads but does not put the thread to sleep.
  const auto [fOneMs, lOneSleeps] = Load(1048576, 100);
  EXPECT_LT(lOneSleeps, 100 / 4) << "in " << fOneMs << " ms";
}

TEST_F(XmlDocumentTest, EmptyFileFailsAsMissingOnlyWhenReadInPieces) {
  const tWString sEmpty = Write("empty.xml", "");
  {
    cXmlDocumentTiny document;
    document.SetReadPieceSize(1048576);
    test::cLogCapture log;
    EXPECT_FALSE(document.CreateFromFile(sEmpty));
    EXPECT_EQ(document.GetErrorText(), "file not found");
    EXPECT_EQ(document.GetErrorRow(), 0);
    EXPECT_EQ(log.Count("Failed parsing of XML document " + (mDir / "empty.xml").string() + ": file not found\n"), 1);
  }
  for (int lPiece : {0, -1}) {
    // Read in one go (a size below 1 too), the parser itself reports the empty document.
    cXmlDocumentTiny document;
    document.SetReadPieceSize(lPiece);
    EXPECT_FALSE(document.ParseFile(sEmpty)) << lPiece;
    EXPECT_NE(document.GetErrorText(), "file not found") << lPiece;
    EXPECT_NE(document.GetErrorText().find(" in line "), std::string::npos) << document.GetErrorText();
  }
  for (int lPiece : {0, 1048576}) {
    cXmlDocumentTiny document;
    document.SetReadPieceSize(lPiece);
    fs::create_directory(mDir / "folder.xml");
    EXPECT_FALSE(document.ParseFile(Path("folder.xml")));
    EXPECT_EQ(document.GetErrorText(), "file not found");
  }
}

// A file that gives fewer bytes than its length is not read whole, in one go or in pieces: the
// read fails as a file that could not be read, and the tree stays as it was. A system status file
// claims a page and holds a line, as a file cut short after it was opened would.
TEST_F(XmlDocumentTest, AFileShorterThanItsLengthFailsAsMissingAndKeepsTheTree) {
  const char* const sShort = "/sys/devices/system/cpu/online";
  std::error_code error;
  std::ifstream in(sShort, std::ios::binary);
  const std::string sHeld((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto lLength = fs::file_size(sShort, error);
  if (error || sHeld.empty() || lLength <= sHeld.size()) GTEST_SKIP() << "no file shorter than its length here";
  for (int lPiece : {0, 7, 1048576}) {
    SCOPED_TRACE(lPiece);
    cXmlDocumentTiny document("Old");
    document.CreateChildElement("Keep")->SetAttributeInt("a", 1);
    document.SetReadPieceSize(lPiece);
    test::cLogCapture log;
    EXPECT_FALSE(document.CreateFromFile(cSystem::Utf8ToWide(sShort)));
    EXPECT_EQ(document.GetErrorText(), "file not found");
    EXPECT_EQ(document.GetErrorRow(), 0);
    EXPECT_EQ(document.GetErrorCol(), 0);
    EXPECT_EQ(log.Count(std::string("Failed parsing of XML document ") + sShort + ": file not found\n"), 1);
    EXPECT_EQ(Dump(&document), "<Old><Keep a=1></></>");
  }
}

// A file the parser takes whole but that holds no element (only a declaration or a comment) is
// refused as a document without a root, at its start, read in one go or in pieces; the tree
// stays as it was and the failure is logged with the path.
TEST_F(XmlDocumentTest, AFileWithoutAnElementFailsAsHavingNoRootAndKeepsTheTree) {
  const struct {
    const char* mpName;
    const char* mpText;
  } kFiles[] = {{"declaration.xml", "<?xml version=\"1.0\"?>\n"}, {"comment.xml", "\n<!-- only a comment -->\n"}};
  for (const auto& file : kFiles) {
    const tWString sPath = Write(file.mpName, file.mpText);
    for (int lPiece : {0, 4}) {
      SCOPED_TRACE(std::string(file.mpName) + " " + std::to_string(lPiece));
      cXmlDocumentTiny document("Old");
      document.CreateChildElement("Keep")->SetAttributeInt("a", 1);
      document.SetReadPieceSize(lPiece);
      test::cLogCapture log;
      EXPECT_FALSE(document.CreateFromFile(sPath));
      EXPECT_EQ(document.GetErrorText(), "No root element in line 1, column 1");
      EXPECT_EQ(document.GetErrorRow(), 1);
      EXPECT_EQ(document.GetErrorCol(), 1);
      EXPECT_EQ(log.Count("Failed parsing of XML document " + (mDir / file.mpName).string() +
                          ": No root element in line 1, column 1\n"),
                1);
      EXPECT_EQ(Dump(&document), "<Old><Keep a=1></></>");
    }
  }
}

// Each read starts with no error: a good read after a failed one leaves no error text and row
// and column -1, whether it is read in one go or in pieces.
TEST_F(XmlDocumentTest, AGoodReadClearsTheLastError) {
  const tWString sBad = Write("bad.xml", "<Root>\n<A>\n</Root>\n");
  const tWString sGood = Write("good.xml", "<Root><A /></Root>");
  for (int lPiece : {0, 4}) {
    cXmlDocumentTiny document;
    document.SetReadPieceSize(lPiece);
    ASSERT_FALSE(document.ParseFile(sBad)) << lPiece;
    ASSERT_FALSE(document.GetErrorText().empty()) << lPiece;
    ASSERT_GE(document.GetErrorRow(), 1) << lPiece;
    ASSERT_TRUE(document.ParseFile(sGood)) << lPiece;
    EXPECT_EQ(document.GetErrorText(), "") << lPiece;
    EXPECT_EQ(document.GetErrorRow(), -1) << lPiece;
    EXPECT_EQ(document.GetErrorCol(), -1) << lPiece;
    ASSERT_FALSE(document.ParseFile(Path("missing.xml"))) << lPiece;
    ASSERT_TRUE(document.CreateFromFile(sGood)) << lPiece;
    EXPECT_EQ(document.GetErrorText(), "") << lPiece;
    EXPECT_EQ(document.GetErrorRow(), -1) << lPiece;
  }
}

TEST_F(XmlDocumentTest, FailedParseKeepsPreviousTree) {
  cXmlDocumentTiny document("Old");
  document.CreateChildElement("Keep")->SetAttributeInt("a", 1);
  for (const char* sText : {"<Root><A></Root>", ""}) {
    EXPECT_FALSE(document.ParseFile(Write("bad.xml", sText))) << sText;
    EXPECT_EQ(Dump(&document), "<Old><Keep a=1></></>") << sText;
  }
  EXPECT_FALSE(document.ParseFile(Path("missing.xml")));
  EXPECT_EQ(Dump(&document), "<Old><Keep a=1></></>");
}

// A good read into a document that holds a tree already: the file's root takes the document's
// name and children, read in one go, in pieces or through the library's whole tree; attributes
// are set by name, so those the file gives win and the others stay.
TEST_F(XmlDocumentTest, AGoodReadReplacesTheChildrenOfTheDocumentItFills) {
  const tWString sPath = Write("again.xml", "<Root a=\"1\"><New b=\"2\" />text</Root>\n");
  struct tCase {
    const char* msHow;
    int mlPiece;
    bool mbWhole;
  };
  for (const tCase& c : {tCase{"in one go", 0, false}, tCase{"in pieces", 4, false}, tCase{"library tree", 0, true}}) {
    cXmlDocumentTiny document("Old");
    document.SetAttributeString("a", "0");
    document.SetAttributeString("keep", "k");
    document.CreateChildElement("Gone")->CreateChildText("old");
    document.SetReadPieceSize(c.mlPiece);
    ASSERT_TRUE(c.mbWhole ? document.ParseFileWhole(sPath) : document.ParseFile(sPath)) << c.msHow;
    EXPECT_EQ(document.GetValue(), "Root") << c.msHow;
    ASSERT_EQ(document.GetChildren().size(), 2u) << c.msHow << ": " << Dump(&document);
    EXPECT_EQ(Dump(document.GetChildren().front()), "<New b=2></>") << c.msHow;
    EXPECT_EQ(Dump(document.GetChildren().back()), "[text]") << c.msHow;
    EXPECT_EQ(document.GetFirstElement("Gone"), nullptr) << c.msHow;
    EXPECT_EQ(document.GetAttributeString("a", ""), "1") << c.msHow;
    EXPECT_EQ(document.GetAttributeString("keep", ""), "k") << c.msHow;
    // Read a second time, the tree is the file's once, not twice.
    ASSERT_TRUE(c.mbWhole ? document.ParseFileWhole(sPath) : document.ParseFile(sPath)) << c.msHow;
    EXPECT_EQ(document.GetChildren().size(), 2u) << c.msHow << ": " << Dump(&document);
  }
}

TEST_F(XmlDocumentTest, UnknownNodeKeepsWhatWasCopiedBeforeIt) {
  struct tCase {
    const char* msText;
    const char* msError;
    int mlRow, mlCol;
    const char* msTree;
  };
  const tCase vCases[] = {
      {"<Root>\n<A/>\n<!DOCTYPE thing>\n<B/>\n</Root>\n", "Unknown node type (!DOCTYPE thing) found at row 3, column 1",
       3, 1, "<Root><A></></>"},
      {"<R><A x=\"1\"><?pi x?><C/></A><B/></R>", "Unknown node type (?pi x?) found at row 1, column 13", 1, 13,
       "<R><A x=1></></>"},
  };
  for (const tCase& test : vCases) {
    cXmlDocumentTiny document("Old");
    document.CreateChildElement("Stale");
    EXPECT_FALSE(document.ParseFile(Write("unknown.xml", test.msText)));
    EXPECT_EQ(document.GetErrorText(), test.msError);
    EXPECT_EQ(document.GetErrorRow(), test.mlRow);
    EXPECT_EQ(document.GetErrorCol(), test.mlCol);
    EXPECT_EQ(Dump(&document), test.msTree);
  }
}

// The world streamer reads in pieces, and files may come with '\r' line ends: a failure read that
// way tells the same row, column and text as one read in one go with '\n' ends, names it in the
// line, and leaves the tree as a failure leaves it (kept whole, or copied up to an unknown node).
TEST_F(XmlDocumentTest, FailuresReadInPiecesOrWithCarriageReturnsTellTheSamePlace) {
  const std::string sMismatch = "<Root>\n  <A>\n  </B>\n</Root>\n";
  const std::string sUnknown = "<Root>\n  <A/>\n   <?pi x?><B/>\n</Root>\n";
  auto LineEnds = [](const std::string& asText, const std::string& asEnd) {
    std::string sResult;
    for (char c : asText) sResult += c == '\n' ? asEnd : std::string(1, c);
    return sResult;
  };

  // The mismatched end tag is reported at the place a plain read in one go finds it.
  int lMismatchCol = 0;
  {
    cXmlDocumentTiny reference;
    ASSERT_FALSE(reference.ParseFile(Write("reference.xml", sMismatch)));
    ASSERT_EQ(reference.GetErrorRow(), 3);
    lMismatchCol = reference.GetErrorCol();
    // The "</B>" starts at the third byte of its line.
    ASSERT_EQ(lMismatchCol, 3);
  }
  const std::string sMismatchTail = " in line 3, column " + std::to_string(lMismatchCol);

  for (const char* sEnd : {"\n", "\r\n", "\r"}) {
    for (int lPiece : {0, 1, 5, 1048576}) {
      SCOPED_TRACE(testing::Message() << "piece " << lPiece << ", end " << (sEnd[0] == '\r' ? sEnd[1] ? "CRLF" : "CR" : "LF"));
      {
        cXmlDocumentTiny document("Old");
        document.SetAttributeString("k", "v");
        document.CreateChildElement("Keep")->SetAttributeInt("a", 1);
        document.SetReadPieceSize(lPiece);
        test::cLogCapture log;
        EXPECT_FALSE(document.CreateFromFile(Write("mismatch.xml", LineEnds(sMismatch, sEnd))));
        const tString& sError = document.GetErrorText();
        EXPECT_EQ(document.GetErrorRow(), 3);
        EXPECT_EQ(document.GetErrorCol(), lMismatchCol);
        ASSERT_GT(sError.size(), sMismatchTail.size()) << sError;
        EXPECT_EQ(sError.substr(sError.size() - sMismatchTail.size()), sMismatchTail);
        EXPECT_EQ(log.Count("Failed parsing of XML document " + (mDir / "mismatch.xml").string() + ": " + sError + "\n"),
                  1);
        EXPECT_EQ(Dump(&document), "<Old k=v><Keep a=1></></>");
      }
      {
        cXmlDocumentTiny document("Old");
        document.CreateChildElement("Stale");
        document.SetReadPieceSize(lPiece);
        EXPECT_FALSE(document.ParseFile(Write("unknown.xml", LineEnds(sUnknown, sEnd))));
        EXPECT_EQ(document.GetErrorText(), "Unknown node type (?pi x?) found at row 3, column 4");
        EXPECT_EQ(document.GetErrorRow(), 3);
        EXPECT_EQ(document.GetErrorCol(), 4);
        EXPECT_EQ(Dump(&document), "<Root><A></></>");
      }
    }
  }
}

TEST_F(XmlDocumentTest, DocumentWithoutRootElementFails) {
  for (const char* sText : {"<?xml version=\"1.0\"?>\n", "<!-- only a comment -->\n"}) {
    cXmlDocumentTiny document("Old");
    EXPECT_FALSE(document.ParseFile(Write("noroot.xml", sText))) << sText;
    EXPECT_FALSE(document.GetErrorText().empty());
    EXPECT_GE(document.GetErrorRow(), 1);
    EXPECT_EQ(document.GetValue(), "Old");
  }
}

std::string Nested(int alDepth) {
  std::string sText;
  for (int i = 0; i < alDepth; ++i) sText += "<a>";
  for (int i = 0; i < alDepth; ++i) sText += "</a>";
  return sText;
}

TEST_F(XmlDocumentTest, HostileNestingFailsInsteadOfExhaustingTheStack) {
  cXmlDocumentTiny deepest;
  ASSERT_TRUE(deepest.ParseFile(Write("deep.xml", Nested(1024))));
  int lDepth = 0;
  for (cXmlElement* pElement = &deepest; pElement != nullptr; pElement = pElement->GetFirstElement()) ++lDepth;
  EXPECT_EQ(lDepth, 1024);

  for (int lPiece : {0, 65536}) {
    cXmlDocumentTiny document;
    document.SetReadPieceSize(lPiece);
    test::cLogCapture log;
    EXPECT_FALSE(document.CreateFromFile(Write("deeper.xml", Nested(1025))));
    EXPECT_EQ(document.GetErrorText(), "Elements nested deeper than 1024 levels in line 1, column 3073");
    EXPECT_EQ(document.GetErrorRow(), 1);
    EXPECT_EQ(document.GetErrorCol(), 3073);
    EXPECT_EQ(log.CountContaining(": Elements nested deeper than 1024 levels"), 1);

    EXPECT_FALSE(document.ParseFile(Write("hostile.xml", std::string(300000, '\n') + Nested(200000))));
    EXPECT_EQ(document.GetErrorRow(), 300001);
  }
}

// The straight read counts the depth of plain markup itself and leaves the nesting check of the
// whole text for markup the check scans otherwise than the library reads it.
TEST_F(XmlDocumentTest, StraightReadFindsTheNestingTheCheckFinds) {
  std::string sDeclarations;
  // The check takes a declaration to end at its first '>', and the rest for an element opened.
  for (int i = 0; i < 1100; ++i) sDeclarations += "<?xml version=\"><b>\"?>";
  std::string sLeaf = Nested(1024);
  sLeaf.insert(sLeaf.size() / 2, "<leaf />");
  const struct {
    std::string msText;
    bool mbOk;
  } vCases[] = {
      {"<R>" + sDeclarations + "</R>", false},
      {"<!-- first -->" + Nested(1025), false},
      {"<R a=\"&amp;\">" + Nested(1025) + "</R>", false},
      {Nested(1025), false},
      // The check reads the values read before it as they were.
      {"<R a=\"1\"><A b='2'/><!-- c -->" + Nested(1025) + "</R>", false},
      // An element closed in its tag is not counted.
      {sLeaf, true},
  };
  for (const auto& aCase : vCases) {
    const tWString sPath = Write("nesting.xml", aCase.msText);
    cXmlDocumentTiny streamed, whole;
    EXPECT_EQ(streamed.ParseFile(sPath), aCase.mbOk) << aCase.msText.substr(0, 40);
    EXPECT_EQ(whole.ParseFileWhole(sPath), aCase.mbOk);
    EXPECT_EQ(Dump(&streamed), Dump(&whole));
    EXPECT_EQ(streamed.GetErrorText(), whole.GetErrorText());
    EXPECT_EQ(streamed.GetErrorRow(), whole.GetErrorRow());
    EXPECT_EQ(streamed.GetErrorCol(), whole.GetErrorCol());
    if (!aCase.mbOk) {
      EXPECT_EQ(streamed.GetErrorText().rfind("Elements nested deeper than 1024 levels", 0), 0u);
    }
  }
}

TEST_F(XmlDocumentTest, MarkupInsideCommentsCdataAndValuesIsNotNesting) {
  std::string sOpen;
  for (int i = 0; i < 5000; ++i) sOpen += "<a>";
  const std::string sText = "<Root v=\"" + sOpen + "\" w='" + sOpen + "'><!--" + sOpen + "--><![CDATA[" + sOpen +
                            "]]><B /></Root>";
  cXmlDocumentTiny document;
  ASSERT_TRUE(document.ParseFile(Write("markup.xml", sText))) << document.GetErrorText();
  ASSERT_NE(document.GetFirstElement("B"), nullptr);
  ASSERT_NE(document.GetFirstText(), nullptr);
  EXPECT_EQ(document.GetFirstText()->GetValue(), sOpen);
  EXPECT_EQ(document.GetAttributeString("w"), sOpen);
}

TEST_F(XmlDocumentTest, TruncatedAndMalformedBytesFailCleanly) {
  const std::string vCases[] = {
      "<R>\xf0", "<R>x\xf4\x8f", "<R a=\"\xf0", "<\xf0", "<R>&#x", "<R>&#xFFFFFFFF;", "<R>&", "<R><![CDATA[",
      "<R><!--", "<R a='1", "<R a=1\"", "<?xml", "<R>\xef\xbb", "\xef\xbb\xbf<R", std::string("<R>\0</R>", 8),
      "<R></R\xf0", "<R><A></B></R>", "<R x=\"&#x\xf0",
  };


  for (const std::string& sText : vCases) {
    for (int lPiece : {0, 2}) {
      cXmlDocumentTiny document;
      document.SetReadPieceSize(lPiece);
      EXPECT_FALSE(document.ParseFile(Write("bad.xml", sText))) << sText;
      EXPECT_FALSE(document.GetErrorText().empty()) << sText;
    }
  }
}

TEST_F(XmlDocumentTest, LoadKeepsFileOrderAndSaveUsesNameOrder) {
  cXmlDocumentTiny document;
  ASSERT_TRUE(document.ParseFile(Write("order.xml", "<R b=\"1\" a=\"2\" c=\"3\"><E z=\"1\" y=\"2\" /></R>")));
  EXPECT_EQ(document.GetAttributeOrder(), (tStringList{"b", "a", "c"}));
  ASSERT_TRUE(document.SaveToFile(Path("saved.xml")));
  EXPECT_EQ(Read("saved.xml").rfind("<R a=\"2\" b=\"1\" c=\"3\">", 0), 0u) << Read("saved.xml");
  EXPECT_NE(Read("saved.xml").find("<E y=\"2\" z=\"1\" />"), std::string::npos) << Read("saved.xml");

  // The order is that of the names' bytes, not of letters: capitals before '_' before small
  // letters, a name before its longer forms, a byte of a multi-byte character last.
  cXmlDocumentTiny bytes("R");
  for (const char* sName : {"a", "\xc3\xa9", "_x", "B", "A1", "Z", "A"}) bytes.SetAttributeString(sName, "1");
  ASSERT_TRUE(bytes.SaveToFile(Path("bytes.xml")));
  EXPECT_EQ(Read("bytes.xml"), "<R A=\"1\" A1=\"1\" B=\"1\" Z=\"1\" _x=\"1\" a=\"1\" \xc3\xa9=\"1\" />\n");
  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.ParseFile(Path("bytes.xml"))) << reread.GetErrorText();
  EXPECT_EQ(reread.GetAttributeOrder(), (tStringList{"A", "A1", "B", "Z", "_x", "a", "\xc3\xa9"}));
}

TEST_F(XmlDocumentTest, CommentsAndDeclarationLoadButAreNotSaved) {
  cXmlDocumentTiny document;
  const std::string sText = "<?xml version=\"1.0\"?>\n<!-- before -->\n<R><!-- inside --><A /></R>\n<!-- after -->\n";
  // The library's whole tree passes over the comments inside the root as the straight read does.
  {
    cXmlDocumentTiny whole;
    const std::string sDeeper = "<R><!-- a --><A><!-- b -->t<B /></A><?xml version=\"1.0\"?><C /></R>";
    ASSERT_TRUE(whole.ParseFileWhole(Write("deeper.xml", sDeeper))) << whole.GetErrorText();
    EXPECT_EQ(Dump(&whole), "<R><A>[t]<B></></><C></></>");
    ASSERT_TRUE(whole.ParseFileWhole(Write("comments.xml", sText))) << whole.GetErrorText();
    EXPECT_EQ(Dump(&whole), "<R><A></></>");
  }
  ASSERT_TRUE(document.ParseFile(Write("comments.xml", sText)));
  EXPECT_EQ(Dump(&document), "<R><A></></>");
  ASSERT_TRUE(document.SaveToFile(Path("saved.xml")));
  const std::string sSaved = Read("saved.xml");
  EXPECT_EQ(sSaved.find("<!--"), std::string::npos) << sSaved;
  EXPECT_EQ(sSaved.rfind("<R>", 0), 0u) << sSaved;
}

// Only what lies inside the root element is copied: a node of the library's unknown kind
// before or after the root (a DOCTYPE, a processing instruction) stops nothing, read whole or in
// pieces, and is not saved.
TEST_F(XmlDocumentTest, AnUnknownNodeOutsideTheRootIsNoFailure) {
  const std::string sText = "<!DOCTYPE r>\n<?pi before?>\n<R a=\"1\"><A /></R>\n<?pi after?>\n";
  const tWString sPath = Write("outside.xml", sText);
  for (int lPiece : {0, 4}) {
    cXmlDocumentTiny streamed, whole;
    streamed.SetReadPieceSize(lPiece);
    whole.SetReadPieceSize(lPiece);
    ASSERT_TRUE(streamed.CreateFromFile(sPath)) << lPiece << ": " << streamed.GetErrorText();
    ASSERT_TRUE(whole.ParseFileWhole(sPath)) << lPiece << ": " << whole.GetErrorText();
    for (cXmlDocumentTiny* pDocument : {&streamed, &whole}) {
      EXPECT_EQ(Dump(pDocument), "<R a=1><A></></>") << lPiece;
      EXPECT_TRUE(pDocument->GetErrorText().empty()) << lPiece;
      EXPECT_EQ(pDocument->GetErrorRow(), -1) << lPiece;
      EXPECT_EQ(pDocument->GetErrorCol(), -1) << lPiece;
    }
  }
  cXmlDocumentTiny document;
  ASSERT_TRUE(document.CreateFromFile(sPath));
  ASSERT_TRUE(document.SaveToFile(Path("outside_saved.xml")));
  EXPECT_EQ(Read("outside_saved.xml"), "<R a=\"1\">\n    <A />\n</R>\n");
}

TEST_F(XmlDocumentTest, SavedValuesReadBackUnchanged) {
  const tString vValues[] = {"&#x41;", "a&#x", "&#x26;", "&#x;&#x", "&amp;", "x & y", "<tag>",
                             "\"'",    "1\n2\t3", "a]]>b", "&#65;", "\xc3\xa9t\xc3\xa9", ";&#xx"};
  cXmlDocumentTiny document("Root");
  for (size_t i = 0; i < std::size(vValues); ++i) {
    cXmlElement* pItem = document.CreateChildElement("Item");
    pItem->SetAttributeString("v", vValues[i]);
    pItem->CreateChildText(vValues[i]);
  }
  ASSERT_TRUE(document.SaveToFile(Path("values.xml")));

  for (int lPiece : {0, 64}) {
    cXmlDocumentTiny reread;
    reread.SetReadPieceSize(lPiece);
    ASSERT_TRUE(reread.ParseFile(Path("values.xml"))) << reread.GetErrorText();
    EXPECT_EQ(Dump(&reread), Dump(&document)) << Read("values.xml");
  }
}

// Texts and elements side by side under one parent are saved in their order, each as its kind,
// and read back so by either read.
TEST_F(XmlDocumentTest, MixedTextsAndElementsSaveInTheirOrder) {
  cXmlDocumentTiny document("R");
  document.CreateChildText("first");
  cXmlElement* pB = document.CreateChildElement("B");
  pB->CreateChildText("in b");
  pB->CreateChildElement("C")->SetAttributeString("k", "v");
  pB->CreateChildText("after c");
  document.CreateChildText("middle");
  document.CreateChildElement("D");
  document.CreateChildText("last");
  const std::string sExpected = "<R>[first]<B>[in b]<C k=v></>[after c]</>[middle]<D></>[last]</>";
  ASSERT_EQ(Dump(&document), sExpected);
  ASSERT_TRUE(document.SaveToFile(Path("mixed.xml")));

  for (bool bWhole : {false, true}) {
    cXmlDocumentTiny reread;
    ASSERT_TRUE(bWhole ? reread.ParseFileWhole(Path("mixed.xml")) : reread.ParseFile(Path("mixed.xml")))
        << reread.GetErrorText();
    EXPECT_EQ(Dump(&reread), sExpected) << bWhole << "\n" << Read("mixed.xml");
  }
}

TEST_F(XmlDocumentTest, PlainSaveReplacesTheFileWholeAndKeepsItsMode) {
  Write("map.xml", "<Old />\n");
  fs::permissions(mDir / "map.xml", fs::perms::owner_read | fs::perms::owner_write);
  // A reader that opened the old file keeps reading it whole: the new text went to another file
  // that took its place, instead of overwriting it where it lay.
  std::ifstream oldReader(mDir / "map.xml", std::ios::binary);
  cXmlDocumentTiny document("New");
  document.CreateChildElement("Child");
  ASSERT_TRUE(document.SaveToFile(Path("map.xml")));

  std::stringstream oldText;
  oldText << oldReader.rdbuf();
  EXPECT_EQ(oldText.str(), "<Old />\n");
  EXPECT_EQ(Read("map.xml"), "<New>\n    <Child />\n</New>\n");
  EXPECT_EQ(fs::status(mDir / "map.xml").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(mDir / "map.xml_test"));
}

TEST_F(XmlDocumentTest, SaveGoesToThePathOfAFailedRead) {
  cXmlDocumentTiny document("Root");
  test::cLogCapture log;
  EXPECT_FALSE(document.CreateFromFile(Path("new.xml")));
  ASSERT_TRUE(document.Save());
  EXPECT_EQ(Read("new.xml"), "<Root />\n");

  cXmlDocumentTiny unsaved("Root");
  EXPECT_FALSE(unsaved.Save());
}

// The straight read gives what the library's whole tree gives, for every kind of text, good or
// bad: the same success, tree and error.
TEST_F(XmlDocumentTest, StraightReadMatchesTheWholeTree) {
  const std::string vCases[] = {
      "<R/>",
      "\xef\xbb\xbf<R a=\"1\"/>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R a=\"&#xE9;\">&#233;\xe9</R>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R a=\"&#xE9;\">&#233;</R>",
      "<?XML version=\"1.0\"?><R/>",
      "<!DOCTYPE r><!-- c --><R><A/></R><!-- after -->\n",
      "<R><![CDATA[]]><![CDATA[ a < b ]]>  text  <B>  x  y </B></R>",
      "<R>\n  <!-- in -->\n  <?xml version=\"1.0\"?>\n  <A x='1' y=\"2\"/>\n</R>",
      "<R a=unquoted b=\"2\"/>",
      "<R a=\"1\" a=\"2\"/>",
      "<R a=1\"/>",
      "< R ><A /></R >",
      "<R><A></Ab></R>",
      "<R><A></A ></R>",
      "<R></R><S><T></S>",
      "<R></R>garbage",
      "<R></R><!-- unclosed",
      "<R></R><!DOCTYPE",
      "<R><!-- unclosed </R>",
      "<R><![CDATA[ unclosed </R>",
      "<R><!DOCTYPE x></R>",
      "<R><?pi x?></R>",
      "<R>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&unknown;</R>",
      "<R><\xc3\xa9l\xc3\xa9ment a=\"\xc3\xa9\"/></R>",
      "<R><_u/><:c/><-d/></R>",
      "<R  a = \"1\"  b\t=\t'2'\n/>",
      "<R a=\"1\"b=\"2\"/>",
      "<R / >",
      "<R>text only</R>",
      "<R>   </R>",
      "<R>a<B/>b<C/>c</R>",
      "  \n\t<R/>  \n",
      "<!-- only -->",
      "",
      "<R",
      "<R><A></R>",
      "<R a='<>'>x</R>",
      "<R><A a='1'><B b='2'><C/></B></A><A/></R>",
      // Where a plain name, attribute or space turns into one the library must read.
      "<R a\xc3\xa9=\"1\" b=\"x&amp;y\" c=\"\xc3\xa9\" d='\"' e=\"'\"/>",
      "\xef\xbb\xbf<R a=\"1\"\xef\xbb\xbf b=\"2\" c\xef\xbb\xbf=\"3\"/>",
      "<R a\x7f=\"1\"><A\x7f/><B\xe9/></R>",
      "<R a=\"\xe0\"/>",
      "<R\xe0 a=\"1\"/>",
      "<R a=\"1\"",
      "<R a=\"1",
      "<R a\v=\f\"1\"\r/>",
      "<R><Ab></A></R>",
      "<R><A></A></R\xc3\xa9>",
      "<R><Name a=\"1\"></Nam></R>",
      // A name given twice below the root: in name order, out of it, and after an element
      // with the same names in the same order.
      "<R><A a=\"1\" a=\"2\"/></R>",
      "<R><A b=\"1\" a=\"2\" b=\"3\"/></R>",
      "<R><A b=\"1\" a=\"2\"/><A b=\"1\" a=\"2\"/><A b=\"1\" a=\"2\" b=\"3\"/></R>",
      // Values read where they lie, before the read gives up (at a node the tree has none for,
      // a wrong end tag, a name given twice) and before a node only the check lets it pass.
      "<R v=\"0\"><A a=\"1\" b='2' c=\"\"/><A a=\"3\" b='4' c=\"\"/><!DOCTYPE x></R>",
      "<R v=\"0\"><A a=\"1\" b='2'/><A a=\"3\"></B></R>",
      "<R v=\"0\"><A a=\"1\" b='2'/><A a=\"3\" b='4' a=\"5\"/></R>",
      "<R v=\"0\"><A a=\"1\" b='2'/><!-- c --><A a=\"3\" b=\"&amp;\"/><A a='4' b=\"5\"/></R>",
  };
  for (const std::string& sText : vCases) {
    const tWString sPath = Write("case.xml", sText);
    cXmlDocumentTiny streamed("Old"), whole("Old");
    streamed.CreateChildElement("Stale");
    whole.CreateChildElement("Stale");
    const bool bStreamed = streamed.ParseFile(sPath);
    const bool bWhole = whole.ParseFileWhole(sPath);
    EXPECT_EQ(bStreamed, bWhole) << sText;
    EXPECT_EQ(Dump(&streamed), Dump(&whole)) << sText;
    EXPECT_EQ(streamed.GetErrorText(), whole.GetErrorText()) << sText;
    EXPECT_EQ(streamed.GetErrorRow(), whole.GetErrorRow()) << sText;
    EXPECT_EQ(streamed.GetErrorCol(), whole.GetErrorCol()) << sText;
  }
}

TEST_F(XmlDocumentTest, StraightReadSetsEveryParentAndKeepsRootAttributes) {
  cXmlDocumentTiny document("Old");
  document.SetAttributeString("Kept", "yes");
  ASSERT_TRUE(document.ParseFile(Write("tree.xml", "<R b=\"2\"><A><B/></A><C/></R>")));
  EXPECT_EQ(document.GetAttributeOrder(), (tStringList{"Kept", "b"}));
  cXmlElement* pA = document.GetFirstElement("A");
  ASSERT_NE(pA, nullptr);
  EXPECT_EQ(pA->GetParent(), &document);
  EXPECT_EQ(document.GetFirstElement("C")->GetParent(), &document);
  ASSERT_NE(pA->GetFirstElement("B"), nullptr);
  EXPECT_EQ(pA->GetFirstElement("B")->GetParent(), pA);
}

// A read keeps its attribute texts in one arena its elements share, and texts set afterwards in a
// buffer of the element's own: edits of one element, of one of the elements sharing its names,
// and the document's deletion must leave every other text as read.
TEST_F(XmlDocumentTest, ReadAttributesOutliveEditsAndTheDocument) {
  cXmlElement kept("Kept", nullptr);
  {
    cXmlDocumentTiny document;
    ASSERT_TRUE(document.ParseFile(Write("edit.xml",
                                         "<R><E z=\"1\" b=\"two\" a=\"&amp;3\"/><E z=\"4\" b=\"five\" a=\"6\"/>"
                                         "<E z=\"7\" b=\"eight\" a=\"9\"/></R>")));
    ASSERT_EQ(document.GetChildren().size(), 3u);
    cXmlElement* pFirst = document.GetChildren()[0]->ToElement();
    cXmlElement* pSecond = document.GetChildren()[1]->ToElement();
    // Set again, a value leaves the others' texts in place, also while the element's buffer grows.
    const char* pZ = pFirst->GetAttribute("z");
    pFirst->SetAttributeString("b", std::string(500, 'x'));
    pFirst->SetAttributeString("b", "short");
    pFirst->SetAttributeString("b", std::string(200, 'y'));
    EXPECT_EQ(pZ, pFirst->GetAttribute("z"));
    EXPECT_STREQ(pZ, "1");
    // A value taken from another attribute of the element while adding makes its buffer grow.
    for (int i = 0; i < 20; ++i) pFirst->SetAttribute("c" + std::to_string(i), pFirst->GetAttribute("b"));
    EXPECT_EQ(pFirst->GetAttributeString("c19"), std::string(200, 'y'));
    // The second shares the first's names and name order until it changes.
    pSecond->SetAttributeString("m", "new");
    pSecond->RemoveAttribute("z");
    EXPECT_EQ(pSecond->GetAttributeOrder(), (tStringList{"b", "a", "m"}));
    EXPECT_STREQ(pSecond->GetAttribute("m"), "new");
    EXPECT_EQ(pSecond->GetAttribute("z"), nullptr);
    kept.TakeChildrenOf(document);
  }
  ASSERT_EQ(kept.GetChildren().size(), 3u);
  const cXmlElement* pFirst = kept.GetChildren()[0]->ToElement();
  const cXmlElement* pThird = kept.GetChildren()[2]->ToElement();
  EXPECT_STREQ(pFirst->GetAttribute("a"), "&3");
  EXPECT_STREQ(pFirst->GetAttribute("z"), "1");
  EXPECT_EQ(pFirst->GetAttributeString("b"), std::string(200, 'y'));
  EXPECT_EQ(pThird->GetAttributeOrder(), (tStringList{"z", "b", "a"}));
  std::string sByName;
  pThird->ForEachAttributeByName([&](const tXmlAttribute& aAttribute) {
    sByName += tString(aAttribute.msName) + "=" + aAttribute.msValue.c_str() + " ";
  });
  EXPECT_EQ(sByName, "a=9 b=eight z=7 ");
}

// Values longer than the arena's blocks and elements of many attributes read whole.
TEST_F(XmlDocumentTest, LongValuesAndManyAttributesReadWhole) {
  std::string sText = "<R>";
  std::vector<std::pair<std::string, std::string>> vExpected;
  for (int i = 299; i >= 0; --i) {
    vExpected.emplace_back("n" + std::to_string(i), i % 100 == 0 ? std::string(3 << 20, 'a' + i / 100)
                                                                  : std::to_string(i));
  }
  sText += "<E";
  for (const auto& [sName, sValue] : vExpected) sText += " " + sName + "=\"" + sValue + "\"";
  sText += "/></R>";
  cXmlDocumentTiny document;
  ASSERT_TRUE(document.ParseFile(Write("long.xml", sText)));
  const cXmlElement* pElement = document.GetFirstElement("E");
  ASSERT_NE(pElement, nullptr);
  const std::vector<tXmlAttribute>& vRead = pElement->GetAttributes();
  ASSERT_EQ(vRead.size(), vExpected.size());
  for (size_t i = 0; i < vRead.size(); ++i) {
    EXPECT_EQ(tString(vRead[i].msName), vExpected[i].first);
    EXPECT_EQ(vRead[i].msValue.size(), vExpected[i].second.size()) << vExpected[i].first;
    EXPECT_EQ(std::strlen(vRead[i].msValue.c_str()), vExpected[i].second.size()) << vExpected[i].first;
    EXPECT_TRUE(pElement->GetAttributeString(vExpected[i].first) == vExpected[i].second) << vExpected[i].first;
  }
}

}  // namespace
}  // namespace vyke
