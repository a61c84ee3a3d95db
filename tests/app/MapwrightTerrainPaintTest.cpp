// A blend layer painted in the running editor as its user does it, input sent through the X server
// to its window: the terrain switched on, the "Texture" sub-mode picked, "+" adding a layer, the
// base material and the painted channel's material each a flat colour written by the test, a
// stroke dragged in the perspective view. The painted ground shows the layer's colour mixed over
// the base by its weight, lit by the light from above, the rest keeps the base colour, and Ctrl+Z
// takes the stroke back bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/Editor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputValues.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDataMapHelper.h"
#include "editor/terrain/EdTerrainEditSubModeLayeredPane.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/terrain/EdTerrainMaterialPane.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "tests/app/TerrainLiveEditorFixture.h"

namespace vyke {
namespace {

// A 4 x 4 texture of one colour, as DDS.
void WriteFlatTexture(const tWString& asPath, unsigned char alRed, unsigned char alGreen, unsigned char alBlue) {
  cBitmap bitmap;
  bitmap.SetUpData(1, 1);
  bitmap.SetPixelFormat(ePixelFormat_BGRA);
  bitmap.SetSize(cVector3l(4, 4, 1));
  std::vector<unsigned char> vBytes;
  for (int i = 0; i < 16; ++i) vBytes.insert(vBytes.end(), {alBlue, alGreen, alRed, 255});
  bitmap.GetData(0, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
  cBitmapLoaderDDS writer;
  ASSERT_TRUE(writer.SaveBitmap(&bitmap, asPath, 0));
}

class MapwrightTerrainPaintTest : public test::cTerrainLiveEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cTerrainLiveEditorFixture::SetUp());
    for (const char* sName : {"base", "moss"})
      mHome.Folder().Write(std::string("paint/") + sName + ".mat",
                           std::string(R"(<Material><Main Type="terrain" /><TextureUnits><Diffuse File=")") + sName +
                               R"(.dds" /></TextureUnits></Material>)");
    ASSERT_NO_FATAL_FAILURE(WriteFlatTexture(mHome.Folder().Path("paint/base.dds"), kBase, kBase, kBase));
    ASSERT_NO_FATAL_FAILURE(WriteFlatTexture(mHome.Folder().Path("paint/moss.dds"), kMoss, kMoss, kMoss));
    mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("paint"), false);
  }
  cEdTerrainBlendLayer* Layer() const { return Terrain()->GetBlendLayerNum() > 0 ? Terrain()->GetBlendLayer(0) : nullptr; }
  // The layer's weights, four bytes a texel in R, G, B, A order, one channel each.
  std::vector<unsigned char> Weights() const {
    cEdTerrainBlendLayer* pLayer = Layer();
    tEdTerrainDataMap* pData = pLayer->GetCurrentData();
    const cVector2l vSize = pLayer->GetHelper()->GetSize(pData);
    const unsigned char* pBytes = pLayer->GetHelper()->GetData(pData);
    return std::vector<unsigned char>(pBytes, pBytes + static_cast<size_t>(vSize.x * vSize.y * 4));
  }

  // Where a point of the view meets the flat ground at height 0.
  bool GroundAt(float afX, float afY, cVector3f& avPos) {
    cVector3f vStart, vDir;
    const cVector2f vLocal = ViewportPoint(mpView, afX, afY) - ViewportPoint(mpView, 0, 0);
    if (!mpView->UnProject(vLocal, &vStart, &vDir) || vDir.y >= 0) return false;
    avPos = vStart + vDir * (-vStart.y / vDir.y);
    return true;
  }
  // The weight of a channel at a ground position, from the texels around it as the layer's texture
  // is sampled: bilinear, the layer spread over the whole terrain, centred on the origin.
  float WeightAt(const std::vector<unsigned char>& avWeights, const cVector3f& avPos, int alChannel) {
    const int lSize = Layer()->GetSize();
    const float fWorld = static_cast<float>(Terrain()->GetHeightMapSize()) * Terrain()->GetUnitSize();
    const cVector2f vTexel = (cVector2f(avPos.x, avPos.z) / fWorld + cVector2f(0.5f, 0.5f)) * static_cast<float>(lSize) -
                             cVector2f(0.5f, 0.5f);
    const cVector2f vCell(std::floor(vTexel.x), std::floor(vTexel.y));
    const cVector2f f = vTexel - vCell;
    float fWeight = 0;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const int x = std::clamp(static_cast<int>(vCell.x) + i, 0, lSize - 1);
        const int y = std::clamp(static_cast<int>(vCell.y) + j, 0, lSize - 1);
        fWeight += avWeights[static_cast<size_t>((y * lSize + x) * 4 + alChannel)] / 255.0f * (i ? f.x : 1 - f.x) *
                   (j ? f.y : 1 - f.y);
      }
    return fWeight;
  }
  // The shown red for an albedo on flat ground under the light from above.
  float Lit(float afAlbedo) const { return ToneMapped(mpView, kLight * kLight * afAlbedo); }
  // The blend: the channel's colour mixed over the base by its weight.
  float Expected(const std::vector<unsigned char>& avWeights, float afX, float afY, int alChannel) {
    cVector3f vPos;
    if (!GroundAt(afX, afY, vPos)) return -1;
    const float w = WeightAt(avWeights, vPos, alChannel);
    return Lit(kBase / 255.0f * (1 - w) + kMoss / 255.0f * w);
  }

  static constexpr unsigned char kBase = 90;
  static constexpr unsigned char kMoss = 230;
};

TEST_F(MapwrightTerrainPaintTest, AStrokeOfABlendLayerShowsItsMaterialOverTheBaseAndCtrlZTakesItBack) {
  ASSERT_NO_FATAL_FAILURE(LightFromAbove(mpMap, mpView, kLight));
  mpEditor->GetEditModeHandler()->SetActiveEditMode(mpMode);
  auto* pWindow = dynamic_cast<cEdWindowTerrain*>(mpMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  auto* pSub = static_cast<cTerrainEditSubModeTexture*>(mpMode->GetSubMode(1));
  cTextureSubModePane* pPane = nullptr;
  int lChannel = -1;
  size_t lSteps = 0;
  std::vector<unsigned char> vBefore;

  Frames(3);
  // "Visible" ticked, then "Texture" picked in the chooser, the row below HeightMap.
  ClickWidget(pWindow->GetVisibleInput()->GetInputWidget(), 6);
  ChooseRow(pWindow->GetSubModeInput(), 1);
  Do([&] {
    ASSERT_TRUE(Terrain()->IsActive());
    ASSERT_EQ(mpMode->GetCurrentSubMode(), pSub);
    pPane = dynamic_cast<cTextureSubModePane*>(pSub->GetWindow());
    ASSERT_NE(pPane, nullptr);
    ASSERT_EQ(Terrain()->GetBlendLayerNum(), 0);
    lSteps = UndoSteps();
  });
  // "+": one layer, one step, the sub-mode painting it.
  Click([&] {
    const cVector3f vPos = pPane->GetAddLayerButton()->GetGlobalPosition();
    const cVector2f vSize = pPane->GetAddLayerButton()->GetSize();
    return cVector2f(vPos.x + vSize.x / 2, vPos.y + vSize.y / 2);
  });
  Do([&] {
    ASSERT_EQ(Terrain()->GetBlendLayerNum(), 1);
    EXPECT_EQ(UndoSteps(), lSteps + 1);
    ASSERT_EQ(pSub->GetLayer(), Layer());
    lChannel = pSub->GetTargetChannel();
    ASSERT_GE(lChannel, 0);
    ASSERT_LT(lChannel, 4);
    ASSERT_EQ(pPane->GetLayerMaterialPane()->GetMaterial(), Layer()->GetMaterial(lChannel));
    // The materials through their panes' file inputs.
    pPane->GetBaseMaterialPane()->GetFileInput()->SetValueString(u"base.mat", true);
    pPane->GetLayerMaterialPane()->GetFileInput()->SetValueString(u"moss.mat", true);
  });
  Frames(10);
  Do([&] {
    ASSERT_NE(Terrain()->GetBaseMaterial()->GetMaterial(), nullptr);
    ASSERT_NE(Layer()->GetMaterial(lChannel)->GetMaterial(), nullptr);
    vBefore = Weights();
    lSteps = UndoSteps();
    Shot();
    // Nothing painted yet: the base colour everywhere.
    for (float x : {0.3f, 0.5f, 0.7f}) EXPECT_NEAR(Median(mpView, x, 0.6f), Lit(kBase / 255.0f), kTolerance) << x;
  });

  // The stroke paints around the origin; the pointer then leaves the view so the brush's outline
  // is not drawn over it.
  Stroke();
  MoveTo(cVector2f(2, 2));
  Frames(10);
  std::vector<unsigned char> vStroke;
  Do([&] {
    EXPECT_EQ(UndoSteps(), lSteps + 1);
    vStroke = Weights();
    ASSERT_NE(vStroke, vBefore);
    // Only the painted channel changed.
    for (size_t i = 0; i < vStroke.size(); ++i) {
      if (static_cast<int>(i % 4) != lChannel) {
        ASSERT_EQ(vStroke[i], vBefore[i]) << i;
      }
    }
    cVector3f vCentre;
    ASSERT_TRUE(GroundAt(0.5f, 0.5f, vCentre));
    EXPECT_GT(WeightAt(vStroke, vCentre, lChannel), 0.5f);

    // Across the stroke and beyond it: the blend of the two colours by the weight, lit.
    Shot();
    for (float x = 0.30f; x <= 0.701f; x += 0.05f) {
      for (float y : {0.45f, 0.5f, 0.55f, 0.8f})
        EXPECT_NEAR(Median(mpView, x, y), Expected(vStroke, x, y, lChannel), kTolerance) << x << ", " << y;
    }
    EXPECT_GT(Median(mpView, 0.5f, 0.5f), Lit(kBase / 255.0f) + 4 * kTolerance);
    EXPECT_NEAR(Median(mpView, 0.3f, 0.8f), Lit(kBase / 255.0f), kTolerance);
  });

  // Ctrl+Z: one step back, the weights as they were bit for bit, the base colour again.
  Press(XK_z, true);
  Frames(10);
  Do([&] {
    EXPECT_EQ(UndoSteps(), lSteps);
    EXPECT_TRUE(Weights() == vBefore);
    Shot();
    for (float x : {0.45f, 0.5f, 0.55f}) EXPECT_NEAR(Median(mpView, x, 0.5f), Lit(kBase / 255.0f), kTolerance) << x;
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
