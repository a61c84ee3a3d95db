// The detail-mesh track over a map whose engine world has its detail-mesh container: a range read
// from a file reaches the engine only when it differs from the map's, every reset writes the
// default range into the engine, and the merge of a new
// revision takes nothing from an element that says it holds no copies.

#include <gtest/gtest.h>

#include <string>

#include "editor/framework/EdActionHandler.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/World.h"
#include "tests/editor/map/MapTestSupport.h"

namespace vyke {
namespace {

// A map whose engine world is a bare one of the test's own, without graphics or resources.
class cRangeMap : public cVykeMap {
 public:
  using cVykeMap::cVykeMap;
  cWorld* GetEngineWorld() const override { return &mWorld; }
  mutable cWorld mWorld{"range", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

class VykeMapDetailMeshRangeAndMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PinTimeZoneAndNumbers();
    mFolder.Write("editor/default.vks", "void OnStart()\n{\n}\n");
    mEditor.AddModule(new cEdActionHandler(&mEditor));
    mpMap = new cRangeMap(&mEditor);
    mpMap->AddType(new test::cMapObjectType(u"Detail Mesh Entity", "DetailMeshEntity"));
    mEditor.AddModule(mpMap);
    mpMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  }
  cVykeMapFileFormatSplitTrackDetailMeshes* Track() const {
    auto* pFormat = static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
    for (const auto& pTrack : pFormat->GetTracks()) {
      if (auto* p = dynamic_cast<cVykeMapFileFormatSplitTrackDetailMeshes*>(pTrack.get())) return p;
    }
    return nullptr;
  }
  cDetailMeshContainer* EngineMeshes() const { return mpMap->mWorld.GetDetailMeshes(); }
  // A track document holding the body under its root.
  bool Parse(cXmlDocumentTiny& aDoc, const std::string& asBody) {
    return aDoc.ParseFile(
        mFolder.Write("body.xml", "<VYKEMapTrack_DetailMeshes>" + asBody + "</VYKEMapTrack_DetailMeshes>"));
  }

  test::cTempFolder mFolder;
  test::cWorkingFolder mWorking{mFolder.Root()};
  test::cMapTestEditor mEditor;
  cRangeMap* mpMap = nullptr;
};

TEST_F(VykeMapDetailMeshRangeAndMerge, OnlyARangeThatDiffersFromTheMapsReachesTheEngine) {
  ASSERT_NE(Track(), nullptr);
  ASSERT_NE(EngineMeshes(), nullptr);
  struct tCase {
    const char* msWhat;
    std::string msAttribute;
    float mfRange;
    float mfEngineMax, mfEngineCurrent;
  };
  // The engine's two distances are set apart from the map's range first, so any write shows.
  const tCase vCases[] = {
      {"the map's own range", " MaxRange=\"4000\"", 4000, 50, 30},
      {"missing, meaning 4000", "", 4000, 50, 30},
      {"another range", " MaxRange=\"300\"", 300, 300, 300},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    mpMap->SetDetailMeshMaxRange(cVykeMap::kDefaultDetailMeshMaxRange);
    EngineMeshes()->SetMaxRange(50);
    EngineMeshes()->SetCurrentMaxRange(30);
    cXmlDocumentTiny doc;
    ASSERT_TRUE(Parse(doc, "<DetailMeshes" + c.msAttribute + "><Sections/></DetailMeshes>"));
    EXPECT_TRUE(Track()->Read(&doc));
    EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), c.mfRange);
    EXPECT_EQ(EngineMeshes()->GetMaxRange(), c.mfEngineMax);
    EXPECT_EQ(EngineMeshes()->GetCurrentMaxRange(), c.mfEngineCurrent);
  }
}

TEST_F(VykeMapDetailMeshRangeAndMerge, EveryResetWritesTheDefaultRangeIntoBothEngineDistances) {
  ASSERT_NE(EngineMeshes(), nullptr);
  struct tCase {
    const char* msWhat;
    float mfMapRange;  // the previous map's
    float mfEngineMax, mfEngineCurrent;
  };
  const tCase vCases[] = {
      {"an engine world as made", cVykeMap::kDefaultDetailMeshMaxRange, 10000000, 10000000},
      {"a previous map's range", 300, 300, 300},
      {"distances apart from the map's", cVykeMap::kDefaultDetailMeshMaxRange, 50, 30},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    mpMap->SetDetailMeshMaxRange(c.mfMapRange);
    EngineMeshes()->SetMaxRange(c.mfEngineMax);
    EngineMeshes()->SetCurrentMaxRange(c.mfEngineCurrent);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), 4000);
    EXPECT_EQ(EngineMeshes()->GetMaxRange(), 4000);
    EXPECT_EQ(EngineMeshes()->GetCurrentMaxRange(), 4000);
    // A map without a range of its own then leaves the engine at 4000.
    cXmlDocumentTiny doc;
    ASSERT_TRUE(Parse(doc, "<DetailMeshes><Sections/></DetailMeshes>"));
    EXPECT_TRUE(Track()->Read(&doc));
    EXPECT_EQ(EngineMeshes()->GetMaxRange(), 4000);
  }
}

TEST_F(VykeMapDetailMeshRangeAndMerge, TheMergeSkipsAMeshElementWithoutInstances) {
  // One whole copy (ID 5) under an element whose count says 0 or 1; the lists alone would read
  // the copy either way.
  const std::string sCopy =
      "<DetailMeshEntityIDs>5</DetailMeshEntityIDs><DetailMeshEntityPositions>1 2 3</DetailMeshEntityPositions>"
      "<DetailMeshEntityRotations>1 0 0 0</DetailMeshEntityRotations><DetailMeshEntityRadii>1</DetailMeshEntityRadii>"
      "<DetailMeshEntityColors>1 1 1</DetailMeshEntityColors><DetailMeshEntityModStamps>2</DetailMeshEntityModStamps>";
  struct tCase {
    const char* msCount;
    size_t mlCopies;
  };
  for (const tCase& c : {tCase{"0", 0}, tCase{"1", 1}}) {
    SCOPED_TRACE(c.msCount);
    mpMap->ClearDetailMeshes();
    cXmlDocumentTiny base, revision;
    ASSERT_TRUE(Parse(base, "<DetailMeshes><Sections/></DetailMeshes>"));
    ASSERT_TRUE(Parse(revision, std::string("<DetailMeshes><Sections><Section Name=\"me\"><DetailMesh File=\"moss.dae\" "
                                            "NumOfInstances=\"") +
                                    c.msCount + "\">" + sCopy + "</DetailMesh></Section></Sections></DetailMeshes>"));
    cVykeMapMergeResults results;
    Track()->MergeRevisions(&base, &revision, results);
    cEdDetailMesh* pMesh = mpMap->GetDetailMesh(u"moss.dae");
    // A skipped element does not even make its mesh.
    ASSERT_EQ(pMesh != nullptr, c.mlCopies > 0);
    if (pMesh == nullptr) continue;
    const auto& vRecords = pMesh->GetOrCreateInstanceList("me")->GetRecords();
    ASSERT_EQ(vRecords.size(), c.mlCopies);
    EXPECT_EQ(vRecords[0].mlID, 5u);
  }
}

}  // namespace
}  // namespace vyke
