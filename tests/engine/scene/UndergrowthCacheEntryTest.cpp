/*
 * Generates the undergrowth of single grid cells and checks the resulting instances against the
 * same seeded formulas, worked out again in the tests. A test first makes a terrain, then covers
 * it with areas of one or more materials, then generates a cell; the helpers share the terrain, so
 * that order is required. The entries are built directly and not through the terrain's cache,
 * which lets one cell be generated twice and compared. Output is either instance data or, when
 * that is switched off, a vertex buffer with the meshes baked in.
 */
#include "engine/scene/UndergrowthCacheEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/system/Math.h"
#include "tests/engine/scene/UndergrowthTestSupport.h"

namespace vyke {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// 64 texels of 1 m (x and z from -32 to 32), flat at 0.5 of 10 m unless a test slopes it.
class UndergrowthGenerationTest : public ::testing::Test {
 protected:
  // Replaces the terrain of the fixture, so materials, areas and entries got from an earlier one
  // are not to be used afterwards.
  void MakeTerrain(float afGridSize) { mpTerrain = std::make_unique<test::cUndergrowthTestTerrain>(64, 1, afGridSize); }
  cTerrain* Terrain() const { return mpTerrain->Get(); }
  // A circle of full influence over the whole terrain.
  iUndergrowthArea* Cover(cUndergrowthMaterial* apMaterial, eUndergrowthBlendType aType = eUndergrowthBlendType_Add) {
    cUndergrowthArea_Circle* pCircle = Terrain()->CreateUndergrowthAreaCircle(apMaterial);
    // The corners of the terrain are about 45.3 m from the origin, where a new circle is centred,
    // so a radius of 100 reaches them all.
    pCircle->SetRadius(100);
    pCircle->SetBlendType(aType);
    return pCircle;
  }
  // The cell coordinates have to be set before generating, since they give both the cell's place
  // in the world and the seeds of its random values. With abInstanceData the batches get
  // per-instance vectors, without it a baked vertex buffer.
  std::unique_ptr<cUndergrowthCacheEntry> Generate(int x, int y, bool abInstanceData = true) {
    auto pEntry = std::make_unique<cUndergrowthCacheEntry>(Terrain(), nullptr, &mpTerrain->mGraphics, nullptr);
    pEntry->mlCellX = x;
    pEntry->mlCellY = y;
    pEntry->Generate(abInstanceData);
    return pEntry;
  }
  std::unique_ptr<test::cUndergrowthTestTerrain> mpTerrain;
};

TEST_F(UndergrowthGenerationTest, EveryCandidateOfAFullCellStandsOnTheGridWithItsJitter) {
  const struct {
    float mfGrid, mfDensity;
    // The products are 0.9, 2.5, 3.5 and 4. The two halves round to 2 and 4, which tells rounding
    // to even apart from rounding up.
    int mlN;  // nearest(grid * density), halves to even
  } vCases[] = {{3, 0.3f, 1}, {5, 0.5f, 2}, {7, 0.5f, 4}, {4, 1, 4}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mlN);
    MakeTerrain(c.mfGrid);
    Cover(mpTerrain->MakeMaterial("grass", c.mfDensity));
    const int x = 2, y = 3;
    auto pEntry = Generate(x, y);
    ASSERT_EQ(pEntry->GetBatches().size(), 1u);
    const auto& vInstances = pEntry->GetBatches()[0]->mvInstances;
    ASSERT_EQ(vInstances.size(), static_cast<size_t>(c.mlN * c.mlN));
    // For a grid size of 5 and two points a side, cell (2, 3) starts at x = -22 and z = -17 and
    // its candidates are 2.5 m apart.
    const float fMinX = c.mfGrid * x - 32, fMinZ = c.mfGrid * y - 32, fStep = c.mfGrid / c.mlN;
    EXPECT_EQ(pEntry->GetWorldRect(), cVector4f(fMinX, fMinZ, fMinX + c.mfGrid, fMinZ + c.mfGrid));
    for (int k = 0; k < c.mlN * c.mlN; ++k) {
      // One random value moves a candidate by the same amount in x and z. Its seed is the
      // candidate index plus an offset from the cell, here 13 * 2 + 3 = 29, so the result does not
      // depend on which cells were generated before.
      const float o = cMath::FastRandomFloat(k + 13 * x + y) * fStep * 0.5f;
      const cUndergrowthInstance& instance = vInstances[static_cast<size_t>(k)];
      // Candidates run row by row: the remainder of k is the column along x, the quotient the row
      // along z.
      EXPECT_NEAR(instance.mvPosition.x, fMinX + (k % c.mlN) * fStep + o, 1e-4f) << k;
      EXPECT_NEAR(instance.mvPosition.z, fMinZ + (k / c.mlN) * fStep + o, 1e-4f) << k;
      EXPECT_FLOAT_EQ(instance.mvPosition.y, 5) << k;
    }
  }
}

TEST_F(UndergrowthGenerationTest, AngleSizeColourAndAtlasCellFollowTheCandidateIndex) {
  MakeTerrain(3);
  cUndergrowthMaterial* pMaterial = mpTerrain->MakeMaterial("flower", 1);
  pMaterial->SetTextureSubDivisions(cVector2l(4, 2));
  pMaterial->mvBaseSize = cVector3f(1, 2, 3);
  pMaterial->mvMaxSizeMul = cVector3f(2, 2, 2);
  pMaterial->mMinColor = cColor(0, 0.5f, 1, 1);
  pMaterial->mMaxColor = cColor(1, 0.5f, 0, 1);
  Cover(pMaterial);
  const int x = 4, y = 6;
  auto pEntry = Generate(x, y);
  const cUndergrowthBatch& batch = *pEntry->GetBatches().at(0);
  ASSERT_EQ(batch.mvInstances.size(), 9u);
  // Nine instances from 3 * 3 candidates, with five vectors each.
  ASSERT_EQ(batch.mvInstanceData.size(), 45u);
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    const cUndergrowthInstance& instance = batch.mvInstances[static_cast<size_t>(k)];
    // Angle, size and colour use different cell factors, so for this cell their seeds start at 74,
    // 98 and 130 and the three values are not the same draw.
    EXPECT_FLOAT_EQ(instance.mfAngle, cMath::FastRandomFloat(k + 17 * x + y) * kPi);
    // A single draw scales all components, which keeps the proportions of the base size: height
    // goes from 2 to 4 while depth goes from 3 to 6.
    const float t = std::fabs(cMath::FastRandomFloat(k + 23 * x + y));
    EXPECT_NEAR(instance.mvSize.y, 2 * (1 + t), 1e-5f);
    EXPECT_NEAR(instance.mvSize.z, 3 * (1 + t), 1e-5f);
    const float c = std::fabs(cMath::FastRandomFloat(k + 31 * x + y));
    // Red and blue run in opposite directions over the same draw, so mixing up the two end colours
    // would show.
    EXPECT_NEAR(instance.mColor.r, c, 1e-5f);
    EXPECT_NEAR(instance.mColor.b, 1 - c, 1e-5f);
    // Gives 0, 5, 2, 7, 4, 1, 6, 3 and then 0 again. 13 and 8 share no factor, so all eight atlas
    // cells are used before one repeats.
    EXPECT_EQ(instance.mlSubDivIndex, 13 * k % 8);
    // The instance data: position, rotation about y, size, colour, normal and atlas cell.
    const cVector4f* pData = &batch.mvInstanceData[static_cast<size_t>(k) * 5];
    EXPECT_EQ(pData[0].x, instance.mvPosition.x);
    EXPECT_NEAR(pData[1].y * pData[1].y + pData[1].w * pData[1].w, 1, 1e-5f);
    // A rotation about y as a quaternion has the sine of the half angle in y and the cosine in w.
    // The absolute values leave the sign open.
    EXPECT_NEAR(std::fabs(pData[1].y), std::fabs(std::sin(instance.mfAngle / 2)), 1e-5f);
    EXPECT_EQ(pData[2].z, instance.mvSize.z);
    EXPECT_EQ(pData[3].x, instance.mColor.r);
    EXPECT_GE(pData[3].w, 0);
    EXPECT_LE(pData[3].w, 1);
    EXPECT_EQ(pData[4].w, static_cast<float>(13 * k % 8));
    EXPECT_EQ(cVector3f(pData[4].x, pData[4].y, pData[4].z), cVector3f(0, 1, 0));
  }
  // Bounds: the instances' feet to the tallest size above them.
  EXPECT_FLOAT_EQ(batch.mvBoundsMin.y, 5);
  // The top is the base height 2 times the largest multiplier 2, whatever sizes were really drawn.
  EXPECT_FLOAT_EQ(batch.mvBoundsMax.y, 5 + 4);
}

TEST_F(UndergrowthGenerationTest, RegeneratingACellRepeatsItExactly) {
  MakeTerrain(5);
  cUndergrowthMaterial* pMaterial = mpTerrain->MakeMaterial("grass", 2);
  pMaterial->mvMaxSizeMul = cVector3f(3, 3, 3);
  pMaterial->mMaxColor = cColor(0, 0, 0, 0);
  // Half influence: the selection itself is drawn.
  Cover(pMaterial)->SetMaxInfluence(0.5f);
  auto pFirst = Generate(3, 4);
  auto pSecond = Generate(3, 4);
  const auto& vA = pFirst->GetBatches().at(0)->mvInstances;
  const auto& vB = pSecond->GetBatches().at(0)->mvInstances;
  // There are 10 * 10 candidates. Being strictly between the limits shows that the selection
  // dropped some of them, so the comparison below covers that random choice as well.
  ASSERT_GT(vA.size(), 10u);
  ASSERT_LT(vA.size(), 100u);
  ASSERT_EQ(vA.size(), vB.size());
  for (size_t i = 0; i < vA.size(); ++i) {
    EXPECT_EQ(vA[i].mvPosition, vB[i].mvPosition) << i;
    EXPECT_EQ(vA[i].mfAngle, vB[i].mfAngle) << i;
    EXPECT_EQ(vA[i].mvSize, vB[i].mvSize) << i;
    EXPECT_EQ(vA[i].mColor, vB[i].mColor) << i;
    EXPECT_EQ(vA[i].mlSubDivIndex, vB[i].mlSubDivIndex) << i;
  }
  // Another cell differs.
  auto pOther = Generate(4, 4);
  // Guards against a generator that ignores the cell, which would pass the comparison above.
  EXPECT_NE(pOther->GetBatches().at(0)->mvInstances.at(0).mvPosition, vA.at(0).mvPosition);
}

TEST_F(UndergrowthGenerationTest, AreasGroupByMaterialAndSubCancelsAdd) {
  MakeTerrain(4);
  cUndergrowthMaterial* pGrass = mpTerrain->MakeMaterial("grass", 1);
  cUndergrowthMaterial* pFern = mpTerrain->MakeMaterial("fern", 1);
  cUndergrowthMaterial* pBare = Terrain()->CreateUndergrowthMaterial("bare");
  Cover(pFern);
  Cover(pGrass);
  Cover(pBare);
  Cover(pFern, eUndergrowthBlendType_Sub);
  test::cLogCapture log;
  auto pEntry = Generate(3, 3);
  // A material without a mesh is skipped with a warning and gets no batch, which is why three
  // covering materials leave two batches.
  EXPECT_EQ(log.Count("WARNING: Material 'bare' has no base mesh, cannot create undergrowth.\n"), 1);
  // Said once: the other cells the material covers say nothing more.
  Generate(2, 2);
  // Still one message in the same capture, after a second cell covered by the same material.
  EXPECT_EQ(log.CountContaining("has no base mesh"), 1);
  ASSERT_EQ(pEntry->GetBatches().size(), 2u);
  // Batches follow the order in which the areas were made, fern before grass, although grass was
  // created first as a material.
  EXPECT_EQ(pEntry->GetBatches()[0]->mpMaterial, pFern);
  EXPECT_EQ(pEntry->GetBatches()[1]->mpMaterial, pGrass);
  // Add and Sub both have full influence and cancel to 0. The batch remains but is empty, so code
  // going through batches has to cope with having no instances.
  EXPECT_TRUE(pEntry->GetBatches()[0]->mvInstances.empty());
  // With no instance to shrink them, the bounds keep their starting values and do not describe a
  // real box.
  EXPECT_EQ(pEntry->GetBatches()[0]->mvBoundsMin, cVector3f(1e8f, 1e8f, 1e8f));
  EXPECT_EQ(pEntry->GetBatches()[1]->mvInstances.size(), 16u);
  // Outside the grid: no batches at all.
  EXPECT_TRUE(Generate(-1, 0)->GetBatches().empty());
  // The last column of cells lies past the height map's far texel: nothing stands there.
  EXPECT_EQ(Terrain()->GetUndergrowthGridNum(), 17);
  // 64 / 4 is exactly 16, yet there is a 17th column. Cell 16 starts at 4 * 16 - 32 = 32, the far
  // border, so its grass batch exists without instances.
  EXPECT_TRUE(Generate(16, 3)->GetBatches().at(1)->mvInstances.empty());
}

TEST_F(UndergrowthGenerationTest, AHugeDensityIsCappedWithAWarning) {
  MakeTerrain(3);
  // 3 * 1e9 points a side is more than a 32-bit int can hold. With the limit of 256 the cell still
  // gets 65536 instances.
  Cover(mpTerrain->MakeMaterial("moss", 1e9f));
  test::cLogCapture log;
  auto pEntry = Generate(5, 5);
  EXPECT_EQ(log.CountContaining("points per cell side; 256 are used"), 1);
  EXPECT_EQ(pEntry->GetBatches().at(0)->mvInstances.size(),
            static_cast<size_t>(kMaxUndergrowthDensityPoints * kMaxUndergrowthDensityPoints));
}

TEST_F(UndergrowthGenerationTest, BakedVerticesStandUprightOrFollowTheSlope) {
  MakeTerrain(3);
  // Rising along x: texel i holds i / 63.
  cHeightMap* pMap = Terrain()->mpHeightMap;
  for (int j = 0; j < 64; ++j)
    for (int i = 0; i < 64; ++i) pMap->SetValue(i, j, static_cast<float>(i) / 63);
  // 3 * 0.3 is 0.9, which rounds to a single candidate, so the buffer holds exactly one copy of
  // the mesh.
  cUndergrowthMaterial* pMaterial = mpTerrain->MakeMaterial("reed", 0.3f);
  pMaterial->mvBaseSize = cVector3f(1, 1, 1);
  pMaterial->SetTextureSubDivisions(cVector2l(2, 1));
  Cover(pMaterial);
  for (float fAlign : {0.0f, 1.0f}) {
    SCOPED_TRACE(fAlign);
    pMaterial->mfAlignToSlopeAmount = fAlign;
    auto pEntry = Generate(5, 5, false);
    const cUndergrowthBatch& batch = *pEntry->GetBatches().at(0);
    ASSERT_EQ(batch.mvInstances.size(), 1u);
    ASSERT_NE(batch.mpVertexBuffer, nullptr);
    EXPECT_TRUE(batch.mvInstanceData.empty());
    const cUndergrowthInstance& instance = batch.mvInstances[0];
    // Texels are 1 m wide and start at -32, so this is the position in texels. The slope is
    // linear, so the height between two texels is exactly u / 63 of 10 m.
    const float u = instance.mvPosition.x + 32;
    EXPECT_NEAR(instance.mvPosition.y, u / 63 * 10, 1e-4f);
    // The height difference over two texels against their 2 m width, both divided by the height
    // scale of 10. It is the same direction as (-10 / 63, 1, 0), leaning away from the rise.
    cVector3f vNormal(-2.0f / 63, 2.0f / 10, 0);
    vNormal.Normalize();
    EXPECT_NEAR(instance.mvNormal.x, vNormal.x, 1e-5f);
    EXPECT_NEAR(instance.mvNormal.y, vNormal.y, 1e-5f);

    iVertexBuffer* pBuffer = batch.mpVertexBuffer.get();
    ASSERT_EQ(pBuffer->GetVertexNum(), 3);
    const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
    // The mesh's foot at the instance; its tip (0, 1, 0) one size up, along y or the normal.
    EXPECT_NEAR(pPos[0], instance.mvPosition.x, 1e-5f);
    EXPECT_NEAR(pPos[1], instance.mvPosition.y, 1e-5f);
    const cVector3f vUp = fAlign > 0 ? vNormal : cVector3f(0, 1, 0);
    // Floats 8 to 10 are the third vertex, the tip. It lies on the mesh's own up axis, so the
    // random turn about that axis does not move it and no angle is needed here.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pPos[8 + c] - instance.mvPosition[c], vUp[c], 1e-5f) << c;
    EXPECT_EQ(pPos[11], 1.0f);
    // Atlas cell 0 of 2 x 1: u halved.
    const float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
    // Float 3 is u of the second vertex, at three floats a vertex. Candidate 0 uses atlas cell 0,
    // so there is no offset, and u = 1 becomes 0.5.
    EXPECT_FLOAT_EQ(pTex[3], 0.5f);
    EXPECT_FLOAT_EQ(pBuffer->GetFloatArray(eVertexBufferElement_TexCoord1)[4], 1.0f);
    EXPECT_EQ(pBuffer->GetIndexNum(), 3);
  }
}

}  // namespace
}  // namespace vyke
