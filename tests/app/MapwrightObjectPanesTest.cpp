// The panes of sounds, decals, billboards, fog areas and compounds in the level editor: each is
// shown in the right-hand column for one selected object, laid out as its rows say, and every
// value typed into it is one undo step on the open map.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/Mapwright.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/map/VykeMap.h"
#include "editor/panes/EdEditPaneBillboard.h"
#include "editor/panes/EdEditPaneCompound.h"
#include "editor/panes/EdEditPaneDecal.h"
#include "editor/panes/EdEditPaneFogArea.h"
#include "editor/panes/EdEditPaneSound.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdPickMethod.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/app/ObjectPaneFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

using MapwrightObjectPanesTest = test::cObjectPaneFixture;

// The object's distances are set to differ from those in its sound file, so the test can tell an
// undo that restores the object's own values from one that reads the file again.
TEST_F(MapwrightObjectPanesTest, ANewSoundFileTakesItsDistancesAndOneUndoRestoresFileAndDistances) {
  auto* pSound = Make<cEdObjSound>(u"Sound", u"Hum");
  ASSERT_NE(pSound, nullptr);
  ASSERT_TRUE(pSound->SetPropertyString(cTypeSound::eProp_SoundEntityFile, "hum.snt"));
  // hum.snt itself holds 4 and 7.25, as the information rows below show. Were the undo to take the
  // distances from the file, it would give those numbers instead of 3 and 9.
  pSound->SetPropertyFloat(cTypeSound::eProp_MinDistance, 3);
  pSound->SetPropertyFloat(cTypeSound::eProp_MaxDistance, 9);
  pSound->SetPropertyBool(cTypeSound::eProp_UseCustomProperties, true);
  auto* pPane = Select<cEdEditPaneSound>(pSound);
  ASSERT_NE(pPane, nullptr);
  // The General tab holds only name, active and position.
  EXPECT_EQ(pPane->GetRotationInput(), nullptr);
  EXPECT_EQ(pPane->GetScaleInput(), nullptr);
  EXPECT_TRUE(pPane->GetCustomPropertiesBox()->IsChecked());
  // The rows describe the sound file, not the object: MinDist reads 4 while the object's own
  // minimum is 3.
  EXPECT_EQ(Rows(pPane->GetInfoList()),
            (std::vector<std::string>{"MinDist: 4", "MaxDist: 7.25", "Use3D: false", "Looped: true", "Streamed: true"}));

  const size_t lBefore = UndoSteps();
  Enter(pPane, u"Sound", pPane->GetSoundInput(), "door.snt");
  // File, minimum and maximum all change, yet they must form a single step; with three steps, the
  // one Undo below would leave the object half restored.
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  float fMin = 0, fMax = 0;
  pSound->GetPropertyFloat(cTypeSound::eProp_MinDistance, fMin);
  pSound->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fMax);
  EXPECT_FLOAT_EQ(fMin, 2);
  EXPECT_FLOAT_EQ(fMax, 20);
  tString sFile;
  pSound->GetPropertyString(cTypeSound::eProp_SoundEntityFile, sFile);
  // Just the file name is compared, so the check holds whatever folder the stored path carries.
  EXPECT_EQ(cString::GetFileName(sFile), "door.snt");
  EXPECT_EQ(Rows(pPane->GetInfoList()).at(1), "MaxDist: 20");

  Undo();
  // The variables still hold 2, 20 and door.snt from the reads above, so a getter that wrote
  // nothing would fail the checks that follow.
  pSound->GetPropertyFloat(cTypeSound::eProp_MinDistance, fMin);
  pSound->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fMax);
  pSound->GetPropertyString(cTypeSound::eProp_SoundEntityFile, sFile);
  EXPECT_FLOAT_EQ(fMin, 3);
  EXPECT_FLOAT_EQ(fMax, 9);
  EXPECT_EQ(cString::GetFileName(sFile), "hum.snt");
  EXPECT_EQ(UndoSteps(), lBefore);
}

// The two distance boxes share one input but are entered separately. Each entry must leave the
// other distance as it was.
TEST_F(MapwrightObjectPanesTest, TheSecondDistanceBoxChangesOnlyTheMaximumAndTheListSitsWhereItsRowSays) {
  auto* pSound = Make<cEdObjSound>(u"Sound", u"Door");
  ASSERT_NE(pSound, nullptr);
  pSound->SetPropertyFloat(cTypeSound::eProp_MinDistance, 1);
  pSound->SetPropertyFloat(cTypeSound::eProp_MaxDistance, 5);
  auto* pPane = Select<cEdEditPaneSound>(pSound);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetInfoList()->GetItemNum(), 0);  // no sound data, no information

  const size_t lBefore = UndoSteps();
  // The last argument chooses the box: 1 is the maximum, 0 the minimum.
  Enter(pPane, u"Sound", pPane->GetDistanceInput(), "12", 1);
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  float fMin = 0, fMax = 0;
  pSound->GetPropertyFloat(cTypeSound::eProp_MinDistance, fMin);
  pSound->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fMax);
  EXPECT_FLOAT_EQ(fMin, 1);
  EXPECT_FLOAT_EQ(fMax, 12);
  // The opposite direction: the minimum goes from 1 to 0.5, and the 12 typed before must survive.
  Enter(pPane, u"Sound", pPane->GetDistanceInput(), "0.5", 0);
  pSound->GetPropertyFloat(cTypeSound::eProp_MinDistance, fMin);
  pSound->GetPropertyFloat(cTypeSound::eProp_MaxDistance, fMax);
  EXPECT_FLOAT_EQ(fMin, 0.5f);
  EXPECT_FLOAT_EQ(fMax, 12);

  // The information list: 15 from the page's left, 10 below the "Sound Data" row, as wide as
  // the page less 30 and 150 high, drawn in the list background.
  iWidget* pPage = pPane->GetTabFrame()->GetTab(u"Sound")->GetContentFrame();
  const cVector3f vPage = pPage->GetGlobalPosition();
  // 35 is the top of the "Sound Data" row within the page; adding the row's own height and the gap
  // of 10 gives the top of the list.
  const float fTop = vPage.y + 35 + pPane->GetSoundInput()->GetHandle()->GetSize().y + 10;
  // The list starts 15 in and is 30 narrower than the page, which leaves 15 free on the right too:
  // on a page 300 wide it would run from 15 to 285.
  const float fRight = vPage.x + 15 + pPage->GetSize().x - 30;
  Shot();
  const cColor kList = SkinColor(eGuiSkinGfx_ListBoxBackground);
  // The probes sit just inside the expected edges: page left + 20 is 5 inside the left edge, and
  // 145 down is 5 above the bottom edge at 150. The tolerance is three steps of an 8-bit colour
  // channel.
  EXPECT_TRUE(Near(Pixel(vPage.x + 20, fTop + 145), kList, 3.0f / 255));
  EXPECT_TRUE(Near(Pixel(fRight - 20, fTop + 145), kList, 3.0f / 255));
  // The outer probes, 6 beyond the right edge and 6 below the bottom, catch a list that is too
  // large; the inner ones alone would accept it.
  EXPECT_FALSE(Near(Pixel(fRight + 6, fTop + 145), kList, 3.0f / 255));
  EXPECT_FALSE(Near(Pixel(vPage.x + 20, fTop + 156), kList, 3.0f / 255));
}

// A sound pane browses from the folder of the file the last sound pane held; after one that
// held none, from the sounds' lookup folder.
TEST_F(MapwrightObjectPanesTest, TheSoundFileBrowserStartsWhereTheLastSoundPanesFileWas) {
  auto* pHum = Make<cEdObjSound>(u"Sound", u"Hum");
  auto* pBare = Make<cEdObjSound>(u"Sound", u"Bare");
  auto* pDoor = Make<cEdObjSound>(u"Sound", u"Door");
  ASSERT_TRUE(pHum && pBare && pDoor);
  ASSERT_TRUE(pHum->SetPropertyString(cTypeSound::eProp_SoundEntityFile, "hum.snt"));
  ASSERT_TRUE(pDoor->SetPropertyString(cTypeSound::eProp_SoundEntityFile, "door.snt"));
  // Both sides are normalised so that two spellings of one folder compare equal. Unlike canonical,
  // weakly_canonical does not fail when the path does not exist.
  const auto Folder = [](const tWString& asPath) { return fs::weakly_canonical(fs::path(cString::To8Char(asPath))); };
  // The pane is built before the one it replaces goes, so each step passes through no selection.
  const auto Show = [&](cEdObjSound* apSound) {
    // Selecting nothing takes the current pane away, so the folder it leaves behind is settled
    // before the next pane is built and reads it.
    mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({}));
    for (int i = 0; i < 3; ++i) Frame();
    // This has to be an EXPECT: a gtest ASSERT returns without a value, which does not compile in
    // a lambda that returns a pointer.
    EXPECT_EQ(mpSelect->GetEditPane(), nullptr);
    return Select<cEdEditPaneSound>(apSound);
  };
  // This pane is shown just for what it leaves behind: the folder of hum.snt, where the next pane
  // must start.
  ASSERT_NE(Show(pHum), nullptr);
  cEdEditPaneSound* pPane = Show(pBare);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(Folder(pPane->GetSoundInput()->GetStartFolder()), Folder(mHome.Folder().Path("res")));
  // Door has a file of its own, in the same folder as Hum's, yet its browser must start in the
  // lookup folder, because the pane before it was Bare's and held no file.
  pPane = Show(pDoor);
  ASSERT_NE(pPane, nullptr);
  const tWString sLookup = mpEditor->GetLookupDir(4);
  EXPECT_EQ(pPane->GetSoundInput()->GetStartFolder(), sLookup);
  // Guards the check above: if the lookup folder were the res folder, the two starting points
  // could not be told apart.
  EXPECT_NE(Folder(sLookup), Folder(mHome.Folder().Path("res")));
}

// Layer n is stored as the offset 0.01 + 0.09 * ((n - 0.5) / 32)^2 and turned back into a layer
// for display. The half keeps each layer in the middle of its band, so cutting off the fraction on
// the way back gives n again.
TEST_F(MapwrightObjectPanesTest, DecalLayersMapToOffsetsAndTheSubDivisionsFollowTheMaterial) {
  auto* pDecal = Make<cEdObjDecal>(u"Decal", u"Stain");
  ASSERT_NE(pDecal, nullptr);
  auto* pPane = Select<cEdEditPaneDecal>(pDecal);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetActiveInput(), nullptr);
  EXPECT_FALSE(pPane->GetSubDivInput()->GetHandle()->IsEnabled());  // no material
  EXPECT_FLOAT_EQ(pPane->GetLayerInput()->GetValue(), 0);          // the default offset 0 is below layer 1

  struct cCase {
    const char* msTyped;
    float mfOffset;
    int mlShown;
  };
  // For 32 the offset is 0.01 + 0.09 * 0.984375^2, about 0.0972; for 1 it is about 0.010022. For 0
  // the half goes negative, and squaring it gives the same offset as layer 1.
  const cCase kCases[] = {
      {"32", 0.01f + 0.09f * (31.5f / 32) * (31.5f / 32), 32},
      {"1", 0.01f + 0.09f * (0.5f / 32) * (0.5f / 32), 1},
      // Layer 0 lies as far below layer 1 as layer 1 above it, and shows as 1 again.
      {"0", 0.01f + 0.09f * (0.5f / 32) * (0.5f / 32), 1},
  };
  for (const cCase& c : kCases) {
    const size_t lBefore = UndoSteps();
    Enter(pPane, u"Decal", pPane->GetLayerInput(), c.msTyped);
    // The box must be filled again from the stored offset before it is read. Otherwise it could
    // still show the typed 0, and the change to 1 would go unseen.
    pPane->RequestRefresh();
    Frame();
    // No layer yields a negative offset, so -1 cannot pass for a stored value.
    float fOffset = -1;
    pDecal->GetPropertyFloat(cTypeDecal::eProp_Offset, fOffset);
    EXPECT_NEAR(fOffset, c.mfOffset, 1e-6f) << c.msTyped;
    EXPECT_FLOAT_EQ(pPane->GetLayerInput()->GetValue(), static_cast<float>(c.mlShown)) << c.msTyped;
    // At most one step, not exactly one: typing 0 after 1 leads to the offset already stored, so
    // that entry may have nothing to record.
    EXPECT_LE(UndoSteps(), lBefore + 1) << c.msTyped;
  }

  // An offset between layers, as a stored or newly placed decal has, shows the layer below it:
  // sqrt(0.04 / 0.09) * 32 + 0.5 = 21.8, the decal's draw order 21.
  mpEditor->AddAction(pDecal->CreateSetPropertyActionFloat(cTypeDecal::eProp_Offset, 0.05f));
  pPane = Select<cEdEditPaneDecal>(pDecal);
  ASSERT_NE(pPane, nullptr);
  EXPECT_FLOAT_EQ(pPane->GetLayerInput()->GetValue(), 21);

  // A material that does not load is not taken.
  const size_t lBefore = UndoSteps();
  Enter(pPane, u"Decal", pPane->GetMaterialInput(), "missing.mat");
  EXPECT_EQ(UndoSteps(), lBefore);
  tString sMaterial;
  pDecal->GetPropertyString(cTypeDecal::eProp_Material, sMaterial);
  EXPECT_EQ(sMaterial, "");
  // The refused name stays in the box while the decal's material is still empty, so here the box
  // and the object differ.
  EXPECT_EQ(pPane->GetMaterialInput()->GetValueText(), u"missing.mat");

  Enter(pPane, u"Decal", pPane->GetMaterialInput(), "grid.mat");
  // Compared with the count from before the refused name: of the two entries, just the one for
  // grid.mat is recorded.
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  cEdInputEnum* pSubDiv = pPane->GetSubDivInput();
  EXPECT_TRUE(pSubDiv->GetHandle()->IsEnabled());
  ASSERT_EQ(pSubDiv->GetNumValues(), 4);
  // With grid.mat the list reads 0, 1, 2, 3, each entry's text being its own index.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pSubDiv->GetValueString(i), cString::ToStringW(i, 0));
  // Rebuilding the list made no step of its own.
  EXPECT_EQ(UndoSteps(), lBefore + 1);
}

TEST_F(MapwrightObjectPanesTest, ABillboardShowsItsTypeOrPointAndConnectingToNothingDisconnects) {
  auto* pBillboard = Make<cEdObjBillboard>(u"Billboard", u"Glow");
  ASSERT_NE(pBillboard, nullptr);
  struct cCase {
    const char* msStored;
    const char16_t* msShown;
  };
  // "Sideways" is not a type the pane offers, so it stands for any unknown stored value and must
  // show as Point.
  for (const cCase& c : {cCase{"FixedAxis", u"FixedAxis"}, cCase{"Axis", u"Axis"}, cCase{"Sideways", u"Point"}}) {
    pBillboard->SetPropertyString(cTypeBillboard::eProp_Type, c.msStored);
    auto* pPane = Select<cEdEditPaneBillboard>(pBillboard);
    ASSERT_NE(pPane, nullptr);
    EXPECT_EQ(pPane->GetTypeInput()->GetSelectedValueString(), c.msShown) << c.msStored;
    EXPECT_EQ(pPane->GetScaleInput(), nullptr);
    // The selection is emptied after each round, so that the next pane is built from the type
    // stored just before it.
    mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({}));
    for (int i = 0; i < 2; ++i) Frame();
  }

  // The connection is held as a name. This test makes no light called Lamp, and the pane shows the
  // name all the same.
  pBillboard->SetConnectedLight(u"Lamp");
  auto* pPane = Select<cEdEditPaneBillboard>(pBillboard);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetConnectedLightInput()->GetValueText(), u"Lamp");
  // The button stands 5 right of the name box and 12 below the row's top.
  const cVector3f vButton = pPane->GetConnectButton()->GetGlobalPosition();
  const cVector3f vRow = pPane->GetConnectedLightInput()->GetHandle()->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vButton.x - vRow.x, pPane->GetConnectedLightInput()->GetTextBox()->GetSize().x + 5);
  EXPECT_FLOAT_EQ(vButton.y - vRow.y, 12);

  // Counted before the click, so the check at the end also covers the opening of the highlighter,
  // which must add no step.
  const size_t lBefore = UndoSteps();
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Billboard"));
  Pass();
  Click(pPane->GetConnectButton());
  // The click makes the pane create a highlighter and install it as the select mode's selector, in
  // place of the main one.
  ASSERT_NE(pPane->GetHighlighter(), nullptr);
  EXPECT_EQ(mpSelect->GetSelector(), pPane->GetHighlighter());
  // Only lights may be picked: the pane gave the highlighter's filter the light types.
  const cUIPickFilter& filter = pPane->GetHighlighter()->GetFilter();
  EXPECT_EQ(filter.GetName(), "Highlighter filter");
  EXPECT_FALSE(filter.GetAllPass());
  EXPECT_TRUE(filter.GetTypeFilter(mpMap->GetTypeByName(u"Light")));
  EXPECT_FALSE(filter.GetTypeFilter(mpMap->GetTypeByName(u"Billboard")));
  EXPECT_FALSE(pPane->GetHighlighter()->GetFilter().Passes(pBillboard));
  // A click that hits no light.
  pPane->OnLightPicked();
  // Once the pick is over, the highlighter must be gone and the main selector back; otherwise
  // ordinary selecting would still be limited to lights.
  EXPECT_EQ(pPane->GetHighlighter(), nullptr);
  EXPECT_EQ(mpSelect->GetSelector(), mpSelect->GetMainSelector());
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  // Picking nothing counts as a choice: the name goes from "Lamp" to empty, and that is the one
  // step counted above.
  EXPECT_EQ(pBillboard->GetConnectedLightName(), u"");
}

TEST_F(MapwrightObjectPanesTest, AFogAreaSizesByItsScaleAndEachFogValueIsOneStep) {
  auto* pFog = Make<cEdObjFogArea>(u"FogArea", u"Mist");
  ASSERT_NE(pFog, nullptr);
  auto* pPane = Select<cEdEditPaneFogArea>(pFog);
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetScaleInput(), nullptr);
  // The fog area has no separate size value in the pane: its scale input is shown under the label
  // "Size".
  EXPECT_EQ(pPane->GetScaleInput()->GetLabelWidget()->GetText(), u"Size");

  struct cCase {
    const char16_t* msLabel;
    const char* msTyped;
    int mlId;
    float mfStored;
  };
  const cCase kCases[] = {
      {u"Start", "3.5", cTypeFogArea::eProp_Start, 3.5f},
      {u"End", "40", cTypeFogArea::eProp_End, 40},
      // Brightness has a lower bound of 0.
      {u"Brightness", "-2", cTypeFogArea::eProp_Brightness, 0},
      {u"Noise size", "0.3", cTypeFogArea::eProp_NoiseSize, 0.3f},
  };
  // The step count is taken afresh for each value, so one entry that made two steps could not be
  // hidden by another that made none.
  for (const cCase& c : kCases) {
    auto* pInput = Input<cEdInputNumber>(pPane, c.msLabel);
    ASSERT_NE(pInput, nullptr) << cString::To8Char(c.msLabel);
    const size_t lBefore = UndoSteps();
    Enter(pPane, u"Fog", pInput, c.msTyped);
    EXPECT_EQ(UndoSteps(), lBefore + 1) << cString::To8Char(c.msLabel);
    float fValue = -1;
    pFog->GetPropertyFloat(c.mlId, fValue);
    // For Brightness the typed -2 is stored as 0, and the entry still counts as one step.
    EXPECT_FLOAT_EQ(fValue, c.mfStored) << cString::To8Char(c.msLabel);
  }
  // Takes back the last of the four entries, the noise size. Its earlier value was not recorded,
  // so the check is that 0.3 is gone.
  Undo();
  float fSize = -1;
  pFog->GetPropertyFloat(cTypeFogArea::eProp_NoiseSize, fSize);
  EXPECT_NE(fSize, 0.3f);
}

TEST_F(MapwrightObjectPanesTest, ACompoundShowsOnlyTheTransformsItsTypeAllowsAndDestroyingItIsOneStep) {
  const fs::path mesh = mHome.Work() / "cube.dae";
  // The stream is a temporary, closed at the end of this statement, so the mesh is complete on
  // disk before the objects below load it.
  std::ofstream(mesh) << test::CubeDocument();
  mpEngine->GetResources()->AddResourceDir(cString::To16Char(mHome.Work().string()), false);
  iEdScnObject* pA = test::MakeStaticObject(mpMap, "CrateA", 1, mesh.string(), cVector3f(0, 0, 0));
  iEdScnObject* pB = test::MakeStaticObject(mpMap, "CrateB", 2, mesh.string(), cVector3f(2, 0, 0));
  ASSERT_TRUE(pA && pB);
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pA, pB}));
  for (int i = 0; i < 2; ++i) Frame();
  // The compound is made from the current selection, so both crates must be selected, and frames
  // run, before this.
  mpEditor->AddAction(mpSelect->GetSelection()->CreateCompoundAction());
  for (int i = 0; i < 2; ++i) Frame();
  // The action does not hand back the new compound; it is reached through one of its members.
  auto* pCompound = dynamic_cast<cEdObjCompound*>(pA->GetAggregate());
  ASSERT_NE(pCompound, nullptr);
  auto* pType = dynamic_cast<iEdScnObjType*>(pCompound->GetType());
  ASSERT_NE(pType, nullptr);

  // The scale mode belongs to the type, not to this one compound, so it is kept here and put back
  // after the checks. It has to change before the selection, because the pane is built with or
  // without the scale input.
  const int lScaleMode = pType->GetScaleManipulatorMode();
  pType->SetScaleManipulatorMode(iEdScnObjType::eScaleMode_None);
  auto* pPane = Select<cEdEditPaneCompound>(pCompound);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetScaleInput(), nullptr);
  EXPECT_NE(pPane->GetPositionInput(), nullptr);
  // The buttons: as wide as the tab frame less 20 and 25 high, 10 apart.
  const float fWidth = pPane->GetTabFrame()->GetSize().x - 20;
  EXPECT_FLOAT_EQ(pPane->GetDestroyButton()->GetSize().x, fWidth);
  EXPECT_FLOAT_EQ(pPane->GetDestroyButton()->GetSize().y, 25);
  // 25 for the height of the first button plus the gap of 10.
  EXPECT_FLOAT_EQ(pPane->GetSaveButton()->GetLocalPosition().y - pPane->GetDestroyButton()->GetLocalPosition().y, 35);
  pType->SetScaleManipulatorMode(lScaleMode);

  const size_t lBefore = UndoSteps();
  Click(pPane->GetDestroyButton());
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  EXPECT_EQ(pA->GetAggregate(), nullptr);
  EXPECT_EQ(pB->GetAggregate(), nullptr);
  Undo();
  EXPECT_NE(pA->GetAggregate(), nullptr);
  // Both crates must return to one and the same compound. They are compared with each other rather
  // than with pCompound, which may no longer be valid after the destroy step.
  EXPECT_EQ(pA->GetAggregate(), pB->GetAggregate());
}

// A solid material beside the decal one.
class DecalMaterialPaneTest : public test::cObjectPaneFixture {
 protected:
  // The main type written here, soliddiffuse, is the word that the refusal message must name.
  void AddFiles() override {
    mHome.Folder().Write("res/wood.mat", R"(<Material><Main Type="soliddiffuse" /><TextureUnits /></Material>)");
  }
};

// A decal draws only with decal materials: one picked of another kind is not taken, with one
// line in the log and a note in the pane; a map that names one keeps it, and the pane says why
// the decal draws nothing.
TEST_F(DecalMaterialPaneTest, AMaterialOfAnotherKindIsRefusedWhenPickedAndExplainedWhenStored) {
  // One reason serves three places: the log line, the note after a refused pick and the note for a
  // stored material. Just the words in front of it differ.
  const tWString sWhy = u"'wood.mat' is a soliddiffuse material; a decal draws only decal materials";
  auto* pDecal = Make<cEdObjDecal>(u"Decal", u"Stain");
  ASSERT_NE(pDecal, nullptr);
  auto* pPane = Select<cEdEditPaneDecal>(pDecal);
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetNoteLabel(), nullptr);
  // The decal first gets a material it accepts, so the refusal below has something to keep;
  // starting from none, a cleared material would look the same as a kept one.
  Enter(pPane, u"Decal", pPane->GetMaterialInput(), "grid.mat");
  EXPECT_EQ(pPane->GetNoteLabel()->GetText(), u"");
  auto Material = [](cEdObjDecal* apDecal) {
    tString sMaterial;
    apDecal->GetPropertyString(cTypeDecal::eProp_Material, sMaterial);
    return cString::GetFileName(sMaterial);
  };
  ASSERT_EQ(Material(pDecal), "grid.mat");

  const size_t lBefore = UndoSteps();
  {
    // The capture spans this one entry. One line in all may mention wood.mat, and the exact text
    // must occur once, so together the checks rule out a second message from elsewhere.
    test::cLogCapture log;
    Enter(pPane, u"Decal", pPane->GetMaterialInput(), "wood.mat");
    EXPECT_EQ(log.CountContaining("wood.mat"), 1);
    EXPECT_EQ(log.Count("ERROR: Decal 'Stain' does not take material 'wood.mat': " + cString::To8Char(sWhy) + "\n"), 1);
  }
  EXPECT_EQ(UndoSteps(), lBefore);
  EXPECT_EQ(Material(pDecal), "grid.mat");
  EXPECT_EQ(pPane->GetNoteLabel()->GetText(), u"Not taken: " + sWhy);
  EXPECT_TRUE(pPane->GetNoteLabel()->IsVisible());
  // A material it draws with is taken, and the note goes.
  Enter(pPane, u"Decal", pPane->GetMaterialInput(), "grid.mat");
  EXPECT_EQ(Material(pDecal), "grid.mat");
  EXPECT_EQ(pPane->GetNoteLabel()->GetText(), u"");

  // A stored decal that names the solid material keeps it through a save and a reopen.
  cXmlElement root("Decals", nullptr);
  cXmlElement* pElement = root.CreateChildElement("Decal");
  pElement->SetAttributeString("Name", "Plank");
  pElement->SetAttributeInt("ID", 77);
  pElement->SetAttributeInt("MaterialIndex", -1);
  pElement->SetAttributeString("Material", "wood.mat");
  // The decal is built from XML, as a map would give it, and not through the pane's input, so the
  // refusal tested above does not apply and wood.mat stays.
  auto* pStored = Load<cEdObjDecal>(u"Decal", pElement);
  ASSERT_NE(pStored, nullptr);
  EXPECT_EQ(Material(pStored), "wood.mat");
  const tWString sPath = mHome.Folder().Path("plank.map");
  ASSERT_TRUE(mpMap->SaveAs(sPath));
  // Loading replaces the map's objects, so earlier object pointers must not be used from here on;
  // the decal is looked up again by name.
  ASSERT_TRUE(mpMap->Load(sPath));
  for (int i = 0; i < 3; ++i) Frame();
  cEdObjectIterator it;
  mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
  // Cleared first, so that a pointer from before the reload cannot satisfy the check after the
  // loop if no Plank is found.
  pStored = nullptr;
  while (it.HasNext()) {
    iEdObject* pObject = it.Next();
    if (pObject->GetName() == u"Plank") pStored = dynamic_cast<cEdObjDecal*>(pObject);
  }
  ASSERT_NE(pStored, nullptr);
  EXPECT_EQ(Material(pStored), "wood.mat");
  pPane = Select<cEdEditPaneDecal>(pStored);
  ASSERT_NE(pPane, nullptr);
  // Nothing was refused this time, so the note opens with "Nothing is drawn" and gives the same
  // reason.
  EXPECT_EQ(pPane->GetNoteLabel()->GetText(), u"Nothing is drawn: " + sWhy);
}

}  // namespace
}  // namespace vyke
