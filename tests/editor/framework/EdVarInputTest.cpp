/*
 * Drives the editor's variable input panels with simulated clicks, keys and slider messages and
 * checks the instance behind them, the widgets' layout and colours, and the drawn pixels. SetUp
 * compiles one definition; MakePanel then shows a pane if there is none, creates an instance of a
 * class and builds the panel on it. Helpers find an input by its variable's name. Values travel
 * both ways: an edit goes through the owner's callback into the instance, and a value set on the
 * instance shows after Update. Panel, instance and definition depend on each other and are
 * released in that order.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUserClass.h"
#include "editor/framework/EdVar.h"
#include "editor/framework/EdVarInput.h"
#include "editor/framework/EdVarInputPanel.h"
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// A pane that edits an object, as the object edit panes do.
class cObjectPane : public test::cRecordingPane, public iEdEditedObjectSource {
 public:
  using cRecordingPane::cRecordingPane;
  // A fixed name, which the Generate test finds again between the prefix and the suffix of a
  // function name.
  tWString GetEditedObjectName() const override { return u"Door_3"; }
};

// What the owner's callbacks were told.
struct cOwner {
  // Returned from OnChange. True means the owner handles the change, so the panel leaves the
  // instance alone; false lets the value go in.
  bool mbTakeChanges = true;
  std::vector<iEdVarInput*> mvChanged;
  std::vector<tWString> mvLive;
  // Callbacks are plain functions with the object passed as a void pointer, so they are static and
  // cast it back. The pointer given to SetCallback must therefore be a cOwner.
  static bool OnChange(void* apObject, iEdVarInput* apInput) {
    auto* pOwner = static_cast<cOwner*>(apObject);
    pOwner->mvChanged.push_back(apInput);
    return pOwner->mbTakeChanges;
  }
  // Records the text of each value shown during a drag or a pick, so that tests can check the
  // values and their order.
  static bool OnLive(void* apObject, iEdVarInput*, const tWString& asValue) {
    static_cast<cOwner*>(apObject)->mvLive.push_back(asValue);
    return true;
  }
};

const cColor kRed(1, 0, 0, 1);
const cColor kBlack(0, 0, 0, 1);

// Exact comparison of floats is fine here: the label and caption colours are expected to be these
// very constants, not results of a calculation.
bool SameColor(const cColor& a, const cColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A definition "Things.def" in a resource folder, a shown pane (plain or editing an object) and
// a 400 x 600 frame in it that the panels are laid out in.
class EdVarInputTest : public test::cEdWindowTest {
 protected:
  // The size of the space inside the host frame. Expected label columns and positions are
  // calculated from it.
  static constexpr float kPanelW = 400;
  static constexpr float kPanelH = 600;

  void SetUp() override {
    // Numbers are typed, shown and compared as text with a point. A locale with a decimal comma
    // would change how C functions read and print them.
    std::setlocale(LC_NUMERIC, "C");
    cEdWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The globals each test writes are found instead of the program's own.
    mpEngine->GetResources()->GetFileSearcher()->ClearAll();
    // The searcher is empty now, so the core folder has to be added for resources the windows
    // need.
    mpEngine->GetResources()->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core"), true);
    mFolder.MakeFolder("a/editor/userclasses");
    // Angry, the second value, is used as a default below, so that a selected default differs from
    // the plain first entry.
    mFolder.Write("a/editor/userclasses/Globals.def", R"(<Globals><Enums>
  <Enum Name="Mood"><V Name="Calm" /><V Name="Angry" /></Enum>
</Enums></Globals>)");
    // AllKinds has the variable types side by side. Grouped spreads group A over three places
    // among other variables, to tell grouping from declaration order. In Scripted one function has
    // a prefix and suffix and the other has neither.
    mFolder.Write("a/Things.def", R"(<Defs><Classes>
<Class Name="AllKinds">
  <TypeVars><Var Name="Mass" Type="Float" DefaultValue="1" /></TypeVars>
  <InstanceVars>
    <Var Name="On" Type="Bool" Description="Switched on" />
    <Var Name="Count" Type="Int" />
    <Var Name="Speed" Type="Float" />
    <Var Name="Amount" Type="Float" Min="0" Max="2" Slider="true" DefaultValue="1" />
    <Var Name="Label" Type="String" />
    <Var Name="Size" Type="Vector2f" />
    <Var Name="Offset" Type="Vector3f" />
    <Var Name="Tint" Type="Color" />
    <Var Name="Mood" Type="Enum" EnumType="Mood" DefaultValue="Angry" />
    <Var Name="Moodless" Type="Enum" EnumType="Nothing" />
    <Var Name="Notes" Type="File" ResType="Custom" Extensions="txt, cfg" />
    <Var Name="Skin" Type="File" ResType="Texture2D" />
    <Var Name="OnUse" Type="Function" ReturnType="bool" Params="int Times" />
    <Var Name="Link" Type="Connection" />
  </InstanceVars>
</Class>
<Class Name="Grouped">
  <InstanceVars>
    <Group Name="A"><Var Name="First" Type="String" /></Group>
    <Var Name="Loose" Type="String" />
    <Group Name="A"><Var Name="Second" Type="String" DefaultValue="x" /></Group>
    <Group Name="B"><Var Name="Third" Type="String" /></Group>
    <Var Name="Fourth" Type="String" />
    <Group Name="A"><Var Name="Fifth" Type="String" /></Group>
  </InstanceVars>
</Class>
<Class Name="Scripted">
  <InstanceVars>
    <Var Name="OnTouch" Type="Function" Prefix="On" Suffix="_Touched" />
    <Var Name="OnLook" Type="Function" />
  </InstanceVars>
</Class>
</Classes></Defs>)");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("a"), true);
    mpDef = std::make_unique<cEdUserClassDefinition>("Things.def");
    // Category 0 gets no name and so has no variables, which gives the test of an instance without
    // a panel its case.
    mpDef->SetCategoryName(1, "TypeVars");
    mpDef->SetCategoryName(2, "InstanceVars");
    ASSERT_TRUE(mpDef->Compile());
  }
  // The panel works on the instance and the instance comes from a class of the definition, so they
  // go in this order, and all of them before the base class takes the windows down.
  void TearDown() override {
    mpPanel.reset();
    mpInstance.reset();
    mpDef.reset();
    cEdWindowTest::TearDown();
  }

  // The choice of pane matters because function inputs offer a generated name just in a pane that
  // can name its edited object.
  void ShowPane(bool abEditsObject = false) {
    mpPane = abEditsObject ? new cObjectPane(mpEditor, u"Vars") : new test::cRecordingPane(mpEditor, u"Vars");
    mpHandler->AddWindow(mpPane, -1, true);
    // A handler pass lets the added window be taken in before it is placed and sized.
    HandlerPass();
    mpPane->SetPosition(cVector3f(0, 0, 1));
    mpPane->SetSize(cVector2f(kVirtualW, kVirtualH));
    // The frame is 4 larger each way than the panel, which leaves 400 x 600 inside it; the group
    // test checks that the panel's root has this size.
    mpHost = mpSet->CreateWidgetFrame(cVector3f(10, 10, 0), cVector2f(kPanelW + 4, kPanelH + 4), false,
                                      mpPane->GetBGWidget());
  }
  // A panel on a new instance of the class; every group opened.
  iEdVarInputPanel* MakePanel(const char16_t* asClass, int alCategory = 2, bool abEditsObject = false) {
    // The pane is made once and reused, so abEditsObject has no effect while one is shown. A test
    // that needs the other kind destroys the pane and sets mpPane to null first.
    if (mpPane == nullptr) ShowPane(abEditsObject);
    cEdUserClass* pClass = mpDef->FindClass(asClass);
    EXPECT_NE(pClass, nullptr);
    if (pClass == nullptr) return nullptr;
    // The old panel must go before its instance is replaced, or it would point to a deleted one
    // for a while.
    mpPanel.reset();
    mpInstance.reset(pClass->CreateInstance(alCategory));
    mpPanel.reset(mpInstance->CreateInputPanel(mpPane, mpHost));
    // Also covers an instance without variables, for which CreateInputPanel gives null: the cast
    // of null is null and the block is skipped.
    if (auto* pPanel = dynamic_cast<cEdUserClassInputPanel*>(mpPanel.get())) {
      tEdVarGroupVec vAll;
      for (const auto& entry : pPanel->GetGroupPanes()) vAll.push_back(entry.first);
      // Inputs in closed groups couldn't be clicked. Opening changes the layout, so Update and a
      // frame follow before a position is read.
      pPanel->SetExpandedGroups(vAll);
      pPanel->Update();
    }
    Frame({});
    return mpPanel.get();
  }
  cEdUserClassInputPanel* UserPanel() const { return dynamic_cast<cEdUserClassInputPanel*>(mpPanel.get()); }
  // Looks through the current panel's inputs, so the pointer is good until the next MakePanel. An
  // unknown name fails the test and gives null.
  iEdVarInput* VarInput(const char16_t* asName) const {
    for (iEdVarInput* pInput : mpPanel->GetVarInputs())
      if (pInput->GetVarInstance()->GetName() == asName) return pInput;
    ADD_FAILURE() << "no input for a variable of that name";
    return nullptr;
  }
  iEdInput* Input(const char16_t* asName) const {
    iEdVarInput* pInput = VarInput(asName);
    return pInput ? pInput->GetInput() : nullptr;
  }
  tWString Value(const char16_t* asName) const { return mpInstance->GetVarInstanceByName(asName)->GetValue(); }

  // Aims at the middle of the widget, using its global position at the time of the call. Whatever
  // moves the widget has to be done before.
  void ClickOn(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    Click(vPos.x + apWidget->GetSize().x * 0.5f, vPos.y + apWidget->GetSize().y * 0.5f);
  }
  // The click gives the box the keyboard, and Return commits the text; without it the value would
  // still be in editing.
  void TypeInto(iWidget* apBox, const char* asText) {
    ClickOn(apBox);
    Type(asText);
    PressKey(SDLK_RETURN);
  }

  test::cTempFolder mFolder;
  std::unique_ptr<cEdUserClassDefinition> mpDef;
  // Owned here, while the panel just refers to it.
  std::unique_ptr<cEdClassInstance> mpInstance;
  std::unique_ptr<iEdVarInputPanel> mpPanel;
  // Not owned: the handler destroys the window, and the test then has to clear this pointer.
  test::cRecordingPane* mpPane = nullptr;
  cWidgetFrame* mpHost = nullptr;
};

TEST_F(EdVarInputTest, EachVariableTypeGetsItsKindOfInput) {
  ASSERT_NE(MakePanel(u"AllKinds"), nullptr);
  // The fourteen variables under InstanceVars. Mass belongs to category 1 and gets no input here.
  ASSERT_EQ(mpPanel->GetVarInputs().size(), 14u);
  // Instance variables: the label column is three quarters of the panel, check boxes sit beside it.
  EXPECT_FLOAT_EQ(mpPane->GetLayoutDefaults().mfLabelColumnWidth, 0.75f * kPanelW);
  EXPECT_EQ(Input(u"On")->GetLayoutFlags(), 9);
  EXPECT_NE(dynamic_cast<cEdInputBool*>(Input(u"On")), nullptr);
  EXPECT_EQ(Input(u"On")->GetContents()->GetToolTip(), u"Switched on");

  auto* pCount = dynamic_cast<cEdInputNumber*>(Input(u"Count"));
  ASSERT_NE(pCount, nullptr);
  // A whole number can be stepped up and down, so its box shows the buttons.
  EXPECT_TRUE(static_cast<cWidgetTextBox*>(pCount->GetInputWidget(0))->GetShowButtons());
  auto* pSpeed = dynamic_cast<cEdInputNumber*>(Input(u"Speed"));
  ASSERT_NE(pSpeed, nullptr);
  // Speed has neither limits nor the Slider attribute. Amount has both and gets the bar.
  EXPECT_EQ(pSpeed->GetSlider(), nullptr);
  auto* pAmount = dynamic_cast<cEdInputNumber*>(Input(u"Amount"));
  ASSERT_NE(pAmount, nullptr);
  ASSERT_NE(pAmount->GetSlider(), nullptr);
  EXPECT_EQ(pAmount->GetSlider()->GetMaxValue(), 200) << "0 to 2 at 100 steps a unit";
  EXPECT_NE(dynamic_cast<cEdInputString*>(Input(u"Label")), nullptr);
  auto* pSize = dynamic_cast<cEdInputVec2*>(Input(u"Size"));
  ASSERT_NE(pSize, nullptr);
  EXPECT_EQ(pSize->GetCaptionNum(), 0);
  EXPECT_NE(dynamic_cast<cEdInputVec3*>(Input(u"Offset")), nullptr);
  EXPECT_NE(dynamic_cast<cEdInputColor*>(Input(u"Tint")), nullptr);

  auto* pMood = dynamic_cast<cEdInputEnum*>(Input(u"Mood"));
  ASSERT_NE(pMood, nullptr);
  ASSERT_EQ(pMood->GetNumValues(), 2);
  EXPECT_EQ(pMood->GetValueString(0), u"Calm");
  EXPECT_EQ(pMood->GetValueUserValue(1), -1);
  // Angry is the second of Calm and Angry, so its index is 1.
  EXPECT_EQ(pMood->GetValue(), 1) << "the default shows selected";
  // Its EnumType names no existing enum, so the variable has no type. The input must cope with
  // that and stay empty instead of failing.
  auto* pMoodless = dynamic_cast<cEdInputEnum*>(Input(u"Moodless"));
  ASSERT_NE(pMoodless, nullptr) << "an enum without values still gets its input";
  EXPECT_EQ(pMoodless->GetNumValues(), 0);

  auto* pNotes = dynamic_cast<cEdInputFile*>(Input(u"Notes"));
  ASSERT_NE(pNotes, nullptr);
  // The list "txt, cfg" turns into file patterns, one for each extension.
  EXPECT_EQ(pNotes->GetFilters(), (tWStringVec{u"*.txt", u"*.cfg"}));
  auto* pSkin = dynamic_cast<cEdInputTexture*>(Input(u"Skin"));
  ASSERT_NE(pSkin, nullptr);
  EXPECT_EQ(pSkin->GetTextureType(), 1);

  // A Function input outside an object's pane has Copy only; a Connection one Connect and Clear
  // under its box, splitting its width.
  auto* pOnUse = static_cast<cEdVarInputFunction*>(VarInput(u"OnUse"));
  ASSERT_NE(pOnUse->GetCopyButton(), nullptr);
  EXPECT_EQ(pOnUse->GetGenerateButton(), nullptr);
  iWidget* pBox = pOnUse->GetInput()->GetInputWidget(0);
  EXPECT_FLOAT_EQ(pOnUse->GetCopyButton()->GetLocalPosition().x, pBox->GetLocalPosition().x + 5);
  // The expected place is measured from the text box and not from the panel, since the box's own
  // place depends on the label column.
  EXPECT_FLOAT_EQ(pOnUse->GetCopyButton()->GetLocalPosition().y,
                  pBox->GetLocalPosition().y + pBox->GetSize().y + 2);
  EXPECT_EQ(pOnUse->GetCopyButton()->GetSize(), cVector2f(35, 18));
  auto* pLink = static_cast<cEdVarInputConnection*>(VarInput(u"Link"));
  iWidget* pLinkBox = pLink->GetInput()->GetInputWidget(0);
  // Both buttons share the box's width. For a box 100 wide each is (100 - 4) * 0.5 = 48, and Clear
  // starts 48 + 2 = 50 to the right of Connect.
  const float fHalf = (pLinkBox->GetSize().x - 4) * 0.5f;
  EXPECT_EQ(pLink->GetConnectButton()->GetSize(), cVector2f(fHalf, 18));
  EXPECT_FLOAT_EQ(pLink->GetClearButton()->GetLocalPosition().x,
                  pLink->GetConnectButton()->GetLocalPosition().x + fHalf + 2);
  EXPECT_GE(pLink->GetInput()->GetHandle()->GetSize().y,
            pLink->GetConnectButton()->GetLocalPosition().y + 18) << "the handle takes the buttons in";
}

TEST_F(EdVarInputTest, PanesFollowTheGroupsAndInputsStandTenApart) {
  ASSERT_NE(MakePanel(u"Grouped"), nullptr);
  cEdUserClassInputPanel* pPanel = UserPanel();
  ASSERT_NE(pPanel, nullptr);
  EXPECT_EQ(pPanel->GetRootWidget()->GetName(), "InputPanel");
  EXPECT_EQ(pPanel->GetRootWidget()->GetSize(), cVector2f(kPanelW, kPanelH));
  const auto& vPanes = pPanel->GetPaneContainer()->GetPanes();
  // Panes come in the order in which their group first appears: First opens A, Loose has no group
  // and opens Uncategorized, Third opens B. The later variables of A join the first pane.
  ASSERT_EQ(vPanes.size(), 3u);
  EXPECT_EQ(vPanes[0]->GetText(), u"A");
  EXPECT_EQ(vPanes[1]->GetText(), u"Uncategorized");
  EXPECT_EQ(vPanes[2]->GetText(), u"B");

  // A holds First, Second and Fifth, one under the other.
  iEdInput* pFirst = Input(u"First");
  iEdInput* pSecond = Input(u"Second");
  iEdInput* pFifth = Input(u"Fifth");
  EXPECT_EQ(pFirst->GetHandle()->GetParent(), vPanes[0]->GetContents());
  EXPECT_EQ(pFifth->GetHandle()->GetParent(), vPanes[0]->GetContents());
  // The first input of a pane starts 5 in and 5 down. The following ones are placed from the
  // height of the one before, so a taller input moves the rest down.
  EXPECT_EQ(pFirst->GetHandle()->GetLocalPosition(), cVector3f(5, 5, 0.1f));
  const cVector3f vSecond = pSecond->GetHandle()->GetLocalPosition();
  EXPECT_FLOAT_EQ(vSecond.x, 5);
  // With a first input 20 high, the second one would stand at 5 + 20 + 10 = 35.
  EXPECT_FLOAT_EQ(vSecond.y, 5 + pFirst->GetContents()->GetSize().y + 10);
  EXPECT_FLOAT_EQ(pFifth->GetHandle()->GetLocalPosition().y, vSecond.y + pSecond->GetContents()->GetSize().y + 10);
  EXPECT_EQ(Input(u"Fourth")->GetHandle()->GetLocalPosition().y, Input(u"Loose")->GetHandle()->GetLocalPosition().y +
                                                                      Input(u"Loose")->GetContents()->GetSize().y + 10);
  // The index counts through the whole panel in declaration order, not within the pane: First 0,
  // Loose 1, Second 2, Third 3, Fourth 4, Fifth 5.
  EXPECT_EQ(pFifth->GetContents()->GetUserValue(), 5) << "each input carries its index";

  // Open groups are read back; keys of no pane here are ignored.
  vPanes[1]->SetExpanded(false);
  // Just the closed pane in the middle is missing, and the others come in pane order.
  tEdVarGroupVec vOpen;
  pPanel->GetExpandedGroups(vOpen);
  EXPECT_EQ(vOpen, (tEdVarGroupVec{pPanel->GetGroupPanes()[0].first, pPanel->GetGroupPanes()[2].first}));
  // Group keys are compared by address, so another string with the text "A" opens nothing. The
  // null key stands for variables without a group and opens Uncategorized again.
  const tString sStranger = "A";
  pPanel->SetExpandedGroups({&sStranger, nullptr});
  EXPECT_TRUE(vPanes[1]->IsExpanded());

  // Type variables get a panel with a narrower label column; variables of no category none.
  ASSERT_NE(MakePanel(u"AllKinds", 1), nullptr);
  // Type variables use 0.45 of the width, which is 180 of 400.
  EXPECT_FLOAT_EQ(mpPane->GetLayoutDefaults().mfLabelColumnWidth, 0.45f * kPanelW);
  EXPECT_EQ(UserPanel()->GetPaneContainer()->GetPanes()[0]->GetText(), u"Uncategorized");
  EXPECT_EQ(MakePanel(u"AllKinds", 0), nullptr);
}

TEST_F(EdVarInputTest, ATypedValueReachesTheInstanceUnlessTheOwnerTakesIt) {
  ASSERT_NE(MakePanel(u"Grouped"), nullptr);
  iWidget* pBox = Input(u"First")->GetInputWidget(0);
  TypeInto(pBox, "lamp");
  EXPECT_EQ(Value(u"First"), u"lamp") << "without a callback the value goes in at once";

  cOwner owner;
  // From here on edits ask the owner first. The edit of First above was made without a callback to
  // show the plain way.
  mpPanel->SetCallback(&owner, &cOwner::OnChange);
  TypeInto(Input(u"Third")->GetInputWidget(0), "kept");
  ASSERT_EQ(owner.mvChanged.size(), 1u);
  EXPECT_EQ(owner.mvChanged[0], VarInput(u"Third"));
  // The input shows "kept" now, but the instance still has its old value; storing it is left to
  // the owner.
  EXPECT_EQ(Value(u"Third"), u"") << "the owner took the change";
  owner.mbTakeChanges = false;
  TypeInto(Input(u"Loose")->GetInputWidget(0), "given");
  EXPECT_EQ(Value(u"Loose"), u"given") << "a declined change goes in";

  // Changed values turn their label and their group's caption red on the next update.
  cEdUserClassInputPanel* pPanel = UserPanel();
  // The panes are found through their group keys: entry 0 is A and entry 2 is B, with
  // Uncategorized between them.
  cWidgetCollapsiblePane* pA = pPanel->GetGroupPane(pPanel->GetGroupPanes()[0].first);
  cWidgetCollapsiblePane* pB = pPanel->GetGroupPane(pPanel->GetGroupPanes()[2].first);
  mpPanel->Update();
  // Red means that a value differs from its default, not that it was edited: First is "lamp"
  // against an empty default, while Second still has its "x".
  EXPECT_TRUE(SameColor(Input(u"First")->GetLabelWidget()->GetDefaultFontColor(), kRed));
  EXPECT_TRUE(SameColor(Input(u"Second")->GetLabelWidget()->GetDefaultFontColor(), kBlack));
  EXPECT_TRUE(SameColor(pA->GetDefaultFontColor(), kRed));
  EXPECT_TRUE(SameColor(pB->GetDefaultFontColor(), kBlack));
  // Set on the instance, past the inputs, so the panel learns of it at the next Update. First goes
  // back to its default at the same time, leaving Second as the one changed value in A.
  mpInstance->SetVarValue(u"Second", u"y");
  mpInstance->SetVarValue(u"First", u"");
  mpPanel->Update();
  EXPECT_EQ(Input(u"Second")->GetValueText(), u"y");
  EXPECT_TRUE(SameColor(Input(u"First")->GetLabelWidget()->GetDefaultFontColor(), kBlack));
  EXPECT_TRUE(SameColor(pA->GetDefaultFontColor(), kRed)) << "Second still differs";
  // Back to the default again: with First and Fifth unchanged too, the caption of A must lose its
  // red.
  mpInstance->SetVarValue(u"Second", u"x");
  mpPanel->Update();
  EXPECT_TRUE(SameColor(pA->GetDefaultFontColor(), kBlack));
}

TEST_F(EdVarInputTest, SliderAndPickerMovesAreShownLiveWithoutChangingTheValue) {
  ASSERT_NE(MakePanel(u"AllKinds"), nullptr);
  auto* pAmount = static_cast<cEdInputNumber*>(Input(u"Amount"));
  cWidgetSlider* pBar = pAmount->GetSlider();
  // Does what a drag does, without a mouse: the position is set quietly first, then the move
  // message is sent by hand, so that each move is reported once.
  auto Move = [pBar](int alPos) {
    pBar->SetValue(alPos, false);
    pBar->ProcessMessage(eGuiMessage_SliderMove, cGuiMessageData(alPos), true, true);
  };
  // A move without a live callback must do no harm. It is not in the owner's list below, which
  // begins with the next move.
  Move(50);
  cGuiMessageData colour;
  cColor picked(0.25f, 0.5f, 1, 1);
  // The message carries a pointer to the colour, so the colour has to live as long as the message
  // is used.
  colour.mpData = &picked;
  EXPECT_FALSE(cEdVarInputColor::OnColorPickerChange(VarInput(u"Tint"), nullptr, colour)) << "no callback set";

  cOwner owner;
  mpPanel->SetLiveChangeCallback(&owner, &cOwner::OnLive);
  Move(75);
  Move(150);
  EXPECT_EQ(Value(u"Amount"), u"1") << "live moves leave the value alone";
  EXPECT_TRUE(cEdVarInputColor::OnColorPickerChange(VarInput(u"Tint"), nullptr, colour));
  // The bar has 100 steps to a unit and starts at 0, so 75 is 0.75 and 150 is 1.5. The colour
  // arrives as four numbers in the same list.
  EXPECT_EQ(owner.mvLive, (std::vector<tWString>{u"0.75", u"1.5", u"0.25 0.5 1 1"}));
  EXPECT_EQ(Value(u"Tint"), u"1 1 1 1");
  // The release commits the last position once.
  pBar->ProcessMessage(eGuiMessage_SliderRelease, cGuiMessageData(), true, true);
  // Now the value is in the instance: the release takes the last position, 150, and not the
  // earlier ones.
  EXPECT_EQ(Value(u"Amount"), u"1.5");
  EXPECT_EQ(owner.mvLive.back(), u"1") << "the value from before the drag is shown back first";
}

// A Color variable's swatch opens the picker as the designer clicks it: the picker's new-colour
// swatch shows the colour opaque, and each colour picked is shown to the owner's live-change
// callback as four short numbers, leaving the value alone until "Ok" takes it.
TEST_F(EdVarInputTest, AColourVariablesPickerShowsEachPickLiveAndOpaque) {
  ASSERT_NE(MakePanel(u"AllKinds"), nullptr);
  cOwner owner;
  mpPanel->SetLiveChangeCallback(&owner, &cOwner::OnLive);
  // Half transparent on purpose: the picker is expected to show this colour with an alpha of 1.
  mpInstance->SetVarValue(u"Tint", u"1 0 0 0.5");
  mpPanel->Update();
  // Update brings the new colour to the swatch, and the frame lets it settle before the click.
  Frame({});
  auto* pTint = dynamic_cast<cEdInputColor*>(Input(u"Tint"));
  ASSERT_NE(pTint, nullptr);
  ClickOn(pTint->GetSwatch());
  ASSERT_EQ(mpSet->GetPopUps().size(), 1u);
  auto* pPicker = dynamic_cast<cGuiPopUpColorPicker*>(mpSet->GetPopUps().front());
  ASSERT_NE(pPicker, nullptr);
  EXPECT_FLOAT_EQ(pPicker->GetNewColorSwatch()->GetBackGroundColor().a, 1) << "the variable's colour shows opaque";
  // Drops whatever was reported so far, so that the check below can't be met by an earlier report.
  owner.mvLive.clear();
  TypeInto(pPicker->GetHexBox(), "00FF00FF");
  ASSERT_FALSE(owner.mvLive.empty());
  // The hex text holds red, green, blue and alpha with two digits each: 00, FF, 00, FF gives 0 1 0
  // 1.
  EXPECT_EQ(owner.mvLive.back(), u"0 1 0 1");
  EXPECT_EQ(Value(u"Tint"), u"1 0 0 0.5");
  ClickOn(pPicker->GetOkButton());
  // The frames let the click on the button and the closing of the picker run through before the
  // value is read.
  for (int i = 0; i < 2; ++i) Frame({});
  EXPECT_EQ(Value(u"Tint"), u"0 1 0 1");
}

TEST_F(EdVarInputTest, FunctionButtonsCopyTheDeclarationOrMakeANameFromTheObject) {
  ASSERT_NE(MakePanel(u"AllKinds"), nullptr);
  auto* pOnUse = static_cast<cEdVarInputFunction*>(VarInput(u"OnUse"));
  // A known text in the clipboard shows whether a click on Copy touched it.
  cSystem::CopyTextToClipboard(u"before");
  const int lPopUps = mpSet->GetPopUpCount();
  ClickOn(pOnUse->GetCopyButton());
  EXPECT_EQ(mpSet->GetPopUpCount(), lPopUps + 1) << "an empty name brings the warning";
  EXPECT_EQ(cSystem::LoadTextFromClipboard(), u"before");
  // The warning holds the attention while it is open, so its message and button can be found among
  // its children by their text.
  iWidget* pBox = mpSet->GetAttentionWidget();
  ASSERT_NE(pBox, nullptr);
  iWidget* pOk = nullptr;
  bool bWarned = false;
  for (iWidget* pChild : pBox->GetChildren()) {
    if (pChild->GetText() == u"OK") pOk = pChild;
    if (pChild->GetText() == u"No function name given. Nothing will be copied to the clipboard.") bWarned = true;
  }
  EXPECT_TRUE(bWarned);
  ASSERT_NE(pOk, nullptr);
  Frame({});
  ClickOn(pOk);
  Frame({});
  // The warning has to be gone, or the next click would go to it instead of the Copy button.
  ASSERT_EQ(mpSet->GetPopUpCount(), lPopUps);
  mpInstance->SetVarValue(u"OnUse", u"UseIt");
  ClickOn(pOnUse->GetCopyButton());
  // The name comes from the instance's current value, while return type and parameters come from
  // the definition.
  EXPECT_EQ(cSystem::LoadTextFromClipboard(), u"bool UseIt(int Times)\n{\n\treturn true;\n}");

  // Connect and Clear change nothing.
  auto* pLink = static_cast<cEdVarInputConnection*>(VarInput(u"Link"));
  ClickOn(pLink->GetConnectButton());
  ClickOn(pLink->GetClearButton());
  EXPECT_EQ(Value(u"Link"), u"");
  EXPECT_EQ(pLink->GetInput()->GetValueText(), u"");

  // In an object's pane a variable with a prefix or suffix can generate its name.
  mpPanel.reset();
  mpHandler->DestroyWindow(mpPane);
  HandlerPass();
  mpPane = nullptr;
  ASSERT_NE(MakePanel(u"Scripted", 2, true), nullptr);
  auto* pOnTouch = static_cast<cEdVarInputFunction*>(VarInput(u"OnTouch"));
  ASSERT_NE(pOnTouch->GetGenerateButton(), nullptr);
  EXPECT_FLOAT_EQ(pOnTouch->GetGenerateButton()->GetLocalPosition().x,
                  pOnTouch->GetCopyButton()->GetLocalPosition().x + 40);
  EXPECT_EQ(static_cast<cEdVarInputFunction*>(VarInput(u"OnLook"))->GetGenerateButton(), nullptr);
  ClickOn(pOnTouch->GetGenerateButton());
  // Prefix, object name and suffix are put together as "On" + "Door_3" + "_Touched", and the
  // result goes straight into the instance.
  EXPECT_EQ(Value(u"OnTouch"), u"OnDoor_3_Touched");
}

TEST_F(EdVarInputTest, InputsSitOnAlternatingGreyBands) {
  ASSERT_NE(MakePanel(u"Grouped"), nullptr);
  // Takes the picture that the pixel checks below read, so it must come after the panel is laid
  // out.
  Shot();
  // Group A's three inputs are the panel's inputs 0, 2 and 5: grey 0.75, 0.75, 0.9. Right of the
  // inputs only the band is drawn.
  const float fX = UserPanel()->GetRootWidget()->GetGlobalPosition().x + kPanelW - 40;
  struct Case {
    const char16_t* msName;
    float mfGrey;
  };
  // The shade follows the index in the whole panel: even ones are 0.75, odd ones 0.9. First and
  // Second therefore have the same grey although they stand one under the other in A.
  for (const Case& c : {Case{u"First", 0.75f}, Case{u"Second", 0.75f}, Case{u"Fifth", 0.9f}, Case{u"Loose", 0.9f},
                        Case{u"Third", 0.9f}}) {
    iWidget* pContents = Input(c.msName)->GetContents();
    const float fTop = pContents->GetGlobalPosition().y - 4;
    const float fBottom = fTop + pContents->GetSize().y + 8;
    const cColor grey(c.mfGrey, c.mfGrey, c.mfGrey, 1);
    // Turns a height in the GUI's own units into a row of the window, rounding down to a whole
    // pixel.
    auto Row = [this](float afY) { return static_cast<int>(std::floor(afY * mvWindow.y / kVirtualH)); };
    EXPECT_TRUE(PixelIs(ToWindowX(fX), Row((fTop + fBottom) * 0.5f), grey)) << cString::To8Char(c.msName);
    // The band spans the contents with 4 more above and below.
    EXPECT_FALSE(PixelIs(ToWindowX(fX), Row(fTop - 1), grey)) << cString::To8Char(c.msName);
    // One unit inside each edge must be grey and one unit above must not, which fixes the top edge
    // closely and not just the band's middle.
    EXPECT_TRUE(PixelIs(ToWindowX(fX), Row(fTop + 1), grey)) << cString::To8Char(c.msName);
    EXPECT_TRUE(PixelIs(ToWindowX(fX), Row(fBottom - 1), grey)) << cString::To8Char(c.msName);
  }
}

TEST_F(EdVarInputTest, AChangedValueShowsItsLabelAndGroupCaptionInRed) {
  ASSERT_NE(MakePanel(u"Grouped"), nullptr);
  cEdUserClassInputPanel* pPanel = UserPanel();
  cWidgetCollapsiblePane* pA = pPanel->GetGroupPane(pPanel->GetGroupPanes()[0].first);
  cWidgetCollapsiblePane* pB = pPanel->GetGroupPane(pPanel->GetGroupPanes()[2].first);
  // Pixels of text in the widget's rectangle (a pane: its header): red ones, and dark grey ones.
  auto Count = [this](iWidget* apWidget, const cVector2f& avSize, bool abRed) {
    // Counts in window pixels, which needs the widget's place on the screen now. The picture
    // itself must have been taken before the call.
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    int lCount = 0;
    for (int y = ToWindowY(vPos.y); y < ToWindowY(vPos.y + avSize.y); ++y)
      for (int x = ToWindowX(vPos.x); x < ToWindowX(vPos.x + avSize.x); ++x) {
        const cColor c = Pixel(x, y);
        // The edges of letters blend with the background, so a pixel counts as red when red leads
        // green and blue by 0.3. The black text is found as dark pixels with red and green nearly
        // equal.
        if (abRed ? c.r > c.g + 0.3f && c.r > c.b + 0.3f : c.r < 0.4f && std::fabs(c.r - c.g) < 0.05f) ++lCount;
      }
    return lCount;
  };
  cWidgetLabel* pLabel = Input(u"First")->GetLabelWidget();

  mpInstance->SetVarValue(u"First", u"off");
  mpPanel->Update();
  // The new colours are set by Update but reach the screen with a drawn frame, so a frame comes
  // before the shot.
  Frame({});
  Shot();
  EXPECT_GT(Count(pLabel, pLabel->GetSize(), true), 0);
  EXPECT_GT(Count(pA, pA->GetHeaderSize(), true), 0);
  // The counterpart to the check above: it shows that red text comes from the changed value and
  // not from how captions are drawn in general.
  EXPECT_EQ(Count(pB, pB->GetHeaderSize(), true), 0) << "no value of B differs";

  mpInstance->SetVarValue(u"First", u"");
  mpPanel->Update();
  Frame({});
  Shot();
  EXPECT_EQ(Count(pLabel, pLabel->GetSize(), true), 0);
  // Without this check an undrawn label would pass as well, since it has no red pixels either.
  EXPECT_GT(Count(pLabel, pLabel->GetSize(), false), 0) << "the label is drawn, in black";
  EXPECT_EQ(Count(pA, pA->GetHeaderSize(), true), 0);
}

}  // namespace
}  // namespace vyke
