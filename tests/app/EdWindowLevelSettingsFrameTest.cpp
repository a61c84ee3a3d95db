// A level setting changed in "Level Settings" as its user does it, input sent through the X
// server to the running editor's window: the window opened from Edit > Level Settings, the
// directional light's "Brightness" typed, or the fog's "Start" and "End"; the next frames show the
// ground lit by the new value, or fogged by the new range.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/EdWindowLevelSettings.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTabFrame.h"
#include "tests/app/LiveEditorFixture.h"

namespace vyke {
namespace {

class EdWindowLevelSettingsFrameTest : public test::cLiveEditorFixture {
 protected:
  cWidgetMenuItem* MenuItem(const std::vector<cWidgetMenuItem*>& avItems, const tWString& asText) const {
    for (cWidgetMenuItem* pItem : avItems)
      if (pItem->GetText() == asText) return pItem;
    return nullptr;
  }
  cEdWindowLevelSettings* Find() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (pWindow->GetName() == cEdWindowLevelSettings::kName) return dynamic_cast<cEdWindowLevelSettings*>(pWindow);
    return nullptr;
  }
  // Opens the window from Edit > Level Settings.
  void OpenFromMenu() {
    auto* pMenu = dynamic_cast<iEdMenu*>(mpEditor->GetWindowHandler()->GetMainWindow()->GetMenu());
    ASSERT_TRUE(pMenu && pMenu->GetMainMenu());
    cWidgetMenuItem* pEdit = MenuItem(pMenu->GetMainMenu()->GetMenuItems(), u"Edit");
    ASSERT_NE(pEdit, nullptr);
    ASSERT_NE(pEdit->GetChildMenu(), nullptr);
    ClickWidget(pEdit);
    Click([this, pEdit] { return Centre(MenuItem(pEdit->GetChildMenu()->GetMenuItems(), u"Level Settings")); });
  }
  // A number box's text replaced by the typed value, then Return.
  void TypeInto(iEdInput** appInput, const std::string& asValue) {
    Click([appInput] {
      const cVector3f v = (*appInput)->GetInputWidget()->GetGlobalPosition();
      return cVector2f(v.x + 4, v.y + (*appInput)->GetInputWidget()->GetSize().y * 0.5f);
    });
    for (int i = 0; i < 8; ++i) Press(XK_BackSpace);
    for (int i = 0; i < 8; ++i) Press(XK_Delete);
    Type(asValue);
    Press(XK_Return);
  }
  static cVector2f Centre(iWidget* apWidget) {
    const cVector3f v = apWidget->GetGlobalPosition();
    return cVector2f(v.x + apWidget->GetSize().x * 0.5f, v.y + apWidget->GetSize().y * 0.5f);
  }
};

TEST_F(EdWindowLevelSettingsFrameTest, TheDirectionalLightsBrightnessShowsInTheNextFrames) {
  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
  ASSERT_NE(pMap, nullptr);
  cEdMainEditionViewport* pView = PerspectiveViewport();
  ASSERT_NE(pView, nullptr);
  constexpr float kLight = 0.5f;
  ASSERT_NO_FATAL_FAILURE(LightFromAbove(pMap, pView, kLight));
  pMap->GetTerrain()->SetActive(true);

  // Flat ground below the light, where the window will not cover the view: c² × brightness.
  const float fX = 0.3f, fY = 0.85f;
  Frames(5);
  Do([&] {
    Shot();
    EXPECT_NEAR(Median(pView, fX, fY), ToneMapped(pView, kLight * kLight), 0.02f);
  });
  ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
  iEdInput* pBrightness = nullptr;
  size_t lSteps = 0;
  Do([&] {
    cEdWindowLevelSettings* pWindow = Find();
    ASSERT_NE(pWindow, nullptr);
    pWindow->GetTabFrame()->SetFocusedTab(pWindow->GetTabFrame()->GetTab(u"Directional Light"));
    pBrightness = pWindow->FindInput(u"Directional Light", u"Brightness");
    ASSERT_NE(pBrightness, nullptr);
    lSteps = mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum();
  });
  Frames(2);
  TypeInto(&pBrightness, "2.5");
  Frames(3);
  Do([&] {
    EXPECT_FLOAT_EQ(pMap->GetDirLightBrightness(), 2.5f);
    EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 1);
    Shot();
    EXPECT_NEAR(Median(pView, fX, fY), ToneMapped(pView, kLight * kLight * 2.5f), 0.02f);
  });
  RunScript();
}

// The world's fog over flat ground lit from above: the surface seen at distance d from the camera
// gets the amount a = clamp((d - Start) / (End - Start), 0, 1) ^ falloff, blended in linear light
// with the fog's colour squared by its brightness, then tone mapped. The ranges typed put the
// ground seen wholly before the start, then wholly past the end, then partly in between, where the
// amount follows each point's own distance (the view sits off the frame's origin).
TEST_F(EdWindowLevelSettingsFrameTest, TheFogsStartAndEndTypedShowInTheNextFrames) {
  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
  ASSERT_NE(pMap, nullptr);
  cEdMainEditionViewport* pView = PerspectiveViewport();
  ASSERT_NE(pView, nullptr);
  constexpr float kLight = 0.5f, kFog = 0.9f;
  ASSERT_NO_FATAL_FAILURE(LightFromAbove(pMap, pView, kLight));
  pMap->GetTerrain()->SetActive(true);
  // The level's fog on, and shown: "Show Fog" of the options is off in a fresh configuration.
  pMap->SetShowFog(true);
  pMap->SetFogActive(true);
  pMap->SetSecondaryFogActive(false);
  pMap->SetFogCulling(false);
  pMap->SetFogUnderwater(false);
  pMap->SetFogUseSkybox(false);
  pMap->SetFogNoiseStrength(0);
  pMap->SetFogFalloffExp(1);
  pMap->SetFogBrightness(1);
  pMap->SetFogColor(cColor(kFog, kFog, kFog, 1));
  pMap->SetFogStart(1000);
  pMap->SetFogEnd(2000);

  // Points of flat ground below the window, and their distances from the camera.
  const float kPoints[][2] = {{0.3f, 0.85f}, {0.15f, 0.9f}, {0.45f, 0.95f}};
  auto Distance = [&](float afX, float afY) {
    cVector3f vStart, vDir;
    const cVector2f vLocal = ViewportPoint(pView, afX, afY) - ViewportPoint(pView, 0, 0);
    if (!pView->UnProject(vLocal, &vStart, &vDir) || vDir.y >= 0) return -1.0f;
    const cVector3f vGround = vStart + vDir * (-vStart.y / vDir.y);
    return (vGround - pView->GetEngineCamera()->GetPosition()).Length();
  };
  auto Expected = [&](float afD) {
    const float fStart = pMap->GetFogStart(), fEnd = pMap->GetFogEnd();
    const float a = std::clamp((afD - fStart) / std::fmax(fEnd - fStart, 0.0001f), 0.0f, 1.0f);
    return ToneMapped(pView, kLight * kLight * (1 - a) + kFog * kFog * a);
  };
  auto Check = [&](const char* asWhen) {
    Shot();
    for (const auto& p : kPoints) {
      const float d = Distance(p[0], p[1]);
      ASSERT_GT(d, 0) << p[0] << ", " << p[1];
      EXPECT_NEAR(Median(pView, p[0], p[1]), Expected(d), 0.02f) << asWhen << ": " << p[0] << ", " << p[1] << " at " << d;
    }
  };
  Frames(5);
  Do([&] {
    // Ground between 5 and 20 units away: the ranges typed below put it on one side of the fog.
    for (const auto& p : kPoints) {
      EXPECT_GT(Distance(p[0], p[1]), 5);
      EXPECT_LT(Distance(p[0], p[1]), 20);
    }
    Check("no fog before 1000");
  });
  ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
  iEdInput* pStart = nullptr;
  iEdInput* pEnd = nullptr;
  size_t lSteps = 0;
  Do([&] {
    cEdWindowLevelSettings* pWindow = Find();
    ASSERT_NE(pWindow, nullptr);
    pWindow->GetTabFrame()->SetFocusedTab(pWindow->GetTabFrame()->GetTab(u"Fog"));
    pStart = pWindow->FindInput(u"Fog", u"Start");
    pEnd = pWindow->FindInput(u"Fog", u"End");
    ASSERT_TRUE(pStart && pEnd);
    lSteps = mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum();
    // The points stay clear of the window.
    const cVector3f vPos = pWindow->GetBGWidget()->GetGlobalPosition();
    const cVector2f vSize = pWindow->GetBGWidget()->GetSize();
    for (const auto& p : kPoints) {
      const cVector2f v = ViewportPoint(pView, p[0], p[1]);
      EXPECT_FALSE(v.x > vPos.x - 4 && v.x < vPos.x + vSize.x + 4 && v.y > vPos.y - 4 && v.y < vPos.y + vSize.y + 4)
          << p[0] << ", " << p[1];
    }
  });
  Frames(2);
  // "End" 5 before "Start" 1000: no length, nothing fogged; "Start" 1 then: all past the end.
  TypeInto(&pEnd, "5");
  Frames(3);
  Do([&] {
    EXPECT_FLOAT_EQ(pMap->GetFogEnd(), 5);
    EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 1);
    Check("end 5 before start 1000");
  });
  TypeInto(&pStart, "1");
  Frames(3);
  Do([&] {
    EXPECT_FLOAT_EQ(pMap->GetFogStart(), 1);
    EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 2);
    Check("fog from 1 to 5");
    EXPECT_NEAR(Median(pView, kPoints[0][0], kPoints[0][1]), ToneMapped(pView, kFog * kFog), 0.02f);
  });
  // "End" 40 and "Start" 20: the ground before the fog again.
  TypeInto(&pEnd, "40");
  TypeInto(&pStart, "20");
  Frames(3);
  Do([&] {
    EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 4);
    Check("fog from 20 to 40");
    EXPECT_NEAR(Median(pView, kPoints[0][0], kPoints[0][1]), ToneMapped(pView, kLight * kLight), 0.02f);
  });
  // "Start" 8 and "End" 16: the ground partly fogged, each point by its own distance.
  TypeInto(&pStart, "8");
  TypeInto(&pEnd, "16");
  Frames(3);
  Do([&] {
    EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 6);
    for (const auto& p : kPoints) {
      const float d = Distance(p[0], p[1]);
      EXPECT_TRUE(d > 8.5f && d < 15.5f) << p[0] << ", " << p[1] << " at " << d;
    }
    Check("fog from 8 to 16");
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
