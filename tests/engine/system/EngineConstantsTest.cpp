#include "engine/system/EngineConstants.h"

#include <gtest/gtest.h>

#include <array>
#include <list>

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

// The same faces worked out by hand from the elementary rotations (c = cos t, s = sin t): about X
// rows (1, 0, 0), (0, c, -s), (0, s, c); about Y (c, 0, s), (0, 1, 0), (-s, 0, c); about Z
// (c, -s, 0), (s, c, 0), (0, 0, 1). Each face is a pure rotation: no translation, last row (0, 0, 0, 1).
TEST(EngineConstants, CubeFacesHoldTheHandWorkedRotations) {
  const float kRows[6][3][3] = {
      // Y by 3π/2: c = 0, s = -1.
      {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      // Y by π/2: c = 0, s = 1.
      {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
      // Z by π, rows (-1, 0, 0), (0, -1, 0), (0, 0, 1), times X by 3π/2, rows (1, 0, 0), (0, 0, 1), (0, -1, 0).
      {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      // Z by π times X by π/2, rows (1, 0, 0), (0, 0, -1), (0, 1, 0).
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      // Y by π: c = -1, s = 0.
      {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      // Y by 0.
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (int i = 0; i < 6; ++i) {
    const cMatrixf& mtxFace = gvCubeFaceRotations[static_cast<size_t>(i)];
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        const float fExpected = r < 3 && c < 3 ? kRows[i][r][c] : (r == 3 && c == 3 ? 1.0f : 0.0f);
        EXPECT_NEAR(mtxFace.m[r][c], fExpected, 1e-6f) << "face " << i << " m" << r << c;
      }
    }
  }
  // Face 5 leaves a camera's rotation as it was.
  const cMatrixf mtxCamera = cMath::MatrixRotateX(0.3f);
  EXPECT_EQ(cMath::MatrixMul(mtxCamera, gvCubeFaceRotations[5]), mtxCamera);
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

// Every table and value as a whole, entry by entry and in order.
TEST(EngineConstants, TablesHoldTheirWholeContentsInOrder) {
  EXPECT_EQ(gvLensFlarePartNames, (std::array<tString, 3>{"Anamorphic", "Flare", "MultiIris"}));
  EXPECT_EQ(gvBillboardTypeNames, (std::array<tString, 3>{"Point", "Axis", "FixedAxis"}));
  EXPECT_EQ(gvAxisAlignedPlaneNames, (std::array<tWString, 3>{u"YZ", u"XZ", u"XY"}));
  EXPECT_EQ(gsTerrainLayerExtensionDds, u"dds");
  EXPECT_EQ(gsTerrainLayerExtensionPng, u"png");
  EXPECT_EQ(gvImGuiHashTableNames, (std::array<tString, 4>{"GfxAssets", "FontAssets", "WidgetState", "StateVar"}));
  EXPECT_EQ(gvImGuiStateVarKeys, (std::array<tString, 8>{"$trig", "$repeat", "$value", "$value_def", "$checked",
                                                         "$checked_def", "$select", "$select_def"}));
  EXPECT_EQ(gsObjectBrowserCacheVersion, "6");
  EXPECT_EQ(gsObjectIndexVersion, "5");
  EXPECT_EQ(gsPlatformName, "Win32");
  EXPECT_EQ(gDefaultRenderUserData, cMatrixf_Identity);
  EXPECT_EQ(gfGridSnapSeparation, 0.25f);
  EXPECT_TRUE(gsEmptyString.empty());
  EXPECT_TRUE(gsEmptyWString.empty());

  const cColor vPalette[10] = {{1, 1, 1, 1},    {1, 0, 1, 1},    {1, 1, 0, 1},    {0, 1, 1, 1},
                               {0, 0, 1, 1},    {0, 1, 0, 1},    {1, 0, 0, 1},    {1, 0.5f, 1, 1},
                               {1, 1, 0.5f, 1}, {1, 0.5f, 0.5f, 1}};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(gvDebugColorPalette[static_cast<size_t>(i)], vPalette[i]) << "entry " << i;
    // Level i and level i + 10 share the entry.
    EXPECT_EQ(GetDebugColorForLevel(i + 10), vPalette[i]) << "level " << i + 10;
  }

  const struct {
    const char* msName;
    int mlStageMask;
  } vFog[7] = {{"OutsideBox", 3},    {"UseBackside", 3},     {"UseUnderwaterFog", 2}, {"UseNoise", 2},
               {"UseSkybox", 2},     {"UseSecondaryFog", 2}, {"FogArea", 2}};
  for (int i = 0; i < 7; ++i) {
    const cProgramVariantFlagDef& flag = gvFogProgramVariantFlags[static_cast<size_t>(i)];
    EXPECT_STREQ(flag.msName, vFog[i].msName) << "flag " << i;
    EXPECT_EQ(flag.mlStageMask, vFog[i].mlStageMask) << "flag " << i;
    EXPECT_EQ(flag.mlExtra, 0) << "flag " << i;
  }
}

// A picked colour goes to the front once: its equals further back are taken out, the others keep
// their order, and the eleventh from the front falls off the back.
TEST(EngineConstants, RecentColoursKeepTheOthersInOrder) {
  const std::list<cColor> lstSaved = glstRecentColors;
  EXPECT_EQ(lstSaved.size(), 10u);
  auto Shade = [](int alI) { return cColor(alI / 16.0f, 0.25f, 0.5f, 1); };
  for (int i = 0; i < 10; ++i) AddRecentColor(Shade(i));
  // Newest first: 9, 8, ..., 0.
  AddRecentColor(Shade(4));
  AddRecentColor(Shade(10));
  const std::list<cColor> lstExpected = {Shade(10), Shade(4), Shade(9), Shade(8), Shade(7),
                                         Shade(6),  Shade(5), Shade(3), Shade(2), Shade(1)};
  EXPECT_EQ(glstRecentColors, lstExpected);
  glstRecentColors = lstSaved;
}

}  // namespace
}  // namespace vyke
