/*
 * Keeps the bodies, joints, shapes, materials, ropes, cloths and controllers of a physics world,
 * and does the part of its work that does not depend on the solver. PostUpdate drives a step:
 * controllers, ropes and cloths, pending static moves and characters come first, then Simulate,
 * then joints, bodies and queued queries. Two sets, of moving bodies and of their joints, limit
 * the work after the solver, and destruction has to keep them, the lists and the id containers in
 * agreement. Shape tests against the world collect bodies by bounding box, filter them and merge
 * their contacts into one push vector.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterBodyJob.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsController.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsQueuedQueries.h"
#include "engine/physics/PhysicsRayCallback.h"
#include "engine/physics/SurfaceData.h"
#include "engine/system/JobManager.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

// Each id container has two spaces: bodies and joints get ids from space 0 until the world is
// compiled and from space 1 afterwards.
iPhysicsWorld::iPhysicsWorld()
    : mpQueuedQueries(std::make_unique<cPhysicsQueuedQueries>(this)),
      mBodyIDs(2, nullptr),
      mJointIDs(2, nullptr),
      mCharacterBodyIDs(2, nullptr) {}

// Deletes none of the objects held by raw pointer in the lists, so DestroyAll has to run before
// the world goes.
iPhysicsWorld::~iPhysicsWorld() = default;

void iPhysicsWorld::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iScriptableBaseClass::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  alstMemberVars.emplace_back("iPhysicsWorld", "mvGravity", alLevel, MemberOffset(mvGravity), sizeof(mvGravity),
                              eSavedVarType_Vector3f);
}

// ---- Materials ----

iPhysicsMaterial* iPhysicsWorld::CreateMaterial(const tString& asName) {
  // A material's id is its index in mvMaterials, so the current count is the next free id. Taking
  // a single material out of the middle would shift the ids of those after it.
  if (GetMaterialNum() >= kMaxMaterials) {
    Error(eLogLabel_Physics, "Max limit of 256 materials has been reached! Could not create material '%s'\n",
          asName.c_str());
    return nullptr;
  }
  auto* pMaterial = new iPhysicsMaterial(asName, GetMaterialNum());
  AddMaterial(pMaterial);
  return pMaterial;
}

// The vector owns the material; the name map only points to it. The material has to be added right
// after it got its id, or id and index no longer match.
void iPhysicsWorld::AddMaterial(iPhysicsMaterial* apMaterial) {
  mmapMaterials.emplace(apMaterial->GetName(), apMaterial);
  mvMaterials.emplace_back(apMaterial);
}

iPhysicsMaterial* iPhysicsWorld::GetMaterialFromName(const tString& asName) const {
  // An unknown name gives null. The preloaded flag is set only once there is surface data, so a
  // material that gets its surface later is still preloaded by a later lookup.
  auto it = mmapMaterials.find(asName);
  if (it == mmapMaterials.end()) return nullptr;
  iPhysicsMaterial* pMaterial = it->second;
  // The first lookup of a material with surface data lets the surface load what it plays.
  if (!pMaterial->GetPreloaded() && pMaterial->GetSurfaceData()) {
    pMaterial->GetSurfaceData()->PreloadData();
    pMaterial->SetPreloaded(true);
  }
  return pMaterial;
}

iPhysicsMaterial* iPhysicsWorld::GetMaterialFromId(int alId) const {
  return alId < 0 || alId >= GetMaterialNum() ? nullptr : mvMaterials[static_cast<size_t>(alId)].get();
}

// ---- Ids ----

void iPhysicsWorld::AssignBodyID(iPhysicsBody* apBody) {
  // An old id is given up first, so that the container does not hold the body under two ids.
  if (apBody->GetID() != tID_Invalid) mBodyIDs.RemoveID(apBody->GetID());
  apBody->SetID(mBodyIDs.AddObject(apBody, mbCompiled ? 1 : 0));
}

void iPhysicsWorld::AssignJointID(iPhysicsJoint* apJoint) {
  if (apJoint->GetID() != tID_Invalid) mJointIDs.RemoveID(apJoint->GetID());
  apJoint->SetID(mJointIDs.AddObject(apJoint, mbCompiled ? 1 : 0));
}

void iPhysicsWorld::RemoveBodyID(iPhysicsBody* apBody) {
  const tID id = apBody->GetID();
  // The body's id is reset only if the container really held it. Otherwise the id is left as it
  // was and the log tells the two cases apart: no id at all, or an id the container does not know.
  if (mBodyIDs.RemoveID(id)) {
    apBody->SetID(tID_Invalid);
  } else if (id == tID_Invalid) {
    Error(eLogLabel_Physics,
          "Could not remove body %s from ID container, it has already been deleted or has never been added to it\n",
          apBody->GetName().c_str());
  } else {
    Error(eLogLabel_Physics, "Could not remove body %s from ID container with id (space, unique, location) (%u, %u, %u)\n",
          apBody->GetName().c_str(), static_cast<unsigned>(static_cast<uint8_t>(id.mlSpace)),
          static_cast<unsigned>(id.mlCheck), static_cast<unsigned>(id.mlIndex));
  }
}

void iPhysicsWorld::RemoveJointID(iPhysicsJoint* apJoint) {
  const tID id = apJoint->GetID();
  if (mJointIDs.RemoveID(id)) {
    apJoint->SetID(tID_Invalid);
  } else if (id == tID_Invalid) {
    Error(eLogLabel_Physics,
          "Could not remove joint %s from ID container, it has already been deleted or has never been added to it\n",
          apJoint->GetName().c_str());
  } else {
    Error(eLogLabel_Physics, "Could not remove joint %s from ID container with id (space, unique, location) (%d, %d, %d)\n",
          apJoint->GetName().c_str(), static_cast<int>(static_cast<uint8_t>(id.mlSpace)),
          static_cast<int>(id.mlCheck), static_cast<int>(id.mlIndex));
  }
}

iPhysicsBody* iPhysicsWorld::GetPhysicsBodyFromID(const tID& aID) const {
  return static_cast<iPhysicsBody*>(mBodyIDs.GetObject(aID));
}

iPhysicsJoint* iPhysicsWorld::GetPhysicsJointFromID(const tID& aID) const {
  return static_cast<iPhysicsJoint*>(mJointIDs.GetObject(aID));
}

// Gives a body a particular id. The wanted place is taken before the old id is released, so if the
// container refuses it the body keeps its present id and stays reachable. Asking for the id it
// already has changes nothing.
void iPhysicsWorld::SetBodyID(iPhysicsBody* apBody, uint32_t alSpace, uint32_t alInner, uint32_t alLocation) {
  if (apBody == nullptr) return;
  const tID wanted(alSpace, alInner, alLocation);
  if (apBody->GetID() == wanted || !mBodyIDs.AddObjectAt(apBody, wanted)) return;
  if (apBody->GetID() != tID_Invalid) mBodyIDs.RemoveID(apBody->GetID());
  apBody->SetID(wanted);
}

void iPhysicsWorld::SetJointID(iPhysicsJoint* apJoint, uint32_t alSpace, uint32_t alInner, uint32_t alLocation) {
  if (apJoint == nullptr) return;
  const tID wanted(alSpace, alInner, alLocation);
  if (apJoint->GetID() == wanted || !mJointIDs.AddObjectAt(apJoint, wanted)) return;
  if (apJoint->GetID() != tID_Invalid) mJointIDs.RemoveID(apJoint->GetID());
  apJoint->SetID(wanted);
}

// ---- Lookups ----

namespace {
// A linear search in list order: where several items share a name, the first one in the list is
// returned, and null if there is none.
template <class T, class tList>
T* FirstNamed(const tList& alstItems, const tString& asName) {
  for (auto* pItem : alstItems)
    if (pItem->GetName() == asName) return pItem;
  return nullptr;
}
template <class T, class tList>
T* FirstWithUniqueID(const tList& alstItems, int alID) {
  for (auto* pItem : alstItems)
    if (pItem->GetUniqueID() == alID) return pItem;
  return nullptr;
}
}  // namespace

iPhysicsBody* iPhysicsWorld::GetBody(const tString& asName) const { return FirstNamed<iPhysicsBody>(mlstBodies, asName); }
iPhysicsJoint* iPhysicsWorld::GetJoint(const tString& asName) const {
  return FirstNamed<iPhysicsJoint>(mlstJoints, asName);
}
iPhysicsRope* iPhysicsWorld::GetRope(const tString& asName) const { return FirstNamed<iPhysicsRope>(mlstRopes, asName); }
iPhysicsCloth* iPhysicsWorld::GetCloth(const tString& asName) const {
  return FirstNamed<iPhysicsCloth>(mlstCloths, asName);
}
iPhysicsRope* iPhysicsWorld::GetRopeFromUniqueID(int alID) const {
  return FirstWithUniqueID<iPhysicsRope>(mlstRopes, alID);
}
iPhysicsCloth* iPhysicsWorld::GetClothFromUniqueID(int alID) const {
  return FirstWithUniqueID<iPhysicsCloth>(mlstCloths, alID);
}
// Compares addresses without touching the joint, so it can be asked about a pointer whose joint
// may be deleted. A newer joint at the same address would also match.
bool iPhysicsWorld::JointExists(const iPhysicsJoint* apJoint) const {
  return std::find(mlstJoints.begin(), mlstJoints.end(), apJoint) != mlstJoints.end();
}

// ---- Creation by id ----

tID iPhysicsWorld::CreateBodyID(const tString& asName, iCollideShape* apShape, float afMass) {
  // A failed creation is passed on as tID_Invalid, as in the other creators by id below.
  iPhysicsBody* pBody = CreateBody(asName, apShape, afMass);
  return pBody ? pBody->GetID() : tID_Invalid;
}

tID iPhysicsWorld::CreateJointBallID(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                     iPhysicsBody* apParent, iPhysicsBody* apChild) {
  iPhysicsJoint* pJoint = CreateJointBall(asName, avPivot, avPin, apParent, apChild);
  return pJoint ? pJoint->GetID() : tID_Invalid;
}

tID iPhysicsWorld::CreateJointHingeID(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                      iPhysicsBody* apParent, iPhysicsBody* apChild) {
  iPhysicsJoint* pJoint = CreateJointHinge(asName, avPivot, avPin, apParent, apChild);
  return pJoint ? pJoint->GetID() : tID_Invalid;
}

tID iPhysicsWorld::CreateJointSliderID(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                       iPhysicsBody* apParent, iPhysicsBody* apChild) {
  iPhysicsJoint* pJoint = CreateJointSlider(asName, avPivot, avPin, apParent, apChild);
  return pJoint ? pJoint->GetID() : tID_Invalid;
}

tID iPhysicsWorld::CreateCharacterBodyID(const tString& asName, const cVector3f& avSize) {
  iCharacterBody* pCharacter = CreateCharacterBody(asName, avSize);
  return pCharacter ? pCharacter->GetID() : tID_Invalid;
}

// ---- Destruction ----

void iPhysicsWorld::TearDownBody(iPhysicsBody* apBody) {
  // The caller has already taken the body off mlstBodies; this removes the other references. The
  // body must leave the update set before it is deleted, or the next PostUpdate would walk over a
  // dangling pointer.
  if (apBody->GetIsInUpdateSet()) {
    msetUpdateBodies.erase(apBody);
    apBody->SetIsInUpdateSet(false);
  }
  apBody->Destroy();
  RemoveBodyID(apBody);
  // During a contact pass the body may still be referred to by contacts not yet handled, so its
  // memory is kept until EndContactPass. Until then IsBodyGone tells that it is only a shell, with
  // its id already released.
  if (mbInContactPass) {
    mvGoneBodies.push_back(apBody);
    return;
  }
  delete apBody;
}

void iPhysicsWorld::EndContactPass() {
  // Cleared before the deletions, so that a body torn down from now on is deleted at once and not
  // appended to the list being walked.
  mbInContactPass = false;
  for (iPhysicsBody* pBody : mvGoneBodies) delete pBody;
  mvGoneBodies.clear();
}

bool iPhysicsWorld::IsBodyGone(const iPhysicsBody* apBody) const {
  // Outside a pass with destroyed bodies the list is empty, and the first test avoids the search.
  return !mvGoneBodies.empty() && std::find(mvGoneBodies.begin(), mvGoneBodies.end(), apBody) != mvGoneBodies.end();
}

void iPhysicsWorld::DestroyBody(iPhysicsBody* apBody) {
  // The body is looked up by address before it is read, so a pointer that is not in the list, such
  // as one already destroyed, is ignored.
  auto it = std::find(mlstBodies.begin(), mlstBodies.end(), apBody);
  if (apBody == nullptr || it == mlstBodies.end()) return;
  // The character moves by its body's shape every step: it lets go of its bodies only when it goes.
  if (apBody->GetCharacterBody()) {
    Error(eLogLabel_Physics, "Body '%s' belongs to character body '%s' and is not destroyed: destroy the character\n",
          apBody->GetName().c_str(), apBody->GetCharacterBody()->GetName().c_str());
    return;
  }
  mlstBodies.erase(it);
  TearDownBody(apBody);
}

void iPhysicsWorld::DestroyJoint(iPhysicsJoint* apJoint) {
  auto it = std::find(mlstJoints.begin(), mlstJoints.end(), apJoint);
  if (apJoint == nullptr || it == mlstJoints.end()) return;
  // Everything that refers to the joint lets go while it still exists. Leaving msetUpdateJoints
  // matters even in the middle of a step: PostUpdate walks a copy and uses the set to see which
  // joints are still there. Either body can be null.
  RemoveJointID(apJoint);
  msetUpdateJoints.erase(apJoint);
  mlstJoints.erase(it);
  for (iPhysicsBody* pBody : {apJoint->GetParentBody(), apJoint->GetChildBody()})
    if (pBody) pBody->RemoveJoint(apJoint);
  delete apJoint;
}

void iPhysicsWorld::DestroyShape(iCollideShape* apShape) {
  if (apShape == nullptr) return;
  if (apShape->GetWorld() != this) {
    Error(eLogLabel_Physics, "Trying to delete iCollideShape from a iPhysicsWorld that didnt create it\n");
    return;
  }
  // Each call gives up one use, and the last one deletes the shape. With three users, the first
  // two calls only bring the count to 2 and 1.
  apShape->DecUserCount();
  if (apShape->GetUserCount() > 0) return;
  auto it = std::find(mlstShapes.begin(), mlstShapes.end(), apShape);
  if (it == mlstShapes.end()) return;
  mlstShapes.erase(it);
  delete apShape;
}

// Removes the static bodies but leaves height maps and apKeep in place; apKeep may be null to
// spare none.
void iPhysicsWorld::DestroyStaticBodies(iPhysicsBody* apKeep) {
  for (auto it = mlstBodies.begin(); it != mlstBodies.end();) {
    iPhysicsBody* pBody = *it;
    const bool bHeightField = pBody->GetShape() && pBody->GetShape()->GetType() == eCollideShapeType_HeightMap;
    if (pBody->IsStatic() && !bHeightField && pBody != apKeep) {
      // Erasing returns the next position, so the walk goes on without touching the removed entry.
      it = mlstBodies.erase(it);
      TearDownBody(pBody);
    } else {
      ++it;
    }
  }
  // Bodies and joints created from here on get ids from space 0 again.
  mbCompiled = false;
}

void iPhysicsWorld::DestroyDynamicObjects() {
  while (!mlstJoints.empty()) DestroyJoint(mlstJoints.front());
  // Joints are gone by now, as DestroyJoint has to reach their bodies to be taken off them.
  // Characters follow before the bodies, since a body may still belong to one.
  DestroyCharacterBodies(true);
  for (auto it = mlstBodies.begin(); it != mlstBodies.end();) {
    iPhysicsBody* pBody = *it;
    if (!pBody->IsStatic()) {
      it = mlstBodies.erase(it);
      TearDownBody(pBody);
    } else {
      ++it;
    }
  }
  mbCompiled = false;
}

void iPhysicsWorld::DestroyAll() {
  DestroyCharacterBodies(false);
  // Ropes detach from their bodies as they go, so they go first; the controllers before them,
  // as nothing they drive is gone yet (a joint that goes later looks its controllers up in the
  // emptied list only, without touching them).
  for (iPhysicsController* pController : mlstControllers) delete pController;
  mlstControllers.clear();
  for (iPhysicsRope* pRope : mlstRopes) delete pRope;
  mlstRopes.clear();
  for (iPhysicsCloth* pCloth : mlstCloths) delete pCloth;
  mlstCloths.clear();
  // The bodies are destroyed from a copy with the member list already empty, so a lookup made
  // meanwhile finds no half-destroyed body. Ids and the update set are not cleaned body by body as
  // in TearDownBody, but cleared as a whole below.
  const tPhysicsBodyList lstBodies = mlstBodies;
  mlstBodies.clear();
  for (iPhysicsBody* pBody : lstBodies) {
    pBody->Destroy();
    delete pBody;
  }
  msetUpdateBodies.clear();
  // Shapes made of others release their parts as they go; delete from the newest.
  while (!mlstShapes.empty()) {
    iCollideShape* pShape = mlstShapes.back();
    // Taken off the list before deletion, because releasing its parts can change the list while
    // the destructor runs.
    mlstShapes.pop_back();
    delete pShape;
  }
  for (iPhysicsJoint* pJoint : mlstJoints) delete pJoint;
  mlstJoints.clear();
  msetUpdateJoints.clear();
  mmapMaterials.clear();
  mvMaterials.clear();
  mBodyIDs.Clear();
  mJointIDs.Clear();
  mCharacterBodyIDs.Clear();
  ClearQueuedQueries();
}

// ---- Ropes, cloth and controllers ----

void iPhysicsWorld::DestroyRope(iPhysicsRope* apRope) {
  // A rope that is not in the list is ignored, so destroying it twice does nothing; cloths and
  // controllers are handled the same way.
  auto it = std::find(mlstRopes.begin(), mlstRopes.end(), apRope);
  if (it == mlstRopes.end()) return;
  mlstRopes.erase(it);
  delete apRope;
}

void iPhysicsWorld::DestroyCloth(iPhysicsCloth* apCloth) {
  auto it = std::find(mlstCloths.begin(), mlstCloths.end(), apCloth);
  if (it == mlstCloths.end()) return;
  mlstCloths.erase(it);
  delete apCloth;
}

void iPhysicsWorld::DestroyController(iPhysicsController* apController) {
  auto it = std::find(mlstControllers.begin(), mlstControllers.end(), apController);
  if (it == mlstControllers.end()) return;
  mlstControllers.erase(it);
  // Any joint may be using the controller, so all are told to drop it before it is deleted.
  for (iPhysicsJoint* pJoint : mlstJoints) pJoint->RemoveController(apController);
  delete apController;
}

// Checks the arguments before any particle is made: a side needs two particles to have a length
// between them, and the upper bound limits how many a script can ask for. NaN and infinite sizes
// are refused, while zero and negative ones pass.
bool iPhysicsWorld::CheckClothArgs(const tString& asName, const cVector2f& avSize, int alDimension) const {
  if (alDimension < 2 || alDimension > kMaxClothDimension) {
    Error(eLogLabel_Physics, "Cloth '%s' needs 2 to %d particles a side, not %d\n", asName.c_str(),
          kMaxClothDimension, alDimension);
    return false;
  }
  if (!std::isfinite(avSize.x) || !std::isfinite(avSize.y)) {
    Error(eLogLabel_Physics, "Cloth '%s' has no finite size\n", asName.c_str());
    return false;
  }
  return true;
}

// ---- The step ----

void iPhysicsWorld::AddBodyToUpdateSet(iPhysicsBody* apBody) {
  // The flag on the body mirrors its membership, which makes repeated calls cheap. Whoever takes a
  // body out of the set must clear the flag too, or this test keeps it out from then on. The mutex
  // guards the insertion against other threads that add bodies.
  if (apBody == nullptr || apBody->GetIsInUpdateSet()) return;
  std::lock_guard<std::mutex> lock(mUpdateSetMutex);
  msetUpdateBodies.insert(apBody);
  apBody->SetIsInUpdateSet(true);
}

// Runs one step of the world. The step is tested as "not at least 0" because NaN fails every
// comparison and is refused that way along with negative values; a step of 0 is accepted.
void iPhysicsWorld::PostUpdate(float afTimeStep) {
  // Checked before anything steps: ropes, cloth and controllers fed such a step turn NaN for good.
  if (!(afTimeStep >= 0) || !std::isfinite(afTimeStep)) {
    Error(eLogLabel_Physics, "A physics step of %g is refused\n", static_cast<double>(afTimeStep));
    return;
  }
  // A limit of 0 or less means none. With a limit of 0.05, a step of 0.2 runs as 0.05 and the
  // remaining 0.15 is dropped, not caught up later.
  const float fLongest = GetLongestStep();
  if (fLongest > 0 && afTimeStep > fLongest) {
    Warning(eLogLabel_Physics, 1, "A physics step of %g is cut to %g\n", static_cast<double>(afTimeStep),
            static_cast<double>(fLongest));
    afTimeStep = fLongest;
  }
  for (iPhysicsController* pController : mlstControllers) pController->Update(afTimeStep);
  for (iPhysicsRope* pRope : mlstRopes)
    if (pRope->GetActive()) pRope->Update(afTimeStep);
  for (iPhysicsCloth* pCloth : mlstCloths)
    if (pCloth->GetActive()) pCloth->Update(afTimeStep);

  // The set changes while the bodies update (static moves add, the solver adds): walk copies.
  // Only a pending static move has work before the step, and only a static move sets one.
  std::vector<iPhysicsBody*> vBodies;
  for (iPhysicsBody* pBody : msetUpdateBodies)
    if (pBody->GetStaticMovePending()) vBodies.push_back(pBody);
  for (iPhysicsBody* pBody : vBodies) pBody->UpdateBeforeSimulate(afTimeStep);

  // Comes after the pending static moves, so that characters meet those bodies at their new
  // places.
  UpdateCharacterBodies(afTimeStep);

  // Asking a body whether it is still active leaves the set as it is.
  for (auto it = msetUpdateBodies.begin(); it != msetUpdateBodies.end();) {
    iPhysicsBody* pBody = *it;
    if (pBody->IsStillActive()) {
      ++it;
      continue;
    }
    // Flag and set change together, so that AddBodyToUpdateSet can let the body in again when it
    // next moves.
    it = msetUpdateBodies.erase(it);
    pBody->SetIsInUpdateSet(false);
  }

  Simulate(afTimeStep);

  // The joints of the moving bodies join the joint set and stay in it while their update asks
  // for more (a move sound still fading after the bodies came to rest); a broken one goes now.
  for (iPhysicsBody* pBody : msetUpdateBodies)
    for (int i = 0; i < pBody->GetJointNum(); ++i) msetUpdateJoints.insert(pBody->GetJoint(i));
  // Walks a copy, because updating or breaking a joint can take entries out of the set.
  const std::vector<iPhysicsJoint*> vJoints(msetUpdateJoints.begin(), msetUpdateJoints.end());
  for (iPhysicsJoint* pJoint : vJoints) {
    // A callback of an earlier joint may have destroyed this one.
    if (msetUpdateJoints.count(pJoint) == 0) continue;
    if (!pJoint->UpdateAfterSimulate()) {
      // This is no final exit: while one of its bodies is still in the update set, the loop above
      // inserts the joint again in the next step.
      msetUpdateJoints.erase(pJoint);
      continue;
    }
    if (pJoint->CheckBreakage()) DestroyJoint(pJoint);
  }

  // Copied afresh, after the solver may have added bodies and the joint callbacks may have
  // destroyed some; the copy from before the step could hold deleted ones.
  vBodies.assign(msetUpdateBodies.begin(), msetUpdateBodies.end());
  for (iPhysicsBody* pBody : vBodies) pBody->UpdateAfterSimulate(afTimeStep);

  // Last, so that the queued queries see the bodies where this step has left them.
  RunQueuedQueries();
}

// ---- Queued queries ----

void iPhysicsWorld::SetWorld(cWorld* apWorld, cJobManager* apJobManager) {
  mpWorld = apWorld;
  mpJobManager = apJobManager;
  // Four job slots for each worker and four more: 3 workers give 4 * (3 + 1) = 16. Without a job
  // manager no slots are created here.
  if (apJobManager) mpQueuedQueries->CreateJobs(4 * (static_cast<int>(apJobManager->GetWorkerCount()) + 1));
}

int iPhysicsWorld::GetJobSlotCount() const { return mpQueuedQueries->GetJobSlotCount(); }

bool iPhysicsWorld::QueueAABBQuery(std::unique_ptr<cPhysicsAABBQuery> apQuery) {
  return mpQueuedQueries->Queue(std::move(apQuery));
}

bool iPhysicsWorld::QueueRayQuery(std::unique_ptr<cPhysicsRayQuery> apQuery) {
  return mpQueuedQueries->Queue(std::move(apQuery));
}

bool iPhysicsWorld::QueueWorldCollisionQuery(std::unique_ptr<cPhysicsWorldCollisionQuery> apQuery) {
  return mpQueuedQueries->Queue(std::move(apQuery));
}

void iPhysicsWorld::VariableUpdate(float afTimeStep) {
  (void)afTimeStep;
  // Also run outside the fixed step, so queries queued since then need not wait for the next
  // PostUpdate. The time step plays no part.
  RunQueuedQueries();
}

void iPhysicsWorld::RunQueuedQueries() { mpQueuedQueries->Run(mpJobManager); }

void iPhysicsWorld::ClearQueuedQueries() { mpQueuedQueries->Clear(); }

// ---- Queries ----

namespace {
// The size getters return references, so the value has to outlive the call. Here both corners are
// zero, which means that no world size is kept.
const cVector3f kNoWorldSize(0, 0, 0);
}  // namespace

const cVector3f& iPhysicsWorld::GetWorldSizeMin() const { return kNoWorldSize; }
const cVector3f& iPhysicsWorld::GetWorldSizeMax() const { return kNoWorldSize; }

void iPhysicsWorld::SetNumberOfThreads(int alThreads) {
  if (alThreads <= 0) return;
  // Zero and negative counts have been ignored; larger ones are capped. If 16 are asked for and 8
  // is the maximum, the solver is set to 8, and left alone if it already runs with 8.
  alThreads = std::min(alThreads, GetMaxNumberOfThreads());
  if (alThreads != GetNumberOfThreads()) SetSolverThreads(alThreads);
}

void iPhysicsWorld::FadeoutAllLoopSounds(float afFadeSpeed) {
  // The scene world may have deleted a sound already, so its existence is checked with the
  // creation id before it is touched. The bodies and joints forget their sound in either case.
  auto fade = [&](cSoundEntity* apEntity, int alID) {
    if (apEntity && mpWorld && mpWorld->SoundEntityExists(apEntity, alID)) apEntity->FadeOut(afFadeSpeed);
  };
  for (iPhysicsBody* pBody : mlstBodies) {
    fade(pBody->GetRollSoundEntity(), pBody->GetRollSoundEntityID());
    pBody->SetRollSoundEntity(nullptr);
    fade(pBody->GetScrapeSoundEntity(), pBody->GetScrapeSoundEntityID());
    pBody->SetScrapeSoundEntity(nullptr);
  }
  for (iPhysicsJoint* pJoint : mlstJoints) {
    fade(pJoint->GetMoveSoundEntity(), pJoint->GetMoveSoundEntityID());
    pJoint->SetMoveSoundEntity(nullptr);
  }
}

void iPhysicsWorld::EnableBodiesInAABB(const cVector3f& avMin, const cVector3f& avMax, bool abEnabled) {
  // The flag is read: a call with false asks for nothing to be woken, and waking the bodies all
  // the same would start what the caller meant to leave at rest.
  if (!abEnabled) return;
  std::vector<iPhysicsBody*> vBodies;
  GetBodiesInAABB(avMin, avMax, vBodies);
  // Bodies without mass are static and have nothing to wake up for.
  for (iPhysicsBody* pBody : vBodies)
    if (pBody->GetMass() > 0) pBody->Enable();
}

namespace {

// The scratch of the shape tests against the world running on this thread, one per nesting level
// (a callback may test again). Kept for the thread's life: a collide data, its points and a
// bounding volume are script objects, and each one made registers as a live object under a lock
// that all threads share, which would serialise the character steps of the job threads.
struct cShapeTestScratch {
  // Matches the 32 points that CheckShapeWorldCollision asks for; the two numbers have to change
  // together.
  cShapeTestScratch() { mData.SetMaxSize(32); }
  cBoundingVolume mVolume;
  std::vector<iPhysicsBody*> mvBodies;
  cCollideData mData;
};

// Held by pointer, because a nested test can make the vector grow while an outer one still uses
// references into its own scratch. Growing moves the pointers, not the scratch objects.
thread_local std::vector<std::unique_ptr<cShapeTestScratch>> tvShapeTestScratch;
thread_local size_t tlShapeTestDepth = 0;

// The scratch of one test, emptied, for as long as the test runs.
class cShapeTestScratchLease {
 public:
  cShapeTestScratchLease() {
    // The depth is the index of the next free scratch. A first test takes entry 0, a test from its
    // callback entry 1; later tests at the same depth reuse them, so nothing new is made.
    if (tlShapeTestDepth == tvShapeTestScratch.size())
      tvShapeTestScratch.push_back(std::make_unique<cShapeTestScratch>());
    mpScratch = tvShapeTestScratch[tlShapeTestDepth++].get();
    mpScratch->mvBodies.clear();
    mpScratch->mData.mlNumOfPoints = 0;
  }
  // Leases are local variables and end in reverse order, so counting down frees the innermost
  // scratch. A copied lease would count down twice, which is why copying is deleted.
  ~cShapeTestScratchLease() { --tlShapeTestDepth; }
  cShapeTestScratchLease(const cShapeTestScratchLease&) = delete;
  cShapeTestScratchLease& operator=(const cShapeTestScratchLease&) = delete;
  cShapeTestScratch* operator->() const { return mpScratch; }

 private:
  cShapeTestScratch* mpScratch;
};

}  // namespace

bool iPhysicsWorld::CheckShapeWorldCollision(cVector3f* apPushVector, iCollideShape* apShape,
                                             const cMatrixf& a_mtxTransform, iPhysicsBody* apSkipBody,
                                             bool abSkipStatic, bool abIsCharacter,
                                             iPhysicsWorldCollisionCallback* apCallback, bool abCollideCharacter,
                                             int alMinPushStrength, int alCollideFlags, int alThreadIdx) {
  // Tests one shape against the bodies around it. A null shape returns false before the push
  // vector is reset, so the caller's value stays as it was in that case alone.
  if (apShape == nullptr) return false;
  if (apPushVector) *apPushVector = cVector3f(0, 0, 0);
  cShapeTestScratchLease scratch;
  cBoundingVolume& volume = scratch->mVolume;
  volume = apShape->GetBoundingVolume();
  // The shape's volume has a transform of its own within the shape; the given transform is applied
  // on top of it to get the box in the world.
  volume.SetTransform(cMath::MatrixMul(a_mtxTransform, volume.GetTransform()));
  std::vector<iPhysicsBody*>& vBodies = scratch->mvBodies;
  GetBodiesInAABB(volume.GetMin(), volume.GetMax(), vBodies);

  bool bCollide = false;
  cCollideData& data = scratch->mData;
  for (iPhysicsBody* pBody : vBodies) {
    // The cheap filters come before the exact shape test. A body's own character flag matters
    // twice: such bodies are skipped unless the caller wants them, and once wanted they pass the
    // static and collide tests even with mass 0 or collision switched off.
    if (!pBody->IsActive()) continue;
    if (pBody->IsCharacter() && !abCollideCharacter) continue;
    if (pBody == apSkipBody) continue;
    if (abSkipStatic && pBody->GetMass() == 0 && !pBody->IsCharacter()) continue;
    if (abIsCharacter && !pBody->GetCollideCharacter()) continue;
    if (!abIsCharacter && !pBody->GetCollide() && !pBody->IsCharacter()) continue;
    // Bodies with a push strength below the minimum are ignored, and so are those sharing no flag
    // bit with the caller: flags 6 and 4 share a bit, 6 and 1 do not.
    if (alMinPushStrength > pBody->GetPushStrength()) continue;
    if ((static_cast<uint32_t>(alCollideFlags) & pBody->GetCollideFlags()) == 0) continue;

    if (!CheckShapeCollision(apShape, a_mtxTransform, pBody->GetShape(), pBody->GetLocalMatrix(), data, 32, true,
                             alThreadIdx))
      continue;
    bCollide = true;
    // Without a push vector only the yes or no counts: the callback is not called and the points
    // are not read. A caller that wants the callback has to pass a vector.
    if (apPushVector == nullptr) continue;
    if (apCallback) apCallback->OnCollide(pBody, &data);
    for (int i = 0; i < data.GetPointNum(); ++i) {
      const cCollidePoint& point = data.GetPoint(i);
      if (!cMath::IsValidFloat(point.mvNormal.x)) continue;
      const cVector3f vPush = point.mvNormal * point.mfDepth;
      // Each axis keeps the strongest push of all points instead of their sum, so several contacts
      // with one wall do not add up. Pushes (0.1, 0, 0.3) and (-0.2, 0.05, 0.1) give (-0.2, 0.05,
      // 0.3).
      for (int a = 0; a < 3; ++a)
        if (std::fabs(vPush[a]) > std::fabs((*apPushVector)[a])) (*apPushVector)[a] = vPush[a];
    }
  }
  return bCollide;
}

bool iPhysicsWorld::CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                                        const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints,
                                        bool abCorrectNormalDirection, int alThreadIndex) {
  (void)apShapeA, (void)a_mtxA, (void)apShapeB, (void)a_mtxB, (void)alMaxPoints, (void)abCorrectNormalDirection;
  (void)alThreadIndex;
  // This version has no exact test and reports no contact. The count is still reset, because the
  // collide data is reused between bodies and could hold the points of an earlier one.
  aCollideData.mlNumOfPoints = 0;
  return false;
}

}  // namespace vyke
