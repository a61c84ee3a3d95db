// A batch area dragged out in the batcher's areas sub-mode of the running editor, then selected:
// the box's centre and size become its position and scale, and its pane shows its name,
// "Active", position and "Size" on "General", each disabled, since the pane changes nothing.

#include <gtest/gtest.h>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/map/EdEditModeStaticObjectBatcher.h"
#include "editor/map/EdEditPaneStaticObjectBatchArea.h"
#include "editor/map/EdObjStaticObjectBatchArea.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "tests/app/CreatorModeFixture.h"

namespace vyke {
namespace {

using MapwrightStaticObjectBatchAreaPaneTest = test::cCreatorModeFixture;

TEST_F(MapwrightStaticObjectBatchAreaPaneTest, ADraggedAreaShowsItsValuesInADisabledPane) {
  auto* pMode = PickMode<cEdEditModeStaticObjectBatcher>(u"StaticObjectBatcher");
  ASSERT_NE(pMode, nullptr);
  auto* pAreas = dynamic_cast<cEdEditModeStaticObjectBatcherAreas*>(pMode->GetCurrentSubMode());
  ASSERT_NE(pAreas, nullptr);
  const size_t lSteps = Steps();
  // Two corners dragged in the front view, then the click that sets the depth.
  DragWorld(cVector3f(-1, -1, 0), cVector3f(3, 1, 0));
  ClickWorld(cVector3f(3, 1, 0));
  ASSERT_EQ(Steps(), lSteps + 1);
  const tWString sStep = LastStep();
  ASSERT_EQ(sStep.rfind(u"Create object: ", 0), 0u) << cString::To8Char(sStep);
  auto* pArea = dynamic_cast<cEdObjStaticObjectBatchArea*>(FindObject(pAreas->GetType(), sStep.substr(15)));
  ASSERT_NE(pArea, nullptr);
  ExpectNear(cVector3f(pArea->GetTranslation().x, pArea->GetTranslation().y, 0), cVector3f(1, 0, 0), 0.05f);
  ExpectNear(cVector3f(pArea->GetScale().x, pArea->GetScale().y, 0), cVector3f(4, 2, 0), 0.05f);

  auto* pSelect = PickMode<cEdEditModeSelect>(u"Select");
  ASSERT_NE(pSelect, nullptr);
  mpEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction(tEdScnObjList{pArea}));
  for (int i = 0; i < 3; ++i) Frame({});
  auto* pPane = dynamic_cast<cEdEditPaneStaticObjectBatchArea*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetTabFrame()->GetTab(u"General"), nullptr);
  EXPECT_EQ(pPane->GetScaleInput()->GetLabelWidget()->GetText(), u"Size");
  EXPECT_EQ(pPane->GetRotationInput(), nullptr);
  // Top to bottom from (10, 10), 5 apart, each showing the area and disabled.
  float fY = 10;
  for (iEdInput* pInput : {static_cast<iEdInput*>(pPane->GetNameInput()), static_cast<iEdInput*>(pPane->GetActiveInput()),
                           static_cast<iEdInput*>(pPane->GetPositionInput()),
                           static_cast<iEdInput*>(pPane->GetScaleInput())}) {
    ASSERT_NE(pInput, nullptr);
    EXPECT_FLOAT_EQ(pInput->GetHandle()->GetLocalPosition().y, fY);
    EXPECT_FLOAT_EQ(pInput->GetHandle()->GetLocalPosition().x, 10);
    fY += pInput->GetHandle()->GetSize().y + 5;
    EXPECT_FALSE(pInput->GetHandle()->IsEnabled());
  }
  EXPECT_EQ(pPane->GetNameInput()->GetValueText(), pArea->GetName());
  ExpectNear(pPane->GetScaleInput()->GetValue(), pArea->GetScale());
}

}  // namespace
}  // namespace vyke
