// The detail-mesh track over a map whose engine world has its detail-mesh container: a range read
// from a file reaches the engine only when it differs from the map's, and every reset writes the
// default range into the engine.

#include <gtest/gtest.h>

#include <string>

#include "editor/framework/EdActionHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/World.h"
#include "tests/editor/map/MapFixture.h"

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

}  // namespace
}  // namespace vyke
