#pragma once

// cEdDetailMesh: one mesh file of the map's detail meshes and, per section, the list of its
// placed copies, the detail mesh entities. A copy's record is the form the map files hold (ID,
// place, rotation, radius, colour, ModStamp). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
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

class cEdDetailMesh;
class cEdObjDetailMeshEntity;
class cMesh;
class cDetailMesh;
class cTypeDetailMeshEntity;
class cVykeMap;

// The copies of one detail mesh in one section of the map, in the order they joined it.
class cEdDetailMeshInstanceList {
 public:
  cEdDetailMeshInstanceList(cEdDetailMesh* apOwner, const tString& asSection)
      : mpOwner(apOwner), msSection(asSection) {}

  // Names the object "Detail_<mesh file title>_<number>", four digits at least: the count of the
  // list, or the next number above it that no member holds, so names never repeat after a removal.
  void AddObject(cEdObjDetailMeshEntity* apObject);
  void RemoveObject(cEdObjDetailMeshEntity* apObject);
  const std::vector<cEdObjDetailMeshEntity*>& GetObjects() const { return mvObjects; }
  uint32_t GetCount() const { return mlCount; }
  const tString& GetSection() const { return msSection; }
  cEdDetailMesh* GetOwner() const { return mpOwner; }

  // "NumOfInstances" and one element of blank-separated numbers per kind of value.
  bool Save(cXmlElement* apElement) const;
  // Makes one detail mesh entity per whole instance of the element in the map.
  bool Load(cXmlElement* apElement);
  // One detail mesh entity of this list from its file form, finished; null, logged by the data,
  // when it cannot be made.
  cEdObjDetailMeshEntity* CreateObject(const cEdDetailMeshRecord& aRecord);
  // The place, rotation, size, colour and ModStamp of the record onto a member.
  static void ApplyRecord(cEdObjDetailMeshEntity* apObject, const cEdDetailMeshRecord& aRecord);

  // The file form of a member.
  static cEdDetailMeshRecord RecordOf(const cEdObjDetailMeshEntity* apObject);
  static bool SaveRecords(cXmlElement* apElement, const std::vector<cEdDetailMeshRecord>& avRecords);
  // The whole instances of the element. Only whole instances are taken: the shortest value list
  // (a missing "DetailMeshEntityModStamps" counts as zeros) decides how many, and a piece that is
  // not a number ends its list. Blanks, tabs, line breaks and commas separate numbers. Nothing is
  // read for a "NumOfInstances" of 0 or without "DetailMeshEntityIDs"; the IDs, not the count,
  // say how many instances there are.
  static std::vector<cEdDetailMeshRecord> ReadRecords(cXmlElement* apElement);

 private:
  cEdDetailMesh* mpOwner;
  tString msSection;
  std::vector<cEdObjDetailMeshEntity*> mvObjects;
  uint32_t mlCount = 0;
  std::set<int> msetNumbers;
};

// One mesh file of the map's detail meshes, held in the engine world's detail-mesh container,
// with the lists of its copies per section. Made by the map, at most one per loaded mesh.
class cEdDetailMesh {
 public:
  // What CreateFromFile and SetMesh give.
  enum eResult : int { eResult_Created = 0, eResult_AlreadyPresent = 1, eResult_Failed = 2 };

  cEdDetailMesh(cTypeDetailMeshEntity* apType, cVykeMap* apMap) : mpType(apType), mpMap(apMap) {}
  // Takes the mesh out of the engine container; the objects stay.
  ~cEdDetailMesh();
  cEdDetailMesh(const cEdDetailMesh&) = delete;
  cEdDetailMesh& operator=(const cEdDetailMesh&) = delete;

  // Binary mesh files are kept under the name of the scene file they were made from: an "msh"
  // extension, in any letter case, becomes "dae".
  static tWString StoredFileName(const tWString& asFile);

  // Loads the mesh of the file (its stored name) and hands it out.
  int CreateFromFile(const tString& asFile, cMesh** apOutMesh);
  int CreateFromElement(const cXmlElement* apElement, cMesh** apOutMesh);
  int SetMesh(cMesh* apMesh, bool abReleaseExtra);

  const tString& GetFileName() const { return msFile; }
  tWString GetFile() const;
  cDetailMesh* GetEngineDetailMesh() const { return mpEngineMesh; }
  cMesh* GetMesh() const;
  // The engine detail mesh's radius; 0 without one.
  float GetRadius() const;
  // Its place in the container's list; 0 without one.
  uint16_t GetEngineIndex() const;

  // Null when the section has no list.
  cEdDetailMeshInstanceList* GetInstanceList(const tString& asSection) const;
  cEdDetailMeshInstanceList* GetOrCreateInstanceList(const tString& asSection);
  // Empties every list, the objects left alone: while the map destroys all its objects.
  void ClearInstanceLists() { mmapLists.clear(); }
  const std::map<tString, std::unique_ptr<cEdDetailMeshInstanceList>>& GetInstanceLists() const { return mmapLists; }
  // Appends a "DetailMesh" element with the local user's copies.
  bool SaveToElement(cXmlElement* apParent);

  cTypeDetailMeshEntity* GetType() const { return mpType; }
  cVykeMap* GetMap() const { return mpMap; }

 private:
  cTypeDetailMeshEntity* mpType;
  cVykeMap* mpMap;
  cDetailMesh* mpEngineMesh = nullptr;
  tString msFile;
  std::map<tString, std::unique_ptr<cEdDetailMeshInstanceList>> mmapLists;
};

}  // namespace vyke
