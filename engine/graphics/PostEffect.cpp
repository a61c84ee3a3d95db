/*
 * Runs a single post effect for a composite and gives effects the shared steps for drawing
 * full-screen quads. Render stores the composite and the effect's place in the chain, then calls
 * the effect's own RenderEffect, which is expected to pick its output through SetOutputFrameBuffer
 * and draw with DrawQuad. If the last effect never picked an output, Render copies the returned
 * texture to the final target itself. The type base builds and destroys the programs that the
 * effects of one kind share.
 */
#include "engine/graphics/PostEffect.h"

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Color.h"
#include "engine/system/SavedClassData.h"

namespace vyke {

// Does nothing unless mbProgramsCreated is set, and CreateQuadProgram does not set it: the derived
// type must do so, or its programs stay listed here.
void iPostEffectType::DestroyCreatedPrograms() {
  if (!mbProgramsCreated) return;
  mbProgramsCreated = false;
  // Swapping empties the member list before the first program is destroyed, so no destroyed
  // pointer can be found in it.
  std::vector<iGpuProgram*> vPrograms;
  vPrograms.swap(mvPrograms);
  for (iGpuProgram* pProgram : vPrograms) mpGraphics->DestroyGpuProgram(pProgram);
}

// Only a program that was built is listed, so DestroyCreatedPrograms never meets a null. Several
// programs of one type share the same name.
iGpuProgram* iPostEffectType::CreateQuadProgram(const tString& asFragShader, cPrepParserVarContainer* apVars,
                                               std::initializer_list<std::pair<const char*, int>> alstUniforms) {
  if (mpGraphics == nullptr) return nullptr;
  iGpuProgram* pProgram =
      mpGraphics->CreateGpuProgramFromShaders(msName, "posteffect_quad_vtx.vksl", asFragShader, apVars);
  if (pProgram == nullptr) return nullptr;
  for (const auto& [sName, lId] : alstUniforms) pProgram->GetVariableAsId(sName, lId);
  mvPrograms.push_back(pProgram);
  return pProgram;
}

iPostEffect::iPostEffect(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType)
    : mpGraphics(apGraphics),
      mpResources(apResources),
      mpLowLevelGraphics(apGraphics ? apGraphics->GetLowLevel() : nullptr),
      mpType(apType) {}

void iPostEffect::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class registers its members one level deeper, and this class's own use alLevel
  // itself.
  iScriptableBaseClass::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "mbDisabled", alLevel, MemberOffset(mbDisabled), sizeof(mbDisabled),
                              eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "mbActive", alLevel, MemberOffset(mbActive), sizeof(mbActive),
                              eSavedVarType_Bool);
}

void iPostEffect::SetActive(bool abX) {
  // OnSetActive runs on a real change only, so setting the same state twice does not repeat the
  // effect's reaction.
  if (mbActive == abX) return;
  mbActive = abX;
  OnSetActive(abX);
}

void iPostEffect::SetParams(iPostEffectParams* apParams) {
  // The type names must match before LoadFrom, since a block is only copied between blocks of the
  // same kind. OnSetParams follows the copy, so the effect sees the new values.
  if (apParams == nullptr || mpType == nullptr || apParams->GetType() != mpType->GetName()) return;
  iPostEffectParams* pOwn = GetTypeSpecificParams();
  if (pOwn == nullptr) return;
  pOwn->LoadFrom(apParams);
  OnSetParams();
}

iTexture* iPostEffect::Render(cPostEffectComposite* apComposite, iTexture* apInputTexture, iFrameBuffer* apFrameBuffer,
                              bool abLastInChain) {
  mpCurrentComposite = apComposite;
  mbIsLastInChain = abLastInChain;
  // Reset for each run, because one effect may stand in the chain more than once and be last only
  // at its final entry.
  mvUVScale = cVector2f(1, 1);
  mbOutputSet = false;

  iTexture* pOutput = RenderEffect(apInputTexture, apFrameBuffer);

  // Reached when the last effect returned an image without calling SetOutputFrameBuffer, for
  // instance by handing its input straight through. Without this copy the final target would not
  // receive the image.
  if (mbIsLastInChain && !mbOutputSet && apComposite && pOutput) {
    iFrameBuffer* pTarget = apComposite->GetFinalTarget().mpFrameBuffer;
    // The device's own program would draw the quad's vertex colour, not the image.
    apComposite->SetGpuProgram(apComposite->GetCopyProgram());
    apComposite->SetBlendMode(eMaterialBlendMode_None);
    apComposite->SetFrameBuffer(pTarget, false, true);
    apComposite->SetScissorActive(false);
    const cVector2l vSize =
        pTarget ? pTarget->GetSize() : (mpLowLevelGraphics ? mpLowLevelGraphics->GetScreenSizeInt() : cVector2l(0, 0));
    if (mpLowLevelGraphics) {
      mpLowLevelGraphics->SetScissorRect(cVector2l(0, 0), vSize);
    }
    apComposite->SetTexture(0, pOutput);
    apComposite->DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), cVector2f(0, 1 - mvUVScale.y),
                          cVector2f(mvUVScale.x, 1), true, cColor(1, 1, 1, 1));
  }
  return pOutput;
}

void iPostEffect::LoadSavedFloat(cSavedClassData* apData, const tString& asName, float& afX) {
  // The value is read into a local and assigned only on success, so a failed read leaves the
  // caller's member untouched.
  float fX = 0;
  if (apData && apData->GetVar(asName, eSavedVarType_Float, &fX)) afX = fX;
}

void iPostEffect::LoadSavedBool(cSavedClassData* apData, const tString& asName, bool& abX) {
  bool bX = false;
  if (apData && apData->GetVar(asName, eSavedVarType_Bool, &bX)) abX = bX;
}

iTexture* iPostEffect::OutputTexture(iFrameBuffer* apFrameBuffer) {
  iFrameBufferAttachment* pColor = apFrameBuffer ? apFrameBuffer->GetColorAttachment(0) : nullptr;
  // The type is checked before the downcast, as a colour attachment need not be a texture. A
  // missing buffer, a missing attachment or another attachment type gives null.
  return pColor && pColor->GetFrameBufferAttachmentType() == 1 ? static_cast<iTexture*>(pColor) : nullptr;
}

// Uses the composite without a null check, so call it only from within RenderEffect, after Render
// has stored one.
void iPostEffect::BeginQuadPass(eMaterialBlendMode aBlendMode) {
  mpCurrentComposite->SetOrthoProjection(cVector2f(1, 1), -100, 100);
  mpCurrentComposite->SetBlendMode(aBlendMode);
  mpCurrentComposite->SetChannelMode(eMaterialChannelMode_RGBA);
}

void iPostEffect::SetFrameBuffer(iFrameBuffer* apFrameBuffer) {
  if (mpCurrentComposite) mpCurrentComposite->SetFrameBuffer(apFrameBuffer, false, true);
}

void iPostEffect::SetOutputFrameBuffer(iFrameBuffer* apFrameBuffer) {
  // Tells Render that the effect has taken care of its output, which turns off the fallback copy.
  mbOutputSet = true;
  if (!mbIsLastInChain || mpCurrentComposite == nullptr) {
    SetFrameBuffer(apFrameBuffer);
    mvUVScale = cVector2f(1, 1);
    return;
  }
  // For the last effect apFrameBuffer is ignored: drawing goes straight to the final target,
  // clipped to its rectangle so that pixels around a smaller viewport survive. A negative width
  // means no rectangle of its own, and the scissor opens to the screen size.
  const cRenderTarget& target = mpCurrentComposite->GetFinalTarget();
  mpCurrentComposite->SetFrameBuffer(target.mpFrameBuffer, false, true);
  mpCurrentComposite->SetScissorActive(true);
  if (mpLowLevelGraphics) {
    if (target.mvSize.x < 0) {
      mpLowLevelGraphics->SetScissorRect(cVector2l(0, 0), mpLowLevelGraphics->GetScreenSizeInt());
    } else {
      mpLowLevelGraphics->SetScissorRect(target.mvPos, target.mvSize);
    }
  }
  mvUVScale = mpCurrentComposite->GetFinalTargetUVScale();
}

void iPostEffect::DrawQuad(const cVector3f& avPos, const cVector2f& avSize, float afUnused, bool abInvertV) {
  (void)afUnused;
  if (mpCurrentComposite == nullptr) return;
  // The scale selects the part of the source that is read, anchored at u = 0 and v = 1: a scale of
  // (0.5, 0.25) reads u from 0 to 0.5 and v from 0.75 to 1. With (1, 1) the whole texture is read.
  mpCurrentComposite->DrawQuad(avPos, avSize, cVector2f(0, 1 - mvUVScale.y), cVector2f(mvUVScale.x, 1), abInvertV,
                               cColor(1, 1, 1, 1));
}

}  // namespace vyke
