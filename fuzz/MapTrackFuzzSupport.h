#pragma once

// What the static-object-batch and detail-mesh fuzz targets and their seeds share: the shared
// map with a few static objects for combos to name, and the split format's track of a kind.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzSupport.h"

namespace vyke::fuzz {

// The shared map, reset, holding three static objects (a mesh each, named three ways) and an
// entity.
inline cVykeMap* FuzzMapWithObjects() {
  cVykeMap* pMap = FuzzMap();
  MakeStaticObject(pMap, "rock", "cube.dae", cVector3f(0, 0, 0));
  MakeStaticObject(pMap, "crate", "crate.dae", cVector3f(2, 0, 0));
  iEdObjectData* pData = pMap->GetTypeByName(u"Entity")->CreateData();
  if (iEdObject* pObject = pData->CreateObject(pMap->GetMainObjectContainer())) {
    pObject->FinishCreation(true);
  } else {
    delete pData;
  }
  MakeStaticObject(pMap, "barrel", "models/round/barrel.dae", cVector3f(0, 0, 4));
  return pMap;
}

template <class T>
T* FindTrack(cVykeMap* apMap) {
  auto* pFormat = static_cast<cVykeMapFileFormatSplit*>(apMap->GetFileFormat("Split"));
  for (const auto& pTrack : pFormat->GetTracks()) {
    if (auto* p = dynamic_cast<T*>(pTrack.get())) return p;
  }
  return nullptr;
}

// One input as the track file of kind T: read into the map with objects, merged in as an
// incoming revision, and written back.
template <class T>
int FuzzTrackFile(const uint8_t* apData, size_t alSize) {
  cInWorkFolder inFolder;
  const tWString sPath = WriteInput("track.xml", apData, alSize);
  cVykeMap* pMap = FuzzMapWithObjects();
  auto* pTrack = FindTrack<T>(pMap);
  cXmlDocumentTiny doc;
  if (pTrack == nullptr || !doc.ParseFile(sPath)) return 0;
  pTrack->Read(&doc);
  cVykeMapMergeResults results;
  pTrack->Merge(&doc, &doc, results);
  cXmlDocumentTiny out;
  pTrack->WriteHeader(&out);
  pTrack->Write(&out);
  return 0;
}

}  // namespace vyke::fuzz
