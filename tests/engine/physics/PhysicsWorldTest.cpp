// The physics world's own state: the gravity it saves by name and the first lookup of a material
// that comes from a surface.

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/SurfaceData.h"
#include "engine/system/SavedClassData.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

TEST(PhysicsWorldTest, TheGravityIsTheOneSavedMemberAndComesBackOnALoad) {
  test::cTestPhysicsWorld saved;
  EXPECT_EQ(saved.GetScriptableClassName(), "iPhysicsWorld");
  saved.SetGravity(cVector3f(1, -3.5f, 2));
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  ASSERT_EQ(lstVars.size(), 1u);
  EXPECT_EQ(lstVars.front().msName, "mvGravity");
  EXPECT_EQ(lstVars.front().mlType, eSavedVarType_Vector3f);
  cSavedClassData data("world", "iPhysicsWorld", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  test::cTestPhysicsWorld loaded;
  ASSERT_EQ(loaded.GetGravity(), cVector3f(0, -9.81f, 0));
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetGravity(), cVector3f(1, -3.5f, 2));
}

TEST(PhysicsWorldTest, AMaterialOfASurfaceIsMarkedPreloadedByItsFirstLookup) {
  cPhysics physics(nullptr);
  test::cTestPhysicsWorld world;
  cSurfaceData* pRock = physics.CreateSurfaceData("Rock");
  iPhysicsMaterial* pMaterial = pRock->ToMaterial(&world);
  ASSERT_NE(pMaterial, nullptr);
  pMaterial->SetPreloaded(false);
  EXPECT_EQ(world.GetMaterialFromName("Rock"), pMaterial);
  EXPECT_TRUE(pMaterial->GetPreloaded());
  iPhysicsMaterial* pDefault = world.GetMaterialFromName("Default");
  ASSERT_NE(pDefault, nullptr);
  EXPECT_FALSE(pDefault->GetPreloaded()) << "a material without surface data has nothing to preload";
}

}  // namespace
}  // namespace vyke
