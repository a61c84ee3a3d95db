#pragma once

// cPidController<T>: a PID controller whose integral covers a window of the last errors, each
// weighted by its own time step. Made for float and cVector3f; scripts own instances through
// the reference count, the physics controller and the rope keep theirs as members.

#include <vector>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

template <class T>
class cPidController : public iScriptableReferenceClass {
 public:
  cPidController() = default;
  cPidController(float afP, float afI, float afD, int alErrorNum) : p(afP), i(afI), d(afD) {
    SetErrorNum(alErrorNum);
  }
  cPidController(const cPidController&) = default;
  cPidController& operator=(const cPidController& aOther) {
    iScriptableReferenceClass::operator=(aOther);
    p = aOther.p, i = aOther.i, d = aOther.d;
    mvErrors = aOther.mvErrors;
    mvTimeSteps = aOther.mvTimeSteps;
    mIntegral = aOther.mIntegral;
    mDerivative = aOther.mDerivative;
    mlErrorNum = aOther.mlErrorNum;
    mlWriteIdx = aOther.mlWriteIdx;
    mlLastIdx = aOther.mlLastIdx;
    return *this;
  }

  // One step: p * error + i * the windowed integral + d * the change since the last error.
  // Without a history (count 0) it gives p * error, with integral and derivative 0; a zero time
  // step gives no derivative.
  T Output(const T& aError, float afTimeStep) {
    if (mlErrorNum <= 0) {
      mIntegral = T(0);
      mDerivative = T(0);
      return aError * p;
    }
    // A count made smaller by SetErrorNum may leave the indices behind: start the ring anew.
    if (mlWriteIdx >= mlErrorNum) mlWriteIdx = 0;
    if (mlLastIdx >= mlErrorNum) mlLastIdx = -1;
    mvErrors[mlWriteIdx] = aError;
    mvTimeSteps[mlWriteIdx] = afTimeStep;
    mIntegral = T(0);
    for (int k = 0; k < mlErrorNum; ++k) mIntegral += mvErrors[k] * mvTimeSteps[k];
    mDerivative = T(0);
    if (mlLastIdx != -1 && afTimeStep > 0) mDerivative = (aError - mvErrors[mlLastIdx]) * (1 / afTimeStep);
    mlLastIdx = mlWriteIdx;
    if (++mlWriteIdx >= mlErrorNum) mlWriteIdx = 0;
    return aError * p + mIntegral * i + mDerivative * d;
  }

  // Keeps the entries below the new count, adds zeros; the indices stay. A count outside 0 to
  // kMaxErrorNum is refused (logged).
  void SetErrorNum(int alNum) {
    if (alNum < 0 || alNum > kMaxErrorNum) {
      Error(eLogLabel_Physics, "A PID controller can keep 0 to %d errors, not %d\n", kMaxErrorNum, alNum);
      return;
    }
    mlErrorNum = alNum;
    mvErrors.resize(static_cast<size_t>(mlErrorNum), T(0));
    mvTimeSteps.resize(static_cast<size_t>(mlErrorNum), 0.0f);
  }
  int GetErrorNum() const { return mlErrorNum; }

  void Reset() {
    mlWriteIdx = 0;
    mlLastIdx = -1;
    mvErrors.assign(static_cast<size_t>(mlErrorNum), T(0));
    mvTimeSteps.assign(static_cast<size_t>(mlErrorNum), 0.0f);
    mIntegral = T(0);
    mDerivative = T(0);
  }

  T GetLastError() const { return mlLastIdx == -1 ? T(0) : mvErrors[mlLastIdx]; }
  T GetLastIntegral() const { return mIntegral; }
  T GetLastDerivative() const { return mDerivative; }

  tString GetScriptableClassName() const override { return "cPidController<T>"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override {
    const tString sClass = GetScriptableClassName();
    alstMemberVars.emplace_back(sClass, "p", alLevel, MemberOffset(p), sizeof(p), eSavedVarType_Float);
    alstMemberVars.emplace_back(sClass, "i", alLevel, MemberOffset(i), sizeof(i), eSavedVarType_Float);
    alstMemberVars.emplace_back(sClass, "d", alLevel, MemberOffset(d), sizeof(d), eSavedVarType_Float);
    alstMemberVars.emplace_back(sClass, "mlErrorNum", alLevel, MemberOffset(mlErrorNum), sizeof(mlErrorNum),
                                eSavedVarType_Int32);
  }
  // The history is not saved: a loaded controller starts from an empty one.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    Reset();
    const int lPrevNum = mlErrorNum;
    iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
    const int lLoadedNum = mlErrorNum;
    mlErrorNum = lPrevNum;
    SetErrorNum(lLoadedNum);
    Reset();
  }
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                            int alLevel) override {
    iScriptableBaseClass::CopyScriptableVarsTo(apOther, alstMemberVars, alLevel);
    auto* pOther = dynamic_cast<cPidController*>(apOther);
    if (pOther == nullptr) return;
    pOther->SetErrorNum(mlErrorNum);
    pOther->Reset();
  }

  // A longer history than any caller asks for; a saved count above it is refused.
  static constexpr int kMaxErrorNum = 4096;

  // Scalars for both kinds; left 0 by the default constructor.
  float p = 0;
  float i = 0;
  float d = 0;

 private:
  std::vector<T> mvErrors;
  std::vector<float> mvTimeSteps;
  T mIntegral = T(0);
  T mDerivative = T(0);
  int mlErrorNum = 0;
  int mlWriteIdx = 0;
  int mlLastIdx = -1;
};

using cPidControllerf = cPidController<float>;
using cPidControllerVec3 = cPidController<cVector3f>;

}  // namespace vyke
