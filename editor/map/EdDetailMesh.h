#pragma once

// cEdDetailMesh: one mesh file of the map's detail meshes and, per section, the list of its
// placed copies. A copy is kept as the record the map files hold (ID, place, rotation, radius,
// colour, ModStamp) until the editor makes objects of its own for them. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cXmlElement;

struct cEdDetailMeshRecord {
  uint32_t mlID = 0;
  float mvPosition[3] = {0, 0, 0};
  // w, x, y, z.
  float mvRotation[4] = {1, 0, 0, 0};
  float mfRadius = 0;
  float mvColor[3] = {1, 1, 1};
  uint64_t mlModStamp = 0;
};

class cEdDetailMeshInstanceList {
 public:
  // "NumOfInstances" and one element of blank-separated numbers per kind of value.
  bool Save(cXmlElement* apElement) const;
  // Appends the instances of the element. Only whole instances are taken: the shortest value
  // list (a missing "DetailMeshEntityModStamps" counts as zeros) decides how many, and a piece
  // that is not a number ends its list. Blanks, tabs, line breaks and commas separate numbers.
  // Nothing is read for a "NumOfInstances" of 0 or without "DetailMeshEntityIDs"; the IDs, not
  // the count, say how many instances there are.
  bool Load(cXmlElement* apElement);

  std::vector<cEdDetailMeshRecord>& GetRecords() { return mvRecords; }
  const std::vector<cEdDetailMeshRecord>& GetRecords() const { return mvRecords; }

 private:
  std::vector<cEdDetailMeshRecord> mvRecords;
};

class cEdDetailMesh {
 public:
  explicit cEdDetailMesh(const tWString& asFile) : msFile(StoredFileName(asFile)) {}

  // Binary mesh files are kept under the name of the scene file they were made from: an "msh"
  // extension, in any letter case, becomes "dae".
  static tWString StoredFileName(const tWString& asFile);

  const tWString& GetFile() const { return msFile; }
  // Null when the section has no list.
  cEdDetailMeshInstanceList* GetInstanceList(const tString& asSection) const;
  cEdDetailMeshInstanceList* GetOrCreateInstanceList(const tString& asSection);
  const std::map<tString, std::unique_ptr<cEdDetailMeshInstanceList>>& GetInstanceLists() const { return mmapLists; }

 private:
  tWString msFile;
  std::map<tString, std::unique_ptr<cEdDetailMeshInstanceList>> mmapLists;
};

}  // namespace vyke
