/*
 * Builds a column of number inputs that write straight into the controllers' static mouse factors,
 * so an edit takes effect for every controller of that kind at once. The base constructor makes
 * the enclosing dummy, the derived constructors add one row per factor, and ValueChanged later
 * copies an edited value to its factor.
 */
#include "editor/editmodes/EdCameraControllerPanel.h"

#include <algorithm>

#include "editor/editmodes/EdCamControllers.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdWindow.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"

namespace vyke {

iEdCameraControllerPanel::iEdCameraControllerPanel(iEdCameraController* apController, iEdWindow* apWindow,
                                                   iWidget* apParent)
    : mpController(apController), mpWindow(apWindow) {
  cGuiSet* pSet = apWindow ? apWindow->GetGuiSet() : nullptr;
  // With no window or GUI set the handle stays null, and AddFactor then adds nothing, leaving an
  // empty panel.
  if (pSet == nullptr) return;
  mpHandle = pSet->CreateWidgetDummy(cVector3f(0, 0, 0), apParent);
  if (mpHandle) mpHandle->SetEncloseChildren(true, true);
}

void iEdCameraControllerPanel::AddFactor(const char16_t* asLabel, float* apFactor) {
  if (mpWindow == nullptr || mpHandle == nullptr) return;
  // Rows are 24 units apart by the number of inputs already made: the first sits at 0, the third
  // at 48.
  const float fY = 24.0f * static_cast<float>(mvInputs.size());
  cEdInputNumber* pInput = mpWindow->CreateInputNumber(cVector3f(0, fY, 0.1f), asLabel, mpHandle, -1, 0.01f);
  if (pInput == nullptr) return;
  pInput->SetLowerBound(true, 0.001f);
  // The callback keeps a plain pointer to this panel, so the panel must live as long as its inputs
  // can fire.
  pInput->AddCallback(0, this, &iEdCameraControllerPanel::ValueChanged);
  // Both vectors grow together, after the null check, because ValueChanged pairs input and factor
  // by index.
  mvInputs.push_back(pInput);
  mvFactors.push_back(apFactor);
}

// Static, so the panel arrives as apObject. The widget is mapped back to its input and matched by
// pointer; a value of 0 is stored as 0.001, and an unknown widget changes nothing.
bool iEdCameraControllerPanel::ValueChanged(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPanel = static_cast<iEdCameraControllerPanel*>(apObject);
  iEdInput* pChanged = iEdInput::FromHandle(apWidget);
  for (size_t i = 0; i < pPanel->mvInputs.size(); ++i) {
    // The box's own bound rounds with its decimals; the factor keeps the bound whatever they are.
    if (pPanel->mvInputs[i] == pChanged) *pPanel->mvFactors[i] = std::max(pPanel->mvInputs[i]->GetValue(), 0.001f);
  }
  return true;
}

cCamControllerMayaPanel::cCamControllerMayaPanel(iEdCameraController* apController, iEdWindow* apWindow,
                                                 iWidget* apParent)
    : iEdCameraControllerPanel(apController, apWindow, apParent) {
  AddFactor(u"Tumble factor", &cCamControllerMaya::gfTumbleFactor);
  AddFactor(u"Track factor", &cCamControllerMaya::gfTrackFactor);
  AddFactor(u"Zoom factor", &cCamControllerMaya::gfZoomFactor);
  AddFactor(u"Wheel Zoom", &cCamControllerMaya::gfWheelZoom);
}

cCamControllerOrthoPanel::cCamControllerOrthoPanel(iEdCameraController* apController, iEdWindow* apWindow,
                                                   iWidget* apParent)
    : iEdCameraControllerPanel(apController, apWindow, apParent) {
  AddFactor(u"Zoom factor", &cCamControllerOrtho::gfZoomFactor);
  AddFactor(u"Wheel Zoom", &cCamControllerOrtho::gfWheelZoom);
}

}  // namespace vyke
