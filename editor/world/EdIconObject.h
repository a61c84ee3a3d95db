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

  cObjectIcon* GetIcon() const { return mpIcon.get(); }

 private:
  std::unique_ptr<cObjectIcon> mpIcon;
};

}  // namespace vyke
