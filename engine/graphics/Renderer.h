#pragma once

// iRenderer: the base of the renderers the graphics module creates and owns. It draws through
// its render functions; its time count is the clock of material animations. This base holds
// what the graphics module drives (data loading and the clock); the passes grow on it.

#include <vector>

#include "engine/graphics/RenderFunctions.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cFrustum;
class cGraphics;
class cNodeAABB;
class cJobManager;
class cResources;
class iRenderable;
class iVertexBuffer;

enum eRenderer {
  eRenderer_Main = 0,
  eRenderer_WireFrame = 1,
  eRenderer_Simple = 2,
  eRenderer_LastEnum = 3,
};

class iRenderer : public iScriptableBaseClass, public iRenderFunctions {
 public:
  iRenderer(const tString& asName, cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager);
  ~iRenderer() override = default;

  tString GetScriptableClassName() const override { return "iRenderer"; }

  // False when the renderer cannot draw (its programs or buffers failed).
  virtual bool LoadData() { return true; }
  virtual void DestroyData() {}

  // Occlusion objects: a query that draws the buffer with the matrix this frame, told apart by
  // source and custom id. Samples are -1 when no query of that source and id has a result.
  virtual void AssignOcclusionObject(iRenderable* apSource, int alCustomID, iVertexBuffer* apVtxBuffer,
                                     int alIndexStart, int alIndexCount, const cMatrixf* apMatrix,
                                     bool abDepthTest) {
    (void)apSource, (void)alCustomID, (void)apVtxBuffer, (void)alIndexStart, (void)alIndexCount;
    (void)apMatrix, (void)abDepthTest;
  }
  virtual int RetrieveOcclusionObjectSamples(iRenderable* apSource, int alCustomID) {
    (void)apSource, (void)alCustomID;
    return -1;
  }
  // The unit box the occlusion objects are drawn with; null until the renderer has loaded it.
  iVertexBuffer* GetShapeBoxVertexBuffer() const { return mpShapeBox; }
  // The frustum of the view being drawn; null outside a draw.
  cFrustum* GetCurrentFrustum() const { return mpCurrentFrustum; }

  // ---- Asked by the spatial containers' walks ----
  // The object is drawn in this view for the render-flag mask (visible and every mask bit set).
  virtual bool CheckRenderableIsVisible(iRenderable* apObject, int alRenderFlagMask);
  // False when the box lies wholly behind an extra clip plane (or the fog cull plane, with abTestFog).
  virtual bool CheckBoxAgainstClipPlanes(const cNodeAABB& aBox, bool abTestFog);
  // False when a shadow caster cannot throw a shadow into the view; null planes use the prepared ones.
  virtual bool ShadowCasterPlaneTest(iRenderable* apObject, const std::vector<cPlanef>* apPlanes);
  // Files an object that passed a culling walk in the frame's render list.
  virtual void AddObjectToRenderList(iRenderable* apObject) { (void)apObject; }
  // Number of the frame being drawn, compared with the objects' per-frame stamps.
  virtual int GetCurrentFrameCount() { return 0; }
  virtual float GetCurrentFrameTime() { return 0; }

  void IncreaseTimeCount(float afStep) { mfTimeCount += afStep; }
  float GetTimeCount() const { return mfTimeCount; }
  const tString& GetName() const { return msName; }

  // Layers of the dissolve array texture the material types read; set when the deferred
  // renderer loads it.
  static void SetDissolveLayerCount(int alX) { mlDissolveLayerCount = alX; }
  static int GetDissolveLayerCount() { return mlDissolveLayerCount; }

 protected:
  static inline int mlDissolveLayerCount = 0;
  tString msName;
  cResources* mpResources;
  cJobManager* mpJobManager;
  float mfTimeCount = 0;
  iVertexBuffer* mpShapeBox = nullptr;
  cFrustum* mpCurrentFrustum = nullptr;
};

}  // namespace vyke
