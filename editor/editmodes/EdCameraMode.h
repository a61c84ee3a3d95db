#pragma once

// Camera modes: ways of looking (perspective; orthographic from the front, the right or the top;
// the simple mode of preview viewports), each with the render modes and controllers it offers.
// A mode is shared by every viewport; each viewport camera keeps one state per mode with its own
// view, render mode and controller.

#include <cstdint>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdViewportCamera;
class cXmlElement;
class iEdCameraController;
class iEdCameraModeState;

// A render mode: its name and the renderer index it selects.
struct cEdRenderModeEntry {
  tWString msName;
  int mlIndex = 0;
};

class iEdCameraMode {
 public:
  iEdCameraMode(int alId, const tWString& asName, const cVector3f& avDefCamPos, const cVector3f& avDefTarget)
      : mlId(alId), msName(asName), mvDefCamPos(avDefCamPos), mvDefTarget(avDefTarget) {}
  virtual ~iEdCameraMode();
  iEdCameraMode(const iEdCameraMode&) = delete;
  iEdCameraMode& operator=(const iEdCameraMode&) = delete;

  virtual cVector3f GetViewSpacePosition(cEdViewportCamera* apCamera, const cVector3f& avWorldPos);
  // The size that keeps its screen size at the point's depth.
  virtual cVector3f GetScreenConstantSize(cEdViewportCamera* apCamera, const cVector3f& avSize, float afViewDistance,
                                          const cVector3f& avWorldPos);
  virtual bool AllowsGridPlaneCycling() { return true; }
  virtual bool AllowsLockToGrid() { return true; }
  virtual void FocusOnPoint(cEdViewportCamera* apCamera, const cVector3f& avPoint, float afRadius) = 0;
  virtual iEdCameraModeState* CreateState(cEdViewportCamera* apCamera) = 0;
  virtual void OnSetActive(bool abActive, cEdViewportCamera* apCamera) = 0;

  // Null is ignored.
  void AddController(iEdCameraController* apController, bool abOwned);
  void AddRenderMode(cEdRenderModeEntry* apEntry);
  void AddOwnedRenderMode(const tWString& asName, int alIndex);
  iEdCameraController* GetController(int alIndex) const;
  cEdRenderModeEntry* GetRenderMode(int alIndex) const;
  int GetControllerNum() const { return static_cast<int>(mvControllers.size()); }
  int GetRenderModeNum() const { return static_cast<int>(mvRenderModes.size()); }

  int GetId() const { return mlId; }
  const tWString& GetName() const { return msName; }
  const cVector3f& GetDefaultCameraPosition() const { return mvDefCamPos; }
  const cVector3f& GetDefaultTargetPosition() const { return mvDefTarget; }

 private:
  std::vector<iEdCameraController*> mvControllers;
  std::vector<bool> mvControllerOwned;
  std::vector<cEdRenderModeEntry*> mvRenderModes;
  std::vector<bool> mvRenderModeOwned;
  int mlId;
  tWString msName;
  cVector3f mvDefCamPos;
  cVector3f mvDefTarget;
};

class iEdCameraModeState {
 public:
  iEdCameraModeState(cEdViewportCamera* apCamera, iEdCameraMode* apMode);
  virtual ~iEdCameraModeState();
  iEdCameraModeState(const iEdCameraModeState&) = delete;
  iEdCameraModeState& operator=(const iEdCameraModeState&) = delete;

  virtual void OnSetActive(bool abActive) { (void)abActive; }
  virtual void OnRendererChange(cEdRenderModeEntry* apEntry) { (void)apEntry; }
  virtual void OnControllerChange(iEdCameraController* apController) { (void)apController; }
  virtual void OnReset() {}
  // "Renderer" and "Controller" of the preferences, each only when there is a choice.
  virtual void SaveSpecificToElement(cXmlElement* apElement);
  virtual void LoadSpecificFromElement(cXmlElement* apElement);
  // The view, a child named after the mode.
  virtual void SaveToElement(cXmlElement* apParent);
  virtual void LoadFromElement(cXmlElement* apParent);

  void SetRenderMode(int alIndex);
  void SetController(int alIndex);
  cEdRenderModeEntry* GetRenderMode() const;
  iEdCameraController* GetController() const;
  int GetRenderModeIndex() const { return mlRenderMode; }
  int GetControllerIndex() const { return mlController; }
  void SetActive(bool abActive);
  void Reset();
  bool IsCurrent() const;

  iEdCameraMode* GetMode() const { return mpMode; }
  void SetOwnsMode(bool abX) { mbOwnsMode = abX; }
  const cVector3f& GetSavedCameraPosition() const { return mvSavedCamPos; }
  const cVector3f& GetSavedTargetPosition() const { return mvSavedTarget; }
  void SetSavedPositions(const cVector3f& avCamPos, const cVector3f& avTarget) {
    mvSavedCamPos = avCamPos;
    mvSavedTarget = avTarget;
  }

 protected:
  cEdViewportCamera* mpCamera;
  iEdCameraMode* mpMode;

 private:
  bool mbOwnsMode = false;
  int8_t mlRenderMode = -1;
  int8_t mlController = -1;
  cVector3f mvSavedCamPos;
  cVector3f mvSavedTarget;
};

class cCamModePerspective : public iEdCameraMode {
 public:
  cCamModePerspective() : iEdCameraMode(3, u"Perspective", cVector3f(10, 10, 10), cVector3f(0, 0, 0)) {}
  void FocusOnPoint(cEdViewportCamera* apCamera, const cVector3f& avPoint, float afRadius) override;
  iEdCameraModeState* CreateState(cEdViewportCamera* apCamera) override;
  void OnSetActive(bool abActive, cEdViewportCamera* apCamera) override;
};

class cCamModeStatePerspective : public iEdCameraModeState {
 public:
  using iEdCameraModeState::iEdCameraModeState;
  void OnSetActive(bool abActive) override;
  void OnRendererChange(cEdRenderModeEntry* apEntry) override;
  void OnReset() override { mlGridAxis = 1; }
  int mlGridAxis = 1;
};

// Looks along -back with fixed axes; the grid lies on the mode's plane.
class cCamModeOrtho : public iEdCameraMode {
 public:
  cCamModeOrtho(int alId, const tWString& asName, int alGridAxis, const cVector3f& avRight, const cVector3f& avUp,
                const cVector3f& avBack)
      : iEdCameraMode(alId, asName, avBack * 100, cVector3f(0, 0, 0)),
        mlGridAxis(alGridAxis),
        mvRight(avRight),
        mvUp(avUp),
        mvBack(avBack) {}
  cVector3f GetScreenConstantSize(cEdViewportCamera* apCamera, const cVector3f& avSize, float afViewDistance,
                                  const cVector3f& avWorldPos) override;
  bool AllowsGridPlaneCycling() override { return false; }
  bool AllowsLockToGrid() override { return false; }
  void FocusOnPoint(cEdViewportCamera* apCamera, const cVector3f& avPoint, float afRadius) override;
  iEdCameraModeState* CreateState(cEdViewportCamera* apCamera) override;
  void OnSetActive(bool abActive, cEdViewportCamera* apCamera) override;
  const cVector3f& GetBack() const { return mvBack; }

 private:
  int mlGridAxis;
  cVector3f mvRight, mvUp, mvBack;
};

class cCamModeStateOrtho : public iEdCameraModeState {
 public:
  using iEdCameraModeState::iEdCameraModeState;
  void OnReset() override;
};

class cCamModeOrthoFront : public cCamModeOrtho {
 public:
  cCamModeOrthoFront() : cCamModeOrtho(0, u"Front", 2, cVector3f(1, 0, 0), cVector3f(0, 1, 0), cVector3f(0, 0, 1)) {}
};
class cCamModeOrthoRight : public cCamModeOrtho {
 public:
  cCamModeOrthoRight() : cCamModeOrtho(1, u"Right", 0, cVector3f(0, 0, -1), cVector3f(0, 1, 0), cVector3f(1, 0, 0)) {}
};
class cCamModeOrthoTop : public cCamModeOrtho {
 public:
  cCamModeOrthoTop() : cCamModeOrtho(2, u"Top", 1, cVector3f(1, 0, 0), cVector3f(0, 0, -1), cVector3f(0, 1, 0)) {}
};

// The mode of small preview viewports: one orbiting controller of its own (middle-button tracking
// and zooming only when allowed) and one render mode, "Main", with the deferred renderer. It
// neither frames points nor changes the projection.
class cEdCamModeSimple : public iEdCameraMode {
 public:
  cEdCamModeSimple(int alId, bool abAllowMiddleButton);
  void FocusOnPoint(cEdViewportCamera*, const cVector3f&, float) override {}
  iEdCameraModeState* CreateState(cEdViewportCamera* apCamera) override;
  void OnSetActive(bool, cEdViewportCamera*) override {}
};

class cEdCamModeStateSimple : public iEdCameraModeState {
 public:
  using iEdCameraModeState::iEdCameraModeState;
};

}  // namespace vyke
