/*
 * Checks which decals are drawn into a terrain tile and how they are grouped into batches. The
 * fixture builds a small flat terrain, and its helpers create materials and place decals. Each
 * test then passes a texture node and a tile kind to GatherTerrainTileDecals and inspects the
 * batches that come back. The kind decides which texture a batch is keyed on, which decals qualify
 * and whether detail amounts split batches.
 */
#include "engine/graphics/TerrainTileDecals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/system/Frustum.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

class cDecalDevice : public cRecordingLowLevelGraphics {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override { return new cTestTexture(1, asName); }
};

// Map 256 with texture patches of 32: texture grid 8, cells of 32 world units.
class TerrainTileDecalsTest : public ::testing::Test {
 protected:
  // The order matters: graphics first, then the terrain with its height map, then one visibility
  // update. Decals are placed after that, when the grid they are gathered from exists. What the
  // update finds visible is not used.
  void SetUp() override {
    {
      test::cLogCapture quiet;
      mGraphics.Init(8, 8, 32, 60, 0, 0, 0, "", cVector2l(0, 0), nullptr, nullptr, 0);
    }
    mpTerrain = std::make_unique<cTerrain>(32, 32, nullptr, &mGraphics, nullptr);
    mMap.SetSize(cVector2l(256, 256));
    mMap.Fill(0.5f);
    ASSERT_TRUE(mpTerrain->SetHeightMap(&mMap, false));
    cFrustum frustum;
    frustum.SetupPerspectiveProj(cMatrixf(), cMatrixf(), 100, 1, 1, 1, cVector3f(0, 9000, 0));
    mpTerrain->UpdateVisiblePatches(&frustum, &frustum, nullptr, false);  // builds the trees and the decal grid
  }
  void TearDown() override {
    for (cMaterial* pMaterial : mvMaterials) delete pMaterial;
  }
  // The fixture keeps ownership and deletes the materials in TearDown, so tests must not delete
  // what they get here.
  cMaterial* Material(iTexture* apDiffuse, iTexture* apNMap = nullptr) {
    auto* pMaterial = new cMaterial("m", u"", nullptr, nullptr, nullptr);
    // The textures are members of the fixture, not heap objects, so a material must not destroy
    // them.
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, apDiffuse);
    pMaterial->SetTexture(eMaterialTexture_NMap, apNMap);
    mvMaterials.push_back(pMaterial);
    return pMaterial;
  }
  // The terrain creates the decal, and the returned pointer serves just for comparing with the
  // content of batches.
  cTerrainDecal* Decal(cMaterial* apMaterial, const cVector2f& avPos, const cVector3f& avDetail, bool abDetail = true) {
    cTerrainDecal* pDecal = mpTerrain->CreateDecal("");
    pDecal->SetMaterial(apMaterial);
    pDecal->mvDetailAmount = avDetail;
    pDecal->mbUseDetailAmount = abDetail;
    pDecal->SetPosition(avPos);
    return pDecal;
  }

  cDecalDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cHeightMap mMap;
  std::unique_ptr<cTerrain> mpTerrain;
  std::vector<cMaterial*> mvMaterials;
  // The tests compare batch textures with these by address, so they must stay in place for the
  // whole test.
  cTestTexture mGrass{1, "grass"}, mRock{1, "rock"}, mRockNMap{1, "rock_n"};
};

TEST_F(TerrainTileDecalsTest, DetailAmountsWithinAToleranceShareABatch) {
  cMaterial* pGrass = Material(&mGrass);
  // All at the centre, in cells (3, 3) to (4, 4) of the root.
  Decal(pGrass, cVector2f(0, 0), cVector3f(0.5f, 0, 0));
  // 0.0005 away from the first amount is close enough to share its batch, while the next decal's
  // 0.002 is not.
  Decal(pGrass, cVector2f(0.5f, 0), cVector3f(0.5005f, 0, 0));
  Decal(pGrass, cVector2f(0, 0.5f), cVector3f(0.502f, 0, 0));
  Decal(pGrass, cVector2f(0, 0), cVector3f(0.9f, 0, 0), false);  // does not use detail amounts
  std::vector<cTerrainTileDecalBatch> vBatches;
  GatherTerrainTileDecals(mpTerrain.get(), mpTerrain->GetTextureRoot(), 3, vBatches);
  ASSERT_EQ(vBatches.size(), 2u);
  EXPECT_EQ(vBatches[0].mvDecals.size(), 2u);  // 0.5 and 0.5005
  // A batch keeps one amount for all its decals, here 0.5 and not 0.5005 or a mean.
  EXPECT_EQ(vBatches[0].mvDetailAmount, cVector3f(0.5f, 0, 0));
  EXPECT_EQ(vBatches[1].mvDecals.size(), 1u);  // 0.502
  EXPECT_EQ(vBatches[1].mvDetailAmount, cVector3f(0.502f, 0, 0));
  // The diffuse tile takes all four, each once although each lies in four cells.
  GatherTerrainTileDecals(mpTerrain.get(), mpTerrain->GetTextureRoot(), 0, vBatches);
  ASSERT_EQ(vBatches.size(), 1u);
  EXPECT_EQ(vBatches[0].mvDecals.size(), 4u);
  EXPECT_EQ(vBatches[0].mpKindTexture, &mGrass);
}

TEST_F(TerrainTileDecalsTest, BatchesGroupDecalsByTextureAndKeepToTheNode) {
  cMaterial* pGrass = Material(&mGrass);
  cMaterial* pRock = Material(&mRock, &mRockNMap);
  cTerrainDecal* pA = Decal(pGrass, cVector2f(-100, -100), cVector3f(1, 0, 0));
  // The terrain starts at -128, so x = -90 gives 38 / 32, cell 1, while -100 gives 28 / 32, cell
  // 0. Both lie inside the node tested below.
  cTerrainDecal* pB = Decal(pRock, cVector2f(-90, -100), cVector3f(1, 0, 0));
  cTerrainDecal* pC = Decal(pGrass, cVector2f(-100, -90), cVector3f(1, 0, 0));
  // 228 / 32 puts it in cell 7. It shares the rock texture, so a gather that ignored the node's
  // area would show up as a second decal in the rock batch.
  Decal(pRock, cVector2f(100, 100), cVector3f(1, 0, 0));  // far corner: another node

  // The level-1 node over cells (0..1, 0..1), x and z −128..−64.
  const cTerrainTextureNode* pNode = mpTerrain->GetTextureNodeForGeometryNode(cVector2l(0, 0), 1);
  ASSERT_EQ(pNode->mlLevel, 1);
  std::vector<cTerrainTileDecalBatch> vBatches;
  GatherTerrainTileDecals(mpTerrain.get(), pNode, 0, vBatches);
  ASSERT_EQ(vBatches.size(), 2u);
  // Batches come ordered by texture address, so the test works out which is first instead of
  // relying on the memory layout.
  const bool bGrassFirst = std::less<const void*>()(&mGrass, &mRock);
  const cTerrainTileDecalBatch& grass = vBatches[bGrassFirst ? 0 : 1];
  const cTerrainTileDecalBatch& rock = vBatches[bGrassFirst ? 1 : 0];
  EXPECT_EQ(grass.mpKindTexture, &mGrass);
  EXPECT_EQ(grass.mvDecals.size(), 2u);
  // The order of decals within a batch is left open, so both are accepted.
  EXPECT_TRUE((grass.mvDecals == std::vector<cTerrainDecal*>{pA, pC}) || (grass.mvDecals == std::vector<cTerrainDecal*>{pC, pA}));
  EXPECT_EQ(rock.mvDecals, std::vector<cTerrainDecal*>{pB});

  // Normal-map tiles take only decals whose material has a normal map; height tiles none.
  GatherTerrainTileDecals(mpTerrain.get(), pNode, 1, vBatches);
  // The grass material has no normal map, so both of its decals drop out.
  ASSERT_EQ(vBatches.size(), 1u);
  EXPECT_EQ(vBatches[0].mpKindTexture, &mRockNMap);
  EXPECT_EQ(vBatches[0].mvDecals, std::vector<cTerrainDecal*>{pB});
  GatherTerrainTileDecals(mpTerrain.get(), pNode, 4, vBatches);
  EXPECT_TRUE(vBatches.empty());
}

}  // namespace
}  // namespace vyke
