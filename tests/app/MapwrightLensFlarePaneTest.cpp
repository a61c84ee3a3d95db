// The lens-flare pane in the level editor: cones are typed in degrees and held to a whole turn,
// the multi-iris count is a whole number, and a new multi-iris seed is one undo step.

#include <gtest/gtest.h>

#include <numbers>

#include "editor/framework/EdInputNumber.h"
#include "editor/panes/EdEditPaneLensFlare.h"
#include "editor/world/EdObjLensFlare.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "tests/app/ObjectPaneFixture.h"

namespace vyke {
namespace {

class MapwrightLensFlarePaneTest : public test::cObjectPaneFixture {
 protected:
  float Float(int alId) {
    float fValue = -1;
    mpFlare->GetPropertyFloat(alId, fValue);
    return fValue;
  }
  int Int(int alId) {
    int lValue = -1;
    mpFlare->GetPropertyInt(alId, lValue);
    return lValue;
  }
  cEdObjLensFlare* mpFlare = nullptr;
};

TEST_F(MapwrightLensFlarePaneTest, ConesAreDegreesHeldToATurnAndTheCountIsWhole) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetScaleInput(), nullptr);
  EXPECT_EQ(pPane->GetActiveInput(), nullptr);

  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_InnerFOV, 1);
  pPane->RequestRefresh();
  Frame();
  const size_t lBefore = UndoSteps();
  Enter(pPane, u"Flare Params", pPane->GetOuterFOVInput(), "90");
  EXPECT_NEAR(Float(cTypeLensFlare::eProp_OuterFOV), std::numbers::pi_v<float> / 2, 1e-6f);
  EXPECT_NEAR(pPane->GetOuterFOVInput()->GetValue(), 90, 1e-3f);
  Enter(pPane, u"Flare Params", pPane->GetInnerFOVInput(), "400");
  EXPECT_NEAR(Float(cTypeLensFlare::eProp_InnerFOV), 2 * std::numbers::pi_v<float>, 1e-5f);
  EXPECT_NEAR(pPane->GetInnerFOVInput()->GetValue(), 360, 1e-3f);
  Enter(pPane, u"Flare Params", pPane->GetCountInput(), "7.8");
  EXPECT_EQ(Int(cTypeLensFlare::eProp_MultiIrisCount), 7);
  pPane->RequestRefresh();
  Frame();
  EXPECT_EQ(pPane->GetCountInput()->GetInputWidget(0)->GetText(), u"7");
  EXPECT_EQ(UndoSteps(), lBefore + 3);
}

TEST_F(MapwrightLensFlarePaneTest, ANewSeedIsOneStepThatUndoRestores) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  mpFlare->SetPropertyInt(cTypeLensFlare::eProp_MultiIrisSeed, 4242);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Flare Params"));
  Pass();
  // The button spans the tab less 10.
  EXPECT_FLOAT_EQ(pPane->GetSeedButton()->GetSize().x, pPane->GetTabFrame()->GetSize().x - 10);
  const size_t lBefore = UndoSteps();
  std::srand(7);
  Click(pPane->GetSeedButton());
  for (int i = 0; i < 2; ++i) Frame();
  std::srand(7);
  const int lDrawn = std::rand();
  ASSERT_NE(lDrawn, 4242);
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_EQ(Int(cTypeLensFlare::eProp_MultiIrisSeed), lDrawn);
  Undo();
  EXPECT_EQ(Int(cTypeLensFlare::eProp_MultiIrisSeed), 4242);
}

}  // namespace
}  // namespace vyke
