#pragma once

// The editor on the real window with two main viewports side by side, a front view (left) and a
// perspective view (right), each showing its 400 x 300 half of "MainRenderTarget" one to one in
// its image. Frames feed SDL events through the input module into the GUI; Shot renders the
// viewports as the GUI's pass after the scene does and reads the window back.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "editor/editmodes/EdCamControllers.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/world/EdAuxRenderer.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetImage.h"
#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "tests/support/CountingModule.h"
#include "tests/support/GuiSetReadBack.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/SDLEvents.h"
#include "tests/support/StandInScnWorld.h"

namespace vyke::test {

// A scene world without object types whose viewports draw the level's helpers; the terrain's
// ray test answers no hit.
class cViewportTestWorld : public cStandInScnWorld {
 public:
  explicit cViewportTestWorld(iEditor* apEditor) : cStandInScnWorld(apEditor, u"Test Map", u"vkm", "TestWorld") {}
  iEdAuxRenderer* CreateAuxRenderer(bool) override { return new cEdAuxRendererMapwright(); }
  // Objects a test lists as the viewport's candidates stand outside the engine world's
  // containers, like terrain objects: the frustum collection adds them here.
  void PickTerrainObjectsBox(cEdViewport* apViewport, int, std::vector<iEdScnObject*>& avList) override {
    for (iEdScnObject* pObject : apViewport->GetPickCandidates())
      if (std::find(avList.begin(), avList.end(), pObject) == avList.end()) avList.push_back(pObject);
  }
};

// A main viewport that draws what a test gives it before its helpers, in the place of the scene,
// and that collects the drawables a test gives it, in the place of the world's objects.
class cTestMainViewport : public cEdMainEditionViewport {
 public:
  using cEdMainEditionViewport::cEdMainEditionViewport;
  void DrawLevelHelpers(cRendererCallbackFunctions* apFunctions) override {
    if (mDrawScene) mDrawScene(apFunctions);
    cEdMainEditionViewport::DrawLevelHelpers(apFunctions);
  }
  void CollectVisibleDrawables() override {
    if (mCollect) mCollect(this);
    else cEdMainEditionViewport::CollectVisibleDrawables();
  }
  std::function<void(cRendererCallbackFunctions*)> mDrawScene;
  std::function<void(cTestMainViewport*)> mCollect;
};

class cViewportTestEditor : public cStandInWorldEditor<cViewportTestWorld> {
 public:
  cViewportTestEditor() : cStandInWorldEditor("Viewport Test") {}
  ~cViewportTestEditor() override = default;

  std::vector<cTestMainViewport*> mvViewports;
  std::unique_ptr<cCamControllerOrtho> mpOrtho = std::make_unique<cCamControllerOrtho>();
  std::unique_ptr<cCamControllerMaya> mpMaya = std::make_unique<cCamControllerMaya>();
  std::unique_ptr<cCamControllerFly> mpFly;
  cEdRenderModeEntry mShaded{u"Shaded", 0};
  cEdRenderModeEntry mWireframe{u"Wireframe", 1};
  std::unique_ptr<cCamModeOrthoFront> mpFront = std::make_unique<cCamModeOrthoFront>();
  std::unique_ptr<cCamModePerspective> mpPerspective = std::make_unique<cCamModePerspective>();

 protected:
  void CreateViewports() override {
    mpFly = std::make_unique<cCamControllerFly>(GetEngine()->GetInput());
    mpFront->AddRenderMode(&mWireframe);
    mpFront->AddController(mpOrtho.get(), false);
    mpPerspective->AddRenderMode(&mShaded);
    mpPerspective->AddRenderMode(&mWireframe);
    mpPerspective->AddController(mpMaya.get(), false);
    mpPerspective->AddController(mpFly.get(), false);
    for (int i = 0; i < 2; ++i) {
      auto* pViewport = new cTestMainViewport(this, nullptr);
      pViewport->GetCamera()->AddCameraMode(mpFront.get(), false);
      pViewport->GetCamera()->AddCameraMode(mpPerspective.get(), false);
      pViewport->SetLayoutViewport(true);
      pViewport->SetDefaultCameraModeType(i == 0 ? 0 : 3);
      AddLayoutViewport(pViewport);
      GetWindowHandler()->AddWindow(pViewport, -1);
      mvViewports.push_back(pViewport);
    }
  }
  void LayOutViewports() override {
    for (size_t i = 0; i < mvViewports.size(); ++i) {
      cTestMainViewport* pViewport = mvViewports[i];
      pViewport->SetRenderTarget(GetMainRenderTarget());
      const float fX = 400.0f * static_cast<float>(i);
      pViewport->SetNormalLayout(cVector3f(fX, 0, 1), cVector2f(400, 322), cVector2l(static_cast<int>(fX), 0),
                                 cVector2l(400, 300));
      pViewport->SetEnlargedLayout(cVector3f(0, 0, 1), cVector2f(800, 622));
      pViewport->OnSetActive(true);
      pViewport->SetEnlarged(false);
    }
    SetFocusedViewport(mvViewports[0]);
  }
};

class cViewportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VYKE_HEADLESS", "1", 1);
    mpEditor = new cViewportTestEditor();
    mpEngine = mpEditor->Init(nullptr);
    ASSERT_NE(mpEngine, nullptr);
    mpSet = mpEditor->GetSet();
    mvWindow = mpEngine->GetGraphics()->GetLowLevel()->GetScreenSizeInt();
    // One set unit per window pixel.
    mpSet->SetVirtualSize(cVector2f(static_cast<float>(mvWindow.x), static_cast<float>(mvWindow.y)), -1000, 1000);
    mpInput = mpEngine->GetInput();
    mpInput->GetMouse()->SetMouseSetting(false);
    mpCounter = new cCountingModule(mpEditor);
    mpEditor->AddModule(mpCounter);
    ASSERT_EQ(mpEditor->mvViewports.size(), 2u);
    mpFront = mpEditor->mvViewports[0];
    mpPerspective = mpEditor->mvViewports[1];
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    // The display's pointer is not the tests' (the window was mapped under it, and the other
    // tests on the display move it): only pushed mouse events count.
    UsePushedMouseEventsOnly(true);
    for (int i = 0; i < 3; ++i) Frame({});
    // The pointer starts off both images, with the front view focused.
    MoveTo(mvWindow.x - 10, mvWindow.y - 10);
    mpEditor->SetFocusedViewport(mpFront);
    mpCounter->Clear();
  }
  void TearDown() override {
    if (mpInput) mpInput->GetMouse()->SetMouseSetting(true);
    UsePushedMouseEventsOnly(false);
    delete mpEditor;
    delete mpEngine;
    SetLogFile(u"/dev/null");
  }

  static SDL_Event MouseMotion(int alX, int alY) { return MouseMotionEvent(alX, alY); }
  static SDL_Event MouseButton(bool abDown, Uint8 alButton) { return MouseButtonEvent(abDown, alButton); }
  static SDL_Event Key(bool abDown, SDL_Keycode aKey) { return KeyEvent(abDown, aKey); }

  // One application frame in the engine's order: the input module reads the events, the GUI
  // updates, then the editor, whose input handler hands the input to the GUI.
  void Frame(std::initializer_list<SDL_Event> alstEvents, float afTimeStep = 1.0f / 60) {
    for (SDL_Event event : alstEvents) SDL_PushEvent(&event);
    mpInput->Update(afTimeStep);
    mpEngine->GetGui()->Update(afTimeStep);
    mpEditor->Update(afTimeStep);
  }
  // The move, then a frame for the GUI to hear it.
  void MoveTo(int alX, int alY) {
    Frame({MouseMotion(alX, alY)});
    Frame({});
  }

  // The viewports render from the GUI's pass after the scene; the set is then drawn over black.
  void Shot() {
    iLowLevelGraphics* pDevice = mpEngine->GetGraphics()->GetLowLevel();
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    RenderSetOverBlack(mpSet, pDevice, mvWindow, mvPixels);
  }
  // Window pixels, top-left origin.
  cColor Pixel(int alX, int alY) const {
    const size_t lIdx = (static_cast<size_t>(mvWindow.y - 1 - alY) * mvWindow.x + static_cast<size_t>(alX)) * 4;
    return cColor(mvPixels[lIdx] / 255.0f, mvPixels[lIdx + 1] / 255.0f, mvPixels[lIdx + 2] / 255.0f, 1);
  }
  static bool Near(const cColor& a, const cColor& b, float afTol = 0.03f) {
    return std::fabs(a.r - b.r) <= afTol && std::fabs(a.g - b.g) <= afTol && std::fabs(a.b - b.b) <= afTol;
  }
  // The window pixel of a world point in the front view: orthographic, looking down -z.
  cVector2l FrontPixel(const cVector3f& avWorld) {
    cCamera* pCamera = mpFront->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector3f vOrigin = mpFront->GetImage()->GetGlobalPosition();
    const cVector2f vSize = mpFront->GetGuiSize();
    return cVector2l(static_cast<int>(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x),
                     static_cast<int>(vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y));
  }
  // The centre of a viewport's image, in window pixels.
  cVector2l ImageCentre(cEdMainEditionViewport* apViewport) {
    const cVector3f vPos = apViewport->GetImage()->GetGlobalPosition();
    const cVector2f vSize = apViewport->GetGuiSize();
    return cVector2l(static_cast<int>(vPos.x + vSize.x / 2), static_cast<int>(vPos.y + vSize.y / 2));
  }

  cHomeEnvironment mHome;
  cWorkingFolder mInstall{VYKE_INSTALL_DIR};
  cViewportTestEditor* mpEditor = nullptr;
  cEngine* mpEngine = nullptr;
  cGuiSet* mpSet = nullptr;
  cInput* mpInput = nullptr;
  cCountingModule* mpCounter = nullptr;
  cTestMainViewport* mpFront = nullptr;
  cTestMainViewport* mpPerspective = nullptr;
  cVector2l mvWindow = cVector2l(0, 0);
  cVector2l mvLastMouse = cVector2l(0, 0);
  std::vector<unsigned char> mvPixels;
};

}  // namespace vyke::test
