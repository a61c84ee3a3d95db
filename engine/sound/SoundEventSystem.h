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
#include <vector>

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iMutex;
class iSoundDSP;
class iSoundEvent;
class iSoundEventData;
class iSoundEventProject;

class iSoundEventSystem : public iScriptableBaseClass {
 public:
  iSoundEventSystem();
  ~iSoundEventSystem() override;

  // Nothing of the system is saved: its data and projects come back from their files.
  tString GetScriptableClassName() const override { return "iSoundEventSystem"; }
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

  // ---- Categories (a back end without events has none) ----
  virtual void SetCategoryVolume(const tString& asCategory, float afVolume) {
    (void)asCategory;
    (void)afVolume;
  }
  // The pitch as a speed factor.
  virtual void SetCategoryPitch(const tString& asCategory, float afPitch) {
    (void)asCategory;
    (void)afPitch;
  }
  virtual float GetCategoryVolume(const tString& asCategory) {
    (void)asCategory;
    return 0;
  }
  virtual float GetCategoryPitch(const tString& asCategory) {
    (void)asCategory;
    return 0;
  }
  virtual bool CategoryExists(const tString& asCategory) {
    (void)asCategory;
    return false;
  }
  // True when the effect was attached to the category's group.
  virtual bool AddCategoryDSP(const tString& asCategory, iSoundDSP* apDSP) {
    (void)asCategory;
    (void)apDSP;
    return false;
  }
  // AddCategoryDSP, and again whenever the category exists again after a project load.
  virtual void AddCategoryDSPPersistent(const tString& asCategory, iSoundDSP* apDSP);
  virtual size_t GetMemoryUsed() { return 0; }
  // Detaches persistent effects whose category is gone and attaches those whose category is back.
  void ReattachPersistentDSPs();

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

  std::vector<std::pair<tString, iSoundDSP*>> mvPersistentDSPs;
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
