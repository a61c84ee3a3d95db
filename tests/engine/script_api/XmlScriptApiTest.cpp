/*
 * Runs scripts that build, cast, walk, load and save XML documents, and compares what they report
 * with what C++ finds. A test hands a C++ document to a script function, which strings its results
 * together into one text, so a single comparison covers many calls in order. Where a script saves,
 * most tests read the file into a fresh document to see what reached the disk. The script engine
 * is shared by the suite, and so is the list of folders scripts may touch, which the tests set
 * before running a script that uses files and TearDown empties.
 */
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

// The modules live in one engine, so each test builds its own under a different name.
class XmlScriptApiTest : public ::testing::Test {
 protected:
  // Created before the first test and deleted after the last, so the API is registered once and
  // not for each test.
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  // The list is static and would otherwise still name the finished test's folder when the next
  // test starts.
  void TearDown() override { cScriptFileAccess::SetAllowedFolders({}); }
  // Valid only between SetUpTestSuite and TearDownTestSuite, as the pointer is null outside them.
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
test::cScriptApiTestEngine* XmlScriptApiTest::gpEngine = nullptr;

TEST_F(XmlScriptApiTest, CastsAndChildIterators) {
  // Calling front() on an empty log would be undefined, but the message is evaluated only when the
  // expectation fails, and then the log has a line.
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  // The document's children are a, the text "words" and b, in that order. The iterator two still
  // gives "a" after one has moved past two children, so each iterator keeps its own position. The
  // element a has no children, and there both Next and PeekNext give null.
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
  // The first four results are the casts and identities, "false true true" is the empty iterator,
  // and "true true" shows that PeekNext does not advance. Then come the values "words a b", the
  // exhausted iterator, the attribute and the parent.
  EXPECT_EQ(Script().RunWith(pModule, "tString Walk(iXmlDocument@)", &doc),
            "true true true true false true true true true words a b false 5 true");
  // Read through the C++ object, which shows the script changed this very document and not a copy.
  EXPECT_EQ(doc.GetFirstElement("a")->GetAttributeInt("n", 0), 5);
}

// Each kind of attribute a script writes is read back, in the script and from the saved file by
// the engine; missing attributes give the defaults; the To... and first-child lookups give the
// node of their kind or null, and GetType tells the kinds apart (a text node is 1, which the
// script enumeration has no name for).
TEST_F(XmlScriptApiTest, AttributesOfEveryKindAndTheKindLookups) {
  test::cTempFolder game;
  // Has to precede the script run, because a save outside the listed folders is refused.
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  // The path is pasted into a string literal of the script, hence the 8-bit form; the script
  // converts it back with cString_To16Char.
  const tString sFile = cString::To8Char(game.Path()) + "/kinds.xml";
  // The bars in the result split it into three groups: attributes read back, defaults for the
  // missing "None", and kind lookups. The defaults differ from the stored values, so 4.5 can't be
  // mistaken for the radius of 2.5. The text becomes "shine" only after "glow" went into the
  // result, so the result and the saved file hold different words.
  asIScriptModule* pModule = Script().Build("xmlkinds", (R"(
    tString Kinds(iXmlDocument@ doc) {
      cXmlElement@ e = doc.CreateChildElement("Light");
      cXmlText@ t = e.CreateChildText("glow");
      e.CreateChildElement("Inner");
      e.SetAttributeString("Name", "lamp"); e.SetAttributeFloat("Radius", 2.5f); e.SetAttributeBool("On", true);
      e.SetAttributeVector2f("Size", cVector2f(1.5f, -2)); e.SetAttributeVector3f("Pos", cVector3f(1, 2, -3.25f));
      e.SetAttributeColor("Tint", cColor(0.25f, 0.5f, 0.75f, 1));
      doc.SetAttributeInt("Version", 3);
      cVector2f size = e.GetAttributeVector2f("Size", cVector2f(0, 0));
      cVector3f pos = e.GetAttributeVector3f("Pos", cVector3f(0, 0, 0));
      cColor tint = e.GetAttributeColor("Tint", cColor(0, 0));
      tString s = e.GetAttributeString("Name", "") + " " + e.GetAttributeFloat("Radius", 0) + " " +
                  e.GetAttributeBool("On", false) + " " + size.x + "," + size.y + " " + pos.z + " " + tint.b + " " +
                  doc.GetAttributeInt("Version", 0);
      s += " | " + e.GetAttributeString("None", "dflt") + " " + e.GetAttributeFloat("None", 4.5f) + " " +
           e.GetAttributeBool("None", true) + " " + e.GetAttributeVector3f("None", cVector3f(7, 8, 9)).y + " " +
           e.GetAttributeColor("None", cColor(0.5f, 0.5f)).a;
      iXmlNode@ textNode = t;
      iXmlNode@ elementNode = e;
      s += " | " + (textNode.ToElement() is null) + " " + (textNode.ToText() is t) + " " + (elementNode.ToText() is null) +
           " " + (elementNode.ToElement() is e) + " " + (e.GetFirstText() is t) + " " + (e.GetFirstText("glow") is t) +
           " " + (e.GetFirstText("dim") is null) + " " + e.GetFirstElement().GetValue() + " " +
           (e.GetFirstElement("None") is null) + " " + (e.GetType() == eXmlNodeType_Element) + " " +
           (int(t.GetType()) == 1) + " " + t.GetValue();
      t.SetValue("shine");
      return s + " " + doc.SaveToFile(cString_To16Char(")" + sFile + R"("));
    }
    tString Unnamed(iXmlDocument@ doc) {
      doc.GetFirstElement("Light").CreateChildElement("");
      return "" + doc.SaveToFile(cString_To16Char(")" + sFile + R"("));
    }
  )").c_str());
  ASSERT_NE(pModule, nullptr);
  // The name given here is the root element's, and the script's doc.SetAttributeInt puts Version
  // on that root.
  cXmlDocumentTiny doc("Lights");
  // Floats joined to a string come out with six decimals, so 2.5f reads "2.500000". The last
  // "true" is what SaveToFile returned.
  EXPECT_EQ(Script().RunWith(pModule, "tString Kinds(iXmlDocument@)", &doc),
            "lamp 2.500000 true 1.500000,-2.000000 -3.250000 0.750000 3 | dflt 4.500000 true 8.000000 0.500000 | "
            "true true true true true true true Inner true true true glow true");

  // A fresh document holds nothing but what the file gave it, while doc would still have the
  // values in memory.
  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(game.Path() + u"/kinds.xml"));
  EXPECT_EQ(reread.GetAttributeInt("Version", 0), 3);
  cXmlElement* pLight = reread.GetFirstElement("Light");
  ASSERT_NE(pLight, nullptr);
  EXPECT_EQ(pLight->GetAttributeString("Name", ""), "lamp");
  // 2.5 and the other fractions used here are exact in binary, so they can be compared for
  // equality after the trip through text.
  EXPECT_EQ(pLight->GetAttributeFloat("Radius", 0), 2.5f);
  EXPECT_TRUE(pLight->GetAttributeBool("On", false));
  EXPECT_EQ(pLight->GetAttributeVector2f("Size", cVector2f(0, 0)), cVector2f(1.5f, -2));
  EXPECT_EQ(pLight->GetAttributeVector3f("Pos", cVector3f(0, 0, 0)), cVector3f(1, 2, -3.25f));
  EXPECT_EQ(pLight->GetAttributeColor("Tint", cColor(0, 0)), cColor(0.25f, 0.5f, 0.75f, 1));
  ASSERT_NE(pLight->GetFirstText(), nullptr);
  EXPECT_EQ(pLight->GetFirstText()->GetValue(), "shine");

  // An element a script names with nothing is no markup: the save is refused and the file stays.
  test::cLogCapture log;
  // Runs on the same document, where Light already holds the text and Inner; the nameless element
  // is added as a third child.
  EXPECT_EQ(Script().RunWith(pModule, "tString Unnamed(iXmlDocument@)", &doc), "false");
  EXPECT_EQ(log.CountContaining("'' is no element or attribute name"), 1);
  cXmlDocumentTiny again;
  ASSERT_TRUE(again.CreateFromFile(game.Path() + u"/kinds.xml"));
  // Two children, the text and Inner, are those of the first save. An overwritten file would not
  // give this count with a third child in it.
  EXPECT_EQ(again.GetFirstElement("Light")->GetChildren().size(), 2u);
}

// Documents read and write files only inside the game's folders.
TEST_F(XmlScriptApiTest, DocumentFilesStayInsideTheGameFolders) {
  test::cTempFolder game;
  test::cTempFolder elsewhere;
  // The attribute gives the script something to read, so a load that returns true without content
  // would still be noticed.
  game.Write("in.xml", "<Root A=\"1\"/>");
  // The file really exists, so the failed read below can't be put down to a missing file.
  elsewhere.Write("secret.xml", "<Secret/>");
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  const tString sGame = cString::To8Char(game.Path());
  const tString sElse = cString::To8Char(elsewhere.Path());
  // The four file calls are a read and a save inside the allowed folder, then a save and a read
  // outside it. With the attribute after the first read, that makes "true 1 true false false".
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
  // One line for the refused save and one for the refused read.
  EXPECT_EQ(log.CountContaining("is outside the game's folders, refused"), 2);
  EXPECT_TRUE(std::filesystem::exists(game.Root() / "out.xml"));
  // The returned false alone would not show that nothing was written, so the folder itself is
  // looked at.
  EXPECT_FALSE(std::filesystem::exists(elsewhere.Root() / "out.xml"));
}

// Scripts read where a read failed, and Save writes back to the path of the last read.
TEST_F(XmlScriptApiTest, ErrorPositionAndSaveToTheReadPath) {
  test::cTempFolder game;
  game.Write("good.xml", "<Root A=\"1\"/>");
  // The DOCTYPE stands at the start of the third line, and that is the position expected from the
  // parser: row 3, column 1.
  game.Write("bad.xml", "<Root>\n<A/>\n<!DOCTYPE thing>\n</Root>\n");
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  const tString sGame = cString::To8Char(game.Path());
  // Save has to come before the read of bad.xml, since a read changes the path Save writes to,
  // even when it fails. Here it still goes to good.xml.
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
  test::cLogCapture log;
  // After a good read, row and column are both -1; after the bad one they are 3 and 1. The "true"
  // between them is Save.
  EXPECT_EQ(Script().RunWith(pModule, "tString Errors(iXmlDocument@)", &doc), "true -1 -1 true false 3 1");
  // Only the damaged file is logged, with its path and what the parser made of it.
  ASSERT_FALSE(doc.GetErrorText().empty());
  // The reason is taken from the document's own error text, so the expected line does not depend
  // on the parser's wording. The text was asserted to be non-empty first, or a line without a
  // reason would match as well.
  EXPECT_EQ(log.Count("Failed parsing of XML document " + sGame + "/bad.xml: " + doc.GetErrorText() + "\n"), 1);
  EXPECT_EQ(log.CountContaining("Failed parsing"), 1);
  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(game.Path() + u"/good.xml"));
  // The file started with A="1", so 2 can only come from the script's Save.
  EXPECT_EQ(reread.GetAttributeInt("A", 0), 2);
}

// A failed read is logged with the path and still makes that path the document's, so a script
// that builds the document and saves it creates the file it tried to read.
TEST_F(XmlScriptApiTest, FailedReadIsLoggedAndSaveWritesToItsPath) {
  test::cTempFolder game;
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  const tString sGame = cString::To8Char(game.Path());
  // Nothing writes new.xml beforehand. The script names the root with SetValue, adds an attribute
  // and a child, and calls Save without a path.
  asIScriptModule* pModule = Script().Build("xmlmissing", (R"(
    tString Missing(iXmlDocument@ doc) {
      tString s = "" + doc.CreateFromFile(cString_To16Char(")" + sGame + R"(/new.xml"));
      doc.SetValue("Root");
      doc.SetAttributeInt("A", 7);
      doc.CreateChildElement("Child").SetAttributeString("Name", "made");
      s += " " + doc.Save();
      return s;
    }
  )").c_str());
  ASSERT_NE(pModule, nullptr);
  cXmlDocumentTiny doc;
  test::cLogCapture log;
  EXPECT_EQ(Script().RunWith(pModule, "tString Missing(iXmlDocument@)", &doc), "false true");
  // Compares the whole line, so the path and the reason "file not found" must both be in it, and
  // it must occur once.
  EXPECT_EQ(log.Count("Failed parsing of XML document " + cString::To8Char(game.Path()) + "/new.xml: file not found\n"), 1);

  cXmlDocumentTiny reread;
  // Succeeds only if Save created the file, because the read before it found none.
  ASSERT_TRUE(reread.CreateFromFile(game.Path() + u"/new.xml"));
  EXPECT_EQ(reread.GetValue(), "Root");
  EXPECT_EQ(reread.GetAttributeInt("A", 0), 7);
  cXmlElement* pChild = reread.GetFirstElement("Child");
  ASSERT_NE(pChild, nullptr);
  EXPECT_EQ(pChild->GetAttributeString("Name", ""), "made");
}

// The document is the root: it has no parent, and it passes for an element and a node. The cast
// to the document is a type test like the others; every method of the node list works through
// a plain node handle of any kind.
TEST_F(XmlScriptApiTest, TheDocumentIsTheRootAndNodeHandlesReachEveryNodeMethod) {
  test::cTempFolder game;
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  const tString sFile = cString::To8Char(game.Path()) + "/nodes.xml";
  // Entity gets the children "body", Part and "tail", and Part is then renamed through a plain
  // node handle. The iterator therefore gives "body Piece tail", a lookup of "Piece" finds the
  // child and one of "Part" finds null. A text node answers the same calls with null and an empty
  // iterator.
  asIScriptModule* pModule = Script().Build("xmlroot", (R"(
    tString Root(iXmlDocument@ doc) {
      cXmlElement@ docElement = doc;
      iXmlNode@ docNode = doc;
      iXmlNode@ node = doc.CreateChildElement("Entity");
      cXmlElement@ entity = node.ToElement();
      iXmlNode@ text = entity.CreateChildText("body");
      tString s = "" + (doc.GetParent() is null) + " " + (cast<iXmlDocument>(docNode) is doc) + " " +
                  (cast<iXmlDocument>(docElement) is doc) + " " + (cast<iXmlDocument>(node) is null) + " " +
                  (cast<iXmlDocument>(entity) is null) + " " + (cast<cXmlText>(node) is null) + " " +
                  (cast<iXmlDocument>(text) is null) + " " + (text.GetParent() is node) + " " +
                  (node.GetParent() is docNode);
      iXmlNode@ child = node.CreateChildElement("Part");
      node.CreateChildText("tail");
      child.SetValue("Piece");
      cXmlNodeListIterator@ it = node.GetChildIterator();
      s += " |";
      while (it.HasNext()) s += " " + it.Next().GetValue();
      s += " | " + node.GetFirstElement().GetValue() + " " + (node.GetFirstElement("Piece") is child) + " " +
           (node.GetFirstElement("Part") is null) + " " + node.GetFirstText().GetValue() + " " +
           node.GetFirstText("tail").GetValue() + " " + (text.GetFirstElement() is null) + " " +
           (text.GetChildIterator().HasNext());
      return s + " " + doc.SaveToFile(cString_To16Char(")" + sFile + R"("));
    }
  )").c_str());
  ASSERT_NE(pModule, nullptr);
  cXmlDocumentTiny doc("Map");
  // The nine values before the first bar are the parent, cast and identity checks; the last "true"
  // is the save.
  EXPECT_EQ(Script().RunWith(pModule, "tString Root(iXmlDocument@)", &doc),
            "true true true true true true true true true | body Piece tail | Piece true true body tail true false true");

  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(game.Path() + u"/nodes.xml"));
  EXPECT_EQ(reread.GetValue(), "Map");
  cXmlElement* pEntity = reread.GetFirstElement("Entity");
  ASSERT_NE(pEntity, nullptr);
  // Found under the new name, so the rename made by the script is in the file too.
  ASSERT_NE(pEntity->GetFirstElement("Piece"), nullptr);
  ASSERT_NE(pEntity->GetFirstText("tail"), nullptr);
}

// Only elements hold children: a child asked of a text node is refused with a line and null,
// rather than handed back and then left out of the save.
TEST_F(XmlScriptApiTest, ATextNodeMakesNoChildren) {
  test::cTempFolder game;
  cScriptFileAccess::SetAllowedFolders({game.Path()});
  const tString sFile = cString::To8Char(game.Path()) + "/text.xml";
  // Three children are asked of the same text node, twice through cXmlText and once through
  // iXmlNode, so the refusal has to hold for both handle types. GetChildIterator still returns an
  // iterator, which simply has nothing to give.
  asIScriptModule* pModule = Script().Build("xmltext", (R"(
    tString Children(iXmlDocument@ doc) {
      cXmlText@ t = doc.CreateChildElement("Note").CreateChildText("body");
      iXmlNode@ node = t;
      tString s = "" + (t.CreateChildElement("Lost") is null) + " " + (t.CreateChildText("gone") is null) + " " +
                  (node.CreateChildElement("Lost") is null) + " " + t.GetChildIterator().HasNext() + " " + t.GetValue();
      return s + " " + doc.SaveToFile(cString_To16Char(")" + sFile + R"("));
    }
  )").c_str());
  ASSERT_NE(pModule, nullptr);
  cXmlDocumentTiny doc("Map");
  test::cLogCapture log;
  EXPECT_EQ(Script().RunWith(pModule, "tString Children(iXmlDocument@)", &doc), "true true true false body true");
  // "Lost" was asked for through both handles, "gone" through one.
  EXPECT_EQ(log.Count("ERROR: CreateChildElement: A text node holds no children; 'Lost' is not added!\n"), 2);
  EXPECT_EQ(log.Count("ERROR: CreateChildText: A text node holds no children; 'gone' is not added!\n"), 1);
  // Two lines and one line make three, so neither the iterator nor the save logged an error of its
  // own.
  EXPECT_EQ(log.CountContaining("ERROR"), 3);

  cXmlDocumentTiny reread;
  ASSERT_TRUE(reread.CreateFromFile(game.Path() + u"/text.xml"));
  cXmlElement* pNote = reread.GetFirstElement("Note");
  ASSERT_NE(pNote, nullptr);
  // Just the text "body" is left under Note; a child that had been added in spite of the null
  // would raise the count.
  ASSERT_EQ(pNote->GetChildren().size(), 1u);
  EXPECT_EQ(pNote->GetFirstText()->GetValue(), "body");
}

}  // namespace
}  // namespace vyke
