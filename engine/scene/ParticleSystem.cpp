/*
 * Runs a particle effect as one entity that owns its emitters and passes shared state on to them.
 * Emitters come in through AddEmitter or RecreateEmitters, and both bind them as children with a
 * pointer back to the system. In each step a job calls UpdateParticleSystemRun on a worker thread,
 * and UpdateEmitterTransforms follows on the main thread, where the deaths noted by the emitters
 * become new systems. Visibility and culling are kept here and copied to the emitters when they
 * change, so code that writes these members directly must pass them on itself.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>

#include "engine/resources/ParticleManager.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/scene/World.h"

namespace vyke {

// Makes no emitters: a new system is empty until AddEmitter is called.
cParticleSystem::cParticleSystem(const tString& asName, cParticleSystemData* apData, cResources* apResources,
                                 cGraphics* apGraphics)
    : iEntity3D(asName), mpResources(apResources), mpGraphics(apGraphics), mpData(apData) {}

cParticleSystem::~cParticleSystem() {
  // Emitters go before the data is released, because they hold plain pointers to their
  // definitions.
  for (iParticleEmitter* pEmitter : mvEmitters) delete pEmitter;
  mvEmitters.clear();
  if (mpParticleManager && mpData) mpParticleManager->Destroy(mpData);
}

void cParticleSystem::Delete(cParticleSystem* apSystem) {
  // The memory comes from the pool used by New, so it must go back under the same category and not
  // through a plain delete.
  if (apSystem) cMemoryManager::PoolFree(apSystem, kMemoryCategory, 0);
}

// ---- Emitters ----

void cParticleSystem::BindEmitter(iParticleEmitter* apEmitter) {
  // The back pointer is what gives a world-space emitter its origin, so an emitter must be bound
  // before its first step.
  AddChild(apEmitter);
  apEmitter->SetParticleSystem(this);
}

void cParticleSystem::AddEmitter(iParticleEmitter* apEmitter) {
  if (apEmitter == nullptr) return;
  mvEmitters.push_back(apEmitter);
  BindEmitter(apEmitter);
}

bool cParticleSystem::IsDead() const {
  // A system without emitters counts as dead, since all_of is true for an empty range.
  return std::all_of(mvEmitters.begin(), mvEmitters.end(), [](iParticleEmitter* pE) { return pE->IsDead(); });
}

void cParticleSystem::Kill() {
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->Kill();
}

void cParticleSystem::KillInstantly() {
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->KillInstantly();
}

void cParticleSystem::RecreateEmitters() {
  if (mpData == nullptr) return;
  // Read from the first emitter before the deletion below, and then used for all the new ones. A
  // system without emitters has no world to return to and stays empty.
  const bool bStatic = !mvEmitters.empty() && mvEmitters[0]->IsStatic();
  cWorld* pWorld = mvEmitters.empty() ? nullptr : mvEmitters[0]->GetWorld();
  const size_t lCount = mvEmitters.size();
  for (iParticleEmitter* pEmitter : mvEmitters) delete pEmitter;
  mvEmitters.clear();

  // Makes no more emitters than there were and no more than the data defines: 3 old ones and 2
  // definitions give 2.
  for (size_t i = 0; i < lCount && i < static_cast<size_t>(mpData->GetEmitterDataNum()); ++i) {
    iParticleEmitter* pEmitter = mpData->GetEmitterData(static_cast<int>(i))->Create(msName, mvDataSize, true);
    mvEmitters.push_back(pEmitter);
    BindEmitter(pEmitter);
    // Handed over directly, because this system's own setters return early when the value has not
    // changed.
    pEmitter->SetCulledByDistance(mbCulledByDistance);
    pEmitter->SetCulledByFog(mbCulledByFog);
  }
  // Comes last, so the world sees the full set of new emitters.
  if (pWorld) pWorld->RegisterParticleEmitters(this, bStatic);
}

// ---- Shared state ----

void cParticleSystem::SetVisible(bool abVisible) {
  if (abVisible == mbIsVisible) return;
  mbIsVisible = abVisible;
  // The qualified call runs the iRenderable version itself, without virtual dispatch.
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->iRenderable::SetVisible(abVisible);
}

void cParticleSystem::SetCulledByDistance(bool abX) {
  if (abX == mbCulledByDistance) return;
  mbCulledByDistance = abX;
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->SetCulledByDistance(abX);
}

void cParticleSystem::SetCulledByFog(bool abX) {
  if (abX == mbCulledByFog) return;
  mbCulledByFog = abX;
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->SetCulledByFog(abX);
}

void cParticleSystem::OnSetActive(bool abActive) {
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->SetActive(abActive);
}

// ---- Update ----

void cParticleSystem::SetUpdateThreadIndex(int alIdx) {
  // Must be set before UpdateLogic, since the emitters pass the index to their collision rays.
  mlUpdateThreadIndex = alIdx;
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->SetUpdateThreadIndex(alIdx);
}

void cParticleSystem::UpdateLogic(float afTimeStep) {
  if (!IsActive()) return;
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->UpdateLogic(afTimeStep);
}

void cParticleSystem::UpdateEmitterTransforms() {
  if (!IsActive()) return;
  for (iParticleEmitter* pEmitter : mvEmitters) {
    if (pEmitter->IsStatic()) continue;
    // Runs after the jobs because it creates systems in the world, which the worker threads must
    // not do during the step.
    pEmitter->CreateDeathSystems();
    pEmitter->UpdateWorldTransform(true);
    pEmitter->SetBVChanged(false);
  }
}

void UpdateParticleSystemRun(tParticleSystemList::iterator aFirst, int alCount, float afTimeStep, int alThreadIndex) {
  // There is no test for the end of the list, so the caller must make sure alCount systems follow
  // aFirst, and that none of them is removed meanwhile.
  for (int i = 0; i < alCount; ++i, ++aFirst) {
    (*aFirst)->SetUpdateThreadIndex(alThreadIndex);
    (*aFirst)->UpdateLogic(afTimeStep);
  }
}

// ---- Saving ----

void cParticleSystem::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The parent's variables go one level up. Saving and loading use the same levels, so the three
  // methods must be changed together.
  iEntity3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cParticleSystem";
  // Each entry describes a member by offset, size and type, so all three must match the
  // declaration. A member not added here, such as mbIsDeathSystem, is not part of this list.
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
  add("mbRemoveWhenDead", MemberOffset(mbRemoveWhenDead), sizeof(bool), eSavedVarType_Bool);
  add("mbIsVisible", MemberOffset(mbIsVisible), sizeof(bool), eSavedVarType_Bool);
  add("mfBrightness", MemberOffset(mfBrightness), sizeof(float), eSavedVarType_Float);
  add("mColor", MemberOffset(mColor), sizeof(cColor), eSavedVarType_Color);
  add("mbFadeAtDistance", MemberOffset(mbFadeAtDistance), sizeof(bool), eSavedVarType_Bool);
  add("mfMinFadeDistanceStart", MemberOffset(mfMinFadeDistanceStart), sizeof(float), eSavedVarType_Float);
  add("mfMinFadeDistanceEnd", MemberOffset(mfMinFadeDistanceEnd), sizeof(float), eSavedVarType_Float);
  add("mfMaxFadeDistanceStart", MemberOffset(mfMaxFadeDistanceStart), sizeof(float), eSavedVarType_Float);
  add("mfMaxFadeDistanceEnd", MemberOffset(mfMaxFadeDistanceEnd), sizeof(float), eSavedVarType_Float);
  add("mbCulledByDistance", MemberOffset(mbCulledByDistance), sizeof(bool), eSavedVarType_Bool);
  add("mbCulledByFog", MemberOffset(mbCulledByFog), sizeof(bool), eSavedVarType_Bool);
  // Needed after loading too, as RecreateEmitters passes this size to every emitter it makes.
  add("mvDataSize", MemberOffset(mvDataSize), sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mColorMod", MemberOffset(mColorMod), sizeof(cColor), eSavedVarType_Color);
  add("mfBrightnessMod", MemberOffset(mfBrightnessMod), sizeof(float), eSavedVarType_Float);
  add("mConnectedLightID", MemberOffset(mConnectedLightID), sizeof(tID), eSavedVarType_ID);
}

void cParticleSystem::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                         int alLevel) {
  iEntity3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cParticleSystem::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                         int alLevel) {
  // Loading writes the members directly and bypasses the setters, so the emitters know nothing of
  // the new values until the calls below.
  iEntity3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // As if both had just been set: the emitters take the loaded visibility and activity.
  for (iParticleEmitter* pEmitter : mvEmitters) pEmitter->iRenderable::SetVisible(mbIsVisible);
  OnSetActive(IsActive());
}

}  // namespace vyke
