#pragma once

#include "engine/system/SystemTypes.h"
#include "engine/system/Updateable.h"

namespace vyke {

class cGraphics;
class cGui;
class cLipsync;
class cPhysics;
class cScene;
class cScript;
class cSound;
class cSystem;
class iLowLevelGraphics;
class iLowLevelResources;

// The resources module: resource directories, loaders and resource managers. Made by the
// set-up object, owned by the engine. The operations the engine calls are virtual so the
// engine's own library reaches them without linking this one.
class cResources : public iUpdateable {
 public:
  cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics, bool abResourcesFlag);
  ~cResources() override;

  virtual void Init(cGraphics* apGraphics, cSystem* apSystem, cSound* apSound, cScene* apScene, cGui* apGui,
                    cPhysics* apPhysics, cScript* apScript, cLipsync* apLipsync);
  // False, with an error logged, when the file cannot be read.
  virtual bool LoadResourceDirsFile(const tString& asFile, bool abRelativeToFile, bool abSecondFlag);

  iLowLevelResources* GetLowLevel() const { return mpLowLevelResources; }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  bool GetResourcesFlag() const { return mbResourcesFlag; }
  const tStringVec& GetLoadedResourceDirsFiles() const { return mvResourceDirsFiles; }

 private:
  iLowLevelResources* mpLowLevelResources;
  iLowLevelGraphics* mpLowLevelGraphics;
  bool mbResourcesFlag;
  tStringVec mvResourceDirsFiles;
};

}  // namespace vyke
