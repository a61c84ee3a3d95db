// An exposure area's pane in the running editor: the area dragged out with its mode, selected,
// and its tone values typed into the pane's "Exposure" tab, each edit one undo step that reaches
// the engine's area.

#include <gtest/gtest.h>

#include <utility>

#include "app/MapwrCreatorModes.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdEditPaneExposureArea.h"
#include "editor/panes/EdEditPaneScnObjGroup.h"
#include "editor/world/EdObjExposureArea.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/scene/ExposureArea.h"
#include "engine/system/XmlElement.h"
#include "tests/app/CreatorModeFixture.h"

namespace vyke {
namespace {

// Drives an exposure area's pane with clicks and typed text, then compares the editor object's
// properties, the engine's area and the pane's own widgets. NewArea places an area and records its
// type in mpType; Select then selects areas through an action, after which the tests ask the
// Select mode for its pane and cast it to the kind they expect. NewArea has to run first, because
// it supplies the areas to select and the type from which the last test creates stored data.
// Comparing Steps() before and after an edit shows that the edit made exactly one undo step.
class MapwrightExposureAreaPaneTest : public test::cCreatorModeFixture {
 protected:
  // A new area from one click of the mode, as the object the step made.
  cEdObjExposureArea* NewArea(const cVector3f& avAt) {
    auto* pMode = PickMode<cEdEditModeExposureAreas>(u"ExposureAreas");
    if (pMode == nullptr) return nullptr;
    mpType = pMode->GetType();
    ClickWorld(avAt);
    // The new object is found through its step's text: rfind from position 0 matches only at the
    // start, and the prefix is 15 characters long, so substr(15) leaves the bare name. If the last
    // step is of another kind, the result is nullptr, which the tests assert against.
    const tWString sStep = LastStep();
    return sStep.rfind(u"Create object: ", 0) == 0
               ? dynamic_cast<cEdObjExposureArea*>(FindObject(mpType, sStep.substr(15)))
               : nullptr;
  }
  cEdEditModeSelect* Select(const std::vector<iEdScnObject*>& avObjects) {
    auto* pSelect = PickMode<cEdEditModeSelect>(u"Select");
    tEdScnObjList lstObjects(avObjects.begin(), avObjects.end());
    mpEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction(lstObjects));
    // The frames run before the caller asks the mode for its pane, so the selection has been
    // updated by then.
    for (int i = 0; i < 3; ++i) Frame({});
    return pSelect;
  }
  iEdObjectType* mpType = nullptr;
};

// Checks the tab's layout first, then takes each case through one cycle: read the old value, type
// a new one, compare property and engine, undo, compare both again, redo.
TEST_F(MapwrightExposureAreaPaneTest, PaneEditsAreHeldToTheirBoundsAndUndoneInTheEngineArea) {
  cEdObjExposureArea* pArea = NewArea(cVector3f(1, 1, 0));
  ASSERT_NE(pArea, nullptr);
  ASSERT_NE(pArea->GetEngineArea(), nullptr);
  cEdEditModeSelect* pSelect = Select({pArea});
  auto* pPane = dynamic_cast<cEdEditPaneExposureArea*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetScaleInput(), nullptr);
  EXPECT_EQ(pPane->GetScaleInput()->GetLabelWidget()->GetText(), u"Size");
  cWidgetTab* pTab = pPane->GetTabFrame()->GetTab(u"Exposure");
  ASSERT_NE(pTab, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pTab);
  Frame({});
  // The "Exposure" tab stacks its three inputs from (10, 10), each right below the last.
  float fY = 10;
  const std::pair<cEdInputNumber*, const char16_t*> vRows[] = {{pPane->GetExposureInput(), u"Exposure"},
                                                               {pPane->GetWhitePointInput(), u"WhitePoint"},
                                                               {pPane->GetTransitionTimeInput(), u"Transition Time"}};
  for (const auto& [pInput, sLabel] : vRows) {
    ASSERT_NE(pInput, nullptr);
    EXPECT_EQ(pInput->GetLabelWidget()->GetText(), sLabel);
    bool bInTab = false;
    // The tab need not be the input's direct parent, so the walk climbs the whole parent chain and
    // accepts the tab at any level.
    for (iWidget* pUp = pInput->GetHandle()->GetParent(); pUp; pUp = pUp->GetParent()) bInTab = bInTab || pUp == pTab;
    EXPECT_TRUE(bInTab);
    EXPECT_FLOAT_EQ(pInput->GetHandle()->GetLocalPosition().x, 10);
    EXPECT_FLOAT_EQ(pInput->GetHandle()->GetLocalPosition().y, fY) << cString::To8Char(sLabel);
    // The next row is measured from where this one really ends, not from a sum of expected
    // heights. A row at 10 that is 25 high puts the next at 35, and one misplaced row doesn't make
    // the rows after it fail too.
    fY = pInput->GetHandle()->GetLocalPosition().y + pInput->GetHandle()->GetSize().y;
  }

  // The typed text and the value expected in the area are kept apart because they differ when the
  // input goes beyond a bound.
  struct cCase {
    cEdInputNumber* mpInput;
    const char* msTyped;
    int mlProp;
    float mfStored;
  };
  // Exposure is held to the range -10 to 10, so "12" is stored as 10 and "-12" as -10, and a
  // transition time of "-1" becomes 0. The values 25 and 3 are within bounds and are stored as
  // typed.
  const cCase vCases[] = {
      {pPane->GetExposureInput(), "12", cTypeExposureArea::eProp_Exposure, 10},
      {pPane->GetExposureInput(), "-12", cTypeExposureArea::eProp_Exposure, -10},
      {pPane->GetWhitePointInput(), "25", cTypeExposureArea::eProp_WhiteCut, 25},
      {pPane->GetTransitionTimeInput(), "3", cTypeExposureArea::eProp_TransitionTime, 3},
      {pPane->GetTransitionTimeInput(), "-1", cTypeExposureArea::eProp_TransitionTime, 0},
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(aCase.msTyped);
    float fBefore = 0;
    ASSERT_TRUE(pArea->GetPropertyFloat(aCase.mlProp, fBefore));
    const size_t lSteps = Steps();
    TypeInto(aCase.mpInput->GetInputWidget(0), aCase.msTyped);
    ASSERT_EQ(Steps(), lSteps + 1);
    float fValue = 0;
    ASSERT_TRUE(pArea->GetPropertyFloat(aCase.mlProp, fValue));
    EXPECT_FLOAT_EQ(fValue, aCase.mfStored);
    cExposureArea* pEngine = pArea->GetEngineArea();
    // Any property other than exposure and white cut is read as the transition time, so a case for
    // a further property needs its own branch here and in the same choice after the undo.
    const float fEngine = aCase.mlProp == cTypeExposureArea::eProp_Exposure   ? pEngine->GetExposure()
                          : aCase.mlProp == cTypeExposureArea::eProp_WhiteCut ? pEngine->GetWhiteCut()
                                                                               : pEngine->GetTransitionTime();
    EXPECT_FLOAT_EQ(fEngine, aCase.mfStored);
    mpEditor->GetActionHandler()->Undo();
    ASSERT_TRUE(pArea->GetPropertyFloat(aCase.mlProp, fValue));
    EXPECT_FLOAT_EQ(fValue, fBefore);
    // The engine's area is asked for again after the undo, so the check doesn't depend on it still
    // being the same object.
    pEngine = pArea->GetEngineArea();
    ASSERT_NE(pEngine, nullptr);
    const float fEngineUndone = aCase.mlProp == cTypeExposureArea::eProp_Exposure   ? pEngine->GetExposure()
                                : aCase.mlProp == cTypeExposureArea::eProp_WhiteCut ? pEngine->GetWhiteCut()
                                                                                     : pEngine->GetTransitionTime();
    EXPECT_FLOAT_EQ(fEngineUndone, fBefore);
    // The cases share one area, and the redo leaves each result in place for the next one. The
    // "-12" case therefore starts from 10 and its undo must return to 10; likewise "-1" starts
    // from 3.
    mpEditor->GetActionHandler()->Redo();
  }

  // An input of the "General" tab still reaches the common pane's handler: a typed name renames
  // the area in one step.
  cWidgetTab* pGeneral = pPane->GetTabFrame()->GetTab(u"General");
  ASSERT_NE(pGeneral, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pGeneral);
  Frame({});
  ASSERT_NE(pPane->GetNameInput(), nullptr);
  const size_t lSteps = Steps();
  TypeInto(pPane->GetNameInput()->GetInputWidget(0), "Cellar");
  EXPECT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(pArea->GetName(), u"Cellar");
}

// The "General" tab's stack; each of the three boxes' up and down buttons moves its value by 0.1 in one undo step; an undo
// puts the old value back in the box's text as well as in the area, and a value set on the area by
// another step shows in the box.
TEST_F(MapwrightExposureAreaPaneTest, TheButtonsStepByATenthAndTheBoxesShowTheAreasValues) {
  cEdObjExposureArea* pArea = NewArea(cVector3f(1, 1, 0));
  ASSERT_NE(pArea, nullptr);
  cEdEditModeSelect* pSelect = Select({pArea});
  auto* pPane = dynamic_cast<cEdEditPaneExposureArea*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  // "General" first: the compound button at (10, 10) as wide as the tab less 20, then the name,
  // position, rotation and size inputs, each 5 below the one before.
  ASSERT_EQ(pPane->GetTabFrame()->GetTabNum(), 2);
  cWidgetTab* pGeneral = pPane->GetTabFrame()->GetTab(u"General");
  ASSERT_NE(pGeneral, nullptr);
  EXPECT_EQ(pPane->GetTabFrame()->GetTab(0), pGeneral);
  pPane->GetTabFrame()->SetFocusedTab(pGeneral);
  Frame({});
  iWidget* pPage = pGeneral->GetContentFrame();
  // Widgets report global positions here, so the page's origin is subtracted to get offsets within
  // the tab.
  const cVector3f vPage = pPage->GetGlobalPosition();
  cWidgetButton* pCompound = pPane->GetCompoundButton();
  ASSERT_NE(pCompound, nullptr);
  EXPECT_NEAR(pCompound->GetGlobalPosition().x - vPage.x, 10, 1e-3f);
  EXPECT_NEAR(pCompound->GetGlobalPosition().y - vPage.y, 10, 1e-3f);
  EXPECT_NEAR(pCompound->GetSize().x, pPage->GetSize().x - 20, 1e-3f);
  // Holds the lower edge of the last widget checked, relative to the page. A button at 10 that is
  // 20 high gives 30, so the name input is expected at 35.
  float fBottom = pCompound->GetGlobalPosition().y - vPage.y + pCompound->GetSize().y;
  for (iEdInput* pInput : std::initializer_list<iEdInput*>{pPane->GetNameInput(), pPane->GetPositionInput(),
                                                           pPane->GetRotationInput(), pPane->GetScaleInput()}) {
    ASSERT_NE(pInput, nullptr);
    SCOPED_TRACE(cString::To8Char(pInput->GetLabelWidget()->GetText()));
    const cVector3f vPos = pInput->GetHandle()->GetGlobalPosition() - vPage;
    EXPECT_NEAR(vPos.x, 10, 1e-3f);
    EXPECT_NEAR(vPos.y, fBottom + 5, 1e-3f);
    fBottom = vPos.y + pInput->GetHandle()->GetSize().y;
  }

  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Exposure"));
  Frame({});
  const std::pair<cEdInputNumber*, int> vRows[] = {{pPane->GetExposureInput(), cTypeExposureArea::eProp_Exposure},
                                                   {pPane->GetWhitePointInput(), cTypeExposureArea::eProp_WhiteCut},
                                                   {pPane->GetTransitionTimeInput(),
                                                    cTypeExposureArea::eProp_TransitionTime}};
  for (const auto& [pInput, lProp] : vRows) {
    SCOPED_TRACE(lProp);
    ASSERT_NE(pInput, nullptr);
    auto* pBox = dynamic_cast<cWidgetTextBox*>(pInput->GetInputWidget(0));
    ASSERT_NE(pBox, nullptr);
    const size_t lBefore = Steps();
    // The value is set on the area directly, not through the pane, so the box can only show "2" by
    // following the area. It also gives each row the same starting point.
    mpEditor->AddAction(pArea->CreateSetPropertyActionFloat(lProp, 2));
    Frame({});
    EXPECT_EQ(pBox->GetText(), u"2");
    // Showing the value sends no change of its own: the one step is the one added.
    EXPECT_EQ(Steps(), lBefore + 1);
    // Button 0 steps up and button 1 down, and the second click starts from the first one's
    // result: 2 becomes 2.1, then 2.0 again. The comparison has a tolerance because a tenth has no
    // exact float value.
    for (const auto& [lButton, fExpected] : {std::pair{0, 2.1f}, std::pair{1, 2.0f}}) {
      const size_t lSteps = Steps();
      ClickWidget(pBox->GetValueButton(lButton));
      EXPECT_EQ(Steps(), lSteps + 1) << lButton;
      float fValue = 0;
      ASSERT_TRUE(pArea->GetPropertyFloat(lProp, fValue));
      EXPECT_NEAR(fValue, fExpected, 1e-5f) << lButton;
    }
    // This takes back only the down click, so the value returns to 2.1 and not to the 2 set at the
    // start of the row.
    mpEditor->GetActionHandler()->Undo();
    Frame({});
    float fValue = 0;
    ASSERT_TRUE(pArea->GetPropertyFloat(lProp, fValue));
    EXPECT_NEAR(fValue, 2.1f, 1e-5f);
    EXPECT_EQ(pBox->GetText(), u"2.1");
  }
}

TEST_F(MapwrightExposureAreaPaneTest, TwoAreasShowTheGroupPaneAndAStoredAreaWithoutValuesTakesTheDefaults) {
  cEdObjExposureArea* pFirst = NewArea(cVector3f(1, 1, 0));
  cEdObjExposureArea* pSecond = NewArea(cVector3f(-1, 1, 0));
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  cEdEditModeSelect* pSelect = Select({pFirst, pSecond});
  EXPECT_NE(dynamic_cast<iEdEditPaneScnObjGroup*>(pSelect->GetEditPane()), nullptr);

  // The data is created by the type that NewArea recorded, and this test deletes it at the end.
  iEdObjectData* pData = mpType->CreateData();
  ASSERT_NE(pData, nullptr);
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("ExposureArea");
  // Only the ID and name are written. With the three tone values left out of the element, loading
  // must still succeed and fill them in as 0, 10 and 1.
  pElement->SetAttributeInt("ID", 77);
  pElement->SetAttributeString("Name", "Stored");
  ASSERT_TRUE(pData->LoadFromElement(pElement));
  EXPECT_FLOAT_EQ(pData->GetFloat(cTypeExposureArea::eProp_Exposure), 0);
  EXPECT_FLOAT_EQ(pData->GetFloat(cTypeExposureArea::eProp_WhiteCut), 10);
  EXPECT_FLOAT_EQ(pData->GetFloat(cTypeExposureArea::eProp_TransitionTime), 1);
  delete pData;
}

}  // namespace
}  // namespace vyke
