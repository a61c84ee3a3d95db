// The terrain's physics surface map on the real device: a blend layer's weight texture drawn into
// a frame buffer of the height map's size, read back, and turned into physics material ids in
// the height map's row order.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

TEST(TerrainPhysicsMapGLTest, EachTexelTakesTheSlotThatDominatesItsWeights) {
  test::cRendererTestDevice device(64, 64, "terrain physics map test");
  test::cTestPhysicsWorld world;
  const int lRock = world.CreateMaterial("Rock")->GetId();
  const int lMud = world.CreateMaterial("Mud")->GetId();
  const int lGrass = world.CreateMaterial("Grass")->GetId();

  // No resources: the layer releases nothing, the test does.
  cTerrain terrain(4, 8, nullptr, device.mpGraphics.get(), nullptr);
  auto Named = [](const char* asName, const char* asPhysics) {
    auto pMaterial = std::make_unique<cMaterial>(asName, u"", nullptr, nullptr, nullptr);
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetPhysicsMaterial(asPhysics);
    return pMaterial;
  };
  auto pBase = Named("ground", "Grass");
  auto pRock = Named("rock", "Rock");
  auto pMud = Named("mud", "Mud");
  auto pLava = Named("lava", "Lava");
  terrain.mpBaseMaterial = pBase.get();

  // 4 x 4 weights, row 0 first: rows 0-1 rock, row 2 mud, row 3 the unknown "Lava"; column 3
  // too weak everywhere.
  std::vector<unsigned char> vWeights;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      unsigned char v[4] = {0, 0, 0, 0};
      if (x == 3) v[0] = v[1] = v[2] = 20;
      else if (y < 2) v[0] = 255;
      else if (y == 2) v[1] = 200;
      else v[2] = 230;
      vWeights.insert(vWeights.end(), v, v + 4);
    }
  iTexture* pWeights = device.mpGraphics->CreateTexture("weights", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_NE(pWeights, nullptr);
  pWeights->SetUseMipMaps(false);
  ASSERT_TRUE(pWeights->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vWeights.data()));
  pWeights->SetFilter(eTextureFilter_Nearest);
  cTerrainBlendLayer* pLayer = terrain.CreateBlendLayer();
  pLayer->mpWeightTexture = pWeights;
  pLayer->mvMaterials = {pRock.get(), pMud.get(), pLava.get(), nullptr};

  std::vector<unsigned char> vMap(16, 99);
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
    EXPECT_EQ(log.Count("ERROR: Could not load physics material 'Lava' for terrain layer 2 material! Using 'Default'\n"), 1);
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int lExpected = x == 3 ? lGrass : y < 2 ? lRock : y == 2 ? lMud : 0;
      EXPECT_EQ(vMap[static_cast<size_t>(y * 4 + x)], lExpected) << x << "," << y;
    }

  // A second layer overrides the first where one of its slots claims the texel: its rock slot
  // (alpha) takes row 3. The run's own texture and frame buffer are gone afterwards; the
  // messages carry the category 34.
  std::vector<unsigned char> vSecond(16 * 4, 0);
  for (int x = 0; x < 4; ++x) vSecond[static_cast<size_t>((3 * 4 + x) * 4 + 3)] = 255;
  iTexture* pSecondWeights = device.mpGraphics->CreateTexture("weights2", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_NE(pSecondWeights, nullptr);
  pSecondWeights->SetUseMipMaps(false);
  ASSERT_TRUE(pSecondWeights->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vSecond.data()));
  pSecondWeights->SetFilter(eTextureFilter_Nearest);
  cTerrainBlendLayer* pSecondLayer = terrain.CreateBlendLayer();
  pSecondLayer->mpWeightTexture = pSecondWeights;
  pSecondLayer->mvMaterials = {nullptr, nullptr, nullptr, pRock.get()};
  const size_t lTextures = device.mpGraphics->GetTextureNum();
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
    EXPECT_EQ(log.LabelsContaining("for terrain layer 2 material"), std::vector<int>{34});
  }
  EXPECT_EQ(device.mpGraphics->GetTextureNum(), lTextures);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int lExpected = y == 3 ? lRock : x == 3 ? lGrass : y < 2 ? lRock : lMud;
      EXPECT_EQ(vMap[static_cast<size_t>(y * 4 + x)], lExpected) << "two layers " << x << "," << y;
    }
  // Without a physics world no name is found, "Default" neither: each slot says so with its number.
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), nullptr);
    EXPECT_EQ(log.Count("ERROR: Could not load physics material 'Rock' for terrain layer 0 material! Using 'Default'\n"), 1);
    EXPECT_EQ(log.Count("ERROR: Could not load physics material 'Default' for terrain layer 0 material!\n"), 1);
    EXPECT_EQ(log.Count("ERROR: Could not load physics material 'Default' for terrain layer 3 material!\n"), 1);
  }
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));

  terrain.mpBaseMaterial = nullptr;
  pLayer->mpWeightTexture = nullptr;
  pLayer->mvMaterials = {};
  pSecondLayer->mpWeightTexture = nullptr;
  pSecondLayer->mvMaterials = {};
  device.mpGraphics->DestroyTexture(pWeights);
  device.mpGraphics->DestroyTexture(pSecondWeights);
}

}  // namespace
}  // namespace vyke
