#pragma once

// cVykeMapObjectExchange: writes objects of a map to an exported-objects file (".expobj": the
// root "ExportedMapObjects" with one object element per object) and reads such a file into
// another map as one undo step named "Import".

#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cVykeMap;
class iEdObject;

class cVykeMapObjectExchange {
 public:
  static constexpr const char* kRootName = "ExportedMapObjects";

  // False (logged) when an object cannot write its element or the file cannot be written.
  static bool ExportObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPath);
  // The imported objects belong to the map's current user: his section and IDs of his pool.
  // False, with the map as it was, when the file does not parse, is no export file, or holds
  // an element no type reads.
  static bool ImportObjects(cVykeMap* apMap, const tWString& asPath, std::vector<iEdObject*>& avObjects);
};

}  // namespace vyke
