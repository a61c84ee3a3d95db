#pragma once

// cEdManipulatorMaker: installs the edit modes' translate, rotate and scale manipulators as the
// ones the world's object types hand out, drawing with meshes of the given mesh manager.

namespace vyke {

class cMeshManager;
class iEdManipulator;

class cEdManipulatorMaker {
 public:
  // The mesh manager may be null: the handles are then grabbed but drawn without meshes.
  static void Install(cMeshManager* apMeshManager);
  static void Uninstall();
  static iEdManipulator* Make(int alKind);

 private:
  static inline cMeshManager* mpMeshManager = nullptr;
};

}  // namespace vyke
