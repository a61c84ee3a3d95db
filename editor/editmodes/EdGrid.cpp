/*
 * Builds and draws a viewport's grid lines and holds the snapping arithmetic used for positions.
 * Draw compares the values the lines depend on with those of the last successful build, calls
 * BuildLines only when they differ, and then draws the kept vertex buffer. The snap switch, the
 * separation and its reciprocal are static, so a change made through one grid alters the lines of
 * the others at their next draw. SnapVector and BuildLines read the same separation, which keeps
 * snapped points and visible lines in step.
 */
#include "editor/editmodes/EdGrid.h"

#include <algorithm>
#include <cmath>

#include "editor/editmodes/EdViewportPane.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/VertexBuffer.h"

namespace vyke {

namespace {

// Floor in floating point: a value beyond the integer range stays representable, and NaN and
// the infinities pass through as they came.
float SnapTo(float afX, float afInvStep, float afStep) {
  if (!std::isfinite(afX)) return afX;
  // Adding a half before the floor rounds to the nearest multiple, and ties go up: with step 0.25,
  // 0.4 gives floor(2.1) = 2 and so 0.5, while -0.375 gives floor(-1.0) = -1 and so -0.25.
  const float fSnapped = std::floor(afX * afInvStep + 0.5f) * afStep;
  // A huge finite value can overflow when multiplied by the reciprocal; it then comes back
  // unsnapped instead of as infinity.
  return std::isfinite(fSnapped) ? fSnapped : afX;
}

}  // namespace

void cEdGrid::SetSnapSeparation(float afX) {
  // std::clamp would let NaN through, and both the separation and its reciprocal would then be
  // NaN. Infinity needs no such check, as it clamps to 1.0.
  if (afX == gfSeparation || std::isnan(afX)) return;
  gfSeparation = std::clamp(afX, 0.1f, 1.0f);
  gfInvSeparation = 1.0f / gfSeparation;
}

float cEdGrid::SnapValue(float afX, bool abSnap, float afStep) {
  // A zero step is refused before the reciprocal below divides by it.
  if (!gbSnap || !abSnap || afStep == 0 || !std::isfinite(afStep)) return afX;
  return SnapTo(afX, 1.0f / afStep, afStep);
}

cVector3f cEdGrid::SnapVector(const cVector3f& avX, bool abX, bool abY, bool abZ) {
  if (!gbSnap) return avX;
  cVector3f vX = avX;
  const bool vFlags[3] = {abX, abY, abZ};
  for (int i = 0; i < 3; ++i)
    if (vFlags[i]) vX[i] = SnapTo(vX[i], gfInvSeparation, gfSeparation);
  return vX;
}

cVector3f cEdGrid::SnapToPlane(const iEdAxisAlignedPlane* apPlane, const cVector3f& avX, bool abForce) {
  if (!abForce && !gbSnap) return avX;
  // The projection comes last, so a plane whose height is not a multiple of the separation still
  // gets its point. With force set and snapping off, SnapVector changes nothing and only the
  // projection acts.
  const cVector3f vX = SnapVector(avX, true, true, true);
  return apPlane ? apPlane->ProjectToPlane(vX) : vX;
}

iEdAction* cEdGrid::CreateSnapSeparationAction(cEdGrid* apGrid, float afSeparation) {
  // The action reads the current separation as its undo value while it is constructed, so it has
  // to be created before the new value is set.
  return new cEdActionGridChangeSnapSeparation(apGrid, afSeparation);
}

void cEdGrid::OnChange() {
  if (mpViewport) mpViewport->OnGridChange();
}

std::vector<cEdGrid::cLineVertex> cEdGrid::BuildLines(const cVector3f& avCentre) const {
  std::vector<cLineVertex> vLines;
  if (!IsVisible()) return vLines;
  const float fE = GetExtent(), fS = gfSeparation, fH = GetHeight();
  const int lAxis = GetAxis();
  cVector3f vStart = avCentre - cVector3f(fE / 2);
  if (gbSnap)
    for (int i = 0; i < 3; ++i) vStart[i] = SnapValue(vStart[i], true, fS);
  // Set after the snapping, so the lines lie at the plane's exact height even when that is no
  // multiple of the separation.
  vStart[lAxis] = fH;

  // Per axis: direction of family one, its step, direction of family two, its step.
  cVector3f vL, vStepP, vM, vStepQ;
  // Both families lie in the plane across the axis, and each steps along the other's direction.
  // For axis 1, family one runs along z and steps in x, family two runs along x and steps in z.
  if (lAxis == 0) {
    vL = cVector3f(0, 0, fE), vStepP = cVector3f(0, fS, 0), vM = cVector3f(0, fE, 0), vStepQ = cVector3f(0, 0, fS);
  } else if (lAxis == 1) {
    vL = cVector3f(0, 0, fE), vStepP = cVector3f(fS, 0, 0), vM = cVector3f(fE, 0, 0), vStepQ = cVector3f(0, 0, fS);
  } else {
    vL = cVector3f(0, fE, 0), vStepP = cVector3f(fS, 0, 0), vM = cVector3f(fE, 0, 0), vStepQ = cVector3f(0, fS, 0);
  }
  cColor colEnd = mColor;
  colEnd.a = 0;
  // Six vertices per line: alpha rises over the first tenth, stays constant to nine tenths and
  // falls to zero at the end.
  auto addLine = [&](const cVector3f& avFrom, const cVector3f& avDir) {
    const cVector3f v1 = avFrom + avDir * 0.1f, v9 = avFrom + avDir * 0.9f;
    vLines.push_back({avFrom, colEnd});
    vLines.push_back({v1, mColor});
    vLines.push_back({v1, mColor});
    vLines.push_back({v9, mColor});
    vLines.push_back({v9, mColor});
    vLines.push_back({avFrom + avDir, colEnd});
  };
  cVector3f vP = vStart, vQ = vStart;
  // The end is included: extent 40 and separation 0.25 give 161 passes, 322 lines and 1932
  // vertices. The step must be above zero for the loop to end.
  for (float fK = 0; fK <= fE; fK += fS) {
    addLine(vP, vL);
    addLine(vQ, vM);
    vP += vStepP;
    vQ += vStepQ;
  }
  return vLines;
}

cEdGrid::cEdGrid(iEdViewport* apViewport) : mpViewport(apViewport) {}

// Defined here, where iVertexBuffer is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
cEdGrid::~cEdGrid() = default;

// Any new value that BuildLines comes to depend on belongs in this key too, or Draw would keep
// showing old lines.
cEdGrid::cBuiltFrom cEdGrid::BuiltFrom(const cVector3f& avCentre) const {
  cBuiltFrom from;
  from.mvCentre = avCentre;
  from.mfSeparation = gfSeparation;
  from.mfHeight = GetHeight();
  from.mfExtent = GetExtent();
  from.mlAxis = GetAxis();
  from.mbSnap = gbSnap;
  from.mColor = mColor;
  return from;
}

void cEdGrid::Draw(cRendererCallbackFunctions* apFunctions, const cVector3f& avCentre) {
  if (!IsVisible() || apFunctions == nullptr) return;
  iLowLevelGraphics* pLowLevel = apFunctions->GetLowLevelGfx();
  if (pLowLevel == nullptr) return;
  apFunctions->SetDepthTest(true);
  // The lines are tested against the scene's depth but leave none of their own, so the translucent
  // grid hides nothing drawn after it.
  apFunctions->SetDepthWrite(false);
  apFunctions->SetBlendMode(eMaterialBlendMode_Alpha);
  apFunctions->SetProgram(nullptr);
  apFunctions->SetTextureRange(nullptr, 0);
  apFunctions->SetMatrix(nullptr);

  const cBuiltFrom from = BuiltFrom(avCentre);
  if (mpLines == nullptr || !(from == mBuiltFrom)) {
    // A fresh buffer rather than new data in the old one, which the driver may still be reading.
    mpLines.reset();
    const std::vector<cLineVertex> vLines = BuildLines(avCentre);
    const int lCount = static_cast<int>(vLines.size());
    if (lCount == 0) return;
    std::unique_ptr<iVertexBuffer> pLines(pLowLevel->CreateVertexBuffer(
        eVertexBufferType_BufferObject, eVertexBufferDrawType_Line, eVertexBufferUsage_Static, false, lCount, lCount));
    if (pLines == nullptr) return;
    // The elements the device's batch gives these lines: position, colour and a zero texture
    // coordinate.
    pLines->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3);
    pLines->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
    pLines->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
    const float vZero[3] = {0, 0, 0};
    for (int i = 0; i < lCount; ++i) {
      const cVector3f& vPos = vLines[static_cast<size_t>(i)].mvPos;
      const float vPosition[3] = {vPos.x, vPos.y, vPos.z};
      pLines->AddVertexVec3f(eVertexBufferElement_Position, vPosition);
      pLines->AddVertexColor(eVertexBufferElement_Color0, vLines[static_cast<size_t>(i)].mColor);
      pLines->AddVertexVec3f(eVertexBufferElement_TexCoord0, vZero);
      pLines->AddIndex(static_cast<uint32_t>(i));
    }
    // On failure mpLines stays null and the key stays old, so the next draw tries the build again.
    if (!pLines->Compile(0)) return;
    mpLines = std::move(pLines);
    mBuiltFrom = from;
  }
  apFunctions->SetVertexBuffer(mpLines.get());
  apFunctions->DrawCurrent(eVertexBufferDrawType_Line);
  apFunctions->SetVertexBuffer(nullptr);
}

void cEdGrid::DrawAroundCameraTarget(cRendererCallbackFunctions* apFunctions) {
  if (mpViewport) Draw(apFunctions, mpViewport->GetCameraTarget());
}

}  // namespace vyke
