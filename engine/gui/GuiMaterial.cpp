/*
 * Sets the blend state for GUI quads. The base class keeps a source and a destination factor and
 * applies them in BeginRendering; the derived classes only choose a name and the two factors.
 */
#include "engine/gui/GuiMaterial.h"

#include "engine/graphics/LowLevelGraphics.h"

namespace vyke {

iGuiMaterial::iGuiMaterial(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, eBlendFunc aSrcFactor,
                           eBlendFunc aDestFactor)
    : msName(asName), mpLowLevelGraphics(apLowLevelGraphics), mSrcFactor(aSrcFactor), mDestFactor(aDestFactor) {}

void iGuiMaterial::BeginRendering() {
  // Without low level graphics the call leaves the blend state as it was.
  if (mpLowLevelGraphics == nullptr) return;
  mpLowLevelGraphics->SetBlendActive(true);
  mpLowLevelGraphics->SetBlendFunc(mSrcFactor, mDestFactor, eBlendOp_Add);
}

cGuiMaterial_Diffuse::cGuiMaterial_Diffuse(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("Diffuse", apLowLevelGraphics, eBlendFunc_One, eBlendFunc_Zero) {}

// With alpha 0.25 the result is a quarter of the quad plus three quarters of what lies below.
cGuiMaterial_Alpha::cGuiMaterial_Alpha(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("Alpha", apLowLevelGraphics, eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha) {}

cGuiMaterial_FontNormal::cGuiMaterial_FontNormal(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("FontNormal", apLowLevelGraphics, eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha) {}

cGuiMaterial_Additive::cGuiMaterial_Additive(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("Additive", apLowLevelGraphics, eBlendFunc_One, eBlendFunc_One) {}

// Source times destination plus nothing: 0.5 drawn over 0.8 gives 0.4.
cGuiMaterial_Modulative::cGuiMaterial_Modulative(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("Modulative", apLowLevelGraphics, eBlendFunc_DestColor, eBlendFunc_Zero) {}

// The source factor is one because alpha is already in the colour; source alpha here would apply
// it twice.
cGuiMaterial_PremulAlpha::cGuiMaterial_PremulAlpha(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("PremulAlpha", apLowLevelGraphics, eBlendFunc_One, eBlendFunc_OneMinusSrcAlpha) {}

}  // namespace vyke
