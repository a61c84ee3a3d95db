#include "editor/terrain/EdTerrainUndergrowthAreaCreator.h"

#include <numbers>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float k2Pi = 2.f * std::numbers::pi_v<float>;
const cColor kRed(1, 0, 0, 1);
const cColor kGreen(0, 1, 0, 1);
const cColor kWhite(1, 1, 1, 1);

// The low-level device with the fixed helper state, or null when the record has none.
iLowLevelGraphics* BeginDraw(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  if (pFunctions == nullptr) return nullptr;
  pFunctions->SetMatrix(nullptr);
  pFunctions->SetProgram(nullptr);
  pFunctions->SetTextureRange(nullptr, 0, 15);
  return pFunctions->GetLowLevelGfx();
}

int Sign(float afX) { return afX > 0 ? 1 : (afX < 0 ? -1 : 0); }

}  // namespace

cVector3f iEdTerrainUndergrowthAreaCreator::GetBrushPosition() const {
  return mpTerrainMode ? mpTerrainMode->GetBrushPosition() : cVector3f(0, 0, 0);
}

// ---- Circle ----

void cEdTerrainUndergrowthAreaCreatorCircle::OnMouseDown(const cEdViewportClick* apClick) {
  if (apClick == nullptr) return;
  if (apClick->mbLeft) {
    mbDragging = true;
    mvCenter = GetBrushPosition();
    mfRadius = 0;
    if (auto* pCircle = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(mpArea))
      pCircle->SetCircleCenter(cVector2f(mvCenter.x, mvCenter.z));
  } else if (apClick->mbRight && mbDragging) {
    mbCancelled = true;
  }
}

void cEdTerrainUndergrowthAreaCreatorCircle::OnMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr || !apClick->mbLeft || !mbDragging) return;
  mbDragging = false;
  mbDone = true;
}

void cEdTerrainUndergrowthAreaCreatorCircle::Update() {
  if (!mbDragging) return;
  mfRadius = cMath::Vector2DistXZ(mvCenter, GetBrushPosition());
  if (auto* pCircle = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(mpArea)) pCircle->SetCircleRadius(mfRadius);
}

void cEdTerrainUndergrowthAreaCreatorCircle::Draw(const cEdViewportDrawData* apData) {
  if (!mbDragging) return;
  iLowLevelGraphics* pGfx = BeginDraw(apData);
  if (pGfx == nullptr) return;
  pGfx->DrawSphere(mvCenter, 0.05f, kRed, 32);
  pGfx->DrawCircleXZ(mvCenter, mfRadius, kRed, 32);
}

void cEdTerrainUndergrowthAreaCreatorCircle::Reset() {
  iEdTerrainUndergrowthAreaCreator::Reset();
  mbDragging = false;
  mfRadius = 0;
}

// ---- Polygon ----

void cEdTerrainUndergrowthAreaCreatorPolygon::Update() {
  mbCanAdd = true;
  const cVector3f vBrush = GetBrushPosition();
  mvMouse = cVector2f(vBrush.x, vBrush.z);
  if (mvPoints.empty()) return;
  const cVector2f& vLast = mvPoints.back();
  mfCurrentAngle = cMath::GetAngleFromPoints2D(cVector2f(0, 0), mvMouse - vLast);
  mfCurrentTurn = cMath::GetAngleDistance(mfCurrentAngle, mvEdgeAngles.back(), k2Pi);
  if (mvPoints.size() <= 2) return;
  const cVector2f& vFirst = mvPoints[0];
  mbClosing = cMath::Vector2DistSqr(mvMouse, vFirst) <= kCloseDistSqr ||
              cMath::Vector2DistSqr(mvMouse, vLast) <= kCloseDistSqr;
  // The turns into the closing edge and from it into the first edge.
  const float fAngle0 = cMath::GetAngleFromPoints2D(cVector2f(0, 0), vFirst - mvMouse);
  const float fTurn0 = cMath::GetAngleDistance(fAngle0, mfCurrentAngle, k2Pi);
  const float fAngle1 = cMath::GetAngleFromPoints2D(cVector2f(0, 0), mvPoints[1] - vFirst);
  const float fTurn1 = cMath::GetAngleDistance(fAngle1, fAngle0, k2Pi);
  const int lTurn = Sign(mfCurrentTurn);
  mbCanAdd = Sign(mvTurns.back()) == lTurn && lTurn == Sign(fTurn0) && Sign(fTurn0) == Sign(fTurn1);
}

void cEdTerrainUndergrowthAreaCreatorPolygon::OnMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr) return;
  if (apClick->mbLeft) {
    if (mbClosing) {
      mbDone = true;
      if (auto* pPolygon = dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(mpArea)) pPolygon->SetPoints(mvPoints);
    } else if (mbCanAdd) {
      mvPoints.push_back(mvMouse);
      mvEdgeAngles.push_back(mfCurrentAngle);
      mvTurns.push_back(mfCurrentTurn);
    }
  } else if (apClick->mbRight) {
    if (!mvPoints.empty()) {
      mvPoints.pop_back();
      mvEdgeAngles.pop_back();
      mvTurns.pop_back();
    }
    if (mvPoints.empty()) mbCancelled = true;
  }
}

void cEdTerrainUndergrowthAreaCreatorPolygon::Draw(const cEdViewportDrawData* apData) {
  if (mvPoints.empty()) return;
  iLowLevelGraphics* pGfx = BeginDraw(apData);
  if (pGfx == nullptr) return;
  const cColor lineColor = mbClosing ? kGreen : kWhite;
  const auto Ground = [](const cVector2f& v) { return cVector3f(v.x, 0, v.y); };
  for (size_t i = 0; i < mvPoints.size(); ++i) {
    pGfx->DrawSphere(Ground(mvPoints[i]), 0.05f, kRed, 32);
    if (i > 0) iEdViewport::DrawSegmentedLine(pGfx, Ground(mvPoints[i - 1]), Ground(mvPoints[i]), 10, lineColor);
  }
  if (mbClosing) {
    iEdViewport::DrawSegmentedLine(pGfx, Ground(mvPoints.back()), Ground(mvPoints.front()), 10, lineColor);
  } else {
    iEdViewport::DrawSegmentedLine(pGfx, Ground(mvPoints.back()), GetBrushPosition(), 10, mbCanAdd ? kGreen : kRed);
  }
}

void cEdTerrainUndergrowthAreaCreatorPolygon::Reset() {
  iEdTerrainUndergrowthAreaCreator::Reset();
  mbCanAdd = false;
  mbClosing = false;
  mvPoints.clear();
  mvEdgeAngles.clear();
  mvTurns.clear();
  mfCurrentAngle = 0;
  mfCurrentTurn = 0;
}

}  // namespace vyke
