#pragma once

// An engine-object wrapper shown as an icon; the object kinds without geometry of their own
// (lights, sounds, areas...) derive from it and add their engine entity.

#include <memory>

#include "editor/world/EdEngineObject.h"
#include "editor/world/EdObjectIcon.h"

namespace vyke {

class iIconObject : public iEngineObject {
 public:
  iIconObject(iEdScnObject* apParent, const tString& asIconName);

  // The icon exists from construction.
  bool Create(const tString& asName) override {
    (void)asName;
    return true;
  }
  bool HasEntity() const override { return false; }
  void SetWorldMatrix(const cMatrixf& amtxX) override { (void)amtxX; }
  bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                         float* apDistance) override;
  bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) override;
  cBoundingVolume* GetPickingVolume(cEdViewport* apViewport) override;
  void UpdateEnabledState() override;
  void UpdateVisibility() override;
  // The icon in the normal, highlighted and selected state.
  void PreDraw(const cEdViewportDrawData* apData) override { mpIcon->PreDraw(apData); }
  void DrawNormal(const cEdViewportDrawData* apData) override { mpIcon->DrawNormal(apData); }
  void DrawHighlighted(const cEdViewportDrawData* apData) override { mpIcon->DrawHighlighted(apData); }
  void DrawSelected(const cEdViewportDrawData* apData) override { mpIcon->DrawSelected(apData); }
  // The icon drawn now, the given colour over it when selected, dark while the type is disabled.
  void DrawOutline(const cEdViewportDrawData* apData, cRendererCallbackFunctions* apFunctions, bool abSelected,
                   const cColor& aColor) override;

  cObjectIcon* GetIcon() const { return mpIcon.get(); }

 private:
  std::unique_ptr<cObjectIcon> mpIcon;
};

}  // namespace vyke
