#pragma once

// Queued physics queries: box queries, ray batches and shape-against-world tests that a physics
// world collects during a step and runs together as jobs on the job manager's threads, the
// work split by cost so each job gets about the same. Results go back to each query's
// callback on the thread that runs the queries, after all jobs are done.
//
// cPhysicsQueuedQueries is owned by its physics world. Queueing, running and clearing happen on
// the world's logic thread only; while the jobs run, each job touches only its own records, and
// the casts and shape tests it calls keep their state per thread.

#include <list>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsRayCallback.h"
#include "engine/system/Job.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cCollideData;
class cJobManager;
class iCollideShape;
class iPhysicsBody;
class iPhysicsWorld;

// ---- Callbacks of the three kinds, owned by whoever queues ----

class iPhysicsAABBQueryCallback {
 public:
  virtual ~iPhysicsAABBQueryCallback() = default;
  virtual void OnAABBQueryResult(std::vector<iPhysicsBody*>& avBodies, int alUserValue) = 0;
};

// One ray's hits, in the order the cast found them; empty for a ray that was not cast.
struct cPhysicsRayQueryResult {
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<cPhysicsRayParams> mvParams;
  int mlGroup = 0;
};

class iPhysicsRayQueryCallback {
 public:
  virtual ~iPhysicsRayQueryCallback() = default;
  // Runs on the job threads, for batches queued with mbUsePrefilter: it may read shared state
  // but must change nothing another thread reads. False skips the body.
  virtual bool BeforeIntersect(iPhysicsBody* apBody, int alUserValue) {
    (void)apBody, (void)alUserValue;
    return true;
  }
  virtual void OnRayQueryResults(std::vector<cPhysicsRayQueryResult>& avResults, int alUserValue) = 0;
};

class iPhysicsWorldCollisionQueryCallback {
 public:
  virtual ~iPhysicsWorldCollisionQueryCallback() = default;
  // The collide data are the query's: they are freed once this returns.
  virtual void OnWorldCollisionResult(const cVector3f& avPushVector, std::vector<iPhysicsBody*>& avBodies,
                                      std::vector<cCollideData*>& avCollideData, int alUserValue) = 0;
};

// ---- Records: filled by the caller, queued, then owned by the world until delivered ----

struct cPhysicsAABBQuery {
  iPhysicsAABBQueryCallback* mpCallback = nullptr;
  cVector3f mvMin = cVector3f(0, 0, 0);
  cVector3f mvMax = cVector3f(0, 0, 0);
  int mlUserValue = 0;
  float mfCost = 0;
  std::vector<iPhysicsBody*> mvBodies;
};

// Stop modes of a ray batch: after the first hit, after the first miss, or never.
enum ePhysicsRayQueryStop {
  ePhysicsRayQueryStop_None = 0,
  ePhysicsRayQueryStop_OnHit = 1,
  ePhysicsRayQueryStop_OnMiss = 2,
};

// Rays in consecutive groups (group sizes add up to the number of rays).
struct cPhysicsRayQuery {
  iPhysicsRayQueryCallback* mpCallback = nullptr;
  std::vector<cVector3f> mvOrigins;
  std::vector<cVector3f> mvEnds;
  std::vector<unsigned> mvGroupSizes;
  bool mbCalcDist = false;
  bool mbCalcNormal = false;
  bool mbCalcPoint = false;
  bool mbUsePrefilter = false;
  int mlUserValue = 0;
  // Stops the batch after a group (ePhysicsRayQueryStop).
  int mlGroupStopMode = ePhysicsRayQueryStop_None;
  // Stops a group after a ray (ePhysicsRayQueryStop).
  int mlRayStopMode = ePhysicsRayQueryStop_None;
  float mfCost = 0;
  std::vector<cPhysicsRayQueryResult> mvResults;
};

// A shape tested against the world as iPhysicsWorld::CheckShapeWorldCollision does.
struct cPhysicsWorldCollisionQuery {
  cPhysicsWorldCollisionQuery() = default;
  ~cPhysicsWorldCollisionQuery();
  cPhysicsWorldCollisionQuery(const cPhysicsWorldCollisionQuery&) = delete;
  cPhysicsWorldCollisionQuery& operator=(const cPhysicsWorldCollisionQuery&) = delete;

  iPhysicsWorldCollisionQueryCallback* mpCallback = nullptr;
  iCollideShape* mpShape = nullptr;
  cMatrixf m_mtxTransform = cMatrixf_Identity;
  iPhysicsBody* mpSkipBody = nullptr;
  bool mbSkipStatic = false;
  bool mbIsCharacter = false;
  bool mbCollideCharacter = true;
  int mlMinPushStrength = 0;
  int mlCollideFlags = -1;
  int mlUserValue = 0;
  float mfCost = 0;
  cVector3f mvPushVector = cVector3f(0, 0, 0);
  std::vector<iPhysicsBody*> mvBodies;
  // Copies, one per touched body, owned by the record.
  std::vector<cCollideData*> mvCollideData;
};

// ---- Jobs: each runs a contiguous run of records ----

class cQueuedAABBJob : public iJob {
 public:
  void Execute(int alThreadId) override;
  iPhysicsWorld* mpWorld = nullptr;
  cPhysicsAABBQuery** mpRecords = nullptr;
  int mlCount = 0;
};

class cQueuedRayCastJob : public iJob {
 public:
  void Execute(int alThreadId) override;
  iPhysicsWorld* mpWorld = nullptr;
  cPhysicsRayQuery** mpRecords = nullptr;
  int mlCount = 0;
};

class cQueuedWorldCollisionJob : public iJob {
 public:
  void Execute(int alThreadId) override;
  iPhysicsWorld* mpWorld = nullptr;
  cPhysicsWorldCollisionQuery** mpRecords = nullptr;
  int mlCount = 0;
};

// Records every hit of one ray into its result; the batch's filter decides what is skipped.
class cRayQueueCallback : public iPhysicsRayCallback {
 public:
  bool BeforeIntersect(iPhysicsBody* apBody) override;
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;
  cPhysicsRayQueryResult* mpResult = nullptr;
  iPhysicsRayQueryCallback* mpCallback = nullptr;
  int mlUserValue = 0;
};

// Keeps a copy of the collide data of every body a queued shape test touches.
class cShapeQueueCallback : public iPhysicsWorldCollisionCallback {
 public:
  explicit cShapeQueueCallback(cPhysicsWorldCollisionQuery* apRecord) : mpRecord(apRecord) {}
  void OnCollide(iPhysicsBody* apBody, cCollideData* apCollideData) override;

 private:
  cPhysicsWorldCollisionQuery* mpRecord;
};

class cPhysicsQueuedQueries {
 public:
  explicit cPhysicsQueuedQueries(iPhysicsWorld* apWorld) : mpWorld(apWorld) {}
  ~cPhysicsQueuedQueries();
  cPhysicsQueuedQueries(const cPhysicsQueuedQueries&) = delete;
  cPhysicsQueuedQueries& operator=(const cPhysicsQueuedQueries&) = delete;

  // Makes alSlots jobs of each kind, once; later calls keep the first jobs.
  void CreateJobs(int alSlots);
  int GetJobSlotCount() const { return mlSlotCount; }

  // A record without callback (or shape), or with rays that don't match their origins or
  // groups, is refused with an error and false.
  bool Queue(std::unique_ptr<cPhysicsAABBQuery> apQuery);
  bool Queue(std::unique_ptr<cPhysicsRayQuery> apQuery);
  bool Queue(std::unique_ptr<cPhysicsWorldCollisionQuery> apQuery);
  size_t GetQueuedAABBNum() const { return mlstAABBQueue.size(); }
  size_t GetQueuedRayNum() const { return mlstRayQueue.size(); }
  size_t GetQueuedWorldCollisionNum() const { return mlstCollisionQueue.size(); }

  // Runs everything queued so far on the job manager and hands the results over; what the
  // callbacks queue waits for the next run. Nothing happens without a job manager or jobs.
  void Run(cJobManager* apJobManager);
  // Frees every record, queued or in progress, without calling back.
  void Clear();

  // How the last run split each kind over its jobs: records per job, jobs in slot order.
  const std::vector<int>& GetLastAABBSplit() const { return mvLastAABBSplit; }
  const std::vector<int>& GetLastRaySplit() const { return mvLastRaySplit; }
  const std::vector<int>& GetLastWorldCollisionSplit() const { return mvLastCollisionSplit; }

 private:
  template <class tRecord, class tJob>
  void AddJobs(std::list<std::unique_ptr<tRecord>>& alstRecords, std::vector<tRecord*>& avSorted,
               std::vector<tJob>& avJobs, std::vector<int>& avSplit, cJobManager* apJobManager);
  void Deliver();

  iPhysicsWorld* mpWorld;
  int mlSlotCount = 0;
  std::list<std::unique_ptr<cPhysicsAABBQuery>> mlstAABBQueue;
  std::list<std::unique_ptr<cPhysicsRayQuery>> mlstRayQueue;
  std::list<std::unique_ptr<cPhysicsWorldCollisionQuery>> mlstCollisionQueue;
  std::list<std::unique_ptr<cPhysicsAABBQuery>> mlstAABBInProgress;
  std::list<std::unique_ptr<cPhysicsRayQuery>> mlstRayInProgress;
  std::list<std::unique_ptr<cPhysicsWorldCollisionQuery>> mlstCollisionInProgress;
  // Sorted by cost for one run; the jobs point into them.
  std::vector<cPhysicsAABBQuery*> mvSortedAABB;
  std::vector<cPhysicsRayQuery*> mvSortedRay;
  std::vector<cPhysicsWorldCollisionQuery*> mvSortedCollision;
  std::vector<cQueuedAABBJob> mvAABBJobs;
  std::vector<cQueuedRayCastJob> mvRayJobs;
  std::vector<cQueuedWorldCollisionJob> mvCollisionJobs;
  std::vector<int> mvLastAABBSplit;
  std::vector<int> mvLastRaySplit;
  std::vector<int> mvLastCollisionSplit;
};

}  // namespace vyke
