// The irradiance-set controls of a box light's pane in the level editor: a light in no set has no
// "SH Probe" tab and may join any set; joining a new set is one undo step after which the pane
// shows the tab with the new set, and undoing it takes the light out again.

#include <gtest/gtest.h>

#include <set>

#include "editor/map/EdEditPaneLightSets.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "tests/app/ObjectPaneFixture.h"

namespace vyke {
namespace {

using MapwrightLightSetsPaneTest = test::cObjectPaneFixture;

TEST_F(MapwrightLightSetsPaneTest, JoiningANewSetIsOneStepThatBringsTheProbeTab) {
  ASSERT_NE(mpMap->AddIrradianceSet("Cellar"), nullptr);
  auto* pLight = Make<cEdObjBoxLight>(u"Light.Box", u"Ambience");
  ASSERT_NE(pLight, nullptr);
  auto* pPane = Select<cEdEditPaneLightSets>(pLight);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetProbeTab(), nullptr);
  EXPECT_EQ(pPane->GetTabFrame()->GetTab(u"SH Probe"), nullptr);
  EXPECT_EQ(Rows(pPane->GetJoinSetList()), (std::vector<std::string>{"Default", "Cellar"}));
  EXPECT_FALSE(pPane->GetAddToSelectedButton()->IsEnabled());

  const std::set<tString> setBefore = pLight->GetIrradianceSetNames();
  const size_t lBefore = UndoSteps();
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Light"));
  Pass();
  Click(pPane->GetAddToNewButton());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  cEdIrradianceSet* pSet = mpMap->GetIrradianceSet("NewIrrSet_1");
  ASSERT_NE(pSet, nullptr);
  EXPECT_TRUE(pSet->HasLight(pLight));
  auto* pNow = dynamic_cast<cEdEditPaneLightSets*>(mpSelect->GetEditPane());
  ASSERT_NE(pNow, nullptr);
  ASSERT_NE(pNow->GetProbeTab(), nullptr);
  EXPECT_EQ(pNow->GetTabFrame()->GetTab(2), pNow->GetProbeTab());  // between "Light" and "Flicker"
  EXPECT_EQ(Rows(pNow->GetOwnSetList()), std::vector<std::string>{"NewIrrSet_1"});
  // Neither the default set nor the light's own is offered.
  EXPECT_EQ(Rows(pNow->GetJoinSetList()), std::vector<std::string>{"Cellar"});
  EXPECT_FALSE(pNow->GetRemoveButton()->IsEnabled());

  Undo();
  EXPECT_EQ(mpMap->GetIrradianceSet("NewIrrSet_1"), nullptr);
  EXPECT_EQ(pLight->GetIrradianceSetNames(), setBefore);
  pNow = dynamic_cast<cEdEditPaneLightSets*>(mpSelect->GetEditPane());
  ASSERT_NE(pNow, nullptr);
  EXPECT_EQ(pNow->GetProbeTab(), nullptr);
}

}  // namespace
}  // namespace vyke
