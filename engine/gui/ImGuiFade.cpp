// cImGui: fades and oscillations of state variables, and named timers. All advance with the
// time step of Begin; lookups take the first entry of an id.

#include <algorithm>
#include <cmath>

#include "engine/gui/ImGui.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Turns a duration into progress per second: 0.5 seconds gives 2. Times under 0.0001, negative
// ones and not a number all give the fixed high speed, so there is no division by zero.
float SpeedFromTime(float afTime) { return afTime >= 0.0001f ? 1.0f / afTime : 100000.0f; }

// The value types a fade can drive, as their variable type and four floats.
template <class T>
struct tFadeType;
// A further type needs its own specialisation with these same members, a case in
// UpdateFadesAndTimersBegin, and its float count in FadeState.
template <>
struct tFadeType<float> {
  static constexpr eImGuiVar kVar = eImGuiVar_Float;
  static void ToData(const float& aX, float* apData) { apData[0] = aX; }
  static float FromData(const float* apData) { return apData[0]; }
  // The start value of a fade whose variable does not exist yet or has another type.
  static float Neutral() { return 0; }
};
template <>
struct tFadeType<cVector3f> {
  static constexpr eImGuiVar kVar = eImGuiVar_Vector3f;
  static void ToData(const cVector3f& aX, float* apData) {
    apData[0] = aX.x;
    apData[1] = aX.y;
    apData[2] = aX.z;
  }
  static cVector3f FromData(const float* apData) { return cVector3f(apData[0], apData[1], apData[2]); }
  static cVector3f Neutral() { return cVector3f(0, 0, 0); }
};
template <>
struct tFadeType<cColor> {
  static constexpr eImGuiVar kVar = eImGuiVar_Color;
  static void ToData(const cColor& aX, float* apData) {
    apData[0] = aX.r;
    apData[1] = aX.g;
    apData[2] = aX.b;
    apData[3] = aX.a;
  }
  static cColor FromData(const float* apData) { return cColor(apData[0], apData[1], apData[2], apData[3]); }
  // Colours start from opaque white rather than from zero.
  static cColor Neutral() { return cColor(1, 1, 1, 1); }
};

// The eased value of a fade, component by component.
void CurveValue(const cImGuiFade& aFade, float* apOut) {
  // The easing runs from 0 to 1 and serves as the blend weight: with e at 0.25, a fade from 10 to
  // 20 gives 12.5. Four components are blended whatever the type, and callers read only those it
  // has.
  const float e = cMath::Easing(static_cast<eEasing>(aFade.mType), aFade.mfT, 0, 1);
  for (int i = 0; i < 4; ++i) apOut[i] = aFade.mfStartData[i] * (1 - e) + aFade.mfEndData[i] * e;
}

// Fills the hole with the last item, so removal is cheap but the order is not kept: removing A
// from A, B, C leaves C, B. The index stays put after a removal because the item moved in has not
// been tested yet.
template <class T, class P>
void RemoveIf(std::vector<T>& avItems, P aPred) {
  for (size_t i = 0; i < avItems.size();) {
    if (aPred(avItems[i])) {
      avItems[i] = avItems.back();
      avItems.pop_back();
    } else {
      ++i;
    }
  }
}

// The pointer leads into the vector, so it must not be used after a push_back or RemoveIf on the
// same list.
const cImGuiFade* FindFade(const std::vector<cImGuiFade>& avFades, uint64_t alId) {
  for (const cImGuiFade& fade : avFades) {
    if (fade.mlVarId == alId) return &fade;
  }
  return nullptr;
}

cImGuiTimer* FindTimer(std::vector<cImGuiTimer>& avTimers, uint64_t alId) {
  for (cImGuiTimer& timer : avTimers) {
    if (timer.mlId == alId) return &timer;
  }
  return nullptr;
}

}  // namespace

// Moves timers and one-way fades by one time step and writes the faded values to their variables.
// Finished entries stay in the lists until UpdateFadesAndTimersEnd, which gives the calls in
// between a chance to see them.
void cImGui::UpdateFadesAndTimersBegin() {
  for (cImGuiTimer& timer : mvTimers) {
    timer.mfTimeCount -= mfTimeStep;
    // Cleared for the new frame; RepeatTimer sets it again, and the End step drops timers that
    // require usage and did not get it.
    timer.mbUsed = false;
  }
  for (cImGuiFade& fade : mvFaders) {
    // The clamp makes a finished fade exactly 1, which the equality tests in FadeOver and the End
    // step depend on.
    fade.mfT = std::min(fade.mfT + fade.mfSpeed * mfTimeStep, 1.0f);
    float vValue[4];
    CurveValue(fade, vValue);
    // A variable of another type stays as it is: the typed setters refuse it.
    switch (fade.mVarType) {
      case eImGuiVar_Float:
        SetStateFloat(fade.mlVarId, vValue[0]);
        break;
      case eImGuiVar_Vector3f:
        SetStateVector3f(fade.mlVarId, cVector3f(vValue[0], vValue[1], vValue[2]));
        break;
      case eImGuiVar_Color:
        SetStateColor(fade.mlVarId, cColor(vValue[0], vValue[1], vValue[2], vValue[3]));
        break;
      default:
        break;
    }
  }
  // Oscillations are only unmarked here; they advance inside FadeOscillate when it is called.
  for (cImGuiFade& fade : mvOscillFaders) fade.mbUsed = false;
}

// Runs after the frame's calls. An oscillation or repeating timer that was not asked for during
// the frame is dropped, even if it still had time left.
void cImGui::UpdateFadesAndTimersEnd() {
  RemoveIf(mvFaders, [](const cImGuiFade& f) { return f.mfT == 1.0f; });
  RemoveIf(mvOscillFaders, [](const cImGuiFade& f) { return !f.mbUsed; });
  RemoveIf(mvTimers, [](const cImGuiTimer& t) { return t.mfTimeCount <= 0 || (t.mbRequiresUsage && !t.mbUsed); });
}

template <class T>
void cImGui::FadeState(const tString& asVarName, const T& aGoal, float afTime, eEasing aType, bool abReplaceIfExist) {
  const uint64_t lId = cString::GetHash64(asVarName);
  if (const cImGuiFade* pRunning = FindFade(mvFaders, lId)) {
    if (!abReplaceIfExist) return;
    // The new fade gets the share of the time that the old one had already run: replacing a fade
    // at 0.25 with one of 2 seconds takes 0.5 seconds. This is read before RemoveIf, which
    // invalidates pRunning.
    afTime *= pRunning->mfT;
    RemoveIf(mvFaders, [lId](const cImGuiFade& f) { return f.mlVarId == lId; });
  }
  using tType = tFadeType<T>;
  T start = tType::Neutral();
  if (cImGuiWidgetStateVar* pVar = FindStateVar(lId)) {
    // A variable of another type is left alone, and the fade then starts from the neutral value.
    if (pVar->mlType == tType::kVar) start = tType::FromData(VarData(pVar));
  } else {
    float vData[4] = {0, 0, 0, 0};
    tType::ToData(start, vData);
    // A missing variable is created with the neutral value at once, so it can be read before the
    // fade first moves at the next Begin.
    if (cImGuiWidgetStateVar* pNew = GetOrCreateVar(lId, tType::kVar)) {
      const int lCount = tType::kVar == eImGuiVar_Color ? 4 : (tType::kVar == eImGuiVar_Vector3f ? 3 : 1);
      std::copy(vData, vData + lCount, VarData(pNew));
    }
  }
  cImGuiFade fade;
  fade.mlVarId = lId;
  fade.mfT = 0;
  fade.mfSpeed = SpeedFromTime(afTime);
  fade.mfDir = 0;
  fade.mbUsed = false;
  fade.mVarType = tType::kVar;
  fade.mType = aType;
  tType::ToData(start, fade.mfStartData);
  tType::ToData(aGoal, fade.mfEndData);
  mvFaders.push_back(fade);
}

void cImGui::FadeStateFloat(const tString& asVarName, float afGoalVal, float afTime, eEasing aType,
                            bool abReplaceIfExist) {
  FadeState(asVarName, afGoalVal, afTime, aType, abReplaceIfExist);
}
void cImGui::FadeStateVector3f(const tString& asVarName, const cVector3f& avGoalVal, float afTime, eEasing aType,
                               bool abReplaceIfExist) {
  FadeState(asVarName, avGoalVal, afTime, aType, abReplaceIfExist);
}
void cImGui::FadeStateColor(const tString& asVarName, const cColor& aGoalVal, float afTime, eEasing aType,
                            bool abReplaceIfExist) {
  FadeState(asVarName, aGoalVal, afTime, aType, abReplaceIfExist);
}

// The variable keeps the value it last received; only the fade is removed.
void cImGui::StopFade(const tString& asVarName) {
  const uint64_t lId = cString::GetHash64(asVarName);
  RemoveIf(mvFaders, [lId](const cImGuiFade& f) { return f.mlVarId == lId; });
}

// True only from the Begin in which the fade reaches its goal until the End that removes it.
// Without a fade of this name it is false.
bool cImGui::FadeOver(const tString& asVarName) const {
  const cImGuiFade* pFade = FindFade(mvFaders, cString::GetHash64(asVarName));
  return pFade && pFade->mfT == 1.0f;
}

// Still true in the frame where the fade has reached its goal.
bool cImGui::IsFading(const tString& asVarName) const {
  return FindFade(mvFaders, cString::GetHash64(asVarName)) != nullptr;
}

// Swings between start and goal for as long as it is called every frame. Each call moves it by one
// time step, so two calls with one name in a frame move it twice.
template <class T>
T cImGui::FadeOscillate(const tString& asVarName, const T& aStart, const T& aGoal, float afTime, eEasing aType) {
  using tType = tFadeType<T>;
  const uint64_t lId = cString::GetHash64(asVarName);
  cImGuiFade* pFade = nullptr;
  for (cImGuiFade& fade : mvOscillFaders) {
    if (fade.mlVarId == lId) {
      pFade = &fade;
      break;
    }
  }
  if (pFade) {
    // Start, goal and time may change from call to call, but the easing stays that of the first
    // call. Values of another type than the running oscillation are not taken over.
    if (pFade->mVarType == tType::kVar) {
      tType::ToData(aStart, pFade->mfStartData);
      tType::ToData(aGoal, pFade->mfEndData);
    }
  } else {
    cImGuiFade fade;
    fade.mlVarId = lId;
    fade.mfDir = 1;
    fade.mVarType = tType::kVar;
    fade.mType = aType;
    tType::ToData(aStart, fade.mfStartData);
    tType::ToData(aGoal, fade.mfEndData);
    mvOscillFaders.push_back(fade);
    // Taken after the push_back, which may move the whole list.
    pFade = &mvOscillFaders.back();
  }
  pFade->mbUsed = true;
  pFade->mfT += SpeedFromTime(afTime) * mfTimeStep * pFade->mfDir;
  // Progress is clamped at the end it passes and the direction turns round: 0.9 plus a step of 0.2
  // becomes 1, and the next call gives 0.8.
  if (pFade->mfDir >= 0) {
    if (pFade->mfT >= 1) {
      pFade->mfT = 1;
      pFade->mfDir = -pFade->mfDir;
    }
  } else if (pFade->mfT <= 0) {
    pFade->mfT = 0;
    pFade->mfDir = -pFade->mfDir;
  }
  float vValue[4];
  CurveValue(*pFade, vValue);
  const T value = tType::FromData(vValue);
  if constexpr (tType::kVar == eImGuiVar_Float) {
    SetStateFloat(lId, value);
  } else if constexpr (tType::kVar == eImGuiVar_Vector3f) {
    SetStateVector3f(lId, value);
  } else {
    SetStateColor(lId, value);
  }
  return value;
}

float cImGui::FadeOscillateFloat(const tString& asVarName, float afStart, float afGoal, float afTime, eEasing aType) {
  return FadeOscillate(asVarName, afStart, afGoal, afTime, aType);
}
cVector3f cImGui::FadeOscillateVector3f(const tString& asVarName, const cVector3f& avStart, const cVector3f& avGoal,
                                        float afTime, eEasing aType) {
  return FadeOscillate(asVarName, avStart, avGoal, afTime, aType);
}
cColor cImGui::FadeOscillateColor(const tString& asVarName, const cColor& aStart, const cColor& aGoal, float afTime,
                                  eEasing aType) {
  return FadeOscillate(asVarName, aStart, aGoal, afTime, aType);
}

bool cImGui::IsTimerLengthValid(const tString& asName, float afTime) const {
  // A count that is not a number, or infinite, is never over: such a timer would live for ever.
  if (std::isfinite(afTime)) return true;
  Error("ImGui %s: timer '%s' of %g seconds refused\n", msName.c_str(), asName.c_str(), static_cast<double>(afTime));
  return false;
}

// Does not look for a timer of the same name, so a second call adds a second entry. A time of zero
// or less is over at once and is removed at the End of the same frame.
void cImGui::AddTimer(const tString& asName, float afTime) {
  if (!IsTimerLengthValid(asName, afTime)) return;
  cImGuiTimer timer;
  timer.mlId = cString::GetHash64(asName);
  timer.mfTimeCount = afTime;
  timer.mbRequiresUsage = false;
  timer.mbUsed = true;
  mvTimers.push_back(timer);
}

// The first call starts the timer and returns false; true comes when a period has run out. With
// 0.5 seconds and frames of 0.2, the count goes 0.3, 0.1, -0.1, and the third frame after the
// start returns true. The next period starts at its full length.
bool cImGui::RepeatTimer(const tString& asName, float afTime) {
  if (!IsTimerLengthValid(asName, afTime)) return false;
  const uint64_t lId = cString::GetHash64(asName);
  cImGuiTimer* pTimer = FindTimer(mvTimers, lId);
  if (pTimer && pTimer->mfTimeCount > 0) {
    pTimer->mbUsed = true;
    return false;
  }
  const bool bExpired = pTimer != nullptr;
  cImGuiTimer timer;
  timer.mlId = lId;
  timer.mfTimeCount = afTime;
  timer.mbRequiresUsage = true;
  timer.mbUsed = true;
  // The expired entry is left for the End step, so TimerOver still finds it first during this
  // frame.
  mvTimers.push_back(timer);
  return bExpired;
}

void cImGui::StopTimer(const tString& asName) {
  const uint64_t lId = cString::GetHash64(asName);
  RemoveIf(mvTimers, [lId](const cImGuiTimer& t) { return t.mlId == lId; });
}

// A timer that is missing or already removed counts as not over, so the end shows only in the
// frame where the count runs out.
bool cImGui::TimerOver(const tString& asName) const {
  const uint64_t lId = cString::GetHash64(asName);
  for (const cImGuiTimer& timer : mvTimers) {
    if (timer.mlId == lId) return timer.mfTimeCount <= 0;
  }
  return false;
}

bool cImGui::TimerExists(const tString& asName) const {
  const uint64_t lId = cString::GetHash64(asName);
  return std::any_of(mvTimers.begin(), mvTimers.end(), [lId](const cImGuiTimer& t) { return t.mlId == lId; });
}

}  // namespace vyke
