#include <gtest/gtest.h>

#include "engine/resources/EntFile.h"
#include "engine/resources/EntFileManager.h"
#include "engine/resources/EntityLoader.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/World.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Makes a fog area named after the call and notes what it was handed.
class cFogLoader : public iEntityLoader {
 public:
  cFogLoader() : iEntityLoader("Fog") {}
  iEntity3D* Load(const tString& asName, int alID, bool abActive, cXmlElement* apRootElem,
                  const cMatrixf& a_mtxTransform, const cVector3f& avScale, cWorld* apWorld, const tString& asFileName,
                  const tWString& asFullPath, cResourceVarsObject* apInstanceVars) override {
    (void)abActive;
    (void)avScale;
    (void)apInstanceVars;
    ++mlCalls;
    mlID = alID;
    msRoot = apRootElem->GetValue();
    msFileName = asFileName;
    mbHadPath = !asFullPath.empty();
    cFogArea* pFog = apWorld->CreateFogArea(asName, false);
    pFog->SetMatrix(a_mtxTransform);
    return pFog;
  }
  int mlCalls = 0;
  int mlID = 0;
  tString msRoot, msFileName;
  bool mbHadPath = false;
};

class WorldEntityFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("ents/fog.ent", "<Entity><UserDefinedVariables EntityType=\"Fog\" /></Entity>\n");
    mFolder.Write("ents/plain.ent", "<Entity />\n");
    mFolder.Write("ents/odd.ent", "<Entity><UserDefinedVariables EntityType=\"Odd\" /></Entity>\n");
    mFolder.Write("ents/bare.ent", "<Entity><UserDefinedVariables Other=\"x\" /></Entity>\n");
    mResources.AddResourceDir(u"ents", false);
    mResources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpLoader = std::make_shared<cFogLoader>();
    mResources.AddEntityLoader("Fog", mpLoader);
  }

  test::cTempFolder mFolder;
  test::cWorkingFolder mCwd{mFolder.Root()};
  iLowLevelResources mLowLevel;
  cResources mResources{&mLowLevel, nullptr};
  std::shared_ptr<cFogLoader> mpLoader;
};

TEST_F(WorldEntityFileTest, EntitiesComeFromTheLoaderOfTheFilesType) {
  cWorld world("w", nullptr, &mResources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const cMatrixf mtx = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  iEntity3D* pEntity = world.CreateEntity("door", mtx, "fog.ent", 17);
  ASSERT_NE(pEntity, nullptr);
  EXPECT_EQ(world.GetFogArea("door"), pEntity);
  EXPECT_EQ(pEntity->GetWorldPosition(), cVector3f(1, 2, 3));
  EXPECT_EQ(mpLoader->mlID, 17);
  EXPECT_EQ(mpLoader->msRoot, "Entity");
  EXPECT_EQ(mpLoader->msFileName, "fog.ent");
  EXPECT_TRUE(mpLoader->mbHadPath);
  // The file is read once and used by every entity made from it.
  world.CreateEntity("door2", mtx, "fog.ent", 18);
  EXPECT_EQ(mResources.GetEntFileManager()->GetResourceNum(), 1u);
  // Restricted creation runs only loaders that allow it.
  EXPECT_EQ(world.CreateEntity("door3", mtx, "fog.ent", 19, true, cVector3f(1, 1, 1), nullptr, true), nullptr);
  mpLoader->SetRestrictedLoadAllowed(true);
  EXPECT_NE(world.CreateEntity("door4", mtx, "fog.ent", 20, true, cVector3f(1, 1, 1), nullptr, true), nullptr);
  EXPECT_EQ(mpLoader->mlCalls, 3);
  // Every use holds the file once, the refused one too, until the world is emptied.
  tWString sFullPath;
  iResourceBase* pFile = mResources.GetEntFileManager()->FindLoadedResource("fog.ent", sFullPath);
  ASSERT_NE(pFile, nullptr);
  EXPECT_EQ(pFile->GetUserCount(), 4u);

  world.DestroyAllEntities(3);
  EXPECT_EQ(mResources.GetEntFileManager()->GetResourceNum(), 0u);
  // Nothing is given back twice.
  world.DestroyAllEntities(0);
  EXPECT_EQ(mResources.GetEntFileManager()->GetResourceNum(), 0u);
}

TEST_F(WorldEntityFileTest, MissingFilesTypesAndLoadersAreLoggedAndGiveNull) {
  cWorld world("w", nullptr, &mResources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  test::cLogCapture log;
  EXPECT_EQ(world.CreateEntity("a", cMatrixf_Identity, "missing.ent", 1), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't find ent file 'missing.ent'\n"), 1);

  EXPECT_EQ(world.CreateEntity("b", cMatrixf_Identity, "odd.ent", 2), nullptr);
  EXPECT_EQ(log.Count("WARNING: No loader for type 'Odd' found!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't find loader for type 'Odd' in file 'odd.ent'\n"), 1);

  EXPECT_EQ(world.CreateEntity("c", cMatrixf_Identity, "plain.ent", 3), nullptr);
  EXPECT_EQ(log.Count("WARNING: Can not find a UserDefinedVariables element in 'plain.ent'. Using default entity type\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Couldn't find loader for type '' in file 'plain.ent'\n"), 1);
  // A levelled error of the scene's category, each time.
  EXPECT_EQ(log.LabelsContaining("Couldn't find loader for type"), (std::vector<int>{eLogLabel_Scene, eLogLabel_Scene}));
  EXPECT_TRUE(world.GetFogAreas().empty());
}

// A file naming no type, for want of the element or of its attribute, has the empty type; with a
// default loader registered, that loader makes the entity, and also one of a type without a loader.
TEST_F(WorldEntityFileTest, FilesOfNoOrAnUnknownTypeGoToTheDefaultLoader) {
  mResources.AddEntityLoader("Fog", mpLoader, true);
  cWorld world("w", nullptr, &mResources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  test::cLogCapture log;
  EXPECT_NE(world.CreateEntity("bare", cMatrixf_Identity, "bare.ent", 1), nullptr);
  // The element is there, so only the resources' own note on the missing type is written.
  EXPECT_EQ(log.CountContaining("UserDefinedVariables"), 0);
  EXPECT_NE(world.CreateEntity("plain", cMatrixf_Identity, "plain.ent", 2), nullptr);
  EXPECT_EQ(log.Count("WARNING: Can not find a UserDefinedVariables element in 'plain.ent'. Using default entity type\n"),
            1);
  EXPECT_NE(world.CreateEntity("odd", cMatrixf_Identity, "odd.ent", 3), nullptr);
  EXPECT_EQ(log.CountContaining("Couldn't find loader for type"), 0);
  EXPECT_EQ(mpLoader->mlCalls, 3);
  EXPECT_EQ(world.GetFogAreas().size(), 3u);
  EXPECT_EQ(mpLoader->msFileName, "odd.ent");
}

}  // namespace
}  // namespace vyke
