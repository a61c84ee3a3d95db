#pragma once

// The nodes of the terrain's two quad trees: iTerrainQuadTreeNode, a renderable-container node
// with its place in the terrain (relative position and size, grid cell and size, level) and four
// children, with cTerrainGeometryNode (drawn as patches) and cTerrainTextureNode (one generated
// texture tile each). Owned by their parent; the roots by the terrain.

#include <array>
#include <memory>

#include "engine/graphics/RenderableContainerNode.h"
#include "engine/scene/TerrainMemory.h"

namespace vyke {

class iTerrainQuadTreeNode : public iRenderableContainerNode {
 public:
  explicit iTerrainQuadTreeNode(iTerrainQuadTreeNode* apParent);
  ~iTerrainQuadTreeNode() override;

  // A new node of the own kind under apParent, on the terrain's heap.
  virtual tTerrainHeapPtr<iTerrainQuadTreeNode> CreateChildNode(iTerrainQuadTreeNode* apParent) = 0;

  iTerrainQuadTreeNode* GetParent() const { return mpTreeParent; }
  // Order: (x low, z low), (x high, z low), (x low, z high), (x high, z high); null without.
  iTerrainQuadTreeNode* GetChild(int alIdx) const { return mvChildren[static_cast<size_t>(alIdx)].get(); }
  bool HasChildren() const { return mvChildren[0] != nullptr; }
  // Makes the four children unless they exist; false, with none, when memory ran out.
  bool CreateChildren();

  // The box (x-z quadrant of the parent's box, the given y range) with centre, radius, corners
  // and planes refreshed.
  void SetBox(const cVector3f& avMin, const cVector3f& avMax);
  // Gives the children their quadrants of this node's box, relative and grid places.
  void PlaceChildren();
  // Empties the child-node and object lists; with abAddChildren the children go back in.
  void ResetContainerLists(bool abAddChildren);

  float mfRelPosX = 0;
  float mfRelPosZ = 0;
  float mfRelSize = 1;
  int mlGridPosX = 0;
  int mlGridPosY = 0;
  int mlGridSize = 1;
  int mlLevel = 0;

 private:
  iTerrainQuadTreeNode* mpTreeParent;
  std::array<tTerrainHeapPtr<iTerrainQuadTreeNode>, 4> mvChildren;
};

class cTerrainGeometryNode : public iTerrainQuadTreeNode {
 public:
  explicit cTerrainGeometryNode(iTerrainQuadTreeNode* apParent) : iTerrainQuadTreeNode(apParent) {}
  tTerrainHeapPtr<iTerrainQuadTreeNode> CreateChildNode(iTerrainQuadTreeNode* apParent) override;

  cTerrainGeometryNode* GetGeometryChild(int alIdx) const { return static_cast<cTerrainGeometryNode*>(GetChild(alIdx)); }

  float mfSqrLodDistance = 0;
};

// The kinds of texture generated for each tile, one cache key each.
inline constexpr int kTerrainTextureKindNum = 5;

class cTerrainTextureNode : public iTerrainQuadTreeNode {
 public:
  explicit cTerrainTextureNode(iTerrainQuadTreeNode* apParent);
  tTerrainHeapPtr<iTerrainQuadTreeNode> CreateChildNode(iTerrainQuadTreeNode* apParent) override;

  cTerrainTextureNode* GetTextureChild(int alIdx) const { return static_cast<cTerrainTextureNode*>(GetChild(alIdx)); }
  int GetCacheKey(int alKind) const { return mvCacheKeys[static_cast<size_t>(alKind)]; }

  // The frame in which the cache last used the tile; -1 before.
  int mlLastFrame = -1;
  int mlLevelCopy = 0;
  bool mbDirty = false;
  bool mbReflection = false;

 private:
  std::array<int, kTerrainTextureKindNum> mvCacheKeys;
};

}  // namespace vyke
