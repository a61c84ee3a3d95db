#pragma once

// The viewport as the scene world sees it: a camera, the mouse ray, the lists of pick candidates
// and of the drawables in view, and the helper drawing the level's aux renderer asks for. The editor's viewports
// (editor/editmodes) derive from it and keep these values up to date.

#include <vector>

#include "editor/framework/EdDrawable.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cCamera;
class cMeshEntity;
class cWorld;
class cRendererCallbackFunctions;
class iGpuProgram;
class iTexture;
class iVertexBuffer;
class iEdScnObject;

class cEdViewport;
enum eVertexBufferDrawType : int;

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

  // The helper drawing objects draw themselves through; the editor's viewports draw, this
  // least viewport draws nothing. A helper draw call of a buffer (a null program is the
  // viewport's flat-colour one) goes to list 0, 1 or 2.
  virtual void AddDrawCall(iGpuProgram* apProgram, iVertexBuffer* apBuffer, const cMatrixf& a_mtxModel,
                           const cColor& aColor, int alFirstIndex, int alIndexCount, int alList,
                           eVertexBufferDrawType aDrawType) {
    (void)apProgram, (void)apBuffer, (void)a_mtxModel, (void)aColor, (void)alFirstIndex, (void)alIndexCount,
        (void)alList, (void)aDrawType;
  }
  // A line queued for the depth-tested helper lists.
  virtual void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) {
    (void)avStart, (void)avEnd, (void)aColor;
  }
  // A drawable whose DrawHelpers runs once in the overlay pass after the helper lists.
  virtual void QueueDrawHelpers(iEdDrawable* apDrawable) { (void)apDrawable; }
  // A billboard queued at a view-space position with a view-space size.
  virtual void AddBillboardDrawCall(iTexture* apTexture, const cVector3f& avViewPos, const cVector2f& avSize,
                                    const cColor& aColor, float afBrightness) {
    (void)apTexture, (void)avViewPos, (void)avSize, (void)aColor, (void)afBrightness;
  }
  // A camera-facing quad drawn now at a world position, its size scaled for the view.
  virtual void DrawBillboard(iTexture* apTexture, const cVector3f& avWorldPos, const cVector2f& avSize,
                             const cColor& aColor, cRendererCallbackFunctions* apFunctions,
                             eMaterialBlendMode aBlend) {
    (void)apTexture, (void)avWorldPos, (void)avSize, (void)aColor, (void)apFunctions, (void)aBlend;
  }
  // The mesh entity's sub-meshes drawn now in one flat colour.
  virtual void DrawMeshEntityFlat(cMeshEntity* apEntity, const cColor& aColor,
                                  cRendererCallbackFunctions* apFunctions) {
    (void)apEntity, (void)aColor, (void)apFunctions;
  }

  // The engine world the viewport shows; none for this least viewport.
  // An arrow along the model matrix's +y, of the length (kept at a constant size on screen when
  // asked: depth over the divisor in perspective views, the factor times the view size in
  // orthographic ones). Views that draw no helpers draw nothing.
  virtual void DrawDirectionArrow(cRendererCallbackFunctions* apFunctions, const cMatrixf& a_mtxModel, float afLength,
                                  bool abConstantScreenSize, const cVector2f& avHeadSize, const cColor& aColor,
                                  float afOrthoFactor, float afPerspectiveDivisor) {
    (void)apFunctions, (void)a_mtxModel, (void)afLength, (void)abConstantScreenSize, (void)avHeadSize, (void)aColor;
    (void)afOrthoFactor, (void)afPerspectiveDivisor;
  }
  virtual cWorld* GetShownWorld() const { return nullptr; }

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
  void ReserveCollectedDrawables(size_t alNum) { mvVisibleDrawables.reserve(alNum); }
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
