#include "editor/map/VykeMapFileFormatTundraOld.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <string>
#include <vector>

#include "editor/framework/EdLoader.h"
#include "editor/framework/EdMeshNameCache.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"
#include "editor/map/VykeMapFileFormatSplitTrackTerrain.h"
#include "editor/map/VykeMapFileFormatSplitTrackType.h"
#include "editor/map/VykeMapLevelScript.h"
#include "editor/map/VykeMapSaveCommit.h"
#include "editor/world/EdEnvParticlesSettings.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectDataCopies.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectTextWriter.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdScnWorldSettingsXml.h"
#include "editor/world/EdSessionData.h"
#include "engine/resources/ResourceReadAhead.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/World.h"
#include "engine/system/XmlElement.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// The size and modification time of a file, to tell whether it changed since it was read.
bool FileStamp(const tWString& asPath, uintmax_t& alSize, int64_t& alTime) {
  std::error_code error;
  const std::filesystem::path path(cSystem::WideToUtf8(asPath));
  alSize = std::filesystem::file_size(path, error);
  if (error) return false;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return false;
  alTime = static_cast<int64_t>(time.time_since_epoch().count());
  return true;
}

// The batch areas have their own section, where the engine's loader takes them from; a file
// that has them among the entities still reads.
const char* const kSections[] = {"StaticObjects", "Primitives", "Decals", "Entities", "Misc", "StaticComboAreas"};

// The types whose objects travel elsewhere than in "Entities".
const char16_t* const kNotEntities[] = {u"Static Object",    u"Primitive",          u"Decal",
                                        u"TerrainDecal",     u"Undergrowth Area",   u"Compound",
                                        u"Detail Mesh Entity", u"StaticComboArea"};

std::vector<tWString> SectionTypes(iEdWorld* apWorld, size_t alSection) {
  switch (alSection) {
    case 0: return {u"Static Object"};
    case 1: return {u"Primitive"};
    case 2: return {u"Decal"};
    case 4: return {u"Compound"};
    case 5: return {u"StaticComboArea"};
    default: break;
  }
  std::vector<tWString> vTypes;
  iEdObjectType* pRoot = apWorld->GetRootType();
  for (int i = 0; pRoot && i < pRoot->GetChildTypeNum(); ++i) {
    const tWString& sName = pRoot->GetChildType(i)->GetName();
    bool bElsewhere = false;
    for (const char16_t* sOther : kNotEntities) bElsewhere = bElsewhere || sName == sOther;
    if (!bElsewhere) vTypes.push_back(sName);
  }
  return vTypes;
}

// Made once rather than once per object read.
const tString kSectionAttribute = "Section";

// How far ahead of the element being read its section's nodes, and then their attribute lists,
// are fetched into the cache: a list's place is read from its node.
constexpr size_t kNodesAhead = 8;
constexpr size_t kElementsAhead = 4;

// Asks for the memory the read of an element touches first, its attribute list.
void PrefetchElement(iXmlNode* apNode) {
  cXmlElement* pElem = apNode->ToElement();
  if (pElem == nullptr) return;
  const std::vector<tXmlAttribute>& vAttributes = pElem->GetAttributes();
  const char* pData = reinterpret_cast<const char*>(vAttributes.data());
  const size_t lBytes = vAttributes.size() * sizeof(tXmlAttribute);
  for (size_t lOffset = 0; lOffset < lBytes; lOffset += 64) __builtin_prefetch(pData + lOffset);
}

tString SliceAttribute(int alSlice, const char* asWhat) {
  return "DirLightShadowSlice" + std::to_string(alSlice) + asWhat;
}

}  // namespace

cVykeMapFileFormatTundraOld::cVykeMapFileFormatTundraOld(cVykeMap* apMap)
    : iEdWorldFileFormat(apMap, "Tundra old format"), mpMap(apMap) {
  mKept.ShareIDs(&mKeptIDs);
  mKeptTerrain.mpIDs = &mKeptIDs;
  mKeptTerrain.mpHolder = this;
}
cVykeMapFileFormatTundraOld::~cVykeMapFileFormatTundraOld() = default;

void cVykeMapFileFormatTundraOld::ClearKept() {
  mKept.Clear();
  mKeptTerrain.Clear();
  mvKeptDetailMeshes.clear();
  mKeptIDs.Clear();
}


bool cVykeMapFileFormatTundraOld::CanLoad(const tWString& asPath, bool abDeep) {
  if (cString::ToLowerCaseW(cString::GetFileExtW(asPath)) != u"map") return false;
  if (!abDeep) return true;
  mpCheckedDoc.reset();
  auto pDoc = std::make_unique<cXmlDocumentTiny>();
  if (!pDoc->ParseFile(asPath)) return false;
  cXmlElement* pData = pDoc->GetFirstElement("MapData");
  if (pData == nullptr || pData->GetFirstElement("MapContents") == nullptr) return false;
  // The open reads the file right after this test: parsing a large map twice would double its time.
  if (FileStamp(asPath, mlCheckedSize, mlCheckedTime)) {
    mpCheckedDoc = std::move(pDoc);
    msCheckedPath = asPath;
  }
  return true;
}

std::unique_ptr<cXmlDocumentTiny> cVykeMapFileFormatTundraOld::TakeCheckedDocument(const tWString& asPath) {
  std::unique_ptr<cXmlDocumentTiny> pDoc = std::move(mpCheckedDoc);
  uintmax_t lSize = 0;
  int64_t lTime = 0;
  if (pDoc == nullptr || msCheckedPath != asPath || !FileStamp(asPath, lSize, lTime) || lSize != mlCheckedSize ||
      lTime != mlCheckedTime) {
    return nullptr;
  }
  return pDoc;
}

// ---- Settings ----

void cVykeMapFileFormatTundraOld::WriteSettings(iEdScnWorld* apWorld, cXmlElement* apMapData) {
  if (apWorld == nullptr || apMapData == nullptr) return;
  cXmlElement* p = apMapData;
  p->SetAttributeBool("FogActive", apWorld->GetFogActive());
  p->SetAttributeBool("FogCulling", apWorld->GetFogCulling());
  p->SetAttributeColor("FogColor", apWorld->GetFogColor());
  p->SetAttributeFloat("FogBrightness", apWorld->GetFogBrightness());
  p->SetAttributeFloat("FogStart", apWorld->GetFogStart());
  p->SetAttributeFloat("FogEnd", apWorld->GetFogEnd());
  p->SetAttributeFloat("FogFalloffExp", apWorld->GetFogFalloffExp());
  p->SetAttributeBool("FogUnderwater", apWorld->GetFogUnderwater());
  p->SetAttributeBool("FogUseSkybox", apWorld->GetFogUseSkybox());
  p->SetAttributeFloat("FogNoiseStrength", apWorld->GetFogNoiseStrength());
  p->SetAttributeFloat("FogNoiseSize", apWorld->GetFogNoiseSize());
  p->SetAttributeVector3f("FogNoiseTurbulence", apWorld->GetFogNoiseTurbulence());
  p->SetAttributeBool("SkyBoxActive", apWorld->GetSkyBoxActive());
  p->SetAttributeColor("SkyBoxColor", apWorld->GetSkyBoxColor());
  p->SetAttributeString("SkyBoxTexture", apWorld->GetSkyBoxTexture());
  p->SetAttributeFloat("SkyBoxBrightness", apWorld->GetSkyBoxBrightness());
  p->SetAttributeBool("DirLightActive", apWorld->GetDirLightActive());
  p->SetAttributeFloat("DirLightShadowCasterDist", apWorld->GetDirLightShadowCasterDistance());
  p->SetAttributeColor("DirLightDiffuseColor", apWorld->GetDirLightDiffuseColor());
  // As the split format writes it: the brightness three times and 1; read back, the first number.
  const float fBrightness = apWorld->GetDirLightBrightness();
  p->SetAttributeColor("DirLightBrightness", cColor(fBrightness, fBrightness, fBrightness, 1));
  p->SetAttributeVector3f("DirLightDirection", apWorld->GetDirLightDirection());
  p->SetAttributeBool("DirLightCastShadows", apWorld->GetDirLightCastShadows());
  p->SetAttributeColor("DirLightSkyCol", apWorld->GetDirLightSkyColor());
  p->SetAttributeColor("DirLightGroundCol", apWorld->GetDirLightGroundColor());
  p->SetAttributeFloat("DirLightShadowMapBiasMul", apWorld->GetDirLightShadowMapBiasMul());
  p->SetAttributeFloat("DirLightShadowMapSlopeScaleBiasMul", apWorld->GetDirLightShadowMapSlopeScaleBiasMul());
  p->SetAttributeBool("DirLightAutoShadowSliceSettings", apWorld->GetDirLightAutoShadowSliceSettings());
  p->SetAttributeFloat("DirLightAutoShadowSliceLogTerm", apWorld->GetDirLightAutoShadowSliceLogTerm());
  for (int i = 0; i < iEdScnWorld::kShadowSliceNum; ++i) {
    p->SetAttributeFloat(SliceAttribute(i, "FarPlane"), apWorld->GetDirLightShadowSliceFarPlane(i));
    p->SetAttributeFloat(SliceAttribute(i, "OffsetBias"), apWorld->GetDirLightShadowSliceOffsetBias(i));
    p->SetAttributeFloat(SliceAttribute(i, "SlopeScaleBias"), apWorld->GetDirLightShadowSliceSlopeScaleBias(i));
    p->SetAttributeInt(SliceAttribute(i, "AffectedCasters"), apWorld->GetDirLightShadowSliceAffectedCasters(i));
  }
  p->SetAttributeFloat("ToneMappingKey", apWorld->GetToneMappingKey());
  p->SetAttributeFloat("ToneMappingExposure", apWorld->GetToneMappingExposure());
  p->SetAttributeFloat("ToneMappingWhiteCut", apWorld->GetToneMappingWhiteCut());
  p->SetAttributeString("ColorGradingTexture", apWorld->GetColorGradingTexture());

  // The same element the split format writes: the four values without storage as they read.
  WriteSSAOElement(apWorld, p);

  p->SetAttributeBool("DistanceCullingActive", apWorld->GetDistanceCullingActive());
  p->SetAttributeFloat("DistanceCullingMinRange", apWorld->GetDistanceCullingMinRange());
  p->SetAttributeFloat("DistanceCullingScreenSize", apWorld->GetDistanceCullingScreenSize());
  p->SetAttributeFloat("DistanceCullingRandomSize", apWorld->GetDistanceCullingRandomSize());
}

void cVykeMapFileFormatTundraOld::ReadSettings(iEdScnWorld* apWorld, cXmlElement* apMapData) {
  if (apWorld == nullptr || apMapData == nullptr) return;
  cXmlElement* p = apMapData;
  apWorld->SetFogActive(p->GetAttributeBool("FogActive", false));
  apWorld->SetFogCulling(p->GetAttributeBool("FogCulling", false));
  apWorld->SetFogColor(p->GetAttributeColor("FogColor", cColor(0, 0, 0, 0)));
  apWorld->SetFogBrightness(p->GetAttributeFloat("FogBrightness", 1));
  apWorld->SetFogStart(p->GetAttributeFloat("FogStart", 0));
  apWorld->SetFogEnd(p->GetAttributeFloat("FogEnd", 0));
  apWorld->SetFogFalloffExp(p->GetAttributeFloat("FogFalloffExp", 0));
  apWorld->SetFogUnderwater(p->GetAttributeBool("FogUnderwater", false));
  apWorld->SetFogUseSkybox(p->GetAttributeBool("FogUseSkybox", false));
  apWorld->SetFogNoiseStrength(p->GetAttributeFloat("FogNoiseStrength", 0));
  apWorld->SetFogNoiseSize(p->GetAttributeFloat("FogNoiseSize", 0));
  apWorld->SetFogNoiseTurbulence(p->GetAttributeVector3f("FogNoiseTurbulence", cVector3f(0, 0, 0)));
  apWorld->SetSkyBoxActive(p->GetAttributeBool("SkyBoxActive", false));
  apWorld->SetSkyBoxColor(p->GetAttributeColor("SkyBoxColor", cColor(0, 0, 0, 0)));
  apWorld->SetSkyBoxTexture(p->GetAttributeString("SkyBoxTexture", ""));
  apWorld->SetSkyBoxBrightness(p->GetAttributeFloat("SkyBoxBrightness", 1));
  apWorld->SetDirLightActive(p->GetAttributeBool("DirLightActive", false));
  apWorld->SetDirLightShadowCasterDistance(p->GetAttributeFloat("DirLightShadowCasterDist", 10));
  apWorld->SetDirLightDiffuseColor(p->GetAttributeColor("DirLightDiffuseColor", cColor(1, 1, 1, 1)));
  apWorld->SetDirLightBrightness(p->GetAttributeFloat("DirLightBrightness", 1));
  apWorld->SetDirLightDirection(
      p->GetAttributeVector3f("DirLightDirection", cMath::Vector3Normalize(cVector3f(1, -1, 1))));
  apWorld->SetDirLightCastShadows(p->GetAttributeBool("DirLightCastShadows", false));
  apWorld->SetDirLightSkyColor(p->GetAttributeColor("DirLightSkyCol", cColor(0, 0, 0, 1)));
  apWorld->SetDirLightGroundColor(p->GetAttributeColor("DirLightGroundCol", cColor(0, 0, 0, 1)));
  apWorld->SetDirLightShadowMapBiasMul(p->GetAttributeFloat("DirLightShadowMapBiasMul", 3));
  apWorld->SetDirLightShadowMapSlopeScaleBiasMul(p->GetAttributeFloat("DirLightShadowMapSlopeScaleBiasMul", 2.5f));
  apWorld->SetDirLightAutoShadowSliceSettings(p->GetAttributeBool("DirLightAutoShadowSliceSettings", true));
  apWorld->SetDirLightAutoShadowSliceLogTerm(p->GetAttributeFloat("DirLightAutoShadowSliceLogTerm", 0.9f));
  for (int i = 0; i < iEdScnWorld::kShadowSliceNum; ++i) {
    apWorld->SetDirLightShadowSliceFarPlane(i, p->GetAttributeFloat(SliceAttribute(i, "FarPlane"), 0));
    apWorld->SetDirLightShadowSliceOffsetBias(i, p->GetAttributeFloat(SliceAttribute(i, "OffsetBias"), 0));
    apWorld->SetDirLightShadowSliceSlopeScaleBias(i, p->GetAttributeFloat(SliceAttribute(i, "SlopeScaleBias"), 0));
    apWorld->SetDirLightShadowSliceAffectedCasters(i, p->GetAttributeInt(SliceAttribute(i, "AffectedCasters"), 3));
  }
  apWorld->SetToneMappingKey(p->GetAttributeFloat("ToneMappingKey", 0.5f));
  apWorld->SetToneMappingExposure(p->GetAttributeFloat("ToneMappingExposure", 0.5f));
  apWorld->SetToneMappingWhiteCut(p->GetAttributeFloat("ToneMappingWhiteCut", 3.5f));
  apWorld->SetColorGradingTexture(p->GetAttributeString("ColorGradingTexture", ""));
  apWorld->SetDistanceCullingActive(p->GetAttributeBool("DistanceCullingActive", apWorld->GetDistanceCullingActive()));
  apWorld->SetDistanceCullingMinRange(
      p->GetAttributeFloat("DistanceCullingMinRange", apWorld->GetDistanceCullingMinRange()));
  apWorld->SetDistanceCullingScreenSize(
      p->GetAttributeFloat("DistanceCullingScreenSize", apWorld->GetDistanceCullingScreenSize()));
  apWorld->SetDistanceCullingRandomSize(
      p->GetAttributeFloat("DistanceCullingRandomSize", apWorld->GetDistanceCullingRandomSize()));
  // Left alone when the file has no "SSAO".
  ReadSSAOElement(apWorld, p);
}

// ---- Save ----

tWString cVykeMapFileFormatTundraOld::TrackTypeOfSection(iEdWorld* apWorld, const tString& asSection) {
  for (size_t lSection = 0; apWorld && lSection < std::size(kSections); ++lSection) {
    if (asSection != kSections[lSection]) continue;
    const std::vector<tWString> vTypes = SectionTypes(apWorld, lSection);
    return vTypes.empty() ? tWString() : vTypes.front();
  }
  return tWString();
}

std::vector<std::pair<size_t, const cEdKeptElements::sKept*>> cVykeMapFileFormatTundraOld::SplitKeptElements() const {
  std::vector<std::pair<size_t, const cEdKeptElements::sKept*>> vKept;
  auto* pSplit = dynamic_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
  if (pSplit == nullptr) return vKept;
  for (const auto& pTrack : pSplit->GetTracks()) {
    auto* pTypeTrack = dynamic_cast<const cVykeMapFileFormatSplitTrackType*>(pTrack.get());
    if (pTypeTrack == nullptr) continue;
    const tWString sTrackType = pTypeTrack->GetType() ? pTypeTrack->GetType()->GetName() : tWString();
    for (const cEdKeptElements::sKept& kept : pTypeTrack->GetKeptElements().GetAll())
      vKept.emplace_back(SectionOfElement(kept.mpElement->GetValue(), sTrackType), &kept);
  }
  return vKept;
}

size_t cVykeMapFileFormatTundraOld::SectionOfElement(const tString& asElement, const tWString& asTrackType) const {
  iEdObjectType* pRoot = mpMap->GetRootType();
  iEdObjectType* pKind = pRoot ? pRoot->FindTypeByElementName(asElement) : nullptr;
  while (pKind && pKind->GetParent() && pKind->GetParent() != pRoot) pKind = pKind->GetParent();
  if (pKind == pRoot) pKind = nullptr;
  const tWString sType = pKind ? pKind->GetName() : asTrackType;
  // Its kind's own section; the kinds of no other section go where every other kind goes.
  for (size_t lSection = 0; lSection < std::size(kSections); ++lSection) {
    if (lSection == 3) continue;
    for (const tWString& sSectionType : SectionTypes(mpMap, lSection)) {
      if (sType == sSectionType) return lSection;
    }
  }
  return 3;
}

bool cVykeMapFileFormatTundraOld::WriteSections(cXmlElement* apContents) const {
  cEdObjectContainer* pMain = mpMap->GetMainObjectContainer();
  // The elements a split map kept as read come along into the section of their kind, after
  // those of the file's own.
  std::vector<std::vector<const cEdKeptElements::sKept*>> vForeign(std::size(kSections));
  for (const auto& [lSection, pKept] : SplitKeptElements()) vForeign[lSection].push_back(pKept);
  for (size_t lSection = 0; lSection < std::size(kSections); ++lSection) {
    cXmlElement* pFinal = apContents->CreateChildElement(kSections[lSection]);
    std::vector<const cEdKeptElements::sKept*> vKept = mKept.GetSection(kSections[lSection]);
    vKept.insert(vKept.end(), vForeign[lSection].begin(), vForeign[lSection].end());
    // Without kept elements the objects are printed straight into the section's text; with them
    // they are written apart first, to be merged with them.
    cXmlElement typed(kSections[lSection], nullptr);
    cEdObjectTextWriter text(pFinal);
    for (const tWString& sType : SectionTypes(mpMap, lSection)) {
      iEdObjectType* pType = mpMap->GetTypeByName(sType);
      cEdObjectTypeEntry* pEntry = pType && pMain ? pType->GetContainerEntry(pMain) : nullptr;
      if (pEntry == nullptr) continue;
      // The static objects of a large map print megabytes of elements of one shape.
      if (lSection == 0) text.ExpectObjects(pEntry->GetObjectNum(true));
      cEdObjectIterator it;
      pEntry->GetObjectIterator(it, true, false);
      while (it.HasNext()) {
        iEdObject* pObject = it.Next();
        // A file without some of the map's objects would be taken for the whole map later.
        const bool bSaved =
            vKept.empty() ? mKept.SaveObject(pMain, pObject, text) : mKept.SaveObject(pMain, pObject, &typed);
        if (!bSaved) {
          Error("Could not save object %u '%s'; the map is not saved\n", pObject->GetID(),
                cSystem::WideToUtf8(pObject->GetName()).c_str());
          return false;
        }
      }
    }
    if (vKept.empty()) {
      text.Attach();
      continue;
    }
    // Each kept element goes back to the place it was read at, the objects filling the others.
    const tXmlNodeList& vTyped = typed.GetChildren();
    size_t lTyped = 0, lKept = 0;
    for (size_t lPlace = 0; lTyped < vTyped.size() || lKept < vKept.size(); ++lPlace) {
      const cXmlElement* pFrom = nullptr;
      std::unique_ptr<cXmlElement> pKept;
      if (lKept < vKept.size() && (lTyped == vTyped.size() || vKept[lKept]->mlPlace <= lPlace)) {
        // The file indices are written already: the copy names its file by the number written.
        pKept = mKept.WrittenCopy(pMain, *vKept[lKept++]);
        pFrom = pKept.get();
      } else {
        pFrom = vTyped[lTyped++]->ToElement();
      }
      if (pFrom) cEdKeptElements::CopyElement(pFrom, pFinal->CreateChildElement(pFrom->GetValue()));
    }
  }
  return true;
}

cVykeMapSaveCommit::tIsMapFile cVykeMapFileFormatTundraOld::MapFileMatcher(const tWString& asPath) {
  const tString sMap = cSystem::WideToUtf8(cString::GetFileNameW(asPath));
  const tString sLayerPrefix = sMap.substr(0, sMap.rfind('.')) + "_";
  return [sMap, sLayerPrefix](const tString& asName) {
    return asName == sMap || (asName.size() > sLayerPrefix.size() && asName.compare(0, sLayerPrefix.size(), sLayerPrefix) == 0 &&
                              cVykeMapFileFormatSplitTrackTerrain::IsLayerFileName(asName.substr(sLayerPrefix.size())));
  };
}

bool cVykeMapFileFormatTundraOld::FinishInterruptedSave(const tWString& asPath, bool abLoading) {
  tWString sAside;
  switch (cVykeMapSaveCommit::FinishInterrupted(asPath, MapFileMatcher(asPath), sAside)) {
    case cVykeMapSaveCommit::eRecovery_None:
      return true;
    case cVykeMapSaveCommit::eRecovery_Failed:
      return false;
    case cVykeMapSaveCommit::eRecovery_MovedAside:
      if (abLoading) AddLoadNotice(cVykeMapSaveCommit::DescribeMovedAside(asPath, sAside));
      break;
    default:
      break;
  }
  // The file the deep test read may not be the one there now.
  mpCheckedDoc.reset();
  return true;
}

bool cVykeMapFileFormatTundraOld::Save(const tWString& asPath) {
  // A save of this map cut short before leaves its commit or its staged files.
  if (!FinishInterruptedSave(asPath, false)) return false;
  cXmlDocumentTiny doc("Map");
  doc.SetPath(asPath);
  cXmlElement* pData = doc.CreateChildElement("MapData");
  WriteSettings(dynamic_cast<iEdScnWorld*>(GetWorld()), pData);
  cXmlElement* pContents = pData->CreateChildElement("MapContents");
  // An old map has one list per index: the objects of every section (a map opened from the
  // split format has one per user) name their files in it, the editor's user's first.
  const tString sGroup = mpMap->GetEditor() ? mpMap->GetEditor()->GetUserId() : tString();
  for (size_t i = 0; i < mpMap->GetFileIndexCount(); ++i) mpMap->GetFileIndex(i)->SaveMerged(pContents, sGroup);
  if (!WriteSections(pContents)) return false;
  cXmlElement* pCombos = pContents->CreateChildElement("StaticObjectCombos");
  for (const auto& pCombo : mpMap->GetCombos()) pCombo->Save(pCombos);
  WriteDetailMeshes(pContents->CreateChildElement("DetailMeshes"));
  const tWString sLayerPrefix = TerrainLayerPrefix(asPath);
  std::set<tWString> setLayers;
  // What a split map's terrain track kept goes along, as the type tracks' elements do.
  cVykeMapFileFormatSplitTrackTerrain::sKeptElements terrainKept;
  terrainKept.AddCopies(mKeptTerrain.mvElements);
  if (auto* pSplit = dynamic_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"))) {
    for (const auto& pTrack : pSplit->GetTracks()) {
      if (auto* pTerrain = dynamic_cast<const cVykeMapFileFormatSplitTrackTerrain*>(pTrack.get()))
        terrainKept.AddCopies(pTerrain->GetKeptElements());
    }
  }
  cVykeMapFileFormatSplitTrackTerrain::WriteTerrain(mpMap, pContents, sLayerPrefix, setLayers, &terrainKept, &sGroup);
  if (cEdEnvParticlesSettings* pParticles = mpMap->GetEnvParticles()) pParticles->Save(pContents);

  // The layer images go in with the file under one commit, so a save cut short anywhere leaves
  // the old map and its images or the new ones, never a mix; a failed save leaves the old.
  std::vector<std::pair<tWString, tWString>> vStaged;
  cVykeMapSaveCommit commit(asPath, MapFileMatcher(asPath));
  const bool bStaged = cVykeMapFileFormatSplitTrackTerrain::StageLayerImages(mpMap, sLayerPrefix, vStaged);
  for (const auto& [sStaged, sFinal] : vStaged) commit.AddStagedFile(sFinal);
  if (!bStaged || !commit.StageDocument(&doc) || !commit.Commit("")) return false;
  for (const tWString& sFile : cVykeMapFileFormatSplitTrackTerrain::ListLayerFiles(sLayerPrefix)) {
    if (!setLayers.count(sFile)) cSystem::RemoveFile(sFile);
  }
  CreateVykeMapLevelScript(cString::SetFileExtW(asPath, u"vks"), kDefaultScript);
  return true;
}

tWString cVykeMapFileFormatTundraOld::TerrainLayerPrefix(const tWString& asPath) {
  return cString::SetFileExtW(asPath, u"") + u"_";
}

// An old map has no sections: a detail mesh writes the copies of all its lists in one element.
void cVykeMapFileFormatTundraOld::WriteDetailMeshes(cXmlElement* apDetailMeshes) const {
  for (const auto& pMesh : mpMap->GetDetailMeshes()) {
    std::vector<cEdDetailMeshRecord> vAll;
    for (const auto& [sSection, pList] : pMesh->GetInstanceLists()) {
      for (const cEdObjDetailMeshEntity* pObject : pList->GetObjects()) {
        vAll.push_back(cEdDetailMeshInstanceList::RecordOf(pObject));
      }
    }
    if (vAll.empty()) continue;
    cXmlElement* pElem = apDetailMeshes->CreateChildElement("DetailMesh");
    iEditor* pEditor = mpMap->GetEditor();
    pElem->SetAttributeStringW("File", pEditor ? pEditor->GetRelativePath(pMesh->GetFile()) : pMesh->GetFile());
    cEdDetailMeshInstanceList::SaveRecords(pElem, vAll);
  }
  std::vector<const cXmlElement*> vKept;
  for (const auto& pKept : mvKeptDetailMeshes) vKept.push_back(pKept.get());
  // A split map's kept elements come along from every section: an old map has one.
  if (auto* pSplit = dynamic_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"))) {
    for (const auto& pTrack : pSplit->GetTracks()) {
      auto* pMeshes = dynamic_cast<const cVykeMapFileFormatSplitTrackDetailMeshes*>(pTrack.get());
      if (pMeshes == nullptr) continue;
      for (const auto& [sSection, pElement] : pMeshes->GetKeptMeshes()) vKept.push_back(pElement);
    }
  }
  for (const cXmlElement* pKept : vKept) {
    cEdKeptElements::CopyElement(pKept, apDetailMeshes->CreateChildElement(pKept->GetValue()));
  }
}

// ---- Load ----

void cVykeMapFileFormatTundraOld::ReadSections(cXmlElement* apContents) {
  cEdObjectContainer* pMain = mpMap->GetMainObjectContainer();
  iEdObjectType* pRoot = mpMap->GetRootType();
  const tString sSection = mpMap->GetCurrentUser() ? cString::To8Char(mpMap->GetCurrentUser()->GetID()) : tString();
  // A section holds runs of one element name: the kind of each name is looked up in the type
  // tree once, and the kinds' entries make room for their objects before any is added.
  std::unordered_map<tString, iEdObjectType*> mapKinds;
  // A copy: an element kept aside may not stay where it was read.
  tString sLastName;
  bool bHasLast = false;
  iEdObjectType* pLastKind = nullptr;
  auto kindOf = [&](const cXmlElement* apElem) -> iEdObjectType* {
    if (pRoot == nullptr) return nullptr;
    const tString& sName = apElem->GetValue();
    // The element before was most likely of the same name.
    if (bHasLast && sLastName == sName) return pLastKind;
    auto it = mapKinds.find(sName);
    iEdObjectType* pKind = nullptr;
    if (it != mapKinds.end()) {
      pKind = it->second;
    } else {
      pKind = pRoot->FindTypeByElementName(sName);
      if (pKind) mapKinds.emplace(sName, pKind);
    }
    sLastName = sName;
    bHasLast = true;
    pLastKind = pKind;
    return pKind;
  };
  std::unordered_map<iEdObjectType*, size_t> mapCounts;
  for (const char* sName : kSections) {
    cXmlElement* pSection = apContents->GetFirstElement(sName);
    if (pSection == nullptr) continue;
    for (iXmlNode* pNode : pSection->GetChildren()) {
      const cXmlElement* pElem = pNode->ToElement();
      if (iEdObjectType* pKind = pElem ? kindOf(pElem) : nullptr) ++mapCounts[pKind];
    }
  }
  size_t lElements = 0;
  for (const auto& [pKind, lCount] : mapCounts) {
    if (cEdObjectTypeEntry* pEntry = pKind->GetContainerEntry(pMain)) pEntry->ReserveObjects(lCount);
    lElements += lCount;
  }
  // Most objects of a map show a mesh; the ID pool the objects' IDs go to is known once the
  // first is made.
  if (cWorld* pEngineWorld = mpMap->GetEngineWorld()) pEngineWorld->ReserveMeshEntities(lElements);
  bool bIDsReserved = false;
  size_t lMade = 0;
  // The objects' data are read into one data per kind where the kind allows it.
  cEdObjectDataCopies spares;
  // The objects name few mesh files many times: each file is looked up in the manager once.
  cEdMeshNameCache meshes;
  for (const char* sName : kSections) {
    cXmlElement* pSection = apContents->GetFirstElement(sName);
    if (pSection == nullptr) continue;
    size_t lPlace = 0;
    const tXmlNodeList& vChildren = pSection->GetChildren();
    for (size_t lChild = 0; lChild < vChildren.size(); ++lChild) {
      // The tree was parsed before any object was made, and making them has pushed it out of
      // the caches since: the elements a few places on are asked for while this one is read.
      if (lChild + kNodesAhead < vChildren.size()) __builtin_prefetch(vChildren[lChild + kNodesAhead]);
      if (lChild + kElementsAhead < vChildren.size()) PrefetchElement(vChildren[lChild + kElementsAhead]);
      cXmlElement* pElem = vChildren[lChild]->ToElement();
      if (pElem == nullptr) continue;
      const size_t lThisPlace = lPlace++;
      iEdObjectType* pKind = kindOf(pElem);
      // An old map has no sections of its own: everything in it belongs to whoever opens it.
      // The section is set before the type is looked up, as an entity finds its file (and so its
      // class) in the index part of its section. Should no object come of the element, it is
      // kept as the file has it: its own section, if any, comes back.
      const char* pFileSection = pElem->GetAttribute(kSectionAttribute);
      const std::optional<tString> sFileSection =
          pFileSection ? std::optional<tString>(pFileSection) : std::optional<tString>();
      pElem->SetAttributeString(kSectionAttribute, sSection);
      auto keepAsRead = [&] {
        if (sFileSection) {
          pElem->SetAttributeString(kSectionAttribute, *sFileSection);
        } else {
          pElem->RemoveAttribute(kSectionAttribute);
        }
        mKept.Keep(pMain, sName, lThisPlace, pElem);
      };
      // Kinds of user classes (entities, areas) find the class through the element itself, as
      // the root's own search would go on from the kind it found.
      iEdObjectType* pType = pKind == nullptr || pKind == pRoot ? pKind : pKind->FindTypeForElement(pElem);
      iEdObject* pObject = pType ? iEdObjectData::CreateObjectFromElement(pMain, pType, pElem, &spares) : nullptr;
      if (pObject == nullptr) {
        keepAsRead();
      } else {
        mKept.NoteLinks(pObject, pElem);
        ++lMade;
        if (!bIDsReserved && lMade <= lElements) {
          bIDsReserved = true;
          if (cEdObjectIdPool* pPool = pMain ? pMain->PoolForID(pObject->GetID()) : nullptr)
            pPool->ReserveIDs(lElements - lMade);
        }
      }
    }
  }
}

void cVykeMapFileFormatTundraOld::ReadDetailMeshes(cXmlElement* apDetailMeshes) {
  const tString sUser = mpMap->GetEditor() ? mpMap->GetEditor()->GetUserId() : tString();
  // One mesh that does not load here stops none of the others.
  for (iXmlNode* pNode : apDetailMeshes->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem == nullptr) continue;
    if (cEdDetailMesh* pMesh = mpMap->CreateDetailMeshFromElement(pElem)) {
      pMesh->GetOrCreateInstanceList(sUser)->Load(pElem);
    } else if (pElem->GetValue() == "DetailMesh" && !pElem->GetAttributeString("File", "").empty()) {
      KeepDetailMesh(pElem);
    }
  }
  mpMap->RebuildDetailMeshInstances();
}

void cVykeMapFileFormatTundraOld::KeepDetailMesh(const cXmlElement* apElement) {
  auto pKept = std::make_unique<cXmlElement>(apElement->GetValue(), nullptr);
  cEdKeptElements::CopyElement(apElement, pKept.get());
  // The IDs of its copies stay out of new objects' reach.
  cEdObjectContainer* pMain = mpMap->GetMainObjectContainer();
  for (uint32_t lID : cVykeMapFileFormatSplitTrackDetailMeshes::KeptCopyIDs(pKept.get())) {
    if (pMain == nullptr) continue;
    if (cEdObjectIdPool* pPool = pMain->PoolForID(lID)) {
      pPool->Reserve(lID);
    } else {
      mKeptIDs.Hold(lID, this);
    }
  }
  Warning("Detail mesh '%s' could not be loaded here: its copies are kept as read and saved unchanged\n",
          apElement->GetAttributeString("File", "").c_str());
  mvKeptDetailMeshes.push_back(std::move(pKept));
}

void cVykeMapFileFormatTundraOld::ReadCombos(cXmlElement* apContents) const {
  cXmlElement* pCombos = apContents->GetFirstElement("StaticObjectCombos");
  if (pCombos == nullptr) return;
  // The counter follows the combos added, by the same rule as the split format's read (one above
  // the highest ID, the next combo the one after), rather than the highest ID + 1 of the old
  // format's own description: a map then gives the same next combo in either format.
  for (iXmlNode* pNode : pCombos->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem == nullptr) continue;
    std::unique_ptr<cEdStaticObjectCombo> pCombo(mpMap->CreateCombo(-1));
    if (pCombo == nullptr || !pCombo->Load(pElem)) continue;
    if (mpMap->AddCombo(pCombo.get())) pCombo.release();
  }
}

bool cVykeMapFileFormatTundraOld::Load(const tWString& asPath) {
  bool bLoaded = false;
  // A save that committed and was cut short is finished first, so the map and its layer images
  // are one save's.
  if (FinishInterruptedSave(asPath, true)) {
    std::unique_ptr<cXmlDocumentTiny> pDoc = TakeCheckedDocument(asPath);
    bool bParsed = pDoc != nullptr;
    // The file indices of an old map are read in the editor's user's group.
    if (iEditor* pEditor = mpMap->GetEditor()) mKept.SetIndexGroup(pEditor->GetUserId());
    if (pDoc == nullptr) {
      pDoc = std::make_unique<cXmlDocumentTiny>();
      bParsed = pDoc->CreateFromFile(asPath);
    }
    cXmlDocumentTiny& doc = *pDoc;
    ClearKept();
    if (bParsed) {
      cXmlElement* pData = doc.GetFirstElement("MapData");
      if (pData) ReadSettings(dynamic_cast<iEdScnWorld*>(GetWorld()), pData);
      cXmlElement* pContents = pData ? pData->GetFirstElement("MapContents") : nullptr;
      if (pContents == nullptr) {
        Error("MapContents element not found\n");
      } else {
        bLoaded = true;
        mpMap->LoadFileIndices(pContents);
        if (iEdSessionData* pSession = mpMap->GetSessionData()) pSession->Load(&doc);
        // The indexed mesh files are read on worker threads while the objects load them.
        const std::unique_ptr<cResourceReadAhead> pReadAhead = ReadIndexedMeshesAhead();
        ReadSections(pContents);
        ReadCombos(pContents);
        if (cXmlElement* pMeshes = pContents->GetFirstElement("DetailMeshes")) ReadDetailMeshes(pMeshes);
        const tString sUser = mpMap->GetCurrentUser() ? cString::To8Char(mpMap->GetCurrentUser()->GetID()) : tString();
        cVykeMapFileFormatSplitTrackTerrain::ReadTerrain(mpMap, pContents, TerrainLayerPrefix(asPath), sUser, true,
                                                         &mKeptTerrain);
        if (cEdEnvParticlesSettings* pParticles = mpMap->GetEnvParticles()) pParticles->Load(pContents);
        for (size_t i = 0; i < mpMap->GetFileIndexCount(); ++i) mpMap->GetFileIndex(i)->ClearRenumbering();
      }
    }
    ReleaseDocument(std::move(pDoc));
  }
  LogLoadSummary();
  return bLoaded;
}

void cVykeMapFileFormatTundraOld::ReleaseDocument(std::unique_ptr<cXmlDocumentTiny> apDoc) {
  if (apDoc == nullptr) return;
  // The assignment joins the thread freeing the tree before.
  mDocumentRelease = std::jthread([pDoc = std::move(apDoc)]() mutable { pDoc.reset(); });
}

std::unique_ptr<cResourceReadAhead> cVykeMapFileFormatTundraOld::ReadIndexedMeshesAhead() const {
  const tString sGroup = mpMap->GetEditor() ? mpMap->GetEditor()->GetUserId() : tString();
  tStringVec vPaths;
  for (size_t i = 0; i < mpMap->GetFileIndexCount(); ++i) {
    const cEdFileIndex::tFileList* pFiles = mpMap->GetFileIndex(i)->GetFiles(sGroup);
    if (pFiles == nullptr) continue;
    for (const auto& pFile : *pFiles) vPaths.push_back(pFile->GetPath());
  }
  return cEdLoader::ReadMeshesAhead(vPaths);
}

void cVykeMapFileFormatTundraOld::LogLoadSummary() const {
  cVykeMapFileFormatSplit::LogLoadSummary(mpMap, "Old");
}

}  // namespace vyke
