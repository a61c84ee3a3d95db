// The probes of the "Manage SH" window: the probe list shows a set's box lights in the set's own
// order with the lights the Select mode has selected marked; picking rows selects those lights;
// ">" moves them out of "Default" into the destination set and "Remove probes" takes them out of
// the shown set, each as one undo step after which the selected light's pane lists its new sets;
// "Clone" copies a set with its probes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/map/EdEditPaneLightSets.h"
#include "editor/map/EdWindowIrradianceSets.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTransaction.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "tests/app/ObjectPaneFixture.h"

namespace vyke {
namespace {

class IrradianceSetsWindowProbesTest : public test::cObjectPaneFixture {
 protected:
  // Edit > Manage SH, by clicks on the main menu.
  cEdWindowIrradianceSets* Open() {
    cWidgetMenuItem* pManage = MenuItemOf(OpenMainMenu(u"Edit"), u"Manage SH");
    if (pManage == nullptr || !pManage->IsEnabled()) return nullptr;
    Click(pManage);
    for (int i = 0; i < 2; ++i) Frame();
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pFound = dynamic_cast<cEdWindowIrradianceSets*>(pWindow)) return pFound;
    return nullptr;
  }
  void Pick(cWidgetListBox* apList, int alRow) {
    apList->SetSelectedItem(alRow, true, true);
    for (int i = 0; i < 3; ++i) Frame();
  }
  static int RowOf(cWidgetListBox* apList, const tWString& asText) {
    for (int i = 0; i < apList->GetItemNum(); ++i)
      if (apList->GetItem(i)->GetText() == asText) return i;
    return -1;
  }
  static std::vector<std::string> Names(const cEdIrradianceSet* apSet) {
    std::vector<std::string> vNames;
    for (cEdObjBoxLight* pLight : apSet->GetLights()) vNames.push_back(cString::To8Char(pLight->GetName()));
    return vNames;
  }
  cEdEditPaneLightSets* Pane() const { return dynamic_cast<cEdEditPaneLightSets*>(mpSelect->GetEditPane()); }
};

TEST_F(IrradianceSetsWindowProbesTest, ProbesMoveToTheDestinationAndLeaveTheSetAndThePaneFollows) {
  cEdIrradianceSet* pDefault = mpMap->GetIrradianceSet(0);
  cEdIrradianceSet* pCave = mpMap->AddIrradianceSet("Cave");
  ASSERT_NE(pCave, nullptr);
  // Names in an order that differs from creation, so a list sorted by name would show.
  for (const char16_t* sName : {u"Zeta", u"Alpha", u"Mid"}) {
    auto* pLight = Make<cEdObjBoxLight>(u"Light.Box", sName);
    ASSERT_NE(pLight, nullptr);
    pDefault->AddLight(pLight);
  }
  cEdWindowIrradianceSets* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  Pick(pWindow->GetSetList(), 0);
  cWidgetListBox* pProbes = pWindow->GetProbeList();
  EXPECT_EQ(Rows(pProbes), Names(pDefault));
  ASSERT_EQ(pWindow->GetDestinationList()->GetItemNum(), 1);
  EXPECT_EQ(pWindow->GetDestinationList()->GetItem(0)->GetText(), u"Cave");

  // A picked row selects its light, which shows its pane with "Default" as its one set.
  const int lRow = RowOf(pProbes, u"Mid");
  ASSERT_GE(lRow, 0);
  Pick(pProbes, lRow);
  auto* pMid = static_cast<cEdObjBoxLight*>(pProbes->GetItem(lRow)->GetUserData());
  ASSERT_TRUE(mpSelect->GetSelection()->HasObject(pMid));
  ASSERT_NE(Pane(), nullptr);
  EXPECT_EQ(Rows(Pane()->GetOwnSetList()), std::vector<std::string>{"Default"});
  EXPECT_TRUE(pWindow->GetButton(u">")->IsEnabled());

  // ">" by a click: one step; the light leaves "Default" for "Cave" and its pane says so.
  const size_t lSteps = UndoSteps();
  Click(pWindow->GetButton(u">"));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  EXPECT_TRUE(pCave->HasLight(pMid));
  EXPECT_FALSE(pDefault->HasLight(pMid));
  ASSERT_NE(Pane(), nullptr);
  EXPECT_EQ(Rows(Pane()->GetOwnSetList()), std::vector<std::string>{"Cave"});

  // In "Cave" the light's row is marked, as the Select mode has it; "Remove probes" takes it out.
  Pick(pWindow->GetSetList(), 1);
  ASSERT_EQ(Rows(pProbes), std::vector<std::string>{"Mid"});
  EXPECT_EQ(pProbes->GetMultiSelectedItemNum(), 1);
  Click(pWindow->GetButton(u"Remove probes"));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lSteps + 2);
  EXPECT_FALSE(pCave->HasLight(pMid));
  EXPECT_EQ(pProbes->GetItemNum(), 0);
  ASSERT_NE(Pane(), nullptr);
  EXPECT_EQ(Pane()->GetProbeTab(), nullptr);
}

// "Clone" makes one step "Clone IrrSet": a set of the next free clone name with the source's
// settings but Priority and Preview, and its probes, which stay in the source as well. Settings
// equal to a new set's are no actions of it; undo takes the clone away, redo brings it back whole.
TEST_F(IrradianceSetsWindowProbesTest, CloneIsOneStepWithTheSettingsAndProbesOfItsSource) {
  cEdIrradianceSet* pCave = mpMap->AddIrradianceSet("Cave");
  ASSERT_NE(pCave, nullptr);
  ASSERT_NE(mpMap->AddIrradianceSet("Cave_clone_1"), nullptr);
  std::vector<cEdObjBoxLight*> vLights;
  for (const char16_t* sName : {u"North", u"South"}) {
    vLights.push_back(Make<cEdObjBoxLight>(u"Light.Box", sName));
    ASSERT_NE(vLights.back(), nullptr);
    pCave->AddLight(vLights.back());
  }
  pCave->SetBounceNum(5);
  pCave->SetQuality(0);
  pCave->SetUseFog(false);
  pCave->SetPriority(4);
  pCave->SetPreview(false);
  cEdWindowIrradianceSets* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);

  struct cCase {
    int mlRow;
    const char* msClone;
    size_t mlActions;  // the add, the changed settings, the probes
  };
  const cCase vCases[] = {{1, "Cave_clone_2", 1 + 3 + 2}, {0, "Default_clone_1", 1}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msClone);
    Pick(pWindow->GetSetList(), c.mlRow);
    cEdIrradianceSet* pSource = mpMap->GetIrradianceSet(c.mlRow);
    const size_t lSteps = UndoSteps();
    Click(pWindow->GetButton(u"Clone"));
    for (int i = 0; i < 2; ++i) Frame();
    ASSERT_EQ(UndoSteps(), lSteps + 1);
    auto* pStep = dynamic_cast<cEdTransaction*>(mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo());
    ASSERT_NE(pStep, nullptr);
    EXPECT_EQ(pStep->GetName(), u"Clone IrrSet");
    EXPECT_EQ(pStep->GetDoneNum(), c.mlActions);
    EXPECT_EQ(Rows(pWindow->GetSetList()).back(), c.msClone);

    for (int lRound = 0; lRound < 2; ++lRound) {
      SCOPED_TRACE(lRound);
      cEdIrradianceSet* pClone = mpMap->GetIrradianceSet(c.msClone);
      ASSERT_NE(pClone, nullptr);
      EXPECT_EQ(pClone->GetBounceNum(), pSource->GetBounceNum());
      EXPECT_EQ(pClone->GetQuality(), pSource->GetQuality());
      EXPECT_EQ(pClone->GetUseFog(), pSource->GetUseFog());
      EXPECT_FLOAT_EQ(pClone->GetLightBoost(), 1);
      EXPECT_EQ(pClone->GetPriority(), 0);
      EXPECT_TRUE(pClone->GetPreview());
      EXPECT_EQ(Names(pClone), Names(pSource));
      for (cEdObjBoxLight* pLight : pSource->GetLights()) EXPECT_TRUE(pSource->HasLight(pLight));
      Undo();
      EXPECT_EQ(mpMap->GetIrradianceSet(c.msClone), nullptr);
      for (cEdObjBoxLight* pLight : vLights) EXPECT_EQ(pLight->GetIrradianceSetNames().count(c.msClone), 0u);
      mpEditor->GetActionHandler()->Redo();
      for (int i = 0; i < 2; ++i) Frame();
    }
  }
}

}  // namespace
}  // namespace vyke
