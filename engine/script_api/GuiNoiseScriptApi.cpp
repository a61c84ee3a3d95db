
/*
 * Gives scripts global functions for GUI sets, skins and graphics, for AI event databases and for
 * noise, through adapters that look up the engine module at the time of the call. Without the
 * module a call gives null, 0 or nothing. The sets, graphics, immediate-mode GUIs and databases
 * that a script creates pass through MadeForScript, and their destroy functions go on to the
 * engine only once GiveBackScriptUser agrees. The registration at the end binds the adapters under
 * the prefixes cGui, cAI and cGenerate. It leaves out declarations whose enumeration is not yet
 * known, so the enumerations must be registered first.
 */
#include <cstddef>

#include "engine/gui/Gui.h"
#include "engine/scene/AI.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineModuleGroups.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Generate.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/ImGui.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetImage.h"
#include "engine/graphics/Texture.h"
#include "engine/script_api/ScriptMadeObjects.h"

namespace vyke {

namespace {

// ---- cGui: sets, skins, gfx elements and immediate-mode GUIs of the GUI module; without one,
// null and nothing. Enumerations arrive as their int. ----
cGui* GuiModule() { return GetEngineScriptModules().mpGui; }
// The colour passed on by the shorter graphic functions, where the script names none.
const cColor kWhite(1, 1, 1, 1);

// The skin is handed out without MadeForScript, unlike a set, and no function registered here
// destroys a skin.
cGuiSkin* CreateSkin(const tString& asFile) { return GuiModule() ? GuiModule()->CreateSkin(asFile) : nullptr; }
// MadeForScript records the set as the script's own, which is what DestroySet later relies on. A
// set found through GetSetFromName or GetFocusedSet gets no such record from those calls.
cGuiSet* CreateSet(const tString& asName, cGuiSkin* apSkin) {
  return GuiModule() ? MadeForScript(GuiModule()->CreateSet(asName, apSkin)) : nullptr;
}
cGuiSet* GetSetFromName(const tString& asName) { return GuiModule() ? GuiModule()->GetSetFromName(asName) : nullptr; }
void SetFocus(cGuiSet* apSet) {
  if (GuiModule()) GuiModule()->SetFocus(apSet);
}
// The engine's result is dropped because the script declaration returns nothing.
void SetFocusByName(const tString& asSetName) {
  if (GuiModule()) (void)GuiModule()->SetFocusByName(asSetName);
}
cGuiSet* GetFocusedSet() { return GuiModule() ? GuiModule()->GetFocusedSet() : nullptr; }
// A script destroys only the sets it made (ScriptMadeObjects.h); the GUI takes a set from the
// viewports and GUI set entities that draw it. An immediate-mode GUI draws into its set for as
// long as it lives, so a set one uses stays.
void DestroySet(cGuiSet* apSet) {
  // The handle check comes before the set is used, as the code below reads its name.
  if (GuiModule() == nullptr || !ScriptHandleGiven(apSet, "cGui_DestroySet")) return;
  for (cImGui* pImGui : GuiModule()->GetImGuis()) {
    // Only a script that holds the set gets this refusal; for another one the decision is left to
    // GiveBackScriptUser below. The test comes before anything is given back, so a refused script
    // keeps its hold and can try again after destroying the immediate-mode GUI.
    if (RunningScriptHolds(apSet) && pImGui->GetSet() == apSet) {
      Error(eLogLabel_Gui, "Can't destroy GUI set '%s': immediate-mode GUI '%s' uses it\n", apSet->GetName().c_str(),
            pImGui->GetName().c_str());
      return;
    }
  }
  // The description is built while the set still exists, and the engine destroys the set only on a
  // true answer.
  if (GiveBackScriptUser(apSet, "cGui_DestroySet", "GUI set '" + apSet->GetName() + "'"))
    GuiModule()->DestroySet(apSet);
}
// A script's material or texture type number names one of the kinds, or the graphic is refused:
// another number is no value of the enumeration.
bool ValidKind(int alValue, int alCount, const char* apWhat) {
  // The count itself is already outside: with a count of 5, the values 0 to 4 pass, while 5 and -1
  // are logged as not one of 0 to 4.
  if (alValue >= 0 && alValue < alCount) return true;
  Error(eLogLabel_Gui, "GUI %s %d is not one of 0 to %d!\n", apWhat, alValue, alCount - 1);
  return false;
}
bool ValidMaterial(int alMaterial) { return ValidKind(alMaterial, eGuiMaterial_LastEnum, "material"); }

cGuiGfxElement* CreateGfxFilledRect(const cColor& aColor, int alMaterial) {
  // The module is tested first, so without a GUI the call ends quietly and no message about the
  // material appears. The number is cast to the enumeration only after it has passed.
  if (!GuiModule() || !ValidMaterial(alMaterial)) return nullptr;
  return MadeForScript(GuiModule()->CreateGfxFilledRect(aColor, static_cast<eGuiMaterial>(alMaterial)));
}
cGuiGfxElement* CreateGfxImageColored(const tString& asFile, int alMaterial, const cColor& aColor) {
  if (!GuiModule() || !ValidMaterial(alMaterial)) return nullptr;
  return MadeForScript(GuiModule()->CreateGfxImage(asFile, static_cast<eGuiMaterial>(alMaterial), aColor));
}
// Goes through the coloured form, so the module and material checks are kept in one place.
cGuiGfxElement* CreateGfxImage(const tString& asFile, int alMaterial) {
  return CreateGfxImageColored(asFile, alMaterial, kWhite);
}
cGuiGfxElement* CreateGfxTextureFileFull(const tString& asFile, int alMaterial, int alTextureType, const cColor& aColor,
                                         bool abMipMaps) {
  // The tests stop at the first failure: when both numbers are wrong, only the material is logged.
  // Both must pass before either cast is made.
  if (!GuiModule() || !ValidMaterial(alMaterial) ||
      !ValidKind(alTextureType, eTextureType_LastEnum, "texture type"))
    return nullptr;
  return MadeForScript(GuiModule()->CreateGfxTexture(asFile, static_cast<eGuiMaterial>(alMaterial),
                                            static_cast<eTextureType>(alTextureType), aColor, abMipMaps));
}
// The short form stands for white and no mipmaps.
cGuiGfxElement* CreateGfxTextureFile(const tString& asFile, int alMaterial, int alTextureType) {
  return CreateGfxTextureFileFull(asFile, alMaterial, alTextureType, kWhite, false);
}
cGuiGfxElement* CreateGfxTextureFull(iTexture* apTexture, bool abAutoDestroyTexture, int alMaterial,
                                     const cColor& aColor, const cVector2f& avStartUV, const cVector2f& avEndUV) {
  // Tested before the module, so a missing texture is logged even when there is no GUI. The
  // pointer is used below to count a user, so null must not get past this point.
  if (apTexture == nullptr) {
    Error(eLogLabel_Gui, "cGui_CreateGfxTexture: no texture given!\n");
    return nullptr;
  }
  if (!GuiModule() || !ValidMaterial(alMaterial)) return nullptr;
  // The graphic draws the texture until it goes: it takes a user of its own, which it gives back
  // then, whatever the script asked (the script's own user stays the script's).
  (void)abAutoDestroyTexture;
  // The user is added before the graphic is made, so the graphic never exists without one. For a
  // texture with one user, the count goes to 2 here, and back to 1 when the graphic gives its user
  // back.
  apTexture->IncUserCount();
  // The fixed true is the engine's auto-destroy argument, which makes the graphic give back the
  // user added above. Passing the script's choice instead would leave that user behind whenever
  // the script said false.
  cGuiGfxElement* pGfx = GuiModule()->CreateGfxTexture(apTexture, true, static_cast<eGuiMaterial>(alMaterial), aColor,
                                                       avStartUV, avEndUV);
  // With no graphic made, nobody would give the added user back later, so it is taken off here.
  if (pGfx == nullptr) apTexture->DecUserCount();
  return MadeForScript(pGfx);
}
// The corners (0, 0) and (1, 1) span the whole texture.
cGuiGfxElement* CreateGfxTexture(iTexture* apTexture, bool abAutoDestroyTexture, int alMaterial) {
  return CreateGfxTextureFull(apTexture, abAutoDestroyTexture, alMaterial, kWhite, cVector2f(0, 0), cVector2f(1, 1));
}
cGuiGfxElement* CreateGfxImageBuffer(const tString& asFile, int alMaterial, bool abCreateAnimation,
                                     const cColor& aColor) {
  if (!GuiModule() || !ValidMaterial(alMaterial)) return nullptr;
  return MadeForScript(
      GuiModule()->CreateGfxImageBuffer(asFile, static_cast<eGuiMaterial>(alMaterial), abCreateAnimation, aColor));
}
// A button or image widget draws its image until it is given another, so a graphic one shows
// stays.
void DestroyGfx(cGuiGfxElement* apGfx) {
  if (GuiModule() == nullptr || !ScriptHandleGiven(apGfx, "cGui_DestroyGfx")) return;
  // The search covers the widgets of all sets the GUI module lists, not just those of the calling
  // script, because a graphic can be shown in a set the script did not make.
  for (cGuiSet* pSet : GuiModule()->GetSets()) {
    for (iWidget* pWidget : pSet->GetWidgetList()) {
      // Each cast gives null for a widget of another class, so the pointers are tested before
      // their image is asked for.
      const auto* pButton = dynamic_cast<const cWidgetButton*>(pWidget);
      const auto* pImage = dynamic_cast<const cWidgetImage*>(pWidget);
      if ((pButton && pButton->GetImage() == apGfx) || (pImage && pImage->GetImage() == apGfx)) {
        Error(eLogLabel_Gui, "Can't destroy GUI graphic %p: widget '%s' shows it\n", static_cast<void*>(apGfx),
              pWidget->GetName().c_str());
        // Leaving here keeps the script's user in place, so the call can be repeated once the
        // widget shows another image.
        return;
      }
    }
  }
  // The graphic is described by DescribedObject, where the sets and immediate-mode GUIs are
  // described by their name.
  if (GiveBackScriptUser(apGfx, "cGui_DestroyGfx", DescribedObject("GUI graphic", apGfx)))
    GuiModule()->DestroyGfx(apGfx);
}
// An immediate-mode GUI lays itself out in its set, so it is not made without one.
cImGui* CreateImGui(const tString& asName, cGuiSet* apSet) {
  // A missing set is logged whether or not there is a GUI module; a missing module alone just
  // gives null.
  if (apSet == nullptr) {
    Error(eLogLabel_Gui, "cGui_CreateImGui: no GUI set given for '%s'!\n", asName.c_str());
    return nullptr;
  }
  return GuiModule() ? MadeForScript(GuiModule()->CreateImGui(asName, apSet)) : nullptr;
}
// Needs no search for users of its own, but it matters for the order of clean-up: DestroySet
// refuses a set while an immediate-mode GUI uses it, so a script destroys that GUI first and the
// set after it.
void DestroyImGui(cImGui* apImGui) {
  if (GuiModule() == nullptr || !ScriptHandleGiven(apImGui, "cGui_DestroyImGui")) return;
  if (GiveBackScriptUser(apImGui, "cGui_DestroyImGui", "immediate-mode GUI '" + apImGui->GetName() + "'"))
    GuiModule()->DestroyImGui(apImGui);
}

// ---- cGui: the immediate-mode GUI helpers are declared without a result, so a script gets
// nothing back; the adapters call them and drop what they give (an unknown variable gives "") ----
void GetImGuiStateVarString(int alVar) { (void)cGui::GetImGuiStateVarString(alVar); }
void GetImGuiIdFromName(const tString& asName) { (void)cGui::GetImGuiIdFromName(asName); }

// ---- cAI: the AI module owns the databases; the handle a script gets is a reference of its own,
// so a database destroyed while the script still holds it is retired, not freed. A script
// destroys only the databases it made (ScriptMadeObjects.h). ----
cEventDatabase* CreateEventDatabase(const tString& asName) {
  cAI* pAI = GetEngineScriptModules().mpAI;
  cEventDatabase* pDB = pAI ? pAI->CreateEventDatabase(asName) : nullptr;
  // This reference is for the script's handle and comes on top of what the AI module holds, so the
  // two can be let go in either order. It is added only when a database was made.
  if (pDB) pDB->AddRef();
  return MadeForScript(pDB);
}
// The handle argument brings a reference that is the call's to give back, refused or not.
void DestroyEventDatabase(cEventDatabase* apDB) {
  cAI* pAI = GetEngineScriptModules().mpAI;
  // With neither a module nor a handle there is nothing to do and nothing to report. A null handle
  // while the module exists goes on to the check below.
  if (pAI == nullptr && apDB == nullptr) return;
  if (!ScriptHandleGiven(apDB, "cAI_DestroyEventDatabase")) return;
  // Without an AI module the first test ends the condition, so the script's record is left alone
  // and only the argument's reference is given back.
  if (pAI && GiveBackScriptUser(apDB, "cAI_DestroyEventDatabase", "event database '" + apDB->GetName() + "'"))
    pAI->DestroyEventDatabase(apDB);
  // Must stay last: the name and the engine's destroy call above still need the object, and this
  // release may drop the last reference to it. It also runs when the destruction was refused,
  // because the argument's reference is separate from the one the script keeps.
  apDB->Release();
}

// ---- cGenerate: 0 without a generate module ----
const cGenerate* Generate() { return GetEngineScriptModules().mpGenerate; }
// The parameters come by constant reference from the script's own cFractalNoiseParams, so one
// object can be reused for many calls and for the 1D, 2D and 3D forms.
float FractalNoise1D(float afX, const cFractalNoiseParams& aParams) {
  return Generate() ? Generate()->FractalNoise1D(afX, aParams) : 0;
}
float FractalNoise2D(const cVector2f& avPos, const cFractalNoiseParams& aParams) {
  return Generate() ? Generate()->FractalNoise2D(avPos, aParams) : 0;
}
float FractalNoise3D(const cVector3f& avPos, const cFractalNoiseParams& aParams) {
  return Generate() ? Generate()->FractalNoise3D(avPos, aParams) : 0;
}
// The functions from here on take just a position and no parameter object. The cosine and cubic
// kinds have 1D and 2D forms, and Perlin noise has a 3D form as well.
float GetNoiseCosine1D(float afX) { return Generate() ? Generate()->GetNoiseCosine1D(afX) : 0; }
float GetNoiseCosine2D(const cVector2f& avPos) { return Generate() ? Generate()->GetNoiseCosine2D(avPos) : 0; }
float GetNoiseCubic1D(float afX) { return Generate() ? Generate()->GetNoiseCubic1D(afX) : 0; }
float GetNoiseCubic2D(const cVector2f& avPos) { return Generate() ? Generate()->GetNoiseCubic2D(avPos) : 0; }
float GetNoisePerlin1D(float afX) { return Generate() ? Generate()->GetNoisePerlin1D(afX) : 0; }
float GetNoisePerlin2D(const cVector2f& avPos) { return Generate() ? Generate()->GetNoisePerlin2D(avPos) : 0; }
float GetNoisePerlin3D(const cVector3f& avPos) { return Generate() ? Generate()->GetNoisePerlin3D(avPos) : 0; }

// Factory for scripts. Nothing here deletes the object: its life is governed by the reference
// count methods registered with the type.
cFractalNoiseParams* NewNoiseParams() { return new cFractalNoiseParams(); }
// The untyped pointer has to be cast back to the exact class first. Only then can the compiler
// make the step to the base, which may lie at another address within the object.
iScriptableBaseClass* NoiseParamsBase(void* apObject) { return static_cast<cFractalNoiseParams*>(apObject); }
// The reference count stays this object's own (iScriptableReferenceClass's assignment).
cFractalNoiseParams& NoiseParamsAssign(const cFractalNoiseParams& aOther, cFractalNoiseParams* apThis) {
  // Returning the assigned object lets script assignments be chained.
  return *apThis = aOther;
}

// The class has a virtual table, so offsets are taken from an object.
template <class T>
int MemberOffset(const cFractalNoiseParams& aParams, const T& aMember) {
  // Casting to char pointers makes the difference a count of bytes: a member that starts 16 bytes
  // into the object gives 16.
  return static_cast<int>(reinterpret_cast<const char*>(&aMember) - reinterpret_cast<const char*>(&aParams));
}

void RegisterFractalNoiseParams() {
  // Registered as a reference type with size 0, so scripts get their objects from the factory
  // below and hold them by handle count. The type must come first, because the factory, methods
  // and properties that follow attach to it.
  RegisterType("cFractalNoiseParams", 0, eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewNoiseParams));
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterScriptableBaseGetter(&NoiseParamsBase);
  RegisterOperatorObj("cFractalNoiseParams&opAssign(const cFractalNoiseParams &in)",
                      ScriptFunction(&NoiseParamsAssign), true);
  // A throwaway object used for measuring only. The layout is the same for all objects of the
  // class, so offsets taken here hold for those the factory makes.
  const cFractalNoiseParams params;
  RegisterProperty("int mlNumOfOctaves", MemberOffset(params, params.mlNumOfOctaves));
  RegisterProperty("float mfStartFrequency", MemberOffset(params, params.mfStartFrequency));
  RegisterProperty("float mfStartAmplitude", MemberOffset(params, params.mfStartAmplitude));
  RegisterProperty("bool mbUseAbsResult", MemberOffset(params, params.mbUseAbsResult));
  // Without the enumeration only this property is missing. The others are unaffected, because each
  // offset is measured on its own and not added up from the ones before.
  if (FindScriptEnum("eNoiseType")) RegisterProperty("eNoiseType mNoiseType", MemberOffset(params, params.mNoiseType));
  RegisterProperty("float mfOctaveMul", MemberOffset(params, params.mfOctaveMul));
}

}  // namespace

void RegisterGuiAiAndNoiseScriptFunctions() {
  // The prefix applies to the global functions registered after it until another is set. It is why
  // the log messages above speak of cGui_DestroySet where the declaration says DestroySet.
  SetGlobalFunctionPrefix("cGui");
  RegisterGlobalFunction("cGuiSkin@ CreateSkin(const tString&in  asFile)", ScriptFunction(&CreateSkin));
  RegisterGlobalFunction("cGuiSet@ CreateSet(const tString&in  asName, cGuiSkin @apSkin)", ScriptFunction(&CreateSet));
  RegisterGlobalFunction("cGuiSet@ GetSetFromName(const tString&in  asName)", ScriptFunction(&GetSetFromName));
  RegisterGlobalFunction("void SetFocus(cGuiSet@ apSet)", ScriptFunction(&SetFocus));
  RegisterGlobalFunction("void SetFocusByName(const tString&in  asSetName)", ScriptFunction(&SetFocusByName));
  RegisterGlobalFunction("cGuiSet@ GetFocusedSet()", ScriptFunction(&GetFocusedSet));
  RegisterGlobalFunction("void DestroySet(cGuiSet @apSet)", ScriptFunction(&DestroySet));
  // The declarations in this block name eGuiMaterial in their parameters, so they are registered
  // only when that type is known. The adapters receive it as an int and check its range
  // themselves.
  if (FindScriptEnum("eGuiMaterial")) {
    RegisterGlobalFunction("cGuiGfxElement@ CreateGfxFilledRect(const cColor&in  aColor, eGuiMaterial aMaterial)",
                           ScriptFunction(&CreateGfxFilledRect));
    // Scripts see two overloads of CreateGfxImage and choose by their arguments. The adapters have
    // different C++ names, so each can be bound without saying which overload is meant.
    RegisterGlobalFunction("cGuiGfxElement@ CreateGfxImage(const tString &in asFile,eGuiMaterial aMaterial)",
                           ScriptFunction(&CreateGfxImage));
    RegisterGlobalFunction(
        "cGuiGfxElement@ CreateGfxImage(const tString &in asFile,eGuiMaterial aMaterial, const cColor&in  aColor)",
        ScriptFunction(&CreateGfxImageColored));
    // Only the two forms that load from a file take a texture type, so just these need the second
    // enumeration. The forms given a finished texture follow outside this test.
    if (FindScriptEnum("eTextureType")) {
      RegisterGlobalFunction(
          "cGuiGfxElement@ CreateGfxTexture(const tString &in asFile,eGuiMaterial aMaterial, eTextureType "
          "aTextureType)",
          ScriptFunction(&CreateGfxTextureFile));
      RegisterGlobalFunction(
          "cGuiGfxElement@ CreateGfxTexture(const tString &in asFile,eGuiMaterial aMaterial, eTextureType "
          "aTextureType, const cColor&in  aColor, bool abMipMaps)",
          ScriptFunction(&CreateGfxTextureFileFull));
    }
    RegisterGlobalFunction(
        "cGuiGfxElement@ CreateGfxTexture(iTexture @apTexture, bool abAutoDestroyTexture, eGuiMaterial aMaterial)",
        ScriptFunction(&CreateGfxTexture));
    RegisterGlobalFunction(
        "cGuiGfxElement@ CreateGfxTexture(iTexture @apTexture, bool abAutoDestroyTexture, eGuiMaterial aMaterial, "
        "const cColor&in  aColor, const cVector2f&in  avStartUV, const cVector2f&in  avEndUV)",
        ScriptFunction(&CreateGfxTextureFull));
    RegisterGlobalFunction(
        "cGuiGfxElement@ CreateGfxImageBuffer(const tString &in asFile,eGuiMaterial aMaterial, bool "
        "abCreateAnimation, const cColor&in  aColor)",
        ScriptFunction(&CreateGfxImageBuffer));
  }
  // Outside the enumeration test, since its declaration needs only the graphic's handle.
  RegisterGlobalFunction("void DestroyGfx(cGuiGfxElement@ apGfx)", ScriptFunction(&DestroyGfx));
  RegisterGlobalFunction("cImGui@ CreateImGui(const tString&in asName, cGuiSet @apSet)", ScriptFunction(&CreateImGui));
  RegisterGlobalFunction("void DestroyImGui(cImGui@ apImGui)", ScriptFunction(&DestroyImGui));
  // Left out alone when the enumeration is unknown; GetImGuiIdFromName below takes a string and is
  // always registered.
  if (FindScriptEnum("eImGuiStateVar")) {
    RegisterGlobalFunction("void GetImGuiStateVarString(eImGuiStateVar aVar)", ScriptFunction(&GetImGuiStateVarString));
  }
  RegisterGlobalFunction("void GetImGuiIdFromName(const tString& in asName)", ScriptFunction(&GetImGuiIdFromName));

  SetGlobalFunctionPrefix("cAI");
  RegisterGlobalFunction("cEventDatabase@ CreateEventDatabase(const tString&in asName)",
                         ScriptFunction(&CreateEventDatabase));
  // The handle parameter is why DestroyEventDatabase releases a reference at its end; changing
  // this declaration means changing that release too.
  RegisterGlobalFunction("void DestroyEventDatabase(cEventDatabase @apDB)", ScriptFunction(&DestroyEventDatabase));

  // The prefix is cleared while the parameter type is registered and set to cGenerate afterwards.
  // The type has to come before the fractal functions, because their declarations name it.
  SetGlobalFunctionPrefix("");
  RegisterFractalNoiseParams();
  SetGlobalFunctionPrefix("cGenerate");
  RegisterGlobalFunction("float FractalNoise1D(float afX, const cFractalNoiseParams&in aParams)",
                         ScriptFunction(&FractalNoise1D));
  RegisterGlobalFunction("float FractalNoise2D(const cVector2f&in avPos, const cFractalNoiseParams&in aParams)",
                         ScriptFunction(&FractalNoise2D));
  RegisterGlobalFunction("float FractalNoise3D(const cVector3f&in avPos, const cFractalNoiseParams&in aParams)",
                         ScriptFunction(&FractalNoise3D));
  RegisterGlobalFunction("float GetNoiseCosine1D(float afX)", ScriptFunction(&GetNoiseCosine1D));
  RegisterGlobalFunction("float GetNoiseCosine2D(const cVector2f&in avPos)", ScriptFunction(&GetNoiseCosine2D));
  RegisterGlobalFunction("float GetNoiseCubic1D(float afX)", ScriptFunction(&GetNoiseCubic1D));
  RegisterGlobalFunction("float GetNoiseCubic2D(const cVector2f&in avPos)", ScriptFunction(&GetNoiseCubic2D));
  RegisterGlobalFunction("float GetNoisePerlin1D(float afX)", ScriptFunction(&GetNoisePerlin1D));
  RegisterGlobalFunction("float GetNoisePerlin2D(const cVector2f&in avPos)", ScriptFunction(&GetNoisePerlin2D));
  RegisterGlobalFunction("float GetNoisePerlin3D(const cVector3f&in avPos)", ScriptFunction(&GetNoisePerlin3D));
  // Cleared again so that global functions registered after this call do not end up under
  // cGenerate.
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
