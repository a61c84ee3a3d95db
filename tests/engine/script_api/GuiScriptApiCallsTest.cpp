// Every declaration the GUI module registers is called from a compiled script, on a fixture
// object of its type in a new GUI set: the arguments are plain values, the first value of an
// enum, default-made values and the fixture objects of the handle types, and once more with null
// for each handle. A binding to the wrong operation or calling convention, or a null handle the
// engine does not expect, shows as a crash or a script exception here.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/ImGui.h"
#include "engine/gui/ImGuiWidgetData.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/gui/WidgetValueSliders.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/script/ScriptApiRegistry.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke::test {
namespace {

// The object each fixture getter "T@ Fixture_T()" returns, by type name.
std::map<std::string, void*> gmFixtures;

// One function in the generic calling convention serves all the getters. The auxiliary pointer
// given at registration is the type's name, which picks the object. A name without an entry gives
// null, as for the pop-up types when no pop-ups were made. SetReturnObject adds a reference for a
// returned handle itself, so the fixture's own reference is not used up.
void GetFixture(AngelScript::asIScriptGeneric* apGen) {
  const std::string* pType = static_cast<const std::string*>(apGen->GetAuxiliary());
  apGen->SetReturnObject(gmFixtures[*pType]);
}

// The fixture types: the widget classes, the items, the GUI's other classes and the
// immediate-mode descriptions and data.
const char* const kTypes[] = {
    "cGuiSet", "cGuiMessageData", "iWidget", "cWidgetWindow", "cWidgetFrame", "cWidgetButton", "cWidgetLabel",
    "cWidgetSlider", "cWidgetTextBox", "cWidgetCheckBox", "cWidgetImage", "cWidgetMultiPropertyListBox",
    "cWidgetListBox", "cWidgetComboBox", "iWidgetMenu", "cWidgetMenuItem", "cWidgetContextMenu", "cWidgetMainMenu",
    "cWidgetTab", "cWidgetTabFrame", "cWidgetGroup", "cWidgetDummy", "cWidgetTreeView", "cWidgetCollapsiblePane",
    "cWidgetCollapsiblePaneContainer", "cWidgetSingleValueSlider", "cWidgetRangeSlider", "cWidgetItem",
    "cWidgetTreeItem", "iGuiMaterial", "iGuiPopUp",
    "cGuiPopUpMessageBox", "cGuiPopUpColorPicker", "cGuiPopUpFilePicker", "cGuiGfxAnimation", "cGuiGfxElement",
    "cGuiSkinFont", "cGuiSkin", "cGuiGlobalShortcut", "cImGui", "cImGuiFont", "cImGuiGfx", "cImGuiFrameGfx",
    "cImGuiButtonData", "cImGuiSliderData", "cImGuiLabelData", "cImGuiCheckBoxData", "cImGuiTextFrameData",
    "cImGuiMultiSelectData", "cImGuiFrameData", "cImGuiWindowData", "cImGuiGaugeData",
};

// The match is exact, so a name still carrying "@" or "&" is not found; callers cut those off
// first. The same list decides which types get a getter and which arguments can be filled with
// one.
bool IsFixtureType(const std::string& asType) {
  for (const char* pType : kTypes) {
    if (asType == pType) return true;
  }
  return false;
}

std::string Trim(const std::string& asText) {
  const size_t lStart = asText.find_first_not_of(" \t");
  // Text of blanks alone has no first character to start from, so it becomes the empty string
  // before substr is reached.
  if (lStart == std::string::npos) return "";
  return asText.substr(lStart, asText.find_last_not_of(" \t") - lStart + 1);
}

bool IsIdentifier(const std::string& asWord) {
  if (asWord.empty()) return false;
  for (char c : asWord) {
    // isalnum takes values of an unsigned char; a plain char may be negative, which would be
    // undefined behaviour.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

// The parameters of a declaration, split at the commas outside parentheses and angle brackets.
std::vector<std::string> Params(const std::string& asDecl) {
  // The first opening and the last closing parenthesis bound the list, so parentheses within
  // default values stay inside it.
  const size_t lOpen = asDecl.find('(');
  const size_t lClose = asDecl.rfind(')');
  std::vector<std::string> vParams;
  const std::string sParams = Trim(asDecl.substr(lOpen + 1, lClose - lOpen - 1));
  if (sParams.empty() || sParams == "void") return vParams;
  int lDepth = 0;
  std::string sCurrent;
  for (char c : sParams) {
    if (c == '(' || c == '<') ++lDepth;
    if (c == ')' || c == '>') --lDepth;
    // Commas inside a default value do not split: "int a, cVector2f v = cVector2f(0, 1)" gives two
    // parameters, because the second comma is met at depth 1.
    if (c == ',' && lDepth == 0) {
      vParams.push_back(sCurrent);
      sCurrent.clear();
    } else {
      sCurrent += c;
    }
  }
  // No comma follows the last parameter, so it is added after the loop. The parts may keep blanks
  // at their ends, which Argument trims.
  vParams.push_back(sCurrent);
  return vParams;
}

// The argument for one parameter; values that need a variable are declared into apLocals.
std::string Argument(std::string asParam, int alIndex, std::string* apLocals, bool abNullHandles) {
  // The default value goes first. Its words would otherwise count as part of the type, and the
  // parameter's name would no longer be the last word. It also means that a value is passed for
  // every parameter, even where the script could leave it out.
  const size_t lDefault = asParam.find('=');
  if (lDefault != std::string::npos) asParam = asParam.substr(0, lDefault);
  std::vector<std::string> vWords;
  std::string sWord;
  // The blank added at the end closes the last word, so no step is needed for it after the loop.
  for (char c : Trim(asParam) + " ") {
    if (c == ' ' || c == '\t') {
      if (!sWord.empty()) vWords.push_back(sWord);
      sWord.clear();
    } else {
      sWord += c;
    }
  }
  if (!vWords.empty() && vWords[0] == "const") vWords.erase(vWords.begin());
  // The name, when there is one: a last word of letters after the type's words.
  if (vWords.size() > 1 && IsIdentifier(vWords.back()) && vWords.back() != "in" && vWords.back() != "out") {
    vWords.pop_back();
  } else if (vWords.size() > 1 && vWords.back()[0] == '@') {
    // Here the name is written against the handle sign: "cGuiSet @apSet" becomes "cGuiSet" and
    // "@", which join to "cGuiSet@".
    vWords.back() = "@";
  }
  std::string sType;
  for (const std::string& s : vWords) sType += s;
  const bool bHandle = sType.find('@') != std::string::npos;
  const bool bOut = sType.find("&out") != std::string::npos || sType.find("&inout") != std::string::npos;
  // The base is the type without its marks, so "tString&in" becomes "tString", the form that the
  // comparisons and the enumeration lookup below use.
  std::string sBase = sType.substr(0, sType.find_first_of("&@"));
  if (bHandle && abNullHandles) return "null";
  // A fixture type gets its getter whether it is passed as a handle or not. A handle of a type
  // without a fixture can only be null, so the first variant of a call may hold a null too.
  if (bHandle || IsFixtureType(sBase)) return IsFixtureType(sBase) ? "Fixture_" + sBase + "()" : "null";
  // A call writes into an output parameter, so it needs a variable; such parameters skip the
  // literals and go to the end of the function.
  if (!bOut) {
    if (sBase == "int" || sBase == "uint" || sBase == "int64" || sBase == "uint64" || sBase == "int8" ||
        sBase == "uint8" || sBase == "int16" || sBase == "uint16")
      return "1";
    if (sBase == "float" || sBase == "double") return "0.5f";
    if (sBase == "bool") return "true";
    if (sBase == "tString") return "\"a\"";
    if (sBase == "tWString") return "tWString(tString(\"a\"))";
    // The name of the first value is used and not its number, since a script does not turn a plain
    // int into an enumeration by itself.
    if (const cScriptEnumEntry* pEnum = FindScriptEnum(sBase)) return pEnum->mvValueNames.front();
  }
  // What is left is declared as a local with its default value. The parameter's index in the name
  // keeps the locals of one call apart: the third parameter becomes a2.
  const std::string sName = "a" + std::to_string(alIndex);
  *apLocals += "    " + sBase + " " + sName + ";\n";
  return sName;
}

struct cCall {
  std::string msType;
  std::string msDecl;
};

class GuiScriptApiCallsTest : public GuiModuleFixture {
 protected:
  // The engine is shared by the suite, and the getters registered in the test stay in it until
  // TearDownTestSuite.
  static void SetUpTestSuite() { mpEngine = new cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete mpEngine;
    mpEngine = nullptr;
  }

  // A new set with one object of each fixture type; the pop-ups, which build whole windows of
  // widgets, only for a call that names one.
  void MakeFixtures(bool abPopUps) {
    // The widgets below are made through this set, so DestroyFixtures gets rid of them by
    // destroying the set and needs no pointer to each.
    cGuiSet* pSet = mpGui->CreateSet("calls", nullptr);
    pSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
    mpSet = pSet;
    gmFixtures.clear();
    gmFixtures["cGuiSet"] = pSet;
    mpData = new cGuiMessageData();
    gmFixtures["cGuiMessageData"] = mpData;
    auto* pFrame = pSet->CreateWidgetFrame(cVector3f(10, 10, 0), cVector2f(300, 200), true, nullptr, true, true);
    gmFixtures["cWidgetFrame"] = pFrame;
    // A script cannot be given an object of an interface alone, so a concrete one stands in: a
    // dummy widget for iWidget, and further down the context menu for iWidgetMenu and the message
    // box for iGuiPopUp.
    gmFixtures["iWidget"] = pSet->CreateWidgetDummy(cVector3f(0, 0, 0), nullptr);
    gmFixtures["cWidgetWindow"] = pSet->CreateWidgetWindow(0, cVector3f(20, 20, 1), cVector2f(200, 150), u"w");
    gmFixtures["cWidgetButton"] = pSet->CreateWidgetButton(cVector3f(5, 5, 1), cVector2f(40, 20), u"b", pFrame);
    gmFixtures["cWidgetLabel"] = pSet->CreateWidgetLabel(cVector3f(5, 30, 1), cVector2f(40, 20), u"l", pFrame);
    gmFixtures["cWidgetSlider"] =
        pSet->CreateWidgetSlider(eWidgetSliderOrientation_Horizontal, cVector3f(5, 60, 1), cVector2f(100, 14), 10, pFrame);
    auto* pTextBox = pSet->CreateWidgetTextBox(cVector3f(5, 80, 1), cVector2f(100, 20), u"t", pFrame);
    gmFixtures["cWidgetTextBox"] = pTextBox;
    gmFixtures["cWidgetCheckBox"] = pSet->CreateWidgetCheckBox(cVector3f(5, 110, 1), cVector2f(100, 20), u"c", pFrame);
    gmFixtures["cWidgetImage"] = pSet->CreateWidgetImage("", cVector3f(5, 140, 1), cVector2f(20, 20));
    auto* pList = pSet->CreateWidgetListBox(cVector3f(120, 5, 1), cVector2f(100, 80), pFrame);
    gmFixtures["cWidgetListBox"] = pList;
    // The lists get one entry each, at index 0. Integer arguments are 1, so calls that take an
    // index also try one past the end. The tab frame has two tabs, where index 1 does exist.
    gmFixtures["cWidgetItem"] = pList->AddItem(tString("item"));
    auto* pMulti = pSet->CreateWidgetMultiPropertyListBox(cVector3f(120, 90, 1), cVector2f(100, 80), pFrame);
    pMulti->AddColumn("a", 0);
    pMulti->AddItem(tString("row"));
    gmFixtures["cWidgetMultiPropertyListBox"] = pMulti;
    auto* pCombo = pSet->CreateWidgetComboBox(cVector3f(230, 5, 1), cVector2f(60, 20), u"", pFrame);
    pCombo->AddItem(tString("zero"));
    gmFixtures["cWidgetComboBox"] = pCombo;
    auto* pContext = pSet->CreateWidgetContextMenu();
    gmFixtures["cWidgetContextMenu"] = pContext;
    gmFixtures["iWidgetMenu"] = pContext;
    auto* pItem = pContext->AddMenuItem(u"item");
    // The item gets an entry below it, so that the menu item's calls meet a submenu that is not
    // empty.
    pItem->AddMenuItem(u"sub");
    gmFixtures["cWidgetMenuItem"] = pItem;
    auto* pMain = pSet->CreateWidgetMainMenu(nullptr);
    pMain->AddMenuItem(u"file");
    gmFixtures["cWidgetMainMenu"] = pMain;
    auto* pTabs = pSet->CreateWidgetTabFrame(cVector3f(400, 10, 0), cVector2f(200, 150));
    gmFixtures["cWidgetTabFrame"] = pTabs;
    gmFixtures["cWidgetTab"] = pTabs->AddTab(u"tab");
    pTabs->AddTab(u"other");
    gmFixtures["cWidgetGroup"] = pSet->CreateWidgetGroup(cVector3f(400, 200, 0), cVector2f(100, 100), u"g");
    gmFixtures["cWidgetDummy"] = pSet->CreateWidgetDummy(cVector3f(1, 1, 0), nullptr);
    auto* pTree = pSet->CreateWidgetTreeView(cVector3f(600, 300, 0), cVector2f(150, 150));
    gmFixtures["cWidgetTreeView"] = pTree;
    auto* pTreeItem = pTree->AddItem(u"root");
    pTreeItem->AddChild(u"child");
    gmFixtures["cWidgetTreeItem"] = pTreeItem;
    auto* pPanes = pSet->CreateWidgetCollapsiblePaneContainer(cVector3f(600, 10, 0));
    gmFixtures["cWidgetCollapsiblePaneContainer"] = pPanes;
    gmFixtures["cWidgetCollapsiblePane"] = pPanes->AddPane(u"pane");
    // Nothing in the engine makes the value sliders; the set owns them once added.
    auto* pSingle = new cWidgetSingleValueSlider(pSet, nullptr, 0);
    // The slider is handed to the set right after it is made, so it goes away with the set like
    // the widgets made by the set itself.
    pSet->AddWidget(pSingle, pFrame);
    gmFixtures["cWidgetSingleValueSlider"] = pSingle;
    auto* pRange = new cWidgetRangeSlider(pSet, nullptr, 1);
    pSet->AddWidget(pRange, pFrame);
    gmFixtures["cWidgetRangeSlider"] = pRange;
    gmFixtures["iGuiMaterial"] = mpGui->GetMaterial(eGuiMaterial_Alpha);
    if (abPopUps) {
      auto* pBox = pSet->CreatePopUpMessageBox(u"label", u"text", u"ok", u"", nullptr, nullptr);
      gmFixtures["cGuiPopUpMessageBox"] = pBox;
      gmFixtures["iGuiPopUp"] = pBox;
      // The color and the file list given to the pickers are members of the fixture, not locals,
      // because the script call runs after MakeFixtures has returned.
      gmFixtures["cGuiPopUpColorPicker"] =
          pSet->CreatePopUpColorPicker(&mPickedColor, nullptr, nullptr, nullptr, nullptr);
      mvPickedFiles.clear();
      gmFixtures["cGuiPopUpFilePicker"] =
          pSet->CreatePopUpLoadFilePicker(mvPickedFiles, false, mFolder.Path(""), false, nullptr, nullptr);
    }
    // The element is made by the GUI module and not by the set, so destroying the set does not
    // cover it and DestroyFixtures gives it back separately.
    mpGfx = mpGui->CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha);
    gmFixtures["cGuiGfxElement"] = mpGfx;
    gmFixtures["cGuiGfxAnimation"] = mpGfx->CreateAnimtion("anim");
    // The skin and its font are made directly here, so the fixture owns them and frees them
    // itself.
    mpSkin = std::make_unique<cGuiSkin>("calls", mpGui.get());
    gmFixtures["cGuiSkin"] = mpSkin.get();
    mpSkinFont = std::make_unique<cGuiSkinFont>(mpGui.get());
    gmFixtures["cGuiSkinFont"] = mpSkinFont.get();
    gmFixtures["cGuiGlobalShortcut"] = pFrame->AddShortcut(0, eKey_A);
    mpImGui = mpGui->CreateImGui("calls", pSet);
    gmFixtures["cImGui"] = mpImGui;
    // This list and kDataTypes below run in step, twelve entries each: the entry at an index must
    // be an object of the type named at the same index. A new type has to go into both at the same
    // place, or a getter would return an object of another type.
    mvData = {new cImGuiFont(),        new cImGuiGfx(),         new cImGuiFrameGfx(),        new cImGuiButtonData(),
              new cImGuiSliderData(),  new cImGuiLabelData(),   new cImGuiCheckBoxData(),    new cImGuiTextFrameData(),
              new cImGuiMultiSelectData(), new cImGuiFrameData(), new cImGuiWindowData(), new cImGuiGaugeData()};
    const char* const kDataTypes[] = {"cImGuiFont",         "cImGuiGfx",           "cImGuiFrameGfx",
                                      "cImGuiButtonData",   "cImGuiSliderData",    "cImGuiLabelData",
                                      "cImGuiCheckBoxData", "cImGuiTextFrameData", "cImGuiMultiSelectData",
                                      "cImGuiFrameData",    "cImGuiWindowData",    "cImGuiGaugeData"};
    for (size_t i = 0; i < mvData.size(); ++i) gmFixtures[kDataTypes[i]] = mvData[i];
  }
  void DestroyFixtures() {
    // The immediate-mode GUI was made for the set, so it goes while the set still exists.
    mpGui->DestroyImGui(mpImGui);
    mpGui->DestroySet(mpSet);
    mpGui->DestroyGfx(mpGfx);
    mpSkin.reset();
    mpSkinFont.reset();
    // Release gives up the reference each object had from its making. Deleting would ignore any
    // reference that is still held elsewhere.
    for (iScriptableReferenceClass* pData : mvData) pData->Release();
    mvData.clear();
    mpData->Release();
    // With the map empty, a getter returns null until the next MakeFixtures and not the address of
    // an object already freed.
    gmFixtures.clear();
  }

  static cScriptApiTestEngine* mpEngine;
  cGuiSet* mpSet = nullptr;
  cImGui* mpImGui = nullptr;
  cGuiGfxElement* mpGfx = nullptr;
  cGuiMessageData* mpData = nullptr;
  std::unique_ptr<cGuiSkin> mpSkin;
  std::unique_ptr<cGuiSkinFont> mpSkinFont;
  std::vector<iScriptableReferenceClass*> mvData;
  cColor mPickedColor = cColor(1, 1);
  std::vector<tWString> mvPickedFiles;
};
cScriptApiTestEngine* GuiScriptApiCallsTest::mpEngine = nullptr;

TEST_F(GuiScriptApiCallsTest, EveryGuiDeclarationRunsOnItsFixture) {
  // The fixture getters, and the GUI module's methods of the fixture types from the manifest.
  static std::vector<std::string> svTypes(std::begin(kTypes), std::end(kTypes));
  for (const std::string& sType : svTypes) {
    const std::string sDecl = sType + "@ Fixture_" + sType + "()";
    // A failed registration returns a negative number. Stopping here names the getter at fault;
    // later it would show as a compile error in the generated script.
    ASSERT_GE(mpEngine->Engine()->RegisterGlobalFunction(sDecl.c_str(), AngelScript::asFUNCTION(GetFixture),
                                                         AngelScript::asCALL_GENERIC,
                                                         const_cast<std::string*>(&sType)),
              0)
        << sDecl;
  }
  std::vector<cCall> vCalls;
  bool bInGui = false;
  for (const std::string& sLine : ScriptRegistrationManifest()) {
    // The manifest is a flat list in which a module line opens a section. The flag holds the state
    // between lines, so a method counts when the last module line before it was that of the GUI.
    if (sLine.rfind("module ", 0) == 0) bInGui = sLine == "module gui";
    if (!bInGui || sLine.rfind("method ", 0) != 0) continue;
    // "method " is seven characters long, so the type runs from index 7 to the next blank and the
    // declaration is all that follows it.
    const size_t lTypeEnd = sLine.find(' ', 7);
    const std::string sType = sLine.substr(7, lTypeEnd - 7);
    // The manifest writes a tab as the two characters "\t".
    std::string sDecl = sLine.substr(lTypeEnd + 1);
    for (size_t lTab = sDecl.find("\\t"); lTab != std::string::npos; lTab = sDecl.find("\\t")) {
      sDecl.replace(lTab, 2, "\t");
    }
    const std::string sHead = Trim(sDecl.substr(0, sDecl.find('(')));
    // The name starts after the last blank, tab, "&" or "@" before the parenthesis: "cGuiSet@
    // GetSet" gives "GetSet". If there is none of these, npos + 1 wraps to 0 and the whole head is
    // the name.
    const std::string sName = sHead.substr(sHead.find_last_of(" \t&@") + 1);
    if (sName.rfind("op", 0) == 0) continue;  // casts and operators
    // A type that joins the GUI module without a fixture stops the test here; its methods are not
    // passed over unnoticed.
    ASSERT_TRUE(IsFixtureType(sType)) << "no fixture for " << sType;
    vCalls.push_back({sType, sDecl});
  }
  // Without this floor a change in the manifest's format could leave the list nearly empty, and
  // the test would pass after calling almost nothing.
  ASSERT_GT(vCalls.size(), 1000u);

  // Each declaration with the fixture objects as its handle arguments (F), and once more with
  // null for each handle argument (N) where it takes one.
  std::string sCode;
  std::vector<std::string> vFunctions;
  std::vector<size_t> vCallOf;
  std::vector<bool> vNamesPopUp;
  for (size_t i = 0; i < vCalls.size(); ++i) {
    const std::string sHead = Trim(vCalls[i].msDecl.substr(0, vCalls[i].msDecl.find('(')));
    const std::string sName = sHead.substr(sHead.find_last_of(" \t&@") + 1);
    const std::vector<std::string> vParams = Params(vCalls[i].msDecl);
    // A method taking an int and a set is called once with "1, Fixture_cGuiSet()" and once with
    // "1, null".
    for (bool bNull : {false, true}) {
      std::string sLocals, sArgs;
      for (size_t j = 0; j < vParams.size(); ++j) {
        if (j > 0) sArgs += ", ";
        sArgs += Argument(vParams[j], static_cast<int>(j), &sLocals, bNull);
      }
      // Without a null in it, the second variant would be the first one over again.
      if (bNull && sArgs.find("null") == std::string::npos) continue;
      // The number is the index into vCalls, so CallF12 and CallN12 belong to the same
      // declaration.
      const std::string sFunc = std::string(bNull ? "CallN" : "CallF") + std::to_string(i) + "()";
      const std::string sBody = sLocals + "    Fixture_" + vCalls[i].msType + "()." + sName + "(" + sArgs + ");\n";
      sCode += "void " + sFunc + " {\n" + sBody + "}\n";
      vFunctions.push_back("void " + sFunc);
      // The whole body is searched, so the type, the method's name or an argument can ask for the
      // pop-ups. The answers are kept per function and not per declaration: with null in place of
      // a pop-up handle, the second variant may not need them.
      vNamesPopUp.push_back(sBody.find("PopUp") != std::string::npos);
      vCallOf.push_back(i);
    }
  }
  std::string sMessages;
  // All the calls are compiled as one module, so a single declaration that does not fit its script
  // type fails the build; the compiler's messages then tell which.
  AngelScript::asIScriptModule* pModule = mpEngine->Build("calls", sCode, &sMessages);
  ASSERT_NE(pModule, nullptr) << sMessages;

  for (size_t i = 0; i < vFunctions.size(); ++i) {
    // New objects for each function keep the calls independent: one that clears a list or closes a
    // window does not change what the next one meets.
    MakeFixtures(vNamesPopUp[i]);
    std::string sException;
    const cCall& call = vCalls[vCallOf[i]];
    // A failure is recorded and the loop goes on, so one run shows every failing declaration and
    // DestroyFixtures still follows each MakeFixtures.
    EXPECT_TRUE(mpEngine->Run(pModule, vFunctions[i].c_str(), &sException))
        << vFunctions[i] << ": " << call.msType << " " << call.msDecl << ": " << sException;
    DestroyFixtures();
  }
}

}  // namespace
}  // namespace vyke::test
