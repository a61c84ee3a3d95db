#pragma once

// cEdTerrain: the map's editor terrain in the least form its track needs until terrain editing
// comes: the settings, the base material, detail and cliff textures, the raster layers (height
// map, blend layers by ID with their materials, the diffuse-colour layer) each with an optional
// image, and whether anything changed since the last save. Images
// are read from ".dds", else ".png", and always written as ".dds".

#include <memory>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class cBoundingVolume;
class cEdObjectContainer;
class cEdTerrainDataMapHelperBitmap;
class cEdTerrainDataMapHelperHeightmap;
class cEdTerrainDiffuseColorBlendLayer;
class cEdTerrainHeightMapLayer;
class cGraphics;
class cTerrain;
class iEdWorld;
class iEditor;

// A material of the base or of a blend layer's slot, with paths as the editor stores them.
struct cEdTerrainMaterial {
  tString msFile;
  float mfTileAmount = 0.25f;
  float mfStartFadeValue = 0;
  cVector3f mvDetailTextureAmount = cVector3f(1, 0, 0);
  float mfHeightMapScale = 0;
  bool operator==(const cEdTerrainMaterial&) const = default;
};

struct cEdTerrainDetailTexture {
  int mlID = 0;
  tString msFile;
  float mfScale = 1;
  bool operator==(const cEdTerrainDetailTexture&) const = default;
};

class cEdTerrainLayer {
 public:
  explicit cEdTerrainLayer(const tString& asFileName);
  ~cEdTerrainLayer();
  cEdTerrainLayer(const cEdTerrainLayer&) = delete;
  cEdTerrainLayer& operator=(const cEdTerrainLayer&) = delete;

  // The name of its side file without folder, prefix or extension.
  const tString& GetFileName() const { return msFileName; }
  void SetFileName(const tString& asName) { msFileName = asName; }
  // Takes the bitmap; null leaves the layer without image.
  void SetImage(cBitmap* apBitmap);
  // The blend layer's material slots; the other layers have none.
  void SetMaterials(const std::vector<cEdTerrainMaterial>& avX) { mvMaterials = avX; }
  const std::vector<cEdTerrainMaterial>& GetMaterials() const { return mvMaterials; }
  cBitmap* GetImage() const { return mpImage.get(); }
  // "<prefix><name>.dds", else ".png"; false, and the image kept, when neither reads.
  bool LoadImage(const tWString& asPrefix);
  // Writes the image to the path; true without an image (nothing to write).
  bool SaveImage(const tWString& asPath) const;

 private:
  tString msFileName;
  std::unique_ptr<cBitmap> mpImage;
  std::vector<cEdTerrainMaterial> mvMaterials;
};

class cEdTerrain {
 public:
  // The world gives the editor, its engine and the main object container; without one the
  // terrain works on its own data alone.
  explicit cEdTerrain(iEdWorld* apWorld = nullptr);
  ~cEdTerrain();
  cEdTerrain(const cEdTerrain&) = delete;
  cEdTerrain& operator=(const cEdTerrain&) = delete;

  // Inactive, the default sizes, no blend layer and no images; then CreateNew(32, 32, 64, 1, 10).
  void Reset();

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
  void SetUndergrowthFadeStart(float afX) { Change(mfUndergrowthFadeStart, afX); }
  float GetUndergrowthFadeStart() const { return mfUndergrowthFadeStart; }
  void SetUndergrowthFadeEnd(float afX) { Change(mfUndergrowthFadeEnd, afX); }
  float GetUndergrowthFadeEnd() const { return mfUndergrowthFadeEnd; }
  void SetMaterialSpecularPower(float afX);
  float GetMaterialSpecularPower() const { return mfSpecularPower; }

  void SetBaseMaterial(const cEdTerrainMaterial& aX) { Change(mBaseMaterial, aX); }
  const cEdTerrainMaterial& GetBaseMaterial() const { return mBaseMaterial; }
  void SetDetailFadeStart(float afX);
  float GetDetailFadeStart() const { return mfDetailFadeStart; }
  void SetDetailFadeEnd(float afX);
  float GetDetailFadeEnd() const { return mfDetailFadeEnd; }
  // Until terrain editing brings its fixed list, the detail textures are the ones last read.
  void SetDetailTextures(const std::vector<cEdTerrainDetailTexture>& avX) { Change(mvDetailTextures, avX); }
  const std::vector<cEdTerrainDetailTexture>& GetDetailTextures() const { return mvDetailTextures; }
  void SetCliffTextureDiffuse(const tString& asX) { Change(msCliffDiffuse, asX); }
  const tString& GetCliffTextureDiffuse() const { return msCliffDiffuse; }
  void SetCliffTextureNMap(const tString& asX) { Change(msCliffNMap, asX); }
  const tString& GetCliffTextureNMap() const { return msCliffNMap; }
  void SetCliffTextureSize(float afX);
  float GetCliffTextureSize() const { return mfCliffSize; }
  void SetCliffTextureFadeAngleMul(float afX);
  float GetCliffTextureFadeAngleMul() const { return mfCliffFadeAngleMul; }

  cEdTerrainLayer* GetHeightMap() const { return mpHeightMap.get(); }
  cEdTerrainLayer* GetDiffuseColorLayer() const { return mpDiffuse.get(); }
  void SetDiffuseColorActive(bool abX) { Change(mbDiffuseActive, abX); }
  bool IsDiffuseColorActive() const { return mbDiffuseActive; }
  void SetDiffuseColorBlendMode(const tString& asMode) { Change(msDiffuseMode, asMode); }
  const tString& GetDiffuseColorBlendMode() const { return msDiffuseMode; }

  // An ID of -1, or one that is taken, becomes the lowest free one; returns the ID given.
  int AddBlendLayer(int alID, cBitmap* apImage);
  bool RemoveBlendLayer(int alID);
  size_t GetBlendLayerNum() const { return mvBlendLayers.size(); }
  int GetBlendLayerID(size_t alIndex) const { return mvBlendLayers[alIndex].first; }
  cEdTerrainLayer* GetBlendLayer(size_t alIndex) const { return mvBlendLayers[alIndex].second.get(); }
  static tString BlendLayerFileName(int alID);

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
  // The volume over the axis-aligned area between the corners, from its lowest to its highest
  // height; the texels read are those of the area that lie on the height map.
  void FitBoundingVolumeToArea(cBoundingVolume* apVolume, const cVector2f& avMin, const cVector2f& avMax) const;
  int GetModifiedStamp() const { return mlModifiedStamp; }
  void SetModifiedStampValue(int alStamp) { mlModifiedStamp = alStamp; }

  bool HasChangedSinceSave() const { return mbChanged; }
  void MarkChanged() { mbChanged = true; }
  void MarkSaved() { mbChanged = false; }

 private:
  // Writes the plain settings into the engine terrain.
  void PushSettings();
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
  cEdTerrainMaterial mBaseMaterial;
  float mfDetailFadeStart = 10;
  float mfDetailFadeEnd = 20;
  std::vector<cEdTerrainDetailTexture> mvDetailTextures;
  tString msCliffDiffuse;
  tString msCliffNMap;
  float mfCliffSize = 1;
  float mfCliffFadeAngleMul = 1;
  std::unique_ptr<cEdTerrainLayer> mpHeightMap;
  std::unique_ptr<cEdTerrainLayer> mpDiffuse;
  bool mbDiffuseActive = false;
  tString msDiffuseMode;
  std::vector<std::pair<int, std::unique_ptr<cEdTerrainLayer>>> mvBlendLayers;
  bool mbChanged = false;

  iEdWorld* mpWorld;
  cTerrain* mpEngineTerrain = nullptr;
  int mlModifiedStamp = 0;
  bool mbHeightMapSizeChanged = true;
  std::unique_ptr<cEdTerrainDataMapHelperHeightmap> mpHeightMapHelper;
  std::unique_ptr<cEdTerrainDataMapHelperBitmap> mpBitmapHelper;
  std::unique_ptr<cEdTerrainHeightMapLayer> mpHeightMapLayer;
  std::unique_ptr<cEdTerrainDiffuseColorBlendLayer> mpDiffuseColorLayer;
};

}  // namespace vyke
