#pragma once

// cAnimationState: what one entity keeps about playing a shared cAnimation: time, speed,
// weight, looping, pausing, fading, the blend layer, a transform offset, events and
// transitions. Owned by its mesh entity; touched by one thread at a time.

#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cAnimation;
class iResourceManager;

enum eAnimationEventType {
  eAnimationEventType_PlaySound,
  eAnimationEventType_CreateParticle,
  eAnimationEventType_Step,
  eAnimationEventType_Message,
  eAnimationEventType_PlayLoopSound,
  eAnimationEventType_StopLoopSound,
  eAnimationEventType_LastEnum,
};

class cAnimationEvent {
 public:
  float mfTime = 0;
  eAnimationEventType mType = eAnimationEventType_LastEnum;
  tString msValue;
  int mlValue = 0;
  tString msName;
  tString msDestSocket;
};

class cAnimationTransition {
 public:
  int mlPrevAnimIdx = -1;
  int mlAnimIdx = -1;
  float mfMinTime = -1;
  float mfMaxTime = -1;
};

class cAnimationState : public iScriptableBaseClass {
 public:
  // With a manager the animation is given back to it when the state goes; without one it
  // belongs to the mesh file.
  cAnimationState(cAnimation* apAnimation, const tString& asName, iResourceManager* apAnimationManager);
  ~cAnimationState() override;
  cAnimationState(const cAnimationState&) = delete;
  cAnimationState& operator=(const cAnimationState&) = delete;

  tString GetScriptableClassName() const override { return "cAnimationState"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  const tString& GetName() const { return msName; }
  cAnimation* GetAnimation() const { return mpAnimation; }
  bool DataIsInMeshFile() const { return mpAnimationManager == nullptr; }

  void SetLength(float afLength) { mfLength = afLength; }
  float GetLength() const { return mfLength; }
  void SetWeight(float afWeight) { mfWeight = afWeight; }
  float GetWeight() const { return mfWeight; }
  void SetSpeed(float afSpeed) { mfSpeed = afSpeed; }
  float GetSpeed() const { return mfSpeed; }
  void SetBaseSpeed(float afSpeed) { mfBaseSpeed = afSpeed; }
  float GetBaseSpeed() const { return mfBaseSpeed; }

  // Wrapped into the length when looping, clamped otherwise; the previous time stays.
  void SetTimePosition(float afPosition);
  float GetTimePosition() const { return mfTimePos; }
  float GetPreviousTimePosition() const { return mfPrevTimePos; }
  void SetRelativeTimePosition(float afPosition) { SetTimePosition(afPosition * mfLength); }
  float GetRelativeTimePosition() const { return mfTimePos / mfLength; }

  bool IsActive() const { return mbActive; }
  // A change unpauses, stops any fade and zeroes the weight; the caller sets the weight next.
  void SetActive(bool abActive);
  bool IsLooping() const { return mbLoop; }
  void SetLoop(bool abLoop) { mbLoop = abLoop; }
  bool IsPaused() const { return mbPaused; }
  void SetPaused(bool abPaused) { mbPaused = abPaused; }

  float GetFadeStep() const { return mfFadeStep; }
  void SetFadeStep(float afX) { mfFadeStep = afX; }
  bool IsFading() const { return mfFadeStep != 0; }
  void FadeIn(float afTime);
  void FadeOut(float afTime);

  bool IsOver() const;
  void AddTimePosition(float afAdd);
  void Update(float afTimeStep);

  void SetLayer(const tString& asLayer);
  const tString& GetLayer() const { return msLayer; }
  bool HasLayerChanged() const { return mbLayerChanged; }
  void SetLayerChanged(bool abX) { mbLayerChanged = abX; }

  void SetUseTransformOffset(bool abX) { mbUseTransformOffset = abX; }
  bool GetUseTransformOffset() const { return mbUseTransformOffset; }
  void SetTransformOffset(const cVector3f& avTrans, const cQuaternion& aqRot) {
    mvOffsetTrans = avTrans;
    mqOffsetRot = aqRot;
  }
  const cVector3f& GetOffsetTrans() const { return mvOffsetTrans; }
  const cQuaternion& GetOffsetRot() const { return mqOffsetRot; }

  // The reference holds until the next event is added.
  cAnimationEvent* AddEvent();
  int GetEventNum() const { return static_cast<int>(mvEvents.size()); }
  cAnimationEvent* GetEvent(int alIndex) { return &mvEvents[alIndex]; }
  void AddTransition(int alAnimIdx, int alPrevAnimIdx, float afMinTime, float afMaxTime);
  int GetTransitionNum() const { return static_cast<int>(mvTransitions.size()); }
  const cAnimationTransition& GetTransition(int alIndex) const { return mvTransitions[alIndex]; }

  // What track i of the animation drives in the entity that owns this state: a bone or node
  // state index, -1 before it was looked up, -2 when nothing matched. Kept here, not in the
  // shared track, so entities with different skeletons can play one animation.
  int GetTrackNodeIndex(int alTrack) const {
    return alTrack >= 0 && alTrack < static_cast<int>(mvTrackNodeIndices.size()) ? mvTrackNodeIndices[alTrack] : -1;
  }
  void SetTrackNodeIndex(int alTrack, int alIdx);

  // The animation's box of the quarter second, moved by the offset; false outside the boxes.
  bool GetBoundingBoxAtTime(float afTime, cVector3f& avMin, cVector3f& avMax);

 private:
  // Wraps into [0, length]; a looping state without length stays at 0 and says so once.
  float WrapTime(float afTime);

  tString msName;
  iResourceManager* mpAnimationManager;
  cAnimation* mpAnimation;
  std::vector<cAnimationEvent> mvEvents;
  std::vector<cAnimationTransition> mvTransitions;
  std::vector<int> mvTrackNodeIndices;
  float mfLength;
  float mfWeight = 1;
  float mfSpeed = 1;
  float mfTimePos = 0;
  float mfPrevTimePos = 0;
  float mfBaseSpeed = 1;
  bool mbActive = false;
  bool mbLoop = false;
  bool mbPaused = false;
  bool mbLayerChanged = true;
  bool mbUseTransformOffset = false;
  cVector3f mvOffsetTrans = cVector3f(0, 0, 0);
  cQuaternion mqOffsetRot = cQuaternion_Identity;
  tString msLayer = "Default";
  float mfFadeStep = 0;
  bool mbNoLengthReported = false;
};

}  // namespace vyke
