/*
 * Feeds hand-made ray hits to the OnIntersect methods of two ray callbacks and checks what each
 * one keeps. The return value steers the ray: true lets it go on to the next body, false ends it.
 * A body built with 0 counts as static, one built with 12 or 3 does not.
 */
#include "engine/scene/AINodeGenerator.h"

#include <gtest/gtest.h>

#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

using cBody = test::cTestPhysicsBody;

cPhysicsRayParams Hit(float afDist, const cVector3f& avPoint) {
  cPhysicsRayParams params;
  params.mfDist = afDist;
  params.mvPoint = avPoint;
  return params;
}

TEST(AINodeGenerator, EveryStaticHitAlongARayBecomesANodeRaisedByTheHeightOffset) {
  cAINodeGenerator generator;
  generator.GetParams().mfHeightFromGround = 0.5f;
  cBody floor(0), crate(12), roof(0);
  cPhysicsRayParams hits[] = {Hit(1, cVector3f(0, 4, 0)), Hit(2, cVector3f(0, 3, 0)), Hit(3, cVector3f(0, 0, 0))};
  // The hits run from top to bottom. The crate adds no node but must still return true, or the
  // floor below it would not be reached.
  EXPECT_TRUE(generator.OnIntersect(&roof, &hits[0]));
  EXPECT_TRUE(generator.OnIntersect(&crate, &hits[1]));
  EXPECT_TRUE(generator.OnIntersect(&floor, &hits[2]));
  ASSERT_EQ(generator.GetNodes().size(), 2u);
  EXPECT_EQ(generator.GetNodes().front().GetID(), 0);
  EXPECT_EQ(generator.GetNodes().front().GetPosition(), cVector3f(0, 4.5f, 0));
  EXPECT_EQ(generator.GetNodes().back().GetID(), 1);
  EXPECT_EQ(generator.GetNodes().back().GetPosition(), cVector3f(0, 0.5f, 0));
  EXPECT_TRUE(generator.GetNodes().back().GetName().empty());
  EXPECT_TRUE(generator.BeforeIntersect(&crate));
}

TEST(CollideRayCallback, StopsAtTheFirstStaticBody) {
  cCollideRayCallback callback;
  cBody crate(3), wall(0);
  cPhysicsRayParams dynamicHit = Hit(1, cVector3f(1, 0, 0)), staticHit = Hit(2, cVector3f(2, 0, 0));
  // A body that is not static leaves mbCollided unset, so the crate in front does not hide the
  // wall.
  EXPECT_TRUE(callback.OnIntersect(&crate, &dynamicHit));
  EXPECT_FALSE(callback.mbCollided);
  EXPECT_FALSE(callback.OnIntersect(&wall, &staticHit));
  EXPECT_TRUE(callback.mbCollided);
  EXPECT_EQ(callback.mvPos, cVector3f(2, 0, 0));
  EXPECT_EQ(callback.mfDist, 2.0f);
}

}  // namespace
}  // namespace vyke
