#pragma once

// cEdActionEntitySetPose: the undoable change of a mesh's bone pose, "Set mesh <name> pose". It
// finds the mesh through its object's ID at every do and undo, because the object may have
// rebuilt its mesh since; doing it renews the object's modification stamp, undoing it puts the
// old stamp back.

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
  void DoModify() override { Apply(mvNewPose, mlNewModStamp); }
  void UndoModify() override { Apply(mvOldPose, mlOldModStamp); }

 private:
  void Apply(const std::vector<cMatrixf>& avPose, uint64_t alModStamp);

  iEngineMesh* mpMesh;
  uint32_t mlObjectID;
  uint64_t mlOldModStamp = 0;
  uint64_t mlNewModStamp = 0;
  std::vector<cMatrixf> mvOldPose;
  std::vector<cMatrixf> mvNewPose;
};

}  // namespace vyke
