#pragma once

// A GUI set's queued draws rendered alone onto the window and read back, for the screenshot
// tests of the editor's windows.

#include <cstddef>
#include <vector>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/GuiSet.h"

namespace vyke::test {

// Renders the set's draw queue onto the window cleared to black, reads the window's pixels into
// avPixels (RGBA bytes, bottom row first) and empties the queue.
inline void RenderSetOverBlack(cGuiSet* apSet, iLowLevelGraphics* apDevice, const cVector2l& avWindow,
                               std::vector<unsigned char>& avPixels) {
  apDevice->SetCurrentFrameBuffer(nullptr);
  apDevice->SetClearColor(cColor(0, 0, 0, 1));
  apDevice->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  apSet->Render(nullptr);
  avPixels.assign(static_cast<size_t>(avWindow.x * avWindow.y * 4), 0);
  apDevice->ReadPixelsColor(avPixels.data(), cVector2l(0, 0), avWindow);
  apSet->ClearDrawQueue();
}

}  // namespace vyke::test
