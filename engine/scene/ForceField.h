#pragma once

#include "engine/scene/RenderableEntity.h"

namespace vyke {

// An invisible spherical force source the renderers read: it fades in and out, and can pulsate
// its radius, force and frequency between randomly drawn ends. Owned by its world.
class cForceField : public iRenderableEntity {
 public:
  explicit cForceField(const tString& asName);

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    return nullptr;
  }
  eRenderableType GetRenderType() override { return eRenderableType_ForceField; }
  bool IsVisible() override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_ForceField; }
  tString GetScriptableClassName() const override { return "cForceField"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void UpdateLogic(float afTimeStep) override;
  // Each level's members are saved and loaded from the part they belong to; a loaded radius or
  // radius range sizes the bounding cube as the setters do.
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void SetRadius(float afX);
  float GetRadius() const { return mfRadius; }
  void SetFalloffStartRadius(float afX) { mfFalloffStartRadius = afX; }
  float GetFalloffStartRadius() const { return mfFalloffStartRadius; }
  void SetForce(float afX) { mfForce = afX; }
  float GetForce() const { return mfForce; }
  void SetFreq(float afX) { mfFreq = afX; }
  float GetFreq() const { return mfFreq; }
  void SetAutoRemove(bool abX) { mbAutoRemove = abX; }
  bool GetAutoRemove() const { return mbAutoRemove; }
  float GetT() const { return mfT; }

  float GetFinalRadius() const { return mfRadius * mfPulsateRadiusMul; }
  float GetFinalFalloffStartRadius() const { return mfFalloffStartRadius * mfPulsateRadiusMul; }
  float GetFinalForce() const { return mfForce * mfFadeMul * mfPulsateForceMul; }
  float GetFinalFreq() const { return mfFreq * mfFadeMul * mfPulsateFreqMul; }

  // A time of 0 or less fades at 1000 per second.
  void FadeTo(float afAmount, float afTime);
  void FadeOut(float afTime);
  void FadeIn(float afTime);
  bool IsFadedOut() const { return mfFadeMul <= 0; }
  float GetFadeMul() const { return mfFadeMul; }

  // Also makes the next step draw a fresh pulsation.
  void SetPulsateActive(bool abX);
  bool GetPulsateActive() const { return mbPulsateActive; }
  void SetPulsateRadiusMulMin(const cVector2f& avX) { mvPulsateRadiusMulMin = avX; }
  const cVector2f& GetPulsateRadiusMulMin() const { return mvPulsateRadiusMulMin; }
  void SetPulsateRadiusMulMax(const cVector2f& avX);
  const cVector2f& GetPulsateRadiusMulMax() const { return mvPulsateRadiusMulMax; }
  void SetPulsateForceMulMin(const cVector2f& avX) { mvPulsateForceMulMin = avX; }
  const cVector2f& GetPulsateForceMulMin() const { return mvPulsateForceMulMin; }
  void SetPulsateForceMulMax(const cVector2f& avX) { mvPulsateForceMulMax = avX; }
  const cVector2f& GetPulsateForceMulMax() const { return mvPulsateForceMulMax; }
  void SetPulsateFreqMulMin(const cVector2f& avX) { mvPulsateFreqMulMin = avX; }
  const cVector2f& GetPulsateFreqMulMin() const { return mvPulsateFreqMulMin; }
  void SetPulsateFreqMulMax(const cVector2f& avX) { mvPulsateFreqMulMax = avX; }
  const cVector2f& GetPulsateFreqMulMax() const { return mvPulsateFreqMulMax; }
  // Crossed over on purpose: the engine's "Inc" is the range the falling phase draws from and
  // "Dec" the one the rising phase draws from (the script declarations undo the crossing).
  void SetPulsateIncSpeed(const cVector2f& avX) { mvPulsateDecSpeed = avX; }
  const cVector2f& GetPulsateIncSpeed() const { return mvPulsateDecSpeed; }
  void SetPulsateDecSpeed(const cVector2f& avX) { mvPulsateIncSpeed = avX; }
  const cVector2f& GetPulsateDecSpeed() const { return mvPulsateIncSpeed; }

  float GetPulsateRadiusMul() const { return mfPulsateRadiusMul; }
  float GetPulsateForceMul() const { return mfPulsateForceMul; }
  float GetPulsateFreqMul() const { return mfPulsateFreqMul; }
  float GetPulsateT() const { return mfPulsateT; }
  float GetPulsateSpeed() const { return mfPulsateSpeed; }

 private:
  void UpdateBV();
  void UpdatePulsate(float afTimeStep);

  float mfRadius = 0;
  float mfFalloffStartRadius = 0;
  float mfForce = 0;
  float mfFreq = 0;
  float mfT = 0;
  float mfFadeMul = 1;
  float mfFadeMulGoal = 1;
  float mfFadeSpeed = 1;
  bool mbPulsateActive = false;
  bool mbPulsateReset = true;
  cVector2f mvPulsateRadiusMulMin{1, 1};
  cVector2f mvPulsateRadiusMulMax{1, 1};
  cVector2f mvPulsateForceMulMin{1, 1};
  cVector2f mvPulsateForceMulMax{1, 1};
  cVector2f mvPulsateFreqMulMin{1, 1};
  cVector2f mvPulsateFreqMulMax{1, 1};
  cVector2f mvPulsateIncSpeed{1, 1};
  cVector2f mvPulsateDecSpeed{1, 1};
  float mfPulsateRadiusMul = 1;
  float mfPulsateForceMul = 1;
  float mfPulsateFreqMul = 1;
  float mfPulsateT = 0;
  float mfPulsateSpeed = 1;
  cVector2f mvPulsateGoalRadius{1, 1};
  cVector2f mvPulsateGoalForce{1, 1};
  cVector2f mvPulsateGoalFreq{1, 1};
  bool mbAutoRemove = false;
};

}  // namespace vyke
