#pragma once

// iSoundEventData: the description of one sound event of the back end's event system: its
// path, how it plays and its parameters. Owned by the event system; sound entities that play
// the event mark it in use and stamp it with the map load that used it last.

#include <cstdint>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iSoundEventData {
 public:
  explicit iSoundEventData(const tString& asName) : msName(asName) {}
  virtual ~iSoundEventData() = default;

  // The event's internal path.
  const tString& GetName() const { return msName; }

  virtual bool IsOneShot() const = 0;
  virtual bool IsHeadRelative() const = 0;
  virtual float GetMaxDistance() const = 0;
  virtual float GetMinDistance() const = 0;
  // The path of the event's category ("world/ambience").
  virtual tString GetCategoryPath() const { return ""; }
  virtual int GetParamNum() const { return 0; }
  virtual tString GetParamName(int alIndex) const {
    (void)alIndex;
    return "";
  }
  virtual float GetParamMin(int alIndex) const {
    (void)alIndex;
    return 0;
  }
  virtual float GetParamMax(int alIndex) const {
    (void)alIndex;
    return 0;
  }
  virtual void SetDefaultPosition(const cVector3f& avX) { (void)avX; }
  virtual void SetDefaultVolume(float afX) { (void)afX; }
  virtual void SetDefaultOrientation(const cVector3f& avX) { (void)avX; }

  void SetInUse(bool abX) { mbInUse = abX; }
  bool IsInUse() const { return mbInUse; }
  void SetUseStamp(uint32_t alX) { mlUseStamp = alX; }
  uint32_t GetUseStamp() const { return mlUseStamp; }

 private:
  tString msName;
  bool mbInUse = false;
  uint32_t mlUseStamp = 0;
};

}  // namespace vyke
