// The terrain and the camera.

#include "engine/scene/Camera.h"
#include "engine/scene/Terrain.h"
#include "engine/script_api/SceneWorldScriptParts.h"
#include "engine/scene/Entity3D.h"

namespace vyke::world_script {

namespace {

// Enum values pass through as their numbers, unchecked.
void SetProjectionType(int alType, cCamera* apCamera) {
  apCamera->SetProjectionType(static_cast<eProjectionType>(alType));
}
// Script enums travel as ints, so the getters for projection, rotate mode and move mode turn the
// engine's enumerator into its number, and the setters do the reverse. A value set and read back
// keeps its number as long as the camera stores it unchanged.
int GetProjectionType(cCamera* apCamera) { return static_cast<int>(apCamera->GetProjectionType()); }
int GetRotateMode(cCamera* apCamera) { return static_cast<int>(apCamera->GetRotateMode()); }
int GetMoveMode(cCamera* apCamera) { return static_cast<int>(apCamera->GetMoveMode()); }
void SetRotateMode(int alMode, cCamera* apCamera) { apCamera->SetRotateMode(static_cast<eCameraRotateMode>(alMode)); }
void SetMoveMode(int alMode, cCamera* apCamera) { apCamera->SetMoveMode(static_cast<eCameraMoveMode>(alMode)); }
// The first two parameters are results and the last two are inputs; the camera comes last, as the
// binding of free functions here requires.
void UnProject(cVector3f& avPosition, cVector3f& avDirection, const cVector2f& avScreenPos,
               const cVector2f& avVirtualScreenSize, cCamera* apCamera) {
  // The script engine supplies references for the out parameters, whereas the camera writes
  // through pointers, so their addresses are passed on.
  apCamera->UnProject(&avPosition, &avDirection, avScreenPos, avVirtualScreenSize);
}

// Binds the terrain's rows directly, with no adapters. Terrain gets no cast to iEntity3D and no
// entity block, so these rows are the whole of what is registered for it here.
void RegisterTerrain() {
  using T = cTerrain;
  OpenEngineType("cTerrain", &Identity);
  // Gives two kinds of result: the bool comes back as the return value, the height and normal
  // through the out parameters. The string must follow the member function's parameters in order
  // and type, since the compiler does not compare the two.
  RegisterMethod(
      "bool GetWorldPosHeightAndNormal(const cVector3f&in avPosition, float &out afHeight, cVector3f &out avNormal)",
      ScriptMethod(&T::GetWorldPosHeightAndNormal));
  // Takes a start and a size as float vectors and returns the matching pair as integer grid
  // vectors through the last two parameters.
  RegisterMethod(
      "void GetStartAndSizeInTextureGrid(const cVector2f&in avStart, const cVector2f&in avSize, cVector2l&out "
      "avGridStart, cVector2l&out avGridSize)",
      ScriptMethod(&T::GetStartAndSizeInTextureGrid));
  RegisterMethod("void SetCheapMaterial(const tString&in asCheapMaterial, float afCheapMaterialMul)",
                 ScriptMethod(&T::SetCheapMaterial));
  RegisterMethod("void SetGeometryPatchSize(int alX)", ScriptMethod(&T::SetGeometryPatchSize));
  RegisterMethod("int GetGeometryPatchSize()", ScriptMethod(&T::GetGeometryPatchSize));
  RegisterMethod("void SetTexturePatchSize(int alX)", ScriptMethod(&T::SetTexturePatchSize));
  RegisterMethod("int GetTexturePatchSize()", ScriptMethod(&T::GetTexturePatchSize));
  // Both grid counts are offered for reading only, as are the height map size and the specular
  // power below; the patch sizes above have setters as well.
  RegisterMethod("int GetGeometryGridNum()", ScriptMethod(&T::GetGeometryGridNum));
  RegisterMethod("int GetTextureGridNum()", ScriptMethod(&T::GetTextureGridNum));
  RegisterMethod("void SetUnitSize(float afX)", ScriptMethod(&T::SetUnitSize));
  RegisterMethod("float GetUnitSize()", ScriptMethod(&T::GetUnitSize));
  RegisterMethod("void SetMaxHeight(float afX)", ScriptMethod(&T::SetMaxHeight));
  RegisterMethod("float GetMaxHeight()", ScriptMethod(&T::GetMaxHeight));
  RegisterMethod("void SetChangePatchLevelDist(float afX)", ScriptMethod(&T::SetChangePatchLevelDist));
  RegisterMethod("float GetChangePatchLevelDist()", ScriptMethod(&T::GetChangePatchLevelDist));
  RegisterMethod("int GetHeightMapSize()", ScriptMethod(&T::GetHeightMapSize));
  RegisterMethod("float GetMaterialSpecularPower()", ScriptMethod(&T::GetMaterialSpecularPower));
}

// Opens the camera type and binds its rows. Plain values go straight to the member functions,
// while enums and UnProject pass through the adapters above.
void RegisterCamera() {
  using C = cCamera;
  // No cast to iEntity3D follows, so a camera cannot itself be given to AttachEntity or to other
  // methods that expect an entity handle.
  OpenEngineType("cCamera", &Identity);
  // The const after the parentheses lets scripts call the method on a read-only camera handle. Of
  // the camera's rows, only position, velocity, pitch, yaw and roll are declared so; the other
  // getters need a handle that is not const.
  RegisterMethod("const cVector3f& GetPosition()const", ScriptMethod(&C::GetPosition));
  RegisterMethod("void SetPosition(const cVector3f&in avPos)", ScriptMethod(&C::SetPosition));
  RegisterMethod("const cVector3f& GetVelocity()const", ScriptMethod(&C::GetVelocity));
  RegisterMethod("void SetVelocity(const cVector3f&in avVel)", ScriptMethod(&C::SetVelocity));
  RegisterMethod("void MoveForward(float afDist)", ScriptMethod(&C::MoveForward));
  RegisterMethod("void MoveRight(float afDist)", ScriptMethod(&C::MoveRight));
  RegisterMethod("void MoveUp(float afDist)", ScriptMethod(&C::MoveUp));
  RegisterMethod("void SetFOV(float afAngle)", ScriptMethod(&C::SetFOV));
  RegisterMethod("float GetFOV()", ScriptMethod(&C::GetFOV));
  RegisterMethod("void SetAspect(float afSpect)", ScriptMethod(&C::SetAspect));
  RegisterMethod("float GetAspect()", ScriptMethod(&C::GetAspect));
  RegisterMethod("void SetFarClipPlane(float afX)", ScriptMethod(&C::SetFarClipPlane));
  RegisterMethod("float GetFarClipPlane()", ScriptMethod(&C::GetFarClipPlane));
  RegisterMethod("void SetNearClipPlane(float afX)", ScriptMethod(&C::SetNearClipPlane));
  RegisterMethod("float GetNearClipPlane()", ScriptMethod(&C::GetNearClipPlane));
  RegisterMethod("void SetOrthoViewSize(const cVector2f &in avSize)", ScriptMethod(&C::SetOrthoViewSize));
  RegisterMethod("const cVector2f& GetOrthoViewSize()", ScriptMethod(&C::GetOrthoViewSize));
  // The spelling is the same in the script name and the C++ member. Scripts find the method by
  // this string, so correcting it here alone would break those that call it.
  RegisterMethod("void SetInifintiveFarPlane(bool abX)", ScriptMethod(&C::SetInifintiveFarPlane));
  RegisterMethod("bool GetInifintiveFarPlane()", ScriptMethod(&C::GetInifintiveFarPlane));
  // The plus after the handle tells the script engine to add the reference for the returned object
  // itself, so the C++ getter need not. cFrustum has to be a registered type by the time this row
  // runs.
  RegisterMethod("cFrustum@+ GetFrustum()", ScriptMethod(&C::GetFrustum));
  // From here to SetMoveMode the enum rows use the int adapters. The declarations still show the
  // enum types, so scripts write enumerator names rather than bare numbers.
  RegisterMethodObj("void SetProjectionType(eProjectionType aType)", ScriptFunction(&SetProjectionType), true);
  RegisterMethodObj("eProjectionType GetProjectionType()", ScriptFunction(&GetProjectionType), true);
  RegisterMethodObj("eCameraRotateMode GetRotateMode()", ScriptFunction(&GetRotateMode), true);
  RegisterMethodObj("eCameraMoveMode GetMoveMode()", ScriptFunction(&GetMoveMode), true);
  RegisterMethodObj("void SetRotateMode(eCameraRotateMode aMode)", ScriptFunction(&SetRotateMode), true);
  RegisterMethodObj("void SetMoveMode(eCameraMoveMode aMode)", ScriptFunction(&SetMoveMode), true);
  RegisterMethod("void ResetRotation()", ScriptMethod(&C::ResetRotation));
  // Parameters are matched by position, not by name: the second one is called apDirection here and
  // avDirection in the adapter, with no effect. Swapping the first two would exchange position and
  // direction without any error, as both are cVector3f.
  RegisterMethodObj(
      "void UnProject(cVector3f &out avPosition, cVector3f &out apDirection, const cVector2f&in avScreenPos, const "
      "cVector2f&in avVirtualScreenSize)",
      ScriptFunction(&UnProject), true);
  RegisterMethod("void AttachEntity(iEntity3D@ aEntity)", ScriptMethod(&C::AttachEntity));
  RegisterMethod("void RemoveEntity(iEntity3D@ aEntity)", ScriptMethod(&C::RemoveEntity));
  // Returns a cNode3D handle, which means that type must be registered first, like iEntity3D for
  // the two rows above.
  RegisterMethod("cNode3D@ GetAttachmentNode()", ScriptMethod(&C::GetAttachmentNode));
  RegisterMethod("void ClearAttachedEntities()", ScriptMethod(&C::ClearAttachedEntities));
  RegisterMethod("void SetPitch(float afAngle)", ScriptMethod(&C::SetPitch));
  RegisterMethod("void SetYaw(float afAngle)", ScriptMethod(&C::SetYaw));
  RegisterMethod("void SetRoll(float afAngle)", ScriptMethod(&C::SetRoll));
  RegisterMethod("void AddPitch(float afAngle)", ScriptMethod(&C::AddPitch));
  RegisterMethod("void AddYaw(float afAngle)", ScriptMethod(&C::AddYaw));
  RegisterMethod("void AddRoll(float afAngle)", ScriptMethod(&C::AddRoll));
  RegisterMethod("float GetPitch() const", ScriptMethod(&C::GetPitch));
  RegisterMethod("float GetYaw() const", ScriptMethod(&C::GetYaw));
  RegisterMethod("float GetRoll() const", ScriptMethod(&C::GetRoll));
  // Minimum and maximum are set together in one call but read through separate getters; the yaw
  // limits follow the same pattern.
  RegisterMethod("void SetPitchLimits(float afMin, float afMax)", ScriptMethod(&C::SetPitchLimits));
  RegisterMethod("float GetPitchMinLimit()", ScriptMethod(&C::GetPitchMinLimit));
  RegisterMethod("float GetPitchMaxLimit()", ScriptMethod(&C::GetPitchMaxLimit));
  RegisterMethod("void SetYawLimits(float afMin, float afMax)", ScriptMethod(&C::SetYawLimits));
  RegisterMethod("float GetYawMinLimit()", ScriptMethod(&C::GetYawMinLimit));
  RegisterMethod("float GetYawMaxLimit()", ScriptMethod(&C::GetYawMaxLimit));
  RegisterMethod("void SetForward(const cVector3f&in avX)", ScriptMethod(&C::SetForward));
  RegisterMethod("void SetRight(const cVector3f&in avX)", ScriptMethod(&C::SetRight));
  RegisterMethod("void SetUp(const cVector3f&in avX)", ScriptMethod(&C::SetUp));
  RegisterMethod("void SetRotationMatrix(const cMatrixf&in a_mtxRot)", ScriptMethod(&C::SetRotationMatrix));
  // The three direction vectors are declared as returned by value, the matrices below as const
  // references. The return form in the string has to match the member function, because the script
  // engine reads the result accordingly.
  RegisterMethod("cVector3f GetForward()", ScriptMethod(&C::GetForward));
  RegisterMethod("cVector3f GetRight()", ScriptMethod(&C::GetRight));
  RegisterMethod("cVector3f GetUp()", ScriptMethod(&C::GetUp));
  RegisterMethod("const cMatrixf& GetRotationMatrix()", ScriptMethod(&C::GetRotationMatrix));
  RegisterMethod("const cMatrixf& GetViewMatrix()", ScriptMethod(&C::GetViewMatrix));
  RegisterMethod("const cMatrixf& GetMatrix()", ScriptMethod(&C::GetMatrix));
  RegisterMethod("const cMatrixf& GetProjectionMatrix()", ScriptMethod(&C::GetProjectionMatrix));
  RegisterMethod("const cMatrixf& GetMoveMatrix()", ScriptMethod(&C::GetMoveMatrix));
}

}  // namespace

// Opens both types in turn. Neither one's rows name the other, so the order of the two calls
// carries no dependency between them.
void RegisterTerrainAndCameraTypes() {
  RegisterTerrain();
  RegisterCamera();
}

}  // namespace vyke::world_script
