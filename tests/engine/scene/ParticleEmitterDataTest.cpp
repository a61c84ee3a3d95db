/*
 * Turns sets of XML attributes into emitter data and checks the fields that come out: plain
 * values, defaults, words matched to enumerations, an older file version and the upper limits.
 * Most tests go through ReadData, which builds a one-emitter element tree and loads it without
 * touching resources, and then compare fields with the Expect helpers. Two go further: one creates
 * live emitters from the loaded data and steps them once, the other loads a whole particle system
 * with too many emitters. Tests share no state, since each builds its own data.
 */
#include "engine/scene/ParticleEmitterData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystemData.h"
#include "engine/system/Math.h"
#include "tests/engine/scene/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::MakeParticleElement;

// Files give angles in degrees while the loaded fields hold radians, so expected angles are
// written as degrees times this factor: 90 * kDeg is about 1.5708.
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Loads a single emitter from the given attributes. The version is used twice, for building the
// element and for reading it, so both sides agree on the format. Attributes left out of the set
// stay absent in the element, which is how the defaults get tested.
std::unique_ptr<cParticleEmitterData_UserData> ReadData(const test::tAttributes& avAttributes, int alVersion = 1) {
  auto pData = std::make_unique<cParticleEmitterData_UserData>("file", nullptr, nullptr);
  // The extra braces make a list holding one attribute set, so the tree has one ParticleEmitter
  // child for the next line to find.
  const auto pRoot = MakeParticleElement({avAttributes}, alVersion);
  pData->LoadFromElement(pRoot->GetFirstElement("ParticleEmitter"), alVersion);
  return pData;
}

// Compares by component with an absolute tolerance, because degree conversion and matrix products
// leave small rounding errors. A mismatch is reported at the line in this helper, not at the
// caller, and the test carries on, so the printed expressions don't tell which field was wrong.
void ExpectVec(const cVector3f& avA, const cVector3f& avB) {
  EXPECT_NEAR(avA.x, avB.x, 1e-5f);
  EXPECT_NEAR(avA.y, avB.y, 1e-5f);
  EXPECT_NEAR(avA.z, avB.z, 1e-5f);
}
void ExpectVec(const cVector2f& avA, const cVector2f& avB) {
  EXPECT_NEAR(avA.x, avB.x, 1e-5f);
  EXPECT_NEAR(avA.y, avB.y, 1e-5f);
}
void ExpectColor(const cColor& aA, const cColor& aB) {
  EXPECT_NEAR(aA.r, aB.r, 1e-5f);
  EXPECT_NEAR(aA.g, aB.g, 1e-5f);
  EXPECT_NEAR(aA.b, aB.b, 1e-5f);
  EXPECT_NEAR(aA.a, aB.a, 1e-5f);
}

// Gives both ends of each min/max pair different values, so a loader that stored a minimum in the
// maximum's field, or read the same attribute twice, would fail here. When an attribute is added
// to the format, it needs an entry in the list and a matching check below.
TEST(ParticleEmitterDataTest, EveryAttributeOfTheElementIsReadBack) {
  const auto pD = ReadData({
      {"Name", "sparks"}, {"PEType", "Beam"}, {"MaxParticleNum", "40"}, {"Respawn", "true"},
      {"ParticlesPerSecond", "12.5"}, {"StartTimeOffset", "0.5"}, {"WarmUpTime", "2"}, {"WarmUpStepsPerSec", "30"},
      {"MinPauseLength", "1"}, {"MaxPauseLength", "2"}, {"MinPauseInterval", "3"}, {"MaxPauseInterval", "4"},
      {"PosOffset", "1 2 3"}, {"AngleOffset", "90 0 45"}, {"MaterialNum", "3"}, {"AnimationLength", "2"},
      {"Material", "smoke.mat"}, {"SubDivType", "Animation"}, {"StartPosType", "Sphere"},
      {"MinStartPos", "-1 -2 -3"}, {"MaxStartPos", "1 2 3"}, {"MinStartAngles", "0 90"},
      {"MaxStartAngles", "180 360"}, {"MinStartRadius", "0.5"}, {"MaxStartRadius", "1.5"},
      {"StartVelType", "sphere"}, {"MinStartVel", "0 1 0"}, {"MaxStartVel", "0 2 0"},
      {"MinStartVelAngles", "10 20"}, {"MaxStartVelAngles", "30 40"}, {"MinStartVelSpeed", "3"},
      {"MaxStartVelSpeed", "4"}, {"MinSpeedMultiply", "0.5"}, {"MaxSpeedMultiply", "0.75"},
      {"MinStartAcc", "0 -1 0"}, {"MaxStartAcc", "0 -2 0"}, {"MinVelMaximum", "5"}, {"MaxVelMaximum", "6"},
      {"UsesDirection", "true"}, {"GravityType", "Center"}, {"GravityAcc", "0 -9.8 0"}, {"CoordSystem", "Local"},
      {"MinOffset", "-0.5 -0.25"}, {"MaxOffset", "0.5 0.25"}, {"StartRelVelocity", "1 1 1"},
      {"MiddleRelVelocity", "0.5 0.5 0.5"}, {"EndRelVelocity", "0 0 0"},
      {"StartToMiddleVelocityEasing", "QuadIn"}, {"MiddleToEndVelocityEasing", "BounceInOut"},
      {"MiddleRelVelocityTime", "0.3"}, {"MiddleRelVelocityLength", "0.2"}, {"UsePartSpin", "true"},
      {"PartSpinType", "Movement"}, {"MinSpinRange", "-1"}, {"MaxSpinRange", "1"}, {"UseRevolution", "true"},
      {"MinRevVel", "0 1 0"}, {"MaxRevVel", "0 2 0"}, {"MinLifeSpan", "1"}, {"MaxLifeSpan", "3"},
      {"DeathType", "Age"}, {"DeathPS", "embers"}, {"DrawType", "Axis"}, {"MinStartSize", "0.5 0.25"},
      {"MaxStartSize", "2 1"}, {"KeepAspectRatio", "true"}, {"StartRelSize", "1 2"}, {"MiddleRelSize", "3 4"},
      {"EndRelSize", "5 6"}, {"StartToMiddleSizeEasing", "SineOut"}, {"MiddleToEndSizeEasing", "ExpoInOut"},
      {"MiddleRelSizeTime", "0.4"}, {"MiddleRelSizeLength", "0.1"}, {"MultiplyRGBWithAlpha", "true"},
      {"MinStartColor", "0.1 0.2 0.3 0.4"}, {"MaxStartColor", "0.5 0.6 0.7 0.8"}, {"MinStartBrightness", "0.5"},
      {"MaxStartBrightness", "2"}, {"KeepColorDiagonal", "true"}, {"UseHSB", "true"},
      {"StartRelColor", "1 0.9 0.8 0.7"}, {"MiddleRelColor", "0.6 0.5 0.4 0.3"}, {"MiddleRelColorTime", "0.25"},
      {"MiddleRelColorLength", "0.5"}, {"EndRelColor", "0.2 0.1 0 0"}, {"StartToMiddleColorEasing", "CircIn"},
      {"MiddleToEndColorEasing", "ElasticOut"}, {"Collides", "true"}, {"MinBounceAmount", "0.2"},
      {"MaxBounceAmount", "0.4"}, {"MinCollisionMax", "2"}, {"MaxCollisionMax", "5"},
      {"CollisionUpdateRate", "30"},
  });
  cParticleEmitterData_UserData& d = *pD;
  EXPECT_EQ(d.GetName(), "sparks");
  EXPECT_EQ(d.mPEType, eParticleEmitterType_Beam);
  EXPECT_EQ(d.mlMaxParticleNum, 40);
  EXPECT_TRUE(d.mbRespawn);
  // Respawn is checked as a field and through its accessor, so the two can't drift apart.
  EXPECT_TRUE(d.IsRespawning());
  EXPECT_FLOAT_EQ(d.mfParticlesPerSecond, 12.5f);
  EXPECT_FLOAT_EQ(d.mfStartTimeOffset, 0.5f);
  EXPECT_FLOAT_EQ(d.GetWarmUpTime(), 2);
  EXPECT_FLOAT_EQ(d.GetWarmUpStepsPerSec(), 30);
  EXPECT_FLOAT_EQ(d.mfMinPauseLength, 1);
  EXPECT_FLOAT_EQ(d.mfMaxPauseLength, 2);
  EXPECT_FLOAT_EQ(d.mfMinPauseInterval, 3);
  EXPECT_FLOAT_EQ(d.mfMaxPauseInterval, 4);
  ExpectVec(d.mvPosOffset, cVector3f(1, 2, 3));
  // Only angles are converted: "90 0 45" becomes about (1.5708, 0, 0.7854). The same holds for the
  // start position and start velocity angles further down.
  ExpectVec(d.mvAngleOffset, cVector3f(90 * kDeg, 0, 45 * kDeg));
  EXPECT_EQ(d.mlMaterialNum, 3);
  EXPECT_FLOAT_EQ(d.mfAnimationLength, 2);
  EXPECT_EQ(d.msMaterial, "smoke.mat");
  EXPECT_EQ(d.mSubDivType, eParticleSubDivType_Animation);
  EXPECT_EQ(d.mStartPosType, eParticleStartType_Sphere);
  ExpectVec(d.mvMinStartPos, cVector3f(-1, -2, -3));
  ExpectVec(d.mvMaxStartPos, cVector3f(1, 2, 3));
  ExpectVec(d.mvMinStartAngles, cVector2f(0, 90 * kDeg));
  ExpectVec(d.mvMaxStartAngles, cVector2f(180 * kDeg, 360 * kDeg));
  EXPECT_FLOAT_EQ(d.mfMinStartRadius, 0.5f);
  EXPECT_FLOAT_EQ(d.mfMaxStartRadius, 1.5f);
  // The input word here is lower-case "sphere", while StartPosType uses "Sphere"; both must give
  // the same value.
  EXPECT_EQ(d.mStartVelType, eParticleStartType_Sphere);
  ExpectVec(d.mvMinStartVel, cVector3f(0, 1, 0));
  ExpectVec(d.mvMaxStartVel, cVector3f(0, 2, 0));
  ExpectVec(d.mvMinStartVelAngles, cVector2f(10 * kDeg, 20 * kDeg));
  ExpectVec(d.mvMaxStartVelAngles, cVector2f(30 * kDeg, 40 * kDeg));
  EXPECT_FLOAT_EQ(d.mfMinStartVelSpeed, 3);
  EXPECT_FLOAT_EQ(d.mfMaxStartVelSpeed, 4);
  EXPECT_FLOAT_EQ(d.mfMinSpeedMultiply, 0.5f);
  EXPECT_FLOAT_EQ(d.mfMaxSpeedMultiply, 0.75f);
  ExpectVec(d.mvMinStartAcc, cVector3f(0, -1, 0));
  ExpectVec(d.mvMaxStartAcc, cVector3f(0, -2, 0));
  EXPECT_FLOAT_EQ(d.mfMinVelMaximum, 5);
  EXPECT_FLOAT_EQ(d.mfMaxVelMaximum, 6);
  EXPECT_TRUE(d.mbUsesDirection);
  EXPECT_EQ(d.mGravityType, eParticleGravityType_Center);
  ExpectVec(d.mvGravityAcc, cVector3f(0, -9.8f, 0));
  EXPECT_EQ(d.mCoordSystem, eParticleCoordSystem_Local);
  ExpectVec(d.mvMinOffset, cVector2f(-0.5f, -0.25f));
  ExpectVec(d.mvMaxOffset, cVector2f(0.5f, 0.25f));
  ExpectVec(d.mvStartRelVelocity, cVector3f(1, 1, 1));
  ExpectVec(d.mvMiddleRelVelocity, cVector3f(0.5f, 0.5f, 0.5f));
  ExpectVec(d.mvEndRelVelocity, cVector3f(0, 0, 0));
  EXPECT_EQ(d.mStartToMiddleVelocityEasing, eEasing_QuadIn);
  EXPECT_EQ(d.mMiddleToEndVelocityEasing, eEasing_BounceInOut);
  EXPECT_FLOAT_EQ(d.mfMiddleRelVelocityTime, 0.3f);
  EXPECT_FLOAT_EQ(d.mfMiddleRelVelocityLength, 0.2f);
  EXPECT_TRUE(d.mbUsePartSpin);
  EXPECT_EQ(d.mPartSpinType, eParticleSpinType_Movement);
  // Unlike the angle attributes, the spin range is stored as written: -1 stays -1 and is not
  // scaled to radians. The revolution velocities below are kept unscaled too.
  EXPECT_FLOAT_EQ(d.mfMinSpinRange, -1);
  EXPECT_FLOAT_EQ(d.mfMaxSpinRange, 1);
  EXPECT_TRUE(d.mbUseRevolution);
  ExpectVec(d.mvMinRevVel, cVector3f(0, 1, 0));
  ExpectVec(d.mvMaxRevVel, cVector3f(0, 2, 0));
  EXPECT_FLOAT_EQ(d.mfMinLifeSpan, 1);
  EXPECT_FLOAT_EQ(d.mfMaxLifeSpan, 3);
  EXPECT_EQ(d.mDeathType, eParticleDeathType_Age);
  EXPECT_EQ(d.msDeathPS, "embers");
  EXPECT_EQ(d.mDrawType, eParticleDrawType_Axis);
  ExpectVec(d.mvMinStartSize, cVector2f(0.5f, 0.25f));
  ExpectVec(d.mvMaxStartSize, cVector2f(2, 1));
  EXPECT_TRUE(d.mbKeepAspectRatio);
  ExpectVec(d.mvStartRelSize, cVector2f(1, 2));
  ExpectVec(d.mvMiddleRelSize, cVector2f(3, 4));
  ExpectVec(d.mvEndRelSize, cVector2f(5, 6));
  EXPECT_EQ(d.mStartToMiddleSizeEasing, eEasing_SineOut);
  EXPECT_EQ(d.mMiddleToEndSizeEasing, eEasing_ExpoInOut);
  EXPECT_FLOAT_EQ(d.mfMiddleRelSizeTime, 0.4f);
  EXPECT_FLOAT_EQ(d.mfMiddleRelSizeLength, 0.1f);
  EXPECT_TRUE(d.mbMultiplyRGBWithAlpha);
  ExpectColor(d.mMinStartColor, cColor(0.1f, 0.2f, 0.3f, 0.4f));
  ExpectColor(d.mMaxStartColor, cColor(0.5f, 0.6f, 0.7f, 0.8f));
  EXPECT_FLOAT_EQ(d.mfMinStartBrightness, 0.5f);
  EXPECT_FLOAT_EQ(d.mfMaxStartBrightness, 2);
  EXPECT_TRUE(d.mbKeepColorDiagonal);
  EXPECT_TRUE(d.mbUseHSB);
  ExpectColor(d.mStartRelColor, cColor(1, 0.9f, 0.8f, 0.7f));
  ExpectColor(d.mMiddleRelColor, cColor(0.6f, 0.5f, 0.4f, 0.3f));
  EXPECT_FLOAT_EQ(d.mfMiddleRelColorTime, 0.25f);
  EXPECT_FLOAT_EQ(d.mfMiddleRelColorLength, 0.5f);
  ExpectColor(d.mEndRelColor, cColor(0.2f, 0.1f, 0, 0));
  EXPECT_EQ(d.mStartToMiddleColorEasing, eEasing_CircIn);
  EXPECT_EQ(d.mMiddleToEndColorEasing, eEasing_ElasticOut);
  EXPECT_TRUE(d.mbCollides);
  EXPECT_FLOAT_EQ(d.mfMinBounceAmount, 0.2f);
  EXPECT_FLOAT_EQ(d.mfMaxBounceAmount, 0.4f);
  EXPECT_EQ(d.mlMinCollisionMax, 2);
  EXPECT_EQ(d.mlMaxCollisionMax, 5);
  EXPECT_EQ(d.mlCollisionUpdateRate, 30);
  // No resources: nothing loaded, one whole-texture cell.
  EXPECT_TRUE(d.GetMaterials()->empty());
  // The input asks for three materials and animated subdivision, yet the grid stays at 1 by 1
  // because no material was loaded to divide.
  EXPECT_EQ(d.mvUVSubDivs, cVector2l(1, 1));
}

// An element without attributes must still give a usable emitter. Counts, rates, sizes, colours
// and relative velocities fall back to 1 rather than 0, since zeros would leave nothing to see,
// while respawning has to be asked for.
TEST(ParticleEmitterDataTest, MissingAttributesTakeTheirDefaults) {
  const auto pD = ReadData({});
  const cParticleEmitterData_UserData& d = *pD;
  EXPECT_EQ(d.GetName(), "");
  EXPECT_EQ(d.mlMaxParticleNum, 1);
  EXPECT_FLOAT_EQ(d.mfParticlesPerSecond, 1);
  EXPECT_FLOAT_EQ(d.GetWarmUpStepsPerSec(), 60);
  EXPECT_EQ(d.mDrawType, eParticleDrawType_Point);
  ExpectVec(d.mvMinStartSize, cVector2f(1, 1));
  ExpectVec(d.mvStartRelVelocity, cVector3f(1, 1, 1));
  ExpectColor(d.mMaxStartColor, cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(d.mfMinStartBrightness, 1);
  EXPECT_FALSE(d.IsRespawning());
}

TEST(ParticleEmitterDataTest, WordsAreReadInAnyCaseAndUnknownWordsGiveTheDefault) {
  struct tCase {
    const char* msWord;
    eParticleDrawType mExpected;
  };
  // "sprite" and the empty word match no draw type and end at Point, the same value a missing
  // attribute gives.
  for (const tCase& c : {tCase{"line", eParticleDrawType_Line}, tCase{"LINE", eParticleDrawType_Line},
                         tCase{"LiNe", eParticleDrawType_Line}, tCase{"axis", eParticleDrawType_Axis},
                         tCase{"sprite", eParticleDrawType_Point}, tCase{"", eParticleDrawType_Point}})
    EXPECT_EQ(ReadData({{"DrawType", c.msWord}})->mDrawType, c.mExpected) << c.msWord;

  // The index serves as both table position and expected enumeration value, so kWords must have an
  // entry for each value below eEasing_LastEnum, in the same order. A new easing needs its word
  // inserted at the matching place, or the lookup shifts or runs past the table.
  for (int i = 0; i < eEasing_LastEnum; ++i) {
    // Every easing word maps to its own value, in the order of the enumeration.
    static const char* const kWords[] = {"Linear",     "SineIn",     "SineOut",    "SineInOut",  "QuadIn",
                                         "QuadOut",    "QuadInOut",  "CubicIn",    "CubicOut",   "CubicInOut",
                                         "QuartIn",    "QuartOut",   "QuartInOut", "QuintIn",    "QuintOut",
                                         "QuintInOut", "ExpoIn",     "ExpoOut",    "ExpoInOut",  "CircIn",
                                         "CircOut",    "CircInOut",  "BackIn",     "BackOut",    "BackInOut",
                                         "ElasticIn",  "ElasticOut", "ElasticInOut", "BounceIn", "BounceOut",
                                         "BounceInOut"};
    EXPECT_EQ(ReadData({{"StartToMiddleColorEasing", kWords[i]}})->mStartToMiddleColorEasing, static_cast<eEasing>(i))
        << kWords[i];
  }
  EXPECT_EQ(ReadData({{"GravityType", "sideways"}})->mGravityType, eParticleGravityType_None);
  // A value that is present but too small is raised to 1; it does not fall back to the default of
  // 60 used when the attribute is missing.
  EXPECT_FLOAT_EQ(ReadData({{"WarmUpStepsPerSec", "0.5"}})->GetWarmUpStepsPerSec(), 1);
}

// An emitter sits at its offsets from the system: a quarter turn about y for an "AngleOffset" of
// 90 degrees, "PosOffset" as translation. A new one is born with a particle due at once, a rebuilt
// one waits for its birth rate.
TEST(ParticleEmitterDataTest, EmittersAreMadeAtTheOffsetsAndOnlyNewOnesSpawnAtOnce) {
  // Equal minimum and maximum life spans fix the life at 10 seconds, so no particle can die during
  // the single short step below. At one particle per second, that step earns only a sixtieth of a
  // particle, so any particle seen must come from the initial spawn.
  const auto pData = ReadData({{"AngleOffset", "0 90 0"},
                               {"PosOffset", "1 2 3"},
                               {"MaxParticleNum", "5"},
                               {"ParticlesPerSecond", "1"},
                               {"MinLifeSpan", "10"},
                               {"MaxLifeSpan", "10"}});
  for (bool bRebuild : {false, true}) {
    SCOPED_TRACE(bRebuild ? "rebuilt" : "new");
    // The unique_ptr takes over the emitter that Create returns and deletes it at the end of each
    // pass, before pData goes away.
    std::unique_ptr<iParticleEmitter> pEmitter(pData->Create("ps", cVector3f(1, 1, 1), bRebuild));
    ASSERT_NE(pEmitter, nullptr);
    const cMatrixf& m = pEmitter->GetLocalMatrix();
    // Rotating 90 degrees about y takes x to -z and z to x.
    ExpectVec(cMath::MatrixMul(m.GetRotation(), cVector3f(1, 0, 0)), cVector3f(0, 0, -1));
    ExpectVec(cMath::MatrixMul(m.GetRotation(), cVector3f(0, 0, 1)), cVector3f(1, 0, 0));
    // With y unchanged, all three axes are pinned down. A turn in the opposite direction would
    // send x to +z and fail above.
    ExpectVec(cMath::MatrixMul(m.GetRotation(), cVector3f(0, 1, 0)), cVector3f(0, 1, 0));
    // The position offset is not turned by the angle offset. If it were, (1, 2, 3) would come out
    // as (3, 2, -1).
    ExpectVec(m.GetTranslation(), cVector3f(1, 2, 3));
    pEmitter->UpdateLogic(1.0f / 60);
    EXPECT_EQ(pEmitter->GetParticleNum(), bRebuild ? 0 : 1);
  }
}

// Loads the same attributes under two versions to show that the version alone changes how they are
// read.
TEST(ParticleEmitterDataTest, Version100ReadsScalarRelativeSizesAndLinearSizeEasing) {
  const test::tAttributes vAttributes = {{"StartRelSize", "2"},
                                         {"MiddleRelSize", "3 4"},
                                         {"EndRelSize", "5"},
                                         {"StartToMiddleSizeEasing", "QuadIn"}};
  const auto pOld = ReadData(vAttributes, 100);
  const cParticleEmitterData_UserData& old = *pOld;
  ExpectVec(old.mvStartRelSize, cVector2f(2, 2));
  // Version 100 takes the first number for both axes, so "3 4" becomes (3, 3) and the 4 is
  // ignored.
  ExpectVec(old.mvMiddleRelSize, cVector2f(3, 3));
  ExpectVec(old.mvEndRelSize, cVector2f(5, 5));
  // The QuadIn in the input is ignored for version 100.
  EXPECT_EQ(old.mStartToMiddleSizeEasing, eEasing_Linear);

  // Version 2 follows the current rules although 2 is less than 100, so version numbers can't be
  // compared as if larger meant newer.
  const auto pCurrent = ReadData(vAttributes, 2);
  const cParticleEmitterData_UserData& current = *pCurrent;
  ExpectVec(current.mvMiddleRelSize, cVector2f(3, 4));
  EXPECT_EQ(current.mStartToMiddleSizeEasing, eEasing_QuadIn);
}

// Particle files come from outside: counts and times beyond sane limits are lowered with an
// error, so a file can't make an emitter allocate gigabytes or warm up for minutes.
TEST(ParticleEmitterDataTest, CountsAndTimesBeyondTheLimitsAreLoweredWithAnError) {
  struct tCase {
    const char* msAttribute;
    const char* msValue;
  };
  // Each case sets one attribute out of range. The -5 tests the lower end: a negative count must
  // come out as at least 0, and it is reported like the others.
  for (const tCase& c : {tCase{"MaxParticleNum", "2000000000"}, tCase{"MaxParticleNum", "-5"},
                         tCase{"MaterialNum", "1000000"}, tCase{"WarmUpTime", "1e9"},
                         tCase{"WarmUpStepsPerSec", "1e9"}}) {
    // The capture must exist before the load to catch its messages, and a fresh one for each case
    // keeps the counts separate.
    test::cLogCapture log;
    const auto pD = ReadData({{c.msAttribute, c.msValue}});
    const cParticleEmitterData_UserData& d = *pD;
    EXPECT_LE(d.mlMaxParticleNum, particle_limits::kMaxParticles);
    EXPECT_GE(d.mlMaxParticleNum, 0);
    EXPECT_LE(d.mlMaterialNum, particle_limits::kMaxMaterials);
    EXPECT_LE(d.GetWarmUpTime(), particle_limits::kMaxWarmUpTime);
    EXPECT_LE(d.GetWarmUpStepsPerSec(), particle_limits::kMaxWarmUpStepsPerSec);
    // Exactly one message: the bad attribute is reported once, and the attributes left at their
    // defaults add none.
    EXPECT_EQ(log.CountContaining("Particle emitter"), 1) << c.msAttribute << " " << c.msValue;
  }

  test::cLogCapture log;
  std::vector<test::tAttributes> vMany(40, test::tAttributes{});
  auto pRoot = std::make_unique<cXmlElement>("ParticleSystem", nullptr);
  for (size_t i = 0; i < vMany.size(); ++i) pRoot->CreateChildElement("ParticleEmitter");
  cParticleSystemData data("many.ps", nullptr, nullptr);
  // Too many emitters is not a load failure: the call still succeeds, and the surplus is dropped.
  ASSERT_TRUE(data.LoadFromElement(pRoot.get(), "many.ps"));
  EXPECT_EQ(data.GetEmitterDataNum(), particle_limits::kMaxEmitters);
  // Of 40 emitters 32 are kept, and the 8 left over give one message together, not one each. The
  // 32 is spelled out in this text, so a change to kMaxEmitters must be checked against it, and
  // the 40 above must stay over the limit.
  EXPECT_EQ(log.CountContaining("more than 32 emitters"), 1);
}

}  // namespace
}  // namespace vyke
