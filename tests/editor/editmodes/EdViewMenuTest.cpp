// The View menu of the main viewports: camera mode, render mode and controller items that follow
// the camera, and the grid and axes switches with their shortcuts on the focused viewport.

#include "tests/editor/editmodes/ViewportFixture.h"

#include "editor/editmodes/EdViewMenu.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"

namespace vyke {
namespace {

using test::cViewportFixture;

class EdViewMenuTest : public cViewportFixture {
 protected:
  static std::vector<tWString> Items(cWidgetMenuItem* apParent) {
    std::vector<tWString> v;
    if (apParent && apParent->GetChildMenu())
      for (cWidgetMenuItem* pItem : apParent->GetChildMenu()->GetMenuItems()) v.push_back(pItem->GetText());
    return v;
  }
  static cWidgetMenuItem* Item(cWidgetMenuItem* apParent, int alIdx) {
    return apParent->GetChildMenu()->GetMenuItems()[static_cast<size_t>(alIdx)];
  }
  // As a click on the open menu does; a closed menu's items are hidden.
  static void Press(cWidgetMenuItem* apItem) {
    apItem->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData(), true, true);
  }
};

TEST_F(EdViewMenuTest, TheSubMenusFollowTheCameraMode) {
  cEdViewMenu* pMenu = mpPerspective->GetViewMenu();
  ASSERT_NE(pMenu, nullptr);
  ASSERT_EQ(pMenu->GetCameraModeItems().size(), 2u);
  EXPECT_EQ(pMenu->GetCameraModeItems()[0]->GetText(), u"Front");
  EXPECT_FALSE(pMenu->GetCameraModeItems()[0]->IsChecked());
  EXPECT_TRUE(pMenu->GetCameraModeItems()[1]->IsChecked());
  EXPECT_EQ(Items(pMenu->GetControllerItem()), (std::vector<tWString>{u"Maya", u"Fly"}));
  EXPECT_EQ(Items(pMenu->GetRenderModeItem()), (std::vector<tWString>{u"Shaded", u"Wireframe"}));
  EXPECT_TRUE(Item(pMenu->GetControllerItem(), 0)->IsChecked());

  Press(Item(pMenu->GetControllerItem(), 1));
  Frame({});
  EXPECT_EQ(mpPerspective->GetCamera()->GetCurrentModeState()->GetController()->GetName(), u"Fly");
  EXPECT_TRUE(Item(pMenu->GetControllerItem(), 1)->IsChecked());
  Press(Item(pMenu->GetRenderModeItem(), 1));
  Frame({});
  EXPECT_EQ(mpPerspective->GetRendererIndex(), 1);
  EXPECT_TRUE(Item(pMenu->GetRenderModeItem(), 1)->IsChecked());

  Press(pMenu->GetCameraModeItems()[0]);
  Frame({});
  EXPECT_EQ(mpPerspective->GetCamera()->GetCurrentMode()->GetName(), u"Front");
  EXPECT_TRUE(pMenu->GetCameraModeItems()[0]->IsChecked());
  EXPECT_FALSE(pMenu->GetCameraModeItems()[1]->IsChecked());
  EXPECT_EQ(Items(pMenu->GetControllerItem()), (std::vector<tWString>{u"Ortho"}));
  EXPECT_EQ(Items(pMenu->GetRenderModeItem()), (std::vector<tWString>{u"Wireframe"}));

  // A mode without controllers or render modes leaves both sub-menus empty.
  mpPerspective->GetCamera()->AddCameraMode(new cCamModePerspective(), true);
  mpPerspective->GetCamera()->SetCurrentMode(2);
  Frame({});
  EXPECT_TRUE(Items(pMenu->GetControllerItem()).empty());
  EXPECT_TRUE(Items(pMenu->GetRenderModeItem()).empty());
}

TEST_F(EdViewMenuTest, ShowGridTogglesAndGActsOnTheFocusedViewport) {
  cEdViewMenu* pFrontMenu = mpFront->GetViewMenu();
  ASSERT_TRUE(pFrontMenu->GetShowGridItem()->IsChecked());
  Press(pFrontMenu->GetShowGridItem());
  Frame({});
  EXPECT_FALSE(mpFront->GetShowGrid());
  EXPECT_FALSE(pFrontMenu->GetShowGridItem()->IsChecked());

  // The front view is focused: G gives it its grid back and leaves the other one alone.
  Frame({Key(true, SDLK_g), Key(false, SDLK_g)});
  Frame({});
  EXPECT_TRUE(mpFront->GetShowGrid());
  EXPECT_TRUE(mpPerspective->GetShowGrid());
  const cVector2l v = ImageCentre(mpPerspective);
  MoveTo(v.x, v.y);
  ASSERT_EQ(mpEditor->GetFocusedViewport(), mpPerspective);
  Frame({Key(true, SDLK_g), Key(false, SDLK_g)});
  Frame({Key(true, SDLK_c), Key(false, SDLK_c)});
  Frame({});
  EXPECT_FALSE(mpPerspective->GetShowGrid());
  EXPECT_FALSE(mpPerspective->GetShowAxes());
  EXPECT_TRUE(mpFront->GetShowGrid());
  EXPECT_TRUE(mpFront->GetShowAxes());
}

TEST_F(EdViewMenuTest, TheFocusedViewportIsFramedInRed) {
  Shot();
  // Two pixels wide around the pane's root widget: red on the focused front view only.
  iWidget* pFront = mpFront->GetBGWidget();
  iWidget* pPerspective = mpPerspective->GetBGWidget();
  const cVector3f vFront = pFront->GetGlobalPosition();
  const cVector2f vSize = pFront->GetSize();
  const cColor red(1, 0, 0, 1);
  const int lMidY = static_cast<int>(vFront.y + vSize.y / 2);
  EXPECT_TRUE(Near(Pixel(static_cast<int>(vFront.x), lMidY), red));
  EXPECT_TRUE(Near(Pixel(static_cast<int>(vFront.x + vSize.x) - 1, lMidY), red));
  EXPECT_TRUE(Near(Pixel(static_cast<int>(vFront.x + vSize.x / 2), static_cast<int>(vFront.y + vSize.y) - 1), red));
  EXPECT_FALSE(Near(Pixel(static_cast<int>(vFront.x) + 3, lMidY), red));
  const cVector3f vPersp = pPerspective->GetGlobalPosition();
  EXPECT_FALSE(Near(Pixel(static_cast<int>(vPersp.x + pPerspective->GetSize().x) - 1, lMidY), red));
}

TEST_F(EdViewMenuTest, TheFrameTurnsYellowWhileLeftAltNavigatesOverTheImage) {
  iWidget* pFront = mpFront->GetBGWidget();
  const cVector3f vFront = pFront->GetGlobalPosition();
  const cVector2f vSize = pFront->GetSize();
  const int lMidY = static_cast<int>(vFront.y + vSize.y / 2);
  const cVector2l vCentre = ImageCentre(mpFront);
  MoveTo(vCentre.x, vCentre.y);
  struct cCase {
    bool mbAlt;
    cColor mColor;
  };
  // The left edge of the two-pixel frame: yellow while the controller navigates, else red.
  for (const cCase& c : {cCase{true, cColor(1, 1, 0, 1)}, cCase{false, cColor(1, 0, 0, 1)}}) {
    SCOPED_TRACE(c.mbAlt);
    Frame({Key(c.mbAlt, SDLK_LALT)});
    Frame({});
    Shot();
    EXPECT_TRUE(Near(Pixel(static_cast<int>(vFront.x), lMidY), c.mColor));
    EXPECT_TRUE(Near(Pixel(static_cast<int>(vFront.x + vSize.x) - 1, lMidY), c.mColor));
  }
}

}  // namespace
}  // namespace vyke
