#pragma once

// cSmoothInterpolation<T>: the running mean of the last values added, for float and cVector3f
// (its save keeps only the maximum), and cLinearOscillation: a value swinging between two turning
// points. Scripts own instances through the reference count.

#include <list>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

template <class T>
class cSmoothInterpolation : public iScriptableReferenceClass {
 public:
  cSmoothInterpolation() = default;
  cSmoothInterpolation(const cSmoothInterpolation&) = default;
  // The values and the maximum; the destination keeps its own count.
  cSmoothInterpolation& operator=(const cSmoothInterpolation& aOther) {
    iScriptableReferenceClass::operator=(aOther);
    mlMaxValues = aOther.mlMaxValues;
    mlstValues = aOther.mlstValues;
    return *this;
  }

  // Values held stay; the list shrinks by at most one per Add.
  void SetMaxValues(int alMax) { mlMaxValues = alMax; }
  int GetMaxValues() const { return mlMaxValues; }
  int GetValueNum() const { return static_cast<int>(mlstValues.size()); }
  void Add(const T& aNewVal) {
    mlstValues.push_back(aNewVal);
    if (static_cast<int>(mlstValues.size()) > mlMaxValues) mlstValues.pop_front();
  }
  void Clear() { mlstValues.clear(); }
  // The mean; with no values 0 / 0, a NaN.
  T GetOutput() const {
    T sum = T(0);
    for (const T& value : mlstValues) sum += value;
    return Divide(sum, static_cast<float>(mlstValues.size()));
  }

  tString GetScriptableClassName() const override { return "cSmoothInterpolation<T>"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override {
    alstMemberVars.emplace_back(GetScriptableClassName(), "mlMaxValues", alLevel, MemberOffset(mlMaxValues),
                                sizeof(mlMaxValues), eSavedVarType_Int32);
  }
  // A loaded interpolation starts without values.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    Clear();
    iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  }

 private:
  static float Divide(float afSum, float afNum) { return afSum / afNum; }
  static cVector3f Divide(const cVector3f& avSum, float afNum) { return avSum * (1.0f / afNum); }

  int mlMaxValues = 1;
  std::list<T> mlstValues;
};

using cSmoothInterpolationf = cSmoothInterpolation<float>;
using cSmoothInterpolationVec3 = cSmoothInterpolation<cVector3f>;

// A value that moves between min and max at its own rising and falling speeds.
class cLinearOscillation : public iScriptableReferenceClass {
 public:
  cLinearOscillation() = default;
  cLinearOscillation(float afMin, float afMax, float afVal, float afUpSpeed, float afDownSpeed) {
    SetUp(afMin, afMax, afVal, afUpSpeed, afDownSpeed);
  }
  cLinearOscillation(const cLinearOscillation&) = default;
  cLinearOscillation& operator=(const cLinearOscillation& aOther) {
    iScriptableReferenceClass::operator=(aOther);
    max = aOther.max, min = aOther.min, val = aOther.val;
    up_speed = aOther.up_speed, down_speed = aOther.down_speed, add = aOther.add;
    return *this;
  }

  // Starts rising.
  void SetUp(float afMin, float afMax, float afVal, float afUpSpeed, float afDownSpeed);
  // One step; a turning point reached or passed clamps the value and reverses the speed.
  void Update(float afTimeStep);

  tString GetScriptableClassName() const override { return "cLinearOscillation"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  float max = 0;
  float min = 0;
  float val = 0;
  float up_speed = 0;
  float down_speed = 0;
  // The current speed: up_speed or down_speed.
  float add = 0;
};

}  // namespace vyke
