// The camera controllers driven by SDL events through the input module: wheel zoom, keyboard
// flight while Left Alt is held, Alt left to a focused text box, and the preview viewports' orbit.

#include "tests/editor/editmodes/ViewportFixture.h"

#include <cmath>

#include "editor/editmodes/EdCameraControllerPanel.h"
#include "editor/editmodes/EdCameraControllerState.h"
#include "editor/framework/EdInputNumber.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {
namespace {

using test::cViewportFixture;

// Events are built by hand and passed to Frame. Where a test follows a wheel or key frame with an
// empty one, it is because the camera step runs before the devices are read, so the input moves
// the camera one frame later.
class EdCamControllersTest : public cViewportFixture {
 protected:
  // A zeroed wheel event with just its type and vertical step set. In these tests a positive step
  // zooms in and a negative one zooms out.
  static SDL_Event Wheel(int alY) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = alY;
    return event;
  }
  // Moves the pointer to the middle of the perspective image and checks that this viewport took
  // the focus. If it did not, the wheel and keys that follow would go to another viewport and the
  // distance checks would fail for a reason that is hard to see.
  void OverPerspective() {
    const cVector2l v = ImageCentre(mpPerspective);
    MoveTo(v.x, v.y);
    ASSERT_EQ(mpEditor->GetFocusedViewport(), mpPerspective);
  }
};

// Zoom here is a factor, not a fixed step, so one notch in and one out must cancel whatever the
// starting distance is.
TEST_F(EdCamControllersTest, AWheelNotchInAndOutReturnsTheDistance) {
  OverPerspective();
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  ASSERT_EQ(pCamera->GetCurrentModeState()->GetController()->GetName(), u"Maya");
  const float fDistance = pCamera->GetDistance();
  Frame({Wheel(1)});
  Frame({});
  // One notch divides the distance by 1.5 to the power 0.25, about 1.107, so four notches make a
  // factor of 1.5. A distance of 10 becomes about 9.04.
  EXPECT_NEAR(pCamera->GetDistance(), fDistance / std::pow(1.5f, 0.25f), 1e-3f);
  // The view moved along its line to the target.
  EXPECT_NEAR((pCamera->GetCameraPosition() - pCamera->GetTargetPosition()).Length(), pCamera->GetDistance(), 1e-3f);
  Frame({Wheel(-1)});
  Frame({});
  EXPECT_NEAR(pCamera->GetDistance(), fDistance, 1e-3f);
}

// An orthographic view zooms by the size of its view and not by the camera's distance. The size
// has a lower limit, since a width of zero would leave nothing to project.
TEST_F(EdCamControllersTest, OrthographicZoomStopsAtATenth) {
  const cVector2l v = ImageCentre(mpFront);
  MoveTo(v.x, v.y);
  cCamera* pCamera = mpFront->GetEngineCamera();
  const float fWidth = pCamera->GetOrthoViewSize().x;
  Frame({Wheel(-1)});
  // There is no empty frame before this check: the width has already changed when the frame with
  // the wheel event ends.
  EXPECT_NEAR(pCamera->GetOrthoViewSize().x, fWidth * std::pow(1.5f, 0.25f), 1e-3f);
  // Sixty notches in after one out leave 59, a factor of about 396, so a starting width of up to
  // roughly 39 units reaches the limit. The notches after that must not shrink it further.
  for (int i = 0; i < 60; ++i) Frame({Wheel(1)});
  EXPECT_FLOAT_EQ(pCamera->GetOrthoViewSize().x, 0.1f);
  // The height follows from the clamped width through the aspect, so the image is not stretched at
  // the limit: an aspect of 2 gives 0.05.
  EXPECT_NEAR(pCamera->GetOrthoViewSize().y, 0.1f / pCamera->GetAspect(), 1e-5f);
}

TEST_F(EdCamControllersTest, FlightRampsUpWhileAKeyIsHeldAndDropsWhenReleased) {
  OverPerspective();
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  // Index 1 is the flying controller in this mode's list. The static_cast below depends on that
  // order, which the name check confirms before the pointer is used.
  pCamera->GetCurrentModeState()->SetController(1);
  auto* pFly = static_cast<cCamControllerFly*>(pCamera->GetCurrentModeState()->GetController());
  ASSERT_EQ(pFly->GetName(), u"Fly");
  const cVector3f vStart = pCamera->GetCameraPosition();
  const cVector3f vForward = mpPerspective->GetEngineCamera()->GetForward();
  Frame({Key(true, SDLK_LALT)});
  // State 2 means that Alt is held and flight is on. The text box test below sees 1 for Alt held
  // without flight, and 0 is the state after Alt is released.
  EXPECT_EQ(pFly->GetNavigationState(), 2);
  // The GUI's update, which runs the camera step, comes before the editor's, which reads the
  // devices: each frame steps with what the previous frame read.
  Frame({Key(true, SDLK_w)});
  EXPECT_EQ(mpEditor->GetMouseCaptureViewport(), mpPerspective) << "navigation captures the mouse";
  // The W press was read at the end of the frame before, so these nine empty frames make exactly
  // nine steps.
  for (int i = 0; i < 9; ++i) Frame({});
  EXPECT_NEAR(pFly->GetSpeed(), 0.05f + 0.001f * 9, 1e-5f);
  // Nine steps of 0.051 .. 0.059 along the view.
  const cVector3f vMoved = pCamera->GetCameraPosition() - vStart;
  // The speed grows before it is applied: 0.051 + 0.052 up to 0.059 is 0.45 + 0.045, or 0.495
  // units. The 45 is the sum of 1 to 9.
  EXPECT_NEAR(vMoved.Length(), 9 * 0.05f + 0.001f * 45, 1e-3f);
  // The length alone would also accept a flight backwards, so the dot product with the view
  // direction must be positive.
  EXPECT_GT(vMoved.x * vForward.x + vMoved.y * vForward.y + vMoved.z * vForward.z, 0);
  Frame({Key(false, SDLK_w)});
  EXPECT_FLOAT_EQ(pFly->GetSpeed(), 0.05f);
  // Taken after the release frame, because that frame's camera step still ran with the key down.
  // From here on the camera must stand still although Alt is held.
  const cVector3f vStopped = pCamera->GetCameraPosition();
  Frame({});
  EXPECT_EQ(pCamera->GetCameraPosition(), vStopped);
  Frame({Key(false, SDLK_LALT)});
  EXPECT_EQ(pFly->GetNavigationState(), 0);
  // The state falls to 0 in the frame that reads the release, while the mouse capture is checked
  // after one more frame.
  Frame({});
  EXPECT_EQ(mpEditor->GetMouseCaptureViewport(), nullptr);
}

TEST_F(EdCamControllersTest, AltWithAFocusedTextBoxDoesNotNavigate) {
  OverPerspective();
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  pCamera->GetCurrentModeState()->SetController(1);
  auto* pFly = static_cast<cCamControllerFly*>(pCamera->GetCurrentModeState()->GetController());
  cWidgetTextBox* pBox = mpSet->CreateWidgetTextBox(cVector3f(900, 700, 5), cVector2f(80, 20));
  // The focus must be set before Alt goes down, since it is what keeps the key press from starting
  // a flight.
  mpSet->SetFocusedWidget(pBox);
  const cVector3f vStart = pCamera->GetCameraPosition();
  Frame({Key(true, SDLK_LALT), Key(true, SDLK_w)});
  for (int i = 0; i < 5; ++i) Frame({});
  // Alt is noticed but flight stays off, so W, held over five frames, leaves the camera exactly
  // where it was.
  EXPECT_EQ(pFly->GetNavigationState(), 1);
  EXPECT_EQ(pCamera->GetCameraPosition(), vStart);
  Frame({Key(false, SDLK_w), Key(false, SDLK_LALT)});
}

TEST_F(EdCamControllersTest, PanelFactorsStayAtAThousandthOrMore) {
  // The test owns the panel that CreatePanel returns, hence the unique_ptr.
  std::unique_ptr<iEdCameraControllerPanel> pPanel(mpEditor->mpMaya->CreatePanel(mpPerspective, mpPerspective->GetBGWidget()));
  ASSERT_NE(pPanel, nullptr);
  ASSERT_EQ(pPanel->GetInputs().size(), 4u);
  // The flying controller has no factors to edit and gives no panel, so a caller must expect null.
  EXPECT_EQ(mpEditor->mpFly->CreatePanel(mpPerspective, nullptr), nullptr);
  // The zoom factor is a static that the Maya controllers share. It is put back below so that
  // later tests, such as the wheel test, do not zoom with the changed value.
  const float fOld = cCamControllerMaya::gfZoomFactor;
  // Typed into the box and entered, as a user does.
  iWidget* pBox = pPanel->GetInputs()[2]->GetInputWidget(0);
  ASSERT_NE(pBox, nullptr);
  pBox->SetText(u"0");
  pBox->ProcessMessage(eGuiMessage_TextBoxEnter, cGuiMessageData());
  // The zero typed in is raised to 0.001. The wheel and drags work with these factors, and a zero
  // would stop the control from doing anything.
  EXPECT_FLOAT_EQ(cCamControllerMaya::gfZoomFactor, 0.001f);
  pPanel->GetInputs()[2]->SetValue(0.5f, true);
  EXPECT_FLOAT_EQ(cCamControllerMaya::gfZoomFactor, 0.5f);
  cCamControllerMaya::gfZoomFactor = fOld;
  std::unique_ptr<iEdCameraControllerPanel> pOrtho(mpEditor->mpOrtho->CreatePanel(mpFront, mpFront->GetBGWidget()));
  EXPECT_EQ(pOrtho->GetInputs().size(), 2u);
}

// The controllers with their camera step open to the test, which hands it the mouse movement.
class cOpenSimpleController : public cEdCamControllerSimple {
 public:
  using cEdCamControllerSimple::cEdCamControllerSimple;
  using cEdCamControllerSimple::UpdateCamera;
};
class cOpenMayaController : public cCamControllerMaya {
 public:
  using cCamControllerMaya::UpdateCamera;
};

TEST(EdCamControllerElementsTest, OnlyTheMayaControllerKeepsTheLockAndItsStateWritesLockedToGrid) {
  // One controller with the lock it should report after loading an element that says true, and
  // after loading one without the attribute.
  struct cCase {
    std::unique_ptr<iEdCameraController> mpController;
    bool mbAfterTrue, mbAfterFalse;
  };
  // The Maya controller takes what the element says, the orthographic one stays locked whatever it
  // says, and the flying and simple ones stay unlocked.
  cCase vCases[] = {{std::make_unique<cCamControllerMaya>(), true, false},
                    {std::make_unique<cCamControllerOrtho>(), true, true},
                    {std::make_unique<cCamControllerFly>(), false, false},
                    {std::make_unique<cEdCamControllerSimple>(true), false, false}};
  for (cCase& c : vCases) {
    iEdCameraController* pController = c.mpController.get();
    SCOPED_TRACE(cString::To8Char(pController->GetName()));
    cXmlElement locked("Controller", nullptr);
    locked.SetAttributeBool("LockToGrid", true);
    EXPECT_TRUE(pController->LoadFromElement(&locked));
    EXPECT_EQ(pController->GetLockToGrid(), c.mbAfterTrue);
    // An element without the attribute unlocks.
    cXmlElement empty("Controller", nullptr);
    EXPECT_TRUE(pController->LoadFromElement(&empty));
    EXPECT_EQ(pController->GetLockToGrid(), c.mbAfterFalse);
    cXmlElement saved("Controller", nullptr);
    EXPECT_TRUE(pController->SaveToElement(&saved));
    // The default passed in is the opposite of the expected value, so an attribute that was not
    // written fails the check. For the Maya controller the default is true and the saved value
    // must be false.
    EXPECT_EQ(saved.GetAttributeBool("LockToGrid", !c.mbAfterFalse), c.mbAfterFalse);
    EXPECT_FALSE(pController->LoadFromElement(nullptr));
    EXPECT_FALSE(pController->SaveToElement(nullptr));
    std::unique_ptr<iEdCameraControllerState> pState(pController->CreateState());
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(dynamic_cast<cCamControllerStateMaya*>(pState.get()) != nullptr, pController->GetName() == u"Maya");
  }
  // The Maya controller starts locked; its state starts unlocked and keeps "LockedToGrid".
  EXPECT_TRUE(cCamControllerMaya().GetLockToGrid());
  cCamControllerStateMaya state;
  EXPECT_FALSE(state.mbLockedToGrid);
  state.mbLockedToGrid = true;
  cXmlElement element("State", nullptr);
  state.SaveToElement(&element);
  EXPECT_TRUE(element.GetAttributeBool("LockedToGrid", false));
  cCamControllerStateMaya loaded;
  loaded.LoadFromElement(&element);
  EXPECT_TRUE(loaded.mbLockedToGrid);
  cXmlElement bare("State", nullptr);
  // This state was locked by the load above, so the bare element must actively clear the flag and
  // not just leave it alone.
  loaded.LoadFromElement(&bare);
  EXPECT_FALSE(loaded.mbLockedToGrid);
}

TEST_F(EdCamControllersTest, AnUpsideDownViewTurnsTheOtherWay) {
  OverPerspective();
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  // Past the pole the camera's up points down; a drag to the right then lowers the azimuth.
  struct cCase {
    float mfPolar;
    float mfSign;
  };
  // A polar angle of 1.0 lies between the poles at 0 and pi. 4.0 is past pi, so the camera hangs
  // upside down and the sign of the turn flips.
  for (const cCase& c : {cCase{1.0f, 1}, cCase{4.0f, -1}}) {
    SCOPED_TRACE(c.mfPolar);
    pCamera->SetOrbitAngles(cVector2f(c.mfPolar, 0.5f));
    pCamera->UpdateEngineCamera();
    ASSERT_EQ(mpPerspective->GetEngineCamera()->GetUp().y < 1e-4f, c.mfSign < 0);
    cEdViewportClick click;
    click.mpViewport = mpPerspective;
    click.mvRel = cVector2f(20, 0);

    cOpenMayaController maya;
    Frame({Key(true, SDLK_LALT), MouseButton(true, SDL_BUTTON_LEFT)});
    // The test's own controller must read the held keys first. UpdateCamera then gets the 20 pixel
    // movement directly, without real mouse motion.
    maya.UpdateInput(mpEditor->GetInputHandler(), pCamera);
    ASSERT_TRUE(maya.IsBusy());
    float fAzimuth = pCamera->GetOrbitAngles().y;
    maya.UpdateCamera(click);
    EXPECT_NEAR(pCamera->GetOrbitAngles().y, fAzimuth + c.mfSign * 20 * cCamControllerMaya::gfTumbleFactor, 1e-4f);
    Frame({MouseButton(false, SDL_BUTTON_LEFT), Key(false, SDLK_LALT)});
    Frame({});

    cOpenSimpleController simple(true);
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    simple.UpdateInput(mpEditor->GetInputHandler(), pCamera);
    // Read again, because the Maya part above has already turned the camera. The simple controller
    // needs the left button without Alt, and 20 pixels at 0.01 make 0.2 rad.
    fAzimuth = pCamera->GetOrbitAngles().y;
    simple.UpdateCamera(click);
    EXPECT_NEAR(pCamera->GetOrbitAngles().y, fAzimuth + c.mfSign * 0.2f, 1e-4f);
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});
  }
}

TEST_F(EdCamControllersTest, ReleasingAltEndsAnOrthographicPanAtOnce) {
  const cVector2l v = ImageCentre(mpFront);
  MoveTo(v.x, v.y);
  cEdViewportCamera* pCamera = mpFront->GetCamera();
  const cVector3f vStart = pCamera->GetTargetPosition();
  Frame({Key(true, SDLK_LALT)});
  Frame({MouseButton(true, SDL_BUTTON_MIDDLE)});
  // Alt and then the middle button start the pan. The mouse now moves 40 pixels right in four
  // frames, and the empty frame after them lets the last movement take effect.
  ASSERT_TRUE(mpEditor->mpOrtho->IsBusy());
  for (int i = 1; i <= 4; ++i) Frame({MouseMotion(v.x + 10 * i, v.y)});
  Frame({});
  const cVector3f vPanned = pCamera->GetTargetPosition();
  // The point under the mouse stays under it: dragging right moves the view left.
  EXPECT_LT(vPanned.x, vStart.x - 0.1f);
  // Alt goes up while the middle button is still down, which is the case at issue: the pan must
  // end without waiting for the button.
  Frame({Key(false, SDLK_LALT)});
  EXPECT_FALSE(mpEditor->mpOrtho->IsBusy());
  const cVector3f vEnded = pCamera->GetTargetPosition();
  const cVector3f vEndedPos = pCamera->GetCameraPosition();
  // The mouse goes back to the starting column and 20 pixels down. Had the pan gone on, both the
  // target and the camera position would change.
  for (int i = 1; i <= 4; ++i) Frame({MouseMotion(v.x + 40 - 10 * i, v.y + 5 * i)});
  Frame({});
  EXPECT_EQ(pCamera->GetTargetPosition(), vEnded);
  EXPECT_EQ(pCamera->GetCameraPosition(), vEndedPos);
  Frame({MouseButton(false, SDL_BUTTON_MIDDLE)});
}

TEST_F(EdCamControllersTest, TheSimpleModeOrbitsAndStepsHalfAUnitPerWheelNotch) {
  auto* pMode = new cEdCamModeSimple(7, true);
  ASSERT_EQ(pMode->GetControllerNum(), 1);
  EXPECT_EQ(pMode->GetController(0)->GetName(), u"Simple");
  ASSERT_EQ(pMode->GetRenderModeNum(), 1);
  EXPECT_EQ(pMode->GetRenderMode(0)->msName, u"Main");
  EXPECT_EQ(pMode->GetRenderMode(0)->mlIndex, 0);
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  // The camera deletes the mode it owns.
  pCamera->AddCameraMode(pMode, true);
  pCamera->SetCurrentModeById(7);
  ASSERT_EQ(pCamera->GetCurrentMode(), pMode);
  EXPECT_EQ(pCamera->GetCameraPosition(), cVector3f(10, 10, 10));
  EXPECT_EQ(mpPerspective->GetRendererIndex(), 0);
  OverPerspective();
  const float fDistance = pCamera->GetDistance();
  Frame({Wheel(1)});
  Frame({});
  // The simple mode subtracts a fixed 0.5 per notch instead of dividing, so the step is the same
  // near and far.
  EXPECT_NEAR(pCamera->GetDistance(), fDistance - 0.5f, 1e-4f);
  Frame({Wheel(-1)});
  Frame({});
  EXPECT_NEAR(pCamera->GetDistance(), fDistance, 1e-4f);

  // With the left button held, 0.01 rad of azimuth per pixel right and of polar angle per pixel up.
  cOpenSimpleController controller(true);
  Frame({MouseButton(true, SDL_BUTTON_LEFT)});
  controller.UpdateInput(mpEditor->GetInputHandler(), pCamera);
  EXPECT_TRUE(controller.IsBusy());
  const cVector2f vAngles = pCamera->GetOrbitAngles();
  cEdViewportClick click;
  click.mpViewport = mpPerspective;
  // Screen y grows downwards, so -10 is ten pixels up and adds 0.1 to the polar angle, while 20 to
  // the right adds 0.2 to the azimuth.
  click.mvRel = cVector2f(20, -10);
  controller.UpdateCamera(click);
  EXPECT_NEAR(pCamera->GetOrbitAngles().y, vAngles.y + 0.2f, 1e-4f);
  EXPECT_NEAR(pCamera->GetOrbitAngles().x, vAngles.x + 0.1f, 1e-4f);
  EXPECT_NEAR(pCamera->GetDistance(), fDistance, 1e-3f) << "orbiting keeps the distance";
  Frame({MouseButton(false, SDL_BUTTON_LEFT)});
  // The controller learns of the release only when it reads the input again, so it has to be
  // updated before it reports idle.
  controller.UpdateInput(mpEditor->GetInputHandler(), pCamera);
  EXPECT_FALSE(controller.IsBusy());
}

}  // namespace
}  // namespace vyke
