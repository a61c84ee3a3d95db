/*
 * Loads textures, materials, meshes, entities, particle systems and sounds through cEdLoader's
 * static calls, using the files a cEdResourceTree writes into the running editor's resources.
 * Loads that must succeed stand beside names that must be refused. Where a load hands its object
 * back through an out-pointer, the test destroys it through the matching manager or world; the
 * other loads are judged by their result alone. The editor's world document has to point at the
 * fixture's world before a particle system can be made.
 */
#include <gtest/gtest.h>

#include "editor/framework/EdLoader.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "tests/editor/framework/EdResourceTree.h"
#include "tests/editor/framework/EdWindowFixture.h"

namespace vyke {
namespace {

class EdLoaderTest : public test::cEdWindowTest {
 protected:
  void SetUp() override {
    cEdWindowTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the lines below would run on a half-built editor.
    if (HasFatalFailure()) return;
    mTree.WriteTo(mpEngine->GetResources());
    mpWorld = mpEngine->GetScene()->CreateWorld("EdLoaderWorld");
    mpEditor->mpWorldDocument->mpWorld = mpWorld;
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped early, and mpWorld is then still null. The document's
    // pointer is cleared before the world goes, so it does not dangle during the base TearDown.
    if (mpWorld) {
      mpEditor->mpWorldDocument->mpWorld = nullptr;
      mpEngine->GetScene()->DestroyWorld(mpWorld);
    }
    cEdWindowTest::TearDown();
  }

  test::cEdResourceTree mTree;
  cWorld* mpWorld = nullptr;
};

TEST_F(EdLoaderTest, TexturesLoadByKindAndAnEmptyNameAsksNoManager) {
  // A non-null dummy shows that the refused load itself writes null; starting from nullptr, the
  // check could not tell.
  iTexture* pTexture = reinterpret_cast<iTexture*>(1);
  EXPECT_FALSE(cEdLoader::LoadTexture2D("", &pTexture));
  EXPECT_EQ(pTexture, nullptr);
  EXPECT_FALSE(cEdLoader::LoadTexture("stone.dds", 7));

  EXPECT_TRUE(cEdLoader::LoadTexture2D("stone.dds"));
  ASSERT_TRUE(cEdLoader::LoadTexture2D("stone.dds", &pTexture));
  ASSERT_NE(pTexture, nullptr);
  EXPECT_EQ(pTexture->GetType(), eTextureType_2D);
  mpEngine->GetResources()->GetTextureManager()->Destroy(pTexture);

  // "stone" has no numbered frames: the animated load falls back to the still texture.
  EXPECT_TRUE(cEdLoader::LoadTexture2D("stone.dds", nullptr, false, "loop"));
  EXPECT_FALSE(cEdLoader::LoadTexture2D("missing.dds"));
}

TEST_F(EdLoaderTest, MaterialsMeshesAndEntitiesLoadOnlyWhenTheirFilesDo) {
  EXPECT_FALSE(cEdLoader::LoadMaterial("textures/"));
  cMaterial* pMaterial = nullptr;
  ASSERT_TRUE(cEdLoader::LoadMaterial("stone.mat", &pMaterial));
  ASSERT_NE(pMaterial, nullptr);
  mpEngine->GetResources()->GetMaterialManager()->Destroy(pMaterial);

  EXPECT_FALSE(cEdLoader::LoadMesh("models/"));
  EXPECT_FALSE(cEdLoader::LoadMesh("broken.dae"));
  cMesh* pMesh = nullptr;
  ASSERT_TRUE(cEdLoader::LoadMesh("crate.dae", &pMesh));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_GT(pMesh->GetSubMeshNum(), 0);
  mpEngine->GetResources()->GetMeshManager()->Destroy(pMesh);
  EXPECT_TRUE(cEdLoader::LoadMesh("cube.dae"));

  EXPECT_TRUE(cEdLoader::LoadEntityMesh("crate.ent"));
  EXPECT_FALSE(cEdLoader::LoadEntityMesh("hollow.ent")) << "no ModelData/Mesh";
  EXPECT_FALSE(cEdLoader::LoadEntityMesh("missing.ent"));
}

TEST_F(EdLoaderTest, ParticleSystemsAndSoundsAreMadeInTheEditorsWorld) {
  EXPECT_TRUE(cEdLoader::LoadParticleSystem("smoke.ps"));
  cParticleSystem* pSystem = nullptr;
  ASSERT_TRUE(cEdLoader::LoadParticleSystem("smoke.ps", &pSystem));
  ASSERT_NE(pSystem, nullptr);
  mpWorld->DestroyParticleSystem(pSystem);
  EXPECT_FALSE(cEdLoader::LoadParticleSystem("missing.ps"));

  // -1 differs from the expected 2, which proves that the failed call wrote the status.
  int lStatus = -1;
  EXPECT_FALSE(cEdLoader::LoadSound("no_such_event", nullptr, &lStatus));
  EXPECT_EQ(lStatus, 2);
  lStatus = -1;
  EXPECT_FALSE(cEdLoader::LoadSound("", nullptr, &lStatus));
  EXPECT_EQ(lStatus, 2);

  // Without a world nothing can be made.
  mpEditor->mpWorldDocument->mpWorld = nullptr;
  EXPECT_FALSE(cEdLoader::LoadParticleSystem("smoke.ps"));
  mpEditor->mpWorldDocument->mpWorld = mpWorld;
}

}  // namespace
}  // namespace vyke
