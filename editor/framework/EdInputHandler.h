#pragma once

// cEdInputHandler: the module that owns the editor's input actions and moves the engine's input
// into the editor once per frame: the mouse fields the viewports and camera controllers read,
// screenshots on F8, and the mouse and key events of the editor's GUI. Main thread only.

#include <cstdint>

#include "editor/framework/EdModule.h"
#include "engine/gui/GuiTypes.h"
#include "engine/input/InputTypes.h"

namespace vyke {

class cBitmapLoaderHandler;
class cGui;
class cInput;
class iLowLevelGraphics;

class cEdInputHandler : public iEdModule {
 public:
  explicit cEdInputHandler(iEditor* apEditor) : iEdModule(apEditor, u"InputHandler") {}

  // Creates the ten actions (mouse buttons, wheel, modifier keys, "Duplicate", "Screenshot")
  // in the input module, which owns them.
  void CreateActions(cInput* apInput);
  cInput* GetInput() const { return mpInput; }

  // The per-frame step with the given services; OnUpdate runs it with the engine's. Any may be
  // null: that part of the step is skipped.
  void Step(cGui* apGui, iLowLevelGraphics* apLowLevelGraphics, cBitmapLoaderHandler* apBitmaps);
  // Mouse movement and buttons, the wheel and the keys, to the GUI's focused set. A press of a
  // button other than the wheel within the desktop's double-click interval of the one before
  // (cGuiDoubleClick, timed by the presses' own event times) is followed by a double click.
  void ForwardInputToGui(cGui* apGui);

  // "Screen_" + editor name + "_" + a counter of at least 3 digits + ".jpg", the first such
  // name that no file in the working folder has.
  static tWString GetFreeScreenshotName(const tString& asEditorName);
  // Saves the screen's pixels under the name and puts the frame buffer back; false when
  // nothing could be written.
  static bool SaveScreenshot(iLowLevelGraphics* apLowLevelGraphics, cBitmapLoaderHandler* apBitmaps,
                             const tWString& asFile);

  void OnPreCreateLayoutInit() override;
  void OnUpdate(float afTimeStep) override;

  // Read by viewports, camera controllers and edit modes.
  bool mbMouseMoved = false;
  cVector2l mvMousePos = cVector2l(0, 0);
  cVector2l mvMouseRel = cVector2l(0, 0);
  int mlKeyModifiers = 0;

 private:
  // Sends the double click when this press makes one with the last, else keeps its time and place.
  void ForwardDoubleClickOfPress(cGui* apGui, eMouseButton aMouseButton, eGuiMouseButton aButton, uint32_t alTime);

  cInput* mpInput = nullptr;
  // Per mouse button, whether the GUI was last sent its press (and no release since).
  bool mvGuiButtonDown[eMouseButton_LastEnum] = {};
  // Per mouse button, the time and place of the last press that a next one can make a double
  // click of: the second press of a double click starts no new one.
  uint32_t mvLastPressTime[eMouseButton_LastEnum] = {};
  cVector2l mvLastPressPos[eMouseButton_LastEnum] = {};
  bool mvLastPressPairs[eMouseButton_LastEnum] = {};
};

}  // namespace vyke
