#pragma once

// iEdDrawable: anything the viewports draw (editor objects, edit modes). It remembers the last
// frame it was drawn in, so a drawable seen by several passes of one frame is prepared once.

namespace vyke {

class cEdViewportDrawData;

class iEdDrawable {
 public:
  virtual ~iEdDrawable() = default;

  virtual void PreDraw(const cEdViewportDrawData* apData) { (void)apData; }
  virtual void DrawHelpers(const cEdViewportDrawData* apData) { (void)apData; }
  virtual void DrawNormal(const cEdViewportDrawData* apData) = 0;
  virtual void DrawHighlighted(const cEdViewportDrawData* apData) = 0;
  virtual void DrawSelected(const cEdViewportDrawData* apData) = 0;

  // Draws in a state (0 normal, 1 highlighted, 2 selected), at most once per frame number. The
  // highlight colour travels in the draw data (its mHighlightColor): the framework only names
  // that type, which the viewports define.
  void Draw(const cEdViewportDrawData* apData, int alState, int alFrame) {
    if (alFrame == mlLastDrawnFrame) return;
    mlDrawingFrame = alFrame;
    PreDraw(apData);
    if (alState == 0) DrawNormal(apData);
    else if (alState == 1) DrawHighlighted(apData);
    else DrawSelected(apData);
    mlLastDrawnFrame = alFrame;
  }
  void DrawAsHighlighted(const cEdViewportDrawData* apData, int alFrame) { Draw(apData, 1, alFrame); }
  void DrawAsSelected(const cEdViewportDrawData* apData, int alFrame) { Draw(apData, 2, alFrame); }

  // The viewports' collection round that last listed it as visible.
  int GetCollectionStamp() const { return mlCollectionStamp; }
  void SetCollectionStamp(int alX) { mlCollectionStamp = alX; }

  int GetLastDrawnFrame() const { return mlLastDrawnFrame; }
  void SetLastDrawnFrame(int alFrame) { mlLastDrawnFrame = alFrame; }
  // The frame number of the Draw in progress, for drawing hooks that pass it on.
  int GetDrawingFrame() const { return mlDrawingFrame; }

 private:
  int mlLastDrawnFrame = -1;
  int mlDrawingFrame = -1;
  int mlCollectionStamp = -1;
};

}  // namespace vyke
