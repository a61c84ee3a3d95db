#pragma once

// cEdEditPaneExposureArea: the pane of one exposure area: a "General" tab with the common
// inputs (the scale shown as "Size") and an "Exposure" tab with the exposure (held to
// [-10, 10]), the white point and the transition time (at least 0), each edit one undo step.

#include <array>

#include "editor/panes/EdEditPane.h"

namespace vyke {

class cEdInputNumber;
class cEdObjExposureArea;

class cEdEditPaneExposureArea : public iEdScnObjEditPane {
 public:
  // The host is bound by the select mode before the pane is shown.
  explicit cEdEditPaneExposureArea(cEdObjExposureArea* apArea);

  bool OnInputValueChange(iEdInput* apInput) override;

  cEdInputNumber* GetExposureInput() const { return mvInputs[0]; }
  cEdInputNumber* GetWhitePointInput() const { return mvInputs[1]; }
  cEdInputNumber* GetTransitionTimeInput() const { return mvInputs[2]; }

 protected:
  void AddSpecificInputs() override;
  void UpdateInputs() override;

 private:
  cEdObjExposureArea* mpArea;
  std::array<cEdInputNumber*, 3> mvInputs{};
};

}  // namespace vyke
