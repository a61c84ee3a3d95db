#pragma once

// AI nodes: named points of a level that game AI uses as path positions, kept in containers of
// one node type with a grid over the x/z plane for queries near a position. The world owns its
// containers; scripts hold iterators by handle.

#include <map>
#include <memory>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// What a free-path test between two points skips: a bit set.
enum eAIFreePathFlag {
  eAIFreePathFlag_SkipStatic = 1,
  eAIFreePathFlag_SkipDynamic = 2,
  eAIFreePathFlag_SkipVolatile = 4,
};

class cAINode {
 public:
  cAINode(const tString& asName, int alID, const cVector3f& avPosition)
      : msName(asName), mlID(alID), mvPosition(avPosition) {}

  const tString& GetName() const { return msName; }
  int GetID() const { return mlID; }
  const cVector3f& GetPosition() const { return mvPosition; }

 private:
  tString msName;
  int mlID;
  cVector3f mvPosition;
};

class cAINodeIterator;

class cAINodeContainer {
 public:
  cAINodeContainer(const tString& asName, const tString& asNodeName, const cVector3f& avCollideSize);

  // Nodes added after the last Compile are found once Compile runs again.
  void AddNode(const tString& asName, int alID, const cVector3f& avPosition);
  // Builds the lookups and the grid: about two nodes per cell, at most 64 cells per side.
  void Compile();

  int GetNodeNum() const { return static_cast<int>(mvNodes.size()); }
  cAINode* GetNode(int alIdx);
  cAINode* GetNodeFromName(const tString& asName);
  cAINode* GetNodeFromID(int alID);
  // Every node of the grid cells the circle touches, farther ones included; the caller
  // releases the iterator.
  cAINodeIterator* GetNodeIterator(const cVector3f& avPosition, float afRadius);

  const tString& GetName() const { return msName; }
  const tString& GetNodeName() const { return msNodeName; }
  const cVector3f& GetCollideSize() const { return mvCollideSize; }

 private:
  friend class cAINodeIterator;

  int CellIndex(int alX, int alZ) const { return alX + alZ * (mlMaxX + 1); }

  tString msName;
  tString msNodeName;
  cVector3f mvCollideSize;
  // Each node on its own, so the lookups and cells keep pointing at it while more are added.
  std::vector<std::unique_ptr<cAINode>> mvNodes;
  std::map<tString, cAINode*> m_mapNodesByName;
  std::map<int, cAINode*> m_mapNodesByID;
  int mlMaxX = 0;
  int mlMaxZ = 0;
  float mfCellWidth = 1;
  float mfCellDepth = 1;
  cVector2f mvGridOrigin = cVector2f(0, 0);
  std::vector<std::vector<cAINode*>> mvCells = std::vector<std::vector<cAINode*>>(1);
};

class cAINodeIterator : public iScriptableReferenceClass {
 public:
  // Over no container: HasNext is false at once.
  cAINodeIterator() : mpContainer(nullptr), mvPosition(0, 0, 0), mfRadius(0) {}
  cAINodeIterator(cAINodeContainer* apContainer, const cVector3f& avPosition, float afRadius);

  tString GetScriptableClassName() const override { return "cAINodeIterator"; }

  bool HasNext() const;
  // The current node, then moves on; null when finished.
  cAINode* Next();

 private:
  // From the current cell on, column first, to the first cell that holds a node.
  void FindNextCell(bool abIncludeCurrent);

  cAINodeContainer* mpContainer;
  cVector3f mvPosition;
  float mfRadius;
  int mlFirstX = 0, mlFirstZ = 0, mlLastX = 0, mlLastZ = 0;
  int mlCurrentX = 0, mlCurrentZ = 0;
  const std::vector<cAINode*>* mpCurrentCell = nullptr;
  size_t mlListPos = 0;
};

}  // namespace vyke
