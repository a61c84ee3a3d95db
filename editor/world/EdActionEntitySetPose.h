#pragma once

// cEdActionEntitySetPose: the undoable change of a mesh's bone pose. It finds the mesh through
// its object's ID at every do and undo, because the object may have rebuilt its mesh since.

#include <cstdint>
#include <vector>

#include "editor/world/EdActionWorldModifier.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class iEngineMesh;

class cEdActionEntitySetPose : public iEdActionWorldModifier {
 public:
  cEdActionEntitySetPose(iEngineMesh* apMesh, const std::vector<cMatrixf>& avPose);

  // False without a mesh entity, or for a pose that does not hold one matrix per bone.
  bool Create() override;
  void DoModify() override { Apply(mvNewPose); }
  void UndoModify() override { Apply(mvOldPose); }

 private:
  void Apply(const std::vector<cMatrixf>& avPose);

  iEngineMesh* mpMesh;
  uint32_t mlObjectID;
  std::vector<cMatrixf> mvOldPose;
  std::vector<cMatrixf> mvNewPose;
};

}  // namespace vyke
