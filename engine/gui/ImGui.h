#pragma once

// cImGui: the immediate-mode GUI context that draws into a GUI set. In this least form it has the
// set it draws into and the frame's draw step the GUI texture cache calls; the widgets that queue
// commands come with the rest of the immediate-mode GUI.

#include "engine/scene/GuiSetRenderSource.h"

namespace vyke {

class cGuiSet;

class cImGui : public iImmediateGuiSource {
 public:
  explicit cImGui(cGuiSet* apSet) : mpSet(apSet) {}

  void SetCurrentSet(cGuiSet* apSet) { mpSet = apSet; }
  cGuiSet* GetCurrentSet() const { return mpSet; }

  // Nothing is queued in the least form, so there is nothing to draw.
  void DrawAll() override {}

 private:
  cGuiSet* mpSet;
};

}  // namespace vyke
