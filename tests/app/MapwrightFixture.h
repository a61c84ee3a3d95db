#pragma once

// What the tests of the running level editor share: the editor started on the display with its
// engine, the GUI passes that move it along, the window read back as pixels, and two small
// modules that count what the editor does with actions and configuration changes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/Mapwright.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdModule.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowEditModeSidebar.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/support/GuiSetReadBack.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

// Writes its id into the list when the editor destroys it.
class cCountedAction : public iEdAction {
 public:
  cCountedAction(int alId, std::vector<int>* apDestroyed) : iEdAction(u"Counted"), mlId(alId), mpDestroyed(apDestroyed) {}
  ~cCountedAction() override { mpDestroyed->push_back(mlId); }
  bool Create() override { return true; }
  void Do() override {}
  void Undo() override {}

 private:
  int mlId;
  std::vector<int>* mpDestroyed;
};

// Counts the configuration-change broadcasts and checks what they carry.
class cChangeCounter : public iEdModule {
 public:
  explicit cChangeCounter(iEditor* apEditor) : iEdModule(apEditor, u"Counter") {}
  void OnConfigChange(cEdConfigHandler* apConfig) override {
    ++mlChanges;
    EXPECT_EQ(apConfig, GetEditor()->GetConfigHandler());
  }
  int mlChanges = 0;
};

// The editor as the program starts it, in a home of its own, run from the program's folder so
// it finds its data.
class cMapwrightFixture : public ::testing::Test {
 protected:
  // Call with ASSERT_NO_FATAL_FAILURE from SetUp: a failed start stops the test.
  void StartEditor() {
    setenv("VYKE_HEADLESS", "1", 1);
    mpEditor = cMapwright::GetInstance(u"");
    mpEngine = mpEditor->Init(nullptr);
    ASSERT_NE(mpEngine, nullptr);
    mpSet = mpEditor->GetSet();
    mvWindow = mpEngine->GetGraphics()->GetLowLevel()->GetScreenSizeInt();
  }
  void TearDown() override {
    delete mpEditor;
    delete mpEngine;
    SetLogFile(u"/dev/null");
  }
  // One GUI update and the window handler's update, as a frame of the main loop gives them.
  void Pass() {
    float fStep = 1.0f / 60;
    mpEngine->GetGui()->Update(fStep);
    mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
  }
  // The set drawn over the cleared window and read back.
  void Shot() {
    mpSet->DrawAll(1.0f / 60);
    ReadBack();
  }
  // Renders the set's draw queue over the cleared window and reads the window back.
  void ReadBack() {
    iLowLevelGraphics* pDevice = mpEngine->GetGraphics()->GetLowLevel();
    RenderSetOverBlack(mpSet, pDevice, mvWindow, mvPixels);
  }
  // Set units to a window pixel, top-left origin.
  cVector2l ToWindow(const cVector2f& avPos) const {
    const cVector2f vVirtual = mpSet->GetVirtualSize();
    return cVector2l(static_cast<int>(avPos.x * mvWindow.x / vVirtual.x), static_cast<int>(avPos.y * mvWindow.y / vVirtual.y));
  }
  // The colour of the last shot at a set position.
  cColor Pixel(float afX, float afY) const {
    const cVector2l v = ToWindow(cVector2f(afX, afY));
    const size_t lIdx = (static_cast<size_t>(mvWindow.y - 1 - v.y) * mvWindow.x + static_cast<size_t>(v.x)) * 4;
    return cColor(mvPixels[lIdx] / 255.0f, mvPixels[lIdx + 1] / 255.0f, mvPixels[lIdx + 2] / 255.0f, 1);
  }
  static bool Near(const cColor& a, const cColor& b, float afTol) {
    return std::fabs(a.r - b.r) <= afTol && std::fabs(a.g - b.g) <= afTol && std::fabs(a.b - b.b) <= afTol;
  }

  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  // The window of a button per edit mode, or null.
  cEdWindowEditModeSidebar* Sidebar() const {
    cEdWindowEditModeSidebar* pSidebar = nullptr;
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows()) {
      if (pWindow->GetName() == u"EditMode Sidebar") pSidebar = static_cast<cEdWindowEditModeSidebar*>(pWindow);
    }
    return pSidebar;
  }
  // The edit mode's button in the sidebar, or null.
  cWidgetButton* SidebarButton(iEdEditMode* apMode) const {
    cEdWindowEditModeSidebar* pSidebar = Sidebar();
    if (pSidebar == nullptr) return nullptr;
    const auto& vModes = mpEditor->GetEditModeHandler()->GetEditModes();
    for (size_t i = 0; i < vModes.size() && i < pSidebar->GetButtons().size(); ++i) {
      if (vModes[i] == apMode) return pSidebar->GetButtons()[i];
    }
    return nullptr;
  }
  // The test skin into mpSkin, every element of it one plain colour so that screenshots can be
  // worked out; a test gives it to the set where it needs it.
  void LoadRectSkin() {
    mpSkin = mpEngine->GetGui()->CreateSkin("gui_test_rects.skin");
    ASSERT_NE(mpSkin, nullptr);
  }

  cHomeEnvironment mHome;
  cWorkingFolder mInstall{std::filesystem::path(VYKE_PROGRAM_PATH).parent_path()};
  cMapwright* mpEditor = nullptr;
  cEngine* mpEngine = nullptr;
  cGuiSet* mpSet = nullptr;
  cGuiSkin* mpSkin = nullptr;
  cVector2l mvWindow = cVector2l(0, 0);
  std::vector<unsigned char> mvPixels;
};

}  // namespace vyke::test
