#pragma once

// cPostEffectComposite: runs a viewport's post effects on its rendered image into the final
// target. Made and owned by the graphics module. This holds what the effects draw through (its
// render functions, the final target and the UV extent of that target); the chain itself comes
// with the composite's own work.

#include "engine/graphics/RenderFunctions.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cGraphics;

class cPostEffectComposite : public iScriptableBaseClass, public iRenderFunctions {
 public:
  explicit cPostEffectComposite(cGraphics* apGraphics);

  tString GetScriptableClassName() const override { return "cPostEffectComposite"; }

  void SetFinalTarget(const cRenderTarget& aTarget) { mFinalTarget = aTarget; }
  const cRenderTarget& GetFinalTarget() const { return mFinalTarget; }
  // The part of the final target's texture the image covers.
  cVector2f GetFinalTargetUVScale() const { return cVector2f(1, 1); }

 private:
  cRenderTarget mFinalTarget;
};

}  // namespace vyke
