#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/script_api/ScriptFileAccess.h"
#include "engine/system/String.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

class XmlScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  void TearDown() override { cScriptFileAccess::SetAllowedFolders({}); }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
test::cScriptApiTestEngine* XmlScriptApiTest::gpEngine = nullptr;

TEST_F(XmlScriptApiTest, CastsAndChildIterators) {
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  asIScriptModule* pModule = Script().Build("xml", R"(
    tString Walk(iXmlDocument@ doc) {
      cXmlElement@ a = doc.CreateChildElement("a");
      cXmlText@ t = doc.CreateChildText("words");
      doc.CreateChildElement("b");
      iXmlNode@ asNode = a;
      iXmlNode@ textNode = t;
      iXmlNode@ docNode = doc;
      tString s = "" + (cast<cXmlElement>(textNode) is null) + " " + (cast<cXmlElement>(docNode) is doc) + " " +
                  (asNode is a) + " " + (cast<cXmlText>(textNode) is t);
      cXmlNodeListIterator@ empty = a.GetChildIterator();
      s += " " + empty.HasNext() + " " + (empty.Next() is null) + " " + (empty.PeekNext() is null);
      cXmlNodeListIterator@ one = doc.GetChildIterator();
      cXmlNodeListIterator@ two = doc.GetChildIterator();
      s += " " + (one.PeekNext() is one.PeekNext()) + " " + (one.Next() is asNode) + " " + one.Next().GetValue() + " " +
           two.Next().GetValue() + " " + one.Next().GetValue() + " " + one.HasNext();
      a.SetAttributeInt("n", 5);
      return s + " " + a.GetAttributeInt("n", 0) + " " + (a.GetParent() is docNode);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cXmlDocumentTiny doc;
  EXPECT_EQ(Script().RunWith(pModule, "tString Walk(iXmlDocument@)", &doc),
            "true true true true false true true true true words a b false 5 true");
  EXPECT_EQ(doc.GetFirstElement("a")->GetAttributeInt("n", 0), 5);
}

// Documents read and write files only inside the game's folders.
TEST_F(XmlScriptApiTest, DocumentFilesStayInsideTheGameFolders) {
  test::cTempFolder game;
  test::cTempFolder elsewhere;
  game.Write("in.xml", "<Root A=\"1\"/>");
  elsewhere.Write("secret.xml", "<Secret/>");
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  const tString sGame = cString::To8Char(game.Path());
  const tString sElse = cString::To8Char(elsewhere.Path());
  asIScriptModule* pModule = Script().Build("xmlfiles", (R"(
    tString Files(iXmlDocument@ doc) {
      tString s = "" + doc.CreateFromFile(cString_To16Char(")" + sGame + R"(/in.xml")) + " " + doc.GetAttributeInt("A", 0);
      s += " " + doc.SaveToFile(cString_To16Char(")" + sGame + R"(/out.xml"));
      s += " " + doc.SaveToFile(cString_To16Char(")" + sElse + R"(/out.xml"));
      s += " " + doc.CreateFromFile(cString_To16Char(")" + sElse + R"(/secret.xml"));
      return s;
    }
  )").c_str());
  ASSERT_NE(pModule, nullptr);
  cXmlDocumentTiny doc;
  test::cLogCapture log;
  EXPECT_EQ(Script().RunWith(pModule, "tString Files(iXmlDocument@)", &doc), "true 1 true false false");
  EXPECT_EQ(log.CountContaining("is outside the game's folders, refused"), 2);
  EXPECT_TRUE(std::filesystem::exists(game.Root() / "out.xml"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.Root() / "out.xml"));
}

// Scripts read where a read failed, and Save writes back to the path of the last read.
TEST_F(XmlScriptApiTest, ErrorPositionAndSaveToTheReadPath) {
  test::cTempFolder game;
  game.Write("good.xml", "<Root A=\"1\"/>");
  game.Write("bad.xml", "<Root>\n<A/>\n<!DOCTYPE thing>\n</Root>\n");
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  const tString sGame = cString::To8Char(game.Path());
  asIScriptModule* pModule = Script().Build("xmlerrors", (R"(
    tString Errors(iXmlDocument@ doc) {
      tString s = "" + doc.CreateFromFile(cString_To16Char(")" + sGame + R"(/good.xml")) + " " + doc.GetErrorRow() + " " +
                  doc.GetErrorCol();
      doc.SetAttributeInt("A", 2);
      s += " " + doc.Save();
      s += " " + doc.CreateFromFile(cString_To16Char(")" + sGame + R"(/bad.xml")) + " " + doc.GetErrorRow() + " " +
           doc.GetErrorCol();
      return s;
    }
  )").c_str());
  ASSERT_NE(pModule, nullptr);
  cXmlDocumentTiny doc;
  EXPECT_EQ(Script().RunWith(pModule, "tString Errors(iXmlDocument@)", &doc), "true -1 -1 true false 3 1");
  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(game.Path() + u"/good.xml"));
  EXPECT_EQ(reread.GetAttributeInt("A", 0), 2);
}

}  // namespace
}  // namespace vyke
