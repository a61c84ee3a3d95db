#pragma once

// The undoable terrain edits. Each is done through the world's main object container, so it
// carries the container's modification stamp; the layer it changes takes that stamp.

#include "editor/map/EdTerrainLayer.h"
#include "editor/world/EdActionWorldModifier.h"

namespace vyke {

class iEdActionTerrainModifier : public iEdActionWorldModifier {
 public:
  iEdActionTerrainModifier(const tWString& asName, cEdTerrain* apTerrain);

 protected:
  cEdTerrain* mpEdTerrain;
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
class cEdActionTerrainLayerSetSize : public iEdActionTerrainModifier {
 public:
  cEdActionTerrainLayerSetSize(iEdTerrainLayer* apLayer, int alNewSize);
  ~cEdActionTerrainLayerSetSize() override;

  bool Create() override;
  void DoModify() override;
  void UndoModify() override;
  virtual void ResolveLayer() {}
  // A kept stroke whose action leaves the history can never be undone again: its texels join
  // the kept base state, and it leaves the kept list.
  void ReleaseKeptStroke(iEdTerrainLayerStroke* apStroke);

 protected:
  iEdTerrainLayer* mpLayer;
  iEdTerrainDataMapHelper* mpHelper;
  int mlNewSize;
  int mlOldSize;
  tEdTerrainDataMap* mpOldBaseData = nullptr;
  tEdTerrainLayerStrokeList mlstOldStrokes;
};

}  // namespace vyke
