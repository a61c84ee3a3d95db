/*
 * These tests query the terrain of a freshly reset map: heights at positions, bounding volumes
 * fitted over an area, and undergrowth materials looked up by file. The height tests write texels
 * directly into the height map and read back world units, so an expected height is the texel value
 * times the maximum height of 10. The material test ends by making a new terrain, after which the
 * loaded material can no longer be found.
 */
#include <gtest/gtest.h>

#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "editor/world/EdFileIndex.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/BoundingVolume.h"
#include "tests/editor/map/MapTestSupport.h"

namespace vyke {
namespace {

// The map's terrain after a reset: 64 texels of one unit, maximum height 10, spanning -32..32.
class EdTerrainQueries : public test::cMapFixture {
 protected:
  cEdTerrain* Terrain() const { return mpMap->GetTerrain(); }
  // The cast is unchecked, so the height map layer's current data has to be a cHeightMap.
  cHeightMap* Heights() const { return static_cast<cHeightMap*>(Terrain()->GetHeightMapLayer()->GetCurrentData()); }
};

TEST_F(EdTerrainQueries, HeightAtAPositionSamplesTheMapAndIsZeroOutside) {
  Heights()->SetValue(40, 32, 0.5f);
  Heights()->SetValue(41, 32, 1.0f);
  // A texel index is the position plus 32, so x = 8 is texel 40 (0.5, height 5). At 8.5 the sample
  // lies midway between texels 40 and 41: (5 + 10) / 2 = 7.5.
  const struct {
    cVector2f vPos;
    float fHeight;
  } vCases[] = {{{8, 0}, 5}, {{8.5f, 0}, 7.5f}, {{0, 0}, 0}, {{40, 0}, 0}, {{-33, 0}, 0}, {{0, 32}, 0}};
  for (const auto& c : vCases)
    EXPECT_FLOAT_EQ(Terrain()->GetHeightAtPosition(c.vPos), c.fHeight) << c.vPos.x << "," << c.vPos.y;
}

TEST_F(EdTerrainQueries, AVolumeFitsTheHeightsUnderItsAreaAndStaysOnTheMap) {
  Heights()->SetValue(40, 32, 0.5f);
  cBoundingVolume volume;
  // The area holds the raised texel of height 5 and flat ground at 0, so the box spans y 0..5 and
  // its centre is at 2.5.
  Terrain()->FitBoundingVolumeToArea(&volume, cVector2f(7, -1), cVector2f(9, 1));
  EXPECT_EQ(volume.GetWorldCenter(), cVector3f(8, 2.5f, 0));
  EXPECT_EQ(volume.GetSize(), cVector3f(2, 5, 2));
  // An area reaching past the terrain's edge reads only the texels on the map.
  Heights()->SetValue(63, 63, 0.25f);
  Terrain()->FitBoundingVolumeToArea(&volume, cVector2f(20, 20), cVector2f(60, 60));
  // The box keeps the full 40 units asked for, although the terrain ends at 32.
  EXPECT_EQ(volume.GetSize(), cVector3f(40, 2.5f, 40));
}

TEST_F(EdTerrainQueries, UndergrowthMaterialsAreLoadedOncePerFileAndGoWithANewTerrain) {
  mFolder.Write("grass.tum", "<UndergrowthMaterial DiffuseTex=\"grass.dds\" MaxDensity=\"2\"/>");
  cEdIndexedFile* pEntry = nullptr;
  cEdTerrainUndergrowthMaterial* pGrass = Terrain()->GetUndergrowthMaterial("grass.tum", &pEntry, "");
  ASSERT_NE(pGrass, nullptr);
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetPath(), "grass.tum");
  EXPECT_EQ(pGrass->msDiffuseTexture, "grass.dds");
  // The same pointer shows that the second request reused the loaded material.
  EXPECT_EQ(Terrain()->GetUndergrowthMaterial("grass.tum"), pGrass);
  EXPECT_EQ(Terrain()->FindUndergrowthMaterial(u"grass"), pGrass);
  EXPECT_EQ(Terrain()->FindUndergrowthMaterial(u""), nullptr);

  // An empty name is the default material, and gives no entry.
  cEdIndexedFile* pUntouched = pEntry;
  // pUntouched starts out equal to pEntry, so the check after the call shows that it was not
  // written.
  EXPECT_EQ(Terrain()->GetUndergrowthMaterial("", &pUntouched), Terrain()->GetDefaultUndergrowthMaterial());
  EXPECT_NE(Terrain()->GetDefaultUndergrowthMaterial(), nullptr);
  EXPECT_EQ(pUntouched, pEntry);

  Terrain()->CreateNew(32, 32, 64, 1, 10);
  EXPECT_EQ(Terrain()->FindUndergrowthMaterial(u"grass"), nullptr);
  const cEdFileIndex::tFileList* pFiles = Terrain()->GetUndergrowthFileIndex()->GetFiles("");
  EXPECT_TRUE(pFiles == nullptr || pFiles->empty());
}

}  // namespace
}  // namespace vyke
