#pragma once

// The whole editor on the real window, in the installation folder with a scratch home: its
// GUI set "EditorSet" made 1024 x 768 virtual units, frames that feed SDL events through the
// engine's input module into the GUI and run the window handler's pass, and screenshots of the
// editor's set read back from the window.

#include <SDL.h>
#include <gtest/gtest.h>

#include <list>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <vector>

#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/graphics/Vertex.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/scene/Scene.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/support/GuiSetReadBack.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/SDLEvents.h"
#include "tests/support/StartedEditorFixture.h"
#include "tests/editor/framework/TestEditor.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

class cWorldTestDocument : public cTestDocument {
 public:
  using cTestDocument::cTestDocument;
  cWorld* GetEngineWorld() const override { return mpWorld; }
  const std::list<tWString>& GetRecentFiles() const override { return mlstRecent; }
  void RemoveRecentFile(const tWString& asPath) override { mlstRecent.remove(asPath); }
  void SetPendingLoadPath(const tWString& asPath) override { msPending = asPath; }
  cWorld* mpWorld = nullptr;
  std::list<tWString> mlstRecent;
  tWString msPending;
};

// The editor of the process for the loaders, with a document that has an engine world.
class cWindowTestEditor : public cTestEditor {
 public:
  cWindowTestEditor() { SetSingleton(this); }
  cWorldTestDocument* mpWorldDocument = nullptr;

 protected:
  iEdDocument* CreateWorld() override {
    mpWorldDocument = new cWorldTestDocument(this);
    mpDocument = mpWorldDocument;
    return mpWorldDocument;
  }
};

// A pane that records what it is told.
class cRecordingPane : public iEdPane {
 public:
  cRecordingPane(iEditor* apEditor, const tWString& asName, int* apDeleted = nullptr)
      : iEdPane(apEditor, asName), mpDeleted(apDeleted) {}
  ~cRecordingPane() override {
    if (mpDeleted) ++*mpDeleted;
  }
  void OnPreCreateLayoutInit() override {
    mvStages.push_back(0);
    if (mOnStage) mOnStage();
  }
  void OnCreateLayout() override {
    mvStages.push_back(1);
    mbActiveInCreateLayout = IsActive();
  }
  void OnPostCreateLayoutInit() override { mvStages.push_back(2); }
  void OnUpdate(float) override { ++mlUpdates; }
  void OnSizeChange(const cVector2f&) override { ++mlSizeChanges; }
  void OnPositionChange(const cVector3f&) override { ++mlPositionChanges; }
  bool OnInputValueChange(iEdInput* apInput) override {
    mvChanged.push_back(apInput);
    return true;
  }

  std::vector<int> mvStages;
  std::function<void()> mOnStage;
  bool mbActiveInCreateLayout = true;
  int mlUpdates = 0;
  int mlSizeChanges = 0;
  int mlPositionChanges = 0;
  std::vector<iEdInput*> mvChanged;

 private:
  int* mpDeleted;
};

class cRecordingPopUp : public iEdPopUp {
 public:
  cRecordingPopUp(iEditor* apEditor, const tWString& asName, bool abModal, int* apDeleted)
      : iEdPopUp(apEditor, asName, true, abModal), mpDeleted(apDeleted) {}
  ~cRecordingPopUp() override {
    if (mpDeleted) ++*mpDeleted;
  }
  void OnPreCreateLayoutInit() override { ++mlStage0; }

  int mlStage0 = 0;

 private:
  int* mpDeleted;
};

class cEdWindowTest : public cStartedEditorFixture<cWindowTestEditor> {
 protected:
  static constexpr float kVirtualW = 1024;
  static constexpr float kVirtualH = 768;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cWindowTestEditor()));
    mpSet = mpEditor->GetSet();
    ASSERT_NE(mpSet, nullptr);
    mpSet->SetVirtualSize(cVector2f(kVirtualW, kVirtualH), -1000, 1000);
    // Every element of the test skin is one plain colour, so screenshots can be worked out.
    mpSkin = mpEngine->GetGui()->CreateSkin("gui_test_rects.skin");
    ASSERT_NE(mpSkin, nullptr);
    mpSet->SetSkin(mpSkin);
    mpHandler = mpEditor->GetWindowHandler();
    mpInput = mpEngine->GetInput();
    // No window manager gives the window the mouse focus; let the mouse read its events anyway.
    mpInput->GetMouse()->SetMouseSetting(false);
    mvWindow = mpEngine->GetGraphics()->GetLowLevel()->GetScreenSizeInt();
    // The other tests on the display move its one pointer across this window.
    UsePushedMouseEventsOnly(true);
    for (int i = 0; i < 3; ++i) Frame({});
  }
  void TearDown() override {
    if (mpInput) mpInput->GetMouse()->SetMouseSetting(true);
    UsePushedMouseEventsOnly(false);
    cStartedEditorFixture::TearDown();
  }

  static eGuiMouseButton ToGuiButton(eMouseButton aButton) {
    return static_cast<eGuiMouseButton>(1 << static_cast<int>(aButton));
  }

  // One application frame: the events reach the input module, the GUI module hears them, the
  // GUI updates, then the window handler runs its pass.
  void Frame(std::initializer_list<SDL_Event> alstEvents, float afTimeStep = 1.0f / 60) {
    for (const SDL_Event& event : alstEvents) Push(event);
    cGui* pGui = mpEngine->GetGui();
    mpInput->Update(afTimeStep);
    iMouse* pMouse = mpInput->GetMouse();
    iKeyboard* pKeyboard = mpInput->GetKeyboard();
    const cVector2l vPos = pMouse->GetAbsPosition();
    pGui->ForwardMouseMove(vPos, vPos - mvLastMouse);
    mvLastMouse = vPos;
    while (pMouse->ButtonIsPressed()) pGui->ForwardMouseDown(ToGuiButton(pMouse->GetPressedButton()));
    while (pMouse->ButtonIsReleased()) pGui->ForwardMouseUp(ToGuiButton(pMouse->GetReleasedButton()));
    while (pKeyboard->KeyIsPressed()) pGui->ForwardKeyPress(pKeyboard->GetKey());
    pGui->Update(afTimeStep);
    HandlerPass(afTimeStep);
  }
  void HandlerPass(float afTimeStep = 1.0f / 60) {
    float fStep = afTimeStep;
    mpHandler->DispatchMessage(eEdModuleMsg_Update, &fStep);
  }

  // Set coordinates to window pixels.
  int ToWindowX(float afX) const { return static_cast<int>(std::lround(afX * mvWindow.x / kVirtualW)); }
  int ToWindowY(float afY) const { return static_cast<int>(std::lround(afY * mvWindow.y / kVirtualH)); }

  void MoveTo(float afX, float afY) { Frame({MouseMotionEvent(ToWindowX(afX), ToWindowY(afY))}); }
  void Click(float afX, float afY, Uint8 alButton = SDL_BUTTON_LEFT) {
    MoveTo(afX, afY);
    Frame({MouseButtonEvent(true, alButton)});
    Frame({MouseButtonEvent(false, alButton)});
  }
  void PressKey(SDL_Keycode aKey) { Frame({KeyEvent(true, aKey), KeyEvent(false, aKey)}); }
  void Type(const char* asText) {
    for (const char* p = asText; *p; ++p) {
      char sChar[2] = {*p, 0};
      Frame({KeyEvent(true, static_cast<SDL_Keycode>(*p)), TextEvent(sChar),
             KeyEvent(false, static_cast<SDL_Keycode>(*p))});
    }
  }

  // The editor's set drawn alone onto black and read back.
  void Shot() {
    iLowLevelGraphics* pDevice = mpEngine->GetGraphics()->GetLowLevel();
    mpSet->DrawAll(1.0f / 60);
    RenderSetOverBlack(mpSet, pDevice, mvWindow, mvPixels);
  }
  // The colour the test skin gives an element, times a widget's colour.
  cColor SkinColor(eGuiSkinGfx aType, const cColor& aMul = cColor(1, 1, 1, 1)) const {
    cGuiGfxElement* pGfx = mpSkin->GetGfx(aType);
    cColor c = pGfx ? pGfx->GetVertex(0).mCol : cColor(0, 0, 0, 0);
    return cColor(c.r * aMul.r, c.g * aMul.g, c.b * aMul.b, 1);
  }
  // Window pixels, top-left origin.
  cColor Pixel(int alX, int alY) const {
    const size_t lIdx = (static_cast<size_t>(mvWindow.y - 1 - alY) * mvWindow.x + static_cast<size_t>(alX)) * 4;
    return cColor(mvPixels[lIdx] / 255.0f, mvPixels[lIdx + 1] / 255.0f, mvPixels[lIdx + 2] / 255.0f, 1);
  }
  bool PixelIs(int alX, int alY, const cColor& aColor, float afTol = 2.5f / 255) const {
    cColor c = Pixel(alX, alY);
    return std::fabs(c.r - aColor.r) <= afTol && std::fabs(c.g - aColor.g) <= afTol &&
           std::fabs(c.b - aColor.b) <= afTol;
  }
  // The first and one-past-last coordinate of the colour along a row or a column.
  std::pair<int, int> RowRun(int alY, const cColor& aColor) const {
    int lFirst = -1, lEnd = -1;
    for (int x = 0; x < mvWindow.x; ++x) {
      if (!PixelIs(x, alY, aColor)) continue;
      if (lFirst < 0) lFirst = x;
      lEnd = x + 1;
    }
    return {lFirst, lEnd};
  }
  std::pair<int, int> ColumnRun(int alX, const cColor& aColor) const {
    int lFirst = -1, lEnd = -1;
    for (int y = 0; y < mvWindow.y; ++y) {
      if (!PixelIs(alX, y, aColor)) continue;
      if (lFirst < 0) lFirst = y;
      lEnd = y + 1;
    }
    return {lFirst, lEnd};
  }

  cGuiSet* mpSet = nullptr;
  cGuiSkin* mpSkin = nullptr;
  cEdWindowHandler* mpHandler = nullptr;
  cInput* mpInput = nullptr;
  cVector2l mvWindow = cVector2l(0, 0);
  cVector2l mvLastMouse = cVector2l(0, 0);
  std::vector<unsigned char> mvPixels;
};

}  // namespace vyke::test
