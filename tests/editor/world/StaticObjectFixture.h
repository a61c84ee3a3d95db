#pragma once

// A scene world over a real engine with the static-object type and two COLLADA meshes in a
// resource folder: "cube.dae" (a unit cube placed 5 along z by its node) and "unit.dae" (the unit
// cube with its corners at 0 and 1 of the object).

#include <gtest/gtest.h>

#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/resources/Resources.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

class cStaticObjectFixture : public cEngineScnWorldFixture {
 protected:
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    if (HasFatalFailure()) return;
    mFolder.MakeFolder("res/models");
    mFolder.Write("res/models/cube.dae", CubeDocument());
    mFolder.Write("res/models/unit.dae", UnitCubeDocument());
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
    cTypeStaticObject::SetDefaultsFile(mFolder.Path("StaticObjectDefaults.lst"));
    mpStaticType = new cTypeStaticObject();
    mpWorld->AddType(mpStaticType);
    mpStaticType->SetWorld(mpWorld);
    ASSERT_TRUE(mpStaticType->Init());
    Reset();
  }
  void TearDown() override {
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }

  // The object read from the element, finished; null when it was not made.
  cEdObjStaticObject* Load(cXmlElement* apElement) {
    return dynamic_cast<cEdObjStaticObject*>(FinishedObjectFromElement(mpWorld->GetMainObjectContainer(), apElement));
  }
  cXmlElement* NewElement(const tString& asName, const tString& asFile, int alID = 40) {
    cXmlElement* pElement = mRoot.CreateChildElement("StaticObject");
    pElement->SetAttributeString("Name", asName);
    pElement->SetAttributeInt("ID", alID);
    pElement->SetAttributeInt("FileIndex", -1);
    pElement->SetAttributeString("Filename", asFile);
    return pElement;
  }
  // A unit cube at the position, filed in the engine world's containers.
  cEdObjStaticObject* MakeCube(const tString& asName, int alID, const cVector3f& avPos) {
    cXmlElement* pElement = NewElement(asName, "unit.dae", alID);
    pElement->SetAttributeVector3f("WorldPos", avPos);
    cEdObjStaticObject* pObject = Load(pElement);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return pObject;
  }

  cTempFolder mFolder;
  cXmlElement mRoot{"Objects", nullptr};
  cTypeStaticObject* mpStaticType = nullptr;
};

}  // namespace vyke::test
