#pragma once

#include <list>
#include <vector>

#include "engine/system/Updateable.h"

namespace vyke {

class cResources;
class iLowLevelPhysics;
class iPhysicsWorld;

// The physics module on the physics back end. Made by the set-up object, owned by the engine.
class cPhysics : public iUpdateable {
 public:
  explicit cPhysics(iLowLevelPhysics* apLowLevelPhysics);
  ~cPhysics() override;

  virtual void Init(cResources* apResources);

  // A new world the module owns: the back end's, or a recording world while the back end has
  // none. abAddDefaultMaterials is kept for the back end's material set-up.
  iPhysicsWorld* CreateWorld(bool abAddDefaultMaterials);
  // The module owns the world from here on.
  void AddWorld(iPhysicsWorld* apWorld);
  // Removes the world from the module's list and deletes it; null does nothing.
  void DestroyWorld(iPhysicsWorld* apWorld);
  size_t GetWorldNum() const { return mlstWorlds.size(); }

  // Reads the surface-data file (one element per material, found through the resource
  // directories); false, logged, when it is missing or not XML. In this least form only the
  // material names are kept.
  bool LoadSurfaceData(const tString& asFile);
  const tStringVec& GetSurfaceDataNames() const { return mvSurfaceDataNames; }

  iLowLevelPhysics* GetLowLevel() const { return mpLowLevelPhysics; }
  cResources* GetResources() const { return mpResources; }

 private:
  iLowLevelPhysics* mpLowLevelPhysics;
  cResources* mpResources = nullptr;
  std::list<iPhysicsWorld*> mlstWorlds;
  tStringVec mvSurfaceDataNames;
};

}  // namespace vyke
