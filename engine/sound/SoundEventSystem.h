#pragma once

#include "engine/system/SystemTypes.h"

namespace vyke {

class iSoundEvent;
class iSoundEventData;
class iSoundEventProject;

// The back end's sound-event system; its owner is the sound back end.
class iSoundEventSystem {
 public:
  virtual ~iSoundEventSystem() = default;

  virtual void Update() = 0;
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
  virtual void DestroyEvent(iSoundEvent* apEvent) { (void)apEvent; }
  // The project of that name (its file is found through the resource folders), loaded on first
  // use and owned by the event system; null when it cannot be loaded.
  virtual iSoundEventProject* LoadProject(const tString& asName) {
    (void)asName;
    return nullptr;
  }
  // Frees event data unused since the map load stamp alMinStamp..alMaxStamp (-1: any) and, with
  // abProjects, projects without data in use.
  virtual void DestroyUnusedData(int alMinStamp, int alMaxStamp, bool abProjects, bool abLog) {
    (void)alMinStamp;
    (void)alMaxStamp;
    (void)abProjects;
    (void)abLog;
  }
};

}  // namespace vyke
