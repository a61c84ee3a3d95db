/*
 * Adapts a handle-based physics interface of worlds, bodies, collisions, joints and materials to
 * Bullet. Each handle wraps the Bullet object it stands for and keeps the values Bullet has no
 * place for. An update collects forces from callbacks, sets slider limits, runs one Bullet step
 * and then reports moved bodies through their transform callbacks. Inside that step the overridden
 * phases walk the contact manifolds between collision detection and solving, so contact callbacks
 * can still change friction and bounce. Collisions are reference counted and shared by bodies and
 * compounds, while bodies, contact records and constraints belong to their world and end with it
 * at the latest.
 */
#include "engine/backends/bullet/NewtonLibraryBullet.h"

#include "engine/backends/bullet/BulletRayCast.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace vyke {

namespace {

// The numeric values are written into serialised collisions, so inserting or reordering kinds
// changes how existing streams are read. A new kind goes just before LastEnum, which cReader uses
// as the upper bound of a valid kind.
enum eCollisionKind : int32_t {
  eCollisionKind_Null,
  eCollisionKind_Box,
  eCollisionKind_Sphere,
  eCollisionKind_Cylinder,
  eCollisionKind_Capsule,
  eCollisionKind_Compound,
  eCollisionKind_Scene,
  eCollisionKind_Tree,
  eCollisionKind_HeightField,
  eCollisionKind_LastEnum,
};

// The interface stores each axis of a matrix as four consecutive floats with the translation at 12
// to 14, whereas btMatrix3x3 takes its rows. The indices are therefore transposed: the local point
// (1, 0, 0) lands on (apM[0], apM[1], apM[2]) plus the translation. A null matrix means identity,
// which callers use for collisions without an offset.
btTransform ToTransform(const float* apM) {
  if (apM == nullptr) return btTransform::getIdentity();
  btMatrix3x3 basis(apM[0], apM[4], apM[8], apM[1], apM[5], apM[9], apM[2], apM[6], apM[10]);
  return btTransform(basis, btVector3(apM[12], apM[13], apM[14]));
}

// The inverse of ToTransform: it transposes the basis back and writes all sixteen floats, so the
// target needs no clearing first. For example apM[1] receives b[1][0], the element ToTransform
// filled from apM[1].
void FromTransform(const btTransform& aT, float* apM) {
  const btMatrix3x3& b = aT.getBasis();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) apM[r * 4 + c] = static_cast<float>(b[c][r]);
    apM[r * 4 + 3] = 0;
  }
  apM[12] = aT.getOrigin().x();
  apM[13] = aT.getOrigin().y();
  apM[14] = aT.getOrigin().z();
  apM[15] = 1;
}

// Reads three consecutive floats and, unlike ToTransform, makes no test for null, so the caller
// must pass a real vector.
btVector3 V(const float* apV) { return btVector3(apV[0], apV[1], apV[2]); }
void Put(const btVector3& aV, float* apOut) {
  apOut[0] = aV.x();
  apOut[1] = aV.y();
  apOut[2] = aV.z();
}

// These initial values serve twice: Pair gives them to an entry it creates, and WalkContacts falls
// back on a default object for two groups that have no entry. Setting one value of a pair
// therefore leaves its other values at the same numbers an unset pair would use.
struct cPairSettings {
  float mfSoftness = 0.1f;
  float mfElasticity = 0.4f;
  float mfStaticFriction = 0.9f;
  float mfKineticFriction = 0.5f;
  int mlContinuous = 0;
  void* mpUserData = nullptr;
  NewtonOnAABBOverlap mOverlap = nullptr;
  NewtonContactsProcess mProcess = nullptr;
};

}  // namespace

// A reference-counted shape description. It keeps the source data beside the Bullet shape because
// serialising, volumes, face attributes and debug drawing work from that data. The Bullet shape
// holds raw pointers into this object or its children, so the object must stay where it is and
// outlive any use of the shape.
struct NewtonCollision {
  eCollisionKind mKind = eCollisionKind_Null;
  int mlID = 0;
  // The first reference belongs to whoever created the collision. Each body and each compound
  // entry adds its own, and Release deletes the object when the count reaches zero.
  int mlRefs = 1;
  // Where the library's shape sits in the owner's frame.
  btTransform mOffset = btTransform::getIdentity();
  // The meaning depends on the kind: full edge lengths for a box, three radii for a sphere, and
  // radius then height for a cylinder or capsule. A capsule's height includes both caps.
  float mvParams[3] = {0, 0, 0};
  std::unique_ptr<btCollisionShape> mpShape;
  std::vector<NewtonCollision*> mvChildren;
  // Tree: nine floats and one attribute per face.
  std::vector<float> mvFaceVertices;
  // The size of this array is the face count of the tree; mvFaceVertices must hold exactly nine
  // floats for each entry. The index also equals Bullet's triangle number, which is how a hit
  // finds its attribute.
  std::vector<int> mvFaceAttributes;
  // The tree's Bullet shape refers to this mesh without copying it, so the mesh has to live as
  // long as that shape.
  std::unique_ptr<btTriangleMesh> mpMesh;
  // Height field.
  int mlWidth = 0, mlHeight = 0, mlDiagonals = 0;
  float mfHorizontalScale = 1, mfVerticalScale = 1;
  // Raw samples, row after row along x. They are kept unscaled for serialising, while
  // FinishHeightField writes the scaled values into mvHeights.
  std::vector<uint16_t> mvElevations;
  std::vector<int8_t> mvAttributes;
  // Bullet's height field keeps a pointer to this buffer, so it must not be resized or freed while
  // the shape is in use.
  std::vector<float> mvHeights;
};

// One contact point of a pair record. The same object is handed out both as a contact and as its
// material, so NewtonContactGetMaterial needs no more than a cast.
struct NewtonMaterial {
  NewtonJoint* mpJoint = nullptr;
  // The index is the same in the joint's mvContacts and in Bullet's manifold. The value -1 marks a
  // blank material, such as the one NearCallback passes to the overlap filter before any contact
  // exists.
  int mlIndex = -1;
  // The contact's relative velocity and tangents, worked out at the first question of a step:
  // the contact callback asks for the normal and both tangent speeds of every contact.
  bool mbKnown = false;
  btVector3 mvRelative, mvTangent0, mvTangent1;
};

namespace {
// The kind decides which Bullet class mpConstraint is cast to, so it must match the constraint
// that was built. Contact records have no constraint and belong to the world's reused records,
// which is why the joint calls treat them apart.
enum eJointKind : int {
  eJointKind_Contact,
  eJointKind_Ball,
  eJointKind_Slider,
  eJointKind_User,
};

// One row of a user joint for one update, in world space.
struct cJointRow {
  // The Jacobian of the row: the solver drives the sum of these four vectors, each dotted with the
  // matching body velocity, towards the speed that removes mfError. A is the child body and B the
  // parent.
  btVector3 mvLinearA, mvAngularA, mvLinearB, mvAngularB;
  float mfError = 0;
  // A negative value means the row has none of its own and takes the joint's mfStiffness, so zero
  // remains usable as a real stiffness.
  float mfStiffness = -1;
  float mfMinFriction = -SIMD_INFINITY;
  float mfMaxFriction = SIMD_INFINITY;
};
}  // namespace

// A touching pair of a step (contact) or a constraint between a child (body 0) and a parent.
struct NewtonJoint {
  // For a constraint a null mpBody1 means the child is tied to the world. Both pointers become
  // null when either body is destroyed, so a holder of the handle has to expect null.
  NewtonBody* mpBody0 = nullptr;
  NewtonBody* mpBody1 = nullptr;
  // Borrowed from Bullet's dispatcher, which may reuse it after a later step. WalkContacts sets it
  // anew for each record it uses and clears it in records it no longer needs.
  btPersistentManifold* mpManifold = nullptr;
  std::vector<NewtonMaterial> mvContacts;
  // A pair record's place among its world's records.
  size_t mlRecord = 0;

  eJointKind mKind = eJointKind_Contact;
  NewtonWorld* mpWorld = nullptr;
  std::unique_ptr<btTypedConstraint> mpConstraint;
  // Tells whether Bullet currently holds the constraint. AddToWorld and RemoveFromWorld test it,
  // so calling either twice does nothing the second time.
  bool mbInWorld = false;
  void* mpUserData = nullptr;
  int mlCollision = 1;
  float mfStiffness = 0.9f;
  // Bullet writes the solved forces through a pointer to this member. The joint must therefore not
  // move, which holds because the world keeps joints behind unique_ptr.
  btJointFeedback mFeedback;
  NewtonUserBilateralCallback mSubmit = nullptr;
  int mlMaxRows = 0;
  std::vector<cJointRow> mvRows;
  // Force along each row's linear direction, filled at the end of an update. NewtonUpdate and
  // NewtonUserJointGetRowForce both stop at these eight places.
  float mvRowForces[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  NewtonSliderCallback mSlider = nullptr;
};

namespace {
// Ends a library body that lives inside its NewtonBody without freeing its memory.
struct cEndInPlace {
  void operator()(btRigidBody* apBody) const { apBody->~btRigidBody(); }
};
}  // namespace

// A body of the interface with its Bullet body built inside it. Because Bullet and the user
// pointer both refer to this memory, a NewtonBody must never be copied or moved; cBodyPool hands
// out places that stay fixed.
struct NewtonBody {
  NewtonWorld* mpWorld = nullptr;
  // Made in mvRigid below, beside the layer's own fields: the step reads both for every body.
  std::unique_ptr<btRigidBody, cEndInPlace> mpBody;
  // Zero means static. NewtonBodySetMassMatrix turns a negative mass into zero, and the other
  // calls test this field to decide whether the body may be woken.
  float mfMass = 0;
  btVector3 mvInertia = btVector3(0, 0, 0);
  btVector3 mvCentre = btVector3(0, 0, 0);
  float mfLinearDamping = 0.1f;
  btVector3 mvAngularDamping = btVector3(0.1f, 0.1f, 0.1f);
  bool mbAutoSleep = true;
  bool mbFrozen = false;
  unsigned mlContinuous = 0;
  // The body's own frame; the library body sits at it times the collision's offset.
  btTransform mMatrix = btTransform::getIdentity();
  btVector3 mvForce = btVector3(0, 0, 0);
  btVector3 mvTorque = btVector3(0, 0, 0);
  // The library body's place as last handed to the engine.
  btTransform mPlace = btTransform::getIdentity();
  // What the pair filter, the contact walk and the step's callbacks read of every pair and body,
  // last before the library body, whose first bytes the library reads as often.
  NewtonApplyForceAndTorque mForceCallback = nullptr;
  NewtonSetTransform mTransformCallback = nullptr;
  NewtonCollision* mpCollision = nullptr;
  void* mpUserData = nullptr;
  // Group 0 is the default material group, so a body that was never given a group takes the
  // settings of pair (0, x).
  int mlGroup = 0;
  // The step the body was last awake at the start of.
  unsigned mlAwakeStep = 0;
  // Raw storage for the Bullet body. NewtonCreateBody constructs it here with placement new, and
  // mpBody runs the destructor without freeing anything.
  alignas(btRigidBody) unsigned char mvRigid[sizeof(btRigidBody)];
};

namespace {
// The bodies of one world, in blocks that grow with the world: made one after another, they lie
// one after another in memory, as the step walks them. A freed place is reused first.
class cBodyPool {
 public:
  cBodyPool() = default;
  // A copy would duplicate the raw bytes' owner while Bullet still points at the original bodies,
  // so copying is ruled out.
  cBodyPool(const cBodyPool&) = delete;
  cBodyPool& operator=(const cBodyPool&) = delete;
  // Takes the most recently freed place if there is one, otherwise the next place of the last
  // block. A reused place gets a newly constructed NewtonBody, so nothing of the former body
  // carries over.
  NewtonBody* Make() {
    void* pPlace = nullptr;
    if (!mvFree.empty()) {
      pPlace = mvFree.back();
      mvFree.pop_back();
    } else {
      if (mvBlocks.empty() || mlUsedInLast == mvBlocks.back().mlSize) {
        // Block sizes double from 16 up to 1024. The first seven blocks hold 16, 32, 64, 128, 256,
        // 512 and 1024 bodies, 2032 in all, and later blocks hold 1024 each.
        const size_t lSize = mvBlocks.empty() ? 16 : std::min<size_t>(mvBlocks.back().mlSize * 2, 1024);
        mvBlocks.push_back({std::make_unique<cSlot[]>(lSize), lSize});
        mlUsedInLast = 0;
      }
      pPlace = &mvBlocks.back().mpSlots[mlUsedInLast++];
    }
    return new (pPlace) NewtonBody();
  }
  // The destructor also ends the Bullet body through cEndInPlace, so the body must already be out
  // of the Bullet world. The memory stays with the pool for the next Make and is given back when
  // the pool itself goes.
  void Free(NewtonBody* apBody) {
    apBody->~NewtonBody();
    mvFree.push_back(apBody);
  }

 private:
  struct cSlot {
    alignas(NewtonBody) unsigned char mvBytes[sizeof(NewtonBody)];
  };
  struct cBlock {
    std::unique_ptr<cSlot[]> mpSlots;
    size_t mlSize;
  };
  // Growing this vector moves the cBlock entries but not the slot arrays they own, so bodies keep
  // their addresses. The blocks hold plain bytes: destroying the pool runs no body destructors,
  // and each body must have gone through Free before.
  std::vector<cBlock> mvBlocks;
  // Counts places handed out from the last block. Earlier blocks were full before a new one was
  // added, so no count is needed for them.
  size_t mlUsedInLast = 0;
  std::vector<void*> mvFree;
};
}  // namespace

namespace {

class cDynamicsWorld;

// Times one phase of an update into its performance counter, in nanoseconds.
class cPhaseTimer {
 public:
  // Keeps a reference to the counter, which must outlive the timer. The time is added when the
  // timer goes out of scope, so the enclosing block decides what is measured.
  explicit cPhaseTimer(unsigned& alCounter) : mlCounter(alCounter), mStart(std::chrono::steady_clock::now()) {}
  ~cPhaseTimer() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - mStart);
    // Adds to the counter rather than replacing it, so a phase that runs more than once in an
    // update is summed. NewtonUpdate clears the counters first. Where unsigned has 32 bits, the
    // count wraps after about 4.29 seconds.
    mlCounter += static_cast<unsigned>(ns.count());
  }

 private:
  unsigned& mlCounter;
  std::chrono::steady_clock::time_point mStart;
};

// Runs the material groups' overlap filter before the narrowphase of every pair.
class cDispatcher : public btCollisionDispatcher {
 public:
  // The filtering itself is done by NearCallback, a plain function without a context argument.
  // This class carries the world so that the callback can reach it by casting the dispatcher it
  // receives.
  cDispatcher(btCollisionConfiguration* apConfig, NewtonWorld* apWorld)
      : btCollisionDispatcher(apConfig), mpWorld(apWorld) {}
  NewtonWorld* mpWorld;
};

// Calls the contact walk between the narrowphase and the solver.
class cDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  cDynamicsWorld(btDispatcher* apDispatcher, btBroadphaseInterface* apBroadphase, btConstraintSolver* apSolver,
                 btCollisionConfiguration* apConfig, NewtonWorld* apWorld)
      : btDiscreteDynamicsWorld(apDispatcher, apBroadphase, apSolver, apConfig), mpWorld(apWorld) {}
  // A zero step still finds and reports contacts.
  void Step(float afTimeStep);
  void WalkContacts();
  // The bodies with mass, in the order they were added; static ones never move by themselves.
  const btAlignedObjectArray<btRigidBody*>& GetMovingBodies() const { return m_nonStaticRigidBodies; }

 protected:
  // Bullet's single step calls these four overrides in the order in which they are declared. Each
  // adds timing, and calculateSimulationIslands also fits the contact walk in before islands are
  // built and solved.
  void performDiscreteCollisionDetection() override;
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& aSolverInfo) override;
  void integrateTransforms(btScalar afTimeStep) override;

 private:
  NewtonWorld* mpWorld;
  // The step length WalkContacts passes on to the contact callbacks; zero while Step is only
  // looking for contacts.
  float mfStep = 0;
};

}  // namespace

// The performance counters of the last update.
enum ePerformanceCounter : unsigned {
  // Covers the whole of NewtonUpdate, including slider and row work that has no counter of its
  // own, so it is not the sum of the others. It is written when the update returns and reads zero
  // from a callback during it. The order of these values is the index NewtonReadPerformanceTicks
  // takes.
  ePerformanceCounter_Update,
  ePerformanceCounter_Forces,
  ePerformanceCounter_Collision,
  ePerformanceCounter_Contacts,
  ePerformanceCounter_Solver,
  ePerformanceCounter_Integration,
  ePerformanceCounter_Transforms,
  ePerformanceCounter_LastEnum,
};

// Owns everything of one simulation. Members are destroyed from last to first, so their order here
// is part of the design: what others point at is declared before them.
struct NewtonWorld {
  // First member, so it goes last: after every body in it.
  cBodyPool mBodyPool;
  btDefaultCollisionConfiguration mConfig;
  std::unique_ptr<cDispatcher> mpDispatcher;
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  // Holds plain pointers to the dispatcher, broadphase, solver and configuration, and so is
  // declared after them and goes first. NewtonDestroy also resets it explicitly once the bodies
  // are out.
  std::unique_ptr<cDynamicsWorld> mpWorld;
  std::vector<NewtonBody*> mvBodies;
  // Pair records of the last step, reused; those past its pairs name no bodies.
  std::vector<std::unique_ptr<NewtonJoint>> mvContactJoints;
  // The number of leading entries in mvContactJoints that belong to the last walk. Searches stop
  // here, since the vector itself never shrinks between steps.
  size_t mlContactJointsUsed = 0;
  // Numbers the steps, so a body can tell it was awake at the start of the running one.
  unsigned mlSteps = 0;
  unsigned mvTicks[ePerformanceCounter_LastEnum] = {};
  // Keyed by the two group numbers with the smaller one first, so the order of the bodies does not
  // matter. A std::map keeps its entries in place when others are added, which FindPair's kept
  // pointer relies on.
  std::map<std::pair<int, int>, cPairSettings> mmapPairs;
  // Starts at 1 because 0 is the default group. Numbers are handed out upwards and not reused.
  int mlNextGroup = 1;
  // Constraints, until NewtonDestroyJoint or the world goes; and the step being solved.
  std::vector<std::unique_ptr<NewtonJoint>> mvConstraints;
  // The step length for code that Bullet calls without one, such as cRowConstraint when it scales
  // force limits. NewtonUpdate sets it before the step starts.
  float mfStep = 0;

  // Asked for every awake pair in every step, mostly for one pair of groups: the last answer is
  // kept (the map's entries stay where they are).
  const cPairSettings* FindPair(int alA, int alB) const {
    // Groups 7 and 3 give the key (3, 7) whichever body comes first, matching how Pair stores its
    // entries.
    const std::pair<int, int> key(std::min(alA, alB), std::max(alA, alB));
    if (key == mLastPairKey) return mpLastPair;
    auto it = mmapPairs.find(key);
    // A missing entry is remembered too, as null. Although the method is const it writes these two
    // fields, so calls on one world must not run at the same time.
    mLastPairKey = key;
    mpLastPair = it == mmapPairs.end() ? nullptr : &it->second;
    return mpLastPair;
  }
  mutable std::pair<int, int> mLastPairKey{-1, -1};
  mutable const cPairSettings* mpLastPair = nullptr;
  cPairSettings& Pair(int alA, int alB) {
    // Forgets the kept answer first, because the line below may create an entry for a pair
    // FindPair has remembered as missing. Without this the new settings would go unseen until
    // another pair was asked about. A new entry starts with the defaults of cPairSettings.
    mLastPairKey = std::make_pair(-1, -1);
    return mmapPairs[std::make_pair(std::min(alA, alB), std::max(alA, alB))];
  }
};

namespace {

// A joint of the rows its callback gives each update, fed to Bullet's solver as constraint rows.
class cRowConstraint : public btTypedConstraint {
 public:
  cRowConstraint(NewtonJoint* apJoint, btRigidBody& aA, btRigidBody& aB)
      : btTypedConstraint(D6_CONSTRAINT_TYPE, aA, aB), mpJoint(apJoint) {}
  // Bullet asks for the row count here before it asks for the rows in getInfo2. The submit
  // callback is run now, and its NewtonUserJointAdd calls fill mvRows for the current positions.
  // The count reported must match what getInfo2 writes, so both read the same vector.
  void getInfo1(btConstraintInfo1* apInfo) override {
    mpJoint->mvRows.clear();
    if (mpJoint->mSubmit) mpJoint->mSubmit(mpJoint, mpJoint->mpWorld->mfStep, 0);
    // Rows beyond the declared maximum are dropped from the end: with a maximum of 3 and five rows
    // submitted, the first three remain.
    if (static_cast<int>(mpJoint->mvRows.size()) > mpJoint->mlMaxRows) mpJoint->mvRows.resize(mpJoint->mlMaxRows);
    apInfo->m_numConstraintRows = static_cast<int>(mpJoint->mvRows.size());
    apInfo->nub = 6 - apInfo->m_numConstraintRows;
  }
  // Copies the collected rows into Bullet's arrays. Row i begins at i times rowskip, as the solver
  // keeps its rows inside larger structures rather than packed together.
  void getInfo2(btConstraintInfo2* apInfo) override {
    const int lSkip = apInfo->rowskip;
    for (size_t i = 0; i < mpJoint->mvRows.size(); ++i) {
      const cJointRow& row = mpJoint->mvRows[i];
      const int o = static_cast<int>(i) * lSkip;
      for (int k = 0; k < 3; ++k) {
        apInfo->m_J1linearAxis[o + k] = row.mvLinearA[k];
        apInfo->m_J1angularAxis[o + k] = row.mvAngularA[k];
        apInfo->m_J2linearAxis[o + k] = row.mvLinearB[k];
        apInfo->m_J2angularAxis[o + k] = row.mvAngularB[k];
      }
      const float fStiffness = row.mfStiffness >= 0 ? row.mfStiffness : mpJoint->mfStiffness;
      // Half the error times the stiffness is corrected in one update.
      apInfo->m_constraintError[o] = apInfo->fps * 0.5f * fStiffness * row.mfError;
      const float fStep = mpJoint->mpWorld->mfStep;
      // Row limits are given as forces while the solver limits impulses, hence the factor of the
      // step: a force of 600 at 1/60 second allows an impulse of 10. Values past 1e29 in size
      // count as no limit and become Bullet's infinity unscaled.
      apInfo->m_lowerLimit[o] = row.mfMinFriction <= -1e29f ? -SIMD_INFINITY : row.mfMinFriction * fStep;
      apInfo->m_upperLimit[o] = row.mfMaxFriction >= 1e29f ? SIMD_INFINITY : row.mfMaxFriction * fStep;
    }
  }
  // Bullet's base class requires both parameter methods. Row joints take their tuning from the
  // joint's own fields, so a set is ignored and a get answers 0.
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  NewtonJoint* mpJoint;
};

// A null body stands for the world and becomes Bullet's shared fixed body. That body has no mass
// and sits at the identity transform, so its local frame is the world frame.
btRigidBody& RigidOf(NewtonBody* apBody) {
  return apBody ? *apBody->mpBody : btTypedConstraint::getFixedBody();
}

// A frame at the point whose x axis is the direction.
btTransform FrameAlong(const btVector3& avPoint, const btVector3& avDir) {
  // A direction too short to normalise falls back to the world x axis instead of dividing by
  // almost zero. btPlaneSpace1 then needs a unit vector to give two unit vectors at right angles
  // to it.
  btVector3 vX = avDir.length2() > 1e-12f ? avDir.normalized() : btVector3(1, 0, 0);
  btVector3 vY, vZ;
  btPlaneSpace1(vX, vY, vZ);
  // The constructor takes rows, so listing the x parts, then the y parts, then the z parts puts
  // the three axes into the columns. Column 0 is the direction, which the slider code reads back.
  btMatrix3x3 basis(vX.x(), vY.x(), vZ.x(), vX.y(), vY.y(), vZ.y(), vX.z(), vY.z(), vZ.z());
  return btTransform(basis, avPoint);
}

// The second argument of addConstraint tells Bullet to stop collisions between the two linked
// bodies. Bullet takes it at the moment of adding, so a changed mlCollision has an effect only
// after removing and adding again.
void AddToWorld(NewtonJoint* apJoint) {
  if (apJoint->mbInWorld || !apJoint->mpConstraint) return;
  apJoint->mpWorld->mpWorld->addConstraint(apJoint->mpConstraint.get(), apJoint->mlCollision == 0);
  apJoint->mbInWorld = true;
}

void RemoveFromWorld(NewtonJoint* apJoint) {
  if (!apJoint->mbInWorld) return;
  apJoint->mpWorld->mpWorld->removeConstraint(apJoint->mpConstraint.get());
  apJoint->mbInWorld = false;
}

// Makes the joint record and gives it to the world, but does not yet involve Bullet. The caller
// builds mpConstraint and then calls Started. The returned address stays valid as the vector
// grows, because the vector holds unique_ptr.
NewtonJoint* NewConstraint(NewtonWorld* apWorld, eJointKind aKind, NewtonBody* apChild, NewtonBody* apParent) {
  apWorld->mvConstraints.push_back(std::make_unique<NewtonJoint>());
  NewtonJoint* pJoint = apWorld->mvConstraints.back().get();
  pJoint->mKind = aKind;
  pJoint->mpWorld = apWorld;
  pJoint->mpBody0 = apChild;
  pJoint->mpBody1 = apParent;
  return pJoint;
}

// The last stage of creating a constraint; mpConstraint must be set already. Feedback is connected
// before the joint enters the world so that the first solved step already reports its forces.
void Started(NewtonJoint* apJoint) {
  apJoint->mpConstraint->setJointFeedback(&apJoint->mFeedback);
  apJoint->mpConstraint->enableFeedback(true);
  AddToWorld(apJoint);
}

// NewtonCreateBody stores the NewtonBody in Bullet's user pointer, and this reads it back. An
// object without one gives null, which callers test where foreign objects could turn up.
NewtonBody* BodyOf(const btCollisionObject* apObject) {
  return apObject ? static_cast<NewtonBody*>(apObject->getUserPointer()) : nullptr;
}

// Empties the contacts Bullet still remembers for a pair. A pair that never reached the
// narrowphase has no algorithm and nothing to empty. Without this step, a pair that touched before
// and is now filtered out would keep being solved with its old points.
void ClearPairContacts(btBroadphasePair& aPair) {
  if (aPair.m_algorithm == nullptr) return;
  btManifoldArray vManifolds;
  aPair.m_algorithm->getAllContactManifolds(vManifolds);
  for (int i = 0; i < vManifolds.size(); ++i) vManifolds[i]->clearManifold();
}

// Bullet calls this for the overlapping pairs of the broadphase. It settles in turn whether Bullet
// would collide the pair at all, whether the groups' overlap callback allows it, and only then
// runs Bullet's usual narrowphase.
void NearCallback(btBroadphasePair& aPair, btCollisionDispatcher& aDispatcher, const btDispatcherInfo& aInfo) {
  auto* pObject0 = static_cast<btCollisionObject*>(aPair.m_pProxy0->m_clientObject);
  auto* pObject1 = static_cast<btCollisionObject*>(aPair.m_pProxy1->m_clientObject);
  NewtonBody* pBody0 = BodyOf(pObject0);
  NewtonBody* pBody1 = BodyOf(pObject1);
  NewtonWorld* pWorld = static_cast<cDispatcher&>(aDispatcher).mpWorld;
  // Pairs the library would not collide (both asleep, or both static) are not asked about.
  if (!aDispatcher.needsCollision(pObject0, pObject1)) return;
  if (pBody0 && pBody1) {
    const cPairSettings* pPair = pWorld->FindPair(pBody0->mlGroup, pBody1->mlGroup);
    if (pPair && pPair->mOverlap) {
      NewtonMaterial material;
      // The material passed here is blank, with no joint and index -1, since no contact has been
      // found yet. An overlap callback can use the two bodies but cannot ask the material about a
      // contact.
      if (pPair->mOverlap(&material, pBody0, pBody1, 0) == 0) {
        ClearPairContacts(aPair);
        return;
      }
    }
  }
  btCollisionDispatcher::defaultNearCallback(aPair, aDispatcher, aInfo);
}

// Velocity of the material point of the body at a world position: linear velocity plus spin cross
// arm. A body at rest but spinning at 2 about z moves at (0, 6, 0) at a point 3 along x from its
// centre.
btVector3 VelocityAt(const btRigidBody* apBody, const btVector3& avPoint) {
  return apBody->getVelocityInLocalPoint(avPoint - apBody->getCenterOfMassPosition());
}

void cDynamicsWorld::Step(float afTimeStep) {
  mfStep = afTimeStep;
  if (afTimeStep > 0) {
    internalSingleStepSimulation(afTimeStep);
    return;
  }
  // Taken for a step of zero or less: nothing is solved or integrated. The contact walk is called
  // directly because its usual place, calculateSimulationIslands, belongs to the full step and
  // does not run here.
  performDiscreteCollisionDetection();
  cPhaseTimer timer(mpWorld->mvTicks[ePerformanceCounter_Contacts]);
  WalkContacts();
}

void cDynamicsWorld::performDiscreteCollisionDetection() {
  cPhaseTimer timer(mpWorld->mvTicks[ePerformanceCounter_Collision]);
  btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
}

// The walk has to come after the narrowphase, which fills the manifolds, and before the solver,
// which reads friction and restitution from them. The inner block ends its timer there, so island
// building is not counted as contact time.
void cDynamicsWorld::calculateSimulationIslands() {
  {
    cPhaseTimer timer(mpWorld->mvTicks[ePerformanceCounter_Contacts]);
    WalkContacts();
  }
  btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void cDynamicsWorld::solveConstraints(btContactSolverInfo& aSolverInfo) {
  cPhaseTimer timer(mpWorld->mvTicks[ePerformanceCounter_Solver]);
  btDiscreteDynamicsWorld::solveConstraints(aSolverInfo);
}

void cDynamicsWorld::integrateTransforms(btScalar afTimeStep) {
  cPhaseTimer timer(mpWorld->mvTicks[ePerformanceCounter_Integration]);
  btDiscreteDynamicsWorld::integrateTransforms(afTimeStep);
}

// A body that takes part in this step: one with mass that is awake.
bool IsAwake(const btCollisionObject* apObject) {
  return !apObject->isStaticOrKinematicObject() && apObject->isActive();
}

// Rebuilds the world's pair records from Bullet's manifolds, gives each point its pair's friction
// and elasticity, and calls the pair's process callback. Record and contact handles from an
// earlier walk are overwritten here, so they must not be kept from one update to the next.
void cDynamicsWorld::WalkContacts() {
  // A body's pairs are found among the records when asked for (seldom: a sleeping body woken by
  // hand), so the walk touches no list of each body. The pair records are kept from step to step and reused, so a step allocates nothing new.
  size_t lUsed = 0;
  btDispatcher* pDispatcher = getDispatcher();
  const int lManifolds = pDispatcher->getNumManifolds();
  const cPairSettings defaults;
  for (int m = 0; m < lManifolds; ++m) {
    btPersistentManifold* pManifold = pDispatcher->getManifoldByIndexInternal(m);
    if (pManifold->getNumContacts() == 0) continue;
    // A pair whose bodies both sleep (or lie still) is not stepped, so it has no new contacts:
    // reporting it every step would crowd the awake pairs out of the step's records.
    if (!IsAwake(pManifold->getBody0()) && !IsAwake(pManifold->getBody1())) continue;
    NewtonBody* pBody0 = BodyOf(pManifold->getBody0());
    NewtonBody* pBody1 = BodyOf(pManifold->getBody1());
    if (pBody0 == nullptr || pBody1 == nullptr) continue;
    // The list of records grows only when this step has more pairs than any before it. The
    // unique_ptr keeps existing records in place while it grows, so joints already passed to
    // callbacks stay valid.
    if (lUsed == mpWorld->mvContactJoints.size()) mpWorld->mvContactJoints.push_back(std::make_unique<NewtonJoint>());
    NewtonJoint* pJoint = mpWorld->mvContactJoints[lUsed++].get();
    pJoint->mpBody0 = pBody0;
    pJoint->mpBody1 = pBody1;
    pJoint->mpManifold = pManifold;
    // lUsed was already advanced above, so the record's own index is one less.
    // NewtonBodyGetNextContactJoint continues its search from this number.
    pJoint->mlRecord = lUsed - 1;
    // Contacts and manifold points are matched by index, so both must have the same count.
    // Clearing mbKnown below makes the velocities be worked out again for this step.
    pJoint->mvContacts.resize(static_cast<size_t>(pManifold->getNumContacts()));
    for (int i = 0; i < pManifold->getNumContacts(); ++i) {
      pJoint->mvContacts[i].mpJoint = pJoint;
      pJoint->mvContacts[i].mlIndex = i;
      pJoint->mvContacts[i].mbKnown = false;
    }
    const cPairSettings* pPair = mpWorld->FindPair(pBody0->mlGroup, pBody1->mlGroup);
    const cPairSettings& pair = pPair ? *pPair : defaults;
    for (int i = 0; i < pManifold->getNumContacts(); ++i) {
      btManifoldPoint& point = pManifold->getContactPoint(i);
      // Replaces Bullet's own mix of the two bodies' values on every walked step. This happens
      // before the process callback on purpose: afterwards it would undo what
      // NewtonMaterialSetContactFrictionCoef and NewtonMaterialSetContactElasticity set for single
      // contacts.
      point.m_combinedFriction = pair.mfKineticFriction;
      point.m_combinedRestitution = pair.mfElasticity;
    }
    if (pair.mProcess) pair.mProcess(pJoint, mfStep, 0);
  }
  // Records past this step's pairs name no bodies.
  for (size_t i = lUsed; i < mpWorld->mlContactJointsUsed; ++i) {
    NewtonJoint* pJoint = mpWorld->mvContactJoints[i].get();
    pJoint->mpBody0 = pJoint->mpBody1 = nullptr;
    pJoint->mpManifold = nullptr;
    pJoint->mvContacts.clear();
  }
  // Updated only after the clearing loop, which needs the previous count. If the last walk used 10
  // records and this one 7, the loop blanks records 7, 8 and 9.
  mpWorld->mlContactJointsUsed = lUsed;
}

// Turns the raw samples into a Bullet height field and works out the offset that puts its first
// sample at the owner's origin. It needs the sizes, scales and mvElevations to be set, and it
// replaces the translation part of mOffset.
void FinishHeightField(NewtonCollision* apC) {
  const size_t lNum = static_cast<size_t>(apC->mlWidth) * static_cast<size_t>(apC->mlHeight);
  apC->mvHeights.resize(lNum);
  float fMin = 0, fMax = 0;
  for (size_t i = 0; i < lNum; ++i) {
    apC->mvHeights[i] = apC->mvElevations[i] * apC->mfVerticalScale;
    // The first sample sets both bounds, so a field that lies wholly above zero does not get zero
    // as its minimum. Bullet needs the true range because it centres the shape on it.
    fMin = i == 0 ? apC->mvHeights[i] : std::min(fMin, apC->mvHeights[i]);
    fMax = i == 0 ? apC->mvHeights[i] : std::max(fMax, apC->mvHeights[i]);
  }
  auto pField = std::make_unique<btHeightfieldTerrainShape>(apC->mlWidth, apC->mlHeight, apC->mvHeights.data(), fMin,
                                                            fMax, 1, false);
  // The heights were multiplied by the vertical scale already, so y is scaled by 1 here. As an
  // example, 3 samples at a spacing of 2 span 4 units and give an x offset of 2; heights from 5 to
  // 15 give a y offset of 10.
  pField->setLocalScaling(btVector3(apC->mfHorizontalScale, 1, apC->mfHorizontalScale));
  // The library centres a field on its box; the interface puts its first sample at the origin.
  apC->mOffset.setOrigin(btVector3((apC->mlWidth - 1) * apC->mfHorizontalScale * 0.5f, (fMin + fMax) * 0.5f,
                                   (apC->mlHeight - 1) * apC->mfHorizontalScale * 0.5f));
  apC->mpShape = std::move(pField);
}

// Builds the mesh shape from the collected faces, and serves both NewtonTreeCollisionEndBuild and
// cReader.
void FinishTree(NewtonCollision* apC) {
  const size_t lFaces = apC->mvFaceAttributes.size();
  // A triangle tree cannot be built over nothing, so a tree without faces gets Bullet's empty
  // shape and collides with nothing.
  if (lFaces == 0) {
    apC->mpShape = std::make_unique<btEmptyShape>();
    return;
  }
  // Triangles are added in face order and one per attribute, so Bullet's triangle number can be
  // used directly as an index into mvFaceAttributes. Merging or skipping faces here would give
  // hits the wrong attribute.
  apC->mpMesh = std::make_unique<btTriangleMesh>();
  for (size_t f = 0; f < lFaces; ++f) {
    const float* p = &apC->mvFaceVertices[f * 9];
    apC->mpMesh->addTriangle(V(p), V(p + 3), V(p + 6), false);
  }
  apC->mpShape = std::make_unique<btBvhTriangleMeshShape>(apC->mpMesh.get(), true);
}

// Takes one reference on each entry of mvChildren and adds the children's shapes at their own
// offsets. A child listed twice is counted twice, which matches Release, as that also goes through
// the list entry by entry. Bullet stores plain pointers to the child shapes, and these references
// keep them alive.
void FinishCompound(NewtonCollision* apC) {
  auto pCompound = std::make_unique<btCompoundShape>();
  for (NewtonCollision* pChild : apC->mvChildren) {
    ++pChild->mlRefs;
    if (pChild->mpShape) pCompound->addChildShape(pChild->mOffset, pChild->mpShape.get());
  }
  apC->mpShape = std::move(pCompound);
}

void FinishPrimitive(NewtonCollision* apC) {
  const float* p = apC->mvParams;
  switch (apC->mKind) {
    case eCollisionKind_Box:
      // The parameters are full edge lengths and Bullet wants half of them: a box of 2 by 4 by 6
      // becomes (1, 2, 3).
      apC->mpShape = std::make_unique<btBoxShape>(btVector3(p[0], p[1], p[2]) * 0.5f);
      break;
    case eCollisionKind_Sphere:
      apC->mpShape = std::make_unique<btSphereShape>(p[0]);
      break;
    case eCollisionKind_Cylinder:
      // The cylinder lies along the x axis, so its half height comes first and the radius fills
      // the other two extents.
      apC->mpShape = std::make_unique<btCylinderShapeX>(btVector3(p[1] * 0.5f, p[0], p[0]));
      break;
    case eCollisionKind_Capsule:
      // Bullet measures a capsule between the centres of its caps, while the interface's height
      // includes them. Radius 0.5 and height 2 give 1; a height below twice the radius gives 0,
      // which leaves a sphere.
      apC->mpShape = std::make_unique<btCapsuleShapeX>(p[0], std::max(p[1] - 2 * p[0], 0.0f));
      break;
    // Null and scene collisions end here, and so does a new tree, whose real shape is made later
    // by FinishTree. They still get a shape object, so a body can be made from them.
    default:
      apC->mpShape = std::make_unique<btEmptyShape>();
      break;
  }
}

// Shared by the creating calls and returns a collision with one reference, owned by the caller.
// The parameters must be set before FinishPrimitive, which reads them.
NewtonCollision* NewPrimitive(eCollisionKind aKind, int alID, const float* apOffset, float a, float b, float c) {
  auto* pC = new NewtonCollision();
  pC->mKind = aKind;
  pC->mlID = alID;
  pC->mOffset = ToTransform(apOffset);
  pC->mvParams[0] = a;
  pC->mvParams[1] = b;
  pC->mvParams[2] = c;
  FinishPrimitive(pC);
  return pC;
}

// Gives up one reference and deletes the collision at zero; null is ignored. The interface passes
// const collisions around, but the count has to change, hence the cast. The count is a plain int,
// so references must not be taken or released from several threads at once.
void Release(const NewtonCollision* apCollision) {
  auto* pC = const_cast<NewtonCollision*>(apCollision);
  if (pC == nullptr || --pC->mlRefs > 0) return;
  // The compound's shape goes before its children because it points at their shapes. Each child
  // then loses the reference FinishCompound took, and survives if a body, another compound or its
  // creator still holds one.
  pC->mpShape.reset();
  for (NewtonCollision* pChild : pC->mvChildren) Release(pChild);
  delete pC;
}

// The library body's place: the body frame times the collision's offset.
void PlaceBody(NewtonBody* apBody) {
  btTransform t = apBody->mMatrix * apBody->mpCollision->mOffset;
  // Recording the place here makes NewtonUpdate see no difference for a body that was moved by
  // hand, so the transform callback is not called for a position the engine set itself.
  apBody->mPlace = t;
  apBody->mpBody->setWorldTransform(t);
  // Bullet keeps a second transform for interpolation; setting both stops it from holding on to
  // the old place. The box update below is skipped for a body not yet in the world, as
  // NewtonCreateBody places it before adding it.
  apBody->mpBody->setInterpolationWorldTransform(t);
  if (apBody->mpBody->getBroadphaseHandle()) apBody->mpWorld->mpWorld->updateSingleAabb(apBody->mpBody.get());
}

// Re-adds a body so the library takes a new mass or shape into its broadphase.
void Readd(NewtonBody* apBody) {
  // Bullet sorts a body into its moving list and its collision filter group by mass at the moment
  // of adding, so a change of mass needs this round trip. Removing also drops the body's pairs and
  // contacts. A body with mass comes back at the end of the list NewtonUpdate walks.
  apBody->mpWorld->mpWorld->removeRigidBody(apBody->mpBody.get());
  apBody->mpWorld->mpWorld->addRigidBody(apBody->mpBody.get());
  apBody->mpBody->setGravity(btVector3(0, 0, 0));
  // A static body is held asleep, as NearCallback then skips its pairs with sleeping bodies.
  // NewtonBodySetMassMatrix wakes a body with mass again after calling this.
  if (apBody->mfMass <= 0) apBody->mpBody->forceActivationState(ISLAND_SLEEPING);
}

// The cell attribute of a height field under a point given in the field's owner frame.
int HeightFieldAttribute(const NewtonCollision* apC, const btVector3& avLocal) {
  if (apC->mvAttributes.empty()) return 0;
  // Each sample's attribute covers the cell that begins at it. With a spacing of 2 and a width of
  // 4, the point x = 5, z = 3 falls in column 2 of row 1, so the index is 1 * 4 + 2 = 6. Clamping
  // gives points just outside the field the attribute of the nearest edge.
  const int x = std::clamp(static_cast<int>(std::floor(avLocal.x() / apC->mfHorizontalScale)), 0, apC->mlWidth - 1);
  const int z = std::clamp(static_cast<int>(std::floor(avLocal.z() / apC->mfHorizontalScale)), 0, apC->mlHeight - 1);
  return apC->mvAttributes[static_cast<size_t>(z) * apC->mlWidth + x];
}

// ---- Serialisation of a collision: kind, id, offset, then the kind's own data ----
constexpr int kMaxSerialDepth = 8;
// These limits bind cReader only, which refuses a stream that claims more. The value is 4194304
// faces.
constexpr int32_t kMaxSerialFaces = 1 << 22;
constexpr int32_t kMaxSerialSide = 4097;

// Writes a collision as a plain sequence of four-byte values and byte blocks in the machine's own
// byte order, without lengths or markers. cReader must therefore read the same fields in the same
// order; any change here needs its twin there.
class cWriter {
 public:
  cWriter(NewtonSerializeCallback aCallback, void* apHandle) : mCallback(aCallback), mpHandle(apHandle) {}
  void Int(int32_t alX) { mCallback(mpHandle, &alX, 4); }
  void Float(float afX) { mCallback(mpHandle, &afX, 4); }
  void Bytes(const void* apData, size_t alSize) {
    // An empty block makes no callback at all, and cReader::Bytes likewise accepts a size of zero
    // without asking for data.
    if (alSize > 0) mCallback(mpHandle, apData, static_cast<int>(alSize));
  }
  // Writes one collision and, for a compound, each child whole after the child count. A box takes
  // 84 bytes: kind and id are 8, the offset matrix 64 and the three parameters 12.
  void Collision(const NewtonCollision* apC) {
    Int(apC->mKind);
    Int(apC->mlID);
    float m[16];
    FromTransform(apC->mOffset, m);
    for (float f : m) Float(f);
    switch (apC->mKind) {
      // These four kinds write all three parameters, even where a shape uses fewer, which keeps
      // their records the same size.
      case eCollisionKind_Box:
      case eCollisionKind_Sphere:
      case eCollisionKind_Cylinder:
      case eCollisionKind_Capsule:
        for (float f : apC->mvParams) Float(f);
        break;
      case eCollisionKind_Compound:
        Int(static_cast<int32_t>(apC->mvChildren.size()));
        for (const NewtonCollision* pChild : apC->mvChildren) Collision(pChild);
        break;
      case eCollisionKind_Tree:
        Int(static_cast<int32_t>(apC->mvFaceAttributes.size()));
        for (size_t f = 0; f < apC->mvFaceAttributes.size(); ++f) {
          Int(apC->mvFaceAttributes[f]);
          // One triangle is nine floats of four bytes, hence 36.
          Bytes(&apC->mvFaceVertices[f * 9], 36);
        }
        break;
      case eCollisionKind_HeightField:
        Int(apC->mlWidth);
        Int(apC->mlHeight);
        Int(apC->mlDiagonals);
        Float(apC->mfHorizontalScale);
        Float(apC->mfVerticalScale);
        // Two bytes for each sample, then one attribute byte for each. A field of 3 by 3 samples
        // writes 18 and then 9 bytes. mvHeights is not written, since the reader works it out
        // again.
        Bytes(apC->mvElevations.data(), apC->mvElevations.size() * 2);
        Bytes(apC->mvAttributes.data(), apC->mvAttributes.size());
        break;
      default:
        break;
    }
  }

 private:
  NewtonSerializeCallback mCallback;
  void* mpHandle;
};

// Reads what cWriter wrote. After the first failed read mbOk stays false and the callback is not
// asked again, so several reads can be made in a row and tested once.
class cReader {
 public:
  cReader(NewtonDeserializeCallback aCallback, void* apHandle) : mCallback(aCallback), mpHandle(apHandle) {}
  bool Bytes(void* apData, size_t alSize) {
    return mbOk && (alSize == 0 || (mbOk = mCallback(mpHandle, apData, static_cast<int>(alSize)) != 0));
  }
  bool Int(int32_t& alX) { return Bytes(&alX, 4); }
  // A NaN or an infinity counts as a failed read and stops the whole stream, because such a number
  // in an offset or a size would spread into Bullet's boxes.
  bool Float(float& afX) { return Bytes(&afX, 4) && (mbOk = std::isfinite(afX)); }
  // Returns a collision with one reference, or null for a stream that ends early or holds a value
  // out of range. The unique_ptr frees a half-read collision on the early returns.
  NewtonCollision* Collision(int alDepth) {
    int32_t lKind = 0, lID = 0;
    float m[16];
    // The outermost collision has depth 0 and depth 8 is still accepted, so nine levels can nest.
    // The bound keeps a stream from driving this recursion without end.
    if (alDepth > kMaxSerialDepth || !Int(lKind) || !Int(lID)) return nullptr;
    for (float& f : m) Float(f);
    if (!mbOk || lKind < 0 || lKind >= eCollisionKind_LastEnum) return nullptr;
    auto pC = std::make_unique<NewtonCollision>();
    pC->mKind = static_cast<eCollisionKind>(lKind);
    pC->mlID = lID;
    pC->mOffset = ToTransform(m);
    switch (pC->mKind) {
      case eCollisionKind_Box:
      case eCollisionKind_Sphere:
      case eCollisionKind_Cylinder:
      case eCollisionKind_Capsule:
        // The creating calls store absolute values, so a negative size cannot come from a
        // collision they made, and it is refused.
        for (float& f : pC->mvParams)
          if (!Float(f) || f < 0) return nullptr;
        FinishPrimitive(pC.get());
        break;
      case eCollisionKind_Compound: {
        int32_t lCount = 0;
        if (!Int(lCount) || lCount < 0 || lCount > 4096) return nullptr;
        // Children are gathered here and not in pC->mvChildren, since the unique_ptr would delete
        // pC without releasing them. On failure the ones read so far are released by hand. On
        // success each count goes from 1 to 2 in FinishCompound and back to 1, leaving the
        // compound as the owner.
        std::vector<NewtonCollision*> vChildren;
        for (int32_t i = 0; i < lCount; ++i) {
          NewtonCollision* pChild = Collision(alDepth + 1);
          if (pChild == nullptr) {
            for (NewtonCollision* p : vChildren) Release(p);
            return nullptr;
          }
          vChildren.push_back(pChild);
        }
        pC->mvChildren = vChildren;
        FinishCompound(pC.get());
        // The compound took its own reference on each child.
        for (NewtonCollision* p : vChildren) Release(p);
        break;
      }
      case eCollisionKind_Tree: {
        int32_t lFaces = 0;
        if (!Int(lFaces) || lFaces < 0 || lFaces > kMaxSerialFaces) return nullptr;
        // Grown face by face, so a count the stream does not hold fails before it costs memory.
        for (int32_t f = 0; f < lFaces; ++f) {
          int32_t lAttribute = 0;
          float vFace[9];
          if (!Int(lAttribute)) return nullptr;
          for (float& v : vFace) Float(v);
          if (!mbOk) return nullptr;
          pC->mvFaceAttributes.push_back(lAttribute);
          pC->mvFaceVertices.insert(pC->mvFaceVertices.end(), vFace, vFace + 9);
        }
        FinishTree(pC.get());
        break;
      }
      case eCollisionKind_HeightField: {
        if (!Int(pC->mlWidth) || !Int(pC->mlHeight) || !Int(pC->mlDiagonals) || !Float(pC->mfHorizontalScale) ||
            !Float(pC->mfVerticalScale))
          return nullptr;
        // Checked before any samples are read, because the sizes decide how much memory and data
        // are asked for. Fewer than two samples a side make no cell, and HeightFieldAttribute
        // divides by the horizontal scale.
        if (pC->mlWidth < 2 || pC->mlHeight < 2 || pC->mlWidth > kMaxSerialSide || pC->mlHeight > kMaxSerialSide ||
            pC->mfHorizontalScale <= 0)
          return nullptr;
        // Rows are read one at a time, so memory grows with the data that really arrives instead
        // of with the size the stream claims.
        for (int32_t r = 0; r < pC->mlHeight; ++r) {
          std::vector<uint16_t> vRow(static_cast<size_t>(pC->mlWidth));
          if (!Bytes(vRow.data(), vRow.size() * 2)) return nullptr;
          pC->mvElevations.insert(pC->mvElevations.end(), vRow.begin(), vRow.end());
        }
        pC->mvAttributes.resize(pC->mvElevations.size());
        if (!Bytes(pC->mvAttributes.data(), pC->mvAttributes.size())) return nullptr;
        FinishHeightField(pC.get());
        break;
      }
      default:
        pC->mpShape = std::make_unique<btEmptyShape>();
        break;
    }
    return pC.release();
  }

 private:
  NewtonDeserializeCallback mCallback;
  void* mpHandle;
  bool mbOk = true;
};

}  // namespace

// ---- Worlds ----

NewtonWorld* cNewtonLibraryBullet::NewtonCreate() {
  // The configuration is a member and exists first; the dispatcher takes its pools from it, and
  // the Bullet world then needs the dispatcher, broadphase and solver.
  auto* pWorld = new NewtonWorld();
  pWorld->mpDispatcher = std::make_unique<cDispatcher>(&pWorld->mConfig, pWorld);
  pWorld->mpDispatcher->setNearCallback(NearCallback);
  pWorld->mpWorld = std::make_unique<cDynamicsWorld>(pWorld->mpDispatcher.get(), &pWorld->mBroadphase,
                                                     &pWorld->mSolver, &pWorld->mConfig, pWorld);
  // Bullet starts a world with a downward pull of 10. It is set to zero because forces come from
  // each body's force callback, and gravity would otherwise act twice where a callback applies it.
  pWorld->mpWorld->setGravity(btVector3(0, 0, 0));
  return pWorld;
}

// Takes things apart in order of dependence: constraints refer to bodies, and bodies sit in the
// Bullet world. NewtonDestroyBody shortens mvBodies by one each time, which ends the loop. Body
// and joint handles of this world are invalid afterwards.
void cNewtonLibraryBullet::NewtonDestroy(NewtonWorld* apWorld) {
  if (apWorld == nullptr) return;
  for (auto& pJoint : apWorld->mvConstraints) RemoveFromWorld(pJoint.get());
  apWorld->mvConstraints.clear();
  while (!apWorld->mvBodies.empty()) NewtonDestroyBody(apWorld, apWorld->mvBodies.back());
  apWorld->mvContactJoints.clear();
  apWorld->mpWorld.reset();
  delete apWorld;
}

// One update in order: forces from callbacks, slider limits, the Bullet step with its contact
// callbacks, row forces, then transform callbacks. A step of zero still runs the callbacks and
// finds contacts but moves nothing.
void cNewtonLibraryBullet::NewtonUpdate(NewtonWorld* apWorld, float afTimeStep) {
  if (apWorld == nullptr) return;
  std::fill(std::begin(apWorld->mvTicks), std::end(apWorld->mvTicks), 0u);
  cPhaseTimer timer(apWorld->mvTicks[ePerformanceCounter_Update]);
  std::optional<cPhaseTimer> phase(std::in_place, apWorld->mvTicks[ePerformanceCounter_Forces]);
  // Static bodies never move by themselves and sleeping ones are not pushed: only bodies awake
  // at the start get their forces.
  const unsigned lStep = apWorld->mlSteps + 1;
  // This is Bullet's live list and not a copy. Creating, destroying or re-adding a body with mass
  // from a force or transform callback changes the list while it is being walked.
  const btAlignedObjectArray<btRigidBody*>& vMoving = apWorld->mpWorld->GetMovingBodies();
  for (int i = 0; i < vMoving.size(); ++i) {
    btRigidBody* pRigid = vMoving[i];
    if (!pRigid->isActive()) continue;
    NewtonBody* pBody = BodyOf(pRigid);
    pBody->mlAwakeStep = lStep;
    pRigid->clearForces();
    // The callback fills mvForce and mvTorque through NewtonBodySetForce and the add calls, and
    // they are handed to Bullet right after it returns. Clearing first means that a force set
    // between updates does not act and that nothing builds up from step to step.
    pBody->mvForce.setZero();
    pBody->mvTorque.setZero();
    if (pBody->mForceCallback) pBody->mForceCallback(pBody, afTimeStep, 0);
    pRigid->applyCentralForce(pBody->mvForce);
    pRigid->applyTorque(pBody->mvTorque);
  }
  phase.reset();
  apWorld->mfStep = afTimeStep;
  for (auto& pJoint : apWorld->mvConstraints) {
    // Sliders without a callback keep the free range they were created with. Those outside the
    // Bullet world are not asked.
    if (pJoint->mKind != eJointKind_Slider || !pJoint->mbInWorld || pJoint->mSlider == nullptr) continue;
    auto* pSlider = static_cast<btSliderConstraint*>(pJoint->mpConstraint.get());
    NewtonHingeSliderUpdateDesc desc;
    desc.m_timestep = afTimeStep;
    float fLower = 1, fUpper = -1;  // lower above upper: free
    // A non-zero answer asks for a stop at m_stopPosit. A minimum friction of 0 means the row may
    // push forwards only, so the stop is the lower end: a stop at 0.2 gives the range 0.2 to 1e30.
    // A maximum of 0 makes it the upper end instead. Any other answer leaves the slider free for
    // this step.
    if (pJoint->mSlider(pJoint.get(), &desc) != 0) {
      if (desc.m_minFriction == 0) fLower = desc.m_stopPosit, fUpper = 1e30f;
      else if (desc.m_maxFriction == 0) fLower = -1e30f, fUpper = desc.m_stopPosit;
    }
    pSlider->setLowerLinLimit(fLower);
    pSlider->setUpperLinLimit(fUpper);
  }
  apWorld->mpWorld->Step(afTimeStep);
  apWorld->mlSteps = lStep;
  for (auto& pJoint : apWorld->mvConstraints) {
    if (pJoint->mKind != eJointKind_User || !pJoint->mbInWorld) continue;
    // Bullet reports one total force on the child, which is projected on each row's direction: a
    // total of (0, 0, 50) gives 50 for a row along z and 0 for one along x. Angular rows have a
    // zero linear direction and so report 0.
    const btVector3& vForce = pJoint->mFeedback.m_appliedForceBodyA;
    for (size_t i = 0; i < pJoint->mvRows.size() && i < 8; ++i)
      pJoint->mvRowForces[i] = static_cast<float>(vForce.dot(pJoint->mvRows[i].mvLinearA));
  }
  phase.emplace(apWorld->mvTicks[ePerformanceCounter_Transforms]);
  // A body moved when it was awake at the start or was woken during the step (a sleeping body an
  // awake one runs into joins its island before the solver), and one may fall asleep at the end.
  for (int i = 0; i < vMoving.size(); ++i) {
    btRigidBody* pRigid = vMoving[i];
    NewtonBody* pBody = BodyOf(pRigid);
    if (pBody->mlAwakeStep != lStep && !pRigid->isActive()) continue;
    pRigid->clearForces();
    const btTransform& now = pRigid->getWorldTransform();
    // The comparison is exact, against the place last seen or set, so a body that rested through
    // the step gets no transform callback.
    if (now.getOrigin() == pBody->mPlace.getOrigin() && now.getBasis() == pBody->mPlace.getBasis()) continue;
    pBody->mPlace = now;
    const btTransform& offset = pBody->mpCollision->mOffset;
    // Since the library's place is the body frame times the offset, the body frame is that place
    // times the inverse offset. With an offset of (0, 1, 0) and no rotation, a library body at
    // height 5 means a body at height 4. An identity offset skips the work.
    pBody->mMatrix = offset == btTransform::getIdentity() ? now : now * offset.inverse();
    if (pBody->mTransformCallback) {
      float m[16];
      FromTransform(pBody->mMatrix, m);
      pBody->mTransformCallback(pBody, m, 0);
    }
  }
}

void cNewtonLibraryBullet::NewtonSetWorldSize(NewtonWorld*, const float*, const float*) {
  // The broadphase grows with its bodies; the engine tests the bounds itself.
}
void cNewtonLibraryBullet::NewtonSetSolverModel(NewtonWorld* apWorld, int alModel) {
  // Model 0 gets 20 solver iterations for stiffer results and any other model 10.
  if (apWorld) apWorld->mpWorld->getSolverInfo().m_numIterations = alModel == 0 ? 20 : 10;
}
void cNewtonLibraryBullet::NewtonSetFrictionModel(NewtonWorld*, int) {}
void cNewtonLibraryBullet::NewtonSetPlatformArchitecture(NewtonWorld*, int) {}
void cNewtonLibraryBullet::NewtonSetThreadsCount(NewtonWorld*, int) {}
int cNewtonLibraryBullet::NewtonGetMaxThreadsCount(const NewtonWorld*) { return 1; }
// A null world or an unknown counter reads as 0. The values are nanoseconds of the last update.
unsigned cNewtonLibraryBullet::NewtonReadPerformanceTicks(const NewtonWorld* apWorld, unsigned alCounter) {
  return apWorld && alCounter < ePerformanceCounter_LastEnum ? apWorld->mvTicks[alCounter] : 0;
}

// ---- Queries ----

namespace {
// One world ray cast: each body whose box the segment crosses is asked for its nearest hit, which
// goes to the filter; a filter answer of 0 ends the cast.
struct cRayTreeWalk : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  // Called for each tree leaf the stretched segment meets. The steps run from cheap to dear: the
  // prefilter may refuse the body before the exact shape test is made.
  void Process(const btDbvtNode* apLeaf) override {
    if (mbStopped) return;
    auto* pProxy = static_cast<btBroadphaseProxy*>(apLeaf->data);
    auto* pObject = static_cast<btCollisionObject*>(pProxy->m_clientObject);
    NewtonBody* pBody = BodyOf(pObject);
    if (pBody == nullptr) return;
    // An answer of 0 here skips this one body, whereas 0 from the filter below ends the whole
    // cast.
    if (mPrefilter && mPrefilter(pBody, pBody->mpCollision, mpUserData) == 0) return;
    cBulletRayHit hit;
    if (!BulletRayCastShape(pObject->getCollisionShape(), pObject->getWorldTransform(), mvFrom, mvTo, hit)) return;
    const NewtonCollision* pC = pBody->mpCollision;
    int lID = pC->mlID;
    if (pC->mKind == eCollisionKind_HeightField) {
      // The attribute grid lies in the body's own frame, so the world hit point is brought there
      // with mMatrix and not with the Bullet body's transform, which includes the field's centring
      // offset.
      lID = HeightFieldAttribute(pC, pBody->mMatrix.inverse() * mvFrom.lerp(mvTo, hit.mfT));
    } else if (pC->mKind == eCollisionKind_Tree && hit.mlTriangle >= 0 &&
               static_cast<size_t>(hit.mlTriangle) < pC->mvFaceAttributes.size()) {
      lID = pC->mvFaceAttributes[static_cast<size_t>(hit.mlTriangle)];
    }
    float vN[3];
    Put(hit.mvNormal, vN);
    // Leaves arrive in tree order, not by distance, so a filter that wants the nearest hit must
    // compare the fraction itself. Bullet's tree walk cannot be broken off, and mbStopped makes
    // the remaining leaves return at once.
    if (mFilter(pBody, vN, lID, mpUserData, hit.mfT) == 0) mbStopped = true;
  }
  NewtonWorldRayFilterCallback mFilter = nullptr;
  NewtonWorldRayPrefilterCallback mPrefilter = nullptr;
  void* mpUserData = nullptr;
  btVector3 mvFrom, mvTo;
  bool mbStopped = false;
};
}  // namespace

void cNewtonLibraryBullet::NewtonWorldRayCast(NewtonWorld* apWorld, const float* apP0, const float* apP1,
                                              NewtonWorldRayFilterCallback aFilter, void* apUserData,
                                              NewtonWorldRayPrefilterCallback aPrefilter) {
  if (apWorld == nullptr || aFilter == nullptr) return;
  cRayTreeWalk walk;
  walk.mFilter = aFilter;
  walk.mPrefilter = aPrefilter;
  walk.mpUserData = apUserData;
  walk.mvFrom = V(apP0);
  walk.mvTo = V(apP1);
  // A segment without length has no direction, and normalising it below would divide by zero.
  if (walk.mvFrom == walk.mvTo) return;
  // The broadphase's own ray test walks its trees on one stack shared by all callers; queued rays
  // are cast from several job threads at once, so the walk here keeps its stack on this thread.
  // The segment is stretched a little for the walk only, so that the margin-free shape tests see
  // a body whose surface lies exactly at an end.
  const btVector3 vStretch = (walk.mvTo - walk.mvFrom).normalized() * (2 * kBulletRaySurfaceTolerance);
  // The broadphase keeps two trees, one for bodies that moved lately and one for settled ones, and
  // both have to be searched. A stop in the first also holds in the second, as they share the walk
  // object.
  for (const btDbvt& tree : apWorld->mBroadphase.m_sets)
    btDbvt::rayTest(tree.m_root, walk.mvFrom - vStretch, walk.mvTo + vStretch, walk);
}

void cNewtonLibraryBullet::NewtonWorldForEachBodyInAABBDo(const NewtonWorld* apWorld, const float* apP0,
                                                          const float* apP1, NewtonBodyIterator aCallback,
                                                          void* apUserData) {
  if (apWorld == nullptr || aCallback == nullptr) return;
  const btVector3 vMin = V(apP0), vMax = V(apP1);
  // Walks a copy, so a callback that creates or destroys a body does not disturb the loop. A body
  // the loop has not reached yet must not be destroyed, since its pointer is still in the copy.
  const std::vector<NewtonBody*> vBodies = apWorld->mvBodies;
  for (NewtonBody* pBody : vBodies) {
    btVector3 vBodyMin, vBodyMax;
    pBody->mpBody->getAabb(vBodyMin, vBodyMax);
    if (TestAabbAgainstAabb2(vMin, vMax, vBodyMin, vBodyMax)) aCallback(pBody, apUserData);
  }
}

// Casts against one collision without a body, with both points in the owner's frame. The result is
// the fraction of the way from the first point to the second. A miss gives 1.2, which lies beyond
// the end of the segment, and leaves the normal and attribute untouched.
float cNewtonLibraryBullet::NewtonCollisionRayCast(const NewtonCollision* apCollision, const float* apP0,
                                                   const float* apP1, float* apNormal, int* apAttribute) {
  if (apCollision == nullptr || !apCollision->mpShape) return 1.2f;
  const btVector3 vFrom = V(apP0), vTo = V(apP1);
  if (vFrom == vTo) return 1.2f;
  cBulletRayHit hit;
  if (!BulletRayCastShape(apCollision->mpShape.get(), apCollision->mOffset, vFrom, vTo, hit)) return 1.2f;
  if (apNormal) Put(hit.mvNormal, apNormal);
  if (apAttribute) {
    *apAttribute = apCollision->mlID;
    if (apCollision->mKind == eCollisionKind_HeightField) {
      *apAttribute = HeightFieldAttribute(apCollision, vFrom.lerp(vTo, hit.mfT));
    } else if (apCollision->mKind == eCollisionKind_Tree && hit.mlTriangle >= 0 &&
               static_cast<size_t>(hit.mlTriangle) < apCollision->mvFaceAttributes.size()) {
      *apAttribute = apCollision->mvFaceAttributes[static_cast<size_t>(hit.mlTriangle)];
    }
  }
  return hit.mfT;
}

namespace {
// Writes the touching points of one pair test (point on B, normal on B, depth) into the buffers.
struct cCollideResult : btManifoldResult {
  cCollideResult(const btCollisionObjectWrapper* apA, const btCollisionObjectWrapper* apB) : btManifoldResult(apA, apB) {}
  void addContactPoint(const btVector3& avNormalOnB, const btVector3& avPointOnB, btScalar afDistance) override {
    // Bullet also reports near points with a positive distance; these are dropped, while a
    // distance of exactly 0 counts as touching. A distance of -0.03 is stored as a depth of 0.03.
    // Points past the buffer size are left out.
    if (mlCount >= mlMax || afDistance > 0) return;
    Put(avPointOnB, mpContacts + 3 * mlCount);
    Put(avNormalOnB, mpNormals + 3 * mlCount);
    mpDepths[mlCount] = -afDistance;
    ++mlCount;
  }
  int mlMax = 0;
  int mlCount = 0;
  float* mpContacts = nullptr;
  float* mpNormals = nullptr;
  float* mpDepths = nullptr;
};

// Pair tests take their algorithms and manifolds from a dispatcher's pools, which have no lock:
// each thread that tests shapes (queued world-collision jobs run on several) has its own.
struct cPairTester {
  // Each testing thread owns a full set of pools, so they are cut to 16 entries in place of
  // Bullet's much larger defaults; one pair test needs few.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 16;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
    return info;
  }
  cPairTester() : mConfig(SmallPools()), mDispatcher(&mConfig) {}
  // Declared before the dispatcher because the dispatcher takes its pools from the configuration
  // and must be destroyed first.
  btDefaultCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher;
};
}  // namespace

// Tests two collisions at given matrices without touching the world's bodies and returns the
// number of points written. The contact and normal buffers need three floats for each of alMaxSize
// points, the depth buffer one.
int cNewtonLibraryBullet::NewtonCollisionCollide(const NewtonWorld* apWorld, int alMaxSize,
                                                 const NewtonCollision* apCollisionA, const float* apMatrixA,
                                                 const NewtonCollision* apCollisionB, const float* apMatrixB,
                                                 float* apContacts, float* apNormals, float* apPenetration, int) {
  if (apWorld == nullptr || apCollisionA == nullptr || apCollisionB == nullptr || alMaxSize < 1) return 0;
  if (!apCollisionA->mpShape || !apCollisionB->mpShape) return 0;
  // Temporary objects on the stack that never enter a world. They carry the shapes and places, as
  // Bullet's algorithms take collision objects and not bare shapes.
  btCollisionObject objectA, objectB;
  objectA.setCollisionShape(apCollisionA->mpShape.get());
  objectA.setWorldTransform(ToTransform(apMatrixA) * apCollisionA->mOffset);
  objectB.setCollisionShape(apCollisionB->mpShape.get());
  objectB.setWorldTransform(ToTransform(apMatrixB) * apCollisionB->mOffset);
  thread_local cPairTester tester;
  btCollisionObjectWrapper wrapA(nullptr, objectA.getCollisionShape(), &objectA, objectA.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wrapB(nullptr, objectB.getCollisionShape(), &objectB, objectB.getWorldTransform(), -1, -1);
  btCollisionAlgorithm* pAlgorithm = tester.mDispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
  if (pAlgorithm == nullptr) return 0;
  cCollideResult result(&wrapA, &wrapB);
  result.mlMax = alMaxSize;
  result.mpContacts = apContacts;
  result.mpNormals = apNormals;
  result.mpDepths = apPenetration;
  // The world is used for its dispatch settings alone. The algorithm itself comes from the
  // thread's own dispatcher, so the world's pools are left alone.
  pAlgorithm->processCollision(&wrapA, &wrapB, apWorld->mpWorld->getDispatchInfo(), &result);
  // The algorithm was constructed inside pool memory, so its destructor is run by hand and the
  // memory then goes back to the same dispatcher it came from.
  pAlgorithm->~btCollisionAlgorithm();
  tester.mDispatcher.freeCollisionAlgorithm(pAlgorithm);
  return result.mlCount;
}

// ---- Bodies ----

NewtonBody* cNewtonLibraryBullet::NewtonCreateBody(NewtonWorld* apWorld, const NewtonCollision* apCollision,
                                                   const float* apMatrix) {
  if (apWorld == nullptr || apCollision == nullptr) return nullptr;
  NewtonBody* pBody = apWorld->mBodyPool.Make();
  pBody->mpWorld = apWorld;
  pBody->mpCollision = const_cast<NewtonCollision*>(apCollision);
  // The body holds its own reference, so the caller may release the collision straight after
  // creating the body.
  ++pBody->mpCollision->mlRefs;
  pBody->mMatrix = ToTransform(apMatrix);
  // A mass of 0 makes the new body static. It starts to move once NewtonBodySetMassMatrix gives it
  // a mass and re-adds it.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, pBody->mpCollision->mpShape.get());
  pBody->mpBody.reset(new (pBody->mvRigid) btRigidBody(info));
  pBody->mpBody->setUserPointer(pBody);
  pBody->mpBody->setDamping(pBody->mfLinearDamping, pBody->mvAngularDamping.x());
  // The place is set before the body is added, so the broadphase builds its first box where the
  // body stands and not at the origin.
  PlaceBody(pBody);
  apWorld->mpWorld->addRigidBody(pBody->mpBody.get());
  pBody->mpBody->setGravity(btVector3(0, 0, 0));
  apWorld->mvBodies.push_back(pBody);
  return pBody;
}

void cNewtonLibraryBullet::NewtonDestroyBody(NewtonWorld* apWorld, NewtonBody* apBody) {
  if (apWorld == nullptr || apBody == nullptr) return;
  // Its constraints stop acting; their handles stay for NewtonDestroyJoint.
  for (auto& pJoint : apWorld->mvConstraints) {
    if (pJoint->mpBody0 != apBody && pJoint->mpBody1 != apBody) continue;
    // Bullet's constraint keeps a reference to the rigid body, so it must leave the world before
    // that body does. Both ends are set to null, not just the destroyed one, and a later
    // NewtonDestroyJoint then wakes neither.
    RemoveFromWorld(pJoint.get());
    pJoint->mpBody0 = pJoint->mpBody1 = nullptr;
  }
  apWorld->mpWorld->removeRigidBody(apBody->mpBody.get());
  auto& vBodies = apWorld->mvBodies;
  vBodies.erase(std::remove(vBodies.begin(), vBodies.end(), apBody), vBodies.end());
  // Contact records of the last step may still name the body. Blanking them keeps
  // NewtonBodyGetFirstContactJoint on the other body from returning a record with a dead partner.
  for (auto& pJoint : apWorld->mvContactJoints) {
    if (pJoint->mpBody0 == apBody || pJoint->mpBody1 == apBody) {
      pJoint->mpBody0 = pJoint->mpBody1 = nullptr;
      pJoint->mpManifold = nullptr;
    }
  }
  // Released only after the body has left the Bullet world, because this may delete the shape.
  // Free comes last, as it ends the NewtonBody from which the collision is read.
  Release(apBody->mpCollision);
  apBody->mpWorld->mBodyPool.Free(apBody);
}

void cNewtonLibraryBullet::NewtonBodySetUserData(NewtonBody* apBody, void* apUserData) { apBody->mpUserData = apUserData; }
void* cNewtonLibraryBullet::NewtonBodyGetUserData(const NewtonBody* apBody) { return apBody->mpUserData; }
NewtonWorld* cNewtonLibraryBullet::NewtonBodyGetWorld(const NewtonBody* apBody) { return apBody->mpWorld; }

// Moves the body at once and wakes it if it has mass, leaving its velocities as they are.
// PlaceBody records the new place, so this move alone causes no transform callback.
void cNewtonLibraryBullet::NewtonBodySetMatrix(NewtonBody* apBody, const float* apMatrix) {
  apBody->mMatrix = ToTransform(apMatrix);
  PlaceBody(apBody);
  // A static body stays asleep as the library keeps it: awake, its pairs with every sleeping body
  // would be tested each step. Who moves it wakes the bodies it meets.
  if (apBody->mfMass > 0) apBody->mpBody->activate(true);
}

void cNewtonLibraryBullet::NewtonBodyGetMatrix(const NewtonBody* apBody, float* apMatrix) {
  FromTransform(apBody->mMatrix, apMatrix);
}

void cNewtonLibraryBullet::NewtonBodySetMassMatrix(NewtonBody* apBody, float afMass, float afIxx, float afIyy,
                                                   float afIzz) {
  // A mass of zero or less makes the body static, with zero inertia, whatever inertia was passed.
  apBody->mfMass = afMass > 0 ? afMass : 0;
  apBody->mvInertia = apBody->mfMass > 0 ? btVector3(afIxx, afIyy, afIzz) : btVector3(0, 0, 0);
  apBody->mpBody->setMassProps(apBody->mfMass, apBody->mvInertia);
  apBody->mpBody->updateInertiaTensor();
  // The new mass has to be set before this, since Bullet decides between static and moving when
  // the body is added again.
  Readd(apBody);
  if (apBody->mfMass <= 0) return;
  // A body that was static is held asleep and has to be woken. DISABLE_DEACTIVATION is Bullet's
  // state for bodies that never fall asleep; the activate call below does not override it and just
  // restarts the sleep timer.
  apBody->mpBody->forceActivationState(apBody->mbAutoSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  apBody->mpBody->activate(true);
}

void cNewtonLibraryBullet::NewtonBodyGetMassMatrix(const NewtonBody* apBody, float* apMass, float* apIxx,
                                                   float* apIyy, float* apIzz) {
  *apMass = apBody->mfMass;
  *apIxx = apBody->mvInertia.x();
  *apIyy = apBody->mvInertia.y();
  *apIzz = apBody->mvInertia.z();
}

// The library turns bodies about their collision's origin; the centre is kept for the engine.
void cNewtonLibraryBullet::NewtonBodySetCentreOfMass(NewtonBody* apBody, const float* apCom) { apBody->mvCentre = V(apCom); }
void cNewtonLibraryBullet::NewtonBodyGetCentreOfMass(const NewtonBody* apBody, float* apCom) { Put(apBody->mvCentre, apCom); }

void cNewtonLibraryBullet::NewtonBodySetVelocity(NewtonBody* apBody, const float* apVelocity) {
  apBody->mpBody->setLinearVelocity(V(apVelocity));
  // A zero velocity does not wake a sleeping body, so stopping bodies at rest costs nothing. A
  // real velocity must wake it, because Bullet does not integrate sleeping bodies.
  if (!V(apVelocity).isZero() && apBody->mfMass > 0) apBody->mpBody->activate(true);
}
void cNewtonLibraryBullet::NewtonBodyGetVelocity(const NewtonBody* apBody, float* apVelocity) {
  Put(apBody->mpBody->getLinearVelocity(), apVelocity);
}
void cNewtonLibraryBullet::NewtonBodySetOmega(NewtonBody* apBody, const float* apOmega) {
  apBody->mpBody->setAngularVelocity(V(apOmega));
  if (!V(apOmega).isZero() && apBody->mfMass > 0) apBody->mpBody->activate(true);
}
void cNewtonLibraryBullet::NewtonBodyGetOmega(const NewtonBody* apBody, float* apOmega) {
  Put(apBody->mpBody->getAngularVelocity(), apOmega);
}
// Replaces the force gathered so far. It is meant for the force callback, after which NewtonUpdate
// passes the sum on to Bullet.
void cNewtonLibraryBullet::NewtonBodySetForce(NewtonBody* apBody, const float* apForce) {
  apBody->mvForce = V(apForce);
  apBody->mpBody->clearForces();
}
void cNewtonLibraryBullet::NewtonBodyAddForce(NewtonBody* apBody, const float* apForce) { apBody->mvForce += V(apForce); }
void cNewtonLibraryBullet::NewtonBodyAddTorque(NewtonBody* apBody, const float* apTorque) {
  apBody->mvTorque += V(apTorque);
}

void cNewtonLibraryBullet::NewtonBodyAddImpulse(NewtonBody* apBody, const float* apDeltaVelocity,
                                                const float* apPoint) {
  if (apBody->mfMass <= 0) return;
  // The interface speaks of a change of velocity; the library of an impulse.
  const btVector3 vImpulse = V(apDeltaVelocity) * apBody->mfMass;
  // A velocity change of 2 on a mass of 5 gives an impulse of 10. It acts at the given world
  // point, so a point away from the centre also sets the body spinning. Static bodies have
  // returned above.
  apBody->mpBody->applyImpulse(vImpulse, V(apPoint) - apBody->mpBody->getCenterOfMassPosition());
}

void cNewtonLibraryBullet::NewtonBodySetLinearDamping(NewtonBody* apBody, float afDamping) {
  apBody->mfLinearDamping = std::clamp(afDamping, 0.0f, 1.0f);
  apBody->mpBody->setDamping(apBody->mfLinearDamping, apBody->mvAngularDamping.x());
}
float cNewtonLibraryBullet::NewtonBodyGetLinearDamping(const NewtonBody* apBody) { return apBody->mfLinearDamping; }
void cNewtonLibraryBullet::NewtonBodySetAngularDamping(NewtonBody* apBody, const float* apDamping) {
  apBody->mvAngularDamping = V(apDamping);
  // Bullet has a single angular damping, so the x part serves for all three axes. The full vector
  // is kept as given for NewtonBodyGetAngularDamping.
  apBody->mpBody->setDamping(apBody->mfLinearDamping, std::clamp(apDamping[0], 0.0f, 1.0f));
}
void cNewtonLibraryBullet::NewtonBodyGetAngularDamping(const NewtonBody* apBody, float* apDamping) {
  Put(apBody->mvAngularDamping, apDamping);
}

void cNewtonLibraryBullet::NewtonBodySetAutoSleep(NewtonBody* apBody, int alState) {
  apBody->mbAutoSleep = alState != 0;
  if (apBody->mfMass <= 0) return;
  // Bullet leaves the never-sleep state only when forced, hence forceActivationState in both
  // directions. Turning auto sleep on changes a body only if it is in that state, so one already
  // asleep stays asleep. For a static body just the flag is stored, and NewtonBodySetMassMatrix
  // applies it later.
  if (!apBody->mbAutoSleep) apBody->mpBody->forceActivationState(DISABLE_DEACTIVATION);
  else if (apBody->mpBody->getActivationState() == DISABLE_DEACTIVATION) apBody->mpBody->forceActivationState(ACTIVE_TAG);
}
int cNewtonLibraryBullet::NewtonBodyGetAutoSleep(const NewtonBody* apBody) { return apBody->mbAutoSleep ? 1 : 0; }

void cNewtonLibraryBullet::NewtonBodySetFreezeState(NewtonBody* apBody, int alState) {
  apBody->mbFrozen = alState != 0;
  if (apBody->mfMass <= 0) return;
  if (apBody->mbFrozen) {
    // Freezing puts the body to sleep and does not lock it: calls that activate it, such as
    // NewtonBodySetVelocity with a velocity other than zero, wake it again.
    apBody->mpBody->forceActivationState(ISLAND_SLEEPING);
  } else {
    apBody->mpBody->forceActivationState(apBody->mbAutoSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    apBody->mpBody->activate(true);
  }
}
// Gives 1 for a sleeping body. Static bodies are held asleep and so report 1 as well.
int cNewtonLibraryBullet::NewtonBodyGetSleepState(const NewtonBody* apBody) { return apBody->mpBody->isActive() ? 0 : 1; }

void cNewtonLibraryBullet::NewtonBodySetContinuousCollisionMode(NewtonBody* apBody, unsigned alState) {
  apBody->mlContinuous = alState;
  const btCollisionShape* pShape = apBody->mpBody->getCollisionShape();
  btVector3 vCentre;
  btScalar fRadius = 0;
  // Continuous checks start once a body moves more than half its bounding radius in a step, and
  // sweep a sphere of that same half radius. A bounding radius of 1 gives 0.5 for both, and 0
  // turns the checks off. The radius is that of the shape at the time of this call.
  pShape->getBoundingSphere(vCentre, fRadius);
  apBody->mpBody->setCcdMotionThreshold(alState ? fRadius * 0.5f : 0);
  apBody->mpBody->setCcdSweptSphereRadius(alState ? fRadius * 0.5f : 0);
}
int cNewtonLibraryBullet::NewtonBodyGetContinuousCollisionMode(const NewtonBody* apBody) {
  return static_cast<int>(apBody->mlContinuous);
}
void cNewtonLibraryBullet::NewtonBodySetMaterialGroupID(NewtonBody* apBody, int alGroupID) { apBody->mlGroup = alGroupID; }
int cNewtonLibraryBullet::NewtonBodyGetMaterialGroupID(const NewtonBody* apBody) { return apBody->mlGroup; }

void cNewtonLibraryBullet::NewtonBodySetCollision(NewtonBody* apBody, const NewtonCollision* apCollision) {
  if (apCollision == nullptr || apCollision == apBody->mpCollision) return;
  // The new reference is taken before the old one is released. The new collision may be a child of
  // the old compound, and the other order could delete it in between.
  ++const_cast<NewtonCollision*>(apCollision)->mlRefs;
  Release(apBody->mpCollision);
  apBody->mpCollision = const_cast<NewtonCollision*>(apCollision);
  apBody->mpBody->setCollisionShape(apBody->mpCollision->mpShape.get());
  // The new collision may have another offset, so the library body is placed again while mMatrix
  // stays the same. Re-adding drops the pairs and contacts found with the old shape.
  PlaceBody(apBody);
  Readd(apBody);
}
NewtonCollision* cNewtonLibraryBullet::NewtonBodyGetCollision(const NewtonBody* apBody) { return apBody->mpCollision; }
void cNewtonLibraryBullet::NewtonBodySetTransformCallback(NewtonBody* apBody, NewtonSetTransform aCallback) {
  apBody->mTransformCallback = aCallback;
}
void cNewtonLibraryBullet::NewtonBodySetForceAndTorqueCallback(NewtonBody* apBody, NewtonApplyForceAndTorque aCallback) {
  apBody->mForceCallback = aCallback;
}

namespace {
// The first of the world's pair records from alFrom on that names the body.
NewtonJoint* ContactJointFrom(const NewtonBody* apBody, size_t alFrom) {
  const NewtonWorld* pWorld = apBody->mpWorld;
  // A plain search over the records in use. It costs time with the number of touching pairs, in
  // exchange for keeping no list in each body.
  for (size_t i = alFrom; i < pWorld->mlContactJointsUsed; ++i) {
    NewtonJoint* pJoint = pWorld->mvContactJoints[i].get();
    if (pJoint->mpBody0 == apBody || pJoint->mpBody1 == apBody) return pJoint;
  }
  return nullptr;
}
}  // namespace

NewtonJoint* cNewtonLibraryBullet::NewtonBodyGetFirstContactJoint(const NewtonBody* apBody) {
  return apBody == nullptr ? nullptr : ContactJointFrom(apBody, 0);
}
NewtonJoint* cNewtonLibraryBullet::NewtonBodyGetNextContactJoint(const NewtonBody* apBody, const NewtonJoint* apJoint) {
  if (apBody == nullptr || apJoint == nullptr || apJoint->mKind != eJointKind_Contact) return nullptr;
  // A record that no longer names the body ends the search. That includes one blanked by
  // NewtonDestroyJoint or NewtonDestroyBody, so fetch the next joint before destroying the current
  // one.
  if (apJoint->mpBody0 != apBody && apJoint->mpBody1 != apBody) return nullptr;
  return ContactJointFrom(apBody, apJoint->mlRecord + 1);
}

void cNewtonLibraryBullet::NewtonDestroyJoint(NewtonWorld* apWorld, const NewtonJoint* apJoint) {
  auto* pJoint = const_cast<NewtonJoint*>(apJoint);
  if (pJoint == nullptr) return;
  if (pJoint->mKind != eJointKind_Contact) {
    NewtonWorld* pWorld = apWorld ? apWorld : pJoint->mpWorld;
    // Bullet keeps a plain pointer to the constraint, so it is taken out before the erase below
    // deletes it. The bodies are woken because a sleeping one would otherwise stay where the joint
    // held it. The handle is dead afterwards.
    RemoveFromWorld(pJoint);
    for (NewtonBody* pBody : {pJoint->mpBody0, pJoint->mpBody1})
      if (pBody && pBody->mfMass > 0) pBody->mpBody->activate(true);
    auto& v = pWorld->mvConstraints;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == pJoint; }), v.end());
    return;
  }
  // For a contact, destroying means emptying its points so that the solver has nothing to act on.
  // The record object itself stays in the world's list for reuse, and the next collision pass may
  // find the contact again.
  if (pJoint->mpManifold) pJoint->mpManifold->clearManifold();
  for (NewtonBody* pBody : {pJoint->mpBody0, pJoint->mpBody1})
    if (pBody && pBody->mfMass > 0) pBody->mpBody->activate(true);
  pJoint->mpBody0 = pJoint->mpBody1 = nullptr;
  pJoint->mpManifold = nullptr;
  pJoint->mvContacts.clear();
}
NewtonBody* cNewtonLibraryBullet::NewtonJointGetBody0(const NewtonJoint* apJoint) { return apJoint->mpBody0; }
NewtonBody* cNewtonLibraryBullet::NewtonJointGetBody1(const NewtonJoint* apJoint) { return apJoint->mpBody1; }

// ---- Constraints ----

NewtonJoint* cNewtonLibraryBullet::NewtonConstraintCreateBall(NewtonWorld* apWorld, const float* apPivot,
                                                              NewtonBody* apChild, NewtonBody* apParent) {
  // The child is required, while a null parent ties it to the world.
  if (apWorld == nullptr || apChild == nullptr) return nullptr;
  NewtonJoint* pJoint = NewConstraint(apWorld, eJointKind_Ball, apChild, apParent);
  btRigidBody& a = RigidOf(apChild);
  btRigidBody& b = RigidOf(apParent);
  // One world frame at the pivot is expressed in each body's local space, so both sides agree at
  // the moment of creation. The Bullet bodies' transforms are used, which already contain the
  // collision offsets.
  const btTransform frame(btMatrix3x3::getIdentity(), V(apPivot));
  pJoint->mpConstraint = std::make_unique<btConeTwistConstraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                                 b.getWorldTransform().inverse() * frame);
  Started(pJoint);
  return pJoint;
}

void cNewtonLibraryBullet::NewtonBallSetConeLimits(NewtonJoint* apBall, const float* apPin, float afMaxConeAngle,
                                                   float afMaxTwistAngle) {
  if (apBall == nullptr || apBall->mKind != eJointKind_Ball) return;
  auto* pCone = static_cast<btConeTwistConstraint*>(apBall->mpConstraint.get());
  btRigidBody& a = apBall->mpConstraint->getRigidBodyA();
  btRigidBody& b = apBall->mpConstraint->getRigidBodyB();
  // The pivot is read back from the child's side, so new limits do not shift the joint. Both
  // frames are then rebuilt with the pin as x axis, the axis Bullet twists about. The pose at this
  // call becomes the neutral one from which the angles are measured.
  const btVector3 vPivot = a.getWorldTransform() * pCone->getAFrame().getOrigin();
  const btTransform frame = FrameAlong(vPivot, V(apPin));
  pCone->setFrames(a.getWorldTransform().inverse() * frame, b.getWorldTransform().inverse() * frame);
  // An angle of 0 means no limit here, so it becomes a very large number; passed on as 0 it would
  // lock the joint.
  const float fCone = afMaxConeAngle != 0 ? afMaxConeAngle : BT_LARGE_FLOAT;
  const float fTwist = afMaxTwistAngle != 0 ? afMaxTwistAngle : BT_LARGE_FLOAT;
  pCone->setLimit(fCone, fCone, fTwist);
}

void cNewtonLibraryBullet::NewtonBallGetJointAngle(const NewtonJoint* apBall, float* apAngles) {
  // The results are zeroed first, so a null or wrong joint gives zeros. For a ball just the twist
  // about the pin is filled in, as the first value.
  apAngles[0] = apAngles[1] = apAngles[2] = 0;
  if (apBall == nullptr || apBall->mKind != eJointKind_Ball) return;
  auto* pCone = static_cast<const btConeTwistConstraint*>(apBall->mpConstraint.get());
  apAngles[0] = pCone->getTwistAngle();
}

void cNewtonLibraryBullet::NewtonBallGetJointOmega(const NewtonJoint* apBall, float* apOmega) {
  btVector3 v(0, 0, 0);
  if (apBall && apBall->mpConstraint)
    v = apBall->mpConstraint->getRigidBodyA().getAngularVelocity() -
        apBall->mpConstraint->getRigidBodyB().getAngularVelocity();
  Put(v, apOmega);
}

void cNewtonLibraryBullet::NewtonBallGetJointForce(const NewtonJoint* apBall, float* apForce) {
  // The child is Bullet's body A in a ball joint, so this is the force on the child. In a slider
  // the child is body B, which is why NewtonSliderGetJointForce reads the other field.
  Put(apBall ? apBall->mFeedback.m_appliedForceBodyA : btVector3(0, 0, 0), apForce);
}

NewtonJoint* cNewtonLibraryBullet::NewtonConstraintCreateSlider(NewtonWorld* apWorld, const float* apPivot,
                                                                const float* apPin, NewtonBody* apChild,
                                                                NewtonBody* apParent) {
  if (apWorld == nullptr || apChild == nullptr) return nullptr;
  NewtonJoint* pJoint = NewConstraint(apWorld, eJointKind_Slider, apChild, apParent);
  // Bullet's slider measures body B from body A along A's x axis: the parent is A.
  btRigidBody& a = RigidOf(apParent);
  btRigidBody& b = RigidOf(apChild);
  const btTransform frame = FrameAlong(V(apPivot), V(apPin));
  auto pSlider = std::make_unique<btSliderConstraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                      b.getWorldTransform().inverse() * frame, true);
  // Bullet takes a lower limit above the upper one as no limit, so the child can slide freely
  // until a callback sets a stop. Two equal angular limits of 0 lock the turn about the axis.
  pSlider->setLowerLinLimit(1);
  pSlider->setUpperLinLimit(-1);
  pSlider->setLowerAngLimit(0);
  pSlider->setUpperAngLimit(0);
  pJoint->mpConstraint = std::move(pSlider);
  Started(pJoint);
  return pJoint;
}

void cNewtonLibraryBullet::NewtonSliderSetUserCallback(NewtonJoint* apSlider, NewtonSliderCallback aCallback) {
  if (apSlider) apSlider->mSlider = aCallback;
}

// Distance of the child's joint frame from the parent's, measured along the parent's x axis; it is
// 0 where the slider was created. It is worked out from the current transforms, so it also holds
// right after a body was moved by hand.
float cNewtonLibraryBullet::NewtonSliderGetJointPosit(const NewtonJoint* apSlider) {
  if (apSlider == nullptr || apSlider->mKind != eJointKind_Slider) return 0;
  auto* pSlider = static_cast<btSliderConstraint*>(apSlider->mpConstraint.get());
  const btTransform frameA = apSlider->mpConstraint->getRigidBodyA().getWorldTransform() * pSlider->getFrameOffsetA();
  const btTransform frameB = apSlider->mpConstraint->getRigidBodyB().getWorldTransform() * pSlider->getFrameOffsetB();
  return (frameB.getOrigin() - frameA.getOrigin()).dot(frameA.getBasis().getColumn(0));
}

// The axis is the parent's joint axis turned into world space. A positive speed means the child
// moves along the pin away from the parent's frame.
float cNewtonLibraryBullet::NewtonSliderGetJointVeloc(const NewtonJoint* apSlider) {
  if (apSlider == nullptr || apSlider->mKind != eJointKind_Slider) return 0;
  auto* pSlider = static_cast<btSliderConstraint*>(apSlider->mpConstraint.get());
  const btRigidBody& a = pSlider->getRigidBodyA();
  const btVector3 vAxis = a.getWorldTransform().getBasis() * pSlider->getFrameOffsetA().getBasis().getColumn(0);
  return (pSlider->getRigidBodyB().getLinearVelocity() - a.getLinearVelocity()).dot(vAxis);
}

void cNewtonLibraryBullet::NewtonSliderGetJointForce(const NewtonJoint* apSlider, float* apForce) {
  Put(apSlider ? apSlider->mFeedback.m_appliedForceBodyB : btVector3(0, 0, 0), apForce);
}

float cNewtonLibraryBullet::NewtonSliderCalculateStopAccel(const NewtonJoint* apSlider,
                                                           NewtonHingeSliderUpdateDesc* apDesc, float afDistance) {
  // Beyond giving a result this stores the stop position, which NewtonUpdate reads after the
  // slider callback and turns into a limit.
  apDesc->m_stopPosit = afDistance;
  const float fStep = apDesc->m_timestep > 0 ? apDesc->m_timestep : 1.0f / 60.0f;
  const float fX = NewtonSliderGetJointPosit(apSlider);
  // The acceleration that lands exactly on the stop after one step. With the stop at 1, the
  // position at 0.9, a speed of 3 and a step of 0.1 it is 0.1 / 0.01 - 3 / 0.1 = -20: the speed
  // falls to 1 and the last 0.1 is covered. A step of zero or less is taken as 1/60.
  return (afDistance - fX) / (fStep * fStep) - NewtonSliderGetJointVeloc(apSlider) / fStep;
}

NewtonJoint* cNewtonLibraryBullet::NewtonConstraintCreateUserJoint(NewtonWorld* apWorld, int alMaxRows,
                                                                   NewtonUserBilateralCallback aSubmit,
                                                                   NewtonUserBilateralGetInfoCallback,
                                                                   NewtonBody* apChild, NewtonBody* apParent) {
  if (apWorld == nullptr || apChild == nullptr) return nullptr;
  NewtonJoint* pJoint = NewConstraint(apWorld, eJointKind_User, apChild, apParent);
  pJoint->mSubmit = aSubmit;
  // A joint can take away at most the six degrees of freedom between two bodies, so the row count
  // is held to that.
  pJoint->mlMaxRows = std::clamp(alMaxRows, 0, 6);
  pJoint->mpConstraint = std::make_unique<cRowConstraint>(pJoint, RigidOf(apChild), RigidOf(apParent));
  Started(pJoint);
  return pJoint;
}

// Meant for the submit callback, as getInfo1 clears the rows before each call of it. The row
// drives point P0 on the child towards P1 on the parent along the direction, and movement across
// it stays free.
void cNewtonLibraryBullet::NewtonUserJointAddLinearRow(NewtonJoint* apJoint, const float* apP0, const float* apP1,
                                                       const float* apDir) {
  if (apJoint == nullptr || !apJoint->mpConstraint) return;
  const btVector3 vDir = V(apDir), vP0 = V(apP0), vP1 = V(apP1);
  const btVector3 vComA = apJoint->mpConstraint->getRigidBodyA().getCenterOfMassPosition();
  const btVector3 vComB = apJoint->mpConstraint->getRigidBodyB().getCenterOfMassPosition();
  cJointRow row;
  row.mvLinearA = vDir;
  // The arm from the centre of mass crossed with the direction lets the solver correct the error
  // by turning the body as well as by moving it. The parent's parts carry the opposite sign, since
  // the row acts on the difference between the two.
  row.mvAngularA = (vP0 - vComA).cross(vDir);
  row.mvLinearB = -vDir;
  row.mvAngularB = -(vP1 - vComB).cross(vDir);
  // With P0 at 0, P1 at 0.2 along x and the direction x the error is 0.2, which moves the child
  // forwards and the parent back.
  row.mfError = (vP1 - vP0).dot(vDir);
  apJoint->mvRows.push_back(row);
}

void cNewtonLibraryBullet::NewtonUserJointAddAngularRow(NewtonJoint* apJoint, float afRelativeAngle,
                                                        const float* apDir) {
  if (apJoint == nullptr) return;
  const btVector3 vDir = V(apDir);
  cJointRow row;
  // No linear part: the row turns the child against the parent about the direction and moves
  // neither. The given angle is taken as the error to remove, with its sign.
  row.mvLinearA = row.mvLinearB = btVector3(0, 0, 0);
  row.mvAngularA = vDir;
  row.mvAngularB = -vDir;
  row.mfError = afRelativeAngle;
  apJoint->mvRows.push_back(row);
}

void cNewtonLibraryBullet::NewtonUserJointSetRowStiffness(NewtonJoint* apJoint, float afStiffness) {
  // This and the two calls below change the row added last, so they must follow its add call.
  // Before any row exists they do nothing.
  if (apJoint && !apJoint->mvRows.empty()) apJoint->mvRows.back().mfStiffness = afStiffness;
}
void cNewtonLibraryBullet::NewtonUserJointSetRowMinimumFriction(NewtonJoint* apJoint, float afFriction) {
  if (apJoint && !apJoint->mvRows.empty()) apJoint->mvRows.back().mfMinFriction = afFriction;
}
void cNewtonLibraryBullet::NewtonUserJointSetRowMaximumFriction(NewtonJoint* apJoint, float afFriction) {
  if (apJoint && !apJoint->mvRows.empty()) apJoint->mvRows.back().mfMaxFriction = afFriction;
}
float cNewtonLibraryBullet::NewtonUserJointGetRowForce(const NewtonJoint* apJoint, int alRow) {
  return apJoint && alRow >= 0 && alRow < 8 ? apJoint->mvRowForces[alRow] : 0;
}
void cNewtonLibraryBullet::NewtonJointSetUserData(NewtonJoint* apJoint, void* apUserData) {
  if (apJoint) apJoint->mpUserData = apUserData;
}
void* cNewtonLibraryBullet::NewtonJointGetUserData(const NewtonJoint* apJoint) {
  return apJoint ? apJoint->mpUserData : nullptr;
}
void cNewtonLibraryBullet::NewtonJointSetCollisionState(NewtonJoint* apJoint, int alState) {
  if (apJoint == nullptr || apJoint->mKind == eJointKind_Contact) return;
  // Bullet takes the collision flag on adding, so a joint in the world is taken out and added
  // again. One that is already out, for example because a body was destroyed, stays out and just
  // records the new state.
  const bool bWasIn = apJoint->mbInWorld;
  RemoveFromWorld(apJoint);
  apJoint->mlCollision = alState != 0 ? 1 : 0;
  if (bWasIn) AddToWorld(apJoint);
}
int cNewtonLibraryBullet::NewtonJointGetCollisionState(const NewtonJoint* apJoint) {
  return apJoint ? apJoint->mlCollision : 0;
}
void cNewtonLibraryBullet::NewtonJointSetStiffness(NewtonJoint* apJoint, float afStiffness) {
  // Applies to the rows of a user joint that set no stiffness of their own, from the next time its
  // rows are built.
  if (apJoint) apJoint->mfStiffness = afStiffness;
}
float cNewtonLibraryBullet::NewtonJointGetStiffness(const NewtonJoint* apJoint) {
  return apJoint ? apJoint->mfStiffness : 0;
}

// ---- Collisions ----

NewtonCollision* cNewtonLibraryBullet::NewtonCreateNull(NewtonWorld*) {
  return NewPrimitive(eCollisionKind_Null, 0, nullptr, 0, 0, 0);
}
NewtonCollision* cNewtonLibraryBullet::NewtonCreateBox(NewtonWorld*, float afDx, float afDy, float afDz, int alID,
                                                       const float* apOffset) {
  // Signs are dropped from the sizes here and in the calls below, so a mirrored size gives the
  // same shape and the stored parameters are never negative.
  return NewPrimitive(eCollisionKind_Box, alID, apOffset, std::fabs(afDx), std::fabs(afDy), std::fabs(afDz));
}
NewtonCollision* cNewtonLibraryBullet::NewtonCreateSphere(NewtonWorld*, float afRx, float afRy, float afRz, int alID,
                                                          const float* apOffset) {
  return NewPrimitive(eCollisionKind_Sphere, alID, apOffset, std::fabs(afRx), std::fabs(afRy), std::fabs(afRz));
}
NewtonCollision* cNewtonLibraryBullet::NewtonCreateCylinder(NewtonWorld*, float afRadius, float afHeight, int alID,
                                                            const float* apOffset) {
  return NewPrimitive(eCollisionKind_Cylinder, alID, apOffset, std::fabs(afRadius), std::fabs(afHeight), 0);
}
NewtonCollision* cNewtonLibraryBullet::NewtonCreateCapsule(NewtonWorld*, float afRadius, float afHeight, int alID,
                                                           const float* apOffset) {
  return NewPrimitive(eCollisionKind_Capsule, alID, apOffset, std::fabs(afRadius), std::fabs(afHeight), 0);
}

NewtonCollision* cNewtonLibraryBullet::NewtonCreateCompoundCollision(NewtonWorld*, int alCount,
                                                                     NewtonCollision* const* apCollisions, int alID) {
  auto* pC = new NewtonCollision();
  pC->mKind = eCollisionKind_Compound;
  pC->mlID = alID;
  // Null entries are skipped. FinishCompound takes its own references, so the caller still owns
  // the ones it holds and should release them when done.
  for (int i = 0; i < alCount; ++i)
    if (apCollisions[i]) pC->mvChildren.push_back(apCollisions[i]);
  FinishCompound(pC);
  return pC;
}

NewtonCollision* cNewtonLibraryBullet::NewtonCreateSceneCollision(NewtonWorld*, int alID) {
  NewtonCollision* pC = NewPrimitive(eCollisionKind_Scene, alID, nullptr, 0, 0, 0);
  return pC;
}

NewtonCollision* cNewtonLibraryBullet::NewtonCreateTreeCollision(NewtonWorld*, int alID) {
  // A tree starts with the empty shape. The build calls collect faces, and the mesh shape appears
  // in NewtonTreeCollisionEndBuild.
  NewtonCollision* pC = NewPrimitive(eCollisionKind_Tree, alID, nullptr, 0, 0, 0);
  return pC;
}

void cNewtonLibraryBullet::NewtonTreeCollisionBeginBuild(NewtonCollision* apTree) {
  if (apTree == nullptr) return;
  apTree->mvFaceVertices.clear();
  apTree->mvFaceAttributes.clear();
}

void cNewtonLibraryBullet::NewtonTreeCollisionAddFace(NewtonCollision* apTree, int alVertexCount,
                                                      const float* apVertices, int alStrideInBytes,
                                                      int alFaceAttribute) {
  if (apTree == nullptr || alVertexCount < 3) return;
  // The stride is turned from bytes into floats, so it must be a multiple of 4. It may be larger
  // than 12 when the vertices carry other data.
  const int lStride = alStrideInBytes / 4;
  // A polygon becomes a fan of triangles.
  for (int v = 1; v + 1 < alVertexCount; ++v) {
    // A quad 0, 1, 2, 3 becomes the triangles 0, 1, 2 and 0, 2, 3; n vertices give n - 2
    // triangles, each with the face's attribute. A fan from one corner covers the polygon properly
    // only if it is convex.
    for (int k : {0, v, v + 1})
      apTree->mvFaceVertices.insert(apTree->mvFaceVertices.end(), apVertices + k * lStride,
                                    apVertices + k * lStride + 3);
    apTree->mvFaceAttributes.push_back(alFaceAttribute);
  }
}

void cNewtonLibraryBullet::NewtonTreeCollisionEndBuild(NewtonCollision* apTree, int) {
  // Replaces the Bullet shape. A body keeps a plain pointer to the shape it was given, so the
  // build should be finished before a body takes this collision.
  if (apTree) FinishTree(apTree);
}

NewtonCollision* cNewtonLibraryBullet::NewtonCreateHeightFieldCollision(NewtonWorld*, int alWidth, int alHeight,
                                                                        int alGridsDiagonals,
                                                                        const uint16_t* apElevations,
                                                                        const int8_t* apAttributes,
                                                                        float afHorizontalScale,
                                                                        float afVerticalScale, int alID) {
  if (alWidth < 2 || alHeight < 2 || apElevations == nullptr || afHorizontalScale <= 0) return nullptr;
  auto* pC = new NewtonCollision();
  pC->mKind = eCollisionKind_HeightField;
  pC->mlID = alID;
  pC->mlWidth = alWidth;
  pC->mlHeight = alHeight;
  pC->mlDiagonals = alGridsDiagonals;
  pC->mfHorizontalScale = afHorizontalScale;
  pC->mfVerticalScale = afVerticalScale;
  const size_t lNum = static_cast<size_t>(alWidth) * static_cast<size_t>(alHeight);
  // Samples and attributes are copied, so the caller may free its arrays after the call.
  pC->mvElevations.assign(apElevations, apElevations + lNum);
  // There is one attribute for each sample in any case, zeros if none are given. cReader depends
  // on this, as it reads as many attributes as elevations.
  if (apAttributes) pC->mvAttributes.assign(apAttributes, apAttributes + lNum);
  else pC->mvAttributes.assign(lNum, 0);
  FinishHeightField(pC);
  return pC;
}

void cNewtonLibraryBullet::NewtonReleaseCollision(const NewtonWorld*, const NewtonCollision* apCollision) {
  Release(apCollision);
}
int cNewtonLibraryBullet::NewtonCollisionGetUserID(const NewtonCollision* apCollision) {
  return apCollision ? apCollision->mlID : 0;
}

void cNewtonLibraryBullet::NewtonCollisionSerialize(const NewtonWorld*, const NewtonCollision* apCollision,
                                                    NewtonSerializeCallback aCallback, void* apHandle) {
  if (apCollision == nullptr || aCallback == nullptr) return;
  // The writer makes its callbacks before this returns and keeps nothing afterwards, so the handle
  // is needed for this call only.
  cWriter(aCallback, apHandle).Collision(apCollision);
}

NewtonCollision* cNewtonLibraryBullet::NewtonCreateCollisionFromSerialization(NewtonWorld*,
                                                                              NewtonDeserializeCallback aCallback,
                                                                              void* apHandle) {
  if (aCallback == nullptr) return nullptr;
  return cReader(aCallback, apHandle).Collision(0);
}

float cNewtonLibraryBullet::NewtonConvexCollisionCalculateVolume(const NewtonCollision* apC) {
  if (apC == nullptr) return 0;
  const float* p = apC->mvParams;
  constexpr float kPi = 3.14159265f;
  switch (apC->mKind) {
    case eCollisionKind_Box:
      return p[0] * p[1] * p[2];
    case eCollisionKind_Sphere:
      // Uses all three radii, the volume of an ellipsoid.
      return 4.0f / 3.0f * kPi * p[0] * p[1] * p[2];
    case eCollisionKind_Cylinder:
      return kPi * p[0] * p[0] * p[1];
    case eCollisionKind_Capsule: {
      // The same clamp as in FinishPrimitive, so volume and shape agree. Radius 0.5 and height 2
      // leave a straight part of 1 and give about 0.785 + 0.524 = 1.309.
      const float fLength = std::max(p[1] - 2 * p[0], 0.0f);
      return kPi * p[0] * p[0] * fLength + 4.0f / 3.0f * kPi * p[0] * p[0] * p[0];
    }
    case eCollisionKind_Compound: {
      float fSum = 0;
      // A plain sum over the children: space where two children overlap is counted twice, and
      // their offsets play no part.
      for (const NewtonCollision* pChild : apC->mvChildren) fSum += NewtonConvexCollisionCalculateVolume(pChild);
      return fSum;
    }
    default:
      return 0;
  }
}

void cNewtonLibraryBullet::NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision* apC, float* apInertia,
                                                                        float* apOrigin) {
  btVector3 vInertia(0, 0, 0);
  // The kinds left out have no solid volume, and Bullet's mesh and empty shapes do not support the
  // calculation. The inertia is for a mass of 1, so the caller multiplies it by the real mass.
  if (apC && apC->mpShape && apC->mKind != eCollisionKind_Tree && apC->mKind != eCollisionKind_HeightField &&
      apC->mKind != eCollisionKind_Null && apC->mKind != eCollisionKind_Scene)
    apC->mpShape->calculateLocalInertia(1, vInertia);
  // Bodies without a solid shape still turn: give them the inertia of a unit box.
  if (vInertia.isZero()) vInertia = btVector3(1, 1, 1) * (1.0f / 6.0f);
  // For scale, the fallback above is a cube of side 1 and mass 1, whose inertia about each axis is
  // (1 + 1) / 12 = 1/6.
  Put(vInertia, apInertia);
  Put(apC ? apC->mOffset.getOrigin() : btVector3(0, 0, 0), apOrigin);
}

// ---- Materials and contacts ----

int cNewtonLibraryBullet::NewtonMaterialGetDefaultGroupID(const NewtonWorld*) { return 0; }
int cNewtonLibraryBullet::NewtonMaterialCreateGroupID(NewtonWorld* apWorld) {
  return apWorld ? apWorld->mlNextGroup++ : 0;
}
void cNewtonLibraryBullet::NewtonMaterialSetDefaultSoftness(NewtonWorld* apWorld, int a, int b, float afValue) {
  // Pair creates the entry if the two groups have none yet, so calls for one pair may come in any
  // order, and either group may be named first.
  if (apWorld) apWorld->Pair(a, b).mfSoftness = afValue;
}
void cNewtonLibraryBullet::NewtonMaterialSetDefaultElasticity(NewtonWorld* apWorld, int a, int b, float afValue) {
  if (apWorld) apWorld->Pair(a, b).mfElasticity = afValue;
}
void cNewtonLibraryBullet::NewtonMaterialSetDefaultFriction(NewtonWorld* apWorld, int a, int b, float afStatic,
                                                            float afKinetic) {
  if (apWorld == nullptr) return;
  apWorld->Pair(a, b).mfStaticFriction = afStatic;
  apWorld->Pair(a, b).mfKineticFriction = afKinetic;
}
void cNewtonLibraryBullet::NewtonMaterialSetContinuousCollisionMode(NewtonWorld* apWorld, int a, int b, int alState) {
  if (apWorld) apWorld->Pair(a, b).mlContinuous = alState;
}
void cNewtonLibraryBullet::NewtonMaterialSetCollisionCallback(NewtonWorld* apWorld, int a, int b, void* apUserData,
                                                              NewtonOnAABBOverlap aOverlap,
                                                              NewtonContactsProcess aProcess) {
  if (apWorld == nullptr) return;
  // Replaces both callbacks together; passing null for one turns it off, as NearCallback and
  // WalkContacts test each before calling.
  cPairSettings& pair = apWorld->Pair(a, b);
  pair.mpUserData = apUserData;
  pair.mOverlap = aOverlap;
  pair.mProcess = aProcess;
}

void* cNewtonLibraryBullet::NewtonContactJointGetFirstContact(const NewtonJoint* apJoint) {
  // Points into the record's vector, so the contact is valid until the next contact walk, or until
  // the joint or one of its bodies is destroyed.
  return apJoint == nullptr || apJoint->mvContacts.empty() ? nullptr
                                                           : const_cast<NewtonMaterial*>(&apJoint->mvContacts[0]);
}
void* cNewtonLibraryBullet::NewtonContactJointGetNextContact(const NewtonJoint* apJoint, void* apContact) {
  auto* pContact = static_cast<NewtonMaterial*>(apContact);
  if (apJoint == nullptr || pContact == nullptr) return nullptr;
  // Moves on by the index stored in the contact and ends with null after the last one.
  const size_t lNext = static_cast<size_t>(pContact->mlIndex) + 1;
  return lNext < apJoint->mvContacts.size() ? const_cast<NewtonMaterial*>(&apJoint->mvContacts[lNext]) : nullptr;
}
NewtonMaterial* cNewtonLibraryBullet::NewtonContactGetMaterial(const void* apContact) {
  return static_cast<NewtonMaterial*>(const_cast<void*>(apContact));
}

namespace {
// Goes through the record to Bullet's live point, so changes made to the result reach the solver.
// It needs a material from the contact walk whose record still has its manifold; the blank one
// given to the overlap filter will not do.
btManifoldPoint& PointOf(const NewtonMaterial* apMaterial) {
  return apMaterial->mpJoint->mpManifold->getContactPoint(apMaterial->mlIndex);
}
// Works out the velocities on the first question and keeps them until the next walk clears
// mbKnown. A velocity changed by the callback after that first question does not show in later
// answers for this contact.
const NewtonMaterial& Known(const NewtonMaterial* apMaterial) {
  auto* pMaterial = const_cast<NewtonMaterial*>(apMaterial);
  if (pMaterial->mbKnown) return *pMaterial;
  const btManifoldPoint& point = PointOf(apMaterial);
  const NewtonJoint* pJoint = apMaterial->mpJoint;
  // The velocity of body 0 as seen from body 1, each taken at its own side of the contact. The
  // normal and tangent speeds are projections of this one vector.
  pMaterial->mvRelative = VelocityAt(pJoint->mpBody0->mpBody.get(), point.getPositionWorldOnA()) -
                          VelocityAt(pJoint->mpBody1->mpBody.get(), point.getPositionWorldOnB());
  btPlaneSpace1(point.m_normalWorldOnB, pMaterial->mvTangent0, pMaterial->mvTangent1);
  pMaterial->mbKnown = true;
  return *pMaterial;
}
}  // namespace

unsigned cNewtonLibraryBullet::NewtonMaterialGetContactFaceAttribute(const NewtonMaterial* apMaterial) {
  const btManifoldPoint& point = PointOf(apMaterial);
  const NewtonJoint* pJoint = apMaterial->mpJoint;
  // Body 0 is asked first, and the first side that is a height field or a tree with a valid face
  // decides the result. Contacts between other kinds give 0.
  for (int lSide = 0; lSide < 2; ++lSide) {
    const NewtonBody* pBody = lSide == 0 ? pJoint->mpBody0 : pJoint->mpBody1;
    const NewtonCollision* pC = pBody->mpCollision;
    const btVector3& vPos = lSide == 0 ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
    if (pC->mKind == eCollisionKind_HeightField)
      return static_cast<unsigned>(HeightFieldAttribute(pC, pBody->mMatrix.inverse() * vPos));
    if (pC->mKind == eCollisionKind_Tree) {
      // Bullet stores the triangle number of each side with the point. It is tested against the
      // face count, since the number can be -1 where no triangle was involved.
      const int lFace = lSide == 0 ? point.m_index0 : point.m_index1;
      if (lFace >= 0 && static_cast<size_t>(lFace) < pC->mvFaceAttributes.size())
        return static_cast<unsigned>(pC->mvFaceAttributes[lFace]);
    }
  }
  return 0;
}

float cNewtonLibraryBullet::NewtonMaterialGetContactNormalSpeed(const NewtonMaterial* apMaterial) {
  // The normal points from body 1 to body 0, so bodies that approach have a negative projection.
  // The sign is turned: closing at 3 gives 3, and separating gives a negative speed.
  return -Known(apMaterial).mvRelative.dot(PointOf(apMaterial).m_normalWorldOnB);
}

float cNewtonLibraryBullet::NewtonMaterialGetContactTangentSpeed(const NewtonMaterial* apMaterial, int alIndex) {
  const NewtonMaterial& known = Known(apMaterial);
  // Any index other than 0 means the second tangent. The result keeps its sign, which depends on
  // the tangent btPlaneSpace1 happened to choose.
  return known.mvRelative.dot(alIndex == 0 ? known.mvTangent0 : known.mvTangent1);
}

void cNewtonLibraryBullet::NewtonMaterialGetContactPositionAndNormal(const NewtonMaterial* apMaterial,
                                                                     const NewtonBody* apBody, float* apPosition,
                                                                     float* apNormal) {
  const btManifoldPoint& point = PointOf(apMaterial);
  Put((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f, apPosition);
  // The library's normal points from body 1 towards body 0.
  const bool bBody0 = apBody == apMaterial->mpJoint->mpBody0;
  // The normal is turned so that it points towards the body asked about; any body other than body
  // 0 is treated as body 1.
  Put(bBody0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB, apNormal);
}

bool cNewtonLibraryBullet::NewtonContactJointHasNewContact(const NewtonJoint* apJoint) {
  if (apJoint == nullptr || apJoint->mpManifold == nullptr) return false;
  // A point's life counts the collision passes it has been through, the one that found it included.
  for (int i = 0; i < apJoint->mpManifold->getNumContacts(); ++i)
    if (apJoint->mpManifold->getContactPoint(i).getLifeTime() <= 1) return true;
  return false;
}

void cNewtonLibraryBullet::NewtonContactJointSumContacts(const NewtonJoint* apJoint, cContactSums& aSums) {
  // The sums of the per-contact calls in one pass, without a call per question of each contact.
  // Worked out as Known does, without keeping them: no per-contact question follows the sums.
  if (apJoint == nullptr || apJoint->mpManifold == nullptr) return;
  const btRigidBody* pBody0 = apJoint->mpBody0->mpBody.get();
  const btRigidBody* pBody1 = apJoint->mpBody1->mpBody.get();
  // A pair's contacts mostly share one normal, and so the tangents drawn from it.
  btVector3 vTangent0, vTangent1, vTangentsOf;
  // The sums are added to what aSums already holds and are not reset here, so one object can
  // gather several pairs. The caller sets the starting values.
  for (size_t i = 0; i < apJoint->mvContacts.size(); ++i) {
    const btManifoldPoint& point = apJoint->mpManifold->getContactPoint(static_cast<int>(i));
    const btVector3 vRelative =
        VelocityAt(pBody0, point.getPositionWorldOnA()) - VelocityAt(pBody1, point.getPositionWorldOnB());
    const btVector3& vNormal = point.m_normalWorldOnB;
    // The first pass must enter here whatever the normal is, because vTangentsOf has no value yet.
    // Afterwards the tangents are worked out again only when the normal changes.
    if (i == 0 || vNormal.x() != vTangentsOf.x() || vNormal.y() != vTangentsOf.y() || vNormal.z() != vTangentsOf.z()) {
      btPlaneSpace1(vNormal, vTangent0, vTangent1);
      vTangentsOf = vNormal;
    }
    const float fNormal = -vRelative.dot(point.m_normalWorldOnB);
    if (fNormal > aSums.mfMaxNormalSpeed) aSums.mfMaxNormalSpeed = fNormal;
    for (const btVector3* pTangent : {&vTangent0, &vTangent1}) {
      const float fTangent = vRelative.dot(*pTangent);
      // Compares by size but stores the signed value: after 3, a speed of -4 replaces it and is
      // kept as -4.
      if (std::fabs(fTangent) > std::fabs(aSums.mfMaxTangentSpeed)) aSums.mfMaxTangentSpeed = fTangent;
    }
    const btVector3 vPos = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
    for (int k = 0; k < 3; ++k) {
      // These are totals, not averages; dividing by mlCount gives the mean position. The normals
      // are added as Bullet holds them, pointing towards body 0, without the turn
      // NewtonMaterialGetContactPositionAndNormal makes for body 1.
      aSums.mvPosition[k] += static_cast<float>(vPos[k]);
      aSums.mvNormal[k] += static_cast<float>(point.m_normalWorldOnB[k]);
    }
    ++aSums.mlCount;
  }
}

void cNewtonLibraryBullet::NewtonMaterialSetContactElasticity(const NewtonMaterial* apMaterial, float afRestitution) {
  // Takes effect in the running step when called from the process callback, since the solver comes
  // after it. The next walk sets the pair's value again, so it has to be repeated each step.
  PointOf(apMaterial).m_combinedRestitution = afRestitution;
}

void cNewtonLibraryBullet::NewtonMaterialSetContactFrictionCoef(const NewtonMaterial* apMaterial, float,
                                                                float afKinetic, int alIndex) {
  // The library has one friction coefficient per contact; direction 0 sets it.
  if (alIndex == 0) PointOf(apMaterial).m_combinedFriction = afKinetic;
}

// ---- Polygons for debug drawing ----

namespace {

// Sends the outline of a collision to the callback as world-space polygons, each tagged with the
// collision's own id.
void VisitPolygons(const NewtonCollision* apC, const btTransform& aPlace, NewtonCollisionIterator aCallback,
                   void* apUserData) {
  // Offsets build up on the way down: a compound passes its combined place to its children, and
  // each child then adds its own offset.
  const btTransform place = aPlace * apC->mOffset;
  auto face = [&](std::initializer_list<btVector3> alstPoints) {
    // Room for eight points; the calls below pass three or four. The buffer is reused for no other
    // polygon but lives on the stack, so the callback must copy what it wants to keep.
    float vFloats[3 * 8];
    int lNum = 0;
    for (const btVector3& v : alstPoints) {
      const btVector3 w = place * v;
      vFloats[lNum * 3] = w.x(), vFloats[lNum * 3 + 1] = w.y(), vFloats[lNum * 3 + 2] = w.z();
      ++lNum;
    }
    aCallback(apUserData, lNum, vFloats, apC->mlID);
  };
  switch (apC->mKind) {
    case eCollisionKind_Box: {
      const float x = apC->mvParams[0] * 0.5f, y = apC->mvParams[1] * 0.5f, z = apC->mvParams[2] * 0.5f;
      // Six quads wound outwards.
      face({btVector3(x, -y, -z), btVector3(x, y, -z), btVector3(x, y, z), btVector3(x, -y, z)});
      face({btVector3(-x, -y, -z), btVector3(-x, -y, z), btVector3(-x, y, z), btVector3(-x, y, -z)});
      face({btVector3(-x, y, -z), btVector3(-x, y, z), btVector3(x, y, z), btVector3(x, y, -z)});
      face({btVector3(-x, -y, -z), btVector3(x, -y, -z), btVector3(x, -y, z), btVector3(-x, -y, z)});
      face({btVector3(-x, -y, z), btVector3(x, -y, z), btVector3(x, y, z), btVector3(-x, y, z)});
      face({btVector3(-x, -y, -z), btVector3(-x, y, -z), btVector3(x, y, -z), btVector3(x, -y, -z)});
      break;
    }
    case eCollisionKind_Sphere:
    case eCollisionKind_Cylinder:
    case eCollisionKind_Capsule: {
      auto* pConvex = dynamic_cast<btConvexShape*>(apC->mpShape.get());
      if (pConvex == nullptr) break;
      btShapeHull hull(pConvex);
      // Curved shapes have no faces of their own, so a hull of triangles around the shape stands
      // in for them. The drawing is thus an approximation of the shape that really collides.
      hull.buildHull(pConvex->getMargin());
      const btVector3* pVertices = hull.getVertexPointer();
      const unsigned int* pIndices = hull.getIndexPointer();
      for (int i = 0; i + 2 < hull.numIndices(); i += 3)
        face({pVertices[pIndices[i]], pVertices[pIndices[i + 1]], pVertices[pIndices[i + 2]]});
      break;
    }
    case eCollisionKind_Tree:
      for (size_t f = 0; f < apC->mvFaceAttributes.size(); ++f) {
        const float* p = &apC->mvFaceVertices[f * 9];
        face({btVector3(p[0], p[1], p[2]), btVector3(p[3], p[4], p[5]), btVector3(p[6], p[7], p[8])});
      }
      break;
    case eCollisionKind_Compound:
    case eCollisionKind_Scene:
      for (const NewtonCollision* pChild : apC->mvChildren) VisitPolygons(pChild, place, aCallback, apUserData);
      break;
    // Null collisions and height fields end here and send no polygons.
    default:
      break;
  }
}

}  // namespace

void cNewtonLibraryBullet::NewtonCollisionForEachPolygonDo(const NewtonCollision* apCollision, const float* apMatrix,
                                                          NewtonCollisionIterator aCallback, void* apUserData) {
  if (apCollision == nullptr || aCallback == nullptr) return;
  VisitPolygons(apCollision, ToTransform(apMatrix), aCallback, apUserData);
}

}  // namespace vyke
