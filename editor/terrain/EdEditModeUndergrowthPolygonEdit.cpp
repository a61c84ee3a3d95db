/*
 * Edits a private copy of a polygon's outline as a ring of points joined by edges, and hands it
 * back to the area only on request. Mouse moves set a flag that OnUpdate turns into one ray test,
 * which either drags a point or finds the hovered point or edge; the button handlers then act on
 * that stored result. Edges and the hover and drag state are raw pointers into heap objects owned
 * by the two lists, so each insertion or deletion must relink them. The window's buttons apply the
 * points or drop them, and then select the area, which ends the mode.
 */
#include "editor/terrain/EdEditModeUndergrowthPolygonEdit.h"

#include <algorithm>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputHandler.h"
#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Squared distance in the x-z plane from the point to the segment from a to b.
float SegmentDistSqrXZ(const cVector2f& avPoint, const cVector3f& avA, const cVector3f& avB) {
  // The y of these 2D vectors holds the world z; height plays no part in the distance.
  const cVector2f vA(avA.x, avA.z), vB(avB.x, avB.z);
  const cVector2f vAB = vB - vA;
  const float fLenSqr = vAB.x * vAB.x + vAB.y * vAB.y;
  float fT = 0;
  // The projection is clamped to the segment's ends, so a point beyond an end is measured to that
  // end: with a = (0, 0), b = (4, 0) and the point (5, 1), t = 20 / 16 = 1.25 becomes 1 and the
  // squared distance is 1 + 1 = 2. A segment of zero length keeps t = 0, which avoids dividing by
  // zero and measures to a.
  if (fLenSqr > 0) fT = std::clamp(((avPoint.x - vA.x) * vAB.x + (avPoint.y - vA.y) * vAB.y) / fLenSqr, 0.0f, 1.0f);
  return cMath::Vector2DistSqr(avPoint, vA + vAB * fT);
}

}  // namespace

cEdEditModeUndergrowthPolygonEdit::cEdEditModeUndergrowthPolygonEdit(iEditor* apEditor,
                                                                     cEdTerrainUndergrowthAreaPolygon* apArea)
    : iEdEditMode(apEditor, u"Edit polygon", true), mpArea(apArea) {
  // Without an area the lists stay empty, and the later methods find nothing to hover, draw or
  // apply.
  if (mpArea == nullptr) return;
  for (const cVector2f& v : mpArea->GetWorldPoints())
    mvVertices.push_back(std::make_unique<cVertex>(cVertex{cVector3f(v.x, TerrainHeight(v.x, v.y), v.y)}));
  const size_t lCount = mvVertices.size();
  // Edge i runs from point i to the next one, and the modulo closes the ring: with 4 points the
  // last edge joins point 3 to point 0. This has to wait until all points exist, as each edge
  // stores their addresses.
  for (size_t i = 0; i < lCount; ++i)
    mvEdges.push_back(std::make_unique<cEdge>(cEdge{mvVertices[i].get(), mvVertices[(i + 1) % lCount].get()}));
}

cEdEditModeUndergrowthPolygonEdit::~cEdEditModeUndergrowthPolygonEdit() = default;

// Falls back to 0 when there is no area or the area has no terrain.
float cEdEditModeUndergrowthPolygonEdit::TerrainHeight(float afX, float afZ) const {
  cEdTerrain* pTerrain = mpArea ? mpArea->GetEdTerrain() : nullptr;
  return pTerrain ? pTerrain->GetHeightAtPosition(cVector2f(afX, afZ)) : 0;
}

// Drops the height, which serves only for drawing and picking here; the area's outline is made of
// (x, z) pairs.
std::vector<cVector2f> cEdEditModeUndergrowthPolygonEdit::GetPoints() const {
  std::vector<cVector2f> vPoints;
  for (const auto& pVertex : mvVertices) vPoints.emplace_back(pVertex->mvPosition.x, pVertex->mvPosition.z);
  return vPoints;
}

iEdWindow* cEdEditModeUndergrowthPolygonEdit::CreateWindow() {
  return new cEdWindowUndergrowthPolygonPointEdit(mpEditor, this);
}

void cEdEditModeUndergrowthPolygonEdit::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  cEdInputHandler* pInput = mpEditor ? mpEditor->GetInputHandler() : nullptr;
  const bool bMoved = mbMouseMoved || (pInput && pInput->mbMouseMoved);
  // Cleared before the early returns, so a viewport's move counts for one update only. A pending
  // mbRefresh, by contrast, survives an update that finds no viewport.
  mbMouseMoved = false;
  if (!mbRefresh && !bMoved) return;
  iEdLayoutViewport* pFocused = mpEditor->GetFocusedViewport();
  iEdViewport* pViewport = pFocused ? pFocused->GetMessageViewport() : nullptr;
  if (pViewport == nullptr) return;
  TrackMouseRay(pViewport->GetMouseRayStart(), pViewport->GetMouseRayEnd());
}

void cEdEditModeUndergrowthPolygonEdit::TrackMouseRay(const cVector3f& avStart, const cVector3f& avEnd) {
  cEdTerrain* pTerrain = mpArea ? mpArea->GetEdTerrain() : nullptr;
  cVector3f vHit(0, 0, 0);
  cVector2f vCoords(0, 0);
  // A drag takes the whole ray: hover is not searched again until the point is released. When the
  // ray misses the terrain the point stays where it was, and a pending refresh stays pending for
  // the next update.
  if (mpDraggedVertex) {
    if (pTerrain && pTerrain->GetMouseRayIntersection(avStart, avEnd, vHit, vCoords)) {
      mpDraggedVertex->mvPosition = vHit;
      mbRefresh = false;
    }
    return;
  }
  // Points are tested before edges, because near a corner both would match and the point must win.
  // The first hit in list order is taken, not the one nearest to the viewer.
  mpHoveredVertex = nullptr;
  for (const auto& pVertex : mvVertices) {
    if (cMath::CheckSphereLineIntersection(pVertex->mvPosition, kVertexRadius, avStart, avEnd, nullptr, nullptr,
                                           nullptr, nullptr)) {
      mpHoveredVertex = pVertex.get();
      return;
    }
  }
  if (pTerrain == nullptr || !pTerrain->GetMouseRayIntersection(avStart, avEnd, vHit, vCoords)) return;
  mpHoveredEdge = nullptr;
  // Edges are compared with the spot where the ray meets the ground, seen from above, so an edge
  // that passes over or under uneven terrain can still be picked.
  const cVector2f vGround(vHit.x, vHit.z);
  for (const auto& pEdge : mvEdges) {
    // Both sides are squared, which saves a root: the limit is 0.1 * 0.1 = 0.01.
    if (SegmentDistSqrXZ(vGround, pEdge->mpFirst->mvPosition, pEdge->mpSecond->mvPosition) <=
        kEdgeDistance * kEdgeDistance) {
      mpHoveredEdge = pEdge.get();
      return;
    }
  }
}

void cEdEditModeUndergrowthPolygonEdit::OnViewportMouseDown(const cEdViewportClick* apClick) {
  if (apClick == nullptr) return;
  if (apClick->mbLeft) {
    // The point is checked first, so an edge remembered from an earlier ray has no effect while a
    // point is hovered.
    if (mpHoveredVertex) {
      mpDraggedVertex = mpHoveredVertex;
    } else if (mpHoveredEdge) {
      InsertVertexOnHoveredEdge();
    }
  } else if (apClick->mbRight && mpHoveredVertex && mvVertices.size() > 3) {
    DeleteHoveredVertex();
  }
}

// Splits the hovered edge in two and starts dragging the new point. With points A, B, C and edge
// B-C hovered, the list becomes A, B, N, C and the edges B-N and N-C replace B-C.
void cEdEditModeUndergrowthPolygonEdit::InsertVertexOnHoveredEdge() {
  cEdge* pEdge = mpHoveredEdge;
  cVertex* pSecond = pEdge->mpSecond;
  auto itVertex = std::find_if(mvVertices.begin(), mvVertices.end(), [&](const auto& p) { return p.get() == pSecond; });
  auto itEdge = std::find_if(mvEdges.begin(), mvEdges.end(), [&](const auto& p) { return p.get() == pEdge; });
  if (itVertex == mvVertices.end() || itEdge == mvEdges.end()) return;
  // Inserting before the edge's second point keeps the order around the ring. For the closing edge
  // C-A the new point goes to the front, giving N, A, B, C, which is still the same ring with N
  // between C and A. The position at the origin is a placeholder.
  cVertex* pNew = mvVertices.insert(itVertex, std::make_unique<cVertex>(cVertex{cVector3f(0, TerrainHeight(0, 0), 0)}))->get();
  // The order of the edge list carries no meaning, since each edge names its own two points.
  mvEdges.insert(itEdge, std::make_unique<cEdge>(cEdge{pNew, pSecond}));
  // The insertion may have moved the owning pointers, but not the edge itself, so pEdge is still
  // valid.
  pEdge->mpSecond = pNew;
  mpHoveredEdge = nullptr;
  mpDraggedVertex = pNew;
  // The next update brings it under the mouse.
  mbRefresh = true;
}

// Joins the neighbours of the hovered point. Deleting B from A, B, C, D turns edge A-B into A-C
// and removes B-C, which leaves as many edges as points.
void cEdEditModeUndergrowthPolygonEdit::DeleteHoveredVertex() {
  cVertex* pVertex = mpHoveredVertex;
  auto itVertex = std::find_if(mvVertices.begin(), mvVertices.end(), [&](const auto& p) { return p.get() == pVertex; });
  if (itVertex == mvVertices.end()) return;
  auto itNext = std::next(itVertex);
  // The point after the last one is the first, as the ring closes there.
  cVertex* pNext = itNext == mvVertices.end() ? mvVertices.front().get() : itNext->get();
  for (auto& pEdge : mvEdges) {
    if (pEdge->mpSecond == pVertex) pEdge->mpSecond = pNext;
  }
  mvEdges.erase(std::remove_if(mvEdges.begin(), mvEdges.end(), [&](const auto& p) { return p->mpFirst == pVertex; }),
                mvEdges.end());
  // This frees the point, so it comes after the edges that referred to it were relinked or
  // removed.
  mvVertices.erase(itVertex);
  mpHoveredVertex = nullptr;
  // The hovered edge may be the one just removed, so it is forgotten too and found again by a
  // later ray.
  mpHoveredEdge = nullptr;
}

void cEdEditModeUndergrowthPolygonEdit::OnViewportMouseUp(const cEdViewportClick* apClick) {
  // Only the left button ends a drag; the point keeps the last position the drag gave it.
  if (apClick && apClick->mbLeft) mpDraggedVertex = nullptr;
}

void cEdEditModeUndergrowthPolygonEdit::DrawActive(const cEdViewportDrawData* apData, int alFrame) {
  (void)alFrame;
  // Only queues this mode with the viewport; the drawing itself is in OnDraw, to which DrawHelpers
  // forwards.
  if (auto* pViewport = apData ? dynamic_cast<iEdViewport*>(apData->mpViewport) : nullptr)
    pViewport->QueueDrawHelpers(this);
}

void cEdEditModeUndergrowthPolygonEdit::OnDraw(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  // The points are already in world space, so no model matrix is set.
  pFunctions->SetMatrix(nullptr);
  pFunctions->SetProgram(nullptr);
  pFunctions->SetTextureRange(nullptr, 0, 15);
  for (const auto& pVertex : mvVertices) {
    cColor color(1, 0, 0, 1);
    // Dragged is tested before hovered because a point picked up by a press is still the hovered
    // one: green wins over yellow, and red marks the rest.
    if (pVertex.get() == mpDraggedVertex) color = cColor(0, 1, 0, 1);
    else if (pVertex.get() == mpHoveredVertex) color = cColor(1, 1, 0, 1);
    pGfx->DrawSphere(pVertex->mvPosition, kVertexRadius, color, 32);
  }
  for (const auto& pEdge : mvEdges)
    iEdViewport::DrawSegmentedLine(pGfx, pEdge->mpFirst->mvPosition, pEdge->mpSecond->mvPosition, 10, cColor(1, 1, 1, 1));
}

void cEdEditModeUndergrowthPolygonEdit::ApplyPoints() {
  if (mpArea && mpEditor) mpEditor->AddAction(mpArea->CreateSetPointsAction(GetPoints()));
}

// Does nothing if the selection or the area can't be found, in which case this mode is not ended
// here.
void cEdEditModeUndergrowthPolygonEdit::SelectEditedArea() {
  cEdEditModeHandler* pModes = mpEditor ? mpEditor->GetEditModeHandler() : nullptr;
  auto* pHolder = pModes ? dynamic_cast<iEdSelectionHolder*>(pModes->GetEditMode(u"Select")) : nullptr;
  cEdSelection* pSelection = pHolder ? pHolder->GetSelection() : nullptr;
  if (pSelection == nullptr || mpArea == nullptr) return;
  // The selection makes its mode the active one, which ends this temporary mode: nothing of it
  // may be touched after this.
  mpEditor->AddAction(pSelection->CreateSelectObjectsAction(tEdScnObjList{mpArea}));
}

// ---- Window ----

cEdWindowUndergrowthPolygonPointEdit::cEdWindowUndergrowthPolygonPointEdit(iEditor* apEditor,
                                                                           cEdEditModeUndergrowthPolygonEdit* apMode)
    : iEdEditModePane(apEditor, u"Edit polygon", apMode), mpPolygonMode(apMode) {}

void cEdWindowUndergrowthPolygonPointEdit::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  // Both button pointers stay null when there is nothing to place them on.
  if (pBG == nullptr || pSet == nullptr) return;
  mpDone = pSet->CreateWidgetButton(cVector3f(10, 10, 0.1f), cVector2f(100, 25), u"Done", pBG);
  mpDone->AddCallback(eGuiMessage_ButtonPressed, this, &cEdWindowUndergrowthPolygonPointEdit::DoneCallback);
  mpCancel = pSet->CreateWidgetButton(cVector3f(10, 45, 0.1f), cVector2f(100, 25), u"Cancel", pBG);
  mpCancel->AddCallback(eGuiMessage_ButtonPressed, this, &cEdWindowUndergrowthPolygonPointEdit::CancelCallback);
}

void cEdWindowUndergrowthPolygonPointEdit::OnDone() {
  cEdEditModeUndergrowthPolygonEdit* pMode = mpPolygonMode;
  // The pointer is moved to a local and cleared first, because selecting the area ends the mode; a
  // second call then finds null and does nothing. The points must be applied before the selection,
  // while the mode still exists.
  mpPolygonMode = nullptr;
  if (pMode == nullptr) return;
  pMode->ApplyPoints();
  pMode->SelectEditedArea();
}

void cEdWindowUndergrowthPolygonPointEdit::OnCancel() {
  cEdEditModeUndergrowthPolygonEdit* pMode = mpPolygonMode;
  // Same hand-over as in OnDone, but the edited points are dropped without an action.
  mpPolygonMode = nullptr;
  if (pMode) pMode->SelectEditedArea();
}

bool cEdWindowUndergrowthPolygonPointEdit::DoneCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  // The object is the window given to AddCallback. Nothing of it is read after this call, which
  // may have ended the mode.
  static_cast<cEdWindowUndergrowthPolygonPointEdit*>(apObject)->OnDone();
  return true;
}

bool cEdWindowUndergrowthPolygonPointEdit::CancelCallback(void* apObject, iWidget* apWidget,
                                                          const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  static_cast<cEdWindowUndergrowthPolygonPointEdit*>(apObject)->OnCancel();
  return true;
}

}  // namespace vyke
