/*
 * Loads a map whose main XML file holds the global settings while the content lies in track files
 * beside it. GetTrackPath names a track, OpenTrackDocument parses it once per load, and the
 * section loaders feed its elements to the base class readers. A full load and a streamed load
 * build the static part unless the cache supplies it. A reload works on the existing world and
 * rebuilds terrain, static geometry and detail meshes only where a track is newer than the world's
 * load date. Parsed tracks live until ClearLoadedData, which has to come after the last use of
 * their elements.
 */
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"

#include <tuple>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/world_loading/WorldStreamer.h"

namespace vyke {

namespace {

constexpr int kMapErrorLabel = eLogLabel_Scene | eLogLabel_Resources;  // 160

// The object tracks the entity step reads after the entities and areas, in this order.
const char* const kObjectTracks[] = {"Billboard", "ExposureArea", "FogArea", "Light",
                                     "LightMask", "ParticleSystem", "Sound", "LensFlare"};

// The first differing field decides, from year down to seconds: 1 January 2021 is later than 31
// December 2020 because the year is compared first. Equal dates give false, so a file stamped in
// the same second does not count as changed.
bool DateIsLater(const cDate& aA, const cDate& aB) {
  return std::tie(aA.year, aA.month, aA.month_day, aA.hours, aA.minutes, aA.seconds) >
         std::tie(aB.year, aB.month, aB.month_day, aB.hours, aB.minutes, aB.seconds);
}

// Calls aFunc for every "Section" of the track, or for its root when it has none.
template <class F>
void ForEachSection(cXmlElement* apRoot, F&& aFunc) {
  // A track without sections is treated as one section, so the callbacks read "Objects" and the
  // file table from the root in the same way.
  if (apRoot->GetFirstElement("Section") == nullptr) {
    aFunc(apRoot);
    return;
  }
  // Once there is one "Section", the child elements are passed on without a check of their names.
  // The callbacks that create objects return when an element has no "Objects".
  for (cXmlNodeListIterator it = apRoot->GetChildIterator(); it.HasNext();)
    if (cXmlElement* pChild = it.Next()->ToElement()) aFunc(pChild);
}

uint32_t Now() { return cSystem::GetApplicationTime(); }

}  // namespace

cWorldLoaderVykeMapSplit::cWorldLoaderVykeMapSplit() { AddSupportedExtension("vkm"); }

cWorldLoaderVykeMapSplit::~cWorldLoaderVykeMapSplit() = default;

// The track name is appended to the full file name, extension included: "town.vkm" and "Light"
// give "town.vkm_Light". A path that already ends in an underscore gets no second one, so
// "town.vkm_" gives the same result.
tWString cWorldLoaderVykeMapSplit::GetTrackPath(const tWString& asMainFile, const tString& asTrack) {
  tWString sPath = asMainFile;
  if (sPath.empty() || sPath.back() != u'_') sPath += u'_';
  return sPath + cString::To16Char(asTrack);
}

// Null means that the file is missing, that there are no resources or that parsing failed. The
// returned document belongs to this loader, so callers must not delete it or keep it beyond
// ClearLoadedData.
iXmlDocument* cWorldLoaderVykeMapSplit::OpenTrackDocument(iXmlDocument* apMainDocument, const tString& asTrack) {
  const tWString sPath = GetTrackPath(apMainDocument->GetPath(), asTrack);
  // A track read earlier in the same load is parsed once.
  auto itOpen = mmapOpenTracks.find(sPath);
  // Static objects rely on this: their track is opened once for the file tables and again for the
  // objects. Failed opens are not remembered and are tried again on the next call.
  if (itOpen != mmapOpenTracks.end()) return itOpen->second;
  // A missing track is a normal case and is not logged. The map then simply has no content of that
  // kind.
  if (!cSystem::FileExists(sPath) || GetResources() == nullptr) return nullptr;
  std::unique_ptr<iXmlDocument> pDoc(GetResources()->CreateXmlDocument(""));
  if (pDoc == nullptr || !pDoc->CreateFromFile(sPath)) return nullptr;
  mvTrackDocuments.push_back(std::move(pDoc));
  // The vector owns the documents and the map holds plain pointers to them. Growth of the vector
  // moves the owning pointers but not the documents, so the stored addresses stay valid.
  mmapOpenTracks[sPath] = mvTrackDocuments.back().get();
  return mvTrackDocuments.back().get();
}

// The reference date is the one ReloadMap stamps on the world at its end, so the question is
// whether the track changed since the last load.
bool cWorldLoaderVykeMapSplit::IsTrackNewerThanWorld(iXmlDocument* apMainDocument, const tString& asTrack,
                                                     cWorld* apWorld) const {
  const tWString sPath = GetTrackPath(apMainDocument->GetPath(), asTrack);
  // A track that does not exist is never newer, so it causes no rebuild by itself.
  if (!cSystem::FileExists(sPath)) return false;
  return DateIsLater(cSystem::FileModifiedDate(sPath), apWorld->GetLoadDate());
}

// One later track is enough to reject the cache. The date of the main file plays no part, because
// the static geometry comes from the tracks.
bool cWorldLoaderVykeMapSplit::IsCacheOutOfDate(const tWString& asMapPath, const tWString& asCachePath) const {
  const cDate cacheDate = cSystem::FileModifiedDate(asCachePath);
  // The same five tracks are named in ReadMapCacheOfTracks and ReloadMapContents. A new track that
  // feeds the static geometry has to be added in each place, or changes to it would go unnoticed
  // there.
  for (const char* sTrack : {"StaticObject", "Decal", "Primitive", "StaticComboArea", "StaticObjectBatches"})
    if (DateIsLater(cSystem::FileModifiedDate(GetTrackPath(asMapPath, sTrack)), cacheDate)) return true;
  return false;
}

// Both containers must be emptied together, since a map entry left behind would point to a
// destroyed document. The file tables are kept, so GetSourceFiles still answers afterwards.
void cWorldLoaderVykeMapSplit::ClearLoadedData() {
  mmapOpenTracks.clear();
  mvTrackDocuments.clear();
}

// ---- Global settings ----

void cWorldLoaderVykeMapSplit::LoadFogSkyDirLightSettings(iXmlDocument* apMainDocument, cWorld* apWorld) {
  cXmlElement* pSettings = apMainDocument->GetFirstElement("GlobalSettings");
  // Without "GlobalSettings" the world keeps its values. The same holds for each group below: a
  // missing element changes nothing, while an element that lacks an attribute writes the default.
  if (pSettings == nullptr || apWorld == nullptr) return;

  if (cXmlElement* pFog = pSettings->GetFirstElement("Fog")) {
    apWorld->SetFogActive(pFog->GetAttributeBool("Active", false));
    apWorld->SetFogColor(pFog->GetAttributeColor("Color", cColor(1, 1, 1, 1)));
    apWorld->SetFogFalloffExp(pFog->GetAttributeFloat("FalloffExp", 1));
    apWorld->SetFogStart(pFog->GetAttributeFloat("FadeStart", 0));
    apWorld->SetFogEnd(pFog->GetAttributeFloat("FadeEnd", 0));
    apWorld->SetFogCulling(pFog->GetAttributeBool("Culling", true));
    apWorld->SetFogUnderwater(pFog->GetAttributeBool("Underwater", false));
    apWorld->SetFogNoise(pFog->GetAttributeFloat("NoiseStrength", 0));
    apWorld->SetFogNoiseCameraMovement(pFog->GetAttributeFloat("NoiseCameraMovement", 0.25f));
    apWorld->SetFogNoiseSize(pFog->GetAttributeFloat("NoiseSize", 8));
    apWorld->SetFogTurbulence(pFog->GetAttributeVector3f("NoiseTurbulence", cVector3f(0.5f, 0.5f, 0.5f)));
    apWorld->SetFogUseSkybox(pFog->GetAttributeBool("UseSkybox", false));
    apWorld->SetFogBrightness(pFog->GetAttributeFloat("Brightness", 1));
    // This switch and the secondary fog are read here but not by the single-file loader. Fog is
    // applied after the fog areas unless the map says otherwise.
    apWorld->SetFogApplyAfterFogAreas(pFog->GetAttributeBool("ApplyAfterFogAreas", true));
    apWorld->SetSecondaryFogActive(pFog->GetAttributeBool("SecondaryActive", false));
    apWorld->SetSecondaryFogColor(pFog->GetAttributeColor("SecondaryColor", cColor(1, 1, 1, 1)));
    apWorld->SetSecondaryFogFalloffExp(pFog->GetAttributeFloat("SecondaryFalloffExp", 1));
    apWorld->SetSecondaryFogStart(pFog->GetAttributeFloat("SecondaryFadeStart", 0));
    apWorld->SetSecondaryFogEnd(pFog->GetAttributeFloat("SecondaryFadeEnd", 0));
  }

  cLightDirectional* pLight = apWorld->GetDirectionalLight();
  if (cXmlElement* pDir = pSettings->GetFirstElement("DirLight"); pDir && pLight) {
    // World and light each have an active switch, and both are set from one value so that they
    // stay in step.
    const bool bActive = pDir->GetAttributeBool("Active", false);
    apWorld->SetDirectionalLightActive(bActive);
    pLight->SetActive(bActive);
    // Turned on for every map with a "DirLight" element; the file has no say in it.
    pLight->SetAutoShadowSliceSettings(true);
    pLight->SetShadowCasterDistance(pDir->GetAttributeFloat("ShadowCasterDist", 35));
    pLight->SetBrightness(pDir->GetAttributeFloat("Brightness", 1));
    pLight->SetDirection(pDir->GetAttributeVector3f("Direction", cVector3f(0, -1, 0)));
    pLight->SetAmbientColorGround(pDir->GetAttributeColor("GroundCol", cColor(0, 0, 0, 0)));
    pLight->SetAmbientColorSky(pDir->GetAttributeColor("SkyCol", cColor(0, 0, 0, 0)));
    pLight->SetDiffuseColor(pDir->GetAttributeColor("DiffuseColor", cColor(1, 1, 1, 1)));
    pLight->SetCastShadows(pDir->GetAttributeBool("CastShadows", false));
    pLight->SetShadowMapBlurAmount(pDir->GetAttributeFloat("ShadowBlurAmount", 6));
  }

  if (cXmlElement* pCull = pSettings->GetFirstElement("DistanceCulling")) {
    apWorld->SetDistanceCullActive(pCull->GetAttributeBool("Active", false));
    apWorld->SetDistanceCullMinRange(pCull->GetAttributeFloat("MinRange", 0));
    apWorld->SetDistanceCullRandomSize(pCull->GetAttributeFloat("RandomSize", 0.05f));
    apWorld->SetDistanceCullScreenSize(pCull->GetAttributeFloat("ScreenSize", 0.25f));
  }

  if (cXmlElement* pPost = pSettings->GetFirstElement("PostEffects")) {
    // Exposure and white cut use the fading setters, while the key is set at once.
    apWorld->FadeToneMappingExposure(pPost->GetAttributeFloat("ToneMappingExposure", 0), 0.5f);
    apWorld->SetToneMappingKey(pPost->GetAttributeFloat("ToneMappingKey", 0.5f));
    apWorld->FadeToneMappingWhiteCut(pPost->GetAttributeFloat("ToneMappingWhiteCut", 3.2f), 0.5f);
  }
}

// Kept apart from the plain settings because it needs the texture manager. Both loading and
// reloading call it right after LoadFogSkyDirLightSettings.
void cWorldLoaderVykeMapSplit::LoadGlobalSettingsTextures(iXmlDocument* apMainDocument, cWorld* apWorld) {
  cXmlElement* pSettings = apMainDocument->GetFirstElement("GlobalSettings");
  cTextureManager* pTextures = GetResources() ? GetResources()->GetTextureManager() : nullptr;
  // The sky box switch, colour and brightness are also set in this method, so they too depend on a
  // texture manager being there.
  if (pSettings == nullptr || apWorld == nullptr || pTextures == nullptr) return;

  if (cXmlElement* pFog = pSettings->GetFirstElement("Fog")) {
    const tString sTexture = pFog->GetAttributeString("SkyBoxTexture", "");
    // An empty name, like a texture that cannot be created, leaves the world's present fog sky box
    // in place.
    if (!sTexture.empty()) {
      if (iTexture* pTexture = pTextures->CreateCubeMap(sTexture, true, eTextureUsage_Normal, 0, false))
        apWorld->SetFogSkyboxTexture(pTexture);
    }
  }
  if (cXmlElement* pSky = pSettings->GetFirstElement("SkyBox")) {
    apWorld->SetSkyBoxActive(pSky->GetAttributeBool("Active", false));
    apWorld->SetSkyBoxColor(pSky->GetAttributeColor("Color", cColor(1, 1, 1, 1)));
    apWorld->SetSkyBoxBrightness(pSky->GetAttributeFloat("Brightness", 1));
    const tString sTexture = pSky->GetAttributeString("Texture", "");
    if (!sTexture.empty()) {
      if (iTexture* pTexture = pTextures->CreateCubeMap(sTexture, true, eTextureUsage_Normal, 0, false))
        apWorld->SetSkyBox(pTexture, true);
    }
  }
  cLightDirectional* pLight = apWorld->GetDirectionalLight();
  if (cXmlElement* pDir = pSettings->GetFirstElement("DirLight"); pDir && pLight) {
    const tString sGobo = pDir->GetAttributeString("Gobo", "");
    // The animation settings and the scale are applied only together with a named gobo. Without
    // one, the light keeps what it had.
    if (!sGobo.empty()) {
      const eTextureAnimMode mode = StringToTextureAnimMode(pDir->GetAttributeString("GoboAnimMode", ""));
      pLight->SetGoboAnimMode(mode);
      pLight->SetGoboAnimFrameTime(pDir->GetAttributeFloat("GoboAnimFrameTime", 1));
      pLight->SetGoboAnimStartTime(pDir->GetAttributeFloat("GoboAnimStartTime", 0));
      pLight->SetGoboScale(pDir->GetAttributeVector2f("GoboScale", cVector2f(1, 1)));
      // The mode read above picks the call: an animation is loaded through CreateAnim, and mode
      // none loads a single 2D image.
      iTexture* pTexture =
          mode != eTextureAnimMode_None
              ? pTextures->CreateAnim(sGobo, true, eTextureType_2D, eTextureUsage_Normal, 0, false)
              : pTextures->Create2D(sGobo, true, eTextureType_2D, eTextureUsage_Normal, 0, false);
      if (pTexture) pLight->SetGoboTexture(pTexture);
    }
  }
  if (cXmlElement* pPost = pSettings->GetFirstElement("PostEffects")) {
    const tString sTexture = pPost->GetAttributeString("ColorGradingTexture", "");
    if (!sTexture.empty()) {
      if (iTexture* pTexture = pTextures->Create3D(sTexture, false, eTextureUsage_Normal, 0, false))
        apWorld->SetDefaultGradingTexture(pTexture);
    }
  }
}

void cWorldLoaderVykeMapSplit::LoadIrradianceSets(cXmlElement* apElement, cWorld* apWorld) {
  for (cXmlNodeListIterator it = apElement->GetChildIterator(); it.HasNext();) {
    cXmlElement* pSet = it.Next()->ToElement();
    if (pSet == nullptr) continue;
    const tString sName = pSet->GetAttributeString("Name", "");
    // A set is known by its name, so an unnamed one is skipped. The priority is 0 when the file
    // gives none.
    if (!sName.empty()) apWorld->AddIrradianceSet(sName, pSet->GetAttributeInt("Priority", 0));
  }
}

// ---- Contents ----

void cWorldLoaderVykeMapSplit::ReadMapCacheOfTracks(iXmlDocument* apDocument) {
  // For "town.vkm" the list starts with "town.vkm_StaticObject". Paths are listed whether or not
  // the files exist.
  std::vector<tWString> vStaticTracks;
  for (const char* sTrack : {"StaticObject", "Decal", "StaticComboArea", "Primitive", "StaticObjectBatches"})
    vStaticTracks.push_back(GetTrackPath(apDocument->GetPath(), sTrack));
  // The source check of the cache needs this map's file tables, not an earlier load's.
  ReadStaticObjectFileTables(apDocument);
  // Callers test mbBodiesFromCache after this to learn whether the static geometry still has to be
  // built.
  ReadMapCache(apDocument->GetPath(), vStaticTracks);
}

// There is no failing path: a missing track only means missing content, and the result is true.
// The timer pointers are written without a test and must not be null.
bool cWorldLoaderVykeMapSplit::LoadMapContents(iXmlDocument* apDocument, bool abLog, uint32_t* apTimerStart,
                                               uint32_t* apTimerResult) {
  ++glMapLoadGeneration;
  LoadFogSkyDirLightSettings(apDocument, mpWorld);
  LoadGlobalSettingsTextures(apDocument, mpWorld);
  // Takes the document itself as the element, since the settings lie directly under its root.
  LoadGlobalSettings(mpWorld, apDocument);

  LoadTerrainTrack(apDocument, abLog, apTimerStart, apTimerResult);

  ReadMapCacheOfTracks(apDocument);
  // When the cache supplied the static part, building it from the tracks too would create it a
  // second time.
  if (!mbBodiesFromCache) {
    *apTimerStart = Now();
    LoadStaticGeometry(apDocument);
    *apTimerResult = Now() - *apTimerStart;
    if (abLog) Log("  Static Objects: %d ms\n", static_cast<int>(*apTimerResult));
  }

  // Not covered by abLog or the caller's timers, because this step measures and logs by itself.
  LoadDetailMeshesTrack(apDocument);

  // The flag skips the entity, area and object tracks, while the occlusion planes below are loaded
  // either way.
  if ((mlLoadFlags & eVykeMapLoadFlag_NoEntitiesOrOthers) == 0) {
    *apTimerStart = Now();
    LoadEntitiesAndAreas(apDocument);
    *apTimerResult = Now() - *apTimerStart;
    if (abLog) Log("  Entities: %d ms\n", static_cast<int>(*apTimerResult));
  }
  LoadOcclusionPlanes(mpWorld, apDocument);
  return true;
}

void cWorldLoaderVykeMapSplit::LoadStreamedStaticPart(iXmlDocument* apMainDocument, cWorld* apWorld,
                                                      iPhysicsWorld* apPhysicsWorld, int alFlags) {
  // The physics world is not checked here, only the document and the world.
  if (apMainDocument == nullptr || apWorld == nullptr) return;
  ++glMapLoadGeneration;
  // The reset comes before the world pointers are assigned, as in ReloadMap, so it cannot undo
  // them.
  ResetLoadState(alFlags);
  mpWorld = apWorld;
  mpPhysicsWorld = apPhysicsWorld;
  ReadMapCacheOfTracks(apMainDocument);
  // The cache is written only after a real build. When it was read successfully, there is nothing
  // new to store.
  if (!mbBodiesFromCache) {
    LoadStaticGeometry(apMainDocument);
    WriteMapCache(apMainDocument->GetPath());
  }
  // Cleared after the cache has been written, the order ReloadMap also keeps. The parsed tracks go
  // next, so elements taken from them must not be used any more.
  mvShapeBodies.clear();
  ClearLoadedData();
}

iWorldStreamer* cWorldLoaderVykeMapSplit::CreateWorldStreamer() {
  return new cWorldStreamerSplit(GetResources(), this);
}

cXmlElement* cWorldLoaderVykeMapSplit::LoadStaticComboAreas(iXmlDocument* apDocument) {
  iXmlDocument* pTrack = OpenTrackDocument(apDocument, "StaticComboArea");
  // The areas are read straight from the root, without sections. Null covers both a missing track
  // and a missing "Objects" element.
  return pTrack ? pTrack->GetFirstElement("Objects") : nullptr;
}

void cWorldLoaderVykeMapSplit::LoadStaticObjectsSection(iXmlDocument* apDocument,
                                                        std::vector<cMeshEntity*>& avTempEntities,
                                                        cRenderableContainer_BoxTree* apBoxTree,
                                                        cRenderableContainer_CustomArea* apAreas) {
  iXmlDocument* pTrack = OpenTrackDocument(apDocument, "StaticObject");
  if (pTrack == nullptr) return;
  ForEachSection(pTrack, [&](cXmlElement* apSection) {
    // Each section has its own table, because its objects index into that one: index 0 in two
    // sections can be two different files. A track without sections uses the root's "Name", or an
    // empty key if it has none.
    std::vector<tString>& vFiles = mmapStaticObjectFiles[apSection->GetAttributeString("Name", "")];
    ReadFileIndexTable(apSection, "StaticObjects", vFiles, "Path");
    cXmlElement* pObjects = apSection->GetFirstElement("Objects");
    // This leaves the callback for one section, and the loop goes on with the next.
    if (pObjects == nullptr) return;
    for (cXmlNodeListIterator it = pObjects->GetChildIterator(); it.HasNext();)
      if (cXmlElement* pObject = it.Next()->ToElement())
        LoadStaticObject(pObject, vFiles, avTempEntities, apBoxTree, apAreas);
  });
}

void cWorldLoaderVykeMapSplit::ReadStaticObjectFileTables(iXmlDocument* apMainDocument) {
  // Sections of an earlier map would otherwise stay in the table and be reported by
  // GetSourceFiles.
  mmapStaticObjectFiles.clear();
  iXmlDocument* pTrack = OpenTrackDocument(apMainDocument, "StaticObject");
  if (pTrack == nullptr) return;
  // Reads the tables without creating objects, so the cache can be checked before anything is
  // built. The parsed track stays open and LoadStaticObjectsSection uses it again.
  ForEachSection(pTrack, [&](cXmlElement* apSection) {
    ReadFileIndexTable(apSection, "StaticObjects", mmapStaticObjectFiles[apSection->GetAttributeString("Name", "")],
                       "Path");
  });
}

// Flattens the tables of the sections into one list. Empty entries are dropped and repeats are
// kept: the tables {"rock", ""} and {"rock"} give "rock" twice.
std::vector<tString> cWorldLoaderVykeMapSplit::GetSourceFiles() const {
  std::vector<tString> vFiles;
  for (const auto& [sSection, vTable] : mmapStaticObjectFiles)
    for (const tString& sFile : vTable)
      if (!sFile.empty()) vFiles.push_back(sFile);
  return vFiles;
}

void cWorldLoaderVykeMapSplit::LoadPrimitivesSection(iXmlDocument* apDocument,
                                                     std::vector<cMeshEntity*>& avTempEntities,
                                                     cRenderableContainer_BoxTree* apBoxTree,
                                                     cRenderableContainer_CustomArea* apAreas) {
  iXmlDocument* pTrack = OpenTrackDocument(apDocument, "Primitive");
  if (pTrack == nullptr) return;
  // Primitives refer to no files, so no table is read for the section.
  ForEachSection(pTrack, [&](cXmlElement* apSection) {
    cXmlElement* pObjects = apSection->GetFirstElement("Objects");
    if (pObjects == nullptr) return;
    for (cXmlNodeListIterator it = pObjects->GetChildIterator(); it.HasNext();)
      if (cXmlElement* pObject = it.Next()->ToElement()) LoadPrimitive(pObject, avTempEntities, apBoxTree, apAreas);
  });
}

void cWorldLoaderVykeMapSplit::LoadDecalsSection(iXmlDocument* apDocument, std::vector<cMeshEntity*>& avTempEntities,
                                                 cRenderableContainer_BoxTree* apBoxTree,
                                                 cRenderableContainer_CustomArea* apAreas) {
  // Tested before the track is opened, so a fast load is also spared the parsing.
  if (mlLoadFlags & eVykeMapLoadFlag_FastNoDecals) return;
  iXmlDocument* pTrack = OpenTrackDocument(apDocument, "Decal");
  if (pTrack == nullptr) return;
  ForEachSection(pTrack, [&](cXmlElement* apSection) {
    // Decals index into the table of their own section, as static objects do.
    std::vector<tString>& vFiles = mmapDecalFiles[apSection->GetAttributeString("Name", "")];
    ReadFileIndexTable(apSection, "Decals", vFiles, "Path");
    cXmlElement* pObjects = apSection->GetFirstElement("Objects");
    if (pObjects == nullptr) return;
    for (cXmlNodeListIterator it = pObjects->GetChildIterator(); it.HasNext();)
      if (cXmlElement* pObject = it.Next()->ToElement())
        LoadDecal(pObject, vFiles, avTempEntities, apBoxTree, apAreas);
  });
}

void cWorldLoaderVykeMapSplit::LoadStaticObjectBatches(iXmlDocument* apDocument,
                                                       std::vector<cMeshEntity*>& avTempEntities,
                                                       cRenderableContainer_BoxTree* apBoxTree,
                                                       cRenderableContainer_CustomArea* apAreas) {
  iXmlDocument* pTrack = OpenTrackDocument(apDocument, "StaticObjectBatches");
  if (pTrack == nullptr) return;
  // Batches can lie directly under the root or inside a wrapper element, and both forms can be
  // mixed. A root with a batch A and a wrapper holding B and C loads A, B and C in that order.
  for (cXmlNodeListIterator it = pTrack->GetChildIterator(); it.HasNext();) {
    cXmlElement* pBatch = it.Next()->ToElement();
    if (pBatch == nullptr) continue;
    // The editor writes its combos into a "StaticObjectBatches" element under the root.
    if (pBatch->GetValue() != "StaticObjectBatches") {
      // An element with another name than the wrapper is itself a batch.
      LoadStaticObjectBatch(pBatch, avTempEntities, apBoxTree, apAreas);
      continue;
    }
    for (cXmlNodeListIterator itCombo = pBatch->GetChildIterator(); itCombo.HasNext();)
      if (cXmlElement* pCombo = itCombo.Next()->ToElement())
        LoadStaticObjectBatch(pCombo, avTempEntities, apBoxTree, apAreas);
  }
}

// Shared by the full load and the reload, which first destroys the old terrain. The timer result
// is written only when a terrain was loaded.
void cWorldLoaderVykeMapSplit::LoadTerrainTrack(iXmlDocument* apMainDocument, bool abLog, uint32_t* apTimerStart,
                                                uint32_t* apTimerResult) {
  iXmlDocument* pTrack = OpenTrackDocument(apMainDocument, "Terrain");
  if (pTrack == nullptr) return;
  *apTimerStart = Now();
  cXmlElement* pTerrain = pTrack->GetFirstElement("Terrain");
  // A missing track file is silent, but a track without its element is reported, because the file
  // exists and has nothing to load.
  if (pTerrain == nullptr) {
    Error(kMapErrorLabel, "Missing 'Terrain' element in Terrain track document.");
    return;
  }
  // The path of the track serves as the terrain's name here, where the single-file loader derives
  // it from the world's name.
  LoadTerrain(mpWorld, pTerrain, cString::To8Char(pTrack->GetPath()));
  LoadTerrainSections(mpWorld, pTerrain);
  *apTimerResult = Now() - *apTimerStart;
  if (abLog) Log("  Terrain: %d ms\n", static_cast<int>(*apTimerResult));
}

void cWorldLoaderVykeMapSplit::LoadDetailMeshesTrack(iXmlDocument* apMainDocument) {
  iXmlDocument* pTrack = OpenTrackDocument(apMainDocument, "DetailMeshes");
  if (pTrack == nullptr) return;
  // Two container names are accepted. "Objects" is tried first, and "DetailMeshes" counts only
  // when it is absent.
  cXmlElement* pContainer = pTrack->GetFirstElement("Objects");
  if (pContainer == nullptr) pContainer = pTrack->GetFirstElement("DetailMeshes");
  if (pContainer == nullptr) {
    Error(kMapErrorLabel, "Missing Detail Mesh container element in DetailMeshes track document.");
    return;
  }
  // Local timing, so that a full load and a reload can both call this without timer pointers.
  const uint32_t lStart = Now();
  LoadDetailMeshes(mpWorld, pContainer);
  Log(" Detail Meshes: %d ms\n", static_cast<int>(Now() - lStart));
}

void cWorldLoaderVykeMapSplit::LoadEntitiesAndAreas(iXmlDocument* apMainDocument) {
  cMeshManager* pMeshes = GetResources() ? GetResources()->GetMeshManager() : nullptr;
  // The override needs the load flag and a mesh manager. The same variable guards both switches,
  // so an override turned on here is turned off at the end.
  const bool bOverride = (mlLoadFlags & eVykeMapLoadFlag_OverrideEntityMaterials) != 0 && pMeshes;
  if (bOverride) pMeshes->SetMaterialOverrideActive(true);

  // One collection serves the entity, area and object tracks. Billboards, light masks and particle
  // systems can thus be connected to objects that come from another track.
  cMapObjectConnections connections;
  uint32_t lStart = Now();
  LoadEntityTrack(apMainDocument, connections);
  Log("   Entities: %d ms\n", static_cast<int>(Now() - lStart));

  lStart = Now();
  // The timing includes parsing the track, since it is opened within the measured span.
  if (iXmlDocument* pAreas = OpenTrackDocument(apMainDocument, "Area")) {
    // The area file is the track itself in this format. Without an area track the world's path is
    // left as it was.
    mpWorld->SetAreaFilePath(pAreas->GetPath());
    LoadTrackObjects(pAreas, connections);
  }
  Log("   Areas: %d ms\n", static_cast<int>(Now() - lStart));

  for (const char* sTrack : kObjectTracks) {
    lStart = Now();
    // The log line follows even when the track is missing, and then shows only the time of the
    // lookup.
    if (iXmlDocument* pTrack = OpenTrackDocument(apMainDocument, sTrack)) LoadTrackObjects(pTrack, connections);
    Log("   %s: %d ms\n", sTrack, static_cast<int>(Now() - lStart));
  }

  // Must come after the last track. Before that, an object named by a connection might not have
  // been created yet.
  AttachConnections(mpWorld, connections, true);
  // Meshes loaded after this step must not get the override.
  if (bOverride) pMeshes->SetMaterialOverrideActive(false);
}

void cWorldLoaderVykeMapSplit::LoadEntityTrack(iXmlDocument* apMainDocument, cMapObjectConnections& aConnections) {
  iXmlDocument* pTrack = OpenTrackDocument(apMainDocument, "Entity");
  if (pTrack == nullptr) return;
  ForEachSection(pTrack, [&](cXmlElement* apSection) {
    // The table is filled before the objects of the section are created, since they find their
    // entity files through it. Among the tracks read by LoadEntitiesAndAreas, this is the one with
    // file tables.
    std::vector<tString>& vFiles = mmapEntityFiles[apSection->GetAttributeString("Name", "")];
    ReadFileIndexTable(apSection, "Entities", vFiles, "Path");
    LoadSectionObjects(apSection, vFiles, aConnections);
  });
}

void cWorldLoaderVykeMapSplit::LoadTrackObjects(iXmlDocument* apTrack, cMapObjectConnections& aConnections) {
  // Objects of these tracks are created with an empty file table.
  const std::vector<tString> vNoFiles;
  if (apTrack->GetFirstElement("Section") == nullptr) {
    LoadSectionObjects(apTrack, vNoFiles, aConnections);
    return;
  }
  // Walks the children itself instead of using ForEachSection, because "IrradianceSets" can stand
  // beside the sections and needs another reader. Elements with other names are ignored.
  for (cXmlNodeListIterator it = apTrack->GetChildIterator(); it.HasNext();) {
    cXmlElement* pChild = it.Next()->ToElement();
    if (pChild == nullptr) continue;
    if (pChild->GetValue() == "Section")
      LoadSectionObjects(pChild, vNoFiles, aConnections);
    else if (pChild->GetValue() == "IrradianceSets")
      LoadIrradianceSets(pChild, mpWorld);
  }
}

// The last step shared by the entity track and the object tracks. It creates the objects and
// collects what has to be connected, but connects nothing itself.
void cWorldLoaderVykeMapSplit::LoadSectionObjects(cXmlElement* apSection, const std::vector<tString>& avEntityFiles,
                                                  cMapObjectConnections& aConnections) {
  cXmlElement* pObjects = apSection->GetFirstElement("Objects");
  if (pObjects == nullptr) return;
  for (cXmlNodeListIterator it = pObjects->GetChildIterator(); it.HasNext();) {
    if (cXmlElement* pObject = it.Next()->ToElement())
      CreateMapObject(mpWorld, pObject, avEntityFiles, mlLoadFlags, &aConnections.mvBillboards,
                      &aConnections.mvParticleSystems, &aConnections.mvLightMasks);
  }
}

// ---- Reloading ----

cWorld* cWorldLoaderVykeMapSplit::ReloadMap(cWorld* apWorld, int alFlags, iWorldStreamerListener* apListener) {
  // Unlike the single-file loader, this one refills the given world and returns the same pointer.
  // Null means that nothing could be loaded.
  if (apWorld == nullptr || GetResources() == nullptr) return nullptr;
  // The old value is restored on both exits below, so a reload started while the switch was
  // already on does not turn it off.
  const bool bOldSwitch = gbLoadingMapResources;
  gbLoadingMapResources = true;

  const tWString sFile = apWorld->GetFileName();
  const uint32_t lStart = Now();
  mlLoadFlags = alFlags;
  std::unique_ptr<iXmlDocument> pDoc(GetResources()->CreateXmlDocument(""));
  // The main file is parsed before the world is changed, so a missing or broken file leaves the
  // world's content as it was.
  if (pDoc == nullptr || !pDoc->CreateFromFile(sFile)) {
    gbLoadingMapResources = bOldSwitch;
    return nullptr;
  }
  ResetLoadState(alFlags);
  Log(" -------- Reloading map '%s' ---------\n", cString::To8Char(cString::GetFileNameW(sFile)).c_str());

  // Depth of field is not among the settings this loader reads from the map, so a value left from
  // play would otherwise survive the reload.
  apWorld->SetDepthOfFieldActive(false);
  apWorld->SetDepthOfFieldFocusStart(1);
  apWorld->SetDepthOfFieldFocusEnd(40);
  apWorld->SetDepthOfFieldFalloff(1);

  mpWorld = apWorld;
  mpPhysicsWorld = apWorld->GetPhysicsWorld();
  // A world can be without physics. The physics world is kept across the reload and is only
  // prepared again here.
  if (mpPhysicsWorld) {
    mpPhysicsWorld->ClearRecordLists();
    SetupPhysicsWorld(mpPhysicsWorld);
    // The kept world has the materials of the first load: surfaces added or changed since then
    // make or update theirs, so the reloaded bodies find them by name.
    if (GetPhysics()) GetPhysics()->AddSurfaceDataToWorld(mpPhysicsWorld);
  }
  // The listener gets the same calls as for a new world, although both worlds are the existing
  // ones. They come before the content is loaded, and the physics world can be null.
  if (apListener) {
    apListener->OnWorldCreated(mpWorld);
    apListener->OnPhysicsWorldCreated(mpPhysicsWorld);
  }

  // The result tells whether a static track had changed, which decides below whether the map cache
  // is written.
  const bool bStaticRebuilt = ReloadMapContents(pDoc.get());

  const uint32_t lCompileStart = Now();
  // Compiled after the contents are in place, so that the new objects are covered.
  mpWorld->Compile(true);
  // Removals from cells the reloaded world's grid no longer has are expected after a reload and
  // are not logged.
  if (cRenderableContainer_Manager* pManager = mpWorld->GetContainerManager()) pManager->SetLogMissingNodes(false);
  Log("  Compilation: %d ms\n", static_cast<int>(Now() - lCompileStart));
  if (bStaticRebuilt) WriteMapCache(sFile);
  // Written on each successful reload, whether or not the static part changed.
  WritePreloadCache(sFile);
  // The shape bodies and parsed tracks are released after both caches are written, and the main
  // document after them.
  mvShapeBodies.clear();
  ClearLoadedData();
  pDoc.reset();

  Log("  Total: %d ms\n", static_cast<int>(Now() - lStart));
  Log("  Meshes created: %d\n", mlMeshesCreated);
  Log("  Bodies created: %d\n", mlBodiesCreated);
  Log(" -------- Reloading complete ---------\n");
  // Has to come after ReloadMapContents, which compares the tracks with the previous date. Stamped
  // earlier, edited tracks would look older than the world and would not be reloaded.
  mpWorld->SetLoadDate(cSystem::GetDate());
  gbLoadingMapResources = bOldSwitch;
  return mpWorld;
}

// Settings and entities are renewed on each call, while terrain, static geometry and detail meshes
// are renewed only if their tracks changed. The result covers the static tracks alone, not the
// terrain or the detail meshes.
bool cWorldLoaderVykeMapSplit::ReloadMapContents(iXmlDocument* apMainDocument) {
  ++glMapLoadGeneration;
  LoadFogSkyDirLightSettings(apMainDocument, mpWorld);
  LoadGlobalSettingsTextures(apMainDocument, mpWorld);
  LoadGlobalSettings(mpWorld, apMainDocument);

  // Keeps the static mesh entities, the detail meshes and the physics world.
  mpWorld->DestroyAllEntities(3);

  uint32_t lTimerStart = 0, lTimerResult = 0;
  // With a world loaded at 14:00:00, a terrain track saved at 14:05:10 is rebuilt and one saved at
  // 13:50:00 is kept.
  if (IsTrackNewerThanWorld(apMainDocument, "Terrain", mpWorld)) {
    mpWorld->DestroyTerrain();
    LoadTerrainTrack(apMainDocument, true, &lTimerStart, &lTimerResult);
  }
  // The static geometry is rebuilt when one of its tracks changed, else kept.
  bool bStaticChanged = false;
  // The five tracks are built together by LoadStaticGeometry, so one change is enough and the
  // search stops there.
  for (const char* sTrack : {"StaticObject", "Decal", "Primitive", "StaticComboArea", "StaticObjectBatches"}) {
    if (IsTrackNewerThanWorld(apMainDocument, sTrack, mpWorld)) {
      bStaticChanged = true;
      break;
    }
  }
  if (bStaticChanged) {
    // The old entities have to go first, because the cache or the build below puts in a complete
    // new set.
    mpWorld->DestroyAllStaticMeshEntities();
    // The terrain has its own track and was dealt with above, so its body is named to the call, or
    // null when there is no terrain.
    if (mpPhysicsWorld)
      mpPhysicsWorld->DestroyStaticBodies(mpWorld->GetTerrain() ? mpWorld->GetTerrain()->GetPhysicsBody() : nullptr);
    // A cache written after the change (by another load of the map) still serves.
    ReadMapCacheOfTracks(apMainDocument);
    // The track files are parsed for objects only when the cache did not serve.
    if (!mbBodiesFromCache) LoadStaticGeometry(apMainDocument);
  } else {
    // No cache was read in this case. The flag is set because the kept world still has its static
    // bodies, so nothing has to be built.
    mbBodiesFromCache = true;
  }

  if (IsTrackNewerThanWorld(apMainDocument, "DetailMeshes", mpWorld)) {
    // The kept instances are removed first, since loading the track adds the full set again.
    if (mpWorld->GetDetailMeshes()) mpWorld->GetDetailMeshes()->ClearInstances();
    LoadDetailMeshesTrack(apMainDocument);
  }

  // Done before the entities are loaded, so that the bodies they create are not removed. It also
  // runs when the flag below leaves the entities out.
  if (mpPhysicsWorld) mpPhysicsWorld->DestroyDynamicObjects();
  if ((mlLoadFlags & eVykeMapLoadFlag_NoEntitiesOrOthers) == 0) {
    lTimerStart = Now();
    LoadEntitiesAndAreas(apMainDocument);
    Log("  Entities: %d ms\n", static_cast<int>(Now() - lTimerStart));
  }
  LoadOcclusionPlanes(mpWorld, apMainDocument);
  return bStaticChanged;
}

}  // namespace vyke
