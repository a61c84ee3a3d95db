/*
 * Runs a physics world on the library layer: it makes shapes, bodies and joints, steps the solver
 * and turns what the library reports into contacts, ray hits and box hits. Simulate brings the
 * material pairs up to date, runs the solver in sub-steps while OverlapFilter and ContactCallback
 * are called back, and then hands the gathered contacts to surfaces and bodies and checks the
 * world bounds. The filter and contact callbacks reach the library through the static spLibrary,
 * so it has to be set around solver updates and put back after. Ray and box queries pass their
 * state to their callbacks in thread-local variables instead. Contact records are shared between
 * solver threads and are written under a mutex.
 */
#include "engine/backends/bullet/PhysicsWorldNewton.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/bullet/CharacterBodyNewton.h"
#include "engine/backends/bullet/CollideShapeNewton.h"
#include "engine/backends/bullet/NewtonLibrary.h"
#include "engine/backends/bullet/PhysicsBodyNewton.h"
#include "engine/backends/bullet/PhysicsJointNewton.h"
#include "engine/backends/bullet/PhysicsMaterialNewton.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsRayCallback.h"
#include "engine/physics/SurfaceData.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"

namespace vyke {

// Simulate holds this true over its solver updates and drops it before the contacts are processed,
// so surface effects and OnCollide handlers run with it false. Being static, it is shared by all
// worlds.
bool cPhysicsWorldNewton::sbSimulating = false;
// True just around the final NewtonUpdate of a Simulate call, which lets code called from the
// solver tell the last sub-step from the earlier ones.
bool cPhysicsWorldNewton::sbLastSubStep = false;
// TestWorldBounds turns this off while it applies pending transforms and on again for the moment
// in which it puts a lost body aside. It has to be true again when that method ends.
bool cPhysicsWorldNewton::sbEntityCallbackForwarding = true;
// The library of the world that is stepping, making a joint or being destroyed. Those three save
// the previous value and restore it, so a use nested in another world's leaves the outer one's
// library in place.
iNewtonLibrary* cPhysicsWorldNewton::spLibrary = nullptr;

namespace {

// Contacts one shape test can hand back.
constexpr int kCollidePoints = 256;

// The layer takes its matrices transposed from the engine's. Callers pass the address of element
// [0][0], so the result must be kept in a variable for as long as the library reads it.
cMatrixf LibraryMatrix(const cMatrixf& a_mtx) { return a_mtx.GetTranspose(); }
// Relies on x, y and z lying next to each other in cVector3f. The pointer is good only while the
// vector lives.
const float* F(const cVector3f& av) { return &av.x; }
cVector3f Vec(const float* ap) { return cVector3f(ap[0], ap[1], ap[2]); }

// Gives null for a null library body and for one without user data; callers handle both alike. The
// cast from void* holds only if the user data was stored as an iPhysicsBody pointer, not as a
// pointer to a derived class.
iPhysicsBody* BodyOf(iNewtonLibrary* apLibrary, const NewtonBody* apBody) {
  return apBody ? static_cast<iPhysicsBody*>(apLibrary->NewtonBodyGetUserData(apBody)) : nullptr;
}

// The calling thread's ray cast and box query, so job threads can query at once.
struct cRayState {
  // Borrowed from CastRay's caller and used only while that cast runs.
  iPhysicsRayCallback* mpCallback = nullptr;
  iNewtonLibrary* mpLibrary = nullptr;
  bool mbCalcDist = false, mbCalcNormal = false, mbCalcPoint = false;
  // mvDelta is the end minus the origin, not brought to unit length, so origin + delta * t is the
  // point at ray parameter t.
  cVector3f mvOrigin, mvEnd, mvDelta;
  float mfLength = 0;
};
// Holds one cast per thread. A ray callback must not start another cast on the same thread, as
// that would overwrite the state the outer cast still reads.
thread_local cRayState gRay;

struct cBoxState {
  // The caller's own vector: hits are appended to it, and what it held before stays.
  std::vector<iPhysicsBody*>* mpBodies = nullptr;
  iNewtonLibrary* mpLibrary = nullptr;
  // The asked-for box, kept so that BoxVisit can test the engine's volumes against it after the
  // library's coarser choice.
  cVector3f mvMin, mvMax;
  // The copy of a visited body's volume that is tested; kept, as each volume made is registered
  // as a live object under a lock all threads share.
  cBoundingVolume mVolume;
};
// The pointers stay set when a query ends, but mpBodies may then point at a vector that is gone;
// GetBodiesInAABB sets them anew before each visit.
thread_local cBoxState gBox;

// Asked before a body's shape is tested: 0 skips the body, 1 lets the ray test it. Inactive bodies
// are dropped here and again in RayFilter, because a cast may run without the prefilter.
unsigned RayPrefilter(const NewtonBody* apBody, const NewtonCollision*, void*) {
  iPhysicsBody* pBody = BodyOf(gRay.mpLibrary, apBody);
  if (pBody == nullptr || !pBody->IsActive()) return 0;
  return gRay.mpCallback->BeforeIntersect(pBody) ? 1 : 0;
}

// Called for a hit; the returned number is the part of the ray still to be searched. 1 keeps the
// whole ray open, so further hits are reported in no set order, and 0 ends the cast. OnIntersect
// chooses between them by returning true or false, and a body that is skipped returns 1 so that it
// does not block the ray.
float RayFilter(const NewtonBody* apBody, const float* apNormal, int alCollisionID, void*, float afParam) {
  iPhysicsBody* pBody = BodyOf(gRay.mpLibrary, apBody);
  if (pBody == nullptr || !pBody->IsActive()) return 1;
  cPhysicsRayParams params;
  params.mfT = afParam;
  // The parameter runs from 0 at the origin to 1 at the end: 0.25 on a ray of length 8 gives a
  // distance of 2.
  if (gRay.mbCalcDist) params.mfDist = afParam * gRay.mfLength;
  if (gRay.mbCalcNormal) params.mvNormal = Vec(apNormal);
  if (gRay.mbCalcPoint) params.mvPoint = gRay.mvOrigin + gRay.mvDelta * afParam;
  params.mlCollisionID = alCollisionID;
  NewtonCollision* pCollision = gRay.mpLibrary->NewtonBodyGetCollision(apBody);
  // A negative ID on a height field is moved up into the range of material IDs, as ContactCallback
  // does with face attributes: -56 becomes 200.
  if (alCollisionID < 0 && gRay.mpLibrary->NewtonCollisionGetUserID(pCollision) == kNewtonHeightFieldID)
    params.mlCollisionID += 256;
  return gRay.mpCallback->OnIntersect(pBody, &params) ? 1.0f : 0.0f;
}

// Returns 1 in every case, which tells the library to go on to the next body. Inactive bodies are
// not left out, so callers who mind must test for that themselves.
int BoxVisit(const NewtonBody* apBody, void*) {
  iPhysicsBody* pBody = BodyOf(gBox.mpLibrary, apBody);
  if (pBody == nullptr) return 1;
  // Box queries visit the same bodies from several job threads: test a copy of the volume.
  cBoundingVolume& volume = gBox.mVolume;
  volume = *pBody->GetBoundingVolume();
  // Only a body that asks for it has its world matrix put on the copy; the volume of any other is
  // taken as it stands.
  if (pBody->GetApplyTransformToBV()) volume.SetTransform(pBody->GetWorldMatrix(), false);
  // Comes after the transform, so that the min and max read next belong to the body's present
  // place.
  volume.UpdateSize();
  if (cMath::CheckAABBIntersection(volume.GetMin(), volume.GetMax(), gBox.mvMin, gBox.mvMax))
    gBox.mpBodies->push_back(pBody);
  return 1;
}

// Two bodies may touch when their flags share a bit, both collide and are active, and neither
// refuses the other's kind (rag doll, character).
int OverlapFilter(const NewtonMaterial*, const NewtonBody* apBody0, const NewtonBody* apBody1, int) {
  // The callback is given no world or library, so the static is the way to it; Simulate sets it
  // before the first update.
  iNewtonLibrary* pLibrary = cPhysicsWorldNewton::spLibrary;
  iPhysicsBody* a = BodyOf(pLibrary, apBody0);
  iPhysicsBody* b = BodyOf(pLibrary, apBody1);
  // A pair with a body the engine does not know may touch, but ContactCallback makes no record of
  // it.
  if (a == nullptr || b == nullptr) return 1;
  // Flags 1 and 2 share no bit and the pair is refused; flags 3 and 2 share bit 2 and go on to the
  // next tests.
  if ((a->GetCollideFlags() & b->GetCollideFlags()) == 0) return 0;
  if (!a->GetCollide() || !b->GetCollide() || !a->IsActive() || !b->IsActive()) return 0;
  if ((a->IsRagDoll() && !b->GetCollideRagDoll()) || (b->IsRagDoll() && !a->GetCollideRagDoll())) return 0;
  if ((a->IsCharacter() && !b->GetCollideCharacter()) || (b->IsCharacter() && !a->GetCollideCharacter())) return 0;
  return 1;
}

// Averages the pair's single contacts into one record; a contact on a height field takes the
// material of the touched cell.
void ContactCallback(const NewtonJoint* apContact, float, int) {
  iNewtonLibrary* pLibrary = cPhysicsWorldNewton::spLibrary;
  NewtonBody* pNewton0 = pLibrary->NewtonJointGetBody0(apContact);
  NewtonBody* pNewton1 = pLibrary->NewtonJointGetBody1(apContact);
  iPhysicsBody* pBodyA = BodyOf(pLibrary, pNewton0);
  iPhysicsBody* pBodyB = BodyOf(pLibrary, pNewton1);
  if (pBodyA == nullptr || pBodyB == nullptr) return;
  auto* pWorld = static_cast<cPhysicsWorldNewton*>(pBodyA->GetPhysicsWorld());
  const bool bFieldA = pLibrary->NewtonCollisionGetUserID(pLibrary->NewtonBodyGetCollision(pNewton0)) == kNewtonHeightFieldID;
  const bool bFieldB = pLibrary->NewtonCollisionGetUserID(pLibrary->NewtonBodyGetCollision(pNewton1)) == kNewtonHeightFieldID;
  // Once the step's records are full a pair that was touching already has no record (the library
  // walks its pairs oldest first, so the new ones would be the ones left out); a height field's
  // contacts still set their materials.
  const bool bNew = pWorld->GetContactsFull() && pLibrary->NewtonContactJointHasNewContact(apContact);
  // bNew is worked out only once the records are full. While there is room it stays false, and
  // AddContact takes the pair whether it is new or not.
  if (!bFieldA && !bFieldB && pWorld->GetContactsFull() && !bNew) return;

  // Plain values, not a contact data object: that one is counted among the live objects.
  float fMaxNormalSpeed = 0, fMaxTangentSpeed = 0;
  cVector3f vNormalSum(0, 0, 0), vPosSum(0, 0, 0);
  iPhysicsMaterial* pMatA = pBodyA->GetMaterial();
  iPhysicsMaterial* pMatB = pBodyB->GetMaterial();
  int lCount = 0;
  if (!bFieldA && !bFieldB) {
    // No contact takes a material of its own: the library sums them in one call.
    iNewtonLibrary::cContactSums sums;
    pLibrary->NewtonContactJointSumContacts(apContact, sums);
    fMaxNormalSpeed = sums.mfMaxNormalSpeed;
    fMaxTangentSpeed = sums.mfMaxTangentSpeed;
    vPosSum = Vec(sums.mvPosition);
    vNormalSum = Vec(sums.mvNormal);
    lCount = sums.mlCount;
    // The sums hold totals only, so the single points have to be walked when they are wanted.
    if (pWorld->GetSaveContactPoints()) {
      for (void* pContact = pLibrary->NewtonContactJointGetFirstContact(apContact); pContact;
           pContact = pLibrary->NewtonContactJointGetNextContact(apContact, pContact)) {
        float vPos[3], vNormal[3];
        pLibrary->NewtonMaterialGetContactPositionAndNormal(pLibrary->NewtonContactGetMaterial(pContact), pNewton0,
                                                            vPos, vNormal);
        pWorld->AddContactPoint(Vec(vPos));
      }
    }
  }
  // A contact on a height field sets its pair's material before its speeds are read.
  for (void* pContact = bFieldA || bFieldB ? pLibrary->NewtonContactJointGetFirstContact(apContact) : nullptr; pContact;
       pContact = pLibrary->NewtonContactJointGetNextContact(apContact, pContact)) {
    NewtonMaterial* pMaterial = pLibrary->NewtonContactGetMaterial(pContact);
    if (bFieldA || bFieldB) {
      // The low byte is read as signed and then wrapped: attribute 200 is 0xC8, which reads as -56
      // and becomes 200 again, while 0 to 127 stay as they are. The result is from 0 to 255.
      int lAttribute = static_cast<int8_t>(pLibrary->NewtonMaterialGetContactFaceAttribute(pMaterial) & 0xFF);
      if (lAttribute < 0) lAttribute += 256;
      // Only the height field's side changes its material; the other keeps its body's. When a pair
      // has several contacts on different cells, the record ends up with the material of the last
      // one walked.
      if (bFieldA) pMatA = pWorld->GetMaterialFromId(lAttribute);
      if (bFieldB) pMatB = pWorld->GetMaterialFromId(lAttribute);
      // If the cell names no known material, the contact keeps the values its group pair got in
      // UpdateMaterialPairs, and the record carries a null material, which ProcessContacts allows
      // for.
      if (pMatA && pMatB) {
        const cPhysicsMaterialPair* pPair = pWorld->GetMaterialPair(pMatA->GetId(), pMatB->GetId());
        if (pPair) {
          pLibrary->NewtonMaterialSetContactElasticity(pMaterial, pPair->mfElasticity);
          // The last argument picks one of the two tangent directions. Both get the same values,
          // so friction does not depend on the direction of the slide.
          pLibrary->NewtonMaterialSetContactFrictionCoef(pMaterial, pPair->mfStaticFriction,
                                                         pPair->mfKineticFriction, 0);
          pLibrary->NewtonMaterialSetContactFrictionCoef(pMaterial, pPair->mfStaticFriction,
                                                         pPair->mfKineticFriction, 1);
        }
      }
    }
    // The running maximum starts at 0, so a contact with a negative normal speed cannot bring it
    // below that.
    fMaxNormalSpeed = std::max(fMaxNormalSpeed, pLibrary->NewtonMaterialGetContactNormalSpeed(pMaterial));
    for (int d = 0; d < 2; ++d) {
      const float fTangent = pLibrary->NewtonMaterialGetContactTangentSpeed(pMaterial, d);
      // Compared by size but kept with its sign: speeds of 2 and -3 leave -3. Users of the record
      // must therefore take the absolute value before testing it.
      if (std::fabs(fTangent) > std::fabs(fMaxTangentSpeed)) fMaxTangentSpeed = fTangent;
    }
    float vPos[3], vNormal[3];
    // Asked for body 0 in both loops, so the normals of one pair are all given from the same side
    // and can be summed.
    pLibrary->NewtonMaterialGetContactPositionAndNormal(pMaterial, pNewton0, vPos, vNormal);
    vPosSum += Vec(vPos);
    vNormalSum += Vec(vNormal);
    if (pWorld->GetSaveContactPoints()) pWorld->AddContactPoint(Vec(vPos));
    ++lCount;
  }
  // Without contacts there is nothing to record, and the means below would divide by zero.
  if (lCount == 0) return;
  // The mean normal is not brought back to unit length: (0, 1, 0) and (1, 0, 0) give (0.5, 0.5,
  // 0), about 0.71 long. Other solver threads may have filled the records since the test above,
  // which is why AddContact tests again under its lock.
  pWorld->AddContact(pBodyA, pBodyB, pMatA, pMatB, fMaxNormalSpeed, fMaxTangentSpeed,
                     vNormalSum / static_cast<float>(lCount), vPosSum / static_cast<float>(lCount), lCount, bNew);
}

// A size a solid can have: above 0 and finite.
bool IsSolidSize(float afX) { return afX > 0 && std::isfinite(afX); }

// No offset, or one of finite numbers only; logs the refusal of the other.
bool IsSoundOffset(const cMatrixf* apOffset, const char* asShape) {
  if (apOffset == nullptr) return true;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(apOffset->m[r][c])) {
        Error(eLogLabel_Physics, "A %s shape is refused: its offset matrix is not finite\n", asShape);
        return false;
      }
  return true;
}

// The cross product of two edges is twice the triangle's area in length, so it is zero when the
// corners lie on one line or two of them are the same. Corners at x = 0, 1 and 2 on one axis give
// parallel edges and fail the test.
bool HasArea(const float* apA, const float* apB, const float* apC) {
  const cVector3f vA(apA[0], apA[1], apA[2]), vB(apB[0], apB[1], apB[2]), vC(apC[0], apC[1], apC[2]);
  return cMath::Vector3Cross(vB - vA, vC - vA).SqrLength() > 0;
}

// Any mode not named takes the average. For 0.2 and 0.8, Min gives 0.2, Multiply 0.16, Max 0.8 and
// the average 0.5. The result does not depend on the order of the two values.
float Combine(float afX, float afY, ePhysicsMaterialCombMode aMode) {
  switch (aMode) {
    case ePhysicsMaterialCombMode_Min:
      return std::min(afX, afY);
    case ePhysicsMaterialCombMode_Multiply:
      return afX * afY;
    case ePhysicsMaterialCombMode_Max:
      return std::max(afX, afY);
    default:
      return (afX + afY) * 0.5f;
  }
}

}  // namespace

// The library world is taken from apWorld, so that world must have made it already; the world's
// own constructor keeps to this by making its default material after NewtonCreate.
cPhysicsMaterialNewton::cPhysicsMaterialNewton(const tString& asName, int alId, cPhysicsWorldNewton* apWorld,
                                               int alGroupID)
    : iPhysicsMaterial(asName, alId),
      mpWorld(apWorld),
      mpNewtonWorld(apWorld ? apWorld->GetNewtonWorld() : nullptr),
      mlGroupID(alGroupID) {
  // Any ID other than -1 is used as given, which is how the default material sits on the library's
  // own default group. Without a world there is no one to ask, and -1 stays.
  if (mlGroupID == -1 && apWorld) mlGroupID = apWorld->GetLibrary()->NewtonMaterialCreateGroupID(mpNewtonWorld);
}

// Only sets a flag, so a run of property changes costs one rebuild at the start of the next
// Simulate rather than one for each change.
void cPhysicsMaterialNewton::OnChanged() {
  if (mpWorld) mpWorld->SetMaterialPairsDirty();
}

// The library world comes first because the default material and the solver settings below all
// need its handle.
cPhysicsWorldNewton::cPhysicsWorldNewton(iNewtonLibrary* apLibrary) : mpLibrary(apLibrary) {
  mpNewtonWorld = mpLibrary->NewtonCreate();
  if (mpNewtonWorld == nullptr) Warning("Couldn't create newton world!\n");
  mvGravity = cVector3f(0, -9.81f, 0);

  // Takes ID 0. CreateMaterial numbers later materials by the current count, so IDs go on from 1
  // and match their place in the world's list.
  auto* pDefault = new cPhysicsMaterialNewton("Default", 0, this, mpLibrary->NewtonMaterialGetDefaultGroupID(mpNewtonWorld));
  AddMaterial(pDefault);

  // Makes room before any step, so AddContact does not have to grow the vector under its lock
  // until the count passes kMaxContacts.
  mvContacts.reserve(kMaxContacts);

  SetAccuracyLevel(ePhysicsAccuracy_High);
  mpLibrary->NewtonSetPlatformArchitecture(mpNewtonWorld, 1);
  // The count is still -1 here, so this always reaches SetSolverThreads.
  SetNumberOfThreads(GetMaxNumberOfThreads());
}

// The engine's objects go before the library world they were made in. spLibrary is set during
// DestroyAll so that callbacks the teardown sets off can still find the library.
cPhysicsWorldNewton::~cPhysicsWorldNewton() {
  SetBeingDestroyed();
  iNewtonLibrary* pPrevious = spLibrary;
  spLibrary = mpLibrary;
  DestroyAll();
  spLibrary = pPrevious;
  mpLibrary->NewtonDestroy(mpNewtonWorld);
}

// The smaller of the library's limit and the processor count, where a count below 1 is taken as 1:
// a limit of 16 on 8 processors gives 8.
int cPhysicsWorldNewton::GetMaxNumberOfThreads() const {
  return std::min(mpLibrary->NewtonGetMaxThreadsCount(mpNewtonWorld), std::max(cSystem::GetNumberOfProcessors(), 1));
}

void cPhysicsWorldNewton::GetPerformanceTicks(int& alTicks0, int& alTicks1, int& alTicks2, int& alTicks3,
                                              int& alTicks4, int& alTicks5, int& alTicks6, int& alTicks7) const {
  // The place in this array is the number of the library's counter, so the order of the references
  // matters.
  int* vTicks[] = {&alTicks0, &alTicks1, &alTicks2, &alTicks3, &alTicks4, &alTicks5, &alTicks6, &alTicks7};
  for (unsigned i = 0; i < 8; ++i) *vTicks[i] = static_cast<int>(mpLibrary->NewtonReadPerformanceTicks(mpNewtonWorld, i));
}

// Stores and passes on the count as given; limiting it to GetMaxNumberOfThreads is up to the
// caller.
void cPhysicsWorldNewton::SetSolverThreads(int alThreads) {
  mlNumberOfThreads = alThreads;
  mpLibrary->NewtonSetThreadsCount(mpNewtonWorld, mlNumberOfThreads);
}

// Each row of the table holds a solver model and a friction model, picked by the level: level 1
// sets solver model 2 and friction model 1. A level outside 0 to 2 is stored, but the library
// keeps the models it had.
void cPhysicsWorldNewton::SetAccuracyLevel(int alLevel) {
  mlAccuracyLevel = alLevel;
  static const int kModels[3][2] = {{1, 1}, {2, 1}, {0, 0}};
  if (alLevel < 0 || alLevel > 2) return;
  mpLibrary->NewtonSetSolverModel(mpNewtonWorld, kModels[alLevel][0]);
  mpLibrary->NewtonSetFrictionModel(mpNewtonWorld, kModels[alLevel][1]);
}

void cPhysicsWorldNewton::SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) {
  mvWorldSizeMin = avMin;
  mvWorldSizeMax = avMax;
  // From here on TestWorldBounds disables bodies that leave the box; until the first call no body
  // is tested against it.
  mbWorldSizeSet = true;
  mpLibrary->NewtonSetWorldSize(mpNewtonWorld, F(avMin), F(avMax));
}

// ---- The step ----

void cPhysicsWorldNewton::SetMaxTimeStep(float afTimeStep) {
  // Written as a negated comparison so that NaN is refused too, which a plain test for 0 or less
  // would let through. After a refusal the old limit stays in force.
  if (!(afTimeStep > 0) || !std::isfinite(afTimeStep)) {
    Error(eLogLabel_Physics, "The physics world's max time step must be above 0, not %g\n", static_cast<double>(afTimeStep));
    return;
  }
  mfMaxTimeStep = afTimeStep;
}

// Splits the time into solver updates of at most mfMaxTimeStep and gathers the contacts of all of
// them into one set. With a limit of 0.01, a step of 0.025 runs updates of 0.01, 0.01 and 0.005. A
// step of 0 is allowed and still runs one update.
void cPhysicsWorldNewton::Simulate(float afTimeStep) {
  if (!(afTimeStep >= 0) || !std::isfinite(afTimeStep)) {
    Error(eLogLabel_Physics, "A physics step of %g is refused\n", static_cast<double>(afTimeStep));
    return;
  }
  // Bounds the work of a single call. The time beyond kMaxSubSteps full updates is dropped, not
  // carried over to the next call.
  if (afTimeStep > mfMaxTimeStep * kMaxSubSteps) {
    Warning(eLogLabel_Physics, 1, "A physics step of %g is cut to %d solver steps\n", static_cast<double>(afTimeStep),
            kMaxSubSteps);
    afTimeStep = mfMaxTimeStep * kMaxSubSteps;
  }
  // Only the count goes back to 0; the records stay in the vector to be written over, so entries
  // past mlContactsUsed are left from earlier steps.
  mlContactsUsed = 0;
  mvContactPoints.clear();
  // Has to come before the first update: the library takes the pair values and callbacks from
  // here, and ContactCallback looks up the table while the solver runs.
  if (mbMaterialPairsDirty) UpdateMaterialPairs();

  iNewtonLibrary* pPrevious = spLibrary;
  spLibrary = mpLibrary;
  sbSimulating = true;
  float fLeft = afTimeStep;
  // Starts at 1 to leave one update for after the loop. A step equal to the limit skips the loop
  // and is done whole by that last update.
  for (int i = 1; i < kMaxSubSteps && fLeft > mfMaxTimeStep; ++i) {
    mpLibrary->NewtonUpdate(mpNewtonWorld, mfMaxTimeStep);
    fLeft -= mfMaxTimeStep;
  }
  sbLastSubStep = true;
  mpLibrary->NewtonUpdate(mpNewtonWorld, fLeft);
  sbLastSubStep = false;
  sbSimulating = false;

  // Runs after the solver has finished, so handlers may change or destroy bodies without doing so
  // in the middle of an update. spLibrary is still set here, as the handlers and the bounds test
  // may call into the library.
  ProcessContacts();
  TestWorldBounds();
  spLibrary = pPrevious;
}

// Plays the surface effects and tells both bodies of each recorded contact. Handlers may destroy
// bodies along the way, so bodies are checked with IsBodyGone between the begin and end of the
// pass.
void cPhysicsWorldNewton::ProcessContacts() {
  BeginContactPass();
  for (size_t i = 0; i < mlContactsUsed; ++i) {
    // The reference holds only while mvContacts does not grow, so no contact may be added during
    // the pass.
    cPhysicsContactRecord& record = mvContacts[i];
    iPhysicsBody* a = record.mpBodyA;
    iPhysicsBody* b = record.mpBodyB;
    // A handler run for an earlier record may have removed a body that this one still names, so
    // the test has to come before either pointer is followed.
    if (IsBodyGone(a) || IsBodyGone(b)) continue;
    cSurfaceData* pSurfaceA = record.mpMaterialA ? record.mpMaterialA->GetSurfaceData() : nullptr;
    cSurfaceData* pSurfaceB = record.mpMaterialB ? record.mpMaterialB->GetSurfaceData() : nullptr;
    // One body with surface effects off or with active buoyancy silences the whole pair. The
    // OnCollide calls below are made all the same.
    if (pSurfaceA && pSurfaceB && a->GetUseSurfaceEffects() && b->GetUseSurfaceEffects() && !a->GetBuoyancyActive() &&
        !b->GetBuoyancyActive()) {
      const cPhysicsContactData& data = record.mData;
      // Made once for the pair, by A's surface with B's handed in, whatever the priorities.
      pSurfaceA->CreateImpactParticleSystem(data.mfMaxContactNormalSpeed, data.mvContactPosition, record.mlContactNum,
                                            pSurfaceB, a->GetPhysicsWorld());
      // The surface of higher priority makes the sounds; on equal ones both do, unless they are one.
      auto playFor = [&](cSurfaceData* apSurface, iPhysicsBody* apBody, iPhysicsBody* apOther) {
        // Tested by size, since a recorded speed can be negative. One record can set off both an
        // impact and a scrape.
        if (std::fabs(data.mfMaxContactNormalSpeed) > 0)
          apSurface->CreateImpactEffect(data.mfMaxContactNormalSpeed, data.mvContactPosition, record.mlContactNum,
                                        apBody);
        if (std::fabs(data.mfMaxContactTangentSpeed) > 0)
          apSurface->CreateScrapeEffect(data.mfMaxContactTangentSpeed, data.mvContactPosition, record.mlContactNum,
                                        apBody, apOther);
      };
      // Priorities of 3 and 1 pass only this test; 2 and 2 pass both tests, and the second then
      // asks for two different materials so that one surface is not heard twice.
      if (pSurfaceA->GetPriority() >= pSurfaceB->GetPriority()) playFor(pSurfaceA, a, b);
      if (pSurfaceB->GetPriority() >= pSurfaceA->GetPriority() && record.mpMaterialB != record.mpMaterialA)
        playFor(pSurfaceB, b, a);
    }
    a->OnCollide(b, &record);
    // Checked again because the first handler may have destroyed either body, its own included.
    if (!IsBodyGone(a) && !IsBodyGone(b)) b->OnCollide(a, &record);
  }
  EndContactPass();
}

// Applies the transforms that the solver's moves left pending, then puts aside bodies found
// outside the world box. Entity callbacks are held back except while a lost body is put aside, so
// its entity does learn of that move.
void cPhysicsWorldNewton::TestWorldBounds() {
  sbEntityCallbackForwarding = false;
  // By index: an entity's callback may tear down a body, which then leaves a null here.
  for (size_t i = 0; i < mvMovedBodies.size(); ++i) {
    cPhysicsBodyNewton* pBody = mvMovedBodies[i];
    // A null was left by ForgetMovedBody, and a body with nothing pending needs no work. The size
    // is read anew on each turn, so bodies added to the list by a callback are handled in this
    // same loop.
    if (pBody == nullptr || !pBody->GetTransformPending()) continue;
    pBody->ApplyPendingTransform();
    // Characters get their transform but are not tested against the bounds.
    if (pBody->IsCharacter() || !mbWorldSizeSet) continue;
    cBoundingVolume* pBV = pBody->UpdateBoundingVolumeTransform();
    // A body that overlaps the box even partly counts as inside. A min that is not a valid number
    // counts as outside, so a body whose position has gone bad is disabled too.
    if (cMath::IsValidFloat(pBV->GetMin().x) &&
        cMath::CheckAABBIntersection(pBV->GetMin(), pBV->GetMax(), mvWorldSizeMin, mvWorldSizeMax))
      continue;
    const cVector3f vCentre = pBV->GetWorldCenter();
    Error(eLogLabel_Physics, "Body '%s' at (%g %g %g) is outside of the world bounds and has been disabled\n",
          pBody->GetName().c_str(), vCentre.x, vCentre.y, vCentre.z);
    sbEntityCallbackForwarding = true;
    // Puts the body 256 units beyond the min corner on each axis and drops its rotation: a min of
    // (-100, -50, -100) gives (-356, -306, -356). It is moved first and then disabled, so it does
    // not rest in the playable space.
    pBody->SetMatrix(cMath::MatrixTranslate(mvWorldSizeMin - cVector3f(256, 256, 256)));
    pBody->DisableSimulation();
    pBody->SetActive(false);
    sbEntityCallbackForwarding = false;
  }
  // Emptied only after the loop, as removing entries earlier would shift the indices still to
  // come.
  mvMovedBodies.clear();
  sbEntityCallbackForwarding = true;
}

// Writes null over each entry of the body rather than erasing it, so TestWorldBounds can be in the
// middle of the list when a callback tears a body down. The const_cast is there only to match the
// element type for comparing.
void cPhysicsWorldNewton::ForgetMovedBody(const cPhysicsBodyNewton* apBody) {
  std::replace(mvMovedBodies.begin(), mvMovedBodies.end(), const_cast<cPhysicsBodyNewton*>(apBody),
               static_cast<cPhysicsBodyNewton*>(nullptr));
}

// ---- Materials and contacts ----

iPhysicsMaterial* cPhysicsWorldNewton::CreateMaterial(const tString& asName) {
  // The new ID is the count before adding. The limit keeps IDs within the single byte from which
  // ContactCallback reads a height field cell's material.
  if (GetMaterialNum() >= kMaxMaterials) {
    Error(eLogLabel_Physics, "Max limit of 256 materials has been reached! Could not create material '%s'\n",
          asName.c_str());
    return nullptr;
  }
  auto* pMaterial =
      new cPhysicsMaterialNewton(asName, GetMaterialNum(), this, -1);
  AddMaterial(pMaterial);
  // A new material changes the length of the rows in the pair table, so the table has to be laid
  // out anew.
  mbMaterialPairsDirty = true;
  return pMaterial;
}

// Fills a table of n × n pairs, one row per material ID, and gives the same values to the library
// for each pair of groups. With 3 materials the pair (1, 2) lies at 1 * 3 + 2 = 5. Both orders of
// a pair are stored and come out equal, so lookups need not sort their IDs.
void cPhysicsWorldNewton::UpdateMaterialPairs() {
  mbMaterialPairsDirty = false;
  const int n = GetMaterialNum();
  mvMaterialPairs.assign(static_cast<size_t>(n) * n, cPhysicsMaterialPair());
  for (int i = 0; i < n; ++i) {
    // The cast holds as long as the world is given no materials but cPhysicsMaterialNewton ones.
    auto* a = static_cast<cPhysicsMaterialNewton*>(GetMaterialFromId(i));
    for (int j = 0; j < n; ++j) {
      auto* b = static_cast<cPhysicsMaterialNewton*>(GetMaterialFromId(j));
      // When two materials differ in mode the higher enum value wins, so the order of
      // ePhysicsMaterialCombMode is a ranking and must not be shuffled. A material against itself
      // is averaged, which gives back its own value; Multiply would turn a friction of 0.5 into
      // 0.25.
      auto mode = [a, b](ePhysicsMaterialCombMode x, ePhysicsMaterialCombMode y) {
        return a == b ? ePhysicsMaterialCombMode_Average : std::max(x, y);
      };
      const ePhysicsMaterialCombMode friction = mode(a->GetFrictionCombMode(), b->GetFrictionCombMode());
      const ePhysicsMaterialCombMode elasticity = mode(a->GetElasticityCombMode(), b->GetElasticityCombMode());
      const ePhysicsMaterialCombMode softness = mode(a->GetSoftnessCombMode(), b->GetSoftnessCombMode());
      cPhysicsMaterialPair& pair = mvMaterialPairs[static_cast<size_t>(i) * n + j];
      pair.mfSoftness = Combine(a->GetSoftness(), b->GetSoftness(), softness);
      pair.mfElasticity = Combine(a->GetElasticity(), b->GetElasticity(), elasticity);
      // Static and kinetic friction share one combine mode.
      pair.mfStaticFriction = Combine(a->GetStaticFriction(), b->GetStaticFriction(), friction);
      pair.mfKineticFriction = Combine(a->GetKineticFriction(), b->GetKineticFriction(), friction);

      // These library defaults serve contacts between ordinary shapes; the table above is what
      // ContactCallback reads to override them on a height field.
      const int ga = a->GetGroupID(), gb = b->GetGroupID();
      mpLibrary->NewtonMaterialSetDefaultSoftness(mpNewtonWorld, ga, gb, pair.mfSoftness);
      mpLibrary->NewtonMaterialSetDefaultElasticity(mpNewtonWorld, ga, gb, pair.mfElasticity);
      mpLibrary->NewtonMaterialSetDefaultFriction(mpNewtonWorld, ga, gb, pair.mfStaticFriction,
                                                  pair.mfKineticFriction);
      // Turned on for each pair so that fast bodies are stopped on their way instead of passing
      // through thin shapes between two updates.
      mpLibrary->NewtonMaterialSetContinuousCollisionMode(mpNewtonWorld, ga, gb, 1);
      // Set for each pair of groups, since a pair left without them would be neither filtered nor
      // recorded.
      mpLibrary->NewtonMaterialSetCollisionCallback(mpNewtonWorld, ga, gb, nullptr, OverlapFilter, ContactCallback);
    }
  }
}

// Null for an ID out of range or an index past the table. The lookup is right only when the table
// was laid out for the present number of materials, which Simulate sees to before it updates. The
// pointer holds until the next rebuild.
const cPhysicsMaterialPair* cPhysicsWorldNewton::GetMaterialPair(int alA, int alB) const {
  const int n = GetMaterialNum();
  if (alA < 0 || alB < 0 || alA >= n || alB >= n) return nullptr;
  const size_t lIdx = static_cast<size_t>(alA) * n + alB;
  return lIdx < mvMaterialPairs.size() ? &mvMaterialPairs[lIdx] : nullptr;
}

void cPhysicsWorldNewton::AddContact(iPhysicsBody* apBodyA, iPhysicsBody* apBodyB, iPhysicsMaterial* apMatA,
                                     iPhysicsMaterial* apMatB, float afMaxNormalSpeed, float afMaxTangentSpeed,
                                     const cVector3f& avNormal, const cVector3f& avPosition, int alContactNum,
                                     bool abNew) {
  // Solver threads come here at once through ContactCallback; the lock covers the count, the
  // growth of the vector and the writing of the record.
  std::lock_guard<std::mutex> lock(mContactMutex);
  // Once full, only pairs that have just begun to touch get in, so the vector can grow past
  // kMaxContacts.
  if (mlContactsUsed >= static_cast<size_t>(kMaxContacts) && !abNew) return;
  // The records of earlier steps are written over: made anew, each would join the live objects.
  if (mlContactsUsed == mvContacts.size()) mvContacts.emplace_back();
  // The slot may hold a contact of an earlier step, so each field must be written; a field added
  // to the record needs a line here, or it will show old values.
  cPhysicsContactRecord& record = mvContacts[mlContactsUsed++];
  record.mData.mfMaxContactNormalSpeed = afMaxNormalSpeed;
  record.mData.mfMaxContactTangentSpeed = afMaxTangentSpeed;
  record.mData.mvContactNormal = avNormal;
  record.mData.mvContactPosition = avPosition;
  record.mpBodyA = apBodyA;
  record.mpBodyB = apBodyB;
  record.mpMaterialA = apMatA;
  record.mpMaterialB = apMatB;
  record.mlContactNum = alContactNum;
}

void cPhysicsWorldNewton::AddContactPoint(const cVector3f& avPoint) {
  std::lock_guard<std::mutex> lock(mContactMutex);
  // Points past the limit are dropped, with no exception for new contacts.
  if (mvContactPoints.size() < static_cast<size_t>(kMaxContacts)) mvContactPoints.push_back(avPoint);
}

// ---- Shapes ----

iCollideShape* cPhysicsWorldNewton::CreateBoxShape(const cVector3f& avSize, const cMatrixf* apOffset) {
  // Tested before anything is made, so a refused call leaves nothing to undo. NaN fails the test
  // as well, since it is not above 0.
  if (!IsSolidSize(avSize.x) || !IsSolidSize(avSize.y) || !IsSolidSize(avSize.z)) {
    Error(eLogLabel_Physics, "A box shape of size (%g %g %g) is refused: each side must be above 0\n", avSize.x,
          avSize.y, avSize.z);
    return nullptr;
  }
  if (!IsSoundOffset(apOffset, "box")) return nullptr;
  return AddNewShape(new cCollideShapeNewton(eCollideShapeType_Box, avSize, apOffset, mpLibrary, mpNewtonWorld, this));
}

iCollideShape* cPhysicsWorldNewton::CreateSphereShape(float afRadius, const cMatrixf* apOffset) {
  if (!IsSolidSize(afRadius)) {
    Error(eLogLabel_Physics, "A sphere shape of radius %g is refused: it must be above 0\n", afRadius);
    return nullptr;
  }
  if (!IsSoundOffset(apOffset, "sphere")) return nullptr;
  return AddNewShape(new cCollideShapeNewton(eCollideShapeType_Sphere, cVector3f(afRadius), apOffset, mpLibrary,
                                             mpNewtonWorld, this));
}

iCollideShape* cPhysicsWorldNewton::CreateCylinderShape(float afRadius, float afHeight, const cMatrixf* apOffset) {
  if (!IsSolidSize(afRadius) || !IsSolidSize(afHeight)) {
    Error(eLogLabel_Physics, "A cylinder shape of radius %g and height %g is refused: both must be above 0\n",
          afRadius, afHeight);
    return nullptr;
  }
  if (!IsSoundOffset(apOffset, "cylinder")) return nullptr;
  // Packed as radius, height, radius, the same order the capsule uses.
  return AddNewShape(new cCollideShapeNewton(eCollideShapeType_Cylinder, cVector3f(afRadius, afHeight, afRadius),
                                             apOffset, mpLibrary, mpNewtonWorld, this));
}

iCollideShape* cPhysicsWorldNewton::CreateCapsuleShape(float afRadius, float afHeight, const cMatrixf* apOffset) {
  // The height may be short of the two caps (it grows to them), not negative.
  if (!IsSolidSize(afRadius) || !(afHeight >= 0) || !std::isfinite(afHeight)) {
    Error(eLogLabel_Physics, "A capsule shape of radius %g and height %g is refused\n", afRadius, afHeight);
    return nullptr;
  }
  if (!IsSoundOffset(apOffset, "capsule")) return nullptr;
  // The height counts the two round caps. With a radius of 0.5, a height of 0.6 is raised to 1,
  // which leaves a sphere, while a height of 2 stays.
  const cVector3f vSize(afRadius, std::max(afHeight, 2 * afRadius), afRadius);
  return AddNewShape(
      new cCollideShapeNewton(eCollideShapeType_Capsule, vSize, apOffset, mpLibrary, mpNewtonWorld, this));
}

iCollideShape* cPhysicsWorldNewton::CreateCompundShape(const std::vector<iCollideShape*>& avShapes) {
  // Also true for an empty list, so that case is refused here too.
  if (std::none_of(avShapes.begin(), avShapes.end(), [](iCollideShape* apShape) { return apShape != nullptr; })) {
    Error(eLogLabel_Physics, "A compound shape of no shapes is refused\n");
    return nullptr;
  }
  // A part that could not be made leaves a gap in the body, not the whole body unmade.
  const auto lMissing = std::count(avShapes.begin(), avShapes.end(), nullptr);
  if (lMissing > 0)
    Warning(eLogLabel_Physics, 1, "A compound shape is made without %d of its %d shapes: they are null\n",
            static_cast<int>(lMissing), static_cast<int>(avShapes.size()));
  auto* pShape = new cCollideShapeNewton(eCollideShapeType_Compound, cVector3f(0, 0, 0), nullptr, mpLibrary,
                                         mpNewtonWorld, this);
  // The list is passed on with its nulls still in it, so CreateCompound has to step over them.
  pShape->CreateCompound(avShapes);
  return AddNewShape(pShape);
}

iCollideShape* cPhysicsWorldNewton::CreateStaticSceneShape(const std::vector<iCollideShape*>& avShapes) {
  auto* pShape = new cCollideShapeNewton(eCollideShapeType_StaticScene, cVector3f(0, 0, 0), nullptr, mpLibrary,
                                         mpNewtonWorld, this);
  pShape->CreateStaticScene(avShapes);
  return AddNewShape(pShape);
}

iCollideShape* cPhysicsWorldNewton::CreateMeshShape(const uint32_t* apIndices, int alIndexNum,
                                                    const float* apPositions, int alStride, int alVertexNum) {
  // The stride counts floats, not bytes, and must cover at least x, y and z.
  if (apIndices == nullptr || apPositions == nullptr || alStride < 3 || alVertexNum < 1 || alIndexNum < 3) {
    Error(eLogLabel_Physics, "A mesh shape of %d indices and %d vertices is refused: it needs a triangle\n",
          alIndexNum, alVertexNum);
    return nullptr;
  }
  // Comes before any vertex is looked up by index, because the triangle loop below reads positions
  // without a check of its own.
  const uint32_t* pPast = std::find_if(apIndices, apIndices + alIndexNum,
                                       [&](uint32_t alIdx) { return alIdx >= static_cast<uint32_t>(alVertexNum); });
  if (pPast != apIndices + alIndexNum) {
    Error(eLogLabel_Physics, "A mesh shape is refused: index %u is past its %d vertices\n", *pPast, alVertexNum);
    return nullptr;
  }
  // Covers each vertex, used by a triangle or not: a single bad one refuses the mesh, as the whole
  // array goes to CreateFromMesh.
  for (int v = 0; v < alVertexNum; ++v) {
    const float* p = apPositions + static_cast<size_t>(v) * alStride;
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      Error(eLogLabel_Physics, "A mesh shape is refused: vertex %d is not finite\n", v);
      return nullptr;
    }
  }
  if (alIndexNum % 3 != 0)
    Warning(eLogLabel_Physics, 1, "A mesh shape of %d indices leaves out the last %d: they make no triangle\n",
            alIndexNum, alIndexNum % 3);
  // Triangles without an area touch nothing; a mesh of none else is no surface.
  std::vector<uint32_t> vIndices;
  vIndices.reserve(static_cast<size_t>(alIndexNum));
  // Rounds down: 10 indices make 3 triangles, and the last index is ignored.
  const int lTriangles = alIndexNum / 3;
  for (int t = 0; t < lTriangles; ++t) {
    const uint32_t* pTri = apIndices + 3 * t;
    // With a stride of 4, vertex 5 starts at float 20.
    auto at = [&](uint32_t alIdx) { return apPositions + static_cast<size_t>(alIdx) * alStride; };
    // Kept triangles are copied with their indices unchanged. Vertices used only by dropped
    // triangles stay in the array, so no renumbering is needed.
    if (HasArea(at(pTri[0]), at(pTri[1]), at(pTri[2]))) vIndices.insert(vIndices.end(), pTri, pTri + 3);
  }
  if (vIndices.empty()) {
    Error(eLogLabel_Physics, "A mesh shape is refused: none of its %d triangles has an area\n", lTriangles);
    return nullptr;
  }
  // If one of 4 triangles is dropped, 9 indices remain of 12, and the warning reports 4 - 9 / 3 =
  // 1.
  if (static_cast<int>(vIndices.size()) < 3 * lTriangles)
    Warning(eLogLabel_Physics, 1, "A mesh shape leaves out %d of its %d triangles: they have no area\n",
            lTriangles - static_cast<int>(vIndices.size()) / 3, lTriangles);
  auto* pShape =
      new cCollideShapeNewton(eCollideShapeType_Mesh, cVector3f(0, 0, 0), nullptr, mpLibrary, mpNewtonWorld, this);
  // vIndices ends with this call, so CreateFromMesh must not keep the pointer.
  pShape->CreateFromMesh(vIndices.data(), static_cast<int>(vIndices.size()), apPositions, alStride, alVertexNum);
  return AddNewShape(pShape);
}

iCollideShape* cPhysicsWorldNewton::CreateMeshShape(iVertexBuffer* apVtxBuffer) {
  if (apVtxBuffer == nullptr) {
    Error(eLogLabel_Physics, "A mesh shape needs a vertex buffer\n");
    return nullptr;
  }
  // A compiled buffer may have let its CPU copies go: they are read back for the triangles and
  // let go again after.
  apVtxBuffer->EnsureCpuData();
  const float* pPositions = apVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
  // A buffer without positions gives a stride of 0, and the overload called below then refuses it
  // and logs the error.
  const int lStride = pPositions ? apVtxBuffer->GetElementNum(eVertexBufferElement_Position) : 0;
  iCollideShape* pShape = CreateMeshShape(apVtxBuffer->GetIndices(), apVtxBuffer->GetIndexNum(), pPositions, lStride,
                                          apVtxBuffer->GetVertexNum());
  apVtxBuffer->DestroyCpuDataIfEnabled();
  return pShape;
}

iCollideShape* cPhysicsWorldNewton::CreateHeightMapShape(cHeightMap* apHeightMap, float afUnitSize, float afMaxHeight,
                                                         const std::vector<unsigned char>& avMaterials,
                                                         cVector3f& avOffset) {
  if (apHeightMap == nullptr) {
    Error(eLogLabel_Physics, "A height map shape needs a height map\n");
    return nullptr;
  }
  auto* pShape = new cCollideShapeNewton(eCollideShapeType_HeightMap, cVector3f(0, 0, 0), nullptr, mpLibrary,
                                         mpNewtonWorld, this);
  // An empty list is passed as null, meaning that no cell materials were given.
  pShape->CreateHeightMap(apHeightMap, afUnitSize, afMaxHeight, avMaterials.empty() ? nullptr : &avMaterials);
  // Read after the height map is built, as that is what settles it. When the call is refused
  // above, avOffset is left untouched.
  avOffset = pShape->GetHeightMapOffset();
  return AddNewShape(pShape);
}

bool cPhysicsWorldNewton::SaveMeshShapeToBuffer(iCollideShape* apShape, cBinaryBuffer* apBuffer) {
  // The cast gives null for a null shape as well as for one of another kind; both return false.
  auto* pShape = dynamic_cast<cCollideShapeNewton*>(apShape);
  return pShape && pShape->SaveToBuffer(apBuffer);
}

iCollideShape* cPhysicsWorldNewton::LoadMeshShapeFromBuffer(cBinaryBuffer* apBuffer) {
  auto* pShape =
      new cCollideShapeNewton(eCollideShapeType_Mesh, cVector3f(0, 0, 0), nullptr, mpLibrary, mpNewtonWorld, this);
  // A shape that fails to load is deleted before AddNewShape sees it, so the world holds no trace
  // of it.
  if (!pShape->LoadFromBuffer(apBuffer)) {
    delete pShape;
    return nullptr;
  }
  return AddNewShape(pShape);
}

// ---- Bodies and joints ----

iPhysicsBody* cPhysicsWorldNewton::CreateBody(const tString& asName, iCollideShape* apShape, float afMass) {
  // A shape belongs to the library world it was made in, so a body of this world cannot use
  // another's.
  if (apShape == nullptr || apShape->GetWorld() != this) {
    Error(eLogLabel_Physics, "Body '%s' is not made: %s\n", asName.c_str(),
          apShape ? "its shape is another world's" : "it has no shape");
    return nullptr;
  }
  auto* pBody = new cPhysicsBodyNewton(asName, this, apShape, mpLibrary, mpNewtonWorld);
  pBody->SetMass(afMass);
  mlstBodies.push_back(pBody);
  AssignBodyID(pBody);
  return pBody;
}

iCharacterBody* cPhysicsWorldNewton::CreateCharacterBody(const tString& asName, const cVector3f& avSize) {
  auto* pCharacter = new cCharacterBodyNewton(asName, this, avSize);
  AddCharacterBody(pCharacter);
  return pCharacter;
}

// Shared by the three joint creators. The joint constructors take parent and child ahead of pivot
// and pin, the reverse of the order here. As both bodies have the same type, the compiler would
// not notice if they were swapped.
template <class tJoint>
tJoint* cPhysicsWorldNewton::NewJoint(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                      iPhysicsBody* apParent, iPhysicsBody* apChild) {
  // The library step's callbacks name the layer; the constructors ask it already.
  iNewtonLibrary* pPrevious = spLibrary;
  spLibrary = mpLibrary;
  auto* pJoint = new tJoint(asName, apParent, apChild, this, avPivot, avPin, mpLibrary, mpNewtonWorld);
  // The previous value rather than null, so that a joint made from within a step does not take the
  // library away from the callbacks still to come.
  spLibrary = pPrevious;
  mlstJoints.push_back(pJoint);
  AssignJointID(pJoint);
  return pJoint;
}

iPhysicsJointHinge* cPhysicsWorldNewton::CreateJointHinge(const tString& asName, const cVector3f& avPivot,
                                                          const cVector3f& avPin, iPhysicsBody* apParent,
                                                          iPhysicsBody* apChild) {
  // Only the child is required; a null parent is passed on to the joint. The ball and slider
  // creators below hold to the same rule.
  if (apChild == nullptr) {
    Error(eLogLabel_Physics, "Hinge joint '%s' is not made: it has no child body\n", asName.c_str());
    return nullptr;
  }
  return NewJoint<cPhysicsJointHingeNewton>(asName, avPivot, avPin, apParent, apChild);
}

iPhysicsJointBall* cPhysicsWorldNewton::CreateJointBall(const tString& asName, const cVector3f& avPivot,
                                                        const cVector3f& avPin, iPhysicsBody* apParent,
                                                        iPhysicsBody* apChild) {
  if (apChild == nullptr) {
    Error(eLogLabel_Physics, "Ball joint '%s' is not made: it has no child body\n", asName.c_str());
    return nullptr;
  }
  return NewJoint<cPhysicsJointBallNewton>(asName, avPivot, avPin, apParent, apChild);
}

iPhysicsJointSlider* cPhysicsWorldNewton::CreateJointSlider(const tString& asName, const cVector3f& avPivot,
                                                            const cVector3f& avPin, iPhysicsBody* apParent,
                                                            iPhysicsBody* apChild) {
  if (apChild == nullptr) {
    Error(eLogLabel_Physics, "Slider joint '%s' is not made: it has no child body\n", asName.c_str());
    return nullptr;
  }
  return NewJoint<cPhysicsJointSliderNewton>(asName, avPivot, avPin, apParent, apChild);
}

// ---- Queries ----

void cPhysicsWorldNewton::GetBodiesInAABB(const cVector3f& avMin, const cVector3f& avMax,
                                          std::vector<iPhysicsBody*>& avBodies) {
  // The vector is not cleared first, so several boxes can be gathered into one list; a body lying
  // in two of them then appears twice.
  gBox.mpBodies = &avBodies;
  gBox.mpLibrary = mpLibrary;
  gBox.mvMin = avMin;
  gBox.mvMax = avMax;
  mpLibrary->NewtonWorldForEachBodyInAABBDo(mpNewtonWorld, F(avMin), F(avMax), BoxVisit, nullptr);
}

// Leaves its parameters in the thread's gRay for RayPrefilter and RayFilter, then lets the library
// call them back before it returns. The thread index is not needed, as each thread has its own
// state.
void cPhysicsWorldNewton::CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd,
                                  bool abCalcDist, bool abCalcNormal, bool abCalcPoint, bool abUsePrefilter,
                                  int alThreadIndex) {
  (void)alThreadIndex;
  if (apCallback == nullptr) {
    Error(eLogLabel_Physics, "A ray cast needs a callback\n");
    return;
  }
  gRay.mpCallback = apCallback;
  gRay.mpLibrary = mpLibrary;
  gRay.mbCalcDist = abCalcDist;
  gRay.mbCalcNormal = abCalcNormal;
  gRay.mbCalcPoint = abCalcPoint;
  gRay.mvOrigin = avOrigin;
  gRay.mvEnd = avEnd;
  gRay.mvDelta = avEnd - avOrigin;
  gRay.mfLength = gRay.mvDelta.Length();
  // Without the prefilter BeforeIntersect is never called, and each body hit goes straight to
  // OnIntersect.
  mpLibrary->NewtonWorldRayCast(mpNewtonWorld, F(avOrigin), F(avEnd), RayFilter, nullptr,
                                abUsePrefilter ? RayPrefilter : nullptr);
}

// Returns the ray parameter of the hit, from 0 at the origin to 1 at the end. The normal is given
// in the shape's own space, whichever space the ray was in.
float cPhysicsWorldNewton::CastRayOnShape(iCollideShape* apShape, const cMatrixf& a_mtxTransform,
                                          const cVector3f& avOrigin, const cVector3f& avEnd, cVector3f* apOutNormal,
                                          bool abLocalRayPositions) {
  auto* pShape = dynamic_cast<cCollideShapeNewton*>(apShape);
  if (pShape == nullptr) {
    Error(eLogLabel_Physics, "A ray cast on a shape needs a shape\n");
    // Past the end of the ray, so a caller that tests for 1 or less sees a miss.
    return 1.2f;
  }
  cVector3f vOrigin = avOrigin, vEnd = avEnd;
  // Moves the ray into the shape's space: for a shape at x = 10, a ray from x = 8 to 12 runs from
  // -2 to 2. The parameter of a hit is the same in both spaces, so it needs no change on the way
  // back.
  if (!abLocalRayPositions) {
    const cMatrixf mtxInverse = cMath::MatrixInverse(a_mtxTransform);
    vOrigin = cMath::MatrixMul(mtxInverse, vOrigin);
    vEnd = cMath::MatrixMul(mtxInverse, vEnd);
  }
  float vNormal[3] = {0, 0, 0};
  int lAttribute = 0;
  const float fT = mpLibrary->NewtonCollisionRayCast(pShape->GetNewtonCollision(), F(vOrigin), F(vEnd), vNormal,
                                                     &lAttribute);
  if (apOutNormal) *apOutNormal = Vec(vNormal);
  return fT;
}

// Writes the touching points of two shapes into aCollideData, part by part when either is a
// compound, and returns whether they touch. The data's point vector must have its size beforehand;
// it is never grown here.
bool cPhysicsWorldNewton::CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA,
                                              iCollideShape* apShapeB, const cMatrixf& a_mtxB,
                                              cCollideData& aCollideData, int alMaxPoints,
                                              bool abCorrectNormalDirection, int alThreadIndex) {
  auto* pA = dynamic_cast<cCollideShapeNewton*>(apShapeA);
  auto* pB = dynamic_cast<cCollideShapeNewton*>(apShapeB);
  if (pA == nullptr || pB == nullptr) {
    Error(eLogLabel_Physics, "A shape test needs two shapes\n");
    return false;
  }
  // Beyond the buffers or the data's room a test never writes.
  alMaxPoints = std::min({alMaxPoints, kCollidePoints, static_cast<int>(aCollideData.mvContactPoints.size())});
  // With no room for a point the shapes are not tested at all, and the answer is false even if
  // they overlap.
  if (alMaxPoints < 1) return false;
  // The calling thread's own: job threads test shapes at once, whatever index they pass.
  thread_local float tvPositions[kCollidePoints * 3], tvNormals[kCollidePoints * 3], tvDepths[kCollidePoints];
  float* pPositions = tvPositions;
  float* pNormals = tvNormals;
  float* pDepths = tvDepths;

  // Tests one pair of simple shapes, writes its points from slot alFirst on and returns how many
  // it wrote. The thread's buffers are filled from their start on each call, so the points must be
  // copied out before the next one.
  auto collide = [&](cCollideShapeNewton* apSubA, const cMatrixf& a_mtxSubA, cCollideShapeNewton* apSubB,
                     const cMatrixf& a_mtxSubB, int alBudget, int alFirst) {
    const cMatrixf mtxA = LibraryMatrix(a_mtxSubA), mtxB = LibraryMatrix(a_mtxSubB);
    const int lHits = mpLibrary->NewtonCollisionCollide(mpNewtonWorld, alBudget, apSubA->GetNewtonCollision(),
                                                        &mtxA.m[0][0], apSubB->GetNewtonCollision(), &mtxB.m[0][0],
                                                        pPositions, pNormals, pDepths, alThreadIndex);
    // Held to the budget, so a larger number from the library cannot carry the writing past the
    // caller's slots.
    const int lCount = std::min(alBudget, lHits);
    for (int i = 0; i < lCount; ++i) {
      cCollidePoint& point = aCollideData.mvContactPoints[static_cast<size_t>(alFirst + i)];
      point.mvPoint = Vec(pPositions + 3 * i);
      point.mvNormal = Vec(pNormals + 3 * i);
      point.mfDepth = pDepths[i];
    }
    return std::max(lCount, 0);
  };

  int lCount = 0;
  bool bTouch = false;
  if (apShapeA->GetType() != eCollideShapeType_Compound && apShapeB->GetType() != eCollideShapeType_Compound) {
    lCount = collide(pA, a_mtxA, pB, a_mtxB, alMaxPoints, 0);
    // The data is left as it was here, so callers must go by the returned value and not by
    // mlNumOfPoints.
    if (lCount < 1) return false;
    bTouch = true;
  } else {
    // A compound's parts carry their offsets in their own collisions.
    for (int i = 0; i < apShapeA->GetSubShapeNum() && !(bTouch && lCount >= alMaxPoints); ++i) {
      auto* pSubA = static_cast<cCollideShapeNewton*>(apShapeA->GetSubShape(i));
      for (int j = 0; j < apShapeB->GetSubShapeNum(); ++j) {
        auto* pSubB = static_cast<cCollideShapeNewton*>(apShapeB->GetSubShape(j));
        // Each pair gets the room that is left and writes behind the earlier points: with 10 in
        // all and 4 used by the first pair, the next has a budget of 6 and starts at slot 4.
        const int lHits = collide(pSubA, a_mtxA, pSubB, a_mtxB, alMaxPoints - lCount, lCount);
        if (lHits <= 0) continue;
        bTouch = true;
        lCount += lHits;
        // Leaves the inner loop only; the condition of the outer one ends the search.
        if (alMaxPoints - lCount < 1) break;
      }
    }
  }
  aCollideData.mlNumOfPoints = lCount;
  // A mesh or height map is a surface whose origin need not lie behind it, so its centre cannot
  // tell which way a normal should point.
  if (abCorrectNormalDirection && apShapeA->GetType() != eCollideShapeType_Mesh &&
      apShapeA->GetType() != eCollideShapeType_HeightMap) {
    const cVector3f vCentre = a_mtxA.GetTranslation();
    for (int i = 0; i < lCount; ++i) {
      cCollidePoint& point = aCollideData.mvContactPoints[static_cast<size_t>(i)];
      // Turns normals towards A's centre. With the centre at the origin, a point at (0, 1, 0) with
      // normal (0, 1, 0) gives a product of 1, so the normal becomes (0, -1, 0); one that already
      // points inwards gives a negative product and stays.
      if (cMath::Vector3Dot(point.mvPoint - vCentre, point.mvNormal) > 0) point.mvNormal = point.mvNormal * -1.0f;
    }
  }
  return bTouch;
}

}  // namespace vyke
