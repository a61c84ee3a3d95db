/*
 * Splits a particle emitter into a base that holds the particle pool, render state and bounds
 * flags, and a subclass that supplies births, motion and deaths from a definition. The base calls
 * for this through its pure virtual methods, so the pool layout, with living particles packed at
 * the front, is a contract between the two. Killing is gradual: an emitter is dying first and dead
 * only once its living count reaches zero. The subclass keeps spawn, pause and ray-hit state per
 * emitter and reads its settings from the shared definition.
 */
#pragma once

// Particle emitters: the renderable children of a particle system. Each owns a fixed pool of
// particles, simulates them every logic step (on the worker thread that updates its system)
// and writes one quad per living particle for each viewport. Owned by their particle system.

#include <array>
#include <vector>

#include "engine/physics/PhysicsRayCallback.h"
#include "engine/scene/ParticleEmitterData.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/system/RandomGenerator.h"

namespace vyke {

class cGraphics;
class cParticleSystem;
class cResources;
class cWorld;

// The initialisers run only when a slot is constructed. A birth in a slot used before starts from
// whatever the last particle left there, so a field added here also needs a value at birth.
struct cParticle {
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector3f mvLastPos = cVector3f(0, 0, 0);
  cVector3f mvLastCollidePos = cVector3f(0, 0, 0);
  cVector3f mvAcc = cVector3f(0, 0, 0);
  cVector3f mvVel = cVector3f(0, 0, 0);
  cVector2f mvOffset = cVector2f(0, 0);
  float mfSpeedMul = 0;
  float mfMaxSpeed = 0;
  cColor mStartColor = cColor(1, 1, 1, 1);
  cColor mColor = cColor(1, 1, 1, 1);
  cVector2f mvStartSize = cVector2f(1, 1);
  cVector2f mvSize = cVector2f(1, 1);
  float mfLife = 0;
  float mfLifeSpeed = 0;
  bool mbFollowRelVelocity = true;
  cVector3f mvRelVelApplied = cVector3f(0, 0, 0);
  cVector3f mvStartRelVel = cVector3f(0, 0, 0), mvMiddleRelVel = cVector3f(0, 0, 0),
            mvEndRelVel = cVector3f(0, 0, 0);
  int mlSubDivCell = 0;
  float mfBounceAmount = 0;
  int mlCollisionsLeft = 0;
  float mfSpin = 0;
  float mfSpinVel = 0;
  float mfSpinFactor = 0;
  cVector3f mvRevolutionVel = cVector3f(0, 0, 0);
};

class iParticleEmitter : public iRenderableEntity {
 public:
  iParticleEmitter(const tString& asName, tMaterialVec* apMaterials, int alMaxParticles, const cVector3f& avSize,
                   cGraphics* apGraphics, cResources* apResources);
  ~iParticleEmitter() override;

  // ---- Emitter ----
  virtual bool IsDead() { return mbDying && mlNumOfParticles == 0; }
  // Virtual apart from mbDying because a subclass may count as dying before that flag is set.
  virtual bool IsDying() { return mbDying; }
  // Sets the flag only; the living particles stay. With 12 alive, IsDead() stays false until
  // mlNumOfParticles has come down to 0.
  virtual void Kill() { mbDying = true; }
  // Also the measure behind the warm-up fallback: a life span of 2 stands for 8 units of simulated
  // time.
  virtual float GetMaxLifeSpan() = 0;
  virtual iParticleEmitterData* GetEmitterData() = 0;
  virtual bool IsRespawning() { return false; }
  virtual void CreateDeathSystems() = 0;
  virtual void UpdateParticles(float afTimeStep) = 0;
  virtual void InitParticle(cParticle* apParticle) = 0;

  void KillInstantly();
  void SetParticleSystem(cParticleSystem* apSystem);
  cParticleSystem* GetParticleSystem() const { return mpParticleSystem; }
  void SetWorld(cWorld* apWorld) { mpWorld = apWorld; }
  cWorld* GetWorld() const { return mpWorld; }
  void SetUpdateThreadIndex(int alIdx) { mlUpdateThreadIndex = alIdx; }
  int GetUpdateThreadIndex() const { return mlUpdateThreadIndex; }
  // Slots from this count up to GetMaxParticleNum() exist in memory but hold no living particle,
  // so loops must end here.
  int GetParticleNum() const { return mlNumOfParticles; }
  int GetMaxParticleNum() const { return mlMaxParticles; }
  // Living particles are the first GetParticleNum().
  const cParticle* GetParticle(int alIdx) const { return &mvParticles[alIdx]; }
  bool IsWarmUpPending() const { return mbWarmUpPending; }
  bool GetBVChanged() const { return mbBVChanged; }
  void SetBVChanged(bool abX) { mbBVChanged = abX; }
  float GetFrame() const { return mfFrame; }
  int GetSubDivCellNum() const { return static_cast<int>(mvSubDivUV.size()); }
  // alCell is not checked; it must lie from 0 to GetSubDivCellNum() - 1.
  const std::array<cVector3f, 4>& GetSubDivUV(int alCell) const { return mvSubDivUV[alCell]; }
  int GetUnseenUpdatesLeft() const { return mlUnseenUpdatesLeft; }
  // A reference to the emitter's own list, so its contents change whenever the emitter changes
  // them.
  const std::vector<cVector3f>& GetDeathPositions() const { return mvDeathPositions; }
  // The emitter's own generator, seeded from the engine's on the main thread at construction.
  cRandomGenerator& GetRandom() { return mRandom; }

  // ---- Renderable ----
  cMaterial* GetMaterial() override;
  // Null until a buffer has been created.
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_ParticleEmitter; }
  bool UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) override;
  bool UsesOcclusionQuery() override { return false; }
  // No query is ever issued, so the answer is ready at once and the renderer is not touched.
  bool RetrieveOcclusionQuery(iRenderer* apRenderer) override {
    (void)apRenderer;
    return true;
  }
  bool IsExcludedFromRenderLists() override { return true; }
  // An active emitter with an empty pool is not visible, so one between bursts costs no drawing.
  bool IsVisible() override { return IsActive() && mlNumOfParticles > 0 && mbIsVisible; }
  void SetBeyondFogFlag(bool abX) override { mbRenderableBool = abX; }
  bool GetBeyondFogFlag() override { return mbRenderableBool; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  // ---- Entity ----
  eEntityType GetEntityType() const override { return eEntityType_ParticleEmitter; }
  tString GetScriptableClassName() const override { return "iParticleEmitter"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void UpdateLogic(float afTimeStep) override;
  cBoundingVolume* GetBoundingVolume() override;

 protected:
  // Simulates ahead; with abUseLifeSpan a missing warm-up time becomes four life spans.
  void WarmUp(bool abUseLifeSpan);
  void UpdateBV();

  cGraphics* mpGraphics;
  cResources* mpResources;
  std::vector<cParticle> mvParticles;
  int mlNumOfParticles = 0;
  int mlMaxParticles;
  // Points at the definition's own vector, not at a copy, so the definition must outlive the
  // emitter.
  tMaterialVec* mpMaterials;
  int mlUnseenUpdatesLeft = 300;
  bool mbDying = false;
  float mfFrame = 0;
  bool mbWarmUpPending = true;
  bool mbWarmUpErrorLogged = false;
  // Starts true, so the bounds count as out of date before the first use.
  bool mbBVChanged = true;
  bool mbRenderableBool = false;
  iVertexBuffer* mpVtxBuffer = nullptr;
  std::vector<std::array<cVector3f, 4>> mvSubDivUV;
  cParticleSystem* mpParticleSystem = nullptr;
  cVector2f mvMaxDrawSize = cVector2f(0, 0);
  cVector3f mvBVMin = cVector3f(0, 0, 0), mvBVMax = cVector3f(0, 0, 0);
  eParticleDrawType mDrawType = eParticleDrawType_Point;
  eParticleCoordSystem mCoordSystem = eParticleCoordSystem_World;
  bool mbMultiplyRGBWithAlpha = false;
  cWorld* mpWorld = nullptr;
  bool mbUsePartSpin = false;
  bool mbUseRevolution = false;
  int mlUpdateThreadIndex = 0;
  eParticleEmitterType mPEType = eParticleEmitterType_Normal;
  std::vector<cVector3f> mvDeathPositions;
  // One per emitter, since drawing a number changes the generator's state and emitters may be
  // updated on different threads.
  cRandomGenerator mRandom;

 private:
  void CreateVertexBuffer(int alMaxParticles);
  void UpdateAxisVectors();

  cMatrixf m_mtxTemp;
  int mlAxisMatrixCount = -1;
  cVector3f mvRight = cVector3f(1, 0, 0), mvForward = cVector3f(0, 0, 1);
};

// The emitter driven by a file definition.
class cParticleEmitter_UserData : public iParticleEmitter, public iPhysicsRayCallback {
 public:
  cParticleEmitter_UserData(const tString& asName, tMaterialVec* apMaterials, const cVector3f& avSize,
                            cGraphics* apGraphics, cResources* apResources, cParticleEmitterData_UserData* apData);

  // Without respawning the emitter counts as dying from the start, even if Kill() was never
  // called.
  bool IsDying() override { return !mbRespawn || mbDying; }
  // Leaves mbDying alone. As IsDead() reads mbDying and not IsDying(), a killed emitter reports
  // dying at once, but dead only after mbDying is set too and the pool is empty.
  void Kill() override { mbRespawn = false; }
  float GetMaxLifeSpan() override { return mpData->mfMaxLifeSpan; }
  iParticleEmitterData* GetEmitterData() override { return mpData; }
  bool IsRespawning() override { return mbRespawn; }
  void CreateDeathSystems() override;
  void UpdateParticles(float afTimeStep) override;
  void InitParticle(cParticle* apParticle) override;

  bool BeforeIntersect(iPhysicsBody* apBody) override;
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

  // Create() calls this right after construction to replace the initial 1 when the emitter comes
  // from a rebuild.
  void SetSpawnAccumulator(float afX) { mfSpawnAcc = afX; }
  bool IsPaused() const { return mbPaused; }

 private:
  void InitColor(cParticle* apParticle);
  void InitSize(cParticle* apParticle);
  // True when the particle dies of the hit.
  void Collide(cParticle* apParticle, bool abLocal, const cMatrixf& a_mtxWorld, const cMatrixf& a_mtxInvWorld);

  // Not owned, and shared by every emitter made from the definition: a change made through it,
  // such as ClearDeathPS(), is seen by all of them.
  cParticleEmitterData_UserData* mpData;
  float mfTime = 0;
  float mfSpawnAcc = 1;
  float mfCollisionTimer = 0;
  float mfPauseTimeLeft = 0;
  float mfTimeToPause = 0;
  bool mbPaused = false;
  // The emitter's own flag, so Kill() stops this emitter and leaves the definition and its other
  // emitters as they were. It has no initialiser here, so the constructor must set it.
  bool mbRespawn;
  // The ray state belongs to the emitter, not to a particle: what one ray leaves here stays until
  // it is overwritten.
  float mfRayNearest = 99999;
  bool mbRayHit = false;
  cVector3f mvRayHitPos = cVector3f(0, 0, 0), mvRayHitNormal = cVector3f(0, 0, 0);
};

}  // namespace vyke
