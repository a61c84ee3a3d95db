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

  int GetLastDrawnFrame() const { return mlLastDrawnFrame; }
  void SetLastDrawnFrame(int alFrame) { mlLastDrawnFrame = alFrame; }

 private:
  int mlLastDrawnFrame = -1;
};

}  // namespace vyke
