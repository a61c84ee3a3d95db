// Clip planes of the scene world: which objects they hide, their undo actions that find the plane
// by ID, and the session's "ClipPlanes" element.

#include <gtest/gtest.h>

#include <memory>

#include "editor/world/EdClipPlane.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {
namespace {

using EdClipPlaneTest = cScnWorldFixture;

TEST_F(EdClipPlaneTest, APlaneHidesWhatLiesOnItsCulledSide) {
  cBox* pAt = MakeBox(u"At");
  cBox* pBelow = MakeBox(u"Below");
  // One box lies exactly on the plane's height of 2 and the other just under it, which pins down
  // the side that the boundary belongs to.
  pAt->SetTranslation(cVector3f(0, 2.0f, 0));
  pBelow->SetTranslation(cVector3f(0, 1.999f, 0));
  Main()->UpdateModifiedObjects();
  cEdClipPlane* pPlane = mpWorld->CreateClipPlane(mpWorld->GetNewClipPlaneID());
  ASSERT_NE(pPlane, nullptr);
  EXPECT_EQ(pPlane->GetAxis(), 0);
  EXPECT_TRUE(pPlane->IsActive());
  EXPECT_TRUE(pPlane->GetCullingOnPositiveSide());
  // The axis picks which component of the heights counts: with axis 1 the plane lies at y = 2.
  pPlane->SetAxis(1);
  pPlane->SetHeights(cVector3f(0, 2, 0));
  // Changes to a plane reach the objects' clipped state at the next update, so each change is
  // followed by a step.
  Step();
  EXPECT_TRUE(pAt->IsClipped()) << "a point at the height is on the positive side";
  EXPECT_FALSE(pBelow->IsClipped());
  EXPECT_FALSE(pAt->CanBeSelected());

  pPlane->SetActive(false);
  Step();
  EXPECT_FALSE(pAt->IsClipped());
  pPlane->SetActive(true);
  pPlane->SetCullingOnPositiveSide(false);
  Step();
  EXPECT_FALSE(pAt->IsClipped());
  EXPECT_TRUE(pBelow->IsClipped());

  // Two planes cull the union of their sides.
  cEdClipPlane* pSecond = mpWorld->CreateClipPlane(mpWorld->GetNewClipPlaneID());
  pSecond->SetAxis(1);
  // 1.9995 lies between the two boxes. This plane culls its positive side and hides the upper box,
  // while the first, now culling the other side, still hides the lower one.
  pSecond->SetHeights(cVector3f(0, 1.9995f, 0));
  Step();
  EXPECT_TRUE(pAt->IsClipped());
  EXPECT_TRUE(pBelow->IsClipped());
}

// An object moved in the frame a plane goes re-tests itself at once, against the new list; the
// others the plane hid come back at the same update.
TEST_F(EdClipPlaneTest, APlaneDestroyedInTheFrameOfAMoveShowsEverythingItHid) {
  cBox* pMoved = MakeBox(u"Moved");
  cBox* pStill = MakeBox(u"Still");
  pMoved->SetTranslation(cVector3f(0, 3, 0));
  pStill->SetTranslation(cVector3f(0, 4, 0));
  Main()->UpdateModifiedObjects();
  cEdClipPlane* pPlane = mpWorld->CreateClipPlane(mpWorld->GetNewClipPlaneID());
  ASSERT_NE(pPlane, nullptr);
  pPlane->SetAxis(1);
  pPlane->SetHeights(cVector3f(0, 2, 0));
  Step();
  // Both boxes have to be hidden at first, or finding them visible later would prove nothing.
  ASSERT_TRUE(pMoved->IsClipped());
  ASSERT_TRUE(pStill->IsClipped());

  mpWorld->DestroyClipPlane(pPlane->GetID());
  pMoved->SetTranslation(cVector3f(0, 5, 0));
  Step();
  EXPECT_FALSE(pMoved->IsClipped());
  EXPECT_FALSE(pStill->IsClipped()) << "the plane that hid it is gone";
  EXPECT_TRUE(pStill->CanBeSelected());
  EXPECT_TRUE(mpWorld->GetClipPlaneList().empty());
}

TEST_F(EdClipPlaneTest, RemovalAndItsUndoKeepTheIDsAndEarlierActionsReachThePlane) {
  // The actions are kept and run by hand, without the undo handler, so the test can undo them in
  // an order of its choosing.
  std::unique_ptr<iEdAction> vAdds[3];
  for (auto& pAdd : vAdds) {
    pAdd.reset(mpWorld->CreateAddClipPlaneAction());
    ASSERT_TRUE(pAdd->Create());
    pAdd->Do();
  }
  // The three adds gave out the IDs 0, 1 and 2, so this is the middle plane.
  cEdClipPlane* pSecond = mpWorld->GetClipPlane(1);
  ASSERT_NE(pSecond, nullptr);
  std::unique_ptr<iEdAction> pHeight(pSecond->CreateSetHeightsAction(cVector3f(4, 0, 0)));
  ASSERT_TRUE(pHeight->Create());
  pHeight->Do();
  // 5 is outside the axes 0..2; the plane is expected to end up with axis 2.
  std::unique_ptr<iEdAction> pAxis(pSecond->CreateSetAxisAction(5));
  ASSERT_TRUE(pAxis->Create());
  pAxis->Do();
  std::unique_ptr<iEdAction> pOff(pSecond->CreateSetActiveAction(false));
  pOff->Do();
  std::unique_ptr<iEdAction> pSide(pSecond->CreateSetCullingAction(false));
  pSide->Do();

  std::unique_ptr<iEdAction> pRemove(mpWorld->CreateRemoveClipPlaneAction(1));
  ASSERT_TRUE(pRemove->Create());
  pRemove->Do();
  EXPECT_EQ(mpWorld->GetClipPlane(1), nullptr);
  std::unique_ptr<iEdAction> pAgain(mpWorld->CreateRemoveClipPlaneAction(1));
  EXPECT_FALSE(pAgain->Create()) << "no plane has the ID";
  pRemove->Undo();
  ASSERT_EQ(mpWorld->GetClipPlaneList().size(), 3u);
  // The restored plane has to return to its place between 0 and 2; appended at the end, it would
  // make the order 0, 2, 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mpWorld->GetClipPlaneList()[i]->GetID(), i);
  // Looked up again by ID, because the undo makes a new plane and pSecond belongs to the removed
  // one.
  cEdClipPlane* pBack = mpWorld->GetClipPlane(1);
  EXPECT_FALSE(pBack->IsActive());
  EXPECT_FALSE(pBack->GetCullingOnPositiveSide());
  EXPECT_EQ(pBack->GetAxis(), 2);
  EXPECT_EQ(pBack->GetHeights(), cVector3f(4, 0, 0));

  // Actions recorded before the removal reach the re-created plane.
  pSide->Undo();
  pOff->Undo();
  pAxis->Undo();
  pHeight->Undo();
  EXPECT_TRUE(pBack->GetCullingOnPositiveSide());
  EXPECT_TRUE(pBack->IsActive());
  EXPECT_EQ(pBack->GetAxis(), 0);
  EXPECT_EQ(pBack->GetHeights(), cVector3f(0, 0, 0));

  // An add whose ID is taken is refused.
  std::unique_ptr<iEdAction> pAdd(mpWorld->CreateAddClipPlaneAction());
  mpWorld->CreateClipPlane(3);
  EXPECT_FALSE(pAdd->Create());
}

TEST_F(EdClipPlaneTest, TheSessionKeepsThePlanesInIDOrder) {
  cXmlElement empty("EditorSession", nullptr);
  cEdClipPlane::SaveAll(mpWorld, &empty);
  EXPECT_EQ(empty.GetFirstElement("ClipPlanes"), nullptr) << "no planes, no element";

  // IDs with gaps, 4 and 7, show what the session keeps: the order of the planes but not their
  // numbers, as they load as 0 and 1.
  cEdClipPlane* pFirst = mpWorld->CreateClipPlane(4);
  pFirst->SetAxis(2);
  pFirst->SetHeights(cVector3f(1, 2.5f, -3));
  cEdClipPlane* pSecond = mpWorld->CreateClipPlane(7);
  pSecond->SetActive(false);
  pSecond->SetCullingOnPositiveSide(false);
  cXmlElement session("EditorSession", nullptr);
  cEdClipPlane::SaveAll(mpWorld, &session);
  cXmlElement* pPlanes = session.GetFirstElement("ClipPlanes");
  ASSERT_NE(pPlanes, nullptr);
  ASSERT_EQ(pPlanes->GetChildren().size(), 2u);
  cXmlElement* pSaved = pPlanes->GetFirstElement("ClipPlane");
  EXPECT_EQ(pSaved->GetAttributeString("Active"), "true");
  EXPECT_EQ(pSaved->GetAttributeString("CullPos"), "true");
  EXPECT_EQ(pSaved->GetAttributeString("Heights"), "1 2.5 -3");
  // A plane is named by the two axes it spans, so axis 2 is written as "XY".
  EXPECT_EQ(pSaved->GetAttributeString("Plane"), "XY");

  // Clears the world's planes first, so the two found afterwards come from the session element
  // alone.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  cEdClipPlane::LoadAll(mpWorld, &session);
  ASSERT_EQ(mpWorld->GetClipPlaneList().size(), 2u);
  cEdClipPlane* pLoaded = mpWorld->GetClipPlane(0);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetAxis(), 2);
  EXPECT_EQ(pLoaded->GetHeights(), cVector3f(1, 2.5f, -3));
  ASSERT_NE(mpWorld->GetClipPlane(1), nullptr);
  EXPECT_FALSE(mpWorld->GetClipPlane(1)->IsActive());
  EXPECT_FALSE(mpWorld->GetClipPlane(1)->GetCullingOnPositiveSide());
}

TEST_F(EdClipPlaneTest, ThePlaneNameIsReadInAnyCase) {
  struct cCase {
    const char* msPlane;
    int mlAxis;
  };
  // "YZ" and "XY" give axes 0 and 2 in either case; any other text here, an empty name or a
  // missing attribute gives axis 1.
  const cCase vCases[] = {{"YZ", 0}, {"yZ", 0}, {"xy", 2}, {"XZ", 1}, {"Up", 1}, {"", 1}, {nullptr, 1}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msPlane ? c.msPlane : "(missing)");
    cEdClipPlane plane(mpWorld, 99);
    // Starts from an axis other than the expected one, so the check passes only if loading sets
    // it.
    plane.SetAxis(c.mlAxis == 1 ? 0 : 1);
    cXmlElement element("ClipPlane", nullptr);
    // The null case leaves the attribute out altogether, which differs from writing an empty one.
    if (c.msPlane) element.SetAttributeString("Plane", c.msPlane);
    plane.LoadFromElement(&element);
    EXPECT_EQ(plane.GetAxis(), c.mlAxis);
    // Missing flags read as false.
    EXPECT_FALSE(plane.IsActive());
  }
}

}  // namespace
}  // namespace vyke::test
