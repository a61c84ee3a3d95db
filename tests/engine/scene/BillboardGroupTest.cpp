/*
 * Checks how a billboard group gathers its members into one vertex buffer for a given view.
 * FillForViewport picks the members to draw, orders them by blend mode and writes their quads in
 * world space, returning false when nothing is left to draw. The tests then read the draw list and
 * the in-memory buffer. Members join either through the world, which the Add helper uses, or
 * straight through the group's own list, and destroying a billboard through the world must clear
 * it from the group in both cases. Membership changes raise a geometry flag that UpdateLogic
 * clears while it refreshes the bounding box.
 */
#include "engine/scene/BillboardGroup.h"

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "tests/engine/scene/BillboardTestSupport.h"

namespace vyke {
namespace {

using test::cBillboardTestBuffer;
using test::cBillboardTestDevice;
using test::MakeFrustumAtOrigin;

// Member order matters: the world needs the graphics object, which needs the device, and mpGroup
// is created by a call on the finished world.
class cBillboardGroupTest : public ::testing::Test {
 protected:
  // Creates a billboard 2 wide and 1 high and places it before it joins the group. The pointer
  // comes from the world, so tests get rid of it with DestroyBillboard and not with delete.
  cBillboard* Add(const char* asName, const cVector3f& avPos, eBillboardType aType = eBillboardType_Point) {
    cBillboard* pBillboard = mWorld.CreateBillboard(asName, cVector2f(2, 1), aType, "", false);
    pBillboard->SetPosition(avPos);
    mWorld.AddBillboardToGroup(pBillboard, mpGroup);
    return pBillboard;
  }
  cBillboardTestBuffer* Buffer() { return static_cast<cBillboardTestBuffer*>(mpGroup->GetVertexBuffer()); }

  cBillboardTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cWorld mWorld{"w", &mGraphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cBillboardGroup* mpGroup = mWorld.CreateBillboardGroup("g", "", false);
  cFrustum mFrustum = MakeFrustumAtOrigin();
};

TEST_F(cBillboardGroupTest, AlphaBlendedQuadsAreWrittenBackToFrontInWorldSpace) {
  // Added in neither depth order, so a correct draw list has to come from sorting.
  cBillboard* pNear = Add("near", cVector3f(0, 0, -3));
  cBillboard* pFar = Add("far", cVector3f(0, 0, -10));
  cBillboard* pMid = Add("mid", cVector3f(0, 0, -6));
  pFar->SetColor(cColor(0.5f, 1, 1, 0.5f));
  pFar->SetBrightness(2);

  EXPECT_FALSE(mpGroup->UpdateGraphicsForViewport(&mFrustum, 0));  // no material yet
  // Filling directly needs no material, unlike UpdateGraphicsForViewport above, so the blend mode
  // is passed in by hand.
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Alpha));
  const auto& vDraw = mpGroup->GetDrawList();
  ASSERT_EQ(vDraw.size(), 3u);
  EXPECT_EQ(vDraw[0].first, pFar);
  EXPECT_EQ(vDraw[1].first, pMid);
  EXPECT_EQ(vDraw[2].first, pNear);
  // The second value is the depth along the view's z axis. The camera looks down -z, so farther
  // means more negative, and back to front is ascending order.
  EXPECT_FLOAT_EQ(vDraw[0].second, -10);

  // The far billboard's quad, as large as the billboard drawn alone: 2 wide, 1 high.
  std::vector<float>& vPos = Buffer()->Floats(eVertexBufferElement_Position);
  // 3 quads * 4 vertices * 4 floats.
  ASSERT_EQ(vPos.size(), 48u);
  const std::vector<float> vFirstQuad(vPos.begin(), vPos.begin() + 16);
  const std::vector<float> vExpected{1, -0.5f, -10, 1, -1, -0.5f, -10, 1, -1, 0.5f, -10, 1, 1, 0.5f, -10, 1};
  for (size_t i = 0; i < vExpected.size(); ++i) EXPECT_NEAR(vFirstQuad[i], vExpected[i], 1e-4f) << i;
  const std::vector<float>& vCol = Buffer()->Floats(eVertexBufferElement_Color0);
  // Red is 0.5 squared times brightness 2, and green is 1 * 2. Alpha stays 0.5: brightness does
  // not scale it, and it is not multiplied into the colour.
  EXPECT_NEAR(vCol[0], 0.25f * 2, 1e-5f);
  EXPECT_NEAR(vCol[1], 2, 1e-5f);
  EXPECT_NEAR(vCol[3], 0.5f, 1e-5f);
  const std::vector<float>& vTex = Buffer()->Floats(eVertexBufferElement_TexCoord0);
  // The third texture coordinate carries the billboard's unique ID in steps of 1/16. The ID goes
  // through unsigned first, so a negative one would become a large positive number.
  EXPECT_FLOAT_EQ(vTex[2], static_cast<float>(static_cast<unsigned>(pFar->GetUniqueID())) * 0.0625f);
  EXPECT_EQ(std::vector<float>(vTex.begin(), vTex.begin() + 2), (std::vector<float>{1, 1}));
  const std::vector<float>& vNrm = Buffer()->Floats(eVertexBufferElement_Normal);
  // Index 2 is the z of the first normal, which points back toward the camera.
  EXPECT_NEAR(vNrm[2], 1, 1e-5f);

  // Other blend modes keep list order.
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  EXPECT_EQ(mpGroup->GetDrawList()[0].first, pNear);
}

TEST_F(cBillboardGroupTest, TransparentBillboardsAreDrawnOnlyWhenAdded) {
  // White with alpha 0: alpha blending would show nothing, but additive blending still adds the
  // colour, so the two modes give different results.
  for (const char* sName : {"a", "b"}) Add(sName, cVector3f(0, 0, -5))->SetColor(cColor(1, 1, 1, 0));
  EXPECT_FALSE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Alpha));
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  EXPECT_EQ(mpGroup->GetDrawList().size(), 2u);
  // A hidden or inactive member is left out; the others keep their list order.
  cBillboard* pHidden = Add("hidden", cVector3f(0, 0, -6));
  cBillboard* pInactive = Add("inactive", cVector3f(0, 0, -7));
  cBillboard* pShown = Add("shown", cVector3f(0, 0, -8));
  pHidden->SetVisible(false);
  pInactive->SetActive(false);
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  // The two transparent ones plus "shown", which moves up to index 2 as the two before it are
  // skipped.
  ASSERT_EQ(mpGroup->GetDrawList().size(), 3u);
  EXPECT_EQ(mpGroup->GetDrawList()[2].first, pShown);
  mWorld.DestroyBillboard(pHidden);
  mWorld.DestroyBillboard(pInactive);
  mWorld.DestroyBillboard(pShown);
  // Behind the camera nothing passes the frustum test.
  for (cBillboard* pBillboard : mpGroup->GetBillboards()) pBillboard->SetPosition(cVector3f(0, 0, 5));
  EXPECT_FALSE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
}

TEST_F(cBillboardGroupTest, IndicesGrowOnlyAndFixedAxisQuadsHaveABackFace) {
  for (int i = 0; i < 10; ++i) Add(("b" + std::to_string(i)).c_str(), cVector3f(0, 0, -5.0f - i));
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  // Six indices for each of the ten quads.
  EXPECT_EQ(Buffer()->GetIndexNum(), 60);
  EXPECT_EQ(Buffer()->GetElementNumToDraw(), 60);

  int lLeft = 10;
  // The loop runs over a copy of the list because DestroyBillboard takes entries out of the
  // group's own. The countdown goes from 9 to 0 and destroys while it is at least 3, so seven go
  // and three stay.
  for (cBillboard* pBillboard : tBillboardList(mpGroup->GetBillboards()))
    if (--lLeft >= 3) mWorld.DestroyBillboard(pBillboard);
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  // The index array keeps its 60 entries while the draw count falls to 3 * 6 = 18. The draw must
  // therefore go by the element count and not by the array's length.
  EXPECT_EQ(Buffer()->GetIndexNum(), 60);
  EXPECT_EQ(Buffer()->GetElementNumToDraw(), 18);

  for (cBillboard* pBillboard : tBillboardList(mpGroup->GetBillboards())) mWorld.DestroyBillboard(pBillboard);
  Add("fixed", cVector3f(0, 0, -5), eBillboardType_FixedAxis);
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  // Six indices for the front and six for the back, which uses the same four vertices.
  EXPECT_EQ(Buffer()->GetElementNumToDraw(), 12);
  // Just the first 12 are compared, since the array is still longer than that. The second six are
  // the front triangles with their winding reversed: 0, 1, 2 becomes 2, 1, 0 and 0, 2, 3 becomes
  // 3, 2, 0.
  EXPECT_EQ(std::vector<uint32_t>(Buffer()->mvIndices.begin(), Buffer()->mvIndices.begin() + 12),
            (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 2, 1, 0, 3, 2, 0}));
}

TEST_F(cBillboardGroupTest, ABufferThatGaveUpItsCpuCopyIsReadBackBeforeItIsFilled) {
  // Alpha 0 lets the blend mode alone decide whether there is anything to draw.
  Add("a", cVector3f(0, 0, -5))->SetColor(cColor(1, 1, 1, 0));
  Buffer()->MarkCpuDataReleased();
  // Nothing to draw: the buffer is left alone.
  EXPECT_FALSE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Alpha));
  EXPECT_EQ(Buffer()->mlReadBacks, 0);
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  // The first fill that has something to write reads the buffer back, which also clears the
  // released flag.
  EXPECT_EQ(Buffer()->mlReadBacks, 1);
  EXPECT_FALSE(Buffer()->IsCpuDataReleased());
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  EXPECT_EQ(Buffer()->mlReadBacks, 1) << "only while the copy is given up";
}

TEST_F(cBillboardGroupTest, ScriptAddedBillboardLeavesTheGroupWhenDestroyed) {
  cBillboard* pBillboard = mWorld.CreateBillboard("s", cVector2f(1, 1), eBillboardType_Point, "", false);
  pBillboard->SetPosition(cVector3f(0, 0, -5));
  // The script call changes only the group's list, twice over.
  mpGroup->AddBillboard(pBillboard);
  mpGroup->AddBillboard(pBillboard);
  // The billboard does not know it is in a group, because AddBillboardToGroup on the world was not
  // used.
  EXPECT_EQ(pBillboard->GetBillboardGroup(), nullptr);
  ASSERT_TRUE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
  // Duplicates are not filtered out, so the same billboard is drawn once per entry.
  EXPECT_EQ(mpGroup->GetDrawList().size(), 2u);

  // The group must be cleaned up although the billboard has no link back to it. An entry left
  // behind, including the second one, would point at a deleted billboard in the next fill.
  mWorld.DestroyBillboard(pBillboard);
  EXPECT_TRUE(mpGroup->GetBillboards().empty());
  EXPECT_FALSE(mpGroup->FillForViewport(&mFrustum, eMaterialBlendMode_Add));
}

TEST_F(cBillboardGroupTest, OneRemoveTakesEveryEntryAndTheGroupIsVisibleThroughItsBillboards) {
  cBillboard* pBillboard = mWorld.CreateBillboard("s", cVector2f(1, 1), eBillboardType_Point, "", false);
  cBillboard* pOther = mWorld.CreateBillboard("o", cVector2f(1, 1), eBillboardType_Point, "", false);
  EXPECT_FALSE(mpGroup->IsVisible()) << "nothing in it";
  mpGroup->AddBillboard(pBillboard);
  mpGroup->AddBillboard(pOther);
  // The list is now s, o, s, with the duplicates apart, so a removal that stopped at the first
  // match would leave one behind.
  mpGroup->AddBillboard(pBillboard);
  EXPECT_TRUE(mpGroup->IsVisible());
  pBillboard->SetVisible(false);
  EXPECT_TRUE(mpGroup->IsVisible()) << "one member is enough";
  pOther->SetVisible(false);
  EXPECT_FALSE(mpGroup->IsVisible());
  pOther->SetVisible(true);
  mpGroup->SetVisible(false);
  EXPECT_FALSE(mpGroup->IsVisible()) << "the group's own flag";
  mpGroup->SetVisible(true);

  mpGroup->RemoveBillboard(pBillboard);
  EXPECT_EQ(mpGroup->GetBillboards(), tBillboardList{pOther});
  // Clears the flag raised by the changes so far. Without this step the check below could not tell
  // that the second removal raised it again.
  mpGroup->UpdateLogic(0);
  // Removing what is not there changes nothing but the flag.
  mpGroup->RemoveBillboard(pBillboard);
  EXPECT_TRUE(mpGroup->GetGeometryChanged());
  EXPECT_EQ(mpGroup->GetBillboards(), tBillboardList{pOther});
  EXPECT_EQ(mpGroup->GetRenderType(), eRenderableType_Billboard);
  EXPECT_EQ(mpGroup->GetEntityType(), eEntityType_BillboardGroup);
  EXPECT_EQ(mpGroup->GetScriptableClassName(), "cBillboardGroup");
  mpGroup->RemoveBillboard(pOther);
}

TEST_F(cBillboardGroupTest, BoundingVolumeFollowsMembershipOnly) {
  // An empty group gets a box of zero size at the origin.
  mpGroup->UpdateLogic(0);
  EXPECT_EQ(mpGroup->GetBoundingVolume()->GetMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(mpGroup->GetBoundingVolume()->GetMax(), cVector3f(0, 0, 0));

  // The first box spans x 3 to 5 and y -0.5 to 0.5, the second x -5 to -3 and y 0.5 to 1.5. Both
  // span z -1 to 1, and the group's box is their union.
  Add("a", cVector3f(4, 0, 0));
  Add("b", cVector3f(-4, 1, 0));
  EXPECT_TRUE(mpGroup->GetGeometryChanged());
  // The box is recomputed here, after which the flag is down until the membership changes again.
  mpGroup->UpdateLogic(0);
  EXPECT_FALSE(mpGroup->GetGeometryChanged());
  // Point billboards of size (2, 1) have boxes of (2, 1, 2); the world box the containers cull
  // with follows at once, not only the local one.
  EXPECT_EQ(mpGroup->GetBoundingVolume()->GetMin(), cVector3f(-5, -0.5f, -1));
  EXPECT_EQ(mpGroup->GetBoundingVolume()->GetMax(), cVector3f(5, 1.5f, 1));
}

}  // namespace
}  // namespace vyke
