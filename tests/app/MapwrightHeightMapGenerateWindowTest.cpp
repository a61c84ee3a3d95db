// The height-map generate pop-up as its user meets it, input sent through the X server to the
// editor's window: opened by "Generate" in the height-map sub-mode's pane, "Sine" chosen from its
// list, "Apply to Terrain" clicked twice writing the preview into the terrain as two undo steps
// while the pop-up stays open, and its close freeing its height map, texture, gui element and
// widgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputNumber.h"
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
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Generate.h"
#include "engine/setup/Engine.h"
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
  cEdWindowTerrainHeightmapGenerate* mpFirst = nullptr;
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

// A click on "Generate" while its pop-up is open is refused: the one "Generate Heightmap" stays,
// with its preview, and the refused one leaves no height map, texture or widget behind; once it
// is closed, the next click opens a new one.
TEST_F(MapwrightHeightMapGenerateWindowTest, AClickOnGenerateWhileItsPopUpIsOpenIsRefusedAndAfterTheCloseOpensANewOne) {
  ClickWidget(SidebarButton(mpMode));
  Frames(3);
  auto ClickGenerate = [this] {
    Click([this] {
      auto* pPane = dynamic_cast<cHeightMapSubModePane*>(mpMode->GetSubMode(0)->GetWindow());
      return Centre(pPane->GetGenerateButton());
    });
    Frames(3);
  };
  ClickGenerate();
  Do([this] {
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Window()->GetName(), u"Generate Heightmap");
    mpFirst = Window();
    // The second click reaches the pane's button, not the pop-up over it.
    auto* pPane = dynamic_cast<cHeightMapSubModePane*>(mpMode->GetSubMode(0)->GetWindow());
    const cVector2f vButton = Centre(pPane->GetGenerateButton());
    iWidget* pBG = Window()->GetBGWidget();
    const cVector3f vAt = pBG->GetGlobalPosition();
    EXPECT_FALSE(vButton.x >= vAt.x && vButton.x < vAt.x + pBG->GetSize().x && vButton.y >= vAt.y &&
                 vButton.y < vAt.y + pBG->GetSize().y);
    mpLastGfx = Window()->GetPreviewImage()->GetImage();
    mlWidgets = mpSet->GetWidgetList().size();
    mlTextures = mpEngine->GetGraphics()->GetTextureNum();
    mlMaps = mpEngine->GetGraphics()->GetHeightMapNum();
  });
  ClickGenerate();
  Do([this] {
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Window(), mpFirst);
    EXPECT_TRUE(Window()->IsActive());
    EXPECT_TRUE(mpEngine->GetGui()->IsGfxLive(mpLastGfx));
    EXPECT_EQ(Window()->GetPreviewImage()->GetImage(), mpLastGfx);
    EXPECT_EQ(mpEngine->GetGraphics()->GetTextureNum(), mlTextures);
    EXPECT_EQ(mpEngine->GetGraphics()->GetHeightMapNum(), mlMaps);
    EXPECT_EQ(mpSet->GetWidgetList().size(), mlWidgets);
    Window()->SetActive(false);
  });
  Frames(3);
  Do([this] { EXPECT_TRUE(Windows().empty()); });
  ClickGenerate();
  Do([this] {
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Window()->GetName(), u"Generate Heightmap");
    EXPECT_EQ(mpEngine->GetGraphics()->GetTextureNum(), mlTextures);
    EXPECT_EQ(mpEngine->GetGraphics()->GetHeightMapNum(), mlMaps);
    Window()->SetActive(false);
  });
  Frames(3);
  RunScript();
}

// The inputs driven from the window: "Fractal Noise" chosen, "Use Abs results" clicked on and
// off, each click making a preview of the generate module's noise with the flag as it is; then
// "Flat" chosen and 0.3 typed into "Height", which fills the preview with 0.3 as it is.
TEST_F(MapwrightHeightMapGenerateWindowTest, TheNoiseFlagBothWaysAndATypedHeightRemakeThePreview) {
  ClickWidget(SidebarButton(mpMode));
  Frames(3);
  Click([this] {
    auto* pPane = dynamic_cast<cHeightMapSubModePane*>(mpMode->GetSubMode(0)->GetWindow());
    return Centre(pPane->GetGenerateButton());
  });
  Frames(3);
  auto ChooseType = [this](int alRow) {
    Click([this] {
      iWidget* pBox = Window()->GetTypeInput()->GetInputWidget();
      return cVector2f(pBox->GetGlobalPosition().x + pBox->GetSize().x - 8,
                       pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
    });
    Click([this, alRow] {
      iWidget* pBox = Window()->GetTypeInput()->GetInputWidget();
      const float fRow = pBox->GetDefaultFontSize().y + 2;
      return cVector2f(pBox->GetGlobalPosition().x + 20,
                       pBox->GetGlobalPosition().y + pBox->GetSize().y + 9 + fRow * (alRow + 0.5f));
    });
    Frames(3);
  };
  // Whether the preview is the noise of the default parameters with the flag given, at a few texels.
  auto IsNoise = [this](bool abAbs) {
    const cHeightMap* pPreview = Window()->GetPreviewHeightMap();
    cFractalNoiseParams params;
    params.mbUseAbsResult = abAbs;
    const int lN = pPreview->GetSize().x;
    for (const cVector2l& v : {cVector2l(0, 0), cVector2l(13, 41), cVector2l(lN - 1, 3), cVector2l(30, 50)}) {
      const float fNoise = mpEngine->GetGenerate()->FractalNoise2D(
          cVector2f(static_cast<float>(v.x), static_cast<float>(v.y)) * (1.0f / 60.0f), params);
      if (std::fabs(pPreview->GetValue(v.x, v.y) - std::clamp(fNoise * 0.5f + 0.5f, 0.0f, 1.0f)) > 1e-6f) return false;
    }
    return true;
  };
  ChooseType(1);
  Do([this, IsNoise] {
    ASSERT_EQ(Windows().size(), 1u);
    ASSERT_EQ(Window()->GetTypeInput()->GetValue(), 1);
    EXPECT_TRUE(Window()->GetGroup(1)->IsVisible());
    EXPECT_FALSE(Window()->GetUseAbsInput()->GetValue());
    EXPECT_TRUE(IsNoise(false));
    EXPECT_FALSE(IsNoise(true)) << "the signed and the absolute noise must differ at the texels read";
  });
  for (bool bAbs : {true, false}) {
    Click([this] {
      iWidget* pBox = Window()->GetUseAbsInput()->GetInputWidget();
      return cVector2f(pBox->GetGlobalPosition().x + 6, pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
    });
    Frames(2);
    Do([this, bAbs, IsNoise] {
      EXPECT_EQ(Window()->GetUseAbsInput()->GetValue(), bAbs);
      EXPECT_TRUE(IsNoise(bAbs)) << "the flag clicked to " << bAbs;
    });
  }
  ChooseType(0);
  Click([this] {
    iWidget* pBox = Window()->GetHeightInput()->GetInputWidget();
    return cVector2f(pBox->GetGlobalPosition().x + 4, pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
  });
  for (int i = 0; i < 8; ++i) Press(XK_BackSpace);
  for (int i = 0; i < 8; ++i) Press(XK_Delete);
  Type("0.3");
  Press(XK_Return);
  Frames(2);
  Do([this] {
    ASSERT_EQ(Window()->GetTypeInput()->GetValue(), 0);
    EXPECT_FLOAT_EQ(Window()->GetHeightInput()->GetValue(), 0.3f);
    const cHeightMap* pPreview = Window()->GetPreviewHeightMap();
    const int lN = pPreview->GetSize().x;
    for (int y = 0; y < lN; ++y)
      for (int x = 0; x < lN; ++x) ASSERT_FLOAT_EQ(pPreview->GetValue(x, y), 0.3f) << x << "," << y;
    Window()->SetActive(false);
  });
  Frames(3);
  RunScript();
}

}  // namespace
}  // namespace vyke
