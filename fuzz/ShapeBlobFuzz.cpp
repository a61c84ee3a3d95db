// Shape blobs as the map cache keeps them, read into a world of the physics back end on Bullet;
// a shape that loads is given to a body, stepped, hit by a ray and saved again.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsRayCallback.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/BinaryBuffer.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
std::unique_ptr<cLowLevelPhysicsNewton> gpLowLevel;

class cAnyHit : public iPhysicsRayCallback {
 public:
  bool OnIntersect(iPhysicsBody*, cPhysicsRayParams*) override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpLowLevel = std::make_unique<cLowLevelPhysicsNewton>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  std::unique_ptr<iPhysicsWorld> pWorld(gpLowLevel->CreateWorld(false));
  cBinaryBuffer buffer;
  if (alSize > 0) buffer.AddData(apData, alSize);
  buffer.SetPos(0);
  iCollideShape* pShape = pWorld->LoadMeshShapeFromBuffer(&buffer);
  if (pShape == nullptr) return 0;
  pWorld->CreateBody("static", pShape, 0);
  iPhysicsBody* pBall = pWorld->CreateBody("ball", pWorld->CreateSphereShape(0.5f, nullptr), 1);
  pBall->SetPosition(cVector3f(0.3f, 2, 0.3f));
  pWorld->PostUpdate(1.0f / 60.0f);
  cAnyHit hit;
  pWorld->CastRay(&hit, cVector3f(0.1f, 10, 0.2f), cVector3f(0.1f, -10, 0.2f), true, true, true, true, 0);
  cBinaryBuffer saved;
  pWorld->SaveMeshShapeToBuffer(pShape, &saved);
  return 0;
}
