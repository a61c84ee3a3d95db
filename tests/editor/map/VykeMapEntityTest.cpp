// The map's entity and area types over a real engine: in the map editor entity and area names are
// unique together, in the registry "ScriptElement" they share.

#include <gtest/gtest.h>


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
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/MshTestFiles.h"

namespace vyke {
namespace {

class cMapEditor : public test::cMapDocumentEditor {
 public:
  cMapEditor() : cMapDocumentEditor("Entity Test") {}
};

class VykeMapEntities : public test::cMapDocumentFixture<cMapEditor> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cMapEditor()));
    mFolder.Write("ents/box.msh", test::TriangleMeshBytes({"body"}));
    mFolder.Write("ents/crate.ent", "<Entity><ModelData><Mesh Filename=\"box.msh\" /></ModelData>"
                                    "<UserDefinedVariables EntityType=\"Prop\" /></Entity>");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("ents"), false);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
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
