#pragma once

// Sound DSP effects: the parameter sets of each kind (iSoundDSPSettings and its six classes) and
// the back-end-independent effect base iSoundDSP, which keeps the current parameter values and
// fades them towards a settings object. The back end creates the effects; whoever attaches one
// owns it (the sound module advances the fades of those it holds).

#include <array>
#include <memory>

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

enum eSoundDSPType {
  eSoundDSPType_LowPass = 0,
  eSoundDSPType_HighPass = 1,
  eSoundDSPType_PitchShift = 2,
  eSoundDSPType_Chorus = 3,
  eSoundDSPType_Reverb = 4,
  eSoundDSPType_Delay = 5,
  eSoundDSPType_LastEnum = 6
};

// A plain parameter set of one effect kind; parameter i is the effect's parameter i.
class iSoundDSPSettings {
 public:
  explicit iSoundDSPSettings(int alType) : mlType(alType) {}
  virtual ~iSoundDSPSettings() = default;
  virtual int GetParamNum() const = 0;
  virtual float* GetParams() = 0;

  int GetType() const { return mlType; }
  // Copies the values only when alCount is the kind's parameter count.
  void SetParamsFromArray(const float* apValues, int alCount);

 private:
  int mlType;
};

template <int TType, int TCount>
class tSoundDSPSettingsOf : public iSoundDSPSettings {
 public:
  explicit tSoundDSPSettingsOf(const std::array<float, TCount>& avDefaults)
      : iSoundDSPSettings(TType), mvParams(avDefaults) {}
  int GetParamNum() const override { return TCount; }
  float* GetParams() override { return mvParams.data(); }

 protected:
  std::array<float, TCount> mvParams;
};

class cSoundDSPSettings_LowPass : public tSoundDSPSettingsOf<eSoundDSPType_LowPass, 2> {
 public:
  cSoundDSPSettings_LowPass() : tSoundDSPSettingsOf({5000, 1}) {}
  void SetCutOffFreq(float afX) { mvParams[0] = afX; }
  float GetCutOffFreq() const { return mvParams[0]; }
  void SetResonance(float afX) { mvParams[1] = afX; }
  float GetResonance() const { return mvParams[1]; }
};

class cSoundDSPSettings_HighPass : public tSoundDSPSettingsOf<eSoundDSPType_HighPass, 2> {
 public:
  cSoundDSPSettings_HighPass() : tSoundDSPSettingsOf({5000, 1}) {}
  void SetCutOffFreq(float afX) { mvParams[0] = afX; }
  float GetCutOffFreq() const { return mvParams[0]; }
  void SetResonance(float afX) { mvParams[1] = afX; }
  float GetResonance() const { return mvParams[1]; }
};

class cSoundDSPSettings_PitchShift : public tSoundDSPSettingsOf<eSoundDSPType_PitchShift, 1> {
 public:
  cSoundDSPSettings_PitchShift() : tSoundDSPSettingsOf({1}) {}
};

class cSoundDSPSettings_Chorus : public tSoundDSPSettingsOf<eSoundDSPType_Chorus, 7> {
 public:
  cSoundDSPSettings_Chorus() : tSoundDSPSettingsOf({0.5f, 0.5f, 0.5f, 0.5f, 40, 0.8f, 0.03f}) {}
};

// Levels in millibels.
class cSoundDSPSettings_Reverb : public tSoundDSPSettingsOf<eSoundDSPType_Reverb, 14> {
 public:
  cSoundDSPSettings_Reverb()
      : tSoundDSPSettingsOf({0, -10000, 0, 1.0f, 0.5f, -10000, 0.02f, 0, 0.04f, 100, 100, 5000, 0, 250}) {}
};

// The delays of channels 0 to 15 (ms), then the maximum delay.
class cSoundDSPSettings_Delay : public tSoundDSPSettingsOf<eSoundDSPType_Delay, 17> {
 public:
  cSoundDSPSettings_Delay() : tSoundDSPSettingsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}) {}
};

// The default settings of a kind; null for eSoundDSPType_LastEnum and anything beyond.
std::unique_ptr<iSoundDSPSettings> CreateSoundDSPSettings(int alType);

class iSoundDSP : public iScriptableBaseClass {
 public:
  iSoundDSP(const tString& asName, eSoundDSPType aType) : msName(asName), mType(aType) {}
  ~iSoundDSP() override = default;

  tString GetScriptableClassName() const override { return "iSoundDSP"; }

  // Switches the effect when the state changes.
  virtual void SetActive(bool abX) = 0;
  // Sets every parameter of the effect from settings of the same kind; others are ignored.
  virtual void ApplySettings(iSoundDSPSettings* apSettings) = 0;
  // A count that is not the kind's applies the kind's defaults.
  virtual void SetParams(const float* apValues, int alCount) = 0;
  // Detaches the effect from its channel, group or category; the object stays.
  virtual void Remove() = 0;

  void SetInitialParams(iSoundDSPSettings* apSettings);
  // Fades the current parameters linearly to the settings' over afTime seconds.
  void FadeToSettings(iSoundDSPSettings* apSettings, float afTime, bool abRemoveAtEnd);
  void UpdateFade(float afTimeStep);

  const tString& GetName() const { return msName; }
  eSoundDSPType GetType() const { return mType; }
  bool IsActive() const { return mbActive; }
  bool IsFading() const { return mbFading; }
  bool IsAttached() const { return mbAttached; }
  void SetAttached(bool abX) { mbAttached = abX; }
  const tFloatVec& GetParamsVec() const { return mvParams; }

 protected:
  tString msName;
  eSoundDSPType mType;
  bool mbActive = true;
  bool mbFading = false;
  float mfFadeProgress = 0;
  float mfFadeRate = 0;
  bool mbRemoveAtEnd = false;
  tFloatVec mvParams;
  tFloatVec mvFadeStart;
  tFloatVec mvFadeTarget;
  bool mbAttached = false;
};

}  // namespace vyke
