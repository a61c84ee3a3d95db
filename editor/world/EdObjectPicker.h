#pragma once

// cEdObjectPicker: runs a pick method with a pick filter over the objects of the editor's world
// as one viewport sees them (those of its camera's frustum, or a list the caller gives for one
// update), and keeps the nearest hit per picked object, nearest first. The method and the filter
// belong to the caller.

#include <list>
#include <map>
#include <vector>

#include "editor/world/EdPickMethod.h"

namespace vyke {

class cRendererCallbackFunctions;
class iEdScnWorld;

class cEdObjectPicker {
 public:
  explicit cEdObjectPicker(iEdScnWorld* apWorld) : mpWorld(apWorld) {}
  virtual ~cEdObjectPicker() = default;

  virtual void Pick();
  // What the picker found, drawn for the one placing with it; nothing here.
  virtual void Draw(cRendererCallbackFunctions* apFunctions) { (void)apFunctions; }

  // Each result's hit point as a green sphere of radius 2, the last result's triangle in green
  // lines, then what Draw adds.
  void DrawDebug(cRendererCallbackFunctions* apFunctions);

  void SetFilter(cUIPickFilter* apFilter);
  void SetPickMethod(cUIPickMethod* apMethod);
  // The viewport picked in; without one the editor's focused viewport.
  void SetViewport(cEdViewport* apViewport);
  cEdViewport* GetPickViewport() const;
  // Only these objects are tested, for the next update alone; the list stays the caller's.
  void SetCandidates(const std::vector<iEdScnObject*>* apCandidates) {
    mpCandidates = apCandidates;
    mbStale = true;
  }
  void AddExcludedObject(iEdScnObject* apObject) { mlstExcluded.push_back(apObject); }
  void ClearExcludedObjects() { mlstExcluded.clear(); }
  void SetStale() { mbStale = true; }
  bool IsStale() const { return mbStale; }

  // Picks again when stale.
  void Update();
  int GetResultNum() const { return static_cast<int>(mvResults.size()); }
  const cEdPickResult* GetResult(int alIndex) const;
  iEdScnObject* GetFirstObject() const { return mvResults.empty() ? nullptr : mvResults.front().mpObject; }
  cUIPickFilter* GetFilter() const { return mpFilter; }
  cUIPickMethod* GetPickMethod() const { return mpMethod; }
  iEdScnWorld* GetWorld() const { return mpWorld; }

 protected:
  iEdScnWorld* mpWorld;
  cUIPickFilter* mpFilter = nullptr;
  cUIPickMethod* mpMethod = nullptr;
  cEdViewport* mpViewport = nullptr;
  const std::vector<iEdScnObject*>* mpCandidates = nullptr;
  std::list<iEdScnObject*> mlstExcluded;
  std::vector<cEdPickResult> mvResults;
  std::map<iEdScnObject*, cEdPickResult> mmapResults;
  bool mbStale = true;
};

}  // namespace vyke
