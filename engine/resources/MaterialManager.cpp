/*
 * Builds materials from their XML files, shares each among its users, and keeps the texture
 * settings that apply to them. CreateMaterial looks for a loaded material first; otherwise
 * LoadMaterial reads the file, requests the textures the material type uses, compiles the material
 * and puts it on a pending list that UpdateStreaming works off step by step. ReloadMaterial sends
 * an existing object through the same LoadMaterial. Material user counts change between LockSet
 * and UnlockSet, and a material must leave the pending list before it is deleted.
 */
#include "engine/resources/MaterialManager.h"

#include <array>
#include <cmath>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/ResourceReadAhead.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

constexpr int kMaterialLog = eLogLabel_Graphics | eLogLabel_Resources;
// Sprite sheets beyond this many cells a side are taken for a broken file.
constexpr int kMaxUvSubDivs = 4096;

// Indexed by the eMaterialTexture value, so the names must keep the order of that enum. They are
// also the element names looked up under "TextureUnits" in the files. A slot added to the enum
// without a name here would leave a null pointer at the end of the array.
constexpr std::array<const char*, eMaterialTexture_LastEnum> kUnitNames = {
    "Diffuse",      "NMap",          "Specular",      "Alpha",        "Height",         "Illumination",
    "CubeMap",      "DissolveAlpha", "CubeMapAlpha",  "DetailDiffuse", "DetailNMap",    "Translucency",
    "Liquid",       "DiffuseSide",   "DiffuseTop",    "DiffuseBottom", "NMapSide",      "NMapTop",
    "NMapBottom",   "SpecularSide",  "SpecularTop",   "SpecularBottom", "Blend"};

// A word of a table, or the fallback; an unknown word that is not empty is logged, so a broken
// file shows in the log while files relying on the fallback still load.
template <typename T, size_t N>
T FindWord(const tString& asWord, const std::array<std::pair<const char*, T>, N>& avTable, T aFallback,
           const char* asWhat) {
  // Only the file's word is lower-cased, so table entries must be written in lower case to be
  // found.
  const tString sLower = cString::ToLowerCase(asWord);
  for (const auto& [sName, value] : avTable)
    if (sLower == sName) return value;
  if (!asWord.empty()) Error(kMaterialLog, "Unknown %s '%s' in material file\n", asWhat, asWord.c_str());
  return aFallback;
}

bool IsNormalMapUnit(int alSlot) {
  return alSlot == eMaterialTexture_NMap || alSlot == eMaterialTexture_DetailNMap ||
         alSlot == eMaterialTexture_NMapSide || alSlot == eMaterialTexture_NMapTop ||
         alSlot == eMaterialTexture_NMapBottom || alSlot == eMaterialTexture_Liquid;
}

}  // namespace

cMaterialManager::cMaterialManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cMaterialManager::~cMaterialManager() {
  // The materials go first; the pending list holds plain pointers to them and is only emptied
  // afterwards, never followed.
  DestroyAll();
  mlstPendingMaterials.clear();
  mmapPendingPlaces.clear();
  ClearPreloadedDocuments();
  Log(" Done with materials\n");
}

// ---- Creation and release ----

cMaterial* cMaterialManager::CreateMaterial(const tString& asName) {
  if (asName.empty()) return nullptr;
  BeginLoad();
  const tString sName = cString::SetFileExt(asName, "mat");
  tWString sPath;
  cMaterial* pMaterial = static_cast<cMaterial*>(FindLoadedResource(sName, sPath));
  if (pMaterial) {
    LockSet();
    pMaterial->IncUserCount();
    UnlockSet();
    EndLoad();
    return pMaterial;
  }
  if (sPath.empty()) {
    Error(kMaterialLog, "Couldn't create material '%s'\n", sName.c_str());
    EndLoad();
    return nullptr;
  }
  pMaterial = LoadMaterial(sName, sPath, nullptr);
  if (pMaterial == nullptr) {
    Error(kMaterialLog, "Couldn't load material '%s'\n", sName.c_str());
    EndLoad();
    return nullptr;
  }
  // When the set does not take the material, the one it holds for the path is used instead; if
  // there is none, the result is null. The rejected one must leave the pending list, where
  // LoadMaterial put it, or UpdateStreaming would follow a deleted pointer.
  if (!AddResource(pMaterial)) {
    RemovePending(pMaterial);
    delete pMaterial;
    pMaterial = static_cast<cMaterial*>(FindLoadedResourceByFullPath(sPath));
  }
  if (pMaterial) {
    LockSet();
    pMaterial->IncUserCount();
    UnlockSet();
  }
  EndLoad();
  return pMaterial;
}

// The test for zero is made under the same lock as the decrement, so of several threads releasing
// at once only the last sees an unused material.
void cMaterialManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  LockSet();
  apResource->DecUserCount();
  const bool bUnused = apResource->GetUserCount() == 0;
  UnlockSet();
  if (!bUnused) return;
  RemovePending(static_cast<cMaterial*>(apResource));
  RemoveResource(apResource);
  delete apResource;
}

void cMaterialManager::UpdateStreaming(float afTimeStep) {
  (void)afTimeStep;
  // Each call makes one FetchNextProgram step for the material at the head, which spreads the work
  // over many updates. The material stays at the head until that step returns true.
  if (mlstPendingMaterials.empty()) return;
  cMaterial* pFirst = mlstPendingMaterials.front();
  if (pFirst->FetchNextProgram()) RemovePending(pFirst);
}

// Removing first moves a material that is already listed to the end and keeps it from being in
// twice. The map stores its list position; std::list iterators stay valid while other elements
// come and go, so RemovePending needs no walk through the list.
void cMaterialManager::AddPending(cMaterial* apMaterial) {
  RemovePending(apMaterial);
  mmapPendingPlaces.emplace(apMaterial, mlstPendingMaterials.insert(mlstPendingMaterials.end(), apMaterial));
}

void cMaterialManager::RemovePending(cMaterial* apMaterial) {
  const auto it = mmapPendingPlaces.find(apMaterial);
  if (it == mmapPendingPlaces.end()) return;
  mlstPendingMaterials.erase(it->second);
  mmapPendingPlaces.erase(it);
}

// ---- Reading material files ----

cMaterial* cMaterialManager::LoadMaterial(const tString& asName, const tWString& asFullPath,
                                          cMaterial* apReloadTarget) {
  // The document comes from one of three sources, in this order: the preloaded ones, which the
  // manager keeps, the read-ahead, for new materials only, and the file itself. pOwnedDoc holds
  // the last two and frees them on every way out; for a preloaded one it stays empty.
  std::unique_ptr<iXmlDocument> pOwnedDoc;
  iXmlDocument* pDoc = FindPreloadedDocument(asFullPath);
  // Parsed on a worker thread ahead of the load under way, when it was, with the file's time.
  int64_t lFileTime = 0;
  if (pDoc == nullptr && apReloadTarget == nullptr) {
    if (cResourceReadAhead* pReadAhead = mpResources->GetReadAhead())
      pOwnedDoc = pReadAhead->TakeMaterialDocument(asFullPath, lFileTime);
    pDoc = pOwnedDoc.get();
  }
  if (pDoc == nullptr) {
    pOwnedDoc.reset(mpResources->CreateXmlDocument(""));
    if (!pOwnedDoc || !pOwnedDoc->CreateFromFile(asFullPath)) return nullptr;
    pDoc = pOwnedDoc.get();
  }

  cXmlElement* pMain = pDoc->GetFirstElement("Main");
  if (pMain == nullptr) {
    Error(kMaterialLog, "Main child not found.\n");
    return nullptr;
  }
  const tString sType = pMain->GetAttributeString("Type");
  if (sType.empty()) {
    Error(kMaterialLog, "Type not found.\n");
    return nullptr;
  }
  const bool bForceFullScale = pMain->GetAttributeBool("ForceFullScaleTextures", false);
  const bool bDepthTest = pMain->GetAttributeBool("DepthTest", true);
  const tString sPhysicsMaterial = pMain->GetAttributeString("PhysicsMaterial", "Default");
  const tString sBlendMode = pMain->GetAttributeString("BlendMode", "Add");
  cVector2l vUvSubDivs = pMain->GetAttributeVector2l("UVSubDivs", cVector2l(1, 1));
  // One bad side resets both: (8, 0) becomes (1, 1), not (8, 1). The material still loads.
  if (vUvSubDivs.x < 1 || vUvSubDivs.y < 1 || vUvSubDivs.x > kMaxUvSubDivs || vUvSubDivs.y > kMaxUvSubDivs) {
    Error(kMaterialLog, "UVSubDivs (%d, %d) of material '%s' out of range, using (1, 1)\n", vUvSubDivs.x,
          vUvSubDivs.y, asName.c_str());
    vUvSubDivs = cVector2l(1, 1);
  }

  // With blank types the file must still name a type, but it is not looked up and the method ends
  // here: no textures, no UV animations, no Compile and no place on the pending list.
  if (mbUseBlankMaterialTypes) {
    cMaterial* pBlank = apReloadTarget;
    if (pBlank)
      pBlank->SetType(cMaterialManagerBlankMaterialType::GetInstance());
    else
      pBlank = new cMaterial(asName, asFullPath, mpGraphics, mpResources,
                             cMaterialManagerBlankMaterialType::GetInstance(), lFileTime);
    pBlank->SetPhysicsMaterial(sPhysicsMaterial);
    return pBlank;
  }

  iMaterialType* pType = mpGraphics ? mpGraphics->GetMaterialType(sType) : nullptr;
  if (pType == nullptr) {
    Error(kMaterialLog, "Invalid material type '%s'!\n", sType.c_str());
    return nullptr;
  }

  // A new material is deleted on every failure below; a reload target stays with its owners.
  std::unique_ptr<cMaterial> pNew;
  cMaterial* pMat = apReloadTarget;
  if (pMat) {
    pMat->SetType(pType);
    // The file lists every UV animation again: those of the earlier read would run twice over.
    pMat->ClearUvAnimations();
  } else {
    pNew = std::make_unique<cMaterial>(asName, asFullPath, mpGraphics, mpResources, pType, lFileTime);
    pMat = pNew.get();
  }
  pMat->SetDepthTest(bDepthTest);
  pMat->SetForceFullScaleTextures(bForceFullScale);
  pMat->SetPhysicsMaterial(sPhysicsMaterial);
  pMat->SetUvSubDivs(vUvSubDivs);
  // The word is looked up only for translucent types, so an unknown BlendMode on any other type
  // passes without a warning.
  if (pType->IsTranslucent()) pMat->SetBlendMode(GetBlendMode(sBlendMode));

  cXmlElement* pUnits = pDoc->GetFirstElement("TextureUnits");
  if (pUnits == nullptr) {
    Error(kMaterialLog, "TextureUnits child not found.\n");
    return nullptr;
  }

  cTextureManager* pTextures = mpResources->GetTextureManager();
  const tString sMaterialFolder = cString::To8Char(cString::GetFilePathW(asFullPath));
  // The type decides which units count: a unit for a slot the type does not use is ignored, and a
  // used slot missing from the file is skipped without an error.
  for (eMaterialTexture slot : pType->GetUsedTextures()) {
    cXmlElement* pUnit = pUnits->GetFirstElement(GetTextureUnitName(slot));
    if (pUnit == nullptr) continue;
    const eTextureType texType = GetTextureType(pUnit->GetAttributeString("Type"));
    tString sFile = pUnit->GetAttributeString("File");
    const eTextureWrap wrap = GetTextureWrap(pUnit->GetAttributeString("Wrap"));
    const eTextureAnimMode animMode = GetTextureAnimMode(pUnit->GetAttributeString("AnimMode", "None"));
    const float fFrameTime = pUnit->GetAttributeFloat("AnimFrameTime", 1.0f);
    const float fStartTime = pUnit->GetAttributeFloat("AnimStartTime", 0.0f);
    const bool bColor = IsColorTextureUnit(slot);
    if (sFile.empty()) continue;
    // A bare name is looked for beside the material first; the folder is only a preference
    // among indexed files, so a file never reaches outside the resource directories.
    if (cString::GetFilePath(sFile).size() <= 1) sFile = sMaterialFolder + sFile;
    // Materials with ForceFullScaleTextures load at level 0 whatever the setting, and so do cube
    // maps below.
    const int lDownScale = bForceFullScale ? 0 : mlTextureSizeDownScaleLevel;

    // The order of the tests matters: a disabled normal map is replaced whatever its type or
    // animation, and an animated unit goes to CreateAnim before its type alone would decide.
    // Without a texture manager the pointer stays null, and the first unit that names a file makes
    // the load fail.
    iTexture* pTexture = nullptr;
    if (pTextures == nullptr) {
    } else if (mbDisableNormalMaps && IsNormalMapUnit(slot)) {
      pTexture = pTextures->Create2D("core_nmap.dds", true, eTextureType_2D, eTextureUsage_Normal, 0, false);
    } else if (animMode != eTextureAnimMode_None) {
      pTexture = pTextures->CreateAnim(sFile, true, texType, eTextureUsage_Normal, lDownScale, bColor);
    } else if (texType == eTextureType_1D) {
      pTexture = pTextures->Create1D(sFile, true, eTextureUsage_Normal, lDownScale, bColor);
    } else if (texType == eTextureType_3D) {
      pTexture = pTextures->Create3D(sFile, true, eTextureUsage_Normal, lDownScale, bColor);
    } else if (texType == eTextureType_CubeMap) {
      pTexture = pTextures->CreateCubeMap(sFile, true, eTextureUsage_Normal, 0, bColor);
    } else {
      pTexture = pTextures->Create2D(sFile, true, eTextureType_2D, eTextureUsage_Normal, lDownScale, bColor);
    }
    if (pTexture == nullptr) return nullptr;

    pTexture->SetWrapSTR(wrap);
    pTexture->SetFilter(mTextureFilter);
    pTexture->SetAnisotropyDegree(mfTextureAnisotropy);
    // Only reported, the material still loads; a unit without mip maps on purpose sets MipMaps to
    // false to keep the log quiet.
    if (!pTexture->GetUseMipMaps() && pUnit->GetAttributeBool("MipMaps", true))
      Error(kMaterialLog, "Texture '%s' for material '%s' lacks MipMaps\n",
            cString::To8Char(pTexture->GetFullPath()).c_str(), asName.c_str());
    pMat->SetTexture(slot, pTexture);
    pMat->SetTextureAnimMode(slot, animMode);
    pMat->SetTextureAnimFrameTime(slot, fFrameTime);
    pMat->SetTextureAnimStartTime(slot, fStartTime);
  }

  if (cXmlElement* pUvAnims = pDoc->GetFirstElement("UvAnimations")) {
    for (iXmlNode* pNode : pUvAnims->GetChildren()) {
      cXmlElement* pAnim = pNode->ToElement();
      if (pAnim == nullptr) continue;
      pMat->AddUvAnimation(GetUvAnimationType(pAnim->GetAttributeString("Type")),
                           pAnim->GetAttributeFloat("Speed", 0), pAnim->GetAttributeFloat("Amplitude", 0),
                           GetUvAnimationAxis(pAnim->GetAttributeString("Axis")));
    }
  }

  cResourceVarsObject vars;
  if (cXmlElement* pVars = pDoc->GetFirstElement("SpecificVariables")) vars.LoadVariables(pVars);
  // Called even when the file has no "SpecificVariables", then with an empty set, so the type
  // takes part in every load that gets this far.
  pType->LoadVariables(pMat, &vars);

  // Comes after type, textures and variables are all in place; the programs follow later through
  // UpdateStreaming.
  pMat->Compile();
  AddPending(pMat);
  // Success hands the new object to the caller; on a reload pNew is empty and this does nothing.
  pNew.release();
  return pMat;
}

// Without abForce an unchanged file is left alone and counts as success. Otherwise the same object
// is filled again, so pointers to it held elsewhere stay valid. If the load fails, the old data
// has already gone but the object stays in the set.
bool cMaterialManager::ReloadMaterial(cMaterial* apMaterial, bool abForce) {
  if (apMaterial == nullptr) return false;
  if (!abForce && !apMaterial->HasChanged()) return true;
  Log("reloading material '%s'\n", cString::To8Char(apMaterial->GetFullPath()).c_str());
  // Textures used before and after the reload stay loaded in between.
  std::vector<iTexture*> vKept;
  for (int i = 0; i < kMaxMaterialTextures; ++i) {
    iTexture* pTex = apMaterial->GetTexture(static_cast<eMaterialTexture>(i));
    if (pTex == nullptr) continue;
    pTex->IncUserCount();
    vKept.push_back(pTex);
  }
  // Off the list while its data is torn down; LoadMaterial puts it back once it has compiled the
  // material.
  RemovePending(apMaterial);
  apMaterial->DestroyData();
  const bool bOk = LoadMaterial(apMaterial->GetName(), apMaterial->GetFullPath(), apMaterial) != nullptr;
  cTextureManager* pTextures = mpResources->GetTextureManager();
  // The extra user is taken away whether the load succeeded or not.
  for (iTexture* pTex : vKept) {
    if (pTextures)
      pTextures->Destroy(pTex);
    else
      pTex->DecUserCount();
  }
  return bOk;
}

bool cMaterialManager::ReloadChangedMaterials(bool abForce) {
  // The materials are copied out under the lock and reloaded after it, so the lock is not held
  // while files are read.
  std::vector<cMaterial*> vMaterials;
  LockSet();
  for (auto& [lKey, pRes] : m_mapResources) vMaterials.push_back(static_cast<cMaterial*>(pRes));
  UnlockSet();
  bool bAny = false;
  // The call stands to the left of ||, so it runs for each material; the other way round, the
  // first true would skip the rest.
  for (cMaterial* pMat : vMaterials) bAny = ReloadMaterial(pMat, abForce) || bAny;
  return bAny;
}

// ---- Texture settings ----

void cMaterialManager::SetTextureSizeDownScaleLevel(int alLevel) {
  if (alLevel == mlTextureSizeDownScaleLevel) return;
  // Stored before the loop, so that materials loaded later ask for the new level too.
  mlTextureSizeDownScaleLevel = alLevel;
  cTextureManager* pTextures = mpResources->GetTextureManager();
  LockSet();
  std::vector<cMaterial*> vMaterials;
  for (auto& [lKey, pRes] : m_mapResources) vMaterials.push_back(static_cast<cMaterial*>(pRes));
  UnlockSet();
  for (cMaterial* pMat : vMaterials) {
    if (pMat->GetForceFullScaleTextures()) continue;
    for (int i = 0; i < kMaxMaterialTextures; ++i) {
      iTexture* pTex = pMat->GetTexture(static_cast<eMaterialTexture>(i));
      if (pTex == nullptr) continue;
      pTex->SetSizeDownScaleLevel(alLevel);
      // A streamed texture whose data is not ready is not reloaded here; it only gets the new
      // level set above.
      if (pTextures && pTex->GetMipMapCount() > 0 && (!pTex->mbStreamed || pTex->mbDataReady))
        pTextures->Reload(pTex, true);
    }
  }
  if (pTextures) pTextures->MarkQueuedLoadsReady();
}

void cMaterialManager::SetTextureFilter(eTextureFilter aFilter) {
  if (aFilter == mTextureFilter) return;
  mTextureFilter = aFilter;
  // Brings the textures already loaded in line; those of later materials get the stored filter in
  // LoadMaterial.
  LockSet();
  for (auto& [lKey, pRes] : m_mapResources) {
    auto* pMat = static_cast<cMaterial*>(pRes);
    for (int i = 0; i < kMaxMaterialTextures; ++i)
      if (iTexture* pTex = pMat->GetTexture(static_cast<eMaterialTexture>(i))) pTex->SetFilter(aFilter);
  }
  UnlockSet();
}

void cMaterialManager::SetTextureAnisotropy(float afX) {
  iLowLevelGraphics* pDevice = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  // Written as a negated >= so that NaN, for which >= is false, is turned away too. A value above
  // the device's limit is ignored, not clamped: with a limit of 8, a request for 16 leaves the
  // current degree as it is.
  if (!(afX >= 1.0f) || pDevice == nullptr) return;
  if (pDevice->GetCaps(eGraphicCaps_AnisotropicFiltering) == 0) return;
  if (afX > static_cast<float>(pDevice->GetCaps(eGraphicCaps_MaxAnisotropicFiltering))) return;
  if (afX == mfTextureAnisotropy) return;
  mfTextureAnisotropy = afX;
  LockSet();
  for (auto& [lKey, pRes] : m_mapResources) {
    auto* pMat = static_cast<cMaterial*>(pRes);
    for (int i = 0; i < kMaxMaterialTextures; ++i)
      if (iTexture* pTex = pMat->GetTexture(static_cast<eMaterialTexture>(i))) pTex->SetAnisotropyDegree(afX);
  }
  UnlockSet();
}

// Answers without creating a material: a loaded one is asked without adding a user, otherwise only
// the "Main" element of the file is used and no texture is loaded. Empty means not found or not
// readable; a file that names no physics material gives "Default", as in LoadMaterial.
tString cMaterialManager::GetMaterialPhysicsName(const tString& asName) {
  const tString sName = cString::SetFileExt(asName, "mat");
  tWString sPath;
  if (auto* pMat = static_cast<cMaterial*>(FindLoadedResource(sName, sPath))) return pMat->GetPhysicsMaterial();
  if (sPath.empty()) return "";
  std::unique_ptr<iXmlDocument> pDoc(mpResources->CreateXmlDocument(""));
  if (!pDoc || !pDoc->ParseFile(sPath)) return "";
  cXmlElement* pMain = pDoc->GetFirstElement("Main");
  if (pMain == nullptr) {
    Error(kMaterialLog, "Main child not found in '%s'\n", cString::To8Char(sPath).c_str());
    return "";
  }
  return pMain->GetAttributeString("PhysicsMaterial", "Default");
}

// ---- Words ----

eMaterialBlendMode cMaterialManager::GetBlendMode(const tString& asType) {
  // Unlike FindWord, this lookup reports an empty word as well: it gives a warning and the Add
  // mode.
  static constexpr std::array<std::pair<const char*, eMaterialBlendMode>, 8> kTable = {{
      {"none", eMaterialBlendMode_None},
      {"add", eMaterialBlendMode_Add},
      {"mul", eMaterialBlendMode_Mul},
      {"mulx2", eMaterialBlendMode_MulX2},
      {"alpha", eMaterialBlendMode_Alpha},
      {"premulalpha", eMaterialBlendMode_PremulAlpha},
      {"modulate", eMaterialBlendMode_Modulate},
      {"modulateadd", eMaterialBlendMode_ModulateAdd},
  }};
  const tString sLower = cString::ToLowerCase(asType);
  for (const auto& [sName, mode] : kTable)
    if (sLower == sName) return mode;
  Warning("Material BlendMode '%s' does not exist!\n", asType.c_str());
  return eMaterialBlendMode_Add;
}

tString cMaterialManager::BlendModeToString(eMaterialBlendMode aMode) {
  // Indexed by the enum value, so the order must follow eMaterialBlendMode. Lower-cased, each name
  // is a word of the table in GetBlendMode, so a name written to a file is accepted again.
  static constexpr std::array<const char*, 8> kNames = {"None",  "Add",         "Mul",      "Mulx2",
                                                        "Alpha", "PremulAlpha", "Modulate", "ModulateAdd"};
  const int lMode = static_cast<int>(aMode);
  return lMode >= 0 && lMode < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(lMode)] : "";
}

tString cMaterialManager::GetTextureUnitName(eMaterialTexture aType) {
  const int lSlot = static_cast<int>(aType);
  return lSlot >= 0 && lSlot < eMaterialTexture_LastEnum ? kUnitNames[static_cast<size_t>(lSlot)] : "";
}

// The reverse of GetTextureUnitName, matched with exact case: "NMap" is found, "nmap" is not. An
// unknown name gives kMaxMaterialTextures, which callers must test for before using the result as
// a slot.
int cMaterialManager::GetTextureUnitFromName(const tString& asName) {
  for (size_t i = 0; i < kUnitNames.size(); ++i)
    if (asName == kUnitNames[i]) return static_cast<int>(i);
  return kMaxMaterialTextures;
}

eTextureType cMaterialManager::GetTextureType(const tString& asType) {
  // "rect" has always meant a cube map in material files.
  static constexpr std::array<std::pair<const char*, eTextureType>, 5> kTable = {{
      {"1d", eTextureType_1D},
      {"2d", eTextureType_2D},
      {"3d", eTextureType_3D},
      {"cube", eTextureType_CubeMap},
      {"rect", eTextureType_CubeMap},
  }};
  return FindWord(asType, kTable, eTextureType_2D, "texture type");
}

eTextureWrap cMaterialManager::GetTextureWrap(const tString& asType) {
  static constexpr std::array<std::pair<const char*, eTextureWrap>, 4> kTable = {{
      {"repeat", eTextureWrap_Repeat},
      {"clamp", eTextureWrap_Clamp},
      {"clamptoedge", eTextureWrap_ClampToEdge},
      {"clamptoborder", eTextureWrap_ClampToBorder},
  }};
  return FindWord(asType, kTable, eTextureWrap_Repeat, "texture wrap");
}

eTextureAnimMode cMaterialManager::GetTextureAnimMode(const tString& asType) {
  static constexpr std::array<std::pair<const char*, eTextureAnimMode>, 3> kTable = {{
      {"none", eTextureAnimMode_None},
      {"loop", eTextureAnimMode_Loop},
      {"oscillate", eTextureAnimMode_Oscillate},
  }};
  // LoadMaterial uses CreateAnim for every mode but None, so a misspelt mode ends up as a still
  // texture and a log line.
  return FindWord(asType, kTable, eTextureAnimMode_None, "texture animation mode");
}

eMaterialUvAnimation cMaterialManager::GetUvAnimationType(const tString& asType) {
  // Unlike FindWord, an empty word is logged as well, and an unknown one gives the LastEnum value
  // instead of a working default. GetUvAnimationAxis does the same.
  const tString sLower = cString::ToLowerCase(asType);
  if (sLower == "translate") return eMaterialUvAnimation_Translate;
  if (sLower == "sin") return eMaterialUvAnimation_Sin;
  if (sLower == "rotate") return eMaterialUvAnimation_Rotate;
  Error(kMaterialLog, "Invalid uv animation type %s\n", asType.c_str());
  return eMaterialUvAnimation_LastEnum;
}

eMaterialAnimationAxis cMaterialManager::GetUvAnimationAxis(const tString& asType) {
  const tString sLower = cString::ToLowerCase(asType);
  if (sLower == "x") return eMaterialAnimationAxis_X;
  if (sLower == "y") return eMaterialAnimationAxis_Y;
  if (sLower == "z") return eMaterialAnimationAxis_Z;
  Error(kMaterialLog, "Invalid animation axis %s\n", asType.c_str());
  return eMaterialAnimationAxis_LastEnum;
}

// LoadMaterial passes the result on to the texture manager. A slot not listed counts as
// non-colour, so a new colour slot has to be added here.
bool cMaterialManager::IsColorTextureUnit(eMaterialTexture aType) {
  switch (aType) {
    case eMaterialTexture_Diffuse:
    case eMaterialTexture_Specular:
    case eMaterialTexture_Illumination:
    case eMaterialTexture_CubeMapAlpha:
    case eMaterialTexture_DetailDiffuse:
    case eMaterialTexture_DiffuseSide:
    case eMaterialTexture_DiffuseTop:
    case eMaterialTexture_DiffuseBottom:
    case eMaterialTexture_SpecularSide:
    case eMaterialTexture_SpecularTop:
    case eMaterialTexture_SpecularBottom: return true;
    default: return false;
  }
}

// ---- Preloaded documents ----

iXmlDocument* cMaterialManager::FindPreloadedDocument(const tWString& asFullPath) {
  // The hash only narrows the search; two paths can share one, so the full path decides. The
  // document stays the manager's: LoadMaterial reads it but does not free it.
  const uint32_t lKey = cString::GetHashW(asFullPath);
  iXmlDocument* pFound = nullptr;
  LockSet();
  auto range = m_mapPreloadedDocs.equal_range(lKey);
  for (auto it = range.first; it != range.second && pFound == nullptr; ++it)
    if (it->second->GetPath() == asFullPath) pFound = it->second;
  UnlockSet();
  return pFound;
}

// Takes ownership of the document. The key comes from the document's own path, so that path must
// be set before the call.
void cMaterialManager::AddPreloadedDocument(iXmlDocument* apDoc) {
  if (apDoc == nullptr) return;
  LockSet();
  m_mapPreloadedDocs.emplace(cString::GetHashW(apDoc->GetPath()), apDoc);
  UnlockSet();
}

// Pointers handed out by FindPreloadedDocument end here, so no load may still be reading one.
void cMaterialManager::ClearPreloadedDocuments() {
  LockSet();
  for (auto& [lKey, pDoc] : m_mapPreloadedDocs) delete pDoc;
  m_mapPreloadedDocs.clear();
  UnlockSet();
}

}  // namespace vyke
