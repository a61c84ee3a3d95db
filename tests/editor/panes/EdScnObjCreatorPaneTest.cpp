// Creator modes and their creator window on the real window: a mode of the test's own, whose
// window builds every block of the creator pane, placing lamps by clicks in the front view, and
// a shape mode dragging them out. Input goes through the window as a user's would.

#include "editor/panes/EdScnObjCreatorPane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <set>

#include "editor/editmodes/EdEditModeObjectCreator.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdShapeCreator.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSurfacePicker.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "tests/editor/editmodes/ViewportFixture.h"

namespace vyke::test {
namespace {

class cLamp : public iEdScnObject {
 public:
  explicit cLamp(iEdObjectData* apData) : iEdScnObject(apData) {}
};

class cLampData : public iEdScnObjData {
 public:
  explicit cLampData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cLamp(this); }
};

class cLampType : public iEdScnObjType {
 public:
  cLampType(const tWString& asName, const tString& asElement) : iEdScnObjType(asName, asElement) {}
  iEdObjectData* CreateTypeSpecificData() override { return new cLampData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

class cTestCreatorMode;

// Every block, stacked down the pane in the order built. With mbShortcutFirst the window has a
// shortcut of its own before its random rotation block.
class cTestCreatorPane : public iEdScnObjCreatorPane {
 public:
  cTestCreatorPane(iEdEditModeScnObjCreator* apMode, bool abShortcutFirst)
      : iEdScnObjCreatorPane(apMode), mbShortcutFirst(abShortcutFirst) {}
  void OnCreateLayout() override {
    SetPosition(cVector3f(805, 0, 5));
    SetSize(cVector2f(215, 570));
    if (mbShortcutFirst) {
      iWidget* pButton = GetGuiSet()->CreateWidgetButton(cVector3f(190, 5, 0.1f), cVector2f(20, 20), u"X", GetBGWidget());
      AddShortcut(pButton->AddShortcut(0, eKey_X, eGuiMessage_ButtonPressed, cGuiMessageData(), false, false));
    }
    float fY = 5;
    const auto Place = [&](iEdInput* apInput) {
      apInput->SetPosition(cVector3f(5, fY, 0.1f));
      fY += apInput->GetHandle()->GetSize().y + 5;
    };
    const auto PlaceBlock = [&](iWidget* apBlock, iEdInput* apLast) {
      apBlock->SetPosition(cVector3f(5, fY, 0.1f));
      fY += apLast->GetHandle()->GetLocalPosition().y + apLast->GetHandle()->GetSize().y + 5;
    };
    AddSubTypeInput();
    Place(GetSubTypeInput());
    AddBaseNameInput();
    Place(GetBaseNameInput());
    AddSurfaceControls();
    PlaceBlock(GetSurfaceBlock(), GetCreateOnSurfaceInput());
    AddRandomRotationControls();
    PlaceBlock(GetRandomRotationBlock(), GetMaxRotationInput());
    AddRandomScaleControls();
    PlaceBlock(GetRandomScaleBlock(), GetMaxScaleInput());
    AddColorRangeControls();
    Place(GetColorRangeInput());
    Place(GetMinColorInput());
    Place(GetMaxColorInput());
  }
  bool SetUpCreationData(iEdObjectData* apData) override {
    ++mlSetUps;
    return mbAccept && apData != nullptr;
  }
  bool mbShortcutFirst;
  bool mbAccept = true;
  int mlSetUps = 0;
};

// Lamps, with the sub-types "Spot" and "Point".
class cTestCreatorMode : public iEdEditModeScnObjCreator {
 public:
  cTestCreatorMode(iEditor* apEditor, const tWString& asName, bool abShortcutFirst = false)
      : iEdEditModeScnObjCreator(apEditor, asName), mbShortcutFirst(abShortcutFirst) {}
  iEdObjectType* CreateType() override {
    auto* pType = new cLampType(u"Lamp", "Lamp");
    pType->AddChildType(new cLampType(u"Spot", "SpotLamp"));
    pType->AddChildType(new cLampType(u"Point", "PointLamp"));
    return pType;
  }
  iEdWindow* CreateWindow() override { return mpPane = new cTestCreatorPane(this, mbShortcutFirst); }
  // Lamps, and their first sub-type refused, are surfaces to place on.
  void OnPreCreateLayoutInit() override {
    iEdEditModeScnObjCreator::OnPreCreateLayoutInit();
    cEdSurfacePicker* pPicker = GetSurfacePicker();
    pPicker->AddSurfaceType(GetType());
    std::map<iEdObjectType*, bool> mapTypes = pPicker->GetSurfaceTypes();
    mapTypes[GetType()->GetChildType(0)] = false;
    pPicker->SetSurfaceTypes(mapTypes);
  }
  void OnSelectedTypeChange(int alIndex) override { mvTypeChanges.push_back(alIndex); }
  bool mbShortcutFirst;
  cTestCreatorPane* mpPane = nullptr;
  std::vector<int> mvTypeChanges;
};

// Boxes dragged out with the box creator.
class cTestShapeMode : public iEdEditModeScnShapeObjCreator {
 public:
  explicit cTestShapeMode(iEditor* apEditor) : iEdEditModeScnShapeObjCreator(apEditor, u"Boxes") {
    AddShapeCreator(mpBoxCreator = new cBoxCreator(apEditor));
  }
  iEdObjectType* CreateType() override { return new cLampType(u"Crate", "Crate"); }
  void SetUpShapeCreator() override { ++mlSetUps; }
  bool SetUpCreationData(iEdObjectData* apData) override {
    if (!iEdEditModeScnObjCreator::SetUpCreationData(apData)) return false;
    apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, mpBoxCreator->GetCenter());
    apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, mpBoxCreator->GetSize());
    return true;
  }
  cBoxCreator* mpBoxCreator = nullptr;
  int mlSetUps = 0;
};

class EdScnObjCreatorPaneTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    // Placement lands on grid points: the clicks below aim at them.
    cEdGrid::SetSnapEnabled(true);
    cEdGrid::SetSnapSeparation(0.25f);
    mpMode = AddMode(new cTestCreatorMode(mpEditor, u"Lamps"));
    Activate(mpMode);
  }
  template <class T>
  T* AddMode(T* apMode) {
    mpEditor->GetEditModeHandler()->AddEditMode(apMode);
    apMode->ForwardPreCreateLayoutInit();
    apMode->ForwardCreateLayout();
    apMode->ForwardPostCreateLayoutInit();
    for (int i = 0; i < 2; ++i) Frame({});
    // The world makes the new types' container entries at its reset; the windows select their
    // first sub-type.
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    Frame({});
    return apMode;
  }
  void Activate(iEdEditMode* apMode) {
    mpEditor->GetEditModeHandler()->SetActiveEditMode(apMode);
    for (int i = 0; i < 3; ++i) Frame({});
  }
  void Press(Uint8 alButton = SDL_BUTTON_LEFT) { Frame({MouseButton(true, alButton)}); }
  void Release(Uint8 alButton = SDL_BUTTON_LEFT) {
    Frame({MouseButton(false, alButton)});
    Frame({});
  }
  void ClickWidget(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    MoveTo(static_cast<int>(vPos.x + apWidget->GetSize().x * 0.5f), static_cast<int>(vPos.y + apWidget->GetSize().y * 0.5f));
    Press();
    Release();
  }
  // Clicks into the box, replaces its text and presses Enter.
  void TypeInto(iWidget* apBox, const char* asText) {
    ClickWidget(apBox);
    for (int i = 0; i < 12; ++i) Frame({Key(true, SDLK_BACKSPACE), Key(false, SDLK_BACKSPACE)});
    Frame({Key(true, SDLK_END), Key(false, SDLK_END)});
    for (int i = 0; i < 12; ++i) Frame({Key(true, SDLK_BACKSPACE), Key(false, SDLK_BACKSPACE)});
    for (const char* p = asText; *p; ++p) {
      char sChar[2] = {*p, 0};
      Frame({Key(true, static_cast<SDL_Keycode>(*p)), TextEvent(sChar), Key(false, static_cast<SDL_Keycode>(*p))});
    }
    Frame({Key(true, SDLK_RETURN), Key(false, SDLK_RETURN)});
    Frame({});
  }
  static cWidgetTextBox* Box(cEdInputVec3* apInput, int alIdx) {
    return static_cast<cWidgetTextBox*>(apInput->GetInputWidget(alIdx));
  }
  // A click in the front view on a point of the z = 0 grid plane.
  void ClickAt(const cVector3f& avWorld) {
    const cVector2l vPixel = FrontPixel(avWorld);
    MoveTo(vPixel.x, vPixel.y);
    Press();
    Release();
  }
  cLamp* Lamp(const tWString& asName, iEdObjectType* apType = nullptr) {
    iEdObjectType* pType = apType ? apType : mpMode->GetSelectedType();
    cEdObjectTypeEntry* pEntry = pType->GetContainerEntry(mpEditor->mpScnWorld->GetMainObjectContainer());
    return pEntry ? dynamic_cast<cLamp*>(pEntry->GetNameRegistry()->GetObject(asName)) : nullptr;
  }
  const tWString& LastStep() const {
    static const tWString sNone;
    iEdAction* pLast = mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo();
    return pLast ? pLast->GetName() : sNone;
  }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  static void ExpectNear(const cVector3f& a, const cVector3f& b, float afTol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, afTol);
    EXPECT_NEAR(a.y, b.y, afTol);
    EXPECT_NEAR(a.z, b.z, afTol);
  }
  cTestCreatorPane* Pane() const { return mpMode->mpPane; }

  cTestCreatorMode* mpMode = nullptr;
};

TEST_F(EdScnObjCreatorPaneTest, ClicksCreateNumberedObjectsOnTheGridAsUndoableSteps) {
  ASSERT_NE(Pane(), nullptr);
  ASSERT_TRUE(Pane()->IsActive());
  // The reset selected the first sub-type; with an empty base name its default name is the stem.
  ASSERT_EQ(mpMode->GetSelectedType()->GetName(), u"Spot");
  ClickAt(cVector3f(1, 2, 0));
  cLamp* pFirst = Lamp(u"SpotLamp_1");
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(LastStep(), u"Create object: SpotLamp_1");
  ExpectNear(pFirst->GetTranslation(), cVector3f(1, 2, 0));

  TypeInto(Pane()->GetBaseNameInput()->GetTextBox(), "Lamp");
  EXPECT_EQ(mpMode->GetBaseName(), u"Lamp");
  ClickAt(cVector3f(-2, 1, 0));
  ClickAt(cVector3f(3, -1, 0));
  for (auto [sName, vPos] : {std::pair{u"Lamp_1", cVector3f(-2, 1, 0)}, std::pair{u"Lamp_2", cVector3f(3, -1, 0)}}) {
    SCOPED_TRACE(cString::To8Char(sName));
    cLamp* pLamp = Lamp(sName);
    ASSERT_NE(pLamp, nullptr);
    ExpectNear(pLamp->GetTranslation(), vPos);
    // Rand. scale is off and "Min scale" is (1, 1, 1); no rotation.
    ExpectNear(pLamp->GetScale(), cVector3f(1, 1, 1));
    ExpectNear(pLamp->GetRotation(), cVector3f(0, 0, 0));
  }
  EXPECT_EQ(LastStep(), u"Create object: Lamp_2");
  EXPECT_EQ(Steps(), 3u);
  // The new object is not selected, and the window had its word on each.
  EXPECT_EQ(Pane()->mlSetUps, 3);
  EXPECT_FALSE(mpMode->IsPressed());
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(Lamp(u"Lamp_2"), nullptr);
}

TEST_F(EdScnObjCreatorPaneTest, ThePreviewSphereIsRedAndGreenWhilePressed) {
  // In the front view the sphere's circles across x and y show as a cross through its centre.
  const cVector3f vAt(1.25f, 0.75f, 0);
  const cVector2l vPixel = FrontPixel(vAt);
  const auto ColourNear = [&](const cColor& aColor) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Near(Pixel(vPixel.x + dx, vPixel.y + dy), aColor, 0.05f)) return true;
    return false;
  };
  MoveTo(vPixel.x, vPixel.y);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(ColourNear(cColor(1, 0, 0, 1)));
  EXPECT_FALSE(ColourNear(cColor(0, 1, 0, 1)));
  Press();
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(ColourNear(cColor(0, 1, 0, 1)));
  Release();
  ExpectNear(Lamp(u"SpotLamp_1")->GetTranslation(), vAt);
  // Nothing of it away from the point.
  mpFront->SetNeedsRedraw();
  Shot();
  const cVector2l vAway = FrontPixel(vAt + cVector3f(1, 1, 0));
  EXPECT_FALSE(Near(Pixel(vAway.x, vAway.y), cColor(1, 0, 0, 1), 0.05f));
}

TEST_F(EdScnObjCreatorPaneTest, NothingIsCreatedWhenTheWindowRefusesOrTheEntryIsLocked) {
  Pane()->mbAccept = false;
  ClickAt(cVector3f(1, 1, 0));
  EXPECT_EQ(Steps(), 0u);
  EXPECT_FALSE(mpMode->IsPressed());
  Pane()->mbAccept = true;
  // A right press and release in a plain scene-object mode creates nothing and leaves pressed.
  const cVector2l vPixel = FrontPixel(cVector3f(1, 1, 0));
  MoveTo(vPixel.x, vPixel.y);
  Press();
  EXPECT_TRUE(mpMode->IsPressed());
  Frame({MouseButton(true, SDL_BUTTON_RIGHT)});
  Release(SDL_BUTTON_RIGHT);
  EXPECT_TRUE(mpMode->IsPressed());
  EXPECT_EQ(Steps(), 0u);
}

TEST_F(EdScnObjCreatorPaneTest, OnASurfaceWithNothingUnderTheMouseTheLastPositionStays) {
  ClickAt(cVector3f(1, 2, 0));
  ClickWidget(Pane()->GetCreateOnSurfaceInput()->GetCheckBox());
  ASSERT_TRUE(mpMode->GetCreateOnSurface());
  ClickAt(cVector3f(-3, -2, 0));
  cLamp* pSecond = Lamp(u"SpotLamp_2");
  ASSERT_NE(pSecond, nullptr);
  ExpectNear(pSecond->GetTranslation(), cVector3f(1, 2, 0));
}

TEST_F(EdScnObjCreatorPaneTest, TheSurfaceButtonsFollowTheCheckBoxAndSetTheSharedSurfaceFilter) {
  cEdSurfacePicker* pPicker = mpEditor->mpScnWorld->GetSurfacePicker();
  const std::map<iEdObjectType*, bool> mapStart = pPicker->GetSurfaceTypes();
  ASSERT_EQ(mapStart.size(), 2u);
  cWidgetButton* pTerrain = Pane()->GetTerrainButton();
  const auto& vButtons = Pane()->GetSurfaceTypeButtons();
  ASSERT_EQ(vButtons.size(), 2u);
  const float fCheckWidth = Pane()->GetCreateOnSurfaceInput()->GetHandle()->GetSize().x;
  EXPECT_EQ(pTerrain->GetLocalPosition(), cVector3f(fCheckWidth + 5, 0, 0.1f));
  EXPECT_EQ(pTerrain->GetText(), u"Te");
  EXPECT_TRUE(pTerrain->IsPressed());
  // One button per surface type in the filter's order: two letters, the full name as tool tip,
  // pressed where the filter takes the type.
  size_t i = 0;
  for (const auto& [pType, bAccepted] : mapStart) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vButtons[i]->GetSize(), cVector2f(12, 12));
    EXPECT_FLOAT_EQ(vButtons[i]->GetLocalPosition().x, fCheckWidth + 5 + 14 * static_cast<float>(i + 1));
    EXPECT_EQ(vButtons[i]->GetText(), pType->GetName().substr(0, 2));
    EXPECT_EQ(vButtons[i]->IsPressed(), bAccepted);
    ++i;
  }
  ClickWidget(pTerrain);
  EXPECT_FALSE(pPicker->GetIncludeTerrain());
  ClickWidget(vButtons[0]);
  const bool bFirstWas = mapStart.begin()->second;
  EXPECT_EQ(pPicker->GetSurfaceTypes().at(mapStart.begin()->first), !bFirstWas);
  EXPECT_EQ(pPicker->GetSurfaceTypes().at(std::next(mapStart.begin())->first), std::next(mapStart.begin())->second);
}

TEST_F(EdScnObjCreatorPaneTest, RandomRotationGivesEachObjectANewYawWithinTheRange) {
  ClickWidget(Pane()->GetRandomRotationInput()->GetCheckBox());
  TypeInto(Box(Pane()->GetMaxRotationInput(), 1), "360");
  ASSERT_FLOAT_EQ(Pane()->GetMaxRotationInput()->GetValue().y, 360);
  std::set<float> setYaws;
  for (int i = 0; i < 4; ++i) ClickAt(cVector3f(static_cast<float>(i), 0, 0));
  for (int i = 1; i <= 4; ++i) {
    cLamp* pLamp = Lamp(u"SpotLamp_" + cString::ToStringW(i, 0));
    ASSERT_NE(pLamp, nullptr) << i;
    const cVector3f vRot = pLamp->GetRotation();
    EXPECT_FLOAT_EQ(vRot.x, 0);
    EXPECT_FLOAT_EQ(vRot.z, 0);
    setYaws.insert(vRot.y);
  }
  // Four rolls of a uniform angle repeat with a negligible chance; all of them lie within
  // 0 and 360 degrees, as the euler angles of the placement read them back: within +-180.
  EXPECT_EQ(setYaws.size(), 4u);
  for (float fYaw : setYaws) EXPECT_LE(std::fabs(fYaw), cMath::ToRad(360) + 1e-4f);
}

TEST_F(EdScnObjCreatorPaneTest, ScaleIsTheMinimumWithoutRandomAndTheValueWhenMinEqualsMax) {
  cEdInputVec3* pMin = Pane()->GetMinScaleInput();
  TypeInto(Box(pMin, 0), "2");
  TypeInto(Box(pMin, 1), "3");
  // Without Rand. scale every object takes "Min scale" as it is.
  ClickAt(cVector3f(0, 0, 0));
  ClickAt(cVector3f(1, 0, 0));
  ExpectNear(Lamp(u"SpotLamp_1")->GetScale(), cVector3f(2, 3, 1));
  ExpectNear(Lamp(u"SpotLamp_2")->GetScale(), cVector3f(2, 3, 1));
  // With it on and Min = Max, that value.
  ClickWidget(Pane()->GetRandomScaleInput()->GetCheckBox());
  cEdInputVec3* pMax = Pane()->GetMaxScaleInput();
  TypeInto(Box(pMax, 0), "2");
  TypeInto(Box(pMax, 1), "3");
  ClickAt(cVector3f(2, 0, 0));
  ExpectNear(Lamp(u"SpotLamp_3")->GetScale(), cVector3f(2, 3, 1));
}

TEST_F(EdScnObjCreatorPaneTest, QAndWStepTheMinimumYawOnlyWhereTheyWereTheWindowsFirstShortcuts) {
  struct Case {
    bool mbShortcutFirst;
    float mfAfterW, mfAfterQQ;
  };
  for (const Case& c : {Case{false, 15, -15}, Case{true, 0, 0}}) {
    SCOPED_TRACE(c.mbShortcutFirst);
    auto* pMode = c.mbShortcutFirst ? AddMode(new cTestCreatorMode(mpEditor, u"Lamps2", true)) : mpMode;
    Activate(pMode);
    cEdInputVec3* pMin = pMode->mpPane->GetMinRotationInput();
    // The pointer over the view, where no text box holds the keys.
    MoveTo(FrontPixel(cVector3f(0, 0, 0)).x, FrontPixel(cVector3f(0, 0, 0)).y);
    Frame({Key(true, SDLK_w), Key(false, SDLK_w)});
    Frame({});
    EXPECT_FLOAT_EQ(pMin->GetValue().y, c.mfAfterW);
    for (int i = 0; i < 2; ++i) Frame({Key(true, SDLK_q), Key(false, SDLK_q)});
    Frame({});
    EXPECT_FLOAT_EQ(pMin->GetValue().y, c.mfAfterQQ);
    EXPECT_FLOAT_EQ(pMin->GetValue().x, 0);
    EXPECT_FLOAT_EQ(pMin->GetValue().z, 0);
  }
  // The step reached the mode at once: its next rotation is the new minimum.
  EXPECT_NEAR(mpMode->GetCreationRotation().y, cMath::ToRad(-15), 1e-5f);
}

TEST_F(EdScnObjCreatorPaneTest, TheColourRollsAgainOnlyAfterAColourInputChanged) {
  cTestCreatorPane* pPane = Pane();
  // No colour input changed yet: the start colour.
  EXPECT_EQ(pPane->GetColor(), cColor(1, 1, 1, 1));
  pPane->GetMinColorInput()->SetValue(cColor(0.2f, 0.4f, 0.6f, 1), true);
  pPane->GetMaxColorInput()->SetValue(cColor(0.3f, 0.8f, 0.6f, 1), true);
  EXPECT_EQ(pPane->GetColor(), cColor(0.2f, 0.4f, 0.6f, 1));
  ClickWidget(pPane->GetColorRangeInput()->GetCheckBox());
  ASSERT_TRUE(pPane->GetColorRangeInput()->GetValue());
  EXPECT_TRUE(pPane->GetMaxColorInput()->GetHandle()->IsEnabled());
  const cColor first = pPane->GetColor();
  EXPECT_GE(first.r, 0.2f);
  EXPECT_LE(first.r, 0.3f);
  EXPECT_GE(first.g, 0.4f);
  EXPECT_LE(first.g, 0.8f);
  EXPECT_FLOAT_EQ(first.b, 0.6f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pPane->GetColor(), first);
  // Turning the range off disables "Max".
  ClickWidget(pPane->GetColorRangeInput()->GetCheckBox());
  EXPECT_FALSE(pPane->GetMaxColorInput()->GetHandle()->IsEnabled());
  EXPECT_EQ(pPane->GetColor(), cColor(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(EdScnObjCreatorPaneTest, TheSubTypeChooserSelectsTheTypeAndAResetSelectsTheFirst) {
  cEdInputEnum* pChooser = Pane()->GetSubTypeInput();
  ASSERT_EQ(pChooser->GetNumValues(), 2);
  EXPECT_EQ(pChooser->GetValueString(0), u"Spot");
  EXPECT_EQ(pChooser->GetValueString(1), u"Point");
  EXPECT_EQ(pChooser->GetLabelWidget()->GetText(), u"Lamp");
  pChooser->SetValue(1, true);
  EXPECT_EQ(mpMode->GetSelectedType()->GetName(), u"Point");
  ClickAt(cVector3f(0, 1, 0));
  EXPECT_NE(Lamp(u"PointLamp_1", mpMode->GetSelectedType()), nullptr);
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  Frame({});
  EXPECT_EQ(mpMode->GetSelectedTypeIndex(), 0);
  EXPECT_EQ(mpMode->GetSelectedType()->GetName(), u"Spot");
}

TEST_F(EdScnObjCreatorPaneTest, SelectedTypeIndicesAreClampedAndOnlyChangesAreReported) {
  struct Case {
    int mlIndex, mlStored;
    const char16_t* msType;
  };
  mpMode->mvTypeChanges.clear();
  for (const Case& c : {Case{1, 1, u"Point"}, Case{1, 1, u"Point"}, Case{-5, -1, u"Lamp"}, Case{7, 2, nullptr},
                        Case{0, 0, u"Spot"}}) {
    SCOPED_TRACE(c.mlIndex);
    mpMode->SetSelectedTypeIndex(c.mlIndex);
    EXPECT_EQ(mpMode->GetSelectedTypeIndex(), c.mlStored);
    iEdObjectType* pType = mpMode->GetSelectedType();
    if (c.msType == nullptr) {
      EXPECT_EQ(pType, nullptr);
    } else {
      ASSERT_NE(pType, nullptr);
      EXPECT_EQ(pType->GetName(), c.msType);
    }
  }
  // The unchanged second 1 is not reported; the others are, with the index as given.
  EXPECT_EQ(mpMode->mvTypeChanges, (std::vector<int>{1, -5, 7, 0}));
  // An index past the children selects nothing: a click creates nothing.
  mpMode->SetSelectedTypeIndex(2);
  ClickAt(cVector3f(0, 0, 0));
  EXPECT_EQ(Steps(), 0u);
}

TEST_F(EdScnObjCreatorPaneTest, AShapeModeSetsItsCreatorUpOnceAndCreatesWhenTheShapeIsDone) {
  auto* pShapes = AddMode(new cTestShapeMode(mpEditor));
  Activate(pShapes);
  // Corner (0, 0, 0) pressed, dragged to (2, 1, 0) and released, then the height phase ends
  // with a click.
  const cVector2l vFrom = FrontPixel(cVector3f(0, 0, 0)), vTo = FrontPixel(cVector3f(2, 1, 0));
  MoveTo(vFrom.x, vFrom.y);
  Press();
  EXPECT_EQ(pShapes->mlSetUps, 1);
  MoveTo(vTo.x, vTo.y);
  Release();
  EXPECT_TRUE(pShapes->IsPressed());
  EXPECT_EQ(Steps(), 0u);
  MoveTo(vTo.x, vTo.y - 20);
  Press();
  Release();
  EXPECT_EQ(pShapes->mlSetUps, 1);
  EXPECT_EQ(Steps(), 1u);
  EXPECT_EQ(LastStep(), u"Create object: Crate_1");
  EXPECT_FALSE(pShapes->IsPressed());
  EXPECT_TRUE(pShapes->GetShapeCreator()->GetPoints().empty());
  // A press and release at one point ends with the default size at once.
  Press();
  Release();
  EXPECT_EQ(pShapes->mlSetUps, 2);
  EXPECT_EQ(Steps(), 2u);
  cLamp* pCrate = Lamp(u"Crate_2", pShapes->GetType());
  ASSERT_NE(pCrate, nullptr);
  ExpectNear(pCrate->GetScale(), pShapes->mpBoxCreator->GetDefaultSize());
}

}  // namespace
}  // namespace vyke::test
