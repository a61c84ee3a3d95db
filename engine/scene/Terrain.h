#pragma once

// cTerrain: the height-mapped ground of a world. Its height map is drawn through a geometry quad
// tree whose chosen nodes become patches of one shared grid mesh, and textured through a texture
// quad tree whose tiles the renderer generates. Setters are lazy: they raise flags, and the
// renderer's per-frame UpdateVisiblePatches rebuilds what they touched. Also holds the
// undergrowth materials and areas. Owned by its world; main thread only.

#include <array>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/scene/TerrainMemory.h"
#include "engine/scene/TerrainPatch.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cUndergrowthArea_Circle;
class cUndergrowthArea_ConvexPoly;
class cUndergrowthCacheEntry;
class cUndergrowthGridCell;
class cUndergrowthMaterial;
class iUndergrowthArea;
class iPhysicsWorld;

class cFrustum;
class cGenerate;
class cGraphics;
class cHeightMap;
class cMaterial;
class cTerrainDecal;
class cResources;
class iPhysicsBody;
class iRenderer;
class iTexture;
class iVertexBuffer;

class cTerrain : public iScriptableBaseClass {
 public:
  cTerrain(int alGeometryPatchSize, int alTexturePatchSize, cResources* apResources, cGraphics* apGraphics,
           cGenerate* apGenerate);
  ~cTerrain() override;
  cTerrain(const cTerrain&) = delete;
  cTerrain& operator=(const cTerrain&) = delete;

  tString GetScriptableClassName() const override { return "cTerrain"; }

  static bool IsPowerOfTwo(long long alX) { return alX > 0 && (alX & (alX - 1)) == 0; }

  // ---- Settings; each change raises the rebuild it needs ----
  void SetUnitSize(float afX);
  float GetUnitSize() const { return mfUnitSize; }
  void SetMaxHeight(float afX);
  float GetMaxHeight() const { return mfMaxHeight; }
  void SetChangePatchLevelDist(float afX);
  float GetChangePatchLevelDist() const { return mfChangePatchLevelDist; }
  // Refuses (logged, false) a size that is not a power of two or that breaks the rule that
  // texture patches are at least as large as geometry patches; true also when unchanged.
  bool SetGeometryPatchSize(int alSize);
  int GetGeometryPatchSize() const { return mlGeometryPatchSize; }
  bool SetTexturePatchSize(int alSize);
  // -1 while none was accepted.
  int GetTexturePatchSize() const { return mlTexturePatchSize; }
  int GetGeometryGridNum() const { return mlGeometryGridNum; }
  int GetTextureGridNum() const { return mlTextureGridNum; }
  int GetGeometryRootLevel() const { return mlGeometryRootLevel; }
  int GetTextureRootLevel() const { return mlTextureRootLevel; }
  // The side of the height-map texture; 0 until a height map is set.
  int GetHeightMapSize() const { return mlHeightMapSize; }
  float GetMaterialSpecularPower() const { return mfMaterialSpecularPower; }
  bool GetTreesDirty() const { return mbTreesDirty; }
  bool GetUndergrowthGridDirty() const { return mbUndergrowthGridDirty; }

  // ---- Height map ----
  // Makes the float texture of apMap; a non-square map is refused (logged, false) and leaves
  // the terrain without a height-map texture. Does not store apMap (mpHeightMap is public).
  bool SetHeightMap(cHeightMap* apMap, bool abUseMipMaps);
  iTexture* GetHeightMapTexture() const { return mpHeightMapTexture; }
  bool GetHeightMapTextureHasMipMaps() const { return mbHeightMapTextureHasMipMaps; }
  // Per geometry-grid cell the lowest and highest stored value; tightens the geometry boxes.
  void UpdatePatchHeightBounds(cHeightMap* apMap);
  const std::vector<cVector2f>& GetPatchHeightBounds() const { return mvPatchHeightBounds; }

  // False without a height map or outside the terrain.
  bool GetWorldPosHeightAndNormal(const cVector3f& avPosition, float& afHeight, cVector3f& avNormal) const;
  void GetStartAndSizeInTextureGrid(const cVector2f& avStart, const cVector2f& avSize, cVector2l& avGridStart,
                                    cVector2l& avGridSize) const;
  bool GetRayIntersection(cHeightMap* apMap, const cVector3f& avStart, const cVector3f& avEnd, int alStepLength,
                          cVector3f* apHitPos, cVector2l* apHitTexel) const;

  // ---- Per-frame patches ----
  void UpdateVisiblePatches(cFrustum* apCullFrustum, cFrustum* apLodFrustum, iRenderer* apRenderer,
                            bool abOcclusionCulling);
  // The same for views with their own frustum: no node marks, no container-list reset.
  void UpdateVisiblePatchesNoNodeMarks(cFrustum* apCullFrustum, cFrustum* apLodFrustum, iRenderer* apRenderer);
  int GetVisiblePatchNum() const { return static_cast<int>(mvVisiblePatches.size()); }
  cTerrainPatch* GetVisiblePatch(int alIdx) const { return mvVisiblePatches[static_cast<size_t>(alIdx)]; }
  // By render-pass flag, then fog flag, then first index, keeping the distance order within.
  void SortVisiblePatchesForDrawing();

  cTerrainGeometryNode* GetGeometryRoot() const { return mpGeometryRoot.get(); }
  cTerrainTextureNode* GetTextureRoot() const { return mpTextureRoot.get(); }
  const std::vector<float>& GetLodDistances() const { return mvLodDistances; }
  iVertexBuffer* GetPatchMesh() const { return mpPatchMesh.get(); }
  // Whole, then edges at half resolution: last row, first column, first row, last column, then
  // the corners last row + first column, first row + first column, first row + last column,
  // last row + last column.
  const std::vector<cTerrainIndexRange>& GetPatchIndexRanges() const { return mvPatchIndexRanges; }
  // The level drawn at a geometry-grid cell this frame; 0 outside the grid.
  int GetPatchLodLevel(int alX, int alY) const;

  // ---- Texture tree ----
  void InvalidateTexturesInRect(const cVector2f& avMin, const cVector2f& avMax);
  void InvalidateTexturesInRelativeRect(const cVector2f& avMin, const cVector2f& avMax);
  void InvalidateAllTextures();
  cTerrainTextureNode* GetTextureNodeForGeometryNode(const cVector2l& avGridPos, int alLevel) const;

  // ---- Detail and cliff textures ----
  // Slots 0..2; other indices are ignored. The texture in the slot is released first.
  void SetDetailTexture(int alIdx, iTexture* apTexture, float afScale);
  // Null outside 0..2.
  iTexture* GetDetailTexture(int alIdx) const;
  // 1 outside 0..2.
  float GetDetailTextureScale(int alIdx) const;
  // Each releases the texture it replaces.
  void SetCliffTextureDiffuse(iTexture* apTexture);
  void SetCliffTextureNMap(iTexture* apTexture);
  iTexture* GetCliffTextureDiffuse() const { return mpCliffDiffuse; }
  iTexture* GetCliffTextureNMap() const { return mpCliffNMap; }

  // ---- Materials, blend layers and decals ----
  // Makes the cheap material the base material or the last blend-layer slot whose lower-cased
  // name contains asCheapMaterial, with its settings; unchanged when none does.
  void SetCheapMaterial(const tString& asCheapMaterial, float afCheapMaterialMul);
  cMaterial* GetCheapMaterial() const { return mpCheapMaterial; }
  const cTerrainMaterialSettings& GetCheapMaterialSettings() const { return mCheapMaterialSettings; }
  float GetCheapMaterialMul() const { return mfCheapMaterialMul; }
  // Writers of the base material, its settings or a layer raise this; the next frame then
  // works out the displacement bound again.
  void SetMaterialsChanged() { mbMaterialsChanged = true; }
  bool GetMaterialsChanged() const { return mbMaterialsChanged; }

  cTerrainBlendLayer* CreateBlendLayer();
  // Null only raises materials changed.
  void DestroyBlendLayer(cTerrainBlendLayer* apLayer);
  int GetBlendLayerNum() const { return static_cast<int>(mvBlendLayers.size()); }
  cTerrainBlendLayer* GetBlendLayer(int alIdx) const { return mvBlendLayers[static_cast<size_t>(alIdx)].get(); }

  // A decal of the material file (none for an empty name), entered into the decal grid once
  // its position or size is set or the grid is rebuilt.
  cTerrainDecal* CreateDecal(const tString& asMaterialFile);
  void DestroyDecal(cTerrainDecal* apDecal);
  int GetDecalNum() const { return static_cast<int>(mlstDecals.size()); }
  // In creation order.
  const std::list<tTerrainHeapPtr<cTerrainDecal>>& GetDecals() const { return mlstDecals; }
  // The decals whose bounding squares overlap a texture-grid cell; null outside the grid.
  const std::vector<cTerrainDecal*>* GetDecalGridCell(const cVector2l& avCell) const;
  bool IsDecalGridBuilt() const { return mbDecalGridBuilt; }
  void AddDecalToGrid(cTerrainDecal* apDecal);
  void RemoveDecalFromGrid(cTerrainDecal* apDecal);

  // ---- Undergrowth (TerrainUndergrowth.cpp) ----
  // A size of 0 or below is refused with an error; the others only store the value.
  void SetUndergrowthGridSize(float afSize);
  float GetUndergrowthGridSize() const { return mfUndergrowthGridSize; }
  void SetUndergrowthFadeStart(float afX);
  float GetUndergrowthFadeStart() const { return mfUndergrowthFadeStart; }
  void SetUndergrowthFadeEnd(float afX);
  float GetUndergrowthFadeEnd() const { return mfUndergrowthFadeEnd; }
  // Scales the wind values the renderer hands the undergrowth shaders.
  cVector3f mvUndergrowthDrawScale = cVector3f(1, 1, 1);

  // Creating or destroying a material drops the merged undergrowth vertex buffer. Destroying one
  // also destroys the areas that grow it and flags their cells, so no batch keeps pointing at it.
  cUndergrowthMaterial* CreateUndergrowthMaterial(const tString& asName);
  void DestroyUndergrowthMaterial(cUndergrowthMaterial* apMaterial);
  // Exact, case-sensitive name; null when none.
  cUndergrowthMaterial* GetUndergrowthMaterial(const tString& asName) const;
  const std::list<std::unique_ptr<cUndergrowthMaterial>>& GetUndergrowthMaterials() const {
    return mlstUndergrowthMaterials;
  }
  // The buffer holding every material's base mesh; built when missing, null without meshes.
  void BuildUndergrowthVertexBuffer();
  iVertexBuffer* GetUndergrowthVertexBuffer() const { return mpUndergrowthVertexBuffer.get(); }

  // New areas of the material, kept by the terrain in creation order.
  cUndergrowthArea_Circle* CreateUndergrowthAreaCircle(cUndergrowthMaterial* apMaterial);
  cUndergrowthArea_ConvexPoly* CreateUndergrowthAreaConvexPoly(cUndergrowthMaterial* apMaterial);
  void DestroyUndergrowthArea(iUndergrowthArea* apArea);
  const std::list<std::unique_ptr<iUndergrowthArea>>& GetUndergrowthAreas() const { return mlstUndergrowthAreas; }

  // The grid accessors rebuild a dirty grid first. A cell is null outside 0 .. count - 1.
  int GetUndergrowthGridNum();
  cUndergrowthGridCell* GetUndergrowthGridCell(const cVector2l& avCell);
  // Not clamped.
  cVector2l GetUndergrowthGridPosFromWorldPos(const cVector2f& avPos) const;
  cVector2l GetUndergrowthGridPosFromWorldPos(const cVector3f& avPos) const;
  // Flags the generated content of the cell, when there is any, for regeneration.
  void InvalidateUndergrowthCell(const cVector2l& avCell);
  // The generated content of the cell, taking over the entry used longest ago; null when every
  // entry was used with this stamp.
  cUndergrowthCacheEntry* GetUndergrowthCacheEntry(const cVector2l& avCell, int alStamp, bool abInstanceData);
  int GetUndergrowthCacheEntryNum() const { return static_cast<int>(mvUndergrowthCacheEntries.size()); }

  // ---- Physics surface map (TerrainPhysicsMap.cpp) ----
  // Fills apMap (avSize = the height map's size, row-major like it) with the low byte of the
  // physics material id that dominates each texel: the base material's, overridden per blend
  // layer where a slot's weight is strong enough.
  void GeneratePhysicsMaterialMap(unsigned char* apMap, const cVector2l& avSize, iPhysicsWorld* apWorld);

  // The body the terrain collides with in its world's physics, not owned; null when none.
  iPhysicsBody* GetPhysicsBody() const { return mpPhysicsBody; }
  void SetPhysicsBody(iPhysicsBody* apBody) { mpPhysicsBody = apBody; }

  // The height map the terrain was loaded with, destroyed with it. An editor that keeps its own
  // map here empties the member before the terrain goes.
  cHeightMap* mpHeightMap = nullptr;
  float mfMaterialSpecularPower = 0.3f;
  // Set by the map loader; the G-buffer pass picks its program variant by it.
  bool mbLoadedFromMap = false;
  // 1 / the largest displacement of the surface materials, 0 when none displaces.
  float mfInvDisplacementBound = 0;
  // Released through the material manager with the terrain.
  cMaterial* mpBaseMaterial = nullptr;
  cTerrainMaterialSettings mBaseMaterialSettings;
  float mfDetailFadeStart = 10;
  float mfDetailFadeEnd = 20;
  float mfCliffTextureSize = 1;
  float mfCliffFadeAngleMul = 1;
  // Laid over the diffuse tiles with the blend mode; held, not released.
  iTexture* mpColorBlendTexture = nullptr;
  eMaterialBlendMode mColorBlendMode = eMaterialBlendMode_Mul;

 private:
  void BuildGeometryTree();
  void SetUpGeometryNode(cTerrainGeometryNode* apNode, int alLevel);
  void BuildTextureTree();
  void SetUpTextureNode(cTerrainTextureNode* apNode, int alLevel);
  void UpdatePatches(cFrustum* apCullFrustum, cFrustum* apLodFrustum, iRenderer* apRenderer, bool abNodeMarks,
                     unsigned char alRenderPassFlag, const cVector3f& avDistanceCamera);
  bool PrepareFrame();
  void WalkGeometryNode(cTerrainGeometryNode* apNode, cFrustum* apCullFrustum, const cVector3f& avLodCamera,
                        iRenderer* apRenderer, bool abFrustumTest, bool abNodeMarks);
  bool CanDrawNodeAsPatch(const cTerrainGeometryNode* apNode, const cVector3f& avLodCamera) const;
  void AddPatch(cTerrainGeometryNode* apNode, eCollision aFrustumState);
  int GetStitchVariant(const cTerrainPatch* apPatch) const;
  void InvalidateTextureNode(cTerrainTextureNode* apNode, const cVector2f& avMin, const cVector2f& avMax);
  void UpdateDisplacementBound();
  void BuildDecalGrid();
  // Calls aFunc(cell list) for every grid cell the decal's bounding square covers.
  template <class F>
  void ForEachDecalCell(const cTerrainDecal* apDecal, F&& aFunc);
  float GetDisplacementBound() const { return mfInvDisplacementBound > 0 ? 1.0f / mfInvDisplacementBound : 0.0f; }

  cResources* mpResources;
  cGraphics* mpGraphics;
  cGenerate* mpGenerate;

  tTerrainHeapPtr<cTerrainGeometryNode> mpGeometryRoot;
  tTerrainHeapPtr<cTerrainTextureNode> mpTextureRoot;
  std::vector<float> mvLodDistances;
  std::unique_ptr<iVertexBuffer> mpPatchMesh;
  std::vector<cTerrainIndexRange> mvPatchIndexRanges;
  iTexture* mpHeightMapTexture = nullptr;
  bool mbHeightMapTextureHasMipMaps = false;

  size_t mlUsedPatchNum = 0;
  std::vector<tTerrainPoolPtr<cTerrainPatch, kTerrainPatchSlot>> mvPatchPool;
  std::vector<cTerrainPatch*> mvVisiblePatches;
  unsigned char mlCurrentRenderPassFlag = 0;
  cVector3f mvCurrentDistanceCamera = cVector3f(0, 0, 0);
  bool mbCurrentNodeMarks = true;

  std::vector<cVector2f> mvPatchHeightBounds;
  int mlGeometryRootLevel = 0;
  int mlGeometryGridNum = 0;
  std::vector<int> mvPatchLodLevels;
  int mlTextureRootLevel = 0;
  int mlTextureGridNum = 0;

  int mlGeometryPatchSize = -1;
  int mlTexturePatchSize = -1;
  float mfUnitSize = 1;
  float mfMaxHeight = 1;
  float mfChangePatchLevelDist = 1;
  int mlHeightMapSize = 0;

  bool mbTreesDirty = true;
  bool mbUndergrowthGridDirty = true;

  void ReleaseTexture(iTexture* apTexture) const;

  struct cDetailTexture {
    iTexture* mpTexture = nullptr;
    float mfScale = 1;
  };
  std::array<cDetailTexture, 3> mvDetailTextures{};
  iTexture* mpCliffDiffuse = nullptr;
  iTexture* mpCliffNMap = nullptr;

  cMaterial* mpCheapMaterial = nullptr;
  cTerrainMaterialSettings mCheapMaterialSettings;
  float mfCheapMaterialMul = 0.5f;
  bool mbMaterialsChanged = true;
  std::vector<tTerrainHeapPtr<cTerrainBlendLayer>> mvBlendLayers;
  std::list<tTerrainHeapPtr<cTerrainDecal>> mlstDecals;
  using tDecalGridCell = std::vector<cTerrainDecal*>;
  std::vector<tTerrainPoolPtr<tDecalGridCell, kDecalGridCellSlot>> mvDecalGrid;
  bool mbDecalGridBuilt = false;

  iPhysicsBody* mpPhysicsBody = nullptr;

  void RebuildUndergrowthGrid();
  void RebuildUndergrowthCache();
  void DestroyUndergrowth();
  void AddBlendLayerToPhysicsMaterialMap(unsigned char* apMap, unsigned char* apRGBA, const cVector2l& avSize,
                                         cTerrainBlendLayer* apLayer, iPhysicsWorld* apWorld);
  std::list<std::unique_ptr<iUndergrowthArea>> mlstUndergrowthAreas;
  std::vector<tTerrainPoolPtr<cUndergrowthGridCell, kUndergrowthGridCellSlot>> mvUndergrowthGridCells;
  std::list<std::unique_ptr<cUndergrowthMaterial>> mlstUndergrowthMaterials;
  std::unique_ptr<iVertexBuffer> mpUndergrowthVertexBuffer;
  float mfUndergrowthGridSize = 3.0f;
  float mfUndergrowthFadeStart = 5.0f;
  float mfUndergrowthFadeEnd = 8.0f;
  int mlUndergrowthGridNum = 0;
  bool mbUndergrowthCacheDirty = true;
  std::vector<tTerrainPoolPtr<cUndergrowthCacheEntry, kUndergrowthCacheEntrySlot>> mvUndergrowthCacheEntries;
  std::unordered_map<int, cUndergrowthCacheEntry*> mmapUndergrowthCells;
};

}  // namespace vyke
