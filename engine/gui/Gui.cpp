/*
 * Owns the GUI module's sets, skins, materials, graphics elements and immediate-mode GUIs, makes
 * them on request and frees what is left on destruction. Init has to run before elements are made,
 * since they take their material from the table it fills. Each frame the engine hooks update and
 * draw the sets, and the hook after the buffer swap empties the draw queues and frees elements
 * given up since the last swap. Input goes the other way: the Forward methods pack an event into
 * message data and hand it to the one focused set. The mutex guards the live and pending element
 * lists and the special-texture table; sets, skins and immediate-mode GUIs are handled without it.
 */
#include "engine/gui/Gui.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/ImGui.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/ImageManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Scene.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kGfxLog = eLogLabel_Graphics | eLogLabel_Gui | eLogLabel_Resources;
const tString kDashes(56, '-');

// Reverse lookup by linear scan, since the tables are keyed by name. A type without an entry gives
// "Unknown", which is also the answer for every type until RegisterSkinTypeNames has filled the
// tables.
template <typename tEnum>
tString NameOf(const std::map<tString, tEnum>& aMap, tEnum aType) {
  for (const auto& [sName, type] : aMap) {
    if (type == aType) return sName;
  }
  return "Unknown";
}

}  // namespace

cGui::cGui() : iUpdateable("VYKE_Gui"), mpGuiMutex(cSystem::CreateMutex()) {}

// Tears down from users to the things they use: immediate-mode GUIs were given a set, sets a skin,
// and elements a material, so each group goes before the one it may point into.
cGui::~cGui() {
  Log("Exiting Gui Module\n");
  Log("%s\n", kDashes.c_str());

  Log(" Deleting all im guis\n");
  for (cImGui* pImGui : mlstImGuis) delete pImGui;
  mlstImGuis.clear();

  Log(" Deleting all sets\n");
  // Cleared before the sets go, so that no input call made during the teardown can reach a freed
  // set.
  mpFocusedSet = nullptr;
  for (auto& [sName, pSet] : m_mapSets) delete pSet;
  m_mapSets.clear();
  for (cGuiSet* pSet : mlstUnnamedSets) delete pSet;
  mlstUnnamedSets.clear();

  Log(" Deleting all skins\n");
  for (auto& [sName, pSkin] : m_mapSkins) delete pSkin;
  m_mapSkins.clear();

  Log(" Deleting all gfx elements\n");
  for (cGuiGfxElement* pGfx : mlstGfxElements) delete pGfx;
  mlstGfxElements.clear();
  // An element is in the live list or the pending list but not in both, because DestroyGfx moves
  // it from one to the other. Deleting both lists therefore frees each element once.
  for (cGuiGfxElement* pGfx : mlstGfxPending) delete pGfx;
  mlstGfxPending.clear();
  // The white rectangle was made with abAddToList true, so the live-list loop has already deleted
  // it; only the pointer is left to clear.
  mpWhiteRectGfx = nullptr;

  Log(" Deleting all materials\n");
  // Taken by reference so that the slot itself is nulled and GetMaterial would return null rather
  // than a dangling pointer.
  for (iGuiMaterial*& pMaterial : mvMaterials) {
    delete pMaterial;
    pMaterial = nullptr;
  }

  // Last, because DestroyGfx, IsGfxLive and IsGfxPending lock it, and destructors run above may
  // still call them.
  delete mpGuiMutex;
  mpGuiMutex = nullptr;
  Log("%s\n\n", kDashes.c_str());
}

// Stores the modules and builds what later calls rely on. The pointers are borrowed: the
// destructor deletes none of them.
void cGui::Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene, cInput* apInput) {
  mpResources = apResources;
  mpGraphics = apGraphics;
  mpSound = apSound;
  mpScene = apScene;
  mpInput = apInput;

  // Without a graphics module the materials are still created, with a null low-level pointer, so
  // the material table is filled either way.
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  mvMaterials[eGuiMaterial_Diffuse] = new cGuiMaterial_Diffuse(pLowLevel);
  mvMaterials[eGuiMaterial_Alpha] = new cGuiMaterial_Alpha(pLowLevel);
  mvMaterials[eGuiMaterial_FontNormal] = new cGuiMaterial_FontNormal(pLowLevel);
  mvMaterials[eGuiMaterial_Additive] = new cGuiMaterial_Additive(pLowLevel);
  mvMaterials[eGuiMaterial_Modulative] = new cGuiMaterial_Modulative(pLowLevel);
  mvMaterials[eGuiMaterial_PremulAlpha] = new cGuiMaterial_PremulAlpha(pLowLevel);

  RegisterSkinTypeNames();

  // One per module rather than one per process: a second module (tests make many) must not
  // reach an element its predecessor deleted.
  if (mpWhiteRectGfx == nullptr) mpWhiteRectGfx = CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha, true);
}

// Fills the name tables from the list macros. For a list entry Foo, #aName gives the key "Foo" and
// the token paste gives eGuiSkinGfx_Foo, so an entry added to a list is registered here without
// further edits. Assignment by key makes a repeated call harmless.
void cGui::RegisterSkinTypeNames() {
#define VYKE_GUI_REGISTER_GFX(aName) m_mapSkinGfxStrings[#aName] = eGuiSkinGfx_##aName;
  VYKE_GUI_SKIN_GFX_LIST(VYKE_GUI_REGISTER_GFX)
#undef VYKE_GUI_REGISTER_GFX
#define VYKE_GUI_REGISTER_FONT(aName) m_mapSkinFontStrings[#aName] = eGuiSkinFont_##aName;
  VYKE_GUI_SKIN_FONT_LIST(VYKE_GUI_REGISTER_FONT)
#undef VYKE_GUI_REGISTER_FONT
#define VYKE_GUI_REGISTER_ATTRIBUTE(aName) m_mapSkinAttributeStrings[#aName] = eGuiSkinAttribute_##aName;
  VYKE_GUI_SKIN_ATTRIBUTE_LIST(VYKE_GUI_REGISTER_ATTRIBUTE)
#undef VYKE_GUI_REGISTER_ATTRIBUTE
}

// ---- Engine hooks ----

void cGui::Update(float afTimeStep) {
  // The sets run before the mutex is taken, so code reached from a set's update can create or
  // destroy elements, which locks the same mutex. An element destroyed there has left the live
  // list and is not animated below.
  for (auto& [sName, pSet] : m_mapSets) {
    if (pSet->IsActive()) pSet->Update(afTimeStep);
  }
  cMutexLock lock(mpGuiMutex);
  for (cGuiGfxElement* pGfx : mlstGfxElements) pGfx->UpdateAnimation(afTimeStep);
}

void cGui::OnDraw(float afTimeStep) {
  for (auto& [sName, pSet] : m_mapSets) pSet->DrawAll(afTimeStep);
}

void cGui::OnPostSceneDraw(float afTimeStep) {
  for (auto& [sName, pSet] : m_mapSets) pSet->PostSceneDrawAll(afTimeStep);
}

void cGui::OnPostBufferSwap() {
  // The queues are emptied before the pending elements are deleted, because a queue may still
  // refer to an element that was destroyed after it was queued.
  for (auto& [sName, pSet] : m_mapSets) pSet->ClearDrawQueue();
  cMutexLock lock(mpGuiMutex);
  for (cGuiGfxElement* pGfx : mlstGfxPending) delete pGfx;
  mlstGfxPending.clear();
}

// ---- Sets and focus ----

cGuiSet* cGui::CreateSet(const tString& asName, cGuiSkin* apSkin) {
  auto* pSet = new cGuiSet(asName, this, apSkin, mpResources, mpGraphics, mpSound, mpScene);
  // emplace does not replace an existing entry. After two calls with "Menu",
  // GetSetFromName("Menu") still returns the first set, and the second is reachable only through
  // the returned pointer and GetSets.
  if (!m_mapSets.emplace(asName, pSet).second) mlstUnnamedSets.push_back(pSet);
  return pSet;
}

cGuiSet* cGui::GetSetFromName(const tString& asName) const {
  auto it = m_mapSets.find(asName);
  return it != m_mapSets.end() ? it->second : nullptr;
}

// An unknown name returns null and leaves the focus where it was; this call cannot clear the
// focus.
cGuiSet* cGui::SetFocusByName(const tString& asSetName) {
  cGuiSet* pSet = GetSetFromName(asSetName);
  if (pSet) mpFocusedSet = pSet;
  return pSet;
}

// Deletes a set only after finding it in one of the two containers. The search compares pointers
// without reading through them, so null, a foreign pointer or a set already destroyed is ignored.
void cGui::DestroySet(cGuiSet* apSet) {
  if (apSet == nullptr) return;
  bool bOwned = false;
  for (auto it = m_mapSets.begin(); it != m_mapSets.end(); ++it) {
    if (it->second == apSet) {
      m_mapSets.erase(it);
      bOwned = true;
      break;
    }
  }
  if (!bOwned) {
    // A set made under a name in use is kept apart rather than dropped, so that it can still be
    // destroyed here and is not leaked.
    auto it = std::find(mlstUnnamedSets.begin(), mlstUnnamedSets.end(), apSet);
    if (it == mlstUnnamedSets.end()) return;
    mlstUnnamedSets.erase(it);
  }
  // The Forward methods use mpFocusedSet without further checks than null, so it must not outlive
  // the set. No other set takes over the focus.
  if (mpFocusedSet == apSet) mpFocusedSet = nullptr;
  // No viewport or GUI set entity may go on drawing the freed set.
  if (mpScene) mpScene->DetachGuiSet(apSet);
  delete apSet;
}

// The result is a separate vector of pointers, so the caller can destroy sets while walking it.
// Ownership stays here.
std::vector<cGuiSet*> cGui::GetSets() const {
  std::vector<cGuiSet*> vSets;
  for (const auto& [sName, pSet] : m_mapSets) vSets.push_back(pSet);
  vSets.insert(vSets.end(), mlstUnnamedSets.begin(), mlstUnnamedSets.end());
  return vSets;
}

// ---- Skins and materials ----

cGuiSkin* cGui::CreateSkin(const tString& asFile) {
  const tString sKey = cString::SetFileExt(cString::GetFileName(asFile), "");
  auto it = m_mapSkins.find(sKey);
  if (it != m_mapSkins.end()) return it->second;

  const tWString sPath = mpResources ? mpResources->GetFileSearcher()->GetFilePath(asFile) : tWString();
  auto* pSkin = new cGuiSkin(sKey, this);
  // A skin enters the cache only after a successful load. A failure leaves no entry behind, so the
  // next call with that name tries the file again.
  if (sPath.empty() || !pSkin->LoadFromFile(sPath)) {
    if (sPath.empty()) {
      Error(eLogLabel_Gui | eLogLabel_Resources, "Couldn't load skin file '%s'!\n", asFile.c_str());
    }
    delete pSkin;
    return nullptr;
  }
  m_mapSkins[sKey] = pSkin;
  return pSkin;
}

iGuiMaterial* cGui::GetMaterial(eGuiMaterial aType) const {
  if (aType < 0 || aType >= eGuiMaterial_LastEnum) return nullptr;
  return mvMaterials[static_cast<size_t>(aType)];
}

// ---- Gfx elements ----

void cGui::AddToLiveList(cGuiGfxElement* apGfx) {
  cMutexLock lock(mpGuiMutex);
  mlstGfxElements.push_back(apGfx);
}

// With abAddToList false the caller owns the element and must delete it itself, since DestroyGfx
// ignores elements outside the live list. The same holds for the other CreateGfx methods.
cGuiGfxElement* cGui::CreateGfxFilledRect(const cColor& aColor, eGuiMaterial aMaterial, bool abAddToList) {
  auto* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  pGfx->SetMaterial(GetMaterial(aMaterial));
  if (abAddToList) AddToLiveList(pGfx);
  return pGfx;
}

cGuiGfxElement* cGui::CreateGfxImage(const tString& asFile, eGuiMaterial aMaterial, const cColor& aColor,
                                     bool abAddToList) {
  cFrameSubImage* pImage =
      mpResources ? mpResources->GetImageManager()->CreateImage(asFile, -1) : nullptr;
  // Checked before the element is allocated, so the failure path has nothing to free.
  if (pImage == nullptr) {
    Error(kGfxLog, "Could not load image '%s'!\n", asFile.c_str());
    return nullptr;
  }
  auto* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  pGfx->SetMaterial(GetMaterial(aMaterial));
  pGfx->AddImage(pImage);
  if (abAddToList) AddToLiveList(pGfx);
  return pGfx;
}

cGuiGfxElement* cGui::CreateGfxTexture(const tString& asFile, eGuiMaterial aMaterial, eTextureType aType,
                                       const cColor& aColor, bool abMipMaps, bool abAddToList) {
  if (aType != eTextureType_2D) {
    Error(kGfxLog, "Texture %s could not be loaded because texture type param was not valid!\n", asFile.c_str());
    return nullptr;
  }
  iTexture* pTexture = mpResources ? mpResources->GetTextureManager()->Create2D(
                                         asFile, abMipMaps, eTextureType_2D, eTextureUsage_Normal, 0, false)
                                   : nullptr;
  if (pTexture == nullptr) {
    Error(kGfxLog, "Could not load texture '%s'!\n", asFile.c_str());
    return nullptr;
  }
  // Clamping keeps filtering at the border from blending in texels of the opposite edge.
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  // The texture was created for this element alone to hold, so it is handed over with auto-destroy
  // on.
  return CreateGfxTexture(pTexture, true, aMaterial, aColor, cVector2f(0, 0), cVector2f(1, 1), abAddToList);
}

// The common end of the texture variants. abAutoDestroyTexture decides whether the element takes
// charge of the texture; pass false when something else owns it, as a font does its pages.
cGuiGfxElement* cGui::CreateGfxTexture(iTexture* apTexture, bool abAutoDestroyTexture, eGuiMaterial aMaterial,
                                       const cColor& aColor, const cVector2f& avStartUV, const cVector2f& avEndUV,
                                       bool abAddToList) {
  if (apTexture == nullptr) return nullptr;
  auto* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  pGfx->SetMaterial(GetMaterial(aMaterial));
  pGfx->AddTexture(apTexture, avStartUV, avEndUV);
  pGfx->SetAutoDestroyTexture(abAutoDestroyTexture);
  // Render targets are stored bottom row first.
  if (apTexture->GetUsage() == eTextureUsage_RenderTarget) pGfx->SetFlipUvYAxis(true);
  if (abAddToList) AddToLiveList(pGfx);
  return pGfx;
}

// Builds an element from numbered image files. "flame.tga" looks for flame00.tga, flame01.tga and
// so on, with flame10.tga after flame09.tga, and ends at the first number missing from 01 on. With
// 00, 01 and 03 on disk, two images are loaded.
cGuiGfxElement* cGui::CreateGfxImageBuffer(const tString& asFile, eGuiMaterial aMaterial, bool abCreateAnimation,
                                           const cColor& aColor, bool abAddToList) {
  const tString sBase = cString::SetFileExt(asFile, "");
  const tString sExt = cString::GetFileExt(asFile);
  std::vector<cFrameSubImage*> vImages;
  if (mpResources) {
    for (int i = 0;; ++i) {
      const tString sNum = i < 10 ? "0" + std::to_string(i) : std::to_string(i);
      const tString sName = sBase + sNum + "." + sExt;
      if (mpResources->GetFileSearcher()->GetFilePath(sName).empty()) {
        // Numbering may start at 01.
        if (i == 0) continue;
        break;
      }
      cFrameSubImage* pImage = mpResources->GetImageManager()->CreateImage(sName, -1);
      // A file that exists but fails to load is left out and the count goes on, so positions in
      // vImages can differ from the numbers in the file names.
      if (pImage) vImages.push_back(pImage);
    }
  }
  if (vImages.empty()) {
    Error(kGfxLog, "Could not load any images with '%s' as base!\n", asFile.c_str());
    return nullptr;
  }
  auto* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  pGfx->SetMaterial(GetMaterial(aMaterial));
  // The first image is given to the element both as its plain image and, in the loop below, as
  // entry 0 of the buffer.
  pGfx->AddImage(vImages[0]);
  for (cFrameSubImage* pImage : vImages) pGfx->AddImageToBuffer(pImage);
  if (abAddToList) AddToLiveList(pGfx);
  if (abCreateAnimation) {
    cGuiGfxAnimation* pAnim = pGfx->CreateAnimtion("Default");
    // Frames are positions in the image buffer, not file numbers: files 01 to 03 give frames 0, 1
    // and 2.
    for (size_t i = 0; i < vImages.size(); ++i) pAnim->AddFrame(static_cast<int>(i));
  }
  return pGfx;
}

cGuiGfxElement* cGui::CreateGfxAnimatedTexture(const tString& asFile, eGuiMaterial aMaterial, bool abCreateAnimation,
                                               eTextureType aType, const cColor& aColor, bool abMipMaps,
                                               bool abAddToList) {
  if (aType != eTextureType_2D) {
    Error(kGfxLog, "Texture %s could not be loaded because texture type param was not valid!\n", asFile.c_str());
    return nullptr;
  }
  // The texture manager is given the name of the first frame: "fire.dds" becomes "fire01.dds",
  // while "fire01.dds" is passed on as it is.
  tString sName = cString::SetFileExt(asFile, "");
  if (sName.find("01") == tString::npos) sName += "01";
  const tString sExt = cString::GetFileExt(asFile);
  if (!sExt.empty()) sName += "." + sExt;

  iTexture* pTexture = mpResources ? mpResources->GetTextureManager()->CreateAnim(
                                         sName, abMipMaps, eTextureType_2D, eTextureUsage_Normal, 0, false)
                                   : nullptr;
  if (pTexture == nullptr) {
    Error(kGfxLog, "Could not load texture '%s'!\n", asFile.c_str());
    return nullptr;
  }
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  cGuiGfxElement* pGfx =
      CreateGfxTexture(pTexture, true, aMaterial, aColor, cVector2f(0, 0), cVector2f(1, 1), abAddToList);
  if (pGfx && abCreateAnimation) {
    cGuiGfxAnimation* pAnim = pGfx->CreateAnimtion("Default");
    // Frames may still be waiting to be loaded, when the handle count is lower than the final one.
    // With 1 handle and 8 pending frames the animation gets 8 frames, not 1.
    const int lFrames = std::max(pTexture->GetHandleNum(), pTexture->GetPendingFrameCount());
    for (int i = 0; i < lFrames; ++i) pAnim->AddFrame(i);
  }
  return pGfx;
}

cGuiGfxElement* cGui::CreateGfxSpecialTexture(const tString& asName, eGuiMaterial aMaterial, const cColor& aColor,
                                              bool abAddToList) {
  iTexture* pTexture = nullptr;
  {
    // The lock covers the lookup only. CreateGfxTexture below may add to the live list, which
    // takes this mutex again.
    cMutexLock lock(mpGuiMutex);
    auto it = m_mapSpecialTextures.find(asName);
    if (it != m_mapSpecialTextures.end()) pTexture = it->second;
  }
  if (pTexture == nullptr) {
    Error(kGfxLog, "Could not load special texture '%s'!\n", asName.c_str());
    return nullptr;
  }
  pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  // Stamps the last-use time too.
  pTexture->IncUserCount();
  // The texture is shared by every element made under this name. Each one is handed it with
  // auto-destroy on, which is why a user was added just before.
  return CreateGfxTexture(pTexture, true, aMaterial, aColor, cVector2f(0, 0), cVector2f(1, 1), abAddToList);
}

bool cGui::HasSpecialTexture(const tString& asName) {
  cMutexLock lock(mpGuiMutex);
  return m_mapSpecialTextures.count(asName) != 0;
}

// Takes the element out of use now and leaves the delete to OnPostBufferSwap, since the draw
// queues of the current frame may still refer to it. A second call for the same element finds it
// gone from the live list and does nothing, so it cannot be queued for deletion twice.
void cGui::DestroyGfx(cGuiGfxElement* apGfx) {
  cMutexLock lock(mpGuiMutex);
  auto it = std::find(mlstGfxElements.begin(), mlstGfxElements.end(), apGfx);
  if (it == mlstGfxElements.end()) return;
  mlstGfxPending.push_back(apGfx);
  mlstGfxElements.erase(it);
}

// Gives each glyph of a font an element showing its rectangle of the font page. The flag on the
// font makes this a one-time job; as it is set before the loop, a glyph skipped for want of a page
// is not taken up by a later call.
void cGui::CreateFontGlyphGfx(iFontData* apFont) {
  if (apFont == nullptr || apFont->GetGuiGlyphsMade()) return;
  apFont->SetGuiGlyphsMade(true);
  for (int i = 0; i < apFont->GetGlyphNum(); ++i) {
    cGlyph* pGlyph = apFont->GetGlyphForEdit(i);
    if (pGlyph == nullptr || pGlyph->mpGuiGfx) continue;
    iTexture* pPage = apFont->GetPage(pGlyph->mlPage);
    // The page size is the divisor below, so an empty page has to be skipped.
    if (pPage == nullptr || pPage->GetWidth() <= 0 || pPage->GetHeight() <= 0) continue;
    const float fW = static_cast<float>(pPage->GetWidth()), fH = static_cast<float>(pPage->GetHeight());
    // Pixel positions become fractions of the page. A glyph at (64, 32) of size (16, 24) on a 256
    // by 128 page runs from (0.25, 0.25) to (80/256, 56/128) = (0.3125, 0.4375).
    const cVector2f vStart(static_cast<float>(pGlyph->mvImagePos.x) / fW, static_cast<float>(pGlyph->mvImagePos.y) / fH);
    const cVector2f vEnd(static_cast<float>(pGlyph->mvImagePos.x + pGlyph->mvImageSize.x) / fW,
                         static_cast<float>(pGlyph->mvImagePos.y + pGlyph->mvImageSize.y) / fH);
    // Kept out of the live list: the element belongs to its glyph, and the deleter set below is
    // the way it is freed. Adding it to the list as well would have it deleted twice.
    cGuiGfxElement* pGfx = CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_FontNormal, false);
    // The page belongs to the font and lives as long as it: glyphs draw straight from it rather
    // than through an image manager texture frame, which would free it with its last glyph image.
    pGfx->SetAutoDestroyTexture(false);
    pGfx->AddTexture(pPage, vStart, vEnd);
    pGlyph->mpGuiGfx = pGfx;
    pGlyph->mpGuiGfxDeleter = [](cGuiGfxElement* apGfx) { delete apGfx; };
  }
}

// Compares addresses and does not read the element, so it can be asked about a pointer whose
// element may already be gone.
bool cGui::IsGfxLive(const cGuiGfxElement* apGfx) {
  cMutexLock lock(mpGuiMutex);
  return std::find(mlstGfxElements.begin(), mlstGfxElements.end(), apGfx) != mlstGfxElements.end();
}

bool cGui::IsGfxPending(const cGuiGfxElement* apGfx) {
  cMutexLock lock(mpGuiMutex);
  return std::find(mlstGfxPending.begin(), mlstGfxPending.end(), apGfx) != mlstGfxPending.end();
}

// ---- Immediate-mode GUIs ----

cImGui* cGui::CreateImGui(const tString& asName, cGuiSet* apSet) {
  auto* pImGui = new cImGui(asName, this, apSet, mpResources, mpGraphics);
  mlstImGuis.push_back(pImGui);
  return pImGui;
}

uint64_t cGui::GetImGuiIdFromName(const tString& asName) { return cString::GetHash64(asName); }

// Returns a reference, so the out-of-range case needs a string that outlives the call; the static
// one serves for that.
const tString& cGui::GetImGuiStateVarString(int alVar) {
  static const tString sEmpty;
  if (alVar < 0 || alVar >= static_cast<int>(gvImGuiStateVarKeys.size())) return sEmpty;
  return gvImGuiStateVarKeys[static_cast<size_t>(alVar)];
}

// Only a GUI still in the list is deleted, so null, a foreign pointer or a repeated call has no
// effect.
void cGui::DestroyImGui(cImGui* apImGui) {
  auto it = std::find(mlstImGuis.begin(), mlstImGuis.end(), apImGui);
  if (it == mlstImGuis.end()) return;
  mlstImGuis.erase(it);
  delete apImGui;
}

// ---- Skin name tables ----

eGuiSkinGfx cGui::SkinGfxTypeFromName(const tString& asName) const {
  auto it = m_mapSkinGfxStrings.find(asName);
  if (it != m_mapSkinGfxStrings.end()) return it->second;
  Warning("Skin gfx type '%s' does not exist!\n", asName.c_str());
  return eGuiSkinGfx_LastEnum;
}

eGuiSkinFont cGui::SkinFontTypeFromName(const tString& asName) const {
  auto it = m_mapSkinFontStrings.find(asName);
  if (it != m_mapSkinFontStrings.end()) return it->second;
  Warning("Skin Font type '%s' does not exist!\n", asName.c_str());
  return eGuiSkinFont_LastEnum;
}

eGuiSkinAttribute cGui::SkinAttributeTypeFromName(const tString& asName) const {
  auto it = m_mapSkinAttributeStrings.find(asName);
  if (it != m_mapSkinAttributeStrings.end()) return it->second;
  Warning("Skin Attribute type '%s' does not exist!\n", asName.c_str());
  return eGuiSkinAttribute_LastEnum;
}

tString cGui::SkinGfxTypeName(eGuiSkinGfx aType) const { return NameOf(m_mapSkinGfxStrings, aType); }
tString cGui::SkinFontTypeName(eGuiSkinFont aType) const { return NameOf(m_mapSkinFontStrings, aType); }
tString cGui::SkinAttributeTypeName(eGuiSkinAttribute aType) const {
  return NameOf(m_mapSkinAttributeStrings, aType);
}

// ---- Input ----

bool cGui::SendToFocusedSet(eGuiMessage aMessage, const cGuiMessageData& aData) {
  if (mpFocusedSet == nullptr) return false;
  return mpFocusedSet->SendMessage(aMessage, aData);
}

// Converts screen pixels to the focused set's virtual coordinates. On a 1920 by 1080 screen with a
// virtual size of 800 by 600, pixel (960, 540) becomes (400, 300); a virtual offset of (100, 0)
// then makes it (300, 300).
bool cGui::ForwardMouseMove(const cVector2l& avPos, const cVector2l& avRel) {
  if (mpFocusedSet == nullptr) return false;
  // Without graphics the screen counts as 1 by 1, so the division changes nothing and the input is
  // simply multiplied by the virtual size.
  cVector2f vScreen(1, 1);
  if (mpGraphics && mpGraphics->GetLowLevel()) vScreen = mpGraphics->GetLowLevel()->GetScreenSizeFloat();
  // A zero-sized screen (a window being minimised) maps nothing.
  if (vScreen.x <= 0 || vScreen.y <= 0) return false;
  const cVector2f& vVirtual = mpFocusedSet->GetVirtualSize();
  const cVector2f& vOffset = mpFocusedSet->GetVirtualSizeOffset();
  cGuiMessageData data;
  data.mvPos = cVector2f(static_cast<float>(avPos.x) / vScreen.x * vVirtual.x - vOffset.x,
                         static_cast<float>(avPos.y) / vScreen.y * vVirtual.y - vOffset.y);
  // A movement is a difference between two positions, in which the offset cancels out, so it is
  // scaled only: (192, 108) pixels become (80, 60) in the example above.
  data.mvRel = cVector2f(static_cast<float>(avRel.x) / vScreen.x * vVirtual.x,
                         static_cast<float>(avRel.y) / vScreen.y * vVirtual.y);
  return SendToFocusedSet(eGuiMessage_MouseMove, data);
}

namespace {
// Packs a mouse button event: the button goes in mlVal, the modifiers in the key-press part. A
// time of -1 marks an event sent without one, as ForwardMouseUp does.
cGuiMessageData ButtonData(eGuiMouseButton aButton, int alKeyModifiers, int64_t alTime = -1) {
  cGuiMessageData data;
  data.mlVal = aButton;
  data.mKeyPress.mlModifier = alKeyModifiers;
  data.mlTime = alTime;
  return data;
}
}  // namespace

bool cGui::ForwardMouseDown(eGuiMouseButton aButton, int alKeyModifiers, int64_t alTime) {
  return SendToFocusedSet(eGuiMessage_MouseDown, ButtonData(aButton, alKeyModifiers, alTime));
}

bool cGui::ForwardMouseUp(eGuiMouseButton aButton, int alKeyModifiers) {
  return SendToFocusedSet(eGuiMessage_MouseUp, ButtonData(aButton, alKeyModifiers));
}

bool cGui::ForwardMouseDoubleClick(eGuiMouseButton aButton, int alKeyModifiers, int64_t alTime) {
  return SendToFocusedSet(eGuiMessage_MouseDoubleClick, ButtonData(aButton, alKeyModifiers, alTime));
}

bool cGui::ForwardKeyPress(const cKeyPress& aKeyPress) {
  return SendToFocusedSet(eGuiMessage_KeyPress, cGuiMessageData(aKeyPress));
}

bool cGui::ForwardKeyRelease(const cKeyPress& aKeyPress) {
  return SendToFocusedSet(eGuiMessage_KeyRelease, cGuiMessageData(aKeyPress));
}

}  // namespace vyke
