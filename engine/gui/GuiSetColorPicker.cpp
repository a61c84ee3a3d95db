/*
 * Allocates a colour picker popup for this set with new, passing the destination colour and both
 * callback pairs straight through, and returns the bare pointer to the caller.
 */
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiSet.h"

namespace vyke {

cGuiPopUpColorPicker* cGuiSet::CreatePopUpColorPicker(cColor* apDestColor, void* apResultObject,
                                                      tGuiCallbackFunc apResultCallback, void* apChangeObject,
                                                      tGuiCallbackFunc apChangeCallback) {
  return new cGuiPopUpColorPicker(this, apDestColor, apResultObject, apResultCallback, apChangeObject,
                                  apChangeCallback);
}

}  // namespace vyke
