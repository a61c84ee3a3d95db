#pragma once

// The editor running its own main loop in this process, its window on the X display: the test
// drives it as its user does, with synthetic mouse and key events sent through the X server
// (XTest) to the window, and reads the window back from the server. What the test does runs as
// a script of steps between the loop's frames, so the program sees every event in its own input
// pass and the test still reads the editor's state to compare it exactly.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdInputValues.h"
#include "editor/world/EdScnWorld.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetImage.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Viewport.h"
#include "engine/system/Math.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "tests/app/MapwrightFixture.h"

// Last: Xlib's macros would clash with the headers above.
#include "tests/app/XWindowSupport.h"

namespace vyke::test {

class cLiveEditorFixture : public cMapwrightFixture {
 protected:
  // A step runs once a frame, after the frame is on the screen, until it returns true.
  using tStep = std::function<bool()>;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mpDisplay, nullptr) << "no X display";
    mWindow = FindWindowOf(mpDisplay, DefaultRootWindow(mpDisplay), getpid());
    ASSERT_NE(mWindow, 0u) << "the editor's window is not on the display";
  }
  void TearDown() override {
    if (mpDisplay) XCloseDisplay(mpDisplay);
    cMapwrightFixture::TearDown();
  }

  // ---- The script ----

  void Do(std::function<void()> aAction) {
    mvSteps.push_back([a = std::move(aAction)] {
      a();
      return true;
    });
  }
  void Until(std::function<bool()> aCondition) { mvSteps.push_back(std::move(aCondition)); }
  void Frames(int alNum) {
    auto pLeft = std::make_shared<int>(alNum);
    mvSteps.push_back([pLeft] { return --*pLeft <= 0; });
  }
  // Runs the main loop until the script is done, a fatal failure stops it or the frames run out.
  // A script still running after kGuardSeconds stops too, so a step that never ends is reported
  // with its number before the test's time-out would end the process without a word.
  void RunScript(int alMaxFrames = 3000) {
    cScriptRunner runner(this, alMaxFrames);
    mpEngine->GetUpdateManager()->AddUpdate("Default", &runner);
    mpEngine->Run();
    mpEngine->GetUpdateManager()->RemoveUpdate("Default", &runner);
    EXPECT_EQ(runner.mlStep, mvSteps.size()) << "the script stopped at step " << runner.mlStep;
    mvSteps.clear();
  }

  // The set position of a world point in the front (orthographic) view.
  cVector2f FrontToSet(const cVector3f& avWorld) const {
    cEdMainEditionViewport* pFront = mpEditor->GetMainViewports().front();
    cCamera* pCamera = pFront->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector3f vOrigin = pFront->GetImage()->GetGlobalPosition();
    const cVector2f vSize = pFront->GetGuiSize();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x,
                     vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  }

  // ---- Input through the window, in set units ----

  cVector2l WindowPos(const cVector2f& avSet) const { return ToWindow(avSet); }
  void MoveTo(const cVector2f& avSet) {
    MoveTo([avSet] { return avSet; });
  }
  // Where to go, asked when the step runs: for widgets that exist or move only by then.
  void MoveTo(std::function<cVector2f()> aWhere) {
    Do([this, aWhere] {
      const cVector2l v = WindowPos(aWhere());
      Window child = 0;
      int lX = 0, lY = 0;
      XTranslateCoordinates(mpDisplay, mWindow, DefaultRootWindow(mpDisplay), v.x, v.y, &lX, &lY, &child);
      XTestFakeMotionEvent(mpDisplay, DefaultScreen(mpDisplay), lX, lY, CurrentTime);
      XSync(mpDisplay, False);
    });
    Frames(2);
  }
  void Button(unsigned alButton, bool abDown) {
    Do([this, alButton, abDown] {
      XTestFakeButtonEvent(mpDisplay, alButton, abDown ? True : False, CurrentTime);
      XSync(mpDisplay, False);
    });
    Frames(3);
  }
  void Click(const cVector2f& avSet) {
    MoveTo(avSet);
    Button(1, true);
    Button(1, false);
  }
  void Click(std::function<cVector2f()> aWhere) {
    MoveTo(std::move(aWhere));
    Button(1, true);
    Button(1, false);
  }
  // The widget's centre, or its left part for wide ones (text boxes, check boxes with labels).
  void ClickWidget(iWidget* apWidget, float afFromLeft = -1) {
    const cVector3f vPos = apWidget->GetGlobalPosition();
    const cVector2f vSize = apWidget->GetSize();
    Click(cVector2f(vPos.x + (afFromLeft < 0 ? vSize.x * 0.5f : afFromLeft), vPos.y + vSize.y * 0.5f));
  }
  // The list of an enum input opened by its arrow and a row of it clicked, both where the input
  // is when the step runs.
  void ChooseRow(cEdInputEnum* apInput, int alRow) {
    iWidget* pBox = apInput->GetInputWidget();
    Click([pBox] {
      return cVector2f(pBox->GetGlobalPosition().x + pBox->GetSize().x - 8,
                       pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
    });
    Click([pBox, alRow] {
      const cVector3f vPos = pBox->GetGlobalPosition();
      const float fRow = pBox->GetDefaultFontSize().y + 2;
      return cVector2f(vPos.x + 20, vPos.y + pBox->GetSize().y + 9 + fRow * (alRow + 0.5f));
    });
  }
  // Down and up in one step, so the server's key repeat never sees a held key however slow the
  // frames are; the program takes both events, in order, in its next input pass.
  void Press(KeySym aKey, bool abCtrl = false) {
    Do([this, aKey, abCtrl] {
      const KeyCode lCtrl = XKeysymToKeycode(mpDisplay, XK_Control_L);
      const KeyCode lKey = XKeysymToKeycode(mpDisplay, aKey);
      if (abCtrl) XTestFakeKeyEvent(mpDisplay, lCtrl, True, CurrentTime);
      XTestFakeKeyEvent(mpDisplay, lKey, True, CurrentTime);
      XTestFakeKeyEvent(mpDisplay, lKey, False, CurrentTime);
      if (abCtrl) XTestFakeKeyEvent(mpDisplay, lCtrl, False, CurrentTime);
      XSync(mpDisplay, False);
    });
    Frames(2);
  }
  // Digits, the point and the minus sign, as typed into number boxes.
  void Type(const std::string& asText) {
    for (char c : asText) {
      const char sName[2] = {c, 0};
      Press(c == '.' ? XK_period : c == '-' ? XK_minus : XStringToKeysym(sName));
    }
  }

  // ---- The window read back ----

  // The window as the server shows it now; call from a step.
  void Shot() { mpShot = std::make_unique<cWindowImage>(mpDisplay, mWindow, mvWindow.x, mvWindow.y); }
  cRgb ShotAt(const cVector2f& avSet) const {
    const cVector2l v = WindowPos(avSet);
    return mpShot->At(v.x, v.y);
  }

  // ---- The perspective viewport ----

  cEdMainEditionViewport* PerspectiveViewport() const {
    for (cEdMainEditionViewport* pViewport : mpEditor->GetMainViewports()) {
      cCamera* pCamera = pViewport->GetEngineCamera();
      if (pCamera && pCamera->GetProjectionType() == eProjectionType_Perspective) return pViewport;
    }
    return nullptr;
  }
  // A point of the viewport's image, given as fractions of its size, in set units.
  static cVector2f ViewportPoint(cEdMainEditionViewport* apViewport, float afX, float afY) {
    const cVector3f vOrigin = apViewport->GetImage()->GetGlobalPosition();
    const cVector2f& vSize = apViewport->GetGuiSize();
    return cVector2f(vOrigin.x + vSize.x * afX, vOrigin.y + vSize.y * afY);
  }
  // The level's directional light straight down on the ground, the editor's own ambient and
  // point lights off, and the perspective view without bloom, film grain and SSAO: flat ground
  // then shows the light's colour, squared into linear space, by its brightness.
  static void LightFromAbove(iEdScnWorld* apWorld, cEdMainEditionViewport* apView, float afLight) {
    apWorld->SetAmbientLightVisible(false);
    apWorld->SetPointLightVisible(false);
    apWorld->SetDirLightActive(true);
    apWorld->SetDirLightDirection(cVector3f(0, -1, 0));
    apWorld->SetDirLightDiffuseColor(cColor(afLight, afLight, afLight, 1));
    apWorld->SetDirLightBrightness(1);
    apWorld->SetDirLightSkyColor(cColor(0, 0, 0, 1));
    apWorld->SetDirLightGroundColor(cColor(0, 0, 0, 1));
    cPostEffect_ToneMapping* pTone = apView->GetEngineViewport()->GetToneMappingEffect();
    ASSERT_NE(pTone, nullptr);
    pTone->SetBloomActive(false);
    pTone->SetFilmGrainActive(false);
    cEdMainEditionViewport::SetSSAOActiveForAll(false);
  }
  // The median of the red channel over 7 x 7 window pixels around a point of the view: the
  // grid's one-pixel lines over the ground are left out.
  float Median(cEdMainEditionViewport* apView, float afX, float afY) const {
    const cVector2l v = WindowPos(ViewportPoint(apView, afX, afY));
    std::vector<float> vValues;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) vValues.push_back(mpShot->At(v.x + dx, v.y + dy).r);
    std::nth_element(vValues.begin(), vValues.begin() + vValues.size() / 2, vValues.end());
    return vValues[vValues.size() / 2];
  }

  // The viewport's colour curve for a linear light value: exposure and key, the curve that takes
  // the white cut to 1, then the gamma. The bloom and the film grain are switched off by the tests.
  static float ToneMapped(cEdMainEditionViewport* apViewport, float afLinear) {
    cPostEffect_ToneMapping* pTone = apViewport->GetEngineViewport()->GetToneMappingEffect();
    if (pTone == nullptr || !pTone->IsActive()) return std::pow(std::fmin(std::fmax(afLinear, 0.0f), 1.0f), 1 / 2.2f);
    float fKey = 0, fGamma = 0, fGrain = 0, fBright = 0, fWidth = 0, fFalloff = 0;
    cColor tint;
    pTone->GetParams(fKey, fGamma, fGrain, fBright, fWidth, tint, fFalloff);
    const float fWhite = pTone->GetWhiteCut();
    const float e = std::fmax(afLinear, 0.0f) * std::pow(2.0f, pTone->GetExposure()) * fKey * 2;
    const float fMapped = std::fmin(std::fmax(e * (1 + e / (fWhite * fWhite)) / (1 + e), 0.0f), 1.0f);
    return std::pow(fMapped, 1 / fGamma);
  }

  Display* mpDisplay = nullptr;
  Window mWindow = 0;
  std::unique_ptr<cWindowImage> mpShot;

 private:
  class cScriptRunner : public iUpdateable {
   public:
    cScriptRunner(cLiveEditorFixture* apTest, int alMaxFrames)
        : iUpdateable("TestScript"), mpTest(apTest), mlFramesLeft(alMaxFrames) {}
    void OnPostBufferSwap() override {
      if (mlStep < mpTest->mvSteps.size() && mpTest->mvSteps[mlStep]()) ++mlStep;
      const bool bOutOfTime = std::chrono::steady_clock::now() - mStart > std::chrono::seconds(kGuardSeconds);
      if (bOutOfTime && mlStep < mpTest->mvSteps.size())
        ADD_FAILURE() << "step " << mlStep << " of " << mpTest->mvSteps.size() << " still waits after " << kGuardSeconds
                      << " s (" << mlFrames << " frames)";
      ++mlFrames;
      if (mlStep == mpTest->mvSteps.size() || ::testing::Test::HasFatalFailure() || --mlFramesLeft <= 0 ||
          bOutOfTime)
        mpTest->mpEngine->Exit();
    }
    // Well inside the window tests' time-out (tests/app/CMakeLists.txt: 600 s, 1,200 s under the
    // address sanitizer).
    static constexpr int kGuardSeconds = VYKE_APP_TEST_TIMEOUT - 100;
    cLiveEditorFixture* mpTest;
    int mlFramesLeft;
    int mlFrames = 0;
    size_t mlStep = 0;
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
  };

  std::vector<tStep> mvSteps;
};

}  // namespace vyke::test
