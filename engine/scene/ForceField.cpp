/*
 * Advances a force field's fade and its random pulsation over time and keeps its bounding cube
 * large enough. UpdateLogic moves the wave phase, then the fade multiplier, then, if active, the
 * pulsation. The resulting multipliers are not written into the base radius, force or frequency;
 * the GetFinal getters and IsVisible multiply them in on request. Whatever changes the radius or
 * the upper radius range must end in UpdateBV.
 */
#include "engine/scene/ForceField.h"

#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

namespace vyke {

// With the default radius of 0 the cube starts with no extent; SetRadius or a load gives it one.
cForceField::cForceField(const tString& asName) : iRenderableEntity(asName) { UpdateBV(); }

// The running state is registered along with the settings: phase, fade, drawn goals and the reset
// flag. A loaded field therefore resumes in the middle of its cycle instead of drawing a new one.
void cForceField::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = GetScriptableClassName();
  auto addFloat = [&](const char* asName, const float& afMember) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(afMember), sizeof(float), eSavedVarType_Float);
  };
  auto addBool = [&](const char* asName, const bool& abMember) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(abMember), sizeof(bool), eSavedVarType_Bool);
  };
  auto addVec2 = [&](const char* asName, const cVector2f& avMember) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(avMember), sizeof(cVector2f),
                                eSavedVarType_Vector2f);
  };
  addFloat("mfRadius", mfRadius);
  addFloat("mfFalloffStartRadius", mfFalloffStartRadius);
  addFloat("mfForce", mfForce);
  addFloat("mfFreq", mfFreq);
  addFloat("mfT", mfT);
  addFloat("mfFadeMul", mfFadeMul);
  addFloat("mfFadeMulGoal", mfFadeMulGoal);
  addFloat("mfFadeSpeed", mfFadeSpeed);
  addBool("mbPulsateActive", mbPulsateActive);
  addBool("mbPulsateReset", mbPulsateReset);
  addVec2("mvPulsateRadiusMulMin", mvPulsateRadiusMulMin);
  addVec2("mvPulsateRadiusMulMax", mvPulsateRadiusMulMax);
  addVec2("mvPulsateForceMulMin", mvPulsateForceMulMin);
  addVec2("mvPulsateForceMulMax", mvPulsateForceMulMax);
  addVec2("mvPulsateFreqMulMin", mvPulsateFreqMulMin);
  addVec2("mvPulsateFreqMulMax", mvPulsateFreqMulMax);
  addVec2("mvPulsateIncSpeed", mvPulsateIncSpeed);
  addVec2("mvPulsateDecSpeed", mvPulsateDecSpeed);
  addFloat("mfPulsateRadiusMul", mfPulsateRadiusMul);
  addFloat("mfPulsateForceMul", mfPulsateForceMul);
  addFloat("mfPulsateFreqMul", mfPulsateFreqMul);
  addFloat("mfPulsateT", mfPulsateT);
  addFloat("mfPulsateSpeed", mfPulsateSpeed);
  addVec2("mvPulsateGoalRadius", mvPulsateGoalRadius);
  addVec2("mvPulsateGoalForce", mvPulsateGoalForce);
  addVec2("mvPulsateGoalFreq", mvPulsateGoalFreq);
  addBool("mbAutoRemove", mbAutoRemove);
}

void cForceField::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                     int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cForceField::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                     int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Loading writes the members directly and bypasses the setters, so the cube has to be rebuilt
  // from the loaded radius and range.
  UpdateBV();
}

// The product is the one GetFinalForce returns. A field that is fully faded out, or whose final
// force is zero or negative, does not count as visible.
bool cForceField::IsVisible() {
  return mbIsVisible && mfRadius > 0 && mfForce * mfFadeMul * mfPulsateForceMul > 0;
}

void cForceField::SetRadius(float afX) {
  mfRadius = afX;
  UpdateBV();
}

void cForceField::SetPulsateRadiusMulMax(const cVector2f& avX) {
  mvPulsateRadiusMulMax = avX;
  UpdateBV();
}

void cForceField::UpdateBV() {
  // Big enough for the largest radius a pulsation can reach.
  const float fEdge = 2.0f * mfRadius * mvPulsateRadiusMulMax.y;
  mpBoundingVolume->SetSize(cVector3f(fEdge, fEdge, fEdge));
  UpdateWorldTransform(true);
}

// The time is that of a full change of 1. With afTime 2 the speed is 0.5 per second, so going from
// 1 to 0 takes 2 seconds but from 0.5 to 0 only 1.
void cForceField::FadeTo(float afAmount, float afTime) {
  mfFadeMulGoal = afAmount;
  mfFadeSpeed = afTime > 0 ? 1.0f / afTime : 1000.0f;
}

void cForceField::FadeOut(float afTime) { FadeTo(0, afTime); }

// Restarts from 0 even when the field is partly visible, whereas FadeOut continues from the
// current amount.
void cForceField::FadeIn(float afTime) {
  mfFadeMul = 0;
  FadeTo(1, afTime);
}

// Switching off freezes the multipliers at their last values, and the GetFinal getters go on
// applying them. Passing true while already active restarts the cycle.
void cForceField::SetPulsateActive(bool abX) {
  mbPulsateActive = abX;
  mbPulsateReset = true;
}

void cForceField::UpdateLogic(float afTimeStep) {
  // The phase is accumulated rather than computed from a clock, so a change of frequency alters
  // its pace without a jump. It uses the multipliers of the previous step and stands still while
  // the fade is 0.
  mfT += mfPulsateFreqMul * mfFreq * mfFadeMul * afTimeStep;

  if (mfFadeMul > mfFadeMulGoal) {
    mfFadeMul -= mfFadeSpeed * afTimeStep;
    // Stops an overshoot: 0.1 minus 2 * 0.1 would be -0.1, which becomes the goal of 0. Without it
    // the value would swing around the goal.
    if (mfFadeMul < mfFadeMulGoal) mfFadeMul = mfFadeMulGoal;
  } else if (mfFadeMul < mfFadeMulGoal) {
    mfFadeMul += mfFadeSpeed * afTimeStep;
    if (mfFadeMul > mfFadeMulGoal) mfFadeMul = mfFadeMulGoal;
  }

  if (mbPulsateActive) UpdatePulsate(afTimeStep);
}

// Moves a phase between 0 and 1 and eases the three multipliers between their low goal (x, at
// phase 0) and high goal (y, at phase 1). The sign of mfPulsateSpeed is the direction.
void cForceField::UpdatePulsate(float afTimeStep) {
  auto draw = [](const cVector2f& avRange) { return cMath::RandRectf(avRange.x, avRange.y); };
  if (mbPulsateReset) {
    mbPulsateReset = false;
    mfPulsateT = 0;
    // The order of the draws keeps a seeded sequence reproducible.
    mfPulsateSpeed = draw(mvPulsateIncSpeed);
    mvPulsateGoalForce.x = draw(mvPulsateForceMulMin);
    mvPulsateGoalForce.y = draw(mvPulsateForceMulMax);
    mvPulsateGoalRadius.x = draw(mvPulsateRadiusMulMin);
    mvPulsateGoalRadius.y = draw(mvPulsateRadiusMulMax);
    mvPulsateGoalFreq.x = draw(mvPulsateFreqMulMin);
    mvPulsateGoalFreq.y = draw(mvPulsateFreqMulMax);
    mfPulsateForceMul = mvPulsateGoalForce.x;
    mfPulsateRadiusMul = mvPulsateGoalRadius.x;
  }

  mfPulsateT += mfPulsateSpeed * afTimeStep;
  // Each end is redrawn while the phase is at the other one, so the multipliers never jump.
  if (mfPulsateSpeed > 0 && mfPulsateT >= 1) {
    mfPulsateT = 1;
    mvPulsateGoalForce.x = draw(mvPulsateForceMulMin);
    mvPulsateGoalRadius.x = draw(mvPulsateRadiusMulMin);
    mvPulsateGoalFreq.x = draw(mvPulsateFreqMulMin);
    // Negated so that the phase falls from here on; the ranges themselves are expected to be
    // positive.
    mfPulsateSpeed = -draw(mvPulsateDecSpeed);
  } else if (mfPulsateSpeed < 0 && mfPulsateT <= 0) {
    mfPulsateT = 0;
    mvPulsateGoalForce.y = draw(mvPulsateForceMulMax);
    mvPulsateGoalRadius.y = draw(mvPulsateRadiusMulMax);
    mvPulsateGoalFreq.y = draw(mvPulsateFreqMulMax);
    mfPulsateSpeed = draw(mvPulsateIncSpeed);
  }

  mfPulsateForceMul = cMath::InterpolateSigmoid(mvPulsateGoalForce.x, mvPulsateGoalForce.y, mfPulsateT);
  mfPulsateRadiusMul = cMath::InterpolateSigmoid(mvPulsateGoalRadius.x, mvPulsateGoalRadius.y, mfPulsateT);
  mfPulsateFreqMul = cMath::InterpolateSigmoid(mvPulsateGoalFreq.x, mvPulsateGoalFreq.y, mfPulsateT);
}

}  // namespace vyke
