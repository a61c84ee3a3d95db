#pragma once

// The area creators of the undergrowth sub-mode: each turns the mouse over the terrain into the
// shape of the undergrowth area being made. The circle is dragged out from its centre; the
// polygon is clicked point by point and stays convex, a point that would break that being
// refused. Both read the brush position of the terrain mode.

#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class cEdEditModeTerrain;
class cEdViewportClick;
class cEdViewportDrawData;
class iEdTerrainUndergrowthArea;

class iEdTerrainUndergrowthAreaCreator {
 public:
  iEdTerrainUndergrowthAreaCreator(const tWString& asName, cEdEditModeTerrain* apMode)
      : msName(asName), mpTerrainMode(apMode) {}
  virtual ~iEdTerrainUndergrowthAreaCreator() = default;

  const tWString& GetName() const { return msName; }
  virtual bool IsDone() const { return mbDone; }
  virtual bool IsCancelled() const { return mbCancelled; }
  virtual void OnMouseDown(const cEdViewportClick* apClick) = 0;
  virtual void OnMouseUp(const cEdViewportClick* apClick) = 0;
  virtual void Draw(const cEdViewportDrawData* apData) = 0;
  virtual void Update() = 0;
  virtual void Reset() {
    mbDone = false;
    mbCancelled = false;
  }

  // The area being shaped; not owned.
  void SetArea(iEdTerrainUndergrowthArea* apArea) { mpArea = apArea; }
  iEdTerrainUndergrowthArea* GetArea() const { return mpArea; }

 protected:
  cVector3f GetBrushPosition() const;

  tWString msName;
  cEdEditModeTerrain* mpTerrainMode;
  bool mbDone = false;
  bool mbCancelled = false;
  iEdTerrainUndergrowthArea* mpArea = nullptr;
};

class cEdTerrainUndergrowthAreaCreatorCircle : public iEdTerrainUndergrowthAreaCreator {
 public:
  explicit cEdTerrainUndergrowthAreaCreatorCircle(cEdEditModeTerrain* apMode)
      : iEdTerrainUndergrowthAreaCreator(u"Circle", apMode) {}

  void OnMouseDown(const cEdViewportClick* apClick) override;
  void OnMouseUp(const cEdViewportClick* apClick) override;
  void Draw(const cEdViewportDrawData* apData) override;
  void Update() override;
  void Reset() override;

  bool IsDragging() const { return mbDragging; }
  const cVector3f& GetCenter() const { return mvCenter; }
  float GetRadius() const { return mfRadius; }

 private:
  bool mbDragging = false;
  cVector3f mvCenter = cVector3f(0, 0, 0);
  float mfRadius = 0;
};

class cEdTerrainUndergrowthAreaCreatorPolygon : public iEdTerrainUndergrowthAreaCreator {
 public:
  // Squared distance within which a release on the first or last point closes the polygon.
  static constexpr float kCloseDistSqr = 0.010000001f;

  explicit cEdTerrainUndergrowthAreaCreatorPolygon(cEdEditModeTerrain* apMode)
      : iEdTerrainUndergrowthAreaCreator(u"Polygon", apMode) {}

  void OnMouseDown(const cEdViewportClick* apClick) override { (void)apClick; }
  void OnMouseUp(const cEdViewportClick* apClick) override;
  void Draw(const cEdViewportDrawData* apData) override;
  void Update() override;
  void Reset() override;

  // Each (x, z) on the ground plane.
  const std::vector<cVector2f>& GetPoints() const { return mvPoints; }
  bool CanAdd() const { return mbCanAdd; }
  bool IsClosing() const { return mbClosing; }

 private:
  std::vector<cVector2f> mvPoints;
  std::vector<float> mvEdgeAngles;
  std::vector<float> mvTurns;
  float mfCurrentAngle = 0;
  float mfCurrentTurn = 0;
  bool mbCanAdd = false;
  bool mbClosing = false;
  // The brush position of the last update, (x, z).
  cVector2f mvMouse = cVector2f(0, 0);
};

}  // namespace vyke
