/*
 * Splits the picture into three tinted copies and lays them over each other with small shifts, in
 * one full-quad pass. The type object builds the shader program and creates effects; an effect
 * keeps its own parameter values and fetches the program from its type whenever it renders.
 * RenderEffect turns those values into shader offsets and colours through GetOffsetsAndColors, so
 * CreateGpuPrograms has to run before anything is drawn.
 */
#include "engine/graphics/PostEffect_ChromaticAberration.h"

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// RenderEffect adds a loop index of 0 to 2 to kVarOffsetA and kVarColorA, so the three ids of each
// group must stay consecutive.
enum { kVarOffsetA = 0, kVarOffsetB = 1, kVarOffsetC = 2, kVarColorA = 3, kVarColorB = 4, kVarColorC = 5 };
}

// The parameter block is ignored: a new effect starts from the member defaults, with an amount of
// 0.
iPostEffect* cPostEffectType_ChromaticAberration::CreatePostEffect(iPostEffectParams* apParams) {
  (void)apParams;
  return new cPostEffect_ChromaticAberration(mpGraphics, mpResources, this);
}

void cPostEffectType_ChromaticAberration::CreateGpuPrograms() {
  if (mbProgramsCreated) return;
  // Set before the build, so a failed program is not tried again by a repeated call; mpProgram is
  // then null and the effect passes its input through.
  mbProgramsCreated = true;
  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  mpProgram = CreateQuadProgram("posteffect_chromatic_aberration_frag.vksl", &vars,
                                {{"avOffsetA", kVarOffsetA},
                                 {"avOffsetB", kVarOffsetB},
                                 {"avOffsetC", kVarOffsetC},
                                 {"avColorA", kVarColorA},
                                 {"avColorB", kVarColorB},
                                 {"avColorC", kVarColorC}});
}

void cPostEffectType_ChromaticAberration::DestroyGpuPrograms() {
  if (!mbProgramsCreated) return;
  DestroyCreatedPrograms();
  // Effects read this pointer at each render, so clearing it makes them skip the pass instead of
  // using a destroyed program.
  mpProgram = nullptr;
}

// The cast gives null for a type object of another class, which RenderEffect treats like a missing
// program.
cPostEffect_ChromaticAberration::cPostEffect_ChromaticAberration(cGraphics* apGraphics, cResources* apResources,
                                                                 iPostEffectType* apType)
    : iPostEffect(apGraphics, apResources, apType),
      mpSpecificType(dynamic_cast<cPostEffectType_ChromaticAberration*>(apType)) {}

void cPostEffect_ChromaticAberration::SaveScriptableVars(cSavedClassData* apData,
                                                         const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iPostEffect::SaveScriptableVars(apData, alstMemberVars, alLevel);
  // The key strings tie this to LoadScriptableVars, which looks the values up under the same
  // names; rename them in both places.
  SaveVarFloat(apData, "mParams.mfAmount", mParams.mfAmount);
  SaveVarFloat(apData, "mParams.mfRotation", mParams.mfRotation);
  SaveVarFloat(apData, "mParams.mfHue", mParams.mfHue);
  SaveVarFloat(apData, "mParams.mvOffset.x", mParams.mvOffset.x);
  SaveVarFloat(apData, "mParams.mvOffset.y", mParams.mvOffset.y);
}

void cPostEffect_ChromaticAberration::LoadScriptableVars(cSavedClassData* apData,
                                                         const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iPostEffect::LoadScriptableVars(apData, alstMemberVars, alLevel);
  LoadSavedFloat(apData, "mParams.mfAmount", mParams.mfAmount);
  LoadSavedFloat(apData, "mParams.mfRotation", mParams.mfRotation);
  LoadSavedFloat(apData, "mParams.mfHue", mParams.mfHue);
  LoadSavedFloat(apData, "mParams.mvOffset.x", mParams.mvOffset.x);
  LoadSavedFloat(apData, "mParams.mvOffset.y", mParams.mvOffset.y);
}

void cPostEffect_ChromaticAberration::GetParams(float& afAmount, float& afRotation, float& afHue,
                                                cVector2f& avOffset) const {
  afAmount = mParams.mfAmount;
  afRotation = mParams.mfRotation;
  afHue = mParams.mfHue;
  avOffset = mParams.mvOffset;
}

void cPostEffect_ChromaticAberration::SetParams(float afAmount, float afRotation, float afHue,
                                                const cVector2f& avOffset) {
  mParams.mfAmount = afAmount;
  mParams.mfRotation = afRotation;
  mParams.mfHue = afHue;
  mParams.mvOffset = avOffset;
  SetActive(afAmount > 0);
}

// Both arrays must hold three entries, and the input size must not be zero, as it is divided by.
void cPostEffect_ChromaticAberration::GetOffsetsAndColors(const cVector2l& avInputSize, cVector2f* apOffsets,
                                                          cColor* apColors) const {
  const float w = static_cast<float>(avInputSize.x), h = static_cast<float>(avInputSize.y);
  // The shift is measured in pixels from the height, then divided by width and height separately,
  // so it is equally long on screen in any direction. At 1920x1080 with amount 0.01, s is 10.8
  // pixels: 0.005625 of the width or 0.01 of the height.
  const float s = h * mParams.mfAmount;
  // The first and last copies move in opposite directions; the middle one moves only by mvOffset,
  // which is scaled by the amount as well.
  const float vLengths[3] = {1, 0, -1};
  for (int i = 0; i < 3; ++i) {
    const cVector2f v = cMath::GetVectorFromAngle2D(mParams.mfRotation, vLengths[i]);
    apOffsets[i] = cVector2f((mParams.mvOffset.x + v.x) * s / w, (mParams.mvOffset.y + v.y) * s / h);
  }
  cColor sum(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    apColors[i] = cColor(0, 0, 0, 1);
    // The hues lie 120 degrees apart and wrap at 360: a base hue of 300 gives 300, 60 and 180.
    const cColor rgb = cMath::HSBToRGB(cVector3f(cMath::Modulus(mParams.mfHue + 120.0f * i, 360), 1, 1));
    apColors[i].r = rgb.r;
    apColors[i].g = rgb.g;
    apColors[i].b = rgb.b;
    sum.r += apColors[i].r;
    sum.g += apColors[i].g;
    sum.b += apColors[i].b;
    sum.a += apColors[i].a;
  }
  // Dividing by the sums makes each channel's weights add up to 1. Hue 0 gives pure red, green and
  // blue with sums of 1; hue 60 gives yellow, cyan and magenta with sums of 2, so their channels
  // are halved. At full saturation no colour sum falls below 1, and alpha becomes a third each.
  for (int i = 0; i < 3; ++i) {
    apColors[i].r /= sum.r;
    apColors[i].g /= sum.g;
    apColors[i].b /= sum.b;
    apColors[i].a /= sum.a;
  }
}

iTexture* cPostEffect_ChromaticAberration::RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) {
  iGpuProgram* pProgram = mpSpecificType ? mpSpecificType->GetProgram() : nullptr;
  if (pProgram == nullptr) return apInputTexture;
  BeginQuadPass(eMaterialBlendMode_None);
  apInputTexture->SetFilter(eTextureFilter_Bilinear);
  // Shifted coordinates can leave the picture at its borders; mirroring fills them with nearby
  // image content instead of the opposite edge.
  apInputTexture->SetWrapSTR(eTextureWrap_MirrorRepeat);
  SetOutputFrameBuffer(apFrameBuffer);
  mpCurrentComposite->SetTexture(0, apInputTexture);
  mpCurrentComposite->SetGpuProgram(pProgram);

  cVector2f vOffsets[3];
  cColor vColors[3];
  GetOffsetsAndColors(cVector2l(apInputTexture->GetWidth(), apInputTexture->GetHeight()), vOffsets, vColors);
  for (int i = 0; i < 3; ++i) {
    pProgram->SetVec2f(kVarOffsetA + i, vOffsets[i].x, vOffsets[i].y);
    pProgram->SetVec4f(kVarColorA + i, vColors[i].r, vColors[i].g, vColors[i].b, vColors[i].a);
  }
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  return OutputTexture(apFrameBuffer);
}

}  // namespace vyke
