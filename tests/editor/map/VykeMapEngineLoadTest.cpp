// A split map saved by the editor's own save, read back by the engine's map loader: the lights
// the editor placed are the engine world's, with their places and sizes.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class cMapEditor : public iEditor {
 public:
  cMapEditor() : iEditor("Mapwright", "Engine Load Test", 1) { SetSingleton(this); }
  cVykeMap* mpMap = nullptr;

 protected:
  void SetEngineEditorMode() override {}
  void ApplyEngineSettings(cEngine*) override {}
  iEdModule* CreateMenu() override { return nullptr; }
  iEdDocument* CreateWorld() override { return mpMap = new cVykeMap(this); }
  void SetUpObjectIndexCategories() override {}
  void CreateEditModes() override {}
  iEdPreferences* CreatePreferences() override { return new iEdPreferences(); }
  void CreateViewports() override {}
};

class VykeMapEngineLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VYKE_HEADLESS", "1", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    std::setlocale(LC_NUMERIC, "C");
    mHome.Folder().Write("editor/default.vks", "void OnStart()\n{\n}\n");
    mpEditor = new cMapEditor();
    mpEngine = mpEditor->Init(nullptr);
    ASSERT_NE(mpEngine, nullptr);
    mpMap = mpEditor->mpMap;
    ASSERT_NE(mpMap, nullptr);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  }
  void TearDown() override {
    if (mpWorld) mpEngine->GetScene()->DestroyWorld(mpWorld);
    if (mpEditor) mpEditor->SaveOnExit();
    delete mpEditor;
    delete mpEngine;
    SetLogFile(u"/dev/null");
  }

  // An editor object made from its element, as a map the editor opens makes it.
  bool Place(const std::string& asXml) {
    std::unique_ptr<iXmlDocument> pDoc(mpEngine->GetResources()->CreateXmlDocument(""));
    if (!pDoc->CreateFromFile(mFolder.Write("object.xml", "<" + asXml + " />"))) return false;
    cXmlElement root("Objects", nullptr);
    cXmlElement* pElement = root.CreateChildElement(pDoc->GetValue());
    for (const tXmlAttribute& attribute : pDoc->GetAttributes())
      pElement->SetAttributeString(attribute.msName, attribute.msValue);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    if (pObject == nullptr) return false;
    pObject->FinishCreation(true);
    mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
    return true;
  }

  test::cHomeEnvironment mHome;
  test::cWorkingFolder mInstall{VYKE_INSTALL_DIR};
  test::cTempFolder mFolder;
  cMapEditor* mpEditor = nullptr;
  cEngine* mpEngine = nullptr;
  cVykeMap* mpMap = nullptr;
  cWorld* mpWorld = nullptr;
};

TEST_F(VykeMapEngineLoad, LightsTheEditorSavedLoadIntoTheEngineWorld) {
  ASSERT_TRUE(Place(R"(PointLight Name="lamp" ID="1" WorldPos="1 2 3" Radius="4" DiffuseColor="1 0.5 0 1")"));
  ASSERT_TRUE(Place(R"(SpotLight Name="spot" ID="2" WorldPos="-2 5 0" Radius="9" FOV="1")"));
  ASSERT_TRUE(Place(R"(BoxLight Name="box" ID="4" WorldPos="0 1 0" Size="6 2 6")"));
  const tWString sMain = mFolder.Path("level.vkm");
  ASSERT_TRUE(mpMap->Save(sMain));

  auto* pLoader = dynamic_cast<cWorldLoaderVykeMapSplit*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(tString("level.vkm")));
  ASSERT_NE(pLoader, nullptr);
  test::cLogCapture log;
  mpWorld = pLoader->LoadMap(sMain, 0, nullptr);
  ASSERT_NE(mpWorld, nullptr);
  EXPECT_EQ(log.CountContaining("Unknown entity type"), 0);

  auto* pLamp = dynamic_cast<cLightPoint*>(mpWorld->GetLight("lamp"));
  ASSERT_NE(pLamp, nullptr);
  EXPECT_EQ(pLamp->GetWorldPosition(), cVector3f(1, 2, 3));
  EXPECT_FLOAT_EQ(pLamp->GetRadius(), 4);
  EXPECT_FLOAT_EQ(pLamp->GetDiffuseColor().g, 0.5f);
  auto* pSpot = dynamic_cast<cLightSpot*>(mpWorld->GetLight("spot"));
  ASSERT_NE(pSpot, nullptr);
  EXPECT_EQ(pSpot->GetWorldPosition(), cVector3f(-2, 5, 0));
  EXPECT_FLOAT_EQ(pSpot->GetRadius(), 9);
  EXPECT_FLOAT_EQ(pSpot->GetFOV(), 1);
  auto* pBox = dynamic_cast<cLightBox*>(mpWorld->GetLight("box"));
  ASSERT_NE(pBox, nullptr);
  EXPECT_EQ(pBox->GetSize(), cVector3f(6, 2, 6));
  EXPECT_EQ(mpWorld->GetLights().size(), 3u);
}

}  // namespace
}  // namespace vyke
