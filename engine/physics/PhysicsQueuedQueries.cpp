/*
 * A query moves from a queue list to an in-progress list and then out to its callback. Queue
 * checks a record and takes it over; Run gives it a cost, and AddJobs points each job slot at one
 * stretch of the sorted records. The jobs write their results straight into the records, which
 * Deliver hands back once the jobs have finished. CreateJobs has to come before Run, which
 * otherwise returns with everything still queued.
 */
#include "engine/physics/PhysicsQueuedQueries.h"

#include <algorithm>
#include <numeric>

#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsQueryBalance.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

float SquaredLength(const cVector3f& av) { return av.x * av.x + av.y * av.y + av.z * av.z; }

// Serves both levels: the hit of a single ray, and whether any cast ray of a group hit. Mode None
// matches neither test and so never stops.
bool Stops(int alMode, bool abHit) {
  return (alMode == ePhysicsRayQueryStop_OnHit && abHit) || (alMode == ePhysicsRayQueryStop_OnMiss && !abHit);
}

}  // namespace

// Releases the copies that cShapeQueueCallback::OnCollide made.
cPhysicsWorldCollisionQuery::~cPhysicsWorldCollisionQuery() {
  for (cCollideData* pData : mvCollideData) pData->Release();
}

// ---- Jobs ----

void cQueuedAABBJob::Execute(int alThreadId) {
  (void)alThreadId;
  for (int i = 0; i < mlCount; ++i)
    mpWorld->GetBodiesInAABB(mpRecords[i]->mvMin, mpRecords[i]->mvMax, mpRecords[i]->mvBodies);
}

void cQueuedRayCastJob::Execute(int alThreadId) {
  for (int i = 0; i < mlCount; ++i) {
    cPhysicsRayQuery& record = *mpRecords[i];
    // Sizing the results up front leaves an empty result for rays that are not cast and keeps the
    // addresses handed to the callback below valid.
    record.mvResults.assign(record.mvOrigins.size(), cPhysicsRayQueryResult());
    // Groups are numbered in a pass of their own because the casting loops can stop early. Sizes 2
    // and 3 number the results 0, 0, 1, 1, 1.
    size_t lRay = 0;
    for (size_t g = 0; g < record.mvGroupSizes.size(); ++g)
      for (unsigned r = 0; r < record.mvGroupSizes[g]; ++r) record.mvResults[lRay++].mlGroup = static_cast<int>(g);

    cRayQueueCallback callback;
    callback.mpCallback = record.mpCallback;
    callback.mlUserValue = record.mlUserValue;
    size_t lGroupStart = 0;
    for (size_t g = 0; g < record.mvGroupSizes.size(); ++g) {
      bool bGroupHit = false;
      for (size_t r = lGroupStart; r < lGroupStart + record.mvGroupSizes[g]; ++r) {
        callback.mpResult = &record.mvResults[r];
        mpWorld->CastRay(&callback, record.mvOrigins[r], record.mvEnds[r], record.mbCalcDist, record.mbCalcNormal,
                         record.mbCalcPoint, record.mbUsePrefilter, alThreadId);
        const bool bHit = !record.mvResults[r].mvBodies.empty();
        bGroupHit = bGroupHit || bHit;
        if (Stops(record.mlRayStopMode, bHit)) break;
      }
      if (Stops(record.mlGroupStopMode, bGroupHit)) break;
      // Moves on by the full group size even when the ray mode cut the group short. With sizes 2
      // and 3 and a hit on ray 0 in OnHit mode, ray 1 is skipped and the next group still starts
      // at ray 2.
      lGroupStart += record.mvGroupSizes[g];
    }
  }
}

void cQueuedWorldCollisionJob::Execute(int alThreadId) {
  for (int i = 0; i < mlCount; ++i) {
    cPhysicsWorldCollisionQuery& record = *mpRecords[i];
    cShapeQueueCallback callback(&record);
    mpWorld->CheckShapeWorldCollision(&record.mvPushVector, record.mpShape, record.m_mtxTransform, record.mpSkipBody,
                                      record.mbSkipStatic, record.mbIsCharacter, &callback, record.mbCollideCharacter,
                                      record.mlMinPushStrength, record.mlCollideFlags, alThreadId);
  }
}

bool cRayQueueCallback::BeforeIntersect(iPhysicsBody* apBody) {
  return mpCallback->BeforeIntersect(apBody, mlUserValue);
}

bool cRayQueueCallback::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  mpResult->mvBodies.push_back(apBody);
  mpResult->mvParams.push_back(*apParams);
  return true;
}

// Both vectors grow together, so the same index in each belongs to one body.
void cShapeQueueCallback::OnCollide(iPhysicsBody* apBody, cCollideData* apCollideData) {
  mpRecord->mvBodies.push_back(apBody);
  mpRecord->mvCollideData.push_back(new cCollideData(*apCollideData));
}

// ---- The queues ----

cPhysicsQueuedQueries::~cPhysicsQueuedQueries() { Clear(); }

// The job vectors are not resized again, so the job addresses that AddJobs passes on stay valid. A
// count of 0 or less sets nothing, and a later call can still make the jobs.
void cPhysicsQueuedQueries::CreateJobs(int alSlots) {
  if (mlSlotCount > 0 || alSlots <= 0) return;
  mlSlotCount = alSlots;
  mvAABBJobs.resize(static_cast<size_t>(alSlots));
  mvRayJobs.resize(static_cast<size_t>(alSlots));
  mvCollisionJobs.resize(static_cast<size_t>(alSlots));
}

// A refused record is destroyed along with apQuery, so the caller can't queue it again.
bool cPhysicsQueuedQueries::Queue(std::unique_ptr<cPhysicsAABBQuery> apQuery) {
  if (apQuery == nullptr || apQuery->mpCallback == nullptr) {
    Error(eLogLabel_Physics, "Queued box query without a callback was refused\n");
    return false;
  }
  mlstAABBQueue.push_back(std::move(apQuery));
  return true;
}

bool cPhysicsQueuedQueries::Queue(std::unique_ptr<cPhysicsRayQuery> apQuery) {
  if (apQuery == nullptr || apQuery->mpCallback == nullptr) {
    Error(eLogLabel_Physics, "Queued ray batch without a callback was refused\n");
    return false;
  }
  // Execute walks origins, ends and results by the group sizes alone, so a mismatch would read
  // past a vector. Groups of 2 and 3 need exactly 5 origins and 5 ends.
  const size_t lGrouped = std::accumulate(apQuery->mvGroupSizes.begin(), apQuery->mvGroupSizes.end(), size_t(0));
  if (apQuery->mvOrigins.size() != apQuery->mvEnds.size() || lGrouped != apQuery->mvOrigins.size()) {
    Error(eLogLabel_Physics, "Queued ray batch with %d origins, %d ends and %d rays in groups was refused\n",
          static_cast<int>(apQuery->mvOrigins.size()), static_cast<int>(apQuery->mvEnds.size()),
          static_cast<int>(lGrouped));
    return false;
  }
  mlstRayQueue.push_back(std::move(apQuery));
  return true;
}

bool cPhysicsQueuedQueries::Queue(std::unique_ptr<cPhysicsWorldCollisionQuery> apQuery) {
  // Run reads the shape's size for the cost and the record holds a plain pointer, so the shape
  // must live until the run is over.
  if (apQuery == nullptr || apQuery->mpCallback == nullptr || apQuery->mpShape == nullptr) {
    Error(eLogLabel_Physics, "Queued world collision test without a callback or shape was refused\n");
    return false;
  }
  mlstCollisionQueue.push_back(std::move(apQuery));
  return true;
}

template <class tRecord, class tJob>
void cPhysicsQueuedQueries::AddJobs(std::list<std::unique_ptr<tRecord>>& alstRecords, std::vector<tRecord*>& avSorted,
                                    std::vector<tJob>& avJobs, std::vector<int>& avSplit,
                                    cJobManager* apJobManager) {
  avSorted.clear();
  // Only these pointers are sorted. The list keeps its order and its ownership, so Deliver calls
  // back in queue order, not by cost.
  for (auto& pRecord : alstRecords) avSorted.push_back(pRecord.get());
  std::stable_sort(avSorted.begin(), avSorted.end(),
                   [](const tRecord* a, const tRecord* b) { return a->mfCost > b->mfCost; });
  std::vector<float> vCosts;
  vCosts.reserve(avSorted.size());
  for (const tRecord* pRecord : avSorted) vCosts.push_back(pRecord->mfCost);
  avSplit = cPhysicsQueryBalance::Distribute(vCosts, mlSlotCount);
  size_t lNext = 0;
  for (size_t i = 0; i < avSplit.size(); ++i) {
    tJob& job = avJobs[i];
    job.mpWorld = mpWorld;
    // A split of 1 and 3 gives job 0 the record at index 0 and job 1 those at 1 to 3. The jobs
    // point into avSorted, which must not change until they are done.
    job.mpRecords = avSorted.data() + lNext;
    job.mlCount = avSplit[i];
    lNext += static_cast<size_t>(avSplit[i]);
    apJobManager->AddJob(&job, false);
  }
}

void cPhysicsQueuedQueries::Run(cJobManager* apJobManager) {
  if (apJobManager == nullptr || mlSlotCount == 0) return;
  if (mlstAABBQueue.empty() && mlstRayQueue.empty() && mlstCollisionQueue.empty()) return;

  // Records queued from here on (by the result callbacks) wait for the next run.
  mlstAABBInProgress.splice(mlstAABBInProgress.end(), mlstAABBQueue);
  mlstRayInProgress.splice(mlstRayInProgress.end(), mlstRayQueue);
  mlstCollisionInProgress.splice(mlstCollisionInProgress.end(), mlstCollisionQueue);
  // Costs only have to compare within one kind, since each kind is split on its own. Boxes use the
  // squared diagonal, so 1 by 2 by 2 costs 9; a batch adds up its squared ray lengths, so rays of
  // 3 and 4 cost 25.
  for (auto& pRecord : mlstAABBInProgress) pRecord->mfCost = SquaredLength(pRecord->mvMax - pRecord->mvMin);
  for (auto& pRecord : mlstRayInProgress) {
    pRecord->mfCost = 0;
    for (size_t i = 0; i < pRecord->mvOrigins.size(); ++i)
      pRecord->mfCost += SquaredLength(pRecord->mvEnds[i] - pRecord->mvOrigins[i]);
  }
  for (auto& pRecord : mlstCollisionInProgress) pRecord->mfCost = pRecord->mpShape->GetSize().x;

  AddJobs(mlstAABBInProgress, mvSortedAABB, mvAABBJobs, mvLastAABBSplit, apJobManager);
  AddJobs(mlstRayInProgress, mvSortedRay, mvRayJobs, mvLastRaySplit, apJobManager);
  AddJobs(mlstCollisionInProgress, mvSortedCollision, mvCollisionJobs, mvLastCollisionSplit, apJobManager);
  // All three kinds are added before the start, so they share one run. The wait must end before
  // the sorted pointers are cleared and the records delivered.
  apJobManager->StartJobs();
  apJobManager->WaitForAllJobs();
  mvSortedAABB.clear();
  mvSortedRay.clear();
  mvSortedCollision.clear();
  Deliver();
}

// A callback may clear the queries: each record leaves its list before its callback runs, and
// delivery ends when the lists are empty.
void cPhysicsQueuedQueries::Deliver() {
  while (!mlstAABBInProgress.empty()) {
    std::unique_ptr<cPhysicsAABBQuery> pRecord = std::move(mlstAABBInProgress.front());
    mlstAABBInProgress.pop_front();
    // The record is freed at the end of this turn, so a callback must copy or move out any bodies
    // it wants to keep.
    pRecord->mpCallback->OnAABBQueryResult(pRecord->mvBodies, pRecord->mlUserValue);
  }
  while (!mlstRayInProgress.empty()) {
    std::unique_ptr<cPhysicsRayQuery> pRecord = std::move(mlstRayInProgress.front());
    mlstRayInProgress.pop_front();
    pRecord->mpCallback->OnRayQueryResults(pRecord->mvResults, pRecord->mlUserValue);
  }
  while (!mlstCollisionInProgress.empty()) {
    std::unique_ptr<cPhysicsWorldCollisionQuery> pRecord = std::move(mlstCollisionInProgress.front());
    mlstCollisionInProgress.pop_front();
    pRecord->mpCallback->OnWorldCollisionResult(pRecord->mvPushVector, pRecord->mvBodies, pRecord->mvCollideData,
                                                pRecord->mlUserValue);
  }
}

// Must not run while jobs do, as they hold plain pointers to these records.
void cPhysicsQueuedQueries::Clear() {
  mlstAABBQueue.clear();
  mlstRayQueue.clear();
  mlstCollisionQueue.clear();
  mlstAABBInProgress.clear();
  mlstRayInProgress.clear();
  mlstCollisionInProgress.clear();
}

}  // namespace vyke
