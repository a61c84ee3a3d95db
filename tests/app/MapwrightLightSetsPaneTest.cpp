// The irradiance-set controls of a box light's pane in the level editor: a light in no set has no
// "SH Probe" tab and may join any set; joining a new set is one undo step after which the pane
// shows the tab with the new set, and undoing it takes the light out again. The new set is named
// in the modal "Name new Set" window, which refuses an empty or taken name and is closed by
// undoing the step that opened it.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/EdEditPaneLightSets.h"
#include "editor/map/EdWindowIrradianceSetName.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "tests/app/ObjectPaneFixture.h"

namespace vyke {
namespace {

class MapwrightLightSetsPaneTest : public test::cObjectPaneFixture {
 protected:
  cEdWindowIrradianceSetName* NameWindow() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pFound = dynamic_cast<cEdWindowIrradianceSetName*>(pWindow)) return pFound;
    return nullptr;
  }
  // Replaces the focused text box's text and presses Enter, by keys.
  void TypeAndEnter(const char* asText) {
    TypeOver(asText, 20);
    for (int i = 0; i < 2; ++i) Frame();
  }
  // The light's pane, its "Add to new IrrSet as SH probe" clicked.
  cEdObjBoxLight* AddToNewSet() {
    auto* pLight = Make<cEdObjBoxLight>(u"Light.Box", u"Ambience");
    auto* pPane = pLight ? Select<cEdEditPaneLightSets>(pLight) : nullptr;
    if (pPane == nullptr) return nullptr;
    pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Light"));
    Pass();
    Click(pPane->GetAddToNewButton());
    for (int i = 0; i < 3; ++i) Frame();
    return pLight;
  }
};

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
  // The name window offers the made-up name, all selected; Enter keeps it.
  cEdWindowIrradianceSetName* pNaming = NameWindow();
  ASSERT_NE(pNaming, nullptr);
  ASSERT_NE(pNaming->GetTextBox(), nullptr);
  EXPECT_EQ(pNaming->GetTextBox()->GetText(), u"NewIrrSet_1");
  EXPECT_EQ(mpSet->GetFocusedWidget(), pNaming->GetTextBox());
  mpEngine->GetGui()->ForwardKeyPress(cKeyPress(eKey_Return, 0, 0));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(NameWindow(), nullptr);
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

TEST_F(MapwrightLightSetsPaneTest, TheNewSetTakesTheTypedNameAndARedoMakesItAgain) {
  ASSERT_NE(mpMap->AddIrradianceSet("Cellar"), nullptr);
  cEdObjBoxLight* pLight = AddToNewSet();
  ASSERT_NE(pLight, nullptr);
  ASSERT_NE(NameWindow(), nullptr);

  // An empty or taken name keeps the window open with a message box, and the set its name.
  const std::pair<const char*, const char16_t*> aRefused[] = {{"", u"Name must not be empty"},
                                                              {"Cellar", u"Name already in use"}};
  for (const auto& [sName, sMessage] : aRefused) {
    SCOPED_TRACE(sName);
    const int lPopUps = mpSet->GetPopUpCount();
    TypeAndEnter(sName);
    EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1);
    // The box's "OK" has the focus; its window shows the message.
    auto* pOK = dynamic_cast<cWidgetButton*>(mpSet->GetFocusedWidget());
    ASSERT_NE(pOK, nullptr);
    EXPECT_EQ(pOK->GetText(), u"OK");
    bool bMessage = false;
    for (iWidget* pChild : pOK->GetParent()->GetChildren()) bMessage |= pChild->GetText() == sMessage;
    EXPECT_TRUE(bMessage);
    ASSERT_NE(NameWindow(), nullptr);
    EXPECT_TRUE(NameWindow()->IsActive());
    EXPECT_NE(mpMap->GetIrradianceSet("NewIrrSet_1"), nullptr);
    Click(pOK);
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps);
    Click(NameWindow()->GetTextBox());
  }

  TypeAndEnter("Vault");
  EXPECT_EQ(NameWindow(), nullptr);
  EXPECT_EQ(mpMap->GetIrradianceSet("NewIrrSet_1"), nullptr);
  cEdIrradianceSet* pVault = mpMap->GetIrradianceSet("Vault");
  ASSERT_NE(pVault, nullptr);
  EXPECT_TRUE(pVault->HasLight(pLight));
  auto* pPane = dynamic_cast<cEdEditPaneLightSets*>(mpSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(Rows(pPane->GetOwnSetList()), std::vector<std::string>{"Vault"});

  // Undone and redone, the set comes back under the typed name with the light in it.
  Undo();
  EXPECT_EQ(mpMap->GetIrradianceSet("Vault"), nullptr);
  EXPECT_TRUE(pLight->GetIrradianceSetNames().empty());
  mpEditor->GetActionHandler()->Redo();
  for (int i = 0; i < 2; ++i) Frame();
  pVault = mpMap->GetIrradianceSet("Vault");
  ASSERT_NE(pVault, nullptr);
  EXPECT_TRUE(pVault->HasLight(pLight));
  EXPECT_EQ(mpMap->GetIrradianceSet("NewIrrSet_1"), nullptr);
}

TEST_F(MapwrightLightSetsPaneTest, UndoingTheOpeningStepClosesTheNameWindowWithoutRenaming) {
  cEdObjBoxLight* pLight = AddToNewSet();
  ASSERT_NE(pLight, nullptr);
  ASSERT_NE(NameWindow(), nullptr);
  mpSet->SetFocusedWidget(nullptr);
  Undo();
  EXPECT_EQ(NameWindow(), nullptr);
  EXPECT_EQ(mpMap->GetIrradianceSetNum(), 1);
  EXPECT_TRUE(pLight->GetIrradianceSetNames().empty());
  // The redone step makes the set under its first name again.
  mpEditor->GetActionHandler()->Redo();
  for (int i = 0; i < 2; ++i) Frame();
  ASSERT_NE(mpMap->GetIrradianceSet("NewIrrSet_1"), nullptr);
  EXPECT_TRUE(mpMap->GetIrradianceSet("NewIrrSet_1")->HasLight(pLight));
}

// The naming window as drawn: 150 x 70, its text box at (20, 35), 110 x 20 (its text and caret
// taken away so that the box's background shows whole).
TEST_F(MapwrightLightSetsPaneTest, TheNameWindowDrawsItsBoxAtItsLayoutPlace) {
  ASSERT_NE(AddToNewSet(), nullptr);
  cEdWindowIrradianceSetName* pNaming = NameWindow();
  ASSERT_NE(pNaming, nullptr);
  ASSERT_EQ(pNaming->GetBGWidget()->GetSize(), cVector2f(150, 70));
  mpSet->SetFocusedWidget(nullptr);
  pNaming->GetTextBox()->SetText(u"");
  for (int i = 0; i < 2; ++i) Pass();
  Shot();
  const cVector3f vCorner = pNaming->GetBGWidget()->GetGlobalPosition();
  const cColor box = mpSkin->GetGfx(eGuiSkinGfx_TextBoxBackground)->GetVertex(0).mCol;
  // The first and last place of the box's colour along a line 4 units inside its corner, looked
  // for from 4 units outside it; borders take up to 3 units.
  const auto Extent = [&](bool abAcross, float afFrom, float afTo) {
    float fFirst = -100, fLast = -100;
    for (float t = afFrom - 4; t < afTo + 4; t += 0.5f) {
      const cColor at = abAcross ? Pixel(vCorner.x + t, vCorner.y + 35 + 4) : Pixel(vCorner.x + 20 + 4, vCorner.y + t);
      if (!Near(at, box, 3.0f / 255)) continue;
      if (fFirst < -99) fFirst = t;
      fLast = t;
    }
    return std::pair<float, float>(fFirst, fLast);
  };
  const auto [fLeft, fRight] = Extent(true, 20, 130);
  EXPECT_NEAR(fLeft, 20, 3.5f);
  EXPECT_NEAR(fRight, 130, 3.5f);
  const auto [fTop, fBottom] = Extent(false, 35, 55);
  EXPECT_NEAR(fTop, 35, 3.5f);
  EXPECT_NEAR(fBottom, 55, 3.5f);
}

}  // namespace
}  // namespace vyke
