/*
 * Checks a live scene object: its transform, clipping, parent and child links, list entries and
 * properties. Position, rotation and scale can be set as vectors or as matrices, and the matrices
 * read back are cached, so several tests read right after a setter to catch a stale one. Matrices
 * that cannot be inverted must still give finite parts. Changes to a transform mark the object as
 * modified, and its icon and clipped state follow only when the container or world is updated.
 * Links obey the types' attachable lists, and an object has one parent at a time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/world/EdClipPlane.h"
#include "engine/gui/WidgetItem.h"
#include "engine/system/Math.h"
#include "tests/editor/world/ScnWorldTestSupport.h"

namespace vyke::test {
namespace {

using EdScnObjectTest = cScnWorldFixture;

constexpr float kPi = 3.14159265358979f;

// Compares each component by absolute difference, and a failure in one does not stop the others
// from being reported.
void ExpectNear(const cVector3f& a, const cVector3f& b, float afTolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, afTolerance);
  EXPECT_NEAR(a.y, b.y, afTolerance);
  EXPECT_NEAR(a.z, b.z, afTolerance);
}

// Prints the row and column of each cell that differs.
void ExpectNear(const cMatrixf& a, const cMatrixf& b, float afTolerance = 1e-4f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], afTolerance) << r << "," << c;
  }
}

TEST_F(EdScnObjectTest, TransformSettersStoreOnlyChangesAndMarkTheObject) {
  cBox* pBox = MakeBox(u"Box");
  ASSERT_NE(pBox, nullptr);
  // Clears any mark left from creating the box, so the checks below see the setters alone.
  pBox->ClearModifiedFlag();
  pBox->SetTranslation(cVector3f(0, 0, 0));
  EXPECT_FALSE(pBox->IsModified()) << "the current value changes nothing";
  pBox->SetTranslation(cVector3f(1, 2, 3));
  EXPECT_TRUE(pBox->IsModified());
  ExpectNear(pBox->GetWorldMatrix().GetTranslation(), cVector3f(1, 2, 3));

  // A translation matrix with rotation in it is cached whole; only its column reaches the vector.
  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(4, 5, 6)),
                                  cMath::MatrixRotate(cVector3f(0.3f, 0, 0), eEulerRotationOrder_XYZ));
  pBox->SetTranslationMatrix(mtx);
  ExpectNear(pBox->GetTranslation(), cVector3f(4, 5, 6));
  ExpectNear(pBox->GetTranslationMatrix(), mtx);
}

TEST_F(EdScnObjectTest, MatrixProductsUseTheTransformJustSet) {
  cBox* pBox = MakeBox(u"Box");
  ASSERT_NE(pBox, nullptr);
  const cMatrixf mtxGiven = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(-1, 0.5f, 2)),
                                             cMath::MatrixRotate(cVector3f(0, 0.7f, 0), eEulerRotationOrder_XYZ));
  const cVector3f vPos(3, -2, 5), vRot(0.2f, -0.4f, 1.1f), vScale(2, 0.5f, 3);
  // Each product is read right after a setter left its cache stale.
  pBox->SetTranslation(vPos);
  // The object's matrix goes on the right: the result is given times own, which for matrices
  // differs from own times given.
  ExpectNear(pBox->MulTranslationMatrix(mtxGiven), cMath::MatrixMul(mtxGiven, cMath::MatrixTranslate(vPos)));
  pBox->SetRotation(vRot);
  const cMatrixf mtxRot = cMath::MatrixRotate(vRot, eEulerRotationOrder_XYZ);
  ExpectNear(pBox->MulRotationMatrix(mtxGiven), cMath::MatrixMul(mtxGiven, mtxRot));
  pBox->SetScale(vScale);
  ExpectNear(pBox->MulScaleMatrix(mtxGiven), cMath::MatrixMul(mtxGiven, cMath::MatrixScale(vScale)));
  // Moving to (6, -4, 10) makes the translation and the world matrix stale, while rotation and
  // scale stay as they were. The world product has to mix the new part with the old ones.
  pBox->SetTranslation(vPos * 2.0f);
  // World order is translation times rotation times scale, so a point is scaled first and moved
  // last.
  const cMatrixf mtxWorld = cMath::MatrixMul(cMath::MatrixTranslate(vPos * 2.0f),
                                             cMath::MatrixMul(mtxRot, cMath::MatrixScale(vScale)));
  ExpectNear(pBox->MulWorldMatrix(mtxGiven), cMath::MatrixMul(mtxGiven, mtxWorld));
}

TEST_F(EdScnObjectTest, ScaleMatricesGiveTheirScale) {
  struct Case {
    const char* msName;
    cMatrixf mMatrix;
    cVector3f mvScale;
  };
  // The determinant picks the branch. Scales (2, 3, 4) give 24; (2, 0, 4) give 0 and (-2, 3, 4)
  // give -24, both below the limit. The length of the row (-2, 0, 0) is 2, which is how the mirror
  // loses its sign.
  const Case vCases[] = {
      {"plain", cMath::MatrixScale(cVector3f(2, 3, 4)), cVector3f(2, 3, 4)},
      // Determinant below 1e-4: the row lengths, with no division by zero.
      {"zero axis", cMath::MatrixScale(cVector3f(2, 0, 4)), cVector3f(2, 0, 4)},
      // A mirror takes the same branch, so its scale comes out positive.
      {"mirror", cMath::MatrixScale(cVector3f(-2, 3, 4)), cVector3f(2, 3, 4)},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    // A new box for each case, so no earlier scale can pass for the expected one.
    cBox* pBox = MakeBox(u"Box");
    pBox->SetScaleMatrix(c.mMatrix);
    ExpectNear(pBox->GetScale(), c.mvScale);
    // y is the axis scaled to 0 in the second case, where a division would give a NaN or infinity.
    EXPECT_TRUE(std::isfinite(pBox->GetScale().y));
  }
}

TEST_F(EdScnObjectTest, ARotationMatrixTakesTheEulerCandidateNearestTheCurrentRotation) {
  cBox* pBox = MakeBox(u"Box");
  // (pi, 0, pi) is the same rotation as (0, pi, 0); starting near the first, it is kept.
  pBox->SetRotation(cVector3f(kPi - 0.01f, 0, kPi - 0.01f));
  // A rotation matrix does not tell which Euler triple made it, so the setter has to choose, and
  // the object's current rotation decides.
  cMatrixf mtx = cMath::MatrixRotate(cVector3f(kPi, 0, kPi), eEulerRotationOrder_XYZ);
  pBox->SetRotationMatrix(mtx);
  cVector3f v = pBox->GetRotation();
  // Measured as an angle distance because -pi and pi are the same direction; a plain difference
  // would be off by a full turn.
  EXPECT_NEAR(std::fabs(cMath::GetAngleDistanceRad(v.x, kPi)), 0, 1e-3f);
  EXPECT_NEAR(v.y, 0, 1e-3f);
  EXPECT_NEAR(std::fabs(cMath::GetAngleDistanceRad(v.z, kPi)), 0, 1e-3f);

  // Starting at zero the other triple is nearer.
  cBox* pOther = MakeBox(u"Other");
  // The same matrix on an untouched box, so only the starting rotation differs from the case
  // above.
  pOther->SetRotationMatrix(mtx);
  cVector3f w = pOther->GetRotation();
  EXPECT_NEAR(w.x, 0, 1e-3f);
  EXPECT_NEAR(std::fabs(cMath::GetAngleDistanceRad(w.y, kPi)), 0, 1e-3f);
  EXPECT_NEAR(w.z, 0, 1e-3f);
  // The angles differ from those the matrix was built with, yet they must rebuild the same matrix.
  ExpectNear(cMath::MatrixRotate(w, eEulerRotationOrder_XYZ), mtx);
}

TEST_F(EdScnObjectTest, AWorldMatrixDecomposesBackIntoItsParts) {
  cBox* pBox = MakeBox(u"Box");
  // Three different angles, with three different scales below, so parts that land on the wrong
  // axis or are taken in the wrong order show up.
  cVector3f vRot(0.4f, -0.7f, 1.1f);
  cMatrixf mtx = cMath::MatrixMul(
      cMath::MatrixTranslate(cVector3f(3, -2, 7)),
      cMath::MatrixMul(cMath::MatrixRotate(vRot, eEulerRotationOrder_XYZ), cMath::MatrixScale(cVector3f(2, 0.5f, 3))));
  pBox->SetWorldMatrix(mtx);
  ExpectNear(pBox->GetTranslation(), cVector3f(3, -2, 7));
  ExpectNear(pBox->GetScale(), cVector3f(2, 0.5f, 3));
  // Putting the three parts together again must give the matrix that was set.
  ExpectNear(pBox->GetWorldMatrix(true), mtx);
}

// A zero scale has no inverse: it is decomposed by row lengths, never into NaNs that get saved.
TEST_F(EdScnObjectTest, ASingularWorldMatrixGivesFiniteTransforms) {
  cBox* pBox = MakeBox(u"Box");
  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)),
                                  cMath::MatrixMul(cMath::MatrixRotate(cVector3f(0, 0.5f, 0), eEulerRotationOrder_XYZ),
                                                   cMath::MatrixScale(cVector3f(2, 0, 1))));
  // The y axis is squashed to nothing, but x and z survive with lengths 2 and 1. The turn of 0.5
  // about y moves just those two, so it can still be recovered.
  pBox->SetWorldMatrix(mtx);
  for (const cVector3f& v : {pBox->GetTranslation(), pBox->GetRotation(), pBox->GetScale()}) {
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  }
  ExpectNear(pBox->GetTranslation(), cVector3f(1, 2, 3));
  ExpectNear(pBox->GetScale(), cVector3f(2, 0, 1));
  EXPECT_NEAR(pBox->GetRotation().y, 0.5f, 1e-4f);
}

TEST_F(EdScnObjectTest, AnObjectBehindAnActiveClipPlaneHidesItsIconAndCannotBeSelected) {
  cBox* pBox = MakeBox(u"Box");
  ASSERT_NE(pBox->GetIcon(), nullptr);
  cEdClipPlane* pPlane = mpWorld->CreateClipPlane(mpWorld->GetNewClipPlaneID());
  // Normal 1 is the y axis: with the height at 5, the box at y 0 is on the visible side and y 8 is
  // beyond the plane.
  pPlane->SetNormal(1);
  pPlane->SetHeight(5);
  pPlane->SetActive(true);
  // Lets the world update once, so the checks below see the box with the plane active.
  Step();
  EXPECT_TRUE(pBox->CanBeSelected());
  EXPECT_TRUE(pBox->GetIcon()->IsVisible());

  pBox->SetTranslation(cVector3f(0, 8, 0));
  // The setter only marks the box; this update works out the clipping and moves the icon.
  Main()->UpdateModifiedObjects();
  EXPECT_TRUE(pBox->IsClipped());
  EXPECT_FALSE(pBox->GetIcon()->IsVisible());
  EXPECT_FALSE(pBox->CanBeSelected());
  // A hidden icon still follows its object, so it is in the right place when it is shown again.
  ExpectNear(pBox->GetIcon()->GetPosition(), cVector3f(0, 8, 0));

  // Turning the plane off shows it again at the next update.
  pPlane->SetActive(false);
  Step();
  EXPECT_TRUE(pBox->CanBeSelected());
  EXPECT_TRUE(pBox->GetIcon()->IsVisible());
}

TEST_F(EdScnObjectTest, ChildrenAttachOnlyWhenTheirTypeIsAttachable) {
  cBox* pBox = MakeBox(u"Box");
  cBox* pLamp = MakeBox(u"Lamp", u"Lamp");
  cBox* pOtherBox = MakeBox(u"OtherBox");
  // Lamp does not list Box as attachable. The call reports nothing and leaves both objects as they
  // were.
  pLamp->AttachChild(pBox);
  EXPECT_EQ(pBox->GetParent(), nullptr) << "lamps carry nothing";
  EXPECT_TRUE(pLamp->GetChildren().empty());

  pBox->AttachChild(pLamp);
  EXPECT_EQ(pLamp->GetParent(), pBox);
  // No detach is needed first: attaching takes the lamp out of the old parent's children as well
  // as setting the new parent.
  pOtherBox->AttachChild(pLamp);
  EXPECT_EQ(pLamp->GetParent(), pOtherBox) << "moved from its old parent";
  EXPECT_TRUE(pBox->GetChildren().empty());
  ASSERT_EQ(pOtherBox->GetChildren().size(), 1u);
}

TEST_F(EdScnObjectTest, AHierarchyListShowsEachChildOnceUnderItsParent) {
  class cList : public iWidgetItemContainer {
   public:
    // Left empty because only the items are read here, not their layout.
    void UpdateItemsLayout() override {}
  } list;
  cBox* pLamp1 = MakeBox(u"Lamp1", u"Lamp");
  cBox* pBox1 = MakeBox(u"Box1");
  cBox* pLamp2 = MakeBox(u"Lamp2", u"Lamp");
  cBox* pBox2 = MakeBox(u"Box2");
  cBox* pLamp3 = MakeBox(u"Lamp3", u"Lamp");
  pBox1->AttachChild(pLamp1);
  pBox1->AttachChild(pLamp2);
  tEdScnObjVec vListed;
  // Lamp1 comes before its parent and Box1 comes twice on purpose. vListed is shared by all the
  // calls and records what is already in the list, so an attached lamp never appears at the top
  // level and the second Box1 adds nothing.
  for (cBox* pRoot : {pLamp1, pBox1, pLamp2, pBox2, pLamp3, pBox1}) pRoot->AddToHierarchyList(&list, 0, vListed);
  std::vector<tWString> vTexts;
  for (int i = 0; i < list.GetItemNum(); ++i) vTexts.push_back(list.GetItemText(i));
  // Children follow straight after their parent, indented by three spaces; Lamp3 has no parent and
  // stands unindented.
  EXPECT_EQ(vTexts, (std::vector<tWString>{u"Box1", u"   Lamp1", u"   Lamp2", u"Box2", u"Lamp3"}));
  // Each item carries its object as user data, which leads from a row back to the object.
  EXPECT_EQ(list.GetItem(1)->GetUserData(), pLamp1);
  EXPECT_EQ(vListed, (tEdScnObjVec{pBox1, pLamp1, pLamp2, pBox2, pLamp3}));
}

TEST_F(EdScnObjectTest, DestroyingAParentLeavesTheChildrenUnparented) {
  cBox* pBox = MakeBox(u"Box");
  cBox* pLamp = MakeBox(u"Lamp", u"Lamp");
  cBox* pLamp2 = MakeBox(u"Lamp2", u"Lamp");
  pBox->AttachChild(pLamp);
  // A second child shows that all the links are cut, not just the first.
  pBox->AttachChild(pLamp2);
  ASSERT_TRUE(Main()->DestroyObject(pBox, false, false));
  EXPECT_EQ(pLamp->GetParent(), nullptr);
  EXPECT_EQ(pLamp2->GetParent(), nullptr);
  // Destroying the parent unlinks the lamps but does not destroy them with it.
  EXPECT_TRUE(Main()->HasObject(pLamp));
}

TEST_F(EdScnObjectTest, PropertiesReachTheTransformAndFlags) {
  cBox* pBox = MakeBox(u"Box");
  EXPECT_TRUE(pBox->SetPropertyVector3f(0, cVector3f(1, 1, 1)));
  EXPECT_TRUE(pBox->SetPropertyVector3f(2, cVector3f(2, 2, 2)));
  // Vector properties end at 2, the scale. An unknown ID is refused with false, and the scale set
  // just before stays.
  EXPECT_FALSE(pBox->SetPropertyVector3f(3, cVector3f(2, 2, 2)));
  ExpectNear(pBox->GetScale(), cVector3f(2, 2, 2));
  int lValue = 0;
  EXPECT_TRUE(pBox->SetPropertyInt(1, 9));
  EXPECT_TRUE(pBox->GetPropertyInt(1, lValue));
  EXPECT_EQ(lValue, 9);
  EXPECT_FALSE(pBox->GetPropertyInt(2, lValue)) << "the creation stamp is not applied to scene objects";
  // Starts true, so the false expected below must have been written by the getter.
  bool bValue = true;
  // The setter accepts the ID even though there is no engine object to hold the flag, so success
  // here does not mean the value can be read back.
  EXPECT_TRUE(pBox->SetPropertyBool(1, true));
  EXPECT_TRUE(pBox->GetPropertyBool(1, bValue));
  EXPECT_FALSE(bValue) << "no engine object, no culling flag";
  tString sSection;
  EXPECT_TRUE(pBox->SetPropertyString(2, "North"));
  EXPECT_TRUE(pBox->GetPropertyString(2, sSection));
  EXPECT_EQ(sSection, "North");
}

}  // namespace
}  // namespace vyke::test
