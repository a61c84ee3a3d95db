#pragma once

// cEdClipPlane: an axis-aligned plane of the scene world that hides every object whose position
// lies on its culled side, so a user can cut away floors or walls. The world owns its planes by
// ID; the actions below find their plane by that ID each time, so a removal and its undo, which
// delete and re-create the plane, leave earlier actions working. Every value change marks the
// world's culling stale.

#include "editor/world/EdAxisAlignedPlane.h"

namespace vyke {

class cXmlElement;
class iEdScnWorld;

class cEdClipPlane : public iEdAxisAlignedPlane {
 public:
  cEdClipPlane(iEdScnWorld* apWorld, int alID) : mpWorld(apWorld), mlID(alID) {}

  int GetID() const { return mlID; }
  iEdScnWorld* GetWorld() const { return mpWorld; }
  // Culls what lies on the positive side (at or above the height) when set, else below it.
  void SetCullingOnPositiveSide(bool abX);
  bool GetCullingOnPositiveSide() const { return mbCullPositive; }
  // An inactive plane neither culls nor is drawn.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  // The point lies on the culled side; the active flag is the caller's to check.
  bool IsCulled(const cVector3f& avPoint) const { return IsOnPositiveSide(avPoint) == mbCullPositive; }
  // The plane's own axis and height, for callers that set one at a time.
  void SetNormal(int alAxis) { SetAxis(alAxis); }
  void SetHeight(float afX);

  // A white 40 x 40 square at the height and a 5 unit line into the culled half-space.
  void Draw(cRendererCallbackFunctions* apFunctions, const cVector3f& avRefPoint) override;
  iEdAction* CreateSetHeightsAction(const cVector3f& avHeights) override;
  iEdAction* CreateSetAxisAction(int alAxis) override;
  iEdAction* CreateSetActiveAction(bool abX);
  iEdAction* CreateSetCullingAction(bool abX);
  void OnChange() override;

  // A "ClipPlane" child with "Active", "CullPos", "Heights" and "Plane".
  void SaveToElement(cXmlElement* apParent) const;
  void LoadFromElement(cXmlElement* apElement);

  // The session's "ClipPlanes" element: written only when the world has a plane, planes in ID
  // order; loading creates one plane per child with new IDs.
  static void SaveAll(iEdScnWorld* apWorld, cXmlElement* apSession);
  static void LoadAll(iEdScnWorld* apWorld, cXmlElement* apSession);

 private:
  iEdScnWorld* mpWorld;
  int mlID;
  bool mbCullPositive = true;
  bool mbActive = true;
};

class cEdActionClipPlaneAdd : public iEdAction {
 public:
  explicit cEdActionClipPlaneAdd(iEdScnWorld* apWorld);
  bool Create() override;
  void Do() override;
  void Undo() override;
  int GetID() const { return mlID; }

 private:
  iEdScnWorld* mpWorld;
  int mlID;
};

class cEdActionClipPlaneRemove : public iEdAction {
 public:
  cEdActionClipPlaneRemove(iEdScnWorld* apWorld, int alID);
  // Records the plane's settings.
  bool Create() override;
  void Do() override;
  void Undo() override;

 private:
  iEdScnWorld* mpWorld;
  int mlID;
  bool mbCullPositive = true;
  cVector3f mvHeights = cVector3f(0, 0, 0);
  int mlAxis = 0;
  bool mbActive = true;
};

class cEdActionClipPlaneSetNormal : public cEdActionPlaneChangeNormal {
 public:
  cEdActionClipPlaneSetNormal(cEdClipPlane* apPlane, int alAxis);
  bool Create() override { return true; }

 protected:
  iEdAxisAlignedPlane* GetPlane() override;

 private:
  iEdScnWorld* mpWorld;
  int mlID;
};

class cEdActionClipPlaneSetHeight : public cEdActionPlaneChangeHeight {
 public:
  cEdActionClipPlaneSetHeight(cEdClipPlane* apPlane, const cVector3f& avHeights);

 protected:
  iEdAxisAlignedPlane* GetPlane() override;

 private:
  iEdScnWorld* mpWorld;
  int mlID;
};

// The cull side (kind 0) or the active flag (kind 1) of the plane with the ID.
class cEdActionClipPlaneSetFlag : public iEdAction {
 public:
  cEdActionClipPlaneSetFlag(cEdClipPlane* apPlane, int alKind, bool abX);
  bool Create() override { return true; }
  void Do() override { Apply(mbNew); }
  void Undo() override { Apply(mbOld); }

 private:
  void Apply(bool abX);
  iEdScnWorld* mpWorld;
  int mlID;
  int mlKind;
  bool mbNew;
  bool mbOld;
};

class cEdActionClipPlaneSetCullingOnPositiveSide : public cEdActionClipPlaneSetFlag {
 public:
  cEdActionClipPlaneSetCullingOnPositiveSide(cEdClipPlane* apPlane, bool abX)
      : cEdActionClipPlaneSetFlag(apPlane, 0, abX) {}
};

class cEdActionClipPlaneSetActive : public cEdActionClipPlaneSetFlag {
 public:
  cEdActionClipPlaneSetActive(cEdClipPlane* apPlane, bool abX) : cEdActionClipPlaneSetFlag(apPlane, 1, abX) {}
};

}  // namespace vyke
