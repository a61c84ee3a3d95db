#pragma once

// Decals: a material projected onto the level's surfaces inside a box. The decal mesh generator
// cuts the triangles of the target objects the box touches and builds a mesh floating a little
// above them; the built mesh is stored with the decal in the map, and a map opened again shows
// the stored mesh until the decal changes.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cDecalMeshGenerator;
class cEdFileIndex;
class cEdIndexedFile;
class cEdSurfacePicker;
class cEdObjDecal;
class cMaterial;
class cMesh;
class iVertexBuffer;

using tEdDecalTargets = std::map<iEdObjectType*, bool>;

// The attribute of a target type: "On" and the first word of its display name.
tString DecalTargetAttribute(const iEdObjectType* apType);
// A decal array number: "%f" cut after the third decimal, then its trailing zeros and a bare
// point dropped ("1.5", "2", "0.123", "-0").
tString DecalArrayNumber(float afX);
// The draw order of the offset among overlapping decals: 0 at 0.01, 32 at 0.1.
int DecalDrawOrder(float afOffset);

// The generator set up for one decal; its vertex data when the box holds a decal, else null.
// Only objects of the target types that the surface picker accepts receive it; the picker's own
// type map is as before afterwards.
iVertexBuffer* SetUpDecalMeshGenerator(cWorld* apWorld, cDecalMeshGenerator* apGenerator, const cVector3f& avPos,
                                       const cVector3f& avSize, float afOffset, const cVector3f& avRight,
                                       const cVector3f& avUp, const cVector3f& avForward, const tString& asMaterial,
                                       const cColor& aColor, int alCurrentSubDiv, int alMaxTriangles,
                                       cEdSurfacePicker* apPicker, const tEdDecalTargets& aTargets);

class cTypeDecal : public iEdScnObjType {
 public:
  enum eProp : int {
    eProp_MaterialIndex = 30,  // int
    eProp_CurrentSubDiv = 31,  // int
    eProp_MaxTriangles = 32,   // int
    eProp_Material = 30,       // string
    eProp_Offset = 30,         // float
    eProp_SubDiv = 30,         // vector2
    eProp_Color = 30,          // colour
  };

  cTypeDecal();

  // Finds or makes the world's file index "Decals".
  bool Init() override;
  iEdObjectData* CreateTypeSpecificData() override;
  bool AllowNullEngineObject() const override { return true; }

  cEdFileIndex* GetFileIndex() const { return mpFileIndex; }
  // The graphics module's generator; null without an engine.
  static cDecalMeshGenerator* GetGenerator();
  // Why a decal with this material (loaded from asFile) draws nothing, or empty when it draws:
  // the renderer draws decal meshes only with materials of a decal type.
  static tWString WhyMaterialDrawsNothing(const cMaterial* apMaterial, const tString& asFile);

 private:
  cEdFileIndex* mpFileIndex = nullptr;
};

class cEdObjDecalData : public iEdScnObjData {
 public:
  explicit cEdObjDecalData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  ~cEdObjDecalData() override;

  void CopyFromObject(iEdObject* apObject) override;
  void CopyToObject(iEdObject* apObject, int alPass) override;
  // False when the material does not resolve; a stored mesh that does not read is left out and
  // the decal is built anew.
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;
  void MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                          bool& abChanged) override;

  const tEdDecalTargets& GetTargets() const { return mmapTargets; }
  void SetTargets(const tEdDecalTargets& aTargets) { mmapTargets = aTargets; }
  cMesh* GetLoadedMesh() const { return mpLoadedMesh; }
  // The stored mesh goes to the object that shows it, once; the data no longer holds it.
  cMesh* TakeLoadedMesh();
  // A new mesh like the one the object the data was last filled from showed, or null when it
  // showed none or was about to be built anew. The data keeps the geometry for further meshes.
  cMesh* CreateCopiedMesh() const;
  bool HasCopiedMesh() const { return mpCopiedMesh != nullptr; }

 private:
  // The geometry of a shown mesh, element by element as the decal's vertex buffer holds it.
  struct sMeshCopy {
    int mlVertexNum = 0;
    std::vector<float> mvPositions, mvNormals, mvTexCoords, mvTangents, mvColors;
    std::vector<uint32_t> mvIndices;
  };

  tEdDecalTargets mmapTargets;
  cEdObjDecal* mpSourceObject = nullptr;
  cMesh* mpLoadedMesh = nullptr;
  std::unique_ptr<sMeshCopy> mpCopiedMesh;
};

// The decal's engine object: a generated mesh, freed with its mesh entity.
class cEngineDecalMesh : public cEngineGeneratedMesh {
 public:
  cEngineDecalMesh(iEdScnObject* apParent, cMesh* apMesh) : cEngineGeneratedMesh(apParent, apMesh) {}
  ~cEngineDecalMesh() override;
  // Shows the new mesh (null for none) and frees the old one; false when no entity results.
  bool ReplaceMesh(cMesh* apMesh);
};

class cEdObjDecal : public iEdScnObject {
 public:
  explicit cEdObjDecal(iEdObjectData* apData);
  ~cEdObjDecal() override;

  bool SetPropertyVector2f(int alId, const cVector2f& avValue) override;
  bool GetPropertyVector2f(int alId, cVector2f& avValue) override;
  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  bool SetPropertyInt(int alId, int alValue) override;
  bool GetPropertyInt(int alId, int& alValue) override;
  void OnFinishCreation(bool abDeleteData) override;
  // Rebuilds a changed mesh; the icon shows while there is no mesh.
  bool UpdateEntity(bool abForce) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  void SetTranslation(const cVector3f& avX) override;
  void SetRotation(const cVector3f& avX) override;
  void SetScale(const cVector3f& avX) override;
  iEngineObject* BuildEngineObject() override;
  cObjectIcon* BuildIcon() override;

  // A new material rebuilds the mesh; the old file is released.
  void SetMaterial(const tString& asPath);
  cEdIndexedFile* GetMaterialFile() const { return mpMaterialFile; }
  const tEdDecalTargets& GetTargets() const { return mmapTargets; }
  void SetTargets(const tEdDecalTargets& aTargets) { mmapTargets = aTargets; }
  bool IsMeshDirty() const { return mbMeshDirty; }
  // The mesh the decal shows, when it has one.
  cMesh* GetMesh() const;
  cMesh* BuildDecalMesh();
  void UpdateDecalMesh();

 private:
  cTypeDecal* GetDecalType() const;
  cEngineDecalMesh* GetDecalMesh() const;

  cEdIndexedFile* mpMaterialFile = nullptr;
  float mfOffset = 0;
  cVector2l mvSubDiv = cVector2l(1, 1);
  int mlCurrentSubDiv = 0;
  int mlMaxTriangles = -1;
  cColor mColor = cColor(1, 1, 1, 1);
  tEdDecalTargets mmapTargets;
  bool mbMeshDirty = true;
  bool mbCreationFinished = false;
};

}  // namespace vyke
