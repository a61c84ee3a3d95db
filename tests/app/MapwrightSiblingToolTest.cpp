// The material input's "+" starts the material editor, a program of its own that is not
// installed beside the editor: the press tells the user so in a message box of the window,
// which its button closes, and the input keeps its value.

#include <gtest/gtest.h>

#include "app/MapwrCreatorModes.h"
#include "editor/framework/EdInputFile.h"
#include "editor/panes/EdWindowDecals.h"
#include "engine/gui/GuiPopUp.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/String.h"
#include "tests/app/CreatorModeFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class MapwrightSiblingToolTest : public test::cCreatorModeFixture {
 protected:
  cGuiPopUpMessageBox* MessageBox() const {
    for (iGuiPopUp* pPopUp : mpEditor->GetSet()->GetPopUps())
      if (auto* pBox = dynamic_cast<cGuiPopUpMessageBox*>(pPopUp)) return pBox;
    return nullptr;
  }
};

TEST_F(MapwrightSiblingToolTest, TheMaterialEditorButtonSaysInTheWindowThatTheProgramIsNotThere) {
  AddAssets("decals", {{"paint.mat", "<Material><Main Type=\"decal\" BlendMode=\"Mul\" /><TextureUnits /></Material>"}});
  auto* pMode = PickMode<cEdEditModeDecals>(u"Decals");
  ASSERT_NE(pMode, nullptr);
  auto* pWindow = dynamic_cast<cEdWindowDecals*>(pMode->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  cEdInputMaterial* pInput = pWindow->GetMaterialInput();
  pInput->SetValueString(u"paint.mat", true);
  ASSERT_NE(pInput->GetEditButton(), nullptr);
  ASSERT_EQ(MessageBox(), nullptr);

  test::cLogCapture log;
  ClickWidget(pInput->GetEditButton());
  Frame({});
  EXPECT_EQ(log.CountContaining("The program './Tintwright.exe' is not available"), 1);
  cGuiPopUpMessageBox* pBox = MessageBox();
  ASSERT_NE(pBox, nullptr) << "the press shows the user nothing";
  const tString sText = cString::To8Char(pBox->GetLabel()->GetText());
  EXPECT_NE(sText.find("material editor './Tintwright.exe' is not available"), tString::npos) << sText;
  // The box stands inside the program's window, its one button on it.
  const cVector3f vBox = pBox->GetWindow()->GetGlobalPosition();
  const cVector2f vScreen = mpEditor->GetSet()->GetVirtualSize();
  EXPECT_GE(vBox.x, 0);
  EXPECT_GE(vBox.y, 0);
  EXPECT_LE(vBox.x + pBox->GetWindow()->GetSize().x, vScreen.x);
  EXPECT_LE(vBox.y + pBox->GetWindow()->GetSize().y, vScreen.y);
  ASSERT_NE(pBox->GetButton(0), nullptr);
  EXPECT_EQ(pBox->GetButton(1), nullptr);

  ClickWidget(pBox->GetButton(0));
  Frame({});
  EXPECT_EQ(MessageBox(), nullptr) << "\"OK\" leaves the box open";
  EXPECT_EQ(pInput->GetValueAsString(), "paint.mat");
}

}  // namespace
}  // namespace vyke
