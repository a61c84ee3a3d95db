// The Newton world's factories of ropes, cloth and controllers.

#include "engine/backends/bullet/PhysicsClothNewton.h"
#include "engine/backends/bullet/PhysicsControllerNewton.h"
#include "engine/backends/bullet/PhysicsRopeNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"

namespace vyke {

// Builds the rope with this world as its owner argument, then passes it to AddRope before
// returning, so the caller receives a rope the world has already been given.
iPhysicsRope* cPhysicsWorldNewton::CreateRope(const tString& asName, const cVector3f& avStartPos,
                                              const cVector3f& avEndPos) {
  auto* pRope = new cPhysicsRopeNewton(asName, this, avStartPos, avEndPos);
  AddRope(pRope);
  return pRope;
}

iPhysicsCloth* cPhysicsWorldNewton::CreateCloth(const tString& asName, const cVector3f& avStartPos,
                                                const cVector2f& avSize, int alDimension) {
  // The check comes before the allocation, so rejected arguments leave nothing to free or
  // unregister. Callers must be ready for null here, while CreateRope and CreateController have no
  // such exit.
  if (!CheckClothArgs(asName, avSize, alDimension)) return nullptr;
  auto* pCloth = new cPhysicsClothNewton(asName, this, avStartPos, avSize, alDimension);
  AddCloth(pCloth);
  return pCloth;
}

iPhysicsController* cPhysicsWorldNewton::CreateController(const tString& asName) {
  auto* pController = new cPhysicsControllerNewton(asName, this);
  AddController(pController);
  return pController;
}

}  // namespace vyke
