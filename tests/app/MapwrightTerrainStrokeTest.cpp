// The terrain sculpted in the running editor as its user does it, input sent through the X server
// to its window: the terrain mode picked in the sidebar, "Visible" ticked in the terrain window, a
// height-map stroke dragged in the perspective view; the raised ground reaches the engine terrain
// and is lit by its new slope in the frame read back, and Ctrl+Z takes the stroke back bit for
// bit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowEditModeSidebar.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "tests/app/TerrainLiveEditorFixture.h"

namespace vyke {
namespace {

class MapwrightTerrainStrokeTest : public test::cTerrainLiveEditorFixture {
 protected:
  // The height map's values as their bits, so equal means bit for bit.
  std::vector<uint32_t> Heights() const {
    const auto* pMap = static_cast<const cHeightMap*>(Terrain()->GetHeightMapLayer()->GetCurrentData());
    std::vector<uint32_t> v;
    for (int y = 0; y < pMap->GetSize().y; ++y)
      for (int x = 0; x < pMap->GetSize().x; ++x) v.push_back(std::bit_cast<uint32_t>(pMap->GetValue(x, y)));
    return v;
  }

  // The surface seen through a point of the view, found along its ray, and the colour the light
  // gives it. The ground's normal, as it is drawn: the central differences of the heights at the
  // texels around the point, interpolated across the cell.
  float Expected(float afX, float afY) {
    cVector3f vStart, vDir;
    const cVector2f vLocal = ViewportPoint(mpView, afX, afY) - ViewportPoint(mpView, 0, 0);
    if (!mpView->UnProject(vLocal, &vStart, &vDir)) return -1;
    cTerrain* pEngine = mpMap->GetEngineWorld()->GetTerrain();
    const auto* pMap = static_cast<const cHeightMap*>(Terrain()->GetHeightMapLayer()->GetCurrentData());
    const float fUnit = Terrain()->GetUnitSize();
    const float fSize = static_cast<float>(pMap->GetSize().x);
    for (float t = 0; t < 200; t += 0.005f) {
      const cVector3f v = vStart + vDir * t;
      float h = 0;
      cVector3f n;
      if (!pEngine->GetWorldPosHeightAndNormal(v, h, n) || v.y > h) continue;
      const cVector2f vTexel = cVector2f(v.x, v.z) / fUnit + cVector2f(fSize / 2, fSize / 2);
      const cVector2f vCell(std::floor(vTexel.x), std::floor(vTexel.y));
      const cVector2f f = vTexel - vCell;
      cVector3f vNormal(0, 0, 0);
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const float w = (i ? f.x : 1 - f.x) * (j ? f.y : 1 - f.y);
          vNormal += pMap->GetNormalAtTexelPos(vCell + cVector2f(i + 0.5f, j + 0.5f),
                                               2 * fUnit / Terrain()->GetMaxHeight()) * w;
        }
      vNormal.Normalize();
      const float fWrap = mpMap->GetDirLight()->GetTranslucency() * mpMap->GetDirLight()->GetTranslucency() * 0.5f;
      return ToneMapped(mpView, kLight * kLight * std::fmax((vNormal.y + fWrap) / (1 + fWrap), 0.0f));
    }
    return -1;
  }
};

TEST_F(MapwrightTerrainStrokeTest, AStrokeDraggedInTheViewRaisesTheLitGroundAndCtrlZTakesItBack) {
  cWidgetButton* pModeButton = SidebarButton(mpMode);
  ASSERT_NE(pModeButton, nullptr);
  ASSERT_NO_FATAL_FAILURE(LightFromAbove(mpMap, mpView, kLight));
  const std::vector<uint32_t> vBefore = Heights();
  size_t lSteps = 0;

  // The mode from the sidebar; its window, by screenshot against its layout: "Create Terrain"
  // 100 x 25 at (10, 10) on the window's background, the "Visible" box at (115, 18) shown
  // another way once ticked.
  ClickWidget(pModeButton);
  auto* pWindow = dynamic_cast<cEdWindowTerrain*>(mpMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  auto At = [&](float afX, float afY) {
    const cVector3f vOrigin = pWindow->GetBGWidget()->GetGlobalPosition();
    return ShotAt(cVector2f(vOrigin.x + afX, vOrigin.y + afY));
  };
  // The box's pixels, 14 units square from its corner.
  auto Box = [&] {
    std::vector<test::cRgb> v;
    for (float y = 17; y < 31; y += 1)
      for (float x = 114; x < 128; x += 1) v.push_back(At(x, y));
    return v;
  };
  std::vector<test::cRgb> vUnticked;
  Do([&] {
    EXPECT_EQ(mpEditor->GetActiveEditMode(), mpMode);
    EXPECT_FALSE(Terrain()->IsActive());
    Shot();
    const test::cRgb background = At(5, 60);
    const struct {
      cVector2f mvAt;
      bool mbBackground;
    } kCases[] = {{{5, 22}, true},   {{60, 5}, true},   {{60, 39}, true},  {{60, 14}, false},
                  {{14, 22}, false}, {{106, 22}, false}, {{60, 31}, false}};
    for (const auto& c : kCases)
      EXPECT_EQ(test::Near(At(c.mvAt.x, c.mvAt.y), background, 3.0f / 255), c.mbBackground)
          << c.mvAt.x << ", " << c.mvAt.y;
    vUnticked = Box();
  });
  // "Visible" ticked: the terrain is on.
  ClickWidget(pWindow->GetVisibleInput()->GetInputWidget(), 6);
  Do([&] {
    EXPECT_TRUE(Terrain()->IsActive());
    Shot();
    const std::vector<test::cRgb> vTicked = Box();
    int lChanged = 0;
    for (size_t i = 0; i < vTicked.size(); ++i) lChanged += test::Near(vTicked[i], vUnticked[i], 0.1f) ? 0 : 1;
    EXPECT_GE(lChanged, 4);
  });
  // The sub-mode picked in the chooser: its list opened by its arrow button, Texture clicked one
  // row below HeightMap, then HeightMap again.
  for (int lRow : {1, 0}) {
    ChooseRow(pWindow->GetSubModeInput(), lRow);
    Do([this, lRow] { EXPECT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(lRow)) << lRow; });
  }
  Frames(10);
  Do([&] {
    EXPECT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(0));
    lSteps = UndoSteps();
    Shot();
    // Flat ground under the light from above: the full colour.
    EXPECT_NEAR(Median(mpView, 0.3f, 0.8f), Expected(0.3f, 0.8f), kTolerance);
  });

  // The stroke raises the ground around the origin, held until the hill is steep enough for its
  // slope to show.
  Stroke(3.0f);
  Frames(10);
  std::vector<uint32_t> vStroke;
  Do([&] {
    // One step, and the engine terrain shows the editor's heights.
    EXPECT_EQ(UndoSteps(), lSteps + 1);
    vStroke = Heights();
    EXPECT_NE(vStroke, vBefore);
    cTerrain* pEngine = mpMap->GetEngineWorld()->GetTerrain();
    EXPECT_EQ(pEngine->mpHeightMap, Terrain()->GetHeightMapLayer()->GetCurrentData());
    float fHeight = 0;
    cVector3f vNormal;
    ASSERT_TRUE(pEngine->GetWorldPosHeightAndNormal(cVector3f(0, 0, 0), fHeight, vNormal));
    EXPECT_GT(fHeight, 0.5f);
    EXPECT_FLOAT_EQ(fHeight, Terrain()->GetHeightAtPosition(cVector2f(0, 0)));

    // Across the hill: each point lit by the cosine of its slope, and the steepest seen clearly
    // darker than the flat ground.
    Shot();
    const float fFlat = Expected(0.3f, 0.8f);
    float fDarkest = fFlat;
    for (float x = 0.40f; x <= 0.601f; x += 0.025f) {
      for (float y : {0.47f, 0.5f, 0.53f}) {
        const float fWant = Expected(x, y);
        EXPECT_NEAR(Median(mpView, x, y), fWant, kTolerance) << x << ", " << y;
        fDarkest = std::fmin(fDarkest, fWant);
      }
    }
    EXPECT_LT(fDarkest, fFlat - 2 * kTolerance);
  });

  // Ctrl+Z: the heights as they were, bit for bit, and the ground flat again in the frame.
  Press(XK_z, true);
  Frames(10);
  Do([&] {
    EXPECT_EQ(UndoSteps(), lSteps);
    EXPECT_TRUE(Heights() == vBefore);
    Shot();
    for (float x : {0.45f, 0.5f, 0.55f}) EXPECT_NEAR(Median(mpView, x, 0.53f), Expected(0.3f, 0.8f), kTolerance) << x;
  });
  // Ctrl+Y brings the stroke back as it was.
  Press(XK_y, true);
  Frames(3);
  Do([&] { EXPECT_TRUE(Heights() == vStroke); });
  RunScript();
}

}  // namespace
}  // namespace vyke
