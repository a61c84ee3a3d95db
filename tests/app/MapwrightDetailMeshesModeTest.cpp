// The Detail Meshes mode in the running editor, driven through the window: a mesh picked in its
// browser and two clicks in the front view place two detail mesh entities named after the mesh and
// numbered, each one undo step; the entity's pane shows its mesh and colour, and "Diffuse color
// mul" set to half grey is one undo step and kept as bytes of 127.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MapwrEditModes.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputValues.h"
#include "engine/gui/WidgetTextBox.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/world/EdSelection.h"
#include "editor/panes/EdEditPane.h"
#include "editor/map/EdEditPaneDetailMeshEntity.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/EdWindowDetailMeshes.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/setup/Engine.h"
#include "engine/resources/FontData.h"
#include "tests/app/CreatorModeFixture.h"
#include "tests/app/DrawnRows.h"
#include "tests/editor/framework/EditModeStart.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

std::string Cube() {
  return test::DaeDocument(test::DaeAsset(), test::kDaeMaterials + "<library_geometries>" +
                                                 test::DaeCubeGeometry("cube") + "</library_geometries>" +
                                                 test::DaeScene("<node id=\"n\" name=\"Cube\"><instance_geometry "
                                                                "url=\"#cube\"/></node>"));
}

// The program's mode over the test's folder.
class cTestDetailMeshes : public cEdEditModeDetailMeshes {
 public:
  cTestDetailMeshes(iEditor* apEditor, const tWString& asRoot) : cEdEditModeDetailMeshes(apEditor), msRoot(asRoot) {}
  iEdWindow* CreateWindow() override { return mpWindow = new cEdWindowDetailMeshes(this, {msRoot}); }
  tWString msRoot;
  cEdWindowDetailMeshes* mpWindow = nullptr;
};

class MapwrightDetailMeshesModeTest : public test::cCreatorModeFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cCreatorModeFixture::SetUp());
    AddAssets("details", {{"grass/tuft.dae", Cube()}});
    mpMode = new cTestDetailMeshes(mpEditor, mHome.Folder().Path("details"));
    test::AddLaidOutAndActivate(mpEditor, mpMode, [this] { Frame({}); });
    mpWindow = mpMode->mpWindow;
    ASSERT_NE(mpWindow, nullptr);
    ASSERT_TRUE(mpWindow->IsActive());
    // "All": every file below the root.
    cWidgetTreeView* pTree = mpWindow->GetCategoryTree();
    const cVector3f& vTree = pTree->GetGlobalPosition();
    MoveToSet(cVector2f(vTree.x + 5 + pTree->GetTextOffset().x + 8, vTree.y + 2 + pTree->GetRowHeight() * 0.5f));
    Press();
    Release();
  }
  void PickThumbnail(const tWString& asName) {
    Shot();
    for (int i = 0; i < 3; ++i) Frame({});
    for (const auto& pItem : mpWindow->GetThumbnailList()->GetItems()) {
      if (pItem->GetName() != asName) continue;
      ClickWidget(pItem->GetImageWidget());
      return;
    }
    ADD_FAILURE() << "no thumbnail " << cString::To8Char(asName);
  }
  // The copy the next click in the front view makes, found by the name it is given.
  cEdObjDetailMeshEntity* Place(const cVector3f& avAt, const tWString& asName) {
    const size_t lSteps = Steps();
    ClickWorld(avAt);
    EXPECT_EQ(Steps(), lSteps + 1);
    EXPECT_EQ(LastStep().rfind(u"Create object: ", 0), 0u);
    return dynamic_cast<cEdObjDetailMeshEntity*>(FindObject(mpMode->GetType(), asName));
  }

  cTestDetailMeshes* mpMode = nullptr;
  cEdWindowDetailMeshes* mpWindow = nullptr;
};

TEST_F(MapwrightDetailMeshesModeTest, TwoClicksPlaceTwoNumberedCopiesAndThePaneRecoloursOne) {
  // Nothing picked: a click places nothing.
  ClickWorld(cVector3f(1, 1, 0));
  EXPECT_EQ(Steps(), 0u);
  // The placement controls stand below the thumbnails.
  ASSERT_NE(mpWindow->GetColorRangeInput(), nullptr);
  EXPECT_GT(mpWindow->GetColorRangeInput()->GetHandle()->GetGlobalPosition().y,
            mpWindow->GetThumbnailList()->GetPosition().y + mpWindow->GetThumbnailList()->GetSize().y);

  // The thumbnail's caption under its picture, readable on the list's dark grey: centred in its
  // cell 3 units below the picture.
  Shot();
  for (int i = 0; i < 3; ++i) Frame({});
  Shot();
  {
    cEdWidgetThumbnailList* pList = mpWindow->GetThumbnailList();
    ASSERT_EQ(pList->GetItems().size(), 1u);
    cEdWidgetThumbnailItem* pItem = pList->GetItems().front().get();
    const cVector3f vCell = pItem->GetFrame()->GetGlobalPosition();
    const cVector2f vFontSize = pList->GetListBox()->GetDefaultFontSize();
    iFontData* pFont = pItem->GetFrame()->GetDefaultFontType();
    ASSERT_NE(pFont, nullptr);
    const float fCentre = vCell.x + (pList->GetThumbnailSize().x + pList->GetSpacing().x) * 0.5f;
    const float fTop = vCell.y + pList->GetSpacing().x * 0.5f + pList->GetThumbnailSize().y + 3;
    const float fLength = pFont->GetLength(vFontSize, pItem->GetName());
    const cColor frame = Pixel(vCell.x + 2, fTop + vFontSize.y * 0.5f);
    const test::cDrawnRows drawn(
        [this](int x, int y) {
          const size_t l = (static_cast<size_t>(mvWindow.y - 1 - y) * mvWindow.x + static_cast<size_t>(x)) * 4;
          return test::cDrawnRgb{mvPixels[l] / 255.0f, mvPixels[l + 1] / 255.0f, mvPixels[l + 2] / 255.0f};
        },
        [this](const cVector2f& v) { return ToWindow(v); });
    const test::cRowReading caption = drawn.Read(pFont, vFontSize, pItem->GetName(), cVector2f(fCentre - fLength * 0.5f, fTop),
                                                 fCentre + fLength * 0.5f + 8, {frame.r, frame.g, frame.b});
    EXPECT_TRUE(caption.Shows()) << caption.Describe();
    // Readable: the glyphs stand at least half the range away from the grey around them.
    EXPECT_GE(caption.mfContrast, 0.5f);
  }
  PickThumbnail(u"tuft");
  // The picked cell is highlighted around its picture, and its caption stays readable on it.
  Shot();
  Frame({});
  Shot();
  {
    cEdWidgetThumbnailList* pList = mpWindow->GetThumbnailList();
    cEdWidgetThumbnailItem* pItem = pList->GetItems().front().get();
    ASSERT_EQ(pList->GetSelected(), pItem);
    const cVector3f vCell = pItem->GetFrame()->GetGlobalPosition();
    const cVector2f vCellSize = pList->GetThumbnailSize() + pList->GetSpacing();
    // Both backgrounds tint the skin's frame background, the cell by 0.9 and the list by 0.3: the
    // margin beside the picture is three times as bright as the list beside the cell.
    const cColor highlight = Pixel(vCell.x + 2, vCell.y + vCellSize.y * 0.5f);
    const cColor list = Pixel(vCell.x + vCellSize.x + 5, vCell.y + vCellSize.y * 0.5f);
    for (const auto& [fCell, fList] : {std::pair{highlight.r, list.r}, {highlight.g, list.g}, {highlight.b, list.b}}) {
      ASSERT_GT(fList, 0.0f);
      EXPECT_NEAR(fCell / fList, 0.9f / 0.3f, 0.45f) << fCell << " against " << fList;
    }
    const cVector2f vFontSize = pList->GetListBox()->GetDefaultFontSize();
    iFontData* pFont = pItem->GetFrame()->GetDefaultFontType();
    ASSERT_NE(pFont, nullptr);
    const float fCentre = vCell.x + vCellSize.x * 0.5f;
    const float fTop = vCell.y + pList->GetSpacing().x * 0.5f + pList->GetThumbnailSize().y + 3;
    const float fLength = pFont->GetLength(vFontSize, pItem->GetName());
    const test::cDrawnRows drawn(
        [this](int x, int y) {
          const size_t l = (static_cast<size_t>(mvWindow.y - 1 - y) * mvWindow.x + static_cast<size_t>(x)) * 4;
          return test::cDrawnRgb{mvPixels[l] / 255.0f, mvPixels[l + 1] / 255.0f, mvPixels[l + 2] / 255.0f};
        },
        [this](const cVector2f& v) { return ToWindow(v); });
    const test::cRowReading caption =
        drawn.Read(pFont, vFontSize, pItem->GetName(), cVector2f(fCentre - fLength * 0.5f, fTop),
                   fCentre + fLength * 0.5f + 8, {highlight.r, highlight.g, highlight.b});
    EXPECT_TRUE(caption.Shows()) << caption.Describe();
    EXPECT_GE(caption.mfContrast, 0.5f);
  }
  cEdObjDetailMeshEntity* pFirst = Place(cVector3f(1, 1, 0), u"Detail_tuft_0000");
  cEdObjDetailMeshEntity* pSecond = Place(cVector3f(-2, 1, 0), u"Detail_tuft_0001");
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  tString sMesh;
  ASSERT_TRUE(pFirst->GetPropertyString(cTypeDetailMeshEntity::kPropMesh, sMesh));
  EXPECT_NE(sMesh.find("grass/tuft.dae"), std::string::npos) << sMesh;
  ExpectNear(pFirst->GetTranslation(), cVector3f(1, 1, 0));

  // The Select mode and a click on the first copy: its pane.
  auto* pSelect = PickMode<cEdEditModeSelect>(u"Select");
  ASSERT_NE(pSelect, nullptr);
  // The cube reaches one unit up and right from where it was placed.
  ClickWorld(cVector3f(1.5f, 1.5f, 0));
  ASSERT_EQ(pSelect->GetSelection()->GetComponents().size(), 1u);
  EXPECT_EQ(pSelect->GetSelection()->GetComponents().front(), pFirst);
  auto* pPane = dynamic_cast<cEdEditPaneDetailMeshEntity*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr) << (pSelect->GetEditPane() ? typeid(*pSelect->GetEditPane()).name() : "no pane");
  EXPECT_NE(pPane->GetMeshInput()->GetValueText().find(u"tuft.dae"), tWString::npos);
  // The name is the generated one and cannot be typed over.
  {
    pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"General"));
    Frame({});
    const size_t lBefore = Steps();
    TypeInto(pPane->GetNameInput()->GetTextBox(), "Renamed");
    Frame({});
    EXPECT_EQ(pFirst->GetName(), u"Detail_tuft_0000");
    EXPECT_EQ(Steps(), lBefore);
  }
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"DetailMesh"));
  Frame({});
  const size_t lSteps = Steps();
  const int lStart = pFirst->GetInstance().mvColor[0];
  pPane->GetColorInput()->SetValue(cColor(0.5f, 0.5f, 0.5f, 0.3f), true);
  Frame({});
  EXPECT_EQ(Steps(), lSteps + 1);
  const cDetailMeshInstance& record = pFirst->GetInstance();
  EXPECT_EQ(record.mvColor[0], 127);
  EXPECT_EQ(record.mvColor[1], 127);
  EXPECT_EQ(record.mvColor[2], 127);
  cColor color;
  ASSERT_TRUE(pFirst->GetPropertyColor(cTypeDetailMeshEntity::kPropColor, color));
  EXPECT_NEAR(color.r, 127.0f / 255, 1e-4f);
  EXPECT_EQ(color.a, 1);
  // One undo takes the colour back; after the selection's own step, the next the second copy.
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(pFirst->GetInstance().mvColor[0], lStart);
  mpEditor->GetActionHandler()->Undo();
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(FindObject(mpMode->GetType(), u"Detail_tuft_0001"), nullptr);
  EXPECT_NE(FindObject(mpMode->GetType(), u"Detail_tuft_0000"), nullptr);
}

// The developers' dump of the engine's detail-mesh container: nothing binds its action, so the key
// does nothing until one is made; then one press writes the meshes and every copy, in its frame.
TEST_F(MapwrightDetailMeshesModeTest, TheLogContainerActionDumpsTheEngineDetailMeshes) {
  PickThumbnail(u"tuft");
  ASSERT_NE(Place(cVector3f(1, 1, 0), u"Detail_tuft_0000"), nullptr);
  ASSERT_NE(Place(cVector3f(-2, 1, 0), u"Detail_tuft_0001"), nullptr);
  auto PressF9 = [this] {
    Frame({test::KeyEvent(true, SDLK_F9, SDL_SCANCODE_F9)});
    Frame({test::KeyEvent(false, SDLK_F9, SDL_SCANCODE_F9)});
  };
  test::cLogCapture log;
  PressF9();
  EXPECT_EQ(log.CountContaining("Logging detail mesh entity container"), 0);

  cInput* pInput = mpEditor->GetEngine()->GetInput();
  ASSERT_EQ(pInput->GetAction("LogContainer"), nullptr);
  cAction* pAction = pInput->CreateAction("LogContainer", 100);
  ASSERT_NE(pAction, nullptr);
  pAction->AddKey(eKey_F9);
  log.Clear();
  PressF9();
  const std::string sBar(98, '=');
  std::vector<std::string> vLines;
  for (const std::string& sLine : log.Lines()) {
    if (sLine.find("==") == 0 || sLine.find("--------------") != std::string::npos || sLine.find('\t') == 0)
      vLines.push_back(sLine);
  }
  ASSERT_EQ(vLines.size(), 15u);
  for (int i : {0, 1, 2, 12, 13}) EXPECT_EQ(vLines[i], sBar + "\n") << i;
  EXPECT_EQ(vLines[14], sBar + "\n\n");
  EXPECT_EQ(vLines[3], "--------------Logging detail mesh entity container!!\n\n");
  EXPECT_EQ(vLines[4], "\tDetail Meshes:\n");
  EXPECT_NE(vLines[5].find("tuft"), std::string::npos) << vLines[5];
  EXPECT_EQ(vLines[5].rfind("\t\t", 0), 0u);
  EXPECT_EQ(vLines[6], "\tEntities:\n");
  EXPECT_EQ(vLines[9], "\n--------------Done logging detail mesh entity container!!\n");
  EXPECT_EQ(vLines[10], "\n--------------Logging EdDetailMeshes\n");
  EXPECT_EQ(vLines[11], "\n--------------Done logging EdDetailMeshes!!\n");

  // Both copies of mesh 0, neither culled by the dump nor hidden, unturned, where they were placed,
  // with the radius of the unit cube's corner from its origin, sqrt(3).
  std::vector<float> vX;
  for (int i : {7, 8}) {
    int lMesh = -1, lCulled = -1, lHidden = -1;
    float fX, fY, fZ, fRx, fRy, fRz, fRadius;
    ASSERT_EQ(std::sscanf(vLines[i].c_str(),
                          "\t\tEntity: midx %d cull %d hidden %d Pos:(%f : %f : %f) Rot:(%f : %f : %f) R:%f", &lMesh,
                          &lCulled, &lHidden, &fX, &fY, &fZ, &fRx, &fRy, &fRz, &fRadius),
              10)
        << vLines[i];
    EXPECT_EQ(lMesh, 0);
    EXPECT_EQ(lHidden, 0);
    EXPECT_TRUE(lCulled == 0 || lCulled == 1);
    EXPECT_NEAR(fY, 1, 0.01f);
    EXPECT_NEAR(fZ, 0, 0.01f);
    EXPECT_NEAR(fRx, 0, 1e-4f);
    EXPECT_NEAR(fRy, 0, 1e-4f);
    EXPECT_NEAR(fRz, 0, 1e-4f);
    EXPECT_NEAR(fRadius, 1.7320508f, 1e-4f);
    vX.push_back(fX);
  }
  std::sort(vX.begin(), vX.end());
  EXPECT_NEAR(vX[0], -2, 0.01f);
  EXPECT_NEAR(vX[1], 1, 0.01f);
}

}  // namespace
}  // namespace vyke
