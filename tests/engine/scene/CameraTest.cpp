/*
 * Drives cCamera through its setters and compares the matrices, frustum, rays and positions it
 * returns with values worked out by hand. Several tests call a getter before changing a setting,
 * so a result kept from the earlier call would show up as a wrong value. The last test saves one
 * camera's variables and loads them into another whose matrices already exist, which checks both
 * the stored members and what is derived from them.
 */
#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include "engine/scene/Entity3D.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {
namespace {

constexpr float kPif = 3.14159265f;
constexpr float kTol = 1e-5f;

// Concrete entity to attach to a camera. It inherits the base constructors, and no test here reads
// the type it returns.
class cPlainEntity : public iEntity3D {
 public:
  using iEntity3D::iEntity3D;
  eEntityType GetEntityType() const override { return eEntityType_LastEnum; }
};

void ExpectNear(const cVector3f& aA, const cVector3f& aB, float afTol = kTol) {
  EXPECT_NEAR(aA.x, aB.x, afTol);
  EXPECT_NEAR(aA.y, aB.y, afTol);
  EXPECT_NEAR(aA.z, aB.z, afTol);
}

// Compares all sixteen entries. A mismatch prints its row and column as two digits, so "entry 23"
// is row 2, column 3.
void ExpectNear(const cMatrixf& aA, const cMatrixf& aB, float afTol = kTol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(aA.m[r][c], aB.m[r][c], afTol) << "entry " << r << c;
}

TEST(Camera, DefaultsAndPerspectiveProjection) {
  cCamera camera;
  // 1.2217305 is 70 degrees in radians, the aspect is 4:3, and the default orthographic width is
  // twice the aspect.
  EXPECT_NEAR(camera.GetFOV(), 1.2217305f, kTol);
  EXPECT_NEAR(camera.GetAspect(), 1.3333334f, kTol);
  EXPECT_NEAR(camera.GetNearClipPlane(), 0.05f, kTol);
  EXPECT_NEAR(camera.GetFarClipPlane(), 1000.0f, kTol);
  EXPECT_NEAR(camera.GetOrthoViewSize().x, 2.6666667f, kTol);
  EXPECT_NEAR(camera.GetPitchMinLimit(), -1.5707964f, kTol);
  EXPECT_NEAR(camera.GetPitchMaxLimit(), 1.5707964f, kTol);
  EXPECT_EQ(camera.GetMoveMode(), eCameraMoveMode_Fly);
  EXPECT_EQ(camera.GetRotateMode(), eCameraRotateMode_EulerAngles);

  // t = tan(35 deg) = 0.7002075; n = 0.05, f = 1000.
  const cMatrixf mtxExpected(1.0711110f, 0, 0, 0, 0, 1.4281480f, 0, 0, 0, 0, -1.0001000f, -0.1000050f, 0, 0, -1, 0);
  // With t from above, m[0][0] = 1 / (t * aspect) = 1.0711, m[1][1] = 1 / t = 1.4281, m[2][2] =
  // -(f + n) / (f - n) = -1000.05 / 999.95 and m[2][3] = -2fn / (f - n) = -100 / 999.95.
  ExpectNear(camera.GetProjectionMatrix(), mtxExpected);
  ExpectNear(camera.GetViewMatrix(), cMatrixf());
}

TEST(Camera, InfiniteFarPlaneKeepsFiniteFrustum) {
  cCamera camera;
  camera.SetInifintiveFarPlane(true);
  // As f grows without bound, -(f + n) / (f - n) tends to -1 and -2fn / (f - n) to -2n, which is
  // -0.1 for n = 0.05.
  EXPECT_NEAR(camera.GetProjectionMatrix().m[2][2], -1.0f, kTol);
  EXPECT_NEAR(camera.GetProjectionMatrix().m[2][3], -0.1f, kTol);

  // The frustum is built from the finite far plane even while the infinite flag is set, so a point
  // at 999 is inside and one at 1001 is not. Asking for it must leave both the flag and the
  // camera's own projection infinite, as the last two checks show.
  cFrustum* pFrustum = camera.GetFrustum();
  EXPECT_FLOAT_EQ(pFrustum->GetFarPlane(), 1000.0f);
  EXPECT_FALSE(pFrustum->GetInfFarPlane());
  EXPECT_NEAR(pFrustum->GetProjectionMatrix().m[2][2], -1.0001000f, kTol);
  EXPECT_TRUE(pFrustum->CollidePoint(cVector3f(0, 0, -999)));
  EXPECT_FALSE(pFrustum->CollidePoint(cVector3f(0, 0, -1001)));
  EXPECT_FALSE(pFrustum->CollidePoint(cVector3f(0, 0, 5)));
  // The next projection is the infinite one again.
  EXPECT_NEAR(camera.GetProjectionMatrix().m[2][2], -1.0f, kTol);
  EXPECT_TRUE(camera.GetInifintiveFarPlane());
}

TEST(Camera, OrthographicProjectionUsesSizeSetWhilePerspective) {
  cCamera camera;
  camera.GetProjectionMatrix();
  // The size is set while the camera is still perspective and has already built a projection. It
  // must be remembered and take effect once the type changes.
  camera.SetOrthoViewSize(cVector2f(4, 2));
  camera.SetNearClipPlane(1);
  camera.SetFarClipPlane(11);
  camera.SetProjectionType(eProjectionType_Orthographic);
  // The scales are 2 / width = 2 / 4 and 2 / height = 2 / 2. Depth uses -2 / (f - n) = -2 / 10 and
  // -(f + n) / (f - n) = -12 / 10.
  const cMatrixf mtxExpected(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.2f, -1.2f, 0, 0, 0, 1);
  ExpectNear(camera.GetProjectionMatrix(), mtxExpected);
  // A changed size rebuilds an orthographic projection.
  camera.SetOrthoViewSize(cVector2f(8, 4));
  EXPECT_NEAR(camera.GetProjectionMatrix().m[0][0], 0.25f, kTol);
  EXPECT_NEAR(camera.GetFrustum()->GetFarPlane(), 11.0f, kTol);
}

TEST(Camera, ViewMatrixFromEulerAnglesOrRotationMatrix) {
  cCamera camera;
  camera.SetPosition(cVector3f(1, 2, 3));
  camera.SetYaw(kPif / 2);
  // Ry(-pi/2) x T(-(1, 2, 3)).
  const cMatrixf mtxView(0, 0, -1, 3, 0, 1, 0, -2, 1, 0, 0, -1, 0, 0, 0, 1);
  ExpectNear(camera.GetViewMatrix(), mtxView);
  // A positive yaw turns the camera to its left: at pi/2 forward goes from -z to -x, and right
  // from +x to -z.
  ExpectNear(camera.GetForward(), cVector3f(-1, 0, 0));
  ExpectNear(camera.GetRight(), cVector3f(0, 0, -1));
  ExpectNear(camera.GetUp(), cVector3f(0, 1, 0));
  ExpectNear(camera.GetMatrix().GetTranslation(), cVector3f(1, 2, 3));
  // Five units ahead of the camera lies on the view's -z axis.
  ExpectNear(cMath::MatrixMul(camera.GetViewMatrix(), cVector3f(-4, 2, 3)), cVector3f(0, 0, -5));

  cCamera matrixCamera;
  matrixCamera.SetRotateMode(eCameraRotateMode_Matrix);
  matrixCamera.SetPosition(cVector3f(1, 2, 3));
  // The matrix enters the view as it stands, so it has to be the world-to-camera rotation. That is
  // why it takes the negated angle to match a yaw of +pi/2.
  matrixCamera.SetRotationMatrix(cMath::MatrixRotateY(-kPif / 2));
  ExpectNear(matrixCamera.GetViewMatrix(), mtxView);
  // The vector acts as the axis pointing backwards out of the camera, since the view looks along
  // -z. GetForward therefore returns it negated.
  matrixCamera.SetForward(cVector3f(0, 0.6f, 0.8f));
  ExpectNear(matrixCamera.GetForward(), cVector3f(0, -0.6f, -0.8f));
}

TEST(Camera, AnglesStayWithinLimits) {
  cCamera camera;
  // The default limits are -pi/2 and pi/2, so 2.0 is clamped to 1.5708. Adding -4 then gives
  // -2.43, clamped to -1.5708.
  camera.SetPitch(2.0f);
  EXPECT_NEAR(camera.GetPitch(), 1.5707964f, kTol);
  camera.AddPitch(-4.0f);
  EXPECT_NEAR(camera.GetPitch(), -1.5707964f, kTol);
  // New limits keep the current angle until it next changes.
  camera.SetPitchLimits(0, 0);
  EXPECT_NEAR(camera.GetPitch(), -1.5707964f, kTol);
  // Limits of 0 and 0 switch the clamp off instead of pinning the pitch to 0, so 2.0 is kept.
  camera.SetPitch(2.0f);
  EXPECT_NEAR(camera.GetPitch(), 2.0f, kTol);

  // Yaw is free until limits are set: 7.0 is more than a full turn and is neither clamped nor
  // wrapped.
  camera.SetYaw(7.0f);
  EXPECT_NEAR(camera.GetYaw(), 7.0f, kTol);
  camera.SetYawLimits(-1, 1);
  // Adding zero still runs the clamp, which pulls the old 7.0 down to the new upper limit.
  camera.AddYaw(0);
  EXPECT_NEAR(camera.GetYaw(), 1.0f, kTol);
  camera.AddYaw(-5);
  EXPECT_NEAR(camera.GetYaw(), -1.0f, kTol);
  camera.SetRoll(9.0f);
  EXPECT_NEAR(camera.GetRoll(), 9.0f, kTol);
}

TEST(Camera, MovesFollowMoveModeAndCarryAttachedEntities) {
  struct tCase {
    eCameraMoveMode mMode;
    cVector3f mvExpected;
  };
  const float fS = 0.70710678f;
  // At a pitch of pi/4, walking keeps to the level heading (0, 0, -1), while flying follows the
  // view direction (0, sin 45, -cos 45).
  for (const tCase& c : {tCase{eCameraMoveMode_Walk, cVector3f(0, 0, -1)},
                         tCase{eCameraMoveMode_Fly, cVector3f(0, fS, -fS)}}) {
    cCamera camera;
    camera.SetMoveMode(c.mMode);
    camera.SetPitch(kPif / 4);
    camera.MoveForward(1);
    ExpectNear(camera.GetPosition(), c.mvExpected);
  }

  cCamera camera;
  cPlainEntity entity("attached");
  camera.AttachEntity(&entity);
  camera.SetMoveMode(eCameraMoveMode_Walk);
  camera.SetYaw(kPif / 2);
  // With yaw at pi/2 right is -z, so this step leads to (0, 0, -2) and the next one up to (0, 3,
  // -2). The entity's own local position is zero, so it lands exactly on the camera.
  camera.MoveRight(2);
  camera.MoveUp(3);
  ExpectNear(camera.GetPosition(), cVector3f(0, 3, -2));
  ExpectNear(entity.GetWorldPosition(), cVector3f(0, 3, -2));
  // The view follows the moved position.
  ExpectNear(camera.GetMatrix().GetTranslation(), cVector3f(0, 3, -2));
  // Released, the entity falls back to its own local position and no longer follows.
  camera.RemoveEntity(&entity);
  camera.MoveUp(1);
  ExpectNear(entity.GetWorldPosition(), cVector3f(0, 0, 0));
}

TEST(Camera, ResetRotationLeavesIdentityViewUntilNextChange) {
  cCamera camera;
  camera.SetPosition(cVector3f(1, 2, 3));
  camera.SetYaw(1.0f);
  camera.GetViewMatrix();
  camera.ResetRotation();
  EXPECT_EQ(camera.GetYaw(), 0.0f);
  // The identity carries no translation either, although the camera was placed at (1, 2, 3).
  ExpectNear(camera.GetViewMatrix(), cMatrixf());
  ExpectNear(camera.GetMatrix(), cMatrixf());
  // Setting the same position again is enough to rebuild the view, now with zero yaw, so the
  // translation is simply the negated position.
  camera.SetPosition(cVector3f(1, 2, 3));
  ExpectNear(camera.GetViewMatrix().GetTranslation(), cVector3f(-1, -2, -3));
}

TEST(Camera, UnProjectTurnsScreenPointsIntoRays) {
  cCamera camera;
  camera.SetPosition(cVector3f(1, 2, 3));
  cVector3f vPos, vDir;
  // (400, 300) is the centre of the screen, so the ray starts at the camera and runs along its
  // forward direction.
  camera.UnProject(&vPos, &vDir, cVector2f(400, 300), cVector2f(800, 600));
  ExpectNear(vPos, cVector3f(1, 2, 3));
  ExpectNear(vDir, camera.GetForward());

  // Top-left corner: (-t * aspect, t, -1) normalised, t = tan(35 deg).
  camera.UnProject(nullptr, &vDir, cVector2f(0, 0), cVector2f(800, 600));
  // Before normalising the ray is (-0.9336, 0.7002, -1) with length 1.5369, and -1 / 1.5369 =
  // -0.6507.
  ExpectNear(vDir, cVector3f(-0.6074815f, 0.4556112f, -0.6506802f));
  // Turned by yaw pi/2, the same ray is (z, y, -x) of it.
  camera.SetYaw(kPif / 2);
  camera.UnProject(nullptr, &vDir, cVector2f(0, 0), cVector2f(800, 600));
  ExpectNear(vDir, cVector3f(-0.6506802f, 0.4556112f, 0.6074815f));

  cCamera ortho;
  ortho.SetProjectionType(eProjectionType_Orthographic);
  ortho.SetOrthoViewSize(cVector2f(4, 2));
  ortho.SetNearClipPlane(1);
  // x: 600 / 800 = 0.75 maps to 0.5 on the -1 to 1 range, times half the width 2 gives 1. y: 150 /
  // 600 = 0.25 maps to 0.5 with y flipped, times half the height 1 gives 0.5. The ray starts on
  // the near plane at z = -1, and its direction does not depend on the pixel.
  ortho.UnProject(&vPos, &vDir, cVector2f(600, 150), cVector2f(800, 600));
  ExpectNear(vPos, cVector3f(1, 0.5f, -1));
  ExpectNear(vDir, cVector3f(0, 0, -1));
  // Either output may be null; with both null the call has nothing to write.
  ortho.UnProject(nullptr, nullptr, cVector2f(0, 0), cVector2f(800, 600));
}

TEST(Camera, UnProjectedRaysProjectBackOntoTheirScreenPointWithASkewedRotationMatrix) {
  // Stretched along x and sheared: no longer orthonormal, so its transpose is not its inverse.
  cMatrixf mtxSkewed = cMath::MatrixMul(cMath::MatrixScale(cVector3f(2, 1, 1)), cMath::MatrixRotateY(0.4f));
  mtxSkewed.m[0][1] = 0.3f;
  const cVector2f vScreen(800, 600);
  for (eProjectionType type : {eProjectionType_Perspective, eProjectionType_Orthographic}) {
    cCamera camera;
    camera.SetProjectionType(type);
    camera.SetOrthoViewSize(cVector2f(4, 3));
    camera.SetRotateMode(eCameraRotateMode_Matrix);
    camera.SetPosition(cVector3f(1, 2, 3));
    camera.SetRotationMatrix(mtxSkewed);
    const cMatrixf mtxViewProj = cMath::MatrixMul(camera.GetProjectionMatrix(), camera.GetViewMatrix());
    for (const cVector2f& vPoint : {cVector2f(400, 300), cVector2f(100, 500), cVector2f(700, 50)}) {
      cVector3f vPos, vDir;
      camera.UnProject(&vPos, &vDir, vPoint, vScreen);
      EXPECT_NEAR(vDir.Length(), 1, kTol);
      // Two points along the ray land on the same pixel, the one the ray came from.
      for (float fT : {1.0f, 7.0f}) {
        // The distances start at 1 because a perspective ray begins at the camera itself, where w
        // is 0 and cannot be divided by.
        const cVector3f vClip = cMath::MatrixMulDivideW(mtxViewProj, vPos + vDir * fT);
        // Turns the -1 to 1 clip range back into pixels. Screen y grows downwards, so clip y = 1
        // is row 0; the tolerance is a hundredth of a pixel.
        EXPECT_NEAR((vClip.x * 0.5f + 0.5f) * vScreen.x, vPoint.x, 1e-2f) << type << " " << fT;
        EXPECT_NEAR((0.5f - vClip.y * 0.5f) * vScreen.y, vPoint.y, 1e-2f) << type << " " << fT;
      }
    }
  }
}


TEST(Camera, SavedMembersComeBackAndRebuildWhatTheyDerive) {
  cCamera saved;
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  // The saved names and their type codes, in the order they are written.
  const std::pair<const char*, int> kVars[] = {
      {"mvPosition", 13},      {"mvVelocity", 13},      {"mfFOV", 9},           {"mfAspect", 9},
      {"mfFarClipPlane", 9},   {"mfNearClipPlane", 9},  {"mvViewSize", 11},     {"mProjectionType", 28},
      {"mfPitch", 9},          {"mfYaw", 9},            {"mfRoll", 9},          {"mfPitchLimitMin", 9},
      {"mfPitchLimitMax", 9},  {"mfYawLimitMin", 9},    {"mfYawLimitMax", 9},   {"mRotateMode", 28},
      {"mMoveMode", 28},       {"mbInfFarPlane", 0},
  };
  // This has to stop the test on failure: the loop below advances the iterator once per expected
  // name and would run past the end of a shorter list.
  ASSERT_EQ(lstVars.size(), std::size(kVars));
  auto it = lstVars.begin();
  for (const auto& var : kVars) {
    EXPECT_EQ(it->msName, var.first);
    EXPECT_EQ(it->mlType, var.second) << var.first;
    if (var.second == 28) {
      EXPECT_EQ(it->mlSize, 4u) << var.first;
    }
    ++it;
  }

  saved.SetPosition(cVector3f(1, 2, 3));
  saved.SetVelocity(cVector3f(4, 5, 6));
  saved.SetFOV(1.0f);
  saved.SetAspect(2.0f);
  saved.SetNearClipPlane(1);
  saved.SetFarClipPlane(11);
  saved.SetOrthoViewSize(cVector2f(4, 2));
  // The limits admit the angles set next, 0.25 within 0.5 and pi/2 = 1.5708 within 2, so both are
  // stored unclamped.
  saved.SetPitchLimits(-0.5f, 0.5f);
  saved.SetYawLimits(-2, 2);
  saved.SetPitch(0.25f);
  saved.SetYaw(kPif / 2);
  saved.SetRoll(0.1f);
  saved.SetMoveMode(eCameraMoveMode_Walk);
  saved.SetInifintiveFarPlane(true);
  cSavedClassData data("camera", "cCamera", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(data.GetVarNum(), static_cast<int>(std::size(kVars)));

  // A camera whose matrices and frustum were already built, with an entity attached.
  cCamera loaded;
  cPlainEntity entity("attached");
  loaded.AttachEntity(&entity);
  // This also moves the attached entity to (7, 7, 7), which the check after the load relies on.
  loaded.SetPosition(cVector3f(7, 7, 7));
  loaded.GetViewMatrix();
  loaded.GetProjectionMatrix();
  loaded.GetMoveMatrix();
  loaded.GetFrustum();
  loaded.LoadScriptableVars(&data, lstVars, 0);

  // Loaded members are compared exactly, since they are stored values; the derived matrices below
  // need a tolerance.
  EXPECT_EQ(loaded.GetPosition(), cVector3f(1, 2, 3));
  EXPECT_EQ(loaded.GetVelocity(), cVector3f(4, 5, 6));
  EXPECT_EQ(loaded.GetOrthoViewSize(), cVector2f(4, 2));
  EXPECT_EQ(loaded.GetPitchMinLimit(), -0.5f);
  EXPECT_EQ(loaded.GetYawMaxLimit(), 2.0f);
  EXPECT_EQ(loaded.GetRoll(), 0.1f);
  EXPECT_EQ(loaded.GetMoveMode(), eCameraMoveMode_Walk);
  EXPECT_EQ(loaded.GetRotateMode(), eCameraRotateMode_EulerAngles);
  EXPECT_EQ(loaded.GetProjectionType(), eProjectionType_Perspective);
  EXPECT_TRUE(loaded.GetInifintiveFarPlane());

  // Every derived matrix is rebuilt from what was loaded.
  ExpectNear(loaded.GetViewMatrix(), cMath::MatrixMul(cMath::MatrixMul(cMath::MatrixRotateZ(-0.1f),
                                                                         cMath::MatrixRotateX(-0.25f)),
                                                        cMath::MatrixMul(cMath::MatrixRotateY(-kPif / 2),
                                                                         cMath::MatrixTranslate(cVector3f(-1, -2, -3)))));
  // t = tan(0.5) = 0.5463025, aspect 2, infinite far plane with n = 1.
  const cMatrixf& mtxProj = loaded.GetProjectionMatrix();
  // The entries are 1 / (t * 2), 1 / t, the infinite limit -1, and -2n = -2.
  EXPECT_NEAR(mtxProj.m[0][0], 0.9152438f, kTol);
  EXPECT_NEAR(mtxProj.m[1][1], 1.8304877f, kTol);
  EXPECT_NEAR(mtxProj.m[2][2], -1.0f, kTol);
  EXPECT_NEAR(mtxProj.m[2][3], -2.0f, kTol);
  // Walk mode: the move matrix ignores the pitch.
  ExpectNear(loaded.GetMoveMatrix(), cMath::MatrixRotateY(-kPif / 2));
  EXPECT_NEAR(loaded.GetFrustum()->GetFarPlane(), 11.0f, kTol);
  // The point lies 5 units along the level heading. The pitch of 0.25 puts it about 1.24 off the
  // view axis at depth 4.84, where the frustum's half height is 0.546 * 4.84 = 2.65, so it is
  // inside.
  EXPECT_TRUE(loaded.GetFrustum()->CollidePoint(cVector3f(-4, 2, 3)));
  // Loading does not move the attachment node.
  ExpectNear(entity.GetWorldPosition(), cVector3f(7, 7, 7));
  // The entity is declared after the camera and is therefore destroyed first, so it is released
  // while both still exist.
  loaded.ClearAttachedEntities();
}

}  // namespace
}  // namespace vyke
