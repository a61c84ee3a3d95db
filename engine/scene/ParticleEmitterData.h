#pragma once

// Particle emitter definitions: one per "ParticleEmitter" element of a particle-system file,
// owned by the particle-system data that read it. A definition holds the element's values and
// the materials it loaded, and makes the emitters of the systems created from the data.

#include <vector>

#include "engine/system/Color.h"
#include "engine/system/Math.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cMaterial;
class cResources;
class cXmlElement;
class iParticleEmitter;

enum eParticleEmitterType { eParticleEmitterType_Normal, eParticleEmitterType_Beam, eParticleEmitterType_LastEnum };
enum eParticleStartType { eParticleStartType_Box, eParticleStartType_Sphere, eParticleStartType_LastEnum };
enum eParticleCoordSystem { eParticleCoordSystem_World, eParticleCoordSystem_Local, eParticleCoordSystem_LastEnum };
enum eParticleGravityType {
  eParticleGravityType_None,
  eParticleGravityType_Vector,
  eParticleGravityType_Center,
  eParticleGravityType_LastEnum
};
enum eParticleSubDivType { eParticleSubDivType_Random, eParticleSubDivType_Animation, eParticleSubDivType_LastEnum };
enum eParticleSpinType { eParticleSpinType_Constant, eParticleSpinType_Movement, eParticleSpinType_LastEnum };
enum eParticleDeathType { eParticleDeathType_Age, eParticleDeathType_LastEnum };
enum eParticleDrawType {
  eParticleDrawType_Point = 1,
  eParticleDrawType_Line = 2,
  eParticleDrawType_Axis = 3,
  eParticleDrawType_LastEnum
};

using tMaterialVec = std::vector<cMaterial*>;

// Limits on what a particle-system file may ask for, so a file can't make the engine allocate
// gigabytes or simulate for minutes. Values beyond them are lowered with an error.
namespace particle_limits {
inline constexpr int kMaxParticles = 10000;
inline constexpr int kMaxMaterials = 256;
inline constexpr int kMaxEmitters = 32;
inline constexpr float kMaxWarmUpTime = 10;
inline constexpr float kMaxWarmUpStepsPerSec = 60;
// Death systems: a file whose "DeathPS" names itself, directly or through others, would
// otherwise multiply without bound. Deaths beyond these limits make no system.
inline constexpr int kMaxDeathSystemsPerEmitterStep = 16;
inline constexpr int kMaxDeathSystemsInWorld = 256;
}  // namespace particle_limits

class iParticleEmitterData {
 public:
  iParticleEmitterData(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  // Releases every material through the material manager.
  virtual ~iParticleEmitterData();
  iParticleEmitterData(const iParticleEmitterData&) = delete;
  iParticleEmitterData& operator=(const iParticleEmitterData&) = delete;

  // A new emitter the caller owns; abRebuild gives it no birth on its first step.
  virtual iParticleEmitter* Create(const tString& asName, const cVector3f& avSize, bool abRebuild) = 0;
  virtual bool IsRespawning() const = 0;

  const tString& GetName() const { return msName; }
  tMaterialVec* GetMaterials() { return &mvMaterials; }
  float GetWarmUpTime() const { return mfWarmUpTime; }
  float GetWarmUpStepsPerSec() const { return mfWarmUpStepsPerSec; }

 protected:
  cResources* mpResources;
  cGraphics* mpGraphics;
  tString msName;
  tMaterialVec mvMaterials;
  float mfWarmUpTime = 0;
  float mfWarmUpStepsPerSec = 20;
};

// The file-driven definition: one member per attribute of the element.
class cParticleEmitterData_UserData : public iParticleEmitterData {
 public:
  cParticleEmitterData_UserData(const tString& asName, cResources* apResources, cGraphics* apGraphics);

  iParticleEmitter* Create(const tString& asName, const cVector3f& avSize, bool abRebuild) override;
  bool IsRespawning() const override { return mbRespawn; }

  // Every attribute in file order (missing ones take their defaults), then the materials.
  void LoadFromElement(cXmlElement* apElement, int alVersion);

  // The words of the enumerated attributes, lower-cased; unknown words give the default.
  static eEasing ToEasing(const tString& asWord);

  // Set by the death-system creation when the death effect respawns or can't be made, so no
  // emitter of this definition tries again.
  void ClearDeathPS() { msDeathPS.clear(); }

  // ---- Values read from the element (public: the emitters read them every step) ----
  eParticleEmitterType mPEType = eParticleEmitterType_Normal;
  int mlMaxParticleNum = 1;
  bool mbRespawn = false;
  float mfParticlesPerSecond = 1;
  float mfStartTimeOffset = 0;
  float mfMinPauseLength = 0, mfMaxPauseLength = 0;
  float mfMinPauseInterval = 0, mfMaxPauseInterval = 0;
  cVector3f mvPosOffset = cVector3f(0, 0, 0);
  cVector3f mvAngleOffset = cVector3f(0, 0, 0);
  int mlMaterialNum = 1;
  float mfAnimationLength = 1;
  tString msMaterial;
  eParticleSubDivType mSubDivType = eParticleSubDivType_Random;
  eParticleStartType mStartPosType = eParticleStartType_Box;
  cVector3f mvMinStartPos = cVector3f(0, 0, 0), mvMaxStartPos = cVector3f(0, 0, 0);
  cVector2f mvMinStartAngles = cVector2f(0, 0), mvMaxStartAngles = cVector2f(0, 0);
  float mfMinStartRadius = 0, mfMaxStartRadius = 0;
  eParticleStartType mStartVelType = eParticleStartType_Box;
  cVector3f mvMinStartVel = cVector3f(0, 0, 0), mvMaxStartVel = cVector3f(0, 0, 0);
  cVector2f mvMinStartVelAngles = cVector2f(0, 0), mvMaxStartVelAngles = cVector2f(0, 0);
  float mfMinStartVelSpeed = 0, mfMaxStartVelSpeed = 0;
  float mfMinSpeedMultiply = 0, mfMaxSpeedMultiply = 0;
  cVector3f mvMinStartAcc = cVector3f(0, 0, 0), mvMaxStartAcc = cVector3f(0, 0, 0);
  float mfMinVelMaximum = 0, mfMaxVelMaximum = 0;
  bool mbUsesDirection = false;
  eParticleGravityType mGravityType = eParticleGravityType_None;
  cVector3f mvGravityAcc = cVector3f(0, 0, 0);
  eParticleCoordSystem mCoordSystem = eParticleCoordSystem_World;
  cVector2f mvMinOffset = cVector2f(0, 0), mvMaxOffset = cVector2f(0, 0);
  cVector3f mvStartRelVelocity = cVector3f(1, 1, 1), mvMiddleRelVelocity = cVector3f(1, 1, 1),
            mvEndRelVelocity = cVector3f(1, 1, 1);
  eEasing mStartToMiddleVelocityEasing = eEasing_Linear, mMiddleToEndVelocityEasing = eEasing_Linear;
  float mfMiddleRelVelocityTime = 0, mfMiddleRelVelocityLength = 0;
  bool mbUsePartSpin = false;
  eParticleSpinType mPartSpinType = eParticleSpinType_Constant;
  float mfMinSpinRange = 0, mfMaxSpinRange = 0;
  bool mbUseRevolution = false;
  cVector3f mvMinRevVel = cVector3f(0, 0, 0), mvMaxRevVel = cVector3f(0, 0, 0);
  float mfMinLifeSpan = 0, mfMaxLifeSpan = 0;
  eParticleDeathType mDeathType = eParticleDeathType_Age;
  tString msDeathPS;
  eParticleDrawType mDrawType = eParticleDrawType_Point;
  cVector2f mvMinStartSize = cVector2f(1, 1), mvMaxStartSize = cVector2f(1, 1);
  bool mbKeepAspectRatio = false;
  cVector2f mvStartRelSize = cVector2f(0, 0), mvMiddleRelSize = cVector2f(0, 0), mvEndRelSize = cVector2f(0, 0);
  eEasing mStartToMiddleSizeEasing = eEasing_Linear, mMiddleToEndSizeEasing = eEasing_Linear;
  float mfMiddleRelSizeTime = 0, mfMiddleRelSizeLength = 0;
  bool mbMultiplyRGBWithAlpha = false;
  cColor mMinStartColor = cColor(1, 1, 1, 1), mMaxStartColor = cColor(1, 1, 1, 1);
  float mfMinStartBrightness = 1, mfMaxStartBrightness = 1;
  bool mbKeepColorDiagonal = false;
  bool mbUseHSB = false;
  cColor mStartRelColor = cColor(1, 1, 1, 1), mMiddleRelColor = cColor(1, 1, 1, 1);
  float mfMiddleRelColorTime = 0, mfMiddleRelColorLength = 0;
  cColor mEndRelColor = cColor(1, 1, 1, 1);
  eEasing mStartToMiddleColorEasing = eEasing_Linear, mMiddleToEndColorEasing = eEasing_Linear;
  bool mbCollides = false;
  float mfMinBounceAmount = 0, mfMaxBounceAmount = 0;
  int mlMinCollisionMax = 0, mlMaxCollisionMax = 0;
  int mlCollisionUpdateRate = 0;

  // ---- Derived from the materials ----
  cVector2l mvUVSubDivs = cVector2l(1, 1);
  float mfMaterialFrameSpeed = 0;
  float mfMaterialFrameMax = 0;

 private:
  void LoadMaterials();
};

}  // namespace vyke
