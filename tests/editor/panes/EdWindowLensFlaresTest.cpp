// The lens flares' creator window on the real window: flares placed by clicks in the front view
// take each block's switch, colour and size for their own kind of flare, and each draws a
// multi-iris seed of its own.

#include "editor/panes/EdWindowLensFlares.h"

#include <gtest/gtest.h>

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
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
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
  pWindow->GetActiveInput(2)->SetValue(true);
  pWindow->GetColorInput(2)->SetValue(cColor(0.5f, 0.25f, 1, 1));
  pWindow->GetSizeInput(2)->SetValue(cVector2f(2, 3));

  ClickAt(cVector3f(1, 1, 0));
  ClickAt(cVector3f(-1, 2, 0));
  const std::vector<cEdObjLensFlare*> vFlares = Flares();
  ASSERT_EQ(vFlares.size(), 2u);
  int vSeeds[2] = {};
  for (size_t i = 0; i < 2; ++i) {
    cEdObjLensFlare* pFlare = vFlares[i];
    bool bActive = false;
    cColor color;
    cVector2f vSize;
    ASSERT_TRUE(pFlare->GetPropertyBool(cTypeLensFlare::eProp_SubType + 2, bActive));
    pFlare->GetPropertyColor(cTypeLensFlare::eProp_SubType + 2, color);
    pFlare->GetPropertyVector2f(cTypeLensFlare::eProp_SubType + 2, vSize);
    EXPECT_TRUE(bActive);
    EXPECT_EQ(color, cColor(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(vSize, cVector2f(2, 3));
    pFlare->GetPropertyBool(cTypeLensFlare::eProp_SubType, bActive);
    pFlare->GetPropertyVector2f(cTypeLensFlare::eProp_SubType, vSize);
    EXPECT_FALSE(bActive);
    EXPECT_EQ(vSize, cVector2f(0.125f, 0.125f));
    pFlare->GetPropertyInt(cTypeLensFlare::eProp_MultiIrisSeed, vSeeds[i]);
  }
  EXPECT_NE(vSeeds[0], vSeeds[1]);
}

}  // namespace
}  // namespace vyke::test
