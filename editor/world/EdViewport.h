#pragma once

// The viewport as the scene world sees it: a camera, the mouse ray, the lists of pick candidates
// and of the drawables in view, and the helper drawing the level's aux renderer asks for. The editor's viewports
// (editor/editmodes) derive from it and keep these values up to date.

#include <vector>

#include "editor/framework/EdDrawable.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cCamera;
class cMeshEntity;
class cRendererCallbackFunctions;
class iEdScnObject;

class cEdViewport;

// What a drawable is drawn with: the viewport, the renderer's callback functions of the pass, the
// stage number and the colour of a highlighted drawing.
class cEdViewportDrawData {
 public:
  cEdViewport* mpViewport = nullptr;
  cRendererCallbackFunctions* mpFunctions = nullptr;
  int mlStage = 0;
  cColor mHighlightColor = cColor(1, 1, 1, 1);
};

class cEdViewport {
 public:
  explicit cEdViewport(cCamera* apCamera) : mpCamera(apCamera) {}
  virtual ~cEdViewport() = default;
  cEdViewport(const cEdViewport&) = delete;
  cEdViewport& operator=(const cEdViewport&) = delete;

  // The grid, axes, clip planes and queued helpers, after the scene; nothing here.
  virtual void DrawLevelHelpers(cRendererCallbackFunctions* apFunctions) { (void)apFunctions; }
  // A mesh entity filled in one colour, for sets of objects shown in their own colour; nothing here.
  virtual void DrawMeshEntityFlat(cMeshEntity* apEntity, const cColor& aColor, cRendererCallbackFunctions* apFunctions) {
    (void)apEntity, (void)aColor, (void)apFunctions;
  }

  cCamera* GetCamera() const { return mpCamera; }
  void SetCamera(cCamera* apCamera) { mpCamera = apCamera; }
  // The mouse ray in world space, from the near plane to the far plane.
  void SetMouseRay(const cVector3f& avStart, const cVector3f& avEnd) {
    mvRayStart = avStart;
    mvRayEnd = avEnd;
  }
  const cVector3f& GetMouseRayStart() const { return mvRayStart; }
  const cVector3f& GetMouseRayEnd() const { return mvRayEnd; }
  // The viewport's size in pixels, for screen-size icons and rectangle picks.
  void SetSize(const cVector2l& avSize) { mvSize = avSize; }
  const cVector2l& GetSize() const { return mvSize; }
  cVector3f GetCameraTarget() const { return mvCameraTarget; }
  void SetCameraTarget(const cVector3f& avX) { mvCameraTarget = avX; }

  std::vector<iEdScnObject*>& GetPickCandidates() { return mvPickCandidates; }
  void AddPickCandidate(iEdScnObject* apObject) { mvPickCandidates.push_back(apObject); }
  void ClearPickCandidates() { mvPickCandidates.clear(); }

  // One counter for every viewport: an object is listed once per round.
  static int GetPickRound() { return mlPickRound; }
  static void NextPickRound() { ++mlPickRound; }

  // The drawables the viewport draws after the scene. Adding one stamps it with the current
  // collection, so a collector skips a drawable it reaches twice (two renderables of one object).
  void AddVisibleDrawable(iEdDrawable* apDrawable) {
    if (apDrawable == nullptr) return;
    mvVisibleDrawables.push_back(apDrawable);
    apDrawable->SetCollectionStamp(mlCollectionStamp);
  }
  const std::vector<iEdDrawable*>& GetCollectedDrawables() const { return mvVisibleDrawables; }
  static int GetDrawableCollectionStamp() { return mlCollectionStamp; }
  // Empties the list for a new collection; NextDrawableCollection ends it.
  void ClearCollectedDrawables() { mvVisibleDrawables.clear(); }
  static void NextDrawableCollection() { ++mlCollectionStamp; }

 private:
  cCamera* mpCamera;
  cVector3f mvRayStart = cVector3f(0, 0, 0);
  cVector3f mvRayEnd = cVector3f(0, 0, -1);
  cVector2l mvSize = cVector2l(1, 1);
  cVector3f mvCameraTarget = cVector3f(0, 0, 0);
  std::vector<iEdScnObject*> mvPickCandidates;
  std::vector<iEdDrawable*> mvVisibleDrawables;
  static inline int mlPickRound = 0;
  static inline int mlCollectionStamp = 0;
};

}  // namespace vyke
