/*
 * Saves and loads the terrain in two halves: an XML element with settings, file indices and
 * objects, and a set of layer images beside the track file. Write notes in msetWritten which
 * images belong to the save, StageSideFiles writes them under staged names, and OnSaved deletes
 * the layer images that were not noted, so Write and staging must agree on the layers. Elements
 * that yield no object on reading are stored in mKept and put back by the next Write. The static
 * functions do the real work on a given map and prefix, and the track's own methods call them with
 * its state.
 */
#include "editor/map/VykeMapFileFormatSplitTrackTerrain.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerImage.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/map/EdKeptElements.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/map/VykeMapSaveCommit.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// A null parent gives an empty list, so callers can pass the result of GetFirstElement straight in
// and loop over nothing when the element is absent.
std::vector<cXmlElement*> ChildElements(cXmlElement* apParent) {
  std::vector<cXmlElement*> vElements;
  if (apParent == nullptr) return vElements;
  for (iXmlNode* pNode : apParent->GetChildren()) {
    if (cXmlElement* pElem = pNode->ToElement()) vElements.push_back(pElem);
  }
  return vElements;
}

// Ordering by ID makes the written order independent of the container's own order, so unchanged
// objects come out in the same sequence at each save. The result is a separate list of pointers,
// which lets DestroyTerrainObjects destroy objects while going through it. A null type or
// container, or a type without an entry there, gives an empty list.
std::vector<iEdObject*> SortedObjects(iEdObjectType* apType, cEdObjectContainer* apMain) {
  std::vector<iEdObject*> vObjects;
  cEdObjectTypeEntry* pEntry = apType && apMain ? apType->GetContainerEntry(apMain) : nullptr;
  if (pEntry == nullptr) return vObjects;
  cEdObjectIterator it;
  pEntry->GetObjectIterator(it, true, false);
  while (it.HasNext()) {
    iEdObject* pObject = it.Next();
    // The area a creator shows while it is drawn has no ID yet: it is no part of the level.
    if (pObject->GetID() != iEdObject::kNoID) vObjects.push_back(pObject);
  }
  std::sort(vObjects.begin(), vObjects.end(), [](iEdObject* a, iEdObject* b) { return a->GetID() < b->GetID(); });
  return vObjects;
}

// The layer names the track gives its side files: nothing else beside the map is touched.
bool IsLayerName(const std::string& asName) {
  if (asName == "heightmap" || asName == "diffusecolorblend") return true;
  const std::string sBlend = "blendlayer_";
  // The size test demands at least one character after the 11 of "blendlayer_", since all_of is
  // true for an empty range. "blendlayer_12" passes, while "blendlayer_" and "blendlayer_1a" do
  // not.
  if (asName.size() <= sBlend.size() || asName.compare(0, sBlend.size(), sBlend) != 0) return false;
  return std::all_of(asName.begin() + static_cast<std::ptrdiff_t>(sBlend.size()), asName.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The painted layers whose images a save writes: those of an active terrain, and of an inactive
// one only the layers that hold something, so a map that never used its terrain gets no images.
std::vector<iEdTerrainLayer*> PaintedLayersToWrite(cEdTerrain* apTerrain) {
  // StageLayerImages and WriteTerrain both take their list from here. If one of them chose its
  // layers differently, an image could be staged without being noted, and OnSaved would then
  // delete it. An inactive terrain whose height map is blank and whose diffuse colour is off gives
  // an empty list.
  std::vector<iEdTerrainLayer*> vLayers = {apTerrain->GetHeightMapLayer()};
  if (apTerrain->IsDiffuseColorActive()) vLayers.push_back(apTerrain->GetDiffuseColorBlendLayer());
  if (!apTerrain->IsActive()) {
    vLayers.erase(std::remove_if(vLayers.begin(), vLayers.end(), &cEdTerrainLayerImage::IsBlank), vLayers.end());
  }
  return vLayers;
}

int64_t ModifiedSeconds(const std::filesystem::path& aPath) {
  std::error_code ec;
  auto time = std::filesystem::last_write_time(aPath, ec);
  // -1 stands for a time that could not be read. It is stored and compared like any other value,
  // so a file that turns from readable to unreadable counts as changed.
  if (ec) return -1;
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

cVykeMapFileFormatSplitTrackTerrain::cVykeMapFileFormatSplitTrackTerrain(cVykeMapFileFormatSplit* apFormat)
    : iVykeMapFileFormatSplitTrack(apFormat, u"Terrain", u"Terrain", ""),
      mpDecalType(apFormat->GetMap()->GetTypeByName(u"TerrainDecal")),
      mpUndergrowthType(apFormat->GetMap()->GetTypeByName(u"Undergrowth Area")) {
  // The store of held IDs belongs to the format and is shared, so the track's address serves as
  // the holder that tells its IDs from those of others.
  mKept.mpIDs = &apFormat->GetKeptIDs();
  mKept.mpHolder = this;
}

// Defined here because destroying mKept deletes cXmlElement objects, and the header only declares
// that type.
cVykeMapFileFormatSplitTrackTerrain::~cVykeMapFileFormatSplitTrackTerrain() = default;

void cVykeMapFileFormatSplitTrackTerrain::Reset() { mKept.Clear(); }

void cVykeMapFileFormatSplitTrackTerrain::sKeptElements::Clear() {
  for (const sKeptElement& kept : mvElements) {
    // Runs for each element, including those without an ID and those whose ID Keep reserved in a
    // pool instead, so Release has to accept an ID this holder never held.
    if (mpIDs) mpIDs->Release(kept.mpElement->GetAttributeUInt("ID", cEdObjectIdPool::kNoID), mpHolder);
  }
  mvElements.clear();
}

// The elements own their XML through unique_ptr and cannot be copied by assignment, so each gets a
// new root of the same name into which the content is copied. mpIDs and mpHolder are left alone:
// dropping the copies releases nothing.
void cVykeMapFileFormatSplitTrackTerrain::sKeptElements::AddCopies(const std::vector<sKeptElement>& avElements) {
  for (const sKeptElement& kept : avElements) {
    sKeptElement copy;
    copy.msSection = kept.msSection;
    copy.mbDecal = kept.mbDecal;
    copy.msIndexPath = kept.msIndexPath;
    copy.mpElement = std::make_unique<cXmlElement>(kept.mpElement->GetValue(), nullptr);
    cEdKeptElements::CopyElement(kept.mpElement.get(), copy.mpElement.get());
    mvElements.push_back(std::move(copy));
  }
}

// The decals and undergrowth areas live in the main container and not in the terrain, so their
// type entries are asked as well. A type the map does not have is skipped.
bool cVykeMapFileFormatSplitTrackTerrain::NeedsSave() {
  cVykeMap* pMap = GetFormat()->GetMap();
  if (pMap->GetTerrain() && pMap->GetTerrain()->HasChangedSinceSave()) return true;
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  for (iEdObjectType* pType : {mpDecalType, mpUndergrowthType}) {
    cEdObjectTypeEntry* pEntry = pType && pMain ? pType->GetContainerEntry(pMain) : nullptr;
    if (pEntry && pEntry->HasChangedSinceSave()) return true;
  }
  return false;
}

// ---- Side files ----

std::vector<tWString> cVykeMapFileFormatSplitTrackTerrain::ListSideFiles() const {
  // Without a track file the prefix would be a bare "_", which belongs to no map.
  if (GetFilePath().empty()) return {};
  return ListLayerFiles(GetSideFilePrefix());
}

// The prefix is a path whose last part is the start of a file name, so it is split into the
// directory to search and the name to match. With a prefix ending in "Terrain_", the file
// "Terrain_heightmap.dds" leaves "heightmap.dds" for IsLayerFileName to judge. A directory that
// cannot be opened gives an empty list.
std::vector<tWString> cVykeMapFileFormatSplitTrackTerrain::ListLayerFiles(const tWString& asLayerPrefix) {
  std::vector<tWString> vFiles;
  const std::filesystem::path prefix(cSystem::ToSystemPath(asLayerPrefix));
  const std::string sPrefix = prefix.filename().string();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path(), ec)) {
    const std::string sName = entry.path().filename().string();
    if (sName.size() <= sPrefix.size() || sName.compare(0, sPrefix.size(), sPrefix) != 0) continue;
    if (!IsLayerFileName(sName.substr(sPrefix.size()))) continue;
    // The link test is needed beside the other one, because is_regular_file follows a link and
    // answers for its target.
    if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
    vFiles.push_back(cSystem::Utf8ToWide(entry.path().string()));
  }
  // A directory is listed in no particular order; sorting gives callers the same sequence each
  // time.
  std::sort(vFiles.begin(), vFiles.end());
  return vFiles;
}

bool cVykeMapFileFormatSplitTrackTerrain::IsLayerFileName(const tString& asName) {
  // Only the last dot counts, so a staged "heightmap.dds.saving" has the extension ".saving" and
  // is not taken for a layer image. Both image extensions are accepted, and the comparison is
  // case-sensitive.
  const size_t lDot = asName.rfind('.');
  if (lDot == std::string::npos) return false;
  const std::string sExt = asName.substr(lDot);
  return (sExt == ".dds" || sExt == ".png") && IsLayerName(asName.substr(0, lDot));
}

bool cVykeMapFileFormatSplitTrackTerrain::StageSideFiles(std::vector<std::pair<tWString, tWString>>& avStaged) {
  return StageLayerImages(GetFormat()->GetMap(), GetSideFilePrefix(), avStaged);
}

// Nothing is written to a final path here: each image goes to its staged path, and the pair is
// appended for the caller to commit. On a failure only the image being written is removed; the
// pairs already in avStaged are left for the caller to deal with. A map without a terrain succeeds
// with nothing staged.
bool cVykeMapFileFormatSplitTrackTerrain::StageLayerImages(cVykeMap* apMap, const tWString& asLayerPrefix,
                                                           std::vector<std::pair<tWString, tWString>>& avStaged) {
  cEdTerrain* pTerrain = apMap->GetTerrain();
  if (pTerrain == nullptr) return true;
  // The painted layers write their current state; every one is written, so a save to another
  // path, or over an image read from ".png", always leaves a full set beside the map.
  for (iEdTerrainLayer* pLayer : PaintedLayersToWrite(pTerrain)) {
    const tWString sFinal = cEdTerrainLayerImage::GetSavePath(asLayerPrefix, cEdTerrainLayerImage::GetFileSuffix(pLayer));
    const tWString sStaged = cVykeMapSaveCommit::StagedPath(sFinal);
    if (!cEdTerrainLayerImage::Save(pLayer, sStaged)) {
      cSystem::RemoveFile(sStaged);
      return false;
    }
    avStaged.emplace_back(sStaged, sFinal);
  }
  // Every blend layer, of an active terrain or not: their weights live only in these images.
  for (int i = 0; i < pTerrain->GetBlendLayerNum(); ++i) {
    cEdTerrainBlendLayer* pLayer = pTerrain->GetBlendLayer(i);
    const tWString sFinal = cEdTerrainLayerImage::GetSavePath(asLayerPrefix, pLayer->GetFileSuffix());
    const tWString sStaged = cVykeMapSaveCommit::StagedPath(sFinal);
    if (!cEdTerrainLayerImage::Save(pLayer, sStaged)) {
      cSystem::RemoveFile(sStaged);
      return false;
    }
    avStaged.emplace_back(sStaged, sFinal);
  }
  return true;
}

void cVykeMapFileFormatSplitTrackTerrain::OnSaved() {
  // Depends on msetWritten from the Write of the same save. If blend layer 4 was removed from the
  // terrain, Write noted no path for it, so its "blendlayer_4" image is found by the listing and
  // deleted here. Files with names outside the layer pattern are not listed and stay.
  for (const tWString& sFile : ListSideFiles()) {
    if (!msetWritten.count(sFile)) cSystem::RemoveFile(sFile);
  }
}

bool cVykeMapFileFormatSplitTrackTerrain::IsChangedOnDisk() const {
  if (iVykeMapFileFormatSplitTrack::IsChangedOnDisk()) return true;
  if (GetFilePath().empty()) return false;
  const std::vector<tWString> vFiles = ListSideFiles();
  // Equal counts alone prove nothing, so each file is also looked up by path. If "blendlayer_3"
  // was stored and "blendlayer_4" is there in its place, both counts match but the lookup fails,
  // and the track is reported as changed.
  if (vFiles.size() != mmapSideFileDates.size()) return true;
  for (const tWString& sFile : vFiles) {
    auto it = mmapSideFileDates.find(sFile);
    if (it == mmapSideFileDates.end() || it->second != ModifiedSeconds(cSystem::ToSystemPath(sFile))) return true;
  }
  return false;
}

// Sets the state IsChangedOnDisk compares with. The map is rebuilt from the directory, so entries
// of deleted images go and new ones come in; it has to run after the images are in their final
// place, or the track's own save would look like a change from outside.
void cVykeMapFileFormatSplitTrackTerrain::StoreFileDate() {
  iVykeMapFileFormatSplitTrack::StoreFileDate();
  mmapSideFileDates.clear();
  for (const tWString& sFile : ListSideFiles()) {
    mmapSideFileDates[sFile] = ModifiedSeconds(cSystem::ToSystemPath(sFile));
  }
}

void cVykeMapFileFormatSplitTrackTerrain::RegisterWithWorkingCopy(cEdSVNWorkingCopy* apWorkingCopy) const {
  if (apWorkingCopy == nullptr || GetFilePath().empty()) return;
  iVykeMapFileFormatSplitTrack::RegisterWithWorkingCopy(apWorkingCopy);
  // Side files are registered by bare file name, without their directory.
  for (const tWString& sFile : ListSideFiles()) apWorkingCopy->AddTrackedFile(cString::GetFileNameW(sFile));
}

// ---- Writing ----

bool cVykeMapFileFormatSplitTrackTerrain::Write(cXmlElement* apRoot) {
  msetWritten.clear();
  // What an old map's load kept of its terrain goes along into the split map it is saved as.
  auto* pOld = dynamic_cast<cVykeMapFileFormatTundraOld*>(GetFormat()->GetMap()->GetFileFormat("Tundra old format"));
  // The cast also gives null when the format is not registered or is of another class; the track's
  // own kept elements are then used directly, without copying.
  if (pOld == nullptr || pOld->GetKeptTerrainElements().empty()) {
    WriteTerrain(GetFormat()->GetMap(), apRoot, GetSideFilePrefix(), msetWritten, &mKept);
    return true;
  }
  // A temporary store, needed because WriteTerrain takes just one. It has no mpIDs, so its end
  // leaves the held IDs with their real holders.
  sKeptElements all;
  all.AddCopies(mKept.mvElements);
  all.AddCopies(pOld->GetKeptTerrainElements());
  WriteTerrain(GetFormat()->GetMap(), apRoot, GetSideFilePrefix(), msetWritten, &all);
  return true;
}

// Builds the XML only: image paths are noted in asetWritten but no image is written. The types are
// looked up from the map because this is static and has no track members to use. The order matters
// in the second half: kept files are listed in the indices, then the indices are saved, which
// settles the file numbers, and only then are objects and kept elements written with those
// numbers.
void cVykeMapFileFormatSplitTrackTerrain::WriteTerrain(cVykeMap* apMap, cXmlElement* apParent,
                                                       const tWString& asLayerPrefix, std::set<tWString>& asetWritten,
                                                       const sKeptElements* apKept, const tString* apOneGroup) {
  cVykeMap* pMap = apMap;
  iEdObjectType* pDecalType = pMap->GetTypeByName(u"TerrainDecal");
  iEdObjectType* pUndergrowthType = pMap->GetTypeByName(u"Undergrowth Area");
  cEdTerrain* pTerrain = pMap->GetTerrain();
  cXmlElement* pElem = apParent->CreateChildElement("Terrain");
  // The empty element stays in the output, although a later ReadTerrain into a map with a terrain
  // will find it and build one from default values.
  if (pTerrain == nullptr) return;
  // An inactive terrain keeps everything it has; only "Active" says it is off.
  pElem->SetAttributeBool("Active", pTerrain->IsActive());
  pElem->SetAttributeInt("GeometryPatchSize", pTerrain->GetGeometryPatchSize());
  pElem->SetAttributeInt("TexturePatchSize", pTerrain->GetTexturePatchSize());
  // The layer's own size, which a resize since the terrain was made has changed.
  pElem->SetAttributeInt("HeightMapSize", pTerrain->GetHeightMapLayer()->GetSize());
  pElem->SetAttributeFloat("MaxHeight", pTerrain->GetMaxHeight());
  pElem->SetAttributeFloat("UnitSize", pTerrain->GetUnitSize());
  // The single-group layout keeps these on its "Undergrowth" child.
  if (apOneGroup == nullptr) {
    pElem->SetAttributeFloat("UndergrowthGridSize", pTerrain->GetUndergrowthGridSize());
    pElem->SetAttributeFloat("UndergrowthFadeStart", pTerrain->GetUndergrowthFadeStart());
    pElem->SetAttributeFloat("UndergrowthFadeEnd", pTerrain->GetUndergrowthFadeEnd());
  }
  // The records the panes edit, which the ground shows.
  pTerrain->GetBaseMaterial()->SaveToElement(pElem);
  pElem->SetAttributeFloat("MaterialSpecularPower", pTerrain->GetMaterialSpecularPower());
  cXmlElement* pDetails = pElem->CreateChildElement("DetailTextures");
  pDetails->SetAttributeFloat("DetailFadeStart", pTerrain->GetDetailFadeStart());
  pDetails->SetAttributeFloat("DetailFadeEnd", pTerrain->GetDetailFadeEnd());
  for (int i = 0; i < pTerrain->GetDetailTextureNum(); ++i) pTerrain->GetDetailTexture(i)->SaveToElement(pDetails);
  pElem->SetAttributeString("CliffTextureDiffuse", pTerrain->GetCliffTextureDiffuse());
  pElem->SetAttributeString("CliffTextureNMap", pTerrain->GetCliffTextureNMap());
  pElem->SetAttributeFloat("CliffTextureSize", pTerrain->GetCliffTextureSize());
  pElem->SetAttributeFloat("CliffTextureFadeAngleMul", pTerrain->GetCliffTextureFadeAngleMul());

  // The same calls with the same prefix as in StageLayerImages, so the noted paths are exactly the
  // final paths staged there.
  for (iEdTerrainLayer* pLayer : PaintedLayersToWrite(pTerrain))
    asetWritten.insert(cEdTerrainLayerImage::GetSavePath(asLayerPrefix, cEdTerrainLayerImage::GetFileSuffix(pLayer)));
  cXmlElement* pBlend = pElem->CreateChildElement("BlendLayers");
  for (int i = 0; i < pTerrain->GetBlendLayerNum(); ++i) {
    cEdTerrainBlendLayer* pLayer = pTerrain->GetBlendLayer(i);
    pLayer->SaveDataToElement(pBlend);
    asetWritten.insert(cEdTerrainLayerImage::GetSavePath(asLayerPrefix, pLayer->GetFileSuffix()));
  }
  // Both attributes are left out when the diffuse colour is off; ReadTerrain takes their absence
  // as an empty mode and inactive.
  if (pTerrain->IsDiffuseColorActive()) {
    pElem->SetAttributeString("DiffuseColorBlendMode", pTerrain->GetDiffuseColorBlendMode());
    pElem->SetAttributeBool("DiffuseColorBlendActive", true);
  }

  cEdFileIndex* pDecalIndex = pTerrain->GetDecalFileIndex();
  cEdFileIndex* pUndergrowthIndex = pTerrain->GetUndergrowthFileIndex();
  // Each section's part of an index renumbers its files as it is written: a kept element's file
  // is listed first, so that it is written in the part and the element can take its new number.
  const std::vector<sKeptElement> vNoKept;
  // A reference and not a copy, since the elements hold unique_ptr. vNoKept is there to give it
  // something to refer to when the caller passes no store.
  const std::vector<sKeptElement>& vKept = apKept ? apKept->mvElements : vNoKept;
  for (const sKeptElement& kept : vKept) {
    cEdFileIndex* pIndex = kept.mbDecal ? pDecalIndex : pUndergrowthIndex;
    if (pIndex && !kept.msIndexPath.empty()) pIndex->ListPath(kept.msIndexPath, kept.msSection);
  }
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  if (apOneGroup) {
    // One index of each kind and one list of each kind of object, for every section at once:
    // the merged index gives every file the number its objects then write.
    pDecalIndex->SaveMerged(pElem, *apOneGroup);
    // The list is null when the map lacks the type. The loops below then skip that kind, kept
    // elements included.
    cXmlElement* pDecals = pDecalType ? pElem->CreateChildElement("Decals") : nullptr;
    pUndergrowthIndex->SaveMerged(pElem, *apOneGroup);
    cXmlElement* pUndergrowth = pUndergrowthType ? pElem->CreateChildElement("Undergrowth") : nullptr;
    if (pUndergrowth) {
      pUndergrowth->SetAttributeFloat("GridSize", pTerrain->GetUndergrowthGridSize());
      pUndergrowth->SetAttributeFloat("FadeStart", pTerrain->GetUndergrowthFadeStart());
      pUndergrowth->SetAttributeFloat("FadeEnd", pTerrain->GetUndergrowthFadeEnd());
    }
    for (bool bDecals : {true, false}) {
      cXmlElement* pList = bDecals ? pDecals : pUndergrowth;
      if (pList == nullptr) continue;
      // An object that fails has logged why; the terrain is still saved.
      for (iEdObject* pObject : SortedObjects(bDecals ? pDecalType : pUndergrowthType, pMain))
        pObject->SaveToElement(pList);
    }
    for (const sKeptElement& kept : vKept) {
      cXmlElement* pList = kept.mbDecal ? pDecals : pUndergrowth;
      if (pList == nullptr) continue;
      cXmlElement* pCopy = pList->CreateChildElement(kept.mpElement->GetValue());
      cEdKeptElements::CopyElement(kept.mpElement.get(), pCopy);
      cEdFileIndex* pIndex = kept.mbDecal ? pDecalIndex : pUndergrowthIndex;
      // The number read with the element may no longer fit, as the index has been renumbered. If
      // the element said 7 and its file is now listed as 2, the copy gets 2. With no path or no
      // listed number the result is -1, and the copied attribute stays as it was read.
      const int lNumber =
          pIndex && !kept.msIndexPath.empty() ? pIndex->GetListedNumber(kept.msIndexPath, kept.msSection) : -1;
      if (lNumber != -1) pCopy->SetAttributeInt("FileIndex", lNumber);
    }
    return;
  }
  cXmlElement* pSections = pElem->CreateChildElement("Sections");
  // The two lists of each section written so far, decals first and undergrowth second, by section
  // name. The elements themselves belong to the XML tree.
  std::map<tString, std::pair<cXmlElement*, cXmlElement*>> mapSections;
  // Saving the section's index parts when the section is created means the file numbers are
  // settled before any object is written into its lists.
  auto AddSection = [&](const tString& asName) {
    cXmlElement* pSection = pSections->CreateChildElement("Section");
    pSection->SetAttributeString("Name", asName);
    pDecalIndex->Save(pSection, asName);
    cXmlElement* pDecals = pSection->CreateChildElement("Decals");
    pUndergrowthIndex->Save(pSection, asName);
    cXmlElement* pUndergrowth = pSection->CreateChildElement("Undergrowth");
    return mapSections[asName] = {pDecals, pUndergrowth};
  };
  // Each registered user gets a section even without any objects. Other names are added below when
  // an object or a kept element first asks for one.
  for (const auto& pUser : pMap->GetRegisteredUsers()) AddSection(cString::To8Char(pUser->GetName()));
  cEdRegisteredUser* pFirst = pMap->GetFirstRegisteredUser();
  const tString sFirst = pFirst ? cString::To8Char(pFirst->GetName()) : tString();

  for (bool bDecals : {true, false}) {
    for (iEdObject* pObject : SortedObjects(bDecals ? pDecalType : pUndergrowthType, pMain)) {
      tString sSection;
      pObject->GetPropertyString(cEdScnObjRoot::eStrProp_Section, sSection);
      // An object without a section goes to the first registered user's, the same section
      // ReadTerrain gives objects from a layout without "Sections". With no registered user the
      // name stays empty, and a section of that name is written.
      if (sSection.empty()) sSection = sFirst;
      auto it = mapSections.find(sSection);
      auto elements = it != mapSections.end() ? it->second : AddSection(sSection);
      cXmlElement* pWritten = nullptr;
      // An object that fails has logged why; the terrain is still saved.
      pObject->SaveToElement(bDecals ? elements.first : elements.second, &pWritten);
      // A decal lies on the terrain: its place comes from there.
      if (bDecals && pWritten) pWritten->RemoveAttribute("WorldPos");
    }
  }
  // Kept elements follow the live objects of their section. A section that has nothing but kept
  // elements is created for them, so they come back under the name they were read from.
  for (const sKeptElement& kept : vKept) {
    auto it = mapSections.find(kept.msSection);
    auto elements = it != mapSections.end() ? it->second : AddSection(kept.msSection);
    cXmlElement* pCopy =
        (kept.mbDecal ? elements.first : elements.second)->CreateChildElement(kept.mpElement->GetValue());
    cEdKeptElements::CopyElement(kept.mpElement.get(), pCopy);
    cEdFileIndex* pIndex = kept.mbDecal ? pDecalIndex : pUndergrowthIndex;
    const int lNumber =
        pIndex && !kept.msIndexPath.empty() ? pIndex->GetListedNumber(kept.msIndexPath, kept.msSection) : -1;
    if (lNumber != -1) pCopy->SetAttributeInt("FileIndex", lNumber);
  }
}

// ---- Reading ----

bool cVykeMapFileFormatSplitTrackTerrain::Read(cXmlElement* apRoot) {
  // Elements kept by an earlier read are dropped, and their held IDs released, before the new read
  // holds IDs of its own. Otherwise a repeated read would gather them twice and Write would put
  // both sets back.
  mKept.Clear();
  return ReadTerrain(GetFormat()->GetMap(), apRoot, GetSideFilePrefix(), tString(), false, &mKept);
}

// Rebuilds the terrain from its element: sizes first, then settings, layer images, and finally the
// objects through ReadSection. The images can only be loaded once CreateNew has made the layers
// they fill. Returns false only when there is no "Terrain" element or the map has no terrain, in
// both cases before anything has been altered; unreadable images, layers or objects do not fail
// the read.
bool cVykeMapFileFormatSplitTrackTerrain::ReadTerrain(cVykeMap* apMap, cXmlElement* apParent,
                                                      const tWString& asLayerPrefix, const tString& asOnlySection,
                                                      bool abOneSection, sKeptElements* apKept) {
  cVykeMap* pMap = apMap;
  cEdTerrain* pTerrain = pMap->GetTerrain();
  cXmlElement* pElem = apParent->GetFirstElement("Terrain");
  if (pElem == nullptr || pTerrain == nullptr) return false;
  pTerrain->Reset();
  // The terrain is made anew at the sizes read, its engine terrain with it.
  pTerrain->CreateNew(pElem->GetAttributeInt("GeometryPatchSize", 64), pElem->GetAttributeInt("TexturePatchSize", 64),
                      pElem->GetAttributeInt("HeightMapSize", 64), pElem->GetAttributeFloat("UnitSize", 1),
                      pElem->GetAttributeFloat("MaxHeight", 10));
  pTerrain->SetActive(pElem->GetAttributeBool("Active", false));
  pTerrain->SetMaterialSpecularPower(pElem->GetAttributeFloat("MaterialSpecularPower", 0.3f));
  pTerrain->GetBaseMaterial()->LoadFromElement(pElem);
  // A terrain element without "DetailTextures" leaves the detail settings as the new terrain has
  // them.
  if (cXmlElement* pDetails = pElem->GetFirstElement("DetailTextures")) {
    pTerrain->SetDetailFadeStart(pDetails->GetAttributeFloat("DetailFadeStart", 10));
    pTerrain->SetDetailFadeEnd(pDetails->GetAttributeFloat("DetailFadeEnd", 20));
    const std::vector<cXmlElement*> vChildren = ChildElements(pDetails);
    // The n-th child goes to the n-th of the three detail textures, which takes it only when it
    // carries the texture's own ID.
    for (size_t i = 0; i < vChildren.size() && i < 3; ++i) {
      pTerrain->GetDetailTexture(static_cast<int>(i))->LoadFromElement(vChildren[i]);
    }
  }
  pTerrain->SetCliffTextureDiffuse(pElem->GetAttributeString("CliffTextureDiffuse", ""));
  pTerrain->SetCliffTextureNMap(pElem->GetAttributeString("CliffTextureNMap", ""));
  pTerrain->SetCliffTextureSize(pElem->GetAttributeFloat("CliffTextureSize", 1));
  pTerrain->SetCliffTextureFadeAngleMul(pElem->GetAttributeFloat("CliffTextureFadeAngleMul", 1));

  const tWString& sPrefix = asLayerPrefix;
  // A missing or unreadable image leaves the layer as the terrain was made.
  iEdTerrainLayer* pHeights = pTerrain->GetHeightMapLayer();
  cEdTerrainLayerImage::Load(pHeights, cEdTerrainLayerImage::GetReadPath(sPrefix, cEdTerrainLayerImage::GetFileSuffix(pHeights)));
  // A layer whose image does not read has lost its weights: it is left out.
  for (cXmlElement* pLayer : ChildElements(pElem->GetFirstElement("BlendLayers"))) {
    // The data is only lent to AddBlendLayerFromData and is freed at the end of the iteration,
    // whether or not the layer was added.
    std::unique_ptr<cEdTerrainBlendLayerData> pData(pTerrain->CreateBlendLayerData());
    if (pData->LoadFromElement(sPrefix, pLayer)) {
      pTerrain->AddBlendLayerFromData(pData.get());
    } else {
      Error("Could not load blend layer data for layer with ID %d - %s\n", pData->GetID(),
            cSystem::WideToUtf8(pData->GetImagePath()).c_str());
    }
  }
  pTerrain->SetDiffuseColorBlendMode(pElem->GetAttributeString("DiffuseColorBlendMode", ""));
  pTerrain->SetDiffuseColorActive(pElem->GetAttributeBool("DiffuseColorBlendActive", false));
  iEdTerrainLayer* pDiffuse = pTerrain->GetDiffuseColorBlendLayer();
  // Loaded even when the diffuse colour is inactive. An absent image just leaves the layer as it
  // was made.
  cEdTerrainLayerImage::Load(pDiffuse, cEdTerrainLayerImage::GetReadPath(sPrefix, cEdTerrainLayerImage::GetFileSuffix(pDiffuse)));

  // -1 marks an absent attribute, so a stored -1 is replaced as well. Without
  // "UndergrowthFadeStart" the read gives -1 and the setting becomes 18, while a stored 0 stays 0.
  auto Setting = [](float afRead, float afDefault) { return afRead == -1 ? afDefault : afRead; };
  const float fFadeStart = Setting(pElem->GetAttributeFloat("UndergrowthFadeStart", -1), 18);
  const float fFadeEnd = Setting(pElem->GetAttributeFloat("UndergrowthFadeEnd", -1), 20);
  const float fGridSize = Setting(pElem->GetAttributeFloat("UndergrowthGridSize", -1), 10);

  // The presence of "Sections" tells the two layouts apart. With abOneSection the sections are
  // still read one by one, each with its own part of the index, but their objects all end up in
  // asOnlySection.
  if (cXmlElement* pSections = pElem->GetFirstElement("Sections")) {
    for (cXmlElement* pSection : ChildElements(pSections)) {
      ReadSection(pMap, pSection, abOneSection ? asOnlySection : pSection->GetAttributeString("Name", ""), fFadeStart,
                  fFadeEnd, fGridSize, apKept);
    }
  } else {
    cEdRegisteredUser* pFirst = pMap->GetFirstRegisteredUser();
    const tString sFirst = pFirst ? cString::To8Char(pFirst->GetName()) : tString();
    // The single-section layout keeps the undergrowth settings on its "Undergrowth" child.
    const cXmlElement* pUndergrowth = pElem->GetFirstElement("Undergrowth");
    // Without "Sections" the terrain element itself plays the section, since the indices and lists
    // are its direct children. Each undergrowth setting is taken from the "Undergrowth" child,
    // then from the terrain element, then from the default: a "GridSize" of 5 on the child wins
    // over an "UndergrowthGridSize" of 8, and with neither the value is 10.
    ReadSection(pMap, pElem, abOneSection ? asOnlySection : sFirst,
                pUndergrowth ? pUndergrowth->GetAttributeFloat("FadeStart", fFadeStart) : fFadeStart,
                pUndergrowth ? pUndergrowth->GetAttributeFloat("FadeEnd", fFadeEnd) : fFadeEnd,
                pUndergrowth ? pUndergrowth->GetAttributeFloat("GridSize", fGridSize) : fGridSize, apKept);
  }
  // The numbers read map to the files' new numbers only while the objects read look them up;
  // an object made later names its file by the number the file has now.
  pTerrain->GetDecalFileIndex()->ClearRenumbering();
  pTerrain->GetUndergrowthFileIndex()->ClearRenumbering();
  // Comes after all other steps, so that nothing the read itself set makes NeedsSave see the
  // terrain as changed.
  pTerrain->MarkSaved();
  return true;
}

// Reads one section's objects into the main container, with IDs from the pool of that section.
// Each index part is loaded before the list that goes with it, because the objects, and Keep for
// those that fail, translate their "FileIndex" numbers through it.
void cVykeMapFileFormatSplitTrackTerrain::ReadSection(cVykeMap* apMap, cXmlElement* apSection, const tString& asName,
                                                      float afFadeStart, float afFadeEnd, float afGridSize,
                                                      sKeptElements* apKept) {
  cVykeMap* pMap = apMap;
  iEdObjectType* pDecalType = pMap->GetTypeByName(u"TerrainDecal");
  cEdObjectContainer* pMain = pMap->GetMainObjectContainer();
  cEdObjectIdPool* pPool = pMain->GetIDPool(cString::To16Char(asName));
  auto ReadObjects = [&](cXmlElement* apList, bool abDecals) {
    std::vector<iEdObject*> vMade;
    for (cXmlElement* pElem : ChildElements(apList)) {
      // Everything under "Decals" is taken as a decal whatever its element name; under
      // "Undergrowth" the element itself decides the type, and one the map does not know gives
      // null and ends up kept.
      iEdObjectType* pType = abDecals ? pDecalType : pMap->GetTypeByXmlElement(pElem);
      iEdObjectData* pData = pType ? pType->CreateData() : nullptr;
      // Set before loading, so the data already has its section when the object is created from
      // it.
      if (pData) pData->SetString(cEdScnObjRoot::eStrProp_Section, asName);
      iEdObject* pObject = pData && pData->LoadFromElement(pElem) ? pData->CreateObject(pMain, pPool, false) : nullptr;
      if (pObject) {
        vMade.push_back(pObject);
        continue;
      }
      // Reached only when no object came about, so the data still belongs to this loop. It is null
      // when the type was unknown or made no data, and deleting null does nothing.
      delete pData;
      if (apKept) Keep(pMap, asName, abDecals, pElem, *apKept);
    }
    // A second pass, run once the whole list has been created, so that finishing one object can
    // count on the others of its list being there.
    for (iEdObject* pObject : vMade) pObject->FinishCreation(true);
  };
  // The terrain's own indices, in which its objects look their files up.
  pMap->GetTerrain()->GetDecalFileIndex()->Load(apSection, asName);
  if (cXmlElement* pDecals = apSection->GetFirstElement("Decals")) ReadObjects(pDecals, true);
  pMap->GetTerrain()->GetUndergrowthFileIndex()->Load(apSection, asName);
  if (cXmlElement* pUndergrowth = apSection->GetFirstElement("Undergrowth")) {
    cEdTerrain* pTerrain = pMap->GetTerrain();
    pTerrain->SetUndergrowthFadeStart(afFadeStart);
    pTerrain->SetUndergrowthFadeEnd(afFadeEnd);
    pTerrain->SetUndergrowthGridSize(afGridSize);
    ReadObjects(pUndergrowth, false);
  }
}

// Stores a copy because the document being read does not outlive the load. The file path is stored
// beside the number, as the number is only valid against the index as read, and WriteTerrain uses
// the path to find the new one.
void cVykeMapFileFormatSplitTrackTerrain::Keep(cVykeMap* apMap, const tString& asSection, bool abDecal,
                                               cXmlElement* apElement, sKeptElements& aKept) {
  sKeptElement kept;
  kept.msSection = asSection;
  kept.mbDecal = abDecal;
  kept.mpElement = std::make_unique<cXmlElement>(apElement->GetValue(), nullptr);
  cEdKeptElements::CopyElement(apElement, kept.mpElement.get());
  // Read right after the section's part of the index, so the number names the file it meant.
  cEdTerrain* pTerrain = apMap->GetTerrain();
  cEdFileIndex* pIndex = abDecal ? pTerrain->GetDecalFileIndex() : pTerrain->GetUndergrowthFileIndex();
  const int lNumber = apElement->GetAttributeInt("FileIndex", -1);
  if (pIndex && lNumber != -1) kept.msIndexPath = pIndex->GetListedPath(lNumber, asSection);
  // Its ID stays out of new objects' reach.
  const uint32_t lID = apElement->GetAttributeUInt("ID", cEdObjectIdPool::kNoID);
  cEdObjectContainer* pMain = apMap->GetMainObjectContainer();
  if (lID != cEdObjectIdPool::kNoID && pMain) {
    // An ID inside a pool's range is reserved in that pool. One outside all pools has no pool to
    // guard it, so it is held in the shared store under this holder until Clear releases it. A
    // caller without a store leaves such an ID unheld.
    if (cEdObjectIdPool* pPool = pMain->PoolForID(lID)) {
      pPool->Reserve(lID);
    } else if (aKept.mpIDs) {
      aKept.mpIDs->Hold(lID, aKept.mpHolder);
    }
  }
  Warning("Terrain %s element <%s> with ID %u in section '%s' could not be loaded here: kept as read and saved "
          "unchanged\n",
          abDecal ? "decal" : "undergrowth", apElement->GetValue().c_str(), lID, asSection.c_str());
  aKept.mvElements.push_back(std::move(kept));
}

// ---- Merging ----

void cVykeMapFileFormatSplitTrackTerrain::DestroyTerrainObjects() {
  cEdObjectContainer* pMain = GetFormat()->GetMap()->GetMainObjectContainer();
  for (iEdObjectType* pType : {mpDecalType, mpUndergrowthType}) {
    for (iEdObject* pObject : SortedObjects(pType, pMain)) {
      // The data is dropped while the object still exists; after DestroyObject the pointer must
      // not be used.
      pObject->DropData();
      pMain->DestroyObject(pObject, true, false);
    }
  }
}

bool cVykeMapFileFormatSplitTrackTerrain::Merge(cXmlElement* apIncoming, cXmlElement* apBase,
                                                cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  // ReadSection only adds objects, so the local ones have to go first, or the incoming ones would
  // be created beside them and meet IDs already in use.
  DestroyTerrainObjects();
  return Read(apIncoming);
}

void cVykeMapFileFormatSplitTrackTerrain::MergeRevisions(cXmlElement* apBase, cXmlElement* apNew,
                                                         cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  // The same replacement as in Merge, with the new revision as the source. There is no return
  // value, so the result of Read goes unreported.
  DestroyTerrainObjects();
  Read(apNew);
}

}  // namespace vyke
