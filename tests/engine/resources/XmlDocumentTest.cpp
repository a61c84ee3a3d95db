#include "engine/resources/XmlDocumentTiny.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/system/System.h"
#include "engine/system/XmlText.h"
#include "tests/support/LogCapture.h"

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

TEST_F(XmlDocumentTest, ReadsInSmallPieces) {
  cXmlDocumentTiny document;
  document.SetReadPieceSize(7);
  ASSERT_TRUE(document.CreateFromFile(Write("map.vkm", kSample)));
  EXPECT_EQ(document.GetChildren().size(), 3u);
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
  EXPECT_GT(document.GetErrorCol(), 0);
  EXPECT_NE(document.GetErrorText().find(" in line 3, column "), std::string::npos) << document.GetErrorText();
  EXPECT_EQ(log.CountContaining("Failed parsing of XML document " + (mDir / "bad.xml").string() + ": "), 1);

  for (const char* sText : {"", "not xml at all", "<Root", "<Root a=\"1></Root>", "\xff\xfe<\x00"}) {
    cXmlDocumentTiny other;
    EXPECT_FALSE(other.CreateFromFile(Write("bad2.xml", sText))) << sText;
  }
}

TEST_F(XmlDocumentTest, UnknownNodeStopsTheRead) {
  cXmlDocumentTiny document;
  EXPECT_FALSE(document.ParseFile(Write("unknown.xml", "<Root>\n<!DOCTYPE thing>\n</Root>\n")));
  EXPECT_EQ(document.GetErrorText().rfind("Unknown node type (", 0), 0u) << document.GetErrorText();
  EXPECT_EQ(document.GetErrorRow(), 2);
}

TEST_F(XmlDocumentTest, SaveToFilePrintsAttributesInNameOrder) {
  cXmlDocumentTiny document("Root");
  document.SetAttributeString("b", "2");
  document.SetAttributeString("a", "1");
  document.CreateChildElement("Child")->CreateChildText("text");
  ASSERT_TRUE(document.SaveToFile(Path("out.xml")));
  EXPECT_EQ(Read("out.xml").substr(0, 18), "<Root a=\"1\" b=\"2\">");
  EXPECT_FALSE(document.SaveToFile(u""));
  EXPECT_FALSE(document.SaveToFile(Path("no/such/folder/out.xml")));

  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(Path("out.xml")));
  EXPECT_EQ(reread.GetFirstElement("Child")->GetFirstText()->GetValue(), "text");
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

}  // namespace
}  // namespace vyke
