/*
 * Writes three folders of seed files under a root folder and reports success through one flag. The
 * version-control output and mod entries are literal text copied to disk, while the
 * exported-objects files come from building real editor objects in the shared map and passing them
 * to the exporter. The map work therefore comes last, and the exports run only if everything
 * before them succeeded.
 */
#pragma once

// Seeds of the sharing fuzz targets: what the version-control client prints ("fuzz_svnoutput"),
// an exported-objects file written by the export ("fuzz_expobj") and mod entry files
// ("fuzz_modentry").

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/map/VykeMapObjectExchange.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObjType.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzSupport.h"

namespace vyke::fuzz {

// False when a seed could not be written.
inline bool WriteSharingSeeds(const std::filesystem::path& aRoot) {
  bool bOk = true;
  const std::filesystem::path output = aRoot / "svnoutput";
  std::filesystem::create_directories(output);
  // Each pair is a file name and its content. The status lines vary which columns are filled: "?"
  // has no revision, "A" has "-" in its place, and d.map has only the "*" that marks a newer
  // revision in the repository.
  const std::vector<std::pair<const char*, const char*>> vOutputs = {
      {"status",
       "?                    new file.map\nM                3   a.map\nA                -   b.map\n"
       "M       *        3   c.map\n        *        3   d.map\nStatus against revision:      5\n"},
      {"status_root", "A                -   .\n"},
      {"info",
       "Path: .\nWorking Copy Root Path: /x\nURL: file:///r\nRelative URL: ^/\nRepository Root: file:///r\n"
       "Repository UUID: 607fa11a-c8c7-40af-a89f-cb37e66033ef\nRevision: 0\n"},
      {"warning", "svn: warning: W155010: The node '/x/sub' was not found.\n\n"
                  "svn: E200009: Could not display info for all targets because some targets don't exist\n"},
      {"locale", "svn: warning: cannot set LC_CTYPE locale\nsvn: E170013: Unable to connect\n"},
  };
  for (const auto& [pName, pText] : vOutputs) {
    std::ofstream file(output / pName, std::ios::binary);
    file << pText;
    // A stream that failed to open also fails here. The write comes before the test of the flag,
    // so one bad file doesn't stop the later ones from being written.
    bOk = bOk && file.good();
  }

  const std::filesystem::path entries = aRoot / "modentry";
  std::filesystem::create_directories(entries);
  // The addon names its own UID among its dependencies, the standalone entry has InitCfg instead
  // of ResourcesCfg, and the last one's path climbs out through "..".
  const std::vector<std::pair<const char*, const char*>> vEntries = {
      {"addon", "<Mod Type=\"addon\" UID=\"vyke.harbour\" ResourcesCfg=\"resources.cfg\" LanguageFolder=\"lang\" "
                "Dependencies=\"vyke.base, vyke.harbour\" />"},
      {"standalone", "<Mod Type=\"StandAlone\" UID=\"vyke.game\" InitCfg=\"init.cfg\" />"},
      {"outside", "<Mod Type=\"addon\" UID=\"x\" ResourcesCfg=\"../../etc/resources.cfg\" />"},
  };
  for (const auto& [pName, pText] : vEntries) {
    std::ofstream file(entries / pName, std::ios::binary);
    file << pText;
    bOk = bOk && file.good();
  }

  cInWorkFolder inFolder;
  cSystem::CreateFolder(u"editor");
  // The process's one map: the static-object type keeps its file index for the one map there is.
  cVykeMap* pMap = FuzzMap();
  std::vector<iEdObject*> vObjects;
  // A static object naming its mesh as the editor does, and objects of two stand-in kinds.
  if (iEdScnObject* pStatic = MakeStaticObject(pMap, "seed_static", "cube.dae", cVector3f(1, 0, 0))) {
    vObjects.push_back(pStatic);
  } else {
    bOk = false;
  }
  int lCount = 0;
  for (const char16_t* pType : {u"Entity", u"Light.Point"}) {
    iEdObjectData* pData = pMap->GetTypeByName(pType)->CreateData();
    // The counter advances for each type, giving seed_0 for the entity and seed_1 for the light.
    pData->SetName(u"seed_" + cString::To16Char(std::to_string(lCount++)));
    if (iEdObject* pObject = pData->CreateObject(pMap->GetMainObjectContainer())) {
      pObject->FinishCreation(true);
      vObjects.push_back(pObject);
    } else {
      // Without an object to use it, the data is still held only here, so it is freed on this path
      // alone.
      delete pData;
      bOk = false;
    }
  }
  std::filesystem::create_directories(aRoot / "expobj");
  // The && skips the export once the flag is false, so a missing object leaves no partial objects
  // file.
  bOk = bOk && cVykeMapObjectExchange::ExportObjects(
                   vObjects, cSystem::Utf8ToWide((aRoot / "expobj" / "objects.expobj").string()));
  // An empty list gives the reader a file from an export without objects.
  bOk = bOk && cVykeMapObjectExchange::ExportObjects(
                   {}, cSystem::Utf8ToWide((aRoot / "expobj" / "empty.expobj").string()));
  return bOk;
}

}  // namespace vyke::fuzz
