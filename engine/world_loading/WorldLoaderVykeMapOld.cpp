/*
 * Turns one XML map document into a world: settings, terrain, static geometry, detail meshes and
 * entities, in that order. LoadMapContents drives the load: it first fills the file tables,
 * because later steps look up files through them, and then asks the cache whether the static part
 * still has to be built. The section loaders each fetch "MapContents" again from the document and
 * run a reader from the base class over one child list. The state they share is the three file
 * tables of this class and the world, flags and cache result held by the base.
 */
#include "engine/world_loading/WorldLoaderVykeMapOld.h"

#include <tuple>

#include "engine/graphics/TextureAnimation.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

// The value is in milliseconds, as the log lines print it. It is unsigned, so timings are taken as
// end minus start.
uint32_t Now() { return cSystem::GetApplicationTime(); }

// Calls aFunc for every child element of the contents' element of that name.
template <class F>
void ForEachChild(cXmlElement* apContents, const char* asName, F&& aFunc) {
  // Null contents and a missing list both end in no calls, so callers can pass the result of
  // GetContents without testing it.
  cXmlElement* pList = apContents ? apContents->GetFirstElement(asName) : nullptr;
  if (pList == nullptr) return;
  // A node that is not an element gives null from ToElement and is skipped. The names of the
  // children are not checked, so aFunc receives whatever elements the list holds.
  for (cXmlNodeListIterator it = pList->GetChildIterator(); it.HasNext();)
    if (cXmlElement* pChild = it.Next()->ToElement()) aFunc(pChild);
}

}  // namespace

cWorldLoaderVykeMapOld::cWorldLoaderVykeMapOld() { AddSupportedExtension("map"); }

cWorldLoaderVykeMapOld::~cWorldLoaderVykeMapOld() = default;

// Compares modification dates only and opens neither file.
bool cWorldLoaderVykeMapOld::IsCacheOutOfDate(const tWString& asMapPath, const tWString& asCachePath) const {
  const cDate map = cSystem::FileModifiedDate(asMapPath);
  const cDate cache = cSystem::FileModifiedDate(asCachePath);
  // The tuples compare from left to right, and the first differing field decides. A map of 1 March
  // 00:00:00 is newer than a cache of 28 February 23:59:59 of the same year, because month 3 beats
  // month 2 before the day is looked at. Equal dates give false, so a cache written in the same
  // second as the map counts as current.
  return std::tie(map.year, map.month, map.month_day, map.hours, map.minutes, map.seconds) >
         std::tie(cache.year, cache.month, cache.month_day, cache.hours, cache.minutes, cache.seconds);
}

// Only the file name is taken from the given world here, and the result comes from a full LoadMap.
// The caller therefore has to switch to the returned pointer.
cWorld* cWorldLoaderVykeMapOld::ReloadMap(cWorld* apWorld, int alFlags, iWorldStreamerListener* apListener) {
  if (apWorld == nullptr) return nullptr;
  return LoadMap(apWorld->GetFileName(), alFlags, apListener);
}

cXmlElement* cWorldLoaderVykeMapOld::GetMapData(iXmlDocument* apDocument) {
  if (apDocument == nullptr) return nullptr;
  // The document is its own root element, so it can be returned as the element itself.
  if (apDocument->GetValue() == "MapData") return apDocument;
  // As the editor writes the format: "MapData" under a root "Map".
  return apDocument->GetValue() == "Map" ? apDocument->GetFirstElement("MapData") : nullptr;
}

// A null document passes through GetMapData as null, so the callers need one test on the result.
cXmlElement* cWorldLoaderVykeMapOld::GetContents(iXmlDocument* apDocument) {
  cXmlElement* pData = GetMapData(apDocument);
  return pData ? pData->GetFirstElement("MapContents") : nullptr;
}

cXmlElement* cWorldLoaderVykeMapOld::GetSettingsElement(iXmlDocument* apDocument) {
  cXmlElement* pContents = GetContents(apDocument);
  // The choice is all or nothing. One attribute on "MapContents" is enough to make it the source,
  // and "MapData" is then not consulted for the missing ones. Null contents are returned as null
  // and do not fall back.
  if (pContents == nullptr || !pContents->GetAttributes().empty()) return pContents;
  // The editor writes the level settings on "MapData"; "MapContents" then has none.
  return GetMapData(apDocument);
}

// Has to run before objects are created, since static objects, decals and entities are each handed
// their own table to find their files. The static object table is also what GetSourceFiles
// returns.
void cWorldLoaderVykeMapOld::LoadFileIndexTables(cXmlElement* apContents) {
  ReadFileIndexTable(apContents, "Decals", mvDecalFiles, "Path");
  ReadFileIndexTable(apContents, "Entities", mvEntityFiles, "Path");
  ReadFileIndexTable(apContents, "StaticObjects", mvStaticObjectFiles, "Path");
}

// Plain values are written even when their attribute is absent, so a missing attribute gives the
// default and not the world's earlier value. Textures differ: they are set only when a name is
// given and the texture could be created.
void cWorldLoaderVykeMapOld::LoadContentsSettings(cXmlElement* apContents, cWorld* apWorld) {
  if (apContents == nullptr || apWorld == nullptr) return;
  cXmlElement* c = apContents;
  apWorld->SetFogActive(c->GetAttributeBool("FogActive", false));
  apWorld->SetFogColor(c->GetAttributeColor("FogColor", cColor(1, 1, 1, 1)));
  apWorld->SetFogFalloffExp(c->GetAttributeFloat("FogFalloffExp", 1));
  apWorld->SetFogStart(c->GetAttributeFloat("FogStart", 0));
  apWorld->SetFogEnd(c->GetAttributeFloat("FogEnd", 0));
  // Culling is the one fog switch that is on when the attribute is missing.
  apWorld->SetFogCulling(c->GetAttributeBool("FogCulling", true));
  apWorld->SetFogUnderwater(c->GetAttributeBool("FogUnderwater", false));
  apWorld->SetFogNoise(c->GetAttributeFloat("FogNoiseStrength", 0));
  apWorld->SetFogNoiseCameraMovement(c->GetAttributeFloat("FogNoiseCameraMovement", 0.25f));
  apWorld->SetFogNoiseSize(c->GetAttributeFloat("FogNoiseSize", 8));
  apWorld->SetFogTurbulence(c->GetAttributeVector3f("FogNoiseTurbulence", cVector3f(0.5f, 0.5f, 0.5f)));
  apWorld->SetFogUseSkybox(c->GetAttributeBool("FogUseSkybox", false));
  apWorld->SetFogBrightness(c->GetAttributeFloat("FogBrightness", 1));
  apWorld->SetSkyBoxActive(c->GetAttributeBool("SkyBoxActive", false));
  apWorld->SetSkyBoxColor(c->GetAttributeColor("SkyBoxColor", cColor(1, 1, 1, 1)));
  apWorld->SetSkyBoxBrightness(c->GetAttributeFloat("SkyBoxBrightness", 1));

  // Without resources or a texture manager this stays null. The texture steps below are then
  // skipped while the plain settings still apply.
  cTextureManager* pTextures = GetResources() ? GetResources()->GetTextureManager() : nullptr;
  if (cLightDirectional* pLight = apWorld->GetDirectionalLight()) {
    // World and light each keep an active switch. Both get the same value so that they cannot
    // disagree after a load.
    const bool bActive = c->GetAttributeBool("DirLightActive", false);
    apWorld->SetDirectionalLightActive(bActive);
    pLight->SetActive(bActive);
    pLight->SetAutoShadowSliceSettings(true);
    pLight->SetAutoShadowSliceLogTerm(c->GetAttributeFloat("DirLightAutoShadowSliceLogTerm", 0.9f));
    pLight->SetShadowCasterDistance(c->GetAttributeFloat("DirLightShadowCasterDist", 35));
    pLight->SetBrightness(c->GetAttributeFloat("DirLightBrightness", 1));
    pLight->SetDirection(c->GetAttributeVector3f("DirLightDirection", cVector3f(0, -1, 0)));
    pLight->SetAmbientColorGround(c->GetAttributeColor("DirLightGroundCol", cColor(0, 0, 0, 0)));
    pLight->SetAmbientColorSky(c->GetAttributeColor("DirLightSkyCol", cColor(0, 0, 0, 0)));
    pLight->SetDiffuseColor(c->GetAttributeColor("DirLightDiffuseColor", cColor(1, 1, 1, 1)));
    pLight->SetCastShadows(c->GetAttributeBool("DirLightCastShadows", false));
    pLight->SetShadowMapBlurAmount(c->GetAttributeFloat("DirLightShadowBlurAmount", 6));
    const tString sGobo = c->GetAttributeString("DirLightGobo", "");
    // The mode is needed before the texture, because it decides below whether the name is loaded
    // as an animation or as a single 2D image.
    const eTextureAnimMode mode = StringToTextureAnimMode(c->GetAttributeString("DirLightGoboAnimMode", ""));
    pLight->SetGoboAnimMode(mode);
    pLight->SetGoboAnimFrameTime(c->GetAttributeFloat("DirLightGoboAnimFrameTime", 1));
    pLight->SetGoboAnimStartTime(c->GetAttributeFloat("DirLightGoboAnimStartTime", 0));
    pLight->SetGoboScale(c->GetAttributeVector2f("DirLightGoboScale", cVector2f(1, 1)));
    if (!sGobo.empty() && pTextures) {
      iTexture* pTexture =
          mode != eTextureAnimMode_None
              ? pTextures->CreateAnim(sGobo, true, eTextureType_2D, eTextureUsage_Normal, 0, false)
              : pTextures->Create2D(sGobo, true, eTextureType_2D, eTextureUsage_Normal, 0, false);
      // When creation fails, the light keeps the gobo it had.
      if (pTexture) pLight->SetGoboTexture(pTexture);
    }
  }
  if (pTextures) {
    const tString sSky = c->GetAttributeString("SkyBoxTexture", "");
    if (!sSky.empty())
      if (iTexture* pTexture = pTextures->CreateCubeMap(sSky, true, eTextureUsage_Normal, 0, false))
        apWorld->SetSkyBox(pTexture, true);
    const tString sFogSky = c->GetAttributeString("FogSkyBoxTexture", "");
    if (!sFogSky.empty())
      if (iTexture* pTexture = pTextures->CreateCubeMap(sFogSky, true, eTextureUsage_Normal, 0, false))
        apWorld->SetFogSkyboxTexture(pTexture);
  }
  // The container is optional. Without one the range is dropped, and the detail meshes are loaded
  // later by LoadMapContents.
  if (cDetailMeshContainer* pDetails = apWorld->GetDetailMeshes())
    pDetails->SetMaxRange(c->GetAttributeFloat("DetailMeshMaxRange", 50));
  apWorld->SetDistanceCullActive(c->GetAttributeBool("DistanceCullingActive", false));
  apWorld->SetDistanceCullMinRange(c->GetAttributeFloat("DistanceCullingMinRange", 0));
  apWorld->SetDistanceCullRandomSize(c->GetAttributeFloat("DistanceCullingRandomSize", 0.05f));
  apWorld->SetDistanceCullScreenSize(c->GetAttributeFloat("DistanceCullingScreenSize", 0.25f));
  // Exposure and white cut go through the fading setters, while the key between them is set
  // directly.
  apWorld->FadeToneMappingExposure(c->GetAttributeFloat("ToneMappingExposure", 0), 0.5f);
  apWorld->SetToneMappingKey(c->GetAttributeFloat("ToneMappingKey", 0.5f));
  apWorld->FadeToneMappingWhiteCut(c->GetAttributeFloat("ToneMappingWhiteCut", 3.2f), 0.5f);
  const tString sGrading = c->GetAttributeString("ColorGradingTexture", "");
  if (!sGrading.empty() && pTextures)
    if (iTexture* pTexture = pTextures->Create3D(sGrading, false, eTextureUsage_Normal, 0, false))
      apWorld->SetDefaultGradingTexture(pTexture);
}

// Both timer pointers are written without a test, so they must not be null. Each timed step
// overwrites them, and after the call they hold the values of the last step that ran.
bool cWorldLoaderVykeMapOld::LoadMapContents(iXmlDocument* apDocument, bool abLog, uint32_t* apTimerStart,
                                             uint32_t* apTimerResult) {
  cXmlElement* pContents = GetContents(apDocument);
  // Leaves before the generation counter or the world is touched, so a document without contents
  // fails without side effects here.
  if (pContents == nullptr) return false;
  ++glMapLoadGeneration;
  // Comes before the cache is read and before any object is built, because both depend on file
  // tables that belong to this map.
  LoadFileIndexTables(pContents);
  LoadContentsSettings(GetSettingsElement(apDocument), mpWorld);
  // This reader gets the contents element itself, not the settings element, which can be
  // "MapData".
  LoadGlobalSettings(mpWorld, pContents);

  if (cXmlElement* pTerrain = pContents->GetFirstElement("Terrain")) {
    *apTimerStart = Now();
    LoadTerrain(mpWorld, pTerrain, cString::SetFileExt(mpWorld->GetName(), ""));
    LoadTerrainSections(mpWorld, pTerrain);
    *apTimerResult = Now() - *apTimerStart;
    if (abLog) Log("  Terrain: %d ms\n", static_cast<int>(*apTimerResult));
  }
  // The list of extra source paths is empty because the map has no track files beside it.
  ReadMapCache(apDocument->GetPath(), {});
  // Tested after ReadMapCache. When the static part came from the cache, building it from the
  // document as well would create it twice.
  if (!mbBodiesFromCache) {
    *apTimerStart = Now();
    LoadStaticGeometry(apDocument);
    *apTimerResult = Now() - *apTimerStart;
    if (abLog) Log("  Static Objects: %d ms\n", static_cast<int>(*apTimerResult));
  }
  if (cXmlElement* pDetails = pContents->GetFirstElement("DetailMeshes")) {
    *apTimerStart = Now();
    LoadDetailMeshes(mpWorld, pDetails);
    *apTimerResult = Now() - *apTimerStart;
    if (abLog) Log(" Detail Meshes: %d ms\n", static_cast<int>(*apTimerResult));
  }
  // The flag leaves out the entities and their connections, but the occlusion planes below are
  // still loaded.
  if ((mlLoadFlags & eVykeMapLoadFlag_NoEntitiesOrOthers) == 0) {
    *apTimerStart = Now();
    LoadEntities(pContents);
    *apTimerResult = Now() - *apTimerStart;
    if (abLog) Log("  Entities: %d ms\n", static_cast<int>(*apTimerResult));
  }
  LoadOcclusionPlanes(mpWorld, pContents);
  // The old format keeps its areas in the map file itself.
  mpWorld->SetAreaFilePath(apDocument->GetPath());
  // Terrain and detail meshes are optional, so a map without them still counts as loaded.
  return true;
}

void cWorldLoaderVykeMapOld::LoadEntities(cXmlElement* apContents) {
  cMeshManager* pMeshes = GetResources() ? GetResources()->GetMeshManager() : nullptr;
  // The override needs both the load flag and a mesh manager. The one variable guards switching on
  // and off, which keeps the two calls paired.
  const bool bOverride = (mlLoadFlags & eVykeMapLoadFlag_OverrideEntityMaterials) != 0 && pMeshes;
  if (bOverride) pMeshes->SetMaterialOverrideActive(true);
  cMapObjectConnections connections;
  ForEachChild(apContents, "Entities", [&](cXmlElement* apObject) {
    // The null stands where the split loader passes its list of particle systems, so none are
    // collected for this format.
    CreateMapObject(mpWorld, apObject, mvEntityFiles, mlLoadFlags, &connections.mvBillboards, nullptr,
                    &connections.mvLightMasks);
  });
  // Runs after the loop, when the objects of the list exist, so that a connection does not depend
  // on the order in the file.
  AttachConnections(mpWorld, connections, false);
  // Left on, the override would also reach meshes loaded after the entities.
  if (bOverride) pMeshes->SetMaterialOverrideActive(false);
}

// Null stands both for missing contents and for a map without combo areas.
cXmlElement* cWorldLoaderVykeMapOld::LoadStaticComboAreas(iXmlDocument* apDocument) {
  cXmlElement* pContents = GetContents(apDocument);
  return pContents ? pContents->GetFirstElement("StaticComboAreas") : nullptr;
}

void cWorldLoaderVykeMapOld::LoadStaticObjectsSection(iXmlDocument* apDocument,
                                                      std::vector<cMeshEntity*>& avTempEntities,
                                                      cRenderableContainer_BoxTree* apBoxTree,
                                                      cRenderableContainer_CustomArea* apAreas) {
  // The indices in the objects refer to the table filled by LoadFileIndexTables, so that call must
  // have come first.
  ForEachChild(GetContents(apDocument), "StaticObjects", [&](cXmlElement* apObject) {
    LoadStaticObject(apObject, mvStaticObjectFiles, avTempEntities, apBoxTree, apAreas);
  });
}

void cWorldLoaderVykeMapOld::LoadPrimitivesSection(iXmlDocument* apDocument,
                                                   std::vector<cMeshEntity*>& avTempEntities,
                                                   cRenderableContainer_BoxTree* apBoxTree,
                                                   cRenderableContainer_CustomArea* apAreas) {
  // Primitives get no file table, unlike static objects and decals.
  ForEachChild(GetContents(apDocument), "Primitives",
               [&](cXmlElement* apObject) { LoadPrimitive(apObject, avTempEntities, apBoxTree, apAreas); });
}

void cWorldLoaderVykeMapOld::LoadDecalsSection(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                                               cRenderableContainer_BoxTree* apBoxTree,
                                               cRenderableContainer_CustomArea* apAreas) {
  // Tested first, so a fast load does not walk the decal list at all.
  if (mlLoadFlags & eVykeMapLoadFlag_FastNoDecals) return;
  ForEachChild(GetContents(apDocument), "Decals", [&](cXmlElement* apObject) {
    LoadDecal(apObject, mvDecalFiles, avTempEntities, apBoxTree, apAreas);
  });
}

void cWorldLoaderVykeMapOld::LoadStaticObjectBatches(iXmlDocument* apDocument,
                                                     std::vector<cMeshEntity*>& avTempEntities,
                                                     cRenderableContainer_BoxTree* apBoxTree,
                                                     cRenderableContainer_CustomArea* apAreas) {
  // Each child is one whole batch and is passed on as it is, without a file table.
  ForEachChild(GetContents(apDocument), "StaticObjectCombos", [&](cXmlElement* apBatch) {
    LoadStaticObjectBatch(apBatch, avTempEntities, apBoxTree, apAreas);
  });
}

}  // namespace vyke
