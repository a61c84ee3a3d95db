#pragma once

// iGuiPopUp: the base of the modal pop-ups. A pop-up is not a widget: it owns one window of its
// set (destroyed with its children when the pop-up goes), makes it the set's attention widget,
// and gives the set's attention, focus and default navigation widget back when it is destroyed.
// A pop-up never deletes itself; SelfDestruct hands it to its set, which deletes it at its next
// update. cGuiPopUpCustom wraps a window the caller laid out.

#include "engine/gui/GuiMessageData.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cGuiSet;
class cGuiSkin;
class cWidgetWindow;
class iWidget;

class iGuiPopUp : public iScriptableBaseClass {
 public:
  ~iGuiPopUp() override;
  iGuiPopUp(const iGuiPopUp&) = delete;
  iGuiPopUp& operator=(const iGuiPopUp&) = delete;

  tString GetScriptableClassName() const override { return "iGuiPopUp"; }

  void SetKillOnEscapeKey(bool abX);
  bool GetKillOnEscapeKey() const;
  // Null cancels the request.
  void SetNextFocusWidget(iWidget* apWidget);
  // Called once, with a null sender, when the pop-up is destroyed.
  void SetDestroyCallback(void* apObject, tGuiCallbackFunc apCallback);
  // Deferred to the set's next update; asking twice destroys once.
  void SelfDestruct();

  cGuiSet* GetSet() const { return mpSet; }
  cWidgetWindow* GetWindow() const { return mpWindow; }

 protected:
  // Around a window the caller made.
  explicit iGuiPopUp(cWidgetWindow* apWindow);
  // With a new, empty window of the size.
  iGuiPopUp(cGuiSet* apSet, bool abAddCloseButton, const cVector2f& avWindowSize);

  // The window was closed by its close button or Escape.
  virtual void OnClosedSendResult() {}

  // With abTrackChanges, whatever the callback does to the set's attention, focus and default
  // navigation widget becomes the request applied after destruction.
  bool RunCallback(void* apObject, tGuiCallbackFunc apCallback, iWidget* apWidget, const cGuiMessageData& aData,
                   bool abTrackChanges);

  cGuiSet* mpSet;
  cGuiSkin* mpSkin;
  cWidgetWindow* mpWindow;

 private:
  struct cRequest {
    bool mbActive = false;
    iWidget* mpWidget = nullptr;
  };

  void Init();
  static bool WindowClose(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  void* mpDestroyCallbackObject = nullptr;
  tGuiCallbackFunc mpDestroyCallback = nullptr;
  cRequest mAttentionRequest;
  cRequest mFocusRequest;
  cRequest mNavigationRequest;
};

class cGuiPopUpCustom : public iGuiPopUp {
 public:
  explicit cGuiPopUpCustom(cWidgetWindow* apWindow) : iGuiPopUp(apWindow) {}

  tString GetScriptableClassName() const override { return "cGuiPopUpCustom"; }

  void Destroy() { SelfDestruct(); }
};

}  // namespace vyke
