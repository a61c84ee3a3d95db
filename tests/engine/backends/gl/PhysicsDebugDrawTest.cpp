// A physics world's debug drawing on the GL device under the virtual display: the pixels of
// the boxes' faces carry the colours of their collide flags, masses and collide state as the
// drawing's formulas give them.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/GLTestDevice.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cGLTestDevice;

class PhysicsDebugDrawTest : public cGLDeviceTest {
 protected:
  void SetUp() override {
    StartFlatBlueFrame();
    // World units are ten pixels across and down; depth stays as it is.
    cMatrixf mtxScale = cMatrixf_Identity;
    mtxScale.m[0][0] = 10;
    mtxScale.m[1][1] = 10;
    Device()->SetMatrix(eMatrix_ModelView, mtxScale);
    // The culling view: an eye 20 above the boxes' plane looking down -z over them, and the
    // origin the near test measures from in that plane.
    const float fFov = cMath::ToRad(60);
    cMatrixf mtxView = cMatrixf_Identity;
    mtxView.SetTranslation(cVector3f(-16, -12, -20));
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1, false), mtxView, 100, 0.1f,
                                  fFov, 1, cVector3f(16, 12, 0));
  }
  void TearDown() override {
    Device()->SetIdentityMatrix(eMatrix_ModelView);
    Device()->SetDepthTestActive(true);
    Device()->SetCullActive(true);
  }
  iPhysicsBody* Box(float afMass, const cVector3f& avPos, uint32_t alFlags) {
    iPhysicsBody* pBody = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(3, 3, 1), nullptr), afMass);
    pBody->SetPosition(avPos);
    pBody->SetCollideFlags(alFlags);
    return pBody;
  }
  static std::vector<int> ReadPixel(int x, int yTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadPixels(x, cGLTestDevice::kHeight - 1 - yTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2]};
  }
  // The pixel of a box's face toward the viewer: without a depth test the last face drawn, the
  // -z one, covers it. Its shade: N = (0, 0, 1) against the light (-0.3, -0.81, -0.51).
  std::vector<int> Expected(iPhysicsBody* apBody) const {
    const int32_t lH = static_cast<int32_t>((apBody->GetCollideFlags() ^ 0x811C9DC5u) * 0x01000193u + 80u);
    const cColor c =
        cMath::HSBToRGB(cVector3f(static_cast<float>(std::abs(lH % 360)), apBody->GetMass() == 0 ? 0.5f : 1.0f, 1));
    const float fMul = mpWorld->GetUpdateSet().count(apBody) ? 3.0f : 1.5f;
    const float fLit = (-0.51f + 1.25f) * 4 / 9;
    const float s = fLit * fLit;
    std::vector<int> v;
    for (float f : {c.r, c.g, c.b}) {
      const float fBody = f * f * fMul;
      v.push_back(static_cast<int>(std::lround(std::clamp(s * fBody * fBody, 0.0f, 1.0f) * 255)));
    }
    return v;
  }
  static void ExpectPixel(const std::vector<int>& avActual, const std::vector<int>& avExpected, const char* asWhat) {
    ASSERT_EQ(avActual.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(avActual[i], avExpected[i], 3) << asWhat << " channel " << i;
  }

  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false))};
  cFrustum mFrustum;
};

TEST_F(PhysicsDebugDrawTest, FacesShowTheHueOfTheFlagsPalerWithoutMass) {
  iPhysicsBody* pA = Box(1, cVector3f(8, 6, 0), 1);
  iPhysicsBody* pB = Box(1, cVector3f(20, 6, 0), 1);
  iPhysicsBody* pStatic = Box(0, cVector3f(8, 16, 0), 1);
  iPhysicsBody* pOther = Box(1, cVector3f(20, 16, 0), 2);
  mpWorld->RenderDebugGeometry(Device(), &mFrustum, false);

  ExpectPixel(ReadPixel(80, 60), Expected(pA), "flags 1");
  ExpectPixel(ReadPixel(200, 60), Expected(pB), "flags 1 again");
  EXPECT_EQ(ReadPixel(80, 60), ReadPixel(200, 60)) << "equal flags, one hue";
  ExpectPixel(ReadPixel(80, 160), Expected(pStatic), "no mass");
  ExpectPixel(ReadPixel(200, 160), Expected(pOther), "flags 2");
  EXPECT_NE(ReadPixel(80, 60), ReadPixel(200, 160));
  // Outside the boxes, with an edge's width to spare, the clear colour stays.
  EXPECT_EQ(ReadPixel(140, 60), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(ReadPixel(80, 110), (std::vector<int>{0, 0, 255}));
}

TEST_F(PhysicsDebugDrawTest, ABodyBeyondTheNearDistanceIsNotShaded) {
  Box(1, cVector3f(8, 6, 0), 1);
  // 40 from the origin of the near test.
  mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, cMath::ToRad(60), 1, false),
                                cMath::MatrixTranslate(cVector3f(-16, -12, -20)), 100, 0.1f, cMath::ToRad(60), 1,
                                cVector3f(48, 6, 0));
  mpWorld->RenderDebugGeometry(Device(), &mFrustum, false);
  EXPECT_EQ(ReadPixel(80, 60), (std::vector<int>{0, 0, 255}));
}

}  // namespace
}  // namespace vyke
