/*
 * Checks how combos of static objects travel through the "_StaticObjectBatches" track of a split
 * map: what a save writes and what a load accepts, drops or merges. The tests share one map and
 * one main path. Some build combos in the map and save them, while others save first and then put
 * hand-written track files in place for the load to read. The outcome is mostly compared as text,
 * one string per combo, so a wrong ID, member or order shows up in a single comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapFixture.h"

namespace vyke {
namespace {

using test::cMapObject;

class VykeMapBatchTrack : public test::cMapFixture {
 protected:
  void SetUp() override {
    test::cMapFixture::SetUp();
    mFolder.MakeFolder("levels");
    msMain = mFolder.Path("levels/hall.vkm");
  }
  // The cast is unchecked, so it relies on the format registered as "Split" being of exactly this
  // class.
  cVykeMapFileFormatSplit* Format() const {
    return static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
  }
  // Suffix "StaticObject" with file suffix ".r5" gives the file "hall.vkm_StaticObject.r5", while
  // the root element stays "VYKEMapTrack_StaticObject". The shared ID is read at the time of the
  // call, and the tests here call this only after a save.
  void WriteTrack(const std::string& asSuffix, const std::string& asBody, const std::string& asFileSuffix = "") {
    mFolder.Write("levels/hall.vkm_" + asSuffix + asFileSuffix,
                  "<VYKEMapTrack_" + asSuffix + " ID=\"" + Format()->GetSharedID() + "\" Version=\"1.00\">" + asBody +
                      "</VYKEMapTrack_" + asSuffix + ">");
  }
  // Members are attached before the map is given the combo. A refusal is reported with EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  cEdStaticObjectCombo* AddCombo(int alID, const std::vector<iEdScnObject*>& avMembers) {
    cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(alID);
    for (iEdScnObject* pObject : avMembers) pCombo->AddObject(pObject);
    EXPECT_TRUE(mpMap->AddCombo(pCombo));
    return pCombo;
  }
  // Each combo as "ID:member ID,member ID".
  std::vector<std::string> Combos() const {
    // Combos and members are listed in the order the map holds them, so comparing two results
    // checks order as well. A combo without members gives just "2:".
    std::vector<std::string> vOut;
    for (const auto& pCombo : mpMap->GetCombos()) {
      std::string sText = std::to_string(pCombo->GetID()) + ":";
      for (size_t i = 0; i < pCombo->GetObjects().size(); ++i) {
        sText += (i ? "," : "") + std::to_string(pCombo->GetObjects()[i]->GetID());
      }
      vOut.push_back(sText);
    }
    return vOut;
  }
  static std::string Id(const iEdObject* apObject) { return std::to_string(apObject->GetID()); }

  tWString msMain;
};

TEST_F(VykeMapBatchTrack, AMapWithoutCombosWritesAnEmptyListAtEverySave) {
  ASSERT_TRUE(mpMap->Save(msMain));
  const tWString sTrack = msMain + u"_StaticObjectBatches";
  // With the first copy gone, the parse below can succeed only on a file made by the second save.
  cSystem::RemoveFile(sTrack);
  // Nothing changed since the first save, and the file is written again.
  ASSERT_TRUE(mpMap->Save(msMain));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(sTrack));
  EXPECT_EQ(doc.GetValue(), "VYKEMapTrack_StaticObjectBatches");
  cXmlElement* pList = doc.GetFirstElement("StaticObjectBatches");
  ASSERT_NE(pList, nullptr);
  EXPECT_TRUE(pList->GetChildren().empty());
}

TEST_F(VykeMapBatchTrack, ASavedAndReloadedMapKeepsEveryCombosMembers) {
  cMapObject* pA = Make(u"a", u"Static Object");
  cMapObject* pB = Make(u"b");
  cMapObject* pC = Make(u"c", u"Static Object");
  // The IDs 0, 4 and 2 are out of order with gaps, and the last combo has no members, so a load
  // that renumbers, reorders or skips empty combos fails the comparison.
  AddCombo(0, {pA, pB});
  AddCombo(4, {pC});
  AddCombo(2, {});
  const std::vector<std::string> vBefore = Combos();
  ASSERT_TRUE(mpMap->Save(msMain));
  // The reset empties the map's combos, so those compared after the load can only come from the
  // file.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpMap->GetCombos().empty());
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(Combos(), vBefore);
  EXPECT_EQ(mpMap->GetCombo(0)->GetObjects()[1]->GetName(), u"b");
}

// A combo refused for its ID takes no member from the combo that has it, and a refused element
// ends nothing: the ones after it still load.
TEST_F(VykeMapBatchTrack, RefusedCombosTakeNoMembersAndTheRestStillLoad) {
  const std::string sA = Id(Make(u"a")), sB = Id(Make(u"b")), sC = Id(Make(u"c"));
  ASSERT_TRUE(mpMap->Save(msMain));
  // The first element gets ID 2 with "a". The second repeats ID 2 and is refused whole, so "b"
  // joins nothing; a missing ID and a negative one are refused too. The last still loads, with a
  // comma between its IDs, and loses only 999.
  WriteTrack("StaticObjectBatches", "<StaticObjectBatches>"
                                    "<Combo ID=\"2\" ObjIds=\"" + sA + "\"/>"
                                    "<Combo ID=\"2\" ObjIds=\"" + sB + " " + sA + "\"/>"
                                    "<Combo ObjIds=\"" + sB + "\"/>"
                                    "<Combo ID=\"-3\" ObjIds=\"" + sB + "\"/>"
                                    "<Combo ID=\"5\" ObjIds=\"" + sC + ", 999\"/>"
                                    "</StaticObjectBatches>");
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(Combos(), (std::vector<std::string>{"2:" + sA, "5:" + sC}));
}

// A member whose element the load keeps as read (a kind this editor has no type for) is no live
// object, yet it stays in its combo's list at the save and after a reopen; an ID that names
// nothing at all is dropped.
TEST_F(VykeMapBatchTrack, AMemberKeptAsReadStaysInItsComboAtTheSave) {
  const std::string sA = Id(Make(u"a", u"Static Object"));
  ASSERT_TRUE(mpMap->Save(msMain));
  // Drawn from the pool for new IDs, so that the number is not the one "a" has.
  const std::string sGhost = std::to_string(mpMap->GetMainObjectContainer()->GetPoolForNewIDs()->NewID());
  // The element of a kind unknown here goes beside "a" in its track.
  bool bWritten = false;
  // The search goes by content, not by file name: files that do not parse or do not hold "a" are
  // passed over.
  for (const auto& entry : std::filesystem::directory_iterator(cSystem::WideToUtf8(mFolder.Path("levels")))) {
    cXmlDocumentTiny doc;
    if (!doc.ParseFile(cSystem::Utf8ToWide(entry.path().string()))) continue;
    // Searches depth first and returns the parent of the match, since the new element must become
    // a sibling of "a". It is a std::function so that the lambda can call itself by name.
    std::function<cXmlElement*(cXmlElement*)> ParentOfA = [&](cXmlElement* apElem) -> cXmlElement* {
      for (iXmlNode* pNode : apElem->GetChildren()) {
        cXmlElement* pChild = pNode->ToElement();
        if (pChild == nullptr) continue;
        if (pChild->GetValue() == "StaticObject" && pChild->GetAttributeString("ID", "") == sA) return apElem;
        if (cXmlElement* pFound = ParentOfA(pChild)) return pFound;
      }
      return nullptr;
    };
    cXmlElement* pParent = ParentOfA(&doc);
    if (pParent == nullptr) continue;
    cXmlElement* pGhost = pParent->CreateChildElement("GhostLamp");
    pGhost->SetAttributeString("ID", sGhost);
    pGhost->SetAttributeString("Name", "ghost");
    ASSERT_TRUE(doc.SaveToFile(cSystem::Utf8ToWide(entry.path().string())));
    bWritten = true;
  }
  // Without this check, a search that found nothing would surface later as a misleading mismatch
  // in the combo's IDs.
  ASSERT_TRUE(bWritten);
  WriteTrack("StaticObjectBatches",
             "<StaticObjectBatches><Combo ID=\"3\" ObjIds=\"" + sA + " " + sGhost + " 4000000\"/></StaticObjectBatches>");

  // The first pass reads the hand-written track, the second reads what the first one saved, so the
  // kept ID must also survive the editor's own output.
  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass == 0 ? "opened" : "reopened");
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpMap->Load(msMain));
    EXPECT_EQ(Combos(), (std::vector<std::string>{"3:" + sA}));
    ASSERT_TRUE(mpMap->Save(msMain));
    cXmlDocumentTiny saved;
    ASSERT_TRUE(saved.ParseFile(msMain + u"_StaticObjectBatches"));
    cXmlElement* pList = saved.GetFirstElement("StaticObjectBatches");
    ASSERT_NE(pList, nullptr);
    cXmlElement* pCombo = pList->GetFirstElement("Combo");
    ASSERT_NE(pCombo, nullptr);
    // The live list above had only "a", yet the kept ID is written after it; 4000000 is gone.
    EXPECT_EQ(pCombo->GetAttributeString("ObjIds", ""), sA + " " + sGhost);
  }
}

// An object the merge of its track re-creates keeps its combo: the combos are read after the
// merged objects are made.
TEST_F(VykeMapBatchTrack, AnObjectReMadeByAConflictMergeKeepsItsCombo) {
  ASSERT_TRUE(mpMap->Save(msMain));
  const std::string sSection = "<Section Name=\"" + mEditor.GetUserId() + "\"><Objects>";
  auto Object = [](int alStamp, const char* asPos) {
    return "<StaticObject ID=\"268435457\" Name=\"o\" ModStamp=\"" + std::to_string(alStamp) + "\" WorldPos=\"" +
           asPos + "\"/>";
  };
  WriteTrack("StaticObject", sSection + Object(10, "0 0 0") + "</Objects></Section>", ".mine");
  // The older revision has no object, so both sides added the same ID, with stamps 10 and 20.
  WriteTrack("StaticObject", "", ".r5");
  WriteTrack("StaticObject", sSection + Object(20, "1 2 3") + "</Objects></Section>", ".r12");
  // The track itself is not XML, so the object can only come from the three files beside it.
  mFolder.Write("levels/hall.vkm_StaticObject", "<<<<<<< .mine\nnot xml");
  WriteTrack("StaticObjectBatches", "<StaticObjectBatches><Combo ID=\"0\" ObjIds=\"268435457\"/></StaticObjectBatches>");

  ASSERT_TRUE(mpMap->Load(msMain));
  auto* pObject = dynamic_cast<iEdScnObject*>(Main()->GetObjectByID(268435457u));
  ASSERT_NE(pObject, nullptr);
  // This is the position from ".r12", the side with the higher stamp; ".mine" had 0 0 0.
  EXPECT_EQ(pObject->GetTranslation(), cVector3f(1, 2, 3));
  EXPECT_EQ(Combos(), (std::vector<std::string>{"0:268435457"}));
  // The link is checked from the object's side too, as the list alone would not show a missing
  // back reference.
  EXPECT_EQ(pObject->GetCombo(), mpMap->GetCombo(0));
}

// A conflict in the track itself: the incoming revision's combos replace the local ones.
TEST_F(VykeMapBatchTrack, AConflictTakesTheIncomingCombosAsAWhole) {
  const std::string sA = Id(Make(u"a")), sB = Id(Make(u"b"));
  AddCombo(0, {});
  ASSERT_TRUE(mpMap->Save(msMain));
  // Combo 0 is only in the local file and combo 7 only in the incoming one, so joining both sides
  // would give two combos where one is expected.
  WriteTrack("StaticObjectBatches", "<StaticObjectBatches><Combo ID=\"0\" ObjIds=\"" + sA + "\"/>"
                                    "</StaticObjectBatches>", ".mine");
  WriteTrack("StaticObjectBatches", "<StaticObjectBatches/>", ".r3");
  WriteTrack("StaticObjectBatches", "<StaticObjectBatches><Combo ID=\"7\" ObjIds=\"" + sB + "\"/>"
                                    "</StaticObjectBatches>", ".r4");
  mFolder.Write("levels/hall.vkm_StaticObjectBatches", "<<<<<<< .mine\nnot xml");
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(Combos(), (std::vector<std::string>{"7:" + sB}));
  // Losing its combo must not cost "a" its place in the map: the object is still there, and its
  // combo pointer is null.
  EXPECT_EQ(Main()->GetObjectByID(static_cast<uint32_t>(std::stoul(sA)))->GetName(), u"a");
  EXPECT_EQ(dynamic_cast<iEdScnObject*>(Main()->GetObjectByID(static_cast<uint32_t>(std::stoul(sA))))->GetCombo(),
            nullptr);
}

}  // namespace
}  // namespace vyke
