/*
 * Connects a viewport to the world it shows, the post effects applied to it and the callbacks run
 * around drawing. The world and the composite can be set in either order: whichever comes second
 * starts the fade to the world's default grading texture, using the remembered tone mapping
 * effect.
 */
#include "engine/scene/Viewport.h"

#include "engine/graphics/PostEffect.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace vyke {

namespace {
// Shared by both places that start a grading fade, so changing the world and changing the
// composite blend at the same rate.
constexpr float kGradingFadeTime = 0.125f;
}

cViewport::cViewport(cScene* apScene) : mpScene(apScene), mpRenderSettings(std::make_unique<cRenderSettings>(false)) {}

cViewport::~cViewport() = default;

void cViewport::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  // Each entry ties a name to a member's offset, size and type, so changing the type of one of
  // these members means changing its entry too.
  alstMemberVars.emplace_back(sClass, "mbActive", alLevel, MemberOffset(mbActive), sizeof(bool), eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "mbVisible", alLevel, MemberOffset(mbVisible), sizeof(bool),
                              eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "mbIsListener", alLevel, MemberOffset(mbIsListener), sizeof(bool),
                              eSavedVarType_Bool);
}

void cViewport::SetWorld(cWorld* apWorld, bool abResetEffects) {
  // A world the scene has already destroyed must not be touched.
  if (mpWorld && mpScene && mpScene->WorldExists(mpWorld)) mpWorld->SetAudible(false);
  mpWorld = apWorld;
  // The listener's sounds are those of the world it now shows.
  if (mbIsListener && mpScene) mpScene->SetHeardWorld(mpWorld);
  if (mpWorld) {
    mpWorld->SetAudible(true);
    if (mpToneMapping) mpToneMapping->FadeGradingTexture(mpWorld->GetDefaultGradingTexture(), kGradingFadeTime);
  }
  if (abResetEffects) mpRenderSettings->ResetHistory(mpRenderer);
}

void cViewport::SetPostEffectComposite(cPostEffectComposite* apComposite) {
  mpPostEffectComposite = apComposite;
  mpToneMapping = nullptr;
  if (apComposite == nullptr) return;
  for (int i = 0; i < apComposite->GetPostEffectNum(); ++i) {
    iPostEffect* pEffect = apComposite->GetPostEffect(i);
    // Activity is checked only during this call; an effect switched on later is not picked up
    // until the composite is set again.
    if (pEffect == nullptr || !pEffect->IsActive() || pEffect->IsDisabled()) continue;
    if (pEffect->GetType() == nullptr || pEffect->GetType()->GetName() != "ToneMapping") continue;
    auto* pToneMapping = dynamic_cast<cPostEffect_ToneMapping*>(pEffect);
    if (pToneMapping == nullptr) continue;
    // The loop goes on after a match, so with several matching effects the last one is remembered.
    mpToneMapping = pToneMapping;
    if (mpWorld) mpToneMapping->FadeGradingTexture(mpWorld->GetDefaultGradingTexture(), kGradingFadeTime);
  }
}

void cViewport::RunViewportCallbacks(eViewportMessage aMessage) {
  for (iViewportCallback* pCallback : mlstViewportCallbacks) {
    switch (aMessage) {
      case eViewportMessage_OnPreWorldDraw: pCallback->OnPreWorldDraw(); break;
      case eViewportMessage_OnPostWorldDraw: pCallback->OnPostWorldDraw(); break;
      default: break;
    }
  }
}

}  // namespace vyke
