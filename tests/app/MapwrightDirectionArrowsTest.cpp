// The direction guides of selected objects in the level editor's front view: a particle system's
// arrow, the same size on screen at any zoom with its head filled white, and a turned lens
// flare's arrow and outer cone along the flare's own axis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/editmodes/EdLowerToolbarLevel.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdEditPaneLensFlare.h"
#include "editor/panes/EdEditPaneParticleSystem.h"
#include "editor/world/EdObjLensFlare.h"
#include "editor/world/EdObjParticleSystem.h"
#include "engine/gui/Gui.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "tests/app/EnlargedFrontViewFixture.h"

namespace vyke {
namespace {

class MapwrightDirectionArrowsTest : public test::cEnlargedFrontViewFixture {
 protected:
  void AddFiles() override {
    // One small, long-lived particle: the system is made, and its particles hardly cover the view.
    mHome.Folder().Write("res/spark.ps", R"(<ParticleSystem Version="1"><ParticleEmitter MaxParticleNum="1" )"
                                         R"(MinLifeSpan="100" MaxLifeSpan="100" /></ParticleSystem>)");
  }
  // The view width in window units for one world unit.
  float PixelsPerUnit() const { return mpFront->GetGuiSize().x / mpFront->GetEngineCamera()->GetOrthoViewSize().x; }
  void ShotWithViewports() {
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    ReadBack();
  }
  // A colour at a window point, or in the pixels around it (the image resamples one-pixel lines).
  bool Shows(const cVector2f& avAt, const cColor& aColor, int alAround = 1) {
    for (int y = -alAround; y <= alAround; ++y)
      for (int x = -alAround; x <= alAround; ++x)
        if (Near(Pixel(avAt.x + x, avAt.y + y), aColor, 0.12f)) return true;
    return false;
  }
  void Turn(iEdScnObjEditPane* apPane, int alAxis, const char* asDegrees) {
    Enter(apPane, u"General", apPane->GetRotationInput(), asDegrees, alAxis);
  }

};

TEST_F(MapwrightDirectionArrowsTest, ASelectedParticleSystemShowsAWhiteArrowOfConstantScreenSize) {
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("ParticleSystem");
  pElement->SetAttributeInt("ID", 5);
  pElement->SetAttributeString("Name", "Sparks");
  pElement->SetAttributeString("File", "spark.ps");
  auto* pSystem = Load<cEdObjParticleSystem>(u"Particle System", pElement);
  ASSERT_NE(pSystem, nullptr);
  auto* pPane = Select<cEdEditPaneParticleSystem>(pSystem);
  ASSERT_NE(pPane, nullptr);
  Turn(pPane, 2, "30");
  ASSERT_NEAR(pSystem->GetRotation().z, cMath::ToRad(30), 1e-4f);

  const cColor white(1, 1, 1, 1);
  // The system's +y turned 30 degrees about z, and the direction across it, in the world.
  const float fC = std::cos(cMath::ToRad(30)), fS = std::sin(cMath::ToRad(30));
  const cVector3f vAlong(-fS, fC, 0), vAcross(fC, fS, 0);
  cCamera* pCamera = mpFront->GetEngineCamera();
  const cVector2f vStartSize = pCamera->GetOrthoViewSize();
  // At two zooms the arrow's length L is 0.1 x the view's width, so the same on screen: the head's
  // apex at L, its base at 0.6 L, 0.05 L from the axis there.
  for (float fZoom : {1.0f, 0.5f}) {
    SCOPED_TRACE(fZoom);
    pCamera->SetOrthoViewSize(vStartSize * fZoom);
    mpFront->SetNeedsRedraw();
    for (int i = 0; i < 2; ++i) Frame();
    ShotWithViewports();
    const float fL = 0.1f * pCamera->GetOrthoViewSize().x;
    const float fPixel = 1 / PixelsPerUnit();
    ASSERT_GT(fL * 0.05f, 3 * fPixel) << "the head is too narrow to read back";
    // Along the axis in L, across it in window pixels.
    auto At = [&](float afAlong, float afAcross) {
      return ToScreen(pSystem->GetTranslation() + vAlong * (afAlong * fL) + vAcross * (afAcross * fPixel));
    };
    EXPECT_TRUE(Shows(At(0.5f, 0), white)) << "the shaft";
    // Inside the head, 1.5 pixels off the shaft where its half width is 0.05 L x 0.3 / 0.4.
    EXPECT_TRUE(Shows(At(0.7f, 1.5f), white, 0)) << "the head's fill, on one side";
    EXPECT_TRUE(Shows(At(0.7f, -1.5f), white, 0)) << "the head's fill, on the other";
    EXPECT_FALSE(Shows(At(0.45f, 2.5f), white, 0)) << "beside the shaft, below the head";
    EXPECT_FALSE(Shows(At(1.15f, 0), white)) << "beyond the apex";
    EXPECT_FALSE(Shows(At(0.7f, 0.05f * fL / fPixel + 3), white, 0)) << "outside the head";
  }

  // Unselected, no arrow.
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({}));
  for (int i = 0; i < 3; ++i) Frame();
  ShotWithViewports();
  EXPECT_FALSE(Shows(ToScreen(pSystem->GetTranslation() + vAlong * (0.05f * pCamera->GetOrthoViewSize().x)), white));
}

TEST_F(MapwrightDirectionArrowsTest, ATurnedLensFlareDrawsItsArrowAndConeAlongItsOwnAxis) {
  auto* pFlare = Make<cEdObjLensFlare>(u"LensFlare", u"Sun");
  ASSERT_NE(pFlare, nullptr);
  auto* pPane = Select<cEdEditPaneLensFlare>(pFlare);
  ASSERT_NE(pPane, nullptr);
  Enter(pPane, u"Flare Params", pPane->GetOuterFOVInput(), "90");
  float fOuter = 0;
  ASSERT_TRUE(pFlare->GetPropertyFloat(cTypeLensFlare::eProp_OuterFOV, fOuter));
  ASSERT_NEAR(fOuter, std::numbers::pi_v<float> / 2, 1e-5f);
  Turn(pPane, 1, "90");
  ASSERT_NEAR(pFlare->GetRotation().y, cMath::ToRad(90), 1e-4f);
  mpFront->SetNeedsRedraw();
  for (int i = 0; i < 2; ++i) Frame();
  ShotWithViewports();

  // The flare points along its -z: turned 90 degrees about y, along the world's -x. The arrow's
  // head, from 0.6 L to L on that axis, is white. The 90-degree cone's edges leave the tip at 45
  // degrees to the axis; two of them lie in the view plane, grey (0.5) from the tip on, and the
  // other two run along the axis over the arrow's shaft, drawn after it.
  const cColor white(1, 1, 1, 1), grey(0.5f, 0.5f, 0.5f, 1);
  const float fL = 0.1f * mpFront->GetEngineCamera()->GetOrthoViewSize().x;
  const float fPixel = 1 / PixelsPerUnit();
  const cVector3f vPos = pFlare->GetTranslation();
  struct cCase {
    const char* mpWhat;
    cVector3f mvAt;
    const cColor* mpColor;
    bool mbShown;
  } vCases[] = {
      {"head's fill above", vPos + cVector3f(-0.7f * fL, 1.5f * fPixel, 0), &white, true},
      {"head's fill below", vPos + cVector3f(-0.7f * fL, -1.5f * fPixel, 0), &white, true},
      {"no head against the axis", vPos + cVector3f(0.7f * fL, 1.5f * fPixel, 0), &white, false},
      {"cone edge above", vPos + cVector3f(-1.5f, 1.5f, 0), &grey, true},
      {"cone edge below", vPos + cVector3f(-1.5f, -1.5f, 0), &grey, true},
      {"no cone against the axis", vPos + cVector3f(1.5f, 1.5f, 0), &grey, false},
      {"inside the cone", vPos + cVector3f(-1.5f, 0.5f, 0), &grey, false},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    EXPECT_EQ(Shows(ToScreen(c.mvAt), *c.mpColor, c.mbShown ? 1 : 0), c.mbShown);
  }

  // Unselected, neither arrow nor cone.
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({}));
  for (int i = 0; i < 3; ++i) Frame();
  ShotWithViewports();
  EXPECT_FALSE(Shows(ToScreen(vCases[0].mvAt), white));
  EXPECT_FALSE(Shows(ToScreen(vCases[3].mvAt), grey));
}

}  // namespace
}  // namespace vyke
