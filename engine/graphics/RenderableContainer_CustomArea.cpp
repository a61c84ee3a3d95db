/*
 * Files objects under a flat set of boxes that hang from one root node. Areas have to be added
 * before AddObjectToArea can file anything in them, while Add puts an object in the root itself
 * and needs no area. Adding an area or a root object recomputes the root box, which also serves as
 * the world bounds.
 */
#include "engine/graphics/RenderableContainer_CustomArea.h"

#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

namespace vyke {

cRCNode_Area::cRCNode_Area(const cVector3f& avMin, const cVector3f& avMax) {
  mvMin = avMin;
  mvMax = avMax;
  mvCenter = (avMin + avMax) * 0.5f;
  mfRadius = (avMax - avMin).Length() * 0.5f;
  // Filled so that the frustum walks, which every container may be handed to, test areas rightly.
  UpdateBoxCornersAndPlanes();
}

cRenderableContainer_CustomArea::~cRenderableContainer_CustomArea() { DeleteAreas(); }

void cRenderableContainer_CustomArea::DeleteAreas() {
  // The node destructor leaves its child pointers alone, so the areas have to be freed here.
  for (iRenderableContainerNode* pArea : mRootNode.mlstChildNodes) delete pArea;
  mRootNode.mlstChildNodes.clear();
}

void cRenderableContainer_CustomArea::AddArea(const cVector3f& avMin, const cVector3f& avMax) {
  mRootNode.mlstChildNodes.push_back(new cRCNode_Area(avMin, avMax));
  UpdateRootBox();
}

void cRenderableContainer_CustomArea::UpdateRootBox() {
  // A walk starts at the root, so its box holds the areas and the objects it keeps itself.
  mRootNode.mvMin = cVector3f(kEmptyNodeBoxExtent);
  // With no areas and no root objects the box stays inverted, and so do the world bounds.
  mRootNode.mvMax = cVector3f(-kEmptyNodeBoxExtent);
  for (iRenderableContainerNode* pArea : mRootNode.mlstChildNodes)
    cMath::ExpandAABB(mRootNode.mvMin, mRootNode.mvMax, pArea->mvMin, pArea->mvMax);
  for (iRenderable* pObject : mRootNode.mlstObjects)
    if (cBoundingVolume* pBV = pObject->GetRenderBV()) cMath::ExpandAABB(mRootNode.mvMin, mRootNode.mvMax, pBV->GetMin(), pBV->GetMax());
  mRootNode.UpdateSphereCornersAndPlanes();
  mvWorldMin = mRootNode.mvMin;
  mvWorldMax = mRootNode.mvMax;
}

bool cRenderableContainer_CustomArea::AddObjectToArea(iRenderable* apObject) {
  if (apObject == nullptr || apObject->GetRenderBV() == nullptr) return false;
  const cVector3f vMin = apObject->GetRenderBV()->GetMin();
  const cVector3f vMax = apObject->GetRenderBV()->GetMax();
  if (mRootNode.mlstChildNodes.empty()) return false;

  iRenderableContainerNode* pChosen = nullptr;
  bool bChosenContains = false;
  float fChosenDiagonal = 0;
  for (iRenderableContainerNode* pArea : mRootNode.mlstChildNodes) {
    if (!cMath::CheckAABBIntersection(vMin, vMax, pArea->mvMin, pArea->mvMax)) continue;
    const float fDiagonal = (pArea->mvMax - pArea->mvMin).SqrLength();
    // An area that contains the object beats one that merely overlaps it, whatever their sizes.
    // With squared diagonals of 300 and 1200, the 300 area wins if both contain the object, the
    // 1200 area if both only overlap it. On a tie the earlier area stays.
    if (cMath::CheckAABBInside(vMin, vMax, pArea->mvMin, pArea->mvMax)) {
      if (!bChosenContains || fDiagonal < fChosenDiagonal) {
        pChosen = pArea;
        bChosenContains = true;
        fChosenDiagonal = fDiagonal;
      }
    } else if (!bChosenContains && (pChosen == nullptr || fDiagonal > fChosenDiagonal)) {
      pChosen = pArea;
      fChosenDiagonal = fDiagonal;
    }
  }
  if (pChosen == nullptr) return false;
  msetObjects.insert(apObject);
  pChosen->mlstObjects.push_back(apObject);
  return true;
}

void cRenderableContainer_CustomArea::Add(iRenderable* apObject) {
  if (apObject == nullptr) return;
  mRootNode.mlstObjects.push_back(apObject);
  msetObjects.insert(apObject);
  UpdateRootBox();
}

void cRenderableContainer_CustomArea::Remove(iRenderable* apObject) {
  if (apObject == nullptr) return;
  mRootNode.mlstObjects.remove(apObject);
  // The object does not record which area it is in, so every area's list is searched.
  for (iRenderableContainerNode* pArea : mRootNode.mlstChildNodes) pArea->mlstObjects.remove(apObject);
  msetObjects.erase(apObject);
}

void cRenderableContainer_CustomArea::Reset() {
  DeleteAreas();
  // Objects kept by the root survive a reset, so the box is rebuilt around them.
  UpdateRootBox();
}

}  // namespace vyke
