#pragma once

// What a scene object shows in the editor's engine world: a wrapper around one engine entity
// that places it, shows or hides it by the object's state, and answers picks.

#include <vector>

#include "editor/framework/EdDrawable.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBoundingVolume;
class cEdViewport;
class cMeshEntity;
class cRendererCallbackFunctions;
class iEdScnObject;
class iGpuProgram;
class iRenderable;

class iEngineObject : public iEdDrawable {
 public:
  explicit iEngineObject(iEdScnObject* apParent) : mpParent(apParent) {}
  virtual ~iEngineObject() = default;
  iEngineObject(const iEngineObject&) = delete;
  iEngineObject& operator=(const iEngineObject&) = delete;

  // Nothing is drawn in the base; meshes and icons draw themselves.
  void DrawNormal(const cEdViewportDrawData* apData) override { (void)apData; }
  void DrawHighlighted(const cEdViewportDrawData* apData) override { (void)apData; }
  void DrawSelected(const cEdViewportDrawData* apData) override { (void)apData; }
  // The representation drawn as a helper, for objects without an icon of their own.
  virtual void DrawOutline(const cEdViewportDrawData* apData, cRendererCallbackFunctions* apFunctions,
                           bool abSelected, const cColor& aColor) {
    (void)apData, (void)apFunctions, (void)abSelected, (void)aColor;
  }
  // The bare geometry drawn with the given program.
  virtual void DrawGeometry(const cEdViewportDrawData* apData, iGpuProgram* apProgram) {
    (void)apData, (void)apProgram;
  }
  virtual cMeshEntity* GetMeshEntity() const { return nullptr; }

  virtual bool Create(const tString& asName) = 0;
  virtual bool HasEntity() const = 0;
  virtual void SetWorldMatrix(const cMatrixf& amtxX) = 0;
  virtual void UpdateVisibility() {}
  virtual void UpdateEnabledState() {}
  // The mouse ray against the picking volume's box: the hit point and the hit's fraction of the
  // ray (0 at its start, 1 at its end). No triangle is named here.
  virtual bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                                 float* apDistance);
  // Whether the picking volume's screen rectangle overlaps the given one; never for a volume
  // wholly behind the camera.
  virtual bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect);
  // The volume picks are made against; none in the base.
  virtual cBoundingVolume* GetPickingVolume(cEdViewport* apViewport) {
    (void)apViewport;
    return nullptr;
  }
  // Stored, and set on the engine entity when it is a renderable one (which also shows it
  // unfaded again).
  virtual void SetCulledByDistance(bool abX);
  virtual void SetCulledByFog(bool abX);
  bool GetCulledByDistance() const { return mbCulledByDistance; }
  bool GetCulledByFog() const { return mbCulledByFog; }
  iEdScnObject* GetParent() const { return mpParent; }

  // ---- Culling flags and entity queries ----
  // A changed flag is stored and applied; the same value again changes nothing.
  void ChangeCulledByDistance(bool abX);
  void ChangeCulledByFog(bool abX);
  // The engine entity's bounding volume; null without an entity.
  virtual cBoundingVolume* GetEntityBoundingVolume() { return nullptr; }
  // The engine entity's world matrix; identity, logged, without an entity.
  virtual cMatrixf GetEntityWorldMatrix() const;

 protected:
  // The engine entity when it is a renderable one; null in the base.
  virtual iRenderable* GetRenderable() const { return nullptr; }

 private:
  iEdScnObject* mpParent;
  // Both start as a fresh engine entity does (culled), so an object whose property says otherwise
  // reaches the entity through ChangeCulledBy..., and one that agrees changes nothing.
  bool mbCulledByDistance = true;
  bool mbCulledByFog = true;
};

}  // namespace vyke
