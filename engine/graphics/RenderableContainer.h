#pragma once

// The spatial containers of a world's renderables, which the renderers cull. A container holds
// its objects without owning them; the world owns the containers. Main thread only.
// These keep the set of held objects; the spatial trees over them are built with the renderers.

#include <memory>
#include <set>

#include "engine/system/MathTypes.h"

namespace vyke {

class cJobManager;
class iRenderable;

using tRenderableSet = std::set<iRenderable*>;

class iRenderableContainer {
 public:
  virtual ~iRenderableContainer() = default;

  // False when the object is null or already held.
  virtual bool Add(iRenderable* apRenderable);
  // False when the object is not held.
  virtual bool Remove(iRenderable* apRenderable);
  virtual void Compile() {}

  const tRenderableSet& GetObjects() const { return msetObjects; }
  bool Contains(iRenderable* apRenderable) const { return msetObjects.count(apRenderable) != 0; }

 protected:
  tRenderableSet msetObjects;
};

// The container of static renderables: a hashed grid of cells of the given size.
class cRenderableContainer_HashTree : public iRenderableContainer {
 public:
  cRenderableContainer_HashTree(const cVector3f& avCellSize, int alMinLevel, int alMaxLevel)
      : mvCellSize(avCellSize), mlMinLevel(alMinLevel), mlMaxLevel(alMaxLevel) {}

  const cVector3f& GetCellSize() const { return mvCellSize; }

 private:
  cVector3f mvCellSize;
  int mlMinLevel;
  int mlMaxLevel;
};

// The container of dynamic renderables: a tree of boxes that follows moving objects.
class cRenderableContainer_DynBoxTree : public iRenderableContainer {};

// The container of a compiled world; it adopts a main container for the static level geometry.
class cRenderableContainer_Manager : public iRenderableContainer {
 public:
  explicit cRenderableContainer_Manager(cJobManager* apJobManager) : mpJobManager(apJobManager) {}

  // The manager owns the main container.
  void SetMainContainer(cRenderableContainer_HashTree* apContainer) { mpMainContainer.reset(apContainer); }
  cRenderableContainer_HashTree* GetMainContainer() const { return mpMainContainer.get(); }
  void SetMainContainerVisible(bool abX) { mbMainContainerVisible = abX; }
  bool GetMainContainerVisible() const { return mbMainContainerVisible; }

 private:
  cJobManager* mpJobManager;
  std::unique_ptr<cRenderableContainer_HashTree> mpMainContainer;
  bool mbMainContainerVisible = true;
};

}  // namespace vyke
