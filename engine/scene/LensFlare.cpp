/*
 * Draws a light source's flare as several kinds of camera-facing quads, plus an iris kind with its
 * own geometry, and decides how large and bright each is. A cLensFlare holds the switches, sizes,
 * colours and materials per kind; a cLensFlareType is the renderable of one kind and forwards
 * almost everything to its flare. For a frustum, CalcViewTerms gathers distance, screen position
 * and axis, and the distance, angular and border factors turn these into matrices and colours.
 * Visibility comes from a pair of occlusion queries: AssignOcclusionQuery has to run before
 * RetrieveOcclusionQuery, which reuses its matrix. Matrix results live in members that the next
 * call overwrites.
 */
#include "engine/scene/LensFlare.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The enum value indexes the per-kind arrays, so the public accessors check it first; a bad value
// makes a setter do nothing and a getter return a neutral result.
bool ValidType(eLensFlareType aType) { return aType >= 0 && aType < eLensFlareType_LastEnum; }

// The share left of a fade between two distances; equal ends make it a step at the end.
float RangeShare(float afFromEnd, float afLength) {
  if (afLength == 0) return afFromEnd >= 0 ? 1.0f : 0.0f;
  return cMath::Clamp(afFromEnd / afLength, 0.0f, 1.0f);
}

}  // namespace

// ---- cLensFlareType ----

const tString& cLensFlareType::GetRenderName() const { return mpFlare->GetRenderName(); }
cMaterial* cLensFlareType::GetMaterial() { return mpFlare->GetFlareMaterial(mType); }
// The iris kind has a buffer of its own, so the quad's index range must not be applied to it; it
// reports start 0 and count -1 instead.
iVertexBuffer* cLensFlareType::GetVertexBuffer() {
  return mType == eLensFlareType_MultiIris ? mpFlare->GetMultiIrisVertexBuffer() : mpFlare->GetVertexBuffer();
}
int cLensFlareType::GetIndexStart() { return mType == eLensFlareType_MultiIris ? 0 : mpFlare->GetIndexStart(); }
int cLensFlareType::GetIndexCount() { return mType == eLensFlareType_MultiIris ? -1 : mpFlare->GetIndexCount(); }
// Culling, bounds and visibility are answered by the flare, so its kinds are kept or dropped
// together.
bool cLensFlareType::CollidesWithFrustum(cFrustum* apFrustum) { return mpFlare->CollidesWithFrustum(apFrustum); }
cBoundingVolume* cLensFlareType::GetRenderBV() { return mpFlare->GetRenderBV(); }
cVector3f cLensFlareType::GetWorldCenterPosition() { return mpFlare->GetWorldCenterPosition(); }
bool cLensFlareType::IsVisible() { return mpFlare->IsVisible(); }
int cLensFlareType::GetMatrixUpdateCount() { return mpFlare->GetMatrixUpdateCount(); }
void cLensFlareType::AddCallback(iEntityCallback* apCallback) { mpFlare->AddCallback(apCallback); }
void cLensFlareType::RemoveCallback(iEntityCallback* apCallback) { mpFlare->RemoveCallback(apCallback); }

// Needs the visibility that the flare holds at this moment. Visibility 1 is passed to
// CalcFlareColor so that occlusion is not counted twice; it is applied here as (v + 1) / 2. With v
// = 0.5 a kind keeps 0.75 of its colour, the anamorphic one 0.75 · 0.5 = 0.375.
void cLensFlareType::UpdateColor(cFrustum* apFrustum) {
  const float v = mpFlare->GetRenderVisibility();
  // Without this exit a fully hidden flare would still keep half its colour, since (0 + 1) / 2 is
  // 0.5.
  if (v <= 0) {
    mColor = cColor(0, 0, 0, 0);
    mColorMul = mColor;
    return;
  }
  cColor color = mpFlare->CalcFlareColor(mType, apFrustum, 1).ToLinearSpace(2, false);
  // Brightness scales red, green and blue after the conversion to linear space and leaves alpha as
  // it was.
  const float fBrightness = mpFlare->GetBrightness();
  color = cColor(color.r * fBrightness, color.g * fBrightness, color.b * fBrightness, color.a) * ((v + 1) / 2);
  if (mType == eLensFlareType_AnamorphicFlare) color = color * v;
  mColor = color;
  // The material types read the diffuse multiplier into the instance data.
  mColorMul = color;
}

// Without a frustum there is no camera to face, so the plain world matrix is returned. The result
// is stored per kind, because the flare's own model matrix is one member that the kinds share.
cMatrixf* cLensFlareType::GetModelMatrix(cFrustum* apFrustum) {
  if (apFrustum == nullptr) {
    m_mtxModel = mpFlare->GetWorldMatrix();
    return &m_mtxModel;
  }
  const cMatrixf mtxLocal = mpFlare->CalcFlareTypeMatrix(mType, apFrustum, mpFlare->GetRenderVisibility());
  // The kind's matrix stands on the right and so acts first: size and roll happen in the quad's
  // plane, then the flare's matrix turns it to the camera and places it.
  m_mtxModel = cMath::MatrixMul(*mpFlare->GetModelMatrix(apFrustum), mtxLocal);
  return &m_mtxModel;
}

// ---- cLensFlare ----

cLensFlare::cLensFlare(const tString& asName, cGraphics* apGraphics, cResources* apResources)
    : iRenderableEntity(asName),
      mlMultiIrisSeed(cMath::RandRectl(0, 32767)),
      mpSourceBV(std::make_unique<cBoundingVolume>()) {
  if (apResources) mpMaterialManager = apResources->GetMaterialManager();
  if (apGraphics) mpLowLevelGraphics = apGraphics->GetLowLevel();
  for (int i = 0; i < eLensFlareType_LastEnum; ++i)
    mpFlareTypes[i] = std::make_unique<cLensFlareType>(this, static_cast<eLensFlareType>(i));
  // The quad is shared with billboards; this call is paired with ReleaseSharedQuad in the
  // destructor, and dropping either one would unbalance the pair.
  cBillboard::CreateSharedQuad(mpLowLevelGraphics);
  mpVtxBuffer = cBillboard::GetSharedQuad();
  mbCulledByDistance = false;
  SetActive(true);
  UpdateWorldTransform(true);
}

// The flare owns the materials in its slots and gives them back through the material manager.
// Without a manager they are left alone.
cLensFlare::~cLensFlare() {
  cBillboard::ReleaseSharedQuad();
  if (mpMaterialManager)
    for (cMaterial* pMaterial : mpMaterials)
      if (pMaterial) mpMaterialManager->Destroy(pMaterial);
}

// ---- Kinds ----

void cLensFlare::SetFlareActive(eLensFlareType aType, bool abX) {
  if (!ValidType(aType)) return;
  mbFlareActive[aType] = abX;
  // The switches and sizes are what UpdateBoundingVolume reads, so both of their setters force a
  // transform update; colour and material do not affect the bounds and skip it.
  UpdateWorldTransform(true);
}

// A kind counts as active when it is switched on and has a material. IsFlareSwitchedOn reports the
// switch alone.
bool cLensFlare::IsFlareActive(eLensFlareType aType) const {
  return ValidType(aType) && mbFlareActive[aType] && mpMaterials[aType] != nullptr;
}

bool cLensFlare::IsFlareSwitchedOn(eLensFlareType aType) const { return ValidType(aType) && mbFlareActive[aType]; }

void cLensFlare::SetFlareColor(eLensFlareType aType, const cColor& aColor) {
  if (ValidType(aType)) mFlareColor[aType] = aColor;
}
cColor cLensFlare::GetFlareColor(eLensFlareType aType) const {
  return ValidType(aType) ? mFlareColor[aType] : cColor(0, 0);
}

void cLensFlare::SetFlareSize(eLensFlareType aType, const cVector2f& avSize) {
  if (!ValidType(aType)) return;
  mvFlareSize[aType] = avSize;
  UpdateWorldTransform(true);
}
cVector2f cLensFlare::GetFlareSize(eLensFlareType aType) const {
  return ValidType(aType) ? mvFlareSize[aType] : cVector2f(0, 0);
}

// The slot takes ownership: the destructor destroys the material found here.
void cLensFlare::SetMaterial(eLensFlareType aType, cMaterial* apMaterial) {
  if (ValidType(aType)) mpMaterials[aType] = apMaterial;
}
cMaterial* cLensFlare::GetFlareMaterial(eLensFlareType aType) const {
  return ValidType(aType) ? mpMaterials[aType] : nullptr;
}
cLensFlareType* cLensFlare::GetFlareTypeRenderable(eLensFlareType aType) const {
  return ValidType(aType) ? mpFlareTypes[aType].get() : nullptr;
}

// Halo is preferred, then enum order. With nothing active it still returns halo, so the result is
// a valid index but no proof of activity; GetMaterial checks it again with IsFlareActive.
eLensFlareType cLensFlare::GetFirstActiveType() const {
  if (IsFlareActive(eLensFlareType_Halo)) return eLensFlareType_Halo;
  for (int i = 0; i < eLensFlareType_LastEnum; ++i)
    if (IsFlareActive(static_cast<eLensFlareType>(i))) return static_cast<eLensFlareType>(i);
  return eLensFlareType_Halo;
}

// The gate for culling and both occlusion steps: a flare faded to 0 or without an active kind
// costs no query.
bool cLensFlare::HasVisibleFlare() const {
  if (mfFade <= 0) return false;
  for (int i = 0; i < eLensFlareType_LastEnum; ++i)
    if (IsFlareActive(static_cast<eLensFlareType>(i))) return true;
  return false;
}

cMaterial* cLensFlare::GetMaterial() {
  const eLensFlareType type = GetFirstActiveType();
  return IsFlareActive(type) ? mpMaterials[type] : mpMaterials[eLensFlareType_Halo];
}

// ---- Settings ----

void cLensFlare::FadeIn(float afTime) { mfFadeSpeed = (1 - mfFade) / (afTime + 0.0001f); }
// Both fades divide the remaining way by the time, so they take the given time from wherever
// mfFade stands: from 0.5 over 2 seconds the speed is about -0.25 per second. The 0.0001 keeps a
// time of 0 from dividing by zero. The speed is not reset on arrival; the clamp in UpdateLogic
// holds the end value.
void cLensFlare::FadeOut(float afTime) { mfFadeSpeed = -mfFade / (afTime + 0.0001f); }

void cLensFlare::SetRangeMax(float afStart, float afEnd) {
  mfRangeMaxStart = afStart;
  mfRangeMaxEnd = afEnd;
}
void cLensFlare::SetRangeMin(float afStart, float afEnd) {
  mfRangeMinStart = afStart;
  mfRangeMinEnd = afEnd;
}
void cLensFlare::SetGlareRange(float afStart, float afEnd) {
  mfGlareRangeMaxStart = afStart;
  mfGlareRangeMaxEnd = afEnd;
}

// Angles are full cone angles in radians, stored as the cosine of half the angle, so a wider cone
// has a smaller number and outer must stay at or below inner. With inner at 60° (0.866), an outer
// of 40° (0.940) is held to 0.866. Set the inner angle first: an outer angle is limited by the
// inner one in force at the time.
void cLensFlare::SetOuterFieldOfView(float afAngle) {
  mfOuterFieldOfView = std::min(std::cos(afAngle / 2), mfInnerFieldOfView);
}
void cLensFlare::SetInnerFieldOfView(float afAngle) {
  mfInnerFieldOfView = std::cos(afAngle / 2);
  // Widening the inner cone past the outer one pulls the outer along, which keeps the divisor in
  // AngularFactor above 0.
  mfOuterFieldOfView = std::min(mfOuterFieldOfView, mfInnerFieldOfView);
}
void cLensFlare::SetGlareFieldOfView(float afAngle) { mfGlareFieldOfView = std::cos(afAngle / 2); }
float cLensFlare::GetOuterFieldOfView() const { return 2 * std::acos(mfOuterFieldOfView); }
float cLensFlare::GetInnerFieldOfView() const { return 2 * std::acos(mfInnerFieldOfView); }
float cLensFlare::GetGlareFieldOfView() const { return 2 * std::acos(mfGlareFieldOfView); }

void cLensFlare::SetAsPointLight() {
  mfOuterFieldOfView = -1;
  mfInnerFieldOfView = -1;
  mfGlareFieldOfView = 1;
}

// At 0 the quad grows with depth and so roughly holds its size on screen; at 1 its world size is
// constant and it shrinks with perspective. DistanceFactor relies on the range 0..1.
void cLensFlare::SetSizeChangeBasedOnDistance(float afX) {
  mfSizeChangeBasedOnDistance = cMath::Clamp(afX, 0.0f, 1.0f);
}

// An atlas has at least one cell per axis, so 0 or a negative value becomes 1; a changed value is
// logged, not refused.
void cLensFlare::SetMultiIrisTextureAtlasGrid(const cVector2l& avGrid) {
  const cVector2l vGrid(cMath::Clamp(avGrid.x, 1, kMaxMultiIrisAtlasCells),
                        cMath::Clamp(avGrid.y, 1, kMaxMultiIrisAtlasCells));
  if (vGrid != avGrid)
    Error("Lens flare '%s': iris atlas grid %d x %d held to %d x %d\n", msName.c_str(), avGrid.x, avGrid.y, vGrid.x,
          vGrid.y);
  mvMultiIrisTextureAtlasGrid = vGrid;
}

// Unlike the grid, the count may be 0.
void cLensFlare::SetMultiIrisCount(int alX) {
  const int lCount = cMath::Clamp(alX, 0, kMaxMultiIrisCount);
  if (lCount != alX) Error("Lens flare '%s': iris count %d held to %d\n", msName.c_str(), alX, lCount);
  mlMultiIrisCount = lCount;
}

// ---- Entity ----

void cLensFlare::UpdateLogic(float afTimeStep) { mfFade = cMath::Clamp(mfFade + afTimeStep * mfFadeSpeed, 0.0f, 1.0f); }

// A cube around the largest diagonal among the switched-on kinds: a size of (3, 4) gives ±5. It
// goes by the switch, not by IsFlareActive, so a kind still lacking its material is already
// covered. With none switched on, ±0.125 keeps the volume from collapsing. Distance scaling is
// left to CollidesWithFrustum.
void cLensFlare::UpdateBoundingVolume() {
  float fRadius = 0.125f;
  for (int i = 0; i < eLensFlareType_LastEnum; ++i)
    if (mbFlareActive[i]) fRadius = std::max(fRadius, mvFlareSize[i].Length());
  mpBoundingVolume->SetLocalMinMax(cVector3f(-fRadius), cVector3f(fRadius), false);
}

// ---- Shared quantities ----

cLensFlare::tViewTerms cLensFlare::CalcViewTerms(cFrustum* apFrustum) const {
  // The frustum must not be null; the callers check it before they get here.
  tViewTerms terms;
  const cMatrixf& mtxView = apFrustum->GetViewMatrix();
  const cVector3f vPos = GetWorldPosition();
  const cVector3f vToCamera = apFrustum->GetOrigin() - vPos;
  terms.mfDistance = vToCamera.Length();
  // With the camera practically on the source there is no direction to normalise; the tiny vector
  // is kept, which avoids dividing by zero.
  terms.mvToCamera = terms.mfDistance > 1e-8f ? vToCamera / terms.mfDistance : vToCamera;
  const cVector3f vViewPos = cMath::MatrixMul(mtxView, vPos);
  terms.mfViewZ = vViewPos.z;
  terms.mfViewDistance = vViewPos.Length();
  // After the divide by w, the visible area runs from -1 to 1 on x and y, which is what
  // BorderFactor expects.
  terms.mvScreen = cMath::MatrixMulDivideW(cMath::MatrixMul(apFrustum->GetProjectionMatrix(), mtxView), vPos);
  const cMatrixf& W = GetWorldMatrix();
  const bool bAttached = GetEntityParent() != nullptr || GetParentNode() != nullptr;
  terms.mvAxis = bAttached ? cVector3f(W.m[0][2], W.m[1][2], W.m[2][2]) : cVector3f(W.m[2][0], W.m[2][1], W.m[2][2]);
  return terms;
}

// Takes the view depth, negative in front of the camera. At z = -11 a setting of 0 gives (10 +
// 1.5) · 1.5 = 17.25, 0.5 gives 9.75 and 1 gives 2.25. Behind the camera the sum can turn
// negative, and the max holds it at 0.
float cLensFlare::DistanceFactor(float afViewZ) const {
  return std::max(0.0f, (1 - mfSizeChangeBasedOnDistance) * (-afViewZ - 1) + 1.5f) * 1.5f;
}

// 1 inside the inner cone, 0 outside the outer one and linear in the cosine between: with inner
// 0.9, outer 0.5 and a facing of 0.7 it is about 0.5. The flare shines along its negative axis.
// The 0.0001 in clamp and divisor allows equal cones, where the result becomes a near step.
float cLensFlare::AngularFactor(const tViewTerms& aTerms) const {
  const float fFacing = cMath::Vector3Dot(aTerms.mvToCamera, aTerms.mvAxis * -1.0f);
  const float fClamped = cMath::Clamp(fFacing, mfOuterFieldOfView - 0.0001f, mfInnerFieldOfView);
  return (fClamped - mfOuterFieldOfView + 0.0001f) / (mfInnerFieldOfView - mfOuterFieldOfView + 0.0001f);
}

// Shrinks or dims a flare as it nears the screen's edge. With a half extent of 0.2 the factor is 1
// up to x = 0.9, 0.5 at x = 1 and 0 at x = 1.1; beyond that it goes negative, as there is no lower
// clamp. An extent of 0 or below returns 1, which also avoids the division by zero.
float cLensFlare::BorderFactor(const tViewTerms& aTerms, float afHalfExtent) {
  const float fBorder =
      std::min(1 - std::fabs(aTerms.mvScreen.x), 1 - std::fabs(aTerms.mvScreen.y)) - afHalfExtent / 2;
  if (fBorder >= 0 || afHalfExtent <= 0) return 1.0f;
  return (fBorder + afHalfExtent) / afHalfExtent;
}

// ---- Matrices and colours ----

cMatrixf* cLensFlare::GetModelMatrix(cFrustum* apFrustum) {
  // Starting from the world matrix keeps the position; the three axis columns are then replaced,
  // so the flare's own rotation and scale do not reach the quad.
  m_mtxModel = GetWorldMatrix();
  if (apFrustum == nullptr) return &m_mtxModel;
  const tViewTerms terms = CalcViewTerms(apFrustum);
  const cMatrixf& mtxView = apFrustum->GetViewMatrix();
  cVector3f vZ = mtxView.GetForward();
  // The forward axis is turned towards the camera before the cross product, so the right axis
  // follows it and the basis keeps its handedness.
  if (cMath::Vector3Dot(terms.mvToCamera, vZ) <= 0) vZ = vZ * -1.0f;
  const cVector3f vU = mtxView.GetUp();
  const cVector3f vR = cMath::Vector3Cross(vU, vZ);
  const cVector3f vColumns[3] = {vR, vU, vZ};
  for (int c = 0; c < 3; ++c) {
    m_mtxModel.m[0][c] = vColumns[c].x;
    m_mtxModel.m[1][c] = vColumns[c].y;
    m_mtxModel.m[2][c] = vColumns[c].z;
  }
  // D takes the source's view depth (negative in front) here as in the kinds' sizes and the
  // culling: with the distance's sign turned it would fall to 0 a little way off the camera.
  const float fScale = DistanceFactor(terms.mfViewZ) * (1 + AngularFactor(terms));
  // The scale stands on the right, so it grows the quad about its centre without moving it. Facing
  // the camera doubles the size: a distance factor of 2.25 gives 2.25 outside the cone and 4.5
  // inside the inner one.
  m_mtxModel = cMath::MatrixMul(m_mtxModel, cMath::MatrixScale(cVector3f(fScale)));
  return &m_mtxModel;
}

// An unusable type or frustum gets a shared identity; otherwise the result is a reference into the
// kind's own slot, valid until the next call for that kind. Inactive kinds and the iris kind keep
// identity.
const cMatrixf& cLensFlare::CalcFlareTypeMatrix(eLensFlareType aType, cFrustum* apFrustum, float afVisibility) {
  static const cMatrixf kIdentity;
  if (!ValidType(aType) || apFrustum == nullptr) return kIdentity;
  cMatrixf& mtxOut = m_mtxFlareType[aType];
  mtxOut = cMatrixf();
  if (!IsFlareActive(aType) || aType == eLensFlareType_MultiIris) return mtxOut;

  const tViewTerms terms = CalcViewTerms(apFrustum);
  const cVector2f& vSize = mvFlareSize[aType];
  cVector3f vScaled = cVector3f(vSize.x, vSize.y, 1) * (mbShrinkWhenOccluded ? afVisibility : 1.0f);
  // Estimates the extent on screen, as size times distance factor over depth: a diagonal of 1 with
  // factor 2.25 at z = -10 gives 2.25 / 40 = 0.056.
  const float fHalfExtent = vSize.Length() * DistanceFactor(terms.mfViewZ) / (-4 * terms.mfViewZ);
  vScaled = vScaled * BorderFactor(terms, fHalfExtent);

  if (aType == eLensFlareType_AnamorphicFlare) {
    // Starts from the raw size, so an axis that is not stretched ignores occlusion and the border.
    // The longer axis is stretched towards the screen's edge: a size of (4, 1), fully visible at x
    // = 0.5 and clear of the border, becomes 1.5 · 4 = 6 wide and stays 1 high.
    cVector3f vScale(vSize.x, vSize.y, 1);
    if (vSize.x > vSize.y) vScale.x = (2 * terms.mvScreen.x * terms.mvScreen.x + 1) * vScaled.x;
    if (vSize.y > vScale.x) vScale.y = (2 * terms.mvScreen.y * terms.mvScreen.y + 1) * vScaled.y;
    mtxOut = cMath::MatrixScale(vScale);
  } else {
    // Rolls the quad as the source crosses the screen: 0 at the centre, about 0.6 radians (34°) at
    // the right edge and the same the other way at the left. It stays within 45° either way,
    // because atan2 with a positive first argument lies between 0 and π.
    const float fAngle = -(std::atan2(0.4f, terms.mvScreen.x) / 2 - std::numbers::pi_v<float> / 4);
    mtxOut = cMath::MatrixMul(cMath::MatrixRotateZ(fAngle), cMath::MatrixScale(vScaled));
  }
  return mtxOut;
}

cColor cLensFlare::CalcFlareColor(eLensFlareType aType, cFrustum* apFrustum, float afVisibility) {
  if (!IsFlareActive(aType) || apFrustum == nullptr) return cColor(0, 0);
  const tViewTerms terms = CalcViewTerms(apFrustum);
  float fAmount = AngularFactor(terms);
  // Uses the size of the first active kind, not of aType, so the kinds reach the same border
  // factor and dim together. The divisor 8 makes this extent half of what CalcFlareTypeMatrix
  // would use for the same size, so the colour starts to fall later than the size.
  const float fHalfExtent =
      mvFlareSize[GetFirstActiveType()].Length() * DistanceFactor(terms.mfViewZ) / (-8 * terms.mfViewZ);
  fAmount *= BorderFactor(terms, fHalfExtent);
  // A range counts when its end is above 0. With start 10 and end 20, a distance of 15 leaves 5 /
  // 10 = 0.5 and anything from 20 on gives 0.
  if (mfRangeMaxEnd > 0)
    fAmount *= RangeShare(mfRangeMaxEnd - terms.mfViewDistance, mfRangeMaxEnd - mfRangeMaxStart);
  // The near range works the other way round: from start 2 to end 4, a distance of 3 gives 0.5 and
  // anything up to 2 gives 0.
  if (mfRangeMinEnd > 0)
    fAmount *= RangeShare(terms.mfViewDistance - mfRangeMinStart, mfRangeMinEnd - mfRangeMinStart);
  // BorderFactor can be negative. It has to be cut off before the square below, which would turn
  // -0.5 into a visible 0.25.
  fAmount = std::max(fAmount, 0.0f);

  const float fKind = aType == eLensFlareType_AnamorphicFlare ? fAmount * fAmount : fAmount;
  // When occlusion already shrinks the quad, the colour drops by half at most, so a visibility of
  // 0.5 gives 0.75; otherwise the colour carries the whole effect and gets 0.5.
  const float fOcclusion = mbShrinkWhenOccluded ? (afVisibility + 1) / 2 : afVisibility;
  return mFlareColor[aType] * (fKind * mfFade * fOcclusion);
}

// ---- Culling and occlusion ----

bool cLensFlare::CollidesWithFrustum(cFrustum* apFrustum) {
  if (!HasVisibleFlare() || apFrustum == nullptr) return false;
  cBoundingVolume* pBV = GetRenderBV();
  const float fSqrDist = (apFrustum->GetOrigin() - pBV->GetPosition()).SqrLength();
  // Beyond the far end, or nearer than the near start, the range fade would give 0 anyway, so the
  // flare can be dropped before the frustum test.
  if (mfRangeMaxEnd > 0 && fSqrDist > mfRangeMaxEnd * mfRangeMaxEnd) return false;
  if (mfRangeMinEnd > 0 && fSqrDist < mfRangeMinStart * mfRangeMinStart) return false;

  const cVector3f vMin = pBV->GetLocalMin(), vMax = pBV->GetLocalMax();
  const cVector3f vCenter = (vMin + vMax) * 0.5f;
  const float fScale = DistanceFactor(cMath::MatrixMul(apFrustum->GetViewMatrix(), pBV->GetPosition()).z);
  // The stored box lacks the distance scaling, so it is enlarged about its centre for this one
  // test: ±5 at a factor of 2.25 becomes ±11.25. It must be put back afterwards, or the scale
  // would build up from call to call.
  pBV->SetLocalMinMax(vCenter + (vMin - vCenter) * fScale, vCenter + (vMax - vCenter) * fScale);
  const bool bInside = apFrustum->CollideBoundingVolume(pBV) != eCollision_Outside;
  pBV->SetLocalMinMax(vMin, vMax);
  return bInside;
}

// Registers the same geometry twice: object 0 supplies the visible samples and object 1 the total,
// so geometry and matrix must match for their ratio to mean anything. Call it before
// RetrieveOcclusionQuery, which reads m_mtxOcclusion again.
void cLensFlare::AssignOcclusionQuery(iRenderer* apRenderer) {
  if (apRenderer == nullptr || !HasVisibleFlare()) return;
  m_mtxOcclusion = cMath::MatrixMul(GetWorldMatrix(), cMath::MatrixScale(mvFlareSourceSize));
  iVertexBuffer* pGeometry = apRenderer->GetShapeBoxVertexBuffer();
  int lIndexStart = 0, lIndexCount = -1;
  iEntity3D* pParent = GetEntityParent();
  // The entity type must be checked before the static_cast. A parent that is no sub mesh, or has
  // no vertex buffer, leaves the box of the source size in use.
  if (mbUseParentMeshForOcclusion && pParent && pParent->GetEntityType() == eEntityType_SubMeshEntity) {
    auto* pSubMesh = static_cast<cSubMeshEntity*>(pParent);
    if (pSubMesh->GetVertexBuffer()) {
      pGeometry = pSubMesh->GetVertexBuffer();
      lIndexStart = pSubMesh->GetIndexStart();
      lIndexCount = pSubMesh->GetIndexCount();
      m_mtxOcclusion = pSubMesh->GetWorldMatrix();
    }
  }
  apRenderer->AssignOcclusionObject(this, 0, pGeometry, lIndexStart, lIndexCount, &m_mtxOcclusion, true);
  apRenderer->AssignOcclusionObject(this, 1, pGeometry, lIndexStart, lIndexCount, &m_mtxOcclusion, false);
}

bool cLensFlare::RetrieveOcclusionQuery(iRenderer* apRenderer) {
  if (apRenderer == nullptr || !HasVisibleFlare()) return false;
  const int lVisible = apRenderer->RetrieveOcclusionObjectSamples(this, 0);
  const int lTotal = apRenderer->RetrieveOcclusionObjectSamples(this, 1);
  // No visible sample means hidden, and the projection work below is skipped.
  if (lVisible < 1) {
    mfQueryVisibility = 0;
    return false;
  }
  if (mbSourceSizeChanged) {
    mpSourceBV->SetSize(mvFlareSourceSize);
    mbSourceSizeChanged = false;
  }
  // The volume is moved only when the transform count has changed since the last time, using the
  // matrix left by AssignOcclusionQuery.
  if (mlSourceBVTransformCount != GetTransformUpdateCount()) {
    mpSourceBV->SetTransform(m_mtxOcclusion);
    mlSourceBVTransformCount = GetTransformUpdateCount();
  }
  cFrustum* pFrustum = apRenderer->GetCurrentFrustum();
  cVector3f vMin, vMax;
  // A source that cannot be projected gets visibility 0 but still returns true, because samples
  // were counted.
  if (pFrustum == nullptr || !cMath::GetNormalizedClipRectFromBV(vMin, vMax, *mpSourceBV, *pFrustum, 0)) {
    mfQueryVisibility = 0;
    return true;
  }
  // The sample ratio is scaled by the share of the source's screen rectangle that lies on screen.
  // With 50 of 100 samples and a rectangle from 0.5 to 1.5 on x, fully inside on y, half is on
  // screen and the visibility is 0.5 · 0.5 = 0.25. The 0.0001 guards against a total of 0.
  const float fFull = (vMax.x - vMin.x) * (vMax.y - vMin.y);
  const float fOn = (std::min(vMax.x, 1.0f) - std::max(vMin.x, -1.0f)) * (std::min(vMax.y, 1.0f) - std::max(vMin.y, -1.0f));
  mfQueryVisibility =
      fFull > 0 ? cMath::Clamp(static_cast<float>(lVisible) / (static_cast<float>(lTotal) + 0.0001f) *
                                   std::fabs(fOn / fFull),
                               0.0f, 1.0f)
                : 0.0f;
  return true;
}

// ---- Saved state ----

void cLensFlare::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class is listed one level up, so this class's entries carry alLevel itself. Saving
  // and loading below pass the same levels and must stay in step with this.
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cLensFlare";
  // Records the member's offset and size, not its value; array members are entered one element at
  // a time under an indexed name.
  auto add = [&](const tString& asName, const auto& aMember, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(aMember), sizeof(aMember), alType);
  };
  for (int i = 0; i < eLensFlareType_LastEnum; ++i)
    add("mbFlareActive[" + std::to_string(i) + "]", mbFlareActive[i], eSavedVarType_Bool);
  for (int i = 0; i < eLensFlareType_LastEnum; ++i)
    add("mFlareColor[" + std::to_string(i) + "]", mFlareColor[i], eSavedVarType_Color);
  for (int i = 0; i < eLensFlareType_LastEnum; ++i)
    add("mvFlareSize[" + std::to_string(i) + "]", mvFlareSize[i], eSavedVarType_Vector2f);
  add("mfRangeMaxStart", mfRangeMaxStart, eSavedVarType_Float);
  add("mfRangeMaxEnd", mfRangeMaxEnd, eSavedVarType_Float);
  add("mfRangeMinStart", mfRangeMinStart, eSavedVarType_Float);
  add("mfRangeMinEnd", mfRangeMinEnd, eSavedVarType_Float);
  // The field of view entries hold cosines of half angles, not angles.
  add("mfOuterFieldOfView", mfOuterFieldOfView, eSavedVarType_Float);
  add("mfInnerFieldOfView", mfInnerFieldOfView, eSavedVarType_Float);
  add("mfGlareBrightness", mfGlareBrightness, eSavedVarType_Float);
  add("mfGlareFieldOfView", mfGlareFieldOfView, eSavedVarType_Float);
  add("mfGlareStareAt", mfGlareStareAt, eSavedVarType_Float);
  add("mfGlareRangeMaxStart", mfGlareRangeMaxStart, eSavedVarType_Float);
  add("mfGlareRangeMaxEnd", mfGlareRangeMaxEnd, eSavedVarType_Float);
  add("mfFade", mfFade, eSavedVarType_Float);
  add("mfFadeSpeed", mfFadeSpeed, eSavedVarType_Float);
  add("mfBrightness", mfBrightness, eSavedVarType_Float);
}

// Inherited variables go first at the next level, then the generic base implementation handles the
// entries of this one; loading follows the same order.
void cLensFlare::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cLensFlare::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
}

}  // namespace vyke
