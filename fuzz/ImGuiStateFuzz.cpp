// The immediate-mode GUI's saved state loaded from outside bytes into a context, then one
// frame of widgets, fades and timers run on what was loaded.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SavedClassDataCodec.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  cImGui::RegisterSavedClasses();
  return 0;
}

// Input that the reader turns into no data ends the run before a GUI is made. Otherwise the order
// is load, one frame, save, so the frame works on the loaded state and the save covers what the
// frame changed as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  std::unique_ptr<cSavedClassData> pData = fuzz::cSavedClassDataReader(apData, alSize).Read();
  if (pData == nullptr) return 0;
  cGui gui;
  cGuiSet* pSet = gui.CreateSet("fuzz", nullptr);
  pSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  cImGui* pImGui = gui.CreateImGui("fuzz", pSet);
  pImGui->LoadFromClassData(pData.get());

  // Both actions are sent before Begin, so they are already in when the frame's first widget runs.
  pImGui->SendAction(eImGuiAction_MouseLeft, true, true);
  pImGui->SendAction(eImGuiAction_Right, true, true);
  pImGui->Begin(0.1f);
  pImGui->DoButton("button", u"text", cVector3f(10, 10, 0), cVector2f(50, 20));
  pImGui->DoToggleButton("toggle", u"text", true, cVector3f(10, 40, 0), cVector2f(50, 20));
  pImGui->DoCheckBox("check", u"text", false, cVector3f(10, 70, 0), cVector2f(50, 20));
  pImGui->DoSliderHorizontal("slider", 0.5f, 0, 1, 0.1f, cVector3f(10, 100, 0), cVector2f(100, 10));
  pImGui->DoSliderVertical("vslider", 0.5f, 0, 1, 0.1f, cVector3f(120, 100, 0), cVector2f(10, 100));
  // The item list is given just before the widget that uses it, and again before the next one,
  // with three entries here and two there.
  pImGui->AddItemStringList(u"a b c");
  pImGui->DoMultiSelect("select", 1, cVector3f(10, 130, 0), cVector2f(100, 20));
  pImGui->AddItemStringList(u"a b");
  pImGui->DoMultiToggle("multi", 1, 2, cVector2f(2, 2), cVector3f(10, 160, 0), cVector2f(100, 40));
  pImGui->FadeStateFloat("fade", 1, 0.5f);
  pImGui->FadeOscillateColor("osc", cColor(0, 0, 0, 0), cColor(1, 1, 1, 1), 1);
  pImGui->RepeatTimer("timer", 0.2f);
  pImGui->DoWindowStart(u"window", cVector3f(200, 10, 0), cVector2f(200, 200));
  pImGui->DoGauge(0.5f, cVector3f(0, 0, 0), cVector2f(100, 10));
  pImGui->DoWindowEnd();
  pImGui->End();
  pImGui->DrawAll();

  // Lives on the stack and is dropped on return: only the act of saving matters, not the result.
  cSavedClassData saved("fuzz", "cImGui", 0, "");
  pImGui->SaveToClassData(&saved);
  // Goes through the GUI that created it, while that GUI is still in scope; pImGui must not be
  // used afterwards.
  gui.DestroyImGui(pImGui);
  return 0;
}
