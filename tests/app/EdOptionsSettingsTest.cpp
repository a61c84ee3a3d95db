/*
 * Sets editor options through cEdOptionsSettings and checks where each value ends up: the undo
 * handler, the viewports' static flag, the config handler, the preferences, the object types'
 * enabled flags or the scene world. Most tests share a fixture that runs a full cMapwright in a
 * temporary home directory, with a counter module that records how often a change was announced. A
 * successful call is expected to raise that counter by one, however many rows it sets, and a
 * rejected call to leave it alone. The scene world test builds its own small editor instead. In
 * both setups CreateModules() runs before the settings object is made from the editor pointer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/EdOptionsSettings.h"
#include "app/Mapwright.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdFunction.h"
#include "editor/framework/EdPreferences.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdWorld.h"
#include "engine/system/XmlElement.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/StandInScnWorld.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

using test::cChangeCounter;
using test::cCountedAction;

// The least scene world, in an editor made of its modules only.
class cSceneWorld : public test::cStandInScnWorld {
 public:
  explicit cSceneWorld(iEditor* apEditor) : cStandInScnWorld(apEditor, u"Scene", u"vkm", "Scene") {}
};

class cSceneEditor : public test::cStandInWorldEditor<cSceneWorld> {
 public:
  cSceneEditor() : cStandInWorldEditor("Scene Test") {}
};

class EdOptionsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    mDir = fs::temp_directory_path() / ("vyke_options_" + std::to_string(getpid()));
    fs::create_directories(mDir);
    // Both variables are set before the editor is constructed, so a config path it derives from
    // them falls inside the temporary directory and not in the user's own settings.
    setenv("HOME", mDir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mDir / ".config").c_str(), 1);
    mpEditor = std::make_unique<cMapwright>(u"");
    mpEditor->CreateModules();
    // Handed to the editor as a module. The fixture keeps the raw pointer to read mlChanges and
    // doesn't delete it, so it must not be used after mpEditor is reset.
    mpCounter = new cChangeCounter(mpEditor.get());
    mpEditor->AddModule(mpCounter);
    mpSettings = std::make_unique<cEdOptionsSettings>(mpEditor.get());
  }
  void TearDown() override {
    // The settings were built on the raw editor pointer, so they go before the editor. The
    // directory goes last, when no editor is left to use it.
    mpSettings.reset();
    mpEditor.reset();
    fs::remove_all(mDir);
  }
  fs::path mDir;
  std::unique_ptr<cMapwright> mpEditor;
  cChangeCounter* mpCounter = nullptr;
  std::unique_ptr<cEdOptionsSettings> mpSettings;
};

TEST_F(EdOptionsSettingsTest, TenUndoStepsDestroyTheTwentyOldestOfThirtyActions) {
  std::vector<int> vDestroyed;
  // Each action carries its index and notes it in vDestroyed when destroyed, so the list gives
  // both which actions went and in what order.
  for (int i = 0; i < 30; ++i) mpEditor->AddAction(new cCountedAction(i, &vDestroyed));
  EXPECT_TRUE(vDestroyed.empty());
  EXPECT_TRUE(mpSettings->SetValue(eEdOption_MaxUndoSteps, 10));
  std::vector<int> vOldest;
  for (int i = 0; i < 20; ++i) vOldest.push_back(i);
  // Comparing whole vectors also checks the order: 0 to 19 go, oldest first, and 20 to 29 remain
  // as the ten undo steps.
  EXPECT_EQ(vDestroyed, vOldest);
  EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), 10u);
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_MaxUndoSteps), 10);
  EXPECT_EQ(mpCounter->mlChanges, 1);
  // Below the input's lower bound and beyond the 64-bit range.
  mpSettings->SetValue(eEdOption_MaxUndoSteps, -5);
  EXPECT_EQ(mpEditor->GetActionHandler()->GetMaxUndoSteps(), 0u);
  mpSettings->SetValue(eEdOption_MaxUndoSteps, 1e30f);
  // 1e30 is far above the largest 64-bit integer, about 1.8e19, and converting such a float
  // directly is undefined in C++. The exact limit is left open; it just must not come out as 0.
  EXPECT_GT(mpEditor->GetActionHandler()->GetMaxUndoSteps(), 0u);
}

// The main viewports redraw every frame only while the switch is on.
TEST_F(EdOptionsSettingsTest, ContinuousRenderingReachesTheMainViewports) {
  // A fresh editor starts with the switch on, as ValuesAreBoundedAsTheirInputs reads, so beginning
  // with false makes each of the three steps a real change.
  for (bool bOn : {false, true, false}) {
    mpSettings->SetValue(eEdOption_ContinuousRendering, bOn ? 1 : 0);
    EXPECT_EQ(cEdMainEditionViewport::GetContinuousRendering(), bOn);
    auto* pPrefs = dynamic_cast<cMapwrPreferences*>(mpEditor->GetConfigHandler()->GetPreferences());
    ASSERT_NE(pPrefs, nullptr);
    EXPECT_EQ(pPrefs->mbContinuousRendering, bOn);
  }
}

TEST_F(EdOptionsSettingsTest, ValuesAreBoundedAsTheirInputs) {
  struct cCase {
    eEdOption mOption;
    float mfSet;
    float mfRead;
  };
  // The rows run in order on one editor, and the undergrowth rows build on each other. The end is
  // cut from 150 to 100, then set to 60; a start of 80 is therefore held at 60, then set to 20; an
  // end of 10 is then raised to that start of 20. Reordering them changes the expected values.
  const cCase vCases[] = {
      {eEdOption_DisabledMeshCoverage, 1.5f, 1},   {eEdOption_DisabledMeshCoverage, -0.5f, 0},
      {eEdOption_DisabledMeshCoverage, 0.3f, 0.3f}, {eEdOption_UndergrowthFadeEnd, 150, 100},
      {eEdOption_UndergrowthFadeEnd, 60, 60},       {eEdOption_UndergrowthFadeStart, 80, 60},
      {eEdOption_UndergrowthFadeStart, 20, 20},     {eEdOption_UndergrowthFadeEnd, 10, 20},
      {eEdOption_TextureQuality, 9, 4},             {eEdOption_ShowFog, 1, 1},
      {eEdOption_ContinuousRendering, 0, 0},        {eEdOption_ClipPlaneFar, 500, 500},
  };
  // Starting values, read before the rows below overwrite two of them.
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_DisabledMeshCoverage), 0.5f);
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_ContinuousRendering), 1);
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_ClipPlaneNear), 0.05f);
  int lChanges = 0;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(static_cast<int>(c.mOption));
    SCOPED_TRACE(c.mfSet);
    EXPECT_TRUE(mpSettings->SetValue(c.mOption, c.mfSet));
    EXPECT_FLOAT_EQ(mpSettings->GetValue(c.mOption), c.mfRead);
    // A value that had to be bounded still counts as a successful set and is announced exactly
    // once.
    EXPECT_EQ(mpCounter->mlChanges, ++lChanges);
  }
  EXPECT_TRUE(mpEditor->GetConfigHandler()->mbUndergrowthFadeChanged);
  EXPECT_TRUE(mpEditor->GetConfigHandler()->mbShowFog);
}

TEST_F(EdOptionsSettingsTest, TextureQualityIsStoredAsTheItemIndex) {
  EXPECT_TRUE(mpSettings->SetTextureQuality("Low"));
  EXPECT_EQ(mpEditor->GetConfigHandler()->mlTextureQuality, 2);
  EXPECT_EQ(mpCounter->mlChanges, 1);
  // The same value again still announces the change.
  EXPECT_TRUE(mpSettings->SetTextureQuality("Low"));
  EXPECT_EQ(mpCounter->mlChanges, 2);
  // Item names are matched with their case. A rejected name or option returns false, keeps the
  // stored index at 2 and announces nothing.
  EXPECT_FALSE(mpSettings->SetTextureQuality("low"));
  EXPECT_FALSE(mpSettings->SetValue(eEdOption_LastEnum, 1));
  EXPECT_EQ(mpEditor->GetConfigHandler()->mlTextureQuality, 2);
  EXPECT_EQ(mpCounter->mlChanges, 2);
}

TEST_F(EdOptionsSettingsTest, OneInputsSeveralRowsAreAnnouncedOnceAndTheTypeSwitchesAreThePreferences) {
  // Two rows in one call give a single announcement, where two SetValue calls would give two.
  EXPECT_TRUE(mpSettings->SetValues({{eEdOption_ClipPlaneNear, 0.5f}, {eEdOption_ClipPlaneFar, 300}}));
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_ClipPlaneNear), 0.5f);
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_ClipPlaneFar), 300);
  EXPECT_EQ(mpCounter->mlChanges, 1);
  EXPECT_FALSE(mpSettings->SetValues({{eEdOption_LastEnum, 1}}));
  EXPECT_EQ(mpCounter->mlChanges, 1);

  // What the window switches is what the preferences file keeps.
  auto* pPrefs = dynamic_cast<cMapwrPreferences*>(mpEditor->GetConfigHandler()->GetPreferences());
  ASSERT_NE(pPrefs, nullptr);
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_LightsActive), 1);
  EXPECT_TRUE(mpSettings->SetValue(eEdOption_LightsActive, 0));
  EXPECT_TRUE(mpSettings->SetValue(eEdOption_ParticleSystemsActive, 0));
  EXPECT_FALSE(pPrefs->mbLightsActive);
  EXPECT_FALSE(pPrefs->mbParticleSystemsActive);
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_ParticleSystemsActive), 0);
}

// The two switches are the world's object types' enabled flags, both ways: what the window sets
// disables the type, and a type disabled elsewhere is what the window and the preferences show.
TEST_F(EdOptionsSettingsTest, LightsAndParticleSystemsActiveAreTheirObjectTypesEnabledFlags) {
  auto* pWorld = dynamic_cast<iEdWorld*>(mpEditor->GetWorld());
  ASSERT_NE(pWorld, nullptr);
  // The map makes its object types before the layout, as the editor's start does.
  pWorld->DispatchMessage(eEdModuleMsg_PreCreateLayoutInit, nullptr);
  auto* pLights = dynamic_cast<iEdScnObjType*>(pWorld->GetTypeByName(u"Light"));
  auto* pSystems = dynamic_cast<iEdScnObjType*>(pWorld->GetTypeByName(u"Particle System"));
  ASSERT_NE(pLights, nullptr);
  ASSERT_NE(pSystems, nullptr);

  EXPECT_TRUE(mpSettings->SetValue(eEdOption_LightsActive, 0));
  EXPECT_FALSE(pLights->IsEnabled());
  // Switching lights off must leave the other type alone.
  EXPECT_TRUE(pSystems->IsEnabled());
  EXPECT_TRUE(mpSettings->SetValue(eEdOption_ParticleSystemsActive, 0));
  EXPECT_FALSE(pSystems->IsEnabled());
  EXPECT_TRUE(mpSettings->SetValue(eEdOption_LightsActive, 1));
  EXPECT_TRUE(pLights->IsEnabled());

  // Goes past the settings object, so the 0 read next has to come from the type's own flag and not
  // from a remembered value.
  pLights->SetEnabled(false);
  EXPECT_FLOAT_EQ(mpSettings->GetValue(eEdOption_LightsActive), 0);
  auto* pPrefs = dynamic_cast<cMapwrPreferences*>(mpEditor->GetConfigHandler()->GetPreferences());
  ASSERT_NE(pPrefs, nullptr);
  // An element in memory is enough for Save and Load here; no file is involved.
  cXmlElement saved("Preferences", nullptr);
  pPrefs->Save(&saved);
  cXmlElement* pPerformance = saved.GetFirstElement("Performance");
  ASSERT_NE(pPerformance, nullptr);
  EXPECT_EQ(pPerformance->GetAttributeString("LightsActive"), "false");
  EXPECT_EQ(pPerformance->GetAttributeString("ParticleSystemsActive"), "false");

  // Read back, the file sets the types; an absent attribute enables its type again.
  pPerformance->SetAttributeBool("LightsActive", true);
  pPrefs->Load(&saved);
  // Lights were disabled and come back through the edited attribute, while particle systems keep
  // the saved "false".
  EXPECT_TRUE(pLights->IsEnabled());
  EXPECT_FALSE(pSystems->IsEnabled());
  // Before this load lights are enabled and particle systems disabled, so both flags must flip:
  // one from its attribute, the other from the missing one.
  cXmlElement partial("Preferences", nullptr);
  partial.CreateChildElement("Performance")->SetAttributeBool("LightsActive", false);
  pPrefs->Load(&partial);
  EXPECT_FALSE(pLights->IsEnabled());
  EXPECT_TRUE(pSystems->IsEnabled());
}

// With a scene world the display switches reach it at once; the level's own fog stays active
// while its display is off.
TEST(EdOptionsSettingsSceneTest, TheDisplaySwitchesApplyToTheSceneWorld) {
  cSceneEditor editor;
  editor.CreateModules();
  ASSERT_NE(editor.mpScnWorld, nullptr);
  // Declared after the editor and so destroyed before it, the same order as in the fixture's
  // TearDown.
  cEdOptionsSettings settings(&editor);
  // Turned on first, so that GetFogActive() still being true after the display is switched off
  // shows that the two flags are separate.
  editor.mpScnWorld->SetFogActive(true);
  EXPECT_TRUE(settings.SetValue(eEdOption_ShowFog, 0));
  EXPECT_FALSE(editor.mpScnWorld->GetShowFog());
  EXPECT_TRUE(editor.mpScnWorld->GetFogActive());
  EXPECT_TRUE(settings.SetValue(eEdOption_ShowFog, 1));
  EXPECT_TRUE(editor.mpScnWorld->GetShowFog());
  EXPECT_TRUE(settings.SetValue(eEdOption_ShowSkybox, 1));
  EXPECT_TRUE(editor.mpScnWorld->GetShowSkyBox());
  EXPECT_TRUE(settings.SetValue(eEdOption_DistanceCulling, 1));
  EXPECT_TRUE(editor.mpScnWorld->GetShowDistanceCulling());
  EXPECT_TRUE(settings.SetValue(eEdOption_DistanceCulling, 0));
  EXPECT_FALSE(editor.mpScnWorld->GetShowDistanceCulling());
}

}  // namespace
}  // namespace vyke
