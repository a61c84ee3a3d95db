#pragma once

// The sound library the sound back end is written against: a float software mixer with voices,
// channel groups, DSP effect chains, priorities with voice stealing, spectra, WAV and OGG
// decoding and an SDL audio output. Time is a virtual clock: nothing is mixed until the owner
// advances it (System::advanceClock) and updates, so what plays is a function of the calls made.
// Every call returns a RESULT (0 is success); ErrorString gives its text. Main thread only,
// except the background opening of sounds, which decodes on a thread of its own.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vyke::fmod {

#define VYKE_TRACE(system, line)                    \
  do {                                               \
    if (::vyke::fmod::System::Tracing()) (system)->Trace(line); \
  } while (0)

using RESULT = int;
enum : RESULT {
  OK = 0,
  ERR_BADCOMMAND = 1,
  ERR_CHANNEL_ALLOC = 10,
  ERR_CHANNEL_STOLEN = 11,
  ERR_DSP_NOTFOUND = 16,
  ERR_FILE_BAD = 19,
  ERR_FILE_NOTFOUND = 23,
  ERR_FORMAT = 25,
  ERR_INITIALIZED = 33,
  ERR_INVALID_HANDLE = 36,
  ERR_INVALID_PARAM = 37,
  ERR_MEMORY = 43,
  ERR_NOTREADY = 46,
  ERR_OUTPUT_CREATEBUFFER = 56,
  ERR_OUTPUT_INIT = 60,
  ERR_UNINITIALIZED = 65,
  ERR_EVENT_MAXSTREAMS = 83,
};
// The text of a result code.
const char* ErrorString(RESULT aResult);

// The version this layer reports.
constexpr unsigned kVersion = 0x44450;

using MODE = unsigned;
constexpr MODE MODE_LOOP_OFF = 0x1, MODE_LOOP_NORMAL = 0x2, MODE_2D = 0x8, MODE_3D = 0x10, MODE_SOFTWARE = 0x40,
               MODE_CREATESTREAM = 0x80, MODE_OPENMEMORY = 0x800, MODE_NONBLOCKING = 0x10000,
               MODE_3D_HEADRELATIVE = 0x40000, MODE_3D_WORLDRELATIVE = 0x80000, MODE_3D_LINEARROLLOFF = 0x200000,
               MODE_UNICODE = 0x01000000;
constexpr unsigned INIT_VOL0_BECOMES_VIRTUAL = 0x80;
constexpr unsigned CAPS_HARDWARE_EMULATED = 0x2;

enum OPENSTATE { OPENSTATE_READY = 0, OPENSTATE_LOADING = 1, OPENSTATE_ERROR = 2 };
enum OUTPUTTYPE { OUTPUTTYPE_AUTODETECT = 0, OUTPUTTYPE_NOSOUND = 1, OUTPUTTYPE_SDL = 2 };
enum SPEAKERMODE { SPEAKERMODE_RAW = 0, SPEAKERMODE_MONO = 1, SPEAKERMODE_STEREO = 2, SPEAKERMODE_5POINT1 = 6 };
enum SOUND_FORMAT { SOUND_FORMAT_PCM16 = 2, SOUND_FORMAT_PCMFLOAT = 5 };
enum DSP_RESAMPLER { DSP_RESAMPLER_LINEAR = 1 };
enum DSP_FFT_WINDOW { DSP_FFT_WINDOW_RECT = 0 };
enum DSP_TYPE {
  DSP_TYPE_UNKNOWN = 0,
  DSP_TYPE_MIXER,
  DSP_TYPE_LOWPASS,
  DSP_TYPE_HIGHPASS,
  DSP_TYPE_PITCHSHIFT,
  DSP_TYPE_CHORUS,
  DSP_TYPE_SFXREVERB,
  DSP_TYPE_DELAY,
};
constexpr int CHANNEL_FREE = -1;
// The longest spectrum a channel or group keeps the samples for.
constexpr int kMaxSpectrumValues = 1024;

struct VECTOR {
  float x = 0, y = 0, z = 0;
};

struct REVERB_PROPERTIES {
  int Instance = 0;
  int Environment = 0;
  float EnvDiffusion = 1;
  int Room = -10000, RoomHF = -10000, RoomLF = 0;
  float DecayTime = 1, DecayHFRatio = 1, DecayLFRatio = 1;
  int Reflections = -2602;
  float ReflectionsDelay = 0.007f;
  int Reverb = 200;
  float ReverbDelay = 0.011f, ModulationTime = 0.25f, ModulationDepth = 0, HFReference = 5000, LFReference = 250,
        Diffusion = 100, Density = 100;
  unsigned Flags = 0;
};

struct REVERB_CHANNELPROPERTIES {
  int Direct = 0;
  int Room = 0;
  unsigned Flags = 0;
  void* ConnectionPoint = nullptr;
};

struct CREATESOUNDEXINFO {
  int cbsize = 0;
  unsigned length = 0;
};

class System;
class Sound;
class ChannelGroup;
class DSP;
class DSPConnection;
struct tVoice;

// A handle to a playing voice. It stays safe to use after the voice has ended: calls then
// answer ERR_INVALID_HANDLE, or ERR_CHANNEL_STOLEN when a more important sound took the voice.
class Channel {
 public:
  Channel() = default;

  RESULT stop();
  RESULT setPaused(bool abPaused);
  RESULT getPaused(bool* apPaused);
  RESULT setMode(MODE aMode);
  RESULT getMode(MODE* apMode);
  RESULT setFrequency(float afFrequency);
  RESULT getFrequency(float* apFrequency);
  RESULT setVolume(float afVolume);
  RESULT getVolume(float* apVolume);
  RESULT setPan(float afPan);
  RESULT isVirtual(bool* apVirtual);
  // 0 is the most important, 256 the least.
  RESULT setPriority(int alPriority);
  RESULT getPriority(int* apPriority);
  RESULT set3DAttributes(const VECTOR* apPos, const VECTOR* apVel);
  RESULT set3DMinMaxDistance(float afMin, float afMax);
  RESULT set3DSpread(float afDegrees);
  RESULT setReverbProperties(const REVERB_CHANNELPROPERTIES* apProps);
  RESULT getReverbProperties(REVERB_CHANNELPROPERTIES* apProps);
  RESULT isPlaying(bool* apPlaying);
  // Milliseconds.
  RESULT getPosition(unsigned* apMs);
  RESULT setPosition(unsigned alMs);
  RESULT setChannelGroup(ChannelGroup* apGroup);
  RESULT addDSP(DSP* apDSP, DSPConnection** apConnection);
  // The magnitudes of the voice's last 2 x alNumValues output samples of one speaker.
  RESULT getSpectrum(float* apSpectrum, int alNumValues, int alChannelOffset, DSP_FFT_WINDOW aWindow);

  bool IsNull() const { return mpSystem == nullptr; }

 private:
  friend class System;
  Channel(System* apSystem, int alSlot, uint32_t alGeneration)
      : mpSystem(apSystem), mlSlot(alSlot), mlGeneration(alGeneration) {}
  RESULT Find(tVoice** apVoice, const char* asCall) const;

  System* mpSystem = nullptr;
  int mlSlot = -1;
  uint32_t mlGeneration = 0;
};

class Sound {
 public:
  ~Sound();
  RESULT getFormat(int* apChannels, int* apBits);
  RESULT getNumSubSounds(int* apNum);
  RESULT getSubSound(int alIndex, Sound** apSound);
  RESULT getOpenState(OPENSTATE* apState);
  // Milliseconds.
  RESULT getLength(unsigned* apMs);
  RESULT release();

  int GetChannels() const { return mlChannels; }
  int GetFrequency() const { return mlFrequency; }
  size_t GetFrameCount() const { return mvSamples.size() / (mlChannels > 0 ? mlChannels : 1); }
  const std::vector<float>& GetSamples() const { return mvSamples; }

 private:
  friend class System;
  explicit Sound(System* apSystem) : mpSystem(apSystem) {}
  bool Decode(std::vector<uint8_t>&& avBytes, std::string& asError);

  System* mpSystem;
  MODE mMode = 0;
  std::string msName;
  int mlChannels = 0;
  int mlFrequency = 0;
  std::vector<float> mvSamples;
  std::atomic<int> mOpenState{OPENSTATE_READY};
  std::thread mOpenThread;
};

class DSPConnection {
 public:
  // One row of the speaker matrix: the gains of input speakers 0..alCount-1 into output alSpeaker.
  RESULT setLevels(int alSpeaker, const float* apLevels, int alCount);
  float GetLevel(int alOut, int alIn) const { return mvLevels[alOut][alIn]; }

 private:
  friend class System;
  DSPConnection();
  std::array<std::array<float, 8>, 8> mvLevels{};
};

class DSP {
 public:
  ~DSP();
  RESULT setActive(bool abActive);
  RESULT getActive(bool* apActive);
  RESULT setParameter(int alIndex, float afValue);
  RESULT getParameter(int alIndex, float* apValue);
  // Takes the unit out of the chain it is in; it can be added again.
  RESULT remove();
  RESULT release();
  RESULT getNumInputs(int* apNum);
  RESULT getInput(int alIndex, DSP** apInput, DSPConnection** apConnection);
  RESULT getType(DSP_TYPE* apType);

  // Runs the effect over alFrames stereo frames in place (the mixer's call).
  void Process(float* apStereo, int alFrames);
  // For a voice whose two speakers carry the same samples: runs the unit on them once, as one
  // channel, with the result Process gives each speaker; only where MonoCapable (a kind of unit
  // that can, its two speakers' states alike).
  bool MonoCapable() const;
  void ProcessMono(float* apMono, int alFrames);
  // ProcessMono on apSamples times afGain into apMono, for an active unit that is MonoCapable
  // (false, with nothing done, for any other).
  bool ProcessMonoScaled(const float* apSamples, float afGain, float* apMono, int alFrames);

 private:
  friend class System;
  friend class ChannelGroup;
  friend class Channel;
  DSP(System* apSystem, DSP_TYPE aType);
  void ResetState();
  // Sets parameters without tracing (the system's own units).
  void SetParams(const float* apValues, int alCount);

  System* mpSystem;
  DSP_TYPE mType;
  bool mbActive = true;
  std::array<float, 20> mvParams{};
  // The chain the unit is in, or null.
  std::vector<DSP*>* mpChain = nullptr;
  // Inputs for the network queries (the head and the group units); not owned.
  std::vector<std::pair<DSP*, DSPConnection*>> mvInputs;
  // Effect state.
  struct tState;
  std::unique_ptr<tState> mpState;
};

class ChannelGroup {
 public:
  ~ChannelGroup();
  RESULT setVolume(float afVolume);
  RESULT getVolume(float* apVolume);
  RESULT addDSP(DSP* apDSP, DSPConnection** apConnection);
  RESULT addGroup(ChannelGroup* apGroup);
  RESULT getSpectrum(float* apSpectrum, int alNumValues, int alChannelOffset, DSP_FFT_WINDOW aWindow);
  RESULT release();

  const std::string& GetName() const { return msName; }
  ChannelGroup* GetParent() const { return mpParent; }

 private:
  friend class System;
  ChannelGroup(System* apSystem, const std::string& asName);

  System* mpSystem;
  std::string msName;
  float mfVolume = 1;
  // The volume the last block ended on; below 0 before the first.
  float mfLastVolume = -1;
  ChannelGroup* mpParent = nullptr;
  std::vector<ChannelGroup*> mvChildren;
  std::vector<DSP*> mvDSPs;
  std::unique_ptr<DSP> mpUnit;
  std::vector<float> mvBuffer;
  std::vector<float> mvHistory;
  size_t mlHistoryPos = 0;
};

// What a test makes the layer report about the machine, and where it records the calls made.
struct tMachine {
  unsigned mlVersion = kVersion;
  // -1: ask the audio output.
  int mlDrivers = -1;
  unsigned mlCaps = 0;
  SPEAKERMODE mSpeakerMode = SPEAKERMODE_STEREO;
  std::string msDriverName = "Default output";
  // Results of the first init calls, in order; once used up init runs for real.
  std::vector<RESULT> mvInitResults;
  // What creating an effect unit and a channel group answer; other than OK, nothing is made.
  RESULT mCreateDSPResult = OK;
  RESULT mCreateChannelGroupResult = OK;
  // Every call of the layer's interface, one line each ("Channel::setFrequency 88200").
  std::vector<std::string>* mpCalls = nullptr;
};
// Null restores the real machine. The pointer must outlive its use.
void SetMachine(const tMachine* apMachine);

class System {
 public:
  ~System();
  RESULT setSoftwareChannels(int alNum);
  RESULT getSoftwareChannels(int* apNum);
  RESULT getVersion(unsigned* apVersion);
  RESULT getNumDrivers(int* apNum);
  RESULT getDriverCaps(int alId, unsigned* apCaps, SPEAKERMODE* apSpeakerMode);
  RESULT getDriverInfo(int alId, char* apName, int alNameLen);
  RESULT setSpeakerMode(SPEAKERMODE aMode);
  RESULT setDSPBufferSize(unsigned alLength, int alNumBuffers);
  RESULT setSoftwareFormat(int alRate, SOUND_FORMAT aFormat, int alOutputChannels, int alMaxInputChannels,
                           DSP_RESAMPLER aResampler);
  RESULT getSoftwareFormat(int* apRate, SOUND_FORMAT* apFormat, int* apOutputChannels);
  RESULT setOutput(OUTPUTTYPE aType);
  RESULT getOutput(OUTPUTTYPE* apType);
  RESULT init(int alMaxChannels, unsigned alFlags, void* apExtraDriverData);
  RESULT getMasterChannelGroup(ChannelGroup** apGroup);
  RESULT createChannelGroup(const char* asName, ChannelGroup** apGroup);
  RESULT createDSPByType(DSP_TYPE aType, DSP** apDSP);
  // asName is a path (UTF-16 with MODE_UNICODE) or, with MODE_OPENMEMORY, the data.
  RESULT createSound(const void* asName, MODE aMode, CREATESOUNDEXINFO* apInfo, Sound** apSound);
  RESULT playSound(int alChannelId, Sound* apSound, bool abPaused, Channel* apChannel);
  RESULT getDSPHead(DSP** apHead);
  RESULT setReverbProperties(const REVERB_PROPERTIES* apProps);
  RESULT set3DListenerAttributes(int alListener, const VECTOR* apPos, const VECTOR* apVel, const VECTOR* apForward,
                                 const VECTOR* apUp);
  RESULT get3DListenerAttributes(int alListener, VECTOR* apPos, VECTOR* apVel, VECTOR* apForward, VECTOR* apUp);
  // Mixes what the virtual clock has advanced since the last update and hands it to the output,
  // which is kept kOutputLeadFrames ahead of the device and catches down after a hitch.
  RESULT update();
  RESULT close();
  RESULT release();

  // ---- The virtual clock and the mix, for the owner and for tests ----
  void advanceClock(double afSeconds);
  double getClock() const { return mfClock; }
  // Every frame mixed from now on is appended (stereo interleaved); null stops it.
  void setCapture(std::vector<float>* apCapture) { mpCapture = apCapture; }
  // Mixes alFrames stereo frames into apOut (interleaved) right now, outside the clock.
  void mix(float* apOut, int alFrames);
  // Voices that play audibly now, and all voices.
  int getRealVoiceCount() const;
  int getPlayingVoiceCount() const;
  // Background opens wait while held (tests hold them to see a sound still opening).
  static void setHoldBackgroundOpens(bool abHold);

  int GetOutputRate() const { return mlRate; }
  // What the device takes from the output at a time, and what the output holds after every
  // update: four pulls, so a frame that much late is still heard without a gap.
  static constexpr int kDeviceBlockFrames = 1024;
  static constexpr int kOutputLeadFrames = 4 * kDeviceBlockFrames;
  // The most the output may hold after an update that found alQueued frames and mixed alDue.
  int getOutputMaxFrames(int alQueued, uint64_t alDue) const;
  // Of the alDue frames an update mixes on finding alQueued queued, the oldest ones not queued.
  uint64_t getOutputSkip(int alQueued, uint64_t alDue) const;
  // What an update mixes ahead of the clock when alQueued are queued after its due frames.
  static int getOutputTopUp(int alQueued);
  // Stereo frames queued for the device and not yet taken by it (0 without a device).
  int getQueuedOutputFrames() const;
  // Records a call for a test's machine; the line is built only when one listens (VYKE_TRACE).
  void Trace(const std::string& asLine) const;
  static bool Tracing();
  bool IsInitialised() const { return mbInitialised; }

 private:
  friend RESULT System_Create(System** apSystem);
  friend class Channel;
  friend class Sound;
  friend class DSP;
  friend class ChannelGroup;
  System();
  RESULT FindVoice(int alSlot, uint32_t alGeneration, tVoice** apVoice) const;
  void EndVoice(tVoice& aVoice, bool abStolen);
  void ChooseRealVoices();
  void MixBlock(float* apOut, int alFrames);
  // Mixes alFrames, queueing all but the first alSkip of them on the device.
  void MixAndQueue(uint64_t alFrames, uint64_t alSkip);
  void MixGroup(ChannelGroup* apGroup, int alFrames);
  // Renders the voice into apStereo and, unless null, adds it into apAlsoInto as well. With
  // abDeferHistory the voice only adds itself into apAlsoInto (apStereo is scratch) and keeps
  // what it played for its spectrum history to render when that is read.
  // Given apMono, a mono sound at the same gains on both speakers renders one speaker's samples
  // there instead (alFrames floats, nothing added), and the call returns true; where it can, it
  // runs them through apFirstEffect on the way and sets *apFirstDone.
  bool RenderVoice(tVoice& aVoice, float* apStereo, int alFrames, float* apAlsoInto = nullptr,
                   bool abDeferHistory = false, float* apMono = nullptr, DSP* apFirstEffect = nullptr,
                   bool* apFirstDone = nullptr);
  void SkipVoice(tVoice& aVoice, int alFrames);
  void ForgetDSP(DSP* apDSP);
  void ForgetGroup(ChannelGroup* apGroup);
  void OpenOutput();
  void CloseOutput();

  bool mbInitialised = false;
  int mlSoftwareChannels = 64;
  int mlMaxChannels = 0;
  unsigned mlInitFlags = 0;
  int mlRate = 44100;
  int mlInitCalls = 0;
  SPEAKERMODE mSpeakerMode = SPEAKERMODE_STEREO;
  OUTPUTTYPE mOutput = OUTPUTTYPE_AUTODETECT;
  std::vector<std::unique_ptr<tVoice>> mvVoices;
  std::vector<ChannelGroup*> mvGroups;
  std::vector<DSP*> mvDSPs;
  std::vector<Sound*> mvSounds;
  std::unique_ptr<ChannelGroup> mpMaster;
  std::unique_ptr<DSP> mpHead;
  std::unique_ptr<DSP> mpReverbUnit;
  std::unique_ptr<DSPConnection> mpReverbConnection;
  std::unique_ptr<DSPConnection> mpHeadConnection;
  bool mbReverbOn = false;
  std::vector<float> mvReverbBus;
  VECTOR mvListenerPos, mvListenerVel, mvListenerForward{0, 0, 1}, mvListenerUp{0, 1, 0};
  uint64_t mlPlayCount = 0;
  double mfClock = 0;
  uint64_t mlMixedFrames = 0;
  std::vector<float>* mpCapture = nullptr;
  std::vector<float> mvScratch;
  std::vector<float> mvMono;  // one speaker of a voice whose two are alike
  std::vector<float> mvBlock;
  std::vector<tVoice*> mvAudible;
  uint32_t mlOutputDevice = 0;
  bool mbOwnsAudioSubsystem = false;
};

RESULT System_Create(System** apSystem);

}  // namespace vyke::fmod
