// The Combos edit mode in the editor's window: a combo file picked from the browser's thumbnails
// is placed by a click in a viewport as one "Create combo object" step, a new compound with new
// components around the click each time, and its box is previewed under the pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editmodes/EdGrid.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdThumbnailBuilder.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/map/EdEditModeCombos.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/world/EdComboFile.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/editmodes/ViewportFixture.h"
#include "tests/editor/framework/EditModeStart.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// At (805, 0), 215 wide, as the browser tests lay their window out.
class cPlacedCombosWindow : public cEdWindowCombos {
 public:
  using cEdWindowCombos::cEdWindowCombos;
  void OnCreateLayout() override {
    SetPosition(cVector3f(805, 0, 5));
    SetSize(cVector2f(215, 570));
    cEdWindowCombos::OnCreateLayout();
  }
};

class cPlacedCombosMode : public cEdEditModeCombos {
 public:
  cPlacedCombosMode(iEditor* apEditor, const tWStringVec& avDirs) : cEdEditModeCombos(apEditor) { SetRootDirs(avDirs); }
  cEdWindowCombos* NewWindow(const tWStringVec& avDirs) override { return mpPlaced = new cPlacedCombosWindow(this, avDirs); }
  cPlacedCombosWindow* mpPlaced = nullptr;
};

class EdEditModeCombosTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    cEdGrid::SetSnapEnabled(true);
    cEdGrid::SetSnapSeparation(0.25f);
    iEdWorld* pWorld = mpEditor->mpScnWorld;
    ASSERT_TRUE(pWorld->AddType(new cTypeLight()));
    ASSERT_TRUE(pWorld->AddType(new cTypeCompound()));
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    Frame({});
    // Lamps at x = 0 and 2 saved as a combo around their compound at x = 1.
    iEdScnObject* pLeft = MakeLamp(cVector3f(0, 0, 0));
    iEdScnObject* pRight = MakeLamp(cVector3f(2, 0, 0));
    ASSERT_TRUE(pLeft && pRight);
    auto* pCompound =
        dynamic_cast<cEdObjCompound*>(MakeNamedObject(pWorld->GetTypeByName(u"Compound"), Main(), u"Pair"));
    ASSERT_NE(pCompound, nullptr);
    pCompound->AddComponent(pLeft);
    pCompound->AddComponent(pRight);
    pCompound->RebuildRelativeMatricesIfDirty();
    Main()->UpdateModifiedObjects();
    mFolder.MakeFolder("combos");
    ASSERT_TRUE(cEdComboFile::Write(pCompound, mFolder.Path("combos/pair.cmb")));
    mpCompound = pCompound;
    mlObjectsBefore = Main()->GetObjectNum();

    mpMode = new cPlacedCombosMode(mpEditor, tWStringVec{mFolder.Path("combos")});
    AddLaidOutAndActivate(mpEditor, mpMode, [this] { Frame({}); });
    mpWindow = mpMode->mpPlaced;
    ASSERT_NE(mpWindow, nullptr);
  }
  void TearDown() override {
    // The selection goes while the world is still there.
    if (mpWindow) mpWindow->GetThumbnailList()->Clear();
    if (mpEditor && mpEditor->GetThumbnailBuilder()) mpEditor->GetThumbnailBuilder()->CleanUp();
    cViewportFixture::TearDown();
  }
  cEdObjectContainer* Main() const { return mpEditor->mpScnWorld->GetMainObjectContainer(); }
  iEdScnObject* MakeLamp(const cVector3f& avPos) {
    cXmlElement* pElement = mRoot.CreateChildElement("PointLight");
    pElement->SetAttributeString("Name", "lamp");
    pElement->SetAttributeVector3f("WorldPos", avPos);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(Main(), pElement);
    if (pObject) pObject->FinishCreation(true);
    Main()->UpdateModifiedObjects();
    return dynamic_cast<iEdScnObject*>(pObject);
  }
  void ClickAt(float afX, float afY, Uint8 alButton = SDL_BUTTON_LEFT) {
    MoveTo(static_cast<int>(afX), static_cast<int>(afY));
    Frame({MouseButton(true, alButton)});
    Frame({MouseButton(false, alButton)});
    Frame({});
  }
  // The browser's "All" row, then the first thumbnail's picture (the layout of the browser tests).
  void PickTheCombo() {
    cWidgetTreeView* pTree = mpWindow->GetCategoryTree();
    const cVector3f& vTree = pTree->GetGlobalPosition();
    ClickAt(vTree.x + 5 + pTree->GetTextOffset().x + 8, vTree.y + 2 + pTree->GetRowHeight() * 0.5f);
    Shot();
    for (int i = 0; i < 3; ++i) Frame({});
    const float b = (215.0f - 10) * 0.5f - 20;
    const float fListY = 210 + mpWindow->GetFilterBox()->GetSize().y + 5;
    ClickAt(805 + 5 + 5 + b / 2, fListY + 5 + b / 2);
  }
  std::vector<tWString> Shown() const {
    std::vector<tWString> v;
    for (const auto& p : mpWindow->GetThumbnailList()->GetItems()) v.push_back(p->GetName());
    return v;
  }
  std::vector<cEdObjCompound*> Compounds() const {
    std::vector<cEdObjCompound*> vOut;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      if (auto* p = dynamic_cast<cEdObjCompound*>(it.Next())) vOut.push_back(p);
    }
    return vOut;
  }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  cTempFolder mFolder;
  cXmlElement mRoot{"Objects", nullptr};
  cPlacedCombosMode* mpMode = nullptr;
  cPlacedCombosWindow* mpWindow = nullptr;
  cEdObjCompound* mpCompound = nullptr;
  size_t mlObjectsBefore = 0;
};

TEST_F(EdEditModeCombosTest, AComboPickedInTheBrowserIsPlacedAroundEachClick) {
  // Nothing picked: a click places nothing.
  const cVector2l vFirst = FrontPixel(cVector3f(3, 1, 0));
  ClickAt(static_cast<float>(vFirst.x), static_cast<float>(vFirst.y));
  EXPECT_EQ(Main()->GetObjectNum(), mlObjectsBefore);

  PickTheCombo();
  ASSERT_NE(mpWindow->GetComboDocument(), nullptr);
  const size_t lSteps = Steps();
  ClickAt(static_cast<float>(vFirst.x), static_cast<float>(vFirst.y));
  Main()->UpdateModifiedObjects();
  ASSERT_EQ(Main()->GetObjectNum(), mlObjectsBefore + 3);
  EXPECT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo()->GetName(), u"Create combo object");
  std::vector<cEdObjCompound*> vCompounds = Compounds();
  ASSERT_EQ(vCompounds.size(), 2u);
  cEdObjCompound* pPlaced = vCompounds[0]->GetID() > vCompounds[1]->GetID() ? vCompounds[0] : vCompounds[1];
  EXPECT_NEAR(pPlaced->GetTranslation().x, 3, 1e-3f);
  EXPECT_NEAR(pPlaced->GetTranslation().y, 1, 1e-3f);
  std::vector<float> vXs;
  for (iEdScnObject* pComponent : pPlaced->GetComponents()) {
    EXPECT_NEAR(pComponent->GetTranslation().y, 1, 1e-3f);
    vXs.push_back(pComponent->GetTranslation().x);
  }
  std::sort(vXs.begin(), vXs.end());
  ASSERT_EQ(vXs.size(), 2u);
  EXPECT_NEAR(vXs[0], 2, 1e-3f);
  EXPECT_NEAR(vXs[1], 4, 1e-3f);

  // The window's random rotation and scale sit below the thumbnails, the rotation under the
  // scale, in a window that ends 10 below the rotation block.
  const float fListBottom = mpWindow->GetThumbnailList()->GetPosition().y + mpWindow->GetThumbnailList()->GetSize().y;
  iWidget* pRotation = mpWindow->GetRandomRotationBlock();
  EXPECT_EQ(mpWindow->GetBGWidget()->GetSize().y, pRotation->GetLocalPosition().y + pRotation->GetSize().y + 10);
  EXPECT_EQ(mpWindow->GetRandomScaleBlock()->GetLocalPosition().y, fListBottom + 5);
  EXPECT_EQ(mpWindow->GetRandomRotationBlock()->GetLocalPosition().y,
            fListBottom + 5 + mpWindow->GetRandomScaleBlock()->GetSize().y + 10);

  // A second click gives another compound of its own; a right click none.
  const cVector2l vSecond = FrontPixel(cVector3f(-2, -1, 0));
  ClickAt(static_cast<float>(vSecond.x), static_cast<float>(vSecond.y));
  Main()->UpdateModifiedObjects();
  EXPECT_EQ(Compounds().size(), 3u);
  EXPECT_EQ(Main()->GetObjectNum(), mlObjectsBefore + 6);
  ClickAt(static_cast<float>(vSecond.x), static_cast<float>(vSecond.y), SDL_BUTTON_RIGHT);
  EXPECT_EQ(Main()->GetObjectNum(), mlObjectsBefore + 6);

  mpEditor->GetActionHandler()->Undo();
  Frame({});
  EXPECT_EQ(Compounds().size(), 2u);
}

// A combo written while the window is open shows in the browser, with a thumbnail the builder
// rendered for its file.
TEST_F(EdEditModeCombosTest, AWrittenComboJoinsTheBrowserWithItsThumbnail) {
  PickTheCombo();
  ASSERT_EQ(Shown(), (std::vector<tWString>{u"pair"}));
  const tWString sSecond = mFolder.Path("combos/second.cmb");
  ASSERT_TRUE(cEdComboFile::Write(mpCompound, sSecond));
  for (int i = 0; i < 3; ++i) Frame({});
  EXPECT_EQ(Shown(), (std::vector<tWString>{u"pair", u"second"}));
  for (int i = 0; i < 3; ++i) {
    Shot();
    Frame({});
  }
  const tWString sThumbnail = mpEditor->GetThumbnailBuilder()->GetThumbnailPath(sSecond);
  EXPECT_TRUE(cSystem::FileExists(sThumbnail)) << cString::To8Char(sThumbnail);
}

// The picked combo's box follows the pointer: its edges are drawn white over the view's grey
// while the button is up, and green where they are seen while it is held (nothing stands in
// front of them, so no red).
TEST_F(EdEditModeCombosTest, ThePreviewBoxIsWhiteAndTurnsGreenWhereSeenWhilePressed) {
  mFolder.Write("combos/box.cmb", "<Combo><Compound BVMin=\"-1 -1 -1\" BVMax=\"1 1 1\" /></Combo>");
  mpWindow->GetIndex()->Refresh();
  mpWindow->Refresh();
  PickTheCombo();
  ASSERT_EQ(Shown(), (std::vector<tWString>{u"box", u"pair"}));
  ASSERT_NE(mpWindow->GetComboDocument(), nullptr);
  ASSERT_EQ(mpWindow->GetPreviewMin(), cVector3f(-1, -1, -1));
  const cVector3f vAt(2, 1, 0);
  const cVector2l vCentre = FrontPixel(vAt);
  // Points on the box's left edge and beside it, clear of the grid's lines and the pointer's marker.
  const cVector2l vEdge = FrontPixel(vAt + cVector3f(-1, 0.4f, 0));
  const cVector2l vBeside = FrontPixel(vAt + cVector3f(-0.5f, 0.4f, 0));
  enum eHue { eHue_Grey, eHue_White, eHue_Green, eHue_Red };
  const auto Hue = [](const cColor& c) {
    if (c.g > c.r + 0.3f && c.g > c.b + 0.3f) return eHue_Green;
    if (c.r > c.g + 0.3f && c.r > c.b + 0.3f) return eHue_Red;
    return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f ? eHue_White : eHue_Grey;
  };
  const auto EdgeHas = [&](eHue aHue) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Hue(Pixel(vEdge.x + dx, vEdge.y + dy)) == aHue) return true;
    return false;
  };
  MoveTo(vCentre.x, vCentre.y);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(EdgeHas(eHue_White));
  EXPECT_FALSE(EdgeHas(eHue_Green));
  EXPECT_EQ(Hue(Pixel(vBeside.x, vBeside.y)), eHue_Grey);
  Frame({MouseButton(true, SDL_BUTTON_LEFT)});
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_TRUE(EdgeHas(eHue_Green));
  EXPECT_FALSE(EdgeHas(eHue_Red));
  EXPECT_FALSE(EdgeHas(eHue_White));
  Frame({MouseButton(false, SDL_BUTTON_LEFT)});
  Frame({});
}

}  // namespace
}  // namespace vyke::test
