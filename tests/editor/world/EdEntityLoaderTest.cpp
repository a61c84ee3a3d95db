#include "editor/world/EdEntityLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/system/Math.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/World.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/MainRendererFrame.h"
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

TEST_F(EdEntityLoaderTest, ALoadedEntityIsDrawnInTheEngineWorld) {
  // The unit box of the core meshes in the debug material, scaled by 2 and moved 3 down the
  // camera's view: its front face at distance 2 covers 1 / (2 tan 30 degrees) = 0.87 of the
  // half height of a 60 degree view.
  mFolder.Write("ents/box.ent", "<Entity><ModelData><Mesh Filename=\"core_box.msh\"><SubMesh Name=\"Main\" "
                                "ID=\"1\" WorldPos=\"0 0 0\" Rotation=\"0 0 0\" Scale=\"1 1 1\" "
                                "Material=\"debug_material.mat\" /></Mesh></ModelData></Entity>");
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("ents"), false);
  auto* pEntity = static_cast<cMeshEntity*>(Load("box.ent", true, false));
  ASSERT_NE(pEntity, nullptr);
  pEntity->SetMatrix(
      cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0, -3)), cMath::MatrixScale(cVector3f(2, 2, 2))));
  pEntity->UpdateLogic(0);

  test::cMainFrameView view(mpEngine->GetGraphics()->GetLowLevel());
  const cVector2l vScreen = view.mvScreen;
  // The editor's world shows its background colour in the engine world's sky box.
  mpWorld->SetSkyBoxActive(false);
  mpWorld->SetFogActive(false);
  ASSERT_NE(mpEngine->GetGraphics()->GetRenderer(eRenderer_Main), nullptr);
  const std::vector<unsigned char> vPixels = test::DrawMainFrame(mpEngine, Engine(), view, 1);
  // Bottom-left origin; the background is the world's colour in linear light.
  const cColor bg = mpWorld->GetBackgroundColor();
  auto IsBackground = [&](int alX, int alY) {
    const unsigned char* p = &vPixels[(static_cast<size_t>(alY) * vScreen.x + alX) * 4];
    constexpr float kTolerance = 2.5f / 255;
    return std::fabs(p[0] / 255.0f - bg.r * bg.r) <= kTolerance &&
           std::fabs(p[1] / 255.0f - bg.g * bg.g) <= kTolerance && std::fabs(p[2] / 255.0f - bg.b * bg.b) <= kTolerance;
  };
  const int lCx = vScreen.x / 2, lCy = vScreen.y / 2;
  const float fHalf = 0.5f * vScreen.y / (2 * std::tan(cMath::ToRad(30)));
  EXPECT_FALSE(IsBackground(lCx, lCy));
  EXPECT_FALSE(IsBackground(lCx, lCy + static_cast<int>(fHalf * 0.9f)));
  EXPECT_TRUE(IsBackground(lCx, lCy + static_cast<int>(fHalf * 1.1f)));
  EXPECT_TRUE(IsBackground(2, 2));
}

}  // namespace
}  // namespace vyke
