/*
 * Turns mouse events over the terrain into the shape of one undergrowth area. Update samples the
 * brush position and stores what the mouse events and drawing then rely on, so it has to run
 * between mouse moves and clicks. The circle is written into its area while it is dragged, whereas
 * the polygon's points reach the area only when it closes. Both report their end through the done
 * and cancelled flags, which stay set until Reset.
 */
#include "editor/terrain/EdTerrainUndergrowthAreaCreator.h"

#include <numbers>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float k2Pi = 2.f * std::numbers::pi_v<float>;
const cColor kRed(1, 0, 0, 1);
const cColor kGreen(0, 1, 0, 1);
const cColor kWhite(1, 1, 1, 1);

// The low-level device with the viewport's terrain-following program (its height map bound by the
// terrain mode) placed at the origin, so that shapes given at height 0 lie on the terrain; null
// when the record has none.
iLowLevelGraphics* BeginDraw(const cEdViewportDrawData* apData, iGpuProgram*& apProgram) {
  // The program is left untouched on this early return, so callers start it as null. A null
  // program together with a valid device is also a normal result: shapes are then drawn flat at
  // height 0.
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  if (pFunctions == nullptr) return nullptr;
  auto* pViewport = dynamic_cast<iEdViewport*>(apData->mpViewport);
  apProgram = pViewport ? pViewport->GetTerrainMouseProgram() : nullptr;
  pFunctions->SetMatrix(nullptr);
  if (apProgram) {
    pFunctions->SetProgram(apProgram);
    apProgram->SetMatrixf(4, cMatrixf_Identity);
  } else {
    pFunctions->SetProgram(nullptr);
  }
  return pFunctions->GetLowLevelGfx();
}

// The colour of the next primitive, which the terrain-following program draws in.
void SetColor(iGpuProgram* apProgram, const cColor& aColor) {
  if (apProgram) apProgram->SetVec4f(5, aColor.r, aColor.g, aColor.b, aColor.a);
}

// The y of a ground point is the world's z; the 3D overload drops the height, which the
// terrain-following program supplies.
cVector3f Ground(const cVector2f& avPoint) { return cVector3f(avPoint.x, 0, avPoint.y); }
cVector3f Ground(const cVector3f& avPoint) { return cVector3f(avPoint.x, 0, avPoint.z); }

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
    // The cast gives null for a missing area or one of another kind; the drag then goes on without
    // writing to an area.
    if (auto* pCircle = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(mpArea))
      pCircle->SetCircleCenter(cVector2f(mvCenter.x, mvCenter.z));
  } else if (apClick->mbRight && mbDragging) {
    mbCancelled = true;
  }
}

void cEdTerrainUndergrowthAreaCreatorCircle::OnMouseUp(const cEdViewportClick* apClick) {
  // The radius is not measured again here: the area keeps the one from the last Update.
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
  iGpuProgram* pProgram = nullptr;
  iLowLevelGraphics* pGfx = BeginDraw(apData, pProgram);
  if (pGfx == nullptr) return;
  SetColor(pProgram, kRed);
  pGfx->DrawSphere(Ground(mvCenter), 0.05f, kRed, 32);
  pGfx->DrawCircleXZ(Ground(mvCenter), mfRadius, kRed, 32);
}

void cEdTerrainUndergrowthAreaCreatorCircle::Reset() {
  iEdTerrainUndergrowthAreaCreator::Reset();
  mbDragging = false;
  mfRadius = 0;
}

// ---- Polygon ----

void cEdTerrainUndergrowthAreaCreatorPolygon::Update() {
  // With no points yet, a click may go anywhere. The angle and turn are still 0 from Reset and are
  // stored with the first point, which keeps the three vectors the same length.
  mbCanAdd = true;
  const cVector3f vBrush = GetBrushPosition();
  mvMouse = cVector2f(vBrush.x, vBrush.z);
  if (mvPoints.empty()) return;
  const cVector2f& vLast = mvPoints.back();
  mfCurrentAngle = cMath::GetAngleFromPoints2D(cVector2f(0, 0), mvMouse - vLast);
  mfCurrentTurn = cMath::GetAngleDistance(mfCurrentAngle, mvEdgeAngles.back(), k2Pi);
  // Three points cannot form a concave shape, so up to the third there is no turn check, and
  // closing needs at least three placed points.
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
  // The shape stays convex only if all these turns bend the same way. With (0,0), (1,0), (1,1)
  // placed, the mouse at (0,1) gives quarter turns of one sign and is accepted; at (0.9,0.5) the
  // closing edge bends back, the signs differ and the point is refused.
  mbCanAdd = Sign(mvTurns.back()) == lTurn && lTurn == Sign(fTurn0) && Sign(fTurn0) == Sign(fTurn1);
}

void cEdTerrainUndergrowthAreaCreatorPolygon::OnMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr) return;
  if (apClick->mbLeft) {
    // Closing comes first, so the click that closes adds no point of its own.
    if (mbClosing) {
      mbDone = true;
      if (auto* pPolygon = dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(mpArea)) pPolygon->SetPoints(mvPoints);
    } else if (mbCanAdd) {
      mvPoints.push_back(mvMouse);
      mvEdgeAngles.push_back(mfCurrentAngle);
      mvTurns.push_back(mfCurrentTurn);
    }
  } else if (apClick->mbRight) {
    // A right click takes back the last point with its angle and turn; taking back the only one
    // also cancels.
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
  iGpuProgram* pProgram = nullptr;
  iLowLevelGraphics* pGfx = BeginDraw(apData, pProgram);
  if (pGfx == nullptr) return;
  const cColor lineColor = mbClosing ? kGreen : kWhite;
  for (size_t i = 0; i < mvPoints.size(); ++i) {
    SetColor(pProgram, kRed);
    pGfx->DrawSphere(Ground(mvPoints[i]), 0.05f, kRed, 32);
    if (i == 0) continue;
    SetColor(pProgram, lineColor);
    iEdViewport::DrawSegmentedLine(pGfx, Ground(mvPoints[i - 1]), Ground(mvPoints[i]), 10, lineColor);
  }
  // The band shows what a left click would do: green to the first point closes, green to the brush
  // adds, red is refused.
  const cColor bandColor = mbClosing ? lineColor : (mbCanAdd ? kGreen : kRed);
  SetColor(pProgram, bandColor);
  iEdViewport::DrawSegmentedLine(pGfx, Ground(mvPoints.back()),
                                 mbClosing ? Ground(mvPoints.front()) : Ground(GetBrushPosition()), 10, bandColor);
}

void cEdTerrainUndergrowthAreaCreatorPolygon::Reset() {
  iEdTerrainUndergrowthAreaCreator::Reset();
  // No click can add a point until an Update has sampled the mouse again.
  mbCanAdd = false;
  mbClosing = false;
  mvPoints.clear();
  mvEdgeAngles.clear();
  mvTurns.clear();
  mfCurrentAngle = 0;
  mfCurrentTurn = 0;
}

}  // namespace vyke
