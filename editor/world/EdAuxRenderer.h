#pragma once

// iEdAuxRenderer: what the world draws into the viewports after the scene; owned by the world.
// cEdAuxRendererDummy: the base world's, which draws nothing. cEdAuxRendererMapwright: the level's,
// which has each viewport draw its grid, axes, clip planes and queued helpers.

namespace vyke {

class cEdViewport;
class cRendererCallbackFunctions;

class iEdAuxRenderer {
 public:
  virtual ~iEdAuxRenderer() = default;
  // Once per drawn frame.
  virtual void Tick() {}
  // Around the drawing of a viewport's world, and in its pass after the post effects.
  virtual void OnPreRender(cEdViewport* apViewport) { (void)apViewport; }
  virtual void DrawHelpers(cEdViewport* apViewport, cRendererCallbackFunctions* apFunctions) {
    (void)apViewport;
    (void)apFunctions;
  }
  virtual void OnPostRender(cEdViewport* apViewport) { (void)apViewport; }
  // Numbers the drawn frames, so a drawable reached twice in one frame draws once.
  int GetFrameNumber() const { return mlFrame; }

 protected:
  int mlFrame = 0;
};

class cEdAuxRendererDummy : public iEdAuxRenderer {};

class cEdAuxRendererMapwright : public iEdAuxRenderer {
 public:
  void DrawHelpers(cEdViewport* apViewport, cRendererCallbackFunctions* apFunctions) override;
};

}  // namespace vyke
