#pragma once

// The undoable terrain edits. Each is done through the world's main object container, so it
// carries the container's modification stamp; the layer it changes takes that stamp.

#include <memory>
#include <utility>
#include <vector>

#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "editor/world/EdActionWorldModifier.h"

namespace vyke {

class cEdTerrainBlendLayer;
class cEdTerrainBlendLayerData;
class cEdTerrainDetailTexture;
class cEdTerrainMaterial;
class cEdTerrainUndergrowthAreaPolygon;

class iEdActionTerrainModifier : public iEdActionWorldModifier {
 public:
  iEdActionTerrainModifier(const tWString& asName, cEdTerrain* apTerrain);

 protected:
  // The settings changes stamp the terrain as the layer changes stamp their layer: Do with the
  // action's stamp, Undo with the terrain's stamp from before. Without it a change of a setting
  // alone would leave the terrain looking unchanged, and the split map's save would skip it.
  void StampTerrain();
  void RestoreTerrainStamp();

  cEdTerrain* mpEdTerrain;
  int mlTerrainStampBefore;
};

// An edit of one value. Do sets the new value and stamps the terrain, Undo sets the value from
// before and gives the terrain its stamp from before; an edit that changes nothing is not made.
// Each edit says how its value is set.
template <typename T, typename tBase = iEdActionTerrainModifier>
class cEdActionTerrainSetValue : public tBase {
 public:
  template <typename... tBaseArgs>
  cEdActionTerrainSetValue(const T& aNew, const T& aOld, tBaseArgs&&... aBaseArgs)
      : tBase(std::forward<tBaseArgs>(aBaseArgs)...), mNew(aNew), mOld(aOld) {}
  bool Create() override { return mNew != mOld; }
  void DoModify() override {
    Set(mNew);
    this->StampTerrain();
  }
  void UndoModify() override {
    Set(mOld);
    this->RestoreTerrainStamp();
  }

 protected:
  virtual void Set(const T& aX) = 0;
  T mNew, mOld;
};

// One finished stroke. The action owns the stroke; when the action leaves the history while
// the stroke is applied, the stroke is folded into the layer's base state.
class cEdActionTerrainLayerAddStroke : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainLayerAddStroke(iEdTerrainLayer* apLayer, iEdTerrainLayerStroke* apStroke);
  ~cEdActionTerrainLayerAddStroke() override;

  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;

  iEdTerrainLayerStroke* GetStroke() const { return mpStroke; }

 protected:
  iEdTerrainLayer* mpLayer;
  iEdTerrainLayerStroke* mpStroke;
  int mlTerrainStamp;
};

// A new size for a layer; the current state is resampled into it, and Undo brings back the
// base state and the strokes as they were.
class cEdActionTerrainLayerSetSize : public iEdActionTerrainModifier, public iEdTerrainStrokeKeeper {
 public:
  cEdActionTerrainLayerSetSize(iEdTerrainLayer* apLayer, int alNewSize);
  ~cEdActionTerrainLayerSetSize() override;

  bool Create() override;
  void DoModify() override;
  void UndoModify() override;
  virtual void ResolveLayer() {}
  // A kept stroke whose action leaves the history can never be undone again: its texels join
  // the kept base state, and it leaves the kept list.
  void ReleaseKeptStroke(iEdTerrainLayerStroke* apStroke) override;

 protected:
  iEdTerrainLayer* mpLayer;
  iEdTerrainDataMapHelper* mpHelper;
  int mlNewSize;
  int mlOldSize;
  tEdTerrainDataMap* mpOldBaseData = nullptr;
  tEdTerrainLayerStrokeList mlstOldStrokes;
};

// A stroke on a blend layer, which is found again by its ID.
class cEdActionBlendLayerAddStroke : public cEdActionTerrainLayerAddStroke {
 public:
  cEdActionBlendLayerAddStroke(cEdTerrainBlendLayer* apLayer, iEdTerrainLayerStroke* apStroke);

 private:
  int mlLayerID;
};

class cEdActionTerrainBlendLayerSetSize : public cEdActionTerrainLayerSetSize {
 public:
  cEdActionTerrainBlendLayerSetSize(cEdTerrainBlendLayer* apLayer, int alNewSize);
  void ResolveLayer() override;

 private:
  int mlLayerID;
};

class cEdActionTerrainCreateBlendLayer : public iEdActionTerrainModifier {
 public:
  explicit cEdActionTerrainCreateBlendLayer(cEdTerrain* apTerrain);
  ~cEdActionTerrainCreateBlendLayer() override;
  bool Create() override { return mpData != nullptr; }
  void DoModify() override;
  void UndoModify() override;

 private:
  std::unique_ptr<cEdTerrainBlendLayerData> mpData;
  int mlTerrainStamp;
};

// Keeps all of the layer, so that Undo brings it back under its ID as it was.
class cEdActionTerrainDestroyBlendLayer : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainDestroyBlendLayer(cEdTerrain* apTerrain, int alID);
  ~cEdActionTerrainDestroyBlendLayer() override;
  bool Create() override { return mpData != nullptr; }
  void DoModify() override;
  void UndoModify() override;

 private:
  std::unique_ptr<cEdTerrainBlendLayerData> mpData;
  int mlLayerStamp = 0;
};

class cEdActionTerrainSetMaterialSpecularPower : public cEdActionTerrainSetValue<float> {
 public:
  cEdActionTerrainSetMaterialSpecularPower(cEdTerrain* apTerrain, float afX);

 private:
  void Set(const float& afX) override;
};

class cEdActionTerrainSetDetailFade : public cEdActionTerrainSetValue<cVector2f> {
 public:
  cEdActionTerrainSetDetailFade(cEdTerrain* apTerrain, const cVector2f& avX);

 private:
  void Set(const cVector2f& avX) override;
};

// Which: 0 the diffuse texture, 1 the normal map.
class cEdActionTerrainCliffSetString : public cEdActionTerrainSetValue<tString> {
 public:
  cEdActionTerrainCliffSetString(cEdTerrain* apTerrain, int alWhich, const tString& asFile);

 private:
  void Set(const tString& asFile) override;
  int mlWhich;
};

// Which: 0 the texture size, 1 the fade-angle multiplier.
class cEdActionTerrainCliffSetFloat : public cEdActionTerrainSetValue<float> {
 public:
  cEdActionTerrainCliffSetFloat(cEdTerrain* apTerrain, int alWhich, float afX);

 private:
  void Set(const float& afX) override;
  int mlWhich;
};

class cEdActionTerrainUndergrowthSetGridSize : public cEdActionTerrainSetValue<float> {
 public:
  cEdActionTerrainUndergrowthSetGridSize(cEdTerrain* apTerrain, float afX);

 private:
  void Set(const float& afX) override;
};

class cEdActionTerrainUndergrowthSetFadeValues : public cEdActionTerrainSetValue<cVector2f> {
 public:
  cEdActionTerrainUndergrowthSetFadeValues(cEdTerrain* apTerrain, const cVector2f& avX);

 private:
  void Set(const cVector2f& avX) override;
};

class cEdActionTerrainDetailTextureSetFile : public cEdActionTerrainSetValue<tString> {
 public:
  cEdActionTerrainDetailTextureSetFile(cEdTerrainDetailTexture* apTexture, const tString& asFile);

 private:
  void Set(const tString& asFile) override;
  cEdTerrainDetailTexture* mpTexture;
};

class cEdActionTerrainDetailTextureSetScale : public cEdActionTerrainSetValue<float> {
 public:
  cEdActionTerrainDetailTextureSetScale(cEdTerrainDetailTexture* apTexture, float afX);

 private:
  void Set(const float& afX) override;
  cEdTerrainDetailTexture* mpTexture;
};

// New points for a polygon area, found again by its object ID.
class cEdActionTerrainUndergrowthPolygonSetPoints : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainUndergrowthPolygonSetPoints(cEdTerrainUndergrowthAreaPolygon* apArea,
                                              const std::vector<cVector2f>& avPoints);
  bool Create() override { return mvNew != mvOld; }
  void DoModify() override { Set(mvNew); }
  void UndoModify() override { Set(mvOld); }

 private:
  void Set(const std::vector<cVector2f>& avPoints);
  uint32_t mlID;
  std::vector<cVector2f> mvNew, mvOld;
};

// A change to a channel material or the base material. The material is found anew at every Do
// and Undo: the base for layer ID -1, else the channel of the blend layer with that ID.
class iEdActionTerrainMaterialSetProp : public iEdActionTerrainModifier {
 public:
  iEdActionTerrainMaterialSetProp(const tWString& asName, cEdTerrainMaterial* apMaterial);

 protected:
  cEdTerrainMaterial* FindMaterial() const;
  int mlLayerID;
  int mlChannel;
};

class cEdActionTerrainMaterialSetFile : public cEdActionTerrainSetValue<tString, iEdActionTerrainMaterialSetProp> {
 public:
  cEdActionTerrainMaterialSetFile(cEdTerrainMaterial* apMaterial, const tString& asFile);

 private:
  void Set(const tString& asFile) override;
};

// Which: 0 "TileAmount", 1 "StartFadeValue", 2 "HeightMapScale".
class cEdActionTerrainMaterialSetFloat : public cEdActionTerrainSetValue<float, iEdActionTerrainMaterialSetProp> {
 public:
  cEdActionTerrainMaterialSetFloat(cEdTerrainMaterial* apMaterial, int alWhich, float afX);

 private:
  void Set(const float& afX) override;
  int mlWhich;
};

class cEdActionTerrainMaterialSetDetailTextureAmount
    : public cEdActionTerrainSetValue<cVector3f, iEdActionTerrainMaterialSetProp> {
 public:
  cEdActionTerrainMaterialSetDetailTextureAmount(cEdTerrainMaterial* apMaterial, const cVector3f& avX);

 private:
  void Set(const cVector3f& avX) override;
};

}  // namespace vyke
