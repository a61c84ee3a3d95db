#pragma once

// cEdTerrain: the map's editor terrain: the settings, the base material, detail and cliff
// textures, the painted layers (height map, blend layers by ID with their materials, the
// diffuse-colour layer), the terrain decals and undergrowth areas with their file indices, and
// whether anything changed since the last save.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class cBoundingVolume;
class cEdFileIndex;
class cEdIndexedFile;
class cEdTerrainUndergrowthMaterial;
class cEdObjectContainer;
class cEdTerrainBlendLayer;
class cEdTerrainBlendLayerData;
class cEdTerrainDetailTexture;
class cEdTerrainMaterial;
class cResources;
class iEdAction;
class iEdTerrainLayer;
class iGpuProgram;
class iTexture;
class cEdTerrainDataMapHelperBitmap;
class cEdTerrainDataMapHelperHeightmap;
class cEdTerrainDiffuseColorBlendLayer;
class cEdTerrainHeightMapLayer;
class cGraphics;
class cTerrain;
class iEdWorld;
class iEditor;

class cEdTerrain {
 public:
  // The world gives the editor, its engine and the main object container; without one the
  // terrain works on its own data alone.
  explicit cEdTerrain(iEdWorld* apWorld = nullptr);
  ~cEdTerrain();
  cEdTerrain(const cEdTerrain&) = delete;
  cEdTerrain& operator=(const cEdTerrain&) = delete;

  // The terrain of the map document made last; the brushes and panes reach it through this.
  static cEdTerrain* GetCurrent() { return gpCurrent; }

  // Inactive, the default sizes, no blend layer and no images; then CreateNew(32, 32, 64, 1, 10).
  void Reset();
  // Removes the blend layers, the terrain decals and the undergrowth areas and empties their
  // file indices.
  void Clear();
  // Once a frame: pushes the undergrowth fade distances the options ask for to the engine terrain.
  void Update();
  // Every layer and the terrain take the container's current stamp, as unchanged since a save.
  void StampAllLayers();

  // (Re)creates the terrain: the blend layers go, the height map and colour layer are made
  // anew, empty, and the engine world gets a new engine terrain with these sizes.
  void CreateNew(int alGeometryPatchSize, int alTexturePatchSize, int alHeightMapSize, float afUnitSize,
                 float afMaxHeight);
  // Mirrored into the engine world's terrain-active flag.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  void SetGeometryPatchSize(int alX) { Change(mlGeometryPatchSize, alX); }
  int GetGeometryPatchSize() const { return mlGeometryPatchSize; }
  void SetTexturePatchSize(int alX) { Change(mlTexturePatchSize, alX); }
  int GetTexturePatchSize() const { return mlTexturePatchSize; }
  void SetHeightMapSize(int alX) { Change(mlHeightMapSize, alX); }
  int GetHeightMapSize() const { return mlHeightMapSize; }
  void SetMaxHeight(float afX) { Change(mfMaxHeight, afX); }
  float GetMaxHeight() const { return mfMaxHeight; }
  void SetUnitSize(float afX) { Change(mfUnitSize, afX); }
  float GetUnitSize() const { return mfUnitSize; }
  void SetUndergrowthGridSize(float afX);
  float GetUndergrowthGridSize() const { return mfUndergrowthGridSize; }
  void SetUndergrowthFadeStart(float afX) {
    Change(mfUndergrowthFadeStart, afX);
    mbUndergrowthFadeDirty = true;
  }
  float GetUndergrowthFadeStart() const { return mfUndergrowthFadeStart; }
  void SetUndergrowthFadeEnd(float afX) {
    Change(mfUndergrowthFadeEnd, afX);
    mbUndergrowthFadeDirty = true;
  }
  float GetUndergrowthFadeEnd() const { return mfUndergrowthFadeEnd; }
  void SetMaterialSpecularPower(float afX);
  float GetMaterialSpecularPower() const { return mfSpecularPower; }

  void SetDetailFadeStart(float afX);
  float GetDetailFadeStart() const { return mfDetailFadeStart; }
  void SetDetailFadeEnd(float afX);
  float GetDetailFadeEnd() const { return mfDetailFadeEnd; }
  // Empty clears the texture; a file that does not load changes nothing. Without an engine the
  // name is kept as given.
  void SetCliffTextureDiffuse(const tString& asFile) { SetCliffTexture(0, asFile); }
  const tString& GetCliffTextureDiffuse() const { return msCliffDiffuse; }
  void SetCliffTextureNMap(const tString& asFile) { SetCliffTexture(1, asFile); }
  const tString& GetCliffTextureNMap() const { return msCliffNMap; }
  void SetCliffTextureSize(float afX);
  float GetCliffTextureSize() const { return mfCliffSize; }
  void SetCliffTextureFadeAngleMul(float afX);
  float GetCliffTextureFadeAngleMul() const { return mfCliffFadeAngleMul; }

  void SetDiffuseColorActive(bool abX) { Change(mbDiffuseActive, abX); }
  bool IsDiffuseColorActive() const { return mbDiffuseActive; }
  void SetDiffuseColorBlendMode(const tString& asMode) { Change(msDiffuseMode, asMode); }
  const tString& GetDiffuseColorBlendMode() const { return msDiffuseMode; }

  // ---- Materials and detail textures ----
  cEdTerrainMaterial* GetBaseMaterial() const { return mpBaseMaterial.get(); }
  // Index 0 to 2.
  cEdTerrainDetailTexture* GetDetailTexture(int alIndex) const { return mvDetailTextureRecords[static_cast<size_t>(alIndex)].get(); }
  int GetDetailTextureNum() const { return 3; }
  void SetDetailFade(const cVector2f& avX);
  // Always makes the next Update push the distances, also when they are unchanged.
  void SetUndergrowthFade(const cVector2f& avX);

  // ---- Layers ----
  void AddLayer(iEdTerrainLayer* apLayer);
  void RemoveLayer(iEdTerrainLayer* apLayer);
  const std::list<iEdTerrainLayer*>& GetLayers() const { return mlstLayers; }
  // By position; null past the end.
  cEdTerrainBlendLayer* GetBlendLayer(int alIndex) const;
  int GetBlendLayerNum() const { return static_cast<int>(mlstBlendLayers.size()); }
  cEdTerrainBlendLayer* GetLayerByID(int alID) const;
  // A new blend layer set up from the data, which keeps its ID unless that is -1 or taken; then
  // it gets the next one. Null for null data.
  cEdTerrainBlendLayer* AddBlendLayerFromData(cEdTerrainBlendLayerData* apData);
  void DestroyBlendLayer(cEdTerrainBlendLayer* apLayer);
  void DestroyBlendLayerByID(int alID);
  void DestroyAllBlendLayers();
  // The caller owns it.
  cEdTerrainBlendLayerData* CreateBlendLayerData();
  int GetLastBlendLayerID() const { return mlNextBlendLayerID; }

  // ---- Undoable changes: the caller hands them to the editor ----
  iEdAction* CreateSetMaterialSpecularPowerAction(float afX);
  iEdAction* CreateSetDetailFadeAction(const cVector2f& avX);
  // Which: 0 the diffuse texture, 1 the normal map.
  iEdAction* CreateSetCliffStringAction(int alWhich, const tString& asFile);
  // Which: 0 the texture size, 1 the fade-angle multiplier.
  iEdAction* CreateSetCliffFloatAction(int alWhich, float afX);
  iEdAction* CreateCreateBlendLayerAction();
  iEdAction* CreateDestroyBlendLayerAction(int alID);
  iEdAction* CreateSetUndergrowthFadeAction(const cVector2f& avX);
  iEdAction* CreateSetUndergrowthGridSizeAction(float afX);

  // The program that draws the brush outline; null without graphics. Its variables have the ids
  // 0 "a_mtxViewProj", 1 "a_mtxModel", 2 "avHeightMapOffsetAndScale", 3 "avHeightMapProperties".
  iGpuProgram* GetBrushProgram() const { return mpBrushProgram; }
  // ---- Undergrowth materials ----
  // The material of a ".tum" file, loaded on first use and entered into the "UndergrowthMaterials"
  // index under the group (the entry is given back through apEntry); the default material for an
  // empty name, with apEntry untouched.
  cEdTerrainUndergrowthMaterial* GetUndergrowthMaterial(const tString& asFile, cEdIndexedFile** apEntry = nullptr,
                                                        const tString& asGroup = "");
  // The loaded material of the path without its extension; null for none or an empty path.
  cEdTerrainUndergrowthMaterial* FindUndergrowthMaterial(const tWString& asPath) const;
  cEdTerrainUndergrowthMaterial* GetDefaultUndergrowthMaterial() const { return mpDefaultUndergrowthMaterial.get(); }
  static constexpr const char16_t* kDefaultUndergrowthFile = u"editor/default.tum";

  cEdFileIndex* GetDecalFileIndex() const { return mpDecalFileIndex; }
  cEdFileIndex* GetUndergrowthFileIndex() const { return mpUndergrowthFileIndex; }

  // Null without an engine.
  cResources* GetResources() const;
  // Whether the engine's resources find a file of that name.
  bool HasResource(const tString& asFile) const;
  // Gives a texture back to the engine's texture manager.
  static void ReleaseTexture(cEdTerrain* apTerrain, iTexture* apTexture);

  // ---- Painted layers ----
  cEdTerrainHeightMapLayer* GetHeightMapLayer() const { return mpHeightMapLayer.get(); }
  cEdTerrainDiffuseColorBlendLayer* GetDiffuseColorBlendLayer() const { return mpDiffuseColorLayer.get(); }
  cEdTerrainDataMapHelperHeightmap* GetHeightMapHelper() const { return mpHeightMapHelper.get(); }
  cEdTerrainDataMapHelperBitmap* GetBitmapHelper() const { return mpBitmapHelper.get(); }
  // Null without an engine (or before the engine terrain is made).
  cGraphics* GetGraphics() const;
  cTerrain* GetEngineTerrain() const { return mpEngineTerrain; }
  cEdObjectContainer* GetMainObjectContainer() const;
  // Null without a world.
  iEditor* GetEditor() const;
  void BroadcastModuleMsg(int alMessage, void* apData) const;
  // Takes the height map out of the engine terrain, which would otherwise destroy it with itself.
  void DetachHeightMap();
  // Where the segment meets the height map: the world position and the hit texel relative to
  // the layer's current size (0..1 across the terrain).
  bool GetMouseRayIntersection(const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avWorldPos,
                               cVector2f& avRelPos) const;
  // Raised when the height-map size changes; the first layered sub-mode to update clears it.
  bool IsHeightMapSizeChanged() const { return mbHeightMapSizeChanged; }
  void SetHeightMapSizeChanged(bool abX) { mbHeightMapSizeChanged = abX; }
  // The terrain's height at (x, z); 0 outside it. The terrain is the height map's current size ×
  // unit size, centred on the origin.
  float GetHeightAtPosition(const cVector2f& avPos) const;
  // The height map's normal at (x, z), over the terrain's size and height; straight up where the
  // map gives none (outside it, or no map).
  cVector3f GetNormalAtPosition(const cVector2f& avPos) const;
  // The volume over the axis-aligned area between the corners, from its lowest to its highest
  // height; the texels read are those of the area that lie on the height map.
  void FitBoundingVolumeToArea(cBoundingVolume* apVolume, const cVector2f& avMin, const cVector2f& avMax) const;
  int GetModifiedStamp() const { return mlModifiedStamp; }
  void SetModifiedStampValue(int alStamp) {
    mlModifiedStamp = alStamp;
    mbChanged = true;
  }

  // A flag raised by every change rather than the stamp compared with the container's saved
  // one: a terrain made anew by the set-up pop-up or a load is no undo step and moves no stamp,
  // yet must be written. Decals and areas are asked through their own type entries.
  bool HasChangedSinceSave() const { return mbChanged; }
  void MarkChanged() { mbChanged = true; }
  void MarkSaved() { mbChanged = false; }

 private:
  // Writes the plain settings into the engine terrain.
  void PushSettings();
  void SetCliffTexture(int alWhich, const tString& asFile);
  void CreateBrushProgram();
  void SetUpFileIndicesAndCategories();
  template <class T>
  void Change(T& aMember, const T& aValue) {
    if (aMember == aValue) return;
    aMember = aValue;
    mbChanged = true;
  }

  bool mbActive = false;
  int mlGeometryPatchSize = 64;
  int mlTexturePatchSize = 64;
  int mlHeightMapSize = 64;
  float mfMaxHeight = 10;
  float mfUnitSize = 1;
  float mfUndergrowthGridSize = 10;
  float mfUndergrowthFadeStart = 18;
  float mfUndergrowthFadeEnd = 20;
  float mfSpecularPower = 0.3f;
  float mfDetailFadeStart = 10;
  float mfDetailFadeEnd = 20;
  tString msCliffDiffuse;
  tString msCliffNMap;
  float mfCliffSize = 1;
  float mfCliffFadeAngleMul = 1;
  bool mbDiffuseActive = false;
  tString msDiffuseMode;
  bool mbChanged = false;

  iEdWorld* mpWorld;
  cTerrain* mpEngineTerrain = nullptr;
  int mlModifiedStamp = 0;
  bool mbHeightMapSizeChanged = true;
  std::unique_ptr<cEdTerrainDataMapHelperHeightmap> mpHeightMapHelper;
  std::unique_ptr<cEdTerrainDataMapHelperBitmap> mpBitmapHelper;
  std::unique_ptr<cEdTerrainHeightMapLayer> mpHeightMapLayer;
  std::unique_ptr<cEdTerrainDiffuseColorBlendLayer> mpDiffuseColorLayer;
  std::list<iEdTerrainLayer*> mlstLayers;
  std::list<cEdTerrainBlendLayer*> mlstBlendLayers;
  int mlNextBlendLayerID = -1;
  std::unique_ptr<cEdTerrainMaterial> mpBaseMaterial;
  std::vector<std::unique_ptr<cEdTerrainDetailTexture>> mvDetailTextureRecords;
  iGpuProgram* mpBrushProgram = nullptr;
  std::map<tWString, std::unique_ptr<cEdTerrainUndergrowthMaterial>> mmapUndergrowthMaterials;
  std::unique_ptr<cEdTerrainUndergrowthMaterial> mpDefaultUndergrowthMaterial;
  cEdFileIndex* mpDecalFileIndex = nullptr;
  cEdFileIndex* mpUndergrowthFileIndex = nullptr;
  bool mbUndergrowthFadeDirty = true;
  bool mbShowUndergrowth = false;
  bool mbCustomUndergrowthFade = false;
  int mlUndergrowthFadeMode = -1;

  static inline cEdTerrain* gpCurrent = nullptr;
};

}  // namespace vyke
