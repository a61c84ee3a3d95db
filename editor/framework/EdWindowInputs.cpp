// The input-creation operations of iEdWindow: each makes one input with this window and the
// given parent, then lays it out with the window's default flags for its kind.

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/Editor.h"

namespace vyke {

namespace {

// The lookup categories of the particle and sound inputs' start folders.
constexpr int kLookupSounds = 4;
// These numbers reach the directory handler unchanged through iEditor::GetLookupDir, so each must
// stay equal to the category under which that handler keeps the folder.
constexpr int kLookupParticles = 5;

}  // namespace

// Takes no width from the caller, unlike the enum and string inputs: AddInput gets a fixed -1 in
// the width's place.
cEdInputBool* iEdWindow::CreateInputBool(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                         int alFlags) {
  auto* pInput = new cEdInputBool(this, apParent);
  // The caller's alFlags and the window's flags for this kind go in as separate arguments; nothing
  // is merged here, so how the two combine is decided in AddInput alone.
  AddInput(pInput, avPos, asLabel, -1, alFlags, mLayoutDefaults.mlBoolFlags);
  return pInput;
}

cEdInputEnum* iEdWindow::CreateInputEnum(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                         float afWidth, int alFlags) {
  auto* pInput = new cEdInputEnum(this, apParent);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlEnumFlags);
  return pInput;
}

// The value's kind decides which member of mLayoutDefaults applies: text typed here follows
// mlStringFlags, while the inputs that name a resource follow mlFileFlags.
cEdInputString* iEdWindow::CreateInputString(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                             float afWidth, int alFlags) {
  auto* pInput = new cEdInputString(this, apParent);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlStringFlags);
  return pInput;
}

// asCategory goes to the constructor and is fixed from then on as far as this function goes,
// whereas the start folder is set in a separate step after the layout.
cEdInputFile* iEdWindow::CreateInputFile(const cVector3f& avPos, const tWString& asLabel,
                                         const tWString& asCategory, iWidget* apParent, float afWidth, int alFlags,
                                         const tWString& asStartFolder) {
  auto* pInput = new cEdInputFile(this, asCategory, apParent);
  // mlFileFlags is shared by the file, model, entity, material, particle system, sound and texture
  // inputs, so changing it for a window changes the layout flags handed over for all of them.
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlFileFlags);
  // Called without a test, so an empty asStartFolder is passed on as well and replaces whatever
  // the constructor had set.
  pInput->SetStartFolder(asStartFolder);
  return pInput;
}

cEdInputModel* iEdWindow::CreateInputModel(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                           float afWidth, int alFlags, const tWString& asStartFolder) {
  // The false is fixed here, so callers of this function cannot choose that constructor option.
  auto* pInput = new cEdInputModel(this, false, apParent);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlFileFlags);
  pInput->SetStartFolder(asStartFolder);
  return pInput;
}

cEdInputEntity* iEdWindow::CreateInputEntity(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                             float afWidth, int alFlags, const tWString& asStartFolder) {
  auto* pInput = new cEdInputEntity(this, apParent);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlFileFlags);
  pInput->SetStartFolder(asStartFolder);
  return pInput;
}

cEdInputMaterial* iEdWindow::CreateInputMaterial(const cVector3f& avPos, const tWString& asLabel,
                                                 iWidget* apParent, float afWidth, int alFlags,
                                                 const tWString& asStartFolder) {
  auto* pInput = new cEdInputMaterial(this, apParent);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlFileFlags);
  pInput->SetStartFolder(asStartFolder);
  return pInput;
}

// Has no start folder parameter: the folder comes from the editor's lookup directories, so callers
// cannot override it here, only on the returned input.
cEdInputParticleSystem* iEdWindow::CreateInputParticleSystem(const cVector3f& avPos, const tWString& asLabel,
                                                             iWidget* apParent, float afWidth, int alFlags) {
  auto* pInput = new cEdInputParticleSystem(this, apParent);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlFileFlags);
  // A window without an editor leaves the start folder as the constructor made it. With one,
  // GetLookupDir joins the working directory and the category's folder with no separator between
  // them, and gives an empty string when the editor has no directory handler; that empty string is
  // still set.
  if (GetEditor()) pInput->SetStartFolder(GetEditor()->GetLookupDir(kLookupParticles));
  return pInput;
}

cEdInputSound* iEdWindow::CreateInputSound(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                           float afWidth, int alFlags) {
  auto* pInput = new cEdInputSound(this, apParent);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlFileFlags);
  // Same path as for particle systems but with category 4 instead of 5; the editor is tested first
  // because the lookup goes through it.
  if (GetEditor()) pInput->SetStartFolder(GetEditor()->GetLookupDir(kLookupSounds));
  return pInput;
}

// The common end of the 1D, 2D, 3D and cube map variants, which differ in the alType they pass: 0,
// 1, 3 and 2 in that order. alType goes to the constructor unchecked, so a direct caller must keep
// to the numbers cEdInputTexture knows.
cEdInputTexture* iEdWindow::CreateInputTexture(const cVector3f& avPos, const tWString& asLabel, int alType,
                                               iWidget* apParent, float afWidth, int alFlags,
                                               const tWString& asStartFolder) {
  auto* pInput = new cEdInputTexture(this, alType, apParent);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlFileFlags);
  pInput->SetStartFolder(asStartFolder);
  return pInput;
}

cEdInputTexture* iEdWindow::CreateInputTexture1D(const cVector3f& avPos, const tWString& asLabel,
                                                 iWidget* apParent, const tWString& asStartFolder) {
  // This variant offers neither width nor flags, so both go on as -1; the other texture variants
  // forward the caller's values.
  return CreateInputTexture(avPos, asLabel, 0, apParent, -1, -1, asStartFolder);
}

cEdInputTexture* iEdWindow::CreateInputTexture2D(const cVector3f& avPos, const tWString& asLabel,
                                                 iWidget* apParent, float afWidth, int alFlags,
                                                 const tWString& asStartFolder) {
  return CreateInputTexture(avPos, asLabel, 1, apParent, afWidth, alFlags, asStartFolder);
}

cEdInputTexture* iEdWindow::CreateInputTexture3D(const cVector3f& avPos, const tWString& asLabel,
                                                 iWidget* apParent, float afWidth, int alFlags,
                                                 const tWString& asStartFolder) {
  // 3D is type 3, not 2: the cube map holds 2, so the numbers do not follow the order of these
  // functions.
  return CreateInputTexture(avPos, asLabel, 3, apParent, afWidth, alFlags, asStartFolder);
}

cEdInputTexture* iEdWindow::CreateInputCubeMap(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                               float afWidth, int alFlags, const tWString& asStartFolder) {
  return CreateInputTexture(avPos, asLabel, 2, apParent, afWidth, alFlags, asStartFolder);
}

// afWidth and afStep are neighbouring floats, so swapping them at a call compiles without
// complaint. The step goes to the constructor, the width only to the layout.
cEdInputNumber* iEdWindow::CreateInputNumber(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                             float afWidth, float afStep, int alFlags) {
  auto* pInput = new cEdInputNumber(this, apParent, afStep);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlNumberFlags);
  return pInput;
}

// Builds the same class as CreateInputNumber and turns it into a slider by SetupSlider, so callers
// get a cEdInputNumber either way. The layout flags differ, though: mlSliderFlags here,
// mlNumberFlags there.
cEdInputNumber* iEdWindow::CreateInputSlider(const cVector3f& avPos, const tWString& asLabel, float afMin,
                                             float afMax, bool abLogarithmic, bool abSetBounds, iWidget* apParent,
                                             float afWidth, int alFlags) {
  auto* pInput = new cEdInputNumber(this, apParent, 0);
  // The slider is set up before AddInput so that the layout sees the input in its final form; the
  // step of 0 given to the constructor is not a caller's choice. The range is passed on as given,
  // with no check that afMin lies below afMax or suits a logarithmic scale.
  pInput->SetupSlider(afMin, afMax, abLogarithmic, abSetBounds, 100);
  pInput->SetLiveMode(false);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlSliderFlags);
  return pInput;
}

// All captions travel in one string, which the constructor receives whole; nothing is split or
// counted here.
cEdInputVec2* iEdWindow::CreateInputVec2(const cVector3f& avPos, const tWString& asLabel, const tWString& asCaptions,
                                         iWidget* apParent, float afWidth, float afStep, int alFlags) {
  auto* pInput = new cEdInputVec2(this, asCaptions, apParent, afStep);
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlVectorFlags);
  return pInput;
}

cEdInputVec3* iEdWindow::CreateInputVec3(const cVector3f& avPos, const tWString& asLabel, const tWString& asCaptions,
                                         iWidget* apParent, float afWidth, float afStep, int alFlags) {
  auto* pInput = new cEdInputVec3(this, asCaptions, apParent, afStep);
  // Two- and three-component inputs share mlVectorFlags, so a window cannot give them different
  // defaults through mLayoutDefaults.
  AddInput(pInput, avPos, asLabel, afWidth, alFlags, mLayoutDefaults.mlVectorFlags);
  return pInput;
}

// The one kind here that takes nothing from mLayoutDefaults: changing the window's defaults does
// not alter what a colour input is laid out with.
cEdInputColor* iEdWindow::CreateInputColor(const cVector3f& avPos, const tWString& asLabel, iWidget* apParent,
                                           bool abShowTransparency) {
  auto* pInput = new cEdInputColor(this, apParent);
  // Set ahead of AddInput, so the choice about transparency is already made when the input is laid
  // out.
  pInput->SetShowTransparency(abShowTransparency);
  // Width, caller's flags and default flags are all -1, since this function has no parameters for
  // the first two and the window's defaults are not consulted.
  AddInput(pInput, avPos, asLabel, -1, -1, -1);
  return pInput;
}

}  // namespace vyke
