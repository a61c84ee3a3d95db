#pragma once

// cEdViewportCamera: the view of one editor viewport, an engine camera with a camera position,
// a target, their distance and two pairs of spherical angles, each rebuilt from the others only
// when asked for, and one state per camera mode of which one is current.

#include <cstdint>
#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class cBoundingVolume;
class cCamera;
class cXmlElement;
class iEdCameraMode;
class iEdCameraModeState;
class iEdViewport;

class cEdViewportCamera {
 public:
  explicit cEdViewportCamera(iEdViewport* apViewport);
  ~cEdViewportCamera();
  cEdViewportCamera(const cEdViewportCamera&) = delete;
  cEdViewportCamera& operator=(const cEdViewportCamera&) = delete;

  iEdViewport* GetViewport() const { return mpViewport; }
  cCamera* GetEngineCamera() const { return mpCamera; }

  const cVector3f& GetCameraPosition();
  const cVector3f& GetTargetPosition();
  float GetDistance();
  const cVector2f& GetOrbitAngles();
  const cVector2f& GetLookAngles();
  void SetCameraPosition(const cVector3f& avX);
  void SetTargetPosition(const cVector3f& avX);
  // Kept in [0.1, 0.95 x the far clip distance].
  void SetDistance(float afX);
  void SetOrbitAngles(const cVector2f& avX);
  void SetLookAngles(const cVector2f& avX);
  void Translate(const cVector3f& avX);
  void SetFixedOrientation(const cVector3f& avRight, const cVector3f& avUp, const cVector3f& avBack);
  void SetOrientationFixed(bool abX) { mbFixed = abX; }
  bool IsOrientationFixed() const { return mbFixed; }
  void SetClipPlanes(float afNear, float afFar);
  void UpdateEngineCamera();
  bool IsChanged() const { return mbChanged; }

  void AddCameraMode(iEdCameraMode* apMode, bool abOwned);
  int GetModeStateNum() const { return static_cast<int>(mvStates.size()); }
  iEdCameraModeState* GetModeState(int alIndex) const;
  iEdCameraModeState* GetCurrentModeState() const { return GetModeState(mlCurrent); }
  int GetCurrentModeIndex() const { return mlCurrent; }
  iEdCameraMode* GetMode(int alIndex) const;
  iEdCameraMode* GetCurrentMode() const { return GetMode(mlCurrent); }
  bool IsCurrentModeState(const iEdCameraModeState* apState) const {
    return apState && apState == GetCurrentModeState();
  }
  void SetCurrentMode(int alIndex);
  void SetCurrentModeById(int alId);

  void FocusOnBoundingVolume(cBoundingVolume* apVolume);
  // The "CameraModeStates" element.
  void Save(cXmlElement* apParent);
  bool Load(cXmlElement* apParent);
  // Rebuilds every stale value.
  void Refresh();

 private:
  iEdViewport* mpViewport;
  cCamera* mpCamera = nullptr;
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector3f mvTarget = cVector3f(0, 0, 0);
  float mfDistance = 0;
  cVector2f mvOrbit = cVector2f(0, 0);
  cVector2f mvLook = cVector2f(0, 0);
  bool mbChanged = true;
  bool mbPosStale = false, mbOrbitStale = false, mbTargetStale = false, mbLookStale = false, mbDistanceStale = false;
  bool mbFixed = false;
  cVector3f mvFixedRight = cVector3f(1, 0, 0), mvFixedUp = cVector3f(0, 1, 0), mvFixedBack = cVector3f(0, 0, 1);
  std::vector<iEdCameraModeState*> mvStates;
  int8_t mlCurrent = -1;
};

}  // namespace vyke
