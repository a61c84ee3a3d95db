#pragma once

// cEdTerrainMaterial: a material laid on the terrain, either the terrain's base material or one
// of the four channels of a blend layer, with the values the engine reads beside it. Every change
// is pushed into the engine terrain at once. Owned by the editor terrain (base) or by its blend
// layer (channels).

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdTerrain;
class cEdTerrainBlendLayer;
class cMaterial;
class cXmlElement;
class iEdAction;

class cEdTerrainMaterial {
 public:
  // The float values by index: the tile amount, the start fade value, the height-map scale.
  enum eFloat { eFloat_TileAmount, eFloat_StartFadeValue, eFloat_HeightMapScale, eFloat_LastEnum };
  // The base material's default, loaded when the engine has it.
  static constexpr const char* kDefaultMaterialFile = "editor/textures/tintwright_default.mat";

  // A null layer and channel -1 make the base material.
  cEdTerrainMaterial(cEdTerrain* apTerrain, cEdTerrainBlendLayer* apLayer, int alChannel);
  ~cEdTerrainMaterial();
  cEdTerrainMaterial(const cEdTerrainMaterial&) = delete;
  cEdTerrainMaterial& operator=(const cEdTerrainMaterial&) = delete;

  // A file that does not load leaves the material without one (the base falls back to its
  // default) and clears the name.
  void SetFile(const tString& asFile);
  const tString& GetFile() const { return msFile; }
  void SetTileAmount(float afX);
  float GetTileAmount() const { return mfTileAmount; }
  void SetStartFadeValue(float afX);
  float GetStartFadeValue() const { return mfStartFadeValue; }
  void SetHeightMapScale(float afX);
  float GetHeightMapScale() const { return mfHeightMapScale; }
  void SetDetailTextureAmount(const cVector3f& avX);
  const cVector3f& GetDetailTextureAmount() const { return mvDetailTextureAmount; }
  void SetFloat(int alWhich, float afX);
  float GetFloat(int alWhich) const;

  // Puts the material and its values into the engine slot and redraws the terrain's textures.
  void Apply();
  // The default material and no file; the detail amount back to (1, 0, 0). The other values stay.
  void ResetToDefault();

  // A channel writes a "Material" child; the base writes onto apElement with "BaseMaterial" names.
  void SaveToElement(cXmlElement* apElement) const;
  void LoadFromElement(const cXmlElement* apElement);

  iEdAction* CreateSetFileAction(const tString& asFile);
  iEdAction* CreateSetFloatAction(int alWhich, float afX);
  iEdAction* CreateSetDetailTextureAmountAction(const cVector3f& avX);

  cEdTerrain* GetEdTerrain() const { return mpEdTerrain; }
  cEdTerrainBlendLayer* GetLayer() const { return mpLayer; }
  int GetChannel() const { return mlChannel; }
  bool IsBaseMaterial() const { return mpLayer == nullptr; }
  cMaterial* GetMaterial() const { return mpMaterial; }

 private:
  void ReleaseCurrent();

  cEdTerrain* mpEdTerrain;
  cEdTerrainBlendLayer* mpLayer;
  cMaterial* mpMaterial = nullptr;
  cMaterial* mpDefaultMaterial = nullptr;
  int mlDefaultUsers = 0;
  int mlChannel;
  tString msFile;
  float mfTileAmount = 0.25f;
  float mfStartFadeValue = 0;
  float mfHeightMapScale = 0;
  cVector3f mvDetailTextureAmount = cVector3f(1, 0, 0);
};

}  // namespace vyke
