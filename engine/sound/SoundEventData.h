#pragma once

// iSoundEventData: the description of one sound event of the back end's event system: its
// path, how it plays and its parameters. Owned by the event system. Event instances and other
// users count themselves in; the world marks data it preloaded with the map load that did it.

#include <cstdint>
#include <vector>

#include "engine/sound/SoundTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iSoundEventProject;

// One parameter of an event.
struct cSoundEventParamInfo : public iScriptableBaseClass {
  cSoundEventParamInfo() = default;
  cSoundEventParamInfo(const tString& asName, int alIndex, float afMin, float afMax);

  tString GetScriptableClassName() const override { return "cSoundEventParamInfo"; }

  const tString& GetName() const { return msName; }
  int GetIndex() const { return mlIndex; }
  float GetMin() const { return mfMin; }
  float GetMax() const { return mfMax; }

  tString msName;
  uint32_t mlHash = 0;
  int mlIndex = 0;
  float mfMin = 0;
  float mfMax = 0;
};

// The load states of GetLoadState.
enum eSoundEventLoadState { eSoundEventLoadState_Ready = 0, eSoundEventLoadState_Loading = 1, eSoundEventLoadState_Missing = 2 };

class iSoundEventData : public iScriptableBaseClass {
 public:
  // The project's data count includes this data while it lives.
  explicit iSoundEventData(const tString& asName, iSoundEventProject* apProject = nullptr);
  ~iSoundEventData() override;
  // A copy counts itself in the project as well.
  iSoundEventData(const iSoundEventData& aOther);
  iSoundEventData& operator=(const iSoundEventData&) = delete;

  tString GetScriptableClassName() const override { return "iSoundEventData"; }

  // The event's internal path.
  const tString& GetName() const { return msName; }
  iSoundEventProject* GetProject() const { return mpProject; }

  virtual bool IsOneShot() const = 0;
  virtual bool IsHeadRelative() const = 0;
  virtual float GetMaxDistance() const = 0;
  virtual float GetMinDistance() const = 0;
  virtual int GetLoadState() const { return eSoundEventLoadState_Ready; }
  // Fetches the event again after its project was reloaded; true when nothing was to do.
  virtual bool Reload() { return true; }
  virtual bool Is3D() const { return false; }
  virtual int GetMaxPlaybacks() const { return 0; }
  virtual eSoundMaxPlaybacksBehaviour GetMaxPlaybacksBehaviour() const { return eSoundMaxPlaybacksBehaviour_LastEnum; }
  virtual float GetDefaultVolume() const { return 0; }
  // The path of the event's category ("world/ambience").
  virtual tString GetCategoryPath() const { return msCategoryPath; }
  virtual int GetParamNum() const { return static_cast<int>(mvParams.size()); }
  virtual tString GetParamName(int alIndex) const { return ValidParam(alIndex) ? mvParams[alIndex].msName : ""; }
  virtual float GetParamMin(int alIndex) const { return ValidParam(alIndex) ? mvParams[alIndex].mfMin : 0.0f; }
  virtual float GetParamMax(int alIndex) const { return ValidParam(alIndex) ? mvParams[alIndex].mfMax : 0.0f; }
  virtual void SetDefaultPosition(const cVector3f& avX) { (void)avX; }
  virtual void SetDefaultVolume(float afX) { (void)afX; }
  virtual void SetDefaultOrientation(const cVector3f& avX) { (void)avX; }

  // The parameter at the index, or null outside the parameters.
  const cSoundEventParamInfo* GetParam(int alIndex) const { return ValidParam(alIndex) ? &mvParams[alIndex] : nullptr; }
  // Found by name even when two names share a hash.
  const cSoundEventParamInfo* GetParamFromName(const tString& asName) const;
  // Sets the collision flag when two parameters share a hash but not a name.
  void CheckParamHashCollisions();
  bool HasParamHashCollision() const { return mbParamHashCollision; }

  void IncUserCount();
  void DecUserCount() { --mlUserCount; }
  bool HasUsers() const { return mlUserCount > 0; }
  int GetUserCount() const { return mlUserCount; }
  // Milliseconds of application time at the last IncUserCount; 0 when never used.
  uint32_t GetTimeStamp() const { return mlTimeStamp; }
  void SetTimeStamp(uint32_t alX) { mlTimeStamp = alX; }

  int GetReloadCount() const { return mlReloadCount; }

  // Preloaded data, and the map load generation that preloaded it.
  void SetInUse(bool abX) { mbInUse = abX; }
  bool IsInUse() const { return mbInUse; }
  void SetUseStamp(uint32_t alX) { mlUseStamp = alX; }
  uint32_t GetUseStamp() const { return mlUseStamp; }

 protected:
  bool ValidParam(int alIndex) const { return alIndex >= 0 && alIndex < static_cast<int>(mvParams.size()); }

  std::vector<cSoundEventParamInfo> mvParams;
  tString msCategoryPath;
  int mlReloadCount = 0;

 private:
  tString msName;
  iSoundEventProject* mpProject;
  bool mbParamHashCollision = false;
  int mlUserCount = 0;
  uint32_t mlTimeStamp = 0;
  bool mbInUse = false;
  uint32_t mlUseStamp = 0;
};

}  // namespace vyke
