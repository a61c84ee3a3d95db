// Terrain loading of the map loaders: a map's "Terrain" element becomes the world's terrain with
// its height map, materials, textures, blend layers, decals, undergrowth and collision body.

#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlGeometry.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/world_loading/VykeMapLoader.h"

namespace vyke {

namespace {

constexpr int kMapErrorLabel = eLogLabel_Scene | eLogLabel_Resources;  // 160

// The ".dds" file of the name when the file searcher finds it, else the ".png" one.
tString ImageFile(cResources* apResources, const tString& asBase) {
  cFileSearcher* pSearcher = apResources->GetFileSearcher();
  const tString sDds = asBase + ".dds";
  if (pSearcher) {
    const tWString sPath = pSearcher->GetFilePath(sDds);
    if (!sPath.empty() && cSystem::FileExists(sPath)) return sDds;
  }
  return asBase + ".png";
}

// An empty name gives null without touching the texture manager, so callers can pass an optional
// attribute straight in. Colour images are loaded with abSRGB true; normal maps and blend weights
// pass false because their texels are data and must reach the shader unconverted.
iTexture* LoadTexture(cResources* apResources, const tString& asName, bool abMipMaps, bool abSRGB) {
  if (asName.empty()) return nullptr;
  cTextureManager* pTextures = apResources->GetTextureManager();
  return pTextures ? pTextures->Create2D(asName, abMipMaps, eTextureType_2D, eTextureUsage_Normal, 0, abSRGB) : nullptr;
}

// The prefix is glued to each attribute name, so one reader serves two layouts: the terrain
// element with "BaseMaterial" reads "BaseMaterialTileAmount", while a blend layer slot with an
// empty prefix reads plain "TileAmount". An attribute left out overwrites the setting with the
// default given here.
void ReadMaterialSettings(cXmlElement* apElement, const tString& asPrefix, cTerrainMaterialSettings& aSettings) {
  aSettings.mfStartFadeValue = apElement->GetAttributeFloat(asPrefix + "StartFadeValue", 0);
  aSettings.mfTileAmount = apElement->GetAttributeFloat(asPrefix + "TileAmount", 0.25f);
  aSettings.mvDetailTextureAmount =
      apElement->GetAttributeVector3f(asPrefix + "DetailTextureAmount", cVector3f(1, 0, 0));
  aSettings.mfHeightMapScale = apElement->GetAttributeFloat(asPrefix + "HeightMapScale", 0);
}

}  // namespace

// Later steps test both the terrain pointer and the active flag, because either can rule the
// terrain out: an inactive map returns before a terrain is created, and a refused size leaves the
// flag on with no terrain behind it.
void iVykeMapLoader::LoadTerrainSettings(cWorld* apWorld, cXmlElement* apElement) {
  const bool bActive = apElement->GetAttributeBool("Active", false);
  apWorld->SetTerrainActive(bActive);
  if (!bActive) return;
  // Sizes the world refuses leave no terrain (logged by the world) and the flag as read.
  apWorld->CreateTerrain(apElement->GetAttributeInt("GeometryPatchSize", 64),
                         apElement->GetAttributeInt("TexturePatchSize", 64));
}

// The order matters: the settings create the terrain, the height map step stores a map in it, and
// the properties are read only if the terrain is still active after both. A failure is passed on
// through the world's active flag, not through a return value. Decals, undergrowth areas and the
// collision body are left to LoadTerrainSections.
void iVykeMapLoader::LoadTerrain(cWorld* apWorld, cXmlElement* apElement, const tString& asBasePath) {
  if (apWorld == nullptr || apElement == nullptr) return;
  LoadTerrainSettings(apWorld, apElement);
  LoadTerrainHeightMap(apWorld, apElement, asBasePath, nullptr);
  cTerrain* pTerrain = apWorld->GetTerrain();
  // LoadTerrainHeightMap only stores the pointer; the terrain takes the map into use here. The
  // flag is read again after SetHeightMap so that patch bounds are computed only from a map that
  // was accepted.
  if (pTerrain && apWorld->GetTerrainActive() && pTerrain->mpHeightMap) {
    // A height map the terrain refuses (not square) switches the terrain off as a missing one does.
    if (!pTerrain->SetHeightMap(pTerrain->mpHeightMap, true)) apWorld->SetTerrainActive(false);
    if (apWorld->GetTerrainActive()) pTerrain->UpdatePatchHeightBounds(pTerrain->mpHeightMap);
  }
  LoadTerrainProperties(apWorld, apElement, asBasePath);
}

// Returns false only when there is no active terrain to fill. A map that cannot be loaded returns
// true with the terrain switched off, so a caller must read GetTerrainActive to learn whether a
// height map is in place. A map passed in apHeightMap is used as it is and nothing is loaded.
bool iVykeMapLoader::LoadTerrainHeightMap(cWorld* apWorld, cXmlElement* apElement, const tString& asBasePath,
                                          cHeightMap* apHeightMap) {
  (void)apElement;
  cTerrain* pTerrain = apWorld->GetTerrain();
  if (pTerrain == nullptr || !apWorld->GetTerrainActive()) return false;
  cHeightMap* pMap = apHeightMap;
  if (pMap == nullptr) {
    cGraphics* pGraphics = GetGraphics();
    if (pGraphics && GetResources())
      pMap = pGraphics->LoadHeightMapPackedRGB(ImageFile(GetResources(), asBasePath + "_heightmap"));
    if (pMap == nullptr) {
      apWorld->SetTerrainActive(false);
      return true;
    }
  }
  // The pointer comparison keeps a caller that passes the map already in use from having it
  // destroyed just before it is stored again.
  if (pTerrain->mpHeightMap && pTerrain->mpHeightMap != pMap && GetGraphics())
    GetGraphics()->DestroyHeightMap(pTerrain->mpHeightMap);
  pTerrain->mpHeightMap = pMap;
  return true;
}

void iVykeMapLoader::LoadTerrainProperties(cWorld* apWorld, cXmlElement* apElement, const tString& asBasePath) {
  cTerrain* pTerrain = apWorld->GetTerrain();
  cResources* pResources = GetResources();
  if (pTerrain == nullptr || !apWorld->GetTerrainActive() || pResources == nullptr) return;
  cMaterialManager* pMaterials = pResources->GetMaterialManager();

  const tString sBase = apElement->GetAttributeString("BaseMaterialFile", "");
  if (!sBase.empty() && pMaterials) {
    // The new material is created before the old one is destroyed, so a file that fails to load
    // leaves the previous material and its settings untouched.
    if (cMaterial* pMaterial = pMaterials->CreateMaterial(sBase)) {
      if (pTerrain->mpBaseMaterial) pMaterials->Destroy(pTerrain->mpBaseMaterial);
      pTerrain->mpBaseMaterial = pMaterial;
      ReadMaterialSettings(apElement, "BaseMaterial", pTerrain->mBaseMaterialSettings);
      // The editor saves the base material's displacement with the prefix, as its other values;
      // an element that gives it unprefixed is read too.
      if (apElement->GetAttribute("BaseMaterialHeightMapScale") == nullptr)
        pTerrain->mBaseMaterialSettings.mfHeightMapScale = apElement->GetAttributeFloat("HeightMapScale", 0);
      pTerrain->SetMaterialsChanged();
    }
  }

  pTerrain->SetMaxHeight(apElement->GetAttributeFloat("MaxHeight", 10));
  pTerrain->SetUnitSize(apElement->GetAttributeFloat("UnitSize", 1));
  pTerrain->mfMaterialSpecularPower = apElement->GetAttributeFloat("MaterialSpecularPower", 0.3f);
  pTerrain->mbLoadedFromMap = true;

  // The child element gives the values only when the element names none of the three. A value
  // the element leaves out takes its default rather than staying -1: a -1 would reach the
  // terrain as a fade distance behind the camera, and as a grid size that the terrain refuses
  // with an error on every load of a map that simply left the value out.
  float fFadeStart = apElement->GetAttributeFloat("UndergrowthFadeStart", -1);
  float fFadeEnd = apElement->GetAttributeFloat("UndergrowthFadeEnd", -1);
  float fGridSize = apElement->GetAttributeFloat("UndergrowthGridSize", -1);
  // Here -1 means "not given", so a written -1 counts as absent too. With only
  // UndergrowthFadeEnd="30" on the element, the child is ignored and the result is start 18, end
  // 30 and grid size 15.
  if (fFadeStart == -1 && fFadeEnd == -1 && fGridSize == -1) {
    if (cXmlElement* pUndergrowth = apElement->GetFirstElement("Undergrowth")) {
      fFadeStart = pUndergrowth->GetAttributeFloat("FadeStart", 18);
      fFadeEnd = pUndergrowth->GetAttributeFloat("FadeEnd", 20);
      // The default follows the fade end read just above, so the order of these reads matters: a
      // child with FadeEnd="40" and no GridSize gets a grid size of 20.
      fGridSize = pUndergrowth->GetAttributeFloat("GridSize", fFadeEnd * 0.5f);
    }
  }
  if (fFadeStart == -1) fFadeStart = 18;
  if (fFadeEnd == -1) fFadeEnd = 20;
  if (fGridSize == -1) fGridSize = fFadeEnd * 0.5f;
  // Written as a negated comparison so that NaN is caught as well; a test for "<= 0" would let it
  // through. With the default fade end of 20, a grid size of 0 becomes 10.
  if (!(fGridSize > 0)) {
    Error(kMapErrorLabel, "Undergrowth grid size %f is not above 0, using %f!\n", fGridSize, fFadeEnd * 0.5f);
    fGridSize = fFadeEnd * 0.5f;
  }
  pTerrain->SetUndergrowthFadeStart(fFadeStart);
  pTerrain->SetUndergrowthFadeEnd(fFadeEnd);
  pTerrain->SetUndergrowthGridSize(fGridSize);

  if (cXmlElement* pDetails = apElement->GetFirstElement("DetailTextures")) {
    pTerrain->mfDetailFadeStart = pDetails->GetAttributeFloat("DetailFadeStart", 10);
    pTerrain->mfDetailFadeEnd = pDetails->GetAttributeFloat("DetailFadeEnd", 20);
    for (cXmlNodeListIterator it = pDetails->GetChildIterator(); it.HasNext();) {
      cXmlElement* pDetail = it.Next()->ToElement();
      // Child nodes that are not elements, such as XML comments, convert to null and are passed
      // over. The other child loops here do the same.
      if (pDetail == nullptr) continue;
      const int lID = pDetail->GetAttributeInt("ID", -1);
      // Only IDs 0, 1 and 2 are accepted; others are skipped without a message.
      if (lID < 0 || lID > 2) continue;
      const tString sFile = pDetail->GetAttributeString("File", "");
      iTexture* pTexture = LoadTexture(pResources, sFile, true, true);
      // An entry without a file still reaches SetDetailTexture, with a null texture and a scale of
      // 1, whatever "Scale" it carries.
      const float fScale = sFile.empty() ? 1 : pDetail->GetAttributeFloat("Scale", 1);
      pTerrain->SetDetailTexture(lID, pTexture, fScale);
    }
  }

  pTerrain->mfCliffTextureSize = apElement->GetAttributeFloat("CliffTextureSize", 1);
  pTerrain->mfCliffFadeAngleMul = apElement->GetAttributeFloat("CliffTextureFadeAngleMul", 1);
  const tString sCliff = apElement->GetAttributeString("CliffTextureDiffuse", "");
  // The normal map is read only alongside a diffuse texture; when its own attribute is missing,
  // null is passed. The size and fade angle above are set either way.
  if (!sCliff.empty()) {
    pTerrain->SetCliffTextureDiffuse(LoadTexture(pResources, sCliff, true, true));
    pTerrain->SetCliffTextureNMap(LoadTexture(pResources, apElement->GetAttributeString("CliffTextureNMap", ""), true, false));
  }

  // The attributes only switch the blend on and choose its mode. The image itself is found by name
  // next to the map, from the base path plus "_diffusecolorblend".
  if (apElement->GetAttributeBool("DiffuseColorBlendActive", false)) {
    pTerrain->mpColorBlendTexture =
        LoadTexture(pResources, ImageFile(pResources, asBasePath + "_diffusecolorblend"), false, true);
    pTerrain->mColorBlendMode =
        cMaterialManager::GetBlendMode(apElement->GetAttributeString("DiffuseColorBlendMode", ""));
  }

  if (cXmlElement* pLayers = apElement->GetFirstElement("BlendLayers")) {
    for (cXmlNodeListIterator it = pLayers->GetChildIterator(); it.HasNext();) {
      cXmlElement* pLayerElem = it.Next()->ToElement();
      if (pLayerElem == nullptr) continue;
      const int lID = pLayerElem->GetAttributeInt("ID", -1);
      // The ID is part of the weight image's name, so a layer without one has no image to look
      // for. ID 3 reads "_blendlayer_3" after the base path. Layers are created in document order,
      // and the ID does not affect that order.
      if (lID == -1) continue;
      cTerrainBlendLayer* pLayer = pTerrain->CreateBlendLayer();
      if (pLayer == nullptr) continue;
      pLayer->mpWeightTexture = LoadTexture(
          pResources, ImageFile(pResources, asBasePath + "_blendlayer_" + std::to_string(lID)), false, false);
      int lSlot = 0;
      // Stops at kSlotNum, the bound for the writes into mvMaterials and mvSettings below; further
      // slot elements are ignored.
      for (cXmlNodeListIterator itSlot = pLayerElem->GetChildIterator();
           itSlot.HasNext() && lSlot < cTerrainBlendLayer::kSlotNum;) {
        cXmlElement* pSlot = itSlot.Next()->ToElement();
        if (pSlot == nullptr) continue;
        const tString sFile = pSlot->GetAttributeString("File", "");
        cMaterial* pMaterial = sFile.empty() || pMaterials == nullptr ? nullptr : pMaterials->CreateMaterial(sFile);
        if (pMaterial) {
          pLayer->mvMaterials[static_cast<size_t>(lSlot)] = pMaterial;
          ReadMaterialSettings(pSlot, "", pLayer->mvSettings[static_cast<size_t>(lSlot)]);
        }
        // Advances even when the slot has no file or its material fails to load, so later
        // materials keep their position. If the first slot is empty and the second names a
        // material, that material lands in slot 1, not slot 0.
        ++lSlot;
      }
      pTerrain->SetMaterialsChanged();
    }
  }
}

// The material comes either from the file table, through "FileIndex", or by name from "Material"
// when the index is negative or left out. With a table of three files, index 2 is the last valid
// one and 3 is logged and gives no decal. An empty name gives null without a message.
cTerrainDecal* iVykeMapLoader::LoadTerrainDecal(cXmlElement* apElement, cTerrain* apTerrain,
                                                const std::vector<tString>& avFiles) {
  if (apElement == nullptr || apTerrain == nullptr) return nullptr;
  const int lFileIndex = apElement->GetAttributeInt("FileIndex", -1);
  tString sMaterial;
  if (lFileIndex < 0) {
    sMaterial = apElement->GetAttributeString("Material", "");
  } else if (static_cast<size_t>(lFileIndex) < avFiles.size()) {
    sMaterial = avFiles[static_cast<size_t>(lFileIndex)];
  } else {
    Error(kMapErrorLabel, "Could not load terrain decal, file index %d is out of bounds!\n", lFileIndex);
    return nullptr;
  }
  if (sMaterial.empty()) return nullptr;
  cTerrainDecal* pDecal = apTerrain->CreateDecal(sMaterial);
  if (pDecal == nullptr) return nullptr;
  // A value the element leaves out keeps the decal's own default: a decal read without "Size"
  // would otherwise be of no size and draw nothing (the editor always writes it).
  pDecal->SetPosition(apElement->GetAttributeVector2f("Position", pDecal->GetPosition()));
  pDecal->SetSize(apElement->GetAttributeVector2f("Size", pDecal->GetSize()));
  pDecal->SetAngle(apElement->GetAttributeFloat("Angle", 0));
  // The editor writes the whole colour, which is read as it stands; any other value is a single
  // number v, its first, giving the grey (v, v, v, 1). A decal without a colour keeps white
  // rather than turning black.
  pDecal->mColor = cColor(1, 1, 1, 1);
  if (apElement->GetAttribute("Color")) {
    // Serves as a marker: getting this exact value back means the text did not hold a whole
    // colour, and the single-number reading takes over. "0.5" thus becomes (0.5, 0.5, 0.5, 1).
    const cColor kNotFour(-1, -1, -1, -1);
    pDecal->mColor = apElement->GetAttributeColor("Color", kNotFour);
    if (pDecal->mColor == kNotFour) {
      const float fGrey = apElement->GetAttributeFloat("Color", 1);
      pDecal->mColor = cColor(fGrey, fGrey, fGrey, 1);
    }
  }
  pDecal->SetCurrentUVSubDiv(apElement->GetAttributeInt("CurrentUVSubDiv", 0));
  pDecal->mbUseDetailAmount = apElement->GetAttributeBool("UseDetailAmount", false);
  pDecal->mvDetailAmount = apElement->GetAttributeVector3f("DetailAmount", pDecal->mvDetailAmount);
  pDecal->mfHeightMapScale = apElement->GetAttributeFloat("HeightMapScale", 0);
  return pDecal;
}

// Must run after LoadTerrain, since without a stored height map it does nothing. Content is either
// grouped under "Sections" or placed directly in the element, which is then treated as the one
// section. The collision body is requested at the end even if no decals or undergrowth were found.
void iVykeMapLoader::LoadTerrainSections(cWorld* apWorld, cXmlElement* apElement) {
  cTerrain* pTerrain = apWorld ? apWorld->GetTerrain() : nullptr;
  if (pTerrain == nullptr || pTerrain->mpHeightMap == nullptr || apElement == nullptr) return;
  std::vector<cXmlElement*> vSections;
  if (cXmlElement* pSections = apElement->GetFirstElement("Sections")) {
    for (cXmlNodeListIterator it = pSections->GetChildIterator(); it.HasNext();)
      if (cXmlElement* pSection = it.Next()->ToElement()) vSections.push_back(pSection);
  } else {
    vSections.push_back(apElement);
  }
  for (cXmlElement* pSection : vSections) {
    // The file tables are new for each section because indices are local to it: index 0 in two
    // sections may name different files. Each table has to be read before the elements that index
    // into it.
    std::vector<tString> vDecalFiles;
    ReadFileIndexTable(pSection, "TerrainDecals", vDecalFiles, "Path");
    if (cXmlElement* pDecals = pSection->GetFirstElement("Decals"))
      for (cXmlNodeListIterator it = pDecals->GetChildIterator(); it.HasNext();)
        if (cXmlElement* pDecal = it.Next()->ToElement()) LoadTerrainDecal(pDecal, pTerrain, vDecalFiles);
    std::vector<tString> vUndergrowthFiles;
    ReadFileIndexTable(pSection, "UndergrowthMaterials", vUndergrowthFiles, "Path");
    // The children of this element are the areas. When a map has no "Sections", this is the same
    // lookup by which LoadTerrainProperties finds the fade and grid attributes, so one
    // "Undergrowth" element can carry both.
    if (cXmlElement* pAreas = pSection->GetFirstElement("Undergrowth"))
      for (cXmlNodeListIterator it = pAreas->GetChildIterator(); it.HasNext();)
        if (cXmlElement* pArea = it.Next()->ToElement())
          CreateUndergrowthAreaFromElement(pArea, pTerrain, GetResources(), vUndergrowthFiles);
  }
  CreateTerrainBody(apWorld);
}

// Unit size and maximum height go into the shape, so the terrain's properties must be set before
// this is called. Without a physics world, or if the shape or body cannot be created, the terrain
// is left without a new body and nothing is logged here.
void iVykeMapLoader::CreateTerrainBody(cWorld* apWorld) {
  cTerrain* pTerrain = apWorld ? apWorld->GetTerrain() : nullptr;
  if (pTerrain == nullptr || pTerrain->mpHeightMap == nullptr) return;
  // The collision body: one physics material per height-map texel.
  iPhysicsWorld* pPhysics = apWorld->GetPhysicsWorld();
  if (pPhysics == nullptr) return;
  const cVector2l vSize = pTerrain->mpHeightMap->GetSize();
  // Each side is widened before the multiplication, since a 32-bit int product would overflow for
  // a 65536 by 65536 map. Every entry starts as material 0 until GeneratePhysicsMaterialMap fills
  // the buffer.
  std::vector<unsigned char> vMaterials(static_cast<size_t>(vSize.x) * static_cast<size_t>(vSize.y), 0);
  pTerrain->GeneratePhysicsMaterialMap(vMaterials.data(), vSize, pPhysics);
  cVector3f vOffset(0, 0, 0);
  iCollideShape* pShape = pPhysics->CreateHeightMapShape(pTerrain->mpHeightMap, pTerrain->GetUnitSize(),
                                                         pTerrain->GetMaxHeight(), vMaterials, vOffset);
  if (pShape == nullptr) return;
  iPhysicsBody* pBody = pPhysics->CreateBody("Terrain", pShape, 0);
  if (pBody == nullptr) return;
  // Uses the same offset variable that was passed to the shape creation, so that body and shape
  // agree on where the terrain lies.
  pBody->SetPosition(vOffset);
  pBody->SetIsStatic(true);
  pTerrain->SetPhysicsBody(pBody);
}

}  // namespace vyke
