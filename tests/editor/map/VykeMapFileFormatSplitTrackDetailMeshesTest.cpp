#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"
#include "editor/world/EdObjectType.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlText.h"
#include "tests/editor/map/MapTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

std::vector<cXmlElement*> Children(cXmlElement* apParent) {
  std::vector<cXmlElement*> vOut;
  if (apParent == nullptr) return vOut;
  for (iXmlNode* pNode : apParent->GetChildren()) {
    if (cXmlElement* pElem = pNode->ToElement()) vOut.push_back(pElem);
  }
  return vOut;
}

std::string Text(cXmlElement* apParent, const char* asName) {
  cXmlElement* pElem = apParent->GetFirstElement(asName);
  cXmlText* pText = pElem ? pElem->GetFirstText() : nullptr;
  return pText ? pText->GetValue() : std::string();
}

cEdDetailMeshRecord Record(uint32_t alID, float afX = 0) {
  cEdDetailMeshRecord rec;
  rec.mlID = alID;
  rec.mvPosition[0] = afX;
  return rec;
}

// The map has the detail-mesh entities' type, so that their entry tells the track to save.
class VykeMapDetailMeshTrack : public test::cMapFixture {
 protected:
  void AddTypes() override { mpMap->AddType(new test::cMapObjectType(u"Detail Mesh Entity", "DetailMeshEntity")); }
  void SetUp() override {
    test::cMapFixture::SetUp();
    mFolder.MakeFolder("levels");
    msMain = mFolder.Path("levels/hall.vkm");
  }
  cVykeMapFileFormatSplit* Format() const {
    return static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
  }
  cVykeMapFileFormatSplitTrackDetailMeshes* Track() const {
    for (const auto& pTrack : Format()->GetTracks()) {
      if (auto* p = dynamic_cast<cVykeMapFileFormatSplitTrackDetailMeshes*>(pTrack.get())) return p;
    }
    return nullptr;
  }
  std::vector<cEdDetailMeshRecord>& Records(const tWString& asFile, const tString& asSection) {
    return mpMap->GetOrCreateDetailMesh(asFile)->GetOrCreateInstanceList(asSection)->GetRecords();
  }
  std::unique_ptr<cXmlDocumentTiny> Saved() {
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    EXPECT_TRUE(pDoc->ParseFile(msMain + u"_DetailMeshes"));
    return pDoc;
  }
  // Reads a track root holding the body.
  void ReadBody(const std::string& asBody) {
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(mFolder.Write("body.xml", "<VYKEMapTrack_DetailMeshes>" + asBody +
                                                         "</VYKEMapTrack_DetailMeshes>")));
    EXPECT_TRUE(Track()->Read(&doc));
  }

  tWString msMain;
};

// Two users, copies only in the second one's section; the mesh whose lowest copy ID is 7 comes
// before the one whose lowest is 9, although the map made it second.
TEST_F(VykeMapDetailMeshTrack, SectionsFollowTheUsersAndMeshesTheirLowestCopyID) {
  mpMap->RegisterUser(u"other@host", 0xFFFFFFFFull);
  Records(u"grass.dae", "other@host") = {Record(9), Record(12)};
  Records(u"stone.dae", "other@host") = {Record(10), Record(7)};
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pDoc = Saved();
  cXmlElement* pMeshes = pDoc->GetFirstElement("DetailMeshes");
  ASSERT_NE(pMeshes, nullptr);
  EXPECT_EQ(pMeshes->GetAttributeString("MaxRange"), "4000");
  const auto vSections = Children(pMeshes->GetFirstElement("Sections"));
  ASSERT_EQ(vSections.size(), 2u);
  EXPECT_EQ(vSections[0]->GetAttributeString("Name"), mEditor.GetUserId());
  EXPECT_TRUE(Children(vSections[0]).empty());
  EXPECT_EQ(vSections[1]->GetAttributeString("Name"), "other@host");
  const auto vMeshes = Children(vSections[1]);
  ASSERT_EQ(vMeshes.size(), 2u);
  EXPECT_EQ(vMeshes[0]->GetAttributeString("File"), "stone.dae");
  EXPECT_EQ(vMeshes[0]->GetAttributeInt("NumOfInstances"), 2);
  EXPECT_EQ(Text(vMeshes[0], "DetailMeshEntityIDs"), "10 7");
  EXPECT_EQ(vMeshes[1]->GetAttributeString("File"), "grass.dae");
}

TEST_F(VykeMapDetailMeshTrack, CopiesAndTheRangeComeBackAfterASaveAndALoad) {
  cEdDetailMeshRecord rec;
  rec.mlID = 0x80000001u;
  rec.mvPosition[0] = 1.5f, rec.mvPosition[1] = -2, rec.mvPosition[2] = 1e-3f;
  rec.mvRotation[0] = 0.7071068f, rec.mvRotation[2] = 0.7071068f;
  rec.mfRadius = 0.25f;
  rec.mvColor[1] = 0.1f;
  rec.mlModStamp = 0xFFFFFFFFFFull;
  Records(u"grass.dae", mEditor.GetUserId()) = {rec};
  mpMap->SetDetailMeshMaxRange(120.5f);
  ASSERT_TRUE(mpMap->Save(msMain));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpMap->GetDetailMeshes().empty());
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), 120.5f);
  ASSERT_EQ(mpMap->GetDetailMeshes().size(), 1u);
  const auto& vBack = Records(u"grass.dae", mEditor.GetUserId());
  ASSERT_EQ(vBack.size(), 1u);
  EXPECT_EQ(vBack[0].mlID, rec.mlID);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vBack[0].mvPosition[i], rec.mvPosition[i]);
  // Rotations are written with six decimals.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(vBack[0].mvRotation[i], rec.mvRotation[i], 1e-6f);
  EXPECT_EQ(vBack[0].mfRadius, rec.mfRadius);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vBack[0].mvColor[i], rec.mvColor[i]);
  EXPECT_EQ(vBack[0].mlModStamp, rec.mlModStamp);
}

// A range changed by its action after a save makes the track need saving, and the next save
// writes it; a missing "MaxRange" reads as the default.
TEST_F(VykeMapDetailMeshTrack, AChangedRangeIsSavedAndAMissingOneIsTheDefault) {
  ASSERT_TRUE(mpMap->Save(msMain));
  EXPECT_FALSE(Track()->NeedsSave());
  mpHandler->AddAction(mpMap->CreateActionSetDetailMeshMaxRange(250));
  EXPECT_TRUE(mpMap->GetTypeByName(u"Detail Mesh Entity")->GetContainerEntry(Main())->HasChangedSinceSave());
  EXPECT_TRUE(Track()->NeedsSave());
  ASSERT_TRUE(mpMap->Save(msMain));
  EXPECT_FALSE(Track()->NeedsSave());
  EXPECT_EQ(Saved()->GetFirstElement("DetailMeshes")->GetAttributeString("MaxRange"), "250");

  ReadBody("<DetailMeshes><Sections/></DetailMeshes>");
  EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), cVykeMap::kDefaultDetailMeshMaxRange);
  ReadBody("<DetailMeshes MaxRange=\"nan\"/>");
  EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), cVykeMap::kDefaultDetailMeshMaxRange);
}

// Only whole copies are read: the shortest list decides, a piece that is not a number ends its
// list, a missing ModStamp list reads as zeros, and without IDs nothing is read.
TEST_F(VykeMapDetailMeshTrack, OnlyWholeCopiesAreRead) {
  struct tCase {
    const char* msName;
    std::string msLists;
    size_t mlCopies;
  };
  auto Lists = [](const char* asIDs, const char* asPos, const char* asRot, const char* asRadii, const char* asColors,
                  const char* asStamps) {
    std::string s;
    auto Add = [&s](const char* asName, const char* asText) {
      if (asText) s += std::string("<") + asName + ">" + asText + "</" + asName + ">";
    };
    Add("DetailMeshEntityIDs", asIDs);
    Add("DetailMeshEntityPositions", asPos);
    Add("DetailMeshEntityRotations", asRot);
    Add("DetailMeshEntityRadii", asRadii);
    Add("DetailMeshEntityColors", asColors);
    Add("DetailMeshEntityModStamps", asStamps);
    return s;
  };
  const std::vector<tCase> vCases = {
      {"whole", Lists("1 2", "0 0 0 1 1 1", "1 0 0 0 1 0 0 0", "1 2", "1 1 1 0 0 0", "5 6"), 2},
      {"positions short", Lists("1 2", "0 0 0 1 1", "1 0 0 0 1 0 0 0", "1 2", "1 1 1 0 0 0", "5 6"), 1},
      {"rotations short", Lists("1 2 3", "0 0 0 1 1 1 2 2 2", "1 0 0 0 1", "1 2 3", "1 1 1 0 0 0 1 1 1", "5 6 7"),
       1},
      {"radii missing", Lists("1", "0 0 0", "1 0 0 0", nullptr, "1 1 1", "5"), 0},
      {"bad number", Lists("1 x 3", "0 0 0 1 1 1 2 2 2", "1 0 0 0 1 0 0 0 1 0 0 0", "1 2 3", "1 1 1 0 0 0 1 1 1",
                           "5 6 7"), 1},
      {"no stamps", Lists("1 2", "0 0 0 1 1 1", "1 0 0 0 1 0 0 0", "1 2", "1 1 1 0 0 0", nullptr), 2},
      {"stamps short", Lists("1 2", "0 0 0 1 1 1", "1 0 0 0 1 0 0 0", "1 2", "1 1 1 0 0 0", "5"), 1},
      {"no IDs", Lists(nullptr, "0 0 0", "1 0 0 0", "1", "1 1 1", "5"), 0},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpMap->ClearDetailMeshes();
    ReadBody("<DetailMeshes><Sections><Section Name=\"me\"><DetailMesh File=\"grass.dae\" NumOfInstances=\"900000000\">" +
             c.msLists + "</DetailMesh></Section></Sections></DetailMeshes>");
    cEdDetailMesh* pMesh = mpMap->GetDetailMesh(u"grass.dae");
    ASSERT_NE(pMesh, nullptr);
    const auto& vRecords = pMesh->GetOrCreateInstanceList("me")->GetRecords();
    ASSERT_EQ(vRecords.size(), c.mlCopies);
    if (c.mlCopies > 0) {
      EXPECT_EQ(vRecords[0].mlModStamp, c.msLists.find("ModStamps") == std::string::npos ? 0u : 5u);
    }
  }
}

// A mesh named by its binary file is kept, and written again, under its scene file's name; both
// names reach the same detail mesh.
TEST_F(VykeMapDetailMeshTrack, ABinaryMeshNameIsStoredAsItsSceneFile) {
  const std::string sCopy = "<DetailMeshEntityIDs>4</DetailMeshEntityIDs><DetailMeshEntityPositions>1 2 3"
                            "</DetailMeshEntityPositions><DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>"
                            "<DetailMeshEntityRadii>1</DetailMeshEntityRadii><DetailMeshEntityColors>1 1 1"
                            "</DetailMeshEntityColors>";
  ReadBody("<DetailMeshes><Sections><Section Name=\"" + mEditor.GetUserId() +
           "\"><DetailMesh File=\"grass/tuft.MSH\" NumOfInstances=\"1\">" + sCopy +
           "</DetailMesh></Section></Sections></DetailMeshes>");
  ASSERT_EQ(mpMap->GetDetailMeshes().size(), 1u);
  EXPECT_EQ(mpMap->GetDetailMeshes()[0]->GetFile(), u"grass/tuft.dae");
  EXPECT_EQ(mpMap->GetDetailMesh(u"grass/tuft.msh"), mpMap->GetDetailMeshes()[0].get());
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pDoc = Saved();
  cXmlElement* pSections = pDoc->GetFirstElement("DetailMeshes")->GetFirstElement("Sections");
  const auto vMeshes = Children(Children(pSections).at(0));
  ASSERT_EQ(vMeshes.size(), 1u);
  EXPECT_EQ(vMeshes[0]->GetAttributeString("File"), "grass/tuft.dae");
}

// The older layouts, a second element for one file and one without a file.
TEST_F(VykeMapDetailMeshTrack, OlderLayoutsAndRepeatedOrNamelessMeshes) {
  const std::string sCopy = "<DetailMeshEntityIDs>4</DetailMeshEntityIDs><DetailMeshEntityPositions>1 2 3"
                            "</DetailMeshEntityPositions><DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations>"
                            "<DetailMeshEntityRadii>1</DetailMeshEntityRadii><DetailMeshEntityColors>1 1 1"
                            "</DetailMeshEntityColors>";
  test::cLogCapture log;
  ReadBody("<Objects><DetailMesh File=\"a.dae\">" + sCopy + "</DetailMesh><DetailMesh File=\"a.dae\">" + sCopy +
           "</DetailMesh><DetailMesh>" + sCopy + "</DetailMesh></Objects>");
  const tString sFirst = cString::To8Char(mpMap->GetFirstRegisteredUser()->GetName());
  ASSERT_EQ(mpMap->GetDetailMeshes().size(), 1u);
  EXPECT_EQ(Records(u"a.dae", sFirst).size(), 2u);
  EXPECT_EQ(log.Count("  DetailMesh was already present. Merging contents...\n"), 1);
  EXPECT_EQ(log.CountContaining("Could not create DetailMesh!"), 1);

  mpMap->ClearDetailMeshes();
  ReadBody("<Sections><Section Name=\"x@y\"><DetailMesh File=\"b.dae\">" + sCopy + "</DetailMesh></Section></Sections>");
  EXPECT_EQ(Records(u"b.dae", "x@y").size(), 1u);
}

// A new revision of the detail meshes is merged copy by copy against the base revision, as the
// type tracks merge objects: what the revision changed comes in, local edits stay.
TEST_F(VykeMapDetailMeshTrack, ANewRevisionMergesCopyByCopyOnModStamp) {
  struct tCopy {
    uint32_t mlID;
    float mfX;
    float mfRadius;
    uint64_t mlStamp;
  };
  const tString sMe = mEditor.GetUserId();
  // The document the track writes for these copies; the map's own copies are put back after.
  auto Document = [&](const std::vector<tCopy>& avCopies) {
    mpMap->ClearDetailMeshes();
    for (const tCopy& c : avCopies) {
      cEdDetailMeshRecord rec = Record(c.mlID, c.mfX);
      rec.mfRadius = c.mfRadius;
      rec.mlModStamp = c.mlStamp;
      Records(u"rocks.dae", sMe).push_back(rec);
    }
    auto pDoc = std::make_unique<cXmlElement>("VYKEMapTrack_DetailMeshes", nullptr);
    EXPECT_TRUE(Track()->Write(pDoc.get()));
    mpMap->ClearDetailMeshes();
    return pDoc;
  };
  struct tCase {
    const char* msWhat;
    std::vector<tCopy> mvBase, mvNew, mvLive;
    bool mbStays;
    float mfX, mfRadius;
  };
  const std::vector<tCase> vCases = {
      {"changed there only: taken", {{1, 0, 1, 1}}, {{1, 5, 1, 2}}, {{1, 0, 1, 1}}, true, 5, 1},
      {"changed on both sides: value by value", {{1, 0, 1, 1}}, {{1, 0, 0.5f, 2}}, {{1, 7, 1, 3}}, true, 7, 0.5f},
      {"changed here only: kept", {{1, 0, 1, 2}}, {{1, 0, 1, 2}}, {{1, 9, 1, 3}}, true, 9, 1},
      {"new there: added", {}, {{1, 4, 1, 1}}, {}, true, 4, 1},
      {"deleted there: removed", {{1, 0, 1, 1}}, {}, {{1, 0, 1, 1}}, false, 0, 0},
      {"deleted here: stays deleted", {{1, 0, 1, 1}}, {{1, 3, 1, 2}}, {}, false, 0, 0},
      {"made here: kept", {}, {}, {{1, 6, 1, 1}}, true, 6, 1},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    std::unique_ptr<cXmlElement> pBase = Document(c.mvBase);
    std::unique_ptr<cXmlElement> pNew = Document(c.mvNew);
    std::unique_ptr<cXmlElement> pLive = Document(c.mvLive);
    Track()->Read(pLive.get());
    cVykeMapMergeResults results;
    Track()->MergeRevisions(pBase.get(), pNew.get(), results);
    std::vector<cEdDetailMeshRecord> vAll;
    for (const auto& pMesh : mpMap->GetDetailMeshes()) {
      for (const auto& [sSection, pList] : pMesh->GetInstanceLists()) {
        vAll.insert(vAll.end(), pList->GetRecords().begin(), pList->GetRecords().end());
      }
    }
    ASSERT_EQ(vAll.size(), c.mbStays ? 1u : 0u);
    if (c.mbStays) {
      EXPECT_FLOAT_EQ(vAll[0].mvPosition[0], c.mfX);
      EXPECT_FLOAT_EQ(vAll[0].mfRadius, c.mfRadius);
    }
    EXPECT_TRUE(results.IsEmpty());
  }
}

}  // namespace
}  // namespace vyke
