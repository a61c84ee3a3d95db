#pragma once

// cRenderableContainer_CustomArea: groups renderables by boxes a level designer placed (the
// map's static-combo areas), so the map loader can merge the objects of each area. Flat: the
// root's children are the areas. Objects are not owned; the areas are.

#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"

namespace vyke {

class cRCNode_Area : public iRenderableContainerNode {
 public:
  cRCNode_Area() = default;
  cRCNode_Area(const cVector3f& avMin, const cVector3f& avMax);
};

class cRenderableContainer_CustomArea : public iRenderableContainer {
 public:
  cRenderableContainer_CustomArea() = default;
  ~cRenderableContainer_CustomArea() override;

  void AddArea(const cVector3f& avMin, const cVector3f& avMax);
  // Files the object in the smallest area that holds it, else the largest it overlaps; false
  // (and not filed) when it touches none.
  bool AddObjectToArea(iRenderable* apObject);

  void Add(iRenderable* apObject) override;
  void Remove(iRenderable* apObject) override;
  iRenderableContainerNode* GetRoot() override { return &mRootNode; }
  cRenderableSet* GetObjectSet() override { return &msetObjects; }
  void Compile() override {}
  void RenderDebug(iRenderFunctions* apFunctions, cFrustum* apFrustum) override {
    (void)apFunctions, (void)apFrustum;
  }
  void Reset() override;
  cMatrixf* GetFirstTransform() override { return nullptr; }
  cMatrixf* GetSecondTransform() override { return nullptr; }
  bool IsLimitedToArea() override { return true; }
  cVector3f GetWorldMin() override { return mvWorldMin; }
  cVector3f GetWorldMax() override { return mvWorldMax; }

 private:
  void DeleteAreas();
  void UpdateRootBox();

  cRCNode_Area mRootNode;
  cRenderableSet msetObjects;
  cVector3f mvWorldMin = cVector3f(0);
  cVector3f mvWorldMax = cVector3f(0);
};

}  // namespace vyke
