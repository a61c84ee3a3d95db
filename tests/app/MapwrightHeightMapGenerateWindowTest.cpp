// The height-map generate pop-up as its user meets it, input sent through the X server to the
// editor's window: opened by "Generate" in the height-map sub-mode's pane, "Sine" chosen from its
// list, "Apply to Terrain" clicked twice writing the preview into the terrain as two undo steps
// while the pop-up stays open, and its close freeing its height map, texture, gui element and
// widgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainEditSubModeLayeredPane.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdWindowTerrainHeightmapGenerate.h"
#include "editor/map/VykeMap.h"
#include "engine/graphics/Graphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/HeightMap.h"
#include "tests/app/TerrainLiveEditorFixture.h"

namespace vyke {
namespace {

class MapwrightHeightMapGenerateWindowTest : public test::cTerrainLiveEditorFixture {
 protected:
  std::vector<cEdWindowTerrainHeightmapGenerate*> Windows() const {
    std::vector<cEdWindowTerrainHeightmapGenerate*> v;
    cEdWindowHandler* pWindows = mpEditor->GetWindowHandler();
    for (const std::list<iEdWindow*>* pList : {&pWindows->GetPendingWindows(), &pWindows->GetLiveWindows()})
      for (iEdWindow* pWindow : *pList)
        if (auto* p = dynamic_cast<cEdWindowTerrainHeightmapGenerate*>(pWindow))
          if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
    return v;
  }
  cEdWindowTerrainHeightmapGenerate* Window() const { return Windows().empty() ? nullptr : Windows().front(); }
  static cVector2f Centre(iWidget* apWidget) {
    return cVector2f(apWidget->GetGlobalPosition().x + apWidget->GetSize().x / 2,
                     apWidget->GetGlobalPosition().y + apWidget->GetSize().y / 2);
  }
  size_t UndoNum() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  bool HeightsArePreview() const {
    const auto* pHeights = static_cast<const cHeightMap*>(Terrain()->GetHeightMapLayer()->GetCurrentData());
    const cHeightMap* pPreview = Window()->GetPreviewHeightMap();
    if (pHeights->GetSize() != pPreview->GetSize()) return false;
    for (int y = 0; y < pHeights->GetSize().y; ++y)
      for (int x = 0; x < pHeights->GetSize().x; ++x)
        if (pHeights->GetValue(x, y) != pPreview->GetValue(x, y)) return false;
    return true;
  }

  size_t mlWidgets = 0, mlTextures = 0, mlMaps = 0, mlSteps = 0;
  cGuiGfxElement* mpLastGfx = nullptr;
};

TEST_F(MapwrightHeightMapGenerateWindowTest, GenerateOpensThePopUpWhoseApplyAddsAStrokeEachClickAndWhoseCloseFreesIt) {
  ClickWidget(SidebarButton(mpMode));
  Frames(3);
  Do([this] {
    ASSERT_EQ(mpEditor->GetActiveEditMode(), mpMode);
    ASSERT_EQ(mpMode->GetCurrentSubMode(), mpMode->GetSubMode(0));
    ASSERT_TRUE(Windows().empty());
    mlWidgets = mpSet->GetWidgetList().size();
    mlTextures = mpEngine->GetGraphics()->GetTextureNum();
    mlMaps = mpEngine->GetGraphics()->GetHeightMapNum();
    mlSteps = UndoNum();
  });
  Click([this] {
    auto* pPane = dynamic_cast<cHeightMapSubModePane*>(mpMode->GetSubMode(0)->GetWindow());
    return Centre(pPane->GetGenerateButton());
  });
  Frames(3);
  // "Sine", the third row of "Generation Type".
  Click([this] {
    iWidget* pBox = Window()->GetTypeInput()->GetInputWidget();
    return cVector2f(pBox->GetGlobalPosition().x + pBox->GetSize().x - 8,
                     pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
  });
  Click([this] {
    iWidget* pBox = Window()->GetTypeInput()->GetInputWidget();
    const float fRow = pBox->GetDefaultFontSize().y + 2;
    return cVector2f(pBox->GetGlobalPosition().x + 20, pBox->GetGlobalPosition().y + pBox->GetSize().y + 9 + fRow * 2.5f);
  });
  Frames(3);
  Do([this] {
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Window()->GetTypeInput()->GetValue(), 2);
    EXPECT_TRUE(Window()->GetGroup(2)->IsVisible());
    EXPECT_FALSE(Window()->GetGroup(0)->IsVisible());
    EXPECT_EQ(mpEngine->GetGraphics()->GetTextureNum(), mlTextures + 1);
    EXPECT_EQ(mpEngine->GetGraphics()->GetHeightMapNum(), mlMaps + 1);
    EXPECT_FALSE(HeightsArePreview());
  });
  for (size_t lClick = 1; lClick <= 2; ++lClick) {
    Click([this] { return Centre(Window()->GetApplyButton()); });
    Frames(3);
    Do([this, lClick] {
      ASSERT_EQ(Windows().size(), 1u) << "the pop-up stays open";
      EXPECT_EQ(UndoNum(), mlSteps + lClick);
      EXPECT_TRUE(HeightsArePreview());
    });
  }
  Do([this] {
    mpLastGfx = Window()->GetPreviewImage()->GetImage();
    ASSERT_TRUE(mpEngine->GetGui()->IsGfxLive(mpLastGfx));
    // The two strokes hold a height map each, on the undo list.
    mlMaps = mpEngine->GetGraphics()->GetHeightMapNum() - 1;
    Window()->SetActive(false);
  });
  Frames(5);
  Do([this] {
    EXPECT_TRUE(Windows().empty());
    EXPECT_FALSE(mpEngine->GetGui()->IsGfxLive(mpLastGfx));
    EXPECT_EQ(mpEngine->GetGraphics()->GetTextureNum(), mlTextures);
    EXPECT_EQ(mpEngine->GetGraphics()->GetHeightMapNum(), mlMaps);
    EXPECT_EQ(mpSet->GetWidgetList().size(), mlWidgets);
    // The strokes stay, each its own step.
    EXPECT_EQ(UndoNum(), mlSteps + 2);
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
