// The Entities mode with its browser window in the running editor: an entity file picked among
// the thumbnails, a click in the front view, and the entity of the file's class stands there
// with the window's rotation. The browser lists a folder of the test's own.

#include <gtest/gtest.h>

#include <string>

#include "app/MapwrCreatorModes.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/browsers/EdWindowEntities.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/world/EdObjEntity.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetTreeView.h"
#include "tests/app/CreatorModeFixture.h"
#include "tests/editor/framework/EditModeStart.h"
#include "tests/support/MshTestFiles.h"

namespace vyke {
namespace {

class cTestEntities : public cEdEditModeEntities {
 public:
  cTestEntities(iEditor* apEditor, const tWString& asRoot) : cEdEditModeEntities(apEditor), msRoot(asRoot) {}
  // The kind the program's own Entities mode brought into the level.
  iEdObjectType* CreateType() override { return GetEdWorld()->GetTypeByName(u"Entity"); }
  iEdWindow* CreateWindow() override { return mpWindow = new cEdWindowEntities(this, {msRoot}); }
  tWString msRoot;
  cEdWindowEntities* mpWindow = nullptr;
};

class MapwrightEntitiesWindowTest : public test::cCreatorModeFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cCreatorModeFixture::SetUp());
    AddAssets("ents", {{"box.msh", test::TriangleMeshBytes({"body"})},
                       {"props/crate.ent", "<Entity><ModelData><Mesh Filename=\"box.msh\" /></ModelData>"
                                           "<UserDefinedVariables EntityType=\"Prop\" /></Entity>"}});
    mpMode = new cTestEntities(mpEditor, mHome.Folder().Path("ents"));
    test::AddLaidOutAndActivate(mpEditor, mpMode, [this] { Frame({}); });
    mpWindow = mpMode->mpWindow;
    ASSERT_NE(mpWindow, nullptr);
    cWidgetTreeView* pTree = mpWindow->GetCategoryTree();
    const cVector3f& vTree = pTree->GetGlobalPosition();
    MoveToSet(cVector2f(vTree.x + 5 + pTree->GetTextOffset().x + 8, vTree.y + 2 + pTree->GetRowHeight() * 0.5f));
    Press();
    Release();
    Shot();
    for (int i = 0; i < 3; ++i) Frame({});
  }

  cTestEntities* mpMode = nullptr;
  cEdWindowEntities* mpWindow = nullptr;
};

TEST_F(MapwrightEntitiesWindowTest, AnEntityOfThePickedFileTakesTheWindowsRotation) {
  // Nothing picked: no class, nothing placed.
  EXPECT_EQ(mpMode->GetSelectedType(), nullptr);
  ClickWorld(cVector3f(1, 1, 0));
  EXPECT_EQ(Steps(), 0u);

  TypeInto(mpWindow->GetMinRotationInput()->GetInputWidget(1), "90");
  const auto& vItems = mpWindow->GetThumbnailList()->GetItems();
  ASSERT_EQ(vItems.size(), 1u);
  ClickWidget(vItems.front()->GetImageWidget());
  iEdObjectType* pClass = mpMode->GetSelectedType();
  ASSERT_NE(pClass, nullptr);
  EXPECT_TRUE(pClass->GetFullName().find(u"Prop") != tWString::npos) << cString::To8Char(pClass->GetFullName());

  ClickWorld(cVector3f(1, 1, 0));
  ASSERT_EQ(Steps(), 1u);
  EXPECT_EQ(LastStep(), u"Create object: crate_1");
  iEdScnObject* pEntity = FindObject(mpMode->GetType(), u"crate_1");
  ASSERT_NE(pEntity, nullptr);
  EXPECT_EQ(pEntity->GetType(), pClass);
  tString sFile;
  ASSERT_TRUE(pEntity->GetPropertyString(cTypeRootEntity::kPropFile, sFile));
  EXPECT_EQ(cString::GetFileName(sFile), "crate.ent");
  ExpectNear(pEntity->GetTranslation(), cVector3f(1, 1, 0));
  ExpectNear(pEntity->GetRotation(), cVector3f(0, cMath::ToRad(90), 0));
}

}  // namespace
}  // namespace vyke
