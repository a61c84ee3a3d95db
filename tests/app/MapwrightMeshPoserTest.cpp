// Posing an entity's bones in the level editor's window: the entity pane's "Pose" opens the
// poser, whose bone list and bone pane move the bones of a two-bone skinned strip; "Save" leaves
// one set-pose step in the map's history that undo takes back exactly, the strip is drawn where
// its bones put it, and the pose goes with the entity into the map and back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/panes/EdEditModeMeshPoser.h"
#include "editor/panes/EdEditPaneEntity.h"
#include "editor/panes/EdEditPaneStaticObject.h"
#include "editor/panes/EdEditPanePosableBone.h"
#include "editor/panes/EdWindowMeshPoser.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjBone.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTimeStamp.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetItem.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/XmlText.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/XmlElement.h"
#include "tests/app/CreatorModeFixture.h"
#include "tests/app/DrawnRows.h"
#include "tests/app/MapEditSupport.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// The strip stands a little off the grid lines, so its edges are not drawn over them.
const cVector3f kvEntityPos(0.1f, 0.1f, 0);

class MapwrightMeshPoserTest : public test::cCreatorModeFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cCreatorModeFixture::SetUp());
    AddAssets("poser", {{"strip.dae", test::SkinnedStripDocument()},
                        {"wood.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"},
                        {"door.ent", "<Entity><ModelData><Mesh Filename=\"strip.dae\" /></ModelData>"
                                     "<UserDefinedVariables EntityType=\"Door\" /></Entity>"}});
    mpDoor = LoadEntity("door_1", 101, kvEntityPos);
    ASSERT_NE(mpDoor, nullptr);
    ASSERT_NE(Mesh(mpDoor), nullptr);
    ASSERT_NE(Mesh(mpDoor)->GetMeshEntity(), nullptr);
    ASSERT_GE(Mesh(mpDoor)->GetMeshEntity()->GetBoneStateNum(), 2);
    // The file's texture is not there: a plain material lets the wire-frame view draw the strip.
    ASSERT_TRUE(Mesh(mpDoor)->SetMaterialFile("wood.mat"));
    for (int i = 0; i < 3; ++i) Frame({});
  }
  // An entity read from the element, or from a new one naming "door.ent".
  cEdObjEntity* LoadEntity(const std::string& asName, int alId, const cVector3f& avPos,
                           cXmlElement* apElement = nullptr) {
    cXmlElement root("Objects", nullptr);
    cXmlElement* pElement = apElement;
    if (pElement == nullptr) {
      pElement = root.CreateChildElement("Entity");
      pElement->SetAttributeString("Filename", "door.ent");
    }
    pElement->SetAttributeString("Name", asName);
    pElement->SetAttributeInt("ID", alId);
    pElement->SetAttributeVector3f("WorldPos", avPos);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    return dynamic_cast<cEdObjEntity*>(pObject);
  }
  static iEngineMesh* Mesh(iEdScnObject* apObject) { return dynamic_cast<iEngineMesh*>(apObject->GetEngineObject()); }
  cMatrixf BoneLocal(const tString& asBone) const {
    return Mesh(mpDoor)->GetMeshEntity()->GetBoneStateFromName(asBone)->GetLocalMatrix();
  }
  cEdEditModeSelect* SelectMode() const {
    return dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
  }
  // Clicks the list's row.
  void ClickRow(cWidgetListBox* apList, int alRow) {
    const cVector3f vPos = apList->GetGlobalPosition();
    const float fRow = apList->GetItemLocalPosition(apList->GetItem(alRow)).y;
    MoveToSet(cVector2f(vPos.x + 20, vPos.y + fRow + apList->RowHeight() * 0.5f));
    Press();
    Release();
  }
  // The bone's row clicked in the poser's list, then the new position typed into its pane.
  void MoveBone(cEdEditModeMeshPoser* apPoser, int alRow, const cVector3f& avPos) {
    ClickRow(apPoser->GetPoserWindow()->GetBoneList(), alRow);
    for (int i = 0; i < 2; ++i) Frame({});
    auto* pPane = dynamic_cast<cEdEditPanePosableBone*>(apPoser->GetEditPane());
    ASSERT_NE(pPane, nullptr) << "row " << alRow;
    for (int i = 0; i < 3; ++i) TypeInto(pPane->GetPositionInput()->GetInputWidget(i), cString::ToString(avPos[i], 3, true));
  }
  // A frame of the main loop: the renderer's frame count moves on, so skinned meshes are skinned
  // again, then the viewports are drawn.
  void Shot() {
    iRenderer::IncRenderFrameCount();
    Front()->SetNeedsRedraw();
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    ReadBack();
  }
  // Something other than the background lies within a few pixels up or down of the point.
  bool DrawnAt(const cVector3f& avWorld) const {
    const cColor bg = static_cast<iEdWorld*>(mpEditor->GetWorld())->GetBackgroundColor();
    const cVector2f v = FrontToSet(avWorld);
    for (int i = -2; i <= 2; ++i)
      if (!Near(Pixel(v.x, v.y + 0.5f * i), bg, 0.08f)) return true;
    return false;
  }
  cGuiPopUpFilePicker* OpenPicker() const {
    for (iGuiPopUp* pPopUp : mpEditor->GetSet()->GetPopUps())
      if (auto* pPicker = dynamic_cast<cGuiPopUpFilePicker*>(pPopUp)) return pPicker;
    return nullptr;
  }
  // The button pressed, then the file's full path typed into the picker it opens and Return.
  void PickThrough(cWidgetButton* apButton, const tWString& asPath) {
    ClickWidget(apButton);
    for (int i = 0; i < 3; ++i) Frame({});
    cGuiPopUpFilePicker* pPicker = OpenPicker();
    ASSERT_NE(pPicker, nullptr);
    // One text event carries at most 31 bytes: the path goes in as the folder, then the name.
    const std::string sFolder = cString::To8Char(cString::GetFilePathW(asPath));
    ASSERT_LT(sFolder.size(), 32u) << sFolder;
    TypeInto(pPicker->GetNameBox(), sFolder);
    ASSERT_EQ(OpenPicker(), pPicker);
    TypeInto(pPicker->GetNameBox(), cString::To8Char(cString::GetFileNameW(asPath)));
    for (int i = 0; i < 3; ++i) Frame({});
    ASSERT_EQ(OpenPicker(), nullptr);
  }
  static void ExpectMatrixNear(const cMatrixf& a, const cMatrixf& b, float afTol) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], afTol) << r << "," << c;
  }

  cEdObjEntity* mpDoor = nullptr;
};

TEST_F(MapwrightMeshPoserTest, PosedBonesBecomeOneMapStepThatUndoTakesBackAndTheMapKeeps) {
  const std::vector<cMatrixf> vStartPose = Mesh(mpDoor)->GetPose();
  const uint64_t lOldStamp = mpDoor->GetModStamp();
  // The designer clicks the strip in the front view and presses "Pose" in its pane.
  ClickWorld(kvEntityPos + cVector3f(0.5f, 0.5f, 0));
  auto* pPane = dynamic_cast<cEdEditPaneEntity*>(SelectMode()->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  ASSERT_TRUE(pPane->GetPoseButton()->IsEnabled());
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"General"));
  Frame({});
  const size_t lMapSteps = Steps();
  ClickWidget(pPane->GetPoseButton());
  auto* pPoser = dynamic_cast<cEdEditModeMeshPoser*>(mpEditor->GetActiveEditMode());
  ASSERT_NE(pPoser, nullptr);
  EXPECT_EQ(pPoser->GetName(), u"Entity Poser");
  cEdWindowMeshPoser* pWindow = pPoser->GetPoserWindow();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_TRUE(pWindow->GetImportButton()->IsEnabled());
  std::vector<std::string> vRows;
  for (int i = 0; i < pWindow->GetBoneList()->GetItemNum(); ++i)
    vRows.push_back(cString::To8Char(pWindow->GetBoneList()->GetItem(i)->GetText()));
  // The file's scene node that holds the skinned strip binds no vertex: it is no bone to pose.
  EXPECT_EQ(vRows, (std::vector<std::string>{"BoneStateRoot", "  -root", "    -tip"}));
  ASSERT_EQ(pPoser->GetBones().size(), 2u);
  // The list as drawn: the three rows, nothing in the fourth.
  Frame({});
  Shot();
  {
    cWidgetListBox* pList = pWindow->GetBoneList();
    const test::cDrawnRows drawn(
        [this](int x, int y) {
          const size_t l = (static_cast<size_t>(mvWindow.y - 1 - y) * mvWindow.x + static_cast<size_t>(x)) * 4;
          return test::cDrawnRgb{mvPixels[l] / 255.0f, mvPixels[l + 1] / 255.0f, mvPixels[l + 2] / 255.0f};
        },
        [this](const cVector2f& v) { return ToWindow(v); });
    const cVector3f vList = pList->GetGlobalPosition();
    const cColor list = Pixel(vList.x + 4, vList.y + pList->GetSize().y - 4);
    const test::cDrawnRgb background{list.r, list.g, list.b};
    const char16_t* vTexts[] = {u"BoneStateRoot", u"  -root", u"    -tip"};
    for (int i = 0; i < 3; ++i) {
      if (pList->GetItem(i)->IsSelected()) continue;
      const test::cRowReading row = drawn.ReadRow(pList, i, vTexts[i], background);
      EXPECT_TRUE(row.Shows()) << i << ": " << row.Describe();
    }
    EXPECT_EQ(drawn.ReadRow(pList, 3, u"  -skin", background).mlGlyphsWithInk, 0);
  }
  auto* pRoot = dynamic_cast<cEdObjPosableBone*>(pPoser->GetBones()[0]);
  auto* pTip = dynamic_cast<cEdObjPosableBone*>(pPoser->GetBones()[1]);
  ASSERT_NE(pRoot, nullptr);
  ASSERT_NE(pTip, nullptr);
  test::cCreatorModeFixture::ExpectNear(pTip->GetTranslation(), kvEntityPos + cVector3f(0, 1, 0));

  // Moving the root carries the tip along; moving the tip then leaves the root where it is.
  ASSERT_NO_FATAL_FAILURE(MoveBone(pPoser, 1, kvEntityPos + cVector3f(1, 0, 0)));
  test::cCreatorModeFixture::ExpectNear(pTip->GetTranslation(), kvEntityPos + cVector3f(1, 1, 0));
  ExpectMatrixNear(BoneLocal("tip"), cMath::MatrixTranslate(cVector3f(0, 1, 0)), 1e-4f);
  ASSERT_NO_FATAL_FAILURE(MoveBone(pPoser, 2, kvEntityPos + cVector3f(2, 1, 0)));
  test::cCreatorModeFixture::ExpectNear(pRoot->GetTranslation(), kvEntityPos + cVector3f(1, 0, 0));
  // Scaling a bone changes nothing.
  pTip->SetScale(cVector3f(3, 3, 3));
  test::cCreatorModeFixture::ExpectNear(pTip->GetScale(), cVector3f(1, 1, 1));
  // Moves are steps of the poser's own history, not the map's.
  EXPECT_EQ(mpEditor->GetActionHandler()->GetContextNum(), 2u);

  ClickWidget(pWindow->GetSaveButton());
  EXPECT_EQ(mpEditor->GetActiveEditMode(), SelectMode());
  EXPECT_EQ(mpEditor->GetActionHandler()->GetContextNum(), 1u);
  EXPECT_EQ(Steps(), lMapSteps + 1);
  EXPECT_EQ(LastStep(), u"Set mesh door_1 pose");
  // The node matrices: the root one unit along x from the entity, the tip (2, 1, 0) from the
  // entity, so (1, 1, 0) from the root.
  ExpectMatrixNear(BoneLocal("root"), cMath::MatrixTranslate(cVector3f(1, 0, 0)), 1e-4f);
  ExpectMatrixNear(BoneLocal("tip"), cMath::MatrixTranslate(cVector3f(1, 1, 0)), 1e-4f);
  EXPECT_GE(mpDoor->GetModStamp() + 2, cEdTimeStamp::Now());
  const std::vector<cMatrixf> vPosed = Mesh(mpDoor)->GetPose();

  // Skinned with bone x inverse bind: the bottom row follows the root (+1 in x), the top row the
  // tip (+2 in x), the middle row both by half (+1.5). The selection's outline goes first.
  ClickWorld(cVector3f(-3, -3, 0));
  const size_t lWithDeselect = Steps();
  Shot();
  EXPECT_TRUE(DrawnAt(kvEntityPos + cVector3f(2.5f, 2, 0)));
  EXPECT_FALSE(DrawnAt(kvEntityPos + cVector3f(0.5f, 2, 0)));
  EXPECT_TRUE(DrawnAt(kvEntityPos + cVector3f(2.0f, 1, 0)));
  EXPECT_TRUE(DrawnAt(kvEntityPos + cVector3f(1.5f, 0, 0)));

  // The pose goes into the map's element, and a door read from it, out of the way below, stands
  // posed.
  cXmlElement saved("Objects", nullptr);
  cXmlElement* pElement = nullptr;
  ASSERT_TRUE(mpDoor->SaveToElement(&saved, &pElement));
  ASSERT_NE(pElement, nullptr);
  ASSERT_NE(pElement->GetFirstElement("Pose"), nullptr);
  cEdObjEntity* pCopy = LoadEntity("door_2", 102, cVector3f(0.1f, -6, 0), pElement);
  ASSERT_NE(pCopy, nullptr);
  const std::vector<cMatrixf> vRead = Mesh(pCopy)->GetPose();
  ASSERT_EQ(vRead.size(), vPosed.size());
  for (size_t i = 0; i < vRead.size(); ++i) ExpectMatrixNear(vRead[i], vPosed[i], 1e-4f);

  // Undo of the deselection, then of the pose: exactly the pose and stamp before.
  mpEditor->GetActionHandler()->Undo();
  mpEditor->GetActionHandler()->Undo();
  for (int i = 0; i < 2; ++i) Frame({});
  EXPECT_EQ(Steps(), lWithDeselect - 2);
  const std::vector<cMatrixf> vUndone = Mesh(mpDoor)->GetPose();
  ASSERT_EQ(vUndone.size(), vStartPose.size());
  for (size_t i = 0; i < vUndone.size(); ++i)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(vUndone[i].m[r][c], vStartPose[i].m[r][c]);
  EXPECT_EQ(mpDoor->GetModStamp(), lOldStamp);
  ClickWorld(cVector3f(-3, -3, 0));
  Shot();
  EXPECT_TRUE(DrawnAt(kvEntityPos + cVector3f(0.5f, 2, 0)));
  EXPECT_FALSE(DrawnAt(kvEntityPos + cVector3f(2.5f, 2, 0)));
}

TEST_F(MapwrightMeshPoserTest, CancellingOrSavingUnmovedBonesRecordsNothing) {
  const std::vector<cMatrixf> vStartPose = Mesh(mpDoor)->GetPose();
  for (bool bSave : {false, true}) {
    SCOPED_TRACE(bSave ? "save" : "cancel");
    const size_t lMapSteps = Steps();
    ASSERT_TRUE(cEdEditModeMeshPoser::Open(mpEditor, mpDoor));
    auto* pPoser = dynamic_cast<cEdEditModeMeshPoser*>(mpEditor->GetActiveEditMode());
    ASSERT_NE(pPoser, nullptr);
    Frame({});
    if (!bSave) {
      ASSERT_NO_FATAL_FAILURE(MoveBone(pPoser, 2, kvEntityPos + cVector3f(3, 1, 0)));
    }
    cEdWindowMeshPoser* pWindow = pPoser->GetPoserWindow();
    ClickWidget(bSave ? pWindow->GetSaveButton() : pWindow->GetCancelButton());
    EXPECT_EQ(mpEditor->GetActiveEditMode(), SelectMode());
    EXPECT_EQ(Steps(), lMapSteps);
    const std::vector<cMatrixf> vNow = Mesh(mpDoor)->GetPose();
    ASSERT_EQ(vNow.size(), vStartPose.size());
    for (size_t i = 0; i < vNow.size(); ++i) ExpectMatrixNear(vNow[i], vStartPose[i], 0);
  }
}

TEST_F(MapwrightMeshPoserTest, ClearPoseTheRootRowAndThePoseFile) {
  ASSERT_TRUE(cEdEditModeMeshPoser::Open(mpEditor, mpDoor));
  auto* pPoser = dynamic_cast<cEdEditModeMeshPoser*>(mpEditor->GetActiveEditMode());
  ASSERT_NE(pPoser, nullptr);
  Frame({});
  cEdWindowMeshPoser* pWindow = pPoser->GetPoserWindow();
  // The window's widgets from (10, 10) down, 5 apart, the buttons 10 below the list and "Export"
  // 82 right of "Import".
  {
    const cVector3f vBG = pWindow->GetBGWidget()->GetGlobalPosition();
    EXPECT_FLOAT_EQ(pWindow->GetBGWidget()->GetSize().y, 300);
    const struct {
      iWidget* mpWidget;
      float mfX, mfY, mfW, mfH;
      const char16_t* msText;
    } vLayout[] = {
        {pWindow->GetBoneList(), 10, 10, 160, 180, nullptr},
        {pWindow->GetClearButton(), 10, 200, 160, 20, u"Clear pose"},
        {pWindow->GetSaveButton(), 10, 225, 160, 20, u"Save"},
        {pWindow->GetCancelButton(), 10, 250, 160, 20, u"Cancel posing"},
        {pWindow->GetImportButton(), 10, 275, 78, 20, u"Import"},
        {pWindow->GetExportButton(), 92, 275, 78, 20, u"Export"},
    };
    for (const auto& c : vLayout) {
      const cVector3f v = c.mpWidget->GetGlobalPosition();
      EXPECT_NEAR(v.x - vBG.x, c.mfX, 0.01f);
      EXPECT_NEAR(v.y - vBG.y, c.mfY, 0.01f);
      EXPECT_NEAR(c.mpWidget->GetSize().x, c.mfW, 0.01f);
      EXPECT_NEAR(c.mpWidget->GetSize().y, c.mfH, 0.01f);
      if (c.msText) {
        EXPECT_EQ(c.mpWidget->GetText(), c.msText);
      }
    }
  }
  ASSERT_NO_FATAL_FAILURE(MoveBone(pPoser, 2, kvEntityPos + cVector3f(1, 3, 0)));
  EXPECT_EQ(pPoser->GetSelection()->GetComponentNum(), 1);
  EXPECT_TRUE(pWindow->GetBoneList()->GetItem(2)->IsSelected());
  // The root's row carries no bone: it clears the selection.
  ClickRow(pWindow->GetBoneList(), 0);
  Frame({});
  EXPECT_EQ(pPoser->GetSelection()->GetComponentNum(), 0);
  EXPECT_FALSE(pWindow->GetBoneList()->GetItem(2)->IsSelected());

  // "Clear pose" puts every bone at its skeleton place, one step of the poser's history.
  const size_t lSteps = Steps();
  ClickWidget(pWindow->GetClearButton());
  EXPECT_EQ(Steps(), lSteps + 1);
  ExpectMatrixNear(BoneLocal("tip"), cMath::MatrixTranslate(cVector3f(0, 1, 0)), 1e-4f);
  auto* pTip = dynamic_cast<cEdObjPosableBone*>(pPoser->GetBones()[1]);
  ASSERT_NE(pTip, nullptr);
  test::cCreatorModeFixture::ExpectNear(pTip->GetTranslation(), kvEntityPos + cVector3f(0, 1, 0));

  // The pose file: the mesh file, then per bone the rotation w x y z and the translation; the root
  // bone stands unturned at the entity's origin.
  const tWString sPath = mHome.Folder().Path("door.entpos");
  ASSERT_TRUE(pPoser->ExportPose(sPath));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.CreateFromFile(sPath));
  EXPECT_EQ(doc.GetValue(), "Pose");
  EXPECT_EQ(doc.GetAttributeStringW("File"), Mesh(mpDoor)->GetMesh()->GetFullPath());
  ASSERT_NE(doc.GetFirstText(), nullptr);
  const tString sText = doc.GetFirstText()->GetValue();
  tFloatVec vNumbers;
  cString::GetFloatVec(sText, vNumbers);
  EXPECT_EQ(vNumbers.size(), 7u * static_cast<size_t>(Mesh(mpDoor)->GetMeshEntity()->GetBoneStateNum()));
  EXPECT_EQ(sText.substr(0, 14), "1 0 0 0 0 0 0 ");
  EXPECT_EQ(sText.find("  "), tString::npos);
  EXPECT_NE(sText.back(), ' ');
  ClickWidget(pWindow->GetCancelButton());
}

TEST_F(MapwrightMeshPoserTest, AnExportedPoseIsImportedBackAsOneStepAndADamagedFileChangesNothing) {
  ASSERT_TRUE(cEdEditModeMeshPoser::Open(mpEditor, mpDoor));
  auto* pPoser = dynamic_cast<cEdEditModeMeshPoser*>(mpEditor->GetActiveEditMode());
  ASSERT_NE(pPoser, nullptr);
  Frame({});
  cEdWindowMeshPoser* pWindow = pPoser->GetPoserWindow();
  auto* pRoot = dynamic_cast<cEdObjPosableBone*>(pPoser->GetBones()[0]);
  auto* pTip = dynamic_cast<cEdObjPosableBone*>(pPoser->GetBones()[1]);
  ASSERT_NE(pRoot, nullptr);
  ASSERT_NE(pTip, nullptr);
  // The root one unit along x, the tip turned off the root's line: (2, 1, 0) from the entity.
  ASSERT_NO_FATAL_FAILURE(MoveBone(pPoser, 1, kvEntityPos + cVector3f(1, 0, 0)));
  ASSERT_NO_FATAL_FAILURE(MoveBone(pPoser, 2, kvEntityPos + cVector3f(2, 1, 0)));
  const tWString sPath = mHome.Folder().Path("posed.entpos");
  ASSERT_NO_FATAL_FAILURE(PickThrough(pWindow->GetExportButton(), sPath));
  ASSERT_TRUE(fs::exists(fs::path(cString::To8Char(sPath))));

  ClickWidget(pWindow->GetClearButton());
  test::cCreatorModeFixture::ExpectNear(pRoot->GetTranslation(), kvEntityPos);
  test::cCreatorModeFixture::ExpectNear(pTip->GetTranslation(), kvEntityPos + cVector3f(0, 1, 0));
  const std::vector<cMatrixf> vCleared = Mesh(mpDoor)->GetPose();

  // "Import" with the file: the bones stand where they were when it was written, one step of the
  // poser's history that undo takes back to the cleared pose.
  const size_t lSteps = Steps();
  ASSERT_NO_FATAL_FAILURE(PickThrough(pWindow->GetImportButton(), sPath));
  EXPECT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(mpEditor->GetActionHandler()->GetContextNum(), 2u);
  test::cCreatorModeFixture::ExpectNear(pRoot->GetTranslation(), kvEntityPos + cVector3f(1, 0, 0));
  test::cCreatorModeFixture::ExpectNear(pTip->GetTranslation(), kvEntityPos + cVector3f(2, 1, 0));
  ExpectMatrixNear(BoneLocal("root"), cMath::MatrixTranslate(cVector3f(1, 0, 0)), 1e-4f);
  ExpectMatrixNear(BoneLocal("tip"), cMath::MatrixTranslate(cVector3f(1, 1, 0)), 1e-4f);
  const std::vector<cMatrixf> vImported = Mesh(mpDoor)->GetPose();
  mpEditor->GetActionHandler()->Undo();
  {
    const std::vector<cMatrixf> vNow = Mesh(mpDoor)->GetPose();
    ASSERT_EQ(vNow.size(), vCleared.size());
    for (size_t i = 0; i < vNow.size(); ++i) ExpectMatrixNear(vNow[i], vCleared[i], 1e-4f);
  }
  mpEditor->GetActionHandler()->Redo();

  // Files that do not read as the pose of this mesh: an error each, the bones stay, no step.
  std::string sGood;
  {
    std::ifstream in(cString::To8Char(sPath));
    std::stringstream text;
    text << in.rdbuf();
    sGood = text.str();
  }
  const size_t lText = sGood.find("\">") + 2;
  const size_t lEnd = sGood.find("</Pose>");
  ASSERT_LT(lText, lEnd);
  const std::string sHead = sGood.substr(0, lText);
  tStringVec vWords;
  cString::GetStringVec(sGood.substr(lText, lEnd - lText), vWords);
  ASSERT_EQ(vWords.size(), 7u * static_cast<size_t>(Mesh(mpDoor)->GetMeshEntity()->GetBoneStateNum()));
  // The file's numbers with the first n words replaced by the given ones and the last bone's
  // seven left out when asked.
  auto Numbers = [&](const std::vector<std::string>& avFirst, bool abDropLastBone) {
    std::string sText;
    const size_t lNum = vWords.size() - (abDropLastBone ? 7 : 0);
    for (size_t i = 0; i < lNum; ++i) sText += (i ? " " : "") + (i < avFirst.size() ? avFirst[i] : vWords[i]);
    return sText;
  };
  const struct {
    const char* msWhat;
    std::string msText;
  } vDamaged[] = {
      {"cut short", sGood.substr(0, sGood.size() / 2)},
      {"another root", "<Poses File=\"x\">" + Numbers({}, false) + "</Poses>"},
      {"a word for a number", sHead + Numbers({"1", "0", "0", "0", "1", "zero"}, false) + "</Pose>"},
      {"one bone short", sHead + Numbers({}, true) + "</Pose>"},
      {"one bone too many", sHead + Numbers({}, false) + " 1 0 0 0 0 0 0</Pose>"},
      {"a rotation of no length", sHead + Numbers({"0", "0", "0", "0"}, false) + "</Pose>"},
      {"no numbers", sHead + "</Pose>"},
  };
  for (const auto& c : vDamaged) {
    SCOPED_TRACE(c.msWhat);
    const tWString sBad = mHome.Folder().Path("damaged.entpos");
    {
      std::ofstream out(cString::To8Char(sBad), std::ios::trunc);
      out << c.msText;
    }
    const size_t lBefore = Steps();
    test::cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(PickThrough(pWindow->GetImportButton(), sBad));
    EXPECT_EQ(log.CountContaining("Pose file '" + cString::To8Char(sBad) + "'"), 1);
    EXPECT_EQ(Steps(), lBefore);
    const std::vector<cMatrixf> vNow = Mesh(mpDoor)->GetPose();
    ASSERT_EQ(vNow.size(), vImported.size());
    for (size_t i = 0; i < vNow.size(); ++i) ExpectMatrixNear(vNow[i], vImported[i], 0);
    test::cCreatorModeFixture::ExpectNear(pTip->GetTranslation(), kvEntityPos + cVector3f(2, 1, 0));
  }
  ClickWidget(pWindow->GetCancelButton());
}

TEST_F(MapwrightMeshPoserTest, EachBoneShowsItsMarkerAndNoIcon) {
  ASSERT_TRUE(cEdEditModeMeshPoser::Open(mpEditor, mpDoor));
  auto* pPoser = dynamic_cast<cEdEditModeMeshPoser*>(mpEditor->GetActiveEditMode());
  ASSERT_NE(pPoser, nullptr);
  for (int i = 0; i < 3; ++i) Frame({});
  // Window pixels: the root's joint at the entity, the tip's one unit above it.
  const cVector2l vRoot = ToWindow(FrontToSet(kvEntityPos));
  const cVector2l vTip = ToWindow(FrontToSet(kvEntityPos + cVector3f(0, 1, 0)));
  ASSERT_GT(vRoot.y - vTip.y, 30) << "the front view shows a unit in too few pixels";
  auto At = [this](int x, int y) {
    const size_t l = (static_cast<size_t>(mvWindow.y - 1 - y) * mvWindow.x + static_cast<size_t>(x)) * 4;
    return cColor(mvPixels[l] / 255.0f, mvPixels[l + 1] / 255.0f, mvPixels[l + 2] / 255.0f, 1);
  };
  // Pixels of the colour within two columns of the line between the joints, halfway up.
  auto OnLink = [&](const cColor& aColor) {
    int lNum = 0;
    const int y = (vRoot.y + vTip.y) / 2;
    for (int x = vRoot.x - 2; x <= vRoot.x + 2; ++x) lNum += Near(At(x, y), aColor, 0.15f) ? 1 : 0;
    return lNum;
  };
  // Near-white pixels in a box left of and below each joint, clear of the marker, the link and the
  // axis lines of the grid: where an icon centred on the joint would show.
  auto WhiteBesideJoints = [&]() {
    int lNum = 0;
    for (const cVector2l& v : {vRoot, vTip})
      for (int y = v.y + 9; y <= v.y + 15; ++y)
        for (int x = v.x - 15; x <= v.x - 9; ++x) lNum += Near(At(x, y), cColor(1, 1, 1, 1), 0.2f) ? 1 : 0;
    return lNum;
  };
  Shot();
  // The tip's link to the unselected root is magenta.
  EXPECT_GT(OnLink(cColor(1, 0, 1, 1)), 0);
  EXPECT_EQ(WhiteBesideJoints(), 0);
  // With the root selected, white.
  ClickRow(pPoser->GetPoserWindow()->GetBoneList(), 1);
  for (int i = 0; i < 2; ++i) Frame({});
  ASSERT_EQ(pPoser->GetSelection()->GetComponentNum(), 1);
  Shot();
  EXPECT_EQ(OnLink(cColor(1, 0, 1, 1)), 0);
  EXPECT_GT(OnLink(cColor(1, 1, 1, 1)), 0);
  EXPECT_EQ(WhiteBesideJoints(), 0);
  ClickWidget(pPoser->GetPoserWindow()->GetCancelButton());
}

TEST_F(MapwrightMeshPoserTest, AStaticObjectWithASkeletonIsPosedFromItsPane) {
  iEdScnObject* pStrip = test::MakeStaticObject(mpMap, "Strip", 201,
                                                cString::To8Char(mHome.Folder().Path("poser/strip.dae")),
                                                cVector3f(0, -6, 0));
  ASSERT_NE(pStrip, nullptr);
  mpEditor->AddAction(SelectMode()->GetSelection()->CreateSelectObjectsAction({pStrip}));
  for (int i = 0; i < 3; ++i) Frame({});
  auto* pPane = dynamic_cast<cEdEditPaneStaticObject*>(SelectMode()->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  ASSERT_TRUE(pPane->GetPoseButton()->IsEnabled());
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"General"));
  Frame({});
  ClickWidget(pPane->GetPoseButton());
  auto* pPoser = dynamic_cast<cEdEditModeMeshPoser*>(mpEditor->GetActiveEditMode());
  ASSERT_NE(pPoser, nullptr);
  EXPECT_EQ(pPoser->GetMesh(), Mesh(pStrip));
  ClickWidget(pPoser->GetPoserWindow()->GetCancelButton());
  EXPECT_EQ(mpEditor->GetActiveEditMode(), SelectMode());
}

}  // namespace
}  // namespace vyke
