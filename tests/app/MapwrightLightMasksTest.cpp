// Light masks made and connected as their user does it, input sent through the X server to the
// running editor's window: a box dragged out in the Light Masks mode's front view, the mask picked
// in the Select mode, its pane's "Connect lights" pressed and a point light clicked, which joins
// the mask in one undo step and shows in the pane's drawn list; a click on nothing ends it.

#include <gtest/gtest.h>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdLightMaskConnector.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/map/VykeMap.h"
#include "editor/panes/EdEditPaneLightMask.h"
#include "editor/panes/EdScnObjCreatorPane.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightMask.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/app/DrawnRows.h"
#include "tests/app/LiveEditorFixture.h"

namespace vyke {
namespace {

// Puts together a script of mouse input and checks, which RunScript carries out at the end of each
// test. Positions are passed as lambdas, so they are worked out when their step comes up and the
// widget or view is in place. Checks sit in Do steps for the same reason, and locals captured by
// reference carry results such as the new light, the mask and the undo count from one step to the
// next. World points reach the window through FrontToSet, and LastCreated finds a new object by
// way of the undo list.
class MapwrightLightMasksTest : public test::cLiveEditorFixture {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only returns from that function; the macro makes this
    // one stop as well, before mpEditor is used.
    ASSERT_NO_FATAL_FAILURE(cLiveEditorFixture::SetUp());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }
  void ClickWorld(const cVector3f& avWorld) {
    // The point is captured by value because the parameter is gone by the time the step runs.
    Click([this, avWorld] { return FrontToSet(avWorld); });
  }
  void DragWorld(const cVector3f& avFrom, const cVector3f& avTo) {
    MoveTo([this, avFrom] { return FrontToSet(avFrom); });
    Button(1, true);
    // The stop half way gives the editor a move with the button held before the end point: a drag
    // from (3, 2) to (4, 2) passes (3.5, 2).
    MoveTo([this, avFrom, avTo] { return FrontToSet((avFrom + avTo) * 0.5f); });
    MoveTo([this, avTo] { return FrontToSet(avTo); });
    Button(1, false);
  }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  // Gives null unless the newest undo step is a creation, so it has to be called before any other
  // edit is made.
  iEdScnObject* LastCreated() const {
    iEdAction* pLast = mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo();
    if (pLast == nullptr || pLast->GetName().rfind(u"Create object: ", 0) != 0) return nullptr;
    // The prefix tested above is 15 characters long, so "Create object: Box_1" leaves "Box_1".
    const tWString sName = pLast->GetName().substr(15);
    // Only these two types are searched, lights first; an object of another type is not found even
    // if its creation is the last step.
    for (const char16_t* sType : {u"Light", u"LightMask"}) {
      iEdObjectType* pType = mpMap->GetTypeByName(sType);
      cEdObjectTypeEntry* pEntry = pType ? pType->GetMainEntry() : nullptr;
      if (pEntry == nullptr) continue;
      cEdObjectIterator it;
      pEntry->GetObjectIterator(it, true, false);
      while (it.HasNext()) {
        auto* pObject = dynamic_cast<iEdScnObject*>(it.Next());
        if (pObject && pObject->GetName() == sName) return pObject;
      }
    }
    return nullptr;
  }
  static cVector2f Centre(iWidget* apWidget) {
    const cVector3f v = apWidget->GetGlobalPosition();
    // The position is the top left corner: a widget at (100, 40) of size (60, 20) gives (130, 50).
    return cVector2f(v.x, v.y) + apWidget->GetSize() * 0.5f;
  }

  cVykeMap* mpMap = nullptr;
};

TEST_F(MapwrightLightMasksTest, AMaskIsDraggedOutAndALightClickedIntoIt) {
  cEdEditModeHandler* pModes = mpEditor->GetEditModeHandler();
  iEdEditMode* pLights = pModes->GetEditMode(u"Lights");
  iEdEditMode* pMasks = pModes->GetEditMode(u"LightMasks");
  auto* pSelect = dynamic_cast<cEdEditModeSelect*>(pModes->GetEditMode(u"Select"));
  // A failed assert here ends the whole test before steps that need these pointers are added.
  // Inside a Do lambda it leaves only that lambda.
  ASSERT_NE(pLights, nullptr);
  ASSERT_NE(pMasks, nullptr);
  ASSERT_NE(pSelect, nullptr);

  // A point light at (3, 2).
  ClickWidget(SidebarButton(pLights));
  Frames(2);
  ChooseRow(dynamic_cast<iEdScnObjCreatorPane*>(pLights->GetWindow())->GetSubTypeInput(), 1);
  // The light stands where the button goes down, at (3, 2), which is where it is clicked later on.
  DragWorld(cVector3f(3, 2, 0), cVector3f(4, 2, 0));
  Frames(2);
  iEdObjLight* pLight = nullptr;
  Do([&] {
    pLight = dynamic_cast<iEdObjLight*>(LastCreated());
    ASSERT_NE(pLight, nullptr);
  });

  // The mask: its window lists the box kind; a box from (-2, -1) to (0, 1), then its depth.
  ClickWidget(SidebarButton(pMasks));
  Frames(2);
  Do([&] {
    auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMasks->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->IsActive());
    ASSERT_NE(pWindow->GetSubTypeInput(), nullptr);
    EXPECT_EQ(pWindow->GetSubTypeInput()->GetSelectedValueString(), u"Box");
  });
  size_t lSteps = 0;
  // Counted in a step of its own; read directly in the test body, it would be the number from
  // before the script's input.
  Do([&] { lSteps = Steps(); });
  DragWorld(cVector3f(-2, -1, 0), cVector3f(0, 1, 0));
  ClickWorld(cVector3f(0, 1, 0));
  Frames(2);
  iEdObjLightMask* pMask = nullptr;
  Do([&] {
    // The drag and the click that sets the depth make one step together.
    EXPECT_EQ(Steps(), lSteps + 1);
    pMask = dynamic_cast<iEdObjLightMask*>(LastCreated());
    ASSERT_NE(pMask, nullptr);
    cVector3f vSize;
    ASSERT_TRUE(pMask->GetPropertyVector3f(cTypeLightMaskBox::kPropSize, vSize));
    // The corners (-2, -1) and (0, 1) are 2 apart on both axes, with their middle at (-1, 0). The
    // depth is left unchecked.
    EXPECT_NEAR(vSize.x, 2, 1e-3f);
    EXPECT_NEAR(vSize.y, 2, 1e-3f);
    EXPECT_NEAR(pMask->GetTranslation().x, -1, 1e-3f);
    EXPECT_NEAR(pMask->GetTranslation().y, 0, 1e-3f);
  });

  // Picked with the Select mode: its pane, "Connect lights", then the light.
  ClickWidget(SidebarButton(pSelect));
  Frames(2);
  // The middle of the mask; the light at (3, 2) lies well outside it, so the mask alone is picked.
  ClickWorld(cVector3f(-1, 0, 0));
  Frames(2);
  Do([&] {
    ASSERT_EQ(pSelect->GetSelection()->GetComponents().size(), 1u);
    EXPECT_EQ(pSelect->GetSelection()->GetComponents().front(), pMask);
    auto* pPane = dynamic_cast<cEdEditPaneLightMask*>(pSelect->GetEditPane());
    ASSERT_NE(pPane, nullptr);
    ASSERT_NE(pPane->GetConnectButton(), nullptr);
    EXPECT_EQ(pPane->GetConnectButton()->GetText(), u"Connect lights");
    EXPECT_EQ(pPane->GetLightList()->GetItemNum(), 0);
  });
  // The pane comes up only once the mask is selected, so it is looked up when the click is due.
  Click([pSelect] { return Centre(dynamic_cast<cEdEditPaneLightMask*>(pSelect->GetEditPane())->GetConnectButton()); });
  // Taken after the button press, so the step counted next belongs to the click on the light.
  Do([&] { lSteps = Steps(); });
  ClickWorld(cVector3f(3, 2, 0));
  Frames(3);
  Do([&] {
    EXPECT_EQ(Steps(), lSteps + 1);
    EXPECT_EQ(pLight->GetConnectedLightMask(), pMask);
    auto* pPane = dynamic_cast<cEdEditPaneLightMask*>(pSelect->GetEditPane());
    ASSERT_NE(pPane, nullptr);
    cWidgetListBox* pList = pPane->GetLightList();
    ASSERT_EQ(pList->GetItemNum(), 1);
    EXPECT_EQ(pList->GetItem(0)->GetText(), pLight->GetName());
    // The picture must be taken before pixels are read from it.
    Shot();
    const cVector3f v = pList->GetGlobalPosition();
    // A point 4 pixels inside the lower left corner lies below the single row, so it gives the
    // list's bare background, against which the row's text is then read.
    const test::cRgb list = ShotAt(cVector2f(v.x + 4, v.y + pList->GetSize().y - 4));
    const test::cDrawnRows rows(
        [this](int x, int y) {
          const test::cRgb c = mpShot->At(x, y);
          return test::cDrawnRgb{c.r, c.g, c.b};
        },
        [this](const cVector2f& av) { return WindowPos(av); });
    const test::cRowReading row = rows.ReadRow(pList, 0, pLight->GetName(), {list.r, list.g, list.b});
    EXPECT_TRUE(row.Shows()) << row.Describe();
  });
  // A click on nothing ends the connecting; undo takes the light out again.
  ClickWorld(cVector3f(6, -3, 0));
  // (6, -3) lies outside the mask's box and away from the light, so the click meets neither.
  Frames(2);
  Do([&] {
    // The ending click adds no step of its own. The undo below relies on this: the newest step is
    // still the one that joined the light.
    EXPECT_EQ(Steps(), lSteps + 1);
    auto* pPane = dynamic_cast<cEdEditPaneLightMask*>(pSelect->GetEditPane());
    ASSERT_NE(pPane, nullptr);
    // Having no connector at all counts as not connecting.
    EXPECT_FALSE(pPane->GetConnector() && pPane->GetConnector()->IsConnecting());
    mpEditor->GetActionHandler()->Undo();
    EXPECT_EQ(pLight->GetConnectedLightMask(), nullptr);
  });
  // Has to come before the test body returns, since the steps hold references to its locals.
  RunScript();
}

// The Light Masks window as it opens: 70 high, nothing but the kind input labelled "LightMask" at
// (10, 10), whose list, opened by its arrow, draws the one kind "Box".
TEST_F(MapwrightLightMasksTest, TheLightMasksWindowHoldsOnlyTheBoxKind) {
  iEdEditMode* pMasks = mpEditor->GetEditModeHandler()->GetEditMode(u"LightMasks");
  ASSERT_NE(pMasks, nullptr);
  ClickWidget(SidebarButton(pMasks));
  Frames(2);
  // Filled in by the first Do and used by the later steps, which therefore capture it by
  // reference; it is still null while they are being added.
  cWidgetComboBox* pCombo = nullptr;
  Do([&] {
    auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMasks->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    ASSERT_NE(pWindow->GetBGWidget(), nullptr);
    EXPECT_FLOAT_EQ(pWindow->GetBGWidget()->GetSize().y, 70);
    ASSERT_EQ(pWindow->GetInputs().size(), 1u);
    cEdInputEnum* pKind = pWindow->GetSubTypeInput();
    ASSERT_NE(pKind, nullptr);
    EXPECT_EQ(pWindow->GetInputs().front(), pKind);
    ASSERT_NE(pKind->GetLabelWidget(), nullptr);
    EXPECT_EQ(pKind->GetLabelWidget()->GetText(), u"LightMask");
    // Measured from the window's background, so the result does not depend on where the window
    // stands.
    const cVector3f vAt = pKind->GetHandle()->GetGlobalPosition() - pWindow->GetBGWidget()->GetGlobalPosition();
    EXPECT_FLOAT_EQ(vAt.x, 10);
    EXPECT_FLOAT_EQ(vAt.y, 10);
    ASSERT_EQ(pKind->GetNumValues(), 1);
    EXPECT_EQ(pKind->GetValueString(0), u"Box");
    pCombo = dynamic_cast<cWidgetComboBox*>(pKind->GetInputWidget());
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->GetItemNum(), 1);
  });
  Click([&] {
    const cVector3f v = pCombo->GetGlobalPosition();
    // The arrow is hit 8 pixels in from the right edge at half height: a box 150 wide and 20 high
    // at (20, 30) is clicked at (162, 40).
    return cVector2f(v.x + pCombo->GetSize().x - 8, v.y + pCombo->GetSize().y / 2);
  });
  Frames(2);
  Do([&] {
    Shot();
    // The only row is the highlighted one; its bar's colour beside the text.
    const cVector3f vList = pCombo->GetGlobalPosition() + pCombo->GetListPosition();
    // A row is the font height plus 2, starting 2 below the list's top, so a font 12 high puts its
    // middle at 2 + 7 = 9. Sixteen pixels in from the right edge keeps the sample clear of the
    // short text on the left.
    const test::cRgb bar =
        ShotAt(cVector2f(vList.x + pCombo->GetSize().x - 16, vList.y + 2 + (pCombo->GetDefaultFontSize().y + 2) * 0.5f));
    const test::cDrawnRows rows(
        [this](int x, int y) {
          const test::cRgb c = mpShot->At(x, y);
          return test::cDrawnRgb{c.r, c.g, c.b};
        },
        [this](const cVector2f& av) { return WindowPos(av); });
    const test::cRowReading row = rows.ReadListRow(pCombo, 0, u"Box", {bar.r, bar.g, bar.b});
    EXPECT_TRUE(row.Shows()) << row.Describe();
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
