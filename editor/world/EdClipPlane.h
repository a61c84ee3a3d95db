#pragma once

// A clip plane of the viewports, in the least form the scene world needs: a normal axis, a
// height and a side, and whether it is active. Every value change marks the world's culling stale.

#include "engine/system/MathTypes.h"

namespace vyke {

class cXmlElement;
class iEdScnWorld;

class cEdClipPlane {
 public:
  cEdClipPlane(iEdScnWorld* apWorld, int alID) : mpWorld(apWorld), mlID(alID) {}

  int GetID() const { return mlID; }
  void SetNormal(int alAxis);
  int GetNormal() const { return mlNormal; }
  void SetHeight(float afX);
  float GetHeight() const { return mfHeight; }
  // Culls what lies on the positive side of the plane when set, else the negative side.
  void SetCullingOnPositiveSide(bool abX);
  bool GetCullingOnPositiveSide() const { return mbCullPositive; }
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  // A "ClipPlane" child with "Active", "CullPos", "Heights" (the height on the normal's axis) and
  // "Plane" ("YZ", "XZ" or "XY"), for the editor session.
  void SaveToElement(cXmlElement* apParent) const;
  void LoadFromElement(const cXmlElement* apElement);

  // True when the point lies on the side this plane culls.
  bool PointIsOnCullingSide(const cVector3f& avPoint) const;

 private:
  void MarkStale();

  iEdScnWorld* mpWorld;
  int mlID;
  int mlNormal = 1;
  float mfHeight = 0;
  bool mbCullPositive = true;
  bool mbActive = false;
};

}  // namespace vyke
