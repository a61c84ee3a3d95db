/*
 * Keeps one copy of each environment particle property, together with a pointer to the engine
 * object that shows them. A property is reached either through its own setter or through a value
 * type plus an index, and the index form is what the undoable actions use. CreateSetPropertyAction
 * hands out such an action as an iEdAction, which carries the index, the new value and room for
 * the old one. The actions point back at the settings object rather than holding a copy of it.
 */
#pragma once

// The level's environment particles: the settings the editor keeps and saves, mirrored into the
// engine's environment-particles object of the editor's engine world, and their undoable changes.

#include "editor/world/EdActionWorldModifier.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEnvironmentParticles;
class cXmlElement;
class iEdAction;
class iEdScnWorld;

class cEdEnvParticlesSettings {
 public:
  // Numbering restarts at 0 in every enum, so an index names a property only together with its
  // value type: 1 is BoxSize as a float, AffectedByLight as a bool and Wind as a cVector3f.
  enum eFloat : int {
    eFloat_Brightness = 0,
    eFloat_BoxSize = 1,
    eFloat_BoxDistance = 2,
    eFloat_IterationNum = 3,
    eFloat_GravitySpeedRandom = 4,
    eFloat_WindSpeedRandom = 5,
    eFloat_WindDirRandom = 6,
    eFloat_RotateSpeedRandom = 7,
  };
  enum eBool : int { eBool_Active = 0, eBool_AffectedByLight = 1, eBool_RotateBothDirs = 2 };
  // SubDivUV is addressed with a cVector2f like its neighbours, although the field behind it is an
  // integer cVector2l.
  enum eVec2 : int { eVec2_ParticleSize = 0, eVec2_SubDivUV = 1, eVec2_FadeIn = 2, eVec2_FadeOut = 3 };
  enum eVec3 : int { eVec3_Gravity = 0, eVec3_Wind = 1, eVec3_Rotate = 2 };

  explicit cEdEnvParticlesSettings(iEdScnWorld* apWorld);
  ~cEdEnvParticlesSettings();
  // Copying is ruled out because a copy would hold the same mpParticles pointer as the original.
  cEdEnvParticlesSettings(const cEdEnvParticlesSettings&) = delete;
  cEdEnvParticlesSettings& operator=(const cEdEnvParticlesSettings&) = delete;

  void Reset();
  void Load(cXmlElement* apParent);
  void Save(cXmlElement* apParent);

  void SetActive(bool abX);
  void SetColor(const cColor& aX);
  void SetFloat(int alIndex, float afX);
  // False when the float type does not list the index; the value is then left as it was.
  bool GetFloat(int alIndex, float& afX) const;
  void SetVec2(int alIndex, const cVector2f& avX);
  bool GetVec2(int alIndex, cVector2f& avX) const;
  void SetBool(int alIndex, bool abX);
  bool GetBool(int alIndex, bool& abX) const;
  void SetVec3(int alIndex, const cVector3f& avX);
  bool GetVec3(int alIndex, cVector3f& avX) const;
  void SetGravityVelocity(const cVector3f& avX);
  void SetWindVelocity(const cVector3f& avX);
  void SetRotateVelocity(const cVector3f& avX);
  void SetTexture(const tString& asPath);
  void SetParticleNum(int alX);

  // The static type of the argument picks the overload. A plain 1 selects the int version, not the
  // float one, and a string literal would convert to bool before tString, so pass a real tString.
  iEdAction* CreateSetPropertyAction(int alIndex, float afX);
  iEdAction* CreateSetPropertyAction(int alIndex, int alX);
  iEdAction* CreateSetPropertyAction(int alIndex, bool abX);
  iEdAction* CreateSetPropertyAction(int alIndex, const cVector2f& avX);
  iEdAction* CreateSetPropertyAction(int alIndex, const cVector3f& avX);
  iEdAction* CreateSetPropertyAction(int alIndex, const tString& asX);
  iEdAction* CreateSetPropertyAction(int alIndex, const cColor& aX);

  bool IsActive() const { return mbActive; }
  const cColor& GetColor() const { return mColor; }
  float GetBoxSize() const { return mfBoxSize; }
  float GetBoxDistance() const { return mfBoxDistance; }
  int GetParticleNum() const { return mlParticleNum; }
  const cVector2l& GetSubDivUV() const { return mvSubDivUV; }
  const tString& GetTexture() const { return msTexture; }
  iEdScnWorld* GetWorld() const { return mpWorld; }
  cEnvironmentParticles* GetEngineParticles() const { return mpParticles; }
  // How many times the engine particles were built.
  int GetSetupCount() const { return mlSetupCount; }

 private:
  void Setup();

  iEdScnWorld* mpWorld;
  bool mbActive = false;
  cColor mColor = cColor(0, 0, 0, 1);
  float mfBrightness = 0;
  float mfBoxSize = 0;
  float mfBoxDistance = 0;
  int mlParticleNum = 0;
  cVector2f mvParticleSize = cVector2f(0, 0);
  cVector2l mvSubDivUV = cVector2l(0, 0);
  bool mbAffectedByLight = false;
  tString msTexture;
  bool mbTextureLoaded = false;
  float mfIterationNum = 0;
  cVector3f mvGravityVelocity = cVector3f(0, 0, 0);
  float mfGravitySpeedRandom = 0;
  cVector3f mvWindVelocity = cVector3f(0, 0, 0);
  float mfWindSpeedRandom = 0;
  float mfWindDirRandom = 0;
  cVector3f mvRotateVelocity = cVector3f(0, 0, 0);
  float mfRotateSpeedRandom = 0;
  bool mbRotateBothDirs = false;
  cVector2f mvFadeIn = cVector2f(0, 0);
  cVector2f mvFadeOut = cVector2f(0, 0);
  cEnvironmentParticles* mpParticles = nullptr;
  int mlSetupCount = 0;
};

class iEdActionEnvParticlesModifier : public iEdActionWorldModifier {
 public:
  iEdActionEnvParticlesModifier(const tWString& asLabel, cEdEnvParticlesSettings* apSettings);

 protected:
  // A raw pointer that is not released here: the settings object has to outlive the actions made
  // for it.
  cEdEnvParticlesSettings* mpSettings;
};

template <class T>
class cEdActionSetEnvParticlesProperty : public iEdActionEnvParticlesModifier {
 public:
  cEdActionSetEnvParticlesProperty(cEdEnvParticlesSettings* apSettings, int alIndex, const T& aNew)
      : iEdActionEnvParticlesModifier(u"Set Property ", apSettings), mlIndex(alIndex), mNew(aNew) {}

  bool Create() override;
  void DoModify() override;
  void UndoModify() override;

 private:
  void Apply(const T& aX);

  int mlIndex;
  // Value-initialized, so a number or bool reads as zero or false until an old value is stored.
  // The new value is copied at construction, so the caller's argument need not outlive the call.
  T mOld{};
  T mNew;
};

}  // namespace vyke
