/*
 * Keeps the editor's own copy of the terrain settings, layers and materials and mirrors it into
 * the engine terrain when there is one. Set-up runs through CreateNew, which clears the old
 * content, makes a new engine terrain and then lets the materials, layers and cliff textures fill
 * it again. Many later edits store the value with Change, which raises the changed flag, and write
 * to the engine terrain at once; the undergrowth fade waits for Update instead. The height map is
 * the layer's data but the engine terrain points at it too, so DetachHeightMap must run before
 * either of them goes.
 */
#include "editor/terrain/EdTerrain.h"

#include <algorithm>

#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrainActions.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDataMapHelper.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "editor/terrain/EdUndergrowthMaterial.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/BoundingVolume.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

// ---- Terrain ----

cEdTerrain::cEdTerrain(iEdWorld* apWorld) : mpWorld(apWorld) {
  // Each helper is made before the layer that takes its raw pointer. The members are declared in
  // the same order, so on destruction the layers go before their helpers.
  mpHeightMapHelper = std::make_unique<cEdTerrainDataMapHelperHeightmap>(this, GetGraphics());
  mpHeightMapLayer = std::make_unique<cEdTerrainHeightMapLayer>(this, mpHeightMapHelper.get());
  AddLayer(mpHeightMapLayer.get());
  mpBitmapHelper = std::make_unique<cEdTerrainDataMapHelperBitmap>(this, cColor(0, 0, 0, 0));
  mpDiffuseColorLayer = std::make_unique<cEdTerrainDiffuseColorBlendLayer>(this, mpBitmapHelper.get());
  AddLayer(mpDiffuseColorLayer.get());
  mpBaseMaterial = std::make_unique<cEdTerrainMaterial>(this, nullptr, -1);
  for (int i = 0; i < 3; ++i) mvDetailTextureRecords.push_back(std::make_unique<cEdTerrainDetailTexture>(this, i));
  gpCurrent = this;
  SetUpFileIndicesAndCategories();
  CreateBrushProgram();
  // Has to come last: it runs CreateNew, which uses the layers, the base material, the detail
  // records and the file indices made above.
  Reset();
}

cEdTerrain::~cEdTerrain() {
  // The engine slots keep users of their own; the records only let go of theirs.
  mpBaseMaterial.reset();
  mvDetailTextureRecords.clear();
  DestroyAllBlendLayers();
  mmapUndergrowthMaterials.clear();
  mpDefaultUndergrowthMaterial.reset();
  // The engine terrain must drop its pointer before FreeData below releases the height map it
  // points at.
  DetachHeightMap();
  mpHeightMapLayer->FreeData();
  mpDiffuseColorLayer->FreeData();
  // A terrain made later may already have taken this place, and then its pointer has to stay.
  if (gpCurrent == this) gpCurrent = nullptr;
}

void cEdTerrain::SetUpFileIndicesAndCategories() {
  auto* pScnWorld = dynamic_cast<iEdScnWorld*>(mpWorld);
  // In a world of another kind both index pointers stay null, which is why Clear and
  // GetUndergrowthMaterial test them before use.
  if (pScnWorld == nullptr) return;
  // Not in the world's own list: the Terrain element writes them itself.
  // The decal type's own index when the world has the type, so its objects and this element
  // number their files alike.
  auto* pDecalType = dynamic_cast<cTypeTerrainDecal*>(pScnWorld->GetTypeByName(u"TerrainDecal"));
  mpDecalFileIndex = pDecalType && pDecalType->GetFileIndex() ? pDecalType->GetFileIndex()
                                                              : pScnWorld->CreateFileIndex("TerrainDecals", false);
  mpUndergrowthFileIndex = pScnWorld->CreateFileIndex("UndergrowthMaterials", false);
  const std::pair<const char*, const char16_t*> vCategories[] = {{"TerrainDecals", u"TerrainDecal"},
                                                                 {"Undergrowth", u"Undergrowth Area"}};
  // The save category and the object type have different names, so each pair ties one to the
  // other. A missing type is logged and skipped, and the remaining pair is still registered.
  for (const auto& [sCategory, sType] : vCategories) {
    cEdSaveCategory* pCategory = pScnWorld->GetSaveCategory(sCategory);
    // The terrain's own object types; a world without them has nothing to register.
    if (pScnWorld->GetTypeByName(sType) == nullptr) {
      Log("Terrain: no type '%s' to register with save category '%s'\n", cString::To8Char(sType).c_str(), sCategory);
      continue;
    }
    pCategory->RegisterType(sType);
    pCategory->mbFlags[0] = true;
  }
}

void cEdTerrain::CreateBrushProgram() {
  cGraphics* pGraphics = GetGraphics();
  // The program pointer then stays null, as it does when the shaders below fail.
  if (pGraphics == nullptr) return;
  cPrepParserVarContainer vars;
  vars.Add("UseColor");
  // Its own name: the viewports' terrain program is made from other shaders, and the graphics
  // module hands out programs by name.
  mpBrushProgram = pGraphics->CreateGpuProgramFromShaders("TerrainBrushDraw", "editor_terrain_vtx.vksl",
                                                          "flat_color_frag.vksl", &vars);
  // Without it the brush outline is not drawn; the terrain itself is still edited and saved.
  if (mpBrushProgram == nullptr) {
    Error("Could not create terrain brush shader\n");
    return;
  }
  mpBrushProgram->GetVariableAsId("a_mtxViewProj", 0);
  mpBrushProgram->GetVariableAsId("a_mtxModel", 1);
  mpBrushProgram->GetVariableAsId("avHeightMapOffsetAndScale", 2);
  mpBrushProgram->GetVariableAsId("avHeightMapProperties", 3);
}

cResources* cEdTerrain::GetResources() const {
  iEditor* pEditor = GetEditor();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetResources() : nullptr;
}

// The file searcher answers with an empty path for a file it does not find; without resources the
// answer is false as well.
bool cEdTerrain::HasResource(const tString& asFile) const {
  cResources* pResources = GetResources();
  return pResources && !pResources->GetFileSearcher()->GetFilePath(asFile).empty();
}

void cEdTerrain::ReleaseTexture(cEdTerrain* apTerrain, iTexture* apTexture) {
  cResources* pResources = apTerrain ? apTerrain->GetResources() : nullptr;
  if (pResources && apTexture) pResources->GetTextureManager()->Destroy(apTexture);
}

cGraphics* cEdTerrain::GetGraphics() const {
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetGraphics() : nullptr;
}

iEditor* cEdTerrain::GetEditor() const { return mpWorld ? mpWorld->GetEditor() : nullptr; }

cEdObjectContainer* cEdTerrain::GetMainObjectContainer() const {
  return mpWorld ? mpWorld->GetMainObjectContainer() : nullptr;
}

bool cEdTerrain::GetMouseRayIntersection(const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avWorldPos,
                                         cVector2f& avRelPos) const {
  auto* pMap = static_cast<cHeightMap*>(mpHeightMapLayer->GetCurrentData());
  if (pMap == nullptr) return false;
  cVector2l vTexel(0, 0);
  bool bHit = false;
  // The engine terrain supplies its own dimensions to the test. Without one they are worked out
  // here: 64 texels at unit size 2 give a side of 128 world units.
  if (mpEngineTerrain) {
    bHit = mpEngineTerrain->GetRayIntersection(pMap, avStart, avEnd, 1, &avWorldPos, &vTexel);
  } else {
    const float fSide = pMap->GetSize().x * mfUnitSize;
    bHit = pMap->GetRayIntersection(avStart, avEnd, cVector2f(fSide, fSide), mfMaxHeight, 1, &avWorldPos, &vTexel);
  }
  // The layer's own size: after a resize the brush lands where the ray hit.
  const float fSize = static_cast<float>(pMap->GetSize().x);
  // Turns the hit texel into a fraction of the map: texel 16 of 64 becomes 0.25. On a miss
  // avRelPos keeps the value the caller gave it.
  if (bHit) avRelPos = cVector2f(vTexel.x / fSize, vTexel.y / fSize);
  return bHit;
}

float cEdTerrain::GetHeightAtPosition(const cVector2f& avPos) const {
  const auto* pMap = static_cast<const cHeightMap*>(mpHeightMapLayer->GetCurrentData());
  if (pMap == nullptr || pMap->GetSize().x <= 0) return 0;
  const float fSize = static_cast<float>(pMap->GetSize().x);
  const float fSide = fSize * mfUnitSize;
  // Moves the origin from the centre of the terrain to its corner, then scales world units to
  // texels. With 64 texels at unit size 2 the side is 128, so x = 0 gives (0 + 64) * 64 / 128 = 32
  // and x = -64 gives 0.
  const cVector2f vTexel((avPos.x + fSide / 2) * fSize / fSide, (avPos.y + fSide / 2) * fSize / fSide);
  // The upper bound is exclusive: in the example above x = 64 gives texel 64, one past the last,
  // and counts as outside.
  if (vTexel.x < 0 || vTexel.y < 0 || vTexel.x >= fSize || vTexel.y >= fSize) return 0;
  // Map values are relative heights; the maximum height turns them into world units, so 0.5 with a
  // maximum of 10 is 5.
  return pMap->GetHeightInterpolated(vTexel) * mfMaxHeight;
}

cVector3f cEdTerrain::GetNormalAtPosition(const cVector2f& avPos) const {
  const auto* pMap = static_cast<const cHeightMap*>(mpHeightMapLayer->GetCurrentData());
  if (pMap == nullptr || pMap->GetSize().x <= 0) return cVector3f(0, 1, 0);
  const float fSide = static_cast<float>(pMap->GetSize().x) * mfUnitSize;
  const cVector3f vNormal = pMap->GetNormalAtWorldPos(avPos, cVector2f(fSide, fSide), mfMaxHeight);
  // A zero-length vector is taken as no normal, so callers get a usable direction in that case
  // too.
  return vNormal.SqrLength() > 0 ? vNormal : cVector3f(0, 1, 0);
}

void cEdTerrain::FitBoundingVolumeToArea(cBoundingVolume* apVolume, const cVector2f& avMin,
                                         const cVector2f& avMax) const {
  if (apVolume == nullptr) return;
  const auto* pMap = static_cast<const cHeightMap*>(mpHeightMapLayer->GetCurrentData());
  // The start values are set the wrong way round on purpose, so that the first texel read replaces
  // both: a value of 0.4 makes the largest and the smallest 0.4.
  float fLargest = 0, fSmallest = 1;
  if (pMap && pMap->GetSize().x > 0) {
    const float fSide = mlHeightMapSize * mfUnitSize;
    const float fScale = pMap->GetSize().x / fSide;
    // World position to texel index, with the fraction cut off. For 64 texels at unit size 2 the
    // side is 128 and the scale 0.5, so x = 10 gives (10 + 64) * 0.5 = 37.
    auto ToTexel = [&](float afX) { return static_cast<int>((afX + fSide / 2) * fScale); };
    // Texels outside the map are not read: the rectangle is held to the map.
    const int lLast = pMap->GetSize().x - 1;
    const int lX0 = std::max(ToTexel(avMin.x), 0), lY0 = std::max(ToTexel(avMin.y), 0);
    const int lX1 = std::min(ToTexel(avMax.x), lLast), lY1 = std::min(ToTexel(avMax.y), lLast);
    // Both ends are included, so an area that lies within a single texel still reads that one.
    for (int y = lY0; y <= lY1; ++y) {
      for (int x = lX0; x <= lX1; ++x) {
        fLargest = std::max(fLargest, pMap->GetValue(x, y));
        fSmallest = std::min(fSmallest, pMap->GetValue(x, y));
      }
    }
  }
  // The box is centred between the two heights and spans their difference. Values from 0.2 to 0.6
  // with a maximum height of 10 give a centre at y = 4 and a height of 4.
  apVolume->SetPosition(cVector3f((avMin.x + avMax.x) / 2, mfMaxHeight * (fLargest + fSmallest) / 2,
                                  (avMin.y + avMax.y) / 2));
  apVolume->SetSize(cVector3f(avMax.x - avMin.x, mfMaxHeight * (fLargest - fSmallest), avMax.y - avMin.y), true);
}

void cEdTerrain::BroadcastModuleMsg(int alMessage, void* apData) const {
  if (iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr) pEditor->BroadcastModuleMsg(alMessage, apData);
}

// Writes the members directly instead of through Change, since going back to the defaults does not
// count as an edit.
void cEdTerrain::Reset() {
  mbActive = false;
  mlGeometryPatchSize = 64;
  mlTexturePatchSize = 64;
  mlHeightMapSize = 64;
  mfMaxHeight = 10;
  mfUnitSize = 1;
  mfUndergrowthGridSize = 10;
  mfUndergrowthFadeStart = 18;
  mfUndergrowthFadeEnd = 20;
  mfSpecularPower = 0.3f;
  mfDetailFadeStart = 10;
  mfDetailFadeEnd = 20;
  // The cliff names must be empty before CreateNew runs, because it loads again whatever names it
  // finds here.
  msCliffDiffuse.clear();
  msCliffNMap.clear();
  mfCliffSize = 1;
  mfCliffFadeAngleMul = 1;
  mbDiffuseActive = false;
  msDiffuseMode.clear();
  mbChanged = false;
  mlModifiedStamp = 0;
  // The member is already false at this point; the call is there to pass the flag on to the engine
  // world.
  SetActive(false);
  mbChanged = false;
  CreateNew(32, 32, 64, 1, 10);
  // CreateNew raises the flag on its way, for instance when the patch sizes go from 64 to 32, so
  // it is lowered once more at the end.
  mbChanged = false;
}

void cEdTerrain::CreateNew(int alGeometryPatchSize, int alTexturePatchSize, int alHeightMapSize, float afUnitSize,
                           float afMaxHeight) {
  // Compared here because the Change calls below overwrite the old size.
  if (alHeightMapSize != mlHeightMapSize) mbHeightMapSizeChanged = true;
  Clear();
  Change(mlGeometryPatchSize, alGeometryPatchSize);
  Change(mlTexturePatchSize, alTexturePatchSize);
  Change(mlHeightMapSize, alHeightMapSize);
  Change(mfUnitSize, afUnitSize);
  Change(mfMaxHeight, afMaxHeight);
  mfSpecularPower = 0.3f;
  DetachHeightMap();
  // As with the height map, the old engine terrain gives up its pointer to the colour texture
  // before it is let go.
  if (mpEngineTerrain) mpEngineTerrain->mpColorBlendTexture = nullptr;
  // Set to null first, so that without an engine world, or when no terrain can be made, the steps
  // below skip their engine half.
  mpEngineTerrain = nullptr;
  // Without the editor's graphics there is nothing to draw the terrain with: the layers then
  // keep their data alone.
  cWorld* pWorld = mpWorld && GetGraphics() ? mpWorld->GetEngineWorld() : nullptr;
  if (pWorld) {
    mpEngineTerrain = pWorld->CreateTerrain(mlGeometryPatchSize, mlTexturePatchSize);
    if (mpEngineTerrain) {
      mpEngineTerrain->SetUnitSize(mfUnitSize);
      mpEngineTerrain->SetMaxHeight(mfMaxHeight);
      // A new terrain starts from the engine's detail fade, not from the last terrain's.
      mfDetailFadeStart = mpEngineTerrain->mfDetailFadeStart;
      mfDetailFadeEnd = mpEngineTerrain->mfDetailFadeEnd;
      // Must follow the two reads above. The other way round, the last terrain's fade distances
      // would overwrite the engine's own before they were read.
      PushSettings();
    }
    pWorld->SetTerrainActive(mbActive);
  }
  // The new engine terrain's slots are empty: the records start again from their defaults.
  mpBaseMaterial->ResetToDefault();
  // The reset changes the record; Apply then hands it to the new engine terrain.
  mpBaseMaterial->Apply();
  for (auto& pDetail : mvDetailTextureRecords) pDetail->Reset();
  // Each layer gives the engine terrain its data when it is made (the height map its map).
  mpHeightMapLayer->Reset();
  mpDiffuseColorLayer->Reset();
  mfUndergrowthGridSize = 10;
  if (mpEngineTerrain) mpEngineTerrain->SetUndergrowthGridSize(mfUndergrowthGridSize);
  mfUndergrowthFadeStart = 18;
  mfUndergrowthFadeEnd = 20;
  // The new engine terrain has not been given any fade distances yet. Without this, Update would
  // see an unchanged mode and skip it.
  mbUndergrowthFadeDirty = true;
  {
    cEdUndergrowthMaterial doc(this);
    // When the file is missing the document stays as it was constructed, and the default material
    // is still made from it.
    if (cSystem::FileExists(kDefaultUndergrowthFile)) doc.Load(kDefaultUndergrowthFile);
    mpDefaultUndergrowthMaterial.reset(doc.CreateTerrainMaterial());
  }
  // The cliff textures of the old engine terrain went with it: the names are loaded again.
  const tString sDiffuse = msCliffDiffuse, sNMap = msCliffNMap;
  // SetCliffTexture returns early when the name equals the stored one, so the stored names are
  // emptied and the copies passed in. A texture that no longer loads leaves its name empty.
  msCliffDiffuse.clear();
  msCliffNMap.clear();
  if (!sDiffuse.empty()) SetCliffTextureDiffuse(sDiffuse);
  if (!sNMap.empty()) SetCliffTextureNMap(sNMap);
  // Brings over the cliff size and fade angle as well, also when no cliff texture was set.
  PushSettings();
}

void cEdTerrain::Clear() {
  DestroyAllBlendLayers();
  // The objects go first: they hold users of their index entries and point at the materials.
  cEdObjectContainer* pMain = GetMainObjectContainer();
  // A type that the world lacks, or that has no entry in the main container, is passed over.
  for (const char16_t* sType : {u"TerrainDecal", u"Undergrowth Area"}) {
    iEdObjectType* pType = mpWorld ? mpWorld->GetTypeByName(sType) : nullptr;
    cEdObjectTypeEntry* pEntry = pType && pMain ? pType->GetContainerEntry(pMain) : nullptr;
    if (pEntry) pEntry->DestroyAllObjects();
  }
  if (mpDecalFileIndex) mpDecalFileIndex->Clear();
  if (mpUndergrowthFileIndex) mpUndergrowthFileIndex->Clear();
  // Safe in this place only because the areas that point at these materials were destroyed above.
  mmapUndergrowthMaterials.clear();
  mpDefaultUndergrowthMaterial.reset();
  DetachHeightMap();
}

void cEdTerrain::Update() {
  iEditor* pEditor = GetEditor();
  cEdConfigHandler* pConfig = pEditor ? pEditor->GetConfigHandler() : nullptr;
  if (pConfig == nullptr) return;
  mbShowUndergrowth = pConfig->mbShowUndergrowth;
  mbCustomUndergrowthFade = pConfig->mbCustomUndergrowthFading;
  // Mode 0 uses the terrain's own distances, 1 those of the options, 2 hides the undergrowth.
  // Hiding wins: with undergrowth off and custom fading on, the mode is 2.
  const int lMode = !mbShowUndergrowth ? 2 : (mbCustomUndergrowthFade ? 1 : 0);
  if (pConfig->mbUndergrowthFadeChanged) mbUndergrowthFadeDirty = true;
  // The stored mode starts at -1, which matches none of the three, so the first update gets past
  // this test.
  if (lMode == mlUndergrowthFadeMode && !mbUndergrowthFadeDirty) return;
  mlUndergrowthFadeMode = lMode;
  mbUndergrowthFadeDirty = false;
  float fStart = mfUndergrowthFadeStart, fEnd = mfUndergrowthFadeEnd;
  if (lMode == 1) {
    fStart = pConfig->mfUndergrowthFadeStart;
    fEnd = pConfig->mfUndergrowthFadeEnd;
  } else if (lMode == 2) {
    // Hiding is done by a fade that starts and ends at distance 0; the terrain's own distances
    // stay stored and return with mode 0.
    fStart = fEnd = 0;
  }
  if (mpEngineTerrain) {
    mpEngineTerrain->SetUndergrowthFadeStart(fStart);
    mpEngineTerrain->SetUndergrowthFadeEnd(fEnd);
  }
}

// Leaves the changed flag alone; MarkSaved is what lowers that. Without a main container the stamp
// is 0.
void cEdTerrain::StampAllLayers() {
  cEdObjectContainer* pMain = GetMainObjectContainer();
  const int lStamp = pMain ? static_cast<int>(pMain->GetModificationCounter()) : 0;
  for (iEdTerrainLayer* pLayer : mlstLayers) pLayer->SetModifiedStamp(lStamp);
  mlModifiedStamp = lStamp;
}

void cEdTerrain::SetDetailFade(const cVector2f& avX) {
  // Both values are compared together, so a change of one or both leads to a single push.
  if (avX.x == mfDetailFadeStart && avX.y == mfDetailFadeEnd) return;
  mfDetailFadeStart = avX.x;
  mfDetailFadeEnd = avX.y;
  mbChanged = true;
  PushSettings();
}

void cEdTerrain::SetUndergrowthFade(const cVector2f& avX) {
  Change(mfUndergrowthFadeStart, avX.x);
  Change(mfUndergrowthFadeEnd, avX.y);
  // Nothing goes to the engine terrain here, since Update has to decide whether these distances,
  // the options' or none apply.
  mbUndergrowthFadeDirty = true;
}

void cEdTerrain::SetCliffTexture(int alWhich, const tString& asFile) {
  // A reference to the chosen name, so the comparison and both Change calls below work on the same
  // member.
  tString& sStored = alWhich == 0 ? msCliffDiffuse : msCliffNMap;
  if (asFile == sStored) return;
  if (GetResources() == nullptr || mpEngineTerrain == nullptr) {
    // Without an engine terrain there is no texture to make: the name is all the terrain keeps.
    Change(sStored, asFile);
    return;
  }
  iTexture* pTexture = nullptr;
  // An empty name skips the load and goes on with a null texture, which clears the slot. A failed
  // load leaves before the engine terrain or the stored name is touched.
  if (!asFile.empty() && !cEdLoader::LoadTexture2D(asFile, &pTexture, true, "none")) return;
  if (alWhich == 0) {
    mpEngineTerrain->SetCliffTextureDiffuse(pTexture);
  } else {
    mpEngineTerrain->SetCliffTextureNMap(pTexture);
  }
  // The path of the loaded file relative to the editor is kept, not the name passed in. The editor
  // is not null here, because GetResources above was reached through it.
  const tString sStored2 = pTexture ? cString::To8Char(GetEditor()->GetRelativePath(pTexture->GetFullPath())) : "";
  Change(sStored, sStored2);
}

// ---- Layers ----

void cEdTerrain::AddLayer(iEdTerrainLayer* apLayer) {
  // The list does not own its layers: the height map and colour layers belong to members, and
  // blend layers are deleted in DestroyBlendLayer.
  if (apLayer) mlstLayers.push_back(apLayer);
}

void cEdTerrain::RemoveLayer(iEdTerrainLayer* apLayer) { mlstLayers.remove(apLayer); }

cEdTerrainBlendLayer* cEdTerrain::GetBlendLayer(int alIndex) const {
  // The list has no random access, so the position is checked first and then walked to from the
  // front.
  if (alIndex < 0 || alIndex >= GetBlendLayerNum()) return nullptr;
  return *std::next(mlstBlendLayers.begin(), alIndex);
}

cEdTerrainBlendLayer* cEdTerrain::GetLayerByID(int alID) const {
  for (cEdTerrainBlendLayer* pLayer : mlstBlendLayers) {
    if (pLayer->GetID() == alID) return pLayer;
  }
  return nullptr;
}

cEdTerrainBlendLayer* cEdTerrain::AddBlendLayerFromData(cEdTerrainBlendLayerData* apData) {
  if (apData == nullptr) return nullptr;
  // With 4 as the last ID, data with ID 2 becomes 5 if 2 is taken and keeps 2 if it is free. A
  // destroyed layer can therefore come back from its data under its old ID.
  if (apData->GetID() == -1 || GetLayerByID(apData->GetID())) apData->SetID(++mlNextBlendLayerID);
  // Keeps the counter at the highest ID given out: after data with ID 9 the next new layer gets
  // 10, not a number already in use.
  mlNextBlendLayerID = std::max(mlNextBlendLayerID, apData->GetID());
  auto* pLayer = new cEdTerrainBlendLayer(apData);
  // Reset comes before ApplyTo; afterwards it would undo what the data has set.
  pLayer->Reset();
  apData->ApplyTo(pLayer);
  AddLayer(pLayer);
  mlstBlendLayers.push_back(pLayer);
  mbChanged = true;
  return pLayer;
}

void cEdTerrain::DestroyBlendLayer(cEdTerrainBlendLayer* apLayer) {
  if (apLayer == nullptr) return;
  // The layer releases its data while it is still whole and listed. It must then leave both lists
  // before the delete, or they would keep a dangling pointer.
  apLayer->FreeData();
  mlstBlendLayers.remove(apLayer);
  RemoveLayer(apLayer);
  delete apLayer;
  mbChanged = true;
  // The removed layer may have been visible anywhere, so the textures of the whole terrain are
  // made invalid, from corner (0, 0) to (1, 1).
  if (mpEngineTerrain) mpEngineTerrain->InvalidateTexturesInRelativeRect(cVector2f(0, 0), cVector2f(1, 1));
}

void cEdTerrain::DestroyBlendLayerByID(int alID) { DestroyBlendLayer(GetLayerByID(alID)); }

void cEdTerrain::DestroyAllBlendLayers() {
  // DestroyBlendLayer removes the layer from mlstBlendLayers, which would break a loop over that
  // list itself, so the loop walks a copy.
  const std::list<cEdTerrainBlendLayer*> lstCopy = mlstBlendLayers;
  for (cEdTerrainBlendLayer* pLayer : lstCopy) DestroyBlendLayer(pLayer);
  // Numbering starts over: the next layer without an ID of its own gets 0.
  mlNextBlendLayerID = -1;
}

cEdTerrainBlendLayerData* cEdTerrain::CreateBlendLayerData() { return new cEdTerrainBlendLayerData(mpBitmapHelper.get()); }

// ---- Undergrowth materials ----

cEdTerrainUndergrowthMaterial* cEdTerrain::GetUndergrowthMaterial(const tString& asFile, cEdIndexedFile** apEntry,
                                                                  const tString& asGroup) {
  cEdTerrainUndergrowthMaterial* pMaterial = nullptr;
  cEdIndexedFile* pEntry = nullptr;
  if (asFile.empty()) {
    pMaterial = mpDefaultUndergrowthMaterial.get();
  } else if (mpUndergrowthFileIndex) {
    pEntry = mpUndergrowthFileIndex->AddFile(asFile, asGroup);
    // The key is the index entry's path without its extension, the form FindUndergrowthMaterial
    // expects. Names that lead to the same entry share one material.
    const tWString sKey = cString::SetFileExtW(cString::To16Char(pEntry->GetPath()), u"");
    pMaterial = FindUndergrowthMaterial(sKey);
    if (pMaterial == nullptr) {
      tWString sPath = mpUndergrowthFileIndex->FindOnDisk(pEntry->GetPath());
      // A file not found on disk is still tried under the path that the index has for it.
      if (sPath.empty()) sPath = cString::To16Char(pEntry->GetPath());
      cEdUndergrowthMaterial doc(this);
      doc.Load(sPath);
      pMaterial = doc.CreateTerrainMaterial();
      // The map owns the material from here on; callers get a plain pointer that lasts until Clear
      // or the destructor empties the map.
      mmapUndergrowthMaterials[sKey].reset(pMaterial);
    }
  }
  // Reached when the default material is not there, when there is no file index, or when the
  // document made no material.
  if (pMaterial == nullptr) {
    Error("NULL undergrowth material returned by CreateUndergrowthMaterialFromFile.\n");
    return nullptr;
  }
  if (apEntry && pEntry) *apEntry = pEntry;
  return pMaterial;
}

cEdTerrainUndergrowthMaterial* cEdTerrain::FindUndergrowthMaterial(const tWString& asPath) const {
  if (asPath.empty()) return nullptr;
  auto it = mmapUndergrowthMaterials.find(asPath);
  return it == mmapUndergrowthMaterials.end() ? nullptr : it->second.get();
}

// ---- Action factories ----

iEdAction* cEdTerrain::CreateSetMaterialSpecularPowerAction(float afX) {
  return new cEdActionTerrainSetMaterialSpecularPower(this, afX);
}

iEdAction* cEdTerrain::CreateSetDetailFadeAction(const cVector2f& avX) {
  return new cEdActionTerrainSetDetailFade(this, avX);
}

iEdAction* cEdTerrain::CreateSetCliffStringAction(int alWhich, const tString& asFile) {
  return new cEdActionTerrainCliffSetString(this, alWhich, asFile);
}

iEdAction* cEdTerrain::CreateSetCliffFloatAction(int alWhich, float afX) {
  return new cEdActionTerrainCliffSetFloat(this, alWhich, afX);
}

iEdAction* cEdTerrain::CreateCreateBlendLayerAction() { return new cEdActionTerrainCreateBlendLayer(this); }

iEdAction* cEdTerrain::CreateDestroyBlendLayerAction(int alID) {
  return new cEdActionTerrainDestroyBlendLayer(this, alID);
}

iEdAction* cEdTerrain::CreateSetUndergrowthFadeAction(const cVector2f& avX) {
  return new cEdActionTerrainUndergrowthSetFadeValues(this, avX);
}

iEdAction* cEdTerrain::CreateSetUndergrowthGridSizeAction(float afX) {
  return new cEdActionTerrainUndergrowthSetGridSize(this, afX);
}

void cEdTerrain::SetUndergrowthGridSize(float afX) {
  Change(mfUndergrowthGridSize, afX);
  // The engine terrain's value is compared separately from the stored one, so it is brought into
  // line even when the setting itself did not change.
  if (mpEngineTerrain && mpEngineTerrain->GetUndergrowthGridSize() != afX) mpEngineTerrain->SetUndergrowthGridSize(afX);
}

void cEdTerrain::SetMaterialSpecularPower(float afX) {
  Change(mfSpecularPower, afX);
  PushSettings();
}

void cEdTerrain::SetDetailFadeStart(float afX) {
  Change(mfDetailFadeStart, afX);
  PushSettings();
}

void cEdTerrain::SetDetailFadeEnd(float afX) {
  Change(mfDetailFadeEnd, afX);
  PushSettings();
}

void cEdTerrain::SetCliffTextureSize(float afX) {
  Change(mfCliffSize, afX);
  PushSettings();
}

void cEdTerrain::SetCliffTextureFadeAngleMul(float afX) {
  Change(mfCliffFadeAngleMul, afX);
  PushSettings();
}

// Writes all five values whichever of them changed. Unit size, maximum height and the undergrowth
// values are not among them; CreateNew, SetUndergrowthGridSize and Update pass those on.
void cEdTerrain::PushSettings() {
  if (mpEngineTerrain == nullptr) return;
  mpEngineTerrain->mfMaterialSpecularPower = mfSpecularPower;
  mpEngineTerrain->mfDetailFadeStart = mfDetailFadeStart;
  mpEngineTerrain->mfDetailFadeEnd = mfDetailFadeEnd;
  mpEngineTerrain->mfCliffTextureSize = mfCliffSize;
  mpEngineTerrain->mfCliffFadeAngleMul = mfCliffFadeAngleMul;
}

void cEdTerrain::SetActive(bool abX) {
  Change(mbActive, abX);
  // Runs even when the flag is unchanged, which Reset relies on.
  if (cWorld* pWorld = mpWorld ? mpWorld->GetEngineWorld() : nullptr) pWorld->SetTerrainActive(mbActive);
}

void cEdTerrain::DetachHeightMap() {
  // Only this layer's own map is taken out; a different one in the engine terrain is left where it
  // is. Calling this twice does no harm, as CreateNew does through Clear.
  if (mpEngineTerrain && mpEngineTerrain->mpHeightMap == mpHeightMapLayer->GetCurrentData())
    mpEngineTerrain->mpHeightMap = nullptr;
}

}  // namespace vyke
