#include "engine/graphics/MaterialType.h"

#include "engine/graphics/ProgramComboManager.h"
#include "engine/system/String.h"

namespace vyke {

iMaterialType::iMaterialType(cGraphics* apGraphics, cResources* apResources)
    : mpGraphics(apGraphics), mpResources(apResources) {
  if (apGraphics && apResources)
    mpProgramComboManager = std::make_unique<ProgramComboManager>("", apGraphics, apResources, kMaterialRenderModeNum);
}

iMaterialType::~iMaterialType() = default;

void iMaterialType::SetName(const tString& asName) {
  msName = asName;
  if (mpProgramComboManager) mpProgramComboManager->SetName(asName);
}

bool iMaterialType::HasTypeSpecificProgramVars(eMaterialRenderMode aMode) const {
  return aMode >= 0 && aMode < kMaterialRenderModeNum && mbHasTypeSpecificProgramVars[aMode];
}

void iMaterialType::DestroyProgram(cMaterial*, eMaterialRenderMode, iGpuProgram*) {}
iTexture* iMaterialType::GetTextureForUnit(cMaterial*, eMaterialRenderMode, int) { return nullptr; }
iTexture* iMaterialType::GetRendererTextureForUnit(cMaterial*, eMaterialRenderMode, iRenderer*, int) {
  return nullptr;
}
uint32_t iMaterialType::GetVariantFlags(cMaterial*, eMaterialRenderMode) { return 0; }
iGpuProgram* iMaterialType::GetGpuProgram(cMaterial*, eMaterialRenderMode) { return nullptr; }
uint32_t iMaterialType::GetObjectVariantFlags(eMaterialRenderMode, iRenderable*, iRenderer*) { return 0; }
iGpuProgram* iMaterialType::GetGpuProgramForFlags(eMaterialRenderMode, cMaterial*, uint32_t, iRenderer*) {
  return nullptr;
}
void iMaterialType::LoadVariables(cMaterial*, cResourceVarsObject*) {}
void iMaterialType::GetVariableValues(cMaterial*, cResourceVarsObject*) {}
void iMaterialType::CompileMaterialSpecifics(cMaterial*) {}
cColor iMaterialType::GetDiffuseColorForMode(cMaterial*, eMaterialRenderMode) { return cColor(0, 0, 0, 1); }
cVector4f iMaterialType::GetExtraScalarVector(cMaterial*) { return cVector4f(0, 0, 0, 0); }
float iMaterialType::GetMaterialScalar(cMaterial*) { return 1.0f; }

void iMaterialType::AddVarDecl(const tString& asName, int32_t alType, const tString& asDefault,
                               const tString& asDesc, const tStringVec& avEnumValues) {
  mvVarDecls.push_back({asName, alType, asDefault, asDesc, avEnumValues});
}

void iMaterialType::AddVarFloat(const tString& asName, float afDefault, const tString& asDesc) {
  AddVarDecl(asName, eMaterialVarType_Float, cString::ToString(afDefault), asDesc);
}

void iMaterialType::AddVarVec2(const tString& asName, const cVector2f& avDefault, const tString& asDesc) {
  AddVarDecl(asName, eMaterialVarType_Vec2, cString::ToString(avDefault.x) + " " + cString::ToString(avDefault.y),
             asDesc);
}

void iMaterialType::AddVarVec3(const tString& asName, const cVector3f& avDefault, const tString& asDesc) {
  AddVarDecl(asName, eMaterialVarType_Vec3,
             cString::ToString(avDefault.x) + " " + cString::ToString(avDefault.y) + " " +
                 cString::ToString(avDefault.z),
             asDesc);
}

void iMaterialType::AddVarColor(const tString& asName, const cColor& aDefault, const tString& asDesc) {
  AddVarDecl(asName, eMaterialVarType_Color,
             cString::ToString(aDefault.r) + " " + cString::ToString(aDefault.g) + " " +
                 cString::ToString(aDefault.b) + " " + cString::ToString(aDefault.a),
             asDesc);
}

void iMaterialType::AddVarEnum(const tString& asName, const tString& asDefault, const tStringVec& avValues,
                               const tString& asDesc) {
  AddVarDecl(asName, eMaterialVarType_Enum, asDefault, asDesc, avValues);
}

void iMaterialType::AddVarBool(const tString& asName, bool abDefault, const tString& asDesc) {
  AddVarDecl(asName, eMaterialVarType_Bool, abDefault ? "true" : "false", asDesc);
}

void iMaterialType::Reload() {
  DestroyData();
  LoadData();
}

cMaterialManagerBlankMaterialType* cMaterialManagerBlankMaterialType::GetInstance() {
  static cMaterialManagerBlankMaterialType gBlankType;
  return &gBlankType;
}

}  // namespace vyke
