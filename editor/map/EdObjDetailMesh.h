#pragma once

// Detail mesh entities: each placed copy of a detail mesh is a scene object of its own, picked,
// moved, turned, scaled uniformly, recoloured and deleted with undo. The engine draws the copies
// through its world's detail-mesh container, where every object keeps one instance record; the
// wrapper's dummy renderable only carries the matrix and the picking volume. Main thread only.

#include "editor/world/EdEngineObject.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/scene/DetailMeshContainer.h"

namespace vyke {

class cDummyRenderable;
class cEdDetailMesh;
class cEdObjDetailMeshEntity;

class cTypeDetailMeshEntity : public iEdScnObjType {
 public:
  static constexpr int kPropColor = 340;
  static constexpr int kPropMesh = 340;

  cTypeDetailMeshEntity();
  iEdObjectData* CreateTypeSpecificData() override;

  // Every object's record again from nothing: removals move records within their cells, so the
  // indices the objects hold are trustworthy only after this.
  void RebuildAllInstances();
};

class cEdObjDetailMeshEntityData : public iEdScnObjData {
 public:
  explicit cEdObjDetailMeshEntityData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjDetailMeshEntity : public iEdScnObject {
 public:
  explicit cEdObjDetailMeshEntity(iEdObjectData* apData);
  ~cEdObjDetailMeshEntity() override;

  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  void SetTranslation(const cVector3f& avX) override;
  void SetRotation(const cVector3f& avX) override;
  // Uniform only: the first component for all three.
  void SetScale(const cVector3f& avX) override;
  iEngineObject* BuildEngineObject() override;
  iEdEditPane* CreateEditPane() override;

  // Channels in whole steps of 1/255, alpha dropped.
  void SetColor(const cColor& aColor);
  cColor GetColor() const;
  // Leaves the old mesh's list when abRemoveFromOld; null leaves the object without a mesh.
  void SetDetailMesh(cEdDetailMesh* apMesh, bool abRemoveFromOld);
  cEdDetailMesh* GetDetailMesh() const { return mpDetailMesh; }
  const cDetailMeshInstance& GetInstance() const { return mInstance; }
  cDetailMeshInstance& GetInstance() { return mInstance; }
  // The number the instance list gave the name; -1 outside a list.
  int GetListNumber() const { return mlListNumber; }
  void SetListNumber(int alX) { mlListNumber = alX; }

  // The record into the engine's copy, then the dummy's bounds; nothing without a wrapper.
  void UpdateInstanceData();

 private:
  cEdDetailMesh* mpDetailMesh = nullptr;
  cDetailMeshInstance mInstance;
  int mlListNumber = -1;
};

class cEdEngDetailMeshEntity : public iEngineObject {
 public:
  explicit cEdEngDetailMeshEntity(cEdObjDetailMeshEntity* apObject);
  ~cEdEngDetailMeshEntity() override;

  void DrawHighlighted(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  bool Create(const tString& asName) override;
  bool HasEntity() const override { return mpDummy != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;
  void UpdateEnabledState() override;
  void UpdateVisibility() override;
  bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                         float* apDistance) override;
  cBoundingVolume* GetPickingVolume(cEdViewport* apViewport) override;
  cBoundingVolume* GetEntityBoundingVolume() override;

  // Takes the record out of the engine (unless the container was cleared already) and puts the
  // object's record in again when it has a detail mesh.
  void UpdateInstance(bool abAlreadyCleared);
  // Overwrites the engine's copy of the record while it is still there.
  void UpdateInstanceData(const cDetailMeshInstance& aInstance);
  int GetCellIndex() const { return mlCell; }
  int GetInstanceIndex() const { return mlInstance; }
  // The engine's copy; null while none is held or the indices are out of range.
  cDetailMeshInstance* GetEngineInstance() const;

 private:
  cDetailMeshContainer* GetContainer() const;
  void DrawWireframe(const cEdViewportDrawData* apData, const cColor& aColor);

  cEdObjDetailMeshEntity* mpObject;
  cDummyRenderable* mpDummy = nullptr;
  int mlCell = -1;
  int mlInstance = -1;
};

}  // namespace vyke
