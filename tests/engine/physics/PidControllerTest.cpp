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

}  // namespace
}  // namespace vyke
