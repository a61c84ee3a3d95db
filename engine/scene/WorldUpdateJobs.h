#pragma once

// The jobs of a world's step. The world owns a fixed array of each kind, fills them with
// contiguous runs of its entities before a batch and reuses them every step; a batch ends
// before the next is filled. Each job touches only the entities of its run.

#include "engine/scene/World.h"
#include "engine/system/Job.h"

namespace vyke {

class cMeshEntity;

// Animates a run of a contiguous array of mesh entities; on a worker thread.
class cMeshAnimationJob : public iJob {
 public:
  void Execute(int alThreadIndex) override;

  cMeshEntity** mpItems = nullptr;
  int mlCount = 0;
  float mfTimeStep = 0;
};

// Steps a run of the world's particle-system list; on a worker thread.
class cParticleUpdateJob : public iJob {
 public:
  void Execute(int alThreadIndex) override;

  tParticleSystemList::iterator mpItems;
  int mlCount = 0;
  float mfTimeStep = 0;
};

// Updates a run of the world's sound-entity list; always on the main thread.
class cSoundUpdateJob : public iJob {
 public:
  void Execute(int alThreadIndex) override;

  tSoundEntityList::iterator mpItems;
  int mlCount = 0;
  float mfTimeStep = 0;
};

}  // namespace vyke
