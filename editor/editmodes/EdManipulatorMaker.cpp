/*
 * Supplies the factory function that iEdManipulator calls to create manipulators by kind. Install
 * stores the mesh manager in a static member because Make is registered as a plain function
 * pointer and has no object to read it from. Make hands the caller a newly allocated manipulator.
 */
#include "editor/editmodes/EdManipulatorMaker.h"

#include "editor/editmodes/LightSizeManipulators.h"
#include "editor/editmodes/RotateManipulator.h"
#include "editor/editmodes/ScaleManipulator.h"
#include "editor/editmodes/TranslateManipulator.h"

namespace vyke {

void cEdManipulatorMaker::Install(cMeshManager* apMeshManager) {
  mpMeshManager = apMeshManager;
  iEdManipulator::SetMaker(&cEdManipulatorMaker::Make);
}

void cEdManipulatorMaker::Uninstall() {
  // Clears the maker only while it is still this one, so a maker set later by other code survives.
  if (iEdManipulator::GetMaker() == &cEdManipulatorMaker::Make) iEdManipulator::SetMaker(nullptr);
  mpMeshManager = nullptr;
}

iEdManipulator* cEdManipulatorMaker::Make(int alKind) {
  switch (alKind) {
    case iEdManipulator::eKind_Translate: return new cTranslateManipulator(mpMeshManager);
    case iEdManipulator::eKind_Rotate: return new cRotateManipulator();
    case iEdManipulator::eKind_Scale: return new cScaleManipulator("GenericScale", mpMeshManager);
    case iEdManipulator::eKind_LightRadius: return new cLightRadiusManipulator(mpMeshManager);
    case iEdManipulator::eKind_LightBoxSize: return new cLightBoxSizeManipulator(mpMeshManager);
    case iEdManipulator::eKind_LightMaskBoxSize: return new cLightMaskBoxSizeManipulator(mpMeshManager);
    // An unlisted kind gives null, which the caller has to expect.
    default: return nullptr;
  }
}

}  // namespace vyke
