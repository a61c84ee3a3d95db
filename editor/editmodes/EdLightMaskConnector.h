#pragma once

// cEdLightMaskConnector: the connect mode of a light mask's pane. While it runs the select mode
// hands its clicks to a highlighter over the world's lights: a click on a light connects it to
// the mask, or disconnects it when it is connected already, each click one undoable step; a
// click on empty space ends the mode. Other objects are ignored. The pane owns the connector, so
// the mode ends when the pane goes and no click reaches a pane that is gone.

#include <memory>

namespace vyke {

class cEdEditModeSelect;
class cEdSelectorHighlighter;
class cGuiMessageData;
class iEdObjLightMask;
class iWidget;

class cEdLightMaskConnector {
 public:
  cEdLightMaskConnector(cEdEditModeSelect* apMode, iEdObjLightMask* apMask);
  ~cEdLightMaskConnector();
  cEdLightMaskConnector(const cEdLightMaskConnector&) = delete;
  cEdLightMaskConnector& operator=(const cEdLightMaskConnector&) = delete;

  // Starts the mode, the connected lights highlighted; a running mode starts over.
  void Start();
  void End();
  bool IsConnecting() const { return mpHighlighter != nullptr; }
  cEdSelectorHighlighter* GetHighlighter() const { return mpHighlighter.get(); }
  // Called after every click that changed a connection or ended the mode, for the pane to show it.
  void SetOnChange(void (*apFunc)(void*), void* apObject) {
    mpOnChange = apFunc;
    mpOnChangeObject = apObject;
  }

 private:
  static bool OnLightPicked(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void Picked();

  cEdEditModeSelect* mpMode;
  iEdObjLightMask* mpMask;
  std::unique_ptr<cEdSelectorHighlighter> mpHighlighter;
  void (*mpOnChange)(void*) = nullptr;
  void* mpOnChangeObject = nullptr;
};

}  // namespace vyke
