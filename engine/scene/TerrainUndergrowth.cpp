// The terrain's undergrowth bookkeeping: its materials and areas, the grid of cells that know the
// areas touching them, the pool of generated cells with least-recently-used reuse, and the
// merged vertex buffer of every material's base mesh.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

constexpr int kTerrainLogLabel = eLogLabel_Graphics | eLogLabel_Scene;
// The pool of generated cells never holds more entries than this, whatever the fade end.
constexpr double kMaxUndergrowthCacheEntries = 8192;

}  // namespace

// ---- Settings ----

void cTerrain::SetUndergrowthGridSize(float afSize) {
  // Written as a negation so that NaN is refused too. Zero would later be divided by when cells
  // are counted and positions mapped.
  if (!(afSize > 0)) {
    Error(kTerrainLogLabel, "Undergrowth grid size %f is not above 0! Size is not set!\n", afSize);
    return;
  }
  mfUndergrowthGridSize = afSize;
  // Both the number of cells and the number of cached entries follow from this size. The flags
  // only mark them; the next lookup does the rebuild.
  mbUndergrowthGridDirty = true;
  mbUndergrowthCacheDirty = true;
}

void cTerrain::SetUndergrowthFadeStart(float afX) {
  mfUndergrowthFadeStart = afX;
  mbUndergrowthCacheDirty = true;
}

void cTerrain::SetUndergrowthFadeEnd(float afX) {
  mfUndergrowthFadeEnd = afX;
  mbUndergrowthCacheDirty = true;
}

// ---- Materials ----

cUndergrowthMaterial* cTerrain::CreateUndergrowthMaterial(const tString& asName) {
  mlstUndergrowthMaterials.push_back(std::make_unique<cUndergrowthMaterial>(asName, mpResources, mpGraphics));
  mpUndergrowthVertexBuffer.reset();
  return mlstUndergrowthMaterials.back().get();
}

void cTerrain::DestroyUndergrowthMaterial(cUndergrowthMaterial* apMaterial) {
  if (apMaterial == nullptr) return;
  // Its areas go first; removing them flags their cells, so no generated batch is handed out
  // again with the material.
  for (auto it = mlstUndergrowthAreas.begin(); it != mlstUndergrowthAreas.end();) {
    iUndergrowthArea* pArea = it->get();
    // Advanced first, because DestroyUndergrowthArea erases this element and would leave the
    // iterator dangling.
    ++it;
    if (pArea->GetMaterial() == apMaterial) DestroyUndergrowthArea(pArea);
  }
  // Entries whose batches were built with it (also while the grid waits for its rebuild).
  for (const auto& pEntry : mvUndergrowthCacheEntries) {
    for (const auto& pBatch : pEntry->GetBatches())
      if (pBatch->mpMaterial == apMaterial) pEntry->mbRegenerate = true;
  }
  mlstUndergrowthMaterials.remove_if([apMaterial](const auto& pMaterial) { return pMaterial.get() == apMaterial; });
  mpUndergrowthVertexBuffer.reset();
}

cUndergrowthMaterial* cTerrain::GetUndergrowthMaterial(const tString& asName) const {
  // With duplicate names the one created first wins.
  for (const auto& pMaterial : mlstUndergrowthMaterials)
    if (pMaterial->GetName() == asName) return pMaterial.get();
  return nullptr;
}

// Lays the base meshes of all materials one after another in a single buffer and gives each
// material its index range there. One pass counts, a second writes; both must skip the same
// materials, or the writes would not match the array sizes. After an early return for lack of data
// or memory the member stays null, and the next call tries again.
void cTerrain::BuildUndergrowthVertexBuffer() {
  if (mpUndergrowthVertexBuffer) return;
  int lVertexNum = 0, lIndexNum = 0;
  for (const auto& pMaterial : mlstUndergrowthMaterials) {
    if (const cUndergrowthBaseMesh* pMesh = pMaterial->GetBaseMesh()) {
      lVertexNum += static_cast<int>(pMesh->mvPositions.size());
      lIndexNum += static_cast<int>(pMesh->mvIndices.size());
    }
  }
  if (lIndexNum == 0 || mpGraphics == nullptr || mpGraphics->GetLowLevel() == nullptr) return;
  std::unique_ptr<iVertexBuffer> pBuffer(mpGraphics->GetLowLevel()->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, lVertexNum,
      lIndexNum));
  if (!pBuffer) return;
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_TexCoord1, eVertexBufferElementFormat_Float, 2);
  pBuffer->ResizeArray(eVertexBufferElement_Position, lVertexNum * 4);
  pBuffer->ResizeArray(eVertexBufferElement_Normal, lVertexNum * 3);
  pBuffer->ResizeArray(eVertexBufferElement_Color0, lVertexNum * 4);
  pBuffer->ResizeArray(eVertexBufferElement_TexCoord0, lVertexNum * 3);
  pBuffer->ResizeArray(eVertexBufferElement_TexCoord1, lVertexNum * 2);
  pBuffer->ResizeIndices(lIndexNum);
  float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pColor = pBuffer->GetFloatArray(eVertexBufferElement_Color0);
  float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  float* pTex1 = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord1);
  uint32_t* pIndices = pBuffer->GetIndices();
  if (!pPos || !pColor || !pTex || !pTex1 || !pIndices) return;

  // Each colour component holds the bit pattern 0x01010101.
  const uint32_t kColorBits = 0x01010101u;
  float fColorValue;
  static_assert(sizeof(fColorValue) == sizeof(kColorBits));
  // Copies the bits unchanged; a numeric cast would store the value 16843009 instead.
  std::memcpy(&fColorValue, &kColorBits, sizeof(fColorValue));

  int lVertex = 0, lIndex = 0;
  for (const auto& pMaterial : mlstUndergrowthMaterials) {
    const cUndergrowthBaseMesh* pMesh = pMaterial->GetBaseMesh();
    if (pMesh == nullptr) continue;
    const int lFirstVertex = lVertex;
    pMaterial->mlFirstIndex = lIndex;
    for (size_t i = 0; i < pMesh->mvPositions.size(); ++i, ++lVertex) {
      const cVector3f& p = pMesh->mvPositions[i];
      const cVector3f& t = i < pMesh->mvTexCoords.size() ? pMesh->mvTexCoords[i] : cVector3f(0, 0, 0);
      float* pP = pPos + lVertex * 4;
      pP[0] = p.x, pP[1] = p.y, pP[2] = p.z, pP[3] = 1;
      for (int c = 0; c < 4; ++c) pColor[lVertex * 4 + c] = fColorValue;
      pTex[lVertex * 3] = t.x, pTex[lVertex * 3 + 1] = t.y, pTex[lVertex * 3 + 2] = t.z;
      pTex1[lVertex * 2] = p.y;
    }
    // Mesh indices count from 0, so they are shifted by the vertices already written: after a mesh
    // of 8 vertices, index 2 of the next mesh becomes 10.
    for (uint32_t lIdx : pMesh->mvIndices) pIndices[lIndex++] = lIdx + static_cast<uint32_t>(lFirstVertex);
    pMaterial->mlIndexCount = lIndex - pMaterial->mlFirstIndex;
  }
  pBuffer->Compile(0);
  mpUndergrowthVertexBuffer = std::move(pBuffer);
}

// ---- Areas ----

cUndergrowthArea_Circle* cTerrain::CreateUndergrowthAreaCircle(cUndergrowthMaterial* apMaterial) {
  auto pArea = std::make_unique<cUndergrowthArea_Circle>(this);
  cUndergrowthArea_Circle* pResult = pArea.get();
  pResult->SetMaterial(apMaterial);
  mlstUndergrowthAreas.push_back(std::move(pArea));
  // With a dirty grid the registration has to wait. AddToCells would trigger the rebuild, which
  // registers every listed area, and then add this one a second time, doubling its influence.
  if (!mbUndergrowthGridDirty) pResult->AddToCells();
  return pResult;
}

cUndergrowthArea_ConvexPoly* cTerrain::CreateUndergrowthAreaConvexPoly(cUndergrowthMaterial* apMaterial) {
  auto pArea = std::make_unique<cUndergrowthArea_ConvexPoly>(this);
  cUndergrowthArea_ConvexPoly* pResult = pArea.get();
  pResult->SetMaterial(apMaterial);
  mlstUndergrowthAreas.push_back(std::move(pArea));
  if (!mbUndergrowthGridDirty) pResult->AddToCells();
  return pResult;
}

void cTerrain::DestroyUndergrowthArea(iUndergrowthArea* apArea) {
  if (apArea == nullptr) return;
  // Done while the area still exists, since the cells hold plain pointers to it. A dirty grid is
  // skipped, as its rebuild replaces all cells and registers only the areas left in the list.
  if (!mbUndergrowthGridDirty) apArea->RemoveFromCells();
  mlstUndergrowthAreas.remove_if([apArea](const auto& pArea) { return pArea.get() == apArea; });
}

// ---- Grid ----

void cTerrain::RebuildUndergrowthGrid() {
  // Cleared first, because AddToCells below calls GetUndergrowthGridCell, which would otherwise
  // start this rebuild again without end.
  mbUndergrowthGridDirty = false;
  // One more cell than fits, so that a point on the far edge still has one: 1000 units with cells
  // of 10 give 101, and x = 500 falls in cell 100.
  const double fCount = std::trunc(static_cast<double>(mlHeightMapSize) * mfUnitSize / mfUndergrowthGridSize + 1);
  // A count that is NaN or too large for an int leaves an empty grid, and every cell lookup then
  // returns null.
  mlUndergrowthGridNum = fCount > 0 && fCount < std::numeric_limits<int>::max() ? static_cast<int>(fCount) : 0;
  mvUndergrowthGridCells.clear();
  mvUndergrowthGridCells.resize(static_cast<size_t>(mlUndergrowthGridNum) * static_cast<size_t>(mlUndergrowthGridNum));
  for (int y = 0; y < mlUndergrowthGridNum; ++y)
    for (int x = 0; x < mlUndergrowthGridNum; ++x)
      mvUndergrowthGridCells[static_cast<size_t>(x + y * mlUndergrowthGridNum)] =
          MakeTerrainPoolObject<cUndergrowthGridCell, kUndergrowthGridCellSlot>(x, y);
  for (const auto& pArea : mlstUndergrowthAreas) pArea->AddToCells();
}

int cTerrain::GetUndergrowthGridNum() {
  if (mbUndergrowthGridDirty) RebuildUndergrowthGrid();
  return mlUndergrowthGridNum;
}

cUndergrowthGridCell* cTerrain::GetUndergrowthGridCell(const cVector2l& avCell) {
  if (mbUndergrowthGridDirty) RebuildUndergrowthGrid();
  if (avCell.x < 0 || avCell.y < 0 || avCell.x >= mlUndergrowthGridNum || avCell.y >= mlUndergrowthGridNum)
    return nullptr;
  return mvUndergrowthGridCells[static_cast<size_t>(avCell.x + avCell.y * mlUndergrowthGridNum)].get();
}

// Shifts the centred world position to start at 0 and divides by the cell size. With a terrain of
// 1000 units and cells of 10, x = -465 gives 35 / 10 and so cell 3, while x = -505 gives -0.5 and
// lands in cell 0.
cVector2l cTerrain::GetUndergrowthGridPosFromWorldPos(const cVector2f& avPos) const {
  const float fHalf = static_cast<float>(mlHeightMapSize) * mfUnitSize / 2;
  // Truncated towards zero, as the cell walk of the areas expects.
  auto Cell = [this, fHalf](float afX) {
    const double fCell = std::trunc(static_cast<double>((fHalf + afX) / mfUndergrowthGridSize));
    // The limits keep the cast defined, since a double outside the int range must not be
    // converted. NaN fails this first test and becomes the lowest int.
    if (!(fCell > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(fCell < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(fCell);
  };
  return cVector2l(Cell(avPos.x), Cell(avPos.y));
}

cVector2l cTerrain::GetUndergrowthGridPosFromWorldPos(const cVector3f& avPos) const {
  return GetUndergrowthGridPosFromWorldPos(cVector2f(avPos.x, avPos.z));
}

// Only flags the entry; its batches are rebuilt when the cell is next asked for, so several
// changes in a row cost one generation. A cell with no entry needs nothing, as it is generated
// from the current areas when it gets one.
void cTerrain::InvalidateUndergrowthCell(const cVector2l& avCell) {
  for (const auto& pEntry : mvUndergrowthCacheEntries) {
    if (pEntry->mlCellX == avCell.x && pEntry->mlCellY == avCell.y) {
      pEntry->mbRegenerate = true;
      return;
    }
  }
}

// ---- Cache ----

void cTerrain::RebuildUndergrowthCache() {
  mbUndergrowthCacheDirty = false;
  mmapUndergrowthCells.clear();
  // Destroys every entry, so pointers returned by GetUndergrowthCacheEntry do not survive a
  // rebuild.
  mvUndergrowthCacheEntries.clear();
  // Twice the square of the cells across the fade diameter: a fade end of 50 with cells of 10
  // gives a = 11 and 242 entries. At a = 64 the count is exactly 8192; at 65 it would be 8450 and
  // is cut.
  const double a = std::trunc(static_cast<double>(mfUndergrowthFadeEnd) * 2 / mfUndergrowthGridSize) + 1;
  double fCount = 2 * a * a;
  if (!(fCount <= kMaxUndergrowthCacheEntries)) {
    Error(kTerrainLogLabel, "Undergrowth fade end %f needs %g cached cells; only %g are kept\n",
          mfUndergrowthFadeEnd, fCount, kMaxUndergrowthCacheEntries);
    fCount = kMaxUndergrowthCacheEntries;
  }
  const size_t lCount = static_cast<size_t>(fCount);
  mvUndergrowthCacheEntries.reserve(lCount);
  for (size_t i = 0; i < lCount; ++i)
    if (auto pEntry = MakeTerrainPoolObject<cUndergrowthCacheEntry, kUndergrowthCacheEntrySlot>(this, mpResources,
                                                                                                  mpGraphics, mpGenerate))
      mvUndergrowthCacheEntries.push_back(std::move(pEntry));
}

// Finds the cell's generated entry or reuses the one whose stamp lies farthest from alStamp.
// Entries already used with the same stamp are not recycled under it; null means that no other
// entry is left. abInstanceData matters only when this call generates the entry.
cUndergrowthCacheEntry* cTerrain::GetUndergrowthCacheEntry(const cVector2l& avCell, int alStamp,
                                                            bool abInstanceData) {
  if (mbUndergrowthCacheDirty) RebuildUndergrowthCache();
  // Asked for before the map is searched, because it may rebuild the grid, which changes the keys'
  // row length and flags entries for regeneration.
  const int lN = GetUndergrowthGridNum();
  const int lKey = avCell.y * lN + avCell.x;
  if (auto it = mmapUndergrowthCells.find(lKey); it != mmapUndergrowthCells.end()) {
    cUndergrowthCacheEntry* pEntry = it->second;
    pEntry->mlLastUse = alStamp;
    if (pEntry->mbRegenerate) pEntry->Generate(abInstanceData);
    return pEntry;
  }
  cUndergrowthCacheEntry* pOldest = nullptr;
  long long lOldestAge = -1;
  for (const auto& pEntry : mvUndergrowthCacheEntries) {
    if (pEntry->mlLastUse == alStamp) continue;
    // Widened to 64 bits so that stamps far apart cannot overflow the difference, and taken
    // without sign so that an entry with a later stamp also has an age: 10 against 3 counts as 7.
    const long long lAge = std::llabs(static_cast<long long>(pEntry->mlLastUse) - alStamp);
    if (lAge > lOldestAge) {
      lOldestAge = lAge;
      pOldest = pEntry.get();
    }
  }
  if (pOldest == nullptr) return nullptr;
  // The old key must go, or a lookup of the former cell would find the batches of the new one.
  if (pOldest->mlCellX >= 0 && pOldest->mlCellY >= 0) mmapUndergrowthCells.erase(pOldest->mlCellY * lN + pOldest->mlCellX);
  mmapUndergrowthCells[lKey] = pOldest;
  pOldest->mlCellX = avCell.x;
  pOldest->mlCellY = avCell.y;
  pOldest->mlLastUse = alStamp;
  // Generate reads the cell coordinates for position and random seeds, so they are set before it.
  pOldest->Generate(abInstanceData);
  return pOldest;
}

// The cells, then the areas (they refer to their materials), the materials, and the cache
// entries, whose batches only hold material pointers and never touch them on the way out.
void cTerrain::DestroyUndergrowth() {
  mvUndergrowthGridCells.clear();
  mlstUndergrowthAreas.clear();
  mlstUndergrowthMaterials.clear();
  mmapUndergrowthCells.clear();
  mvUndergrowthCacheEntries.clear();
}

}  // namespace vyke
