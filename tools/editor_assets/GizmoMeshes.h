#pragma once

// cGizmoMeshes: the meshes of the transform handles, built in code and written as COLLADA
// documents: "translate_axis.dae" (an arrow from 0 to 1 along +Y), "scale_axis.dae" (a rod with
// a box at its end, 0 to 1 along +Y) and "rotation_tool.dae" (three rings of radius 1 around
// the origin, across X, Y and Z, one sub-mesh each in that order), and the material
// "editor_rect.mat" of the translate handle's plane squares.

#include <string>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cGizmoMeshes {
 public:
  // The rings' tube, as thick as the one the rotate handle is grabbed by.
  static constexpr float kRingTubeRadius = 0.06f;

  static const tStringVec& MeshNames();
  // The COLLADA text of the mesh of that name; empty for a name not in the list.
  static std::string CreateDocument(const tString& asName);
  // Every mesh and the material into the folder; false, each failure logged, when one failed.
  static bool WriteAll(const tWString& asFolder);
};

}  // namespace vyke
