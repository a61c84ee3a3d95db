// The character body in a real Bullet world: its shapes and sizes, the world's list and ids,
// its queries, the camera and entity it carries, and its saved data.

#include "engine/physics/CharacterBody.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/backends/bullet/CharacterBodyNewton.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Camera.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class CharacterBodyTest : public ::testing::Test {
 protected:
  iPhysicsBody* Box(const cVector3f& avSize, const cVector3f& avPos) {
    iPhysicsBody* pBody = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(avSize, nullptr), 0);
    pBody->SetPosition(avPos);
    return pBody;
  }

  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false))};
};

TEST_F(CharacterBodyTest, SizesBecomeSpheresOrUprightCylindersByTheirOwnRules) {
  struct cCase {
    const char* msName;
    cVector3f mvSize;
    bool mbExtra;
    eCollideShapeType mType;
  };
  const cCase vCases[] = {
      {"cube", {1, 1, 1}, false, eCollideShapeType_Sphere},
      {"within 0.01 of round", {1, 1.005f, 1}, false, eCollideShapeType_Sphere},
      {"standing", {1, 1.8f, 1}, false, eCollideShapeType_Cylinder},
      {"extra almost round", {1, 1.005f, 1}, true, eCollideShapeType_Cylinder},
      {"extra cube", {1, 1, 1}, true, eCollideShapeType_Sphere},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", c.mbExtra ? cVector3f(1, 1.8f, 1) : c.mvSize);
    const int lIdx = c.mbExtra ? pCharacter->AddExtraSize(c.mvSize) : 0;
    EXPECT_EQ(lIdx, c.mbExtra ? 1 : 0);
    iCollideShape* pShape = pCharacter->GetShape(lIdx);
    ASSERT_NE(pShape, nullptr);
    EXPECT_EQ(pShape->GetType(), c.mType);
    EXPECT_FLOAT_EQ(pShape->GetWidth(), 0.5f);
    if (c.mType == eCollideShapeType_Cylinder) {
      EXPECT_FLOAT_EQ(pShape->GetHeight(), c.mvSize.y);
      // Newton's cylinders lie along x: the offset stands them up.
      const cMatrixf mtxUp = cMath::MatrixRotateZ(kPi / 2);
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(pShape->GetOffset().m[r][k], mtxUp.m[r][k], 1e-6f);
    }
    iPhysicsBody* pBody = pCharacter->GetBody(lIdx);
    ASSERT_NE(pBody, nullptr);
    EXPECT_TRUE(pBody->IsCharacter());
    EXPECT_EQ(pBody->GetCharacterBody(), pCharacter);
    EXPECT_EQ(pBody->GetMass(), 0);
    EXPECT_FALSE(pBody->GetGravity());
    EXPECT_EQ(pBody->IsActive(), !c.mbExtra);
    mpWorld->DestroyCharacterBody(pCharacter);
  }
}

TEST_F(CharacterBodyTest, DefaultsFollowTheStandingHeight) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  EXPECT_FLOAT_EQ(pCharacter->GetMaxStepSize(), 0.4f);
  EXPECT_FLOAT_EQ(pCharacter->GetMaxStepSizeInAir(), 0.4f);
  EXPECT_NEAR(pCharacter->GetMaxNoSlideSlopeAngle(), kPi / 4, 1e-5f);
  EXPECT_NEAR(pCharacter->GetGroundAngleMin(), 89 * kPi / 180, 1e-5f);
  EXPECT_EQ(pCharacter->GetCustomGravity(), cVector3f(0, 9.8f, 0));
  EXPECT_EQ(pCharacter->GetMass(), 1);
  EXPECT_EQ(pCharacter->GetCollideFlags(), 0xFFFFFFFFu);
}

TEST_F(CharacterBodyTest, ACrouchSizeKeepsTheFeetWhereTheyWere) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 1.8f, 1));
  pCharacter->SetPosition(cVector3f(3, 0.9f, 4));
  const int lCrouch = pCharacter->AddExtraSize(cVector3f(0.8f, 1.0f, 0.8f));
  iPhysicsBody* pStanding = pCharacter->GetCurrentBody();

  pCharacter->SetActiveSize(lCrouch);
  EXPECT_EQ(pCharacter->GetActiveSize(), lCrouch);
  EXPECT_NEAR(pCharacter->GetPosition().y, 0.5f, 1e-6f);
  EXPECT_EQ(pCharacter->GetPosition().x, 3);
  EXPECT_NEAR(pCharacter->GetSize().x, 0.8f, 1e-6f);
  EXPECT_FLOAT_EQ(pCharacter->GetSize().y, 1.0f);
  EXPECT_FALSE(pStanding->IsActive());
  EXPECT_TRUE(pCharacter->GetCurrentBody()->IsActive());
  EXPECT_EQ(pCharacter->GetCurrentBody()->GetLocalPosition(), pCharacter->GetPosition());

  // The current size again changes nothing; a size it doesn't have is refused.
  pCharacter->SetActiveSize(lCrouch);
  EXPECT_NEAR(pCharacter->GetPosition().y, 0.5f, 1e-6f);
  test::cLogCapture log;
  pCharacter->SetActiveSize(7);
  EXPECT_EQ(pCharacter->GetActiveSize(), lCrouch);
  EXPECT_EQ(log.Count("ERROR: Character body 'c' has no size 7 (it has 2)\n"), 1);
  EXPECT_EQ(pCharacter->GetShape(-1), nullptr);
}

TEST_F(CharacterBodyTest, SettersKeepTheirSignsAnglesAndRefuseAMassOfZero) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, -3);
  pCharacter->SetMaxNegativeMoveSpeed(eCharDir_Forward, 3);
  EXPECT_EQ(pCharacter->GetMaxPositiveMoveSpeed(eCharDir_Forward), 3);
  EXPECT_EQ(pCharacter->GetMaxNegativeMoveSpeed(eCharDir_Forward), -3);
  for (float fAngle : {0.0f, 0.3f, kPi / 4, 2.0f, kPi}) {
    pCharacter->SetMaxNoSlideSlopeAngle(fAngle);
    EXPECT_NEAR(pCharacter->GetMaxNoSlideSlopeAngle(), fAngle, 1e-3f);
  }

  test::cLogCapture log;
  for (float fMass : {0.0f, -2.0f, std::nanf("")}) pCharacter->SetMass(fMass);
  EXPECT_EQ(pCharacter->GetMass(), 1);
  EXPECT_EQ(log.CountContaining("ERROR: Character body 'c' cannot have mass"), 3);
  pCharacter->SetMass(80);
  EXPECT_EQ(pCharacter->GetMass(), 80);

  // After StopMovement the accelerations are 0: Move gains nothing until they are set again.
  pCharacter->SetMoveSpeed(eCharDir_Forward, 4);
  pCharacter->StopMovement();
  EXPECT_EQ(pCharacter->GetMoveSpeed(eCharDir_Forward), 0);
  EXPECT_EQ(pCharacter->GetMoveAcc(eCharDir_Right), 0);
  pCharacter->Move(eCharDir_Forward, 1);
  pCharacter->Update(1.0f / 60);
  EXPECT_EQ(pCharacter->GetMoveSpeed(eCharDir_Forward), 0);
  pCharacter->SetMoveAcc(eCharDir_Forward, 30);
  pCharacter->Move(eCharDir_Forward, 1);
  pCharacter->Update(1.0f / 60);
  EXPECT_NEAR(pCharacter->GetMoveSpeed(eCharDir_Forward), 0.5f, 1e-6f);
}

TEST_F(CharacterBodyTest, TheWorldListsCharactersByIdAndNameAndDestroysThemWithTheirBodies) {
  iCharacterBody* pLoaded = mpWorld->CreateCharacterBody("loaded", cVector3f(1, 2, 1));
  mpWorld->SetCompiled(true);
  iCharacterBody* pLater = mpWorld->CreateCharacterBody("later", cVector3f(1, 2, 1));
  EXPECT_EQ(static_cast<int>(static_cast<uint8_t>(pLoaded->GetID().mlSpace)), 0);
  EXPECT_EQ(static_cast<int>(static_cast<uint8_t>(pLater->GetID().mlSpace)), 1);
  EXPECT_EQ(mpWorld->GetCharacterBodyFromID(pLater->GetID()), pLater);
  EXPECT_EQ(mpWorld->GetCharacterBody("loaded"), pLoaded);
  EXPECT_EQ(mpWorld->GetCharacterBody("nobody"), nullptr);
  ASSERT_EQ(mpWorld->GetBodies().size(), 2u);

  const tID laterID = pLater->GetID();
  mpWorld->DestroyCharacterBody(pLater);
  EXPECT_EQ(mpWorld->GetCharacterBodyFromID(laterID), nullptr);
  EXPECT_EQ(mpWorld->GetCharacterBodies().size(), 1u);
  EXPECT_EQ(mpWorld->GetBodies().size(), 1u);

  mpWorld->DestroyDynamicObjects();
  EXPECT_TRUE(mpWorld->GetCharacterBodies().empty());
  EXPECT_TRUE(mpWorld->GetBodies().empty());
}

// A character whose id the world no longer holds is still destroyed, with a line that tells
// whether it had no id or which id was not found.
TEST_F(CharacterBodyTest, DestroyingACharacterWhoseIdIsNotHeldLogsTheIdAndStillDestroysIt) {
  struct cCase {
    tID mID;
    const char* msLine;
  };
  const cCase vCases[] = {
      {tID_Invalid,
       "ERROR: Could not remove character body c from ID container, it has already been deleted or has never been "
       "added to it\n"},
      {tID(1, 70000, 3),
       "ERROR: Could not remove character body c from ID container with id (space, inner, location) (1, 70000, 3)\n"},
      // The space prints as its byte, the numbers unsigned.
      {tID(257, 3000000000u, 3000000001u),
       "ERROR: Could not remove character body c from ID container with id (space, inner, location) (1, 3000000000, "
       "3000000001)\n"},
  };
  for (const cCase& c : vCases) {
    iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
    pCharacter->SetID(c.mID);
    test::cLogCapture log;
    mpWorld->DestroyCharacterBody(pCharacter);
    EXPECT_EQ(log.Count(c.msLine), 1) << c.msLine;
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.LabelsContaining("Could not remove character body"), std::vector<int>{eLogLabel_Physics});
    EXPECT_TRUE(mpWorld->GetCharacterBodies().empty());
    EXPECT_TRUE(mpWorld->GetBodies().empty()) << "its body went with it";
    mpWorld->DestroyDynamicObjects();
  }
}

TEST_F(CharacterBodyTest, FitTestsAndRaysSeeTheWorldButNotCharacters) {
  Box(cVector3f(10, 1, 10), cVector3f(0, -0.5f, 0));  // top at 0
  iPhysicsBody* pGhost = Box(cVector3f(2, 1, 2), cVector3f(0, 3.5f, 0));
  pGhost->SetCollideCharacter(false);
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  pCharacter->SetPosition(cVector3f(0, 10, 0));
  iCharacterBody* pOther = mpWorld->CreateCharacterBody("other", cVector3f(1, 2, 1));
  pOther->SetPosition(cVector3f(0, 6, 0));

  // Feet position: the shape stands half a height above the point.
  EXPECT_TRUE(pCharacter->CheckCharacterFits(cVector3f(0, 0.01f, 3), true, -1, nullptr));
  cVector3f vPush;
  EXPECT_FALSE(pCharacter->CheckCharacterFits(cVector3f(0, -0.2f, 3), true, -1, &vPush));
  EXPECT_NEAR(vPush.y, 0.2f, 0.02f);
  // The same point as a centre sinks the shape into the floor.
  EXPECT_FALSE(pCharacter->CheckCharacterFits(cVector3f(0, 0.5f, 3), false, -1, nullptr));

  // Down through the other character and the box that ignores characters: the floor, 10 below.
  float fDist = 0;
  cVector3f vNormal;
  ASSERT_TRUE(pCharacter->CheckRayIntersection(cVector3f(0, 10, 0), cVector3f(0, -5, 0), &fDist, &vNormal));
  EXPECT_NEAR(fDist, 10, 1e-3f);
  EXPECT_NEAR(vNormal.y, 1, 1e-4f);
  EXPECT_FALSE(pCharacter->CheckRayIntersection(cVector3f(0, 10, 0), cVector3f(0, 1, 0), &fDist, nullptr));
}

TEST_F(CharacterBodyTest, TheCameraFollowsTheEyeSmoothedOverTheLastPositionsAndLimitsTheYaw) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  cCamera camera;
  pCharacter->SetCameraPosAdd(cVector3f(0, -0.2f, 0));
  pCharacter->SetCamera(&camera);
  // The eye: the top of the standing size (centre 0, height 2), plus the offset.
  EXPECT_NEAR(camera.GetPosition().y, 0 - 1 + 2 - 0.2f, 1e-6f);

  pCharacter->SetCameraSmoothPosNum(3);
  const float fHeights[] = {1, 2, 4, 7};
  for (float fY : fHeights) {
    pCharacter->SetPosition(cVector3f(0, fY, 0), true);
    pCharacter->UpdateCamera(0);
  }
  // Each SetPosition and UpdateCamera adds an eye: the last three are 4, 7 and 7, each plus 1.
  EXPECT_NEAR(camera.GetPosition().y, (4 + 7 + 7) / 3.0f + 1 - 0.2f, 1e-5f);
  // A teleport restarts the averaging.
  pCharacter->SetPosition(cVector3f(0, 20, 0), false);
  EXPECT_NEAR(camera.GetPosition().y, 21 - 0.2f, 1e-5f);

  camera.SetYawLimits(-0.5f, 0.5f);
  pCharacter->SetYaw(1.2f);
  pCharacter->UpdateCamera(0);
  EXPECT_FLOAT_EQ(camera.GetYaw(), 0.5f);
  EXPECT_FLOAT_EQ(pCharacter->GetYaw(), 0.5f);
}

TEST_F(CharacterBodyTest, AnEntityIsPlacedAtThePositionTurnedByTheYaw) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  iPhysicsBody* pEntity = Box(cVector3f(1, 1, 1), cVector3f(0, 0, 0));
  pCharacter->SetEntityUseSmoothing(false);
  pCharacter->SetYaw(kPi / 2);
  pCharacter->SetEntity(pEntity);
  pCharacter->SetPosition(cVector3f(2, 3, 4));
  EXPECT_EQ(pCharacter->GetEntity(), pEntity);
  EXPECT_EQ(pEntity->GetLocalPosition(), cVector3f(2, 3, 4));
  const cVector3f vForward = cMath::MatrixMul3x3(pEntity->GetLocalMatrix(), cVector3f(0, 0, -1));
  EXPECT_NEAR(vForward.x, -1, 1e-5f);
  EXPECT_NEAR(vForward.z, 0, 1e-5f);
  // Gone from the world: no entity any more.
  mpWorld->DestroyBody(pEntity);
  EXPECT_EQ(pCharacter->GetEntity(), nullptr);
  pCharacter->SetPosition(cVector3f(0, 0, 0));
}

TEST_F(CharacterBodyTest, SavedDataKeepsTheActiveSizeAndPositionsAndTellsAMissingCamera) {
  iCharacterBody* pSaved = mpWorld->CreateCharacterBody("c", cVector3f(1, 1.8f, 1));
  pSaved->AddExtraSize(cVector3f(0.8f, 1, 0.8f));
  pSaved->SetPosition(cVector3f(1, 0.9f, 2));
  pSaved->SetActiveSize(1);
  pSaved->SetPosition(cVector3f(5, 6, 7));
  pSaved->SetYaw(0.25f);
  tMemberVarInfoList lstVars;
  pSaved->AddScriptableMemberVars(lstVars, 0);
  ASSERT_EQ(lstVars.size(), 27u);
  cSavedClassData data("c", "iCharacterBody", 0, "");
  pSaved->SaveScriptableVars(&data, lstVars, 0);
  ASSERT_NE(data.FindVar("mpCameraNull"), nullptr);
  EXPECT_TRUE(iScriptableBaseClass::LoadVarBool(&data, "mpCameraNull"));

  iCharacterBody* pLoaded = mpWorld->CreateCharacterBody("d", cVector3f(1, 1.8f, 1));
  pLoaded->AddExtraSize(cVector3f(0.8f, 1, 0.8f));
  cCamera camera;
  pLoaded->SetCamera(&camera);
  pLoaded->LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(pLoaded->GetActiveSize(), 1);
  EXPECT_TRUE(pLoaded->GetBody(1)->IsActive());
  EXPECT_FALSE(pLoaded->GetBody(0)->IsActive());
  EXPECT_EQ(pLoaded->GetPosition(), cVector3f(5, 6, 7));
  EXPECT_EQ(pLoaded->GetLastPosition(), cVector3f(5, 6, 7));
  EXPECT_EQ(pLoaded->GetCurrentBody()->GetLocalPosition(), cVector3f(5, 6, 7));
  EXPECT_EQ(pLoaded->GetYaw(), 0.25f);
  EXPECT_EQ(pLoaded->GetCamera(), nullptr);

  // A character with one size can't take the saved size 1: logged, its size stays.
  iCharacterBody* pSmall = mpWorld->CreateCharacterBody("e", cVector3f(1, 1.8f, 1));
  test::cLogCapture log;
  pSmall->LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(pSmall->GetActiveSize(), 0);
  EXPECT_TRUE(pSmall->GetCurrentBody()->IsActive());
  EXPECT_EQ(pSmall->GetPosition(), cVector3f(5, 6, 7));
  EXPECT_EQ(log.Count("ERROR: Character body 'e' was saved with size 1, which it does not have (it has 1)\n"), 1);
}

// The activity of the character and of its body both decide the current body's; the collide
// flags and the saved flag reach the body of every size, and a new size takes the saved flag.
TEST_F(CharacterBodyTest, ActivityCollideFlagsAndTheSavedFlagReachTheBodiesOfTheSizes) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 1.8f, 1));
  pCharacter->AddExtraSize(cVector3f(0.8f, 1, 0.8f));
  iPhysicsBody* pStanding = pCharacter->GetBody(0);
  pCharacter->SetActive(false);
  EXPECT_FALSE(pCharacter->IsActive());
  EXPECT_FALSE(pStanding->IsActive());
  pCharacter->SetPhysicsBodyActive(false);
  pCharacter->SetActive(true);
  EXPECT_FALSE(pStanding->IsActive());
  pCharacter->SetPhysicsBodyActive(true);
  EXPECT_TRUE(pStanding->IsActive());
  EXPECT_FALSE(pCharacter->GetBody(1)->IsActive());

  pCharacter->SetCollideFlags(0x5u);
  EXPECT_EQ(pCharacter->GetCollideFlags(), 0x5u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pCharacter->GetBody(i)->GetCollideFlags(), 0x5u) << i;

  pCharacter->SetScriptableIsSaved(false);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(pCharacter->GetBody(i)->GetScriptableIsSaved()) << i;
  const int lThird = pCharacter->AddExtraSize(cVector3f(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(pCharacter->GetBody(lThird)->GetScriptableIsSaved());
  EXPECT_EQ(pCharacter->GetBody(lThird)->GetCollideFlags(), 0x5u);
}

// Feet are half the active height below the centre; the velocity is the last step's move over
// the frame time; the move directions follow pitch and yaw but not roll; a character standing on
// the floor loses its ground contact when gravity is switched, and reports a move only while active.
TEST_F(CharacterBodyTest, FeetVelocityDirectionsAndGroundContact) {
  Box(cVector3f(10, 1, 10), cVector3f(0, -0.5f, 0));  // top at 0
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  pCharacter->SetFeetPosition(cVector3f(1, 0.5f, 2), false);
  EXPECT_EQ(pCharacter->GetPosition(), cVector3f(1, 1.5f, 2));
  EXPECT_EQ(pCharacter->GetFeetPosition(), cVector3f(1, 0.5f, 2));
  EXPECT_EQ(pCharacter->GetVelocity(0.5f), cVector3f(0, 0, 0));

  const float fStep = 1.0f / 60;
  for (int i = 0; i < 40; ++i) pCharacter->Update(fStep);
  ASSERT_TRUE(pCharacter->IsOnGround());
  EXPECT_NEAR(pCharacter->GetFeetPosition().y, 0, 0.05f);
  pCharacter->SetGravityActive(true);
  EXPECT_FALSE(pCharacter->IsOnGround());

  pCharacter->SetPosition(cVector3f(0, 5, 0));
  pCharacter->Update(fStep);
  const cVector3f vMoved = pCharacter->GetPosition() - pCharacter->GetLastPosition();
  ASSERT_LT(vMoved.y, 0);
  EXPECT_EQ(pCharacter->GetVelocity(0.5f), vMoved / 0.5f);
  EXPECT_EQ(pCharacter->GetVelocity(0), cVector3f(0, 0, 0));
  EXPECT_EQ(pCharacter->GetVelocity(-1), cVector3f(0, 0, 0));

  pCharacter->SetPitch(0.3f);
  pCharacter->SetYaw(0.5f);
  pCharacter->Update(fStep);
  const cMatrixf mtxTurn = cMath::MatrixRotate(cVector3f(0.3f, 0.5f, 0), eEulerRotationOrder_XYZ);
  const cVector3f vForward = cMath::MatrixMul3x3(mtxTurn, cVector3f(0, 0, -1));
  const cVector3f vRight = cMath::MatrixMul3x3(mtxTurn, cVector3f(1, 0, 0));
  for (float fRoll : {0.0f, 1.0f}) {
    pCharacter->SetRoll(fRoll);
    pCharacter->Update(fStep);
    EXPECT_LT((pCharacter->GetForward() - vForward).Length(), 1e-6f) << fRoll;
    EXPECT_LT((pCharacter->GetRight() - vRight).Length(), 1e-6f) << fRoll;
  }
  EXPECT_GT(std::fabs(vForward.y), 0.2f);  // pitched: it walks along the tilted forward

  pCharacter->Move(eCharDir_Forward, 1);
  pCharacter->Update(fStep);
  EXPECT_TRUE(pCharacter->GetMovedLastUpdate());
  pCharacter->SetActive(false);
  EXPECT_FALSE(pCharacter->GetMovedLastUpdate());
}

// With smoothing, the entity stands at the average of the last positions moved by the post
// offset; with the Y values smoothed and no position smoothing, only y is averaged and the post
// offset is left out.
TEST_F(CharacterBodyTest, AnEntityFollowsTheAveragedPositions) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  iPhysicsBody* pEntity = Box(cVector3f(1, 1, 1), cVector3f(0, 0, 0));
  pCharacter->SetEntitySmoothPosNum(2);
  pCharacter->SetEntityPostOffset(cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  pCharacter->SetEntity(pEntity);  // positions: (0, 0, 0)
  pCharacter->SetPosition(cVector3f(2, 0, 0), true);
  EXPECT_EQ(pEntity->GetLocalPosition(), cVector3f(1, 1, 0));
  pCharacter->SetPosition(cVector3f(4, 0, 0), true);
  EXPECT_EQ(pEntity->GetLocalPosition(), cVector3f(3, 1, 0));

  pCharacter->SetEntitySmoothPosNum(0);
  pCharacter->SetUseEntitySmoothYPos(true);
  pCharacter->SetEntitySmoothYPosNum(2);
  pCharacter->SetEntityUseSmoothing(true);  // Y values: 0
  pCharacter->SetPosition(cVector3f(4, 2, 6), true);
  EXPECT_EQ(pEntity->GetLocalPosition(), cVector3f(4, 1, 6));
  pCharacter->SetPosition(cVector3f(5, 4, 6), true);
  EXPECT_EQ(pEntity->GetLocalPosition(), cVector3f(5, 3, 6));
  // A teleport restarts the averaging.
  pCharacter->SetPosition(cVector3f(0, 8, 0), false);
  EXPECT_EQ(pEntity->GetLocalPosition(), cVector3f(0, 8, 0));
  pCharacter->SetEntity(nullptr);
  EXPECT_EQ(pCharacter->GetEntity(), nullptr);
}

// The saved members in their order with their type codes; data without "mpCameraNull" keeps the
// camera.
TEST_F(CharacterBodyTest, SavedMembersInOrderAndDataWithoutTheCameraFlagKeepsTheCamera) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  tMemberVarInfoList lstVars;
  pCharacter->AddScriptableMemberVars(lstVars, 0);
  const std::vector<std::pair<tString, int>> vExpected = {
      {"mbActive", 0},           {"mID", 27},
      {"mfMass", 9},             {"mvPosition", 13},
      {"mvLastPosition", 13},    {"mfYaw", 9},
      {"mfPitch", 9},            {"mfRoll", 9},
      {"mfMoveSpeed[0]", 9},     {"mfMoveSpeed[1]", 9},
      {"mvVelocity", 13},        {"mlCurrentShapeIdx", 5},
      {"mbUpdateCameraYaw", 0},  {"mbBuoyancyActive", 0},
      {"mfBuoyancyDensity", 9},  {"mBuoyancySurface", 20},
      {"mbCameraUseSmoothing", 0}, {"mbEntitySmoothYPos", 0},
      {"mbGravityActive", 0},    {"mfMaxGravitySpeed", 9},
      {"mbCustomGravity", 0},    {"mvCustomGravity", 13},
      {"mfClimbForwardMul", 9},  {"mfClimbHeightAdd", 9},
      {"mbClimbing", 0},         {"mbAccurateClimbing", 0},
      {"mbCameraUpdateActive", 0}};
  std::vector<std::pair<tString, int>> vListed;
  for (const cMemberVarInfo& var : lstVars) {
    EXPECT_EQ(var.mlLevel, 0) << var.msName;
    vListed.emplace_back(var.msName, var.mlType);
  }
  EXPECT_EQ(vListed, vExpected);

  pCharacter->SetMaxGravitySpeed(12);
  cCamera camera;
  pCharacter->SetCamera(&camera);
  cSavedClassData data("c", "iCharacterBody", 0, "");
  pCharacter->SaveScriptableVars(&data, lstVars, 0);
  EXPECT_FALSE(iScriptableBaseClass::LoadVarBool(&data, "mpCameraNull"));
  cSavedClassData withoutFlag("c", "iCharacterBody", 0, "");
  iScriptableBaseClass::SaveVarFloat(&withoutFlag, "mfMaxGravitySpeed", 7);
  pCharacter->LoadScriptableVars(&withoutFlag, lstVars, 0);
  EXPECT_EQ(pCharacter->GetMaxGravitySpeed(), 7);
  EXPECT_EQ(pCharacter->GetCamera(), &camera);
}

// The eye stays at the standing height over the feet while crouched; the camera takes the last
// step's velocity; with its update off the camera stays where it was.
TEST_F(CharacterBodyTest, TheCrouchedEyeStaysAtTheStandingHeightAndAnInactiveCameraStays) {
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 1.8f, 1));
  cCamera camera;
  pCharacter->SetCamera(&camera);
  pCharacter->SetFeetPosition(cVector3f(0, 0, 0), false);
  pCharacter->SetActiveSize(pCharacter->AddExtraSize(cVector3f(0.8f, 1, 0.8f)));
  ASSERT_NEAR(pCharacter->GetPosition().y, 0.5f, 1e-6f);
  EXPECT_NEAR(camera.GetPosition().y, 1.8f, 1e-6f);

  pCharacter->SetPosition(cVector3f(0, 5, 0));
  pCharacter->Update(1.0f / 60);
  pCharacter->UpdateCamera(0.5f);
  const cVector3f vMoved = pCharacter->GetPosition() - pCharacter->GetLastPosition();
  ASSERT_LT(vMoved.y, 0);
  EXPECT_EQ(camera.GetVelocity(), vMoved / 0.5f);

  const cVector3f vBefore = camera.GetPosition();
  pCharacter->SetCameraUpdateActive(false);
  pCharacter->SetPosition(cVector3f(3, 9, 3));
  EXPECT_EQ(camera.GetPosition(), vBefore);
}

// A kind of character that records what the base class tells it.
class cHookedCharacter : public cCharacterBodyNewton {
 public:
  using cCharacterBodyNewton::cCharacterBodyNewton;
  void OnExtraSizeAdded(int alSizeIdx) override { mvAdded.push_back(alSizeIdx); }
  void OnActiveSizeChanged(int alSizeIdx) override { mvChanged.push_back(alSizeIdx); }
  std::vector<int> mvAdded, mvChanged;
};

// A new size and a switch of size tell the character kind which size; switching to the current
// size tells nothing. The ray keeps the nearest hit and leaves the outputs alone without one.
TEST_F(CharacterBodyTest, SizeHooksAndTheNearestRayHit) {
  {
    cHookedCharacter character("hooked", mpWorld.get(), cVector3f(1, 1.8f, 1));
    EXPECT_EQ(character.AddExtraSize(cVector3f(0.8f, 1, 0.8f)), 1);
    EXPECT_EQ(character.AddExtraSize(cVector3f(0.5f, 0.5f, 0.5f)), 2);
    character.SetActiveSize(2);
    character.SetActiveSize(2);
    character.SetActiveSize(0);
    EXPECT_EQ(character.mvAdded, (std::vector<int>{1, 2}));
    EXPECT_EQ(character.mvChanged, (std::vector<int>{2, 0}));
  }

  Box(cVector3f(10, 1, 10), cVector3f(0, -3.5f, 0));  // top at -3
  Box(cVector3f(10, 1, 10), cVector3f(0, -0.5f, 0));  // top at 0
  iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("c", cVector3f(1, 2, 1));
  pCharacter->SetPosition(cVector3f(5, 20, 5));
  float fDist = 0;
  ASSERT_TRUE(pCharacter->CheckRayIntersection(cVector3f(0, 10, 0), cVector3f(0, -10, 0), &fDist, nullptr));
  EXPECT_NEAR(fDist, 10, 1e-3f);
  fDist = -7;
  cVector3f vNormal(4, 5, 6);
  EXPECT_FALSE(pCharacter->CheckRayIntersection(cVector3f(20, 10, 0), cVector3f(20, -10, 0), &fDist, &vNormal));
  EXPECT_EQ(fDist, -7);
  EXPECT_EQ(vNormal, cVector3f(4, 5, 6));
}

// A character that notes its step on the job thread and its after-step on the calling thread; a
// world that makes such characters and notes when its solver steps.
class cNotingCharacter : public cCharacterBodyNewton {
 public:
  cNotingCharacter(const tString& asName, iPhysicsWorld* apWorld, std::vector<tString>* apLog,
                   std::atomic<int>* apAllUpdates)
      : cCharacterBodyNewton(asName, apWorld, cVector3f(1, 2, 1)), mpLog(apLog), mpAllUpdates(apAllUpdates) {}
  void Update(float afTimeStep, int alThreadIdx) override {
    // Only this character's own members and the shared count: the jobs run side by side.
    ++mlUpdates;
    ++*mpAllUpdates;
    mfUpdateStep = afTimeStep;
    mlUpdateThreadIdx = alThreadIdx;
    mUpdateThread = std::this_thread::get_id();
  }
  void PostSimulationUpdate(float afTimeStep) override {
    mpLog->push_back("after " + GetName() + " " + std::to_string(mlUpdates) + " of " +
                     std::to_string(mpAllUpdates->load()));
    mfAfterStep = afTimeStep;
  }
  std::vector<tString>* mpLog;
  std::atomic<int>* mpAllUpdates;
  int mlUpdates = 0;
  float mfUpdateStep = 0, mfAfterStep = 0;
  int mlUpdateThreadIdx = -1;
  std::thread::id mUpdateThread;
};

class cNotingWorld : public cPhysicsWorldNewton {
 public:
  using cPhysicsWorldNewton::cPhysicsWorldNewton;
  iCharacterBody* CreateCharacterBody(const tString& asName, const cVector3f&) override {
    auto* pCharacter = new cNotingCharacter(asName, this, &mvLog, &mlAllUpdates);
    AddCharacterBody(pCharacter);
    return pCharacter;
  }
  void Simulate(float afTimeStep) override {
    mvLog.push_back("simulate");
    cPhysicsWorldNewton::Simulate(afTimeStep);
  }
  std::vector<tString> mvLog;
  std::atomic<int> mlAllUpdates{0};
};

// Seven active characters stepped as jobs (on the workers or the waiting thread), one inactive
// one left alone; each after-step in list order on the calling thread once every job is done,
// and all of it before the solver.
TEST_F(CharacterBodyTest, ActiveCharactersStepAsJobsThenFinishInOrderBeforeTheSolver) {
  cJobManager jobs(2, 64);
  cNotingWorld world(mLowLevel.GetLibrary());
  world.SetWorld(nullptr, &jobs);
  std::vector<cNotingCharacter*> vCharacters;
  for (int i = 0; i < 8; ++i)
    vCharacters.push_back(
        static_cast<cNotingCharacter*>(world.CreateCharacterBody(std::to_string(i), cVector3f(1, 2, 1))));

  // No active character: nothing is stepped, the solver still is.
  for (cNotingCharacter* pCharacter : vCharacters) pCharacter->SetActive(false);
  world.PostUpdate(0.02f);
  EXPECT_EQ(world.mvLog, std::vector<tString>{"simulate"});
  for (cNotingCharacter* pCharacter : vCharacters) EXPECT_EQ(pCharacter->mlUpdates, 0);
  EXPECT_EQ(world.GetCharacterBodyJobNum(), 0) << "a step without active characters makes no job";
  for (int i = 0; i < 8; ++i) vCharacters[static_cast<size_t>(i)]->SetActive(i != 5);

  world.mvLog.clear();
  world.PostUpdate(0.02f);
  // Every step is done before the first after-step.
  const std::vector<tString> vExpected = {"after 0 1 of 7", "after 1 1 of 7", "after 2 1 of 7", "after 3 1 of 7",
                                          "after 4 1 of 7", "after 6 1 of 7", "after 7 1 of 7", "simulate"};
  EXPECT_EQ(world.mvLog, vExpected);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const cNotingCharacter* pCharacter = vCharacters[static_cast<size_t>(i)];
    EXPECT_EQ(pCharacter->mlUpdates, i == 5 ? 0 : 1);
    if (i == 5) continue;
    EXPECT_EQ(pCharacter->mfUpdateStep, 0.02f);
    EXPECT_EQ(pCharacter->mfAfterStep, 0.02f);
  }
  // Each step ran with the index of its thread: 0 on the waiting thread, 1 or 2 on a worker, one
  // index per thread.
  std::map<std::thread::id, int> mapIndexOf;
  std::set<int> vIndices;
  for (const cNotingCharacter* pCharacter : vCharacters) {
    if (pCharacter->mlUpdates == 0) continue;
    const int lIndex = pCharacter->mlUpdateThreadIdx;
    if (pCharacter->mUpdateThread == std::this_thread::get_id()) {
      EXPECT_EQ(lIndex, 0);
    } else {
      EXPECT_TRUE(lIndex == 1 || lIndex == 2) << lIndex;
    }
    auto [it, bNew] = mapIndexOf.emplace(pCharacter->mUpdateThread, lIndex);
    EXPECT_EQ(it->second, lIndex) << "one thread, one index";
    if (bNew) {
      EXPECT_TRUE(vIndices.insert(lIndex).second) << "no two threads share an index";
    }
  }
  world.SetWorld(nullptr, nullptr);
}

// The characters are split over the job slots made with the first job manager, 4 x (1 + 1), also
// once a job manager of three workers took its place; nine characters still all step once.
TEST_F(CharacterBodyTest, CharacterJobsAreAsManyAsTheJobSlotsOfTheFirstJobManager) {
  cJobManager one(1, 64), three(3, 64);
  cNotingWorld world(mLowLevel.GetLibrary());
  world.SetWorld(nullptr, &one);
  world.SetWorld(nullptr, &three);
  ASSERT_EQ(world.GetJobSlotCount(), 8);
  std::vector<cNotingCharacter*> vCharacters;
  for (int i = 0; i < 9; ++i)
    vCharacters.push_back(
        static_cast<cNotingCharacter*>(world.CreateCharacterBody(std::to_string(i), cVector3f(1, 2, 1))));
  EXPECT_EQ(world.GetCharacterBodyJobNum(), 0) << "made by the first step with active characters";
  world.PostUpdate(0.02f);
  EXPECT_EQ(world.GetCharacterBodyJobNum(), 8);
  for (const cNotingCharacter* pCharacter : vCharacters) EXPECT_EQ(pCharacter->mlUpdates, 1);
  world.SetWorld(nullptr, nullptr);
}

}  // namespace

// A job manager that was shut down refuses every job with an error, so the errors count the jobs
// a step adds: one per slot with a share (four slots, no workers), none while no character is
// active, also once the jobs were made; the after-steps still come on this thread in list order.
TEST_F(CharacterBodyTest, AStepAddsOneJobPerSlotWithAShareAndNoneWithoutActiveCharacters) {
  cJobManager jobs(0, 64);
  cNotingWorld world(mLowLevel.GetLibrary());
  world.SetWorld(nullptr, &jobs);
  ASSERT_EQ(world.GetJobSlotCount(), 4);
  jobs.Shutdown();
  std::vector<cNotingCharacter*> vCharacters;
  for (int i = 0; i < 6; ++i)
    vCharacters.push_back(
        static_cast<cNotingCharacter*>(world.CreateCharacterBody(std::to_string(i), cVector3f(1, 2, 1))));
  test::cLogCapture log;
  const char* sRefused = "Job added to a job manager that was shut down";

  struct cCase {
    int mlActive;
    int mlJobs;
  };
  // Six over four slots are shares of 2, 2, 1, 1; three fill three slots and leave the fourth.
  const cCase vCases[] = {{6, 4}, {3, 3}, {0, 0}, {1, 1}, {0, 0}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mlActive);
    for (int i = 0; i < 6; ++i) vCharacters[static_cast<size_t>(i)]->SetActive(i < c.mlActive);
    const int lBefore = log.CountContaining(sRefused);
    world.mvLog.clear();
    world.PostUpdate(0.02f);
    EXPECT_EQ(log.CountContaining(sRefused) - lBefore, c.mlJobs);
    std::vector<tString> vExpected;
    for (int i = 0; i < c.mlActive; ++i) vExpected.push_back("after " + std::to_string(i) + " 0 of 0");
    vExpected.push_back("simulate");
    EXPECT_EQ(world.mvLog, vExpected);
  }
  EXPECT_EQ(world.GetCharacterBodyJobNum(), 4);
  world.SetWorld(nullptr, nullptr);
}

}  // namespace vyke
