// Billboards, billboard groups, particle systems and the bare emitter type for scripts.

#include "engine/scene/Billboard.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/script_api/SceneEntitiesScriptBlocks.h"

namespace vyke::scene_script {

// The RegisterMethod calls name no type, so their declarations land on whichever type was opened
// last. OpenHandleType therefore has to come first, and nothing that opens another type may slip
// in between.
void RegisterBillboard() {
  OpenHandleType<cBillboard>("cBillboard");
  // The casts refer to their targets by script name, so RegisterEntityBase and
  // RegisterRenderableEntity have to run before this function.
  RegisterBaseCast<cBillboard, iEntity3D>("iEntity3D");
  RegisterBaseCast<cBillboard, iRenderableEntity>("iRenderableEntity");
  RegisterEntityBlock<cBillboard>();
  // Unlike the entity block this takes no class argument: the same iRenderable members are
  // declared on whatever type is open. IsVisible and SetVisible reach billboards this way.
  RegisterRenderableBlock();
  using B = cBillboard;
  // The string is what scripts compile against and the member pointer is what gets called. The C++
  // compiler cannot compare the two, so a changed signature in cBillboard means editing the string
  // by hand.
  RegisterMethod("eBillboardType GetType()", ScriptMethod(&B::GetType));
  RegisterMethod("void SetAxis(const cVector3f&in avAxis)", ScriptMethod(&B::SetAxis));
  RegisterMethod("const cVector3f& GetAxis()", ScriptMethod(&B::GetAxis));
  RegisterMethod("void SetForwardOffset(float afOffset)", ScriptMethod(&B::SetForwardOffset));
  RegisterMethod("float GetForwardOffset()", ScriptMethod(&B::GetForwardOffset));
  RegisterMethod("void SetColor(const cColor &in aColor)", ScriptMethod(&B::SetColor));
  RegisterMethod("const cColor& GetColor()", ScriptMethod(&B::GetColor));
  RegisterMethod("void SetHaloAlpha(float afX)", ScriptMethod(&B::SetHaloAlpha));
  RegisterMethod("float GetHaloAlpha()", ScriptMethod(&B::GetHaloAlpha));
  RegisterMethod("void SetBrightness(float afX)", ScriptMethod(&B::SetBrightness));
  RegisterMethod("float GetBrightness()", ScriptMethod(&B::GetBrightness));
  // Start and end are set as a pair but read one at a time. To change only the end, a script
  // passes the start back in, as in SetRangeMax(GetRangeMaxStart(), 20).
  RegisterMethod("void SetRangeMax(float afRangeMaxStart, float afRangeMaxEnd)", ScriptMethod(&B::SetRangeMax));
  RegisterMethod("void SetRangeMin(float afRangeMinStart, float afRangeMinEnd)", ScriptMethod(&B::SetRangeMin));
  RegisterMethod("float GetRangeMaxStart()", ScriptMethod(&B::GetRangeMaxStart));
  RegisterMethod("float GetRangeMaxEnd()", ScriptMethod(&B::GetRangeMaxEnd));
  RegisterMethod("float GetRangeMinStart()", ScriptMethod(&B::GetRangeMinStart));
  RegisterMethod("float GetRangeMinEnd()", ScriptMethod(&B::GetRangeMinEnd));
}

// Runs after RegisterBillboard because both declarations mention cBillboard@. Neither shared block
// is registered here, so a script reaches the entity methods of a group by casting it to
// iEntity3D.
void RegisterBillboardGroup() {
  OpenHandleType<cBillboardGroup>("cBillboardGroup");
  RegisterBaseCast<cBillboardGroup, iEntity3D>("iEntity3D");
  RegisterBaseCast<cBillboardGroup, iRenderableEntity>("iRenderableEntity");
  RegisterMethod("void AddBillboard(cBillboard@ apBillboard)", ScriptMethod(&cBillboardGroup::AddBillboard));
  RegisterMethod("void RemoveBillboard(cBillboard@ apBillboard)", ScriptMethod(&cBillboardGroup::RemoveBillboard));
}

// There is no cast to iRenderableEntity and no renderable block here, which is why the visibility,
// colour and brightness methods are declared one by one.
void RegisterParticleSystem() {
  OpenHandleType<cParticleSystem>("cParticleSystem");
  RegisterBaseCast<cParticleSystem, iEntity3D>("iEntity3D");
  RegisterEntityBlock<cParticleSystem>();
  using P = cParticleSystem;
  RegisterMethod("bool IsVisible()", ScriptMethod(&P::IsVisible));
  RegisterMethod("void SetVisible(bool abVisible)", ScriptMethod(&P::SetVisible));
  RegisterMethod("bool GetRemoveWhenDead()", ScriptMethod(&P::GetRemoveWhenDead));
  RegisterMethod("void SetRemoveWhenDead(bool abX)", ScriptMethod(&P::SetRemoveWhenDead));
  RegisterMethod("void Kill()", ScriptMethod(&P::Kill));
  RegisterMethod("void KillInstantly()", ScriptMethod(&P::KillInstantly));
  RegisterMethod("void SetColor(const cColor&in aColor)", ScriptMethod(&P::SetColor));
  RegisterMethod("void SetFadeAtDistance(bool abX)", ScriptMethod(&P::SetFadeAtDistance));
  // Each fade distance has its own setter, unlike the paired range setters of cBillboard, so
  // moving a whole band takes two calls and the old value of one end stays in force between them.
  RegisterMethod("void SetMinFadeDistanceStart(float afX)", ScriptMethod(&P::SetMinFadeDistanceStart));
  RegisterMethod("void SetMinFadeDistanceEnd(float afX)", ScriptMethod(&P::SetMinFadeDistanceEnd));
  RegisterMethod("void SetMaxFadeDistanceStart(float afX)", ScriptMethod(&P::SetMaxFadeDistanceStart));
  RegisterMethod("void SetMaxFadeDistanceEnd(float afX)", ScriptMethod(&P::SetMaxFadeDistanceEnd));
  RegisterMethod("void SetBrightness(float afX)", ScriptMethod(&P::SetBrightness));
  RegisterMethod("const cColor& GetColor()", ScriptMethod(&P::GetColor));
  RegisterMethod("bool GetFadeAtDistance()", ScriptMethod(&P::GetFadeAtDistance));
  RegisterMethod("float GetMinFadeDistanceStart()", ScriptMethod(&P::GetMinFadeDistanceStart));
  RegisterMethod("float GetMinFadeDistanceEnd()", ScriptMethod(&P::GetMinFadeDistanceEnd));
  RegisterMethod("float GetMaxFadeDistanceStart()", ScriptMethod(&P::GetMaxFadeDistanceStart));
  RegisterMethod("float GetMaxFadeDistanceEnd()", ScriptMethod(&P::GetMaxFadeDistanceEnd));
  RegisterMethod("float GetBrightness()", ScriptMethod(&P::GetBrightness));

  // A type name only: no declaration hands out an emitter.
  OpenHandleType<iParticleEmitter>("iParticleEmitter");
}

}  // namespace vyke::scene_script
