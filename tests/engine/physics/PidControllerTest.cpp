// The PID controller's step, its error window, and what saving and copying keep of it.

#include "engine/physics/PidController.h"

#include <gtest/gtest.h>

#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

TEST(PidControllerTest, StepsFollowTheProportionalWindowedIntegralAndDerivativeTerms) {
  struct cCase {
    const char* msName;
    float p, i, d;
    int mlErrorNum;
    std::vector<float> mvErrors;
    float mfStep;
    std::vector<float> mvOutputs;
  };
  const cCase vCases[] = {
      // p alone gives the error back.
      {"p", 1, 0, 0, 3, {2, -5, 0.25f}, 0.5f, {2, -5, 0.25f}},
      // Integral of constant 2 at 0.5 s with a window of three: 1, 2, 3, then 3.
      {"i window", 0, 1, 0, 3, {2, 2, 2, 2}, 0.5f, {1, 2, 3, 3}},
      // No derivative on the first step, then (1 - 0) / 0.5.
      {"d", 0, 0, 1, 3, {0, 1}, 0.5f, {0, 2}},
      // All three: 1*4 + 0.5*(4*0.1) + 2*0 = 4.2; then 1*2 + 0.5*(0.4+0.2) + 2*(2-4)/0.1 = -37.7.
      {"pid", 1, 0.5f, 2, 10, {4, 2}, 0.1f, {4.2f, -37.7f}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cPidControllerf pid(c.p, c.i, c.d, c.mlErrorNum);
    for (size_t k = 0; k < c.mvErrors.size(); ++k)
      EXPECT_NEAR(pid.Output(c.mvErrors[k], c.mfStep), c.mvOutputs[k], 1e-4f) << k;
  }
  // The integral alone reads 1, 2, 3, 3 too.
  cPidControllerf pid(0, 1, 0, 3);
  std::vector<float> vIntegrals;
  for (int k = 0; k < 4; ++k) {
    pid.Output(2, 0.5f);
    vIntegrals.push_back(pid.GetLastIntegral());
  }
  EXPECT_EQ(vIntegrals, (std::vector<float>{1, 2, 3, 3}));
}

TEST(PidControllerTest, VectorControllersWorkPerComponentWithScalarGains) {
  cPidControllerVec3 pid(2, 0, 1, 4);
  EXPECT_EQ(pid.Output(cVector3f(1, -2, 0), 0.5f), cVector3f(2, -4, 0));
  // 2 * (3, 0, 1) + ((3, 0, 1) - (1, -2, 0)) / 0.5.
  EXPECT_EQ(pid.Output(cVector3f(3, 0, 1), 0.5f), cVector3f(10, 4, 4));
  EXPECT_EQ(pid.GetLastError(), cVector3f(3, 0, 1));
}

TEST(PidControllerTest, ResetAndResizingKeepWhatTheyShould) {
  cPidControllerf pid(0, 1, 0, 3);
  pid.Output(2, 1);
  pid.Output(4, 1);
  pid.Output(8, 1);
  EXPECT_EQ(pid.GetLastError(), 8);
  // 3 -> 5 keeps the three errors and adds two zeros; the ring goes on at index 0 (it wrapped).
  pid.SetErrorNum(5);
  EXPECT_EQ(pid.GetErrorNum(), 5);
  EXPECT_FLOAT_EQ(pid.Output(1, 1), 1 + 4 + 8);  // 2 was overwritten at index 0
  EXPECT_FLOAT_EQ(pid.Output(1, 1), 1 + 1 + 8);  // then 4 at index 1
  EXPECT_FLOAT_EQ(pid.Output(1, 1), 1 + 1 + 1);  // then 8 at index 2; indices 3 and 4 are still 0
  pid.Reset();
  EXPECT_EQ(pid.GetLastError(), 0);
  EXPECT_EQ(pid.GetLastIntegral(), 0);
  EXPECT_EQ(pid.GetLastDerivative(), 0);
  // Shrinking below the write index, or no history at all, must not read outside it.
  pid.Output(1, 1), pid.Output(1, 1), pid.Output(1, 1), pid.Output(1, 1);
  pid.SetErrorNum(2);
  EXPECT_FLOAT_EQ(pid.Output(3, 1), 3 + 1);
  cPidControllerf empty;
  empty.p = 2;
  EXPECT_EQ(empty.Output(3, 1), 6);
  // A zero step gives no derivative instead of a division by zero.
  cPidControllerf d(0, 0, 1, 2);
  d.Output(1, 1);
  EXPECT_EQ(d.Output(5, 0), 0);
}

// Each case leaves the ring part-way round (write index 2 of 3), where resizing must keep both
// indices and resetting must clear both histories as well as the indices.
TEST(PidControllerTest, ResizingKeepsTheIndicesAndResetClearsTheRing) {
  // Default construction: no history, no last error, nothing summed; saved and held once.
  cPidControllerf fresh;
  EXPECT_EQ(fresh.GetErrorNum(), 0);
  EXPECT_EQ(fresh.GetLastError(), 0);
  EXPECT_EQ(fresh.GetLastIntegral(), 0);
  EXPECT_EQ(fresh.GetLastDerivative(), 0);
  EXPECT_TRUE(fresh.GetScriptableIsSaved());
  EXPECT_EQ(fresh.GetRefCount(), 1);

  // Errors 2 (step 1) and 4 (step 0.5) sit at indices 0 and 1; growing to 5 keeps the next write
  // at index 2 and the last error (4) for the derivative: (6 - 4) / 0.25.
  cPidControllerf grown(0, 1, 1, 3);
  grown.Output(2, 1);
  grown.Output(4, 0.5f);
  grown.SetErrorNum(5);
  EXPECT_EQ(grown.GetLastError(), 4);
  EXPECT_FLOAT_EQ(grown.Output(6, 0.25f), (2 * 1 + 4 * 0.5f + 6 * 0.25f) + (6 - 4) / 0.25f);
  // Indices 3 and 4 are the two added entries: filled before anything is replaced.
  grown.Output(1, 1);
  grown.Output(1, 1);
  EXPECT_FLOAT_EQ(grown.GetLastIntegral(), 2 + 2 + 1.5f + 1 + 1);
  grown.Output(0, 1);  // the ring wraps to index 0 and replaces the 2
  EXPECT_FLOAT_EQ(grown.GetLastIntegral(), 0 + 2 + 1.5f + 1 + 1);

  // Reset part-way round: the old errors and steps are gone and writing starts at index 0 again,
  // so the third step after it replaces nothing and the fourth replaces the first.
  cPidControllerf reset(0, 1, 0, 3);
  reset.Output(8, 1);
  reset.Output(8, 1);
  reset.Reset();
  EXPECT_FLOAT_EQ(reset.Output(1, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(reset.Output(2, 0.5f), 0.5f + 1);
  EXPECT_FLOAT_EQ(reset.Output(4, 0.5f), 0.5f + 1 + 2);
  EXPECT_FLOAT_EQ(reset.Output(0, 0.5f), 0 + 1 + 2);
  // The first write after a reset lands at index 0: shrinking to two entries keeps it as the last
  // error, so the next step has the derivative (3 - 1) / 1.
  cPidControllerf restart(0, 0, 1, 3);
  restart.Output(8, 1);
  restart.Output(8, 1);
  restart.Reset();
  restart.Output(1, 1);
  restart.SetErrorNum(2);
  EXPECT_FLOAT_EQ(restart.Output(3, 1), 2);
}

TEST(PidControllerTest, SavedAndCopiedControllersKeepGainsAndCountButStartWithAnEmptyHistory) {
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cPidController<T>");
  cPidControllerf pid(1.5f, 0.25f, 3, 7);
  pid.Output(4, 0.5f);
  cSavedClassData data("pid", "cPidController<T>", 0, "");
  pInfo->Save(&pid, &data);

  cPidControllerf loaded(0, 0, 0, 2);
  loaded.Output(9, 1);
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(loaded.p, 1.5f);
  EXPECT_EQ(loaded.i, 0.25f);
  EXPECT_EQ(loaded.d, 3);
  EXPECT_EQ(loaded.GetErrorNum(), 7);
  EXPECT_EQ(loaded.GetLastError(), 0);
  // First step after loading: no derivative, the integral holds only this step.
  EXPECT_FLOAT_EQ(loaded.Output(2, 0.5f), 1.5f * 2 + 0.25f * 1);

  cPidControllerf copy(0, 0, 0, 1);
  copy.Output(5, 1);
  pInfo->Copy(&copy, &pid);
  EXPECT_EQ(copy.p, 1.5f);
  EXPECT_EQ(copy.GetErrorNum(), 7);
  EXPECT_EQ(copy.GetLastError(), 0);
  EXPECT_EQ(copy.GetLastIntegral(), 0);
  // The target's histories took the copied count: seven steps of 1 x 1 fill the window, the
  // eighth replaces the first. Its first step has no derivative (d is 3 here).
  EXPECT_FLOAT_EQ(copy.Output(1, 1), 1.5f + 0.25f);
  for (int k = 0; k < 6; ++k) copy.Output(1, 1);
  EXPECT_FLOAT_EQ(copy.GetLastIntegral(), 7);
  copy.Output(1, 1);
  EXPECT_FLOAT_EQ(copy.GetLastIntegral(), 7);

  // A saved count no controller could hold is refused.
  int32_t lHuge = 1 << 30;
  const float fGain = 1;
  cSavedClassData bad("pid", "cPidController<T>", 0, "");
  for (const char* sGain : {"p", "i", "d"}) bad.AddVar(sGain, eSavedVarType_Float, &fGain);
  bad.AddVar("mlErrorNum", eSavedVarType_Int32, &lHuge);
  cPidControllerf guarded(0, 0, 0, 4);
  test::cLogCapture log;
  pInfo->Load(&guarded, &bad);
  EXPECT_EQ(guarded.GetErrorNum(), 4);
  // So is the same count from a script.
  guarded.SetErrorNum(-1);
  guarded.SetErrorNum(1 << 30);
  EXPECT_EQ(guarded.GetErrorNum(), 4);
  EXPECT_EQ(log.CountContaining("ERROR: "), 3);
}

// Both kinds save their gains and error count under the member names, nothing more, and take
// them back from data written by those names alone.
TEST(PidControllerTest, GainsAndCountAreSavedUnderTheirNamesAlone) {
  cPidControllerf scalar(1.5f, 0.25f, 3, 7);
  cPidControllerVec3 vector(2, 0.5f, 1, 3);
  for (iScriptableReferenceClass* pController :
       {static_cast<iScriptableReferenceClass*>(&scalar), static_cast<iScriptableReferenceClass*>(&vector)}) {
    EXPECT_EQ(pController->GetScriptableClassName(), "cPidController<T>");
    EXPECT_TRUE(pController->GetScriptableIsSaved());
    EXPECT_EQ(pController->GetRefCount(), 1);
    tMemberVarInfoList lstVars;
    pController->AddScriptableMemberVars(lstVars, 2);
    ASSERT_EQ(lstVars.size(), 4u);
    const struct {
      const char* mpName;
      int mlType;
    } kMembers[] = {{"p", 9}, {"i", 9}, {"d", 9}, {"mlErrorNum", 5}};
    auto it = lstVars.begin();
    for (const auto& member : kMembers) {
      EXPECT_EQ(it->msName, member.mpName);
      EXPECT_EQ(it->mlType, member.mlType) << member.mpName;
      EXPECT_EQ(it->mlLevel, 2) << member.mpName;
      ++it;
    }
  }
  EXPECT_EQ(eSavedVarType_Float, 9);
  EXPECT_EQ(eSavedVarType_Int32, 5);

  scalar.Output(4, 0.5f);
  tMemberVarInfoList lstVars;
  scalar.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("pid", "cPidController<T>", 0, "");
  scalar.SaveScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(data.GetVarNum(), 4);
  float fValue = 0;
  int32_t lNum = 0;
  EXPECT_TRUE(data.GetVar("p", eSavedVarType_Float, &fValue));
  EXPECT_EQ(fValue, 1.5f);
  EXPECT_TRUE(data.GetVar("d", eSavedVarType_Float, &fValue));
  EXPECT_EQ(fValue, 3);
  EXPECT_TRUE(data.GetVar("mlErrorNum", eSavedVarType_Int32, &lNum));
  EXPECT_EQ(lNum, 7);

  // Written by name, read by a vector controller's own member list.
  cSavedClassData byName("pid", "cPidController<T>", 0, "");
  const float vGains[] = {0.5f, 2, -1};
  const int32_t lCount = 6;
  byName.AddVar("p", eSavedVarType_Float, &vGains[0]);
  byName.AddVar("i", eSavedVarType_Float, &vGains[1]);
  byName.AddVar("d", eSavedVarType_Float, &vGains[2]);
  byName.AddVar("mlErrorNum", eSavedVarType_Int32, &lCount);
  cPidControllerVec3 loaded(0, 0, 0, 1);
  loaded.Output(cVector3f(1, 1, 1), 1);
  tMemberVarInfoList lstLoadVars;
  loaded.AddScriptableMemberVars(lstLoadVars, 0);
  loaded.LoadScriptableVars(&byName, lstLoadVars, 0);
  EXPECT_EQ(loaded.p, 0.5f);
  EXPECT_EQ(loaded.i, 2);
  EXPECT_EQ(loaded.d, -1);
  EXPECT_EQ(loaded.GetErrorNum(), 6);
  EXPECT_EQ(loaded.GetLastError(), cVector3f(0, 0, 0));
  // 0.5 x e + 2 x (e x 0.5), no derivative on the first step.
  EXPECT_EQ(loaded.Output(cVector3f(2, 0, -4), 0.5f), cVector3f(3, 0, -6));
}

// An assigned controller takes the whole state, so its next step is the one the original would take.
TEST(PidControllerTest, AnAssignedControllerGoesOnWhereTheOriginalStands) {
  cPidControllerf original(1, 0.5f, 2, 3);
  for (float fError : {1.0f, 3.0f, -2.0f, 5.0f}) original.Output(fError, 0.25f);
  cPidControllerf assigned(9, 9, 9, 1);
  assigned = original;
  EXPECT_EQ(assigned.p, 1);
  EXPECT_EQ(assigned.GetErrorNum(), 3);
  EXPECT_EQ(assigned.GetLastError(), 5);
  EXPECT_EQ(assigned.GetLastIntegral(), original.GetLastIntegral());
  EXPECT_EQ(assigned.GetLastDerivative(), original.GetLastDerivative());
  // The ring's write index came along: the next error replaces the oldest (3) in both.
  for (float fError : {4.0f, -1.0f}) {
    EXPECT_EQ(assigned.Output(fError, 0.5f), original.Output(fError, 0.5f)) << fError;
    EXPECT_EQ(assigned.GetLastIntegral(), original.GetLastIntegral()) << fError;
  }
  // Integral window after the steps: (5 x 0.25) + (4 x 0.5) + (-1 x 0.5).
  EXPECT_FLOAT_EQ(assigned.GetLastIntegral(), 1.25f + 2 - 0.5f);
  EXPECT_FLOAT_EQ(assigned.GetLastDerivative(), (-1 - 4) / 0.5f);
}

}  // namespace
}  // namespace vyke
