#pragma once

// Procedural animation of a mesh entity's sub-meshes: cProcAnimation (a normalised time, a
// speed, an amount and tracks), cProcAnimationTrack (an eased, cycled, ping-ponged and noisy
// offset of one sub-mesh) and cProcAnimationEntity (the per-step sums of one sub-mesh turned
// into its matrix). All three are held by value in their mesh entity; main thread only.

#include <cstdint>
#include <vector>

#include "engine/system/Math.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iEntity3D;

enum eProcAnimType : int32_t {
  eProcAnimType_Translate = 0,
  eProcAnimType_Rotate = 1,
  eProcAnimType_Scale = 2,
  eProcAnimType_LastEnum = 3,
};

class cProcAnimationEntity : public iScriptableBaseClass {
 public:
  cProcAnimationEntity(iEntity3D* apEntity, const cMatrixf& a_mtxBaseMatrix)
      : mpEntity(apEntity), m_mtxBaseMatrix(a_mtxBaseMatrix) {}

  tString GetScriptableClassName() const override { return "cProcAnimationEntity"; }

  void Reset();
  // Gives the entity its base matrix times this step's scale, pivot rotation and translation.
  void Apply();

  iEntity3D* mpEntity;
  cMatrixf m_mtxBaseMatrix;
  cVector3f mvTranslation = cVector3f(0, 0, 0);
  cVector3f mvRotation = cVector3f(0, 0, 0);
  cVector3f mvScale = cVector3f(1, 1, 1);
  bool mbChanged = false;
};

using tProcAnimationEntityVec = std::vector<cProcAnimationEntity>;

class cProcAnimationTrack : public iScriptableBaseClass {
 public:
  explicit cProcAnimationTrack(int alEntityIndex) : mlEntityIndex(alEntityIndex) {}

  tString GetScriptableClassName() const override { return "cProcAnimationTrack"; }

  int GetEntityIndex() const { return mlEntityIndex; }
  void SetType(eProcAnimType aType) { mType = aType; }
  eProcAnimType GetType() const { return mType; }
  void SetAxes(uint32_t alX) { mlAxes = alX; }
  uint32_t GetAxes() const { return mlAxes; }
  void SetOffsetMin(float afX) { mfOffsetMin = afX; }
  float GetOffsetMin() const { return mfOffsetMin; }
  void SetOffsetMax(float afX) { mfOffsetMax = afX; }
  float GetOffsetMax() const { return mfOffsetMax; }
  void SetReverseMotion(bool abX) { mbReverseMotion = abX; }
  bool GetReverseMotion() const { return mbReverseMotion; }
  void SetEasing(eEasing aFunc) { mEasing = aFunc; }
  eEasing GetEasing() const { return mEasing; }
  void SetCycles(int alX) { mlCycles = alX; }
  int GetCycles() const { return mlCycles; }
  void SetNoiseAmount(float afX) { mfNoiseAmount = afX; }
  float GetNoiseAmount() const { return mfNoiseAmount; }
  void SetNoiseFreq(int alX) { mlNoiseFreq = alX; }
  int GetNoiseFreq() const { return mlNoiseFreq; }
  void SetApplyNoiseBefore(bool abX) { mbApplyNoiseBefore = abX; }
  bool GetApplyNoiseBefore() const { return mbApplyNoiseBefore; }

  void ApplyToEntity(float afTime, float afAmount, cProcAnimationEntity* apEntity) const;
  // Value noise over alFreq lattice points that wraps at t = 1; 0 without lattice points.
  static float GetNoise(float afT, int alFreq);

 private:
  int32_t mlEntityIndex;
  eProcAnimType mType = eProcAnimType_Translate;
  uint32_t mlAxes = 1;
  float mfOffsetMin = 0;
  float mfOffsetMax = 0;
  bool mbReverseMotion = false;
  eEasing mEasing = eEasing_Linear;
  int32_t mlCycles = 1;
  float mfNoiseAmount = 0;
  int32_t mlNoiseFreq = 10;
  bool mbApplyNoiseBefore = false;
};

class cProcAnimation : public iScriptableBaseClass {
 public:
  explicit cProcAnimation(const tString& asName) : msName(asName) {}

  tString GetScriptableClassName() const override { return "cProcAnimation"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  const tString& GetName() const { return msName; }
  // The reference holds until the next track is created.
  cProcAnimationTrack& CreateTrack(int alEntityIndex);
  int GetTrackNum() const { return static_cast<int>(mvTracks.size()); }
  cProcAnimationTrack& GetTrack(int alIdx) { return mvTracks[alIdx]; }

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  void SetLooping(bool abX) { mbLooping = abX; }
  bool GetLooping() const { return mbLooping; }
  void SetPaused(bool abX) { mbPaused = abX; }
  bool GetPaused() const { return mbPaused; }
  // Kept in 0..1; a value that is not a number leaves the time where it was.
  void SetTime(float afX);
  float GetTime() const { return mfTime; }
  void SetSpeed(float afX) { mfSpeed = mfGoalSpeed = afX; }
  float GetSpeed() const { return mfSpeed; }
  void FadeSpeed(float afX, float afTime);
  void SetAmount(float afX) { mfAmount = mfGoalAmount = afX; }
  float GetAmount() const { return mfAmount; }
  void FadeAmount(float afX, float afTime);

  void Update(float afTimeStep, tProcAnimationEntityVec& avEntities);

 private:
  tString msName;
  bool mbActive = false;
  bool mbPaused = false;
  bool mbLooping = false;
  float mfTime = 0;
  // Until the first play: one run per second at full amount, no fade under way.
  float mfSpeed = 1;
  float mfGoalSpeed = 1;
  float mfSpeedAddSpeed = 0;
  float mfAmount = 1;
  float mfGoalAmount = 1;
  float mfAmountAddSpeed = 0;
  std::vector<cProcAnimationTrack> mvTracks;
};

}  // namespace vyke
