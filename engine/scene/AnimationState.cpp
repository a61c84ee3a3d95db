/*
 * Keeps the clock and the blend weight of one playing animation. Update moves the time first,
 * remembering where it came from so that the interval just played can be read, and then steps the
 * fade, which may switch the state off. A change through SetActive clears weight and fade, so
 * activation has to come before either is set. Boxes are looked up in the shared animation and
 * moved by this state's offset.
 */
#include "engine/scene/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/Animation.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

// The length is copied here, so a later change to the animation's length does not reach this
// state; SetLength does that. Without an animation it is 0.
cAnimationState::cAnimationState(cAnimation* apAnimation, const tString& asName, iResourceManager* apAnimationManager)
    : msName(asName),
      mpAnimationManager(apAnimationManager),
      mpAnimation(apAnimation),
      mfLength(apAnimation ? apAnimation->GetLength() : 0.0f) {}

cAnimationState::~cAnimationState() {
  if (mpAnimationManager && mpAnimation) mpAnimationManager->Destroy(mpAnimation);
}

void cAnimationState::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  // Size and type constant must both fit the member, since the list receives a bare offset.
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
  add("mfWeight", MemberOffset(mfWeight), sizeof(float), eSavedVarType_Float);
  add("mfSpeed", MemberOffset(mfSpeed), sizeof(float), eSavedVarType_Float);
  add("mfTimePos", MemberOffset(mfTimePos), sizeof(float), eSavedVarType_Float);
  add("mfPrevTimePos", MemberOffset(mfPrevTimePos), sizeof(float), eSavedVarType_Float);
  add("mbActive", MemberOffset(mbActive), sizeof(bool), eSavedVarType_Bool);
  add("mbLoop", MemberOffset(mbLoop), sizeof(bool), eSavedVarType_Bool);
  add("mbPaused", MemberOffset(mbPaused), sizeof(bool), eSavedVarType_Bool);
  add("msLayer", MemberOffset(msLayer), sizeof(tString), eSavedVarType_String);
  add("mfFadeStep", MemberOffset(mfFadeStep), sizeof(float), eSavedVarType_Float);
  add("mbUseTransformOffset", MemberOffset(mbUseTransformOffset), sizeof(bool), eSavedVarType_Bool);
  add("mvOffsetTrans", MemberOffset(mvOffsetTrans), sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mqOffsetRot", MemberOffset(mqOffsetRot), sizeof(cQuaternion), eSavedVarType_Quaternion);
}

void cAnimationState::SetTimePosition(float afPosition) {
  mfTimePos = mbLoop ? WrapTime(afPosition) : cMath::Clamp(afPosition, 0.0f, mfLength);
}

float cAnimationState::WrapTime(float afTime) {
  if (mfLength > 0) return cMath::Wrap(afTime, 0.0f, mfLength);
  // Looping states come through here on each step, so the flag limits the error to one per state.
  if (!mbNoLengthReported) {
    mbNoLengthReported = true;
    Error("Animation state '%s' loops but has a length of %g; it stays at time 0\n", msName.c_str(), mfLength);
  }
  return 0;
}

void cAnimationState::SetActive(bool abActive) {
  // Repeated calls with the same value must change nothing: cActorAnimEntry::ApplyToState calls
  // this on each step, and a reset here would wipe a running fade.
  if (mbActive == abActive) return;
  mbActive = abActive;
  mbPaused = false;
  mfFadeStep = 0;
  mfWeight = 0;
}

// The step is weight per second, so 0.5 seconds gives 2. The fade goes on from the present weight
// and does not activate the state.
void cAnimationState::FadeIn(float afTime) {
  if (afTime > 0) {
    mfFadeStep = 1.0f / std::max(std::fabs(afTime), 0.00001f);
  } else {
    mfFadeStep = 0;
    mfWeight = 1;
  }
}

// afTime is the time from full weight: 0.1 gives a step of -10, and a state at weight 0.5 is gone
// after 0.05 seconds. Zero or less switches it off at once.
void cAnimationState::FadeOut(float afTime) {
  if (afTime > 0) {
    mfFadeStep = -1.0f / std::max(std::fabs(afTime), 0.00001f);
  } else {
    mfFadeStep = 0;
    mfWeight = 0;
    mbActive = false;
  }
}

bool cAnimationState::IsOver() const {
  if (!mbActive) return true;
  if (mbLoop) return false;
  // Played backwards, the state ends at the start of the animation.
  return mfSpeed < 0 ? mfTimePos <= 0 : mfTimePos >= mfLength;
}

void cAnimationState::AddTimePosition(float afAdd) {
  // A paused state returns before the previous time is updated, so the last interval stays as it
  // was.
  if (mbPaused) return;
  mfPrevTimePos = mfTimePos;
  mfTimePos += afAdd * mfSpeed * mfBaseSpeed;
  if (!mbLoop) {
    mfTimePos = cMath::Clamp(mfTimePos, 0.0f, mfLength);
    return;
  }
  mfTimePos = WrapTime(mfTimePos);
  // Keeps [previous, current] the interval just played across a wrap, so events fire on it.
  if (mfSpeed >= 0) {
    // With length 2, a step from 1.9 to 2.1 wraps to 0.1 and the previous time becomes -0.1,
    // keeping the interval 0.2 long. Backwards from 0.1 to 1.9, the previous time becomes 2.1.
    if (mfPrevTimePos > mfTimePos) mfPrevTimePos -= mfLength;
  } else if (mfPrevTimePos < mfTimePos) {
    mfPrevTimePos += mfLength;
  }
}

void cAnimationState::Update(float afTimeStep) {
  // Pausing stops only the time; a fade below runs on and can still deactivate the state.
  AddTimePosition(afTimeStep);
  if (mfFadeStep == 0) return;
  mfWeight += mfFadeStep * afTimeStep;
  // The weight is pinned to its limit because a step can overshoot it. A finished fade-out also
  // deactivates the state, a finished fade-in just stops.
  if (mfFadeStep < 0 && mfWeight <= 0) {
    mfWeight = 0;
    mbActive = false;
    mfFadeStep = 0;
  } else if (mfFadeStep > 0 && mfWeight >= 1) {
    mfWeight = 1;
    mfFadeStep = 0;
  }
}

void cAnimationState::SetLayer(const tString& asLayer) {
  msLayer = asLayer;
  // Raised even when the name is the same; it stays up until SetLayerChanged lowers it.
  mbLayerChanged = true;
}

cAnimationEvent* cAnimationState::AddEvent() {
  mvEvents.emplace_back();
  return &mvEvents.back();
}

// The animation's own index comes before the previous one, the reverse of the field order in
// cAnimationTransition.
void cAnimationState::AddTransition(int alAnimIdx, int alPrevAnimIdx, float afMinTime, float afMaxTime) {
  cAnimationTransition transition;
  transition.mlAnimIdx = alAnimIdx;
  transition.mlPrevAnimIdx = alPrevAnimIdx;
  transition.mfMinTime = afMinTime;
  transition.mfMaxTime = afMaxTime;
  mvTransitions.push_back(transition);
}

void cAnimationState::SetTrackNodeIndex(int alTrack, int alIdx) {
  if (alTrack < 0) return;
  // Filling with -1 marks the tracks in between as not looked up: setting track 3 on an empty list
  // leaves 0 to 2 at -1.
  if (alTrack >= static_cast<int>(mvTrackNodeIndices.size())) mvTrackNodeIndices.resize(alTrack + 1, -1);
  mvTrackNodeIndices[alTrack] = alIdx;
}

bool cAnimationState::GetBoundingBoxAtTime(float afTime, cVector3f& avMin, cVector3f& avMax) {
  // A negative time gives no box rather than an index wrapped from a negative number.
  if (mpAnimation == nullptr || !(afTime >= 0)) return false;
  // Time 0.6 gives box 2. The index is compared in 64 bits and narrowed to int only once it is
  // known to be below the box count.
  const uint64_t lIdx = static_cast<uint64_t>(afTime * 4);
  if (lIdx >= static_cast<uint64_t>(mpAnimation->GetBoundingBoxNum())) return false;
  const cAnimationBoundingBox& box = mpAnimation->GetBoundingBox(static_cast<int>(lIdx));
  avMax = box.mvMax;
  avMin = box.mvMin;
  if (mbUseTransformOffset) {
    avMax = cMath::QuaternionRotateVector(mqOffsetRot, avMax) + mvOffsetTrans;
    avMin = cMath::QuaternionRotateVector(mqOffsetRot, avMin) + mvOffsetTrans;
  }
  return true;
}

}  // namespace vyke
