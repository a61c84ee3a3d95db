#pragma once

// "Edit polygon": a temporary edit mode that moves, inserts and deletes the points of one
// polygon undergrowth area. Left-dragging a point moves it over the terrain, a left press on an
// edge inserts a point there and drags it, a right click deletes a point while more than three
// remain. The area is unchanged until "Done" in the mode's window applies every point as one
// undoable step; "Done" and "Cancel" both go back to selecting the area.

#include <memory>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdWindow.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdTerrainUndergrowthAreaPolygon;
class cGuiMessageData;
class cWidgetButton;
class iWidget;

class cEdEditModeUndergrowthPolygonEdit : public iEdEditMode {
 public:
  static constexpr float kVertexRadius = 0.1f;
  static constexpr float kEdgeDistance = 0.1f;

  struct cVertex {
    cVector3f mvPosition;
  };
  struct cEdge {
    cVertex* mpFirst;
    cVertex* mpSecond;
  };

  cEdEditModeUndergrowthPolygonEdit(iEditor* apEditor, cEdTerrainUndergrowthAreaPolygon* apArea);
  ~cEdEditModeUndergrowthPolygonEdit() override;

  void OnUpdate(float afTimeStep) override;
  void OnViewportMouseDown(const cEdViewportClick* apClick) override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void OnViewportMouseMove(const cEdViewportMouseMove* apData) override {
    (void)apData;
    mbMouseMoved = true;
  }
  void OnDraw(const cEdViewportDrawData* apData) override;
  void DrawHelpers(const cEdViewportDrawData* apData) override { OnDraw(apData); }
  void DrawActive(const cEdViewportDrawData* apData, int alFrame) override;
  bool IsBusy() const override { return mpDraggedVertex != nullptr; }
  iEdWindow* CreateWindow() override;

  // The mouse ray of this frame: drags, or finds what is hovered. OnUpdate runs it with the
  // focused viewport's ray after a mouse move (the input's or a viewport's) or when a refresh
  // is pending.
  void TrackMouseRay(const cVector3f& avStart, const cVector3f& avEnd);
  // The points, (x, z) in list order, to the area as one undoable step.
  void ApplyPoints();
  // Makes the area the selection of the "Select" mode, which ends this mode.
  void SelectEditedArea();

  cEdTerrainUndergrowthAreaPolygon* GetArea() const { return mpArea; }
  int GetVertexNum() const { return static_cast<int>(mvVertices.size()); }
  cVertex* GetVertex(int alIndex) const { return mvVertices[static_cast<size_t>(alIndex)].get(); }
  int GetEdgeNum() const { return static_cast<int>(mvEdges.size()); }
  cEdge* GetEdge(int alIndex) const { return mvEdges[static_cast<size_t>(alIndex)].get(); }
  cVertex* GetHoveredVertex() const { return mpHoveredVertex; }
  cVertex* GetDraggedVertex() const { return mpDraggedVertex; }
  cEdge* GetHoveredEdge() const { return mpHoveredEdge; }
  std::vector<cVector2f> GetPoints() const;

 private:
  float TerrainHeight(float afX, float afZ) const;
  void InsertVertexOnHoveredEdge();
  void DeleteHoveredVertex();

  cEdTerrainUndergrowthAreaPolygon* mpArea;
  std::vector<std::unique_ptr<cVertex>> mvVertices;
  std::vector<std::unique_ptr<cEdge>> mvEdges;
  cVertex* mpHoveredVertex = nullptr;
  cVertex* mpDraggedVertex = nullptr;
  cEdge* mpHoveredEdge = nullptr;
  bool mbRefresh = false;
  // A viewport told of a move since the last update.
  bool mbMouseMoved = false;
};

// The "Done" and "Cancel" buttons of the polygon edit mode.
class cEdWindowUndergrowthPolygonPointEdit : public iEdEditModePane {
 public:
  cEdWindowUndergrowthPolygonPointEdit(iEditor* apEditor, cEdEditModeUndergrowthPolygonEdit* apMode);

  void OnCreateLayout() override;

  cWidgetButton* GetDoneButton() const { return mpDone; }
  cWidgetButton* GetCancelButton() const { return mpCancel; }
  // What the buttons do; each ends the edit mode, which goes with this window.
  void OnDone();
  void OnCancel();

 private:
  static bool DoneCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool CancelCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdEditModeUndergrowthPolygonEdit* mpPolygonMode;
  cWidgetButton* mpDone = nullptr;
  cWidgetButton* mpCancel = nullptr;
};

}  // namespace vyke
