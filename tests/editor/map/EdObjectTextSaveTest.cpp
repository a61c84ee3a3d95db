// Objects saved through the text writer print the bytes the document prints when it holds their
// elements, and a map saved by either format is the text its own tree prints when read back.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/map/EdKeptElements.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/world/EdObjectTextWriter.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlPrintedElements.h"
#include "engine/system/XmlWriter.h"
#include "tests/editor/map/MapFixture.h"

namespace vyke {
namespace {

using test::cMapObject;

constexpr int kPropNote = 50;

// An object with a note saved as an attribute; by its note's first letter it also writes a nested
// element with a text and an empty one, an element beside its own, or is not saved at all.
class cNoteObject : public cMapObject {
 public:
  using cMapObject::cMapObject;
  bool SetPropertyString(int alId, const tString& asValue) override {
    if (alId != kPropNote) return cMapObject::SetPropertyString(alId, asValue);
    msNote = asValue;
    return true;
  }
  bool GetPropertyString(int alId, tString& asValue) override {
    if (alId != kPropNote) return cMapObject::GetPropertyString(alId, asValue);
    asValue = msNote;
    return true;
  }
  bool CanBeSaved() const override { return msNote.rfind("unsaved", 0) != 0; }
  tString msNote;
};

class cNoteData : public test::cMapObjectData {
 public:
  using cMapObjectData::cMapObjectData;
  iEdObject* CreateTypeSpecificObject() override { return new cNoteObject(this); }
  bool SaveSpecificToElement(cXmlElement* apElement) override {
    if (!cMapObjectData::SaveSpecificToElement(apElement)) return false;
    const tString& sNote = GetString(kPropNote);
    if (sNote.rfind("nested", 0) == 0) {
      cXmlElement* pLines = apElement->CreateChildElement("Lines");
      pLines->CreateChildElement("Line")->CreateChildText("a < b & \"c\" > d, \xC3\xA9t\xC3\xA9");
      pLines->CreateChildElement("Empty");
      pLines->CreateChildElement("Line")->SetAttributeString("Of", "2 & 3");
    }
    if (sNote.rfind("beside", 0) == 0) apElement->GetParent()->CreateChildElement("Beside")->SetAttributeInt("N", 1);
    // Set again: the attribute keeps its first place with the last value.
    if (sNote.rfind("twice", 0) == 0) apElement->SetAttributeString("Note", "second");
    return true;
  }
};

class cNoteType : public test::cMapObjectType {
 public:
  cNoteType() : cMapObjectType(u"Note", "Note") { AddStringProperty(kPropNote, "Note", ""); }
  iEdObjectData* CreateTypeSpecificData() override { return new cNoteData(this); }
};

std::string Printed(const cXmlElement& aRoot) {
  cXmlWriter text;
  aRoot.WriteXml(text, 0);
  return std::string(text.GetText());
}

std::string ReadFile(const tWString& asPath) {
  std::ifstream file(cSystem::WideToUtf8(asPath), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class EdObjectTextSave : public test::cMapFixture {
 protected:
  void AddTypes() override { mpMap->AddType(new cNoteType()); }

  cNoteObject* MakeNote(const tWString& asName, const tString& asNote) {
    auto* pObject = static_cast<cNoteObject*>(Make(asName, u"Note"));
    if (pObject) pObject->msNote = asNote;
    return pObject;
  }
  // Notes that escape every reserved character, carry UTF-8 and take each path of the kind.
  std::vector<iEdObject*> VariedObjects() {
    std::vector<iEdObject*> vObjects;
    for (const auto& [sName, sNote] : std::vector<std::pair<tWString, tString>>{
             {u"Plain", "plain"},
             {u"Quote\"Amp&Lt<Gt>", "say \"a\" & <b> 'c'"},
             {u"Cafe", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"},
             {u"Empty", ""},
             {u"Nested", "nested & <deep>"},
             {u"Hidden", "unsaved"},
             {u"Beside", "beside"},
             {u"Twice", "twice"},
             {u"Last", "line\nbreak\ttab"},
         }) {
      vObjects.push_back(MakeNote(sName, sNote));
    }
    vObjects.push_back(Make(u"Crate&"));
    return vObjects;
  }
};

TEST_F(EdObjectTextSave, ObjectsPrintedByTheWriterAreTheBytesOfTheirElementsInTheTree) {
  const std::vector<iEdObject*> vObjects = VariedObjects();
  cEdKeptElements kept;

  cXmlElement treeRoot("Map", nullptr);
  cXmlElement* pTreeObjects = treeRoot.CreateChildElement("Contents")->CreateChildElement("Objects");
  for (iEdObject* pObject : vObjects) ASSERT_TRUE(kept.SaveObject(Main(), pObject, pTreeObjects));

  const std::string sTree = Printed(treeRoot);
  // The same text whatever count of objects the writer was told to expect, its room too small,
  // as large as the text, larger or never reserved.
  for (const size_t lExpected : {size_t(0), size_t(2), vObjects.size(), size_t(100000)}) {
    SCOPED_TRACE(lExpected);
    cXmlElement textRoot("Map", nullptr);
    cXmlElement* pTextObjects = textRoot.CreateChildElement("Contents")->CreateChildElement("Objects");
    cEdObjectTextWriter writer(pTextObjects);
    writer.ExpectObjects(lExpected);
    for (iEdObject* pObject : vObjects) ASSERT_TRUE(kept.SaveObject(Main(), pObject, writer));
    writer.Attach();
    EXPECT_EQ(Printed(textRoot), sTree);
  }
  // The cases reached the text: the reserved characters escaped, UTF-8 as is, nesting indented.
  EXPECT_NE(sTree.find("Name=\"Quote&quot;Amp&amp;Lt&lt;Gt&gt;\""), std::string::npos);
  EXPECT_NE(sTree.find("Note=\"say &quot;a&quot; &amp; &lt;b&gt; 'c'\""), std::string::npos);
  EXPECT_NE(sTree.find("Note=\"\xE6\x97\xA5\xE6\x9C\xAC \xC3\xBC\xC3\x9F \xF0\x9F\x98\x80\""), std::string::npos);
  EXPECT_NE(sTree.find(" Note=\"nested &amp; &lt;deep&gt;\">\n                <Lines>\n"
                       "                    <Line>a &lt; b &amp; &quot;c&quot; &gt; d, \xC3\xA9t\xC3\xA9</Line>\n"
                       "                    <Empty />\n                    <Line Of=\"2 &amp; 3\" />\n"
                       "                </Lines>\n            </Note>\n"),
            std::string::npos);
  EXPECT_NE(sTree.find("\n            <Beside N=\"1\" />\n            <Note "), std::string::npos);
  EXPECT_EQ(sTree.find("unsaved"), std::string::npos);
  EXPECT_NE(sTree.find("Note=\"second\""), std::string::npos);
}

TEST_F(EdObjectTextSave, NothingPrintedLeavesTheParentEmptyAndAFailureIsReported) {
  cXmlElement root("Map", nullptr);
  cXmlElement* pObjects = root.CreateChildElement("Objects");
  cEdKeptElements kept;
  cEdObjectTextWriter writer(pObjects);
  ASSERT_TRUE(kept.SaveObject(Main(), MakeNote(u"Hidden", "unsaved"), writer));
  writer.Attach();
  EXPECT_EQ(Printed(root), "<Map>\n    <Objects />\n</Map>\n");

  cMapObject* pFailing = Make(u"Failing");
  pFailing->mbFailSave = true;
  cEdObjectTextWriter failing(pObjects);
  EXPECT_FALSE(kept.SaveObject(Main(), pFailing, failing));
}

// The text of a node of printed elements stands where its elements would, at any depth.
TEST(XmlPrintedElements, TheTreeWithPrintedChildrenPrintsAsTheTreeWithTheElements) {
  cXmlElement elements("Root", nullptr);
  cXmlElement* pDeep = elements.CreateChildElement("A")->CreateChildElement("B");
  pDeep->SetAttributeString("Kind", "x<y");
  pDeep->CreateChildElement("C")->SetAttributeString("V", "1 & 2");
  pDeep->CreateChildElement("D")->CreateChildText("\"t\"");

  cXmlElement printed("Root", nullptr);
  cXmlElement* pPrintedDeep = printed.CreateChildElement("A")->CreateChildElement("B");
  pPrintedDeep->SetAttributeString("Kind", "x<y");
  const int lLevel = cXmlPrintedElements::ChildLevel(pPrintedDeep);
  EXPECT_EQ(lLevel, 3);
  cXmlWriter text;
  for (const iXmlNode* pNode : pDeep->GetChildren()) pNode->WriteXml(text, lLevel);
  pPrintedDeep->AddChild(new cXmlPrintedElements(pPrintedDeep, std::move(text), lLevel));
  EXPECT_TRUE(text.GetText().empty());

  EXPECT_EQ(Printed(printed), Printed(elements));
  EXPECT_EQ(Printed(elements),
            "<Root>\n    <A>\n        <B Kind=\"x&lt;y\">\n            <C V=\"1 &amp; 2\" />\n"
            "            <D>&quot;t&quot;</D>\n        </B>\n    </A>\n</Root>\n");
}

// A saved map read back and printed by the tree gives its own bytes: the printed objects are
// indented, escaped and closed as the tree prints elements.
TEST_F(EdObjectTextSave, AMapSavedInEitherFormatIsTheTextItsTreePrints) {
  VariedObjects();
  mFolder.MakeFolder("levels");
  // The old format's one file, and the split format's main file and tracks.
  for (const char* sMap : {"old.map", "split.vkm"}) {
    SCOPED_TRACE(sMap);
    ASSERT_TRUE(mpMap->Save(mFolder.Path(tString("levels/") + sMap)));
    size_t lObjectFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cSystem::WideToUtf8(mFolder.Path("levels")))) {
      const std::string sFile = entry.path().filename().string();
      if (sFile.rfind(sMap, 0) != 0 || (sFile.size() > std::strlen(sMap) && sFile[std::strlen(sMap)] != '_')) continue;
      SCOPED_TRACE(sFile);
      const std::string sSaved = ReadFile(cSystem::Utf8ToWide(entry.path().string()));
      if (sSaved.find("Quote&quot;Amp&amp;Lt&lt;Gt&gt;") != std::string::npos) ++lObjectFiles;
      cXmlDocumentTiny doc;
      ASSERT_TRUE(doc.ParseFile(cSystem::Utf8ToWide(entry.path().string())));
      EXPECT_EQ(Printed(doc), sSaved);
    }
    EXPECT_EQ(lObjectFiles, 1u);
  }
}

}  // namespace
}  // namespace vyke
