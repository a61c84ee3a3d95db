// The level editor's shell as its user meets it, in the program's window: the preferences that
// act on the world and the viewports from the start on, the Edit menu that follows the history,
// and the window title.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/EdWindowOptions.h"
#include "app/Mapwright.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/ColladaDocuments.h"

// Last: Xlib's macros would clash with the headers above.
#include "tests/app/XWindowSupport.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class MapwrightShellTest : public test::cMapwrightFixture {
 protected:
  void Start() {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    for (int i = 0; i < 3; ++i) Pass();
  }
  fs::path PreferencesPath() const { return mHome.Documents() / "VYKE3" / "Mapwright.prf"; }
  cVykeMap* Map() const { return dynamic_cast<cVykeMap*>(mpEditor->GetWorld()); }

  // The Edit menu's item of that text, or none.
  cWidgetMenuItem* EditItem(const tWString& asText) const {
    auto* pMenu = dynamic_cast<iEdMenu*>(mpEditor->GetMenu());
    if (pMenu == nullptr || pMenu->GetMainMenu() == nullptr) return nullptr;
    for (cWidgetMenuItem* pTop : pMenu->GetMainMenu()->GetMenuItems()) {
      if (pTop->GetText() != u"Edit" || pTop->GetChildMenu() == nullptr) continue;
      for (cWidgetMenuItem* pItem : pTop->GetChildMenu()->GetMenuItems()) {
        if (pItem->GetText() == asText) return pItem;
      }
    }
    return nullptr;
  }
  // Undo, Redo, Duplicate, Delete: enabled or not.
  std::vector<bool> EditState() const {
    std::vector<bool> vState;
    for (const char16_t* sText : {u"Undo", u"Redo", u"Duplicate", u"Delete"}) {
      cWidgetMenuItem* pItem = EditItem(sText);
      vState.push_back(pItem && pItem->IsEnabled());
    }
    return vState;
  }

  // A static object with a cube mesh in the map, selected through the Select mode's selection.
  iEdScnObject* MakeSelectedCube(int alId = 1) {
    const fs::path mesh = mHome.Work() / "cube.dae";
    test::WriteText(mesh, test::CubeDocument());
    test::WriteText(mHome.Work() / "wood.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>");
    mpEngine->GetResources()->AddResourceDir(cString::To16Char(mHome.Work().string()), false);
    iEdScnObject* pObject = test::MakeStaticObject(Map(), "Crate" + std::to_string(alId), alId, mesh.string(),
                                                     cVector3f(0, 0, 0));
    if (pObject == nullptr) return nullptr;
    auto* pSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditModes().front());
    if (pSelect) mpEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction({pObject}));
    Pass();
    return pObject;
  }

  iEdWindowOptions* OpenOptions() {
    mpEditor->ShowPreferencesWindow();
    for (int i = 0; i < 3; ++i) Pass();
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows()) {
      if (pWindow->GetName() == u"Preferences") return dynamic_cast<iEdWindowOptions*>(pWindow);
    }
    return nullptr;
  }
};

// A mode with an undo history of its own, as a tool that keeps its steps apart does.
class cOwnHistoryMode : public iEdEditMode {
 public:
  explicit cOwnHistoryMode(iEditor* apEditor) : iEdEditMode(apEditor, u"Own history", false, true) {}
};

// The saved view switches differ from the world's own start values; after a start the world, the
// viewports and the options window all show what the file says.
TEST_F(MapwrightShellTest, APreferencesFileActsOnTheWorldAndTheViewportsAtStart) {
  test::WriteText(PreferencesPath(),
                  "<Preferences><Performance ShowSSAO=\"true\" ShowFog=\"false\" ShowSkybox=\"false\" "
                  "ToggleDistanceCulling=\"false\" ContinuousRendering=\"false\" /></Preferences>");
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* pScene = dynamic_cast<iEdScnWorld*>(mpEditor->GetWorld());
  ASSERT_NE(pScene, nullptr);
  EXPECT_FALSE(pScene->GetShowFog());
  EXPECT_FALSE(pScene->GetShowSkyBox());
  EXPECT_FALSE(pScene->GetShowDistanceCulling());
  EXPECT_TRUE(cEdMainEditionViewport::GetSSAOActive());
  EXPECT_FALSE(cEdMainEditionViewport::GetContinuousRendering());

  // The level's own fog and culling stay off in the engine world while the switches are off.
  pScene->SetFogActive(true);
  pScene->SetDistanceCullingActive(true);
  EXPECT_FALSE(pScene->GetEngineWorld()->GetFogActive());
  EXPECT_FALSE(pScene->GetEngineWorld()->GetDistanceCullActive());

  iEdWindowOptions* pOptions = OpenOptions();
  ASSERT_NE(pOptions, nullptr);
  EXPECT_TRUE(pOptions->GetShowSSAO()->GetValue());
  EXPECT_FALSE(pOptions->GetShowFog()->GetValue());
  EXPECT_FALSE(pOptions->GetShowSkybox()->GetValue());
  EXPECT_FALSE(pOptions->GetDistanceCulling()->GetValue());
  EXPECT_FALSE(pOptions->GetContinuousRendering()->GetValue());

  // Turned on in the window, fog and culling come on in the engine world.
  cEdOptionsSettings& settings = mpEditor->GetOptionsSettings();
  settings.SetValue(eEdOption_ShowFog, 1);
  settings.SetValue(eEdOption_DistanceCulling, 1);
  EXPECT_TRUE(pScene->GetEngineWorld()->GetFogActive());
  EXPECT_TRUE(pScene->GetEngineWorld()->GetDistanceCullActive());
}

TEST_F(MapwrightShellTest, WithoutAPreferencesFileTheWorldShowsWhatTheOptionsWindowSays) {
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* pScene = dynamic_cast<iEdScnWorld*>(mpEditor->GetWorld());
  ASSERT_NE(pScene, nullptr);
  iEdWindowOptions* pOptions = OpenOptions();
  ASSERT_NE(pOptions, nullptr);
  EXPECT_EQ(pScene->GetShowFog(), pOptions->GetShowFog()->GetValue());
  EXPECT_EQ(pScene->GetShowSkyBox(), pOptions->GetShowSkybox()->GetValue());
  EXPECT_EQ(pScene->GetShowDistanceCulling(), pOptions->GetDistanceCulling()->GetValue());
  EXPECT_EQ(cEdMainEditionViewport::GetSSAOActive(), pOptions->GetShowSSAO()->GetValue());
  EXPECT_EQ(cEdMainEditionViewport::GetContinuousRendering(), pOptions->GetContinuousRendering()->GetValue());
}

TEST_F(MapwrightShellTest, ClipPlanesAndDisabledMeshCoverageReachTheCamerasAndTheMeshes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  cEdOptionsSettings& settings = mpEditor->GetOptionsSettings();
  ASSERT_TRUE(settings.SetValues({{eEdOption_ClipPlaneNear, 0.5f}, {eEdOption_ClipPlaneFar, 200}}));
  for (cEdMainEditionViewport* pViewport : mpEditor->GetMainViewports()) {
    cCamera* pCamera = pViewport->GetEngineCamera();
    ASSERT_NE(pCamera, nullptr);
    EXPECT_FLOAT_EQ(pCamera->GetNearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(pCamera->GetFarClipPlane(), 200);
  }

  iEdScnObject* pCube = MakeSelectedCube();
  ASSERT_NE(pCube, nullptr);
  cMeshEntity* pEntity = pCube->GetEngineObject() ? pCube->GetEngineObject()->GetMeshEntity() : nullptr;
  ASSERT_NE(pEntity, nullptr);
  iEdScnObjType* pType = pCube->GetScnType();
  ASSERT_NE(pType, nullptr);
  pType->SetEnabled(false);
  pCube->UpdateEntity(true);
  EXPECT_FLOAT_EQ(pEntity->GetCoverageAmount(), 0.5f);
  // A new value reaches a mesh already drawn dimmed; out of range it is bounded.
  struct cCase {
    float mfEntered, mfCoverage;
  };
  for (const cCase& c : {cCase{0.2f, 0.2f}, cCase{1.5f, 1.0f}, cCase{-1, 0}}) {
    SCOPED_TRACE(c.mfEntered);
    settings.SetValue(eEdOption_DisabledMeshCoverage, c.mfEntered);
    EXPECT_FLOAT_EQ(pEntity->GetCoverageAmount(), c.mfCoverage);
    EXPECT_FLOAT_EQ(settings.GetValue(eEdOption_DisabledMeshCoverage), c.mfCoverage);
  }
  // An enabled type's meshes are drawn whole whatever the setting.
  settings.SetValue(eEdOption_DisabledMeshCoverage, 0.3f);
  pType->SetEnabled(true);
  pCube->UpdateEntity(true);
  EXPECT_FLOAT_EQ(pEntity->GetCoverageAmount(), 1);
}

// After each change of the history the four items say what the history and the selection allow.
TEST_F(MapwrightShellTest, UndoRedoDuplicateAndDeleteFollowEveryChangeOfTheHistory) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const fs::path saved = mHome.Work() / "saved.vkm";
  auto* pOwnHistory = new cOwnHistoryMode(mpEditor);
  mpEditor->GetEditModeHandler()->AddEditMode(pOwnHistory);
  struct cCase {
    const char* msName;
    std::function<void()> mChange;
    bool mbSelectionKept;
  };
  const cCase vCases[] = {
      {"File > New", [&] { mpEditor->New(); }, false},
      {"map load", [&] { ASSERT_TRUE(Map()->Load(cString::To16Char(saved.string()))); }, false},
      {"Max undo steps 0", [&] { mpEditor->GetOptionsSettings().SetValue(eEdOption_MaxUndoSteps, 0); }, true},
      {"pushed mode context", [&] { mpEditor->GetEditModeHandler()->PushEditMode(pOwnHistory); }, false},
  };
  int lId = 1;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpEditor->GetOptionsSettings().SetValue(eEdOption_MaxUndoSteps, 50);
    mpEditor->Reset();
    ASSERT_NE(MakeSelectedCube(lId++), nullptr);
    // The selection is an action: Undo, not Redo; the Select mode can duplicate and delete it.
    ASSERT_EQ(EditState(), (std::vector<bool>{true, false, true, true}));
    mpEditor->GetActionHandler()->Undo();
    ASSERT_EQ(EditState(), (std::vector<bool>{false, true, false, false}));
    mpEditor->GetActionHandler()->Redo();
    // Saved, so that File > New asks nothing.
    ASSERT_TRUE(Map()->SaveAs(cString::To16Char(saved.string())));
    c.mChange();
    Pass();
    EXPECT_EQ(EditState(), (std::vector<bool>{false, false, c.mbSelectionKept, c.mbSelectionKept}));
  }
}

TEST_F(MapwrightShellTest, TheEditMenuItemsAreEnabledAndTheFindWindowWaitsHidden) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const char16_t* sText : {u"Find Objects", u"Level Settings", u"Browse Groups", u"Manage SH",
                                u"Show projected memory usage", u"Preferences"}) {
    ASSERT_NE(EditItem(sText), nullptr) << cString::To8Char(sText);
    EXPECT_TRUE(EditItem(sText)->IsEnabled()) << cString::To8Char(sText);
  }
  // Made at start-up, so that it follows the world's objects before it is first shown.
  int lFind = 0;
  for (iEdPopUp* pPopUp : mpEditor->GetWindowHandler()->GetPopUps()) {
    if (pPopUp->GetName() != u"Find Objects") continue;
    ++lFind;
    EXPECT_FALSE(pPopUp->IsActive());
  }
  EXPECT_EQ(lFind, 1);
}

// Counts the focus changes the editor announces.
class cFocusCounter : public iEdModule {
 public:
  explicit cFocusCounter(iEditor* apEditor) : iEdModule(apEditor, u"Focus counter") {}
  void OnViewportFocusChange(iEdViewport*) override { ++mlChanges; }
  int mlChanges = 0;
};

TEST_F(MapwrightShellTest, FocusAndMouseCaptureMoveOnlyAsTheViewportsAskAndPopUpsAreShownOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* pCounter = new cFocusCounter(mpEditor);
  mpEditor->AddModule(pCounter);
  const auto& vViewports = mpEditor->GetMainViewports();
  ASSERT_EQ(vViewports.size(), 4u);
  mpEditor->SetFocusedViewport(vViewports[1]);
  mpEditor->SetFocusedViewport(vViewports[2]);
  ASSERT_EQ(mpEditor->GetFocusedViewport(), vViewports[2]);
  pCounter->mlChanges = 0;
  // None keeps the focused viewport, silently.
  mpEditor->SetFocusedViewport(nullptr);
  EXPECT_EQ(mpEditor->GetFocusedViewport(), vViewports[2]);
  EXPECT_EQ(pCounter->mlChanges, 0);

  // Releasing a capture nobody holds changes nothing.
  EXPECT_FALSE(mpEditor->SetMouseCaptureViewport(nullptr));
  EXPECT_EQ(mpEditor->GetFocusedViewport(), vViewports[2]);
  // A capture focuses its viewport; another viewport cannot take it over.
  EXPECT_TRUE(mpEditor->SetMouseCaptureViewport(vViewports[0]));
  EXPECT_EQ(mpEditor->GetFocusedViewport(), vViewports[0]);
  EXPECT_TRUE(mpEditor->SetMouseCaptureViewport(vViewports[3]));
  EXPECT_EQ(mpEditor->GetMouseCaptureViewport(), vViewports[0]);
  EXPECT_EQ(mpEditor->GetFocusedViewport(), vViewports[0]);
  EXPECT_FALSE(mpEditor->SetMouseCaptureViewport(nullptr));
  EXPECT_EQ(mpEditor->GetMouseCaptureViewport(), nullptr);

  // A unique pop-up is shown once; closed, it is deleted.
  auto CountOpen = [&] {
    int lCount = 0;
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows()) lCount += pWindow->GetName() == u"Preferences";
    return lCount;
  };
  auto* pFirst = new iEdWindowOptions(mpEditor, &mpEditor->GetOptionsSettings());
  mpEditor->ShowPopUp(pFirst, true);
  mpEditor->ShowPopUp(new iEdWindowOptions(mpEditor, &mpEditor->GetOptionsSettings()), true);
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(CountOpen(), 1);
  EXPECT_TRUE(pFirst->IsActive());
  pFirst->SetActive(false);
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(CountOpen(), 0);
}

// The title as the window shows it names the file opened and follows its modified state, also
// for a map of many objects in the old single-file format.
TEST_F(MapwrightShellTest, TheWindowTitleNamesTheOldFormatMapOpenedAndShowsAnEdit) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Display* pDisplay = XOpenDisplay(nullptr);
  ASSERT_NE(pDisplay, nullptr);
  const Window window = test::FindWindowOf(pDisplay, DefaultRootWindow(pDisplay), getpid());
  ASSERT_NE(window, 0u);
  // The program's own connection to the X server sets the title: the server may take the
  // change a moment after this connection asks, so the title is read until it matches or 5 s
  // have gone, a frame between the reads.
  auto Title = [&](const std::string& asExpected) {
    std::string sTitle;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      float fStep = 1.0f / 60;
      Pass();
      mpEditor->PostUpdate(fStep);
      XSync(pDisplay, False);
      sTitle = test::WindowTitle(pDisplay, window);
      if (sTitle == asExpected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return sTitle;
  };
  const std::string sTail = " - Vyke Mapwright  (" + mpEditor->GetUserId() + ")";
  EXPECT_EQ(Title("Unnamed VYKE Map" + sTail), "Unnamed VYKE Map" + sTail);

  for (int i = 1; i <= 400; ++i) ASSERT_NE(MakeSelectedCube(i), nullptr);
  const fs::path level = mHome.Work() / "level_old.map";
  ASSERT_TRUE(Map()->SaveAs(cString::To16Char(level.string())));
  mpEditor->Reset();
  ASSERT_TRUE(Map()->Load(cString::To16Char(level.string())));
  EXPECT_EQ(Title("level_old.map" + sTail), "level_old.map" + sTail);

  cEdObjectIterator it;
  Map()->GetMainObjectContainer()->GetObjectIterator(it, false);
  ASSERT_TRUE(it.HasNext());
  iEdObject* pObject = it.Next();
  mpEditor->AddAction(new cEdActionSetObjectName(pObject, u"Renamed"));
  EXPECT_EQ(Title("level_old.map (modified)" + sTail), "level_old.map (modified)" + sTail);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(Title("level_old.map" + sTail), "level_old.map" + sTail);
  XCloseDisplay(pDisplay);
}

}  // namespace
}  // namespace vyke
