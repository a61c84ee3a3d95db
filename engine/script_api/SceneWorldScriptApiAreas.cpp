// Fog areas, force fields, beams and beam ends.

#include "engine/scene/Beam.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/script_api/SceneWorldScriptParts.h"
#include "engine/script_api/SceneEntitiesScriptBlocks.h"

namespace vyke::world_script {

namespace {

// A renderable entity type: opened with its entity part as base, cast to both bases, then the
// two blocks.
template <class T>
void OpenRenderableEntityType(const char* apName) {
  // Opening comes first because the calls after it name no script type: they add to the one opened
  // last. EntityPart supplies the way from a T to its entity part.
  OpenEngineType(apName, &EntityPart<T>);
  RegisterLiveObjectCheckOf<T>();
  // Both casts are registered, so a script can pass the object wherever a declaration asks for
  // either base.
  CastWithBase<T, iEntity3D>("iEntity3D");
  CastWithBase<T, iRenderableEntity>("iRenderableEntity");
  // The shared entity methods are instantiated for T, while the renderable block below takes no
  // type argument and is the same for each class.
  scene_script::RegisterEntityBlock<T>();
  scene_script::RegisterRenderableBlock();
}

// After the common opening, each declaration is bound straight to the member function. The C++
// compiler does not look inside the declaration text, so a change to a signature in cFogArea has
// to be repeated in the string by hand.
void RegisterFogArea() {
  OpenRenderableEntityType<cFogArea>("cFogArea");
  RegisterMethod("const cColor& GetColor()", ScriptMethod(&cFogArea::GetColor));
  RegisterMethod("void SetColor(const cColor&in aCol)", ScriptMethod(&cFogArea::SetColor));
  RegisterMethod("const cVector3f& GetSize()", ScriptMethod(&cFogArea::GetSize));
  RegisterMethod("void SetSize(const cVector3f&in avSize)", ScriptMethod(&cFogArea::SetSize));
  RegisterMethod("void SetStart(float afX)", ScriptMethod(&cFogArea::SetStart));
  RegisterMethod("void SetEnd(float afX)", ScriptMethod(&cFogArea::SetEnd));
  RegisterMethod("float GetStart()", ScriptMethod(&cFogArea::GetStart));
  RegisterMethod("float GetEnd()", ScriptMethod(&cFogArea::GetEnd));
  RegisterMethod("void SetFalloffExp(float afX)", ScriptMethod(&cFogArea::SetFalloffExp));
  RegisterMethod("float GetFalloffExp()", ScriptMethod(&cFogArea::GetFalloffExp));
  RegisterMethod("void SetShowBacksideWhenOutside(bool abX)", ScriptMethod(&cFogArea::SetShowBacksideWhenOutside));
  RegisterMethod("void SetShowBacksideWhenInside(bool abX)", ScriptMethod(&cFogArea::SetShowBacksideWhenInside));
  RegisterMethod("bool GetShowBacksideWhenOutside()", ScriptMethod(&cFogArea::GetShowBacksideWhenOutside));
  RegisterMethod("bool GetShowBacksideWhenInside()", ScriptMethod(&cFogArea::GetShowBacksideWhenInside));
}

// Radius, falloff start radius, force and frequency each come as a setter, a getter for the set
// value and a "Final" getter. The final values have no setter here, so a script can read them but
// not assign them.
void RegisterForceField() {
  using C = cForceField;
  OpenRenderableEntityType<C>("cForceField");
  RegisterMethod("void FadeTo(float afAmount, float afTime)", ScriptMethod(&C::FadeTo));
  RegisterMethod("void FadeOut(float afTime)", ScriptMethod(&C::FadeOut));
  RegisterMethod("void SetRadius(float afX)", ScriptMethod(&C::SetRadius));
  RegisterMethod("float GetRadius()", ScriptMethod(&C::GetRadius));
  RegisterMethod("float GetFinalRadius()", ScriptMethod(&C::GetFinalRadius));
  RegisterMethod("void SetFalloffStartRadius(float afX)", ScriptMethod(&C::SetFalloffStartRadius));
  RegisterMethod("float GetFalloffStartRadius()", ScriptMethod(&C::GetFalloffStartRadius));
  RegisterMethod("float GetFinalFalloffStartRadius()", ScriptMethod(&C::GetFinalFalloffStartRadius));
  RegisterMethod("void SetForce(float afX)", ScriptMethod(&C::SetForce));
  RegisterMethod("float GetForce()", ScriptMethod(&C::GetForce));
  RegisterMethod("float GetFinalForce()", ScriptMethod(&C::GetFinalForce));
  RegisterMethod("void SetFreq(float afX)", ScriptMethod(&C::SetFreq));
  RegisterMethod("float GetFreq()", ScriptMethod(&C::GetFreq));
  RegisterMethod("float GetFinalFreq()", ScriptMethod(&C::GetFinalFreq));
  RegisterMethod("void SetAutoRemove(bool abX)", ScriptMethod(&C::SetAutoRemove));
  RegisterMethod("bool GetAutoRemove()", ScriptMethod(&C::GetAutoRemove));
  RegisterMethod("float GetT()", ScriptMethod(&C::GetT));
  RegisterMethod("void SetPulsateActive(bool abX)", ScriptMethod(&C::SetPulsateActive));
  RegisterMethod("bool GetPulsateActive()", ScriptMethod(&C::GetPulsateActive));
  // Each bound of a multiplier is itself a cVector2f, so a script passes four numbers to describe
  // the radius multiplier: two for the minimum and two for the maximum.
  RegisterMethod("void SetPulsateRadiusMulMin(const cVector2f&in avVec)", ScriptMethod(&C::SetPulsateRadiusMulMin));
  RegisterMethod("void SetPulsateRadiusMulMax(const cVector2f&in avVec)", ScriptMethod(&C::SetPulsateRadiusMulMax));
  RegisterMethod("void SetPulsateForceMulMin(const cVector2f&in avVec)", ScriptMethod(&C::SetPulsateForceMulMin));
  RegisterMethod("void SetPulsateForceMulMax(const cVector2f&in avVec)", ScriptMethod(&C::SetPulsateForceMulMax));
  // The engine's speed accessors are named crosswise (its "Dec" pair holds the rising range).
  // A script's "Inc" range is the one the rising half draws from and its "Dec" range the falling
  // half's, so each declaration is bound to the engine accessor of the other name.
  RegisterMethod("void SetPulsateDecSpeed(const cVector2f&in avVec)", ScriptMethod(&C::SetPulsateIncSpeed));
  RegisterMethod("void SetPulsateIncSpeed(const cVector2f&in avVec)", ScriptMethod(&C::SetPulsateDecSpeed));
  RegisterMethod("const cVector2f& GetPulsateRadiusMulMin()", ScriptMethod(&C::GetPulsateRadiusMulMin));
  RegisterMethod("const cVector2f& GetPulsateRadiusMulMax()", ScriptMethod(&C::GetPulsateRadiusMulMax));
  RegisterMethod("const cVector2f& GetPulsateForceMulMin()", ScriptMethod(&C::GetPulsateForceMulMin));
  RegisterMethod("const cVector2f& GetPulsateForceMulMax()", ScriptMethod(&C::GetPulsateForceMulMax));
  // The getters have to be crossed the same way as the setters, or a script would not read back
  // what it wrote. A script's SetPulsateDecSpeed goes to the engine's SetPulsateIncSpeed, and this
  // getter reads through GetPulsateIncSpeed, so both ends meet at the same engine pair. Uncrossing
  // only one side would swap the two ranges.
  RegisterMethod("const cVector2f& GetPulsateDecSpeed()", ScriptMethod(&C::GetPulsateIncSpeed));
  RegisterMethod("const cVector2f& GetPulsateIncSpeed()", ScriptMethod(&C::GetPulsateDecSpeed));
}

// The beam end is registered before the beam because the beam's GetEnd returns a cBeamEnd handle,
// and that type must exist when the declaration is read.
void RegisterBeamEndAndBeam() {
  // A beam end does not go through OpenRenderableEntityType. It is opened with Identity, cast to
  // iEntity3D alone and given the entity block without the renderable one.
  OpenEngineType("cBeamEnd", &Identity);
  CastWithBase<cBeamEnd, iEntity3D>("iEntity3D");
  scene_script::RegisterEntityBlock<cBeamEnd>();
  RegisterMethod("void SetColor(const cColor &in aColor)", ScriptMethod(&cBeamEnd::SetColor));
  RegisterMethod("const cColor& GetColor()", ScriptMethod(&cBeamEnd::GetColor));

  // This opens the next type, so the methods from here on belong to cBeam. Methods for cBeamEnd
  // must stay above this line.
  OpenRenderableEntityType<cBeam>("cBeam");
  RegisterMethod("void SetSize(const cVector2f&in avSize)", ScriptMethod(&cBeam::SetSize));
  // The script declaration returns a plain cVector2f and not a reference, unlike GetColor below,
  // so the method is bound through RegisterByValue. The two forms are not interchangeable: the
  // declaration and the helper have to change together.
  RegisterByValue<&cBeam::GetSize>("cVector2f GetSize()");
  RegisterMethod("void SetColor(const cColor &in aColor)", ScriptMethod(&cBeam::SetColor));
  RegisterMethod("const cColor& GetColor()", ScriptMethod(&cBeam::GetColor));
  RegisterMethod("void SetBrightness(float afBrightness)", ScriptMethod(&cBeam::SetBrightness));
  RegisterMethod("float GetBrightness()", ScriptMethod(&cBeam::GetBrightness));
  RegisterMethod("void SetTileHeight(bool abX)", ScriptMethod(&cBeam::SetTileHeight));
  RegisterMethod("bool GetTileHeight()", ScriptMethod(&cBeam::GetTileHeight));
  RegisterMethod("void SetMultiplyAlphaWithColor(bool abX)", ScriptMethod(&cBeam::SetMultiplyAlphaWithColor));
  RegisterMethod("bool GetMultiplyAlphaWithColor()", ScriptMethod(&cBeam::GetMultiplyAlphaWithColor));
  RegisterMethod("cBeamEnd@ GetEnd()", ScriptMethod(&cBeam::GetEnd));
  // The axis and the middle position are also returned by value, and have no matching setters
  // here.
  RegisterByValue<&cBeam::GetAxis>("cVector3f GetAxis()");
  RegisterByValue<&cBeam::GetMidPosition>("cVector3f GetMidPosition()");
}

}  // namespace

// The fog area and the force field name no type from the other groups here, so only the order
// inside the beam step matters.
void RegisterFogForceFieldAndBeamTypes() {
  RegisterFogArea();
  RegisterForceField();
  RegisterBeamEndAndBeam();
}

}  // namespace vyke::world_script
