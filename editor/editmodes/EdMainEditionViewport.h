#pragma once

// cEdMainEditionViewport: the level editor's viewport, four of which the layout arranges two by
// two. Adds the mouse capture while a button is held, the viewport button messages, the frame
// around the focused viewport and the grid and axes switches.

#include <vector>

#include "editor/editmodes/EdViewportPane.h"

namespace vyke {

class cEdViewMenu;

class cEdMainEditionViewport : public iEdViewport {
 public:
  // Named "MainEdition_" and the count of live main viewports.
  cEdMainEditionViewport(iEditor* apEditor, iFrameBuffer* apTarget);
  ~cEdMainEditionViewport() override;

  void OnCreateLayout() override;
  void OnReset() override;
  void OnSizeChange(const cVector2f& avSize) override;
  bool OnInputValueChange(iEdInput*) override { return true; }
  // Every main viewport takes the configuration's "ShowSSAO".
  void OnConfigChange(cEdConfigHandler* apConfig) override;
  bool LoadFromElement(cXmlElement* apElement) override;
  bool SaveToElement(cXmlElement* apParent, cXmlElement** apOut = nullptr) override;
  bool OnGuiUpdate() override;
  bool OnGuiMouseDown(const cGuiMessageData& aData) override;
  bool OnGuiMouseUp(const cGuiMessageData& aData) override;
  bool OnGuiMouseDoubleClick(const cGuiMessageData& aData) override;
  bool OnGuiDraw(const cGuiMessageData& aData) override;
  bool OnGuiGotFocus() override { return false; }
  bool OnGuiLostFocus() override { return false; }
  bool OnGuiKeyPress(const cGuiMessageData&) override { return false; }
  bool OnGuiKeyRelease(const cGuiMessageData&) override { return false; }
  bool IsRedrawForced() override { return gbContinuousRendering; }
  void OnFocusChange(bool abFocused) override;
  void SetInputFocus(bool abX) override;
  // The editor world's objects in this viewport's view, when it shows the editor world.
  void CollectVisibleDrawables() override;
  // The level's helper drawing after the scene: the edit mode and the visible drawables, the
  // billboards, the draw lists, grid, axes, clip planes, then the queued drawables' helpers.
  void DrawLevelHelpers(cRendererCallbackFunctions* apFunctions) override;
  // With the deferred renderer, the scene's depth is copied for the helpers as soon as the world
  // is drawn.
  void OnWorldDrawn(cRendererCallbackFunctions* apFunctions) override;
  // The base broadcast, then the View menu refreshes.
  void OnGridChange() override;
  cEdViewMenu* GetViewMenu() const { return mpViewMenu; }

  void SetShowGrid(bool abX) { mbShowGrid = abX; }
  bool GetShowGrid() const { return mbShowGrid; }
  void SetShowAxes(bool abX) { mbShowAxes = abX; }
  bool GetShowAxes() const { return mbShowAxes; }
  // The colour the focus frame is drawn in this frame: yellow while navigating over the image.
  cColor GetFrameColor();

  static const std::vector<cEdMainEditionViewport*>& GetViewports() { return gvViewports; }
  static void SetContinuousRendering(bool abX) { gbContinuousRendering = abX; }
  static bool GetContinuousRendering() { return gbContinuousRendering; }
  static void SetClipRangeForAll(float afNear, float afFar);
  static void SetSSAOActiveForAll(bool abX);
  // The first main viewport's switch; false without one.
  static bool GetSSAOActive();

 private:
  bool mbShowGrid = true;
  bool mbShowAxes = true;
  cGuiGfxElement* mpFrameGfx = nullptr;
  cEdViewMenu* mpViewMenu = nullptr;
  // The renderer's frame whose scene depth is in the render target already.
  int mlSceneDepthFrame = -1;

  static inline std::vector<cEdMainEditionViewport*> gvViewports;
  static inline bool gbContinuousRendering = false;
  static inline float gfNear = 0.05f, gfFar = 1000.0f;
};

}  // namespace vyke
