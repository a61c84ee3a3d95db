#include "engine/scene/TerrainPhysicsMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Terrain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

TEST(TerrainPhysicsMapTest, ASlotClaimsATexelWithAStrongEnoughWeight) {
  const int vIds[4] = {10, 11, -1, 13};
  const struct {
    unsigned char mvWeights[4];
    int mlExpected;  // 99: the texel keeps its value
  } vCases[] = {
      {{255, 0, 0, 0}, 10},
      // Slot 0: m = trunc(200 * 200 / 255) = 156, claims; slot 1: m = trunc(0.2157 * 156 + 200 * 0.7843)
      // = 190, and 200 >= 189 claims.
      {{200, 200, 0, 0}, 11},
      {{25, 25, 0, 25}, 99},
      {{26, 0, 0, 0}, 10},
      // Slot 2 is empty, whatever its weight.
      {{0, 0, 255, 0}, 99},
      {{0, 0, 0, 255}, 13},
      // Slot 0 strong, slot 1 much weaker than the running weight: slot 0 keeps it.
      {{255, 40, 0, 0}, 10},
  };
  for (const auto& c : vCases) {
    unsigned char lTexel = 99;
    ClaimTerrainPhysicsTexels(&lTexel, c.mvWeights, 1, vIds);
    EXPECT_EQ(lTexel, c.mlExpected) << int(c.mvWeights[0]) << "," << int(c.mvWeights[1]);
  }
  // Ids keep their low byte.
  const int vBig[4] = {0x1234, 0, 0, 0};
  const unsigned char vFull[4] = {255, 0, 0, 0};
  unsigned char lTexel = 0;
  ClaimTerrainPhysicsTexels(&lTexel, vFull, 1, vBig);
  EXPECT_EQ(lTexel, 0x34);
}

TEST(TerrainPhysicsMapTest, WithoutLayersTheMapHoldsTheBaseMaterial) {
  test::cTestPhysicsWorld world;
  const int lGrass = world.CreateMaterial("Grass")->GetId();
  ASSERT_EQ(world.GetMaterialFromName("Default")->GetId(), 0);
  ASSERT_NE(lGrass, 0);
  cTerrain terrain(4, 8, nullptr, nullptr, nullptr);
  std::vector<unsigned char> vMap(16, 77);
  // No base material: zeros.
  terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));

  cMaterial base("ground", u"", nullptr, nullptr, nullptr);
  base.SetPhysicsMaterial("Grass");
  terrain.mpBaseMaterial = &base;
  terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, static_cast<unsigned char>(lGrass)));

  // An unknown name falls back to "Default" with the base material's message.
  base.SetPhysicsMaterial("Lava");
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
    EXPECT_EQ(log.Count("ERROR: Could not load physics material 'Lava' for terrain base material! Using 'Default'\n"), 1);
  }
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));
  // Without "Default" either (here without a world) both messages come and the id is 0.
  std::fill(vMap.begin(), vMap.end(), 77);
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ERROR: Could not load physics material 'Lava' for terrain base material! Using 'Default'\n",
                                        "ERROR: Could not load physics material 'Default' for terrain base material!\n"}));
  }
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));
  terrain.mpBaseMaterial = nullptr;
}

// A base material naming no physics material takes "Default" without a word; the base material's
// messages are errors of the physics and resources categories; no map or an empty size is left
// alone.
TEST(TerrainPhysicsMapTest, AnUnnamedBaseIsSilentAndNoMapIsLeftAlone) {
  test::cTestPhysicsWorld world;
  const int lGrass = world.CreateMaterial("Grass")->GetId();
  cTerrain terrain(4, 8, nullptr, nullptr, nullptr);
  cMaterial base("ground", u"", nullptr, nullptr, nullptr);
  terrain.mpBaseMaterial = &base;
  std::vector<unsigned char> vMap(16, 77);
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
    EXPECT_TRUE(log.Lines().empty());
  }
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));
  // Unnamed and no "Default": only the second message.
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ERROR: Could not load physics material 'Default' for terrain base material!\n"}));
    EXPECT_EQ(log.LabelsContaining("for terrain base material"), std::vector<int>{34});
  }
  base.SetPhysicsMaterial("Lava");
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), nullptr);
    EXPECT_EQ(log.LabelsContaining("for terrain base material"), (std::vector<int>{34, 34}));
  }

  base.SetPhysicsMaterial("Grass");
  std::fill(vMap.begin(), vMap.end(), 77);
  for (const cVector2l& vSize : {cVector2l(0, 4), cVector2l(4, 0), cVector2l(-1, 4)}) {
    terrain.GeneratePhysicsMaterialMap(vMap.data(), vSize, &world);
    EXPECT_EQ(vMap, std::vector<unsigned char>(16, 77)) << vSize.x << "," << vSize.y;
  }
  terrain.GeneratePhysicsMaterialMap(nullptr, cVector2l(4, 4), &world);
  terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, static_cast<unsigned char>(lGrass)));
  terrain.mpBaseMaterial = nullptr;
}

}  // namespace
}  // namespace vyke
