// cWorld: the step of a world, its update jobs, compiling and the environment settings that
// need more than storing.

#include <algorithm>

#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/Texture.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/WorldCompileCount.h"
#include "engine/scene/WorldUpdateJobs.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/MemoryManager.h"

namespace vyke {

namespace {
// Steps a world through PostUpdate and VariableUpdate and makes it ready to run in Compile. Mesh
// animations, particle systems and sounds are cut into slices: DistributeOverJobs fills the shared
// mvJobItemCounts, the caller copies the counts into job objects, and RunJobs hands them to the
// job manager, except for sounds, which run in place. The slices point into containers of the
// world, so those must not change until the jobs are done; finished sounds are taken out
// afterwards. Meshes and lights that can sleep leave their awake sets, which keeps the walks
// short.
constexpr uint32_t kEntityCategory = 7;
// Must match the category that the sound entities are allocated with in NewSoundEntity, since
// finished ones are freed here.
constexpr uint32_t kSoundEntityCategory = 8;
// Sound updates a sound entity waiting to retry its start sleeps at least.
constexpr uint32_t kSoundSleepUpdates = 60;
}  // namespace

void cMeshAnimationJob::Execute(int alThreadIndex) {
  (void)alThreadIndex;
  // Entities are reached through a slice of pointers that no other job shares, so each one is
  // animated by a single thread.
  for (int i = 0; i < mlCount; ++i) mpItems[i]->UpdateAnimation(mfTimeStep);
}

void cParticleUpdateJob::Execute(int alThreadIndex) {
  UpdateParticleSystemRun(mpItems, mlCount, mfTimeStep, alThreadIndex);
}

void cSoundUpdateJob::Execute(int alThreadIndex) {
  (void)alThreadIndex;
  // Starts at a list iterator and counts, with no end to compare against, so mlCount must not
  // exceed what is left in the list.
  auto it = mpItems;
  for (int i = 0; i < mlCount; ++i, ++it) {
    cSoundEntity* pEntity = *it;
    if (pEntity->IsActive() && !pEntity->IsStopped()) pEntity->UpdateLogic(mfTimeStep);
  }
}

// ---- Jobs ----

int cWorld::DistributeOverJobs(int alTotal) {
  // Overwrites the counts of the previous call, so a caller has to copy them into its jobs before
  // the next kind of work is split.
  cMath::DistributeEvenly(mvJobItemCounts.data(), mlJobCount, alTotal);
  int lUsed = 0;
  while (lUsed < mlJobCount && mvJobItemCounts[lUsed] > 0) ++lUsed;
  // Counting stops at the first empty share, which relies on empty shares coming last: shares of
  // 1, 1, 1, 0 give 3 jobs. The callers use the result as the number of job objects to fill.
  return lUsed;
}

template <class tJob>
void cWorld::RunJobs(std::vector<tJob>& avJobs, int alCount) {
  if (mpJobManager == nullptr) {
    // Without a job manager the same jobs run one after another on the calling thread, as thread
    // 0.
    for (int i = 0; i < alCount; ++i) avJobs[i].Execute(0);
    return;
  }
  // The manager gets the addresses of vector elements, so avJobs must not be resized before the
  // wait below returns.
  for (int i = 0; i < alCount; ++i) mpJobManager->AddJob(&avJobs[i], false);
  mpJobManager->StartJobs();
  // Waiting here lets the callers touch the entities, and change their containers, as soon as
  // RunJobs returns.
  mpJobManager->WaitForAllJobs();
}

// ---- The step ----

void cWorld::PostUpdate(float afTimeStep) {
  mvMeshUpdateItems.clear();
  SettleAwakeMeshEntities();
  for (cMeshEntity* pEntity : msetAwakeMeshEntities) {
    if (!pEntity->IsActive()) continue;
    pEntity->UpdateLogic(afTimeStep);
    // Just the entities with a pending animation are collected, so the jobs share out real work.
    // The vector is complete before its data pointer is taken below, because growing it could move
    // the storage.
    if (pEntity->IsAnimationUpdatePending()) mvMeshUpdateItems.push_back(pEntity);
  }
  if (!mvMeshUpdateItems.empty()) {
    const int lJobs = DistributeOverJobs(static_cast<int>(mvMeshUpdateItems.size()));
    cMeshEntity** pNext = mvMeshUpdateItems.data();
    for (int i = 0; i < lJobs; ++i) {
      cMeshAnimationJob& job = mvMeshAnimationJobs[i];
      job.mpItems = pNext;
      job.mlCount = mvJobItemCounts[i];
      job.mfTimeStep = afTimeStep;
      pNext += job.mlCount;
    }
    RunJobs(mvMeshAnimationJobs, lJobs);
  }
  // Entities woken by the updates above are stepped here too.
  SettleAwakeMeshEntities();
  for (cMeshEntity* pEntity : msetAwakeMeshEntities)
    if (pEntity->IsActive()) pEntity->PostUpdateLogic(afTimeStep);

  for (cGuiSetEntity* pEntity : mlstGuiSetEntities)
    if (pEntity->IsActive()) pEntity->UpdateLogic(afTimeStep);

  // Physics comes last, after both mesh passes and the gui sets.
  if (mpPhysicsWorld) mpPhysicsWorld->PostUpdate(afTimeStep);
}

void cWorld::VariableUpdate(float afTimeStep) {
  SettleAwakeMeshEntities();
  for (auto it = msetAwakeMeshEntities.begin(); it != msetAwakeMeshEntities.end();) {
    if ((*it)->CanSleep()) {
      (*it)->MarkAsleep();
      // Erasing returns the next position, so the walk goes on without using the iterator that was
      // just removed.
      it = msetAwakeMeshEntities.erase(it);
    } else {
      ++it;
    }
  }

  if (!mlstParticleSystems.empty()) {
    const int lJobs = DistributeOverJobs(static_cast<int>(mlstParticleSystems.size()));
    auto itNext = mlstParticleSystems.begin();
    for (int i = 0; i < lJobs; ++i) {
      cParticleUpdateJob& job = mvParticleUpdateJobs[i];
      job.mpItems = itNext;
      job.mlCount = mvJobItemCounts[i];
      job.mfTimeStep = afTimeStep;
      // Moves on by this job's share, so the next job starts where this one ends. With shares of 3
      // and 2, the jobs begin at items 0 and 3.
      std::advance(itNext, job.mlCount);
    }
    RunJobs(mvParticleUpdateJobs, lJobs);
    // Runs on the calling thread once all particle jobs have finished.
    UpdateParticleSystemsAfterJobs();
  }

  for (cLensFlare* pFlare : mlstLensFlares) pFlare->UpdateLogic(afTimeStep);

  // All awake lights are updated before any is put to sleep, so a light that falls asleep in this
  // step has still had its update.
  for (iLight* pLight : msetAwakeLights) pLight->UpdateLogic(afTimeStep);
  for (auto it = msetAwakeLights.begin(); it != msetAwakeLights.end();) {
    if ((*it)->CanSleep()) {
      (*it)->MarkAsleep();
      it = msetAwakeLights.erase(it);
    } else {
      ++it;
    }
  }
  if (mbDirectionalLightActive) mpDirectionalLight->UpdateLogic(afTimeStep);

  for (auto it = mlstForceFields.begin(); it != mlstForceFields.end();) {
    cForceField* pField = *it;
    if (pField->IsActive()) pField->UpdateLogic(afTimeStep);
    // A field that is not set to remove itself stays in the list after it has faded out.
    if (pField->GetAutoRemove() && pField->IsFadedOut()) {
      // The list entry goes first, which also yields the next position; then the renderable and
      // the id are removed while the field still exists, and the memory is freed last.
      it = mlstForceFields.erase(it);
      RemoveRenderable(pField);
      RemoveEntityID(pField);
      cMemoryManager::HeapDelete(pField, kEntityCategory);
    } else {
      ++it;
    }
  }

  if (mbEnvParticlesActive)
    for (const auto& pParticles : mvEnvironmentParticles) pParticles->Update(afTimeStep);

  if (mpPhysicsWorld) mpPhysicsWorld->VariableUpdate(afTimeStep);

  UpdateSoundEntities(afTimeStep);
}

void cWorld::UpdateSoundEntities(float afTimeStep) {
  ++mlSoundUpdateCount;
  // One sleeper a step comes back, so restarts are spread out.
  if (!mlstSleepingSoundEntities.empty() &&
      mlstSleepingSoundEntities.front()->GetRestartTime() < mlSoundUpdateCount) {
    // Looking at the front is enough: sleepers are added at the back with a restart time taken
    // from a rising counter, so the front one is due first. Splicing moves the list node itself,
    // and the entity takes part in this very update.
    mlstSoundEntities.splice(mlstSoundEntities.end(), mlstSleepingSoundEntities, mlstSleepingSoundEntities.begin());
  }

  if (!mlstSoundEntities.empty()) {
    const int lJobs = DistributeOverJobs(static_cast<int>(mlstSoundEntities.size()));
    auto itNext = mlstSoundEntities.begin();
    for (int i = 0; i < lJobs; ++i) {
      cSoundUpdateJob& job = mvSoundUpdateJobs[i];
      job.mpItems = itNext;
      job.mlCount = mvJobItemCounts[i];
      job.mfTimeStep = afTimeStep;
      std::advance(itNext, job.mlCount);
    }
    // Sound entities talk to the sound handler, which is not made for other threads.
    for (int i = 0; i < lJobs; ++i) mvSoundUpdateJobs[i].Execute(0);
  }

  for (auto it = mlstSoundEntities.begin(); it != mlstSoundEntities.end();) {
    cSoundEntity* pEntity = *it;
    // Tested before the restart case, so a stopped entity marked for removal is freed even if it
    // also wants to restart.
    if (pEntity->IsStopped() && pEntity->GetRemoveWhenOver()) {
      it = mlstSoundEntities.erase(it);
      RemoveEntityID(pEntity);
      cMemoryManager::PoolFree(pEntity, kSoundEntityCategory, 0);
    } else if (!pEntity->IsStarted() && pEntity->GetRestart()) {
      // The iterator has to step on before the splice; afterwards the node belongs to the sleeping
      // list and the walk would continue there.
      auto itSleeper = it++;
      pEntity->SetSetPositionLastUpdate(false);
      // An entity put to sleep at update 100 gets 160. As the test above is strictly smaller, it
      // comes back at update 161 at the earliest, or later if others are waiting in front of it.
      pEntity->SetRestartTime(mlSoundUpdateCount + kSoundSleepUpdates);
      mlstSleepingSoundEntities.splice(mlstSleepingSoundEntities.end(), mlstSoundEntities, itSleeper);
    } else {
      ++it;
    }
  }
}

// ---- Compiling ----

void cWorld::Compile(bool abCalcPhysicsWorldSize) {
  ++glWorldCompileCount;
  CreateRenderableContainerManager()->Compile();

  if (mpPhysicsWorld && abCalcPhysicsWorldSize) {
    // Starts inside out, so that the first body can pull both corners towards itself. If nothing
    // is added, the padding leaves 90 and -90, and the swap below turns that into a box from -90
    // to 90.
    cVector3f vMin(100, 100, 100), vMax(-100, -100, -100);
    for (iPhysicsBody* pBody : mpPhysicsWorld->GetBodies()) {
      // Counts bodies that collide and have no mass; moving bodies have no say in the size.
      if (pBody->GetMass() > 0 || !pBody->GetCollide()) continue;
      cBoundingVolume* pBV = pBody->GetBoundingVolume();
      cMath::ExpandAABB(vMin, vMax, pBV->GetMin(), pBV->GetMax());
    }
    vMin -= cVector3f(10, 10, 10);
    vMax += cVector3f(10, 10, 10);
    if (mbTerrainActive && mpTerrain) {
      // The terrain is centred on the origin: 256 height samples with a unit size of 2 reach from
      // -256 to 256. It is added after the padding, so it brings its own margin in height; a
      // highest point of 40 gives a top of 70.
      const float fHalf = mpTerrain->GetHeightMapSize() * mpTerrain->GetUnitSize() * 0.5f;
      cMath::ExpandAABBByPoint(vMin, vMax, cVector3f(-fHalf, -10, -fHalf));
      cMath::ExpandAABBByPoint(vMin, vMax, cVector3f(fHalf, mpTerrain->GetMaxHeight() * 1.5f + 10, fHalf));
    }
    // A world without static bodies leaves the start box inside out; the physics world gets
    // its corners in order.
    for (int i = 0; i < 3; ++i)
      if (vMin[i] > vMax[i]) std::swap(vMin[i], vMax[i]);
    mpPhysicsWorld->SetWorldSize(vMin, vMax);
  }

  mpDetailMeshes->Compile(false);

  // Entities created from now on take their ids from the script space, as the creation methods
  // pass mCurrentIDSpace to AssignEntityID.
  mCurrentIDSpace = eIDSpace_Script;
  if (mpPhysicsWorld) mpPhysicsWorld->SetCompiled(true);

  // A fade time of 0 is passed for every known set to every box light, so the sets have to be
  // added before compiling to be covered here.
  for (const auto& set : mlstIrradianceSets)
    for (iLight* pLight : mlstLights)
      if (pLight->GetLightType() == eLightType_Box) static_cast<cLightBox*>(pLight)->FadeIrradianceSet(set.first, 0);

  if (cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr) {
    // Null on the first compile. On a later one it is the texture of the previous compile, whose
    // use must be given back once the new one is held.
    iTexture* pPrevious = mpLoadedBokehTexture;
    mpLoadedBokehTexture = pTextures->Create2D("core_bokeh.tga", true, eTextureType_2D, eTextureUsage_Normal, 0, false);
    mpDOFBokehTexture = mpLoadedBokehTexture;
    // Taken after the new one, so a texture used by nobody else is not unloaded and read again.
    if (pPrevious) pTextures->Destroy(pPrevious);
  }

  // Builds the sky box quad now, not at the first use. Without graphics or a renderer it stays
  // null, and a later call tries again.
  GetSkyBoxVertexBuffer();
}

// Keeps the list in rising priority. The new set goes before the first one with a higher priority,
// so equals stay in the order they were added: a 3 put into 1, 3, 5 lands between 3 and 5.
void cWorld::AddIrradianceSet(const tString& asName, int alPriority) {
  auto it = std::find_if(mlstIrradianceSets.begin(), mlstIrradianceSets.end(),
                         [alPriority](const auto& aSet) { return aSet.second > alPriority; });
  mlstIrradianceSets.insert(it, {asName, alPriority});
}

void cWorld::FadeInIrradianceSet(const tString& asSetName, float afTime) {
  for (iLight* pLight : mlstLights)
    if (pLight->GetLightType() == eLightType_Box) static_cast<cLightBox*>(pLight)->FadeIrradianceSet(asSetName, afTime);
}

void cWorld::WarnOnce(const tString& asCause, const tString& asMessage) {
  // The cause is the key, not the message: a second message under the same cause is dropped for as
  // long as the world remembers it.
  if (!msetWarnedCauses.insert(asCause).second) return;
  // The message is passed as an argument and not as the format, so a percent sign in a world's
  // name is printed as it is.
  Warning("%s", asMessage.c_str());
}

// ---- Grading ----

void cWorld::FadeGradingTexture(const tString& asTexture, float afTime) {
  cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
  iTexture* pTexture = pTextures ? pTextures->Create3D(asTexture, false, eTextureUsage_Normal, 0, false) : nullptr;
  if (pTexture == nullptr) return;
  // The texture is already the default, so no fade is started, and the use just taken by Create3D
  // is given back.
  if (pTexture == mpDefaultGradingTexture) {
    pTextures->Destroy(pTexture);
    return;
  }
  mpDefaultGradingTexture = pTexture;
  // Without a scene the new texture still becomes the default, but nothing fades.
  if (mpScene) mpScene->FadeGradingTexture(this, pTexture, afTime);
}

}  // namespace vyke
