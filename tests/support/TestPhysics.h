#pragma once

// Stand-ins for the physics back end: a body of fixed mass and a physics world that records
// what the scene world asks of it. Bodies handed to AddBody are owned by the test.

#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"

namespace vyke::test {

class cTestPhysicsBody : public iPhysicsBody {
 public:
  explicit cTestPhysicsBody(float afMass, const tString& asName = "body") : iPhysicsBody(asName, nullptr, nullptr), mfMass(afMass) {}
  float GetMass() const override { return mfMass; }
  void Enable() override { mbEnabled = true; }
  bool GetEnabled() const override { return mbEnabled; }
  void SetLinearVelocity(const cVector3f&) override {}
  void SetAngularVelocity(const cVector3f&) override {}

  float mfMass;
  bool mbEnabled = false;
};

class cTestPhysicsWorld : public iPhysicsWorld {
 public:
  explicit cTestPhysicsWorld(int* apDeleted = nullptr) : mpDeleted(apDeleted) {}
  ~cTestPhysicsWorld() override {
    if (mpDeleted) ++*mpDeleted;
  }
  void DestroyBody(iPhysicsBody* apBody) override { mvDestroyed.push_back(apBody); }
  void SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) override {
    mvSizeMin = avMin;
    mvSizeMax = avMax;
    ++mlSizeCalls;
  }
  void PostUpdate(float) override { ++mlPostUpdates; }
  void RunQueuedQueries() override { ++mlQueryRuns; }

  void AddBody(iPhysicsBody* apBody) { mlstBodies.push_back(apBody); }
  void AddJoint(iPhysicsJoint* apJoint) { mlstJoints.push_back(apJoint); }

  std::vector<iPhysicsBody*> mvDestroyed;
  cVector3f mvSizeMin = cVector3f(0, 0, 0);
  cVector3f mvSizeMax = cVector3f(0, 0, 0);
  int mlSizeCalls = 0;
  int mlPostUpdates = 0;
  int mlQueryRuns = 0;
  int* mpDeleted;
};

}  // namespace vyke::test
