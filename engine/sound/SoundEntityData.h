#pragma once

// cSoundEntityData: the resource behind a sound-entity data file ("snt"): the sound files
// picked at random and how they play. Loaded once per file by the sound-entity manager, which
// owns it and counts its users; never changed after loading except for the last pick.

#include "engine/resources/ResourceBase.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class cSound;

class cSoundEntityData : public iResourceBase, public iScriptableBaseClass {
 public:
  cSoundEntityData(const tString& asName, cResources* apResources, cSound* apSound);
  ~cSoundEntityData() override;

  tString GetScriptableClassName() const override { return "cSoundEntityData"; }

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  // False, with the error logged, when the file doesn't parse or lacks SOUNDS or PROPERTIES.
  bool CreateFromFile(const tWString& asPath);
  // A main sound at random; with abAvoidLast and more than two sounds never the previous pick.
  // Empty when there are none.
  tString GetRandomSoundName(bool abAvoidLast);
  // Loads the sounds ahead of their first play; nothing for streamed data.
  void PreloadSounds(bool abNonBlocking);

  const tStringVec& GetMainSounds() const { return mvMainSounds; }
  float GetVolume() const { return mfVolume; }
  float GetMaxDistance() const { return mfMaxDistance; }
  float GetMinDistance() const { return mfMinDistance; }
  bool GetStream() const { return mbStream; }
  bool GetLoop() const { return mbLoop; }
  bool GetUse3D() const { return mbUse3D; }
  bool GetBlockable() const { return mbBlockable; }
  float GetBlockVolumeMul() const { return mfBlockVolumeMul; }
  int GetPriority() const { return mlPriority; }

 private:
  cResources* mpResources;
  cSound* mpSound;
  tStringVec mvMainSounds;
  int mlLastMainIdx = -1;
  float mfVolume = 1;
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  bool mbStream = false;
  bool mbLoop = false;
  bool mbUse3D = true;
  bool mbBlockable = false;
  float mfBlockVolumeMul = 0.6f;
  int mlPriority = 0;
};

}  // namespace vyke
