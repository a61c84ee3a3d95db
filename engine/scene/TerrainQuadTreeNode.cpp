/*
 * Builds the nodes of the terrain's quad trees and hands each parent's place down to its
 * quadrants. Children are made through the virtual CreateChildNode, so a tree holds one kind of
 * node throughout, and a parent owns them in mvChildren. PlaceChildren dereferences all four
 * children unchecked, so CreateChildren must have returned true first.
 */
#include "engine/scene/TerrainQuadTreeNode.h"

#include <limits>

namespace vyke {

namespace {

// Cache keys of all texture nodes are drawn from one counter that wraps to 0.
int NextCacheKey() {
  static int slNext = 0;
  const int lKey = slNext;
  // The limit is tested before adding, because going past the largest int would overflow.
  slNext = slNext == std::numeric_limits<int>::max() ? 0 : slNext + 1;
  return lKey;
}

}  // namespace

iTerrainQuadTreeNode::iTerrainQuadTreeNode(iTerrainQuadTreeNode* apParent) : mpTreeParent(apParent) {
  mpParent = apParent;
  // Not drawn until a walk has chosen it.
  mFrustumCollision = eCollision_Outside;
}

iTerrainQuadTreeNode::~iTerrainQuadTreeNode() = default;

bool iTerrainQuadTreeNode::CreateChildren() {
  // Slot 0 stands for all four, which holds because the slots are filled or cleared together.
  if (HasChildren()) return true;
  for (auto& pChild : mvChildren) pChild = CreateChildNode(this);
  // All four or none: a node with some children would be walked into the missing ones.
  for (const auto& pChild : mvChildren)
    if (pChild == nullptr) {
      for (auto& pOther : mvChildren) pOther.reset();
      return false;
    }
  return true;
}

void iTerrainQuadTreeNode::SetBox(const cVector3f& avMin, const cVector3f& avMax) {
  mvMin = avMin;
  mvMax = avMax;
  UpdateSphereCornersAndPlanes();
}

void iTerrainQuadTreeNode::PlaceChildren() {
  const cVector3f vHalf = (mvMax - mvMin) * 0.5f;
  const int lHalfGrid = mlGridSize / 2;
  for (int i = 0; i < 4; ++i) {
    iTerrainQuadTreeNode* pChild = mvChildren[static_cast<size_t>(i)].get();
    // Bit 0 of the index picks the x half and bit 1 the z half, matching the order of GetChild:
    // child 2 gets lX 0 and lZ 1. With grid size 8 at (16, 0) its place is (16, 4), size 4.
    const int lX = i & 1;
    const int lZ = i >> 1;
    const cVector3f vMin(mvMin.x + vHalf.x * static_cast<float>(lX), mvMin.y, mvMin.z + vHalf.z * static_cast<float>(lZ));
    pChild->SetBox(vMin, cVector3f(vMin.x + vHalf.x, mvMax.y, vMin.z + vHalf.z));
    pChild->mfRelSize = mfRelSize / 2;
    pChild->mfRelPosX = mfRelPosX + pChild->mfRelSize * static_cast<float>(lX);
    pChild->mfRelPosZ = mfRelPosZ + pChild->mfRelSize * static_cast<float>(lZ);
    pChild->mlGridSize = lHalfGrid;
    pChild->mlGridPosX = mlGridPosX + lHalfGrid * lX;
    pChild->mlGridPosY = mlGridPosY + lHalfGrid * lZ;
  }
}

void iTerrainQuadTreeNode::ResetContainerLists(bool abAddChildren) {
  // The list holds plain pointers, so emptying it destroys no child.
  mlstChildNodes.clear();
  mlstObjects.clear();
  if (abAddChildren && HasChildren())
    for (auto& pChild : mvChildren) mlstChildNodes.push_back(pChild.get());
}

tTerrainHeapPtr<iTerrainQuadTreeNode> cTerrainGeometryNode::CreateChildNode(iTerrainQuadTreeNode* apParent) {
  return MakeTerrainHeapObject<cTerrainGeometryNode, iTerrainQuadTreeNode>(apParent);
}

cTerrainTextureNode::cTerrainTextureNode(iTerrainQuadTreeNode* apParent) : iTerrainQuadTreeNode(apParent) {
  for (int& lKey : mvCacheKeys) lKey = NextCacheKey();
}

tTerrainHeapPtr<iTerrainQuadTreeNode> cTerrainTextureNode::CreateChildNode(iTerrainQuadTreeNode* apParent) {
  return MakeTerrainHeapObject<cTerrainTextureNode, iTerrainQuadTreeNode>(apParent);
}

}  // namespace vyke
