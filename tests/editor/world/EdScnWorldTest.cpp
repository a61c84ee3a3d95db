/*
 * Drives the editor world through clip planes, save categories and object export, and reads the
 * results back from it. Plane changes take effect on the next Step, so the frame test compares
 * message and culling pass counts taken before and after it. The export test reads what the
 * world's format object recorded.
 */
#include <gtest/gtest.h>

#include "editor/world/EdClipPlane.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {
namespace {

using EdScnWorldTest = cScnWorldFixture;

TEST_F(EdScnWorldTest, ClipPlaneIDsStartAtZeroAfterAReset) {
  EXPECT_EQ(mpWorld->GetNewClipPlaneID(), 0);
  EXPECT_EQ(mpWorld->GetNewClipPlaneID(), 1);
  ASSERT_NE(mpWorld->CreateClipPlane(1), nullptr);
  EXPECT_EQ(mpWorld->CreateClipPlane(1), nullptr) << "an ID in use makes no plane";
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(mpWorld->GetNewClipPlaneID(), 0);
  EXPECT_TRUE(mpWorld->GetClipPlanes().empty());
  // No plane has ID 42, so this only has to return without failing.
  mpWorld->DestroyClipPlane(42);
}

TEST_F(EdScnWorldTest, ManyPlaneChangesInAFrameGiveOneMessageAndOneCullingPass) {
  // Lets changes pending from setup go through first, so that the counts below cover only this
  // test's planes.
  Step();
  mpCounter->Clear();
  int lPasses = mpWorld->GetClipCullingPassCount();

  mpWorld->CreateClipPlane(mpWorld->GetNewClipPlaneID());
  mpWorld->CreateClipPlane(mpWorld->GetNewClipPlaneID());
  mpWorld->CreateClipPlane(mpWorld->GetNewClipPlaneID());
  // Takes the middle of IDs 0, 1 and 2, which shows that the list keeps its order and doesn't
  // renumber.
  mpWorld->DestroyClipPlane(1);
  Step();
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 1);
  EXPECT_EQ(mpWorld->GetClipCullingPassCount(), lPasses + 1);
  ASSERT_EQ(mpWorld->GetClipPlaneList().size(), 2u);
  EXPECT_EQ(mpWorld->GetClipPlaneList()[0]->GetID(), 0);
  EXPECT_EQ(mpWorld->GetClipPlaneList()[1]->GetID(), 2);

  // A value change culls again without the message; a quiet frame does neither.
  mpCounter->Clear();
  mpWorld->GetClipPlane(0)->SetHeight(3);
  mpWorld->GetClipPlane(2)->SetActive(true);
  Step();
  // The quiet frame: two steps after two value changes add one pass in total.
  Step();
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 0);
  EXPECT_EQ(mpWorld->GetClipCullingPassCount(), lPasses + 2);
}

TEST_F(EdScnWorldTest, SaveCategoriesAreFoundByExactName) {
  cEdSaveCategory* pCategory = mpWorld->GetSaveCategory("TerrainDecals");
  EXPECT_EQ(mpWorld->GetSaveCategory("TerrainDecals"), pCategory);
  EXPECT_EQ(mpWorld->FindSaveCategory("terraindecals"), nullptr);
  EXPECT_TRUE(pCategory->RegisterType(u"Box"));
  EXPECT_EQ(static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"Box"))->GetSaveCategory(), pCategory);
}

TEST_F(EdScnWorldTest, AnUnknownTypeInASaveCategoryEndsTheProgram) {
  // The exit happens in the death test's child process, so this world goes on.
  EXPECT_EXIT(mpWorld->GetSaveCategory("Decals")->RegisterType(u"Ghost"), ::testing::ExitedWithCode(1),
              "ScnWorld: Failed to register type 'Ghost' with save category 'Decals'");
}

TEST_F(EdScnWorldTest, ExportIsRefusedWithNothingSelected) {
  EXPECT_FALSE(mpWorld->ShowExportDialog());
  EXPECT_TRUE(mpWorld->mpFormat->mvExported.empty());

  cBox* pBox = MakeBox(u"Box");
  // The objects are passed in directly, so this path needs no selection.
  EXPECT_TRUE(mpWorld->ExportObjects({pBox}, u"/tmp/out.expobj"));
  EXPECT_TRUE(mpWorld->mpFormat->mbExportingSeen);
  EXPECT_FALSE(mpWorld->IsExporting());
  ASSERT_EQ(mpWorld->mpFormat->mvExported.size(), 1u);
  EXPECT_EQ(mpWorld->mpFormat->msPath, u"/tmp/out.expobj");
}

}  // namespace
}  // namespace vyke::test
