/*
 * Puts a lens flare into the editor: the type declares the properties, its data creates the live
 * object, and the object builds an icon wrapper that creates and destroys the engine flare.
 * Property calls arrive by id and value type; each setter stores the value in the object and then
 * passes it to the engine flare if there is one, while the getters answer from the stored copy.
 * The object therefore works without an engine flare. The drawing half shows the occlusion source
 * box, a direction arrow and the guide cones while the flare is selected.
 */
#include "editor/world/EdObjLensFlare.h"

#include <cmath>

#include "editor/framework/EdLoader.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/World.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr float kPi = 3.14159265358979f;

// The index is cast as it stands, so the order of the sub-types here must stay the order of
// eLensFlareType.
eLensFlareType EngineSubType(int alIndex) { return static_cast<eLensFlareType>(alIndex); }

// Turns a property id into a sub-type index, or -1 when the id belongs to something else. With
// eProp_SubType at 1000 and three sub-types, 1002 gives 2 and 1003 gives -1. Ids are only unique
// within one value type, so this may be asked only for value types that have a property per
// sub-type: as an int, 1000 is the multi-iris seed.
int SubTypeOf(int alId) {
  const int lIndex = alId - cTypeLensFlare::eProp_SubType;
  return lIndex >= 0 && lIndex < cTypeLensFlare::kSubTypes ? lIndex : -1;
}

}  // namespace

// The range is checked before the cast to size_t, where a negative index would turn into a huge
// one.
tString LensFlareSubTypeName(int alIndex) {
  return alIndex >= 0 && alIndex < cTypeLensFlare::kSubTypes ? gvLensFlarePartNames[static_cast<size_t>(alIndex)]
                                                             : tString();
}

// Both angles are full opening angles in radians. Inner 1 and outer 2 show both cones; inner 2 and
// outer 2 show only the outer one, since the inner must be strictly smaller. At pi a cone has
// opened into a flat plane and its slope has no finite value, so from there on no cone is drawn.
cLensFlareCones LensFlareConesToDraw(float afInnerFOV, float afOuterFOV) {
  cLensFlareCones cones;
  cones.mbInner = afInnerFOV > 0 && afInnerFOV < afOuterFOV && afInnerFOV < kPi;
  cones.mbOuter = afOuterFOV > 0 && afOuterFOV < kPi;
  return cones;
}

// ---- Type and data ----

cTypeLensFlare::cTypeLensFlare() : iEdScnObjType(u"LensFlare", "LensFlare") {
  // A flare has no scale handle, which goes with SetWorldMatrix below keeping the scale it already
  // has.
  SetScaleManipulatorMode(eScaleMode_None);
  // The four properties of a sub-type share one id and are told apart by value type alone:
  // sub-type 2 has "Active", "Material", "Size" and "Color" all under 1002. Another bool, string,
  // vector2 or colour property must therefore stay clear of 1000 to 1002.
  for (int i = 0; i < kSubTypes; ++i) {
    const tString sName = LensFlareSubTypeName(i);
    AddBoolProperty(eProp_SubType + i, "Active" + sName, false, 1, true);
    AddStringProperty(eProp_SubType + i, "Material" + sName, "", 1, true);
    AddVec2fProperty(eProp_SubType + i, "Size" + sName, cVector2f(0.125f, 0.125f), 1, true);
    AddColorProperty(eProp_SubType + i, "Color" + sName, cColor(1, 1, 1, 1), 1, true);
  }
  AddIntProperty(eProp_MultiIrisSeed, "MultiIrisSeed", 0, 1, true);
  AddIntProperty(eProp_MultiIrisCount, "MultiIrisCount", 16, 1, true);
  AddBoolProperty(eProp_UseParentMeshForOcclusion, "UseParentMeshForOcclusion", true, 1, true);
  AddBoolProperty(eProp_ShrinkWhenOccluded, "ShrinkWhenOccluded", true, 1, true);
  AddBoolProperty(eProp_MulMultiIrisWithGlare, "MulMultiIrisWithGlare", true, 1, true);
  AddVec3fProperty(eProp_SourceSize, "SourceSize", cVector3f(0.5f, 0.5f, 0.5f), 1, true);
  // Radians. At a full circle neither cone passes LensFlareConesToDraw, so a flare with these two
  // values shows only its arrow and source box.
  AddFloatProperty(eProp_InnerFOV, "InnerFOV", 2 * kPi, 1, true);
  AddFloatProperty(eProp_OuterFOV, "OuterFOV", 2 * kPi, 1, true);
  AddFloatProperty(eProp_GlareBrightness, "GlareBrightness", 0.5f, 1, true);
  AddFloatProperty(eProp_GlareFOV, "GlareFOV", kPi, 1, true);
  AddFloatProperty(eProp_GlareStareAt, "GlareStareAt", 0.0f, 1, true);
  AddFloatProperty(eProp_SizeChangeBasedOnDistance, "SizeChangeBasedOnDistance", 0.0f, 1, true);
  AddVec2fProperty(eProp_MultiIrisTextureAtlasGrid, "MultiIrisTextureAtlasGrid", cVector2f(1, 1), 1, true);
  AddVec2fProperty(eProp_RangeMax, "RangeMax", cVector2f(-1, -1), 1, true);
  AddVec2fProperty(eProp_RangeMin, "RangeMin", cVector2f(-1, -1), 1, true);
  AddVec2fProperty(eProp_GlareRange, "GlareRange", cVector2f(-1, -1), 1, true);
  AddFloatProperty(eProp_Brightness, "Brightness", 1.0f, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByDistance, "CulledByDistance", false, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByFog, "CulledByFog", true, 1, true);
}

iEdObjectData* cTypeLensFlare::CreateTypeSpecificData() { return new cEdObjLensFlareData(this); }

iEdObject* cEdObjLensFlareData::CreateTypeSpecificObject() { return new cEdObjLensFlare(this); }

// ---- The live object ----

cLensFlare* cEdObjLensFlare::GetEngineFlare() const {
  // The cast gives null both when no engine object has been built and when it is of another class.
  // Callers take null as "store the value only".
  auto* pIcon = dynamic_cast<cIconEntityLensFlare*>(GetEngineObject());
  return pIcon ? pIcon->GetFlare() : nullptr;
}

// Makes only the wrapper; the engine flare itself comes into being in the wrapper's Create.
iEngineObject* cEdObjLensFlare::BuildEngineObject() { return new cIconEntityLensFlare(this); }

// Has to run after a change of either the switch or the material, because both decide the result.
// It asks the engine flare for the material, not the stored name, so a sub-type whose file failed
// to load stays dark while its switch still reads back as on. The index must already be in range.
void cEdObjLensFlare::UpdateActive(int alSubType) {
  cLensFlare* pFlare = GetEngineFlare();
  if (pFlare == nullptr) return;
  const eLensFlareType aType = EngineSubType(alSubType);
  pFlare->SetFlareActive(aType, mvActive[alSubType] && pFlare->GetFlareMaterial(aType) != nullptr);
}

// Loads the material first, then stores the name whatever the outcome, and only then looks for a
// flare to receive it. An empty name loads nothing and clears the sub-type's material.
void cEdObjLensFlare::SetMaterial(int alSubType, const tString& asFile) {
  cMaterial* pMaterial = nullptr;
  if (!asFile.empty() && !cEdLoader::LoadMaterial(asFile, &pMaterial)) {
    // The name stays, so that the map still names it.
    Warning("Material '%s' of lens flare %s could not be loaded; its name is kept\n", asFile.c_str(),
            cString::To8Char(GetName()).c_str());
  }
  mvMaterial[alSubType] = asFile;
  cLensFlare* pFlare = GetEngineFlare();
  if (pFlare == nullptr) {
    // Without a flare nobody would hold the material just loaded, so it is given back to the
    // material manager at once and only the name remains.
    iEdScnWorld* pWorld = GetScnWorld();
    cResources* pResources = pWorld && pWorld->GetEngineWorld() ? pWorld->GetEngineWorld()->GetResources() : nullptr;
    if (pMaterial && pResources) pResources->GetMaterialManager()->Destroy(pMaterial);
    return;
  }
  // The flare holds one user of each of its materials.
  const eLensFlareType aType = EngineSubType(alSubType);
  // The old material is fetched before SetMaterial replaces it and given back only afterwards, so
  // the flare never points at a material it has already given up.
  cMaterial* pOld = pFlare->GetFlareMaterial(aType);
  pFlare->SetMaterial(aType, pMaterial);
  cResources* pResources = GetScnWorld()->GetEngineWorld()->GetResources();
  if (pOld && pResources) pResources->GetMaterialManager()->Destroy(pOld);
  UpdateActive(alSubType);
}

// Sub-type ids are tried first, then the flare's own switches, and whatever is left goes to the
// base class. The result tells whether the id was known, not whether an engine flare received the
// value.
bool cEdObjLensFlare::SetPropertyBool(int alId, bool abValue) {
  cLensFlare* pFlare = GetEngineFlare();
  const int lSub = SubTypeOf(alId);
  if (lSub >= 0) {
    mvActive[lSub] = abValue;
    UpdateActive(lSub);
    return true;
  }
  switch (alId) {
    case cTypeLensFlare::eProp_UseParentMeshForOcclusion:
      mbUseParentMeshForOcclusion = abValue;
      if (pFlare) pFlare->SetUseParentMeshForOcclusion(abValue);
      return true;
    case cTypeLensFlare::eProp_ShrinkWhenOccluded:
      mbShrinkWhenOccluded = abValue;
      if (pFlare) pFlare->SetShrinkWhenOccluded(abValue);
      return true;
    case cTypeLensFlare::eProp_MulMultiIrisWithGlare:
      mbMulMultiIrisWithGlare = abValue;
      if (pFlare) pFlare->SetMultiplyGlareWithMultiIris(abValue);
      return true;
    default: return iEdScnObject::SetPropertyBool(alId, abValue);
  }
}

bool cEdObjLensFlare::GetPropertyBool(int alId, bool& abValue) {
  const int lSub = SubTypeOf(alId);
  if (lSub >= 0) abValue = mvActive[lSub];
  else if (alId == cTypeLensFlare::eProp_UseParentMeshForOcclusion) abValue = mbUseParentMeshForOcclusion;
  else if (alId == cTypeLensFlare::eProp_ShrinkWhenOccluded) abValue = mbShrinkWhenOccluded;
  else if (alId == cTypeLensFlare::eProp_MulMultiIrisWithGlare) abValue = mbMulMultiIrisWithGlare;
  else return iEdScnObject::GetPropertyBool(alId, abValue);
  return true;
}

// The material is the only string property here, so an id inside the sub-type range goes straight
// to SetMaterial, including its load and its warning.
bool cEdObjLensFlare::SetPropertyString(int alId, const tString& asValue) {
  const int lSub = SubTypeOf(alId);
  if (lSub < 0) return iEdScnObject::SetPropertyString(alId, asValue);
  SetMaterial(lSub, asValue);
  return true;
}

bool cEdObjLensFlare::GetPropertyString(int alId, tString& asValue) {
  const int lSub = SubTypeOf(alId);
  if (lSub < 0) return iEdScnObject::GetPropertyString(alId, asValue);
  asValue = mvMaterial[lSub];
  return true;
}

// Colours exist per sub-type only; an id outside that range is reported as unknown without asking
// the base class.
bool cEdObjLensFlare::SetPropertyColor(int alId, const cColor& aValue) {
  const int lSub = SubTypeOf(alId);
  if (lSub < 0) return false;
  if (aValue == mvColor[lSub]) return true;
  mvColor[lSub] = aValue;
  if (cLensFlare* pFlare = GetEngineFlare()) pFlare->SetFlareColor(EngineSubType(lSub), aValue);
  return true;
}

bool cEdObjLensFlare::GetPropertyColor(int alId, cColor& aValue) {
  const int lSub = SubTypeOf(alId);
  if (lSub < 0) return false;
  aValue = mvColor[lSub];
  return true;
}

// Ids 1000 to 1002 are sub-type sizes, and the flare's own vector2 properties start at 1003. The
// sub-type test has to come first because those sizes have no case in the switch.
bool cEdObjLensFlare::SetPropertyVector2f(int alId, const cVector2f& avValue) {
  cLensFlare* pFlare = GetEngineFlare();
  const int lSub = SubTypeOf(alId);
  if (lSub >= 0) {
    mvSize[lSub] = avValue;
    if (pFlare) pFlare->SetFlareSize(EngineSubType(lSub), avValue);
    return true;
  }
  switch (alId) {
    // The cast cuts toward zero: (4.7, 2) is stored as 4 columns and 2 rows, and the getter gives
    // back (4, 2).
    case cTypeLensFlare::eProp_MultiIrisTextureAtlasGrid:
      // Whole columns and rows.
      mlAtlasColumns = static_cast<int>(avValue.x);
      mlAtlasRows = static_cast<int>(avValue.y);
      if (pFlare) pFlare->SetMultiIrisTextureAtlasGrid(cVector2l(mlAtlasColumns, mlAtlasRows));
      return true;
    case cTypeLensFlare::eProp_RangeMax:
      mvRangeMax = avValue;
      if (pFlare) pFlare->SetRangeMax(avValue.x, avValue.y);
      return true;
    case cTypeLensFlare::eProp_RangeMin:
      mvRangeMin = avValue;
      if (pFlare) pFlare->SetRangeMin(avValue.x, avValue.y);
      return true;
    case cTypeLensFlare::eProp_GlareRange:
      mvGlareRange = avValue;
      if (pFlare) pFlare->SetGlareRange(avValue.x, avValue.y);
      return true;
    default: return false;
  }
}

bool cEdObjLensFlare::GetPropertyVector2f(int alId, cVector2f& avValue) {
  const int lSub = SubTypeOf(alId);
  if (lSub >= 0) avValue = mvSize[lSub];
  else if (alId == cTypeLensFlare::eProp_MultiIrisTextureAtlasGrid)
    avValue = cVector2f(static_cast<float>(mlAtlasColumns), static_cast<float>(mlAtlasRows));
  else if (alId == cTypeLensFlare::eProp_RangeMax) avValue = mvRangeMax;
  else if (alId == cTypeLensFlare::eProp_RangeMin) avValue = mvRangeMin;
  else if (alId == cTypeLensFlare::eProp_GlareRange) avValue = mvGlareRange;
  else return false;
  return true;
}

bool cEdObjLensFlare::SetPropertyVector3f(int alId, const cVector3f& avValue) {
  if (alId != cTypeLensFlare::eProp_SourceSize) return iEdScnObject::SetPropertyVector3f(alId, avValue);
  mvSourceSize = avValue;
  if (cLensFlare* pFlare = GetEngineFlare()) pFlare->SetFlareSourceSize(avValue);
  return true;
}

bool cEdObjLensFlare::GetPropertyVector3f(int alId, cVector3f& avValue) {
  if (alId != cTypeLensFlare::eProp_SourceSize) return iEdScnObject::GetPropertyVector3f(alId, avValue);
  avValue = mvSourceSize;
  return true;
}

// SubTypeOf is left out on purpose: no float belongs to a sub-type, and 1000 to 1002 are the outer
// angle, the inner angle and the glare brightness here.
bool cEdObjLensFlare::SetPropertyFloat(int alId, float afValue) {
  cLensFlare* pFlare = GetEngineFlare();
  switch (alId) {
    case cTypeLensFlare::eProp_OuterFOV:
      mfOuterFOV = afValue;
      if (pFlare) pFlare->SetOuterFieldOfView(afValue);
      return true;
    case cTypeLensFlare::eProp_InnerFOV:
      mfInnerFOV = afValue;
      if (pFlare) pFlare->SetInnerFieldOfView(afValue);
      return true;
    case cTypeLensFlare::eProp_GlareBrightness:
      mfGlareBrightness = afValue;
      if (pFlare) pFlare->SetGlareBrightness(afValue);
      return true;
    case cTypeLensFlare::eProp_GlareFOV:
      mfGlareFOV = afValue;
      if (pFlare) pFlare->SetGlareFieldOfView(afValue);
      return true;
    case cTypeLensFlare::eProp_GlareStareAt:
      mfGlareStareAt = afValue;
      if (pFlare) pFlare->SetGlareStareAt(afValue);
      return true;
    case cTypeLensFlare::eProp_SizeChangeBasedOnDistance:
      mfSizeChangeBasedOnDistance = afValue;
      if (pFlare) pFlare->SetSizeChangeBasedOnDistance(afValue);
      return true;
    case cTypeLensFlare::eProp_Brightness:
      mfBrightness = afValue;
      if (pFlare) pFlare->SetBrightness(afValue);
      return true;
    default: return false;
  }
}

bool cEdObjLensFlare::GetPropertyFloat(int alId, float& afValue) {
  switch (alId) {
    case cTypeLensFlare::eProp_OuterFOV: afValue = mfOuterFOV; return true;
    case cTypeLensFlare::eProp_InnerFOV: afValue = mfInnerFOV; return true;
    case cTypeLensFlare::eProp_GlareBrightness: afValue = mfGlareBrightness; return true;
    case cTypeLensFlare::eProp_GlareFOV: afValue = mfGlareFOV; return true;
    case cTypeLensFlare::eProp_GlareStareAt: afValue = mfGlareStareAt; return true;
    case cTypeLensFlare::eProp_SizeChangeBasedOnDistance: afValue = mfSizeChangeBasedOnDistance; return true;
    case cTypeLensFlare::eProp_Brightness: afValue = mfBrightness; return true;
    default: return false;
  }
}

bool cEdObjLensFlare::SetPropertyInt(int alId, int alValue) {
  cLensFlare* pFlare = GetEngineFlare();
  if (alId == cTypeLensFlare::eProp_MultiIrisSeed) {
    mlMultiIrisSeed = alValue;
    if (pFlare) pFlare->SetMultiIrisSeed(alValue);
    return true;
  }
  if (alId == cTypeLensFlare::eProp_MultiIrisCount) {
    mlMultiIrisCount = alValue;
    if (pFlare) pFlare->SetMultiIrisCount(alValue);
    return true;
  }
  return iEdScnObject::SetPropertyInt(alId, alValue);
}

bool cEdObjLensFlare::GetPropertyInt(int alId, int& alValue) {
  if (alId == cTypeLensFlare::eProp_MultiIrisSeed) alValue = mlMultiIrisSeed;
  else if (alId == cTypeLensFlare::eProp_MultiIrisCount) alValue = mlMultiIrisCount;
  else return iEdScnObject::GetPropertyInt(alId, alValue);
  return true;
}

void cEdObjLensFlare::SetWorldMatrix(const cMatrixf& amtxX) {
  // The scale is copied before the base class takes the matrix, because afterwards GetScale may
  // already give the matrix's scale. With a scale of 1, a matrix that doubles the size moves and
  // turns the flare and leaves the scale at 1.
  const cVector3f vScale = GetScale();
  iEdScnObject::SetWorldMatrix(amtxX);
  SetScale(vScale);
}

void cEdObjLensFlare::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  cEdViewport* pViewport = apData ? apData->mpViewport : nullptr;
  if (pViewport == nullptr) return;
  // The occlusion source box, aligned with the world axes.
  const cVector3f vHalf = mvSourceSize * 0.5f;
  const cVector3f& vPos = GetTranslation();
  cVector3f vCorners[8];
  // The three bits of the index choose the sign on x, y and z: corner 5 (binary 101) lies at +x,
  // -y, +z. With a source size of 0.5 each corner is 0.25 from the centre on every axis.
  for (int i = 0; i < 8; ++i) {
    vCorners[i] = vPos + cVector3f((i & 1) ? vHalf.x : -vHalf.x, (i & 2) ? vHalf.y : -vHalf.y,
                                   (i & 4) ? vHalf.z : -vHalf.z);
  }
  // Two corners share an edge when their indices differ in one bit. Starting only from the corner
  // where that bit is clear draws each of the twelve edges once.
  for (int i = 0; i < 8; ++i)
    for (int lBit : {1, 2, 4})
      if ((i & lBit) == 0) pViewport->DrawLine(vCorners[i], vCorners[i | lBit], cColor(0, 1, 0, 1));
  // Queues the object for the later helper pass, where DrawHelpers draws the arrow and cones.
  pViewport->QueueDrawHelpers(this);
}

void cEdObjLensFlare::DrawHelpers(const cEdViewportDrawData* apData) {
  if (apData == nullptr || apData->mpFunctions == nullptr) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  // Helpers are hidden by nearer geometry, but leave the depth buffer as it was, so they hide
  // nothing drawn later.
  pFunctions->SetDepthTest(true);
  pFunctions->SetDepthWrite(false);
  pFunctions->SetProgram(nullptr);
  // The frame is the flare's own rotation, as in the main pass: its inverse would point the arrow
  // and cones against the flare's axis as soon as the flare is turned.
  cMatrixf mtxFrame = cMath::MatrixMul(GetRotationMatrix(), cMath::MatrixRotateX(cMath::ToRad(-90)));
  // Written after the product, so that the position goes into the frame untouched by the quarter
  // turn.
  mtxFrame.SetTranslation(GetTranslation());
  DrawArrowAndCones(apData, mtxFrame);
}

void cEdObjLensFlare::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawObjectHelpers(apData);
  if (apData == nullptr || !IsSelected()) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  pFunctions->SetDepthTest(true);
  pFunctions->SetDepthWrite(false);
  pFunctions->SetProgram(nullptr);
  // The source box in the object's own frame, as the engine flare measures it.
  cMatrixf mtxWorld = GetWorldMatrix();
  // No reset is needed at the end of this method: DrawArrowAndCones, called last, clears the model
  // matrix, and its only early exit has already been ruled out by the check for the graphics
  // object above.
  pFunctions->SetMatrix(&mtxWorld);
  pGfx->DrawBoxMinMax(mvSourceSize * -0.5f, mvSourceSize * 0.5f, cColor(0, 1, 0, 1));
  // The arrow and cones: the world matrix turned so that the flare's axis is +y.
  cMatrixf mtxFrame = cMath::MatrixMul(mtxWorld, cMath::MatrixRotateX(cMath::ToRad(-90)));
  DrawArrowAndCones(apData, mtxFrame);
}

void cEdObjLensFlare::DrawArrowAndCones(const cEdViewportDrawData* apData, const cMatrixf& a_mtxFrame) {
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  // The arrow receives the frame as an argument and is drawn before that frame is set as the model
  // matrix for the cones.
  if (apData->mpViewport)
    apData->mpViewport->DrawDirectionArrow(pFunctions, a_mtxFrame, 1, true, cVector2f(0.05f, 0.4f), cColor(1, 1, 1, 1),
                                           0.1f, 4.0f);
  cMatrixf mtxFrame = a_mtxFrame;
  pFunctions->SetMatrix(&mtxFrame);
  const cLensFlareCones cones = LensFlareConesToDraw(mfInnerFOV, mfOuterFOV);
  auto drawCone = [&](float afAngle, const cColor& aColor) {
    // Four distances along the axis: grey at the first, full colour from the second to the third,
    // grey again at the fourth. RangeMin (1, 2) and RangeMax (5, 8) fade in from 1 to 2, hold to 5
    // and fade out by 8. Negative values count as 0, except that a negative far end is drawn 10
    // past the third distance, so the cone still has a length.
    const float fD1 = std::max(mvRangeMin.x, 0.0f), fD2 = std::max(mvRangeMin.y, 0.0f);
    const float fD3 = std::max(mvRangeMax.x, 0.0f), fD4 = mvRangeMax.y < 0 ? fD3 + 10 : mvRangeMax.y;
    // The edge's distance from the axis per unit along it: sin(a / 2) / cos(a / 2).
    const float fSlope = std::sin(afAngle / 2) / std::cos(afAngle / 2);
    const cColor grey(0.5f, 0.5f, 0.5f, 1);
    // Four edge lines, one toward each side of the axis, each in three pieces so that the colour
    // can fade at both ends.
    for (const cVector2f& vDir : {cVector2f(1, 0), cVector2f(-1, 0), cVector2f(0, 1), cVector2f(0, -1)}) {
      auto point = [&](float afD) { return cVector3f(vDir.x * afD * fSlope, afD, vDir.y * afD * fSlope); };
      pGfx->DrawLineColored(point(fD1), grey, point(fD2), aColor);
      pGfx->DrawLine(point(fD2), point(fD3), aColor);
      pGfx->DrawLineColored(point(fD3), aColor, point(fD4), grey);
    }
    if (afAngle >= kPi) return;
    auto circle = [&](float afD, const cColor& aCol) {
      pGfx->DrawCircleXZ(cVector3f(0, afD, 0), afD * fSlope, aCol, 32);
    };
    // The comparisons leave out rings that would fall on an earlier one or come out of order. With
    // both ranges at (-1, -1) the distances are 0, 0, 0 and 10, and the ring to be seen is the
    // grey one at 10.
    if (fD1 > 0) circle(fD1, grey);
    if (fD2 >= fD1) circle(fD2, aColor);
    if (fD3 > fD2) circle(fD3, aColor);
    if (fD4 >= fD3) circle(fD4, grey);
  };
  if (cones.mbInner) drawCone(mfInnerFOV, cColor(1, 1, 1, 1));
  if (cones.mbOuter) drawCone(mfOuterFOV, cColor(0.5f, 0.5f, 0.5f, 1));
  pFunctions->SetMatrix(nullptr);
}

// ---- The engine object ----

cIconEntityLensFlare::~cIconEntityLensFlare() {
  // The flare goes back to the world that made it. That world is reached through the parent
  // object, so the parent and its world must outlive the wrapper.
  if (mpFlare == nullptr) return;
  if (cWorld* pWorld = GetEngineWorld()) pWorld->DestroyLensFlare(mpFlare);
}

iRenderable* cIconEntityLensFlare::GetRenderable() const { return mpFlare; }

// Each link of the way may be missing, and then the result is null: no parent, a parent in no
// editor world, or an editor world without an engine world.
cWorld* cIconEntityLensFlare::GetEngineWorld() const {
  iEdScnObject* pObject = GetParent();
  iEdScnWorld* pWorld = pObject ? pObject->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

// Fails when there is no engine world or the world returns no flare; HasEntity then stays false
// and the wrapper's other methods do nothing to a flare.
bool cIconEntityLensFlare::Create(const tString& asName) {
  if (cWorld* pWorld = GetEngineWorld()) mpFlare = pWorld->CreateLensFlare(asName, cVector2f(0.25f, 0.25f), "", false);
  return HasEntity();
}

void cIconEntityLensFlare::SetWorldMatrix(const cMatrixf& amtxX) {
  if (mpFlare) mpFlare->SetMatrix(amtxX);
}

}  // namespace vyke
