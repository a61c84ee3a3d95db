/*
 * Gives every material type its defaults and the shared code that lays out shader data as plain
 * floats. A derived type declares its variables through the AddVar helpers, which all end in one
 * list of text declarations, and builds its programs in LoadData; Reload runs destroy and load as
 * a pair. When an object is drawn with variant bits of its own, GetGpuProgramForObject joins them
 * to the material's and hands the result to the type's override. The static writers fill a
 * per-view block and per-instance records in 16-byte entries, and the stride check at the end of a
 * record ties what was written to the size announced for it.
 */
#include "engine/graphics/MaterialType.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

iMaterialType::iMaterialType(cGraphics* apGraphics, cResources* apResources)
    : mpGraphics(apGraphics), mpResources(apResources) {
  // The member stays null unless both pointers are given, so code that uses the manager has to
  // test it first, as SetName does.
  if (apGraphics && apResources)
    mpProgramComboManager = std::make_unique<ProgramComboManager>("", apGraphics, apResources, kMaterialRenderModeNum);
}

// Defaulted here and not in the header, because the unique_ptr needs the full ProgramComboManager
// type to delete it and the header only declares that class.
iMaterialType::~iMaterialType() = default;

void iMaterialType::SetName(const tString& asName) {
  msName = asName;
  if (mpProgramComboManager) mpProgramComboManager->SetName(asName);
}

// The mode indexes a fixed array, so a value outside 0 to kMaterialRenderModeNum - 1 answers false
// instead of reading past it.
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
iGpuProgram* iMaterialType::GetGpuProgramForObject(eMaterialRenderMode aMode, iRenderable* apObject,
                                                  iRenderer* apRenderer) {
  if (apObject == nullptr) return nullptr;
  const uint32_t lFlags = GetObjectVariantFlags(aMode, apObject, apRenderer);
  // Zero ends the search before the material is looked at, even if the material has flags of its
  // own. With object bits 0x4 and material bits 0x3, the program asked for below is that of 0x7.
  if (lFlags == 0) return nullptr;
  cMaterial* pMaterial = apObject->GetMaterial();
  // An object without a material adds no bits, but the null pointer is still passed on, so an
  // override of GetGpuProgramForFlags has to cope with a null material.
  const uint32_t lMaterialFlags = pMaterial ? pMaterial->GetVariantFlags(aMode) : 0;
  return GetGpuProgramForFlags(aMode, pMaterial, lFlags | lMaterialFlags, apRenderer);
}

namespace {

// Programs read matrices column by column.
void CopyTransposed(float* apDest, const cMatrixf& a_mtx) {
  const cMatrixf mtxT = a_mtx.GetTranspose();
  // 64 bytes are the sixteen floats of a 4x4 matrix, so each matrix takes 16 float places, or four
  // entries, in the destination.
  std::memcpy(apDest, &mtxT.m[0][0], 64);
}

void CopyInLayout(float* apDest, const cMatrixf& a_mtx, bool abTransposed) {
  if (abTransposed)
    CopyTransposed(apDest, a_mtx);
  else
    std::memcpy(apDest, &a_mtx.m[0][0], 64);
}

// A GUI set's own UV matrix, or the material's UV animation.
void WriteUvMatrix(iRenderable* apObject, cMaterial* apMaterial, float* apDest, bool abTransposed) {
  cMatrixf mtxUv = cMatrixf_Identity;
  // The user data of a GUI set is read as a cMatrixf without a check, so a set must carry either
  // null or a matrix there. The material's UV animation is not consulted for GUI sets at all.
  if (apObject->GetRenderType() == eRenderableType_GuiSet) {
    // A GUI set without a texture matrix of its own draws its texture unmoved.
    if (const void* pData = apObject->GetRenderUserData()) mtxUv = *static_cast<const cMatrixf*>(pData);
  } else if (apMaterial && apMaterial->HasUvAnimation()) mtxUv = apMaterial->GetUvMatrix();
  CopyInLayout(apDest, mtxUv, abTransposed);
}

}  // namespace

// The frustum must not be null. Floats 0 to 100 are written out of the 104 the block holds; the
// last three are left as they were, so a caller that uploads the whole block should clear it
// first.
void iMaterialType::WriteStandardFrameData(float* apDest, const cFrustum* apFrustum, const iRenderer* apRenderer) {
  const cMatrixf& mtxProj = apFrustum->GetProjectionMatrix();
  const cMatrixf& mtxView = apFrustum->GetViewMatrix();
  const cMatrixf mtxViewProj = cMath::MatrixMul(mtxProj, mtxView);
  // Offsets count floats: three matrices from 0, their inverses in the same order from 48, and the
  // scalars from 96. The decal type copies parts of this block by position, so moving a member
  // here changes its data too.
  CopyTransposed(apDest + 0, mtxViewProj);
  CopyTransposed(apDest + 16, mtxProj);
  CopyTransposed(apDest + 32, mtxView);
  CopyTransposed(apDest + 48, cMath::MatrixInverse(mtxViewProj));
  CopyTransposed(apDest + 64, cMath::MatrixInverse(mtxProj));
  CopyTransposed(apDest + 80, cMath::MatrixInverse(mtxView));
  const float fFar = apFrustum->GetFarPlane(), fNear = apFrustum->GetNearPlane();
  // With a near plane of 0.1 and a far plane of 100, the ratio is 0.001 and the reciprocal after
  // it 0.01.
  apDest[96] = fFar;
  apDest[97] = fNear;
  apDest[98] = fNear / fFar;
  apDest[99] = 1.0f / fFar;
  apDest[100] = apRenderer ? apRenderer->GetTimeCount() : 0.0f;
}

int iMaterialType::MatrixLayout(iGpuProgram* apProgram) { return apProgram ? apProgram->GetMatrixLayout() : 1; }

void iMaterialType::WriteInstanceMatrices(iRenderable* apObject, cMaterial* apMaterial, iGpuProgram* apProgram,
                                          float* apModelDest, float* apUvDest, float* apNormalDest) {
  // A program that reads by columns takes the model and UV matrices transposed; the normal
  // matrix (the inverse, not the inverse transpose) is then already in the order it reads.
  const bool bTransposed = MatrixLayout(apProgram) == 1;
  const cMatrixf mtxModel = apObject->mpModelMatrix ? *apObject->mpModelMatrix : cMatrixf_Identity;
  // An inverse stored row after row and read column by column comes out transposed, which gives
  // the inverse transpose that keeps normals perpendicular to a surface under uneven scale. That
  // is why the flag is the opposite of the one used for the other matrices.
  if (apNormalDest) CopyInLayout(apNormalDest, cMath::MatrixInverse3x3(mtxModel, false), !bTransposed);
  CopyInLayout(apModelDest, mtxModel, bTransposed);
  if (apUvDest) WriteUvMatrix(apObject, apMaterial, apUvDest, bTransposed);
}

void iMaterialType::WriteViewInstanceMatrices(iRenderable* apObject, cMaterial* apMaterial, const cFrustum* apFrustum,
                                              float* apModelViewProjDest, float* apUvDest, float* apNormalDest) {
  const cMatrixf mtxModel = apObject->mpModelMatrix ? *apObject->mpModelMatrix : cMatrixf_Identity;
  const cMatrixf& mtxView = apFrustum ? apFrustum->GetViewMatrix() : cMatrixf_Identity;
  // The view-projection product the frustum keeps, which the per-view block holds too.
  const cMatrixf& mtxViewProj = apFrustum ? apFrustum->GetViewProjectionMatrix() : cMatrixf_Identity;
  // The model matrix stands on the right, so a position is taken to world space first and then
  // through the view and projection.
  CopyTransposed(apModelViewProjDest, cMath::MatrixMul(mtxViewProj, mtxModel));
  if (apNormalDest) {
    // Column i of the normal matrix (the inverse transpose) is row i of the inverse; the view's
    // rotation turns each into view space.
    const cMatrixf mtxInverse = cMath::MatrixInverse3x3(mtxModel, false);
    // Each pass writes one entry: row i of the inverse, multiplied by the upper 3x3 of the view,
    // so the view's translation does not shift normals. For a model scaled by 2 along x and an
    // identity view, row 0 is (0.5, 0, 0) and the first entry becomes 0.5, 0, 0, 0.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j)
        apNormalDest[i * 4 + j] = mtxView.m[j][0] * mtxInverse.m[i][0] + mtxView.m[j][1] * mtxInverse.m[i][1] +
                                  mtxView.m[j][2] * mtxInverse.m[i][2];
      // The fourth float carries no data, but it is written so that the entry does not depend on
      // what the destination held before.
      apNormalDest[i * 4 + 3] = 0;
    }
    // This is the z row of view times model; its dot product with (x, y, z, 1) is the view-space
    // z. If the view moves z by -5 without turning and the model stands at z = 2, the last float
    // is 2 - 5 = -3.
    for (int c = 0; c < 4; ++c)
      apNormalDest[12 + c] = mtxView.m[2][0] * mtxModel.m[0][c] + mtxView.m[2][1] * mtxModel.m[1][c] +
                             mtxView.m[2][2] * mtxModel.m[2][c] + mtxView.m[2][3] * mtxModel.m[3][c];
  }
  // The products with the view are made for the column-reading programs alone.
  if (apUvDest) WriteUvMatrix(apObject, apMaterial, apUvDest, true);
}

bool iMaterialType::FinishInstanceRecord(iRenderable* apObject, cMaterial* apMaterial, float* apRecordStart,
                                         float* apWritePos, int alStride) {
  if (apObject->IsSkinnedAndAnimated()) {
    // A negative count is raised to 0, otherwise the write position would move backwards below.
    const int lBones = std::max(apObject->GetBoneTransformCount(), 0);
    const cQuaternion* pBones = apObject->GetBoneTransformData();
    if (pBones && lBones > 0) std::memcpy(apWritePos, pBones, static_cast<size_t>(lBones) * 32);
    // A bone takes 32 bytes, which is 8 floats or two entries, so three bones add 24 floats. The
    // position moves on by the bone count even when there is no bone data to copy, so the stride
    // depends on the count alone.
    apWritePos += lBones * 8;
  }
  return CheckInstanceStride(apObject, apMaterial, apRecordStart, apWritePos, alStride);
}

bool iMaterialType::CheckInstanceStride(iRenderable* apObject, cMaterial* apMaterial, const float* apRecordStart,
                                        const float* apWritePos, int alStride) {
  // The pointers differ by a number of floats, while alStride counts entries of four floats: 52
  // floats make 13 entries. The record is already written when this is compared, so the caller
  // must have made room for it beforehand.
  const int lCount = static_cast<int>((apWritePos - apRecordStart) / 4);
  if (lCount != alStride) {
    Error("Instance stride for Material %s (%d) does not match the stride for the Object %s (%d)\n",
          apMaterial ? apMaterial->GetName().c_str() : "", alStride, apObject->GetRenderName().c_str(), lCount);
    return false;
  }
  return true;
}

uint32_t iMaterialType::ProgramFlags(const iGpuProgram* apProgram) { return apProgram ? apProgram->GetUserValue() : 0; }

float* iMaterialType::WriteEntry(float* apDest, float afX, float afY, float afZ, float afW) {
  apDest[0] = afX;
  apDest[1] = afY;
  apDest[2] = afZ;
  apDest[3] = afW;
  return apDest + 4;
}

float* iMaterialType::WriteLiquidEntry(float* apDest, float afLiquidAmount, float afRendererTime, bool abLoopFade,
                                       const cVector2f& avFadeSpeed, float afEdgeSize, float afDryness) {
  float t = afLiquidAmount;
  // Amounts of -1 or less hold a start time as -1 - start, so this gives the time passed since
  // then: started at 20, the amount is -21, and at renderer time 23 the result is 3. Larger
  // amounts are used as the time directly.
  if (t <= -1.0f) t = t + 1.0f + afRendererTime;
  const float fIn = avFadeSpeed.x;
  const float fOut = avFadeSpeed.y;
  // The loop is a tenth longer than both values together: with 2 and 8 it lasts 11, so a time of
  // 12 becomes 1.
  if (abLoopFade) t = cMath::Modulus(t, (fIn + fOut) * 1.1f);
  // A fade-out value of zero or less means no fade-out: the end is kept a fixed, huge distance
  // ahead of the current time, so it is not reached.
  const float fOutEnd = fOut <= 0 ? t + 1000000.0f : fOut;
  // The first term rises from -1 to 0 during the fade-in; the second falls to 0 at the end time.
  // With 2 and 8, a time of 6 gives 2 and 1. The fade-in divides both terms and must not be zero.
  // The 0.01 keeps an edge size of 0 finite, at 100.
  return WriteEntry(apDest, t / fIn - 1.0f, (fOutEnd - t) / fIn, 1.0f / (afEdgeSize + 0.01f), afDryness * 2.0f);
}

void iMaterialType::NormalizeSwayVector(cVector3f& avVector) {
  const float fLength = std::sqrt(avVector.x * avVector.x + avVector.y * avVector.y + avVector.z * avVector.z);
  // A vector shorter than the limit is left as it is, which avoids a division by zero. (0, 3, 4)
  // has length 5 and becomes (0, 0.6, 0.8).
  if (fLength > 1e-8f) avVector = cVector3f(avVector.x / fLength, avVector.y / fLength, avVector.z / fLength);
}

const char* iMaterialType::ParallaxMethodDefine() const {
  // The tests run from left to right, so a type without a graphics module or low-level graphics
  // gets the simple method and no null pointer is followed.
  const bool bRelief = !kParallaxQualityLow && mpGraphics && mpGraphics->GetLowLevel() &&
                       mpGraphics->GetLowLevel()->GetCaps(eGraphicCaps_ShaderModel_3) != 0;
  return bRelief ? "ParallaxMethod_Relief" : "ParallaxMethod_Simple";
}

// This only declares the variables and their default texts. The base LoadVariables does nothing,
// so a type that calls this has to read the same names itself.
void iMaterialType::AddSwayVars() {
  AddVarBool("SwayActive", false,
             "If the model should sway according to wind properties. NOTE: Heightmap must be used to set the sway "
             "amount for each model part.");
  AddVarBool("SwayForceFieldAffected", true, "If the model is affected by force fields");
  AddVarFloat("SwayFreq", 1, "The frequency of the sway movement.");
  AddVarFloat("SwayAmplitude", 0.1f, "How much the sway offsets the model at maximum (in meters).");
  AddVarFloat("SwaySpeed", 1, "The speed of the sway");
  AddVarVec3("SwayOctaveMuls", cVector3f(0.125f, 0.25f, 1),
             "The sway consists of the three (high - low) different freq movements, this is the factor for each.");
  AddVarFloat("SwayForceFieldMul", 0.3f, "Factor for the force field induced sway.");
  AddVarFloat("SwayForceFieldMax", 0.6f, "The max offset (after adding factor) can that be added from a force field.");
  AddVarFloat("SwayYFreqMul", 0,
              "This can be used so that sway changes along the y-axis. The higher value the more change. 0=off (not "
              "used when SwaySingleDir is on)");
  AddVarBool("SwaySingleDir", false, "If the sway should only be in a single direction.");
  AddVarVec3("SwaySingleDirVector", cVector3f(0, 0, 1), "If sway is only in a single direction, this is the direction!");
  AddVarVec3("SwaySingleSampleVector", cVector3f(1, 0, 0), "The direction of the sampling for the single dir sway.");
}

void iMaterialType::LoadVariables(cMaterial*, cResourceVarsObject*) {}
void iMaterialType::GetVariableValues(cMaterial*, cResourceVarsObject*) {}
void iMaterialType::CompileMaterialSpecifics(cMaterial*) {}
cColor iMaterialType::GetDiffuseColorForMode(cMaterial*, eMaterialRenderMode) { return cColor(0, 0, 0, 1); }
cVector4f iMaterialType::GetExtraScalarVector(cMaterial*) { return cVector4f(0, 0, 0, 0); }
float iMaterialType::GetMaterialScalar(cMaterial*) { return 1.0f; }

void iMaterialType::AddVarDecl(const tString& asName, int32_t alType, const tString& asDefault,
                               const tString& asDesc, const tStringVec& avEnumValues) {
  // Entries are appended in call order with no test for a name already present, so declaring a
  // name twice lists it twice.
  mvVarDecls.push_back({asName, alType, asDefault, asDesc, avEnumValues});
}

void iMaterialType::AddVarFloat(const tString& asName, float afDefault, const tString& asDesc) {
  AddVarDecl(asName, eMaterialVarType_Float, cString::ToString(afDefault), asDesc);
}

void iMaterialType::AddVarVec2(const tString& asName, const cVector2f& avDefault, const tString& asDesc) {
  // Vectors and colours are stored as their components in order with one space between them, here
  // x and then y.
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
  // The default is not compared with avValues, so the caller must pass one of the listed texts.
  AddVarDecl(asName, eMaterialVarType_Enum, asDefault, asDesc, avValues);
}

void iMaterialType::AddVarBool(const tString& asName, bool abDefault, const tString& asDesc) {
  AddVarDecl(asName, eMaterialVarType_Bool, abDefault ? "true" : "false", asDesc);
}

// Both calls are virtual, so the derived type's data is what goes and comes back. The count rises
// between them, so code reached from LoadData already sees the new number; a first LoadData
// outside this method leaves it at 0.
void iMaterialType::Reload() {
  DestroyData();
  ++mlDataLoadCount;
  LoadData();
}

cMaterialManagerBlankMaterialType* cMaterialManagerBlankMaterialType::GetInstance() {
  // Built on the first call and kept until the program ends. The pointer refers to static storage,
  // so a caller must not delete it.
  static cMaterialManagerBlankMaterialType gBlankType;
  return &gBlankType;
}

}  // namespace vyke
