#include "engine/system/EngineConstants.h"

#include <gtest/gtest.h>

#include "engine/system/Math.h"

namespace vyke {
namespace {

TEST(EngineConstants, BillboardLookupIsExactAndFallsBackToPoint) {
  EXPECT_EQ(GetBillboardTypeFromName("FixedAxis"), 2);
  EXPECT_EQ(GetBillboardTypeFromName("Axis"), 1);
  EXPECT_EQ(GetBillboardTypeFromName("fixedaxis"), 0);
  EXPECT_EQ(GetBillboardTypeFromName(""), 0);
}

TEST(EngineConstants, DebugPaletteWrapsEveryTenLevels) {
  EXPECT_EQ(GetDebugColorForLevel(12), cColor(1, 1, 0, 1));
  EXPECT_EQ(GetDebugColorForLevel(0), cColor(1, 1, 1, 1));
  EXPECT_EQ(GetDebugColorForLevel(9), cColor(1, 0.5f, 0.5f, 1));
}

TEST(EngineConstants, CubeFacesLookDownEachAxis) {
  EXPECT_EQ(gvCubeFaceRotations[5], cMatrixf_Identity);
  // Each face's forward row is a distinct unit axis.
  const cVector3f kForwards[6] = {cVector3f(-1, 0, 0), cVector3f(1, 0, 0), cVector3f(0, -1, 0),
                                  cVector3f(0, 1, 0),  cVector3f(0, 0, -1), cVector3f(0, 0, 1)};
  for (int i = 0; i < 6; ++i) {
    const cVector3f vForward = gvCubeFaceRotations[static_cast<size_t>(i)].GetForward();
    const cVector3f vAbs(std::fabs(vForward.x), std::fabs(vForward.y), std::fabs(vForward.z));
    EXPECT_NEAR(vAbs.x + vAbs.y + vAbs.z, 1.0f, 1e-5f) << "face " << i;
    EXPECT_NEAR(cMath::Vector3Dot(vForward, kForwards[i]) * cMath::Vector3Dot(vForward, kForwards[i]), 1.0f, 1e-5f)
        << "face " << i;
  }
}

// Each face is the rotation its row of the table names.
TEST(EngineConstants, CubeFacesAreTheTablesRotations) {
  const float fPi = 3.14159265358979f;
  const cMatrixf vExpected[6] = {
      cMath::MatrixRotateY(3 * fPi / 2),
      cMath::MatrixRotateY(fPi / 2),
      cMath::MatrixMul(cMath::MatrixRotateZ(fPi), cMath::MatrixRotateX(3 * fPi / 2)),
      cMath::MatrixMul(cMath::MatrixRotateZ(fPi), cMath::MatrixRotateX(fPi / 2)),
      cMath::MatrixRotateY(fPi),
      cMatrixf_Identity,
  };
  for (int i = 0; i < 6; ++i) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(gvCubeFaceRotations[static_cast<size_t>(i)].m[r][c], vExpected[i].m[r][c], 1e-6f)
            << "face " << i << " m" << r << c;
      }
    }
  }
}

TEST(EngineConstants, RecentColoursMoveToTheFrontAndStayAtTen) {
  const std::list<cColor> lstSaved = glstRecentColors;
  AddRecentColor(cColor_Red);
  AddRecentColor(cColor_Green);
  AddRecentColor(cColor_Red);
  EXPECT_EQ(glstRecentColors.front(), cColor_Red);
  EXPECT_EQ(*std::next(glstRecentColors.begin()), cColor_Green);
  EXPECT_LE(glstRecentColors.size(), 10u);
  for (int i = 0; i < 20; ++i) AddRecentColor(cColor(i / 20.0f, 0, 0, 1));
  EXPECT_EQ(glstRecentColors.size(), 10u);
  glstRecentColors = lstSaved;
}

TEST(EngineConstants, ValuesAndFlagTables) {
  EXPECT_EQ(gfGridSnapSeparation * gfGridSnapSeparationInv, 1.0f);
  EXPECT_EQ(gfGridSnapSeparationInv, 4.0f);
  EXPECT_STREQ(gvFogProgramVariantFlags[2].msName, "UseUnderwaterFog");
  EXPECT_EQ(gvFogProgramVariantFlags[0].mlStageMask, 3);
  EXPECT_EQ(gvFogProgramVariantFlags[6].mlStageMask, 2);
  EXPECT_EQ(gvAxisAlignedPlaneNames[2], u"XY");
  EXPECT_EQ(gTransparentBlack, cColor(0, 0, 0, 0));
}

}  // namespace
}  // namespace vyke
