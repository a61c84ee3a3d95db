// The map's entity and area types over a real engine: in the map editor entity and area names are
// unique together, in the registry "ScriptElement" they share.

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapDocumentEditor.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class cMapEditor : public test::cMapDocumentEditor {
 public:
  cMapEditor() : cMapDocumentEditor("Entity Test") {}
};

class VykeMapEntities : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VYKE_HEADLESS", "1", 1);
    mHome.Folder().Write("editor/default.vks", "void OnStart()\n{\n}\n");
    mpEditor = new cMapEditor();
    mpEngine = mpEditor->Init(nullptr);
    ASSERT_NE(mpEngine, nullptr);
    mpMap = mpEditor->mpMap;
    ASSERT_NE(mpMap, nullptr);
    mFolder.Write("ents/box.msh", test::TriangleMeshBytes({"body"}));
    mFolder.Write("ents/crate.ent", "<Entity><ModelData><Mesh Filename=\"box.msh\" /></ModelData>"
                                    "<UserDefinedVariables EntityType=\"Prop\" /></Entity>");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("ents"), false);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  }
  void TearDown() override {
    if (mpEditor) mpEditor->SaveOnExit();
    delete mpEditor;
    delete mpEngine;
    SetLogFile(u"/dev/null");
  }
  iEdObject* Load(const tString& asElement, const tString& asName, int alID) {
    cXmlElement* pElement = mRoot.CreateChildElement(asElement);
    pElement->SetAttributeString("Name", asName);
    pElement->SetAttributeInt("ID", alID);
    if (asElement == "Entity") pElement->SetAttributeString("Filename", "crate.ent");
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    if (pObject) pObject->FinishCreation(true);
    return pObject;
  }

  test::cHomeEnvironment mHome;
  test::cWorkingFolder mInstall{VYKE_INSTALL_DIR};
  test::cTempFolder mFolder;
  cMapEditor* mpEditor = nullptr;
  cEngine* mpEngine = nullptr;
  cVykeMap* mpMap = nullptr;
  cXmlElement mRoot{"Objects", nullptr};
};

TEST_F(VykeMapEntities, EntityAndAreaNamesAreUniqueTogether) {
  iEdObject* pEntity = Load("Entity", "thing", 10);
  ASSERT_NE(pEntity, nullptr);
  EXPECT_NE(dynamic_cast<cEdObjEntity*>(pEntity), nullptr);
  iEdObject* pArea = Load("Area", "thing", 20);
  ASSERT_NE(pArea, nullptr);
  // Both were read as "thing": one of them had to give way.
  EXPECT_NE(pArea->GetName(), pEntity->GetName());
}

}  // namespace
}  // namespace vyke
