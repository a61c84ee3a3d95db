// The lens flares' creator window on the real window: flares placed by clicks in the front view
// take each block's switch, colour and size for their own kind of flare, and each draws a
// multi-iris seed of its own.

#include "editor/panes/EdWindowLensFlares.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editor/editmodes/EdEditModeObjectCreator.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdObjLensFlare.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdProp.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"
#include "tests/editor/editmodes/ViewportFixture.h"

namespace vyke::test {
namespace {

class cPlacedFlares : public cEdWindowLensFlares {
 public:
  using cEdWindowLensFlares::cEdWindowLensFlares;
  void OnCreateLayout() override {
    SetPosition(cVector3f(805, 0, 5));
    SetSize(cVector2f(215, 570));
    cEdWindowLensFlares::OnCreateLayout();
  }
};

class cFlaresMode : public iEdEditModeScnObjCreator {
 public:
  explicit cFlaresMode(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Lens Flares") {}
  iEdObjectType* CreateType() override { return new cTypeLensFlare(); }
  iEdWindow* CreateWindow() override { return mpWindow = new cPlacedFlares(this); }
  cPlacedFlares* mpWindow = nullptr;
};

class EdWindowLensFlaresTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    cEdGrid::SetSnapEnabled(true);
    cEdGrid::SetSnapSeparation(0.25f);
    mpMode = new cFlaresMode(mpEditor);
    mpEditor->GetEditModeHandler()->AddEditMode(mpMode);
    mpMode->ForwardPreCreateLayoutInit();
    mpMode->ForwardCreateLayout();
    mpMode->ForwardPostCreateLayoutInit();
    for (int i = 0; i < 2; ++i) Frame({});
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    Frame({});
    mpEditor->GetEditModeHandler()->SetActiveEditMode(mpMode);
    for (int i = 0; i < 3; ++i) Frame({});
  }
  void ClickAt(const cVector3f& avWorld) {
    const cVector2l vPixel = FrontPixel(avWorld);
    MoveTo(vPixel.x, vPixel.y);
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});
  }
  std::vector<cEdObjLensFlare*> Flares() const {
    std::vector<cEdObjLensFlare*> vFlares;
    cEdObjectTypeEntry* pEntry = mpMode->GetType()->GetContainerEntry(mpEditor->mpScnWorld->GetMainObjectContainer());
    if (pEntry == nullptr) return vFlares;
    cEdObjectIterator it;
    pEntry->GetObjectIterator(it, true, true);
    while (it.HasNext()) {
      if (auto* pFlare = dynamic_cast<cEdObjLensFlare*>(it.Next())) vFlares.push_back(pFlare);
    }
    return vFlares;
  }
  cFlaresMode* mpMode = nullptr;
};

TEST_F(EdWindowLensFlaresTest, EachFlareTakesEachBlockForItsKindAndDrawsItsOwnSeed) {
  cPlacedFlares* pWindow = mpMode->mpWindow;
  ASSERT_NE(pWindow, nullptr);
  // The blocks as a new window shows them: off, no material, white, an eighth in size.
  const char16_t* const kLabels[] = {u"Anamorphic", u"Halo", u"MultiIris"};
  for (int i = 0; i < cEdWindowLensFlares::kBlocks; ++i) {
    EXPECT_EQ(pWindow->GetActiveInput(i)->GetLabelWidget()->GetText(), kLabels[i]);
    EXPECT_FALSE(pWindow->GetActiveInput(i)->GetValue());
    EXPECT_EQ(pWindow->GetMaterialInput(i)->GetValueText(), u"");
    EXPECT_EQ(pWindow->GetColorInput(i)->GetValue(), cColor(1, 1, 1, 1));
    EXPECT_EQ(pWindow->GetSizeInput(i)->GetValue(), cVector2f(0.125f, 0.125f));
  }
  // Each block its own switch, colour and size; each flare takes block i's for kind i only.
  const bool kActive[3] = {true, false, true};
  const cColor kColors[3] = {cColor(1, 0, 0, 1), cColor(0, 1, 0, 0.5f), cColor(0.5f, 0.25f, 1, 1)};
  const cVector2f kSizes[3] = {cVector2f(0.5f, 1), cVector2f(1.5f, 0.75f), cVector2f(2, 3)};
  for (int i = 0; i < cEdWindowLensFlares::kBlocks; ++i) {
    pWindow->GetActiveInput(i)->SetValue(kActive[i]);
    pWindow->GetColorInput(i)->SetValue(kColors[i]);
    pWindow->GetSizeInput(i)->SetValue(kSizes[i]);
  }

  ClickAt(cVector3f(1, 1, 0));
  ClickAt(cVector3f(-1, 2, 0));
  const std::vector<cEdObjLensFlare*> vFlares = Flares();
  ASSERT_EQ(vFlares.size(), 2u);
  int vSeeds[2] = {};
  for (size_t f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    cEdObjLensFlare* pFlare = vFlares[f];
    for (int i = 0; i < cEdWindowLensFlares::kBlocks; ++i) {
      SCOPED_TRACE(i);
      bool bActive = !kActive[i];
      cColor color;
      cVector2f vSize;
      ASSERT_TRUE(pFlare->GetPropertyBool(cTypeLensFlare::eProp_SubType + i, bActive));
      ASSERT_TRUE(pFlare->GetPropertyColor(cTypeLensFlare::eProp_SubType + i, color));
      ASSERT_TRUE(pFlare->GetPropertyVector2f(cTypeLensFlare::eProp_SubType + i, vSize));
      EXPECT_EQ(bActive, kActive[i]);
      EXPECT_EQ(color, kColors[i]);
      EXPECT_EQ(vSize, kSizes[i]);
    }
    // The window sets no number of the flare's own: every float and the multi-iris count are the
    // kind's declared defaults.
    for (const auto& pProp : mpMode->GetType()->GetPropList(1)) {
      if (pProp->GetKind() == ePropType_Float) {
        float fValue = -99;
        ASSERT_TRUE(pFlare->GetPropertyFloat(pProp->GetId(), fValue)) << pProp->GetName();
        EXPECT_FLOAT_EQ(fValue, static_cast<cPropTyped<float>*>(pProp.get())->GetDefault()) << pProp->GetName();
      } else if (pProp->GetKind() == ePropType_Int && pProp->GetId() == cTypeLensFlare::eProp_MultiIrisCount) {
        int lValue = -99;
        ASSERT_TRUE(pFlare->GetPropertyInt(pProp->GetId(), lValue));
        EXPECT_EQ(lValue, static_cast<cPropTyped<int>*>(pProp.get())->GetDefault());
      }
    }
    pFlare->GetPropertyInt(cTypeLensFlare::eProp_MultiIrisSeed, vSeeds[f]);
  }
  EXPECT_NE(vSeeds[0], vSeeds[1]);
}

// The window stacks the base name from (15, 15); each block's switch 10 further down, its
// "Material", "Color" and "Size" 5 below one another and 10 to the right of the switch; the next
// block 25 below the last "Size" (and its switch 10 further). The materials browse from the
// billboards' folder, the sizes carry no captions and step by 0.1; a new flare takes each block's
// material and the seed the platform's generator draws next.
TEST_F(EdWindowLensFlaresTest, TheBlocksStackByTheirSpacingsAndAFlareTakesTheirMaterials) {
  cPlacedFlares* pWindow = mpMode->mpWindow;
  ASSERT_NE(pWindow, nullptr);
  const cVector3f vWindow = pWindow->GetBGWidget()->GetGlobalPosition();
  auto Local = [&](iEdInput* apInput) { return apInput->GetHandle()->GetGlobalPosition() - vWindow; };
  auto Bottom = [&](iEdInput* apInput) { return Local(apInput).y + apInput->GetHandle()->GetSize().y; };
  iEdInput* pBaseName = pWindow->GetBaseNameInput();
  ASSERT_NE(pBaseName, nullptr);
  EXPECT_NEAR(Local(pBaseName).x, 15, 1e-3f);
  EXPECT_NEAR(Local(pBaseName).y, 15, 1e-3f);
  float fNext = Bottom(pBaseName) + 10;
  for (int i = 0; i < cEdWindowLensFlares::kBlocks; ++i) {
    SCOPED_TRACE(i);
    iEdInput* pActive = pWindow->GetActiveInput(i);
    EXPECT_NEAR(Local(pActive).x, 15, 1e-3f);
    EXPECT_NEAR(Local(pActive).y, fNext + 10, 1e-3f);
    float fBottom = Bottom(pActive);
    const std::pair<iEdInput*, const char16_t*> vRows[] = {{pWindow->GetMaterialInput(i), u"Material"},
                                                           {pWindow->GetColorInput(i), u"Color"},
                                                           {pWindow->GetSizeInput(i), u"Size"}};
    for (const auto& [pInput, sLabel] : vRows) {
      EXPECT_EQ(pInput->GetLabelWidget()->GetText(), sLabel);
      EXPECT_NEAR(Local(pInput).x, 25, 1e-3f) << cString::To8Char(sLabel);
      EXPECT_NEAR(Local(pInput).y, fBottom + 5, 1e-3f) << cString::To8Char(sLabel);
      fBottom = Bottom(pInput);
    }
    fNext = fBottom + 25;
    EXPECT_EQ(pWindow->GetMaterialInput(i)->GetStartFolder(), mpEditor->GetLookupDir(2));
    EXPECT_EQ(pWindow->GetSizeInput(i)->GetCaptionNum(), 0);
    auto* pBox = dynamic_cast<cWidgetTextBox*>(pWindow->GetSizeInput(i)->GetInputWidget(0));
    ASSERT_NE(pBox, nullptr);
    ASSERT_NE(pBox->GetValueButton(0), nullptr);
    const cVector3f vButton = pBox->GetValueButton(0)->GetGlobalPosition();
    const cVector2f vButtonSize = pBox->GetValueButton(0)->GetSize();
    MoveTo(static_cast<int>(vButton.x + vButtonSize.x / 2), static_cast<int>(vButton.y + vButtonSize.y / 2));
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});
    EXPECT_NEAR(pWindow->GetSizeInput(i)->GetValue().x, 0.225f, 1e-4f);
  }

  const char16_t* const kMaterials[3] = {u"streak.mat", u"ring.mat", u"iris.mat"};
  // Each name as the browser hands it back; this stand-in editor loads no materials, so the box
  // is told not to try.
  for (int i = 0; i < cEdWindowLensFlares::kBlocks; ++i) {
    pWindow->GetMaterialInput(i)->SetCheckFile(false);
    pWindow->GetMaterialInput(i)->SetValueString(kMaterials[i], false);
  }
  std::srand(11);
  ClickAt(cVector3f(1, 1, 0));
  std::srand(11);
  const int lSeed = std::rand();
  const std::vector<cEdObjLensFlare*> vFlares = Flares();
  ASSERT_EQ(vFlares.size(), 1u);
  for (int i = 0; i < cEdWindowLensFlares::kBlocks; ++i) {
    tString sMaterial;
    ASSERT_TRUE(vFlares[0]->GetPropertyString(cTypeLensFlare::eProp_SubType + i, sMaterial));
    EXPECT_NE(sMaterial.find(cString::To8Char(kMaterials[i])), tString::npos) << i << " " << sMaterial;
    cVector2f vSize;
    ASSERT_TRUE(vFlares[0]->GetPropertyVector2f(cTypeLensFlare::eProp_SubType + i, vSize));
    EXPECT_NEAR(vSize.x, 0.225f, 1e-4f) << i;
  }
  int lStored = -1;
  ASSERT_TRUE(vFlares[0]->GetPropertyInt(cTypeLensFlare::eProp_MultiIrisSeed, lStored));
  EXPECT_EQ(lStored, lSeed);
}

}  // namespace
}  // namespace vyke::test
