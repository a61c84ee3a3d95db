// Scripts on a real GUI set: widgets made by the set's script creators, cast, pressed and asked
// through the widget block, with one script engine shared by the cases.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiPopUp.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/ImGui.h"
#include "engine/gui/ImGuiWidgetData.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/gui/WidgetValueSliders.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/input/InputTypes.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/GuiScriptParts.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/String.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"

namespace vyke::test {
namespace {

// Runs AngelScript snippets against a live GUI set and checks both what the script returns and
// what the engine objects hold afterwards. One script engine is built for the suite, while SetUp
// makes a fresh set for each case and publishes it through this pointer, which scripts read by
// calling TestSet(). Script functions without parameters run through Call, and those that take
// engine objects get their arguments through a context prepared by hand. Many snippets set one bit
// per observation, so a wrong total tells which observation failed. The pointer is null outside
// SetUp and TearDown.
cGuiSet* gpTestSet = nullptr;
// Bound once as a script global in SetUpTestSuite, yet it serves every case, because it reads the
// pointer at call time instead of capturing a set when it is registered.
cGuiSet* TestSet() { return gpTestSet; }

// Callback target that counts deliveries. The address handed to AddCallback comes back as apObject
// and is cast without a check, so it has to be the address of a cPressCounter and the counter has
// to be alive whenever the message can still be sent.
struct cPressCounter {
  int mlCount = 0;
  static bool Call(void* apObject, iWidget*, const cGuiMessageData&) {
    ++static_cast<cPressCounter*>(apObject)->mlCount;
    return true;
  }
};

// Each script constant takes its number from the C++ enumerator of the same name, so script and
// engine agree on the values. The enumerations are declared only in part: a snippet that needs a
// further value of one of these has to have it added here, or it will not compile when this
// fallback is in use.
void DeclareGuiEnums(cLowLevelScriptAS& script) {
  script.RegisterEnum("eGuiMessage");
  script.RegisterEnumValue("eGuiMessage", "eGuiMessage_MouseMove", eGuiMessage_MouseMove);
  script.RegisterEnumValue("eGuiMessage", "eGuiMessage_ButtonPressed", eGuiMessage_ButtonPressed);
  script.RegisterEnumValue("eGuiMessage", "eGuiMessage_SelectionChange", eGuiMessage_SelectionChange);
  script.RegisterEnum("eUIArrow");
  script.RegisterEnumValue("eUIArrow", "eUIArrow_LastEnum", eUIArrow_LastEnum);
  script.RegisterEnumValue("eUIArrow", "eUIArrow_Up", eUIArrow_Up);
  script.RegisterEnumValue("eUIArrow", "eUIArrow_RightUp", eUIArrow_RightUp);
  script.RegisterEnumValue("eUIArrow", "eUIArrow_Left", eUIArrow_Left);
  script.RegisterEnum("eGuiMaterial");
  script.RegisterEnumValue("eGuiMaterial", "eGuiMaterial_Alpha", eGuiMaterial_Alpha);
  script.RegisterEnumValue("eGuiMaterial", "eGuiMaterial_FontNormal", eGuiMaterial_FontNormal);
  script.RegisterEnum("eImGuiGfx");
  script.RegisterEnumValue("eImGuiGfx", "eImGuiGfx_Image", eImGuiGfx_Image);
  script.RegisterEnum("eImGuiAction");
  script.RegisterEnumValue("eImGuiAction", "eImGuiAction_MouseLeft", eImGuiAction_MouseLeft);
  script.RegisterEnumValue("eImGuiAction", "eImGuiAction_Confirm", eImGuiAction_Confirm);
  script.RegisterEnum("eKey");
  script.RegisterEnumValue("eKey", "eKey_A", eKey_A);
}

// Splits lifetime in two: the script engine is static and shared by the suite, whereas the GUI,
// the set and its widgets belong to one case. Widget names such as "ctx" or "frame" can therefore
// be reused from case to case, but whatever is registered on the engine stays for the cases that
// follow.
class GuiScriptApiTest : public GuiModuleFixture {
 protected:
  static void SetUpTestSuite() {
    // Until the enum module declares the GUI's and the input's enums, the few the cases need are
    // declared ahead of the API, so that the GUI module's guarded declarations come in.
    bool bEnumsMissing = false;
    {
      // The probe lives only inside this block, so it is gone before the real engine is
      // constructed. The enum has to be looked up while the probe still exists, which is why the
      // answer is carried out in a bool.
      cScriptApiTestEngine probe;
      bEnumsMissing = FindScriptEnum("eGuiMessage") == nullptr;
    }
    // The callback is passed only when the probe found no eGuiMessage; with the enums already
    // declared, running DeclareGuiEnums would declare the same names a second time.
    mpEngine = new cScriptApiTestEngine(bEnumsMissing ? &DeclareGuiEnums : nullptr);
    // ADD_FAILURE does not stop the function, so each logged registration problem is reported in
    // one run and the setup still goes on to the remaining steps.
    for (const std::string& sLine : mpEngine->RegistrationLog()) ADD_FAILURE() << sLine;
    // Has to follow the engine's construction, since the declaration names cGuiSet and AngelScript
    // can parse it only once that type is registered. The calling convention must match TestSet, a
    // plain C++ function without an object.
    mpEngine->Engine()->RegisterGlobalFunction("cGuiSet@ TestSet()", AngelScript::asFUNCTION(TestSet),
                                               AngelScript::asCALL_CDECL);
  }
  // The engine was made with new and has no other owner here. Resetting the pointer lets a later
  // SetUpTestSuite, for instance under repeated runs, start from a known state.
  static void TearDownTestSuite() {
    delete mpEngine;
    mpEngine = nullptr;
  }
  // Supplies the file that PopUpCastsAndSkinFilesOnlyFromTheResources asks for as "broken.skin":
  // it has to be found by its bare name and then fail to parse, as the text ends in an opening
  // bracket that starts no element.
  void BeforeIndex() override { mFolder.Write("skins/broken.skin", "this is no xml <"); }
  // The base SetUp comes first because it provides mpGui, from which the case's set is created.
  // Only then is the set published to scripts.
  void SetUp() override {
    GuiModuleFixture::SetUp();
    mpSet = mpGui->CreateSet("ScriptSet", nullptr);
    gpTestSet = mpSet;
  }
  // The published pointer is cleared before the fixture takes the GUI down, so that TestSet()
  // never hands out a set from a case that has ended.
  void TearDown() override {
    gpTestSet = nullptr;
    GuiModuleFixture::TearDown();
  }

  // Compiles a snippet into the module named "gui" and returns null when it does not compile.
  // Cases assert on the pointer before preparing functions from it.
  AngelScript::asIScriptModule* Build(const std::string& asCode) { return mpEngine->Build("gui", asCode); }
  // Uses a module name of its own, so trying a snippet that is meant to fail does not disturb the
  // "gui" module whose functions the case may still call. The messages are kept on success as well
  // as on failure, so mvLastMessages always belongs to the latest attempt and can be streamed into
  // the expectation around it.
  bool Compiles(const std::string& asCode) {
    std::string sMessages;
    const bool bBuilt = mpEngine->Build("gui_fail", asCode, &sMessages) != nullptr;
    mvLastMessages = sMessages;
    return bBuilt;
  }
  // For script functions without parameters. R has to be the C++ counterpart of the declared
  // return type, and apDecl has to spell the declaration as the module knows it, since functions
  // are looked up by that text.
  template <class R>
  R Call(AngelScript::asIScriptModule* apModule, const char* apDecl) {
    return mpEngine->Call<R>(apModule, apDecl);
  }

  static cScriptApiTestEngine* mpEngine;
  std::string mvLastMessages;
  cGuiSet* mpSet = nullptr;
};
// The definition the static member needs outside the class; the engine itself is made in
// SetUpTestSuite.
cScriptApiTestEngine* GuiScriptApiTest::mpEngine = nullptr;

// Each result is one bit: a label is no button (1), casting back gives the very same object (2), a
// null handle casts to null (4), lookup by name finds the same widget (8), and a main menu casts
// to its base iWidgetMenu but not to its sibling cWidgetContextMenu (16).
TEST_F(GuiScriptApiTest, CastsFollowTheEngineClassAndNullStaysNull) {
  auto* pModule = Build(R"(
    int Casts() {
      cWidgetLabel@ l = TestSet().CreateWidgetLabel(cVector3f(0, 0, 0), cVector2f(10, 10), tWString(), null, "lbl");
      iWidget@ w = l;
      int r = 0;
      if (cast<cWidgetButton>(w) is null) r |= 1;
      if (cast<cWidgetLabel>(w) is l) r |= 2;
      iWidget@ n = null;
      if (cast<cWidgetFrame>(n) is null) r |= 4;
      if (TestSet().GetWidgetFromName("lbl") is w) r |= 8;
      cWidgetMainMenu@ m = TestSet().CreateWidgetMainMenu(null, "menu");
      iWidget@ mw = m;
      iWidgetMenu@ asMenu = cast<iWidgetMenu>(mw);
      if (asMenu !is null && cast<cWidgetContextMenu>(mw) is null) r |= 16;
      return r;
    })");
  // 1 + 2 + 4 + 8 + 16 = 31. A result of 15, for example, would mean that only the menu cast went
  // wrong.
  EXPECT_EQ(Call<int>(pModule, "int Casts()"), 31);
  // Repeats the lookup from C++, so the script's label is shown to be a real cWidgetLabel in the
  // engine and not just something the script layer calls one.
  EXPECT_NE(dynamic_cast<cWidgetLabel*>(mpSet->GetWidgetFromName("lbl")), nullptr);
}

// The value sliders reach a script through an iWidget handle cast to their class; the limits are
// shared (the maximum set first, as a minimum stays not above it), each kind's own declarations
// act on its own handles, and a script's range moves send their messages.
TEST_F(GuiScriptApiTest, ValueSlidersAnswerTheirDeclarationsThroughACast) {
  // The sliders are constructed directly and handed to the set with AddWidget, after which the
  // case does not delete them. The name is what the script has to find them by, through
  // GetWidgetFromName.
  auto* pSingle = new cWidgetSingleValueSlider(mpSet, nullptr, 0);
  pSingle->SetName("single");
  mpSet->AddWidget(pSingle, nullptr);
  auto* pRange = new cWidgetRangeSlider(mpSet, nullptr, 0);
  pRange->SetName("range");
  mpSet->AddWidget(pRange, nullptr);
  // Counts only the messages for the range's lower handle. The callback is a lambda without
  // captures, because AddCallback takes a plain function pointer, so the counter travels through
  // the void pointer instead.
  int lStartMoves = 0;
  pRange->AddCallback(eGuiMessage_RangeSliderMinMove, &lStartMoves,
                      [](void* apCount, iWidget*, const cGuiMessageData&) {
                        ++*static_cast<int*>(apCount);
                        return true;
                      });
  // The single slider is limited to 5..20, so 30 becomes 20 and then 1 becomes 5. The range slider
  // has limit pushing on: its end is at 60 when the start is set to 80, so the end is pushed along
  // to 80. The first condition also checks that a range slider does not cast to the single one.
  auto* pModule = Build(R"(
    tString Sliders() {
      cWidgetSingleValueSlider@ s = cast<cWidgetSingleValueSlider>(TestSet().GetWidgetFromName("single"));
      cWidgetRangeSlider@ r = cast<cWidgetRangeSlider>(TestSet().GetWidgetFromName("range"));
      iWidget@ w = r;
      if (s is null || r is null || cast<cWidgetSingleValueSlider>(w) !is null) return "cast";
      s.SetMaxValue(20); s.SetMinValue(5); s.SetValue(30); s.SetValue(1, false);
      r.SetMaxValue(100); r.SetMinValue(0); r.SetAllowLimitPushing(true);
      r.SetRangeEnd(60); r.SetRangeStart(80);
      return s.GetMinValue() + " " + s.GetMaxValue() + " " + s.GetValue() + " " + r.GetRangeStart() + " " +
             r.GetRangeEnd() + " " + r.GetAllowLimitPushing() + " " + r.GetMaxValue();
    })");
  ASSERT_NE(pModule, nullptr);
  // Read in order: single minimum 5, maximum 20, value 5; range start 80, end 80, pushing true,
  // maximum 100. Without the push the start could not have passed 60.
  EXPECT_EQ(Call<tString>(pModule, "tString Sliders()"), "5 20 5 80 80 true 100");
  // Only SetRangeStart(80) counts as a move of the start. Setting the limits and moving the end
  // must not reach this callback.
  EXPECT_EQ(lStartMoves, 1);
}

// The frame spells the accessor with a small g and the label with a capital G. Each spelling is
// compiled on both classes, since a script written for one class would break if the two were made
// alike or if either name were added to the other class.
TEST_F(GuiScriptApiTest, DrawBackgroundIsSpelledPerClass) {
  EXPECT_TRUE(Compiles("bool F(cWidgetFrame@ f) { return f.GetDrawBackground(); }"));
  EXPECT_FALSE(Compiles("bool F(cWidgetFrame@ f) { return f.GetDrawBackGround(); }"));
  EXPECT_TRUE(Compiles("bool F(cWidgetLabel@ l) { return l.GetDrawBackGround(); }"));
  EXPECT_FALSE(Compiles("bool F(cWidgetLabel@ l) { return l.GetDrawBackground(); }"));
  // The message data has no factory, so leaving out a shortcut's data does not compile.
  EXPECT_FALSE(Compiles("void F(iWidget@ w) { w.AddShortcut(0, eKey_A); }"));
  EXPECT_FALSE(Compiles("void F() { cGuiMessageData d; }"));
  // With the data handed over the call compiles, and the two trailing bool parameters still fall
  // back on their defaults. The default for the data itself is the expression cGuiMessageData(),
  // which AngelScript compiles at the call, so it fails there when the argument is left out.
  EXPECT_TRUE(Compiles("void F(iWidget@ w, cGuiMessageData@ d) { w.AddShortcut(0, eKey_A, eGuiMessage_ButtonPressed, d); }"))
      << mvLastMessages;
}

// Separates the two effects of SetPressed: the button's state and the message. Being hidden,
// disabled or called without a callback request holds back the message only, while a button that
// is not toggleable neither keeps the state nor sends anything.
TEST_F(GuiScriptApiTest, SetPressedSendsThePressOnlyThroughTheUsualChecks) {
  // The first four flags are the inputs, mbPressedAfter and mlMessages the expected outcome.
  // mbGenCallback selects the call form in the script: true uses the one-argument form and so
  // tests the declared default, false passes false explicitly.
  struct cCase {
    const char* mpName;
    bool mbToggleable;
    bool mbVisible;
    bool mbEnabled;
    bool mbGenCallback;
    bool mbPressedAfter;
    int mlMessages;
  };
  // Each row after the first changes a single input from the visible toggleable one, so a failing
  // row points at the check responsible. The name goes into SCOPED_TRACE to show which row it was.
  const cCase kCases[] = {
      {"visible toggleable", true, true, true, true, true, 1},
      {"hidden toggleable", true, false, true, true, true, 0},
      {"disabled toggleable", true, true, false, true, true, 0},
      {"not toggleable", false, true, true, true, false, 0},
      {"without callback", true, true, true, false, true, 0},
  };
  auto* pModule = Build(R"(
    cWidgetButton@ MakeButton(bool abToggle, bool abVisible, bool abEnabled) {
      cWidgetButton@ b = TestSet().CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 10), tWString(), null, abToggle, "b");
      b.SetVisible(abVisible);
      b.SetEnabled(abEnabled);
      return b;
    }
    bool Press(cWidgetButton@ b, bool abGen) { if (abGen) b.SetPressed(true); else b.SetPressed(true, false); return b.IsPressed(); }
  )");
  ASSERT_NE(pModule, nullptr);
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.mpName);
    // A new button for every row, so the pressed state left by one row cannot make the next row's
    // SetPressed a call that changes nothing.
    auto* pButton = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 10), tWString(), nullptr, c.mbToggleable);
    pButton->SetVisible(c.mbVisible);
    pButton->SetEnabled(c.mbEnabled);
    cPressCounter counter;
    pButton->AddCallback(eGuiMessage_ButtonPressed, &counter, &cPressCounter::Call);
    // Press takes arguments, which Call cannot pass, so a context is used directly. The order is
    // fixed by AngelScript: Prepare, set the arguments, Execute, read the return value, and only
    // then Release.
    AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
    pCtx->Prepare(pModule->GetFunctionByDecl("bool Press(cWidgetButton@, bool)"));
    pCtx->SetArgObject(0, pButton);
    // A script bool is one byte wide, hence SetArgByte here and GetReturnByte for the result.
    pCtx->SetArgByte(1, c.mbGenCallback);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    EXPECT_EQ(pCtx->GetReturnByte() != 0, c.mbPressedAfter);
    pCtx->Release();
    EXPECT_EQ(counter.mlCount, c.mlMessages);
  }
}

// A declaration written the same on two classes acts on the widget's own class; a pane from
// AddPane converts to iWidget@ and back; a frame scrolls to fractions of its ranges; a numeric
// text box's bounds are switched on with their value.
TEST_F(GuiScriptApiTest, SameTextOnTwoClassesActsOnTheWidgetsOwnClass) {
  // The frame is 100 x 100 and its child button 400 x 300, so the content is larger in both
  // directions and both scroll bars get a range for ScrollToPosition to act on.
  auto* pFrame = mpSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(100, 100), true, nullptr, true, true, "frame");
  mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(400, 300), tWString(), pFrame, false, "big");
  auto* pLabel = mpSet->CreateWidgetLabel(cVector3f(0, 0, 0), cVector2f(40, 10), tWString(), nullptr, "label");
  // Frame and label get different greys, 0.75 and 0.25. If a getter with the same text were bound
  // to the wrong class, the script would not read each widget's own value.
  pFrame->SetBackGroundColor(cColor(0.75f, 1));
  pLabel->SetBackGroundColor(cColor(0.25f, 1));
  auto* pButton = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 10), tWString(), nullptr, false, "button");
  auto* pImage = mpSet->CreateWidgetImage("", cVector3f(0, 0, 0), cVector2f(20, 20), eGuiMaterial_Alpha, false,
                                          nullptr, "image");
  // Two separate elements, one for the button and one for the image, so that the later comparison
  // of addresses can tell whose GetImage answered. The case makes them and destroys them itself at
  // the end.
  cGuiGfxElement* pButtonGfx = mpGui->CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha);
  cGuiGfxElement* pImageGfx = mpGui->CreateGfxFilledRect(cColor(0, 1), eGuiMaterial_Alpha);
  pButton->SetImage(pButtonGfx, false);
  pImage->SetImage(pImageGfx);
  auto* pSlider = mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Horizontal, cVector3f(0, 0, 0),
                                            cVector2f(100, 14), 10, nullptr, "slider");
  pSlider->SetValue(3, false);
  auto* pSingle = new cWidgetSingleValueSlider(mpSet, nullptr, 0);
  pSingle->SetName("single");
  mpSet->AddWidget(pSingle, nullptr);
  // The maximum is raised before the value is set, since a value is held inside the limits; 7 has
  // to fit below 20 to be stored as 7.
  pSingle->SetMaxValue(20);
  pSingle->SetValue(7, false);
  mpSet->CreateWidgetCollapsiblePaneContainer(cVector3f(0, 0, 0), nullptr, "panes");
  mpSet->CreateWidgetTextBox(cVector3f(0, 0, 0), cVector2f(60, 20), tWString(), nullptr,
                             eWidgetTextBoxInputType_Numeric, 1, false, "number");
  mpSet->Update(0.01f);

  // ImageOf reaches the same declaration, GetImage(), through either of two classes. In Own the
  // bits stand for colours (1), slider values (2), the pane's conversions (4) and the text box
  // (8). With the lower bound 2 switched on, -5 is stored as 2; with it off, -5 stays and the
  // bound reads 0. The scroll sets no bit, because its result is read from C++ below.
  auto* pModule = Build(R"(
    cGuiGfxElement@ ImageOf(const tString&in asName) {
      iWidget@ w = TestSet().GetWidgetFromName(asName);
      cWidgetButton@ b = cast<cWidgetButton>(w);
      if (b !is null) return b.GetImage();
      return cast<cWidgetImage>(w).GetImage();
    }
    tString Own() {
      cGuiSet@ s = TestSet();
      cWidgetFrame@ f = cast<cWidgetFrame>(s.GetWidgetFromName("frame"));
      cWidgetLabel@ l = cast<cWidgetLabel>(s.GetWidgetFromName("label"));
      cWidgetSlider@ sl = cast<cWidgetSlider>(s.GetWidgetFromName("slider"));
      cWidgetSingleValueSlider@ sv = cast<cWidgetSingleValueSlider>(s.GetWidgetFromName("single"));
      int r = 0;
      if (f.GetBackGroundColor().r == 0.75f && l.GetBackGroundColor().r == 0.25f) r |= 1;
      if (sl.GetValue() == 3 && sv.GetValue() == 7) r |= 2;
      cWidgetCollapsiblePaneContainer@ c = cast<cWidgetCollapsiblePaneContainer>(s.GetWidgetFromName("panes"));
      cWidgetCollapsiblePane@ p = c.AddPane(tWString(tString("P")));
      iWidget@ w = p;
      if (p !is null && w is p && cast<cWidgetCollapsiblePane>(w) is p && cast<cWidgetButton>(w) is null) r |= 4;
      f.ScrollToPosition(cVector2f(0.5f, 1));
      cWidgetTextBox@ t = cast<cWidgetTextBox>(s.GetWidgetFromName("number"));
      t.SetLowerBound(true, 2);
      t.SetNumericValue(-5);
      float fClamped = t.GetNumericValue();
      t.SetLowerBound(false);
      t.SetNumericValue(-5);
      if (fClamped == 2 && t.GetNumericValue() == -5 && t.GetLowerBound() == 0) r |= 8;
      return "" + r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  for (const auto& [sName, pWanted] : {std::pair<tString, cGuiGfxElement*>{"button", pButtonGfx}, {"image", pImageGfx}}) {
    SCOPED_TRACE(sName);
    // The structured binding is const, while SetArgAddress takes a plain void pointer, so the name
    // is copied into a variable. That copy has to outlive Execute, because the script receives its
    // address.
    tString sArg = sName;
    pCtx->Prepare(pModule->GetFunctionByDecl("cGuiGfxElement@ ImageOf(const tString&in)"));
    pCtx->SetArgAddress(0, &sArg);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    // Compares addresses, not contents: the handle returned to the script must be the element that
    // was set on this very widget.
    EXPECT_EQ(pCtx->GetReturnAddress(), pWanted);
  }
  pCtx->Release();
  EXPECT_EQ(Call<tString>(pModule, "tString Own()"), "15");
  // Half the horizontal range and the whole vertical one, rounded to the nearest step.
  cWidgetSlider* pH = pFrame->GetHScrollBar();
  cWidgetSlider* pV = pFrame->GetVScrollBar();
  ASSERT_NE(pH, nullptr);
  ASSERT_NE(pV, nullptr);
  // Both ranges must be above zero, or the two comparisons that follow would hold for a frame that
  // did not scroll at all.
  ASSERT_GT(pH->GetMaxValue(), 0);
  ASSERT_GT(pV->GetMaxValue(), 0);
  // The script asked for the fraction 0.5 across. Integer arithmetic rounds a half upwards: a
  // maximum of 7 gives 4, and a maximum of 6 gives 3.
  EXPECT_EQ(pH->GetValue(), (pH->GetMaxValue() + 1) / 2);
  EXPECT_EQ(pV->GetValue(), pV->GetMaxValue());
  // The widgets go before the graphics they show, so that no widget is left with a pointer to a
  // destroyed element.
  mpSet->DestroyWidget(pButton);
  mpSet->DestroyWidget(pImage);
  mpGui->DestroyGfx(pButtonGfx);
  mpGui->DestroyGfx(pImageGfx);
}

// Calls the base class's functions through cWidgetFrame and cWidgetButton handles. The frame
// covers 10..110 by 20..70, so the point (12, 22) is inside and (200, 22) is not. For focus
// navigation only eUIArrow_Up is taken: the diagonal eUIArrow_RightUp and the count value
// eUIArrow_LastEnum are ignored, and eUIArrow_Left was never set, so all three read null.
TEST_F(GuiScriptApiTest, BlockThroughADerivedHandleActsOnTheWidget) {
  auto* pModule = Build(R"(
    int Block() {
      cGuiSet@ s = TestSet();
      cWidgetFrame@ f = s.CreateWidgetFrame(cVector3f(10, 20, 0), cVector2f(100, 50), false, null, false, false, "frame");
      cWidgetButton@ b = s.CreateWidgetButton(cVector3f(5, 5, 0), cVector2f(20, 10), tWString(), f, false, "btn");
      int r = 0;
      if (b.GetParent() is f) r |= 1;
      if (b.GetSet() is s) r |= 2;
      // The frame's own hit test (a virtual call): inside its rectangle in set coordinates.
      if (f.PointIsInside(cVector2f(12, 22), false) && !f.PointIsInside(cVector2f(200, 22), false)) r |= 4;
      b.SetUserValue(7);
      if (cast<iWidget>(b).GetUserValue() == 7) r |= 8;
      f.RemoveChild(b);
      if (b.GetParent() is null) r |= 16;
      b.SetFocusNavigation(eUIArrow_Up, f);
      b.SetFocusNavigation(eUIArrow_RightUp, f);
      b.SetFocusNavigation(eUIArrow_LastEnum, f);
      if (b.GetFocusNavigation(eUIArrow_Up) is f && b.GetFocusNavigation(eUIArrow_RightUp) is null &&
          b.GetFocusNavigation(eUIArrow_LastEnum) is null && b.GetFocusNavigation(eUIArrow_Left) is null) r |= 32;
      return r;
    })");
  // Six observations, 1 + 2 + 4 + 8 + 16 + 32 = 63.
  EXPECT_EQ(Call<int>(pModule, "int Block()"), 63);
}

// The widget base and every widget class declare the same block first, in the same order, right
// after their casts; the two item classes, which are no widgets, do not.
TEST_F(GuiScriptApiTest, EveryWidgetClassStartsWithTheWidgetBlock) {
  // The comparison is on exact text and order, including parameter names, default values and the
  // missing space in "GetName()const". A change to the shared block therefore has to be made here
  // too, in the same position.
  const std::vector<std::string> vBlock = {
      "void Update(float afTimeStep)",
      "bool ProcessMessage(eGuiMessage aMessage, const cGuiMessageData&in aData, bool abSkipVisCheck=false, bool abSkipEnabledCheck=false)",
      "eWidgetType GetType()",
      "void Init()",
      "cGuiGlobalShortcut@ AddShortcut(int alKeyModifiers, eKey aKey, eGuiMessage aMsg=eGuiMessage_ButtonPressed, const cGuiMessageData&in aData=cGuiMessageData(), bool abBypassVisibility=true, bool abBypassEnabled=true)",
      "void SetToolTip(const tWString&in asToolTip)",
      "const tWString& GetToolTip()",
      "void SetToolTipEnabled(bool abX)",
      "iWidget@ GetToolTipWidget()",
      "bool PointIsInside(const cVector2f&in avPoint, bool abOnlyClipped)",
      "void AttachChild(iWidget@ apChild)",
      "void RemoveChild(iWidget@ apChild)",
      "cGuiSet@ GetSet()",
      "iWidget@ GetParent()",
      "void SetEnabled(bool abX)",
      "bool IsEnabled()",
      "void SetVisible(bool abX)",
      "bool IsVisible()",
      "bool HasFocus()",
      "bool IsRightUnderMouse()",
      "void SetName(const tString&in asName)",
      "const tString& GetName()const",
      "void SetText(const tWString&in asText)",
      "const tWString& GetText()const",
      "iFontData@ GetDefaultFontType()const",
      "void SetDefaultFontType(iFontData@ apFont)",
      "const cColor& GetDefaultFontColor()const",
      "void SetDefaultFontColor(const cColor&in aColor)",
      "const cVector2f& GetDefaultFontSize()const",
      "void SetDefaultFontSize(const cVector2f&in avSize)",
      "void SetClipActive(bool abX)",
      "bool GetClipActive()const",
      "void SetPosition(const cVector3f&in avPos)",
      "void SetGlobalPosition(const cVector3f&in avPos)",
      "const cVector3f& GetLocalPosition()const",
      "const cVector3f& GetGlobalPosition()",
      "void SetChildrenOffset(const cVector3f&in)",
      "const cVector3f& GetChildrenOffset()const",
      "void SetAffectedByScroll(bool abX)",
      "void SetScrollAmount(const cVector3f&in avX)",
      "const cVector3f& GetScrollAmount()const",
      "void CenterGlobalPositionInSet()",
      "void SetSize(const cVector2f&in avSize)",
      "const cVector2f& GetSize()const",
      "void SetColorMul(const cColor&in aColor)",
      "const cColor& GetColorMul()const",
      "bool ClipsGraphics()",
      "bool GetMouseIsOver()const",
      "bool IsConnectedTo(iWidget@ apWidget, bool abIsStartWidget=true)",
      "bool IsConnectedToChildren()",
      "void SetConnectedToChildren(bool abX)",
      "cGuiGfxElement@ GetPointerGfx()",
      "void SetGlobalKeyPressListener(bool abX)",
      "bool IsGlobalKeyPressListener()const",
      "void SetUserValue(int alX)",
      "int GetUserValue()const",
      "void SetCallbacksDisabled(bool abX)",
      "bool GetCallbacksDisabled()const",
      "void SetFocusNavigation(eUIArrow aDir, iWidget@ apWidget)",
      "iWidget@ GetFocusNavigation(eUIArrow aDir)",
      "bool HasFocusNavigation()",
      "void SetGlobalUIInputListener(bool abX)",
      "bool IsGlobalUIInputListener()",
  };
  // Guards the list itself: an entry lost or added by mistake is reported as such before it turns
  // into a mismatch on every class. The same 63 is used as the length of the compared range
  // further down.
  ASSERT_EQ(vBlock.size(), 63u);
  // Collects, per class, its method declarations in the order of the manifest. That order is what
  // the case is about, so the declarations are kept in a vector and not in a set.
  std::map<std::string, std::vector<std::string>> mapMethods;
  bool bInGui = false;
  for (const tString& sLine : ScriptRegistrationManifest()) {
    // The flag holds from one "module" line to the next, so the method lines that follow "module
    // gui" are taken and those of other modules are passed over.
    if (sLine.rfind("module ", 0) == 0) bInGui = sLine == "module gui";
    if (!bInGui || sLine.rfind("method ", 0) != 0) continue;
    // 7 is the length of "method ". For "method iWidget void Init()" the search finds the space at
    // 14, which gives the type "iWidget" (7 characters from position 7) and the declaration "void
    // Init()".
    const size_t lTypeEnd = sLine.find(' ', 7);
    const std::string sDecl = sLine.substr(lTypeEnd + 1);
    // Casts come before the block and differ from class to class, so they are left out; the first
    // entry remaining for a widget class should then be the block's first line.
    if (sDecl.find("opCast()") != std::string::npos || sDecl.find("opImplCast()") != std::string::npos) continue;
    mapMethods[sLine.substr(7, lTypeEnd - 7)].push_back(sDecl);
  }
  // Checks the base in full: iWidget declares the block and nothing after it. The other classes
  // below may go on with methods of their own.
  EXPECT_EQ(mapMethods["iWidget"], vBlock);
  for (const char* pClass :
       {"cWidgetWindow", "cWidgetFrame", "cWidgetButton", "cWidgetLabel", "cWidgetSlider", "cWidgetTextBox",
        "cWidgetCheckBox", "cWidgetImage", "cWidgetMultiPropertyListBox", "cWidgetListBox", "cWidgetComboBox",
        "iWidgetMenu", "cWidgetMenuItem", "cWidgetContextMenu", "cWidgetMainMenu", "cWidgetTab", "cWidgetTabFrame",
        "cWidgetGroup", "cWidgetDummy", "cWidgetTreeView", "cWidgetCollapsiblePane",
        "cWidgetCollapsiblePaneContainer", "cWidgetSingleValueSlider", "cWidgetRangeSlider"}) {
    // Indexing a map adds an empty entry for a name it does not hold. A class missing from the
    // manifest therefore shows up as a list that is too short, reported with its name.
    const std::vector<std::string>& vMethods = mapMethods[pClass];
    // Has to be a fatal assertion, because the next statement forms begin() + 63, which is only
    // valid when the vector holds at least that many entries.
    ASSERT_GE(vMethods.size(), vBlock.size()) << pClass;
    EXPECT_EQ(std::vector<std::string>(vMethods.begin(), vMethods.begin() + 63), vBlock) << pClass;
  }
  // The first line of the block and one from its middle stand in for the whole: an item class that
  // had been given the block would contain both.
  for (const char* pItem : {"cWidgetItem", "cWidgetTreeItem"}) {
    const std::vector<std::string>& vMethods = mapMethods[pItem];
    EXPECT_EQ(std::count(vMethods.begin(), vMethods.end(), vBlock.front()), 0) << pItem;
    EXPECT_EQ(std::count(vMethods.begin(), vMethods.end(), "bool IsVisible()"), 0) << pItem;
  }
}

// A declaration that names a type nothing registered is logged and never reaches the script
// engine.
TEST_F(GuiScriptApiTest, ADeclarationNamingAnUnknownTypeIsLoggedAndLeftOut) {
  // Both numbers are taken before the attempt, so the checks compare against the engine's state as
  // it is and do not depend on what earlier cases or the registration left behind.
  const size_t lHeldBack = GuiHeldBackDeclarations().size();
  const AngelScript::asUINT lFunctions = mpEngine->Engine()->GetGlobalFunctionCount();
  cLogCapture log;
  // The bound function is a real one, iWidget::Init, so the unknown name in the return type is the
  // only thing that can hold the declaration back.
  GuiMethod("cNoSuchWidget@ Probe()", ScriptMethod(&iWidget::Init));
  EXPECT_EQ(log.CountContaining("Could not register 'cNoSuchWidget@ Probe()' in type '"), 1);
  EXPECT_EQ(log.CountContaining("it names a type that is not registered"), 1);
  // Fatal, since back() on the next line needs a non-empty list, and it also shows that exactly
  // one declaration was added.
  ASSERT_EQ(GuiHeldBackDeclarations().size(), lHeldBack + 1);
  EXPECT_EQ(GuiHeldBackDeclarations().back(), "cNoSuchWidget@ Probe()");
  EXPECT_EQ(mpEngine->Engine()->GetGlobalFunctionCount(), lFunctions);
  std::string sMessages;
  // AngelScript marks its configuration as faulty after a failed registration and then refuses to
  // build modules. That this small module still builds shows the declaration was stopped before it
  // reached the engine.
  EXPECT_NE(mpEngine->Build("after_probe", "void main() {}", &sMessages), nullptr) << sMessages;
}

// The message data's six properties are the engine object's own members, read and written in
// place; scripts cannot make one, so a shortcut needs the data given to it.
TEST_F(GuiScriptApiTest, MessageDataPropertiesAreTheEngineMembers) {
  // Reads every property into one string before writing any, so the text shows the values set from
  // C++ and the later checks show the values set from the script. mKeyPress is only read, through
  // its getters.
  auto* pModule = Build(R"(
    tString ReadAndWrite(cGuiMessageData@ d) {
      tString s = "" + d.mvPos + d.mvRel + " " + d.mlVal + " " + d.mfVal + " " + int(d.mMessage) + " " +
                  int(d.mKeyPress.GetKey()) + " " + d.mKeyPress.GetUnicode();
      d.mvPos = cVector2f(7, 8); d.mvRel = cVector2f(-1, -2); d.mlVal = 11; d.mfVal = 2.5f;
      d.mMessage = eGuiMessage_ButtonPressed;
      return s;
    })");
  ASSERT_NE(pModule, nullptr);
  // The constructor fills the position, the relative movement and mlVal; the remaining members are
  // set one by one. Each gets a value of its own, so two properties bound to each other's member
  // would be noticed.
  auto* pData = new cGuiMessageData(cVector2f(1, 2), cVector2f(3, 4), 5);
  pData->mfVal = 6.5f;
  pData->mMessage = eGuiMessage_SelectionChange;
  pData->mKeyPress = cKeyPress(eKey_A, 97, 0);
  // The vectors print as "(x : y)" and floats with six decimals, so 6.5 appears as 6.500000. The
  // enum parts are built from the C++ values so that the text does not depend on their numbers.
  EXPECT_EQ(mpEngine->RunWith(pModule, "tString ReadAndWrite(cGuiMessageData@)", pData),
            "(1.000000 : 2.000000)(3.000000 : 4.000000) 5 6.500000 " + std::to_string(int(eGuiMessage_SelectionChange)) +
                " " + std::to_string(int(eKey_A)) + " 97");
  // The object is the one passed in, so the values written by the script must show up here
  // directly. Had the script worked on a copy, the old values would still be in place.
  EXPECT_EQ(pData->mvPos, cVector2f(7, 8));
  EXPECT_EQ(pData->mvRel, cVector2f(-1, -2));
  EXPECT_EQ(pData->mlVal, 11);
  EXPECT_EQ(pData->mfVal, 2.5f);
  EXPECT_EQ(pData->mMessage, eGuiMessage_ButtonPressed);
  // The data is reference-counted: the case gives back the reference it got from new instead of
  // deleting the object.
  pData->Release();

  EXPECT_FALSE(Compiles("void F() { cGuiMessageData@ d = cGuiMessageData(); }"));
  EXPECT_FALSE(Compiles("void F(iWidget@ w) { w.AddShortcut(0, eKey_A); }"));
  EXPECT_TRUE(Compiles("void F(iWidget@ w, cGuiMessageData@ d) { w.AddShortcut(0, eKey_A, eGuiMessage_ButtonPressed, d); }"))
      << mvLastMessages;
}

// A tool tip comes from the nearest widget upwards that has it enabled, else from the root, which
// is then no tool-tip widget.
TEST_F(GuiScriptApiTest, ToolTipsComeFromTheNearestEnabledWidgetOrTheRoot) {
  // Each widget has a text of its own, so the text returned shows where it came from. Switching
  // off the button moves the answer to the frame, and switching off the frame as well moves it to
  // the root, whose text is given even though its own tool tip is disabled; GetToolTipWidget is
  // then null. The root is found by following GetParent up to null, and the last bit makes sure it
  // is neither of the other two.
  auto* pModule = Build(R"(
    bool Is(const tWString&in a, const tString&in b) { return a == tWString(b); }
    int ToolTips() {
      cGuiSet@ s = TestSet();
      cWidgetFrame@ f = s.CreateWidgetFrame(cVector3f(10, 20, 0), cVector2f(100, 50), false, null, false, false, "frame");
      cWidgetButton@ b = s.CreateWidgetButton(cVector3f(5, 5, 0), cVector2f(20, 10), tWString(), f, false, "btn");
      iWidget@ root = b;
      while (root.GetParent() !is null) @root = root.GetParent();
      root.SetToolTip(tWString(tString("root tip")));
      root.SetToolTipEnabled(false);
      f.SetToolTip(tWString(tString("frame tip")));
      b.SetToolTip(tWString(tString("button tip")));
      int r = 0;
      if (b.GetToolTipWidget() is b && Is(b.GetToolTip(), "button tip")) r |= 1;
      b.SetToolTipEnabled(false);
      if (b.GetToolTipWidget() is f && Is(b.GetToolTip(), "frame tip")) r |= 2;
      f.SetToolTipEnabled(false);
      if (b.GetToolTipWidget() is null && Is(b.GetToolTip(), "root tip")) r |= 4;
      if (root !is b && root !is f) r |= 8;
      return r;
    })");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Call<int>(pModule, "int ToolTips()"), 15);
}

// A null widget counts as valid, so IsValidWidget does not replace a null check in a script. The
// destroyed group is asked about by its old handle and must be refused. For the menu created with
// no parent, bit 8 requires a parent that has none itself.
TEST_F(GuiScriptApiTest, ValidWidgetsAndTheRootMenu) {
  auto* pModule = Build(R"(
    int Valid() {
      cGuiSet@ s = TestSet();
      int r = 0;
      if (s.IsValidWidget(null)) r |= 1;
      cWidgetGroup@ g = s.CreateWidgetGroup(cVector3f(0, 0, 0), cVector2f(30, 30), tWString(), null, "g");
      if (s.IsValidWidget(g)) r |= 2;
      s.DestroyWidget(g, true);
      if (!s.IsValidWidget(g)) r |= 4;
      cWidgetMainMenu@ m = s.CreateWidgetMainMenu(null, "main");
      if (m.GetParent() !is null && m.GetParent().GetParent() is null) r |= 8;
      return r;
    })");
  EXPECT_EQ(Call<int>(pModule, "int Valid()"), 15);
  iWidget* pMenu = mpSet->GetWidgetFromName("main");
  ASSERT_NE(pMenu, nullptr);
  // Names the parent from the engine's side: the script could only see that it has no parent of
  // its own, while here it is compared with the set's root.
  EXPECT_EQ(pMenu->GetParent(), mpSet->GetRootWidget());
}

// A set's draw, window, menu and destroy calls given null, the root widget or another set's widget
// name the call in the log and change nothing.
TEST_F(GuiScriptApiTest, SetCallsGivenNothingOrAnotherSetsWidgetAreRefusedWithALine) {
  // The second set supplies a widget that is perfectly valid, only not in the set being asked.
  // That tells the ownership check apart from the null checks.
  cGuiSet* pOther = mpGui->CreateSet("OtherSet", nullptr);
  iWidget* pForeign = pOther->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 10), tWString(), nullptr, false,
                                                 "foreign");
  // Nulls passes through three forms of DrawGfx and both DrawFont and DrawFontEx. NotOurs makes
  // two calls: one with the foreign widget and one with the root, which it reaches as the parent
  // of the widget named "kept".
  auto* pModule = Build(R"(
    void Nulls() {
      cGuiSet@ s = TestSet();
      s.DrawGfx(null, cVector3f(0, 0, 0));
      s.DrawGfx(null, cVector3f(0, 0, 0), cVector2f(5, 5), cColor(1, 1));
      s.DrawGfx(null, cVector3f(0, 0, 0), cVector2f(5, 5), cColor(1, 1), eGuiMaterial_Alpha, 0, false, cVector3f(0, 0, 0));
      s.DrawFont(tWString(tString("x")), null, cVector3f(0, 0, 0), cVector2f(8, 8), cColor(1, 1));
      s.DrawFontEx(tWString(tString("x")), null, cVector3f(0, 0, 0), cVector2f(8, 8), cColor(1, 1), eFontAlign_Left,
                   eGuiMaterial_Alpha);
      s.DestroyWidget(null, true);
      s.ShowContextMenu(null, cVector3f(0, 0, 0));
      s.RemoveWindow(null);
      s.SetWindowOnTop(null);
    }
    void NotOurs(iWidget@ w) {
      TestSet().DestroyWidget(w, false);
      TestSet().DestroyWidget(TestSet().GetWidgetFromName("kept").GetParent(), true);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Has to exist before NotOurs runs, because the script looks it up by name and goes on to its
  // parent without a null check.
  mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 10), tWString(), nullptr, false, "kept");
  {
    // Each capture has a block of its own, so the lines counted in the second part cannot include
    // any logged by the first.
    cLogCapture log;
    ASSERT_TRUE(mpEngine->Run(pModule, "void Nulls()"));
    EXPECT_EQ(log.CountContaining("DrawGfx: no graphics element given!"), 3);
    // Two lines, since DrawFontEx reports under the name DrawFont as well.
    EXPECT_EQ(log.CountContaining("DrawFont: no font given!"), 2);
    EXPECT_EQ(log.CountContaining("DestroyWidget: no widget given!"), 1);
    EXPECT_EQ(log.CountContaining("ShowContextMenu: no menu given!"), 1);
    EXPECT_EQ(log.CountContaining("RemoveWindow: no window given!"), 1);
    EXPECT_EQ(log.CountContaining("SetWindowOnTop: no window given!"), 1);
  }
  // A log line alone would not show that the call was dropped; the empty queue does, as an
  // accepted draw call would have left an entry.
  EXPECT_TRUE(mpSet->GetDrawQueue().empty());
  {
    cLogCapture log;
    AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
    pCtx->Prepare(pModule->GetFunctionByDecl("void NotOurs(iWidget@)"));
    pCtx->SetArgObject(0, pForeign);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    pCtx->Release();
    // One line for the other set's button and one for the root. Both get the same text, which
    // names the set that was asked.
    EXPECT_EQ(log.CountContaining("DestroyWidget: the widget is no widget of set 'ScriptSet' a script may destroy!"), 2);
  }
  // All three widgets must have survived: the foreign one in its own set, and both the named
  // button and the root in this one.
  EXPECT_TRUE(pOther->IsValidWidget(pForeign));
  EXPECT_NE(mpSet->GetWidgetFromName("kept"), nullptr);
  EXPECT_NE(mpSet->GetRootWidget(), nullptr);
  mpGui->DestroySet(pOther);
}

// In Menus, adding sub-items to an entry creates a child menu that starts hidden, is a context
// menu and knows the item it hangs from. In Tabs, the first tab added takes the focus and the
// second does not, and the positions 5 and -1 answer null with two tabs present.
TEST_F(GuiScriptApiTest, MenusTabsAndComboSelection) {
  auto* pModule = Build(R"(
    int Menus() {
      cGuiSet@ s = TestSet();
      cWidgetContextMenu@ c = s.CreateWidgetContextMenu(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), null, "ctx");
      iWidget@ w = c;
      int r = 0;
      if (cast<iWidgetMenu>(w) !is null) r |= 1;
      cWidgetMenuItem@ item = c.AddMenuItem(tWString(tString("File")));
      item.AddMenuItem(tWString(tString("Open")), tWString());
      item.AddMenuItem(tWString(tString("Save")), tWString());
      iWidgetMenu@ sub = item.GetChildMenu();
      if (item.IsParent() && sub !is null && !sub.IsVisible() && !item.IsMenuOpen()) r |= 2;
      if (sub.GetParentItem() is item && cast<cWidgetContextMenu>(cast<iWidget>(sub)) !is null) r |= 4;
      return r;
    }
    int Tabs() {
      cWidgetTabFrame@ f = TestSet().CreateWidgetTabFrame(cVector3f(0, 0, 0), cVector2f(200, 100), tWString(), null, false, false, "tabs");
      cWidgetTab@ a = f.AddTab(tWString(tString("A")));
      cWidgetTab@ b = f.AddTab(tWString(tString("B")));
      int r = 0;
      if (f.GetFocusedTab() is a && a.IsFocusedTab() && !b.IsFocusedTab()) r |= 1;
      if (f.GetTabNum() == 2 && f.GetTab(1) is b && f.GetTab(tWString(tString("B"))) is b && b.GetIndex() == 1) r |= 2;
      if (f.GetTab(5) is null && f.GetTab(-1) is null) r |= 4;
      return r;
    }
    int ComboSelect(cWidgetComboBox@ c, int alIdx) { c.SetSelectedItem(alIdx); return c.GetSelectedItem(); }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Call<int>(pModule, "int Menus()"), 7);
  auto* pMenu = dynamic_cast<cWidgetContextMenu*>(mpSet->GetWidgetFromName("ctx"));
  ASSERT_NE(pMenu, nullptr);
  // One item holding one sub-menu of the two items.
  ASSERT_EQ(pMenu->GetMenuItems().size(), 1u);
  // The sub-menu hangs from the one entry of the context menu, whose count has just been asserted,
  // so index 0 exists.
  iWidgetMenu* pSub = pMenu->GetMenuItems()[0]->GetChildMenu();
  ASSERT_NE(pSub, nullptr);
  EXPECT_EQ(pSub->GetMenuItems().size(), 2u);
  EXPECT_EQ(Call<int>(pModule, "int Tabs()"), 7);
  // A list box answers the widget block only.
  EXPECT_FALSE(Compiles("void F(cWidgetListBox@ l) { l.SetSelectedItem(0); }"));
  EXPECT_FALSE(Compiles("void F(cWidgetItem@ i) { iWidget@ w = i; }"));
  // An item's property records and its user data are the program's own: scripts reach neither.
  for (const char* sCode : {"void F(cWidgetItem@ i) { i.GetProperty(0); }", "void F(cWidgetItem@ i) { i.GetUserData(); }",
                            "void F(cWidgetItem@ i) { i.SetUserData(null); }"})
    EXPECT_FALSE(Compiles(sCode)) << sCode;
  // The counterpart to the refused calls above: it shows that those fail for the missing method
  // and not because cWidgetItem is unusable as a parameter.
  EXPECT_TRUE(Compiles("int F(cWidgetItem@ i) { return i.GetUserValue(); }"));

  auto* pCombo = mpSet->CreateWidgetComboBox(cVector3f(0, 0, 0), cVector2f(80, 20), tWString(), nullptr);
  pCombo->AddItem(tString("zero"));
  pCombo->AddItem(tString("one"));
  std::vector<int> vMessages;
  // Stores the index carried by each message, so the order and the values can be checked and not
  // just the count. The recorder holds a pointer to the vector and is itself the object given to
  // AddCallback.
  struct cRecorder {
    std::vector<int>* mpValues;
    static bool Call(void* apObject, iWidget*, const cGuiMessageData& aData) {
      static_cast<cRecorder*>(apObject)->mpValues->push_back(aData.mlVal);
      return true;
    }
  } recorder{&vMessages};
  pCombo->AddCallback(eGuiMessage_SelectionChange, &recorder, &cRecorder::Call);
  // Runs one selection in a context of its own and returns the index the combo box holds
  // afterwards, which may differ from the one asked for.
  auto select = [&](int alIdx) {
    AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
    pCtx->Prepare(pModule->GetFunctionByDecl("int ComboSelect(cWidgetComboBox@, int)"));
    pCtx->SetArgObject(0, pCombo);
    // AngelScript takes a 32-bit integer as an unsigned word. The casts here and on the result
    // keep the bits, so -7 and -1 pass through unchanged.
    pCtx->SetArgDWord(1, static_cast<AngelScript::asDWORD>(alIdx));
    // An expectation and not an assertion: ASSERT_EQ returns without a value, which does not
    // compile in a lambda that returns an int.
    EXPECT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    const int lResult = static_cast<int>(pCtx->GetReturnDWord());
    pCtx->Release();
    return lResult;
  };
  EXPECT_EQ(select(1), 1);
  EXPECT_EQ(select(1), 1);   // the current index sends nothing
  EXPECT_EQ(select(2), 1);   // the count sends nothing
  // The combo box has two items, so valid positions are 0 and 1. Anything this far below stands
  // for no selection and reads back as -1.
  EXPECT_EQ(select(-7), -1);
  EXPECT_EQ(pCombo->GetText(), tWString());
  // Four selections but two messages: 1 from the first call and -1 from the last. The repeated 1
  // and the out-of-range 2 leave no trace.
  EXPECT_EQ(vMessages, (std::vector<int>{1, -1}));
}

// Trees checks that GetRoot leads from the child to the top item, which is its own root, and that
// an item made unselectable ignores SetSelected. In Main a separator on the bar adds no width; on
// a menu item it creates the child menu, which ClearMenuItems removes again.
TEST_F(GuiScriptApiTest, TreeItemsMainMenuAndTheFirstTabsMessage) {
  auto* pModule = Build(R"(
    int Trees(cWidgetTreeView@ t) {
      cWidgetTreeItem@ root = t.AddItem(tWString(tString("root")));
      cWidgetTreeItem@ child = root.AddChild(tWString(tString("child")));
      int r = 0;
      if (root.GetRoot() is root && child.GetRoot() is root && root.GetParent() is null) r |= 1;
      if (root.GetChild(0) is child && root.GetChild(1) is null && root.GetChild(-1) is null) r |= 2;
      child.SetSelectable(false);
      child.SetSelected(true);
      if (!child.IsSelected()) r |= 4;
      return r;
    }
    int Main() {
      cWidgetMainMenu@ m = TestSet().CreateWidgetMainMenu(null, "bar");
      m.AddSeparator();
      int r = 0;
      if (m.GetMenuItemWidth() == 0 && m.GetTopMostMenu() is m) r |= 1;
      cWidgetMenuItem@ i = m.AddMenuItem(tWString(tString("File")));
      i.AddSeparator();
      if (i.GetChildMenu() !is null && i.GetParentMenu() is m) r |= 2;
      i.ClearMenuItems();
      if (!i.IsParent() && i.GetChildMenu() is null) r |= 4;
      return r;
    }
    void AddTabs(cWidgetTabFrame@ f) { f.AddTab(tWString(tString("A"))); f.AddTab(tWString(tString("B"))); }
  )");
  ASSERT_NE(pModule, nullptr);
  auto* pTree = mpSet->CreateWidgetTreeView(cVector3f(0, 0, 0), cVector2f(100, 100));
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("int Trees(cWidgetTreeView@)"));
  pCtx->SetArgObject(0, pTree);
  // The context is reused for AddTabs below, which AngelScript allows once an execution has
  // finished: Prepare resets it for the next function. It is released after the last use.
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 7);
  EXPECT_EQ(Call<int>(pModule, "int Main()"), 7);

  auto* pFrame = mpSet->CreateWidgetTabFrame(cVector3f(0, 0, 0), cVector2f(200, 100));
  std::vector<int> vMessages;
  struct cRecorder {
    std::vector<int>* mpValues;
    static bool Call(void* apObject, iWidget*, const cGuiMessageData& aData) {
      static_cast<cRecorder*>(apObject)->mpValues->push_back(aData.mlVal);
      return true;
    }
  } recorder{&vMessages};
  // Attached before the script adds a tab, because the message of interest is sent while the first
  // tab is being added.
  pFrame->AddCallback(eGuiMessage_SelectionChange, &recorder, &cRecorder::Call);
  pCtx->Prepare(pModule->GetFunctionByDecl("void AddTabs(cWidgetTabFrame@)"));
  pCtx->SetArgObject(0, pFrame);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  pCtx->Release();
  // Two tabs are added but one message arrives, with index 0. The second tab neither takes the
  // focus nor reports a change.
  EXPECT_EQ(vMessages, (std::vector<int>{0}));
  EXPECT_EQ(pFrame->GetTabOnTopIndex(), 0);
}

// A menu item's AddMenuItem may leave its icon name out (its default, _W(), is the empty text);
// the icon name, given or not, changes nothing of the item.
TEST_F(GuiScriptApiTest, AMenuItemsSubItemsNeedNoIconName) {
  // The two sub-items are added with the two forms of the call and then compared on text, parent
  // menu and being no separator. The last bit also compares _W() with tWString(), which ties the
  // default argument to the empty text.
  auto* pModule = Build(R"(
    int Items() {
      cWidgetContextMenu@ c = TestSet().CreateWidgetContextMenu(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), null,
                                                              "ctx");
      cWidgetMenuItem@ file = c.AddMenuItem(tWString(tString("File")));
      cWidgetMenuItem@ open = file.AddMenuItem(tWString(tString("Open")));
      cWidgetMenuItem@ save = file.AddMenuItem(tWString(tString("Save")), tWString(tString("save_icon.tga")));
      int r = 0;
      if (open !is null && save !is null && open !is save && file.IsParent()) r |= 1;
      if (open.GetText() == tWString(tString("Open")) && save.GetText() == tWString(tString("Save"))) r |= 2;
      if (open.GetParentMenu() is file.GetChildMenu() && save.GetParentMenu() is file.GetChildMenu()) r |= 4;
      if (_W() == tWString() && !open.IsSeparator() && !save.IsSeparator()) r |= 8;
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Call<int>(pModule, "int Items()"), 15);
  auto* pContext = dynamic_cast<cWidgetContextMenu*>(mpSet->GetWidgetFromName("ctx"));
  ASSERT_NE(pContext, nullptr);
  ASSERT_EQ(pContext->GetMenuItems().size(), 1u);
  iWidgetMenu* pSub = pContext->GetMenuItems().front()->GetChildMenu();
  ASSERT_NE(pSub, nullptr);
  // Both forms must have added to the same child menu, one entry each.
  EXPECT_EQ(pSub->GetMenuItems().size(), 2u);
}

// Separators, sub-menus, tabs, unselectable items and combo selection without its message, as a
// script meets them.
TEST_F(GuiScriptApiTest, MenusTabsItemsAndColumnsAtTheirEdges) {
  auto* pCombo = mpSet->CreateWidgetComboBox(cVector3f(0, 0, 0), cVector2f(80, 20), tWString(), nullptr, "combo");
  pCombo->AddItem(tString("zero"));
  pCombo->AddItem(tString("one"));
  // Only the number of selection messages matters for the combo box here, so the press counter is
  // reused for them.
  cPressCounter selections;
  pCombo->AddCallback(eGuiMessage_SelectionChange, &selections, &cPressCounter::Call);
  auto* pList = mpSet->CreateWidgetMultiPropertyListBox(cVector3f(0, 0, 0), cVector2f(200, 100), nullptr, "list");
  cWidgetItem* pItem = pList->AddItem(tString("row"));
  // Clearing the item before anything was added must do no harm, and the separator added after
  // that creates the child menu. In Tabs, of two tabs with the same text the lookup gives the
  // first, an unfocused tab ignores SetFocusedTab(true), and a null icon leaves place and size as
  // they were. Combo and Item pack several answers into one number.
  auto* pModule = Build(R"(
    int Menus() {
      cGuiSet@ s = TestSet();
      int r = 0;
      cWidgetMainMenu@ m = s.CreateWidgetMainMenu(null, "bar");
      m.AddSeparator();
      cWidgetContextMenu@ c = s.CreateWidgetContextMenu(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), null, "ctx");
      c.AddSeparator();
      cWidgetMenuItem@ i = c.AddMenuItem(tWString(tString("Edit")));
      i.ClearMenuItems();
      if (!i.IsParent() && i.GetChildMenu() is null) r |= 1;
      i.AddSeparator();
      iWidgetMenu@ sub = i.GetChildMenu();
      if (sub !is null && !sub.IsVisible() && i.IsParent() && !i.IsMenuOpen()) r |= 2;
      iWidgetMenu@ asMenu = m;
      if (cast<cWidgetContextMenu>(asMenu) is null && m.GetTopMostMenu() is m && m.GetMenuItemWidth() == 0) r |= 4;
      return r;
    }
    int Tabs() {
      cWidgetTabFrame@ f = TestSet().CreateWidgetTabFrame(cVector3f(0, 0, 0), cVector2f(200, 100), tWString(), null,
                                                          false, false, "tabs");
      int r = 0;
      if (f.GetTabOnTopIndex() == -1 && f.GetBackgroundZ() == 0.05f && f.GetForegroundZ() == 1.0f) r |= 1;
      cWidgetTab@ a = f.AddTab(tWString(tString("Same")));
      cWidgetTab@ b = f.AddTab(tWString(tString("Same")));
      if (f.GetTab(tWString(tString("Same"))) is a && f.GetTab(tWString(tString("None"))) is null) r |= 2;
      b.SetFocusedTab(true);
      if (!b.IsFocusedTab() && a.IsFocusedTab() && f.GetFocusedTab() is a && f.GetTabOnTopIndex() == 0) r |= 4;
      cVector3f vPos = b.GetLocalPosition();
      cVector2f vSize = b.GetSize();
      b.SetIcon(null);
      if (b.GetLocalPosition() == vPos && b.GetSize() == vSize && b.GetParentTabFrame() is f) r |= 8;
      return r;
    }
    int Combo(cWidgetComboBox@ c) {
      c.SetSelectedItem(1, false, false);
      int lSilent = c.GetSelectedItem();
      c.SetSelectedItem(0);
      return lSilent * 10 + c.GetSelectedItem();
    }
    int Item(cWidgetItem@ i) {
      i.SetSelectable(false);
      i.SetSelected(true);
      return (i.IsSelectable() ? 1 : 0) + (i.IsSelected() ? 2 : 0) + i.GetIndex() * 4;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Call<int>(pModule, "int Menus()"), 7);
  // The bar holds no separator; the context menu holds one, an item of empty text.
  auto* pBar = dynamic_cast<cWidgetMainMenu*>(mpSet->GetWidgetFromName("bar"));
  auto* pContext = dynamic_cast<cWidgetContextMenu*>(mpSet->GetWidgetFromName("ctx"));
  ASSERT_NE(pBar, nullptr);
  ASSERT_NE(pContext, nullptr);
  EXPECT_TRUE(pBar->GetMenuItems().empty());
  // Two entries: the separator added first, then "Edit". The bar was given a separator too but
  // must stay empty.
  ASSERT_EQ(pContext->GetMenuItems().size(), 2u);
  EXPECT_TRUE(pContext->GetMenuItems()[0]->IsSeparator());
  // The child menu of "Edit", made by the script's AddSeparator after ClearMenuItems. Its only
  // entry must again be a separator.
  iWidgetMenu* pSub = pContext->GetMenuItems()[1]->GetChildMenu();
  ASSERT_NE(pSub, nullptr);
  ASSERT_EQ(pSub->GetMenuItems().size(), 1u);
  EXPECT_TRUE(pSub->GetMenuItems()[0]->IsSeparator());
  EXPECT_EQ(Call<int>(pModule, "int Tabs()"), 15);

  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("int Combo(cWidgetComboBox@)"));
  pCtx->SetArgObject(0, pCombo);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  // Combo returns the first selection times ten plus the second: 1 * 10 + 0 = 10. The silent
  // selection thus took effect although it sent no message.
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 10);
  EXPECT_EQ(selections.mlCount, 1);  // the second selection only
  pCtx->Prepare(pModule->GetFunctionByDecl("int Item(cWidgetItem@)"));
  pCtx->SetArgObject(0, pItem);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 0);  // not selectable, not selected, index 0
  pCtx->Release();
}

// A script sets an item's text, index tag and user value and adds its properties; the item holds
// them, and a list box item selected from the script is the list's selection.
TEST_F(GuiScriptApiTest, ItemFieldsSetFromAScriptAreTheItemsOwn) {
  // The second item, added below, makes index 1 a real position in the list. The script then tags
  // the first item with 1, so the place and the tag differ and the later check can tell them
  // apart.
  auto* pList = mpSet->CreateWidgetMultiPropertyListBox(cVector3f(0, 0, 0), cVector2f(200, 100), nullptr, "items");
  cWidgetItem* pItem = pList->AddItem(tString("row"));
  pList->AddItem(tString("other"));
  cGuiGfxElement* pGfx = mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha);
  // The first bit records the item's state before any change, with no properties and a user value
  // of 0. The second is checked after all the setters have run, so a setter that overwrote
  // another's field would be caught. AddProperty is called in both its forms, once with text and
  // once with a graphic.
  auto* pModule = Build(R"(
    int Fill(cWidgetItem@ i, cGuiGfxElement@ g) {
      int r = 0;
      if (i.GetText() == tWString(tString("row")) && i.GetPropertyNum() == 0 && i.GetUserValue() == 0) r |= 1;
      i.SetText(tWString(tString("renamed")));
      i.SetIndex(1);
      i.SetUserValue(-3);
      i.AddProperty(tWString(tString("4 KB")));
      i.AddProperty(g);
      i.SetSelected(true);
      if (i.GetText() == tWString(tString("renamed")) && i.GetIndex() == 1 && i.GetUserValue() == -3 &&
          i.GetPropertyNum() == 2 && i.IsSelected()) r |= 2;
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("int Fill(cWidgetItem@, cGuiGfxElement@)"));
  // Arguments are numbered by their place in the declaration: the item is 0 and the graphic 1.
  // Both are handed over as pointers to engine objects.
  pCtx->SetArgObject(0, pItem);
  pCtx->SetArgObject(1, pGfx);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 3);
  pCtx->Release();
  EXPECT_EQ(pList->GetItemText(0), u"renamed");
  EXPECT_EQ(pItem->GetUserValue(), -3);
  // Fatal, because the records at positions 0 and 1 are read right after.
  ASSERT_EQ(pItem->GetPropertyNum(), 2);
  EXPECT_EQ(pItem->GetProperty(0)->mlKind, cWidgetItemProperty::eKind_Text);
  EXPECT_EQ(pItem->GetProperty(0)->msText, u"4 KB");
  EXPECT_EQ(pItem->GetProperty(1)->mlKind, cWidgetItemProperty::eKind_Graphic);
  // The record points at the very element the script was given. The item refers to it without
  // owning it, which is why the graphic has to outlive ClearItems and is destroyed by the case.
  EXPECT_EQ(pItem->GetProperty(1)->mpGraphic, pGfx);
  // The tag, not the place, is what the list selected.
  EXPECT_EQ(pList->GetSelectedItem(), 1);
  // Clearing the list leaves the GUI's graphic alive.
  pList->ClearItems();
  EXPECT_TRUE(mpGui->IsGfxLive(pGfx));
  // The list goes first and its graphic second, so that no widget still refers to the element when
  // it is destroyed.
  mpSet->DestroyWidget(pList);
  mpGui->DestroyGfx(pGfx);
}

// A combo box given an index below -1 clears its selection and its text, and says so with -1; an
// index at the item count, or the current one, changes nothing and sends nothing.
TEST_F(GuiScriptApiTest, AComboBoxIndexBelowMinusOneClearsTheSelection) {
  auto* pCombo = mpSet->CreateWidgetComboBox(cVector3f(0, 0, 0), cVector2f(80, 20), tWString(), nullptr, "combo");
  pCombo->AddItem(tString("zero"));
  pCombo->AddItem(tString("one"));
  std::vector<int> vMessages;
  struct cRecorder {
    std::vector<int>* mpValues;
    static bool Call(void* apObject, iWidget*, const cGuiMessageData& aData) {
      static_cast<cRecorder*>(apObject)->mpValues->push_back(aData.mlVal);
      return true;
    }
  } recorder{&vMessages};
  pCombo->AddCallback(eGuiMessage_SelectionChange, &recorder, &cRecorder::Call);
  // Starts with 1, then asks for 1 again and for 2, which equals the item count; both must leave
  // "one" selected. After -7 the index reads -1 and the text is empty. The closing -1 is by then
  // the current index, so it has to pass without a message.
  auto* pModule = Build(R"(
    int Select(cWidgetComboBox@ c) {
      c.SetSelectedItem(1);
      c.SetSelectedItem(1);
      c.SetSelectedItem(2);
      int r = c.GetSelectedItem() == 1 && c.GetText() == tWString(tString("one")) ? 1 : 0;
      c.SetSelectedItem(-7);
      if (c.GetSelectedItem() == -1 && c.GetText() == tWString()) r |= 2;
      c.SetSelectedItem(-1);
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("int Select(cWidgetComboBox@)"));
  pCtx->SetArgObject(0, pCombo);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 3);
  pCtx->Release();
  // Six calls in the script reduce to two entries, or rather its five selections do: 1 from the
  // first and -1 from the fourth, with nothing for the repeats and the index at the count.
  EXPECT_EQ(vMessages, (std::vector<int>{1, -1}));
  EXPECT_EQ(pCombo->GetText(), u"");
}

// Positions and enum values outside their tables answer null or zero, never read past them.
TEST_F(GuiScriptApiTest, PositionsOutsideTheirTablesGiveNullOrZero) {
  // Tries each table just past its end or far beyond, and below zero. The list has one column and
  // the graphic one animation, so 0 is the only valid position and both 1 and -1 must be refused.
  // The tab frame has no tabs at all, which makes even position 0 invalid.
  auto* pModule = Build(R"(
    int Skin(cGuiSkin@ s) {
      int r = 0;
      if (s.GetGfx(eGuiSkinGfx(-1)) is null && s.GetGfx(eGuiSkinGfx(100000)) is null &&
          s.GetGfx(eGuiSkinGfx_LastEnum) is null) r |= 1;
      if (s.GetFont(eGuiSkinFont(-1)) is null && s.GetFont(eGuiSkinFont(100000)) is null &&
          s.GetFont(eGuiSkinFont_LastEnum) is null) r |= 2;
      if (s.GetAttribute(eGuiSkinAttribute(-1)) == cVector3f(0, 0, 0) &&
          s.GetAttribute(eGuiSkinAttribute(100000)) == cVector3f(0, 0, 0) &&
          s.GetAttribute(eGuiSkinAttribute_LastEnum) == cVector3f(0, 0, 0)) r |= 4;
      return r;
    }
    int Animations(cGuiGfxElement@ g) {
      g.CreateAnimtion("only");
      int r = 0;
      if (g.GetAnimation(0) !is null && g.GetAnimation(1) is null && g.GetAnimation(-1) is null) r |= 1;
      return r;
    }
    int Lists() {
      cWidgetMultiPropertyListBox@ l = TestSet().CreateWidgetMultiPropertyListBox(cVector3f(0, 0, 0), cVector2f(100, 100), null, "multi");
      l.AddColumn("a", 0);
      int r = 0;
      if (l.GetColumnWidth(1) == 0 && l.GetColumnWidth(-1) == 0) r |= 1;
      cVector3f vNull = l.GetItemPosOnList(null, 9);
      if (vNull == l.GetItemPosOnList(null, -1)) r |= 2;
      cWidgetTabFrame@ f = TestSet().CreateWidgetTabFrame(cVector3f(0, 0, 0), cVector2f(100, 100), tWString(), null, false, false, "t");
      f.SetFocusedTabByIndex(3);
      if (f.GetTab(0) is null && f.GetFocusedTab() is null) r |= 4;
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Constructed for this case and never loaded from a file. It lives on the stack, so it has to
  // stay in scope until the last script call that receives it.
  cGuiSkin skin("indices", mpGui.get());
  cGuiGfxElement* pGfx = mpGui->CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha);
  ASSERT_NE(pGfx, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  {
    // Each value outside its table is named in the log.
    cLogCapture log;
    pCtx->Prepare(pModule->GetFunctionByDecl("int Skin(cGuiSkin@)"));
    pCtx->SetArgObject(0, &skin);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 7);
    // A number of no value is refused where the call is bound; the LastEnum value, a value of
    // the enumeration, reaches the binding.
    EXPECT_EQ(log.CountContaining("is no value of eGuiSkinGfx"), 2);
    EXPECT_EQ(log.CountContaining("is no value of eGuiSkinFont"), 2);
    EXPECT_EQ(log.CountContaining("is no value of eGuiSkinAttribute"), 2);
    // The upper end of the range in the message is one below the count value, which is built from
    // the enum here so that adding a skin graphic does not change the expectation.
    EXPECT_EQ(log.CountContaining("GetGfx: skin graphic " + std::to_string(eGuiSkinGfx_LastEnum) +
                                  " is not one of 0 to " + std::to_string(eGuiSkinGfx_LastEnum - 1) + "!"), 1);
    EXPECT_EQ(log.CountContaining("GetFont: skin font " + std::to_string(eGuiSkinFont_LastEnum) + " is not"), 1);
    EXPECT_EQ(log.CountContaining("GetAttribute: skin attribute " + std::to_string(eGuiSkinAttribute_LastEnum) +
                                  " is not"), 1);
    pCtx->Prepare(pModule->GetFunctionByDecl("int Animations(cGuiGfxElement@)"));
    pCtx->SetArgObject(0, pGfx);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 1);
    // Only the two bad positions may be logged. With one animation the valid range reads "0 to 0".
    EXPECT_EQ(log.CountContaining("GetAnimation: animation 1 is not one of 0 to 0!"), 1);
    EXPECT_EQ(log.CountContaining("GetAnimation: animation -1 is not one of 0 to 0!"), 1);
  }
  pCtx->Release();
  {
    cLogCapture log;
    EXPECT_EQ(Call<int>(pModule, "int Lists()"), 7);
    EXPECT_EQ(log.CountContaining("GetColumnWidth: column 1 is not one of 0 to 0!"), 1);
    EXPECT_EQ(log.CountContaining("GetColumnWidth: column -1 is not one of 0 to 0!"), 1);
    // Both calls pass a null item and each logs that. The column is checked as well, so the first
    // call adds a second line about column 9.
    EXPECT_EQ(log.CountContaining("GetItemPosOnList: no item given!"), 2);
    EXPECT_EQ(log.CountContaining("GetItemPosOnList: column 9 is not one of 0 to 0!"), 1);
    EXPECT_EQ(log.CountContaining("SetFocusedTabByIndex: tab 3 asked where there is none!"), 1);
    EXPECT_EQ(log.CountContaining("GetTab: tab 0 asked where there is none!"), 1);
  }
  mpGui->DestroyGfx(pGfx);
}

// The box is a message box, so the cast to the colour picker gives null (1), the cast to its own
// class succeeds (2), and a null handle stays null when cast to the file picker (4). Load only
// forwards the name and returns whether a skin was loaded.
TEST_F(GuiScriptApiTest, PopUpCastsAndSkinFilesOnlyFromTheResources) {
  auto* pModule = Build(R"(
    int PopUp(iGuiPopUp@ p) {
      int r = 0;
      if (cast<cGuiPopUpColorPicker>(p) is null) r |= 1;
      if (cast<cGuiPopUpMessageBox>(p) !is null) r |= 2;
      iGuiPopUp@ n = null;
      if (cast<cGuiPopUpFilePicker>(n) is null) r |= 4;
      return r;
    }
    bool Load(cGuiSkin@ s, const tString&in asName) { return s.LoadFromFile(tWString(asName)); }
  )");
  ASSERT_NE(pModule, nullptr);
  iGuiPopUp* pBox = mpSet->CreatePopUpMessageBox(u"Label", u"Text", u"OK", tWString(), nullptr, nullptr);
  ASSERT_NE(pBox, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("int PopUp(iGuiPopUp@)"));
  pCtx->SetArgObject(0, pBox);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 7);

  cGuiSkin skin("script", mpGui.get());
  // The file really exists, outside the resource directories, and its absolute path is kept. A
  // refusal of that row can then only come from the path and not from a file that is missing.
  const tString sOutside = cString::To8Char(mFolder.Write("outside/evil.skin", "<Skin/>"));
  // Loading fails in every row, so the return value alone cannot tell the rows apart. mpLog names
  // the expected message, and mbResolved tells whether a path in the test folder was actually
  // tried.
  struct cCase {
    tString msName;
    bool mbResolved;  // found in the resource directories (it is no skin file, so loading fails)
    const char* mpLog;
  };
  const cCase kCases[] = {
      {"missing.skin", false, "Couldn't load skin file 'missing.skin'!"},
      {"broken.skin", true, "Couldn't load skin file '"},
      {sOutside, false, "refused"},
      {"../outside/evil.skin", false, "refused"},
      {"sub/../../evil.skin", false, "refused"},
      {"", false, "refused"},
  };
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msName);
    cLogCapture log;
    tString sArg = c.msName;
    pCtx->Prepare(pModule->GetFunctionByDecl("bool Load(cGuiSkin@, const tString&in)"));
    pCtx->SetArgObject(0, &skin);
    pCtx->SetArgAddress(1, &sArg);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    EXPECT_FALSE(pCtx->GetReturnByte());
    EXPECT_EQ(log.CountContaining(c.mpLog), 1);
    // The start of the message as it reads when the name was resolved to a full path under the
    // test folder. "missing.skin" is logged by its bare name, so this text is absent there, while
    // "broken.skin" is logged with its path.
    const std::string sOpened = "Couldn't load skin file '" + cString::To8Char(mFolder.Path(""));
    EXPECT_EQ(log.CountContaining(sOpened) > 0, c.mbResolved);
  }
  pCtx->Release();
}

// The pop-up block acts on the pop-up's own window and focus request, the colour picker answers
// with its current and opening colours, and a graphics element's animations and image size are
// its own, whatever its active size.
TEST_F(GuiScriptApiTest, PopUpsAndGfxElementsAnswerWithTheirEngineState) {
  // Box turns escape off through the derived handle and reads it back through the base one, then
  // sets a focus request and optionally takes it back. Picker compares hue, saturation and
  // brightness within a small tolerance, as they are computed in floating point. Gfx changes the
  // active size after adding a frame and then reads both sizes.
  auto* pModule = Build(R"(
    int Box(iGuiPopUp@ p, iWidget@ target, bool abClear) {
      int r = 0;
      cGuiPopUpMessageBox@ m = cast<cGuiPopUpMessageBox>(p);
      iGuiPopUp@ back = m;
      if (back is p) r |= 1;
      m.SetKillOnEscapeKey(false);
      if (!p.GetKillOnEscapeKey()) r |= 2;
      m.SetNextFocusWidget(target);
      if (abClear) p.SetNextFocusWidget(null);
      return r;
    }
    tString Picker(cGuiPopUpColorPicker@ c) {
      c.SetColor(cColor(0, 0, 0.5f, 1));
      cColor now = c.GetColor();
      cVector3f hsb = c.GetHSB();
      cColor old = c.GetOldColor();
      int r = 0;
      if (now.r == 0 && now.g == 0 && now.b == 0.5f) r |= 1;
      if (hsb.x > 239.99f && hsb.x < 240.01f && hsb.y > 0.999f && hsb.y < 1.001f && hsb.z > 0.499f && hsb.z < 0.501f) r |= 2;
      if (old.r == 0 && old.g == 1 && old.b == 0) r |= 4;
      return "" + r;
    }
    tString Gfx(cGuiGfxElement@ g) {
      int lBefore = g.GetAnimationNum();
      cGuiGfxAnimation@ a = g.CreateAnimtion("walk");
      tString s = "" + lBefore + " " + g.GetAnimationNum() + " " + (g.GetAnimation(lBefore) is a);
      a.AddFrame(0);
      g.SetActiveSize(cVector2f(40, 10));
      return s + " " + int(g.GetImageSize().x) + " " + int(g.GetImageSize().y) + " " + int(g.GetActiveSize().x);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();

  // A request the script clears again leaves the focus where the pop-up found it.
  iWidget* pBefore = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 10));
  iWidget* pTarget = mpSet->CreateWidgetButton(cVector3f(0, 30, 0), cVector2f(20, 10));
  // Runs the same script twice, differing only in whether the request is cleared, so the two
  // outcomes for the focus can be compared directly.
  for (bool bClear : {false, true}) {
    SCOPED_TRACE(bClear ? "cleared" : "requested");
    // Set before the pop-up is created, since the focus the pop-up finds at that moment is the one
    // it is expected to give back.
    mpSet->SetFocusedWidget(pBefore);
    cGuiPopUpMessageBox* pBox = mpSet->CreatePopUpMessageBox(u"L", u"T", u"OK", tWString(), nullptr, nullptr);
    ASSERT_NE(pBox, nullptr);
    pCtx->Prepare(pModule->GetFunctionByDecl("int Box(iGuiPopUp@, iWidget@, bool)"));
    // The parameter is declared as iGuiPopUp@ and SetArgObject takes a void pointer, so no
    // conversion happens on the way. The cast makes sure the address passed is that of the base
    // part.
    pCtx->SetArgObject(0, static_cast<iGuiPopUp*>(pBox));
    pCtx->SetArgObject(1, pTarget);
    pCtx->SetArgByte(2, bClear);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 3);
    EXPECT_FALSE(pBox->GetWindow()->GetEscapeKeyClosesWindow());
    // The focus is examined only after SelfDestruct and a following Update of the set, so the
    // pop-up's closing has been processed by then.
    pBox->SelfDestruct();
    mpSet->Update(0.01f);
    EXPECT_EQ(mpSet->GetFocusedWidget(), bClear ? pBefore : pTarget);
  }

  // Dark blue (0, 0, 0.5): hue 240 degrees, full saturation, brightness 0.5; the opening colour is
  // the green the picker was made on.
  cColor dest(0, 1, 0, 1);
  // Takes the address of dest, so the variable has to stay alive as long as the picker may use it.
  // Its green is what GetOldColor must still return after the script has set another colour.
  cGuiPopUpColorPicker* pPicker = mpSet->CreatePopUpColorPicker(&dest, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(pPicker, nullptr);
  pCtx->Prepare(pModule->GetFunctionByDecl("tString Picker(cGuiPopUpColorPicker@)"));
  pCtx->SetArgObject(0, pPicker);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  // The script returns a string by value, which the context stores and owns. It has to be read
  // through this address before the context is prepared again or released.
  EXPECT_EQ(*static_cast<tString*>(pCtx->GetAddressOfReturnValue()), "7");

  // A 16 x 8 picture shown at 40 x 10 keeps its image size.
  WriteImage("pics/wide.tga", 16, 8);
  mpResources->AddResourceDir(mFolder.Path("pics"), false);
  cGuiGfxElement* pGfx = mpGui->CreateGfxImage("wide.tga", eGuiMaterial_Alpha);
  ASSERT_NE(pGfx, nullptr);
  pCtx->Prepare(pModule->GetFunctionByDecl("tString Gfx(cGuiGfxElement@)"));
  pCtx->SetArgObject(0, pGfx);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  // In order: no animation before, one after, the new one found at the old count, image size 16 x
  // 8, active width 40. Setting the active size to 40 x 10 leaves the image size alone.
  EXPECT_EQ(*static_cast<tString*>(pCtx->GetAddressOfReturnValue()), "0 1 true 16 8 40");
  pCtx->Release();
  EXPECT_EQ(pGfx->GetAnimationNum(), 1);
  mpGui->DestroyGfx(pGfx);
}

// A script sets each of a window's two closing settings on its own: each setter writes its own
// flag, and the getters read back what the window holds.
TEST_F(GuiScriptApiTest, WindowClosingSettingsAreWrittenAndReadOneByOne) {
  // The setters are called one after the other before anything is read, so a setter writing the
  // other's flag would spoil the result. Bit 1 is the close button's setting and bit 2 the escape
  // key's.
  auto* pModule = Build(R"(
    int Set(cWidgetWindow@ w, bool abClose, bool abEscape) {
      w.SetCloseButtonDisablesWindow(abClose);
      w.SetEscapeKeyClosesWindow(abEscape);
      return (w.GetCloseButtonDisablesWindow() ? 1 : 0) | (w.GetEscapeKeyClosesWindow() ? 2 : 0);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  cWidgetWindow* pWindow = mpSet->CreateWidgetWindow(1, cVector3f(0, 0, 0), cVector2f(100, 80), u"w");
  struct cCase {
    bool mbClose, mbEscape;
  };
  // One window goes through all four combinations, each starting from what the row before left.
  // Both flags are therefore switched on as well as off, for example escape from true to false
  // between the second and the third row.
  for (const cCase& c : {cCase{true, false}, cCase{false, true}, cCase{false, false}, cCase{true, true}}) {
    SCOPED_TRACE(std::to_string(c.mbClose) + " " + std::to_string(c.mbEscape));
    pCtx->Prepare(pModule->GetFunctionByDecl("int Set(cWidgetWindow@, bool, bool)"));
    pCtx->SetArgObject(0, pWindow);
    pCtx->SetArgByte(1, c.mbClose);
    pCtx->SetArgByte(2, c.mbEscape);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), (c.mbClose ? 1 : 0) | (c.mbEscape ? 2 : 0));
    // The same two flags read from C++. Together with the script's result this rules out a getter
    // and a setter that agree with each other on the wrong flag.
    EXPECT_EQ(pWindow->GetCloseButtonDisablesWindow(), c.mbClose);
    EXPECT_EQ(pWindow->GetEscapeKeyClosesWindow(), c.mbEscape);
  }
  pCtx->Release();
}

TEST_F(GuiScriptApiTest, ImGuiDescriptionsAndTheirEmbeddedParts) {
  // In Made, equal file names give equal ids that are not 0, and "h = g" copies the values while h
  // stays an object of its own. KeepPart returns a part embedded in a button description whose own
  // handle ends with the function; it returns null if a change made through the part is not
  // visible in the owner.
  auto* pModule = Build(R"(
    int Made() {
      cImGuiGfx@ g = cImGuiGfx("a.tga");
      int r = 0;
      if (g.mMaterial == eGuiMaterial_Alpha && g.mType == eImGuiGfx_Image) r |= 1;
      cImGuiGfx@ h = cImGuiGfx("a.tga");
      if (g.GetId() == h.GetId() && g.GetId() != 0) r |= 2;
      h.SetFile("b.tga");
      if (g.GetId() != h.GetId()) r |= 4;
      cImGuiFont@ f = cImGuiFont("font.fnt", cVector2f(12, 12));
      if (f.mMaterial == eGuiMaterial_FontNormal && f.mColor == cColor(1, 1) && f.mvSize.x == 12) r |= 8;
      h = g;
      if (h.GetFile() == "a.tga" && h !is g) r |= 16;
      return r;
    }
    cImGuiGfx@ KeepPart() {
      cImGuiButtonData@ d = cImGuiButtonData();
      cImGuiGfx@ part = d.mGfxBackground;
      part.mColor = cColor(0.25f, 1);
      if (!(d.mGfxBackground.mColor == cColor(0.25f, 1))) return null;
      cImGuiGfx@ inFrame = d.mGfxFrame.mGfxBorderTop;
      inFrame.SetFile("border.tga");
      return part;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Call<int>(pModule, "int Made()"), 31);

  // The part outlives the script's handle to its owner: the owner is alive as long as the part's
  // handle is, and the owner's count is the one the handle holds.
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("cImGuiGfx@ KeepPart()"));
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  auto* pPart = static_cast<cImGuiGfx*>(pCtx->GetReturnObject());
  ASSERT_NE(pPart, nullptr);
  // The context holds the returned handle and lets go of it on Release. Taking a reference of our
  // own first keeps the part, and with it the owner, alive for the checks below.
  pPart->AddRef();
  pCtx->Release();
  auto* pOwner = dynamic_cast<cImGuiButtonData*>(pPart->GetRefOwner());
  ASSERT_NE(pOwner, nullptr);
  EXPECT_EQ(&pOwner->mGfxBackground, pPart);
  // The AddRef on the part is counted at the owner, and after the context's release it is the only
  // reference left.
  EXPECT_EQ(pOwner->GetRefCount(), 1);
  EXPECT_EQ(pPart->GetRefCount(), 1);  // the part's own count is never used
  EXPECT_EQ(pOwner->mGfxFrame.mGfxBorderTop.GetFile(), "border.tga");
  EXPECT_FLOAT_EQ(pOwner->mGfxBackground.mColor.r, 0.25f);
  // A copy is free-standing and the last release of the part deletes its owner.
  cImGuiButtonData copy(*pOwner);
  // Each embedded part of a copy has to name the copy's own parts as owners, level by level. A
  // pointer taken over from the original would lead to an object with a different lifetime.
  EXPECT_EQ(copy.mGfxBackground.GetRefOwner(), &copy);
  EXPECT_EQ(copy.mGfxFrame.mGfxBorderTop.GetRefOwner(), &copy.mGfxFrame);
  EXPECT_EQ(copy.mGfxFrame.GetRefOwner(), &copy);
  // Gives back the reference taken above. pPart and pOwner must not be used after this line.
  pPart->Release();
}

// Each factory of a gfx sets what its arguments name and leaves the rest at the stated values; a
// file's id is its name's 64-bit hash; copies and assignments copy every value and stay apart.
TEST_F(GuiScriptApiTest, ImGuiFactoriesCopiesAndPaddingsFromScripts) {
  // The first four functions cover the forms of the factory, among them the one that takes a type
  // right after the file name. Copied changes the source from 3 to 5 after copying, so the copy
  // must still say 3. Copies does the same with assignments and with nested parts, and Padded uses
  // four different values per call to show their order.
  auto* pModule = Build(R"(
    cImGuiGfx@ FileOnly() { return cImGuiGfx("g.tga"); }
    cImGuiGfx@ WithMaterial() { return cImGuiGfx("g.tga", eGuiMaterial_FontNormal); }
    cImGuiGfx@ WithBoth() { return cImGuiGfx("g.tga", eGuiMaterial_FontNormal, eImGuiGfx(1)); }
    cImGuiGfx@ WithType() { return cImGuiGfx("g.tga", eImGuiGfx(1)); }
    cImGuiGfx@ Copied() {
      cImGuiGfx@ a = cImGuiGfx("g.tga", eGuiMaterial_FontNormal);
      a.mfAnimationTime = 3;
      cImGuiGfx@ b = cImGuiGfx(a);
      a.mfAnimationTime = 5;
      return b;
    }
    int Copies() {
      int r = 0;
      cImGuiFont@ f = cImGuiFont("one.fnt", cVector2f(10, 12));
      cImGuiFont@ g = cImGuiFont();
      g = f;
      f.SetFile("two.fnt");
      if (g.GetFile() == "one.fnt" && g.mvSize.y == 12 && g.mMaterial == eGuiMaterial_FontNormal &&
          g.GetId() != f.GetId()) r |= 1;
      cImGuiFrameGfx@ fr = cImGuiFrameGfx();
      fr.mGfxBorderLeft.SetFile("left.tga");
      cImGuiFrameGfx@ fc = cImGuiFrameGfx(fr);
      fr.mGfxBorderLeft.SetFile("other.tga");
      if (fc.mGfxBorderLeft.GetFile() == "left.tga") r |= 2;
      cImGuiButtonData@ d = cImGuiButtonData();
      d.mColorText = cColor(0.5f, 1);
      d.mfScrollSpeed = 7;
      cImGuiButtonData@ e = cImGuiButtonData();
      e = d;
      d.mColorText = cColor(0, 1);
      if (e.mColorText == cColor(0.5f, 1) && e.mfScrollSpeed == 7 && e !is d) r |= 4;
      return r;
    }
    cImGuiWindowData@ Padded() {
      cImGuiWindowData@ w = cImGuiWindowData();
      w.SetPadding(1, 2, 3, 4);
      w.SetLabelPadding(5, 6, 7, 8);
      return w;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  struct cCase {
    const char* mpDecl;
    eGuiMaterial mMaterial;
    int mlType;
    float mfAnimationTime;
  };
  // The type 1 is given only where the call names one, and the last row alone has a time other
  // than 1. The members not in the table are compared with the same fixed values for all rows.
  const cCase kCases[] = {
      {"cImGuiGfx@ FileOnly()", eGuiMaterial_Alpha, 0, 1},
      {"cImGuiGfx@ WithMaterial()", eGuiMaterial_FontNormal, 0, 1},
      {"cImGuiGfx@ WithBoth()", eGuiMaterial_FontNormal, 1, 1},
      {"cImGuiGfx@ WithType()", eGuiMaterial_Alpha, 1, 1},
      {"cImGuiGfx@ Copied()", eGuiMaterial_FontNormal, 0, 3},
  };
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.mpDecl);
    pCtx->Prepare(pModule->GetFunctionByDecl(c.mpDecl));
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    // The object belongs to the context until the next Prepare, so it is read in place and neither
    // kept nor released here.
    const auto* pGfx = static_cast<const cImGuiGfx*>(pCtx->GetReturnObject());
    ASSERT_NE(pGfx, nullptr);
    EXPECT_EQ(pGfx->mMaterial, c.mMaterial);
    EXPECT_EQ(static_cast<int>(pGfx->mType), c.mlType);
    EXPECT_EQ(pGfx->GetFile(), "g.tga");
    EXPECT_EQ(pGfx->GetId(), cString::GetHash64("g.tga"));
    EXPECT_EQ(static_cast<int>(pGfx->mWrapMode), 0);
    EXPECT_EQ(pGfx->mvOffset, cVector3f(0, 0, 0));
    EXPECT_EQ(pGfx->mColor, cColor(1, 1));
    EXPECT_FLOAT_EQ(pGfx->mfAnimationTime, c.mfAnimationTime);
    EXPECT_FALSE(pGfx->mbCrossfadeAnimation);
    EXPECT_EQ(pGfx->mvUVMin, cVector2f(0, 0));
    EXPECT_EQ(pGfx->mvUVMax, cVector2f(1, 1));
    EXPECT_FALSE(pGfx->mbUVFlipH);
    EXPECT_FALSE(pGfx->mbUVFlipV);
    for (const cColor& corner : {pGfx->mColorCornerTopLeft, pGfx->mColorCornerTopRight, pGfx->mColorCornerBotRight,
                                 pGfx->mColorCornerBotLeft}) {
      EXPECT_EQ(corner, cColor(1, 1));
    }
  }
  pCtx->Prepare(pModule->GetFunctionByDecl("cImGuiWindowData@ Padded()"));
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  const auto* pWindow = static_cast<const cImGuiWindowData*>(pCtx->GetReturnObject());
  ASSERT_NE(pWindow, nullptr);
  // Three of the four sides are put into a vector to compare them at once. The arguments 1, 2, 3,
  // 4 go to top, right, bottom and left, and the label's padding follows the same order.
  EXPECT_EQ(cVector3f(pWindow->mfPaddingTop, pWindow->mfPaddingRight, pWindow->mfPaddingBottom), cVector3f(1, 2, 3));
  EXPECT_FLOAT_EQ(pWindow->mfPaddingLeft, 4);
  EXPECT_EQ(cVector3f(pWindow->mfLabelPaddingTop, pWindow->mfLabelPaddingRight, pWindow->mfLabelPaddingBottom),
            cVector3f(5, 6, 7));
  EXPECT_FLOAT_EQ(pWindow->mfLabelPaddingLeft, 8);
  // Only now, since pWindow points at the object the context was holding.
  pCtx->Release();
  EXPECT_EQ(Call<int>(pModule, "int Copies()"), 7);
}

TEST_F(GuiScriptApiTest, ImGuiActionsAreUsedOnceAndDefaultsAreCopies) {
  cImGui imgui("script", mpGui.get(), mpSet, mpResources.get(), mpGraphics.get());
  // Asking with the second argument true uses the action up: the first such question answers yes
  // and the second no. A question without it still answers yes, as the used mark matters only to
  // those who ask for it. The label set as the default is changed afterwards from grey 0.5 to
  // black, and the context must keep 0.5.
  auto* pModule = Build(R"(
    int Actions(cImGui@ g) {
      int r = 0;
      g.SendAction(eImGuiAction_Confirm, true, true);
      if (g.ActionTriggered(eImGuiAction_Confirm, true)) r |= 1;
      if (!g.ActionTriggered(eImGuiAction_Confirm, true)) r |= 2;
      if (g.ActionTriggered(eImGuiAction_Confirm) && g.ActionIsDown(eImGuiAction_Confirm, false)) r |= 4;
      // Values outside the table are ignored and never down or triggered.
      g.SendAction(eImGuiAction(10), true, true);
      g.SendAction(eImGuiAction(-1), true, true);
      if (!g.ActionTriggered(eImGuiAction(10)) && !g.ActionIsDown(eImGuiAction(-1))) r |= 8;
      cImGuiLabelData@ d = cImGuiLabelData();
      d.mColorText = cColor(0.5f, 1);
      g.SetDefaultLabel(d);
      d.mColorText = cColor(0, 1);
      if (g.GetDefaultLabel().mColorText == cColor(0.5f, 1) && g.GetSet() is TestSet()) r |= 16;
      g.SetStateInt("counter", 41);
      g.IncStateInt("counter", 1);
      return r;
    }
    int ById(cImGui@ g, uint64 alId) { return g.GetStateInt(alId, -1); }
    int Rows(cImGui@ g) {
      array<tWString> vLines;
      g.GetFontWordWrapRows(cImGuiFont(), 1, tWString(), 100, vLines);
      array<bool> vEnds;
      g.GetFontWordWrapRows(cImGuiFont(), 1, tWString(), 100, vLines, vEnds);
      return int(vLines.length()) * 10 + int(vEnds.length());
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("int Actions(cImGui@)"));
  pCtx->SetArgObject(0, &imgui);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 31);
  EXPECT_FLOAT_EQ(imgui.GetDefaultLabel().mColorText.r, 0.5f);
  // The name-keyed state is the entry of the name's hash.
  pCtx->Prepare(pModule->GetFunctionByDecl("int ById(cImGui@, uint64)"));
  pCtx->SetArgObject(0, &imgui);
  // The script parameter is a uint64, so the hash needs the 64-bit setter; the 32-bit one does not
  // fit an argument of this width.
  pCtx->SetArgQWord(1, cString::GetHash64("counter"));
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  // 41 set by name plus an increment of 1. Had the id led to another entry, the script's fallback
  // of -1 would have come back instead.
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 42);
  // Both forms of the word wrap compile and fill their arrays (no text: no rows).
  pCtx->Prepare(pModule->GetFunctionByDecl("int Rows(cImGui@)"));
  pCtx->SetArgObject(0, &imgui);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  // The result is the number of lines times ten plus the number of line ends, so 0 means that both
  // arrays are empty.
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 0);
  pCtx->Release();
}

// The state store as scripts call it, by name and by id, leaning on the declared defaults; the
// frame queries; and the font copies that scripts make and hand to the context.
TEST_F(GuiScriptApiTest, ImGuiStateDefaultsFrameQueriesAndFontCopies) {
  cImGui imgui("scripted", mpGui.get(), mpSet, mpResources.get(), mpGraphics.get());
  // An unset vector reads zero and an unset colour white, and increments start from those: white
  // minus 0.5 gives 0.5. The integer and float values under one name are separate, so
  // GetStateInt("f", 9) gives 9 while the float holds 1.5. In Frame the two steps 0.25 and 0.5 add
  // up to 0.75, which floats represent exactly, so comparing with == is sound.
  auto* pModule = Build(R"(
    int State(cImGui@ g) {
      int r = 0;
      uint64 lVec = g.GetIdFromNameAndCheckCollision("vec", 3);
      if (g.GetStateVector3f(lVec) == cVector3f(0)) r |= 1;
      if (g.GetStateVector3f("vec2") == cVector3f(0)) r |= 2;
      cColor col = g.GetStateColor("col");
      if (col.r == 1 && col.g == 1 && col.b == 1 && col.a == 1) r |= 4;
      if (g.GetStateInt("i") == 0 && g.GetStateFloat("f") == 0) r |= 8;
      g.SetStateFloat("f" , 1.5f);
      if (g.GetStateInt("f", 9) == 9 && g.GetStateFloat("f") == 1.5f) r |= 16;
      g.IncStateVector3f("vec", cVector3f(1, 2, 3));
      g.IncStateColor("col", cColor(-0.5f, -0.5f, -0.5f, 0));
      if (g.GetStateVector3f(lVec).z == 3 && g.GetStateColor("col").r == 0.5f) r |= 32;
      g.ClearStates();
      if (g.GetStateFloat("f", -2) == -2) r |= 64;
      return r;
    }
    int Frame(cImGui@ g) {
      int r = 0;
      if (g.GetName() == "scripted" && g.IsFirstRun()) r |= 1;
      g.Begin(0.25f);
      g.End();
      g.Begin(0.5f);
      g.End();
      if (!g.IsFirstRun() && g.GetTimeStep() == 0.5f && g.GetTimeCount() == 0.75f) r |= 2;
      g.SetShowMouse(false);
      g.SetShowMouseAutomatically(false);
      if (!g.GetShowMouse() && !g.GetShowMouseAutomatically()) r |= 4;
      if (g.GetIdFromNameAndCheckCollision("", 0) == 0) r |= 8;
      return r;
    }
    int Fonts(cImGui@ g) {
      int r = 0;
      cImGuiFont@ a = cImGuiFont("fonts/a.fnt", cVector2f(10, 12));
      a.mColor = cColor(0.5f, 1);
      cImGuiFont@ b = cImGuiFont();
      b = a;
      if (b.GetFile() == "fonts/a.fnt" && b.GetId() == a.GetId() && b.mvSize.y == 12 && b.mColor == a.mColor &&
          b !is a) r |= 1;
      b.SetFile("");
      if (b.GetId() == 0 && a.GetFile() == "fonts/a.fnt") r |= 2;
      g.SetDefaultFont(a);
      a.SetFile("fonts/other.fnt");
      cImGuiGfx@ pointer = cImGuiGfx("pointer.tga");
      g.SetDefaultMouse(pointer);
      pointer.SetFile("changed.tga");
      cImGuiFrameGfx@ frame = cImGuiFrameGfx();
      frame.mGfxBorderTop.SetFile("top.tga");
      cImGuiFrameGfx@ copied = cImGuiFrameGfx(frame);
      frame.mGfxBorderTop.SetFile("later.tga");
      if (copied.mGfxBorderTop.GetFile() == "top.tga") r |= 4;
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  // The seven bits of State sum to 127, the four of Frame to 15 and the three of Fonts to 7. The
  // order matters as well: State and Frame run before Fonts, whose defaults are then read from
  // C++.
  const std::pair<const char*, int> vCalls[] = {
      {"int State(cImGui@)", 127}, {"int Frame(cImGui@)", 15}, {"int Fonts(cImGui@)", 7}};
  for (const auto& [sDecl, lExpected] : vCalls) {
    pCtx->Prepare(pModule->GetFunctionByDecl(sDecl));
    pCtx->SetArgObject(0, &imgui);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED) << sDecl;
    EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), lExpected) << sDecl;
  }
  pCtx->Release();
  // The context holds copies: later changes to the script's objects do not reach it.
  EXPECT_EQ(imgui.GetDefaultFont().GetFile(), "fonts/a.fnt");
  EXPECT_EQ(imgui.GetDefaultFont().GetId(), cString::GetHash64("fonts/a.fnt"));
  EXPECT_FLOAT_EQ(imgui.GetDefaultFont().mvSize.x, 10);
  EXPECT_FLOAT_EQ(imgui.GetDefaultFont().mColor.r, 0.5f);
}

// The mouse as the context keeps it (current, previous and relative), the used-flag of the
// actions, the modifier stack with an empty pop, the item lists and the empty name's state id.
TEST_F(GuiScriptApiTest, ImGuiMouseActionsModifiersAndItemListsFromAScript) {
  cImGui imgui("inputs", mpGui.get(), mpSet, mpResources.get(), mpGraphics.get());
  // The first mouse event puts the pointer at (10, 20) and the second at (15, 26); the 3D position
  // is expected to be the one before, (10, 20, 0). MouseLeft is asked twice without using it up
  // and is then used by ActionIsDown, after which a question that respects the mark gets no. The
  // rest leaves modifiers and lists behind for the checks in C++.
  auto* pModule = Build(R"(
    int Context(cImGui@ g) {
      int r = 0;
      g.SendMouseVirtualPosition(cVector2f(10, 20), cVector2f(0, 0));
      g.SendMouseVirtualPosition(cVector2f(15, 26), cVector2f(5, 6));
      if (g.GetMousePosition() == cVector2f(15, 26) && g.GetMousePosition3D() == cVector3f(10, 20, 0) &&
          g.GetMouseRel3D() == cVector3f(5, 6, 0)) r |= 1;
      g.SendAction(eImGuiAction_MouseLeft, true, true);
      bool bFirst = g.ActionTriggered(eImGuiAction_MouseLeft);
      bool bAgain = g.ActionTriggered(eImGuiAction_MouseLeft);
      if (bFirst && bAgain && !g.ActionIsDown(eImGuiAction_MouseLeft, true) &&
          g.ActionIsDown(eImGuiAction_MouseLeft) && !g.ActionTriggered(eImGuiAction_MouseLeft, true)) r |= 2;
      g.SetModColorMul(cColor(0.5f, 1));
      g.PopModifiers();
      g.PushModifiers();
      g.SetModColorMul(cColor(0.25f, 1));
      g.SetModRotateAngle(1);
      g.PushModifiers();
      g.PopModifiers();
      g.PopModifiers();
      g.AddItemString(tWString(tString("first")));
      cImGuiGfx@ gfx = cImGuiGfx("item.tga");
      g.AddItemGfx(gfx);
      gfx.SetFile("later.tga");
      g.AddLineStripVertex(cVector2f(1, 2));
      g.AddLineStripVertex(cVector2f(3, 4));
      // The empty name is the id 0, which the context keeps no state under: both read the default.
      g.SetStateInt("", 5);
      g.SetStateInt(uint64(0), 5);
      if (g.GetStateInt(uint64(0), 7) == 7 && g.GetStateInt("", 7) == 7) r |= 4;
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("int Context(cImGui@)"));
  pCtx->SetArgObject(0, &imgui);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 7);
  pCtx->Release();
  // The empty pop kept the half colour; the last pop gave back the record pushed over it.
  EXPECT_FLOAT_EQ(imgui.GetModifiers().mColorMul.r, 0.5f);
  // Followed step by step: 0.5 is set, the empty pop does nothing, and the push saves 0.5 with
  // angle 0. Then 0.25 and angle 1 are set, pushed and popped, and the second pop returns to 0.5
  // and 0.
  EXPECT_FLOAT_EQ(imgui.GetModifiers().mfRotateAngle, 0);
  ASSERT_EQ(imgui.GetItemStrings().size(), 1u);
  EXPECT_EQ(imgui.GetItemStrings()[0], u"first");
  ASSERT_EQ(imgui.GetItemGfx().size(), 1u);
  // The list kept a copy, since the script renamed its own object after adding it.
  EXPECT_EQ(imgui.GetItemGfx()[0].GetFile(), "item.tga");
  EXPECT_EQ(imgui.GetLineStripVertexNum(), 2);
}

// The layout and group declarations on their declared defaults: a layout of the group's size at
// the origin without spacing, a group of no size that does not clip.
TEST_F(GuiScriptApiTest, ImGuiLayoutsAndGroupsOnTheirDeclaredDefaults) {
  // The size is fixed here because the last group check expects exactly 800 x 600 once no group is
  // open.
  mpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  cImGui imgui("layouts", mpGui.get(), mpSet, mpResources.get(), mpGraphics.get());
  // Along x the first widget takes 0 to 30, so the second starts at 30. After it the row is at 60,
  // the extra space adds 5, and the third starts at 65. Aligning to the bottom right moves a 50 x
  // 20 rectangle from (200, 100) to (150, 80). In CalcWidgetSize the negative width is replaced by
  // the default 3, while the given height 7 stays.
  auto* pModule = Build(R"(
    int Layouts(cImGui@ g) {
      int r = 0;
      g.Begin(0.1f);
      g.LayoutBegin(eImGuiLayout_X);
      cVector3f vPos;
      cVector2f vSize;
      g.SetupWidgetRect(cVector3f(0), cVector2f(30, 10), vPos, vSize, cVector2f(-1), cImGuiGfx());
      g.SetupWidgetRect(cVector3f(0), cVector2f(30, 10), vPos, vSize, cVector2f(-1), cImGuiGfx());
      if (vPos.x == 30 && vSize.x == 30) r |= 1;
      g.AddLayoutHorizontalSpace(5);
      g.SetupWidgetRect(cVector3f(0), cVector2f(30, 10), vPos, vSize, cVector2f(-1), cImGuiGfx());
      if (vPos.x == 65) r |= 2;
      g.LayoutEnd();
      g.GroupBegin(cVector3f(40, 50, 0));
      if (g.GetCurrentGroupPos() == cVector3f(40, 50, 0) && g.GetCurrentGroupSize() == cVector2f(0)) r |= 4;
      g.GroupEnd();
      if (g.GetCurrentGroupSize() == cVector2f(800, 600)) r |= 8;
      cVector3f vAligned;
      g.SetUpAlignment(cVector3f(200, 100, 0), cVector2f(50, 20), vAligned, eImGuiAlign_BottomRight);
      if (vAligned.x == 150 && vAligned.y == 80) r |= 16;
      if (g.CalcWidgetSize(cVector2f(-1, 7), cVector2f(3, 4)) == cVector2f(3, 7)) r |= 32;
      g.End();
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("int Layouts(cImGui@)"));
  pCtx->SetArgObject(0, &imgui);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 63);
  pCtx->Release();
  // The group of the default size queued no clip rectangle.
  EXPECT_TRUE(imgui.GetClipAreas().empty());
}

// The passive widgets as scripts call them, leaning on their declared defaults: the gauge of the
// default data (a copy taken when it was set) and of its own, the frame, the window with and
// without its clip area, the image at its place and the pointer only while shown.
TEST_F(GuiScriptApiTest, PassiveWidgetsFromAScriptOnTheirDeclaredDefaults) {
  cImGui imgui("passive", mpGui.get(), mpSet, mpResources.get(), mpGraphics.get());
  // The gauge data is made the default first and then turned vertical, so the call without data
  // still draws across and the call with data draws upwards. In Frames the window at (100, 50)
  // with paddings 5 and 6 puts its content at (105, 56); the header is switched off so that it
  // takes no room.
  auto* pModule = Build(R"(
    void Gauges(cImGui@ g) {
      cImGuiGaugeData@ d = cImGuiGaugeData();
      d.mbUseFrame = false;
      d.mvPadding = cVector2f(0, 0);
      g.SetDefaultGauge(d);
      d.mOrientation = eImGuiGaugeOrientation_Vert;
      g.DoGauge(0.25f, cVector3f(10, 20, 0), cVector2f(100, 40));
      g.DoGauge(d, 2.0f, cVector3f(0, 0, 0), cVector2f(50, 10));
    }
    int Frames(cImGui@ g) {
      int r = 0;
      cImGuiFrameData@ f = cImGuiFrameData();
      g.DoFrame(f, cVector3f(5, 6, 1), cVector2f(30, 20));
      if (g.PrevPosition() == cVector3f(5, 6, 1) && g.PrevSize() == cVector2f(30, 20)) r |= 1;
      cImGuiWindowData@ w = cImGuiWindowData();
      w.mbUseHeader = false;
      w.mfPaddingLeft = 5;
      w.mfPaddingTop = 6;
      g.DoWindowStart(tWString(), w, cVector3f(100, 50, 1), cVector2f(200, 150), false);
      if (g.GetCurrentGroupPos().x == 105 && g.GetCurrentGroupPos().y == 56) r |= 2;
      g.DoWindowEnd();
      g.DoWindowStart(tWString(), w, cVector3f(100, 50, 1), cVector2f(200, 150));
      g.DoWindowEnd();
      g.DoImage(cImGuiGfx(), cVector3f(7, 8, 2));
      if (g.PrevPosition() == cVector3f(7, 8, 2) && g.PrevSize() == cVector2f(0, 0)) r |= 4;
      return r;
    }
    void Pointer(cImGui@ g, bool abShown) {
      g.SetShowMouse(abShown);
      g.DoMouse(cImGuiGfx(), cVector3f(1, 2, 3));
    }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  // With the pointer shown, a further graphic could join the ones counted below, so it is off
  // until the loop at the end.
  imgui.SetShowMouse(false);

  imgui.Begin(1.0f / 60);
  pCtx->Prepare(pModule->GetFunctionByDecl("void Gauges(cImGui@)"));
  pCtx->SetArgObject(0, &imgui);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  // Across (the default kept its orientation), a quarter of 100; then up and full.
  ASSERT_EQ(imgui.GetGfxObjects().size(), 2u);
  EXPECT_EQ(imgui.GetGfxObjects()[0].mvPos, cVector3f(10, 20, 0));
  // A quarter of the width 100 gives 25, with the full height 40. The second gauge was asked for
  // 2.0, which is held at full, so its whole 50 x 10 is drawn.
  EXPECT_EQ(imgui.GetGfxObjects()[0].mvSize, cVector2f(25, 40));
  EXPECT_EQ(imgui.GetGfxObjects()[1].mvPos, cVector3f(0, 0, 0));
  EXPECT_EQ(imgui.GetGfxObjects()[1].mvSize, cVector2f(50, 10));
  imgui.End();

  imgui.Begin(1.0f / 60);
  pCtx->Prepare(pModule->GetFunctionByDecl("int Frames(cImGui@)"));
  pCtx->SetArgObject(0, &imgui);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), 7);
  // Only the second window asked for its clip area, of its content.
  ASSERT_EQ(imgui.GetClipAreas().size(), 1u);
  EXPECT_EQ(imgui.GetClipAreas()[0].mvPos.x, 105);
  EXPECT_EQ(imgui.GetClipAreas()[0].mvPos.y, 56);
  imgui.End();

  // Each round is a frame of its own with Begin and End, so the count after the script is that of
  // this frame only.
  for (bool bShown : {false, true}) {
    imgui.SendMouseVirtualPosition(cVector2f(30, 40), cVector2f(1, 1));
    imgui.Begin(1.0f / 60);
    pCtx->Prepare(pModule->GetFunctionByDecl("void Pointer(cImGui@, bool)"));
    pCtx->SetArgObject(0, &imgui);
    pCtx->SetArgByte(1, bShown);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    ASSERT_EQ(imgui.GetGfxObjects().size(), bShown ? 1u : 0u);
    if (bShown) {
      // The script gave no size, and the graphic is stored with the default of -1 in both
      // directions.
      EXPECT_EQ(imgui.GetGfxObjects()[0].mvSize, cVector2f(-1, -1));
    }
    imgui.End();
  }
  pCtx->Release();
}

TEST_F(GuiScriptApiTest, AThreeFrameScriptReportsThePressOnce) {
  mpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  cImGui* pImGui = mpGui->CreateImGui("frames", mpSet);
  ASSERT_NE(pImGui, nullptr);
  // The globals of the module keep their values between calls, which is how one frame passes the
  // button's centre to the next. It is computed from PrevPosition and PrevSize right after
  // DoButton, so the window's offset needs no separate sum. The start value (-100, -100) keeps the
  // mouse off the button in the first frame.
  auto* pModule = Build(R"(
    int lPresses = 0;
    float fSlider = 0;
    cVector2f vButtonCentre(-100, -100);
    int Frame(cImGui@ g, bool abDown, bool abTriggered) {
      // The mouse goes to where the button was drawn the frame before (twice: both the current
      // and the previous position are there then).
      g.SendMouseVirtualPosition(vButtonCentre, cVector2f(1, 1));
      g.SendMouseVirtualPosition(vButtonCentre, cVector2f(1, 1));
      g.SendAction(eImGuiAction_MouseLeft, abDown, abTriggered);
      g.Begin(1.0f / 60);
      g.DoWindowStart(tWString(tString("Window")), cVector3f(50, 50, 0), cVector2f(300, 200));
      if (g.DoButton("button", tWString(tString("Press")), cVector3f(100, 100, 1), cVector2f(60, 30))) ++lPresses;
      vButtonCentre = cVector2f(g.PrevPosition().x + g.PrevSize().x / 2, g.PrevPosition().y + g.PrevSize().y / 2);
      fSlider = g.DoSliderHorizontal("slider", 0.5f, 0, 1, 0.1f, cVector3f(100, 150, 1), cVector2f(120, 20));
      g.DoWindowEnd();
      g.End();
      return lPresses;
    }
    int Presses() { return lPresses; }
    float Slider() { return fSlider; }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  // Frame 1 draws, frame 2 presses over the button, frame 3 releases there.
  const bool kDown[] = {false, true, false};
  // Down and triggered go together in the middle frame only. The last frame has neither, which is
  // the release.
  const bool kTriggered[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    pCtx->Prepare(pModule->GetFunctionByDecl("int Frame(cImGui@, bool, bool)"));
    pCtx->SetArgObject(0, pImGui);
    pCtx->SetArgByte(1, kDown[i]);
    pCtx->SetArgByte(2, kTriggered[i]);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED) << "frame " << i;
    // With i counted from 0 the press arrives at i = 1, in the frame of the mouse press itself,
    // and the release at i = 2 must not add another.
    EXPECT_EQ(static_cast<int>(pCtx->GetReturnDWord()), i >= 1 ? 1 : 0) << "frame " << i;
    // The script's drawing has no consumer here, so the queue is emptied by hand after each frame.
    mpSet->ClearDrawQueue();
  }
  pCtx->Release();
  EXPECT_EQ(Call<int>(pModule, "int Presses()"), 1);
  // The mouse never touches the slider, so it still returns the 0.5 it was started with.
  EXPECT_FLOAT_EQ(Call<float>(pModule, "float Slider()"), 0.5f);
}

// A script's sliders without a step take the default data's step: the vertical default set from
// the script moves "v" by its step with Up, the horizontal default's step moves "h" with Right,
// and the call with data of its own takes that data's size and step; each focused in turn steps
// once a frame.
TEST_F(GuiScriptApiTest, AScriptsSlidersWithoutAStepTakeTheDefaultDatasStep) {
  mpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  cImGui* pImGui = mpGui->CreateImGui("sliders", mpSet);
  ASSERT_NE(pImGui, nullptr);
  // A step of -1 asks for the one in the data. The vertical default is set at 0.25 and the
  // script's object is then changed to 0.5, which must not reach the context. The slider "d"
  // brings data of its own with step 2 and size 70 x 9. Start values matter only the first time:
  // later frames go on from the state the context keeps under each name.
  auto* pModule = Build(R"(
    float fV = -1, fH = -1, fD = -1, fDataW = 0;
    void Frame(cImGui@ g, const tString&in asFocus, eImGuiAction aAction) {
      g.SetShowMouse(false);
      g.SetFocus(asFocus);
      g.SendAction(aAction, true, true);
      g.Begin(1.0f / 60);
      cImGuiSliderData@ d = cImGuiSliderData();
      d.mfDefaultStepSize = 0.25f;
      g.SetDefaultSliderVertical(d);
      d.mfDefaultStepSize = 0.5f;
      fV = g.DoSliderVertical("v", 0.5f, 0, 1, -1, cVector3f(0, 0, 0), cVector2f(10, 100));
      fH = g.DoSliderHorizontal("h", 2, 0, 10);
      cImGuiSliderData@ own = cImGuiSliderData();
      own.mfDefaultStepSize = 2;
      own.mvDefaultSize = cVector2f(70, 9);
      fD = g.DoSliderHorizontal("d", 4, 0, 10, -1, own, cVector3f(0, 120, 0));
      fDataW = g.PrevSize().x;
      g.End();
    }
    float V() { return fV; }
    float H() { return fH; }
    float D() { return fD; }
    float DataW() { return fDataW; }
  )");
  ASSERT_NE(pModule, nullptr);
  // Read from the context instead of written as a number, since the script leaves the horizontal
  // default as it is and the expected values follow from it.
  const float fHStep = pImGui->GetDefaultSliderHorizontal().mfDefaultStepSize;
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  // Each row is one frame, and the values build on the rows before. Only the focused slider moves:
  // "v" goes 0.5, 0.75, 1 and stays, then "h" goes up by its default step, and last "d" goes from
  // 4 to 6.
  const struct {
    const char* msFocus;
    eImGuiAction mAction;
    float mfV, mfH, mfD;
  } kFrames[] = {
      // Up raises the vertical slider by 0.25 up to its top end, 1, where it stays.
      {"v", eImGuiAction_Up, 0.75f, 2, 4},
      {"v", eImGuiAction_Up, 1, 2, 4},
      {"v", eImGuiAction_Up, 1, 2, 4},
      {"h", eImGuiAction_Right, 1, 2 + fHStep, 4},
      {"d", eImGuiAction_Right, 1, 2 + fHStep, 6},
  };
  for (const auto& f : kFrames) {
    // A named string is needed, because the script takes it by reference and it has to live until
    // Execute returns.
    tString sFocus = f.msFocus;
    pCtx->Prepare(pModule->GetFunctionByDecl("void Frame(cImGui@, const tString&in, eImGuiAction)"));
    pCtx->SetArgObject(0, pImGui);
    pCtx->SetArgObject(1, &sFocus);
    pCtx->SetArgDWord(2, static_cast<AngelScript::asDWORD>(f.mAction));
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    EXPECT_FLOAT_EQ(Call<float>(pModule, "float V()"), f.mfV) << f.msFocus;
    EXPECT_FLOAT_EQ(Call<float>(pModule, "float H()"), f.mfH) << f.msFocus;
    EXPECT_FLOAT_EQ(Call<float>(pModule, "float D()"), f.mfD) << f.msFocus;
    // The width is checked in every frame: the call for "d" gives no size, so it has to come from
    // the data passed along.
    EXPECT_FLOAT_EQ(Call<float>(pModule, "float DataW()"), 70);
    mpSet->ClearDrawQueue();
  }
  pCtx->Release();
  // The default the script set is the context's from then on.
  EXPECT_FLOAT_EQ(pImGui->GetDefaultSliderVertical().mfDefaultStepSize, 0.25f);
}

// A script fills the item lists and chooses with both item widgets: the list splits at the comma
// and the space, the focused multi-select steps on with Right, the multi-toggle starts on its
// default, lists of two lengths give 0, and each widget leaves the lists empty for the next.
TEST_F(GuiScriptApiTest, AScriptChoosesAmongTheItemsItAdds) {
  mpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  cImGui* pImGui = mpGui->CreateImGui("items", mpSet);
  ASSERT_NE(pImGui, nullptr);
  // "Low, Medium High" yields three items, with the comma and the space after it counting as one
  // break. The toggle "grid" starts on its default 1. For "odd" three strings meet two graphics,
  // so the result is 0 although the default asks for 2.
  auto* pModule = Build(R"(
    int lSelect = -1, lToggle = -1, lMismatch = -1;
    void Frame(cImGui@ g, bool abRight) {
      g.SetShowMouse(false);
      g.SetFocus("pick");
      g.SendAction(eImGuiAction_Right, abRight, abRight);
      g.Begin(0.25f);
      g.AddItemStringList(tWString(tString("Low, Medium High")));
      lSelect = g.DoMultiSelect("pick", 0, cVector3f(0, 0, 0), cVector2f(100, 20));
      g.AddItemString(tWString(tString("a")));
      g.AddItemString(tWString(tString("b")));
      lToggle = g.DoMultiToggle("grid", 1, 0, cVector2f(0, 0), cVector3f(0, 40, 0), cVector2f(100, 20));
      g.AddItemStringList(tWString(tString("x y z")));
      g.AddItemGfx(cImGuiGfx());
      g.AddItemGfx(cImGuiGfx());
      lMismatch = g.DoMultiToggle("odd", 2, 0, cVector2f(0, 0), cVector3f(0, 80, 0), cVector2f(100, 20));
      g.End();
    }
    int Select() { return lSelect; }
    int Toggle() { return lToggle; }
    int Mismatch() { return lMismatch; }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  // One frame's input and the index expected from the multi-select. Right is sent as both down and
  // triggered, or as neither.
  struct tFrame {
    bool mbRight;
    int mlSelect;
  };
  // Low, Medium, High: from Low, Right twice reaches High and a third time wraps to Low.
  const tFrame vFrames[] = {{false, 0}, {true, 1}, {true, 2}, {true, 0}};
  for (const tFrame& f : vFrames) {
    pCtx->Prepare(pModule->GetFunctionByDecl("void Frame(cImGui@, bool)"));
    pCtx->SetArgObject(0, pImGui);
    pCtx->SetArgByte(1, f.mbRight);
    ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
    EXPECT_EQ(Call<int>(pModule, "int Select()"), f.mlSelect) << f.mbRight;
    EXPECT_EQ(Call<int>(pModule, "int Toggle()"), 1);
    EXPECT_EQ(Call<int>(pModule, "int Mismatch()"), 0);
    // Both lists must be empty even after the mismatched call, or its leftovers would be added to
    // the items of the next frame.
    EXPECT_TRUE(pImGui->GetItemStrings().empty());
    EXPECT_TRUE(pImGui->GetItemGfx().empty());
    mpSet->ClearDrawQueue();
  }
  pCtx->Release();
}

// A script's calls with data of its own: the multi-select with its data takes the data's default
// size where the call gives none and starts any default but 0 on item 1; the one without data
// takes the data set last as the default; lists a script empties give 0; the multi-toggle with
// button data starts on its default.
TEST_F(GuiScriptApiTest, AScriptsItemWidgetsTakeTheDataItGivesOrSetsAsDefault) {
  mpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  cImGui* pImGui = mpGui->CreateImGui("itemdata", mpSet);
  ASSERT_NE(pImGui, nullptr);
  // The size in the data is changed twice: 80 x 24 is used by the call that gets the data, 60 x 12
  // is handed over as the default, and 5 x 5 comes too late to count. The sizes are copied into
  // globals right after each widget, since PrevSize speaks of the latest one only. The cleared
  // lists held one string and one graphic before ClearItems.
  auto* pModule = Build(R"(
    int lWithData = -1, lByDefault = -1, lCleared = -1, lToggle = -1;
    float fDataW = 0, fDataH = 0, fDefaultW = 0, fDefaultH = 0;
    void Frame(cImGui@ g) {
      g.SetShowMouse(false);
      g.Begin(0.25f);
      cImGuiMultiSelectData@ d = cImGuiMultiSelectData();
      d.mvDefaultSize = cVector2f(80, 24);
      g.AddItemStringList(tWString(tString("a b c")));
      lWithData = g.DoMultiSelect("withdata", 2, d);
      fDataW = g.PrevSize().x;
      fDataH = g.PrevSize().y;
      d.mvDefaultSize = cVector2f(60, 12);
      g.SetDefaultMultiSelect(d);
      d.mvDefaultSize = cVector2f(5, 5);
      g.AddItemStringList(tWString(tString("a b c")));
      lByDefault = g.DoMultiSelect("bydefault", 1, cVector3f(0, 40, 0));
      fDefaultW = g.PrevSize().x;
      fDefaultH = g.PrevSize().y;
      g.AddItemString(tWString(tString("x")));
      g.AddItemGfx(cImGuiGfx());
      g.ClearItems();
      lCleared = g.DoMultiSelect("cleared", 1);
      cImGuiButtonData@ b = cImGuiButtonData();
      g.AddItemStringList(tWString(tString("p q r")));
      lToggle = g.DoMultiToggle("grid", 2, 0, cVector2f(0, 0), b, cVector3f(0, 80, 0), cVector2f(90, 20));
      g.End();
    }
    int WithData() { return lWithData; }
    int ByDefault() { return lByDefault; }
    int Cleared() { return lCleared; }
    int Toggle() { return lToggle; }
    float DataW() { return fDataW; }
    float DataH() { return fDataH; }
    float DefaultW() { return fDefaultW; }
    float DefaultH() { return fDefaultH; }
  )");
  ASSERT_NE(pModule, nullptr);
  AngelScript::asIScriptContext* pCtx = mpEngine->Engine()->CreateContext();
  pCtx->Prepare(pModule->GetFunctionByDecl("void Frame(cImGui@)"));
  pCtx->SetArgObject(0, pImGui);
  ASSERT_EQ(pCtx->Execute(), AngelScript::asEXECUTION_FINISHED);
  pCtx->Release();
  // The default passed was 2, but the multi-select starts on 1. The toggle further down is given 2
  // as well and does start on 2, so the two widgets treat their defaults differently.
  EXPECT_EQ(Call<int>(pModule, "int WithData()"), 1);
  EXPECT_FLOAT_EQ(Call<float>(pModule, "float DataW()"), 80);
  EXPECT_FLOAT_EQ(Call<float>(pModule, "float DataH()"), 24);
  EXPECT_EQ(Call<int>(pModule, "int ByDefault()"), 1);
  EXPECT_FLOAT_EQ(Call<float>(pModule, "float DefaultW()"), 60);
  EXPECT_FLOAT_EQ(Call<float>(pModule, "float DefaultH()"), 12);
  // The default passed was 1, but with no items to choose from the answer is 0.
  EXPECT_EQ(Call<int>(pModule, "int Cleared()"), 0);
  EXPECT_EQ(Call<int>(pModule, "int Toggle()"), 2);
  EXPECT_TRUE(pImGui->GetItemStrings().empty());
  EXPECT_TRUE(pImGui->GetItemGfx().empty());
  mpSet->ClearDrawQueue();
}

}  // namespace
}  // namespace vyke::test
