// The map's entity and area types over a real engine: in the map editor entity and area names are
// unique together, in the registry "ScriptElement" they share.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdPickMethod.h"
#include "editor/world/EdSurfacePicker.h"
#include "editor/framework/EdVar.h"
#include "editor/world/EdFileIndex.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/LogCapture.h"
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

// New objects are placed on entities and primitives (and static objects, whose type comes with its
// creator mode, not in this map): those types, and only they, made themselves surfaces of the
// map's surface picker when they started.
TEST_F(VykeMapEntities, EntitiesAndPrimitivesAreTheSurfacesPlacedOn) {
  cEdSurfacePicker* pPicker = mpMap->GetSurfacePicker();
  ASSERT_NE(pPicker, nullptr);
  std::vector<iEdObjectType*> vExpected;
  ASSERT_EQ(mpMap->GetTypeByName(u"Static Object"), nullptr);
  for (const char16_t* sName : {u"Entity", u"Primitive"}) {
    iEdObjectType* pType = mpMap->GetTypeByName(sName);
    ASSERT_NE(pType, nullptr) << cString::To8Char(sName);
    vExpected.push_back(pType);
  }
  std::vector<iEdObjectType*> vSurfaces;
  for (const auto& [pType, bSurface] : pPicker->GetSurfaceTypes())
    if (bSurface) vSurfaces.push_back(pType);
  std::sort(vExpected.begin(), vExpected.end());
  std::sort(vSurfaces.begin(), vSurfaces.end());
  EXPECT_EQ(vSurfaces, vExpected);
  const cUIPickFilter* pFilter = pPicker->GetFilter();
  ASSERT_NE(pFilter, nullptr);
  EXPECT_EQ(pFilter->GetName(), "SurfaceFilter");
  EXPECT_FALSE(pFilter->GetAllPass());
  EXPECT_TRUE(pFilter->GetTypeFilter(mpMap->GetTypeByName(u"Entity")));
  EXPECT_FALSE(pFilter->GetTypeFilter(mpMap->GetTypeByName(u"Light")));
  EXPECT_FALSE(pFilter->GetTypeFilter(mpMap->GetTypeByName(u"Decal")));
}

TEST_F(VykeMapEntities, EntityAndAreaNamesAreUniqueTogether) {
  iEdObject* pEntity = Load("Entity", "thing", 10);
  ASSERT_NE(pEntity, nullptr);
  EXPECT_NE(dynamic_cast<cEdObjEntity*>(pEntity), nullptr);
  iEdObject* pArea = Load("Area", "thing", 20);
  ASSERT_NE(pArea, nullptr);
  // Both were read as "thing": one of them had to give way.
  EXPECT_NE(pArea->GetName(), pEntity->GetName());
}

// An entity placed in the window, as the browser places it (by its file), saved in either format
// and opened again is an entity once more: its file, class, variables and transform come back,
// not an element kept as read because the entity's file was looked up in no section.
TEST_F(VykeMapEntities, APlacedEntityReopensWholeFromEitherFormat) {
  for (const char* sName : {"level.map", "level.vkm"}) {
    SCOPED_TRACE(sName);
    mpMap->GetEditor()->Reset();
    cXmlElement* pElement = mRoot.CreateChildElement("Entity");
    pElement->SetAttributeString("Name", "crate_1");
    pElement->SetAttributeInt("ID", 10);
    pElement->SetAttributeString("Filename", "crate.ent");
    pElement->SetAttributeString("WorldPos", "1 2 3");
    pElement->SetAttributeString("Scale", "2 2 2");
    // In the editor's user's section, as the placing action gives every new object.
    pElement->SetAttributeString("Section", mpEditor->GetUserId());
    auto* pPlaced =
        dynamic_cast<cEdObjEntity*>(iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement));
    ASSERT_NE(pPlaced, nullptr);
    pPlaced->FinishCreation(true);
    pPlaced->SetVar(u"IsOccluder", u"true", true);
    const tWString sType = pPlaced->GetType()->GetName();
    mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
    const tWString sPath = mFolder.Path(sName);
    ASSERT_TRUE(mpMap->Save(sPath));

    test::cLogCapture log;
    ASSERT_TRUE(mpMap->Load(sPath));
    EXPECT_EQ(log.CountContaining("No .ent file entry found"), 0);
    EXPECT_EQ(log.CountContaining("kept as read"), 0);
    // An ID outside the user's pool is given a new one: the entity is found by its name.
    cEdObjEntity* pEntity = nullptr;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      if (pObject->GetName() == u"crate_1") pEntity = dynamic_cast<cEdObjEntity*>(pObject);
    }
    ASSERT_NE(pEntity, nullptr);
    EXPECT_EQ(pEntity->GetName(), u"crate_1");
    EXPECT_EQ(pEntity->GetType()->GetName(), sType);
    EXPECT_EQ(sType, u"Object");
    ASSERT_NE(pEntity->GetEntityFile(), nullptr);
    EXPECT_EQ(cString::GetFileName(pEntity->GetEntityFile()->GetPath()), "crate.ent");
    EXPECT_EQ(pEntity->GetTranslation(), cVector3f(1, 2, 3));
    EXPECT_EQ(pEntity->GetScale(), cVector3f(2, 2, 2));
    ASSERT_NE(pEntity->GetVar(u"IsOccluder"), nullptr);
    EXPECT_EQ(pEntity->GetVar(u"IsOccluder")->GetValue(), u"true");
  }
}

}  // namespace
}  // namespace vyke
