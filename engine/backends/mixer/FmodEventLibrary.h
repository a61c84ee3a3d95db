#pragma once

// The event layer of the sound library: event projects read from their ".fev" files (groups of
// events, categories under "master", wave banks of WAV or OGG files), the description of each
// event with its properties and parameters (an info-only event), and playing instances whose
// layers play through the mixer of FmodLibrary.h. Main thread only; instance callbacks run
// inside the calls that cause them (EventSystem::update, getEventBySystemID, EventProject::release).
//
// A project file:
//   <EventProject>  (the project is named after its file: music.fev holds "music")
//     <Categories><Category Name="world"><Category Name="ambience"/></Category></Categories>
//     <WaveBank Name="voices"><Wave Name="theme" File="theme.ogg"/></WaveBank>
//     <Group Name="level1">
//       <Event Name="theme" Category="world/ambience" Volume="1" Pitch="0" Mode="3D" OneShot="false"
//              MaxPlaybacks="2" MaxPlaybacksBehaviour="4" MinDistance="1" MaxDistance="50"
//              HeadRelative="false" SpeakerSpread="0">
//         <Parameter Name="intensity" Min="0" Max="1" Value="0"/>
//         <Property Name="KeyOffParamName" Value="intensity"/>
//         <Layer Wave="voices/theme" Loop="true" Volume="1" Pitch="0" Param="intensity" Min="0" Max="0.5"/>
//       </Event>
//     </Group>
//   </EventProject>
// Wave files are found beside the project file. A layer bound to a parameter plays while the
// parameter's value lies in [Min, Max]; a looping layer holds the event until it is keyed off.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/mixer/FmodLibrary.h"

namespace vyke::fmod {

enum : RESULT {
  // The event's playback limit refused a new instance.
  ERR_EVENT_FAILED = 83,
  ERR_EVENT_NOTFOUND = 84,
  ERR_EVENT_INFOONLY = 85,
};

using EVENT_MODE = unsigned;
constexpr EVENT_MODE EVENT_DEFAULT = 0, EVENT_NONBLOCKING = 0x1, EVENT_INFOONLY = 0x4;

using EVENT_STATE = unsigned;
constexpr EVENT_STATE EVENT_STATE_READY = 0x1, EVENT_STATE_LOADING = 0x2, EVENT_STATE_ERROR = 0x4,
                      EVENT_STATE_PLAYING = 0x8,
                      // The wave data has not been asked for yet.
                      EVENT_STATE_UNLOADED = 0x80;

enum EVENT_PITCHUNITS { EVENT_PITCHUNITS_RAW = 0, EVENT_PITCHUNITS_OCTAVES = 1 };

// Event property indices.
enum EVENTPROPERTY {
  EVENTPROPERTY_VOLUME = 1,
  EVENTPROPERTY_PITCH = 2,
  EVENTPROPERTY_MAX_PLAYBACKS = 12,
  EVENTPROPERTY_MAX_PLAYBACKS_BEHAVIOR = 13,
  EVENTPROPERTY_MODE = 14,
  EVENTPROPERTY_3D_MINDISTANCE = 17,
  EVENTPROPERTY_3D_MAXDISTANCE = 18,
  EVENTPROPERTY_3D_POSITION = 19,
  EVENTPROPERTY_SPEAKERSPREAD = 24,
  EVENTPROPERTY_ONESHOT = 35,
  EVENTPROPERTY_LAST = 36,
};

// Callback types.
enum { EVENT_CALLBACKTYPE_STOLEN = 3, EVENT_CALLBACKTYPE_RELEASED = 7 };

class Event;
class EventCategory;
class EventGroup;
class EventProject;
class EventSystem;
using EVENT_CALLBACK = RESULT (*)(Event* apEvent, int alType, void* apParam1, void* apParam2, void* apUserData);

struct EVENT_INFO {
  unsigned systemid = 0;
  float audibility = 0;
  int positionms = 0;
  // -1 for an event that loops.
  int lengthms = 0;
  int instancesactive = 0;
  int channelsplaying = 0;
};

struct EVENT_WAVEBANKINFO {
  char name[256] = {};
};

struct EVENT_PROJECTINFO {
  // In: room in wavebankinfo. Out: the banks reported.
  int maxwavebanks = 0;
  EVENT_WAVEBANKINFO* wavebankinfo = nullptr;
  int numwavebanks = 0;
};

// ---- What a project file holds ----
struct tEventLayerDef {
  std::string msWave;  // "bank/wave"
  std::string msParam;
  float mfMin = 0, mfMax = 0;
  bool mbLoop = false;
  float mfVolume = 1;
  float mfPitch = 0;  // octaves
};
struct tEventParamDef {
  std::string msName;
  float mfMin = 0, mfMax = 1, mfValue = 0;
};
struct tEventDef {
  std::string msName;
  std::string msCategory;  // below master, "world/ambience"
  float mvFloatProps[EVENTPROPERTY_LAST] = {};
  int mvIntProps[EVENTPROPERTY_LAST] = {};
  std::vector<tEventParamDef> mvParams;
  std::vector<tEventLayerDef> mvLayers;
  std::vector<std::pair<std::string, std::string>> mvUserProps;
};
struct tEventGroupDef {
  std::string msName;
  std::vector<tEventGroupDef> mvGroups;
  std::vector<tEventDef> mvEvents;
};
struct tEventCategoryDef {
  std::string msName;
  std::vector<tEventCategoryDef> mvChildren;
};
struct tWaveBankDef {
  std::string msName;
  std::vector<std::pair<std::string, std::string>> mvWaves;  // name, file
};
struct tEventProjectDef {
  std::string msName;
  std::vector<tEventCategoryDef> mvCategories;
  std::vector<tWaveBankDef> mvBanks;
  std::vector<tEventGroupDef> mvGroups;
};
// Bounds that keep a hostile file from exhausting memory.
constexpr size_t kMaxProjectFileBytes = size_t(16) << 20;
constexpr int kMaxGroupDepth = 32;
// Categories are channel groups the mixer runs through every block: a bounded number of them.
constexpr int kMaxCategories = 1024;
constexpr size_t kMaxEventLayers = 64;

// False with the reason in asError when the file cannot be read or is no event project.
bool ReadEventProjectFile(const std::string& asPath, tEventProjectDef& aOut, std::string& asError);

class EventParameter {
 public:
  RESULT getInfo(int* apIndex, const char** apName);
  RESULT getRange(float* apMin, float* apMax);
  RESULT setValue(float afValue);
  RESULT getValue(float* apValue);
  // Releases the sustain of the event's looping layers: they end at their wave's end.
  RESULT keyOff();

 private:
  friend class Event;
  EventParameter(Event* apEvent, int alIndex) : mpEvent(apEvent), mlIndex(alIndex) {}
  Event* mpEvent;
  int mlIndex;
  float mfValue = 0;
};

class EventCategory {
 public:
  ~EventCategory();
  RESULT getInfo(int* apIndex, const char** apName);
  RESULT getParentCategory(EventCategory** apCategory);
  RESULT setVolume(float afVolume);
  RESULT getVolume(float* apVolume);
  RESULT setPitch(float afPitch, EVENT_PITCHUNITS aUnits);
  RESULT getPitch(float* apPitch, EVENT_PITCHUNITS aUnits);
  RESULT getChannelGroup(ChannelGroup** apGroup);

  const std::string& GetName() const { return msName; }
  // The pitch of this category and those above it, in octaves.
  float GetTotalPitch() const;
  EventCategory* FindChild(const std::string& asName) const;

 private:
  friend class EventSystem;
  friend class Event;
  EventCategory(System* apSystem, const std::string& asName, EventCategory* apParent);
  System* mpSystem;
  std::string msName;
  EventCategory* mpParent;
  int mlIndex = 0;
  float mfVolume = 1;
  float mfPitch = 0;
  ChannelGroup* mpGroup = nullptr;
  std::vector<std::unique_ptr<EventCategory>> mvChildren;
};

// An info-only event (the description shared by its instances, owned by its group) or a playing
// instance (owned by the event system until released).
class Event {
 public:
  ~Event();
  RESULT start();
  RESULT stop(bool abImmediate);
  RESULT setPaused(bool abPaused);
  RESULT getPaused(bool* apPaused);
  RESULT setPitch(float afPitch, EVENT_PITCHUNITS aUnits);
  RESULT getPitch(float* apPitch, EVENT_PITCHUNITS aUnits);
  RESULT setVolume(float afVolume);
  RESULT getVolume(float* apVolume);
  // Ints for behaviour, counts, modes and one-shot; floats for volume, distances and spread.
  RESULT setPropertyByIndex(int alIndex, void* apValue, bool abThisInstance);
  RESULT getPropertyByIndex(int alIndex, void* apValue, bool abThisInstance);
  // A user property of the event, as text.
  RESULT getProperty(const char* asName, const char** apValue, bool abThisInstance);
  RESULT set3DAttributes(const VECTOR* apPos, const VECTOR* apVel, const VECTOR* apOrientation);
  RESULT setReverbProperties(const REVERB_CHANNELPROPERTIES* apProps);
  RESULT getState(EVENT_STATE* apState);
  RESULT getInfo(int* apIndex, const char** apName, EVENT_INFO* apInfo);
  RESULT getNumParameters(int* apNum);
  RESULT getParameterByIndex(int alIndex, EventParameter** apParameter);
  RESULT getCategory(EventCategory** apCategory);
  RESULT getParentGroup(EventGroup** apGroup);
  RESULT getChannelGroup(ChannelGroup** apGroup);
  RESULT setCallback(EVENT_CALLBACK aCallback, void* apUserData);
  // An instance goes back to the system; with abFreeEventData the wave data too.
  RESULT release(bool abFreeEventData, bool abWaitUntilReady);

  bool IsInfoOnly() const { return mpInfo == nullptr; }

 private:
  friend class EventSystem;
  friend class EventGroup;
  friend class EventParameter;
  friend class EventProject;
  Event(EventSystem* apSystem, EventGroup* apGroup, const tEventDef* apDef, Event* apInfo);
  // Logs one line naming the event, its project and the wave, saying why it can't play.
  void ReportWave(const std::string& asWave, const std::string& asProblem) const;
  // Reports and lets go of the waves whose background opening failed.
  void ForgetFailedOpens();
  // The wave data of an info-only event.
  void LoadData(bool abNonBlocking);
  void FreeData();
  bool DataLoading() const;
  // Starts and stops the layers the parameters and state call for, and passes the settings to
  // the voices; marks the end of a started instance whose voices have all ended.
  void Refresh();
  void StopVoices();
  void Notify(int alType);
  float Audibility() const;
  const Event& Info() const { return mpInfo ? *mpInfo : *this; }

  struct tLayer {
    Channel mChannel;
    bool mbStartedOnce = false;
  };

  EventSystem* mpSystem;
  EventGroup* mpGroup;
  const tEventDef* mpDef;
  Event* mpInfo;  // null for the info-only event
  unsigned mlSystemId = 0;
  uint64_t mlOrder = 0;
  float mvFloatProps[EVENTPROPERTY_LAST] = {};
  int mvIntProps[EVENTPROPERTY_LAST] = {};
  std::vector<std::unique_ptr<EventParameter>> mvParams;
  EventCategory* mpCategory = nullptr;
  // Info-only: the wave of each layer, null when missing.
  std::vector<Sound*> mvSounds;
  bool mbDataAsked = false;
  // Instances.
  std::vector<tLayer> mvLayers;
  ChannelGroup* mpChannelGroup = nullptr;
  bool mbStarted = false;
  bool mbPendingStart = false;
  bool mbEnded = false;
  bool mbPaused = false;
  bool mbKeyedOff = false;
  float mfVolume = 1;
  float mfPitch = 0;
  VECTOR mvPos, mvVel, mvOrientation;
  REVERB_CHANNELPROPERTIES mReverb;
  EVENT_CALLBACK mpCallback = nullptr;
  void* mpUserData = nullptr;
};

class EventGroup {
 public:
  RESULT getInfo(int* apIndex, const char** apName);
  // Frees the wave data of the group's event given (its info-only event), or of all its events.
  RESULT freeEventData(Event* apEvent, bool abWaitUntilReady);
  RESULT getNumGroups(int* apNum);
  RESULT getGroupByIndex(int alIndex, bool abCacheEvents, EventGroup** apGroup);
  RESULT getNumEvents(int* apNum);
  RESULT getEventByIndex(int alIndex, EVENT_MODE aMode, Event** apEvent);

  const std::string& GetName() const { return mpDef->msName; }
  EventGroup* FindGroup(const std::string& asName) const;
  Event* FindEvent(const std::string& asName) const;

 private:
  friend class Event;
  friend class EventProject;
  friend class EventSystem;
  EventGroup(EventProject* apProject, const tEventGroupDef* apDef, int alIndex);
  EventProject* mpProject;
  const tEventGroupDef* mpDef;
  int mlIndex;
  std::vector<std::unique_ptr<EventGroup>> mvGroups;
  std::vector<std::unique_ptr<Event>> mvEvents;
};

class EventProject {
 public:
  // Instances of the project's events are taken back (callback type 7) and the project deleted.
  RESULT release();
  RESULT getInfo(EVENT_PROJECTINFO* apInfo);
  // A "/"-separated path of groups below the project.
  RESULT getGroup(const char* asPath, bool abCacheEvents, EventGroup** apGroup);
  RESULT getGroupByIndex(int alIndex, bool abCacheEvents, EventGroup** apGroup);
  RESULT getNumGroups(int* apNum);
  RESULT getMemoryInfo(unsigned alMemoryBits, unsigned alEventMemoryBits, unsigned* apMemoryUsed, void* apDetails);

  const std::string& GetName() const { return mDef.msName; }
  const std::string& GetFolder() const { return msFolder; }
  const tEventProjectDef& GetDef() const { return mDef; }
  EventSystem* GetSystem() const { return mpSystem; }
  // The file of a wave ("bank/wave"), empty when the banks don't have it or it names a file
  // outside the project's folder; apProblem then says which.
  std::string FindWaveFile(const std::string& asWave, std::string* apProblem = nullptr) const;
  size_t GetMemoryUsed() const;

 private:
  friend class Event;
  friend class EventGroup;
  friend class EventSystem;
  EventProject(EventSystem* apSystem, tEventProjectDef&& aDef, const std::string& asFolder);
  ~EventProject();
  EventSystem* mpSystem;
  tEventProjectDef mDef;
  std::string msFolder;
  std::vector<std::unique_ptr<EventGroup>> mvGroups;
};

class EventSystem {
 public:
  RESULT getSystemObject(System** apSystem);
  RESULT init(int alMaxChannels, unsigned alFlags, void* apExtraDriverData, unsigned alEventFlags);
  RESULT load(const char* asPath, void* apLoadInfo, EventProject** apProject);
  // "project/group/.../event", compared without regard to letter case.
  RESULT getEvent(const char* asPath, EVENT_MODE aMode, Event** apEvent);
  RESULT getEventBySystemID(unsigned alSystemId, EVENT_MODE aMode, Event** apEvent);
  // "master", a path below it ("world/ambience") or the name of any category.
  RESULT getCategory(const char* asName, EventCategory** apCategory);
  RESULT getMemoryInfo(unsigned alMemoryBits, unsigned alEventMemoryBits, unsigned* apMemoryUsed, void* apDetails);
  RESULT setReverbProperties(const REVERB_PROPERTIES* apProps);
  RESULT set3DListenerAttributes(int alListener, const VECTOR* apPos, const VECTOR* apVel, const VECTOR* apForward,
                                 const VECTOR* apUp);
  // Refreshes every instance, then mixes what the clock has advanced.
  RESULT update();
  RESULT release();

  size_t GetInstanceNum() const { return mvInstances.size(); }

 private:
  friend RESULT EventSystem_Create(EventSystem** apEventSystem);
  friend class Event;
  friend class EventCategory;
  friend class EventGroup;
  friend class EventProject;
  friend class EventParameter;
  EventSystem();
  ~EventSystem();
  EventCategory* CategoryFromPath(const std::string& asPath, bool abCreate);
  void AddCategories(EventCategory* apParent, const std::vector<tEventCategoryDef>& avDefs);
  RESULT CreateInstance(Event* apInfo, EVENT_MODE aMode, Event** apEvent);
  void DestroyInstance(Event* apEvent);
  void ForgetProject(EventProject* apProject);

  System* mpSystem = nullptr;
  std::unique_ptr<EventCategory> mpMaster;
  std::vector<EventProject*> mvProjects;
  std::vector<Event*> mvInstances;
  std::map<unsigned, Event*> m_mapInfos;
  unsigned mlNextSystemId = 1;
  int mlCategoryNum = 1;
  uint64_t mlInstanceOrder = 0;
};

RESULT EventSystem_Create(EventSystem** apEventSystem);

}  // namespace vyke::fmod
