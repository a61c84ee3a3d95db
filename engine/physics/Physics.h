#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/system/Updateable.h"

namespace vyke {

class cResources;
class iLowLevelPhysics;
class iPhysicsWorld;
class cSurfaceData;
class cHaptic;

// The physics module on the physics back end. Made by the set-up object, owned by the engine.
class cPhysics : public iUpdateable {
 public:
  explicit cPhysics(iLowLevelPhysics* apLowLevelPhysics);
  ~cPhysics() override;

  virtual void Init(cResources* apResources);

  // A new world the module owns: the back end's, or a recording world while the back end has
  // none; with abAddSurfaceData every surface makes its material in it.
  iPhysicsWorld* CreateWorld(bool abAddSurfaceData);
  // The module owns the world from here on.
  void AddWorld(iPhysicsWorld* apWorld);
  // Removes the world from the module's list and deletes it; null does nothing.
  void DestroyWorld(iPhysicsWorld* apWorld);
  // True when the world is one the module holds (made or added here).
  bool HasWorld(const iPhysicsWorld* apWorld) const;
  size_t GetWorldNum() const { return mlstWorlds.size(); }
  const std::list<iPhysicsWorld*>& GetWorlds() const { return mlstWorlds; }

  // Reads the surface-data file (beside the program, else found through the resource
  // directories): one "Material" element per surface, replacing every surface of an earlier
  // load. False, logged, when it is missing or not XML; the earlier surfaces then stay. Effect
  // names that would reach outside the resource folders are refused. With a haptic module that
  // has a back end, each surface also gets its haptic feel from the back end.
  bool LoadSurfaceData(const tString& asFile, cHaptic* apHaptic = nullptr);
  // The same for the file at exactly that path.
  bool LoadSurfaceData(const tWString& asPath, cHaptic* apHaptic = nullptr);
  // The surfaces' names in file order.
  const tStringVec& GetSurfaceDataNames() const { return mvSurfaceDataNames; }
  // A new surface; a name already there keeps its first surface for lookups.
  cSurfaceData* CreateSurfaceData(const tString& asName);
  cSurfaceData* GetSurfaceData(const tString& asName) const;
  // Lets every surface make or update its material in the world, in name order.
  void AddSurfaceDataToWorld(iPhysicsWorld* apWorld);

  // ---- Impact sounds: at most max impacts within the impact duration ----
  void Update(float afTimeStep) override;
  bool CanPlayImpact() const { return static_cast<int>(mlstImpactCounters.size()) < mlMaxImpacts; }
  void AddImpact() { mlstImpactCounters.push_back(0); }
  void SetImpactDuration(float afX) { mfImpactDuration = afX; }
  float GetImpactDuration() const { return mfImpactDuration; }
  void SetMaxImpacts(int alX) { mlMaxImpacts = alX; }
  int GetMaxImpacts() const { return mlMaxImpacts; }

  iLowLevelPhysics* GetLowLevel() const { return mpLowLevelPhysics; }
  // Worlds made from here on come from this back end (null: recording worlds); not owned.
  void SetLowLevelPhysics(iLowLevelPhysics* apLowLevel) { mpLowLevelPhysics = apLowLevel; }
  cResources* GetResources() const { return mpResources; }

 private:
  iLowLevelPhysics* mpLowLevelPhysics;
  cResources* mpResources = nullptr;
  std::list<iPhysicsWorld*> mlstWorlds;
  tStringVec mvSurfaceDataNames;
  std::map<tString, std::unique_ptr<cSurfaceData>> mmapSurfaceData;
  // Surfaces whose name was taken: unreachable by name, kept until the next load.
  std::vector<std::unique_ptr<cSurfaceData>> mvHiddenSurfaceData;
  std::list<float> mlstImpactCounters;
  float mfImpactDuration = 0.4f;
  int mlMaxImpacts = 6;
};

}  // namespace vyke
