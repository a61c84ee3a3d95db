/*
 * Code under test runs its rigid-body calls against plain records in memory. Handles are the
 * record pointers recast, so a test can read or set through F() what the layer's calls wrote.
 * NewtonUpdate drives the callbacks in a fixed order: bodies are moved first, then user joints and
 * sliders are called, then the scripted touching pairs go through the material callbacks of their
 * two groups. Worlds own their bodies and pair settings, while collisions, constraints and scripts
 * belong to the library object and outlive a world. Groups, masses and callbacks must therefore be
 * set before the update that is meant to use them.
 */
#pragma once

// cNewtonLibraryFake: a scripted stand-in for the flat rigid-body layer. It keeps what it is
// told, integrates awake bodies with plain Euler steps (no collisions), and reports the contacts,
// ray hits and shape contacts a test scripts, through the same callbacks as the real layer.

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/backends/bullet/NewtonLibrary.h"

namespace vyke {

// The fake's own records; the layer's handles point at them (never mixed with another layer's).
struct FakeCollision;
struct FakeBody;
struct FakeMaterial;
struct FakeJoint;
struct FakeWorld;

// One record serves all shape kinds, so most fields stay at their defaults for a given shape. The
// library object owns the records and keeps them after a release, so a test may still read one
// then.
struct FakeCollision {
  int mlKind = 0;  // 0 null, 1 box, 2 sphere, 3 cylinder, 4 capsule, 5 compound, 6 scene, 7 tree, 8 field
  int mlID = 0;
  // Box and sphere fill all three with x, y, z; cylinder and capsule put radius and height in the
  // first two and leave the third 0.
  float mvParams[3] = {0, 0, 0};
  // Flat list of coordinates as given to the tree builder. It also survives serialization, unlike
  // the attributes beside it.
  std::vector<float> mvFaces;  // nine floats per face
  std::vector<int> mvFaceAttributes;
  int mlWidth = 0, mlHeight = 0;
  float mfHorizontalScale = 0, mfVerticalScale = 0;
  // Width times height entries, copied, so the caller's array may go away after the create call.
  std::vector<uint16_t> mvElevations;
  std::vector<int8_t> mvAttributes;
  std::vector<float> mvOffset;  // the offset matrix as the library got it; empty without one
  int mlParts = 0;              // compound: the collisions it was made of
};

// Mass 0 is the starting state and marks a body that updates leave alone, so a new body stays put
// until a mass is set. Collision and user data are plain pointers that the body doesn't own.
struct FakeBody {
  FakeCollision* mpCollision = nullptr;
  void* mpUserData = nullptr;
  // Sixteen floats starting as identity; elements 12 to 14 hold the translation, which is the part
  // an update changes.
  float mvMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float mvVelocity[3] = {0, 0, 0}, mvOmega[3] = {0, 0, 0}, mvForce[3] = {0, 0, 0}, mvTorque[3] = {0, 0, 0};
  float mfMass = 0, mvInertia[3] = {0, 0, 0}, mvCentre[3] = {0, 0, 0};
  // Damping is stored and handed back but takes no part in the integration, so a test velocity
  // doesn't decay.
  float mfLinearDamping = 0.1f, mvAngularDamping[3] = {0.1f, 0.1f, 0.1f};
  // Freeze and sleep are kept apart: either one stops integration and reads as asleep. The fake's
  // own calls never raise mlSleep, they just clear it on unfreeze.
  int mlAutoSleep = 1, mlFreeze = 0, mlSleep = 0, mlGroup = 0;
  unsigned mlContinuous = 0;
  // A log of the calls; an added impulse doesn't change mvVelocity, so a test checks the numbers
  // here and not the motion.
  std::vector<float> mvImpulses;  // delta velocity and point, six floats each
  NewtonSetTransform mTransform = nullptr;
  NewtonApplyForceAndTorque mForce = nullptr;
  int mlDestroyedContacts = 0;
};

// One single contact of a scripted pair.
struct FakeMaterial {
  // These first fields are input from the test, read back by the contact getters; the coefficients
  // further down are output from the code under test.
  int mlAttribute = 0;
  float mfNormalSpeed = 0;
  float mvTangent[2] = {0, 0};
  float mvPosition[3] = {0, 0, 0};
  float mvNormal[3] = {0, 1, 0};
  // The value -1 means not set yet, which lets a test tell an untouched contact from one that was
  // given 0.
  float mfElasticity = -1, mfFriction = -1;
  // The static and kinetic coefficients last set for each friction direction.
  float mvStatic[2] = {-1, -1}, mvKinetic[2] = {-1, -1};
};

// One row a user joint added: kind 0 linear (p0, p1, dir), 1 angular (angle, dir).
struct FakeRow {
  int mlKind = 0;
  float mvP0[3] = {0, 0, 0}, mvP1[3] = {0, 0, 0}, mvDir[3] = {0, 0, 0};
  float mfAngle = 0;
  // Negative until a stiffness is set for the row, so a missing call shows up.
  float mfStiffness = -1;
  // The wide limits stand for a row with no friction bound; setting one side leaves the other wide
  // open.
  float mfMinFriction = -1e30f, mfMaxFriction = 1e30f;
};

// Shared by two things: a scripted contact pair, which keeps kind 0 and uses the two bodies and
// mvContacts, and a constraint, which has kind 1 to 3 and uses the fields after them. The kind
// decides whether a destroy call has an effect.
struct FakeJoint {
  FakeBody* mpBody0 = nullptr;
  // Null for a constraint without a parent body. A scripted pair needs both bodies, since the
  // update reads the group of each.
  FakeBody* mpBody1 = nullptr;
  std::vector<FakeMaterial> mvContacts;
  // Constraints: kind 1 ball, 2 slider, 3 user joint.
  int mlKind = 0;
  float mvPivot[3] = {0, 0, 0}, mvPin[3] = {0, 0, 0};
  void* mpUserData = nullptr;
  // Starts at 1 and is just stored; scripted pairs are reported whatever the state is here.
  int mlCollision = 1;
  float mfStiffness = 0.9f;
  float mvConePin[3] = {0, 0, 0};
  float mfCone = 0, mfTwist = 0;
  int mlMaxRows = 0;
  NewtonUserBilateralCallback mSubmit = nullptr;
  NewtonSliderCallback mSlider = nullptr;
  // The rows of the last submit; scripted answers of the slider and the row forces.
  std::vector<FakeRow> mvRows;
  float mfSliderPosit = 0, mfSliderVeloc = 0;
  // Answers by row index, 0 to 5, filled in by the test and independent of the rows the joint
  // submitted.
  float mvRowForces[6] = {0, 0, 0, 0, 0, 0};
  // Set in place of deleting the record, so a handle stays readable after the destroy call while
  // updates pass it over.
  bool mbDestroyed = false;
};

// Bodies are held through unique_ptr, so a body's address, which is its handle, stays the same
// when the vector grows or another body is erased.
struct FakeWorld {
  std::vector<std::unique_ptr<FakeBody>> mvBodies;
  // One time step per update in call order, logged even when the world is empty, so a test can
  // check how a frame was split.
  std::vector<float> mvUpdates;
  // Starts at 1 because 0 is the default group.
  int mlNextGroup = 1;
  struct cPair {
    float mfElasticity = 0, mfStatic = 0, mfKinetic = 0, mfSoftness = 0;
    int mlContinuous = -1;
    NewtonOnAABBOverlap mOverlap = nullptr;
    NewtonContactsProcess mProcess = nullptr;
    void* mpUserData = &mlContinuous;  // anything but null until the callbacks are set
  };
  // Keyed by the ordered group pair from Key(). An entry appears the first time a setter touches
  // the pair, and a scripted pair without an entry isn't reported.
  std::map<std::pair<int, int>, cPair> mmapPairs;
  int mlThreads = 0, mlSolver = -1, mlFriction = -1;
  float mvSizeMin[3] = {0, 0, 0}, mvSizeMax[3] = {0, 0, 0};
};


// F() goes from handle to record and N() back, with the overload picked by pointer type. Nothing
// is looked up or checked, so a handle from a different layer gives a garbage record. The const is
// dropped because some setters, such as those for contact elasticity and friction, take a const
// handle yet have to write.
inline FakeCollision* F(const NewtonCollision* p) { return reinterpret_cast<FakeCollision*>(const_cast<NewtonCollision*>(p)); }
inline FakeBody* F(const NewtonBody* p) { return reinterpret_cast<FakeBody*>(const_cast<NewtonBody*>(p)); }
inline FakeMaterial* F(const NewtonMaterial* p) { return reinterpret_cast<FakeMaterial*>(const_cast<NewtonMaterial*>(p)); }
inline FakeJoint* F(const NewtonJoint* p) { return reinterpret_cast<FakeJoint*>(const_cast<NewtonJoint*>(p)); }
inline FakeWorld* F(const NewtonWorld* p) { return reinterpret_cast<FakeWorld*>(const_cast<NewtonWorld*>(p)); }
inline NewtonCollision* N(FakeCollision* p) { return reinterpret_cast<NewtonCollision*>(p); }
inline NewtonBody* N(FakeBody* p) { return reinterpret_cast<NewtonBody*>(p); }
inline NewtonMaterial* N(FakeMaterial* p) { return reinterpret_cast<NewtonMaterial*>(p); }
inline NewtonJoint* N(FakeJoint* p) { return reinterpret_cast<NewtonJoint*>(p); }
inline NewtonWorld* N(FakeWorld* p) { return reinterpret_cast<NewtonWorld*>(p); }

// Holds both the script a test fills in and the logs it reads afterwards. Destroying this object
// frees the collisions and constraints, so it must outlive the code that holds their handles.
class cNewtonLibraryFake : public iNewtonLibrary {
 public:
  // ---- Script ----
  struct cRayHit {
    FakeBody* mpBody;
    float mvNormal[3];
    int mlID;
    float mfParam;
  };
  // Touching pairs reported in every update; ray hits in every cast.
  std::vector<FakeJoint> mvScriptedPairs;
  // Reported in the order of this vector, not sorted by mfParam, so a test can also feed hits out
  // of order. Each body must be set, as the cast reads its collision.
  std::vector<cRayHit> mvScriptedRayHits;
  // Contacts of the next collide: positions, normals and depths.
  std::vector<float> mvCollidePositions, mvCollideNormals, mvCollideDepths;
  // When set, each collide takes the next entry instead: one contact as depth and normal x, y, z
  // (a depth of 0 means no contact).
  std::vector<std::vector<float>> mvCollideScript;
  int mlCollideCalls = 0;
  int mlLastCollideMax = 0;      // the point budget of the last collide call
  int mlLastCollideThread = -1;  // its thread index
  // Answer for the thread count query; a test may change it before the code under test asks.
  int mlMaxThreads = 4;

  // Puts the smaller group first, so (3, 1) and (1, 3) both become (1, 3) and the setters and the
  // update meet at one entry whatever the argument order.
  static std::pair<int, int> Key(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

  NewtonWorld* NewtonCreate() override { return N(new FakeWorld()); }
  // Takes the world's bodies with it. Constraints and collisions stay, so constraints not
  // destroyed yet would still be called by an update of another world.
  void NewtonDestroy(NewtonWorld* apWorld) override { delete F(apWorld); }
  // Callbacks run while the body, constraint and pair vectors are being walked, so they must not
  // create or destroy bodies, create constraints or change the scripted pairs; that would
  // invalidate the loops.
  void NewtonUpdate(NewtonWorld* apWorld, float dt) override {
    FakeWorld* pWorld = F(apWorld);
    pWorld->mvUpdates.push_back(dt);
    for (auto& pBody : pWorld->mvBodies) {
      FakeBody* b = pBody.get();
      // Massless bodies have to be skipped before the division by mass below. Sleeping and frozen
      // ones get no force callback either.
      if (b->mfMass <= 0 || b->mlSleep || b->mlFreeze) continue;
      // Forces start from zero in each step, so just what the force callback adds counts; a force
      // set between two updates is dropped here. A body without the callback keeps its velocity.
      std::memset(b->mvForce, 0, sizeof(b->mvForce));
      std::memset(b->mvTorque, 0, sizeof(b->mvTorque));
      if (b->mForce) b->mForce(N(b), dt, 0);
      bool bMoved = false;
      for (int a = 0; a < 3; ++a) {
        // Velocity is advanced first and the new value moves the body. With mass 2, force -20 and
        // dt 0.1, a body at rest gets velocity -1 and moves by -0.1 in the same step. Torque and
        // omega aren't integrated, so the rotation stays as set.
        b->mvVelocity[a] += b->mvForce[a] / b->mfMass * dt;
        b->mvMatrix[12 + a] += b->mvVelocity[a] * dt;
        bMoved = bMoved || b->mvVelocity[a] != 0;
      }
      // Called once after all three axes are done, so the callback sees the full new position. A
      // body with zero velocity gets no call.
      if (bMoved && b->mTransform) b->mTransform(N(b), b->mvMatrix, 0);
    }
    // Runs after the bodies, so joint callbacks see this step's positions. The rows they add are
    // recorded but don't push the bodies back.
    for (auto& pJoint : mvConstraints) {
      if (pJoint->mbDestroyed) continue;
      if (pJoint->mlKind == 3) Submit(pJoint.get(), dt);
      NewtonHingeSliderUpdateDesc desc;
      desc.m_timestep = dt;
      // The callback gets the time step and may fill in the rest of desc; its return value and
      // what it wrote there are ignored.
      if (pJoint->mlKind == 2 && pJoint->mSlider) pJoint->mSlider(N(pJoint.get()), &desc);
    }
    for (FakeJoint& pair : mvScriptedPairs) {
      // Uses find and not the index operator, which would create an entry for a pair that no
      // setter has configured. Groups are read at each update, so a changed group takes effect in
      // the next one.
      auto it = pWorld->mmapPairs.find(Key(pair.mpBody0->mlGroup, pair.mpBody1->mlGroup));
      if (it == pWorld->mmapPairs.end()) continue;
      // A zero from the overlap callback vetoes the pair, and its contacts aren't processed.
      // Without an overlap callback the pair goes through.
      if (it->second.mOverlap && !it->second.mOverlap(nullptr, N(pair.mpBody0), N(pair.mpBody1), 0)) continue;
      // The scripted joint itself is passed, so what the callback sets on contacts stays in
      // mvScriptedPairs for the test to read.
      if (it->second.mProcess) it->second.mProcess(N(&pair), dt, 0);
    }
  }
  void NewtonSetWorldSize(NewtonWorld* w, const float* a, const float* b) override {
    std::memcpy(F(w)->mvSizeMin, a, 12);
    std::memcpy(F(w)->mvSizeMax, b, 12);
  }
  void NewtonSetSolverModel(NewtonWorld* w, int m) override { F(w)->mlSolver = m; }
  void NewtonSetFrictionModel(NewtonWorld* w, int m) override { F(w)->mlFriction = m; }
  void NewtonSetPlatformArchitecture(NewtonWorld*, int) override {}
  void NewtonSetThreadsCount(NewtonWorld* w, int n) override { F(w)->mlThreads = n; }
  int NewtonGetMaxThreadsCount(const NewtonWorld*) override { return mlMaxThreads; }
  unsigned NewtonReadPerformanceTicks(const NewtonWorld*, unsigned) override { return 0; }

  // Ignores the ray's end points. A zero from the prefilter skips one hit, while a zero from the
  // filter ends the whole cast, so later hits are never offered.
  void NewtonWorldRayCast(NewtonWorld*, const float*, const float*, NewtonWorldRayFilterCallback aFilter, void* apUser,
                          NewtonWorldRayPrefilterCallback aPrefilter) override {
    for (cRayHit& hit : mvScriptedRayHits) {
      if (aPrefilter && !aPrefilter(N(hit.mpBody), N(hit.mpBody->mpCollision), apUser)) continue;
      if (aFilter(N(hit.mpBody), hit.mvNormal, hit.mlID, apUser, hit.mfParam) == 0) return;
    }
  }
  // The box is ignored and all bodies of the world are offered, so the caller's own narrowing is
  // what gets tested. The callback must not add or destroy bodies during the walk.
  void NewtonWorldForEachBodyInAABBDo(const NewtonWorld* w, const float*, const float*, NewtonBodyIterator aCallback,
                                      void* apUser) override {
    for (auto& pBody : F(w)->mvBodies) aCallback(N(pBody.get()), apUser);
  }
  // A fixed answer beyond the 0 to 1 range of the segment. The two output pointers are left
  // unwritten, so a caller mustn't read them after this.
  float NewtonCollisionRayCast(const NewtonCollision*, const float*, const float*, float*, int*) override { return 1.2f; }
  // Answers come from mvCollideScript while it has entries, then from the three parallel vectors.
  // The shapes and matrices are not looked at.
  int NewtonCollisionCollide(const NewtonWorld*, int alMax, const NewtonCollision*, const float*,
                             const NewtonCollision*, const float*, float* p, float* n, float* d,
                             int alThread) override {
    ++mlCollideCalls;
    mlLastCollideMax = alMax;
    mlLastCollideThread = alThread;
    if (!mvCollideScript.empty()) {
      // A copy, because the erase on the next line destroys the entry. The entry is used up even
      // if it means no contact, so the script stays in step with the calls.
      const std::vector<float> v = mvCollideScript.front();
      mvCollideScript.erase(mvCollideScript.begin());
      if (v[0] == 0) return 0;
      // An entry {0.1, 0, 1, 0} gives one contact of depth 0.1 with normal (0, 1, 0), placed at
      // the origin.
      d[0] = v[0], n[0] = v[1], n[1] = v[2], n[2] = v[3], p[0] = p[1] = p[2] = 0;
      return 1;
    }
    // Copies no more than the caller's arrays hold, but returns the scripted count. With 5 depths
    // and a budget of 3, three contacts are written and 5 comes back, so a caller has to limit its
    // loop to its own budget. Positions and normals need three floats for each depth.
    const int lCount = std::min(alMax, static_cast<int>(mvCollideDepths.size()));
    // Nothing scripted: the vectors have no storage to copy from.
    if (lCount <= 0) return static_cast<int>(mvCollideDepths.size());
    std::memcpy(p, mvCollidePositions.data(), sizeof(float) * 3 * lCount);
    std::memcpy(n, mvCollideNormals.data(), sizeof(float) * 3 * lCount);
    std::memcpy(d, mvCollideDepths.data(), sizeof(float) * lCount);
    return static_cast<int>(mvCollideDepths.size());
  }

  // The matrix is copied, the collision is just pointed to. The body starts in group 0 with no
  // callbacks.
  NewtonBody* NewtonCreateBody(NewtonWorld* w, const NewtonCollision* c, const float* m) override {
    F(w)->mvBodies.push_back(std::make_unique<FakeBody>());
    FakeBody* b = F(w)->mvBodies.back().get();
    b->mpCollision = F(c);
    std::memcpy(b->mvMatrix, m, 64);
    return N(b);
  }
  void NewtonDestroyBody(NewtonWorld* w, NewtonBody* b) override {
    // A body that isn't in this world is ignored. The return right after the erase matters, since
    // the iterator is no longer valid. Scripts and joints that name the body keep their pointer,
    // so they must be cleared before the next update.
    for (auto it = F(w)->mvBodies.begin(); it != F(w)->mvBodies.end(); ++it)
      if (it->get() == F(b)) {
        F(w)->mvBodies.erase(it);
        return;
      }
  }
  void NewtonBodySetUserData(NewtonBody* b, void* u) override { F(b)->mpUserData = u; }
  void* NewtonBodyGetUserData(const NewtonBody* b) override { return F(b)->mpUserData; }
  NewtonWorld* NewtonBodyGetWorld(const NewtonBody*) override { return nullptr; }
  void NewtonBodySetMatrix(NewtonBody* b, const float* m) override { std::memcpy(F(b)->mvMatrix, m, 64); }
  void NewtonBodyGetMatrix(const NewtonBody* b, float* m) override { std::memcpy(m, F(b)->mvMatrix, 64); }
  void NewtonBodySetMassMatrix(NewtonBody* b, float m, float x, float y, float z) override {
    F(b)->mfMass = m, F(b)->mvInertia[0] = x, F(b)->mvInertia[1] = y, F(b)->mvInertia[2] = z;
  }
  void NewtonBodyGetMassMatrix(const NewtonBody* b, float* m, float* x, float* y, float* z) override {
    *m = F(b)->mfMass, *x = F(b)->mvInertia[0], *y = F(b)->mvInertia[1], *z = F(b)->mvInertia[2];
  }
  void NewtonBodySetCentreOfMass(NewtonBody* b, const float* c) override { std::memcpy(F(b)->mvCentre, c, 12); }
  void NewtonBodyGetCentreOfMass(const NewtonBody* b, float* c) override { std::memcpy(c, F(b)->mvCentre, 12); }
  void NewtonBodySetVelocity(NewtonBody* b, const float* v) override { std::memcpy(F(b)->mvVelocity, v, 12); }
  void NewtonBodyGetVelocity(const NewtonBody* b, float* v) override { std::memcpy(v, F(b)->mvVelocity, 12); }
  void NewtonBodySetOmega(NewtonBody* b, const float* v) override { std::memcpy(F(b)->mvOmega, v, 12); }
  void NewtonBodyGetOmega(const NewtonBody* b, float* v) override { std::memcpy(v, F(b)->mvOmega, 12); }
  void NewtonBodySetForce(NewtonBody* b, const float* f) override { std::memcpy(F(b)->mvForce, f, 12); }
  void NewtonBodyAddForce(NewtonBody* b, const float* f) override {
    for (int a = 0; a < 3; ++a) F(b)->mvForce[a] += f[a];
  }
  void NewtonBodyAddTorque(NewtonBody* b, const float* t) override {
    for (int a = 0; a < 3; ++a) F(b)->mvTorque[a] += t[a];
  }
  // Appends the velocity change, then the point. The second call's velocity change therefore
  // starts at index 6 of mvImpulses.
  void NewtonBodyAddImpulse(NewtonBody* b, const float* v, const float* p) override {
    F(b)->mvImpulses.insert(F(b)->mvImpulses.end(), v, v + 3);
    F(b)->mvImpulses.insert(F(b)->mvImpulses.end(), p, p + 3);
  }
  void NewtonBodySetLinearDamping(NewtonBody* b, float d) override { F(b)->mfLinearDamping = d; }
  float NewtonBodyGetLinearDamping(const NewtonBody* b) override { return F(b)->mfLinearDamping; }
  void NewtonBodySetAngularDamping(NewtonBody* b, const float* d) override { std::memcpy(F(b)->mvAngularDamping, d, 12); }
  void NewtonBodyGetAngularDamping(const NewtonBody* b, float* d) override { std::memcpy(d, F(b)->mvAngularDamping, 12); }
  void NewtonBodySetAutoSleep(NewtonBody* b, int s) override { F(b)->mlAutoSleep = s; }
  int NewtonBodyGetAutoSleep(const NewtonBody* b) override { return F(b)->mlAutoSleep; }
  // Unfreezing also wakes the body, so the next update moves it again if it has mass. Freezing
  // leaves mlSleep as it was.
  void NewtonBodySetFreezeState(NewtonBody* b, int s) override {
    F(b)->mlFreeze = s;
    if (s == 0) F(b)->mlSleep = 0;
  }
  int NewtonBodyGetSleepState(const NewtonBody* b) override { return F(b)->mlSleep || F(b)->mlFreeze; }
  void NewtonBodySetContinuousCollisionMode(NewtonBody* b, unsigned s) override { F(b)->mlContinuous = s; }
  int NewtonBodyGetContinuousCollisionMode(const NewtonBody* b) override { return static_cast<int>(F(b)->mlContinuous); }
  void NewtonBodySetMaterialGroupID(NewtonBody* b, int g) override { F(b)->mlGroup = g; }
  int NewtonBodyGetMaterialGroupID(const NewtonBody* b) override { return F(b)->mlGroup; }
  void NewtonBodySetCollision(NewtonBody* b, const NewtonCollision* c) override { F(b)->mpCollision = F(c); }
  NewtonCollision* NewtonBodyGetCollision(const NewtonBody* b) override { return N(F(b)->mpCollision); }
  void NewtonBodySetTransformCallback(NewtonBody* b, NewtonSetTransform c) override { F(b)->mTransform = c; }
  void NewtonBodySetForceAndTorqueCallback(NewtonBody* b, NewtonApplyForceAndTorque c) override { F(b)->mForce = c; }
  // No contacts can be walked from a body; the scripted pairs reach the code through the process
  // callback in NewtonUpdate.
  NewtonJoint* NewtonBodyGetFirstContactJoint(const NewtonBody*) override { return nullptr; }
  NewtonJoint* NewtonBodyGetNextContactJoint(const NewtonBody*, const NewtonJoint*) override { return nullptr; }
  // Contact joints, kind 0, are left alone because they belong to the test's script.
  void NewtonDestroyJoint(NewtonWorld*, const NewtonJoint* j) override {
    if (F(j)->mlKind != 0) F(j)->mbDestroyed = true;
  }

  // ---- Constraints: kept as made; a test calls their callbacks through Submit and Slide ----
  std::vector<std::unique_ptr<FakeJoint>> mvConstraints;
  // Common part of the three create calls. Pivot and pin may be null and then stay zero, as for
  // user joints. The record is held by unique_ptr, so the returned handle stays valid as more
  // constraints are added.
  FakeJoint* MakeConstraint(int alKind, const float* apPivot, const float* apPin, NewtonBody* apChild,
                            NewtonBody* apParent) {
    mvConstraints.push_back(std::make_unique<FakeJoint>());
    FakeJoint* p = mvConstraints.back().get();
    p->mlKind = alKind;
    p->mpBody0 = F(apChild);
    p->mpBody1 = apParent ? F(apParent) : nullptr;
    if (apPivot) std::memcpy(p->mvPivot, apPivot, sizeof(p->mvPivot));
    if (apPin) std::memcpy(p->mvPin, apPin, sizeof(p->mvPin));
    return p;
  }
  // One solver update of a user joint: its rows afresh.
  void Submit(FakeJoint* apJoint, float afTimeStep) {
    // Clearing first keeps just the latest submit in mvRows; without it the rows of each update
    // would pile up and row indices would no longer match.
    apJoint->mvRows.clear();
    apJoint->mSubmit(N(apJoint), afTimeStep, 0);
  }
  NewtonJoint* NewtonConstraintCreateBall(NewtonWorld*, const float* apPivot, NewtonBody* apChild,
                                          NewtonBody* apParent) override {
    return N(MakeConstraint(1, apPivot, nullptr, apChild, apParent));
  }
  void NewtonBallSetConeLimits(NewtonJoint* j, const float* apPin, float afCone, float afTwist) override {
    std::memcpy(F(j)->mvConePin, apPin, sizeof(F(j)->mvConePin));
    F(j)->mfCone = afCone, F(j)->mfTwist = afTwist;
  }
  // The ball getters write three zero floats, so limits on a ball joint never see any movement.
  void NewtonBallGetJointAngle(const NewtonJoint*, float* apAngles) override { std::memset(apAngles, 0, 12); }
  void NewtonBallGetJointOmega(const NewtonJoint*, float* apOmega) override { std::memset(apOmega, 0, 12); }
  void NewtonBallGetJointForce(const NewtonJoint*, float* apForce) override { std::memset(apForce, 0, 12); }
  NewtonJoint* NewtonConstraintCreateSlider(NewtonWorld*, const float* apPivot, const float* apPin,
                                            NewtonBody* apChild, NewtonBody* apParent) override {
    return N(MakeConstraint(2, apPivot, apPin, apChild, apParent));
  }
  void NewtonSliderSetUserCallback(NewtonJoint* j, NewtonSliderCallback aCallback) override { F(j)->mSlider = aCallback; }
  float NewtonSliderGetJointPosit(const NewtonJoint* j) override { return F(j)->mfSliderPosit; }
  float NewtonSliderGetJointVeloc(const NewtonJoint* j) override { return F(j)->mfSliderVeloc; }
  void NewtonSliderGetJointForce(const NewtonJoint*, float* apForce) override { std::memset(apForce, 0, 12); }
  // Returns the signed distance left to the stop in place of an acceleration, and notes the stop
  // in the descriptor. With the slider at 0.25 and the stop at 1, the result is 0.75.
  float NewtonSliderCalculateStopAccel(const NewtonJoint* j, NewtonHingeSliderUpdateDesc* apDesc,
                                       float afDistance) override {
    apDesc->m_stopPosit = afDistance;
    return afDistance - F(j)->mfSliderPosit;
  }
  // The row limit is recorded, not enforced, so a test can compare it with the size of mvRows. The
  // submit callback must not be null, since each update calls it.
  NewtonJoint* NewtonConstraintCreateUserJoint(NewtonWorld*, int alMaxRows, NewtonUserBilateralCallback aSubmit,
                                               NewtonUserBilateralGetInfoCallback, NewtonBody* apChild,
                                               NewtonBody* apParent) override {
    FakeJoint* p = MakeConstraint(3, nullptr, nullptr, apChild, apParent);
    p->mlMaxRows = alMaxRows;
    p->mSubmit = aSubmit;
    return N(p);
  }
  // Meant to be called from the submit callback, as Submit() empties the rows before it. All
  // vectors are copied.
  void NewtonUserJointAddLinearRow(NewtonJoint* j, const float* apP0, const float* apP1, const float* apDir) override {
    FakeRow row;
    std::memcpy(row.mvP0, apP0, 12), std::memcpy(row.mvP1, apP1, 12), std::memcpy(row.mvDir, apDir, 12);
    F(j)->mvRows.push_back(row);
  }
  void NewtonUserJointAddAngularRow(NewtonJoint* j, float afAngle, const float* apDir) override {
    FakeRow row;
    row.mlKind = 1;
    row.mfAngle = afAngle;
    std::memcpy(row.mvDir, apDir, 12);
    F(j)->mvRows.push_back(row);
  }
  // This and the two friction setters act on the row added last, so they must follow an add row
  // call; with no rows yet there is nothing to write to.
  void NewtonUserJointSetRowStiffness(NewtonJoint* j, float afX) override { F(j)->mvRows.back().mfStiffness = afX; }
  void NewtonUserJointSetRowMinimumFriction(NewtonJoint* j, float afX) override { F(j)->mvRows.back().mfMinFriction = afX; }
  void NewtonUserJointSetRowMaximumFriction(NewtonJoint* j, float afX) override { F(j)->mvRows.back().mfMaxFriction = afX; }
  // The index isn't checked and must be 0 to 5.
  float NewtonUserJointGetRowForce(const NewtonJoint* j, int alRow) override { return F(j)->mvRowForces[alRow]; }
  void NewtonJointSetUserData(NewtonJoint* j, void* apData) override { F(j)->mpUserData = apData; }
  void* NewtonJointGetUserData(const NewtonJoint* j) override { return F(j)->mpUserData; }
  void NewtonJointSetCollisionState(NewtonJoint* j, int alState) override { F(j)->mlCollision = alState; }
  int NewtonJointGetCollisionState(const NewtonJoint* j) override { return F(j)->mlCollision; }
  void NewtonJointSetStiffness(NewtonJoint* j, float afX) override { F(j)->mfStiffness = afX; }
  float NewtonJointGetStiffness(const NewtonJoint* j) override { return F(j)->mfStiffness; }
  NewtonBody* NewtonJointGetBody0(const NewtonJoint* j) override { return N(F(j)->mpBody0); }
  NewtonBody* NewtonJointGetBody1(const NewtonJoint* j) override { return N(F(j)->mpBody1); }

  // Makes and stores a shape record; the create calls below differ in the kind and the numbers
  // they pass. Unused parameters become 0.
  FakeCollision* Make(int alKind, int alID, float a = 0, float b = 0, float c = 0) {
    mvCollisions.push_back(std::make_unique<FakeCollision>());
    FakeCollision* p = mvCollisions.back().get();
    p->mlKind = alKind, p->mlID = alID, p->mvParams[0] = a, p->mvParams[1] = b, p->mvParams[2] = c;
    return p;
  }
  NewtonCollision* NewtonCreateNull(NewtonWorld*) override { return N(Make(0, 0)); }
  NewtonCollision* NewtonCreateBox(NewtonWorld*, float x, float y, float z, int id, const float* o) override {
    FakeCollision* p = Make(1, id, x, y, z);
    // Boxes alone keep their offset matrix; the other shapes drop it. All sixteen floats are read
    // when the pointer isn't null.
    if (o) p->mvOffset.assign(o, o + 16);
    return N(p);
  }
  NewtonCollision* NewtonCreateSphere(NewtonWorld*, float x, float y, float z, int id, const float*) override { return N(Make(2, id, x, y, z)); }
  NewtonCollision* NewtonCreateCylinder(NewtonWorld*, float r, float h, int id, const float*) override { return N(Make(3, id, r, h)); }
  NewtonCollision* NewtonCreateCapsule(NewtonWorld*, float r, float h, int id, const float*) override { return N(Make(4, id, r, h)); }
  // Notes how many parts came in but not which ones, so the parts can't be reached from the
  // compound.
  NewtonCollision* NewtonCreateCompoundCollision(NewtonWorld*, int n, NewtonCollision* const*, int id) override {
    FakeCollision* p = Make(5, id);
    p->mlParts = n;
    return N(p);
  }
  NewtonCollision* NewtonCreateSceneCollision(NewtonWorld*, int id) override { return N(Make(6, id)); }
  NewtonCollision* NewtonCreateTreeCollision(NewtonWorld*, int id) override { return N(Make(7, id)); }
  void NewtonTreeCollisionBeginBuild(NewtonCollision*) override {}
  // Reads the vertices as tightly packed triples, so a triangle adds 9 floats and one attribute.
  // The two vectors stay matched by face only while faces are triangles.
  void NewtonTreeCollisionAddFace(NewtonCollision* t, int n, const float* v, int, int a) override {
    F(t)->mvFaces.insert(F(t)->mvFaces.end(), v, v + 3 * n);
    F(t)->mvFaceAttributes.push_back(a);
  }
  void NewtonTreeCollisionEndBuild(NewtonCollision*, int) override {}
  NewtonCollision* NewtonCreateHeightFieldCollision(NewtonWorld*, int w, int h, int, const uint16_t* e, const int8_t* a,
                                                    float hs, float vs, int id) override {
    FakeCollision* p = Make(8, id);
    p->mlWidth = w, p->mlHeight = h, p->mfHorizontalScale = hs, p->mfVerticalScale = vs;
    // Both arrays must hold w times h entries; a field of 4 by 3 reads 12 from each.
    p->mvElevations.assign(e, e + w * h);
    p->mvAttributes.assign(a, a + w * h);
    return N(p);
  }
  // Only counts, so a test can compare releases with creates. The record is freed with the library
  // object, and a released handle still reads.
  void NewtonReleaseCollision(const NewtonWorld*, const NewtonCollision*) override { ++mlReleases; }
  int NewtonCollisionGetUserID(const NewtonCollision* c) override { return c ? F(c)->mlID : 0; }
  // The stream is the kind and the face count, then the faces.
  void NewtonCollisionSerialize(const NewtonWorld*, const NewtonCollision* c, NewtonSerializeCallback cb, void* h) override {
    int32_t v[2] = {F(c)->mlKind, static_cast<int32_t>(F(c)->mvFaces.size())};
    // The header is 8 bytes, and its second number counts floats, not faces: one triangle gives 9,
    // followed by 36 bytes of data. An empty shape writes the header alone. ID, sizes and
    // attributes aren't written.
    cb(h, v, 8);
    if (!F(c)->mvFaces.empty()) cb(h, F(c)->mvFaces.data(), static_cast<int>(F(c)->mvFaces.size() * 4));
  }
  NewtonCollision* NewtonCreateCollisionFromSerialization(NewtonWorld*, NewtonDeserializeCallback cb, void* h) override {
    int32_t v[2];
    // A short read gives null. The bound on the count, 0 to 1048576 floats, is checked before the
    // resize, so a broken stream can't ask for a negative or huge buffer.
    if (!cb(h, v, 8) || v[1] < 0 || v[1] > 1 << 20) return nullptr;
    // The restored shape gets ID 1 whatever the original had, because the stream carries none.
    FakeCollision* p = Make(v[0], 1);
    p->mvFaces.resize(static_cast<size_t>(v[1]));
    if (v[1] > 0 && !cb(h, p->mvFaces.data(), v[1] * 4)) return nullptr;
    return N(p);
  }
  // Not a real volume, just a number that follows the first size: a box with x of 2 gives 20.
  float NewtonConvexCollisionCalculateVolume(const NewtonCollision* c) override { return F(c)->mvParams[0] * 10; }
  void NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision*, float* i, float* o) override {
    // Three different values, so a test notices swapped axes. The centre is the origin.
    i[0] = 1, i[1] = 2, i[2] = 3, o[0] = o[1] = o[2] = 0;
  }

  int NewtonMaterialGetDefaultGroupID(const NewtonWorld*) override { return 0; }
  int NewtonMaterialCreateGroupID(NewtonWorld* w) override { return F(w)->mlNextGroup++; }
  // The index operator creates the pair on first use, so any of these setters is enough for
  // scripted contacts of the two groups to be looked at in updates.
  void NewtonMaterialSetDefaultSoftness(NewtonWorld* w, int a, int b, float v) override { F(w)->mmapPairs[Key(a, b)].mfSoftness = v; }
  void NewtonMaterialSetDefaultElasticity(NewtonWorld* w, int a, int b, float v) override { F(w)->mmapPairs[Key(a, b)].mfElasticity = v; }
  void NewtonMaterialSetDefaultFriction(NewtonWorld* w, int a, int b, float s, float k) override {
    F(w)->mmapPairs[Key(a, b)].mfStatic = s, F(w)->mmapPairs[Key(a, b)].mfKinetic = k;
  }
  void NewtonMaterialSetContinuousCollisionMode(NewtonWorld* w, int a, int b, int s) override {
    F(w)->mmapPairs[Key(a, b)].mlContinuous = s;
  }
  void NewtonMaterialSetCollisionCallback(NewtonWorld* w, int a, int b, void* u, NewtonOnAABBOverlap o,
                                          NewtonContactsProcess p) override {
    // Replaces all three values at once; passing null for a callback removes the one set before.
    FakeWorld::cPair& pair = F(w)->mmapPairs[Key(a, b)];
    pair.mpUserData = u, pair.mOverlap = o, pair.mProcess = p;
  }
  void* NewtonContactJointGetFirstContact(const NewtonJoint* j) override {
    return F(j)->mvContacts.empty() ? nullptr : &F(j)->mvContacts[0];
  }
  void* NewtonContactJointGetNextContact(const NewtonJoint* j, void* c) override {
    // A contact handle is the address of its element, so the difference to the first element is
    // its index. With three contacts, the second one gives i = 2 and returns the third, and the
    // third gives 3 and ends the walk with null. The contact must belong to this joint, and
    // mvContacts must not change during the walk.
    const size_t i = static_cast<size_t>(static_cast<FakeMaterial*>(c) - &F(j)->mvContacts[0]) + 1;
    return i < F(j)->mvContacts.size() ? &F(j)->mvContacts[i] : nullptr;
  }
  // Contact and material are the same record here, so what is set through the material can be read
  // from the scripted contact.
  NewtonMaterial* NewtonContactGetMaterial(const void* c) override { return N(static_cast<FakeMaterial*>(const_cast<void*>(c))); }
  unsigned NewtonMaterialGetContactFaceAttribute(const NewtonMaterial* m) override { return static_cast<unsigned>(F(m)->mlAttribute); }
  float NewtonMaterialGetContactNormalSpeed(const NewtonMaterial* m) override { return F(m)->mfNormalSpeed; }
  // The index picks the tangent direction and must be 0 or 1.
  float NewtonMaterialGetContactTangentSpeed(const NewtonMaterial* m, int i) override { return F(m)->mvTangent[i]; }
  void NewtonMaterialGetContactPositionAndNormal(const NewtonMaterial* m, const NewtonBody*, float* p, float* n) override {
    std::memcpy(p, F(m)->mvPosition, 12);
    std::memcpy(n, F(m)->mvNormal, 12);
  }
  void NewtonMaterialSetContactElasticity(const NewtonMaterial* m, float e) override { F(m)->mfElasticity = e; }
  void NewtonMaterialSetContactFrictionCoef(const NewtonMaterial* m, float s, float k, int i) override {
    // Holds the static value of the latest call for whichever direction; the per-direction arrays
    // below take both values, and the index test keeps other directions from writing past their
    // two elements.
    F(m)->mfFriction = s;
    if (i == 0 || i == 1) F(m)->mvStatic[i] = s, F(m)->mvKinetic[i] = k;
  }

  // Owns the shapes made through this object, for all worlds, which is why a body can hold a plain
  // pointer to its collision.
  std::vector<std::unique_ptr<FakeCollision>> mvCollisions;
  int mlReleases = 0;
};

}  // namespace vyke
