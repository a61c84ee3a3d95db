/*
 * Moves a value back and forth between two turning points: SetUp fixes the signs of both speeds,
 * and Update reads the direction from the sign of add.
 */
#include "engine/system/SmoothInterpolation.h"

#include <cmath>

namespace vyke {

void cLinearOscillation::SetUp(float afMin, float afMax, float afVal, float afUpSpeed, float afDownSpeed) {
  min = afMin;
  max = afMax;
  val = afVal;
  up_speed = std::fabs(afUpSpeed);
  down_speed = -std::fabs(afDownSpeed);
  add = up_speed;
}

void cLinearOscillation::Update(float afTimeStep) {
  val += add * afTimeStep;
  if (add > 0) {
    // Overshoot is dropped: from 0.9 with speed 0.5 and step 0.4, val reaches 1.3 times less than
    // needed for a second turn, at 1.1, and is set to a max of 1.
    if (val >= max) {
      val = max;
      add = down_speed;
    }
  } else if (val <= min) {
    val = min;
    add = up_speed;
  }
}

void cLinearOscillation::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  const std::pair<const char*, const float*> kMembers[] = {{"max", &max}, {"min", &min}, {"val", &val},
                                                           {"up_speed", &up_speed}, {"down_speed", &down_speed},
                                                           {"add", &add}};
  // add is listed too, so a loaded value goes on in its saved direction.
  for (const auto& [pName, pMember] : kMembers) {
    alstMemberVars.emplace_back(sClass, pName, alLevel, MemberOffset(*pMember), sizeof(float), eSavedVarType_Float);
  }
}

}  // namespace vyke
