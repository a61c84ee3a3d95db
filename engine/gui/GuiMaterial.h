#pragma once

// The GUI materials: the fixed blend states GUI quads are drawn with. The GUI module makes the
// six of them once and hands them out by value; a gfx element points to one of them.

#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iLowLevelGraphics;

// Fixed numbers: skins and scripts name materials by them.
enum eGuiMaterial : int {
  eGuiMaterial_Diffuse = 0,
  eGuiMaterial_Alpha = 1,
  eGuiMaterial_FontNormal = 2,
  eGuiMaterial_Additive = 3,
  eGuiMaterial_Modulative = 4,
  eGuiMaterial_PremulAlpha = 5,
  eGuiMaterial_LastEnum = 6,
};

// A blend state with a name. The set calls BeginRendering whenever the material changes between
// two batches of its draw queue and switches blending off itself after the queue.
class iGuiMaterial : public iScriptableBaseClass {
 public:
  iGuiMaterial(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, eBlendFunc aSrcFactor,
               eBlendFunc aDestFactor);
  ~iGuiMaterial() override = default;
  iGuiMaterial(const iGuiMaterial&) = delete;
  iGuiMaterial& operator=(const iGuiMaterial&) = delete;

  tString GetScriptableClassName() const override { return "iGuiMaterial"; }

  // Blending on, with this material's factors and the add equation.
  virtual void BeginRendering();
  virtual void EndRendering() {}

  const tString& GetName() const { return msName; }
  eBlendFunc GetSourceFactor() const { return mSrcFactor; }
  eBlendFunc GetDestFactor() const { return mDestFactor; }

 protected:
  tString msName;
  iLowLevelGraphics* mpLowLevelGraphics;

 private:
  eBlendFunc mSrcFactor;
  eBlendFunc mDestFactor;
};

// Replaces what lies below (blending stays on, with one and zero).
class cGuiMaterial_Diffuse : public iGuiMaterial {
 public:
  explicit cGuiMaterial_Diffuse(iLowLevelGraphics* apLowLevelGraphics);
};

class cGuiMaterial_Alpha : public iGuiMaterial {
 public:
  explicit cGuiMaterial_Alpha(iLowLevelGraphics* apLowLevelGraphics);
};

// Text: the same blend as Alpha, kept apart so text batches stay apart from pictures.
class cGuiMaterial_FontNormal : public iGuiMaterial {
 public:
  explicit cGuiMaterial_FontNormal(iLowLevelGraphics* apLowLevelGraphics);
};

class cGuiMaterial_Additive : public iGuiMaterial {
 public:
  explicit cGuiMaterial_Additive(iLowLevelGraphics* apLowLevelGraphics);
};

// Multiplies what lies below by the quad's colour.
class cGuiMaterial_Modulative : public iGuiMaterial {
 public:
  explicit cGuiMaterial_Modulative(iLowLevelGraphics* apLowLevelGraphics);
};

// Pictures whose colour is already multiplied by their alpha.
class cGuiMaterial_PremulAlpha : public iGuiMaterial {
 public:
  explicit cGuiMaterial_PremulAlpha(iLowLevelGraphics* apLowLevelGraphics);
};

}  // namespace vyke
