/*
 * Turns one XML element into a particle emitter definition and builds emitters from it. Loading
 * reads the attributes into public members, turns words into enumeration values and degrees into
 * radians, and limits the counts and warm-up values that decide how much memory and time an
 * emitter may take. Materials are loaded partway through, once the attributes they depend on are
 * known, and are released when the definition is destroyed. Emitters get pointers to the
 * definition and its material list, so loading has to come before Create() and the definition has
 * to outlive what it creates.
 */
#include "engine/scene/ParticleEmitterData.h"

#include <cmath>

#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// 180 degrees become about 3.14159 and 90 become about 1.5708.
constexpr float kDegToRad = 2.0f * 3.14159265358979f / 360.0f;

// The position in this table is the eEasing value, so the order must follow the enumeration
// exactly. A new enumeration value without a word here would leave a null entry at the end, which
// ToEasing() would then compare against.
const char* const kEasingWords[eEasing_LastEnum] = {
    "linear",     "sinein",      "sineout",      "sineinout", "quadin",     "quadout",      "quadinout",
    "cubicin",    "cubicout",    "cubicinout",   "quartin",   "quartout",   "quartinout",   "quintin",
    "quintout",   "quintinout",  "expoin",       "expoout",   "expoinout",  "circin",       "circout",
    "circinout",  "backin",      "backout",      "backinout", "elasticin",  "elasticout",   "elasticinout",
    "bouncein",   "bounceout",   "bounceinout"};

// The lower-cased word's index among the words (their enumeration values), else the default.
template <class tEnum>
tEnum ReadEnum(cXmlElement* apElement, const char* asAttribute, std::initializer_list<std::pair<const char*, tEnum>> aWords,
               tEnum aDefault) {
  // Only the file's word is lower-cased, so the words passed in must already be lower case:
  // "Sphere" in a file finds "sphere", but a table entry "Sphere" would never match.
  const tString sWord = cString::ToLowerCase(apElement->GetAttributeString(asAttribute, ""));
  for (const auto& [sName, value] : aWords)
    if (sWord == sName) return value;
  // An unknown word gives no error, so a misspelled one silently acts as the default.
  return aDefault;
}

// Lower-cases first because ToEasing() compares exactly: "QuadIn" becomes "quadin", index 4 in the
// table.
eEasing ReadEasing(cXmlElement* apElement, const char* asAttribute) {
  return cParticleEmitterData_UserData::ToEasing(cString::ToLowerCase(apElement->GetAttributeString(asAttribute, "")));
}

cVector2f ReadDegrees2(cXmlElement* apElement, const char* asAttribute) {
  return apElement->GetAttributeVector2f(asAttribute, cVector2f(0, 0)) * kDegToRad;
}

// Lowers a value beyond its limit (or NaN) to the limit, with an error naming the file's element.
float CapFloat(float afValue, float afMax, const char* asAttribute, const tString& asName) {
  // The test is written as "within the limit" because a comparison with NaN is false, which sends
  // NaN on to the limit. Only the upper end is checked: with a limit of 10, 12 becomes 10 while -3
  // passes unchanged.
  if (afValue <= afMax) return afValue;
  Error("Particle emitter '%s': %s %g is beyond the limit of %g, using the limit\n", asName.c_str(), asAttribute,
        static_cast<double>(afValue), static_cast<double>(afMax));
  return afMax;
}

// Brings a count into 0 to alMax. With a limit of 10000, -5 gives 0, 500 stays and 20000 gives
// 10000; both corrections are logged.
int CapCount(int alValue, int alMax, const char* asAttribute, const tString& asName) {
  if (alValue < 0) {
    Error("Particle emitter '%s': %s %d is negative, using 0\n", asName.c_str(), asAttribute, alValue);
    return 0;
  }
  if (alValue <= alMax) return alValue;
  Error("Particle emitter '%s': %s %d is beyond the limit of %d, using the limit\n", asName.c_str(), asAttribute,
        alValue, alMax);
  return alMax;
}

}  // namespace

// ---- Base ----

iParticleEmitterData::iParticleEmitterData(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : mpResources(apResources), mpGraphics(apGraphics), msName(asName) {}

// Gives back each material once, matching the one CreateMaterial() call that put it in the list.
// Emitters hold a pointer to this list, so they must be gone by now.
iParticleEmitterData::~iParticleEmitterData() {
  cMaterialManager* pManager = mpResources ? mpResources->GetMaterialManager() : nullptr;
  if (pManager == nullptr) return;
  for (cMaterial* pMaterial : mvMaterials) pManager->Destroy(pMaterial);
}

// ---- File-driven definition ----

cParticleEmitterData_UserData::cParticleEmitterData_UserData(const tString& asName, cResources* apResources,
                                                             cGraphics* apGraphics)
    : iParticleEmitterData(asName, apResources, apGraphics) {}

// Expects a lower-case word; a linear search is enough for a short table read only while loading.
eEasing cParticleEmitterData_UserData::ToEasing(const tString& asWord) {
  for (int i = 0; i < eEasing_LastEnum; ++i)
    if (asWord == kEasingWords[i]) return static_cast<eEasing>(i);
  return eEasing_Linear;
}

// Ownership of the new emitter passes to the caller, while the emitter keeps pointing back at this
// definition and its materials.
iParticleEmitter* cParticleEmitterData_UserData::Create(const tString& asName, const cVector3f& avSize,
                                                        bool abRebuild) {
  auto* pEmitter = new cParticleEmitter_UserData(asName, &mvMaterials, avSize, mpGraphics, mpResources, this);
  // The translation is set on the finished rotation matrix, so PosOffset is not turned by
  // AngleOffset: an offset of (1, 0, 0) stays (1, 0, 0) whatever the angles.
  cMatrixf mtxOffset = cMath::MatrixRotate(mvAngleOffset, eEulerRotationOrder_XYZ);
  mtxOffset.SetTranslation(mvPosOffset);
  pEmitter->SetMatrix(mtxOffset);
  // Replaces the emitter's starting accumulator: 1 for a fresh emitter, 0 for a rebuilt one, which
  // then has to build up its first birth over time.
  pEmitter->SetSpawnAccumulator(abRebuild ? 0.0f : 1.0f);
  return pEmitter;
}

// A null element leaves every member at its initial value and loads no materials. Attribute names
// and defaults are the file format, so changing one changes how existing files load.
void cParticleEmitterData_UserData::LoadFromElement(cXmlElement* apElement, int alVersion) {
  if (apElement == nullptr) return;
  cXmlElement* e = apElement;
  // Read first because the limit errors below name the element by it.
  msName = e->GetAttributeString("Name", "");

  mPEType = ReadEnum(e, "PEType", {{"normal", eParticleEmitterType_Normal}, {"beam", eParticleEmitterType_Beam}},
                     eParticleEmitterType_Normal);
  // Zero is a possible result, so users of the count must cope with an empty pool.
  mlMaxParticleNum =
      CapCount(e->GetAttributeInt("MaxParticleNum", 1), particle_limits::kMaxParticles, "MaxParticleNum", msName);
  mbRespawn = e->GetAttributeBool("Respawn", false);
  mfParticlesPerSecond = e->GetAttributeFloat("ParticlesPerSecond", 1);
  mfStartTimeOffset = e->GetAttributeFloat("StartTimeOffset", 0);
  mfWarmUpTime =
      CapFloat(e->GetAttributeFloat("WarmUpTime", 0), particle_limits::kMaxWarmUpTime, "WarmUpTime", msName);
  mfWarmUpStepsPerSec = e->GetAttributeFloat("WarmUpStepsPerSec", 60);
  // Raises the rate to at least 1 before the cap below, so it ends between 1 and the limit of 60:
  // 0 gives 1 and 120 gives 60. The negated test is also what keeps NaN from reaching CapFloat(),
  // which would turn it into the limit instead.
  if (!(mfWarmUpStepsPerSec >= 1)) mfWarmUpStepsPerSec = 1;  // also NaN
  mfWarmUpStepsPerSec = CapFloat(mfWarmUpStepsPerSec, particle_limits::kMaxWarmUpStepsPerSec, "WarmUpStepsPerSec",
                                 msName);
  // Minimum and maximum pairs, here and below, are stored just as the file gives them, without
  // being compared or swapped.
  mfMinPauseLength = e->GetAttributeFloat("MinPauseLength", 0);
  mfMaxPauseLength = e->GetAttributeFloat("MaxPauseLength", 0);
  mfMinPauseInterval = e->GetAttributeFloat("MinPauseInterval", 0);
  mfMaxPauseInterval = e->GetAttributeFloat("MaxPauseInterval", 0);
  mvPosOffset = e->GetAttributeVector3f("PosOffset", cVector3f(0, 0, 0));
  // Files give degrees, but the rotation in Create() is built from radians.
  mvAngleOffset = e->GetAttributeVector3f("AngleOffset", cVector3f(0, 0, 0)) * kDegToRad;
  mlMaterialNum =
      CapCount(e->GetAttributeInt("MaterialNum", 1), particle_limits::kMaxMaterials, "MaterialNum", msName);
  mfAnimationLength = e->GetAttributeFloat("AnimationLength", 1);
  msMaterial = e->GetAttributeString("Material", "");
  mSubDivType = ReadEnum(e, "SubDivType",
                         {{"random", eParticleSubDivType_Random}, {"animation", eParticleSubDivType_Animation}},
                         eParticleSubDivType_Random);
  // Must come after Material, MaterialNum and AnimationLength, which it uses. Moving it above any
  // of them would load with the initial values instead.
  LoadMaterials();

  // Shared by the position and velocity types, which use the same enumeration, so a new start
  // shape needs only one entry here.
  const std::initializer_list<std::pair<const char*, eParticleStartType>> startWords = {
      {"box", eParticleStartType_Box}, {"sphere", eParticleStartType_Sphere}};
  mStartPosType = ReadEnum(e, "StartPosType", startWords, eParticleStartType_Box);
  mvMinStartPos = e->GetAttributeVector3f("MinStartPos", cVector3f(0, 0, 0));
  mvMaxStartPos = e->GetAttributeVector3f("MaxStartPos", cVector3f(0, 0, 0));
  // Start angles are pairs, not triples, and are held in radians like AngleOffset.
  mvMinStartAngles = ReadDegrees2(e, "MinStartAngles");
  mvMaxStartAngles = ReadDegrees2(e, "MaxStartAngles");
  mfMinStartRadius = e->GetAttributeFloat("MinStartRadius", 0);
  mfMaxStartRadius = e->GetAttributeFloat("MaxStartRadius", 0);
  mStartVelType = ReadEnum(e, "StartVelType", startWords, eParticleStartType_Box);
  mvMinStartVel = e->GetAttributeVector3f("MinStartVel", cVector3f(0, 0, 0));
  mvMaxStartVel = e->GetAttributeVector3f("MaxStartVel", cVector3f(0, 0, 0));
  mvMinStartVelAngles = ReadDegrees2(e, "MinStartVelAngles");
  mvMaxStartVelAngles = ReadDegrees2(e, "MaxStartVelAngles");
  mfMinStartVelSpeed = e->GetAttributeFloat("MinStartVelSpeed", 0);
  mfMaxStartVelSpeed = e->GetAttributeFloat("MaxStartVelSpeed", 0);
  mfMinSpeedMultiply = e->GetAttributeFloat("MinSpeedMultiply", 0);
  mfMaxSpeedMultiply = e->GetAttributeFloat("MaxSpeedMultiply", 0);
  mvMinStartAcc = e->GetAttributeVector3f("MinStartAcc", cVector3f(0, 0, 0));
  mvMaxStartAcc = e->GetAttributeVector3f("MaxStartAcc", cVector3f(0, 0, 0));
  mfMinVelMaximum = e->GetAttributeFloat("MinVelMaximum", 0);
  mfMaxVelMaximum = e->GetAttributeFloat("MaxVelMaximum", 0);
  mbUsesDirection = e->GetAttributeBool("UsesDirection", false);
  mGravityType = ReadEnum(e, "GravityType",
                          {{"none", eParticleGravityType_None},
                           {"vector", eParticleGravityType_Vector},
                           {"center", eParticleGravityType_Center}},
                          eParticleGravityType_None);
  mvGravityAcc = e->GetAttributeVector3f("GravityAcc", cVector3f(0, 0, 0));
  mCoordSystem = ReadEnum(e, "CoordSystem",
                          {{"world", eParticleCoordSystem_World}, {"local", eParticleCoordSystem_Local}},
                          eParticleCoordSystem_World);
  mvMinOffset = e->GetAttributeVector2f("MinOffset", cVector2f(0, 0));
  mvMaxOffset = e->GetAttributeVector2f("MaxOffset", cVector2f(0, 0));
  // Relative velocities and colours default to 1, while the relative sizes further down default to
  // 0, so an element that leaves them out gets different results for each.
  mvStartRelVelocity = e->GetAttributeVector3f("StartRelVelocity", cVector3f(1, 1, 1));
  mvMiddleRelVelocity = e->GetAttributeVector3f("MiddleRelVelocity", cVector3f(1, 1, 1));
  mvEndRelVelocity = e->GetAttributeVector3f("EndRelVelocity", cVector3f(1, 1, 1));
  mStartToMiddleVelocityEasing = ReadEasing(e, "StartToMiddleVelocityEasing");
  mMiddleToEndVelocityEasing = ReadEasing(e, "MiddleToEndVelocityEasing");
  mfMiddleRelVelocityTime = e->GetAttributeFloat("MiddleRelVelocityTime", 0);
  mfMiddleRelVelocityLength = e->GetAttributeFloat("MiddleRelVelocityLength", 0);
  mbUsePartSpin = e->GetAttributeBool("UsePartSpin", false);
  mPartSpinType = ReadEnum(e, "PartSpinType",
                           {{"constant", eParticleSpinType_Constant}, {"movement", eParticleSpinType_Movement}},
                           eParticleSpinType_Constant);
  // Stored as read: unlike the start angles, spin and revolution values are not converted from
  // degrees here.
  mfMinSpinRange = e->GetAttributeFloat("MinSpinRange", 0);
  mfMaxSpinRange = e->GetAttributeFloat("MaxSpinRange", 0);
  mbUseRevolution = e->GetAttributeBool("UseRevolution", false);
  mvMinRevVel = e->GetAttributeVector3f("MinRevVel", cVector3f(0, 0, 0));
  mvMaxRevVel = e->GetAttributeVector3f("MaxRevVel", cVector3f(0, 0, 0));
  mfMinLifeSpan = e->GetAttributeFloat("MinLifeSpan", 0);
  mfMaxLifeSpan = e->GetAttributeFloat("MaxLifeSpan", 0);
  // Age is the only word known, so the result is the same whatever the file says.
  mDeathType = ReadEnum(e, "DeathType", {{"age", eParticleDeathType_Age}}, eParticleDeathType_Age);
  msDeathPS = e->GetAttributeString("DeathPS", "");
  mDrawType = ReadEnum(e, "DrawType",
                       {{"point", eParticleDrawType_Point},
                        {"line", eParticleDrawType_Line},
                        {"axis", eParticleDrawType_Axis}},
                       eParticleDrawType_Point);
  mvMinStartSize = e->GetAttributeVector2f("MinStartSize", cVector2f(1, 1));
  mvMaxStartSize = e->GetAttributeVector2f("MaxStartSize", cVector2f(1, 1));
  mbKeepAspectRatio = e->GetAttributeBool("KeepAspectRatio", false);
  // Version 100 files hold one number per relative size and no size easing. The number is used for
  // both axes, so a StartRelSize of 0.5 becomes (0.5, 0.5), and both easings are set to linear.
  // Later code can then treat all versions alike.
  if (alVersion == 100) {
    const float fStart = e->GetAttributeFloat("StartRelSize", 0);
    const float fMiddle = e->GetAttributeFloat("MiddleRelSize", 0);
    const float fEnd = e->GetAttributeFloat("EndRelSize", 0);
    mvStartRelSize = cVector2f(fStart, fStart);
    mvMiddleRelSize = cVector2f(fMiddle, fMiddle);
    mvEndRelSize = cVector2f(fEnd, fEnd);
    mStartToMiddleSizeEasing = eEasing_Linear;
    mMiddleToEndSizeEasing = eEasing_Linear;
  } else {
    mvStartRelSize = e->GetAttributeVector2f("StartRelSize", cVector2f(0, 0));
    mvMiddleRelSize = e->GetAttributeVector2f("MiddleRelSize", cVector2f(0, 0));
    mvEndRelSize = e->GetAttributeVector2f("EndRelSize", cVector2f(0, 0));
    mStartToMiddleSizeEasing = ReadEasing(e, "StartToMiddleSizeEasing");
    mMiddleToEndSizeEasing = ReadEasing(e, "MiddleToEndSizeEasing");
  }
  mfMiddleRelSizeTime = e->GetAttributeFloat("MiddleRelSizeTime", 0);
  mfMiddleRelSizeLength = e->GetAttributeFloat("MiddleRelSizeLength", 0);
  mbMultiplyRGBWithAlpha = e->GetAttributeBool("MultiplyRGBWithAlpha", false);
  mMinStartColor = e->GetAttributeColor("MinStartColor", cColor(1, 1, 1, 1));
  mMaxStartColor = e->GetAttributeColor("MaxStartColor", cColor(1, 1, 1, 1));
  mfMinStartBrightness = e->GetAttributeFloat("MinStartBrightness", 1);
  mfMaxStartBrightness = e->GetAttributeFloat("MaxStartBrightness", 1);
  mbKeepColorDiagonal = e->GetAttributeBool("KeepColorDiagonal", false);
  mbUseHSB = e->GetAttributeBool("UseHSB", false);
  mStartRelColor = e->GetAttributeColor("StartRelColor", cColor(1, 1, 1, 1));
  mMiddleRelColor = e->GetAttributeColor("MiddleRelColor", cColor(1, 1, 1, 1));
  mfMiddleRelColorTime = e->GetAttributeFloat("MiddleRelColorTime", 0);
  mfMiddleRelColorLength = e->GetAttributeFloat("MiddleRelColorLength", 0);
  mEndRelColor = e->GetAttributeColor("EndRelColor", cColor(1, 1, 1, 1));
  mStartToMiddleColorEasing = ReadEasing(e, "StartToMiddleColorEasing");
  mMiddleToEndColorEasing = ReadEasing(e, "MiddleToEndColorEasing");
  mbCollides = e->GetAttributeBool("Collides", false);
  mfMinBounceAmount = e->GetAttributeFloat("MinBounceAmount", 0);
  mfMaxBounceAmount = e->GetAttributeFloat("MaxBounceAmount", 0);
  mlMinCollisionMax = e->GetAttributeInt("MinCollisionMax", 0);
  mlMaxCollisionMax = e->GetAttributeInt("MaxCollisionMax", 0);
  mlCollisionUpdateRate = e->GetAttributeInt("CollisionUpdateRate", 0);
}

// Fills mvMaterials and works out the values that depend on how many materials really loaded.
// Without a manager or a material name the list gets nothing, but the derived values are still
// set.
void cParticleEmitterData_UserData::LoadMaterials() {
  cMaterialManager* pManager = mpResources ? mpResources->GetMaterialManager() : nullptr;
  if (pManager != nullptr && !msMaterial.empty()) {
    // A count of 0 or 1 means a single file, named without a number.
    if (mlMaterialNum < 2) {
      if (cMaterial* pMaterial = pManager->CreateMaterial(cString::SetFileExt(msMaterial, "mat")))
        mvMaterials.push_back(pMaterial);
    } else {
      const tString sBase = cString::SetFileExt(msMaterial, "");
      // Numbering starts at 1 and is padded to two digits: a base of "fire" with MaterialNum 12
      // asks for fire01.mat up to fire12.mat.
      for (int i = 1; i <= mlMaterialNum; ++i) {
        const tString sFile = cString::SetFileExt(sBase + (i < 10 ? "0" : "") + std::to_string(i), "mat");
        // A material that fails to load is left out, so the list has no null entries but may be
        // shorter than mlMaterialNum, and later frames move down by one index.
        if (cMaterial* pMaterial = pManager->CreateMaterial(sFile)) mvMaterials.push_back(pMaterial);
      }
    }
  }
  // Taken from the first material only, so all frames of one definition should use the same grid.
  // With no materials the whole texture counts as one cell.
  mvUVSubDivs = mvMaterials.empty() ? cVector2l(1, 1) : mvMaterials[0]->GetUvSubDivs();
  // The loaded count, not mlMaterialNum, so frames that failed to load are not counted in the
  // speed or the maximum.
  const float fCount = static_cast<float>(mvMaterials.size());
  // Spreads all frames over one animation length: 4 materials with a length of 2 advance 2 frames
  // per unit of time.
  mfMaterialFrameSpeed = fCount / mfAnimationLength;
  // Kept just below the count so that its whole part is the last valid index: 4 materials give
  // 3.9999, which truncates to 3, while 4 itself would point past the end.
  mfMaterialFrameMax = fCount - 0.0001f;
}

}  // namespace vyke
