#pragma once

// cParticleSystem: an effect placed in a world, a 3D entity whose children are its particle
// emitters. It carries what its emitters share: visibility, colour and brightness (and those of
// a light it is attached to), distance fading and culling, and its end of life. Allocated by the
// particle manager, owned and freed by its world; updated on one worker thread per step.

#include <list>
#include <new>
#include <utility>
#include <vector>

#include "engine/scene/Entity3D.h"
#include "engine/system/Color.h"
#include "engine/system/MemoryManager.h"

namespace vyke {

class cGraphics;
class cParticleManager;
class cParticleSystemData;
class cResources;
class iParticleEmitter;

class cParticleSystem : public iEntity3D {
 public:
  cParticleSystem(const tString& asName, cParticleSystemData* apData, cResources* apResources,
                  cGraphics* apGraphics);
  // Deletes the emitters and releases the data through the manager that made the system.
  ~cParticleSystem() override;

  // Systems live in the memory manager's particle-system pool: New gives null when the pool
  // can't, Delete destroys and returns the memory (null is ignored).
  static constexpr uint32_t kMemoryCategory = 6;
  template <class... tArgs>
  static cParticleSystem* New(tArgs&&... aArgs);
  static void Delete(cParticleSystem* apSystem);

  // ---- Emitters ----
  int GetEmitterNum() const { return static_cast<int>(mvEmitters.size()); }
  iParticleEmitter* GetEmitter(int alIdx) const { return mvEmitters[alIdx]; }
  // Takes ownership; the data's Create uses it.
  void AddEmitter(iParticleEmitter* apEmitter);
  bool IsDead() const;
  void Kill();
  void KillInstantly();
  // Remakes a dead system's emitters from the data, registered again in the world.
  void RecreateEmitters();

  // ---- Shared state ----
  void SetVisible(bool abVisible);
  bool IsVisible() const { return mbIsVisible; }
  void SetRemoveWhenDead(bool abX) { mbRemoveWhenDead = abX; }
  bool GetRemoveWhenDead() const { return mbRemoveWhenDead; }
  void SetRecreateWhenDead(bool abX) { mbRecreateWhenDead = abX; }
  bool GetRecreateWhenDead() const { return mbRecreateWhenDead; }
  // Made for a particle's death; the world counts such systems while they live.
  void SetIsDeathSystem(bool abX) { mbIsDeathSystem = abX; }
  bool GetIsDeathSystem() const { return mbIsDeathSystem; }
  void SetColor(const cColor& aColor) { mColor = aColor; }
  const cColor& GetColor() const { return mColor; }
  void SetBrightness(float afX) { mfBrightness = afX; }
  float GetBrightness() const { return mfBrightness; }
  void SetFadeAtDistance(bool abX) { mbFadeAtDistance = abX; }
  bool GetFadeAtDistance() const { return mbFadeAtDistance; }
  void SetMinFadeDistanceStart(float afX) { mfMinFadeDistanceStart = afX; }
  float GetMinFadeDistanceStart() const { return mfMinFadeDistanceStart; }
  void SetMinFadeDistanceEnd(float afX) { mfMinFadeDistanceEnd = afX; }
  float GetMinFadeDistanceEnd() const { return mfMinFadeDistanceEnd; }
  void SetMaxFadeDistanceStart(float afX) { mfMaxFadeDistanceStart = afX; }
  float GetMaxFadeDistanceStart() const { return mfMaxFadeDistanceStart; }
  void SetMaxFadeDistanceEnd(float afX) { mfMaxFadeDistanceEnd = afX; }
  float GetMaxFadeDistanceEnd() const { return mfMaxFadeDistanceEnd; }
  void SetCulledByDistance(bool abX);
  bool GetCulledByDistance() const { return mbCulledByDistance; }
  void SetCulledByFog(bool abX);
  bool GetCulledByFog() const { return mbCulledByFog; }
  // Written by the light the system is attached to.
  void SetColorMod(const cColor& aColor) { mColorMod = aColor; }
  const cColor& GetColorMod() const { return mColorMod; }
  void SetBrightnessMod(float afX) { mfBrightnessMod = afX; }
  float GetBrightnessMod() const { return mfBrightnessMod; }
  void SetConnectedLightID(const tID& aID) { mConnectedLightID = aID; }
  const tID& GetConnectedLightID() const { return mConnectedLightID; }

  // ---- Creation records, set by the particle manager ----
  cParticleSystemData* GetData() const { return mpData; }
  void SetParticleManager(cParticleManager* apManager) { mpParticleManager = apManager; }
  void SetDataName(const tString& asName) { msDataName = asName; }
  const tString& GetDataName() const { return msDataName; }
  void SetDataSize(const cVector3f& avSize) { mvDataSize = avSize; }
  const cVector3f& GetDataSize() const { return mvDataSize; }

  // ---- Update ----
  // Worker thread: stores the index and hands it to every emitter.
  void SetUpdateThreadIndex(int alIdx);
  int GetUpdateThreadIndex() const { return mlUpdateThreadIndex; }
  // Worker thread: steps every emitter.
  void UpdateLogic(float afTimeStep) override;
  // Main thread, after the update jobs: death systems, then the emitters' new world boxes.
  void UpdateEmitterTransforms();

  // ---- Entity ----
  eEntityType GetEntityType() const override { return eEntityType_ParticleSystem; }
  tString GetScriptableClassName() const override { return "cParticleSystem"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

 protected:
  void OnSetActive(bool abActive) override;

 private:
  void BindEmitter(iParticleEmitter* apEmitter);

  cResources* mpResources;
  cGraphics* mpGraphics;
  cParticleManager* mpParticleManager = nullptr;
  cParticleSystemData* mpData;
  std::vector<iParticleEmitter*> mvEmitters;
  bool mbRemoveWhenDead = true;
  bool mbIsVisible = true;
  bool mbRecreateWhenDead = false;
  bool mbIsDeathSystem = false;
  float mfBrightness = 1;
  cColor mColor = cColor(1, 1, 1, 1);
  bool mbFadeAtDistance = false;
  float mfMinFadeDistanceStart = 2;
  float mfMinFadeDistanceEnd = 1;
  float mfMaxFadeDistanceStart = 100;
  float mfMaxFadeDistanceEnd = 110;
  bool mbCulledByDistance = true;
  bool mbCulledByFog = true;
  int32_t mlUpdateThreadIndex = 0;
  float mfBrightnessMod = 1;
  cColor mColorMod = cColor(1, 1, 1, 1);
  tID mConnectedLightID = tID_Invalid;
  tString msDataName;
  cVector3f mvDataSize = cVector3f(1, 1, 1);
};

using tParticleSystemList = std::list<cParticleSystem*>;

// One particle update job's work (worker thread): alCount systems from aFirst each take the
// thread index and one step. The world finishes the step with UpdateParticleSystemsAfterJobs.
void UpdateParticleSystemRun(tParticleSystemList::iterator aFirst, int alCount, float afTimeStep, int alThreadIndex);

template <class... tArgs>
cParticleSystem* cParticleSystem::New(tArgs&&... aArgs) {
  void* pMem = cMemoryManager::PoolAllocate(kMemoryCategory, 0, sizeof(cParticleSystem), alignof(cParticleSystem));
  return pMem ? new (pMem) cParticleSystem(std::forward<tArgs>(aArgs)...) : nullptr;
}

}  // namespace vyke
