/*
 * Runs box volumes through local corners, transform and position and compares the world box,
 * centres, size and radius with hand-worked numbers. A volume holds a local box and a world box
 * derived from it; the setters take an optional last argument that holds the derivation back, and
 * UpdateSize then catches up. Several tests use that gap to tell stale values from fresh ones.
 * Others bound vertex arrays, assign one volume to another, and save, load and copy a volume
 * through its list of named members.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

using namespace vyke;

namespace {

// Compares each component within an absolute tolerance. The rotated cases need it, because the
// cosine of a float quarter turn is a tiny non-zero number, so an exact comparison would fail.
void ExpectVecNear(const cVector3f& aActual, const cVector3f& aExpected, float afTol = 1e-4f) {
  EXPECT_NEAR(aActual.x, aExpected.x, afTol);
  EXPECT_NEAR(aActual.y, aExpected.y, afTol);
  EXPECT_NEAR(aActual.z, aExpected.z, afTol);
}

// Rows are written out in order for column vectors, so a positive angle turns x towards y: at a
// quarter turn (1, 0, 0) goes to (0, 1, 0). The expected boxes below depend on this direction.
cMatrixf RotationZ(float afAngle) {
  const float c = std::cos(afAngle), s = std::sin(afAngle);
  return cMatrixf(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

cMatrixf Scale(float afS) { return cMatrixf(afS, 0, 0, 0, 0, afS, 0, 0, 0, 0, afS, 0, 0, 0, 0, 1); }

const float kHalfPi = 1.57079632679f;

}  // namespace

TEST(BoundingVolume, NewVolumeIsAPointAtTheOrigin) {
  cBoundingVolume bv;
  EXPECT_EQ(bv.GetMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(bv.GetMax(), cVector3f(0, 0, 0));
  EXPECT_EQ(bv.GetSize(), cVector3f(0, 0, 0));
  EXPECT_EQ(bv.GetWorldCenter(), cVector3f(0, 0, 0));
  EXPECT_EQ(bv.GetRadius(), 0.0f);
  // The count starts at one, not zero; the assignment test counts on this when two AddRef calls
  // bring it to 3.
  EXPECT_EQ(bv.GetRefCount(), 1);
  EXPECT_EQ(bv.GetScriptableClassName(), "cBoundingVolume");
}

// One row of the table below. The rows are filled by position, so reordering the fields changes
// the meaning of every row, and swapping two vectors would still compile.
struct WorldBoxCase {
  const char* msName;
  cVector3f mvLocalMin, mvLocalMax;
  cMatrixf m_mtxTransform;
  cVector3f mvMin, mvMax;
  float mfRadius;
};

class BoundingVolumeWorldBox : public ::testing::TestWithParam<WorldBoxCase> {};

TEST_P(BoundingVolumeWorldBox, EnclosesTheTransformedLocalBox) {
  const WorldBoxCase& c = GetParam();
  cBoundingVolume bv;
  // The false holds back the world box, so the SetTransform call below derives it once from both
  // the corners and the matrix.
  bv.SetLocalMinMax(c.mvLocalMin, c.mvLocalMax, false);
  bv.SetTransform(c.m_mtxTransform);
  ExpectVecNear(bv.GetMin(), c.mvMin);
  ExpectVecNear(bv.GetMax(), c.mvMax);
  // The radius is half the diagonal of the world box, not of the local one. RotateZ45 shows the
  // difference: the local box gives sqrt(14) = 3.7417, but the turned box has half extents 2.1213,
  // 2.1213 and 3, which gives sqrt(18) = 4.2426.
  EXPECT_NEAR(bv.GetRadius(), c.mfRadius, 1e-4f);
  ExpectVecNear(bv.GetSize(), c.mvMax - c.mvMin);
}

// Half the diagonal of a 2x4x6 box: sqrt(1 + 4 + 9), about 3.7417.
const float kDiag246 = std::sqrt(14.0f);
// Each half extent is projected on the world axis and summed: 0.7071 * 1 + 0.7071 * 2 = 2.1213.
const float kHalf45 = std::cos(kHalfPi / 2) * 1 + std::sin(kHalfPi / 2) * 2;  // extent of a 2x4 box turned 45°

// The last argument turns msName into the test name, so GoogleTest needs each name to be unique
// and free of spaces and punctuation. In the inverted row the radius is still positive, because
// squaring drops the sign of the extents.
INSTANTIATE_TEST_SUITE_P(
    Transforms, BoundingVolumeWorldBox,
    ::testing::Values(
        WorldBoxCase{"Identity", {-1, -2, -3}, {1, 2, 3}, cMatrixf(), {-1, -2, -3}, {1, 2, 3}, kDiag246},
        WorldBoxCase{"RotateZ90", {-1, -2, -3}, {1, 2, 3}, RotationZ(kHalfPi), {-2, -1, -3}, {2, 1, 3}, kDiag246},
        WorldBoxCase{"RotateZ45", {-1, -2, -3}, {1, 2, 3}, RotationZ(kHalfPi / 2), {-kHalf45, -kHalf45, -3},
                     {kHalf45, kHalf45, 3}, std::sqrt(2 * kHalf45 * kHalf45 + 9)},
        WorldBoxCase{"ScaleTwo", {-1, -2, -3}, {1, 2, 3}, Scale(2), {-2, -4, -6}, {2, 4, 6}, 2 * kDiag246},
        // An off-centre box turns its centre too: (1, 1, 1) goes to (-1, 1, 1).
        WorldBoxCase{"OffCentreRotateZ90", {0, 0, 0}, {2, 2, 2}, RotationZ(kHalfPi), {-2, 0, 0}, {0, 2, 2},
                     std::sqrt(3.0f)},
        // Nothing orders the corners: an inverted local box stays inverted.
        WorldBoxCase{"InvertedStaysInverted", {1, 1, 1}, {-1, -1, -1}, cMatrixf(), {1, 1, 1}, {-1, -1, -1},
                     std::sqrt(3.0f)}),
    [](const ::testing::TestParamInfo<WorldBoxCase>& info) { return info.param.msName; });

TEST(BoundingVolume, SetSizeCentresTheLocalBox) {
  cBoundingVolume bv;
  bv.SetSize(cVector3f(2, 4, 6));
  EXPECT_EQ(bv.GetLocalMin(), cVector3f(-1, -2, -3));
  EXPECT_EQ(bv.GetLocalMax(), cVector3f(1, 2, 3));
  EXPECT_NEAR(bv.GetRadius(), 3.7417f, 1e-4f);
}

// Setting the position shifts the world box already derived and leaves its extents alone. With x
// from -1 to 1 and a move of 10 the box spans 9 to 11; a recompute from the new local corners
// would give 5 to 15 and a radius of about 8.66.
TEST(BoundingVolume, SetPositionMovesTheWorldBoxWithoutRecomputing) {
  cBoundingVolume bv;
  bv.SetSize(cVector3f(2, 4, 6));
  // A local box changed without update must stay stale across a move.
  bv.SetLocalMinMax(cVector3f(-5), cVector3f(5), false);
  bv.SetPosition(cVector3f(10, 0, 0));
  EXPECT_EQ(bv.GetPosition(), cVector3f(10, 0, 0));
  ExpectVecNear(bv.GetMin(), cVector3f(9, -2, -3));
  ExpectVecNear(bv.GetMax(), cVector3f(11, 2, 3));
  ExpectVecNear(bv.GetWorldCenter(), cVector3f(10, 0, 0));
  EXPECT_NEAR(bv.GetRadius(), 3.7417f, 1e-4f);
}

// The matrix's translation column acts as the position. The quarter turn changes the half extents
// (1, 2, 3) to (2, 1, 3), and adding (1, 2, 3) gives the corners (-1, 1, 0) and (3, 3, 6).
TEST(BoundingVolume, TranslationOfTheTransformIsThePosition) {
  cBoundingVolume bv;
  cMatrixf mtx = RotationZ(kHalfPi);
  mtx.SetTranslation(cVector3f(1, 2, 3));
  bv.SetSize(cVector3f(2, 4, 6), false);
  bv.SetTransform(mtx);
  ExpectVecNear(bv.GetMin(), cVector3f(-1, 1, 0));
  ExpectVecNear(bv.GetMax(), cVector3f(3, 3, 6));
  ExpectVecNear(bv.GetLocalCenter(), cVector3f(0, 0, 0));
}

// The local centre is the local box's own middle, the transform left out; the world centre is
// that middle turned by the transform and moved to the position.
TEST(BoundingVolume, LocalCentreIgnoresTheTransformWorldCentreFollowsIt) {
  cBoundingVolume bv;
  cMatrixf mtx = RotationZ(kHalfPi);
  mtx.SetTranslation(cVector3f(10, 0, 0));
  // The matrix goes in first without an update; SetLocalMinMax then derives the world box with the
  // matrix already in place.
  bv.SetTransform(mtx, false);
  bv.SetLocalMinMax(cVector3f(0, 0, 0), cVector3f(4, 2, 2));
  ExpectVecNear(bv.GetLocalCenter(), cVector3f(2, 1, 1));
  // (2, 1, 1) turned a quarter about z is (-1, 2, 1).
  ExpectVecNear(bv.GetWorldCenter(), cVector3f(9, 2, 1));
  // The quarter turn swaps the x and y extents, so a local 4x2x2 box measures 2x4x2 in the world.
  ExpectVecNear(bv.GetSize(), cVector3f(2, 4, 2));

  // SetSize without the update leaves the derived box as it was, like the other setters.
  bv.SetSize(cVector3f(20, 20, 20), false);
  // The local centre comes straight from the local corners and changes at once, while the size
  // belongs to the derived box and waits for UpdateSize.
  ExpectVecNear(bv.GetLocalCenter(), cVector3f(0, 0, 0));
  ExpectVecNear(bv.GetSize(), cVector3f(2, 4, 2));
  bv.UpdateSize();
  ExpectVecNear(bv.GetSize(), cVector3f(20, 20, 20));
  ExpectVecNear(bv.GetWorldCenter(), cVector3f(10, 0, 0));
}

// Both changes stay pending and one UpdateSize applies them together: corners at 10 scaled by 3
// land at 30, and the radius becomes 30 * sqrt(3), about 51.96.
TEST(BoundingVolume, SettersWithoutUpdateLeaveTheWorldBoxUntilUpdateSize) {
  cBoundingVolume bv;
  bv.SetSize(cVector3f(2, 4, 6));
  bv.SetLocalMinMax(cVector3f(-10, -10, -10), cVector3f(10, 10, 10), false);
  bv.SetTransform(Scale(3), false);
  ExpectVecNear(bv.GetMin(), cVector3f(-1, -2, -3));
  ExpectVecNear(bv.GetMax(), cVector3f(1, 2, 3));
  EXPECT_NEAR(bv.GetRadius(), 3.7417f, 1e-4f);

  bv.UpdateSize();
  ExpectVecNear(bv.GetMin(), cVector3f(-30, -30, -30));
  ExpectVecNear(bv.GetMax(), cVector3f(30, 30, 30));
  EXPECT_NEAR(bv.GetRadius(), 30 * std::sqrt(3.0f), 1e-3f);
}

TEST(BoundingVolume, AddArrayPointsBoundsEveryArrayAtTheStride) {
  // Five floats per vertex: position then two values that must not be read as positions.
  const std::vector<float> vA = {1, 2, 3, 99, 99, -4, 0, 1, 99, 99};
  const std::vector<float> vB = {0, 7, -2, -99, -99};
  cBoundingVolume bv;
  // Each entry pairs a pointer with a number of vertices, not floats; the stride of 5 is counted
  // in floats. The positions read are (1, 2, 3), (-4, 0, 1) and (0, 7, -2), and the box takes the
  // smallest and largest value per axis across both arrays.
  bv.AddArrayPoints({{vA.data(), 2}, {vB.data(), 1}}, 5);
  EXPECT_EQ(bv.GetLocalMin(), cVector3f(-4, 0, -2));
  EXPECT_EQ(bv.GetLocalMax(), cVector3f(1, 7, 3));
  // The world box follows without an UpdateSize call, because AddArrayPoints derives it too.
  ExpectVecNear(bv.GetMin(), cVector3f(-4, 0, -2));
  ExpectVecNear(bv.GetMax(), cVector3f(1, 7, 3));
}

// The minimum starts at +100000 and the maximum at -100000 so that ordinary points replace both.
// No arrays, a count of zero and a null pointer with a count of 4 all contribute no point, so the
// start values remain. Callers must expect an inverted box with a huge radius here, not a point at
// the origin.
TEST(BoundingVolume, AddArrayPointsWithoutVerticesGivesTheInvertedStartBox) {
  const std::vector<float> vA = {1, 2, 3};
  for (const tVertexArrayPointsVec& vArrays :
       {tVertexArrayPointsVec{}, tVertexArrayPointsVec{{vA.data(), 0}}, tVertexArrayPointsVec{{nullptr, 4}}}) {
    cBoundingVolume bv;
    bv.AddArrayPoints(vArrays, 3);
    EXPECT_EQ(bv.GetMax(), cVector3f(-100000.0f));
    EXPECT_EQ(bv.GetMin(), cVector3f(100000.0f));
    // The radius is about 173205, where neighbouring floats lie roughly 0.016 apart, hence the
    // wide tolerance.
    EXPECT_NEAR(bv.GetRadius(), 100000.0f * std::sqrt(3.0f), 1.0f);
  }
}

// A position takes three floats, so a stride below 3 is refused, zero and negative values
// included. The refused call still resets the box to the inverted start values instead of leaving
// the earlier box.
TEST(BoundingVolume, AddArrayPointsRefusesAStrideShorterThanAPosition) {
  // Two vertices at a stride of 2 would read the last one's z past the four floats.
  const std::vector<float> vA = {1, 2, 3, 4};
  for (int lStride : {2, 0, -3}) {
    SCOPED_TRACE(lStride);
    cBoundingVolume bv;
    bv.AddArrayPoints({{vA.data(), 2}}, lStride);
    EXPECT_EQ(bv.GetLocalMax(), cVector3f(-100000.0f));
    EXPECT_EQ(bv.GetLocalMin(), cVector3f(100000.0f));
    EXPECT_EQ(bv.GetMax(), cVector3f(-100000.0f));
  }
}

// The count says how many holders one object has, so assignment must leave it alone: the source
// stays at 3 and the target at 1. The saved flag, the matrix and both boxes do carry over.
TEST(BoundingVolume, AssignmentCopiesTheVolumeButKeepsTheReferenceCount) {
  cBoundingVolume src;
  src.AddRef();
  src.AddRef();
  src.SetScriptableIsSaved(false);
  src.SetSize(cVector3f(2, 4, 6), false);
  src.SetTransform(RotationZ(kHalfPi));
  src.SetPosition(cVector3f(5, 0, 0));

  cBoundingVolume dest;
  dest = src;
  EXPECT_EQ(src.GetRefCount(), 3);
  EXPECT_EQ(dest.GetRefCount(), 1);
  EXPECT_FALSE(dest.GetScriptableIsSaved());
  EXPECT_EQ(dest.GetTransform(), src.GetTransform());
  EXPECT_EQ(dest.GetLocalMin(), src.GetLocalMin());
  EXPECT_EQ(dest.GetLocalMax(), src.GetLocalMax());
  EXPECT_EQ(dest.GetMin(), src.GetMin());
  EXPECT_EQ(dest.GetMax(), src.GetMax());
  EXPECT_EQ(dest.GetRadius(), src.GetRadius());
}

// The caller passes in a level, and each entry carries it unchanged. The save test expects the
// same order of names in the stored data.
TEST(BoundingVolume, SavedMembersAreListedInOrderAtTheCallersLevel) {
  cBoundingVolume bv;
  tMemberVarInfoList lstVars;
  bv.AddScriptableMemberVars(lstVars, 2);
  const std::vector<std::pair<tString, int>> vExpected = {
      {"m_mtxTransform", eSavedVarType_Matrixf}, {"mvLocalMax", eSavedVarType_Vector3f},
      {"mvLocalMin", eSavedVarType_Vector3f},    {"mvMax", eSavedVarType_Vector3f},
      {"mvMin", eSavedVarType_Vector3f},         {"mfRadius", eSavedVarType_Float}};
  // Must stop the test on a mismatch, because the loop indexes vExpected by the list's position
  // and would run past its end.
  ASSERT_EQ(lstVars.size(), vExpected.size());
  size_t i = 0;
  for (const cMemberVarInfo& info : lstVars) {
    EXPECT_EQ(info.msName, vExpected[i].first);
    EXPECT_EQ(info.mlType, vExpected[i].second);
    EXPECT_EQ(info.mlLevel, 2);
    ++i;
  }
  // The offsets must lead to the members themselves: read the radius through its entry.
  bv.SetSize(cVector3f(2, 4, 6));
  const cMemberVarInfo& radius = lstVars.back();
  float fRadius = 0;
  // Offsets count from the iScriptableBaseClass part of the object, so the pointer is cast to that
  // base before the bytes are added. Starting from the cBoundingVolume pointer could miss by the
  // distance between the two.
  std::memcpy(&fRadius, reinterpret_cast<const char*>(static_cast<iScriptableBaseClass*>(&bv)) + radius.mlOffset,
              sizeof(float));
  EXPECT_EQ(fRadius, bv.GetRadius());
}

TEST(BoundingVolume, SavesLoadsAndCopiesItsMembersByName) {
  // Registration is global and FindScriptClassInfo looks the class up by this name; the clear at
  // the end keeps the entry from reaching later tests.
  RegisterScriptClassInfo("cBoundingVolume");
  cBoundingVolume source;
  source.SetSize(cVector3f(2, 4, 6), false);
  source.SetTransform(RotationZ(kHalfPi));
  source.SetPosition(cVector3f(10, 0, 0));

  cSavedClassData data("bv", "", 0, "");
  cScriptClassInfo* pInfo = FindScriptClassInfo("cBoundingVolume");
  ASSERT_NE(pInfo, nullptr);
  pInfo->Save(&source, &data);
  std::vector<tString> vNames;
  for (const cSavedVarData& var : data.GetVars()) vNames.push_back(var.msName);
  EXPECT_EQ(vNames, (std::vector<tString>{"m_mtxTransform", "mvLocalMax", "mvLocalMin", "mvMax", "mvMin", "mfRadius"}));
  cVector3f vSavedMax;
  ASSERT_TRUE(data.GetVar("mvMax", eSavedVarType_Vector3f, &vSavedMax));
  // The stored corner is relative to the position: (2, 1, 3) is saved although the volume sits at
  // x = 10. GetMax adds the position, giving the (12, 1, 3) expected further down, which is why a
  // move needs no recompute.
  ExpectVecNear(vSavedMax, cVector3f(2, 1, 3));
  float fSavedRadius = 0;
  ASSERT_TRUE(data.GetVar("mfRadius", eSavedVarType_Float, &fSavedRadius));
  EXPECT_NEAR(fSavedRadius, std::sqrt(14.0f), 1e-4f);

  // Loaded and copied volumes answer like the source without an UpdateSize of their own.
  cBoundingVolume loaded, copied;
  pInfo->Load(&loaded, &data);
  // The target comes first and the source second.
  pInfo->Copy(&copied, &source);
  for (const cBoundingVolume* pBV : {&loaded, &copied}) {
    EXPECT_EQ(pBV->GetTransform(), source.GetTransform());
    EXPECT_EQ(pBV->GetLocalMin(), cVector3f(-1, -2, -3));
    EXPECT_EQ(pBV->GetLocalMax(), cVector3f(1, 2, 3));
    ExpectVecNear(pBV->GetMin(), cVector3f(8, -1, -3));
    ExpectVecNear(pBV->GetMax(), cVector3f(12, 1, 3));
    EXPECT_EQ(pBV->GetRadius(), source.GetRadius());
    // The reference count is not among the saved members, so loading and copying leave it at one.
    EXPECT_EQ(pBV->GetRefCount(), 1);
  }
  ClearScriptClassInfos();
}
