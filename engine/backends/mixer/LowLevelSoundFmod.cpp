/*
 * Starts the sound library, hands it the listener at each update and makes the engine's wrappers
 * for sounds, effects and channel groups. Init creates the event system, takes the mixer from it,
 * settles the output while the event system is still uninitialised, and then replaces the idle
 * event system set by the constructor. The volume and reverb setters store their value first and
 * pass it on only when the library exists. SetListenerAttributes only stores the listener, which
 * reaches the library with the next UpdateSound. The reverb's speaker levels are set again after
 * each reverb change and after each effect or channel group made here.
 */
#include "engine/backends/mixer/LowLevelSoundFmod.h"

#include <cmath>
#include <cstring>

#include "engine/backends/mixer/FmodEventLibrary.h"
#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/backends/mixer/FmodSoundChannelGroup.h"
#include "engine/backends/mixer/FmodSoundDSP.h"
#include "engine/backends/mixer/FmodSoundEventSystem.h"
#include "engine/backends/mixer/FmodSoundData.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Before Init there is no library to read projects with: the base serves its (empty) queues.
class cIdleSoundEventSystem : public iSoundEventSystem {};

// Copies the components as they are; the change of direction the library needs is made in
// PassListener.
fmod::VECTOR ToFmod(const cVector3f& avX) { return {avX.x, avX.y, avX.z}; }

}  // namespace

cLowLevelSoundFmod::cLowLevelSoundFmod() : mpEventSystem(std::make_unique<cIdleSoundEventSystem>()) {
  const float vDefaults[17] = {1, -10000, -10000, 0, 1, 1, 1, -2602, 0.007f, 200, 0.011f, 0.25f, 0, 5000, 250, 0, 0};
  // The defaults are copied in as raw floats in the order of the struct's fields. The assert
  // catches a field added or removed, but not two fields swapped.
  static_assert(sizeof(cSoundReverbProperties) == sizeof(vDefaults));
  std::memcpy(&mReverbProperties, vDefaults, sizeof(vDefaults));
}

// Both wrappers are reset by hand because members are otherwise destroyed after this body, which
// would be after the library they point into has been released.
cLowLevelSoundFmod::~cLowLevelSoundFmod() {
  mpEventSystem.reset();
  mpMasterGroup.reset();
  if (mpFmodEventSystem && mpFmodEventSystem->release() != fmod::OK)
    Error(eLogLabel_Sound, "Fmod (event system) was released unsuccessfully!\n");
}

// The device number is ignored. Every failure handled here goes to FatalError, so the only return
// value is true.
bool cLowLevelSoundFmod::Init(cResources* apResources, int, int alMaxChannels, int alSoftwareChannels) {
  Log(" Initializing FMOD.\n");
  if (fmod::EventSystem_Create(&mpFmodEventSystem) != fmod::OK) FatalError("Fmod event system could not be created!!\n");
  mpFmodEventSystem->getSystemObject(&mpSystem);
  // The library takes the number of software channels only before its init, so this comes ahead of
  // the init call below.
  mpSystem->setSoftwareChannels(alSoftwareChannels);

  unsigned lVersion = 0;
  if (mpSystem->getVersion(&lVersion) != fmod::OK) FatalError("Fmod system could not retrieve version number!\n");
  if (lVersion < fmod::kVersion)
    FatalError("You are using an old version of FMOD %08x.  This program requires %08x\n", lVersion, fmod::kVersion);

  int lDrivers = 0;
  if (mpSystem->getNumDrivers(&lDrivers) != fmod::OK) FatalError("Fmod system could not retrieve number of drivers!\n");
  // A machine without a sound device still gets a running library with silent output, so the rest
  // of the engine needs no special case.
  if (lDrivers == 0) {
    if (mpSystem->setOutput(fmod::OUTPUTTYPE_NOSOUND) != fmod::OK)
      FatalError("Fmod system could not set nosound as output!\n");
  } else {
    unsigned lCaps = 0;
    fmod::SPEAKERMODE speakerMode = fmod::SPEAKERMODE_STEREO;
    // The speaker mode of driver 0 replaces the stereo default, so the mixer follows what the user
    // has set up in the system.
    if (mpSystem->getDriverCaps(0, &lCaps, &speakerMode) != fmod::OK)
      FatalError("Fmod system could not get driver 0 caps!\n");
    if (mpSystem->setSpeakerMode(speakerMode) != fmod::OK) FatalError("Fmod system could not set speaker mode!\n");
    if (lCaps & fmod::CAPS_HARDWARE_EMULATED) {
      Warning("Sound hardware acceleration is turned off! Could be bad for latency!\n");
      // Ten blocks of 1024 samples make 10240 samples of buffer, about 0.21 seconds at 48 kHz:
      // more delay in exchange for fewer dropouts.
      mpSystem->setDSPBufferSize(1024, 10);
    }
    char vName[256];
    if (mpSystem->getDriverInfo(0, vName, sizeof(vName)) != fmod::OK)
      FatalError("Fmod system could not get driver information!\n");
    // The format is set only when the driver's name contains this text, in exactly this case; for
    // other drivers the second half of the condition is not run.
    if (std::strstr(vName, "SigmaTel") &&
        mpSystem->setSoftwareFormat(48000, fmod::SOUND_FORMAT_PCMFLOAT, 0, 0, fmod::DSP_RESAMPLER_LINEAR) != fmod::OK)
      FatalError("Fmod system could not get software format!\n");
  }

  fmod::RESULT result = mpFmodEventSystem->init(alMaxChannels, fmod::INIT_VOL0_BECOMES_VIRTUAL, nullptr, 0);
  // The output buffer can fail on the speaker mode chosen above, so this one error is answered
  // with a second try in stereo. Any other error, or a second failure, is fatal.
  if (result == fmod::ERR_OUTPUT_CREATEBUFFER) {
    if (mpSystem->setSpeakerMode(fmod::SPEAKERMODE_STEREO) != fmod::OK)
      FatalError("Fmod system could not set speaker mode!\n");
    result = mpFmodEventSystem->init(alMaxChannels, fmod::INIT_VOL0_BECOMES_VIRTUAL, nullptr, 0);
  }
  if (result != fmod::OK) FatalError("Fmod could not be initialized!!\n");

  fmod::ChannelGroup* pMaster = nullptr;
  mpSystem->getMasterChannelGroup(&pMaster);
  mpMasterGroup = std::make_unique<cFmodSoundChannelGroup>("FmodMaster", mpSystem, pMaster, false);
  // This destroys the idle event system, so a pointer taken from GetEventSystem before Init must
  // not be used afterwards.
  mpEventSystem = std::make_unique<cFmodSoundEventSystem>(apResources, mpFmodEventSystem);

  // Position and axes set before Init are overwritten here; the velocity is left as it was.
  mvListenerPosition = cVector3f(0, 0, 0);
  mvListenerForward = cVector3f(0, 0, 1);
  mvListenerRight = cVector3f(1, 0, 0);
  mvListenerUp = cVector3f(0, 1, 0);
  PassListener();
  return true;
}

// One invalid vector holds back the whole update, and the library goes on with the last listener
// it was given. Forward and up are both negated, which is a half turn about the right axis: (0, 0,
// 1) and (0, 1, 0) go out as (0, 0, -1) and (0, -1, 0), while their cross product, and so left and
// right, stays the same.
void cLowLevelSoundFmod::PassListener() {
  if (!cMath::IsValidVector3f(mvListenerPosition) || !cMath::IsValidVector3f(mvListenerVelocity) ||
      !cMath::IsValidVector3f(mvListenerForward) || !cMath::IsValidVector3f(mvListenerUp))
    return;
  const fmod::VECTOR vPos = ToFmod(mvListenerPosition), vVel = ToFmod(mvListenerVelocity);
  const fmod::VECTOR vForward = ToFmod(mvListenerForward * -1.0f), vUp = ToFmod(mvListenerUp * -1.0f);
  mpFmodEventSystem->set3DListenerAttributes(0, &vPos, &vVel, &vForward, &vUp);
}

// The listener and the clock must be set before update, so that this frame's mix uses them. Does
// nothing before Init.
void cLowLevelSoundFmod::UpdateSound(float afTimeStep) {
  if (mpFmodEventSystem == nullptr) return;
  PassListener();
  mpSystem->advanceClock(afTimeStep);
  mpFmodEventSystem->update();
}

iSoundEventSystem* cLowLevelSoundFmod::GetEventSystem() { return mpEventSystem.get(); }

iSoundData* cLowLevelSoundFmod::CreateSoundData(const tString& asName) { return new cFmodSoundData(asName, mpSystem); }

void cLowLevelSoundFmod::GetSupportedFormats(tStringList& alstFormats) {
  // Appends to the list, keeping what the caller already has in it.
  alstFormats.insert(alstFormats.end(), {"WAV", "OGG", "MP3", "FSB", "FLAC", "WMA", "AIFF"});
}

// Returns null for the end-of-enum value, before Init, or when the library refuses the unit. Types
// without a case of their own stay on the low-pass set here.
iSoundDSP* cLowLevelSoundFmod::CreateSoundDSP(const tString& asName, int alType) {
  if (alType == eSoundDSPType_LastEnum || mpSystem == nullptr) return nullptr;
  fmod::DSP_TYPE type = fmod::DSP_TYPE_LOWPASS;
  switch (alType) {
    case eSoundDSPType_HighPass: type = fmod::DSP_TYPE_HIGHPASS; break;
    case eSoundDSPType_PitchShift: type = fmod::DSP_TYPE_PITCHSHIFT; break;
    case eSoundDSPType_Chorus: type = fmod::DSP_TYPE_CHORUS; break;
    case eSoundDSPType_Reverb: type = fmod::DSP_TYPE_SFXREVERB; break;
    case eSoundDSPType_Delay: type = fmod::DSP_TYPE_DELAY; break;
    default: break;
  }
  fmod::DSP* pDSP = nullptr;
  const fmod::RESULT result = mpSystem->createDSPByType(type, &pDSP);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not create DSP %s of type %d. Cause: %s\n", asName.c_str(), alType,
          fmod::ErrorString(result));
    return nullptr;
  }
  RouteReverbLevels();
  // A type beyond the known ones is made as a low-pass unit but keeps its number.
  return new cFmodSoundDSP(asName, static_cast<eSoundDSPType>(alType), mpSystem, pDSP);
}

// Returns null before Init or, with the cause logged, when the library cannot make the group.
iSoundChannelGroup* cLowLevelSoundFmod::CreateChannelGroup(const tString& asName) {
  if (mpSystem == nullptr) return nullptr;
  fmod::ChannelGroup* pGroup = nullptr;
  const fmod::RESULT result = mpSystem->createChannelGroup(asName.c_str(), &pGroup);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not create Channel group %s. Cause: %s\n", asName.c_str(), fmod::ErrorString(result));
    return nullptr;
  }
  RouteReverbLevels();
  return new cFmodSoundChannelGroup(asName, mpSystem, pGroup, true);
}

iSoundChannelGroup* cLowLevelSoundFmod::GetMasterChannelGroup() { return mpMasterGroup.get(); }

void cLowLevelSoundFmod::SetSoftwareChannels(int alX) {
  if (mpSystem) mpSystem->setSoftwareChannels(alX);
}

// Gives 0 before Init.
int cLowLevelSoundFmod::GetSoftwareChannels() {
  int lNum = 0;
  if (mpSystem) mpSystem->getSoftwareChannels(&lNum);
  return lNum;
}

void cLowLevelSoundFmod::SetReverbProperties(const cSoundReverbProperties& aProps) {
  const cSoundReverbProperties& p = aProps;
  fmod::REVERB_PROPERTIES props;
  props.Instance = 0;
  props.Environment = 0;
  props.Flags = 0;
  props.EnvDiffusion = p.mfEnvDiffusion;
  // Levels that the library holds as whole numbers are rounded, halves away from zero: -1000.5
  // becomes -1001.
  props.Room = static_cast<int>(std::lround(p.mfRoom));
  props.RoomHF = static_cast<int>(std::lround(p.mfRoomHF));
  props.RoomLF = static_cast<int>(std::lround(p.mfRoomLF));
  props.DecayTime = p.mfDecayTime;
  props.DecayHFRatio = p.mfDecayHFRatio;
  props.DecayLFRatio = p.mfDecayLFRatio;
  props.Reflections = static_cast<int>(std::lround(p.mfReflections));
  props.ReflectionsDelay = p.mfReflectionsDelay;
  props.Reverb = static_cast<int>(std::lround(p.mfReverb));
  props.ReverbDelay = p.mfReverbDelay;
  props.ModulationTime = p.mfModulationTime;
  props.ModulationDepth = p.mfModulationDepth;
  props.HFReference = p.mfHFReference;
  props.LFReference = p.mfLFReference;
  props.Diffusion = p.mfDiffusion;
  props.Density = p.mfDensity;
  // Stored ahead of the null check, so GetReverbProperties returns the last values set even
  // without a library.
  mReverbProperties = aProps;
  if (mpFmodEventSystem == nullptr) return;
  mpFmodEventSystem->setReverbProperties(&props);
  RouteReverbLevels();
}

// Walks from the mixer's head unit to its first input and looks among that unit's inputs for the
// reverb, whose connection then gets its levels. If any link is absent, nothing is changed. The
// mixer must exist: callers check for it first.
void cLowLevelSoundFmod::RouteReverbLevels() {
  int lOutputs = 0;
  mpSystem->getSoftwareFormat(nullptr, nullptr, &lOutputs);
  fmod::DSP* pHead = nullptr;
  mpSystem->getDSPHead(&pHead);
  fmod::DSP* pUnit = nullptr;
  if (pHead == nullptr || pHead->getInput(0, &pUnit, nullptr) != fmod::OK || pUnit == nullptr) return;
  int lInputs = 0;
  pUnit->getNumInputs(&lInputs);
  fmod::DSPConnection* pReverb = nullptr;
  for (int i = 0; i < lInputs && pReverb == nullptr; ++i) {
    fmod::DSP* pInput = nullptr;
    fmod::DSPConnection* pConnection = nullptr;
    fmod::DSP_TYPE type = fmod::DSP_TYPE_UNKNOWN;
    if (pUnit->getInput(i, &pInput, &pConnection) == fmod::OK && pInput && pInput->getType(&type) == fmod::OK &&
        type == fmod::DSP_TYPE_SFXREVERB)
      pReverb = pConnection;
  }
  if (pReverb == nullptr) return;
  // Every speaker but the low-frequency one (index 3) gets the reverb.
  const float vGains[8] = {1, 1, 1, 0, 1, 1, 1, 1};
  // Each row feeds one speaker from the reverb channel of the same number. With six outputs, row 0
  // is 1 at index 0 and zero elsewhere, row 3 is all zero, and row 5 has its 1 at index 5. The
  // limit of 8 is the size of the rows.
  for (int i = 0; i < lOutputs && i < 8; ++i) {
    float vRow[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    vRow[i] = vGains[i];
    pReverb->setLevels(i, vRow, 8);
  }
}

void cLowLevelSoundFmod::SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel,
                                               const cVector3f& avForward, const cVector3f& avUp) {
  mvListenerPosition = avPos;
  mvListenerVelocity = avVel;
  mvListenerForward = avForward;
  mvListenerUp = avUp;
  mvListenerRight = cMath::Vector3Cross(avForward, avUp);
  // The values are the negated right, up and forward axes, each followed by one component of the
  // position, and then 0, 0, 0, 1.
  m_mtxListener = cMatrixf(-mvListenerRight.x, -mvListenerRight.y, -mvListenerRight.z, avPos.x, -avUp.x, -avUp.y,
                           -avUp.z, avPos.y, -avForward.x, -avForward.y, -avForward.z, avPos.z, 0, 0, 0, 1);
}

// The volume goes both to the mixer's master group and to the event layer's "master" category.
// Each is set on its own, so a category that is not found does not stop the other.
void cLowLevelSoundFmod::SetVolume(float afVolume) {
  mfVolume = afVolume;
  if (mpSystem == nullptr) return;
  fmod::ChannelGroup* pMaster = nullptr;
  if (mpSystem->getMasterChannelGroup(&pMaster) == fmod::OK && pMaster) pMaster->setVolume(afVolume);
  fmod::EventCategory* pCategory = nullptr;
  if (mpFmodEventSystem->getCategory("master", &pCategory) == fmod::OK && pCategory) pCategory->setVolume(afVolume);
}

}  // namespace vyke
