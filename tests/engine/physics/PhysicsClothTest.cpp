// Cloth: its grid, solve order, wind, constraints, line attachment and collisions; in a real
// Bullet world for the collisions and the hanging sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsClothNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class cCloth : public iPhysicsCloth {
 public:
  cCloth(iPhysicsWorld* apWorld, int alN, const cVector2f& avSize = cVector2f(2, 2),
         const cVector3f& avStart = cVector3f(0, 0, 0))
      : iPhysicsCloth("cloth", apWorld, avStart, avSize, alN) {}
};

float Dist(cVerletParticle* apA, cVerletParticle* apB) { return (apA->GetPosition() - apB->GetPosition()).Length(); }

// A world whose rays hit the plane y = 0 from above with the given normal, and which keeps the
// rays it was asked for.
class cPlaneWorld : public test::cTestPhysicsWorld {
 public:
  void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd, bool, bool, bool,
               bool, int) override {
    mvCasts.push_back({avOrigin, avEnd});
    if (avOrigin.y <= 0 || avEnd.y > 0) return;
    const float fT = avOrigin.y / (avOrigin.y - avEnd.y);
    cPhysicsRayParams params;
    params.mfT = fT;
    params.mfDist = (avEnd - avOrigin).Length() * fT;
    params.mvNormal = mvNormal;
    params.mvPoint = avOrigin + (avEnd - avOrigin) * fT;
    apCallback->OnIntersect(nullptr, &params);
  }
  cVector3f mvNormal = cVector3f(0, 1, 0);
  std::vector<std::pair<cVector3f, cVector3f>> mvCasts;
};

void ExpectNear(const cVector3f& avA, const cVector3f& avB) { EXPECT_NEAR((avA - avB).Length(), 0, 1e-5f); }

TEST(PhysicsClothTest, AGridIsLaidOutFlatAQuarterOffItsStartWithTheMassOfItsArea) {
  cCloth cloth(nullptr, 3);
  EXPECT_EQ(cloth.GetParticleNum(), 9);
  EXPECT_FLOAT_EQ(cloth.GetDampingMul(), 0.97f);
  const float vX[3] = {-0.5f, 0.5f, 1.5f}, vZ[3] = {0.5f, -0.5f, -1.5f};
  const float fJitter = 0.05f * std::sqrt(2.0f);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      const cVector3f& vPos = cloth.GetGridParticle(x, y)->GetPosition();
      EXPECT_FLOAT_EQ(vPos.x, vX[x]);
      EXPECT_EQ(vPos.y, 0);
      EXPECT_NEAR(vPos.z, vZ[y], fJitter + 1e-6f);
      EXPECT_FLOAT_EQ(cloth.GetGridParticle(x, y)->GetInvMass(), 9.0f / 6.0f);
    }
  // The particle array runs column by column: grid (1, 0) is particle 3.
  EXPECT_EQ(cloth.GetGridParticle(1, 0), cloth.GetParticle(3));
  EXPECT_EQ(cloth.GetGridParticle(3, 0), nullptr);

  // Solve order: by floor(1024 |p - (1, 0, -1)|^2 + 0.5), equal keys by grid index.
  std::vector<std::pair<long, int>> vKeys;
  for (int g = 0; g < 9; ++g) {
    const cVector3f vD = cloth.GetGridParticle(g % 3, g / 3)->GetPosition() - cVector3f(1, 0, -1);
    vKeys.emplace_back(static_cast<long>(std::floor(1024 * vD.SqrLength() + 0.5f)), g);
  }
  std::sort(vKeys.begin(), vKeys.end());
  std::vector<int> vExpected;
  for (const auto& key : vKeys) vExpected.push_back(key.second);
  EXPECT_EQ(cloth.GetSolveOrder(), vExpected);
  // The centre (1, 1) lies nearest the reference point? No: (0.5, -0.5) is 0.5 away squared, like
  // the three other inner corners; the far corner (-0.5, 0.5) is last.
  EXPECT_EQ(cloth.GetSolveOrder().back(), 0);
}

TEST(PhysicsClothTest, ConstraintsPullAStretchedSheetBackToItsRestLengths) {
  cCloth cloth(nullptr, 3);
  // Stretch it to twice its size and shear it.
  for (int i = 0; i < cloth.GetParticleNum(); ++i) {
    cVerletParticle* p = cloth.GetParticle(i);
    p->SetPosition(p->GetPosition() * 2 + cVector3f(0, 0, p->GetPosition().x), true);
  }
  for (int i = 0; i < 200; ++i) cloth.UpdateClothConstraints();
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (x + 1 < 3) {
        EXPECT_NEAR(Dist(cloth.GetGridParticle(x, y), cloth.GetGridParticle(x + 1, y)), 1, 2e-3f);
      }
      if (y + 1 < 3) {
        EXPECT_NEAR(Dist(cloth.GetGridParticle(x, y), cloth.GetGridParticle(x, y + 1)), 1, 2e-3f);
      }
      if (x + 1 < 3 && y + 1 < 3) {
        EXPECT_NEAR(Dist(cloth.GetGridParticle(x, y), cloth.GetGridParticle(x + 1, y + 1)), std::sqrt(2.0f), 2e-3f);
      }
    }
}

TEST(PhysicsClothTest, WindPushesEachCellAlongItsNormalByItsCappedArea) {
  cCloth cloth(nullptr, 3);
  auto force = [&](int x, int y) { return cloth.GetGridParticle(x, y)->GetForce(); };
  // Below 1e-4 squared: nothing at all.
  for (const cVector3f& vWind : {cVector3f(0, 0, 0), cVector3f(0, 0, 0.005f)}) {
    cloth.SetWindForce(vWind);
    cloth.UpdateWind();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cloth.GetParticle(i)->GetForce(), cVector3f(0, 0, 0));
  }
  // Upwards onto the flat sheet: each cell's twice-area (about 2) is capped at |size| / n.
  cloth.SetWindForce(cVector3f(0, 5, 0));
  cloth.UpdateWind();
  const float fCell = std::sqrt(8.0f) / 3 * 5;
  EXPECT_NEAR(force(0, 0).y, fCell, 1e-4f);      // a corner: one cell
  EXPECT_NEAR(force(1, 0).y, 2 * fCell, 1e-4f);  // an edge: two
  EXPECT_NEAR(force(1, 1).y, 4 * fCell, 1e-4f);  // the centre: four
  EXPECT_NEAR(force(1, 1).x, 0, 1e-5f);
  // Along the sheet (edge-on): nothing.
  cCloth side(nullptr, 3);
  side.SetWindForce(cVector3f(5, 0, 0));
  side.UpdateWind();
  EXPECT_NEAR(side.GetGridParticle(1, 1)->GetForce().Length(), 0, 1e-5f);
}

TEST(PhysicsClothTest, ALocalForceFallsOffLinearlyOverADiscOfTheGrid) {
  // 5 x 5 of size (4, 4): cells of 1, half diagonal h = sqrt(2) / 2. A small force's impulse over
  // 1/60 s stays below the smallest radius R = n h / 3; m = R / (2 h).
  const float fH = std::sqrt(2.0f) / 2, fR = 5 * fH / 3, fM = 0.5f * fR / fH;
  auto expected = [&](float afE) { return afE < fR ? (fR - afE) / (fM * fR * fM) : 0.0f; };
  struct cCase {
    const char* msName;
    int mlBx, mlBy;
    cVector3f mvOffset;
  };
  // On the last column the offset's shift within the cell is ignored.
  for (const cCase& c :
       {cCase{"centre", 2, 2, cVector3f(0, 0, 0)}, cCase{"last column", 4, 1, cVector3f(0.3f, 0, 0)}}) {
    SCOPED_TRACE(c.msName);
    cCloth cloth(nullptr, 5, cVector2f(4, 4));
    cloth.ApplyForceToParticles(cVector3f(0, 1, 0), cloth.GetGridParticle(c.mlBx, c.mlBy), c.mvOffset);
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y) {
        const float fE = std::hypot(static_cast<float>(x - c.mlBx), static_cast<float>(y - c.mlBy));
        EXPECT_NEAR(cloth.GetGridParticle(x, y)->GetForce().y, expected(fE), 1e-5f) << x << " " << y;
      }
  }
  cCloth cloth(nullptr, 5, cVector2f(4, 4));
  cloth.ApplyForceToParticles(cVector3f(0, 1, 0), nullptr);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(cloth.GetParticle(i)->GetForce(), cVector3f(0, 0, 0));
}

// The disc's radius grows with the force's impulse over one step of 1/60 s between n h / 3 and
// 2 n h / 3; an offset inside the grid shifts the centre by its share of the way to the next
// column and row; a base particle of another cloth puts the centre at the first column and row.
TEST(PhysicsClothTest, ALocalForcesDiscGrowsWithTheForceAndFollowsTheOffset) {
  const float fH = std::sqrt(2.0f) / 2, fRMin = 5 * fH / 3, fRMax = 2 * 5 * fH / 3;
  cCloth other(nullptr, 5, cVector2f(4, 4));
  struct cCase {
    const char* msName;
    int mlBx, mlBy;  // -1: the other cloth's particle
    cVector3f mvForce, mvOffset;
    float mfRadius;
  };
  const cCase vCases[] = {
      {"impulse between the bounds", 2, 2, cVector3f(0, 120, 0), cVector3f(0, 0, 0), 2.0f},
      {"impulse beyond the widest disc", 2, 2, cVector3f(0, 600, 0), cVector3f(0, 0, 0), fRMax},
      {"offset inside the grid", 1, 1, cVector3f(0, 1, 0), cVector3f(0.3f, 0, 0), fRMin},
      {"particle of another cloth", -1, -1, cVector3f(0, 1, 0), cVector3f(0, 0, 0), fRMin},
      // On the last column or row the offset moves nothing: the disc stays on the particle.
      {"offset on the last column", 4, 2, cVector3f(0, 1, 0), cVector3f(-0.6f, 0, 0.4f), fRMin},
      {"offset on the last row", 2, 4, cVector3f(0, 1, 0), cVector3f(0.6f, 0, -0.4f), fRMin},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cCloth cloth(nullptr, 5, cVector2f(4, 4));
    cVerletParticle* pBase = c.mlBx < 0 ? other.GetGridParticle(1, 1) : cloth.GetGridParticle(c.mlBx, c.mlBy);
    float fCx = 0, fCy = 0;
    if (c.mlBx >= 0) {
      fCx = static_cast<float>(c.mlBx);
      fCy = static_cast<float>(c.mlBy);
    }
    if (c.mlBx >= 0 && c.mlBx < 4 && c.mlBy < 4) {
      const cVector3f vP = pBase->GetPosition() + c.mvOffset;
      const float fO = c.mvOffset.Length();
      const float fFx = fO / ((cloth.GetGridParticle(c.mlBx + 1, c.mlBy)->GetPosition() - vP).Length() + fO);
      const float fFy = fO / ((cloth.GetGridParticle(c.mlBx, c.mlBy + 1)->GetPosition() - vP).Length() + fO);
      fCx = static_cast<float>(c.mlBx) + fFx;
      fCy = static_cast<float>(c.mlBy) + fFy;
    }
    const float fR = c.mfRadius, fM = 0.5f * fR / fH;
    cloth.ApplyForceToParticles(c.mvForce, pBase, c.mvOffset);
    int lPushed = 0;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y) {
        const float fE = std::hypot(static_cast<float>(x) - fCx, static_cast<float>(y) - fCy);
        const float fExpected = fE < fR ? c.mvForce.y * (fR - fE) / (fM * fR * fM) : 0.0f;
        EXPECT_NEAR(cloth.GetGridParticle(x, y)->GetForce().y, fExpected, 1e-4f * c.mvForce.y) << x << " " << y;
        if (fExpected > 0) ++lPushed;
      }
    EXPECT_GT(lPushed, 1);
  }
  for (int i = 0; i < 25; ++i) EXPECT_EQ(other.GetParticle(i)->GetForce(), cVector3f(0, 0, 0));
}

// A sheet wider than the key search's sentinel (particles over 312.5 units from the reference
// point) still lists every grid index once, nearest first.
TEST(PhysicsClothTest, AHugeSheetStillSolvesEveryParticleOnceOutwards) {
  const cVector3f vStart(10, 2, -30);
  cCloth cloth(nullptr, 4, cVector2f(1500, 900), vStart);
  const cVector3f vRef = vStart + cVector3f(750, 0, -450);
  const std::vector<int>& vOrder = cloth.GetSolveOrder();
  ASSERT_EQ(vOrder.size(), 16u);
  std::vector<int> vSorted = vOrder;
  std::sort(vSorted.begin(), vSorted.end());
  for (int g = 0; g < 16; ++g) EXPECT_EQ(vSorted[static_cast<size_t>(g)], g);
  auto key = [&](int g) {
    const cVector3f vD = cloth.GetGridParticle(g % 4, g / 4)->GetPosition() - vRef;
    return std::floor(1024.0 * static_cast<double>(vD.SqrLength()) + 0.5);
  };
  EXPECT_GE(key(vOrder.back()), 1e8) << "the far corner lies beyond the sentinel";
  for (size_t i = 1; i < vOrder.size(); ++i) {
    EXPECT_LE(key(vOrder[i - 1]), key(vOrder[i])) << i;
    if (key(vOrder[i - 1]) == key(vOrder[i])) {
      EXPECT_LT(vOrder[i - 1], vOrder[i]) << i;
    }
  }
}

// A cell whose twice-area is below the cap pushes by its whole area: a 5 x 5 sheet of size (1, 1)
// has cells of 0.25 (twice-area 0.125) against a cap of |size| / n = 0.283; a wind tilted off the
// normal pushes by its normal part alone.
TEST(PhysicsClothTest, WindOnCellsBelowTheCapPushesByTheirWholeArea) {
  cCloth cloth(nullptr, 5, cVector2f(1, 1));
  for (int i = 0; i < cloth.GetParticleNum(); ++i) {
    cVerletParticle* p = cloth.GetParticle(i);
    p->SetPosition(cVector3f(p->GetPosition().x, 0, std::round(p->GetPosition().z * 4) / 4), true);
  }
  cloth.SetWindForce(cVector3f(3, 2, 0));
  cloth.UpdateWind();
  const float fCell = 0.125f * 2;
  EXPECT_NEAR(cloth.GetGridParticle(0, 0)->GetForce().y, fCell, 1e-5f);
  EXPECT_NEAR(cloth.GetGridParticle(2, 0)->GetForce().y, 2 * fCell, 1e-5f);
  EXPECT_NEAR(cloth.GetGridParticle(2, 2)->GetForce().y, 4 * fCell, 1e-5f);
  EXPECT_NEAR(cloth.GetGridParticle(2, 2)->GetForce().x, 0, 1e-6f);
  EXPECT_NEAR(cloth.GetGridParticle(2, 2)->GetForce().z, 0, 1e-6f);
}

// The cloth's own answers to its container: any body may be hit, it never rests, it always wakes,
// and letting go of a body or a change of sleep touches nothing. It starts with its settings and
// lists its saved members after the container's.
TEST(PhysicsClothTest, AClothStartsWithItsSettingsAndAnswersItsContainerAsASheetThatNeverSleeps) {
  cCloth cloth(nullptr, 3, cVector2f(2, 1));
  EXPECT_EQ(cloth.GetScriptableClassName(), "iPhysicsCloth");
  EXPECT_EQ(cloth.GetSize(), 3);
  EXPECT_EQ(cloth.GetClothSize(), cVector2f(2, 1));
  EXPECT_FLOAT_EQ(cloth.GetParticleRadius(), 0.05f);
  EXPECT_FLOAT_EQ(cloth.GetDamping(), 0.03f);
  EXPECT_EQ(cloth.GetWindForce(), cVector3f(0, 0, 0));
  EXPECT_FALSE(cloth.GetAttachedToLine());
  EXPECT_EQ(cloth.GetAttachedRow(), 0);
  EXPECT_EQ(cloth.GetCollidedParticleCount(), 0);
  for (int g = 0; g < 9; ++g) EXPECT_EQ(cloth.GetContact(g).mlPass, -100) << g;
  // Rest lengths 1 along x and 0.5 along z: the grid's columns are 1 apart, its rows 0.5.
  EXPECT_FLOAT_EQ(cloth.GetGridParticle(1, 0)->GetPosition().x - cloth.GetGridParticle(0, 0)->GetPosition().x, 1);
  EXPECT_FLOAT_EQ(cloth.GetGridParticle(0, 0)->GetInvMass(), 9.0f / 3.0f);

  test::cTestPhysicsBody body(1, "any");
  EXPECT_TRUE(cloth.CanCollideWithBody(&body));
  EXPECT_TRUE(cloth.CanCollideWithBody(nullptr));
  EXPECT_FALSE(cloth.CanSleep());
  EXPECT_TRUE(cloth.NeedsWakeUp());
  const cVector3f vBefore = cloth.GetParticle(4)->GetPosition();
  cloth.RemoveAttachedBody(&body, true);
  cloth.SetSleeping(true);
  cloth.SetSleeping(false);
  EXPECT_EQ(cloth.GetParticle(4)->GetPosition(), vBefore);
  EXPECT_EQ(cloth.GetParticleNum(), 9);

  tMemberVarInfoList lstVars;
  cloth.AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vNames;
  for (const cMemberVarInfo& var : lstVars) vNames.push_back(var.msName);
  EXPECT_EQ(vNames, (std::vector<tString>{"msName", "mlUniqueID", "mbCollide", "mvGravityForce", "mfDamping",
                                          "mfDampingMul", "mfParticleRadius", "mfSlideAmount", "mvLineStart",
                                          "mvLineEnd", "mvWindForce", "mlAttachedRow"}));
}

// The constraint passes of the next update grow with the particles the last collision pass
// found: floor(1 + 4 t + 0.5) with t = min(1, |size| sqrt(collided) / n).
TEST(PhysicsClothTest, TheConstraintPassesGrowWithTheParticlesThatCollided) {
  for (int lCollided : {0, 1, 9, 16, 25, 40}) {
    SCOPED_TRACE(lCollided);
    cPlaneWorld world;
    cCloth cloth(&world, 8, cVector2f(1, 1));
    for (int g = 0; g < 64; ++g) {
      cVerletParticle* p = cloth.GetGridParticle(g % 8, g / 8);
      const cVector3f vAt = p->GetPosition();
      if (g < lCollided) {
        p->SetPosition(cVector3f(vAt.x, 1, vAt.z), true);
        p->SetPosition(cVector3f(vAt.x, -0.1f, vAt.z), false);
      } else {
        p->SetPosition(cVector3f(vAt.x, 5, vAt.z), true);
      }
    }
    cloth.UpdateCollisions(kStep);
    EXPECT_EQ(cloth.GetCollidedParticleCount(), lCollided);
    const float fT = std::min(1.0f, std::sqrt(2.0f) * std::sqrt(static_cast<float>(lCollided)) / 8);
    EXPECT_EQ(cloth.GetConstraintIterations(), static_cast<int>(std::floor(1 + 4 * fT + 0.5f)));
  }
}

TEST(PhysicsClothTest, ARowAttachedToALineSitsAlongItAndGivesItsOldRowMassBack) {
  cCloth cloth(nullptr, 5, cVector2f(4, 4));
  const cVector3f vS(0, 3, 0), vE(8, 3, 0);
  ASSERT_TRUE(cloth.AttachToLine(vS, vE, 0, 1, true));
  for (int x = 0; x < 5; ++x) {
    cVerletParticle* p = cloth.GetGridParticle(x, 0);
    EXPECT_EQ(p->GetPosition(), vS + (vE - vS) * (static_cast<float>(x) / 4)) << x;
    EXPECT_EQ(p->GetPrevPosition(), p->GetPosition());
    EXPECT_EQ(p->GetInvMass(), 0);
  }
  // The row now runs against a reversed line: it is laid along it the other way round.
  ASSERT_TRUE(cloth.AttachToLine(vE, vS, 0, 1, true));
  EXPECT_EQ(cloth.GetGridParticle(0, 0)->GetPosition(), vS);
  EXPECT_EQ(cloth.GetGridParticle(4, 0)->GetPosition(), vE);
  // Another row: the old one gets n^2 / |2 W D| = 25 / 32, every second of the new one a
  // sixteenth of that when it slides.
  ASSERT_TRUE(cloth.AttachToLine(vS, vE, 2, 2, false));
  for (int x = 0; x < 5; ++x) {
    EXPECT_FLOAT_EQ(cloth.GetGridParticle(x, 0)->GetInvMass(), 25.0f / 32.0f) << x;
    EXPECT_FLOAT_EQ(cloth.GetGridParticle(x, 2)->GetInvMass(), x % 2 == 0 ? 25.0f / 32 / 16 : 25.0f / 24) << x;
  }
  // Sliding: the held particles are pulled onto the line.
  for (int x = 0; x < 5; x += 2) {
    const cVector3f& vPos = cloth.GetGridParticle(x, 2)->GetPosition();
    EXPECT_NEAR(vPos.y, 3, 1e-5f);
    EXPECT_NEAR(vPos.z, 0, 1e-5f);
  }

  // What a script could pass outside the grid or a stride that never advances is refused.
  test::cLogCapture log;
  for (const std::pair<int, int>& bad : {std::pair{5, 1}, std::pair{-1, 1}, std::pair{1, 0}, std::pair{1, -3}})
    EXPECT_FALSE(cloth.AttachToLine(vS, vE, bad.first, bad.second)) << bad.first << " " << bad.second;
  EXPECT_EQ(log.CountContaining("ERROR: "), 4);
  EXPECT_EQ(cloth.GetAttachedRow(), 2);
}

TEST(PhysicsClothTest, ASlidingRowStaysInAWindowAroundItsPlaceAndIsPutBackInOrder) {
  // Line from (0, 3, 0) along (8, 0, 0): q = 64, window e = W / 4 / sqrt(q) = 0.125 of the line.
  const cVector3f vS(0, 3, 0), vE(8, 3, 0);
  auto place = [](iPhysicsCloth& aCloth, const float (&afX)[5]) {
    for (int i = 0; i < 5; ++i) {
      aCloth.GetGridParticle(i, 2)->SetPosition(cVector3f(afX[i], 2, 0.5f), true);
      aCloth.GetGridParticle(i, 2)->SetPrevPosition(cVector3f(afX[i], 3, 0.25f));
    }
  };
  {
    cCloth cloth(nullptr, 5, cVector2f(4, 4));
    ASSERT_TRUE(cloth.AttachToLine(vS, vE, 2, 1, false));
    // All pressed toward the end: each is held at (F - 1) e + 1 at most, F = i / 4.
    place(cloth, {7.6f, 7.7f, 7.8f, 7.9f, 8.0f});
    cloth.UpdateLineAttachment();
    const float vExpected[5] = {0.875f, 0.90625f, 0.9375f, 0.96875f, 1.0f};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      ExpectNear(cloth.GetGridParticle(i, 2)->GetPosition(), vS + (vE - vS) * vExpected[i]);
      // Sliding keeps the previous position.
      ExpectNear(cloth.GetGridParticle(i, 2)->GetPrevPosition(), cVector3f(7.6f + 0.1f * i, 3, 0.25f));
    }
  }
  {
    cCloth cloth(nullptr, 5, cVector2f(4, 4));
    ASSERT_TRUE(cloth.AttachToLine(vS, vE, 2, 1, false));
    // Columns 1 and 2 crossed: they swap places, the one moved back stopping where it lands.
    place(cloth, {1, 3, 2, 5, 7});
    cloth.UpdateLineAttachment();
    const float vX[5] = {1, 2, 3, 5, 7};
    for (int i = 0; i < 5; ++i) ExpectNear(cloth.GetGridParticle(i, 2)->GetPosition(), cVector3f(vX[i], 3, 0));
    ExpectNear(cloth.GetGridParticle(1, 2)->GetPrevPosition(), cVector3f(2, 3, 0));
    ExpectNear(cloth.GetGridParticle(2, 2)->GetPrevPosition(), cVector3f(3, 3, 0.25f));
  }
}

TEST(PhysicsClothTest, RowsFoldedAgainstEachOtherAcrossTheHeldRowArePushedApart) {
  cCloth cloth(nullptr, 5, cVector2f(4, 4));
  ASSERT_TRUE(cloth.AttachToLine(cVector3f(0, 0, 0), cVector3f(4, 0, 0), 2, 1, true));
  // The held row 2 lies on the x axis; rows 0 and 4 hang far apart (they set the side, +z for
  // the row before), rows 1 and 3 are folded 0.02 apart across the plane z = 0.
  for (int x = 0; x < 5; ++x) {
    const float fX = static_cast<float>(x);
    cloth.GetGridParticle(x, 0)->SetPosition(cVector3f(fX, -2, 1), true);
    cloth.GetGridParticle(x, 4)->SetPosition(cVector3f(fX, -2, -1), true);
    cloth.GetGridParticle(x, 1)->SetPosition(cVector3f(fX, -1, 0.01f), true);
    cloth.GetGridParticle(x, 3)->SetPosition(cVector3f(fX, -1, -0.01f), true);
  }
  cloth.UpdateFoldSeparation();
  for (int x = 0; x < 5; ++x) {
    SCOPED_TRACE(x);
    // Gap g for the pair (i = 1, k = 2, R = 2); equal masses share (g - O) / (2 O) each, the row
    // before the held one moving 1.1 times and the row after 1 / 1.1 times that.
    const float fGap = (cMath::FastRandomFloat(x + 1 + 2 + 2) * 0.34f + 0.66f) * 0.1f;
    const float fShare = (fGap - 0.02f) / 0.04f;
    EXPECT_NEAR(cloth.GetGridParticle(x, 1)->GetPosition().z, 0.01f + 0.01f * fShare * 1.1f, 1e-6f);
    EXPECT_NEAR(cloth.GetGridParticle(x, 3)->GetPosition().z, -0.01f - 0.01f * fShare * 0.9090909f, 1e-6f);
    EXPECT_EQ(cloth.GetGridParticle(x, 0)->GetPosition().z, 1) << "already farther apart than any gap";
  }
  // Hung from row 0 there is nothing to mirror.
  cCloth top(nullptr, 5, cVector2f(4, 4));
  top.AttachToLine(cVector3f(0, 0, 0), cVector3f(4, 0, 0), 0, 1, true);
  top.GetGridParticle(1, 1)->SetPosition(cVector3f(1, -1, 0.001f), true);
  top.UpdateFoldSeparation();
  EXPECT_EQ(top.GetGridParticle(1, 1)->GetPosition(), cVector3f(1, -1, 0.001f));
}

TEST(PhysicsClothTest, ACollidingParticleIsPutOneRadiusOffTheContactAndRemembersItForItsNextRay) {
  cPlaneWorld world;
  // A 2 x 2 sheet high above the plane; only grid (0, 0) is moved down through it.
  cCloth cloth(&world, 2, cVector2f(2, 2), cVector3f(0, 5, 0));
  cloth.SetGravityForce(cVector3f(0, 0, 0));
  cloth.SetCollide(true);
  cVerletParticle* p = cloth.GetGridParticle(0, 0);
  p->SetPosition(cVector3f(0, -0.5f, 0), true);
  p->SetPrevPosition(cVector3f(0, 0.5f, 0));

  // Fresh memory: from the previous position to one radius (0.05) past the position, along the
  // coming movement.
  cloth.UpdateCollisions(kStep);
  ASSERT_EQ(world.mvCasts.size(), 4u);
  ExpectNear(world.mvCasts[0].first, cVector3f(0, 0.5f, 0));
  ExpectNear(world.mvCasts[0].second, cVector3f(0, -0.55f, 0));
  EXPECT_EQ(cloth.GetCollidedParticleCount(), 1);
  EXPECT_EQ(cloth.GetContact(0).mlPass, 1);
  ExpectNear(cloth.GetContact(0).mvNormal, cVector3f(0, 1, 0));
  // On the plane through the contact, one radius along its normal; the previous position is the
  // ray's start one radius along the normal.
  ExpectNear(p->GetPosition(), cVector3f(0, 0.05f, 0));
  ExpectNear(p->GetPrevPosition(), cVector3f(0, 0.55f, 0));

  // Recent memory: the ray ends at the position shifted one radius against the stored normal.
  // (It starts at the previous position itself, so that a resting particle's ray does not begin
  // on the surface.)
  world.mvCasts.clear();
  cloth.UpdateCollisions(kStep);
  ASSERT_EQ(world.mvCasts.size(), 4u);
  ExpectNear(world.mvCasts[0].first, cVector3f(0, 0.55f, 0));
  ExpectNear(world.mvCasts[0].second, cVector3f(0, 0, 0));
  ExpectNear(p->GetPosition(), cVector3f(0, 0.05f, 0));
  ExpectNear(p->GetPrevPosition(), cVector3f(0, 0.55f, 0));
  EXPECT_EQ(cloth.GetContact(0).mlPass, 2);

  // Collisions off: no ray, and the memory stays as it was.
  world.mvCasts.clear();
  cloth.SetCollide(false);
  cloth.UpdateCollisions(kStep);
  EXPECT_TRUE(world.mvCasts.empty());
  EXPECT_EQ(cloth.GetContact(0).mlPass, 2);
}

TEST(PhysicsClothTest, AHitWithoutAUnitNormalPutsTheParticleAtTheContactWithTheRaysStartBehind) {
  cPlaneWorld world;
  world.mvNormal = cVector3f(0, 2, 0);
  cCloth cloth(&world, 2, cVector2f(2, 2), cVector3f(0, 5, 0));
  cloth.SetGravityForce(cVector3f(0, 0, 0));
  cloth.SetCollide(true);
  cVerletParticle* p = cloth.GetGridParticle(1, 1);
  p->SetPosition(cVector3f(1, -0.5f, 0), true);
  p->SetPrevPosition(cVector3f(1, 0.5f, 0));
  cloth.UpdateCollisions(kStep);
  EXPECT_EQ(cloth.GetContact(3).mvNormal, cVector3f(0, 0, 0));
  ExpectNear(p->GetPosition(), cVector3f(1, 0, 0));
  ExpectNear(p->GetPrevPosition(), cVector3f(1, 0.5f, 0));
  EXPECT_EQ(cloth.GetCollidedParticleCount(), 1);
}

TEST(PhysicsClothTest, ACollisionHitWithoutAUnitNormalStoresNone) {
  cVerletParticleRayCallback callback(nullptr);
  cClothParticleContact contact;
  callback.mvHitPos = cVector3f(1, 2, 3);
  callback.mvHitNormal = cVector3f(0, 2, 0);
  contact.Update(&callback, 7);
  EXPECT_EQ(contact.mvNormal, cVector3f(0, 0, 0));
  EXPECT_EQ(contact.mvPos, cVector3f(1, 2, 3));
  EXPECT_EQ(contact.mlPass, 7);
  // No normal: the old point stays unless the new one is more than 0.5 away.
  callback.mvHitNormal = cVector3f(0, 0, 0);
  callback.mvHitPos = cVector3f(1, 2.4f, 3);
  contact.Update(&callback, 8);
  EXPECT_EQ(contact.mvPos, cVector3f(1, 2, 3));
  callback.mvHitPos = cVector3f(1, 2.6f, 3);
  contact.Update(&callback, 9);
  EXPECT_EQ(contact.mvPos, cVector3f(1, 2.6f, 3));
}

TEST(PhysicsClothTest, ASavedClothReopensWithItsWindRowAndParticlesButNotHangingFromItsLine) {
  RegisterScriptClassInfo("cVerletParticle");
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("iPhysicsCloth");
  cCloth saved(nullptr, 3);
  ASSERT_TRUE(saved.AttachToLine(cVector3f(0, 0, 0), cVector3f(1, 0, 0), 2, 1));
  saved.SetWindForce(cVector3f(0, 0, 4));
  saved.SetDamping(0.1f);
  for (int i = 0; i < saved.GetParticleNum(); ++i)
    saved.GetParticle(i)->SetPosition(cVector3f(static_cast<float>(i), -1, 0.5f), true);
  cSavedClassData data("cloth", "iPhysicsCloth", 0, "");
  pInfo->Save(&saved, &data);

  cCloth loaded(nullptr, 3);
  test::cLogCapture log;
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(log.CountContaining("ERROR: "), 0);
  // The line is saved with its two ends.
  cVector3f vLineStart(9, 9, 9), vLineEnd(9, 9, 9);
  EXPECT_TRUE(data.GetVar("mvLineStart", eSavedVarType_Vector3f, &vLineStart));
  EXPECT_TRUE(data.GetVar("mvLineEnd", eSavedVarType_Vector3f, &vLineEnd));
  EXPECT_EQ(vLineStart, cVector3f(0, 0, 0));
  EXPECT_EQ(vLineEnd, cVector3f(1, 0, 0));
  EXPECT_EQ(loaded.GetWindForce(), cVector3f(0, 0, 4));
  EXPECT_EQ(loaded.GetAttachedRow(), 2);
  EXPECT_FLOAT_EQ(loaded.GetDamping(), 0.1f);
  EXPECT_FLOAT_EQ(loaded.GetDampingMul(), 0.9f);
  EXPECT_FALSE(loaded.GetAttachedToLine()) << "the attachment flags are not saved";
  ASSERT_EQ(loaded.GetParticleNum(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(loaded.GetParticle(i)->GetPosition(), cVector3f(static_cast<float>(i), -1, 0.5f));
}

TEST(PhysicsClothTest, SavedAttachedRowOutsideTheGridIsRefused) {
  RegisterScriptClassInfo("cVerletParticle");
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("iPhysicsCloth");
  cCloth big(nullptr, 6);
  big.AttachToLine(cVector3f(0, 0, 0), cVector3f(1, 0, 0), 5, 1);
  big.SetWindForce(cVector3f(1, 2, 3));
  cSavedClassData data("cloth", "iPhysicsCloth", 0, "");
  pInfo->Save(&big, &data);
  cCloth small(nullptr, 3);
  test::cLogCapture log;
  pInfo->Load(&small, &data);
  EXPECT_EQ(small.GetAttachedRow(), 0);
  EXPECT_EQ(small.GetWindForce(), cVector3f(1, 2, 3));
  EXPECT_EQ(log.CountContaining("ERROR: "), 1);
}

// ---- In a real world ----

class PhysicsClothBulletTest : public ::testing::Test {
 protected:
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false))};
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) mpWorld->PostUpdate(kStep);
  }
};

TEST_F(PhysicsClothBulletTest, CreateClothRefusesDimensionsItCannotBuild) {
  test::cLogCapture log;
  EXPECT_EQ(mpWorld->CreateCloth("one", cVector3f(0, 0, 0), cVector2f(1, 1), 1), nullptr);
  EXPECT_EQ(mpWorld->CreateCloth("none", cVector3f(0, 0, 0), cVector2f(1, 1), -4), nullptr);
  EXPECT_EQ(mpWorld->CreateCloth("huge", cVector3f(0, 0, 0), cVector2f(1, 1), 100000), nullptr);
  EXPECT_EQ(log.CountContaining("ERROR: "), 3);
  EXPECT_TRUE(mpWorld->GetCloths().empty());
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("two", cVector3f(0, 0, 0), cVector2f(1, 1), 2);
  ASSERT_NE(pCloth, nullptr);
  EXPECT_NE(dynamic_cast<cPhysicsClothNewton*>(pCloth), nullptr) << "the world makes its own kind of cloth";
  EXPECT_EQ(mpWorld->GetCloths().size(), 1u);
  EXPECT_EQ(mpWorld->GetCloth("two"), pCloth);
  mpWorld->DestroyCloth(pCloth);
  EXPECT_TRUE(mpWorld->GetCloths().empty());
}

TEST_F(PhysicsClothBulletTest, AFallingSheetLandsOnABoxAndRunsMoreIterationsWhileTouching) {
  iPhysicsBody* pBox = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(6, 1, 6), nullptr), 0);
  pBox->SetPosition(cVector3f(0, -0.5f, 0));  // top at y = 0
  // 2 x 2 sheet at height 1, spanning x in [-0.5, 1.5] and z in [-1.5, 0.5].
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("sheet", cVector3f(0, 1, 0), cVector2f(2, 2), 8);
  ASSERT_NE(pCloth, nullptr);
  EXPECT_EQ(pCloth->GetConstraintIterations(), 1);
  Run(120);
  for (int i = 0; i < pCloth->GetParticleNum(); ++i) {
    const float fY = pCloth->GetParticle(i)->GetPosition().y;
    EXPECT_GT(fY, 0.0f) << i << ": not inside the box";
    EXPECT_LT(fY, 0.2f) << i << ": fallen onto it";
  }
  EXPECT_EQ(pCloth->GetCollidedParticleCount(), 64);
  EXPECT_EQ(pCloth->GetConstraintIterations(), 5);

  // The same sheet with collisions off falls through.
  pCloth->SetCollide(false);
  Run(60);
  EXPECT_LT(pCloth->GetParticle(0)->GetPosition().y, -1);
}

TEST_F(PhysicsClothBulletTest, ASheetPutToSleepWakesAtItsNextUpdateWhichRunsInFull) {
  mpWorld->SetGravity(cVector3f(0, -9.8f, 0));
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("sheet", cVector3f(0, 1, 0), cVector2f(2, 2), 2);
  ASSERT_NE(pCloth, nullptr);
  pCloth->SetActive(true);
  pCloth->SetSleeping(true);
  const float fY = pCloth->GetParticle(0)->GetPosition().y;
  const int lUpdates = pCloth->GetUpdateCount();
  pCloth->Update(kStep);
  EXPECT_FALSE(pCloth->GetSleeping());
  EXPECT_EQ(pCloth->GetUpdateCount(), lUpdates + 1);
  // Integrated from rest: one step of gravity, g dt^2, with nothing else acting on it.
  EXPECT_NEAR(pCloth->GetParticle(0)->GetPosition().y, fY - 9.8f * kStep * kStep, 1e-5f);
  // A cloth never falls asleep by itself, however still it is.
  mpWorld->SetGravity(cVector3f(0, 0, 0));
  pCloth->SetGravityForce(cVector3f(0, 0, 0));
  for (int i = 0; i < pCloth->GetParticleNum(); ++i)
    pCloth->GetParticle(i)->SetPosition(pCloth->GetParticle(i)->GetPosition(), true);
  for (int i = 0; i < 60; ++i) pCloth->Update(kStep);
  EXPECT_FALSE(pCloth->GetSleeping());
}

// The world's step moves the ropes and cloths that are switched on and leaves the others where
// they are, however long it runs.
TEST_F(PhysicsClothBulletTest, TheStepMovesOnlyTheRopesAndClothsThatAreSwitchedOn) {
  mpWorld->SetGravity(cVector3f(0, -9.8f, 0));
  iPhysicsCloth* pOnCloth = mpWorld->CreateCloth("on", cVector3f(0, 1, 0), cVector2f(2, 2), 2);
  iPhysicsCloth* pOffCloth = mpWorld->CreateCloth("off", cVector3f(5, 1, 0), cVector2f(2, 2), 2);
  iPhysicsRope* pOnRope = mpWorld->CreateRope("on", cVector3f(10, 0, 0), cVector3f(10, 0, 2));
  iPhysicsRope* pOffRope = mpWorld->CreateRope("off", cVector3f(15, 0, 0), cVector3f(15, 0, 2));
  ASSERT_TRUE(pOnCloth && pOffCloth && pOnRope && pOffRope);
  pOnCloth->SetActive(true);
  pOffCloth->SetActive(false);
  pOnRope->SetActive(true);
  pOffRope->SetActive(false);
  struct tWatched {
    iVerletParticleContainer* mpContainer;
    cVerletParticle* mpParticle;
    cVector3f mvStart;
    bool mbMoves;
  };
  std::vector<tWatched> vWatched;
  for (auto [pContainer, bMoves] : {std::pair<iVerletParticleContainer*, bool>{pOnCloth, true},
                                    {pOffCloth, false},
                                    {pOnRope, true},
                                    {pOffRope, false}}) {
    cVerletParticle* pParticle = pContainer->GetParticle(pContainer->GetParticleNum() - 1);
    vWatched.push_back({pContainer, pParticle, pParticle->GetPosition(), bMoves});
  }
  Run(10);
  for (const tWatched& w : vWatched) {
    SCOPED_TRACE(w.mpContainer->GetName() + (w.mbMoves ? " (on)" : " (off)"));
    const float fDrop = w.mvStart.y - w.mpParticle->GetPosition().y;
    if (w.mbMoves)
      EXPECT_GT(fDrop, 0.01f);
    else
      EXPECT_EQ(w.mpParticle->GetPosition(), w.mvStart);
  }
  EXPECT_EQ(pOffCloth->GetUpdateCount(), 0);
  EXPECT_EQ(pOffRope->GetUpdateCount(), 0);
}

TEST_F(PhysicsClothBulletTest, ASheetHangsFromItsLineWithItsConstraintsHeld) {
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("curtain", cVector3f(0, 2, 0), cVector2f(2, 2), 9);
  ASSERT_NE(pCloth, nullptr);
  const cVector3f vS(-0.5f, 2, 0.5f), vE(1.5f, 2, 0.5f);
  ASSERT_TRUE(pCloth->AttachToLine(vS, vE, 0, 1, true));
  Run(600);
  // The held row stays on the line; the far row hangs about the sheet's depth below it.
  for (int x = 0; x < 9; ++x) {
    const cVector3f& vTop = pCloth->GetGridParticle(x, 0)->GetPosition();
    EXPECT_NEAR((vTop - (vS + (vE - vS) * (static_cast<float>(x) / 8))).Length(), 0, 1e-5f);
    const cVector3f& vBottom = pCloth->GetGridParticle(x, 8)->GetPosition();
    EXPECT_NEAR(vBottom.y, 2 - 2, 0.15f);
  }
  // Neighbours keep their rest length 0.25: one constraint pass a step (nothing collides) leaves
  // the top rows, which carry the sheet's weight, stretched by about 9 %.
  float fWorst = 0;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y + 1 < 9; ++y)
      fWorst =
          std::max(fWorst, std::fabs(Dist(pCloth->GetGridParticle(x, y), pCloth->GetGridParticle(x, y + 1)) - 0.25f));
  EXPECT_LT(fWorst, 0.25f * 0.12f);
}

}  // namespace
}  // namespace vyke
