#pragma once

// iEdAxisAlignedPlane: a plane perpendicular to one world axis (0 x "YZ", 1 y "XZ", 2 z "XY") at a
// height along it. The plane keeps a height for every axis, so turning it to another axis and back
// finds the old height again. The viewports' grids and the world's clip planes are such planes;
// their axis and heights change through the undo actions below.

#include "editor/framework/EdAction.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cRendererCallbackFunctions;

class iEdAxisAlignedPlane {
 public:
  iEdAxisAlignedPlane() = default;
  virtual ~iEdAxisAlignedPlane() = default;
  iEdAxisAlignedPlane(const iEdAxisAlignedPlane&) = delete;
  iEdAxisAlignedPlane& operator=(const iEdAxisAlignedPlane&) = delete;

  virtual void Draw(cRendererCallbackFunctions* apFunctions, const cVector3f& avRefPoint) = 0;
  virtual iEdAction* CreateSetHeightsAction(const cVector3f& avHeights);
  virtual iEdAction* CreateSetAxisAction(int alAxis);
  // After the axis or the heights changed.
  virtual void OnChange() {}

  // Axes outside 0..2 are ignored.
  void SetAxis(int alAxis);
  int GetAxis() const { return mlAxis; }
  void SetHeights(const cVector3f& avHeights);
  const cVector3f& GetHeights() const { return mvHeights; }
  float GetHeight() const { return mvHeights[mlAxis]; }
  const char16_t* GetAxisName() const { return GetAxisName(mlAxis); }
  static const char16_t* GetAxisName(int alAxis);

  // n . p - h = 0 with n the axis' unit vector.
  const cPlanef& GetPlane();
  cVector3f ProjectToPlane(const cVector3f& avPoint) const;
  // Signed p[axis] - height; the absolute value through apAbs.
  float GetDistance(const cVector3f& avPoint, float* apAbs = nullptr) const;
  bool IsOnPositiveSide(const cVector3f& avPoint) const { return avPoint[mlAxis] >= GetHeight(); }

  void SetVisible(bool abX) { mbVisible = abX; }
  bool IsVisible() const { return mbVisible; }

 private:
  int mlAxis = 0;
  bool mbPlaneDirty = true;
  cPlanef mPlane = cPlanef(0, 0, 0, 0);
  cVector3f mvHeights = cVector3f(0, 0, 0);
  bool mbVisible = true;
};

class iEdActionAxisAlignedPlane : public iEdAction {
 public:
  explicit iEdActionAxisAlignedPlane(iEdAxisAlignedPlane* apPlane)
      : iEdAction(u"Change editor plane properties"), mpPlane(apPlane) {}

 protected:
  // The plane the action works on; the clip-plane actions find theirs by ID each time.
  virtual iEdAxisAlignedPlane* GetPlane() { return mpPlane; }
  iEdAxisAlignedPlane* mpPlane;
};

class cEdActionPlaneChangeNormal : public iEdActionAxisAlignedPlane {
 public:
  // The axis is taken modulo 3.
  cEdActionPlaneChangeNormal(iEdAxisAlignedPlane* apPlane, int alAxis);
  bool Create() override { return mlNewAxis != mlOldAxis; }
  void Do() override;
  void Undo() override;
  int GetNewAxis() const { return mlNewAxis; }

 protected:
  int mlNewAxis;
  int mlOldAxis;
};

class cEdActionPlaneChangeHeight : public iEdActionAxisAlignedPlane {
 public:
  cEdActionPlaneChangeHeight(iEdAxisAlignedPlane* apPlane, const cVector3f& avHeights);
  bool Create() override { return true; }
  void Do() override;
  void Undo() override;

 protected:
  cVector3f mvNewHeights;
  cVector3f mvOldHeights;
};

}  // namespace vyke
