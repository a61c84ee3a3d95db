#pragma once

// Stand-ins for the physics back end: a body of fixed mass and a physics world that records
// what the scene world asks of it. Bodies handed to AddBody are owned by the test.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"

namespace vyke::test {

// A sphere about its matrix's translation: contacts follow from the centres and radii alone.
class cTestSphereShape : public iCollideShape {
 public:
  explicit cTestSphereShape(float afRadius) : mfRadius(afRadius) {}
  float mfRadius;
};

class cTestPhysicsBody : public iPhysicsBody {
 public:
  explicit cTestPhysicsBody(float afMass, const tString& asName = "body", iCollideShape* apShape = nullptr)
      : iPhysicsBody(asName, nullptr, apShape), mfMass(afMass) {}
  float GetMass() const override { return mfMass; }
  void Enable() override {
    mbEnabled = true;
    ++mlEnableCalls;
  }
  bool GetEnabled() const override { return mbEnabled; }
  void SetLinearVelocity(const cVector3f& avVel) override { mvLinearVelocity = avVel; }
  void SetAngularVelocity(const cVector3f& avVel) override { mvAngularVelocity = avVel; }

  float mfMass;
  bool mbEnabled = false;
  int mlEnableCalls = 0;
  cVector3f mvLinearVelocity = cVector3f(1, 1, 1);
  cVector3f mvAngularVelocity = cVector3f(1, 1, 1);
};

// A joint with no solver side, between no bodies unless given.
class cTestPhysicsJoint : public iPhysicsJoint {
 public:
  cTestPhysicsJoint(iPhysicsBody* apParent = nullptr, iPhysicsBody* apChild = nullptr, iPhysicsWorld* apWorld = nullptr)
      : iPhysicsJoint(ePhysicsJointType_Ball, "joint", cVector3f(0, 0, 0), cVector3f(0, 1, 0), apParent, apChild,
                      apWorld) {}
  void SetCollideBodies(bool) override {}
  bool GetCollideBodies() const override { return true; }
  void SetStiffness(float) override {}
  float GetStiffness() const override { return 0; }
  cVector3f GetVelocity() override { return cVector3f(0, 0, 0); }
  cVector3f GetAngularVelocity() override { return cVector3f(0, 0, 0); }
  float GetForceSize() override { return 0; }
  float GetDistance() override { return 0; }
  float GetAngle() override { return 0; }
};

class cTestPhysicsWorld : public iPhysicsWorld {
 public:
  explicit cTestPhysicsWorld(int* apDeleted = nullptr) : mpDeleted(apDeleted) { CreateMaterial("Default"); }
  using iPhysicsWorld::AddController;
  using iPhysicsWorld::SetBeingDestroyed;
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

  // Sphere against sphere (cTestSphereShape); one contact on A's surface toward B, with the
  // normal from B to A and the overlap as depth.
  bool CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                           const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints, bool,
                           int) override {
    ++mlShapeTests;
    aCollideData.mlNumOfPoints = 0;
    auto* pA = dynamic_cast<cTestSphereShape*>(apShapeA);
    auto* pB = dynamic_cast<cTestSphereShape*>(apShapeB);
    if (pA == nullptr || pB == nullptr || alMaxPoints < 1 || aCollideData.mvContactPoints.empty()) return false;
    const cVector3f vA = a_mtxA.GetTranslation(), vB = a_mtxB.GetTranslation();
    const cVector3f vAB = vB - vA;
    const float fDist = std::sqrt(vAB.x * vAB.x + vAB.y * vAB.y + vAB.z * vAB.z);
    const float fDepth = pA->mfRadius + pB->mfRadius - fDist;
    if (fDepth < 0) return false;
    const cVector3f vDir = fDist > 0 ? vAB * (1 / fDist) : cVector3f(0, 1, 0);
    cCollidePoint& point = aCollideData.mvContactPoints[0];
    point.mvPoint = vA + vDir * pA->mfRadius;
    point.mvNormal = vDir * -1;
    point.mfDepth = fDepth;
    aCollideData.mlNumOfPoints = 1;
    return true;
  }

  void AddBody(iPhysicsBody* apBody) { mlstBodies.push_back(apBody); }
  void AddJoint(iPhysicsJoint* apJoint) { mlstJoints.push_back(apJoint); }

  std::vector<iPhysicsBody*> mvDestroyed;
  cVector3f mvSizeMin = cVector3f(0, 0, 0);
  cVector3f mvSizeMax = cVector3f(0, 0, 0);
  int mlSizeCalls = 0;
  int mlPostUpdates = 0;
  int mlQueryRuns = 0;
  int mlShapeTests = 0;
  int* mpDeleted;
};

// A real rope of no world whose particles stand where the test puts them; each placement is one
// step that moved it. alParticleNum particles split the total length evenly.
class cTestPhysicsRope : public iPhysicsRope {
 public:
  cTestPhysicsRope(int alParticleNum, float afRadius, float afTotalLength)
      : iPhysicsRope("rope", nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, afTotalLength)) {
    SetParticleRadius(afRadius);
    if (alParticleNum > 2) SetSegmentLength(afTotalLength / static_cast<float>(alParticleNum - 1));
    const size_t lNum = static_cast<size_t>(alParticleNum > 0 ? alParticleNum : 0);
    mvParticles.resize(lNum, cVerletParticle(this, cVector3f(0, 0, 0), 1));
  }
  void Place(const std::vector<cVector3f>& avPositions) {
    for (size_t i = 0; i < avPositions.size() && i < mvParticles.size(); ++i)
      mvParticles[i].SetPosition(avPositions[i]);
    IncUpdateCount();
  }
  void UpdateSmoothPositions() override {
    ++mlSmoothRefreshes;
    iPhysicsRope::UpdateSmoothPositions();
  }
  int mlSmoothRefreshes = 0;
};

// A real cloth of no world whose grid points stand where the test puts them (grid point (a, b)
// from aPos(a, b)).
class cTestPhysicsCloth : public iPhysicsCloth {
 public:
  cTestPhysicsCloth(int alSize, float afRadius)
      : iPhysicsCloth("cloth", nullptr, cVector3f(0, 0, 0), cVector2f(1, 1), alSize) {
    SetParticleRadius(afRadius);
  }
  template <class tPos>
  void Place(tPos aPos) {
    for (int a = 0; a < GetSize(); ++a)
      for (int b = 0; b < GetSize(); ++b) GetGridParticle(a, b)->SetPosition(aPos(a, b));
    IncUpdateCount();
  }
};

}  // namespace vyke::test
