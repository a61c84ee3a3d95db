/*
 * Builds a sheet entity over a small test cloth and reads back the vertex buffer it fills. New
 * cloth points reach the buffer and the bounding box when UpdateGraphicsForFrame is called after
 * Place, whereas SetColor writes the vertex colours directly. The buffer holds a front grid
 * followed by a back grid of the same points, so with three points a side grid point (a, b) is
 * vertex a * 3 + b in front and 9 more at the back. The last two tests cover a cloth too small to
 * draw and one destroyed before its entity.
 */
#include "engine/scene/ClothEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/scene/VerletDrawTestSupport.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

using test::cCountingTestBuffer;
using test::cCountingTestDevice;
using test::cTestPhysicsCloth;

// Reads the first three floats of a vertex. The stride is the element's float count, 4 for
// positions and tangents and 3 for normals and texture coordinates: at stride 4, vertex 2 starts
// at float 8, and the fourth float is left out.
cVector3f Vec3(const std::vector<float>& avFloats, int alVertex, int alStride) {
  return cVector3f(avFloats[alVertex * alStride], avFloats[alVertex * alStride + 1], avFloats[alVertex * alStride + 2]);
}

void ExpectNear(const cVector3f& avActual, const cVector3f& avExpected) {
  EXPECT_NEAR(avActual.x, avExpected.x, 1e-5f);
  EXPECT_NEAR(avActual.y, avExpected.y, 1e-5f);
  EXPECT_NEAR(avActual.z, avExpected.z, 1e-5f);
}

// The order of the members matters: they are built from top to bottom and destroyed in reverse, so
// the entity goes first and its device, graphics and cloth outlive it.
class cClothEntityTest : public ::testing::Test {
 protected:
  // The cast is unchecked and holds because the buffer is created through mDevice. A null buffer
  // stays null.
  cCountingTestBuffer* Buffer() { return static_cast<cCountingTestBuffer*>(mEntity.GetVertexBuffer()); }
  cCountingTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  // Three points a side, with a margin of 0.1 that the entity's bounding box adds around the
  // points.
  cTestPhysicsCloth mCloth{3, 0.1f};
  cClothEntity mEntity{"sheet", nullptr, &mGraphics, &mCloth};
};

TEST_F(cClothEntityTest, SheetHasTwoGridsWoundOppositeWays) {
  cCountingTestBuffer* pBuffer = Buffer();
  ASSERT_NE(pBuffer, nullptr);
  // Two grids of 9 points make 18 vertices. Each grid has 4 cells of 2 triangles, so the indices
  // number 2 * 4 * 2 * 3 = 48, with the back grid's starting at 24.
  EXPECT_EQ(pBuffer->GetVertexNum(), 18);
  EXPECT_EQ(pBuffer->GetIndexNum(), 48);
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), 48);
  // The first cell has the corners 0, 1, 3 and 4. The back triangles use the same corners plus 9
  // in the opposite order: 9, 10, 12 is 0, 1, 3 against the front's 0, 3, 1.
  const std::vector<uint32_t> vFirstFront = {0, 3, 1, 3, 4, 1};
  const std::vector<uint32_t> vFirstBack = {9, 10, 12, 12, 10, 13};
  EXPECT_EQ(std::vector<uint32_t>(pBuffer->mvIndices.begin(), pBuffer->mvIndices.begin() + 6), vFirstFront);
  EXPECT_EQ(std::vector<uint32_t>(pBuffer->mvIndices.begin() + 24, pBuffer->mvIndices.begin() + 30), vFirstBack);
  // Grid point (a, b) maps (a / (N - 1), b / (N - 1)) on both sides.
  const std::vector<float>& vTex = pBuffer->Floats(eVertexBufferElement_TexCoord0);
  // Vertex 5 is front point (1, 2), so it maps to (1 / 2, 2 / 2). Vertex 16 below is back point
  // (2, 1).
  EXPECT_EQ(Vec3(vTex, 1 * 3 + 2, 3), cVector3f(0.5f, 1, 0));
  EXPECT_EQ(Vec3(vTex, 9 + 2 * 3 + 1, 3), cVector3f(1, 0.5f, 0));
}

TEST_F(cClothEntityTest, FlatSheetNormalsPointDownZWithTheirWeights) {
  // a along x and b along y, one unit apart.
  mCloth.Place([](int a, int b) { return cVector3f(static_cast<float>(a), static_cast<float>(b), 2); });
  mEntity.UpdateGraphicsForFrame(0);
  cCountingTestBuffer* pBuffer = Buffer();
  // These references stay bound to the buffer's own arrays, so the normal check after the second
  // Place reads the rebuilt values.
  const std::vector<float>& vPos = pBuffer->Floats(eVertexBufferElement_Position);
  const std::vector<float>& vNormal = pBuffer->Floats(eVertexBufferElement_Normal);
  const std::vector<float>& vTangent = pBuffer->Floats(eVertexBufferElement_Tangent);
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      // Corners and edges have length 2 per unit spacing, the one inner point 4.
      const float fLength = (a == 1 && b == 1) ? 4.0f : 2.0f;
      const int lFront = a * 3 + b, lBack = 9 + lFront;
      EXPECT_EQ(Vec3(vPos, lFront, 4), cVector3f(static_cast<float>(a), static_cast<float>(b), 2));
      EXPECT_EQ(Vec3(vPos, lBack, 4), Vec3(vPos, lFront, 4));
      // Normals are not normalised. In the middle (-2, 0, 0) x (0, 2, 0) = (0, 0, -4); at corner
      // (0, 0) the diagonals give (1, -1, 0) x (-1, -1, 0) = (0, 0, -2).
      EXPECT_EQ(Vec3(vNormal, lFront, 3), cVector3f(0, 0, -fLength)) << a << "," << b;
      EXPECT_EQ(Vec3(vNormal, lBack, 3), cVector3f(0, 0, fLength)) << a << "," << b;
      // The raw tangent runs along +y; normal x raw tangent = (length, 0, 0).
      EXPECT_EQ(Vec3(vTangent, lFront, 4), cVector3f(fLength, 0, 0));
      // The fourth float is the sign that makes normal x tangent point along +y on both sides: in
      // front (0, 0, -2) x (2, 0, 0) = (0, -4, 0) needs -1, at the back the product is already (0,
      // 4, 0).
      EXPECT_EQ(vTangent[lFront * 4 + 3], -1);
      EXPECT_EQ(Vec3(vTangent, lBack, 4), cVector3f(fLength, 0, 0));
      EXPECT_EQ(vTangent[lBack * 4 + 3], 1);
    }
  }

  // At rest nothing is written; a step that moved it rebuilds.
  const int lUploads = pBuffer->mlUploads;
  mEntity.UpdateGraphicsForFrame(0);
  EXPECT_EQ(pBuffer->mlUploads, lUploads);
  mCloth.Place([](int a, int b) { return cVector3f(static_cast<float>(a), 0, static_cast<float>(b)); });
  mEntity.UpdateGraphicsForFrame(0);
  // The whole rebuild costs one upload, although both positions and normals change.
  EXPECT_EQ(pBuffer->mlUploads, lUploads + 1);
  // Laid in the x-z plane the inner normal turns to +y.
  EXPECT_EQ(Vec3(vNormal, 4, 3), cVector3f(0, 4, 0));
  // The points reach (2, 0, 2), and the margin is added on every axis, including y, where the
  // sheet has no thickness.
  ExpectNear(mEntity.GetBoundingVolume()->GetMax(), cVector3f(2.1f, 0.1f, 2.1f));
}

// On a bent sheet each place of the grid takes its own form of the normal: corners and edges
// from their neighbours inside the sheet, the middle from its four neighbours; the tangent is the
// normal crossed with the step along b.
TEST_F(cClothEntityTest, EveryPlaceOfABentSheetTakesItsOwnNormal) {
  // The surface bends along both a and b, so a form that picked the wrong neighbours would give a
  // different vector. On a flat sheet many wrong picks would still point the right way.
  auto P = [](int a, int b) {
    const float x = static_cast<float>(a), y = static_cast<float>(b);
    return cVector3f(x, y + 0.1f * x * x, 0.5f * x * x + 0.25f * x * y + 0.1f * y * y);
  };
  mCloth.Place(P);
  mEntity.UpdateGraphicsForFrame(0);
  const int n = 2;  // N - 1
  // The corners are tested first because each of them also meets two of the edge conditions
  // further down.
  auto expected = [&](int a, int b) {
    if (a == 0 && b == 0) return cMath::Vector3Cross(P(1, 0) - P(0, 1), P(0, 0) - P(1, 1));
    if (a == 0 && b == n) return cMath::Vector3Cross(P(0, n - 1) - P(1, n), P(0, n) - P(1, n - 1));
    if (a == n && b == n) return cMath::Vector3Cross(P(n, n) - P(n - 1, n - 1), P(n, n - 1) - P(n - 1, n));
    if (a == n && b == 0) return cMath::Vector3Cross(P(n, 1) - P(n - 1, 0), P(n, 0) - P(n - 1, 1));
    if (b == 0) return cMath::Vector3Cross(P(a, 0) - P(a, 1), P(a - 1, 0) - P(a + 1, 0));
    if (b == n) return cMath::Vector3Cross(P(a, n) - P(a, n - 1), P(a + 1, n) - P(a - 1, n));
    if (a == 0) return cMath::Vector3Cross(P(0, b) - P(1, b), P(0, b + 1) - P(0, b - 1));
    if (a == n) return cMath::Vector3Cross(P(n, b) - P(n - 1, b), P(n, b - 1) - P(n, b + 1));
    // For point (1, 1) this is (-2, -0.4, -2.5) x (0, 2, 0.9) = (4.64, 1.8, -4).
    return cMath::Vector3Cross(P(a - 1, b) - P(a + 1, b), P(a, b + 1) - P(a, b - 1));
  };
  cCountingTestBuffer* pBuffer = Buffer();
  const std::vector<float>& vNormal = pBuffer->Floats(eVertexBufferElement_Normal);
  const std::vector<float>& vTangent = pBuffer->Floats(eVertexBufferElement_Tangent);
  for (int a = 0; a <= n; ++a) {
    for (int b = 0; b <= n; ++b) {
      SCOPED_TRACE(testing::Message() << "grid point " << a << "," << b);
      const int lFront = a * 3 + b, lBack = 9 + lFront;
      const cVector3f vNormalExpected = expected(a, b);
      ExpectNear(Vec3(vNormal, lFront, 3), vNormalExpected);
      ExpectNear(Vec3(vNormal, lBack, 3), vNormalExpected * -1.0f);
      // The step along b runs from the previous point; the first row has none and takes the step
      // to the next point instead.
      const cVector3f vRaw = b == 0 ? P(a, 1) - P(a, 0) : P(a, b) - P(a, b - 1);
      const cVector3f vTangentExpected = cMath::Vector3Cross(vNormalExpected, vRaw);
      ExpectNear(Vec3(vTangent, lFront, 4), vTangentExpected);
      // Both sides share one tangent, the one crossed from the front normal, even though the back
      // normal is negated.
      ExpectNear(Vec3(vTangent, lBack, 4), vTangentExpected);
    }
  }
}

// The saved members follow the entity's and come back on a load; the entity answers as a sheet
// drawn in world space.
TEST_F(cClothEntityTest, SavedUVScaleAndColourComeBack) {
  EXPECT_EQ(mEntity.GetScriptableClassName(), "cClothEntity");
  EXPECT_EQ(mEntity.GetEntityType(), eEntityType_ClothEntity);
  EXPECT_EQ(static_cast<int>(mEntity.GetRenderType()), 6);
  cFrustum frustum;
  EXPECT_EQ(mEntity.GetModelMatrix(&frustum), nullptr);
  mEntity.SetUVScale(cVector2f(2, 4));
  mEntity.SetColor(cColor(0.5f, 0.25f, 1, 0.75f));
  tMemberVarInfoList lstVars;
  mEntity.AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vOwn;
  // The list also holds inherited variables at other levels; level 0, the one passed in above,
  // marks the class's own.
  for (const cMemberVarInfo& var : lstVars)
    if (var.mlLevel == 0) vOwn.push_back(var.msName);
  EXPECT_EQ(vOwn, (std::vector<tString>{"mvUVScale", "mColor"}));
  cSavedClassData data("sheet", "cClothEntity", 0, "");
  mEntity.SaveScriptableVars(&data, lstVars, 0);
  cClothEntity loaded("other", nullptr, &mGraphics, &mCloth);
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetUVScale(), cVector2f(2, 4));
  EXPECT_EQ(loaded.GetColor(), cColor(0.5f, 0.25f, 1, 0.75f));
  // The loaded colour reaches every vertex of both grids, squared into linear space.
  const std::vector<float>& vCol =
      static_cast<cCountingTestBuffer*>(loaded.GetVertexBuffer())->Floats(eVertexBufferElement_Color0);
  ASSERT_EQ(vCol.size(), 18u * 4);
  for (int v = 0; v < 18; ++v) {
    // 0.5 squared is 0.25 and 0.25 squared is 0.0625, while alpha keeps its 0.75 unsquared.
    EXPECT_FLOAT_EQ(vCol[v * 4], 0.25f) << v;
    EXPECT_FLOAT_EQ(vCol[v * 4 + 1], 0.0625f) << v;
    EXPECT_FLOAT_EQ(vCol[v * 4 + 3], 0.75f) << v;
  }
}

TEST_F(cClothEntityTest, ColourAndUVScale) {
  cCountingTestBuffer* pBuffer = Buffer();
  const std::vector<float> vTexBefore = pBuffer->Floats(eVertexBufferElement_TexCoord0);
  mEntity.SetUVScale(cVector2f(2, 4));
  EXPECT_EQ(mEntity.GetUVScale(), cVector2f(2, 4));
  // Setting the scale leaves the texture coordinates in the buffer as they were.
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_TexCoord0), vTexBefore);

  // Registration has to come first, as the result of the lookup is used without a null check.
  RegisterScriptClassInfo("cClothEntity");
  cSavedClassData data("sheet", "cClothEntity", 0, "");
  FindScriptClassInfo("cClothEntity")->Save(&mEntity, &data);
  cVector2f vSaved(0, 0);
  ASSERT_TRUE(data.GetVar("mvUVScale", eSavedVarType_Vector2f, &vSaved));
  // The stored value is the reciprocal of the scale: (2, 4) is written as (1 / 2, 1 / 4).
  EXPECT_EQ(vSaved, cVector2f(0.5f, 0.25f));

  mEntity.SetColor(cColor(0.5f, 1, 0, 0.5f));
  const std::vector<float>& vCol = pBuffer->Floats(eVertexBufferElement_Color0);
  for (int v = 0; v < 18; ++v) {
    EXPECT_FLOAT_EQ(vCol[v * 4], 0.25f) << v;
    EXPECT_FLOAT_EQ(vCol[v * 4 + 3], 0.5f) << v;
  }
  EXPECT_TRUE(mEntity.IsVisible());
  // Alpha is 0.5 in both calls, so it is the black colour alone that hides the sheet.
  mEntity.SetColor(cColor(0, 0, 0, 0.5f));
  EXPECT_FALSE(mEntity.IsVisible());
}

TEST_F(cClothEntityTest, ClothTooSmallForItsCornersIsNotDrawn) {
  // One point a side makes no cell, so the entity gets no vertex buffer. Updating and colouring
  // must cope with that, and the box still follows the point: (1, 2, 3) plus the margin of 0.1.
  cTestPhysicsCloth tiny(1, 0.1f);
  cClothEntity entity("tiny", nullptr, &mGraphics, &tiny);
  EXPECT_EQ(entity.GetVertexBuffer(), nullptr);
  tiny.Place([](int, int) { return cVector3f(1, 2, 3); });
  entity.UpdateGraphicsForFrame(0);
  entity.SetColor(cColor(1, 0, 0, 1));
  ExpectNear(entity.GetBoundingVolume()->GetMax(), cVector3f(1.1f, 2.1f, 3.1f));
}

// A script may destroy the physics cloth before its entity: the entity then has none, keeps its last
// box and mesh, and reads nothing of the freed cloth.
TEST_F(cClothEntityTest, AClothDestroyedBeforeItsEntityLeavesTheEntityItsLastShape) {
  // Held by pointer so that the cloth can be destroyed while the entity is still in scope.
  auto pCloth = std::make_unique<cTestPhysicsCloth>(2, 0.1f);
  cClothEntity entity("orphan", nullptr, &mGraphics, pCloth.get());
  pCloth->Place([](int a, int b) { return cVector3f(static_cast<float>(a), static_cast<float>(b), 0); });
  entity.UpdateGraphicsForFrame(0);
  ExpectNear(entity.GetBoundingVolume()->GetMax(), cVector3f(1.1f, 1.1f, 0.1f));
  EXPECT_EQ(entity.GetPhysicsCloth(), pCloth.get());
  pCloth.reset();
  // The entity was given a plain pointer, so destroying the cloth has to clear it there. The
  // update that follows then finds no cloth and must leave the box unchanged.
  EXPECT_EQ(entity.GetPhysicsCloth(), nullptr);
  entity.UpdateGraphicsForFrame(0);
  ExpectNear(entity.GetBoundingVolume()->GetMax(), cVector3f(1.1f, 1.1f, 0.1f));
}

}  // namespace
}  // namespace vyke
