/*
 * Builds the editor application inside the test process and checks what it derives from its
 * command line, its shared instance, its edit modes, its column width and its preferences. The
 * fixture points the home and configuration variables at a scratch folder first, so an editor has
 * to be constructed in a test body. Tests that read the world, the configuration or the mode list
 * call CreateModules before doing so. Expected user ids are put together from the names the
 * running machine reports, so they hold on any host.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Mapwright.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdFunction.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

std::string Host() { return cString::To8Char(cSystem::GetComputerName()); }
std::string User() { return cString::To8Char(cSystem::GetUserName()); }

// The editor's folders are made under a scratch home.
class MapwrightTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes running side by side out of each
  // other's files. The last argument of setenv, 1, overwrites a value that is already set.
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_mapwright_" + std::to_string(getpid()));
    fs::create_directories(mDir);
    setenv("HOME", mDir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mDir / ".config").c_str(), 1);
  }
  // Runs after the test body has returned, when editors that are locals of the body have already
  // been destroyed and no longer need the folder.
  void TearDown() override { fs::remove_all(mDir); }
  fs::path mDir;
};

// A -user without a value, or one that follows -map, leaves the logged-in user in place. Of two
// -user options the last wins, and a comma separates option and value as a space does.
TEST_F(MapwrightTest, UserIdTable) {
  struct cCase {
    const char16_t* msCommandLine;
    std::string msUser;  // empty: the logged-in user
  };
  const cCase vCases[] = {
      {u"", ""},
      {u"-user", ""},
      {u"-user Jo", "Jo"},
      {u"-map -user Jo", ""},
      {u"-user Jo -user Ann", "Ann"},
      {u"-user,Jo", "Jo"},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(cSystem::WideToUtf8(c.msCommandLine));
    cMapwright editor(c.msCommandLine);
    // The brackets around the choice matter: + binds tighter than ?:, so without them the host
    // would be added to a given name but not to the logged-in one.
    EXPECT_EQ(editor.GetUserId(), (c.msUser.empty() ? User() : c.msUser) + "@" + Host());
  }
}

TEST_F(MapwrightTest, TheFirstInstanceIsKeptAndAFreshLevelIsUnnamed) {
  cMapwright* pEditor = cMapwright::GetInstance(u"-user Jo");
  ASSERT_NE(pEditor, nullptr);
  // The command line of a later request has no effect while an instance exists: the same pointer
  // comes back and the id stays with Jo.
  EXPECT_EQ(cMapwright::GetInstance(u"-user Ann"), pEditor);
  EXPECT_EQ(pEditor->GetUserId(), "Jo@" + Host());
  EXPECT_EQ(pEditor->GetEditorName(), "Mapwright");
  EXPECT_EQ(pEditor->GetWindowMode(), 3);

  pEditor->CreateModules();
  ASSERT_NE(pEditor->GetWorld(), nullptr);
  EXPECT_EQ(pEditor->GetWorld()->GetName(), u"VYKE Map");
  EXPECT_EQ(pEditor->GetTitle(), "Unnamed VYKE Map - Vyke Mapwright  (Jo@" + Host() + ")");
  // rfind with start position 0 can match at index 0 alone, so this is a test for the prefix.
  EXPECT_EQ(pEditor->GetTitle().rfind("Unnamed VYKE Map - ", 0), 0u);

  delete pEditor;
  // Gone with its editor: the next request makes a new one.
  cMapwright* pNext = cMapwright::GetInstance(u"-user Ann");
  // The id is compared and not the pointer, since the new editor may be allocated at the address
  // of the deleted one.
  EXPECT_EQ(pNext->GetUserId(), "Ann@" + Host());
  delete pNext;
}

// A function object that notes its own destruction.
class cNotingFunction : public iEdFunction {
 public:
  // The counter and the flag belong to the test, because they are read after this object has been
  // deleted.
  cNotingFunction(int* apCalls, bool* apDestroyed) : mpCalls(apCalls), mpDestroyed(apDestroyed) {}
  ~cNotingFunction() override { *mpDestroyed = true; }
  void Call() override { ++*mpCalls; }

 private:
  int* mpCalls;
  bool* mpDestroyed;
};

TEST_F(MapwrightTest, TheLevelRunsAFunctionAtOnceAndDeletesItThroughItsBase) {
  // Deleting a derived object through a base pointer is undefined without a virtual destructor, so
  // this is settled at compile time.
  static_assert(std::has_virtual_destructor_v<iEdFunction>);
  cMapwright editor(u"");
  editor.CreateModules();
  int lCalls = 0;
  bool bDestroyed = false;
  // The call takes over the new object. With no unsaved changes in a fresh level, the function
  // runs and is deleted before the call returns.
  editor.GetWorld()->CheckForUnsavedChanges(new cNotingFunction(&lCalls, &bDestroyed));
  EXPECT_EQ(lCalls, 1);
  EXPECT_TRUE(bDestroyed);
}

// Opens the registration step to the test.
class cOpenMapwright : public cMapwright {
 public:
  using cMapwright::cMapwright;
  using cMapwright::CreateEditModes;
};

TEST_F(MapwrightTest, TheEighteenEditModesAreRegisteredInOrderAndTheFirstIsActivatedByAReset) {
  cOpenMapwright editor(u"");
  editor.CreateModules();
  editor.CreateEditModes();
  const char16_t* vNames[] = {u"Select",        u"Lights",   u"LightMasks", u"Billboards",          u"LensFlares",
                              u"Particle Systems", u"Sounds", u"Static Objects", u"Entities",        u"Areas",
                              u"Primitives",    u"Decals",   u"FogAreas",   u"StaticObjectBatcher", u"Terrain",
                              u"ExposureAreas", u"Combos",   u"Detail Meshes"};
  const auto& vModes = editor.GetEditModeHandler()->GetEditModes();
  // Fatal on a mismatch, because the loop below indexes the table of names by the position of the
  // mode.
  ASSERT_EQ(vModes.size(), 18u);
  for (size_t i = 0; i < vModes.size(); ++i) {
    EXPECT_EQ(vModes[i]->GetName(), vNames[i]);
    // The icon is the mode's name without its spaces behind a fixed prefix: "Particle Systems"
    // gives "EditMode_ParticleSystems".
    tString sIcon = "EditMode_";
    for (char c : cString::To8Char(vNames[i])) {
      if (c != ' ') sIcon += c;
    }
    EXPECT_EQ(vModes[i]->GetIconName(), sIcon);
    // The build authors every mode's icon into the installation.
    EXPECT_TRUE(fs::exists(fs::path(VYKE_PROGRAM_PATH).parent_path() / "core" / "editor" /
                           (vModes[i]->GetIconName() + ".tga")))
        << vModes[i]->GetIconName();
  }
  EXPECT_EQ(editor.GetEditModeHandler()->GetEditMode(u"Terrain"), vModes[14]);
  editor.Reset();
  EXPECT_EQ(editor.GetActiveEditMode(), vModes[0]);
}

TEST_F(MapwrightTest, TheRightHandColumnIsAFifthOfTheScreenButAtLeast200) {
  struct cCase {
    float mfScreen;
    float mfColumn;
  };
  // A fifth of 800 is 160, which is raised to 200. At 1000 both rules give 200, and from 1001 on
  // the fifth is the larger: 200.2, then 320.
  for (const cCase& c : {cCase{800, 200}, cCase{1000, 200}, cCase{1001, 200.2f}, cCase{1600, 320}}) {
    EXPECT_FLOAT_EQ(cMapwright::GetRightColumnWidth(c.mfScreen), c.mfColumn) << c.mfScreen;
  }
}

TEST_F(MapwrightTest, PreferencesWriteThePerformanceSwitchesAndReadThemBack) {
  cMapwright editor(u"");
  editor.CreateModules();
  cEdConfigHandler* pConfig = editor.GetConfigHandler();
  cMapwrPreferences preferences(&editor);

  // Without "Performance" nothing changes.
  pConfig->mbShowFog = true;
  // The switches live in two places: this one in the preferences object, fog and skybox in the
  // editor's configuration. Load and Save have to cover both.
  preferences.mbLightsActive = false;
  cXmlElement empty("Preferences", nullptr);
  preferences.Load(&empty);
  EXPECT_TRUE(pConfig->mbShowFog);
  EXPECT_FALSE(preferences.mbLightsActive);

  pConfig->mbShowSkybox = true;
  pConfig->mfUndergrowthFadeStart = 2.5f;
  preferences.mbContinuousRendering = true;
  cXmlElement saved("Preferences", nullptr);
  preferences.Save(&saved);
  cXmlElement* pPerformance = saved.GetFirstElement("Performance");
  ASSERT_NE(pPerformance, nullptr);
  EXPECT_EQ(pPerformance->GetAttributeString("LightsActive"), "false");
  EXPECT_EQ(pPerformance->GetAttributeString("ShowFog"), "true");
  EXPECT_EQ(pPerformance->GetAttributeString("CustomUndergrowthFadingStart"), "2.5");
  EXPECT_NE(saved.GetFirstElement("CameraControllers"), nullptr);
  EXPECT_NE(saved.GetFirstElement("Viewports"), nullptr);

  // Read back into fresh settings; missing attributes take their defaults.
  pConfig->mbShowFog = false;
  pConfig->mbShowSkybox = false;
  pConfig->mfUndergrowthFadeStart = 0;
  // A second object, so that its switches can only come from the saved element and not from what
  // was set on the first.
  cMapwrPreferences loaded(&editor);
  loaded.Load(&saved);
  EXPECT_TRUE(pConfig->mbShowFog);
  EXPECT_TRUE(pConfig->mbShowSkybox);
  EXPECT_FLOAT_EQ(pConfig->mfUndergrowthFadeStart, 2.5f);
  EXPECT_FALSE(loaded.mbLightsActive);
  EXPECT_TRUE(loaded.mbContinuousRendering);
  // An element that is present but incomplete resets what it leaves out: lights go from false back
  // to true and the skybox from true back to false. A missing element, as tested above, leaves the
  // settings alone.
  cXmlElement partial("Preferences", nullptr);
  partial.CreateChildElement("Performance")->SetAttributeBool("ShowFog", true);
  loaded.Load(&partial);
  EXPECT_TRUE(loaded.mbLightsActive);
  EXPECT_FALSE(pConfig->mbShowSkybox);
}

}  // namespace
}  // namespace vyke
