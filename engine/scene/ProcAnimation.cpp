/*
 * Moves sub-meshes by summing the offsets of animation tracks and turning the sums into matrices.
 * An animation's Update advances its fades and its time, then lets each track add its value to the
 * cProcAnimationEntity it names by index. Because the tracks add, several of them can drive one
 * sub-mesh. A step therefore runs as Reset on the entities, Update on the animations, then Apply
 * on the entities.
 */
#include "engine/scene/ProcAnimation.h"

#include <cmath>

#include "engine/scene/Entity3D.h"

namespace vyke {

namespace {
constexpr float kInstantRate = 9999.0f;

// A rate that reaches the goal in afTime seconds, or at once without a time.
float FadeRate(float afGoal, float afCurrent, float afTime) {
  // A fade from 1 to 0 in 2 seconds gives a rate of -0.5 per second.
  if (afTime > 0) return (afGoal - afCurrent) / afTime;
  if (afGoal == afCurrent) return 0;
  // Stands for "at once": StepTowards cuts the overshoot off at the goal, so only the sign and a
  // large size matter.
  return afGoal > afCurrent ? kInstantRate : -kInstantRate;
}

// Moves afValue by the rate, stopping at the goal; true when a falling value reached it.
bool StepTowards(float& afValue, float afGoal, float afRate, float afTimeStep) {
  // A value already at its goal reports nothing, so an arrival is reported in one step only.
  if (afValue == afGoal) return false;
  afValue += afRate * afTimeStep;
  if (afRate > 0 && afValue > afGoal) afValue = afGoal;
  // With a value of 0.1, a goal of 0, a rate of -0.5 and a step of 0.25 the sum is -0.025; it is
  // set to 0 and true is returned. Update uses this to end an animation that has faded out.
  if (afRate < 0 && afValue <= afGoal) {
    afValue = afGoal;
    return true;
  }
  return false;
}

// Repeatable pseudo-random value in -1..1 for a lattice point. The arithmetic is unsigned because
// it relies on wrapping around; the mask keeps 31 bits, and dividing by 2^30 gives 0..2, which is
// taken from 1.
float Hash(int alK) {
  uint32_t h = static_cast<uint32_t>(alK);
  h = h ^ (h << 13);
  const uint32_t r = (h * (h * h * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
  return 1.0f - static_cast<float>(r) / 1073741824.0f;
}
}  // namespace

//------------------------------------------------------------------------------------------------

void cProcAnimationEntity::Reset() {
  mvTranslation = cVector3f(0, 0, 0);
  mvRotation = cVector3f(0, 0, 0);
  // Tracks add to the scale as well, so it starts at 1: an offset of 0.5 makes a factor of 1.5.
  mvScale = cVector3f(1, 1, 1);
  mbChanged = false;
}

void cProcAnimationEntity::Apply() {
  if (!mbChanged || mpEntity == nullptr) return;
  cMatrixf mtx = cMatrixf_Identity;
  bool bBuilt = false;
  // The parts combine as scale first, then rotation, then translation; a neutral part is skipped
  // to save its matrix product.
  if (mvScale != cVector3f(1, 1, 1)) {
    mtx = cMath::MatrixScale(mvScale);
    bBuilt = true;
  }
  if (mvRotation != cVector3f(0, 0, 0)) {
    const cVector3f& vPivot = mpEntity->GetCustomRotatePivot();
    const cMatrixf mtxRot = cMath::MatrixRotate(mvRotation, eEulerRotationOrder_XYZ);
    if (vPivot == cVector3f(0, 0, 0)) {
      mtx = bBuilt ? cMath::MatrixMul(mtxRot, mtx) : mtxRot;
    } else {
      // Turning about the pivot: move it to the origin, rotate, move it back, so it stays put.
      const cMatrixf mtxAboutPivot = cMath::MatrixMul(
          cMath::MatrixTranslate(vPivot), cMath::MatrixMul(mtxRot, cMath::MatrixTranslate(vPivot * -1.0f)));
      mtx = cMath::MatrixMul(mtxAboutPivot, mtx);
    }
    bBuilt = true;
  }
  if (mvTranslation != cVector3f(0, 0, 0)) {
    // Adding to the translation column equals multiplying by a translation matrix from the left,
    // so the offset is neither scaled nor rotated.
    if (bBuilt)
      mtx.SetTranslation(mtx.GetTranslation() + mvTranslation);
    else
      mtx = cMath::MatrixTranslate(mvTranslation);
    bBuilt = true;
  }
  if (!bBuilt) return;
  // The base matrix stands on the left, so the offsets act in the sub-mesh's own space before it
  // is placed.
  mpEntity->SetMatrix(cMath::MatrixMul(m_mtxBaseMatrix, mtx));
}

//------------------------------------------------------------------------------------------------

float cProcAnimationTrack::GetNoise(float afT, int alFreq) {
  // Without lattice points there is nothing to interpolate (and the wrap would divide by zero).
  if (alFreq <= 0) return 0;
  // With 10 points, a time of 0.25 gives 2.5: halfway between the values of points 2 and 3.
  const float fX = afT * static_cast<float>(alFreq);
  const float fFloor = std::floor(fX);
  const int lI = static_cast<int>(fFloor);
  const float fA = Hash(lI % alFreq);
  // The modulo joins the ends: in the last of 10 cells, point 9 blends towards point 0, so the
  // noise at 1 equals that at 0.
  const float fB = Hash((lI + 1) % alFreq);
  return cMath::InterpolateCosine(fA, fB, fX - fFloor);
}

void cProcAnimationTrack::ApplyToEntity(float afTime, float afAmount, cProcAnimationEntity* apEntity) const {
  if (apEntity == nullptr) return;
  float fT = afTime;
  // Three cycles at 0.5 give 1.5, which wraps to 0.5. Exactly 0 and 1 are kept out of the wrap, so
  // the end of a run stays the end.
  if (mlCycles > 1 && fT > 0 && fT < 1) fT = cMath::Wrap(static_cast<float>(mlCycles) * fT, 0, 1);
  // There and back in one run: 0.25 becomes 0.5 and 0.75 becomes 1.5, then 0.5 again.
  if (mbReverseMotion) {
    fT *= 2;
    if (fT > 1) fT = 2 - fT;
  }
  // Noise applied before disturbs the time and so stays within the offsets' easing; applied after,
  // it is added to the value itself and can leave that range.
  if (mfNoiseAmount > 0 && mbApplyNoiseBefore) fT = cMath::Wrap(GetNoise(fT, mlNoiseFreq) * mfNoiseAmount + fT, 0, 1);
  float fValue = (mfOffsetMin != 0 || mfOffsetMax != 0) ? cMath::Easing(mEasing, fT, mfOffsetMin, mfOffsetMax) : 0;
  if (mfNoiseAmount > 0 && !mbApplyNoiseBefore) fValue += GetNoise(fT, mlNoiseFreq) * mfNoiseAmount;

  cVector3f* pTarget = mType == eProcAnimType_Rotate  ? &apEntity->mvRotation
                       : mType == eProcAnimType_Scale ? &apEntity->mvScale
                                                      : &apEntity->mvTranslation;
  // Bit 0 selects the first component, bit 1 the second, bit 2 the third; a mask of 5 moves the
  // first and third.
  for (int i = 0; i < 3; ++i)
    if (mlAxes & (1u << i)) (*pTarget)[i] += fValue * afAmount;
  apEntity->mbChanged = true;
}

//------------------------------------------------------------------------------------------------

void cProcAnimation::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Lists the playback state only; the name and the tracks are not among the saved members.
  const tString sClass = GetScriptableClassName();
  auto addBool = [&](const char* asName, const bool& abMember) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(abMember), sizeof(bool), eSavedVarType_Bool);
  };
  auto addFloat = [&](const char* asName, const float& afMember) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(afMember), sizeof(float), eSavedVarType_Float);
  };
  addBool("mbActive", mbActive);
  addBool("mbPaused", mbPaused);
  addBool("mbLooping", mbLooping);
  addFloat("mfTime", mfTime);
  addFloat("mfSpeed", mfSpeed);
  addFloat("mfGoalSpeed", mfGoalSpeed);
  addFloat("mfSpeedAddSpeed", mfSpeedAddSpeed);
  addFloat("mfAmount", mfAmount);
  addFloat("mfGoalAmount", mfGoalAmount);
  addFloat("mfAmountAddSpeed", mfAmountAddSpeed);
}

cProcAnimationTrack& cProcAnimation::CreateTrack(int alEntityIndex) {
  mvTracks.emplace_back(alEntityIndex);
  return mvTracks.back();
}

void cProcAnimation::SetTime(float afX) {
  if (std::isnan(afX)) return;
  mfTime = cMath::Clamp(afX, 0.0f, 1.0f);
}

void cProcAnimation::FadeSpeed(float afX, float afTime) {
  // Only the goal and rate are set here; Update does the moving, so a fade stands still while the
  // animation is inactive.
  mfGoalSpeed = afX;
  mfSpeedAddSpeed = FadeRate(afX, mfSpeed, afTime);
}

void cProcAnimation::FadeAmount(float afX, float afTime) {
  mfGoalAmount = afX;
  mfAmountAddSpeed = FadeRate(afX, mfAmount, afTime);
}

void cProcAnimation::Update(float afTimeStep, tProcAnimationEntityVec& avEntities) {
  if (!mbActive) return;
  // The fades come before the time so that this step already runs at the new speed. They also go
  // on while the animation is paused.
  StepTowards(mfSpeed, mfGoalSpeed, mfSpeedAddSpeed, afTimeStep);
  // Faded out: this step still applies, the next one no longer runs.
  if (StepTowards(mfAmount, mfGoalAmount, mfAmountAddSpeed, afTimeStep) && mfGoalAmount == 0) mbActive = false;
  if (!mbPaused) {
    const float fTime = mfTime + afTimeStep * mfSpeed;
    const float fPhase = mbLooping ? cMath::Wrap(fTime, 0, 1) : cMath::Clamp(fTime, 0.0f, 1.0f);
    // A step or speed that is not a finite number has no phase: the time stays, rather than
    // every later step and every track of the animation turning into not-a-number.
    if (!std::isnan(fPhase)) mfTime = fPhase;
  }
  // Runs when paused too: the sums start afresh each step, so a paused pose has to be added again
  // to hold.
  for (const cProcAnimationTrack& track : mvTracks) {
    const int lIdx = track.GetEntityIndex();
    if (lIdx < 0 || lIdx >= static_cast<int>(avEntities.size())) continue;
    track.ApplyToEntity(mfTime, mfAmount, &avEntities[lIdx]);
  }
}

}  // namespace vyke
