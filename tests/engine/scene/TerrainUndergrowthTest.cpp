// The terrain's undergrowth bookkeeping: grid, cache of generated cells, materials and the merged
// vertex buffer.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "tests/engine/scene/UndergrowthTestSupport.h"

namespace vyke {
namespace {

// The grid covers 256 m with cells of 10 m. 256 / 10 is 25.6, so the last of the 26 columns and
// rows is partly filled, and valid cell indices run from 0 to 25 on both axes.
TEST(TerrainUndergrowthTest, GridCountAndCellLookUp) {
  test::cUndergrowthTestTerrain terrain(256, 1, 10);
  EXPECT_EQ(terrain->GetUndergrowthGridNum(), 26);
  ASSERT_NE(terrain->GetUndergrowthGridCell(cVector2l(25, 25)), nullptr);
  EXPECT_EQ(terrain->GetUndergrowthGridCell(cVector2l(25, 25))->mlX, 25);
  // One step past the end on each axis and one below zero. A look-up outside the grid answers with
  // null, so callers have to test the pointer before using it.
  for (const cVector2l& v : {cVector2l(26, 0), cVector2l(0, 26), cVector2l(-1, 3)})
    EXPECT_EQ(terrain->GetUndergrowthGridCell(v), nullptr) << v.x << "," << v.y;
  // Truncated towards zero, not clamped.
  EXPECT_EQ(terrain->GetUndergrowthGridPosFromWorldPos(cVector2f(-128, 127.9f)), cVector2l(0, 25));
  // The grid starts at -128: (-133 + 128) / 10 is -0.5, which truncates to 0, and (200 + 128) / 10
  // is 32.8, which becomes 32. A position slightly outside the low edge thus lands in cell 0,
  // while one past the high edge gets an index for which the cell look-up returns null.
  EXPECT_EQ(terrain->GetUndergrowthGridPosFromWorldPos(cVector3f(-133, 5, 200)), cVector2l(0, 32));

  // Sizes of 0 and below would divide by zero: refused, the old size stays.
  for (float fSize : {0.0f, -3.0f}) {
    // A fresh capture per size, so that each refusal is counted by itself as exactly one message.
    test::cLogCapture log;
    terrain->SetUndergrowthGridSize(fSize);
    EXPECT_EQ(log.CountContaining("Undergrowth grid size"), 1);
    EXPECT_FLOAT_EQ(terrain->GetUndergrowthGridSize(), 10);
  }
  // A valid size changes the cell count at the next query: 256 / 20 is 12.8, hence 13.
  terrain->SetUndergrowthGridSize(20);
  EXPECT_EQ(terrain->GetUndergrowthGridNum(), 13);
}

TEST(TerrainUndergrowthTest, AnAreaMadeWhileTheGridIsDirtyIsAddedByTheRebuild) {
  test::cUndergrowthTestTerrain terrain(256, 1, 10);
  cUndergrowthArea_Circle* pCircle = terrain->CreateUndergrowthAreaCircle(terrain.MakeMaterial("grass", 1));
  pCircle->SetCenter(cVector2f(-123, -123));
  // Has to be checked before the first cell look-up, because that look-up brings the dirty grid up
  // to date and registers the circle.
  ASSERT_TRUE(terrain->GetUndergrowthGridDirty());
  const cUndergrowthGridCell* pCell = terrain->GetUndergrowthGridCell(cVector2l(0, 0));
  ASSERT_NE(pCell, nullptr);
  // Comparing the whole list also shows that the circle is registered once, not once by its
  // creation and again by the rebuild. Its centre gives (-123 + 128) / 10 = 0.5, cell 0 on both
  // axes.
  EXPECT_EQ(pCell->mlstAreas, (std::list<iUndergrowthArea*>{pCircle}));
  // Cell (12, 12) holds the world origin, where a new area sits before it gets a centre. The
  // rebuild goes by the current shape, so nothing stays behind there.
  EXPECT_TRUE(terrain->GetUndergrowthGridCell(cVector2l(12, 12))->mlstAreas.empty());
}

TEST(TerrainUndergrowthTest, CacheEntriesAreTakenLeastRecentlyUsedFirst) {
  test::cUndergrowthTestTerrain terrain(256, 1, 10);
  terrain->SetUndergrowthFadeEnd(20);
  // 2 * (trunc(20 * 2 / 10) + 1)^2 entries.
  ASSERT_NE(terrain->GetUndergrowthCacheEntry(cVector2l(0, 0), 1, true), nullptr);
  // With a fade end of 20 the formula gives trunc(4) + 1 = 5 and 2 * 25 = 50. The count is read
  // after a first request.
  EXPECT_EQ(terrain->GetUndergrowthCacheEntryNum(), 50);
  // Walks the cells row by row, from (1, 0) to (23, 1). Together with (0, 0) these are 50
  // different cells, which fills the cache.
  for (int i = 1; i < 50; ++i) ASSERT_NE(terrain->GetUndergrowthCacheEntry(cVector2l(i % 26, i / 26), 1, true), nullptr);
  // All 50 entries carry stamp 1, the stamp of this request. An entry used in the current frame
  // may not be taken from its cell, so the request fails instead of overwriting something about to
  // be drawn.
  EXPECT_EQ(terrain->GetUndergrowthCacheEntry(cVector2l(10, 10), 1, true), nullptr);
  // A cell already held is handed out again with the same stamp.
  cUndergrowthCacheEntry* pHeld = terrain->GetUndergrowthCacheEntry(cVector2l(3, 0), 1, true);
  ASSERT_NE(pHeld, nullptr);
  EXPECT_EQ(pHeld->mlCellX, 3);

  // The next frame takes over the entry used longest ago: cell (0, 0), stamped 1 like all, comes
  // first in the vector once every other entry is newer.
  for (int i = 1; i < 50; ++i) terrain->GetUndergrowthCacheEntry(cVector2l(i % 26, i / 26), 2, true);
  // The loop gave 49 entries stamp 2 and left out (0, 0), so that entry is the single one older
  // than the current frame and the only candidate for reuse.
  cUndergrowthCacheEntry* pTaken = terrain->GetUndergrowthCacheEntry(cVector2l(10, 10), 2, true);
  ASSERT_NE(pTaken, nullptr);
  EXPECT_EQ(pTaken->mlCellX, 10);
  EXPECT_EQ(pTaken->mlLastUse, 2);
  // Cell (0, 0) lost its entry to (10, 10), and now all entries have stamp 2, so it cannot get one
  // back within this frame.
  EXPECT_EQ(terrain->GetUndergrowthCacheEntry(cVector2l(0, 0), 2, true), nullptr);

  // A new fade end drops every generated cell.
  terrain->SetUndergrowthFadeEnd(30);
  cUndergrowthCacheEntry* pFresh = terrain->GetUndergrowthCacheEntry(cVector2l(0, 0), 2, true);
  ASSERT_NE(pFresh, nullptr);
  // A fade end of 30 gives trunc(6) + 1 = 7 and 2 * 49 = 98 entries.
  EXPECT_EQ(terrain->GetUndergrowthCacheEntryNum(), 98);

  // A fade end that would need billions of entries is capped, with an error.
  terrain->SetUndergrowthFadeEnd(1e9f);
  // Opened after the setter, so the error counted below comes from the cell request, which sizes
  // the cache, and not from setting the fade end.
  test::cLogCapture log;
  EXPECT_NE(terrain->GetUndergrowthCacheEntry(cVector2l(0, 0), 3, true), nullptr);
  EXPECT_EQ(log.CountContaining("cached cells; only 8192 are kept"), 1);
  EXPECT_EQ(terrain->GetUndergrowthCacheEntryNum(), 8192);
}

TEST(TerrainUndergrowthTest, AHeldCellRegeneratesOnlyWhenInvalidated) {
  test::cUndergrowthTestTerrain terrain(256, 1, 10);
  cUndergrowthArea_Circle* pCircle = terrain->CreateUndergrowthAreaCircle(terrain.MakeMaterial("grass", 1));
  pCircle->SetCenter(cVector2f(-113, -113));
  // Cell (1, 1) spans -118 to -108 on both axes and the circle is centred in it. The corners are
  // about 7 m away, so the whole cell has full influence and none of the 10 * 10 candidates is
  // dropped.
  pCircle->SetRadius(50);
  cUndergrowthCacheEntry* pEntry = terrain->GetUndergrowthCacheEntry(cVector2l(1, 1), 1, true);
  ASSERT_NE(pEntry, nullptr);
  ASSERT_EQ(pEntry->GetBatches().size(), 1u);
  ASSERT_EQ(pEntry->GetBatches()[0]->mvInstances.size(), 100u);
  // Marked by hand: a regeneration would refill it.
  pEntry->GetBatches()[0]->mvInstances.clear();
  // A newer stamp alone returns the same entry with its contents untouched; the emptied list is
  // the proof that no generation ran.
  EXPECT_EQ(terrain->GetUndergrowthCacheEntry(cVector2l(1, 1), 2, true), pEntry);
  EXPECT_TRUE(pEntry->GetBatches()[0]->mvInstances.empty());
  // Invalidating marks the cell. The refill happens in the next request for it, which also clears
  // the flag again.
  terrain->InvalidateUndergrowthCell(cVector2l(1, 1));
  EXPECT_EQ(terrain->GetUndergrowthCacheEntry(cVector2l(1, 1), 3, true), pEntry);
  EXPECT_EQ(pEntry->GetBatches()[0]->mvInstances.size(), 100u);
  EXPECT_FALSE(pEntry->mbRegenerate);
}

TEST(TerrainUndergrowthTest, DestroyingAMaterialTakesItsAreasAndItsBatches) {
  test::cUndergrowthTestTerrain terrain(256, 1, 10);
  cUndergrowthMaterial* pGrass = terrain.MakeMaterial("Grass", 1);
  cUndergrowthMaterial* pFern = terrain.MakeMaterial("fern", 1);
  EXPECT_EQ(terrain->GetUndergrowthMaterial("Grass"), pGrass);
  // Names are compared exactly: case and a trailing space both count.
  EXPECT_EQ(terrain->GetUndergrowthMaterial("grass"), nullptr);
  EXPECT_EQ(terrain->GetUndergrowthMaterial("Grass "), nullptr);
  // Both circles lie inside cell (0, 0), so its entry gets one batch for each material.
  for (cUndergrowthMaterial* p : {pGrass, pFern}) {
    cUndergrowthArea_Circle* pCircle = terrain->CreateUndergrowthAreaCircle(p);
    pCircle->SetCenter(cVector2f(-123, -123));
    pCircle->SetRadius(3);
  }
  cUndergrowthCacheEntry* pEntry = terrain->GetUndergrowthCacheEntry(cVector2l(0, 0), 1, true);
  ASSERT_NE(pEntry, nullptr);
  ASSERT_EQ(pEntry->GetBatches().size(), 2u);

  terrain->DestroyUndergrowthMaterial(pGrass);
  EXPECT_EQ(terrain->GetUndergrowthMaterials().size(), 1u);
  ASSERT_EQ(terrain->GetUndergrowthAreas().size(), 1u);
  EXPECT_EQ(terrain->GetUndergrowthAreas().front()->GetMaterial(), pFern);
  EXPECT_EQ(terrain->GetUndergrowthGridCell(cVector2l(0, 0))->mlstAreas.size(), 1u);
  // Read before the next request, which would regenerate the entry and reset the flag.
  EXPECT_TRUE(pEntry->mbRegenerate);
  pEntry = terrain->GetUndergrowthCacheEntry(cVector2l(0, 0), 2, true);
  ASSERT_EQ(pEntry->GetBatches().size(), 1u);
  EXPECT_EQ(pEntry->GetBatches()[0]->mpMaterial, pFern);
}

// The materials share one buffer, and each keeps the range of indices that belongs to it. The
// material without a mesh between a and b adds no vertices and no indices, so the totals are 3 + 4
// = 7 vertices and 3 + 6 = 9 indices.
TEST(TerrainUndergrowthTest, TheMergedBufferHoldsEveryMaterialsMeshInListOrder) {
  test::cUndergrowthTestTerrain terrain(256, 1, 10);
  cUndergrowthMaterial* pA = terrain.MakeMaterial("a", 1);
  terrain->CreateUndergrowthMaterial("no mesh");
  cUndergrowthMaterial* pB = terrain.MakeMaterial("b", 1);
  auto pQuad = std::make_unique<cUndergrowthBaseMesh>(4);
  pQuad->mvPositions = {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(1, 2, 0), cVector3f(0, 2, 0)};
  pQuad->mvTexCoords = {cVector3f(0, 1, 0), cVector3f(1, 1, 0), cVector3f(1, 0, 0), cVector3f(0, 0, 0)};
  pQuad->mvIndices = {0, 1, 2, 0, 2, 3};
  pB->SetBaseMesh(std::move(pQuad));

  terrain->BuildUndergrowthVertexBuffer();
  iVertexBuffer* pBuffer = terrain->GetUndergrowthVertexBuffer();
  ASSERT_NE(pBuffer, nullptr);
  EXPECT_EQ(pBuffer->GetVertexNum(), 7);
  ASSERT_EQ(pBuffer->GetIndexNum(), 9);
  EXPECT_EQ(pA->mlFirstIndex, 0);
  EXPECT_EQ(pA->mlIndexCount, 3);
  EXPECT_EQ(pB->mlFirstIndex, 3);
  EXPECT_EQ(pB->mlIndexCount, 6);
  // b's indices start after a's three vertices.
  EXPECT_EQ(pBuffer->GetIndices()[3], 3u);
  // The last index of b is 3 in its own mesh and is stored as 3 + 3 = 6, since indices refer to
  // vertices of the merged buffer.
  EXPECT_EQ(pBuffer->GetIndices()[8], 6u);
  // Positions take four floats a vertex. Vertex 5 is b's vertex 2, at (1, 2, 0), so its y is 2 and
  // its w is 1.
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  EXPECT_EQ(pPos[5 * 4 + 1], 2.0f);
  EXPECT_EQ(pPos[5 * 4 + 3], 1.0f);
  // The second texture coordinate's first component is the vertex height.
  EXPECT_EQ(pBuffer->GetFloatArray(eVertexBufferElement_TexCoord1)[5 * 2], 2.0f);
  EXPECT_EQ(pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0)[5 * 3], 1.0f);
  uint32_t lBits;
  // The colour slot holds a bit pattern and not a meaningful float value, so the bits are copied
  // out and compared as an integer.
  std::memcpy(&lBits, pBuffer->GetFloatArray(eVertexBufferElement_Color0) + 9, sizeof(lBits));
  EXPECT_EQ(lBits, 0x01010101u);

  // A new material drops the buffer.
  terrain->CreateUndergrowthMaterial("c");
  // The getter does not build: after the drop it gives null until the buffer is built again.
  EXPECT_EQ(terrain->GetUndergrowthVertexBuffer(), nullptr);
}

}  // namespace
}  // namespace vyke
