// The detail-mesh track of the split format over a real engine: sections per user, meshes in the
// order of their lowest copy ID, the range, whole copies only, and the merge of a new revision
// copy by copy. The old single-file format writes every section's copies under their mesh.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/world/EdObjectType.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/Scene.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlText.h"
#include "engine/world_loading/WorldLoaderVykeMapOld.h"
#include "tests/editor/map/DetailMeshMapFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XmlChildElements.h"

namespace vyke {
namespace {

std::string Text(cXmlElement* apParent, const char* asName) {
  cXmlElement* pElem = apParent->GetFirstElement(asName);
  cXmlText* pText = pElem ? pElem->GetFirstText() : nullptr;
  return pText ? pText->GetValue() : std::string();
}

// An element as text: name, attributes in order, then its children, texts included.
std::string ElementText(const cXmlElement* apElement) {
  std::string sText = "<" + apElement->GetValue();
  for (const tXmlAttribute& attribute : apElement->GetAttributes()) {
    sText += " " + tString(attribute.msName) + "=\"" + tString(attribute.msValue) + "\"";
  }
  sText += ">";
  for (iXmlNode* pNode : apElement->GetChildren()) {
    if (const cXmlElement* pChild = pNode->ToElement()) {
      sText += ElementText(pChild);
    } else {
      sText += pNode->GetValue();
    }
  }
  return sText + "</" + apElement->GetValue() + ">";
}

cEdDetailMeshRecord Record(uint32_t alID, float afX = 0) {
  cEdDetailMeshRecord rec;
  rec.mlID = alID;
  rec.mvPosition[0] = afX;
  return rec;
}

// One copy's lists as a "DetailMesh" element holds them.
std::string CopyLists(const char* asID) {
  return std::string("<DetailMeshEntityIDs>") + asID +
         "</DetailMeshEntityIDs><DetailMeshEntityPositions>1 2 3</DetailMeshEntityPositions>"
         "<DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations><DetailMeshEntityRadii>1"
         "</DetailMeshEntityRadii><DetailMeshEntityColors>1 1 1</DetailMeshEntityColors>";
}

class VykeMapDetailMeshTrack : public test::cDetailMeshMapFixture {
 protected:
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
    SetLoading(true);
    EXPECT_TRUE(Track()->Read(&doc));
    SetLoading(false);
  }
  // A copy of the file in the section, made as the map makes objects.
  cEdObjDetailMeshEntity* PlaceIn(const tString& asFile, const tString& asSection) {
    cEdDetailMesh* pMesh = mpMap->GetOrCreateDetailMesh(cString::To16Char(asFile));
    cEdDetailMeshRecord rec;
    rec.mlID = iEdObject::kNoID;
    rec.mfRadius = kCubeRadius;
    return pMesh ? pMesh->GetOrCreateInstanceList(asSection)->CreateObject(rec) : nullptr;
  }
  // The copies of a mesh in a section as their records.
  std::vector<cEdDetailMeshRecord> Records(const tWString& asFile, const tString& asSection) const {
    std::vector<cEdDetailMeshRecord> vOut;
    cEdDetailMesh* pMesh = Mesh(asFile);
    cEdDetailMeshInstanceList* pList = pMesh ? pMesh->GetInstanceList(asSection) : nullptr;
    if (pList == nullptr) return vOut;
    for (const cEdObjDetailMeshEntity* pObject : pList->GetObjects()) vOut.push_back(cEdDetailMeshInstanceList::RecordOf(pObject));
    return vOut;
  }
  std::vector<cEdDetailMeshRecord> AllRecords() const {
    std::vector<cEdDetailMeshRecord> vOut;
    for (const auto& pMesh : mpMap->GetDetailMeshes()) {
      for (const auto& [sSection, pList] : pMesh->GetInstanceLists()) {
        for (const cEdObjDetailMeshEntity* pObject : pList->GetObjects()) vOut.push_back(cEdDetailMeshInstanceList::RecordOf(pObject));
      }
    }
    return vOut;
  }
  // A track document of these copies of one mesh in one section.
  std::unique_ptr<cXmlElement> Document(const char* asFile, const tString& asSection,
                                        const std::vector<cEdDetailMeshRecord>& avRecords) {
    auto pRoot = std::make_unique<cXmlElement>("VYKEMapTrack_DetailMeshes", nullptr);
    cXmlElement* pSection = pRoot->CreateChildElement("DetailMeshes")->CreateChildElement("Sections")->CreateChildElement("Section");
    pSection->SetAttributeString("Name", asSection);
    if (avRecords.empty()) return pRoot;
    cXmlElement* pMesh = pSection->CreateChildElement("DetailMesh");
    pMesh->SetAttributeString("File", asFile);
    cEdDetailMeshInstanceList::SaveRecords(pMesh, avRecords);
    return pRoot;
  }
};

// Two users, copies only in the second one's section; the mesh whose lowest copy ID is 7 comes
// before the one whose lowest is 9, although the map made it second.
TEST_F(VykeMapDetailMeshTrack, SectionsFollowTheUsersAndMeshesTheirLowestCopyID) {
  mpMap->RegisterUser(u"other@host", 0xFFFFFFFFull);
  // Moss is made first, but stone has the lowest copy ID.
  ASSERT_NE(mpMap->GetOrCreateDetailMesh(u"moss.dae"), nullptr);
  std::vector<uint32_t> vIDs;
  for (const char* sFile : {"stone.dae", "moss.dae", "stone.dae", "moss.dae"}) {
    cEdObjDetailMeshEntity* pCopy = PlaceIn(sFile, "other@host");
    ASSERT_NE(pCopy, nullptr);
    vIDs.push_back(pCopy->GetID());
  }
  ASSERT_LT(vIDs[0], vIDs[1]);
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pDoc = Saved();
  cXmlElement* pMeshes = pDoc->GetFirstElement("DetailMeshes");
  ASSERT_NE(pMeshes, nullptr);
  EXPECT_EQ(pMeshes->GetAttributeString("MaxRange"), "4000");
  const auto vSections = test::ChildElements(pMeshes->GetFirstElement("Sections"));
  ASSERT_EQ(vSections.size(), 2u);
  EXPECT_EQ(vSections[0]->GetAttributeString("Name"), Me());
  EXPECT_TRUE(test::ChildElements(vSections[0]).empty());
  EXPECT_EQ(vSections[1]->GetAttributeString("Name"), "other@host");
  const auto vMeshes = test::ChildElements(vSections[1]);
  ASSERT_EQ(vMeshes.size(), 2u);
  EXPECT_EQ(cString::GetFileName(vMeshes[0]->GetAttributeString("File")), "stone.dae");
  EXPECT_EQ(vMeshes[0]->GetAttributeInt("NumOfInstances"), 2);
  EXPECT_EQ(Text(vMeshes[0], "DetailMeshEntityIDs"), std::to_string(vIDs[0]) + " " + std::to_string(vIDs[2]));
  EXPECT_EQ(cString::GetFileName(vMeshes[1]->GetAttributeString("File")), "moss.dae");
}

TEST_F(VykeMapDetailMeshTrack, CopiesAndTheRangeComeBackAfterASaveAndALoad) {
  cEdObjDetailMeshEntity* pCopy = Place("grass/tuft.dae", cVector3f(1.5f, -2, 1e-3f), cColor(0, 0.1f, 0, 1));
  ASSERT_NE(pCopy, nullptr);
  pCopy->SetRotation(cVector3f(0, cMath::ToRad(90), 0));
  pCopy->SetScale(cVector3f(0.5f, 0.5f, 0.5f));
  pCopy->SetModStamp(0xFFFFFFFFFFull);
  Main()->UpdateModifiedObjects();
  const uint32_t lID = pCopy->GetID();
  const cDetailMeshInstance saved = pCopy->GetInstance();
  mpMap->SetDetailMeshMaxRange(120.5f);
  ASSERT_TRUE(mpMap->Save(msMain));
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpMap->GetDetailMeshes().empty());
  ASSERT_TRUE(EngineRecords().empty());
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), 120.5f);
  ASSERT_EQ(mpMap->GetDetailMeshes().size(), 1u);
  ASSERT_EQ(All().size(), 1u);
  cEdObjDetailMeshEntity* pBack = All()[0];
  EXPECT_EQ(pBack->GetID(), lID);
  EXPECT_EQ(pBack->GetName(), u"Detail_tuft_0000");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pBack->GetTranslation()[i], saved.mvPosition[i]);
  // A quarter turn about y within the packing's precision.
  EXPECT_NEAR(pBack->GetRotation().y, cMath::ToRad(90), 1e-3f);
  EXPECT_NEAR(pBack->GetScale().x, 0.5f, 1e-5f);
  EXPECT_EQ(pBack->GetInstance().mvColor[1], saved.mvColor[1]);
  EXPECT_EQ(pBack->GetModStamp(), 0xFFFFFFFFFFull);
  ASSERT_EQ(EngineRecords().size(), 1u);
  EXPECT_NEAR(EngineRecords()[0].mfRadius, 0.5f * kCubeRadius, 1e-5f);
}

// A mesh missing on this machine: its "DetailMesh" element, read from the file, comes back in the
// same section at the next save and again after a reopen, and the ID of its copy is given to no
// new copy.
TEST_F(VykeMapDetailMeshTrack, TheCopiesOfAMeshThatDoesNotLoadHereAreSavedUnchanged) {
  ASSERT_NE(Place("grass/tuft.dae", cVector3f(1, 0, 0)), nullptr);
  ASSERT_TRUE(mpMap->Save(msMain));
  // The ID the next new copy would take goes to a copy of a mesh this machine lacks.
  const uint32_t lKeptID = Main()->GetPoolForNewIDs()->NewID();
  {
    auto pDoc = Saved();
    cXmlElement* pSection = nullptr;
    for (cXmlElement* pElem : test::ChildElements(pDoc->GetFirstElement("DetailMeshes")->GetFirstElement("Sections")))
      if (pElem->GetAttributeString("Name") == Me()) pSection = pElem;
    ASSERT_NE(pSection, nullptr);
    cXmlElement* pFern = pSection->CreateChildElement("DetailMesh");
    pFern->SetAttributeString("File", "plants/missing_fern.dae");
    cEdDetailMeshInstanceList::SaveRecords(pFern, {Record(lKeptID, 7)});
    ASSERT_TRUE(pDoc->SaveToFile(msMain + u"_DetailMeshes"));
  }
  test::cLogCapture capture;
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(capture.CountContaining("Detail mesh 'plants/missing_fern.dae' could not be loaded here"), 1);
  ASSERT_EQ(All().size(), 1u);
  cEdObjDetailMeshEntity* pNew = Place("grass/tuft.dae", cVector3f(2, 0, 0));
  ASSERT_NE(pNew, nullptr);
  EXPECT_NE(pNew->GetID(), lKeptID);
  ASSERT_TRUE(mpMap->Save(msMain));

  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass == 0 ? "saved" : "saved again after a reopen");
    auto pDoc = Saved();
    cXmlElement* pSection = nullptr;
    for (cXmlElement* pElem : test::ChildElements(pDoc->GetFirstElement("DetailMeshes")->GetFirstElement("Sections")))
      if (pElem->GetAttributeString("Name") == Me()) pSection = pElem;
    ASSERT_NE(pSection, nullptr);
    const auto vMeshes = test::ChildElements(pSection);
    ASSERT_EQ(vMeshes.size(), 2u);
    EXPECT_EQ(cString::GetFileName(vMeshes[0]->GetAttributeString("File")), "tuft.dae");
    EXPECT_EQ(vMeshes[0]->GetAttributeInt("NumOfInstances"), 2 + lPass);
    EXPECT_EQ(vMeshes[1]->GetAttributeString("File"), "plants/missing_fern.dae");
    EXPECT_EQ(vMeshes[1]->GetAttributeInt("NumOfInstances"), 1);
    EXPECT_EQ(Text(vMeshes[1], "DetailMeshEntityIDs"), std::to_string(lKeptID));
    if (lPass == 1) break;
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpMap->Load(msMain));
    ASSERT_EQ(All().size(), 2u);
    // One more live copy makes the track written again.
    ASSERT_NE(Place("grass/tuft.dae", cVector3f(3, 0, 0)), nullptr);
    ASSERT_TRUE(Track()->NeedsSave());
    ASSERT_TRUE(mpMap->Save(msMain));
  }
}

// A range changed by its action after a save makes the track need saving, and the next save
// writes it; a missing "MaxRange" reads as the default.
TEST_F(VykeMapDetailMeshTrack, AChangedRangeIsSavedAndAMissingOneIsTheDefault) {
  ASSERT_TRUE(mpMap->Save(msMain));
  EXPECT_FALSE(Track()->NeedsSave());
  Actions()->AddAction(mpMap->CreateActionSetDetailMeshMaxRange(250));
  EXPECT_TRUE(mpMap->GetTypeByName(u"Detail Mesh Entity")->GetContainerEntry(Main())->HasChangedSinceSave());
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
    ReadBody("<DetailMeshes><Sections><Section Name=\"me\"><DetailMesh File=\"moss.dae\" NumOfInstances=\"900000000\">" +
             c.msLists + "</DetailMesh></Section></Sections></DetailMeshes>");
    ASSERT_NE(mpMap->GetDetailMesh(u"moss.dae"), nullptr);
    const std::vector<cEdDetailMeshRecord> vRecords = Records(u"moss.dae", "me");
    ASSERT_EQ(vRecords.size(), c.mlCopies);
    if (c.mlCopies > 0) {
      EXPECT_EQ(vRecords[0].mlModStamp, c.msLists.find("ModStamps") == std::string::npos ? 0u : 5u);
    }
  }
}

// A mesh named by its binary file is kept, and written again, under its scene file's name; both
// names reach the same detail mesh.
TEST_F(VykeMapDetailMeshTrack, ABinaryMeshNameIsStoredAsItsSceneFile) {
  const std::string sCopy = CopyLists("4");
  ReadBody("<DetailMeshes><Sections><Section Name=\"" + Me() +
           "\"><DetailMesh File=\"grass/tuft.MSH\" NumOfInstances=\"1\">" + sCopy +
           "</DetailMesh></Section></Sections></DetailMeshes>");
  ASSERT_EQ(mpMap->GetDetailMeshes().size(), 1u);
  EXPECT_EQ(mpMap->GetDetailMeshes()[0]->GetFile(), u"grass/tuft.dae");
  EXPECT_EQ(mpMap->GetDetailMesh(u"grass/tuft.msh"), mpMap->GetDetailMeshes()[0].get());
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pDoc = Saved();
  cXmlElement* pSections = pDoc->GetFirstElement("DetailMeshes")->GetFirstElement("Sections");
  const auto vMeshes = test::ChildElements(test::ChildElements(pSections).at(0));
  ASSERT_EQ(vMeshes.size(), 1u);
  // In the stored form: relative to the editor's folders.
  EXPECT_EQ(vMeshes[0]->GetAttributeStringW("File"), mpEditor->GetRelativePath(u"grass/tuft.dae"));
  EXPECT_EQ(cString::GetFileName(vMeshes[0]->GetAttributeString("File")), "tuft.dae");
}

// Sizes are read as the radius over the mesh's radius; a mesh without size keeps its copies at
// scale 1 instead of dividing by 0.
TEST_F(VykeMapDetailMeshTrack, ScalesAreReadAgainstTheMeshRadius) {
  const std::vector<std::pair<const char*, float>> vCases = {{"moss.dae", 1 / kCubeRadius}, {"point.dae", 1}};
  for (const auto& [sFile, fScale] : vCases) {
    SCOPED_TRACE(sFile);
    mpMap->ClearDetailMeshes();
    ReadBody(std::string("<DetailMeshes><Sections><Section Name=\"") + Me() + "\"><DetailMesh File=\"" + sFile +
             "\" NumOfInstances=\"1\">" + CopyLists("4") + "</DetailMesh></Section></Sections></DetailMeshes>");
    ASSERT_EQ(All().size(), 1u);
    EXPECT_NEAR(All()[0]->GetScale().x, fScale, 1e-5f);
    EXPECT_TRUE(std::isfinite(All()[0]->GetInstance().mfRadius));
  }
}

// The older layouts, a second element for one file and one without a file.
TEST_F(VykeMapDetailMeshTrack, OlderLayoutsAndRepeatedOrNamelessMeshes) {
  test::cLogCapture log;
  ReadBody("<Objects><DetailMesh File=\"alpha.dae\">" + CopyLists("4") + "</DetailMesh><DetailMesh File=\"alpha.dae\">" +
           CopyLists("5") +
           "</DetailMesh><DetailMesh>" + CopyLists("6") + "</DetailMesh></Objects>");
  const tString sFirst = cString::To8Char(mpMap->GetFirstRegisteredUser()->GetName());
  ASSERT_EQ(mpMap->GetDetailMeshes().size(), 1u);
  EXPECT_EQ(Records(u"alpha.dae", sFirst).size(), 2u);
  EXPECT_EQ(log.Count("WARNING:   DetailMesh was already present. Merging contents...\n"), 1);
  EXPECT_EQ(log.CountContaining("Could not create DetailMesh!"), 1);

  mpMap->ClearDetailMeshes();
  ReadBody("<Sections><Section Name=\"x@y\"><DetailMesh File=\"beta.dae\">" + CopyLists("7") +
           "</DetailMesh></Section></Sections>");
  EXPECT_EQ(Records(u"beta.dae", "x@y").size(), 1u);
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
  const tString sMe = Me();
  // IDs of the local user's pool, as his copies have them.
  const uint32_t lBase = Main()->GetPoolForNewIDs()->NewID();
  auto Document = [&](const std::vector<tCopy>& avCopies) {
    std::vector<cEdDetailMeshRecord> vRecords;
    for (const tCopy& c : avCopies) {
      cEdDetailMeshRecord rec = Record(lBase + c.mlID, c.mfX);
      rec.mfRadius = c.mfRadius;
      rec.mlModStamp = c.mlStamp;
      vRecords.push_back(rec);
    }
    return this->Document("rocks.dae", sMe, vRecords);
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
    mpMap->ClearDetailMeshes();
    // As the split format's load merges.
    SetLoading(true);
    Track()->Read(pLive.get());
    cVykeMapMergeResults results;
    Track()->MergeRevisions(pBase.get(), pNew.get(), results);
    SetLoading(false);
    const std::vector<cEdDetailMeshRecord> vAll = AllRecords();
    ASSERT_EQ(vAll.size(), c.mbStays ? 1u : 0u);
    ASSERT_EQ(EngineRecords().size(), vAll.size());
    if (c.mbStays) {
      EXPECT_FLOAT_EQ(vAll[0].mvPosition[0], c.mfX);
      EXPECT_NEAR(vAll[0].mfRadius, c.mfRadius, 1e-5f);
      EXPECT_FLOAT_EQ(EngineRecords()[0].mvPosition.x, c.mfX);
    }
    EXPECT_TRUE(results.IsEmpty());
  }
}

TEST_F(VykeMapDetailMeshTrack, TheMergeSkipsAMeshElementWithoutInstances) {
  // One whole copy (ID 5) under an element whose count says 0 or 1; the lists alone would read
  // the copy either way.
  const uint32_t lID = Main()->GetPoolForNewIDs()->NewID();
  const std::string sCopy = CopyLists(std::to_string(lID).c_str()) + "<DetailMeshEntityModStamps>2</DetailMeshEntityModStamps>";
  struct tCase {
    const char* msCount;
    size_t mlCopies;
  };
  for (const tCase& c : {tCase{"0", 0}, tCase{"1", 1}}) {
    SCOPED_TRACE(c.msCount);
    mpMap->ClearDetailMeshes();
    cXmlDocumentTiny base, revision;
    ASSERT_TRUE(base.ParseFile(mFolder.Write("base.xml", "<VYKEMapTrack_DetailMeshes><DetailMeshes><Sections/>"
                                                         "</DetailMeshes></VYKEMapTrack_DetailMeshes>")));
    ASSERT_TRUE(revision.ParseFile(mFolder.Write(
        "new.xml", std::string("<VYKEMapTrack_DetailMeshes><DetailMeshes><Sections><Section Name=\"") + Me() +
                       "\"><DetailMesh "
                       "File=\"moss.dae\" NumOfInstances=\"" +
                       c.msCount + "\">" + sCopy + "</DetailMesh></Section></Sections></DetailMeshes></VYKEMapTrack_DetailMeshes>")));
    cVykeMapMergeResults results;
    SetLoading(true);
    Track()->MergeRevisions(&base, &revision, results);
    SetLoading(false);
    cEdDetailMesh* pMesh = mpMap->GetDetailMesh(u"moss.dae");
    // A skipped element does not even make its mesh.
    ASSERT_EQ(pMesh != nullptr, c.mlCopies > 0);
    if (pMesh == nullptr) continue;
    const std::vector<cEdDetailMeshRecord> vRecords = Records(u"moss.dae", Me());
    ASSERT_EQ(vRecords.size(), c.mlCopies);
    EXPECT_EQ(vRecords[0].mlID, lID);
  }
}

// An old map has no sections: every copy of a detail mesh is written under its file and comes back
// in the list of whoever opens the map.
TEST_F(VykeMapDetailMeshTrack, TheOldFormatBringsEverySectionBackAsTheOpenersOwn) {
  auto* pFormat = static_cast<cVykeMapFileFormatTundraOld*>(mpMap->GetFileFormat("Tundra old format"));
  ASSERT_NE(pFormat, nullptr);
  const tWString sPath = mFolder.Path("levels/hall.map");
  cEdDetailMesh* pRocks = mpMap->GetOrCreateDetailMesh(u"rocks.dae");
  ASSERT_NE(pRocks, nullptr);
  cEdDetailMeshRecord rock = Record(7, 2);
  rock.mfRadius = 0.5f;
  pRocks->GetOrCreateInstanceList(Me())->CreateObject(rock);
  rock.mlID = 3;
  pRocks->GetOrCreateInstanceList("amy@box")->CreateObject(rock);
  mpMap->GetOrCreateDetailMesh(u"stone.dae");
  ASSERT_TRUE(pFormat->Save(sPath));

  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(pFormat->Load(sPath));
  mpMap->FinishAllObjects(true);
  ASSERT_EQ(mpMap->GetDetailMeshes().size(), 1u);
  cEdDetailMesh* pBack = Mesh(u"rocks.dae");
  ASSERT_NE(pBack, nullptr);
  ASSERT_EQ(pBack->GetInstanceLists().size(), 1u);
  const std::vector<cEdDetailMeshRecord> vRecords = Records(u"rocks.dae", Me());
  ASSERT_EQ(vRecords.size(), 2u);
  EXPECT_FLOAT_EQ(vRecords[0].mvPosition[0], 2);
  EXPECT_NEAR(vRecords[1].mfRadius, 0.5f, 1e-5f);
  EXPECT_EQ(EngineRecords().size(), 2u);
}


// An old map's detail mesh whose file this machine lacks, between two that load: the map opens
// with the others' copies, the element comes back as read at each save and reopen and through a
// conversion each way, its copy's ID is given to no new copy, and the engine loads the saved map
// with the copies it can draw.
TEST_F(VykeMapDetailMeshTrack, AnOldMapsMeshThatDoesNotLoadHereIsSavedUnchangedAndTheRestLoads) {
  auto* pFormat = static_cast<cVykeMapFileFormatTundraOld*>(mpMap->GetFileFormat("Tundra old format"));
  ASSERT_NE(pFormat, nullptr);
  const tWString sPath = mFolder.Path("levels/hall.map");
  ASSERT_NE(Place("grass/tuft.dae", cVector3f(1, 0, 0)), nullptr);
  ASSERT_TRUE(pFormat->Save(sPath));
  const uint32_t lKeptID = Main()->GetPoolForNewIDs()->NewID();
  auto Meshes = [](cXmlDocumentTiny& aDoc) {
    return aDoc.GetFirstElement("MapData")->GetFirstElement("MapContents")->GetFirstElement("DetailMeshes");
  };
  {
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(sPath));
    cXmlElement* pFern = Meshes(doc)->CreateChildElement("DetailMesh");
    pFern->SetAttributeString("File", "plants/missing_fern.dae");
    cEdDetailMeshRecord fern = Record(lKeptID, 7);
    fern.mlModStamp = 42;
    cEdDetailMeshInstanceList::SaveRecords(pFern, {fern});
    pFern->SetAttributeString("Note", "kept");
    cXmlElement* pRocks = Meshes(doc)->CreateChildElement("DetailMesh");
    pRocks->SetAttributeString("File", "rocks.dae");
    cEdDetailMeshRecord rock = Record(lKeptID + 1, 3);
    rock.mfRadius = kCubeRadius;
    cEdDetailMeshInstanceList::SaveRecords(pRocks, {rock});
    ASSERT_TRUE(doc.SaveToFile(sPath));
  }
  const std::string sFernText = [&] {
    cXmlDocumentTiny doc;
    EXPECT_TRUE(doc.ParseFile(sPath));
    return ElementText(test::ChildElements(Meshes(doc))[1]);
  }();

  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  {
    test::cLogCapture log;
    ASSERT_TRUE(pFormat->Load(sPath));
    EXPECT_EQ(log.CountContaining("Detail mesh 'plants/missing_fern.dae' could not be loaded here"), 1);
  }
  mpMap->FinishAllObjects(true);
  ASSERT_EQ(All().size(), 2u);
  EXPECT_EQ(Records(u"rocks.dae", Me()).size(), 1u);
  cEdObjDetailMeshEntity* pNew = Place("grass/tuft.dae", cVector3f(2, 0, 0));
  ASSERT_NE(pNew, nullptr);
  EXPECT_NE(pNew->GetID(), lKeptID);
  ASSERT_TRUE(pFormat->Save(sPath));

  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass == 0 ? "saved" : "saved again after a reopen");
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(sPath));
    std::vector<std::string> vFiles;
    std::string sFern;
    for (cXmlElement* pElem : test::ChildElements(Meshes(doc))) {
      vFiles.push_back(cString::GetFileName(pElem->GetAttributeString("File")));
      if (vFiles.back() == "missing_fern.dae") sFern = ElementText(pElem);
    }
    EXPECT_EQ(vFiles, (std::vector<std::string>{"tuft.dae", "rocks.dae", "missing_fern.dae"}));
    EXPECT_EQ(sFern, sFernText);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(pFormat->Load(sPath));
    mpMap->FinishAllObjects(true);
    ASSERT_EQ(All().size(), 3u);
    ASSERT_EQ(pFormat->GetKeptDetailMeshes().size(), 1u);
    ASSERT_TRUE(pFormat->Save(sPath));
  }

  // Converted each way: the split map keeps the element in the opener's section, and the old map
  // saved from that has it as read again.
  ASSERT_TRUE(mpMap->Save(msMain));
  {
    auto pDoc = Saved();
    std::string sFern;
    for (cXmlElement* pSection : test::ChildElements(pDoc->GetFirstElement("DetailMeshes")->GetFirstElement("Sections"))) {
      for (cXmlElement* pElem : test::ChildElements(pSection)) {
        if (pElem->GetAttributeString("File") == "plants/missing_fern.dae" && pSection->GetAttributeString("Name") == Me())
          sFern = ElementText(pElem);
      }
    }
    EXPECT_EQ(sFern, sFernText);
  }
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpMap->Load(msMain));
  ASSERT_EQ(All().size(), 3u);
  EXPECT_EQ(Track()->GetKeptMeshes().size(), 1u);
  EXPECT_TRUE(pFormat->GetKeptDetailMeshes().empty());
  ASSERT_TRUE(pFormat->Save(sPath));
  {
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(sPath));
    const auto vMeshes = test::ChildElements(Meshes(doc));
    ASSERT_EQ(vMeshes.size(), 3u);
    EXPECT_EQ(ElementText(vMeshes[2]), sFernText);
  }

  // The engine draws the copies whose meshes load and skips the one whose mesh does not.
  auto* pLoader = dynamic_cast<cWorldLoaderVykeMapOld*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("hall.map")));
  ASSERT_NE(pLoader, nullptr);
  test::cLogCapture log;
  cWorld* pWorld = pLoader->LoadMap(sPath, 0, nullptr);
  ASSERT_NE(pWorld, nullptr);
  size_t lCopies = 0;
  cDetailMeshContainer* pEngineMeshes = pWorld->GetDetailMeshes();
  for (int i = 0; i < pEngineMeshes->GetCellNum(); ++i) lCopies += pEngineMeshes->GetCell(i)->GetInstances().size();
  EXPECT_EQ(lCopies, 3u);
  EXPECT_EQ(log.CountContaining("file plants/missing_fern.dae not found"), 1);
  mpEngine->GetScene()->DestroyWorld(pWorld);
}

// The new revision's elements of meshes that do not load here replace the ones kept, as nothing
// here could have edited their copies: a changed one is saved as the revision has it, one the
// revision added is kept too, one it dropped goes.
TEST_F(VykeMapDetailMeshTrack, ARevisionMergeCarriesTheElementsOfMeshesThatDoNotLoadHere) {
  const uint32_t lBase = Main()->GetPoolForNewIDs()->NewID();
  auto Document = [&](const std::vector<std::pair<const char*, float>>& avMissing) {
    std::unique_ptr<cXmlElement> pRoot = this->Document("rocks.dae", Me(), {Record(lBase, 1)});
    cXmlElement* pSection = pRoot->GetFirstElement("DetailMeshes")->GetFirstElement("Sections")->GetFirstElement("Section");
    uint32_t lID = lBase + 1;
    for (const auto& [sFile, fX] : avMissing) {
      cXmlElement* pMesh = pSection->CreateChildElement("DetailMesh");
      pMesh->SetAttributeString("File", sFile);
      cEdDetailMeshInstanceList::SaveRecords(pMesh, {Record(lID++, fX)});
    }
    return pRoot;
  };
  std::unique_ptr<cXmlElement> pBase = Document({{"missing_fern.dae", 1}, {"missing_moss.dae", 2}});
  std::unique_ptr<cXmlElement> pNew = Document({{"missing_fern.dae", 5}, {"missing_ivy.dae", 6}});
  SetLoading(true);
  Track()->Read(pBase.get());
  cVykeMapMergeResults results;
  Track()->MergeRevisions(pBase.get(), pNew.get(), results);
  SetLoading(false);
  ASSERT_TRUE(mpMap->Save(msMain));

  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass == 0 ? "saved after the merge" : "saved again after a reopen");
    auto pDoc = Saved();
    cXmlElement* pSection = nullptr;
    for (cXmlElement* pElem : test::ChildElements(pDoc->GetFirstElement("DetailMeshes")->GetFirstElement("Sections")))
      if (pElem->GetAttributeString("Name") == Me()) pSection = pElem;
    ASSERT_NE(pSection, nullptr);
    std::vector<std::string> vMeshes;
    for (cXmlElement* pElem : test::ChildElements(pSection)) {
      vMeshes.push_back(cString::GetFileName(pElem->GetAttributeString("File")) + " " +
                        Text(pElem, "DetailMeshEntityPositions"));
    }
    EXPECT_EQ(vMeshes, (std::vector<std::string>{"rocks.dae 1 0 0", "missing_fern.dae 5 0 0", "missing_ivy.dae 6 0 0"}));
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpMap->Load(msMain));
    ASSERT_TRUE(mpMap->Save(msMain));
  }
}

}  // namespace
}  // namespace vyke
