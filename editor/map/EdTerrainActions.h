#pragma once

// The undoable terrain edits. Each is done through the world's main object container, so it
// carries the container's modification stamp; the layer it changes takes that stamp.

#include <memory>
#include <vector>

#include "editor/map/EdTerrainLayer.h"
#include "editor/map/EdTerrainLayerStroke.h"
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
  // action's stamp, Undo with the terrain's stamp from before.
  void StampTerrain();
  void RestoreTerrainStamp();

  cEdTerrain* mpEdTerrain;
  int mlTerrainStampBefore;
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

class cEdActionTerrainSetMaterialSpecularPower : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainSetMaterialSpecularPower(cEdTerrain* apTerrain, float afX);
  bool Create() override { return mfNew != mfOld; }
  void DoModify() override;
  void UndoModify() override;

 private:
  float mfNew, mfOld;
};

class cEdActionTerrainSetDetailFade : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainSetDetailFade(cEdTerrain* apTerrain, const cVector2f& avX);
  bool Create() override { return mvNew != mvOld; }
  void DoModify() override;
  void UndoModify() override;

 private:
  cVector2f mvNew, mvOld;
};

// Which: 0 the diffuse texture, 1 the normal map.
class cEdActionTerrainCliffSetString : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainCliffSetString(cEdTerrain* apTerrain, int alWhich, const tString& asFile);
  bool Create() override { return msNew != msOld; }
  void DoModify() override {
    Set(msNew);
    StampTerrain();
  }
  void UndoModify() override {
    Set(msOld);
    RestoreTerrainStamp();
  }

 private:
  void Set(const tString& asFile);
  int mlWhich;
  tString msNew, msOld;
};

// Which: 0 the texture size, 1 the fade-angle multiplier.
class cEdActionTerrainCliffSetFloat : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainCliffSetFloat(cEdTerrain* apTerrain, int alWhich, float afX);
  bool Create() override { return mfNew != mfOld; }
  void DoModify() override {
    Set(mfNew);
    StampTerrain();
  }
  void UndoModify() override {
    Set(mfOld);
    RestoreTerrainStamp();
  }

 private:
  void Set(float afX);
  int mlWhich;
  float mfNew, mfOld;
};

class cEdActionTerrainUndergrowthSetGridSize : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainUndergrowthSetGridSize(cEdTerrain* apTerrain, float afX);
  bool Create() override { return mfNew != mfOld; }
  void DoModify() override;
  void UndoModify() override;

 private:
  float mfOld, mfNew;
};

class cEdActionTerrainUndergrowthSetFadeValues : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainUndergrowthSetFadeValues(cEdTerrain* apTerrain, const cVector2f& avX);
  bool Create() override { return mvNew != mvOld; }
  void DoModify() override;
  void UndoModify() override;

 private:
  cVector2f mvOld, mvNew;
};

class cEdActionTerrainDetailTextureSetFile : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainDetailTextureSetFile(cEdTerrainDetailTexture* apTexture, const tString& asFile);
  bool Create() override { return msNew != msOld; }
  void DoModify() override;
  void UndoModify() override;

 private:
  cEdTerrainDetailTexture* mpTexture;
  tString msNew, msOld;
};

class cEdActionTerrainDetailTextureSetScale : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainDetailTextureSetScale(cEdTerrainDetailTexture* apTexture, float afX);
  bool Create() override { return mfNew != mfOld; }
  void DoModify() override;
  void UndoModify() override;

 private:
  cEdTerrainDetailTexture* mpTexture;
  float mfNew, mfOld;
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

class cEdActionTerrainMaterialSetFile : public iEdActionTerrainMaterialSetProp {
 public:
  cEdActionTerrainMaterialSetFile(cEdTerrainMaterial* apMaterial, const tString& asFile);
  bool Create() override { return msNew != msOld; }
  void DoModify() override {
    Set(msNew);
    StampTerrain();
  }
  void UndoModify() override {
    Set(msOld);
    RestoreTerrainStamp();
  }

 private:
  void Set(const tString& asFile);
  tString msNew, msOld;
};

// Which: 0 "TileAmount", 1 "StartFadeValue", 2 "HeightMapScale".
class cEdActionTerrainMaterialSetFloat : public iEdActionTerrainMaterialSetProp {
 public:
  cEdActionTerrainMaterialSetFloat(cEdTerrainMaterial* apMaterial, int alWhich, float afX);
  bool Create() override { return mfNew != mfOld; }
  void DoModify() override {
    Set(mfNew);
    StampTerrain();
  }
  void UndoModify() override {
    Set(mfOld);
    RestoreTerrainStamp();
  }

 private:
  void Set(float afX);
  int mlWhich;
  float mfNew, mfOld;
};

class cEdActionTerrainMaterialSetDetailTextureAmount : public iEdActionTerrainMaterialSetProp {
 public:
  cEdActionTerrainMaterialSetDetailTextureAmount(cEdTerrainMaterial* apMaterial, const cVector3f& avX);
  bool Create() override { return mvNew != mvOld; }
  void DoModify() override {
    Set(mvNew);
    StampTerrain();
  }
  void UndoModify() override {
    Set(mvOld);
    RestoreTerrainStamp();
  }

 private:
  void Set(const cVector3f& avX);
  cVector3f mvNew, mvOld;
};

}  // namespace vyke
