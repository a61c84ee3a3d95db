#pragma once

// A stroke record: a layer's texels inside one rectangle as they stood when the stroke ended.
// It is owned by the add-stroke action that holds it, and while applied its texels are part of
// the layer's current state.

#include "engine/system/MathTypes.h"

#include "editor/terrain/EdTerrainDataMapHelper.h"

namespace vyke {

class cEdTerrainBlendLayer;
class iEdTerrainLayer;
class iEdTerrainLayerStroke;

// Whatever holds a copy of a layer's stroke list to bring it back later; told when a stroke goes
// for good so that its texels join the kept state.
class iEdTerrainStrokeKeeper {
 public:
  virtual ~iEdTerrainStrokeKeeper() = default;
  virtual void ReleaseKeptStroke(iEdTerrainLayerStroke* apStroke) = 0;
};

class iEdTerrainLayerStroke {
 public:
  // Takes the rectangle's texels from the layer's current state; starts applied.
  iEdTerrainLayerStroke(iEdTerrainLayer* apLayer, const cVector2l& avPos, const cVector2l& avSize);
  virtual ~iEdTerrainLayerStroke();
  iEdTerrainLayerStroke(const iEdTerrainLayerStroke&) = delete;
  iEdTerrainLayerStroke& operator=(const iEdTerrainLayerStroke&) = delete;

  // Finds the layer again where it may have been re-created since.
  virtual void ResolveLayer() {}

  // Writes the texels back into the layer's current state, when not applied.
  void Apply();
  // Folds an applied stroke into its layer's base state and frees the texels; once only.
  void Dispose();

  // The holder of a saved stroke list with this stroke; told when the stroke goes.
  void SetKeeper(iEdTerrainStrokeKeeper* apKeeper) { mpKeeper = apKeeper; }
  iEdTerrainStrokeKeeper* GetKeeper() const { return mpKeeper; }
  // The layer whose list the stroke is in.
  void SetLayer(iEdTerrainLayer* apLayer) { mpLayer = apLayer; }

  bool IsApplied() const { return mbApplied; }
  void SetApplied(bool abX) { mbApplied = abX; }
  iEdTerrainLayer* GetLayer() const { return mpLayer; }
  tEdTerrainDataMap* GetImage() const { return mpImage; }
  const cVector2l& GetPosition() const { return mvPosition; }
  const cVector2l& GetSize() const { return mvSize; }

 protected:
  cEdTerrain* mpEdTerrain;
  iEdTerrainLayer* mpLayer;
  iEdTerrainDataMapHelper* mpHelper;
  tEdTerrainDataMap* mpImage = nullptr;
  bool mbApplied = true;
  iEdTerrainStrokeKeeper* mpKeeper = nullptr;
  cVector2l mvPosition;
  cVector2l mvSize;
};

class cEdTerrainHeightMapStroke : public iEdTerrainLayerStroke {
 public:
  using iEdTerrainLayerStroke::iEdTerrainLayerStroke;
};

class cEdTerrainDiffuseColorBlendLayerStroke : public iEdTerrainLayerStroke {
 public:
  using iEdTerrainLayerStroke::iEdTerrainLayerStroke;
};

// A blend layer may be destroyed and made again under its ID: the stroke finds it by that ID.
class cEdTerrainBlendLayerStroke : public iEdTerrainLayerStroke {
 public:
  cEdTerrainBlendLayerStroke(cEdTerrainBlendLayer* apLayer, const cVector2l& avPos, const cVector2l& avSize);
  void ResolveLayer() override;
  int GetLayerID() const { return mlLayerID; }

 private:
  int mlLayerID;
};

}  // namespace vyke
