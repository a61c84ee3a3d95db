// The lens-flare pane in the level editor: cones are typed in degrees and held to a whole turn,
// the multi-iris count is a whole number, and a new multi-iris seed is one undo step.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdEditPaneLensFlare.h"
#include "editor/world/EdObjLensFlare.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/app/ObjectPaneFixture.h"

namespace vyke {
namespace {

// Makes a lens flare, selects it to get its edit pane, and checks that the pane's boxes, buttons
// and tabs agree with the flare's properties in both directions. Input goes from a typed text or
// click through the pane into the flare, where a property getter reads it back. The other way, a
// property is set on the flare directly and reaches the boxes after RequestRefresh and a frame.
// Undo steps are counted around an edit, so the count has to be taken after any setup and just
// before the input it measures.
class MapwrightLensFlarePaneTest : public test::cObjectPaneFixture {
 protected:
  // Starts from -1, which no test expects of a float property, so a getter that writes nothing
  // shows up as a failed comparison and not as a plausible zero.
  float Float(int alId) {
    float fValue = -1;
    mpFlare->GetPropertyFloat(alId, fValue);
    return fValue;
  }
  // The same -1 start as Float: the expected counts and seeds are zero or more, std::rand()
  // included, so a value left unwritten cannot match.
  int Int(int alId) {
    int lValue = -1;
    mpFlare->GetPropertyInt(alId, lValue);
    return lValue;
  }
  // Null until a test assigns it. Float and Int use it unchecked, so a test must make the flare
  // and assert it is not null before calling them.
  cEdObjLensFlare* mpFlare = nullptr;
};

// Covers the conversion between degrees in the box and radians in the flare, the upper bound of a
// cone, and the dropping of a count's fraction, all in one run so that the undo total can be
// checked at the end.
TEST_F(MapwrightLensFlarePaneTest, ConesAreDegreesHeldToATurnAndTheCountIsWhole) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetScaleInput(), nullptr);
  EXPECT_EQ(pPane->GetActiveInput(), nullptr);

  // Puts the inner cone at 1 radian, about 57 degrees, well away from the full turn it is held to
  // below, so that the later entry is a real change. It is set before the undo count is taken and
  // so stays out of it.
  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_InnerFOV, 1);
  pPane->RequestRefresh();
  Frame();
  const size_t lBefore = UndoSteps();
  Enter(pPane, u"Flare Params", pPane->GetOuterFOVInput(), "90");
  // The flare holds radians while the box keeps degrees: 90 typed is stored as pi / 2, about
  // 1.5708, and still reads 90 in the box.
  EXPECT_NEAR(Float(cTypeLensFlare::eProp_OuterFOV), std::numbers::pi_v<float> / 2, 1e-6f);
  EXPECT_NEAR(pPane->GetOuterFOVInput()->GetValue(), 90, 1e-3f);
  // 400 is cut to the bound, 360, and not wrapped round to 40. The flare then holds 2 pi, about
  // 6.2832.
  Enter(pPane, u"Flare Params", pPane->GetInnerFOVInput(), "400");
  EXPECT_NEAR(Float(cTypeLensFlare::eProp_InnerFOV), 2 * std::numbers::pi_v<float>, 1e-5f);
  EXPECT_NEAR(pPane->GetInnerFOVInput()->GetValue(), 360, 1e-3f);
  // The fraction is dropped, not rounded: 7.8 gives 7, where rounding would give 8.
  Enter(pPane, u"Flare Params", pPane->GetCountInput(), "7.8");
  EXPECT_EQ(Int(cTypeLensFlare::eProp_MultiIrisCount), 7);
  // The refresh makes the box write its text anew from the flare's integer, so the check below
  // sees how a whole count is shown: "7", with no decimals.
  pPane->RequestRefresh();
  Frame();
  EXPECT_EQ(pPane->GetCountInput()->GetInputWidget(0)->GetText(), u"7");
  // Three entries, three steps: neither holding 400 to 360, nor cutting 7.8 to 7, nor the refresh
  // adds one of its own.
  EXPECT_EQ(UndoSteps(), lBefore + 3);
}

TEST_F(MapwrightLensFlarePaneTest, ANewSeedIsOneStepThatUndoRestores) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  // A known seed for the undo to come back to, set before the steps are counted.
  mpFlare->SetPropertyInt(cTypeLensFlare::eProp_MultiIrisSeed, 4242);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  // The seed button sits on this tab, which has to be the focused one before the button can be
  // clicked.
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Flare Params"));
  Pass();
  // The button spans the tab less 10.
  EXPECT_FLOAT_EQ(pPane->GetSeedButton()->GetSize().x, pPane->GetTabFrame()->GetSize().x - 10);
  const size_t lBefore = UndoSteps();
  // The button draws its seed from std::rand(), so seeding the generator here makes the draw
  // predictable. The test relies on the button taking the first number after this call; another
  // std::rand() in between would break the match.
  std::srand(7);
  Click(pPane->GetSeedButton());
  for (int i = 0; i < 2; ++i) Frame();
  // Seeding again with the same 7 restarts the sequence, so the next std::rand() repeats the
  // number the button drew.
  std::srand(7);
  const int lDrawn = std::rand();
  // Were the drawn number 4242 itself, the checks below could not tell a new seed from the old
  // one, nor an undo from none.
  ASSERT_NE(lDrawn, 4242);
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_EQ(Int(cTypeLensFlare::eProp_MultiIrisSeed), lDrawn);
  Undo();
  EXPECT_EQ(Int(cTypeLensFlare::eProp_MultiIrisSeed), 4242);
}

// Each box of the two flare tabs, typed into in the window, sets its own property of the flare,
// one undo step each; values set on the flare show in the boxes after a refresh.
TEST_F(MapwrightLensFlarePaneTest, EveryFlareBoxSetsItsOwnPropertyAndShowsItBack) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  // The three tabs after "General", in their order.
  std::vector<tWString> vTabs;
  for (int i = 0; i < pPane->GetTabFrame()->GetTabNum(); ++i) vTabs.push_back(pPane->GetTabFrame()->GetTab(i)->GetText());
  EXPECT_EQ(vTabs, (std::vector<tWString>{u"General", u"Flare Types", u"Flare Params"}));
  const float kPi = std::numbers::pi_v<float>;
  enum eKind { eFloat, eVec2, eVec3 };
  struct {
    const char16_t* msTab;
    const char16_t* msLabel;
    // Chooses the getter the value is read back with, as the flare keeps floats and two- and
    // three-part vectors behind separate calls.
    eKind mKind;
    // The box typed into, counted from 0, and also the component read back from the vector. Single
    // numbers use 0.
    int mlBox;
    const char* mpText;
    int mlId;
    // The value in the flare's own unit, which for a cone is not the typed one: 45 typed is wanted
    // as pi / 4.
    float mfWant;
  } vCases[] = {
      {u"Flare Params", u"Brightness", eFloat, 0, "2.5", cTypeLensFlare::eProp_Brightness, 2.5f},
      {u"Flare Params", u"Glare brightness", eFloat, 0, "0.75", cTypeLensFlare::eProp_GlareBrightness, 0.75f},
      {u"Flare Params", u"Glare StareAt", eFloat, 0, "-0.25", cTypeLensFlare::eProp_GlareStareAt, -0.25f},
      {u"Flare Params", u"Size change based on distance(%)", eFloat, 0, "0.5",
       cTypeLensFlare::eProp_SizeChangeBasedOnDistance, 0.5f},
      {u"Flare Params", u"Glare FOV", eFloat, 0, "45", cTypeLensFlare::eProp_GlareFOV, kPi / 4},
      {u"Flare Params", u"MultiIris texture atlas grid", eVec2, 1, "3", cTypeLensFlare::eProp_MultiIrisTextureAtlasGrid,
       3},
      {u"Flare Params", u"Max Range", eVec2, 1, "7.5", cTypeLensFlare::eProp_RangeMax, 7.5f},
      {u"Flare Params", u"Min Range", eVec2, 0, "1.5", cTypeLensFlare::eProp_RangeMin, 1.5f},
      {u"Flare Params", u"Glare Range", eVec2, 1, "-2", cTypeLensFlare::eProp_GlareRange, -2},
      {u"Flare Params", u"Source size", eVec3, 2, "4", cTypeLensFlare::eProp_SourceSize, 4},
      {u"Flare Types", u"Anamorphic size", eVec2, 0, "0.5", cTypeLensFlare::eProp_SubType + 0, 0.5f},
      {u"Flare Types", u"Halo size", eVec2, 1, "0.75", cTypeLensFlare::eProp_SubType + 1, 0.75f},
      {u"Flare Types", u"MultiIris size", eVec2, 0, "1.25", cTypeLensFlare::eProp_SubType + 2, 1.25f},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.msLabel));
    iEdInput* pInput = Input<iEdInput>(pPane, c.msLabel);
    ASSERT_NE(pInput, nullptr);
    // Counted afresh for each row, so one row's missing or extra step is reported under its own
    // label and does not spoil the rows after it.
    const size_t lBefore = UndoSteps();
    Enter(pPane, c.msTab, pInput, c.mpText, c.mlBox);
    EXPECT_EQ(UndoSteps(), lBefore + 1);
    // No row wants -99, so a property the getter does not write fails the comparison at the end of
    // the loop.
    float fGot = -99;
    if (c.mKind == eFloat) {
      mpFlare->GetPropertyFloat(c.mlId, fGot);
    } else if (c.mKind == eVec2) {
      cVector2f v(-99, -99);
      mpFlare->GetPropertyVector2f(c.mlId, v);
      // Looks at the typed component alone; what the entry does to the vector's other components
      // is not checked here.
      fGot = v[c.mlBox];
    } else {
      cVector3f v(-99, -99, -99);
      mpFlare->GetPropertyVector3f(c.mlId, v);
      fGot = v[c.mlBox];
    }
    EXPECT_NEAR(fGot, c.mfWant, 1e-5f);
  }

  // The three switches of one id each, clicked.
  struct {
    const char16_t* msTab;
    const char16_t* msLabel;
    // The eProp_SubType ids are the ones the size rows above use. One id stands for one kind of
    // flare, and the type of the getter or setter called with it decides whether its switch, size,
    // material or colour is meant.
    int mlId;
  } vSwitches[] = {{u"Flare Types", u"Anamorphic active", cTypeLensFlare::eProp_SubType + 0},
                   {u"Flare Types", u"Halo active", cTypeLensFlare::eProp_SubType + 1},
                   {u"Flare Types", u"MultiIris active", cTypeLensFlare::eProp_SubType + 2},
                   {u"Flare Params", u"Shrink when occluded", cTypeLensFlare::eProp_ShrinkWhenOccluded},
                   {u"Flare Params", u"Use parent mesh for occlusion", cTypeLensFlare::eProp_UseParentMeshForOcclusion},
                   {u"Flare Params", u"Mul Glare with MultiIris", cTypeLensFlare::eProp_MulMultiIrisWithGlare}};
  for (const auto& c : vSwitches) {
    SCOPED_TRACE(cString::To8Char(c.msLabel));
    auto* pBox = Input<cEdInputBool>(pPane, c.msLabel);
    ASSERT_NE(pBox, nullptr);
    bool bBefore = false;
    // The state is read and not assumed, so the test asks only that a click turns the switch over,
    // whatever it started as.
    ASSERT_TRUE(mpFlare->GetPropertyBool(c.mlId, bBefore));
    // The rows lie on two tabs, so each brings its own to the front before its box is clicked.
    pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(c.msTab));
    Pass();
    const size_t lBefore = UndoSteps();
    Click(pBox->GetInputWidget(0));
    for (int i = 0; i < 2; ++i) Frame();
    // Begins equal to the old state, so that a getter which writes nothing fails the check for a
    // change.
    bool bAfter = bBefore;
    mpFlare->GetPropertyBool(c.mlId, bAfter);
    EXPECT_NE(bAfter, bBefore);
    EXPECT_EQ(UndoSteps(), lBefore + 1);
  }

  // Set on the flare: the boxes show it, the cone in degrees and the grid whole.
  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_GlareFOV, kPi / 3);
  mpFlare->SetPropertyVector2f(cTypeLensFlare::eProp_MultiIrisTextureAtlasGrid, cVector2f(4, 2));
  mpFlare->SetPropertyColor(cTypeLensFlare::eProp_SubType + 1, cColor(0.25f, 0.5f, 0.75f, 1));
  pPane->RequestRefresh();
  Frame();
  // pi / 3 radians on the flare is 60 degrees in the box; the tolerance takes up the rounding of
  // the conversion.
  EXPECT_NEAR(pPane->GetGlareFOVInput()->GetValue(), 60, 1e-3f);
  auto* pGrid = Input<cEdInputVec2>(pPane, u"MultiIris texture atlas grid");
  ASSERT_NE(pGrid, nullptr);
  // Compared as text and not as a number, since "4.0" would have the right value but not the
  // whole-number form.
  EXPECT_EQ(pGrid->GetInputWidget(0)->GetText(), u"4");
  EXPECT_EQ(pGrid->GetInputWidget(1)->GetText(), u"2");
  auto* pHaloColor = Input<cEdInputColor>(pPane, u"Halo color");
  ASSERT_NE(pHaloColor, nullptr);
  EXPECT_EQ(pHaloColor->GetValue(), cColor(0.25f, 0.5f, 0.75f, 1));

  // Every other kind of box shows what the flare holds after a refresh, and the refresh itself
  // adds no step: switches, a material name, plain numbers (the size change as the fraction it
  // is), the whole count, the other cones in degrees, two- and three-box values.
  mpFlare->SetPropertyBool(cTypeLensFlare::eProp_SubType + 1, false);
  mpFlare->SetPropertyBool(cTypeLensFlare::eProp_SubType + 2, true);
  mpFlare->SetPropertyBool(cTypeLensFlare::eProp_ShrinkWhenOccluded, true);
  mpFlare->SetPropertyBool(cTypeLensFlare::eProp_UseParentMeshForOcclusion, false);
  // A material the home folder holds, as the box shows only files it finds.
  mpFlare->SetPropertyString(cTypeLensFlare::eProp_SubType + 2, cString::To8Char(mHome.Folder().Path("res/grid.mat")));
  // These values differ from the ones typed into the same boxes earlier, such as 3.5 against 2.5
  // for the brightness, so a box that missed the refresh would still show its old number and fail.
  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_Brightness, 3.5f);
  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_GlareBrightness, 1.25f);
  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_GlareStareAt, -0.5f);
  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_SizeChangeBasedOnDistance, 0.25f);
  mpFlare->SetPropertyInt(cTypeLensFlare::eProp_MultiIrisCount, 5);
  // The cones are given in radians and looked for in degrees below: pi / 6 as 30, pi as 180.
  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_InnerFOV, kPi / 6);
  mpFlare->SetPropertyFloat(cTypeLensFlare::eProp_OuterFOV, kPi);
  mpFlare->SetPropertyVector2f(cTypeLensFlare::eProp_SubType + 0, cVector2f(0.25f, 0.5f));
  mpFlare->SetPropertyVector2f(cTypeLensFlare::eProp_RangeMax, cVector2f(4, 8));
  mpFlare->SetPropertyVector2f(cTypeLensFlare::eProp_RangeMin, cVector2f(0.5f, 1));
  mpFlare->SetPropertyVector2f(cTypeLensFlare::eProp_GlareRange, cVector2f(-1, 2));
  mpFlare->SetPropertyVector3f(cTypeLensFlare::eProp_SourceSize, cVector3f(1, 2, 3));
  // Taken after the direct settings, so that only the refresh is measured. Filling a box from the
  // flare must not count as an edit, or each refresh would leave steps the user never made.
  const size_t lBeforeRefresh = UndoSteps();
  pPane->RequestRefresh();
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBeforeRefresh);
  for (const auto& [sLabel, bWant] : {std::pair{u"Halo active", false}, std::pair{u"MultiIris active", true},
                                      std::pair{u"Shrink when occluded", true},
                                      std::pair{u"Use parent mesh for occlusion", false}}) {
    auto* pSwitch = Input<cEdInputBool>(pPane, sLabel);
    ASSERT_NE(pSwitch, nullptr) << cString::To8Char(sLabel);
    EXPECT_EQ(pSwitch->GetValue(), bWant) << cString::To8Char(sLabel);
  }
  auto* pIrisMaterial = Input<cEdInputFile>(pPane, u"MultiIris material");
  ASSERT_NE(pIrisMaterial, nullptr);
  // Looks for the file name within the box's text, so the check does not depend on which folders
  // stand in front of it.
  EXPECT_NE(pIrisMaterial->GetValueText().find(u"grid.mat"), tWString::npos);
  // The count is an integer on the flare but is read here through the same number box type as the
  // floats, hence 5.0 in this list.
  for (const auto& [sLabel, fWant] :
       {std::pair{u"Brightness", 3.5f}, std::pair{u"Glare brightness", 1.25f}, std::pair{u"Glare StareAt", -0.5f},
        std::pair{u"Size change based on distance(%)", 0.25f}, std::pair{u"MultiIris count", 5.0f},
        std::pair{u"InnerFOV", 30.0f}, std::pair{u"OuterFOV", 180.0f}}) {
    auto* pNumber = Input<cEdInputNumber>(pPane, sLabel);
    ASSERT_NE(pNumber, nullptr) << cString::To8Char(sLabel);
    EXPECT_NEAR(pNumber->GetValue(), fWant, 1e-3f) << cString::To8Char(sLabel);
  }
  for (const auto& [sLabel, vWant] :
       {std::pair{u"Anamorphic size", cVector2f(0.25f, 0.5f)}, std::pair{u"Max Range", cVector2f(4, 8)},
        std::pair{u"Min Range", cVector2f(0.5f, 1)}, std::pair{u"Glare Range", cVector2f(-1, 2)}}) {
    auto* pPair = Input<cEdInputVec2>(pPane, sLabel);
    ASSERT_NE(pPair, nullptr) << cString::To8Char(sLabel);
    EXPECT_EQ(pPair->GetValue(), vWant) << cString::To8Char(sLabel);
  }
  auto* pSource = Input<cEdInputVec3>(pPane, u"Source size");
  ASSERT_NE(pSource, nullptr);
  EXPECT_EQ(pSource->GetValue(), cVector3f(1, 2, 3));
}

// "Flare Params" stacks from (5, 22): the seed button a full row wide less 10 and 20 high, 5
// below it "Brightness", 5 below that the groups; 4 between the inputs of a group, 10 after it.
// "Flare Types" stacks its blocks from (5, 22): 4 within a block, 10 after its size.
TEST_F(MapwrightLensFlarePaneTest, TheFlareTabsStackTheirInputsByTheirSpacings) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  cWidgetButton* pSeed = pPane->GetSeedButton();
  ASSERT_NE(pSeed, nullptr);
  EXPECT_EQ(pSeed->GetText(), u"Change MultiIris seed");
  EXPECT_FLOAT_EQ(pSeed->GetLocalPosition().x, 5);
  EXPECT_FLOAT_EQ(pSeed->GetLocalPosition().y, 22);
  EXPECT_FLOAT_EQ(pSeed->GetSize().y, 20);
  // The 10 less is the margin of 5 at the left, where the button starts, and the same at the
  // right.
  EXPECT_FLOAT_EQ(pSeed->GetSize().x, pPane->GetTabFrame()->GetTab(u"Flare Params")->GetSize().x - 10);

  // Walks down a column of inputs, each wanted at the bottom of the one before plus its own gap.
  // The ASSERT inside leaves only this lambda, so an input that is not found ends its own column
  // while the test goes on to the next.
  auto Stack = [&](float afTop, const std::vector<std::pair<const char16_t*, float>>& avRows) {
    float fBottom = afTop;
    for (const auto& [sLabel, fGap] : avRows) {
      SCOPED_TRACE(cString::To8Char(sLabel));
      iEdInput* pInput = Input<iEdInput>(pPane, sLabel);
      ASSERT_NE(pInput, nullptr);
      EXPECT_FLOAT_EQ(pInput->GetHandle()->GetLocalPosition().x, 5);
      EXPECT_FLOAT_EQ(pInput->GetHandle()->GetLocalPosition().y, fBottom + fGap);
      // Carries on from where the row really is, not from where it was wanted, so one misplaced
      // row fails by itself and does not push every later row out.
      fBottom = pInput->GetHandle()->GetLocalPosition().y + pInput->GetHandle()->GetSize().y;
    }
  };
  // The column starts at the seed button's bottom, 22 + 20 = 42, which puts "Brightness" at 47.
  Stack(22 + 20, {{u"Brightness", 5},
                  {u"MultiIris count", 5},
                  {u"MultiIris texture atlas grid", 4},
                  {u"Use parent mesh for occlusion", 10},
                  {u"Shrink when occluded", 4},
                  {u"Mul Glare with MultiIris", 4},
                  {u"Max Range", 10},
                  {u"Min Range", 4},
                  {u"InnerFOV", 10},
                  {u"OuterFOV", 4},
                  {u"Glare brightness", 10},
                  {u"Glare FOV", 4},
                  {u"Glare StareAt", 4},
                  {u"Glare Range", 4},
                  {u"Source size", 10},
                  {u"Size change based on distance(%)", 10}});
  // No button stands above this column, so its first row has a gap of 0 and lies at 22 itself.
  // Each gap of 10 begins a new block.
  Stack(22, {{u"Anamorphic active", 0},
             {u"Anamorphic material", 4},
             {u"Anamorphic color", 4},
             {u"Anamorphic size", 4},
             {u"Halo active", 10},
             {u"Halo material", 4},
             {u"Halo color", 4},
             {u"Halo size", 4},
             {u"MultiIris active", 10},
             {u"MultiIris material", 4},
             {u"MultiIris color", 4},
             {u"MultiIris size", 4}});
}

// Every number box of "Flare Params", typed past its bound, holds the bound; a box without one keeps
// what was typed; each box's up or down button then moves it by its own step. The two-box and
// three-box inputs carry no captions, and the atlas grid shows whole numbers.
TEST_F(MapwrightLensFlarePaneTest, EveryParamsBoxHoldsItsBoundsAndStepsByItsOwnStep) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  const struct {
    const char16_t* msLabel;
    int mlBox;
    const char* msTyped;
    // What the box shows once the typed text has been taken: the bound if the text lay past it,
    // else the number typed.
    float mfHeld;
    int mlButton;  // 0 up, 1 down
    // What the box shows after one click from the held value. Each row held at a bound uses the
    // button that leads away from it, as 360 down to 345, because a step towards the bound would
    // show nothing.
    float mfStepped;
  } vRows[] = {
      {u"Brightness", 0, "-1", 0, 0, 0.1f},
      {u"MultiIris count", 0, "-3", 0, 0, 1},
      {u"MultiIris texture atlas grid", 0, "0", 1, 0, 2},
      {u"MultiIris texture atlas grid", 1, "-4", 1, 0, 2},
      {u"Max Range", 0, "-1", 0, 0, 0.1f},
      {u"Min Range", 1, "-1", 0, 0, 0.1f},
      {u"InnerFOV", 0, "-20", 0, 0, 15},
      {u"OuterFOV", 0, "400", 360, 1, 345},
      {u"Glare brightness", 0, "-1", 0, 0, 0.25f},
      {u"Glare FOV", 0, "500", 360, 1, 345},
      {u"Glare StareAt", 0, "-7", -7, 0, -6.9f},
      {u"Glare Range", 0, "-3", -3, 0, -2.5f},
      {u"Source size", 1, "-2", 0, 0, 0.5f},
      {u"Size change based on distance(%)", 0, "1.5", 1, 1, 0.9f},
      {u"Size change based on distance(%)", 0, "-0.5", 0, 0, 0.1f},
  };
  // Reads the number the user sees and not the input's stored value. std::stof throws on a text
  // with no number in it, so an emptied box also fails the test.
  auto Shown = [](cWidgetTextBox* apBox) { return std::stof(cString::To8Char(apBox->GetText())); };
  for (const auto& r : vRows) {
    SCOPED_TRACE(cString::To8Char(r.msLabel) + " " + r.msTyped);
    // Asked for by the type that counts boxes, so one loop can serve single numbers as well as the
    // two- and three-box inputs.
    auto* pInput = Input<cEdInputNumberArray>(pPane, r.msLabel);
    ASSERT_NE(pInput, nullptr);
    if (pInput->GetBoxNum() > 1) {
      EXPECT_EQ(pInput->GetCaptionNum(), 0);
    }
    auto* pBox = dynamic_cast<cWidgetTextBox*>(pInput->GetInputWidget(r.mlBox));
    ASSERT_NE(pBox, nullptr);
    Enter(pPane, u"Flare Params", pInput, r.msTyped, r.mlBox);
    EXPECT_NEAR(Shown(pBox), r.mfHeld, 1e-4f);
    // Has to follow the entry, as the step is measured from the held value: 400 typed into
    // "OuterFOV" becomes 360, and one click down makes it 345.
    Click(pBox->GetValueButton(r.mlButton));
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_NEAR(Shown(pBox), r.mfStepped, 1e-4f);
    // The view compares the characters; comparing the two pointers would depend on whether equal
    // literals share storage.
    if (std::u16string_view(r.msLabel) == u"MultiIris texture atlas grid") {
      EXPECT_EQ(pBox->GetText().find(u'.'), tWString::npos);
    }
  }
  // The stepped cones reach the flare in radians.
  EXPECT_NEAR(Float(cTypeLensFlare::eProp_OuterFOV), cMath::ToRad(345), 1e-5f);
  EXPECT_NEAR(Float(cTypeLensFlare::eProp_GlareFOV), cMath::ToRad(345), 1e-5f);
  // The row typed -20, which was held at 0, and one step up brought it to 15 degrees, about 0.2618
  // radians.
  EXPECT_NEAR(Float(cTypeLensFlare::eProp_InnerFOV), cMath::ToRad(15), 1e-5f);
}

// Each block's material box browses from the billboards' folder and the name it is given becomes
// the flare's material of that kind; its colour picked in the picker becomes that kind's colour; each
// in one undo step.
TEST_F(MapwrightLensFlarePaneTest, EachBlocksMaterialAndColourSetTheirOwnKind) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  // This array and the two after it share one index, which is also the offset from eProp_SubType,
  // so their order must stay that of the flare's kinds.
  const char16_t* const kNames[3] = {u"Anamorphic", u"Halo", u"MultiIris"};
  // Two hex digits each for red, green, blue and alpha: "FF0000FF" is opaque red, cColor(1, 0, 0,
  // 1) in the list below.
  const char* const kHex[3] = {"FF0000FF", "00FF00FF", "0000FFFF"};
  const cColor kColors[3] = {cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), cColor(0, 0, 1, 1)};
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Flare Types"));
  Pass();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int lId = cTypeLensFlare::eProp_SubType + i;
    auto* pMaterial = Input<cEdInputFile>(pPane, tWString(kNames[i]) + u" material");
    ASSERT_NE(pMaterial, nullptr);
    EXPECT_EQ(pMaterial->GetStartFolder(), mpEditor->GetLookupDir(2));
    const std::string sFile = "grid.mat";
    size_t lBefore = UndoSteps();
    // The name as the browser hands it back (a typed name is refused by the box).
    pMaterial->SetValueString(mHome.Folder().Path("res/grid.mat"), true);
    for (int f = 0; f < 2; ++f) Frame();
    EXPECT_EQ(UndoSteps(), lBefore + 1);
    tString sStored;
    ASSERT_TRUE(mpFlare->GetPropertyString(lId, sStored));
    // A search and not an equality, as the stored name may carry folders in front of the file.
    EXPECT_NE(sStored.find(sFile), tString::npos) << sStored;
    // The later kinds are still without one.
    for (int j = i + 1; j < 3; ++j) {
      // Only later kinds can be checked this way, since the earlier ones already hold the same
      // file name and would not show a stray write.
      ASSERT_TRUE(mpFlare->GetPropertyString(cTypeLensFlare::eProp_SubType + j, sStored));
      EXPECT_EQ(sStored, "") << j;
    }

    auto* pColor = Input<cEdInputColor>(pPane, tWString(kNames[i]) + u" color");
    ASSERT_NE(pColor, nullptr);
    // Counted again, because giving the material has just added a step.
    lBefore = UndoSteps();
    Click(pColor->GetSwatch());
    for (int f = 0; f < 2; ++f) Frame();
    cWidgetTextBox* pHex = nullptr;
    cWidgetButton* pOk = nullptr;
    ASSERT_TRUE(FindPickerHexAndOk(pHex, pOk)) << "no colour picker";
    Click(pHex);
    TypeOver(kHex[i], 10);
    for (int f = 0; f < 2; ++f) Frame();
    Click(pOk);
    for (int f = 0; f < 2; ++f) Frame();
    // One step for the whole visit to the picker: opening it and typing the hex value add none
    // besides the colour that is taken over.
    EXPECT_EQ(UndoSteps(), lBefore + 1);
    cColor color;
    ASSERT_TRUE(mpFlare->GetPropertyColor(lId, color));
    EXPECT_EQ(color, kColors[i]);
  }
  // No kind took another's values.
  for (int i = 0; i < 3; ++i) {
    // Read again once all three are set. The check inside the loop sees a kind right after its own
    // change, and would miss a later kind overwriting an earlier one.
    cColor color;
    ASSERT_TRUE(mpFlare->GetPropertyColor(cTypeLensFlare::eProp_SubType + i, color));
    EXPECT_EQ(color, kColors[i]) << i;
  }
}

// "General" holds the name, the two culling switches, position and rotation, each 5 below the one
// before from the compound button at (10, 10); there is no size; the switches reach the flare.
TEST_F(MapwrightLensFlarePaneTest, TheGeneralTabStacksNameCullingPositionAndRotation) {
  mpFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(mpFlare, nullptr);
  auto* pPane = Select<cEdEditPaneLensFlare>(mpFlare);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetScaleInput(), nullptr);
  cWidgetTab* pGeneral = pPane->GetTabFrame()->GetTab(u"General");
  ASSERT_NE(pGeneral, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pGeneral);
  Pass();
  iWidget* pPage = pGeneral->GetContentFrame();
  // The page's corner in the window, taken off the global positions below so that they can be
  // compared with the layout's own numbers.
  const cVector3f vPage = pPage->GetGlobalPosition();
  cWidgetButton* pCompound = pPane->GetCompoundButton();
  ASSERT_NE(pCompound, nullptr);
  EXPECT_NEAR(pCompound->GetGlobalPosition().x - vPage.x, 10, 1e-3f);
  EXPECT_NEAR(pCompound->GetGlobalPosition().y - vPage.y, 10, 1e-3f);
  // 20 less than the page: the margin of 10 on the left and the same on the right.
  EXPECT_NEAR(pCompound->GetSize().x, pPage->GetSize().x - 20, 1e-3f);
  float fBottom = pCompound->GetGlobalPosition().y - vPage.y + pCompound->GetSize().y;
  for (const char16_t* sLabel : {u"Name", u"Distance Culling", u"Culled by fog", u"Position", u"Rotation"}) {
    SCOPED_TRACE(cString::To8Char(sLabel));
    iEdInput* pInput = Input<iEdInput>(pPane, sLabel);
    ASSERT_NE(pInput, nullptr);
    const cVector3f vPos = pInput->GetHandle()->GetGlobalPosition() - vPage;
    EXPECT_NEAR(vPos.x, 10, 1e-3f);
    EXPECT_NEAR(vPos.y, fBottom + 5, 1e-3f);
    // The next row is measured from this one's real bottom, so a single wrong gap gives a single
    // failure.
    fBottom = vPos.y + pInput->GetHandle()->GetSize().y;
  }
  for (const auto& [sLabel, lId] : {std::pair{u"Distance Culling", iEdScnObject::kPropCulledByDistance},
                                    std::pair{u"Culled by fog", iEdScnObject::kPropCulledByFog}}) {
    SCOPED_TRACE(cString::To8Char(sLabel));
    bool bBefore = false;
    ASSERT_TRUE(mpFlare->GetPropertyBool(lId, bBefore));
    // Counted anew for each switch, so each click has to add exactly one step by itself.
    const size_t lBefore = UndoSteps();
    Click(Input<cEdInputBool>(pPane, sLabel)->GetInputWidget(0));
    for (int i = 0; i < 2; ++i) Frame();
    bool bAfter = bBefore;
    ASSERT_TRUE(mpFlare->GetPropertyBool(lId, bAfter));
    EXPECT_NE(bAfter, bBefore);
    EXPECT_EQ(UndoSteps(), lBefore + 1);
  }
}

}  // namespace
}  // namespace vyke
