/*
 * Builds a new action around this object and a given matrix for translation, rotation, scale or
 * world changes; no matrix is set in the code here.
 */
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSurfacePicker.h"

namespace vyke {

iEdAction* iEdScnObject::CreateSetTranslationMatrixAction(const cMatrixf& amtxX) {
  return new cEdActionSetTranslationMatrix(this, amtxX);
}

iEdAction* iEdScnObject::CreateSetRotationMatrixAction(const cMatrixf& amtxX) {
  return new cEdActionSetRotationMatrix(this, amtxX);
}

iEdAction* iEdScnObject::CreateSetScaleMatrixAction(const cMatrixf& amtxX) {
  return new cEdActionSetScaleMatrix(this, amtxX);
}

iEdAction* iEdScnObject::CreateSetWorldMatrixAction(const cMatrixf& amtxX) {
  return new cEdActionSetWorldMatrix(this, amtxX);
}

bool iEdScnObject::CheckSurfaceIntersect(cEdSurfacePicker* apPicker) {
  // A null picker counts as no hit, and the picker does the actual test.
  return apPicker != nullptr && apPicker->CheckObject(this);
}

}  // namespace vyke
