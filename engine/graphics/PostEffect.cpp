#include "engine/graphics/PostEffect.h"

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/system/Color.h"

namespace vyke {

void iPostEffectType::DestroyCreatedPrograms() {
  if (!mbProgramsCreated) return;
  mbProgramsCreated = false;
  std::vector<iGpuProgram*> vPrograms;
  vPrograms.swap(mvPrograms);
  for (iGpuProgram* pProgram : vPrograms) mpGraphics->DestroyGpuProgram(pProgram);
}

iPostEffect::iPostEffect(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType)
    : mpGraphics(apGraphics),
      mpResources(apResources),
      mpLowLevelGraphics(apGraphics ? apGraphics->GetLowLevel() : nullptr),
      mpType(apType) {}

void iPostEffect::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iScriptableBaseClass::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "mbDisabled", alLevel, MemberOffset(mbDisabled), sizeof(mbDisabled),
                              eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "mbActive", alLevel, MemberOffset(mbActive), sizeof(mbActive),
                              eSavedVarType_Bool);
}

void iPostEffect::SetActive(bool abX) {
  if (mbActive == abX) return;
  mbActive = abX;
  OnSetActive(abX);
}

void iPostEffect::SetParams(iPostEffectParams* apParams) {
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
  mvUVScale = cVector2f(1, 1);
  mbOutputSet = false;

  iTexture* pOutput = RenderEffect(apInputTexture, apFrameBuffer);

  if (mbIsLastInChain && !mbOutputSet && apComposite && pOutput) {
    iFrameBuffer* pTarget = apComposite->GetFinalTarget().mpFrameBuffer;
    apComposite->SetGpuProgram(nullptr);
    apComposite->SetBlendMode(eMaterialBlendMode_None);
    apComposite->SetFrameBuffer(pTarget, false, true);
    apComposite->SetScissorActive(false);
    const cVector2l vSize =
        pTarget ? pTarget->GetSize() : (mpLowLevelGraphics ? mpLowLevelGraphics->GetScreenSizeInt() : cVector2l(0, 0));
    if (mpLowLevelGraphics) {
      mpLowLevelGraphics->SetScissorRect(cVector2l(0, 0), vSize);
      mpLowLevelGraphics->SetTexture(0, pOutput);
    }
    apComposite->DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), cVector2f(0, 1 - mvUVScale.y),
                          cVector2f(mvUVScale.x, 1), true, cColor(1, 1, 1, 1));
  }
  return pOutput;
}

void iPostEffect::SetFrameBuffer(iFrameBuffer* apFrameBuffer) {
  if (mpCurrentComposite) mpCurrentComposite->SetFrameBuffer(apFrameBuffer, false, true);
}

void iPostEffect::SetOutputFrameBuffer(iFrameBuffer* apFrameBuffer) {
  mbOutputSet = true;
  if (!mbIsLastInChain || mpCurrentComposite == nullptr) {
    SetFrameBuffer(apFrameBuffer);
    mvUVScale = cVector2f(1, 1);
    return;
  }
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
  mpCurrentComposite->DrawQuad(avPos, avSize, cVector2f(0, 1 - mvUVScale.y), cVector2f(mvUVScale.x, 1), abInvertV,
                               cColor(1, 1, 1, 1));
}

}  // namespace vyke
