#pragma once

// The "Terrain" edit mode: finds where the focused viewport's mouse ray meets the terrain every
// frame and hands updates and clicks to its five sub-modes. The three layered sub-modes turn one
// left-button drag of their current brush into one stroke record on their layer and give it to
// the editor as one undoable action. The mode owns its sub-modes; each layered sub-mode owns its
// brushes.

#include <memory>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdEditModeTerrain;
class cEdTerrain;
class iEdTerrainBrush;
class iEdTerrainDataMapHelper;
class iEdTerrainLayer;

// What every terrain sub-mode shares: its terrain mode.
class iTerrainEditSubMode {
 public:
  explicit iTerrainEditSubMode(cEdEditModeTerrain* apMode) : mpTerrainMode(apMode) {}
  virtual ~iTerrainEditSubMode() = default;
  cEdTerrain* GetTerrain() const;
  cEdEditModeTerrain* GetTerrainMode() const { return mpTerrainMode; }

 protected:
  cEdEditModeTerrain* mpTerrainMode;
};

class cEdEditModeTerrain : public iEdEditMode {
 public:
  explicit cEdEditModeTerrain(iEditor* apEditor);

  // Updates, draws and clicks are dropped while the terrain is off; draws and presses also while
  // the mouse is off the terrain. A release ends the stroke wherever it happens.
  void DispatchMessage(int alMessage, void* apData) override;
  void OnUpdate(float afTimeStep) override;
  // Busy while the current sub-mode is: the edit-mode handler passes the release of the button
  // on only to a busy mode.
  bool IsBusy() const override { return GetCurrentSubMode() && GetCurrentSubMode()->IsBusy(); }
  // The terrain window with its sub-mode chooser.
  iEdWindow* CreateWindow() override;
  // Binds the viewport's terrain-following program with the terrain's height map and the
  // camera's view-projection, depth test off and an identity model matrix: lines the sub-modes
  // then draw at height 0 lie on the terrain.
  void DrawHelpers(const cEdViewportDrawData* apData) override;
  // A small blue sphere at the brush while the mouse is over the shown terrain.
  void DrawActive(const cEdViewportDrawData* apData, int alFrame) override;
  // The terrain is shown and the mouse is over it.
  bool IsBrushShown() const;

  // The map's editor terrain, or null when the world is not a map.
  cEdTerrain* GetTerrain() const;
  bool IsMouseOverTerrain() const { return mbMouseOverTerrain; }
  const cVector3f& GetBrushPosition() const { return mvBrushPos; }
  // 0..1 across the terrain.
  const cVector2f& GetBrushCoords() const { return mvBrushCoords; }
  // Sets what the mouse tracking finds: a hit with its world position and relative position.
  void SetMouseHit(bool abHit, const cVector3f& avPos, const cVector2f& avCoords);

 protected:
  // The marker sphere at the brush, then the terrain-following program bound and placed at the
  // brush with the depth test on.
  void OnDraw(const cEdViewportDrawData* apData) override;
  // Leaves no texture or program bound and the depth test on.
  void OnPostDraw(const cEdViewportDrawData* apData) override;
  // Draws only in the viewport's edit-mode stage.
  int GetDrawStage(const cEdViewportDrawData* apData) const override;

 private:
  // Sets the terrain-following program's view, height map and model matrix; false without one.
  bool SetUpTerrainProgram(const cEdViewportDrawData* apData, const cMatrixf& a_mtxModel);

  bool mbMouseOverTerrain = false;
  cVector3f mvBrushPos = cVector3f(0, 0, 0);
  cVector2f mvBrushCoords = cVector2f(0, 0);
};

// A sub-mode that paints one layer with its brushes.
class iTerrainEditSubModeLayered : public iEdEditMode, public iTerrainEditSubMode {
 public:
  iTerrainEditSubModeLayered(cEdEditModeTerrain* apMode, const tWString& asName);
  ~iTerrainEditSubModeLayered() override;

  virtual iEdTerrainDataMapHelper* GetDataMapHelper() = 0;
  // The layer strokes paint; may be null.
  virtual iEdTerrainLayer* GetLayer() = 0;
  void RequestBrushKernelRebuild(bool abX) {
    if (abX) RebuildBrushKernels();
  }
  void RebuildBrushKernels();

  int GetBrushCount() const { return static_cast<int>(mvBrushes.size()); }
  iEdTerrainBrush* GetBrush(int alIndex) const;
  iEdTerrainBrush* GetCurrentBrush() const { return mpCurrentBrush; }
  void SetCurrentBrush(iEdTerrainBrush* apBrush);
  bool IsStrokeActive() const { return mbStrokeActive; }
  // A stroke is under way from the press to the release.
  bool IsBusy() const override { return mbStrokeActive; }

  const cVector2f& GetBrushCoords() const;
  const cVector3f& GetBrushPosition() const;
  float GetTimeStep() const;

  void OnReset() override;
  void OnUpdate(float afTimeStep) override;
  void OnPreCreateLayoutInit() override;
  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void OnTerrainLayerChange(const cEdTerrainLayerChange* apData) override;
  // While the brush is shown, queues this sub-mode for the viewport's helper pass.
  void DrawActive(const cEdViewportDrawData* apData, int alFrame) override;
  // The terrain-following program set up by the terrain mode, then the current brush's outline.
  void DrawHelpers(const cEdViewportDrawData* apData) override;

 protected:
  // The current brush's outline at the brush position.
  void OnDraw(const cEdViewportDrawData* apData) override;
  // Takes the brush; null is ignored.
  void AddBrush(iEdTerrainBrush* apBrush);

 private:
  std::vector<std::unique_ptr<iEdTerrainBrush>> mvBrushes;
  iEdTerrainBrush* mpCurrentBrush = nullptr;
  bool mbStrokeActive = false;
};

class cTerrainEditSubModeHeightmap : public iTerrainEditSubModeLayered {
 public:
  explicit cTerrainEditSubModeHeightmap(cEdEditModeTerrain* apMode);
  iEdTerrainDataMapHelper* GetDataMapHelper() override;
  iEdTerrainLayer* GetLayer() override;
  iEdWindow* CreateWindow() override;
};

class cTerrainEditSubModeTexture : public iTerrainEditSubModeLayered {
 public:
  explicit cTerrainEditSubModeTexture(cEdEditModeTerrain* apMode);
  iEdTerrainDataMapHelper* GetDataMapHelper() override;
  // The target layer while the terrain still holds it.
  iEdTerrainLayer* GetLayer() override;
  void OnReset() override;
  iEdWindow* CreateWindow() override;
  // The blend layer and channel painted; the pane sets them.
  void SetTarget(iEdTerrainLayer* apLayer, int alChannel);
  int GetTargetChannel() const { return mlTargetChannel; }

 private:
  iEdTerrainLayer* mpTargetLayer = nullptr;
  int mlTargetChannel = 0;
};

class cTerrainEditSubModeDiffuseColorBlend : public iTerrainEditSubModeLayered {
 public:
  explicit cTerrainEditSubModeDiffuseColorBlend(cEdEditModeTerrain* apMode);
  iEdTerrainDataMapHelper* GetDataMapHelper() override;
  iEdTerrainLayer* GetLayer() override;
  iEdWindow* CreateWindow() override;
};

}  // namespace vyke
