#pragma once

// iSoundEventSystem: the back end's sound-event system. The back end loads projects and makes
// event data and events; this base keeps the data by name hash, preloads queued groups in the
// background of the frames (the first 151 updates after the last request, then one event every
// 16 updates) and lets go of unused data a few updates apart. Owned by the sound back end.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iMutex;
class iSoundEvent;
class iSoundEventData;
class iSoundEventProject;

class iSoundEventSystem {
 public:
  iSoundEventSystem();
  virtual ~iSoundEventSystem();
  iSoundEventSystem(const iSoundEventSystem&) = delete;
  iSoundEventSystem& operator=(const iSoundEventSystem&) = delete;

  // Once per frame: serves the preload and release queues.
  virtual void Update();
  // The data of the event at that path, owned by the event system; null when it has no such
  // event (the default of a back end without events).
  virtual iSoundEventData* CreateEventData(const tString& asName, int alFlags, bool abNonBlockingLoad) {
    (void)asName;
    (void)alFlags;
    (void)abNonBlockingLoad;
    return nullptr;
  }
  // A new instance of the event, or null; *apRefused is set when the event's playback limit
  // refused it. The event system owns it until DestroyEvent.
  virtual iSoundEvent* CreateEvent(iSoundEventData* apData, bool* apRefused) {
    (void)apData;
    if (apRefused) *apRefused = false;
    return nullptr;
  }
  // Deletes the event, listed or not.
  virtual void DestroyEvent(iSoundEvent* apEvent);
  // The project of that name (its file is found through the resource folders), loaded on first
  // use and owned by the event system; null when it cannot be loaded.
  virtual iSoundEventProject* LoadProject(const tString& asName) {
    (void)asName;
    return nullptr;
  }
  // Queues unused data for release: beyond the first alMaxAmount unused ones (negative: no
  // limit), and any unused longer than alMaxAgeMs (negative: no age limit); both negative does
  // nothing. Preloaded data stays unless abRemovePreloaded is set and it was preloaded by an
  // earlier map load (which also empties the preload queue). With abRemoveUnusedProjects,
  // projects without data go.
  virtual void DestroyUnusedData(int alMaxAmount, int alMaxAgeMs, bool abRemoveUnusedProjects,
                                 bool abRemovePreloaded);

  // Queues every event of the project for preloading.
  void PreloadProject(const tString& asName, bool abNonBlocking);
  // Queues the events of the group at the internal path ("project/group/sub"), and with
  // abSubGroups those of the groups below it.
  void PreloadGroup(const tString& asPath, bool abNonBlocking, bool abSubGroups);

  // The project part of an internal path; empty, logged, for a path without one.
  static tString GetProjectName(const tString& asPath);

  // ---- For the back end ----
  // The system owns the data from now on.
  void AddEventData(iSoundEventData* apData);
  // The system owns the project from now on.
  void AddProject(iSoundEventProject* apProject);
  void AddEvent(iSoundEvent* apEvent) { mlstEvents.push_back(apEvent); }
  // The first data of that name, or null.
  iSoundEventData* FindEventData(const tString& asName) const;
  iSoundEventProject* FindProject(const tString& asName) const;
  const std::list<iSoundEvent*>& GetEvents() const { return mlstEvents; }
  size_t GetEventDataNum() const { return m_mapEventData.size(); }
  size_t GetProjectNum() const { return m_mapProjects.size(); }
  size_t GetPreloadQueueSize() const { return mlstPreloadQueue.size(); }
  size_t GetReleaseQueueSize() const { return mlstReleaseQueue.size(); }

 private:
  void AddGroupToPreloadQueue(iSoundEventProject* apProject, const tString& asGroupPath, bool abNonBlocking,
                              bool abSubGroups);

  std::list<iSoundEvent*> mlstEvents;
  std::multimap<uint32_t, iSoundEventData*> m_mapEventData;
  std::map<tString, iSoundEventProject*> m_mapProjects;
  // Guards the two queues and the countdown.
  std::unique_ptr<iMutex> mpMutex;
  std::list<std::pair<tString, bool>> mlstPreloadQueue;
  std::list<iSoundEventData*> mlstReleaseQueue;
  int mlCountdown = 150;
};

}  // namespace vyke
