/*
 * Stores AI nodes and answers lookups by index, name, ID and nearness on the x/z plane. AddNode
 * only appends to the owning list; Compile then derives the maps and the grid from it, so index
 * access sees a new node at once while the other queries need a Compile first. An iterator turns a
 * circle into a rectangle of cells and walks those cells in place. It points into the container's
 * grid, so it must not be used after the container is gone or compiled again.
 */
#include "engine/scene/AINodeContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
constexpr int kMaxCellsPerSide = 64;
}

cAINodeContainer::cAINodeContainer(const tString& asName, const tString& asNodeName, const cVector3f& avCollideSize)
    : msName(asName), msNodeName(asNodeName), mvCollideSize(avCollideSize) {}

void cAINodeContainer::AddNode(const tString& asName, int alID, const cVector3f& avPosition) {
  mvNodes.push_back(std::make_unique<cAINode>(asName, alID, avPosition));
}

void cAINodeContainer::Compile() {
  m_mapNodesByName.clear();
  m_mapNodesByID.clear();
  for (const std::unique_ptr<cAINode>& pNode : mvNodes) {
    // emplace keeps the entry already there, so of nodes sharing a name or an ID the one added
    // first is found.
    m_mapNodesByName.emplace(pNode->GetName(), pNode.get());
    m_mapNodesByID.emplace(pNode->GetID(), pNode.get());
  }

  cVector2f vMin(0, 0), vMax(0, 0);
  for (size_t i = 0; i < mvNodes.size(); ++i) {
    const cVector3f& vPos = mvNodes[i]->GetPosition();
    if (i == 0 || vPos.x < vMin.x) vMin.x = vPos.x;
    if (i == 0 || vPos.z < vMin.y) vMin.y = vPos.z;
    if (i == 0 || vPos.x > vMax.x) vMax.x = vPos.x;
    if (i == 0 || vPos.z > vMax.y) vMax.y = vPos.z;
  }
  // 50 nodes give sqrt(25) = 5, a 5 x 5 grid with two nodes per cell on average. No nodes still
  // give one cell, and above 8192 nodes the cap makes the cells fuller instead.
  const int lPerSide = std::clamp(static_cast<int>(std::ceil(std::sqrt(mvNodes.size() / 2.0))), 1, kMaxCellsPerSide);
  mlMaxX = mlMaxZ = lPerSide - 1;
  mvGridOrigin = vMin;
  // The far edge belongs to the last cell, so cells are a little wider than extent / count.
  mfCellWidth = std::max((vMax.x - vMin.x) / lPerSide * 1.0001f, 1e-3f);
  // The minimum keeps the divisions by cell size valid when all nodes share one x or z.
  mfCellDepth = std::max((vMax.y - vMin.y) / lPerSide * 1.0001f, 1e-3f);

  mvCells.assign(static_cast<size_t>(lPerSide * lPerSide), {});
  for (const std::unique_ptr<cAINode>& pNode : mvNodes) {
    const int lX = std::clamp(static_cast<int>((pNode->GetPosition().x - vMin.x) / mfCellWidth), 0, mlMaxX);
    const int lZ = std::clamp(static_cast<int>((pNode->GetPosition().z - vMin.y) / mfCellDepth), 0, mlMaxZ);
    mvCells[CellIndex(lX, lZ)].push_back(pNode.get());
  }
}

cAINode* cAINodeContainer::GetNode(int alIdx) {
  if (alIdx < 0 || alIdx >= GetNodeNum()) {
    Error(eLogLabel_AI, "Node %d does not exist in AI node container '%s' (%d present)!\n", alIdx, msName.c_str(),
          GetNodeNum());
    return nullptr;
  }
  return mvNodes[alIdx].get();
}

cAINode* cAINodeContainer::GetNodeFromName(const tString& asName) {
  auto it = m_mapNodesByName.find(asName);
  return it == m_mapNodesByName.end() ? nullptr : it->second;
}

cAINode* cAINodeContainer::GetNodeFromID(int alID) {
  auto it = m_mapNodesByID.find(alID);
  return it == m_mapNodesByID.end() ? nullptr : it->second;
}

cAINodeIterator* cAINodeContainer::GetNodeIterator(const cVector3f& avPosition, float afRadius) {
  return new cAINodeIterator(this, avPosition, afRadius);
}

cAINodeIterator::cAINodeIterator(cAINodeContainer* apContainer, const cVector3f& avPosition, float afRadius)
    : mpContainer(apContainer), mvPosition(avPosition), mfRadius(afRadius) {
  const cVector2f& vOrigin = apContainer->mvGridOrigin;
  auto cell = [](float afValue, float afSize, int alMax) {
    // Clamping makes a circle outside the grid visit the nearest border cells. With cells 10 wide,
    // an offset of 25 and a radius of 8 span cells 1 to 3.
    return std::clamp(static_cast<int>(std::trunc(afValue / afSize)), 0, alMax);
  };
  mlFirstX = cell(avPosition.x - vOrigin.x - afRadius, apContainer->mfCellWidth, apContainer->mlMaxX);
  mlLastX = cell(avPosition.x - vOrigin.x + afRadius, apContainer->mfCellWidth, apContainer->mlMaxX);
  mlFirstZ = cell(avPosition.z - vOrigin.y - afRadius, apContainer->mfCellDepth, apContainer->mlMaxZ);
  mlLastZ = cell(avPosition.z - vOrigin.y + afRadius, apContainer->mfCellDepth, apContainer->mlMaxZ);
  mlCurrentX = mlFirstX;
  mlCurrentZ = mlFirstZ;
  FindNextCell(true);
}

// Leaves mpCurrentCell null when the rectangle is used up, which is what ends the iteration.
void cAINodeIterator::FindNextCell(bool abIncludeCurrent) {
  mpCurrentCell = nullptr;
  mlListPos = 0;
  bool bFirst = abIncludeCurrent;
  while (mlCurrentZ <= mlLastZ) {
    if (!bFirst) {
      if (++mlCurrentX > mlLastX) {
        mlCurrentX = mlFirstX;
        if (++mlCurrentZ > mlLastZ) return;
      }
    }
    bFirst = false;
    const auto& vCell = mpContainer->mvCells[mpContainer->CellIndex(mlCurrentX, mlCurrentZ)];
    if (!vCell.empty()) {
      mpCurrentCell = &vCell;
      return;
    }
  }
}

bool cAINodeIterator::HasNext() const { return mpCurrentCell != nullptr && !mpCurrentCell->empty(); }

cAINode* cAINodeIterator::Next() {
  if (!HasNext()) return nullptr;
  cAINode* pNode = (*mpCurrentCell)[mlListPos++];
  // Moving on as soon as a cell is used up keeps HasNext right without a search of its own.
  if (mlListPos >= mpCurrentCell->size()) FindNextCell(false);
  return pNode;
}

}  // namespace vyke
