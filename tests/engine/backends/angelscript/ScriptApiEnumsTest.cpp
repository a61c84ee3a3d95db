/*
 * Checks the enumerations that scripts see against a stored manifest, against numbers written out
 * here and against the engine's own constants. The suite registers the script API on one back end,
 * and its tests share that back end through a static pointer. Two tests compare the recorded
 * manifest and the enum registry directly. Where a test needs a script's view, it generates source
 * text, compiles it with Build and starts the functions with Run. Numbers come back either as a
 * function's return value or through TestReport, which appends them to a static list in call
 * order.
 */
#include <angelscript.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/gui/GuiSkinTypes.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/ImGuiTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/CollideShapeType.h"
#include "engine/scene/AINodeContainer.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/Light.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/script/Event.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundTypes.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Frustum.h"
#include "engine/system/IDManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/MathAxis.h"
#include "engine/system/PlatformTypes.h"
#include "engine/system/XmlNode.h"
#include "engine/world_loading/WorldStreamer.h"

namespace vyke {
namespace {

using namespace AngelScript;

// One registered engine for the whole suite, as a game has: every enum is read by scripts built
// on it.
class ScriptApiEnumsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The registries are reached through free functions and belong to no back end, so entries left
    // by an earlier suite would end up in the manifest and upset the exact counts and order
    // checked below. They have to be emptied before anything is registered.
    ClearScriptApiRegistries();
    gpScript = new cLowLevelScriptAS();
    gpScript->RegisterScriptApi(nullptr);
    // Added after the API itself, this gives generated scripts a way to hand any number of values
    // back from one void function.
    gpScript->RegisterGlobalFunction("void TestReport(int alValue)", ScriptFunction(&Report));
  }
  static void TearDownTestSuite() {
    delete gpScript;
    gpScript = nullptr;
    // Leaves the shared registries empty for whichever suite runs next in the same process.
    ClearScriptApiRegistries();
  }

  // Static because it is bound as a plain function pointer, with no fixture object behind the
  // call; the list it fills is static for the same reason.
  static void Report(int alValue) { gvReported.push_back(alValue); }

  // The enum module's lines of the manifest, as read from the fixture or recorded by the back end.
  static tStringVec GoldenLines() {
    // The path is joined from adjacent literals, so VYKE_SOURCE_DIR must expand to a string
    // literal. A fixture that can't be opened gives an empty list rather than an error here; the
    // line count in the first test then fails.
    std::ifstream file(VYKE_SOURCE_DIR "/tests/fixtures/script_api/enums.manifest");
    tStringVec vLines;
    for (tString sLine; std::getline(file, sLine);) vLines.push_back(sLine);
    return vLines;
  }
  // Returns the lines between one "module <name>" header and the next, without the header itself.
  // An unknown module name gives an empty list.
  static tStringVec RecordedModule(const tString& asModule) {
    tStringVec vLines;
    bool bInside = false;
    for (const tString& sLine : ScriptRegistrationManifest()) {
      if (sLine.rfind("module ", 0) == 0) {
        // Compares the whole header, so a module whose name merely starts with asModule does not
        // match. Another module's header switches copying off again.
        bInside = sLine == "module " + asModule;
        continue;
      }
      if (bInside) vLines.push_back(sLine);
    }
    return vLines;
  }

  // Takes pairs of section name and source code and compiles them together as one module, so
  // functions from every section can be fetched from the result. A single bad section fails the
  // whole build and gives null; the reasons are in the back end's message buffer.
  asIScriptModule* Build(const std::vector<std::pair<tString, tString>>& avSections) {
    // The name is the same for each build and asGM_ALWAYS_CREATE discards the module that held it.
    // A module pointer from an earlier call must therefore not be used after the next one.
    asIScriptModule* pModule = gpScript->GetScriptEngine()->GetModule("enums", asGM_ALWAYS_CREATE);
    for (const auto& section : avSections) pModule->AddScriptSection(section.first.c_str(), section.second.c_str());
    return pModule->Build() < 0 ? nullptr : pModule;
  }

  // Returns true only when the function was found and ran to its end. On a missing function or a
  // script exception *apResult is left as it was, so callers have to check the return value before
  // they trust the number.
  bool Run(asIScriptModule* apModule, const tString& asDecl, int* apResult = nullptr) {
    // The declaration must match return type, name and parameters, as in "int Case0()"; the bare
    // name is not enough.
    asIScriptFunction* pFunc = apModule->GetFunctionByDecl(asDecl.c_str());
    if (pFunc == nullptr) return false;
    asIScriptContext* pContext = gpScript->GetScriptEngine()->CreateContext();
    pContext->Prepare(pFunc);
    const bool bDone = pContext->Execute() == asEXECUTION_FINISHED;
    // The 32 returned bits are read as a signed int, so a value with all bits set arrives as -1.
    // This has to happen before the context is released.
    if (bDone && apResult) *apResult = static_cast<int>(pContext->GetReturnDWord());
    pContext->Release();
    return bDone;
  }

  static cLowLevelScriptAS* gpScript;
  // Outlives a single test and even a repeated run of the suite, so a test that reads it clears it
  // first.
  static std::vector<int> gvReported;
};

cLowLevelScriptAS* ScriptApiEnumsTest::gpScript = nullptr;
std::vector<int> ScriptApiEnumsTest::gvReported;

TEST_F(ScriptApiEnumsTest, EnumModuleRegistersExactlyTheGoldenListInOrder) {
  const tStringVec vGolden = GoldenLines();
  // 111 enumeration lines plus 1065 value lines, 1176 in all. An assertion, because comparing
  // against an incomplete fixture would say nothing about the registration.
  ASSERT_EQ(vGolden.size(), 111u + 1065u);
  const tStringVec vRecorded = RecordedModule("enums");
  EXPECT_EQ(vRecorded.size(), vGolden.size());
  // The size check above lets the test go on, so the loop stops at the shorter list; a missing or
  // extra line is then still reported with its position.
  for (size_t i = 0; i < std::min(vGolden.size(), vRecorded.size()); ++i) {
    if (vRecorded[i] != vGolden[i]) {
      ADD_FAILURE() << "line " << i << ": recorded '" << vRecorded[i] << "', expected '" << vGolden[i] << "'";
      // One line too many or too few shifts all that follow, so only the first difference is worth
      // reporting.
      break;
    }
  }
  EXPECT_EQ(ScriptEnumList().size(), 111u);
  // No other module registers enumerations.
  size_t lEnumLines = 0;
  // The prefix "enum" also matches "enumvalue", so this counts enumerations and their values over
  // the whole manifest. Equality with the golden size means that none of them lies outside the
  // enum module.
  for (const tString& sLine : ScriptRegistrationManifest()) lEnumLines += sLine.rfind("enum", 0) == 0 ? 1 : 0;
  EXPECT_EQ(lEnumLines, vGolden.size());
}

TEST_F(ScriptApiEnumsTest, ScriptsReadEveryValueAsItsNumber) {
  // One section per enumeration, each reading its values by their full names, unscoped.
  std::vector<std::pair<tString, tString>> vSections;
  // Filled in fixture order, which is also the order in which the generated functions report, so
  // the two lists can be compared element by element.
  std::vector<int> vExpected;
  for (const tString& sLine : GoldenLines()) {
    tStringVec vWords;
    // Splits the line at single spaces. At the last word lEnd becomes the line's size, the next
    // start lies one past it and the loop ends.
    for (size_t lStart = 0, lEnd; lStart < sLine.size(); lStart = lEnd + 1) {
      lEnd = sLine.find(' ', lStart);
      if (lEnd == tString::npos) lEnd = sLine.size();
      vWords.push_back(sLine.substr(lStart, lEnd - lStart));
    }
    // An "enum" line opens a new section and function; a value line carries the enumeration, the
    // value's name and its number as words 1 to 3. Value lines go to the section opened last, so
    // an enumeration's own line has to come before its values.
    if (vWords[0] == "enum") {
      vSections.push_back({vWords[1] + ".vks", "void Read_" + vWords[1] + "() {\n"});
    } else {
      vSections.back().second += "  TestReport(" + vWords[2] + ");\n";
      vExpected.push_back(std::stoi(vWords[3]));
    }
  }
  // The function bodies stay open while value lines are added, so their closing braces can only
  // follow once the fixture is read through.
  for (auto& section : vSections) section.second += "}\n";
  asIScriptModule* pModule = Build(vSections);
  ASSERT_NE(pModule, nullptr) << gpScript->GetMessageBuffer();
  gvReported.clear();
  for (const auto& section : vSections) {
    // Cuts the four characters of ".vks" off the section name to get back the enumeration's name.
    const tString sName = section.first.substr(0, section.first.size() - 4);
    EXPECT_TRUE(Run(pModule, "void Read_" + sName + "()")) << sName;
  }
  // Compares length as well as values and order, so a function that broke off halfway shows up
  // here too.
  EXPECT_EQ(gvReported, vExpected);
  pModule->Discard();
}

TEST_F(ScriptApiEnumsTest, ScriptExpressionsMatchTheEngineConstants) {
  // One expression seen from three sides: as script text, as the engine's compiled constant and as
  // a literal number. The literal catches a change that moves script and engine together.
  struct cCase {
    const char* mpExpr;
    int mlEngine;
    int mlExpected;
  };
  // The casts give values that use the top bit in the signed form Run returns: bit 31 alone is the
  // lowest int, all bits set is -1. The lowest int is spelled -2147483647 - 1 because 2147483648
  // by itself does not fit an int literal.
  const cCase vCases[] = {
      {"eEasing_QuadInOut", eEasing_QuadInOut, 6},
      {"eEasing_LastEnum", eEasing_LastEnum, 31},
      {"eAxisFlag_X | eAxisFlag_Z", eAxisFlag_X | eAxisFlag_Z, 5},
      {"eAxisFlag_All", eAxisFlag_All, 7},
      {"eProjectionType_Orthographic", eProjectionType_Orthographic, 1},
      {"eFrustumPlane_Far", eFrustumPlane_Far, 5},
      {"eKey_Escape", eKey_Escape, 5},
      {"eKey_Z", eKey_Z, 69},
      {"eKey_KP_0", eKey_KP_0, 71},
      {"eKey_F1", eKey_F1, 97},
      {"eKey_None", eKey_None, 130},
      {"eKey_LastEnum", eKey_LastEnum, 1156},
      {"eKeyModifier_Ctrl | eKeyModifier_Shift", eKeyModifier_Ctrl | eKeyModifier_Shift, 3},
      {"eGamepadHatState_Left | eGamepadHatState_Down", eGamepadHatState_LeftDown, 12},
      {"eMouseButton_LastEnum", eMouseButton_LastEnum, 9},
      {"ePixelFormat_3DC", ePixelFormat_3DC, 13},
      {"ePixelFormat_RG16", ePixelFormat_RG16, 21},
      {"ePixelFormat_RGBA32", ePixelFormat_RGBA32, 28},
      {"eGraphicCaps_GeometryInstancing", eGraphicCaps_GeometryInstancing, 15},
      {"eGraphicCaps_MaxColorRenderTargets", eGraphicCaps_MaxColorRenderTargets, 28},
      {"eRenderableType_LastEnum", eRenderableType_LastEnum, 13},
      {"eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth | eClearFrameBufferFlag_Stencil",
       eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth | eClearFrameBufferFlag_Stencil, 7},
      {"eMaterialBlendMode_ModulateSource", eMaterialBlendMode_ModulateSource, 8},
      {"eCollideShapeType_HeightMap", eCollideShapeType_HeightMap, 9},
      {"eCollideShapeType_LastEnum", eCollideShapeType_LastEnum, 10},
      {"eEntityType_LightSpot", eEntityType_LightSpot, 14},
      {"eEntityType_LightPoint", eEntityType_LightPoint, 15},
      {"eEntityType_SoundEntity", eEntityType_SoundEntity, 23},
      {"eEntityType_LastEnum", eEntityType_LastEnum, 24},
      {"eLightType_Directional", eLightType_Directional, 3},
      {"eSoundEntityDataType_SoundEvent", eSoundEntityDataType_SoundEvent, 2},
      {"eObjectVariabilityFlag_Static | eObjectVariabilityFlag_Dynamic",
       eObjectVariabilityFlag_Static | eObjectVariabilityFlag_Dynamic, 3},
      {"eObjectVariabilityFlag_All", eObjectVariabilityFlag_All, 3},
      {"eRendererMessage_LastEnum", eRendererMessage_LastEnum, 5},
      {"eSceneRenderFlag_World", eSceneRenderFlag_World, 1},
      {"eSceneRenderFlag_Gui", eSceneRenderFlag_Gui, 2},
      {"eSceneRenderFlag_PostEffects", eSceneRenderFlag_PostEffects, 4},
      {"eSceneRenderFlag_All", static_cast<int>(eSceneRenderFlag_All), -1},
      {"eIDSpace_LastEnum", eIDSpace_LastEnum, 256},
      {"eGuiSkinGfx_SliderVertArrowUp", eGuiSkinGfx_SliderVertArrowUp, 49},
      {"eGuiSkinGfx_SliderHandleHori", eGuiSkinGfx_SliderHandleHori, 55},
      {"eGuiSkinGfx_CollapsiblePaneExpanded", eGuiSkinGfx_CollapsiblePaneExpanded, 120},
      {"eGuiMessage_ButtonPressed", eGuiMessage_ButtonPressed, 14},
      {"eGuiMessage_LastEnum", eGuiMessage_LastEnum, 41},
      {"eUIArrow_LastEnum", eUIArrow_LastEnum, 0},
      {"eGuiMouseButton_Right", eGuiMouseButton_Right, 4},
      {"eMouseButton_Right", eMouseButton_Right, 2},
      {"eImGuiAction_ScrollDown", eImGuiAction_ScrollDown, 9},
      {"eImGuiAlign_TopCenter", eImGuiAlign_TopCenter, 7},
      {"eImGuiStateVar_LastEnum", eImGuiStateVar_LastEnum, 8},
      {"eImGuiWindowHeader_FitCaption", eImGuiWindowHeader_FitCaption, 1},
      {"eSoundEntryType_Safe", static_cast<int>(eSoundEntryType_Safe), -2147483647 - 1},
      {"eSoundEntryType_All | eSoundEntryType_Safe", static_cast<int>(eSoundEntryType_All | eSoundEntryType_Safe), -1},
      {"eSoundReverbPreset_ExtraRoomSmall", eSoundReverbPreset_ExtraRoomSmall, 25},
      {"eLogLabel_Script", eLogLabel_Script, 256},
      {"eLogLabel_All", static_cast<int>(eLogLabel_All), -1},
      {"eFlagBit_31", static_cast<int>(eFlagBit_31), -2147483647 - 1},
      {"eFlagBit_All", static_cast<int>(eFlagBit_All), -1},
      {"eXmlNodeType_LastEnum", eXmlNodeType_LastEnum, 2},
      {"eWorldStreamPriority_VeryHigh", eWorldStreamPriority_VeryHigh, 4},
      {"eEventCompareType_InsideOrEqualInterval", eEventCompareType_InsideOrEqualInterval, 7},
      {"eAIFreePathFlag_SkipStatic | eAIFreePathFlag_SkipVolatile",
       eAIFreePathFlag_SkipStatic | eAIFreePathFlag_SkipVolatile, 5},
      {"eGuiMessage_WindowClose", eGuiMessage_WindowClose, 40},
      {"eUIArrow_RightDown", eUIArrow_RightDown, 6},
      {"eUIArrow_Right | eUIArrow_Down", eUIArrow_Right | eUIArrow_Down, 6},
      {"eGuiMouseButton_LastEnum", eGuiMouseButton_LastEnum, 512},
      {"eGuiSkinAttribute_GroupHeaderOverUpperBorder", eGuiSkinAttribute_GroupHeaderOverUpperBorder, 33},
      {"eGuiSkinAttribute_LastEnum", eGuiSkinAttribute_LastEnum, 34},
      {"eGuiSkinGfx_LastEnum", eGuiSkinGfx_LastEnum, 121},
      {"eWidgetType_User", eWidgetType_User, 19},
      {"eWidgetType_LastEnum", eWidgetType_LastEnum, 20},
      {"eImGuiAction_Confirm", eImGuiAction_Confirm, 2},
      {"eImGuiAlign_BottomCenter", eImGuiAlign_BottomCenter, 8},
      {"eImGuiLayout_X_Tabbed", eImGuiLayout_X_Tabbed, 2},
      {"eImGuiLayout_Y", eImGuiLayout_Y, 3},
      {"eImGuiStateVar_SelectedItemDefault", eImGuiStateVar_SelectedItemDefault, 7},
      {"eImGuiGaugeOrientation_Vert", eImGuiGaugeOrientation_Vert, 1},
      {"eSoundEntryType_All", static_cast<int>(eSoundEntryType_All), 2147483647},
      {"eSoundReverbPreset_Underwater", eSoundReverbPreset_Underwater, 23},
      {"eSoundReverbPreset_LastEnum", eSoundReverbPreset_LastEnum, 42},
      {"eFlagBit_0", static_cast<int>(eFlagBit_0), 1},
      {"eFlagBit_10", static_cast<int>(eFlagBit_10), 1024},
      {"eFlagBit_None", static_cast<int>(eFlagBit_None), 0},
      {"eSystemPath_Personal", eSystemPath_Personal, 1},
      {"eMsgBoxType_Default", eMsgBoxType_Default, 3},
      {"ePlatform_LastEnum", ePlatform_LastEnum, 4},
      {"eWorldStreamPriority_Paused", eWorldStreamPriority_Paused, 0},
      {"eEventCompareType_LastEnum", eEventCompareType_LastEnum, 8},
      {"eEventOpType_Div", eEventOpType_Div, 3},
      {"eEventFactValue_String", eEventFactValue_String, 2},
      {"eNoiseType_Perlin", eNoiseType_Perlin, 2},
  };
  tString sCode;
  int i = 0;
  // The row's index names its function: the first row becomes "int Case0() { return
  // eEasing_QuadInOut; }". The counter restarts before the second loop so that names and rows line
  // up again.
  for (const cCase& c : vCases) sCode += "int Case" + std::to_string(i++) + "() { return " + c.mpExpr + "; }\n";
  asIScriptModule* pModule = Build({{"cases.vks", sCode}});
  ASSERT_NE(pModule, nullptr) << gpScript->GetMessageBuffer();
  i = 0;
  for (const cCase& c : vCases) {
    int lValue = 0;
    // Checked separately from the value, since lValue stays 0 when the call fails and some rows
    // expect exactly 0.
    EXPECT_TRUE(Run(pModule, "int Case" + std::to_string(i++) + "()", &lValue)) << c.mpExpr;
    EXPECT_EQ(lValue, c.mlExpected) << c.mpExpr;
    EXPECT_EQ(c.mlEngine, c.mlExpected) << c.mpExpr;
  }
  pModule->Discard();
}

TEST_F(ScriptApiEnumsTest, EnumsWithoutNamesForSomeNumbersHaveExactlyTheListedNames) {
  // A number in a gap has no script name, and these enumerations end without _LastEnum.
  struct cCase {
    const char* mpEnum;
    std::vector<int> mvValues;
  };
  const cCase vCases[] = {
      {"eProjectionType", {0, 1}},
      {"eSystemPath", {1, 4}},
      {"eXmlNodeType", {0, 2}},
      {"eMsgBoxType", {0, 1, 2, 3}},
      {"eAIFreePathFlag", {1, 2, 4}},
      {"eSceneRenderFlag", {1, 2, 4, -1}},
      {"eRendererMessage", {0, 1, 2, 5}},
      {"eIDSpace", {0, 1, 2, 3, 256}},
      {"eSoundEntityDataType", {0, 1, 2}},
      {"eWidgetType", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20}},
      {"eUIArrow", {1, 2, 4, 8, 9, 12, 3, 6, 0}},
      {"eGuiMouseButton", {1, 2, 4, 8, 16, 32, 64, 128, 256, 512}},
      {"ePlatform", {0, 1, 2, 4}},
      // Red-only 16-bit, 32-bit unsigned and depth-stencil stay engine-only.
      {"ePixelFormat", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27,
                        28, 31}},
      // The maximised window, texture buffer and array sizes, sRGB, tessellation and multi-bind stay
      // engine-only; capabilities 29 and 32 have no name.
      {"eDisplayMode", {0, 1, 2, 4}},
      {"eVSyncMode", {0, 1, 2, 3}},
      {"eGraphicCaps", {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                        33}},
  };
  for (const cCase& c : vCases) {
    const cScriptEnumEntry* pEntry = FindScriptEnum(c.mpEnum);
    ASSERT_NE(pEntry, nullptr) << c.mpEnum;
    // The order counts as well as the numbers: eUIArrow, for one, lists its combinations 9, 12, 3
    // and 6 after the single directions and its 0 last.
    EXPECT_EQ(pEntry->mvValues, c.mvValues) << c.mpEnum;
  }
  // The long runs with a hole or a registration order unlike their numbering, as runs [first, last].
  const auto Runs = [](std::initializer_list<std::pair<int, int>> avRuns) {
    // Both ends of a run are included, and the runs are joined in the order given. For eGuiMessage
    // that makes 0 to 7, 9, 11 and 13 to 41, which is 39 values with 8, 10 and 12 left out.
    std::vector<int> vValues;
    for (const auto& run : avRuns)
      for (int lValue = run.first; lValue <= run.second; ++lValue) vValues.push_back(lValue);
    return vValues;
  };
  // eGuiSkinGfx has no hole: 55 and 56 simply come before 49 to 54, and together its runs cover 0
  // to 121 once each. eSoundReverbPreset skips 24.
  const std::pair<const char*, std::vector<int>> vRunCases[] = {
      {"eGuiMessage", Runs({{0, 7}, {9, 9}, {11, 11}, {13, 41}})},
      {"eGuiSkinGfx", Runs({{0, 48}, {55, 56}, {49, 54}, {57, 121}})},
      {"eSoundReverbPreset", Runs({{0, 23}, {25, 42}})},
  };
  for (const auto& c : vRunCases) {
    const cScriptEnumEntry* pEntry = FindScriptEnum(c.first);
    ASSERT_NE(pEntry, nullptr) << c.first;
    EXPECT_EQ(pEntry->mvValues, c.second) << c.first;
  }
  // The script library sees the same: a name that isn't registered doesn't build.
  EXPECT_EQ(Build({{"gap.vks", "int f() { return eSystemPath_LastEnum + eProjectionType_LastEnum; }"}}), nullptr);
  // A failed build alone could have another cause, such as a syntax error, so the message must
  // name the missing symbol.
  EXPECT_NE(gpScript->GetMessageBuffer().find("No matching symbol 'eProjectionType_LastEnum'"), tString::npos)
      << gpScript->GetMessageBuffer();
  // Emptied so that the searches below can't match a message from this build.
  gpScript->GetMessageBuffer().clear();
  // Enumerations that end without _LastEnum or all-bits value give a script none.
  for (const char* pName : {"eSoundEntityDataType_LastEnum", "eMsgBoxType_LastEnum", "eAIFreePathFlag_LastEnum",
                            "eAIFreePathFlag_All"}) {
    // Each name gets a build of its own, so that one missing symbol can't hide another. The
    // tString around the first literal is needed because two character pointers can't be joined
    // with +.
    EXPECT_EQ(Build({{"missing.vks", tString("int f() { return ") + pName + "; }"}}), nullptr) << pName;
    EXPECT_NE(gpScript->GetMessageBuffer().find(tString("No matching symbol '") + pName + "'"), tString::npos)
        << gpScript->GetMessageBuffer();
    gpScript->GetMessageBuffer().clear();
  }
}

}  // namespace
}  // namespace vyke
