// The viewport camera with its camera modes: the lazy view values, switching modes, focusing, the
// renderer and tone mapping a mode selects, and the saved views.

#include "tests/editor/editmodes/ViewportFixture.h"

#include <cmath>

#include "editor/editmodes/EdGrid.h"
#include "editor/framework/EdConfigHandler.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/scene/Viewport.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/XmlElement.h"

namespace vyke {
namespace {

using test::cViewportFixture;

// Exercises the camera of the fixture's perspective and front viewports through its public
// setters, then reads back the view, the engine camera, the grid and the renderer. The perspective
// viewport's camera holds two modes, Front at index 0 and Perspective at index 1, each with its
// own state, and several tests switch between them or address a state by index. The later tests
// cover what is written to and read from XML, and the static settings that reach both viewports.
class EdViewportCameraTest : public cViewportFixture {
 protected:
  static void ExpectNear(const cVector3f& a, const cVector3f& b, float afTol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, afTol);
    EXPECT_NEAR(a.y, b.y, afTol);
    EXPECT_NEAR(a.z, b.z, afTol);
  }
};

TEST_F(EdViewportCameraTest, EachModeKeepsItsOwnView) {
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  ASSERT_EQ(pCamera->GetCurrentMode()->GetName(), u"Perspective");
  ExpectNear(pCamera->GetCameraPosition(), cVector3f(10, 10, 10));
  pCamera->SetCameraPosition(cVector3f(3, 4, 5));
  pCamera->SetTargetPosition(cVector3f(1, 0, -2));
  pCamera->SetCurrentMode(0);
  EXPECT_EQ(pCamera->GetCurrentMode()->GetName(), u"Front");
  ExpectNear(pCamera->GetCameraPosition(), cVector3f(0, 0, 100));
  EXPECT_EQ(mpPerspective->GetGrid()->GetAxis(), 2) << "the front view's grid is the XY plane";
  EXPECT_EQ(mpPerspective->GetEngineCamera()->GetProjectionType(), eProjectionType_Orthographic);
  // Switching the mode also selects that mode's renderer: 1 for the front view's wireframe, 0 for
  // the shaded perspective.
  EXPECT_EQ(mpPerspective->GetRendererIndex(), 1);
  // Moves eye and target together, from (0, 0, 100) and the origin to (2, 1, 100) and (2, 1, 0).
  // The result is read only after a round trip through the perspective mode, which shows that the
  // front view was stored and not rebuilt.
  pCamera->Translate(cVector3f(2, 1, 0));
  pCamera->SetCurrentMode(1);
  ExpectNear(pCamera->GetCameraPosition(), cVector3f(3, 4, 5));
  ExpectNear(pCamera->GetTargetPosition(), cVector3f(1, 0, -2));
  // Axis 1 is the grid's normal along y, the ground plane.
  EXPECT_EQ(mpPerspective->GetGrid()->GetAxis(), 1);
  EXPECT_EQ(mpPerspective->GetRendererIndex(), 0);
  pCamera->SetCurrentMode(0);
  ExpectNear(pCamera->GetCameraPosition(), cVector3f(2, 1, 100));
  ExpectNear(pCamera->GetTargetPosition(), cVector3f(2, 1, 0));
}

TEST_F(EdViewportCameraTest, DistanceAndAnglesFollowOneAnother) {
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  pCamera->SetTargetPosition(cVector3f(0, 0, 0));
  pCamera->SetCameraPosition(cVector3f(0, 0, 4));
  EXPECT_FLOAT_EQ(pCamera->GetDistance(), 4);
  const cVector2f vOrbit = pCamera->GetOrbitAngles();
  // Zero is raised to the minimum of 0.1. The eye moves along its line to the target and never
  // reaches it, so a viewing direction remains.
  pCamera->SetDistance(0);
  EXPECT_FLOAT_EQ(pCamera->GetDistance(), 0.1f);
  ExpectNear(pCamera->GetCameraPosition(), cVector3f(0, 0, 0.1f));
  const float fFar = pCamera->GetEngineCamera()->GetFarClipPlane();
  // The upper limit depends on the far clip plane: with a far plane at 1000 the distance would
  // stop at 950.
  pCamera->SetDistance(fFar * 2);
  EXPECT_FLOAT_EQ(pCamera->GetDistance(), 0.95f * fFar);
  pCamera->SetDistance(2);
  // The orbit angles turn the camera around the target, the look angles the target around it.
  pCamera->SetOrbitAngles(cVector2f(vOrbit.x - 1.5707963f, vOrbit.y));
  // A quarter turn taken off the first angle lifts the eye from (0, 0, 2) to (0, 2, 0), still 2
  // from the target at the origin.
  const cVector3f vPos = pCamera->GetCameraPosition();
  EXPECT_NEAR(vPos.Length(), 2, 1e-4f);
  EXPECT_NEAR(vPos.y, 2, 1e-3f);
  // The eye stays at vPos and the target swings to 2 along +x from it, so the distance is kept.
  pCamera->SetLookAngles(cVector2f(1.5707963f, 0));
  ExpectNear(pCamera->GetTargetPosition(), vPos + cVector3f(2, 0, 0), 1e-3f);
}

TEST_F(EdViewportCameraTest, FocusFramesTheVolume) {
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  cBoundingVolume volume;
  volume.SetLocalMinMax(cVector3f(-0.025f, -0.025f, -0.025f), cVector3f(0.025f, 0.025f, 0.025f));
  volume.SetPosition(cVector3f(1, 2, 3));
  // The half diagonal of this box is about 0.043, small enough for the minimum radius to apply
  // below.
  ASSERT_LT(volume.GetRadius(), 0.1f);
  // Taken before focusing, because the camera must keep its viewing direction and change only its
  // target and distance.
  const cVector3f vDir = pCamera->GetCameraPosition() - pCamera->GetTargetPosition();
  pCamera->FocusOnBoundingVolume(&volume);
  const float fTan = std::tan(pCamera->GetEngineCamera()->GetFOV() / 2);
  ExpectNear(pCamera->GetTargetPosition(), cVector3f(1, 2, 3));
  // The tiny volume is framed as if its radius were 0.4, with a margin of 1.2, so the distance is
  // 0.48 / tan(FOV / 2). A field of view of 90 degrees would give 0.48.
  ExpectNear(pCamera->GetCameraPosition(), cVector3f(1, 2, 3) + vDir / vDir.Length() * (0.4f * 1.2f / fTan), 1e-3f);

  cEdViewportCamera* pFront = mpFront->GetCamera();
  const cVector3f vOffset = pFront->GetCameraPosition() - pFront->GetTargetPosition();
  cBoundingVolume big;
  big.SetLocalMinMax(cVector3f(-2, -2, -2), cVector3f(2, 2, 2));
  pFront->FocusOnBoundingVolume(&big);
  // In an orthographic view distance does not change the apparent size, so focusing keeps the
  // offset between eye and target and alters the view size instead.
  ExpectNear(pFront->GetCameraPosition() - pFront->GetTargetPosition(), vOffset);
  cCamera* pEngine = mpFront->GetEngineCamera();
  // The width is 1.5 times the radius and the height follows from the aspect: radius 4 at aspect 2
  // would give 6 by 3.
  EXPECT_NEAR(pEngine->GetOrthoViewSize().x, big.GetRadius() * 1.5f, 1e-4f);
  EXPECT_NEAR(pEngine->GetOrthoViewSize().y, big.GetRadius() * 1.5f / pEngine->GetAspect(), 1e-4f);
  pFront->FocusOnBoundingVolume(&volume);
  EXPECT_NEAR(pEngine->GetOrthoViewSize().x, 0.6f, 1e-4f) << "the small volume counts as radius 0.4";
}

TEST_F(EdViewportCameraTest, ToneMappingOnlyInTheShadedPerspective) {
  cPostEffect_ToneMapping* pTone = mpPerspective->GetEngineViewport()->GetToneMappingEffect();
  // The skip returns from the test, so the pointer is not used below when there is no effect.
  if (pTone == nullptr) GTEST_SKIP() << "the engine runs without post effects";
  iEdCameraModeState* pState = mpPerspective->GetCamera()->GetCurrentModeState();
  ASSERT_EQ(pState->GetRenderMode()->msName, u"Shaded");
  EXPECT_TRUE(pTone->IsActive());
  pState->SetRenderMode(1);
  EXPECT_FALSE(pTone->IsActive());
  EXPECT_EQ(mpPerspective->GetRendererIndex(), 1);
  // Shaded is restored first, so that the mode switch below is what turns the effect off.
  pState->SetRenderMode(0);
  EXPECT_TRUE(pTone->IsActive());
  mpPerspective->GetCamera()->SetCurrentMode(0);
  EXPECT_FALSE(pTone->IsActive());
  EXPECT_FALSE(mpFront->GetEngineViewport()->GetToneMappingEffect()->IsActive());
}

TEST_F(EdViewportCameraTest, SavedViewsAndChoices) {
  cEdViewportCamera* pCamera = mpPerspective->GetCamera();
  pCamera->SetCameraPosition(cVector3f(1, 2, 3));
  cXmlElement root("Viewport", nullptr);
  pCamera->Save(&root);
  cXmlElement* pStates = root.GetFirstElement("CameraModeStates");
  ASSERT_NE(pStates, nullptr);
  EXPECT_EQ(pStates->GetFirstElement("Perspective")->GetAttributeString("CameraPos"), "1 2 3");
  // The front state is saved too, with its starting position, although it is not the current mode.
  EXPECT_EQ(pStates->GetFirstElement("Front")->GetAttributeString("CameraPos"), "0 0 100");

  // A saved element without a child for the front view leaves that view alone.
  cXmlElement partial("Viewport", nullptr);
  partial.CreateChildElement("CameraModeStates")->CreateChildElement("Perspective")->SetAttributeString("CameraPos",
                                                                                                     "7 8 9");
  mpFront->GetCamera()->SetCameraPosition(cVector3f(0, 1, 50));
  // Load succeeds even though the element holds nothing for the front view.
  ASSERT_TRUE(mpFront->GetCamera()->Load(&partial));
  ExpectNear(mpFront->GetCamera()->GetCameraPosition(), cVector3f(0, 1, 50));
  ASSERT_TRUE(pCamera->Load(&partial));
  ExpectNear(pCamera->GetCameraPosition(), cVector3f(7, 8, 9));

  // Render mode and controller go into the preferences only where there is a choice.
  cXmlElement perspective("P", nullptr), front("F", nullptr);
  pCamera->GetModeState(1)->SetController(1);
  pCamera->GetModeState(1)->SaveSpecificToElement(&perspective);
  pCamera->GetModeState(0)->SaveSpecificToElement(&front);
  // The default of -1 tells a missing attribute from a stored 0.
  EXPECT_EQ(perspective.GetAttributeInt("Renderer", -1), 0);
  EXPECT_EQ(perspective.GetAttributeInt("Controller", -1), 1);
  // The front view has one render mode and one controller, so nothing is written for it.
  EXPECT_EQ(front.GetAttributes().size(), 0u);
  // The state still holds render mode 0, so reading back 1 proves that the value came from the
  // element.
  perspective.SetAttributeInt("Renderer", 1);
  pCamera->GetModeState(1)->LoadSpecificFromElement(&perspective);
  EXPECT_EQ(pCamera->GetModeState(1)->GetRenderModeIndex(), 1);
  EXPECT_EQ(pCamera->GetModeState(1)->GetController()->GetName(), u"Fly");
  // Out-of-range choices change nothing.
  pCamera->GetModeState(1)->SetController(5);
  // With two choices each, 5 lies above the range and -1 below it; both indices stay at 1.
  pCamera->GetModeState(1)->SetRenderMode(-1);
  EXPECT_EQ(pCamera->GetModeState(1)->GetControllerIndex(), 1);
  EXPECT_EQ(pCamera->GetModeState(1)->GetRenderModeIndex(), 1);
}

TEST_F(EdViewportCameraTest, SharedSettingsReachEveryMainViewport) {
  cEdMainEditionViewport::SetClipRangeForAll(0.5f, 300);
  for (cEdMainEditionViewport* pViewport : {static_cast<cEdMainEditionViewport*>(mpFront),
                                            static_cast<cEdMainEditionViewport*>(mpPerspective)}) {
    EXPECT_FLOAT_EQ(pViewport->GetEngineCamera()->GetNearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(pViewport->GetEngineCamera()->GetFarClipPlane(), 300);
  }
  // The setter is static and not tied to this test's viewports, so the narrow range is replaced
  // before going on.
  cEdMainEditionViewport::SetClipRangeForAll(0.05f, 1000);
  cEdConfigHandler* pConfig = mpEditor->GetConfigHandler();
  pConfig->mbShowSSAO = true;
  // The broadcast carries the changed option to the shared setting and on to each viewport's
  // render settings.
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_ConfigChange, pConfig);
  EXPECT_TRUE(cEdMainEditionViewport::GetSSAOActive());
  EXPECT_TRUE(mpPerspective->GetEngineViewport()->GetRenderSettings()->mbSSAOActive);
  // The direct call needs no broadcast; it is checked on the other viewport and leaves the effect
  // off at the end.
  cEdMainEditionViewport::SetSSAOActiveForAll(false);
  EXPECT_FALSE(mpFront->GetEngineViewport()->GetRenderSettings()->mbSSAOActive);
}

}  // namespace
}  // namespace vyke
