/*
 * Steps a run of characters one after another on the executing thread.
 */
#include "engine/physics/CharacterBodyJob.h"

#include "engine/physics/CharacterBody.h"

namespace vyke {

void cCharacterBodyJob::Execute(int alThreadId) {
  for (int i = 0; i < mlCount; ++i) mpCharacters[i]->Update(mfTimeStep, alThreadId);
}

}  // namespace vyke
