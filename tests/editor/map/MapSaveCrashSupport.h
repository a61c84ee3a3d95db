#pragma once

// What the save crash test and its saver program share: a map document as the editor holds it,
// and the content of every numbered version of a map. Version v of a map is a fixed set of
// objects, each naming v, combos whose members depend on v, and a terrain whose height and
// heightmap image (a file beside the map) both tell v, so a map read back tells which save made
// it and whether all of it comes from that one save.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerImage.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/resources/Bitmap.h"
#include "engine/system/String.h"
#include "tests/editor/map/MapTestSupport.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

inline int VersionObjectCount(int alVersion) { return 300 + (alVersion * 37) % 150; }
inline const char16_t* VersionObjectType(int alIndex) { return alIndex % 4 == 0 ? u"Static Object" : u"Crate"; }
inline tWString VersionObjectName(int alIndex, int alVersion) {
  return cString::To16Char("object_" + std::to_string(alIndex) + "_of_version_" + std::to_string(alVersion));
}
inline int VersionComboCount(int alVersion) { return 1 + alVersion % 3; }
// Combo k of version v holds the objects i with i % 7 == (k + v) % 7.
inline bool VersionComboHolds(int alCombo, int alIndex, int alVersion) { return alIndex % 7 == (alCombo + alVersion) % 7; }

// The grey of every pixel of version v's heightmap.
inline unsigned char VersionGrey(int alVersion) { return static_cast<unsigned char>(alVersion % 251); }

// The index and version a version object's name carries; false for any other name.
inline bool ParseVersionObjectName(const tWString& asName, int& alIndex, int& alVersion) {
  const tString sName = cString::To8Char(asName);
  char vRest[2];
  return std::sscanf(sName.c_str(), "object_%d_of_version_%d%1s", &alIndex, &alVersion, vRest) == 2;
}

// A map document in an editor without engine, in the current working folder.
class cCrashTestMap {
 public:
  cCrashTestMap() {
    mpHandler = new cEdActionHandler(&mEditor);
    mEditor.AddModule(mpHandler);
    mpMap = new cVykeMap(&mEditor);
    mpMap->AddType(new cMapObjectType(u"Static Object", "StaticObject"));
    mpMap->AddType(new cMapObjectType(u"Crate", "Crate"));
    mEditor.AddModule(mpMap);
    mpMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  }

  cVykeMap* Map() const { return mpMap; }
  cEdObjectContainer* Main() const { return mpMap->GetMainObjectContainer(); }

  // Whether the format that saves the file keeps the combos: the split format does in a track
  // of its own, once it has one.
  bool FormatKeepsCombos(const tWString& asPath) const {
    auto* pSplit = dynamic_cast<cVykeMapFileFormatSplit*>(mpMap->FindFileFormat(asPath, false));
    if (pSplit == nullptr) return true;
    for (const auto& pTrack : pSplit->GetTracks()) {
      if (pTrack->GetName() == u"StaticObjectBatches") return true;
    }
    return false;
  }

  // Empty when the map holds exactly one version, which goes to alVersion; else what is wrong.
  // Without abCombos the combos are not looked at.
  std::string ReadVersion(int& alVersion, bool abCombos = true) const {
    std::vector<iEdObject*> vByIndex;
    alVersion = -1;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      int lIndex = 0, lVersion = 0;
      if (!ParseVersionObjectName(pObject->GetName(), lIndex, lVersion) || lIndex < 0) {
        return "stray object '" + cString::To8Char(pObject->GetName()) + "'";
      }
      if (alVersion >= 0 && lVersion != alVersion) {
        return "objects of versions " + std::to_string(alVersion) + " and " + std::to_string(lVersion);
      }
      alVersion = lVersion;
      if (static_cast<size_t>(lIndex) >= vByIndex.size()) vByIndex.resize(lIndex + 1, nullptr);
      if (vByIndex[lIndex] != nullptr) return "object " + std::to_string(lIndex) + " twice";
      vByIndex[lIndex] = pObject;
    }
    if (alVersion < 0) return "no objects";
    if (static_cast<int>(vByIndex.size()) != VersionObjectCount(alVersion)) {
      return "version " + std::to_string(alVersion) + " with " + std::to_string(vByIndex.size()) + " objects";
    }
    for (size_t i = 0; i < vByIndex.size(); ++i) {
      if (vByIndex[i] == nullptr) return "object " + std::to_string(i) + " missing";
      if (vByIndex[i]->GetType()->GetName() != VersionObjectType(static_cast<int>(i))) {
        return "object " + std::to_string(i) + " of the wrong type";
      }
    }
    cEdTerrain* pTerrain = mpMap->GetTerrain();
    if (pTerrain->GetMaxHeight() != static_cast<float>(alVersion)) {
      return "terrain height " + std::to_string(pTerrain->GetMaxHeight()) + " in version " + std::to_string(alVersion);
    }
    // The height map's saved image, whose red bytes are the grey it was made from.
    std::unique_ptr<cBitmap> pHeights(cEdTerrainLayerImage::CreateImage(pTerrain->GetHeightMapLayer()));
    if (pHeights == nullptr) return "no heightmap in version " + std::to_string(alVersion);
    unsigned char vPixel[4] = {};
    pHeights->GetPixel(0, 0, cVector3l(1, 1, 0), vPixel);
    if (vPixel[0] != VersionGrey(alVersion)) {
      return "heightmap of version " + std::to_string(vPixel[0]) + " (grey) in version " + std::to_string(alVersion);
    }
    if (!abCombos) return std::string();
    const auto& vCombos = mpMap->GetCombos();
    if (static_cast<int>(vCombos.size()) != VersionComboCount(alVersion)) {
      return std::to_string(vCombos.size()) + " combos in version " + std::to_string(alVersion);
    }
    for (const auto& pCombo : vCombos) {
      const int lCombo = pCombo->GetID();
      if (lCombo < 0 || lCombo >= VersionComboCount(alVersion)) return "combo " + std::to_string(lCombo);
      size_t lMembers = 0;
      for (size_t i = 0; i < vByIndex.size(); ++i) {
        if (VersionComboHolds(lCombo, static_cast<int>(i), alVersion)) ++lMembers;
      }
      if (pCombo->GetObjects().size() != lMembers) return "combo " + std::to_string(lCombo) + " members";
      for (iEdScnObject* pMember : pCombo->GetObjects()) {
        int lIndex = 0, lVersion = 0;
        ParseVersionObjectName(pMember->GetName(), lIndex, lVersion);
        if (!VersionComboHolds(lCombo, lIndex, alVersion)) return "combo " + std::to_string(lCombo) + " members";
      }
    }
    return std::string();
  }

  // Turns whatever version the map holds (or an empty map) into the given one, as an editing
  // user would: renames, new objects, deleted objects, new combos.
  void MakeVersion(int alVersion) {
    const int lCount = VersionObjectCount(alVersion);
    std::vector<iEdObject*> vByIndex(lCount, nullptr);
    std::vector<iEdObject*> vGone;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      int lIndex = 0, lVersion = 0;
      if (ParseVersionObjectName(pObject->GetName(), lIndex, lVersion) && lIndex >= 0 && lIndex < lCount &&
          vByIndex[lIndex] == nullptr) {
        vByIndex[lIndex] = pObject;
      } else {
        vGone.push_back(pObject);
      }
    }
    mpMap->ClearCombos();
    for (iEdObject* pObject : vGone) Main()->DestroyObject(pObject, true, false);
    for (int i = 0; i < lCount; ++i) {
      if (vByIndex[i] == nullptr) {
        vByIndex[i] =
            MakeNamedObject(mpMap->GetTypeByName(VersionObjectType(i)), Main(), VersionObjectName(i, alVersion));
        if (vByIndex[i] == nullptr) continue;
      } else {
        // Through the editor's action, which stamps the change a save looks for.
        mpHandler->AddAction(new cEdActionSetObjectName(vByIndex[i], VersionObjectName(i, alVersion)));
      }
      vByIndex[i]->SetModified(true);
    }
    for (int k = 0; k < VersionComboCount(alVersion); ++k) {
      cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(k);
      for (int i = 0; i < lCount; ++i) {
        if (vByIndex[i] && VersionComboHolds(k, i, alVersion)) pCombo->AddObject(static_cast<iEdScnObject*>(vByIndex[i]));
      }
      mpMap->AddCombo(pCombo);
    }
    mpMap->SetNextComboID(VersionComboCount(alVersion));
    cEdTerrain* pTerrain = mpMap->GetTerrain();
    pTerrain->SetActive(true);
    pTerrain->SetMaxHeight(static_cast<float>(alVersion));
    cBitmap heights;
    heights.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
    const float fGrey = VersionGrey(alVersion) / 255.0f;
    heights.Clear(cColor(fGrey, fGrey, fGrey, 1), 0, 0);
    cEdTerrainLayerImage::LoadFromImage(pTerrain->GetHeightMapLayer(), &heights);
    pTerrain->MarkChanged();
    // The changes reach the objects' entries, which tell a save what changed.
    float fStep = 1.0f / 60;
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  }

 private:
  cMapTestEditor mEditor;
  cEdActionHandler* mpHandler = nullptr;
  cVykeMap* mpMap = nullptr;
};

}  // namespace vyke::test
