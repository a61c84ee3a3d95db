// GUI materials, pop-ups, graphics elements with their animations and skins for scripts.

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiPopUp.h"
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiSkin.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/GuiScriptParts.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/resources/FontData.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/gui/Widget.h"

namespace vyke {

namespace {

// The two labels are joined as bits, so a skin message is filed under both the GUI and the
// resources.
constexpr int kSkinLog = eLogLabel_Gui | eLogLabel_Resources;

// The colour the picker was opened with, held for the script to copy.
const cColor& ColorPickerOldColor(cGuiPopUpColorPicker* apPicker) {
  // The static outlives the call, so the returned reference does not point at a dead local. One
  // colour serves all pickers: asking picker B overwrites what was returned for picker A, so the
  // value has to be copied before the next call.
  static cColor gOldColor;
  gOldColor = apPicker->GetOldColor();
  return gOldColor;
}

// Gives null when the pop-up is of another class: a message box cast to cGuiPopUpFilePicker comes
// back as null instead of a wrongly typed handle.
template <class T>
T* PopUpDownCast(iGuiPopUp* apPopUp) {
  return apPopUp ? dynamic_cast<T*>(apPopUp) : nullptr;
}
// Going to the base needs no run-time test, since the compiler accepts only a T that derives from
// iGuiPopUp and adjusts the address itself. Null stays null.
template <class T>
iGuiPopUp* PopUpUpCast(T* apPopUp) {
  return apPopUp;
}

// Adds the methods shared by the pop-ups to whichever type was registered last, which is why it is
// run again for the base and for each derived class.
void RegisterPopUpBlock() {
  GuiMethod("void SetKillOnEscapeKey(bool abX)", ScriptMethod(&iGuiPopUp::SetKillOnEscapeKey));
  GuiMethod("bool GetKillOnEscapeKey()", ScriptMethod(&iGuiPopUp::GetKillOnEscapeKey));
  GuiMethod("void SetNextFocusWidget(iWidget@ apNewFocused)", ScriptMethod(&iGuiPopUp::SetNextFocusWidget));
}

// The type comes first because the casts and the shared methods attach to it. It is still the
// current type on return, so the caller can go on adding methods of the class.
template <class T>
void RegisterPopUpClass(const tString& asName) {
  RegisterGuiRefType(asName);
  RegisterGuiCast("iGuiPopUp", ScriptFunction(&PopUpDownCast<T>), ScriptFunction(&PopUpUpCast<T>));
  RegisterPopUpBlock();
}

// A script names a skin file as the resources know it: absolute paths and any ".." are refused,
// and the name is looked up in the resource directories only.
// A skin's font keeps the font data it is given with no user of it: the first a script hands over
// keeps one.
void SkinFontSetFontData(iFontData* apFont, cGuiSkinFont* apThis) {
  // This runs before the skin font stores the pointer, so the font data already has its lasting
  // user when the skin font starts to depend on it.
  KeepUserForHolders(apFont);
  apThis->SetFontData(apFont);
}

// Answers false, with a log line, for a name that is refused or not found; otherwise the result is
// that of the skin's own loader, which is given the path the file searcher found and not the
// script's text.
bool SkinLoadFromFile(const tWString& asFile, cGuiSkin* apSkin) {
  const tString sName = cString::To8Char(asFile);
  // With one kind of separator left, the tests below need only look for slashes: "ui\..\a.skin"
  // becomes "ui/../a.skin" and is caught as a step up.
  const tString sSlashed = cString::ReplaceCharTo(sName, "\\", "/");
  // A colon anywhere counts as absolute, which covers drive names such as "C:/a.skin" and also
  // refuses a plain name that contains one.
  const bool bAbsolute = !sSlashed.empty() && (sSlashed[0] == '/' || sSlashed.find(':') != tString::npos);
  // The four tests cover ".." as the whole name, at the start, in the middle and at the end. Dots
  // inside a longer part, as in "a..b.skin", pass. The length test comes before the subtraction
  // because the size is unsigned and would wrap for names shorter than three characters.
  const bool bUp = sSlashed == ".." || sSlashed.rfind("../", 0) == 0 || sSlashed.find("/../") != tString::npos ||
                   (sSlashed.size() >= 3 && sSlashed.compare(sSlashed.size() - 3, 3, "/..") == 0);
  if (sSlashed.empty() || bAbsolute || bUp) {
    Error(kSkinLog, "Skin file '%s' refused: scripts load skins by their name in the resource directories!\n",
          sName.c_str());
    return false;
  }
  // A skin without a GUI, or a GUI without resources, leaves the path empty, so it is reported in
  // the same way as a file that was not found.
  cGui* pGui = apSkin->GetGui();
  cResources* pResources = pGui ? pGui->GetResources() : nullptr;
  const tWString sPath = pResources ? pResources->GetFileSearcher()->GetFilePath(sSlashed) : tWString();
  if (sPath.empty()) {
    Error(kSkinLog, "Couldn't load skin file '%s'!\n", sName.c_str());
    return false;
  }
  return apSkin->LoadFromFile(sPath);
}

// A position or enumeration value outside its table is named in the log and answered with null
// (or the engine's zero attribute), never read past the table.
cGuiGfxAnimation* GfxGetAnimation(int alIdx, cGuiGfxElement* apGfx) {
  // The bound is the element's present number of animations: with three of them, 0 to 2 are
  // fetched and 3 gives null.
  return GuiIndexInTable(alIdx, apGfx->GetAnimationNum(), "GetAnimation", "animation")
             ? apGfx->GetAnimation(alIdx)
             : nullptr;
}

// The type arrives as a plain int and is turned into the enumeration only after the range check,
// with eGuiSkinGfx_LastEnum as the count.
cGuiGfxElement* SkinGetGfx(int alType, cGuiSkin* apSkin) {
  return GuiIndexInTable(alType, eGuiSkinGfx_LastEnum, "GetGfx", "skin graphic")
             ? apSkin->GetGfx(static_cast<eGuiSkinGfx>(alType))
             : nullptr;
}

cGuiSkinFont* SkinGetFont(int alType, cGuiSkin* apSkin) {
  return GuiIndexInTable(alType, eGuiSkinFont_LastEnum, "GetFont", "skin font")
             ? apSkin->GetFont(static_cast<eGuiSkinFont>(alType))
             : nullptr;
}

// The result is a reference, so null is no possible answer here. The range check is called just
// for its log line, and the engine is asked in either case.
const cVector3f& SkinGetAttribute(int alType, cGuiSkin* apSkin) {
  // The engine answers a value outside the table with its shared zero vector.
  GuiIndexInTable(alType, eGuiSkinAttribute_LastEnum, "GetAttribute", "skin attribute");
  return apSkin->GetAttribute(static_cast<eGuiSkinAttribute>(alType));
}

}  // namespace

void RegisterGuiGfxScriptApi() {
  RegisterGuiRefType("iGuiMaterial");
  GuiMethod("const tString& GetName()", ScriptMethod(&iGuiMaterial::GetName));

  // The base has to be registered before the three derived classes, because their casts name
  // iGuiPopUp.
  RegisterGuiRefType("iGuiPopUp");
  RegisterPopUpBlock();
  RegisterPopUpClass<cGuiPopUpMessageBox>("cGuiPopUpMessageBox");
  RegisterPopUpClass<cGuiPopUpFilePicker>("cGuiPopUpFilePicker");
  // Init and SetSaveFileDest land on cGuiPopUpFilePicker because RegisterPopUpClass leaves that
  // type current; the same holds for the colour picker's methods below.
  GuiMethod("void Init()", ScriptMethod(&cGuiPopUpFilePicker::Init));
  GuiMethod("void SetSaveFileDest( tWString&in asFileName )", ScriptMethod(&cGuiPopUpFilePicker::SetSaveFileDest));
  RegisterPopUpClass<cGuiPopUpColorPicker>("cGuiPopUpColorPicker");
  GuiMethod("void SetColor(const cColor&in aX)", ScriptMethod(&cGuiPopUpColorPicker::SetColor));
  GuiMethod("const cColor& GetColor()", ScriptMethod(&cGuiPopUpColorPicker::GetColor));
  GuiMethod("const cVector3f& GetHSB()", ScriptMethod(&cGuiPopUpColorPicker::GetHSB));
  // Bound as a free function that receives the picker, since the value has to be stored before a
  // reference to it can be returned.
  GuiMethodObj("const cColor& GetOldColor()", ScriptFunction(&ColorPickerOldColor));
  GuiMethod("void SetShowTransPreview(bool abX)", ScriptMethod(&cGuiPopUpColorPicker::SetShowTransPreview));

  using A = cGuiGfxAnimation;
  RegisterGuiRefType("cGuiGfxAnimation");
  GuiMethod("void AddFrame(int alNum)", ScriptMethod(&A::AddFrame));
  GuiMethod("void SetType(eGuiGfxAnimationType aType)", ScriptMethod(&A::SetType));
  GuiMethod("void SetFrameLength(float afLength)", ScriptMethod(&A::SetFrameLength));

  using G = cGuiGfxElement;
  RegisterGuiRefType("cGuiGfxElement");
  RegisterLiveObjectCheckOf<G>();
  GuiMethod("void SetOffset(const cVector3f&in avOffset)", ScriptMethod(&G::SetOffset));
  GuiMethod("const cVector3f& GetOffset()", ScriptMethod(&G::GetOffset));
  GuiMethod("void SetActiveSize(const cVector2f&in avSize)", ScriptMethod(&G::SetActiveSize));
  GuiMethod("const cVector2f& GetActiveSize()", ScriptMethod(&G::GetActiveSize));
  GuiMethod("cGuiGfxAnimation@ CreateAnimtion(const tString&in asName)", ScriptMethod(&G::CreateAnimtion));
  GuiMethod("void PlayAnimation(int alNum)", ScriptMethod(&G::PlayAnimation));
  GuiMethod("int GetAnimationNum()", ScriptMethod(&G::GetAnimationNum));
  GuiMethodObj("cGuiGfxAnimation@ GetAnimation(int alIdx)", ScriptFunction(&GfxGetAnimation));
  GuiMethod("void SetAnimationTime(float afTime)", ScriptMethod(&G::SetAnimationTime));
  GuiMethod("void SetAnimationPaused(bool abX)", ScriptMethod(&G::SetAnimationPaused));
  GuiMethod("bool GetAnimationPaused()", ScriptMethod(&G::GetAnimationPaused));
  GuiMethod("void SetMaterial(iGuiMaterial @apMat)", ScriptMethod(&G::SetMaterial));
  GuiMethod("void SetColor(const cColor &in aColor)", ScriptMethod(&G::SetColor));
  GuiMethod("void SetFlipUvYAxis(bool abX)", ScriptMethod(&G::SetFlipUvYAxis));
  GuiMethod("bool GetFlipUvYAxis()", ScriptMethod(&G::GetFlipUvYAxis));
  GuiMethod("const cVector2f& GetImageSize()", ScriptMethod(&G::GetImageSize));

  using F = cGuiSkinFont;
  RegisterGuiRefType("cGuiSkinFont");
  GuiMethodObj("void SetFontData(iFontData@ apX)", ScriptFunction(&SkinFontSetFontData));
  GuiMethod("iFontData@ GetFontData()", ScriptMethod(&F::GetFontData));
  GuiMethod("void SetMaterial(iGuiMaterial@ apMaterial)", ScriptMethod(&F::SetMaterial));
  GuiMethod("iGuiMaterial@ GetMaterial()", ScriptMethod(&F::GetMaterial));

  using S = cGuiSkin;
  RegisterGuiRefType("cGuiSkin");
  GuiMethod("const tString& GetName()", ScriptMethod(&S::GetName));
  GuiMethodObj("bool LoadFromFile(const tWString&in asFile)", ScriptFunction(&SkinLoadFromFile));
  // Scripts see the enumeration in the declaration, but the adapter takes an int, so a number
  // outside the enumeration still reaches the range check.
  GuiMethodObj("cGuiGfxElement@ GetGfx(eGuiSkinGfx aType)", ScriptFunction(&SkinGetGfx));
  GuiMethodObj("cGuiSkinFont@ GetFont(eGuiSkinFont aType)", ScriptFunction(&SkinGetFont));
  GuiMethodObj("const cVector3f& GetAttribute(eGuiSkinAttribute aType)", ScriptFunction(&SkinGetAttribute));
}

}  // namespace vyke
