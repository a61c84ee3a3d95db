// A fog area's box in the level editor's front view: sized and turned through its pane, the
// selected area shows the box its size and turn make, in white, and nothing of it once unselected.

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editmodes/EdLowerToolbarLevel.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/panes/EdEditPaneFogArea.h"
#include "editor/world/EdObjFogArea.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "tests/app/EnlargedFrontViewFixture.h"

namespace vyke {
namespace {

class MapwrightFogAreaBoxTest : public test::cEnlargedFrontViewFixture {
 protected:
  void Shot() {
    mpFront->SetNeedsRedraw();
    for (int i = 0; i < 3; ++i) Frame();
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    ReadBack();
  }
  // A white line through a window point or one pixel beside it. The view's image resamples the
  // one-pixel lines, so a line falling between two pixels shares itself between them over the
  // background's grey (0.3): each keeps at least half the way to white, and stays grey, not red.
  bool White(const cVector3f& avWorld) {
    const cVector2f vAt = ToScreen(avWorld);
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) {
        const cColor c = Pixel(vAt.x + x, vAt.y + y);
        if (std::min({c.r, c.g, c.b}) >= 0.6f && Near(c, cColor(c.r, c.r, c.r, 1), 0.05f)) return true;
      }
    return false;
  }

};

TEST_F(MapwrightFogAreaBoxTest, TheSelectedAreaShowsItsSizedTurnedBoxInWhite) {
  // Red fog, so that only the box's lines are white.
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("FogArea");
  pElement->SetAttributeInt("ID", 7);
  pElement->SetAttributeString("Name", "Mist");
  pElement->SetAttributeColor("Color", cColor(1, 0, 0, 1));
  pElement->SetAttributeVector3f("WorldPos", cVector3f(0.5f, -1, 0));
  auto* pArea = Load<cEdObjFogArea>(u"FogArea", pElement);
  ASSERT_NE(pArea, nullptr);
  auto* pPane = Select<cEdEditPaneFogArea>(pArea);
  ASSERT_NE(pPane, nullptr);
  const char* kSize[] = {"4", "2", "6"};
  for (int i = 0; i < 3; ++i) Enter(pPane, u"General", pPane->GetScaleInput(), kSize[i], i);
  ASSERT_EQ(pArea->GetScale(), cVector3f(4, 2, 6));
  const cVector3f vPos = pArea->GetTranslation();

  // The unit box scaled to 4 x 2 x 6 about the area's position: in the front view its sides lie
  // 2 left and right of it and 1 above and below. Unturned, then a quarter turn about z through the
  // pane, which lays the 4 along y and the 2 along x.
  struct cCase {
    const char* msName;
    const char* msTurn;
    float mfHalfX, mfHalfY;
  } kCases[] = {{"unturned", nullptr, 2, 1}, {"a quarter turn about z", "90", 1, 2}};
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msName);
    if (c.msTurn) Enter(pPane, u"General", pPane->GetRotationInput(), c.msTurn, 2);
    Shot();
    const float fX = c.mfHalfX, fY = c.mfHalfY;
    const cVector3f vSides[] = {vPos + cVector3f(-fX, 0.5f * fY, 0), vPos + cVector3f(fX, 0.5f * fY, 0),
                                vPos + cVector3f(0.5f * fX, -fY, 0), vPos + cVector3f(0.5f * fX, fY, 0)};
    for (const cVector3f& v : vSides) EXPECT_TRUE(White(v)) << "side at " << v.x << ", " << v.y;
    // Inside the box, away from the icon at its centre, and where the other way round's sides
    // (and the unscaled box's) would lie: no line.
    EXPECT_FALSE(White(vPos + cVector3f(-0.6f * fX, -0.6f * fY, 0)));
    EXPECT_FALSE(White(vPos + cVector3f(-0.5f, 0.3f * fY, 0)));
    EXPECT_FALSE(White(vPos + cVector3f(-fY, 0.3f * fY, 0))) << "the other turn's side";
  }

  // Unselected, no box.
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({}));
  Shot();
  const cVector3f vLeft = vPos + cVector3f(-1, 1, 0), vTop = vPos + cVector3f(0.5f, 2, 0);
  EXPECT_FALSE(White(vLeft));
  EXPECT_FALSE(White(vTop));
}

}  // namespace
}  // namespace vyke
