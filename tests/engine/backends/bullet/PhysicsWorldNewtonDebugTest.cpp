// The Newton world's debug drawing on a real Bullet world, read back from a device that records
// the immediate batch: colours from the collide flags and masses, the order of the passes, the
// near and outline tests, and the shading of a polygon.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

// Keeps the batch's vertices and cuts them into the draws that flush them.
class cBatchRecorder : public cRecordingLowLevelGraphics {
 public:
  struct tVertex {
    cVector3f mvPos;
    cColor mColor;
  };
  struct tDraw {
    eVertexBufferDrawType mType;
    std::vector<tVertex> mvVertices;
  };
  void AddVertexToBatchPosColorTex(const cVector3f& avPos, const cColor& aCol, const cVector3f&) override {
    mvPending.push_back({avPos, aCol});
  }
  void DrawBatchRange(eVertexBufferDrawType aType, int alFirst, int alCount) override {
    EXPECT_EQ(alFirst, 0);
    EXPECT_EQ(alCount, static_cast<int>(mvPending.size()));
    mvDraws.push_back({aType, mvPending});
  }
  void ClearBatch() override { mvPending.clear(); }
  // The static meshes' buffers; the world's cache owns them.
  class cMeshBuffer : public test::cTestVertexBuffer {
   public:
    void AddVertexColor(eVertexBufferElement, const cColor& aColor) override { mvColors.push_back(aColor); }
    void AddVertexVec3f(eVertexBufferElement aType, const float* apVec) override {
      for (int i = 0; i < 3; ++i) mvElements[aType].mvFloats.push_back(apVec[i]);
    }
    bool Compile(tVertexCompileFlag, bool, bool) override { return ++mlCompileCalls, true; }
    void Bind() override { ++mlBinds; }
    void UnBindArrays() override { ++mlUnbinds; }
    void Draw(eVertexBufferDrawType aType, int alFirst, int alCount) override {
      mvDrawCalls.push_back({static_cast<int>(aType), alFirst, alCount});
    }
    std::vector<cColor> mvColors;
    std::vector<std::array<int, 3>> mvDrawCalls;
    int mlBinds = 0, mlUnbinds = 0;
  };
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool,
                                    int alVertices, int alIndices) override {
    mvBufferRequests.push_back({static_cast<int>(aDrawType), alVertices, alIndices});
    mvBuffers.push_back(new cMeshBuffer());
    return mvBuffers.back();
  }
  std::vector<cMeshBuffer*> mvBuffers;
  std::vector<std::array<int, 3>> mvBufferRequests;
  std::vector<tVertex> Of(eVertexBufferDrawType aType) const {
    std::vector<tVertex> v;
    for (const tDraw& d : mvDraws)
      if (d.mType == aType) v.insert(v.end(), d.mvVertices.begin(), d.mvVertices.end());
    return v;
  }
  std::vector<tVertex> mvPending;
  std::vector<tDraw> mvDraws;
};

// The shade of a polygon whose first three points are given (light (-0.3, -0.81, -0.51)).
float Shade(const cVector3f& p0, const cVector3f& p1, const cVector3f& p2) {
  const cVector3f n = cMath::Vector3Cross(p0, p2) + cMath::Vector3Cross(p1, p0) + cMath::Vector3Cross(p2, p1);
  const float f = (cMath::Vector3Dot(n, cVector3f(-0.3f, -0.81f, -0.51f)) / n.Length() + 1.25f) * 4 / 9;
  return f * f;
}

// A body's colour: one FNV-1a step of the flags + 80 as hue, paler without mass, squared, 3 or
// 1.5 times as bright in or out of the update set.
cColor BodyColor(uint32_t alFlags, bool abMassless, bool abInUpdateSet, bool abCollide) {
  const int32_t lH = static_cast<int32_t>((alFlags ^ 0x811C9DC5u) * 0x01000193u + 80u);
  const float fHue = static_cast<float>(std::abs(lH % 360));
  const cColor c = cMath::HSBToRGB(cVector3f(fHue, abMassless ? 0.5f : 1.0f, 1));
  const float m = abInUpdateSet ? 3.0f : 1.5f;
  return cColor(c.r * c.r * m, c.g * c.g * m, c.b * c.b * m, abCollide ? 1.0f : 0.5f);
}

// The shade's 1 / |N| comes from the fast inverse square root (0.2 % off at most, squared).
void ExpectColor(const cColor& aActual, const cColor& aExpected, const char* asWhat) {
  EXPECT_NEAR(aActual.r, aExpected.r, 4e-3f * std::max(1.0f, aExpected.r)) << asWhat;
  EXPECT_NEAR(aActual.g, aExpected.g, 4e-3f * std::max(1.0f, aExpected.g)) << asWhat;
  EXPECT_NEAR(aActual.b, aExpected.b, 4e-3f * std::max(1.0f, aExpected.b)) << asWhat;
  EXPECT_NEAR(aActual.a, aExpected.a, 1e-6f) << asWhat;
}

class PhysicsWorldNewtonDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 60 degrees across from the origin down -z, 0.1 to 100; the origin the near test measures from.
    SetOrigin(cVector3f(0, 0, 0));
  }
  void SetOrigin(const cVector3f& avOrigin) {
    const float fFov = cMath::ToRad(60);
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1, false), cMatrixf_Identity,
                                  100, 0.1f, fFov, 1, avOrigin);
  }
  iPhysicsBody* Box(const char* asName, float afMass, const cVector3f& avPos, uint32_t alFlags = 1) {
    iPhysicsBody* pBody = mpWorld->CreateBody(asName, mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), afMass);
    pBody->SetPosition(avPos);
    pBody->SetCollideFlags(alFlags);
    return pBody;
  }
  // Each box face is two fan triangles of one colour: s(face) times the body's colour squared.
  void ExpectBoxShaded(const std::vector<cBatchRecorder::tVertex>& avTris, size_t alFirst, const cColor& aBody,
                       const char* asWhat) {
    ASSERT_GE(avTris.size(), alFirst + 36) << asWhat;
    const cColor shape(aBody.r * aBody.r, aBody.g * aBody.g, aBody.b * aBody.b, aBody.a);
    for (size_t f = 0; f < 6; ++f) {
      const size_t i = alFirst + f * 6;
      // The first fan triangle is (P1, P0, P2).
      const float s = Shade(avTris[i + 1].mvPos, avTris[i].mvPos, avTris[i + 2].mvPos);
      for (size_t k = 0; k < 6; ++k)
        ExpectColor(avTris[i + k].mColor, cColor(s * shape.r, s * shape.g, s * shape.b, shape.a), asWhat);
    }
  }

  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false))};
  cFrustum mFrustum;
  cBatchRecorder mDevice;
};

TEST_F(PhysicsWorldNewtonDebugTest, BodiesAreColouredByTheirFlagsPalerWithoutMassAndHalfSeenWithoutCollision) {
  iPhysicsBody* pA = Box("a", 1, cVector3f(-2, 0, -6), 1);
  iPhysicsBody* pGhost = Box("ghost", 1, cVector3f(0, 2, -6), 1);
  pGhost->SetCollide(false);
  iPhysicsBody* pB = Box("b", 1, cVector3f(2, 0, -6), 1);
  iPhysicsBody* pC = Box("c", 1, cVector3f(0, -2, -6), 2);
  iPhysicsBody* pStatic = Box("floor", 0, cVector3f(0, 0, -8), 1);
  const bool bA = mpWorld->GetUpdateSet().count(pA) > 0;
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, false);

  const std::vector<cBatchRecorder::tVertex> vTris = mDevice.Of(eVertexBufferDrawType_Tri);
  // Four colliding boxes in list order, then the one that doesn't collide: 5 x 36 vertices.
  ASSERT_EQ(vTris.size(), 5u * 36);
  ExpectBoxShaded(vTris, 0, BodyColor(1, false, bA, true), "a");
  ExpectBoxShaded(vTris, 36, BodyColor(1, false, mpWorld->GetUpdateSet().count(pB) > 0, true), "b");
  ExpectBoxShaded(vTris, 72, BodyColor(2, false, mpWorld->GetUpdateSet().count(pC) > 0, true), "c");
  ExpectBoxShaded(vTris, 108, BodyColor(1, true, mpWorld->GetUpdateSet().count(pStatic) > 0, true), "floor");
  ExpectBoxShaded(vTris, 144, BodyColor(1, false, mpWorld->GetUpdateSet().count(pGhost) > 0, false), "ghost");
  // Equal flags share a hue; other flags another; no mass is paler (less saturated).
  EXPECT_EQ(vTris[0].mColor, vTris[36].mColor);
  EXPECT_NE(vTris[0].mColor, vTris[72].mColor);
  const cColor& full = vTris[0].mColor;
  const cColor& pale = vTris[108].mColor;
  auto spread = [](const cColor& c) { return std::max({c.r, c.g, c.b}) / std::max(1e-6f, std::min({c.r, c.g, c.b})); };
  EXPECT_LT(spread(pale), spread(full));
  EXPECT_EQ(vTris[144].mColor.a, 0.5f);
  // Nothing touches the near plane; no step has run, so no contact circles.
  EXPECT_TRUE(mDevice.Of(eVertexBufferDrawType_Line).empty());
}

TEST_F(PhysicsWorldNewtonDebugTest, FarBodiesAreNotShadedButOutlinedWhenTheyTouchTheNearPlane) {
  // A box around the eye touches the near plane's rectangle; another is inside the view.
  Box("around", 1, cVector3f(0, 0, 0));
  Box("ahead", 1, cVector3f(0, 0, -6));
  // Measured from an origin 30 away, both are too far to shade.
  SetOrigin(cVector3f(0, 0, 30));
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, false);
  EXPECT_TRUE(mDevice.Of(eVertexBufferDrawType_Tri).empty());
  const std::vector<cBatchRecorder::tVertex> vLines = mDevice.Of(eVertexBufferDrawType_Line);
  // Only the box around the eye: 6 faces of 4 edges, two vertices each, at 1.5 times the shape colour.
  ASSERT_EQ(vLines.size(), 48u);
  for (const auto& v : vLines) EXPECT_LE(v.mvPos.Length(), std::sqrt(0.75f) + 1e-4f);

  // From the eye itself, the box ahead is shaded and the one around it both shaded and outlined.
  mDevice.mvDraws.clear();
  SetOrigin(cVector3f(0, 0, 0));
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, false);
  EXPECT_EQ(mDevice.Of(eVertexBufferDrawType_Tri).size(), 72u);
  EXPECT_EQ(mDevice.Of(eVertexBufferDrawType_Line).size(), 48u);
}

TEST_F(PhysicsWorldNewtonDebugTest, MeshesAreNeverOutlinedAndATriangleShadesByTheLight) {
  // The one polygon (0, 0, 0), (1, 0, 0), (0, 0, 1) as the library hands it over (a mesh shape
  // stores the engine's triangles in the opposite order): N = (0, 1, 0), N.L = -0.81, s = 0.0382.
  const float vPositions[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  const uint32_t vReversed[] = {2, 1, 0};
  iCollideShape* pMesh = mpWorld->CreateMeshShape(vReversed, 3, vPositions, 3, 3);
  ASSERT_NE(pMesh, nullptr);
  mpWorld->RenderShapeDebugGeometry(pMesh, cMatrixf_Identity, &mDevice, cColor(1, 1, 1, 1));
  ASSERT_EQ(mDevice.mvDraws.size(), 1u);
  ASSERT_EQ(mDevice.mvDraws[0].mvVertices.size(), 3u);
  const float s = (0.44f * 4 / 9) * (0.44f * 4 / 9);
  EXPECT_NEAR(s, 0.0382f, 1e-4f);
  for (const auto& v : mDevice.mvDraws[0].mvVertices) ExpectColor(v.mColor, cColor(s, s, s, 1), "triangle");
  // The fan order (P1, P0, P2).
  EXPECT_EQ(mDevice.mvDraws[0].mvVertices[0].mvPos, cVector3f(1, 0, 0));
  EXPECT_EQ(mDevice.mvDraws[0].mvVertices[1].mvPos, cVector3f(0, 0, 0));

  // A mesh body around the eye: in the outline pass it draws nothing.
  mDevice.mvDraws.clear();
  const float vBig[] = {-1, 0, 1, 1, 0, 1, 0, 0, -1};
  iPhysicsBody* pBody = mpWorld->CreateBody("mesh", mpWorld->CreateMeshShape(vReversed, 3, vBig, 3, 3), 0);
  ASSERT_NE(pBody, nullptr);
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, false);
  EXPECT_TRUE(mDevice.Of(eVertexBufferDrawType_Line).empty());
  EXPECT_EQ(mDevice.Of(eVertexBufferDrawType_Tri).size(), 3u) << "a mesh body that is not static is batched";
}

TEST_F(PhysicsWorldNewtonDebugTest, AStaticMeshBodyBecomesAVertexBufferOnceAndIsDrawnFromItAfter) {
  // The one polygon (0, 0, -6), (1, 0, -6), (0, 0, -7) as the library hands it over.
  const float vPositions[] = {0, 0, -6, 1, 0, -6, 0, 0, -7};
  const uint32_t vReversed[] = {2, 1, 0};
  iPhysicsBody* pBody = mpWorld->CreateBody("level", mpWorld->CreateMeshShape(vReversed, 3, vPositions, 3, 3), 0);
  ASSERT_NE(pBody, nullptr);
  pBody->SetCollideFlags(1);
  pBody->SetIsStatic(true);
  const bool bUpdated = mpWorld->GetUpdateSet().count(pBody) > 0;
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, false);

  ASSERT_EQ(mDevice.mvBuffers.size(), 1u);
  EXPECT_EQ(mDevice.mvBufferRequests[0], (std::array<int, 3>{eVertexBufferDrawType_Tri, 3, 3}));
  const cBatchRecorder::cMeshBuffer& buffer = *mDevice.mvBuffers[0];
  EXPECT_EQ(buffer.mvElements[eVertexBufferElement_Position].mlNum, 4);
  EXPECT_EQ(buffer.mvElements[eVertexBufferElement_Color0].mlNum, 4);
  EXPECT_EQ(buffer.mvElements[eVertexBufferElement_TexCoord0].mlNum, 3);
  EXPECT_EQ(buffer.mvIndices, (std::vector<uint32_t>{0, 1, 2}));
  // The fan order (P1, P0, P2) with w = 1, and texture coordinates of zeros.
  EXPECT_EQ(buffer.mvElements[eVertexBufferElement_Position].mvFloats,
            (std::vector<float>{1, 0, -6, 1, 0, 0, -6, 1, 0, 0, -7, 1}));
  EXPECT_EQ(buffer.mvElements[eVertexBufferElement_TexCoord0].mvFloats, std::vector<float>(9, 0.0f));
  const cColor body = BodyColor(1, true, bUpdated, true);
  const float fShade = Shade(cVector3f(0, 0, -6), cVector3f(1, 0, -6), cVector3f(0, 0, -7));
  ASSERT_EQ(buffer.mvColors.size(), 3u);
  for (const cColor& c : buffer.mvColors)
    ExpectColor(c, cColor(fShade * body.r * body.r, fShade * body.g * body.g, fShade * body.b * body.b, 1), "mesh");
  EXPECT_EQ(buffer.mlCompileCalls, 1);
  const std::array<int, 3> kWhole = {eVertexBufferDrawType_LastEnum, 0, -1};
  EXPECT_EQ(buffer.mvDrawCalls, (std::vector<std::array<int, 3>>{kWhole}));
  EXPECT_EQ(buffer.mlBinds, 1);
  EXPECT_EQ(buffer.mlUnbinds, 1);
  EXPECT_TRUE(mDevice.Of(eVertexBufferDrawType_Tri).empty()) << "not through the batch";

  // The next frame draws the kept buffer and makes no other; clearing clears all three buffers.
  mDevice.mvEvents.clear();
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, true);
  EXPECT_EQ(mDevice.mvBuffers.size(), 1u);
  EXPECT_EQ(buffer.mlCompileCalls, 1);
  EXPECT_EQ(buffer.mvDrawCalls, (std::vector<std::array<int, 3>>{kWhole, kWhole}));
  EXPECT_EQ(buffer.mlBinds, 2);
  EXPECT_TRUE(mDevice.Of(eVertexBufferDrawType_Tri).empty());
  EXPECT_EQ(std::count(mDevice.mvEvents.begin(), mDevice.mvEvents.end(), "clear 7"), 1);
}

TEST_F(PhysicsWorldNewtonDebugTest, TheBatchIsDrawnOnceABodyTakesItPast65536Vertices) {
  // A mesh body of 105 x 105 squares in front of the eye: 22050 triangles, 66150 vertices.
  const int kSide = 105;
  std::vector<float> vPositions;
  for (int j = 0; j <= kSide; ++j)
    for (int i = 0; i <= kSide; ++i)
      vPositions.insert(vPositions.end(), {i / float(kSide), j / float(kSide), -6.0f});
  std::vector<uint32_t> vIndices;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      const uint32_t a = j * (kSide + 1) + i, b = a + 1, c = a + kSide + 1, d = c + 1;
      vIndices.insert(vIndices.end(), {a, b, c, b, d, c});
    }
  iCollideShape* pGrid = mpWorld->CreateMeshShape(vIndices.data(), static_cast<int>(vIndices.size()), vPositions.data(),
                                                  3, static_cast<int>(vPositions.size() / 3));
  ASSERT_NE(mpWorld->CreateBody("grid", pGrid, 0), nullptr);
  Box("box", 1, cVector3f(2, 0, -6));
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, false);

  std::vector<size_t> vTriDraws;
  for (const auto& d : mDevice.mvDraws)
    if (d.mType == eVertexBufferDrawType_Tri) vTriDraws.push_back(d.mvVertices.size());
  EXPECT_EQ(vTriDraws, (std::vector<size_t>{66150, 36}));
}

// The single contacts are kept, and drawn, only while the world saves them; a box resting on the
// ground touches it at several points, each one a marker.
TEST_F(PhysicsWorldNewtonDebugTest, ContactPointsAreThreeBlackCirclesOfNineSteps) {
  iPhysicsBody* pGround = mpWorld->CreateBody("ground", mpWorld->CreateBoxShape(cVector3f(10, 1, 10), nullptr), 0);
  pGround->SetPosition(cVector3f(0, -0.5f, -6));
  iPhysicsBody* pBox = Box("box", 1, cVector3f(0, 0.45f, -6));
  pBox->SetAutoDisable(false);
  EXPECT_FALSE(mpWorld->GetSaveContactPoints());
  mpWorld->PostUpdate(1.0f / 60.0f);
  ASSERT_FALSE(mpWorld->GetContacts().empty());
  EXPECT_TRUE(mpWorld->GetContactPoints().empty()) << "nothing is saved while the flag is off";
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, false);
  EXPECT_TRUE(mDevice.Of(eVertexBufferDrawType_Line).empty());

  mpWorld->SetSaveContactPoints(true);
  mpWorld->PostUpdate(1.0f / 60.0f);
  ASSERT_FALSE(mpWorld->GetContacts().empty());
  ASSERT_GT(mpWorld->GetContactPoints().size(), mpWorld->GetContacts().size()) << "one point per single contact";
  mDevice.mvDraws.clear();
  mpWorld->RenderDebugGeometry(&mDevice, &mFrustum, false);
  const std::vector<cBatchRecorder::tVertex> vLines = mDevice.Of(eVertexBufferDrawType_Line);
  ASSERT_EQ(vLines.size(), mpWorld->GetContactPoints().size() * 3 * 9 * 2);
  const cVector3f vCentre = mpWorld->GetContactPoints()[0];
  for (size_t i = 0; i < 54; ++i) {
    EXPECT_EQ(vLines[i].mColor, cColor(0, 0, 0, 1));
    EXPECT_NEAR((vLines[i].mvPos - vCentre).Length(), 0.01f, 1e-5f);
  }
  // The first step of the y-z circle joins its start (x, y, z + r) to itself.
  EXPECT_EQ(vLines[0].mvPos, vLines[1].mvPos);
  EXPECT_NEAR((vLines[0].mvPos - (vCentre + cVector3f(0, 0, 0.01f))).Length(), 0, 1e-6f);
}

// A body asked through its interface draws its own shape, at its pose, in the colour given, shaded
// as the world's pass shades it.
TEST_F(PhysicsWorldNewtonDebugTest, ABodyDrawsItsShapeAtItsPoseInTheColourGiven) {
  iPhysicsBody* pBox = Box("box", 1, cVector3f(3, -1, -6));
  const cColor colour(0.5f, 1, 0.25f, 1);
  pBox->RenderDebugGeometry(&mDevice, colour);
  const std::vector<cBatchRecorder::tVertex> vTris = mDevice.Of(eVertexBufferDrawType_Tri);
  ASSERT_EQ(vTris.size(), 36u);
  ExpectBoxShaded(vTris, 0, colour, "box");
  for (const cBatchRecorder::tVertex& v : vTris) {
    const cVector3f d = v.mvPos - cVector3f(3, -1, -6);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::fabs(d[i]), 0.5f, 1e-5f) << "a corner of the unit box";
  }
}

}  // namespace
}  // namespace vyke
