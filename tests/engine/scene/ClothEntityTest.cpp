#include "engine/scene/ClothEntity.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/scene/VerletDrawTestSupport.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

using test::cCountingTestBuffer;
using test::cCountingTestDevice;
using test::cTestPhysicsCloth;

cVector3f Vec3(const std::vector<float>& avFloats, int alVertex, int alStride) {
  return cVector3f(avFloats[alVertex * alStride], avFloats[alVertex * alStride + 1], avFloats[alVertex * alStride + 2]);
}

void ExpectNear(const cVector3f& avActual, const cVector3f& avExpected) {
  EXPECT_NEAR(avActual.x, avExpected.x, 1e-5f);
  EXPECT_NEAR(avActual.y, avExpected.y, 1e-5f);
  EXPECT_NEAR(avActual.z, avExpected.z, 1e-5f);
}

class cClothEntityTest : public ::testing::Test {
 protected:
  cCountingTestBuffer* Buffer() { return static_cast<cCountingTestBuffer*>(mEntity.GetVertexBuffer()); }
  cCountingTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cTestPhysicsCloth mCloth{3, 0.1f};
  cClothEntity mEntity{"sheet", nullptr, &mGraphics, &mCloth};
};

TEST_F(cClothEntityTest, SheetHasTwoGridsWoundOppositeWays) {
  cCountingTestBuffer* pBuffer = Buffer();
  ASSERT_NE(pBuffer, nullptr);
  EXPECT_EQ(pBuffer->GetVertexNum(), 18);
  EXPECT_EQ(pBuffer->GetIndexNum(), 48);
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), 48);
  const std::vector<uint32_t> vFirstFront = {0, 3, 1, 3, 4, 1};
  const std::vector<uint32_t> vFirstBack = {9, 10, 12, 12, 10, 13};
  EXPECT_EQ(std::vector<uint32_t>(pBuffer->mvIndices.begin(), pBuffer->mvIndices.begin() + 6), vFirstFront);
  EXPECT_EQ(std::vector<uint32_t>(pBuffer->mvIndices.begin() + 24, pBuffer->mvIndices.begin() + 30), vFirstBack);
  // Grid point (a, b) maps (a / (N - 1), b / (N - 1)) on both sides.
  const std::vector<float>& vTex = pBuffer->Floats(eVertexBufferElement_TexCoord0);
  EXPECT_EQ(Vec3(vTex, 1 * 3 + 2, 3), cVector3f(0.5f, 1, 0));
  EXPECT_EQ(Vec3(vTex, 9 + 2 * 3 + 1, 3), cVector3f(1, 0.5f, 0));
}

TEST_F(cClothEntityTest, FlatSheetNormalsPointDownZWithTheirWeights) {
  // a along x and b along y, one unit apart.
  mCloth.Place([](int a, int b) { return cVector3f(static_cast<float>(a), static_cast<float>(b), 2); });
  mEntity.UpdateGraphicsForFrame(0);
  cCountingTestBuffer* pBuffer = Buffer();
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
      EXPECT_EQ(Vec3(vNormal, lFront, 3), cVector3f(0, 0, -fLength)) << a << "," << b;
      EXPECT_EQ(Vec3(vNormal, lBack, 3), cVector3f(0, 0, fLength)) << a << "," << b;
      // The raw tangent runs along +y; normal x raw tangent = (length, 0, 0).
      EXPECT_EQ(Vec3(vTangent, lFront, 4), cVector3f(fLength, 0, 0));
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
  EXPECT_EQ(pBuffer->mlUploads, lUploads + 1);
  // Laid in the x-z plane the inner normal turns to +y.
  EXPECT_EQ(Vec3(vNormal, 4, 3), cVector3f(0, 4, 0));
  ExpectNear(mEntity.GetBoundingVolume()->GetMax(), cVector3f(2.1f, 0.1f, 2.1f));
}

TEST_F(cClothEntityTest, ColourAndUVScale) {
  cCountingTestBuffer* pBuffer = Buffer();
  const std::vector<float> vTexBefore = pBuffer->Floats(eVertexBufferElement_TexCoord0);
  mEntity.SetUVScale(cVector2f(2, 4));
  EXPECT_EQ(mEntity.GetUVScale(), cVector2f(2, 4));
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_TexCoord0), vTexBefore);

  RegisterScriptClassInfo("cClothEntity");
  cSavedClassData data("sheet", "cClothEntity", 0, "");
  FindScriptClassInfo("cClothEntity")->Save(&mEntity, &data);
  cVector2f vSaved(0, 0);
  ASSERT_TRUE(data.GetVar("mvUVScale", eSavedVarType_Vector2f, &vSaved));
  EXPECT_EQ(vSaved, cVector2f(0.5f, 0.25f));

  mEntity.SetColor(cColor(0.5f, 1, 0, 0.5f));
  const std::vector<float>& vCol = pBuffer->Floats(eVertexBufferElement_Color0);
  for (int v = 0; v < 18; ++v) {
    EXPECT_FLOAT_EQ(vCol[v * 4], 0.25f) << v;
    EXPECT_FLOAT_EQ(vCol[v * 4 + 3], 0.5f) << v;
  }
  EXPECT_TRUE(mEntity.IsVisible());
  mEntity.SetColor(cColor(0, 0, 0, 0.5f));
  EXPECT_FALSE(mEntity.IsVisible());
}

TEST_F(cClothEntityTest, ClothTooSmallForItsCornersIsNotDrawn) {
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
  auto pCloth = std::make_unique<cTestPhysicsCloth>(2, 0.1f);
  cClothEntity entity("orphan", nullptr, &mGraphics, pCloth.get());
  pCloth->Place([](int a, int b) { return cVector3f(static_cast<float>(a), static_cast<float>(b), 0); });
  entity.UpdateGraphicsForFrame(0);
  ExpectNear(entity.GetBoundingVolume()->GetMax(), cVector3f(1.1f, 1.1f, 0.1f));
  EXPECT_EQ(entity.GetPhysicsCloth(), pCloth.get());
  pCloth.reset();
  EXPECT_EQ(entity.GetPhysicsCloth(), nullptr);
  entity.UpdateGraphicsForFrame(0);
  ExpectNear(entity.GetBoundingVolume()->GetMax(), cVector3f(1.1f, 1.1f, 0.1f));
}

}  // namespace
}  // namespace vyke
