#include "editor/world/EdEntityLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/World.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

std::string EntityFile(const std::string& asVars, const std::string& asNotes = "") {
  return "<Entity><ModelData><Mesh Filename=\"box.msh\" /><Entities>"
         "<PointLight Name=\"lamp\" ID=\"2\" /></Entities></ModelData>" +
         asNotes + asVars + "</Entity>";
}

// Entity files over one mesh in a resource folder of the editor's engine.
class EdEntityLoaderTest : public test::cEngineScnWorldFixture {
 protected:
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    if (HasFatalFailure()) return;
    mFolder.Write("ents/box.msh", test::TriangleMeshBytes({"body"}));
    mFolder.Write("ents/collider.ent", EntityFile("<UserDefinedVariables EntityType=\"StaticCollider\" />",
                                                  "<Notes Content=\"Hinge at the left, \xc3\xa4ngel\" />"));
    mFolder.Write("ents/shown_collider.ent",
                  EntityFile("<UserDefinedVariables EntityType=\"StaticCollider\"><Var Name=\"ShowMesh\" "
                             "Value=\"true\" /></UserDefinedVariables>"));
    mFolder.Write("ents/hidden_prop.ent", EntityFile("<UserDefinedVariables EntityType=\"Prop\"><Var "
                                                     "Name=\"ShowMesh\" Value=\"false\" /></UserDefinedVariables>"));
    mFolder.Write("ents/bare.ent", EntityFile(""));
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("ents"), false);
    mpLoader = std::make_unique<cEdEntityLoader>(mpEngine->GetResources());
  }
  iEntity3D* Load(const tString& asFile, bool abCreate, bool abNotes, bool abLights = false) {
    return mpLoader->LoadEntity("e", asFile, Engine(), false, false, false, false, abLights, false, abCreate,
                                abNotes);
  }

  test::cTempFolder mFolder;
  std::unique_ptr<cEdEntityLoader> mpLoader;
};

TEST_F(EdEntityLoaderTest, ShowMeshFollowsTheFileAndTheColliderType) {
  struct {
    const char* mpFile;
    bool mbShow;
  } vCases[] = {{"collider.ent", false}, {"shown_collider.ent", true}, {"hidden_prop.ent", false},
                // The variables of the file before are not this file's.
                {"bare.ent", true}};
  for (const auto& c : vCases) {
    iEntity3D* pEntity = Load(c.mpFile, true, false);
    ASSERT_NE(pEntity, nullptr) << c.mpFile;
    EXPECT_EQ(mpLoader->GetShowMesh(), c.mbShow) << c.mpFile;
  }
  EXPECT_EQ(mpLoader->GetName(), "EditorEntityLoader");
}

TEST_F(EdEntityLoaderTest, OnlyTheAskedKindsAreBuilt) {
  auto* pEntity = static_cast<cMeshEntity*>(Load("collider.ent", true, false));
  ASSERT_NE(pEntity, nullptr);
  EXPECT_EQ(pEntity->GetWorld(), Engine());
  EXPECT_TRUE(mpLoader->GetLights().empty());
  ASSERT_NE(Load("collider.ent", true, false, true), nullptr);
  EXPECT_EQ(mpLoader->GetLights().size(), 1u);
  // Without create nothing is built, and a file that is not found gives nothing either.
  EXPECT_EQ(Load("collider.ent", false, true), nullptr);
  EXPECT_EQ(Load("missing.ent", true, true), nullptr);
}

TEST_F(EdEntityLoaderTest, NotesAreThoseOfTheLastFileWhenAskedFor) {
  Load("collider.ent", true, true);
  EXPECT_EQ(mpLoader->GetNotes(), u"Hinge at the left, \u00e4ngel");
  // A file that is not found leaves the notes.
  Load("missing.ent", true, true);
  EXPECT_EQ(mpLoader->GetNotes(), u"Hinge at the left, \u00e4ngel");
  // A second load without notes asked clears them.
  Load("collider.ent", true, false);
  EXPECT_TRUE(mpLoader->GetNotes().empty());
  Load("collider.ent", false, true);
  EXPECT_FALSE(mpLoader->GetNotes().empty());
  Load("bare.ent", true, true);
  EXPECT_TRUE(mpLoader->GetNotes().empty());
}

}  // namespace
}  // namespace vyke
