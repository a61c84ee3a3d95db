/*
 * Starts the whole editor over a real engine and checks what the start-up leaves in the world
 * module: an engine world with sky box and default lights, two temporary worlds, a logged type
 * tree and an empty, unmodified document. The last test then sends an edit through the editor and
 * follows it to the world's state, the window title, the frame update and the undo. The log
 * capture is already running when the editor starts, so start-up lines can be counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/framework/EdActionHandler.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdWorld.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/editor/world/WorldTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StartedEditorFixture.h"

namespace vyke {
namespace {

// The editor started over a real engine in the installation folder, on the display, with the
// test world as its world module.
class EdWorldModuleTest : public test::cStartedEditorFixture<test::cWorldTestEditor> {
 protected:
  void SetUp() override {
    test::PinTimeZoneAndLocale();
    // A fatal failure inside StartEditor returns from that function alone. The macro ends SetUp
    // too, before mpEditor is used.
    ASSERT_NO_FATAL_FAILURE(StartEditor(new test::cWorldTestEditor(&mJournal)));
    mpWorld = mpEditor->mpTestWorld;
    ASSERT_NE(mpWorld, nullptr);
  }

  // A member and not a local of SetUp, so it exists before StartEditor runs and catches its
  // output.
  test::cLogCapture mLog;
  test::cCrateJournal mJournal;
  test::cTestWorld* mpWorld = nullptr;
};

TEST_F(EdWorldModuleTest, TheEngineWorldHasItsSkyBoxAndTheTwoDefaultLights) {
  cWorld* pWorld = mpWorld->GetEngineWorld();
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(pWorld->GetName(), "Test Map");
  EXPECT_TRUE(pWorld->GetSkyBoxActive());
  EXPECT_EQ(pWorld->GetOwner(), static_cast<void*>(mpWorld));
  // The same grey that a reset gives the background colour; the sky box shows that colour, as the
  // change at the end of this test proves.
  EXPECT_EQ(pWorld->GetSkyBoxColor(), cColor(0.3f, 0.3f, 0.3f, 1));

  cLightBox* pAmbient = mpWorld->GetAmbientLight();
  ASSERT_NE(pAmbient, nullptr);
  EXPECT_EQ(pAmbient->GetName(), "Ambient");
  EXPECT_EQ(pAmbient->GetLocalPosition(), cVector3f(0, 0, 0));
  EXPECT_EQ(pAmbient->GetDiffuseColor(), cColor(0.4f, 0.4f, 0.4f, 1));
  EXPECT_EQ(pAmbient->GetSize(), cVector3f(500, 500, 500));
  EXPECT_EQ(pAmbient->GetBlendFunc(), eLightBoxBlendFunc_Add);

  cLightPoint* pPoint = mpWorld->GetPointLight();
  ASSERT_NE(pPoint, nullptr);
  EXPECT_EQ(pPoint->GetName(), "Point");
  EXPECT_EQ(pPoint->GetLocalPosition(), cVector3f(0, 100, 0));
  EXPECT_FLOAT_EQ(pPoint->GetRadius(), 500);
  EXPECT_EQ(pPoint->GetDiffuseColor(), cColor(1, 1, 1, 1));

  EXPECT_TRUE(mpWorld->IsAmbientLightVisible());
  EXPECT_TRUE(mpWorld->IsPointLightVisible());
  // The lights are switched off one after the other, so a flag shared by both would show at the
  // second check.
  mpWorld->SetAmbientLightVisible(false);
  EXPECT_FALSE(mpWorld->IsAmbientLightVisible());
  EXPECT_TRUE(mpWorld->IsPointLightVisible());
  mpWorld->SetPointLightVisible(false);
  EXPECT_FALSE(mpWorld->IsPointLightVisible());

  mpWorld->SetBackgroundColor(cColor(0.5f, 0.1f, 0.1f, 1));
  EXPECT_EQ(pWorld->GetSkyBoxColor(), cColor(0.5f, 0.1f, 0.1f, 1));
}

TEST_F(EdWorldModuleTest, TheTemporaryWorldsAreMadeBesideIt) {
  cScene* pScene = mpEngine->GetScene();
  ASSERT_NE(mpWorld->GetTempWorld(), nullptr);
  ASSERT_NE(mpWorld->GetTempWorldPhysics(), nullptr);
  EXPECT_EQ(mpWorld->GetTempWorld()->GetName(), "TempWorld");
  EXPECT_EQ(mpWorld->GetTempWorldPhysics()->GetName(), "TempWorldPhysics");
  // The scene has to know both worlds; a pointer held by the world module would not be enough.
  EXPECT_TRUE(pScene->WorldExists(mpWorld->GetTempWorld()));
  EXPECT_TRUE(pScene->WorldExists(mpWorld->GetTempWorldPhysics()));
  // Before a map is opened or saved the last folder is this literal text and not a path.
  EXPECT_EQ(mpWorld->GetLastFolder(), u"Working Directory");
}

TEST_F(EdWorldModuleTest, TheStartUpPostBuildsAndLogsTheTypeTreeAndResetsTheWorld) {
  EXPECT_EQ(mLog.Count("Object type tree: \n"), 1);
  // The numbers are the child indices on the way down from the root: Light is child 1, and Spot is
  // child 0 of Light, hence "1 0". The root has no index and prints empty brackets.
  EXPECT_EQ(mLog.Count("*- Object()\n\t|- Crate(0)\n\t|- Light(1)\n\t|\t|- Spot(1 0)\n\n"), 1);
  EXPECT_EQ(mLog.CountContaining("ERROR"), 0);

  EXPECT_EQ(mpWorld->GetObjectContainerNum(), 1u);
  cEdObjectContainer* pMain = mpWorld->GetMainObjectContainer();
  ASSERT_NE(pMain, nullptr);
  EXPECT_NE(pMain->GetRootEntry(), nullptr);
  // An unmodified document has its counter equal to its saved stamp; after the start-up both are
  // 0.
  EXPECT_EQ(pMain->GetModificationCounter(), 0u);
  EXPECT_EQ(pMain->GetSavedStamp(), 0u);
  EXPECT_FALSE(mpWorld->IsModified());
}

TEST_F(EdWorldModuleTest, EditsThroughTheEditorMarkTheDocumentModifiedUntilUndone) {
  // Made directly and not as an action, so it leaves no undo step and the title stays without its
  // mark.
  iEdObject* pCrate =
      test::MakeNamedObject(mpWorld->GetTypeByName(u"Crate"), mpWorld->GetMainObjectContainer(), u"Crate");
  ASSERT_NE(pCrate, nullptr);
  EXPECT_EQ(mpEditor->GetTitle().find("(modified)"), std::string::npos);

  mpEditor->AddAction(pCrate->CreateSetPropertyActionInt(test::eCrateProp_Count, 11));
  EXPECT_TRUE(mpWorld->IsModified());
  EXPECT_NE(mpEditor->GetTitle().find("(modified)"), std::string::npos);
  // The next frame brings the object's engine side up to date.
  mpEditor->Update(1.0f / 60);
  // This flag belongs to the object and means that its engine side waits for a refresh. It is
  // separate from the world's flag, which stands for unsaved edits.
  EXPECT_FALSE(pCrate->IsModified());

  mpEditor->GetActionHandler()->Undo();
  // The count goes from 3 to 11 by the action and back to 3 by the undo.
  EXPECT_EQ(static_cast<test::cCrate*>(pCrate)->mlCount, 3);
  EXPECT_FALSE(mpWorld->IsModified());
  EXPECT_EQ(mpEditor->GetTitle().find("(modified)"), std::string::npos);

  // A new document leaves nothing of the old one.
  mpEditor->New();
  EXPECT_EQ(mpWorld->GetMainObjectContainer()->GetObjectNum(), 0u);
  // The journal belongs to the fixture and outlives the document, so it can show that the crate
  // was really deleted and not just taken off the list.
  EXPECT_EQ(mJournal.mvEvents.back(), "deleted Crate");
}

}  // namespace
}  // namespace vyke
