// The "Building irradiance sets" window in the level editor: it builds the queued sets of the open
// map one after the other on the map's generator, one step per frame, labels the set and the
// progress (each label as wide as its text), moves its two bars by the formulas of its layout,
// skips a set removed while it waits, and previews and closes when the queue is done. A build
// action opens it; a second one while it is open is dropped.

#include "editor/map/EdWindowIrradianceSetsBuildStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Mapwright.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/EdIrradianceSetActions.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/resources/FontData.h"
#include "engine/scene/LightBox.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/app/MapwrightFixture.h"

namespace vyke {
namespace {

using cBuildWindow = cEdWindowIrradianceSetsBuildStatus;

class IrradianceSetBuildWindowTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    for (int i = 0; i < 3; ++i) Pass();
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    ASSERT_GE(mpMap->GetIrradianceSetNum(), 1);
    ASSERT_EQ(mpMap->GetIrradianceSet(0)->GetName(), "Default");
  }

  cBuildWindow* OpenWindow() const {
    for (iEdPopUp* pPopUp : mpEditor->GetWindowHandler()->GetPopUps())
      if (auto* pWindow = dynamic_cast<cBuildWindow*>(pPopUp)) return pWindow;
    return nullptr;
  }
  int OpenWindowNum() const {
    int lNum = 0;
    for (iEdPopUp* pPopUp : mpEditor->GetWindowHandler()->GetPopUps())
      if (dynamic_cast<cBuildWindow*>(pPopUp)) ++lNum;
    return lNum;
  }
  // Registers a window with the sets queued, as "Build all sets" does, and brings it up to the
  // frame of its first update: the one that starts the first set.
  cBuildWindow* Build(const std::vector<tString>& avSets) {
    auto* pWindow = new cBuildWindow(mpEditor);
    for (const tString& sName : avSets) pWindow->AddSet(mpMap->GetIrradianceSet(sName));
    mpEditor->GetWindowHandler()->AddPopUp(pWindow, true, true);
    for (int i = 0; i < 10 && (pWindow->GetSetLabel() == nullptr || pWindow->GetSetLabel()->GetText().empty()); ++i)
      Pass();
    return pWindow;
  }
  static std::string Text(cWidgetLabel* apLabel) { return apLabel ? cString::To8Char(apLabel->GetText()) : ""; }
  // A label that sizes itself to its text: as wide as the text in its font at its font size, and
  // one font height high.
  static void ExpectSizedToText(cWidgetLabel* apLabel) {
    ASSERT_NE(apLabel, nullptr);
    ASSERT_NE(apLabel->GetDefaultFontType(), nullptr);
    const cVector2f& vFont = apLabel->GetDefaultFontSize();
    const float fWidth = apLabel->GetDefaultFontType()->GetLength(vFont, apLabel->GetText());
    EXPECT_GT(fWidth, 0) << Text(apLabel);
    EXPECT_NEAR(apLabel->GetSize().x, fWidth, 0.01f) << Text(apLabel);
    EXPECT_NEAR(apLabel->GetSize().y, vFont.y, 0.01f) << Text(apLabel);
  }

  cVykeMap* mpMap = nullptr;
};

// Sets without probes take BounceNum steps each (3 by default): the start runs the first. The two
// labels size themselves to each text they show.
TEST_F(IrradianceSetBuildWindowTest, BuildsQueuedSetsInOrderAndMovesBarsByThirds) {
  ASSERT_NE(mpMap->AddIrradianceSet("Cave"), nullptr);
  ASSERT_NE(mpMap->AddIrradianceSet("Attic"), nullptr);
  cBuildWindow* pWindow = Build({"Default", "Cave", "Attic"});
  ASSERT_NE(pWindow->GetSetBar(), nullptr);

  struct cStep {
    const char* mpSetLabel;
    const char* mpProgress;
    float mfSetBar;  // share of the bar's width
    float mfAllBar;
  };
  const float fThird = 1.0f / 3;
  const cStep vSteps[] = {
      {"Building set Default, 2 left", "Progress: 1/3", fThird, (0 + fThird) * fThird},
      {"Building set Default, 2 left", "Progress: 1/3", fThird, (0 + fThird) * fThird},
      {"Building set Default, 2 left", "Progress: 2/3", 2 * fThird, (0 + 2 * fThird) * fThird},
      {"Building set Cave, 1 left", "Progress: 1/3", fThird, (1 + fThird) * fThird},
      {"Building set Cave, 1 left", "Progress: 1/3", fThird, (1 + fThird) * fThird},
      {"Building set Cave, 1 left", "Progress: 2/3", 2 * fThird, (1 + 2 * fThird) * fThird},
      {"Building set Attic, 0 left", "Progress: 1/3", fThird, (2 + fThird) * fThird},
      {"Building set Attic, 0 left", "Progress: 1/3", fThird, (2 + fThird) * fThird},
      {"Building set Attic, 0 left", "Progress: 2/3", 2 * fThird, (2 + 2 * fThird) * fThird},
  };
  for (size_t i = 0; i < std::size(vSteps); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) Pass();
    EXPECT_EQ(Text(pWindow->GetSetLabel()), vSteps[i].mpSetLabel);
    EXPECT_EQ(Text(pWindow->GetProgressLabel()), vSteps[i].mpProgress);
    // Both labels follow their texts (the set name changes the set label's width).
    ExpectSizedToText(pWindow->GetSetLabel());
    ExpectSizedToText(pWindow->GetProgressLabel());
    EXPECT_NEAR(pWindow->GetSetBar()->GetSize().x, vSteps[i].mfSetBar * cBuildWindow::kBarWidth, 0.01f);
    EXPECT_NEAR(pWindow->GetAllBar()->GetSize().x, vSteps[i].mfAllBar * cBuildWindow::kBarWidth, 0.01f);
  }

  // The bars on screen: the lower one filled in the build window's blue up to its width.
  Shot();
  const cVector3f vAll = pWindow->GetAllBar()->GetGlobalPosition();
  const float fAllWidth = (2 + 2 * fThird) * fThird * cBuildWindow::kBarWidth;
  const cColor blue(0, 0, 0.8f, 1);
  EXPECT_TRUE(Near(Pixel(vAll.x + 2, vAll.y + 5), blue, 0.02f));
  EXPECT_TRUE(Near(Pixel(vAll.x + fAllWidth - 3, vAll.y + 5), blue, 0.02f));
  EXPECT_FALSE(Near(Pixel(vAll.x + fAllWidth + 8, vAll.y + 5), blue, 0.1f));
  // Where the layout puts them in the 400 x 150 window: the upper bar (two thirds of 360 now)
  // from (20, 70), the lower from (20, 85), each 10 high.
  ASSERT_EQ(pWindow->GetBGWidget()->GetSize(), cVector2f(400, 150));
  const cVector3f vCorner = pWindow->GetBGWidget()->GetGlobalPosition();
  const float fSetWidth = 2 * fThird * 360;
  struct cProbe {
    float mfX, mfY;
    bool mbBlue;
  };
  const cProbe vProbes[] = {
      {22, 72, true},  {20 + fSetWidth - 3, 78, true}, {20 + fSetWidth + 8, 75, false}, {17, 75, false},
      {22, 67, false}, {22, 82.5f, false},             {22, 87, true},                  {22, 93, true},
      {22, 98, false},
  };
  for (const cProbe& probe : vProbes) {
    SCOPED_TRACE(testing::Message() << probe.mfX << ", " << probe.mfY);
    const cColor at = Pixel(vCorner.x + probe.mfX, vCorner.y + probe.mfY);
    if (probe.mbBlue) EXPECT_TRUE(Near(at, blue, 0.02f));
    else EXPECT_FALSE(Near(at, blue, 0.1f));
  }

  // The last step, then the empty queue previews and closes the window.
  for (int i = 0; i < 4 && OpenWindow(); ++i) Pass();
  EXPECT_EQ(OpenWindow(), nullptr);
}

// Fault mended: the queue keeps set IDs, so a set undone away while it waits is skipped, not built
// through a pointer to a destroyed set, and a set renamed meanwhile ("Name new Set") is still built.
TEST_F(IrradianceSetBuildWindowTest, SkipsASetRemovedWhileQueued) {
  ASSERT_NE(mpMap->AddIrradianceSet("Cave"), nullptr);
  ASSERT_NE(mpMap->AddIrradianceSet("Attic"), nullptr);
  cBuildWindow* pWindow = Build({"Default", "Cave", "Attic"});
  EXPECT_EQ(Text(pWindow->GetSetLabel()), "Building set Default, 2 left");
  mpMap->RemoveIrradianceSet("Cave");
  mpMap->GetIrradianceSet("Attic")->SetName("Loft");
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(Text(pWindow->GetSetLabel()), "Building set Loft, 0 left");
  // Cave still counts as its third of the whole.
  const float fThird = 1.0f / 3;
  EXPECT_NEAR(pWindow->GetAllBar()->GetSize().x, (2 + fThird) * fThird * cBuildWindow::kBarWidth, 0.01f);
  for (int i = 0; i < 6 && OpenWindow(); ++i) Pass();
  EXPECT_EQ(OpenWindow(), nullptr);
}

TEST_F(IrradianceSetBuildWindowTest, BuildActionOpensOneWindowInItsDirection) {
  cEdIrradianceSet* pDefault = mpMap->GetIrradianceSet("Default");
  cEdActionBuildIrradianceSet onUndo(mpMap, pDefault, true);
  onUndo.Do();
  Pass();
  EXPECT_EQ(OpenWindowNum(), 0);
  onUndo.Undo();
  // While one is open, another request is dropped.
  cEdActionBuildIrradianceSet onDo(mpMap, pDefault, false);
  onDo.Do();
  Pass();
  EXPECT_EQ(OpenWindowNum(), 1);
  ASSERT_NE(OpenWindow(), nullptr);
  EXPECT_EQ(OpenWindow()->GetQueuedNum(), 1u);
  for (int i = 0; i < 10 && OpenWindow(); ++i) Pass();
  EXPECT_EQ(OpenWindow(), nullptr);

  // A name no set has: an empty queue previews and closes on the first update.
  cEdActionBuildIrradianceSet gone(mpMap, nullptr, false);
  gone.Do();
  for (int i = 0; i < 4 && OpenWindow(); ++i) Pass();
  EXPECT_EQ(OpenWindow(), nullptr);
}

// A real probe: its faces render on the main thread a few per frame while the generator's worker
// threads project them; the window counts the steps of all three bounces and closes when done.
TEST_F(IrradianceSetBuildWindowTest, ProbeBuildCountsGeneratorStepsUntilDone) {
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("BoxLight");
  pElement->SetAttributeString("Name", "Probe");
  pElement->SetAttributeUInt("ID", 9001);
  pElement->SetAttributeBool("UseSphericalHarmonics", true);
  pElement->CreateChildElement("Irradiance")->CreateChildElement("Set")->SetAttributeString("SetName", "Default");
  iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
  ASSERT_NE(pObject, nullptr);
  pObject->FinishCreation(true);
  mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(pObject);
  ASSERT_NE(pLight, nullptr);
  ASSERT_TRUE(mpMap->GetIrradianceSet("Default")->HasLight(pLight));
  ASSERT_NE(pLight->GetEngineBoxLight(), nullptr);

  cBuildWindow* pWindow = Build({"Default"});
  EXPECT_EQ(Text(pWindow->GetSetLabel()), "Building set Default, 0 left");
  // (1 probe x 2 + 1) x 3 bounces.
  int lLastDone = -1;
  int lFrames = 0;
  while (OpenWindow() && lFrames < 600) {
    const std::string sProgress = Text(pWindow->GetProgressLabel());
    ASSERT_EQ(sProgress.rfind("Progress: ", 0), 0u) << sProgress;
    const size_t lSlash = sProgress.find('/');
    ASSERT_NE(lSlash, std::string::npos);
    const int lDone = std::stoi(sProgress.substr(10, lSlash - 10));
    EXPECT_EQ(sProgress.substr(lSlash + 1), "9");
    EXPECT_GE(lDone, lLastDone);
    EXPECT_LE(lDone, 9);
    lLastDone = lDone;
    Pass();
    ++lFrames;
  }
  EXPECT_EQ(OpenWindow(), nullptr) << "still building after " << lFrames << " frames";
  EXPECT_GE(lLastDone, 7);
  cLightBox* pBox = pLight->GetEngineBoxLight();
  bool bHasDefault = false;
  for (int i = 0; i < pBox->GetIrradianceSetNum(); ++i) bHasDefault |= pBox->GetIrradianceSet(i)->msName == "Default";
  EXPECT_TRUE(bHasDefault);
}

}  // namespace
}  // namespace vyke
