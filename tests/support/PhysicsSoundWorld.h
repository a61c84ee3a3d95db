#pragma once

// cPhysicsSoundWorld: a scene world on the real sound back end with a physics world linked to it,
// so physics effects start real sound entities whose mix the tests read back. cEffectBody is a
// body of that physics world whose velocities and enabled state the test sets.

#include <memory>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "tests/support/SoundTestBed.h"
#include "tests/support/TestPhysics.h"

namespace vyke::test {

class cEffectBody : public cTestPhysicsBody {
 public:
  cEffectBody(iPhysicsWorld* apWorld, float afMass, const tString& asName = "body") : cTestPhysicsBody(afMass, asName) {
    mpWorld = apWorld;
    mbEnabled = true;
    mvLinearVelocity = cVector3f(0, 0, 0);
    mvAngularVelocity = cVector3f(0, 0, 0);
  }
  cVector3f GetLinearVelocity() const override { return mvLinearVelocity; }
  cVector3f GetAngularVelocity() const override { return mvAngularVelocity; }
};

class cPhysicsSoundWorld {
 public:
  // Sound files must be written (mBed.WriteConstant) before Start.
  void Start() {
    mBed.Start();
    mpWorld = std::make_unique<cWorld>("w", nullptr, mBed.Resources(), mBed.Sound(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
    mpWorld->SetAudible(true);
    mpWorld->SetPhysicsWorld(&mPhysicsWorld, false);
  }
  ~cPhysicsSoundWorld() {
    if (mpWorld) mpWorld->SetPhysicsWorld(nullptr, false);
    mpWorld.reset();
  }
  // The sound entities of that name the world holds.
  int Count(const tString& asName) const {
    int lCount = 0;
    for (cSoundEntity* pEntity : mpWorld->GetSoundEntities()) lCount += pEntity->GetName() == asName ? 1 : 0;
    return lCount;
  }
  // One frame of the world's and the sound module's updates; the loudest sample it mixed.
  float Frame(float afStep = 1.0f / 60.0f) {
    const size_t lFrom = mBed.Frames();
    mpWorld->VariableUpdate(afStep);
    mBed.Step(afStep);
    float fPeak = 0;
    for (float f : mBed.Left(lFrom)) fPeak = std::max(fPeak, std::fabs(f));
    return fPeak;
  }

  cSoundTestBed mBed;
  cTestPhysicsWorld mPhysicsWorld;
  std::unique_ptr<cWorld> mpWorld;
};

}  // namespace vyke::test
