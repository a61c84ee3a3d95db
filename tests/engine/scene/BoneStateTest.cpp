/*
 * Checks that a bone state hands out an inverse that undoes its body matrix, first after
 * SetBodyMatrix and again after the saved variables are loaded into a second bone.
 */
#include "engine/scene/BoneState.h"

#include <gtest/gtest.h>

#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

using namespace vyke;

TEST(BoneState, LoadingRestoresTheBodyMatrixAndRecomputesItsInverse) {
  cBoneState saved("hip", false);
  EXPECT_EQ(saved.GetScriptableClassName(), "cBoneState");
  EXPECT_EQ(saved.GetBody(), nullptr);
  cMatrixf mtxBody = cMath::MatrixRotateZ(1.5707964f);
  mtxBody.SetTranslation(cVector3f(1, 2, 3));
  saved.SetBodyMatrix(mtxBody);
  // The inverse takes the body's origin back to zero.
  const cVector3f vBack = cMath::MatrixMul(saved.GetInvBodyMatrix(), cVector3f(1, 2, 3));
  EXPECT_NEAR(vBack.Length(), 0.0f, 1e-5f);

  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  EXPECT_EQ(lstVars.back().msName, "m_mtxBody");
  cSavedClassData data("b", "cBoneState", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  // This bone has another name and was never given a matrix, so the values checked below can only
  // come from the loaded data.
  cBoneState loaded("other", false);
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetBodyMatrix(), mtxBody);
  const cVector3f vLoadedBack = cMath::MatrixMul(loaded.GetInvBodyMatrix(), cVector3f(1, 2, 3));
  EXPECT_NEAR(vLoadedBack.Length(), 0.0f, 1e-5f);
}
