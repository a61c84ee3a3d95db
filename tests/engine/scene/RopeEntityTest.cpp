#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "tests/engine/scene/VerletDrawTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

using test::cCountingTestBuffer;
using test::cCountingTestDevice;
using test::cTestPhysicsRope;

cVector3f Vec3(const float* apFloats, int alVertex, int alStride) {
  const float* p = apFloats + alVertex * alStride;
  return cVector3f(p[0], p[1], p[2]);
}

void ExpectNear(const cVector3f& avActual, const cVector3f& avExpected, float afTolerance, const char* asWhat) {
  EXPECT_NEAR(avActual.x, avExpected.x, afTolerance) << asWhat;
  EXPECT_NEAR(avActual.y, avExpected.y, afTolerance) << asWhat;
  EXPECT_NEAR(avActual.z, avExpected.z, afTolerance) << asWhat;
}

std::vector<cVector3f> StraightUp(int alNum) {
  std::vector<cVector3f> vPoints;
  for (int i = 0; i < alNum; ++i) vPoints.emplace_back(0, static_cast<float>(i), 0);
  return vPoints;
}

class cRopeEntityTest : public ::testing::Test {
 protected:
  cCountingTestBuffer* Buffer(iRopeEntity& aRope) { return static_cast<cCountingTestBuffer*>(aRope.GetVertexBuffer()); }
  cCountingTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
};

TEST_F(cRopeEntityTest, TubeCountsAreClampedAndIndicesStayInsideTheBuffer) {
  struct tCase {
    int mlSegments, mlRingSegments;
    int mlExpectedSegments, mlExpectedRingSegments, mlExpectedIndices;
  };
  // (6V - 6)(S - 1) + 2(3V - 9) with V = ring segments + 1, at least 3, and S at least 3.
  const tCase vCases[] = {{2, 1, 3, 2, 24}, {3, 3, 3, 3, 42}, {5, 6, 5, 6, 168}};
  cTestPhysicsRope rope(5, 0.1f, 4);
  for (const tCase& c : vCases) {
    cRopeEntity3D tube("tube", nullptr, &mGraphics, &rope, c.mlSegments, c.mlRingSegments);
    EXPECT_EQ(tube.GetMaxSegmentNum(), c.mlExpectedSegments);
    EXPECT_EQ(tube.GetRingSegmentNum(), c.mlExpectedRingSegments);
    cCountingTestBuffer* pBuffer = Buffer(tube);
    EXPECT_EQ(pBuffer->GetElementNumToDraw(), c.mlExpectedIndices);
    EXPECT_EQ(pBuffer->GetIndexNum(), c.mlExpectedIndices);
    EXPECT_EQ(pBuffer->GetVertexNum(), c.mlExpectedSegments * (c.mlExpectedRingSegments + 1));
    for (int i = 0; i < pBuffer->GetIndexNum(); ++i)
      ASSERT_LT(pBuffer->GetIndices()[i], static_cast<uint32_t>(pBuffer->GetVertexNum())) << i;
  }

  // Growing the ring resizes every array and rewrites the indices; shrinking keeps the index array.
  cRopeEntity3D tube("tube", nullptr, &mGraphics, &rope, 3, 3);
  cCountingTestBuffer* pBuffer = Buffer(tube);
  tube.SetRingSegmentNum(5);
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_Position).size(), 3u * 6 * 4);
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_Normal).size(), 3u * 6 * 3);
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), 30 * 2 + 2 * 9);
  EXPECT_TRUE(pBuffer->mbLastIndices);
  for (int i = 0; i < pBuffer->GetElementNumToDraw(); ++i) ASSERT_LT(pBuffer->GetIndices()[i], 18u) << i;
  const int lUploads = pBuffer->mlUploads;
  tube.SetRingSegmentNum(5);
  EXPECT_EQ(pBuffer->mlUploads, lUploads);
  tube.SetRingSegmentNum(2);
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), 24);
  EXPECT_EQ(pBuffer->GetIndexNum(), 78);
}

TEST_F(cRopeEntityTest, StraightVerticalTubeTakesTheHalfTurnAboutX) {
  cTestPhysicsRope rope(5, 0.1f, 4);
  rope.Place(StraightUp(5));
  cRopeEntity3D tube("tube", nullptr, &mGraphics, &rope, 5, 4);
  tube.UpdateGraphicsForFrame(0);
  cCountingTestBuffer* pBuffer = Buffer(tube);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const float* pNormal = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  const float* pTangent = pBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  const float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  // The ring direction points down the rope (-y); half a turn about x maps (cos a, 0, sin a) to
  // (cos a, 0, -sin a). Rings between evenly spaced particles sit on their particles.
  const float fVStep = 4 / (4 * 2 * std::numbers::pi_v<float> * 0.1f);
  for (int i = 1; i < 3; ++i) {
    for (int k = 0; k < 5; ++k) {
      const float fA = static_cast<float>(k) * std::numbers::pi_v<float> / 2;
      const cVector3f vR(std::cos(fA), 0, -std::sin(fA));
      const int lVtx = i * 5 + k;
      ExpectNear(Vec3(pPos, lVtx, 4), cVector3f(0, static_cast<float>(i), 0) + vR * 0.1f, 1e-5f, "position");
      ExpectNear(Vec3(pNormal, lVtx, 3), vR, 1e-5f, "normal");
      ExpectNear(Vec3(pTangent, lVtx, 4), cVector3f(vR.z, 0, -vR.x), 1e-5f, "tangent");
      EXPECT_FLOAT_EQ(pPos[lVtx * 4 + 3], 1);
      EXPECT_NEAR(pTex[lVtx * 3], 0.25f * static_cast<float>(k), 1e-5f);
      EXPECT_NEAR(pTex[lVtx * 3 + 1], fVStep * static_cast<float>(i), 1e-4f);
    }
  }

  // UV scale 2 is stored as 0.5 and halves both steps; the texture size is seen swapped.
  tube.SetUVScale(2);
  EXPECT_FLOAT_EQ(tube.GetUVScale(), 2);
  tube.SetTextureSize(cVector2f(2, 1));
  EXPECT_EQ(tube.GetTextureSize(), cVector2f(2, 1));
  rope.Place(StraightUp(5));
  tube.UpdateGraphicsForFrame(0);
  // Around: 0.5 * 1 / 2 / 4; along: the step times 0.5 * 2 / 2.
  EXPECT_NEAR(pTex[(2 * 5 + 1) * 3], 0.0625f, 1e-6f);
  EXPECT_NEAR(pTex[(2 * 5 + 1) * 3 + 1], 2 * fVStep * 0.5f, 1e-4f);
}

TEST_F(cRopeEntityTest, TubeRingsTurnWithoutTwist) {
  // A helix: each ring's side axis is the previous one laid into the ring's plane.
  std::vector<cVector3f> vHelix;
  for (int i = 0; i < 8; ++i)
    vHelix.emplace_back(std::cos(0.5f * static_cast<float>(i)), 0.4f * static_cast<float>(i),
                        std::sin(0.5f * static_cast<float>(i)));
  cTestPhysicsRope rope(8, 0.05f, 6);
  rope.Place(vHelix);
  cRopeEntity3D tube("tube", nullptr, &mGraphics, &rope, 12, 4);
  tube.UpdateGraphicsForFrame(0);
  const float* pNormal = Buffer(tube)->GetFloatArray(eVertexBufferElement_Normal);
  cVector3f vPrevSide = Vec3(pNormal, 0, 3);
  for (int i = 1; i < 12; ++i) {
    const cVector3f vSide = Vec3(pNormal, i * 5, 3), vQuarter = Vec3(pNormal, i * 5 + 1, 3);
    // Template vertices 0 and 1 are x and z, so their images span the ring and give its direction.
    const cVector3f vDir = cMath::Vector3Normalize(cMath::Vector3Cross(vQuarter, vSide));
    const cVector3f vWanted =
        cMath::Vector3Normalize(vPrevSide - vDir * cMath::Vector3Dot(vPrevSide, vDir));
    ExpectNear(vSide, vWanted, 1e-4f, "side axis");
    vPrevSide = vSide;
  }
}

TEST_F(cRopeEntityTest, GeometryAndBoundsFollowOnlyARopeThatMoved) {
  cTestPhysicsRope rope(3, 0.25f, 2);
  rope.Place({cVector3f(0, 0, 0), cVector3f(1, -1, 0), cVector3f(2, 0, 3)});
  cRopeEntity3D tube("tube", nullptr, &mGraphics, &rope, 4, 3);
  EXPECT_FLOAT_EQ(tube.GetRadius(), 0.25f);
  cBoundingVolume* pBV = tube.GetBoundingVolume();
  ExpectNear(pBV->GetMin(), cVector3f(-0.25f, -1.25f, -0.25f), 1e-6f, "min");
  ExpectNear(pBV->GetMax(), cVector3f(2.25f, 0.25f, 3.25f), 1e-6f, "max");
  tube.UpdateGraphicsForFrame(0);
  cCountingTestBuffer* pBuffer = Buffer(tube);
  const int lUploads = pBuffer->mlUploads;
  EXPECT_EQ(rope.mlSmoothRefreshes, 1);

  // Particles moved without a simulation step: neither the tube nor the box is rebuilt.
  rope.GetParticle(2)->SetPosition(cVector3f(10, 10, 10));
  tube.UpdateGraphicsForFrame(0);
  EXPECT_EQ(pBuffer->mlUploads, lUploads);
  EXPECT_EQ(rope.mlSmoothRefreshes, 1);
  ExpectNear(tube.GetBoundingVolume()->GetMax(), cVector3f(2.25f, 0.25f, 3.25f), 1e-6f, "max at rest");
}

TEST_F(cRopeEntityTest, ColoursAreWrittenOnChangeOnly) {
  cTestPhysicsRope rope(4, 0.1f, 3);
  cRopeEntity3D tube("tube", nullptr, &mGraphics, &rope, 3, 3);
  cRopeEntityBillboard strip("strip", nullptr, &mGraphics, &rope, 4);
  strip.SetMultiplyAlphaWithColor(true);
  const cColor color(0.5f, 1, 0, 0.5f);
  struct tCase {
    iRopeEntity* mpRope;
    cColor mExpected;
  };
  // The tube writes linear colour; the strip writes the colour times alpha, not linearised.
  for (const tCase& c : {tCase{&tube, cColor(0.25f, 1, 0, 0.5f)}, tCase{&strip, cColor(0.25f, 0.5f, 0, 0.5f)}}) {
    cCountingTestBuffer* pBuffer = Buffer(*c.mpRope);
    c.mpRope->SetColor(color);
    const int lUploads = pBuffer->mlUploads;
    EXPECT_EQ(pBuffer->mlLastMask, GetElementBit(eVertexBufferElement_Color0));
    const std::vector<float>& vCol = pBuffer->Floats(eVertexBufferElement_Color0);
    ASSERT_EQ(vCol.size(), static_cast<size_t>(pBuffer->GetVertexNum()) * 4);
    for (size_t i = 0; i < vCol.size(); i += 4) {
      EXPECT_FLOAT_EQ(vCol[i], c.mExpected.r);
      EXPECT_FLOAT_EQ(vCol[i + 1], c.mExpected.g);
      EXPECT_FLOAT_EQ(vCol[i + 2], c.mExpected.b);
      EXPECT_FLOAT_EQ(vCol[i + 3], c.mExpected.a);
    }
    c.mpRope->SetColor(color);
    EXPECT_EQ(pBuffer->mlUploads, lUploads);
    EXPECT_TRUE(c.mpRope->IsVisible());
    c.mpRope->SetColor(cColor(0, 0, 0, 1));
    EXPECT_FALSE(c.mpRope->IsVisible());
  }
}

TEST_F(cRopeEntityTest, StripFacesTheViewerAndShortensItsFirstTile) {
  std::vector<cVector3f> vPoints = StraightUp(10);
  vPoints[1].y = 0.5f;  // half the rope's segment length of 1
  cTestPhysicsRope rope(10, 0.1f, 9);
  rope.Place(vPoints);
  cRopeEntityBillboard strip("strip", nullptr, &mGraphics, &rope, 4);
  strip.SetLengthTileAmount(3);
  cFrustum frustum = test::MakeFrustumAtOrigin();
  EXPECT_TRUE(strip.UpdateGraphicsForViewport(&frustum, 0));
  cCountingTestBuffer* pBuffer = Buffer(strip);
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), 18);

  // Direction +y against the view's forward +z gives the side +x and the normal +z.
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  const cVector3f vPos[8] = {cVector3f(0.1f, 0, 0),  cVector3f(-0.1f, 0, 0),  cVector3f(-0.1f, 0.5f, 0),
                             cVector3f(0.1f, 0.5f, 0), cVector3f(0.1f, 0.5f, 0), cVector3f(-0.1f, 0.5f, 0),
                             cVector3f(-0.1f, 2, 0),   cVector3f(0.1f, 2, 0)};
  const float fV[8] = {1.5f, 1.5f, 0, 0, 3, 3, 0, 0};
  const float fU[8] = {1, 0, 0, 1, 1, 0, 0, 1};
  for (int v = 0; v < 8; ++v) {
    ExpectNear(Vec3(pPos, v, 4), vPos[v], 1e-6f, "position");
    EXPECT_NEAR(pTex[v * 3], fU[v], 1e-6f);
    EXPECT_NEAR(pTex[v * 3 + 1], fV[v], 1e-6f);
    ExpectNear(Vec3(pBuffer->GetFloatArray(eVertexBufferElement_Normal), v, 3), cVector3f(0, 0, 1), 1e-6f, "normal");
    ExpectNear(Vec3(pBuffer->GetFloatArray(eVertexBufferElement_Tangent), v, 4), cVector3f(1, 0, 0), 1e-6f,
               "tangent");
  }

  // A rope of one particle draws nothing.
  cTestPhysicsRope single(1, 0.1f, 0);
  cRopeEntityBillboard lone("lone", nullptr, &mGraphics, &single, 4);
  EXPECT_TRUE(lone.UpdateGraphicsForViewport(&frustum, 0));
  EXPECT_EQ(lone.GetVertexBuffer()->GetElementNumToDraw(), 0);
}

// A strip asked for more segments than its vertex arrays can hold (four vertices and six indices
// each, beyond the int range here) is lowered to the limit with a warning; at the limit it keeps
// its count, and a longer rope draws only the quads the buffer holds.
TEST_F(cRopeEntityTest, StripSegmentCountIsLoweredToTheLimit) {
  struct tCase {
    int mlAsked, mlKept, mlWarnings;
  };
  cTestPhysicsRope rope(1030, 0.1f, 1029);
  rope.Place(StraightUp(1030));
  cFrustum frustum = test::MakeFrustumAtOrigin();
  for (const tCase& c : {tCase{1024, 1024, 0}, tCase{1025, 1024, 1}, tCase{2000000000, 1024, 1}}) {
    SCOPED_TRACE(c.mlAsked);
    test::cLogCapture log;
    cRopeEntityBillboard strip("strip", nullptr, &mGraphics, &rope, c.mlAsked);
    EXPECT_EQ(strip.GetMaxSegments(), c.mlKept);
    EXPECT_EQ(log.CountContaining("Rope segment number " + std::to_string(c.mlAsked) + " lowered to 1024"),
              c.mlWarnings);
    cCountingTestBuffer* pBuffer = Buffer(strip);
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->GetVertexNum(), 4 * c.mlKept);
    EXPECT_EQ(pBuffer->GetIndexNum(), 6 * c.mlKept);
    EXPECT_TRUE(strip.UpdateGraphicsForViewport(&frustum, 0));
    EXPECT_EQ(pBuffer->GetElementNumToDraw(), 6 * (c.mlKept - 1));
    for (int i = 0; i < pBuffer->GetElementNumToDraw(); ++i)
      ASSERT_LT(pBuffer->GetIndices()[i], static_cast<uint32_t>(pBuffer->GetVertexNum())) << i;
  }
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

std::vector<tString> OwnNames(const tMemberVarInfoList& alstVars, int alLevel) {
  std::vector<tString> vNames;
  for (const cMemberVarInfo& var : alstVars)
    if (var.mlLevel == alLevel) vNames.push_back(var.msName);
  return vNames;
}

// Each kind saves the radius, then its own texture values, and a reload brings them back; the
// entities answer as ropes drawn in world space.
TEST_F(cRopeEntityTest, SavedRadiusAndTextureValuesComeBackForBothKinds) {
  cTestPhysicsRope rope(5, 0.25f, 4);
  cRopeEntity3D tube("tube", nullptr, &mGraphics, &rope, 4, 3);
  EXPECT_EQ(tube.GetRadius(), 0.25f);
  EXPECT_EQ(tube.GetRenderType(), eRenderableType_Rope);
  EXPECT_EQ(tube.GetEntityType(), eEntityType_RopeEntity3D);
  EXPECT_EQ(tube.GetScriptableClassName(), "cRopeEntity3D");
  cFrustum frustum;
  EXPECT_EQ(tube.GetModelMatrix(&frustum), nullptr);
  tube.SetPosition(cVector3f(1, 2, 3));
  ASSERT_NE(tube.GetModelMatrix(nullptr), nullptr);
  EXPECT_EQ(*tube.GetModelMatrix(nullptr), cMath::MatrixTranslate(cVector3f(1, 2, 3)));
  tube.SetRadius(0.5f);
  tube.SetUVScale(4);
  tube.SetTextureSize(cVector2f(2, 3));
  tMemberVarInfoList lstTube;
  tube.AddScriptableMemberVars(lstTube, 0);
  EXPECT_EQ(OwnNames(lstTube, 1), std::vector<tString>{"mfRadius"});
  EXPECT_EQ(OwnNames(lstTube, 0), (std::vector<tString>{"mfUVScale", "mvTextureSize"}));
  cSavedClassData tubeData("tube", "cRopeEntity3D", 0, "");
  tube.SaveScriptableVars(&tubeData, lstTube, 0);
  cRopeEntity3D tubeLoaded("other", nullptr, &mGraphics, &rope, 4, 3);
  tubeLoaded.LoadScriptableVars(&tubeData, lstTube, 0);
  EXPECT_EQ(tubeLoaded.GetRadius(), 0.5f);
  EXPECT_FLOAT_EQ(tubeLoaded.GetUVScale(), 4);
  EXPECT_EQ(tubeLoaded.GetTextureSize(), cVector2f(2, 3));

  cRopeEntityBillboard strip("strip", nullptr, &mGraphics, &rope, 4);
  EXPECT_EQ(strip.GetEntityType(), eEntityType_RopeEntityBillboard);
  EXPECT_EQ(strip.GetScriptableClassName(), "cRopeEntityBillboard");
  EXPECT_EQ(strip.GetLengthTileAmount(), 1.0f);
  EXPECT_EQ(strip.GetLengthTileSize(), 1.0f);
  strip.SetLengthTileAmount(3);
  strip.SetLengthTileSize(0.5f);
  tMemberVarInfoList lstStrip;
  strip.AddScriptableMemberVars(lstStrip, 0);
  EXPECT_EQ(OwnNames(lstStrip, 0), (std::vector<tString>{"mfLengthTileAmount", "mfLengthTileSize"}));
  cSavedClassData stripData("strip", "cRopeEntityBillboard", 0, "");
  strip.SaveScriptableVars(&stripData, lstStrip, 0);
  cRopeEntityBillboard stripLoaded("other", nullptr, &mGraphics, &rope, 4);
  stripLoaded.LoadScriptableVars(&stripData, lstStrip, 0);
  EXPECT_EQ(stripLoaded.GetLengthTileAmount(), 3.0f);
  EXPECT_EQ(stripLoaded.GetLengthTileSize(), 0.5f);
}

// Smooth positions one unit above the particles, so a reader of the wrong one is seen.
class cRaisedSmoothRope : public cTestPhysicsRope {
 public:
  using cTestPhysicsRope::cTestPhysicsRope;
  void UpdateSmoothPositions() override {
    for (int i = 0; i < GetParticleNum(); ++i)
      GetParticle(i)->SetSmoothPosition(GetParticle(i)->GetPosition() + cVector3f(0, 1, 0));
  }
};

// The strip starts at the first particle's position and follows the later smooth positions; the
// box holds the positions. The first tile: shortened by the rope's segment length, or by the tile
// size on a rope of no segment length, and whole when the first segment is long enough.
TEST_F(cRopeEntityTest, StripStartsAtTheFirstParticleAndItsFirstTileFollowsTheSegmentLength) {
  cFrustum frustum = test::MakeFrustumAtOrigin();
  cRaisedSmoothRope raised(4, 0.1f, 3);
  raised.Place(StraightUp(4));
  cRopeEntityBillboard strip("strip", nullptr, &mGraphics, &raised, 4);
  ExpectNear(strip.GetBoundingVolume()->GetMin(), cVector3f(-0.1f, -0.1f, -0.1f), 1e-6f, "min");
  ExpectNear(strip.GetBoundingVolume()->GetMax(), cVector3f(0.1f, 3.1f, 0.1f), 1e-6f, "max");
  ASSERT_TRUE(strip.UpdateGraphicsForViewport(&frustum, 0));
  cCountingTestBuffer* pBuffer = Buffer(strip);
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), 18);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  ExpectNear(Vec3(pPos, 0, 4), cVector3f(0.1f, 0, 0), 1e-6f, "first point");
  ExpectNear(Vec3(pPos, 2, 4), cVector3f(-0.1f, 2, 0), 1e-6f, "second point, smooth");
  ExpectNear(Vec3(pPos, 11, 4), cVector3f(0.1f, 4, 0), 1e-6f, "last point, smooth");
  // Two quads of each segment, four vertices apart.
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t vExpected[6] = {4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 2, 4 * k + 3, 4 * k};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pBuffer->GetIndices()[6 * k + i], vExpected[i]) << k << " " << i;
  }

  struct tCase {
    int mlParticles;
    float mfTotalLength, mfSecondY, mfExpectedV;
  };
  // T = 3, tile size 0.5. Two particles give a rope of no segment length: 3 - (1 - 0.25 / 0.5).
  // Three particles 1 apart, the first segment 1.5 long: the whole tile.
  for (const tCase& c : {tCase{2, 0, 0.25f, 2.5f}, tCase{3, 2, 1.5f, 3}}) {
    SCOPED_TRACE(c.mlParticles);
    cTestPhysicsRope rope(c.mlParticles, 0.1f, c.mfTotalLength);
    std::vector<cVector3f> vPoints = StraightUp(c.mlParticles);
    vPoints[1].y = c.mfSecondY;
    if (c.mlParticles > 2) vPoints[2].y = c.mfSecondY + 1;
    rope.Place(vPoints);
    cRopeEntityBillboard tiled("tiled", nullptr, &mGraphics, &rope, 4);
    tiled.SetLengthTileAmount(3);
    tiled.SetLengthTileSize(0.5f);
    ASSERT_TRUE(tiled.UpdateGraphicsForViewport(&frustum, 0));
    const float* pTex = Buffer(tiled)->GetFloatArray(eVertexBufferElement_TexCoord0);
    EXPECT_NEAR(pTex[1], c.mfExpectedV, 1e-5f);
    EXPECT_NEAR(pTex[3 + 1], c.mfExpectedV, 1e-5f);
    EXPECT_NEAR(pTex[6 + 1], 0, 1e-6f);
  }
}

// A new tube's vertices stand at the origin in the colour with fixed normal and tangent; a grown
// tube takes the colour on every vertex. The strip's alpha flag alone rewrites nothing.
TEST_F(cRopeEntityTest, NewTubeVerticesAndColoursAfterGrowth) {
  cTestPhysicsRope rope(4, 0.1f, 3);
  cRopeEntity3D tube("tube", nullptr, &mGraphics, &rope, 3, 3);
  cCountingTestBuffer* pBuffer = Buffer(tube);
  ASSERT_EQ(pBuffer->GetVertexNum(), 12);
  struct tArray {
    eVertexBufferElement mElement;
    std::vector<float> mvValues;
  };
  for (const tArray& a : {tArray{eVertexBufferElement_Position, {0, 0, 0, 1}},
                          tArray{eVertexBufferElement_Normal, {0, 0, 1}},
                          tArray{eVertexBufferElement_Color0, {1, 1, 1, 1}},
                          tArray{eVertexBufferElement_TexCoord0, {0, 0, 0}},
                          tArray{eVertexBufferElement_Tangent, {0, 1, 0, 0}}}) {
    const std::vector<float>& vFloats = pBuffer->Floats(a.mElement);
    ASSERT_EQ(vFloats.size(), 12 * a.mvValues.size()) << a.mElement;
    for (size_t i = 0; i < vFloats.size(); ++i) EXPECT_EQ(vFloats[i], a.mvValues[i % a.mvValues.size()]) << i;
  }

  tube.SetColor(cColor(0.5f, 1, 0, 0.5f));
  tube.SetRingSegmentNum(5);
  const std::vector<float>& vColors = pBuffer->Floats(eVertexBufferElement_Color0);
  ASSERT_EQ(vColors.size(), 3u * 6 * 4);
  const float vLinear[4] = {0.25f, 1, 0, 0.5f};
  for (size_t i = 0; i < vColors.size(); ++i) EXPECT_FLOAT_EQ(vColors[i], vLinear[i % 4]) << i;

  cRopeEntityBillboard strip("strip", nullptr, &mGraphics, &rope, 4);
  strip.SetColor(cColor(0.5f, 1, 0, 0.5f));
  cCountingTestBuffer* pStrip = Buffer(strip);
  const int lUploads = pStrip->mlUploads;
  strip.SetMultiplyAlphaWithColor(true);
  EXPECT_EQ(pStrip->mlUploads, lUploads);
  EXPECT_EQ(pStrip->Floats(eVertexBufferElement_Color0)[0], 0.5f);
}

}  // namespace
}  // namespace vyke
