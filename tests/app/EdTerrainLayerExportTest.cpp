// A terrain layer's export in the running editor: the save-file picker offers "*.dds" images and
// the chosen file is written even when the layer is unchanged since the last save.

#include <gtest/gtest.h>

#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/System.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class EdTerrainLayerExportTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }
  // The newest picker's "Save file" button and its visible name box.
  bool FindPicker(cWidgetButton*& apOk, cWidgetTextBox*& apName) {
    apOk = nullptr;
    apName = nullptr;
    for (iWidget* pWidget : mpSet->GetWidgetList()) {
      auto* pButton = dynamic_cast<cWidgetButton*>(pWidget);
      if (pButton && pButton->GetText() == u"Save file") apOk = pButton;
    }
    if (apOk == nullptr) return false;
    for (iWidget* pWidget : mpSet->GetWidgetList()) {
      auto* pBox = dynamic_cast<cWidgetTextBox*>(pWidget);
      if (pBox && pBox->IsVisible() && pBox->GetParent() == apOk->GetParent()) apName = pBox;
    }
    return apName != nullptr;
  }
  // Types the path into the picker and presses its button.
  void Choose(const tWString& asPath) {
    cWidgetButton* pOk = nullptr;
    cWidgetTextBox* pName = nullptr;
    ASSERT_TRUE(FindPicker(pOk, pName));
    pName->SetText(asPath);
    pOk->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
    for (int i = 0; i < 3; ++i) Pass();
  }

  cVykeMap* mpMap = nullptr;
  test::cTempFolder mFolder;
};

TEST_F(EdTerrainLayerExportTest, TheChosenImageIsWrittenEvenWhenTheLayerIsUnchangedSinceTheSave) {
  iEdTerrainLayer* pHeight = mpMap->GetTerrain()->GetHeightMapLayer();
  auto* pMap = static_cast<cHeightMap*>(pHeight->GetCurrentData());
  ASSERT_NE(pMap, nullptr);
  pMap->SetValue(3, 5, 0.5f);
  // Stamped as saved: the map's own image would not be written again, an export is.
  cEdObjectContainer* pMain = mpMap->GetTerrain()->GetMainObjectContainer();
  ASSERT_NE(pMain, nullptr);
  pHeight->SetModifiedStamp(static_cast<int>(pMain->GetSavedStamp()));
  const tWString sPath = mFolder.Path("height.dds");
  ASSERT_TRUE(pHeight->ShowExportDialog());
  EXPECT_TRUE(pHeight->GetExportPath().empty());
  ASSERT_NO_FATAL_FAILURE(Choose(sPath));
  EXPECT_EQ(pHeight->GetExportPath(), sPath);
  ASSERT_TRUE(cSystem::FileExists(sPath));

  // The file holds the layer: read back into a fresh terrain.
  mpMap->GetTerrain()->CreateNew(32, 32, 64, 1, 10);
  ASSERT_TRUE(pHeight->LoadFromFile(sPath));
  pMap = static_cast<cHeightMap*>(pHeight->GetCurrentData());
  EXPECT_EQ(pMap->GetValue(3, 5), 0.5f);
  EXPECT_EQ(pMap->GetValue(4, 5), 0.0f);

  // A name without the extension gets ".dds"; a cancelled picker writes nothing.
  iEdTerrainLayer* pColor = mpMap->GetTerrain()->GetDiffuseColorBlendLayer();
  ASSERT_TRUE(pColor->ShowExportDialog());
  ASSERT_NO_FATAL_FAILURE(Choose(mFolder.Path("color")));
  EXPECT_TRUE(cSystem::FileExists(mFolder.Path("color.dds")));
  ASSERT_TRUE(pColor->ShowExportDialog());
  EXPECT_TRUE(pColor->GetExportPath().empty());
}

}  // namespace
}  // namespace vyke
